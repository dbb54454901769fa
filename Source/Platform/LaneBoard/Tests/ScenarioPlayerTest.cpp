// The scenario player's lines: each step read with its values, and the lines it cannot read
// refused with a reason; a scenario stops at such a line with its number, after the steps
// before it ran.
#include <libusb.h>

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "ScenarioPlayer.h"
#include "UsbBoardSimCoinDispenser.h"
#include "UsbBoardSimNoteDispenser.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimAcceptors.h"

namespace
{

using LaneBoard::ParseScenarioLine;
using LaneBoard::ScenarioStep;

// The board's cash port and the record that carries a packet to it.
const uint8_t kCashPort = 5;
// The record type that LaneSendsCashCommands hands to MakeRecord for the bytes of a command.
// LaneOpensPorts passes 2 in the same place to open a port.
const uint8_t kPacketData = 6;

// One scenario line and the fields its ScenarioStep must hold once read. The values vector is not
// among them: the coin-tubes row checks only the kind here, and its counts are checked through the
// board in TheCoinTubesStepFillsTheBoardsTubes.
struct GoodLine
{
    const char* szLine;
    ScenarioStep::Kind eKind;
    // For a line that leaves its number out this is the default the parser fills in: 30 for the
    // waits, 200 for cash-repeat. A cassette taken out reads as -1, and a step without any number
    // keeps 0.
    long nValue;
    // True for every row but the unstable weight, because the step starts out stable.
    bool bStable;
    // Empty, not null, where the step has no text, since it is compared with a std::string.
    const char* szText;
};

TEST(ScenarioLineTest, StepsAreReadWithTheirValues)
{
    // Several rows sit on a limit that the refused lines below step over: cassette 999 here and
    // 1000 there, coin 255 and 256, cash-delay 0 and 60001. Others show that leading blanks, a tab
    // and a trailing comment do not reach the values: "pause 250  # settle" gives 250.
    const GoodLine lines[] = {
        {"", ScenarioStep::NOTHING, 0, true, ""},
        {"   # the shopper arrives", ScenarioStep::NOTHING, 0, true, ""},
        {"wait-open", ScenarioStep::WAIT_OPEN, 30, true, ""},
        {"wait-open 5", ScenarioStep::WAIT_OPEN, 5, true, ""},
        {"wait-go", ScenarioStep::WAIT_GO, 30, true, ""},
        {"wait-scanner-off 3", ScenarioStep::WAIT_SCANNER_OFF, 3, true, ""},
        {"wait-scanner-on", ScenarioStep::WAIT_SCANNER_ON, 30, true, ""},
        {"wait-cash-on", ScenarioStep::WAIT_CASH_ON, 30, true, ""},
        {"wait-cash-off 5", ScenarioStep::WAIT_CASH_OFF, 5, true, ""},
        {"wait-stacked-heard", ScenarioStep::WAIT_STACKED_HEARD, 30, true, ""},
        {"wait-stacked-heard 4", ScenarioStep::WAIT_STACKED_HEARD, 4, true, ""},
        {"pause 250  # settle", ScenarioStep::PAUSE, 250, true, ""},
        {"weight 110 unstable", ScenarioStep::WEIGHT, 110, false, ""},
        {"\tweight -200 stable", ScenarioStep::WEIGHT, -200, true, ""},
        {"label 0123456789012", ScenarioStep::LABEL, 0, true, "0123456789012"},
        {"note 3", ScenarioStep::NOTE, 3, true, ""},
        {"coin 255", ScenarioStep::COIN, 255, true, ""},
        {"cassette A 0", ScenarioStep::CASSETTE, 0, true, "A"},
        {"cassette H 999", ScenarioStep::CASSETTE, 999, true, "H"},
        {"cassette B out", ScenarioStep::CASSETTE, -1, true, "B"},
        {"unplug", ScenarioStep::UNPLUG, 0, true, ""},
        {"replug", ScenarioStep::REPLUG, 30, true, ""},
        {"replug 5", ScenarioStep::REPLUG, 5, true, ""},
        {"cash-silent", ScenarioStep::CASH_SILENT, 0, true, ""},
        {"cash-answer", ScenarioStep::CASH_ANSWER, 0, true, ""},
        {"wait-cash-silent", ScenarioStep::WAIT_CASH_SILENT, 30, true, ""},
        {"wait-cash-silent 2", ScenarioStep::WAIT_CASH_SILENT, 2, true, ""},
        {"wait-cash-lost C2", ScenarioStep::WAIT_CASH_LOST, 30, true, "C2"},
        {"wait-cash-lost B2 5", ScenarioStep::WAIT_CASH_LOST, 5, true, "B2"},
        {"cut-stack before", ScenarioStep::CUT_STACK, 0, true, "before"},
        {"cut-stack after", ScenarioStep::CUT_STACK, 0, true, "after"},
        {"cut-stack after-report", ScenarioStep::CUT_STACK, 0, true, "after-report"},
        {"cut-stack return", ScenarioStep::CUT_STACK, 0, true, "return"},
        {"cash-drop-next", ScenarioStep::CASH_DROP_NEXT, 0, true, ""},
        {"cash-repeat on", ScenarioStep::CASH_REPEAT, 200, true, "on"},
        {"cash-repeat on 50", ScenarioStep::CASH_REPEAT, 50, true, "on"},
        {"cash-repeat off", ScenarioStep::CASH_REPEAT, 200, true, "off"},
        {"cash-delay 2500", ScenarioStep::CASH_DELAY, 2500, true, ""},
        {"cash-delay 0", ScenarioStep::CASH_DELAY, 0, true, ""},
        {"silent-at A8", ScenarioStep::SILENT_AT, 0, true, "A8"},
        {"pull-at D38B", ScenarioStep::PULL_AT, 0, true, "D38B"},
        {"lose-reply-at D38L", ScenarioStep::LOSE_REPLY_AT, 0, true, "D38L"},
        {"number-at D38L 254", ScenarioStep::NUMBER_AT, 254, true, "D38L"},
        {"wait-pulled", ScenarioStep::WAIT_PULLED, 30, true, ""},
        {"wait-pulled 5", ScenarioStep::WAIT_PULLED, 5, true, ""},
        {"cut-note-dispense silent 2", ScenarioStep::CUT_NOTE_DISPENSE, 2, true, "silent"},
        {"cut-note-dispense reject 0", ScenarioStep::CUT_NOTE_DISPENSE, 0, true, "reject"},
        {"cut-coin-dispense jam 999", ScenarioStep::CUT_COIN_DISPENSE, 999, true, "jam"},
        {"coin-tubes 50 0 2", ScenarioStep::COIN_TUBES, 0, true, ""},
        {"note-dispenser off", ScenarioStep::NOTE_DISPENSER, 0, true, "off"},
        {"coin-dispenser on", ScenarioStep::COIN_DISPENSER, 0, true, "on"},
    };
    for (const GoodLine& line : lines)
    {
        // A new step for each line, so that a field the parser leaves alone shows its default and
        // not what the line before put there.
        ScenarioStep step;
        std::string strError;
        // The fields mean nothing if the line was refused, so the test ends here, with the
        // parser's own reason in the message.
        ASSERT_TRUE(ParseScenarioLine(line.szLine, step, strError)) << line.szLine << ": " << strError;
        EXPECT_EQ(line.eKind, step.eKind) << line.szLine;
        EXPECT_EQ(line.nValue, step.nValue) << line.szLine;
        EXPECT_EQ(line.bStable, step.bStable) << line.szLine;
        EXPECT_EQ(line.szText, step.strText) << line.szLine;
    }
}

// Each refused line is paired with the beginning of the reason it must give, so the wording after
// that beginning can change without touching the table.
TEST(ScenarioLineTest, LinesThatAreNoStepAreRefusedWithAReason)
{
    // The rows cover a missing value, one too many, a wrong word and a number out of range. "11O"
    // ends in the letter O, so it must not be read as 11, and the twenty-digit weight does not fit
    // a long, so it must be refused and not wrapped or cut to the limit. The number-at row with
    // 127 lies just under the reply numbers, which run from 128 to 255.
    const std::pair<const char*, const char*> lines[] = {
        {"dance", "unknown step \"dance\""},
        {"weight 110", "weight takes grams"},
        {"weight 110 wobbly", "weight takes grams"},
        {"weight 11O stable", "weight takes grams"},
        {"weight 1000000 stable", "weight takes grams"},
        {"weight 99999999999999999999 stable", "weight takes grams"},
        {"pause", "pause takes"},
        {"pause -1", "pause takes"},
        {"wait-open 0", "wait-open takes"},
        {"wait-open 1 2", "wait-open takes"},
        {"wait-go soon", "wait-go takes"},
        {"wait-cash-on 0", "wait-cash-on takes"},
        {"wait-stacked-heard now", "wait-stacked-heard takes"},
        {"label", "label takes"},
        {"label a b", "label takes"},
        {"label 0123456789012345678901234567890123456789012345678", "label takes"},
        {"note 0", "note takes"},
        {"coin 256", "coin takes"},
        {"cassette A", "cassette takes"},
        {"cassette I 5", "cassette takes"},
        {"cassette a 5", "cassette takes"},
        {"cassette AB 5", "cassette takes"},
        {"cassette A 1000", "cassette takes"},
        {"cassette A in", "cassette takes"},
        {"unplug now", "unplug takes nothing"},
        {"replug 0", "replug takes"},
        {"cash-silent 3", "cash-silent takes nothing"},
        {"cash-answer now", "cash-answer takes nothing"},
        {"wait-cash-silent 0", "wait-cash-silent takes"},
        {"wait-cash-lost", "wait-cash-lost takes a command"},
        {"wait-cash-lost C-2", "wait-cash-lost takes a command"},
        {"wait-cash-lost C2 0", "wait-cash-lost takes a command"},
        {"wait-cash-lost C2 5 6", "wait-cash-lost takes a command"},
        {"cut-stack", "cut-stack takes before, after, after-report or return"},
        {"cut-stack during", "cut-stack takes before, after, after-report or return"},
        {"cash-drop-next 2", "cash-drop-next takes nothing"},
        {"cash-repeat", "cash-repeat takes"},
        {"cash-repeat off 50", "cash-repeat takes"},
        {"cash-repeat on 0", "cash-repeat takes"},
        {"cash-repeat sometimes", "cash-repeat takes"},
        {"cash-delay", "cash-delay takes a number of milliseconds (0 to 60000)"},
        {"cash-delay 60001", "cash-delay takes"},
        {"cash-delay soon", "cash-delay takes"},
        {"silent-at", "silent-at takes a command"},
        {"silent-at A8 5", "silent-at takes a command"},
        {"silent-at A-8", "silent-at takes a command"},
        {"pull-at", "pull-at takes a command"},
        {"pull-at D38B 5", "pull-at takes a command"},
        {"pull-at ABCDEFGHI", "pull-at takes a command"},
        {"number-at D38L", "number-at takes a command"},
        {"number-at D38L 127", "number-at takes a command"},
        {"number-at D-8 200", "number-at takes a command"},
        {"wait-pulled 0", "wait-pulled takes at most a number of seconds"},
        {"cut-note-dispense jam 1", "cut-note-dispense takes stop, reject or silent"},
        {"cut-coin-dispense reject 1", "cut-coin-dispense takes stop, jam or silent"},
        {"cut-coin-dispense stop", "cut-coin-dispense takes"},
        {"cut-note-dispense stop 1000", "cut-note-dispense takes"},
        {"coin-tubes", "coin-tubes takes"},
        {"coin-tubes 1 2 3 4 5 6 7 8 9", "coin-tubes takes"},
        {"coin-tubes 1000", "coin-tubes takes"},
        {"note-dispenser maybe", "note-dispenser takes on or off"},
        {"coin-dispenser", "coin-dispenser takes on or off"},
    };
    for (const auto& line : lines)
    {
        ScenarioStep step;
        std::string strError;
        // An expectation and not an assertion: one line wrongly accepted does not keep the rest of
        // the table from being tried.
        EXPECT_FALSE(ParseScenarioLine(line.first, step, strError)) << line.first;
        // rfind with position 0 can match only at the start of the text, so 0 means that the
        // reason begins with the expected words; anything else gives npos.
        EXPECT_EQ(0u, strError.rfind(line.second, 0)) << line.first << ": " << strError;
    }
}

TEST(ScenarioPlayerTest, AScenarioStopsAtALineItCannotReadWithItsNumber)
{
    // The simulator's state is static and outlives a test, so each test that drives the board
    // first puts it back to its start.
    UsbBoardSim::Reset();
    std::vector<std::string> said;
    // The player calls this from within Play, on the thread that called it, so no lock is needed
    // as long as the test plays on its own thread.
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    std::istringstream scenario("# start\npause 0\npause 1\nweight ten stable\npause 0\n");
    EXPECT_EQ(4, player.Play(scenario));
    // Two pauses and the line that stopped the scenario. The comment says nothing, and the last
    // pause is not reached.
    ASSERT_EQ(3u, said.size());
    EXPECT_EQ("scenario line 2: pause 0", said[0]);
    EXPECT_EQ("scenario line 3: pause 1", said[1]);
    // Only the beginning and the end of this message are compared; the description of the weight
    // step's values between them is left open.
    EXPECT_EQ(0u, said[2].rfind("scenario line 4: weight takes grams", 0)) << said[2];
    EXPECT_NE(std::string::npos, said[2].find("the scenario stops here"));
}

// Here the line itself is well formed and fails only when it is run. The scenario stops in the
// same way as at an unreadable line, with the number returned and the reason said.
TEST(ScenarioPlayerTest, AStepTheBoardCannotTakeStopsTheScenario)
{
    UsbBoardSim::Reset();
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    // No lane has the item port open: the scale cannot report.
    std::istringstream scenario("weight 110 stable\npause 0\n");
    EXPECT_EQ(1, player.Play(scenario));
    // A step that fails is said once, with its reason, and not also as played; the pause after it
    // leaves no line.
    ASSERT_EQ(1u, said.size());
    EXPECT_EQ("scenario line 1: the item port is closed: the scenario stops here", said[0]);
}

// The board's acceptors are on, but no lane enabled the note acceptor: a note is not taken,
// and a wait for the lane to enable it runs out.
TEST(ScenarioPlayerTest, WithoutTheLaneEnablingTheNoteAcceptorANoteStopsTheScenarioAndTheWaitForItRunsOut)
{
    UsbBoardSim::Reset();
    // Attaches the board, so that what fails below is the missing enable from the lane and not a
    // missing board.
    LaneBoard::ScenarioPlayer::PrepareBoard();
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    std::istringstream notes("note 24\n");
    EXPECT_EQ(1, player.Play(notes));
    std::istringstream waits("wait-cash-on 1\n");
    EXPECT_EQ(1, player.Play(waits));
    ASSERT_EQ(2u, said.size());
    EXPECT_EQ("scenario line 1: the acceptor did not take it: the scenario stops here", said[0]);
    EXPECT_EQ("scenario line 1: the note acceptor was not enabled within 1 s: the scenario stops here", said[1]);
    // A negative value means that no note is in escrow: the refused note left nothing behind.
    EXPECT_LT(UsbBoardSim::NoteInEscrow(), 0);
    UsbBoardSim::Reset();
}

// The cash module's steps set its faults; a wait for it to fall silent goes on once it is
// and runs out while it answers.
TEST(ScenarioPlayerTest, TheCashModuleFallsSilentAnswersAndDropsAReplyAsTheStepsSay)
{
    UsbBoardSim::Reset();
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    // The module is silent before the wait begins, so the wait has its condition met from the
    // start and the scenario runs to its end.
    std::istringstream silent("cash-silent\nwait-cash-silent 1\n");
    EXPECT_EQ(0, player.Play(silent));
    EXPECT_EQ(UsbBoardSim::CashMode::Silent, UsbBoardSim::GetCashMode());
    // cash-answer has to come first to lift the silence left by the scenario before; the mode
    // lives in the simulator and not in the Play call.
    std::istringstream drop("cash-answer\ncash-drop-next\n");
    EXPECT_EQ(0, player.Play(drop));
    // No lane sends a command here, so no reply is there to be lost and the mode stays armed.
    EXPECT_EQ(UsbBoardSim::CashMode::DropNext, UsbBoardSim::GetCashMode());
    // Emptied so that the indexes below count from the scenario that follows.
    said.clear();
    // cash-answer also takes back the drop still armed: the mode is Answer afterwards, and the
    // wait for silence has to run out.
    std::istringstream answering("cash-answer\nwait-cash-silent 1\n");
    EXPECT_EQ(2, player.Play(answering));
    EXPECT_EQ(UsbBoardSim::CashMode::Answer, UsbBoardSim::GetCashMode());
    ASSERT_EQ(2u, said.size());
    EXPECT_EQ("scenario line 2: the cash module did not fall silent within 1 s: the scenario stops here", said[1]);
    UsbBoardSim::Reset();
}

// No lane sends the silent module anything: the wait for a command lost to it runs out.
TEST(ScenarioPlayerTest, AWaitForACommandLostToTheSilenceRunsOutWhenNoneCame)
{
    UsbBoardSim::Reset();
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    std::istringstream scenario("cash-silent\nwait-cash-lost C2 1\ncash-answer\n");
    EXPECT_EQ(2, player.Play(scenario));
    EXPECT_EQ(UsbBoardSim::CashMode::Silent, UsbBoardSim::GetCashMode());
    ASSERT_EQ(2u, said.size());
    EXPECT_EQ("scenario line 2: the silent cash module got no C2 within 1 s: the scenario stops here", said[1]);
    UsbBoardSim::Reset();
}

TEST(ScenarioPlayerTest, AWaitGoLineGoesOnOnceToldAndEachGoServesOneLine)
{
    UsbBoardSim::Reset();
    // Guards said, which the player fills on this thread while the other thread reads its size.
    std::mutex lock;
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) {
        std::lock_guard<std::mutex> guard(lock);
        said.push_back(strLine);
    });
    // One go before the scenario reaches its line, one while it waits there.
    player.Go();
    std::istringstream scenario("wait-go\nwait-go 5\npause 0\n");
    std::thread goer([&] {
        for (;;)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (said.size() == 1)
                    break;
            }
            // Outside the guard's block, so that the player can get the lock and add its line
            // while this thread spins.
            std::this_thread::yield();
        }
        player.Go();
    });
    EXPECT_EQ(0, player.Play(scenario));
    // Joined before said is read below without the lock.
    goer.join();
    EXPECT_EQ((std::vector<std::string>{"scenario line 1: wait-go", "scenario line 2: wait-go 5",
                                        "scenario line 3: pause 0", "scenario played"}),
              said);
}

TEST(ScenarioPlayerTest, AWaitGoLineNotToldInTimeStopsTheScenario)
{
    // No reset of the simulator: waiting for a go uses the player's own count of goes, and neither
    // line drives the board.
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    std::istringstream scenario("wait-go 1\npause 0\n");
    EXPECT_EQ(1, player.Play(scenario));
    // Comparing the whole list also shows that the pause after the failed wait was not played.
    EXPECT_EQ(std::vector<std::string>{"scenario line 1: not told to go on within 1 s: the scenario stops here"}, said);
}

// The lane's part: writes the records to the simulated board as the USB link writes them;
// false while the board cannot be found.
bool LaneWrites(std::vector<std::vector<uint8_t>> records)
{
    // A null context is libusb's default one. The handle is null when no board with these ids is
    // found, as after an unplug.
    libusb_device_handle* pBoard =
        libusb_open_device_with_vid_pid(nullptr, UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    // Tests rely on this result to tell whether the board is plugged in, and loop on it until a
    // replug has taken effect.
    if (pBoard == nullptr)
        return false;
    // A reference to non-const, because libusb_bulk_transfer takes a pointer to mutable bytes even
    // when it sends; the records were passed by value, so the caller's own are not touched.
    for (std::vector<uint8_t>& record : records)
    {
        int nWritten = 0;
        // One transfer for each record, in the order given. A timeout of 0 means no limit in
        // libusb.
        libusb_bulk_transfer(pBoard, UsbDeviceIds::kBoardDevicesOut, record.data(), static_cast<int>(record.size()),
                             &nWritten, 0);
    }
    libusb_close(pBoard);
    // True says that the board was found. What a record did is checked by the callers through the
    // simulator's state.
    return true;
}

// Opens board ports as the USB link does once it has the board.
bool LaneOpensPorts(const std::vector<uint8_t>& ports)
{
    // With no ports the list stays empty and LaneWrites only opens and closes the board, which
    // makes LaneOpensPorts({}) a plain question whether the board can be found.
    std::vector<std::vector<uint8_t>> records;
    for (uint8_t uPort : ports)
        records.push_back(UsbBoardSim::MakeRecord(uPort, 2, {}));
    return LaneWrites(records);
}

// Sends commands to the board's cash module as the lane's cash port does.
bool LaneSendsCashCommands(const std::vector<std::vector<uint8_t>>& commands)
{
    // Each command becomes a record of its own, and their order is kept. The tests of cuts depend
    // on that: what comes before the cut is answered, what comes after it is not.
    std::vector<std::vector<uint8_t>> records;
    for (const std::vector<uint8_t>& command : commands)
        records.push_back(UsbBoardSim::MakeRecord(kCashPort, kPacketData, command));
    return LaneWrites(records);
}

// A wait for the note heard stacked goes on only once the note is stacked and the lane
// acknowledged the module's replies, the stacked report among them: before that an unplug
// would take the report with it.
TEST(ScenarioPlayerTest, AWaitForTheNoteHeardStackedGoesOnOnceTheLaneAcknowledgedItsStackedReport)
{
    UsbBoardSim::Reset();
    LaneBoard::ScenarioPlayer::PrepareBoard();
    ASSERT_TRUE(LaneOpensPorts({kCashPort}));
    // The lane's enable of the note acceptor. Without it the note step below would be refused, as
    // in the test without an enable above.
    ASSERT_TRUE(LaneSendsCashCommands({{'B', '2', 0x7F}}));
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    std::istringstream inEscrow("note 24\nwait-stacked-heard 1\n");
    EXPECT_EQ(2, player.Play(inEscrow));
    ASSERT_EQ(24, UsbBoardSim::NoteInEscrow());

    // The lane's command to stack the note in escrow. Escrow is empty afterwards, and the module's
    // replies wait to be acknowledged.
    ASSERT_TRUE(LaneSendsCashCommands({{'B', '3', '2'}}));
    ASSERT_LT(UsbBoardSim::NoteInEscrow(), 0);
    ASSERT_GT(UsbBoardSim::CashUnacked(), 0u);
    // Played by the same player on purpose: it remembers where the ledger stood before its last
    // note step, and this wait refers to that note. Stacked alone is not enough, so it runs out
    // again.
    std::istringstream notAcknowledged("wait-stacked-heard 1\n");
    EXPECT_EQ(1, player.Play(notAcknowledged));

    const uint8_t uNext = UsbBoardSim::CashNextNumber();
    // The number of the last reply sent, one below the next. Numbers run from 128 to 255 and start
    // over, so a next number of 200 gives 199, while 128 gives 255.
    const uint8_t uLast = uNext == 128 ? 255 : static_cast<uint8_t>(uNext - 1);
    // A single acknowledgement with the last number settles all replies before it too, as the
    // count of 0 below confirms.
    ASSERT_TRUE(LaneSendsCashCommands({{'S', '0', uLast}}));
    ASSERT_EQ(0u, UsbBoardSim::CashUnacked());
    std::istringstream acknowledged("wait-stacked-heard 1\n");
    EXPECT_EQ(0, player.Play(acknowledged));
    // The note taken, two waits that ran out, the wait that went on, and the closing "scenario
    // played".
    ASSERT_EQ(5u, said.size());
    EXPECT_EQ("scenario line 2: the lane did not hear the note stacked within 1 s: the scenario stops here", said[1]);
    EXPECT_EQ("scenario line 1: the lane did not hear the note stacked within 1 s: the scenario stops here", said[2]);
    EXPECT_EQ("scenario line 1: wait-stacked-heard 1", said[3]);
    UsbBoardSim::Reset();
}

// Unplugged, the board's ports are closed and the lane cannot find it; replug plugs it in
// and goes on once the lane opened again every port it had open.
TEST(ScenarioPlayerTest, UnplugLosesTheBoardAndReplugGoesOnOnceTheLaneOpenedItsPortsAgain)
{
    UsbBoardSim::Reset();
    LaneBoard::ScenarioPlayer::PrepareBoard();
    ASSERT_TRUE(LaneOpensPorts({1, 6}));
    std::mutex lock;
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) {
        std::lock_guard<std::mutex> guard(lock);
        said.push_back(strLine);
    });
    // The wait-go holds the scenario between unplug and replug, so that the test can look at the
    // unplugged board before it comes back.
    std::istringstream scenario("unplug\nwait-go 10\nreplug 10\npause 0\n");
    // A value Play does not return, so that a run that set nothing cannot pass for one that
    // reached its end. It is written by the playing thread and read only after the join.
    int nStopped = -1;
    std::thread playing([&] { nStopped = player.Play(scenario); });
    auto saidCount = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return said.size();
    };
    // The unplug is said once it is done, so the port checks below cannot run ahead of it.
    while (saidCount() < 1)
        std::this_thread::yield();
    EXPECT_FALSE(UsbBoardSim::Port(1).bOpen);
    EXPECT_FALSE(UsbBoardSim::Port(6).bOpen);
    EXPECT_FALSE(LaneOpensPorts({}));
    player.Go();
    // Fails until the replug step has plugged the board in. The first call that succeeds opens
    // port 1 as well, and port 6 is left closed for the check that follows.
    while (!LaneOpensPorts({1}))
        std::this_thread::yield();
    // Only unplug and wait-go are said so far: with port 1 open and port 6 closed, replug must
    // still be waiting.
    EXPECT_EQ(2u, saidCount()) << "replug went on with port 6 closed";
    ASSERT_TRUE(LaneOpensPorts({6}));
    playing.join();
    EXPECT_EQ(0, nStopped);
    EXPECT_EQ((std::vector<std::string>{"scenario line 1: unplug", "scenario line 2: wait-go 10",
                                        "scenario line 3: replug 10", "scenario line 4: pause 0", "scenario played"}),
              said);
}

// Steps of the cable the board cannot take stop the scenario at their line.
TEST(ScenarioPlayerTest, UnplugAndReplugOutOfTurnOrNotTakenBackByTheLaneStopTheScenario)
{
    const struct
    {
        const char* szScenario;
        int nStop;
        // Without the ending that all three share, which is added at the comparison.
        const char* szSaid;
    } cases[] = {
        {"replug\n", 1, "scenario line 1: the board is not unplugged"},
        {"unplug\nunplug\n", 2, "scenario line 2: the board is unplugged already"},
        {"unplug\nreplug 1\n", 2, "scenario line 2: the lane did not open ports 1 6 again within 1 s"},
    };
    for (const auto& test : cases)
    {
        // Prepared anew for each case, because the cases with an unplug leave the board unplugged.
        UsbBoardSim::Reset();
        LaneBoard::ScenarioPlayer::PrepareBoard();
        // Both ports are open before the unplug, which is why the third case names 1 and 6 as the
        // ports not opened again.
        ASSERT_TRUE(LaneOpensPorts({1, 6}));
        std::vector<std::string> said;
        // A new player too: whether the board is unplugged is also remembered in the player, and
        // would carry over into the next case.
        LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
        std::istringstream scenario(test.szScenario);
        EXPECT_EQ(test.nStop, player.Play(scenario)) << test.szScenario;
        // Checked first because back() on an empty vector is undefined.
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(std::string(test.szSaid) + ": the scenario stops here", said.back()) << test.szScenario;
    }
}

// A cut at a chosen command: silent-at loses that command and silences the module from it,
// the commands before it answered; pull-at pulls the board as its command comes (the answer
// never goes), wait-pulled goes on once it did and replug takes the board back; cuts armed
// together wait for their commands in turn.
TEST(ScenarioPlayerTest, ACutAtACommandLosesThatCommandAndSilencesTheModuleOrPullsTheBoard)
{
    UsbBoardSim::Reset();
    LaneBoard::ScenarioPlayer::PrepareBoard();
    ASSERT_TRUE(LaneOpensPorts({kCashPort}));
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    std::istringstream silentAt("silent-at A8\n");
    ASSERT_EQ(0, player.Play(silentAt));
    // Taken before the commands are sent, so that the replies given can be counted from how far
    // the number moves.
    const uint8_t uFirst = UsbBoardSim::CashNextNumber();
    // The first status is answered, the A8 command is lost and silences the module, and the second
    // status meets that silence.
    ASSERT_TRUE(LaneSendsCashCommands({{'A', '1'}, {'A', '8', '3'}, {'A', '1'}}));
    EXPECT_EQ(UsbBoardSim::CashMode::Silent, UsbBoardSim::GetCashMode());
    // One reply moves the number by one, from 130 to 131 for example, or from 255 round to 128. A
    // second reply would move it further.
    EXPECT_EQ(uFirst == 255 ? 128 : uFirst + 1, UsbBoardSim::CashNextNumber()) << "only the status before the ask answered";
    // The silence belongs to the simulator and would last into the next player's scenario, where
    // the module has to take commands again.
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);

    // Two pulls armed at once: the second waits for its command after the first.
    std::mutex lock;
    said.clear();
    // A second player with a locking callback, because this scenario plays on its own thread while
    // the test reads what was said.
    LaneBoard::ScenarioPlayer pulling([&](const std::string& strLine) {
        std::lock_guard<std::mutex> guard(lock);
        said.push_back(strLine);
    });
    auto saidCount = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return said.size();
    };
    std::istringstream pulls("pull-at D38L\npull-at A2\nwait-pulled 10\nreplug 10\nwait-pulled 10\nreplug 10\n");
    int nStopped = -1;
    std::thread playing([&] { nStopped = pulling.Play(pulls); });
    // Both pulls must be armed before the first command goes out; a command sent earlier would
    // pass without meeting its cut.
    while (saidCount() < 2)
        std::this_thread::yield();
    // Each begins with the text armed for its turn, "D38L" and then "A2", and carries further data
    // after it: a cut matches the beginning of a command and not the whole.
    const std::vector<std::vector<uint8_t>> asks{{'D', '3', '8', 'L', '1'}, {'A', '2', '2', '5'}};
    for (size_t n = 0; n < asks.size(); ++n)
    {
        // The status sent first begins with neither armed text, so it passes the cut and is
        // answered. Its reply is still unacknowledged when the cable goes.
        ASSERT_TRUE(LaneSendsCashCommands({{'A', '1'}, asks[n]}));
        EXPECT_FALSE(UsbBoardSim::Port(kCashPort).bOpen) << "not pulled at the command";
        EXPECT_EQ(0u, UsbBoardSim::CashUnacked()) << "the answers went with the cable";
        // Plugged in again by the player's replug, which goes on once the port is open.
        while (!LaneOpensPorts({kCashPort}))
            std::this_thread::yield();
        // Four lines are said after the first round (two pulls armed, one wait, one replug) and
        // six after the second. Waiting for them lets replug finish before the next command pulls
        // the board again.
        while (saidCount() < 4 + 2 * n)
            std::this_thread::yield();
    }
    playing.join();
    EXPECT_EQ(0, nStopped);
    // A command that arrives with the pull is lost and not carried out, so no coin was paid.
    EXPECT_TRUE(UsbBoardSim::CoinLedger().empty()) << "the dispense lost with the cable paid";
    EXPECT_EQ((std::vector<std::string>{"scenario line 1: pull-at D38L", "scenario line 2: pull-at A2",
                                        "scenario line 3: wait-pulled 10", "scenario line 4: replug 10",
                                        "scenario line 5: wait-pulled 10", "scenario line 6: replug 10",
                                        "scenario played"}),
              said);
    std::istringstream neverAsked("pull-at A2\nwait-pulled 1\n");
    EXPECT_EQ(2, pulling.Play(neverAsked));
    // Takes back the cut left armed in the simulator by the scenario before.
    UsbBoardSim::ForgetCashCommandCuts();
    // Played by the first player, which armed no pull of its own: each player keeps its own list,
    // and the pulls of the other one do not count here.
    std::istringstream noneArmed("wait-pulled 1\n");
    EXPECT_EQ(1, player.Play(noneArmed));
    UsbBoardSim::Reset();
}

// A cassette step fills that cassette of the note dispenser and leaves the others; a letter
// the dispenser has no cassette for gets one; "out" takes that cassette out.
TEST(ScenarioPlayerTest, ACassetteStepSetsTheNotesOfThatCassette)
{
    UsbBoardSim::Reset();
    UsbBoardSim::SetNoteCassettes({{'A', 50}, {'B', 50}});
    LaneBoard::ScenarioPlayer player([](const std::string&) {});
    // From A and B with 50 notes each, B goes to 3, C is added with 7 and A is removed, which
    // leaves B and C in that order.
    std::istringstream scenario("cassette B 3\ncassette C 7\ncassette A out\n");
    EXPECT_EQ(0, player.Play(scenario));
    const std::vector<UsbBoardSim::NoteCassette> cassettes = UsbBoardSim::NoteCassettes();
    ASSERT_EQ(2u, cassettes.size());
    EXPECT_EQ('B', cassettes[0].cLetter);
    EXPECT_EQ(3, cassettes[0].nNotes);
    EXPECT_EQ('C', cassettes[1].cLetter);
    EXPECT_EQ(7, cassettes[1].nNotes);
}

TEST(ScenarioPlayerTest, AWholeScenarioSaysItPlayed)
{
    UsbBoardSim::Reset();
    std::vector<std::string> said;
    LaneBoard::ScenarioPlayer player([&](const std::string& strLine) { said.push_back(strLine); });
    // The blank line and the comment are passed over without a word, so only the pause and the
    // closing line are said.
    std::istringstream scenario("pause 0\n\n# done\n");
    EXPECT_EQ(0, player.Play(scenario));
    EXPECT_EQ((std::vector<std::string>{"scenario line 1: pause 0", "scenario played"}), said);
}

// The coin tubes' step fills the simulated board's tubes in their order; a tube left out
// keeps its coins.
TEST(ScenarioPlayerTest, TheCoinTubesStepFillsTheBoardsTubes)
{
    UsbBoardSim::Reset();
    LaneBoard::ScenarioPlayer player([](const std::string&) {});
    // Three counts for a board with four tubes, so the last one is the tube left out.
    std::istringstream scenario("coin-tubes 7 0 3\n");
    EXPECT_EQ(0, player.Play(scenario));
    // The 50 in the fourth place is what the reset put there; the 0 in the second shows that a
    // count of zero empties a tube and is not taken as left out.
    EXPECT_EQ((std::vector<int>{7, 0, 3, 50}), UsbBoardSim::CoinTubes());
}

} // namespace
