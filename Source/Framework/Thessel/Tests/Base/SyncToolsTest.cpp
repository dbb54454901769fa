// Behaviour of the synchronisation primitives: mutex, event, semaphore, gate, reader/writer
// lock, the scope guards and the thread tools.
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <pthread.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SyncTools.h"

using namespace ZelkQuor;
using namespace ZelkQuor::SyncToolsLinux;

namespace
{

typedef std::chrono::steady_clock Clock;

// Generous bound for anything that should happen "soon".
const std::chrono::milliseconds kSoon(10000);
// Short bounded check that something is still blocked.
const std::chrono::milliseconds kStillBlocked(100);

// Polls pred until it holds or the time is up; true when it holds.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = kSoon)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (!pred())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True when flag stays false for the short check period.
bool StaysFalse(const std::atomic<bool>& flag)
{
    std::this_thread::sleep_for(kStillBlocked);
    return !flag.load();
}

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

LinuxEvent* EventImpl(SyncEvent& event)
{
    return static_cast<LinuxEvent*>(event.getNativeObjectPtr());
}

LinuxGate* GateImpl(SyncGate& gate)
{
    return static_cast<LinuxGate*>(gate.getNativeObjectPtr());
}

LinuxSemaphore* SemaphoreImpl(SyncSemaphore& semaphore)
{
    return static_cast<LinuxSemaphore*>(semaphore.getNativeObjectPtr());
}

} // namespace

// ---- Mutex ----

TEST(SyncMutexTest, OwnerLocksAgainAndOtherThreadBlocksUntilEveryLevelIsUnlocked)
{
    SyncMutex mutex;
    mutex.lock();
    mutex.lock();

    std::atomic<bool> bOtherTryLocked(true);
    std::thread([&] { bOtherTryLocked = mutex.tryLock(); }).join();
    EXPECT_FALSE(bOtherTryLocked.load());

    std::atomic<bool> bOtherLocked(false);
    std::thread other([&] {
        mutex.lock();
        bOtherLocked = true;
        mutex.unlock();
    });
    mutex.unlock();
    EXPECT_TRUE(StaysFalse(bOtherLocked));
    mutex.unlock();
    EXPECT_TRUE(WaitUntil([&] { return bOtherLocked.load(); }));
    other.join();
}

TEST(SyncMutexTest, ReadAndWriteLockArePlainRecursiveLocks)
{
    SyncMutex mutex;
    mutex.readLock();
    mutex.writeLock();
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
    mutex.unlock();
    mutex.unlock();
    std::atomic<bool> bTaken(false);
    std::thread([&] {
        bTaken = mutex.tryLock();
        if (bTaken)
            mutex.unlock();
    }).join();
    EXPECT_TRUE(bTaken.load());
}

// ---- Handles and kind codes ----

TEST(SyncHandleTest, NativeHandlesCarryTheirKindCodes)
{
    SyncMutex mutex;
    SyncSemaphore semaphore(0);
    SyncEvent event;
    SyncGate gate;
    EXPECT_EQ(1, mutex.getNativeObjectPtr()->GetClassType());
    EXPECT_EQ(2, semaphore.getNativeObjectPtr()->GetClassType());
    EXPECT_EQ(3, event.getNativeObjectPtr()->GetClassType());
    EXPECT_EQ(4, gate.getNativeObjectPtr()->GetClassType());
}

TEST(SyncHandleTest, SemaphoreHandlePointsAtItsBasePartAndCastsBack)
{
    SyncSemaphore semaphore(1);
    LinuxSyncBase* pHandle = semaphore.getNativeObjectPtr();
    LinuxSemaphore* pSemaphore = static_cast<LinuxSemaphore*>(pHandle);
    // The virtual-table pointer comes first, so the base part is not the object's start.
    EXPECT_NE(static_cast<void*>(pHandle), static_cast<void*>(pSemaphore));
    EXPECT_TRUE(pSemaphore->tryWait());
}

TEST(SyncHandleTest, HandleSurvivesATripThroughAnUntypedPointer)
{
    SyncEvent event(TRUE, FALSE);
    void* hHandle = event.getNativeObjectPtr();
    LinuxSyncBase* pBase = static_cast<LinuxSyncBase*>(hHandle);
    ASSERT_EQ(LINUX_SYNC_EVENT, pBase->GetClassType());
    static_cast<LinuxEvent*>(pBase)->signal();
    EXPECT_TRUE(event.tryWait());
}

// ---- Event ----

TEST(SyncEventTest, AutoResetTryWaitReportsOnceAndClears)
{
    SyncEvent event;
    EXPECT_FALSE(event.tryWait());
    event.signal();
    EXPECT_TRUE(event.tryWait());
    EXPECT_FALSE(event.tryWait());
}

TEST(SyncEventTest, ManualResetStaysSignaledUntilReset)
{
    SyncEvent event(TRUE, FALSE);
    event.signal();
    for (int i = 0; i < 3; ++i)
    {
        event.wait(0);
        event.wait(kSyncWaitForever);
        EXPECT_TRUE(event.tryWait());
    }
    event.reset();
    EXPECT_FALSE(event.tryWait());
}

TEST(SyncEventTest, InitialStateIsHonoured)
{
    SyncEvent manualSet(TRUE, TRUE);
    EXPECT_TRUE(manualSet.tryWait());
    EXPECT_TRUE(manualSet.tryWait());
    SyncEvent autoSet(FALSE, TRUE);
    EXPECT_TRUE(autoSet.tryWait());
    EXPECT_FALSE(autoSet.tryWait());
}

TEST(SyncEventTest, WaitZeroOnUnsignaledEventReturnsAtOnce)
{
    SyncEvent event;
    const Clock::time_point start = Clock::now();
    event.wait(0);
    EXPECT_LT(MillisecondsSince(start), 200.0);
    EXPECT_FALSE(event.tryWait());
}

TEST(SyncEventTest, TimedWaitOnUnsignaledEventLastsAboutTheTimeOut)
{
    SyncEvent event;
    const Clock::time_point start = Clock::now();
    event.wait(1500);
    const double elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 1490.0);
    EXPECT_LT(elapsed, 3000.0);
}

TEST(SyncEventTest, DeadlineCarriesMillisecondsIntoSeconds)
{
    struct Case
    {
        time_t nowSec;
        long nowNsec;
        DWORD timeout;
        time_t wantSec;
        long wantNsec;
    };
    const Case cases[] = {
        {5, 800123456L, 1500, 7, 300000000L}, // 800 + 500 carries one second
        {5, 999999999L, 1, 6, 0L},            // cut to 999 ms, plus 1 is exactly a second
        {5, 800000000L, 1000, 6, 800000000L}, // whole seconds only
        {5, 123456789L, 0, 5, 123000000L},    // cut to whole milliseconds
        {5, 0L, 999, 5, 999000000L},          // no carry at 999
    };
    for (const Case& c : cases)
    {
        timespec now;
        now.tv_sec = c.nowSec;
        now.tv_nsec = c.nowNsec;
        const timespec deadline = LinuxEvent::MakeDeadline(now, c.timeout);
        EXPECT_EQ(c.wantSec, deadline.tv_sec) << c.nowNsec << " + " << c.timeout;
        EXPECT_EQ(c.wantNsec, deadline.tv_nsec) << c.nowNsec << " + " << c.timeout;
    }
}

TEST(SyncEventTest, TimedWaitEndsEarlyOnSignal)
{
    SyncEvent event;
    std::atomic<bool> bDone(false);
    Clock::time_point start;
    std::thread waiter([&] {
        event.wait(20000);
        bDone = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return EventImpl(event)->GetWaitCount() == 1; }));
    start = Clock::now();
    event.signal();
    ASSERT_TRUE(WaitUntil([&] { return bDone.load(); }));
    EXPECT_LT(MillisecondsSince(start), 5000.0);
    waiter.join();
    // The waiter of an automatic-reset event cleared the state on its way out.
    EXPECT_FALSE(event.tryWait());
}

TEST(SyncEventTest, AutoResetWaitClearsStateAlsoWhenSignaledOnEntry)
{
    SyncEvent event;
    event.signal();
    event.wait(0);
    EXPECT_FALSE(event.tryWait());
    event.signal();
    event.wait(kSyncWaitForever);
    EXPECT_FALSE(event.tryWait());
}

TEST(SyncEventTest, OneSignalReleasesEveryWaiterOfAnAutoResetEvent)
{
    SyncEvent event;
    std::atomic<int> nReturned(0);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            event.wait(kSyncWaitForever);
            ++nReturned;
        });
    ASSERT_TRUE(WaitUntil([&] { return EventImpl(event)->GetWaitCount() == 2; }));
    event.signal();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(2, nReturned.load());
    EXPECT_FALSE(event.tryWait());
}

TEST(SyncEventTest, SignalFollowedByResetStillReleasesTheWaiter)
{
    // The wait is ended by the signal itself, not by finding the state set afterwards.
    SyncEvent event(TRUE, FALSE);
    std::atomic<bool> bDone(false);
    std::thread waiter([&] {
        event.wait(kSyncWaitForever);
        bDone = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return EventImpl(event)->GetWaitCount() == 1; }));
    event.signal();
    event.reset();
    EXPECT_TRUE(WaitUntil([&] { return bDone.load(); }));
    waiter.join();
}

TEST(SyncEventTest, ResetDoesNotReleaseAWaiter)
{
    SyncEvent event;
    std::atomic<bool> bDone(false);
    std::thread waiter([&] {
        event.wait(kSyncWaitForever);
        bDone = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return EventImpl(event)->GetWaitCount() == 1; }));
    event.reset();
    EXPECT_TRUE(StaysFalse(bDone));
    event.signal();
    EXPECT_TRUE(WaitUntil([&] { return bDone.load(); }));
    waiter.join();
}

TEST(SyncEventTest, SignalWithParentWakesTheParentsWaiterNotTheEventsOwn)
{
    SyncEvent parent;
    SyncEvent member;
    LinuxEvent* pMember = EventImpl(member);
    pMember->SetIndex(2);
    pMember->SetParentEvent(EventImpl(parent));
    EXPECT_EQ(2, pMember->GetIndex());
    EXPECT_EQ(EventImpl(parent), pMember->GetParentEvent());

    std::atomic<bool> bParentWaiterDone(false);
    std::atomic<bool> bMemberWaiterDone(false);
    std::thread parentWaiter([&] {
        parent.wait(kSyncWaitForever);
        bParentWaiterDone = true;
    });
    std::thread memberWaiter([&] {
        member.wait(kSyncWaitForever);
        bMemberWaiterDone = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return EventImpl(parent)->GetWaitCount() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return pMember->GetWaitCount() == 1; }));

    member.signal();
    EXPECT_TRUE(WaitUntil([&] { return bParentWaiterDone.load(); }));
    parentWaiter.join();
    EXPECT_TRUE(pMember->IsCurrentlySignaled());
    EXPECT_TRUE(pMember->IsCurrentlySignaled()); // asking does not clear it
    EXPECT_TRUE(StaysFalse(bMemberWaiterDone));
    EXPECT_EQ(1, pMember->GetWaitCount());

    // Detached again, the member wakes its own waiter.
    pMember->SetParentEvent(nullptr);
    member.signal();
    EXPECT_TRUE(WaitUntil([&] { return bMemberWaiterDone.load(); }));
    memberWaiter.join();
}

// The signal wakes its waiters after letting the mutex go; a waiter that wakes at once (a
// timed wait that sees the signal) and deletes the event must not leave the signalling
// thread with a destroyed event. The sanitizer builds see a broadcast on freed memory.
TEST(SyncEventTest, AnEventDeletedByTheWaiterItReleasedIsNotTouchedByTheSignalAfterwards)
{
    for (int i = 0; i < 2000; ++i)
    {
        LinuxEvent* pEvent = new LinuxEvent(TRUE, FALSE);
        std::atomic<bool> bWaiting{false};
        std::thread signaller([&] {
            while (!bWaiting.load())
                std::this_thread::yield();
            pEvent->signal();
        });
        bWaiting.store(true);
        while (!pEvent->IsCurrentlySignaled())
            pEvent->wait(1);
        delete pEvent;
        signaller.join();
    }
}

// With waiters asleep a signal wakes each of them; one that comes while nobody waits leaves
// the event signalled for the next wait.
TEST(SyncEventTest, ASignalWakesEveryWaiterAsleepAndOneWithoutWaitersIsKept)
{
    LinuxEvent event(TRUE, FALSE);
    std::atomic<int> nWoken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            event.wait(kSyncWaitForever);
            ++nWoken;
        });
    while (event.GetWaitCount() < 4)
        std::this_thread::yield();
    event.signal();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(4, nWoken.load());

    LinuxEvent later(FALSE, FALSE);
    later.signal();
    later.wait(10000);
    EXPECT_FALSE(later.IsCurrentlySignaled());
}

TEST(SyncEventTest, WaitForSeveralPatternFindsTheSignaledMember)
{
    // The thread core's wait for several events: attach, poll, wait on the group, poll.
    SyncEvent group;
    SyncEvent members[3];
    LinuxEvent* pGroup = EventImpl(group);
    for (int i = 0; i < 3; ++i)
    {
        EventImpl(members[i])->SetIndex(i);
        EventImpl(members[i])->SetParentEvent(pGroup);
        EXPECT_FALSE(EventImpl(members[i])->tryWait());
    }
    std::thread signaller([&] {
        ASSERT_TRUE(WaitUntil([&] { return pGroup->GetWaitCount() == 1; }));
        members[1].signal();
    });
    pGroup->wait(20000);
    int nFound = -1;
    for (int i = 0; i < 3 && nFound < 0; ++i)
        if (EventImpl(members[i])->tryWait())
            nFound = EventImpl(members[i])->GetIndex();
    signaller.join();
    EXPECT_EQ(1, nFound);
    EXPECT_FALSE(pGroup->IsCurrentlySignaled());
}

// ---- Cancelled waiters ----

// A waiter ended by pthread_cancel must leave the object usable: its mutex unlocked and
// its waiter place given back, so a later signal and a later waiter both proceed.
TEST(SyncCancelTest, AWaiterCancelledInItsWaitLeavesTheObjectUsable)
{
    struct Kind
    {
        const char* szName;
        std::function<void()> wait;
        std::function<void()> release;
    };
    SyncEvent event;
    SyncGate gate;
    SyncSemaphore semaphore(0);
    const Kind kinds[] = {
        {"event", [&] { event.wait(); }, [&] { event.signal(); }},
        {"gate", [&] { gate.wait(); }, [&] { gate.open(); }},
        {"semaphore", [&] { semaphore.wait(); }, [&] { semaphore.post(1); }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.szName);
        pthread_t waiter;
        auto body = [](void* pArg) -> void* {
            (*static_cast<const std::function<void()>*>(pArg))();
            return nullptr;
        };
        ASSERT_EQ(0, pthread_create(&waiter, nullptr, body, const_cast<std::function<void()>*>(&kind.wait)));
        std::this_thread::yield();
        pthread_cancel(waiter);
        void* pResult = nullptr;
        pthread_join(waiter, &pResult);
        EXPECT_EQ(PTHREAD_CANCELED, pResult);

        // Released and waited for on a thread of its own, so a lock left held fails the
        // test instead of hanging it.
        auto pDone = std::make_shared<std::atomic<bool>>(false);
        std::thread second([&kind, pDone] {
            kind.release();
            kind.wait();
            *pDone = true;
        });
        const bool bDone = WaitUntil([&] { return pDone->load(); });
        EXPECT_TRUE(bDone);
        if (bDone)
            second.join();
        else
            second.detach();
    }
}

// ---- Semaphore ----

TEST(SyncSemaphoreTest, TryWaitReportsUnitsWithoutTakingAny)
{
    SyncSemaphore semaphore(0);
    EXPECT_FALSE(semaphore.tryWait());
    semaphore.post(3);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(semaphore.tryWait());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(semaphore.tryWait());
        semaphore.wait();
    }
    EXPECT_FALSE(semaphore.tryWait());
}

TEST(SyncSemaphoreTest, InitialCountIsAvailable)
{
    SyncSemaphore semaphore(2);
    semaphore.wait();
    semaphore.wait();
    EXPECT_FALSE(semaphore.tryWait());
}

TEST(SyncSemaphoreTest, WaitBlocksUntilAPost)
{
    SyncSemaphore semaphore(0);
    std::atomic<int> nTaken(0);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            semaphore.wait();
            ++nTaken;
        });
    ASSERT_TRUE(WaitUntil([&] { return SemaphoreImpl(semaphore)->GetWaitCount() == 3; }));
    semaphore.post(2);
    EXPECT_TRUE(WaitUntil([&] { return nTaken.load() == 2; }));
    std::this_thread::sleep_for(kStillBlocked);
    EXPECT_EQ(2, nTaken.load());
    semaphore.post(1);
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(3, nTaken.load());
    EXPECT_FALSE(semaphore.tryWait());
}

// ---- Gate ----

TEST(SyncGateTest, PulseReleasesCurrentWaitersOnlyAndOpenReleasesEveryone)
{
    SyncGate gate;
    EXPECT_FALSE(gate.tryWait());

    std::atomic<int> nPassed(0);
    std::vector<std::thread> early;
    for (int i = 0; i < 2; ++i)
        early.emplace_back([&] {
            gate.wait();
            ++nPassed;
        });
    ASSERT_TRUE(WaitUntil([&] { return GateImpl(gate)->GetWaitCount() == 2; }));
    std::this_thread::sleep_for(kStillBlocked);
    EXPECT_EQ(0, nPassed.load());

    gate.pulse();
    for (std::thread& t : early)
        t.join();
    EXPECT_EQ(2, nPassed.load());
    EXPECT_FALSE(gate.tryWait());

    std::atomic<bool> bLatePassed(false);
    std::thread late([&] {
        gate.wait();
        bLatePassed = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return GateImpl(gate)->GetWaitCount() == 1; }));
    EXPECT_TRUE(StaysFalse(bLatePassed));

    gate.open();
    EXPECT_TRUE(WaitUntil([&] { return bLatePassed.load(); }));
    late.join();
    EXPECT_TRUE(gate.tryWait());
    gate.wait(); // open: passes at once
    gate.wait();

    gate.close();
    EXPECT_FALSE(gate.tryWait());
}

TEST(SyncGateTest, PulseWithoutWaitersHasNoLastingEffect)
{
    SyncGate gate;
    gate.pulse();
    EXPECT_FALSE(gate.tryWait());
    std::atomic<bool> bPassed(false);
    std::thread waiter([&] {
        gate.wait();
        bPassed = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return GateImpl(gate)->GetWaitCount() == 1; }));
    EXPECT_TRUE(StaysFalse(bPassed));
    gate.open();
    waiter.join();
}

TEST(SyncGateTest, OpenThenCloseStillReleasesTheWaiters)
{
    SyncGate gate;
    std::atomic<bool> bPassed(false);
    std::thread waiter([&] {
        gate.wait();
        bPassed = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return GateImpl(gate)->GetWaitCount() == 1; }));
    gate.open();
    gate.close();
    EXPECT_TRUE(WaitUntil([&] { return bPassed.load(); }));
    waiter.join();
}

// ---- Reader/writer lock ----

TEST(SyncRWLockTest, ReadersShareTheLock)
{
    SyncRWLock rwLock;
    rwLock.readLock();
    std::atomic<bool> bSecondIn(false);
    std::thread second([&] {
        rwLock.readLock();
        bSecondIn = true;
        rwLock.unlock();
    });
    EXPECT_TRUE(WaitUntil([&] { return bSecondIn.load(); }));
    second.join();
    rwLock.unlock();
}

TEST(SyncRWLockTest, WriterExcludesReaders)
{
    SyncRWLock rwLock;
    rwLock.writeLock();
    std::atomic<bool> bReaderIn(false);
    std::thread reader([&] {
        rwLock.readLock();
        bReaderIn = true;
        rwLock.unlock();
    });
    EXPECT_TRUE(StaysFalse(bReaderIn));
    rwLock.unlock();
    EXPECT_TRUE(WaitUntil([&] { return bReaderIn.load(); }));
    reader.join();
}

TEST(SyncRWLockTest, WritersTakeTurns)
{
    SyncRWLock rwLock;
    rwLock.writeLock();
    std::atomic<bool> bSecondIn(false);
    std::thread second([&] {
        rwLock.writeLock();
        bSecondIn = true;
        rwLock.unlock();
    });
    EXPECT_TRUE(StaysFalse(bSecondIn));
    rwLock.unlock();
    EXPECT_TRUE(WaitUntil([&] { return bSecondIn.load(); }));
    second.join();
    // Free again for a reader.
    rwLock.readLock();
    rwLock.unlock();
}

TEST(SyncRWLockTest, WaitingWriterBlocksLaterReadersAndRunsFirst)
{
    SyncRWLock rwLock;
    std::mutex orderLock;
    std::vector<std::string> order;
    auto record = [&](const char* who) {
        std::lock_guard<std::mutex> guard(orderLock);
        order.push_back(who);
    };

    // Two readers in, each held there until released.
    SyncEvent readersIn[2] = {SyncEvent(TRUE, FALSE), SyncEvent(TRUE, FALSE)};
    SyncEvent releaseReader[2] = {SyncEvent(TRUE, FALSE), SyncEvent(TRUE, FALSE)};
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i)
        readers.emplace_back([&, i] {
            rwLock.readLock();
            readersIn[i].signal();
            releaseReader[i].wait(kSyncWaitForever);
            rwLock.unlock();
        });
    readersIn[0].wait(20000);
    readersIn[1].wait(20000);
    ASSERT_TRUE(readersIn[0].tryWait() && readersIn[1].tryWait());

    // A writer arrives and blocks.
    std::atomic<bool> bWriterIn(false);
    SyncEvent releaseWriter(TRUE, FALSE);
    std::thread writer([&] {
        rwLock.writeLock();
        record("writer");
        bWriterIn = true;
        releaseWriter.wait(kSyncWaitForever);
        rwLock.unlock();
    });
    EXPECT_TRUE(StaysFalse(bWriterIn));

    // A third reader arriving now blocks too.
    std::atomic<bool> bThirdIn(false);
    std::thread third([&] {
        rwLock.readLock();
        record("reader");
        bThirdIn = true;
        rwLock.unlock();
    });
    EXPECT_TRUE(StaysFalse(bThirdIn));

    releaseReader[0].signal();
    EXPECT_TRUE(StaysFalse(bWriterIn));
    EXPECT_FALSE(bThirdIn.load());

    releaseReader[1].signal();
    EXPECT_TRUE(WaitUntil([&] { return bWriterIn.load(); }));
    EXPECT_TRUE(StaysFalse(bThirdIn));

    releaseWriter.signal();
    EXPECT_TRUE(WaitUntil([&] { return bThirdIn.load(); }));

    for (std::thread& t : readers)
        t.join();
    writer.join();
    third.join();
    ASSERT_EQ(2u, order.size());
    EXPECT_EQ("writer", order[0]);
    EXPECT_EQ("reader", order[1]);
}

TEST(SyncRWLockTest, ManyThreadsKeepTheInvariant)
{
    SyncRWLock rwLock(true);
    int nValue = 0;
    int nCopy = 0;
    std::atomic<bool> bTorn(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i)
            {
                if (t % 2 == 0)
                {
                    AutoWriteLock<SyncRWLock> guard(&rwLock);
                    ++nValue;
                    ++nCopy;
                }
                else
                {
                    AutoReadLock<SyncRWLock> guard(&rwLock);
                    if (nValue != nCopy)
                        bTorn = true;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(bTorn.load());
    EXPECT_EQ(900, nValue);
}

// ---- Scope guards ----

namespace
{

struct CountingLock
{
    int nLocks = 0;
    int nReadLocks = 0;
    int nWriteLocks = 0;
    int nUnlocks = 0;
    void lock() { ++nLocks; }
    void readLock() { ++nReadLocks; }
    void writeLock() { ++nWriteLocks; }
    void unlock() { ++nUnlocks; }
};

} // namespace

TEST(SyncGuardTest, GuardsTakeTheirLockAndUnlockOnScopeExit)
{
    CountingLock counting;
    {
        AutoLock<CountingLock> a(&counting);
        AutoReadLock<CountingLock> r(&counting);
        AutoWriteLock<CountingLock> w(&counting);
        EXPECT_EQ(1, counting.nLocks);
        EXPECT_EQ(1, counting.nReadLocks);
        EXPECT_EQ(1, counting.nWriteLocks);
        EXPECT_EQ(0, counting.nUnlocks);
    }
    EXPECT_EQ(3, counting.nUnlocks);
}

TEST(SyncGuardTest, GuardUnlocksWhenAnExceptionLeavesTheScope)
{
    SyncMutex mutex;
    try
    {
        AutoLock<SyncMutex> guard(&mutex);
        throw 1;
    }
    catch (int)
    {
    }
    std::atomic<bool> bTaken(false);
    std::thread([&] {
        bTaken = mutex.tryLock();
        if (bTaken)
            mutex.unlock();
    }).join();
    EXPECT_TRUE(bTaken.load());
}

TEST(SyncGuardTest, NullGuardNeitherLocksNorUnlocks)
{
    {
        AutoLock<SyncMutex> a(nullptr);
        AutoReadLock<SyncMutex> r(nullptr);
        AutoWriteLock<SyncMutex> w(nullptr);
        AutoLock<CountingLock> c(nullptr);
    }
    SUCCEED();
}

// ---- Thread tools ----

TEST(LinuxThreadToolsTest, SleepLastsTheGivenTime)
{
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(1, LinuxThreadTools::LinuxSleep(120));
    EXPECT_GE(MillisecondsSince(start), 119.0);
    LinuxThreadTools::LinuxYieldThread();
}

TEST(LinuxThreadToolsTest, SleepRequestSplitsSecondsAndNanoseconds)
{
    const struct
    {
        unsigned long nMilliseconds;
        time_t nSeconds;
        long nNanoseconds;
    } cases[] = {{0, 0, 0}, {999, 0, 999000000}, {1000, 1, 0}, {1500, 1, 500000000}, {30000, 30, 0}};
    for (const auto& c : cases)
    {
        const timespec tsRequest = LinuxThreadTools::SleepRequest(c.nMilliseconds);
        EXPECT_EQ(c.nSeconds, tsRequest.tv_sec) << c.nMilliseconds;
        EXPECT_EQ(c.nNanoseconds, tsRequest.tv_nsec) << c.nMilliseconds;
    }
}

namespace
{
void IgnoreSignal(int)
{
}
} // namespace

TEST(LinuxThreadToolsTest, SleepGoesOnAfterAnInterruption)
{
    struct sigaction action = {};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: nanosleep sees EINTR
    struct sigaction previous;
    ASSERT_EQ(0, sigaction(SIGUSR1, &action, &previous));

    std::atomic<bool> bStarted(false);
    double elapsed = 0.0;
    std::thread sleeper([&] {
        bStarted = true;
        const Clock::time_point start = Clock::now();
        LinuxThreadTools::LinuxSleep(400);
        elapsed = MillisecondsSince(start);
    });
    ASSERT_TRUE(WaitUntil([&] { return bStarted.load(); }));
    for (int i = 0; i < 3; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(sleeper.native_handle(), SIGUSR1);
    }
    sleeper.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(elapsed, 399.0);
}
