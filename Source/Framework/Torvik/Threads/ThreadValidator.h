// ThreadValidator: the process-wide list of thread objects that exist. Every ThreadBase
// lists itself when it is constructed and leaves when it is destroyed; code that holds a
// bare thread pointer (timers, callback listeners, systems management) posts through it,
// so a packet for a thread already gone is deleted instead of reaching freed memory.
//
// A thread is listed only once it is fully built (when it is started), and each listing
// gets a generation number of its own. Holders that keep a pointer for later (timer
// entries, callback listeners) keep the generation with it and post with both: a later
// thread that happens to land at the same address has another generation and is never
// taken for the one they meant. Generation 0 stands for "whichever thread is listed there".
//
// Locking: m_lock (recursive) is held for the whole of each call, including the post into
// the target's queue, the call into its timer support and the call of SafeCall; so once
// RemoveValidThreadPtr has returned, nothing started through the validator still uses that
// thread. Lock order: the validator's lock before the queue's, the timer support's and the
// locks a SafeCall takes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "SyncTools.h"
#include "WinTypes.h"
#include "ZelkString.h"

class EventPacket;
class ThreadBase;

class ThreadValidator
{
public:
    // The single instance, created on first use; never null.
    static ThreadValidator* GetThreadValidator();

    virtual ~ThreadValidator();

    // Lists p, fully constructed, as alive with a new generation (also stored in p);
    // adding it twice lists it once, keeping its generation.
    void AddValidThreadPtr(ThreadBase* p);
    // Unlists p; nothing happens when it is not listed.
    void RemoveValidThreadPtr(ThreadBase* p);
    // Posts evt to p when p is alive (true), else deletes it (false); the caller gives the
    // packet up.
    bool SafePost(ThreadBase* p, EventPacket* evt, bool bPriority);
    // Tells the timer support of p, when p is alive, that timer uiTimerId has ended.
    void SafeDeAlive(ThreadBase* p, unsigned int uiTimerId);
    // The unique name of p when p is alive, else "Unknown".
    zelkString GetSafeUniqueName(ThreadBase* p);

    // The same for the listing of p with generation nGeneration only (0: any listing).
    bool SafePost(ThreadBase* p, std::uint64_t nGeneration, EventPacket* evt, bool bPriority);
    void SafeDeAlive(ThreadBase* p, std::uint64_t nGeneration, unsigned int uiTimerId);
    zelkString GetSafeUniqueName(ThreadBase* p, std::uint64_t nGeneration);
    // True when p is listed, with its generation in nGeneration; p is never dereferenced.
    bool GetListedGeneration(ThreadBase* p, std::uint64_t& nGeneration);
    // Runs fnCall on p while p keeps that listing (under m_lock, so p cannot be unlisted
    // meanwhile); false, without the call, when p is not listed so. fnCall must not wait
    // for another thread.
    bool SafeCall(ThreadBase* p, std::uint64_t nGeneration, const std::function<void(ThreadBase&)>& fnCall);

private:
    ThreadValidator();
    ThreadValidator(const ThreadValidator&) = delete;
    ThreadValidator& operator=(const ThreadValidator&) = delete;

    // True when p is listed with nGeneration (any generation for 0). Under m_lock.
    bool IsAlive(ThreadBase* p, std::uint64_t nGeneration) const;

    ZelkQuor::SyncMutex m_lock;
    // The listed threads with their generations.
    std::map<ThreadBase*, std::uint64_t> m_list;
    std::uint64_t m_nLastGeneration = 0;

    static ZelkQuor::SyncMutex m_createLock;
    static std::unique_ptr<ThreadValidator> m_pThreadValidator;
};

// A thread pointer kept for later posts together with the generation of the listing it was
// set with; set before the thread is listed it keeps 0 (whichever thread is listed there),
// so the thread sets itself again once it has started. Process-wide holders (the capture
// thread, the systems-management thread) keep one each.
//
// Threads: set, read and used from any thread. The pointer and its generation are read
// without a common lock; a post that meets half of a change is deleted or reaches a thread
// still listed, never one that is gone.
class ValidatedThreadRef
{
public:
    // p is not owned; null forgets the thread.
    void Set(ThreadBase* p);
    ThreadBase* Get() const { return m_pThread.load(); }
    // True when it names a thread that was set before its listing (generation 0), whose
    // posts therefore reach it only once it is listed.
    bool SetBeforeListing() const { return m_pThread.load() != nullptr && m_nGeneration.load() == 0; }
    // Takes evt over: queued to the thread while it keeps its listing (true), deleted
    // otherwise (false).
    bool Post(EventPacket* evt, bool bPriority) const;
    // fnCall on the thread while it keeps its listing (ThreadValidator::SafeCall); false
    // without the call when there is none.
    bool Call(const std::function<void(ThreadBase&)>& fnCall) const;

private:
    std::atomic<ThreadBase*> m_pThread{nullptr};
    std::atomic<std::uint64_t> m_nGeneration{0};
};
