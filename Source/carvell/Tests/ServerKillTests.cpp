// The server killed with SIGKILL at random points of a run of cash-ins, dispenses and
// empties, and started again against the same recycler simulator and tree; a socket client
// is the lane and connects again after each start. After every start: a cash-in left open
// is closed by the start-up recovery, the totals match the simulator's units, no dispense,
// present or empty is sent again, and the properties file keeps what the server learned.
// After every start every note the simulator took so far has reached the lane, and the lane,
// crediting each note identity once, has credited each exactly once: also the notes taken
// while the server was writing the journal, or already dead, and a note whose frame went
// out whole just before its kill and whose journal mark did not (sent again, with the same
// identity).
#include <algorithm>
#include <chrono>
#include <functional>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "BusyLoops.h"
#include "KilledLane.h"
#include "CarvellTestSupport.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"

namespace
{

using namespace CarvellTesting;
using namespace std::chrono_literals;

const uint32_t KILL_NOTE_VALUES[] = {500, 1000, 2000};

// The properties file as sections of keys; false when a line is none of a section head, a
// comment, a blank or "key=value".
bool ParseProperties(const std::string& strText, std::map<std::string, std::map<std::string, std::string>>& sections)
{
    std::string strSection;
    for (const std::string& strLine : SplitLines(strText))
    {
        if (strLine.empty() || strLine[0] == ';' || strLine[0] == '#')
            continue;
        if (strLine[0] == '[')
        {
            if (strLine.back() != ']')
                return false;
            strSection = strLine.substr(1, strLine.size() - 2);
            continue;
        }
        const size_t nEquals = strLine.find('=');
        if (nEquals == std::string::npos || nEquals == 0)
            return false;
        sections[strSection][strLine.substr(0, nEquals)] = strLine.substr(nEquals + 1);
    }
    return true;
}

std::string NoteTotals(const BnrSimulator& simulator, uint32_t ulValue, const char* szRecycler)
{
    return "<Note><Value>" + std::to_string(ulValue) + "</Value><BillsInRecycler>" +
           std::to_string(simulator.NotesIn(szRecycler, ulValue)) + "</BillsInRecycler><BillsInCashBox>" +
           std::to_string(simulator.NotesIn("CB", ulValue)) + "</BillsInCashBox>";
}

enum class KillPoint
{
    InsideACashIn,     // notes fed one after another, the kill at a random moment among them
    BetweenNotes,      // after the last note's frame reached the lane
    JustAfterANote,    // once the server journaled the note the simulator took, frame or not
    InsideDispense,    // the dispense started, its completion not yet come
    InsidePresent,     // the notes wait in the outlet
    InsideEmpty        // the first unit's empty started
};

const char* KillPointName(KillPoint ePoint)
{
    switch (ePoint)
    {
    case KillPoint::InsideACashIn:
        return "inside a cash-in";
    case KillPoint::BetweenNotes:
        return "between notes";
    case KillPoint::JustAfterANote:
        return "just after the simulator took a note";
    case KillPoint::InsideDispense:
        return "inside a dispense";
    case KillPoint::InsidePresent:
        return "inside a present";
    default:
        return "inside an empty";
    }
}

class ServerKillAtRandom : public ::testing::TestWithParam<unsigned int>
{
};

} // namespace

TEST_P(ServerKillAtRandom, KilledAtRandomPointsTheServerLosesNoNoteAndRepeatsNoDispenseOrEmpty)
{
    const unsigned int nSeed = GetParam();
    BusyLoops load(4);
    std::mt19937 random(nSeed);
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    KilledLane lane;
    BnrSimulator& simulator = lane.Simulator();
    ASSERT_TRUE(simulator.LoadNotes("RE4", 500, 20));
    ASSERT_TRUE(simulator.LoadNotes("RE5", 1000, 20));
    lane.Start();
    std::map<std::string, std::map<std::string, std::string>> learned;
    ASSERT_TRUE(ParseProperties(lane.Properties(), learned));
    ASSERT_FALSE(learned["USD"].empty());

    std::vector<KillPoint> points = {KillPoint::InsideACashIn,  KillPoint::BetweenNotes,  KillPoint::InsideACashIn,
                                     KillPoint::JustAfterANote, KillPoint::InsideDispense, KillPoint::InsideACashIn,
                                     KillPoint::InsidePresent,  KillPoint::InsideACashIn, KillPoint::InsideEmpty,
                                     KillPoint::JustAfterANote};
    std::shuffle(points.begin(), points.end(), random);
    for (KillPoint ePoint : points)
    {
        SCOPED_TRACE(KillPointName(ePoint));
        bool bCashInOpen = false;
        const size_t nDispenses = lane.Calls("bnr_Dispense");
        const size_t nPresents = lane.Calls("bnr_Present");
        const size_t nEmpties = lane.Calls("bnr_Empty");
        switch (ePoint)
        {
        case KillPoint::InsideACashIn:
        {
            // Notes fed a few milliseconds apart (each journal record is synced); the kill
            // comes at a random moment among them, often before the journal has grown, and
            // the notes after it are taken by a recycler whose server is dead.
            lane.OpenCashIn();
            bCashInOpen = true;
            const int nNotes = 2 + static_cast<int>(random() % 5);
            const int nKillAt = static_cast<int>(random() % static_cast<unsigned>(nNotes + 1));
            for (int n = 0; n <= nNotes; ++n)
            {
                if (n == nKillAt)
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
                    lane.KillNow();
                }
                if (n < nNotes)
                {
                    ASSERT_TRUE(simulator.InsertNote(KILL_NOTE_VALUES[random() % 3]));
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
                }
            }
            break;
        }
        case KillPoint::BetweenNotes:
        case KillPoint::JustAfterANote:
        {
            lane.OpenCashIn();
            bCashInOpen = true;
            const int nNotes = 1 + static_cast<int>(random() % 4);
            for (int n = 0; n < nNotes; ++n)
            {
                const uint32_t ulValue = KILL_NOTE_VALUES[random() % 3];
                const bool bLast = (n == nNotes - 1);
                if (ePoint == KillPoint::JustAfterANote && bLast)
                {
                    // Kill at a random moment once the note is on record: before or after its
                    // frame, before or after the frame's mark.
                    const size_t nRecords = ReadJournalSlots(lane.Journal()).size();
                    lane.InsertNote(ulValue, false);
                    ASSERT_TRUE(WaitFor([&] { return ReadJournalSlots(lane.Journal()).size() > nRecords; }));
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
                }
                else
                    lane.InsertNote(ulValue, true);
            }
            break;
        }
        case KillPoint::InsideDispense:
            simulator.WithholdCompletions(true);
            lane.Send(NoteRecyclerProtocol::DispenseCommandText(1500));
            ASSERT_TRUE(simulator.WaitForCalls("bnr_Dispense", nDispenses + 1));
            break;
        case KillPoint::InsidePresent:
            lane.Send(NoteRecyclerProtocol::DispenseCommandText(500));
            ASSERT_TRUE(simulator.WaitForCalls("bnr_Present", nPresents + 1));
            break;
        case KillPoint::InsideEmpty:
            simulator.WithholdCompletions(true);
            lane.Command("FloatRecyclersToCashBox");
            ASSERT_TRUE(simulator.WaitForCalls("bnr_Empty", nEmpties + 1));
            break;
        }
        lane.Kill();
        // What the dead server started ends with it: its completions reach no one.
        simulator.DiscardWithheldCompletions();
        simulator.WithholdCompletions(false);
        if (ePoint == KillPoint::InsidePresent)
            simulator.TakeCash();
        const size_t nPaid = simulator.Ledger().size();
        simulator.ClearJournal();

        lane.Start();
        const auto journal = simulator.Journal();
        if (bCashInOpen)
        {
            // The start-up recovery found the cash-in open and closed it.
            bool bFoundActive = false;
            bool bEnded = false;
            for (const auto& entry : journal)
            {
                bFoundActive = bFoundActive || (entry.strCall == "bnr_CashInStart" && entry.nResult == -6072);
                bEnded = bEnded || (bFoundActive && entry.strCall == "bnr_CashInEnd" && entry.nResult > 0);
            }
            EXPECT_TRUE(bFoundActive);
            EXPECT_TRUE(bEnded);
            EXPECT_FALSE(simulator.CashInOpen());
        }
        EXPECT_EQ(0u, lane.Calls("bnr_Dispense"));
        EXPECT_EQ(0u, lane.Calls("bnr_Present"));
        EXPECT_EQ(0u, lane.Calls("bnr_Empty"));
        EXPECT_EQ(nPaid, simulator.Ledger().size()); // nothing paid or moved since the kill
        // The status reply's totals are the simulator's units.
        for (const auto& unit : {std::make_pair(500u, "RE4"), std::make_pair(1000u, "RE5"), std::make_pair(2000u, "RE6")})
        {
            EXPECT_NE(std::string::npos, lane.StatusReply().find(NoteTotals(simulator, unit.first, unit.second)))
                << NoteTotals(simulator, unit.first, unit.second) << "\n" << lane.StatusReply();
        }
        std::map<std::string, std::map<std::string, std::string>> properties;
        EXPECT_TRUE(ParseProperties(lane.Properties(), properties)) << lane.Properties();
        for (const auto& key : learned["USD"])
            EXPECT_EQ(key.second, properties["USD"][key.first]) << key.first;
        // Every note taken so far, also those the killed server never journaled, is
        // credited once.
        size_t nRepeated = 0;
        ExpectEveryNoteCreditedOnce(lane, nRepeated);
    }

    size_t nRepeated = 0;
    const std::vector<unsigned long> taken = TakenValues(simulator);
    EXPECT_EQ(taken, CreditedValues(lane.Connections(), nRepeated));
    size_t nReplayed = 0;
    for (const auto& connection : lane.Connections())
    {
        for (const CollectedNote& note : connection)
            nReplayed += note.bReplayed ? 1 : 0;
    }
    std::printf("seed %u: notes taken %zu, sent after a restart %zu, of them heard again and not credited %zu\n", nSeed,
                taken.size(), nReplayed, nRepeated);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ServerKillAtRandom, ::testing::Values(8901u, 3u, 17u, 4242u, 90210u));

namespace
{

enum class NoteKill
{
    BeforeTheNotes,   // the acceptor enabled, every note taken by a recycler whose server is dead
    AmongTheNotes,    // notes fed a few milliseconds apart, the kill at a random moment among them
    AfterTheRecords,  // once the last note is journaled: before or after its frame or its mark
    AfterTheFrames,   // once the lane heard every note: before or after the marks
    AfterTheMarks     // once every note is marked as reported
};

class ServerKillAmongNotes : public ::testing::TestWithParam<unsigned int>
{
};

} // namespace

// Cash-ins of a few notes, each ended by a kill before, among or after its notes and the
// start-up recovery; the lane credits each note identity once. Across all cycles every note
// the simulator's ledger holds as taken is credited exactly once: none lost, none twice.
TEST_P(ServerKillAmongNotes, EveryNoteTheRecyclerTookIsCreditedExactlyOnceAcrossKillsBeforeAmongAndAfterTheNotes)
{
    const unsigned int nSeed = GetParam();
    BusyLoops load(4);
    std::mt19937 random(nSeed);
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    KilledLane lane;
    BnrSimulator& simulator = lane.Simulator();
    lane.Start();
    const int CYCLES = 17;
    size_t nRepeated = 0;
    for (int nCycle = 0; nCycle < CYCLES; ++nCycle)
    {
        const NoteKill eKill = static_cast<NoteKill>(random() % 5);
        const int nNotes = 1 + static_cast<int>(random() % 4);
        SCOPED_TRACE("cycle " + std::to_string(nCycle) + ", kill " + std::to_string(static_cast<int>(eKill)) + ", " +
                     std::to_string(nNotes) + " notes");
        lane.OpenCashIn();
        const size_t nRecords = ReadJournalSlots(lane.Journal()).size();
        const size_t nHeard = lane.NotesHeard();
        const int nKillAfter = eKill == NoteKill::BeforeTheNotes ? 0
                               : eKill == NoteKill::AmongTheNotes ? 1 + static_cast<int>(random() % static_cast<unsigned>(nNotes))
                                                                  : nNotes;
        for (int n = 0; n <= nNotes; ++n)
        {
            if (n == nKillAfter)
            {
                switch (eKill)
                {
                case NoteKill::AfterTheRecords:
                    ASSERT_TRUE(WaitFor([&] { return ReadJournalSlots(lane.Journal()).size() >= nRecords + static_cast<size_t>(nNotes); }))
                        << lane.Journal();
                    break;
                case NoteKill::AfterTheFrames:
                    while (lane.NotesHeard() < nHeard + static_cast<size_t>(nNotes))
                        ASSERT_FALSE(lane.Next().empty()) << "no frame for a note";
                    break;
                case NoteKill::AfterTheMarks:
                    while (lane.NotesHeard() < nHeard + static_cast<size_t>(nNotes))
                        ASSERT_FALSE(lane.Next().empty()) << "no frame for a note";
                    ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
                    break;
                default:
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
                lane.KillNow();
            }
            if (n < nNotes)
            {
                ASSERT_TRUE(simulator.InsertNote(KILL_NOTE_VALUES[random() % 3]));
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
            }
        }
        lane.Kill();
        // Half the cycles die again while the restarted server recovers (a supply that
        // flickers, a restart loop): a random moment of its start, before the lane is back.
        if (random() % 2 == 0)
        {
            lane.Launch();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
            lane.Kill();
        }
        lane.Start();
        ExpectEveryNoteCreditedOnce(lane, nRepeated);
        // The recovery closed the cash-in the kill left open.
        EXPECT_TRUE(WaitFor([&] { return !simulator.CashInOpen(); }));
        if (HasFatalFailure())
            return;
    }
    std::printf("seed %u: %d kill cycles, notes taken %zu, heard again and not credited %zu\n", nSeed, CYCLES,
                TakenValues(simulator).size(), nRepeated);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ServerKillAmongNotes, ::testing::Values(11u, 2718u, 31337u, 5u, 65537u, 777u));

namespace
{

// Appends the record of a note taken to the tree's journal, as the server writes it.
void JournalNoteTaken(const InstallationTree& tree, int32_t nCashInId, uint32_t ulValue, uint32_t ulTotal)
{
    NoteJournal journal(tree.Path("Config"));
    EXPECT_NE(0u, journal.RecordNoteTaken(nCashInId, ulValue, ulTotal).ulNumber);
}

} // namespace

TEST(ServerKill, NotesJournaledButNotMarkedAreSentRightAfterTheGreetingOfTheNextLane)
{
    KilledLane lane;
    BnrSimulator& simulator = lane.Simulator();
    lane.Start();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    lane.InsertNote(1000, true);
    ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
    lane.Kill();

    // As the kill could have left it: the last note's mark never reached the file (its
    // frame went out), a third note taken and journaled but never sent, and a record cut
    // short in mid-write.
    ASSERT_TRUE(simulator.InsertNote(2000));
    const std::vector<JournalSlot> slots = JournalSlotsAt(lane.JournalPath());
    const std::vector<size_t> notes = NoteSlotIndexes(slots);
    ASSERT_EQ(2u, notes.size());
    ASSERT_EQ(JournalSlot::MARK, slots.at(0).eKind) << lane.Journal();
    const std::string strCashIn = std::to_string(slots[0].record.ulCashInNumber);
    EXPECT_EQ(strCashIn + "-500001", lane.Connections().back().at(0).strNoteId);
    lane.SetNoteUnreported(1);
    const int32_t nCashInId = slots[notes[1]].record.nCashInId;
    JournalNoteTaken(lane.Tree(), nCashInId, 2000, 3500);
    const std::string strWhole = lane.Journal();
    const std::string strTorn = strWhole.substr(strWhole.size() - NoteJournal::RECORD_SIZE, 20);
    WriteFile(lane.JournalPath(), strWhole + strTorn);
    const size_t nRecords = ReadJournalSlots(strWhole).size();

    lane.Start();
    const auto& replayed = lane.Connections().back();
    ASSERT_EQ(2u, replayed.size());
    EXPECT_EQ(1000u, replayed[0].ulValue);
    EXPECT_EQ(1500u, replayed[0].ulTotal);
    EXPECT_EQ(2000u, replayed[1].ulValue);
    EXPECT_EQ(3500u, replayed[1].ulTotal);
    // With the identities of their places in the cash-in (the first of each value): the
    // one heard before the kill is the same note.
    EXPECT_EQ(strCashIn + "-1000001", replayed[0].strNoteId);
    EXPECT_EQ(lane.Connections().at(0).at(1).strNoteId, replayed[0].strNoteId);
    EXPECT_EQ(strCashIn + "-2000001", replayed[1].strNoteId);
    // Right after the greeting, before any other event.
    EXPECT_TRUE(lane.FirstFramesOfConnection(3)[1].find("<EventType>BillCollected</EventType>") != std::string::npos);
    EXPECT_TRUE(lane.FirstFramesOfConnection(3)[2].find("<EventType>BillCollected</EventType>") != std::string::npos);
    // Both marked once the lane's first command shows it does not acknowledge; the cut
    // record is cut off.
    lane.Command("RequestStatus");
    ASSERT_TRUE(WaitFor([&] {
        const std::string strNow = lane.Journal();
        return strNow.size() == strWhole.size() && NoteRecordIndexes(strNow).size() == 3 && !JournalHasUnreportedNote(strNow);
    })) << lane.Journal();
    EXPECT_EQ(nRecords, ReadJournalSlots(lane.Journal()).size());

    // The next cash-in's start, with every whole note reported, empties the journal, the
    // cut record with it, down to its own mark and counts; its note follows, marked once
    // sent. Its end keeps only the mark, which counts the note.
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<JournalSlot> now = ReadJournalSlots(lane.Journal());
        return !now.empty() && now[0].eKind == JournalSlot::MARK && NoteSlotIndexes(now).size() == 1 && CarvellTesting::LastNoteState(now) == 'R' &&
               now.back().eKind != JournalSlot::TORN;
    })) << lane.Journal();
    const uint32_t ulNextCashIn = MarkedCashIns(ReadJournalSlots(lane.Journal())).at(0);
    EXPECT_GT(ulNextCashIn, std::stoul(strCashIn));
    lane.Command("DisableAcceptor");
    lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
    lane.Command("EndCashInputTransaction");
    lane.Await("<Status>BillCollectionCompleted</Status>");
    EXPECT_TRUE(WaitFor([&] {
        const std::vector<JournalSlot> now = ReadJournalSlots(lane.Journal());
        return now.size() == 1 && now[0].eKind == JournalSlot::MARK && now[0].record.ulCashInNumber == ulNextCashIn &&
               now[0].record.ulPlace == 1;
    })) << lane.Journal();
}

// The lane closes while the server still holds its connection, and a note is taken at once:
// a send into that connection succeeds on the server's side and the bytes are thrown away on
// the lane's. Killed once the server has dealt with the note's frame, the server sends the
// note to the next lane after its restart.
TEST(ServerKill, ANoteTakenJustAfterTheLaneClosedReachesTheNextLaneAcrossAKill)
{
    KilledLane lane;
    BnrSimulator& simulator = lane.Simulator();
    lane.Start();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    lane.CloseLane();
    lane.InsertNote(2000, false);
    // The frame kept for the next lane (found gone before or during its send, or queued
    // after the server had already dropped the connection), or sent and marked.
    ASSERT_TRUE(WaitFor([&] {
        const std::string strJournal = lane.Journal();
        const std::string strLog = lane.Log();
        const bool bJournaled = NoteRecordIndexes(strJournal).size() == 2;
        return strLog.find("the Packet counts as Not Sent") != std::string::npos || (bJournaled && LastNoteState(strJournal) == 'R') ||
               (bJournaled && strLog.find("*** PROCESSSING RECONNECT on ERROR ***") != std::string::npos);
    })) << lane.Journal();
    lane.Kill();

    lane.Start();
    const auto& replayed = lane.Connections().back();
    ASSERT_EQ(1u, replayed.size()) << lane.Journal();
    EXPECT_EQ(2000u, replayed[0].ulValue);
    EXPECT_EQ(2500u, replayed[0].ulTotal);
    EXPECT_TRUE(replayed[0].bReplayed);
    std::vector<unsigned long> taken;
    for (const auto& entry : simulator.Ledger())
        if (entry.strKind == "taken")
            taken.push_back(entry.ulValue);
    EXPECT_EQ((std::vector<unsigned long>{500, 2000}), taken);
}

// A lane that connects and goes at once, after a restart with a note left unreported: the
// note's frame waits for the next lane, which connects at once (while the server may still
// greet the first one or wait on its status), is served on its first try and greeted on its
// own connection, and gets the note once.
TEST(ServerKill, ANoteLeftUnreportedIsSentOnceWhenTheFirstLaneAfterTheRestartGoesAtOnce)
{
    KilledLane lane;
    lane.Start();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    ASSERT_TRUE(WaitFor([&] { return LastNoteState(lane.Journal()) == 'R'; })) << lane.Journal();
    lane.Kill();
    lane.SetNoteUnreported(0);

    lane.StartServer();
    lane.ConnectAndCloseAtOnce();
    lane.ConnectLane(true);
    // Its greeting, and none meant for the lane that went; the note once.
    size_t nGreetings = 0;
    for (const std::string& strFrame : lane.FramesOfConnection())
        nGreetings += CountOccurrences(strFrame, "<Status>Initialized</Status>");
    EXPECT_EQ(1u, nGreetings);
    ASSERT_EQ(1u, lane.Connections().back().size());
    EXPECT_EQ(500u, lane.Connections().back()[0].ulValue);
    // Its first command shows it does not acknowledge: it has the note.
    EXPECT_EQ('T', LastNoteState(lane.Journal()));
    lane.Command("RequestStatus");
    EXPECT_TRUE(WaitFor([&] { return LastNoteState(lane.Journal()) == 'R'; })) << lane.Journal();
    // Nothing else was left for it.
    while (!lane.Next(1000ms).empty())
    {
    }
    EXPECT_EQ(1u, lane.Connections().back().size());
}

// Each step of a note's way to the booking of a lane that acknowledges, with the lane or the
// server dying there: every note the simulator took is booked once by the next lane, and the
// journal holds no note unreported once all are booked.
TEST(ServerKill, ANoteALaneThatAcknowledgesDidNotBookReachesTheNextLaneAndOneItBookedIsNotBookedAgain)
{
    BusyLoops load(4);
    enum class Death
    {
        LaneBeforeTheFrame,
        LaneWithTheFrameUnbooked,
        LaneAfterItsWord,
        ServerBeforeTheWord,
        ServerAfterTheWord
    };
    const struct
    {
        Death eDeath;
        const char* szName;
    } rows[] = {{Death::LaneBeforeTheFrame, "the lane goes before the note's frame reached it"},
                {Death::LaneWithTheFrameUnbooked, "the lane goes with the frame read and the note not booked"},
                {Death::LaneAfterItsWord, "the lane goes after it said the note is booked"},
                {Death::ServerBeforeTheWord, "the server is killed before the lane booked the note"},
                {Death::ServerAfterTheWord, "the server is killed after the lane said the note is booked"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szName);
        KilledLane lane;
        AcknowledgingLane booking(lane);
        lane.Start();
        booking.Declare();
        lane.OpenCashIn();
        lane.InsertNote(500, true);
        booking.BookHeard();
        const size_t nBefore = lane.NotesHeard();
        switch (row.eDeath)
        {
        case Death::LaneBeforeTheFrame:
            lane.InsertNote(1000, false);
            lane.CloseLane();
            booking.ForgetAllBut(nBefore);
            break;
        case Death::LaneWithTheFrameUnbooked:
            lane.InsertNote(1000, true);
            booking.ForgetHeard();
            lane.CloseLane();
            break;
        case Death::LaneAfterItsWord:
            lane.InsertNote(1000, true);
            booking.BookHeard();
            lane.CloseLane();
            break;
        case Death::ServerBeforeTheWord:
            lane.InsertNote(1000, true);
            booking.ForgetHeard();
            // The server is done with the note's frame once it sends the next one.
            lane.Command("RequestStatus");
            lane.Await("<DispenserStatus>");
            lane.Kill();
            break;
        case Death::ServerAfterTheWord:
            lane.InsertNote(1000, true);
            booking.BookHeard();
            ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
            lane.Kill();
            break;
        }
        if (row.eDeath == Death::ServerBeforeTheWord || row.eDeath == Death::ServerAfterTheWord)
            lane.Start();
        else
            lane.ConnectLane();
        booking.Declare();
        booking.BookUntilTaken();
        EXPECT_EQ(TakenValues(lane.Simulator()), booking.BookedValues()) << lane.Journal();
        EXPECT_EQ((std::vector<unsigned long>{500, 1000}), TakenValues(lane.Simulator()));
        EXPECT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
    }
}

// A cash-in left open with its acceptor off and a note left unreported; the restarted
// server is held in its start (the recovery's cash-in check waits on the recycler) while a
// lane connects. Once ready it greets that lane and sends it the note, and its recovery
// spends no wait on a stop the recycler says it has nothing to make.
TEST(ServerKill, ALaneThatConnectsWhileTheServerStartsIsGreetedAndGetsItsNotesOnceItIsReady)
{
    KilledLane lane;
    BnrSimulator& simulator = lane.Simulator();
    lane.Start();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    lane.Command("DisableAcceptor");
    lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
    ASSERT_TRUE(WaitFor([&] { return !simulator.AcceptorEnabled() && LastNoteState(lane.Journal()) == 'R'; }));
    lane.Kill();
    lane.SetNoteUnreported(0);

    simulator.HoldCalls(BnrSim::CALL_CASH_IN_START, true);
    lane.Launch();
    ASSERT_TRUE(simulator.WaitForHeldCall());
    lane.AwaitListening();
    lane.Connect(true);
    ASSERT_TRUE(WaitFor([&] {
        return lane.Log().find("Message Received from Input Que:CMT_CLIENT_CONNECTED, State:CSS_READY_TO_INITIALIZE") !=
               std::string::npos;
    }));
    simulator.HoldCalls(BnrSim::CALL_CASH_IN_START, false);
    lane.ReadGreetingAndStatus();
    ASSERT_EQ(1u, lane.Connections().back().size());
    EXPECT_EQ(500u, lane.Connections().back()[0].ulValue);
    EXPECT_TRUE(WaitFor([&] { return !simulator.CashInOpen(); }));
    size_t nCancels = 0;
    for (const auto& entry : simulator.Journal())
        nCancels += entry.strCall == "bnr_Cancel" && entry.nResult == 0 ? 1 : 0;
    EXPECT_EQ(1u, nCancels) << "the recycler says it has nothing to stop";
    EXPECT_NE(std::string::npos, lane.Log().find("the Acceptor is Off: no Stop to Wait for"));
    size_t nRepeated = 0;
    ExpectEveryNoteCreditedOnce(lane, nRepeated);
}

// A note a lane that acknowledges left unbooked goes to the next lane right after its
// greeting, before that lane's first word; that lane and the server then die together. The
// note is still on file as not reported: the lane after the restart books it, once.
TEST(ServerKill, ANoteSentBeforeALanesFirstWordStaysOnFileUntilThatWordShowsWhatTheLaneIs)
{
    KilledLane lane;
    AcknowledgingLane booking(lane);
    lane.Start();
    booking.Declare();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    booking.ForgetHeard();
    lane.CloseLane();
    // The next lane reads its greeting, the note and the status reply (the writer is done
    // with the note's frame), and says nothing before both die.
    lane.ConnectLane();
    ASSERT_EQ(1u, lane.Connections().back().size());
    booking.ForgetHeard();
    lane.Kill();

    lane.Start();
    booking.Declare();
    booking.BookUntilTaken();
    EXPECT_EQ(TakenValues(lane.Simulator()), booking.BookedValues()) << lane.Journal();
    EXPECT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
}

// A lane whose first command is another one does not acknowledge: a note it read counts as
// reported once its frame went out, as before, and the next lane does not get it again.
TEST(ServerKill, ALaneThatDoesNotAcknowledgeHasItsNotesReportedOnceTheirFramesWentOut)
{
    KilledLane lane;
    lane.Start();
    lane.OpenCashIn();
    lane.InsertNote(500, true);
    ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
    lane.CloseLane();
    lane.ConnectLane();
    EXPECT_TRUE(lane.Connections().back().empty());
    EXPECT_EQ(std::string::npos, lane.Log().find("it goes to the next Lane"));
}

namespace
{

// Where the second kill comes during the start-up recovery of a cash-in the first kill left
// open with notes the journal lacks.
enum class RecoveryKill
{
    AtTheCashInCheck,     // the recovery has found the cash-in open
    AtTheFirstRecord,     // the journal holds the first note the recovery found missing
    AtTheLastRecord,      // the journal holds every note the recovery found missing
    AtTheCashInEnd,       // the recycler's cash-in is ended
};

struct RecoveryKillCase
{
    RecoveryKill eKill;
    const char* szName;
};

} // namespace

// A supply that flickers: killed with a cash-in open, notes go in while the server is dead,
// and the restarted server is killed again at a step of its recovery; a third start ends it.
// Every note the recycler took is credited exactly once by a lane crediting each identity once.
TEST(ServerKill, ASecondKillAtAnyStepOfTheRecoveryLosesNoNoteAndPaysNoneTwice)
{
    const RecoveryKillCase cases[] = {
        {RecoveryKill::AtTheCashInCheck, "at the cash-in check"},
        {RecoveryKill::AtTheFirstRecord, "at the first recovered record"},
        {RecoveryKill::AtTheLastRecord, "at the last recovered record"},
        {RecoveryKill::AtTheCashInEnd, "at the cash-in's end"},
    };
    for (const RecoveryKillCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.szName);
        KilledLane lane;
        BnrSimulator& simulator = lane.Simulator();
        lane.Start();
        lane.OpenCashIn();
        lane.InsertNote(500, true);
        lane.Kill();
        const size_t nJournaled = NoteRecordIndexes(lane.Journal()).size();
        for (uint32_t ulValue : {1000u, 2000u, 500u, 1000u})
            ASSERT_TRUE(simulator.InsertNote(ulValue));

        lane.Launch();
        switch (testCase.eKill)
        {
        case RecoveryKill::AtTheCashInCheck:
            ASSERT_TRUE(WaitFor([&] { return lane.Log().find("Checking for BNR stuck in Cash Entry") != std::string::npos; }));
            break;
        case RecoveryKill::AtTheFirstRecord:
            ASSERT_TRUE(WaitFor([&] { return NoteRecordIndexes(lane.Journal()).size() > nJournaled; }));
            break;
        case RecoveryKill::AtTheLastRecord:
            ASSERT_TRUE(WaitFor([&] { return NoteRecordIndexes(lane.Journal()).size() >= nJournaled + 4; }));
            break;
        case RecoveryKill::AtTheCashInEnd:
            ASSERT_TRUE(WaitFor([&] { return !simulator.CashInOpen(); }));
            break;
        }
        lane.Kill();

        lane.Start();
        size_t nRepeated = 0;
        ExpectEveryNoteCreditedOnce(lane, nRepeated);
        EXPECT_EQ(5u, TakenValues(simulator).size());
        EXPECT_TRUE(WaitFor([&] { return !simulator.CashInOpen(); }));
    }
}

namespace
{

struct JournalDamage
{
    const char* szName;
    // Changes the journal's text as the damage leaves it.
    std::function<void(std::string&)> damage;
    bool bDeleted;
};

} // namespace

// A cash-in of three notes, each credited and marked, the server killed and a fourth note
// taken while it is dead; the journal is then damaged. The start's recovery sends no note
// again as new money: the lane hears the cash-in is to be reconciled at the cash office,
// with the notes and the amount the recycler's order holds.
TEST(ServerKill, ADamagedOrMissingJournalAtARestartPaysNoNoteTwiceAndIsToldToTheLane)
{
    const JournalDamage damages[] = {
        {"cut to nothing", [](std::string& strJournal) { strJournal.clear(); }, false},
        {"deleted", [](std::string&) {}, true},
        {"a value changed in the last record",
         [](std::string& strJournal) {
             const size_t nAt = NoteRecordIndexes(strJournal).back() * NoteJournal::RECORD_SIZE + 24;
             strJournal[nAt + 9] = strJournal[nAt + 9] == '0' ? '1' : '0';
         },
         false},
        {"the first record unreadable", [](std::string& strJournal) { strJournal.replace(0, 10, "##########"); }, false},
        {"a record gone from the middle",
         [](std::string& strJournal) { strJournal.erase(NoteRecordIndexes(strJournal)[1] * NoteJournal::RECORD_SIZE, NoteJournal::RECORD_SIZE); },
         false},
    };
    for (const JournalDamage& damage : damages)
    {
        SCOPED_TRACE(damage.szName);
        KilledLane lane;
        BnrSimulator& simulator = lane.Simulator();
        lane.Start();
        lane.OpenCashIn();
        for (uint32_t ulValue : {500u, 1000u, 2000u})
            lane.InsertNote(ulValue, true);
        ASSERT_TRUE(WaitFor([&] { return LastNoteState(lane.Journal()) == 'R' && !JournalHasUnreportedNote(lane.Journal()); }));
        lane.Kill();
        ASSERT_TRUE(simulator.InsertNote(500));
        if (damage.bDeleted)
            ASSERT_EQ(0, std::remove(lane.JournalPath().c_str()));
        else
        {
            std::string strJournal = lane.Journal();
            damage.damage(strJournal);
            WriteFile(lane.JournalPath(), strJournal);
        }

        lane.Start();
        // It may come ahead of the greeting: it waits, as a note does, for a lane to take it.
        std::string strReconcile;
        for (const std::string& strFrame : lane.FramesOfConnection())
            strReconcile = strFrame.find("<EventType>NotesToReconcile</EventType>") != std::string::npos ? strFrame : strReconcile;
        if (strReconcile.empty())
            strReconcile = lane.Await("<EventType>NotesToReconcile</EventType>");
        EXPECT_NE(std::string::npos, strReconcile.find("<Notes>4</Notes><Amount>4000</Amount>")) << strReconcile;
        // Nothing more comes as money: the lane credited the three it heard, once each.
        while (!lane.Next(1000ms).empty())
        {
        }
        size_t nRepeated = 0;
        EXPECT_EQ((std::vector<unsigned long>{500, 1000, 2000}), CreditedValues(lane.Connections(), nRepeated));
        EXPECT_FALSE(simulator.CashInOpen());
        // Kept on file until a lane has heard it.
        EXPECT_NE(std::string::npos, ReadFile(lane.Tree().Path("Config/carvellNotesToReconcile.dat")).find("\t4\t4000\t"))
            << ReadFile(lane.Tree().Path("Config/carvellNotesToReconcile.dat"));
    }
}

// A record cut short by a stop in mid-write is a note never sent: found missing, it is sent
// once, with the other notes credited once.
TEST(ServerKill, ATornLastRecordOrZerosAtTheJournalsEndAreNotesNeverSentAndAreSentOnceAtTheRestart)
{
    // What a stop in mid-write may leave after the journal's whole records: a piece of a
    // record, or a write's size without its data (zeros), also in place of the last note's
    // record, its note then taken as never journaled.
    const struct
    {
        const char* szCase;
        bool bLastNoteZeroed;
        std::string strAfter;
    } cases[] = {
        {"a last record cut short", false, ""},
        {"one record of zeros", false, std::string(NoteJournal::RECORD_SIZE, '\0')},
        {"a start write of eight records of zeros", false, std::string(8 * NoteJournal::RECORD_SIZE, '\0')},
        {"the last note's record as zeros", true, ""},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        KilledLane lane;
        BnrSimulator& simulator = lane.Simulator();
        lane.Start();
        lane.OpenCashIn();
        for (uint32_t ulValue : {500u, 1000u})
            lane.InsertNote(ulValue, true);
        ASSERT_TRUE(WaitFor([&] { return LastNoteState(lane.Journal()) == 'R' && !JournalHasUnreportedNote(lane.Journal()); }));
        lane.Kill();
        ASSERT_TRUE(simulator.InsertNote(2000));
        std::string strJournal = lane.Journal();
        const std::string strLast = strJournal.substr(strJournal.size() - NoteJournal::RECORD_SIZE);
        if (testCase.bLastNoteZeroed)
            strJournal.replace(strJournal.size() - NoteJournal::RECORD_SIZE, NoteJournal::RECORD_SIZE, NoteJournal::RECORD_SIZE, '\0');
        else
            strJournal += testCase.strAfter.empty() ? strLast.substr(0, 30) : testCase.strAfter;
        WriteFile(lane.JournalPath(), strJournal);

        lane.Start();
        size_t nRepeated = 0;
        ExpectEveryNoteCreditedOnce(lane, nRepeated);
        ReadOn(lane);
        EXPECT_TRUE(lane.Reconciles().empty()) << lane.Reconciles().front();
        EXPECT_EQ(std::string::npos, lane.Properties().find("NotesToReconcile"));
    }
}
