// Routing by name from a thread's place in the tree, proxies standing for a thread under
// the root, broadcasts through a subtree, and callback listeners.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CallBackEventPacket.h"
#include "ThreadTreeTestFixture.h"

using ThreadTestSupport::StaysFalse;
using ThreadTestSupport::WaitUntil;

namespace ThreadTreeTesting
{
namespace
{

// What each test thread handled, as "id<source".
class Inbox
{
public:
    void Watch(RecordingThread* pThread)
    {
        ASSERT_NE(nullptr, pThread);
        const std::string strName = pThread->GetUniqueName();
        pThread->SetOnEvent([this, strName](RecordingThread&, EventPacket& evt) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_seen[strName].push_back(std::string(evt.GetPacketID()) + "<" + std::string(evt.GetSourceName()));
        });
    }

    std::vector<std::string> Seen(const std::string& strThread)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen[strThread];
    }

    bool Has(const std::string& strThread, const std::string& strEntry)
    {
        for (const std::string& strSeen : Seen(strThread))
        {
            if (strSeen == strEntry)
                return true;
        }
        return false;
    }

    // Entries whose id is strId, in every thread watched.
    int Count(const std::string& strId)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int nCount = 0;
        for (const auto& thread : m_seen)
        {
            for (const std::string& strSeen : thread.second)
                nCount += strSeen.compare(0, strId.size() + 1, strId + "<") == 0 ? 1 : 0;
        }
        return nCount;
    }

private:
    std::mutex m_lock;
    std::map<std::string, std::vector<std::string>> m_seen;
};

class RoutingTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        ServeLoadConfig({"LoadConfigRouteProxy.xml"});
        ASSERT_NE(nullptr, StartTreeAndWait());
        for (const char* szName : {"Top", "A", "T", "A1", "Leaf"})
            m_inbox.Watch(Find(szName));
        // The root's P2, not the proxy of that name under A, which a depth-first search finds.
        for (ThreadBase* pChild : m_pRoot->GetListOfChildThreads(""))
        {
            if (pChild->GetUniqueName() == "P2")
                m_inbox.Watch(dynamic_cast<RecordingThread*>(pChild));
        }
    }

    // The thread of that name, whatever its class.
    ThreadBase* Thread(const char* szName) { return m_pRoot->FindDecendentThreadByUniqueName(szName); }

    Inbox m_inbox;
};

TEST_F(RoutingTest, AProxyCarriesRequestsToItsTargetAndTheAnswersBackToItsParent)
{
    ThreadBase* pA = Thread("A");
    ThreadBase* pT = Thread("T");
    ThreadBase* pP = Thread("P");
    ASSERT_NE(nullptr, pP);
    EXPECT_TRUE(pP->IsKindOf("Torvik.ThreadBase.ProxyThread"));
    EXPECT_EQ(0, m_pRoot->GetProxyThreadCount("T"));

    // A talks to its child P; P registers on the root and hands the request to T.
    EXPECT_TRUE(pA->LocateTargeAndPostThreadMessage("P", NewPacket("REQUEST", "A"), false));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("T", "REQUEST<P"); }));
    EXPECT_EQ(1, m_pRoot->GetProxyThreadCount("T"));
    EXPECT_EQ(pP, m_pRoot->GetProxyThreadPtr("P", "T"));
    EXPECT_EQ(std::vector<ThreadBase*>{pP}, m_pRoot->GetProxyThreadList("T"));
    EXPECT_EQ(nullptr, m_pRoot->GetProxyThreadPtr("P", "A"));
    EXPECT_EQ(nullptr, m_pRoot->GetProxyThreadPtr("p", "T"));

    // T answers "P" both ways; A sees the answers coming from P.
    EXPECT_TRUE(pT->LocateTargeAndPostThreadMessage("P", NewPacket("ANSWER", "T"), false));
    pT->PostProxyMessage("P", NewPacket("PROXY_ANSWER", "T"));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("A", "ANSWER<P") && m_inbox.Has("A", "PROXY_ANSWER<P"); }));

    // A sibling of P reaches T the same way, but the answer still goes to A.
    EXPECT_TRUE(Find("A1")->LocateTargeAndPostThreadMessage("P", NewPacket("FROM_SIBLING", "A1"), false));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("T", "FROM_SIBLING<P"); }));
    // A packet handed to the proxy with T as source goes to the proxy's parent.
    pP->PostMessage(NewPacket("UNSOLICITED", "T"), false);
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("A", "UNSOLICITED<P"); }));

    // Nothing went astray, and the registry kept one entry for the repeated use.
    EXPECT_EQ(1, m_pRoot->GetProxyThreadCount("T"));
    EXPECT_TRUE(m_inbox.Seen("A1").empty());
    EXPECT_TRUE(m_inbox.Seen("Top").empty());
}

TEST_F(RoutingTest, ARegisteredProxyIsFoundBeforeChildrenSiblingsAndParent)
{
    ThreadBase* pT = Thread("T");
    // Before P2 (A's proxy for T) is registered, T's sibling P2 gets the packet.
    EXPECT_TRUE(pT->LocateTargeAndPostThreadMessage("P2", NewPacket("BEFORE", "T"), false));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("P2", "BEFORE<T"); }));

    Thread("A")->PostChildMessage("P2", NewPacket("OPEN", "A"), false);
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("T", "OPEN<P2"); }));

    // Now the proxy stands for T: its answers go to A, the root's P2 gets nothing more.
    EXPECT_TRUE(pT->LocateTargeAndPostThreadMessage("P2", NewPacket("AFTER", "T"), false));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("A", "AFTER<P2"); }));
    // The proxy step applies only to the thread the proxy stands for.
    EXPECT_TRUE(m_pRoot->LocateTargeAndPostThreadMessage("P2", NewPacket("FROM_ROOT", "Top"), false));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("P2", "FROM_ROOT<Top"); }));
    EXPECT_EQ((std::vector<std::string>{"BEFORE<T", "FROM_ROOT<Top"}), m_inbox.Seen("P2"));
}

TEST_F(RoutingTest, NamesResolveOnlyNearTheSender)
{
    struct Route
    {
        const char* szFrom;
        const char* szTarget;
        const char* szReceiver; // null: not resolved
    };
    const Route routes[] = {
        {"Leaf", "A1", "A1"},   // parent
        {"A1", "Leaf", "Leaf"}, // child
        {"A1", "A1", "A1"},     // itself, through its parent
        {"Top", "Top", "Top"},  // a root reaches itself
        {"Leaf", "A", nullptr}, // grandparent
        {"Leaf", "T", nullptr}, // another branch
        {"A", "t", nullptr},    // letter case
    };
    int nRoute = 0;
    for (const Route& route : routes)
    {
        const std::string strId = "ROUTE_" + std::to_string(++nRoute);
        const std::string strCase = std::string(route.szFrom) + " -> " + route.szTarget;
        const LONG nPackets = EventPacket::s_ObjectCount;
        testing::internal::CaptureStdout();
        const bool bResolved =
            Thread(route.szFrom)->LocateTargeAndPostThreadMessage(route.szTarget, NewPacket(strId.c_str()), false);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(route.szReceiver != nullptr, bResolved) << strCase;
        if (route.szReceiver != nullptr)
        {
            EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has(route.szReceiver, strId + "<Test"); })) << strCase;
            // Freed once handled, so that it cannot be what the next case's count misses.
            EXPECT_TRUE(PacketsBackTo(nPackets)) << strCase;
            continue;
        }
        // Deleted by the post; another thread's capture line may be live a moment meanwhile.
        EXPECT_TRUE(PacketsBackTo(nPackets)) << strCase;
        EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", std::string("Cannot resolve Thread ID: ") + route.szTarget}))
            << strCase << "\n"
            << strOut;
    }
    EXPECT_EQ(4, m_inbox.Count("ROUTE_1") + m_inbox.Count("ROUTE_2") + m_inbox.Count("ROUTE_3") +
                     m_inbox.Count("ROUTE_4"));

    // An empty target: one copy for each child, the packet itself deleted.
    const LONG nPackets = EventPacket::s_ObjectCount;
    EXPECT_TRUE(m_pRoot->LocateTargeAndPostThreadMessage("", NewPacket("EVERY_CHILD"), false));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Count("EVERY_CHILD") == 3; }));
    EXPECT_TRUE(m_inbox.Has("A", "EVERY_CHILD<Test"));
    EXPECT_TRUE(m_inbox.Has("T", "EVERY_CHILD<Test"));
    EXPECT_TRUE(m_inbox.Has("P2", "EVERY_CHILD<Test"));
    EXPECT_TRUE(PacketsBackTo(nPackets));
}

TEST_F(RoutingTest, AProxyForAThreadNotLoadedDropsPacketsButRegisters)
{
    const LONG nPackets = EventPacket::s_ObjectCount;
    testing::internal::CaptureStdout();
    Thread("A")->PostChildMessage("PN", NewPacket("LOST", "A"), false);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "ProxyThread(",
                                 "Event Message [LOST] ignored proxy target not loaded: Nowhere"}))
        << strOut;
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    EXPECT_EQ(1, m_pRoot->GetProxyThreadCount("Nowhere"));
    // A proxy has no children to pass anything to.
    Thread("PN")->PostChildMessage("", NewPacket("NO_CHILDREN"), false);
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
}

TEST_F(RoutingTest, TheShutdownPacketUnregistersAProxyAndTheNextPacketRegistersItAgain)
{
    ThreadBase* pP = Thread("P");
    ThreadBase* pT = Thread("T");
    pP->PostMessage(NewPacket("OPEN", "A"), false);
    ASSERT_TRUE(WaitUntil([&] { return m_inbox.Has("T", "OPEN<P"); }));
    ASSERT_EQ(1, m_pRoot->GetProxyThreadCount("T"));

    const LONG nPackets = EventPacket::s_ObjectCount;
    pP->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID, "A"), true);
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    EXPECT_EQ(0, m_pRoot->GetProxyThreadCount("T"));
    EXPECT_EQ(nullptr, m_pRoot->GetProxyThreadPtr("P", "T"));
    EXPECT_TRUE(m_pRoot->GetProxyThreadList("T").empty());

    // T can no longer reach P by name.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pT->LocateTargeAndPostThreadMessage("P", NewPacket("UNHEARD", "T"), false));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(HasLine(strOut, {"Cannot resolve Thread ID: P"})) << strOut;

    pP->PostMessage(NewPacket("REOPEN", "A"), false);
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("T", "REOPEN<P"); }));
    EXPECT_EQ(1, m_pRoot->GetProxyThreadCount("T"));
    EXPECT_TRUE(pT->LocateTargeAndPostThreadMessage("P", NewPacket("HEARD", "T"), false));
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("A", "HEARD<P"); }));
}

TEST_F(RoutingTest, ABroadcastGivesEveryThreadOneCopyAndPassesProxiesBy)
{
    const LONG nPackets = EventPacket::s_ObjectCount;
    testing::internal::CaptureStdout();
    m_pRoot->PostMessageToAllThreadsInTree(NewPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID), true, "Pulse");
    const std::string strOut = testing::internal::GetCapturedStdout();

    const std::string strId = EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID;
    for (const char* szName : {"Top", "A", "T", "P2", "A1", "Leaf"})
    {
        EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has(szName, strId + "<Test"); })) << szName;
        EXPECT_TRUE(HasLine(strOut, {"PulseTimer", std::string("Pulse: ") + szName}) || std::string(szName) == "Top")
            << szName << "\n"
            << strOut;
    }
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Posting prepare shutdown message to thread: A1"})) << strOut;
    EXPECT_FALSE(HasLine(strOut, {"Pulse: PN"})) << strOut;
    EXPECT_TRUE(PacketsBackTo(nPackets));
    // The proxies were given nothing, so none registered and T got no forwarded copy.
    EXPECT_EQ(0, m_pRoot->GetProxyThreadCount("T"));
    EXPECT_EQ(0, m_pRoot->GetProxyThreadCount("Nowhere"));
    EXPECT_EQ(6, m_inbox.Count(strId));
}

TEST_F(RoutingTest, ABroadcastGoesBehindThePacketsWaiting)
{
    // A1 is kept busy in its handler, so its queue fills in the order of arrival.
    RecordingThread* pA1 = Find("A1");
    ZelkQuor::SyncGate busy;
    ZelkQuor::SyncEvent entered(TRUE, FALSE);
    std::mutex lock;
    std::vector<std::string> vOrder;
    pA1->SetOnEvent([&](RecordingThread&, EventPacket& evt) {
        const std::string strId = evt.GetPacketID();
        if (strId == "HOLD")
        {
            entered.signal();
            busy.wait();
        }
        std::lock_guard<std::mutex> guard(lock);
        vOrder.push_back(strId);
    });
    busy.close();
    pA1->PostMessage(NewPacket("HOLD"), false);
    entered.wait(static_cast<DWORD>(ThreadTestSupport::kSoon.count()));
    ASSERT_TRUE(entered.tryWait());
    pA1->PostMessage(NewPacket("WAITING"), false);
    Thread("A")->PostMessageToAllThreadsInTree(NewPacket("BROADCAST"), true, "");
    pA1->PostMessage(NewPacket("URGENT"), true);
    busy.open();
    EXPECT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return vOrder.size() == 4;
    }));
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ((std::vector<std::string>{"HOLD", "URGENT", "WAITING", "BROADCAST"}), vOrder);
}

TEST_F(RoutingTest, ACallbackReachesOnlyTheListenerRegisteredNow)
{
    ThreadBase* pA = Thread("A");
    pA->RegisterCallBackListener("EXTRACT_TAKEN", Thread("T"));
    EXPECT_EQ(Thread("T"), pA->GetRegisteredCallBackListener("EXTRACT_TAKEN"));
    pA->FireCallBackEvent("EXTRACT_TAKEN");
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("T", "CALLBACK_EVENT<A"); }));

    // A second listener replaces the first.
    pA->RegisterCallBackListener("EXTRACT_TAKEN", Thread("A1"));
    pA->FireCallBackEvent("EXTRACT_TAKEN");
    EXPECT_TRUE(WaitUntil([&] { return m_inbox.Has("A1", "CALLBACK_EVENT<A"); }));
    EXPECT_EQ(1, m_inbox.Count("CALLBACK_EVENT") - 1);

    const LONG nPackets = EventPacket::s_ObjectCount;
    testing::internal::CaptureStdout();
    pA->RegisterCallBackListener("OTHER", nullptr);
    pA->UnRegisterCallBackListener("EXTRACT_TAKEN");
    pA->UnRegisterCallBackListener("EXTRACT_TAKEN");
    pA->FireCallBackEvent("EXTRACT_TAKEN");
    pA->FireCallBackEvent("extract_taken");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(HasLine(strOut, {"CallBack Not Registered: CallBack = OTHER, Target = NULL!!!"})) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CallBack Not Found to UnRegistered: CallBack = EXTRACT_TAKEN!!!"})) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "CallBack Not Found: CallBack = EXTRACT_TAKEN!!!"}))
        << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CallBack Not Found: CallBack = extract_taken!!!"})) << strOut;
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    EXPECT_EQ(nullptr, pA->GetRegisteredCallBackListener("OTHER"));
    EXPECT_TRUE(StaysFalse([&] { return m_inbox.Count("CALLBACK_EVENT") != 2; }));
}

TEST_F(RoutingTest, ACallbackForADestroyedListenerIsDeleted)
{
    ThreadBase* pA = Thread("A");
    TestThread* pGone = NewListedTestThread();
    pA->RegisterCallBackListener("GONE", pGone);
    pA->FireCallBackEvent("GONE");
    EXPECT_EQ(1u, pGone->m_Eventque.getSize());
    delete pGone;

    // The registration outlives the listener; the validator keeps the packet from it.
    const LONG nPackets = EventPacket::s_ObjectCount;
    pA->FireCallBackEvent("GONE");
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    pA->UnRegisterCallBackListener("GONE");
}

} // namespace
} // namespace ThreadTreeTesting
