#include "ThreadEventQueue.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>

#include "EventPacket.h"
#include "ShutdownReadiness.h"
#include "ThreadCancel.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

ThreadEventQueue::ThreadEventQueue()
    : m_QueueName("Unknown"),
      m_FirstEvent(nullptr),
      m_LastEvent(nullptr),
      m_QueueSize(0),
      m_DataEvent(new ZelkQuor::SyncEvent(TRUE, FALSE))
{
}

namespace
{

// The data events handed out by GetWaitLockPtr, with their queues.
std::mutex g_waitHandlesLock;
std::map<const void*, ThreadEventQueue*>& WaitHandles()
{
    static auto* s_pHandles = new std::map<const void*, ThreadEventQueue*>();
    return *s_pHandles;
}

} // namespace

ThreadEventQueue::~ThreadEventQueue()
{
    clear(true);
    EndCountedPacket();
    std::lock_guard<std::mutex> lock(g_waitHandlesLock);
    for (auto it = WaitHandles().begin(); it != WaitHandles().end();)
        it = it->second == this ? WaitHandles().erase(it) : std::next(it);
}

void ThreadEventQueue::ComingBackToWaitHandle(void* hHandle)
{
    if (hHandle == nullptr || !ShutdownReadiness::Counting())
        return;
    // Under the lock, so the queue cannot go meanwhile.
    std::lock_guard<std::mutex> lock(g_waitHandlesLock);
    const auto it = WaitHandles().find(hHandle);
    if (it != WaitHandles().end())
        it->second->EndCountedPacketOnItsThread();
}

// Called in a catch-all: a cancel's unwinding goes on, anything else is told.
void ThreadEventQueue::ReportException(const char* szText)
{
    ThreadCancel::PassOn();
    AutoLock<SyncMutex> guard(&m_syncLock);
    printf(szText, m_QueueName.c_str());
    fflush(stdout);
}

// Inline in enqueue: taking a spare is a few instructions; making a block is not.
inline ThreadEventPtr* ThreadEventQueue::NewHolder(EventPacket* element)
{
    if (m_SpareHolders == nullptr)
        AddHolderBlock();
    ThreadEventPtr* pHolder = m_SpareHolders;
    m_SpareHolders = pHolder->Next;
    *pHolder = ThreadEventPtr{element, nullptr};
    return pHolder;
}

__attribute__((noinline)) void ThreadEventQueue::AddHolderBlock()
{
    std::unique_ptr<ThreadEventPtr[]> pBlock(new ThreadEventPtr[HOLDER_BLOCK]);
    for (std::int32_t i = 0; i < HOLDER_BLOCK; ++i)
        pBlock[i].Next = i + 1 < HOLDER_BLOCK ? &pBlock[i + 1] : nullptr;
    m_HolderBlocks.push_back(std::move(pBlock));
    m_SpareHolders = &m_HolderBlocks.back()[0];
}

void ThreadEventQueue::enqueue(EventPacket* element, bool bTop, bool bPost)
{
    try
    {
        bool bWasEmpty = false;
        {
            AutoLock<SyncMutex> guard(&m_syncLock);
            // Counted before it can be taken, so the count never passes zero early; decided
            // under the lock, so that a packet queued behind a warning that starts the
            // counting of every packet is counted too.
            const bool bCounted = ShutdownReadiness::Counting() && IsCounted(element);
            // Room first, so that a packet's holder, once taken, is always linked.
            if (bCounted && m_CountedHolders.size() == m_CountedHolders.capacity())
                m_CountedHolders.reserve(2 * m_CountedHolders.size() + 4);
            ThreadEventPtr* pHolder = NewHolder(element);
            if (bCounted)
            {
                m_CountedHolders.push_back(pHolder);
                ShutdownReadiness::Queued(m_QueueName.c_str());
            }
            if (m_QueueSize == 0)
            {
                m_FirstEvent = pHolder;
                m_LastEvent = pHolder;
                bWasEmpty = true;
            }
            else if (bTop)
            {
                pHolder->Next = m_FirstEvent;
                m_FirstEvent = pHolder;
            }
            else
            {
                m_LastEvent->Next = pHolder;
                m_LastEvent = pHolder;
            }
            ++m_QueueSize;
        }
        if (bWasEmpty && bPost)
            m_DataEvent->signal();
    }
    catch (...)
    {
        ReportException("(%s) Exception occurred signalling event queue!!!");
    }
}

// Out of the hand-off's way: only while the readiness counts. A warning starts the counting
// of every packet of a queue that asks for it.
__attribute__((noinline)) bool ThreadEventQueue::IsCounted(EventPacket* element) const
{
    if (element == nullptr)
        return false;
    const bool bWarning = element->GetPacketID() == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID;
    if (bWarning && m_bCountsFromTheWarning.load())
        ShutdownReadiness::CountEveryPacketOf(m_QueueName.c_str());
    return bWarning || ShutdownReadiness::CountsEveryPacketOf(m_QueueName.c_str());
}

void ThreadEventQueue::CountEveryPacketFromTheWarning(bool bCount)
{
    m_bCountsFromTheWarning.store(bCount);
}

inline void ThreadEventQueue::TrimHolderBlocks()
{
    if (m_HolderBlocks.size() <= kKeptHolderBlocks)
        return;
    TrimHolderBlocksPastKept();
}

__attribute__((noinline)) void ThreadEventQueue::TrimHolderBlocksPastKept()
{
    const size_t nKeep = kKeptHolderBlocks;
    m_HolderBlocks.resize(nKeep);
    m_SpareHolders = nullptr;
    for (std::unique_ptr<ThreadEventPtr[]>& pBlock : m_HolderBlocks)
    {
        for (std::int32_t i = 0; i < HOLDER_BLOCK; ++i)
        {
            pBlock[i].Next = m_SpareHolders;
            m_SpareHolders = &pBlock[i];
        }
    }
}

__attribute__((noinline)) void ThreadEventQueue::TakeCounted(const ThreadEventPtr* pHolder)
{
    const auto it = std::find(m_CountedHolders.begin(), m_CountedHolders.end(), pHolder);
    if (it == m_CountedHolders.end())
        return;
    m_CountedHolders.erase(it);
    m_countedTaker = pthread_self();
    m_bCountedOut = true;
}

void ThreadEventQueue::EndCountedPacket()
{
    // A load first: the exchange's locked write would be paid by every dequeue.
    if (!m_bCountedOut.load() || !m_bCountedOut.exchange(false))
        return;
    ShutdownReadiness::Handled(m_QueueName.c_str());
}

void ThreadEventQueue::EndCountedPacketOnItsThread()
{
    if (m_bCountedOut.load() && pthread_equal(m_countedTaker, pthread_self()))
        EndCountedPacket();
}

// Inline in dequeue; what an emptied queue needs is out of line.
inline void ThreadEventQueue::TakeFront(EventPacket*& pPacket)
{
    ThreadEventPtr* pHolder = m_FirstEvent;
    if (pHolder != nullptr)
    {
        m_FirstEvent = pHolder->Next;
        --m_QueueSize;
        pPacket = pHolder->Event;
        if (__builtin_expect(!m_CountedHolders.empty(), false))
            TakeCounted(pHolder);
        pHolder->Event = nullptr;
        pHolder->Next = m_SpareHolders;
        m_SpareHolders = pHolder;
    }
    // Also reset when the wait was ended by a packet that another wake-up already took:
    // otherwise every later wait would return at once, empty.
    if (m_QueueSize == 0)
        LeftEmpty();
}

__attribute__((noinline)) void ThreadEventQueue::LeftEmpty()
{
    m_FirstEvent = nullptr;
    m_LastEvent = nullptr;
    TrimHolderBlocks();
    try
    {
        m_DataEvent->reset();
    }
    catch (...)
    {
        // The packet is taken already: it is still handed out.
        ReportException("(%s) Exception occurred dequeing event!!!");
    }
}

EventPacket* ThreadEventQueue::dequeue(bool bWait)
{
    EndCountedPacket();
    TurnedTo();
    // An empty queue whose event is clear has nothing to take and nothing to reset, seen
    // without the lock: a packet queued meanwhile signals the event after its queueing, so
    // the caller's wait that follows ends at once. An event left signalled is reset under
    // the lock below.
    if (!bWait && m_QueueSize.load(std::memory_order_acquire) == 0 && !m_DataEvent->signalledAsSeen())
        return nullptr;
    EventPacket* pPacket = nullptr;
    try
    {
        // One lock when packets are waiting (or the caller does not wait); an empty queue
        // is waited on outside it and then taken from under it again.
        {
            AutoLock<SyncMutex> guard(&m_syncLock);
            if (m_QueueSize != 0 || !bWait)
            {
                TakeFront(pPacket);
                return pPacket;
            }
        }
        // A packet queued meanwhile has signalled the event: the wait below ends at once.
        if (m_fnIdleWork)
            m_fnIdleWork();
        try
        {
            m_DataEvent->wait(ZelkQuor::kSyncWaitForever);
        }
        catch (...)
        {
            ReportException("(%s) Exception occurred waiting for event signal!!!");
        }
        AutoLock<SyncMutex> guard(&m_syncLock);
        TakeFront(pPacket);
    }
    catch (...)
    {
        ReportException("(%s) Exception occurred deleting event container!!!");
        return nullptr;
    }
    return pPacket;
}

void ThreadEventQueue::SetIdleWork(std::function<void()> fnWork)
{
    m_fnIdleWork = std::move(fnWork);
}

void ThreadEventQueue::SetFirstTurnWork(std::function<bool()> fnWork)
{
    m_fnFirstTurn = std::move(fnWork);
}

void ThreadEventQueue::ArmFirstTurn(bool bArmed)
{
    m_bFirstTurnArmed.store(bArmed && m_fnFirstTurn);
}

__attribute__((noinline)) void ThreadEventQueue::RunFirstTurn()
{
    if (m_fnFirstTurn())
        m_bFirstTurnArmed.store(false);
}

EventPacket* ThreadEventQueue::GetItem(size_t Index)
{
    EndCountedPacketOnItsThread();
    AutoLock<SyncMutex> guard(&m_syncLock);
    ThreadEventPtr* pHolder = m_FirstEvent;
    for (size_t i = 0; pHolder != nullptr && i < Index; ++i)
        pHolder = pHolder->Next;
    return pHolder != nullptr ? pHolder->Event : nullptr;
}

void* ThreadEventQueue::GetWaitLockPtr()
{
    try
    {
        void* hHandle = m_DataEvent->getNativeObjectPtr();
        // The event is the queue's for its whole life: listed once, until the queue goes.
        if (m_bWaitHandleListed.load(std::memory_order_acquire))
            return hHandle;
        std::lock_guard<std::mutex> lock(g_waitHandlesLock);
        WaitHandles()[hHandle] = this;
        m_bWaitHandleListed.store(true, std::memory_order_release);
        return hHandle;
    }
    catch (...)
    {
        ReportException("(%s) Exception occurred exposing native object ptr!!!");
    }
    return nullptr;
}

EventPacket* ThreadEventQueue::peekFront()
{
    return GetItem(0);
}

size_t ThreadEventQueue::getSize()
{
    EndCountedPacketOnItsThread();
    AutoLock<SyncMutex> guard(&m_syncLock);
    return static_cast<size_t>(m_QueueSize);
}

bool ThreadEventQueue::SpinningCanPay()
{
    static const bool bMoreThanOneCpu = [] {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        return sched_getaffinity(0, sizeof(cpus), &cpus) == 0 && CPU_COUNT(&cpus) > 1;
    }();
    return bMoreThanOneCpu;
}

bool ThreadEventQueue::AwaitPacketBriefly(std::chrono::microseconds tBudget)
{
    EndCountedPacketOnItsThread();
    if (m_QueueSize.load(std::memory_order_acquire) != 0)
        return true;
    if (tBudget.count() <= 0 || !SpinningCanPay())
        return false;
    const auto tEnd = std::chrono::steady_clock::now() + tBudget;
    for (;;)
    {
        // The clock is read once every few dozen looks.
        for (int i = 0; i < 32; ++i)
        {
            if (m_QueueSize.load(std::memory_order_acquire) != 0)
                return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#elif defined(__aarch64__)
            asm volatile("yield");
#endif
        }
        if (std::chrono::steady_clock::now() >= tEnd)
            return false;
    }
}

bool ThreadEventQueue::AwaitPacket(std::chrono::milliseconds tLimit)
{
    if (m_QueueSize.load(std::memory_order_acquire) != 0)
        return true;
    try
    {
        m_DataEvent->wait(static_cast<DWORD>(tLimit.count()));
    }
    catch (...)
    {
        ReportException("(%s) Exception occurred waiting for event signal!!!");
    }
    return m_QueueSize.load(std::memory_order_acquire) != 0;
}

void ThreadEventQueue::WaitForQueueNotEmpty()
{
    EndCountedPacketOnItsThread();
    TurnedTo();
    try
    {
        m_DataEvent->wait(ZelkQuor::kSyncWaitForever);
        m_DataEvent->signal();
    }
    catch (...)
    {
        ReportException("(%s) Exception occurred waiting for empty queue!!!");
    }
}

size_t ThreadEventQueue::clear(bool freeElements)
{
    std::vector<EventPacket*> vPackets;
    size_t nRemoved = 0;
    size_t nCounted = 0;
    try
    {
        {
            AutoLock<SyncMutex> guard(&m_syncLock);
            nRemoved = static_cast<size_t>(m_QueueSize);
            if (freeElements)
                vPackets.reserve(nRemoved);
            while (m_FirstEvent != nullptr)
            {
                ThreadEventPtr* pHolder = m_FirstEvent;
                m_FirstEvent = pHolder->Next;
                if (freeElements)
                    vPackets.push_back(pHolder->Event);
                pHolder->Event = nullptr;
                pHolder->Next = m_SpareHolders;
                m_SpareHolders = pHolder;
            }
            m_LastEvent = nullptr;
            m_QueueSize = 0;
            nCounted = m_CountedHolders.size();
            m_CountedHolders.clear();
            TrimHolderBlocks();
        }
        // Outside the lock, so posters are not held up while the packets are deleted. A
        // prepare packet dropped leaves nothing to wait for.
        for (size_t i = 0; i < nCounted; ++i)
            ShutdownReadiness::Handled(m_QueueName.c_str());
        for (EventPacket* pPacket : vPackets)
            delete pPacket;
    }
    catch (...)
    {
        // What was taken off the queue stays off it.
        ReportException("(%s) Exception occurred clearing event queue!!!");
    }
    return nRemoved;
}

void ThreadEventQueue::SetQueueName(LPCTSTR szName)
{
    AutoLock<SyncMutex> guard(&m_syncLock);
    m_QueueName = szName != nullptr ? szName : "";
}
