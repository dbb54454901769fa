// TimerSupport: the timer client of one thread. Every ThreadBase owns one, made by the
// core factory, and names itself as its source. Set and kill requests go as packets to
// the process's one timer thread; expiries come back to the owner as
// "QUOR_EVENT_TIMER_TRIGGERED" packets.
//
// Two id lists are kept: active (set and not killed since) and alive (set, and its last
// expiry not yet delivered). An id stands at most once in each; every alive id is active.
//
// Locking: m_pTimerListGuard (recursive) guards both lists. The timer thread calls
// DeAliveTimer through the thread validator while it holds the validator's lock, so the
// validator's lock comes before it. Requests are posted without any lock of this class.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "SyncTools.h"

class ThreadBase;

class TimerSupport
{
public:
    TimerSupport();
    // Sends no kill requests: expiries of timers still running are dropped by the
    // validator once the owner is gone.
    virtual ~TimerSupport();

    // Asks the timer thread to set (or replace) timer Type of the owner. Dropped when no
    // timer thread is registered or no owner is set. Any thread.
    virtual void SetTimerImpl(std::uint32_t Type, std::uint32_t TimerLength, std::uint32_t RepeatingInterval,
                              std::int32_t MaxMessages);
    // As SetTimerImpl, but only when the id is not alive.
    virtual void BeginTimerImpl(std::uint32_t Type, std::uint32_t TimerLength, std::uint32_t RepeatingInterval,
                                std::int32_t MaxMessages);
    // Asks the timer thread to kill timer Type; the id leaves both lists.
    virtual void KillTimerImpl(std::uint32_t Type);
    virtual void ActivateTimer(std::uint32_t Type);
    virtual void DeActivateTimer(std::uint32_t Type);
    virtual bool IsTimerActive(std::uint32_t Type);
    virtual bool IsTimerAlive(std::uint32_t Type);
    // The timer thread's word that the last expiry of Type has been posted.
    virtual void DeAliveTimer(std::uint32_t Type);

    // The process's timer thread (not owned); null unregisters it.
    static void SetTimerThread(ThreadBase* pTimerThread);
    static ThreadBase* GetTimerThread();

    // The owner thread, whose timers these are; not owned. Set by the owner's constructor.
    void SetSource(ThreadBase* pSource);
    ThreadBase* GetSource();

protected:
    // Read by the signal handler of the timer thread, hence atomic.
    static std::atomic<ThreadBase*> m_pTimerThread;

    std::unique_ptr<ZelkQuor::SyncMutex> m_pThreadGuard;
    std::unique_ptr<ZelkQuor::SyncMutex> m_pTimerListGuard;
    ThreadBase* m_SourcePtr;
    // Sets, so that an owner with many timers sets and kills each in constant time.
    std::unordered_set<std::uint32_t> m_ActiveTimerList;
    std::unordered_set<std::uint32_t> m_AliveTimerList;

private:
    TimerSupport(const TimerSupport&) = delete;
    TimerSupport& operator=(const TimerSupport&) = delete;

    // Posts a set or kill request to the timer thread; false when none could be posted.
    bool PostRequest(const char* szPacketId, std::uint32_t Type, std::uint32_t TimerLength,
                     std::uint32_t RepeatingInterval, std::int32_t MaxMessages);
};
