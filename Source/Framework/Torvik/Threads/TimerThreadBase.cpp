#include "TimerThreadBase.h"

#include <cxxabi.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "EventPacket.h"
#include "FactoryBase.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadValidator.h"
#include "TimerEventPacket.h"

ZelkQuor::SyncMutex TimerThreadBase::m_MasterTimerLock;
ZelkQuor::SyncMutex TimerThreadBase::m_timerActiveLock;
ZelkQuor::SyncMutex TimerThreadBase::m_timerLockAtShutdown;
ZelkQuor::SyncMutex TimerThreadBase::m_lockCurrentStatus;
zelkString TimerThreadBase::m_currentStatus;

typedef std::lock_guard<ZelkQuor::SyncMutex> TimerLock;

// Every catch-all below lets a cancellation's unwinding pass.
#define TIMER_CATCH_ALL                                                                                        \
    catch (abi::__forced_unwind&)                                                                              \
    {                                                                                                          \
        throw;                                                                                                 \
    }                                                                                                          \
    catch (...)

namespace
{
// Milliseconds from tStart to tEnd, rounded up, so that an arming of that length never
// ends before tEnd; negative and zero spans stay as they are.
std::int32_t MillisecondsUntil(TimerThreadBase::TimerTime tStart, TimerThreadBase::TimerTime tEnd)
{
    const TimerThreadBase::TimerTime nSpan = tEnd - tStart;
    if (nSpan <= 0)
        return static_cast<std::int32_t>(nSpan / TimerThreadBase::NS_PER_MS);
    const TimerThreadBase::TimerTime nMs = (nSpan + TimerThreadBase::NS_PER_MS - 1) / TimerThreadBase::NS_PER_MS;
    return nMs > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(nMs);
}
} // namespace

// ---- records ----

TimerThreadBase::TimerEntryStruct::TimerEntryStruct()
    : m_State(TIMER_INITIALIZED), ThreadId(nullptr), Generation(0), uiTimerId(0), RepeatCount(0),
      LastSystemTime(TimerThreadBase::GetTimerClock()), ExpirationSystemTime(LastSystemTime), ulIntervalTime(0),
      ulNextIntervalTime(0), lMessagesRemaining(0)
{
}

TimerThreadBase::TimerEntryStruct::TimerEntryStruct(const TimerEntryStruct* pSrc) : TimerEntryStruct()
{
    if (pSrc != nullptr)
        *this = *pSrc;
}

TimerThreadBase::TimerEntryStruct& TimerThreadBase::TimerEntryStruct::operator=(const TimerEntryStruct* pSrc)
{
    if (pSrc != nullptr && pSrc != this)
        *this = *pSrc;
    return *this;
}

bool TimerThreadBase::TimerCompare::operator()(const TimerEntryStruct& a, const TimerEntryStruct& b) const
{
    return b.ExpirationSystemTime < a.ExpirationSystemTime;
}

// ---- clock and status ----

TimerThreadBase::TimerTime TimerThreadBase::GetTimerClock()
{
    timespec now = {0, 0};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<TimerTime>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

zelkString TimerThreadBase::GetTimerClockText(TimerTime tVal)
{
    timeb wall = SupportFunc::GetCurrentTimeStamp();
    SupportFunc::AddTime(wall, static_cast<LONG>((tVal - GetTimerClock()) / NS_PER_MS));
    return SupportFunc::GetStrValue(wall);
}

void TimerThreadBase::setCurrentStatus(zelkString sStatus)
{
    TimerLock lock(m_lockCurrentStatus);
    m_currentStatus = sStatus;
}

zelkString TimerThreadBase::getCurrentStatus()
{
    TimerLock lock(m_lockCurrentStatus);
    return m_currentStatus;
}

// ---- life ----

TimerThreadBase::TimerThreadBase()
    : m_bShuttingDown_IgnoreTimers(false), m_TimerResolution(10), m_bInitialized(false), m_bActive(false),
      m_nCurrentTimerLen(0), m_TimerStartTime(GetTimerClock()), m_TimerEndTime(m_TimerStartTime)
{
}

TimerThreadBase::~TimerThreadBase()
{
}

void TimerThreadBase::Initialize()
{
    m_bInitialized = true;
}

std::size_t TimerThreadBase::GetWaitingCount()
{
    TimerLock lock(m_TimerDataLock);
    return m_TimerQueue.size();
}

std::size_t TimerThreadBase::GetListCount()
{
    TimerLock lock(m_TimerDataLock);
    return m_TimerList.size();
}

void TimerThreadBase::ThreadQueueImpl()
{
    if (!m_bInitialized)
        Initialize();
    THREAD_CAPTURE(this, CAPTURE_LEVEL_MARKPOINT, "TimerThreadStarted");
    for (;;)
    {
        EventPacket* pEvent = m_Eventque.dequeue(true);
        if (pEvent == nullptr)
            continue;
        if (pEvent->GetPacketID() == EventPacket::SHUTDOWN_PACKET_ID)
        {
            {
                // Taken alone: the expiry path holds it before the master lock.
                TimerLock lock(m_timerLockAtShutdown);
                m_bShuttingDown_IgnoreTimers = true;
            }
            TimerLock lock(m_MasterTimerLock);
            FreeTimers();
            if (!m_bActive)
            {
                std::puts("Timer not active while shutdown in progress.");
            }
            else
            {
                std::puts("Timer Active while shutdown in progress, reseting now...");
                ResetTimer(true);
                ZelkQuor::LinuxThreadTools::LinuxSleep(200);
            }
            std::fflush(stdout);
            delete pEvent;
            return;
        }
        {
            TimerLock lock(m_MasterTimerLock);
            try
            {
                if (pEvent->GetPacketID() == ThreadBase::REFRESH_CONTAINERS_EVENT)
                    RefreshContainers();
                else
                    HandleEvent(pEvent);
            }
            TIMER_CATCH_ALL
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Exception on inside loop of threadqueimpl");
            }
        }
        delete pEvent;
    }
}

void TimerThreadBase::HandleEvent(EventPacket* pEvent)
{
    setCurrentStatus("Entering HandleEvent");
    try
    {
        if (TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pEvent))
        {
            ProcessTimerPacket(pTimer);
        }
        else if (pEvent != nullptr && pEvent->GetPacketID() == CLEANUP_TIMERS_PACKET_ID)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "CleanUpTimers Called");
            ActivatePendingTimers();
            FireExpiredTimers(GetTimerClock(), false, false);
            Rearm();
        }
    }
    TIMER_CATCH_ALL
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Unhandled Exception in TimerThread::HandleEvent");
    }
    setCurrentStatus("Exiting HandleEvent");
}

void TimerThreadBase::Rearm()
{
    {
        // Nothing waiting and nothing left to activate: arm nothing and post no cleanup,
        // or an empty queue would spin. A repeating record that a cleanup has just fired
        // still needs the cleanup that the firing below posts.
        TimerLock lock(m_TimerDataLock);
        if (m_TimerQueue.empty() &&
            std::none_of(m_TimerList.begin(), m_TimerList.end(), [](const TimerEntryStruct& entry) {
                return entry.m_State == TIMER_PENDING || entry.m_State == TIMER_REPEATING;
            }))
            return;
    }
    const std::int32_t nShortest = GetShortestTimerLen();
    if (nShortest < static_cast<std::int32_t>(m_TimerResolution))
    {
        // A re-armed record that is not due yet waits for the one-shot instead.
        bool bFireNow = true;
        {
            TimerLock lock(m_TimerDataLock);
            bFireNow = m_TimerQueue.empty() || FiresAt(m_TimerQueue.top(), GetTimerClock());
        }
        if (bFireNow)
        {
            FireExpiredTimers(GetTimerClock(), true, false);
            return;
        }
    }
    TimerTime tEnd = 0;
    {
        TimerLock lock(m_TimerDataLock);
        if (m_TimerQueue.empty())
            return;
        tEnd = m_TimerQueue.top().ExpirationSystemTime;
    }
    TimerLock lock(m_timerActiveLock);
    if (!m_bActive)
    {
        StartTimerAt(tEnd);
    }
    else
    {
        const std::int32_t nRemaining = GetTimerRemaining();
        if (nRemaining > 0 && nShortest < nRemaining)
        {
            ResetTimer(true);
            StartTimerAt(tEnd);
        }
    }
}

std::int32_t TimerThreadBase::ProcessTimerPacket(TimerEventPacket* pPacket)
{
    setCurrentStatus("Entering ProcessTimerPacket");
    const zelkString strId = pPacket->GetPacketID();
    try
    {
        ThreadBase* pOwner = pPacket->GetThreadId();
        const std::uint32_t uiTimerId = pPacket->GetTimerId();
        if (strId == TimerEventPacket::SET_TIMER_PACKET_ID)
        {
            const zelkString strOwner = GetThreadUniqueName(pOwner);
            if (pPacket->GetMaxMessages() == 0)
            {
                if (pOwner != nullptr)
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG,
                                   "*** Fixing Timer Message for (%d, %s) -- MaxMessages Was Set to 0 ***",
                                   static_cast<int>(uiTimerId), strOwner.c_str());
                else
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG,
                                   "*** Fixing Timer Message for (%d, unknown) -- MaxMessages Was Set to 0 ***",
                                   static_cast<int>(uiTimerId));
                pPacket->SetMaxMessages(1);
            }
            {
                TimerLock lock(m_TimerDataLock);
                bool bFound = false;
                for (std::size_t i = 0; i < m_TimerList.size(); ++i)
                {
                    if (m_TimerList[i].ThreadId != pOwner || m_TimerList[i].uiTimerId != uiTimerId)
                        continue;
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Timer (%d, %s): SET_TIMER_PACKET_ID : Match at Pos : %d",
                                   static_cast<int>(uiTimerId), strOwner.c_str(), static_cast<int>(i));
                    TimerEntryStruct copy(m_TimerList[i]);
                    copy.Generation = pPacket->GetThreadGeneration();
                    copy.RepeatCount = 0;
                    copy.LastSystemTime = GetTimerClock();
                    copy.ulIntervalTime = pPacket->GetFirstTimerLength();
                    copy.ulNextIntervalTime = pPacket->GetRepeatingInterval();
                    copy.lMessagesRemaining = pPacket->GetMaxMessages();
                    if (copy.m_State == TIMER_INITIALIZED || copy.m_State == TIMER_COMPLETED)
                        copy.m_State = TIMER_PENDING;
                    else
                        THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL,
                                       "Timer in the list, but it is not initialized or complete: %d - %d",
                                       static_cast<int>(uiTimerId), static_cast<int>(copy.m_State));
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Timer being reactivated: %d, %s \n",
                                   static_cast<int>(uiTimerId), strOwner.c_str());
                    m_TimerList.erase(m_TimerList.begin() + static_cast<std::ptrdiff_t>(i));
                    m_TimerList.push_back(copy);
                    bFound = true;
                    break;
                }

                std::vector<TimerEntryStruct> vSide;
                try
                {
                    while (!m_TimerQueue.empty())
                    {
                        TimerEntryStruct top = m_TimerQueue.top();
                        m_TimerQueue.pop();
                        if (top.ThreadId != pOwner || top.uiTimerId != uiTimerId)
                        {
                            vSide.push_back(top);
                            continue;
                        }
                        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG,
                                       "Process Timer Packet Extracting timer from active queue: %d",
                                       static_cast<int>(uiTimerId));
                        TimerEntryStruct entry;
                        entry.m_State = TIMER_PENDING;
                        entry.ThreadId = pOwner;
                        entry.Generation = pPacket->GetThreadGeneration();
                        entry.uiTimerId = uiTimerId;
                        entry.RepeatCount = 0;
                        entry.LastSystemTime = GetTimerClock();
                        entry.ExpirationSystemTime = top.ExpirationSystemTime;
                        entry.ulIntervalTime = pPacket->GetFirstTimerLength();
                        entry.ulNextIntervalTime = pPacket->GetRepeatingInterval();
                        entry.lMessagesRemaining = pPacket->GetMaxMessages();
                        AddTimerToList(entry, "Add new timer after delete");
                        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Timer modified in waiting queue: %d, %s \n",
                                       static_cast<int>(uiTimerId), strOwner.c_str());
                        bFound = true;
                        break;
                    }
                }
                TIMER_CATCH_ALL
                {
                    std::puts("Exception occured in Dealing with timers in queue ");
                }
                for (const TimerEntryStruct& entry : vSide)
                    m_TimerQueue.push(entry);

                if (!bFound)
                {
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Timer being added to list: %d, %s",
                                   static_cast<int>(uiTimerId), strOwner.c_str());
                    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG,
                                   "New Timer Added: TimerId = %d, Duration = %d, RepeatCount = %d, Repeat Duration =%d",
                                   static_cast<int>(uiTimerId), static_cast<int>(pPacket->GetFirstTimerLength()),
                                   static_cast<int>(pPacket->GetMaxMessages()),
                                   static_cast<int>(pPacket->GetRepeatingInterval()));
                    TimerEntryStruct entry;
                    entry.m_State = TIMER_PENDING;
                    entry.ThreadId = pOwner;
                    entry.Generation = pPacket->GetThreadGeneration();
                    entry.uiTimerId = uiTimerId;
                    entry.RepeatCount = pPacket->GetMaxMessages() > 1 ? 1 : 0;
                    entry.LastSystemTime = GetTimerClock();
                    entry.ExpirationSystemTime = entry.LastSystemTime;
                    entry.ulIntervalTime = pPacket->GetFirstTimerLength();
                    entry.ulNextIntervalTime = pPacket->GetRepeatingInterval();
                    entry.lMessagesRemaining = pPacket->GetMaxMessages();
                    AddTimerToList(entry, "Add new timer");
                }
            }
            ActivatePendingTimers();
            Rearm();
        }
        else if (strId == TimerEventPacket::KILL_TIMER_PACKET_ID)
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "kill Timer Packet: %d", static_cast<int>(uiTimerId));
            TimerEntryStruct entry = RemoveTimerFromActiveQueue(pOwner, uiTimerId);
            if (entry.m_State != TIMER_INITIALIZED)
            {
                entry.m_State = TIMER_COMPLETED;
                AddTimerToList(entry, "Kill Timer");
            }
            else
            {
                // A repeating timer waits in the list for the next cleanup between its
                // firings; the kill must stop it there too.
                TimerLock lock(m_TimerDataLock);
                for (TimerEntryStruct& listed : m_TimerList)
                {
                    if (listed.ThreadId == pOwner && listed.uiTimerId == uiTimerId &&
                        (listed.m_State == TIMER_REPEATING || listed.m_State == TIMER_PENDING))
                        listed.m_State = TIMER_COMPLETED;
                }
            }
            PostCleanup();
        }
        else
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Message %s not handled: %d", strId.c_str(),
                           static_cast<int>(uiTimerId));
        }
    }
    TIMER_CATCH_ALL
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "   Unknown Exception in Process Timer Packet: %s - %d !!! \n",
                       strId.c_str(), static_cast<int>(pPacket->GetTimerId()));
    }
    setCurrentStatus("Exiting ProcessTimerPacket");
    return 0;
}

void TimerThreadBase::PostCleanup()
{
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    if (pFactory == nullptr)
        return;
    EventPacket* pPacket = pFactory->GetNewEventPacket(CLEANUP_TIMERS_PACKET_ID, GetUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    ThreadValidator::GetThreadValidator()->SafePost(this, pPacket, false);
}

void TimerThreadBase::ActivatePendingTimers()
{
    setCurrentStatus("Enter ActivatePendingTimers");
    TimerLock lock(m_TimerDataLock);
    std::vector<TimerEntryStruct> vTaken;
    try
    {
        for (auto it = m_TimerList.begin(); it != m_TimerList.end();)
        {
            if (it->m_State == TIMER_PENDING)
            {
                it->ExpirationSystemTime = it->LastSystemTime + static_cast<TimerTime>(it->ulIntervalTime) * NS_PER_MS;
                THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Pending Timer Activated: %d, %s; start = '%s', end = '%s'\n",
                               static_cast<int>(it->uiTimerId), GetThreadUniqueName(it->ThreadId).c_str(),
                               GetTimerClockText(it->LastSystemTime).c_str(),
                               GetTimerClockText(it->ExpirationSystemTime).c_str());
            }
            else if (it->m_State == TIMER_REPEATING)
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG,
                               "Repeating Timer Activated: %d, %s; start = '%s', end = '%s'\n",
                               static_cast<int>(it->uiTimerId), GetThreadUniqueName(it->ThreadId).c_str(),
                               GetTimerClockText(it->LastSystemTime).c_str(),
                               GetTimerClockText(it->ExpirationSystemTime).c_str());
            }
            else
            {
                ++it;
                continue;
            }
            vTaken.push_back(*it);
            it = m_TimerList.erase(it);
        }
    }
    TIMER_CATCH_ALL
    {
        std::puts("\n ================================================== ");
        std::puts("   Unknown Exception in ActivatePendingTimers!!! ");
        std::puts("\n ================================================== ");
    }
    for (TimerEntryStruct& entry : vTaken)
    {
        // A record re-armed by a firing waits for its next period; a newly set one may fire
        // within the resolution.
        SetRearmed(entry, entry.m_State == TIMER_REPEATING);
        entry.m_State = TIMER_WAITING;
        m_TimerQueue.push(entry);
    }
    setCurrentStatus("Exiting ActivatePendingTimers");
}

void TimerThreadBase::FireExpiredTimers(TimerTime vTimeOut, bool bPostCleanup, bool bLock)
{
    if (bLock)
        m_MasterTimerLock.lock();
    setCurrentStatus("Enter FireExpiredTimers");
    {
        TimerLock lock(m_TimerDataLock);
        std::vector<TimerEntryStruct> vExpired;
        std::vector<FireTimerType> vFire;
        if (m_TimerQueue.empty())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Timer Expired, but queue is empty.");
            std::fputs("Timer Expired, but queue is empty.\n", stdout);
            std::fflush(stdout);
        }
        else
        {
            setCurrentStatus("process FireExpiredTimers");
            try
            {
                std::vector<TimerEntryStruct> vNotDue;
                while (!m_TimerQueue.empty())
                {
                    const TimerEntryStruct& top = m_TimerQueue.top();
                    if (top.ExpirationSystemTime - vTimeOut > static_cast<TimerTime>(m_TimerResolution) * NS_PER_MS)
                        break;
                    if (FiresAt(top, vTimeOut))
                    {
                        SetRearmed(top, false);
                        vExpired.push_back(top);
                    }
                    else
                    {
                        vNotDue.push_back(top);
                    }
                    m_TimerQueue.pop();
                }
                for (const TimerEntryStruct& entry : vNotDue)
                    m_TimerQueue.push(entry);
            }
            TIMER_CATCH_ALL
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Exception occured in FireExpiredTimers \n");
            }
        }
        if (!vExpired.empty())
        {
            setCurrentStatus("firing FireExpiredTimers");
            try
            {
                for (TimerEntryStruct& entry : vExpired)
                {
                    const zelkString strOwner = GetThreadUniqueName(entry.ThreadId);
                    entry.lMessagesRemaining -= 1;
                    if (entry.lMessagesRemaining <= 0)
                    {
                        entry.m_State = TIMER_COMPLETED;
                        ThreadValidator::GetThreadValidator()->SafeDeAlive(entry.ThreadId, entry.Generation,
                                                                             entry.uiTimerId);
                        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Timer now Pending: %d, %s; start = '%s', end = '%s'\n",
                                       static_cast<int>(entry.uiTimerId), strOwner.c_str(),
                                       GetTimerClockText(entry.LastSystemTime).c_str(),
                                       GetTimerClockText(entry.ExpirationSystemTime).c_str());
                    }
                    else
                    {
                        entry.m_State = TIMER_REPEATING;
                        const std::uint32_t nPeriodMs =
                            entry.RepeatCount != 0 ? entry.ulNextIntervalTime : entry.ulIntervalTime;
                        entry.RepeatCount = 1;
                        entry.LastSystemTime = vTimeOut;
                        // The next expiry follows the one just due, not the moment this firing
                        // ran, so lateness does not accumulate; a firing up to the resolution
                        // early does not shorten the period either. Lateness is not made up:
                        // periods already past are skipped, not delivered in a burst.
                        const TimerTime nPeriod = static_cast<TimerTime>(nPeriodMs) * NS_PER_MS;
                        TimerTime tNext = entry.ExpirationSystemTime + nPeriod;
                        if (tNext <= vTimeOut)
                            tNext += nPeriod == 0 ? vTimeOut - tNext : ((vTimeOut - tNext) / nPeriod + 1) * nPeriod;
                        entry.ExpirationSystemTime = tNext;
                        THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG,
                                       "Repeating timer now Pending: %d, %s, remaining = %d; start = '%s', end = '%s'\n",
                                       static_cast<int>(entry.uiTimerId), strOwner.c_str(),
                                       static_cast<int>(entry.lMessagesRemaining),
                                       GetTimerClockText(entry.LastSystemTime).c_str(),
                                       GetTimerClockText(entry.ExpirationSystemTime).c_str());
                    }
                    AddTimerToList(entry, "Fire Expired Timers");
                    vFire.push_back(FireTimerType{entry.ThreadId, entry.uiTimerId, entry.Generation});
                }
            }
            TIMER_CATCH_ALL
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Exception occured in Posting TimerEvent \n");
            }
        }
        if (bPostCleanup)
            PostCleanup();
        setCurrentStatus("calling FireTimerEvent");
        for (const FireTimerType& fire : vFire)
            FireTimerEvent(fire.ThreadId, fire.uiTimerId, fire.Generation);
    }
    if (bLock)
        m_MasterTimerLock.unlock();
    setCurrentStatus("Exiting FireExpiredTimers");
}

void TimerThreadBase::FireTimerEvent(ThreadBase* pOwner, std::uint32_t uiTimerId)
{
    FireTimerEvent(pOwner, uiTimerId, 0);
}

void TimerThreadBase::FireTimerEvent(ThreadBase* pOwner, std::uint32_t uiTimerId, std::uint64_t nGeneration)
{
    if (pOwner == nullptr)
        return;
    THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "FireTimerEvent: %d, %s", static_cast<int>(uiTimerId),
                   GetThreadUniqueName(pOwner).c_str());
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    if (pFactory == nullptr)
        return;
    TimerEventPacket* pPacket =
        pFactory->GetNewTimerEventPacket(TimerEventPacket::TIMER_TRIGGERED_PACKET_ID, GetUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    pPacket->Initialize(pOwner, uiTimerId);
    pPacket->SetThreadGeneration(nGeneration);
    ThreadValidator::GetThreadValidator()->SafePost(pOwner, nGeneration, pPacket, false);
}

void TimerThreadBase::AddTimerToList(TimerEntryStruct entry, zelkString sDebug)
{
    try
    {
        for (auto it = m_TimerList.begin(); it != m_TimerList.end(); ++it)
        {
            if (it->ThreadId == entry.ThreadId && it->uiTimerId == entry.uiTimerId)
            {
                THREAD_CAPTURE(this, CAPTURE_LEVEL_DEBUG, "Add Timer to List [%s] replaced due to duplicate: %d: %s",
                               sDebug.c_str(), static_cast<int>(entry.uiTimerId),
                               GetThreadUniqueName(entry.ThreadId).c_str());
                m_TimerList.erase(it);
                break;
            }
        }
        m_TimerList.push_back(entry);
    }
    TIMER_CATCH_ALL
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error Adding timer to list");
    }
}

TimerThreadBase::TimerEntryStruct TimerThreadBase::RemoveTimerFromActiveQueue(ThreadBase* pOwner,
                                                                              std::uint32_t uiTimerId)
{
    TimerEntryStruct result;
    TimerLock lock(m_TimerDataLock);
    std::vector<TimerEntryStruct> vSide;
    try
    {
        while (!m_TimerQueue.empty())
        {
            TimerEntryStruct top = m_TimerQueue.top();
            m_TimerQueue.pop();
            if (top.ThreadId == pOwner && top.uiTimerId == uiTimerId)
            {
                result = top;
                break;
            }
            vSide.push_back(top);
        }
    }
    TIMER_CATCH_ALL
    {
        std::puts("Exception occured in RemoveTimerFromActiveQueue ");
    }
    for (const TimerEntryStruct& entry : vSide)
        m_TimerQueue.push(entry);
    return result;
}

bool TimerThreadBase::FreeTimers()
{
    TimerLock lock(m_TimerDataLock);
    try
    {
        while (!m_TimerQueue.empty())
            m_TimerQueue.pop();
    }
    TIMER_CATCH_ALL
    {
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Exception occured in FreeTimers \n");
    }
    m_TimerList.clear();
    m_vRearmed.clear();
    return true;
}

bool TimerThreadBase::IsRearmed(const TimerEntryStruct& entry) const
{
    return std::any_of(m_vRearmed.begin(), m_vRearmed.end(), [&](const FireTimerType& rearmed) {
        return rearmed.ThreadId == entry.ThreadId && rearmed.uiTimerId == entry.uiTimerId;
    });
}

void TimerThreadBase::SetRearmed(const TimerEntryStruct& entry, bool bRearmed)
{
    auto it = std::find_if(m_vRearmed.begin(), m_vRearmed.end(), [&](const FireTimerType& rearmed) {
        return rearmed.ThreadId == entry.ThreadId && rearmed.uiTimerId == entry.uiTimerId;
    });
    if (it != m_vRearmed.end() && !bRearmed)
        m_vRearmed.erase(it);
    else if (it == m_vRearmed.end() && bRearmed)
        m_vRearmed.push_back(FireTimerType{entry.ThreadId, entry.uiTimerId, entry.Generation});
}

bool TimerThreadBase::FiresAt(const TimerEntryStruct& entry, TimerTime vTimeOut) const
{
    const TimerTime d = entry.ExpirationSystemTime - vTimeOut;
    if (d <= 0)
        return true;
    return d <= static_cast<TimerTime>(m_TimerResolution) * NS_PER_MS && !IsRearmed(entry);
}

std::int32_t TimerThreadBase::GetShortestTimerLen()
{
    try
    {
        TimerLock lock(m_TimerDataLock);
        if (m_TimerQueue.empty())
            return 0;
        return MillisecondsUntil(GetTimerClock(), m_TimerQueue.top().ExpirationSystemTime);
    }
    TIMER_CATCH_ALL
    {
        std::printf("Exception occured in GetShortestTimerLen ");
        std::fflush(stdout);
    }
    return 0;
}

std::int32_t TimerThreadBase::GetTimerRemaining()
{
    if (!m_bActive)
        return 0;
    const std::int32_t nRemaining = MillisecondsUntil(GetTimerClock(), m_TimerEndTime);
    return nRemaining < 0 ? 0 : nRemaining;
}

void TimerThreadBase::StartTimer(std::uint32_t nLength)
{
    if (m_bActive)
        return;
    m_TimerStartTime = GetTimerClock();
    m_TimerEndTime = m_TimerStartTime + static_cast<TimerTime>(nLength) * NS_PER_MS;
    m_bActive = true;
    m_nCurrentTimerLen = nLength;
    StartTimerImpl();
}

void TimerThreadBase::StartTimerAt(TimerTime tEnd)
{
    if (m_bActive)
        return;
    m_TimerStartTime = GetTimerClock();
    const std::int32_t nLength = MillisecondsUntil(m_TimerStartTime, tEnd);
    m_TimerEndTime = tEnd;
    m_bActive = true;
    m_nCurrentTimerLen = nLength > 0 ? static_cast<std::uint32_t>(nLength) : 0;
    StartTimerImpl();
}

void TimerThreadBase::ResetTimer(bool bStopTimer)
{
    m_bActive = false;
    m_nCurrentTimerLen = 0;
    if (bStopTimer)
        ResetTimerImpl();
}

TimerThreadBase::TimerTime TimerThreadBase::GetExpectedTimerEndTime()
{
    return m_TimerEndTime;
}

std::uint32_t TimerThreadBase::GetCurrentTimerLen()
{
    return m_nCurrentTimerLen;
}

void TimerThreadBase::DeactivateTimer()
{
    m_bActive = false;
}

zelkString TimerThreadBase::GetThreadUniqueName(ThreadBase* pOwner)
{
    return ThreadValidator::GetThreadValidator()->GetSafeUniqueName(pOwner);
}

void TimerThreadBase::DumpTimerQueueContents(zelkString sDebugStr)
{
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "--->DumpTimerQueueContents():: %s - %s", sDebugStr.c_str(),
                   getCurrentStatus().c_str());
    try
    {
        TimerLock master(m_MasterTimerLock);
        TimerLock lock(m_TimerDataLock);
        if (m_TimerQueue.empty())
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Timer queue is empty.");
        }
        else
        {
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Timer queue size: %d .", static_cast<int>(m_TimerQueue.size()));
            std::vector<TimerEntryStruct> vAll;
            zelkString strText;
            char szItem[512];
            while (!m_TimerQueue.empty())
            {
                const TimerEntryStruct& top = m_TimerQueue.top();
                std::snprintf(szItem, sizeof(szItem), "[%d,%s]@%s ; ", static_cast<int>(top.uiTimerId),
                              GetThreadUniqueName(top.ThreadId).c_str(),
                              GetTimerClockText(top.ExpirationSystemTime).c_str());
                strText += szItem;
                vAll.push_back(top);
                m_TimerQueue.pop();
            }
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Remaining Timer queue: %s \n", strText.c_str());
            for (const TimerEntryStruct& entry : vAll)
                m_TimerQueue.push(entry);
        }
    }
    TIMER_CATCH_ALL
    {
        std::puts("Exception occured in DumpTimerQueueContents ");
    }
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "<---DumpTimerQueueContents()");
}
