// SystemRootThread: the base of the framework's own root threads (the object manager, the
// timer thread, the capture and systems-management threads). It only adds the global root
// thread: the thread that takes requests to shut the application down.
//
// The framework loader sets the global root on roots that may already run (the object
// manager exists only after some of them have been started), and other threads read it
// at any time, so the pointer is kept atomic.
#pragma once

#include <atomic>

#include "ThreadBase.h"

class SystemRootThread : public ThreadBase
{
public:
    SystemRootThread();
    ~SystemRootThread() override;

    // The global root thread; not owned, null until the loader sets it. Any thread.
    void SetGlobalRootThread(ThreadBase* pGlobalRootThread);
    ThreadBase* GetGlobalRootThread();

private:
    SystemRootThread(const SystemRootThread&) = delete;
    SystemRootThread& operator=(const SystemRootThread&) = delete;

    std::atomic<ThreadBase*> m_pGlobalRootThread;
};
