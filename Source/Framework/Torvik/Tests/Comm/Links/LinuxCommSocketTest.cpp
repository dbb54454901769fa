// The TCP socket handler under a comm thread: the server's listening address, one client
// at a time with the port as "ConnectionId", and a peer that does not answer or stops
// reading, which must not hold the comm thread, nor a thread that writes for it.
#include "CommTestFixture.h"

#include <dirent.h>
#include <netinet/tcp.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "../../Loader/CapturedOutput.h"
#include "../FramerTestFixture.h"
#include "../SerialTestSupport.h"
#include "CommParametersType.h"
#include "LinuxCommSocket.h"

namespace CommTesting
{
namespace
{

const char kLinuxCommSocketConnected[] = "QUOR_COMM_CONNECTED";
const char kLinuxCommSocketDisconnected[] = "QUOR_COMM_DISCONNECTED";
const char kLinuxCommSocketReceived[] = "QUOR_COMM_DATA_RECEIVED";

// A connection to the server comm thread, tried until it listens.
PeerConnection ConnectWhenListening(int nPort)
{
    PeerConnection connection;
    WaitUntil([&] {
        connection = ConnectTo(nPort);
        return connection.Valid();
    });
    return connection;
}

struct ListeningAddress
{
    const char* szHostName;
    bool bOtherLoopbackAddressAccepted;
};

TEST_F(CommThreadTest, TheServerListensOnTheAddressItsHostNameResolvesTo)
{
    // 127.0.0.2 also reaches this machine, but not a socket bound to 127.0.0.1.
    for (const ListeningAddress& row : {ListeningAddress{"", false}, ListeningAddress{"localhost", false},
                                        ListeningAddress{"0.0.0.0", true}})
    {
        SCOPED_TRACE(row.szHostName);
        const int nPort = FreePort();
        StartComm({"Server"}, CommEntry("Server", ServerParameters(nPort, row.szHostName)));
        PeerConnection first = ConnectWhenListening(nPort);
        ASSERT_TRUE(first.Valid());
        ASSERT_TRUE(WaitForCount(kLinuxCommSocketConnected, "Server", 1));
        EXPECT_EQ(row.bOtherLoopbackAddressAccepted, ConnectTo(nPort, "127.0.0.2").Valid());
        StopTree();
        ConfigTracker::ReleaseConfigTracker();
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_vSeen.clear();
    }
}

TEST_F(CommThreadTest, AServerServesOneClientAtATimeWithThePortAsConnectionId)
{
    const int nPort = FreePort();
    StartComm({"Server"}, CommEntry("Server", ServerParameters(nPort)));
    PeerConnection first = ConnectWhenListening(nPort);
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketConnected, "Server", 1));
    PeerConnection second = ConnectTo(nPort);
    ASSERT_TRUE(second.Valid());
    ASSERT_TRUE(second.Send(Frame("second")));
    ASSERT_TRUE(first.Send(Frame("first")));
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketReceived, "Server", 1));
    EXPECT_EQ("first", SeenOf(kLinuxCommSocketReceived, "Server")[0].strText);

    first.Close();
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketDisconnected, "Server", 2));
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketConnected, "Server", 2));
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketReceived, "Server", 2));
    EXPECT_EQ("second", SeenOf(kLinuxCommSocketReceived, "Server")[1].strText);
    for (const Seen& seen : SeenPackets())
        EXPECT_EQ(std::to_string(nPort), seen.strConnectionId) << seen.strId;

    PostTo("Server", SendText("to second"));
    EXPECT_EQ("to second", second.ReceiveFrame());
}

// TCP_NODELAY of the comm thread's end of connection: the socket of this process whose
// peer is the local address of connection; -1 when there is none.
int NoDelayOfFarEnd(const PeerConnection& connection)
{
    sockaddr_in near{};
    socklen_t nLength = sizeof(near);
    if (::getsockname(connection.Fd(), reinterpret_cast<sockaddr*>(&near), &nLength) != 0)
        return -1;
    DIR* pFds = ::opendir("/proc/self/fd");
    if (pFds == nullptr)
        return -1;
    int nNoDelay = -1;
    while (const dirent* pEntry = ::readdir(pFds))
    {
        const int fd = std::atoi(pEntry->d_name);
        sockaddr_in peer{};
        socklen_t nPeerLength = sizeof(peer);
        if (fd <= 2 || fd == connection.Fd() ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &nPeerLength) != 0 ||
            peer.sin_port != near.sin_port || peer.sin_addr.s_addr != near.sin_addr.s_addr)
            continue;
        int nValue = 0;
        socklen_t nValueLength = sizeof(nValue);
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nValue, &nValueLength) == 0)
            nNoDelay = nValue != 0 ? 1 : 0;
    }
    ::closedir(pFds);
    return nNoDelay;
}

// Small requests and replies must not wait for delayed acknowledgements, on either side.
TEST_F(CommThreadTest, ClientAndAcceptedConnectionsSendSmallFramesWithoutDelay)
{
    PeerListener peer;
    PeerConnection toClient = StartLinkAndAccept(peer);
    ASSERT_TRUE(toClient.Valid());
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketConnected, "Link", 1));
    EXPECT_EQ(1, NoDelayOfFarEnd(toClient)) << "client connection";
    StopTree();
    ConfigTracker::ReleaseConfigTracker();

    const int nPort = FreePort();
    StartComm({"Server"}, CommEntry("Server", ServerParameters(nPort)));
    PeerConnection toServer = ConnectWhenListening(nPort);
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketConnected, "Server", 1));
    EXPECT_EQ(1, NoDelayOfFarEnd(toServer)) << "accepted connection";
}

// The most a send buffer may grow to on this machine.
size_t LargestSendBuffer()
{
    std::ifstream stLimits("/proc/sys/net/ipv4/tcp_wmem");
    size_t nMin = 0, nDefault = 0, nMax = 0;
    stLimits >> nMin >> nDefault >> nMax;
    return nMax != 0 ? nMax : 4194304;
}

TEST_F(CommThreadTest, APeerThatStopsReadingDoesNotHoldTheCommThread)
{
    // A small receive window that the peer never empties.
    PeerListener peer(true, 4096);
    testing::internal::CaptureStdout();
    PeerConnection connection = StartLinkAndAccept(peer);
    // More than the send buffer can take; the disable packet comes behind them.
    const std::string strBody(99000, 'z');
    const size_t nFrames = LargestSendBuffer() / strBody.size() + 4;
    for (size_t i = 0; i < nFrames; ++i)
        PostTo("Link", SendText(strBody));
    PostTo("Link", ThreadTreeTest::NewPacket(EventPacket::COMM_DISABLE_PORT_PACKET_ID));
    const bool bDisconnected = WaitForCount(kLinuxCommSocketDisconnected, "Link", 2);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bDisconnected);
    EXPECT_LE(1, CountOf(strOut, "StartNextWrite() failed.  Error = send(): 11 - ")) << "the peer never stalled";
}

// A write for a posting thread may not wait: against a peer that does not read, it takes
// what the socket takes at once and leaves the rest pending (although a send may wait the
// whole connection wait, a minute here), the comm event then asks for the write to go
// on, and the next write resumes from the first unsent byte: the peer gets every byte
// once, in order.
TEST_F(CommThreadTest, AWriteThatMayNotWaitLeavesTheRestPendingAndTheNextGoesOnFromThere)
{
    CommThread::SetConnectionWaits(20, 60000);
    PeerListener peer(true, 4096);
    std::unique_ptr<CommParametersType> pParams = SerialTesting::LoadParameters(ClientParameters(peer.Port()));
    ASSERT_NE(nullptr, pParams);
    LinuxCommSocket socket(pParams.get());
    const HANDLE hWrite = ThreadBase::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE hRead = ThreadBase::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    socket.SetWriteEventHandle(hWrite);
    socket.SetReadEventHandle(hRead);
    ASSERT_TRUE(socket.WatchDescriptorInCommThread());
    socket.Start();
    zelkString strFailure;
    ASSERT_TRUE(socket.ClientConnectToServer(strFailure)) << strFailure.c_str();
    PeerConnection connection = peer.Accept();
    ASSERT_TRUE(connection.Valid());

    // More than the largest send buffer and the peer's window together.
    std::string strData(2 * LargestSendBuffer(), '\0');
    for (size_t i = 0; i < strData.size(); ++i)
        strData[i] = static_cast<char>('a' + (i * 7) % 26);
    socket.SetWritesWait(false);
    std::mutex lock;
    std::condition_variable ended;
    bool bEnded = false;
    bool bThrew = false;
    std::thread writer([&] {
        try
        {
            socket.StartNextWrite(strData.data(), static_cast<int>(strData.size()));
        }
        catch (const CommException&)
        {
            bThrew = true;
        }
        std::lock_guard<std::mutex> guard(lock);
        bEnded = true;
        ended.notify_all();
    });
    bool bInTime = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        bInTime = ended.wait_for(guard, std::chrono::seconds(20), [&] { return bEnded; });
    }
    // A write that waits ends when the peer goes.
    if (!bInTime)
        connection.Close();
    writer.join();
    ASSERT_TRUE(bInTime) << "a write that may not wait waited 20 s for the peer";
    EXPECT_TRUE(bThrew);
    EXPECT_TRUE(socket.IsWritePending());
    EXPECT_FALSE(ThreadBase::TryWaitEvent(hWrite));
    EXPECT_EQ(3, socket.ProcessCommEvent());

    std::string strReceived;
    std::thread reader([&] { strReceived = connection.Receive(strData.size()); });
    socket.SetWritesWait(true);
    EXPECT_NO_THROW(socket.StartNextWrite(strData.data(), static_cast<int>(strData.size())));
    reader.join();
    EXPECT_TRUE(strReceived == strData) << strReceived.size() << " of " << strData.size() << " bytes back";
    EXPECT_FALSE(socket.IsWritePending());
    EXPECT_TRUE(ThreadBase::TryWaitEvent(hWrite));
    EXPECT_EQ(0, socket.ProcessCommEvent());
    socket.CloseConnection();
    ThreadBase::CloseHandle(hWrite);
    ThreadBase::CloseHandle(hRead);
}

TEST_F(CommThreadTest, AConnectThatIsNeverAnsweredGivesUpAfterTheConnectionWait)
{
    // With its one backlog place taken, the listener drops further connection requests
    // unanswered.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    socklen_t nLength = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nLength);
    ASSERT_EQ(0, ::listen(fd, 0));
    const int nPort = ntohs(address.sin_port);
    PeerConnection filler = ConnectTo(nPort);

    testing::internal::CaptureStdout();
    StartComm({"Link"}, CommEntry("Link", ClientParameters(nPort)));
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketDisconnected, "Link", 1));
    // The thread still serves its queue between attempts: the shutdown packet ends it.
    Comm("Link")->PostMessage(ThreadTreeTest::NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    const bool bEnded = Comm("Link")->WaitForAllThreadsDestroyed(10000);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ::close(fd);
    EXPECT_TRUE(bEnded);
    EXPECT_EQ(1, CountOf(strOut, "ClientConnectToServer() failed to obtain a connection.  Error = connect(): 110 - "
                                 "Connection timed out"))
        << strOut;
    EXPECT_TRUE(SeenOf(kLinuxCommSocketConnected, "Link").empty());
}

// The comm threads and their sockets made by a core factory that records every capture
// line with its level.
class CommCaptureLevelTest : public CommThreadTest
{
protected:
    void SetUp() override
    {
        CommThreadTest::SetUp();
        RecordingFactory::Pool();
    }

    void TearDown() override
    {
        CommThreadTest::TearDown();
        CaptureRecord::Get().Clear();
    }

    static int Count(CaptureLevelType::ContainedValues eLevel, const std::string& strPart)
    {
        return CaptureRecord::Get().Count(eLevel, strPart);
    }

    // Lines at the error or warning level that hold strPart.
    static int Faults(const std::string& strPart)
    {
        return Count(CaptureLevelType::CAPTURE_LEVEL_ERROR, strPart) +
               Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, strPart);
    }

    static std::string AllLines()
    {
        std::string strAll;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
            strAll += std::to_string(static_cast<int>(line.eLevel)) + " " + line.strText + "\n";
        return strAll;
    }
};

// The peer's orderly close ends the connection as it should: the owner hears of it as
// before, and the link says so by name at the normal level. A connection the peer resets,
// or that brings urgent data, is a fault of the link and still told with its reason.
struct LinkFaultCase
{
    const char* szWhat;
    std::function<void(PeerConnection&)> fnFault;
    std::string strReason;
};

TEST_F(CommCaptureLevelTest, APeersOrderlyCloseIsNoFaultAndNamesTheLinkWhileAResetOrUrgentDataStillAre)
{
    PeerListener peer;
    PeerConnection connection = StartLinkAndAccept(peer);
    const std::string strLink = "[port " + std::to_string(peer.Port()) + "] ";

    connection.Close();
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketDisconnected, "Link", 2));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                       strLink + "Link: the remote side closed the connection."))
        << AllLines();
    EXPECT_EQ(0, Faults("closed")) << AllLines();
    EXPECT_EQ(0, Faults("failed")) << AllLines();

    const std::vector<LinkFaultCase> vFaults{
        {"a reset",
         [](PeerConnection& peerSide) {
             // A close with nothing left to linger on resets the connection.
             const linger reset{1, 0};
             ::setsockopt(peerSide.Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
             peerSide.Close();
         },
         "recv(): 104 - Connection reset by peer"},
        {"urgent data",
         [](PeerConnection& peerSide) { ::send(peerSide.Fd(), "!", 1, MSG_OOB | MSG_NOSIGNAL); },
         "urgent (out-of-band) data received: the connection is closed"},
    };
    for (size_t i = 0; i < vFaults.size(); ++i)
    {
        SCOPED_TRACE(vFaults[i].szWhat);
        connection = peer.Accept();
        ASSERT_TRUE(connection.Valid());
        ASSERT_TRUE(WaitForCount(kLinuxCommSocketConnected, "Link", i + 2));
        vFaults[i].fnFault(connection);
        ASSERT_TRUE(WaitForCount(kLinuxCommSocketDisconnected, "Link", i + 3));
        EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                           strLink + "GetLastReadResults(), GetLastReadData(), or StartNextRead() failed.  Error = " +
                               vFaults[i].strReason))
            << AllLines();
    }
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "the remote side closed the connection")) << AllLines();
    // No made-up error number reaches a text.
    EXPECT_EQ(0, CountOf(AllLines(), "Unknown error")) << AllLines();
}

// A client whose server does not listen yet tries again by design: the refusal is told at
// the normal level with the next attempt, once a cycle, and the link connects once the
// server listens.
TEST_F(CommCaptureLevelTest, AConnectRefusedBeforeTheServerListensIsToldWithTheRetry)
{
    PeerListener peer(false);
    StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port())));
    const std::string strRefused = "[port " + std::to_string(peer.Port()) +
                                   "] ClientConnectToServer(): the server refused the connection (connect(): 111 - "
                                   "Connection refused); trying again in " +
                                   std::to_string(CommThread::GetConnectionWait()) + " ms.";
    ASSERT_TRUE(WaitUntil([&] { return Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, strRefused) > 0; }))
        << AllLines();
    peer.Listen();
    ASSERT_TRUE(peer.Accept().Valid());
    ASSERT_TRUE(WaitForCount(kLinuxCommSocketConnected, "Link", 1));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, strRefused)) << AllLines();
    EXPECT_EQ(0, Faults("refused")) << AllLines();
}

} // namespace
} // namespace CommTesting
