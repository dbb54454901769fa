// The mini lane between items: stable weights from the board judged against the base
// weight (extra item, bag taken out and put back, early bag removal, late item, maximum
// load, a requested new base weight, the clearing of the bagging area) and what the
// motion control then tells the security monitor.
#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneMotionFixture.h"

namespace
{

using MiniLaneTesting::MiniLaneMotionTest;
using AreaTexts = std::vector<std::string>;

// Adds nothing to the fixture but a suite name of its own. GoogleTest builds a fresh fixture
// object for each test, yet a loop inside one test keeps the same object, so options set in
// m_options carry over to the next round and the lane has to be made idle again for each case.
class MiniLaneBaggingAreaTest : public MiniLaneMotionTest
{
};

// The rows share a base of 1000 and differ in the new weight, the bag option and the security
// mode. A rise of 4 is absorbed without moving the base, while 1200 - 1000 = 200 is an extra item.
// The base follows the scale in just one row, the permitted bag removal, where it drops to 800.
TEST_F(MiniLaneBaggingAreaTest, AStableWeightBetweenItemsIsJudgedAgainstTheBase)
{
    const struct
    {
        const char* szAllowBagRemoval;
        SecurityModeEnum::ContainedValues eMode;
        int nWeight;
        // Full list of messages in the order sent. An empty list means the weight must pass in
        // silence.
        AreaTexts sent;
        // Checked against both the current and the next action, so a row fails if one of them is
        // left behind.
        int nAction;
        int nBase;
        // A null pointer skips the trace check, as in the two speed mode rows, where 200 up or
        // down is not reported at all.
        const char* szTrace;
    } aCases[] = {
        {"false", SecurityModeEnum::FULL_SECURITY, 1004, {}, Action::NO_LANE_ACTION, 1000,
         "IH:ItemSecurity: Weight Increase under tolerance detected: 4"},
        {"false", SecurityModeEnum::FULL_SECURITY, 1000, {}, Action::NO_LANE_ACTION, 1000,
         "IH:ItemSecurity: Ignore Duplicate Stable Weight"},
        {"false", SecurityModeEnum::FULL_SECURITY, 1200, {"mon EXTRA_ITEM_DETECTED 200 1000 0"},
         Action::WAIT_FOR_EXTRA_ITEM_CLEAR, 1000, "Extra Item Detected - wgt = 200   base = 1000"},
        {"true", SecurityModeEnum::FULL_SECURITY, 800, {"mon BAG_REMOVAL 200 1000 1"}, Action::NO_LANE_ACTION, 800,
         "Bag Removal Detected - wgt = 200   base = 1000"},
        // Without "AllowBagRemoval" a drop is an early bag removal, handled as an extra item.
        {"false", SecurityModeEnum::FULL_SECURITY, 800, {"mon EARLY_BAG_REMOVAL -200 1000 1"},
         Action::WAIT_FOR_EXTRA_ITEM_CLEAR, 1000, "Put up Early Bag Removal Dialog!!"},
        {"false", SecurityModeEnum::CUSTOMER_SPEED_MODE, 1200, {}, Action::NO_LANE_ACTION, 1000, nullptr},
        {"true", SecurityModeEnum::CASHIER_SPEED_MODE, 800, {}, Action::NO_LANE_ACTION, 1000, nullptr},
    };
    for (const auto& c : aCases)
    {
        m_options["AllowBagRemoval"] = c.szAllowBagRemoval;
        MakeIdleLane(1000);
        // A fatal assertion inside a helper returns from that helper alone. Without this check the
        // test would run on with a lane that was not set up.
        ASSERT_FALSE(HasFatalFailure());
        List().SecurityMode = c.eMode;
        Scale('0', c.nWeight);
        // Names the row in a failure message, since the rows share the same assertions.
        const std::string strCase = std::to_string(c.nWeight) + " " + c.szAllowBagRemoval + " " +
                                    std::to_string(static_cast<int>(c.eMode));
        EXPECT_EQ(c.sent, m_mini->m_sent) << strCase;
        EXPECT_EQ(c.nAction, LaneAction()) << strCase;
        EXPECT_EQ(c.nAction, LaneNewAction()) << strCase;
        EXPECT_EQ(c.nBase, List().NoActiveItemWeight) << strCase;
        // The wait for an extra item shows in the action and not in the state, which stays the
        // same in all rows.
        EXPECT_EQ(State::ACTIVE_TRANS_NO_ITEM, LaneState()) << strCase;
        if (c.nAction == Action::WAIT_FOR_EXTRA_ITEM_CLEAR)
        {
            // Also holds for the drop to 800: the message carries -200, but the stored weight is
            // the size of the difference without its sign.
            EXPECT_EQ(200, List().LastExtraItemWeightReported) << strCase;
        }
        if (c.szTrace != nullptr)
        {
            // The three levels are added up so that a row need not name the level of its trace. A
            // sum of exactly 1 also fails if the line is written twice or at two levels.
            EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_DEBUG, c.szTrace) +
                             CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, c.szTrace) +
                             CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, c.szTrace))
                << strCase;
        }
    }
}

// Counts the state trace, because the messages cannot show a second judging: the maximum warning
// goes out once however often the weight is judged. Two reports must leave two trace lines.
TEST_F(MiniLaneBaggingAreaTest, AScaleReportFromTheBoardIsJudgedOnce)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    // Lowered to the base by hand, so that the first report, which equals the base, already has a
    // visible effect.
    List().MaxWeightWarningThreshold = 1000;
    Scale('0', 1000);
    // Status '1' is an unstable weight. It is 400 above the base and still must not be reported as
    // an extra item.
    Scale('1', 1400);
    EXPECT_EQ(2, Lines(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "IH:ItemSecurity: State - ACTIVE_TRANS_NO_ITEM"));
    EXPECT_EQ(AreaTexts{"mon WEIGHT_MAX_WARNING 1000 1000 1"}, m_mini->m_sent);
}

// Mended: digits that do not read were judged as a stable 0 (an extra item of -1000 at base
// 1000), and a negative report signed again as a weight of 1110 (the item validated). Both
// are bad board messages now: a device error and force-validate, nothing judged.
TEST_F(MiniLaneBaggingAreaTest, AScaleReportWhoseWeightDoesNotReadIsABadMessageNotAWeight)
{
    const struct
    {
        const char* szMessage;
        bool bItem; // an item accepting [100, 120] is in process
    } aCases[] = {{"s00ZZZZZZ10", false}, {"s02-0111010", true}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.szMessage);
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        if (c.bItem)
        {
            // Puts an item in process, because a weight read from the bad message could otherwise
            // validate it unnoticed. Forget then drops what the scan itself recorded, so the
            // checks below see the effects of the message alone.
            MiniLaneItemHandler::ItemMotionStr* pItem = Scan("R1");
            ASSERT_NE(nullptr, pItem);
            Records(pItem);
            Forget();
        }
        // Passes the raw text of the message, where Scale takes a status and a number and so could
        // not express digits that do not read.
        Board(c.szMessage);
        EXPECT_EQ(AreaTexts{}, m_mini->m_sent);
        EXPECT_EQ(std::vector<std::string>{"ITEM_HANDLER_ERROR"}, m_source.ErrorKeys());
        EXPECT_EQ((std::vector<std::string>{"ForceValidate plain"}), m_mini->m_calls);
        // Both the last total and the base must keep the value from before the message.
        EXPECT_EQ(1000, List().TotalWeight);
        EXPECT_EQ(1000, List().NoActiveItemWeight);
    }
}

// The same judgement as within a transaction, here 150 over a base of 0, but the lane also changes
// its state and then waits for a request from the application before it looks at weights again.
TEST_F(MiniLaneBaggingAreaTest, WithoutATransactionAnExtraItemSendsTheLaneToClearTheBaggingArea)
{
    MakeIdleLane(0);
    ASSERT_FALSE(HasFatalFailure());
    // The flag and the state are set together, since the idle lane starts out inside a
    // transaction.
    List().ActiveTransaction = false;
    List().State = State::NO_ACTIVE_TRANSACTION;
    Scale('0', 150);
    EXPECT_EQ(AreaTexts{"mon EXTRA_ITEM_DETECTED 150 0 0"}, m_mini->m_sent);
    EXPECT_EQ(State::CLEARING_BAGGING_AREA, LaneState());
    EXPECT_EQ(Action::WAIT_FOR_BAG_CLEAR_REQUEST, LaneAction());
    EXPECT_TRUE(List().m_bIsExtraItemDetected);
    // While clearing, weights wait for the application's status request.
    Scale('0', 0);
    EXPECT_EQ(State::CLEARING_BAGGING_AREA, LaneState());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Waiting for SCALE_STATUS_REQUEST msg"));
}

// R1 accepts 100 to 120. It is completed with a measured weight of 0, so its security record stays
// active, and a later rise of 1110 - 1000 = 110 falls into that range. The rise is booked as the
// item and not as an extra one.
TEST_F(MiniLaneBaggingAreaTest, AnAddedWeightMatchingTheLastItemIsTakenAsThatItemArrivingLate)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    MiniLaneItemHandler::ItemMotionStr* pItem = Scan("R1");
    ASSERT_NE(nullptr, pItem);
    Records(pItem);
    // Bagged without weight: its record stays armed.
    pItem->ItemLog->SetMeasuredWeight(0);
    // Setting the next action and calling Motion drives the motion control directly, without a
    // scale report that would be judged first.
    List().NewAction = Action::EVALUATE_NEW_LEAD;
    Motion();
    // Precondition of the test: without an active record the rise below would simply be an extra
    // item.
    ASSERT_TRUE(List().mlLastItemSecurity.RecordActive);
    Forget();

    Scale('0', 1110);
    EXPECT_EQ(AreaTexts{"mon LATE_ITEM_VALIDATION 110 1000 1"}, m_mini->m_sent);
    EXPECT_EQ(1110, List().NoActiveItemWeight);
    // The start weight for bag removal moves along with the base, so both stay in step after the
    // late item.
    EXPECT_EQ(1110, List().BagRemovalStartWeight);
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneNewAction());
    // Spent: the same weight again is an extra item.
    Forget();
    Scale('0', 1220);
    // The rise is again 110, now from 1220 - 1110, and would fit the range, but the record has
    // been used up by the first match.
    EXPECT_EQ(AreaTexts{"mon EXTRA_ITEM_DETECTED 110 1110 0"}, m_mini->m_sent);
}

// Follows one extra item from 200 to its removal. The difference is compared with the one last
// reported: 203 is 3 away and stays silent, 210 is 10 away and is sent. At 1003 the rest of 3 is
// close enough to the base to count as cleared.
TEST_F(MiniLaneBaggingAreaTest, AWaitingExtraItemIsReportedAgainOnlyWhenItChangesAndClearsAtTheBase)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    Scale('0', 1200);
    ASSERT_EQ(Action::WAIT_FOR_EXTRA_ITEM_CLEAR, LaneAction());
    Forget();
    Scale('0', 1203);
    EXPECT_TRUE(m_mini->m_sent.empty());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                       "WAIT_FOR_EXTRA_ITEM_CLEAR - Extra Wgt ( 203 )  changed ( 3 ), but not enough to report"));
    Scale('0', 1210);
    EXPECT_EQ(AreaTexts{"mon EXTRA_ITEM_DETECTED 210 1000 0"}, m_mini->m_sent);
    EXPECT_EQ(210, List().LastExtraItemWeightReported);
    Forget();
    Scale('0', 1003);
    // The order of the numbers differs from the detection message: here the base of 1000 comes
    // first and the remaining difference of 3 second.
    EXPECT_EQ(AreaTexts{"mon EXTRA_ITEM_CORRECTED 1000 3 1"}, m_mini->m_sent);
    EXPECT_EQ(0, List().LastExtraItemWeightReported);
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
    EXPECT_FALSE(List().m_bIsExtraItemDetected);
    EXPECT_TRUE(TimerCall(KILL_TIMER, MiniLaneItemHandler::AUTO_ZERO_NEGATIVE_TIMER));
    // The clearing asked for a fresh weight.
    EXPECT_EQ(1, WeightRequests());
}

// The drop leaves the base at 1000, so the rise to 1300 is measured from there and gives 300, not
// 500. The removal has to be closed before the extra item is opened, which is why the order of the
// two messages is checked.
TEST_F(MiniLaneBaggingAreaTest, ADropThenARiseAboveTheBaseReportsTheBagBackBeforeTheExtraItem)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    Scale('0', 800);
    ASSERT_TRUE(m_mini->EarlyBagRemovalAsExtraItem());
    Forget();
    Scale('0', 1300);
    EXPECT_EQ((AreaTexts{"mon EARLY_BAG_REPLACED 300 1000 0", "mon EXTRA_ITEM_DETECTED 300 1000 0"}), m_mini->m_sent);
    EXPECT_FALSE(m_mini->EarlyBagRemovalAsExtraItem());
    EXPECT_EQ(Action::WAIT_FOR_EXTRA_ITEM_CLEAR, LaneAction());
}

// With bag removal allowed, the drop has already moved the base to 800. The return to 998 is close
// enough to the old 1000 to be the bag, and the base becomes the 998 actually measured instead of
// going back to 1000.
TEST_F(MiniLaneBaggingAreaTest, ABagPutBackMovesTheBaseToTheWeightAtThatTime)
{
    m_options["AllowBagRemoval"] = "true";
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    Scale('0', 800);
    ASSERT_TRUE(List().BagRemovalActive);
    Forget();
    Scale('0', 998);
    EXPECT_EQ(AreaTexts{"mon BAG_REPLACED 998 800 0"}, m_mini->m_sent);
    EXPECT_EQ(998, List().NoActiveItemWeight);
    EXPECT_FALSE(List().BagRemovalActive);
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
}

// The limits come from the options: 90 percent of 500 gives a warning threshold of 450, and 500 is
// the stop. Once stopped, the lane does not resume just below 500 but has to fall below 450, so
// 460 changes nothing and 449 clears it.
TEST_F(MiniLaneBaggingAreaTest, TheScaleWarnsOnceNearItsMaximumStopsAtItAndClearsBelowTheThreshold)
{
    m_options["MaxSecScaleWeight"] = "500";
    m_options["PerCentOfWeightThreshold"] = "90";
    MakeIdleLane(448);
    ASSERT_FALSE(HasFatalFailure());
    // The threshold is already worked out when the lane has been made, so the options must be set
    // before MakeIdleLane.
    ASSERT_EQ(450, List().MaxWeightWarningThreshold);
    Scale('0', 450);
    // Still above the threshold but already warned about. Both weights lie within 4 of the base of
    // 448, so no extra item mixes into the messages.
    Scale('0', 452);
    EXPECT_EQ(AreaTexts{"mon WEIGHT_MAX_WARNING 448 448 1"}, m_mini->m_sent);
    EXPECT_TRUE(List().MaxWeightWarningSent);
    // Moves the base near the maximum by hand. From 448 the jump to 500 would be a difference of
    // 52, whereas from 497 it is 3 and the limit can be tested alone.
    List().NoActiveItemWeight = 497;
    Forget();
    Scale('0', 500);
    EXPECT_EQ(AreaTexts{"mon WEIGHT_MAX_LIMIT 497 497 1"}, m_mini->m_sent);
    EXPECT_EQ(Action::MAX_WEIGHT_LIMIT, LaneAction());
    EXPECT_EQ(Action::MAX_WEIGHT_LIMIT, LaneNewAction());
    Forget();
    Scale('0', 460);
    EXPECT_TRUE(m_mini->m_sent.empty());
    Scale('0', 449);
    // The message still carries the base from before the clearing, 497, although the lane has
    // taken 449 as its new base by the time this is checked.
    EXPECT_EQ(AreaTexts{"mon MAXIMUM_WEIGHT_CLEARED 497 497 0"}, m_mini->m_sent);
    EXPECT_EQ(449, List().NoActiveItemWeight);
    // With the flag reset, the lane can warn again when the weight next reaches the threshold.
    EXPECT_FALSE(List().MaxWeightWarningSent);
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
}

// A new base requested while the scale is unstable is put off: item processing is stopped, a
// weight is requested and the lane waits. Stable negative weights do not end the wait; the first
// stable weight that is not negative becomes the base.
TEST_F(MiniLaneBaggingAreaTest, ANewBaseWeightWaitsForAStableWeightThatIsNotNegative)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    List().WeightStatus = '1';
    Event(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT);
    EXPECT_EQ(AreaTexts{"ctrl DISABLE_ITEM_PROCESSING_MSG"}, m_mini->m_sent);
    EXPECT_EQ(Action::WAIT_TO_SET_NEW_BASE_WEIGHT, LaneAction());
    EXPECT_EQ(1, WeightRequests());
    Forget();
    // Scale takes the weight without its sign, and status '2' makes it negative, so this is -3.
    // Being that close to zero, it is traced but sends nothing to the board.
    Scale('2', 3);
    EXPECT_TRUE(m_mini->m_sent.empty());
    EXPECT_EQ(AreaTexts{}, m_source.BoardFrames());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Recv'd Stable NEGATIVE Weight( -3 )"));
    Scale('2', 6);
    // At -6 the lane does send a frame to the board, yet it keeps waiting for its base.
    EXPECT_EQ(AreaTexts{"S1"}, m_source.BoardFrames());
    EXPECT_EQ(Action::WAIT_TO_SET_NEW_BASE_WEIGHT, LaneAction());
    Forget();
    Scale('0', 500);
    // Inside a transaction, processing is enabled before the new base is acknowledged.
    EXPECT_EQ((AreaTexts{"ctrl READY_NEXT_ITEM_MSG", "mon ACK_NEW_BASE_WEIGHT 0 500 0"}), m_mini->m_sent);
    EXPECT_EQ(500, List().NoActiveItemWeight);
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction());
    EXPECT_FALSE(m_mini->ItemProcessingDisabled());
}

// Tests of a lane that is already clearing its bagging area with no transaction active. The state
// is set by hand instead of being reached through an extra item, so each test starts without
// earlier messages of that route.
class MiniLaneClearingTest : public MiniLaneMotionTest
{
protected:
    // Returns void because fatal GoogleTest assertions need it, and callers must check
    // HasFatalFailure again after the call. The timeout of 3 and the negative limit of 50 are the
    // numbers the timer checks of this suite rest on.
    void ClearingLane()
    {
        m_options["AutoZeroTimeout"] = "3";
        m_options["MaxNegativeWeightForAutoZero"] = "50";
        MakeIdleLane(0);
        ASSERT_FALSE(HasFatalFailure());
        List().ActiveTransaction = false;
        List().State = State::CLEARING_BAGGING_AREA;
        List().Action = Action::WAIT_FOR_PLATTER_CLEAR;
        List().NewAction = Action::WAIT_FOR_PLATTER_CLEAR;
    }

    // Counts the calls that set the timer, where TimerCall just tells whether there was one. That
    // is needed to show that the timer is started once and not restarted by later weights.
    int AutoZeroTimersSet() const
    {
        int n = 0;
        for (const auto& call : m_source.m_timers)
            n += call.nOption == SET_TIMER && call.nId == MiniLaneItemHandler::AUTO_ZERO_NEGATIVE_TIMER ? 1 : 0;
        return n;
    }
};

// The weights run -20, -23, -30 and -4. The first lies within the limit of 50 and starts the
// timer, -23 is 3 from the last report and is dropped, -30 is 10 away and is reported without a
// second start, and -4 counts as clear.
TEST_F(MiniLaneClearingTest, ANegativeAreaWithinTheRangeStartsTheReZeroTimerOnceAndAClearOneEndsTheClearing)
{
    ClearingLane();
    ASSERT_FALSE(HasFatalFailure());
    Scale('2', 20);
    // The option of 3 seconds reaches the timer as 3000 milliseconds.
    EXPECT_TRUE(TimerCall(SET_TIMER, MiniLaneItemHandler::AUTO_ZERO_NEGATIVE_TIMER, 3000));
    EXPECT_TRUE(m_mini->AutoZeroTimerRunning());
    EXPECT_EQ('2', List().CBA_WeightStatus);
    EXPECT_EQ(-20, List().CBA_TotalWeight);
    // Within the tolerance of the last report: nothing to report.
    Scale('2', 23);
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "In CLEARING_BAGGING_AREA - nothing to report!"));
    Scale('2', 30);
    EXPECT_EQ(-30, List().CBA_TotalWeight);
    EXPECT_EQ(1, AutoZeroTimersSet());
    // A stable negative weight within the tolerance is clear.
    Scale('2', 4);
    EXPECT_EQ(State::NO_ACTIVE_TRANSACTION, LaneState());
    EXPECT_FALSE(m_mini->AutoZeroTimerRunning());
    EXPECT_TRUE(TimerCall(KILL_TIMER, MiniLaneItemHandler::AUTO_ZERO_NEGATIVE_TIMER));
    // A cleared area is recorded as 0, not as the -4 that was measured.
    EXPECT_EQ(0, List().CBA_TotalWeight);
}

// With a limit of 50, -60 is too far below zero for the timer. The weight is still recorded as
// reported, and the lane goes on clearing.
TEST_F(MiniLaneClearingTest, ANegativeAreaBeyondTheRangeIsReportedWithoutTheTimer)
{
    ClearingLane();
    ASSERT_FALSE(HasFatalFailure());
    Scale('2', 60);
    EXPECT_EQ(-60, List().CBA_TotalWeight);
    EXPECT_EQ(0, AutoZeroTimersSet());
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                       "Negative Weight in clearing bagging area outside auto zero tolerance: -60"));
    EXPECT_EQ(State::CLEARING_BAGGING_AREA, LaneState());
}

// Mended: asked for its status before the scale's first reading, the lane reported the
// status it starts with (unstable, 0 g) as "SCALE_NOT_ZERO" of 0 g, and the application told
// the shopper to take out what lay in an empty area. The reading answers the request.
TEST_F(MiniLaneClearingTest, AStatusRequestBeforeTheScalesFirstReadingIsAnsweredByThatReading)
{
    ClearingLane();
    ASSERT_FALSE(HasFatalFailure());
    // Puts the lane back to the status it has before a first reading. The state and both actions
    // are set after this call, so the lane is clearing whatever the call resets.
    m_mini->InitItemStructure(SecurityModeEnum::FULL_SECURITY);
    List().State = State::CLEARING_BAGGING_AREA;
    List().Action = Action::WAIT_FOR_BAG_CLEAR_REQUEST;
    List().NewAction = Action::WAIT_FOR_BAG_CLEAR_REQUEST;
    Forget();
    Event(MiniLaneMotionEventEnum::SCALE_STATUS_REQUEST);
    EXPECT_EQ(AreaTexts{}, m_mini->m_sent);
    EXPECT_EQ(State::CLEARING_BAGGING_AREA, LaneState());
    // The request is not lost: the lane moves from waiting for the request to waiting for the
    // platter, and asks the scale for a weight.
    EXPECT_EQ(Action::WAIT_FOR_PLATTER_CLEAR, LaneAction());
    EXPECT_EQ(1, WeightRequests());
    // The reading reports the area clear, and the clearing ends as it does on any zero.
    Scale('0', 0);
    // The zero status appears twice by design of the flow: the first answers the pending request,
    // the second comes with the end of the clearing, after processing has been enabled.
    EXPECT_EQ((AreaTexts{"mon SCALE_ZERO 0 0 0", "ctrl READY_NEXT_ITEM_MSG", "mon SCALE_ZERO 0 0 0"}), m_mini->m_sent);
    EXPECT_EQ(State::NO_ACTIVE_TRANSACTION, LaneState());
}

// The request is judged from the status and weight already stored in the lane. A stable 3 is clear
// and reported as 0, a stable 300 keeps the lane waiting, and in the speed mode the same 300 ends
// the clearing and is reported as 0 too.
TEST_F(MiniLaneClearingTest, AStatusRequestReportsTheAreaAndWaitsUnlessItIsClearOrTheLaneIsInASpeedMode)
{
    const struct
    {
        SecurityModeEnum::ContainedValues eMode;
        char cStatus;
        int nWeight;
        int nState;
        char cReported;
        int nReported;
    } aCases[] = {
        {SecurityModeEnum::FULL_SECURITY, '0', 3, State::NO_ACTIVE_TRANSACTION, '0', 0},
        // Unlike a weight event, a stable negative weight is not clear here.
        {SecurityModeEnum::FULL_SECURITY, '2', -3, State::CLEARING_BAGGING_AREA, '2', -3},
        {SecurityModeEnum::FULL_SECURITY, '0', 300, State::CLEARING_BAGGING_AREA, '0', 300},
        {SecurityModeEnum::CUSTOMER_SPEED_MODE, '0', 300, State::NO_ACTIVE_TRANSACTION, '0', 0},
    };
    for (const auto& c : aCases)
    {
        ClearingLane();
        ASSERT_FALSE(HasFatalFailure());
        List().Action = Action::WAIT_FOR_BAG_CLEAR_REQUEST;
        List().NewAction = Action::WAIT_FOR_BAG_CLEAR_REQUEST;
        List().SecurityMode = c.eMode;
        List().WeightStatus = c.cStatus;
        // Stored directly, so a negative weight carries its sign here, unlike the argument of
        // Scale. No scale report is involved that could end the clearing before the request.
        List().TotalWeight = c.nWeight;
        Event(MiniLaneMotionEventEnum::SCALE_STATUS_REQUEST);
        const std::string strCase = std::string(1, c.cStatus) + " " + std::to_string(c.nWeight);
        EXPECT_EQ(c.nState, LaneState()) << strCase;
        if (c.nState == State::CLEARING_BAGGING_AREA)
        {
            EXPECT_EQ(c.cReported, List().CBA_WeightStatus) << strCase;
            EXPECT_EQ(c.nReported, List().CBA_TotalWeight) << strCase;
            EXPECT_EQ(Action::WAIT_FOR_PLATTER_CLEAR, LaneAction()) << strCase;
            // One request from the rule; the motion control finds it outstanding.
            EXPECT_EQ(1, WeightRequests()) << strCase;
        }
        else
        {
            // The clear status went out last, as a stable zero.
            EXPECT_EQ('0', List().CBA_WeightStatus) << strCase;
            EXPECT_EQ(0, List().CBA_TotalWeight) << strCase;
        }
    }
}

} // namespace

namespace
{

// Covers the area outside normal scanning: assistant mode, tendering, pre-scan and a lane without
// a transaction. The tests set the state by hand after MakeIdleLane, which leaves the lane between
// items in a transaction.
class MiniLaneAssistantAreaTest : public MiniLaneMotionTest
{
};

// The new base is taken first and the messages are built from it, hence a difference of 0 at 1300
// in all of them. The flag then selects how the open case is closed: as a returned bag with
// processing enabled again, or as a corrected extra item.
TEST_F(MiniLaneAssistantAreaTest, AnAssistantsNewBaseIsAcknowledgedAndEndsAnEarlyRemovalHandledAsExtraItem)
{
    for (bool bEarlyRemoval : {false, true})
    {
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        List().State = State::SA_MODE;
        m_mini->EarlyBagRemovalAsExtraItem() = bEarlyRemoval;
        // An early removal handled as an extra item has stopped item processing, so that is
        // reproduced here. Forget afterwards removes the stop message from the expected list.
        if (bEarlyRemoval)
            m_mini->SendMsg2Ctrl(ItemHandlerDeviceBase::DISABLE_ITEM_PROCESSING_MSG, "");
        Forget();
        List().TotalWeight = 1300;
        Event(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT);
        const AreaTexts expected =
            bEarlyRemoval ? AreaTexts{"mon ACK_NEW_BASE_WEIGHT 0 1300 0", "mon EARLY_BAG_REPLACED 0 1300 0",
                                      "ctrl READY_NEXT_ITEM_MSG"}
                          : AreaTexts{"mon ACK_NEW_BASE_WEIGHT 0 1300 0", "mon EXTRA_ITEM_CORRECTED 1300 0 1"};
        EXPECT_EQ(expected, m_mini->m_sent) << bEarlyRemoval;
        EXPECT_EQ(1300, List().NoActiveItemWeight);
        EXPECT_FALSE(m_mini->EarlyBagRemovalAsExtraItem());
        EXPECT_EQ(Action::NO_LANE_ACTION, LaneNewAction());
        EXPECT_EQ(State::SA_MODE, LaneState());
    }
}

// R1 is finished with 110, so the base becomes 1000 + 110 = 1110 in each row, whether or not the
// lane leaves assistant mode. The exit flag decides the final state and is false afterwards in all
// rows.
TEST_F(MiniLaneAssistantAreaTest, AnItemCompletedInAssistantModeStaysThereUnlessTheExitWasAskedFor)
{
    const struct
    {
        bool bExit;
        char cStatus;
        int nState;
        int nBase;
        AreaTexts ctrl;
    } aCases[] = {
        {false, '0', State::SA_MODE, 1110, {}},
        {true, '0', State::ACTIVE_TRANS_NO_ITEM, 1110, {"ctrl READY_NEXT_ITEM_MSG"}},
        // Unstable: processing is stopped and at once enabled again; no wait for a stable weight.
        {true, '1', State::ACTIVE_TRANS_NO_ITEM, 1110,
         {"ctrl DISABLE_ITEM_PROCESSING_MSG", "ctrl READY_NEXT_ITEM_MSG"}},
    };
    for (const auto& c : aCases)
    {
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        MiniLaneItemHandler::ItemMotionStr* pItem = Scan("R1");
        ASSERT_NE(nullptr, pItem);
        Forget();
        List().State = State::SA_MODE_ITEM_PROCESS;
        m_mini->ExitSAModeAfterItemComplete() = c.bExit;
        // Lies within the accepted range of 100 to 120, so the item validates without a scale
        // report.
        pItem->ItemLog->SetMeasuredWeight(110);
        List().TotalWeight = 1110;
        List().WeightStatus = c.cStatus;
        List().NewAction = Action::EVALUATE_NEW_LEAD;
        Motion();
        const std::string strCase = std::to_string(c.bExit) + c.cStatus;
        EXPECT_EQ("log R1 VALIDATED 110", m_mini->m_sent.at(0)) << strCase;
        // Compares just the control messages, because the list also holds the log entry of the
        // item.
        EXPECT_EQ(c.ctrl, Sent("ctrl")) << strCase;
        EXPECT_EQ(c.nBase, List().NoActiveItemWeight) << strCase;
        EXPECT_EQ(c.nState, LaneState()) << strCase;
        EXPECT_FALSE(m_mini->ExitSAModeAfterItemComplete());
        EXPECT_FALSE(m_mini->WaitingForStableOnSAExit());
        EXPECT_EQ(Action::NO_LANE_ACTION, LaneAction()) << strCase;
    }
}

// The same extra 200 is reported or ignored depending on the option alone. Even when it is
// reported, the lane stays in tendering.
TEST_F(MiniLaneAssistantAreaTest, TenderingWatchesTheAreaOnlyWithSecurityAfterFinishAndPay)
{
    for (const char* szOption : {"false", "true"})
    {
        m_options["ItemSecurityAfterFinishAndPay"] = szOption;
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        List().State = State::TENDERING;
        Scale('0', 1200);
        if (std::string(szOption) == "true")
            EXPECT_EQ(AreaTexts{"mon EXTRA_ITEM_DETECTED 200 1000 0"}, m_mini->m_sent);
        else
            EXPECT_TRUE(m_mini->m_sent.empty());
        EXPECT_EQ(State::TENDERING, LaneState());
    }
}

// In pre-scan, a pending extra item of 200 is dropped without a message. The second part pins the
// tolerance from both sides: 1005 is still clear and 1006 is not.
TEST_F(MiniLaneAssistantAreaTest, PreScanSkipsTheExtraItemAndTheClearOfAnEarlyRemovalDependsOnTheTolerance)
{
    MakeIdleLane(1000);
    ASSERT_FALSE(HasFatalFailure());
    List().State = State::PRE_SCAN;
    List().TotalWeight = 1200;
    List().NewAction = Action::EXTRA_ITEM_HANDLING;
    Motion();
    EXPECT_TRUE(m_mini->m_sent.empty());
    EXPECT_EQ(Action::NO_LANE_ACTION, LaneNewAction());
    EXPECT_EQ(State::PRE_SCAN, LaneState());

    // The platter clear after an early removal handled as an extra item: at the tolerance
    // the lane is ready again, one more asks the scale again.
    for (int nOver : {5, 6})
    {
        MakeIdleLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        m_mini->EarlyBagRemovalAsExtraItem() = true;
        List().Action = Action::WAIT_FOR_EXTRA_ITEM_CLEAR;
        List().TotalWeight = 1000 + nOver;
        List().NewAction = Action::PLATTER_CLEAR;
        Motion();
        EXPECT_FALSE(m_mini->EarlyBagRemovalAsExtraItem());
        // Sent in both cases and before anything else: the removal is closed even if the remaining
        // weight is too high for the lane to be ready.
        EXPECT_EQ("mon EARLY_BAG_REPLACED " + std::to_string(nOver) + " 1000 0", m_mini->m_sent.at(0));
        if (nOver == 5)
        {
            EXPECT_EQ((AreaTexts{"mon EARLY_BAG_REPLACED 5 1000 0", "ctrl READY_NEXT_ITEM_MSG"}), m_mini->m_sent);
            EXPECT_EQ(Action::NO_LANE_ACTION, LaneNewAction());
        }
        else
        {
            EXPECT_EQ(1u, m_mini->m_sent.size());
            EXPECT_EQ(Action::WAIT_FOR_PLATTER_CLEAR, LaneNewAction());
            EXPECT_EQ(1, WeightRequests());
        }
    }
}

// The awaited base takes precedence, so 40 over a base of 0 is accepted and not judged as an extra
// item. Here the acknowledgement goes out before processing is enabled, the reverse of the order
// inside a transaction.
TEST_F(MiniLaneAssistantAreaTest, WithoutATransactionAnAwaitedBaseIsAcknowledgedAndRaisedAsACorrection)
{
    MakeIdleLane(0);
    ASSERT_FALSE(HasFatalFailure());
    List().ActiveTransaction = false;
    List().State = State::NO_ACTIVE_TRANSACTION;
    List().Action = Action::WAIT_TO_SET_NEW_BASE_WEIGHT;
    List().NewAction = Action::WAIT_TO_SET_NEW_BASE_WEIGHT;
    // Drops events raised while the lane was set up, so a match below must come from the new
    // weight.
    m_mini->m_systemsManagement.m_events.clear();
    Scale('0', 40);
    EXPECT_EQ((AreaTexts{"mon ACK_NEW_BASE_WEIGHT 0 40 0", "ctrl READY_NEXT_ITEM_MSG"}), m_mini->m_sent);
    EXPECT_EQ(40, List().NoActiveItemWeight);
    bool bCorrection = false;
    // Looks for one matching event among any others. Its text must hold the old base of 0 beside
    // the measured 40, although the lane's base is 40 by now.
    for (const auto& event : m_mini->m_systemsManagement.m_events)
        bCorrection = bCorrection || (event.Id == SystemEventIdEnum::EXTRA_ITEM_CORRECTED &&
                                      event.AdditionalInformation.find("BaseWeight: 0, MeasuredWeight: 40") != std::string::npos);
    EXPECT_TRUE(bCorrection);
}

} // namespace
