// Flat items on the full lane: scripts of commands, scale and arch messages and timer
// expiries for an item the security record calls flat (with or without weight), alone on
// the lane or following another item. A flat item is followed by its timers and its stable
// weights; the scripts check the decisions, timers and log results that come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneScenarioLane.h"
#include "SecurityRecordType.h"

namespace
{
using namespace FullLaneScenario;
using FL = FullLaneItemHandler;
using VS = FullLaneItemHandlerSupport;
namespace T = FullLaneTimers;

// The scripted item, flat (and weightless when asked); a weight is judged only once every
// required event was seen, as the lane's own support does.
class FlatSupport : public ScriptedSupport
{
public:
    // The weight is stored first, then the event mask is checked, and only then is a verdict
    // given. A weight that comes too early therefore returns NOT_VALIDATED but stays in the item
    // log, where a later event can still judge it.
    int ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event, int RequiredEventMask) override
    {
        if (Event->Motion == Ev::VALID_WEIGHT && Item->ItemLog != nullptr)
            Item->ItemLog->SetMeasuredWeight(Event->EventData);
        // Every bit of the mask must be set in CurrentState, not just one. With a mask of 3 and a
        // state of 1 the AND gives 1, which differs from 3, so the weight is not judged yet.
        if ((Item->CurrentState & RequiredEventMask) != RequiredEventMask)
            return NOT_VALIDATED;
        // An item without a log counts as not fitting, so it ends as INVALID instead of
        // dereferencing null. The comparison is exact: one unit above or below the fitting weight
        // is already wrong.
        const bool bFits = Item->ItemLog != nullptr && Item->ItemLog->GetMeasuredWeight() == m_nFittingWeight;
        // The validated flag is written only together with a verdict. An early NOT_VALIDATED
        // return leaves the flag as it was.
        if (Item->ValidationDataPtr != nullptr)
            Item->ValidationDataPtr->SetWeightValidated(bFits);
        return bFits ? VALID : INVALID;
    }
    // This is true for both kinds of item under test. Which of the two flat handlings an item gets
    // depends on IsItemWeightLess: FLAT_NO_WT_HANDLING when that is true, FLAT_HANDLING otherwise.
    bool IsItemFlat(ItemMotionBaseStr*) override { return true; }
    bool IsItemWeightLess(ItemMotionBaseStr*) override { return m_bNoWeight; }

    // MakeFlatLane sets this before the support is put on the lane, so the first scan already sees
    // the right kind of item.
    bool m_bNoWeight = false;
};

// The processors called straight, where a script cannot reach them alone.
class FlatLane : public ScenarioLane
{
public:
    using ScenarioLane::ScenarioLane;
    using FullLaneItemHandler::Process1FlatItem;
    using FullLaneItemHandler::Process1FlatNoWeightItem;
    using FullLaneItemHandler::ProcessMultFollowFlatItem;
    using FullLaneItemHandler::ProcessMultFollowFlatNoWeightItem;
    using FullLaneItemHandler::ItemSecurity;

    // One event on the current event, as the entry points record it.
    void Event(int nEvent, int nData = 0, int nTime = 0) { UpdateCurrentEvent(nEvent, nData, nTime); }
};

// Fixture for the lone item and base of the follow fixture. MakeFlatLane has to run before Lane,
// Item or m_flat is used. Tests that loop over cases call TearDown and SetUp themselves, because
// gtest runs that pair only once per test.
class FullLaneFlatItemTest : public ScenarioFrame
{
protected:
    // Lane() casts to FlatLane without a check, so this override must go on returning a FlatLane
    // or a class derived from it.
    ScenarioLane* NewScenarioLane() override { return new FlatLane(&m_source, "Tests", "FullIH"); }

    // Builds the lane and swaps in a flat support. The order matters: m_lane has to exist before
    // UseSupport is called on it, and the weightless flag has to be set before any script runs.
    void MakeFlatLane(bool bNoWeight = false)
    {
        MakeLane();
        // A fatal assertion inside MakeLane ends only that function. This check stops here too,
        // before m_lane is dereferenced.
        ASSERT_FALSE(HasFatalFailure());
        m_flat = new FlatSupport;
        m_flat->m_bNoWeight = bNoWeight;
        m_lane->UseSupport(m_flat);
        // Both pointers name the same object. Tests reach the base settings, such as m_eTransport
        // and m_bLong, through m_support, and use m_flat for what FlatSupport adds.
        m_support = m_flat;
    }

    FlatLane& Lane() { return static_cast<FlatLane&>(*m_lane); }
    // Index 0 is the lone item or the lead, and index 1 is the item that follows it. The tests
    // assert that the result is not null before they rely on it.
    FL::ItemMotionStr* Item(int n = 0) { return m_lane->Active(n); }

    // Builds the script step for a stable weight, padded to seven digits. 250 becomes "board
    // s0000025000" and 400 becomes "board s0000040000".
    static std::string Weight(int nWeight)
    {
        // The usual step takes 17 characters and the terminator. Even the longest int, 11
        // characters with its sign, stays within the 32 bytes.
        char sz[32];
        std::snprintf(sz, sizeof sz, "board s0%07d00", nWeight);
        return sz;
    }

    // Turns each recorded timer call into text and looks for an exact match: option 0 gives "kill
    // 14", any other option gives "set 58 4000". It searches everything recorded since the last
    // m_source.Clear(), so a test clears first when it must tie a call to one particular step.
    bool TimerCalled(const std::string& strCall) const
    {
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            if ((call.nOption == 0 ? "kill " + std::to_string(call.nId)
                                   : "set " + std::to_string(call.nId) + " " + std::to_string(call.nLength)) == strCall)
                return true;
        return false;
    }

    // Counts the control lines that end with the command, so whatever stands in front of it on the
    // line does not matter.
    int Sent(const std::string& strCommand) const
    {
        int nCount = 0;
        // The length is compared first because the subtraction is unsigned. For a line shorter
        // than the command it would wrap to a huge position, and compare would throw
        // std::out_of_range.
        for (const std::string& strLine : m_source.ControlLines())
            if (strLine.size() >= strCommand.size() &&
                strLine.compare(strLine.size() - strCommand.size(), std::string::npos, strCommand) == 0)
                ++nCount;
        return nCount;
    }

    // The cast to int lets the count be compared with plain int literals without signed and
    // unsigned mixing. Trace counts are reset through CaptureRecord, while m_source.Clear() resets
    // the recorded timer calls, so some tests clear both.
    int Traces(const char* szText) { return static_cast<int>(CaptureCount(szText)); }

    // Null until MakeFlatLane runs, and set to a new support by each further call.
    FlatSupport* m_flat = nullptr;
};

// ---- The lone flat item ----

TEST_F(FullLaneFlatItemTest, AFlatItemIsWeighedAfterBothRecordsAndRunsOnItsTimers)
{
    MakeFlatLane();
    Run({"scan A", "sec A", "pos A"});
    ASSERT_NE(nullptr, Item());
    EXPECT_EQ(FL::FLAT_HANDLING, Item()->ItemHandlingType);
    // Not weighed yet: the on-belt timer and the lane's flat-validate timer run.
    EXPECT_TRUE(TimerCalled("set 14 5000"));
    EXPECT_TRUE(TimerCalled("set 43 2000"));
    EXPECT_EQ(VS::VALIDATED_HEIGHT, Item()->ValidItem);

    // Forgets the timers started by the three records, so that the set and kill checked next can
    // only come from the weight.
    m_source.Clear();
    // The fitting weight ends the wait on the belt. Timer 14 is killed, so the customer is not
    // prompted for an item that was already weighed, and timer 61 is armed to start the rear belt.
    Run({Weight(250)});
    EXPECT_EQ(VS::VALID, Item()->ValidWeight);
    EXPECT_EQ(VS::VALID, Item()->ValidItem); // height forced valid once both records were in
    EXPECT_TRUE(TimerCalled("set 61 2000"));
    EXPECT_TRUE(TimerCalled("kill 14"));
    EXPECT_EQ(FL::PROCESS_ITEM, Item()->Action);

    // From here the timers pass control along without any arch message: the expiry of 61 starts
    // the rear belt and arms 58 for 4000, and the expiry of 58 logs the item as validated and
    // leaves the lane empty.
    Run({"expire 61"});
    EXPECT_EQ(LaneAction::START_REAR_BELT, m_lane->Lane().Action.Value());
    EXPECT_TRUE(TimerCalled("set 58 4000"));
    Run({"expire 58"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(1, Traces("IH:FLAT_ITEM_VALIDATION_TIMER Event - FINAL Validation of FLAT Item - A "));
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
}

TEST_F(FullLaneFlatItemTest, AFrontBreakAnswersTrueAfterTheChecksAndChangesNothingElse)
{
    MakeFlatLane();
    Run({"scan A", "sec A", "pos A", Weight(400)});
    ASSERT_NE(nullptr, Item());
    // A first wrong weight is judged again on the next one.
    EXPECT_EQ(VS::NOT_VALIDATED, Item()->ValidWeight);
    EXPECT_EQ(VS::VALIDATED_HEIGHT, Item()->ValidItem);
    // Both next actions are noted before the processor is called directly, so the comparison
    // afterwards shows that the front break changed neither the item's action nor the lane's.
    const FL::ItemAction eAction = Item()->NewAction;
    const int nLaneAction = m_lane->Lane().NewAction.Value();
    m_source.Clear();

    Lane().Event(Ev::FRONT_BREAK);
    // True tells the caller that the item is not flat after all. The conversion to NORMAL_HANDLING
    // further down is what item security makes of that answer.
    EXPECT_TRUE(Lane().Process1FlatItem(Item()));
    // Judged with the front break seen: the wrong weight now stays wrong.
    EXPECT_EQ(VS::INVALID, Item()->ValidWeight);
    EXPECT_EQ(VS::INVALID_WEIGHT, Item()->ValidItem);
    EXPECT_EQ(eAction, Item()->NewAction);
    EXPECT_EQ(nLaneAction, m_lane->Lane().NewAction.Value());
    // The flat processor hands the break over without counting it, and it neither sets nor kills a
    // timer.
    EXPECT_EQ(0, Item()->FrontBreakCount);
    EXPECT_TRUE(m_source.m_timers.empty());

    // Through item security the item goes on as a normal item.
    Run({"board aF1000000"});
    EXPECT_EQ(FL::NORMAL_HANDLING, Item()->ItemHandlingType);
    EXPECT_EQ(1, Traces("IH:  CONVERTED from Flat handling to NORMAL!!!!"));
}

TEST_F(FullLaneFlatItemTest, AWrongWeightIsJudgedAgainUntilTheFlatValidateTimerRanOut)
{
    struct Case
    {
        const char* szName;
        std::vector<std::string> script;
        VS::ValidationState eWeight;
        VS::ValidationState eItem;
    };
    const std::string strWrong = Weight(400), strRight = Weight(250);
    // Timer 43 bounds the time for correcting a weight. 400 followed by 250 within that time ends
    // as VALID. Once 43 has expired, the same 250 only brings the item to RECHECK_WEIGHT, although
    // the support finds that it fits.
    const std::vector<Case> cases = {
        {"wrong then right", {strWrong, strRight}, VS::VALID, VS::VALID},
        {"wrong, the lane timer, right", {strWrong, "expire 43", strRight}, VS::RECHECK_WEIGHT, VS::RECHECK_WEIGHT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeFlatLane();
        Run({"scan A", "sec A", "pos A"});
        Run(c.script);
        ASSERT_NE(nullptr, Item());
        EXPECT_EQ(c.eWeight, Item()->ValidWeight);
        EXPECT_EQ(c.eItem, Item()->ValidItem);
        // Gives each case a new lane. Ending on SetUp keeps the fixture ready for the next pass,
        // for the code after the loop and for the TearDown that gtest runs at the end.
        TearDown();
        SetUp();
    }
    // After the lane timer the wrong weight stands: the next stable weight pauses the item to
    // be fixed (3000 ms) and holds it.
    MakeFlatLane();
    Run({"scan A", "sec A", "pos A", strWrong, "expire 43"});
    EXPECT_EQ(VS::INVALID_WEIGHT, Item()->ValidItem);
    Run({strWrong});
    EXPECT_TRUE(TimerCalled("set 30 3000"));
    EXPECT_EQ(FL::HOLD_FOR_VALIDATION, Item()->NewAction);
}

TEST_F(FullLaneFlatItemTest, AnItemNeverWeighedIsPromptedTwiceThenRejectedUnlessItMayPassAround)
{
    MakeFlatLane();
    // Each expiry of timer 14 goes one step further. The first plays audio 1 and waits 6000, the
    // second plays audio 2 and waits 7000, and the third rejects the item as not placed on the
    // belt.
    Run({"scan A", "sec A", "pos A", "expire 14"});
    EXPECT_EQ(1, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    EXPECT_TRUE(TimerCalled("set 14 6000"));
    Run({"expire 14"});
    EXPECT_EQ(1, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO2_MSG"));
    EXPECT_TRUE(TimerCalled("set 14 7000"));
    // Checked after the second prompt, so the single reject counted below must come from the third
    // expiry.
    EXPECT_EQ(0, m_lane->m_nRejects);
    Run({"expire 14"});
    EXPECT_EQ(VS::NOT_PLACED_ON_BELT, Item()->ValidItem);
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
    EXPECT_EQ(1, m_lane->m_nRejects);
    EXPECT_EQ(1, Traces("IH:Reject of FLAT Item because Item not placed on belt - A "));
    TearDown();
    SetUp();

    // An optional item of 2 or less passes around at the first expiry.
    MakeFlatLane();
    m_support->m_eTransport = TransportMethodDefinition::TRANSPORT_METHOD_OPTIONAL;
    // A weight of 2 is not the fitting weight, so the item is still unvalidated when timer 14
    // expires. It is then logged as validated with the PassAround mark, without a prompt.
    Run({"scan A", "sec A", "pos A", Weight(2), "expire 14"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED PassAround"}), m_lane->m_logs);
    EXPECT_EQ(0, Sent("cmd=PLAY_NOT_ON_BELT_AUDIO1_MSG"));
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
}

TEST_F(FullLaneFlatItemTest, TheBetweenArchesTimerValidatesOnlyAFlatHeight)
{
    // The two sides of the limit: 49 still counts as flat and is validated, 50 does not and is
    // rejected as not placed on the belt.
    for (int nHeight : {49, 50})
    {
        SCOPED_TRACE(nHeight);
        MakeFlatLane();
        Run({"scan A", "sec A", "pos A", Weight(250)});
        ASSERT_NE(nullptr, Item());
        Item()->ItemLog->SetMeasuredHeight(nHeight);
        // No arch message was sent, so the item has no between-arches timer of its own. Writing
        // the id by hand lets the expiry of 24 find this item.
        Item()->BetweenArchesTimeoutID = T::FRONT_TO_REAR_ARCH_TIMER;
        Run({"expire 24"});
        if (nHeight < 50)
            EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
        else
        {
            // Only a validated entry is ruled out here. Other log lines that go with a reject are
            // allowed, which is why the list is not required to be empty.
            EXPECT_EQ(0, std::count(m_lane->m_logs.begin(), m_lane->m_logs.end(), "A VALIDATED"));
            EXPECT_EQ(VS::NOT_PLACED_ON_BELT, Item()->ValidItem);
            EXPECT_EQ(1, m_lane->m_nRejects);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatItemTest, AWeightRisingAfterValidationRejectsUnlessTheHoldReleaseReplacesIt)
{
    struct Case
    {
        const char* szName;
        bool bFrontMultiBreakDone;
        FL::ItemAction eAction;
        FL::ItemAction eNewAction;
        VS::ValidationState eValid;
    };
    // Each case raises a valid 250 to 300. If the front check is not done, the item is rejected.
    // If it is done, an item that is waiting or held is released to PROCESS_ITEM and stays VALID,
    // while one already running keeps the reject with INVALID_WT_CHANGE.
    const std::vector<Case> cases = {
        {"check not done", false, FL::PROCESS_ITEM, FL::REJECT_ITEM, VS::INVALID_WT_CHANGE},
        {"check done, waiting", true, FL::NO_ITEM_ACTION, FL::PROCESS_ITEM, VS::VALID},
        {"check done, held", true, FL::HOLD_FOR_VALIDATION, FL::PROCESS_ITEM, VS::VALID},
        // The reject stands and says why.
        {"check done, running", true, FL::PROCESS_ITEM, FL::REJECT_ITEM, VS::INVALID_WT_CHANGE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeFlatLane();
        Run({"scan A", "sec A", "pos A", Weight(250)});
        ASSERT_NE(nullptr, Item());
        Item()->FrontMultBreakItemDone = c.bFrontMultiBreakDone;
        // Action is the committed action and NewAction the one being decided. Overwriting Action
        // after the first weight lets the case choose what the item was doing when the heavier
        // weight arrived.
        Item()->Action = c.eAction;
        // Drops the traces of the set-up, so the scanner and weight messages counted below belong
        // to the 300 alone.
        CaptureRecord::Get().Clear();
        Run({Weight(300)});
        EXPECT_EQ(c.eNewAction, Item()->NewAction);
        EXPECT_EQ(c.eValid, Item()->ValidItem);
        EXPECT_EQ(c.bFrontMultiBreakDone ? 1 : 0, Traces("IH:NewWgt after Validation VW - 250  New Wt - 300"));
        if (c.bFrontMultiBreakDone)
        {
            // The weight is put back, the scanner stays disabled, the release arms the check again.
            EXPECT_EQ(250, Item()->ItemLog->GetMeasuredWeight());
            // At least one disable request is enough here. The firm rule is the next one: no
            // enable request may follow, or the scanner would take a new item while this one is
            // still being settled.
            EXPECT_LE(1, Traces("IH: Disable Scanner Requested.- DisableScanner()"));
            EXPECT_EQ(0, Traces("IH: Ready Next Item Requested.- EnableScanner()"));
        }
        EXPECT_EQ(c.eNewAction == FL::REJECT_ITEM ? 1 : 0, m_lane->m_nRejects);
        TearDown();
        SetUp();
    }
    // Lighter, or in the rear arch: no change.
    MakeFlatLane();
    // 200 against the validated 250 gives a difference of -50. A drop is only traced, and the item
    // stays VALID.
    Run({"scan A", "sec A", "pos A", Weight(250), Weight(200)});
    EXPECT_EQ(1, Traces("IH: Flat Item - Wgt change but Still VALID!!   diff = -50"));
    EXPECT_EQ(VS::VALID, Item()->ValidItem);
}

TEST_F(FullLaneFlatItemTest, TheRearArchDecidesInsteadOfTheFlatTimer)
{
    MakeFlatLane();
    // The expiry of 61 is needed first because it arms timer 58, the timer that the rear arch has
    // to take over from.
    Run({"scan A", "sec A", "pos A", Weight(250), "expire 61"});
    m_source.Clear();
    // In these scripts aR1 is a break of the rear arch and aR2 its unbreak; aF1 and aF2 are the
    // same for the front arch. The break kills timer 58 and arms 33 and 20, so that only the rear
    // arch path is left to decide.
    Run({"board aR1000000"});
    EXPECT_TRUE(TimerCalled("kill 58"));
    EXPECT_TRUE(TimerCalled("set 33 3000"));
    EXPECT_TRUE(TimerCalled("set 20 1600"));
    EXPECT_EQ(FL::FINAL_VALIDATION, Item()->NewAction);
    // A late expiry of the flat timer changes nothing.
    Run({"expire 58"});
    EXPECT_TRUE(m_lane->m_logs.empty());
    // The break alone only moved the item to FINAL_VALIDATION. The log now holds exactly one
    // entry, which also shows that the late expiry of 58 did not validate the item a second time.
    Run({"board aR2000000", "expire 20"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
}

TEST_F(FullLaneFlatItemTest, TheFrontMultiBreakCheckEndsAndANewFrontPassageRejectsWithAReason)
{
    struct Case
    {
        const char* szName;
        int nBreaks, nUnbreaks;
        bool bDone;
        FL::ItemAction eNewAction;
    };
    // Equal counts mean that everything that entered the front arch has left it. With 2 breaks and
    // 1 unbreak something is still in the beam when the timer ends, so the item is rejected.
    for (const Case& c : std::vector<Case>{{"counts equal", 1, 1, true, FL::PROCESS_ITEM},
                                           {"still in the arch", 2, 1, false, FL::REJECT_ITEM}})
    {
        SCOPED_TRACE(c.szName);
        MakeFlatLane();
        Run({"scan A", "sec A", "pos A", Weight(250)});
        Item()->FrontBreakCount = c.nBreaks;
        Item()->FrontUnBreakCount = c.nUnbreaks;
        Item()->FrontMBTimeoutID = T::FRONT_MB_TIMER;
        m_source.Clear();
        Run({"expire 51"});
        EXPECT_EQ(c.bDone, Item()->FrontMultBreakItemDone);
        // Checks both directions. When the check is done, timer 58 is started with 2500 instead of
        // the 4000 used after timer 61; when the item is rejected, no such timer may be set.
        EXPECT_EQ(c.bDone, TimerCalled("set 58 2500"));
        EXPECT_EQ(c.eNewAction, Item()->NewAction);
        EXPECT_EQ(c.bDone ? VS::VALID : VS::INVALID_MULTIPLE_BREAK, Item()->ValidItem);
        TearDown();
        SetUp();
    }
    // Once the check is done, a new passage through the front arch rejects the item with
    // INVALID_MULTIPLE_BREAK, so that the reject carries a status.
    MakeFlatLane();
    Run({"scan A", "sec A", "pos A", Weight(250)});
    Item()->FrontMultBreakItemDone = true;
    Lane().Event(Ev::FRONT_UNBREAK);
    // False here means that the item is still handled as flat and was rejected by its own rules. A
    // front break, by contrast, returns true and passes the item on to normal handling.
    EXPECT_FALSE(Lane().Process1FlatItem(Item()));
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
    EXPECT_EQ(VS::INVALID_MULTIPLE_BREAK, Item()->ValidItem);
    EXPECT_EQ(FL::BETWEEN_ARCHES, Item()->RejectStartPosition);
    // The closing step repeats while the reject stands.
    Lane().Event(Ev::IN_MOTION);
    Lane().Process1FlatItem(Item());
    EXPECT_EQ(2, Traces("IH:Reject Item  ItemID - A,  Reject Type - "));
}

// ---- The lone flat item without weight ----

TEST_F(FullLaneFlatItemTest, AWeightlessFlatItemRunsOnItsSaleRecordAndItsFlatTimerLength)
{
    struct Case
    {
        const char* szName;
        bool bAllowZero;
        bool bNewItem;
        const char* szFlatTimer;
    };
    // Timer 58 takes the longer 7000 only when the item is new and zero weight is not allowed for
    // new items. Changing either condition brings back 4000.
    const std::vector<Case> cases = {
        {"new item, zero weight not allowed", false, true, "set 58 7000"},
        {"known item", false, false, "set 58 4000"},
        {"new item, zero weight allowed", true, true, "set 58 4000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // The options are set before the lane is made, so the lane never works with other values.
        m_options["NewFlatItemValidationTime"] = "7000";
        m_options["AllowZeroWgtForNewItem"] = c.bAllowZero ? "true" : "false";
        MakeFlatLane(true);
        Run({"scan A", "sec A"});
        ASSERT_NE(nullptr, Item());
        EXPECT_EQ(FL::FLAT_NO_WT_HANDLING, Item()->ItemHandlingType);
        // The new-item flag must be in place before timer 58 is set, because it decides the length
        // of that timer.
        Item()->SecPtr->SetNewItemDetected(c.bNewItem);
        m_source.Clear();
        // Without a weight to wait for, the sale record itself lets the item run and arms timer
        // 61. A flat item with weight reaches this point only at its stable weight.
        Run({"pos A"});
        EXPECT_EQ(1, Traces("IH:POS recv'd - Flat/No Wgt item - Process item"));
        EXPECT_EQ(FL::PROCESS_ITEM, Item()->Action);
        EXPECT_TRUE(TimerCalled("set 61 2000"));
        Run({"expire 61"});
        EXPECT_EQ(LaneAction::START_REAR_BELT, m_lane->Lane().Action.Value());
        EXPECT_TRUE(TimerCalled(c.szFlatTimer));
        Run({"expire 58"});
        EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
        EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, m_lane->Lane().State.Value());
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatItemTest, TheWeightlessItemsFlatTimerValidatesUnlessTheItemIsInvalid)
{
    struct Case
    {
        VS::ValidationState eValid;
        bool bBagged;
        int nUnknownTraces; // "Invalid ValidItem Type - %d"
    };
    // An undecided status, NOT_VALIDATED or RECHECK_WEIGHT, does not keep a weightless item from
    // being validated. INVALID_WEIGHT rejects it, and INVALID rejects it too but is also traced as
    // a type the timer rule does not know.
    for (const Case& c : std::vector<Case>{{VS::NOT_VALIDATED, true, 0},
                                           {VS::RECHECK_WEIGHT, true, 0},
                                           {VS::INVALID_WEIGHT, false, 0},
                                           {VS::INVALID, false, 1}})
    {
        SCOPED_TRACE(c.eValid);
        MakeFlatLane(true);
        Run({"scan A", "sec A", "pos A", "expire 61"});
        ASSERT_NE(nullptr, Item());
        // The status is forced after the rear belt has started, so the expiry of 58 is the only
        // step left that can act on it.
        Item()->ValidItem = c.eValid;
        Run({"expire 58"});
        // One comparison covers both outcomes: the log must equal this single entry when the item
        // is bagged and must differ from it otherwise.
        EXPECT_EQ(c.bBagged, m_lane->m_logs == std::vector<std::string>{"A VALIDATED"});
        EXPECT_EQ(c.bBagged ? 0 : 1, m_lane->m_nRejects);
        EXPECT_EQ(c.nUnknownTraces, Traces("Invalid ValidItem Type - "));
        EXPECT_EQ(c.bBagged ? 0 : 1, Traces("IH:Reject of FLAT & 0 WEIGHT Item because of Invalid Height or Weight - A "));
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatItemTest, ARearBreakWhileStillInTheFrontArchMarksTheWeightlessItemLong)
{
    for (bool bLong : {false, true})
    {
        SCOPED_TRACE(bLong ? "long item" : "short item");
        MakeFlatLane(true);
        m_support->m_bLong = bLong;
        Run({"scan A", "sec A", "pos A", "expire 61"});
        ASSERT_NE(nullptr, Item());
        // One front break without an unbreak means that the item still covers the front arch. When
        // the rear arch then breaks, it reaches across both.
        Item()->FrontBreakCount = 1; // broke the front arch, never left it
        m_source.Clear();
        Run({"board aR1000000"});
        // The long mark is written in both cases. The support's own answer only decides what
        // follows: a long item is held to be weighed, a short one is rejected for an impossible
        // combination of breaks.
        EXPECT_TRUE(Item()->ItemLog->GetLongItem());
        EXPECT_TRUE(TimerCalled("kill 58"));
        EXPECT_TRUE(TimerCalled("set 33 6000"));
        if (bLong)
        {
            // Not weighed: stopped to weigh.
            EXPECT_EQ(FL::HOLD_FOR_VALIDATION, Item()->NewAction);
            EXPECT_TRUE(TimerCalled("set 27 3000"));
            EXPECT_EQ(0, m_lane->m_nRejects);
        }
        else
        {
            EXPECT_EQ(VS::INVALID_BREAK_COMBINATION, Item()->ValidItem);
            EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
            EXPECT_EQ(1, m_lane->m_nRejects);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatItemTest, AnOverriddenWeightlessItemIsFollowedThroughTheFrontArch)
{
    MakeFlatLane(true);
    Run({"scan A", "sec A", "pos A"});
    ASSERT_NE(nullptr, Item());
    FL::ItemMotionStr* pItem = Item();
    Lane().Event(Ev::FRONT_BREAK, 0, 30);
    EXPECT_TRUE(Lane().Process1FlatNoWeightItem(pItem)); // without override: not flat after all
    pItem->Override = true;
    pItem->MultiBreakType = FL::SHORT_BREAK;
    // Clears the timers just before the loop, so the total of two checked at the end covers these
    // four breaks only.
    m_source.Clear();

    struct Step
    {
        int nTime;
        const char* szBreadTail;
    };
    // The first break starts the flat and multi-break timers; from the second on the time
    // since the last one writes the bread-tail, never turning LONG back into SHORT.
    for (const Step& step : std::vector<Step>{{30, "NONE"}, {18, "SHORT"}, {19, "LONG"}, {18, "LONG"}})
    {
        SCOPED_TRACE(step.nTime);
        Lane().Event(Ev::FRONT_BREAK, 0, step.nTime);
        EXPECT_FALSE(Lane().Process1FlatNoWeightItem(pItem));
        EXPECT_EQ(step.szBreadTail, std::string(pItem->ItemLog->GetBreadTail().StringOf().c_str()));
        EXPECT_EQ(FL::IN_FRONT_ARCH, pItem->NewPosition);
    }
    // Only the four breaks of the loop are counted. The one sent before the override was set
    // returned true and left the count alone.
    EXPECT_EQ(4, pItem->FrontBreakCount);
    EXPECT_TRUE(TimerCalled("set 58 3000"));
    EXPECT_TRUE(TimerCalled("set 51 1600"));
    EXPECT_EQ(2u, m_source.m_timers.size()); // both only at the first break
}

TEST_F(FullLaneFlatItemTest, TheWeightlessItemsFrontMultiBreakEndAndANewFrontUnbreakAfterIt)
{
    struct Case
    {
        const char* szName;
        int nBreaks, nUnbreaks;
        bool bOverride;
        bool bDone;
        bool bRestarted;
        bool bRejected;
    };
    // When timer 51 ends, 1 and 1 finish the check, 0 and 0 start the timer again because nothing
    // has reached the arch, and 2 and 1 reject. With the override set, 2 and 1 finish the check as
    // well.
    const std::vector<Case> cases = {
        {"left the arch", 1, 1, false, true, false, false},
        {"nothing broke yet", 0, 0, false, false, true, false},
        {"still in the arch", 2, 1, false, false, false, true},
        {"overridden, counts differ", 2, 1, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeFlatLane(true);
        Run({"scan A", "sec A", "pos A"});
        ASSERT_NE(nullptr, Item());
        Item()->FrontBreakCount = c.nBreaks;
        Item()->FrontUnBreakCount = c.nUnbreaks;
        Item()->Override = c.bOverride;
        Item()->FrontMBTimeoutID = T::FRONT_MB_TIMER;
        m_source.Clear();
        Run({"expire 51"});
        EXPECT_EQ(c.bDone, Item()->FrontMultBreakItemDone);
        EXPECT_EQ(c.bRestarted, TimerCalled("set 51 1600"));
        // An item that is not rejected keeps VALIDATED_HEIGHT, since ending the front check does
        // not validate it.
        EXPECT_EQ(c.bRejected ? VS::INVALID_MULTIPLE_BREAK : VS::VALIDATED_HEIGHT, Item()->ValidItem);
        EXPECT_EQ(c.bRejected ? 1 : 0, m_lane->m_nRejects);
        TearDown();
        SetUp();
    }
    // After the check, a new front unbreak rejects with the reason written.
    MakeFlatLane(true);
    Run({"scan A", "sec A", "pos A"});
    Item()->FrontMultBreakItemDone = true;
    // Adjacent literals are joined, so the step is "board aF2000000", a front unbreak. It goes
    // through the whole message path instead of calling the processor directly.
    Run({"board aF20000" "00"});
    EXPECT_EQ(VS::INVALID_MULTIPLE_BREAK, Item()->ValidItem);
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
    EXPECT_EQ(1, m_lane->m_nRejects);
    EXPECT_EQ(1, Traces("IH: Mult Break Timer Ended and a NEW FU has occurred - Validate & clear!!"));
}

// ---- Flat items following another item ----

class FullLaneFlatFollowTest : public FullLaneFlatItemTest
{
protected:
    // A (the lead) weighed and running, B scanned behind it with both records; B is given
    // the handling its item set-up chose.
    void MakeFollowLane(bool bNoWeight, int nQuantity = 1)
    {
        MakeFlatLane(bNoWeight);
        // B gets only its scan and security record here. Its sale record is sent further down,
        // once its handling has been set.
        Run({"scan A", "sec A", "pos A", Weight(250), "scan B", "sec B"});
        ASSERT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
        ASSERT_NE(nullptr, Item(1));
        // Set by hand before the sale record arrives, so that the record is already processed
        // under the handling being tested.
        Item(1)->ItemHandlingType = bNoWeight ? FL::FLAT_NO_WT_HANDLING : FL::FLAT_HANDLING;
        // The sale message is written out in full because it must carry the quantity, which
        // decides the length of the follow item's multi-break timer.
        Command(ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG,
                "<AddItemResponse><RequestID>B</RequestID><LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>" +
                    std::to_string(nQuantity) + "</Quantity></LineItem></AddItemResponse>");
        // Clears timers and traces last, so a follow test sees only what its own events cause and
        // nothing from the lead or the set-up.
        m_source.Clear();
        CaptureRecord::Get().Clear();
    }
    // Sends one event straight to the processor that matches the item's present handling, without
    // leaving it to the lane to pick the item. As with the lone item, true means that it is not
    // flat after all.
    bool Follow(FL::ItemMotionStr* pItem, int nEvent, int nData = 0)
    {
        Lane().Event(nEvent, nData);
        return pItem->ItemHandlingType == FL::FLAT_NO_WT_HANDLING ? Lane().ProcessMultFollowFlatNoWeightItem(pItem)
                                                                  : Lane().ProcessMultFollowFlatItem(pItem);
    }
};

TEST_F(FullLaneFlatFollowTest, AFollowItemCommitsItsActionEveryEventAndItsRejectOnce)
{
    for (bool bNoWeight : {false, true})
    {
        SCOPED_TRACE(bNoWeight ? "without weight" : "flat");
        MakeFollowLane(bNoWeight);
        FL::ItemMotionStr* pB = Item(1);
        pB->NewAction = FL::VALIDATE_ITEM;
        pB->NewPosition = FL::FRONT_BELT;
        // The event itself decides nothing, yet the call still commits NewAction to Action and
        // NewPosition to Position.
        EXPECT_FALSE(Follow(pB, Ev::IN_MOTION)); // no rule of its own
        EXPECT_EQ(FL::VALIDATE_ITEM, pB->Action);
        EXPECT_EQ(FL::FRONT_BELT, pB->Position);
        // Safety sensors belong to the lead.
        Follow(pB, Ev::SAFETY_SENSOR_OPEN);
        EXPECT_EQ(1, Traces("Safety Sensor Open - Should not be processed in follow item handler"));
        EXPECT_EQ(FL::VALIDATE_ITEM, pB->NewAction);

        Follow(pB, Ev::ABORT_RCV);
        // The abort is sent twice on purpose. The reject trace must still appear once, whereas a
        // lone item repeats its closing step for as long as the reject stands.
        Follow(pB, Ev::ABORT_RCV);
        EXPECT_EQ(FL::REJECT_ITEM, pB->Action);
        EXPECT_EQ(FL::REJECT_ITEM, pB->MultActionHold);
        EXPECT_EQ(VS::INVALID, pB->ValidWeight);
        EXPECT_EQ(VS::INVALID, pB->ValidHeight);
        EXPECT_EQ(1, Traces("IH:Reject Item  ItemID - B,  Reject Type - "));
        // The lead's lane action is not touched by a follow item's reject.
        EXPECT_NE(LaneAction::REJECT, m_lane->Lane().NewAction.Value());
        EXPECT_TRUE(Follow(pB, Ev::FRONT_BREAK)); // not flat after all
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatFollowTest, TheFollowBetweenArchesTimerValidatesOnlyAHeightOfZero)
{
    // Stricter than for a lone item, where any height below 50 passes: behind another item only 0
    // is validated, and 1 is already rejected.
    for (int nHeight : {0, 1})
    {
        SCOPED_TRACE(nHeight);
        MakeFollowLane(false);
        FL::ItemMotionStr* pB = Item(1);
        pB->ItemLog->SetMeasuredHeight(nHeight);
        // The second item uses the base timer id plus one, here 24 + 1 = 25. The other follow
        // timers are numbered in the same way: 52, 59 and 62 stand beside 51, 58 and 61.
        pB->BetweenArchesTimeoutID = T::FRONT_TO_REAR_ARCH_TIMER + 1;
        Run({"expire 25"});
        if (nHeight == 0)
        {
            EXPECT_EQ((std::vector<std::string>{"B VALIDATED"}), m_lane->m_logs);
            // A follow item's decision is parked in MultActionHold. The item is already logged as
            // validated, but the lane stays in MULTIPLE_ITEMS because the lead is still on it.
            EXPECT_EQ(FL::BAG_ITEM, pB->MultActionHold);
        }
        else
        {
            EXPECT_TRUE(m_lane->m_logs.empty());
            EXPECT_EQ(VS::NOT_PLACED_ON_BELT, pB->ValidItem);
            EXPECT_EQ(FL::REJECT_ITEM, pB->MultActionHold);
        }
        EXPECT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatFollowTest, ASecondFrontUnbreakRejectsAFollowItemThatMayNotBreakTwice)
{
    for (FL::ItemMultiBreakType eBreak : {FL::NO_MULTI_BREAK, FL::MULTIPLE_ITEM})
    {
        SCOPED_TRACE(eBreak);
        MakeFollowLane(false);
        FL::ItemMotionStr* pB = Item(1);
        pB->MultiBreakType = eBreak;
        // The first unbreak is the normal end of a passage and is accepted for both types. Only
        // the second one tells them apart: NO_MULTI_BREAK is rejected, MULTIPLE_ITEM may go on.
        Follow(pB, Ev::FRONT_UNBREAK);
        EXPECT_NE(FL::REJECT_ITEM, pB->NewAction);
        Follow(pB, Ev::FRONT_UNBREAK);
        EXPECT_EQ(2, pB->FrontUnBreakCount);
        EXPECT_EQ(FL::BETWEEN_ARCHES, pB->Position);
        if (eBreak == FL::NO_MULTI_BREAK)
        {
            EXPECT_EQ(VS::INVALID_MULTIPLE_BREAK, pB->ValidItem);
            EXPECT_EQ(FL::REJECT_ITEM, pB->MultActionHold);
        }
        else
            EXPECT_NE(FL::REJECT_ITEM, pB->NewAction);
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatFollowTest, TheFollowMultiBreakTimerRunsLongerForASaleOfMoreThanEight)
{
    // The two sides of the limit: a quantity of 9 gives the front check 2500, a quantity of 8
    // still gets 1600.
    for (int nQuantity : {9, 8})
    {
        SCOPED_TRACE(nQuantity);
        MakeFollowLane(false, nQuantity);
        FL::ItemMotionStr* pB = Item(1);
        pB->MultiBreakType = FL::MULTIPLE_ITEM;
        pB->FrontBreakCount = 1;
        // Its weight found: judged, let run, and its front check armed.
        Follow(pB, Ev::VALID_WEIGHT, 250);
        EXPECT_EQ(VS::VALID, pB->ValidItem);
        EXPECT_EQ(FL::PROCESS_ITEM, pB->MultActionHold);
        EXPECT_TRUE(TimerCalled("set 62 2000"));
        EXPECT_TRUE(TimerCalled(nQuantity > 8 ? "set 52 2500" : "set 52 1600"));
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatFollowTest, TheWeightlessFollowItemValidatedByItsFlatTimerParksBagItem)
{
    MakeFollowLane(true);
    FL::ItemMotionStr* pB = Item(1);
    pB->FlatItemValidateTimerID = T::FLAT_ITEM_VALIDATION_TIMER + 1;
    Run({"expire 59"});
    EXPECT_EQ((std::vector<std::string>{"B VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(FL::BAG_ITEM, pB->MultActionHold);
    EXPECT_EQ(FL::REAR_BELT, pB->Position);
    EXPECT_EQ(LaneState::MULTIPLE_ITEMS, m_lane->Lane().State.Value());
    // B is validated and placed on the rear belt but still counted. Its parked BAG_ITEM does not
    // remove it while the lead is on the lane.
    EXPECT_EQ(2, m_lane->Lane().NumItems);
}

TEST_F(FullLaneFlatFollowTest, TheFollowFrontMultiBreakEndStartsTheFlatTimerOrRejects)
{
    // With 1 break and 1 unbreak the item has left the arch, so the flat timer starts. With 1 and
    // 0 it is still inside when the timer ends, and it is rejected.
    for (int nUnbreaks : {1, 0})
    {
        SCOPED_TRACE(nUnbreaks);
        MakeFollowLane(false);
        FL::ItemMotionStr* pB = Item(1);
        pB->FrontBreakCount = 1;
        pB->FrontUnBreakCount = nUnbreaks;
        pB->FrontMBTimeoutID = T::FRONT_MB_TIMER + 1;
        Run({"expire 52"});
        if (nUnbreaks == 1)
        {
            EXPECT_TRUE(TimerCalled("set 59 2500"));
            EXPECT_TRUE(pB->FrontMultBreakItemDone);
        }
        else
        {
            EXPECT_EQ(VS::INVALID_MULTIPLE_BREAK, pB->ValidItem);
            EXPECT_EQ(FL::REJECT_ITEM, pB->MultActionHold);
            // The log carries the multi-break reject status.
            EXPECT_EQ(m_lane->ConvertRejectReason(pB, VS::INVALID_MULTIPLE_BREAK).StringOf(),
                      pB->ItemLog->GetValidationStatus().StringOf());
            EXPECT_EQ(1, Traces("IH: Mult Break Timer Ended and an item is in the Front arch - REJECT!!"));
        }
        TearDown();
        SetUp();
    }
}

// Events a flat item's rules answer by changing nothing (or only a trace or its measured
// weight): each case readies its item, sends the event and checks the item kept its
// decision and no reject or bag followed.
TEST_F(FullLaneFlatFollowTest, EventsThatLeaveAFlatItemAsItWas)
{
    struct Case
    {
        const char* szName;
        bool bNoWeight;
        bool bFollow;
        std::function<void(FL::ItemMotionStr*)> prepare;
        std::vector<std::string> script;
        const char* szTrace; // expected once; null: none asked
    };
    // Most cases put a timer id back by hand, because a script this short leaves that timer
    // unarmed or, like timer 14 after a fitting weight, already killed. The expiry then reaches
    // the item and its rule has to ignore it.
    const std::vector<Case> cases = {
        {"lone: on-belt expiry of a weighed item", false, false,
         [](FL::ItemMotionStr* p) { p->ItemTimeoutID = T::ITEM_ON_BELT_TIMER; }, {"expire 14"}, nullptr},
        {"lone: heavier weight in the rear arch", false, false,
         [](FL::ItemMotionStr* p) { p->NewPosition = FL::IN_REAR_ARCH; }, {Weight(300)}, nullptr},
        {"lone: rear unbreak without a rear break", false, false, nullptr, {"board aR2000000"},
         "IH: LinkEventToItem - Received Rear Arch UnBreak that has no matching Rear Break - BAD"},
        {"weightless: on-belt expiry", true, false,
         [](FL::ItemMotionStr* p) { p->ItemTimeoutID = T::ITEM_ON_BELT_TIMER; }, {"expire 14"},
         "IH: Unknown Timer TIMEOUT  ID - 14"},
        {"weightless: between-arches expiry", true, false,
         [](FL::ItemMotionStr* p) { p->BetweenArchesTimeoutID = T::FRONT_TO_REAR_ARCH_TIMER; }, {"expire 24"},
         "IH: Unknown Timer TIMEOUT  ID - 24"},
        {"follow: rear-belt start after a front break", false, true,
         [](FL::ItemMotionStr* p) {
             // A front break means that B has already moved on to the arch, so the request to
             // start the rear belt comes too late and is only traced.
             p->FrontBreakCount = 1;
             p->StartRearBeltTimeoutID = T::START_REAR_BELT_TIMER + 1;
         },
         {"expire 62"}, "IH:  START_REAR_BELT_TIMER ocurred but Item had FB so Timer Ignored!!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        if (c.bFollow)
            MakeFollowLane(c.bNoWeight);
        else
        {
            MakeFlatLane(c.bNoWeight);
            Run({"scan A", "sec A", "pos A"});
            if (!c.bNoWeight)
                Run({Weight(250)});
            m_source.Clear();
            CaptureRecord::Get().Clear();
        }
        FL::ItemMotionStr* pItem = Item(c.bFollow ? 1 : 0);
        ASSERT_NE(nullptr, pItem);
        // A case may have nothing to prepare. Calling an empty std::function would throw
        // std::bad_function_call.
        if (c.prepare)
            c.prepare(pItem);
        const FL::ItemAction eAction = pItem->NewAction;
        const VS::ValidationState eValid = pItem->ValidItem;
        // Noted so that the test can show that the events arrived. The count must grow by one for
        // each script step; otherwise an event dropped on the way would look the same as one the
        // rules chose to ignore.
        const int nMotionControl = m_lane->m_nMotionControl;
        Run(c.script);
        EXPECT_EQ(eAction, pItem->NewAction);
        EXPECT_EQ(eValid, pItem->ValidItem);
        EXPECT_EQ(0, m_lane->m_nRejects);
        EXPECT_TRUE(m_lane->m_logs.empty());
        EXPECT_EQ(nMotionControl + static_cast<int>(c.script.size()), m_lane->m_nMotionControl);
        if (c.szTrace != nullptr)
        {
            EXPECT_EQ(1, Traces(c.szTrace));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatFollowTest, StableWeightsAWeighedItemOnlyRecordsOrTraces)
{
    // A weightless lone item waiting to be re-weighed keeps the new weight as measured.
    MakeFlatLane(true);
    Run({"scan A", "sec A", "pos A"});
    ASSERT_EQ(VS::VALIDATED_HEIGHT, Item()->ValidItem);
    // Forces the state the test needs: the height is validated while the weight still waits to be
    // checked again. The 180 sent next is kept as measured and traced, without a verdict being
    // asked for here.
    Item()->ValidWeight = VS::RECHECK_WEIGHT;
    Run({Weight(180)});
    EXPECT_EQ(180, Item()->ItemLog->GetMeasuredWeight());
    EXPECT_EQ(1, Traces("IH: UNUSUAL - Validated Height Before Validated Weight??"));
    TearDown();
    SetUp();

    // A validated flat follow item: a lighter weight only traces, an equal or heavier one
    // is judged again.
    struct Case
    {
        int nWeight;
        bool bRejected;
    };
    // Against the validated 250, a 200 is traced as a drop and stays VALID, another 250 stays
    // VALID without a trace, and 300 is rejected with INVALID_WT_CHANGE.
    for (const Case& c : std::vector<Case>{{200, false}, {250, false}, {300, true}})
    {
        SCOPED_TRACE(c.nWeight);
        MakeFollowLane(false);
        FL::ItemMotionStr* pB = Item(1);
        // This first weight makes B valid. The rule for a changed weight applies only to an item
        // that was validated before.
        Follow(pB, Ev::VALID_WEIGHT, 250);
        ASSERT_EQ(VS::VALID, pB->ValidItem);
        CaptureRecord::Get().Clear();
        Follow(pB, Ev::VALID_WEIGHT, c.nWeight);
        EXPECT_EQ(c.nWeight < 250 ? 1 : 0,
                  Traces("IH: Flat Item - Negative Wgt change after Validated!! Item could be leaving front Belt  VW - 250  "
                         "New Wt - 200"));
        EXPECT_EQ(c.bRejected ? VS::INVALID_WT_CHANGE : VS::VALID, pB->ValidItem);
        EXPECT_EQ(c.bRejected ? FL::REJECT_ITEM : FL::PROCESS_ITEM, pB->MultActionHold);
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneFlatFollowTest, ASafetySensorOrABlockedRearArchTurnsTheLaneToBaggingAreaFull)
{
    struct Case
    {
        const char* szName;
        bool bNoWeight;
        bool bFollow;
        bool bRearBlocked; // else a safety sensor opens
        bool bLaneToBaf;
        FL::ItemAction eNewAction;
        const char* szTrace;
    };
    const std::vector<Case> cases = {
        {"lone flat, safety sensor", false, false, false, true, FL::SAFETY_SENSOR_ERROR, "Flat ITEM - Start BAF Dialog"},
        {"lone weightless, safety sensor", true, false, false, true, FL::SAFETY_SENSOR_ERROR,
         "Safety Sensor Open - Start MULTI_ITEM_BAF processing"},
        {"lone flat, rear arch blocked", false, false, true, true, FL::REAR_ARCH_BLOCKED, "Multi ITEM - Start BAF Dialog"},
        {"follow flat, rear arch blocked", false, true, true, true, FL::REAR_ARCH_BLOCKED,
         "Multi ITEM - Start BAF Dialog"},
        // A weightless follow item only parks it; the lane stays with its lead.
        {"follow weightless, rear arch blocked", true, true, true, false, FL::REAR_ARCH_BLOCKED,
         "Multi ITEM - Start BAF Dialog"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        if (c.bFollow)
            MakeFollowLane(c.bNoWeight);
        else
        {
            MakeFlatLane(c.bNoWeight);
            Run({"scan A", "sec A", "pos A"});
            CaptureRecord::Get().Clear();
        }
        FL::ItemMotionStr* pItem = Item(c.bFollow ? 1 : 0);
        ASSERT_NE(nullptr, pItem);
        // Noted for the weightless follow item, whose blocked arch must leave the lane in the
        // state it had.
        const int eState = m_lane->Lane().State.Value();
        if (c.bRearBlocked)
        {
            m_lane->Lane().RearArchBlocked = true;
            // The timer belongs to one item: 33 for the first and 34 for the one behind it. The
            // expiry also needs RearArchBlocked to be set, otherwise it is ignored, as the last
            // part of this test shows.
            pItem->RearArchBlockedTimeoutID = T::REAR_ARCH_BLOCKED_TIMER + (c.bFollow ? 1 : 0);
            Run({"expire " + std::to_string(pItem->RearArchBlockedTimeoutID)});
            // Set in every blocked case, even for the weightless follow item that leaves the lane
            // state unchanged.
            EXPECT_TRUE(m_lane->Lane().RearArchBaf);
        }
        else
        {
            Lane().Event(Ev::SAFETY_SENSOR_OPEN);
            // The sensor event is recorded as the current event first, and ItemSecurity then works
            // on it. The order cannot be swapped, or the item would be judged on the previous
            // event.
            Lane().ItemSecurity(pItem);
            EXPECT_FALSE(m_lane->Lane().CustomerClearableBAF);
        }
        EXPECT_EQ(c.eNewAction, pItem->NewAction);
        EXPECT_EQ(c.bLaneToBaf ? static_cast<int>(LaneState::MULTI_ITEM_BAF) : eState, m_lane->Lane().State.Value());
        EXPECT_EQ(1, Traces(c.szTrace));
        TearDown();
        SetUp();
    }
    // Not blocked any more when the timer runs out: nothing.
    MakeFlatLane();
    Run({"scan A", "sec A", "pos A"});
    // The timer is armed by hand, but RearArchBlocked is left alone on this new lane. The expiry
    // therefore finds the arch free, and the item stays in process.
    Item()->RearArchBlockedTimeoutID = T::REAR_ARCH_BLOCKED_TIMER;
    Run({"expire 33"});
    EXPECT_EQ(LaneState::ITEM_IN_PROCESS, m_lane->Lane().State.Value());
    EXPECT_EQ(1, Traces("BAF Timer expired but Rear Arch  is NOT Blocked!! - IGNORE"));
}

} // namespace
