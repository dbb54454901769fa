// The note journal across runs of the program: records left unreported by an earlier run,
// a record cut short by a stop in mid-write, and the emptying once every note is reported.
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
    ASSERT_EQ(1u, NoteJournal::RecordNoteTaken(7, 500, 500));
    ASSERT_EQ(2u, NoteJournal::RecordNoteTaken(7, 1000, 1500));
    ASSERT_EQ(3u, NoteJournal::RecordNoteTaken(7, 2000, 3500));
    ASSERT_TRUE(NoteJournal::MarkNoteReported(1));
    NoteJournal::CloseJournal();
    const std::string strWhole = ReadFile(NoteJournal::JOURNAL_FILE_NAME);
    WriteFile(NoteJournal::JOURNAL_FILE_NAME, strWhole + strWhole.substr(0, NoteJournal::RECORD_SIZE / 2));

    // This run sees the two unmarked ones; the cut record is left out, the next note follows it.
    const auto unreported = NoteJournal::UnreportedFromEarlierRuns();
    EXPECT_EQ((std::vector<uint32_t>{1000, 2000}), ValuesOf(unreported));
    ASSERT_EQ(2u, unreported.size());
    EXPECT_EQ(2u, unreported[0].ulNumber);
    EXPECT_EQ(1500u, unreported[0].ulTotal);
    EXPECT_EQ(7, unreported[1].nCashInId);
    EXPECT_EQ(5u, NoteJournal::RecordNoteTaken(8, 100, 100));
    EXPECT_EQ((std::vector<uint32_t>{500, 1000, 2000, 100}), ValuesOf(NoteJournal::ReadRecords()));
    // This run's own note is not an earlier run's.
    EXPECT_EQ(2u, NoteJournal::UnreportedFromEarlierRuns().size());

    // Emptied only once every whole record is marked; the numbering starts again.
    ASSERT_TRUE(NoteJournal::MarkNoteReported(2));
    ASSERT_TRUE(NoteJournal::MarkNoteReported(3));
    EXPECT_FALSE(NoteJournal::EmptyWhenAllReported());
    ASSERT_TRUE(NoteJournal::MarkNoteReported(5));
    EXPECT_TRUE(NoteJournal::UnreportedFromEarlierRuns().empty());
    EXPECT_TRUE(NoteJournal::EmptyWhenAllReported());
    EXPECT_EQ("", ReadFile(NoteJournal::JOURNAL_FILE_NAME));
    EXPECT_EQ(1u, NoteJournal::RecordNoteTaken(9, 500, 500));
    NoteJournal::CloseJournal();
}

TEST(NoteJournal, ACashInStartMarksWhereItsNotesBeginWhileEarlierNotesAreUnreported)
{
    InstallationTree tree;
    WorkingFolder folder(tree);
    NoteJournal::CloseJournal();
    // No journal, or all its notes reported: the new cash-in's notes are the whole journal.
    EXPECT_TRUE(NoteJournal::RecordCashInStarted());
    EXPECT_FALSE(FileExists(NoteJournal::JOURNAL_FILE_NAME));
    ASSERT_EQ(1u, NoteJournal::RecordNoteTaken(7, 500, 500));
    ASSERT_TRUE(NoteJournal::MarkNoteReported(1));
    EXPECT_TRUE(NoteJournal::RecordCashInStarted());
    EXPECT_EQ("", ReadFile(NoteJournal::JOURNAL_FILE_NAME));
    ASSERT_EQ(1u, NoteJournal::RecordNoteTaken(8, 1000, 1000));
    ASSERT_EQ(2u, NoteJournal::RecordNoteTaken(8, 2000, 3000));
    EXPECT_EQ((std::vector<uint32_t>{1000, 2000}), ValuesOf(NoteJournal::NotesOfLastCashIn()));

    // A note still unreported: the next cash-in begins with a mark, which is no note.
    ASSERT_TRUE(NoteJournal::MarkNoteReported(1));
    EXPECT_TRUE(NoteJournal::RecordCashInStarted());
    EXPECT_TRUE(NoteJournal::NotesOfLastCashIn().empty());
    ASSERT_EQ(4u, NoteJournal::RecordNoteTaken(9, 500, 500));
    EXPECT_EQ((std::vector<uint32_t>{500}), ValuesOf(NoteJournal::NotesOfLastCashIn()));
    const std::vector<std::string> lines = SplitLines(ReadFile(NoteJournal::JOURNAL_FILE_NAME));
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("S 0000000003 0000000000 0000000000 0000000000", lines[2]);

    // An earlier run's unreported notes leave the mark out; a journal of marked notes and a
    // mark is emptied.
    NoteJournal::CloseJournal();
    EXPECT_EQ((std::vector<uint32_t>{2000, 500}), ValuesOf(NoteJournal::UnreportedFromEarlierRuns()));
    ASSERT_TRUE(NoteJournal::MarkNoteReported(2));
    ASSERT_TRUE(NoteJournal::MarkNoteReported(4));
    EXPECT_TRUE(NoteJournal::EmptyWhenAllReported());
    NoteJournal::CloseJournal();
}
