// The lane endpoint: real sockets on 127.0.0.1 against the endpoint's own threads, with a
// result callback that records what the control thread would receive; and the framing of
// received bytes driven read by read without a socket.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CarvellTestSupport.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "SocketClass.h"
#include "carvell.h"

using namespace CarvellTesting;

namespace
{

const char CLIENT_CONNECTED[] =
    "<BNRCommand><Command>ClientConnected</Command><MsgSource>carvellApplication</MsgSource></BNRCommand>";
const char CLEARED[] = "Cleared by SocketClass::SendPacketToSocket()";

// What the control thread would have received: the texts of the packets, in order.
class Received
{
public:
    static int Record(ControlMessagePacket* pPacket)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_bAllUnknown = s_bAllUnknown && pPacket->eMessageType == CMT_XML_UNKNOWN;
        s_texts.push_back(*pPacket->pMessageText);
        s_changed.notify_all();
        return 0;
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_texts.clear();
        s_bAllUnknown = true;
    }
    static std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_texts;
    }
    static bool AllUnknown()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_bAllUnknown;
    }
    static bool WaitForCount(size_t nCount, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
    {
        std::unique_lock<std::mutex> lock(s_mutex);
        return s_changed.wait_for(lock, timeout, [nCount] { return s_texts.size() >= nCount; });
    }

private:
    static std::mutex s_mutex;
    static std::condition_variable s_changed;
    static std::vector<std::string> s_texts;
    static bool s_bAllUnknown;
};
std::mutex Received::s_mutex;
std::condition_variable Received::s_changed;
std::vector<std::string> Received::s_texts;
bool Received::s_bAllUnknown = true;

void SendBytes(int nSocket, const std::string& strBytes)
{
    ASSERT_EQ(static_cast<ssize_t>(strBytes.size()), ::send(nSocket, strBytes.data(), strBytes.size(), MSG_NOSIGNAL));
}

// True when nothing arrives within the time.
bool NothingArrives(int nSocket, std::chrono::milliseconds time)
{
    pollfd entry{nSocket, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(time.count())) == 0;
}

// True when the peer has closed or reset the connection (within the time).
bool ConnectionEnds(int nSocket, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
{
    pollfd entry{nSocket, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(timeout.count())) <= 0)
        return false;
    char ch;
    return ::recv(nSocket, &ch, 1, 0) <= 0;
}

// Milliseconds since midnight of the time stamp "(hh:mm:ss.mmm)" that starts the text of the
// main log line at nTextPosition.
long LineTime(const std::string& strLog, size_t nTextPosition)
{
    const size_t nOpen = strLog.rfind('(', nTextPosition);
    int h = 0, m = 0, s = 0, ms = 0;
    if (nOpen == std::string::npos || std::sscanf(strLog.c_str() + nOpen, "(%d:%d:%d.%d)", &h, &m, &s, &ms) != 4)
        return -1;
    return ((h * 60L + m) * 60L + s) * 1000L + ms;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The descriptor of this process that is the other end of the client's connection, or -1.
int ServerSideOf(int nClient)
{
    sockaddr_in clientLocal{}, clientPeer{};
    socklen_t nLength = sizeof(clientLocal);
    ::getsockname(nClient, reinterpret_cast<sockaddr*>(&clientLocal), &nLength);
    nLength = sizeof(clientPeer);
    ::getpeername(nClient, reinterpret_cast<sockaddr*>(&clientPeer), &nLength);
    for (int nFd = 0; nFd < 1024; ++nFd)
    {
        sockaddr_in local{}, peer{};
        socklen_t nLocal = sizeof(local), nPeer = sizeof(peer);
        if (nFd != nClient && ::getsockname(nFd, reinterpret_cast<sockaddr*>(&local), &nLocal) == 0 &&
            ::getpeername(nFd, reinterpret_cast<sockaddr*>(&peer), &nPeer) == 0 && SameAddress(local, clientPeer) &&
            SameAddress(peer, clientLocal))
            return nFd;
    }
    return -1;
}

class Client
{
public:
    explicit Client(int nSocket = -1) : m_nSocket(nSocket) {}
    ~Client() { Close(); }
    int Fd() const { return m_nSocket; }
    void Close()
    {
        if (m_nSocket != -1)
            ::close(m_nSocket);
        m_nSocket = -1;
    }
    // Closes with a reset, as a lane that goes away abruptly.
    void Reset()
    {
        linger option{1, 0};
        ::setsockopt(m_nSocket, SOL_SOCKET, SO_LINGER, &option, sizeof(option));
        Close();
    }

private:
    int m_nSocket;
};

class LaneEndpoint : public ::testing::Test
{
protected:
    LaneEndpoint()
    {
        ::setenv("CARVELL_TEST_TIME_SCALE", std::to_string(TEST_TIME_SCALE).c_str(), 1);
        bShutdownApplicationRequested = false;
        Received::Clear();
    }

    ~LaneEndpoint() override
    {
        EXPECT_TRUE(Stop()) << "the socket threads did not end";
    }

    // The properties file with a [Network] section of these lines.
    void WriteNetworkSettings(const std::string& strLines)
    {
        WriteFile(m_tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=LogNormal\n[Network]\n" + strLines + "\n");
    }

    // Starts the endpoint; with bWaitForListening, returns once it waits for a client.
    void Start(bool bWaitForListening = true)
    {
        m_pEndpoint.reset(new SocketClass("Server", &Received::Record, &m_journal));
        m_pEndpoint->StartSocketProcessing();
        if (bWaitForListening)
        {
            ASSERT_TRUE(WaitForLog("Server:Waiting for a client to connect..."));
        }
    }

    // Connects and waits for the connection notice (the nth of the test).
    int ConnectClient(size_t nNotice = 1)
    {
        const int nSocket = ConnectTo("127.0.0.1", m_pEndpoint->GetListeningPort());
        EXPECT_NE(-1, nSocket);
        EXPECT_TRUE(Received::WaitForCount(nNotice));
        return nSocket;
    }

    std::string Log() const { return ReadFile(m_tree.Path("Capture/BnrInterface.0")); }
    bool WaitForLog(const std::string& strText, size_t nCount = 1,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const
    {
        return WaitFor([&] { return CountOccurrences(Log(), strText) >= nCount; }, timeout);
    }

    bool Send(const std::string& strText)
    {
        zelkString strSent(strText);
        const bool bQueued = m_pEndpoint->SendPacketToSocket(strSent);
        EXPECT_EQ(bQueued ? std::string(CLEARED) : strText, strSent);
        return bQueued;
    }

    static bool AllThreadsEnded()
    {
        return SocketClass::m_bSocketThreadMainExited && SocketClass::m_bSocketThreadReadExited &&
               SocketClass::m_bSocketThreadWriteExited;
    }

    // Requests the shut-down; true when the three threads have ended.
    bool Stop()
    {
        if (!m_pEndpoint)
            return true;
        bShutdownApplicationRequested = true;
        if (!WaitFor(AllThreadsEnded, std::chrono::milliseconds(5000)))
        {
            // Still used by its threads: left to the process exit.
            m_pEndpoint.release();
            return false;
        }
        m_pEndpoint.reset();
        return true;
    }

    InstallationTree m_tree;
    WorkingFolder m_folder{m_tree};
    NoteJournal m_journal{m_tree.Path("Config")};
    std::unique_ptr<SocketClass> m_pEndpoint;
};

} // namespace

TEST_F(LaneEndpoint, ClientGetsNothingUntilTheServerSendsAndThenEachTextAsOneFrame)
{
    WriteNetworkSettings("ListenAddress=127.0.0.1\nPort=0");
    Start();
    const uint16_t nPort = m_pEndpoint->GetListeningPort();
    ASSERT_NE(0, nPort);
    EXPECT_NE(std::string::npos, Log().find("bound to 127.0.0.1 Port " + std::to_string(nPort)));
    EXPECT_FALSE(m_pEndpoint->SocketActive());

    Client client(ConnectClient());
    EXPECT_EQ(std::vector<std::string>{CLIENT_CONNECTED}, Received::Texts());
    EXPECT_TRUE(m_pEndpoint->SocketActive());
    EXPECT_TRUE(NothingArrives(client.Fd(), std::chrono::milliseconds(300)));

    EXPECT_TRUE(Send("abcd"));
    EXPECT_EQ("00004abcd", ReadBytes(client.Fd(), 9));
    const std::string strMessage = NoteRecyclerProtocol::EventMessage(
        "Status", NoteRecyclerProtocol::NoticeBody(NoteRecyclerProtocol::NOTICE_INITIALIZED));
    EXPECT_TRUE(Send(strMessage));
    EXPECT_EQ(Frame(strMessage), ReadBytes(client.Fd(), strMessage.size() + 5));
    EXPECT_TRUE(NothingArrives(client.Fd(), std::chrono::milliseconds(100)));
    EXPECT_TRUE(Received::AllUnknown());
}

TEST_F(LaneEndpoint, TheLargestTextGoesOutWholeToAClientThatReadsSlowly)
{
    WriteNetworkSettings("Port=0");
    Start();
    // A small receive window makes the server's sends short.
    Client client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int nWindow = 2048;
    ::setsockopt(client.Fd(), SOL_SOCKET, SO_RCVBUF, &nWindow, sizeof(nWindow));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_pEndpoint->GetListeningPort());
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(0, ::connect(client.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_TRUE(Received::WaitForCount(1));

    // The server's end of this connection (same process) gets a small send buffer too.
    const int nServerSide = ServerSideOf(client.Fd());
    ASSERT_NE(-1, nServerSide);
    const int nSendBuffer = 4096;
    ::setsockopt(nServerSide, SOL_SOCKET, SO_SNDBUF, &nSendBuffer, sizeof(nSendBuffer));

    // More than the server's socket takes at once, so that its sends come back short.
    const int TEXTS = 3;
    std::string strExpected;
    for (int nText = 0; nText < TEXTS; ++nText)
    {
        std::string strLargest(SocketClass::MAX_TEXT_SIZE, ' ');
        for (size_t n = 0; n < strLargest.size(); ++n)
            strLargest[n] = static_cast<char>('a' + (n + static_cast<size_t>(nText)) % 26);
        EXPECT_TRUE(Send(strLargest));
        strExpected += Frame(strLargest);
    }
    EXPECT_TRUE(Send("after"));
    strExpected += Frame("after");
    ASSERT_TRUE(WaitForLog("Server:Sending Packet Size NC=65534"));
    EXPECT_EQ(strExpected, ReadBytes(client.Fd(), strExpected.size()));
}

TEST_F(LaneEndpoint, FramesJoinedInOneReadOrSplitOverThreeArriveWholeAndInOrder)
{
    WriteNetworkSettings("Port=0");
    Start();
    Client client(ConnectClient());
    ASSERT_TRUE(WaitForLog("Server:Calling Socket recv() on Socket"));

    SendBytes(client.Fd(), Frame("one") + Frame("two"));
    ASSERT_TRUE(Received::WaitForCount(3));
    EXPECT_NE(std::string::npos, Log().find("Server:More than 1 Packet Found in the Socket Input Buffer: 16, 3"));

    // Each piece is read on its own before the next is sent.
    const std::string strReadLine = "bytes read from socket";
    const std::vector<std::string> pieces = {"000", "20<Comman", "d>x</Command>"};
    for (const std::string& strPiece : pieces)
    {
        const size_t nReads = CountOccurrences(Log(), strReadLine);
        SendBytes(client.Fd(), strPiece);
        ASSERT_TRUE(WaitForLog(strReadLine, nReads + 1));
    }
    ASSERT_TRUE(Received::WaitForCount(4));
    EXPECT_EQ((std::vector<std::string>{CLIENT_CONNECTED, "one", "two", "<Command>x</Command>"}), Received::Texts());

    // A bad header drops what is held, and the connection stays.
    SendBytes(client.Fd(), "00000");
    ASSERT_TRUE(WaitForLog("Server:Error Processing Input Socket Data"));
    SendBytes(client.Fd(), Frame("after"));
    ASSERT_TRUE(Received::WaitForCount(5));
    EXPECT_EQ("after", Received::Texts().back());
    EXPECT_TRUE(Received::AllUnknown());
}

TEST_F(LaneEndpoint, TextsQueuedWithoutAClientGoOutOldestFirstOnceOneConnects)
{
    WriteNetworkSettings("Port=0");
    Start();
    EXPECT_TRUE(Send("older"));
    EXPECT_TRUE(Send("newer"));
    EXPECT_EQ(2, m_pEndpoint->GetOutgoingPacketCount());

    // No further text is queued: the connection alone lets them go.
    Client client(ConnectClient());
    EXPECT_EQ(Frame("older") + Frame("newer"), ReadBytes(client.Fd(), 20));
    EXPECT_TRUE(Send("third"));
    EXPECT_EQ(Frame("third"), ReadBytes(client.Fd(), 10));
}

// A note as the control thread reports it.
std::string NoteMessage(unsigned long ulValue, unsigned long ulTotal)
{
    return NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_COLLECTED,
                                              NoteRecyclerProtocol::NoteCollectedBody(ulValue, ulTotal, ""));
}

// The lane that goes had stopped reading: what waited for it is bounded, and goes with it
// but for its notes. The lane that waited in the backlog meanwhile is served next, never
// accepted and then reset.
TEST_F(LaneEndpoint, ALaneThatGoesLeavesItsNotesButNotItsRepliesToTheLaneThatWaitedInTheBacklog)
{
    WriteNetworkSettings("Port=0");
    Start();
    Client first(ConnectClient());
    Client waiting(ConnectTo("127.0.0.1", m_pEndpoint->GetListeningPort()));
    ASSERT_NE(-1, waiting.Fd());
    EXPECT_TRUE(Send("for the first"));
    EXPECT_EQ(Frame("for the first"), ReadBytes(first.Fd(), 18));
    EXPECT_TRUE(NothingArrives(waiting.Fd(), std::chrono::milliseconds(200)));
    EXPECT_EQ(1u, Received::Texts().size());

    // The first lane reads no more: far more than the connection holds is sent to it.
    const std::string strLarge(SocketClass::MAX_TEXT_SIZE, 'r');
    for (int n = 0; n < 400; ++n)
        EXPECT_TRUE(Send(strLarge));
    EXPECT_TRUE(Send(NoteMessage(500, 500)));
    EXPECT_TRUE(Send(NoteMessage(1000, 1500)));
    EXPECT_LE(m_pEndpoint->GetOutgoingPacketCount(), SocketClass::MAX_WAITING_REPLIES + 2);
    EXPECT_TRUE(WaitForLog("Packets wait for a Lane that does not Read"));

    // It goes: its replies go with it, also the last one sent before it went. (One sent just
    // after its reset is the next lane's once the server has taken that lane on, which a
    // loaded machine may do before the test sends it.)
    EXPECT_TRUE(Send("a reply for the lane that went"));
    first.Reset();
    ASSERT_TRUE(WaitForLog("Server: *** PROCESSSING RECONNECT on ERROR ***"));
    ASSERT_TRUE(Received::WaitForCount(2));
    EXPECT_EQ((std::vector<std::string>{CLIENT_CONNECTED, CLIENT_CONNECTED}), Received::Texts());
    // Only its notes are left for the lane that waited.
    EXPECT_EQ(NoteMessage(500, 500), ReadFrameText(waiting.Fd()));
    EXPECT_EQ(NoteMessage(1000, 1500), ReadFrameText(waiting.Fd()));
    EXPECT_TRUE(NothingArrives(waiting.Fd(), std::chrono::milliseconds(300)));
    EXPECT_EQ(0, m_pEndpoint->GetOutgoingPacketCount());
    EXPECT_NE(std::string::npos, Log().find("Dropped, its Lane has Gone: 'a reply for the lane that went'"));
    EXPECT_TRUE(Send("next"));
    EXPECT_EQ(Frame("next"), ReadBytes(waiting.Fd(), 9));
}

// No lane reads: a newer status reply or refusal stands for the oldest of its event type;
// the oldest other reply goes once the bound is reached; notes and dispense outcomes stay.
TEST_F(LaneEndpoint, WhatWaitsForALaneIsBoundedAndNeverLosesANoteOrADispenseOutcome)
{
    SocketClass endpoint("Server", &Received::Record);
    const std::string strDispensed = NoteRecyclerProtocol::EventMessage(
        NoteRecyclerProtocol::EVENT_BILL_DISPENSE_COMPLETE, NoteRecyclerProtocol::DispenseCompleteBody(1500, "", ""));
    std::vector<std::string> money;
    const auto sendText = [&endpoint](const std::string& strText) {
        zelkString strSent(strText);
        EXPECT_TRUE(endpoint.SendPacketToSocket(strSent));
    };
    const auto statusReply = [](int n) {
        return NoteRecyclerProtocol::EventMessage(
            "Status", NoteRecyclerProtocol::DeviceStatusBody("Enabled", "Disabled", "<Count>" + std::to_string(n) + "</Count>", ""));
    };
    const auto refusal = [](int n) {
        return NoteRecyclerProtocol::EventMessage("CommandRejected:Duplicate!CMT_REQUEST_STATUS",
                                                  "<Desc>" + std::to_string(n) + "</Desc>");
    };
    for (int n = 0; n < 3000; ++n)
    {
        sendText(statusReply(n));
        sendText(refusal(n));
        if (n % 10 == 0)
            sendText("<Reply>" + std::to_string(n) + "</Reply>");
        if (n % 500 == 0)
        {
            money.push_back(NoteMessage(500, 500 * (money.size() + 1)));
            sendText(money.back());
        }
    }
    money.push_back(strDispensed);
    sendText(strDispensed);
    EXPECT_EQ(SocketClass::MAX_WAITING_REPLIES + static_cast<int>(money.size()), endpoint.GetOutgoingPacketCount());

    std::vector<std::string> sent;
    SocketPacket packet;
    while (endpoint.GetNextOutgoingDataPacket(&packet))
        sent.push_back(*packet.pText);
    std::vector<std::string> sentMoney;
    for (const std::string& strText : sent)
    {
        if (strText.find("<EventType>Bill") != std::string::npos)
            sentMoney.push_back(strText);
    }
    EXPECT_EQ(money, sentMoney);
    // The newest of each status reply is there, behind the newest plain reply.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), statusReply(2999)));
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), refusal(2999)));
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), "<Reply>2990</Reply>"));
    EXPECT_NE(std::string::npos, Log().find("of the same Event Type Stands for it"));
}

// A lane that closes in order leaves the server a connection it can still send into: the
// bytes are thrown away on the lane's side. A note reported at that moment waits, its record
// unmarked, for the next lane.
TEST_F(LaneEndpoint, ANoteSentAfterTheLaneClosedReachesTheNextLaneAndIsMarkedOnlyThen)
{
    WriteNetworkSettings("Port=0");
    Start();
    Client first(ConnectClient());
    EXPECT_TRUE(Send("for the first"));
    EXPECT_EQ(Frame("for the first"), ReadBytes(first.Fd(), 18));

    // Closed before the note is queued, and the server has not yet replaced the connection
    // (it looks every 50 ms).
    first.Close();
    const uint32_t ulRecord = m_journal.RecordNoteTaken(1, 500, 500).ulNumber;
    ASSERT_NE(0u, ulRecord);
    zelkString strNote("note of 500");
    ASSERT_TRUE(m_pEndpoint->SendPacketToSocket(strNote, ulRecord));
    // Listening again on a new socket.
    ASSERT_TRUE(WaitForLog("Server:Waiting for a client to connect...", 2));
    ASSERT_EQ(1u, m_journal.ReadRecords().size());
    EXPECT_FALSE(m_journal.ReadRecords()[0].bReported);

    Client next(ConnectTo("127.0.0.1", m_pEndpoint->GetListeningPort()));
    ASSERT_NE(-1, next.Fd());
    EXPECT_EQ(Frame("note of 500"), ReadBytes(next.Fd(), 16));
    EXPECT_TRUE(WaitFor([&] { return m_journal.ReadRecords().at(0).bReported; }));
}

TEST_F(LaneEndpoint, BusyPortIsRetriedEveryThreeSecondsUntilItIsFree)
{
    Client blocker(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ASSERT_EQ(0, ::bind(blocker.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(blocker.Fd(), 1));
    socklen_t nLength = sizeof(address);
    ::getsockname(blocker.Fd(), reinterpret_cast<sockaddr*>(&address), &nLength);
    const uint16_t nPort = ntohs(address.sin_port);

    WriteNetworkSettings("ListenAddress=127.0.0.1\nPort=" + std::to_string(nPort));
    Start(false);
    const std::string strFailed = "bind() failed on socket";
    ASSERT_TRUE(WaitForLog(strFailed, 3));
    const std::string strLog = Log();
    const size_t nFirst = strLog.find(strFailed);
    const size_t nSecond = strLog.find(strFailed, nFirst + 1);
    const size_t nThird = strLog.find(strFailed, nSecond + 1);
    const long nDesignedGap = 3000 / TEST_TIME_SCALE;
    EXPECT_GE(LineTime(strLog, nSecond) - LineTime(strLog, nFirst), nDesignedGap - 5);
    EXPECT_GE(LineTime(strLog, nThird) - LineTime(strLog, nSecond), nDesignedGap - 5);
    EXPECT_EQ(std::string::npos, strLog.find("Waiting for a client to connect..."));

    blocker.Close();
    ASSERT_TRUE(WaitForLog("Server:Waiting for a client to connect..."));
    EXPECT_EQ(nPort, m_pEndpoint->GetListeningPort());
    Client client(ConnectClient());
    EXPECT_EQ(std::vector<std::string>{CLIENT_CONNECTED}, Received::Texts());
}

TEST_F(LaneEndpoint, WithoutNetworkSettingsItServesTheProtocolPortOnLoopbackOnly)
{
    // The protocol's port may be another program's on this machine: a network of its own.
    UseANetworkOfItsOwn();
    // The default properties file, which names no address or port.
    ASSERT_TRUE(CheckAndCreateVersionPropertiesFile());
    ASSERT_EQ(34u, SplitLines(ReadFile(m_tree.Path("Config/carvellConfig.ini"))).size());
    {
        Client probe(ConnectTo("127.0.0.1", 7787));
        if (probe.Fd() != -1)
            GTEST_SKIP() << "port 7787 is in use on this machine";
    }
    Start();
    ASSERT_EQ(7787, m_pEndpoint->GetListeningPort());
    EXPECT_EQ(-1, ConnectTo("127.0.0.2", 7787));
    EXPECT_EQ(ECONNREFUSED, errno);
    Client client(ConnectClient());
    EXPECT_EQ(std::vector<std::string>{CLIENT_CONNECTED}, Received::Texts());
}

TEST_F(LaneEndpoint, ShutdownWithASilentClientEndsAllThreeThreadsWithinASecond)
{
    WriteNetworkSettings("Port=0");
    Start();
    Client client(ConnectClient());
    ASSERT_TRUE(WaitForLog("Server:Calling Socket recv() on Socket"));
    ASSERT_TRUE(WaitForLog("SocketThreadMain_Write: Wait for write event on Socket"));

    const auto requested = std::chrono::steady_clock::now();
    bShutdownApplicationRequested = true;
    ASSERT_TRUE(WaitFor(AllThreadsEnded, std::chrono::milliseconds(5000)));
    EXPECT_LT(std::chrono::steady_clock::now() - requested, std::chrono::seconds(1));
    EXPECT_TRUE(ConnectionEnds(client.Fd()));
    EXPECT_TRUE(m_pEndpoint->IsSocketClassReadyToBeClosed(false));
    EXPECT_NE(std::string::npos, Log().find(">>>>>> Server:SocketThreadMain() Exiting..."));
}

TEST_F(LaneEndpoint, ShutdownWhileWaitingForAClientOrForABusyPortEndsTheThreads)
{
    const struct
    {
        const char* szName;
        bool bPortBusy;
        const char* szWaitingLine;
    } cases[] = {
        {"waiting for a client", false, "Server:Waiting for a client to connect..."},
        {"retrying the bind", true, "bind() failed on socket"},
    };
    for (const auto& situation : cases)
    {
        SCOPED_TRACE(situation.szName);
        bShutdownApplicationRequested = false;
        Client blocker(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ASSERT_EQ(0, ::bind(blocker.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        ASSERT_EQ(0, ::listen(blocker.Fd(), 1));
        socklen_t nLength = sizeof(address);
        ::getsockname(blocker.Fd(), reinterpret_cast<sockaddr*>(&address), &nLength);
        if (!situation.bPortBusy)
            blocker.Close();
        WriteNetworkSettings("Port=" + std::to_string(ntohs(address.sin_port)));
        const size_t nLinesBefore = CountOccurrences(Log(), situation.szWaitingLine);
        Start(false);
        ASSERT_TRUE(WaitForLog(situation.szWaitingLine, nLinesBefore + 1));

        const auto requested = std::chrono::steady_clock::now();
        bShutdownApplicationRequested = true;
        ASSERT_TRUE(WaitFor(AllThreadsEnded, std::chrono::milliseconds(5000)));
        EXPECT_LT(std::chrono::steady_clock::now() - requested, std::chrono::seconds(1));
        m_pEndpoint.reset();
    }
}

namespace
{

struct ReadCase
{
    const char* szName;
    std::vector<std::string> reads;
    std::vector<std::string> texts;
    std::vector<std::string> logLines;
    bool bAllProcessed;
};

} // namespace

TEST_F(LaneEndpoint, ReceivedBytesAreCutIntoFramesReadByRead)
{
    const std::string strLongest(SocketClass::MAX_TEXT_SIZE, 'x');
    const std::vector<ReadCase> cases = {
        {"two frames in one read", {"00003one00003two"}, {"one", "two"},
         {"Server:More than 1 Packet Found in the Socket Input Buffer: 16, 3"}, true},
        {"one frame over three reads", {"000", "10abc", "defghij"}, {"abcdefghij"},
         {"Invalid packet size received (3 bytes).", "Invalid packet size received (8 bytes) Header Len=10 Bytes."}, true},
        {"header 10 with 3 text bytes is kept, not delivered", {"00010abc"}, {},
         {"Invalid packet size received (8 bytes) Header Len=10 Bytes."}, true},
        {"header 0", {"00000", "00002ok"}, {"ok"},
         {"Error Extracting XML String from Buffer. nBytesInPacket = 5", "Server:Unable to Extract XML from Ascii5Char Packet"},
         false},
        {"header not five digits drops the whole read", {"0x003abc00002ok", "00002ok"}, {"ok"},
         {"Error Extracting XML String from Buffer. nBytesInPacket = 5"}, false},
        {"a short header that cannot become digits", {"1a", "00002ok"}, {"ok"},
         {"Error Extracting XML String from Buffer. nBytesInPacket = 5"}, false},
        {"header above the largest text is refused at once", {"65530abc", "00002ok"}, {"ok"},
         {"Invalid packet size received (8 bytes) Header Len=65530 Bytes."}, false},
        {"received bytes are never a format", {"00006%s%n%d"}, {"%s%n%d"}, {"Server:Data Read from Socket: 6:'%s%n%d'"}, true},
        {"an embedded NUL ends the text", {std::string("00005ab\0cd00001z", 16)}, {"ab", "z"}, {}, true},
        {"the largest text, in pieces", {"65529" + strLongest.substr(0, 40000), strLongest.substr(40000) + "00001z"},
         {strLongest, "z"}, {}, true},
    };
    for (const ReadCase& readCase : cases)
    {
        SCOPED_TRACE(readCase.szName);
        Received::Clear();
        const size_t nLogBefore = Log().size();
        SocketClass endpoint("Server", &Received::Record);
        bool bAllProcessed = true;
        for (const std::string& strRead : readCase.reads)
            bAllProcessed = endpoint.ProcessReceivedBytes(strRead.data(), static_cast<int>(strRead.size())) && bAllProcessed;
        EXPECT_EQ(readCase.bAllProcessed, bAllProcessed);
        EXPECT_EQ(readCase.texts, Received::Texts());
        const std::string strLog = Log().substr(nLogBefore);
        for (const std::string& strLine : readCase.logLines)
            EXPECT_NE(std::string::npos, strLog.find(strLine)) << strLine;
    }
    zelkString strRecord;
    GetPropertiesFileValue("LastInterfaceError_0", strRecord, "", "Status");
    EXPECT_EQ("Error Extracting XML String from Buffer. nBytesInPacket = 5", strRecord);
    GetPropertiesFileValue("LastInterfaceError_1", strRecord, "", "Status");
    EXPECT_EQ("Server:Unable to Extract XML from Ascii5Char Packet", strRecord);
}

TEST_F(LaneEndpoint, OutgoingTextsAreLoggedReadablyQueuedInOrderAndTooLongOnesRefused)
{
    SocketClass endpoint("Server", &Received::Record);
    zelkString strTooLong(std::string(SocketClass::MAX_TEXT_SIZE + 1, 'x'));
    EXPECT_FALSE(endpoint.SendPacketToSocket(strTooLong));
    EXPECT_EQ(static_cast<size_t>(SocketClass::MAX_TEXT_SIZE + 1), strTooLong.size());
    EXPECT_EQ(0, endpoint.GetOutgoingPacketCount());
    const std::string strRefused = "Server:SendPacketToSocket :: Text of 65530 Bytes Refused, a Packet holds at most 65529 Bytes";
    EXPECT_NE(std::string::npos, Log().find(strRefused));
    zelkString strRecord;
    GetPropertiesFileValue("LastInterfaceError_0", strRecord, "", "Status");
    EXPECT_EQ(strRefused, strRecord);

    zelkString strLongest(std::string(SocketClass::MAX_TEXT_SIZE, 'y'));
    EXPECT_TRUE(endpoint.SendPacketToSocket(strLongest));
    EXPECT_EQ(CLEARED, strLongest);
    zelkString strMessage = NoteRecyclerProtocol::EventMessage(
        "Status", NoteRecyclerProtocol::DeviceStatusBody("Enabled", "Disabled", "", ""));
    EXPECT_TRUE(endpoint.SendPacketToSocket(strMessage));
    EXPECT_EQ(2, endpoint.GetOutgoingPacketCount());
    EXPECT_NE(std::string::npos,
              Log().find("Server: To Lane  = \n<KWVMessage name=\"EVT_DEVICE_STATUS\">\n   <BNREvent><EventType>Status</EventType>"
                         "</BNREvent>\n   <BNRDeviceStatus><AcceptorStatus>Enabled</AcceptorStatus><DispenserStatus>Disabled"
                         "</DispenserStatus></BNRDeviceStatus>\n</KWVMessage>\n"));
    EXPECT_NE(std::string::npos, Log().find("Server:SendPacketToSocket :: Number of Packets waiting to be Sent = 2"));

    SocketPacket packet;
    ASSERT_TRUE(endpoint.GetNextOutgoingDataPacket(&packet));
    EXPECT_EQ(1, packet.nPacketNumber);
    EXPECT_EQ(static_cast<size_t>(SocketClass::MAX_TEXT_SIZE), packet.pText->size());
    ASSERT_TRUE(endpoint.GetNextOutgoingDataPacket(&packet));
    EXPECT_EQ(2, packet.nPacketNumber);
    EXPECT_EQ(NoteRecyclerProtocol::EventMessage("Status", NoteRecyclerProtocol::DeviceStatusBody("Enabled", "Disabled", "", "")),
              *packet.pText);
    EXPECT_FALSE(endpoint.GetNextOutgoingDataPacket(&packet));
    EXPECT_EQ(-1, packet.nPacketNumber);
    EXPECT_EQ("No Data", *packet.pText);
    EXPECT_FALSE(endpoint.GetDataFromInterfaceSocket(&packet));
    EXPECT_EQ("No Data", *packet.pText);
}

TEST(SocketFraming, HeadersAreFiveDigits)
{
    char buffer[6] = {};
    SocketClass::Ascii5Char_insertMsgLength(buffer, 4);
    EXPECT_STREQ("00004", buffer);
    SocketClass::Ascii5Char_insertMsgLength(buffer, 123456);
    EXPECT_STREQ("23456", buffer);
    EXPECT_EQ(99999, SocketClass::Ascii5Char_sizeFromReceiveBuffer("99999"));
    EXPECT_EQ(0, SocketClass::Ascii5Char_sizeFromReceiveBuffer("0001 "));
    EXPECT_EQ(0, SocketClass::Ascii5Char_sizeFromReceiveBuffer("-0001"));
}
