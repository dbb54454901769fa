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
        std::unique_ptr<TestThread> pThread(new TestThread());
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
    // whatever the slots held a moment ago.
    const int kSlots = 4;
    std::atomic<ThreadBase*> slots[kSlots];
    for (auto& slot : slots)
        slot = new TestThread();
    std::atomic<bool> bStop(false);
    std::atomic<int> nPosted(0);

    std::vector<std::thread> posters;
    for (int n = 0; n < 3; ++n)
    {
        posters.emplace_back([&, n] {
            int i = n;
            while (!bStop)
            {
                ThreadBase* pTarget = slots[i++ % kSlots].load();
                ThreadValidator::GetThreadValidator()->SafePost(pTarget, NewPacket("RACE"), (i & 1) != 0);
                ThreadValidator::GetThreadValidator()->GetSafeUniqueName(pTarget);
                ++nPosted;
            }
        });
    }
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        ThreadBase* pOld = slots[nRound % kSlots].exchange(new TestThread());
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

} // namespace
} // namespace ThreadTreeTesting
