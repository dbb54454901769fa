// The note journal's last windows, each held against the simulator's ledger by a lane that
// credits each note identity once: a cash-in start cut anywhere in its synced write, a
// credited note whose synced record is later cut off, damage to any kind of record with the
// cash-in open or ended, a reconcile no lane heard, and the number file lost, restored or
// unreadable.
#include <cstdio>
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

void EndCashIn(KilledLane& lane)
{
    lane.Command("DisableAcceptor");
    lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
    lane.Command("EndCashInputTransaction");
    lane.Await("<Status>BillCollectionCompleted</Status>");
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
