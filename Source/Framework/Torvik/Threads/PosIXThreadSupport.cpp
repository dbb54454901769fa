#include "PosIXThreadSupport.h"

#include <sched.h>

#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "SyncTools.h"

// The function a wrapper's thread runs, and the end of that function as an event, so
// that WaitThread can bound its wait on the monotonic clock.
struct PosIXThreadStart
{
    ThreadSupport::StartFunctionPointerType pFunction;
    void* pParam;
    ZelkQuor::SyncEvent ended{TRUE, FALSE};
};

namespace
{

// Signals the end also when the thread is cancelled or calls pthread_exit, both of which
// unwind its frames.
struct SignalEndOnExit
{
    ZelkQuor::SyncEvent& ended;
    ~SignalEndOnExit() { ended.signal(); }
};

// pArg: a heap copy of the wrapper's shared pointer, owned by this thread.
void* RunThread(void* pArg)
{
    const std::unique_ptr<std::shared_ptr<PosIXThreadStart>> pStart(
        static_cast<std::shared_ptr<PosIXThreadStart>*>(pArg));
    PosIXThreadStart& start = **pStart;
    SignalEndOnExit signalEnd{start.ended};
    return start.pFunction(start.pParam);
}

// The creating thread's signal mask plus the timer signal, as the new thread's start mask.
void BlockTimerSignalInNewThread(pthread_attr_t* pAttr)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigaddset(&mask, PosIXThreadSupport::GetTimerSignal());
    pthread_attr_setsigmask_np(pAttr, &mask);
}

} // namespace

int PosIXThreadSupport::GetTimerSignal()
{
    return SIGRTMIN + 1;
}

PosIXThreadSupport::PosIXThreadSupport() : m_hThread(0)
{
}

PosIXThreadSupport::~PosIXThreadSupport()
{
    PosIXThreadSupport::DestroyThread();
}

void PosIXThreadSupport::DestroyThread()
{
    if (m_hThread != 0)
        KillThread(0);
    m_hThread = 0;
}

bool PosIXThreadSupport::IsCreated()
{
    return m_hThread != 0;
}

bool PosIXThreadSupport::IsStillRunning()
{
    return m_hThread != 0;
}

void PosIXThreadSupport::CreateThread(StartFunctionPointerType pFunction, void* pParam)
{
    CreateThread(pFunction, pParam, DEFAULT_STACK_PAGES);
}

void PosIXThreadSupport::CreateThread(StartFunctionPointerType pFunction, void* pParam, int numstackpages)
{
    if (m_hThread != 0)
        return;

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
    const size_t nStackBytes = static_cast<size_t>(numstackpages) * STACK_PAGE_SIZE;
    if (numstackpages > 0 && nStackBytes >= static_cast<size_t>(PTHREAD_STACK_MIN))
        pthread_attr_setstacksize(&attr, nStackBytes);
    BlockTimerSignalInNewThread(&attr);
    // At the normal policy whatever its creator runs at: a real-time priority is given to
    // a thread on its own (RealTimeThreads), never inherited.
    sched_param normal{};
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_OTHER);
    pthread_attr_setschedparam(&attr, &normal);

    std::shared_ptr<PosIXThreadStart> pStart(new PosIXThreadStart{pFunction, pParam});
    std::shared_ptr<PosIXThreadStart>* pThreadsCopy = new std::shared_ptr<PosIXThreadStart>(pStart);
    pthread_t hThread;
    const int nError = pthread_create(&hThread, &attr, RunThread, pThreadsCopy);
    pthread_attr_destroy(&attr);
    if (nError != 0)
    {
        delete pThreadsCopy;
        printf("ERROR CREATING THREAD: %d!!!!\n", nError);
        fflush(stdout);
        return;
    }
    m_pStart = pStart;
    m_hThread = hThread;
}

void PosIXThreadSupport::KillThread(int /*time_to_wait*/)
{
    const pthread_t hThread = m_hThread;
    if (hThread != 0 && pthread_cancel(hThread) == 0)
        WaitThread(-1);
    m_hThread = 0;
}

bool PosIXThreadSupport::WaitThread(int time_to_wait)
{
    const pthread_t hThread = m_hThread;
    if (hThread == 0)
        return true;

    if (time_to_wait != -1)
    {
        ZelkQuor::SyncEvent& ended = m_pStart->ended;
        ended.wait(time_to_wait < 0 ? 0 : static_cast<DWORD>(time_to_wait));
        if (!ended.tryWait())
            return false;
    }
    // Its function has returned (or the wait is unlimited): the join ends it. A thread
    // cannot join itself; it is told so without trying.
    const int nError = pthread_equal(hThread, pthread_self()) ? EDEADLK : pthread_join(hThread, nullptr);
    if (nError == 0)
    {
        m_hThread = 0;
        return true;
    }
    printf("Error joining thread: %d !!!\n", nError);
    fflush(stdout);
    // A thread waiting for its own end is never joined once forgotten: let it clean up
    // after itself.
    if (nError == EDEADLK)
        pthread_detach(hThread);
    m_hThread = 0;
    return false;
}

void PosIXThreadSupport::SetDebuggerThreadName(LPCTSTR /*szThreadName*/)
{
}

void PosIXThreadSupport::SetThreadPriorityLevel(ThreadPriorityLevel /*level*/)
{
}

void PosIXThreadSupport::ResetCreated()
{
    if (m_hThread != 0)
        WaitThread(-1);
    m_hThread = 0;
}
