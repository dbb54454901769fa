// Rejects, retrieval and throw-through on the full lane: scripts of commands, board
// messages and timer expiries on the lane of the scenario tests, and motion-control tables
// that set a reject, retrieval or throw-through action and check the belts, timers,
// messages and state that follow.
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
using Status = ItemValidationStatusType;

// Fixture for tests that put a lane into a reject, retrieval or throw-through and read what it
// did. Two routes lead in: Run() plays a script of scans, records, board messages and timer
// expiries through the lane, while MotionControl() writes state and actions by hand and makes one
// call. Both leave their results in the lane state, in m_source (belts, timers, messages, error
// keys), in the captured traces and in m_logs. MakeLane() must come before Run() or Item(), and
// table tests rebuild the frame after each row so no count carries over.
class FullLaneRejectTest : public ScenarioFrame
{
protected:
    void SetUp() override
    {
        ScenarioFrame::SetUp();
        // Written after the base SetUp and repeated by each Restart() or explicit SetUp() call, so
        // every lane made by these tests finds the same tolerance entry.
        m_options["ToleranceForWeightRequiredItems"] = "20";
    }

    // Gives null for an index at or past NumItems, so a test can assert on a missing item instead
    // of reading beyond the active ones. Look the item up again after a step that may settle or
    // remove it, since a pointer kept from before may no longer belong to an active item.
    FL::ItemMotionStr* Item(int n = 0) { return n < m_lane->Lane().NumItems ? m_lane->Active(n) : nullptr; }
    int Traces(const char* szText) { return static_cast<int>(CaptureCount(szText)); }
    // Accepts any of four consecutive timer ids starting at REAR_BELT_TIMER, so a test fixes the
    // length without fixing the id. For 2500 it looks for "set <id> 2500" with each of the four
    // ids and is true at the first one found.
    bool RearBeltTimerSet(unsigned long nLength) const
    {
        for (unsigned nId = FullLaneTimers::REAR_BELT_TIMER; nId < FullLaneTimers::REAR_BELT_TIMER + 4u; ++nId)
            if (TimerCalled("set " + std::to_string(nId) + " " + std::to_string(nLength)))
                return true;
        return false;
    }
    // Goes through the lane's own setter rather than assigning the field. pAction selects which
    // one is written, Action (in force) or NewAction (asked for). The line passed on is the one in
    // this helper, so it does not tell which test made the call.
    void SetAction(FullLaneItemHandlerActionEnum* pAction, int eAction)
    {
        m_lane->SetAndDisplay_ItemHanderAction(pAction, "test", eAction, __LINE__, "");
    }
    // Lane state, action in force and action asked for, then one motion-control call.
    void MotionControl(int eState, int eAction, int eNewAction)
    {
        m_lane->Lane().State = eState;
        SetAction(&m_lane->Lane().Action, eAction);
        SetAction(&m_lane->Lane().NewAction, eNewAction);
        // Both captures are emptied after the set-up and just before the call, so the belts,
        // timers, messages and traces checked afterwards come from this one motion-control call
        // and not from the scan that placed the item.
        m_source.Clear();
        CaptureRecord::Get().Clear();
        m_lane->MotionControlImpl(__FILE__, __LINE__);
    }
    // Writes the scale fields directly, so no board event runs. Tests use it where a reject or
    // throw-through has to end in NO_ACTIVE_ITEMS; with a scale that never settled, the same
    // ending goes to CLEARING_BELTS instead, as the two-item test shows.
    void EmptyStableScale()
    {
        m_lane->Lane().WeightStatus = '0';
        m_lane->Lane().TotalWeight = 0;
    }
    // Starts a second scenario inside one test. The order matters: the old frame is taken down
    // before a new one is set up, and the lane is made last. Item pointers from before the call
    // must not be used after it.
    void Restart()
    {
        TearDown();
        SetUp();
        MakeLane();
    }
};

// Calls ConvertRejectReason directly, so no reject is started and the item only serves as its
// argument. The mapping is not one to one: INVALID_WEIGHT and INVALID_WT_CHANGE both give
// REJECT_WEIGHT.
TEST_F(FullLaneRejectTest, RejectReasonsFollowTheValidationState)
{
    MakeLane();
    Run({"scan A"});
    ASSERT_NE(nullptr, Item());
    const std::vector<std::pair<int, int>> table = {
        {VS::ABORT_ITEM, Status::REJECT_POS_ABORT_IH_IGNORE},
        {VS::INVALID_HEIGHT, Status::REJECT_HEIGHT},
        {VS::INVALID_WEIGHT, Status::REJECT_WEIGHT},
        {VS::INVALID_WT_CHANGE, Status::REJECT_WEIGHT},
        {VS::INVALID_BREAK_COMBINATION, Status::REJECT_LONG_ITEM},
        {VS::INVALID_MULTIPLE_BREAK, Status::REJECT_MULTI_BREAK},
        {VS::NOT_PLACED_ON_BELT, Status::REJECT_NOT_ON_BELT},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.second, m_lane->ConvertRejectReason(Item(), static_cast<FL::ValidationState>(row.first)).Value());
    }
    // Checked once after the whole table: none of the known states may report an error key, in
    // contrast to the values below, which report one each.
    EXPECT_TRUE(m_source.ErrorKeys().empty());

    // Anything else is no reject reason: reported, and the item goes on as a normal item.
    // 14 names no state and lies in the range the type holds (a value outside it would be undefined).
    for (int eState : {static_cast<int>(VS::VALID), static_cast<int>(VS::NOT_VALIDATED), 14})
    {
        SCOPED_TRACE(eState);
        m_source.Clear();
        CaptureRecord::Get().Clear();
        // Starts from a handling type other than the expected one. Without this the
        // NORMAL_HANDLING check below could pass on an item that was never touched.
        Item()->ItemHandlingType = FL::PASS_AROUND_HANDLING;
        EXPECT_EQ(Status::NOT_APPLICABLE,
                  m_lane->ConvertRejectReason(Item(), static_cast<FL::ValidationState>(eState)).Value());
        EXPECT_EQ((std::vector<std::string>{"INVALID_REJECT_REASON"}), m_source.ErrorKeys());
        EXPECT_EQ(FL::NORMAL_HANDLING, Item()->ItemHandlingType);
        EXPECT_EQ(1, Traces(("IH:  Unknown Reject Reason!!!  -  " + std::to_string(eState)).c_str()));
    }
}

// Scanned, both records, stopped to weigh in the front arch and never weighed: rejected.
const std::vector<std::string> kNotOnBelt = {"scan A", "sec A", "pos A", "board aF1000000", "expire 27"};

// Follows a single reject through its phases. Timer 27 expiring starts the wait with the front
// belt stopped, timer 49 ends the wait and reverses the belt, and timer 10 limits the reverse run.
// Completion needs two things, the item out of the front arch and an empty scale, so the script
// delivers them one after the other and checks the state between them.
TEST_F(FullLaneRejectTest, ALoneItemRejectedBeforeTheRearArchRunsBackAndCompletes)
{
    MakeLane();
    Run(kNotOnBelt);
    ASSERT_NE(nullptr, Item());
    EXPECT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());
    EXPECT_EQ(LaneAction::REJECT_FRONT_WAIT_FOR_TIMEOUT, m_lane->Lane().NewAction.Value());
    EXPECT_EQ("1-0-0", Belts().back());
    EXPECT_TRUE(TimerCalled("set 49 1500"));
    EXPECT_EQ(0, Sent("cmd=CANCEL_SHOPPER_ENTRY_DIALOGS_MSG"));
    // The sale record is in: the result goes out at once.
    EXPECT_EQ((std::vector<std::string>{"A REJECT_NOT_ON_BELT"}), m_lane->m_logs);

    m_source.Clear();
    Run({"expire 49"});
    EXPECT_EQ(LaneAction::REJECT_ITEM_FRONT, m_lane->Lane().Action.Value());
    EXPECT_EQ(FL::IN_FRONT_ARCH, Item()->Position);
    // The first digit is the front belt and the second the rear belt: 3 runs a belt back, 1 stops
    // it and 0 leaves it as it was. Here only the front belt reverses, because the item got no
    // further than the front arch.
    EXPECT_EQ((std::vector<std::string>{"3-0-0"}), Belts());
    EXPECT_TRUE(RearBeltTimerSet(2500));
    EXPECT_TRUE(TimerCalled("set 10 7000"));

    // Out of the front arch, but the belts still carry weight: not yet complete.
    Run({"board aF2000000", "board s00000300" "00"});
    EXPECT_EQ(FL::FRONT_BELT, Item()->Position);
    EXPECT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());

    m_source.Clear();
    Run({"board s00000000" "00"});
    EXPECT_EQ((std::vector<std::string>{"1-0-0"}), Belts()); // only the front belt stops
    EXPECT_TRUE(TimerCalled("kill 10"));
    EXPECT_EQ(1, Sent("cmd=BELTS_CLEAR_MSG"));
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    // Still one entry: the result went out when the reject began, and completing the reject must
    // not send it a second time.
    EXPECT_EQ(1u, m_lane->m_logs.size());
}

// Same script as kNotOnBelt without "pos A". The reject starts and runs back as usual, but no
// result can be sent yet, so the log stays empty and the item is kept although it is out of the
// arch and the scale is empty.
TEST_F(FullLaneRejectTest, WithoutItsSaleRecordARejectedItemWaitsForIt)
{
    MakeLane();
    Run({"scan A", "sec A", "board aF1000000", "expire 27"});
    ASSERT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());
    EXPECT_TRUE(m_lane->m_logs.empty());
    Run({"expire 49", "board aF2000000"});
    // Removes weight as a reason to stay. What still holds the reject open below is the absent
    // sale record alone, and once that arrives the lane can end in NO_ACTIVE_ITEMS rather than
    // clearing the belts.
    EmptyStableScale();

    m_source.Clear();
    Run({"expire 10"});
    EXPECT_EQ(1, Traces("IH:REJECT_ITEM_FRONT: GROSS_BELT_TIMER received but NO POS recv'd- keep Waiting!!!!"));
    // The timer is armed again with 500 instead of the first 7000, so the lane looks again soon
    // and does not fail the reject while the record is outstanding.
    EXPECT_TRUE(TimerCalled("set 10 500"));
    EXPECT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());

    // The record comes: its result is sent with the reject reason and the reject completes.
    Run({"pos A"});
    EXPECT_EQ((std::vector<std::string>{"A REJECT_NOT_ON_BELT"}), m_lane->m_logs);
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(1, Traces("Force off the ItemList.CurrentEvent.Active trigger on POS Reject until next event received"));
}

// The front arch is broken and no unbreak follows before the rear arch breaks, so the item spans
// both arches and is rejected as too long. It has passed onto the rear belt, hence both belts stop
// and later both reverse. With the sale record already in, timer 10 expiring fails the reject
// rather than extending it.
TEST_F(FullLaneRejectTest, ARejectFromTheRearArchRunsBothBeltsBackAndFailsAtTheGrossBeltTimer)
{
    MakeLane();
    Run({"scan A", "sec A", "pos A", "board s00000250" "00", "board aF1000000", "board aR1000000"});
    ASSERT_NE(nullptr, Item());
    EXPECT_EQ(VS::INVALID_BREAK_COMBINATION, Item()->ValidItem);
    EXPECT_EQ(LaneAction::REJECT_REAR_WAIT_FOR_TIMEOUT, m_lane->Lane().NewAction.Value());
    EXPECT_EQ("1-1-0", Belts().back());
    EXPECT_EQ((std::vector<std::string>{"A REJECT_LONG_ITEM"}), m_lane->m_logs);

    m_source.Clear();
    Run({"expire 49"});
    EXPECT_EQ(LaneAction::REJECT_ITEM_REAR, m_lane->Lane().Action.Value());
    EXPECT_EQ(FL::IN_REAR_ARCH, Item()->Position);
    EXPECT_EQ((std::vector<std::string>{"3-3-0"}), Belts());
    EXPECT_TRUE(TimerCalled("set 10 7000"));

    m_source.Clear();
    Run({"expire 10"});
    EXPECT_EQ(1, Traces("IH:Setting ItemList.NewAction to REJECT_FAIL"));
    EXPECT_EQ(1, m_lane->m_nConfused);
    EXPECT_EQ(FL::ECS_ItemSpecificRejected, m_lane->m_eLastConfused);
    // The failed reject hands the lane to confused mode, whose action the lane then takes; the
    // belts stop and the sold item is settled there.
    EXPECT_EQ(LaneState::CONFUSED, m_lane->Lane().State.Value());
    EXPECT_EQ(LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN, m_lane->Lane().Action.Value());
    EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
    EXPECT_EQ((std::vector<std::string>{"A REJECT_LONG_ITEM", "A VALIDATED_NO_CHECK"}), m_lane->m_logs);
    EXPECT_EQ(0, m_lane->Lane().NumItems);
}

// The measured height decides whether a rear-arch unbreak is believed. At 300 the item is taken to
// be between the arches and the reject moves on to the front-belt phase; at 40 the same event
// changes neither position nor action.
TEST_F(FullLaneRejectTest, ATallItemBackOutOfTheRearArchIsCarriedOnByTheFrontBelt)
{
    MakeLane();
    Run({"scan A", "sec A", "pos A", "board s00000250" "00", "board aF1000000", "board aR1000000"});
    ASSERT_NE(nullptr, Item());
    Item()->ItemLog->SetMeasuredHeight(300);
    Run({"expire 49"});
    // The script broke the rear arch but sent no unbreak, so this count is set by hand before the
    // event arrives. It has to be in place before the Run() call below.
    Item()->RearUnBreakCount = 1;
    m_source.Clear();
    Run({"board aR2000000"});
    EXPECT_EQ(FL::BETWEEN_ARCHES, Item()->Position);
    EXPECT_EQ(LaneAction::REJECT_ITEM_REAR_ON_FRONT_BELT, m_lane->Lane().Action.Value());
    // The rear belt stops and the front belt gets no new command. It was set running back by
    // "3-3-0" when timer 49 expired, and it has to keep going to carry the item out.
    EXPECT_EQ((std::vector<std::string>{"0-1-0"}), Belts());

    // A short item leaves the rear arch unseen: its position waits for the timers.
    Restart();
    Run({"scan A", "sec A", "pos A", "board s00000250" "00", "board aF1000000", "board aR1000000", "expire 49"});
    Item()->ItemLog->SetMeasuredHeight(40);
    Run({"board aR2000000"});
    EXPECT_EQ(FL::IN_REAR_ARCH, Item()->Position);
    EXPECT_EQ(LaneAction::REJECT_ITEM_REAR, m_lane->Lane().Action.Value());
}

// Two facts decide the outcome when timer 50 expires. The scale says whether anything is left:
// empty belts mean the item is lost and the lane is confused. If there is weight, equal rear break
// and unbreak counts mean the item has left the rear arch (front phase), and more breaks than
// unbreaks mean it is still inside (rear-on-front phase).
TEST_F(FullLaneRejectTest, AMultiBreakItemInTheRearArchIsPlacedByWeightAtTheMultiBreakTimer)
{
    struct Case
    {
        const char* szName;
        int nRearBreaks;
        int nRearUnbreaks;
        const char* szWeight;
        int eAction; // -1: confused
    };
    const std::vector<Case> cases = {
        {"out of the rear arch, belts loaded", 1, 1, "00000300", LaneAction::REJECT_ITEM_FRONT},
        {"out of the rear arch, belts empty", 1, 1, "00000000", -1},
        {"still in the rear arch, belts loaded", 2, 1, "00000300", LaneAction::REJECT_ITEM_REAR_ON_FRONT_BELT},
        {"still in the rear arch, belts empty", 2, 1, "00000000", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        Run({"scan A", "sec A", "pos A", "board s00000250" "00", "board aF1000000", "board aR1000000"});
        ASSERT_NE(nullptr, Item());
        ASSERT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());
        Item()->MultiBreakType = FL::LONG_BREAK;
        m_lane->Lane().RearArchBlocked = true;
        // Seeded one step off, because timer 49 expiring with the arch still blocked takes one
        // break away and adds one unbreak. For the case 2/1 the item starts at 3 breaks and 0
        // unbreaks and stands at 2 and 1 after the expiry; for 1/1 it starts at 2 and 0.
        Item()->RearBreakCount = c.nRearBreaks + 1;
        Item()->RearUnBreakCount = c.nRearUnbreaks - 1;
        m_source.Clear();
        Run({"expire 49"});
        // Still blocked: the passage counts as undone, the multi-break timer runs.
        EXPECT_EQ(c.nRearBreaks, Item()->RearBreakCount);
        EXPECT_EQ(c.nRearUnbreaks, Item()->RearUnBreakCount);
        EXPECT_TRUE(TimerCalled("set 50 1500"));
        Run({std::string("board s") + c.szWeight + "00"});
        // The weight message comes after the counts are checked and is cleared from the capture,
        // so the belt command read below is the one given when timer 50 expires.
        m_source.Clear();
        Run({"expire 50"});
        if (c.eAction < 0)
        {
            EXPECT_EQ(1, m_lane->m_nConfused);
            EXPECT_EQ(FL::ECS_ItemSpecificRejected, m_lane->m_eLastConfused);
        }
        else
        {
            EXPECT_EQ(c.eAction, m_lane->Lane().Action.Value());
            // From the rear phase the front belt reverses with the rear belt stopped.
            EXPECT_EQ(c.eAction == LaneAction::REJECT_ITEM_FRONT ? "3-1-0" : "0-1-0", Belts().back());
        }
        // Each row needs an untouched lane. The final pass leaves a fresh frame, which the
        // framework's own TearDown then takes down at the end of the test.
        TearDown();
        SetUp();
    }
}

// The front phase is not a one-way street. A rear-arch break during the reverse run puts the
// reject back into waiting: both belts stop, the limit on the old run (timer 10) is killed, and
// timer 49 starts afresh with its full 1500.
TEST_F(FullLaneRejectTest, AnItemCarriedBackThatBreaksTheRearArchWaitsAgain)
{
    MakeLane();
    Run(kNotOnBelt);
    Run({"expire 49"});
    ASSERT_EQ(LaneAction::REJECT_ITEM_FRONT, m_lane->Lane().Action.Value());
    m_source.Clear();
    Run({"board aR1000000"});
    EXPECT_EQ(LaneAction::REJECT_REAR_WAIT_FOR_TIMEOUT, m_lane->Lane().Action.Value());
    EXPECT_EQ(FL::REAR_BELT, Item()->Position);
    EXPECT_TRUE(TimerCalled("set 49 1500"));
    EXPECT_TRUE(TimerCalled("kill 10"));
    EXPECT_EQ("1-1-0", Belts().back());
}

// Either rear-arch event turns a front wait into a rear wait, but only a break that arrives under
// the front wait restarts timer 49. The unbreak is therefore sent first: it switches the wait, and
// the break after it is counted without a restart. The rebuilt lane then sends the break alone and
// sees the restart.
TEST_F(FullLaneRejectTest, WhileWaitingTheRearArchSwitchesTheWaitAndAnUnknownPhaseIsRefused)
{
    MakeLane();
    Run(kNotOnBelt);
    m_source.Clear();
    Run({"board aR2000000"});
    EXPECT_EQ(LaneAction::REJECT_REAR_WAIT_FOR_TIMEOUT, m_lane->Lane().NewAction.Value());
    EXPECT_FALSE(TimerCalled("set 49 1500")); // an unbreak does not restart the wait
    EXPECT_EQ(1, Item()->RearUnBreakCount);
    m_source.Clear();
    Run({"board aR1000000"});
    EXPECT_EQ(1, Item()->RearBreakCount);
    EXPECT_FALSE(TimerCalled("set 49 1500")); // only under the front wait

    Restart();
    Run(kNotOnBelt);
    m_source.Clear();
    Run({"board aR1000000"});
    EXPECT_TRUE(TimerCalled("set 49 1500"));

    // A lane action that is no reject phase: the event is not even recorded.
    SetAction(&m_lane->Lane().NewAction, LaneAction::NO_LANE_ACTION);
    SetAction(&m_lane->Lane().Action, LaneAction::NO_LANE_ACTION);
    // CurrentState collects the item's events as bits. An equal value after the front unbreak
    // shows that the event was refused before it was added to the item.
    const int nState = Item()->CurrentState;
    Run({"board aF2000000"});
    EXPECT_EQ(nState, Item()->CurrentState);
    EXPECT_EQ(1, Traces("IH:Reject1NormalItem() - Unknown Reject Action recv'd - NewAction:NO_LANE_ACTION : Action:NO_LANE_ACTION"));
}

// InitReject with no item rejects everything on the lane. Both items are marked REJECT_OTHER_ITEM
// at once, but each result is held back until that item's sale record arrives, so the log follows
// the order of the answers (B, then A) and not the order of the scans. The lane remains in
// REJECTING_ALL until the last answer.
TEST_F(FullLaneRejectTest, TwoItemsAreReportedAsTheirAnswersComeAndCompleteAfterTheLast)
{
    MakeLane();
    Run({"scan A", "scan B"});
    ASSERT_EQ(2, m_lane->Lane().NumItems);
    m_source.Clear();
    m_lane->InitReject(nullptr);
    EXPECT_EQ(LaneState::REJECTING_ALL, m_lane->Lane().State.Value());
    // Sent once here, whereas the reject of a lone item above does not send it.
    EXPECT_EQ(1, Sent("cmd=CANCEL_SHOPPER_ENTRY_DIALOGS_MSG"));
    EXPECT_TRUE(m_lane->m_logs.empty());
    EXPECT_EQ(Status::REJECT_OTHER_ITEM, Item(0)->ItemLog->GetValidationStatus().Value());
    EXPECT_EQ(Status::REJECT_OTHER_ITEM, Item(1)->ItemLog->GetValidationStatus().Value());
    EXPECT_EQ((std::vector<std::string>{"1-0-0"}), Belts());
    EXPECT_TRUE(TimerCalled("set 49 1500"));

    Run({"expire 49"});
    EXPECT_EQ(LaneAction::REJECT_ITEM_FRONT, m_lane->Lane().Action.Value());
    EXPECT_EQ(FL::FRONT_BELT, Item(0)->Position);
    Run({"pos B"});
    EXPECT_EQ((std::vector<std::string>{"B REJECT_OTHER_ITEM"}), m_lane->m_logs);
    EXPECT_EQ(LaneState::REJECTING_ALL, m_lane->Lane().State.Value());

    // The last answer completes; the scale never settled, so the belts are cleared.
    m_source.Clear();
    Run({"pos A"});
    EXPECT_EQ((std::vector<std::string>{"B REJECT_OTHER_ITEM", "A REJECT_OTHER_ITEM"}), m_lane->m_logs);
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_EQ(LaneState::CLEARING_BELTS, m_lane->Lane().State.Value());
    // Two commands in order: the end of the reject stops the front belt, then CLEARING_BELTS gives
    // the rear belt its own command. The scale was deliberately not set to empty in this test.
    EXPECT_EQ((std::vector<std::string>{"1-0-0", "0-2-0"}), Belts());
    EXPECT_EQ(1, Sent("cmd=ENTERING_CLEARING_BELTS_MSG"));
    EXPECT_TRUE(TimerCalled("set 11 2500"));
    EXPECT_TRUE(RearBeltTimerSet(4000));
}

// When the wait ends, the lead item's break type picks the timeout to arm. Short and long breaks
// share timer 54 with different lengths (250 and 850), and multiple items use timer 50. The
// timeout is armed only while the item is in the rear arch; the last row has the same type as the
// one before it but a position past the arch, and gets none.
TEST_F(FullLaneRejectTest, SeveralItemsRejectedFromTheRearArmTheirMultiBreakTimeout)
{
    struct Case
    {
        int eBreak;
        int ePosition;
        const char* szTimer; // "" none
    };
    const std::vector<Case> cases = {
        {FL::NO_MULTI_BREAK, FL::IN_REAR_ARCH, ""},
        {FL::SHORT_BREAK, FL::IN_REAR_ARCH, "set 54 250"},
        {FL::LONG_BREAK, FL::IN_REAR_ARCH, "set 54 850"},
        {FL::MULTIPLE_ITEM, FL::IN_REAR_ARCH, "set 50 1500"},
        {FL::MULTIPLE_ITEM, FL::REAR_BELT, ""}, // already out on the rear belt
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.eBreak) + "/" + std::to_string(c.ePosition));
        MakeLane();
        Run({"scan A", "sec A", "scan B"});
        ASSERT_EQ(2, m_lane->Lane().NumItems);
        // Marks the lead item by hand as having reached the rear arch. A two-item lane without
        // these marks gets the front wait, as the test above shows.
        Item(0)->CurrentState |= Ev::REAR_BREAK;
        Item(0)->MultiBreakType = static_cast<FL::ItemMultiBreakType>(c.eBreak);
        Item(0)->Position = static_cast<FL::ItemPosition>(c.ePosition);
        // Motion control moves the pending position into the current one, so the two are kept
        // equal. A stale NewPosition would overwrite the position this row wants to test.
        Item(0)->NewPosition = Item(0)->Position;
        m_lane->InitReject(nullptr);
        EXPECT_EQ(LaneAction::REJECT_REAR_WAIT_FOR_TIMEOUT, m_lane->Lane().NewAction.Value());
        EXPECT_EQ("1-1-0", Belts().back());
        m_source.Clear();
        Run({"expire 49"});
        EXPECT_EQ(LaneAction::REJECT_ITEM_REAR, m_lane->Lane().Action.Value());
        EXPECT_EQ((std::vector<std::string>{"3-3-0"}), Belts());
        EXPECT_TRUE(TimerCalled("set 57 1600"));
        EXPECT_TRUE(TimerCalled("set 10 7000"));
        // Checks presence and absence together. For SHORT_BREAK, "set 54 250" must be there and
        // the other two must not; for a row with an empty timer text, all three must be missing.
        for (const char* szTimer : {"set 54 250", "set 54 850", "set 50 1500"})
            EXPECT_EQ(std::string(szTimer) == c.szTimer, TimerCalled(szTimer)) << szTimer;
        EXPECT_EQ(std::vector<std::string>{}, m_source.ErrorKeys());
        TearDown();
        SetUp();
    }
}

// Starts each row in REJECT_ITEM_REAR with both belts reversing and then fires one timer. Timer 50
// moves on only if the rear arch is clear, timer 54 moves to the front phase, timer 57 keeps the
// item on its way by the front belt alone, and timer 10 gives the reject up.
TEST_F(FullLaneRejectTest, SeveralItemsComingBackFromTheRearFollowTheirTimers)
{
    struct Case
    {
        const char* szName;
        int eBreak;
        bool bRearBlocked;
        const char* szEvent;
        int eAction;
        const char* szBelts;
    };
    const std::vector<Case> cases = {
        {"multi-break timer, rear arch clear", FL::MULTIPLE_ITEM, false, "expire 50", LaneAction::REJECT_ITEM_FRONT,
         "3-1-0"},
        {"multi-break timer, rear arch blocked", FL::MULTIPLE_ITEM, true, "expire 50", LaneAction::REJECT_ITEM_REAR,
         ""},
        {"bread-tail height timer", FL::SHORT_BREAK, false, "expire 54", LaneAction::REJECT_ITEM_FRONT, "3-1-0"},
        {"rear-belt timeout", FL::NO_MULTI_BREAK, false, "expire 57", LaneAction::REJECT_ITEM_REAR_ON_FRONT_BELT,
         "0-1-0"},
        // The reject fails into confused mode, which stops the belts and sets its own action.
        {"gross-belt timer", FL::NO_MULTI_BREAK, false, "expire 10", LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN,
         "1-1-0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        Run({"scan A", "sec A", "scan B"});
        Item(0)->CurrentState |= Ev::REAR_BREAK;
        Item(0)->MultiBreakType = static_cast<FL::ItemMultiBreakType>(c.eBreak);
        Item(0)->NewPosition = FL::IN_REAR_ARCH;
        m_lane->InitReject(nullptr);
        Run({"expire 49"});
        ASSERT_EQ(LaneAction::REJECT_ITEM_REAR, m_lane->Lane().Action.Value());
        // Written after timer 49 has expired, so it affects just the timer event under test and
        // not the start of the reverse run.
        m_lane->Lane().RearArchBlocked = c.bRearBlocked;
        m_source.Clear();
        Run({c.szEvent});
        EXPECT_EQ(c.eAction, m_lane->Lane().Action.Value());
        // An empty text stands for no belt command at all. It has to become an empty list, because
        // a list holding one empty string would not equal it.
        EXPECT_EQ(*c.szBelts == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.szBelts}, Belts());
        if (c.eAction == LaneAction::REJECT_ITEM_FRONT)
        {
            EXPECT_EQ(FL::BETWEEN_ARCHES, Item(0)->Position);
        }
        EXPECT_EQ(c.eAction == LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN ? 1 : 0, m_lane->m_nConfused);
        if (c.eAction == LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN)
        {
            EXPECT_EQ(LaneState::CONFUSED, m_lane->Lane().State.Value());
            EXPECT_EQ(2, m_lane->Lane().NumItems); // neither has its sale answer: both stay
        }
        TearDown();
        SetUp();
    }
}

// Feeds events straight to ItemSecurity, without motion control. What the lane decides therefore
// shows in State and NewAction, and the action in force is not looked at. An opened safety sensor
// takes the lane out of the reject; an abort sends the item's result but leaves the item on the
// lane.
TEST_F(FullLaneRejectTest, ASafetySensorOpeningOrAnAbortDuringARejectIsHandledInEveryPhase)
{
    for (int eState : {static_cast<int>(LaneState::REJECT_ONE), static_cast<int>(LaneState::REJECTING_ALL)})
    {
        SCOPED_TRACE(eState);
        MakeLane();
        Run({"scan A"});
        m_lane->Lane().State = eState;
        SetAction(&m_lane->Lane().NewAction, LaneAction::REJECT_ITEM_FRONT);
        SetAction(&m_lane->Lane().Action, LaneAction::REJECT_ITEM_FRONT);
        m_lane->UpdateCurrentEvent(Ev::SAFETY_SENSOR_OPEN, 0, 0);
        m_lane->ItemSecurity(nullptr);
        EXPECT_EQ(LaneState::MULTI_ITEM_BAF, m_lane->Lane().State.Value());
        EXPECT_EQ(LaneAction::INIT_MULTI_ITEM_BAF, m_lane->Lane().NewAction.Value());
        EXPECT_EQ(FL::SAFETY_SENSOR_ERROR, Item()->NewAction);
        EXPECT_FALSE(m_lane->Lane().CustomerClearableBAF);

        // An abort of an item whose validation names no reject reason: reported as such,
        // sent with its result, and the item stays until the reject ends.
        m_lane->Lane().State = eState;
        SetAction(&m_lane->Lane().NewAction, LaneAction::REJECT_ITEM_FRONT);
        // VALID is no reject reason, so the conversion gives NOT_APPLICABLE and reports its error
        // key. Nothing is cleared in between, so the exact lists below also show that the sensor
        // event logged no result and reported no error.
        Item()->ValidItem = VS::VALID;
        m_lane->UpdateCurrentEvent(Ev::ABORT_RCV, 0, 0);
        m_lane->ItemSecurity(Item());
        EXPECT_EQ((std::vector<std::string>{"A NOT_APPLICABLE"}), m_lane->m_logs);
        EXPECT_EQ((std::vector<std::string>{"INVALID_REJECT_REASON"}), m_source.ErrorKeys());
        EXPECT_EQ(1, m_lane->Lane().NumItems);
        TearDown();
        SetUp();
    }
}

// On the way back each arch event takes one off the count made on the way in, and the item moves
// when the last one is undone. With 1 front break counted, a break gives 0 and the item is in the
// front arch; with 2 it gives 1 and the item stays. A lone item in the front phase also moves when
// the count goes from 0 to -1, that is, one break more than was counted.
TEST_F(FullLaneRejectTest, ArchPassagesOnTheWayBackUndoTheCountedOnes)
{
    struct Case
    {
        int eState;
        int eAction;
        int nEvent;
        int nCount;    // the count the event takes one from
        int ePosition; // where the item was
        int eExpected; // its new position
    };
    const int kOne = LaneState::REJECT_ONE;
    const int kAll = LaneState::REJECTING_ALL;
    const int kFront = LaneAction::REJECT_ITEM_FRONT;
    const int kRearOnFront = LaneAction::REJECT_ITEM_REAR_ON_FRONT_BELT;
    const std::vector<Case> cases = {
        // One item, front phase: the last counted break, or one more than counted, is the arch.
        {kOne, kFront, Ev::FRONT_BREAK, 1, FL::BETWEEN_ARCHES, FL::IN_FRONT_ARCH},
        {kOne, kFront, Ev::FRONT_BREAK, 2, FL::BETWEEN_ARCHES, FL::BETWEEN_ARCHES},
        {kOne, kFront, Ev::FRONT_BREAK, 0, FL::BETWEEN_ARCHES, FL::IN_FRONT_ARCH},
        {kOne, kFront, Ev::FRONT_UNBREAK, 1, FL::IN_FRONT_ARCH, FL::FRONT_BELT},
        {kOne, kFront, Ev::FRONT_UNBREAK, 2, FL::IN_FRONT_ARCH, FL::IN_FRONT_ARCH},
        // One item, rear phases: only from the position before it.
        {kOne, kRearOnFront, Ev::FRONT_BREAK, 1, FL::BETWEEN_ARCHES, FL::IN_FRONT_ARCH},
        {kOne, kRearOnFront, Ev::FRONT_BREAK, 1, FL::REAR_BELT, FL::REAR_BELT},
        {kOne, kRearOnFront, Ev::FRONT_UNBREAK, 1, FL::IN_FRONT_ARCH, FL::FRONT_BELT},
        // Several items: a count reaching 0 moves the item.
        {kAll, kFront, Ev::FRONT_BREAK, 1, FL::BETWEEN_ARCHES, FL::IN_FRONT_ARCH},
        {kAll, kFront, Ev::FRONT_BREAK, 2, FL::BETWEEN_ARCHES, FL::BETWEEN_ARCHES},
        {kAll, kFront, Ev::FRONT_UNBREAK, 1, FL::IN_FRONT_ARCH, FL::FRONT_BELT},
        {kAll, kRearOnFront, Ev::FRONT_BREAK, 1, FL::IN_REAR_ARCH, FL::IN_REAR_ARCH},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.eState) + "/" + std::to_string(c.eAction) + "/" + std::to_string(c.nEvent) + "/" +
                     std::to_string(c.nCount) + "/" + std::to_string(c.ePosition));
        MakeLane();
        Run({"scan A"});
        m_lane->Lane().State = c.eState;
        SetAction(&m_lane->Lane().NewAction, c.eAction);
        SetAction(&m_lane->Lane().Action, c.eAction);
        Item()->Position = static_cast<FL::ItemPosition>(c.ePosition);
        Item()->NewPosition = Item()->Position;
        // A reference, so the value seeded here and the one checked after the event are the same
        // field of the item. Only the count that belongs to the row's event is seeded and checked.
        int& nCount = c.nEvent == Ev::FRONT_BREAK ? Item()->FrontBreakCount : Item()->FrontUnBreakCount;
        nCount = c.nCount;
        m_lane->UpdateCurrentEvent(c.nEvent, 0, 0);
        m_lane->ItemSecurity(nullptr);
        EXPECT_EQ(c.nCount - 1, nCount);
        // NewPosition is read because motion control, which carries it over into Position, does
        // not run in this test.
        EXPECT_EQ(c.eExpected, Item()->NewPosition);
        TearDown();
        SetUp();
    }
}

// Two ways in which a requested reject must not begin. After a power failure the lane goes to
// FORCE_VALIDATE with the scanner disabled; on an empty lane it keeps its state and action and
// touches neither belts nor timers.
TEST_F(FullLaneRejectTest, InitRejectOnAPowerFailedOrEmptyLaneStartsNoReject)
{
    MakeLane();
    Run({"scan A"});
    m_lane->Lane().PowerFailedEvent = true;
    m_source.Clear();
    CaptureRecord::Get().Clear();
    m_lane->InitReject(nullptr);
    EXPECT_EQ(1, Traces("IH: Disable Scanner Requested.- DisableScanner()"));
    EXPECT_EQ(LaneState::FORCE_VALIDATE, m_lane->Lane().State.Value());
    EXPECT_NE(LaneAction::REJECT_FRONT_WAIT_FOR_TIMEOUT, m_lane->Lane().NewAction.Value());
    EXPECT_NE(LaneAction::REJECT_REAR_WAIT_FOR_TIMEOUT, m_lane->Lane().NewAction.Value());
    EXPECT_FALSE(TimerCalled("set 49 1500"));
    EXPECT_EQ(0, Sent("cmd=CANCEL_SHOPPER_ENTRY_DIALOGS_MSG"));

    // Nothing on the lane: only a trace.
    Restart();
    // Set to a state other than the idle one, so that a change made by InitReject on the empty
    // lane would be visible.
    m_lane->Lane().State = LaneState::ITEM_IN_PROCESS;
    m_lane->InitReject(nullptr);
    EXPECT_EQ(1, Traces("IH: Reject requested but there is no active item - nothing to reject"));
    EXPECT_EQ(LaneState::ITEM_IN_PROCESS, m_lane->Lane().State.Value());
    EXPECT_EQ(LaneAction::NO_LANE_ACTION, m_lane->Lane().NewAction.Value());
    EXPECT_TRUE(Belts().empty());
    EXPECT_TRUE(Timers().empty());
}

// The belt command depends on the change of action, not on the new action alone. Going to
// REJECT_ITEM_FRONT gives "3-0-0" from the front wait, where the rear belt was not involved, but
// "3-1-0" from either rear phase, where the rear belt has to be stopped.
TEST_F(FullLaneRejectTest, RejectActionsDriveTheBelts)
{
    struct Case
    {
        int ePrevious;
        int eNew;
        std::vector<std::string> belts;
        const char* szTimer;
    };
    const std::vector<Case> cases = {
        {LaneAction::REJECT, LaneAction::REJECT_FRONT_WAIT_FOR_TIMEOUT, {"1-0-0"}, ""},
        {LaneAction::REJECT, LaneAction::REJECT_REAR_WAIT_FOR_TIMEOUT, {"1-1-0"}, ""},
        {LaneAction::REJECT_FRONT_WAIT_FOR_TIMEOUT, LaneAction::REJECT_ITEM_FRONT, {"3-0-0"}, "rear 2500"},
        {LaneAction::REJECT_ITEM_REAR, LaneAction::REJECT_ITEM_FRONT, {"3-1-0"}, ""},
        {LaneAction::REJECT_ITEM_REAR_ON_FRONT_BELT, LaneAction::REJECT_ITEM_FRONT, {"3-1-0"}, ""},
        {LaneAction::REJECT_REAR_WAIT_FOR_TIMEOUT, LaneAction::REJECT_ITEM_REAR, {"3-3-0"}, ""},
        {LaneAction::REJECT_ITEM_REAR, LaneAction::REJECT_ITEM_REAR_ON_FRONT_BELT, {"0-1-0"}, ""},
        {LaneAction::REJECT_ITEM_FRONT, LaneAction::REJECT_COMPLETE, {"1-0-0"}, "kill 10"},
        {LaneAction::REJECT_ITEM_REAR_ON_FRONT_BELT, LaneAction::REJECT_COMPLETE, {"1-1-0"}, "kill 10"},
        {LaneAction::REJECT_ITEM_REAR, LaneAction::REJECT_FAIL, {"1-1-0"}, ""}, // confused mode stops the belts
        {LaneAction::REJECT_ITEM_REAR, LaneAction::NO_LANE_ACTION, {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ePrevious) + " -> " + std::to_string(c.eNew));
        MakeLane();
        Run({"scan A"});
        EmptyStableScale();
        // Pending values that the call must take over. They are set before MotionControl() because
        // that single call is the one that applies them.
        Item()->NewAction = FL::REJECT_ITEM;
        Item()->NewPosition = FL::BETWEEN_ARCHES;
        MotionControl(LaneState::REJECT_ONE, c.ePrevious, c.eNew);
        EXPECT_EQ(c.belts, Belts());
        // "rear 2500" is a marker of this table and not a captured timer text: the rear-belt timer
        // may run under any of four ids, so the row goes through RearBeltTimerSet instead.
        if (std::string(c.szTimer) == "rear 2500")
        {
            EXPECT_TRUE(RearBeltTimerSet(2500));
        }
        else if (*c.szTimer != '\0')
        {
            EXPECT_TRUE(TimerCalled(c.szTimer));
        }
        if (c.eNew != LaneAction::REJECT_COMPLETE)
        {
            // A failed reject ends in confused mode, whose action the lane takes.
            const int eTaken = c.eNew == LaneAction::REJECT_FAIL ? LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN : c.eNew;
            EXPECT_EQ(eTaken, m_lane->Lane().Action.Value());
        }
        EXPECT_EQ(c.eNew == LaneAction::REJECT_FAIL ? 1 : 0, m_lane->m_nConfused);
        EXPECT_EQ(c.eNew == LaneAction::NO_LANE_ACTION ? 1 : 0,
                  Traces("IH:REJECT_ONE -Unknown Reject Action recv'd - REJECT_ITEM_REAR"));
        // The item can still be read after REJECT_FAIL. It was scanned but has no sale answer, so
        // confused mode has nothing to settle it by and keeps it on the lane.
        if (c.eNew != LaneAction::REJECT_COMPLETE)
        {
            // The lead item took its pending action and position.
            EXPECT_EQ(FL::REJECT_ITEM, Item()->Action);
            EXPECT_EQ(FL::BETWEEN_ARCHES, Item()->Position);
        }
        else
        {
            EXPECT_EQ(0, m_lane->Lane().NumItems);
            EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
        }
        TearDown();
        SetUp();
    }
}

// A ReturnState of SA_MODE_ITEM_PROCESS tells the end of the reject to go back to supervisor mode.
// Without a delayed exit both endings return to SA_MODE, even the failed one, with no confused
// mode. With a delayed exit the pending stop is answered, and the lane goes idle after a completed
// reject or into confused mode after a failed one.
TEST_F(FullLaneRejectTest, TheEndOfARejectFromSupervisorModeAnswersTheDelayedExit)
{
    struct Case
    {
        int eEnd;
        bool bDelayedExit;
        int eState;
        bool bBeltsClear;
        bool bStopSaResponse;
        bool bConfused;
    };
    const std::vector<Case> cases = {
        {LaneAction::REJECT_COMPLETE, false, LaneState::SA_MODE, true, false, false},
        {LaneAction::REJECT_COMPLETE, true, LaneState::NO_ACTIVE_ITEMS, true, true, false},
        {LaneAction::REJECT_FAIL, false, LaneState::SA_MODE, true, false, false},
        // Back to supervisor item processing, then confused mode takes the lane.
        {LaneAction::REJECT_FAIL, true, LaneState::CONFUSED, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.eEnd) + (c.bDelayedExit ? " delayed" : ""));
        MakeLane();
        Run({"scan A"});
        m_lane->Lane().ReturnState = LaneState::SA_MODE_ITEM_PROCESS;
        m_lane->Lane().DelayedSaExit = c.bDelayedExit;
        MotionControl(LaneState::REJECTING_ALL, LaneAction::REJECT_ITEM_REAR, c.eEnd);
        EXPECT_EQ(c.eState, m_lane->Lane().State.Value());
        EXPECT_EQ(c.bBeltsClear ? 1 : 0, Sent("cmd=BELTS_CLEAR_MSG"));
        EXPECT_EQ(c.bStopSaResponse ? 1 : 0, Sent("cmd=STOP_SA_RESPONSE"));
        EXPECT_EQ(c.bConfused ? 1 : 0, m_lane->m_nConfused);
        // Both fields are used up by the end of the reject whatever the row, so neither can
        // influence the next one.
        EXPECT_FALSE(m_lane->Lane().DelayedSaExit);
        EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().ReturnState.Value());
        TearDown();
        SetUp();
    }
}

// Covers retrieval in three parts: the belt command of each action, the way a failed retrieval
// picks its confused mode from what is known about the item, and a reject requested in the middle.
// For the failure, a sale record counts as sold, an abort as rejected, and neither as the default
// mode.
TEST_F(FullLaneRejectTest, RetrievalActionsDriveTheBeltsAndAFailedRetrievalConfusesByTheItemsAnswer)
{
    const std::vector<std::pair<int, std::vector<std::string>>> belts = {
        {LaneAction::RETRIEVE_WAIT_FOR_TIMEOUT, {"1-0-0"}},
        {LaneAction::RETRIEVE_ITEM_FRONT, {"3-0-0"}},
        {LaneAction::RETRIEVE_ITEM_REAR_ON_FRONT, {"3-1-0"}},
        {LaneAction::RETRIEVE_ITEM_REAR, {"3-3-0"}},
        {LaneAction::VALIDATION, {}},
    };
    for (const auto& row : belts)
    {
        SCOPED_TRACE(row.first);
        MakeLane();
        Run({"scan A"});
        Item()->NewPosition = FL::FRONT_BELT;
        MotionControl(LaneState::RETRIEVE_ITEM, LaneAction::NO_LANE_ACTION, row.first);
        EXPECT_EQ(row.second, Belts());
        EXPECT_EQ(row.first, m_lane->Lane().Action.Value());
        EXPECT_EQ(FL::FRONT_BELT, Item()->Position);
        TearDown();
        SetUp();
    }

    struct Case
    {
        const char* szName;
        int nSeen;      // event bits already on the item
        int nCurrent;   // the event being handled, 0 for none
        int eConfused;
        int eStatus;
    };
    const std::vector<Case> cases = {
        {"sale record in", Ev::POS_REC_RCV, Ev::TIMEOUT, FL::ECS_ItemSpecificValidated, Status::VALIDATED_NO_CHECK},
        {"the current event is the sale record", 0, Ev::POS_REC_RCV, FL::ECS_ItemSpecificValidated,
         Status::VALIDATED_NO_CHECK},
        {"aborted", Ev::ABORT_RCV, Ev::TIMEOUT, FL::ECS_ItemSpecificRejected, Status::REJECT_WEIGHT},
        {"no answer", 0, Ev::TIMEOUT, FL::ECS_Default, Status::NOT_APPLICABLE},
        {"no answer and no current event", 0, 0, FL::ECS_Default, Status::NOT_APPLICABLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        Run({"scan A"});
        Item()->ValidItem = VS::INVALID_WEIGHT;
        Item()->ItemLog->SetValidationStatus(Status::NOT_APPLICABLE);
        Item()->CurrentState = c.nSeen;
        // With nCurrent at 0 there is no active event. With POS_REC_RCV as the current event and
        // nothing seen before, the item must count as sold all the same: the answer may be the
        // very event being handled, not yet among the item's bits.
        m_lane->Lane().CurrentEvent.Active = c.nCurrent != 0;
        m_lane->Lane().CurrentEvent.Motion = c.nCurrent;
        MotionControl(LaneState::RETRIEVE_ITEM, LaneAction::RETRIEVE_ITEM_FRONT, LaneAction::RETRIEVE_FAIL);
        // The failed retrieval stops the belts, and so does confused mode.
        EXPECT_EQ((std::vector<std::string>{"1-1-0", "1-1-0"}), Belts());
        EXPECT_EQ(1, m_lane->m_nConfused);
        EXPECT_EQ(c.eConfused, m_lane->m_eLastConfused);
        EXPECT_EQ(LaneState::CONFUSED, m_lane->Lane().State.Value());
        // Confused mode settles an item with its answer: a sold one is logged as validated, an
        // aborted one only removed. An item without an answer stays and shows what was marked.
        const bool bAnswered = c.eConfused != FL::ECS_Default;
        const bool bSold = c.eConfused == FL::ECS_ItemSpecificValidated;
        EXPECT_EQ(bSold ? std::vector<std::string>{"A VALIDATED_NO_CHECK"} : std::vector<std::string>{},
                  m_lane->m_logs);
        EXPECT_EQ(bAnswered ? 0 : 1, m_lane->Lane().NumItems);
        if (!bAnswered)
        {
            ASSERT_NE(nullptr, Item());
            EXPECT_EQ(c.eStatus, Item()->ItemLog->GetValidationStatus().Value());
            // The event being handled has been added to the item's bits. In the row with no answer
            // this is 0 | TIMEOUT; in the row without a current event it stays 0.
            EXPECT_EQ(c.nSeen | c.nCurrent, Item()->CurrentState);
        }
        TearDown();
        SetUp();
    }

    // A reject asked for during retrieval sets the reject up.
    MakeLane();
    Run({"scan A"});
    // Motion control itself starts the reject here: m_nRejects goes to 1 and the lone item ends up
    // in REJECT_ONE.
    MotionControl(LaneState::RETRIEVE_ITEM, LaneAction::RETRIEVE_ITEM_FRONT, LaneAction::REJECT);
    EXPECT_EQ(1, m_lane->m_nRejects);
    EXPECT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());
}

// A front-arch break with no scan before it creates a ThrowThru record instead of an item. Timer 8
// lets the object settle with the belts stopped while its arch passages are counted; then the belt
// runs back under timer 9 and the same passages are counted down. The object is gone when the last
// unbreak is undone.
TEST_F(FullLaneRejectTest, AnUnscannedObjectThroughTheFrontArchIsRunBackOut)
{
    MakeLane();
    EmptyStableScale();
    Run({"board aF1000000"});
    ASSERT_NE(nullptr, m_lane->Lane().ThrowThru);
    EXPECT_EQ(LaneState::THROW_THRU_REJECT, m_lane->Lane().State.Value());
    EXPECT_EQ(1, Sent("cmd=NO_ITEM_REJECT_MSG"));
    EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
    EXPECT_TRUE(TimerCalled("set 8 1800"));
    EXPECT_EQ(LaneAction::WAIT_FOR_TT_TIMEOUT, m_lane->Lane().NewAction.Value());

    // Settling: a second pass through the front arch is counted twice over.
    Run({"board aF2000000", "board aF1000000", "board aF2000000"});
    FL::ItemMotionStr* pThru = m_lane->Lane().ThrowThru;
    EXPECT_EQ(2, pThru->FrontBreakCount);
    EXPECT_EQ(2, pThru->FrontUnBreakCount);

    m_source.Clear();
    Run({"expire 8"});
    EXPECT_EQ(FL::BETWEEN_ARCHES, pThru->NewPosition);
    EXPECT_EQ((std::vector<std::string>{"3-1-0"}), Belts());
    EXPECT_TRUE(TimerCalled("set 9 10000"));
    EXPECT_EQ(LaneAction::REJECT_THROW_THRU, m_lane->Lane().NewAction.Value());

    // The reverse run repeats its belt command on every event and undoes both passages.
    const std::vector<std::pair<std::string, int>> steps = {
        {"board aF1000000", FL::BETWEEN_ARCHES},
        {"board aF1000000", FL::IN_FRONT_ARCH},
        {"board aF2000000", FL::IN_FRONT_ARCH},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.first);
        m_source.Clear();
        Run({step.first});
        EXPECT_EQ(step.second, pThru->Position);
        EXPECT_EQ((std::vector<std::string>{"3-1-0"}), Belts());
    }
    EXPECT_EQ(1, Traces("IH:  ThrowThruReject: REJECT_THROW_THRU: FRONT_ARCH_UNBREAK - Possible NEW throw thru!!!"));

    m_source.Clear();
    Run({"board aF2000000"});
    // The record is dropped at this point, so pThru must not be used from here on.
    EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
    EXPECT_TRUE(TimerCalled("kill 9"));
    EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
    EXPECT_EQ(1, Sent("cmd=BELTS_CLEAR_MSG"));
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
    EXPECT_EQ(0, m_lane->Lane().NumItems);
}

// The answer for B rejects and removes B at once, while the throw-through goes on with its record.
// C gets no answer before the object is out, so the lane cannot go idle and starts a reject for C
// instead.
TEST_F(FullLaneRejectTest, AnItemScannedDuringAThrowThroughIsRejectedWhenItsAnswerComesOrAfterTheObject)
{
    MakeLane();
    Run({"board aF1000000", "scan B"});
    ASSERT_EQ(LaneState::THROW_THRU_REJECT, m_lane->Lane().State.Value());
    ASSERT_NE(nullptr, m_lane->Lane().ThrowThru);
    Run({"pos B"});
    EXPECT_EQ((std::vector<std::string>{"B REJECT_OTHER_ITEM"}), m_lane->m_logs);
    EXPECT_EQ(nullptr, m_lane->GetItemIndex("B"));
    EXPECT_NE(nullptr, m_lane->Lane().ThrowThru);

    // Another item still waiting when the object is out: it is rejected next.
    Restart();
    Run({"board aF1000000", "scan C", "expire 8", "board aF2000000"});
    EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
    EXPECT_EQ(1, m_lane->m_nRejects);
    EXPECT_EQ(1, Traces("IH:MC: Throw Thru - Item Removed but waiting for Invalid Scan Item to be rejected!!"));
    EXPECT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());
}

// The meaning of timer 9 depends on the phase. Before timer 8 has expired it only marks the object
// REMOVED and the record stays; during the reverse run it gives the object up, drops the record,
// and leaves the lane confused or, after a power failure, in FORCE_VALIDATE.
TEST_F(FullLaneRejectTest, TheRetrieveTimerEndsAThrowThroughThatNeverComesBack)
{
    // While settling the object counts as gone whatever the arches saw.
    MakeLane();
    Run({"board aF1000000", "board aR1000000", "expire 9"});
    ASSERT_NE(nullptr, m_lane->Lane().ThrowThru);
    EXPECT_EQ(FL::REMOVED, m_lane->Lane().ThrowThru->Position);

    struct Case
    {
        const char* szName;
        bool bPowerFailed;
        int eState;
    };
    const std::vector<Case> cases = {
        {"given up", false, LaneState::CONFUSED},
        {"given up after a power failure", true, LaneState::FORCE_VALIDATE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Restart();
        Run({"board aF1000000", "board aR1000000", "expire 8"});
        ASSERT_NE(nullptr, m_lane->Lane().ThrowThru);
        EXPECT_EQ(FL::IN_REAR_ARCH, m_lane->Lane().ThrowThru->Position);
        // The object is in the rear arch, so both belts have to run back, unlike the object that
        // stayed before it and needed only the front belt.
        EXPECT_EQ("3-3-0", Belts().back());
        // Set after the reverse run has started, so only the handling of timer 9 sees the power
        // failure.
        m_lane->Lane().PowerFailedEvent = c.bPowerFailed;
        m_source.Clear();
        Run({"expire 9"});
        EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
        EXPECT_EQ(0, m_lane->Lane().NumItems);
        EXPECT_EQ(c.eState, m_lane->Lane().State.Value());
        if (!c.bPowerFailed)
        {
            EXPECT_EQ(LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN, m_lane->Lane().NewAction.Value());
            EXPECT_EQ("1-1-0", Belts().back());
        }
    }
}

// Starting needs a record that is already there. Without one the call leaves a trace and changes
// neither state nor messages; with one it moves the lane to THROW_THRU_REJECT.
TEST_F(FullLaneRejectTest, StartingAThrowThroughKeepsTheRecordItFinds)
{
    MakeLane(LaneState::SA_MODE);
    m_lane->StartThrowThruReject();
    EXPECT_EQ(1, Traces("Throw thru record is NOT already active !!!"));
    EXPECT_EQ(LaneState::SA_MODE, m_lane->Lane().State.Value());
    EXPECT_EQ(0, Sent("cmd=NO_ITEM_REJECT_MSG"));

    m_lane->Lane().ThrowThru = dynamic_cast<FL::ItemMotionStr*>(m_lane->ActivateItemRecord("", ""));
    ASSERT_NE(nullptr, m_lane->Lane().ThrowThru);
    // Two different non-zero counts, so that a reset or a mix-up of front and rear would both show
    // in the checks after the start.
    m_lane->Lane().ThrowThru->FrontBreakCount = 2;
    m_lane->Lane().ThrowThru->RearBreakCount = 1;
    m_lane->StartThrowThruReject();
    EXPECT_EQ(LaneState::THROW_THRU_REJECT, m_lane->Lane().State.Value());
    EXPECT_EQ(LaneAction::INIT_THROW_THRU, m_lane->Lane().NewAction.Value());
    EXPECT_EQ(1, Sent("cmd=NO_ITEM_REJECT_MSG"));
    EXPECT_EQ(2, m_lane->Lane().ThrowThru->FrontBreakCount);
    EXPECT_EQ(1, m_lane->Lane().ThrowThru->RearBreakCount);
}

// Forces each carry-back state onto a lane without an item or ThrowThru record. One motion-control
// call must stop both belts, leave the trace once and end in NO_ACTIVE_ITEMS, even though the
// action asked for would normally work on a record.
TEST_F(FullLaneRejectTest, CarryBackStatesWithoutTheirRecordTouchNoRecordAndEnd)
{
    for (int eState : {static_cast<int>(LaneState::REJECT_ONE), static_cast<int>(LaneState::REJECTING_ALL),
                       static_cast<int>(LaneState::RETRIEVE_ITEM), static_cast<int>(LaneState::THROW_THRU_REJECT)})
    {
        SCOPED_TRACE(eState);
        MakeLane();
        EmptyStableScale();
        MotionControl(eState, LaneAction::REJECT_ITEM_FRONT, LaneAction::REJECT_COMPLETE);
        EXPECT_EQ(0, Traces("IH: Unknown Exception in MotionControl !!!"));
        EXPECT_EQ(1, Traces("without its item record - nothing to carry back"));
        EXPECT_EQ((std::vector<std::string>{"1-1-0"}), Belts());
        EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());

        // An event in the state finds no record either.
        m_lane->Lane().State = eState;
        Run({"board aF1000000", "expire 10"});
        EXPECT_EQ(0, Traces("IH: Unknown Exception in MotionControl !!!"));
        TearDown();
        SetUp();
    }
}

} // namespace
