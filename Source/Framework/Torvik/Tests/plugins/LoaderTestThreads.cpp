// Root threads for the framework loader's start and stop: a plain system root, and object
// managers whose shut-down delays are short enough for a test; and a thread that is never
// done with a shut-down's preparation.
#include "EventPacket.h"
#include "ObjectManagerThread.h"
#include "SystemRootThread.h"

#define TEST_THREAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// "Torvik.ThreadBase.TestRootThread"
class TestRootThread : public SystemRootThread
{
public:
    TestRootThread() { GenerateClassName("TestRootThread"); }

protected:
    void Initialize() override {}
    void ThreadQueueImpl() override { RunStandardQueueLoop(); }
    void HandleEvent(EventPacket*) override {}
};

// "Torvik.ThreadBase.HoldingThread": at the prepare packet it waits on a shut-down response
// that never comes, as a device with work in flight does: the object manager's delay runs
// to its bound.
class HoldingThread : public ThreadBase
{
public:
    HoldingThread() { GenerateClassName("HoldingThread"); }

protected:
    void Initialize() override {}
    void ThreadQueueImpl() override { RunStandardQueueLoop(); }
    void HandleEvent(EventPacket* pEvent) override
    {
        if (pEvent != nullptr && pEvent->GetPacketID() == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID)
            SetWaitingOnShutdownResponse(true);
    }
};

} // namespace

TEST_THREAD_EXPORT ThreadBase* CreateNewHoldingThread()
{
    return new HoldingThread();
}

TEST_THREAD_EXPORT ThreadBase* CreateNewTestRootThread()
{
    return new TestRootThread();
}

TEST_THREAD_EXPORT ThreadBase* CreateNewQuickObjectManagerThread()
{
    return new ObjectManagerThread(100, 60000);
}

// For signals repeated within the delay: long enough to send them, short for a test.
TEST_THREAD_EXPORT ThreadBase* CreateNewFourSecondObjectManagerThread()
{
    return new ObjectManagerThread(4000);
}
