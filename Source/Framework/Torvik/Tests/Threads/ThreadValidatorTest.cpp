// ThreadValidator: posting by a bare thread pointer reaches only thread objects that still
// exist.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ThreadTreeTestFixture.h"
#include "ThreadValidator.h"

namespace ThreadTreeTesting
{
namespace
{

class ThreadValidatorTest : public ThreadTreeTest
{
protected:
    ThreadValidator* Validator() { return ThreadValidator::GetThreadValidator(); }

    // A thread object that is never started, so its queue only fills.
    static std::unique_ptr<TestThread> NewIdleThread(const char* szName)
    {
        std::unique_ptr<TestThread> pThread(NewListedTestThread());
        pThread->SetUniqueName(szName);
        return pThread;
    }
};

TEST_F(ThreadValidatorTest, APacketReachesALiveThreadAndIsDeletedForOneDestroyed)
{
    ASSERT_EQ(Validator(), ThreadValidator::GetThreadValidator());
    std::unique_ptr<TestThread> pIdle = NewIdleThread("Idle");
    EXPECT_EQ("Idle", std::string(Validator()->GetSafeUniqueName(pIdle.get())));

    Validator()->SafePost(pIdle.get(), NewPacket("BACK"), false);
    Validator()->SafePost(pIdle.get(), NewPacket("FRONT"), true);
    ASSERT_EQ(2u, pIdle->m_Eventque.getSize());
    EXPECT_EQ("FRONT", std::string(pIdle->m_Eventque.peekFront()->GetPacketID()));

    ThreadBase* pGone = pIdle.get();
    const LONG nQueued = EventPacket::s_ObjectCount;
    pIdle.reset();
    EXPECT_EQ(nQueued - 2, EventPacket::s_ObjectCount);

    const LONG nPackets = EventPacket::s_ObjectCount;
    Validator()->SafePost(pGone, NewPacket("TOO_LATE"), false);
    Validator()->SafePost(pGone, nullptr, false);
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    EXPECT_EQ("Unknown", std::string(Validator()->GetSafeUniqueName(pGone)));
    // A timer ending for a thread that is gone is ignored.
    Validator()->SafeDeAlive(pGone, 7);
}

TEST_F(ThreadValidatorTest, AListingIsKeptOnceAndOneRemovalEndsIt)
{
    int nNotAThread = 0;
    ThreadBase* pNever = reinterpret_cast<ThreadBase*>(&nNotAThread);
    EXPECT_EQ("Unknown", std::string(Validator()->GetSafeUniqueName(pNever)));
    Validator()->RemoveValidThreadPtr(pNever);
    const LONG nPackets = EventPacket::s_ObjectCount;
    Validator()->SafePost(pNever, NewPacket("NOWHERE"), false);
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);

    std::unique_ptr<TestThread> pIdle = NewIdleThread("Twice");
    Validator()->AddValidThreadPtr(pIdle.get());
    Validator()->RemoveValidThreadPtr(pIdle.get());
    EXPECT_EQ("Unknown", std::string(Validator()->GetSafeUniqueName(pIdle.get())));
    Validator()->SafePost(pIdle.get(), NewPacket("UNLISTED"), false);
    EXPECT_EQ(0u, pIdle->m_Eventque.getSize());
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    // Removing an unlisted object again changes nothing for the others.
    std::unique_ptr<TestThread> pOther = NewIdleThread("Other");
    Validator()->RemoveValidThreadPtr(pIdle.get());
    EXPECT_EQ("Other", std::string(Validator()->GetSafeUniqueName(pOther.get())));
}

TEST_F(ThreadValidatorTest, AThreadWhoseLoopHasEndedIsNoLongerListed)
{
    ServeLoadConfig({"LoadConfig.xml"});
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ("Top", std::string(Validator()->GetSafeUniqueName(pRoot)));

    ReleaseAll(pRoot);
    pRoot->StartShutdown(3000, true);
    ASSERT_TRUE(pRoot->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));

    // The object still exists, but nothing serves its queue: a post by pointer is deleted.
    EXPECT_EQ("Unknown", std::string(Validator()->GetSafeUniqueName(pRoot)));
    const LONG nPackets = EventPacket::s_ObjectCount;
    Validator()->SafePost(pRoot, NewPacket("AFTER_THE_END"), false);
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    EXPECT_EQ(0u, pRoot->m_Eventque.getSize());

    delete pRoot;
    m_pRoot = nullptr;
}

TEST_F(ThreadValidatorTest, ThreadsComingAndGoingNeverReceiveAPacketAfterTheirEnd)
{
    // Slots of thread objects that one thread replaces and deletes while others post to
    // whatever the slots held a moment ago. A new object is listed only once it is fully
    // built, so no post races with its constructors.
    const int kSlots = 4;
    // The slots' threads never start: the posts stay in their queues, so they are bounded.
    const int kPostsPerPoster = 2000;
    std::atomic<ThreadBase*> slots[kSlots];
    for (auto& slot : slots)
        slot = NewListedTestThread();
    std::atomic<bool> bStop(false);
    std::atomic<int> nPosted(0);

    std::vector<std::thread> posters;
    for (int n = 0; n < 3; ++n)
    {
        posters.emplace_back([&, n] {
            for (int i = n; !bStop && i < n + kPostsPerPoster; ++i)
            {
                ThreadBase* pTarget = slots[i % kSlots].load();
                ThreadValidator::GetThreadValidator()->SafePost(pTarget, NewPacket("RACE"), (i & 1) != 0);
                ThreadValidator::GetThreadValidator()->GetSafeUniqueName(pTarget);
                ++nPosted;
            }
        });
    }
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        ThreadBase* pOld = slots[nRound % kSlots].exchange(NewListedTestThread());
        // Unlisted before the derived destructors run: ThreadBase's own destructor unlists
        // it only after them, and a post in between would dispatch through a changing vptr.
        ThreadValidator::GetThreadValidator()->RemoveValidThreadPtr(pOld);
        delete pOld;
    }
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return nPosted > 100; }));
    bStop = true;
    for (std::thread& poster : posters)
        poster.join();
    for (auto& slot : slots)
        delete slot.load();
}

TEST_F(ThreadValidatorTest, AThreadIsListedOnlyOnceFullyBuiltAndEachListingHasItsOwnGeneration)
{
    // Constructed but not started: not listed yet, so nothing reaches it by pointer.
    std::unique_ptr<TestThread> pBuilt(new TestThread());
    EXPECT_EQ(0u, pBuilt->GetValidatorGeneration());
    EXPECT_EQ("Unknown", std::string(Validator()->GetSafeUniqueName(pBuilt.get())));
    pBuilt.reset();

    std::unique_ptr<TestThread> pFirst(NewListedTestThread());
    ThreadBase* const pAddress = pFirst.get();
    const std::uint64_t nFirst = pFirst->GetValidatorGeneration();
    EXPECT_NE(0u, nFirst);
    Validator()->AddValidThreadPtr(pFirst.get());
    EXPECT_EQ(nFirst, pFirst->GetValidatorGeneration());
    pFirst.reset();

    // A later thread, at the same address when the allocator hands it back (it usually
    // does; the generation check must hold either way).
    std::vector<std::unique_ptr<TestThread>> vOthers;
    std::unique_ptr<TestThread> pLater;
    for (int i = 0; i < 20 && pLater == nullptr; ++i)
    {
        std::unique_ptr<TestThread> p(NewListedTestThread());
        if (p.get() == pAddress || i == 19)
            pLater = std::move(p);
        else
            vOthers.push_back(std::move(p));
    }
    pLater->SetUniqueName("Later");
    EXPECT_NE(nFirst, pLater->GetValidatorGeneration());

    // The identity a timer or callback kept for the first thread reaches nothing.
    const LONG nPackets = EventPacket::s_ObjectCount;
    Validator()->SafePost(pAddress, nFirst, NewPacket("STALE"), false);
    Validator()->SafeDeAlive(pAddress, nFirst, 3);
    EXPECT_EQ("Unknown", std::string(Validator()->GetSafeUniqueName(pAddress, nFirst)));
    EXPECT_EQ(nPackets, EventPacket::s_ObjectCount);
    EXPECT_EQ(0u, pLater->m_Eventque.getSize());

    // The later thread's own identity reaches it.
    Validator()->SafePost(pLater.get(), pLater->GetValidatorGeneration(), NewPacket("FRESH"), false);
    EXPECT_EQ(1u, pLater->m_Eventque.getSize());
    EXPECT_EQ("Later", std::string(Validator()->GetSafeUniqueName(pLater.get(), pLater->GetValidatorGeneration())));
}

} // namespace
} // namespace ThreadTreeTesting
