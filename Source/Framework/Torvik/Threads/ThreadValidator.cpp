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
    if (p == nullptr || m_list.count(p) != 0)
        return;
    // Counting starts at 1, so no listing gets 0, the value that matches any listing. If one
    // thread is listed as 1 and destroyed and another is built at the same address, the second
    // gets 2, and a holder that kept 1 finds nothing.
    m_list[p] = ++m_nLastGeneration;
    p->SetValidatorGeneration(m_nLastGeneration);
}

void ThreadValidator::RemoveValidThreadPtr(ThreadBase* p)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    m_list.erase(p);
}

bool ThreadValidator::IsAlive(ThreadBase* p, std::uint64_t nGeneration) const
{
    // Only the pointer's value is compared, so p may belong to a destroyed thread. Callers keep
    // m_lock until they have finished with p, as the answer holds no longer than the lock.
    const auto it = m_list.find(p);
    return it != m_list.end() && (nGeneration == 0 || it->second == nGeneration);
}

bool ThreadValidator::SafePost(ThreadBase* p, EventPacket* evt, bool bPriority)
{
    return SafePost(p, 0, evt, bPriority);
}

bool ThreadValidator::SafePost(ThreadBase* p, std::uint64_t nGeneration, EventPacket* evt, bool bPriority)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    if (IsAlive(p, nGeneration))
    {
        p->PostMessage(evt, bPriority);
        return true;
    }
    // The target is gone, so the packet is freed here; the caller must not touch evt after either
    // result.
    delete evt;
    return false;
}

void ThreadValidator::SafeDeAlive(ThreadBase* p, unsigned int uiTimerId)
{
    SafeDeAlive(p, 0, uiTimerId);
}

void ThreadValidator::SafeDeAlive(ThreadBase* p, std::uint64_t nGeneration, unsigned int uiTimerId)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    if (!IsAlive(p, nGeneration))
        return;
    TimerSupport* pTimers = p->GetTimerSupport();
    if (pTimers != nullptr)
        pTimers->DeAliveTimer(uiTimerId);
}

zelkString ThreadValidator::GetSafeUniqueName(ThreadBase* p)
{
    return GetSafeUniqueName(p, 0);
}

bool ThreadValidator::GetListedGeneration(ThreadBase* p, std::uint64_t& nGeneration)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    // When p is not listed, nGeneration keeps the value the caller gave it.
    const auto it = m_list.find(p);
    if (it == m_list.end())
        return false;
    nGeneration = it->second;
    return true;
}

zelkString ThreadValidator::GetSafeUniqueName(ThreadBase* p, std::uint64_t nGeneration)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    if (!IsAlive(p, nGeneration))
        return zelkString("Unknown");
    // The copy for the caller is made before the lock is let go, while p cannot be unlisted.
    return p->GetUniqueName();
}

bool ThreadValidator::SafeCall(ThreadBase* p, std::uint64_t nGeneration,
                               const std::function<void(ThreadBase&)>& fnCall)
{
    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_lock);
    if (!IsAlive(p, nGeneration))
        return false;
    fnCall(*p);
    return true;
}

// ---- ValidatedThreadRef ----

void ValidatedThreadRef::Set(ThreadBase* p)
{
    // The generation is stored before the pointer, and Call reads them the other way round, so a
    // reader that sees the new pointer does not pair it with the generation of the thread before.
    // A non-null p is dereferenced here and must exist.
    m_nGeneration = p != nullptr ? p->GetValidatorGeneration() : 0;
    m_pThread = p;
}

bool ValidatedThreadRef::Post(EventPacket* evt, bool bPriority) const
{
    // A false result means the lambda did not run, so the packet is still owned here and is
    // deleted exactly once.
    if (Call([&](ThreadBase& thread) { thread.PostMessage(evt, bPriority); }))
        return true;
    delete evt;
    return false;
}

bool ValidatedThreadRef::Call(const std::function<void(ThreadBase&)>& fnCall) const
{
    // Loaded once, so the null test and the call see the same pointer even when Set runs in
    // between.
    ThreadBase* pThread = m_pThread;
    return pThread != nullptr && ThreadValidator::GetThreadValidator()->SafeCall(pThread, m_nGeneration, fnCall);
}
