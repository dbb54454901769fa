// The note journal's last windows, each held against the simulator's ledger by a lane that
// credits each note identity once: a cash-in start cut anywhere in its synced write, a
// credited note whose synced record is later cut off, damage to any kind of record with the
// cash-in open or ended, a reconcile no lane heard, and the number file lost, restored or
// unreadable.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BnrSimulator.h"
#include "BusyLoops.h"
#include "CarvellTestSupport.h"
#include "KilledLane.h"
#include "NoteJournal.h"

namespace
{

using namespace CarvellTesting;

const uint32_t EVERY_NOTE_VALUE[] = {100, 200, 500, 1000, 2000, 5000, 10000};

// The slot of the journal's last mark.
size_t LastMarkIndex(const std::vector<JournalSlot>& slots)
{
    for (size_t n = slots.size(); n > 0; --n)
    {
        if (slots[n - 1].eKind == JournalSlot::MARK)
            return n - 1;
    }
    ADD_FAILURE() << "no mark in the journal";
    return 0;
}

} // namespace

// A cash-in's start writes its mark and a count of the recycler per note value in one synced
// write; a power loss may leave any first part of it. Cut at every record boundary and inside
// every record, with the recycler's counters of every value above 0, the restart credits no
// note the recycler did not take.
TEST(ServerKill, AStartWriteCutAnywhereCreditsNoNoteTheCashInDidNotTake)
{
    KilledLane lane;
    BnrSimulator& simulator = lane.Simulator();
    lane.Start();
    lane.OpenCashIn();
    for (uint32_t ulValue : EVERY_NOTE_VALUE)
        lane.InsertNote(ulValue, true);
    EndCashIn(lane);
    const size_t nWrite = (1 + sizeof(EVERY_NOTE_VALUE) / sizeof(EVERY_NOTE_VALUE[0])) * NoteJournal::RECORD_SIZE;
    std::vector<size_t> cuts;
    for (size_t nAt = 0; nAt <= nWrite; nAt += NoteJournal::RECORD_SIZE)
    {
        cuts.push_back(nAt);
        if (nAt < nWrite)
            cuts.push_back(nAt + NoteJournal::RECORD_SIZE / 2);
    }
    for (size_t nCut : cuts)
    {
        SCOPED_TRACE("the start write cut after " + std::to_string(nCut) + " of its " + std::to_string(nWrite) + " bytes");
        lane.Command("StartCashInputTransaction");
        lane.Await("<Status>BillCollectionStarted</Status>");
        lane.Kill();
        const std::string strJournal = lane.Journal();
        const size_t nStart = static_cast<size_t>(NoteJournal::RecordOffset(LastMarkIndex(ReadJournalSlots(strJournal)) + 1));
        ASSERT_EQ(nStart + nWrite, strJournal.size()) << strJournal;
        WriteFile(lane.JournalPath(), strJournal.substr(0, nStart + nCut));

        lane.Start();
        size_t nRepeated = 0;
        ExpectEveryNoteCreditedOnce(lane, nRepeated);
        ASSERT_TRUE(WaitFor([&] { return !simulator.CashInOpen(); }));
        if (HasFailure())
            return;
    }
    EXPECT_EQ(7u, TakenValues(simulator).size());
}

// Notes credited and marked, their synced records then lost from the journal's end (a
// restore, storage that loses synced data), a note taken while the server is dead: the
// recovery gives each lost note the identity it was credited under, so the lane credits
// it no second time, and the note taken while dead once.
TEST(ServerKill, ACreditedNoteWhoseRecordIsCutOffIsSentAgainUnderItsIdentity)
{
    for (size_t nLost : {1u, 2u, 3u})
    {
        SCOPED_TRACE(std::to_string(nLost) + " records lost from the end");
        KilledLane lane;
        BnrSimulator& simulator = lane.Simulator();
        lane.Start();
        lane.OpenCashIn();
        for (uint32_t ulValue : {500u, 500u, 2000u, 1000u})
            lane.InsertNote(ulValue, true);
        ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
        lane.Kill();
        ASSERT_TRUE(simulator.InsertNote(500));
        const std::string strJournal = lane.Journal();
        WriteFile(lane.JournalPath(), strJournal.substr(0, strJournal.size() - nLost * NoteJournal::RECORD_SIZE));

        lane.Start();
        size_t nRepeated = 0;
        ExpectEveryNoteCreditedOnce(lane, nRepeated);
        EXPECT_EQ(nLost, nRepeated);
        EXPECT_TRUE(WaitFor([&] { return !simulator.CashInOpen(); }));
    }
}

namespace
{

enum class Damaged
{
    Mark,
    Count,
    ReportedNote,
    UnbookedNote
};

} // namespace

// A cash-in of three notes to a lane that acknowledges: two booked, the last heard and not
// booked, the cash-in open or ended by the lane, the server killed; then 1 to 8 bits of one
// record flipped. The restart tells the lane the cash-in's notes and amount for the cash
// office with the notes it credits by their identities; it credits the rest of the notes
// once; once the lane said it heard the reconcile, no later lane hears it.
TEST(ServerKill, ADamagedRecordIsToldForReconcilingWithTheCashInOpenOrEnded)
{
    const struct
    {
        Damaged eDamaged;
        bool bEnded;
        const char* szName;
        long lBookedNotes; // the notes the reconcile names as credited by identity
        long lBookedAmount;
    } rows[] = {
        {Damaged::Mark, false, "the mark, the cash-in open", 3, 3500},
        {Damaged::Count, false, "a count, the cash-in open", 3, 3500},
        {Damaged::ReportedNote, false, "a booked note, the cash-in open", 2, 3000},
        {Damaged::UnbookedNote, false, "the unbooked note, the cash-in open", 2, 1500},
        {Damaged::Mark, true, "the mark, the cash-in ended", 3, 3500},
        {Damaged::Count, true, "a count, the cash-in ended", 3, 3500},
        {Damaged::ReportedNote, true, "a booked note, the cash-in ended", 2, 3000},
        {Damaged::UnbookedNote, true, "the unbooked note, the cash-in ended", 2, 1500},
    };
    unsigned int nSeed = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szName);
        KilledLane lane;
        AcknowledgingLane booking(lane);
        TwoNotesBookedAndOneHeard(lane, booking);
        if (HasFatalFailure())
            return;
        if (row.bEnded)
            EndCashIn(lane);
        lane.Kill();

        std::string strJournal = lane.Journal();
        const std::vector<JournalSlot> slots = ReadJournalSlots(strJournal);
        const size_t nMark = LastMarkIndex(slots);
        const std::vector<size_t> notes = NoteSlotIndexes(slots);
        ASSERT_EQ(3u, notes.size()) << strJournal;
        const size_t nDamaged = row.eDamaged == Damaged::Mark           ? nMark
                                : row.eDamaged == Damaged::Count        ? nMark + 3
                                : row.eDamaged == Damaged::ReportedNote ? notes[0]
                                                                        : notes[2];
        std::mt19937 random(++nSeed);
        const size_t nAt = static_cast<size_t>(NoteJournal::RecordOffset(static_cast<uint32_t>(nDamaged) + 1));
        for (unsigned int nFlips = 1 + random() % 8; nFlips > 0; --nFlips)
            strJournal[nAt + random() % (NoteJournal::RECORD_SIZE - 1)] ^= static_cast<char>(1 << (random() % 8));
        ASSERT_EQ(JournalSlot::DAMAGED, ReadJournalSlots(strJournal).at(nDamaged).eKind);
        WriteFile(lane.JournalPath(), strJournal);

        lane.Start();
        booking.Declare();
        while (lane.ReconcilesOfConnection() == 0 && !lane.Next(3000ms).empty())
        {
        }
        booking.BookUntilTaken();
        ASSERT_EQ(1u, lane.Reconciles().size()) << lane.Journal();
        const HeardReconcile told = ReadReconcile(lane.Reconciles()[0]);
        EXPECT_EQ(3, told.lNotes);
        EXPECT_EQ(3500, told.lAmount);
        EXPECT_EQ(row.lBookedNotes, told.lBookedNotes);
        EXPECT_EQ(row.lBookedAmount, told.lBookedAmount);
        EXPECT_NE(std::string::npos, told.strReason.find("Damaged")) << told.strReason;
        ExpectCreditedAndReconciledCoverTheLedger(lane, {told});
        EXPECT_TRUE(WaitFor([&] { return !lane.Simulator().CashInOpen(); }));

        // Heard: no later lane hears it again.
        booking.HearReconciles();
        lane.Command("RequestStatus");
        lane.Await("<DispenserStatus>");
        lane.Kill();
        lane.Start();
        while (!lane.Next(1000ms).empty())
        {
        }
        EXPECT_EQ(1u, lane.Reconciles().size());
        if (HasFailure())
            return;
    }
}

namespace
{

std::vector<std::string> ReconcileIdsOfConnection(const KilledLane& lane)
{
    std::vector<std::string> ids;
    for (size_t n = lane.Reconciles().size() - lane.ReconcilesOfConnection(); n < lane.Reconciles().size(); ++n)
        ids.push_back(ReadReconcile(lane.Reconciles()[n]).strId);
    return ids;
}

} // namespace

// A reconcile is kept on file and told to every lane that comes until one has heard it: made
// while no lane is connected and the server killed before one came, read by a lane that went
// at once, by a lane that acknowledges and did not say it has it, kept beside a second one;
// a lane that acknowledges says so for one of them, a plain lane's first command hears the
// other.
TEST(ServerKill, AReconcileIsToldToEveryLaneUntilOneHasHeardIt)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    lane.Start();
    LoseAJournal(lane, 500, 1000);
    // Made at a start that no lane saw; the server is killed before one comes.
    lane.Launch();
    ASSERT_TRUE(WaitFor([&] { return lane.Log().find("Notes to Reconcile at the Cash Office : 2 Notes of 1500") != std::string::npos; },
                        30000ms));
    lane.Kill();

    lane.Start();
    ReadOn(lane);
    const std::vector<std::string> first = ReconcileIdsOfConnection(lane);
    ASSERT_EQ(1u, first.size()) << ::testing::PrintToString(first) << lane.Log();
    const HeardReconcile told = ReadReconcile(lane.Reconciles().back());
    EXPECT_EQ(2, told.lNotes);
    EXPECT_EQ(1500, told.lAmount);
    // The lane credited the 500, and the journal that said so is lost: not known, never none.
    EXPECT_EQ(-1, told.lBookedNotes);
    // Read by a lane that goes at once: the next lane hears it.
    lane.CloseLane();
    lane.ConnectLane();
    ReadOn(lane);
    EXPECT_EQ(first, ReconcileIdsOfConnection(lane));

    // A second one is kept beside it; both go to the lane after the next start.
    booking.Declare();
    LoseAJournal(lane, 2000, 500, &booking);
    lane.Start();
    ReadOn(lane);
    std::vector<std::string> both = ReconcileIdsOfConnection(lane);
    ASSERT_EQ(2u, both.size());
    // The first, and the one this start made.
    if (both[1] == first[0])
        std::swap(both[0], both[1]);
    EXPECT_EQ(first[0], both[0]);
    EXPECT_NE(both[0], both[1]);

    // A lane that acknowledges hears the first; the next lane gets the second alone.
    booking.Declare();
    lane.Send("<BNRCommand><Command>NoteBooked</Command><NoteId>" + both[0] + "</NoteId><MsgSource>Lane</MsgSource></BNRCommand>");
    lane.Command("RequestStatus");
    lane.Await("<DispenserStatus>");
    lane.Kill();
    lane.Start();
    ReadOn(lane);
    EXPECT_EQ(std::vector<std::string>{both[1]}, ReconcileIdsOfConnection(lane));
    // A lane that does not acknowledge has heard it once its first command came.
    lane.Command("RequestStatus");
    lane.Await("<DispenserStatus>");
    lane.Kill();
    lane.Start();
    ReadOn(lane);
    EXPECT_TRUE(ReconcileIdsOfConnection(lane).empty());
    std::map<std::string, HeardReconcile> byIdentity;
    for (const std::string& strReconcile : lane.Reconciles())
        byIdentity.emplace(ReadReconcile(strReconcile).strId, ReadReconcile(strReconcile));
    ASSERT_EQ(2u, byIdentity.size());
    ExpectCreditedAndReconciledCoverTheLedger(lane, {byIdentity.begin()->second, byIdentity.rbegin()->second});
}

namespace
{

// Cash-ins of one note each, back to back.
void NoteCashIns(KilledLane& lane, const std::vector<uint32_t>& values)
{
    for (uint32_t ulValue : values)
    {
        lane.OpenCashIn();
        lane.InsertNote(ulValue, true);
        EndCashIn(lane);
    }
}

std::set<std::string> CashInNumbersHeard(const KilledLane& lane, size_t nFromConnection)
{
    std::set<std::string> numbers;
    for (size_t n = nFromConnection; n < lane.Connections().size(); ++n)
        for (const CollectedNote& note : lane.Connections()[n])
            numbers.insert(note.strNoteId.substr(0, note.strNoteId.find('-')));
    return numbers;
}

} // namespace

// Six cash-ins back to back, then Config loses the journal, or the journal and the number
// file (a reinstall), or the number file is restored to what it held before them, or holds
// junk or nothing: the next cash-ins' notes still have identities the lane never credited.
// Where the number file is on file, the numbers go on above the last given also when they
// ran ahead of the clock (a clock set back, or cash-ins faster than a second), however long
// the restart takes; an unreadable number file is told to the lane.
TEST(ServerKill, NoteIdentitiesNeverRepeatWhenConfigIsLostRestoredOrUnreadable)
{
    const struct
    {
        const char* szName;
        bool bAheadOfTheClock; // the numbers begin a day ahead of the clock
        bool bJournalLost;
        const char* szNumberFile; // nullptr: deleted; "": as it was; "=": as before the cash-ins
        bool bGrow;               // the new numbers are above the old ones
        bool bTold;               // the lane hears of it
    } rows[] = {
        {"the journal lost", true, true, "", true, false},
        {"the journal and the number file lost", false, true, nullptr, false, false},
        {"the number file restored, the journal lost", true, true, "=", false, false},
        {"the number file of junk, the journal lost", true, true, "junk\n", false, true},
        {"the number file empty, the journal lost", true, true, "\n", false, true},
        {"the number file of junk, the journal kept", true, false, "x1\n", true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szName);
        KilledLane lane;
        const std::string strNumberFile = lane.Tree().Path("Config/carvellCashInNumber.dat");
        if (row.bAheadOfTheClock)
            WriteFile(strNumberFile, std::to_string(std::time(nullptr) + 86400) + "\n");
        const std::string strBefore = ReadFile(strNumberFile);
        lane.Start();
        NoteCashIns(lane, {500, 500, 500, 500, 500, 500});
        const std::set<std::string> before = CashInNumbersHeard(lane, 0);
        ASSERT_EQ(6u, before.size());
        lane.Kill();
        if (row.bJournalLost)
        {
            ASSERT_EQ(0, std::remove(lane.JournalPath().c_str()));
        }
        if (row.szNumberFile == nullptr)
        {
            ASSERT_EQ(0, std::remove(strNumberFile.c_str()));
        }
        else if (std::string(row.szNumberFile) == "=")
            WriteFile(strNumberFile, strBefore);
        else if (*row.szNumberFile != 0)
            WriteFile(strNumberFile, row.szNumberFile);

        lane.Start();
        const size_t nConnection = lane.Connections().size() - 1;
        NoteCashIns(lane, {1000, 1000, 500, 2000});
        size_t nRepeated = 0;
        EXPECT_EQ(TakenValues(lane.Simulator()), CreditedValues(lane.Connections(), nRepeated));
        EXPECT_EQ(0u, nRepeated);
        const std::set<std::string> after = CashInNumbersHeard(lane, nConnection);
        EXPECT_EQ(4u, after.size());
        if (row.bGrow)
        {
            EXPECT_LT(std::stoul(*before.rbegin()), std::stoul(*after.begin()));
        }
        bool bTold = false;
        for (const std::string& strReconcile : lane.Reconciles())
            bTold = bTold || ReadReconcile(strReconcile).strReason.find("Cash-In Number") != std::string::npos;
        EXPECT_EQ(row.bTold, bTold);
        if (row.bTold)
        {
            EXPECT_NE(std::string::npos, lane.Log().find("Cash-In Number File")) << "logged";
        }
    }
}
