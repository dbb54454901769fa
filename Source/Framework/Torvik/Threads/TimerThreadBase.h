// TimerThreadBase: the root thread that owns every timer of the process. Timer clients
// post set and kill requests into its queue; it keeps one record per (owner, timer id)
// and answers each expiry with a "QUOR_EVENT_TIMER_TRIGGERED" packet posted through the
// thread validator, so expiries reach only threads that are still alive.
//
// All timers share one one-shot timer of the subclass, armed for the earliest expiry.
// Expiries are resolved to m_TimerResolution ms: a record due within that time of a
// firing fires with it. A repeating record that a firing has re-armed is the exception: it
// fires only once its next expiry is due, so a period no longer than the resolution is not
// fired again by the cleanup that follows its firing (one expiry per period). A repeating
// record's next expiry is its previous due time plus the period, so the lateness of one
// firing does not carry into the next; periods already past when it fires are skipped,
// never delivered in a burst. Times are nanoseconds of the monotonic clock (TimerTime),
// so setting the wall clock neither delays nor bursts timers and the millisecond does not
// round every period; they are shown as wall-clock texts.
//
// Records are found by (owner, id) through indexes, so a set or a kill costs O(log n) in
// the number of timers, and a cleanup looks only at the records it has to activate.
//
// Threads: the queue loop (requests, cleanups), the subclass's expiry path and its
// watchdog (DumpTimerQueueContents). Lock order: m_timerLockAtShutdown,
// m_MasterTimerLock, m_timerActiveLock, m_TimerDataLock, then the validator's and the
// owners' locks; m_lockCurrentStatus is innermost. All are recursive.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "SyncTools.h"
#include "SystemRootThread.h"
#include "ZelkString.h"

class EventPacket;
class TimerEventPacket;

class TimerThreadBase : public SystemRootThread
{
public:
    // A moment of the monotonic clock, in nanoseconds.
    typedef std::int64_t TimerTime;
    static constexpr TimerTime NS_PER_MS = 1000000;

    enum timer_state
    {
        TIMER_INITIALIZED = 0,
        TIMER_PENDING = 1,
        TIMER_WAITING = 2,
        TIMER_REPEATING = 3,
        TIMER_COMPLETED = 4
    };

    struct TimerEntryStruct
    {
        TimerEntryStruct();
        TimerEntryStruct(const TimerEntryStruct& src) = default;
        explicit TimerEntryStruct(const TimerEntryStruct* pSrc);
        TimerEntryStruct& operator=(const TimerEntryStruct& src) = default;
        TimerEntryStruct& operator=(const TimerEntryStruct* pSrc);

        timer_state m_State;
        ThreadBase* ThreadId; // not owned; reached only through the validator
        std::uint64_t Generation; // the owner's validator generation (0: not known)
        std::uint32_t uiTimerId;
        std::uint32_t RepeatCount; // 0: the next re-arming uses the first length
        TimerTime LastSystemTime;
        TimerTime ExpirationSystemTime;
        std::uint32_t ulIntervalTime;
        std::uint32_t ulNextIntervalTime;
        std::int32_t lMessagesRemaining;
    };

    struct FireTimerType
    {
        ThreadBase* ThreadId;
        std::uint32_t uiTimerId;
        std::uint64_t Generation;
    };

    // What a record is found by: its owner and its id.
    struct TimerKey
    {
        ThreadBase* ThreadId; // not owned
        std::uint32_t uiTimerId;
        bool operator==(const TimerKey& other) const
        {
            return ThreadId == other.ThreadId && uiTimerId == other.uiTimerId;
        }
        bool operator<(const TimerKey& other) const
        {
            return std::less<ThreadBase*>()(ThreadId, other.ThreadId) ||
                   (ThreadId == other.ThreadId && uiTimerId < other.uiTimerId);
        }
    };
    struct TimerKeyHash
    {
        std::size_t operator()(const TimerKey& key) const
        {
            return std::hash<ThreadBase*>()(key.ThreadId) ^ (static_cast<std::size_t>(key.uiTimerId) * 0x9E3779B97F4A7C15ULL);
        }
    };

    // The waiting records: a binary heap with the earliest expiry on top (equal expiries in
    // the order they were pushed) and an index by key, so that a record is taken out from
    // anywhere in O(log n). One record per key: a push of a key that waits replaces it.
    class TimerQueueType
    {
    public:
        bool empty() const { return m_heap.empty(); }
        std::size_t size() const { return m_heap.size(); }
        const TimerEntryStruct& top() const { return m_heap.front()->entry; }
        void push(const TimerEntryStruct& entry);
        void pop();
        // Takes the record of (pOwner, uiTimerId) out into *pEntry; false when none waits.
        bool remove(ThreadBase* pOwner, std::uint32_t uiTimerId, TimerEntryStruct* pEntry);
        void clear();
        // Every waiting record, earliest first.
        std::vector<TimerEntryStruct> sorted() const;

    private:
        // Each record lives in the index; the heap holds pointers to them, and each record
        // knows its place in the heap, so moving it costs no look-up.
        struct Slot
        {
            TimerEntryStruct entry;
            std::uint64_t nOrder;
            std::size_t nAt;
        };
        static bool Before(const Slot* a, const Slot* b);
        void SiftUp(std::size_t nAt);
        void SiftDown(std::size_t nAt);
        void RemoveAt(std::size_t nAt);

        std::vector<Slot*> m_heap;
        std::unordered_map<TimerKey, Slot, TimerKeyHash> m_index;
        std::uint64_t m_nNextOrder = 0;
    };

    // The records that do not wait (pending, repeating between firings, completed), one per
    // key, with the ones a cleanup activates (pending and repeating) kept apart in the order
    // they were put.
    class TimerListType
    {
    public:
        std::size_t size() const { return m_entries.size(); }
        // The record of the key, or null; valid until the list changes.
        const TimerEntryStruct* find(ThreadBase* pOwner, std::uint32_t uiTimerId) const;
        // Puts entry in place of the record of its key (or adds it), as the newest.
        void put(const TimerEntryStruct& entry);
        bool HasActivatable() const { return !m_activatable.empty(); }
        // Takes out every pending and repeating record, oldest first.
        std::vector<TimerEntryStruct> TakeActivatable();
        void clear();

    private:
        struct Listed
        {
            TimerEntryStruct entry;
            std::uint64_t nOrder;
        };
        std::unordered_map<TimerKey, Listed, TimerKeyHash> m_entries;
        std::map<std::uint64_t, TimerKey> m_activatable;
        std::uint64_t m_nNextOrder = 0;
    };

    TimerThreadBase();
    ~TimerThreadBase() override;

    virtual void FireTimerEvent(ThreadBase* pOwner, std::uint32_t uiTimerId);
    // Posts the expiry only to the owner's listing of generation nGeneration (0: any).
    void FireTimerEvent(ThreadBase* pOwner, std::uint32_t uiTimerId, std::uint64_t nGeneration);
    virtual void StartTimer(std::uint32_t nLength);
    virtual void StartTimerImpl() = 0;
    virtual TimerTime GetExpectedTimerEndTime();
    virtual std::uint32_t GetCurrentTimerLen();
    virtual void DeactivateTimer();
    virtual void FireExpiredTimers(TimerTime vTimeOut, bool bPostCleanup, bool bLock);
    virtual void ResetTimer(bool bStopTimer);
    virtual void ResetTimerImpl() = 0;
    virtual void DumpTimerQueueContents(zelkString sDebugStr);

    static void setCurrentStatus(zelkString sStatus);
    // The same for a text of the timer code itself: copied into the held trace, whose
    // storage is reused, so that the trace costs no allocation on every request.
    static void setCurrentStatus(const char* szStatus);
    static zelkString getCurrentStatus();

    // The monotonic clock; every time of this class is on it.
    static TimerTime GetTimerClock();
    // A time of the monotonic clock as the wall-clock text of the same moment.
    static zelkString GetTimerClockText(TimerTime tVal);

    // The number of waiting records and of records in the timer list (for diagnostics).
    std::size_t GetWaitingCount();
    std::size_t GetListCount();

    // Class-wide, constructed when the library is loaded.
    static ZelkQuor::SyncMutex m_MasterTimerLock;
    static ZelkQuor::SyncMutex m_timerActiveLock;
    static ZelkQuor::SyncMutex m_timerLockAtShutdown;
    // Set by this thread's shutdown step, under m_timerLockAtShutdown: from then on this
    // thread's one-shot expiries are ignored. Per thread, so a timer thread started later
    // in the same process serves its timers.
    bool m_bShuttingDown_IgnoreTimers;

    // The packet the thread posts to itself to re-activate repeating timers and re-arm.
    static constexpr const char* CLEANUP_TIMERS_PACKET_ID = "CLEANUP_TIMERS";

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* pEvent) override;

    virtual void AddTimerToList(TimerEntryStruct entry, zelkString sDebug);
    virtual std::int32_t ProcessTimerPacket(TimerEventPacket* pPacket);
    virtual bool FreeTimers();
    virtual void ActivatePendingTimers();
    virtual std::int32_t GetTimerRemaining();
    virtual TimerEntryStruct RemoveTimerFromActiveQueue(ThreadBase* pOwner, std::uint32_t uiTimerId);
    virtual std::int32_t GetShortestTimerLen();
    virtual zelkString GetThreadUniqueName(ThreadBase* pOwner);

    std::uint32_t m_TimerResolution;
    ZelkQuor::SyncMutex m_TimerDataLock;
    TimerListType m_TimerList;
    bool m_bInitialized;
    TimerQueueType m_TimerQueue;
    bool m_bActive;
    std::uint32_t m_nCurrentTimerLen;
    TimerTime m_TimerStartTime;
    // When the current arming ends, to below the millisecond.
    TimerTime m_TimerEndTime;

private:
    TimerThreadBase(const TimerThreadBase&) = delete;
    TimerThreadBase& operator=(const TimerThreadBase&) = delete;

    void PostCleanup();
    // Arms the one-shot to end at tEnd (not before; the length in whole ms is rounded up).
    void StartTimerAt(TimerTime tEnd);
    // Arms the one-shot for the earliest waiting record, or fires what is due already.
    void Rearm();
    // Whether a firing at vTimeOut takes this waiting record: due within the resolution,
    // or, for a record re-armed by a firing, due at all. Under m_TimerDataLock.
    bool FiresAt(const TimerEntryStruct& entry, TimerTime vTimeOut) const;
    bool IsRearmed(const TimerEntryStruct& entry) const;
    void SetRearmed(const TimerEntryStruct& entry, bool bRearmed);

    // The waiting records that a firing re-armed, by (owner, id); under m_TimerDataLock.
    std::set<TimerKey> m_vRearmed;

    static ZelkQuor::SyncMutex m_lockCurrentStatus;
    static zelkString m_currentStatus;
};
