// The recovery's cash-in and what the journal keeps of it, each case held against the
// simulator's ledger: a cash-in left open because neither the journal nor the reconcile file
// takes a write, and a reconcile kept in the journal, booked, across the next cash-in's start.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "BusyLoops.h"
#include "CarvellTestSupport.h"
#include "KilledLane.h"
#include "NoteJournal.h"

namespace
{

using namespace CarvellTesting;

// The next server started writes none of the money files whose names begin so (no space
// left on the disk, as the recorder makes it); with an empty prefix, every write goes.
class RefusedWrites
{
public:
    explicit RefusedWrites(const std::string& strPrefix)
    {
        ::setenv("LD_PRELOAD", CARVELL_FILE_OP_RECORDER_PRELOAD, 1);
        ::setenv("CARVELL_RECORD_REFUSE", strPrefix.c_str(), 1);
    }
    ~RefusedWrites()
    {
        ::unsetenv("LD_PRELOAD");
        ::unsetenv("CARVELL_RECORD_REFUSE");
    }
};

// Both "carvellNoteJournal.dat" and "carvellNotesToReconcile.dat".
const char JOURNAL_AND_RECONCILE_FILE[] = "carvellNote";

// The reconciles the lane heard under an identity, one for each, in the order first heard.
std::vector<HeardReconcile> ReconcilesWithIdentity(const KilledLane& lane)
{
    std::vector<HeardReconcile> kept;
    for (const HeardReconcile& reconcile : DistinctReconciles(lane))
    {
        if (!reconcile.strId.empty())
            kept.push_back(reconcile);
    }
    return kept;
}

bool JournalHolds(const KilledLane& lane, JournalSlot::Kind eKind)
{
    for (const JournalSlot& slot : ReadJournalSlots(lane.Journal()))
    {
        if (slot.eKind == eKind)
            return true;
    }
    return false;
}

} // namespace

// A cash-in of a 500 and a 1000 booked and a 2000 heard and not booked; the server killed and
// the journal emptied. The next start, on a disk that refuses the journal and the reconcile
// file, can keep nothing the recovery finds, so it leaves the recycler's cash-in open and
// tells the lane that it cannot keep its records. The lane's cash-in start, enable and end are
// refused with the reason, so no lane ends that cash-in; a note put in takes no credit without
// an identity. A kill, a start on the same disk and a clean stop later, the first start that
// can write reconciles the cash-in under an identity, and the lane hears it once.
class ACashInLeftOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TwoNotesBookedAndOneHeard(lane, booking);
        ASSERT_FALSE(HasFatalFailure());
        lane.Kill();
    }

    BusyLoops load{4};
    KilledLane lane;
    AcknowledgingLane booking{lane};
    BnrSimulator& simulator = lane.Simulator();
};

TEST_F(ACashInLeftOpen, IsEndedByNoLaneAndReconciledByTheNextStartThatCanWrite)
{
    WriteFile(lane.JournalPath(), "");

    {
        RefusedWrites refused(JOURNAL_AND_RECONCILE_FILE);
        lane.Start();
    }
    booking.Declare();
    ReadOn(lane);
    ASSERT_TRUE(simulator.CashInOpen()) << lane.Log();
    ASSERT_NE(std::string::npos, lane.Log().find("Left Open")) << lane.Log();
    bool bToldNotKept = false;
    for (const std::string& strReconcile : lane.Reconciles())
        bToldNotKept = bToldNotKept || ReadReconcile(strReconcile).strReason.find("cannot Keep its Records") != std::string::npos;
    EXPECT_TRUE(bToldNotKept) << lane.Log();
    // The acceptor the killed run left taking notes takes none now, or none is money without
    // an identity.
    if (simulator.InsertNote(500))
        ReadOn(lane);
    EXPECT_EQ(0u, NotesWithoutIdentity(lane.Connections())) << lane.Log();

    for (const char* szCommand : {"StartCashInputTransaction", "EnableAcceptor", "EndCashInputTransaction"})
    {
        lane.Command(szCommand);
        const std::string strRefusal = lane.Await("<EventType>CommandRejected!");
        EXPECT_NE(std::string::npos, strRefusal.find("Left Open")) << szCommand << ": " << strRefusal;
    }
    ReadOn(lane);
    EXPECT_TRUE(simulator.CashInOpen()) << lane.Log();
    EXPECT_TRUE(ReconcilesWithIdentity(lane).empty()) << lane.Log();
    lane.Kill();

    {
        RefusedWrites refused(JOURNAL_AND_RECONCILE_FILE);
        lane.Start();
    }
    ReadOn(lane);
    EXPECT_TRUE(simulator.CashInOpen()) << lane.Log();
    lane.Stop();

    lane.Start();
    booking.Declare();
    ReadOn(lane);
    const std::vector<HeardReconcile> told = ReconcilesWithIdentity(lane);
    ASSERT_EQ(1u, told.size()) << lane.Log();
    const unsigned long ulTaken = Sum(TakenValues(simulator));
    EXPECT_EQ(static_cast<long>(TakenValues(simulator).size()), told[0].lNotes);
    EXPECT_EQ(static_cast<long>(ulTaken), told[0].lAmount);
    EXPECT_FALSE(simulator.CashInOpen());
    EXPECT_EQ(std::vector<unsigned long>({500, 1000}), booking.BookedValues());
    ExpectHeardReconcilesToldNoMore(lane, booking);
}

// A cash-in of 1000, 1000 and 500, the two 1000s booked and the 500 heard and not, the
// server killed and the 500's record damaged. The next start, with the reconcile file refused, keeps the cash-in's reconcile in
// the journal ("3 Notes of 2500 ..., 2 of them ( 2000 ) Booked"); the lane hears it, so the
// journal lets it and the damaged record go. The lane's next cash-in is started on the
// recycler and the server killed before it heard the start's completion: the start after
// sends none of the reconcile's notes as money, and the lane and the office pay each note once.
TEST(ServerKill, ABookedReconcileKeptInTheJournalHasNoNoteSentAgainAfterAKillAtTheNextCashInsStart)
{
    BusyLoops load(4);
    KilledLane lane;
    AcknowledgingLane booking(lane);
    BnrSimulator& simulator = lane.Simulator();
    NotesBookedAndOneHeard(lane, booking, {1000, 1000}, 500);
    ASSERT_FALSE(HasFatalFailure());
    lane.Kill();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<size_t> notes = NoteSlotIndexes(ReadJournalSlots(lane.Journal()));
    ASSERT_EQ(3u, notes.size());
    DamageRecord(lane, notes[2]);
    ASSERT_FALSE(HasFatalFailure());

    {
        RefusedWrites refused(NoteJournal::RECONCILE_FILE_NAME);
        lane.Start();
    }
    booking.Declare();
    ReadOn(lane);
    const std::vector<HeardReconcile> kept = ReconcilesWithIdentity(lane);
    ASSERT_EQ(1u, kept.size()) << lane.Log();
    EXPECT_EQ(3, kept[0].lNotes);
    EXPECT_EQ(2500, kept[0].lAmount);
    EXPECT_EQ(2, kept[0].lBookedNotes);
    EXPECT_EQ(2000, kept[0].lBookedAmount);
    ASSERT_NE(std::string::npos, lane.Log().find("Kept in the Note Journal")) << lane.Log();
    booking.HearReconciles();
    ASSERT_TRUE(WaitFor([&] { return !JournalHolds(lane, JournalSlot::RECONCILE) && !JournalHolds(lane, JournalSlot::DAMAGED); }))
        << lane.Journal();

    simulator.WithholdCompletions(true);
    lane.Command("StartCashInputTransaction");
    ASSERT_TRUE(WaitFor([&] { return simulator.CashInOpen(); }));
    lane.Kill();
    simulator.DiscardWithheldCompletions();
    simulator.WithholdCompletions(false);

    lane.Start();
    booking.Declare();
    ReadOn(lane);
    booking.BookHeard();
    const std::vector<unsigned long> taken = TakenValues(simulator);
    EXPECT_EQ(std::vector<unsigned long>({500, 1000, 1000}), taken);
    EXPECT_EQ(std::vector<unsigned long>({1000, 1000}), booking.BookedValues()) << lane.Log();
    std::vector<HeardReconcile> told = DistinctReconciles(lane);
    EXPECT_EQ(Sum(taken), PaidByTheLaneAndTheOffice(booking.BookedValues(), told, Sum(taken))) << lane.Journal();
}

// The same cash-in left open, the journal and the reconcile file each a directory (nothing can
// be kept); a lane's reset does not reset the recycler, which would end the cash-in without its
// order, but checks it again: with both files writable again it reconciles the cash-in under an
// identity and ends it, the reset completes, and the lane's next cash-in opens.
TEST_F(ACashInLeftOpen, ALanesResetReconcilesItOnceItsRecordsCanBeKept)
{
    const std::string strReconcilePath = lane.Tree().Path("Config/") + NoteJournal::RECONCILE_FILE_NAME;
    ASSERT_EQ(0, ::unlink(lane.JournalPath().c_str()));
    ASSERT_EQ(0, ::mkdir(lane.JournalPath().c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(strReconcilePath.c_str(), 0755));

    lane.Start();
    booking.Declare();
    ReadOn(lane);
    ASSERT_TRUE(simulator.CashInOpen()) << lane.Log();
    lane.Command("ResetDeviceByClient");
    lane.Await("<EventType>ResetComplete</EventType>");
    EXPECT_TRUE(simulator.CashInOpen()) << lane.Log();
    EXPECT_TRUE(ReconcilesWithIdentity(lane).empty()) << lane.Log();

    ASSERT_EQ(0, ::rmdir(lane.JournalPath().c_str()));
    ASSERT_EQ(0, ::rmdir(strReconcilePath.c_str()));
    lane.Command("ResetDeviceByClient");
    lane.Await("<EventType>ResetComplete</EventType>");
    ReadOn(lane);
    EXPECT_EQ(0u, lane.Calls("bnr_Reset"));
    EXPECT_FALSE(simulator.CashInOpen()) << lane.Log();
    const std::vector<HeardReconcile> told = ReconcilesWithIdentity(lane);
    ASSERT_EQ(1u, told.size()) << lane.Log();
    EXPECT_EQ(3, told[0].lNotes);
    EXPECT_EQ(3500, told[0].lAmount);
    lane.Command("StartCashInputTransaction");
    lane.Await("<Status>BillCollectionStarted</Status>");
    ExpectHeardReconcilesToldNoMore(lane, booking);
}
