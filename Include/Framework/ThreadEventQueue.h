// The inbox of one framework thread: a singly linked list of event packets with a data
// event that wakes the owning thread when the list goes from empty to non-empty.
//
// Ownership: enqueue hands the packet to the queue; dequeue hands it, with the duty to
// delete it, to the caller. The queue deletes packets only in clear(true) and in its
// destructor.
//
// Threads: any thread may enqueue; the owning thread is the one consumer (dequeue, the
// data event in its wait for several handles). m_syncLock guards the list and the count;
// the count is also read without it, by the owning thread's brief look (AwaitPacketBriefly).
// The data event is signalled after m_syncLock is released and reset while it is held, so
// a consumer never misses the change to non-empty; at worst it wakes once for a packet it
// already took and dequeue(true) returns null. Queue loops take again on null.
//
// Cancellation: a thread cancelled while it waits in dequeue or WaitForQueueNotEmpty ends
// normally; the queue's exception handlers let the unwinding pass.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "SyncTools.h"
#include "WinTypes.h"
#include "ZelkString.h"

class EventPacket;

// The holder of one queued packet.
struct ThreadEventPtr
{
    EventPacket* Event;
    ThreadEventPtr* Next; // null at the back
};

class ThreadEventQueue
{
public:
    // Empty, named "Unknown", data event (manual reset) not signalled.
    ThreadEventQueue();
    // Deletes every packet still queued (normally none: the owning thread empties the
    // queue first), then the data event.
    virtual ~ThreadEventQueue();

    // Takes ownership of element and adds it at the back, or at the front with bTop. When
    // the queue was empty and bPost is set, signals the data event. Any thread.
    virtual void enqueue(EventPacket* element, bool bTop, bool bPost);

    // Removes and returns the front packet, now owned by the caller; null when the queue
    // is empty. With bWait, an empty queue first waits (without limit) for the data event;
    // that one wait may end without a packet, and then null is returned. The owning thread.
    virtual EventPacket* dequeue(bool bWait);

    // Work dequeue(true) runs when it finds the queue empty, before it waits: what the
    // owning thread puts off until it has nothing else to do. Set before the owning thread
    // runs; empty (the default): none.
    void SetIdleWork(std::function<void()> fnWork);

    // Work the owning thread runs when it turns to its queue (dequeue, WaitForQueueNotEmpty,
    // TurnedTo) while the work is armed, until the work says it is done: what a thread puts
    // off until its own start-up is over. Set before the owning thread runs; armed and
    // disarmed by the owning thread. A call on another thread runs the work too: the work
    // tells whether it was its thread.
    void SetFirstTurnWork(std::function<bool()> fnWork);
    void ArmFirstTurn(bool bArmed);
    // The owning thread turns to its queue otherwise: a wait for its data event beside other
    // handles.
    void TurnedTo()
    {
        if (__builtin_expect(m_bFirstTurnArmed.load(std::memory_order_relaxed), false))
            RunFirstTurn();
    }

    // The packet at position Index from the front (0: the front), still owned by the
    // queue; null when the queue is shorter. Valid only while the consumer cannot take it.
    virtual EventPacket* GetItem(size_t Index);

    // The data event's LinuxEvent, as a HANDLE for WaitForMultipleObjects; owned by the
    // queue: never close it. Signalled while packets wait (see the class comment).
    virtual void* GetWaitLockPtr();

    // The front packet, still owned by the queue, or null.
    virtual EventPacket* peekFront();

    // The number of queued packets.
    virtual size_t getSize();

    // Waits without limit for the data event, then signals it again.
    virtual void WaitForQueueNotEmpty();

    // True once a packet is queued, looked for without the lock and without sleeping for at
    // most tBudget; false when the time ran out, or at once when the process may run on one
    // CPU only (the poster would wait for the CPU this spins on). Takes nothing: dequeue
    // does. For a consumer that is usually posted to again within microseconds of its own
    // post: a thread put to sleep and woken again costs more than that, most of all on a
    // virtual machine, and the poster's signal then wakes nobody. The owning thread.
    bool AwaitPacketBriefly(std::chrono::microseconds tBudget);
    // True once a packet is queued, waited for asleep (on the data event) for at most
    // tLimit; false when none came. Takes nothing. The owning thread.
    bool AwaitPacket(std::chrono::milliseconds tLimit);
    // Whether AwaitPacketBriefly spins in this process.
    static bool SpinningCanPay();

    // Removes every holder and returns how many there were. freeElements deletes the
    // packets as well; without it they stay with whoever else holds them. The data event
    // keeps its state.
    virtual size_t clear(bool freeElements);

    // The name printed by the queue's diagnostics; null reads as empty.
    virtual void SetQueueName(LPCTSTR szName);

    // A thread is about to wait on hHandle: when it is the data event of a queue (as
    // GetWaitLockPtr gave it) whose counted prepare packet this thread took, that packet is
    // handled. For the loops that wait on their queue's event beside other handles.
    static void ComingBackToWaitHandle(void* hHandle);
    // Whether, once a prepare packet is queued to it, every packet queued after it counts
    // like a prepare packet until it is handled (until the readiness is armed again): for a
    // thread that may still be handed work the stop must wait for after the warning (a
    // payout asked just before it, on every thread it passes). Counting from the queueing,
    // not the handling, leaves no gap between a packet queued behind the warning and the
    // warning's own count. Any thread.
    void CountEveryPacketFromTheWarning(bool bCount);

private:
    ThreadEventQueue(const ThreadEventQueue&) = delete;
    ThreadEventQueue& operator=(const ThreadEventQueue&) = delete;

    // Inside a catch handler: lets thread cancellation go on, otherwise prints szText
    // with the queue name.
    void ReportException(const char* szText);
    // Under m_syncLock: unlinks the front holder (null when empty), keeps its packet in
    // pPacket and its holder for reuse; when the queue is left empty, resets the data event
    // and gives back the holder blocks beyond MAX_SPARE_HOLDERS.
    void TakeFront(EventPacket*& pPacket);
    // The armed first-turn work, disarmed once it is done.
    void RunFirstTurn();
    // TakeFront's part for a queue left empty.
    void LeftEmpty();
    // A counted prepare packet handed out by the last dequeue is handled once the owning
    // thread comes back to its queue: for the next packet, or to look at it (its size, an
    // item, a wait), as the loops that wait on the data event with other handles do; or once
    // the queue goes.
    void EndCountedPacket();
    // The same, only when called on the thread that took the packet.
    void EndCountedPacketOnItsThread();
    // Under m_syncLock: a holder for element from the spares, a new block made when none is
    // left.
    ThreadEventPtr* NewHolder(EventPacket* element);
    // NewHolder's part for no spare left: a new block of spares.
    void AddHolderBlock();
    // While the readiness counts: whether element counts (a prepare packet, or any packet
    // of a queue that counts every packet).
    bool IsCounted(EventPacket* element) const;
    // Under m_syncLock, with counted holders queued: when pHolder is one, takes it off the
    // list and notes the packet handed out and the thread that took it.
    void TakeCounted(const ThreadEventPtr* pHolder);
    // Under m_syncLock, with the queue empty: frees the blocks past the first ones that
    // hold MAX_SPARE_HOLDERS holders and makes the spares the holders of those kept.
    void TrimHolderBlocks();
    // Its part for a queue that has more blocks than those.
    void TrimHolderBlocksPastKept();

    zelkString m_QueueName;
    std::function<void()> m_fnIdleWork;
    std::function<bool()> m_fnFirstTurn;
    std::atomic<bool> m_bFirstTurnArmed{false};
    ThreadEventPtr* m_FirstEvent;
    ThreadEventPtr* m_LastEvent;
    // Changed under m_syncLock only; AwaitPacketBriefly reads it without.
    std::atomic<std::int32_t> m_QueueSize;
    std::unique_ptr<ZelkQuor::SyncEvent> m_DataEvent;
    ZelkQuor::SyncMutex m_syncLock;
    // Holders are made HOLDER_BLOCK at a time and reused: a holder taken off the queue goes
    // to the spares for the next enqueue, so a steady stream of packets allocates nothing
    // and a burst one block per HOLDER_BLOCK packets. When the queue is left empty, blocks
    // past the first MAX_SPARE_HOLDERS holders are freed. Under m_syncLock.
    static const std::int32_t HOLDER_BLOCK = 256;
    static const std::int32_t MAX_SPARE_HOLDERS = 1024;
    static constexpr size_t kKeptHolderBlocks = static_cast<size_t>(MAX_SPARE_HOLDERS / HOLDER_BLOCK);
    std::vector<std::unique_ptr<ThreadEventPtr[]>> m_HolderBlocks;
    ThreadEventPtr* m_SpareHolders = nullptr;
    // The holders of the queued packets the shut-down's readiness counts (ShutdownReadiness:
    // a prepare packet, or any once the queue counts every packet). Kept aside, as they are
    // rare, so a holder stays two pointers. Under m_syncLock.
    std::vector<const ThreadEventPtr*> m_CountedHolders;
    // The last packet handed out was a counted prepare packet, and the thread that took it
    // (the owning thread). Written by that thread only; read by others only as the flag.
    std::atomic<bool> m_bCountedOut{false};
    std::atomic<pthread_t> m_countedTaker{};
    std::atomic<bool> m_bCountsFromTheWarning{false};
    // The data event is listed with this queue for ComingBackToWaitHandle (GetWaitLockPtr).
    std::atomic<bool> m_bWaitHandleListed{false};
};
