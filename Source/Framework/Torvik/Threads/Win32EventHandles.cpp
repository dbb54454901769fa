/*
 * Gives Win32-style event calls a body made of Linux sync objects. A HANDLE here is a
 * LinuxSyncBase pointer passed as void*; every entry point that takes one finds out its kind
 * through the Cast helpers, which give null for any other kind, and then calls the matching
 * object. A wait on several events makes one wake-up event the parent of each of them, sleeps on
 * that parent and tests the events again after every wake-up. WaitForEvent uses the same scheme
 * for a single event that already has a parent. Both loops measure their time with a WaitDeadline,
 * so repeated wake-ups do not lengthen the wait.
 */
#include "Win32EventHandles.h"


#include <chrono>
#include <cstdio>

#include "ThreadCancel.h"
#include "ThreadEventQueue.h"

using ZelkQuor::kSyncWaitForever;
using ZelkQuor::SyncToolsLinux::LinuxEvent;
using ZelkQuor::SyncToolsLinux::LinuxGate;
using ZelkQuor::SyncToolsLinux::LinuxMutex;
using ZelkQuor::SyncToolsLinux::LinuxSemaphore;
using ZelkQuor::SyncToolsLinux::LinuxSyncBase;

namespace
{

// Turns an untyped handle into a T by comparing the kind that the object reports about itself. The
// caller must pair T with the right nKind, because the downcast itself checks nothing.
template <typename T>
T* CastIfKind(HANDLE ptr, int nKind, const char* szFailureText = nullptr)
{
    try
    {
        LinuxSyncBase* pBase = static_cast<LinuxSyncBase*>(ptr);
        // Null is tested before GetClassType is called, so a null handle is simply "not this
        // kind".
        if (pBase == nullptr || pBase->GetClassType() != nKind)
            return nullptr;
        return static_cast<T*>(pBase);
    }
    catch (...)
    {
        // With glibc a thread cancellation unwinds the stack as an exception that catch (...)
        // catches too, and it must not be swallowed; this call therefore stands ahead of the
        // printing.
        ThreadCancel::PassOn();
        if (szFailureText != nullptr)
        {
            std::printf("%s", szFailureText);
            std::fflush(stdout);
        }
    }
    return nullptr;
}

// A time-out turned into a deadline on the monotonic clock, so that waits which wake for
// nothing go on for the rest of the time only.
class WaitDeadline
{
public:
    explicit WaitDeadline(DWORD nTimeout)
        : m_bUnlimited(nTimeout == kSyncWaitForever),
          m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeout))
    {
    }

    // False once the deadline has passed; otherwise the milliseconds left, rounded up.
    bool Remaining(DWORD& nMilliseconds) const
    {
        if (m_bUnlimited)
        {
            nMilliseconds = kSyncWaitForever;
            return true;
        }
        const auto left = m_deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        // Rounding down would turn a rest of 0.4 ms into a wait of 0 and make the callers' loops
        // spin until the deadline; rounded up it is 1 ms.
        nMilliseconds = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        return true;
    }

private:
    bool m_bUnlimited;
    std::chrono::steady_clock::time_point m_deadline;
};

// Gives the lowest index whose event passes tryWait. The search stops there, so events further on
// are not tested and keep their signals; handles that are not events are passed over.
DWORD FirstSignalled(int nHandleCount, HANDLE* pHandle)
{
    for (int i = 0; i < nHandleCount; ++i)
    {
        LinuxEvent* pEvent = CastLinuxEventObj(pHandle[i]);
        if (pEvent != nullptr && pEvent->tryWait())
            return static_cast<DWORD>(i);
    }
    return Win32EventHandles::WAIT_NOTHING_SIGNALLED;
}

DWORD WaitForEvent(LinuxEvent* pEvent, DWORD nTimeout)
{
    // Filled in by waitThenTryWait, and read only when that call did not get the signal.
    bool bHasParent = false;
    if (pEvent->waitThenTryWait(nTimeout, bHasParent))
        return Win32EventHandles::WAIT_SIGNALLED;
    LinuxEvent* pParent = bHasParent ? pEvent->GetParentEvent() : nullptr;
    if (pParent == nullptr)
        return Win32EventHandles::WAIT_NOTHING_SIGNALLED;

    // Its signals wake the parent, not the event's own waiters.
    const WaitDeadline deadline(nTimeout);
    for (;;)
    {
        // Tested before the time is checked, so a signal that arrives just as the time runs out
        // still counts.
        if (pEvent->tryWait())
            return Win32EventHandles::WAIT_SIGNALLED;
        DWORD nRemaining;
        if (!deadline.Remaining(nRemaining))
            return Win32EventHandles::WAIT_NOTHING_SIGNALLED;
        pParent->wait(nRemaining);
    }
}

} // namespace

LinuxMutex* CastLinuxMutexObj(HANDLE ptr)
{
    return CastIfKind<LinuxMutex>(ptr, ZelkQuor::SyncToolsLinux::LINUX_SYNC_MUTEX);
}

LinuxSemaphore* CastLinuxSemaphoreObj(HANDLE ptr)
{
    return CastIfKind<LinuxSemaphore>(ptr, ZelkQuor::SyncToolsLinux::LINUX_SYNC_SEMAPHORE,
                                      "CastLinuxSemaphoreObj: Unhandled exception!!!\n");
}

LinuxEvent* CastLinuxEventObj(HANDLE ptr)
{
    return CastIfKind<LinuxEvent>(ptr, ZelkQuor::SyncToolsLinux::LINUX_SYNC_EVENT);
}

LinuxGate* CastLinuxGateObj(HANDLE ptr)
{
    return CastIfKind<LinuxGate>(ptr, ZelkQuor::SyncToolsLinux::LINUX_SYNC_GATE);
}

HANDLE Win32EventHandles::CreateEvent(void* /*a*/, BOOL manual, BOOL state, void* /*b*/)
{
    // Converted to the base class before it becomes a void*, because CastIfKind casts the void*
    // back to LinuxSyncBase*; storing a LinuxEvent* directly would rely on both having the same
    // address.
    LinuxSyncBase* pEvent = new LinuxEvent(manual != 0, state != 0);
    return pEvent;
}

DWORD Win32EventHandles::CloseHandle(HANDLE hHandle)
{
    delete CastLinuxEventObj(hHandle);
    return 0;
}

DWORD Win32EventHandles::SetEvent(HANDLE hHandle)
{
    // A handle has one kind, so at most one branch runs. A null handle, or one of another kind
    // such as a mutex, changes nothing, and the result is 0 all the same.
    if (LinuxSemaphore* pSemaphore = CastLinuxSemaphoreObj(hHandle))
        pSemaphore->post(1);
    else if (LinuxEvent* pEvent = CastLinuxEventObj(hHandle))
        pEvent->signal();
    else if (LinuxGate* pGate = CastLinuxGateObj(hHandle))
        pGate->open();
    return 0;
}

DWORD Win32EventHandles::ResetEvent(HANDLE hHandle)
{
    if (LinuxEvent* pEvent = CastLinuxEventObj(hHandle))
        pEvent->reset();
    else if (LinuxGate* pGate = CastLinuxGateObj(hHandle))
        pGate->close();
    return 0;
}

bool Win32EventHandles::TryWaitEvent(HANDLE hHandle)
{
    if (LinuxSemaphore* pSemaphore = CastLinuxSemaphoreObj(hHandle))
        return pSemaphore->tryWait();
    if (LinuxEvent* pEvent = CastLinuxEventObj(hHandle))
        return pEvent->tryWait();
    if (LinuxGate* pGate = CastLinuxGateObj(hHandle))
        return pGate->tryWait();
    return false;
}

DWORD Win32EventHandles::WaitForSingleObject(HANDLE hHandle, long time_to_wait)
{
    ThreadEventQueue::ComingBackToWaitHandle(hHandle);
    if (LinuxMutex* pMutex = CastLinuxMutexObj(hHandle))
    {
        // Locking waits until the mutex is free, and it is given back at once: the caller does not
        // own it on return.
        pMutex->lock();
        pMutex->unlock();
        return WAIT_SIGNALLED;
    }
    if (LinuxSemaphore* pSemaphore = CastLinuxSemaphoreObj(hHandle))
    {
        pSemaphore->wait();
        return WAIT_SIGNALLED;
    }
    if (LinuxEvent* pEvent = CastLinuxEventObj(hHandle))
        return WaitForEvent(pEvent, static_cast<DWORD>(time_to_wait));
    if (LinuxGate* pGate = CastLinuxGateObj(hHandle))
    {
        pGate->wait();
        return pGate->tryWait() ? WAIT_SIGNALLED : WAIT_NOTHING_SIGNALLED;
    }
    return WAIT_SIGNALLED;
}

DWORD Win32EventHandles::WaitForMultipleObjects(LinuxEvent* pWakeUpEvent, int nHandleCount, HANDLE* pHandle,
                                                BOOL /*bWaitAll*/, long timeout)
{
    const DWORD nTimeout = static_cast<DWORD>(timeout);
    if (nHandleCount <= 0 || pHandle == nullptr)
    {
        // With no handles this is just a sleep that the wake-up event can cut short; the result is
        // the same either way.
        pWakeUpEvent->wait(nTimeout);
        return WAIT_NOTHING_SIGNALLED;
    }

    // Parents first, tests after: a signal that comes after its handle's test always
    // reaches the wake-up event.
    for (int i = 0; i < nHandleCount; ++i)
    {
        ThreadEventQueue::ComingBackToWaitHandle(pHandle[i]);
        if (LinuxEvent* pEvent = CastLinuxEventObj(pHandle[i]))
        {
            pEvent->SetIndex(i);
            // The link is not undone on return. WaitForEvent's parent loop serves an event that is
            // later waited for alone while it still has a parent.
            pEvent->SetParentEvent(pWakeUpEvent);
        }
    }

    // The wake-up event may carry a signal whose handle an earlier test already took;
    // such a wake-up finds nothing and the wait goes on for the rest of the time.
    const WaitDeadline deadline(nTimeout);
    for (;;)
    {
        // Testing comes before the first sleep, so an event signalled beforehand is found without
        // waiting. With a time-out of 0 the handles are tested once, Remaining is then false, and
        // the call returns.
        const DWORD nIndex = FirstSignalled(nHandleCount, pHandle);
        if (nIndex != WAIT_NOTHING_SIGNALLED)
            return nIndex;
        DWORD nRemaining;
        if (!deadline.Remaining(nRemaining))
            return WAIT_NOTHING_SIGNALLED;
        pWakeUpEvent->wait(nRemaining);
    }
}
