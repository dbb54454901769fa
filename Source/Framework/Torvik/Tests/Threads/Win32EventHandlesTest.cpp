// Behaviour of the Win32-style handles: casts by kind, set/reset/test per kind, single
// waits, and the wait for any of several events, also under racing signallers.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ThreadEventQueue.h"
#include "ThreadTestSupport.h"
#include "Win32EventHandles.h"

using namespace ThreadTestSupport;
using ZelkQuor::SyncToolsLinux::LinuxEvent;

namespace
{

const DWORD kSignalled = Win32EventHandles::WAIT_SIGNALLED;
const DWORD kNothing = Win32EventHandles::WAIT_NOTHING_SIGNALLED;
const long kNoLimit = -1;

// An event made by CreateEvent and closed with CloseHandle.
struct EventHandle
{
    HANDLE h;
    EventHandle(BOOL bManual, BOOL bState) : h(Win32EventHandles::CreateEvent(nullptr, bManual, bState, nullptr)) {}
    ~EventHandle() { Win32EventHandles::CloseHandle(h); }
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;
};

// One object of every kind, as handles.
struct AllKinds
{
    ZelkQuor::SyncMutex mutex;
    ZelkQuor::SyncSemaphore semaphore{0};
    ZelkQuor::SyncEvent event{TRUE, FALSE};
    ZelkQuor::SyncGate gate;

    HANDLE Mutex() { return mutex.getNativeObjectPtr(); }
    HANDLE Semaphore() { return semaphore.getNativeObjectPtr(); }
    HANDLE Event() { return event.getNativeObjectPtr(); }
    HANDLE Gate() { return gate.getNativeObjectPtr(); }
};

// Runs the wait on its own thread and tells when it has returned.
class WaitInThread
{
public:
    explicit WaitInThread(std::function<DWORD()> wait)
        : m_thread([this, wait] {
              m_nResult = wait();
              m_bReturned = true;
          })
    {
    }
    ~WaitInThread() { m_thread.join(); }

    bool Returned() const { return m_bReturned; }
    DWORD Result() const { return m_nResult; }

private:
    std::atomic<bool> m_bReturned{false};
    std::atomic<DWORD> m_nResult{12345};
    std::thread m_thread;
};

} // namespace

TEST(Win32EventHandlesTest, EachCastAcceptsOnlyItsOwnKind)
{
    AllKinds kinds;
    EXPECT_NE(nullptr, CastLinuxMutexObj(kinds.Mutex()));
    EXPECT_NE(nullptr, CastLinuxSemaphoreObj(kinds.Semaphore()));
    EXPECT_NE(nullptr, CastLinuxEventObj(kinds.Event()));
    EXPECT_NE(nullptr, CastLinuxGateObj(kinds.Gate()));

    for (HANDLE h : {kinds.Semaphore(), kinds.Event(), kinds.Gate(), HANDLE(nullptr)})
        EXPECT_EQ(nullptr, CastLinuxMutexObj(h));
    for (HANDLE h : {kinds.Mutex(), kinds.Event(), kinds.Gate(), HANDLE(nullptr)})
        EXPECT_EQ(nullptr, CastLinuxSemaphoreObj(h));
    for (HANDLE h : {kinds.Mutex(), kinds.Semaphore(), kinds.Gate(), HANDLE(nullptr)})
        EXPECT_EQ(nullptr, CastLinuxEventObj(h));
    for (HANDLE h : {kinds.Mutex(), kinds.Semaphore(), kinds.Event(), HANDLE(nullptr)})
        EXPECT_EQ(nullptr, CastLinuxGateObj(h));
}

TEST(Win32EventHandlesTest, CreateEventGivesTheRequestedResetModeAndInitialState)
{
    struct CreateCase
    {
        BOOL bManual;
        BOOL bState;
        bool bFirstTest;
        bool bSecondTest; // an automatic-reset event is cleared by the first test
    };
    const CreateCase cases[] = {
        {TRUE, FALSE, false, false}, {TRUE, TRUE, true, true}, {FALSE, TRUE, true, false}, {FALSE, FALSE, false, false}};
    for (const CreateCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manual " << c.bManual << ", state " << c.bState);
        EventHandle event(c.bManual, c.bState);
        ASSERT_NE(nullptr, CastLinuxEventObj(event.h));
        EXPECT_EQ(c.bFirstTest, Win32EventHandles::TryWaitEvent(event.h));
        EXPECT_EQ(c.bSecondTest, Win32EventHandles::TryWaitEvent(event.h));
    }
}

TEST(Win32EventHandlesTest, SetResetAndTestActOnEachKindAsItsOwnOperation)
{
    AllKinds kinds;

    // Semaphore: set releases a unit; the test takes none; reset does nothing.
    EXPECT_FALSE(Win32EventHandles::TryWaitEvent(kinds.Semaphore()));
    EXPECT_EQ(0u, Win32EventHandles::SetEvent(kinds.Semaphore()));
    EXPECT_EQ(0u, Win32EventHandles::ResetEvent(kinds.Semaphore()));
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(kinds.Semaphore()));
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(kinds.Semaphore()));

    // Manual-reset event: stays set until reset.
    Win32EventHandles::SetEvent(kinds.Event());
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(kinds.Event()));
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(kinds.Event()));
    Win32EventHandles::ResetEvent(kinds.Event());
    EXPECT_FALSE(Win32EventHandles::TryWaitEvent(kinds.Event()));

    // Automatic-reset event: the test clears it.
    EventHandle autoEvent(FALSE, FALSE);
    Win32EventHandles::SetEvent(autoEvent.h);
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(autoEvent.h));
    EXPECT_FALSE(Win32EventHandles::TryWaitEvent(autoEvent.h));

    // Gate: set opens, reset closes.
    Win32EventHandles::SetEvent(kinds.Gate());
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(kinds.Gate()));
    Win32EventHandles::ResetEvent(kinds.Gate());
    EXPECT_FALSE(Win32EventHandles::TryWaitEvent(kinds.Gate()));

    // Mutex and null: nothing to set, never signalled.
    for (HANDLE h : {kinds.Mutex(), HANDLE(nullptr)})
    {
        EXPECT_EQ(0u, Win32EventHandles::SetEvent(h));
        EXPECT_EQ(0u, Win32EventHandles::ResetEvent(h));
        EXPECT_FALSE(Win32EventHandles::TryWaitEvent(h));
    }
}

TEST(Win32EventHandlesTest, CloseHandleLeavesEverythingButEventsToTheirOwners)
{
    AllKinds kinds;
    for (HANDLE h : {kinds.Mutex(), kinds.Semaphore(), kinds.Gate(), HANDLE(nullptr)})
        EXPECT_EQ(0u, Win32EventHandles::CloseHandle(h));

    kinds.gate.open();
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(kinds.Gate()));
    kinds.semaphore.post(1);
    EXPECT_TRUE(kinds.semaphore.tryWait());
    EXPECT_TRUE(kinds.mutex.tryLock());
    kinds.mutex.unlock();
}

TEST(Win32EventHandlesTest, SingleWaitOnAnUnsignalledManualEventRunsTheWholeTimeOut)
{
    EventHandle event(TRUE, FALSE);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(kNothing, Win32EventHandles::WaitForSingleObject(event.h, 200));
    const double dElapsed = MillisecondsSince(start);
    EXPECT_GE(dElapsed, 195.0);
    EXPECT_LT(dElapsed, 5000.0);

    const Clock::time_point nullStart = Clock::now();
    EXPECT_EQ(kSignalled, Win32EventHandles::WaitForSingleObject(nullptr, kNoLimit));
    EXPECT_LT(MillisecondsSince(nullStart), 1000.0);

    // Signalled already: at once, and it stays signalled.
    Win32EventHandles::SetEvent(event.h);
    const Clock::time_point setStart = Clock::now();
    EXPECT_EQ(kSignalled, Win32EventHandles::WaitForSingleObject(event.h, 60000));
    EXPECT_LT(MillisecondsSince(setStart), 1000.0);
    EXPECT_TRUE(Win32EventHandles::TryWaitEvent(event.h));
}

// Each kind blocks a waiter until another thread releases it, and then reports it.
TEST(Win32EventHandlesTest, SingleWaitEndsWhenAnotherThreadReleasesTheObject)
{
    struct ReleaseCase
    {
        const char* szName;
        std::function<HANDLE(AllKinds&)> handle;
        std::function<void(AllKinds&)> hold;    // before the wait
        std::function<void(AllKinds&)> release; // from this thread while the other waits
        DWORD nExpected;
    };
    const ReleaseCase cases[] = {
        {"manual event signalled", [](AllKinds& k) { return k.Event(); }, [](AllKinds&) {},
         [](AllKinds& k) { k.event.signal(); }, kSignalled},
        {"mutex unlocked", [](AllKinds& k) { return k.Mutex(); }, [](AllKinds& k) { k.mutex.lock(); },
         [](AllKinds& k) { k.mutex.unlock(); }, kSignalled},
        {"semaphore posted", [](AllKinds& k) { return k.Semaphore(); }, [](AllKinds&) {},
         [](AllKinds& k) { k.semaphore.post(1); }, kSignalled},
        {"gate opened", [](AllKinds& k) { return k.Gate(); }, [](AllKinds&) {}, [](AllKinds& k) { k.gate.open(); },
         kSignalled},
        {"gate pulsed but still closed", [](AllKinds& k) { return k.Gate(); }, [](AllKinds&) {},
         [](AllKinds& k) { k.gate.pulse(); }, kNothing},
    };
    for (const ReleaseCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        AllKinds kinds;
        const HANDLE h = c.handle(kinds);
        c.hold(kinds);
        {
            WaitInThread waiter([h] { return Win32EventHandles::WaitForSingleObject(h, kNoLimit); });
            EXPECT_TRUE(StaysFalse([&] { return waiter.Returned(); }));
            c.release(kinds);
            ASSERT_TRUE(WaitUntil([&] { return waiter.Returned(); }));
            EXPECT_EQ(c.nExpected, waiter.Result());
        }
        if (h == kinds.Semaphore())
        {
            EXPECT_FALSE(kinds.semaphore.tryWait()) << "the wait took the unit";
        }
    }
}

// The events of a thread's handle set signal the thread's wake-up event instead of their
// own waiters; a single wait on one of them still ends at its signal.
TEST(Win32EventHandlesTest, SingleWaitOnAnEventOfAHandleSetEndsAtItsSignal)
{
    LinuxEvent wakeUp;
    EventHandle accept(TRUE, FALSE);
    HANDLE handles[] = {accept.h};
    ASSERT_EQ(kNothing, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 1, handles, FALSE, 0));

    WaitInThread waiter([&] { return Win32EventHandles::WaitForSingleObject(accept.h, 60000); });
    EXPECT_TRUE(StaysFalse([&] { return waiter.Returned(); }));
    const Clock::time_point start = Clock::now();
    Win32EventHandles::SetEvent(accept.h);
    ASSERT_TRUE(WaitUntil([&] { return waiter.Returned(); }));
    EXPECT_LT(MillisecondsSince(start), 5000.0);
    EXPECT_EQ(kSignalled, waiter.Result());
}

TEST(Win32EventHandlesTest, WaitForSeveralReturnsTheLowestSignalledIndex)
{
    LinuxEvent wakeUp;
    EventHandle manual0(TRUE, FALSE), manual1(TRUE, FALSE), manual2(TRUE, FALSE);
    HANDLE manual[] = {manual0.h, manual1.h, manual2.h};
    Win32EventHandles::SetEvent(manual[2]);
    Win32EventHandles::SetEvent(manual[0]);
    EXPECT_EQ(0u, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 3, manual, FALSE, 0));
    EXPECT_EQ(0u, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 3, manual, FALSE, 0)) << "manual stays set";

    EventHandle auto0(FALSE, FALSE), auto1(FALSE, FALSE), auto2(FALSE, FALSE);
    HANDLE automatic[] = {auto0.h, auto1.h, auto2.h};
    Win32EventHandles::SetEvent(automatic[2]);
    Win32EventHandles::SetEvent(automatic[0]);
    EXPECT_EQ(0u, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 3, automatic, FALSE, 0));
    EXPECT_EQ(2u, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 3, automatic, FALSE, 0));
    EXPECT_EQ(kNothing, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 3, automatic, FALSE, 0));
}

TEST(Win32EventHandlesTest, WaitForSeveralEndsAtASignalFromAnotherThread)
{
    LinuxEvent wakeUp;
    EventHandle event0(FALSE, FALSE), event1(FALSE, FALSE);
    HANDLE handles[] = {event0.h, event1.h};
    WaitInThread waiter([&] { return Win32EventHandles::WaitForMultipleObjects(&wakeUp, 2, handles, FALSE, kNoLimit); });
    ASSERT_TRUE(WaitUntil([&] { return wakeUp.GetWaitCount() == 1; }));
    Win32EventHandles::SetEvent(handles[1]);
    ASSERT_TRUE(WaitUntil([&] { return waiter.Returned(); }));
    EXPECT_EQ(1u, waiter.Result());
}

TEST(Win32EventHandlesTest, WaitForSeveralReportsNothingOnlyWhenTheTimeIsUp)
{
    struct TimeOutCase
    {
        const char* szName;
        int nHandleCount;
        bool bStaleWakeUp; // the wake-up event holds a signal whose handle was taken already
    };
    const TimeOutCase cases[] = {
        {"no handles", 0, false},
        {"nothing signalled", 2, false},
        {"stale signal on the wake-up event", 2, true},
    };
    for (const TimeOutCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        LinuxEvent wakeUp;
        EventHandle event0(FALSE, FALSE), event1(FALSE, FALSE);
        HANDLE handles[] = {event0.h, event1.h};
        if (c.bStaleWakeUp)
        {
            ASSERT_EQ(kNothing, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 2, handles, FALSE, 0));
            Win32EventHandles::SetEvent(handles[1]);
            ASSERT_TRUE(Win32EventHandles::TryWaitEvent(handles[1]));
            ASSERT_TRUE(wakeUp.IsCurrentlySignaled());
        }

        const Clock::time_point start = Clock::now();
        EXPECT_EQ(kNothing, Win32EventHandles::WaitForMultipleObjects(&wakeUp, c.nHandleCount, handles, FALSE, 200));
        const double dElapsed = MillisecondsSince(start);
        EXPECT_GE(dElapsed, 195.0);
        EXPECT_LT(dElapsed, 5000.0);
    }
}

TEST(Win32EventHandlesTest, HandlesThatAreNotEventsAreNeverSignalledAndStayIntact)
{
    LinuxEvent wakeUp;
    AllKinds kinds;
    kinds.gate.open();
    kinds.semaphore.post(1);
    EventHandle event(TRUE, FALSE);
    HANDLE handles[] = {kinds.Gate(), kinds.Semaphore(), nullptr, event.h};

    EXPECT_EQ(kNothing, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 4, handles, FALSE, 0));
    Win32EventHandles::SetEvent(event.h);
    EXPECT_EQ(3u, Win32EventHandles::WaitForMultipleObjects(&wakeUp, 4, handles, FALSE, 1000));

    EXPECT_TRUE(kinds.gate.tryWait());
    kinds.gate.close();
    EXPECT_FALSE(kinds.gate.tryWait());
    EXPECT_TRUE(kinds.semaphore.tryWait());
}

// The comm threads' loop: several threads signal automatic-reset events, each waiting for
// the loop to see its signal before the next, while a producer posts into the queue whose
// data event is one of the handles and the loop takes one packet per wake-up. A lost
// wake-up shows as a wait that times out.
TEST(Win32EventHandlesTest, WaitForSeveralLosesNoSignalFromRacingSignallersAndQueuePosts)
{
    const int kSignallers = 3;
    const int kRounds = 2000;
    const int kPackets = 5000;
    const DWORD kLostWakeUp = 10000;

    ZelkQuor::LibraryLoaderPool::Initialize();
    {
        LinuxEvent wakeUp;
        ThreadEventQueue queue;
        std::vector<std::unique_ptr<EventHandle>> events;
        std::vector<HANDLE> handles;
        for (int i = 0; i < kSignallers; ++i)
        {
            events.emplace_back(new EventHandle(FALSE, FALSE));
            handles.push_back(events.back()->h);
        }
        handles.push_back(queue.GetWaitLockPtr());
        const DWORD nQueueIndex = kSignallers;

        std::mutex seenLock;
        std::condition_variable seenChanged;
        std::vector<int> seen(kSignallers, 0);
        std::atomic<bool> bFailed(false);

        std::vector<std::thread> threads;
        for (int k = 0; k < kSignallers; ++k)
        {
            threads.emplace_back([&, k] {
                for (int r = 0; r < kRounds && !bFailed; ++r)
                {
                    Win32EventHandles::SetEvent(handles[k]);
                    std::unique_lock<std::mutex> guard(seenLock);
                    if (!seenChanged.wait_for(guard, kSoon, [&] { return seen[k] > r || bFailed; }))
                        bFailed = true;
                }
            });
        }
        threads.emplace_back([&] {
            for (int i = 0; i < kPackets; ++i)
                queue.enqueue(ThesselFactory::GetThesselFactory()->GetNewEventPacket("P", "Test"), false, true);
        });

        int nPacketsTaken = 0;
        int nSignalsSeen = 0;
        while (!bFailed && (nPacketsTaken < kPackets || nSignalsSeen < kSignallers * kRounds))
        {
            const DWORD nIndex =
                Win32EventHandles::WaitForMultipleObjects(&wakeUp, static_cast<int>(handles.size()), handles.data(),
                                                          FALSE, kLostWakeUp);
            if (nIndex == nQueueIndex)
            {
                std::unique_ptr<EventPacket> pPacket(queue.dequeue(false));
                nPacketsTaken += pPacket ? 1 : 0;
            }
            else if (nIndex < nQueueIndex)
            {
                std::lock_guard<std::mutex> guard(seenLock);
                ++seen[nIndex];
                ++nSignalsSeen;
                seenChanged.notify_all();
            }
            else
            {
                ADD_FAILURE() << "a wait for several handles timed out: a wake-up was lost";
                bFailed = true;
                seenChanged.notify_all();
            }
        }
        for (std::thread& thread : threads)
            thread.join();

        EXPECT_FALSE(bFailed);
        EXPECT_EQ(kPackets, nPacketsTaken);
        EXPECT_EQ(std::vector<int>(kSignallers, kRounds), seen);
        queue.clear(true);
    }
    ZelkQuor::LibraryLoaderPool::Free();
}
