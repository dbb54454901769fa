// The note journal across runs of the program: records left unreported by an earlier run,
// a record cut short by a stop in mid-write, the emptying once every note is reported, and
// the notes' identities, which stay what they were across runs and emptyings.
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CarvellTestSupport.h"
#include "NoteJournal.h"

namespace
{

using namespace CarvellTesting;

std::vector<uint32_t> ValuesOf(const std::vector<NoteJournal::JournalRecord>& records)
{
    std::vector<uint32_t> values;
    for (const auto& record : records)
        values.push_back(record.ulValue);
    return values;
}

std::vector<std::string> IdentitiesOf(const std::vector<NoteJournal::JournalRecord>& records)
{
    std::vector<std::string> identities;
    for (const auto& record : records)
        identities.push_back(NoteJournal::NoteIdentity(record).c_str());
    return identities;
}

// The cash-in number of the journal's mark in that record.
unsigned long MarkedCashIn(size_t nRecord)
{
    const std::vector<std::string> lines = SplitLines(ReadFile(NoteJournal::JOURNAL_FILE_NAME));
    if (nRecord >= lines.size() || lines[nRecord].rfind("S ", 0) != 0)
    {
        ADD_FAILURE() << "no mark in record " << nRecord + 1;
        return 0;
    }
    return std::stoul(lines[nRecord].substr(13, 10));
}

std::string Id(unsigned long ulCashIn, int nPlace)
{
    return std::to_string(ulCashIn) + "-" + std::to_string(nPlace);
}

} // namespace

TEST(NoteJournal, AnEarlierRunsUnmarkedRecordsAreFoundUpToTheLastWholeRecord)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    NoteJournal::CloseJournal();
    EXPECT_TRUE(NoteJournal::ReadRecords().empty());
    EXPECT_FALSE(NoteJournal::EmptyWhenAllReported());
    EXPECT_FALSE(FileExists(NoteJournal::JOURNAL_FILE_NAME)); // readers create nothing

    // The earlier run: three notes, the first reported, then a stop in mid-write.
    ASSERT_EQ(1u, NoteJournal::RecordNoteTaken(7, 500, 500).ulNumber);
    ASSERT_EQ(2u, NoteJournal::RecordNoteTaken(7, 1000, 1500).ulNumber);
    ASSERT_EQ(3u, NoteJournal::RecordNoteTaken(7, 2000, 3500).ulNumber);
    ASSERT_TRUE(NoteJournal::MarkNoteReported(1));
    NoteJournal::CloseJournal();
    const std::string strWhole = ReadFile(NoteJournal::JOURNAL_FILE_NAME);
    WriteFile(NoteJournal::JOURNAL_FILE_NAME, strWhole + strWhole.substr(0, NoteJournal::RECORD_SIZE / 2));

    // This run sees the two unmarked ones; the cut record is cut off, the next note takes its slot.
    const auto unreported = NoteJournal::UnreportedFromEarlierRuns();
    EXPECT_EQ((std::vector<uint32_t>{1000, 2000}), ValuesOf(unreported));
    ASSERT_EQ(2u, unreported.size());
    EXPECT_EQ(2u, unreported[0].ulNumber);
    EXPECT_EQ(1500u, unreported[0].ulTotal);
    EXPECT_EQ(7, unreported[1].nCashInId);
    EXPECT_EQ(4u, NoteJournal::RecordNoteTaken(8, 100, 100).ulNumber);
    EXPECT_EQ((std::vector<uint32_t>{500, 1000, 2000, 100}), ValuesOf(NoteJournal::ReadRecords()));
    // This run's own note is not an earlier run's.
    EXPECT_EQ(2u, NoteJournal::UnreportedFromEarlierRuns().size());

    // Emptied only once every whole record is marked; the numbering starts again.
    ASSERT_TRUE(NoteJournal::MarkNoteReported(2));
    ASSERT_TRUE(NoteJournal::MarkNoteReported(3));
    EXPECT_FALSE(NoteJournal::EmptyWhenAllReported());
    ASSERT_TRUE(NoteJournal::MarkNoteReported(4));
    EXPECT_TRUE(NoteJournal::UnreportedFromEarlierRuns().empty());
    EXPECT_TRUE(NoteJournal::EmptyWhenAllReported());
    EXPECT_EQ("", ReadFile(NoteJournal::JOURNAL_FILE_NAME));
    EXPECT_EQ(1u, NoteJournal::RecordNoteTaken(9, 500, 500).ulNumber);
    // Notes without a cash-in's mark before them have no identity.
    EXPECT_EQ((std::vector<std::string>{""}), IdentitiesOf(NoteJournal::ReadRecords()));
    NoteJournal::CloseJournal();
}

TEST(NoteJournal, EachCashInBeginsWithAMarkAndItsNotesKeepTheirPlacesAcrossRunsAndEmptyings)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    NoteJournal::CloseJournal();
    const unsigned long ulBefore = static_cast<unsigned long>(std::time(nullptr));
    // No journal: the cash-in's mark is the first record, numbered from the time.
    EXPECT_TRUE(NoteJournal::RecordCashInStarted());
    const unsigned long ulFirst = MarkedCashIn(0);
    EXPECT_GE(ulFirst, ulBefore);
    EXPECT_EQ(2u, NoteJournal::RecordNoteTaken(7, 500, 500).ulNumber);
    EXPECT_EQ(Id(ulFirst, 2), NoteJournal::NoteIdentity(NoteJournal::RecordNoteTaken(7, 1000, 1500)).c_str());
    EXPECT_EQ((std::vector<uint32_t>{500, 1000}), ValuesOf(NoteJournal::NotesOfLastCashIn()));

    // A note still unreported: the next cash-in's mark follows it, with a higher number,
    // and its notes count from 1 again.
    ASSERT_TRUE(NoteJournal::MarkNoteReported(2));
    EXPECT_TRUE(NoteJournal::RecordCashInStarted());
    const unsigned long ulSecond = MarkedCashIn(3);
    EXPECT_GT(ulSecond, ulFirst);
    EXPECT_TRUE(NoteJournal::NotesOfLastCashIn().empty());
    EXPECT_EQ(5u, NoteJournal::RecordNoteTaken(9, 2000, 2000).ulNumber);
    EXPECT_EQ((std::vector<uint32_t>{2000}), ValuesOf(NoteJournal::NotesOfLastCashIn()));

    // The next run sees the unreported notes with the identities they were sent with, and
    // its own notes go on from the places on file.
    NoteJournal::CloseJournal();
    const auto unreported = NoteJournal::UnreportedFromEarlierRuns();
    EXPECT_EQ((std::vector<uint32_t>{1000, 2000}), ValuesOf(unreported));
    EXPECT_EQ((std::vector<std::string>{Id(ulFirst, 2), Id(ulSecond, 1)}), IdentitiesOf(unreported));
    EXPECT_EQ(Id(ulSecond, 2), NoteJournal::NoteIdentity(NoteJournal::RecordNoteTaken(9, 500, 2500)).c_str());

    // Emptied with every note reported, the journal keeps the last cash-in's mark, which
    // counts its notes: a note journaled after the end (the recovery of a cash-in the
    // server missed notes of) takes the next place, also after a restart.
    ASSERT_TRUE(NoteJournal::MarkNoteReported(3));
    ASSERT_TRUE(NoteJournal::MarkNoteReported(5));
    EXPECT_FALSE(NoteJournal::EmptyWhenAllReported());
    ASSERT_TRUE(NoteJournal::MarkNoteReported(6));
    EXPECT_TRUE(NoteJournal::EmptyWhenAllReported());
    char mark[96];
    std::snprintf(mark, sizeof(mark), "S 0000000001 %010lu 0000000002 0000000000 %010lu 0000000002 ", ulSecond, ulSecond);
    ASSERT_EQ(static_cast<size_t>(NoteJournal::RECORD_SIZE), ReadFile(NoteJournal::JOURNAL_FILE_NAME).size());
    EXPECT_EQ(mark, ReadFile(NoteJournal::JOURNAL_FILE_NAME).substr(0, 68));
    EXPECT_FALSE(NoteJournal::EmptyWhenAllReported()); // a mark alone has nothing to empty
    NoteJournal::CloseJournal();
    const NoteJournal::JournalRecord late = NoteJournal::RecordNoteTaken(9, 1000, 3500);
    EXPECT_EQ(2u, late.ulNumber);
    EXPECT_EQ(Id(ulSecond, 3), NoteJournal::NoteIdentity(late).c_str());

    // A cash-in started with every note reported empties the journal down to its own mark,
    // numbered above the last.
    ASSERT_TRUE(NoteJournal::MarkNoteReported(2));
    EXPECT_TRUE(NoteJournal::RecordCashInStarted());
    ASSERT_EQ(1u, SplitLines(ReadFile(NoteJournal::JOURNAL_FILE_NAME)).size());
    EXPECT_GT(MarkedCashIn(0), ulSecond);
    EXPECT_EQ(Id(MarkedCashIn(0), 1), NoteJournal::NoteIdentity(NoteJournal::RecordNoteTaken(10, 500, 500)).c_str());
    NoteJournal::CloseJournal();
}

TEST(NoteJournal, NotesAfterAMarkOfAnEarlierVersionHaveNoIdentityAndTheNextCashInIsNumberedFromTheTime)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    NoteJournal::CloseJournal();
    WriteFile(NoteJournal::JOURNAL_FILE_NAME, "T 0000000001 0000000007 0000000500 0000000500\n"
                                              "S 0000000002 0000000000 0000000000 0000000000\n"
                                              "T 0000000003 0000000008 0000001000 0000001000\n");
    const auto unreported = NoteJournal::UnreportedFromEarlierRuns();
    EXPECT_EQ((std::vector<uint32_t>{500, 1000}), ValuesOf(unreported));
    EXPECT_EQ((std::vector<std::string>{"", ""}), IdentitiesOf(unreported));
    EXPECT_TRUE(NoteJournal::NoteIdentity(NoteJournal::RecordNoteTaken(8, 2000, 3000)).empty());
    const unsigned long ulBefore = static_cast<unsigned long>(std::time(nullptr));
    EXPECT_TRUE(NoteJournal::RecordCashInStarted());
    EXPECT_GE(MarkedCashIn(4), ulBefore);
    NoteJournal::CloseJournal();
}

// Each record names its own identity and carries its own check: a damaged record is left
// out and counted, and the notes around it keep the identities they were sent with.
TEST(NoteJournal, ADamagedRecordIsCountedAndLeftOutAndShiftsNoOtherIdentity)
{
    const struct
    {
        const char* szCase;
        size_t nRecord; // the record damaged: 0 the mark, 1 to 3 the notes
        std::function<void(std::string&, size_t)> damage;
    } cases[] = {
        {"a value changed", 3, [](std::string& strText, size_t nAt) { strText[nAt + 33] = '9'; }},
        {"the mark unreadable", 0, [](std::string& strText, size_t nAt) { strText.replace(nAt, 10, "##########"); }},
        {"a note's bytes zeroed", 1, [](std::string& strText, size_t nAt) { strText.replace(nAt, 20, std::string(20, '\0')); }},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InstallationTree tree;
        WorkingFolder folder(tree);
        NoteJournal::CloseJournal();
        ASSERT_TRUE(NoteJournal::RecordCashInStarted());
        const unsigned long ulCashIn = MarkedCashIn(0);
        for (uint32_t ulValue : {500u, 1000u, 2000u})
            ASSERT_NE(0u, NoteJournal::RecordNoteTaken(7, ulValue, ulValue).ulNumber);
        // A report rewrites the state alone; the record still checks.
        ASSERT_TRUE(NoteJournal::MarkNoteReported(2));
        NoteJournal::CloseJournal();
        std::string strText = ReadFile(NoteJournal::JOURNAL_FILE_NAME);
        testCase.damage(strText, testCase.nRecord * NoteJournal::RECORD_SIZE);
        WriteFile(NoteJournal::JOURNAL_FILE_NAME, strText);

        EXPECT_EQ(1u, NoteJournal::DamagedRecords());
        std::vector<std::string> expected;
        for (int nPlace = 1; nPlace <= 3; ++nPlace)
        {
            if (static_cast<size_t>(nPlace) != testCase.nRecord)
                expected.push_back(Id(ulCashIn, nPlace));
        }
        std::vector<std::string> identities;
        for (const auto& record : NoteJournal::ReadRecords())
        {
            if (!record.bCashInStart)
                identities.push_back(NoteJournal::NoteIdentity(record).c_str());
        }
        EXPECT_EQ(expected, identities);
        EXPECT_EQ(testCase.nRecord == 0 ? 0u : ulCashIn, NoteJournal::ReadLastCashIn().ulCashInNumber);
        NoteJournal::CloseJournal();
    }
}

// The last cash-in number given is kept apart from the journal: a journal lost after cash-ins
// numbered ahead of the clock goes on above them.
TEST(NoteJournal, CashInNumbersGoOnAboveTheLastGivenWhenTheJournalIsLost)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    NoteJournal::CloseJournal();
    unsigned long ulLast = 0;
    for (int n = 0; n < 6; ++n)
    {
        ASSERT_TRUE(NoteJournal::RecordCashInStarted());
        EXPECT_GT(MarkedCashIn(0), ulLast);
        ulLast = MarkedCashIn(0);
    }
    NoteJournal::CloseJournal();
    ASSERT_EQ(0, std::remove(NoteJournal::JOURNAL_FILE_NAME));
    ASSERT_TRUE(NoteJournal::RecordCashInStarted());
    EXPECT_GT(MarkedCashIn(0), ulLast);
    EXPECT_EQ(std::to_string(MarkedCashIn(0)) + "\n", ReadFile(NoteJournal::CASH_IN_NUMBER_FILE_NAME));
    NoteJournal::CloseJournal();
}
