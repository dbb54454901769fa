// An event deleted by a real-time thread that its signal woke, while the signalling thread, at
// the normal policy on the same core, is still inside the signal. A real-time thread that
// waits for the signaller by yielding keeps the core: the kernel hands a yielded core only to
// threads of the same or a higher real-time priority, so the signaller never finishes. And a
// semaphore deleted by the real-time waiter that took its last unit, while a post is still
// inside it.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "SyncTools.h"
#include "ThreadProcessorTime.h"

using namespace ZelkQuor;
using namespace ZelkQuor::SyncToolsLinux;

namespace
{

const int kWaiterPriority = 10;
// Above the waiter's, so that it preempts a waiter that keeps the core.
const int kWatchPriority = 11;
// Processor time a waiter may use for its deletion before it counts as spinning; waiting
// asleep, the deletion takes microseconds.
const double kSpinBoundSeconds = 0.25;

// The first processor the process may run on: every thread of the test shares it.
int SharedCore()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0)
        return 0;
    for (int nCpu = 0; nCpu < CPU_SETSIZE; ++nCpu)
        if (CPU_ISSET(nCpu, &cpus))
            return nCpu;
    return 0;
}

// Another processor the process may run on than nCore; -1 when there is none.
int OtherCore(int nCore)
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0)
        return -1;
    for (int nCpu = 0; nCpu < CPU_SETSIZE; ++nCpu)
        if (nCpu != nCore && CPU_ISSET(nCpu, &cpus))
            return nCpu;
    return -1;
}

bool PinCallingThread(int nCore)
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    CPU_SET(nCore, &cpus);
    return ::pthread_setaffinity_np(::pthread_self(), sizeof cpus, &cpus) == 0;
}

bool EnterFifo(int nPriority)
{
    sched_param param{};
    param.sched_priority = nPriority;
    return ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
}

bool RealTimeGranted()
{
    bool bGranted = false;
    std::thread([&bGranted] { bGranted = EnterFifo(kWaiterPriority); }).join();
    return bGranted;
}

double ProcessorSecondsOf(clockid_t clock)
{
    timespec now{};
    if (::clock_gettime(clock, &now) != 0)
        return 0.0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

// The waiter, woken by the signal, preempts the signaller inside it (after the signal let
// the event's mutex go, before it finished waking) and deletes the event at once. A watch
// above both takes the waiter back to the normal policy once its deletion has used the
// bound's processor time, so a spinning deletion ends and is reported rather than holding
// the core for good.
TEST(SyncEventRealTimeTest, ARealTimeWaiterDeletingTheEventWaitsAsleepForTheSignallerOnItsCore)
{
    if (!RealTimeGranted())
        GTEST_SKIP() << "this system grants no real-time priority";
    const int nCore = SharedCore();
    LinuxEvent* pEvent = new LinuxEvent(FALSE, FALSE);

    std::mutex doneLock;
    std::condition_variable doneChanged;
    bool bDeleted = false;
    bool bTakenBack = false;
    std::atomic<bool> bPlaced{true};
    double dDeletionSeconds = 0.0;

    std::thread waiter([&] {
        if (!EnterFifo(kWaiterPriority) || !PinCallingThread(nCore))
            bPlaced = false;
        pEvent->wait(kSyncWaitForever);
        const double dStart = ThreadProcessorSeconds();
        delete pEvent;
        const double dUsed = ThreadProcessorSeconds() - dStart;
        std::lock_guard<std::mutex> guard(doneLock);
        dDeletionSeconds = dUsed;
        bDeleted = true;
        doneChanged.notify_all();
    });
    const pthread_t hWaiter = waiter.native_handle();
    clockid_t waiterClock{};
    EXPECT_EQ(0, ::pthread_getcpuclockid(hWaiter, &waiterClock));

    // Real-time before it moves to the core, where a spinning waiter would starve it.
    std::atomic<bool> bWatching{false};
    std::thread watch([&] {
        if (!EnterFifo(kWatchPriority) || !PinCallingThread(nCore))
            bPlaced = false;
        std::unique_lock<std::mutex> lock(doneLock);
        bWatching = true;
        while (!bDeleted)
        {
            doneChanged.wait_for(lock, std::chrono::milliseconds(10));
            if (!bDeleted && !bTakenBack && ProcessorSecondsOf(waiterClock) > kSpinBoundSeconds)
            {
                sched_param normal{};
                ::pthread_setschedparam(hWaiter, SCHED_OTHER, &normal);
                bTakenBack = true;
            }
        }
    });

    // At the normal policy, on the waiter's core: it runs only while the waiter sleeps.
    std::thread signaller([&] {
        if (!PinCallingThread(nCore))
            bPlaced = false;
        while (!bWatching.load() || pEvent->GetWaitCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pEvent->signal();
    });

    signaller.join();
    watch.join();
    waiter.join();
    ASSERT_TRUE(bPlaced.load()) << "the threads could not be placed on processor " << nCore;
    EXPECT_FALSE(bTakenBack) << "the real-time waiter kept the core while deleting the event: "
                             << dDeletionSeconds << " s of processor time";
    EXPECT_LT(dDeletionSeconds, kSpinBoundSeconds);
}

// The waiter, at the real-time policy, waits for two units and then deletes the semaphore.
// One post comes from another processor; its wake-up takes the waiter's core from the other
// post, at the normal policy there, wherever it is: at times after its unit was given and
// before it is done with the semaphore (looking for waiters, taking and giving back the mutex,
// signalling). The waiter then takes both units and deletes the semaphore at once: the
// destructor must wait for that post (asleep, the core goes back to it) before the memory
// goes. The AddressSanitizer build sees a post that reads the freed semaphore.
TEST(SyncEventRealTimeTest, ASemaphoreDeletedByTheWaiterThatTookItsLastUnitOutlivesThePostsStillInside)
{
    if (!RealTimeGranted())
        GTEST_SKIP() << "this system grants no real-time priority";
    const int nCore = SharedCore();
    const int nFarCore = OtherCore(nCore);
    if (nFarCore < 0)
        GTEST_SKIP() << "the process runs on one processor only";
    bool bPlaced = true;
    // Rounds enough to meet the window many times on an idle machine; a loaded one, where the
    // posts at the normal policy wait for their cores, runs fewer.
    const auto tStop = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int nRound = 0; nRound < 4000 && bPlaced && std::chrono::steady_clock::now() < tStop; ++nRound)
    {
        LinuxSemaphore* pSemaphore = new LinuxSemaphore(0);
        std::atomic<bool> bGo{false};
        std::atomic<bool> bRoundPlaced{true};
        std::thread waiter([&] {
            if (!EnterFifo(kWaiterPriority) || !PinCallingThread(nCore))
                bRoundPlaced = false;
            pSemaphore->wait();
            pSemaphore->wait();
            delete pSemaphore;
        });
        std::thread nearPost([&] {
            if (!PinCallingThread(nCore))
                bRoundPlaced = false;
            while (!bGo.load())
                std::this_thread::yield();
            // A delay that varies by round: the far post's wake-up lands at another place of
            // this post each time.
            for (volatile int i = 0; i < (nRound % 64) * 200; i = i + 1)
            {
            }
            pSemaphore->post(1);
        });
        std::thread farPost([&] {
            if (!PinCallingThread(nFarCore))
                bRoundPlaced = false;
            while (pSemaphore->GetWaitCount() == 0)
                std::this_thread::yield();
            bGo = true;
            pSemaphore->post(1);
        });
        farPost.join();
        nearPost.join();
        waiter.join();
        bPlaced = bRoundPlaced.load();
    }
    ASSERT_TRUE(bPlaced) << "the threads could not be placed on processors " << nCore << " and " << nFarCore;
}
