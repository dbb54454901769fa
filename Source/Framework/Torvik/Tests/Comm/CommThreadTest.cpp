// The comm thread over TCP: the connection packets with their source and "ConnectionId",
// frames in both directions between raw peers and between two comm threads, reconnection
// after a peer close or urgent data, the queue while disconnected and disabled, the read and write
// buffers around large frames, failed initialisation and shut-down with queued writes.
#include "CommTestFixture.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "../Loader/CapturedOutput.h"
#include "CaptureSupport.h"
#include "ShutdownReadiness.h"
#include "ThesselFactory.h"
#include "TimerEventPacket.h"

// Another socket may take a port between a server's bind and its listen. This program's
// listen can be armed to make that happen on one port: a socket bound there with
// SO_REUSEADDR (as the link binds) starts listening just before the link's listen, which
// then fails with EADDRINUSE. Unarmed, and for every other socket, it is the library's.
namespace PortTaking
{
std::atomic<int> g_nPort{0};
std::atomic<int> g_nTaker{-1};
std::atomic<int> g_nAttempts{0};
// When the first listen on the port was called.
std::atomic<std::chrono::steady_clock::rep> g_nFirstAttempt{0};

int BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nLength) != 0 || address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}
} // namespace PortTaking

extern "C" int listen(int fd, int nBacklog)
{
    using RealListen = int (*)(int, int);
    static const RealListen real = reinterpret_cast<RealListen>(dlsym(RTLD_NEXT, "listen"));
    if (real == nullptr)
        std::abort();
    const int nTaker = PortTaking::g_nTaker.load();
    if (nTaker >= 0 && fd != nTaker && PortTaking::BoundPort(fd) == PortTaking::g_nPort.load())
    {
        if (PortTaking::g_nAttempts.fetch_add(1) == 0)
        {
            PortTaking::g_nFirstAttempt = std::chrono::steady_clock::now().time_since_epoch().count();
            real(nTaker, 4);
        }
    }
    return real(fd, nBacklog);
}

// A send that waited out the socket's send time-out (its peer took nothing) is counted, so
// that a test can wait until a link's write has been left over.
namespace SendStalls
{
std::atomic<int> g_nStalled{0};
} // namespace SendStalls

extern "C" ssize_t send(int fd, const void* pBuffer, size_t nBytes, int nFlags)
{
    using RealSend = ssize_t (*)(int, const void*, size_t, int);
    static const RealSend real = reinterpret_cast<RealSend>(dlsym(RTLD_NEXT, "send"));
    if (real == nullptr)
        std::abort();
    const ssize_t n = real(fd, pBuffer, nBytes, nFlags);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && (nFlags & MSG_DONTWAIT) == 0)
        SendStalls::g_nStalled.fetch_add(1);
    return n;
}

namespace CommTesting
{
namespace
{

const char kConnected[] = "QUOR_COMM_CONNECTED";
const char kDisconnected[] = "QUOR_COMM_DISCONNECTED";
const char kReceived[] = "QUOR_COMM_DATA_RECEIVED";
const char kCommThreadError[] = "QUOR_COMM_ERROR";

TEST_F(CommThreadTest, ClientTellsDisconnectedFirstThenConnectedAndEveryFrameWithItsNameAndPort)
{
    PeerListener peer;
    PeerConnection connection = StartLinkAndAccept(peer);

    // Two frames in one write, then one split over two writes.
    ASSERT_TRUE(connection.Send(Frame("hello") + Frame("world")));
    ASSERT_TRUE(connection.Send("000"));
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 2));
    ASSERT_TRUE(connection.Send("04tail"));
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 3));

    const std::vector<Seen> vSeen = SeenPackets();
    ASSERT_GE(vSeen.size(), 5u);
    EXPECT_EQ(kDisconnected, vSeen[0].strId);
    EXPECT_EQ(kConnected, vSeen[1].strId);
    const std::vector<std::string> vTexts{"hello", "world", "tail"};
    for (size_t i = 0; i < vSeen.size(); ++i)
    {
        EXPECT_EQ("Link", vSeen[i].strSource) << i;
        EXPECT_EQ(std::to_string(peer.Port()), vSeen[i].strConnectionId) << i;
        if (i >= 2)
        {
            EXPECT_EQ(vTexts[i - 2], vSeen[i].strText);
        }
    }
    EXPECT_EQ(5u, vSeen.size());
}

TEST_F(CommThreadTest, XmlPacketsCrossBetweenAClientAndAServerCommThreadBothWays)
{
    const int nPort = FreePort();
    const std::vector<std::string> vXml{"CommEventTransformer_XMLEventPacket"};
    StartComm({"Server", "Client"},
              CommEntry("Server", ServerParameters(nPort), "CommBinaryTransformer_5CharHeader_UTF8_Protocol", vXml) +
                  CommEntry("Client", ClientParameters(nPort), "CommBinaryTransformer_5CharHeader_UTF8_Protocol", vXml));
    ASSERT_TRUE(WaitForCount(kConnected, "Server", 1));
    ASSERT_TRUE(WaitForCount(kConnected, "Client", 1));

    auto SendXml = [&](const char* szComm, const char* szXml) {
        XMLDataWrapper* pData = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper();
        ASSERT_TRUE(pData->LoadFromXML(szXml));
        PostTo(szComm, ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID,
                                                                                 "Top", pData));
    };
    SendXml("Client", "<BNRCommand><Command>DisableAcceptor</Command></BNRCommand>");
    ASSERT_TRUE(WaitForCount(kReceived, "Server", 1));
    SendXml("Server", "<KWVMessage><Name>EVT_DEVICE_STATUS</Name></KWVMessage>");
    ASSERT_TRUE(WaitForCount(kReceived, "Client", 1));

    const Seen atServer = SeenOf(kReceived, "Server")[0];
    EXPECT_NE(std::string::npos, atServer.strText.find("<Command>DisableAcceptor</Command>")) << atServer.strText;
    EXPECT_EQ(std::to_string(nPort), atServer.strConnectionId);
    const Seen atClient = SeenOf(kReceived, "Client")[0];
    EXPECT_NE(std::string::npos, atClient.strText.find("<Name>EVT_DEVICE_STATUS</Name>")) << atClient.strText;
    EXPECT_EQ(std::to_string(nPort), atClient.strConnectionId);
}

// A parent that sends a received packet on as it came: a text in the written form reaches
// the peer byte for byte (20,000 bytes: both buffers grow for it), another text as its
// document is written, and one that does not load is refused and sends nothing.
TEST_F(CommThreadTest, AReceivedTextSentOnReachesThePeerAsItsDocumentWouldBeWritten)
{
    PeerListener peer;
    m_onPacket = [](RecordingThread& top, EventPacket& packet) {
        if (packet.GetPacketID() != kReceived)
            return;
        EventPacket* pOn = packet.ClonePacket();
        pOn->SetPacketID(EventPacket::COMM_SEND_DATA_PACKET_ID);
        top.PostChildMessage("Link", pOn, false);
    };
    StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port()), "CommBinaryTransformer_5CharHeader_UTF8_Protocol",
                                  {"CommEventTransformer_XMLEventPacket"}));
    PeerConnection connection = peer.Accept();
    ASSERT_TRUE(connection.Valid());
    ASSERT_TRUE(WaitForCount(kConnected, "Link", 1));

    const std::string strLong = "<Frame n=\"1\">" + std::string(20000, 'x') + "</Frame>";
    const std::string strSpaced = "<a x='1'>\n  <b>t &amp; u</b>\n</a>";
    std::unique_ptr<XMLDataWrapper> pSpaced(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pSpaced->LoadFromXML(strSpaced.c_str()));
    ASSERT_TRUE(connection.Send(Frame(strLong) + Frame(strSpaced) + Frame("<a><b></a>") + Frame("<z/>")));
    EXPECT_EQ(strLong, connection.ReceiveFrame());
    EXPECT_EQ(std::string(pSpaced->GetContainedXML(TRUE, false)), connection.ReceiveFrame());
    EXPECT_EQ("<z/>", connection.ReceiveFrame());
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 3));
    EXPECT_EQ(3u, SeenOf(kReceived, "Link").size());
}

TEST_F(CommThreadTest, APeerCloseGivesADisconnectAndAReconnection)
{
    PeerListener peer;
    PeerConnection first = StartLinkAndAccept(peer);
    first.Close();
    ASSERT_TRUE(WaitForCount(kDisconnected, "Link", 2));
    PeerConnection second = peer.Accept();
    ASSERT_TRUE(second.Valid());
    ASSERT_TRUE(WaitForCount(kConnected, "Link", 2));
    PostTo("Link", SendText("again"));
    EXPECT_EQ("again", second.ReceiveFrame());
}

// A header-less document left partial by a closed connection: the next connection's bytes
// are a new stream, even where they start and run on as the old ones did. The old bytes end
// inside a CDATA section; read on from there, the new document would never end.
TEST_F(CommThreadTest, AHeaderlessDocumentCutByAPeerCloseIsNotReadOnIntoTheNextConnection)
{
    const std::string strStart = "<r>" + std::string(29, 'a');
    const std::string strEnd(32, 'z');
    const std::string strOld = strStart + "<![CDATA[" + strEnd;
    const std::string strNew = strStart + "<c>bbbbbb" + strEnd + "</c></r>";
    PeerListener peer;
    StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port()), "CommBinaryTransformer_0CharHeader_UTF8_Protocol"));
    PeerConnection first = peer.Accept();
    ASSERT_TRUE(first.Valid());
    ASSERT_TRUE(WaitForCount(kConnected, "Link", 1));
    // The whole document ahead of it shows the partial one was read.
    ASSERT_TRUE(first.Send("<d/>" + strOld));
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 1));
    first.Close();
    ASSERT_TRUE(WaitForCount(kDisconnected, "Link", 2));
    PeerConnection second = peer.Accept();
    ASSERT_TRUE(second.Valid());
    ASSERT_TRUE(WaitForCount(kConnected, "Link", 2));
    ASSERT_TRUE(second.Send(strNew));
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 2));
    const std::vector<Seen> vReceived = SeenOf(kReceived, "Link");
    EXPECT_EQ("<d/>", vReceived[0].strText);
    EXPECT_EQ(strNew, vReceived[1].strText);
}

// A peer that writes its documents as files are written, each behind a UTF-8 byte-order
// mark (after a comment that ended the one before, too): every document reaches the parent
// without the mark, and the connection stays open.
TEST_F(CommThreadTest, HeaderlessDocumentsBehindAByteOrderMarkAreReadAndTheConnectionStays)
{
    PeerListener peer;
    StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port()), "CommBinaryTransformer_0CharHeader_UTF8_Protocol"));
    PeerConnection connection = peer.Accept();
    ASSERT_TRUE(connection.Valid());
    ASSERT_TRUE(WaitForCount(kConnected, "Link", 1));
    const std::string strDeclared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b>t</b>";
    ASSERT_TRUE(connection.Send("\xEF\xBB\xBF<EventPacket/>\r\n\xEF\xBB\xBF" + strDeclared));
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 2));
    ASSERT_TRUE(connection.Send("\xEF\xBB\xBF<c/>"));
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 3));
    ASSERT_TRUE(connection.Send("<EventPacket/>\n<!--x-->\n\xEF\xBB\xBF<EventPacket/>"));
    ASSERT_TRUE(WaitForCount(kReceived, "Link", 5));
    const std::vector<Seen> vReceived = SeenOf(kReceived, "Link");
    EXPECT_EQ("<EventPacket/>", vReceived[0].strText);
    EXPECT_EQ(strDeclared, vReceived[1].strText);
    EXPECT_EQ("<c/>", vReceived[2].strText);
    EXPECT_EQ("<EventPacket/>", vReceived[3].strText);
    EXPECT_EQ("<EventPacket/>", vReceived[4].strText);
    EXPECT_TRUE(SeenOf(kCommThreadError, "Link").empty());
    EXPECT_EQ(1u, SeenOf(kConnected, "Link").size());
}

TEST_F(CommThreadTest, GarbageBeforeADecimalHeaderIsReportedAndTheNextConnectionStartsInStep)
{
    PeerListener peer;
    PeerConnection first = StartLinkAndAccept(peer);
    // A peer that speaks another protocol, with a real frame behind its garbage.
    ASSERT_TRUE(first.Send("GET / HTTP/1.1\r\nHost: lane\r\n\r\n" + Frame("lost")));
    ASSERT_TRUE(WaitForCount(kCommThreadError, "Link", 1));
    EXPECT_EQ("INVALID_PACKECT_RECEIVED", SeenOf(kCommThreadError, "Link")[0].strText);
    ExpectTheNextConnectionInStep(peer, first);
    EXPECT_EQ(1u, SeenOf(kCommThreadError, "Link").size());
}

// A header that is no number leaves the reading out of step; the connection stays open for
// the connection wait, so that the parent's answer to the refusal still reaches the peer,
// and then closes.
TEST_F(CommThreadTest, TheAnswerToAFrameOutOfStepReachesThePeerBeforeTheConnectionCloses)
{
    // Time enough for the answer on a loaded machine.
    CommThread::SetConnectionWaits(20, 3000);
    PeerListener peer;
    PeerConnection first = StartLinkAndAccept(peer);
    ASSERT_TRUE(first.Send("abcde<Open/>" + Frame("not read")));
    ASSERT_TRUE(WaitForCount(kCommThreadError, "Link", 1));
    EventPacket* pAnswer = SendText("refused");
    pAnswer->AddCustomProperty(CommThread::CONNECTION_NUMBER_PROPERTY, "1");
    PostTo("Link", pAnswer);
    EXPECT_EQ("refused", first.ReceiveFrame());
    // What followed the refused header was not read as a frame.
    ASSERT_TRUE(first.Send(Frame("nor this")));
    ExpectTheNextConnectionInStep(peer, first);
    EXPECT_EQ(1u, SeenOf(kCommThreadError, "Link").size());
}

// A server whose port another socket holds says so (the first failure an error, the
// retries warnings) and listens once the port is free.
TEST_F(CommThreadTest, AServerWhosePortIsHeldReportsWhyAndListensOnceItIsFree)
{
    std::unique_ptr<PeerListener> pHolder(new PeerListener());
    const int nPort = pHolder->Port();
    const std::uint64_t nErrorsBefore = CaptureSupport::GetErrorCount();
    testing::internal::CaptureStdout();
    StartComm({"Server"}, CommEntry("Server", ServerParameters(nPort, "127.0.0.1")));
    CommThread* pServer = dynamic_cast<CommThread*>(Comm("Server"));
    if (pServer == nullptr)
    {
        StopTree();
        FAIL() << "no comm thread Server: " << testing::internal::GetCapturedStdout();
    }
    // A few attempts before the port comes free.
    if (!WaitUntil([&] { return pServer->GetListenReport().nFailures >= 3; }))
    {
        StopTree();
        FAIL() << testing::internal::GetCapturedStdout();
    }
    const CommThread::ListenReport report = pServer->GetListenReport();
    EXPECT_EQ(CommThread::ListenState::CANNOT_LISTEN, report.eState);
    EXPECT_TRUE(report.bHasAddress);
    EXPECT_EQ("127.0.0.1", report.strHost);
    EXPECT_EQ(nPort, report.nPort);
    EXPECT_EQ("bind(): 98 - Address already in use", report.strFailure);
    pHolder.reset();
    const bool bListening =
        WaitUntil([&] { return pServer->GetListenReport().eState == CommThread::ListenState::LISTENING; });
    // The link listens once the report says so.
    PeerConnection client = bListening ? ConnectTo(nPort) : PeerConnection();
    const bool bConnected = client.Valid();
    const bool bServed = bConnected && WaitForCount(kConnected, "Server", 1);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bListening) << strOut;
    ASSERT_TRUE(bConnected) << strOut;
    ASSERT_TRUE(bServed) << strOut;
    // Only the first failure counts as an error.
    EXPECT_EQ(nErrorsBefore + 1, CaptureSupport::GetErrorCount());
    EXPECT_LE(3, CountOf(strOut, "ServerListenForConnections() failed.  Error = bind(): 98 - Address already in use"))
        << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Listening for connections.")) << strOut;
}

// A port taken between the link's bind and its listen is a failure to listen like any
// other: reported with the port and the system's reason, retried at the connection wait's
// pace (not at once, over and over), and served once it is free.
TEST_F(CommThreadTest, AServerWhosePortIsTakenBeforeItListensRetriesAtItsPaceAndServesOnceItIsFree)
{
    const int nPort = FreePort();
    const int nTaker = ::socket(AF_INET, SOCK_STREAM, 0);
    const int nOn = 1;
    ::setsockopt(nTaker, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    sockaddr_in address = Loopback(nPort);
    ASSERT_EQ(0, ::bind(nTaker, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    PortTaking::g_nAttempts = 0;
    PortTaking::g_nFirstAttempt = 0;
    PortTaking::g_nPort = nPort;
    PortTaking::g_nTaker = nTaker;
    testing::internal::CaptureStdout();
    StartComm({"Server"}, CommEntry("Server", ServerParameters(nPort, "127.0.0.1")));
    CommThread* pServer = dynamic_cast<CommThread*>(Comm("Server"));
    const auto failures = [&] { return pServer == nullptr ? 0 : pServer->GetListenReport().nFailures; };
    // Three failed rounds take two connection waits at least from the first listen; a
    // retry at once would make thousands of attempts meanwhile.
    const bool bRetried = WaitUntil([&] { return failures() >= 3; });
    const std::chrono::steady_clock::duration elapsed =
        std::chrono::steady_clock::now() -
        std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(PortTaking::g_nFirstAttempt.load()));
    const int nFailures = failures();
    const int nAttempts = PortTaking::g_nAttempts.load();
    const CommThread::ListenReport report =
        pServer == nullptr ? CommThread::ListenReport() : pServer->GetListenReport();
    PortTaking::g_nTaker = -1;
    ::close(nTaker);
    const bool bListening = bRetried && WaitUntil([&] {
                                return pServer->GetListenReport().eState == CommThread::ListenState::LISTENING;
                            });
    PeerConnection client = bListening ? ConnectTo(nPort) : PeerConnection();
    const bool bServed = client.Valid() && WaitForCount(kConnected, "Server", 1);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pServer) << strOut;
    ASSERT_TRUE(bRetried) << nAttempts << " listen attempts, " << nFailures << " failures reported\n"
                          << strOut.substr(0, 4000);
    EXPECT_LE(nAttempts, nFailures + 1);
    // A timed wait may end a tick early.
    EXPECT_GE(elapsed, std::chrono::milliseconds(2 * CommThread::GetConnectionWait() * 9 / 10));
    EXPECT_EQ(CommThread::ListenState::CANNOT_LISTEN, report.eState);
    EXPECT_EQ(1, CountOf(strOut, "[port " + std::to_string(nPort) +
                                     "] ServerListenForConnections() failed.  Error = listen(): 98 - Address "
                                     "already in use"))
        << strOut;
    EXPECT_EQ(0, CountOf(strOut, "Server Socket Error")) << strOut;
    ASSERT_TRUE(bListening) << strOut;
    ASSERT_TRUE(client.Valid()) << strOut;
    EXPECT_TRUE(bServed) << strOut;
}

// Urgent data are an exceptional condition on the link's socket: the link closes the
// connection at once, whatever bytes come beside them or before them, and writes again on
// the next connection. Each case runs on the next connection of the same link.
struct UrgentDataCase
{
    const char* szWhat;
    // Sent normally before the urgent byte; a whole frame is first waited for at the link.
    std::string strBefore;
    bool bBeforeIsFrame;
    // Sent with MSG_OOB: of several bytes only the last is urgent.
    std::string strUrgent;
};

TEST_F(CommThreadTest, UrgentDataFromThePeerCloseTheConnectionAtOnceAndTheLinkWritesOnTheNext)
{
    const std::vector<UrgentDataCase> vCases{
        {"a normal byte beside the urgent one", "", false, "!!"},
        {"the urgent byte alone after a frame", Frame("before"), true, "!"},
        {"the urgent byte alone after a partial header", "000", false, "!"},
        {"the urgent byte alone as the first byte", "", false, "!"},
    };
    PeerListener peer;
    PeerConnection connection = StartLinkAndAccept(peer);
    size_t nFrames = 0;
    for (size_t i = 0; i < vCases.size(); ++i)
    {
        const UrgentDataCase& row = vCases[i];
        SCOPED_TRACE(row.szWhat);
        ASSERT_TRUE(connection.Valid());
        ASSERT_TRUE(WaitForCount(kConnected, "Link", i + 1));
        if (!row.strBefore.empty())
        {
            ASSERT_TRUE(connection.Send(row.strBefore));
        }
        if (row.bBeforeIsFrame)
        {
            ASSERT_TRUE(WaitForCount(kReceived, "Link", ++nFrames));
            EXPECT_EQ("before", SeenOf(kReceived, "Link").back().strText);
        }
        ASSERT_EQ(static_cast<ssize_t>(row.strUrgent.size()),
                  ::send(connection.Fd(), row.strUrgent.data(), row.strUrgent.size(), MSG_OOB | MSG_NOSIGNAL));
        EXPECT_TRUE(connection.ClosedByPeer());
        ASSERT_TRUE(WaitForCount(kDisconnected, "Link", i + 2));

        // Posted once the link has closed: it goes out on the next connection.
        const std::string strAfter = "after " + std::to_string(i);
        PostTo("Link", SendText(strAfter));
        connection = peer.Accept();
        ASSERT_TRUE(connection.Valid());
        EXPECT_EQ(strAfter, connection.ReceiveFrame());
        // Read from its first byte: nothing of the closed connection is left in the framer.
        ASSERT_TRUE(connection.Send(Frame("in step " + std::to_string(i))));
        ASSERT_TRUE(WaitForCount(kReceived, "Link", ++nFrames));
        EXPECT_EQ("in step " + std::to_string(i), SeenOf(kReceived, "Link").back().strText);
    }
}

TEST_F(CommThreadTest, SendDataPostedWhileDisconnectedIsWrittenInOrderAfterConnectingAndTimerPacketsAreDropped)
{
    EnableDebug({"Link"});
    PeerListener peer(false);
    testing::internal::CaptureStdout();
    StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port())));
    ASSERT_TRUE(WaitForCount(kDisconnected, "Link", 1));
    PostTo("Link", SendText("one"));
    TimerEventPacket* pTimer = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(
        TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "TimerThread");
    PostTo("Link", pTimer);
    PostTo("Link", SendText("two"));
    PostTo("Link", SendText("three"));

    peer.Listen();
    PeerConnection connection = peer.Accept();
    ASSERT_TRUE(connection.Valid());
    EXPECT_EQ("one", connection.ReceiveFrame());
    EXPECT_EQ("two", connection.ReceiveFrame());
    EXPECT_EQ("three", connection.ReceiveFrame());
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("Purging packet From queue: 'QUOR_EVENT_TIMER_TRIGGERED'")) << strOut;
    EXPECT_EQ(0, CountOf(strOut, "Inactive Timer ignored"));
}

TEST_F(CommThreadTest, DisableClosesAndDropsUntilReenable)
{
    PeerListener peer;
    PeerConnection first = StartLinkAndAccept(peer);

    PostTo("Link", ThreadTreeTest::NewPacket(EventPacket::COMM_DISABLE_PORT_PACKET_ID));
    EXPECT_TRUE(first.ClosedByPeer());
    ASSERT_TRUE(WaitForCount(kDisconnected, "Link", 2));
    PostTo("Link", SendText("dropped"));
    // No connection is tried while disabled.
    EXPECT_FALSE(peer.Accept(300).Valid());

    PostTo("Link", ThreadTreeTest::NewPacket(EventPacket::COMM_REENABLE_PORT_PACKET_ID));
    PeerConnection second = peer.Accept();
    ASSERT_TRUE(second.Valid());
    ASSERT_TRUE(WaitForCount(kConnected, "Link", 2));
    PostTo("Link", SendText("kept"));
    EXPECT_EQ("kept", second.ReceiveFrame());
}

TEST_F(CommThreadTest, ATwentyThousandByteFrameGrowsTheReadBufferAndItShrinksAfterwards)
{
    EnableDebug({"Link"});
    PeerListener peer;
    testing::internal::CaptureStdout();
    PeerConnection connection = StartLinkAndAccept(peer);
    const std::string strLarge(19995, 'x');
    ASSERT_TRUE(connection.Send(Frame(strLarge) + Frame("after")));
    const bool bBoth = WaitForCount(kReceived, "Link", 2);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bBoth);
    const std::vector<Seen> vReceived = SeenOf(kReceived, "Link");
    EXPECT_EQ(strLarge, vReceived[0].strText);
    EXPECT_EQ("after", vReceived[1].strText);
    EXPECT_EQ(1, CountOf(strOut, "Growing read buffer by 16384 bytes.  New size = 32768")) << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Shrinking read buffer to target value: 16384"));
}

// The longest body the five-digit header says, sent in pieces cut anywhere (in the header,
// at and beside each size the read buffer doubles to): the full buffer grows at once to
// hold the frame its header announces (three doublings in one), each read lands behind the
// bytes kept of the frame, and every byte reaches the parent where it was; the buffer goes
// back to its target size once the frame is out.
TEST_F(CommThreadTest, TheLongestFrameReadInPiecesGrowsTheReadBufferOnceToHoldItAndArrivesWhole)
{
    EnableDebug({"Link"});
    PeerListener peer;
    testing::internal::CaptureStdout();
    PeerConnection connection = StartLinkAndAccept(peer);
    std::string strLongest(99999, ' ');
    for (size_t i = 0; i < strLongest.size(); ++i)
        strLongest[i] = static_cast<char>('a' + (i * 7 + i / 997) % 26);
    const std::string strStream = Frame(strLongest) + Frame("after");
    size_t nFrom = 0;
    bool bSent = true;
    for (const size_t nCut : {size_t{3}, size_t{5}, size_t{16383}, size_t{16385}, size_t{32768}, size_t{50000},
                              size_t{65536}, size_t{65537}, size_t{100003}, strStream.size()})
    {
        bSent = bSent && connection.Send(strStream.substr(nFrom, nCut - nFrom));
        nFrom = nCut;
    }
    const bool bBoth = bSent && WaitForCount(kReceived, "Link", 2);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bBoth);
    const std::vector<Seen> vReceived = SeenOf(kReceived, "Link");
    EXPECT_TRUE(strLongest == vReceived[0].strText) << vReceived[0].strText.size() << " bytes";
    EXPECT_EQ("after", vReceived[1].strText);
    EXPECT_EQ(1, CountOf(strOut, "Growing read buffer by ")) << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Growing read buffer by 114688 bytes.  New size = 131072"));
    EXPECT_EQ(1, CountOf(strOut, "Shrinking read buffer to target value: 16384"));
}

TEST_F(CommThreadTest, AFortyThousandByteOutgoingFrameGoesOutWholeAndTheNextStartsFromTheTargetBuffer)
{
    EnableDebug({"Link"});
    PeerListener peer;
    testing::internal::CaptureStdout();
    PeerConnection connection = StartLinkAndAccept(peer);
    const std::string strLarge(39995, 'y');
    PostTo("Link", SendText(strLarge));
    PostTo("Link", SendText("small"));
    const std::string strFirst = connection.ReceiveFrame();
    const std::string strSecond = connection.ReceiveFrame();
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(strLarge, strFirst);
    EXPECT_EQ("small", strSecond);
    EXPECT_EQ(1, CountOf(strOut, "Growing write buffer for outgoing packet.  New size = 40000")) << strOut;
    EXPECT_EQ(1, CountOf(strOut, "Shrinking write buffer to target value: 16384"));
}

// The five-digit header says at most 99,999 bytes: a longer body is not sent, and its poster
// hears why ("QUOR_COMM_ERROR" "INVALID_PACKET_SENT", the framer's refusal as "Error"); the
// frames around it go out whole. Posted by the parent's own thread and by another thread
// (which the link's thread then writes for), the refusal is told alike.
TEST_F(CommThreadTest, ABodyLongerThanTheFiveDigitHeaderCanSayIsRefusedAndItsPosterToldWhy)
{
    std::mutex errorsLock;
    std::vector<std::string> vWhy;
    m_onPacket = [&](RecordingThread&, EventPacket& packet) {
        if (packet.GetPacketID() != kCommThreadError)
            return;
        std::lock_guard<std::mutex> lock(errorsLock);
        vWhy.push_back(packet.GetCustomPropertyValue(CommThread::kErrorReasonProperty).c_str());
    };
    PeerListener peer;
    PeerConnection connection = StartLinkAndAccept(peer);
    const std::string strLongest(99999, 'a');
    for (int nPoster = 0; nPoster < 2; ++nPoster)
    {
        SCOPED_TRACE(nPoster == 0 ? "posted by the test" : "posted by another thread");
        const auto post = [&] {
            PostTo("Link", SendText("before"));
            PostTo("Link", SendText(std::string(100000, 'b')));
            PostTo("Link", SendText(strLongest));
        };
        if (nPoster == 0)
            post();
        else
            std::thread(post).join();
        EXPECT_EQ("before", connection.ReceiveFrame());
        EXPECT_EQ(strLongest, connection.ReceiveFrame());
        ASSERT_TRUE(WaitForCount(kCommThreadError, "Link", static_cast<size_t>(nPoster + 1)));
        const std::vector<Seen> vErrors = SeenOf(kCommThreadError, "Link");
        EXPECT_EQ("INVALID_PACKET_SENT", vErrors.back().strText);
        std::lock_guard<std::mutex> lock(errorsLock);
        ASSERT_EQ(static_cast<size_t>(nPoster + 1), vWhy.size());
        EXPECT_EQ("CommBinaryTransformer_NCharHeader_UTF8_Protocol: Invalid event packet - binary size exceeds the "
                  "capacity of the N-char header format.",
                  vWhy.back());
    }
}

// A post may be written at once by the posting thread while the link waits idle, or be
// queued while it is busy: frames from several threads at once reach the peer whole, none
// lost, each thread's in the order it posted them.
TEST_F(CommThreadTest, FramesPostedFromSeveralThreadsAtOnceReachThePeerWholeAndInEachPostersOrder)
{
    PeerListener peer;
    PeerConnection connection = StartLinkAndAccept(peer);
    const int nPosters = 4;
    const int nFrames = 300;
    auto Text = [](int nPoster, int nFrame) {
        const std::string strHead = std::to_string(nPoster) + " " + std::to_string(nFrame) + " ";
        return strHead + std::string(static_cast<size_t>((nFrame * 37 + nPoster * 11) % 3000), static_cast<char>('a' + nPoster));
    };
    std::vector<std::thread> vPosters;
    for (int nPoster = 0; nPoster < nPosters; ++nPoster)
        vPosters.emplace_back([&, nPoster] {
            for (int i = 0; i < nFrames; ++i)
                PostTo("Link", SendText(Text(nPoster, i)));
        });
    std::vector<int> vNext(nPosters, 0);
    for (int nSeen = 0; nSeen < nPosters * nFrames; ++nSeen)
    {
        const std::string strFrame = connection.ReceiveFrame();
        int nPoster = -1, nFrame = -1;
        ASSERT_EQ(2, std::sscanf(strFrame.c_str(), "%d %d", &nPoster, &nFrame)) << nSeen << ": '" << strFrame << "'";
        ASSERT_TRUE(nPoster >= 0 && nPoster < nPosters) << strFrame;
        ASSERT_EQ(vNext[nPoster], nFrame) << "poster " << nPoster;
        ASSERT_EQ(Text(nPoster, nFrame), strFrame);
        ++vNext[nPoster];
    }
    for (std::thread& poster : vPosters)
        poster.join();
}

// A frame posted after a pause (a tender for the host, one at a time) is written by its
// poster while the link sleeps, every time, not only the first time after the link's
// thread woke: on loopback it is in the peer's buffer as the post returns.
TEST_F(CommThreadTest, FramesPostedAfterAPauseAreWrittenByTheirPosterEveryTime)
{
    PeerListener peer;
    PeerConnection connection = StartLinkAndAccept(peer);
    ThreadBase* pLink = Comm("Link");
    pLink->PostMessage(SendText("frame 0"), false);
    ASSERT_EQ("frame 0", connection.ReceiveFrame());
    for (int i = 1; i <= 6; ++i)
    {
        // The pause is what is tested: longer than the gap within a burst.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pLink->PostMessage(SendText("frame " + std::to_string(i)), false);
        pollfd readable{connection.Fd(), POLLIN, 0};
        EXPECT_EQ(1, ::poll(&readable, 1, 0)) << "frame " << i << " was left to the link's thread";
        ASSERT_EQ("frame " + std::to_string(i), connection.ReceiveFrame());
    }
}

// When a shutdown reaches a link with frames queued before it: the link posts the frames
// and the shutdown itself as it tells its parent of that packet (so the moment is the
// link's own), or the test posts them once the link is connected.
struct ShutdownMoment
{
    const char* szMoment;
    // The peer takes connections: the link can write the frames.
    bool bPeerListens;
    // The packet to the parent whose post brings the frames and the shutdown; null: posted
    // by the test once connected.
    const char* szPostedWith;
    // A burst larger than the socket buffers take before the peer reads is still being
    // written when the shutdown comes.
    size_t nFrameBytes;
    // The peer starts reading only once a send of the link has waited out its time-out.
    bool bReadsAfterAStall;
};

TEST_F(CommThreadTest, ShutDownWritesTheQueuedSocketWritesFirst)
{
    const ShutdownMoment moments[] = {
        {"before the connection", false, kDisconnected, 16, false},
        {"at the connection", true, kDisconnected, 16, false},
        {"just after the connection", true, kConnected, 16, false},
        {"mid-burst", true, nullptr, 60000, false},
        {"mid-burst, the peer slower than a send may wait", true, nullptr, 60000, true},
    };
    const int nFrames = 50;
    for (const ShutdownMoment& moment : moments)
    {
        SCOPED_TRACE(moment.szMoment);
        auto Text = [&](int i) {
            const std::string strHead = "frame " + std::to_string(i) + " ";
            return strHead + std::string(moment.nFrameBytes - strHead.size(), 'a' + i % 26);
        };
        PeerListener peer(moment.bPeerListens, moment.nFrameBytes > 1000 ? 4096 : 0);
        auto PostFramesAndShutdown = [&] {
            ThreadBase* pTo = Comm("Link");
            for (int i = 0; i < nFrames; ++i)
                pTo->PostMessage(SendText(Text(i)), false);
            pTo->PostMessage(ThreadTreeTest::NewPacket(EventPacket::SHUTDOWN_PACKET_ID), true);
        };
        std::atomic<bool> bPosted{false};
        m_onPost = [&](EventPacket& packet) {
            if (moment.szPostedWith != nullptr && packet.GetPacketID() == moment.szPostedWith &&
                packet.GetSourceName() == "Link" && !bPosted.exchange(true))
                PostFramesAndShutdown();
        };
        testing::internal::CaptureStdout();
        StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port())));
        ASSERT_NE(nullptr, m_pRoot);
        ThreadBase* pLink = Comm("Link");
        ASSERT_NE(nullptr, pLink);
        PeerConnection connection;
        if (moment.bPeerListens)
        {
            connection = peer.Accept();
            EXPECT_TRUE(connection.Valid());
        }
        if (moment.szPostedWith == nullptr)
        {
            EXPECT_TRUE(WaitForCount(kConnected, "Link", 1));
            const int nStalled = SendStalls::g_nStalled.load();
            PostFramesAndShutdown();
            if (moment.bReadsAfterAStall)
            {
                EXPECT_TRUE(WaitUntil([&] { return SendStalls::g_nStalled.load() > nStalled; }));
            }
        }
        std::vector<std::string> vReceived;
        for (int i = 0; connection.Valid() && i < nFrames; ++i)
            vReceived.push_back(connection.ReceiveFrame());
        const bool bClosed = connection.Valid() && connection.ClosedByPeer();
        const bool bEnded = pLink->WaitForAllThreadsDestroyed(10000);
        StopTree();
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(bEnded);
        if (moment.bPeerListens)
        {
            int nInOrder = 0;
            while (nInOrder < static_cast<int>(vReceived.size()) && vReceived[nInOrder] == Text(nInOrder))
                ++nInOrder;
            EXPECT_EQ(nFrames, nInOrder) << "frames received whole and in order\n" << strOut;
            EXPECT_TRUE(bClosed);
            EXPECT_EQ(0, CountOf(strOut, "Deleting")) << strOut;
        }
        else
        {
            // Nothing was ever connected to take them: each is dropped with a line.
            EXPECT_EQ(nFrames, CountOf(strOut, "Deleting packet from queue: 'QUOR_COMM_SEND_DATA' (source: 'Top')"))
                << strOut;
        }
        // The next row's comm entry is read afresh.
        ConfigTracker::ReleaseConfigTracker();
        m_onPost = nullptr;
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_vSeen.clear();
    }
}

// A peer that accepts with a small receive buffer and never reads: the drain of the writes
// queued at a stop ends within the time the stop leaves the link, and every frame is either
// written whole or dropped with a line naming it and told where its poster, the parent, hears
// it: as a send that failed ("INVALID_PACKET_SENT" with why and which frame) while it serves
// its queue; at the tree's stop, whose parent has ended its loop first, in the frame's line
// and a count of the frames told to nobody, in the capture and the shut-down log. The tree's
// stop abandons nothing.
TEST_F(CommThreadTest, AStopEndsTheDrainToAPeerThatReadsNothingAndTellsEachFrameLeft)
{
    const int nFrames = 50;
    const size_t nFrameBytes = 60000;
    // Counted as the link posts them: the parent may be stopping itself by then.
    std::mutex toldLock;
    std::vector<std::string> vToldWhy;
    m_onPost = [&](EventPacket& packet) {
        SimpleEventPacket* pError = dynamic_cast<SimpleEventPacket*>(&packet);
        if (pError == nullptr || packet.GetPacketID() != EventPacket::COMM_ERROR_PACKET_ID ||
            packet.GetSourceName() != "Link" || std::string(pError->GetData().c_str()) != "INVALID_PACKET_SENT")
            return;
        std::lock_guard<std::mutex> lock(toldLock);
        vToldWhy.push_back(packet.GetCustomPropertyValue(CommThread::kErrorReasonProperty).c_str());
    };
    for (const bool bTreeStop : {false, true})
    {
        SCOPED_TRACE(bTreeStop ? "the tree's stop" : "a shutdown posted to the link");
        {
            std::lock_guard<std::mutex> lock(toldLock);
            vToldWhy.clear();
        }
        PeerListener peer(true, 4096);
        testing::internal::CaptureStdout();
        StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port())));
        ASSERT_NE(nullptr, m_pRoot);
        PeerConnection connection = peer.Accept();
        ThreadBase* pLink = Comm("Link");
        const bool bConnected = connection.Valid() && pLink != nullptr && WaitForCount(kConnected, "Link", 1);
        const int nStalled = SendStalls::g_nStalled.load();
        for (int i = 0; bConnected && i < nFrames; ++i)
            pLink->PostMessage(SendText(std::string(nFrameBytes, 'a' + i % 26)), false);
        // The stop comes while a send waits on the peer.
        const bool bStalled = bConnected && WaitUntil([&] { return SendStalls::g_nStalled.load() > nStalled; });
        bool bEnded = false;
        if (bTreeStop)
        {
            StopTree();
            bEnded = true;
        }
        else if (bConnected)
        {
            pLink->PostMessage(ThreadTreeTest::NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
            bEnded = pLink->WaitForAllThreadsDestroyed(10000);
        }
        // What the link's socket took reaches the peer as it reads now, then the close.
        const std::string strBytes = connection.Receive(nFrames * (nFrameBytes + 5));
        StopTree();
        const std::string strOut = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bConnected);
        EXPECT_TRUE(bStalled);
        EXPECT_TRUE(bEnded) << "the link's stop waited on its peer";
        int nWhole = 0;
        for (size_t nAt = 0; nAt + 5 <= strBytes.size(); ++nWhole)
        {
            const size_t nBody = std::stoul(strBytes.substr(nAt, 5));
            if (nAt + 5 + nBody > strBytes.size())
                break;
            EXPECT_EQ(std::string(nFrameBytes, 'a' + nWhole % 26), strBytes.substr(nAt + 5, nBody));
            nAt += 5 + nBody;
        }
        const int nTold = CountOf(strOut, "Deleting packet from queue: 'QUOR_COMM_SEND_DATA' (source: 'Top')") +
                          CountOf(strOut, "Deleting buffered packet from queue: 'QUOR_COMM_SEND_DATA' (source: 'Top')");
        EXPECT_LT(nWhole, nFrames) << "the peer's buffers took every frame: nothing was left to drop";
        EXPECT_EQ(nFrames, nWhole + nTold) << "written whole " << nWhole << ", told " << nTold << "\n" << strOut;
        EXPECT_EQ(1, CountOf(strOut, "The peer took no more of the writes queued at shut-down")) << strOut;
        EXPECT_EQ(0, CountOf(strOut, "could not be ended")) << strOut;
        // Each dropped frame is named: its number among the drops, its length and its bytes.
        std::vector<std::string> vNamed;
        for (int n = 1; n <= nTold; ++n)
        {
            vNamed.push_back("frame " + std::to_string(n) + " dropped at the stop, " + std::to_string(nFrameBytes) +
                             " bytes \"");
            EXPECT_EQ(1, CountOf(strOut, vNamed.back())) << vNamed.back() << "\n" << strOut;
        }
        size_t nHeard = 0;
        for (const Seen& seen : SeenOf(EventPacket::COMM_ERROR_PACKET_ID, "Link"))
            nHeard += seen.strText == "INVALID_PACKET_SENT" ? 1 : 0;
        const std::string strUnheard = std::to_string(nTold) +
                                       " frames dropped at shut-down were told to nobody: the parent 'Top' no longer "
                                       "serves its queue.";
        if (bTreeStop)
        {
            // The parent's loop ended before its children were stopped: nothing was posted
            // to it, every frame's line says so, and the stop says how many.
            EXPECT_EQ(nTold, CountOf(strOut, "told to nobody: the parent no longer serves its queue")) << strOut;
            EXPECT_EQ(1, CountOf(strOut, strUnheard)) << strOut;
            EXPECT_EQ(1, CountOf(ReadFile(m_root / "Capture" / "AppShutdown.log"), strUnheard));
            std::lock_guard<std::mutex> lock(toldLock);
            EXPECT_TRUE(vToldWhy.empty()) << vToldWhy.size() << " posted to a parent that no longer serves its queue";
        }
        else
        {
            EXPECT_EQ(0, CountOf(strOut, "told to nobody")) << strOut;
            std::lock_guard<std::mutex> lock(toldLock);
            EXPECT_EQ(static_cast<size_t>(nTold), vToldWhy.size()) << "frames dropped, told to the poster";
            for (size_t i = 0; i < vToldWhy.size(); ++i)
            {
                EXPECT_EQ(0u, vToldWhy[i].find("Not sent: the peer took no more of the writes queued at shut-down within "))
                    << vToldWhy[i];
                EXPECT_NE(std::string::npos, vToldWhy[i].find("('QUOR_COMM_SEND_DATA' from 'Top')")) << vToldWhy[i];
                EXPECT_NE(std::string::npos, vToldWhy[i].find(vNamed[i])) << vToldWhy[i];
            }
        }
        // What was posted to the parent, it handled.
        EXPECT_EQ(static_cast<size_t>(bTreeStop ? 0 : nTold), nHeard);
        ConfigTracker::ReleaseConfigTracker();
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_vSeen.clear();
    }
    m_onPost = nullptr;
}

// A frame the link could not write whole on its connection (the peer reads nothing, then
// closes) stays in its write queue as the outgoing links made it. One posted for that
// connection ("ConnectionNumber") is never written on the next, also where a link made a
// new packet of it (the XML link turns a document into its text); one posted for no
// connection in particular goes first on the next, whole and in order.
struct KeptWriteCase
{
    const char* szWhat;
    bool bXmlLink;
    bool bForTheFirstConnection;
};

TEST_F(CommThreadTest, AWriteKeptFromAClosedConnectionGoesOnTheNextOnlyWhenPostedForNoConnection)
{
    const KeptWriteCase cases[] = {
        {"documents for connection 1, made texts by the XML link", true, true},
        {"texts for connection 1, kept as posted", false, true},
        {"documents for no connection in particular", true, false},
    };
    const int kFramesABatch = 60;
    const int kMostFrames = 400;
    const size_t nFill = 60000;
    auto Body = [&](int i) {
        return "<Fill n=\"" + std::to_string(i) + "\">" + std::string(nFill, static_cast<char>('a' + i % 26)) + "</Fill>";
    };
    // The index of a frame of Body, -1 for another frame.
    auto IndexOf = [&](const std::string& strFrame) {
        int nIndex = -1;
        const size_t nAt = strFrame.find("<Fill n=\"");
        if (nAt == std::string::npos || std::sscanf(strFrame.c_str() + nAt, "<Fill n=\"%d\"", &nIndex) != 1)
            return -1;
        const size_t nLetters = static_cast<size_t>(
            std::count(strFrame.begin(), strFrame.end(), static_cast<char>('a' + nIndex % 26)));
        return nLetters == nFill ? nIndex : -1;
    };
    for (const KeptWriteCase& row : cases)
    {
        SCOPED_TRACE(row.szWhat);
        auto Packet = [&](const std::string& strBody) -> EventPacket* {
            if (!row.bXmlLink)
                return SendText(strBody);
            XMLDataWrapper* pData = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper();
            pData->LoadFromXML(strBody.c_str());
            return ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID,
                                                                             "Top", pData);
        };
        std::vector<std::string> vLinks;
        if (row.bXmlLink)
            vLinks.push_back("CommEventTransformer_XMLEventPacket");
        PeerListener peer(true, 4096);
        testing::internal::CaptureStdout();
        StartComm({"Link"}, CommEntry("Link", ClientParameters(peer.Port()),
                                      "CommBinaryTransformer_5CharHeader_UTF8_Protocol", vLinks));
        PeerConnection first = peer.Accept();
        const bool bConnected = m_pRoot != nullptr && first.Valid() && WaitForCount(kConnected, "Link", 1);
        // Frames until a send of the link waits on the peer: how much the sockets take
        // before is the system's.
        const int nStalled = SendStalls::g_nStalled.load();
        int nFrames = 0;
        bool bStalled = false;
        while (bConnected && !bStalled && nFrames < kMostFrames)
        {
            for (int n = 0; n < kFramesABatch; ++n)
            {
                EventPacket* pFrame = Packet(Body(nFrames++));
                if (row.bForTheFirstConnection)
                    pFrame->AddCustomProperty(CommThread::CONNECTION_NUMBER_PROPERTY, "1");
                PostTo("Link", pFrame);
            }
            bStalled = WaitUntil([&] { return SendStalls::g_nStalled.load() > nStalled; }, std::chrono::seconds(2));
        }
        // The peer closes while that send waits.
        first.Close();
        PeerConnection second = bStalled ? peer.Accept() : PeerConnection();
        const bool bReconnected = second.Valid() && WaitForCount(kConnected, "Link", 2);
        // Posted once the parent knows of the new connection: whatever the link writes before
        // it on this connection came from the closed one.
        if (bReconnected)
            PostTo("Link", Packet("<Marker/>"));
        std::vector<int> vBefore;
        bool bMarker = false;
        for (int i = 0; bReconnected && i <= nFrames && !bMarker; ++i)
        {
            const std::string strFrame = second.ReceiveFrame();
            bMarker = strFrame.find("<Marker/>") != std::string::npos;
            if (!bMarker)
                vBefore.push_back(IndexOf(strFrame));
        }
        StopTree();
        const std::string strOut = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bConnected);
        ASSERT_TRUE(bStalled);
        ASSERT_TRUE(bReconnected);
        EXPECT_TRUE(bMarker) << "the frame posted on the new connection did not come";
        const int nDropped = CountOf(strOut, "for connection 1, which has closed");
        if (row.bForTheFirstConnection)
        {
            EXPECT_EQ(std::vector<int>{}, vBefore) << "frames for the closed connection written on the next";
            EXPECT_GT(nDropped, 0) << strOut;
        }
        else
        {
            // The frames not written whole before the close, each whole, up to the last posted.
            ASSERT_FALSE(vBefore.empty()) << "nothing was kept from the closed connection";
            for (size_t i = 0; i < vBefore.size(); ++i)
                EXPECT_EQ(nFrames - static_cast<int>(vBefore.size() - i), vBefore[i]) << "frame " << i;
            EXPECT_EQ(0, nDropped) << strOut;
        }
        ConfigTracker::ReleaseConfigTracker();
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_vSeen.clear();
    }
}

// A server waiting for its client and a client pausing after a failed attempt end on the
// shutdown packet at once, not when their wait is over.
TEST_F(CommThreadTest, TheShutdownPacketWakesAServerWaitingForAClientAndAClientBetweenAttempts)
{
    CommThread::SetConnectionWaits(60000, 60000);
    const int nNobody = FreePort();
    StartComm({"Server", "Client"},
              CommEntry("Server", ServerParameters(FreePort())) + CommEntry("Client", ClientParameters(nNobody)));
    // Each sends its disconnected packet as its first connection cycle begins.
    ASSERT_TRUE(WaitForCount(kDisconnected, "Server", 1));
    ASSERT_TRUE(WaitForCount(kDisconnected, "Client", 1));
    for (const char* szName : {"Server", "Client"})
    {
        ThreadBase* pLink = Comm(szName);
        ASSERT_NE(nullptr, pLink);
        pLink->PostMessage(ThreadTreeTest::NewPacket(EventPacket::SHUTDOWN_PACKET_ID), true);
        EXPECT_TRUE(pLink->WaitForAllThreadsDestroyed(10000)) << szName;
    }
}

// The shut-down warning is handled at once by a server waiting for its client and a client
// between attempts (the object manager's wait ends when every thread has handled it), and
// neither gives up its wait for it: the server still takes its client.
TEST_F(CommThreadTest, TheShutDownWarningIsHandledAtOnceByLinksWaitingForAConnection)
{
    CommThread::SetConnectionWaits(60000, 60000);
    const int nServerPort = FreePort();
    StartComm({"Server", "Client"},
              CommEntry("Server", ServerParameters(nServerPort)) + CommEntry("Client", ClientParameters(FreePort())));
    ASSERT_TRUE(WaitForCount(kDisconnected, "Server", 1));
    ASSERT_TRUE(WaitForCount(kDisconnected, "Client", 1));

    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool bDone = false;
    ShutdownReadiness::Arm([&] {
        std::lock_guard<std::mutex> lock(doneLock);
        bDone = true;
        doneSignal.notify_all();
    });
    for (const char* szName : {"Server", "Client"})
    {
        ThreadBase* pLink = Comm(szName);
        ASSERT_NE(nullptr, pLink);
        pLink->PostMessage(ThreadTreeTest::NewPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID), true);
    }
    ShutdownReadiness::EndBroadcast();
    bool bHandled = false;
    {
        std::unique_lock<std::mutex> lock(doneLock);
        bHandled = doneSignal.wait_for(lock, std::chrono::seconds(20), [&] { return bDone; });
    }
    const std::string strPending = ShutdownReadiness::Pending();
    ShutdownReadiness::Disarm();
    EXPECT_TRUE(bHandled) << "not handled by: " << strPending;

    PeerConnection client = ConnectTo(nServerPort);
    ASSERT_TRUE(client.Valid());
    EXPECT_TRUE(WaitForCount(kConnected, "Server", 1));
}

// A frame the peer sent before the shut-down warning reached the link, still unread as the
// link takes the warning (the link is held here in posting the frame before it), reaches the
// parent before the warning counts as handled: the lane was done with the frame unread.
TEST_F(CommThreadTest, AFrameSentBeforeTheShutDownWarningReachesTheParentBeforeTheWarningCounts)
{
    std::mutex gateLock;
    std::condition_variable gateSignal;
    bool bHeld = false;
    bool bOpen = false;
    std::atomic<int> nPosted(0);
    m_onPost = [&](EventPacket& packet) {
        if (packet.GetPacketID() != kReceived || ++nPosted != 1)
            return;
        std::unique_lock<std::mutex> lock(gateLock);
        bHeld = true;
        gateSignal.notify_all();
        gateSignal.wait(lock, [&] { return bOpen; });
    };
    struct OpenAtEnd
    {
        std::mutex& lock;
        std::condition_variable& signal;
        bool& bOpen;
        ~OpenAtEnd()
        {
            std::lock_guard<std::mutex> guard(lock);
            bOpen = true;
            signal.notify_all();
        }
    } openAtEnd{gateLock, gateSignal, bOpen};
    PeerListener peer;
    PeerConnection connection = StartLinkAndAccept(peer);
    ThreadBase* pLink = Comm("Link");
    ASSERT_NE(nullptr, pLink);
    ASSERT_TRUE(connection.Send(Frame("first")));
    {
        std::unique_lock<std::mutex> lock(gateLock);
        ASSERT_TRUE(gateSignal.wait_for(lock, std::chrono::seconds(20), [&] { return bHeld; }));
    }

    std::atomic<bool> bDone(false);
    std::atomic<int> nPostedWhenDone(-1);
    ShutdownReadiness::Arm([&] {
        nPostedWhenDone = nPosted.load();
        bDone = true;
    });
    pLink->PostMessage(ThreadTreeTest::NewPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID), false);
    ASSERT_TRUE(connection.Send(Frame("second")));
    ShutdownReadiness::EndBroadcast();
    {
        std::lock_guard<std::mutex> lock(gateLock);
        bOpen = true;
        gateSignal.notify_all();
    }
    const bool bHandled = WaitUntil([&] { return bDone.load(); });
    const std::string strPending = ShutdownReadiness::Pending();
    ShutdownReadiness::Disarm();
    ASSERT_TRUE(bHandled) << "not handled by: " << strPending;
    EXPECT_EQ(2, nPostedWhenDone.load());
    EXPECT_TRUE(WaitForCount(kReceived, "Link", 2));
}

TEST_F(CommThreadTest, DebuggingSwitchesComeFromTheCommThreadSectionAllKeyFirst)
{
    WriteFile(m_root / "Config" / "DebuggingOptions.ini",
              "[CommThread]\nEnableAdditionalDebug_ALL=false\nEnableAdditionalDebug_Link= yes\n"
              "EnableCommDebug_ALL=2\nEnableCommDebug_Other=1\n");
    CaptureSupport::SetEnableDebugCapture(true);
    PeerListener peer;
    testing::internal::CaptureStdout();
    StartComm({"Link", "Other"},
              CommEntry("Link", ClientParameters(peer.Port())) + CommEntry("Other", ClientParameters(peer.Port())));
    PeerConnection first = peer.Accept();
    PeerConnection second = peer.Accept();
    // The loop's line is printed before each wait of a connected link: a frame each
    // link has received shows it ran, so the stop cannot come before it.
    const bool bConnected = WaitForCount(kConnected, "Link", 1) && WaitForCount(kConnected, "Other", 1) &&
                            first.Send(Frame("in the loop")) && second.Send(Frame("in the loop")) &&
                            WaitForCount(kReceived, "Link", 1) && WaitForCount(kReceived, "Other", 1);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bConnected);
    EXPECT_EQ(1, CountOf(strOut, "CommThread::Initialize(): GetUniqueName = 'Link'.")) << strOut;
    EXPECT_EQ(0, CountOf(strOut, "CommThread::Initialize(): GetUniqueName = 'Other'."));
    EXPECT_LE(1, CountOf(strOut, "[Link] WaitForMultipleObjects...\n"));
    EXPECT_LE(1, CountOf(strOut, "[Other] WaitForMultipleObjects...\n"));
    EXPECT_EQ(0, CountOf(strOut, "Wait Multiple Event Handles"));
}

// A configuration that cannot make the thread: the error text, and nothing to the parent.
struct BadConfiguration
{
    const char* szCase;
    std::string strEntries;
    std::string strError;
};

TEST_F(CommThreadTest, AThreadThatCannotBeBuiltLogsThePartsTextAndSendsNothing)
{
    const std::vector<BadConfiguration> vCases{
        {"missing entry", CommEntry("Other", ClientParameters(1)),
         "Error initializing Communication Thread configuration: Cannot find an entry for 'Link'."},
        {"unknown handler", CommEntry("Link", ClientParameters(1), "CommBinaryTransformer_5CharHeader_UTF8_Protocol", {},
                                      "GetNewCommNowhere"),
         "Error creating the CommHandlerBase object.  Please check your configuration."},
        {"handler without a class", CommEntry("Link", ClientParameters(1), "CommBinaryTransformer_5CharHeader_UTF8_Protocol",
                                              {}, "GetNewCommPipe"),
         "Error creating the CommHandlerBase object.  Please check your configuration."},
        {"no binary transformer", CommEntry("Link", ClientParameters(1), ""),
         "Error creating the CommBinaryTransformerBase object.  Please check your configuration."},
        {"unknown event transformer",
         CommEntry("Link", ClientParameters(1), "CommBinaryTransformer_5CharHeader_UTF8_Protocol", {"Nowhere"}),
         "Error creating the CommEventTransformerBase object.  Please check your configuration.  Factory error: Error "
         "instantiating class: 'Nowhere' not found"},
    };
    for (const BadConfiguration& bad : vCases)
    {
        SCOPED_TRACE(bad.szCase);
        testing::internal::CaptureStdout();
        StartComm({"Link"}, bad.strEntries);
        const bool bEnded = Comm("Link")->WaitForAllThreadsDestroyed(10000);
        StopTree();
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(bEnded);
        EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_ERROR", bad.strError)) << strOut;
        EXPECT_TRUE(SeenPackets().empty());
        ConfigTracker::ReleaseConfigTracker();
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_vSeen.clear();
    }
}

} // namespace
} // namespace CommTesting
