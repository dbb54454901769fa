// Scripts of the full lane's other item kinds and modes: pass-around items, shopper-entry
// items, the override item of supervisor mode, and the speed, force-validate and supervisor
// modes with their belt actions. Records, board messages and timer expiries go in as the
// lane receives them; the validation support is scripted as in the scenario tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneScenarioLane.h"

namespace
{
using namespace FullLaneScenario;
using FL = FullLaneItemHandler;
using VS = FullLaneItemHandlerSupport;
using TM = TransportMethodDefinition;
namespace T = FullLaneTimers;

// Same eleven-character layout as Stable() produces, but with '1' in the third place where
// Stable() writes '0', and with zeros for the weight. A case that uses it therefore shows what
// motion alone does, since no load is reported with it.
const char* const kInMotion = "board s0100000000";

// Replaces the units decision with a fixed answer, so one table can hold entries in pounds and in
// kilograms. UseMetric() is the only method it overrides; the rest comes from CNLS.
class KindsUnits : public CNLS
{
public:
    explicit KindsUnits(bool bMetric) : CNLS(true), m_bMetric(bMetric) {}
    bool UseMetric() override { return m_bMetric; }

private:
    bool m_bMetric;
};

class FullLaneItemKindsTest : public ScenarioFrame
{
protected:
    // These values are written after the base SetUp(), so they replace the ones it may have put
    // under the same names. The tolerance of 3 is what separates Stable(2) from Stable(3) in the
    // tables below. A test that needs another value writes it to m_options before it calls
    // MakeLane().
    void SetUp() override
    {
        ScenarioFrame::SetUp();
        m_options["ToleranceForWeightRequiredItems"] = "3";
        m_options["NotOnBeltRejectTimer"] = "9000";
        m_options["EnableDecimalQuantityEntry"] = "false";
        m_options["UseOverrideItemValidationTimeOn0WeighItems"] = "false";
        m_options["NewFlatItemValidationTime"] = "4000";
    }

    // Looks the first active item up afresh at each call and gives null once that item has been
    // removed. Tests where an event can settle the item check for null before they read its
    // fields.
    FL::ItemMotionStr* Item() { return m_lane->Active(0); }

    // One event as the lane records it, then item security and motion control.
    void Event(int nEvent, int nData = 0, int nTime = 0) { EventOn(Item(), nEvent, nData, nTime); }
    // The order matters: ItemSecurity() judges the event that UpdateCurrentEvent() has just
    // stored, and motion control then carries out the actions it left on the item and the lane.
    // The item may be settled and removed along the way, so a caller has to look it up again
    // before relying on it.
    void EventOn(FL::ItemMotionStr* pItem, int nEvent, int nData = 0, int nTime = 0)
    {
        m_lane->UpdateCurrentEvent(nEvent, nData, nTime);
        m_lane->ItemSecurity(pItem);
        m_lane->MotionControlImpl(__FILE__, __LINE__);
    }

    // The request ID is fixed to A, so the test must have scanned A first. strExtra goes in as
    // further child elements of the record, which is how the tables add tolerances, weight lists
    // or the pass-around setting.
    void Sec(const std::string& strType, const std::string& strExtra = "")
    {
        Command(ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG,
                "<SecurityRecord><RequestID>A</RequestID><ItemID>4011</ItemID><ItemType>" + strType + "</ItemType>" +
                    strExtra + "</SecurityRecord>");
    }
    // Sale record for the same fixed request A. strLine becomes the content of the LineItem
    // element, for example the weight or quantity the shopper entered.
    void Pos(const std::string& strLine)
    {
        Command(ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG,
                "<AddItemResponse><RequestID>A</RequestID><LineItem>" + strLine + "</LineItem></AddItemResponse>");
    }
    // Pads the weight to six digits: 300 becomes "000300" and the message "board s0000030000". The
    // weight must be from 0 to 999999, because a seventh digit would make the unsigned padding
    // length wrap round.
    static std::string Stable(int nWeight)
    {
        std::string strWeight = std::to_string(nWeight);
        return "board s00" + std::string(6 - strWeight.size(), '0') + strWeight + "00";
    }
    void ExpireItemTimer(unsigned int nId) { Run({"expire " + std::to_string(nId)}); }
    // Searches from the newest call backwards, so the latest setting of the timer decides and
    // earlier ones with another length do not count. The blank after the number keeps id 1 from
    // matching "set 17 ...". A timer that was not set at all gives false.
    bool LastSetOf(unsigned int nId, int nLength)
    {
        const std::vector<std::string> calls = Timers();
        const std::string strWanted = "set " + std::to_string(nId) + " " + std::to_string(nLength);
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->rfind("set " + std::to_string(nId) + " ", 0) == 0)
                return *it == strWanted;
        return false;
    }
};

// ---- Pass-around items ----

TEST_F(FullLaneItemKindsTest, APassAroundRetriesFiveTimesWhileTheLaneIsLoadedThenConfuses)
{
    MakeLane();
    m_support->m_eTransport = TM::TRANSPORT_METHOD_PASS_AROUND;
    Run({"scan A", "sec A", "pos A"});
    ASSERT_NE(nullptr, Item());
    ASSERT_EQ(FL::PASS_AROUND_HANDLING, Item()->ItemHandlingType);
    ASSERT_NE(0u, Item()->ItemTimeoutID);
    EXPECT_TRUE(Item()->ItemLog->GetPassAround());

    // A scale in motion fails the first check even though it carries nothing.
    Run({kInMotion});
    // The timer id is read from the item because it is given to the item while the test runs,
    // whereas the retry timer that follows has the fixed id 23.
    ExpireItemTimer(Item()->ItemTimeoutID);
    EXPECT_EQ(1, Sent("PASS_AROUND_ERROR_MSG"));
    EXPECT_TRUE(TimerCalled("set 23 5000"));

    // The load is needed to keep the retries failing. At timer 23 a scale in motion with clear
    // arches counts as empty, so without this record the first retry would complete the item
    // instead of asking again.
    Run({Stable(300)}); // something lies on the scale
    // The failed on-belt check has already sent one message. Retry 1 brings the count to 2 and
    // retry 5 to 6, and the lane is not confused in between.
    for (int i = 1; i <= 5; ++i)
    {
        Run({"expire 23"});
        EXPECT_EQ(1 + i, Sent("PASS_AROUND_ERROR_MSG"));
        EXPECT_EQ(0, m_lane->m_nConfused);
        // The count has a field of its own: the bread-tail timer field stays free.
        EXPECT_EQ(0u, Item()->BreadtailHeightValidateTimerID);
    }
    // The sixth expiry finds the five retries used up. It confuses the lane and sends no further
    // message, so the count stays at 6.
    Run({"expire 23"});
    EXPECT_EQ(6, Sent("PASS_AROUND_ERROR_MSG"));
    EXPECT_EQ(1, m_lane->m_nConfused);
    EXPECT_EQ(FL::ECS_ItemSpecificValidated, m_lane->m_eLastConfused);
    // Confused mode settles the item that has its sale record: sent unchecked, with the
    // pass-around mark of the sale record, and removed; the lane waits for the attendant.
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK PassAround"}), m_lane->m_logs);
    EXPECT_EQ(nullptr, Item());
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_EQ(LaneState::CONFUSED, m_lane->Lane().State.Value());
    EXPECT_EQ(1, Sent("CONFUSED_MSG"));
}

// Each case first fails the on-belt check under a load of 300, then puts the lane into the state
// under test and lets the retry timer expire once. Completion shows as a log entry with the
// message count still at 1, failure as a second message and an empty log.
TEST_F(FullLaneItemKindsTest, AtThePassAroundTimerOnlyALoadedScaleOrABlockedArchCounts)
{
    struct Case
    {
        const char* szName;
        std::vector<std::string> lane;
        bool bComplete;
    };
    // Rows two and three lie on either side of the tolerance of 3: 2 passes and 3 does not. Rows
    // one and four share the scale in motion, which passes on its own, so the failure of row four
    // comes from the blocked arch.
    const std::vector<Case> cases = {
        {"scale in motion, arches clear", {kInMotion}, true},
        {"stable scale below the tolerance", {Stable(2)}, true},
        {"stable scale at the tolerance", {Stable(3)}, false},
        {"front arch blocked", {kInMotion, "board aF1000000"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        m_support->m_eTransport = TM::TRANSPORT_METHOD_PASS_AROUND;
        // The stable 300 makes the on-belt check fail, which is what brings the item to the retry
        // timer. The lines of the case replace that scale state afterwards.
        Run({"scan A", "sec A", "pos A", Stable(300)});
        ExpireItemTimer(Item()->ItemTimeoutID);
        ASSERT_EQ(1, Sent("PASS_AROUND_ERROR_MSG"));
        Run(c.lane);
        Run({"expire 23"});
        if (c.bComplete)
        {
            EXPECT_EQ((std::vector<std::string>{"A VALIDATED PassAround"}), m_lane->m_logs);
            EXPECT_EQ(1, Sent("PASS_AROUND_ERROR_MSG"));
            // A completed pass-around item counts as a validated item of the current order, just
            // as one weighed on the belt would.
            EXPECT_TRUE(m_lane->Lane().ValidatedItemsInTheOrder);
        }
        else
        {
            EXPECT_TRUE(m_lane->m_logs.empty());
            EXPECT_EQ(2, Sent("PASS_AROUND_ERROR_MSG"));
        }
    }
}

TEST_F(FullLaneItemKindsTest, APassAroundWithoutItemSecurityCompletesWithoutThePassAroundMark)
{
    // Transport without item security: done at the sale record, no check.
    MakeLane();
    m_support->m_eTransport = TM::TRANSPORT_METHOD_NO_ITEM_SECURITY;
    Run({"scan A", "sec A"});
    ASSERT_EQ(FL::PASS_AROUND_HANDLING, Item()->ItemHandlingType);
    Run({"pos A"});
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK"}), m_lane->m_logs);
    // The item is finished by its sale record alone, so there must be no 6000 ms timer left under
    // ids 14, 15 or 16 that could expire for an item that is gone.
    EXPECT_FALSE(TimerCalled("set 14 6000") || TimerCalled("set 15 6000") || TimerCalled("set 16 6000"));

    // Pass-around setting 3 on the security record: done at the on-belt timer, check-cart off.
    MakeLane();
    m_support->m_eTransport = TM::TRANSPORT_METHOD_PASS_AROUND;
    Run({"scan A"});
    Sec("NORMAL", "<PassaroundFull>3</PassaroundFull>");
    Run({"pos A", Stable(0)});
    ASSERT_NE(nullptr, Item());
    Item()->ItemLog->SetPassAround(false); // the sale record marked it; the timer must not again
    ExpireItemTimer(Item()->ItemTimeoutID);
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ((std::vector<bool>{false}), m_lane->m_checkCart);
    EXPECT_EQ(0, Sent("PASS_AROUND_ERROR_MSG"));
}

TEST_F(FullLaneItemKindsTest, ARearArchEventConfusesAPassAroundUnlessItIsAnOverride)
{
    for (bool bOverride : {false, true})
    {
        SCOPED_TRACE(bOverride ? "override" : "plain");
        MakeLane();
        m_support->m_eTransport = TM::TRANSPORT_METHOD_PASS_AROUND;
        Run({"scan A", "sec A", "pos A"});
        ASSERT_NE(nullptr, Item());
        // The pointer is taken before the event because Item() gives null once the record has been
        // removed. It is needed further down to show that the removed record was left unchanged.
        FL::ItemMotionStr* pRecord = Item();
        Item()->Override = bOverride;
        Event(Ev::REAR_BREAK);
        if (bOverride)
        {
            EXPECT_EQ(0, m_lane->m_nConfused);
            ASSERT_NE(nullptr, Item());
            // With the override mark the passage is recorded as an ordinary one: the rear break
            // count goes from 0 to 1 and the item's new position is inside the rear arch.
            EXPECT_EQ(1, Item()->RearBreakCount);
            EXPECT_EQ(FL::IN_REAR_ARCH, Item()->NewPosition);
            EXPECT_TRUE(m_lane->m_logs.empty());
        }
        else
        {
            // The item had its sale record: confused mode sends it unchecked and removes it.
            EXPECT_EQ(1, m_lane->m_nConfused);
            EXPECT_EQ(FL::ECS_ItemSpecificValidated, m_lane->m_eLastConfused);
            EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK PassAround"}), m_lane->m_logs);
            EXPECT_EQ(nullptr, Item());
            EXPECT_EQ(LaneState::CONFUSED, m_lane->Lane().State.Value());
            // The freed record is not written after its removal.
            EXPECT_EQ(0, pRecord->RearBreakCount);
            EXPECT_EQ(1, Traces("<--Process1PassAroundItem - the item was settled and removed"));
        }
    }
}

TEST_F(FullLaneItemKindsTest, AFollowPassAroundHandsItsOutcomeToTheGroup)
{
    MakeLane();
    Run({"scan A", "sec A", "pos A", "scan B"});
    ASSERT_EQ(2, m_lane->Lane().NumItems);
    // The follow item is set up by hand. The state makes the lane treat its items as a group, and
    // B has neither a security nor a sale record that could have made it a pass-around item.
    m_lane->Lane().State = LaneState::MULTIPLE_ITEMS;
    FL::ItemMotionStr* pFollow = m_lane->Active(1);
    pFollow->ItemHandlingType = FL::PASS_AROUND_HANDLING;
    m_lane->Lane().WeightStatus = '0';
    m_lane->Lane().TotalWeight = 300;

    // The loaded lane fails the check; the sixth failed retry confuses the item in the group.
    EventOn(pFollow, Ev::TIMEOUT, static_cast<int>(T::ITEM_ON_BELT_TIMER));
    // The on-belt timer gave the first message and these five expiries bring the count to 6. Up to
    // here nothing is held for the group; the next expiry is the one that changes MultActionHold.
    for (int i = 0; i < 5; ++i)
        EventOn(pFollow, Ev::TIMEOUT, static_cast<int>(T::PASS_AROUND_TIMER));
    EXPECT_EQ(6, Sent("PASS_AROUND_ERROR_MSG"));
    EXPECT_EQ(FL::NO_ITEM_ACTION, pFollow->MultActionHold);
    EventOn(pFollow, Ev::TIMEOUT, static_cast<int>(T::PASS_AROUND_TIMER));
    EXPECT_EQ(FL::CONFUSE_ITEM, pFollow->MultActionHold);
    EXPECT_TRUE(pFollow->ItemLog->GetPassAround());
    EXPECT_TRUE(m_lane->m_logs.empty()); // the group logs, not the follow item

    // An empty lane completes it; a rear-arch event confuses it, override or not.
    pFollow->MultActionHold = FL::NO_ITEM_ACTION;
    // The retries are used up by now, yet an empty lane still completes the item. The held action
    // was put back by hand first, so the value seen afterwards can only come from this expiry.
    m_lane->Lane().TotalWeight = 0;
    EventOn(pFollow, Ev::TIMEOUT, static_cast<int>(T::PASS_AROUND_TIMER));
    EXPECT_EQ(FL::PASS_AROUND_COMPLETE, pFollow->MultActionHold);
    // A lone override item survives a rear-arch event, but as a follow item it is still marked for
    // confusion. The mark is only held for the group, so the lane itself is not confused.
    pFollow->Override = true;
    EventOn(pFollow, Ev::REAR_UNBREAK);
    EXPECT_EQ(FL::CONFUSE_ITEM, pFollow->MultActionHold);
    EXPECT_EQ(0, m_lane->m_nConfused);
}

// ---- Shopper-entry items ----

TEST_F(FullLaneItemKindsTest, TheEnteredWeightOrQuantityDecidesByTheRangeOfTheScale)
{
    // Weights are compared in hundredths of a pound. 1.25 lb gives 125: the minimum is 125 - 5 - 3
    // = 117 and the maximum 125 + 10 + 3 = 138, where 3 is the lane's own tolerance. 0.500 kg is
    // about 1.10 lb, so 110, and without item tolerances the range is 107 to 113.
    const std::string kTolerances = "<ExtraMinWtTolerance>5</ExtraMinWtTolerance><ExtraMaxWtTolerance>10</ExtraMaxWtTolerance>";
    // The range for a quantity is the range for one piece times the quantity, with no tolerance
    // added: 3 x 100 = 300 to 3 x 120 = 360. With decimal entry on, the text "300" is read as 3.00
    // and gives the same range.
    const std::string kWeights = "<Weights><WeightRecord><WeightMin>100</WeightMin><WeightMax>120</WeightMax>"
                                 "</WeightRecord></Weights>";
    struct Case
    {
        const char* szName;
        std::string strType;
        std::string strSec;
        std::string strLine;
        bool bMetric;
        bool bDecimal;
        std::vector<int> accepted;
        std::vector<int> refused;
    };
    // Each accepted value lies on a limit and each refused one just outside it. For 0.02 lb the
    // minimum would be 2 - 3 - 3 = -4 and is raised to 1, so an empty scale is refused although
    // the maximum is 2 + 3 + 3 = 8. An unreadable weight counts as 0 and leaves the range 1 to 3.
    const std::vector<Case> cases = {
        {"1.25 lb, tolerances 5, 10 and 3", "WEIGHT_REQUIRED", kTolerances, "<Weight>1.25</Weight>", false, false,
         {117, 138}, {116, 139}},
        {"0.500 kg is 110", "WEIGHT_REQUIRED", "", "<Weight>0.500</Weight>", true, false, {107, 113}, {106, 114}},
        {"a minimum below 1 becomes 1", "WEIGHT_REQUIRED",
         "<ExtraMinWtTolerance>3</ExtraMinWtTolerance><ExtraMaxWtTolerance>3</ExtraMaxWtTolerance>",
         "<Weight>0.02</Weight>", false, false, {1, 8}, {0, 9}},
        {"an unreadable weight is 0", "WEIGHT_REQUIRED", "", "<Weight>heavy</Weight>", false, false, {1, 3}, {4}},
        {"quantity 3 of 100 to 120", "QUANTITY_REQUIRED", kWeights, "<Quantity>3</Quantity>", false, false, {300, 360},
         {299, 361}},
        {"quantity 3.00 with decimal entry", "QUANTITY_REQUIRED", kWeights, "<Quantity>300</Quantity>", false, true,
         {300, 360}, {299, 361}},
        {"no weight list takes any weight", "QUANTITY_REQUIRED", "", "<Quantity>3</Quantity>", false, false, {5, 900},
         {}},
    };
    for (const Case& c : cases)
    {
        for (bool bAccept : {true, false})
        {
            for (int nWeight : bAccept ? c.accepted : c.refused)
            {
                SCOPED_TRACE(std::string(c.szName) + " measuring " + std::to_string(nWeight));
                m_options["EnableDecimalQuantityEntry"] = c.bDecimal ? "true" : "false";
                // A new lane for each weight, because an accepted weight turns the item into a
                // normal one and a second weight would no longer be checked against the entry.
                MakeLane();
                m_lane->UseUnits(new KindsUnits(c.bMetric));
                Run({"scan A"});
                Sec(c.strType, c.strSec);
                ASSERT_EQ(FL::SHOPPER_ENTRY_HANDLING, Item()->ItemHandlingType);
                Run({Stable(nWeight)}); // before the sale record: nothing yet
                EXPECT_EQ(VS::NOT_VALIDATED, Item()->ValidWeight);
                Pos(c.strLine);
                EXPECT_TRUE(TimerCalled("set 17 8000"));
                // The same weight has to come again. The record sent before the sale record gave
                // no result, as there was no entered value to compare it with.
                Run({Stable(nWeight)});
                if (bAccept)
                {
                    EXPECT_EQ(FL::PROCESS_ITEM, Item()->NewAction);
                    // An accepted item goes on as a normal one, and the entry timer is stopped so
                    // that its expiry cannot reject the item later.
                    EXPECT_EQ(FL::NORMAL_HANDLING, Item()->ItemHandlingType);
                    EXPECT_TRUE(TimerCalled("kill 17"));
                    EXPECT_EQ(LaneAction::PROCESS_LEAD_ITEM, m_lane->Lane().Action.Value());
                }
                else
                {
                    EXPECT_EQ(VS::INVALID, Item()->ValidWeight);
                    EXPECT_EQ(FL::SHOPPER_ENTRY_HANDLING, Item()->ItemHandlingType);
                    EXPECT_EQ(nWeight, Item()->ItemLog->GetMeasuredWeight());
                }
            }
        }
    }
}

TEST_F(FullLaneItemKindsTest, TheEndOfTheEntryWindowPassesAroundAnEmptyOptionalItemAndRejectsTheRest)
{
    struct Case
    {
        const char* szName;
        int eTransport;
        std::string strScale;
        int eRejectedAs;        // NOT_VALIDATED: passed around
        const char* szRejectLog; // the log result the reject sends
    };
    // The tolerance of 3 is used in two ways. An optional item passes at 2 but not at 3, while a
    // reject at 3 still counts as not placed on the belt and only a clearly higher weight such as
    // 40 as a wrong one. An unstable scale cannot show an empty lane, so it rejects even an
    // optional item.
    const std::vector<Case> cases = {
        {"optional, stable below the tolerance", TM::TRANSPORT_METHOD_OPTIONAL, Stable(2), VS::NOT_VALIDATED, ""},
        {"optional, unstable scale", TM::TRANSPORT_METHOD_OPTIONAL, kInMotion, VS::INVALID_WEIGHT, "A REJECT_WEIGHT"},
        {"optional, stable at the tolerance", TM::TRANSPORT_METHOD_OPTIONAL, Stable(3), VS::NOT_PLACED_ON_BELT,
         "A REJECT_NOT_ON_BELT"},
        {"required, stable empty", TM::TRANSPORT_METHOD_VALIDATION_REQUIRED, Stable(0), VS::NOT_PLACED_ON_BELT,
         "A REJECT_NOT_ON_BELT"},
        {"required, stable above", TM::TRANSPORT_METHOD_VALIDATION_REQUIRED, Stable(40), VS::INVALID_WEIGHT,
         "A REJECT_WEIGHT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeLane();
        Run({"scan A"});
        Sec("WEIGHT_REQUIRED");
        // The method is scripted after the security record, so that record is still handled with
        // the method MakeLane() left; the sale record and the expiry see the one of the case.
        m_support->m_eTransport = c.eTransport;
        Pos("<Weight>1.00</Weight>");
        Run({c.strScale, "expire 17"});
        if (c.eRejectedAs == VS::NOT_VALIDATED)
        {
            EXPECT_EQ((std::vector<std::string>{"A VALIDATED PassAround"}), m_lane->m_logs);
            EXPECT_EQ(0, m_lane->m_nRejects);
        }
        else
        {
            ASSERT_NE(nullptr, Item());
            EXPECT_EQ(c.eRejectedAs, Item()->ValidItem);
            EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
            EXPECT_EQ(1, m_lane->m_nRejects);
            // The reject sends the item back with the reason its check found: the sale record
            // is in, so the result goes out now, and the lone item stays for the reverse run.
            EXPECT_EQ((std::vector<std::string>{c.szRejectLog}), m_lane->m_logs);
            EXPECT_EQ(LaneState::REJECT_ONE, m_lane->Lane().State.Value());
        }
    }
}

TEST_F(FullLaneItemKindsTest, AnItemPutIntoTheArchesBeforeTheEntrySendsTheLaneToRetrieveIt)
{
    MakeLane();
    Run({"scan A"});
    Sec("QUANTITY_REQUIRED");
    // Only the scan and the security record have arrived, so there is no entered quantity yet to
    // check the item against when it reaches the front arch.
    Run({"board aF1000000"});
    EXPECT_EQ(LaneState::RETRIEVE_ITEM, m_lane->Lane().State.Value());
    EXPECT_TRUE(TimerCalled("set 8 500"));
}

// ---- Speed, force-validate and supervisor modes ----

TEST_F(FullLaneItemKindsTest, SpeedModeStopsTheFrontBeltForAnEntryItemAndStartsItForANormalOne)
{
    MakeLane(LaneState::SPEED_MODE);
    m_lane->Lane().SecurityMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    Run({"scan A"});
    ASSERT_NE(nullptr, Item());
    ASSERT_EQ(LaneState::SPEED_MODE, m_lane->Lane().State.Value());
    // Drops what the scan sent, so that the belt lists below hold only the commands caused by the
    // item type.
    m_source.Clear();
    Sec("WEIGHT_REQUIRED");
    // The three numbers are for the front, rear and bag belts: 1 stops a belt, 2 starts it and 0
    // leaves it as it is. "1-0-0" therefore stops the front belt and does not touch the rear one.
    EXPECT_EQ((std::vector<std::string>{"1-0-0"}), Belts());
    Item()->ItemType = ItemTypeDefinitionEnum::NORMAL;
    Event(Ev::ITEM_TYPE_CHANGE);
    EXPECT_EQ((std::vector<std::string>{"1-0-0", "2-0-0"}), Belts());
    Event(Ev::ITEM_TYPE_CHANGE); // the same action again: no second command
    EXPECT_EQ(2u, Belts().size());
}

TEST_F(FullLaneItemKindsTest, EachAcceptedSpeedModeItemRestartsTheBeltTimersThatStopTheEmptyLane)
{
    MakeLane(LaneState::SPEED_MODE);
    m_lane->Lane().SecurityMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    for (const char* szId : {"A", "B"})
    {
        // Cleared for each item, so the timer calls and the single belts-clear message of the
        // second pass must come from item B and not from A.
        m_source.Clear();
        Run({std::string("scan ") + szId, std::string("sec ") + szId, std::string("pos ") + szId});
        EXPECT_EQ((std::vector<std::string>{"kill 44", "kill 45", "set 44 6000", "set 45 8000"}),
                  [this] {
                      std::vector<std::string> speed;
                      // Keeps only the calls for timers 44 and 45, in the order they were made, so
                      // other timers of the item do not disturb the comparison. Both kills must
                      // come before both sets.
                      for (const std::string& strCall : Timers())
                          if (strCall.find(" 44") != std::string::npos || strCall.find(" 45") != std::string::npos)
                              speed.push_back(strCall);
                      return speed;
                  }());
        EXPECT_EQ(1, Sent("BELTS_CLEAR_MSG"));
    }
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK", "B VALIDATED_NO_CHECK"}), m_lane->m_logs);
    EXPECT_EQ(0, m_lane->Lane().NumItems);

    // The front timer stops the front belt only on an empty lane.
    Run({"scan C"});
    m_source.Clear();
    Run({"expire 44"});
    EXPECT_TRUE(Belts().empty());
    // The sale record alone settles C. From here on the lane is empty and the same expiry that did
    // nothing before stops the belt.
    Run({"pos C"});
    m_source.Clear();
    Run({"expire 44", "expire 45"});
    EXPECT_EQ((std::vector<std::string>{"1-0-0", "0-1-0"}), Belts());
}

TEST_F(FullLaneItemKindsTest, StartingBothBeltsEnablesTheEasDeactivatorExceptInSupervisorMode)
{
    for (int eState : {LaneState::SPEED_MODE, LaneState::SA_MODE, LaneState::SA_MODE_ITEM_PROCESS})
    {
        MakeLane(eState);
        // This state needs an active item, so one is scanned first and the state is written
        // afterwards, because the scan makes its own state change.
        if (eState == LaneState::SA_MODE_ITEM_PROCESS)
        {
            Run({"scan A"});
            m_lane->Lane().State = eState;
            m_source.Clear();
        }
        SCOPED_TRACE(m_lane->Lane().State.StringOf().c_str());
        m_lane->Lane().NewAction = LaneAction::SPEED_MODE_START_BOTH;
        m_lane->MotionControlImpl(__FILE__, __LINE__);
        EXPECT_EQ((std::vector<std::string>{"2-2-0"}), Belts());
        // Stopping timer 73 is the trace that the deactivator was enabled. It is missing only in
        // SA_MODE itself; with an item in process the supervisor state enables it like speed mode
        // does.
        EXPECT_EQ(eState != LaneState::SA_MODE, TimerCalled("kill 73"));
    }
}

TEST_F(FullLaneItemKindsTest, AnArchBreakInForceValidateCallsTheCashierAndChangesNoState)
{
    MakeLane();
    Run({"scan A"});
    m_lane->Lane().State = LaneState::FORCE_VALIDATE;
    // The sale record only marks the item; the force-validate processing settles it.
    m_lane->UpdateCurrentEvent(Ev::POS_REC_RCV, 0, 0);
    // Only ItemSecurity() is called, without motion control, so the status can be read while the
    // item is still active.
    m_lane->ItemSecurity(Item());
    EXPECT_EQ(ItemValidationStatusType::VALIDATED_NO_CHECK, Item()->ItemLog->GetValidationStatus().Value());
    m_source.Clear();
    m_lane->UpdateCurrentEvent(Ev::FRONT_BREAK, 0, 0);
    m_lane->ItemSecurity(nullptr);
    EXPECT_EQ(1, Sent("POWER_EVENT_CASHIER_REQUIRED_MSG"));
    EXPECT_EQ(LaneState::FORCE_VALIDATE, m_lane->Lane().State.Value());
}

TEST_F(FullLaneItemKindsTest, ArchPassagesAreCountedInTenderingAndUnderFullSecurityInSupervisorMode)
{
    MakeLane(LaneState::TENDERING);
    // Both halves use the same speed mode, so the different results come from the lane state:
    // tendering counts the passages whatever the mode, supervisor mode makes no record here.
    m_lane->Lane().SecurityMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    Run({"board aF1000000", "board aR1000000"});
    ASSERT_NE(nullptr, m_lane->Lane().ThrowThru);
    EXPECT_EQ(1, m_lane->Lane().ThrowThru->FrontBreakCount);
    EXPECT_EQ(1, m_lane->Lane().ThrowThru->RearBreakCount);

    MakeLane(LaneState::SA_MODE);
    m_lane->Lane().SecurityMode = SecurityModeEnum::CUSTOMER_SPEED_MODE;
    Run({"board aF1000000"});
    EXPECT_EQ(nullptr, m_lane->Lane().ThrowThru);
}

TEST_F(FullLaneItemKindsTest, AnOpenedSafetySensorInSupervisorModeStartsTheDialogOnlyUnderFullSecurity)
{
    struct Case
    {
        int eState;
        int eMode;
        int eStateAfter;
        bool bRemembered; // customer-clearable and the return to supervisor mode
    };
    // The third row shows that the flag and the dialog are separate decisions: in speed mode the
    // flag is set but the state stays. From pre-scan the dialog starts without the flag.
    const std::vector<Case> cases = {
        {LaneState::SA_MODE, SecurityModeEnum::FULL_SECURITY, LaneState::NO_ITEM_BAF, true},
        {LaneState::PRE_SCAN, SecurityModeEnum::FULL_SECURITY, LaneState::NO_ITEM_BAF, false},
        {LaneState::SA_MODE, SecurityModeEnum::CUSTOMER_SPEED_MODE, LaneState::SA_MODE, true},
    };
    for (const Case& c : cases)
    {
        MakeLane(c.eState);
        SCOPED_TRACE(m_lane->Lane().State.StringOf().c_str());
        m_lane->Lane().SecurityMode = c.eMode;
        // Cleared beforehand, so a true value afterwards can only come from the event.
        m_lane->Lane().CustomerClearableBAF = false;
        m_lane->UpdateCurrentEvent(Ev::SAFETY_SENSOR_OPEN, 0, 0);
        m_lane->ItemSecurity(nullptr);
        EXPECT_EQ(c.eStateAfter, m_lane->Lane().State.Value());
        EXPECT_EQ(c.bRemembered, m_lane->Lane().CustomerClearableBAF);
        EXPECT_EQ(1, Traces("IH: Disable Scanner Requested.- DisableScanner()"));
    }
}

class SupervisorBaggingTest : public FullLaneItemKindsTest
{
protected:
    // Puts the lane at the point where a finished item is about to be bagged, with nTotal on a
    // stable scale, and runs motion control once. That first run already takes the decision
    // between bagging and waiting.
    void Bag(int nTotal)
    {
        MakeLane();
        Run({"scan A"});
        m_lane->Lane().State = LaneState::SA_MODE_ITEM_PROCESS;
        m_lane->Lane().WeightStatus = '0';
        m_lane->Lane().TotalWeight = nTotal;
        Item()->NewAction = FL::BAG_ITEM;
        m_lane->Lane().NewAction = LaneAction::EVALUATE_NEW_LEAD;
        m_source.Clear();
        m_lane->MotionControlImpl(__FILE__, __LINE__);
    }
};

TEST_F(SupervisorBaggingTest, ASettledScaleBagsAtOnceAndAHeavierOneWaitsUpToSevenEvents)
{
    Bag(2);
    EXPECT_EQ(LaneState::SA_MODE, m_lane->Lane().State.Value());
    EXPECT_EQ((std::vector<std::string>{"1-2-0"}), Belts());
    EXPECT_EQ(0, m_lane->Lane().NumItems);

    // 3 is the tolerance itself and no longer counts as settled. The run inside Bag() starts the
    // wait, the six runs of the loop keep it going, and the one after them, the seventh event,
    // bags the item despite the weight.
    Bag(3);
    EXPECT_EQ(LaneState::SA_MODE_ITEM_PROCESS, m_lane->Lane().State.Value());
    EXPECT_EQ(LaneAction::VALIDATION, m_lane->Lane().Action.Value());
    EXPECT_TRUE(m_lane->Lane().SAModeValidationInEffect);
    EXPECT_TRUE(Belts().empty());
    for (int i = 1; i <= 6; ++i)
        m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(LaneState::SA_MODE_ITEM_PROCESS, m_lane->Lane().State.Value());
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(LaneState::SA_MODE, m_lane->Lane().State.Value());
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    // Weight still on the scale: the front belt stops with the rear one, not now.
    EXPECT_TRUE(Belts().empty());
    EXPECT_TRUE(m_lane->StopFrontBeltWithRear());
    EXPECT_FALSE(m_lane->Lane().SAModeValidationInEffect);

    // A scale that settles during the wait finishes it on the next event.
    Bag(30);
    m_lane->Lane().TotalWeight = 1;
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(LaneState::SA_MODE, m_lane->Lane().State.Value());
    EXPECT_EQ((std::vector<std::string>{"1-2-0"}), Belts());
}

// ---- The override item ----

class OverrideItemTest : public FullLaneItemKindsTest
{
protected:
    // An item in supervisor mode under full security, with both records.
    void MakeOverrideItem()
    {
        MakeLane();
        Run({"scan A"});
        ASSERT_NE(nullptr, Item());
        m_lane->Lane().State = LaneState::SA_MODE_ITEM_PROCESS;
        m_lane->Lane().WeightStatus = '0';
        // The mark and the supervisor state are in place before the two records arrive, so the
        // records are handled as those of an override item and start its validation timer. The
        // tests below drive the item by letting that timer expire.
        Item()->Override = true;
        Run({"sec A", "pos A"});
        ASSERT_NE(0u, Item()->FlatItemValidateTimerID);
        m_source.Clear();
    }
};

TEST_F(OverrideItemTest, AWeightlessEstablishedItemGetsOneSecondStepsThenIsValidated)
{
    m_options["EstablishedNonZeroOverrideItemValidationTime"] = "3";
    MakeOverrideItem();
    Item()->Action = FL::HOLD_FOR_VALIDATION;
    Item()->NewAction = FL::HOLD_FOR_VALIDATION;
    // With the option at 3, expiries 1 and 2 set the timer again for one second. Expiries 3 and 4
    // change the action to PROCESS_ITEM and set it for five seconds each, and the fifth, after the
    // loop, logs the item.
    const std::vector<int> lengths = {1000, 1000, 5000, 5000};
    for (std::size_t i = 0; i < lengths.size(); ++i)
    {
        SCOPED_TRACE(i + 1);
        const unsigned int nId = Item()->FlatItemValidateTimerID;
        ExpireItemTimer(nId);
        EXPECT_TRUE(LastSetOf(nId, lengths[i]));
        // The messages are not cleared between the steps, so a count of 1 throughout means that
        // the audio is sent at the first expiry and not repeated.
        EXPECT_EQ(1, Sent("PLAY_NOT_ON_BELT_AUDIO1_MSG"));
        EXPECT_EQ(i >= 2 ? FL::PROCESS_ITEM : FL::HOLD_FOR_VALIDATION, Item()->NewAction);
        EXPECT_TRUE(m_lane->m_logs.empty());
    }
    ExpireItemTimer(Item()->FlatItemValidateTimerID);
    EXPECT_EQ(1, Traces("Marbeck's special handling Extended override timers have expired so process it normally"));
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED"}), m_lane->m_logs);
    EXPECT_EQ(0, Sent("PLAY_NOT_ON_BELT_AUDIO2_MSG"));
}

TEST_F(OverrideItemTest, AnInvalidWeightAtTheFinalValidationIsLoggedUncheckedAndTheItemBagged)
{
    MakeOverrideItem();
    // The failed check is written directly. For an ordinary item this reason leads to a reject;
    // the override item is logged and leaves the lane instead.
    Item()->ValidItem = VS::INVALID_WEIGHT;
    ExpireItemTimer(Item()->FlatItemValidateTimerID);
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK"}), m_lane->m_logs);
    EXPECT_EQ(0, m_lane->m_nRejects);
    EXPECT_EQ(LaneState::SA_MODE, m_lane->Lane().State.Value());
    EXPECT_EQ(0, m_lane->Lane().NumItems);
}

TEST_F(OverrideItemTest, TheSecondFrontBreakMarksTheBreadTailByItsTimeAndNeverDowngradesLong)
{
    struct Case
    {
        const char* szName;
        std::vector<int> times;
        int eTail;
    };
    // The first break only starts the passage, so its time of 0 sets no mark. The limit lies
    // between 18 and 19, and in the last row the short time of 5 comes after a long one and must
    // not replace it.
    const std::vector<Case> cases = {
        {"19 is long", {0, 19}, MultiBreakDefinition::LONG},
        {"18 is short", {0, 18}, MultiBreakDefinition::SHORT},
        {"long then short stays long", {0, 19, 5}, MultiBreakDefinition::LONG},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        MakeOverrideItem();
        for (int nTime : c.times)
            Event(Ev::FRONT_BREAK, 0, nTime);
        EXPECT_EQ(c.eTail, Item()->ItemLog->GetBreadTail().Value());
        EXPECT_EQ(0, m_lane->m_nRejects);
    }
}

TEST_F(OverrideItemTest, OnlyAnAbortRejectsAnOverrideItemAndSupervisorModeComesBack)
{
    MakeOverrideItem();
    Event(Ev::ABORT_RCV);
    EXPECT_EQ(FL::REJECT_ITEM, Item()->NewAction);
    // The state is remembered at the reject, so that the lane can return to supervisor mode when
    // the reject is over.
    EXPECT_EQ(LaneState::SA_MODE_ITEM_PROCESS, m_lane->Lane().ReturnState.Value());
    EXPECT_EQ(1, m_lane->m_nRejects);
}

} // namespace
