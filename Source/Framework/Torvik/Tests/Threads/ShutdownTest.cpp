// The shut-down of thread trees: the order of the shut-down log, the tree's allowance,
// children that end late, hang or postpone their end, and the shut-down log itself.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PosIXThreadSupport.h"
#include "ShutdownLog.h"
#include "SupportFunc.h"
#include "ThreadShutdownTimes.h"
#include "ThreadTreeTestFixture.h"
#include "ThreadValidator.h"

namespace
{

using ThreadTestSupport::Clock;
using ThreadTestSupport::MillisecondsSince;
using ThreadTestSupport::WaitUntil;
using ThreadTreeTesting::ThreadTreeTest;

const char kPolitenessLine[] = "At least one child thread failed to shutdown politely!: ";
const char kStillRunningLine[] = "is still running!  The thread will now be terminated.";
const std::regex kLogLine(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] (.*) )");

// A handler that blocks until released, and tells when it has been entered.
struct Blocker
{
    ZelkQuor::SyncGate release;
    ZelkQuor::SyncGate entered;

    Blocker()
    {
        release.close();
        entered.close();
    }
    std::function<void(RecordingThread&, EventPacket&)> Handler()
    {
        return [this](RecordingThread&, EventPacket&) {
            entered.open();
            release.wait();
        };
    }
};

class ShutdownTest : public ThreadTreeTest
{
protected:
    void TearDown() override
    {
        ThreadShutdownTimes::SetMinimumShutdownTime(ThreadShutdownTimes::DEFAULT_MINIMUM_SHUTDOWN_TIME);
        ThreadTreeTest::TearDown();
    }

    std::string LogText() { return ReadFile(m_root / "Capture" / "AppShutdown.log"); }

    // The messages of the shut-down log, without their time stamps; a record of another
    // form, or one not followed by its empty line, fails the test.
    std::vector<std::string> LogMessages()
    {
        std::vector<std::string> vMessages;
        std::istringstream stLog(LogText());
        for (std::string strLine; std::getline(stLog, strLine);)
        {
            std::string strEmpty;
            EXPECT_TRUE(std::getline(stLog, strEmpty) && strEmpty.empty()) << strLine;
            std::smatch match;
            EXPECT_TRUE(std::regex_match(strLine, match, kLogLine)) << strLine;
            vMessages.push_back(match.size() > 1 ? match[1].str() : strLine);
        }
        return vMessages;
    }

    bool LogContains(const std::string& strText) { return LogText().find(strText) != std::string::npos; }

    // Stops the root with StartShutdown and deletes it once its OS thread has ended.
    void ShutDownRoot(std::int32_t nTime)
    {
        m_pRoot->StartShutdown(nTime, true);
        ASSERT_TRUE(m_pRoot->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
        delete m_pRoot;
        m_pRoot = nullptr;
    }
};

TEST_F(ShutdownTest, ThreeLevelTreeStopsTopDownAndLogsItsUnloadingBottomUp)
{
    ServeLoadConfig({"LoadConfigShutdownChain.xml"});
    ThreadBase* pTop = StartTreeAndWait();
    ASSERT_NE(nullptr, pTop);
    ThreadBase* pLeaf = Find("Leaf");
    ASSERT_NE(nullptr, pLeaf);
    // Queued before the shutdown packet: still handled.
    pTop->PostMessage(NewPacket("EARLY"), false);

    const Clock::time_point start = Clock::now();
    pTop->StartShutdown(90000, true);
    // Children that end early end the polling at its next test, not at the 89 s deadline.
    EXPECT_LT(MillisecondsSince(start), 5000.0);
    ASSERT_TRUE(pTop->WaitForAllThreadsDestroyed(0));
    EXPECT_EQ(std::vector<std::string>{"EARLY"}, Find("Top")->HandledIds());
    delete pTop;
    m_pRoot = nullptr;

    const std::vector<std::string> vExpected = {
        "[Mid]  <Leaf> successfully unloaded.", "[Leaf]  Successfully unloaded",
        "[Top]  <Mid> successfully unloaded.",  "[Mid]  Successfully unloaded",
        "[Top]  Successfully unloaded",
    };
    EXPECT_EQ(vExpected, LogMessages());
    EXPECT_EQ("Unknown", ThreadValidator::GetThreadValidator()->GetSafeUniqueName(pLeaf));
}

TEST_F(ShutdownTest, ThreadWithoutChildrenLogsOnlyItsOwnUnloading)
{
    ServeLoadConfig({"LoadConfigShutdownChain.xml"});
    m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewTestThread", ThreadTreeTesting::kTestLibrary);
    ASSERT_NE(nullptr, m_pRoot);
    // No entry of its own in the load tree: a tree of one.
    m_pRoot->StartThread(nullptr, "", "Lone", "Tests", "LoadConfig");
    ASSERT_TRUE(WaitForStartUp(m_pRoot));
    ShutDownRoot(0);
    EXPECT_EQ(std::vector<std::string>{"[Lone]  Successfully unloaded"}, LogMessages());
}

// The grandchild blocks in a handler and never ends its loop: its parent reports it at
// the tree's deadline, abandons it after 100 ms more and is itself kept, since the
// grandchild would count itself down in it should it ever go on.
TEST_F(ShutdownTest, HungChildIsReportedAndAbandonedWithinTheTreesAllowance)
{
    ServeLoadConfig({"LoadConfigShutdownChain.xml"});
    ASSERT_NE(nullptr, StartTreeAndWait());
    RecordingThread* pMid = Find("Mid");
    RecordingThread* pLeaf = Find("Leaf");
    ASSERT_NE(nullptr, pLeaf);
    Blocker blocker;
    pLeaf->SetOnEvent(blocker.Handler());
    pLeaf->PostMessage(NewPacket("HANG"), false);
    blocker.entered.wait();

    const Clock::time_point start = Clock::now();
    m_pRoot->StartShutdown(0, true);
    const double dElapsed = MillisecondsSince(start);
    ASSERT_TRUE(m_pRoot->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    // 0 is raised to 3000 ms, of which the tree is given 2000.
    EXPECT_GE(dElapsed, 1900.0);
    EXPECT_LT(dElapsed, 3500.0);
    delete m_pRoot;
    m_pRoot = nullptr;

    const std::vector<std::string> vMessages = LogMessages();
    auto indexOf = [&vMessages](const std::string& strMessage) {
        for (size_t i = 0; i < vMessages.size(); ++i)
            if (vMessages[i] == strMessage)
                return static_cast<int>(i);
        return -1;
    };
    const int nImpolite = indexOf(std::string(kPolitenessLine) + "Mid");
    const int nStillRunning = indexOf(std::string("Child thread 'Leaf' ") + kStillRunningLine);
    const int nAbandoned = indexOf("Child thread 'Leaf' could not be ended; it is abandoned and its object is kept.");
    const int nMidKept = indexOf("Thread 'Mid' is kept: a child thread it abandoned may still call it.");
    ASSERT_GE(nImpolite, 0) << LogText();
    EXPECT_LT(nImpolite, nStillRunning);
    EXPECT_LT(nStillRunning, nAbandoned);
    EXPECT_LT(nAbandoned, nMidKept);
    // Mid, busy unloading, was waited for, not abandoned; Top itself went normally.
    EXPECT_EQ(-1, indexOf(std::string("Child thread 'Mid' ") + kStillRunningLine));
    EXPECT_EQ(static_cast<int>(vMessages.size()) - 1, indexOf("[Top]  Successfully unloaded"));

    // Let the abandoned thread go: it ends on its own, counting itself down in the kept Mid
    // and no longer reaching up to the deleted root.
    EXPECT_EQ(nullptr, pLeaf->GetParent());
    blocker.release.open();
    ASSERT_TRUE(pLeaf->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    delete pLeaf;
    delete pMid;
}

// The grandchild's handler looks at its parent's children until the parent unloads it,
// which needs the parent's guard: the parent must not hold it while it waits.
TEST_F(ShutdownTest, ChildEndingAfterTheDeadlineIsUnloadedNotAbandoned)
{
    ServeLoadConfig({"LoadConfigShutdownChain.xml"});
    ASSERT_NE(nullptr, StartTreeAndWait());
    ThreadBase* pMid = Find("Mid");
    RecordingThread* pLeaf = Find("Leaf");
    ASSERT_NE(nullptr, pLeaf);
    ZelkQuor::SyncGate entered;
    entered.close();
    pLeaf->SetOnEvent([pMid, &entered](RecordingThread&, EventPacket&) {
        entered.open();
        WaitUntil([pMid] { return !pMid->ChildThreadExists("Leaf"); });
    });
    pLeaf->PostMessage(NewPacket("LATE"), false);
    entered.wait();

    ShutDownRoot(0);

    const std::string strLog = LogText();
    EXPECT_TRUE(LogContains(std::string(kPolitenessLine) + "Mid")) << strLog;
    EXPECT_TRUE(LogContains("[Mid]  <Leaf> successfully unloaded.")) << strLog;
    EXPECT_TRUE(LogContains("[Leaf]  Successfully unloaded")) << strLog;
    EXPECT_FALSE(LogContains(kStillRunningLine)) << strLog;
    EXPECT_FALSE(LogContains("abandoned")) << strLog;
}

TEST_F(ShutdownTest, StartShutdownWaitsForTheRaisedTimeOnlyWhenAsked)
{
    ServeLoadConfig({"LoadConfigShutdownChain.xml"});
    ASSERT_NE(nullptr, StartTreeAndWait());
    RecordingThread* pTop = Find("Top");
    Blocker blocker;
    pTop->SetOnEvent(blocker.Handler());
    pTop->PostMessage(NewPacket("HANG"), false);
    blocker.entered.wait();
    EXPECT_FALSE(pTop->WaitForAllThreadsDestroyed(50));

    struct Case
    {
        std::int32_t nFloor;
        std::int32_t nTime;
        bool bWait;
        double dMinimum;
        double dMaximum;
    };
    const Case cases[] = {
        {3000, 0, false, 0.0, 200.0},    // returns at once
        {3000, 100, true, 2900.0, 3600.0}, // raised to the default floor
        {300, 0, true, 250.0, 900.0},      // a lowered floor
        {300, 800, true, 750.0, 1400.0},   // above the floor: as given
    };
    for (const Case& test : cases)
    {
        ThreadShutdownTimes::SetMinimumShutdownTime(test.nFloor);
        const Clock::time_point start = Clock::now();
        pTop->StartShutdown(test.nTime, test.bWait);
        const double dElapsed = MillisecondsSince(start);
        EXPECT_GE(dElapsed, test.dMinimum) << test.nFloor << "/" << test.nTime;
        EXPECT_LT(dElapsed, test.dMaximum) << test.nFloor << "/" << test.nTime;
    }

    // The first shutdown packet ends the loop; the others are deleted with the thread
    // (the fixture counts the packets).
    blocker.release.open();
    ASSERT_TRUE(pTop->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
}

TEST_F(ShutdownTest, WaitForAllThreadsDestroyedTellsWhetherTheOsThreadHasEnded)
{
    ThreadBase* pNeverStarted =
        CallGenericClassFactory<ThreadBase>("CreateNewTestThread", ThreadTreeTesting::kTestLibrary);
    ASSERT_NE(nullptr, pNeverStarted);
    EXPECT_TRUE(pNeverStarted->WaitForAllThreadsDestroyed(0));
    delete pNeverStarted;

    ServeLoadConfig({"LoadConfigShutdownChain.xml"});
    ASSERT_NE(nullptr, StartTreeAndWait());
    EXPECT_FALSE(m_pRoot->WaitForAllThreadsDestroyed(50));
    m_pRoot->StartShutdown(0, false);
    EXPECT_TRUE(m_pRoot->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    // Ended and joined: asking again is answered at once.
    EXPECT_TRUE(m_pRoot->WaitForAllThreadsDestroyed(0));
}

// A device-like child holds its shut-down back while it owes an answer: it goes on serving
// packets, and its parent keeps polling, until the answer lets it end.
TEST_F(ShutdownTest, ChildWaitingOnAShutdownResponsePostponesItsEnd)
{
    ServeLoadConfig({"LoadConfigShutdownPostpone.xml"});
    ASSERT_NE(nullptr, StartTreeAndWait());
    RecordingThread* pDevice = Find("Device");
    ASSERT_NE(nullptr, pDevice);
    EXPECT_TRUE(pDevice->GetWaitingOnShutdownResponse());
    EXPECT_EQ(0, pDevice->GetShutdownDelayCount());

    m_pRoot->StartShutdown(90000, false);
    auto handled = [pDevice](const std::string& strId) {
        const std::vector<std::string> vIds = pDevice->HandledIds();
        return std::find(vIds.begin(), vIds.end(), strId) != vIds.end();
    };
    ASSERT_TRUE(WaitUntil([&] { return handled(EventPacket::SHUTDOWN_PACKET_ID); }));
    EXPECT_EQ(1, pDevice->GetShutdownDelayCount());
    pDevice->PostMessage(NewPacket("STILL_SERVING"), false);
    ASSERT_TRUE(WaitUntil([&] { return handled("STILL_SERVING"); }));
    EXPECT_FALSE(m_pRoot->WaitForAllThreadsDestroyed(100));

    const Clock::time_point answered = Clock::now();
    pDevice->PostMessage(NewPacket("SHUTDOWN_RESPONSE"), false);
    ASSERT_TRUE(m_pRoot->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    EXPECT_LT(MillisecondsSince(answered), 2000.0);
    delete m_pRoot;
    m_pRoot = nullptr;

    EXPECT_TRUE(LogContains("[Top]  <Device> successfully unloaded."));
    EXPECT_FALSE(LogContains(kPolitenessLine));
}

class ShutdownLogTest : public LaneTreeTest
{
};

TEST_F(ShutdownLogTest, LinesFromManyThreadsArriveWholeWithTheirTimeStamps)
{
    const std::string strLong(10000, 'x');
    const int nThreads = 8;
    const int nLines = 50;
    std::vector<std::thread> vWriters;
    for (int t = 0; t < nThreads; ++t)
        vWriters.emplace_back([t, &strLong] {
            for (int i = 0; i < nLines; ++i)
                ShutdownLog::Write("writer %d line %d %s", t, i, strLong.c_str());
        });
    for (std::thread& writer : vWriters)
        writer.join();

    std::istringstream stLog(ReadFile(m_root / "Capture" / "AppShutdown.log"));
    const std::regex line(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] writer \d line \d+ x{10000} )");
    // Each record is its line and an empty one.
    int nCount = 0;
    for (std::string strLine; std::getline(stLog, strLine); ++nCount)
    {
        ASSERT_TRUE(std::regex_match(strLine, line)) << strLine.substr(0, 80);
        ASSERT_TRUE(std::getline(stLog, strLine));
        ASSERT_EQ("", strLine);
    }
    EXPECT_EQ(nThreads * nLines, nCount);
}

TEST_F(ShutdownLogTest, MissingCaptureFolderLosesTheLineQuietly)
{
    std::filesystem::remove_all(m_root / "Capture");
    ShutdownLog::Write("[%s]  Successfully unloaded", "Top");
    EXPECT_FALSE(std::filesystem::exists(m_root / "Capture"));
}

// The shut-down log made a pipe nobody reads: a writer's open of it holds until a reader
// comes, as a stuck file system would hold it.
class HeldShutdownLogTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        m_log = m_root / "Capture" / "AppShutdown.log";
        std::filesystem::remove(m_log);
        ASSERT_EQ(0, mkfifo(m_log.c_str(), 0644));
    }

    // The pipe becomes a file again: later writes land.
    void ReleaseLog()
    {
        std::filesystem::remove(m_log);
        std::ofstream(m_log).close();
    }

    std::filesystem::path m_log;
};

struct HeldWriter
{
    std::function<void()> body;
    ZelkQuor::SyncGate entered;
    std::atomic<bool> bReturned{false};

    static void* Run(void* pArg)
    {
        HeldWriter* pThis = static_cast<HeldWriter*>(pArg);
        pThis->entered.open();
        pThis->body();
        pThis->bReturned = true;
        return nullptr;
    }
};

// Cancelled at the stop's bound while it waits in the log's write, the thread unwinds out
// of the write (the process goes on, no abort) and leaves the log's lock free.
TEST_F(HeldShutdownLogTest, AWriterCancelledInTheHeldLogEndsAndTheLogGoesOn)
{
    HeldWriter writer;
    writer.entered.close();
    writer.body = [] { ShutdownLog::Write("[%s]  Successfully unloaded", "Held"); };
    PosIXThreadSupport thread;
    thread.CreateThread(&HeldWriter::Run, &writer);
    ASSERT_TRUE(thread.IsCreated());
    writer.entered.wait();
    thread.KillThread(0);
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_FALSE(writer.bReturned);

    ReleaseLog();
    ShutdownLog::Write("after the cancel");
    EXPECT_NE(std::string::npos, ReadFile(m_log).find("after the cancel"));
}

// A thread cancelled while it deletes a thread object whose destructor writes to the held
// log finishes the deletion and is cancelled after it, not in the destructor.
TEST_F(HeldShutdownLogTest, AThreadCancelledInADeletionFinishesItAndEndsAfterIt)
{
    HeldWriter writer;
    writer.entered.close();
    std::atomic<bool> bDeleted{false};
    TestThread* pVictim = NewListedTestThread();
    writer.body = [&] {
        delete pVictim;
        bDeleted = true;
        pthread_testcancel();
    };
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, nullptr, &HeldWriter::Run, &writer));
    writer.entered.wait();
    // The cancel is pending before the log lets the write through.
    ASSERT_EQ(0, pthread_cancel(thread));

    // The reader lets the destructor's record through; the writer closes, so the read ends.
    std::string strRecord;
    {
        std::ifstream stPipe(m_log);
        strRecord.assign(std::istreambuf_iterator<char>(stPipe), std::istreambuf_iterator<char>());
    }
    void* pResult = nullptr;
    ASSERT_EQ(0, pthread_join(thread, &pResult));
    EXPECT_EQ(PTHREAD_CANCELED, pResult);
    EXPECT_TRUE(bDeleted);
    EXPECT_FALSE(writer.bReturned);
    EXPECT_NE(std::string::npos, strRecord.find("Successfully unloaded")) << strRecord;
    ReleaseLog();
}


// Whether a thread of this process waits in the open of a pipe for its other end.
bool AThreadWaitsForAPipesPartner()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream wchan(task.path() / "wchan");
        std::string strWait;
        if (std::getline(wchan, strWait) && strWait == "wait_for_partner")
            return true;
    }
    return false;
}

// Every comm thread's start reads its debugging switches from "..\Config\DebuggingOptions.ini";
// that file made a pipe nobody writes holds the read in its open, as a stuck file system
// would. Deleted there (the stop's bound has run out), the thread is cancelled in the read
// before any of its destructors runs and unwinds out through the reader's and the comm
// thread's catch-alls: the process goes on and the next read of the file, a file again,
// finds its switch.
TEST_F(ThreadTreeTest, ACommThreadCancelledWhileItsStartReadsItsSwitchesEndsAndTheProcessGoesOn)
{
    const std::filesystem::path held = m_root / "Config" / "DebuggingOptions.ini";
    std::filesystem::remove(held);
    ASSERT_EQ(0, mkfifo(held.c_str(), 0644));
    ThreadBase* pComm = CallGenericClassFactory<ThreadBase>("CreateNewCommThread", "..\\Bin\\torvik.dll");
    ASSERT_NE(nullptr, pComm);
    pComm->StartThread(nullptr, "CommConfig", "Link", "Comm", "LoadConfig");
    ASSERT_TRUE(WaitUntil([] { return AThreadWaitsForAPipesPartner(); }));
    ThreadBase::Delete(pComm);
    EXPECT_FALSE(AThreadWaitsForAPipesPartner());

    std::filesystem::remove(held);
    std::ofstream(held) << "[CommThread]\nEnableCommDebug_ALL=3\n";
    EXPECT_EQ("3", SupportFunc::GetConfigDataValue("..\\Config\\DebuggingOptions.ini", "CommThread", "EnableCommDebug_ALL", "0"));
}

// How a thread held in its start left it.
enum class Unwound
{
    NotYet,
    WithItsObjectWhole,
    AfterItsClassWasDestroyed
};

std::ostream& operator<<(std::ostream& os, Unwound unwound)
{
    static const char* const kNames[] = {"not yet", "with its object whole", "after its class was destroyed"};
    return os << kNames[static_cast<int>(unwound)];
}

// A thread whose start waits in the read of a pipe nobody writes, as a start held by a stuck
// device would. On its way out it notes whether its own class's destructor has run; it
// touches only what outlives the object.
class HeldInItsStartThread : public TestThread
{
public:
    HeldInItsStartThread(int fdRead, std::atomic<bool>& bEntered, std::atomic<bool>& bDestroyed,
                         std::atomic<Unwound>& unwound)
        : m_fdRead(fdRead), m_bEntered(bEntered), m_bDestroyed(bDestroyed), m_unwound(unwound)
    {
    }
    ~HeldInItsStartThread() override { m_bDestroyed = true; }

protected:
    void Initialize() override
    {
        struct Leaving
        {
            std::atomic<bool>& bDestroyed;
            std::atomic<Unwound>& unwound;
            ~Leaving() { unwound = bDestroyed ? Unwound::AfterItsClassWasDestroyed : Unwound::WithItsObjectWhole; }
        } leaving{m_bDestroyed, m_unwound};
        m_bEntered = true;
        char c = 0;
        const ssize_t nRead = ::read(m_fdRead, &c, 1);
        static_cast<void>(nRead);
    }

private:
    const int m_fdRead;
    std::atomic<bool>& m_bEntered;
    std::atomic<bool>& m_bDestroyed;
    std::atomic<Unwound>& m_unwound;
};

// A thread deleted while it still runs is ended before its own class is destroyed: it
// unwinds in a whole object, and the deletion returns only once it has ended.
TEST_F(ThreadTreeTest, ADeletedThreadThatStillRunsEndsBeforeItsClassIsDestroyed)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    std::atomic<bool> bEntered{false};
    std::atomic<bool> bDestroyed{false};
    std::atomic<Unwound> unwound{Unwound::NotYet};
    ThreadBase* pThread = new HeldInItsStartThread(fds[0], bEntered, bDestroyed, unwound);
    pThread->StartThread(nullptr, "", "HeldInItsStart", "Tests", "LoadConfig");
    ASSERT_TRUE(WaitUntil([&] { return bEntered.load(); }));

    ThreadBase::Delete(pThread);
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(Unwound::WithItsObjectWhole, unwound.load());
    ::close(fds[0]);
    ::close(fds[1]);
}

} // namespace
