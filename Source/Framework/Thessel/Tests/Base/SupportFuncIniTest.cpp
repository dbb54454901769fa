#include "ParameterList.h"
#include "SupportFunc.h"

#include <gtest/gtest.h>

#include "LaneTreeTest.h"
#include "RenamesOnto.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class SupportFuncIni : public LaneTreeTest
{
protected:
    fs::path Config(const char* szName) const { return m_root / "Config" / szName; }

    // Names in Config other than the given ones: leftovers of a rewrite.
    std::vector<std::string> OtherConfigFiles(const std::vector<std::string>& vKnown) const
    {
        std::vector<std::string> vOthers;
        for (const auto& entry : fs::directory_iterator(m_root / "Config"))
        {
            const std::string strName = entry.path().filename().string();
            bool bKnown = false;
            for (const auto& strKnown : vKnown)
                bKnown = bKnown || strName == strKnown;
            if (!bKnown)
                vOthers.push_back(strName);
        }
        return vOthers;
    }
};

// Every rule of the readers in one file: comments only in the first column, spaces
// trimmed but tabs kept, keys cut at the first '=' and compared exactly.
const char* const READER_FIXTURE =
    "# leading comment\n"
    "Top=outside\n"
    "[Main]\n"
    "Key=1\n"
    "key=lower\n"
    "Spaced = 1\n"
    ";Key=semi\n"
    "Empty=\n"
    "Double==1\n"
    "=1\n"
    "Dup=first\n"
    "Dup=second\n"
    "  # indented=not a comment\n"
    "   Indented=yes   \n"
    "Tab=\tx\t\n"
    "#Hidden=1\n"
    "!Bang=1\n"
    "  [Spaced]  \n"
    "A=spaced\n"
    "\t[Tabbed]\n"
    "B=tabbed\n"
    "[Main]\n"
    "Later=second occurrence\n";

// Whether the write, done in a child whose files may not grow past 4096 bytes, said so when
// it failed: the copy's write fails half-way.
bool RefusedUnderAFileSizeLimit(const std::function<bool()>& write)
{
    const pid_t pid = ::fork();
    if (pid == -1)
        return false;
    if (pid == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(write() ? 1 : 0);
    }
    int nStatus = 0;
    return ::waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

using Entries = std::vector<SupportFunc::ConfigDataEntry>;

} // namespace

TEST_F(SupportFuncIni, GetConfigDataValueFollowsTheReaderRules)
{
    WriteFile(Config("Readers.ini"), READER_FIXTURE);
    struct Case
    {
        const char* szSection;
        const char* szKey;
        const char* szExpected;
    };
    const Case cases[] = {
        {"Main", "Key", "1"},
        {"Main", "KEY", "default"},
        {"Main", "key", "lower"},
        {"Main", "Spaced", "default"},
        {"Main", "Spaced ", " 1"},
        {"Main", ";Key", "semi"},
        {"Main", "Empty", ""},
        {"Main", "Double", "=1"},
        {"Main", "", "default"},
        {"Main", "Dup", "first"},
        {"Main", "  # indented", "default"},
        {"Main", "# indented", "not a comment"},
        {"Main", "Indented", "yes"},
        {"Main", "Tab", "\tx\t"},
        {"Main", "#Hidden", "default"},
        {"Main", "!Bang", "default"},
        {"Main", "Top", "default"},
        {"Main", "Later", "default"},
        {"Main", "A", "default"},
        {"Spaced", "A", "spaced"},
        {"Tabbed", "B", "default"},
        {"main", "Key", "default"},
        {"Missing", "Key", "default"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.szExpected,
                  SupportFunc::GetConfigDataValue("..\\CONFIG\\readers.INI", c.szSection, c.szKey, "default"))
            << "[" << c.szSection << "] '" << c.szKey << "'";
    }
}

TEST_F(SupportFuncIni, ReadersDoNotStripCarriageReturns)
{
    WriteFile(Config("Dos.ini"), "[S]\r\nA=1\r\n[T]\r\nB=2\r\n");
    EXPECT_EQ("default", SupportFunc::GetConfigDataValue("..\\Config\\Dos.ini", "S", "A", "default"));
    EXPECT_EQ("default", SupportFunc::GetConfigDataValue("..\\Config\\Dos.ini", "T", "B", "default"));
    ParameterList list;
    SupportFunc::GetConfigDataList("..\\Config\\Dos.ini", "S", &list);
    EXPECT_EQ(0u, list.size());
}

TEST_F(SupportFuncIni, AnOverlongLineEndsReadingAfterItsFirstCharacters)
{
    WriteFile(Config("Long.ini"), "[S]\nLong=" + std::string(1100, 'x') + "\nAfter=1\n");
    EXPECT_EQ(std::string(1023 - 5, 'x'), SupportFunc::GetConfigDataValue("..\\Config\\Long.ini", "S", "Long", ""));
    EXPECT_EQ("default", SupportFunc::GetConfigDataValue("..\\Config\\Long.ini", "S", "After", "default"));

    WriteFile(Config("List.ini"), "[S]\nA=1\nB=" + std::string(300, 'y') + "\nC=3\n");
    ParameterList list;
    SupportFunc::GetConfigDataList("..\\Config\\List.ini", "S", &list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("1", list.ItemData(0)->strValue);
    EXPECT_EQ(std::string(254 - 2, 'y'), list.ItemData(1)->strValue);
}

TEST_F(SupportFuncIni, MissingFileGivesTheDefaultAndSaysSo)
{
    testing::internal::CaptureStdout();
    const zelkString strValue = SupportFunc::GetConfigDataValue("..\\Config\\Missing.ini", "S", "A", "default");
    const std::string strOutput = testing::internal::GetCapturedStdout();
    EXPECT_EQ("default", strValue);
    EXPECT_EQ("GetConfigDataValue() cannot load file: ../Config/Missing.ini \n", strOutput);
}

TEST_F(SupportFuncIni, GetConfigDataListAppendsEverySectionEntryInFileOrder)
{
    WriteFile(Config("Readers.ini"), READER_FIXTURE);
    ParameterList list;
    list.Add(zelkString("kept"), "Before", false);

    SupportFunc::GetConfigDataList("..\\config\\Readers.ini", "Main", &list);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Before", "kept"}, {"Key", "1"},      {"key", "lower"},
        {"Spaced ", " 1"},  {";Key", "semi"},  {"Empty", ""},
        {"Double", "=1"},   {"Dup", "first"},  {"Dup", "second"},
        {"# indented", "not a comment"},       {"Indented", "yes"},
        {"Tab", "\tx\t"},
    };
    ASSERT_EQ(expected.size(), list.size());
    for (unsigned int i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, list.ItemData(i)->ElementName) << i;
        EXPECT_EQ(expected[i].second, list.ItemData(i)->strValue) << i;
        EXPECT_EQ(ParameterList::dcString, list.ItemData(i)->dcType) << i;
    }
    // Every key read is in the data list; the entry added before is not.
    EXPECT_EQ(static_cast<int>(expected.size()) - 1, list.DataListSize());
    EXPECT_EQ("Key", list.DataListItem(0)->ElementName);
}

TEST_F(SupportFuncIni, GetConfigDataListOfAMissingSectionOrFile)
{
    WriteFile(Config("Readers.ini"), READER_FIXTURE);
    ParameterList list;
    testing::internal::CaptureStdout();
    SupportFunc::GetConfigDataList("..\\Config\\Readers.ini", "Nowhere", &list);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0u, list.size());

    testing::internal::CaptureStdout();
    SupportFunc::GetConfigDataList("..\\Config\\Missing.ini", "Main", &list);
    EXPECT_EQ("GetConfigDataList() cannot load file: ../Config/Missing.ini \n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0u, list.size());
}

TEST_F(SupportFuncIni, SetConfigDataValueRewritesSmallFilesExactly)
{
    struct Case
    {
        const char* szName;
        const char* szBefore;
        const char* szSection;
        const char* szKey;
        const char* szValue;
        const char* szAfter;
    };
    const Case cases[] = {
        {"new key goes above the next section's comments", "[S]\nA=1\n#note\n[T]\nX=9\n", "S", "B", "2",
         "[S]\nA=1\nB=2\n \n#note\n[T]\nX=9\n"},
        {"replaced key keeps its place", "[S]\nA=1\n#note\n[T]\nX=9\n", "S", "A", "5", "[S]\nA=5\n#note\n[T]\nX=9\n"},
        {"new section goes at the end", "[S]\nA=1\n#note\n[T]\nX=9\n", "U", "X", "1",
         "[S]\nA=1\n#note\n[T]\nX=9\n[U]\nX=1\n"},
        {"CR LF line ends become LF", "[S]\r\nA=1\r\n\r\n[T]\r\nX=9\r\n", "T", "X", "8", "[S]\nA=1\n\n[T]\nX=8\n"},
        {"leading and trailing blanks go", "  [S]\n\t A=1 \t\n  #note\n", "S", "A", "2", "[S]\nA=2\n#note\n"},
        {"last line without a line end", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        {"repeated header right behind does not reopen", "[S]\nA=1\n[S]\nB=1\n", "S", "C", "3",
         "[S]\nA=1\nC=3\n \n[S]\nB=1\n"},
        {"key with a blank before '=' is another key", "[S]\nA =1\n", "S", "A", "2", "[S]\nA =1\nA=2\n"},
        {"empty file", "", "S", "A", "1", "[S]\nA=1\n"},
        {"long lines are copied whole", "[S]\nLong=xxxxxxxxxx\nK=1\n", "S", "K", "2", "[S]\nLong=xxxxxxxxxx\nK=2\n"},
    };
    for (const auto& c : cases)
    {
        WriteFile(Config("Small.ini"), c.szBefore);
        EXPECT_TRUE(SupportFunc::SetConfigDataValue("..\\Config\\Small.ini", c.szSection, c.szKey, c.szValue)) << c.szName;
        EXPECT_EQ(c.szAfter, ReadFile(Config("Small.ini"))) << c.szName;
    }
    EXPECT_TRUE(OtherConfigFiles({"Small.ini"}).empty());
}

TEST_F(SupportFuncIni, SetConfigDataValueCopiesLinesLongerThanTheReadersTake)
{
    const std::string strLong = "Long=" + std::string(5000, 'x');
    WriteFile(Config("Long.ini"), "[S]\n" + strLong + "\nK=1\n");
    EXPECT_TRUE(SupportFunc::SetConfigDataValue("..\\Config\\Long.ini", "S", "K", "2"));
    EXPECT_EQ("[S]\n" + strLong + "\nK=2\n", ReadFile(Config("Long.ini")));
}

TEST_F(SupportFuncIni, SetConfigDataValueKeepsOrderAndCommentsOfTheFixture)
{
    // The fixture has comments with '#' and '!', empty lines, an indented entry with
    // blanks around it, an entry between tabs, and section Display twice.
    const fs::path fixture = fs::path(LANE_TEST_DATA_DIR) / "ini" / "Rewrite.ini";
    const std::string strHead = "# Lane switches, rewritten by the service tool\n"
                                "!generated\n"
                                "\n"
                                "[Display]\n"
                                "Brightness=80\n"
                                "Contrast = 5\n";
    const std::string strScanner = "[Scanner]\n"
                                   "Enabled=1\n"
                                   "Timeout=30\n"
                                   "#old value kept for reference\n";
    const std::string strTail = "[Display]\n"
                                "Later=1\n"
                                "[Sound]\n"
                                "Volume=50\n"
                                "# trailing comment\n";
    struct Case
    {
        const char* szSection;
        const char* szKey;
        const char* szValue;
        std::string strAfter;
    };
    const Case cases[] = {
        {"Scanner", "Beep", "1",
         strHead + "# scanner section follows\n" + strScanner + "Beep=1\n! end of scanner\n\n" + strTail},
        {"Scanner", "Volume", "7",
         strHead + "# scanner section follows\n" + strScanner + "Beep=0\n! end of scanner\n\nVolume=7\n \n" + strTail},
        // The first Display gets the new key; the second one's old entry is replaced too.
        {"Display", "Later", "2",
         strHead + "Later=2\n \n# scanner section follows\n" + strScanner + "Beep=0\n! end of scanner\n\n" +
             "[Display]\nLater=2\n[Sound]\nVolume=50\n# trailing comment\n"},
        {"Sound", "Balance", "0",
         strHead + "# scanner section follows\n" + strScanner + "Beep=0\n! end of scanner\n\n" + strTail +
             "Balance=0\n"},
        {"Audio", "Mute", "1",
         strHead + "# scanner section follows\n" + strScanner + "Beep=0\n! end of scanner\n\n" + strTail +
             "[Audio]\nMute=1\n"},
    };
    for (const auto& c : cases)
    {
        fs::copy_file(fixture, Config("Rewrite.ini"), fs::copy_options::overwrite_existing);
        EXPECT_TRUE(SupportFunc::SetConfigDataValue("..\\CONFIG\\rewrite.INI", c.szSection, c.szKey, c.szValue));
        EXPECT_EQ(c.strAfter, ReadFile(Config("Rewrite.ini"))) << "[" << c.szSection << "] " << c.szKey;
        EXPECT_EQ(c.szValue, SupportFunc::GetConfigDataValue("..\\Config\\Rewrite.ini", c.szSection, c.szKey, ""));
    }
}

TEST_F(SupportFuncIni, SetConfigDataValueAndValuesCreateAMissingFile)
{
    struct Case
    {
        std::function<bool()> set;
        const char* szAfter;
    };
    const Case cases[] = {
        {[] { return SupportFunc::SetConfigDataValue("..\\CONFIG\\New.ini", "S", "A", "1"); }, "[S]\nA=1\n"},
        {[] {
             return SupportFunc::SetConfigDataValues("..\\CONFIG\\New.ini",
                                                     {{"S", "A", "1"}, {"T", "B", "2"}, {"S", "C", "3"}});
         },
         "[S]\nA=1\nC=3\n \n[T]\nB=2\n"},
    };
    for (const auto& c : cases)
    {
        fs::remove(Config("New.ini"));
        testing::internal::CaptureStdout();
        const bool bSet = c.set();
        const std::string strOutput = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(bSet);
        EXPECT_EQ("file doesn't exist, new one being created \n", strOutput);
        EXPECT_EQ(c.szAfter, ReadFile(Config("New.ini")));
        EXPECT_TRUE(OtherConfigFiles({"New.ini"}).empty());
    }
    // No entries make no file.
    EXPECT_TRUE(SupportFunc::SetConfigDataValues("..\\CONFIG\\Empty.ini", {}));
    EXPECT_FALSE(fs::exists(Config("Empty.ini")));
}

TEST_F(SupportFuncIni, SetConfigDataValueFailsWhenTheFolderCannotTakeTheCopy)
{
    EXPECT_FALSE(SupportFunc::SetConfigDataValue("..\\NoSuchFolder\\New.ini", "S", "A", "1"));
    EXPECT_FALSE(fs::exists(m_root / "NoSuchFolder"));
}

TEST_F(SupportFuncIni, AWriteErrorLeavesTheOriginalUntouched)
{
    // A file-size limit below the rewritten size makes the copy's write fail half-way.
    const std::string strOriginal = "[S]\nK=1\n# " + std::string(8000, 'c') + "\n";
    WriteFile(Config("Big.ini"), strOriginal);

    EXPECT_TRUE(RefusedUnderAFileSizeLimit(
        [] { return SupportFunc::SetConfigDataValue("..\\Config\\Big.ini", "S", "K", "2"); }))
        << "the rewrite reported success";
    EXPECT_TRUE(strOriginal == ReadFile(Config("Big.ini"))) << "the original was changed";
    EXPECT_TRUE(OtherConfigFiles({"Big.ini"}).empty());
}

TEST_F(SupportFuncIni, ConcurrentWritersAlwaysLeaveACompleteFile)
{
    WriteFile(Config("Shared.ini"), "[S]\nX=1\n# keep\n[T]\nY=2\n");
    const int nRounds = 100;
    std::atomic<int> nFailedWrites{0};
    std::atomic<int> nBadReads{0};
    std::atomic<bool> bWriting{true};

    auto writer = [&](const char* szKey) {
        for (int i = 0; i < nRounds; ++i)
        {
            if (!SupportFunc::SetConfigDataValue("..\\Config\\Shared.ini", "S", szKey, std::to_string(i).c_str()))
                ++nFailedWrites;
        }
    };
    std::thread reader([&] {
        while (bWriting)
        {
            if (SupportFunc::GetConfigDataValue("..\\Config\\Shared.ini", "T", "Y", "missing") != "2")
                ++nBadReads;
        }
    });
    std::thread first(writer, "A");
    std::thread second(writer, "B");
    first.join();
    second.join();
    bWriting = false;
    reader.join();

    EXPECT_EQ(0, nFailedWrites.load());
    EXPECT_EQ(0, nBadReads.load());
    const std::string strFinal = ReadFile(Config("Shared.ini"));
    EXPECT_EQ(0u, strFinal.rfind("[S]\nX=1\n", 0)) << strFinal;
    const std::string strEnd = "\n# keep\n[T]\nY=2\n";
    ASSERT_GT(strFinal.size(), strEnd.size());
    EXPECT_EQ(strEnd, strFinal.substr(strFinal.size() - strEnd.size())) << strFinal;
    const std::string strLast = std::to_string(nRounds - 1);
    EXPECT_TRUE(SupportFunc::GetConfigDataValue("..\\Config\\Shared.ini", "S", "A", "") == strLast ||
                SupportFunc::GetConfigDataValue("..\\Config\\Shared.ini", "S", "B", "") == strLast)
        << strFinal;
    EXPECT_TRUE(OtherConfigFiles({"Shared.ini"}).empty());
}

TEST_F(SupportFuncIni, WriteCommentLinesWritesEachLineAndKeepsTheList)
{
    std::ostringstream stOutput;
    std::vector<zelkString> vList = {"# one", "! two"};
    WriteCommentLines(stOutput, vList);
    EXPECT_EQ("# one\n! two\n", stOutput.str());
    EXPECT_EQ(2u, vList.size());
}

// Keys across existing and missing sections, a key given twice, a key of a repeated section,
// a value with '=': one write of all leaves what one write per key leaves.
TEST_F(SupportFuncIni, SetConfigDataValuesLeavesWhatOneWriteEachLeaves)
{
    std::ifstream stFixture(fs::path(LANE_TEST_DATA_DIR) / "ini" / "Rewrite.ini");
    const std::string strFixture((std::istreambuf_iterator<char>(stFixture)), std::istreambuf_iterator<char>());
    struct Case
    {
        const char* szName;
        std::string strBefore;
        Entries entries;
    };
    const Case cases[] = {
        {"the fixture",
         strFixture,
         {{"Scanner", "Beep", "1"}, {"Display", "Later", "2"}, {"Audio", "Mute", "1"}, {"Scanner", "Volume", "7"},
          {"Display", "Gamma", "3"}, {"Sound", "Balance", "0"}, {"Audio", "Level", "4"}, {"Scanner", "Beep", "2"},
          {"Extra", "Line", "a=b"}, {"Display", "Brightness", ""}}},
        {"repeated header right behind", "[S]\nA=1\n[S]\nB=1\n", {{"S", "B", "2"}, {"S", "C", "3"}, {"T", "D", "4"}}},
        {"CR LF line ends", "[S]\r\nA=1\r\n\r\n[T]\r\nX=9\r\n", {{"T", "X", "8"}, {"S", "B", "2"}}},
        {"empty file", "", {{"S", "A", "1"}, {"T", "B", "2"}, {"S", "C", "3"}}},
    };
    for (const auto& c : cases)
    {
        WriteFile(Config("One.ini"), c.strBefore);
        for (const auto& entry : c.entries)
        {
            ASSERT_TRUE(
                SupportFunc::SetConfigDataValue("..\\Config\\One.ini", entry.sSecName, entry.sKeyName, entry.sValue))
                << c.szName;
        }
        WriteFile(Config("All.ini"), c.strBefore);
        EXPECT_TRUE(SupportFunc::SetConfigDataValues("..\\Config\\All.ini", c.entries)) << c.szName;
        EXPECT_EQ(ReadFile(Config("One.ini")), ReadFile(Config("All.ini"))) << c.szName;
    }
    EXPECT_TRUE(OtherConfigFiles({"One.ini", "All.ini"}).empty());
}

TEST_F(SupportFuncIni, SetConfigDataValuesReplacesTheFileOnceForAllKeys)
{
    WriteFile(Config("Many.ini"), "[S]\nA=1\n# next\n[T]\nB=1\n");
    struct stat before;
    ASSERT_EQ(0, ::stat(Config("Many.ini").c_str(), &before));
    Entries entries;
    for (int n = 0; n < 24; ++n)
        entries.push_back({n % 2 == 0 ? "S" : "U", ("Key" + std::to_string(n)).c_str(), std::to_string(n).c_str()});
    RenamesOnto renames((m_root / "Config").string(), "Many.ini");
    ASSERT_TRUE(renames.Watching());

    ASSERT_TRUE(SupportFunc::SetConfigDataValues("..\\Config\\Many.ini", entries));
    EXPECT_EQ(1, renames.Count());
    struct stat after;
    ASSERT_EQ(0, ::stat(Config("Many.ini").c_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino) << "written in place";
    EXPECT_EQ("22", SupportFunc::GetConfigDataValue("..\\Config\\Many.ini", "S", "Key22", ""));
    EXPECT_EQ("23", SupportFunc::GetConfigDataValue("..\\Config\\Many.ini", "U", "Key23", ""));
    EXPECT_TRUE(OtherConfigFiles({"Many.ini"}).empty());
}

TEST_F(SupportFuncIni, SetConfigDataValuesThatFailsLeavesTheOriginal)
{
    const Entries entries = {{"S", "K", "2"}, {"U", "N", "1"}};
    EXPECT_FALSE(SupportFunc::SetConfigDataValues("..\\NoSuchFolder\\New.ini", entries));
    EXPECT_FALSE(fs::exists(m_root / "NoSuchFolder"));

    const std::string strOriginal = "[S]\nK=1\n# " + std::string(8000, 'c') + "\n";
    WriteFile(Config("Big.ini"), strOriginal);
    EXPECT_TRUE(
        RefusedUnderAFileSizeLimit([&] { return SupportFunc::SetConfigDataValues("..\\Config\\Big.ini", entries); }))
        << "the rewrite reported success";
    EXPECT_TRUE(strOriginal == ReadFile(Config("Big.ini"))) << "the original was changed";
    EXPECT_TRUE(OtherConfigFiles({"Big.ini"}).empty());
}
