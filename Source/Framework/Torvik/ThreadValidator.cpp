// ThreadValidator: the registry of live thread objects.
#include "ThreadValidator.h"

#include "EventPacket.h"
#include "ThreadBase.h"
#include "TimerSupport.h"

// Defined in this order so that the instance is destroyed before its creation lock.
ZelkQuor::SyncMutex ThreadValidator::m_createLock;
std::unique_ptr<ThreadValidator> ThreadValidator::m_pThreadValidator;

ThreadValidator* ThreadValidator::GetThreadValidator()
{
    // Always under the creation lock: a test of the pointer outside it would race with
    // the store of the first creation.
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_createLock);
    if (!m_pThreadValidator)
        m_pThreadValidator.reset(new ThreadValidator());
    return m_pThreadValidator.get();
}

ThreadValidator::ThreadValidator() = default;

ThreadValidator::~ThreadValidator()
{
    Trace("----> Freeing \"ThreadValidator\" singleton class at program shutdown\n");
}

void ThreadValidator::AddValidThreadPtr(ThreadBase* p)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    m_list[p] = true;
}

void ThreadValidator::RemoveValidThreadPtr(ThreadBase* p)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    m_list.erase(p);
}

void ThreadValidator::SafePost(ThreadBase* p, EventPacket* evt, bool bPriority)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    const auto it = m_list.find(p);
    if (it != m_list.end() && it->second)
        p->PostMessage(evt, bPriority);
    else
        delete evt;
}

void ThreadValidator::SafeDeAlive(ThreadBase* p, unsigned int uiTimerId)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    const auto it = m_list.find(p);
    if (it == m_list.end() || !it->second)
        return;
    TimerSupport* pTimers = p->GetTimerSupport();
    if (pTimers != nullptr)
        pTimers->DeAliveTimer(uiTimerId);
}

zelkString ThreadValidator::GetSafeUniqueName(ThreadBase* p)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    const auto it = m_list.find(p);
    if (it == m_list.end() || !it->second)
        return zelkString("Unknown");
    return p->GetUniqueName();
}
