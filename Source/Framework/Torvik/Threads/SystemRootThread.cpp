/*
 * Stores and loads the pointer in sequentially consistent order, so a reader also sees what the
 * setter wrote before it.
 */
#include "SystemRootThread.h"

SystemRootThread::SystemRootThread() : m_pGlobalRootThread(nullptr)
{
}

SystemRootThread::~SystemRootThread() = default;

void SystemRootThread::SetGlobalRootThread(ThreadBase* pGlobalRootThread)
{
    m_pGlobalRootThread.store(pGlobalRootThread);
}

ThreadBase* SystemRootThread::GetGlobalRootThread()
{
    return m_pGlobalRootThread.load();
}
