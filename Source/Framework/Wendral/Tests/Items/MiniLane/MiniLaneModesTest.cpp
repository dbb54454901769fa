// The mini lane's mode changes (idle, return from tendering and assistant mode, recovery,
// pre-scan), its reject of the active items, and the forgiveness of early bag removals.
#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneMotionFixture.h"

namespace
{

using MiniLaneTesting::MiniLaneMotionTest;
using ModeTexts = std::vector<std::string>;

// Drives the lane through its mode methods and checks what they leave behind. A test makes an idle
// lane with a known base weight, writes the state, action and weight it needs straight into
// List(), and calls one method such as ReturnMode() or ExitPrescanState(). Some results are there
// at once, while others are only queued as the lane's new action and show after Motion(). The
// outcome is read from the lane's fields, the messages in m_sent, the calls in m_calls, the trace
// lines and the count of weight requests.
class MiniLaneModesTest : public MiniLaneMotionTest
{
};

TEST_F(MiniLaneModesTest, LeavingAssistantModeTakesAStableWeightAsBaseOrWaitsForOneWithoutAcknowledging)
{
    // Status '0' is the stable one: its total becomes the base even when it is 0. With '1' or '2'
    // the lane waits, whatever the total, and keeps the base of 1000.
    const struct
    {
        char cStatus;
        int nWeight;
        bool bWaits;
    } aCases[] = {
        {'0', 0, false},
        {'0', 1200, false},
        {'1', 1200, true},
        {'2', -20, true},
    };
    for (const auto& c : aCases)
    {
        // The counts below are expected per row, so every row gets a lane of its own.
        MakeIdleLane(1000);
        // A fatal assertion inside a helper leaves only that helper. Without this check the test
        // would go on with a lane that was not set up.
        ASSERT_FALSE(HasFatalFailure());
        List().State = State::SA_MODE;
        List().ReturnState = State::ACTIVE_TRANS_NO_ITEM;
        // A leftover action from assistant mode, set so that both branches can show it being
        // replaced.
        List().Action = Action::WAIT_FOR_EXTRA_ITEM_CLEAR;
        List().WeightStatus = c.cStatus;
        List().TotalWeight = c.nWeight;
        m_mini->ReturnMode();
        Motion();
        const std::string strCase = std::string(1, c.cStatus) + " " + std::to_string(c.nWeight);
        EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, LaneState()) << strCase;
        EXPECT_EQ(1, WeightRequests()) << strCase;
        EXPECT_EQ(c.bWaits, m_mini->WaitingForStableOnSAExit()) << strCase;
        if (c.bWaits)
        {
            EXPECT_EQ(ModeTexts{"ctrl DISABLE_ITEM_PROCESSING_MSG"}, m_mini->m_sent) << strCase;
            EXPECT_EQ(Action::WAIT_TO_SET_NEW_BASE_WEIGHT_NO_ACK, LaneAction()) << strCase;
            // The old base has to survive the wait, because the later report is made against it.
            EXPECT_EQ(1000, List().NoActiveItemWeight) << strCase;
        }
        else
        {
            EXPECT_TRUE(m_mini->m_sent.empty()) << strCase;
            EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction()) << strCase;
            EXPECT_EQ(c.nWeight, List().NoActiveItemWeight) << strCase;
            EXPECT_EQ(c.nWeight, List().BagRemovalStartWeight) << strCase;
        }
    }
    // The awaited stable weight becomes the base, reported against the old one.
    Forget();
    // Goes on with the lane of the last row, so a waiting row must stay last in the table. The
    // base is still 1000, so a stable 1050 is reported as a change of 50 against 1000 and then
    // becomes the base.
    Scale('0', 1050);
    EXPECT_EQ((ModeTexts{"mon ACK_NEW_BASE_WEIGHT 50 1000 0", "ctrl READY_NEXT_ITEM_MSG"}), m_mini->m_sent);
    EXPECT_EQ(1050, List().NoActiveItemWeight);
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneNewAction());
}

// ReturnMode() acts in tendering and assistant mode only. From there it moves to the stored return
// state if that state is acceptable; otherwise state and return state stay as they were and a
// trace line tells why.
TEST_F(MiniLaneModesTest, ReturnModeGoesBackToTheStoredStateAndIgnoresOtherStates)
{
    const struct
    {
        int nState;
        int nReturn;
        int nNewState;
        int nNewReturn;
        // Leaving tendering asks the scale for a weight once. Going from assistant mode back to
        // tendering asks for none, and neither does a refused request.
        int nRequests;
        CaptureLevelType::ContainedValues eLevel;
        const char* szTrace;
    } aCases[] = {
        {State::TENDERING, State::NO_ACTIVE_TRANSACTION, State::NO_ACTIVE_TRANSACTION, State::NO_ACTIVE_TRANSACTION, 1,
         CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: TENDERING  State - TENDERING"},
        // Between tendering and assistant mode the return state becomes the idle state.
        {State::TENDERING, State::SA_MODE, State::SA_MODE, State::ACTIVE_TRANS_NO_ITEM, 1,
         CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: TENDERING  State - TENDERING"},
        {State::SA_MODE, State::TENDERING, State::TENDERING, State::ACTIVE_TRANS_NO_ITEM, 0,
         CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: SA_MODE State - SA_MODE"},
        {State::TENDERING, State::CLEARING_BAGGING_AREA, State::TENDERING, State::CLEARING_BAGGING_AREA, 0,
         CaptureLevelType::CAPTURE_LEVEL_ERROR, "Invalid State for TenderReturnState - CLEARING_BAGGING_AREA"},
        {State::ACTIVE_TRANS_NO_ITEM, State::SA_MODE, State::ACTIVE_TRANS_NO_ITEM, State::SA_MODE, 0,
         CaptureLevelType::CAPTURE_LEVEL_WARNING, "Invalid State for ReturnMode - ACTIVE_TRANS_NO_ITEM; Ignoring Request!!!!"},
    };
    for (const auto& c : aCases)
    {
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        List().State = c.nState;
        List().ReturnState = c.nReturn;
        // No Motion() follows: the new state, the new return state and the weight request are all
        // made within the call.
        m_mini->ReturnMode();
        EXPECT_EQ(c.nNewState, LaneState()) << c.szTrace;
        EXPECT_EQ(c.nNewReturn, List().ReturnState.Value()) << c.szTrace;
        EXPECT_EQ(c.nRequests, WeightRequests()) << c.szTrace;
        EXPECT_EQ(1, Lines(c.eLevel, c.szTrace)) << c.szTrace;
    }
}

TEST_F(MiniLaneModesTest, APendingPowerEventTurnsEveryIdleRequestIntoForceValidateMode)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    List().PowerFailedEvent = true;
    // State, action and new action are given values far from idle, so any step towards idle mode
    // taken despite the power event would show below.
    List().State = State::ITEM_IN_PROCESS;
    List().Action = Action::PROCESS_LEAD_ITEM;
    List().NewAction = Action::EVALUATE_NEW_LEAD;
    m_mini->InitIdleMode(true);
    m_mini->InTransIdleMode();
    // One entry for each of the two calls: both entry points divert before they change the lane,
    // ask for a weight or send a message.
    EXPECT_EQ((std::vector<std::string>{"ForceValidate recover", "ForceValidate recover"}), m_mini->m_calls);
    EXPECT_EQ(Action::PROCESS_LEAD_ITEM, LaneAction());
    EXPECT_EQ(Action::EVALUATE_NEW_LEAD, LaneNewAction());
    EXPECT_EQ(State::ITEM_IN_PROCESS, LaneState());
    EXPECT_EQ(0, WeightRequests());
    EXPECT_TRUE(m_mini->m_sent.empty());
}

// Assistant mode and the clearing of the bagging area survive a recovery, with item processing in
// assistant mode falling back to plain assistant mode. The other states in the table fall back to
// the inactive state, which depends on the transaction and the security mode.
TEST_F(MiniLaneModesTest, TheIdleAndRecoveryStatesFollowTheTransactionAndTheSecurityMode)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    // Without a transaction the fallback is NO_ACTIVE_TRANSACTION, which can be told apart from
    // the ACTIVE_TRANS_NO_ITEM expected at the end.
    List().ActiveTransaction = false;
    const struct
    {
        int nFrom;
        int nTo;
    } aCases[] = {
        {State::SA_MODE_ITEM_PROCESS, State::SA_MODE},   {State::SA_MODE, State::SA_MODE},
        {State::CLEARING_BAGGING_AREA, State::CLEARING_BAGGING_AREA}, {State::PRE_SCAN, State::NO_ACTIVE_TRANSACTION},
        {State::SA_MODE_LEARN_ITEM, State::NO_ACTIVE_TRANSACTION},    {State::ITEM_IN_PROCESS, State::NO_ACTIVE_TRANSACTION},
    };
    for (const auto& c : aCases)
    {
        MiniLaneItemHandlerStateEnum eFrom(c.nFrom);
        EXPECT_EQ(c.nTo, m_mini->GetRecoveryReturnState(&eFrom)) << c.nFrom;
    }
    // Outside full security the lane is idle in a transaction even without one.
    m_options["SecurityMode"] = "CUSTOMER_SPEED_MODE";
    // The option is set first and the lane made after it. The new lane then needs its transaction
    // flag cleared again, or the idle state would prove nothing about the security mode.
    MakeMini();
    ASSERT_FALSE(HasFatalFailure());
    m_mini->List().ActiveTransaction = false;
    EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, m_mini->GetInactiveStateValue());
}

TEST_F(MiniLaneModesTest, RecoveryIntoTheClearingReportsTheExtraItemElseItAsksForTheNextItem)
{
    for (int nReturn : {static_cast<int>(State::CLEARING_BAGGING_AREA), static_cast<int>(State::ACTIVE_TRANS_NO_ITEM)})
    {
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        List().State = State::FORCE_VALIDATE;
        List().RecoveryReturnState = nReturn;
        // 250 above the base of 1000. Only the return into the clearing reports this difference;
        // the return to the idle state leaves it unmentioned.
        List().TotalWeight = 1250;
        m_mini->InitRecovery();
        EXPECT_EQ(nReturn, LaneState());
        EXPECT_EQ(1, WeightRequests());
        if (nReturn == State::CLEARING_BAGGING_AREA)
        {
            EXPECT_EQ(ModeTexts{"mon EXTRA_ITEM_DETECTED 250 1000 1"}, m_mini->m_sent);
            // The wait is in both the current and the new action, so the lane is already waiting
            // without a Motion() in between.
            EXPECT_EQ(Action::WAIT_FOR_BAG_CLEAR_REQUEST, LaneAction());
            EXPECT_EQ(Action::WAIT_FOR_BAG_CLEAR_REQUEST, LaneNewAction());
        }
        else
        {
            EXPECT_EQ(ModeTexts{"ctrl READY_NEXT_ITEM_MSG"}, m_mini->m_sent);
            EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
        }
    }
}

TEST_F(MiniLaneModesTest, LeavingPreScanHandlesAnEarlyStatusRequestOrAnExtraWeightSeenMeanwhile)
{
    // An early status request: the lane clears the bagging area and answers it at once.
    MakeIdleLane(0);
    ASSERT_FALSE(HasFatalFailure());
    List().State = State::PRE_SCAN;
    List().PreScanReturnState = State::ACTIVE_TRANS_NO_ITEM;
    // Stands for a scale status request that came during pre-scan, when the lane only remembers
    // it.
    m_mini->ReceivedClearEarly() = true;
    // A total of 2 over a base of 0 still leads to the platter being taken as clear.
    List().TotalWeight = 2;
    m_mini->ExitPrescanState();
    // Leaving pre-scan only queues the clearing; the Motion() below carries it out and drops the
    // remembered request.
    EXPECT_EQ(Action::PLATTER_CLEAR, LaneNewAction());
    Motion();
    EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, LaneState());
    EXPECT_FALSE(m_mini->ReceivedClearEarly());
    EXPECT_EQ('0', List().CBA_WeightStatus);

    // An extra weight reported during pre-scan is handled as an extra item.
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    List().State = State::PRE_SCAN;
    List().PreScanReturnState = State::ACTIVE_TRANS_NO_ITEM;
    List().TotalWeight = 1300;
    // The weight reported in pre-scan matches the scale: 1300 less the base of 1000 gives the 300
    // in the message.
    List().LastExtraItemWeightReported = 300;
    m_mini->ExitPrescanState();
    Motion();
    EXPECT_EQ(ModeTexts{"mon EXTRA_ITEM_DETECTED 300 1000 0"}, m_mini->m_sent);
    EXPECT_EQ(Action::WAIT_FOR_EXTRA_ITEM_CLEAR, LaneAction());

    // Back to assistant mode the reported weight is only forgotten.
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    List().State = State::PRE_SCAN;
    List().PreScanReturnState = State::SA_MODE;
    // The same 300 as before, but the return to assistant mode sets it to 0 and sends nothing.
    List().LastExtraItemWeightReported = 300;
    m_mini->ExitPrescanState();
    Motion();
    EXPECT_EQ(State::SA_MODE, LaneState());
    EXPECT_EQ(0, List().LastExtraItemWeightReported);
    EXPECT_TRUE(m_mini->m_sent.empty());
}

// The reject is queued by RejectingLane() and run by the Motion() in each test. How far it gets
// depends on whether the items have their sale record, and on the state and power event a test
// sets in between.
class MiniLaneRejectTest : public MiniLaneMotionTest
{
protected:
    // Items R0.. in an item state; answered items have their sale record.
    void RejectingLane(int nItems, std::initializer_list<int> answered)
    {
        MakeIdleLane(1000);
        // This return leaves only the helper, which is why the tests check for a fatal failure
        // again after calling it.
        ASSERT_FALSE(HasFatalFailure());
        LayOutItems(nItems);
        for (int n : answered)
            m_mini->Buffer(n).CurrentState |= MotionEventBaseEnum::POS_REC_RCV;
        // Every item starts with the same verdict, so a test can tell a kept one from one changed
        // to REJECT_OTHER_ITEM.
        for (int n = 0; n < nItems; ++n)
            m_mini->Buffer(n).ItemLog->SetValidationStatus(ItemValidationStatusType::REJECT_WEIGHT);
        List().State = State::ITEM_IN_PROCESS;
        List().Action = Action::PROCESS_LEAD_ITEM;
        List().NewAction = Action::REJECT;
    }
};

TEST_F(MiniLaneRejectTest, AnAnsweredItemIsLoggedAndRemovedAndTheLaneIsReadyAgainAtOnce)
{
    RejectingLane(1, {0});
    ASSERT_FALSE(HasFatalFailure());
    // Marks this item as the one that caused the reject, so it is logged with its own
    // REJECT_WEIGHT. The items in the next test are not marked and become REJECT_OTHER_ITEM.
    m_mini->Buffer(0).Action = MiniLaneItemHandler::REJECT_ITEM;
    m_mini->Buffer(0).NewAction = MiniLaneItemHandler::REJECT_ITEM;
    Motion();
    // Its own reject keeps its verdict.
    EXPECT_EQ((ModeTexts{"ctrl DISABLE_ITEM_PROCESSING_MSG", "log R0 REJECT_WEIGHT 0", "ctrl READY_NEXT_ITEM_MSG",
                         "ctrl READY_NEXT_ITEM_MSG"}),
              m_mini->m_sent);
    EXPECT_EQ(0, List().NumItems);
    EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, LaneState());
    // The state before the reject stays stored, yet the lane goes to the idle state, since no item
    // is left to process.
    EXPECT_EQ(State::ITEM_IN_PROCESS, List().RejectReturnState.Value());
    EXPECT_FALSE(m_mini->ItemProcessingDisabled());
}

TEST_F(MiniLaneRejectTest, UnansweredItemsWaitInARejectStateMarkedAsRejectedForAnother)
{
    RejectingLane(2, {});
    ASSERT_FALSE(HasFatalFailure());
    Motion();
    EXPECT_EQ((ModeTexts{"ctrl DISABLE_ITEM_PROCESSING_MSG", "ctrl CANCEL_SHOPPER_ENTRY_DIALOGS_MSG"}), m_mini->m_sent);
    // The lane holds its items until they are answered. Two of them give REJECTING_ALL, a single
    // one gives REJECT_ONE.
    EXPECT_EQ(State::REJECTING_ALL, LaneState());
    EXPECT_EQ(2, List().NumItems);
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(ItemValidationStatusType::REJECT_OTHER_ITEM, m_mini->Buffer(n).ItemLog->GetValidationStatus().Value());

    RejectingLane(1, {});
    ASSERT_FALSE(HasFatalFailure());
    Motion();
    EXPECT_EQ(State::REJECT_ONE, LaneState());
    EXPECT_EQ(1, List().NumItems);
}

TEST_F(MiniLaneRejectTest, AnAssistantModeRejectReturnsToAssistantMode)
{
    RejectingLane(1, {0});
    ASSERT_FALSE(HasFatalFailure());
    // Set after RejectingLane(), which writes ITEM_IN_PROCESS. The state at the time of the reject
    // decides that the lane ends in SA_MODE and not in ACTIVE_TRANS_NO_ITEM.
    List().State = State::SA_MODE_ITEM_PROCESS;
    Motion();
    EXPECT_EQ(State::SA_MODE, LaneState());
    EXPECT_EQ(0, List().NumItems);
}

TEST_F(MiniLaneRejectTest, APendingPowerEventEntersForceValidateModeAndTouchesNoItem)
{
    RejectingLane(1, {0});
    ASSERT_FALSE(HasFatalFailure());
    List().PowerFailedEvent = true;
    Motion();
    // Item processing is disabled before the power event is looked at, so this message still goes
    // out, but no item is logged or removed.
    EXPECT_EQ(ModeTexts{"ctrl DISABLE_ITEM_PROCESSING_MSG"}, m_mini->m_sent);
    EXPECT_EQ(std::vector<std::string>({"MotionControl", "ForceValidate recover"}), m_mini->m_calls);
    EXPECT_EQ(1, List().NumItems);
    EXPECT_EQ(ItemValidationStatusType::REJECT_WEIGHT, m_mini->Buffer(0).ItemLog->GetValidationStatus().Value());
    EXPECT_EQ(0, WeightRequests());
}

class MiniLaneEarlyBagRemovalTest : public MiniLaneMotionTest
{
protected:
    // One early bag removal of the current item at base 1000, weight 900.
    void EarlyRemoval()
    {
        // 900 against the base of 1000 gives the -100 in the messages.
        List().TotalWeight = 900;
        m_mini->ProcessEarlyBagRemoval();
    }
    // A new item clears the per-item mark, as item admission does.
    void NextItem() { m_mini->EarlyBagRemovalUpdatedRef() = 0; }
};

TEST_F(MiniLaneEarlyBagRemovalTest, AToleranceOfTwoForgivesTwoItemsAndReportsTheThird)
{
    m_options["AllowBagRemoval"] = "true";
    m_options["EarlyBagRemovalTolerance"] = "2";
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    EarlyRemoval();
    EXPECT_EQ(Action::ACCEPT_INVALID_SECURITY, LaneNewAction());
    // A second removal within the same item counts once.
    EarlyRemoval();
    // The second removal sends its message again but does not use up the tolerance: the per-item
    // mark is still set until NextItem().
    EXPECT_EQ(1, m_mini->EarlyBagRemovalCountRef());
    NextItem();
    EarlyRemoval();
    EXPECT_EQ(2, m_mini->EarlyBagRemovalCountRef());
    // Clears what the forgiven removals queued, so that the check below shows the third item's
    // removal queues nothing.
    List().NewAction = Action::NO_LANE_ACTION;
    NextItem();
    EarlyRemoval();
    // The count runs 1, 1, 2, 3. At 3 it is above the tolerance of 2, so the message changes from
    // forgiveness to removal.
    EXPECT_EQ(3, m_mini->EarlyBagRemovalCountRef());
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneNewAction());
    EXPECT_EQ((ModeTexts{"mon EARLY_BAG_FORGIVENESS -100 1000 1", "mon EARLY_BAG_FORGIVENESS -100 1000 1",
                         "mon EARLY_BAG_FORGIVENESS -100 1000 1", "mon EARLY_BAG_REMOVAL -100 1000 1"}),
              m_mini->m_sent);
    EXPECT_FALSE(m_mini->SendEarlyBagRemovalEvent());
}

TEST_F(MiniLaneEarlyBagRemovalTest, WithoutForgivenessARemovalIsReportedUnlessAllowedAndLoggedOnlyOnce)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    EarlyRemoval();
    EarlyRemoval();
    // Without the options both removals are reported and none is counted. The last field goes from
    // 1 to 0, as the second is not logged again.
    EXPECT_EQ((ModeTexts{"mon EARLY_BAG_REMOVAL -100 1000 1", "mon EARLY_BAG_REMOVAL -100 1000 0"}), m_mini->m_sent);
    EXPECT_EQ(0, m_mini->EarlyBagRemovalCountRef());

    // Allowing bag removal without giving a tolerance silences the removal altogether: no report
    // and no forgiveness message.
    m_options["AllowBagRemoval"] = "true";
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    EarlyRemoval();
    EXPECT_TRUE(m_mini->m_sent.empty());
}

} // namespace
