// The root threads: the global root pointer of the system roots, and the object manager's
// shut-down request, shut-down delay and debug pulse, in a real tree built from
// "LoadConfig" with real packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EventPacket.h"
#include "ObjectManagerThread.h"
#include "ShutdownReadiness.h"
#include "SimpleEventPacket.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadTreeTestFixture.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "TorvikFactory.h"

using namespace ThreadTreeTesting;
using ThreadTestSupport::kSoon;
using ThreadTestSupport::WaitUntil;

namespace
{

const char kPrepare[] = "QUOR_PREPARE_FOR_SHUTDOWN";
const char kPulse[] = "SYSTEM_THREAD_PULSE_EVENT";
const char kRootThreadsTorvikLibrary[] = "..\\Bin\\torvik.dll";

// The threads of LoadConfigObjectManager.xml that a broadcast reaches, and those behind
// the proxy-kind thread that it must not.
const std::vector<std::string> kReached = {"Alpha", "Beta", "Leaf"};
const std::vector<std::string> kBehindProxy = {"Stand", "Under"};

// What each test thread handled, as "id|source" or, for a packet with text,
// "id|source|text".
class PacketLog
{
public:
    void Record(const std::string& strThread, EventPacket& evt)
    {
        std::string strEntry = evt.GetPacketID().c_str();
        strEntry += "|";
        strEntry += evt.GetSourceName().c_str();
        if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(&evt))
        {
            strEntry += "|";
            strEntry += pSimple->GetData().c_str();
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries[strThread].push_back(strEntry);
    }

    std::vector<std::string> Of(const std::string& strThread)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_entries[strThread];
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.clear();
    }

    // How many packets with that id the thread handled.
    size_t Count(const std::string& strThread, const std::string& strId)
    {
        size_t n = 0;
        for (const std::string& strEntry : Of(strThread))
            if (strEntry.compare(0, strId.size() + 1, strId + "|") == 0)
                ++n;
        return n;
    }

private:
    std::mutex m_lock;
    std::map<std::string, std::vector<std::string>> m_entries;
};

TEST(SystemRootThreadTest, CreatorMakesAnObjectManagerWithoutGlobalRoot)
{
    ZelkQuor::LibraryLoaderPool::Initialize();
    {
        std::unique_ptr<ThreadBase> pThread(CreateNewObjectManagerThread());
        ObjectManagerThread* pManager = dynamic_cast<ObjectManagerThread*>(pThread.get());
        ASSERT_NE(nullptr, pManager);
        EXPECT_STREQ("Torvik.ThreadBase.ObjectManager", pManager->GetClassName().c_str());
        EXPECT_EQ(nullptr, pManager->GetGlobalRootThread());
        pManager->SetGlobalRootThread(pManager);
        EXPECT_EQ(pManager, pManager->GetGlobalRootThread());
    }
    ZelkQuor::LibraryLoaderPool::Free();
}

class ObjectManagerTest : public ThreadTreeTest
{
protected:
    // Starts the object manager "Top" over LoadConfigObjectManager.xml, made by name as the
    // framework loader makes it, with the loader's manual-reset shut-down event.
    ObjectManagerThread* StartManager()
    {
        ServeLoadConfig({"LoadConfigObjectManager.xml"});
        m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewObjectManagerThread", kRootThreadsTorvikLibrary);
        ObjectManagerThread* pManager = dynamic_cast<ObjectManagerThread*>(m_pRoot);
        if (pManager == nullptr)
            return nullptr;
        StartAndRecord(pManager, false);
        return pManager;
    }

    // Starts a manager made with short timer lengths; the tree takes it over.
    ObjectManagerThread* StartShortManager(DWORD nShutdownDelayMs, DWORD nPulseMs, bool bPulse)
    {
        ServeLoadConfig({"LoadConfigObjectManager.xml"});
        ObjectManagerThread* pManager = new ObjectManagerThread(nShutdownDelayMs, nPulseMs);
        m_pRoot = pManager;
        StartAndRecord(pManager, bPulse);
        return pManager;
    }

    // The packets each test thread handles from now on go to m_log.
    void StartAndRecord(ObjectManagerThread* pManager, bool bPulse)
    {
        pManager->SetShutdownEvent(&m_shutdownEvent);
        pManager->SetEnableDebugPulseTimer(bPulse);
        pManager->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
        ReleaseAll(pManager);
        EXPECT_TRUE(WaitForStartUp(pManager));
        for (RecordingThread* pThread : AllThreads(pManager))
        {
            const std::string strName = pThread->GetUniqueName().c_str();
            pThread->SetOnEvent([this, strName](RecordingThread&, EventPacket& evt) { OnEvent(strName, evt); });
        }
    }

    virtual void OnEvent(const std::string& strThread, EventPacket& evt) { m_log.Record(strThread, evt); }

    bool EachReachedHas(const std::string& strId, size_t n)
    {
        for (const std::string& strName : kReached)
            if (m_log.Count(strName, strId) < n)
                return false;
        return true;
    }

    // Posts a marker to every thread behind the proxy and waits for it: anything a
    // broadcast had queued for them before is handled by then.
    void FlushBehindProxy()
    {
        for (const std::string& strName : kBehindProxy)
        {
            ThreadBase* pThread = m_pRoot->FindDecendentThreadByUniqueName(strName.c_str());
            ASSERT_NE(nullptr, pThread) << strName;
            pThread->PostMessage(NewPacket("MARKER"), false);
        }
        for (const std::string& strName : kBehindProxy)
            EXPECT_TRUE(WaitUntil([&] { return m_log.Count(strName, "MARKER") == 1; })) << strName;
    }

    static EventPacket* NewRequest(const char* szText)
    {
        if (szText == nullptr)
            return NewPacket(EventPacket::REQUEST_SHUTDOWN_PACKET_ID, "Worker");
        return ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(EventPacket::REQUEST_SHUTDOWN_PACKET_ID,
                                                                            "Worker", szText);
    }

    static EventPacket* NewExpiry(DWORD nTimerId)
    {
        TimerEventPacket* pExpiry = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(
            TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "TimerThread");
        pExpiry->SetTimerId(nTimerId);
        return pExpiry;
    }

    bool ShutdownSignalled() { return m_shutdownEvent.tryWait(); }

    // A thread of the tree waits on a shut-down response: the lane is not done, so the
    // delay runs to its bound.
    void HoldTheLane(ThreadBase* pManager)
    {
        ThreadBase* pAlpha = pManager->FindDecendentThreadByUniqueName("Alpha");
        ASSERT_NE(nullptr, pAlpha);
        pAlpha->SetWaitingOnShutdownResponse(true);
    }

    std::string ShutdownLogText() { return ReadFile(m_root / "Capture" / "AppShutdown.log"); }

    ZelkQuor::SyncEvent m_shutdownEvent{TRUE, FALSE};
    PacketLog m_log;
};

struct RequestCase
{
    const char* szName;
    // Texts of the requests posted in turn; null posts a plain packet without text.
    std::vector<const char*> vRequests;
    std::vector<std::string> vExpected;
};

// A thread busy with one packet and holding another gets the prepare packet behind both.
class ObjectManagerQueueOrderTest : public ObjectManagerTest
{
protected:
    void OnEvent(const std::string& strThread, EventPacket& evt) override
    {
        if (strThread == "Beta" && evt.GetPacketID() == "HOLD")
        {
            m_busy.open();
            m_release.wait();
        }
        ObjectManagerTest::OnEvent(strThread, evt);
    }

    ZelkQuor::SyncGate m_busy;
    ZelkQuor::SyncGate m_release;
};

TEST_F(ObjectManagerQueueOrderTest, PreparePacketIsQueuedBehindWaitingPackets)
{
    ThreadBase* pManager = StartShortManager(60000, 60000, false);
    ASSERT_NE(nullptr, pManager);
    ThreadBase* pBeta = pManager->FindDecendentThreadByUniqueName("Beta");
    ASSERT_NE(nullptr, pBeta);
    pBeta->PostMessage(NewPacket("HOLD"), false);
    m_busy.wait();
    pBeta->PostMessage(NewPacket("WAITING"), false);

    pManager->PostMessage(NewRequest("TERMINATE"), false);
    EXPECT_TRUE(WaitUntil([&] { return pBeta->m_Eventque.getSize() == 2; }));
    m_release.open();

    EXPECT_TRUE(WaitUntil([&] { return m_log.Count("Beta", kPrepare) == 1; }));
    const std::vector<std::string> vExpected = {"HOLD|Test", "WAITING|Test", "QUOR_PREPARE_FOR_SHUTDOWN||TERMINATE"};
    EXPECT_EQ(vExpected, m_log.Of("Beta"));
}

TEST_F(ObjectManagerTest, ShutdownDelayExpirySignalsTheShutdownEvent)
{
    ThreadBase* pManager = StartManager();
    ASSERT_NE(nullptr, pManager);
    pManager->PostMessage(NewExpiry(ObjectManagerThread::SHUTDOWN_DELAY_TIMER_ID), false);
    m_shutdownEvent.wait(static_cast<DWORD>(kSoon.count()));
    EXPECT_TRUE(ShutdownSignalled());
}

// Without a timer thread the delay cannot be set: the tree is warned and the shut-down
// event signalled at once, rather than never.
TEST_F(ObjectManagerTest, WithoutATimerThreadARequestSignalsTheShutdownEventAtOnce)
{
    ThreadBase* pManager = StartShortManager(60000, 60000, false);
    ASSERT_NE(nullptr, pManager);
    pManager->PostMessage(NewRequest("TERMINATE"), false);
    m_shutdownEvent.wait(static_cast<DWORD>(kSoon.count()));
    EXPECT_TRUE(ShutdownSignalled());
    EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPrepare, 1); }));
}

// Each expiry that is not timer 101 of a timer packet is followed by a pulse expiry; once
// the pulse went round, the object manager has passed the packet under test.
TEST_F(ObjectManagerTest, OtherExpiriesLeaveTheShutdownEventAlone)
{
    ThreadBase* pManager = StartManager();
    ASSERT_NE(nullptr, pManager);
    std::vector<std::pair<const char*, EventPacket*>> cases = {
        {"other timer id", NewExpiry(7)},
        {"expiry id on a plain packet", NewPacket(TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, "TimerThread")},
        {"expiry id on a text packet",
         ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(TimerEventPacket::TIMER_TRIGGERED_PACKET_ID,
                                                                      "TimerThread", "101")},
    };
    size_t nPulses = 0;
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        pManager->PostMessage(c.second, false);
        pManager->PostMessage(NewExpiry(ObjectManagerThread::PULSE_TIMER_ID), false);
        ++nPulses;
        EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPulse, nPulses); }));
        EXPECT_FALSE(ShutdownSignalled());
    }
}

TEST_F(ObjectManagerTest, PulseExpiryBroadcastsThePulseButNotToProxies)
{
    ThreadBase* pManager = StartManager();
    ASSERT_NE(nullptr, pManager);
    pManager->PostMessage(NewExpiry(ObjectManagerThread::PULSE_TIMER_ID), false);
    EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPulse, 1); }));
    FlushBehindProxy();
    for (const std::string& strName : kReached)
        EXPECT_EQ(std::vector<std::string>{"SYSTEM_THREAD_PULSE_EVENT|"}, m_log.Of(strName)) << strName;
    for (const std::string& strName : kBehindProxy)
        EXPECT_EQ(0u, m_log.Count(strName, kPulse)) << strName;
}

// Without the loader's event an expiry of the delay must not take the thread down.
TEST_F(ObjectManagerTest, ShutdownDelayExpiryWithoutShutdownEventIsHarmless)
{
    ServeLoadConfig({"LoadConfigObjectManager.xml"});
    ObjectManagerThread* pManager = new ObjectManagerThread();
    m_pRoot = pManager;
    pManager->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
    ReleaseAll(pManager);
    ASSERT_TRUE(WaitForStartUp(pManager));
    ThreadBase* pBeta = pManager->FindDecendentThreadByUniqueName("Beta");
    ASSERT_NE(nullptr, pBeta);
    RecordingThread* pRecording = dynamic_cast<RecordingThread*>(pBeta);
    ASSERT_NE(nullptr, pRecording);

    pManager->PostMessage(NewExpiry(ObjectManagerThread::SHUTDOWN_DELAY_TIMER_ID), false);
    pManager->PostMessage(NewRequest("TERMINATE"), false);
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> v = pRecording->HandledIds();
        return std::find(v.begin(), v.end(), kPrepare) != v.end();
    }));
}

} // namespace

// The object manager's storage is loaded in its Initialize, while its tree is still
// starting.
TEST_F(ObjectManagerTest, StorageIsLoadedBeforeTheTreeIsComplete)
{
    ServeLoadConfig({"LoadConfigObjectManager.xml"});
    ObjectManagerThread* pManager = new ObjectManagerThread(60000, 60000);
    m_pRoot = pManager;
    pManager->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
    RecordingThread* pLeaf = Find("Leaf");
    ASSERT_NE(nullptr, pLeaf);

    EXPECT_TRUE(WaitUntil([&] { return pManager->GetContainer("Ledger", false) != nullptr; }));
    EXPECT_FALSE(pLeaf->Initialized()) << "the tree completed first";
    EXPECT_STREQ("loaded", pManager->GetContainerStringValue("Ledger", "/Ledger/Mark").c_str());
}

// A further request warns the tree again, but the first request's delay stands: the timer
// thread is asked for it once, with the configured length. A recording thread stands in for
// the process's timer thread, so nothing depends on how long the requests take. (That the
// delay's end signals the shut-down event is shown on the real timer thread below.)
TEST_F(ObjectManagerTest, AFurtherRequestDoesNotRestartTheDelay)
{
    ThreadBase* pTimers = CallGenericClassFactory<ThreadBase>("CreateNewTestThread", kTestLibrary);
    ASSERT_NE(nullptr, pTimers);
    std::mutex lock;
    std::vector<std::string> vRequests;
    bool bMarked = false;
    static_cast<RecordingThread*>(pTimers)->SetOnEvent([&](RecordingThread&, EventPacket& packet) {
        std::lock_guard<std::mutex> guard(lock);
        if (TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(&packet))
            vRequests.push_back(std::string(packet.GetPacketID().c_str()) + " " + std::to_string(pTimer->GetTimerId()) +
                                " " + std::to_string(pTimer->GetFirstTimerLength()));
        else if (packet.GetPacketID() == "MARKER")
            bMarked = true;
    });
    ServeLoadConfig({"LoadConfigObjectManager.xml"});
    pTimers->StartThread(nullptr, "", "TimerThread", "Tests", "LoadConfig");
    ASSERT_TRUE(WaitForStartUp(pTimers));
    TimerSupport::SetTimerThread(pTimers);
    struct Restore
    {
        ThreadBase* pTimers;
        ~Restore()
        {
            TimerSupport::SetTimerThread(nullptr);
            pTimers->StartShutdown(3000, true);
            if (pTimers->WaitForAllThreadsDestroyed(static_cast<int>(kSoon.count())))
                delete pTimers;
        }
    } restore{pTimers};

    ThreadBase* pManager = StartShortManager(600, 60000, false);
    ASSERT_NE(nullptr, pManager);
    HoldTheLane(pManager);
    pManager->PostMessage(NewRequest("FIRST"), false);
    ASSERT_TRUE(WaitUntil([&] { return EachReachedHas(kPrepare, 1); }));
    pManager->PostMessage(NewRequest("SECOND"), false);
    // The manager asks for the delay before it warns the tree, and the timer thread's inbox
    // keeps the order of the requests.
    ASSERT_TRUE(WaitUntil([&] { return EachReachedHas(kPrepare, 2); }));
    for (const std::string& strName : kReached)
        EXPECT_EQ((std::vector<std::string>{"QUOR_PREPARE_FOR_SHUTDOWN||FIRST", "QUOR_PREPARE_FOR_SHUTDOWN||SECOND"}),
                  m_log.Of(strName))
            << strName;
    // Behind them in the timer thread's inbox: once it is handled, every request is seen.
    pTimers->PostMessage(NewPacket("MARKER"), false);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return bMarked;
    }));
    EXPECT_FALSE(ShutdownSignalled());
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ((std::vector<std::string>{std::string(TimerEventPacket::SET_TIMER_PACKET_ID) + " " +
                                        std::to_string(ObjectManagerThread::SHUTDOWN_DELAY_TIMER_ID) + " 600"}),
              vRequests);
}

// With the process's real timer thread running as a root of its own, as the framework
// loader starts it before the object manager.
class ObjectManagerTimerTest : public ObjectManagerTest
{
protected:
    void SetUp() override
    {
        ObjectManagerTest::SetUp();
        ServeLoadConfig({"LoadConfigObjectManager.xml"});
        m_pTimerThread = CallGenericClassFactory<ThreadBase>("CreateNewTimerThread", kRootThreadsTorvikLibrary);
        ASSERT_NE(nullptr, m_pTimerThread);
        m_pTimerThread->StartThread(nullptr, "", "TimerThread", "Tests", "LoadConfig");
        ASSERT_TRUE(WaitForStartUp(m_pTimerThread));
    }

    // The roots stop in reverse creation order: the object manager's tree, then the timers.
    void TearDown() override
    {
        StopTree();
        if (m_pTimerThread != nullptr)
        {
            m_pTimerThread->StartShutdown(3000, true);
            const bool bEnded =
                m_pTimerThread->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count()));
            EXPECT_TRUE(bEnded) << "the timer thread did not stop";
            if (bEnded)
                delete m_pTimerThread;
            m_pTimerThread = nullptr;
        }
        ObjectManagerTest::TearDown();
    }

    ThreadBase* m_pTimerThread = nullptr;
};

TEST_F(ObjectManagerTimerTest, ShutdownRequestWarnsEveryThreadOfTheTreeButProxies)
{
    const std::vector<RequestCase> cases = {
        {"terminate", {"TERMINATE"}, {"QUOR_PREPARE_FOR_SHUTDOWN||TERMINATE"}},
        {"plain packet", {nullptr}, {"QUOR_PREPARE_FOR_SHUTDOWN|"}},
        {"empty text", {""}, {"QUOR_PREPARE_FOR_SHUTDOWN||"}},
        {"two requests", {"FIRST", "SECOND"}, {"QUOR_PREPARE_FOR_SHUTDOWN||FIRST", "QUOR_PREPARE_FOR_SHUTDOWN||SECOND"}},
    };
    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        m_log.Clear();
        ThreadBase* pManager = StartShortManager(60000, 60000, false);
        ASSERT_NE(nullptr, pManager);
        HoldTheLane(pManager);
        for (const char* szText : c.vRequests)
            pManager->PostMessage(NewRequest(szText), false);

        EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPrepare, c.vExpected.size()); }));
        FlushBehindProxy();
        for (const std::string& strName : kReached)
            EXPECT_EQ(c.vExpected, m_log.Of(strName)) << strName;
        for (const std::string& strName : kBehindProxy)
            EXPECT_EQ(0u, m_log.Count(strName, kPrepare)) << strName;
        EXPECT_FALSE(ShutdownSignalled()) << "the delay is a minute";
        StopTree();
    }
}

TEST_F(ObjectManagerTimerTest, TerminateRequestSignalsTheShutdownEventAfterTheDelay)
{
    const DWORD nDelayMs = 300;
    ThreadBase* pManager = StartShortManager(nDelayMs, 60000, false);
    ASSERT_NE(nullptr, pManager);
    HoldTheLane(pManager);
    const ThreadTestSupport::Clock::time_point start = ThreadTestSupport::Clock::now();
    pManager->PostMessage(NewRequest("TERMINATE"), false);

    EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPrepare, 1); }));
    m_shutdownEvent.wait(static_cast<DWORD>(kSoon.count()));
    const double dElapsedMs = ThreadTestSupport::MillisecondsSince(start);
    ASSERT_TRUE(ShutdownSignalled());
    // The timer thread resolves expiries to 10 ms.
    EXPECT_GE(dElapsedMs, nDelayMs - 20.0);
    for (const std::string& strName : kReached)
        EXPECT_EQ(std::vector<std::string>{"QUOR_PREPARE_FOR_SHUTDOWN||TERMINATE"}, m_log.Of(strName)) << strName;
    // The stop's record says why the wait ended, and what the lane was not done with.
    EXPECT_NE(std::string::npos, ShutdownLogText().find("The object manager's delay of 300 ms ran out before the "
                                                        "lane was done: Alpha (waits on a shut-down response)"))
        << ShutdownLogText();
}

// A lane done with the preparation ends the wait at once, whatever the delay; one whose
// thread still holds the shut-down, or still handles its prepare packet, is waited for
// until it is done (then at once) or until the delay runs out (then the thread is named).
TEST_F(ObjectManagerTimerTest, TheDelayEndsAsSoonAsTheLaneIsDone)
{
    const DWORD nMinute = 60000;
    {
        SCOPED_TRACE("nothing in flight");
        ThreadBase* pManager = StartShortManager(nMinute, nMinute, false);
        ASSERT_NE(nullptr, pManager);
        pManager->PostMessage(NewRequest("TERMINATE"), false);
        m_shutdownEvent.wait(static_cast<DWORD>(kSoon.count()));
        EXPECT_TRUE(ShutdownSignalled()) << "the lane was done, the delay is a minute";
        EXPECT_TRUE(EachReachedHas(kPrepare, 1));
        EXPECT_NE(std::string::npos, ShutdownLogText().find("the object manager's delay of 60000 ms ends early"))
            << ShutdownLogText();
        StopTree();
        m_shutdownEvent.reset();
    }
    {
        SCOPED_TRACE("a thread that holds the shut-down until it is answered");
        ThreadBase* pManager = StartShortManager(nMinute, nMinute, false);
        ASSERT_NE(nullptr, pManager);
        ThreadBase* pAlpha = pManager->FindDecendentThreadByUniqueName("Alpha");
        ASSERT_NE(nullptr, pAlpha);
        pAlpha->SetWaitingOnShutdownResponse(true);
        pManager->PostMessage(NewRequest("TERMINATE"), false);
        EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPrepare, 1); }));
        // The manager has handled its own copy of the prepare packet behind the request.
        EXPECT_TRUE(WaitUntil([&] { return ShutdownReadiness::Pending() == "Alpha (waits on a shut-down response)"; }))
            << ShutdownReadiness::Pending();
        EXPECT_FALSE(ShutdownSignalled());
        pAlpha->SetWaitingOnShutdownResponse(false);
        m_shutdownEvent.wait(static_cast<DWORD>(kSoon.count()));
        EXPECT_TRUE(ShutdownSignalled()) << "the answer came, the delay is a minute";
        StopTree();
        m_shutdownEvent.reset();
    }
}

// A thread that never comes back from its prepare packet keeps the lane from being done:
// the delay runs out, the thread is named, and the stop goes on.
class ObjectManagerStuckThreadTest : public ObjectManagerTimerTest
{
protected:
    void OnEvent(const std::string& strThread, EventPacket& evt) override
    {
        ObjectManagerTest::OnEvent(strThread, evt);
        if (strThread == "Beta" && evt.GetPacketID() == kPrepare)
            m_release.wait();
    }

    ZelkQuor::SyncGate m_release;
};

TEST_F(ObjectManagerStuckThreadTest, AThreadStillInItsPrepareKeepsTheDelayToItsBound)
{
    m_release.close();
    const DWORD nDelayMs = 300;
    ThreadBase* pManager = StartShortManager(nDelayMs, 60000, false);
    ASSERT_NE(nullptr, pManager);
    const ThreadTestSupport::Clock::time_point start = ThreadTestSupport::Clock::now();
    pManager->PostMessage(NewRequest("TERMINATE"), false);
    m_shutdownEvent.wait(static_cast<DWORD>(kSoon.count()));
    const double dElapsedMs = ThreadTestSupport::MillisecondsSince(start);
    m_release.open();
    ASSERT_TRUE(ShutdownSignalled());
    EXPECT_GE(dElapsedMs, nDelayMs - 20.0);
    EXPECT_NE(std::string::npos, ShutdownLogText().find("ran out before the lane was done: Beta (its prepare packet "
                                                        "not handled)"))
        << ShutdownLogText();
}

TEST_F(ObjectManagerTimerTest, DebugPulseRepeatsThroughTheTree)
{
    ThreadBase* pManager = StartShortManager(60000, 50, true);
    ASSERT_NE(nullptr, pManager);
    EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPulse, 3); }));
    FlushBehindProxy();
    for (const std::string& strName : kBehindProxy)
        EXPECT_EQ(0u, m_log.Count(strName, kPulse)) << strName;
}

TEST_F(ObjectManagerTimerTest, PulseStaysOffUnlessEnabled)
{
    ThreadBase* pManager = StartShortManager(60000, 20, false);
    ASSERT_NE(nullptr, pManager);
    // Once the prepare packet went round the loop runs; five pulse periods then pass
    // without a pulse.
    pManager->PostMessage(NewRequest("TERMINATE"), false);
    EXPECT_TRUE(WaitUntil([&] { return EachReachedHas(kPrepare, 1); }));
    EXPECT_TRUE(ThreadTestSupport::StaysFalse([&] { return m_log.Count("Beta", kPulse) != 0; }));
}
