// ThreadSupport on a joinable POSIX thread.
//
// Every thread started here begins with the timer signal (GetTimerSignal) blocked, so
// only the timer's signal thread, which unblocks it itself, ever receives it and no
// other thread's blocking call is interrupted by it.
//
// Ending a thread by force is POSIX cancellation: the thread ends at its next
// cancellation point (a blocking wait, read, select, sleep ...), unwinding its C++ frames.
// Code that runs on these threads and catches everything must pass that unwinding on
// (ThreadCancel), or the process aborts.
#pragma once

#include <pthread.h>

#include <atomic>
#include <memory>

#include "ThreadSupport.h"

struct PosIXThreadStart;

class PosIXThreadSupport : public ThreadSupport
{
public:
    // The stack of a thread started without a page count: 384 pages of 4096 bytes.
    static constexpr int DEFAULT_STACK_PAGES = 384;
    static constexpr int STACK_PAGE_SIZE = 4096;

    // The real-time signal of the framework's timers (SIGRTMIN + 1).
    static int GetTimerSignal();

    // No thread attached.
    PosIXThreadSupport();
    // DestroyThread: a thread still attached is cancelled and waited for.
    ~PosIXThreadSupport() override;

    // When a thread is attached: KillThread. Then no thread is attached.
    void DestroyThread() override;
    bool IsCreated() override;
    // The same as IsCreated: a thread whose function has returned counts as running
    // until it has been waited for.
    bool IsStillRunning() override;
    // With DEFAULT_STACK_PAGES.
    void CreateThread(StartFunctionPointerType pFunction, void* pParam) override;
    // Starts a joinable thread running pFunction(pParam) with a stack of numstackpages
    // pages (a count below the system minimum gets the default stack). Nothing when a
    // thread is attached. On failure prints "ERROR CREATING THREAD: %d!!!!\n" and stays
    // without thread.
    void CreateThread(StartFunctionPointerType pFunction, void* pParam, int numstackpages) override;
    // When a thread is attached: cancels it and waits for its end without limit;
    // time_to_wait is not used. No thread is attached afterwards.
    void KillThread(int time_to_wait) override;
    // Waits on the monotonic clock up to time_to_wait ms (-1: no limit, any other negative
    // value: no wait) for the attached thread to end. True when it ended (it is then
    // forgotten) or when none is attached; false when it still runs at the time-out. A
    // failed wait prints "Error joining thread: %d !!!\n", forgets the thread, gives false.
    bool WaitThread(int time_to_wait) override;
    // Accepted without effect: threads keep the default name and scheduling priority.
    void SetDebuggerThreadName(LPCTSTR szThreadName) override;
    void SetThreadPriorityLevel(ThreadPriorityLevel level) override;

    // When a thread is attached: waits for its end without limit and forgets it.
    virtual void ResetCreated();

private:
    PosIXThreadSupport(const PosIXThreadSupport&) = delete;
    PosIXThreadSupport& operator=(const PosIXThreadSupport&) = delete;

    // The attached thread, 0 when none. Atomic because the owner may test IsCreated under
    // its own lock while another of its threads waits here for the end.
    std::atomic<pthread_t> m_hThread;
    // What the attached thread runs and the event that tells its end to timed waits;
    // shared with the thread, which may outlive the wrapper's interest in it.
    std::shared_ptr<PosIXThreadStart> m_pStart;
};
