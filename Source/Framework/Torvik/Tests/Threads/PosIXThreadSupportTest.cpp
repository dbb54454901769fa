// Behaviour of the POSIX thread wrapper: start, stack size, the timer signal mask, the
// ways a thread is waited for or ended, and its failures.
#include <atomic>
#include <climits>
#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PosIXThreadSupport.h"
#include "SyncTools.h"
#include "ThreadTestSupport.h"

using namespace ThreadTestSupport;

namespace
{

// What a started thread saw, and a release it may wait for.
struct Probe
{
    // Atomic because the tests read it while the thread may still run. The plain fields nStackSize
    // and bTimerSignalBlocked are read only after a successful WaitThread.
    std::atomic<int> nRuns{0};
    std::atomic<bool> bFinished{false};
    size_t nStackSize = 0;
    bool bTimerSignalBlocked = false;
    bool bWaitForRelease = false;
    // Starts unsignalled and stays signalled once set, so a release given before the thread
    // reaches its wait is not lost.
    ZelkQuor::SyncEvent release{TRUE, FALSE};
};

void* RunProbe(void* pArg)
{
    Probe* pProbe = static_cast<Probe*>(pArg);
    ++pProbe->nRuns;

    pthread_attr_t attr;
    // Fills attr with the running thread's real attributes, so no pthread_attr_init comes before
    // it, but what it allocates has to be destroyed below.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &pProbe->nStackSize);
    pthread_attr_destroy(&attr);

    sigset_t mask;
    // With a null set nothing is blocked: the call only reads the current mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    pProbe->bTimerSignalBlocked = sigismember(&mask, PosIXThreadSupport::GetTimerSignal()) == 1;

    if (pProbe->bWaitForRelease)
        pProbe->release.wait(ZelkQuor::kSyncWaitForever);
    // Set last, so a test that sees it true knows the fields above are written.
    pProbe->bFinished = true;
    return nullptr;
}

// A thread blocked in a read on a pipe that nobody writes, which only cancellation ends.
// The flag is set while its frames are unwound.
struct BlockedReader
{
    int fds[2] = {-1, -1};
    std::atomic<bool> bReading{false};
    std::atomic<bool> bUnwound{false};

    BlockedReader() { EXPECT_EQ(0, pipe(fds)); }
    // The write end stays open for the reader's whole life. Closing it earlier would make read
    // return 0 and end the loop without cancellation.
    ~BlockedReader()
    {
        close(fds[0]);
        close(fds[1]);
    }
};

// glibc cancels a thread by unwinding its stack, which runs C++ destructors, so this one records
// that the frames were really left. It holds a reference, so the flag must outlive the thread.
struct SetOnUnwind
{
    std::atomic<bool>& flag;
    ~SetOnUnwind() { flag = true; }
};

void* ReadForever(void* pArg)
{
    BlockedReader* pReader = static_cast<BlockedReader*>(pArg);
    // Has to exist before bReading is set: the tests cancel once they see bReading, and a
    // cancellation ahead of the guard would leave bUnwound false.
    SetOnUnwind guard{pReader->bUnwound};
    char c;
    pReader->bReading = true;
    // read is a cancellation point. An error (-1) is retried; only end of file (0) leaves the
    // loop.
    while (read(pReader->fds[0], &c, 1) != 0)
    {
    }
    return nullptr;
}

} // namespace

TEST(PosIXThreadSupportTest, ThreadRunsItsFunctionOnceWithTheRequestedStack)
{
    struct StackCase
    {
        int nPages; // 0: the form without a page count
        size_t nExpectedBytes;
    };
    // 384 pages of 4096 bytes are 1572864 bytes, the size expected when no count is given; 64
    // pages are 262144 bytes and 1024 pages 4194304.
    const StackCase cases[] = {{0, 384u * 4096u}, {64, 64u * 4096u}, {1024, 1024u * 4096u}};
    for (const StackCase& c : cases)
    {
        SCOPED_TRACE("pages " + std::to_string(c.nPages));
        Probe probe;
        PosIXThreadSupport thread;
        if (c.nPages == 0)
            thread.CreateThread(RunProbe, &probe);
        else
            thread.CreateThread(RunProbe, &probe, c.nPages);
        // The join must come before the plain probe fields are read and before probe goes out of
        // scope.
        ASSERT_TRUE(thread.WaitThread(-1));
        EXPECT_EQ(1, probe.nRuns.load());
        // The C library (and a sanitizer) may hand out a larger stack than asked for.
        EXPECT_GE(probe.nStackSize, c.nExpectedBytes);
        if (c.nPages == 0)
        {
            // Asked for, not the process default of several megabytes.
            pthread_attr_t defaults;
            pthread_getattr_default_np(&defaults);
            size_t nDefaultBytes = 0;
            pthread_attr_getstacksize(&defaults, &nDefaultBytes);
            pthread_attr_destroy(&defaults);
            EXPECT_LT(probe.nStackSize, nDefaultBytes);
        }
    }
}

TEST(PosIXThreadSupportTest, NewThreadsStartWithTheTimerSignalBlockedAndTheCallerKeepsItsMask)
{
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, nullptr, &before);
    // A new thread inherits its creator's mask, so if the signal were already blocked here,
    // finding it blocked in the thread would prove nothing.
    ASSERT_EQ(0, sigismember(&before, PosIXThreadSupport::GetTimerSignal()));

    Probe probe;
    PosIXThreadSupport thread;
    thread.CreateThread(RunProbe, &probe);
    ASSERT_TRUE(thread.WaitThread(-1));
    EXPECT_TRUE(probe.bTimerSignalBlocked);

    sigset_t after;
    pthread_sigmask(SIG_BLOCK, nullptr, &after);
    EXPECT_EQ(0, sigismember(&after, PosIXThreadSupport::GetTimerSignal()));
}

TEST(PosIXThreadSupportTest, FinishedThreadCountsAsRunningUntilItIsWaitedFor)
{
    Probe probe;
    PosIXThreadSupport thread;
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_FALSE(thread.IsStillRunning());

    thread.CreateThread(RunProbe, &probe);
    // Polls the probe instead of the wrapper, so the function is known to be over while nobody has
    // joined the thread yet.
    ASSERT_TRUE(WaitUntil([&] { return probe.bFinished.load(); }));
    EXPECT_TRUE(thread.IsCreated());
    EXPECT_TRUE(thread.IsStillRunning());

    EXPECT_TRUE(thread.WaitThread(1000));
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_FALSE(thread.IsStillRunning());
}

TEST(PosIXThreadSupportTest, CreateThreadOnACreatedWrapperStartsNoSecondThread)
{
    Probe first;
    // Set before CreateThread, as RunProbe reads it without a lock. It keeps the first thread
    // alive while the second CreateThread is tried.
    first.bWaitForRelease = true;
    Probe second;
    PosIXThreadSupport thread;
    thread.CreateThread(RunProbe, &first);
    thread.CreateThread(RunProbe, &second);

    first.release.signal();
    ASSERT_TRUE(thread.WaitThread(-1));
    EXPECT_EQ(1, first.nRuns.load());
    EXPECT_EQ(0, second.nRuns.load());
}

TEST(PosIXThreadSupportTest, WaitThreadGivesUpAtTheTimeOutAndKeepsTheThread)
{
    Probe probe;
    probe.bWaitForRelease = true;
    PosIXThreadSupport thread;
    thread.CreateThread(RunProbe, &probe);

    // Neither value may block: -5 shows that not every negative time-out means waiting without
    // limit, as -1 does.
    for (int nImmediate : {0, -5})
    {
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(thread.WaitThread(nImmediate)) << nImmediate;
        EXPECT_LT(MillisecondsSince(start), 1000.0) << nImmediate;
    }

    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(thread.WaitThread(200));
    const double dElapsed = MillisecondsSince(start);
    // 5 ms below the requested 200 allow for clock rounding; the upper bound is wide so that a
    // loaded machine still passes.
    EXPECT_GE(dElapsed, 195.0);
    EXPECT_LT(dElapsed, 5000.0);
    EXPECT_TRUE(thread.IsCreated());

    // Must come before the unlimited wait, which would otherwise never return.
    probe.release.signal();
    EXPECT_TRUE(thread.WaitThread(-1));
    EXPECT_FALSE(thread.IsCreated());
}

TEST(PosIXThreadSupportTest, WrapperWithoutThreadWaitsForNothingAndEndsNothing)
{
    PosIXThreadSupport thread;
    const Clock::time_point start = Clock::now();
    // With no thread there is nothing left to wait for, which counts as success, and neither the 5
    // seconds nor the unlimited wait is spent.
    EXPECT_TRUE(thread.WaitThread(5000));
    EXPECT_TRUE(thread.WaitThread(-1));
    EXPECT_LT(MillisecondsSince(start), 1000.0);
    thread.KillThread(0);
    thread.DestroyThread();
    thread.ResetCreated();
    thread.SetThreadPriorityLevel(ThreadSupport::ZELK_THREAD_PRIORITY_HIGHEST);
    thread.SetDebuggerThreadName("Nobody");
    EXPECT_FALSE(thread.IsCreated());
}

// Every way of ending leaves the thread gone and the wrapper free for a new thread.
TEST(PosIXThreadSupportTest, EachWayOfEndingFreesTheWrapperForANewThread)
{
    struct EndCase
    {
        const char* szName;
        bool bNeedsCancel; // the thread only ends by force
        std::function<void(PosIXThreadSupport&)> end;
    };
    const EndCase cases[] = {
        {"KillThread", true, [](PosIXThreadSupport& t) { t.KillThread(0); }},
        {"DestroyThread", true, [](PosIXThreadSupport& t) { t.DestroyThread(); }},
        {"WaitThread", false, [](PosIXThreadSupport& t) { EXPECT_TRUE(t.WaitThread(-1)); }},
        {"ResetCreated", false, [](PosIXThreadSupport& t) { t.ResetCreated(); }},
    };
    for (const EndCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        PosIXThreadSupport thread;
        BlockedReader reader;
        if (c.bNeedsCancel)
        {
            thread.CreateThread(ReadForever, &reader);
            ASSERT_TRUE(WaitUntil([&] { return reader.bReading.load(); }));
            c.end(thread);
            // Checked without polling: the ending call may return only after the thread has
            // unwound, not merely after asking it to stop.
            EXPECT_TRUE(reader.bUnwound);
        }
        else
        {
            Probe probe;
            thread.CreateThread(RunProbe, &probe);
            c.end(thread);
            // Also read at once, so ResetCreated, like WaitThread, has to let the function finish
            // before it returns.
            EXPECT_TRUE(probe.bFinished);
        }
        EXPECT_FALSE(thread.IsCreated());

        Probe next;
        thread.CreateThread(RunProbe, &next);
        EXPECT_TRUE(thread.WaitThread(-1));
        EXPECT_EQ(1, next.nRuns.load());
    }
}

TEST(PosIXThreadSupportTest, DeletingAWrapperEndsItsRunningThread)
{
    // Declared before the wrapper and so destroyed after it: the thread uses the pipe and flag
    // until it has ended.
    BlockedReader reader;
    // Held by its base type, so the deletion has to reach the derived destructor through the base.
    std::unique_ptr<ThreadSupport> pThread(new PosIXThreadSupport());
    pThread->CreateThread(ReadForever, &reader);
    ASSERT_TRUE(WaitUntil([&] { return reader.bReading.load(); }));

    pThread.reset();
    EXPECT_TRUE(reader.bUnwound);
}

namespace
{

struct SelfWait
{
    PosIXThreadSupport* pThread = nullptr;
    ZelkQuor::SyncEvent go{TRUE, FALSE};
    // -1 means no answer yet, 0 that WaitThread returned false, 1 that it returned true.
    std::atomic<int> nResult{-1};
};

void* WaitForItself(void* pArg)
{
    SelfWait* pSelf = static_cast<SelfWait*>(pArg);
    pSelf->go.wait(ZelkQuor::kSyncWaitForever);
    // Stored only after WaitThread has returned, so its message is printed by then. The thread
    // does not touch pSelf afterwards.
    pSelf->nResult = pSelf->pThread->WaitThread(-1) ? 1 : 0;
    return nullptr;
}

} // namespace

TEST(PosIXThreadSupportTest, ThreadWaitingForItselfIsRefusedAndForgotten)
{
    PosIXThreadSupport thread;
    SelfWait self;
    self.pThread = &thread;
    thread.CreateThread(WaitForItself, &self);
    ASSERT_TRUE(thread.IsCreated());

    // Capturing starts before the signal, as the thread may print as soon as it is let go.
    testing::internal::CaptureStdout();
    self.go.signal();
    // The result is polled because the wrapper's own wait is what is being tested inside the
    // thread.
    ASSERT_TRUE(WaitUntil([&] { return self.nResult.load() != -1; }));
    const std::string strOutput = testing::internal::GetCapturedStdout();

    EXPECT_EQ(0, self.nResult.load());
    EXPECT_NE(std::string::npos, strOutput.find("Error joining thread: ")) << strOutput;
    EXPECT_FALSE(thread.IsCreated());
}

TEST(PosIXThreadSupportTest, ThreadThatCannotBeStartedLeavesTheWrapperWithoutThread)
{
    Probe probe;
    PosIXThreadSupport thread;
    testing::internal::CaptureStdout();
    // 2147483647 pages of 4096 bytes are 4096 bytes short of 8 TiB, a size that does not fit in 32
    // bits.
    thread.CreateThread(RunProbe, &probe, INT_MAX); // an 8 TiB stack
    const std::string strOutput = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(thread.IsCreated());
    EXPECT_EQ(0, probe.nRuns.load());
    // Position 0 requires the message to be the first thing printed, not just to appear somewhere.
    EXPECT_EQ(0u, strOutput.find("ERROR CREATING THREAD: ")) << strOutput;
}
