// The TCP socket handler under a comm thread: the server's listening address, one client
// at a time with the port as "ConnectionId", and a peer that does not answer or stops
// reading, which must not hold the comm thread.
#include "CommTestFixture.h"

#include <dirent.h>
#include <netinet/tcp.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "../../Loader/CapturedOutput.h"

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

// A posting thread that writes for an idle link never waits on the peer: with the peer
// not reading, frames beyond what the socket takes are posted at once, although a write
// may wait the whole connection wait (a minute here); the link writes the rest of each
// itself, and once the peer reads, every frame arrives whole and in order.
TEST_F(CommThreadTest, APeerThatStopsReadingHoldsNoPosterAndEveryFrameArrivesOnceItReads)
{
    CommThread::SetConnectionWaits(20, 60000);
    PeerListener peer(true, 4096);
    PeerConnection connection = StartLinkAndAccept(peer);
    CommThread* pLink = dynamic_cast<CommThread*>(Comm("Link"));
    ASSERT_NE(nullptr, pLink);
    ASSERT_TRUE(WaitUntil([&] { return pLink->IsIdleInPoll(); }));
    const size_t nBody = 90000;
    const size_t nFrames = LargestSendBuffer() / nBody + 4;
    auto Text = [&](size_t i) { return std::string(nBody, static_cast<char>('A' + i % 26)); };
    std::mutex lock;
    std::condition_variable posted;
    bool bPosted = false;
    std::thread poster([&] {
        for (size_t i = 0; i < nFrames; ++i)
            PostTo("Link", SendText(Text(i)));
        std::lock_guard<std::mutex> guard(lock);
        bPosted = true;
        posted.notify_all();
    });
    bool bInTime = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        bInTime = posted.wait_for(guard, std::chrono::seconds(20), [&] { return bPosted; });
    }
    EXPECT_TRUE(bInTime) << "the posts of " << nFrames << " frames of " << nBody << " bytes did not return within 20 s";
    for (size_t i = 0; i < nFrames; ++i)
        ASSERT_EQ(Text(i), connection.ReceiveFrame()) << i;
    poster.join();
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

} // namespace
} // namespace CommTesting
