// The properties file's accessors and the failure records, in the calling process.
#include <string>

#include <gtest/gtest.h>

#include "CarvellTestSupport.h"
#include "carvell.h"

using namespace CarvellTesting;

namespace
{

zelkString PropertyValue(const char* szSection, const char* szKey)
{
    zelkString strValue;
    GetPropertiesFileValue(szKey, strValue, "<missing>", szSection);
    return strValue;
}

} // namespace

TEST(PropertiesFile, OnlyTheFirstTenFailuresOfARunAreRecorded)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    ASSERT_TRUE(CheckAndCreateVersionPropertiesFile());
    ClearApplicationFailures();
    for (int n = 0; n < 10; ++n)
        LogApplicationFailure(("Failure " + std::to_string(n)).c_str());
    const std::string strTenRecorded = ReadFile(tree.Path("Config/carvellConfig.ini"));

    LogApplicationFailure("Failure 10");
    EXPECT_EQ(strTenRecorded, ReadFile(tree.Path("Config/carvellConfig.ini")));
    for (int n = 0; n < 10; ++n)
    {
        const std::string strKey = "LastInterfaceError_" + std::to_string(n);
        EXPECT_EQ("Failure " + std::to_string(n), PropertyValue("Status", strKey.c_str()));
    }
}

TEST(PropertiesFile, ValuesWithLineEndsStayOneLineOfTheFile)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    ASSERT_TRUE(CheckAndCreateVersionPropertiesFile());
    // A lane text recorded as a failure must not add sections or keys of its own.
    LogApplicationFailure("Unable to Parse the Input Command Data: 'x\n[Logging]\r\nDefault=Injected'");
    EXPECT_EQ("Unable to Parse the Input Command Data: 'x [Logging]  Default=Injected'",
              PropertyValue("Status", "LastInterfaceError_0"));
    EXPECT_EQ("LogNormal", PropertyValue("Logging", "Default"));

    ASSERT_TRUE(UpdatePropertiesFile("LastHardwareError", "first\nsecond", "Status"));
    EXPECT_EQ("first second", PropertyValue("Status", "LastHardwareError"));
}

TEST(PropertiesFile, UpdateCreatesWhatIsMissingAndReportsAFileItCannotWrite)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    ASSERT_TRUE(UpdatePropertiesFile("Status", "Running", "Status"));
    EXPECT_EQ("[Status]\nStatus=Running\n", ReadFile(tree.Path("Config/carvellConfig.ini")));
    EXPECT_EQ("Running", PropertyValue("Status", "Status"));
    EXPECT_EQ("<missing>", PropertyValue("Status", "Other"));
    EXPECT_EQ("<missing>", PropertyValue("Other", "Status"));

    ASSERT_EQ(0, ::rename(tree.Path("Config").c_str(), tree.Path("Config.moved").c_str()));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(UpdatePropertiesFile("Status", "Closing", "Status"));
    const std::string strConsole = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strConsole.find("Error Updating Properties File ../Config/carvellConfig.ini : [Status] Status"));
    EXPECT_FALSE(CheckAndCreateVersionPropertiesFile());
}

// A file of the user's that lacks the logging section keeps every section and value it
// has; the start-up adds only the defaults it lacks, and the file then passes the check.
TEST(PropertiesFile, AFileLackingTheDefaultsKeepsWhatItHoldsAndGetsOnlyWhatIsMissing)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    tree.SetLaneCurrency("USD");
    WriteFile(tree.Path("Config/carvellConfig.ini"), "[Network]\nPort=49310\n[Logging]\nbnrcontrol=LogFinest\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CheckWorkingDirecoryAndForPropertiesFile(false));
    ASSERT_TRUE(CheckAndCreateVersionPropertiesFile());
    // It was there: it is completed, not looked for.
    const std::string strConsole = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, strConsole.find("Could Not locate")) << strConsole;
    EXPECT_NE(std::string::npos, strConsole.find("holds no Logging Default, Will Complete it")) << strConsole;
    EXPECT_NE(std::string::npos, strConsole.find("Completing the Properties File")) << strConsole;
    EXPECT_EQ("49310", PropertyValue("Network", "Port"));
    EXPECT_EQ("LogFinest", PropertyValue("Logging", "bnrcontrol"));
    EXPECT_EQ("LogNormal", PropertyValue("Logging", "Default"));
    EXPECT_EQ("LogFine", PropertyValue("Logging", "controlmessagepacket"));
    EXPECT_EQ("USD", PropertyValue("USD", "CurrencyCode"));
    EXPECT_TRUE(CheckWorkingDirecoryAndForPropertiesFile(false));
}
