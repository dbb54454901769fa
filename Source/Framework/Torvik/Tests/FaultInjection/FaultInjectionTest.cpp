// The handlers for failures that a healthy process never meets: a lock or an event that
// throws. This program replaces those library calls with versions that throw once when a
// test arms them, and otherwise pass through to the library's own.
#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "EventPacket.h"
#include "FactoryBase.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadEventQueue.h"
#include "TimerThreadBase.h"

namespace
{

// Calls still to pass through before the armed one throws; -1: not armed. Per thread, so
// the library's other threads never trip.
thread_local int t_nLockPasses = -1;
thread_local int t_nResetPasses = -1;
thread_local int t_nNativePasses = -1;

void TripIfArmed(int& nPasses)
{
    if (nPasses < 0)
        return;
    if (nPasses-- == 0)
        throw std::runtime_error("injected failure");
}

template <typename Fn>
Fn RealFunction(const char* szMangledName)
{
    void* pSymbol = dlsym(RTLD_NEXT, szMangledName);
    if (pSymbol == nullptr)
        std::abort();
    return reinterpret_cast<Fn>(pSymbol);
}

} // namespace

void ZelkQuor::SyncMutex::lock()
{
    static const auto real = RealFunction<void (*)(SyncMutex*)>("_ZN8ZelkQuor9SyncMutex4lockEv");
    TripIfArmed(t_nLockPasses);
    real(this);
}

void ZelkQuor::SyncEvent::reset()
{
    static const auto real = RealFunction<void (*)(SyncEvent*)>("_ZN8ZelkQuor9SyncEvent5resetEv");
    TripIfArmed(t_nResetPasses);
    real(this);
}

ZelkQuor::SyncToolsLinux::LinuxSyncBase* ZelkQuor::SyncEvent::getNativeObjectPtr()
{
    static const auto real = RealFunction<SyncToolsLinux::LinuxSyncBase* (*)(SyncEvent*)>(
        "_ZN8ZelkQuor9SyncEvent18getNativeObjectPtrEv");
    TripIfArmed(t_nNativePasses);
    return real(this);
}

namespace
{

class QueueFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        m_queue.SetQueueName("Faulty");
    }

    void TearDown() override
    {
        t_nLockPasses = t_nResetPasses = t_nNativePasses = -1;
        ZelkQuor::LibraryLoaderPool::Free();
    }

    static EventPacket* NewPacket(const char* szId)
    {
        return ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "Test");
    }

    ThreadEventQueue m_queue;
};

// A timer thread that is never started.
class IdleTimerThread : public TimerThreadBase
{
public:
    using TimerThreadBase::GetShortestTimerLen;

protected:
    void StartTimerImpl() override {}
    void ResetTimerImpl() override {}
};

} // namespace

TEST_F(QueueFaultTest, FailedEventResetStillHandsOutThePacket)
{
    m_queue.enqueue(NewPacket("Only"), false, true);
    testing::internal::CaptureStdout();
    t_nResetPasses = 0;
    std::unique_ptr<EventPacket> pPacket(m_queue.dequeue(false));
    EXPECT_EQ("(Faulty) Exception occurred dequeing event!!!", testing::internal::GetCapturedStdout());
    ASSERT_NE(nullptr, pPacket);
    EXPECT_EQ("Only", pPacket->GetPacketID());
    EXPECT_EQ(0u, m_queue.getSize());
}

TEST_F(QueueFaultTest, FailedTakeGivesNullAndKeepsThePacketQueued)
{
    m_queue.enqueue(NewPacket("Kept"), false, true);
    testing::internal::CaptureStdout();
    t_nLockPasses = 0;
    EXPECT_EQ(nullptr, m_queue.dequeue(false));
    EXPECT_EQ("(Faulty) Exception occurred deleting event container!!!", testing::internal::GetCapturedStdout());
    EXPECT_EQ(1u, m_queue.getSize());
    m_queue.clear(true);
}

TEST_F(QueueFaultTest, FailedClearReportsAndLeavesTheQueueUsable)
{
    m_queue.enqueue(NewPacket("A"), false, true);
    testing::internal::CaptureStdout();
    t_nLockPasses = 0;
    EXPECT_EQ(0u, m_queue.clear(true));
    EXPECT_EQ("(Faulty) Exception occurred clearing event queue!!!", testing::internal::GetCapturedStdout());
    EXPECT_EQ(1u, m_queue.clear(true));
}

TEST_F(QueueFaultTest, FailedHandleExposureGivesNull)
{
    testing::internal::CaptureStdout();
    t_nNativePasses = 0;
    EXPECT_EQ(nullptr, m_queue.GetWaitLockPtr());
    EXPECT_EQ("(Faulty) Exception occurred exposing native object ptr!!!", testing::internal::GetCapturedStdout());
    EXPECT_NE(nullptr, m_queue.GetWaitLockPtr());
}

TEST_F(QueueFaultTest, FailedShortestWaitReadsAsZero)
{
    IdleTimerThread timer;
    testing::internal::CaptureStdout();
    t_nLockPasses = 0;
    EXPECT_EQ(0, timer.GetShortestTimerLen());
    EXPECT_EQ("Exception occured in GetShortestTimerLen ", testing::internal::GetCapturedStdout());
}
