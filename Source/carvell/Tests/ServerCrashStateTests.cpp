// Every state a power loss may leave of the money files. A run of cash-ins, a kill with the
// journal lost, the recovery and its reconcile, a cash-in after it, a kill with the record of
// an unbooked note damaged, the recovery that keeps that cash-in's reconcile (in the journal,
// where the file refuses it), the lane's hearing of it, a kill once the recycler started the
// next cash-in (before its mark), the recovery that ends that cash-in with its reconcile filed
// before the end, the lane's hearing of that and a cash-in after it is recorded
// operation by operation (a recorder preloaded into the server); the run is then made again and stops
// where the n-th operation would be carried out, and from the operations before it each
// state the disk may hold is built: every operation of a file before its last sync kept,
// its later writes as any first part of them, the files' unsynced writes in any mix, the
// creations, renames and removals after the folder's last sync as any first part of them;
// beside those, a file's write after its sync torn at a sector boundary or after a line end
// within it, or its extent left as zeros (a power loss keeps a write's size without its data),
// and each name change after the folder's last sync left out alone (a disk that writes the
// folder's changes in another order).
// The server starts on such a state with a lane that books and the simulator's ledger:
// nothing lost, nothing paid twice, every note not credited sent or reconciled, and no
// reconcile the lane booked passed on to its application again, wherever the file stands
// (the lane, like the lane's handler, drops an identity it passed on already; a reconcile
// told again under another identity is paid twice, and one told again after the server said
// it is off for good, "NotesToReconcileTakenOff", is passed on again: the lane let go of it).
// Each run is also made on a disk that refuses every write of the reconcile file (no space
// left), and on one whose folder cannot be synced after a rename of that file (the
// take-off's rewrite), the start after it on one that takes them again.
//
// The suite tries a sample of the crash points; CARVELL_CRASH_STATES=all tries every crash
// point and every state of it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "DiskStates.h"
#include "KilledLane.h"
#include "NoteJournal.h"

namespace
{

using namespace CarvellTesting;
using namespace CrashStates;

const char* const MONEY_FILES[] = {NoteJournal::JOURNAL_FILE_NAME, NoteJournal::CASH_IN_NUMBER_FILE_NAME,
                                   NoteJournal::RECONCILE_FILE_NAME, NoteJournal::RECONCILE_NUMBER_FILE_NAME};
const int SHARDS = 4;
const int SAMPLED_POINTS_PER_SHARD = 3;
const size_t MOST_STATES_PER_POINT = 16;
// Beside the whole writes: writes cut at sectors and line ends, extents left as zeros and
// name changes left out alone.
const Kinds KINDS = [] {
    Kinds kinds;
    kinds.bCuts = kinds.bZeros = kinds.bNamesAlone = true;
    return kinds;
}();

// The whole file as one write of it at its start.
FileOp ReadFileOp(const std::string& strPath)
{
    FileOp op;
    op.chKind = 'W';
    op.strName = NoteJournal::RECONCILE_FILE_NAME;
    op.strData = ReadFile(strPath);
    return op;
}

// The cash-in number of each reconcile identity as the reconcile file's lines written name it
// (their second field).
std::map<std::string, std::string> ReconcileCashIns(const std::vector<FileOp>& ops)
{
    std::map<std::string, std::string> cashIns;
    for (const FileOp& op : ops)
    {
        if (op.chKind != 'W' || op.strName.compare(0, std::strlen(NoteJournal::RECONCILE_FILE_NAME), NoteJournal::RECONCILE_FILE_NAME) != 0)
            continue;
        for (const std::string& strLine : SplitLines(op.strData))
        {
            const size_t nFirst = strLine.find('\t');
            const size_t nSecond = nFirst == std::string::npos ? nFirst : strLine.find('\t', nFirst + 1);
            if (strLine.compare(0, 1, "R") == 0 && nSecond != std::string::npos && nSecond > nFirst + 1 && strLine.substr(nFirst + 1, nSecond - nFirst - 1) != "0")
                cashIns[strLine.substr(0, nFirst)] = strLine.substr(nFirst + 1, nSecond - nFirst - 1);
        }
    }
    return cashIns;
}

// What one run told and booked before it stopped: the reconciles the lane passed on to its
// application, by identity.
struct RunRecord
{
    std::map<std::string, HeardReconcile> bookedReconciles;
    // The cash-in whose unbooked note's record is damaged: its number (empty until the lane
    // heard its first note) and what the recycler took in it.
    std::string strDamagedCashIn;
    unsigned long ulDamagedCashInTaken = 0;
};

bool OpenCashInUnlessItEnds(KilledLane& lane)
{
    lane.Command("StartCashInputTransaction");
    if (lane.Await("<Status>BillCollectionStarted</Status>").empty())
        return false;
    lane.Command("EnableAcceptor");
    if (lane.Await("<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>").empty())
        return false;
    return WaitFor([&] { return lane.Simulator().AcceptorEnabled() || lane.ServerHasEnded(); }) && !lane.ServerHasEnded();
}

bool InsertUnlessItEnds(KilledLane& lane, uint32_t ulValue)
{
    const size_t nBefore = lane.NotesHeard();
    if (!lane.Simulator().InsertNote(ulValue))
        return false;
    while (lane.NotesHeard() == nBefore)
    {
        if (lane.Next().empty())
            return false;
    }
    return true;
}

bool EndCashInUnlessItEnds(KilledLane& lane)
{
    lane.Command("DisableAcceptor");
    if (lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>").empty())
        return false;
    lane.Command("EndCashInputTransaction");
    return !lane.Await("<Status>BillCollectionCompleted</Status>").empty();
}

void Book(AcknowledgingLane& booking, KilledLane& lane, RunRecord& record)
{
    booking.BookHeard();
    booking.HearReconciles();
    for (const std::string& strReconcile : lane.Reconciles())
    {
        const HeardReconcile heard = ReadReconcile(strReconcile);
        record.bookedReconciles.emplace(heard.strId, heard);
    }
}

// The server started again: the lane hears and books the reconcile its recovery made (with
// bReconcileDue false, any it made: those a start tells come before its status reply), then
// a cash-in of one note; false when the server ended first.
bool ReconcileHeardThenACashIn(KilledLane& lane, AcknowledgingLane& booking, RunRecord& record, uint32_t ulValue,
                               bool bReconcileDue = true)
{
    if (!lane.StartUnlessItEnds())
        return false;
    booking.Declare();
    while (bReconcileDue && lane.ReconcilesOfConnection() == 0)
    {
        if (lane.Next().empty())
            return false;
    }
    Book(booking, lane, record);
    if (!OpenCashInUnlessItEnds(lane) || !InsertUnlessItEnds(lane, ulValue))
        return false;
    Book(booking, lane, record);
    return EndCashInUnlessItEnds(lane);
}

// A note into the cash-in whose record of its unbooked note is damaged, counted as taken
// once the simulator took it; false when the server ended first.
bool InsertIntoTheDamagedCashIn(KilledLane& lane, RunRecord& record, uint32_t ulValue)
{
    const size_t nBefore = lane.NotesHeard();
    if (!lane.Simulator().InsertNote(ulValue))
        return false;
    record.ulDamagedCashInTaken += ulValue;
    while (lane.NotesHeard() == nBefore)
    {
        if (lane.Next().empty())
            return false;
    }
    const std::string strId = lane.Connections().back().back().strNoteId;
    if (record.strDamagedCashIn.empty())
        record.strDamagedCashIn = strId.substr(0, strId.find('-'));
    return true;
}

// The server started again: the lane hears and books the reconcile its recovery made, and
// the server is killed (by the test) once the recycler started the lane's next cash-in,
// before that cash-in's mark; false when the server ended first.
bool ReconcileHeardThenKilledAtTheNextCashInsStart(KilledLane& lane, AcknowledgingLane& booking, RunRecord& record)
{
    if (!lane.StartUnlessItEnds())
        return false;
    booking.Declare();
    while (lane.ReconcilesOfConnection() == 0)
    {
        if (lane.Next().empty())
            return false;
    }
    Book(booking, lane, record);
    lane.Command("RequestStatus");
    if (lane.Await("<DispenserStatus>").empty())
        return false;
    BnrSimulator& simulator = lane.Simulator();
    simulator.WithholdCompletions(true);
    lane.Command("StartCashInputTransaction");
    const bool bStarted = WaitFor([&] { return simulator.CashInOpen() || lane.ServerHasEnded(); }) && !lane.ServerHasEnded();
    lane.Kill();
    simulator.DiscardWithheldCompletions();
    simulator.WithholdCompletions(false);
    return bStarted;
}

// The journal's last note record damaged by the test, as the disk holds it at once.
void DamageTheLastNote(KilledLane& lane, const std::string& strLog)
{
    const std::string strJournal = lane.Journal();
    const std::vector<size_t> notes = NoteRecordIndexes(strJournal);
    if (notes.empty())
        return;
    const size_t nAt = static_cast<size_t>(NoteJournal::RecordOffset(static_cast<uint32_t>(notes.back()) + 1)) + 20;
    std::string strDamaged = strJournal;
    strDamaged[nAt] ^= 0x10;
    WriteFile(lane.JournalPath(), strDamaged);
    static const char DIGITS[] = "0123456789abcdef";
    const unsigned char chByte = static_cast<unsigned char>(strDamaged[nAt]);
    WriteFile(strLog, ReadFile(strLog) + "XW " + NoteJournal::JOURNAL_FILE_NAME + " " + std::to_string(nAt) + " " +
                          DIGITS[chByte >> 4] + DIGITS[chByte & 15] + "\n");
}

// The recorded run; false when the server stopped itself in it.
bool RunCashIns(KilledLane& lane, AcknowledgingLane& booking, RunRecord& record, const std::string& strLog)
{
    if (!lane.StartUnlessItEnds())
        return false;
    booking.Declare();
    if (!OpenCashInUnlessItEnds(lane) || !InsertUnlessItEnds(lane, 500) || !InsertUnlessItEnds(lane, 1000))
        return false;
    Book(booking, lane, record);
    if (!EndCashInUnlessItEnds(lane) || !OpenCashInUnlessItEnds(lane) || !InsertUnlessItEnds(lane, 2000))
        return false;
    Book(booking, lane, record);
    if (!InsertUnlessItEnds(lane, 500))
        return false;
    booking.ForgetHeard();
    // Killed with the cash-in open, a note taken while it is dead, the journal lost.
    lane.Kill();
    if (!lane.Simulator().InsertNote(1000))
        return false;
    ::unlink(lane.JournalPath().c_str());
    WriteFile(strLog, ReadFile(strLog) + "XU " + NoteJournal::JOURNAL_FILE_NAME + "\nXD\n");
    if (!ReconcileHeardThenACashIn(lane, booking, record, 500))
        return false;
    // A 1000 booked and a 500 heard, killed, the 500's record damaged: the next start keeps
    // the reconcile of that cash-in, the lane hears it, and the next cash-in is started (the
    // recycler's cash-in is open a while before its mark is on file).
    if (!OpenCashInUnlessItEnds(lane) || !InsertIntoTheDamagedCashIn(lane, record, 1000))
        return false;
    Book(booking, lane, record);
    if (!InsertIntoTheDamagedCashIn(lane, record, 500))
        return false;
    booking.ForgetHeard();
    lane.Kill();
    DamageTheLastNote(lane, strLog);
    // Its reconcile kept and heard, then a kill at the next cash-in's start: the recovery
    // ends that cash-in early, its reconcile filed before the end (on the third disk kept in
    // the journal), and the lane hears it and books a cash-in after it.
    if (!ReconcileHeardThenKilledAtTheNextCashInsStart(lane, booking, record) ||
        !ReconcileHeardThenACashIn(lane, booking, record, 2000, false))
        return false;
    lane.Command("RequestStatus");
    return !lane.Await("<DispenserStatus>").empty();
}

// What the disk of the recorded run does with the reconcile file.
enum class Disk
{
    Takes,          // every write, and the folder's syncs
    Refusing,       // no space for the reconcile file: its writes fail
    FolderUnsynced, // the folder's sync after a rename of the reconcile file fails
};

void PrintTo(Disk disk, std::ostream* pStream)
{
    *pStream << (disk == Disk::Refusing ? "refusing" : disk == Disk::FolderUnsynced ? "folder unsynced" : "taking");
}

// The run recorded into strLog, stopped at its nCrashAt-th operation (0: at none), on that
// disk; false when it stopped.
bool RecordedRun(KilledLane& lane, AcknowledgingLane& booking, RunRecord& record, const std::string& strLog, long nCrashAt,
                 Disk disk)
{
    ::setenv("LD_PRELOAD", CARVELL_FILE_OP_RECORDER_PRELOAD, 1);
    ::setenv("CARVELL_RECORD_LOG", strLog.c_str(), 1);
    ::setenv("CARVELL_RECORD_CRASH_AT", std::to_string(nCrashAt).c_str(), 1);
    if (disk == Disk::Refusing)
        ::setenv("CARVELL_RECORD_REFUSE", NoteJournal::RECONCILE_FILE_NAME, 1);
    if (disk == Disk::FolderUnsynced)
        ::setenv("CARVELL_RECORD_FAIL_FOLDER_SYNC", NoteJournal::RECONCILE_FILE_NAME, 1);
    lane.SetServerMayDie(nCrashAt != 0);
    const bool bWhole = RunCashIns(lane, booking, record, strLog);
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("CARVELL_RECORD_CRASH_AT");
    ::unsetenv("CARVELL_RECORD_REFUSE");
    ::unsetenv("CARVELL_RECORD_FAIL_FOLDER_SYNC");
    lane.SetServerMayDie(false);
    return bWhole;
}

struct Findings
{
    size_t nStates = 0;
    std::map<std::string, std::pair<size_t, size_t>> classes; // states tried, states at fault
};

// The run stopped at its n-th operation; the server started on the nState-th state the disk
// may then hold. False when the run has no n-th operation.
bool TryCrashState(long nAt, size_t nState, Disk disk, size_t& nStatesOfPoint, Findings& findings)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    RunRecord record;
    const std::string strLog = lane.Tree().Path("fileops.log");
    if (RecordedRun(lane, booking, record, strLog, nAt, disk))
    {
        // Not within the run: its n-th operation may still come in what the server does after
        // it (the last writes, the shut-down), where the server stops at it. Not asked to stop
        // in order, which it may not.
        lane.Kill();
        return false;
    }
    lane.Kill();
    const std::vector<FileOp> ops = ReadFileOps(ReadFile(strLog));
    const std::vector<DiskState> states =
        StatesTheDiskMayHold(ops, {std::begin(MONEY_FILES), std::end(MONEY_FILES)}, MOST_STATES_PER_POINT, KINDS);
    nStatesOfPoint = states.size();
    if (states.empty())
        return true;
    const DiskState& state = states[nState % states.size()];
    // The op it stopped at is the first one not in the log.
    std::string strClass = "before the first operation";
    for (const FileOp& op : ops)
        strClass = op.bTests ? strClass : "after " + ClassOf(op);
    ++findings.nStates;
    auto& tally = findings.classes[strClass];
    ++tally.first;
    const int nFailuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    SCOPED_TRACE("stopped at operation " + std::to_string(nAt) + " (" + strClass + "), the disk's state " +
                 std::to_string(nState % states.size()) + " of " + std::to_string(states.size()) + ", left out: " +
                 (state.strLeftOut.empty() ? "nothing" : state.strLeftOut));

    const std::string strConfig = lane.Tree().Path("Config/");
    for (const char* szMoney : MONEY_FILES)
        ::unlink((strConfig + szMoney).c_str());
    for (const auto& file : state.files)
        WriteFile(strConfig + file.first, file.second);
    const size_t nBefore = lane.Reconciles().size();
    // The lane let go of these: the server said they are off for good.
    const std::set<std::string> takenOff = lane.TakenOff();

    lane.Start();
    booking.Declare();
    while (!lane.Next(2000ms).empty())
        booking.BookHeard();
    booking.BookHeard();
    // What the lane passes on: each identity once. None it passed on before the stop is
    // passed on again, under its identity (the lane drops it) or another.
    std::map<std::string, HeardReconcile> passedOn = record.bookedReconciles;
    for (size_t n = nBefore; n < lane.Reconciles().size(); ++n)
    {
        const HeardReconcile heard = ReadReconcile(lane.Reconciles()[n]);
        EXPECT_EQ(0u, takenOff.count(heard.strId)) << "a reconcile told again after the server said it was off for good: "
                                                    << heard.strId;
        // Told again under its identity it tells what it told: a rewrite keeps what its record
        // says (the lane passes one with other notes on again, as the handler does).
        const auto earlier = passedOn.find(heard.strId);
        if (!heard.strId.empty() && earlier != passedOn.end())
        {
            EXPECT_TRUE(earlier->second.lNotes == heard.lNotes && earlier->second.lAmount == heard.lAmount &&
                        earlier->second.lBookedNotes == heard.lBookedNotes && earlier->second.lBookedAmount == heard.lBookedAmount)
                << "a reconcile told again under its identity with other notes: " << heard.strId << " ( " << earlier->second.lNotes
                << " of " << earlier->second.lAmount << ", " << earlier->second.lBookedAmount << " booked, now " << heard.lNotes
                << " of " << heard.lAmount << ", " << heard.lBookedAmount << " booked )";
        }
        if (heard.strId.empty() || earlier != passedOn.end())
            continue;
        for (const auto& earlier : passedOn)
        {
            EXPECT_FALSE(earlier.second.lNotes == heard.lNotes && earlier.second.lAmount == heard.lAmount &&
                         earlier.second.strBookedIds == heard.strBookedIds && earlier.second.strReason == heard.strReason)
                << "a reconcile told again under another identity after it was booked: " << earlier.first << ", " << heard.strId;
        }
        passedOn.emplace(heard.strId, heard);
    }
    booking.HearReconciles();
    // Nothing paid twice, nothing lost: the lane's bookings and the reconciles cover the
    // ledger, and the bookings are notes the recycler took.
    const std::vector<HeardReconcile> told = DistinctReconciles(lane);
    std::vector<unsigned long> taken = TakenValues(lane.Simulator());
    std::vector<unsigned long> credited = booking.BookedValues();
    EXPECT_TRUE(std::includes(taken.begin(), taken.end(), credited.begin(), credited.end())) << "paid twice";
    ExpectCreditedAndReconciledCoverTheLedger(lane, told);
    // The cash-in of the damaged record is paid once: what the lane credited of it and what
    // the office books of its reconciles (their amounts less their booked notes) are what the
    // recycler took in it, wherever the run stopped and their amounts are known. A reconcile of
    // an unknown amount has the office count the cash-in against the notes it names as booked:
    // they are what the lane credited of it. A reconcile is of the cash-in its booked
    // identities name, or that its line on file names.
    if (!record.strDamagedCashIn.empty())
    {
        std::map<std::string, std::string> cashInOf = ReconcileCashIns(ops);
        for (const auto& filed : ReconcileCashIns({ReadFileOp(strConfig + NoteJournal::RECONCILE_FILE_NAME)}))
            cashInOf.insert(filed);
        const unsigned long ulCredited = booking.BookedAmountOfCashIn(record.strDamagedCashIn);
        unsigned long ulPaid = ulCredited;
        bool bKnown = true;
        std::string strOfIt;
        for (const auto& reconcile : passedOn)
        {
            const HeardReconcile& heard = reconcile.second;
            const auto filed = cashInOf.find(reconcile.first);
            if (heard.strBookedIds.find(record.strDamagedCashIn + "-") == std::string::npos &&
                (filed == cashInOf.end() || filed->second != record.strDamagedCashIn))
                continue;
            strOfIt += " " + reconcile.first + " (" + std::to_string(heard.lNotes) + " of " + std::to_string(heard.lAmount) + ", " +
                       std::to_string(heard.lBookedNotes) + " of " + std::to_string(heard.lBookedAmount) + " booked)";
            bKnown = bKnown && heard.lAmount >= 0 && heard.lBookedAmount >= 0;
            if (heard.lAmount < 0 && heard.lBookedAmount >= 0)
            {
                EXPECT_EQ(static_cast<long>(ulCredited), heard.lBookedAmount)
                    << "a reconcile of an unknown amount of the cash-in " << record.strDamagedCashIn
                    << " names other notes as booked than the lane credited: " << reconcile.first;
            }
            ulPaid += static_cast<unsigned long>(heard.lAmount - heard.lBookedAmount);
        }
        if (bKnown)
        {
            EXPECT_EQ(record.ulDamagedCashInTaken, ulPaid) << "the cash-in " << record.strDamagedCashIn << " of the damaged record: the "
                                                          << "lane credited " << ulCredited << ", its reconciles:" << strOfIt;
        }
    }
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != nFailuresBefore)
        ++tally.second;
    return true;
}

// The shard, and what the disk does with the reconcile file.
class CrashStates : public ::testing::TestWithParam<std::tuple<int, Disk>>
{
};

// The server's own operations of a whole run, from a run that does not stop (none when it
// did stop: a failure).
std::vector<FileOp> OperationsOfAWholeRun(Disk disk)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    RunRecord record;
    const std::string strLog = lane.Tree().Path("fileops.log");
    if (!RecordedRun(lane, booking, record, strLog, 0, disk))
    {
        ADD_FAILURE() << "the recorded run did not end";
        return {};
    }
    std::vector<FileOp> ops = ReadFileOps(ReadFile(strLog));
    ops.erase(std::remove_if(ops.begin(), ops.end(), [](const FileOp& op) { return op.bTests; }), ops.end());
    return ops;
}

TEST_P(CrashStates, NoStateAPowerLossMayLeaveLosesOrDoublesMoney)
{
    const char* szAll = std::getenv("CARVELL_CRASH_STATES");
    const bool bAll = szAll != nullptr && std::string(szAll) == "all";
    const int nShard = std::get<0>(GetParam());
    const Disk disk = std::get<1>(GetParam());
    const long nOperations = static_cast<long>(OperationsOfAWholeRun(disk).size());
    ASSERT_LT(20, nOperations);
    std::vector<long> points;
    if (bAll)
    {
        for (long nAt = 1 + nShard; nAt <= nOperations; nAt += SHARDS)
            points.push_back(nAt);
    }
    else
    {
        // Spread over the run, each shard its own.
        const long nSamples = SHARDS * SAMPLED_POINTS_PER_SHARD;
        for (int n = 0; n < SAMPLED_POINTS_PER_SHARD; ++n)
            points.push_back(1 + (nShard + n * SHARDS) * (nOperations - 1) / (nSamples - 1));
    }
    Findings findings;
    for (long nAt : points)
    {
        size_t nStates = 1;
        for (size_t nState = 0; nState < nStates; ++nState)
        {
            if (!TryCrashState(nAt, bAll ? nState : static_cast<size_t>(nAt), disk, nStates, findings))
                break;
            if (!bAll)
                break;
        }
    }
    std::printf("Crash states%s: %ld operations recorded, %zu states tried by this shard\n",
                disk == Disk::Refusing         ? " on a disk that refuses the reconcile file"
                : disk == Disk::FolderUnsynced ? " on a disk whose folder is not synced after the reconcile file's rename"
                                               : "",
                nOperations, findings.nStates);
    for (const auto& found : findings.classes)
        std::printf("  %-60s %zu states, %zu at fault\n", found.first.c_str(), found.second.first, found.second.second);
}

// The journal lost, the reconcile file taking nothing: the recovery keeps its reconcile in
// the journal it makes anew, and then ends the recycler's cash-in. A power loss from the
// kept reconcile's write on, with the disk holding nothing after its syncs, must leave the
// journal with it or the cash-in open (the sample of crash points passes this window by).
TEST(CrashStates, APowerLossOnceTheReconcileIsKeptInAJournalMadeAnewLosesNoMoney)
{
    const std::vector<FileOp> ops = OperationsOfAWholeRun(Disk::Refusing);
    long nKept = 0;
    for (size_t n = 0; n < ops.size() && nKept == 0; ++n)
    {
        if (ops[n].chKind == 'W' && ops[n].strName == NoteJournal::JOURNAL_FILE_NAME && ops[n].strData.compare(0, 1, "N") == 0)
            nKept = static_cast<long>(n) + 1;
    }
    ASSERT_NE(0, nKept) << "the recovery kept no reconcile in the journal";
    Findings findings;
    for (long nAt = nKept + 1; nAt <= nKept + 5; ++nAt)
    {
        size_t nStates = 0;
        ASSERT_TRUE(TryCrashState(nAt, 0, Disk::Refusing, nStates, findings)) << "the run has no operation " << nAt;
    }
}

// The folder's sync failing after every rewrite of the reconcile file, the take-offs' among
// them: a power loss before the folder's next sync that holds, the disk holding nothing after
// its syncs (the old file back), passes on no reconcile the server said was off for good (a
// failed sync of the folder is a failed take-off: nothing is said off).
TEST(CrashStates, APowerLossAfterTakeOffsWhoseFolderSyncFailedPassesNoReconcileOnTwice)
{
    const std::vector<FileOp> ops = OperationsOfAWholeRun(Disk::FolderUnsynced);
    // Stopped where the folder's next sync after a failed one would be carried out.
    std::set<long> points;
    for (size_t n = 0; n < ops.size(); ++n)
    {
        if (ops[n].chKind != 'F')
            continue;
        size_t nNext = n + 1;
        while (nNext < ops.size() && ops[nNext].chKind != 'D')
            ++nNext;
        if (nNext < ops.size())
            points.insert(static_cast<long>(nNext + 1));
    }
    ASSERT_FALSE(points.empty()) << "no sync of the folder failed before another";
    // How often a take-off is tried again depends on the pace, so a later run may end
    // before a point of this one.
    Findings findings;
    for (long nAt : points)
    {
        size_t nStates = 0;
        TryCrashState(nAt, 0, Disk::FolderUnsynced, nStates, findings);
    }
    ASSERT_NE(0u, findings.nStates) << "no run stopped at any of the points";
    std::printf("Crash states before the folder's sync after a failed one: %zu states tried\n", findings.nStates);
}

// The reconcile of the cash-in with the damaged record kept in the journal (the reconcile
// file taking nothing) and heard, then the next cash-in started: a power loss at every point
// from the setting aside of that reconcile to the next cash-in's mark, the disk holding nothing
// after its syncs (with CARVELL_CRASH_STATES=all, in every state it may then hold), pays no note
// of it twice (the sample of crash points passes this window by).
TEST(CrashStates, APowerLossFromAKeptReconcilesSettingAsideToTheNextCashInsMarkPaysNoNoteTwice)
{
    const char* szAll = std::getenv("CARVELL_CRASH_STATES");
    const bool bAll = szAll != nullptr && std::string(szAll) == "all";
    const std::vector<FileOp> ops = OperationsOfAWholeRun(Disk::Refusing);
    long nAside = 0;
    for (size_t n = 0; n < ops.size(); ++n)
    {
        if (ops[n].chKind == 'W' && ops[n].strName == NoteJournal::JOURNAL_FILE_NAME && ops[n].strData == "A")
            nAside = static_cast<long>(n) + 1;
    }
    ASSERT_NE(0, nAside) << "no reconcile kept in the journal was set aside";
    long nMark = 0;
    for (size_t n = static_cast<size_t>(nAside); n < ops.size() && nMark == 0; ++n)
    {
        if (ops[n].chKind == 'W' && ops[n].strName == NoteJournal::JOURNAL_FILE_NAME && ops[n].strData.compare(0, 1, "S") == 0)
            nMark = static_cast<long>(n) + 1;
    }
    ASSERT_NE(0, nMark) << "no cash-in started after the kept reconcile went";
    Findings findings;
    for (long nAt = nAside; nAt <= nMark + 1; ++nAt)
    {
        size_t nStates = 1;
        for (size_t nState = 0; nState < (bAll ? nStates : 1); ++nState)
            ASSERT_TRUE(TryCrashState(nAt, nState, Disk::Refusing, nStates, findings)) << "the run has no operation " << nAt;
    }
    std::printf("Crash states from operation %ld to %ld: %zu states tried\n", nAside, nMark + 1, findings.nStates);
}

// The reconcile the recovery files before it ends the cash-in the recycler started after a kill
// (the cash-in before it booked and its own reconcile kept and heard), kept in the journal
// where the folder cannot be synced after the reconcile file's rename, and every rewrite of
// the file after it: a power loss at points from its keeping to the end (with
// CARVELL_CRASH_STATES=all, at each), the disk holding what it holds after its syncs,
// tells the office the notes the lane booked of that cash-in as booked, and tells it again, if at
// all, as it told it, wherever the file stands.
TEST(CrashStates, APowerLossAfterAReconcileFiledBeforeItsEndIsKeptInTheJournalKeepsItsBookedNotes)
{
    const char* szAll = std::getenv("CARVELL_CRASH_STATES");
    const bool bAll = szAll != nullptr && std::string(szAll) == "all";
    const std::vector<FileOp> ops = OperationsOfAWholeRun(Disk::FolderUnsynced);
    std::vector<long> kept;
    for (size_t n = 0; n < ops.size(); ++n)
    {
        if (ops[n].chKind == 'W' && ops[n].strName == NoteJournal::JOURNAL_FILE_NAME && ops[n].strData.compare(0, 1, "N") == 0)
            kept.push_back(static_cast<long>(n) + 1);
    }
    ASSERT_LE(2u, kept.size()) << "the recovery kept no reconcile filed before the end in the journal";
    // The last the run keeps there: the one filed before the end of the cash-in started last.
    // From its keeping to the end, the disk holding nothing after its syncs (the sample every
    // tenth point): each try makes the whole run again.
    Findings findings;
    for (long nAt = kept.back() + 1; nAt <= static_cast<long>(ops.size()); nAt += bAll ? 1 : 10)
    {
        size_t nStates = 0;
        TryCrashState(nAt, 0, Disk::FolderUnsynced, nStates, findings);
    }
    std::printf("Crash states from operation %ld to the end: %zu states tried\n", kept.back() + 1, findings.nStates);
    for (const auto& found : findings.classes)
        std::printf("  %-60s %zu states, %zu at fault\n", found.first.c_str(), found.second.first, found.second.second);
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashStates,
                         ::testing::Combine(::testing::Range(0, SHARDS),
                                            ::testing::Values(Disk::Takes, Disk::Refusing, Disk::FolderUnsynced)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Disk>>& info) {
                             const Disk disk = std::get<1>(info.param);
                             return std::to_string(std::get<0>(info.param)) + (disk == Disk::Refusing         ? "Refusing"
                                                                               : disk == Disk::FolderUnsynced ? "FolderUnsynced"
                                                                                                              : "");
                         });

} // namespace
