// The states of the disk made from small records: the first parts of the changes, and the
// kinds beside them a test asks for.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DiskStates.h"

namespace
{

using namespace CrashStates;

std::string Hex(const std::string& strData)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string strHex;
    for (unsigned char ch : strData)
    {
        strHex += DIGITS[ch >> 4];
        strHex += DIGITS[ch & 15];
    }
    return strHex;
}

// Each state as "<file>=<contents>|..." (a file it does not hold left out).
std::set<std::string> Held(const std::vector<DiskState>& states)
{
    std::set<std::string> held;
    for (const DiskState& state : states)
    {
        std::string strFiles;
        for (const auto& file : state.files)
            strFiles += file.first + "=" + file.second + "|";
        held.insert(strFiles);
    }
    return held;
}

Kinds KindsOf(const std::string& strList)
{
    Kinds kinds;
    EXPECT_TRUE(ReadKinds(strList, kinds)) << strList;
    return kinds;
}

// A file there and synced before, then one write of it that no sync follows: 600 bytes, a line
// end after the 100th, the sector's end after the 512th.
const std::string LONG_WRITE = std::string(99, 'a') + "\n" + std::string(500, 'b');

std::string OneUnsyncedWrite()
{
    return "XO j .\nXW j 0 " + Hex("old\n") + "\nW j 4 " + Hex(LONG_WRITE) + "\n";
}

TEST(DiskStates, AWriteAfterItsSyncIsCutAtItsLineEndsAndSectorsOrLeftAsZerosOnlyAsAsked)
{
    const std::string strOld = "old\n";
    const std::string strAll = strOld + LONG_WRITE;
    struct Case
    {
        const char* szKinds;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"whole", {"j=" + strOld + "|", "j=" + strAll + "|"}},
        // Half of the 600 bytes.
        {"halves", {"j=" + strOld + "|", "j=" + strOld + LONG_WRITE.substr(0, 300) + "|", "j=" + strAll + "|"}},
        // After the line end (the write's 100th byte) and at the sector's end (the file's 512th).
        {"cuts",
         {"j=" + strOld + "|", "j=" + strAll + "|", "j=" + strOld + LONG_WRITE.substr(0, 100) + "|",
          "j=" + strOld + LONG_WRITE.substr(0, 508) + "|"}},
        {"zeros", {"j=" + strOld + "|", "j=" + strAll + "|", "j=" + strOld + std::string(600, '\0') + "|"}},
        // No name change after the folder's sync: nothing to leave out.
        {"names-alone", {"j=" + strOld + "|", "j=" + strAll + "|"}},
    };
    for (const Case& test : cases)
    {
        const std::vector<DiskState> states = StatesTheDiskMayHold(ReadFileOps(OneUnsyncedWrite()), {"j"}, 16, KindsOf(test.szKinds));
        EXPECT_EQ(test.expected, Held(states)) << test.szKinds;
        EXPECT_EQ(test.expected.size(), states.size()) << test.szKinds << ": each state once";
    }
}

TEST(DiskStates, AWriteOverWhatAFileHeldLeavesNoZerosThere)
{
    // Over the first two bytes, and past the end by two.
    const std::string strLog = "XO j .\nXW j 0 " + Hex("old\n") + "\nW j 0 " + Hex("ne") + "\nW j 3 " + Hex("\nxy") + "\n";
    const std::set<std::string> expected{"j=old\n|", "j=ned\n|", "j=ned\nxy|", "j=ned\n" + std::string(2, '\0') + "|"};
    EXPECT_EQ(expected, Held(StatesTheDiskMayHold(ReadFileOps(strLog), {"j"}, 16, KindsOf("zeros"))));
}

TEST(DiskStates, ATornWriteKeepsTheOtherFilesChangesAfterTheirSyncs)
{
    const std::string strLog =
        OneUnsyncedWrite() + "XO k .\nW k 0 " + Hex("k1\n") + "\nW k 3 " + Hex("k2\n") + "\n";
    const std::vector<DiskState> states = StatesTheDiskMayHold(ReadFileOps(strLog), {"j", "k"}, 16, KindsOf("cuts,zeros"));
    // The first parts: 2 of j by 3 of k; beside them j's write cut twice and as zeros, and each
    // of k's as zeros (no line end within them).
    ASSERT_EQ(6u + 3 + 2, states.size());
    for (size_t n = 6; n < states.size(); ++n)
    {
        const std::string& strJ = states[n].files.at("j");
        const std::string& strK = states[n].files.at("k");
        if (strJ != "old\n" + LONG_WRITE)
            EXPECT_EQ("k1\nk2\n", strK) << n << ": " << states[n].strLeftOut;
        else
            EXPECT_TRUE(strK == std::string(3, '\0') || strK == "k1\n" + std::string(3, '\0')) << n << ": " << states[n].strLeftOut;
    }
}

TEST(DiskStates, EachNameChangeAfterItsFoldersSyncMayBeLeftOutAloneInItsFolderOnly)
{
    // In the folder "a", two files made after its sync; in "b", one, and b's folder synced.
    const std::string strLog = "O j a\nW j 0 " + Hex("j") + "\nS j\nO k a\nW k 0 " + Hex("k") + "\nS k\nO l b\nW l 0 " +
                               Hex("l") + "\nS l\nD b\n";
    const std::set<std::string> firstParts{"l=l|", "j=j|l=l|", "j=j|k=k|l=l|"};
    EXPECT_EQ(firstParts, Held(StatesTheDiskMayHold(ReadFileOps(strLog), {"j", "k", "l"}, 16)));
    std::set<std::string> reordered = firstParts;
    // j's creation left out, k's kept: a disk that wrote the folder's second change first.
    reordered.insert("k=k|l=l|");
    const std::vector<DiskState> states = StatesTheDiskMayHold(ReadFileOps(strLog), {"j", "k", "l"}, 16, KindsOf("names-alone"));
    EXPECT_EQ(reordered, Held(states));
    EXPECT_EQ("the name change 1 of 2 of a; ", states.back().strLeftOut);
}

TEST(DiskStates, MoreStatesBesideTheFirstPartsThanAskedAreAnEvenSample)
{
    // A write of 40 lines: 40 cuts and its zeros beside the two first parts.
    std::string strLines;
    for (int n = 0; n < 40; ++n)
        strLines += "line " + std::to_string(n) + "\n";
    const std::string strLog = "XO j .\nW j 0 " + Hex(strLines) + "\n";
    const std::vector<DiskState> states = StatesTheDiskMayHold(ReadFileOps(strLog), {"j"}, 8, KindsOf("cuts,zeros"));
    ASSERT_EQ(2u + 8, states.size());
    // The first cut and the zeros, the last made, among them.
    EXPECT_EQ("line 0\n", states[2].files.at("j"));
    EXPECT_EQ(std::string(strLines.size(), '\0'), states.back().files.at("j"));
}

TEST(DiskStates, KindsAreReadFromTheirNames)
{
    Kinds kinds;
    EXPECT_TRUE(ReadKinds("halves,cuts,zeros,names-alone", kinds));
    EXPECT_TRUE(kinds.bHalves && kinds.bCuts && kinds.bZeros && kinds.bNamesAlone);
    EXPECT_TRUE(ReadKinds("whole", kinds));
    EXPECT_FALSE(kinds.bHalves || kinds.bCuts || kinds.bZeros || kinds.bNamesAlone);
    for (const char* szList : {"", "torn", "cuts,", "cuts,zero"})
        EXPECT_FALSE(ReadKinds(szList, kinds)) << szList;
}

} // namespace
