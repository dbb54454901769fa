// Scripts of one item on the full lane: item commands, board messages and timer expiries go
// in; the belt frames sent to the conveyor's thread, the timers set and killed, the
// messages and log results for the controlling application and the final lane state come
// out. The validation support is scripted (the weight that fits the item, the height range,
// the transport method and the break class), so that each script states its own item; the
// support's own rules have their own tests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "SupportFunc.h"
#include "Items/FullLane/FullLaneScenarioLane.h"

namespace
{
using namespace FullLaneScenario;
using FL = FullLaneItemHandler;
using VS = FullLaneItemHandlerSupport;
namespace T = FullLaneTimers;

class FullLaneScenarioTest : public ScenarioFrame
{
protected:
    FL::ItemMotionStr* Item() { return m_lane->Active(0); }

};

// Scan, both records and a fitting stable weight: the item is on its way before the arches.
const std::vector<std::string> kReadyItem = {"scan A", "sec A", "pos A", "board s00000250" "00"};

TEST_F(FullLaneScenarioTest, ATallItemGoesFromScanToTheBaggingArea)
{
    MakeLane();
    Run(kReadyItem);
    ASSERT_NE(nullptr, Item());
    EXPECT_EQ(LaneState::ITEM_IN_PROCESS, m_lane->Lane().State.Value());
    EXPECT_EQ(VS::VALIDATED_WEIGHT, Item()->ValidItem);
    EXPECT_EQ((std::vector<std::string>{"2-0-0"}), Belts());

    m_source.Clear();
    Run({"board aF1000000", "board aF20300" "10"});
    EXPECT_EQ(1, Traces("IH:Weight Valid - at FullLaneMotionEventEnum::FRONT_BREAK"));
    EXPECT_EQ(300, Item()->ItemLog->GetMeasuredHeight());
    EXPECT_EQ(VS::VALID, Item()->ValidItem);
    EXPECT_EQ(FL::VALIDATE_ITEM, Item()->NewAction);
    EXPECT_TRUE(TimerCalled("set 24 1900"));
    EXPECT_TRUE(Belts().empty()); // the front belt runs on

    Run({"board aR1000000"});
    EXPECT_EQ((std::vector<std::string>{"2-2-0"}), Belts());
    EXPECT_TRUE(TimerCalled("kill 24"));
    EXPECT_TRUE(TimerCalled("set 33 3000"));

    m_source.Clear();
    Run({"board aR2030000"});
    EXPECT_EQ((std::vector<std::string>{"1-2-0"}), Belts());
    EXPECT_TRUE(TimerCalled("set 4 4000") || TimerCalled("set 5 4000")); // the rear belt's generation
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(1, Sent("cmd=ITEM_VALID_MSG"));
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_TRUE(m_lane->Lane().ValidatedItemsInTheOrder);
}

TEST_F(FullLaneScenarioTest, AShortItemStartsTheRearBeltAtOnceAndBagsAtTheBetweenArchesTimer)
{
    MakeLane();
    Run(kReadyItem);
    Run({"board aF1000000", "board aF20040" "10"});
    EXPECT_EQ(LaneAction::START_REAR_BELT, m_lane->Lane().Action.Value());
    EXPECT_EQ("2-2-0", Belts().back());
    m_source.Clear();
    Run({"board aR1000000"});
    EXPECT_FALSE(TimerCalled("kill 24")); // kept: a short item may not be seen at the rear
    Run({"board aR2004000"});
    EXPECT_TRUE(m_lane->m_logs.empty());
    Run({"expire 24"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(1, Traces("VALIDATE short item"));
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
}

TEST_F(FullLaneScenarioTest, NoWeightAtTheFrontArchStopsTheBeltToWeigh)
{
    struct Case
    {
        const char* szName;
        std::vector<std::string> after;
        const char* szOutcome; // "released", "rejected"
        int eValidItem;
    };
    const std::vector<Case> cases = {
        {"a fitting weight releases it", {"board s00000250" "00"}, "released", VS::VALIDATED_WEIGHT},
        {"no weight before the timer", {"expire 27"}, "rejected", VS::NOT_PLACED_ON_BELT},
        {"a wrong weight pauses, still wrong at the pause", {"board s00000400" "00", "expire 30"}, "rejected",
         VS::INVALID_WEIGHT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        Run({"scan A", "sec A", "pos A", "board aF1000000"});
        ASSERT_NE(nullptr, Item());
        EXPECT_EQ(FL::HOLD_FOR_VALIDATION, Item()->NewAction);
        EXPECT_EQ("1-0-0", Belts().back());
        EXPECT_TRUE(TimerCalled("set 27 3000"));
        EXPECT_EQ(1, Traces("IH:Weight NOT validated - STOP belt"));
        m_source.Clear();
        Run(c.after);
        EXPECT_EQ(c.eValidItem, Item()->ValidItem);
        if (std::string(c.szOutcome) == "released")
        {
            EXPECT_TRUE(TimerCalled("kill 27"));
            EXPECT_EQ(FL::PROCESS_ITEM, Item()->NewAction);
            EXPECT_EQ("2-0-0", Belts().back());
        }
        else
        {
            EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
            EXPECT_EQ(1, m_lane->m_nRejects);
            EXPECT_EQ(FL::IN_FRONT_ARCH, Item()->RejectStartPosition);
        }
        if (c.eValidItem == VS::INVALID_WEIGHT)
        {
            EXPECT_TRUE(TimerCalled("set 30 2000"));
            EXPECT_EQ(1, Traces("IH:Weight INVALID -- PAUSE to see if shopper Fixes!!"));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneScenarioTest, ASecondFrontBreakOfAValidItemValidatesOneAndClearsTwo)
{
    MakeLane();
    Run(kReadyItem);
    Run({"board aF1000000", "board aF20300" "10"});
    Run({"board aF1000000"});
    EXPECT_EQ(LaneState::VALIDATE_1_CLEAR_2, m_lane->Lane().State.Value());
    EXPECT_EQ(FL::IN_FRONT_ARCH, Item()->RejectStartPosition);
    EXPECT_EQ(1, Traces("IH: Got Invalid Front Arch Break After Valid Item - GOTO Val1Clear2"));

    // Not yet valid: the same break rejects.
    TearDown();
    SetUp();
    MakeLane();
    Run({"scan A", "sec A", "pos A", "board aF1000000", "board aF1000000"});
    EXPECT_EQ(VS::INVALID_MULTIPLE_BREAK, Item()->ValidItem);
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
}

TEST_F(FullLaneScenarioTest, BreadTailReBreaksAreTimedAgainstTheirClass)
{
    struct Case
    {
        int eBreak;
        const char* szTime; // two time characters, hexadecimal
        bool bAccepted;
        int eBreadTail;
    };
    const std::vector<Case> cases = {
        {MultiBreakDefinition::SHORT, "12", true, MultiBreakDefinition::SHORT}, // 18
        {MultiBreakDefinition::SHORT, "13", false, MultiBreakDefinition::LONG}, // 19
        {MultiBreakDefinition::LONG, "46", true, MultiBreakDefinition::LONG},   // 70
        {MultiBreakDefinition::LONG, "47", false, MultiBreakDefinition::LONG},  // 71
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szTime);
        MakeLane();
        m_support->m_eBreak = c.eBreak;
        Run(kReadyItem);
        Run({"board aF1000000", "board aF20300" "05", std::string("board aF10000") + c.szTime});
        EXPECT_EQ(c.eBreadTail, Item()->ItemLog->GetBreadTail().Value());
        EXPECT_EQ(c.bAccepted, Item()->ValidItem != VS::INVALID_MULTIPLE_BREAK);
        EXPECT_EQ(c.bAccepted, Item()->NewAction != FL::REJECT_ITEM);
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneScenarioTest, ARearBreakWhileTheFrontArchIsBlockedMarksTheItemLong)
{
    MakeLane();
    Run(kReadyItem);
    Run({"board aF1000000", "board aR1000000"});
    EXPECT_TRUE(Item()->ItemLog->GetLongItem());
    EXPECT_TRUE(TimerCalled("set 33 6000"));
    EXPECT_EQ(VS::INVALID_BREAK_COMBINATION, Item()->ValidItem);
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
    EXPECT_EQ(1, m_lane->m_nRejects);
    EXPECT_EQ(FL::IN_REAR_ARCH, Item()->RejectStartPosition);
}

TEST_F(FullLaneScenarioTest, AScanOnABusyLaneDependsOnTheState)
{
    // In process: a second item starts the processing of several.
    MakeLane();
    Run({"scan A", "scan B"});
    EXPECT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(1, Traces("IH: Item scanned - START Multi Processing!!!!!"));
    EXPECT_EQ(FL::NO_ITEM_ACTION, m_lane->Active(1)->NewAction);

    // Clearing the belts: the scanned item is rejected from the front belt.
    TearDown();
    SetUp();
    MakeLane(LaneState::CLEARING_BELTS);
    Run({"scan C"});
    ASSERT_NE(nullptr, Item());
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
    // Put on the front belt by the scan; the reject's motion control then takes the item's
    // pending position, which is still that of a scanned item, at the front too.
    EXPECT_EQ(FL::SCANNED, Item()->Position);
    EXPECT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());
    EXPECT_EQ(VS::INVALID, Item()->ValidWeight);
    EXPECT_EQ(VS::INVALID, Item()->ValidHeight);
    EXPECT_EQ(ItemValidationStatusType::REJECT_OTHER_ITEM, Item()->ItemLog->GetValidationStatus().Value());
    EXPECT_EQ(1, m_lane->m_nRejects);
}

TEST_F(FullLaneScenarioTest, ItemTypesSetTheHandling)
{
    // A quantity-required item waits for the shopper and asks the scale once.
    MakeLane();
    Run({"scan A", "sec A QUANTITY_REQUIRED"});
    EXPECT_EQ(FL::SHOPPER_ENTRY_HANDLING, Item()->ItemHandlingType);
    EXPECT_EQ(FL::MULTIPLE_ITEM, Item()->MultiBreakType);
    EXPECT_EQ(FL::NO_ITEM_ACTION, Item()->NewAction);
    EXPECT_EQ(LaneAction::NO_LANE_ACTION, m_lane->Lane().NewAction.Value());
    int nWeightRequests = 0;
    for (const std::string& strFrame : m_source.BoardFrames())
        nWeightRequests += strFrame == "S0" ? 1 : 0;
    EXPECT_EQ(1, nWeightRequests);

    // A coupon is reported and handled as a normal item.
    TearDown();
    SetUp();
    MakeLane();
    Run({"scan B", "sec B COUPON"});
    EXPECT_EQ((std::vector<std::string>{"INVALID_ITEM_TYPE"}), m_source.ErrorKeys());
    EXPECT_EQ(ItemTypeDefinitionEnum::NORMAL, Item()->ItemType.Value());
    EXPECT_EQ(FL::NORMAL_HANDLING, Item()->ItemHandlingType);
    EXPECT_EQ(FL::PROCESS_ITEM, Item()->NewAction);
    EXPECT_EQ((std::vector<std::string>{"2-0-0"}), Belts());
}

TEST_F(FullLaneScenarioTest, AnInvalidHandlingTypeIsConvertedOnce)
{
    MakeLane();
    Run({"scan A", "sec A"});
    Item()->ItemHandlingType = FL::OPTIONAL_PASS_AROUND_HANDING;
    Run({"pos A", "board s00000250" "00"});
    EXPECT_EQ(1, Traces("IH: INVALID Item Type - 1, Converted to NORMAL_HANDLING"));
    EXPECT_EQ((std::vector<std::string>{"INVALID_ITEM_TYPE"}), m_source.ErrorKeys());
    EXPECT_EQ(FL::NORMAL_HANDLING, Item()->ItemHandlingType);
    // Processed as a normal item in that very call: the sale record started the belt timer.
    EXPECT_TRUE(TimerCalled("set 14 5000"));
}

TEST_F(FullLaneScenarioTest, AnItemNeverPutOnTheBeltIsPromptedTwiceThenRejected)
{
    MakeLane();
    m_support->m_eTransport = TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED;
    Run({"scan A", "sec A", "pos A"});
    EXPECT_TRUE(TimerCalled("set 14 5000"));
    Run({"expire 14"});
    EXPECT_EQ(1, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    EXPECT_TRUE(TimerCalled("set 14 6000"));
    Run({"expire 14"});
    EXPECT_EQ(1, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO2_MSG"));
    EXPECT_TRUE(TimerCalled("set 14 7000"));
    Run({"expire 14"});
    EXPECT_EQ(VS::NOT_PLACED_ON_BELT, Item()->ValidItem);
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
    EXPECT_EQ(1, m_lane->m_nRejects);
    EXPECT_EQ(3, Item()->ItemNotOnBeltTimeoutCount);
}

TEST_F(FullLaneScenarioTest, AnOptionalItemWeighingNothingPassesAround)
{
    MakeLane();
    m_support->m_eTransport = TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
    Run({"scan A", "sec A", "pos A"});
    EXPECT_EQ(FL::NO_ITEM_ACTION, Item()->NewAction);
    EXPECT_TRUE(Belts().empty());
    ASSERT_NE(nullptr, Item()->ItemLog);
    EXPECT_EQ(0, Item()->ItemLog->GetMeasuredWeight());
    Run({"expire 14"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED PassAround"}), m_lane->m_logs);
    EXPECT_EQ(0, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    // Removed by the bag step; only the front belt is stopped.
    EXPECT_EQ((std::vector<std::string>{"1-0-0"}), Belts());
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(1, Traces("IH:TRANSPORT_METHOD_OPTIONAL:  Pass Around COMPLETE - Validate Item"));
}

TEST_F(FullLaneScenarioTest, MotionControlActsOncePerNewAction)
{
    MakeLane();
    Run(kReadyItem);
    m_source.Clear();
    CaptureRecord::Get().Clear();
    Run({"board s00000250" "00", "board s00000250" "00"});
    EXPECT_TRUE(Belts().empty());
    EXPECT_EQ(2, Traces("IH:MC: Event Ocurred but no change in Action   State -  ITEM_IN_PROCESS    Action - PROCESS_LEAD_ITEM"));

    // VALIDATION while the front belt stands stamps the start; while it runs it does not. The
    // tick count starts near 0 in a new process (0 itself in the first millisecond of its
    // first second): the stamp is told from a value no tick count of this run takes.
    const unsigned int kUnstamped = 0xFFFFFFFFu;
    m_lane->Lane().FrontBelt = '1';
    Item()->TicksAtStartBelt = kUnstamped;
    m_lane->SetAndDisplay_ItemHanderAction(&m_lane->Lane().NewAction, "ItemList.NewAction", LaneAction::VALIDATION,
                                           __LINE__, "");
    const unsigned int nBefore = static_cast<unsigned int>(SupportFunc::getTickCount());
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    const unsigned int nAfter = static_cast<unsigned int>(SupportFunc::getTickCount());
    EXPECT_LE(nBefore, Item()->TicksAtStartBelt);
    EXPECT_GE(nAfter, Item()->TicksAtStartBelt);
    EXPECT_EQ(1, Traces("IH:MC: FINAL_VALIDATION - PFI Tick @ StartBelt"));
    Item()->TicksAtStartBelt = kUnstamped;
    m_lane->Lane().Action = LaneAction::NO_LANE_ACTION;
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(kUnstamped, Item()->TicksAtStartBelt);
    EXPECT_EQ(1, Traces("IH:MC: FINAL_VALIDATION - Start Rear Belt"));
}

TEST_F(FullLaneScenarioTest, ForceValidateRunsOnEveryCallAndStartUpWaitsForTheBaggingSensor)
{
    // While the power failure lasts every call keeps the lane in force-validate; the first
    // call after it ends it.
    MakeLane(LaneState::FORCE_VALIDATE);
    m_lane->Lane().PowerFailedEvent = true;
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(LaneState::FORCE_VALIDATE, m_lane->Lane().State.Value());
    m_lane->Lane().PowerFailedEvent = false;
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_NE(LaneState::FORCE_VALIDATE, m_lane->Lane().State.Value());

    // No listener for the bagging-area sensor: only the action changes.
    TearDown();
    SetUp();
    MakeLane(LaneState::LANE_STARTUP);
    m_lane->SetAndDisplay_ItemHanderAction(&m_lane->Lane().NewAction, "ItemList.NewAction",
                                           LaneAction::EXIT_LANE_STARTUP, __LINE__, "");
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(LaneAction::EXIT_LANE_STARTUP, m_lane->Lane().Action.Value());
    EXPECT_EQ(LaneState::LANE_STARTUP, m_lane->Lane().State.Value());
    EXPECT_TRUE(Belts().empty());
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_TRUE(Timers().empty());
}

TEST_F(FullLaneScenarioTest, LeadItemStepsOnAnEmptyListTouchNoRecord)
{
    for (int eState : {static_cast<int>(LaneState::ITEM_IN_PROCESS), static_cast<int>(LaneState::VALIDATE_1_CLEAR_2)})
        for (int eAction : {static_cast<int>(LaneAction::STOP_FOR_VALIDATION), static_cast<int>(LaneAction::VALIDATION),
                            static_cast<int>(LaneAction::EVALUATE_NEW_LEAD),
                            static_cast<int>(LaneAction::REJECT)})
        {
            SCOPED_TRACE(std::to_string(eState) + "/" + std::to_string(eAction));
            MakeLane(eState);
            m_lane->SetAndDisplay_ItemHanderAction(&m_lane->Lane().NewAction, "ItemList.NewAction", eAction, __LINE__,
                                                   "");
            m_lane->MotionControlImpl(__FILE__, __LINE__);
            EXPECT_EQ(0, Traces("IH: Unknown Exception in MotionControl !!!"));
            EXPECT_EQ(eAction, m_lane->Lane().Action.Value());
            EXPECT_EQ(eAction == LaneAction::EVALUATE_NEW_LEAD ? 1 : 0, Traces("with no lead item"));
            TearDown();
            SetUp();
        }
}

TEST_F(FullLaneScenarioTest, AnEventLinkedToNoItemRunsOnlyMotionControl)
{
    MakeLane(LaneState::ITEM_IN_PROCESS);
    Run({"board s00000250" "00"});
    EXPECT_EQ(0, Traces("IH: ItemSecurity"));
    EXPECT_EQ(1, m_lane->m_nMotionControl);
    EXPECT_TRUE(Belts().empty());
}

} // namespace
