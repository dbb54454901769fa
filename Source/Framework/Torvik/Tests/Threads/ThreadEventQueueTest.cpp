// Behaviour of a thread's event queue: order of normal and priority posts, the data event,
// waiting consumers, clearing, and many producers against one consumer.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PosIXThreadSupport.h"
#include "ShutdownReadiness.h"
#include "ThreadEventQueue.h"
#include "ThreadTestSupport.h"
#include "Win32EventHandles.h"

using namespace ThreadTestSupport;
using ZelkQuor::SyncToolsLinux::LinuxEvent;

namespace
{

class ThreadEventQueueTest : public PacketFixture
{
protected:
    LinuxEvent* DataEvent() { return static_cast<LinuxEvent*>(m_queue.GetWaitLockPtr()); }

    std::string TakeId(bool bWait)
    {
        std::unique_ptr<EventPacket> pPacket(m_queue.dequeue(bWait));
        return pPacket ? pPacket->GetPacketID() : std::string("<null>");
    }

    ThreadEventQueue m_queue;
};

struct OrderCase
{
    const char* szName;
    std::vector<std::pair<const char*, bool>> posts; // packet id, priority
    std::vector<const char*> expected;               // front to back
};

} // namespace

TEST_F(ThreadEventQueueTest, PacketsComeOutInPostOrderWithPriorityPostsInFront)
{
    const OrderCase cases[] = {
        {"normal posts are first in, first out", {{"A", false}, {"B", false}, {"C", false}}, {"A", "B", "C"}},
        {"two priority posts go before the older packet, in reverse order",
         {{"A", false}, {"B", true}, {"C", true}},
         {"C", "B", "A"}},
        {"a priority post onto an empty queue is front and back", {{"A", true}, {"B", false}}, {"A", "B"}},
        {"mixed", {{"A", false}, {"B", true}, {"C", false}, {"D", true}}, {"D", "B", "A", "C"}},
    };
    for (const OrderCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        for (const auto& post : c.posts)
            m_queue.enqueue(NewPacket(post.first), post.second, true);

        ASSERT_EQ(c.expected.size(), m_queue.getSize());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], m_queue.GetItem(i)->GetPacketID()) << "position " << i;
        EXPECT_EQ(nullptr, m_queue.GetItem(c.expected.size()));
        EXPECT_EQ(m_queue.GetItem(0), m_queue.peekFront());

        for (const char* szId : c.expected)
            EXPECT_EQ(szId, TakeId(false));
        EXPECT_EQ(0u, m_queue.getSize());
        EXPECT_EQ(nullptr, m_queue.peekFront());
    }
}

TEST_F(ThreadEventQueueTest, DataEventFollowsOnlyTheChangesBetweenEmptyAndNonEmpty)
{
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled());

    m_queue.enqueue(NewPacket("A"), false, false);
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled()) << "a post without bPost signals nothing";
    EXPECT_EQ("A", TakeId(false));

    m_queue.enqueue(NewPacket("B"), true, true);
    EXPECT_TRUE(DataEvent()->IsCurrentlySignaled()) << "a priority post onto an empty queue signals";

    DataEvent()->reset();
    m_queue.enqueue(NewPacket("C"), false, true);
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled()) << "a post onto a non-empty queue does not signal";

    DataEvent()->signal();
    EXPECT_EQ("B", TakeId(false));
    EXPECT_TRUE(DataEvent()->IsCurrentlySignaled()) << "a packet still waits";
    EXPECT_EQ("C", TakeId(false));
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled()) << "the last dequeue resets";
}

TEST_F(ThreadEventQueueTest, DequeueWithoutWaitingReturnsNullAtOnceOnAnEmptyQueueAndClearsASignalLeftOnIt)
{
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(nullptr, m_queue.dequeue(false));
    EXPECT_LT(MillisecondsSince(start), 1000.0);
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled());

    // A signal whose packet is gone: a caller that looks and then waits on the event would
    // otherwise wake at once, again and again.
    DataEvent()->signal();
    EXPECT_EQ(nullptr, m_queue.dequeue(false));
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled());
}

TEST_F(ThreadEventQueueTest, WaitingDequeueWakesForAPacketPostedByAnotherThread)
{
    std::atomic<EventPacket*> pReceived(nullptr);
    std::thread consumer([&] {
        EventPacket* pPacket = nullptr;
        while (pPacket == nullptr)
            pPacket = m_queue.dequeue(true);
        pReceived = pPacket;
    });

    ASSERT_TRUE(WaitUntil([&] { return DataEvent()->GetWaitCount() == 1; }));
    EXPECT_TRUE(StaysFalse([&] { return pReceived.load() != nullptr; }));
    m_queue.enqueue(NewPacket("Wake"), false, true);

    const bool bReceived = WaitUntil([&] { return pReceived.load() != nullptr; });
    if (!bReceived)
        m_queue.enqueue(NewPacket("Unblock"), false, true);
    consumer.join();
    ASSERT_TRUE(bReceived);
    std::unique_ptr<EventPacket> pPacket(pReceived.load());
    EXPECT_EQ("Wake", pPacket->GetPacketID());
}

// The look before a sleep: it sees a queued packet at once and one posted while it looks,
// takes neither, and gives up once its time is out. On one CPU it does not look at all.
TEST_F(ThreadEventQueueTest, ABriefLookSeesQueuedAndPostedPacketsAndGivesUpOnAnEmptyQueue)
{
    EXPECT_FALSE(m_queue.AwaitPacketBriefly(std::chrono::microseconds(0)));
    EXPECT_FALSE(m_queue.AwaitPacketBriefly(std::chrono::microseconds(200))) << "nothing was posted";

    m_queue.enqueue(NewPacket("Queued"), false, true);
    EXPECT_TRUE(m_queue.AwaitPacketBriefly(std::chrono::microseconds(0))) << "a queued packet is seen at once";
    EXPECT_EQ(1u, m_queue.getSize()) << "the look takes nothing";
    EXPECT_EQ("Queued", TakeId(false));

    // The time only bounds a look that misses the post.
    std::thread poster([&] { m_queue.enqueue(NewPacket("Posted"), false, true); });
    const bool bSeen = m_queue.AwaitPacketBriefly(std::chrono::seconds(30));
    poster.join();
    if (ThreadEventQueue::SpinningCanPay())
    {
        EXPECT_TRUE(bSeen);
    }
    EXPECT_TRUE(DataEvent()->IsCurrentlySignaled()) << "the post still signals for the wait after the look";
    EXPECT_EQ("Posted", TakeId(true));
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled());
}

// A signal whose packet is gone already (here taken by clear) ends one wait empty-handed;
// the dequeue resets the event, so the next wait blocks until a real post.
TEST_F(ThreadEventQueueTest, StaleSignalGivesOneEmptyWakeUpAndTheNextWaitBlocks)
{
    std::unique_ptr<EventPacket> pTaken(NewPacket("Taken"));
    m_queue.enqueue(pTaken.get(), false, true);
    ASSERT_EQ(1u, m_queue.clear(false));
    ASSERT_TRUE(DataEvent()->IsCurrentlySignaled());

    const Clock::time_point start = Clock::now();
    EXPECT_EQ(nullptr, m_queue.dequeue(true));
    EXPECT_LT(MillisecondsSince(start), 1000.0);
    EXPECT_FALSE(DataEvent()->IsCurrentlySignaled());

    std::atomic<bool> bReturned(false);
    std::unique_ptr<EventPacket> pReceived;
    std::thread consumer([&] {
        pReceived.reset(m_queue.dequeue(true));
        bReturned = true;
    });
    EXPECT_TRUE(StaysFalse([&] { return bReturned.load(); }));
    m_queue.enqueue(NewPacket("Real"), false, true);
    consumer.join();
    ASSERT_NE(nullptr, pReceived);
    EXPECT_EQ("Real", pReceived->GetPacketID());
}

TEST_F(ThreadEventQueueTest, ClearRemovesEveryPacketAndDeletesThemOnlyWhenAsked)
{
    std::vector<std::unique_ptr<EventPacket>> kept;
    for (const char* szId : {"A", "B", "C"})
    {
        kept.emplace_back(NewPacket(szId));
        m_queue.enqueue(kept.back().get(), false, true);
    }
    EXPECT_EQ(3u, m_queue.clear(false));
    EXPECT_EQ(0u, m_queue.getSize());
    EXPECT_EQ("B", kept[1]->GetPacketID()) << "packets left to their other holder stay alive";

    const LONG nLiveBefore = LivePackets();
    for (const char* szId : {"D", "E", "F"})
        m_queue.enqueue(NewPacket(szId), false, true);
    EXPECT_EQ(3u, m_queue.clear(true));
    EXPECT_EQ(0u, m_queue.getSize());
    EXPECT_EQ(nullptr, m_queue.peekFront());
    EXPECT_EQ(nLiveBefore, LivePackets());

    // Usable again afterwards.
    m_queue.enqueue(NewPacket("G"), false, true);
    EXPECT_EQ("G", TakeId(false));
}

TEST_F(ThreadEventQueueTest, DestroyingAQueueDeletesThePacketsStillQueued)
{
    const LONG nLiveBefore = LivePackets();
    {
        ThreadEventQueue queue;
        queue.enqueue(NewPacket("Left1"), false, true);
        queue.enqueue(NewPacket("Left2"), true, true);
    }
    EXPECT_EQ(nLiveBefore, LivePackets());
}

TEST_F(ThreadEventQueueTest, WaitForQueueNotEmptyReturnsOnAPostAndLeavesTheEventSignalled)
{
    std::atomic<bool> bReturned(false);
    std::thread waiter([&] {
        m_queue.WaitForQueueNotEmpty();
        bReturned = true;
    });
    EXPECT_TRUE(StaysFalse([&] { return bReturned.load(); }));
    m_queue.enqueue(NewPacket("A"), false, true);
    waiter.join();
    EXPECT_TRUE(DataEvent()->IsCurrentlySignaled());
    EXPECT_EQ("A", TakeId(true));
}

// Holders are reused in blocks, and the blocks past the first few are given back when the
// queue empties: bursts far longer than a block, with priority posts among them, come out
// whole and in order, round after round, and a clear of a long queue deletes every packet.
TEST_F(ThreadEventQueueTest, LongBurstsKeepTheirOrderAcrossHolderBlocksAndAfterTheQueueEmpties)
{
    auto Tag = [](EventPacket* pPacket) {
        return static_cast<int>(reinterpret_cast<intptr_t>(pPacket->GetRefPtr()));
    };
    int nNextTag = 0;
    for (const int nBurst : {1500, 300, 2600, 1})
    {
        SCOPED_TRACE(nBurst);
        std::deque<int> expected;
        for (int i = 0; i < nBurst; ++i)
        {
            const bool bTop = i % 7 == 3;
            EventPacket* pPacket = NewPacket("B");
            pPacket->SetRefPtr(reinterpret_cast<void*>(static_cast<intptr_t>(nNextTag)));
            bTop ? expected.push_front(nNextTag) : expected.push_back(nNextTag);
            ++nNextTag;
            m_queue.enqueue(pPacket, bTop, true);
        }
        EXPECT_EQ(static_cast<size_t>(nBurst), m_queue.getSize());
        std::vector<int> taken;
        while (std::unique_ptr<EventPacket> pPacket{m_queue.dequeue(false)})
            taken.push_back(Tag(pPacket.get()));
        EXPECT_EQ(std::vector<int>(expected.begin(), expected.end()), taken);
        EXPECT_FALSE(DataEvent()->IsCurrentlySignaled());
    }

    const LONG nLiveBefore = LivePackets();
    for (int i = 0; i < 1300; ++i)
        m_queue.enqueue(NewPacket("C"), i % 2 == 0, true);
    EXPECT_EQ(1300u, m_queue.clear(true));
    EXPECT_EQ(nLiveBefore, LivePackets());
    m_queue.enqueue(NewPacket("D"), false, true);
    m_queue.enqueue(NewPacket("E"), true, true);
    EXPECT_EQ("E", TakeId(false));
    EXPECT_EQ("D", TakeId(false));
}

// Producers post with the real locking; the consumer waits as a queue loop does. Every
// packet arrives exactly once and each producer's packets keep their order.
TEST_F(ThreadEventQueueTest, ManyProducersOneWaitingConsumerLoseNothingAndKeepEachProducersOrder)
{
    const int kProducers = 4;
    const int kPacketsEach = 5000;

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        producers.emplace_back([this, p] {
            for (int i = 0; i < kPacketsEach; ++i)
            {
                EventPacket* pPacket = NewPacket("P");
                pPacket->SetRefPtr(reinterpret_cast<void*>(static_cast<intptr_t>(p * kPacketsEach + i)));
                m_queue.enqueue(pPacket, false, true);
            }
        });
    }

    std::vector<int> nextExpected(kProducers, 0);
    int nReceived = 0;
    bool bInOrder = true;
    while (nReceived < kProducers * kPacketsEach)
    {
        std::unique_ptr<EventPacket> pPacket(m_queue.dequeue(true));
        if (!pPacket)
            continue;
        const int nTag = static_cast<int>(reinterpret_cast<intptr_t>(pPacket->GetRefPtr()));
        const int nProducer = nTag / kPacketsEach;
        bInOrder = bInOrder && nTag % kPacketsEach == nextExpected[nProducer];
        ++nextExpected[nProducer];
        ++nReceived;
    }
    for (std::thread& producer : producers)
        producer.join();

    EXPECT_TRUE(bInOrder);
    EXPECT_EQ(std::vector<int>(kProducers, kPacketsEach), nextExpected);
    EXPECT_EQ(0u, m_queue.getSize());
    EXPECT_EQ(nullptr, m_queue.dequeue(false));
}

namespace
{

void* WaitForOnePacket(void* pQueue)
{
    delete static_cast<ThreadEventQueue*>(pQueue)->dequeue(true);
    return nullptr;
}

} // namespace

// A thread ended by force while it waits for packets goes away; the queue's handlers do not
// swallow the cancellation (which would abort the process).
TEST(ThreadEventQueueCancelTest, ThreadCancelledWhileWaitingInDequeueEnds)
{
    // The sync tools' event keeps its own lock when a waiter is cancelled, so this queue
    // can never be touched or destroyed again: it is kept for the rest of the process.
    static std::vector<std::unique_ptr<ThreadEventQueue>>* pAbandoned =
        new std::vector<std::unique_ptr<ThreadEventQueue>>();
    pAbandoned->emplace_back(new ThreadEventQueue());
    ThreadEventQueue* pQueue = pAbandoned->back().get();
    LinuxEvent* pDataEvent = static_cast<LinuxEvent*>(pQueue->GetWaitLockPtr());

    PosIXThreadSupport thread;
    thread.CreateThread(WaitForOnePacket, pQueue);
    ASSERT_TRUE(thread.IsCreated());
    ASSERT_TRUE(WaitUntil([&] { return pDataEvent->GetWaitCount() == 1; }));

    thread.KillThread(0);
    EXPECT_FALSE(thread.IsCreated());
}

// A prepare packet counted for the shut-down's readiness is handled once the thread that took
// it comes back to its queue, however its loop looks at it: the next dequeue, its size, an
// item, or a wait on the queue's event beside other handles; a look by another thread, or a
// packet of another kind, does not count. A counted packet dropped with the queue's clear is
// handled too.
TEST_F(ThreadEventQueueTest, ATakenPreparePacketIsHandledWhenItsThreadComesBackToTheQueue)
{
    struct ComeBackCase
    {
        const char* szName;
        std::function<void(ThreadEventQueue&)> comeBack;
        bool bHandled;
    };
    const std::vector<ComeBackCase> cases = {
        {"the next dequeue", [](ThreadEventQueue& q) { delete q.dequeue(false); }, true},
        {"its size", [](ThreadEventQueue& q) { q.getSize(); }, true},
        {"an item", [](ThreadEventQueue& q) { q.GetItem(0); }, true},
        {"a wait on its event beside another",
         [](ThreadEventQueue& q) {
             // The events keep their parent: it outlives the queue.
             static LinuxEvent s_other;
             static LinuxEvent s_wake;
             HANDLE handles[2] = {&s_other, q.GetWaitLockPtr()};
             Win32EventHandles::WaitForMultipleObjects(&s_wake, 2, handles, FALSE, 0);
         },
         true},
        {"its size, asked by another thread",
         [](ThreadEventQueue& q) { std::thread([&q] { q.getSize(); }).join(); }, false},
    };
    for (const ComeBackCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        ThreadEventQueue queue;
        queue.SetQueueName("Taker");
        queue.GetWaitLockPtr();
        std::atomic<int> nDone{0};
        ShutdownReadiness::Arm([&nDone] { ++nDone; });
        queue.enqueue(NewPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID), false, true);
        ShutdownReadiness::EndBroadcast();
        EXPECT_EQ("Taker (its prepare packet not handled)", ShutdownReadiness::Pending());
        delete queue.dequeue(false);
        EXPECT_EQ(0, nDone.load()) << "handled while its thread still had it";
        c.comeBack(queue);
        EXPECT_EQ(c.bHandled ? 1 : 0, nDone.load());
        ShutdownReadiness::Disarm();
    }

    // Dropped unhandled, and a plain packet never counted.
    ThreadEventQueue queue;
    queue.SetQueueName("Dropper");
    std::atomic<int> nDone{0};
    ShutdownReadiness::Arm([&nDone] { ++nDone; });
    queue.enqueue(NewPacket("PLAIN"), false, true);
    queue.enqueue(NewPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID), false, true);
    ShutdownReadiness::EndBroadcast();
    delete queue.dequeue(false);
    queue.getSize();
    EXPECT_EQ(0, nDone.load()) << "the plain packet counted";
    queue.clear(true);
    EXPECT_EQ(1, nDone.load());
    ShutdownReadiness::Disarm();
}
