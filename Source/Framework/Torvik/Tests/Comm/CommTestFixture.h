// The set-up of the comm thread tests: a lane tree whose "LoadConfig" gives the test root
// "Top" comm children made by CreateNewCommThread and the timer thread, a "CommConfig"
// served from text, short connection waits, and raw TCP peers on 127.0.0.1 with ports
// the system picks. Top records every packet its children send it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../Loader/TextConfigLoader.h"
#include "../LoopbackPorts.h"
#include "../Threads/ThreadTreeTestFixture.h"
#include "CommThread.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace CommTesting
{

using ThreadTestSupport::WaitUntil;

const char kTorvikLibrary[] = "..\\Bin\\torvik.dll";

// One packet a comm thread sent to Top.
struct Seen
{
    std::string strId;
    std::string strSource;
    std::string strConnectionId;
    // The text of a simple packet, the XML of an XML packet or the bytes of a serial one.
    std::string strText;
    // Why, of an error packet that says ("Error").
    std::string strWhy;
};

// A connected TCP socket of the test side, closed with the object.
class PeerConnection
{
public:
    explicit PeerConnection(int fd = -1) : m_fd(fd) {}
    PeerConnection(PeerConnection&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    PeerConnection& operator=(PeerConnection&& other) noexcept
    {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
        return *this;
    }
    ~PeerConnection() { Close(); }

    bool Valid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    bool Send(const std::string& strBytes)
    {
        size_t nSent = 0;
        while (nSent < strBytes.size())
        {
            const ssize_t n = ::send(m_fd, strBytes.data() + nSent, strBytes.size() - nSent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            nSent += static_cast<size_t>(n);
        }
        return true;
    }

    // Exactly nBytes, or fewer when the peer closed or the time ran out.
    std::string Receive(size_t nBytes, int nTimeoutMs = 10000)
    {
        std::string strData;
        const auto deadline = ThreadTestSupport::Clock::now() + std::chrono::milliseconds(nTimeoutMs);
        while (strData.size() < nBytes)
        {
            const int nLeft = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ThreadTestSupport::Clock::now())
                    .count());
            pollfd poller{m_fd, POLLIN, 0};
            if (nLeft <= 0 || ::poll(&poller, 1, nLeft) <= 0)
                break;
            char buffer[65536];
            const size_t nWant = std::min(sizeof(buffer), nBytes - strData.size());
            const ssize_t n = ::recv(m_fd, buffer, nWant, 0);
            if (n <= 0)
                break;
            strData.append(buffer, static_cast<size_t>(n));
        }
        return strData;
    }

    // The body of one five-digit frame; empty when none came.
    std::string ReceiveFrame(int nTimeoutMs = 10000)
    {
        const std::string strHeader = Receive(5, nTimeoutMs);
        if (strHeader.size() != 5)
            return std::string();
        return Receive(static_cast<size_t>(std::stoul(strHeader)), nTimeoutMs);
    }

    // True when the other side closed the connection within the time.
    bool ClosedByPeer(int nTimeoutMs = 10000)
    {
        for (;;)
        {
            pollfd poller{m_fd, POLLIN, 0};
            if (::poll(&poller, 1, nTimeoutMs) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return true;
        }
    }

private:
    int m_fd;
};

inline sockaddr_in Loopback(int nPort, const char* szAddress = "127.0.0.1")
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    ::inet_pton(AF_INET, szAddress, &address.sin_addr);
    return address;
}

// A listening socket on 127.0.0.1 and a port the system picked.
class PeerListener
{
public:
    // bListen false leaves the socket bound but not listening: connections are refused
    // until Listen.
    // nPort 0: a port the system gives.
    explicit PeerListener(bool bListen = true, int nReceiveBuffer = 0, int nPort = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (nReceiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &nReceiveBuffer, sizeof(nReceiveBuffer));
        sockaddr_in address = Loopback(nPort);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t nLength = sizeof(address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        if (bListen)
            Listen();
    }
    ~PeerListener() { ::close(m_fd); }

    void Listen() { ::listen(m_fd, 4); }
    int Port() const { return m_nPort; }

    PeerConnection Accept(int nTimeoutMs = 10000)
    {
        pollfd poller{m_fd, POLLIN, 0};
        if (::poll(&poller, 1, nTimeoutMs) <= 0)
            return PeerConnection();
        return PeerConnection(::accept(m_fd, nullptr, nullptr));
    }

private:
    int m_fd;
    int m_nPort;
};

// A port that was free a moment ago, for a comm thread that listens itself: below the range
// of the ports the system gives, so that no other test's socket takes it meanwhile.
inline int FreePort()
{
    return FreeLoopbackPort();
}

// A TCP connection to a server comm thread; invalid when refused.
inline PeerConnection ConnectTo(int nPort, const char* szAddress = "127.0.0.1")
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(nPort, szAddress);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return PeerConnection();
    }
    return PeerConnection(fd);
}

inline std::string Frame(const std::string& strBody)
{
    char szHeader[16];
    std::snprintf(szHeader, sizeof(szHeader), "%05zu", strBody.size());
    return szHeader + strBody;
}

// A comm entry: the handler, its parameters, the binary transformer and event transformers.
inline std::string CommEntry(const std::string& strName, const std::string& strParameters,
                             const std::string& strBinary = "CommBinaryTransformer_5CharHeader_UTF8_Protocol",
                             const std::vector<std::string>& vEvents = {},
                             const std::string& strHandler = "GetNewCommSocket")
{
    std::string strEntry = "<CommEntry name=\"" + strName + "\"><CommHandlerFactoryMethod>" + strHandler +
                           "</CommHandlerFactoryMethod><Parameters>" + strParameters + "</Parameters>";
    if (!strBinary.empty())
        strEntry += "<BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>" + strBinary +
                    "</TransformerName></BinaryTransformer>";
    if (!vEvents.empty())
    {
        strEntry += "<EventTransformerList>";
        for (const std::string& strEvent : vEvents)
            strEntry += "<EventTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>" + strEvent +
                        "</TransformerName></EventTransformer>";
        strEntry += "</EventTransformerList>";
    }
    return strEntry + "</CommEntry>";
}

inline std::string ClientParameters(int nPort, const std::string& strHost = "")
{
    return "<Mode>CLIENT</Mode><HostName>" + strHost + "</HostName><Port>" + std::to_string(nPort) + "</Port>";
}

inline std::string ServerParameters(int nPort, const std::string& strHost = "")
{
    return "<Mode>SERVER</Mode><HostName>" + strHost + "</HostName><Port>" + std::to_string(nPort) +
           "</Port><NumConnections>5</NumConnections>";
}

class CommThreadTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        CommThread::SetConnectionWaits(20, 200);
        CommThread::ResetFirstConnectionCycle();
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        CommThread::SetConnectionWaits(CommThread::DEFAULT_CLIENT_PAUSE_MS, CommThread::DEFAULT_CONNECTION_WAIT_MS);
    }

    // Starts Top with the timer thread and one comm child per name, all reading the comm
    // entries given, and waits until the tree has started. Further configurations (name to
    // document) are served beside them.
    void StartComm(const std::vector<std::string>& vNames, const std::string& strEntries,
                   std::map<std::string, std::string> moreConfigs = {})
    {
        std::string strLoad = "<LoadConfig><ThreadChildList UniqueName=\"Top\">"
                              "<ChildThread UniqueName=\"TimerThread\"><LibraryPath>..\\Bin\\torvik.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateNewTimerThread</ComponentClassFactory></ChildThread>";
        for (const std::string& strName : vNames)
            strLoad += "<ChildThread UniqueName=\"" + strName +
                       "\"><LibraryPath>..\\Bin\\torvik.dll</LibraryPath><ComponentClassFactory>CreateNewCommThread"
                       "</ComponentClassFactory><InitializeString>CommConfig</InitializeString><SubSystemName>Comm"
                       "</SubSystemName></ChildThread>";
        strLoad += "</ThreadChildList></LoadConfig>";
        moreConfigs["LoadConfig"] = strLoad;
        moreConfigs["CommConfig"] = "<CommConfig>" + strEntries + "</CommConfig>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(moreConfigs));

        m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewTestThread", ThreadTreeTesting::kTestLibrary);
        ASSERT_NE(nullptr, m_pRoot);
        m_pTop = dynamic_cast<RecordingThread*>(m_pRoot);
        m_pTop->SetOnEvent([this](RecordingThread& top, EventPacket& packet) {
            if (m_onPacket)
                m_onPacket(top, packet);
            Record(packet);
        });
        if (m_onPost)
            m_pTop->SetOnPost(m_onPost);
        m_pRoot->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
        ASSERT_TRUE(WaitForStartUp(m_pRoot));
    }

    // Starts the comm thread "Link" as a client of peer and takes its connection once the
    // parent has the connected packet.
    PeerConnection StartLinkAndAccept(PeerListener& peer)
    {
        StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port())));
        PeerConnection connection = peer.Accept();
        EXPECT_TRUE(connection.Valid());
        EXPECT_TRUE(WaitForCount(EventPacket::COMM_CONNECTED_PACKET_ID, "Link", 1));
        return connection;
    }

    // After "Link" closed its first connection from peer: the next one is taken, and a
    // frame on it reaches the parent read from its first byte.
    void ExpectTheNextConnectionInStep(PeerListener& peer, PeerConnection& first)
    {
        EXPECT_TRUE(first.ClosedByPeer());
        PeerConnection second = peer.Accept();
        ASSERT_TRUE(second.Valid());
        ASSERT_TRUE(WaitForCount(EventPacket::COMM_CONNECTED_PACKET_ID, "Link", 2));
        ASSERT_TRUE(second.Send(Frame("in step")));
        ASSERT_TRUE(WaitForCount(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "Link", 1));
        EXPECT_EQ("in step", SeenOf(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "Link")[0].strText);
    }

    // Debug lines of the named comm threads go to standard output.
    void EnableDebug(const std::vector<std::string>& vNames)
    {
        std::string strIni = "[CommThread]\n";
        for (const std::string& strName : vNames)
            strIni += "EnableAdditionalDebug_" + strName + "=yes\n";
        WriteFile(m_root / "Config" / "DebuggingOptions.ini", strIni);
        CaptureSupport::SetEnableDebugCapture(true);
    }

    void Record(EventPacket& packet)
    {
        Seen seen{packet.GetPacketID(), packet.GetSourceName(), packet.GetCustomPropertyValue("ConnectionId"), "",
                  packet.GetCustomPropertyValue(CommThread::kErrorReasonProperty).c_str()};
        if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(&packet))
            seen.strText = pSimple->GetData();
        else if (XMLEventPacket* pXml = dynamic_cast<XMLEventPacket*>(&packet))
            seen.strText = pXml->GetContainedDataPtr()->GetContainedXML(TRUE, false);
        else if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(&packet))
        {
            if (pSerial->GetDataSize() > 0)
                seen.strText.assign(reinterpret_cast<const char*>(pSerial->GetData()),
                                    static_cast<size_t>(pSerial->GetDataSize()));
        }
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_vSeen.push_back(seen);
    }

    std::vector<Seen> SeenPackets()
    {
        std::lock_guard<std::mutex> lock(m_seenLock);
        return m_vSeen;
    }

    // The packets of that id from that source, in order.
    std::vector<Seen> SeenOf(const std::string& strId, const std::string& strSource)
    {
        std::vector<Seen> vResult;
        for (const Seen& seen : SeenPackets())
            if (seen.strId == strId && seen.strSource == strSource)
                vResult.push_back(seen);
        return vResult;
    }

    bool WaitForCount(const std::string& strId, const std::string& strSource, size_t nCount)
    {
        return WaitUntil([&] { return SeenOf(strId, strSource).size() >= nCount; });
    }

    // A send-data packet with a text for the five-digit framer.
    static EventPacket* SendText(const std::string& strText)
    {
        return ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID,
                                                                            "Top", strText.c_str());
    }

    void PostTo(const char* szComm, EventPacket* pPacket) { m_pRoot->PostChildMessage(szComm, pPacket, false); }

    ThreadBase* Comm(const char* szName) { return m_pRoot->FindDecendentThreadByUniqueName(szName); }

    RecordingThread* m_pTop = nullptr;
    // What the parent does with each packet before it is recorded, on its own thread; set
    // before StartComm.
    std::function<void(RecordingThread&, EventPacket&)> m_onPacket;
    // What is done as a packet is posted to the parent, on the poster's thread (a comm
    // thread's own); set before StartComm.
    std::function<void(EventPacket&)> m_onPost;
    std::mutex m_seenLock;
    std::vector<Seen> m_vSeen;
};

} // namespace CommTesting
