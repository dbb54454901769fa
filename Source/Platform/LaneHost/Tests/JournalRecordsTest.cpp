// The sale journal's records, one type a kind: each line this stand-in writes reads back as the
// record it was, an older journal's lines read as they meant, and a line that is no record
// (a field missing, one too many, one not of its kind, a time where none goes) is refused. The
// older day's file reads its records the same way. The day's logs: each line in the file of its
// own day, an earlier day's file kept under its date.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DayLog.h"
#include "JournalRecords.h"
#include "../../../Framework/Thessel/Tests/ScratchFolder.h"

namespace
{

namespace fs = std::filesystem;
using namespace LaneHostApplication;

const char* const kTime = "2027-01-01T21:05:03";

// A record's kind letter, its time and its fields as it writes them.
std::string Fields(const JournalRecord& record)
{
    const std::string strLine = JournalLine(record);
    return strLine.substr(0, strLine.rfind(" #"));
}

TEST(JournalRecordsTest, EachKindReadsBackAsWrittenAndAnOlderJournalsLinesReadAsTheyMeant)
{
    struct Row
    {
        const char* szCase;
        std::string strText;
        // The text this stand-in writes of what was read (the same for a line of its own).
        std::string strWritten;
    };
    const std::string t = kTime;
    const std::vector<Row> rows = {
        {"a tender, numbered", "T " + t + " 3 25 25 75 1", ""},
        {"a tender, the lane naming none", "T " + t + " 3 25 25 75 -", ""},
        {"a tender of no sale", "T " + t + " - 25 0 0 -", ""},
        {"an older tender, unnumbered", "T 3 25 25 75", "T 3 25 25 75 -"},
        {"an older tender, numbered", "T 3 25 25 75 2", ""},
        {"a payment's end, what it sold", "E " + t + " 3 75", ""},
        {"an older payment's end", "E 3", ""},
        {"an ask", "A " + t + " 3.1 925 -", ""},
        {"an ask paying back no-sale tenders", "A " + t + " 3.1 950 1/25,3/100", ""},
        {"an ask whose tenders an older journal lost", "A 3.1 925 ?", ""},
        {"an older ask", "A 3.1 925", "A 3.1 925 -"},
        {"an older ask marked, its B following", "A 3.1 0925", "A 3.1 925 ?"},
        {"an older ask's tenders", "B 3.1 1/25,3/100", ""},
        {"a report", "R " + t + " 3.1 500 300 125", ""},
        {"a report of a payout the lane named none of", "R " + t + " - 500 0 0", ""},
        {"a payout told without a report", "U " + t + " 3.1 0 925 0", ""},
        {"an older payout told without a report", "U 3.1", ""},
        {"a word leaving a payout awaited", "W " + t + " 3.1 0 0 100", ""},
        {"what a sale cut off owes", "O " + t + " 3 25 -", ""},
        {"what a tender of a sale cut off owes", "O " + t + " 3 1000 3", ""},
        {"a tender taken with no sale", "K " + t + " 2 25", ""},
        {"a doubt settled", "X " + t + " 3.1 NoteOut 200 700", ""},
        {"a doubt settled of no payout named", "X " + t + " - - 25 0", ""},
        {"a settled doubt recounted, paying less", "V " + t + " 3.1 NoteOut 900 700 100", ""},
        {"a settled doubt recounted, of no payout named", "V " + t + " - NoteOut 900 100 900", ""},
        {"a day closed", "C " + t + " 2027-01-01", ""},
        {"a start", "S " + t + " 4711", ""},
        {"a stop in order", "Z " + t, ""},
        {"the last sale", "N 12", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        JournalRecord record;
        ASSERT_TRUE(ReadJournalLine(Checked(row.strText), record));
        EXPECT_EQ(row.strWritten.empty() ? row.strText : row.strWritten, Fields(record));
        EXPECT_EQ(row.strText.find(t) != std::string::npos ? t : std::string(), TimeOf(record));
        JournalRecord again;
        ASSERT_TRUE(ReadJournalLine(JournalLine(record), again));
        EXPECT_EQ(JournalLine(record), JournalLine(again));
    }
}

TEST(JournalRecordsTest, ALineThatIsNoRecordIsRefused)
{
    const std::string t = kTime;
    const std::vector<std::string> rows = {
        "",
        "T",
        "Q " + t + " 1",
        "TT 3 25 25 75",
        "T " + t + " 3 25 25",
        "T " + t + " 3 25 25 75 1 7",
        "T " + t + " 3 2x 25 75 1",
        "T 3 25 25 75 0",
        "T " + t + " 0 25 25 75 1",
        "E " + t + " 3 75 1",
        "A " + t + " 3 925 -",
        "A " + t + " 3.1 925 7",
        "A " + t + " 3.1 925 1-25",
        "A " + t + " 3.1 0925 -",
        "A 4.1 500 7",
        "B 3.1 0/25",
        "B " + t + " 3.1 1/25",
        "R " + t + " 3.1 500 300",
        "R " + t + " 3.0 500 300 125",
        "U " + t + " 3.1 0 925",
        "W " + t + " 3.1",
        "O " + t + " 3 25",
        "K " + t + " 0 25",
        "X 4",
        "X " + t + " 3.1 NoteOut 200",
        "V " + t + " 3.1 NoteOut 900 700",
        "V " + t + " 3.1 NoteOut 900 1000 100",
        "V " + t + " 3.1 NoteOut 900 100 1000",
        "C " + t + " 2027-1-1",
        "S " + t,
        "Z " + t + " 1",
        "N " + t + " 12",
        "N -1",
        "T 2027-01-01T21:05 3 25 25 75 1",
    };
    for (const std::string& strText : rows)
    {
        SCOPED_TRACE(strText);
        JournalRecord record;
        EXPECT_FALSE(ReadJournalLine(Checked(strText), record));
    }
    // A record whose check does not match what it holds, or that has none.
    JournalRecord record;
    std::string strLine = Checked("E " + t + " 3 75");
    strLine[strLine.find(" 75 ") + 1] = '8';
    EXPECT_FALSE(ReadJournalLine(strLine, record));
    EXPECT_FALSE(ReadJournalLine("E " + t + " 3 75", record));
}

TEST(JournalRecordsTest, AnOlderDaysFileReadsItsRecordsAndRefusesWhatIsNone)
{
    struct Row
    {
        const char* szLine;
        bool bReads;
        char cKind;
        const char* szName;
        std::vector<long> amounts;
    };
    const std::vector<Row> rows = {
        {"S", true, 'S', "", {}},
        {"T 1:1 1000", true, 'T', "1:1", {1000}},
        {"T - 25", true, 'T', "-", {25}},
        {"E 1 100", true, 'E', "1", {100}},
        {"P 1.1 900 200 500 200", true, 'P', "1.1", {900, 200, 500, 200}},
        {"D owed:2 500 0 0 500", true, 'D', "owed:2", {500, 0, 0, 500}},
        {"X 300 200", true, 'X', "", {300, 200}},
        {"R 900 700 100", true, 'R', "", {900, 700, 100}},
        {"R 900 1000 100", false, 0, "", {}},
        {"R 900 100 1000", false, 0, "", {}},
        {"R 1.1 900 700 100", false, 0, "", {}},
        {"P 2.1 900 9", false, 0, "", {}},
        {"T 1:1", false, 0, "", {}},
        {"S 1", false, 0, "", {}},
        {"Y 1 2", false, 0, "", {}},
        {"E 1 1x", false, 0, "", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szLine);
        DayFileRecord record;
        ASSERT_EQ(row.bReads, ReadDayFileLine(row.szLine, record));
        if (!row.bReads)
            continue;
        EXPECT_EQ(row.cKind, record.cKind);
        EXPECT_EQ(row.szName, record.strName);
        EXPECT_EQ(row.amounts, record.amounts);
    }
}

// A day's log: each line in the file of its own day, with its time; the file an earlier day
// wrote kept under its date at the open and at the first line past midnight (added to the end
// of one kept before); each day's lines counted in its own file.
TEST(DayLogTest, EachLineGoesToTheFileOfItsDayAndAnEarlierDayIsKeptUnderItsDate)
{
    const fs::path folder = MakeScratchFolder("day-log-");
    SCOPED_TRACE("the logs, kept when the test fails: " + folder.string());
    const std::string strStem = (folder / "Application").string();
    const auto text = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::tm evening = {};
    evening.tm_year = 2027 - 1900;
    evening.tm_mon = 0;
    evening.tm_mday = 1;
    evening.tm_hour = 23;
    evening.tm_min = 50;
    evening.tm_isdst = -1;
    std::time_t now = std::mktime(&evening);
    // An earlier day's lines, and one that day kept before.
    std::ofstream(strStem + ".log") << "2026-12-31 10:00:00.000 --- lanehost starts (process 1)\n";
    std::ofstream(strStem + ".2026-12-31.log") << "2026-12-31 09:00:00.000 kept before\n";
    {
        DayLog log(strStem, ".log", [&now] { return now; });
        std::string strError;
        ASSERT_TRUE(log.Open(strError)) << strError;
        log.Say("--- lanehost starts (process 2)", true);
        log.Say("the evening's sale");
        now += 20 * 60;
        log.Say("past midnight");
        log.SayOfDay("2027-01-01", "day 2027-01-01 closed");
        EXPECT_EQ(1, log.Count("2027-01-01", "--- lanehost starts"));
        EXPECT_EQ(0, log.Count("2027-01-02", "--- lanehost starts"));
        EXPECT_EQ(1, log.Count("2026-12-31", "--- lanehost starts"));
        EXPECT_EQ("2027-01-02", log.Today());
    }
    EXPECT_EQ("2026-12-31 09:00:00.000 kept before\n2026-12-31 10:00:00.000 --- lanehost starts (process 1)\n",
              text(strStem + ".2026-12-31.log"));
    const std::string strEvening = text(strStem + ".2027-01-01.log");
    EXPECT_EQ(0u, strEvening.find("2027-01-01 23:50:00.")) << strEvening;
    EXPECT_NE(std::string::npos, strEvening.find(" the evening's sale\n")) << strEvening;
    const size_t nClosed = strEvening.find(" day 2027-01-01 closed\n");
    ASSERT_NE(std::string::npos, nClosed) << strEvening;
    ASSERT_LE(23u, nClosed);
    EXPECT_EQ(std::string::npos, strEvening.find("past midnight")) << strEvening;
    const std::string strToday = text(strStem + ".log");
    EXPECT_EQ(0u, strToday.find("2027-01-02 00:10:00.")) << strToday;
    EXPECT_NE(std::string::npos, strToday.find(" past midnight\n")) << strToday;
    // The closing line carries its own time to the millisecond: not before the line told before it.
    const std::string strClosedAt = strEvening.substr(nClosed - 23, 23);
    EXPECT_EQ(0u, strClosedAt.find("2027-01-02 00:10:00.")) << strEvening;
    EXPECT_LE(strToday.substr(0, 23), strClosedAt) << strEvening << strToday;
    fs::remove_all(folder);
}

// The time a line carries, of given clocks: the seconds fnSeconds gives, unless it gave the
// second the coarse clock still held after the real clock turned (time()'s lag of a tick); a
// second that turns between the reads, on either clock, is read again.
TEST(WallTimeTest, TheSecondTimeGivesATickAfterATurnIsTheOneThatBegan)
{
    const std::time_t turn = 1798761600; // a second that just began on the real clock
    struct Case
    {
        const char* szWhat;
        std::vector<timespec> real; // each read of the real clock, in turn
        std::vector<std::time_t> coarse; // each read of the coarse clock, in turn
        std::vector<std::time_t> given; // each read of fnSeconds, in turn
        WallTime expected;
    };
    const Case cases[] = {
        {"time() lags the turn by a tick", {{turn, 2000000}}, {turn - 1}, {turn - 1}, {turn, 2}},
        {"time() caught up", {{turn, 2000000}}, {turn}, {turn}, {turn, 2}},
        {"away from a turn", {{turn, 500000000}}, {turn}, {turn}, {turn, 500}},
        {"a moved clock in the tick", {{turn, 2000000}}, {turn - 1}, {turn + 3600}, {turn + 3600, 2}},
        {"a clock of its own, the coarse one behind", {{turn, 3000000}}, {turn - 1}, {1000}, {1000, 3}},
        {"the real clock turned between the reads", {{turn - 1, 999000000}, {turn, 1000000}, {turn, 1500000}}, {turn},
         {turn}, {turn, 1}},
        // time() read before the coarse clock's turn: that reading is not taken.
        {"the coarse clock turned between the reads", {{turn, 5000000}, {turn, 5000000}, {turn, 6000000}},
         {turn - 1, turn, turn}, {turn - 1, turn}, {turn, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        size_t nRead = 0;
        const auto real = [&] {
            const timespec now = c.real[std::min(nRead, c.real.size() - 1)];
            ++nRead;
            return now;
        };
        size_t nCoarseRead = 0;
        const auto coarse = [&] {
            const std::time_t now = c.coarse[std::min(nCoarseRead, c.coarse.size() - 1)];
            ++nCoarseRead;
            return timespec{now, 0};
        };
        size_t nGivenRead = 0;
        const auto given = [&] { return c.given[std::min(nGivenRead++, c.given.size() - 1)]; };
        const WallTime read = WallTimeNow(given, real, coarse);
        EXPECT_EQ(c.expected.seconds, read.seconds);
        EXPECT_EQ(c.expected.nMs, read.nMs);
    }
}

// Of the machine's own clocks, with time(): read around turns of the second, never a second
// before the real clock's second read before it.
TEST(WallTimeTest, ALineJustAfterASecondTurnsCarriesThatSecond)
{
    int nTurnsSeen = 0;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    timespec last = {};
    (void)::clock_gettime(CLOCK_REALTIME, &last);
    while (nTurnsSeen < 2 && std::chrono::steady_clock::now() < bound)
    {
        timespec before = {};
        (void)::clock_gettime(CLOCK_REALTIME, &before);
        const WallTime read = WallTimeNow([] { return std::time(nullptr); });
        timespec after = {};
        (void)::clock_gettime(CLOCK_REALTIME, &after);
        ASSERT_LE(before.tv_sec, read.seconds) << "read " << read.seconds << "." << read.nMs << " at " << before.tv_sec << "."
                                               << before.tv_nsec / 1000000;
        ASSERT_GE(after.tv_sec, read.seconds);
        nTurnsSeen += before.tv_sec != last.tv_sec ? 1 : 0;
        last = before;
    }
    EXPECT_EQ(2, nTurnsSeen) << "the clock did not turn twice within ten seconds";
}

} // namespace
