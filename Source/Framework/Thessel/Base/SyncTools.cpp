// The implementation objects of the synchronisation tools and their public handles.
// Every implementation operation runs under the object's own POSIX mutex; conditions are
// waited on with that mutex. Results of the POSIX calls are not reported.
#include "SyncTools.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ZelkQuor
{
namespace SyncToolsLinux
{

namespace
{

// Condition variables whose timed waits run on the monotonic clock.
void InitMonotonicCondition(pthread_cond_t* pCondition)
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(pCondition, &attr);
    pthread_condattr_destroy(&attr);
}

// Counts the calling thread as a waiter under the locked mutex. A thread cancelled while
// it waits unwinds through the destructor, which gives up its waiter place and the mutex
// that the cancelled wait took back, so the object stays usable for every other thread.
class WaiterPlace
{
public:
    WaiterPlace(pthread_mutex_t& mutex, std::int32_t& waiterCount) : m_mutex(mutex), m_waiterCount(waiterCount)
    {
        ++m_waiterCount;
    }
    ~WaiterPlace()
    {
        if (m_bHeld)
        {
            --m_waiterCount;
            pthread_mutex_unlock(&m_mutex);
        }
    }
    // The normal way out: the place is given up and the mutex stays locked.
    void Leave()
    {
        --m_waiterCount;
        m_bHeld = false;
    }

private:
    pthread_mutex_t& m_mutex;
    std::int32_t& m_waiterCount;
    bool m_bHeld = true;
};

// The futex calls on an atomic counter: the kernel compares and wakes the word it holds.
static_assert(sizeof(std::atomic<std::int32_t>) == sizeof(std::int32_t) &&
                  std::atomic<std::int32_t>::is_always_lock_free,
              "an atomic 32-bit counter is the plain word the futex calls take");

void FutexWait(std::atomic<std::int32_t>& word, std::int32_t nSeen)
{
    ::syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&word), FUTEX_WAIT_PRIVATE, nSeen, nullptr, nullptr, 0);
}

void FutexWakeOne(std::atomic<std::int32_t>& word)
{
    ::syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// The calls still inside an object after a waiter they let go may have deleted it (an event's
// signals still waking, a semaphore's posts): each counts itself in before it lets a waiter go
// and out as its last touch. A destructor that finds some sleeps on the count (a real-time
// thread that yielded instead would keep the core from a caller of lower priority on it,
// which then never finishes), with kDestroyerWaits set, until the last of them wakes it.
constexpr std::int32_t kDestroyerWaits = 1 << 30;

void AwaitCallsInside(std::atomic<std::int32_t>& nInside)
{
    if (nInside.load() == 0)
        return;
    std::int32_t nSeen = nInside.fetch_or(kDestroyerWaits) | kDestroyerWaits;
    while (nSeen != kDestroyerWaits)
    {
        FutexWait(nInside, nSeen);
        nSeen = nInside.load();
    }
}

// The call's last touch of the object: once the count is down, a destructor may free it. The
// wake only hands the kernel the word's address, which it never reads (a futex wait elsewhere
// that the freed place went to takes it as a spurious wake).
void LeaveCallInside(std::atomic<std::int32_t>& nInside)
{
    if (nInside.fetch_sub(1) == (kDestroyerWaits | 1))
        FutexWakeOne(nInside);
}

} // namespace

// ---- LinuxMutex ----

LinuxMutex::LinuxMutex()
{
    // A recursive mutex from its static initialiser: every packet and container makes
    // one, and the attribute calls cost more than the rest of a small packet's set-up.
    static const pthread_mutex_t kRecursive = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
    mutex = kRecursive;
    m_type = LINUX_SYNC_MUTEX;
}

LinuxMutex::~LinuxMutex()
{
    pthread_mutex_destroy(&mutex);
}

void LinuxMutex::lock()
{
    pthread_mutex_lock(&mutex);
}

void LinuxMutex::unlock()
{
    pthread_mutex_unlock(&mutex);
}

bool LinuxMutex::tryLock()
{
    return pthread_mutex_trylock(&mutex) == 0;
}

// ---- LinuxSemaphore ----

LinuxSemaphore::LinuxSemaphore(unsigned int nInitialCount)
    : semCount(static_cast<std::int32_t>(nInitialCount)), waiterCount(0)
{
    pthread_mutex_init(&mutex, nullptr);
    pthread_cond_init(&condition, nullptr);
    m_type = LINUX_SYNC_SEMAPHORE;
}

LinuxSemaphore::~LinuxSemaphore()
{
    AwaitCallsInside(m_nPosting);
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

bool LinuxSemaphore::TakeUnit()
{
    std::int32_t nCount = semCount.load();
    while (nCount > 0)
    {
        if (semCount.compare_exchange_weak(nCount, nCount - 1))
            return true;
    }
    return false;
}

// A thread that must sleep counts itself as a waiter under the mutex before it looks at the
// count again, and a post adds its unit before it looks for waiters (both sequentially
// consistent): either the waiter sees the unit, or the post sees the waiter, takes and gives
// back the mutex, which the waiter holds until it sleeps, and then signals. No wake-up is
// lost, and the woken waiter does not run into a mutex still held by the post.
void LinuxSemaphore::wait()
{
    if (TakeUnit())
        return;
    pthread_mutex_lock(&mutex);
    ++waiterCount;
    struct Place
    {
        pthread_mutex_t& mutex;
        std::atomic<std::int32_t>& waiters;
        // Also when a cancelled wait unwinds: the place and the mutex are given up.
        ~Place()
        {
            --waiters;
            pthread_mutex_unlock(&mutex);
        }
    } place{mutex, waiterCount};
    while (!TakeUnit())
        pthread_cond_wait(&condition, &mutex);
}

bool LinuxSemaphore::tryWait()
{
    return semCount.load() > 0;
}

// Counted in before its first unit can be taken: the waiter that takes it may delete the
// semaphore while the post still looks for waiters and signals.
void LinuxSemaphore::post(unsigned int nCount)
{
    ++m_nPosting;
    for (unsigned int i = 0; i < nCount; ++i)
    {
        ++semCount;
        if (waiterCount.load() > 0)
        {
            pthread_mutex_lock(&mutex);
            pthread_mutex_unlock(&mutex);
            pthread_cond_signal(&condition);
        }
    }
    LeaveCallInside(m_nPosting);
}

int LinuxSemaphore::GetWaitCount()
{
    return waiterCount.load();
}

// ---- LinuxEvent ----

LinuxEvent::LinuxEvent() : LinuxEvent(FALSE, FALSE)
{
}

LinuxEvent::LinuxEvent(BOOL bManualReset, BOOL bInitialState)
    : Index(-1),
      m_ParentEvent(nullptr),
      m_bManualReset(bManualReset != 0),
      m_bCurrentlySignaled(bInitialState != 0),
      waiterCount(0),
      m_signalGeneration(0)
{
    pthread_mutex_init(&mutex, nullptr);
    InitMonotonicCondition(&condition);
    m_type = LINUX_SYNC_EVENT;
}

// Waits asleep for the signals still waking.
LinuxEvent::~LinuxEvent()
{
    AwaitCallsInside(m_nWaking);
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

timespec LinuxEvent::MakeDeadline(const timespec& tsNow, DWORD nTimeout)
{
    long nSeconds = static_cast<long>(tsNow.tv_sec);
    long nMilliseconds = tsNow.tv_nsec / 1000000L;
    nSeconds += static_cast<long>(nTimeout / 1000u);
    nMilliseconds += static_cast<long>(nTimeout % 1000u);
    if (nMilliseconds > 999)
    {
        nMilliseconds -= 1000;
        nSeconds += 1;
    }
    timespec tsDeadline;
    tsDeadline.tv_sec = static_cast<time_t>(nSeconds);
    tsDeadline.tv_nsec = nMilliseconds * 1000000L;
    return tsDeadline;
}

// Under the mutex; leaves with it held, but unlocks it when a cancelled wait unwinds. The
// deadline is read only when the event must be waited for.
void LinuxEvent::WaitHeld(DWORD nTimeout)
{
    if (m_bCurrentlySignaled.load(std::memory_order_relaxed))
        return;
    const bool bTimed = nTimeout != kSyncWaitForever;
    timespec tsDeadline = {0, 0};
    if (bTimed)
    {
        timespec tsNow;
        clock_gettime(CLOCK_MONOTONIC, &tsNow);
        tsDeadline = MakeDeadline(tsNow, nTimeout);
    }
    WaiterPlace place(mutex, waiterCount);
    // One wait, ended by the next signal or the time-out: a wake-up that no signal caused is
    // waited through again.
    const std::uint64_t nGenerationAtEntry = m_signalGeneration;
    while (m_signalGeneration == nGenerationAtEntry)
    {
        if (!bTimed)
            pthread_cond_wait(&condition, &mutex);
        else if (pthread_cond_timedwait(&condition, &mutex, &tsDeadline) == ETIMEDOUT)
            break;
    }
    place.Leave();
}

// Under the mutex: the state, cleared when the event resets itself.
bool LinuxEvent::TakeStateHeld()
{
    const bool bSignaled = m_bCurrentlySignaled.load(std::memory_order_relaxed);
    if (!m_bManualReset)
        m_bCurrentlySignaled.store(false, std::memory_order_relaxed);
    return bSignaled;
}

void LinuxEvent::wait(DWORD nTimeout)
{
    pthread_mutex_lock(&mutex);
    WaitHeld(nTimeout);
    TakeStateHeld();
    pthread_mutex_unlock(&mutex);
}

bool LinuxEvent::waitThenTryWait(DWORD nTimeout, bool& bHasParent)
{
    pthread_mutex_lock(&mutex);
    bHasParent = m_ParentEvent != nullptr;
    if (bHasParent)
    {
        pthread_mutex_unlock(&mutex);
        return false;
    }
    WaitHeld(nTimeout);
    // As wait() and then tryWait() with nothing between: an event that resets itself has
    // been cleared by the wait.
    const bool bSignaled = TakeStateHeld() && m_bManualReset;
    pthread_mutex_unlock(&mutex);
    return bSignaled;
}

bool LinuxEvent::tryWait()
{
    pthread_mutex_lock(&mutex);
    const bool bSignaled = TakeStateHeld();
    pthread_mutex_unlock(&mutex);
    return bSignaled;
}

// The waiters are woken after the mutex is let go, so a woken waiter does not run into a
// mutex the signalling thread still holds (a second sleep and a second wake-up per signal);
// only a signal that found a waiter asleep wakes anybody.
void LinuxEvent::signal()
{
    pthread_mutex_lock(&mutex);
    m_bCurrentlySignaled.store(true, std::memory_order_relaxed);
    if (m_ParentEvent != nullptr)
    {
        m_ParentEvent->signal();
        pthread_mutex_unlock(&mutex);
        return;
    }
    ++m_signalGeneration;
    const bool bWake = waiterCount > 0;
    if (bWake)
        ++m_nWaking;
    pthread_mutex_unlock(&mutex);
    if (bWake)
    {
        pthread_cond_broadcast(&condition);
        LeaveCallInside(m_nWaking);
    }
}

// An event seen not signalled has nothing to clear: a signal that comes meanwhile counts as
// after the reset. A thread queue resets its event each time it is found empty, mostly when
// the event is clear already.
void LinuxEvent::reset()
{
    if (!m_bCurrentlySignaled.load(std::memory_order_relaxed))
        return;
    pthread_mutex_lock(&mutex);
    m_bCurrentlySignaled.store(false, std::memory_order_relaxed);
    pthread_mutex_unlock(&mutex);
}

void LinuxEvent::SetIndex(int nIndex)
{
    pthread_mutex_lock(&mutex);
    Index = nIndex;
    pthread_mutex_unlock(&mutex);
}

int LinuxEvent::GetIndex()
{
    pthread_mutex_lock(&mutex);
    const int nIndex = Index;
    pthread_mutex_unlock(&mutex);
    return nIndex;
}

void LinuxEvent::SetParentEvent(LinuxEvent* pParent)
{
    pthread_mutex_lock(&mutex);
    m_ParentEvent = pParent;
    pthread_mutex_unlock(&mutex);
}

LinuxEvent* LinuxEvent::GetParentEvent()
{
    pthread_mutex_lock(&mutex);
    LinuxEvent* pParent = m_ParentEvent;
    pthread_mutex_unlock(&mutex);
    return pParent;
}

int LinuxEvent::GetWaitCount()
{
    pthread_mutex_lock(&mutex);
    const int nCount = waiterCount;
    pthread_mutex_unlock(&mutex);
    return nCount;
}

bool LinuxEvent::IsCurrentlySignaled()
{
    pthread_mutex_lock(&mutex);
    const bool bSignaled = m_bCurrentlySignaled.load(std::memory_order_relaxed);
    pthread_mutex_unlock(&mutex);
    return bSignaled;
}

// ---- LinuxGate ----

LinuxGate::LinuxGate() : m_bCurrentlySignaled(false), waiterCount(0), m_pulseGeneration(0)
{
    pthread_mutex_init(&mutex, nullptr);
    pthread_cond_init(&condition, nullptr);
    m_type = LINUX_SYNC_GATE;
}

LinuxGate::~LinuxGate()
{
    pthread_cond_destroy(&condition);
    pthread_mutex_destroy(&mutex);
}

void LinuxGate::open()
{
    pthread_mutex_lock(&mutex);
    m_bCurrentlySignaled = true;
    ++m_pulseGeneration;
    if (waiterCount > 0)
        pthread_cond_broadcast(&condition);
    pthread_mutex_unlock(&mutex);
}

void LinuxGate::close()
{
    pthread_mutex_lock(&mutex);
    m_bCurrentlySignaled = false;
    pthread_mutex_unlock(&mutex);
}

void LinuxGate::pulse()
{
    pthread_mutex_lock(&mutex);
    ++m_pulseGeneration;
    if (waiterCount > 0)
        pthread_cond_broadcast(&condition);
    pthread_mutex_unlock(&mutex);
}

void LinuxGate::wait()
{
    pthread_mutex_lock(&mutex);
    WaiterPlace place(mutex, waiterCount);
    if (!m_bCurrentlySignaled)
    {
        // Released by the next open() or pulse(), even when the gate is closed again by
        // the time this thread runs; a wake-up that neither caused is waited through.
        const std::uint64_t nGenerationAtEntry = m_pulseGeneration;
        while (m_pulseGeneration == nGenerationAtEntry)
            pthread_cond_wait(&condition, &mutex);
    }
    place.Leave();
    pthread_mutex_unlock(&mutex);
}

bool LinuxGate::tryWait()
{
    pthread_mutex_lock(&mutex);
    const bool bOpen = m_bCurrentlySignaled;
    pthread_mutex_unlock(&mutex);
    return bOpen;
}

int LinuxGate::GetWaitCount()
{
    pthread_mutex_lock(&mutex);
    const int nCount = waiterCount;
    pthread_mutex_unlock(&mutex);
    return nCount;
}

} // namespace SyncToolsLinux

// ---- SyncMutex ----

SyncMutex::SyncMutex()
{
}

SyncMutex::~SyncMutex()
{
}

void SyncMutex::lock()
{
    m_impl.lock();
}

void SyncMutex::unlock()
{
    m_impl.unlock();
}

void SyncMutex::readLock()
{
    m_impl.lock();
}

void SyncMutex::writeLock()
{
    m_impl.lock();
}

bool SyncMutex::tryLock()
{
    return m_impl.tryLock();
}

SyncToolsLinux::LinuxSyncBase* SyncMutex::getNativeObjectPtr()
{
    return &m_impl;
}

// ---- SyncSemaphore ----

SyncSemaphore::SyncSemaphore(unsigned int nInitialCount)
    : m_impl(new SyncToolsLinux::LinuxSemaphore(nInitialCount))
{
}

SyncSemaphore::~SyncSemaphore()
{
    delete m_impl;
}

void SyncSemaphore::wait()
{
    m_impl->wait();
}

bool SyncSemaphore::tryWait()
{
    return m_impl->tryWait();
}

void SyncSemaphore::post(unsigned int nCount)
{
    m_impl->post(nCount);
}

SyncToolsLinux::LinuxSyncBase* SyncSemaphore::getNativeObjectPtr()
{
    return m_impl;
}

// ---- SyncEvent ----

SyncEvent::SyncEvent() : m_impl(new SyncToolsLinux::LinuxEvent())
{
}

SyncEvent::SyncEvent(BOOL bManualReset, BOOL bInitialState)
    : m_impl(new SyncToolsLinux::LinuxEvent(bManualReset, bInitialState))
{
}

SyncEvent::~SyncEvent()
{
    delete m_impl;
}

void SyncEvent::wait(DWORD nTimeout)
{
    m_impl->wait(nTimeout);
}

bool SyncEvent::tryWait()
{
    return m_impl->tryWait();
}

void SyncEvent::signal()
{
    m_impl->signal();
}

void SyncEvent::reset()
{
    m_impl->reset();
}

SyncToolsLinux::LinuxSyncBase* SyncEvent::getNativeObjectPtr()
{
    return m_impl;
}

// ---- SyncGate ----

SyncGate::SyncGate() : m_impl(new SyncToolsLinux::LinuxGate())
{
}

SyncGate::~SyncGate()
{
    delete m_impl;
}

void SyncGate::open()
{
    m_impl->open();
}

void SyncGate::close()
{
    m_impl->close();
}

void SyncGate::pulse()
{
    m_impl->pulse();
}

void SyncGate::wait()
{
    m_impl->wait();
}

bool SyncGate::tryWait()
{
    return m_impl->tryWait();
}

SyncToolsLinux::LinuxSyncBase* SyncGate::getNativeObjectPtr()
{
    return m_impl;
}

// ---- SyncRWLockImpl ----

SyncRWLockImpl::SyncRWLockImpl(bool /*bDebug*/)
    : m_writerSem(0), m_readerGate(), m_writerCount(0), m_readerCount(0)
{
}

SyncRWLockImpl::~SyncRWLockImpl()
{
}

void SyncRWLockImpl::readLock()
{
    for (;;)
    {
        SyncMutex::lock();
        if (m_writerCount <= 0)
            break;
        SyncMutex::unlock();
        m_readerGate.wait();
    }
    ++m_readerCount;
    SyncMutex::unlock();
}

void SyncRWLockImpl::writeLock()
{
    SyncMutex::lock();
    m_readerGate.close();
    ++m_writerCount;
    if (m_writerCount == 1 && m_readerCount <= 0)
    {
        SyncMutex::unlock();
        return;
    }
    SyncMutex::unlock();
    m_writerSem.wait();
}

void SyncRWLockImpl::unlock()
{
    SyncMutex::lock();
    if (m_readerCount > 0)
    {
        --m_readerCount;
    }
    else
    {
        --m_writerCount;
        if (m_writerCount == 0)
            m_readerGate.open();
    }
    if (m_readerCount == 0 && m_writerCount > 0)
        m_writerSem.post(1);
    SyncMutex::unlock();
}

// ---- SyncRWLock ----

SyncRWLock::SyncRWLock(bool bDebug) : m_impl(new SyncRWLockImpl(bDebug))
{
}

SyncRWLock::~SyncRWLock()
{
    delete m_impl;
}

void SyncRWLock::readLock()
{
    m_impl->readLock();
}

void SyncRWLock::writeLock()
{
    m_impl->writeLock();
}

void SyncRWLock::unlock()
{
    m_impl->unlock();
}

} // namespace ZelkQuor
