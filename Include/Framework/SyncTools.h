// The framework's synchronisation tools on POSIX threads: a recursive mutex, a Win32-style
// event, a counting semaphore, a gate and a writer-preferring reader/writer lock, with the
// scope guards that lock them.
//
// Each public class is a thin handle that owns one implementation object of
// ZelkQuor::SyncToolsLinux (the mutex holds it in place, the others on the heap). That object doubles as the opaque handle of the thread core's
// Win32-style calls (CreateEvent, SetEvent, WaitForMultipleObjects, CloseHandle): its kind
// code, read through the LinuxSyncBase part, tells those calls what the handle is.
//
// All operations may be called from any thread. Destroying a primitive while a thread waits
// on it, or while the mutex is held, is not supported.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include <pthread.h>
#include <sched.h>

#include "WinTypes.h"

namespace ZelkQuor
{

// A time-out of this many milliseconds means "no time limit".
constexpr DWORD kSyncWaitForever = 0xFFFFFFFFu;

namespace SyncToolsLinux
{

// Kind codes of the implementation objects, as GetClassType reports them.
enum LinuxSyncKind
{
    LINUX_SYNC_MUTEX = 1,
    LINUX_SYNC_SEMAPHORE = 2,
    LINUX_SYNC_EVENT = 3,
    LINUX_SYNC_GATE = 4
};

// The common part of every implementation object. Handles handed out as opaque pointers
// always point here, so the kind can be read before the handle is cast back with
// static_cast to the derived class. Not polymorphic on purpose.
class LinuxSyncBase
{
public:
    LinuxSyncBase() : m_type(-1) {}

    // The kind code (LinuxSyncKind); -1 until the derived constructor sets it.
    std::int32_t GetClassType() const { return m_type; }

protected:
    std::int32_t m_type;

private:
    LinuxSyncBase(const LinuxSyncBase&) = delete;
    LinuxSyncBase& operator=(const LinuxSyncBase&) = delete;
};

// A recursive POSIX mutex: the owning thread may lock it again, each lock needs its unlock.
class LinuxMutex : public LinuxSyncBase
{
public:
    LinuxMutex();
    ~LinuxMutex();

    void lock();
    void unlock();
    // True when the mutex was taken without blocking.
    bool tryLock();

private:
    pthread_mutex_t mutex;
};

// A counting semaphore. wait() never returns without a unit.
class LinuxSemaphore : public LinuxSyncBase
{
public:
    explicit LinuxSemaphore(unsigned int nInitialCount);
    virtual ~LinuxSemaphore();

    // Blocks until a unit is available and takes it.
    void wait();
    // True when a unit is available; takes none.
    bool tryWait();
    // Adds nCount units, waking one waiter per unit.
    void post(unsigned int nCount);
    // Threads inside wait() at this moment.
    int GetWaitCount();

private:
    // A unit is taken and given without the mutex while no thread has to sleep; the mutex
    // and condition serve only threads that wait for a unit and the posts that wake them.
    bool TakeUnit();

    pthread_mutex_t mutex;
    pthread_cond_t condition;
    std::atomic<std::int32_t> semCount;
    std::atomic<std::int32_t> waiterCount;
    // Posts inside the semaphore: it is not destroyed under them (a waiter that takes a unit
    // may delete it at once, while the post that gave it still looks for waiters and signals),
    // as an event is not destroyed under its signals still waking.
    std::atomic<std::int32_t> m_nPosting{0};
};

// A Win32-style event with manual or automatic reset.
//
// signal() wakes every thread waiting at that moment, also for an automatic-reset event;
// each waiter of an automatic-reset event clears the state on its way out. When a parent
// event is set, signal() sets this event's state and signals the parent in place of waking
// its own waiters (the thread core's wait for several events). Lock order: this event's
// mutex, then the parent's; never the reverse.
//
// Time-outs are measured on the monotonic clock, so setting the wall clock does not
// shorten or lengthen a wait.
class LinuxEvent : public LinuxSyncBase
{
public:
    // Automatic reset, not signalled.
    LinuxEvent();
    LinuxEvent(BOOL bManualReset, BOOL bInitialState);
    ~LinuxEvent();

    // Waits until the event is signalled or nTimeout milliseconds pass (kSyncWaitForever:
    // no limit). Reports nothing. A signal that happens while the thread waits ends the
    // wait even when the state has been cleared again by then; spurious wake-ups do not.
    void wait(DWORD nTimeout);
    // The signalled state, without blocking; clears an automatic-reset event.
    bool tryWait();
    // wait(nTimeout), then tryWait(), in one hold of the event's lock; bHasParent tells an
    // event whose signals wake its parent instead, which is not waited for (false is
    // returned at once).
    bool waitThenTryWait(DWORD nTimeout, bool& bHasParent);
    void signal();
    void reset();
    // The signalled state as last seen, without the lock: for a look that a locked step
    // confirms. Never clears it.
    bool signalledAsSeen() const { return m_bCurrentlySignaled.load(std::memory_order_relaxed); }

    // For the wait for several events: the event's position in the handle set (-1: none)
    // and the group event signalled in its place (null: none; not owned).
    void SetIndex(int nIndex);
    int GetIndex();
    void SetParentEvent(LinuxEvent* pParent);
    LinuxEvent* GetParentEvent();
    // Threads inside wait() at this moment.
    int GetWaitCount();
    // The signalled state; never clears it.
    bool IsCurrentlySignaled();

    // The absolute deadline nTimeout milliseconds after tsNow, with millisecond resolution:
    // tsNow is cut to whole milliseconds and the milliseconds carry into the seconds.
    static timespec MakeDeadline(const timespec& tsNow, DWORD nTimeout);

private:
    std::int32_t Index;
    LinuxEvent* m_ParentEvent;
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    // Under the mutex: the waits and the state's take.
    void WaitHeld(DWORD nTimeout);
    bool TakeStateHeld();

    bool m_bManualReset;
    // Changed under the mutex only; reset() looks at it without.
    std::atomic<bool> m_bCurrentlySignaled;
    std::int32_t waiterCount;
    // Counts the signals that woke this event's own waiters; a waiter leaves when it moved.
    std::uint64_t m_signalGeneration;
    // Signals that have let the mutex go and not yet woken the waiters: the event is not
    // destroyed under them (a woken waiter may delete the event at once); the destructor
    // sleeps on the count until the last of them wakes it.
    std::atomic<std::int32_t> m_nWaking{0};
};

// A gate: open lets every wait() through; pulse() lets through the threads waiting at
// that moment while the gate stays closed.
class LinuxGate : public LinuxSyncBase
{
public:
    // Closed.
    LinuxGate();
    ~LinuxGate();

    void open();
    void close();
    void pulse();
    // Passes at once when open; otherwise blocks until the next open() or pulse().
    void wait();
    // True when open.
    bool tryWait();
    // Threads inside wait() at this moment.
    int GetWaitCount();

private:
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    bool m_bCurrentlySignaled;
    std::int32_t waiterCount;
    // Counts open() and pulse() calls; a waiter leaves when it moved.
    std::uint64_t m_pulseGeneration;
};

} // namespace SyncToolsLinux

// A recursive mutex. readLock() and writeLock() are plain locks.
class SyncMutex
{
public:
    SyncMutex();
    virtual ~SyncMutex();

    void lock();
    void unlock();
    void readLock();
    void writeLock();
    bool tryLock();

    // The implementation object as an opaque handle; owned by this object.
    SyncToolsLinux::LinuxSyncBase* getNativeObjectPtr();

private:
    SyncMutex(const SyncMutex&) = delete;
    SyncMutex& operator=(const SyncMutex&) = delete;

    // In place, not on the heap: every packet and container holds a mutex, and its own
    // allocation cost as much as the rest of a small packet's set-up.
    SyncToolsLinux::LinuxMutex m_impl;
};

// A counting semaphore.
class SyncSemaphore
{
public:
    explicit SyncSemaphore(unsigned int nInitialCount);
    virtual ~SyncSemaphore();

    // Blocks until a unit is available and takes it.
    void wait();
    // True when a unit is available; takes none.
    bool tryWait();
    void post(unsigned int nCount);

    // The implementation object as an opaque handle; owned by this object.
    SyncToolsLinux::LinuxSyncBase* getNativeObjectPtr();

private:
    SyncSemaphore(const SyncSemaphore&) = delete;
    SyncSemaphore& operator=(const SyncSemaphore&) = delete;

    SyncToolsLinux::LinuxSemaphore* m_impl;
};

// A Win32-style event; see LinuxEvent for the exact wake-up rules.
class SyncEvent
{
public:
    // Automatic reset, not signalled.
    SyncEvent();
    SyncEvent(BOOL bManualReset, BOOL bInitialState);
    virtual ~SyncEvent();

    // Waits until signalled or nTimeout milliseconds pass (kSyncWaitForever: no limit).
    // Reports nothing: callers ask tryWait() or keep their own state.
    void wait(DWORD nTimeout = kSyncWaitForever);
    bool tryWait();
    void signal();
    void reset();
    // LinuxEvent::signalledAsSeen.
    bool signalledAsSeen() const { return m_impl->signalledAsSeen(); }

    // The LinuxEvent as an opaque handle; owned by this object.
    SyncToolsLinux::LinuxSyncBase* getNativeObjectPtr();

private:
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    SyncToolsLinux::LinuxEvent* m_impl;
};

// A gate, created closed.
class SyncGate
{
public:
    SyncGate();
    virtual ~SyncGate();

    void open();
    void close();
    void pulse();
    void wait();
    bool tryWait();

    // The implementation object as an opaque handle; owned by this object.
    SyncToolsLinux::LinuxSyncBase* getNativeObjectPtr();

private:
    SyncGate(const SyncGate&) = delete;
    SyncGate& operator=(const SyncGate&) = delete;

    SyncToolsLinux::LinuxGate* m_impl;
};

// The writer-preferring reader/writer lock behind SyncRWLock. The mutex it derives from
// guards the two counters; it is never held while waiting at the gate or the semaphore.
// A writer that arrives closes the reader gate at once, so readers that come later wait
// until no writer holds or waits.
class SyncRWLockImpl : public SyncMutex
{
public:
    explicit SyncRWLockImpl(bool bDebug);
    virtual ~SyncRWLockImpl();

    void readLock();
    void writeLock();
    // Releases whichever of the two the calling thread holds.
    void unlock();

private:
    SyncSemaphore m_writerSem;
    SyncGate m_readerGate;
    std::int32_t m_writerCount;
    std::int32_t m_readerCount;
};

// A writer-preferring reader/writer lock; the flag is kept for callers and has no effect.
class SyncRWLock
{
public:
    explicit SyncRWLock(bool bDebug = false);
    virtual ~SyncRWLock();

    void readLock();
    void writeLock();
    void unlock();

private:
    SyncRWLock(const SyncRWLock&) = delete;
    SyncRWLock& operator=(const SyncRWLock&) = delete;

    SyncRWLockImpl* m_impl;
};

// Scope guards: lock in the constructor and unlock in the destructor when the pointer is
// not null; a null pointer makes a guard that does nothing. The lock is not owned.
template <class L>
class AutoLock
{
public:
    explicit AutoLock(L* pLock) : m_pLock(pLock)
    {
        if (m_pLock != nullptr)
            m_pLock->lock();
    }
    virtual ~AutoLock()
    {
        if (m_pLock != nullptr)
            m_pLock->unlock();
    }

private:
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

    L* m_pLock;
};

template <class L>
class AutoReadLock
{
public:
    explicit AutoReadLock(L* pLock) : m_pLock(pLock)
    {
        if (m_pLock != nullptr)
            m_pLock->readLock();
    }
    virtual ~AutoReadLock()
    {
        if (m_pLock != nullptr)
            m_pLock->unlock();
    }

private:
    AutoReadLock(const AutoReadLock&) = delete;
    AutoReadLock& operator=(const AutoReadLock&) = delete;

    L* m_pLock;
};

template <class L>
class AutoWriteLock
{
public:
    explicit AutoWriteLock(L* pLock) : m_pLock(pLock)
    {
        if (m_pLock != nullptr)
            m_pLock->writeLock();
    }
    virtual ~AutoWriteLock()
    {
        if (m_pLock != nullptr)
            m_pLock->unlock();
    }

private:
    AutoWriteLock(const AutoWriteLock&) = delete;
    AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    L* m_pLock;
};

namespace LinuxThreadTools
{

// The sleep that LinuxSleep asks of the system for nMilliseconds: whole seconds and the
// rest in nanoseconds.
inline timespec SleepRequest(unsigned long nMilliseconds)
{
    timespec tsRequest;
    tsRequest.tv_sec = static_cast<time_t>(nMilliseconds / 1000ul);
    tsRequest.tv_nsec = static_cast<long>((nMilliseconds % 1000ul) * 1000000ul);
    return tsRequest;
}

// Sleeps nMilliseconds; an interrupted sleep goes on for the remaining time. 0xFFFFFFFF
// sleeps for ever, an hour at a time. Returns 1.
inline int LinuxSleep(unsigned long nMilliseconds)
{
    if (nMilliseconds == 0xFFFFFFFFul)
    {
        for (;;)
            LinuxSleep(3600ul * 1000ul);
    }
    timespec tsRequest = SleepRequest(nMilliseconds);
    timespec tsRemaining;
    while (nanosleep(&tsRequest, &tsRemaining) == -1 && errno == EINTR)
        tsRequest = tsRemaining;
    return 1;
}

// Gives up the processor to another ready thread.
inline void LinuxYieldThread()
{
    sched_yield();
}

} // namespace LinuxThreadTools

} // namespace ZelkQuor
