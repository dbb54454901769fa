// The server's own INI value reader: files with CR LF line ends and ';' comments, lines
// longer than the limit, missing files, sections and keys.
#include <string>

#include <gtest/gtest.h>

#include "CarvellTestSupport.h"
#include "ServerSupport.h"

using namespace CarvellTesting;

TEST(ServerSupport, IniReaderTakesCrLfFilesAndAllThreeCommentMarks)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    const std::string strLongValue(1023 - 5, 'x');
    WriteFile(tree.Path("Config/Lane.ini"),
              "; lane settings\r\n"
              "[SystemConfig]\r\n"
              ";LocalCurrency=BAD\r\n"
              "!Other=1\r\n"
              "#Other=2\r\n"
              "  Indented = x \r\n"
              "LocalCurrency=USD\r\n"
              "Spaced = 1\r\n"
              // The rest of a line past the limit is not a line of its own.
              "Long=" + strLongValue + "Hidden=bad\n"
              "=NoKey\r\n"
              "[Next]\r\n"
              "Key=value\r\n"
              "Key=second\r\n");
    const struct
    {
        const char* szSection;
        const char* szKey;
        std::string strExpected;
    } cases[] = {
        {"SystemConfig", "LocalCurrency", "USD"},
        {"SystemConfig", "Other", "<default>"},
        {"SystemConfig", "Indented ", " x"},
        {"SystemConfig", "Spaced ", " 1"},
        {"SystemConfig", "Spaced", "<default>"},
        {"SystemConfig", "Long", strLongValue},
        {"SystemConfig", "Hidden", "<default>"},
        {"SystemConfig", "", "<default>"},
        {"SystemConfig", "Key", "<default>"},
        {"Next", "Key", "value"},
        {"next", "Key", "<default>"},
        {"Missing", "Key", "<default>"},
    };
    for (const auto& oneCase : cases)
    {
        EXPECT_EQ(oneCase.strExpected, GetServerConfigDataValue("..\\Config\\Lane.ini", oneCase.szSection,
                                                                oneCase.szKey, "<default>"))
            << oneCase.szSection << "/" << oneCase.szKey;
    }

    testing::internal::CaptureStdout();
    EXPECT_EQ("<default>", GetServerConfigDataValue("../Config/Missing.ini", "SystemConfig", "LocalCurrency", "<default>"));
    EXPECT_EQ("GetConfigDataValue() cannot load file: ../Config/Missing.ini \n", testing::internal::GetCapturedStdout());
}
