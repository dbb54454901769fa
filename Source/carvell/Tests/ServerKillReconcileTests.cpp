// The reconcile kept as surely as the notes it names, each case held against the simulator's
// ledger: a kill just after the recovery ended a cash-in whose journal was lost, a reconcile
// file that cannot be written, a reconcile file cut or damaged anywhere, reconciles made one
// after another, and the notes past a value's thousandth in one cash-in.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "KilledLane.h"
#include "NoteJournal.h"

namespace
{

using namespace CarvellTesting;

std::string ReconcileFilePath(const KilledLane& lane)
{
    return lane.Tree().Path("Config/") + NoteJournal::RECONCILE_FILE_NAME;
}

// A file or folder made immutable, so that no one, root included, replaces it (or, of a
// folder, adds, renames or removes a name in it); mutable again when it goes.
class ImmutableFile
{
public:
    explicit ImmutableFile(const std::string& strPath) : m_nFile(::open(strPath.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int nFlags = 0;
        m_bSet = m_nFile != -1 && ::ioctl(m_nFile, FS_IOC_GETFLAGS, &nFlags) == 0 &&
                 (nFlags |= FS_IMMUTABLE_FL, ::ioctl(m_nFile, FS_IOC_SETFLAGS, &nFlags) == 0);
    }
    ~ImmutableFile() { Release(); }
    bool IsSet() const { return m_bSet; }
    void Release()
    {
        int nFlags = 0;
        if (m_bSet && ::ioctl(m_nFile, FS_IOC_GETFLAGS, &nFlags) == 0)
        {
            nFlags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_nFile, FS_IOC_SETFLAGS, &nFlags);
        }
        m_bSet = false;
        if (m_nFile != -1)
            ::close(m_nFile);
        m_nFile = -1;
    }

private:
    int m_nFile;
    bool m_bSet = false;
};


// The journal as a start leaves it that could not read the recycler's counts: the last
// mark names no counts, and its counts are gone.
void DropTheCountsOfTheLastMark(KilledLane& lane)
{
    std::vector<JournalSlot> slots = ReadJournalSlots(lane.Journal());
    size_t nMark = slots.size();
    for (size_t n = 0; n < slots.size(); ++n)
        nMark = slots[n].eKind == JournalSlot::MARK ? n : nMark;
    ASSERT_LT(nMark, slots.size()) << lane.Journal();
    slots[nMark].record.ulTotal = 0;
    const uint32_t ulCashIn = slots[nMark].record.ulCashInNumber;
    std::string strJournal;
    for (size_t n = 0, nNumber = 1; n < slots.size(); ++n)
    {
        if (n > nMark && slots[n].eKind == JournalSlot::COUNT && slots[n].record.ulCashInNumber == ulCashIn)
            continue;
        slots[n].record.ulNumber = static_cast<uint32_t>(nNumber++);
        strJournal += FormatJournalSlot(slots[n]);
    }
    WriteFile(lane.JournalPath(), strJournal);
}

} // namespace

// The next start's recovery ends the recycler's cash-in and is killed 0 to 10 ms after the
// recycler ended it, in 0.5 ms steps.
class KillAfterTheRecoveryEndsACashIn : public ::testing::TestWithParam<int>
{
protected:
    std::chrono::microseconds Delay() const { return std::chrono::microseconds(GetParam() * 500); }

    KilledLane lane;
    AcknowledgingLane booking{lane};
};

// A cash-in of three notes, each booked, the server killed and the journal lost; the
// recovery cannot account for the cash-in. The reconcile is on file before the end: the lane
// after the next start hears it, once, and never again once it said it has it.
TEST_P(KillAfterTheRecoveryEndsACashIn, LeavesItsReconcileOnFileForTheNextLane)
{
    BnrSimulator& simulator = lane.Simulator();
    NotesBookedThenKilled(lane, booking, {1000, 500, 2000});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, ::unlink(lane.JournalPath().c_str()));
    KillAfterTheRecoveryEndsTheCashIn(lane, Delay());
    ASSERT_FALSE(HasFatalFailure());

    lane.Start();
    booking.Declare();
    ReadOn(lane);
    const std::vector<HeardReconcile> told = DistinctReconciles(lane);
    ASSERT_EQ(1u, told.size()) << lane.Log();
    // Read at the end, or filed before it with what the journal knew.
    if (told[0].lAmount >= 0)
    {
        EXPECT_EQ(3, told[0].lNotes);
        EXPECT_EQ(3500, told[0].lAmount);
    }
    else
        EXPECT_NE(std::string::npos, told[0].strReason.find("Stopped before it Read")) << told[0].strReason;
    // The lane booked all three, and the journal that said so is lost: what it booked is not
    // known, never "none".
    EXPECT_EQ(-1, told[0].lBookedNotes) << lane.Reconciles()[0];
    EXPECT_NE(std::string::npos, told[0].strReason.find(NoteJournal::BOOKED_UNKNOWN_REASON)) << told[0].strReason;
    EXPECT_EQ(std::string::npos, told[0].strReason.find("Filed before")) << told[0].strReason;
    EXPECT_EQ(TakenValues(simulator), booking.BookedValues());
    ExpectCreditedAndReconciledCoverTheLedger(lane, told);

    ExpectHeardReconcilesToldNoMore(lane, booking);
}

// A cash-in whose mark names no counts (the recycler's counts could not be read at its
// start): a 500 booked, the server killed, a 1000 and a 2000 taken while it is dead. The
// next start files its reconcile before it ends the recycler's cash-in, and the end's
// completion journals the two notes and withdraws it; the kill falls across the end's
// completion and the withdrawal. The start after tells no reconcile the journal's notes make
// needless, and what the lane credits and the office books from any it tells pay each note
// once.
TEST_P(KillAfterTheRecoveryEndsACashIn, PaysEachNoteOnceAcrossTheWithdrawalOfAnEarlyReconcile)
{
    BnrSimulator& simulator = lane.Simulator();
    NotesBookedThenKilled(lane, booking, {500});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(simulator.InsertNote(1000));
    ASSERT_TRUE(simulator.InsertNote(2000));
    DropTheCountsOfTheLastMark(lane);
    KillAfterTheRecoveryEndsTheCashIn(lane, Delay());
    ASSERT_FALSE(HasFatalFailure());

    lane.Start();
    booking.Declare();
    booking.BookUntilTaken();
    ReadOn(lane);
    booking.BookHeard();
    const std::vector<HeardReconcile> told = DistinctReconciles(lane);
    ASSERT_LE(told.size(), 1u) << lane.Log();
    for (const HeardReconcile& reconcile : told)
        EXPECT_EQ(std::string::npos, reconcile.strReason.find("Filed before")) << reconcile.strReason;
    const std::vector<unsigned long> taken = TakenValues(simulator);
    const std::vector<unsigned long> credited = booking.BookedValues();
    EXPECT_TRUE(std::includes(taken.begin(), taken.end(), credited.begin(), credited.end()));
    EXPECT_EQ(Sum(taken), PaidByTheLaneAndTheOffice(credited, told, Sum(taken)))
        << (told.empty() ? "" : lane.Reconciles().back()) << "\n"
        << lane.Journal();
}

INSTANTIATE_TEST_SUITE_P(HalfMilliseconds, KillAfterTheRecoveryEndsACashIn, ::testing::Range(0, 21));

// A damaged record of an unbooked 2000 and a reconcile file that cannot be written (a
// folder in its place): the lane hears the reconcile as not kept, without an identity, and
// the damaged record and the journal stay as they are; after a kill, with the file writable
// again, the next start reconciles it again and keeps it.
TEST(ServerKill, AReconcileThatCannotBeFiledLeavesItsEvidenceForTheNextStart)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    TwoNotesBookedAndOneHeard(lane, booking);
    ASSERT_FALSE(HasFatalFailure());
    EndCashIn(lane);
    lane.Kill();
    const std::vector<size_t> notes = NoteSlotIndexes(ReadJournalSlots(lane.Journal()));
    ASSERT_EQ(3u, notes.size());
    DamageRecord(lane, notes[2]);
    ASSERT_EQ(0, ::mkdir(ReconcileFilePath(lane).c_str(), 0755));

    lane.Start();
    booking.Declare();
    ReadOn(lane);
    ASSERT_EQ(1u, lane.Reconciles().size()) << lane.Log();
    const std::string& strNotKept = lane.Reconciles()[0];
    EXPECT_EQ(std::string::npos, strNotKept.find("<ReconcileId>")) << strNotKept;
    EXPECT_NE(std::string::npos, ReadReconcile(strNotKept).strReason.find("not Kept on File")) << strNotKept;
    EXPECT_EQ(3, ReadReconcile(strNotKept).lNotes);
    // Its evidence stays: the damaged record, and the journal not emptied.
    const std::vector<JournalSlot> slots = ReadJournalSlots(lane.Journal());
    ASSERT_LT(notes[2], slots.size());
    EXPECT_EQ(JournalSlot::DAMAGED, slots[notes[2]].eKind) << lane.Journal();
    lane.Kill();

    ASSERT_EQ(0, ::rmdir(ReconcileFilePath(lane).c_str()));
    lane.Start();
    booking.Declare();
    ReadOn(lane);
    booking.BookUntilTaken();
    ASSERT_EQ(2u, lane.Reconciles().size()) << lane.Log();
    const HeardReconcile kept = ReadReconcile(lane.Reconciles()[1]);
    EXPECT_FALSE(kept.strId.empty());
    EXPECT_EQ(3, kept.lNotes);
    EXPECT_EQ(3500, kept.lAmount);
    EXPECT_EQ(2, kept.lBookedNotes);
    EXPECT_EQ(1500, kept.lBookedAmount);
    ExpectCreditedAndReconciledCoverTheLedger(lane, {kept});
}


// The ways a reconcile file cannot be written: the disk has no space for it, its folder
// takes no new name (made immutable, which holds root too), or a directory stands in its place.
enum class Unwritable
{
    NoSpace,
    ReadOnlyFolder,
    DirectoryInItsPlace
};

std::string UnwritableName(const ::testing::TestParamInfo<Unwritable>& info)
{
    switch (info.param)
    {
    case Unwritable::NoSpace:
        return "NoSpace";
    case Unwritable::ReadOnlyFolder:
        return "ReadOnlyFolder";
    default:
        return "DirectoryInItsPlace";
    }
}

// A cash-in of 500, 1000 and 2000, the lane booking the first two and never the 2000; the
// server killed and the journal emptied; the next start, with no lane and a reconcile file
// that cannot be written, ends the recycler's cash-in and is killed once it has told what
// it could not file. Nothing the recovery found is lost with it: the start after, with the
// file writable again, tells the reconcile under its identity, the lane books it, and the
// lane after that hears it no more.
class ARecoveryWhoseReconcileCannotBeFiled : public ::testing::TestWithParam<Unwritable>
{
};

TEST_P(ARecoveryWhoseReconcileCannotBeFiled, KeepsItForTheNextStartThatCanFileIt)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    TwoNotesBookedAndOneHeard(lane, booking);
    ASSERT_FALSE(HasFatalFailure());
    lane.Kill();
    WriteFile(lane.JournalPath(), "");

    const std::string strConfig = lane.Tree().Path("Config");
    std::unique_ptr<ImmutableFile> pFolder;
    switch (GetParam())
    {
    case Unwritable::NoSpace:
        ::setenv("LD_PRELOAD", CARVELL_FILE_OP_RECORDER_PRELOAD, 1);
        ::setenv("CARVELL_RECORD_REFUSE", NoteJournal::RECONCILE_FILE_NAME, 1);
        break;
    case Unwritable::ReadOnlyFolder:
        pFolder.reset(new ImmutableFile(strConfig));
        if (!pFolder->IsSet())
            GTEST_SKIP() << "the file system keeps no folder from root";
        break;
    case Unwritable::DirectoryInItsPlace:
        ASSERT_EQ(0, ::mkdir(ReconcileFilePath(lane).c_str(), 0755));
        break;
    }
    lane.StartServer();
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("CARVELL_RECORD_REFUSE");
    ASSERT_FALSE(lane.Simulator().CashInOpen() && lane.Log().find("Left Open") == std::string::npos) << lane.Log();
    ASSERT_TRUE(WaitFor([&] { return lane.Log().find("Notes to Reconcile at the Cash Office") != std::string::npos; }))
        << lane.Log();
    lane.Kill();
    if (pFolder)
        pFolder->Release();
    ::rmdir(ReconcileFilePath(lane).c_str());

    lane.Start();
    booking.Declare();
    ReadOn(lane);
    const std::vector<HeardReconcile> told = DistinctReconciles(lane);
    ASSERT_EQ(1u, told.size()) << lane.Log();
    EXPECT_FALSE(told[0].strId.empty()) << lane.Reconciles()[0];
    EXPECT_EQ(3, told[0].lNotes);
    EXPECT_EQ(3500, told[0].lAmount);
    // The lane booked 1500 of it before the journal was emptied: not known to the server.
    EXPECT_EQ(-1, told[0].lBookedNotes) << lane.Reconciles()[0];
    EXPECT_EQ(std::vector<unsigned long>({500, 1000}), booking.BookedValues());
    ExpectCreditedAndReconciledCoverTheLedger(lane, told);
    ExpectHeardReconcilesToldNoMore(lane, booking);
}

INSTANTIATE_TEST_SUITE_P(Ways, ARecoveryWhoseReconcileCannotBeFiled,
                         ::testing::Values(Unwritable::NoSpace, Unwritable::ReadOnlyFolder, Unwritable::DirectoryInItsPlace),
                         UnwritableName);

namespace
{

// Whether the reconciles read are the ones filed, each as it was, and where any is not
// there whole, something that does not read is told in its stead.
void ExpectToldWholeOrAsNotReading(const std::vector<NotesToReconcile>& filed, const std::vector<NotesToReconcile>& read,
                                   const std::string& strCase)
{
    size_t nWhole = 0;
    size_t nNotReading = 0;
    for (const NotesToReconcile& reconcile : read)
    {
        if (reconcile.strReason.find("of the Notes to Reconcile File") != std::string::npos ||
            reconcile.strReason.find("the Notes to Reconcile File is Empty") != std::string::npos)
        {
            EXPECT_NE(0u, reconcile.strId.find("R0-")) << strCase;
            ++nNotReading;
            EXPECT_FALSE(reconcile.bAmountKnown) << strCase;
            EXPECT_EQ(0u, reconcile.ulNotes) << strCase;
            continue;
        }
        bool bFound = false;
        for (const NotesToReconcile& original : filed)
        {
            bFound = bFound || (original.strId == reconcile.strId && original.ulNotes == reconcile.ulNotes &&
                                original.ulAmount == reconcile.ulAmount && original.bAmountKnown == reconcile.bAmountKnown &&
                                original.ulBookedNotes == reconcile.ulBookedNotes &&
                                original.ulBookedAmount == reconcile.ulBookedAmount &&
                                original.strBookedIds == reconcile.strBookedIds && original.strReason == reconcile.strReason &&
                                original.ulCashInNumber == reconcile.ulCashInNumber);
        }
        EXPECT_TRUE(bFound) << strCase << ": told with other numbers: " << reconcile.strId << " " << reconcile.ulNotes << " "
                            << reconcile.ulAmount << " " << reconcile.strReason;
        nWhole += bFound ? 1 : 0;
    }
    if (nWhole < filed.size())
    {
        EXPECT_LT(0u, nNotReading) << strCase << ": a reconcile dropped without a word";
    }
}

} // namespace

// Three reconciles the server made of three lost journals, kept for the cash office: the
// file cut at every byte, and each bit of it flipped. Each reconcile is read as it was
// filed, or a reconcile that "does not read" is told in its stead; none is dropped without
// a word or read with other numbers. Through the server, a merged line and a cut line are
// told so to the lane, and heard once.
TEST(ServerKill, AReconcileFileCutOrDamagedAnywhereDropsNoneAndTellsNoneWithOtherNumbers)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    lane.Start();
    booking.Declare();
    for (uint32_t ulValue : {500u, 1000u, 2000u})
    {
        LoseAJournal(lane, ulValue, 500, &booking);
        lane.Start();
        booking.Declare();
    }
    ReadOn(lane);
    booking.BookHeard();
    lane.Kill();
    const std::string strFile = ReadFile(ReconcileFilePath(lane));
    const std::vector<NotesToReconcile> filed = NoteJournal(lane.Tree().Path("Config")).ReconcilesNotHeard();
    ASSERT_EQ(3u, filed.size()) << strFile;
    std::vector<HeardReconcile> told;
    for (const NotesToReconcile& reconcile : filed)
    {
        EXPECT_EQ(2u, reconcile.ulNotes);
        told.push_back({static_cast<long>(reconcile.ulNotes), static_cast<long>(reconcile.ulAmount),
                        static_cast<long>(reconcile.ulBookedNotes), static_cast<long>(reconcile.ulBookedAmount), "", "", ""});
    }
    ExpectCreditedAndReconciledCoverTheLedger(lane, told);

    // Each case in a folder of its own, read as the next start reads it.
    InstallationTree scratch;
    WorkingFolder folder(scratch);
    const std::string strPath = scratch.Path("Config/") + NoteJournal::RECONCILE_FILE_NAME;
    const auto readAs = [&](const std::string& strText) {
        WriteFile(strPath, strText);
        return NoteJournal(scratch.Path("Config")).ReconcilesNotHeard();
    };
    ExpectToldWholeOrAsNotReading(filed, readAs(strFile), "as filed");
    EXPECT_EQ(3u, readAs(strFile).size());
    for (size_t nCut = 0; nCut < strFile.size() && !HasFailure(); ++nCut)
        ExpectToldWholeOrAsNotReading(filed, readAs(strFile.substr(0, nCut)), "cut at " + std::to_string(nCut));
    for (size_t nAt = 0; nAt < strFile.size() && !HasFailure(); ++nAt)
    {
        for (int nBit = 0; nBit < 8; ++nBit)
        {
            std::string strFlipped = strFile;
            strFlipped[nAt] = static_cast<char>(strFlipped[nAt] ^ (1 << nBit));
            ExpectToldWholeOrAsNotReading(filed, readAs(strFlipped),
                                          "bit " + std::to_string(nBit) + " of byte " + std::to_string(nAt) + " flipped");
        }
    }

    // Through the server: the first line's end flipped (two lines merged), the file cut
    // inside its last line, and the file without its last byte (the last line's end): each
    // rewrite after a lane's hearing keeps what does not read as it was read.
    const size_t nFirstEnd = strFile.find('\n', strFile.find('\n') + 1);
    const size_t nLastStart = strFile.rfind('\n', strFile.size() - 2) + 1;
    for (const std::string& strDamaged : {strFile.substr(0, nFirstEnd) + '\x0b' + strFile.substr(nFirstEnd + 1),
                                          strFile.substr(0, nLastStart + 20), strFile.substr(0, strFile.size() - 1)})
    {
        WriteFile(ReconcileFilePath(lane), strDamaged);
        const size_t nBefore = lane.Reconciles().size();
        lane.Start();
        booking.Declare();
        ReadOn(lane);
        std::vector<NotesToReconcile> heard;
        for (size_t n = nBefore; n < lane.Reconciles().size(); ++n)
        {
            const HeardReconcile reconcile = ReadReconcile(lane.Reconciles()[n]);
            NotesToReconcile asRead;
            asRead.strId = reconcile.strId;
            heard.push_back(asRead);
        }
        const std::vector<NotesToReconcile> onFile = NoteJournal(lane.Tree().Path("Config")).ReconcilesNotHeard();
        ExpectToldWholeOrAsNotReading(filed, onFile, "through the server");
        ASSERT_EQ(onFile.size(), heard.size()) << lane.Log();
        // Heard, each is off the file: the next lane hears none.
        booking.HearReconciles();
        lane.Command("RequestStatus");
        lane.Await("<DispenserStatus>");
        lane.Kill();
        lane.Start();
        booking.Declare();
        ReadOn(lane);
        EXPECT_EQ(0u, lane.ReconcilesOfConnection());
        lane.Kill();
    }
}

// The number file made unreadable before each of four cash-ins in quick succession: each
// start tells a reconcile, the lane has each before the next is made, and every one of
// them reaches the lane under an identity of its own; the lane credits every note once.
TEST(ServerKill, EveryReconcileHasAnIdentityOfItsOwnAndReachesTheLane)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    lane.Start();
    booking.Declare();
    const std::string strNumberFile = lane.Tree().Path("Config/") + NoteJournal::CASH_IN_NUMBER_FILE_NAME;
    for (int nRound = 0; nRound < 4; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        WriteFile(strNumberFile, "junk\n");
        const size_t nBefore = lane.Reconciles().size();
        lane.OpenCashIn();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (lane.Reconciles().size() == nBefore && std::chrono::steady_clock::now() < deadline)
            lane.Next(100ms);
        ASSERT_LT(nBefore, lane.Reconciles().size()) << "no reconcile told";
        booking.HearReconciles();
        lane.InsertNote(500, true);
        booking.BookHeard();
        EndCashIn(lane);
    }
    const std::vector<HeardReconcile> told = DistinctReconciles(lane);
    EXPECT_EQ(4u, told.size());
    EXPECT_EQ(4u, lane.Reconciles().size());
    EXPECT_EQ(TakenValues(lane.Simulator()), booking.BookedValues());
}


// A reconcile on file that a lane hears while the file cannot be rewritten stays on file:
// each lane that connects later in the same run hears it again, until a lane's hearing
// takes it off the file; the lane after that hears it no more.
TEST(ServerKill, AReconcileHeardWhileItsFileCannotBeRewrittenGoesToEachLaneThatConnects)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    lane.Start();
    booking.Declare();
    WriteFile(lane.Tree().Path("Config/") + NoteJournal::CASH_IN_NUMBER_FILE_NAME, "junk\n");
    lane.OpenCashIn();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (lane.Reconciles().empty() && std::chrono::steady_clock::now() < deadline)
        lane.Next(100ms);
    ASSERT_EQ(1u, lane.Reconciles().size()) << lane.Log();
    const std::string strId = ReadReconcile(lane.Reconciles()[0]).strId;
    ASSERT_FALSE(strId.empty());
    EndCashIn(lane);

    ImmutableFile kept(ReconcileFilePath(lane));
    if (!kept.IsSet())
        GTEST_SKIP() << "the file system keeps no file from root";
    for (int nLane = 0; nLane < 2; ++nLane)
    {
        SCOPED_TRACE("lane " + std::to_string(nLane));
        booking.HearReconciles();
        ASSERT_TRUE(WaitFor([&] { return CountOccurrences(lane.Log(), "Notes to Reconcile cannot be Written") > static_cast<size_t>(nLane); }, 10000ms));
        lane.CloseLane();
        lane.ConnectLane();
        booking.Declare();
        ASSERT_EQ(1u, lane.ReconcilesOfConnection()) << lane.Log();
        EXPECT_EQ(strId, ReadReconcile(lane.Reconciles().back()).strId);
        EXPECT_NE(std::string::npos, ReadFile(ReconcileFilePath(lane)).find(strId));
    }

    kept.Release();
    booking.HearReconciles();
    ASSERT_TRUE(WaitFor([&] { return ReadFile(ReconcileFilePath(lane)).find(strId) == std::string::npos; }, 10000ms));
    lane.CloseLane();
    lane.ConnectLane();
    EXPECT_EQ(0u, lane.ReconcilesOfConnection()) << lane.Log();
}

// A cash-in of 1003 notes of 1000, each credited, the last record then cut off the journal:
// the note comes again under the identity it was credited with, so it is credited once.
TEST(ServerKill, NotesPastAValuesThousandthKeepTheirIdentitiesAcrossARestart)
{
    KilledLane lane;
    lane.Start();
    lane.OpenCashIn();
    for (int n = 0; n < 1003; ++n)
        lane.InsertNote(1000, true);
    ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); }, 30000ms));
    lane.Kill();
    std::set<std::string> ids;
    for (const CollectedNote& note : lane.Connections()[0])
        ids.insert(note.strNoteId);
    EXPECT_EQ(1003u, ids.size());
    const std::string strJournal = lane.Journal();
    WriteFile(lane.JournalPath(), strJournal.substr(0, strJournal.size() - NoteJournal::RECORD_SIZE));

    lane.Start();
    size_t nRepeated = 0;
    ExpectEveryNoteCreditedOnce(lane, nRepeated);
    EXPECT_EQ(1u, nRepeated);
}

// A cash-in whose notes were all booked, ended, the journal emptied to the mark it keeps;
// that lone mark damaged: it is the kept mark, not a note of an unknown amount, and nothing
// is told to reconcile.
TEST(ServerKill, ALoneDamagedMarkOfAnEmptiedJournalIsNoNote)
{
    KilledLane lane;
    lane.Start();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    lane.InsertNote(2000, true);
    EndCashIn(lane);
    ASSERT_TRUE(WaitFor([&] { return ReadJournalSlots(lane.Journal()).size() == 1; })) << lane.Journal();
    lane.Kill();
    DamageRecord(lane, 0);

    lane.Start();
    ReadOn(lane);
    EXPECT_TRUE(lane.Reconciles().empty()) << (lane.Reconciles().empty() ? "" : lane.Reconciles()[0]);
    lane.OpenCashIn();
    lane.InsertNote(1000, true);
    EndCashIn(lane);
    size_t nRepeated = 0;
    ExpectEveryNoteCreditedOnce(lane, nRepeated);
    EXPECT_EQ(0u, nRepeated);
    EXPECT_TRUE(lane.Reconciles().empty());
}

// A reconcile file as a power loss may leave it, 70,000 bytes of zeros: one line that does
// not read, told to the lane with no more of its text than a lane can be told, and heard.
TEST(ServerKill, AReconcileFileOfZerosIsToldAsALineThatDoesNotReadAndHeard)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    WriteFile(lane.Tree().Path("Config/") + NoteJournal::RECONCILE_FILE_NAME, std::string(70000, '\0'));
    lane.Start();
    booking.Declare();
    ReadOn(lane);
    ASSERT_EQ(1u, lane.Reconciles().size()) << lane.Log();
    const HeardReconcile told = ReadReconcile(lane.Reconciles()[0]);
    EXPECT_EQ(0u, told.strId.find('R'));
    EXPECT_NE(0u, told.strId.find("R0-"));
    EXPECT_NE(std::string::npos, told.strReason.find("does not Read")) << told.strReason;
    EXPECT_NE(std::string::npos, told.strReason.find("( 70000 Bytes )")) << told.strReason;
    EXPECT_LT(lane.Reconciles()[0].size(), 1000u);
    ExpectHeardReconcilesToldNoMore(lane, booking);
}

// A cash-in of 2,601 notes, 2,600 of them taken while the server was dead and sent by the
// recovery, which ends it, every one booked; its last record then damaged. Its
// reconcile names 2,600 booked notes, far more than a packet holds as a list: it is told
// with them in ranges, and heard.
TEST(ServerKill, AReconcileOfThousandsOfBookedNotesIsToldWithThemInRanges)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    BnrSimulator& simulator = lane.Simulator();
    lane.Start();
    booking.Declare();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    booking.BookHeard();
    lane.Kill();
    const uint32_t values[] = {500, 1000, 2000};
    for (int n = 0; n < 2600; ++n)
        ASSERT_TRUE(simulator.InsertNote(values[n % 3]));
    lane.Start();
    booking.Declare();
    booking.BookUntilTaken();
    ASSERT_EQ(TakenValues(simulator), booking.BookedValues());
    // The recovery ended the cash-in; each booking is a synced mark.
    ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); }, 120000ms));
    lane.Kill();
    DamageRecord(lane, NoteSlotIndexes(ReadJournalSlots(lane.Journal())).back());

    lane.Start();
    booking.Declare();
    ReadReconciles(lane, 1);
    const std::vector<HeardReconcile> told = DistinctReconciles(lane);
    ASSERT_EQ(1u, told.size()) << lane.Log();
    EXPECT_FALSE(told[0].strId.empty());
    EXPECT_EQ(2601, told[0].lNotes);
    EXPECT_EQ(2600, told[0].lBookedNotes);
    EXPECT_LT(told[0].strBookedIds.size(), 200u) << told[0].strBookedIds;
    EXPECT_NE(std::string::npos, told[0].strBookedIds.find("..")) << told[0].strBookedIds;
    ExpectCreditedAndReconciledCoverTheLedger(lane, told);
    ExpectHeardReconcilesToldNoMore(lane, booking);
}

// A reconcile heard, the reconcile file then deleted as the cash office may while the
// server is stopped, and the next start's reconcile made at once: its identity number goes
// on above the first's, so that no identity is given twice, in the same second or not.
TEST(ServerKill, AReconcileFileDeletedGivesNoIdentityNumberAgain)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    const std::string strNumberFile = lane.Tree().Path("Config/") + NoteJournal::CASH_IN_NUMBER_FILE_NAME;
    const std::string strReconcileFile = lane.Tree().Path("Config/") + NoteJournal::RECONCILE_FILE_NAME;
    lane.Start();
    booking.Declare();
    std::vector<long> numbers;
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        WriteFile(strNumberFile, "junk\n");
        lane.OpenCashIn();
        while (lane.ReconcilesOfConnection() == 0 && !lane.Next(5000ms).empty())
        {
        }
        ASSERT_EQ(1u, lane.ReconcilesOfConnection()) << lane.Log();
        const std::string strId = ReadReconcile(lane.Reconciles().back()).strId;
        numbers.push_back(std::stol(strId.substr(strId.find('-') + 1)));
        booking.HearReconciles();
        EndCashIn(lane);
        lane.Kill();
        ::unlink(strReconcileFile.c_str());
        lane.Start();
        booking.Declare();
    }
    EXPECT_LT(numbers[0], numbers[1]);
}

// Three thousand lines that do not read, each a reconcile the lane hears and says so for:
// the server takes them off in a few rewrites, not one each, and the lane's next request is
// answered once they are off.
TEST(ServerKill, ALanesBookingsOfManyReconcilesGoInFewRewrites)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    std::string strFile;
    for (int n = 0; n < 3000; ++n)
        strFile += "junk " + std::to_string(n) + "\n";
    const std::string strReconcileFile = lane.Tree().Path("Config/") + NoteJournal::RECONCILE_FILE_NAME;
    WriteFile(strReconcileFile, strFile);
    const std::string strOps = lane.Tree().Path("fileops.log");
    ::setenv("LD_PRELOAD", CARVELL_FILE_OP_RECORDER_PRELOAD, 1);
    ::setenv("CARVELL_RECORD_LOG", strOps.c_str(), 1);
    lane.Start();
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("CARVELL_RECORD_LOG");
    booking.Declare();
    while (lane.ReconcilesOfConnection() < 3000 && !lane.Next(5000ms).empty())
    {
    }
    ASSERT_EQ(3000u, lane.ReconcilesOfConnection());
    booking.HearReconciles();
    lane.Command("RequestStatus");
    lane.Await("<DispenserStatus>");
    EXPECT_EQ(std::string::npos, ReadFile(strReconcileFile).find("junk"));
    const size_t nRewrites = CountOccurrences(ReadFile(strOps), std::string("R ") + NoteJournal::RECONCILE_FILE_NAME + ".tmp");
    EXPECT_LT(nRewrites, 300u);
    EXPECT_LT(0u, nRewrites);
}
