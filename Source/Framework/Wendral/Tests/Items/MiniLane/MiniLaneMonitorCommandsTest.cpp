// The security monitor's commands to the mini lane: what each sets, the event it raises for
// item security (recorded here, not run), and what it answers in states that cannot take it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneCommandsFixture.h"
#include "ItemInfoType.h"
#include "WeightRecordType.h"
#include "WeightsListType.h"

namespace
{

using MiniLaneTesting::MiniLaneCommandsFixture;
using MiniLaneTesting::TestMiniLane;
using MonState = MiniLaneItemHandlerStateEnum;
using MonAction = MiniLaneItemHandlerActionEnum;
using MonMotion = MotionEventBaseEnum;
using Strings = std::vector<std::string>;

// Sends the security monitor's commands to a lane set to a chosen state, total and base, and
// checks what the command itself does. Item security is only recorded, as "ItemSecurity 0" with an
// active item or "ItemSecurity -" without one, so the state seen afterwards is the one handed over
// to it. Answers to the monitor, frames to the scale board and timers are recorded too, and each
// test compares them with what the lane's state allows.
class MiniLaneMonitorCommandsTest : public MiniLaneCommandsFixture<TestMiniLane>
{
protected:
    // Holds the event last raised on the lane, so it tells something about a command only if that
    // command raised one.
    int CurrentEvent() { return m_mini->List().CurrentEvent.Motion.Value(); }
    Strings Calls() const { return m_mini->m_calls; }
};

// An accepted command raises the event and leaves the rest to item security. A refused one answers
// with the error, which carries the total and the base, and asks the scale for a weight with "S0".
TEST_F(MiniLaneMonitorCommandsTest, ANewBaseWeightIsLeftToItemSecurityInTheStatesThatTakeIt)
{
    const struct
    {
        int eState;
        // Tendering takes a new base weight only if item security goes on after finish and pay.
        // The option makes no difference to the other rows, which leave it off.
        bool bWatchDuringTender;
        Strings calls;
        Strings monitor;
        Strings frames;
    } cases[] = {
        {MonState::ACTIVE_TRANS_NO_ITEM, false, {"ItemSecurity -"}, {}, {}},
        {MonState::SA_MODE, false, {"ItemSecurity -"}, {}, {}},
        {MonState::TENDERING, true, {"ItemSecurity -"}, {}, {}},
        {MonState::TENDERING, false, {}, {"SET_BASE_WEIGHT_ERROR 640 100"}, {"S0"}},
        {MonState::CLEARING_BAGGING_AREA, false, {}, {"SET_BASE_WEIGHT_ERROR 640 100"}, {"S0"}},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::to_string(c.eState) + (c.bWatchDuringTender ? " watched" : "");
        // Set before MakeLane(), so that the lane of this row is made with it.
        m_options["ItemSecurityAfterFinishAndPay"] = c.bWatchDuringTender ? "Y" : "N";
        MakeLane("FULL_SECURITY", c.eState, 640, 100);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT")) << strCase;
        EXPECT_EQ(c.calls, Calls()) << strCase;
        // A refused command raises no event, so there is nothing to compare in those rows.
        if (!c.calls.empty())
        {
            EXPECT_EQ(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, CurrentEvent()) << strCase;
        }
        EXPECT_EQ(c.monitor, Monitor()) << strCase;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << strCase;
        // The command is traced once whether it is accepted or refused.
        EXPECT_EQ(1, DebugEvents("ProcessItemHandlerCommand() : SET_NEW_BASE_WEIGHT")) << strCase;
    }
}

TEST_F(MiniLaneMonitorCommandsTest, AReportedExtraItemIsLoggedOnceAtTheFirstNewBaseWeight)
{
    MakeLane("FULL_SECURITY", MonState::ACTIVE_TRANS_NO_ITEM, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    m_mini->List().m_bIsExtraItemDetected = true;
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT"));
    // The weight in the report is the difference to the base: 640 less 100 gives 540.
    EXPECT_EQ(Strings{"EXTRA_ITEM_DETECTED 540 100"}, Monitor());
    EXPECT_FALSE(m_mini->List().m_bIsExtraItemDetected);
    // Forgets the first report, so that an empty monitor list proves the second command sent none.
    m_source.Clear();
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT"));
    EXPECT_TRUE(Monitor().empty());

    // A bag removal in progress ends first, the total taken as base.
    m_mini->List().BagRemovalActive = true;
    m_mini->List().TotalWeight = 300;
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT"));
    EXPECT_FALSE(m_mini->List().BagRemovalActive);
    EXPECT_EQ(300, m_mini->List().NoActiveItemWeight);
    EXPECT_EQ(300, m_mini->List().BagRemovalStartWeight);
}

// The item stays active and is to be weighed afresh: its verdict, measured weight and exception
// count are reset, while the weight now on the scale becomes the base. The event is raised, but
// item security is not run for it.
TEST_F(MiniLaneMonitorCommandsTest, ContinuingAnItemTakesTheTotalAsBaseWithoutRunningItemSecurity)
{
    MakeLane("FULL_SECURITY", MonState::ITEM_IN_PROCESS, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    // Starts with a measured weight of 540, a failed verdict and a count of 2, so each reset below
    // has something to clear.
    MiniLaneItemHandler::ItemMotionStr& item = ActiveItem("R1", MonMotion::SEC_REC_RCV, 540);
    item.ValidItem = MiniLaneItemHandlerSupport::INVALID_WEIGHT;
    item.ItemExceptionTimerCount = 2;
    m_mini->List().LastExtraItemWeightReported = 7;
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM"));
    EXPECT_EQ(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, CurrentEvent());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(640, m_mini->List().NoActiveItemWeight);
    EXPECT_EQ(640, m_mini->List().BagRemovalStartWeight);
    EXPECT_EQ(0, m_mini->List().LastExtraItemWeightReported);
    EXPECT_EQ(MiniLaneItemHandlerSupport::NOT_VALIDATED, item.ValidItem);
    EXPECT_EQ(MiniLaneCorrectionStateEnum::ICS_NOT_IN_BAG, item.CorrectionState.Value());
    EXPECT_EQ(0, item.ItemLog->GetMeasuredWeight());
    EXPECT_EQ(0, item.ItemExceptionTimerCount);

    // In item processing with no item there: traced, the base still taken, no record touched.
    MakeLane("FULL_SECURITY", MonState::ITEM_IN_PROCESS, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    m_mini->List().NumItems = 1;
    // The list keeps its length but every slot is null, while the count says 1. Both commands must
    // cope with that without touching an item.
    m_mini->List().Item.assign(m_mini->List().Item.size(), nullptr);
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM"));
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM",
                         "<ActivateNIBItem><minWeight>1</minWeight></ActivateNIBItem>"));
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                       "IH: SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM with no active item"));
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                       "IH: SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM with no active item"));
    // The missing item stops only the work on the item; the total of 640 is still taken as the
    // base.
    EXPECT_EQ(640, m_mini->List().NoActiveItemWeight);

    // Without an item: the new-base-weight event; in an invalid state: the error.
    MakeLane("FULL_SECURITY", MonState::ACTIVE_TRANS_NO_ITEM, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM"));
    // With no item in process the command behaves like SET_NEW_BASE_WEIGHT and hands the event to
    // item security.
    EXPECT_EQ(Strings{"ItemSecurity -"}, Calls());
    MakeLane("FULL_SECURITY", MonState::LANE_STARTUP, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM"));
    EXPECT_EQ(Strings{"SET_BASE_WEIGHT_ERROR 640 100"}, Monitor());
}

// The monitor's minimum and maximum go into the first weight range of the security record, which
// is created if there is none. Whatever the data, the base is taken and the not-in-bag wait is
// ended.
TEST_F(MiniLaneMonitorCommandsTest, ANotInBagItemGetsTheMonitorsRangeAndItsWaitEndsAtOnce)
{
    const struct
    {
        const char* szData;
        // Tells whether the record already has a range, which is then 10 to 20 and inactive. It
        // shows the range being reused in one case and added in the other.
        bool bRecordWeights;
        Strings range; // "min max active" of the record's first range; empty: no range
    } cases[] = {
        {"<ActivateNIBItem><minWeight>100</minWeight><maxWeight>250</maxWeight></ActivateNIBItem>", false,
         {"100 250 1"}},
        {"<ActivateNIBItem><minWeight>100</minWeight><maxWeight>250</maxWeight></ActivateNIBItem>", true,
         {"100 250 1"}},
        // Missing or unreadable values leave the range as it was.
        {"<ActivateNIBItem><minWeight>abc</minWeight></ActivateNIBItem>", true, {"10 20 1"}},
        {"<ActivateNIBItem><minWeight>5x</minWeight><maxWeight>99999999999</maxWeight></ActivateNIBItem>", true,
         {"10 20 1"}},
        {nullptr, true, {"10 20 0"}},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::string(c.szData != nullptr ? c.szData : "(none)") +
                                    (c.bRecordWeights ? " with range" : "");
        MakeLane("FULL_SECURITY", MonState::ITEM_IN_PROCESS, 640, 100);
        ASSERT_FALSE(HasFatalFailure());
        // The measured weight of 3 must be gone afterwards, but only if the command came with
        // data.
        MiniLaneItemHandler::ItemMotionStr& item = ActiveItem("R1", MonMotion::SEC_REC_RCV, 3);
        item.SecPtr = NewRecord(c.bRecordWeights ? "<SecurityRecord><ItemID>7</ItemID><Weights><WeightRecord>"
                                                   "<Active>false</Active><WeightMin>10</WeightMin>"
                                                   "<WeightMax>20</WeightMax></WeightRecord></Weights></SecurityRecord>"
                                                 : "<SecurityRecord><ItemID>7</ItemID></SecurityRecord>");
        item.PosPtr = NewSale();
        // Starting from 14, the command moves on to timer 15 and stores that number in the item.
        item.ItemTimeoutID = 14;
        EXPECT_FALSE(Command("SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM", c.szData)) << strCase;

        WeightsListType* pWeights = item.SecPtr->GetWeights();
        // Stays empty if the record has no range, so a missing range differs from one with zero
        // values.
        Strings range;
        if (pWeights != nullptr && pWeights->GetWeightRecordLength() > 0)
        {
            WeightRecordType* pRange = pWeights->GetWeightRecord(0);
            range.push_back(std::to_string(pRange->GetWeightMin()) + " " + std::to_string(pRange->GetWeightMax()) +
                            " " + (pRange->GetActive() ? "1" : "0"));
            // The existing range is changed in place; a second one beside it would fail here.
            EXPECT_EQ(1, pWeights->GetWeightRecordLength()) << strCase;
        }
        // A value counts only if it can be read whole: "5x" is not taken as 5, and 99999999999
        // does not fit a 32-bit integer, so 10 and 20 stay. The range still becomes active as soon
        // as there is data; without data even that is left alone.
        EXPECT_EQ(c.range, range) << strCase;
        if (c.szData != nullptr)
        {
            EXPECT_EQ(1, item.PosPtr->GetLineItem(0)->GetQuantity()) << strCase;
            EXPECT_EQ(0, item.ItemLog->GetMeasuredWeight()) << strCase;
        }
        EXPECT_EQ(640, m_mini->List().NoActiveItemWeight) << strCase;
        EXPECT_EQ(MiniLaneMotionEventEnum::NEW_BASE_WEIGHT, CurrentEvent()) << strCase;
        EXPECT_TRUE(TimerKilled(53)) << strCase;
        EXPECT_TRUE(TimerSet(53, 100)) << strCase;
        EXPECT_TRUE(TimerSet(15, 100)) << strCase;
        EXPECT_EQ(15u, item.ItemTimeoutID) << strCase;
        // The count, the elapsed buffer and the audio plays left at 0 together put the item at the
        // end of its wait, so nothing more is waited for or played.
        EXPECT_EQ(3, item.ItemNotInBagTimeoutCount) << strCase;
        EXPECT_TRUE(item.bNIBBufferElapsed) << strCase;
        EXPECT_EQ(0, item.NumTimesToPlayNIBAudio) << strCase;
    }
}

// The same request gets a different answer by state. Assistant mode reports zero without asking
// the scale, although the total is 640. Pre-scan and startup only remember the request. The idle
// lane starts the clearing, a lane already clearing passes the event on, and tendering just asks
// for a weight.
TEST_F(MiniLaneMonitorCommandsTest, TheScaleStatusIsAnsweredByLaneState)
{
    const struct
    {
        int eState;
        int eStateAfter;
        bool bEarly;
        Strings monitor;
        Strings frames;
        Strings calls;
    } cases[] = {
        {MonState::SA_MODE, MonState::SA_MODE, false, {"SCALE_ZERO 0 0"}, {}, {}},
        {MonState::PRE_SCAN, MonState::PRE_SCAN, true, {}, {}, {}},
        {MonState::LANE_STARTUP, MonState::LANE_STARTUP, true, {}, {}, {}},
        {MonState::ACTIVE_TRANS_NO_ITEM, MonState::CLEARING_BAGGING_AREA, false, {}, {"S0"}, {"ItemSecurity -"}},
        {MonState::CLEARING_BAGGING_AREA, MonState::CLEARING_BAGGING_AREA, false, {}, {}, {"ItemSecurity -"}},
        {MonState::TENDERING, MonState::TENDERING, false, {}, {"S0"}, {}},
    };
    for (const auto& c : cases)
    {
        MakeLane("FULL_SECURITY", c.eState, 640, 100);
        ASSERT_FALSE(HasFatalFailure());
        // Preset to see who resets it: entering the clearing sets NO_LANE_ACTION, while a lane
        // already in the clearing keeps its wait.
        m_mini->List().Action = MonAction::WAIT_FOR_BAG_CLEAR_REQUEST;
        EXPECT_FALSE(Command("REQUEST_SCALE_STATUS")) << c.eState;
        EXPECT_EQ(c.eStateAfter, m_mini->List().State.Value()) << c.eState;
        // The remembered request is what the lane answers later, on leaving pre-scan.
        EXPECT_EQ(c.bEarly, m_mini->ReceivedClearEarly()) << c.eState;
        EXPECT_EQ(c.monitor, Monitor()) << c.eState;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << c.eState;
        EXPECT_EQ(c.calls, Calls()) << c.eState;
        if (!c.calls.empty())
        {
            EXPECT_EQ(MiniLaneMotionEventEnum::SCALE_STATUS_REQUEST, CurrentEvent()) << c.eState;
            EXPECT_EQ(c.eState == MonState::CLEARING_BAGGING_AREA ? static_cast<int>(MonAction::WAIT_FOR_BAG_CLEAR_REQUEST)
                                                                  : static_cast<int>(MonAction::NO_LANE_ACTION),
                      m_mini->List().Action.Value())
                << c.eState;
        }
    }
}

// The override moves the lane to assistant mode for this one item. The item is evaluated at once
// if both the security and the sale record are in; otherwise the lane has no action until the
// missing one arrives.
TEST_F(MiniLaneMonitorCommandsTest, AnOverrideDuringAnItemValidatesItOnceItsRecordsAreIn)
{
    // The limit for zeroing lies between -5 and -6: a total of -6 sends "S1" and becomes 0, while
    // -5 sends "S0" and stays.
    const struct
    {
        int nEvents;
        int nTotal;
        int eNewAction;
        Strings frames;
        int nTotalAfter;
    } cases[] = {
        {MonMotion::SEC_REC_RCV | MonMotion::POS_REC_RCV, 640, MonAction::EVALUATE_NEW_LEAD, {"S0"}, 640},
        {MonMotion::SEC_REC_RCV, 640, MonAction::NO_LANE_ACTION, {"S0"}, 640},
        {MonMotion::POS_REC_RCV, 640, MonAction::NO_LANE_ACTION, {"S0"}, 640},
        // A negative scale below the limit is zeroed; at the limit it is only weighed again.
        {MonMotion::SEC_REC_RCV | MonMotion::POS_REC_RCV, -6, MonAction::EVALUATE_NEW_LEAD, {"S1"}, 0},
        {MonMotion::SEC_REC_RCV | MonMotion::POS_REC_RCV, -5, MonAction::EVALUATE_NEW_LEAD, {"S0"}, -5},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::to_string(c.nEvents) + " " + std::to_string(c.nTotal);
        MakeLane("FULL_SECURITY", MonState::ITEM_IN_PROCESS, c.nTotal, 100);
        ASSERT_FALSE(HasFatalFailure());
        MiniLaneItemHandler::ItemMotionStr& item = ActiveItem("R1", c.nEvents, 0);
        item.SecPtr = NewRecord("<SecurityRecord><ItemID>77</ItemID></SecurityRecord>");
        m_mini->List().Action = MonAction::PROCESS_LEAD_ITEM;
        // A value that must not survive: every row expects either EVALUATE_NEW_LEAD or
        // NO_LANE_ACTION.
        m_mini->List().NewAction = MonAction::PROCESS_LEAD_ITEM;
        EXPECT_FALSE(Command("SA_OVERRIDE_CURRENT_ITEM")) << strCase;
        EXPECT_EQ(MonState::SA_MODE_ITEM_PROCESS, m_mini->List().State.Value()) << strCase;
        // Assistant mode was entered for the item alone, so the lane notes that it has to leave it
        // again once the item is complete.
        EXPECT_TRUE(m_mini->ExitSAModeAfterItemComplete()) << strCase;
        EXPECT_TRUE(item.Override) << strCase;
        EXPECT_EQ(Strings{"ItemSecurity 0"}, Calls()) << strCase;
        EXPECT_EQ(c.eNewAction, m_mini->List().NewAction.Value()) << strCase;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << strCase;
        EXPECT_EQ(c.nTotalAfter, m_mini->List().TotalWeight) << strCase;
        // No weight measured yet: the item's base is the scale's total.
        EXPECT_EQ(c.nTotal, item.ItemBaseWeight) << strCase;
        ASSERT_EQ(1u, m_mini->m_systemsManagement.m_events.size()) << strCase;
        // The override is also reported once as a system event, which names the item by the ID in
        // its security record.
        EXPECT_EQ("ActiveItem: Id = 77", m_mini->m_systemsManagement.m_events[0].AdditionalInformation) << strCase;
    }

    // Without an item the override takes the scale as the new base; elsewhere only a weight request.
    MakeLane("FULL_SECURITY", MonState::ACTIVE_TRANS_NO_ITEM, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Command("SA_OVERRIDE_CURRENT_ITEM"));
    // The dash shows that item security gets the event without an item.
    EXPECT_EQ(Strings{"ItemSecurity -"}, Calls());
    ASSERT_EQ(1u, m_mini->m_systemsManagement.m_events.size());
    EXPECT_EQ("BaseWeight: 540, MeasuredWeight: 100", m_mini->m_systemsManagement.m_events[0].AdditionalInformation);
    MakeLane("FULL_SECURITY", MonState::CLEARING_BAGGING_AREA, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Command("SA_OVERRIDE_CURRENT_ITEM"));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Strings{"S0"}, m_source.BoardFrames());
}

TEST_F(MiniLaneMonitorCommandsTest, SkipBaggingMakesAnUnweighedItemPassAroundOnlyDuringItsProcessing)
{
    // Outside item processing: true, nothing changes.
    MakeLane("FULL_SECURITY", MonState::ACTIVE_TRANS_NO_ITEM, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    // Unlike the other commands here, this one returns true, even if it changes nothing.
    EXPECT_TRUE(Command("SKIP_BAGGING_REQUEST"));
    EXPECT_FALSE(m_mini->SkipBaggingActive());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(m_source.BoardFrames().empty());

    // A measured weight of 2 still counts as unweighed, 3 as arrived. An unweighed item is
    // complete at once if both records are in; without the sale record it is marked as
    // pass-around, but its action is cleared and a weight is requested.
    const struct
    {
        int nEvents;
        int nMeasured;
        bool bSkip;
        int eItemAction;
        int eLaneAction;
        Strings frames;
    } cases[] = {
        {MonMotion::SEC_REC_RCV | MonMotion::POS_REC_RCV, 2, true, MiniLaneItemHandler::PASS_AROUND_COMPLETE,
         MonAction::EVALUATE_NEW_LEAD, {}},
        {MonMotion::SEC_REC_RCV, 0, true, MiniLaneItemHandler::NO_ITEM_ACTION, MonAction::NO_LANE_ACTION, {"S0"}},
        // Its weight arrived already: left to its normal processing.
        {MonMotion::SEC_REC_RCV, 3, false, MiniLaneItemHandler::VALIDATE_ITEM, MonAction::NO_LANE_ACTION, {"S0"}},
    };
    for (const auto& c : cases)
    {
        const std::string strCase = std::to_string(c.nEvents) + " " + std::to_string(c.nMeasured);
        MakeLane("FULL_SECURITY", MonState::ITEM_IN_PROCESS, 640, 100);
        ASSERT_FALSE(HasFatalFailure());
        MiniLaneItemHandler::ItemMotionStr& item = ActiveItem("R1", c.nEvents, c.nMeasured);
        // The record starts with a pass-around value of 1, which a skipped item changes to 2. In
        // the last row it has to stay 1.
        item.SecPtr = NewRecord("<SecurityRecord><ItemID>77</ItemID><PassaroundSBag>1</PassaroundSBag></SecurityRecord>");
        // Set beforehand, so the last row can show that an already weighed item keeps its pending
        // validation.
        item.NewAction = MiniLaneItemHandler::VALIDATE_ITEM;
        EXPECT_TRUE(Command("SKIP_BAGGING_REQUEST")) << strCase;
        EXPECT_EQ(c.bSkip, m_mini->SkipBaggingActive()) << strCase;
        EXPECT_EQ(c.bSkip ? 2 : 1, item.SecPtr->GetPassaroundSBag()) << strCase;
        EXPECT_EQ(c.bSkip ? MiniLaneItemHandler::PASS_AROUND_HANDLING : MiniLaneItemHandler::NORMAL_HANDLING,
                  item.ItemHandlingType)
            << strCase;
        EXPECT_EQ(c.bSkip, item.ItemLog->GetPassAround()) << strCase;
        EXPECT_EQ(c.eItemAction, item.NewAction) << strCase;
        EXPECT_EQ(c.eLaneAction, m_mini->List().NewAction.Value()) << strCase;
        EXPECT_EQ(c.bSkip ? Strings{"ItemSecurity 0"} : Strings{}, Calls()) << strCase;
        EXPECT_EQ(c.frames, m_source.BoardFrames()) << strCase;
    }
}

TEST_F(MiniLaneMonitorCommandsTest, TheSmallerCommandsSetTheirFlagsAndStates)
{
    // Warm-start recovery opens a transaction and takes a new base weight.
    MakeLane("FULL_SECURITY", MonState::CLEARING_BAGGING_AREA, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    // Starts from the clearing, so the command has both a state to leave and a transaction to
    // open.
    EXPECT_FALSE(Command("SET_WARMSTART_RECOVER_STATE"));
    EXPECT_EQ(MonState::ACTIVE_TRANS_NO_ITEM, m_mini->List().State.Value());
    EXPECT_TRUE(m_mini->List().ActiveTransaction);
    EXPECT_EQ(Strings{"ItemSecurity -"}, Calls());
    // Forgets the first call. The repeated command finds the lane already recovered and must not
    // run item security a second time.
    m_mini->m_calls.clear();
    EXPECT_FALSE(Command("SET_WARMSTART_RECOVER_STATE"));
    EXPECT_TRUE(Calls().empty());

    // Keeping a transaction open only under full security.
    EXPECT_FALSE(Command("SET_FORCE_TRANSACTION_COMPLETE"));
    EXPECT_TRUE(m_mini->ForceTransactionComplete());
    EXPECT_FALSE(Command("RELEASE_FORCE_TRANSACTION_COMPLETE"));
    EXPECT_FALSE(m_mini->ForceTransactionComplete());
    // Outside full security the same command is taken but leaves the flag off.
    MakeLane("CUSTOMER_SPEED_MODE", MonState::ACTIVE_TRANS_NO_ITEM);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Command("SET_FORCE_TRANSACTION_COMPLETE"));
    EXPECT_FALSE(m_mini->ForceTransactionComplete());

    // Late item validation: logging off until the next reset, which the clear command is.
    MakeLane("FULL_SECURITY", MonState::ACTIVE_TRANS_NO_ITEM, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    // An active record gives the clear command something to drop. Disabling the logging comes
    // first, so that the clear can be seen turning it on again.
    m_mini->List().mlLastItemSecurity.RecordActive = true;
    EXPECT_FALSE(Command("DISABLE_LATE_ITEM_VALIDATION_LOGGING"));
    EXPECT_FALSE(m_mini->LogLateItemValidationData());
    EXPECT_FALSE(Command("CLEAR_LATE_ITEM_VALIDATION_DATA"));
    EXPECT_FALSE(m_mini->List().mlLastItemSecurity.RecordActive);
    EXPECT_TRUE(m_mini->LogLateItemValidationData());
    // The reset also moves the start weight for bag removals to the current total.
    EXPECT_EQ(640, m_mini->List().BagRemovalStartWeight);

    // An own bag in the bagging area: pre-scan, the extra item reported removed.
    EXPECT_FALSE(Command("SHOPPER_ADD_ECOLOGY_BAG"));
    EXPECT_EQ(MonState::PRE_SCAN, m_mini->List().State.Value());
    EXPECT_EQ(Strings{"EXTRA_ITEM_REMOVED 640 100"}, Monitor());
    // Without a transaction the bag is not accepted: no pre-scan, no report, and no transaction
    // opened for it.
    MakeLane("FULL_SECURITY", MonState::NO_ACTIVE_TRANSACTION, 640, 100);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Command("SHOPPER_ADD_ECOLOGY_BAG"));
    EXPECT_EQ(MonState::NO_ACTIVE_TRANSACTION, m_mini->List().State.Value());
    EXPECT_FALSE(m_mini->List().ActiveTransaction);
    EXPECT_TRUE(Monitor().empty());
}

// Three lanes of items are tried: none, one that is counted but null, and a real one. Only the
// real one gets its timers restarted.
TEST_F(MiniLaneMonitorCommandsTest, TheZeroWeightWaitEndsAtOnceOnlyWithAnItemThere)
{
    MakeLane("FULL_SECURITY", MonState::ITEM_IN_PROCESS);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Command("SKIP_ZERO_WGT_ITEM_TIMER"));
    EXPECT_TRUE(m_source.m_timers.empty());

    // Counted but missing: traced, nothing touched.
    m_mini->List().NumItems = 1;
    // Null slots with a count of 1, so the count alone cannot be what the command relies on.
    m_mini->List().Item.assign(m_mini->List().Item.size(), nullptr);
    EXPECT_FALSE(Command("SKIP_ZERO_WGT_ITEM_TIMER"));
    EXPECT_EQ(1, Lines(CaptureLevelType::CAPTURE_LEVEL_WARNING, "IH: No active item to restart the not-in-bag wait of"));
    EXPECT_FALSE(TimerSet(53, 100));

    MiniLaneItemHandler::ItemMotionStr& item = ActiveItem("R1", MonMotion::SEC_REC_RCV, 0);
    // Drops the recorded timers, so the ones found below come from this command.
    m_source.Clear();
    EXPECT_FALSE(Command("SKIP_ZERO_WGT_ITEM_TIMER"));
    EXPECT_TRUE(TimerSet(53, 100));
    EXPECT_TRUE(TimerSet(15, 100));
    // The item stores the number of the timer just set, the same link as with the not-in-bag
    // command.
    EXPECT_EQ(15u, item.ItemTimeoutID);
}

} // namespace
