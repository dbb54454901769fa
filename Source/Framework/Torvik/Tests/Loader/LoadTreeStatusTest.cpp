// The status a host reports of a started tree: its threads' names, parents first, and its
// links as they stand towards listening, read again at each call.
#include "CommTestFixture.h"

#include <memory>

#include "LoadTreeStatus.h"

namespace CommTesting
{
namespace
{

const LoadTreeStatus::Link* LinkNamed(const std::vector<LoadTreeStatus::Link>& links, const std::string& strName)
{
    for (const LoadTreeStatus::Link& link : links)
        if (link.strName == strName)
            return &link;
    return nullptr;
}

LinkListenState ListenStateOf(const LoadTreeStatus& status, const std::string& strName)
{
    const std::vector<LoadTreeStatus::Link> links = status.Links();
    const LoadTreeStatus::Link* pLink = LinkNamed(links, strName);
    return pLink != nullptr ? pLink->listen.eState : LinkListenState::NOT_INITIALIZED;
}

using LoadTreeStatusTest = CommThreadTest;

TEST_F(LoadTreeStatusTest, NamesTheTreeParentsFirstAndReadsItsLinksAsTheyStandNow)
{
    // Held on a port below the range the system gives: once let go, no other test's socket
    // (a suite runs side by side) can take it before the server does.
    std::unique_ptr<PeerListener> pHolder(new PeerListener(true, 0, FreeLoopbackPort()));
    const int nHeld = pHolder->Port();
    PeerListener peer;
    testing::internal::CaptureStdout();
    StartComm({"Client", "Server"}, CommEntry("Server", ServerParameters(nHeld, "127.0.0.1")) +
                                        CommEntry("Client", ClientParameters(peer.Port())));
    const LoadTreeStatus status(m_pRoot);
    const bool bCannotListen =
        WaitUntil([&] { return ListenStateOf(status, "Server") == LinkListenState::CANNOT_LISTEN; });
    const std::vector<LoadTreeStatus::Link> held = status.Links();
    pHolder.reset();
    // The same status sees the server listen once its port is free.
    const bool bListening = WaitUntil([&] { return ListenStateOf(status, "Server") == LinkListenState::LISTENING; });
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bCannotListen) << strOut;
    EXPECT_TRUE(bListening) << strOut;

    const std::vector<std::string>& names = status.ThreadNames();
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("Top", names[0]);
    EXPECT_EQ((std::vector<std::string>{"Client", "Server", "TimerThread"}),
              std::vector<std::string>(names.begin() + 1, names.end()));
    ASSERT_EQ(2u, held.size());
    const LoadTreeStatus::Link* pServer = LinkNamed(held, "Server");
    const LoadTreeStatus::Link* pClient = LinkNamed(held, "Client");
    ASSERT_NE(nullptr, pServer);
    ASSERT_NE(nullptr, pClient);
    EXPECT_TRUE(pServer->listen.bHasAddress);
    EXPECT_EQ("127.0.0.1", pServer->listen.strHost);
    EXPECT_EQ(nHeld, pServer->listen.nPort);
    EXPECT_EQ("bind(): 98 - Address already in use", pServer->listen.strFailure);
    EXPECT_EQ(LinkListenState::CLIENT, pClient->listen.eState);
    // Neither a board nor an object manager in this tree; the retry wait is the comm threads'.
    EXPECT_TRUE(status.Boards().empty());
    EXPECT_EQ(0u, status.ShutdownDelayMs());
    EXPECT_EQ(CommThread::GetConnectionWait(), LoadTreeStatus::LinkRetryMs());
}

TEST(LoadTreeStatus, NoRootIsAnEmptyTree)
{
    const LoadTreeStatus status(nullptr);
    EXPECT_TRUE(status.ThreadNames().empty());
    EXPECT_TRUE(status.Links().empty());
    EXPECT_TRUE(status.Boards().empty());
    EXPECT_EQ(0u, status.ShutdownDelayMs());
}

} // namespace
} // namespace CommTesting
