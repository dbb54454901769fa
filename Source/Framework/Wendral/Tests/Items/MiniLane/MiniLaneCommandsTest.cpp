// The mini lane's commands from the application: the steps added to the commands the base
// handles, the transaction commands and the tender and assistant-mode requests, with the
// mode answers and lane states they leave.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneCommandsFixture.h"

namespace
{

using MiniLaneTesting::MiniLaneCommandsFixture;
using MiniLaneTesting::TestMiniLane;
using CmdState = MiniLaneItemHandlerStateEnum;
using CmdAction = MiniLaneItemHandlerActionEnum;
using Strings = std::vector<std::string>;

// Puts a lane into a chosen state by hand, sends it one command or a short series, and compares
// the state, weights, mode answers, monitor messages and board frames that result. Many of the
// tests are tables whose rows each build a new lane with MakeLane and then overwrite list fields.
// That order matters, because MakeLane itself stores the mode, state, weights and actions. A case
// string names the failing row. Where a command may leave a field alone, the field first gets a
// value that makes "unchanged" visible.
class MiniLaneCommandsTest : public MiniLaneCommandsFixture<TestMiniLane>
{
};

TEST_F(MiniLaneCommandsTest, AScanRestartsTheBagRemovalWatchAndCommandsOutsideTheVocabularyAreIgnored)
{
    // Total and base weight are equal, so the lane starts with no unexplained weight.
    MakeLane("FULL_SECURITY", CmdState::ACTIVE_TRANS_NO_ITEM, 400, 400);
    ASSERT_FALSE(HasFatalFailure());
    m_mini->List().ActiveTransaction = true;
    // Zero differs from the lane's 400, so the 400 expected below must have been written by the
    // scan.
    m_mini->List().BagRemovalStartWeight = 0;
    EXPECT_TRUE(Command("ITEM_SCANNED_MSG", "<PurchaseRequest><RequestID>R1</RequestID></PurchaseRequest>"));
    EXPECT_EQ(400, m_mini->List().BagRemovalStartWeight);
    EXPECT_EQ(1, DebugEvents("ProcessItemHandlerCommand():P: ITEM_SCANNED_MSG"));

    for (const char* szCommand : {"ITEM_PURCHASE_STARTED_MSG", "REGISTER_FOR_SECURITY_MONITOR_MESSAGE", "NO_SUCH"})
    {
        // Cleared for each command, so that the empty monitor list speaks for this command and not
        // for the scan or an earlier pass.
        m_source.Clear();
        // The scan may have moved the lane, so the state is read here and compared with itself
        // afterwards instead of with a fixed value.
        const int eState = m_mini->List().State.Value();
        EXPECT_FALSE(Command(szCommand)) << szCommand;
        EXPECT_EQ(1, DebugEvents(std::string("ProcessItemHandlerCommand():Ignored: ") + szCommand)) << szCommand;
        EXPECT_EQ(eState, m_mini->List().State.Value()) << szCommand;
        EXPECT_TRUE(Monitor().empty()) << szCommand;
    }
}

TEST_F(MiniLaneCommandsTest, TheSaleOfAnItemThatSkipsSecurityTellsTheMonitorWithZeroWeights)
{
    // The draw skips the check when the record's random value reaches the percentage.
    const struct
    {
        // Each record below carries the random value 50. With "0", 50 reaches the percentage and
        // the check is skipped; with "100", 50 stays below it, the check remains and the monitor
        // hears nothing.
        const char* szPercentage;
        Strings monitor;
    } cases[] = {{"0", {"SKIPPED_SECURITY_CHECK 0 0"}}, {"100", {}}};
    for (const auto& c : cases)
    {
        // Options are set ahead of MakeLane so that the new handler finds them in place.
        m_options["LaneType"] = "LTYPE_MINI_LANE";
        m_options["PercentChanceForSecurityCheckPerItemOnMiniLanes"] = c.szPercentage;
        MakeLane("FULL_SECURITY", CmdState::ACTIVE_TRANS_NO_ITEM, 400, 400);
        ASSERT_FALSE(HasFatalFailure());
        m_mini->List().ActiveTransaction = true;
        // The order follows a real sale: the scan activates the item for R1, the security record
        // brings the random value for the same request, and the sale then finds that item. Without
        // the first two steps there would be no item to skip.
        ASSERT_TRUE(Command("ITEM_SCANNED_MSG", "<PurchaseRequest><RequestID>R1</RequestID></PurchaseRequest>"));
        ASSERT_TRUE(Command("SECURITY_RECORD_RECEIVED_MSG",
                            "<SecurityRecord><RequestID>R1</RequestID><ItemID>42</ItemID>"
                            "<CheckSecurityRandomValue>50</CheckSecurityRandomValue></SecurityRecord>"));
        // Drops what the scan and the record sent, leaving the messages of the sale alone to be
        // compared.
        m_source.Clear();
        EXPECT_TRUE(Command("POS_ITEM_RECEIVED_MSG", "<AddItemResponse><RequestID>R1</RequestID></AddItemResponse>"));
        // The skip message carries 0 for both weights although the lane holds 400.
        EXPECT_EQ(c.monitor, Monitor()) << c.szPercentage;
        // One line is expected in both passes, so the check also shows that the sale found its
        // item in the pass where no message goes out.
        EXPECT_EQ(1, DebugEvents("ProcessItemHandlerCommand(): POS_ITEM_RECEIVED_MSG Item[0] is Valid"));
    }
}

TEST_F(MiniLaneCommandsTest, AConfigurationChangeSetsTheStoredModeOnlyWithoutItems)
{
    const struct
    {
        // The mode in the options, which the command is to bring into the lane's list; eStored is
        // the mode the list holds before it.
        const char* szConfigured;
        SecurityModeEnum::ContainedValues eStored;
        int nItems;
        // Decides where the lane goes after leaving cashier speed mode. From NO_ACTIVE_TRANSACTION
        // the new return state is ACTIVE_TRANS_NO_ITEM. From LANE_STARTUP it is
        // CLEARING_BAGGING_AREA, and the frame "S1" goes to the board.
        int eReturn;
        int eStateAfter;
        int eReturnAfter;
        int eStoredAfter;
        Strings answers;
        Strings frames;
    } cases[] = {
        // Leaving cashier speed mode: an assistant-mode answer nobody asked for.
        {"FULL_SECURITY", SecurityModeEnum::CASHIER_SPEED_MODE, 0, CmdState::NO_ACTIVE_TRANSACTION, CmdState::SA_MODE,
         CmdState::ACTIVE_TRANS_NO_ITEM, SecurityModeEnum::FULL_SECURITY, {"START_SA_RESPONSE true SA_MODE 0"}, {}},
        {"FULL_SECURITY", SecurityModeEnum::CASHIER_SPEED_MODE, 0, CmdState::LANE_STARTUP, CmdState::SA_MODE,
         CmdState::CLEARING_BAGGING_AREA, SecurityModeEnum::FULL_SECURITY, {"START_SA_RESPONSE true SA_MODE 0"}, {"S1"}},
        {"FULL_SECURITY", SecurityModeEnum::CUSTOMER_SPEED_MODE, 0, CmdState::NO_ACTIVE_TRANSACTION,
         CmdState::ACTIVE_TRANS_NO_ITEM, CmdState::NO_ACTIVE_TRANSACTION, SecurityModeEnum::FULL_SECURITY, {}, {}},
        {"CASHIER_SPEED_MODE", SecurityModeEnum::FULL_SECURITY, 0, CmdState::NO_ACTIVE_TRANSACTION,
         CmdState::ACTIVE_TRANS_NO_ITEM, CmdState::NO_ACTIVE_TRANSACTION, SecurityModeEnum::CASHIER_SPEED_MODE, {}, {}},
        // With an item active nothing changes.
        {"FULL_SECURITY", SecurityModeEnum::CASHIER_SPEED_MODE, 1, CmdState::NO_ACTIVE_TRANSACTION,
         CmdState::ACTIVE_TRANS_NO_ITEM, CmdState::NO_ACTIVE_TRANSACTION, SecurityModeEnum::CASHIER_SPEED_MODE, {}, {}},
        // An unknown mode is taken as full security in the lane's idle state (a transaction is open).
        {"NO_SUCH_MODE", SecurityModeEnum::CASHIER_SPEED_MODE, 0, CmdState::NO_ACTIVE_TRANSACTION,
         CmdState::ACTIVE_TRANS_NO_ITEM, CmdState::NO_ACTIVE_TRANSACTION, SecurityModeEnum::FULL_SECURITY, {}, {}},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::string(c.szConfigured) + " " + std::to_string(c.eStored) + " " +
                                    std::to_string(c.nItems) + " " + std::to_string(c.eReturn);
        MakeLane(c.szConfigured, CmdState::ACTIVE_TRANS_NO_ITEM, 30, 10);
        ASSERT_FALSE(HasFatalFailure());
        m_mini->List().ActiveTransaction = true;
        // MakeLane has just stored the configured mode, so the old mode must be written after it;
        // otherwise there would be no change for the command to find.
        m_mini->List().SecurityMode = c.eStored;
        m_mini->List().ReturnState = c.eReturn;
        m_mini->List().NumItems = c.nItems;
        // Matches the weights, 30 in total less a base of 10, and is not zero, so that a reset can
        // be seen.
        m_mini->List().LastExtraItemWeightReported = 20;
        // The command counts as handled even in the row where an active item keeps the stored mode
        // as it was.
        EXPECT_TRUE(Command("CONFIG_CHANGED_MSG")) << strCase;
        EXPECT_EQ(c.eStateAfter, m_mini->List().State.Value()) << strCase;
        EXPECT_EQ(c.eReturnAfter, m_mini->List().ReturnState.Value()) << strCase;
        EXPECT_EQ(c.eStoredAfter, m_mini->List().SecurityMode.Value()) << strCase;
        EXPECT_EQ(c.answers, ModeAnswers()) << strCase;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << strCase;
        // Picks the row that really switched to cashier speed mode. The row with an item also ends
        // with that mode stored, but just because nothing was changed.
        if (c.eStoredAfter == SecurityModeEnum::CASHIER_SPEED_MODE && c.nItems == 0)
        {
            EXPECT_EQ(0, m_mini->List().LastExtraItemWeightReported) << strCase;
            // The bag removal watch starts from the base weight of 10, not from the total of 30.
            EXPECT_EQ(10, m_mini->List().BagRemovalStartWeight) << strCase;
        }
    }
    // The unknown mode stands in the last row, and taking it as full security has to leave an
    // error line.
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Invalid Security Mode !! Force Default Full Security"));
}

TEST_F(MiniLaneCommandsTest, TransactionStartAndEndMoveTheLaneByTheConfiguredMode)
{
    const struct
    {
        const char* szCommand;
        const char* szMode;
        int eState;
        bool bActive;
        // Whether a weight request is already outstanding. When it is, completing the transaction
        // sends no further "S0".
        bool bPending;
        int eStateAfter;
        // Completion clears the flag under full security. In cashier speed mode it stays set, and
        // the lane goes straight to ACTIVE_TRANS_NO_ITEM.
        bool bActiveAfter;
        // WAIT_FOR_RECOVERY here means the command left the pending action alone, since each row
        // starts with it.
        int eActionAfter;
        Strings frames;
        Strings monitor;
    } cases[] = {
        {"TRANSACTION_STARTED_MSG", "FULL_SECURITY", CmdState::NO_ACTIVE_TRANSACTION, false, false,
         CmdState::ACTIVE_TRANS_NO_ITEM, true, CmdAction::NO_LANE_ACTION, {}, {}},
        {"TRANSACTION_STARTED_MSG", "FULL_SECURITY", CmdState::PRE_SCAN, true, false, CmdState::PRE_SCAN, true,
         CmdAction::WAIT_FOR_RECOVERY, {}, {}},
        // The lane leaves the clearing through the bagging-area rules, not here.
        {"TRANSACTION_STARTED_MSG", "FULL_SECURITY", CmdState::CLEARING_BAGGING_AREA, false, false,
         CmdState::CLEARING_BAGGING_AREA, true, CmdAction::WAIT_FOR_RECOVERY, {}, {}},
        {"TRANSACTION_STARTED_MSG", "CUSTOMER_SPEED_MODE", CmdState::CLEARING_BAGGING_AREA, false, false,
         CmdState::ACTIVE_TRANS_NO_ITEM, true, CmdAction::NO_LANE_ACTION, {}, {}},
        {"TRANSACTION_COMPLETED_MSG", "FULL_SECURITY", CmdState::ACTIVE_TRANS_NO_ITEM, true, false,
         CmdState::CLEARING_BAGGING_AREA, false, CmdAction::WAIT_FOR_BAG_CLEAR_REQUEST, {"S0"}, {"SCALE_NOT_ZERO 30 0"}},
        // Already clearing, and a weight request outstanding: the status again, no second request.
        {"TRANSACTION_COMPLETED_MSG", "FULL_SECURITY", CmdState::CLEARING_BAGGING_AREA, true, true,
         CmdState::CLEARING_BAGGING_AREA, false, CmdAction::WAIT_FOR_RECOVERY, {}, {"SCALE_NOT_ZERO 30 0"}},
        {"TRANSACTION_COMPLETED_MSG", "CASHIER_SPEED_MODE", CmdState::SPEED_MODE, true, false,
         CmdState::ACTIVE_TRANS_NO_ITEM, true, CmdAction::NO_LANE_ACTION, {"S0"}, {}},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::string(c.szCommand) + " " + c.szMode + " " + std::to_string(c.eState);
        MakeLane(c.szMode, c.eState, 30, 10);
        ASSERT_FALSE(HasFatalFailure());
        m_mini->List().WeightStatus = '1';
        m_mini->List().ActiveTransaction = c.bActive;
        // Replaces the NO_LANE_ACTION from MakeLane. Otherwise a lane that resets its action could
        // not be told from one that does not touch it.
        m_mini->List().Action = CmdAction::WAIT_FOR_RECOVERY;
        m_mini->List().NewAction = CmdAction::WAIT_FOR_RECOVERY;
        m_mini->RequestWeightPendingFlag() = c.bPending;
        // Making the lane may send something itself; the frames and messages compared below must
        // come from the command.
        m_source.Clear();
        m_mini->m_calls.clear();
        EXPECT_TRUE(Command(c.szCommand)) << strCase;
        EXPECT_EQ(c.eStateAfter, m_mini->List().State.Value()) << strCase;
        EXPECT_EQ(c.bActiveAfter, m_mini->List().ActiveTransaction) << strCase;
        EXPECT_EQ(c.eActionAfter, m_mini->List().NewAction.Value()) << strCase;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << strCase;
        // The message reports the total of 30 as measured weight and 0 as base, not the lane's
        // stored base of 10: after a transaction the area is expected to be empty.
        EXPECT_EQ(c.monitor, Monitor()) << strCase;
    }
}

// An item the application neither sold nor aborted before the transaction ended would hold
// the only bucket: every later scan was refused ("Not Enough Item Buckets!!!") until a restart.
TEST_F(MiniLaneCommandsTest, AnEndedTransactionLeavesNoItemActiveAndTheNextScanIsTaken)
{
    // The two modes end a transaction by different paths, and both must free the item.
    for (const char* szMode : {"FULL_SECURITY", "CUSTOMER_SPEED_MODE"})
    {
        MakeLane(szMode, CmdState::ACTIVE_TRANS_NO_ITEM, 400, 400);
        ASSERT_FALSE(HasFatalFailure());
        m_mini->List().ActiveTransaction = true;
        ASSERT_TRUE(Command("ITEM_SCANNED_MSG", "<PurchaseRequest><RequestID>R1</RequestID></PurchaseRequest>"));
        // Fatal, because the zero expected after the transaction would prove nothing if the scan
        // had not taken an item.
        ASSERT_EQ(1, static_cast<int>(m_mini->List().NumItems)) << szMode;
        EXPECT_TRUE(Command("TRANSACTION_COMPLETED_MSG")) << szMode;
        // The count, the record's active flag and the list pointer are separate pieces of state
        // that must be released together. The list keeps its entry, now null, so reading Item[0]
        // stays valid.
        EXPECT_EQ(0, static_cast<int>(m_mini->List().NumItems)) << szMode;
        EXPECT_FALSE(m_mini->Buffer(0).RecordActive) << szMode;
        EXPECT_EQ(nullptr, m_mini->List().Item[0]) << szMode;

        // The next transaction takes its first item.
        m_mini->List().State = CmdState::ACTIVE_TRANS_NO_ITEM;
        // State and flag are set by hand because full security leaves the lane clearing the
        // bagging area with 400 still on it, while this part is about the bucket alone.
        m_mini->List().ActiveTransaction = true;
        m_source.Clear();
        EXPECT_TRUE(Command("ITEM_SCANNED_MSG", "<PurchaseRequest><RequestID>R2</RequestID></PurchaseRequest>"));
        EXPECT_EQ(1, static_cast<int>(m_mini->List().NumItems)) << szMode;
        // A bucket still held by R1 would refuse R2 with this error.
        EXPECT_EQ(0, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Not Enough Item Buckets!!!")) << szMode;
    }
}

TEST_F(MiniLaneCommandsTest, TenderIsTakenOnlyWithoutItemsAndAcceptsAReportedExtraItem)
{
    const struct
    {
        int eState;
        int nItems;
        // The extra weight the lane has reported. 540 is the total of 640 less the base of 100.
        // Rows with 0 keep the base at 100 despite the same total, so it is the report that counts
        // and not the difference.
        int nExtra;
        bool bEarlyBagRemoval;
        bool bWatchDuringTender;
        Strings answers;
        int eStateAfter;
        // LANE_STARTUP marks a refused tender, which leaves the return state alone. A tender taken
        // in PRE_SCAN returns to ACTIVE_TRANS_NO_ITEM, while one taken in SA_MODE returns there.
        int eReturnAfter;
        int nBaseAfter;
        Strings monitor;
    } cases[] = {
        {CmdState::SA_MODE, 0, 0, false, false, {"START_TENDER_RESPONSE true TENDER_MODE 0"}, CmdState::TENDERING,
         CmdState::SA_MODE, 100, {}},
        {CmdState::PRE_SCAN, 0, 0, false, false, {"START_TENDER_RESPONSE true TENDER_MODE 0"}, CmdState::TENDERING,
         CmdState::ACTIVE_TRANS_NO_ITEM, 100, {}},
        {CmdState::ACTIVE_TRANS_NO_ITEM, 1, 0, false, false, {"START_TENDER_RESPONSE false NORMAL_MODE 3"},
         CmdState::ACTIVE_TRANS_NO_ITEM, CmdState::LANE_STARTUP, 100, {}},
        {CmdState::CLEARING_BAGGING_AREA, 0, 0, false, false, {"START_TENDER_RESPONSE false NORMAL_MODE 3"},
         CmdState::CLEARING_BAGGING_AREA, CmdState::LANE_STARTUP, 100, {}},
        // An extra item joins the base weight.
        {CmdState::PRE_SCAN, 0, 540, false, false, {"START_TENDER_RESPONSE true TENDER_MODE 0"}, CmdState::TENDERING,
         CmdState::ACTIVE_TRANS_NO_ITEM, 640, {"EXTRA_ITEM_CORRECTED 640 0"}},
        {CmdState::ACTIVE_TRANS_NO_ITEM, 0, 540, true, false, {"START_TENDER_RESPONSE true TENDER_MODE 0"},
         CmdState::TENDERING, CmdState::ACTIVE_TRANS_NO_ITEM, 640, {"EARLY_BAG_REPLACED 0 640"}},
        // Watched during tender: the extra item stays an extra item.
        {CmdState::ACTIVE_TRANS_NO_ITEM, 0, 540, false, true, {"START_TENDER_RESPONSE true TENDER_MODE 0"},
         CmdState::TENDERING, CmdState::ACTIVE_TRANS_NO_ITEM, 100, {}},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::to_string(c.eState) + " items " + std::to_string(c.nItems) + " extra " +
                                    std::to_string(c.nExtra) + (c.bEarlyBagRemoval ? " ebr" : "") +
                                    (c.bWatchDuringTender ? " watched" : "");
        // Written in each row, since m_options keeps its values from one row to the next.
        m_options["ItemSecurityAfterFinishAndPay"] = c.bWatchDuringTender ? "Y" : "N";
        MakeLane("FULL_SECURITY", c.eState, 640, 100);
        ASSERT_FALSE(HasFatalFailure());
        // No accepted tender in the table returns to this state, so finding it afterwards shows
        // that the field was not written.
        m_mini->List().ReturnState = CmdState::LANE_STARTUP;
        m_mini->List().NumItems = c.nItems;
        m_mini->List().LastExtraItemWeightReported = c.nExtra;
        // The flag is kept in step with the weight, as a lane that had reported an extra item
        // would have both.
        m_mini->List().m_bIsExtraItemDetected = c.nExtra > 0;
        // Chooses the message for the same correction. Set, it gives EARLY_BAG_REPLACED with 640
        // as base weight; clear, it gives EXTRA_ITEM_CORRECTED with 640 as measured weight.
        m_mini->EarlyBagRemovalAsExtraItem() = c.bEarlyBagRemoval;
        EXPECT_TRUE(Command("START_TENDER_MODE")) << strCase;
        EXPECT_EQ(c.answers, ModeAnswers()) << strCase;
        EXPECT_EQ(c.eStateAfter, m_mini->List().State.Value()) << strCase;
        EXPECT_EQ(c.eReturnAfter, m_mini->List().ReturnState.Value()) << strCase;
        EXPECT_EQ(c.nBaseAfter, m_mini->List().NoActiveItemWeight) << strCase;
        EXPECT_EQ(c.monitor, Monitor()) << strCase;
        // A message is expected exactly where the extra item was accepted, and then its traces
        // must go too, or the same 540 would still stand as extra after joining the base.
        if (!c.monitor.empty())
        {
            EXPECT_FALSE(m_mini->List().m_bIsExtraItemDetected) << strCase;
            EXPECT_EQ(0, m_mini->List().LastExtraItemWeightReported) << strCase;
            EXPECT_FALSE(m_mini->EarlyBagRemovalAsExtraItem()) << strCase;
        }
    }
}

TEST_F(MiniLaneCommandsTest, AssistantModeIsRefusedWhileClearingUnderFullSecurityAndWithItems)
{
    const struct
    {
        const char* szMode;
        int eState;
        // A single active item is enough for a refusal in a state that otherwise allows assistant
        // mode.
        int nItems;
        Strings answers;
        int eStateAfter;
        // Where the lane goes when assistant mode ends. From clearing in customer speed mode that
        // is NO_ACTIVE_TRANSACTION, not the clearing state it came from.
        int eReturnAfter;
    } cases[] = {
        {"FULL_SECURITY", CmdState::CLEARING_BAGGING_AREA, 0, {"START_SA_RESPONSE false NORMAL_MODE 3"},
         CmdState::CLEARING_BAGGING_AREA, CmdState::LANE_STARTUP},
        {"CUSTOMER_SPEED_MODE", CmdState::CLEARING_BAGGING_AREA, 0, {"START_SA_RESPONSE true SA_MODE 0"},
         CmdState::SA_MODE, CmdState::NO_ACTIVE_TRANSACTION},
        {"FULL_SECURITY", CmdState::ACTIVE_TRANS_NO_ITEM, 0, {"START_SA_RESPONSE true SA_MODE 0"}, CmdState::SA_MODE,
         CmdState::ACTIVE_TRANS_NO_ITEM},
        {"FULL_SECURITY", CmdState::ACTIVE_TRANS_NO_ITEM, 1, {"START_SA_RESPONSE false NORMAL_MODE 3"},
         CmdState::ACTIVE_TRANS_NO_ITEM, CmdState::LANE_STARTUP},
        // A state neither side knows: recorded, not answered.
        {"FULL_SECURITY", CmdState::SA_MODE_LEARN_ITEM, 0, {}, CmdState::SA_MODE_LEARN_ITEM, CmdState::LANE_STARTUP},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::string(c.szMode) + " " + std::to_string(c.eState) + " " +
                                    std::to_string(c.nItems);
        MakeLane(c.szMode, c.eState);
        ASSERT_FALSE(HasFatalFailure());
        // Serves as a marker: the refused and unanswered rows must still show it at the end.
        m_mini->List().ReturnState = CmdState::LANE_STARTUP;
        m_mini->List().NumItems = c.nItems;
        // True means the command was recognised, not that assistant mode was granted, so it holds
        // for the refused rows as well.
        EXPECT_TRUE(Command("START_SA_MODE")) << strCase;
        EXPECT_EQ(c.answers, ModeAnswers()) << strCase;
        EXPECT_EQ(c.eStateAfter, m_mini->List().State.Value()) << strCase;
        EXPECT_EQ(c.eReturnAfter, m_mini->List().ReturnState.Value()) << strCase;
    }
    // The state without an answer is in the last row, and this error line is the one sign it
    // leaves.
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_ERROR, "START_SA_MODE message received while in UNKNOWN state"));
}

TEST_F(MiniLaneCommandsTest, LeavingAssistantModeOutsideItUnderFullSecurityIsAcknowledgedAndChangesNothing)
{
    MakeLane("FULL_SECURITY", CmdState::ACTIVE_TRANS_NO_ITEM);
    ASSERT_FALSE(HasFatalFailure());
    // Differs from the current state, so a lane that wrongly moved to its return state would be
    // caught by the state check below.
    m_mini->List().ReturnState = CmdState::SA_MODE;
    EXPECT_TRUE(Command("STOP_SA_MODE"));
    EXPECT_EQ(Strings{"STOP_SA_RESPONSE true NORMAL_MODE 0"}, ModeAnswers());
    EXPECT_EQ(CmdState::ACTIVE_TRANS_NO_ITEM, m_mini->List().State.Value());

    // In a speed mode the answer carries the state the lane returns to.
    MakeLane("CASHIER_SPEED_MODE", CmdState::ACTIVE_TRANS_NO_ITEM);
    ASSERT_FALSE(HasFatalFailure());
    // The answer is TENDER_MODE although the lane's state is ACTIVE_TRANS_NO_ITEM, which shows
    // that it is built from this field.
    m_mini->List().ReturnState = CmdState::TENDERING;
    EXPECT_TRUE(Command("STOP_SA_MODE"));
    EXPECT_EQ(Strings{"STOP_SA_RESPONSE true TENDER_MODE 0"}, ModeAnswers());

    // In assistant mode the base answered; the lane keeps the return state for a reject.
    MakeLane("FULL_SECURITY", CmdState::SA_MODE);
    ASSERT_FALSE(HasFatalFailure());
    m_mini->List().ReturnState = CmdState::ACTIVE_TRANS_NO_ITEM;
    EXPECT_TRUE(Command("STOP_SA_MODE"));
    // The earlier return state must survive the end of assistant mode in this second field.
    EXPECT_EQ(CmdState::ACTIVE_TRANS_NO_ITEM, m_mini->List().RejectReturnState.Value());
    // Comparing the whole list also shows that one answer goes out, not one from the base and
    // another from the mini lane.
    EXPECT_EQ(Strings{"STOP_SA_RESPONSE true NORMAL_MODE 0"}, ModeAnswers());
}

} // namespace
