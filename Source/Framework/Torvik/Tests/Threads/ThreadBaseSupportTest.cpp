// A thread's supports from the core factory: its OS thread wrapper and its timer client,
// the priority it passes to the wrapper, and a start whose OS thread cannot be created.
// The tests pool a factory derived from the core factory under its name, as a library's
// factory would be pooled, and watch what the thread asks of its wrapper.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PosIXThreadSupport.h"
#include "ThreadTreeTestFixture.h"
#include "TimerSupport.h"
#include "TorvikFactory.h"

namespace ThreadTreeTesting
{
namespace
{

// What the wrappers were asked; shared by every wrapper the factory made.
struct WrapperLog
{
    std::mutex lock;
    // (the thread object a wrapper runs, the level passed on)
    std::vector<std::pair<void*, int>> vPriorities;
    bool bRefuseThreads = false;

    std::vector<int> LevelsOf(void* pThread)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<int> vLevels;
        for (const auto& entry : vPriorities)
        {
            if (entry.first == pThread)
                vLevels.push_back(entry.second);
        }
        return vLevels;
    }
};

class RecordingThreadSupport : public PosIXThreadSupport
{
public:
    explicit RecordingThreadSupport(WrapperLog& log) : m_log(log), m_pThreadObject(nullptr) {}

    using PosIXThreadSupport::CreateThread;
    void CreateThread(StartFunctionPointerType pFunction, void* pParam) override
    {
        m_pThreadObject = pParam;
        if (!m_log.bRefuseThreads)
            PosIXThreadSupport::CreateThread(pFunction, pParam);
    }

    void SetThreadPriorityLevel(ThreadPriorityLevel level) override
    {
        std::lock_guard<std::mutex> guard(m_log.lock);
        m_log.vPriorities.emplace_back(m_pThreadObject, static_cast<int>(level));
    }

private:
    WrapperLog& m_log;
    void* m_pThreadObject;
};

class RecordingTorvikFactory : public TorvikFactory
{
public:
    explicit RecordingTorvikFactory(WrapperLog& log) : m_log(log) {}

    ThreadSupport* CreateNewThreadSupport() override { return new RecordingThreadSupport(m_log); }

private:
    WrapperLog& m_log;
};

class ThreadSupportTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        RecordingTorvikFactory* pFactory = new RecordingTorvikFactory(m_log);
        pFactory->m_FactoryName = "TorvikFactory";
        FactoryBase::AddFactoryToManagedPool(pFactory);
    }

    // A thread made in the test, started alone under that name; no load tree is served.
    std::unique_ptr<TestThread> StartAlone(const char* szName)
    {
        std::unique_ptr<TestThread> pThread(new TestThread());
        pThread->StartThread(nullptr, "", szName, "Tests", "LoadConfig");
        return pThread;
    }

    static void Stop(TestThread& thread)
    {
        thread.StartShutdown(3000, true);
        EXPECT_TRUE(thread.WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    }

    WrapperLog m_log;
};

} // namespace

TEST_F(ThreadSupportTest, TheCoreFactoryMakesAPosixWrapperAndATimerClient)
{
    TorvikFactory plain;
    std::unique_ptr<ThreadSupport> pWrapper(plain.CreateNewThreadSupport());
    ASSERT_NE(nullptr, dynamic_cast<PosIXThreadSupport*>(pWrapper.get()));
    EXPECT_FALSE(pWrapper->IsCreated());
    std::unique_ptr<TimerSupport> pTimers(plain.CreateNewTimerSupport());
    ASSERT_NE(nullptr, pTimers);
    EXPECT_EQ(nullptr, pTimers->GetSource());

    // A thread takes both from the pooled factory and names itself as the timers' source.
    TestThread thread;
    EXPECT_EQ(&thread, thread.GetTimerSupport()->GetSource());
    EXPECT_EQ("Torvik.ThreadBase.TestThread", std::string(thread.GetClassName()));
    EXPECT_EQ(&thread, thread.GetRootThread());
    EXPECT_TRUE(thread.GetListOfChildThreads("").empty());
}

TEST_F(ThreadSupportTest, ThePriorityReachesTheWrapperOnlyOnceTheOsThreadExists)
{
    TestThread thread;
    thread.SetThreadPriorityLevel(ThreadPriorityType::PRIORITY_HIGH);
    EXPECT_TRUE(m_log.LevelsOf(&thread).empty());

    testing::internal::CaptureStdout();
    thread.StartThread(nullptr, "", "Solo", "Tests", "LoadConfig");
    const std::string strOut = testing::internal::GetCapturedStdout();
    // Without a configuration loader the thread has no children but still starts.
    EXPECT_NE(std::string::npos,
              strOut.find("Error initializing configuration for 'Solo' with initialize string 'LoadConfig': "
                          "InitializeConfig() failed, last error = 'Config Loader Interface Class not loaded!!!'."))
        << strOut;
    ASSERT_TRUE(WaitForStartUp(&thread));

    struct Level
    {
        int nPriority;
        int nLevel;
    };
    const Level levels[] = {
        {ThreadPriorityType::PRIORITY_LOWEST, ThreadSupport::ZELK_THREAD_PRIORITY_LOWEST},
        {ThreadPriorityType::PRIORITY_LOW, ThreadSupport::ZELK_THREAD_PRIORITY_LOW},
        {ThreadPriorityType::PRIORITY_NORMAL, ThreadSupport::ZELK_THREAD_PRIORITY_NORMAL},
        {ThreadPriorityType::PRIORITY_HIGH, ThreadSupport::ZELK_THREAD_PRIORITY_HIGH},
        {ThreadPriorityType::PRIORITY_HIGHEST, ThreadSupport::ZELK_THREAD_PRIORITY_HIGHEST},
        {ThreadPriorityType::VALUE_UNKNOWN, ThreadSupport::ZELK_THREAD_PRIORITY_NORMAL},
        {ThreadPriorityType::VALUE_END_OF_LIST, ThreadSupport::ZELK_THREAD_PRIORITY_NORMAL},
        {0, ThreadSupport::ZELK_THREAD_PRIORITY_NORMAL},
    };
    std::vector<int> vExpected;
    for (const Level& level : levels)
    {
        thread.SetThreadPriorityLevel(ThreadPriorityType(level.nPriority));
        vExpected.push_back(level.nLevel);
    }
    EXPECT_EQ(vExpected, m_log.LevelsOf(&thread));
    Stop(thread);
}

TEST_F(ThreadSupportTest, EachChildGetsThePriorityOfItsEntry)
{
    ServeLoadConfig({"LoadConfig.xml"});
    SetOption("EnableQuay", "true");
    ThreadBase* pRoot = StartTreeAndWait();
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ((std::vector<int>{ThreadSupport::ZELK_THREAD_PRIORITY_HIGH}), m_log.LevelsOf(Find("Pike")));
    EXPECT_EQ((std::vector<int>{ThreadSupport::ZELK_THREAD_PRIORITY_LOWEST}), m_log.LevelsOf(Find("Quay")));
    // No priority given: the unset value, passed on as normal.
    EXPECT_EQ((std::vector<int>{ThreadSupport::ZELK_THREAD_PRIORITY_NORMAL}), m_log.LevelsOf(Find("Rook")));
    EXPECT_TRUE(m_log.LevelsOf(pRoot).empty());
}

TEST_F(ThreadSupportTest, AThreadWhoseOsThreadCannotBeCreatedDoesNotHoldUpStartUp)
{
    m_log.bRefuseThreads = true;
    std::unique_ptr<TestThread> pThread = StartAlone("Stillborn");
    EXPECT_TRUE(WaitForStartUp(pThread.get()));
    EXPECT_FALSE(pThread->Initialized());
    EXPECT_TRUE(pThread->WaitForAllThreadsDestroyed(0));
}

} // namespace ThreadTreeTesting
