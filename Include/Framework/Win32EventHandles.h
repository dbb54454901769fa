// Win32-style handles on the Linux synchronisation objects of the sync tools: events,
// single waits and the wait for any of several events. ThreadBase offers these as its
// own static operations and its WaitForMultipleObjects passes its m_ParentEvent as the
// wake-up event.
//
// A HANDLE points at one LinuxSyncBase object (mutex, semaphore, event or gate); its kind
// code decides what each operation does. Handles are made by CreateEvent (owned by the
// caller, freed by CloseHandle) or taken from their owners (ThreadEventQueue's data event,
// the getNativeObjectPtr of a Sync* tool), which keep them.
//
// Time-outs are milliseconds on the monotonic clock; 0xFFFFFFFF (-1) means no limit.
#pragma once

#include "SyncTools.h"
#include "WinTypes.h"

// The typed object behind ptr when ptr is not null and of that kind, else null.
ZelkQuor::SyncToolsLinux::LinuxMutex* CastLinuxMutexObj(HANDLE ptr);
ZelkQuor::SyncToolsLinux::LinuxSemaphore* CastLinuxSemaphoreObj(HANDLE ptr);
ZelkQuor::SyncToolsLinux::LinuxEvent* CastLinuxEventObj(HANDLE ptr);
ZelkQuor::SyncToolsLinux::LinuxGate* CastLinuxGateObj(HANDLE ptr);

class Win32EventHandles
{
public:
    // The results of the waits: a handle was signalled (for WaitForMultipleObjects the
    // result is its index), or nothing was.
    static constexpr DWORD WAIT_SIGNALLED = 0;
    static constexpr DWORD WAIT_NOTHING_SIGNALLED = 0xFFFFFFFFu;

    // A new event, manual reset when manual is non-zero, signalled when state is non-zero;
    // a and b are not used. The caller owns it and frees it with CloseHandle.
    static HANDLE CreateEvent(void* a, BOOL manual, BOOL state, void* b);
    // Deletes an event; any other handle is left alone (its owner frees it). Returns 0.
    static DWORD CloseHandle(HANDLE hHandle);
    // Semaphore: releases one unit; event: signals it; gate: opens it. Returns 0.
    static DWORD SetEvent(HANDLE hHandle);
    // Event: clears it; gate: closes it. Returns 0.
    static DWORD ResetEvent(HANDLE hHandle);
    // Without blocking: a semaphore has a unit (none is taken), an event is signalled (an
    // automatic-reset event is cleared by the test), a gate is open. False otherwise.
    static bool TryWaitEvent(HANDLE hHandle);

    // By kind:
    // - mutex: waits until no other thread holds it; WAIT_SIGNALLED;
    // - semaphore: waits without limit for a unit and takes it; WAIT_SIGNALLED;
    // - event: waits up to time_to_wait; WAIT_SIGNALLED when the event is then signalled
    //   (tested as TryWaitEvent). For an automatic-reset event the wait itself may take
    //   the signal: read the result only for manual-reset events. An event of a thread's
    //   handle set (see WaitForMultipleObjects) is waited for through its parent event;
    // - gate: waits without limit until it is opened or pulsed; WAIT_SIGNALLED when open;
    // - null or unknown: WAIT_SIGNALLED at once.
    static DWORD WaitForSingleObject(HANDLE hHandle, long time_to_wait);

    // Waits up to timeout for any of the nHandleCount events in pHandle; bWaitAll is not
    // used. Returns the lowest index that is signalled (an automatic-reset event is
    // cleared by the test), or WAIT_NOTHING_SIGNALLED when the time is up. Each event
    // gets pWakeUpEvent as parent and keeps it afterwards, so it belongs to the handle set
    // of one waiting thread only. Handles that are not events are never signalled. With
    // no handles: one wait on pWakeUpEvent, then WAIT_NOTHING_SIGNALLED.
    //
    // pWakeUpEvent (automatic reset) is the calling thread's own; only that thread waits.
    static DWORD WaitForMultipleObjects(ZelkQuor::SyncToolsLinux::LinuxEvent* pWakeUpEvent,
                                        int nHandleCount, HANDLE* pHandle, BOOL bWaitAll, long timeout);
};
