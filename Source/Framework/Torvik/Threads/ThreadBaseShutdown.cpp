// ThreadBase: the shut-down of a thread and its children, and destruction.
//
// The shutdown packet goes down the tree; each thread waits for its children within its
// root's allowance, then unloads them one by one: a child whose OS thread has ended is
// deleted, one that still runs after its last 100 ms is reported and abandoned.
//
// No lock of the parent is held while it waits for a child, so a child that ends late can
// still count itself down or look up its siblings. A child is never cancelled: a cancelled
// thread may leave locks held that its parent then needs, and its join has no limit. An
// abandoned child keeps running; its object is kept (leaked on purpose) and so is its
// parent's, in which its body ends by counting itself down. A child that is itself busy
// unloading its own children is waited for, since its unloading ends on its own.
#include "ThreadBase.h"


#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "CancelPause.h"
#include "DataStorageContainer.h"
#include "EventPacket.h"
#include "ShutdownLog.h"
#include "ShutdownReadiness.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "ThreadShutdownTimes.h"
#include "ThreadSupport.h"
#include "ThreadValidator.h"
#include "TimerSupport.h"

namespace
{

const std::int32_t SHUTDOWN_TIME_MARGIN = 1000;
// Short against the spans of a tree: every level of the tree waits up to one interval more
// after its last child has ended.
const std::int32_t CHILD_POLL_INTERVAL = 10;
const std::int32_t CHILD_END_WAIT = 100;

// A new shutdown packet from strSource, owned by the caller.
EventPacket* NewShutdownPacket(const zelkString& strSource)
{
    return ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::SHUTDOWN_PACKET_ID, strSource.c_str());
}

typedef std::chrono::steady_clock MonotonicClock;

// Process-wide marks of threads in shut-down, by object address:
// - started: the monotonic time of their StartShutdown, against which the allowance is
//   measured, so that a change of the wall clock neither cuts it short nor stretches it;
// - unloading: between the start and the end of their UnloadChildObjects;
// - keepers: they abandoned a child that may still run and count itself down in them,
//   so their object must never be freed.
class ShutdownMarks
{
public:
    static void SetStarted(const ThreadBase* p)
    {
        std::lock_guard<std::mutex> lock(Instance().m_lock);
        Instance().m_started[p] = MonotonicClock::now();
    }
    // False when the thread never started a shut-down.
    static bool GetStarted(const ThreadBase* p, MonotonicClock::time_point& tStarted)
    {
        std::lock_guard<std::mutex> lock(Instance().m_lock);
        const auto it = Instance().m_started.find(p);
        if (it == Instance().m_started.end())
            return false;
        tStarted = it->second;
        return true;
    }
    static void SetUnloading(const ThreadBase* p, bool bUnloading) { Set(Instance().m_unloading, p, bUnloading); }
    static bool IsUnloading(const ThreadBase* p) { return Has(Instance().m_unloading, p); }
    static void SetKeeper(const ThreadBase* p) { Set(Instance().m_keepers, p, true); }
    static bool IsKeeper(const ThreadBase* p) { return Has(Instance().m_keepers, p); }
    static void Forget(const ThreadBase* p)
    {
        Set(Instance().m_unloading, p, false);
        Set(Instance().m_keepers, p, false);
        std::lock_guard<std::mutex> lock(Instance().m_lock);
        Instance().m_started.erase(p);
    }

private:
    static ShutdownMarks& Instance()
    {
        static ShutdownMarks marks;
        return marks;
    }
    static void Set(std::set<const ThreadBase*>& marks, const ThreadBase* p, bool bOn)
    {
        std::lock_guard<std::mutex> lock(Instance().m_lock);
        if (bOn)
            marks.insert(p);
        else
            marks.erase(p);
    }
    static bool Has(std::set<const ThreadBase*>& marks, const ThreadBase* p)
    {
        std::lock_guard<std::mutex> lock(Instance().m_lock);
        return marks.count(p) != 0;
    }

    std::mutex m_lock;
    std::set<const ThreadBase*> m_unloading;
    std::set<const ThreadBase*> m_keepers;
    std::map<const ThreadBase*, MonotonicClock::time_point> m_started;
};

// Marks a thread as unloading its children for the span of one scope.
class UnloadingScope
{
public:
    explicit UnloadingScope(const ThreadBase* p) : m_p(p) { ShutdownMarks::SetUnloading(m_p, true); }
    ~UnloadingScope() { ShutdownMarks::SetUnloading(m_p, false); }

private:
    const ThreadBase* m_p;
};

// Whether the child's OS thread ends within its last 100 ms. A child busy unloading its
// own children is bounded by the same deadline and waits, so it is waited for: cutting it
// short would abandon a thread that is about to end.
bool WaitForChildToEnd(ThreadBase* pChild)
{
    if (pChild->WaitForAllThreadsDestroyed(CHILD_END_WAIT))
        return true;
    while (ShutdownMarks::IsUnloading(pChild))
    {
        if (pChild->WaitForAllThreadsDestroyed(CHILD_END_WAIT))
            return true;
    }
    return pChild->WaitForAllThreadsDestroyed(CHILD_END_WAIT);
}

// Deletes an ended child, unless a child it abandoned may still call into it.
void DeleteChild(ThreadBase* pChild)
{
    if (ShutdownMarks::IsKeeper(pChild))
    {
        ShutdownLog::Write("Thread '%s' is kept: a child thread it abandoned may still call it.",
                           pChild->GetUniqueName().c_str());
        return;
    }
    ThreadBase::Delete(pChild);
}

} // namespace

void ThreadBase::Delete(ThreadBase* pThread)
{
    if (pThread == nullptr)
        return;
    // A deleter cancelled at the stop's bound finishes the deletion (the destructors log and
    // wait, bounded) and is cancelled after it.
    CancelPause noCancel;
    pThread->EndOSThread();
    delete pThread;
}

ThreadBase::~ThreadBase()
{
    // Whoever deletes it, a cancel never unwinds out of the destructor.
    CancelPause noCancel;
    // Ended before anything of the base goes; a thread deleted without Delete has run on
    // through its derived destructors already.
    EndOSThread();
    try
    {
        ClearObjectList();
        ClearContainerList();
        for (EventPacket* pEvent = m_Eventque.dequeue(false); pEvent != nullptr; pEvent = m_Eventque.dequeue(false))
        {
            try
            {
                delete pEvent;
            }
            catch (...)
            {
            }
        }
        if (ThreadValidator* pValidator = ThreadValidator::GetThreadValidator())
            pValidator->RemoveValidThreadPtr(this);
        if (ShutdownMarks::IsKeeper(this))
            ShutdownLog::Write("[%s]  Destroyed while a child thread it abandoned may still run!",
                               GetUniqueName().c_str());
        ShutdownLog::Write("[%s]  Successfully unloaded", GetUniqueName().c_str());
    }
    catch (...)
    {
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::~ThreadBase()!");
    }
    ShutdownMarks::Forget(this);
    ShutdownReadiness::SetHold(this, nullptr, false);
    // A route kept to this object must not lead to another made at its address later.
    NoteNameRouteChange();
}

void ThreadBase::StartShutdown(std::int32_t time_to_wait, bool bWait)
{
    time_to_wait = std::max(time_to_wait, ThreadShutdownTimes::GetMinimumShutdownTime());
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
        m_TickAtStartShutdown = SupportFunc::GetCurrentTimeStamp();
        m_ShutdownTimeAllowed = time_to_wait - SHUTDOWN_TIME_MARGIN;
        ShutdownMarks::SetStarted(this);
    }
    PostMessage(NewShutdownPacket(GetUniqueName()), false);
    if (bWait)
        WaitForAllThreadsDestroyed(time_to_wait);
}

bool ThreadBase::WaitForAllThreadsDestroyed(std::int32_t time_to_wait)
{
    ThreadSupport* pThread = nullptr;
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
        pThread = m_pThread.get();
    }
    return pThread == nullptr || pThread->WaitThread(time_to_wait);
}

std::int32_t ThreadBase::GetShutdownTimeRemaining()
{
    ThreadBase* pRoot = GetRootThread();
    if (pRoot != this)
        return pRoot->GetShutdownTimeRemaining();

    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    MonotonicClock::time_point tStarted;
    if (!ShutdownMarks::GetStarted(this, tStarted))
        return 0;
    const auto nElapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(MonotonicClock::now() - tStarted).count();
    return static_cast<std::int32_t>(std::max<long long>(m_ShutdownTimeAllowed - nElapsed, 0));
}

std::int32_t ThreadBase::GetTreeShutdownTimeLeft()
{
    ThreadBase* pRoot = GetRootThread();
    MonotonicClock::time_point tStarted;
    if (!ShutdownMarks::GetStarted(pRoot, tStarted))
        return -1;
    return pRoot->GetShutdownTimeRemaining();
}

void ThreadBase::UnloadChildObjects()
{
    UnloadingScope unloading(this);
    PostChildMessage("", NewShutdownPacket(GetUniqueName()), true);
    while (GetNumberOfRunningThreads() > 0)
    {
        const std::int32_t nRemaining = GetShutdownTimeRemaining();
        if (nRemaining <= 0)
            break;
        ZelkQuor::LinuxThreadTools::LinuxSleep(static_cast<unsigned long>(std::min(nRemaining, CHILD_POLL_INTERVAL)));
    }
    if (GetNumberOfRunningThreads() > 0)
        ShutdownLog::Write("At least one child thread failed to shutdown politely!: %s", GetUniqueName().c_str());
    ClearObjectList();
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Thread class unloaded: %s", GetUniqueName().c_str());
}

void ThreadBase::ClearObjectList()
{
    // The child keeps running and its object is kept; this thread is marked as its keeper.
    const auto abandon = [this](ThreadBase* pChild, const zelkString& strChild) {
        ShutdownLog::Write("Child thread '%s' could not be ended; it is abandoned and its object is kept.",
                           strChild.c_str());
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Child thread '%s' could not be ended; it is abandoned.",
                       strChild.c_str());
        // Should it ever go on, it must not walk up into threads deleted meanwhile; a child
        // stuck while holding its own guard is left as it is.
        if (pChild->m_threadGuard.tryLock())
        {
            pChild->m_pParent.store(nullptr, std::memory_order_release);
            NoteNameRouteChange();
            pChild->m_threadGuard.unlock();
        }
        ShutdownMarks::SetKeeper(this);
    };
    try
    {
        for (ThreadBase* pChild : GetListOfChildThreads(""))
        {
            if (pChild == nullptr)
                continue;
            const zelkString strChild = pChild->GetUniqueName();
            {
                ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
                m_ObjectListMonitor.remove(strChild);
                NoteNameRouteChange();
            }
            if (WaitForChildToEnd(pChild))
            {
                ShutdownLog::Write("[%s]  <%s> successfully unloaded.", GetUniqueName().c_str(), strChild.c_str());
                DeleteChild(pChild);
            }
            else
            {
                ShutdownLog::Write("Child thread '%s' is still running!  The thread will now be terminated.",
                                   strChild.c_str());
                abandon(pChild, strChild);
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::ClearObjectList()!");
    }
}

void ThreadBase::SetWaitingOnShutdownResponse(bool bNew)
{
    m_bWaitingOnShutdownResponse = bNew;
    // The object manager's delay ends early only when no thread holds it.
    ShutdownReadiness::SetHold(this, GetUniqueName().c_str(), bNew);
}

bool ThreadBase::GetWaitingOnShutdownResponse()
{
    return m_bWaitingOnShutdownResponse;
}

void ThreadBase::IncrementShutdownDelayCount()
{
    ++m_iShutdownDelayCount;
}

std::int32_t ThreadBase::GetShutdownDelayCount()
{
    return m_iShutdownDelayCount;
}

void ThreadBase::SetShutdownEvent(ZelkQuor::SyncEvent* pEvent)
{
    m_ShutdownEvent = pEvent;
}

ZelkQuor::SyncEvent* ThreadBase::GetShutdownEvent()
{
    return m_ShutdownEvent;
}
