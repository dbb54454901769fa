// A thread on a tender's way with the option "RealTimeLaneThreads": its own start-up at the
// start of its loop (a state table's parse, a device's configuration) runs at the normal
// policy, and it waits for and serves its packets at the real-time policy, whichever way its
// loop turns to its queue.
#include <gtest/gtest.h>

#include <sched.h>
#include <time.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EventPacket.h"
#include "ThreadTreeTestFixture.h"

namespace ThreadTreeTesting
{
namespace
{

// The ways the framework's loops turn to their queue.
enum class Loop
{
    DEQUEUE_WAITING,  // dequeue(true), as the device and state threads do
    WAIT_THEN_TAKE,   // WaitForQueueNotEmpty, then dequeue(false), as the security module's
    WAIT_FOR_HANDLES  // the thread's wait for several handles, the queue's among them, as the links'
};

const char* LoopName(Loop eLoop)
{
    switch (eLoop)
    {
    case Loop::DEQUEUE_WAITING:
        return "dequeue(true)";
    case Loop::WAIT_THEN_TAKE:
        return "WaitForQueueNotEmpty";
    default:
        return "WaitForMultipleObjects";
    }
}

int CallingThreadsPolicy()
{
    return ::sched_getscheduler(0);
}

// Its loop begins with a start-up that keeps the processor (its own CPU time, however loaded
// the machine is), and the policy is read where the start-up ends, where the wait for a packet
// returns and where a packet is handled.
class LoadingThread : public ThreadBase
{
public:
    explicit LoadingThread(Loop eLoop) : m_eLoop(eLoop)
    {
        GenerateClassName("LoadingThread");
        RunsOnTime();
    }

    struct Seen
    {
        int nStartUp = -1;
        std::vector<int> vWoken;
        std::vector<int> vHandled;
    };
    Seen Policies()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }

protected:
    void Initialize() override {}

    void ThreadQueueImpl() override
    {
        timespec start{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        for (timespec now = start; (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) < 30000000L;)
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_seen.nStartUp = CallingThreadsPolicy();
        }
        if (m_eLoop == Loop::DEQUEUE_WAITING)
        {
            RunStandardQueueLoop();
            return;
        }
        for (;;)
        {
            if (m_eLoop == Loop::WAIT_THEN_TAKE)
                m_Eventque.WaitForQueueNotEmpty();
            else
            {
                HANDLE hQueue = m_Eventque.GetWaitLockPtr();
                WaitForMultipleObjects(1, &hQueue, FALSE, -1);
            }
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_seen.vWoken.push_back(CallingThreadsPolicy());
            }
            std::unique_ptr<EventPacket> pEvent(m_Eventque.dequeue(false));
            if (pEvent == nullptr)
                continue;
            if (pEvent->GetPacketID() == EventPacket::SHUTDOWN_PACKET_ID)
                return;
            HandleEvent(pEvent.get());
        }
    }

    void HandleEvent(EventPacket*) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.vHandled.push_back(CallingThreadsPolicy());
    }

private:
    const Loop m_eLoop;
    std::mutex m_lock;
    Seen m_seen;
};

typedef ThreadTreeTest ThreadBaseRealTimeTest;

} // namespace

TEST_F(ThreadBaseRealTimeTest, ALoopsOwnStartUpRunsAtTheNormalPolicyAndItsPacketsAtTheRealTimePolicy)
{
    if (!ThreadTestSupport::SystemGrantsRealTime())
        GTEST_SKIP() << "this system grants no real-time priority";
    SetOption("RealTimeLaneThreads", "true");
    for (Loop eLoop : {Loop::DEQUEUE_WAITING, Loop::WAIT_THEN_TAKE, Loop::WAIT_FOR_HANDLES})
    {
        SCOPED_TRACE(LoopName(eLoop));
        testing::internal::CaptureStdout();
        LoadingThread thread(eLoop);
        thread.StartThread(nullptr, "", "Loading", "Tests", "LoadConfig");
        ASSERT_TRUE(WaitForStartUp(&thread));
        for (int i = 0; i < 2; ++i)
            thread.PostMessage(NewPacket("Ping"), false);
        EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return thread.Policies().vHandled.size() == 2; }));
        thread.StartShutdown(3000, true);
        EXPECT_TRUE(thread.WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
        testing::internal::GetCapturedStdout();

        const LoadingThread::Seen seen = thread.Policies();
        EXPECT_EQ(SCHED_OTHER, seen.nStartUp);
        EXPECT_EQ(std::vector<int>(2, SCHED_RR), seen.vHandled);
        // Woken at the real-time policy already: the wake-up is what the priority is for.
        for (int nPolicy : seen.vWoken)
            EXPECT_EQ(SCHED_RR, nPolicy);
        EXPECT_EQ(eLoop != Loop::DEQUEUE_WAITING, !seen.vWoken.empty());
    }
}

} // namespace ThreadTreeTesting
