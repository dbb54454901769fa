// The note journal across runs of the program: records left unreported by an earlier run,
// a record cut short by a stop in mid-write, the emptying once every note is reported, and
// the notes' identities, which stay what they were across runs and emptyings.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CarvellTestSupport.h"
#include "NoteJournal.h"

namespace
{

using namespace CarvellTesting;

std::vector<uint32_t> ValuesOf(const std::vector<JournalRecord>& records)
{
    std::vector<uint32_t> values;
    for (const auto& record : records)
        values.push_back(record.ulValue);
    return values;
}

std::vector<std::string> IdentitiesOf(const std::vector<JournalRecord>& records)
{
    std::vector<std::string> identities;
    for (const auto& record : records)
        identities.push_back(NoteJournal::NoteIdentity(record).c_str());
    return identities;
}

// A fresh tree, the working folder in it, and its journal.
struct JournalTree
{
    InstallationTree tree;
    WorkingFolder folder{tree};
    std::unique_ptr<NoteJournal> pJournal{new NoteJournal(tree.Path("Config"))};

    NoteJournal& Journal() { return *pJournal; }
    std::string Path() const { return pJournal->JournalPath(); }
    // The journal as the next run of the program finds it.
    NoteJournal& Restart()
    {
        pJournal.reset();
        pJournal.reset(new NoteJournal(tree.Path("Config")));
        return *pJournal;
    }
    // The cash-in number of the journal's mark in that record.
    unsigned long MarkedCashIn(size_t nRecord) const
    {
        const std::vector<JournalSlot> slots = JournalSlotsAt(Path());
        if (nRecord >= slots.size() || slots[nRecord].eKind != JournalSlot::MARK)
        {
            ADD_FAILURE() << "no mark in record " << nRecord + 1;
            return 0;
        }
        return slots[nRecord].record.ulCashInNumber;
    }
};

// The identity of the n-th note of that value in the cash-in.
std::string Id(unsigned long ulCashIn, uint32_t ulValue, uint32_t nNth)
{
    return std::to_string(ulCashIn) + "-" + std::to_string(ulValue * NoteJournal::PLACE_FACTOR + nNth);
}

} // namespace

TEST(NoteJournal, AnEarlierRunsUnmarkedRecordsAreFoundUpToTheLastWholeRecord)
{
    JournalTree files;
    NoteJournal* pJournal = &files.Journal();
    EXPECT_TRUE(pJournal->ReadRecords().empty());
    EXPECT_FALSE(pJournal->EmptyWhenAllReported());
    EXPECT_FALSE(FileExists(files.Path())); // readers create nothing

    // The earlier run: three notes, the first reported, then a stop in mid-write.
    ASSERT_EQ(1u, pJournal->RecordNoteTaken(7, 500, 500).ulNumber);
    ASSERT_EQ(2u, pJournal->RecordNoteTaken(7, 1000, 1500).ulNumber);
    ASSERT_EQ(3u, pJournal->RecordNoteTaken(7, 2000, 3500).ulNumber);
    ASSERT_TRUE(pJournal->MarkNoteReported(1));
    const std::string strWhole = ReadFile(files.Path());
    WriteFile(files.Path(), strWhole + strWhole.substr(0, NoteJournal::RECORD_SIZE / 2));
    EXPECT_EQ(JournalSlot::TORN, JournalSlotsAt(files.Path()).back().eKind);

    // This run sees the two unmarked ones; the cut record is cut off, the next note takes its slot.
    pJournal = &files.Restart();
    const auto unreported = pJournal->UnreportedFromEarlierRuns();
    EXPECT_EQ((std::vector<uint32_t>{1000, 2000}), ValuesOf(unreported));
    ASSERT_EQ(2u, unreported.size());
    EXPECT_EQ(2u, unreported[0].ulNumber);
    EXPECT_EQ(1500u, unreported[0].ulTotal);
    EXPECT_EQ(7, unreported[1].nCashInId);
    EXPECT_EQ(4u, pJournal->RecordNoteTaken(8, 100, 100).ulNumber);
    EXPECT_EQ((std::vector<uint32_t>{500, 1000, 2000, 100}), ValuesOf(pJournal->ReadRecords()));
    // This run's own note is not an earlier run's.
    EXPECT_EQ(2u, pJournal->UnreportedFromEarlierRuns().size());

    // Emptied only once every whole record is marked; the numbering starts again.
    ASSERT_TRUE(pJournal->MarkNoteReported(2));
    ASSERT_TRUE(pJournal->MarkNoteReported(3));
    EXPECT_FALSE(pJournal->EmptyWhenAllReported());
    ASSERT_TRUE(pJournal->MarkNoteReported(4));
    EXPECT_TRUE(pJournal->UnreportedFromEarlierRuns().empty());
    EXPECT_TRUE(pJournal->EmptyWhenAllReported());
    EXPECT_EQ("", ReadFile(files.Path()));
    EXPECT_EQ(1u, pJournal->RecordNoteTaken(9, 500, 500).ulNumber);
    // Notes without a cash-in's mark before them have no identity.
    EXPECT_EQ((std::vector<std::string>{""}), IdentitiesOf(pJournal->ReadRecords()));
}

TEST(NoteJournal, EachCashInBeginsWithAMarkAndItsNotesKeepTheirPlacesAcrossRunsAndEmptyings)
{
    JournalTree files;
    NoteJournal* pJournal = &files.Journal();
    const unsigned long ulBefore = static_cast<unsigned long>(std::time(nullptr));
    // No journal: the cash-in's mark is the first record, numbered from the time.
    EXPECT_TRUE(pJournal->RecordCashInStarted());
    const unsigned long ulFirst = files.MarkedCashIn(0);
    EXPECT_GE(ulFirst, ulBefore);
    EXPECT_EQ(2u, pJournal->RecordNoteTaken(7, 500, 500).ulNumber);
    EXPECT_EQ(Id(ulFirst, 1000, 1), NoteJournal::NoteIdentity(pJournal->RecordNoteTaken(7, 1000, 1500)).c_str());
    EXPECT_EQ((std::vector<uint32_t>{500, 1000}), ValuesOf(pJournal->NotesOfLastCashIn()));

    // A note still unreported: the next cash-in's mark follows it, with a higher number,
    // and its notes of each value count from 1 again.
    ASSERT_TRUE(pJournal->MarkNoteReported(2));
    EXPECT_TRUE(pJournal->RecordCashInStarted());
    const unsigned long ulSecond = files.MarkedCashIn(3);
    EXPECT_GT(ulSecond, ulFirst);
    EXPECT_TRUE(pJournal->NotesOfLastCashIn().empty());
    EXPECT_EQ(5u, pJournal->RecordNoteTaken(9, 2000, 2000).ulNumber);
    EXPECT_EQ((std::vector<uint32_t>{2000}), ValuesOf(pJournal->NotesOfLastCashIn()));

    // The next run sees the unreported notes with the identities they were sent with, and
    // its own notes go on from the places on file.
    pJournal = &files.Restart();
    const auto unreported = pJournal->UnreportedFromEarlierRuns();
    EXPECT_EQ((std::vector<uint32_t>{1000, 2000}), ValuesOf(unreported));
    EXPECT_EQ((std::vector<std::string>{Id(ulFirst, 1000, 1), Id(ulSecond, 2000, 1)}), IdentitiesOf(unreported));
    EXPECT_EQ(Id(ulSecond, 2000, 2), NoteJournal::NoteIdentity(pJournal->RecordNoteTaken(9, 2000, 4000)).c_str());

    // Emptied with every note reported, the journal keeps the last cash-in's mark, which
    // holds the highest n of its places: a note journaled after the end (the recovery of a
    // cash-in the server missed notes of) takes a place above every one given, of any
    // value, also after a restart.
    ASSERT_TRUE(pJournal->MarkNoteReported(3));
    ASSERT_TRUE(pJournal->MarkNoteReported(5));
    EXPECT_FALSE(pJournal->EmptyWhenAllReported());
    ASSERT_TRUE(pJournal->MarkNoteReported(6));
    EXPECT_TRUE(pJournal->EmptyWhenAllReported());
    const std::vector<JournalSlot> kept = JournalSlotsAt(files.Path());
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(JournalSlot::MARK, kept[0].eKind);
    EXPECT_EQ(ulSecond, kept[0].record.ulCashInNumber);
    EXPECT_EQ(2u, kept[0].record.ulPlace);
    EXPECT_EQ(2u, kept[0].record.ulValue);
    EXPECT_FALSE(pJournal->EmptyWhenAllReported()); // a mark alone has nothing to empty
    pJournal = &files.Restart();
    const JournalRecord late = pJournal->RecordNoteTaken(9, 1000, 3500);
    EXPECT_EQ(2u, late.ulNumber);
    EXPECT_EQ(Id(ulSecond, 1000, 3), NoteJournal::NoteIdentity(late).c_str());

    // A cash-in started with every note reported empties the journal down to its own mark,
    // numbered above the last.
    ASSERT_TRUE(pJournal->MarkNoteReported(2));
    EXPECT_TRUE(pJournal->RecordCashInStarted());
    ASSERT_EQ(1u, JournalSlotsAt(files.Path()).size());
    EXPECT_GT(files.MarkedCashIn(0), ulSecond);
    EXPECT_EQ(Id(files.MarkedCashIn(0), 500, 1), NoteJournal::NoteIdentity(pJournal->RecordNoteTaken(10, 500, 500)).c_str());
}

// The records as written: the fields in their places, the check over what comes before it
// with a report read as taken, so that a report rewrites the state byte alone.
TEST(NoteJournal, ARecordIsItsStateSixTenDigitFieldsAndACheckAndAReportRewritesItsStateAlone)
{
    JournalTree files;
    NoteJournal& journal = files.Journal();
    ASSERT_TRUE(journal.RecordCashInStarted({{500, 3}}));
    const unsigned long ulCashIn = files.MarkedCashIn(0);
    ASSERT_EQ(3u, journal.RecordNoteTaken(7, 500, 500).ulNumber);
    const std::string strTaken = ReadFile(files.Path());
    ASSERT_TRUE(journal.MarkNoteReported(3));
    const std::string strReported = ReadFile(files.Path());
    ASSERT_EQ(3u * NoteJournal::RECORD_SIZE, strReported.size());
    char note[96];
    std::snprintf(note, sizeof(note), " 0000000003 0000000007 0000000500 0000000500 %010lu 0000500001 ", ulCashIn);
    EXPECT_EQ(std::string("R") + note, strReported.substr(2 * NoteJournal::RECORD_SIZE, 68));
    EXPECT_EQ('\n', strReported.back());
    // The report changed that one byte.
    std::string strAsTaken = strReported;
    strAsTaken[2 * NoteJournal::RECORD_SIZE] = 'T';
    EXPECT_EQ(strTaken, strAsTaken);
    char mark[96];
    std::snprintf(mark, sizeof(mark), "S 0000000001 %010lu 0000000000 0000000001 %010lu 0000000000 ", ulCashIn, ulCashIn);
    EXPECT_EQ(mark, strReported.substr(0, 68));
    std::snprintf(mark, sizeof(mark), "C 0000000002 0000000000 0000000500 0000000003 %010lu 0000000000 ", ulCashIn);
    EXPECT_EQ(mark, strReported.substr(NoteJournal::RECORD_SIZE, 68));
    const std::vector<JournalSlot> slots = ReadJournalSlots(strReported);
    ASSERT_EQ(3u, slots.size());
    EXPECT_EQ(JournalSlot::COUNT, slots[1].eKind);
    EXPECT_EQ(3u, slots[1].record.ulTotal);
    EXPECT_TRUE(slots[2].record.bReported);
}

TEST(NoteJournal, NotesAfterAMarkOfAnEarlierVersionHaveNoIdentityAndTheNextCashInIsNumberedFromTheTime)
{
    JournalTree files;
    WriteFile(files.Path(), "T 0000000001 0000000007 0000000500 0000000500\n"
                            "S 0000000002 0000000000 0000000000 0000000000\n"
                            "T 0000000003 0000000008 0000001000 0000001000\n");
    NoteJournal& journal = files.Journal();
    const auto unreported = journal.UnreportedFromEarlierRuns();
    EXPECT_EQ((std::vector<uint32_t>{500, 1000}), ValuesOf(unreported));
    EXPECT_EQ((std::vector<std::string>{"", ""}), IdentitiesOf(unreported));
    EXPECT_TRUE(NoteJournal::NoteIdentity(journal.RecordNoteTaken(8, 2000, 3000)).empty());
    const unsigned long ulBefore = static_cast<unsigned long>(std::time(nullptr));
    EXPECT_TRUE(journal.RecordCashInStarted());
    EXPECT_GE(files.MarkedCashIn(4), ulBefore);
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
        JournalTree files;
        NoteJournal* pJournal = &files.Journal();
        ASSERT_TRUE(pJournal->RecordCashInStarted());
        const unsigned long ulCashIn = files.MarkedCashIn(0);
        for (uint32_t ulValue : {500u, 1000u, 2000u})
            ASSERT_NE(0u, pJournal->RecordNoteTaken(7, ulValue, ulValue).ulNumber);
        // A report rewrites the state alone; the record still checks.
        ASSERT_TRUE(pJournal->MarkNoteReported(2));
        std::string strText = ReadFile(files.Path());
        testCase.damage(strText, testCase.nRecord * NoteJournal::RECORD_SIZE);
        WriteFile(files.Path(), strText);
        EXPECT_EQ(JournalSlot::DAMAGED, JournalSlotsAt(files.Path()).at(testCase.nRecord).eKind);

        pJournal = &files.Restart();
        EXPECT_EQ(1u, pJournal->DamagedRecords());
        std::vector<std::string> expected;
        const uint32_t values[] = {500, 1000, 2000};
        for (size_t nNote = 1; nNote <= 3; ++nNote)
        {
            if (nNote != testCase.nRecord)
                expected.push_back(Id(ulCashIn, values[nNote - 1], 1));
        }
        std::vector<std::string> identities;
        for (const auto& record : pJournal->ReadRecords())
        {
            if (!record.bCashInStart)
                identities.push_back(NoteJournal::NoteIdentity(record).c_str());
        }
        EXPECT_EQ(expected, identities);
        EXPECT_EQ(testCase.nRecord == 0 ? 0u : ulCashIn, pJournal->ReadLastCashIn().ulCashInNumber);
    }
}

// The last cash-in number given is kept apart from the journal: a journal lost after cash-ins
// numbered ahead of the clock goes on above them.
TEST(NoteJournal, CashInNumbersGoOnAboveTheLastGivenWhenTheJournalIsLost)
{
    JournalTree files;
    NoteJournal* pJournal = &files.Journal();
    unsigned long ulLast = 0;
    for (int n = 0; n < 6; ++n)
    {
        ASSERT_TRUE(pJournal->RecordCashInStarted());
        EXPECT_GT(files.MarkedCashIn(0), ulLast);
        ulLast = files.MarkedCashIn(0);
    }
    ASSERT_EQ(0, std::remove(files.Path().c_str()));
    pJournal = &files.Restart();
    ASSERT_TRUE(pJournal->RecordCashInStarted());
    EXPECT_GT(files.MarkedCashIn(0), ulLast);
    EXPECT_EQ(std::to_string(files.MarkedCashIn(0)) + "\n", ReadFile(pJournal->CashInNumberPath()));
}

// A start's counts are taken only when every count its mark names is on file behind it: a
// write cut short, or a mark of an earlier version (which names none), counts nothing.
TEST(NoteJournal, AMarkIsCountedOnlyWithEveryCountItNames)
{
    const struct
    {
        const char* szCase;
        uint32_t ulNamed; // the counts the mark names
        size_t nCounts;   // the counts on file behind it
        bool bCounted;
    } cases[] = {
        {"the whole start", 3, 3, true},
        {"two counts of three", 3, 2, false},
        {"one count of three", 3, 1, false},
        {"the mark alone", 3, 0, false},
        {"a mark of an earlier version with its counts", 0, 3, false},
    };
    const uint32_t ulCashIn = 1798000000;
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        JournalTree files;
        std::vector<JournalSlot> slots{JournalMarkSlot(ulCashIn, 0, testCase.ulNamed)};
        for (size_t n = 0; n < testCase.nCounts; ++n)
            slots.push_back(JournalCountSlot(ulCashIn, 500 * static_cast<uint32_t>(n + 1), 3));
        std::string strText;
        for (size_t n = 0; n < slots.size(); ++n)
        {
            slots[n].record.ulNumber = static_cast<uint32_t>(n + 1);
            strText += FormatJournalSlot(slots[n]);
        }
        WriteFile(files.Path(), strText);
        const LastCashIn last = files.Journal().ReadLastCashIn();
        EXPECT_EQ(ulCashIn, last.ulCashInNumber);
        EXPECT_EQ(testCase.bCounted, last.bCounted);
        EXPECT_EQ(testCase.bCounted ? 3u : 0u, last.countAtStart.size());
    }
}

namespace
{

// A line of the reconcile file as the server writes it, its check at its end.
std::string ReconcileLine(const std::string& strFields)
{
    char check[9];
    std::snprintf(check, sizeof(check), "%08x", JournalCrc32(strFields.data(), strFields.size()));
    return strFields + "\t" + check + "\n";
}

std::vector<std::string> IdsOf(const std::vector<NotesToReconcile>& reconciles)
{
    std::vector<std::string> ids;
    for (const NotesToReconcile& reconcile : reconciles)
        ids.push_back(reconcile.strId);
    return ids;
}

} // namespace

// What the reconcile file holds that does not read (a junk line, lines its first line counts
// and it lacks, an empty file) is told under an identity given once, never one made from its
// text: the same again on file is another reconcile, and each keeps its identity across a
// restart until it is heard.
TEST(NoteJournal, WhatTheReconcileFileHoldsThatDoesNotReadHasAnIdentityOfItsOwnThatLasts)
{
    JournalTree files;
    const std::string strFile = files.Journal().ReconcilePath();
    const std::string strNumberFile = files.Journal().ReconcileNumberPath();
    struct Case
    {
        const char* szCase;
        std::string strText;
    } cases[] = {
        {"a junk line", "junk\n"},
        {"zeros", std::string(300, '\0')},
        {"lines missing", "#carvellNotesToReconcile\t2\t7\n"},
        {"an empty file", ""},
    };
    std::set<std::string> given;
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        for (int nLoss = 0; nLoss < 2; ++nLoss)
        {
            WriteFile(strFile, testCase.strText);
            const std::vector<std::string> ids = IdsOf(files.Restart().ReconcilesNotHeard());
            ASSERT_EQ(1u, ids.size()) << ReadFile(strFile);
            EXPECT_NE(0u, ids[0].find("R0-"));
            EXPECT_TRUE(given.insert(ids[0]).second) << ids[0] << " given twice";
            // Read again, and by the next run: the same identity, the file as it keeps it.
            EXPECT_EQ(ids, IdsOf(files.Journal().ReconcilesNotHeard()));
            EXPECT_EQ(ids, IdsOf(files.Restart().ReconcilesNotHeard()));
            if (testCase.strText.size() > 100)
            {
                EXPECT_NE(std::string::npos, ReadFile(strFile).find(testCase.strText)) << "not kept as it was read";
            }
            files.Journal().ReconcileHeard(ids[0]);
            files.Journal().AwaitReconcilesHeardTakenOff();
            EXPECT_TRUE(files.Restart().ReconcilesNotHeard().empty());
        }
    }
    // Two like lines in one file are two reconciles.
    WriteFile(strFile, "junk\njunk\n");
    const std::vector<std::string> ids = IdsOf(files.Restart().ReconcilesNotHeard());
    ASSERT_EQ(2u, ids.size());
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids, IdsOf(files.Restart().ReconcilesNotHeard()));
    EXPECT_FALSE(ReadFile(strNumberFile).empty());
}

// The identity numbers go on one above the last where the number file vouches for it, and
// from a random step where it is lost or older than the reconcile file: every counter lost,
// in the same second, an identity made anew is not one given before.
TEST(NoteJournal, ReconcileNumbersGoOnFromARandomStepWhereNoNumberFileVouchesForThem)
{
    JournalTree files;
    const std::string strFile = files.Journal().ReconcilePath();
    const std::string strNumberFile = files.Journal().ReconcileNumberPath();
    const auto numberOf = [](const std::string& strId) { return std::stoul(strId.substr(strId.find('-') + 1)); };
    std::set<unsigned long> numbers;
    for (int nLoss = 0; nLoss < 8; ++nLoss)
    {
        ::unlink(strFile.c_str());
        ::unlink(strNumberFile.c_str());
        WriteFile(strFile, "junk\n");
        const std::vector<std::string> ids = IdsOf(files.Restart().ReconcilesNotHeard());
        ASSERT_EQ(1u, ids.size());
        EXPECT_TRUE(numbers.insert(numberOf(ids[0])).second) << ids[0];
    }
    // The number file vouches: one above, also with the reconcile file deleted.
    const unsigned long ulLast = std::stoul(ReadFile(strNumberFile));
    ::unlink(strFile.c_str());
    WriteFile(strFile, "junk\n");
    EXPECT_EQ(ulLast + 1, numberOf(IdsOf(files.Restart().ReconcilesNotHeard()).at(0)));
    // A number file older than the reconcile file (restored): a random step above both.
    WriteFile(strNumberFile, "3\n");
    WriteFile(strFile, "#carvellNotesToReconcile\t0\t" + std::to_string(ulLast + 1) + "\njunk\n");
    EXPECT_LT(ulLast + 1, numberOf(IdsOf(files.Restart().ReconcilesNotHeard()).at(0)));
}

// A reconcile whose booked identities a lane was told only in part ("... more on File"):
// once heard it leaves the reconcile file, and its booked identities stay, whole, in the
// file the cash office reads.
TEST(NoteJournal, TheBookedIdentitiesOfALongReconcileStayForTheOfficeOnceItIsHeard)
{
    JournalTree files;
    std::string strBooked;
    for (int n = 0; n < 3000; ++n)
        strBooked += (strBooked.empty() ? "" : " ") + std::string("x") + std::to_string(n) + "-1:500";
    ASSERT_NE(std::string::npos, NoteJournal::BookedIdsAsTold(strBooked).find("more on File"));
    WriteFile(files.Journal().ReconcilePath(),
              "#carvellNotesToReconcile\t2\t2\n" + ReconcileLine("R1800000000-1\t7\t3000\t1500000\t3000\t1500000\t" + strBooked +
                                                                 "\tthe Note Journal is Damaged") +
                  ReconcileLine("R1800000000-2\t8\t1\t500\t1\t500\tx-1:500\tthe Note Journal is Damaged"));
    files.Journal().ReconcileHeard("R1800000000-1");
    files.Journal().ReconcileHeard("R1800000000-2");
    files.Journal().AwaitReconcilesHeardTakenOff();
    EXPECT_TRUE(files.Restart().ReconcilesNotHeard().empty());
    EXPECT_EQ("R1800000000-1\t" + strBooked + "\n", ReadFile(files.Journal().BookedIdsPath()));
}

// A reconcile kept in the journal (its file could not take it) goes from the journal by its
// state byte alone once the file takes it: a power loss that cuts that rewrite anywhere leaves
// it kept or set aside, never a damaged record, which a later start would tell as a note of an
// unknown amount. A record an earlier version set aside (a count of no cash-in) reads as set
// aside too.
TEST(NoteJournal, AKeptReconcileGoesByItsStateByteSoThatNoCutOfItsRewriteReadsAsDamaged)
{
    JournalTree files;
    NoteJournal& journal = files.Journal();
    ASSERT_TRUE(journal.RecordCashInStarted({{500, 0}}));
    ASSERT_NE(0u, journal.RecordNoteTaken(7, 500, 500).ulNumber);
    ASSERT_TRUE(journal.MarkNoteReported(3));
    ASSERT_EQ(0, ::mkdir(journal.ReconcilePath().c_str(), 0755));
    journal.ReconcileLastCashIn(ReconcileReason::NotesNotInCashIn, 0, 0);
    const std::string strKept = ReadFile(files.Path());
    const std::vector<JournalSlot> kept = ReadJournalSlots(strKept);
    size_t nKept = kept.size();
    for (size_t n = 0; n < kept.size(); ++n)
        nKept = kept[n].eKind == JournalSlot::RECONCILE ? n : nKept;
    ASSERT_LT(nKept, kept.size()) << strKept;

    ASSERT_EQ(0, ::rmdir(journal.ReconcilePath().c_str()));
    ASSERT_EQ(1u, journal.TakeNewReconciles().size());
    const std::string strAside = ReadFile(files.Path());
    ASSERT_EQ(strKept.size(), strAside.size());
    EXPECT_EQ(JournalSlot::ASIDE, ReadJournalSlots(strAside).at(nKept).eKind) << strAside;
    const size_t nAt = nKept * NoteJournal::RECORD_SIZE;
    size_t nChanged = 0;
    for (size_t n = 0; n < strKept.size(); ++n)
    {
        nChanged += strKept[n] != strAside[n] ? 1 : 0;
        EXPECT_TRUE(strKept[n] == strAside[n] || (n >= nAt && n < nAt + NoteJournal::RECORD_SIZE)) << "byte " << n;
    }
    EXPECT_EQ(1u, nChanged);
    for (size_t nCut = 0; nCut <= static_cast<size_t>(NoteJournal::RECORD_SIZE); ++nCut)
    {
        std::string strTorn = strKept;
        strTorn.replace(nAt, nCut, strAside, nAt, nCut);
        const JournalSlot::Kind eKind = ReadJournalSlots(strTorn).at(nKept).eKind;
        EXPECT_TRUE(eKind == JournalSlot::RECONCILE || eKind == JournalSlot::ASIDE) << "cut after " << nCut << " bytes";
    }

    JournalSlot earlier = JournalCountSlot(0, 0, 0);
    earlier.record.ulNumber = 1;
    EXPECT_EQ(JournalSlot::ASIDE, ReadJournalSlots(FormatJournalSlot(earlier)).at(0).eKind);
}

// What a power loss leaves of the ends of the reconcile file and of the booked identities'
// file: a last line that lacks only its line end, its check matching, reads whole (under its
// identity, not as a line that does not read), and booked identities appended after a cut
// line or a zero-filled end start on a line of their own.
TEST(NoteJournal, ALastLineLackingOnlyItsEndReadsWholeAndBookedIdentitiesStartOnALineOfTheirOwn)
{
    {
        JournalTree files;
        const std::string strLine = ReconcileLine("R1800000000-1\t7\t1\t500\t1\t500\t7-500001:500\tthe Note Journal is Damaged");
        WriteFile(files.Journal().ReconcilePath(), "#carvellNotesToReconcile\t1\t1\n" + strLine.substr(0, strLine.size() - 1));
        const std::vector<NotesToReconcile> read = files.Restart().ReconcilesNotHeard();
        ASSERT_EQ(1u, read.size());
        EXPECT_EQ("R1800000000-1", read[0].strId);
        EXPECT_EQ("the Note Journal is Damaged", read[0].strReason);
        EXPECT_TRUE(read[0].bAmountKnown);
        EXPECT_EQ(500u, read[0].ulAmount);
        EXPECT_EQ(1u, read[0].ulBookedNotes);
    }
    std::string strBooked;
    for (int n = 0; n < 3000; ++n)
        strBooked += (strBooked.empty() ? "" : " ") + std::string("x") + std::to_string(n) + "-1:500";
    const struct
    {
        const char* szCase;
        std::string strLeft; // what the booked identities' file holds
    } cases[] = {
        {"a cut line", "R1700000000-1\tx0-1:5"},
        {"a zero-filled end", "R1700000000-1\tx0-1:500\n" + std::string(40, '\0')},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        JournalTree files;
        WriteFile(files.Journal().BookedIdsPath(), testCase.strLeft);
        WriteFile(files.Journal().ReconcilePath(),
                  "#carvellNotesToReconcile\t1\t1\n" + ReconcileLine("R1800000000-1\t7\t3000\t1500000\t3000\t1500000\t" + strBooked +
                                                                     "\tthe Note Journal is Damaged"));
        files.Journal().ReconcileHeard("R1800000000-1");
        files.Journal().AwaitReconcilesHeardTakenOff();
        EXPECT_TRUE(files.Restart().ReconcilesNotHeard().empty());
        EXPECT_EQ(testCase.strLeft + "\nR1800000000-1\t" + strBooked + "\n", ReadFile(files.Journal().BookedIdsPath()));
    }
}

// A cash-in of two notes (1000 and 500, both reported) whose reconcile was kept in the
// journal, moved into its file (the cash-in's mark ended by a second mark of it) and heard.
void KeepAndHearTheReconcileOfACashInOfTwoNotes(NoteJournal& journal)
{
    ASSERT_TRUE(journal.RecordCashInStarted({{500, 0}, {1000, 0}}));
    const uint32_t ulFirst = journal.RecordNoteTaken(7, 1000, 1000).ulNumber;
    const uint32_t ulSecond = journal.RecordNoteTaken(7, 500, 1500).ulNumber;
    ASSERT_NE(0u, ulFirst);
    ASSERT_NE(0u, ulSecond);
    ASSERT_TRUE(journal.MarkNoteReported(ulFirst));
    ASSERT_TRUE(journal.MarkNoteReported(ulSecond));
    ASSERT_EQ(0, ::mkdir(journal.ReconcilePath().c_str(), 0755));
    journal.ReconcileLastCashIn(ReconcileReason::NotesNotInCashIn, 3, 2000);
    ASSERT_EQ(0, ::rmdir(journal.ReconcilePath().c_str()));
    const std::vector<NotesToReconcile> kept = journal.TakeNewReconciles();
    ASSERT_EQ(1u, kept.size());
    journal.ReconcileHeard(kept[0].strId);
    journal.AwaitReconcilesHeardTakenOff();
}

// The reconcile of that identity the journal holds on file, not heard yet.
NotesToReconcile ReconcileOnFile(NoteJournal& reading, const std::string& strId)
{
    for (const NotesToReconcile& reconcile : reading.ReconcilesNotHeard())
    {
        if (reconcile.strId == strId)
            return reconcile;
    }
    ADD_FAILURE() << strId << " is not on file";
    return NotesToReconcile();
}

// A cash-in of two notes whose reconcile was kept in the journal, moved into its file (the
// cash-in's mark ended by a second mark of it) and heard; then a recovery's reconcile filed
// before the end of that cash-in, and a power loss before the end is read: the reconcile, and
// the next start's settling of it, name the two notes on file as booked, as they name them
// its notes (the office pays none of them again).
TEST(NoteJournal, AReconcileFiledBeforeTheEndOfACashInWhoseKeptReconcileWentNamesItsNotesAsBooked)
{
    JournalTree files;
    ASSERT_NO_FATAL_FAILURE(KeepAndHearTheReconcileOfACashInOfTwoNotes(files.Journal()));

    const std::string strId = files.Restart().ReconcileBeforeCashInEnd(ReconcileReason::NoCounts, false, 0, 0);
    ASSERT_FALSE(strId.empty());
    NoteJournal& settling = files.Restart();
    settling.SettleReconcilesBeforeEnd();
    const NotesToReconcile settled = ReconcileOnFile(settling, strId);
    EXPECT_EQ(2u, settled.ulNotes);
    EXPECT_FALSE(settled.bAmountKnown);
    EXPECT_EQ(2u, settled.ulBookedNotes);
    EXPECT_EQ(1500u, settled.ulBookedAmount);
    EXPECT_EQ(2, std::count(settled.strBookedIds.begin(), settled.strBookedIds.end(), ':')) << settled.strBookedIds;
}

// As above, the journal emptied once the kept reconcile went (every note reported: the
// cash-in's mark alone is kept), and the recycler found with a cash-in open whose own mark
// never came: the reconcile filed before the end, and the next start's settling of it, name
// no notes as booked, not even none, as the journal no longer holds the two the lane booked
// (the office counting the cash-in against none booked would pay them again).
TEST(NoteJournal, AReconcileFiledBeforeTheEndOfACashInWhoseNotesAnEmptyingLeftOutNamesNoneAsBooked)
{
    JournalTree files;
    ASSERT_NO_FATAL_FAILURE(KeepAndHearTheReconcileOfACashInOfTwoNotes(files.Journal()));
    ASSERT_TRUE(files.Journal().EmptyWhenAllReported());
    const std::vector<JournalSlot> left = JournalSlotsAt(files.Path());
    ASSERT_EQ(1u, left.size());
    ASSERT_EQ(JournalSlot::MARK, left[0].eKind);

    const std::string strId = files.Restart().ReconcileBeforeCashInEnd(ReconcileReason::NoCounts, false, 0, 0);
    ASSERT_FALSE(strId.empty());
    const NotesToReconcile filed = ReconcileOnFile(files.Restart(), strId);
    EXPECT_FALSE(filed.bAmountKnown);
    EXPECT_FALSE(filed.bBookedKnown) << filed.ulBookedNotes << " booked: " << filed.strBookedIds;
    NoteJournal& settling = files.Restart();
    settling.SettleReconcilesBeforeEnd();
    const NotesToReconcile settled = ReconcileOnFile(settling, strId);
    EXPECT_FALSE(settled.bAmountKnown);
    EXPECT_FALSE(settled.bBookedKnown) << settled.ulBookedNotes << " booked: " << settled.strBookedIds;
}
