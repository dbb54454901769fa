// The memory tracker keeps a record per live object, by kind, and writes the live ones to
// a text report: every record in full mode, the newest ones with tallies in summary mode.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MemoryTracker.h"
#include "ScratchFolder.h"

namespace
{

const char kSeparator[] = "-----------------------------------------";

// "   Time: yyyy-mm-dd hh:mm:ss.mmm"
bool IsTimeLine(const std::string& strLine)
{
    const std::string strHead = "   Time: ";
    const std::string strShape = "dddd-dd-dd dd:dd:dd.ddd";
    if (strLine.size() != strHead.size() + strShape.size() || strLine.compare(0, strHead.size(), strHead) != 0)
        return false;
    for (size_t i = 0; i < strShape.size(); ++i)
    {
        const char ch = strLine[strHead.size() + i];
        const bool bFits = strShape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(ch)) != 0 : ch == strShape[i];
        if (!bFits)
            return false;
    }
    return true;
}

class MemoryTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryTracker::ResetForTesting();
        m_folder = MakeScratchFolder("MemoryTrackerTest.");
        m_strReport = (m_folder / "MemoryTracker_Summary.txt").string();
    }

    void TearDown() override
    {
        MemoryTracker::ResetForTesting();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    MemoryTracker* EnabledTracker()
    {
        MemoryTracker::SetEnableMemoryTracker(true);
        return MemoryTracker::GetMemoryTracker();
    }

    // The report's lines, with the time line checked and replaced by "<time>".
    std::vector<std::string> ReportLines()
    {
        std::vector<std::string> lines;
        std::ifstream in(m_strReport);
        std::string strLine;
        while (std::getline(in, strLine))
            lines.push_back(strLine);
        if (lines.size() > 2)
        {
            EXPECT_TRUE(IsTimeLine(lines[2])) << lines[2];
            lines[2] = "<time>";
        }
        return lines;
    }

    static std::vector<std::string> Head()
    {
        return {kSeparator, " MEMORY DUMP", "<time>", kSeparator};
    }

    static void Append(std::vector<std::string>& lines, const std::vector<std::string>& more)
    {
        lines.insert(lines.end(), more.begin(), more.end());
    }

    std::filesystem::path m_folder;
    std::string m_strReport;
};

} // namespace

TEST_F(MemoryTrackerTest, IsOffUntilSwitchedOnAndKeepsItsRecordsWhileOff)
{
    EXPECT_EQ(nullptr, MemoryTracker::GetMemoryTracker());

    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);
    EXPECT_EQ(pTracker, MemoryTracker::GetMemoryTracker());
    EXPECT_EQ(1u, pTracker->OnNewTorvikObject());

    MemoryTracker::SetEnableMemoryTracker(false);
    EXPECT_EQ(nullptr, MemoryTracker::GetMemoryTracker());

    EXPECT_EQ(pTracker, EnabledTracker());
    EXPECT_EQ(2u, pTracker->OnNewTorvikObject());
}

TEST_F(MemoryTrackerTest, IdsCountFromOneForEachKindSeparately)
{
    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);
    EXPECT_EQ(1u, pTracker->OnNewTorvikObject());
    EXPECT_EQ(2u, pTracker->OnNewTorvikObject());
    EXPECT_EQ(1u, pTracker->OnNewEventPacketObject());
    EXPECT_EQ(1u, pTracker->OnNewXMLDataWrapper());
    EXPECT_EQ(1u, pTracker->OnNewMiscObject("DocMParsed"));

    // Ids are not reused after a destruction.
    pTracker->OnDestroyTorvikObject(2);
    EXPECT_EQ(3u, pTracker->OnNewTorvikObject());
}

TEST_F(MemoryTrackerTest, FullReportListsEveryLiveObjectByKind)
{
    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);

    const std::uint32_t nRoot = pTracker->OnNewTorvikObject();
    pTracker->UpdateTorvikObject(nRoot, "ObjectManagerThread", "ObjectManager", "Core");
    const std::uint32_t nGone = pTracker->OnNewTorvikObject();
    pTracker->UpdateTorvikObject(nGone, "TimerThread", "Timer", "Core");
    const std::uint32_t nDevice = pTracker->OnNewTorvikObject();
    pTracker->UpdateTorvikObject(nDevice, "DeviceThread", "Scanner", "Devices");
    pTracker->OnDestroyTorvikObject(nGone);

    const std::uint32_t nPacket = pTracker->OnNewEventPacketObject();
    pTracker->UpdateEventPacketObject(nPacket, "QUOR_EVENT_SHUTDOWN", "ObjectManager");
    pTracker->OnNewEventPacketObject();

    pTracker->OnNewXMLDataWrapper();
    const std::uint32_t nWrapper = pTracker->OnNewXMLDataWrapper();
    pTracker->UpdateXMLDataWrapperObject(nWrapper, "SystemConfig.xml");

    const std::uint32_t nParsed = pTracker->OnNewMiscObject("DocMParsed");
    pTracker->UpdateMiscObject(nParsed, "LoadConfig.xml");
    pTracker->OnNewMiscObject("TypedDataContainer");

    // Ids that were never issued, or are gone, change nothing.
    pTracker->UpdateTorvikObject(99, "Ghost", "Ghost", "Ghost");
    pTracker->UpdateTorvikObject(nGone, "Ghost", "Ghost", "Ghost");
    pTracker->UpdateEventPacketObject(99, "Ghost", "Ghost");
    pTracker->UpdateXMLDataWrapperObject(99, "Ghost");
    pTracker->UpdateMiscObject(99, "Ghost");
    pTracker->OnDestroyMiscObject(99);

    pTracker->DumpToFile(m_strReport, false);

    std::vector<std::string> expected = Head();
    Append(expected, {"", "Torvik:", "--------------",
                      "ObjectManagerThread ; ObjectManager ; Core",
                      "DeviceThread ; Scanner ; Devices",
                      "TOTAL Torvik: 2"});
    Append(expected, {"", "EventPacket:", "--------------",
                      "QUOR_EVENT_SHUTDOWN ; ObjectManager",
                      " ; ",
                      "TOTAL EventPacket: 2"});
    Append(expected, {"", "XMLDataWrapper:", "--------------",
                      "Unknown", "-----",
                      "SystemConfig.xml", "-----",
                      "TOTAL XMLDataWrapper: 2"});
    Append(expected, {"", "Misc. Objects:", "--------------",
                      "( DocMParsed ) LoadConfig.xml", "-----",
                      "( TypedDataContainer ) Unknown", "-----",
                      "TOTAL Misc. Objects: 2"});
    EXPECT_EQ(expected, ReportLines());
}

TEST_F(MemoryTrackerTest, SummaryListsTheNewestRecordsAndTalliesPacketsAndTypes)
{
    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);

    for (int i = 1; i <= 10; ++i)
    {
        const std::uint32_t nId = pTracker->OnNewTorvikObject();
        pTracker->UpdateTorvikObject(nId, "Thread", "T" + std::to_string(i), "Core");
    }
    const char* const packetSources[] = {"S", "S", "X", "S", "S", "S"};
    for (const char* szSource : packetSources)
        pTracker->UpdateEventPacketObject(pTracker->OnNewEventPacketObject(), szSource[0] == 'S' ? "A" : "B", szSource);
    for (int i = 1; i <= 5; ++i)
        pTracker->UpdateXMLDataWrapperObject(pTracker->OnNewXMLDataWrapper(), "W" + std::to_string(i));
    for (int i = 1; i <= 12; ++i)
    {
        const std::uint32_t nId = pTracker->OnNewMiscObject(i % 3 == 0 ? "DocMParsed" : "TypedDataContainer");
        pTracker->UpdateMiscObject(nId, "M" + std::to_string(i));
    }

    pTracker->DumpToFile(m_strReport, true);

    std::vector<std::string> expected = Head();
    Append(expected, {"", "Torvik:", "--------------",
                      "Thread ; T7 ; Core", "Thread ; T8 ; Core", "Thread ; T9 ; Core", "Thread ; T10 ; Core",
                      "TOTAL Torvik: 10"});
    Append(expected, {"", "EventPacket:", "--------------",
                      "B ; X", "A ; S", "A ; S", "A ; S",
                      "TOTAL A-S Objects: 5", "TOTAL B-X Objects: 1",
                      "TOTAL EventPacket: 6"});
    Append(expected, {"", "XMLDataWrapper:", "--------------",
                      "W2", "-----", "W3", "-----", "W4", "-----", "W5", "-----",
                      "TOTAL XMLDataWrapper: 5"});
    Append(expected, {"", "Misc. Objects:", "--------------"});
    for (int i = 4; i <= 12; ++i)
        Append(expected, {std::string("( ") + (i % 3 == 0 ? "DocMParsed" : "TypedDataContainer") + " ) M" +
                              std::to_string(i),
                          "-----"});
    Append(expected, {"TOTAL TypedDataContainer Objects: 8", "TOTAL DocMParsed Objects: 4",
                      "TOTAL Misc. Objects: 12"});
    EXPECT_EQ(expected, ReportLines());
}

TEST_F(MemoryTrackerTest, SummaryTallyCountsAtMostOneHundredKeys)
{
    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);
    for (int i = 1; i <= 101; ++i)
        pTracker->OnNewMiscObject("Type" + std::to_string(i));
    pTracker->OnNewMiscObject("Type1");

    pTracker->DumpToFile(m_strReport, true);

    int nTallyLines = 0;
    bool bFirstCountedTwice = false;
    bool bLastCounted = false;
    for (const std::string& strLine : ReportLines())
    {
        if (strLine.rfind("TOTAL Type", 0) == 0)
            ++nTallyLines;
        bFirstCountedTwice |= strLine == "TOTAL Type1 Objects: 2";
        bLastCounted |= strLine.rfind("TOTAL Type101 ", 0) == 0;
    }
    EXPECT_EQ(100, nTallyLines);
    EXPECT_TRUE(bFirstCountedTwice);
    EXPECT_FALSE(bLastCounted);
}

TEST_F(MemoryTrackerTest, SecondDumpReplacesTheFirst)
{
    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);
    const std::uint32_t nId = pTracker->OnNewTorvikObject();
    pTracker->DumpToFile(m_strReport, false);
    pTracker->OnDestroyTorvikObject(nId);
    pTracker->DumpToFile(m_strReport, false);

    const std::vector<std::string> lines = ReportLines();
    int nHeads = 0;
    for (const std::string& strLine : lines)
        nHeads += strLine == " MEMORY DUMP" ? 1 : 0;
    EXPECT_EQ(1, nHeads);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "TOTAL Torvik: 0"));
}

TEST_F(MemoryTrackerTest, ReportIntoAMissingFolderWritesNothingAndKeepsTheRecords)
{
    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);
    pTracker->OnNewTorvikObject();
    const std::string strMissing = (m_folder / "NoSuchFolder" / "Report.txt").string();

    pTracker->DumpToFile(strMissing, false);
    EXPECT_FALSE(std::filesystem::exists(strMissing));

    pTracker->DumpToFile(m_strReport, false);
    const std::vector<std::string> lines = ReportLines();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "TOTAL Torvik: 1"));
}

TEST_F(MemoryTrackerTest, RecordsFromManyThreadsAreAllKept)
{
    MemoryTracker* pTracker = EnabledTracker();
    ASSERT_NE(nullptr, pTracker);
    const int kThreads = 4;
    const int kPerThread = 500;
    std::vector<std::vector<std::uint32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                const std::uint32_t nId = MemoryTracker::GetMemoryTracker()->OnNewEventPacketObject();
                pTracker->UpdateEventPacketObject(nId, "P", "T" + std::to_string(t));
                ids[t].push_back(nId);
                if (i % 2 == 0)
                    pTracker->OnDestroyEventPacketObject(nId);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<std::uint32_t> all;
    for (const auto& v : ids)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
    EXPECT_EQ(static_cast<std::uint32_t>(kThreads * kPerThread), all.back());

    pTracker->DumpToFile(m_strReport, true);
    const std::vector<std::string> lines = ReportLines();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "TOTAL EventPacket: 1000"));
    for (int t = 0; t < kThreads; ++t)
    {
        const std::string strTally = "TOTAL P-T" + std::to_string(t) + " Objects: 250";
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), strTally)) << strTally;
    }
}
