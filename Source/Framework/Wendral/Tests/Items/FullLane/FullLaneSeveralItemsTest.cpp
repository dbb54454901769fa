// Several items on the full lane: the lead drives the belts, the items behind it park what
// they decide, and a bagged lead is removed and the next item promoted by what it held.
// Scripts of item commands, board messages and timer expiries go in as real packets; the
// item each event reached, the held actions, the belts and the log results come out. Rules
// that event linking would never hand to the item under test (a lead's second front break
// goes to the item behind it) are fed to that item as its entry points do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneScenarioLane.h"

namespace
{
using namespace FullLaneScenario;
using FL = FullLaneItemHandler;
using VS = FullLaneItemHandlerSupport;
namespace T = FullLaneTimers;

// A scanned, weighed and front-arch-validated 3.00-inch item of 250.
const std::vector<std::string> kLeadThroughTheFrontArch = {"scan A", "sec A", "pos A", "board s0000025000",
                                                           "board aF1000000", "board aF2030010"};

class FullLaneSeveralItemsTest : public ScenarioFrame
{
protected:
    FL::ItemMotionStr* ItemById(const char* szId)
    {
        for (int i = 0; i < m_lane->Lane().NumItems; ++i)
            if (m_lane->Active(i) != nullptr && m_lane->Active(i)->RequestID == szId)
                return m_lane->Active(i);
        return nullptr;
    }
    FL::ItemMotionStr* A() { return ItemById("A"); }
    FL::ItemMotionStr* B() { return ItemById("B"); }

    // A through the front arch, then B scanned with both records: A leads, B follows.
    void TwoItems()
    {
        MakeLane();
        Run(kLeadThroughTheFrontArch);
        Run({"scan B", "sec B", "pos B"});
        ASSERT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
        ASSERT_NE(nullptr, A());
        ASSERT_NE(nullptr, B());
    }

    // The processor each event went to while several items were on the lane: "lead A", "follow B".
    std::vector<std::string> Routed() const
    {
        const std::string strLead = "IH: Multiple_Items - Now processing LEAD item!   item  -  ";
        const std::string strFollow = "IH: Multiple_Items - Now processing Follow item!!   item  -  ";
        std::vector<std::string> routes;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
        {
            if (line.strText.find(strLead) != std::string::npos)
                routes.push_back("lead " + line.strText.substr(line.strText.find(strLead) + strLead.size()));
            else if (line.strText.find(strFollow) != std::string::npos)
                routes.push_back("follow " + line.strText.substr(line.strText.find(strFollow) + strFollow.size()));
        }
        return routes;
    }

    // One event handed to an item as the entry points hand it, then motion control.
    void Feed(FL::ItemMotionStr* pItem, int eEvent, int nData = 0, int nTime = 0)
    {
        m_lane->UpdateCurrentEvent(eEvent, nData, nTime);
        m_lane->ItemSecurity(pItem);
        m_lane->MotionControlImpl(__FILE__, __LINE__);
    }

    // A follow item's call always ends with its decision and position committed.
    static void ExpectCommitted(const FL::ItemMotionStr* pItem)
    {
        EXPECT_EQ(pItem->NewAction, pItem->Action);
        EXPECT_EQ(pItem->NewPosition, pItem->Position);
    }

    void ClearOutputs()
    {
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }
};

TEST_F(FullLaneSeveralItemsTest, TwoItemsTheLeadIsBaggedAndTheFollowItemIsPromotedByItsHeldAction)
{
    MakeLane();
    Run(kLeadThroughTheFrontArch);
    ASSERT_EQ(LaneState::ITEM_IN_PROCESS, m_lane->Lane().State.Value());
    Run({"scan B", "sec B", "pos B"});
    ASSERT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(FL::PROCESS_ITEM, B()->MultActionHold);
    EXPECT_TRUE(TimerCalled("set 15 5000")); // B's not-on-belt timer: item index 1
    ExpectCommitted(B());

    // Each line: the item and role it reached, and the belts it moved.
    // Each line: the item and role it reached, the belts it moved, and what B holds after it.
    struct Step
    {
        const char* szLine;
        std::vector<std::string> routed;
        std::vector<std::string> belts;
        int eHeld;
        int ePosition;
    };
    const std::vector<Step> steps = {
        // 500 less A's 250 is B's weight
        {"board s0000050000", {"follow B"}, {}, FL::PROCESS_ITEM, FL::SCANNED},
        // A in the rear arch: final validation
        {"board aR1000000", {"lead A"}, {"2-2-0"}, FL::PROCESS_ITEM, FL::SCANNED},
        // B enters the front arch behind it
        {"board aF1000000", {"follow B"}, {}, FL::PROCESS_ITEM, FL::IN_FRONT_ARCH},
        // A bagged; B promoted by what it held, where it stands
        {"board aR2030000", {"lead A"}, {"2-0-0"}, FL::PROCESS_ITEM, FL::IN_FRONT_ARCH},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.szLine);
        ClearOutputs();
        Run({step.szLine});
        EXPECT_EQ(step.routed, Routed());
        EXPECT_EQ(step.belts, Belts());
        ASSERT_NE(nullptr, B());
        EXPECT_EQ(step.eHeld, B()->MultActionHold);
        EXPECT_EQ(step.ePosition, B()->Position);
        ExpectCommitted(B());
    }
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(1, Sent("cmd=ITEM_VALID_MSG"));
    EXPECT_TRUE(TimerCalled("set 4 4000") || TimerCalled("set 5 4000")); // the rear belt runs the bagged lead off
    EXPECT_EQ(LaneState::ITEM_IN_PROCESS, m_lane->Lane().State.Value());
    EXPECT_EQ(LaneAction::PROCESS_LEAD_ITEM, m_lane->Lane().Action.Value());
    ASSERT_EQ(1, m_lane->Lane().NumItems);
    ASSERT_EQ(B(), m_lane->Active(0));
    EXPECT_EQ(1, Traces("IH:MC: Return to Single Item Processing!!!"));

    // B goes on alone.
    ClearOutputs();
    Run({"board aF2030010", "board aR1000000", "board aR2030000"});
    EXPECT_TRUE(TimerCalled("set 25 1900"));
    EXPECT_EQ((std::vector<std::string>{"2-2-0", "1-2-0"}), Belts());
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED", "B VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(0, m_lane->m_nConfused);
    EXPECT_EQ(0, m_lane->m_nRejects);
}

TEST_F(FullLaneSeveralItemsTest, ThreeItemsKeepTheLaneInSeveralItemsUntilOneIsLeft)
{
    MakeLane();
    Run(kLeadThroughTheFrontArch);
    Run({"scan B", "sec B", "pos B", "board s0000050000", "scan C", "sec C", "pos C"});
    ClearOutputs();
    Run({"board s0000075000"}); // less A's and B's 250 each
    EXPECT_EQ((std::vector<std::string>{"follow C"}), Routed());
    ASSERT_EQ(3, m_lane->Lane().NumItems);

    ClearOutputs();
    Run({"board aR1000000", "board aR2030000"});
    EXPECT_EQ((std::vector<std::string>{"lead A", "lead A"}), Routed());
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value()); // two left
    ASSERT_EQ(2, m_lane->Lane().NumItems);
    EXPECT_EQ("B", std::string(m_lane->Active(0)->RequestID.c_str()));
    EXPECT_EQ((std::vector<std::string>{"2-2-0", "2-0-0"}), Belts()); // B held PROCESS_ITEM on the belt

    ClearOutputs();
    Run({"board aF1000000", "board aF2030010", "board aR1000000", "board aR2030000"});
    EXPECT_EQ((std::vector<std::string>{"lead B", "lead B", "lead B", "lead B"}), Routed());
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED", "B VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(LaneState::ITEM_IN_PROCESS, m_lane->Lane().State.Value());
    ASSERT_EQ(1, m_lane->Lane().NumItems);
    EXPECT_EQ("C", std::string(m_lane->Active(0)->RequestID.c_str()));

    Run({"board aF1000000", "board aF2030010", "board aR1000000", "board aR2030000"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED", "B VALIDATED", "C VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
}

TEST_F(FullLaneSeveralItemsTest, APromotedItemActsByTheActionItHeld)
{
    struct Case
    {
        const char* szName;
        int eHold;
        int ePosition;
        int eValidWeight;
        int eHandling;
        int eAction;
        // outcome
        int eState;
        int eLaneAction;
        std::vector<std::string> belts;
        const char* szTimer; // "" none
        bool bConfused;
        int nRejects;
        std::vector<std::string> logs;
        const char* szTrace;
    };
    const int kNo = VS::NOT_VALIDATED;
    const int kNormal = FL::NORMAL_HANDLING;
    const int kNone = FL::NO_ITEM_ACTION;
    const std::vector<Case> cases = {
        {"process, in the rear arch", FL::PROCESS_ITEM, FL::IN_REAR_ARCH, kNo, kNormal, kNone, LaneState::ITEM_IN_PROCESS,
         LaneAction::VALIDATION, {"2-2-0"}, "", false, 0, {}, ""},
        {"process, between the arches", FL::PROCESS_ITEM, FL::BETWEEN_ARCHES, kNo, kNormal, kNone,
         LaneState::ITEM_IN_PROCESS, LaneAction::PROCESS_LEAD_ITEM, {"2-0-0"}, "", false, 0, {}, ""},
        // Confused mode stops the belts and settles the sold item B.
        {"process, already on the rear belt", FL::PROCESS_ITEM, FL::REAR_BELT, kNo, kNormal, kNone, LaneState::CONFUSED,
         LaneAction::EVALUATE_NEW_LEAD, {"1-1-0"}, "", true, 0, {"B VALIDATED_NO_CHECK"}, "Go To Confused Dialog"},
        {"validate, still on the front belt", FL::VALIDATE_ITEM, FL::FRONT_BELT, kNo, kNormal, kNone,
         LaneState::ITEM_IN_PROCESS, LaneAction::EVALUATE_NEW_LEAD, {}, "", false, 0, {}, "Do NOT match"},
        {"validate, between the arches", FL::VALIDATE_ITEM, FL::BETWEEN_ARCHES, kNo, kNormal, kNone,
         LaneState::ITEM_IN_PROCESS, LaneAction::PROCESS_LEAD_ITEM, {"2-0-0"}, "", false, 0, {}, ""},
        {"validate, on the rear belt", FL::VALIDATE_ITEM, FL::REAR_BELT, kNo, kNormal, kNone, LaneState::CONFUSED,
         LaneAction::EVALUATE_NEW_LEAD, {"1-1-0"}, "", true, 0, {"B VALIDATED_NO_CHECK"}, "Do NOT match"},
        {"hold, weight judged", FL::HOLD_FOR_VALIDATION, FL::BETWEEN_ARCHES, VS::INVALID, kNormal, kNone,
         LaneState::ITEM_IN_PROCESS, LaneAction::EVALUATE_NEW_LEAD, {"1-0-0"}, "set 31 2000", false, 0, {},
         "Init pause for valid wgt"},
        {"hold, no weight yet", FL::HOLD_FOR_VALIDATION, FL::IN_FRONT_ARCH, kNo, kNormal, kNone,
         LaneState::ITEM_IN_PROCESS, LaneAction::EVALUATE_NEW_LEAD, {"1-0-0"}, "set 28 3000", false, 0, {}, ""},
        {"hold, shopper entry in the arches", FL::HOLD_FOR_VALIDATION, FL::IN_FRONT_ARCH, kNo, FL::SHOPPER_ENTRY_HANDLING,
         kNone, LaneState::RETRIEVE_ITEM, LaneAction::RETRIEVE_WAIT_FOR_TIMEOUT, {"1-0-0", "1-0-0"}, "set 8 900", false, 0,
         {}, ""},
        {"hold, in the rear arch", FL::HOLD_FOR_VALIDATION, FL::IN_REAR_ARCH, kNo, kNormal, kNone, LaneState::CONFUSED,
         LaneAction::EVALUATE_NEW_LEAD, {"1-0-0", "1-1-0"}, "", true, 0, {"B VALIDATED_NO_CHECK"}, ""},
        {"final validation", FL::FINAL_VALIDATION, FL::IN_REAR_ARCH, kNo, kNormal, kNone, LaneState::ITEM_IN_PROCESS,
         LaneAction::VALIDATION, {"2-2-0"}, "", false, 0, {}, "IH:MC: FOLLOW item is in rear arch when promoted!!!"},
        // The reject of the lone item left: its front wait stops the front belt; B, sold and not
        // itself marked as rejected, is logged as rejected with another item.
        {"reject", FL::REJECT_ITEM, FL::FRONT_BELT, kNo, kNormal, kNone, LaneState::REJECT_ONE,
         LaneAction::EVALUATE_NEW_LEAD, {"1-0-0"}, "", false, 1, {"B REJECT_OTHER_ITEM"}, ""},
        // The last item logged and removed: the lane returns to rest.
        {"bagged", FL::BAG_ITEM, FL::BAGGING_AREA, kNo, kNormal, FL::BAG_ITEM, LaneState::NO_ACTIVE_ITEMS,
         LaneAction::NO_LANE_ACTION, {"1-2-0"}, "", false, 0, {"B NOT_APPLICABLE"}, "is in Bagged when promoted"},
        {"bagged pass-around", FL::BAG_ITEM, FL::FRONT_BELT, kNo, FL::PASS_AROUND_HANDLING, FL::PASS_AROUND_COMPLETE,
         LaneState::NO_ACTIVE_ITEMS, LaneAction::NO_LANE_ACTION, {}, "", false, 0, {"B NOT_APPLICABLE"},
         "is in Bagged when promoted"},
        {"pass-around complete", FL::PASS_AROUND_COMPLETE, FL::FRONT_BELT, kNo, FL::PASS_AROUND_HANDLING, kNone,
         LaneState::NO_ACTIVE_ITEMS, LaneAction::NO_LANE_ACTION, {}, "", false, 0, {"B VALIDATED PassAround"},
         "Pass Around COMPLETE - Validate Item"},
        {"no action, on the front belt", FL::NO_ITEM_ACTION, FL::FRONT_BELT, kNo, kNormal, kNone, LaneState::ITEM_IN_PROCESS,
         LaneAction::NO_LANE_ACTION, {"1-0-0"}, "", false, 0, {}, "Uhandled Position: 2"},
        {"no action, on the rear belt", FL::NO_ITEM_ACTION, FL::REAR_BELT, kNo, kNormal, kNone, LaneState::CONFUSED,
         LaneAction::NO_LANE_ACTION, {"1-0-0", "1-1-0"}, "", true, 0, {"B VALIDATED_NO_CHECK"}, "Uhandled Position: 6"},
        {"confused", FL::CONFUSE_ITEM, FL::BETWEEN_ARCHES, kNo, kNormal, kNone, LaneState::CONFUSED,
         LaneAction::EVALUATE_NEW_LEAD, {"1-1-0"}, "", true, 0, {"B VALIDATED_NO_CHECK"}, ""},
        {"process, a position no table names", FL::PROCESS_ITEM, FL::GIVE_UP, kNo, kNormal, kNone,
         LaneState::ITEM_IN_PROCESS, LaneAction::EVALUATE_NEW_LEAD, {}, "", false, 0, {}, "Uhandled Position: 9"},
        {"an action no item holds", FL::OVERRIDE_ITEM, FL::FRONT_BELT, kNo, kNormal, kNone, LaneState::ITEM_IN_PROCESS,
         LaneAction::EVALUATE_NEW_LEAD, {}, "", false, 0, {}, "Follow Item has invalid MultActionHold State - 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        TwoItems();
        FL::ItemMotionStr* pB = B();
        pB->MultActionHold = static_cast<FL::ItemAction>(c.eHold);
        pB->Position = pB->NewPosition = static_cast<FL::ItemPosition>(c.ePosition);
        pB->ValidWeight = static_cast<VS::ValidationState>(c.eValidWeight);
        pB->ItemHandlingType = static_cast<FL::ItemHandlingTypeEnum>(c.eHandling);
        pB->Action = pB->NewAction = static_cast<FL::ItemAction>(c.eAction);
        ClearOutputs();
        m_lane->m_logs.clear();
        Run({"expire 24"}); // A's between-arches timer with no rear break: A is bagged
        EXPECT_EQ((std::vector<std::string>{"lead A"}), Routed());
        std::vector<std::string> logs = {"A VALIDATED"};
        logs.insert(logs.end(), c.logs.begin(), c.logs.end());
        EXPECT_EQ(logs, m_lane->m_logs);
        EXPECT_EQ(c.eState, m_lane->Lane().State.Value());
        EXPECT_EQ(c.eLaneAction, m_lane->Lane().Action.Value());
        EXPECT_EQ(c.belts, Belts());
        if (*c.szTimer != '\0')
        {
            EXPECT_TRUE(TimerCalled(c.szTimer));
        }
        EXPECT_EQ(c.bConfused ? std::vector<std::string>{"B"} : std::vector<std::string>{}, m_lane->m_confusedWith);
        EXPECT_EQ(c.nRejects, m_lane->m_nRejects);
        if (*c.szTrace != '\0')
        {
            EXPECT_EQ(1, Traces(c.szTrace));
        }
        const bool bRemoved = c.eHold == FL::BAG_ITEM || c.eHold == FL::PASS_AROUND_COMPLETE || c.bConfused;
        EXPECT_EQ(bRemoved ? 0 : 1, m_lane->Lane().NumItems);
        if (c.eHold == FL::HOLD_FOR_VALIDATION && c.eValidWeight != kNo)
        {
            EXPECT_EQ(VS::RECHECK_WEIGHT, pB->ValidItem);
            EXPECT_EQ(VS::RECHECK_WEIGHT, pB->ValidWeight);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneSeveralItemsTest, AScaleEventLinkedToNoItemRunsOnlyMotionControl)
{
    // Below this, what is left of the scale after the valid items belongs to none.
    m_options["ToleranceForWeightRequiredItems"] = "100";
    TwoItems();
    for (const char* szLine : {"board s0000025000", "board s1000025000"}) // stable, then in motion
    {
        SCOPED_TRACE(szLine);
        ClearOutputs();
        const int nMotionControl = m_lane->m_nMotionControl;
        Run({szLine});
        EXPECT_TRUE(Routed().empty());
        EXPECT_EQ(nMotionControl + 1, m_lane->m_nMotionControl);
        EXPECT_EQ(0, B()->CurrentState & Ev::VALID_WEIGHT);
        EXPECT_TRUE(Belts().empty());
        EXPECT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
    }
}

TEST_F(FullLaneSeveralItemsTest, APromotionThatFindsNoItemIdlesTheLaneAndARemovedLinkIsNoLink)
{
    // B taken off the list out of order: A's bagging finds no item to promote.
    TwoItems();
    m_lane->RemoveItemRecord("B");
    ClearOutputs();
    Run({"expire 24"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(1, Traces("IH:MC:Mult item handling - NO Items!!!"));
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(nullptr, m_lane->Lane().LinkedItem); // the bagged record is not linked any more

    // A new action with the link on a record already removed: nothing is done to it.
    TearDown();
    SetUp();
    TwoItems();
    FL::ItemMotionStr* pRemoved = B();
    m_lane->RemoveItemRecord("B");
    m_lane->Lane().LinkedItem = pRemoved;
    pRemoved->NewAction = FL::FINAL_VALIDATION;
    const int eActionBefore = m_lane->Lane().Action.Value();
    ClearOutputs();
    m_lane->SetAndDisplay_ItemHanderAction(&m_lane->Lane().NewAction, "ItemList.NewAction", LaneAction::VALIDATION,
                                           __LINE__, "");
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(1, Traces("IH:MC: Multiple item handling but no LINK!!!"));
    EXPECT_EQ(eActionBefore, m_lane->Lane().Action.Value());
    EXPECT_NE(FL::FINAL_VALIDATION, pRemoved->Action);
    EXPECT_TRUE(Belts().empty());
}

TEST_F(FullLaneSeveralItemsTest, TheLeadsTimersRecordsAndSensorsActAtOnce)
{
    // The rear multi-break window: equal rear counts bag the lead, unequal ones wait for the rear arch.
    for (bool bStillInTheRearArch : {false, true})
    {
        SCOPED_TRACE(bStillInTheRearArch ? "still in the rear arch" : "through the rear arch");
        TwoItems();
        A()->RearBreakCount = bStillInTheRearArch ? 2 : 1;
        A()->RearUnBreakCount = 1;
        ClearOutputs();
        Run({"expire 20"});
        EXPECT_EQ((std::vector<std::string>{"lead A"}), Routed());
        if (bStillInTheRearArch)
        {
            EXPECT_TRUE(TimerCalled("set 33 1000"));
            EXPECT_EQ(FL::NO_MULTI_BREAK, A()->MultiBreakType);
            EXPECT_TRUE(m_lane->m_logs.empty());
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
            EXPECT_EQ("B", std::string(m_lane->Active(0)->RequestID.c_str()));
        }
        TearDown();
        SetUp();
    }

    // The between-arches timer after a rear break bags only a short lead.
    for (const char* szHeight : {"0300", "0040"})
    {
        SCOPED_TRACE(szHeight);
        MakeLane();
        Run({"scan A", "sec A", "pos A", "board s0000025000", "board aF1000000", std::string("board aF2") + szHeight + "10",
             "scan B"});
        Feed(A(), Ev::REAR_BREAK);
        Feed(A(), Ev::TIMEOUT, T::FRONT_TO_REAR_ARCH_TIMER);
        const bool bShort = std::string(szHeight) == "0040";
        EXPECT_EQ(bShort ? std::vector<std::string>{"A VALIDATED"} : std::vector<std::string>{}, m_lane->m_logs);
        EXPECT_EQ(bShort ? 0 : 1, Traces("IH:  BetweenArchesTimeout - Item Triggered Rear Arch - IGNORE timeout"));
        TearDown();
        SetUp();
    }

    // A quantity-required lead moves nothing.
    MakeLane();
    Run({"scan A", "scan B", "sec A QUANTITY_REQUIRED"});
    EXPECT_EQ((std::vector<std::string>{"lead A"}), Routed());
    EXPECT_EQ(FL::NO_ITEM_ACTION, A()->NewAction);
    EXPECT_EQ(LaneAction::NO_LANE_ACTION, m_lane->Lane().NewAction.Value());
    EXPECT_EQ(FL::SHOPPER_ENTRY_HANDLING, A()->ItemHandlingType);
    EXPECT_EQ(FL::MULTIPLE_ITEM, A()->MultiBreakType);
    EXPECT_TRUE(Belts().empty());

    // A sale record only warns; an abort rejects.
    TearDown();
    SetUp();
    TwoItems();
    ClearOutputs();
    Feed(A(), Ev::POS_REC_RCV);
    EXPECT_EQ(1, Traces("IH:  A POS record was recieved for a MultLead Item - IMPOSSSIBLE!!"));
    EXPECT_EQ(LaneAction::PROCESS_LEAD_ITEM, m_lane->Lane().Action.Value());
    m_lane->AbortItem(A());
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(VS::ABORT_ITEM, A()->ValidItem);
    EXPECT_EQ(ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE, A()->AbortReason.Value()); // the reject's reason
    EXPECT_EQ(FL::REJECT_ITEM, A()->NewAction);
    EXPECT_EQ(LaneAction::REJECT, m_lane->Lane().Action.Value());
    EXPECT_EQ(1, m_lane->m_nRejects);
    // Once as the abort decides the reject, once as the reject is set up.
    EXPECT_EQ(2, Sent("cmd=DISABLE_ITEM_PROCESSING_MSG"));
    EXPECT_EQ(LaneState::REJECTING_ALL, m_lane->Lane().State.Value());

    // A safety sensor opening stops the lane for an attendant; a rear-arch timer with the arch clear only traces.
    TearDown();
    SetUp();
    TwoItems();
    Feed(A(), Ev::TIMEOUT, T::REAR_ARCH_BLOCKED_TIMER);
    EXPECT_EQ(1, Traces("Multi-ITEM BAF Timer expired but Rear Arch  is NOT Blocked!! - IGNORE"));
    EXPECT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
    m_lane->m_logs.clear();
    CaptureRecord::Get().Clear();
    FL::ItemMotionStr* pA = A();
    Feed(pA, Ev::SAFETY_SENSOR_OPEN);
    EXPECT_EQ(LaneState::MULTI_ITEM_BAF, m_lane->Lane().State.Value());
    EXPECT_EQ(FL::SAFETY_SENSOR_ERROR, pA->NewAction); // decided before the settling removed it
    EXPECT_FALSE(m_lane->Lane().CustomerClearableBAF);
    // The bagging-area condition settles both sold items at once.
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK", "B VALIDATED_NO_CHECK"}), m_lane->m_logs);
    EXPECT_EQ(0, m_lane->Lane().NumItems);
}

TEST_F(FullLaneSeveralItemsTest, TheLeadsArchRules)
{
    struct ArchEvent
    {
        int eEvent;
        int nData;
        int nTime;
    };
    struct Case
    {
        const char* szName;
        int eBreak;
        bool bLong;
        std::vector<ArchEvent> events; // after scan, records and a fitting weight
        int eValidItem;
        bool bRejected;
    };
    const ArchEvent fb{Ev::FRONT_BREAK, 0, 0};
    const ArchEvent fu{Ev::FRONT_UNBREAK, 300, 10};
    const ArchEvent rb{Ev::REAR_BREAK, 0, 0};
    const std::vector<Case> cases = {
        {"second front break, no multi-break", FL::NO_MULTI_BREAK, false, {fb, fu, fb}, VS::INVALID_MULTIPLE_BREAK, true},
        {"second front unbreak, no multi-break", FL::NO_MULTI_BREAK, false, {fb, fu, fu}, VS::INVALID_MULTIPLE_BREAK, true},
        {"short bread-tail re-break at 18", FL::SHORT_BREAK, false, {fb, fu, {Ev::FRONT_BREAK, 0, 18}}, VS::VALID, false},
        {"short bread-tail re-break at 19", FL::SHORT_BREAK, false, {fb, fu, {Ev::FRONT_BREAK, 0, 19}},
         VS::INVALID_MULTIPLE_BREAK, true},
        {"long bread-tail re-break at 70", FL::LONG_BREAK, false, {fb, fu, {Ev::FRONT_BREAK, 0, 70}}, VS::VALID, false},
        {"long bread-tail re-break at 71", FL::LONG_BREAK, false, {fb, fu, {Ev::FRONT_BREAK, 0, 71}},
         VS::INVALID_MULTIPLE_BREAK, true},
        {"both arches at once, not long", FL::NO_MULTI_BREAK, false, {fb, rb}, VS::INVALID_BREAK_COMBINATION, true},
        {"both arches at once, a long item", FL::NO_MULTI_BREAK, true, {fb, rb}, VS::VALIDATED_WEIGHT, false},
        {"front window closes with something in the arch", FL::MULTIPLE_ITEM, false,
         {fb, fu, fb, {Ev::FRONT_ARCH_VALIDATE, T::FRONT_MB_TIMER, 0}}, VS::INVALID_MULTIPLE_BREAK, true},
        {"front window closes with the arch clear", FL::MULTIPLE_ITEM, false,
         {fb, fu, {Ev::FRONT_ARCH_VALIDATE, T::FRONT_MB_TIMER, 0}}, VS::VALID, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        m_support->m_bLong = c.bLong;
        Run({"scan A", "sec A", "pos A", "board s0000025000", "scan B"});
        ASSERT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
        A()->MultiBreakType = static_cast<FL::ItemMultiBreakType>(c.eBreak);
        for (const ArchEvent& e : c.events)
            Feed(A(), e.eEvent, e.nData, e.nTime);
        EXPECT_EQ(c.eValidItem, A()->ValidItem);
        EXPECT_EQ(c.bRejected, A()->NewAction == FL::REJECT_ITEM);
        EXPECT_EQ(c.bRejected ? 1 : 0, m_lane->m_nRejects);
        if (c.eBreak == FL::SHORT_BREAK && !c.bRejected)
        {
            EXPECT_EQ(MultiBreakDefinition::SHORT, A()->ItemLog->GetBreadTail().Value());
        }
        if (c.bLong)
        {
            EXPECT_TRUE(A()->ItemLog->GetLongItem());
            EXPECT_TRUE(TimerCalled("set 33 6000"));
        }
        if (std::string(c.szName) == "front window closes with the arch clear")
        {
            EXPECT_TRUE(A()->FrontMultBreakItemDone);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneSeveralItemsTest, AFollowItemsRecordsAreParkedNotActedOn)
{
    struct Case
    {
        const char* szName;
        int eTransport;
        const char* szType;
        int eHold;
        int eHandling;
    };
    const std::vector<Case> cases = {
        {"validation required", TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED, "NORMAL", FL::PROCESS_ITEM,
         FL::NORMAL_HANDLING},
        {"pass-around", TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND, "NORMAL", FL::NO_ITEM_ACTION,
         FL::PASS_AROUND_HANDLING},
        {"quantity required", TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED, "QUANTITY_REQUIRED",
         FL::NO_ITEM_ACTION, FL::SHOPPER_ENTRY_HANDLING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        Run(kLeadThroughTheFrontArch);
        m_support->m_eTransport = c.eTransport;
        ClearOutputs();
        Run({"scan B", std::string("sec B ") + c.szType});
        EXPECT_EQ(c.eHold, B()->MultActionHold);
        EXPECT_EQ(c.eHandling, B()->ItemHandlingType);
        EXPECT_EQ(LaneAction::PROCESS_LEAD_ITEM, m_lane->Lane().NewAction.Value()); // still the lead's
        EXPECT_TRUE(Belts().empty());
        ExpectCommitted(B());
        if (c.eHandling == FL::PASS_AROUND_HANDLING)
        {
            EXPECT_TRUE(B()->ItemLog->GetPassAround());
        }
        TearDown();
        SetUp();
    }

    // A safety sensor seen while a follow item's event is handled changes nothing.
    TwoItems();
    Feed(B(), Ev::SAFETY_SENSOR_OPEN);
    EXPECT_EQ(1, Traces("Safety Sensor Open - Should not be processed in follow item handler"));
    EXPECT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
}

TEST_F(FullLaneSeveralItemsTest, AHeldFollowItemIsReleasedOrPausedByItsWeight)
{
    // B stops in the front arch without a weight; its weight then arrives.
    for (int nTotal : {500, 650})
    {
        SCOPED_TRACE(nTotal);
        TwoItems();
        Run({"board aF1000000"});
        ASSERT_EQ(FL::HOLD_FOR_VALIDATION, B()->MultActionHold);
        EXPECT_EQ(FL::HOLD_FOR_VALIDATION, B()->Action);
        EXPECT_EQ(LaneAction::PROCESS_LEAD_ITEM, m_lane->Lane().Action.Value());
        ClearOutputs();
        Run({"board s00000" + std::to_string(nTotal) + "00"});
        EXPECT_EQ((std::vector<std::string>{"follow B"}), Routed());
        if (nTotal == 500)
        {
            EXPECT_EQ(FL::PROCESS_ITEM, B()->MultActionHold);
            EXPECT_TRUE(TimerCalled("set 25 1900")); // B's between-arches timer
        }
        else
        {
            EXPECT_EQ(FL::HOLD_FOR_VALIDATION, B()->MultActionHold);
            EXPECT_TRUE(TimerCalled("set 31 2000")); // B's pause to re-weigh
            EXPECT_EQ(VS::RECHECK_WEIGHT, B()->ValidItem);
            EXPECT_EQ(VS::RECHECK_WEIGHT, B()->ValidWeight);
        }
        EXPECT_TRUE(Belts().empty());
        ExpectCommitted(B());
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneSeveralItemsTest, AFollowItemsRejectIsParkedOnceAndNotReplaced)
{
    TwoItems();
    ClearOutputs();
    Run({"board s0000065000"}); // B weighs 400: invalid while not held
    EXPECT_EQ((std::vector<std::string>{"follow B"}), Routed());
    EXPECT_EQ(FL::REJECT_ITEM, B()->MultActionHold);
    EXPECT_EQ(FL::REJECT_ITEM, B()->Action);
    EXPECT_EQ(VS::INVALID, B()->ValidWeight);
    EXPECT_EQ(VS::INVALID, B()->ValidHeight);
    EXPECT_EQ(FL::SCANNED, B()->RejectStartPosition); // where it was decided
    EXPECT_GE(Sent("cmd=DISABLE_ITEM_PROCESSING_MSG"), 1);
    EXPECT_EQ(LaneAction::PROCESS_LEAD_ITEM, m_lane->Lane().Action.Value()); // the lane's action is the lead's
    EXPECT_EQ(0, m_lane->m_nRejects);
    EXPECT_EQ(1, Traces("IH:Reject Item  ItemID - B"));
    ExpectCommitted(B());

    // Later decisions for B neither replace the parked reject nor prepare it again.
    const int eValidItem = B()->ValidItem;
    Run({"board aF1000000"});
    EXPECT_EQ((std::vector<std::string>{"follow B", "follow B"}), Routed());
    EXPECT_EQ(FL::REJECT_ITEM, B()->MultActionHold);
    EXPECT_EQ(1, Traces("IH:Reject Item  ItemID - B"));
    EXPECT_EQ(eValidItem, B()->ValidItem);
    ExpectCommitted(B());
    EXPECT_EQ(FL::IN_FRONT_ARCH, B()->Position);
}

TEST_F(FullLaneSeveralItemsTest, AFollowItemNeverPutOnTheBeltIsPromptedTwiceThenItsRejectIsParked)
{
    TwoItems();
    ClearOutputs();
    Run({"expire 15"});
    EXPECT_EQ((std::vector<std::string>{"follow B"}), Routed());
    EXPECT_EQ(1, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    EXPECT_TRUE(TimerCalled("set 15 6000"));
    Run({"expire 15"});
    EXPECT_EQ(1, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO2_MSG"));
    EXPECT_TRUE(TimerCalled("set 15 7000"));
    Run({"expire 15"});
    EXPECT_EQ(VS::NOT_PLACED_ON_BELT, B()->ValidItem);
    EXPECT_EQ(FL::REJECT_ITEM, B()->MultActionHold);
    EXPECT_EQ(LaneAction::PROCESS_LEAD_ITEM, m_lane->Lane().Action.Value());
    ExpectCommitted(B());

    // An optional item no more than 2 high passes around instead.
    TearDown();
    SetUp();
    TwoItems();
    m_support->m_eTransport = TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
    Run({"expire 15"});
    EXPECT_EQ(FL::PASS_AROUND_COMPLETE, B()->MultActionHold);
    EXPECT_EQ(FL::PASS_AROUND_HANDLING, B()->ItemHandlingType);
    EXPECT_TRUE(B()->ItemLog->GetPassAround());
    EXPECT_EQ(0, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO1_MSG"));
}

TEST_F(FullLaneSeveralItemsTest, AHeavierWeightOnAValidFollowItem)
{
    // No multi-break: the old weight is kept and the belts are cleared after it; a
    // multi-break item is rejected.
    for (int eBreak : {static_cast<int>(MultiBreakDefinition::NONE), static_cast<int>(MultiBreakDefinition::SHORT)})
    {
        SCOPED_TRACE(eBreak);
        MakeLane();
        Run(kLeadThroughTheFrontArch);
        m_support->m_eBreak = eBreak;
        Run({"scan B", "sec B", "pos B", "board s0000050000", "board aF1000000", "board aF2030010"});
        ASSERT_EQ(VS::VALID, B()->ValidItem);
        ClearOutputs();
        Run({"board s0000060000"}); // 350 for B
        EXPECT_EQ((std::vector<std::string>{"follow B"}), Routed());
        if (eBreak == MultiBreakDefinition::NONE)
        {
            EXPECT_TRUE(B()->ClearBeltAfterValid);
            EXPECT_EQ(FL::FRONT_BELT, B()->RejectStartPosition);
            EXPECT_EQ(250, B()->ItemLog->GetMeasuredWeight());
            EXPECT_EQ(1, Sent("cmd=DISABLE_ITEM_PROCESSING_MSG"));
            EXPECT_EQ(FL::VALIDATE_ITEM, B()->MultActionHold);
        }
        else
        {
            EXPECT_EQ(VS::INVALID_WT_CHANGE, B()->ValidItem);
            EXPECT_EQ(FL::REJECT_ITEM, B()->MultActionHold);
        }
        ExpectCommitted(B());
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneSeveralItemsTest, AnInvalidWeightAtTheFrontArchHoldsAFollowItemButRejectsTheLead)
{
    for (bool bFollow : {true, false})
    {
        SCOPED_TRACE(bFollow ? "follow" : "lead");
        MakeLane();
        Run({"scan A", "sec A", "pos A", "scan B", "sec B", "pos B"});
        FL::ItemMotionStr* pItem = bFollow ? B() : A();
        pItem->ValidWeight = VS::INVALID;
        pItem->ValidItem = VS::INVALID_WEIGHT;
        ClearOutputs();
        Feed(pItem, Ev::FRONT_BREAK);
        if (bFollow)
        {
            EXPECT_EQ(FL::HOLD_FOR_VALIDATION, pItem->MultActionHold);
            ExpectCommitted(pItem);
            EXPECT_EQ(0, m_lane->m_nRejects);
        }
        else
        {
            EXPECT_EQ(FL::REJECT_ITEM, pItem->NewAction);
            EXPECT_EQ(1, m_lane->m_nRejects);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneSeveralItemsTest, AValidFollowItemLeavingTheRearArchConfusesTheLaneWithTheLead)
{
    TwoItems();
    Run({"board s0000050000", "board aF1000000", "board aF2030010"});
    ASSERT_EQ(VS::VALID, B()->ValidItem);
    EXPECT_EQ(FL::VALIDATE_ITEM, B()->MultActionHold);
    Feed(B(), Ev::REAR_BREAK);
    EXPECT_EQ(FL::FINAL_VALIDATION, B()->MultActionHold);
    EXPECT_EQ(1, Traces("This should happen only in very ODD circumstances!!!! - Follow item in rear arch"));
    FL::ItemMotionStr* pB = B();
    ASSERT_EQ(FL::IN_REAR_ARCH, pB->Position);
    m_lane->m_logs.clear();
    Feed(pB, Ev::REAR_UNBREAK);
    EXPECT_EQ((std::vector<std::string>{"A"}), m_lane->m_confusedWith);
    // Both items are sold, so the confusion settles both; B's removed record is left as it was.
    EXPECT_EQ(LaneState::CONFUSED, m_lane->Lane().State.Value());
    EXPECT_EQ(LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN, m_lane->Lane().NewAction.Value());
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK", "B VALIDATED_NO_CHECK"}), m_lane->m_logs);
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_EQ(nullptr, B());
    EXPECT_FALSE(pB->RecordActive);
    EXPECT_EQ(FL::IN_REAR_ARCH, pB->Position);
    EXPECT_EQ(1, Traces("<--ProcessMultFollowNormalItem - the item was settled and removed"));
}

// Item timer ids repeat every third item. An item taken off the list out of order leaves
// the next scan with the index of an item still active, so both hold the same timer ids.
TEST_F(FullLaneSeveralItemsTest, AnOutOfOrderRemovalLeavesTwoActiveItemsWithOneTimerId)
{
    MakeLane();
    Run({"scan A", "sec A", "pos A", "scan B", "scan C"});
    m_lane->RemoveItemRecord("B");
    Run({"scan D", "sec D", "pos D"});
    FL::ItemMotionStr* pD = ItemById("D");
    ASSERT_NE(nullptr, pD);
    EXPECT_EQ(3, pD->IHItemIndex);
    EXPECT_EQ(14u, A()->ItemTimeoutID);
    EXPECT_EQ(14u, pD->ItemTimeoutID);

    // The one expiry reaches one of them only.
    ClearOutputs();
    Run({"expire 14"});
    const std::vector<std::string> routed = Routed();
    ASSERT_EQ(1u, routed.size());
    EXPECT_EQ("lead A", routed[0]);
    EXPECT_EQ(0, pD->ItemNotOnBeltTimeoutCount);
    EXPECT_EQ(1, Traces("IH: Unknown Timer Timeout  ID - 14"));
}

} // namespace
