// The timers: a thread's timer client, the timer thread's queue and arming decisions
// (against a recording one-shot, so that each step can be driven in order), and the
// Linux timer thread with the real POSIX timer, signal and control pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LinuxTimerThread.h"
#include "PosIXThreadSupport.h"
#include "ThreadTestSupport.h"
#include "ThreadTreeTestFixture.h"
#include "ThreadValidator.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "TimerThreadBase.h"

using namespace ThreadTreeTesting;
using ThreadTestSupport::WaitUntil;

namespace
{

const char kTimerTorvikLibrary[] = "..\\Bin\\torvik.dll";

// A timer thread whose one-shot only records what it was asked; never started, so the
// test drives its queue by hand.
class RecordingTimerThread : public TimerThreadBase
{
public:
    void StartTimerImpl() override { m_vArmed.push_back(m_nCurrentTimerLen); }
    void ResetTimerImpl() override { ++m_nDisarmed; }

    using TimerThreadBase::HandleEvent;
    using TimerThreadBase::ProcessTimerPacket;

    bool Armed() const { return m_bActive; }
    // The expiry time of the earliest waiting record.
    TimerThreadBase::TimerTime NextDue() const { return m_TimerQueue.top().ExpirationSystemTime; }

    // Takes every packet the timer thread queued for itself; the caller deletes them.
    std::vector<EventPacket*> TakeQueued()
    {
        std::vector<EventPacket*> vPackets;
        while (EventPacket* p = m_Eventque.dequeue(false))
            vPackets.push_back(p);
        return vPackets;
    }

    std::vector<std::uint32_t> m_vArmed;
    int m_nDisarmed = 0;
};

TimerEventPacket* NewRequest(const char* szId, ThreadBase* pOwner, DWORD nId, DWORD nFirst = 0, DWORD nInterval = 0,
                             LONG nCount = 0)
{
    TimerEventPacket* p = ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket(szId, "Owner");
    p->Initialize(pOwner, nFirst, nInterval, nCount, nId);
    return p;
}

// nMs after tBase.
TimerThreadBase::TimerTime After(TimerThreadBase::TimerTime tBase, std::int32_t nMs)
{
    return tBase + static_cast<TimerThreadBase::TimerTime>(nMs) * TimerThreadBase::NS_PER_MS;
}

TimerThreadBase::TimerTime Later(std::int32_t nMs)
{
    return After(TimerThreadBase::GetTimerClock(), nMs);
}

// The queue of the recording timer thread, with its owner: an unstarted test thread that
// collects expiries in its queue.
class TimerQueueTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        m_pTimers.reset(new RecordingTimerThread());
        // Listed as starting it would list it: its cleanups go to itself through the validator.
        ThreadValidator::GetThreadValidator()->AddValidThreadPtr(m_pTimers.get());
        m_pOwner.reset(NewListedTestThread());
        TimerSupport::SetTimerThread(m_pTimers.get());
    }

    void TearDown() override
    {
        TimerSupport::SetTimerThread(nullptr);
        m_pOwner.reset();
        m_pTimers.reset();
        ThreadTreeTest::TearDown();
    }

    void Request(const char* szId, DWORD nId, DWORD nFirst = 0, DWORD nInterval = 0, LONG nCount = 0)
    {
        std::unique_ptr<TimerEventPacket> p(NewRequest(szId, m_pOwner.get(), nId, nFirst, nInterval, nCount));
        m_pTimers->ProcessTimerPacket(p.get());
    }

    // Handles every queued cleanup packet once; the number handled.
    int RunCleanups()
    {
        int nHandled = 0;
        for (EventPacket* p : m_pTimers->TakeQueued())
        {
            if (p->GetPacketID() == TimerThreadBase::CLEANUP_TIMERS_PACKET_ID)
            {
                m_pTimers->HandleEvent(p);
                ++nHandled;
            }
            delete p;
        }
        return nHandled;
    }

    // The timer ids of the expiries that reached the owner, in order.
    std::vector<DWORD> TakeExpiries()
    {
        std::vector<DWORD> vIds;
        while (EventPacket* p = m_pOwner->m_Eventque.dequeue(false))
        {
            if (TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(p))
            {
                EXPECT_EQ(std::string(TimerEventPacket::TIMER_TRIGGERED_PACKET_ID), pTimer->GetPacketID());
                EXPECT_EQ(m_pOwner.get(), pTimer->GetThreadId());
                vIds.push_back(pTimer->GetTimerId());
            }
            delete p;
        }
        return vIds;
    }

    std::unique_ptr<RecordingTimerThread> m_pTimers;
    std::unique_ptr<TestThread> m_pOwner;
};

TEST_F(TimerQueueTest, ArmsForTheEarliestExpiryOnly)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 1, 500, 0, 1);
    ASSERT_EQ(1u, m_pTimers->m_vArmed.size());
    EXPECT_NEAR(500.0, m_pTimers->m_vArmed[0], 15.0);

    // An earlier expiry disarms and re-arms; a later one leaves the arming alone.
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 2, 200, 0, 1);
    ASSERT_EQ(2u, m_pTimers->m_vArmed.size());
    EXPECT_NEAR(200.0, m_pTimers->m_vArmed[1], 15.0);
    EXPECT_EQ(1, m_pTimers->m_nDisarmed);
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 3, 900, 0, 1);
    EXPECT_EQ(2u, m_pTimers->m_vArmed.size());
    EXPECT_EQ(3u, m_pTimers->GetWaitingCount());

    // Setting a waiting timer again replaces it instead of doubling it.
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 3, 700, 0, 1);
    EXPECT_EQ(3u, m_pTimers->GetWaitingCount());
}

TEST_F(TimerQueueTest, ShortTimerFiresAtOnceWithoutArming)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 7, 5, 0, 1);
    EXPECT_TRUE(m_pTimers->m_vArmed.empty());
    EXPECT_EQ(std::vector<DWORD>{7}, TakeExpiries());
    EXPECT_EQ(0u, m_pTimers->GetWaitingCount());
}

// The expiries lie far enough apart that a slow machine between the requests cannot swap
// them; a firing only ever comes later than asked, which only brings more records due.
TEST_F(TimerQueueTest, TimersWithinTheResolutionFireTogetherEarliestFirst)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 2, 400, 0, 1);
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 1, 300, 0, 1);
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 3, 600, 0, 1);
    m_pTimers->FireExpiredTimers(Later(450), true, false);
    EXPECT_EQ((std::vector<DWORD>{1, 2}), TakeExpiries());
    EXPECT_EQ(1u, m_pTimers->GetWaitingCount());
    // Due 10 ms after this firing at the most: it fires with it.
    m_pTimers->FireExpiredTimers(Later(590), false, false);
    EXPECT_EQ(std::vector<DWORD>{3}, TakeExpiries());
}

// Many timers set, some killed and some set again from anywhere in the queue: every live
// one fires once, in the order of its expiry, and a killed one never. Each length counts
// from when its own request ran, so the expected order comes from the clock read around
// each request; a slow machine then moves the expiries, not the expectation.
TEST_F(TimerQueueTest, ManyTimersKilledOrSetAgainFromAnywhereFireTheLiveOnesOnceInOrder)
{
    using TimerTime = TimerThreadBase::TimerTime;
    struct Due
    {
        TimerTime tEarliest = 0; // the clock before the request, plus the length
        TimerTime tLatest = 0;   // the clock after it, plus the length
    };
    std::map<DWORD, Due> dues;
    auto set = [&](DWORD nId, DWORD nLength) {
        const TimerTime tBefore = TimerThreadBase::GetTimerClock();
        Request(TimerEventPacket::SET_TIMER_PACKET_ID, nId, nLength, 0, 1);
        dues[nId] = {After(tBefore, static_cast<std::int32_t>(nLength)),
                     After(TimerThreadBase::GetTimerClock(), static_cast<std::int32_t>(nLength))};
    };
    // The order the ids must fire in: by earliest expiry, each id after one that was due
    // no later than it could be.
    auto expectInOrder = [&](std::vector<DWORD> vLive, const std::vector<DWORD>& vFired) {
        std::sort(vLive.begin(), vLive.end());
        std::vector<DWORD> vFiredSorted = vFired;
        std::sort(vFiredSorted.begin(), vFiredSorted.end());
        EXPECT_EQ(vLive, vFiredSorted) << "not every live timer fired once";
        for (size_t n = 1; n < vFired.size(); ++n)
        {
            const Due& before = dues[vFired[n - 1]];
            const Due& after = dues[vFired[n]];
            EXPECT_LE(before.tEarliest, after.tLatest)
                << "timer " << vFired[n - 1] << " fired before " << vFired[n] << ", which was due earlier";
        }
    };

    const DWORD nTimers = 1000;
    auto rank = [](DWORD nId) { return (nId * 7919u) % 1000u; }; // a shuffle of 0..999
    for (DWORD nId = 0; nId < nTimers; ++nId)
        set(nId, 1000 + 100 * rank(nId));
    std::vector<DWORD> vFirst;
    std::vector<DWORD> vAgain;
    for (DWORD nId = 0; nId < nTimers; ++nId)
    {
        if (nId % 3 == 0)
            Request(TimerEventPacket::KILL_TIMER_PACKET_ID, nId);
        else if (nId % 5 == 0)
        {
            set(nId, 200000 + 100 * nId);
            vAgain.push_back(nId);
        }
        else
            vFirst.push_back(nId);
    }
    RunCleanups();
    EXPECT_EQ(vFirst.size() + vAgain.size(), m_pTimers->GetWaitingCount());

    m_pTimers->FireExpiredTimers(Later(150000), false, false);
    expectInOrder(vFirst, TakeExpiries());
    EXPECT_EQ(vAgain.size(), m_pTimers->GetWaitingCount());
    m_pTimers->FireExpiredTimers(Later(400000), false, false);
    expectInOrder(vAgain, TakeExpiries());
    EXPECT_EQ(0u, m_pTimers->GetWaitingCount());
}

// With nothing waiting, the cleanup that follows a firing or a kill arms nothing and
// posts no further cleanup, so the timer thread goes quiet.
TEST_F(TimerQueueTest, EmptyQueueDoesNotSpin)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 1, 50, 0, 1);
    const std::size_t nArmed = m_pTimers->m_vArmed.size();
    m_pTimers->ResetTimer(false);
    m_pTimers->FireExpiredTimers(Later(50), true, false);
    EXPECT_EQ(std::vector<DWORD>{1}, TakeExpiries());
    EXPECT_EQ(1, RunCleanups());
    EXPECT_EQ(0, RunCleanups()) << "the cleanup posted another cleanup";
    EXPECT_EQ(nArmed, m_pTimers->m_vArmed.size());
    EXPECT_FALSE(m_pTimers->Armed());

    Request(TimerEventPacket::KILL_TIMER_PACKET_ID, 9);
    EXPECT_EQ(1, RunCleanups());
    EXPECT_EQ(0, RunCleanups());
    EXPECT_EQ(nArmed, m_pTimers->m_vArmed.size());
}

// A repeating timer whose interval lies within the resolution: once a firing has re-armed
// it, neither the cleanup that follows nor a firing up to the resolution early takes it
// again before its next expiry; it waits armed, one expiry per period. The firings are
// given their times, from the record's own due time, so a slow machine changes nothing.
TEST_F(TimerQueueTest, RepeatingTimerWaitsForItsNextPeriod)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 8, 1000, 10, 4);
    m_pTimers->ResetTimer(false);
    const TimerThreadBase::TimerTime base = After(m_pTimers->NextDue(), -1000);
    auto at = [&](std::int32_t nMs) { return After(base, nMs); };
    m_pTimers->FireExpiredTimers(at(1100), true, false);
    EXPECT_EQ(std::vector<DWORD>{8}, TakeExpiries());
    EXPECT_EQ(1, RunCleanups());
    EXPECT_EQ(0, RunCleanups()) << "the cleanups did not stop";
    EXPECT_TRUE(TakeExpiries().empty());
    EXPECT_EQ(1u, m_pTimers->GetWaitingCount());
    EXPECT_TRUE(m_pTimers->Armed());

    // Its next expiry is the first of its periods after that firing (due + 110 ms, the ten
    // periods it was late are skipped): 5 ms before it, within the resolution, it stays;
    // then it fires, and again waits for its period.
    m_pTimers->ResetTimer(false);
    m_pTimers->FireExpiredTimers(at(1105), false, false);
    EXPECT_TRUE(TakeExpiries().empty()) << "fired before its period was over";
    m_pTimers->FireExpiredTimers(at(1110), true, false);
    EXPECT_EQ(std::vector<DWORD>{8}, TakeExpiries());
    RunCleanups();
    m_pTimers->FireExpiredTimers(at(1119), false, false);
    EXPECT_TRUE(TakeExpiries().empty());
    m_pTimers->FireExpiredTimers(at(1120), false, false);
    EXPECT_EQ(std::vector<DWORD>{8}, TakeExpiries());
}

// Another timer due within the resolution of a firing still fires with it, while a
// re-armed one that is not due stays.
TEST_F(TimerQueueTest, ReArmedTimerStaysWhileANewOneFiresWithinTheResolution)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 1, 100, 1000, 3);
    m_pTimers->ResetTimer(false);
    const TimerThreadBase::TimerTime base = After(m_pTimers->NextDue(), -100);
    auto at = [&](std::int32_t nMs) { return After(base, nMs); };
    m_pTimers->FireExpiredTimers(at(200), true, false);
    RunCleanups();
    EXPECT_EQ(std::vector<DWORD>{1}, TakeExpiries());
    // Timer 1 is next due at 1100 (its due time plus the period); timer 2 at about 900.
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 2, 900, 0, 1);
    m_pTimers->FireExpiredTimers(at(1095), false, false);
    EXPECT_EQ(std::vector<DWORD>{2}, TakeExpiries());
    m_pTimers->FireExpiredTimers(at(1100), false, false);
    EXPECT_EQ(std::vector<DWORD>{1}, TakeExpiries());
}

// A late firing does not move the schedule: the next expiry is the due time plus the
// period, so lateness never accumulates, and periods already past are skipped with one
// expiry, never delivered in a burst.
TEST_F(TimerQueueTest, LateFiringKeepsTheScheduleAndSkipsPeriodsAlreadyPast)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 6, 100, 100, 10);
    m_pTimers->ResetTimer(false);
    const TimerThreadBase::TimerTime due = m_pTimers->NextDue();
    auto at = [&](std::int32_t nMs) { return After(due, nMs); };
    const struct
    {
        std::int32_t nFiredAt;
        bool bExpires;
        std::int32_t nNextDue;
    } steps[] = {
        {30, true, 100},   // 30 ms late: the next period still ends at due + 100
        {99, false, 100},  // within the resolution, but a re-armed record waits for its time
        {100, true, 200},
        {455, true, 500},  // two and a half periods late: one expiry, 300 and 400 skipped
        {500, true, 600},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.nFiredAt);
        m_pTimers->FireExpiredTimers(at(step.nFiredAt), step.bExpires, false);
        EXPECT_EQ(step.bExpires ? std::vector<DWORD>{6} : std::vector<DWORD>{}, TakeExpiries());
        RunCleanups();
        EXPECT_TRUE(TakeExpiries().empty()) << "a cleanup delivered a skipped period";
        ASSERT_EQ(1u, m_pTimers->GetWaitingCount());
        EXPECT_EQ(at(step.nNextDue), m_pTimers->NextDue());
    }
}

// A firing within the resolution before the due time counts the next period from the
// due time; from the firing it would come early again and again.
TEST_F(TimerQueueTest, EarlyFiringDoesNotShortenTheNextPeriod)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 5, 100, 100, 3);
    m_pTimers->ResetTimer(false);
    ASSERT_EQ(1u, m_pTimers->GetWaitingCount());
    // Times from the record's own due time, so a slow machine cannot move them.
    const TimerThreadBase::TimerTime due = m_pTimers->NextDue();
    auto at = [&](std::int32_t nMs) { return After(due, nMs); };
    m_pTimers->FireExpiredTimers(at(-5), true, false);
    RunCleanups();
    EXPECT_EQ(std::vector<DWORD>{5}, TakeExpiries());
    m_pTimers->FireExpiredTimers(at(97), false, false);
    EXPECT_TRUE(TakeExpiries().empty()) << "the second period was measured from the early firing";
    m_pTimers->FireExpiredTimers(at(100), false, false);
    EXPECT_EQ(std::vector<DWORD>{5}, TakeExpiries());
}

// Between a firing and the next cleanup a repeating timer waits in the timer list; a
// kill that arrives then must still stop it.
TEST_F(TimerQueueTest, KillBetweenFiringAndCleanupStopsARepeatingTimer)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 4, 100, 100, 5);
    m_pTimers->ResetTimer(false);
    m_pTimers->FireExpiredTimers(Later(100), true, false);
    EXPECT_EQ(std::vector<DWORD>{4}, TakeExpiries());
    EXPECT_EQ(0u, m_pTimers->GetWaitingCount());

    Request(TimerEventPacket::KILL_TIMER_PACKET_ID, 4);
    RunCleanups();
    RunCleanups();
    EXPECT_EQ(0u, m_pTimers->GetWaitingCount());
    m_pTimers->FireExpiredTimers(Later(1000), false, false);
    EXPECT_TRUE(TakeExpiries().empty());
}

// A timer set by an earlier thread at the owner's address carries that thread's generation:
// its expiries never reach the owner.
TEST_F(TimerQueueTest, ExpiriesReachOnlyTheListingThatSetTheTimer)
{
    std::unique_ptr<TestThread> pEarlier(NewListedTestThread());
    const std::uint64_t nEarlier = pEarlier->GetValidatorGeneration();
    pEarlier.reset();
    std::unique_ptr<TimerEventPacket> pStale(
        NewRequest(TimerEventPacket::SET_TIMER_PACKET_ID, m_pOwner.get(), 4, 100, 0, 1));
    pStale->SetThreadGeneration(nEarlier);
    m_pTimers->ProcessTimerPacket(pStale.get());
    std::unique_ptr<TimerEventPacket> pOwn(
        NewRequest(TimerEventPacket::SET_TIMER_PACKET_ID, m_pOwner.get(), 5, 100, 0, 1));
    pOwn->SetThreadGeneration(m_pOwner->GetValidatorGeneration());
    m_pTimers->ProcessTimerPacket(pOwn.get());
    m_pTimers->FireExpiredTimers(Later(100), true, false);
    EXPECT_EQ(std::vector<DWORD>{5}, TakeExpiries());
}

TEST_F(TimerQueueTest, LastExpiryTakesTheIdOffTheAliveList)
{
    TimerSupport* pClient = m_pOwner->GetTimerSupport();
    pClient->ActivateTimer(6);
    ASSERT_TRUE(pClient->IsTimerAlive(6));
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 6, 100, 100, 2);
    m_pTimers->FireExpiredTimers(Later(100), true, false);
    RunCleanups();
    EXPECT_TRUE(pClient->IsTimerAlive(6));
    std::unique_ptr<TimerEventPacket> pOther(NewRequest("OTHER_REQUEST", m_pOwner.get(), 6, 1, 1, 1));
    m_pTimers->HandleEvent(pOther.get()); // a request of another id changes nothing
    m_pTimers->FireExpiredTimers(Later(200), false, false);
    EXPECT_FALSE(pClient->IsTimerAlive(6));
    EXPECT_TRUE(pClient->IsTimerActive(6));
    EXPECT_EQ((std::vector<DWORD>{6, 6}), TakeExpiries());
}

TEST_F(TimerQueueTest, ExpiriesForAThreadNoLongerLiveAreDropped)
{
    Request(TimerEventPacket::SET_TIMER_PACKET_ID, 1, 100, 0, 1);
    ThreadValidator::GetThreadValidator()->RemoveValidThreadPtr(m_pOwner.get());
    m_pTimers->FireExpiredTimers(Later(100), false, false);
    EXPECT_EQ(0u, m_pOwner->m_Eventque.getSize());
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(m_pOwner.get());
}

// The client: requests go to the registered timer thread, and the id lists follow.
TEST_F(TimerQueueTest, ClientListsFollowSetBeginAndKill)
{
    TimerSupport* pClient = m_pOwner->GetTimerSupport();
    ThreadBase* pRegistered = TimerSupport::GetTimerThread();
    TimerSupport::SetTimerThread(nullptr);
    pClient->SetTimerImpl(1, 100, 0, 1);
    EXPECT_FALSE(pClient->IsTimerActive(1));
    EXPECT_EQ(0u, m_pTimers->m_Eventque.getSize());
    TimerSupport::SetTimerThread(pRegistered);

    pClient->SetTimerImpl(1, 100, 0, 1);
    pClient->SetTimerImpl(1, 100, 0, 1);
    pClient->BeginTimerImpl(1, 100, 0, 1); // alive already: nothing posted
    EXPECT_EQ(2u, m_pTimers->m_Eventque.getSize());
    EXPECT_TRUE(pClient->IsTimerActive(1));
    EXPECT_TRUE(pClient->IsTimerAlive(1));
    pClient->DeActivateTimer(1);
    EXPECT_FALSE(pClient->IsTimerActive(1)) << "an id stands only once in the list";

    pClient->KillTimerImpl(2); // never set: still posted
    EXPECT_EQ(3u, m_pTimers->m_Eventque.getSize());
    for (EventPacket* p : m_pTimers->TakeQueued())
        delete p;
}

// ---- the Linux timer thread ----

// The expiries a thread saw, with their times from the test's start.
class ExpiryLog
{
public:
    ExpiryLog() : m_start(ThreadTestSupport::Clock::now()) {}

    void Attach(RecordingThread* pThread)
    {
        pThread->SetOnEvent([this](RecordingThread&, EventPacket& evt) {
            TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(&evt);
            if (pTimer == nullptr)
                return;
            std::lock_guard<std::mutex> lock(m_lock);
            m_vSeen.emplace_back(pTimer->GetTimerId(), ThreadTestSupport::MillisecondsSince(m_start));
        });
    }
    void Restart() { m_start = ThreadTestSupport::Clock::now(); }
    std::vector<double> TimesOf(DWORD nId)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<double> v;
        for (const auto& seen : m_vSeen)
            if (seen.first == nId)
                v.push_back(seen.second);
        return v;
    }
    std::size_t CountOf(DWORD nId) { return TimesOf(nId).size(); }

private:
    std::mutex m_lock;
    ThreadTestSupport::Clock::time_point m_start;
    std::vector<std::pair<DWORD, double>> m_vSeen;
};

class LinuxTimerTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        ServeLoadConfig({"LoadConfig.xml"});
        m_pTimerThread = CallGenericClassFactory<ThreadBase>("CreateNewTimerThread", kTimerTorvikLibrary);
        ASSERT_NE(nullptr, m_pTimerThread);
        m_pTimerThread->StartThread(nullptr, "", "TimerThread", "Tests", "LoadConfig");
        ASSERT_TRUE(WaitForStartUp(m_pTimerThread));
        ASSERT_TRUE(StartTreeAndWait() != nullptr);
        m_pOwner = dynamic_cast<RecordingThread*>(m_pRoot);
        ASSERT_NE(nullptr, m_pOwner);
        m_log.Attach(m_pOwner);
    }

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
        }
        ThreadTreeTest::TearDown();
    }

    TimerSupport* Client() { return m_pOwner->GetTimerSupport(); }

    ThreadBase* m_pTimerThread = nullptr;
    RecordingThread* m_pOwner = nullptr;
    ExpiryLog m_log;
};

TEST_F(LinuxTimerTest, RepeatingTimerFiresAtFirstLengthThenAtTheInterval)
{
    m_log.Restart();
    Client()->SetTimerImpl(11, 1000, 500, 3);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(11) >= 3; }));
    const std::vector<double> vTimes = m_log.TimesOf(11);
    const double dExpected[] = {1000.0, 1500.0, 2000.0};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(vTimes[i], dExpected[i] - 15.0) << "expiry " << i;
        EXPECT_LE(vTimes[i], dExpected[i] + 150.0) << "expiry " << i;
    }
    EXPECT_FALSE(Client()->IsTimerAlive(11));
    EXPECT_TRUE(Client()->IsTimerActive(11));

    // A sentinel a little later shows that no fourth expiry followed.
    Client()->SetTimerImpl(12, 300, 0, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(12) == 1; }));
    EXPECT_EQ(3u, m_log.CountOf(11));
}

TEST_F(LinuxTimerTest, KilledTimersNeverFire)
{
    // 21 waits while 22 fires; the kill, after 22's second expiry, comes long before 21
    // is due, even on a loaded machine.
    const ThreadTestSupport::Clock::time_point set21 = ThreadTestSupport::Clock::now();
    Client()->SetTimerImpl(21, 1000, 0, 1);
    Client()->SetTimerImpl(22, 50, 50, 100);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(22) >= 2; }));
    Client()->KillTimerImpl(21);
    Client()->KillTimerImpl(22);
    ASSERT_LT(ThreadTestSupport::MillisecondsSince(set21), 500.0) << "too slow to kill 21 well before it is due";
    EXPECT_FALSE(Client()->IsTimerActive(21));
    EXPECT_FALSE(Client()->IsTimerAlive(22));

    // Set after the kills and due after 21 would have been: its expiry comes after any of 21's.
    Client()->SetTimerImpl(23, 1000, 0, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(23) == 1; }));
    const std::size_t nRepeats = m_log.CountOf(22);
    EXPECT_EQ(0u, m_log.CountOf(21));
    // One expiry may have been on its way when the kill was asked for.
    Client()->SetTimerImpl(24, 200, 0, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(24) == 1; }));
    EXPECT_EQ(nRepeats, m_log.CountOf(22));
}

// An arming whose command waits before the signal thread takes it up (a late wake-up of
// that thread on a loaded machine) still ends when the timer is due: the wait is not added.
// The signal thread splits each command under the process-wide split lock; holding that
// lock keeps the command waiting.
TEST_F(LinuxTimerTest, ArmingThatWaitedToBeTakenUpStillEndsWhenDue)
{
    LinuxTimerThread* pLinux = dynamic_cast<LinuxTimerThread*>(m_pTimerThread);
    ASSERT_NE(nullptr, pLinux);
    auto pipeEmpty = [&] {
        int nQueued = 0;
        return ioctl(pLinux->GetControlPipe()[0], FIONREAD, &nQueued) == 0 && nQueued == 0;
    };
    {
        std::lock_guard<ZelkQuor::SyncMutex> hold(ThreadBase::m_LockStrTok);
        m_log.Restart();
        Client()->SetTimerImpl(13, 500, 0, 1);
        ASSERT_TRUE(WaitUntil([&] { return pLinux->GetWaitingCount() == 1 && pipeEmpty(); }));
        // The command's length counts from its writing; 300 ms of it pass while it waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(13) == 1; }));
    const double dFired = m_log.TimesOf(13)[0];
    EXPECT_GE(dFired, 500.0 - 15.0);
    EXPECT_LE(dFired, 500.0 + 150.0) << "the time the command waited was added to the arming";
}

// An owner that is gone before its timer fires gets nothing; the packet is dropped.
TEST_F(LinuxTimerTest, ExpiriesGoOnlyToLiveThreads)
{
    std::unique_ptr<TestThread> pGone(NewListedTestThread());
    pGone->GetTimerSupport()->SetTimerImpl(31, 50, 0, 1);
    std::unique_ptr<TestThread> pLive(NewListedTestThread());
    pLive->GetTimerSupport()->SetTimerImpl(31, 100, 0, 1);
    pGone.reset();

    Client()->SetTimerImpl(32, 300, 0, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(32) == 1; }));
    EXPECT_EQ(1u, pLive->m_Eventque.getSize());
    EXPECT_FALSE(pLive->GetTimerSupport()->IsTimerAlive(31));
}

// The signal goes to the signal thread alone: a thread that leaves it unblocked sees no
// interrupted call while timers fire.
TEST_F(LinuxTimerTest, OnlyTheSignalThreadReceivesTheTimerSignal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, PosIXThreadSupport::GetTimerSignal());
    sigset_t old;
    ASSERT_EQ(0, pthread_sigmask(SIG_UNBLOCK, &set, &old));

    LinuxTimerThread* pLinux = dynamic_cast<LinuxTimerThread*>(m_pTimerThread);
    ASSERT_NE(nullptr, pLinux);
    Client()->SetTimerImpl(41, 10, 10, 40);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    int nInterrupted = 0;
    const ThreadTestSupport::Clock::time_point start = ThreadTestSupport::Clock::now();
    while (m_log.CountOf(41) < 40 && ThreadTestSupport::MillisecondsSince(start) < 5000)
    {
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 20) < 0 && errno == EINTR)
            ++nInterrupted;
    }
    close(fds[0]);
    close(fds[1]);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    ASSERT_EQ(40u, m_log.CountOf(41));
    // Forty expiries of a 10 ms timer, each at most the resolution early, span more than
    // 300 ms: no burst.
    const std::vector<double> vTimes = m_log.TimesOf(41);
    EXPECT_GE(vTimes.back() - vTimes.front(), 300.0);
    EXPECT_EQ(0, nInterrupted);
    EXPECT_NE(0, pLinux->GetSignalThreadTid());
    EXPECT_NE(static_cast<long>(syscall(SYS_gettid)), pLinux->GetSignalThreadTid());
}

// A 10 ms repeating timer delivers one expiry per period: about a hundred in a second,
// with no two of them back to back.
TEST_F(LinuxTimerTest, RepeatingTimerDeliversOneExpiryPerPeriod)
{
    const ThreadTestSupport::Clock::time_point set = ThreadTestSupport::Clock::now();
    m_log.Restart();
    Client()->SetTimerImpl(61, 10, 10, 100000);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(61) >= 1; }));
    const double dFirst = m_log.TimesOf(61).front();
    ASSERT_TRUE(WaitUntil([&] { return !m_log.TimesOf(61).empty() && m_log.TimesOf(61).back() >= dFirst + 1000.0; }));
    Client()->KillTimerImpl(61);
    const double dLived = ThreadTestSupport::MillisecondsSince(set);
    std::vector<double> vTimes = m_log.TimesOf(61);
    // One expiry a period over the timer's whole life, whenever the receiver saw them.
    EXPECT_LE(static_cast<double>(vTimes.size()), dLived / 10.0 + 2.0);
    std::size_t nInSecond = 0;
    int nBackToBack = 0;
    for (std::size_t i = 0; i < vTimes.size() && vTimes[i] < dFirst + 1000.0; ++i)
    {
        ++nInSecond;
        if (i > 0 && vTimes[i] - vTimes[i - 1] < 3.0)
            ++nBackToBack;
    }
    // A late firing is not made up, so a loaded machine gives fewer, never more, from the
    // first on time. A first seen late brings the ones queued behind it into the second
    // (103 seen on two loaded cores): their bound is the timer's life above. A receiver held
    // up now and then takes a few expiries back to back; in pairs it would be half.
    const std::size_t nQueuedBehindFirst = dFirst > 10.0 ? static_cast<std::size_t>((dFirst - 10.0) / 10.0) : 0;
    EXPECT_LE(nInSecond, 102u + nQueuedBehindFirst);
    EXPECT_GE(nInSecond, 50u);
    EXPECT_LE(nBackToBack, 15) << "expiries came in pairs, " << nInSecond << " in the second";
}

// The shutdown of one timer thread leaves a timer thread started after it in the same
// process working.
TEST_F(LinuxTimerTest, ATimerThreadStartedAfterAnotherShutDownServesItsTimers)
{
    m_pTimerThread->StartShutdown(3000, true);
    ASSERT_TRUE(m_pTimerThread->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    delete m_pTimerThread;
    m_pTimerThread = CallGenericClassFactory<ThreadBase>("CreateNewTimerThread", kTimerTorvikLibrary);
    ASSERT_NE(nullptr, m_pTimerThread);
    m_pTimerThread->StartThread(nullptr, "", "TimerThread", "Tests", "LoadConfig");
    ASSERT_TRUE(WaitForStartUp(m_pTimerThread));
    Client()->SetTimerImpl(71, 50, 0, 1);
    EXPECT_TRUE(WaitUntil([&] { return m_log.CountOf(71) == 1; }));
}

// After the shutdown packet nothing more is delivered and every record is gone.
TEST_F(LinuxTimerTest, ShutdownDropsEveryTimer)
{
    Client()->SetTimerImpl(51, 200, 0, 1);
    Client()->SetTimerImpl(52, 20, 20, 1000);
    ASSERT_TRUE(WaitUntil([&] { return m_log.CountOf(52) >= 1; }));
    TimerThreadBase* pTimers = dynamic_cast<TimerThreadBase*>(m_pTimerThread);
    m_pTimerThread->StartShutdown(3000, true);
    ASSERT_TRUE(m_pTimerThread->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    EXPECT_EQ(0u, pTimers->GetWaitingCount());
    EXPECT_EQ(0u, pTimers->GetListCount());
    const std::size_t nSeen = m_log.CountOf(52);
    EXPECT_TRUE(ThreadTestSupport::StaysFalse([&] { return m_log.CountOf(52) > nSeen + 1 || m_log.CountOf(51) > 0; }));
    delete m_pTimerThread;
    m_pTimerThread = nullptr;
}

// ---- the control pipe ----

// A timer thread that is not started, with a pipe of the test's in place of its own, shows
// the commands its arming writes.
class ControlPipeTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        m_pTimers.reset(new LinuxTimerThread());
        int fds[2];
        ASSERT_EQ(0, pipe2(fds, O_NONBLOCK));
        m_nRead = fds[0];
        m_pTimers->GetControlPipe()[0] = fds[0]; // closed by the timer thread
        m_pTimers->GetControlPipe()[1] = fds[1];
    }
    void TearDown() override
    {
        m_pTimers.reset();
        ThreadTreeTest::TearDown();
    }

    std::string ReadAll()
    {
        char buffer[256];
        const ssize_t n = read(m_nRead, buffer, sizeof(buffer));
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

    std::unique_ptr<LinuxTimerThread> m_pTimers;
    int m_nRead = -1;
};

TEST_F(ControlPipeTest, ArmingWritesOneElevenByteCommand)
{
    const struct
    {
        std::uint32_t nLength;
        const char* szCommand;
    } cases[] = {
        {1500, "STRT:001500"},
        {999999, "STRT:999999"},
        {1000000, "STRT:999999"},   // six digits at most: the rest is armed after it
        {4000000000u, "STRT:999999"},
        {0, ""},                    // fires at once on the arming thread
    };
    for (const auto& c : cases)
    {
        m_pTimers->StartTimer(c.nLength);
        EXPECT_EQ(std::string(c.szCommand), ReadAll()) << c.nLength;
        m_pTimers->ResetTimer(true);
        EXPECT_EQ("STOP:000000", ReadAll()) << c.nLength;
    }
}

} // namespace
