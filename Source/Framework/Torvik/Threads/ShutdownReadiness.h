// ShutdownReadiness: whether the lane is done with a shut-down's preparation, so that the
// object manager's delay ends as soon as it is rather than always at its bound.
//
// The lane is done when every prepare packet the object manager's broadcast queued has been
// handled (its thread came back to its queue for the next packet, or the packet was dropped
// with the queue) and no thread waits on a shut-down response (SetWaitingOnShutdownResponse).
// The manager arms it before its broadcast, which is itself held until every copy is queued;
// the first time the lane is done the armed callback runs once, on the thread that made it
// so, with no lock held. Process-wide; any thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>

class ShutdownReadiness
{
public:
    // Starts counting the prepare packets queued from now on and holds the lane as not done
    // until EndBroadcast. onDone runs once when the lane is done.
    static void Arm(std::function<void()> onDone);
    static void EndBroadcast();
    // Stops counting; the callback no longer runs.
    static void Disarm();
    // Read without a lock by every enqueue, so inline: one load while not counting.
    static bool Counting() { return s_bCounting.load(std::memory_order_relaxed); }

    // A counted prepare packet was queued to, or is handled or dropped by, the queue named.
    static void Queued(const char* szQueue);
    static void Handled(const char* szQueue);
    // Until the next Arm, every packet queued to the queue named counts like a prepare
    // packet (a thread that may still be handed work after the warning).
    static void CountEveryPacketOf(const char* szQueue);
    static bool CountsEveryPacketOf(const char* szQueue);

    // A thread holds the shut-down (it waits on a shut-down response) or no longer does;
    // pThread identifies it, szName names it in the report.
    static void SetHold(const void* pThread, const char* szName, bool bHold);

    // What keeps the lane from being done, for the stop's record: the queues with a prepare
    // packet not handled yet and the threads that hold it; empty when nothing does.
    static std::string Pending();

    // Set while armed; written only by this class (its file's helpers among it).
    static std::atomic<bool> s_bCounting;
};
