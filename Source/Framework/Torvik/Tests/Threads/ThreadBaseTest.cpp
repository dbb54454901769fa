// ThreadBase: a tree built by name from the thread load tree, its start-up gates, lookups
// among children, the queue loop and the packets that reach a thread.
#include <algorithm>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ClassCreator.h"
#include "ConfigTypes.h"
#include "ThreadTreeTestFixture.h"

using ThreadTestSupport::StaysFalse;
using ThreadTestSupport::WaitUntil;

namespace ThreadTreeTesting
{
namespace
{

// Looks for the id in the thread's whole history of handled packets, so a packet handled twice
// looks the same as one handled once. Tests that need to tell packets apart must give each its own
// id.
bool Handled(RecordingThread* pThread, const std::string& strId)
{
    for (const std::string& strHandled : pThread->HandledIds())
    {
        if (strHandled == strId)
            return true;
    }
    return false;
}

class ThreadBaseTest : public ThreadTreeTest
{
protected:
    // The base fixture is set up first. The documents and options must be in place before a tree
    // is started, because each child's condition is tested while the tree is built. A test that
    // needs another tree calls ServeLoadConfig again before it starts one.
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        ServeLoadConfig({"LoadConfig.xml"});
        SetOption("EnableQuay", "true");
        SetOption("EnableHidden", "false");
    }
};

} // namespace

TEST_F(ThreadBaseTest, TheTreeIsBuiltDepthFirstInEntryOrderFromConfiguredChildrenOnly)
{
    // The failed creator of Ghost is also reported at debug level, and that line is checked below,
    // so debug capture has to be on before the tree is built.
    CaptureSupport::SetEnableDebugCapture(true);
    testing::internal::CaptureStdout();
    // Started without waiting for start-up, because Deep stays in Initialize until it is released.
    // The structure is complete when StartTree returns, so the names and parents below can be
    // checked while Deep is still held.
    ThreadBase* pRoot = StartTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pRoot);

    // Created in the order of the entries, each subtree before the next sibling.
    std::vector<size_t> vAt;
    for (const char* szName : {"Pike", "Rook", "Deep", "Quay"})
    {
        // Searching for the name together with the text that follows it keeps a longer name from
        // matching. A name not found gives npos, the largest size_t, which the next check reports
        // by name.
        vAt.push_back(strOut.find(std::string("Starting Thread : ") + szName + ", LoadConfig"));
        EXPECT_NE(std::string::npos, vAt.back()) << szName << "\n" << strOut;
    }
    // Deep is a child of Rook, and Quay is Rook's next sibling. Finding Deep's line before Quay's
    // is what shows depth-first order; a level-by-level build would print Quay first.
    EXPECT_TRUE(std::is_sorted(vAt.begin(), vAt.end())) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_NORMAL", "[Top] Child Thread skipped because it is not configured: Hidden"}))
        << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_DEBUG", "Thread was not stared.( CallGenericClassFactory failed )"}))
        << strOut;
    // ... and said as an error, which start-up reports count.
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_ERROR", "Child thread Ghost not started: its creator "
                                                        "CreateNewGhostThread could not be loaded from "
                                                        "..\\Bin\\TorvikTestThreads.dll"}))
        << strOut;

    // Held, waited for and looked up in name order.
    EXPECT_EQ((std::vector<std::string>{"Pike", "Quay", "Rook"}), ChildNames(pRoot));
    EXPECT_EQ((std::vector<std::string>{"Deep"}), ChildNames(Find("Rook")));
    EXPECT_EQ("pike-init", std::string(Find("Pike")->InitializeString()));
    EXPECT_EQ("Tests", std::string(Find("Pike")->GetSubSystemName()));
    EXPECT_EQ(pRoot, Find("Deep")->GetRootThread());
    EXPECT_EQ(Find("Rook"), Find("Deep")->GetParent());
    EXPECT_EQ(nullptr, pRoot->GetParent());

    // Deep has to be released before the wait, since start-up of the tree does not end while one
    // of its threads is still in Initialize.
    ReleaseAll(pRoot);
    EXPECT_TRUE(WaitForStartUp(pRoot));
}

// Deep is the one thread held back, which makes the gate visible: the others may finish
// Initialize, but neither the waiter on the root nor Pike's queue loop may go further until Deep
// is done.
TEST_F(ThreadBaseTest, StartUpEndsOnlyAfterEveryThreadOfTheTreeHasInitialised)
{
    ThreadBase* pRoot = StartTree();
    ASSERT_NE(nullptr, pRoot);
    RecordingThread* pDeep = Find("Deep");
    RecordingThread* pPike = Find("Pike");
    ASSERT_NE(nullptr, pDeep);
    ASSERT_NE(nullptr, pPike);

    // The event is asked again and again with tryWait and once with wait, so it must stay
    // signalled after the first successful look at it.
    ZelkQuor::SyncEvent returned(TRUE, FALSE);
    std::thread waiter([&] {
        pRoot->WaitForAllThreadsCreated();
        returned.signal();
    });
    // Posted while start-up is still held, so the packet has to stay in Pike's queue. Its handling
    // later is the sign that Pike has left start-up.
    pPike->PostMessage(NewPacket("EARLY"), false);

    // Every other thread gets through Initialize, but none leaves start-up while Deep holds.
    EXPECT_TRUE(WaitUntil([&] {
        // Deep is left out because it cannot finish yet. Waiting for all the others first matters:
        // otherwise the check that nothing proceeds could pass merely because the threads had not
        // got that far.
        for (RecordingThread* pThread : AllThreads(pRoot))
        {
            if (pThread != pDeep && !pThread->Initialized())
                return false;
        }
        return true;
    }));
    EXPECT_TRUE(StaysFalse([&] { return returned.tryWait() || Handled(pPike, "EARLY"); }));
    EXPECT_FALSE(pDeep->Initialized());

    pDeep->ReleaseInitialize();
    // The wait is bounded so that a gate that never opens fails the test and does not hang it. Its
    // outcome is read by the tryWait that follows.
    returned.wait(static_cast<DWORD>(ThreadTestSupport::kSoon.count()));
    EXPECT_TRUE(returned.tryWait());
    if (returned.tryWait())
        waiter.join();
    else
        waiter.detach();
    for (RecordingThread* pThread : AllThreads(pRoot))
        EXPECT_TRUE(pThread->Initialized()) << pThread->GetUniqueName();
    EXPECT_TRUE(WaitUntil([&] { return Handled(pPike, "EARLY"); }));
}

TEST_F(ThreadBaseTest, EveryThreadOfTheTreeRunsWithTheTimerSignalBlocked)
{
    // The creating thread lets the signal through, so the block comes from the thread start.
    sigset_t timerSignal;
    sigemptyset(&timerSignal);
    sigaddset(&timerSignal, PosIXThreadSupport::GetTimerSignal());
    // A new POSIX thread inherits the signal mask of its creator. With the signal unblocked here,
    // a blocked signal in a tree thread cannot have been inherited from the test's own thread.
    pthread_sigmask(SIG_UNBLOCK, &timerSignal, nullptr);

    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);
    const std::vector<RecordingThread*> vThreads = AllThreads(pRoot);
    // The five are Top, Pike, Rook, Deep and Quay. The count also keeps the loop below from
    // passing on an empty list.
    EXPECT_EQ(5u, vThreads.size());
    for (RecordingThread* pThread : vThreads)
        EXPECT_TRUE(pThread->TimerSignalBlocked()) << pThread->GetUniqueName();
}

TEST_F(ThreadBaseTest, ChildrenAreFoundByExactNameAndByClass)
{
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);
    ThreadBase* pRook = Find("Rook");
    ASSERT_NE(nullptr, pRook);

    struct Exists
    {
        const char* szName;
        bool bChild;
    };
    // The names that must fail differ in one respect each: case, a trailing space, a grandchild,
    // an entry that is not configured, an entry whose creator could not be loaded, and the empty
    // name.
    for (const Exists& row : {Exists{"Pike", true}, Exists{"Quay", true}, Exists{"pike", false}, Exists{"Pike ", false},
                              Exists{"Deep", false}, Exists{"Hidden", false}, Exists{"Ghost", false}, Exists{"", false}})
        EXPECT_EQ(row.bChild, pRoot->ChildThreadExists(row.szName)) << row.szName;

    struct Descendant
    {
        ThreadBase* pFrom;
        const char* szName;
        ThreadBase* pFound;
    };
    // The search starts with the thread itself, so Top finds itself, and goes down more than one
    // level, so Top finds Deep. It does not go up or sideways: Rook does not find its parent Top,
    // and Pike does not find Rook's child.
    for (const Descendant& row : {Descendant{pRoot, "Deep", Find("Deep")}, Descendant{pRoot, "Top", pRoot},
                                  Descendant{pRoot, "deep", nullptr}, Descendant{Find("Pike"), "Deep", nullptr},
                                  Descendant{pRook, "Top", nullptr}})
        EXPECT_EQ(row.pFound, row.pFrom->FindDecendentThreadByUniqueName(row.szName)) << row.szName;

    const char* const szSpecial = "Torvik.ThreadBase.TestThread.SpecialThread";
    struct ByClass
    {
        ThreadBase* pFrom;
        const char* szClass;
        const char* szFound;
    };
    // A class matches by whole dotted parts and without regard to case: "torvik.threadbase" finds
    // Pike, while "Torvik.ThreadBase.Test" finds nothing although it begins the name of
    // TestThread. Only direct children count, so Top does not find Deep, and of several matches
    // the first in name order is returned.
    for (const ByClass& row : {ByClass{pRoot, "Torvik.ThreadBase.TestThread", "Pike"},
                               ByClass{pRoot, "torvik.threadbase", "Pike"}, ByClass{pRook, szSpecial, "Deep"},
                               ByClass{pRoot, szSpecial, ""}, ByClass{pRoot, "Torvik.ThreadBase.Test", ""}})
        EXPECT_EQ(row.szFound, std::string(row.pFrom->FindChildThreadByClassType(row.szClass))) << row.szClass;

    EXPECT_EQ((std::vector<std::string>{"Deep"}), ChildNames(pRook, szSpecial));
    EXPECT_TRUE(ChildNames(pRoot, szSpecial).empty());
}

TEST_F(ThreadBaseTest, AClassNoChildHasIsLookedUpThroughTheProxiesAndTheLastInNameOrderDecides)
{
    // Replaces the document served in SetUp, which has to happen before the tree is started.
    ServeLoadConfig({"LoadConfigProxies.xml"});
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);
    ThreadBase* pBranch = Find("Branch");
    ASSERT_NE(nullptr, pBranch);
    // PA stands for T2, PB for T1, PC for a thread that does not exist.
    EXPECT_EQ((std::vector<std::string>{"PA", "PB", "PC"}), ChildNames(pBranch, "Torvik.ThreadBase.ProxyThread"));

    const char* const szSpecial = "Torvik.ThreadBase.TestThread.SpecialThread";
    // No child of Branch is of this class, so the proxies are asked. PC has no thread to offer,
    // which leaves PB as the last in name order that does, and its T1 wins over PA's T2.
    EXPECT_EQ("T1", std::string(pBranch->FindChildThreadByClassType(szSpecial)));
    // A child of the kind is preferred to any proxy.
    EXPECT_EQ("PA", std::string(pBranch->FindChildThreadByClassType("Torvik.ThreadBase.ProxyThread")));
    EXPECT_EQ("T1", std::string(pRoot->FindChildThreadByClassType(szSpecial)));
    EXPECT_EQ("", std::string(pBranch->FindChildThreadByClassType("Torvik.ThreadBase.LinuxTimerThread")));
}

TEST_F(ThreadBaseTest, APacketPostedToAChildReachesItsHandlerAndIsDeletedAfterIt)
{
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);

    // Posting only queues the packet; Quay handles it on its own thread, so the result has to be
    // waited for.
    pRoot->PostChildMessage("Quay", NewPacket("TO_QUAY"), false);
    EXPECT_TRUE(WaitUntil([&] { return Handled(Find("Quay"), "TO_QUAY"); }));

    // An empty name gives every child its own copy; grandchildren get none.
    pRoot->PostChildMessage("", NewPacket("TO_ALL"), false);
    for (const char* szName : {"Pike", "Quay", "Rook"})
        EXPECT_TRUE(WaitUntil([&] { return Handled(Find(szName), "TO_ALL"); })) << szName;

    testing::internal::CaptureStdout();
    pRoot->PostChildMessage("Deep", NewPacket("TO_GRANDCHILD"), false);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_ERROR", "PostChildMessage() unable to find child thread 'Deep'"}))
        << strOut;

    // Counted from before the tree started: a count taken once it runs can hold the capture
    // line another thread is still writing at the end of its start-up.
    EXPECT_TRUE(WaitUntil([&] { return NewPackets() == 0; }));
    // Asked only after the packet count is back to zero. By then no copy can still be waiting in a
    // queue, so a missing id means the packet was not delivered, not that it is late.
    EXPECT_FALSE(Handled(Find("Deep"), "TO_ALL"));
    EXPECT_FALSE(Handled(Find("Deep"), "TO_GRANDCHILD"));
}

TEST_F(ThreadBaseTest, ATargetNameIsResolvedAmongChildrenSiblingsParentAndSelfOnly)
{
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);

    struct Route
    {
        const char* szFrom;
        const char* szTarget;
        const char* szReceiver; // null: not resolved
    };
    // Deep reaches Rook as its parent, and Pike reaches Rook as its sibling. Pike to Deep (a
    // sibling's child) and Deep to Top (a grandparent) are out of reach, and "rook" fails on case
    // alone.
    const Route routes[] = {
        {"Top", "Rook", "Rook"},  {"Pike", "Rook", "Rook"}, {"Deep", "Rook", "Rook"}, {"Pike", "Pike", "Pike"},
        {"Top", "Top", "Top"},    {"Pike", "Top", "Top"},   {"Pike", "Deep", nullptr}, {"Deep", "Top", nullptr},
        {"Pike", "rook", nullptr},
    };
    int nRoute = 0;
    for (const Route& route : routes)
    {
        // Handled ids are kept for the life of the thread and Rook receives three of these
        // packets, so a shared id would let an earlier delivery satisfy a later case.
        const std::string strId = "ROUTE_" + std::to_string(++nRoute);
        // The baseline is taken before the packet is made, so returning to it means that this
        // packet is gone.
        const LONG nPackets = EventPacket::s_ObjectCount;
        testing::internal::CaptureStdout();
        const bool bResolved = Find(route.szFrom)->LocateTargeAndPostThreadMessage(
            route.szTarget, NewPacket(strId.c_str(), route.szFrom), false);
        const std::string strOut = testing::internal::GetCapturedStdout();
        const std::string strCase = std::string(route.szFrom) + " -> " + route.szTarget;
        EXPECT_EQ(route.szReceiver != nullptr, bResolved) << strCase;
        if (route.szReceiver != nullptr)
        {
            EXPECT_TRUE(WaitUntil([&] { return Handled(Find(route.szReceiver), strId); })) << strCase;
            // Freed once handled, so that it cannot be what the next case's count misses.
            EXPECT_TRUE(PacketsBackTo(nPackets)) << strCase;
        }
        else
        {
            // Deleted by the post; another thread's capture line may be live a moment meanwhile.
            EXPECT_TRUE(PacketsBackTo(nPackets)) << strCase;
            EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", std::string("Cannot resolve Thread ID: ") + route.szTarget}))
                << strCase << "\n" << strOut;
        }
    }
}

// A thread that answers the same source again and again finds it without looking it up
// each time; a name that changed meanwhile is looked up again.
TEST_F(ThreadBaseTest, ARouteFoundBeforeIsLookedForAgainOnceANameChanged)
{
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);
    RecordingThread* pTop = Find("Top");
    RecordingThread* pPike = Find("Pike");
    // Counts on across every call of the lambda and both passes of the loop, so no id repeats and
    // an old delivery cannot be taken for a new one.
    int nPacket = 0;
    // Whether a packet routed from pFrom to szTarget reached pReceiver (null: was refused and
    // deleted), routed by name or, with bAnswer, as an answer to a source.
    const auto routes = [&](ThreadBase* pFrom, const char* szTarget, RecordingThread* pReceiver, bool bAnswer) {
        const std::string strId = "ROUTE_" + std::to_string(++nPacket);
        const LONG nPackets = EventPacket::s_ObjectCount;
        testing::internal::CaptureStdout();
        EventPacket* pPacket = NewPacket(strId.c_str(), "Pike");
        // PostProxyMessage is given no result to report here, so the comma expression sets the
        // expected value and the next check cannot fail for an answer. An answer is judged by the
        // delivery or by the warning below.
        const bool bResolved = bAnswer ? (pFrom->PostProxyMessage(szTarget, pPacket), pReceiver != nullptr)
                                       : pFrom->LocateTargeAndPostThreadMessage(szTarget, pPacket, false);
        const std::string strOut = testing::internal::GetCapturedStdout();
        if (bResolved != (pReceiver != nullptr))
            return false;
        if (pReceiver != nullptr)
            return WaitUntil([&] { return Handled(pReceiver, strId); }) && PacketsBackTo(nPackets);
        return PacketsBackTo(nPackets) &&
               HasLine(strOut, {"CAPTURE_LEVEL_WARNING", std::string("Cannot resolve Thread ID: ") + szTarget});
    };

    for (const bool bAnswer : {false, true})
    {
        SCOPED_TRACE(bAnswer ? "answered" : "routed");
        // Found twice: the second time as found the first.
        EXPECT_TRUE(routes(pPike, "Top", pTop, bAnswer));
        EXPECT_TRUE(routes(pPike, "Top", pTop, bAnswer));
        EXPECT_TRUE(routes(pTop, "Top", pTop, false));
        EXPECT_TRUE(routes(pTop, "Top", pTop, false));

        // Renaming leaves the thread object and the tree as they are, so a route remembered under
        // "Top" would still lead to a live thread. The refusal of "Top" shows that the remembered
        // route is not used blindly.
        pTop->SetUniqueName("Summit");
        EXPECT_TRUE(routes(pPike, "Top", nullptr, bAnswer));
        EXPECT_TRUE(routes(pTop, "Top", nullptr, false));
        EXPECT_TRUE(routes(pPike, "Summit", pTop, bAnswer));
        EXPECT_TRUE(routes(pTop, "Summit", pTop, false));

        // Now "Summit" is the outdated name. Restoring "Top" also lets the second pass of the loop
        // start from the same names as the first.
        pTop->SetUniqueName("Top");
        EXPECT_TRUE(routes(pPike, "Summit", nullptr, bAnswer));
        EXPECT_TRUE(routes(pTop, "Summit", nullptr, false));
        EXPECT_TRUE(routes(pPike, "Top", pTop, bAnswer));
    }
}

TEST_F(ThreadBaseTest, TheQueueLoopHandsOnOnlyOrdinaryPacketsAndEndsAtTheShutdownPacket)
{
    // Deep must still be held while its queue is filled. If its loop were already running, it
    // could take ONE before FIRST is put in front of it.
    ThreadBase* pRoot = StartTree();
    ASSERT_NE(nullptr, pRoot);
    RecordingThread* pDeep = Find("Deep");
    ASSERT_NE(nullptr, pDeep);

    // Queued while Deep is still held in Initialize; a priority post goes to the front.
    pDeep->PostMessage(NewPacket("ONE"), false);
    pDeep->PostMessage(NewPacket(ThreadBase::REFRESH_CONTAINERS_EVENT), false);
    // With all posts made, the queue reads from the front: FIRST, ONE, the refresh packet, TWO,
    // the shutdown packet, AFTER_SHUTDOWN. The loop keeps the refresh packet from the handler and
    // stops at the shutdown packet, which leaves FIRST, ONE and TWO as handled.
    pDeep->PostMessage(NewPacket("FIRST"), true);
    pDeep->PostMessage(NewPacket("TWO"), false);
    pDeep->PostMessage(NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
    pDeep->PostMessage(NewPacket("AFTER_SHUTDOWN"), false);
    testing::internal::CaptureStdout();
    pDeep->PostMessage(nullptr, false);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Thread attempted to add NULL Packet on to Event Queue (Deep)"}))
        << strOut;

    ReleaseAll(pRoot);
    ASSERT_TRUE(WaitForStartUp(pRoot));
    // The list of handled ids is final only once Deep's loop has ended, so the end is awaited
    // before it is compared.
    EXPECT_TRUE(pDeep->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    EXPECT_EQ((std::vector<std::string>{"FIRST", "ONE", "TWO"}), pDeep->HandledIds());
    // The packet behind the shutdown packet waits in the queue until the thread is deleted.
    EXPECT_EQ(1u, pDeep->m_Eventque.getSize());
}

TEST_F(ThreadBaseTest, AThreadThatIsRunningIsNotStartedAgain)
{
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);
    // Taken after start-up, so that an object made by the refused second start would show as a
    // difference.
    const LONG nObjects = NewFrameworkObjects();

    testing::internal::CaptureStdout();
    pRoot->StartThread(nullptr, "", "Again", "Tests", "LoadConfig");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("[Again] Thread is already running!!! \n")) << strOut;
    EXPECT_EQ("Top", std::string(pRoot->GetUniqueName()));
    EXPECT_EQ(nObjects, NewFrameworkObjects());
}

TEST_F(ThreadBaseTest, ADuplicateSiblingNameIsRefusedBeforeTheThreadExists)
{
    ServeLoadConfig({"LoadConfigTwins.xml", "LoadConfigTwinsFeature.xml"});
    // The feature places a second entry of the name into the list.
    LoadConfigType* pTree = dynamic_cast<LoadConfigType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        "LoadConfig", "LoadConfigType", new ClassCreator<StructuralConfigLoader, LoadConfigType>()));
    ASSERT_TRUE(pTree != nullptr && pTree->Valid());
    ThreadChildListType* pTop = pTree->GetThreadChildList("Top");
    ASSERT_NE(nullptr, pTop);
    // Confirms the precondition of the test: the loaded list really holds the name twice, at
    // positions 0 and 2 with Other between them. Without that, the refusal below would have
    // nothing to refuse.
    std::vector<std::string> vEntries;
    for (int i = 0; i < pTop->GetChildThreadLength(); ++i)
        vEntries.push_back(pTop->GetChildThread(i)->GetUniqueName());
    ASSERT_EQ((std::vector<std::string>{"Twin", "Other", "Twin"}), vEntries);

    testing::internal::CaptureStdout();
    ThreadBase* pRoot = StartTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_ERROR", "Thread name 'Twin' is not unique (all siblings must have "
                                                         "unique names) - please fix LoadConfig file."}))
        << strOut;
    ASSERT_TRUE(WaitForStartUp(pRoot));

    EXPECT_EQ((std::vector<std::string>{"Other", "Twin"}), ChildNames(pRoot));
    // The entry that comes first in the list keeps the name; the later one is the one refused.
    EXPECT_EQ("first", std::string(Find("Twin")->InitializeString()));
    // Top, Twin with its child, Other: the second Twin and its subtree were never made.
    EXPECT_EQ(4, NewFrameworkObjects());
}

TEST_F(ThreadBaseTest, AnInitializeThatThrowsIsReportedAndTheTreeStillStarts)
{
    ServeLoadConfig({"LoadConfigFaulty.xml"});
    testing::internal::CaptureStdout();
    ThreadBase* pRoot = StartTree();
    // Start-up is awaited inside the capture because the exception is reported from the faulty
    // thread, which may run after StartTree has returned. The capture is ended before the
    // assertion, so its text can be shown if start-up failed.
    const bool bStarted = pRoot != nullptr && WaitForStartUp(pRoot);
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bStarted) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_ERROR", ", Faulty ] Unhandled exception caught in Initialize()!"}))
        << strOut;

    // The faulty thread serves nothing: it takes its own child down again and ends.
    RecordingThread* pFaulty = Find("Faulty");
    ASSERT_NE(nullptr, pFaulty);
    EXPECT_FALSE(pFaulty->Initialized());
    // Faulty takes its child down on its own thread, so its list of children is read only after
    // that thread has ended.
    EXPECT_TRUE(pFaulty->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    EXPECT_TRUE(ChildNames(pFaulty).empty());
    pRoot->PostChildMessage("Faulty", NewPacket("TO_FAULTY"), false);
    pRoot->PostChildMessage("Sound", NewPacket("TO_SOUND"), false);
    // The delivery to Sound shows that posting from the root still works, so the empty list of
    // Faulty comes from its loop having ended.
    EXPECT_TRUE(WaitUntil([&] { return Handled(Find("Sound"), "TO_SOUND"); }));
    EXPECT_TRUE(pFaulty->HandledIds().empty());
}

} // namespace ThreadTreeTesting
