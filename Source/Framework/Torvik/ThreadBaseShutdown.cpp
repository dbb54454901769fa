// ThreadBase: the shut-down of a thread and its children, and destruction.
//
// The least the thread core needs so far: the shutdown packet goes down the tree, each
// thread waits for its children within its root's allowance, then joins them (ending by
// force one that is still running after 100 ms) and deletes them. No guard is held while
// a child is waited for, so a child that ends late can still count itself down. The
// shut-down log and the thread validator are not there yet.
#include "ThreadBase.h"

#include <cxxabi.h>

#include <algorithm>

#include "EventPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadSupport.h"
#include "TimerSupport.h"

namespace
{

const std::int32_t MIN_SHUTDOWN_TIME = 3000;
const std::int32_t SHUTDOWN_TIME_MARGIN = 1000;
const std::int32_t CHILD_POLL_INTERVAL = 500;
const std::int32_t CHILD_END_WAIT = 100;

// A new shutdown packet from szSource, owned by the caller.
EventPacket* NewShutdownPacket(const zelkString& strSource)
{
    return ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::SHUTDOWN_PACKET_ID, strSource.c_str());
}

} // namespace

ThreadBase::~ThreadBase()
{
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
    }
    catch (...)
    {
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::~ThreadBase()!");
    }
}

void ThreadBase::StartShutdown(std::int32_t time_to_wait, bool bWait)
{
    time_to_wait = std::max(time_to_wait, MIN_SHUTDOWN_TIME);
    {
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
        m_TickAtStartShutdown = SupportFunc::GetCurrentTimeStamp();
        m_ShutdownTimeAllowed = time_to_wait - SHUTDOWN_TIME_MARGIN;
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
    return pThread->WaitThread(time_to_wait);
}

std::int32_t ThreadBase::GetShutdownTimeRemaining()
{
    ThreadBase* pRoot = GetRootThread();
    if (pRoot != this)
        return pRoot->GetShutdownTimeRemaining();

    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_threadGuard);
    const std::int32_t nElapsed =
        SupportFunc::GetTimeDifference(m_TickAtStartShutdown, SupportFunc::GetCurrentTimeStamp());
    return std::max(m_ShutdownTimeAllowed - nElapsed, 0);
}

void ThreadBase::UnloadChildObjects()
{
    PostChildMessage("", NewShutdownPacket(GetUniqueName()), true);
    while (GetNumberOfRunningThreads() > 0)
    {
        const std::int32_t nRemaining = GetShutdownTimeRemaining();
        if (nRemaining <= 0)
            break;
        ZelkQuor::LinuxThreadTools::LinuxSleep(static_cast<unsigned long>(std::min(nRemaining, CHILD_POLL_INTERVAL)));
    }
    ClearObjectList();
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Thread class unloaded: %s", GetUniqueName().c_str());
}

void ThreadBase::ClearObjectList()
{
    try
    {
        for (ThreadBase* pChild : GetListOfChildThreads(""))
        {
            if (pChild == nullptr)
                continue;
            m_ObjectListMonitor.remove(pChild->GetUniqueName());
            if (!pChild->WaitForAllThreadsDestroyed(CHILD_END_WAIT))
                pChild->m_pThread->KillThread(0);
            delete pChild;
        }
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        PostCaptureErrorMessage("Unhandled exception caught in ThreadBase::ClearObjectList()!");
    }
}

void ThreadBase::SetWaitingOnShutdownResponse(bool bNew)
{
    m_bWaitingOnShutdownResponse = bNew;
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
