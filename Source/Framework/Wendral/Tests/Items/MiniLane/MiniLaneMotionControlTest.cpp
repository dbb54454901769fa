// The mini lane's motion control: an item's verdict is carried out once (logged, removed,
// the lane idle at the new base weight), rejected items leave together, and the start-up
// and clearing actions ask the scale for a weight without doubling an outstanding request.
#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneMotionFixture.h"

namespace
{

using MiniLaneTesting::MiniLaneMotionTest;
using MotionMLS = MiniLaneItemHandlerSupport;
using MotionStatus = ItemValidationStatusType;
using Texts = std::vector<std::string>;

class MiniLaneMotionControlTest : public MiniLaneMotionTest
{
};

TEST_F(MiniLaneMotionControlTest, ARightWeightBagsTheItemAndTheLaneWaitsForTheNextAtTheNewBase)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    MiniLaneItemHandler::ItemMotionStr* pItem = Scan("R1");
    ASSERT_NE(nullptr, pItem);
    Records(pItem);
    Forget();

    Scale('0', 1110);
    EXPECT_EQ((Texts{"log R1 VALIDATED 110", "ctrl READY_NEXT_ITEM_MSG"}), m_mini->m_sent);
    EXPECT_EQ(0, List().NumItems);
    EXPECT_FALSE(pItem->RecordActive);
    EXPECT_EQ(1110, List().NoActiveItemWeight);
    EXPECT_EQ(1110, List().BagRemovalStartWeight);
    EXPECT_TRUE(List().ValidatedItemsInTheOrder);
    EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, LaneState());
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
    EXPECT_EQ(1, WeightRequests());
}

TEST_F(MiniLaneMotionControlTest, AnActionIsCarriedOutOnceHoweverOftenTheMotionControlRuns)
{
    MakeIdleLane();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(nullptr, Scan("R1"));
    Forget();
    List().NewAction = Action::STOP_FOR_VALIDATION;
    Motion();
    EXPECT_EQ(1, WeightRequests());
    EXPECT_EQ(Action::STOP_FOR_VALIDATION, LaneAction());
    Motion();
    Motion();
    EXPECT_EQ(1, WeightRequests());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "IH:MotionControl: HOLD_FOR_VALIDATION"));
}

TEST_F(MiniLaneMotionControlTest, SpeedModesLogTheItemWithoutACheckWhateverItWeighed)
{
    const struct
    {
        int nState;
        SecurityModeEnum::ContainedValues eMode;
    } aCases[] = {
        {State::SPEED_MODE, SecurityModeEnum::CUSTOMER_SPEED_MODE},
        {State::ITEM_IN_PROCESS, SecurityModeEnum::CASHIER_SPEED_MODE},
    };
    for (const auto& c : aCases)
    {
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        MiniLaneItemHandler::ItemMotionStr* pItem = Scan("R1");
        ASSERT_NE(nullptr, pItem);
        Forget();
        List().State = c.nState;
        List().SecurityMode = c.eMode;
        pItem->ItemLog->SetMeasuredWeight(700);
        List().TotalWeight = 1700;
        List().NewAction = Action::EVALUATE_NEW_LEAD;
        Motion();
        EXPECT_EQ((Texts{"log R1 VALIDATED_NO_CHECK 700", "ctrl READY_NEXT_ITEM_MSG"}), m_mini->m_sent) << c.nState;
        EXPECT_EQ(1700, List().NoActiveItemWeight);
        EXPECT_FALSE(List().mlLastItemSecurity.RecordActive);
    }
}

TEST_F(MiniLaneMotionControlTest, AnItemBaggedBelowTheZeroToleranceIsValidatedAndStaysArmedForALateWeight)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    MiniLaneItemHandler::ItemMotionStr* pItem = Scan("R1");
    ASSERT_NE(nullptr, pItem);
    Records(pItem);
    Forget();
    pItem->ItemLog->SetMeasuredWeight(4);
    List().NewAction = Action::EVALUATE_NEW_LEAD;
    Motion();
    EXPECT_EQ("log R1 VALIDATED 4", m_mini->m_sent.at(0));
    EXPECT_TRUE(List().mlLastItemSecurity.RecordActive);
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Item validated with zero weight"));
}

TEST_F(MiniLaneMotionControlTest, AnItemAcceptedInvalidWithAWeightFromMinusFourToTwoCountsAsNotPlacedInTheBag)
{
    const struct
    {
        int nWeight;
        bool bNegativeDetected;
        bool bArmed;
        const char* szLog;
    } aCases[] = {
        {-5, false, false, "log R1 VALIDATED_NOT_IN_BAG -5"},
        {-4, false, true, "log R1 VALIDATED_NOT_IN_BAG -4"},
        {2, false, true, "log R1 VALIDATED_NOT_IN_BAG 2"},
        {3, false, false, "log R1 VALIDATED_NOT_IN_BAG 3"},
        // A forgiven early bag removal turns the verdict into no check.
        {-40, true, false, "log R1 VALIDATED_NO_CHECK -40"},
    };
    for (const auto& c : aCases)
    {
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        MiniLaneItemHandler::ItemMotionStr* pItem = Scan("R1");
        ASSERT_NE(nullptr, pItem);
        Records(pItem);
        Forget();
        pItem->ItemLog->SetMeasuredWeight(c.nWeight);
        pItem->ValidItem = MotionMLS::NOT_PLACED_IN_BAG;
        pItem->BagRemovalNegativeWeightDetected = c.bNegativeDetected;
        List().TotalWeight = 1000 + c.nWeight;
        List().NewAction = Action::ACCEPT_INVALID_SECURITY;
        Motion();
        EXPECT_EQ((Texts{c.szLog, "ctrl READY_NEXT_ITEM_MSG"}), m_mini->m_sent) << c.nWeight;
        EXPECT_EQ(c.bArmed, List().mlLastItemSecurity.RecordActive) << c.nWeight;
        EXPECT_EQ(c.bArmed ? 1 : 0, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Item was not placed in the bag"))
            << c.nWeight;
        EXPECT_EQ(0, List().NumItems);
        EXPECT_EQ(1000 + c.nWeight, List().NoActiveItemWeight);
        EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, LaneState());
    }
}

TEST_F(MiniLaneMotionControlTest, AVerdictWithoutAnActiveItemIsTracedAndChangesNothing)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    for (int eAction : {static_cast<int>(Action::EVALUATE_NEW_LEAD), static_cast<int>(Action::ACCEPT_INVALID_SECURITY)})
    {
        List().State = State::ITEM_IN_PROCESS;
        List().Action = Action::PROCESS_LEAD_ITEM;
        List().NewAction = eAction;
        List().TotalWeight = 1300;
        Motion();
        EXPECT_TRUE(m_mini->m_sent.empty());
        EXPECT_EQ(1000, List().NoActiveItemWeight);
        EXPECT_EQ(State::ITEM_IN_PROCESS, LaneState());
    }
    EXPECT_EQ(2, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "without an active item - nothing done"));
}

TEST_F(MiniLaneMotionControlTest, ARejectCompleteRemovesEveryItemAndGoesIdleOnceAfterTheLast)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    LayOutItems(3);
    List().State = State::REJECTING_ALL;
    List().Action = Action::REJECT;
    List().NewAction = Action::REJECT_COMPLETE;
    Motion();
    EXPECT_EQ(0, List().NumItems);
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(m_mini->Buffer(n).RecordActive) << n;
    EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, LaneState());
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: InTransIdleMode"));
    EXPECT_EQ((Texts{"ctrl READY_NEXT_ITEM_MSG", "ctrl READY_NEXT_ITEM_MSG"}), m_mini->m_sent);
    // The reject's own request and the idle lane's.
    EXPECT_EQ(2, WeightRequests());
}

TEST_F(MiniLaneMotionControlTest, LeavingTheStartUpClearsTheBaggingAreaAndAnEarlyStatusRequestAsksTheScaleAgain)
{
    for (bool bEarly : {false, true})
    {
        MakeMini();
        ASSERT_FALSE(HasFatalFailure());
        List().State = State::LANE_STARTUP;
        List().Action = Action::WAIT_FOR_DEVICES_READY;
        List().NewAction = Action::EXIT_LANE_STARTUP;
        m_mini->ReceivedClearEarly() = bEarly;
        Motion();
        EXPECT_EQ(State::CLEARING_BAGGING_AREA, LaneState()) << bEarly;
        EXPECT_FALSE(m_mini->ReceivedClearEarly());
        if (bEarly)
        {
            EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
            EXPECT_EQ(Action::WAIT_FOR_PLATTER_CLEAR, LaneNewAction());
            EXPECT_EQ(2, WeightRequests());
            // The next run asks again only once the outstanding request was answered.
            Motion();
            EXPECT_EQ(2, WeightRequests());
            EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Suppressed - Rerequesting scale weight!"));
            List().Action = Action::NO_LANE_ACTION;
            Scale('1', 40);
            EXPECT_EQ(3, WeightRequests());
        }
        else
        {
            EXPECT_EQ(Action::WAIT_FOR_BAG_CLEAR_REQUEST, LaneAction());
            EXPECT_EQ(Action::WAIT_FOR_BAG_CLEAR_REQUEST, LaneNewAction());
            EXPECT_EQ(1, WeightRequests());
        }
        // The idle step re-enabled item processing.
        EXPECT_EQ(Texts{"ctrl READY_NEXT_ITEM_MSG"}, Sent("ctrl"));
        m_mini.reset();
        m_source.Clear();
    }
}

TEST_F(MiniLaneMotionControlTest, TheScaleStartUpSetsTheScaleUpAndWaitsForItsFirstWeight)
{
    MakeMini();
    ASSERT_FALSE(HasFatalFailure());
    List().State = State::LANE_STARTUP;
    List().Action = Action::INIT_LANE_STARTUP;
    List().NewAction = Action::LANE_STARTUP_SCALE;
    Motion();
    EXPECT_EQ((Texts{"S2", "SC", "S0"}), m_source.BoardFrames());
    EXPECT_TRUE(TimerCall(KILL_TIMER, ItemHandlerDeviceBase::LANE_SM_STARTUP_TIMER));
    EXPECT_TRUE(TimerCall(SET_TIMER, MiniLaneItemHandler::LANE_SCALE_STARTUP_TIMER, 15000));
    // The first weight ends the wait.
    m_source.Clear();
    Scale('0', 0);
    EXPECT_EQ(Action::WAIT_FOR_DEVICES_READY, LaneAction());
    EXPECT_TRUE(TimerCall(KILL_TIMER, MiniLaneItemHandler::LANE_SCALE_STARTUP_TIMER));
    List().NewAction = Action::WAIT_FOR_TT_TIMEOUT;
    Motion();
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unknown Action in LANE_STARTUP state"));
}

TEST_F(MiniLaneMotionControlTest, AClearPlatterEndsTheClearingAtTheCurrentWeight)
{
    MakeIdleLane(0);
    ASSERT_FALSE(HasFatalFailure());
    List().ActiveTransaction = false;
    List().State = State::CLEARING_BAGGING_AREA;
    List().Action = Action::WAIT_FOR_PLATTER_CLEAR;
    List().LastExtraItemWeightReported = 80;
    m_mini->AutoZeroTimerRunning() = true;
    Scale('0', 3);
    EXPECT_EQ(State::NO_ACTIVE_TRANSACTION, LaneState());
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
    EXPECT_EQ(3, List().NoActiveItemWeight);
    EXPECT_EQ(0, List().LastExtraItemWeightReported);
    EXPECT_FALSE(m_mini->AutoZeroTimerRunning());
    EXPECT_TRUE(TimerCall(KILL_TIMER, MiniLaneItemHandler::AUTO_ZERO_NEGATIVE_TIMER));
    // The clear status went out last, as a stable zero.
    EXPECT_EQ('0', List().CBA_WeightStatus);
    EXPECT_EQ(0, List().CBA_TotalWeight);
}

} // namespace
