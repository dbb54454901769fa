/*
 * Runs the timers of all owners on one thread with a single one-shot timer, armed for the earliest
 * deadline. A set packet becomes a record in the list; ActivatePendingTimers moves it to the
 * waiting queue, a heap ordered by deadline, and Rearm arms the one-shot or fires at once.
 * FireExpiredTimers takes due records off the queue, returns them to the list as completed or
 * repeating, and posts the expiries to their owners. A cleanup packet the thread posts to itself
 * then puts repeating records back in the queue and arms again. The master lock spans the handling
 * of one packet, and the data lock, taken after it, guards the queue and the list while records
 * move.
 */
#include "TimerThreadBase.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "CaptureSupport.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadBaseCapture.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"
#include "TimerEventPacket.h"

// Where these nest, the order is m_timerLockAtShutdown, then m_MasterTimerLock, then
// m_TimerDataLock. Rearm takes m_timerActiveLock only after it has let the data lock go.
// m_lockCurrentStatus is innermost: nothing else is locked while it is held.
ZelkQuor::SyncMutex TimerThreadBase::m_MasterTimerLock;
ZelkQuor::SyncMutex TimerThreadBase::m_timerActiveLock;
ZelkQuor::SyncMutex TimerThreadBase::m_timerLockAtShutdown;
ZelkQuor::SyncMutex TimerThreadBase::m_lockCurrentStatus;
zelkString TimerThreadBase::m_currentStatus;

typedef std::lock_guard<ZelkQuor::SyncMutex> TimerLock;

// Debug lines are dropped unless debug capture is on; their arguments (owner names, clock
// texts) are built only then.
#define TIMER_CAPTURE_DEBUG(...)                                                                               \
    do                                                                                                         \
    {                                                                                                          \
        CaptureSupport* pTimerCapture_ = GetCaptureSupport();                                                  \
        if (pTimerCapture_ != nullptr && pTimerCapture_->TakesLevel(CaptureLevelType::CAPTURE_LEVEL_DEBUG))    \
            pTimerCapture_->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, __FILE__, __LINE__, __VA_ARGS__); \
    } while (0)


namespace
{
// Milliseconds from tStart to tEnd, rounded up, so that an arming of that length never
// ends before tEnd; negative and zero spans stay as they are.
std::int32_t MillisecondsUntil(TimerThreadBase::TimerTime tStart, TimerThreadBase::TimerTime tEnd)
{
    // A span of 1.5 ms gives 2, one of -1.5 ms gives -1, and one of -0.5 ms gives 0, as integer
    // division cuts towards zero. Spans beyond INT32_MAX milliseconds, nearly 25 days, are cut to
    // that value.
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
    // A null source leaves the default record that the delegated constructor has just built.
    if (pSrc != nullptr)
        *this = *pSrc;
}

TimerThreadBase::TimerEntryStruct& TimerThreadBase::TimerEntryStruct::operator=(const TimerEntryStruct* pSrc)
{
    if (pSrc != nullptr && pSrc != this)
        *this = *pSrc;
    return *this;
}

// ---- the waiting queue ----

bool TimerThreadBase::TimerQueueType::Before(const Slot* a, const Slot* b)
{
    if (a->entry.ExpirationSystemTime != b->entry.ExpirationSystemTime)
        return a->entry.ExpirationSystemTime < b->entry.ExpirationSystemTime;
    // Records with the same deadline come out in the order they were pushed; without this test
    // their order would depend on the shape of the heap.
    return a->nOrder < b->nOrder;
}

void TimerThreadBase::TimerQueueType::SiftUp(std::size_t nAt)
{
    // The record is held aside while later parents move down into the gap, and is written once at
    // the end. Each moved slot gets its new nAt, because remove goes straight to that index. From
    // index 4 the path is 4, 1, 0.
    Slot* pSlot = m_heap[nAt];
    while (nAt > 0)
    {
        const std::size_t nParent = (nAt - 1) / 2;
        if (!Before(pSlot, m_heap[nParent]))
            break;
        m_heap[nAt] = m_heap[nParent];
        m_heap[nAt]->nAt = nAt;
        nAt = nParent;
    }
    m_heap[nAt] = pSlot;
    pSlot->nAt = nAt;
}

void TimerThreadBase::TimerQueueType::SiftDown(std::size_t nAt)
{
    const std::size_t nSize = m_heap.size();
    Slot* pSlot = m_heap[nAt];
    for (;;)
    {
        // The children of n stand at 2n+1 and 2n+2. The earlier of the two moves up, or the later
        // one would end above its sibling. With five slots, index 1 has children 3 and 4, and
        // index 2 has none, as 5 is past the end.
        std::size_t nChild = 2 * nAt + 1;
        if (nChild >= nSize)
            break;
        if (nChild + 1 < nSize && Before(m_heap[nChild + 1], m_heap[nChild]))
            ++nChild;
        if (!Before(m_heap[nChild], pSlot))
            break;
        m_heap[nAt] = m_heap[nChild];
        m_heap[nAt]->nAt = nAt;
        nAt = nChild;
    }
    m_heap[nAt] = pSlot;
    pSlot->nAt = nAt;
}

void TimerThreadBase::TimerQueueType::RemoveAt(std::size_t nAt)
{
    const TimerEntryStruct& gone = m_heap[nAt]->entry;
    // The key is copied because the record lives inside m_index, and the erase at the end destroys
    // it.
    const TimerKey key{gone.ThreadId, gone.uiTimerId};
    const std::size_t nLast = m_heap.size() - 1;
    if (nAt != nLast)
    {
        // The last slot fills the gap, so the array stays without holes and only one record has to
        // find its place again.
        m_heap[nAt] = m_heap[nLast];
        m_heap[nAt]->nAt = nAt;
        m_heap.pop_back();
        // The moved record may belong above or below its new place.
        if (nAt > 0 && Before(m_heap[nAt], m_heap[(nAt - 1) / 2]))
            SiftUp(nAt);
        else
            SiftDown(nAt);
    }
    else
    {
        m_heap.pop_back();
    }
    // Erased last: the heap no longer points to the slot at this stage, so no pointer to a
    // destroyed slot is left in it.
    m_index.erase(key);
}

void TimerThreadBase::TimerQueueType::push(const TimerEntryStruct& entry)
{
    const TimerKey key{entry.ThreadId, entry.uiTimerId};
    auto it = m_index.find(key);
    // One owner and id has at most one waiting record, and the newer one wins. The old record is
    // destroyed before entry is copied, so entry must not be a reference into this queue.
    if (it != m_index.end())
        RemoveAt(it->second.nAt);
    // The heap keeps pointers to slots that live in m_index, so m_index must be a container whose
    // elements stay put when others come and go. The slot starts with the index it is about to
    // take at the end of the heap.
    Slot& slot = m_index.emplace(key, Slot{entry, m_nNextOrder++, m_heap.size()}).first->second;
    m_heap.push_back(&slot);
    SiftUp(m_heap.size() - 1);
}

void TimerThreadBase::TimerQueueType::pop()
{
    if (!m_heap.empty())
        RemoveAt(0);
}

bool TimerThreadBase::TimerQueueType::remove(ThreadBase* pOwner, std::uint32_t uiTimerId, TimerEntryStruct* pEntry)
{
    // When nothing is waiting, *pEntry is left alone; RemoveTimerFromActiveQueue relies on that to
    // tell a miss from a hit. The copy is made before RemoveAt destroys the record.
    auto it = m_index.find(TimerKey{pOwner, uiTimerId});
    if (it == m_index.end())
        return false;
    if (pEntry != nullptr)
        *pEntry = it->second.entry;
    RemoveAt(it->second.nAt);
    return true;
}

void TimerThreadBase::TimerQueueType::clear()
{
    // The pointers go before the slots they point to. The order counter runs on, so later pushes
    // still get fresh numbers.
    m_heap.clear();
    m_index.clear();
}

std::vector<TimerThreadBase::TimerEntryStruct> TimerThreadBase::TimerQueueType::sorted() const
{
    // A heap array is ordered only from parent to child, so a copy of the pointers is sorted and
    // the heap itself stays as it is.
    std::vector<Slot*> vSlots(m_heap);
    std::sort(vSlots.begin(), vSlots.end(), Before);
    std::vector<TimerEntryStruct> vEntries;
    vEntries.reserve(vSlots.size());
    for (const Slot* pSlot : vSlots)
        vEntries.push_back(pSlot->entry);
    return vEntries;
}

// ---- the list ----

const TimerThreadBase::TimerEntryStruct* TimerThreadBase::TimerListType::find(ThreadBase* pOwner,
                                                                              std::uint32_t uiTimerId) const
{
    // The pointer leads into the list: a later put for the same key overwrites what it shows, and
    // TakeActivatable or clear may destroy it. Copy the record before changing it.
    auto it = m_entries.find(TimerKey{pOwner, uiTimerId});
    return it != m_entries.end() ? &it->second.entry : nullptr;
}

void TimerThreadBase::TimerListType::put(const TimerEntryStruct& entry)
{
    const TimerKey key{entry.ThreadId, entry.uiTimerId};
    auto it = m_entries.find(key);
    if (it != m_entries.end())
    {
        // The old order number leaves m_activatable first; otherwise one record could stand there
        // twice, once under a number that is no longer its own.
        m_activatable.erase(it->second.nOrder);
        it->second = Listed{entry, m_nNextOrder};
    }
    else
    {
        m_entries.emplace(key, Listed{entry, m_nNextOrder});
    }
    // Completed records stay in the list but cannot be activated. They wait there until a set
    // packet for the same owner and id makes them pending again.
    if (entry.m_State == TIMER_PENDING || entry.m_State == TIMER_REPEATING)
        m_activatable.emplace(m_nNextOrder, key);
    ++m_nNextOrder;
}

std::vector<TimerThreadBase::TimerEntryStruct> TimerThreadBase::TimerListType::TakeActivatable()
{
    // Pending and repeating records leave the list and become the caller's, who has to put them
    // somewhere or the timers are lost. Completed ones stay. The side index saves a walk over the
    // whole list.
    std::vector<TimerEntryStruct> vTaken;
    vTaken.reserve(m_activatable.size());
    for (const auto& activatable : m_activatable)
    {
        auto it = m_entries.find(activatable.second);
        if (it == m_entries.end())
            continue;
        vTaken.push_back(it->second.entry);
        m_entries.erase(it);
    }
    m_activatable.clear();
    return vTaken;
}

void TimerThreadBase::TimerListType::clear()
{
    m_entries.clear();
    m_activatable.clear();
}

// ---- clock and status ----

TimerThreadBase::TimerTime TimerThreadBase::GetTimerClock()
{
    timespec now = {0, 0};
    // The monotonic clock is not moved by changes of the wall clock, so setting the system time
    // neither delays nor hastens a timer. The result is in nanoseconds: 5 s and 250 ns give
    // 5000000250.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<TimerTime>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

zelkString TimerThreadBase::GetTimerClockText(TimerTime tVal)
{
    timeb wall = SupportFunc::GetCurrentTimeStamp();
    // Deadlines are on the monotonic clock, which has no date. The distance from now is added to
    // the wall time instead: a deadline 1500 ms ahead shows as the present time plus 1500 ms, and
    // a past one gets a negative distance. The text is for people; nothing is timed by it.
    SupportFunc::AddTime(wall, static_cast<LONG>((tVal - GetTimerClock()) / NS_PER_MS));
    return SupportFunc::GetStrValue(wall);
}

void TimerThreadBase::setCurrentStatus(zelkString sStatus)
{
    // The status has a lock of its own, so it can be read while the timer thread is inside a long
    // pass under the master lock.
    TimerLock lock(m_lockCurrentStatus);
    m_currentStatus = sStatus;
}

void TimerThreadBase::setCurrentStatus(const char* szStatus)
{
    TimerLock lock(m_lockCurrentStatus);
    m_currentStatus.assign(szStatus != nullptr ? szStatus : "");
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
    // Counts completed records too, so the number does not fall when a timer ends.
    TimerLock lock(m_TimerDataLock);
    return m_TimerList.size();
}

// Takes packets one at a time until the shutdown packet arrives, and holds the master lock for the
// whole handling of each. An expiry that comes from another thread with bLock set therefore runs
// between two packets and not in the middle of one.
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
        const zelkString strId = pEvent->GetPacketID();
        if (strId == EventPacket::SHUTDOWN_PACKET_ID)
        {
            {
                // Taken alone: the expiry path holds it before the master lock.
                TimerLock lock(m_timerLockAtShutdown);
                m_bShuttingDown_IgnoreTimers = true;
            }
            TimerLock lock(m_MasterTimerLock);
            // Done under the master lock, so no packet or locked firing is half way through while
            // the queue and the list are emptied.
            FreeTimers();
            if (!m_bActive)
            {
                std::puts("Timer not active while shutdown in progress.");
            }
            else
            {
                std::puts("Timer Active while shutdown in progress, reseting now...");
                ResetTimer(true);
                // The master lock stays held during this pause, so a firing that asks for it
                // cannot start until the loop has returned.
                ZelkQuor::LinuxThreadTools::LinuxSleep(200);
            }
            std::fflush(stdout);
            // The return skips the delete at the end of the loop, so the shutdown packet is freed
            // here.
            delete pEvent;
            return;
        }
        {
            TimerLock lock(m_MasterTimerLock);
            try
            {
                if (strId == ThreadBase::REFRESH_CONTAINERS_EVENT)
                    RefreshContainers();
                else
                    HandleEvent(pEvent);
            }
            catch (...)
            {
                // glibc ends a cancelled thread by an unwind that catch (...) also stops at and
                // that must not end there. PassOn stands first in each catch-all of this file,
                // ahead of the logging.
                ThreadCancel::PassOn();
                THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "Exception on inside loop of threadqueimpl");
            }
        }
        // The handlers copy what they need into timer records and keep no pointer to the packet,
        // so it is freed on this one path, also after an exception.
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
            TIMER_CAPTURE_DEBUG("CleanUpTimers Called");
            // Activated before the firing below, so a repeating record that is already due goes
            // out in this same pass. ThreadQueueImpl holds the master lock here, hence the firing
            // is told not to take it.
            ActivatePendingTimers();
            // A cleanup is no expiry: with nothing waiting there is nothing to fire (and
            // the empty-queue notice is for expiries).
            bool bWaiting = false;
            {
                TimerLock lock(m_TimerDataLock);
                bWaiting = !m_TimerQueue.empty();
            }
            if (bWaiting)
                FireExpiredTimers(GetTimerClock(), false, false);
            Rearm();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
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
        if (m_TimerQueue.empty() && !m_TimerList.HasActivatable())
            return;
    }
    const std::int32_t nShortest = GetShortestTimerLen();
    // The length is rounded up. With a resolution of 10, a record 9 ms away takes this branch,
    // while one 9.5 ms away counts as 10 and gets a one-shot. Overdue records give a negative
    // length and come here too.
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
            // Nothing is armed on this path. The firing posts a cleanup, and its handling calls
            // Rearm again once the fired records have been dealt with.
            FireExpiredTimers(GetTimerClock(), true, false);
            return;
        }
    }
    TimerTime tEnd = 0;
    {
        TimerLock lock(m_TimerDataLock);
        if (m_TimerQueue.empty())
            return;
        // The exact deadline is kept rather than the rounded length, so the rounding does not
        // creep into the end time.
        tEnd = m_TimerQueue.top().ExpirationSystemTime;
    }
    TimerLock lock(m_timerActiveLock);
    if (!m_bActive)
    {
        StartTimerAt(tEnd);
    }
    else
    {
        // An armed one-shot is replaced only by an earlier one. With 500 ms left, a new deadline
        // in 120 ms re-arms it and one in 800 ms leaves it alone. At 0 it is already due and is
        // left to go off.
        const std::int32_t nRemaining = GetTimerRemaining();
        if (nRemaining > 0 && nShortest < nRemaining)
        {
            // StartTimerAt does nothing while m_bActive is set, so the reset has to come first.
            ResetTimer(true);
            StartTimerAt(tEnd);
        }
    }
}

// A set packet renews the record found in the list or in the waiting queue, or adds a new one, and
// then activates it at once. A kill packet marks the record completed wherever it is. An exception
// is logged and swallowed here, so the result is 0 in that case too.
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
            // Named only for a capture line that is taken.
            auto owner = [&] { return GetThreadUniqueName(pOwner); };
            if (pPacket->GetMaxMessages() == 0)
            {
                if (pOwner != nullptr)
                    TIMER_CAPTURE_DEBUG("*** Fixing Timer Message for (%d, %s) -- MaxMessages Was Set to 0 ***",
                                        static_cast<int>(uiTimerId), owner().c_str());
                else
                    TIMER_CAPTURE_DEBUG("*** Fixing Timer Message for (%d, unknown) -- MaxMessages Was Set to 0 ***",
                                        static_cast<int>(uiTimerId));
                // A timer set with 0 messages is thus treated as a one-shot.
                pPacket->SetMaxMessages(1);
            }
            {
                TimerLock lock(m_TimerDataLock);
                bool bFound = false;
                if (const TimerEntryStruct* pListed = m_TimerList.find(pOwner, uiTimerId))
                {
                    TIMER_CAPTURE_DEBUG("Timer (%d, %s): SET_TIMER_PACKET_ID : Match in the list",
                                        static_cast<int>(uiTimerId), owner().c_str());
                    // Worked on as a copy, because put overwrites the record that pListed points
                    // to.
                    TimerEntryStruct copy(*pListed);
                    // The owner's address may since have been taken by another thread; the
                    // packet's generation names the one that asks now.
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
                    TIMER_CAPTURE_DEBUG("Timer being reactivated: %d, %s \n", static_cast<int>(uiTimerId),
                                        owner().c_str());
                    m_TimerList.put(copy);
                    bFound = true;
                }

                TimerEntryStruct waiting;
                if (m_TimerQueue.remove(pOwner, uiTimerId, &waiting))
                {
                    TIMER_CAPTURE_DEBUG("Process Timer Packet Extracting timer from active queue: %d",
                                        static_cast<int>(uiTimerId));
                    // A timer that is still waiting is restarted. The old deadline copied below
                    // does not last, as ActivatePendingTimers works it out anew for a pending
                    // record. A timer due in 300 ms and set again with 1000 goes off 1000 ms from
                    // now.
                    TimerEntryStruct entry;
                    entry.m_State = TIMER_PENDING;
                    entry.ThreadId = pOwner;
                    entry.Generation = pPacket->GetThreadGeneration();
                    entry.uiTimerId = uiTimerId;
                    entry.RepeatCount = 0;
                    entry.LastSystemTime = GetTimerClock();
                    entry.ExpirationSystemTime = waiting.ExpirationSystemTime;
                    entry.ulIntervalTime = pPacket->GetFirstTimerLength();
                    entry.ulNextIntervalTime = pPacket->GetRepeatingInterval();
                    entry.lMessagesRemaining = pPacket->GetMaxMessages();
                    AddTimerToList(entry, "Add new timer after delete");
                    TIMER_CAPTURE_DEBUG("Timer modified in waiting queue: %d, %s \n", static_cast<int>(uiTimerId),
                                        owner().c_str());
                    bFound = true;
                }

                if (!bFound)
                {
                    TIMER_CAPTURE_DEBUG("Timer being added to list: %d, %s", static_cast<int>(uiTimerId),
                                        owner().c_str());
                    TIMER_CAPTURE_DEBUG(
                        "New Timer Added: TimerId = %d, Duration = %d, RepeatCount = %d, Repeat Duration =%d",
                        static_cast<int>(uiTimerId), static_cast<int>(pPacket->GetFirstTimerLength()),
                        static_cast<int>(pPacket->GetMaxMessages()), static_cast<int>(pPacket->GetRepeatingInterval()));
                    TimerEntryStruct entry;
                    entry.m_State = TIMER_PENDING;
                    entry.ThreadId = pOwner;
                    entry.Generation = pPacket->GetThreadGeneration();
                    entry.uiTimerId = uiTimerId;
                    // A value other than 0 makes FireExpiredTimers use the repeating interval from
                    // the first expiry on. A new timer set at 0 with length 100, interval 250 and
                    // 3 messages is due at 100, 350 and 600 ms.
                    entry.RepeatCount = pPacket->GetMaxMessages() > 1 ? 1 : 0;
                    entry.LastSystemTime = GetTimerClock();
                    entry.ExpirationSystemTime = entry.LastSystemTime;
                    entry.ulIntervalTime = pPacket->GetFirstTimerLength();
                    entry.ulNextIntervalTime = pPacket->GetRepeatingInterval();
                    entry.lMessagesRemaining = pPacket->GetMaxMessages();
                    AddTimerToList(entry, "Add new timer");
                }
            }
            // Activation comes first because Rearm looks at the head of the waiting queue; a
            // record still in the list would not be counted in the choice of deadline.
            ActivatePendingTimers();
            Rearm();
        }
        else if (strId == TimerEventPacket::KILL_TIMER_PACKET_ID)
        {
            TIMER_CAPTURE_DEBUG("kill Timer Packet: %d", static_cast<int>(uiTimerId));
            TimerEntryStruct entry = RemoveTimerFromActiveQueue(pOwner, uiTimerId);
            // Waiting records carry TIMER_WAITING, so TIMER_INITIALIZED can only be the default
            // record returned when nothing was found in the queue.
            if (entry.m_State != TIMER_INITIALIZED)
            {
                // Kept as completed rather than dropped, so that a later set packet finds and
                // reuses it. An expiry already posted to the owner is not called back.
                entry.m_State = TIMER_COMPLETED;
                AddTimerToList(entry, "Kill Timer");
            }
            else
            {
                // A repeating timer waits in the list for the next cleanup between its
                // firings; the kill must stop it there too.
                TimerLock lock(m_TimerDataLock);
                const TimerEntryStruct* pListed = m_TimerList.find(pOwner, uiTimerId);
                if (pListed != nullptr &&
                    (pListed->m_State == TIMER_REPEATING || pListed->m_State == TIMER_PENDING))
                {
                    TimerEntryStruct completed(*pListed);
                    completed.m_State = TIMER_COMPLETED;
                    m_TimerList.put(completed);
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
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_ERROR, "   Unknown Exception in Process Timer Packet: %s - %d !!! \n",
                       strId.c_str(), static_cast<int>(pPacket->GetTimerId()));
    }
    setCurrentStatus("Exiting ProcessTimerPacket");
    return 0;
}

// The packet goes to this thread's own queue, so the cleanup runs later from ThreadQueueImpl and
// not inside the caller. Without a factory or a packet nothing is posted and no error is reported.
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
        vTaken = m_TimerList.TakeActivatable();
        for (TimerEntryStruct& entry : vTaken)
        {
            if (entry.m_State == TIMER_PENDING)
            {
                // The time runs from the moment the set packet was handled: set at 2000 ms with a
                // length of 150, the timer is due at 2150 ms. The cast stands before the product
                // because 5000 ms is already 5000000000 ns, more than 32 bits hold. Repeating
                // records had their deadline worked out by FireExpiredTimers and keep it.
                entry.ExpirationSystemTime =
                    entry.LastSystemTime + static_cast<TimerTime>(entry.ulIntervalTime) * NS_PER_MS;
                TIMER_CAPTURE_DEBUG("Pending Timer Activated: %d, %s; start = '%s', end = '%s'\n",
                                    static_cast<int>(entry.uiTimerId), GetThreadUniqueName(entry.ThreadId).c_str(),
                                    GetTimerClockText(entry.LastSystemTime).c_str(),
                                    GetTimerClockText(entry.ExpirationSystemTime).c_str());
            }
            else
            {
                TIMER_CAPTURE_DEBUG("Repeating Timer Activated: %d, %s; start = '%s', end = '%s'\n",
                                    static_cast<int>(entry.uiTimerId), GetThreadUniqueName(entry.ThreadId).c_str(),
                                    GetTimerClockText(entry.LastSystemTime).c_str(),
                                    GetTimerClockText(entry.ExpirationSystemTime).c_str());
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("\n ================================================== ");
        std::puts("   Unknown Exception in ActivatePendingTimers!!! ");
        std::puts("\n ================================================== ");
    }
    // The records have already left the list, so they are pushed outside the try block; an
    // exception from the capture lines above does not lose them.
    for (TimerEntryStruct& entry : vTaken)
    {
        // A record re-armed by a firing waits for its next period; a newly set one may fire
        // within the resolution.
        SetRearmed(entry, entry.m_State == TIMER_REPEATING);
        // Changed only after SetRearmed, which needs to see whether the record came from a firing.
        // A pending record clears an old mark left under the same owner and id.
        entry.m_State = TIMER_WAITING;
        m_TimerQueue.push(entry);
    }
    setCurrentStatus("Exiting ActivatePendingTimers");
}

// Fires what is due at vTimeOut. bLock is for callers that do not hold the master lock; the calls
// from the packet loop pass false, as they already have it. bPostCleanup queues the cleanup that
// moves repeating records back from the list.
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
            TIMER_CAPTURE_DEBUG("Timer Expired, but queue is empty.");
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
                    // The head has the earliest deadline, so once it lies beyond the resolution
                    // everything behind it does too.
                    if (top.ExpirationSystemTime - vTimeOut > static_cast<TimerTime>(m_TimerResolution) * NS_PER_MS)
                        break;
                    if (FiresAt(top, vTimeOut))
                    {
                        // The mark is dropped as the record leaves the queue. Both this and the
                        // copy need top, which is a reference that pop makes invalid.
                        SetRearmed(top, false);
                        vExpired.push_back(top);
                    }
                    else
                    {
                        // Set aside until the loop has ended: pushed back at once, the record
                        // would be the head again and the loop would not finish. At 100 ms, a
                        // newly set record due at 106 fires, while a re-armed one due at 106 goes
                        // back.
                        vNotDue.push_back(top);
                    }
                    m_TimerQueue.pop();
                }
                for (const TimerEntryStruct& entry : vNotDue)
                    m_TimerQueue.push(entry);
            }
            catch (...)
            {
                ThreadCancel::PassOn();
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
                    auto owner = [&] { return GetThreadUniqueName(entry.ThreadId); };
                    entry.lMessagesRemaining -= 1;
                    if (entry.lMessagesRemaining <= 0)
                    {
                        entry.m_State = TIMER_COMPLETED;
                        // The owner is told before the expiry is posted further down. When it
                        // handles its last expiry the id is no longer alive, and BeginTimerImpl
                        // can set the timer again from there.
                        ThreadValidator::GetThreadValidator()->SafeDeAlive(entry.ThreadId, entry.Generation,
                                                                             entry.uiTimerId);
                        TIMER_CAPTURE_DEBUG("Timer now Pending: %d, %s; start = '%s', end = '%s'\n",
                                       static_cast<int>(entry.uiTimerId), owner().c_str(),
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
                        // With a period of 100 ms, a record due at 1000 and fired at 1003 is next
                        // due at 1100. Fired only at 1350, it moves from 1100 by (250 / 100 + 1) *
                        // 100 = 300 to 1400. A deadline equal to vTimeOut moves a full period on.
                        // A period of 0 is kept out of the division and gives vTimeOut itself.
                        if (tNext <= vTimeOut)
                            tNext += nPeriod == 0 ? vTimeOut - tNext : ((vTimeOut - tNext) / nPeriod + 1) * nPeriod;
                        entry.ExpirationSystemTime = tNext;
                        TIMER_CAPTURE_DEBUG(
                            "Repeating timer now Pending: %d, %s, remaining = %d; start = '%s', end = '%s'\n",
                            static_cast<int>(entry.uiTimerId), owner().c_str(),
                            static_cast<int>(entry.lMessagesRemaining), GetTimerClockText(entry.LastSystemTime).c_str(),
                            GetTimerClockText(entry.ExpirationSystemTime).c_str());
                    }
                    AddTimerToList(entry, "Fire Expired Timers");
                    // Owner, id and generation are noted here and posted after the loop, so no
                    // owner is woken while later records are still being worked on.
                    vFire.push_back(FireTimerType{entry.ThreadId, entry.uiTimerId, entry.Generation});
                }
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Exception occured in Posting TimerEvent \n");
            }
        }
        // The expiries go before the cleanup: their owners wait on them, while the cleanup
        // cannot run before this firing lets go of the master lock, so waking the timer
        // thread first would only put it in the owners' way.
        setCurrentStatus("calling FireTimerEvent");
        for (const FireTimerType& fire : vFire)
            FireTimerEvent(fire.ThreadId, fire.uiTimerId, fire.Generation);
        if (bPostCleanup)
            PostCleanup();
    }
    if (bLock)
        m_MasterTimerLock.unlock();
    setCurrentStatus("Exiting FireExpiredTimers");
}

void TimerThreadBase::FireTimerEvent(ThreadBase* pOwner, std::uint32_t uiTimerId)
{
    // Generation 0 reaches whichever thread is listed at that address.
    FireTimerEvent(pOwner, uiTimerId, 0);
}

void TimerThreadBase::FireTimerEvent(ThreadBase* pOwner, std::uint32_t uiTimerId, std::uint64_t nGeneration)
{
    if (pOwner == nullptr)
        return;
    TIMER_CAPTURE_DEBUG("FireTimerEvent: %d, %s", static_cast<int>(uiTimerId),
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
    // SafePost takes the packet over and deletes it when the owner is no longer listed under this
    // generation, so a late expiry needs no clearing up here.
    ThreadValidator::GetThreadValidator()->SafePost(pOwner, nGeneration, pPacket, false);
}

void TimerThreadBase::AddTimerToList(TimerEntryStruct entry, zelkString sDebug)
{
    try
    {
        // Serves the capture line only; put replaces a record with the same owner and id by
        // itself.
        if (m_TimerList.find(entry.ThreadId, entry.uiTimerId) != nullptr)
            TIMER_CAPTURE_DEBUG("Add Timer to List [%s] replaced due to duplicate: %d: %s",
                           sDebug.c_str(), static_cast<int>(entry.uiTimerId),
                           GetThreadUniqueName(entry.ThreadId).c_str());
        m_TimerList.put(entry);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Error Adding timer to list");
    }
}

TimerThreadBase::TimerEntryStruct TimerThreadBase::RemoveTimerFromActiveQueue(ThreadBase* pOwner,
                                                                              std::uint32_t uiTimerId)
{
    // Starts out as TIMER_INITIALIZED and is returned like that when the timer was not waiting.
    // Callers test the state, as there is no other sign of a miss.
    TimerEntryStruct result;
    TimerLock lock(m_TimerDataLock);
    try
    {
        m_TimerQueue.remove(pOwner, uiTimerId, &result);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("Exception occured in RemoveTimerFromActiveQueue ");
    }
    return result;
}

bool TimerThreadBase::FreeTimers()
{
    TimerLock lock(m_TimerDataLock);
    try
    {
        m_TimerQueue.clear();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        THREAD_CAPTURE(this, CAPTURE_LEVEL_WARNING, "Exception occured in FreeTimers \n");
    }
    m_TimerList.clear();
    // The marks are kept apart from the records, so they have to be cleared with them. The owners
    // are not told: their ids stay alive in their own timer support.
    m_vRearmed.clear();
    return true;
}

bool TimerThreadBase::IsRearmed(const TimerEntryStruct& entry) const
{
    return m_vRearmed.count(TimerKey{entry.ThreadId, entry.uiTimerId}) != 0;
}

void TimerThreadBase::SetRearmed(const TimerEntryStruct& entry, bool bRearmed)
{
    // The mark belongs to the owner and id and says that the waiting record was put back by a
    // firing. The test for an empty set saves the lookup when no repeating timer is waiting.
    if (bRearmed)
        m_vRearmed.insert(TimerKey{entry.ThreadId, entry.uiTimerId});
    else if (!m_vRearmed.empty())
        m_vRearmed.erase(TimerKey{entry.ThreadId, entry.uiTimerId});
}

bool TimerThreadBase::FiresAt(const TimerEntryStruct& entry, TimerTime vTimeOut) const
{
    // A newly set record may fire up to the resolution early: with 10, a deadline 10 ms ahead
    // fires and one 11 ms ahead does not. A re-armed record has to be really due. Otherwise a 5 ms
    // repeating timer would always lie within the window, and its messages would go out one after
    // another without waiting for the period.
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
        // An empty queue gives 0, the same as a record due now, so Rearm tests for an empty queue
        // itself. Overdue records may give a negative length.
        if (m_TimerQueue.empty())
            return 0;
        return MillisecondsUntil(GetTimerClock(), m_TimerQueue.top().ExpirationSystemTime);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::printf("Exception occured in GetShortestTimerLen ");
        std::fflush(stdout);
    }
    return 0;
}

std::int32_t TimerThreadBase::GetTimerRemaining()
{
    // 0 stands both for nothing armed and for a one-shot that is due, so a caller that needs the
    // difference looks at m_bActive first.
    if (!m_bActive)
        return 0;
    const std::int32_t nRemaining = MillisecondsUntil(GetTimerClock(), m_TimerEndTime);
    return nRemaining < 0 ? 0 : nRemaining;
}

void TimerThreadBase::StartTimer(std::uint32_t nLength)
{
    // An armed one-shot is not replaced; ResetTimer has to come first. End time, flag and length
    // are all set before StartTimerImpl runs, so a shot that goes off at once finds them in place.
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
    // Only the length is rounded up. With tEnd 2.3 ms away the one-shot gets 3 ms, while
    // m_TimerEndTime keeps the exact deadline. A deadline already past gives length 0.
    const std::int32_t nLength = MillisecondsUntil(m_TimerStartTime, tEnd);
    m_TimerEndTime = tEnd;
    m_bActive = true;
    m_nCurrentTimerLen = nLength > 0 ? static_cast<std::uint32_t>(nLength) : 0;
    StartTimerImpl();
}

void TimerThreadBase::ResetTimer(bool bStopTimer)
{
    // With bStopTimer false only the bookkeeping is cleared and StartTimer can arm again; the
    // underlying timer is not touched. m_TimerEndTime keeps its old value, so
    // GetExpectedTimerEndTime means something only while a one-shot is armed.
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
    // Unlike ResetTimer, this leaves m_nCurrentTimerLen at the length last armed.
    m_bActive = false;
}

zelkString TimerThreadBase::GetThreadUniqueName(ThreadBase* pOwner)
{
    // Looked up by address alone, so a newer thread at the same address gives its own name. That
    // is enough for the log lines it is used in; expiries are posted with the generation.
    return ThreadValidator::GetThreadValidator()->GetSafeUniqueName(pOwner);
}

void TimerThreadBase::DumpTimerQueueContents(zelkString sDebugStr)
{
    // Status and heading are written before the master lock is taken, so they appear even when
    // another thread holds that lock and the dump has to wait.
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
            zelkString strText;
            char szItem[512];
            for (const TimerEntryStruct& entry : m_TimerQueue.sorted())
            {
                // snprintf cuts an entry that is longer than the buffer, so a very long owner name
                // shortens its own entry and leaves the others whole.
                std::snprintf(szItem, sizeof(szItem), "[%d,%s]@%s ; ", static_cast<int>(entry.uiTimerId),
                              GetThreadUniqueName(entry.ThreadId).c_str(),
                              GetTimerClockText(entry.ExpirationSystemTime).c_str());
                strText += szItem;
            }
            THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "Remaining Timer queue: %s \n", strText.c_str());
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::puts("Exception occured in DumpTimerQueueContents ");
    }
    THREAD_CAPTURE(this, CAPTURE_LEVEL_NORMAL, "<---DumpTimerQueueContents()");
}
