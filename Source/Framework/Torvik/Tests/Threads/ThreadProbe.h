// Test code run on a framework thread. A running thread's own state (its devices' flags,
// records and counters) is read there, never from the test's thread while it changes.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "LocalHeapDef.h"
#include "SimpleEventPacket.h"
#include "ThreadBase.h"
#include "ThreadTestSupport.h"

namespace ThreadTestSupport
{

// A packet no thread knows; it runs its action as the thread deletes it, which is after
// every packet queued before it was handled.
class ThreadProbe : public SimpleEventPacket
{
public:
    static constexpr const char* PROBE_ID = "THREAD_TEST_PROBE";

    ThreadProbe(HANDLE heap, std::function<void()> fnRun)
        : SimpleEventPacket(heap, PROBE_ID, "Tests"), m_fnRun(std::move(fnRun))
    {
    }
    ~ThreadProbe() override
    {
        if (m_fnRun)
            m_fnRun();
    }

private:
    std::function<void()> m_fnRun;
};

// Runs fnRun on pThread behind every packet queued to it so far; true once it ran, false
// when it did not within the limit.
inline bool RunOnThread(ThreadBase* pThread, std::function<void()> fnRun, std::chrono::milliseconds limit = kSoon)
{
    if (pThread == nullptr)
        return false;
    struct Done
    {
        std::mutex Lock;
        bool bRan = false;
    };
    std::shared_ptr<Done> pDone = std::make_shared<Done>();
    pThread->PostMessage(NewOnClassHeap<ThreadProbe>([fnRun = std::move(fnRun), pDone] {
                             fnRun();
                             std::lock_guard<std::mutex> lock(pDone->Lock);
                             pDone->bRan = true;
                         }),
                         false);
    return WaitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(pDone->Lock);
            return pDone->bRan;
        },
        limit);
}

// Asks pred on pThread until it holds or the time is up; true when it holds.
inline bool WaitOnThread(ThreadBase* pThread, const std::function<bool()>& pred,
                         std::chrono::milliseconds limit = kSoon)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;)
    {
        std::shared_ptr<std::atomic<bool>> pHolds = std::make_shared<std::atomic<bool>>(false);
        if (!RunOnThread(pThread, [pred, pHolds] { *pHolds = pred(); }, limit))
            return false;
        if (*pHolds)
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace ThreadTestSupport
