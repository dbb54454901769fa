// The wrapper of one operating-system thread, as every framework thread and the handlers
// with threads of their own use it. The wrapper has no lock: its owner serialises calls.
#pragma once

#include "WinTypes.h"

class ThreadSupport
{
public:
    enum ThreadPriorityLevel
    {
        ZELK_THREAD_PRIORITY_LOWEST = 0,
        ZELK_THREAD_PRIORITY_LOW = 1,
        ZELK_THREAD_PRIORITY_NORMAL = 2,
        ZELK_THREAD_PRIORITY_HIGH = 3,
        ZELK_THREAD_PRIORITY_HIGHEST = 4
    };

    // The function a thread runs, with its one argument.
    typedef void* (*StartFunctionPointerType)(void*);

    virtual ~ThreadSupport() {}

    // Ends a thread that is still attached (by force) and forgets it.
    virtual void DestroyThread() = 0;
    // True while a thread is attached: from creation until it has been waited for.
    virtual bool IsCreated() = 0;
    virtual bool IsStillRunning() = 0;
    // Start pFunction(pParam) on a new thread; nothing when a thread is attached already.
    virtual void CreateThread(StartFunctionPointerType pFunction, void* pParam) = 0;
    virtual void CreateThread(StartFunctionPointerType pFunction, void* pParam, int numstackpages) = 0;
    // Ends the attached thread by force and waits for its end.
    virtual void KillThread(int time_to_wait) = 0;
    // Waits up to time_to_wait ms (-1: no limit) for the attached thread to end; true when
    // it has ended or none is attached.
    virtual bool WaitThread(int time_to_wait) = 0;
    virtual void SetDebuggerThreadName(LPCTSTR szThreadName) = 0;
    virtual void SetThreadPriorityLevel(ThreadPriorityLevel level) = 0;
};
