// The utility worker's console-process, environment and file functions, and its option
// writers without an option store: a worker without client in a fresh lane tree, with
// the framework loader registered where the functions ask it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "FrameworkLoader.h"
#include "LoaderTreeFixture.h"
#include "ParameterList.h"
#include "Threads/ThreadTreeTestFixture.h"
#include "Torvik.h"
#include "UtilityWorkerBase.h"
#include "WorkerCalls.h"

namespace
{

using ThreadTreeTesting::HasLine;

class UtilityWorkerProcessTest : public LoaderTreeFixture
{
protected:
    void SetUp() override
    {
        LoaderTreeFixture::SetUp();
        // The capture lines get their packets from the pooled factory, as in a running lane.
        ZelkQuor::LibraryLoaderPool::Initialize();
        // The functions report their answers at the debug level; the fixture puts it back.
        CaptureSupport::SetEnableDebugCapture(true);
    }

    void TearDown() override
    {
        LoaderTreeFixture::TearDown();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    long Run(const char* szName, ParameterList& params, std::string* pOut = nullptr, bool bValidate = false)
    {
        return CallWorker(m_worker, szName, params, pOut, bValidate);
    }

    std::string Pre(const char* szName, ParameterList& params, std::string* pOut = nullptr, bool bValidate = false)
    {
        return CallPreProcessor(m_worker, szName, params, pOut, bValidate);
    }

    UtilityWorkerBase m_worker;
};

// The loader of a lane tree, registered while the test runs.
class UtilityWorkerLoaderTest : public UtilityWorkerProcessTest
{
protected:
    void SetUp() override
    {
        UtilityWorkerProcessTest::SetUp();
        m_pLoader.reset(new FrameworkLoader(ConfigDir(), false, nullptr, false));
        FrameworkLoader::SetFrameworkLoader(m_pLoader.get());
        // The loader set debug capture from its options.
        CaptureSupport::SetEnableDebugCapture(true);
    }

    void TearDown() override
    {
        FrameworkLoader::SetFrameworkLoader(nullptr);
        m_pLoader.reset();
        UtilityWorkerProcessTest::TearDown();
    }

    std::unique_ptr<FrameworkLoader> m_pLoader;
};

ParameterList StopParams(const char* szName, const char* szTitle)
{
    ParameterList params;
    params.Add(szName, "ProcessName");
    params.Add(szTitle, "ProcessConsoleTitle");
    params.Add(5000L, "Timeout");
    return params;
}

TEST_F(UtilityWorkerLoaderTest, StoppingAProcessNeedsItsNameAndTitle)
{
    std::string strOut;
    ParameterList untitled = StopParams("..\\Bin\\Helper", "");
    EXPECT_EQ(0, Run("StopConsoleProcess", untitled, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Process Name and Console Title must be given!"})) << strOut;
    // Validation stops after the declared check.
    EXPECT_EQ(1, Run("StopConsoleProcess", untitled, nullptr, true));

    // The loader stops nothing on this platform; the table is told it did.
    ParameterList both = StopParams("..\\Bin\\Helper", "Helper Console");
    EXPECT_EQ(1, Run("StopConsoleProcess", both, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"StopConsoleProcess Stopped Process: ..\\Bin\\Helper   Console Title: Helper Console"}))
        << strOut;

    ParameterList noTimeout;
    noTimeout.Add("..\\Bin\\Helper", "ProcessName");
    noTimeout.Add("Helper Console", "ProcessConsoleTitle");
    EXPECT_EQ(0, Run("StopConsoleProcess", noTimeout, &strOut, true));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for StopConsoleProcess.  Error = Input parameters invalid: "
                                 "number of parameters incorrect (expected=3, actual=2)"}))
        << strOut;
}

TEST_F(UtilityWorkerLoaderTest, AProcessIsAliveByTheLoadersAnswerInBothModes)
{
    for (bool bValidate : {false, true})
    {
        ParameterList named;
        named.Add("..\\Bin\\Helper", "ProcessName");
        std::string strOut;
        EXPECT_EQ(1, Run("CheckIfProcessAlive", named, &strOut, bValidate));
        EXPECT_TRUE(HasLine(strOut, {"Check if process running ..\\Bin\\Helper"})) << strOut;

        ParameterList empty;
        empty.Add("", "ProcessName");
        ParameterList missing;
        for (ParameterList* pParams : {&empty, &missing})
        {
            EXPECT_EQ(0, Run("CheckIfProcessAlive", *pParams, &strOut, bValidate));
            EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Process Name must be given!"})) << strOut;
        }
    }
}

TEST_F(UtilityWorkerProcessTest, WithoutALoaderTheProcessFunctionsAnswerAsItsStubsWould)
{
    ASSERT_EQ(nullptr, FrameworkLoader::GetFrameworkLoader());
    ParameterList both = StopParams("..\\Bin\\Helper", "Helper Console");
    EXPECT_EQ(1, Run("StopConsoleProcess", both));
    ParameterList named;
    named.Add("..\\Bin\\Helper", "ProcessName");
    EXPECT_EQ(1, Run("CheckIfProcessAlive", named));
}

TEST_F(UtilityWorkerProcessTest, EnvironmentVariablesAreReadInBothModes)
{
    ASSERT_EQ(0, setenv("LANE_WORKER_TEST_VALUE", "lane 7", 1));
    ASSERT_EQ(0, unsetenv("LANE_WORKER_TEST_UNSET"));
    for (bool bValidate : {false, true})
    {
        ParameterList set;
        set.Add("LANE_WORKER_TEST_VALUE", "VariableName");
        std::string strOut;
        EXPECT_EQ("lane 7", Pre("GetEnvVariable", set, &strOut, bValidate));
        EXPECT_TRUE(HasLine(strOut, {"Environment variable LANE_WORKER_TEST_VALUE: lane 7"})) << strOut;

        ParameterList unset;
        unset.Add("LANE_WORKER_TEST_UNSET", "VariableName");
        EXPECT_EQ("", Pre("GetEnvVariable", unset, nullptr, bValidate));

        ParameterList missing;
        EXPECT_EQ("", Pre("GetEnvVariable", missing, &strOut, bValidate));
        EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_WARNING", "Environment variable must be given"})) << strOut;
    }
    unsetenv("LANE_WORKER_TEST_VALUE");
}

TEST_F(UtilityWorkerProcessTest, DeletingAFileSucceedsWhetherOrNotItWasThere)
{
    const std::filesystem::path file = m_root / "Capture" / "Old.txt";
    Write("Capture/Old.txt", "old");
    ParameterList params;
    params.Add("..\\Capture\\Old.txt", "FileName");

    EXPECT_EQ(1, Run("DeleteFile", params, nullptr, true));
    EXPECT_TRUE(std::filesystem::exists(file));

    std::string strOut;
    EXPECT_EQ(1, Run("DeleteFile", params, &strOut));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(HasLine(strOut, {"File ../Capture/Old.txt successfully deleted"})) << strOut;

    EXPECT_EQ(1, Run("DeleteFile", params, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"CAPTURE_LEVEL_NORMAL", "Error deleting file or file did not exist!"})) << strOut;

    // Only files: a folder stays.
    ParameterList folder;
    folder.Add("..\\Capture", "FileName");
    EXPECT_EQ(1, Run("DeleteFile", folder));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "Capture"));

    ParameterList wrongKind;
    wrongKind.Add(1L, "FileName");
    EXPECT_EQ(0, Run("DeleteFile", wrongKind, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Invalid Parameters specified for DeleteFile.  Error = Input parameter type mismatch: "
                                 "FileName"}))
        << strOut;
}

TEST_F(UtilityWorkerProcessTest, WithoutAnOptionStoreNothingIsSetOrReleased)
{
    ASSERT_EQ(nullptr, Torvik::GetSystemConfigOptions());
    ParameterList update;
    update.Add("LaneColor", "OptionName");
    update.Add("blue", "OptionValue");
    std::string strOut;
    EXPECT_EQ(0, Run("UpdateRuntimeOptionString", update, &strOut));
    EXPECT_TRUE(HasLine(strOut, {"Error Updating Option Value Name= LaneColor, New Value = blue"})) << strOut;

    ParameterList release;
    release.Add("LaneColor", "OptionName");
    release.Add(false, "XMLDataType");
    EXPECT_EQ(0, Run("ReleaseOptionValue", release, &strOut));
    EXPECT_EQ(1, Run("ReleaseOptionValue", release, nullptr, true));
}

} // namespace
