// The framework loader brings a lane up from its "LoadConfig" and down again: the roots in
// order, the object manager as global root, the overrides, the shut-down request, the stop
// with its log, the fail-safe, and the helper programs.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTracker.h"
#include "EventPacket.h"
#include "FrameworkLoader.h"
#include "../../Thessel/Tests/HostSignals.h"
#include "LoaderTreeFixture.h"
#include "ObjectManagerThread.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "SyncTools.h"
#include "SystemRootThread.h"
#include "ThesselFactory.h"

namespace
{

const char kTestThreads[] = "..\\Bin\\TorvikTestThreads.dll";

class StartStopLoader : public FrameworkLoader
{
public:
    using FrameworkLoader::FrameworkLoader;

    // Short waits, as a test needs them.
    void MakeQuick(int nForceShutdownMs)
    {
        m_nRootShutdownAllowance = 3000;
        m_nDisconnectPauseMs = 10;
        m_intForceShutdowTimer = nForceShutdownMs;
    }
    std::vector<std::string> RootNames() const
    {
        std::vector<std::string> vNames;
        for (ThreadBase* pThread : m_global_threads)
            vNames.push_back(pThread != nullptr ? pThread->GetUniqueName().c_str() : "<null>");
        return vNames;
    }
    const std::vector<ThreadBase*>& Roots() const { return m_global_threads; }
    bool ShutdownSignalled(DWORD nMs)
    {
        if (m_ShutDownEvent == nullptr)
            return false;
        m_ShutDownEvent->wait(nMs);
        return m_ShutDownEvent->tryWait();
    }
};

// A root whose stop never returns, as a hung device would make it.
class HangingRoot : public SystemRootThread
{
public:
    void StartShutdown(std::int32_t, bool) override
    {
        for (;;)
            pause();
    }

protected:
    void Initialize() override {}
    void ThreadQueueImpl() override {}
    void HandleEvent(EventPacket*) override {}
};

std::string Entry(const std::string& strName, const std::string& strCreator, const std::string& strLibrary,
                  const std::string& strCondition = "")
{
    std::string strAttributes = "UniqueName=\"" + strName + "\"";
    if (!strCondition.empty())
        strAttributes += " ConfigValue=\"" + strCondition + "\" ConfigLogic=\"AND\"";
    return "<ChildThread " + strAttributes + "><LibraryPath>" + strLibrary +
           "</LibraryPath><ComponentClassFactory>" + strCreator + "</ComponentClassFactory>"
           "<SubSystemName>Lane</SubSystemName><ThreadPriority>PRIORITY_NORMAL</ThreadPriority></ChildThread>";
}

class FrameworkStartStopTest : public LoaderTreeFixture
{
protected:
    void WriteLane(const std::string& strRootEntries)
    {
        const std::string strConfig = ConfigDir();
        Write("Config/TarviaFeatureDefinition.xml",
              "<TarviaFeatureDefinition><TarviaFeature><FeatureID>Base</FeatureID><ConfigPath>" + strConfig +
                  "/Base.xml</ConfigPath></TarviaFeature></TarviaFeatureDefinition>");
        Write("Config/Base.xml", Catalogue({{"ConfigurationDefinition", strConfig + "/ConfigDef.xml"},
                                            {"LoadConfig", strConfig + "/LoadConfig.xml"}}));
        Write("Config/ConfigDef.xml",
              "<ConfigDefRoot><ConfigurationDefinition>"
              "<ConfigDef Name='Color'><Type>string</Type><DefaultValue>grey</DefaultValue></ConfigDef>"
              "<ConfigDef Name='EnableDebugCapture'><Type>string</Type><DefaultValue>false</DefaultValue></ConfigDef>"
              "</ConfigurationDefinition></ConfigDefRoot>");
        Write("Config/LoadConfig.xml",
              "<LoadConfig><ThreadChildList UniqueName=\"FrameworkLoader\">" + strRootEntries +
                  "</ThreadChildList><ThreadChildList UniqueName=\"Late\">" +
                  Entry("Leaf", "CreateNewTestThread", kTestThreads) + "</ThreadChildList></LoadConfig>");
    }

    std::string Log() { return Read((m_root / "Capture/AppShutdown.log").string()); }
};

// Where each text first stands in the log, in the order given; fails when one is missing
// or out of order.
::testing::AssertionResult InOrder(const std::string& strText, const std::vector<std::string>& vParts)
{
    size_t nAt = 0;
    for (const std::string& strPart : vParts)
    {
        const size_t nFound = strText.find(strPart, nAt);
        if (nFound == std::string::npos)
            return ::testing::AssertionFailure() << "'" << strPart << "' missing or out of order in:\n" << strText;
        nAt = nFound + strPart.size();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(FrameworkStartStopTest, RootsStartInOrderAndAShutdownRequestEndsThemLastFirst)
{
    WriteLane(Entry("Early", "CreateNewTestRootThread", kTestThreads) +
              Entry("Debugged", "CreateNewTestRootThread", kTestThreads, "EnableDebugCapture=true") +
              Entry("Skipped", "CreateNewTestRootThread", kTestThreads, "Color=blue") +
              Entry("Missing", "CreateNewNoSuchThread", kTestThreads) +
              Entry("TimerThread", "CreateNewTimerThread", "..\\Bin\\torvik.dll") +
              Entry("ObjectManager", "CreateNewQuickObjectManagerThread", kTestThreads) +
              Entry("Late", "CreateNewTestRootThread", kTestThreads));
    std::unique_ptr<StartStopLoader> pLoader(new StartStopLoader(ConfigDir(), false, nullptr, false));
    pLoader->MakeQuick(120000);

    ParameterList overrides;
    overrides.Add("true", "EnableDebugCapture");
    overrides.Add(7L, "Color");
    ASSERT_TRUE(pLoader->StartFramework({}, &overrides, false, 0));
    EXPECT_EQ("true", StoreValue("EnableDebugCapture"));
    EXPECT_EQ("grey", StoreValue("Color"));
    EXPECT_EQ((std::vector<std::string>{"Early", "Debugged", "TimerThread", "ObjectManager", "Late"}),
              pLoader->RootNames());

    ThreadBase* pManager = pLoader->FindThreadInLoadTree("ObjectManager");
    ASSERT_NE(nullptr, dynamic_cast<ObjectManagerThread*>(pManager));
    for (ThreadBase* pThread : pLoader->Roots())
    {
        SystemRootThread* pRoot = dynamic_cast<SystemRootThread*>(pThread);
        ASSERT_NE(nullptr, pRoot);
        EXPECT_EQ(pManager, pRoot->GetGlobalRootThread()) << pRoot->GetUniqueName().c_str();
    }
    EXPECT_NE(nullptr, pLoader->FindThreadInLoadTree("Leaf"));
    EXPECT_EQ(nullptr, pLoader->FindThreadInLoadTree("Skipped"));
    // What a host reports: a root's tree, the object manager's delay with it.
    EXPECT_EQ((std::vector<std::string>{"Late", "Leaf"}), pLoader->GetLoadTreeStatus("Late").ThreadNames());
    EXPECT_EQ(0u, pLoader->GetLoadTreeStatus("Late").ShutdownDelayMs());
    EXPECT_EQ(100u, pLoader->GetLoadTreeStatus("ObjectManager").ShutdownDelayMs());
    EXPECT_TRUE(pLoader->GetLoadTreeStatus("Skipped").ThreadNames().empty());

    // A second start is refused and leaves the running roots alone.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pLoader->StartFramework({}, nullptr, false, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(5u, pLoader->Roots().size());

    pManager->PostMessage(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(
                              EventPacket::REQUEST_SHUTDOWN_PACKET_ID, "Worker", "TERMINATE"),
                          false);
    ASSERT_TRUE(pLoader->ShutdownSignalled(10000));
    pLoader->WaitForFrameworkShutdown();

    std::ostringstream out;
    EXPECT_TRUE(pLoader->StopFramework(&out));
    EXPECT_TRUE(InOrder(out.str(), {"Stopping framework threads...\n", "Stopping thread: Late\n", "  (deleting thread)\n",
                                    "  (thread deleted)\n", "Stopping thread: ObjectManager\n",
                                    "Stopping thread: TimerThread\n", "Stopping thread: Debugged\n",
                                    "Stopping thread: Early\n", "Stopping additional processes...\n",
                                    "StopFramework() done.\n"}));
    const std::string strLog = Log();
    // The fail-safe writes from its own thread, at some point after the start line.
    EXPECT_TRUE(InOrder(strLog, {"] Shutdown Framework started ... \n\n", "Fail Safe shutdown timer started for 120 seconds \n\n"}));
    EXPECT_TRUE(InOrder(strLog, {"] Shutdown Framework started ... \n\n",
                                 "] Stopping root thread: Late  \n\n", "Stopping root thread: ObjectManager ",
                                 "Stopping root thread: TimerThread ", "Stopping root thread: Debugged ",
                                 "Stopping root thread: Early ", "] Shutdown framework complete. \n\n"}));
    // Before it only the object manager's record of why its wait ended.
    EXPECT_TRUE(std::regex_search(
        strLog, std::regex(R"(^(\[[^\]]+\] (The lane is done|The object manager's delay)[^\n]*\n\n)?)"
                           R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] Shutdown Framework started \.\.\. \n\n)")))
        << strLog;
    EXPECT_EQ(nullptr, pLoader->FindThreadInLoadTree("Leaf"));

    // A second stop finds nothing to stop and logs its lines again.
    EXPECT_TRUE(pLoader->StopFramework(nullptr));
    const std::string strAgain = Log().substr(strLog.size());
    EXPECT_TRUE(InOrder(strAgain, {"Shutdown Framework started ...", "Shutdown framework complete."}));
    EXPECT_EQ(std::string::npos, strAgain.find("Stopping root thread"));
}

TEST_F(FrameworkStartStopTest, WithoutLoadTreeOrRootListNothingStarts)
{
    std::unique_ptr<StartStopLoader> pLoader(new StartStopLoader(ConfigDir(), false, nullptr, false));
    pLoader->WaitForFrameworkShutdown();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pLoader->StartFramework({}, nullptr, false, 0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Error Loading Configuration!!!\n"));
    EXPECT_TRUE(pLoader->RootNames().empty());
}

TEST_F(FrameworkStartStopTest, AStartThatFailedBeforeAnyRootCanBeTriedAgain)
{
    WriteLane(Entry("Early", "CreateNewTestRootThread", kTestThreads));
    const std::filesystem::path loadConfig = m_root / "Config/LoadConfig.xml";
    const std::string strLoadConfig = Read(loadConfig.string());
    std::filesystem::remove(loadConfig);
    std::unique_ptr<StartStopLoader> pLoader(new StartStopLoader(ConfigDir(), false, nullptr, false));
    pLoader->MakeQuick(120000);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(pLoader->StartFramework({}, nullptr, false, 0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Error Loading Configuration!!!\n"));
    EXPECT_TRUE(pLoader->RootNames().empty());

    // The tree is repaired and the tracked documents read again.
    Write("Config/LoadConfig.xml", strLoadConfig);
    ConfigTracker::GetConfigTracker()->FreeAllStructuralConfigs();
    ASSERT_TRUE(pLoader->StartFramework({}, nullptr, false, 0));
    EXPECT_EQ((std::vector<std::string>{"Early"}), pLoader->RootNames());
    EXPECT_TRUE(pLoader->StopFramework(nullptr));
}

TEST_F(FrameworkStartStopTest, FailSafeEndsAHungStopWithTheStoredExitCode)
{
    WriteLane("");
    std::unique_ptr<StartStopLoader> pLoader(new StartStopLoader(ConfigDir(), false, nullptr, false));
    pLoader->MakeQuick(300);
    testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
            FrameworkLoader::SetExitCode(7);
            pLoader->AddCustomRootThread(new HangingRoot());
            pLoader->StopFramework(nullptr);
        },
        testing::ExitedWithCode(7), "");
    EXPECT_TRUE(InOrder(Log(), {"Shutdown Framework started ...", "Fail Safe shutdown timer started for 0 seconds",
                                "Shutdown is hung, force the kill!"}));
}

TEST_F(FrameworkStartStopTest, HelperProgramsStartAndOneThatCannotRunIsReported)
{
    std::unique_ptr<StartStopLoader> pLoader(new StartStopLoader(ConfigDir(), false, nullptr, false));
    CaptureSupport::SetEnableNormalCapture(true);
    testing::internal::CaptureStdout();
    pLoader->LoadStartupProcesses({"/bin/true", (m_root / "Bin" / "NoSuchHelper").string()}, 0);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("process spawned for /bin/true successful")) << strOut;
    EXPECT_NE(std::string::npos, strOut.find("Exec Process (" + (m_root / "Bin" / "NoSuchHelper").string() +
                                             ") ended with code: " + std::to_string(ENOENT)))
        << strOut;
    EXPECT_NE(std::string::npos, strOut.find("Error executing process " + (m_root / "Bin" / "NoSuchHelper").string() +
                                             ": " + std::to_string(ENOENT)))
        << strOut;
    EXPECT_EQ(std::string::npos, strOut.find("NoSuchHelper successful")) << strOut;
    EXPECT_EQ(1, pLoader->RestartConsoleProcess("/bin/true"));
    EXPECT_EQ(0, pLoader->CheckConsoleProcess("/bin/true"));
}

TEST_F(FrameworkStartStopTest, AHelperProgramStartsWithNoBlockedOrIgnoredSignal)
{
    // The host blocks SIGINT and SIGTERM for its signal thread and may ignore others; a
    // helper that inherited them could not be stopped with Ctrl-C or SIGTERM.
    const std::filesystem::path helper = m_root / "Bin" / "SignalHelper.sh";
    const std::filesystem::path report = m_root / "Capture" / "HelperSignals.txt";
    {
        std::ofstream out(helper);
        out << "#!/bin/sh\ngrep -E '^Sig(Blk|Ign):' /proc/self/status > " << report.string() << ".part\n"
            << "mv " << report.string() << ".part " << report.string() << "\n";
    }
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    {
        const HostSignals host;
        ASSERT_TRUE(host.Set());
        std::unique_ptr<StartStopLoader> pLoader(new StartStopLoader(ConfigDir(), false, nullptr, false));
        pLoader->LoadStartupProcesses({helper.string()}, 0);
    }

    // The helper runs on its own; its report (grep's own signals, inherited from the helper
    // through exec) appears whole, by rename.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(report);
    const std::string strReport((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(HostSignals::CleanStatusLines(), strReport);
}

TEST_F(FrameworkStartStopTest, ARootStillRunningAfterItsAllowanceIsLoggedAndKept)
{
    WriteLane(Entry("Holder", "CreateNewPostponingTestThread", kTestThreads));
    std::unique_ptr<StartStopLoader> pLoader(new StartStopLoader(ConfigDir(), false, nullptr, false));
    pLoader->MakeQuick(120000);
    ASSERT_TRUE(pLoader->StartFramework({}, nullptr, false, 0));
    ASSERT_EQ(1u, pLoader->Roots().size());
    ThreadBase* pHolder = pLoader->Roots()[0];

    EXPECT_TRUE(pLoader->StopFramework(nullptr));
    EXPECT_TRUE(InOrder(Log(), {"Stopping root thread: Holder ",
                                "Root thread 'Holder' did not end in time; it is abandoned and its object is kept.",
                                "Shutdown framework complete."}));
    EXPECT_EQ(std::string::npos, Log().find("[Holder]  Successfully unloaded"));

    // Still alive and served: once answered it ends, and only then is it deleted.
    pHolder->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket("SHUTDOWN_RESPONSE", "Test"), false);
    ASSERT_TRUE(pHolder->WaitForAllThreadsDestroyed(10000));
    delete pHolder;
}
