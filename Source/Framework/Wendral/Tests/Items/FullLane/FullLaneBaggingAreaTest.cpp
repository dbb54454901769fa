// The full lane when it waits: the bagging area full with no item and with items on the
// lane, the confused lane waiting for an attendant, belt clearing, and the lane that
// validates one item while clearing a second object behind it. Scripts of commands, board
// messages and timer expiries go in; belt frames, timers, log results, the bagging-area
// status (to the thread registered for "BaggingAreaSensor") and the confused document
// (to the application) come out.
#include <gtest/gtest.h>

#include <cstring>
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
namespace T = FullLaneTimers;

// Board messages of the scripts.
const char* const kStableEmpty = "board s00000000" "00";
// The two literals join into one message, "board s0000030000". In these tests this reading stands
// for weight left on the scale, and kStableEmpty for a scale with nothing on it.
const char* const kStableLoaded = "board s00000300" "00";
const char* const kRearBreak = "board aR1000000";
const char* const kRearUnbreak = "board aR2030000";
const char* const kFrontBreak = "board aF1000000";
const char* const kFrontUnbreak = "board aF2030010";
const char* const kBagBreak = "board b1";
const char* const kBagUnbreak = "board b0";
// The literal has to be split after the hex escape. An escape takes in every hex digit that
// follows, so "\x01000000" would be read as one oversized character value instead of the byte 1
// followed by six zeros.
const char* const kRearSafetyOpen = "board aS\x01" "000000";
const char* const kSafetyClosed = "board aS\x03" "000000";

// Fixture for the bagging-area tests. Scripts drive m_lane, and what the lane sends or arms is
// recorded in m_source, which most helpers below only filter. The record keeps growing, so a test
// calls m_source.Clear() before the step whose output it wants to judge alone. Where a condition
// is awkward to reach by script, tests write State and NewAction into the lane directly.
class FullLaneBaggingAreaTest : public ScenarioFrame
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so these two entries override whatever it leaves in
        // m_options. Tests that need another value change the entry before they build the lane.
        ScenarioFrame::SetUp();
        m_options["ToleranceForWeightRequiredItems"] = "50";
        m_options["IgnoreRearArchBreaksDuringCustomClearBaggingArea"] = "false";
    }

    void MakeBafLane(int eState = LaneState::NO_ACTIVE_ITEMS)
    {
        MakeLane(eState);
        // BafStatus() expects the route "proxy:BafRecorder", which comes from this registration,
        // so tests that read the status have to build their lane here and not with MakeLane alone.
        m_lane->RegisterSourceProxy("BaggingAreaSensor", "BaggingAreaSensor", "BafRecorder");
    }

    // The belt frames sent to the conveyor: "front-rear-bag".
    std::vector<std::string> Belts() const
    {
        return m_source.BeltFrames();
    }

    bool TimerCalled(const std::string& strCall) const
    {
        // Each recorded call is turned back into text and compared as a whole. Option 0 gives
        // "kill 36"; any other option gives the id and length, such as "set 36 2000". A timer set
        // for another length therefore does not match, and neither the order nor the number of
        // calls is checked.
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            if ((call.nOption == 0 ? "kill " + std::to_string(call.nId)
                                   : "set " + std::to_string(call.nId) + " " + std::to_string(call.nLength)) == strCall)
                return true;
        return false;
    }
    // The rear belt's run timer (one id per generation) was set for 4000 ms.
    bool RearBeltRunArmed() const
    {
        // The id changes with the generation, so TimerCalled() with one fixed id would not do.
        // Four ids are accepted, REAR_BELT_TIMER up to REAR_BELT_TIMER + 3, while the length must
        // be exactly 4000.
        for (const ItemHandlerTesting::TimerCall& call : m_source.m_timers)
            if (call.nOption != 0 && call.nId >= T::REAR_BELT_TIMER && call.nId < T::REAR_BELT_TIMER + 4 &&
                call.nLength == 4000)
                return true;
        return false;
    }

    int Sent(const char* szCommand) const
    {
        return m_source.CommandsSent(szCommand);
    }

    // Each bagging-area status sent to the registered thread, as five digits: blocked, rear
    // arch, front safety open, rear safety open, customer-clearable.
    std::vector<std::string> BafStatus() const
    {
        std::vector<std::string> statuses;
        for (const SentPacket& sent : m_source.m_sent)
        {
            // Control() can give null, so it is tested before the device class is read. Packets of
            // other classes are skipped, and the remaining statuses stay in the order they were
            // sent.
            DeviceControlPacket* pControl = sent.Control();
            if (pControl == nullptr || pControl->GetDeviceClass() != "BaggingAreaSensor")
                continue;
            // These checks sit in the helper so that each test reading the status also verifies
            // its route, packet id and Initialized value. They are EXPECTs because a fatal ASSERT
            // cannot be used in a function that returns a value.
            EXPECT_EQ("proxy:BafRecorder", sent.Route);
            EXPECT_EQ(std::string(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID),
                      std::string(pControl->GetPacketID().c_str()));
            EXPECT_EQ("true", sent.Data("Initialized"));
            // Only the exact text "true" gives a 1; everything else, an empty value included,
            // gives a 0. A rear arch blocked on its own reads "01000", and a blocked bagging area
            // that the shopper may clear reads "10001".
            std::string strDigits;
            for (const char* szPath : {"BaggingAreaStatus/BaggingAreaBlocked", "BaggingAreaStatus/BaggingAreaRearArch",
                                       "BaggingAreaStatus/SafTFrontOpen", "BaggingAreaStatus/SafTRearOpen",
                                       "BaggingAreaStatus/BaggingAreaCustomerClear"})
                strDigits += sent.Data(szPath) == "true" ? '1' : '0';
            statuses.push_back(strDigits);
        }
        return statuses;
    }

    // The confused documents sent to the application.
    std::vector<const SentPacket*> ConfusedMessages() const
    {
        // The pointers refer to entries inside m_source.m_sent. Use them before the lane sends
        // anything more and before m_source.Clear(), or they may dangle.
        std::vector<const SentPacket*> messages;
        for (const SentPacket& sent : m_source.m_sent)
            if (DeviceControlPacket* pControl = sent.Control())
                if (pControl->GetCommand() == "CONFUSED_MSG")
                    messages.push_back(&sent);
        return messages;
    }

    // The text may be just a part of the trace, so a short text also counts longer traces that
    // contain it. The weight test near the end relies on this.
    int Traces(const char* szText) { return static_cast<int>(CaptureCount(szText)); }
    int State() { return m_lane->Lane().State.Value(); }
    int NewAction() { return m_lane->Lane().NewAction.Value(); }
    // The index counts the items still active, not the scans. Once A has left the lane, Item(0) is
    // B, so a value needed from an item that is about to leave has to be read beforehand.
    FL::ItemMotionStr* Item(int n = 0) { return m_lane->Active(n); }

    void Assist() { Command(ItemHandlerDeviceBase::ASSISTANT_CARD_SCANNED_MSG, ""); }
    void Abort(const std::string& strId)
    {
        Command(ItemHandlerDeviceBase::ABORT_ITEM_MSG,
                "<PurchaseRequest><RequestID>" + strId + "</RequestID></PurchaseRequest>");
    }
    // The lane waits for the bagging area to clear, with the object on the bagging-area sensor.
    void BaggingSensorDialog()
    {
        // A break of the bagging sensor does not start the condition on an idle lane, so the state
        // and the pending action are written by hand. The expiry of timer 37 then makes the lane
        // itself open the dialog.
        Run({kStableEmpty, kBagBreak});
        m_lane->Lane().State = LaneState::NO_ITEM_BAF;
        m_lane->Lane().NewAction = LaneAction::WAIT_FOR_NO_ITEM_BAF_TIMEOUT;
        Run({"expire 37"});
        // A failed ASSERT in a helper returns to the calling test, which carries on, although the
        // failure is still recorded.
        ASSERT_EQ(LaneAction::WAIT_FOR_NO_ITEM_BAF_CLEAR, NewAction());
    }
};

// ---- Bagging-area status ----

TEST_F(FullLaneBaggingAreaTest, SpeedModesReportOnlyTheSafetySensors)
{
    struct Case
    {
        int eMode;
        const char* szStatus;
        int nOverrideTraces;
    };
    // All five values are sent as true, so a 0 in the result can come only from the override. The
    // speed modes turn 11111 into 00111: the blocked and rear arch digits are dropped, while both
    // safety digits and the customer-clearable digit stay.
    for (const Case& c : {Case{SecurityModeEnum::CUSTOMER_SPEED_MODE, "00111", 1},
                          Case{SecurityModeEnum::CASHIER_SPEED_MODE, "00111", 1},
                          Case{SecurityModeEnum::FULL_SECURITY, "11111", 0}})
    {
        SCOPED_TRACE(c.eMode);
        MakeBafLane();
        m_lane->Lane().SecurityMode = c.eMode;
        m_lane->SendBAFMsg(true, true, true, true, true);
        EXPECT_EQ(std::vector<std::string>{c.szStatus}, BafStatus());
        EXPECT_EQ(c.nOverrideTraces,
                  Traces("BAF message overriden due to Speed Mode (We are only concerned about safety sensors"));
        // The override comes first; the status trace names the values as sent.
        std::size_t nOverride = 0;
        // Positions are stored as n + 1, so that 0 can mean the trace was not found. If a trace
        // appears more than once, the last one counts.
        std::size_t nStatus = 0;
        std::string strStatus;
        const auto& lines = CaptureRecord::Get().Lines();
        for (std::size_t n = 0; n < lines.size(); ++n)
        {
            if (lines[n].strText.find("BAF message overriden") != std::string::npos)
                nOverride = n + 1;
            if (lines[n].strText.find("SendBAFMsg ::") != std::string::npos)
            {
                nStatus = n + 1;
                strStatus = lines[n].strText;
            }
        }
        ASSERT_NE(0u, nStatus);
        EXPECT_TRUE(c.nOverrideTraces == 0 || nOverride < nStatus);
        EXPECT_NE(std::string::npos, strStatus.find(c.nOverrideTraces != 0 ? "BaggingAreaFull=false, RearBlocked=false"
                                                                           : "BaggingAreaFull=true, RearBlocked=true"));
        EXPECT_NE(std::string::npos, strStatus.find("CustomerClearable=true"));
        // Every pass needs a fresh lane and an empty record, so the fixture is torn down and set
        // up by hand. SetUp() comes last because the framework calls TearDown() once more after
        // the test, and that call needs a live fixture to work on.
        TearDown();
        SetUp();
    }
}

// ---- No item on the lane ----

TEST_F(FullLaneBaggingAreaTest, AnObjectTakenOutOfTheRearArchInTimeEndsTheConditionWithoutADialog)
{
    struct Case
    {
        const char* szName;
        const char* szScale;
        int eState;
        std::vector<std::string> belts;
    };
    // The scale decides how the lane leaves the condition. With nothing on it the lane goes to
    // rest and moves no belt; with weight left it enters CLEARING_BELTS, sends the single frame
    // 3-0-0 and sets timer 11 for 2500.
    for (const Case& c : {Case{"empty scale: back at rest", kStableEmpty, LaneState::NO_ACTIVE_ITEMS, {}},
                          Case{"loaded scale: only the front belt runs back", kStableLoaded, LaneState::CLEARING_BELTS,
                               {"3-0-0"}}})
    {
        SCOPED_TRACE(c.szName);
        MakeBafLane();
        Run({c.szScale, kRearBreak});
        EXPECT_EQ(LaneState::NO_ITEM_BAF, State());
        // Time passes only through "expire" commands. Since this script has none for 36, the
        // unbreak below counts as arriving before the 2000 ms are over.
        EXPECT_TRUE(TimerCalled("set 36 2000"));
        EXPECT_EQ(LaneAction::WAIT_FOR_NO_ITEM_BAF_TIMEOUT, NewAction());
        m_source.Clear();

        Run({kRearUnbreak});
        EXPECT_TRUE(TimerCalled("kill 36"));
        EXPECT_EQ(1, Traces("to EXIT_NO_ITEM_BAF"));
        EXPECT_TRUE(BafStatus().empty()) << "no dialog";
        EXPECT_EQ(c.eState, State());
        EXPECT_EQ(c.belts, Belts());
        // Comparing two booleans checks both directions: the timer must be set when belts are
        // cleared and must not be set when the lane goes to rest.
        EXPECT_EQ(c.eState == LaneState::CLEARING_BELTS, TimerCalled("set 11 2500"));
        EXPECT_EQ(c.eState == LaneState::CLEARING_BELTS ? 1 : 0, Sent("ENTERING_CLEARING_BELTS_MSG"));
        EXPECT_FALSE(RearBeltRunArmed());
        EXPECT_TRUE(m_lane->Lane().CustomerClearableBAF);
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneBaggingAreaTest, TheTimersConfirmWhatStillBlocksTheBaggingArea)
{
    struct Case
    {
        const char* szName;
        std::vector<std::string> setUp;
        const char* szExpiry;
        std::vector<std::string> status;
        bool bCustomerClearable;
        int eNewAction;
    };
    // A blocked rear arch takes away the customer-clearable digit whatever else is blocked: the
    // bagging sensor alone gives 10001, but together with the arch 11000. When nothing is blocked
    // at expiry, the empty list demands that no status is sent, and the pending action falls back
    // to NO_LANE_ACTION.
    for (const Case& c :
         {Case{"rear arch only: attendant needed", {kStableEmpty, kRearBreak}, "expire 36", {"01000"}, false,
               LaneAction::WAIT_FOR_NO_ITEM_BAF_CLEAR},
          Case{"bagging sensor only: the shopper may clear", {kStableEmpty, kBagBreak}, "expire 37", {"10001"}, true,
               LaneAction::WAIT_FOR_NO_ITEM_BAF_CLEAR},
          Case{"rear arch and bagging sensor", {kStableEmpty, kBagBreak, kRearBreak}, "expire 37", {"11000"}, false,
               LaneAction::WAIT_FOR_NO_ITEM_BAF_CLEAR},
          Case{"nothing left: no dialog", {kStableEmpty}, "expire 36", {}, true, LaneAction::NO_LANE_ACTION}})
    {
        SCOPED_TRACE(c.szName);
        MakeBafLane();
        Run(c.setUp);
        // Without a rear break the idle lane has not started the condition yet.
        m_lane->Lane().State = LaneState::NO_ITEM_BAF;
        m_lane->Lane().NewAction = LaneAction::WAIT_FOR_NO_ITEM_BAF_TIMEOUT;
        // Drops what the set-up script caused, so that only the status sent on the expiry is
        // compared.
        m_source.Clear();
        Run({c.szExpiry});
        EXPECT_EQ(c.status, BafStatus());
        EXPECT_EQ(c.bCustomerClearable, m_lane->Lane().CustomerClearableBAF);
        EXPECT_EQ(c.eNewAction, NewAction());
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneBaggingAreaTest, ReachingThroughTheRearArchMakesTheConditionAttendantOnlyUnlessIgnored)
{
    for (const bool bIgnore : {true, false})
    {
        SCOPED_TRACE(bIgnore);
        // The option is in place before the lane is built. SetUp() at the end of each pass puts it
        // back to "false".
        m_options["IgnoreRearArchBreaksDuringCustomClearBaggingArea"] = bIgnore ? "true" : "false";
        MakeBafLane();
        BaggingSensorDialog();
        ASSERT_TRUE(m_lane->Lane().CustomerClearableBAF);
        m_source.Clear();

        Run({kRearBreak});
        EXPECT_EQ(bIgnore, m_lane->Lane().CustomerClearableBAF);
        // When breaks are ignored, the dialog stays as it was and no new status goes out.
        // Otherwise the status changes from 10001 to 11000, because the reach adds the rear arch
        // and withdraws the shopper's right to clear.
        EXPECT_EQ(bIgnore ? std::vector<std::string>{} : std::vector<std::string>{"11000"}, BafStatus());

        // The shopper takes the object away.
        Run({kRearUnbreak, kBagUnbreak});
        // Both sensors are clear in either pass. What keeps the second lane in NO_ITEM_BAF is the
        // lost customer-clearable flag: it now waits for an attendant and sends no
        // BELTS_CLEAR_MSG.
        EXPECT_EQ(bIgnore ? LaneState::NO_ACTIVE_ITEMS : LaneState::NO_ITEM_BAF, State());
        EXPECT_EQ(bIgnore ? 1 : 0, Traces("BAF sensor cleared!! - End Wait for BAF TIMEOUT"));
        EXPECT_EQ(bIgnore ? 1 : 0, Sent("BELTS_CLEAR_MSG"));
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneBaggingAreaTest, ItemsScannedWhileTheBaggingAreaIsFullAreNotTaken)
{
    MakeBafLane();
    BaggingSensorDialog();

    // A receives both its records, is rejected and leaves nothing active. B below is only scanned,
    // so it stays on the lane until its abort. Neither of them ends the bagging-area condition.
    Run({"scan A", "sec A", "pos A"});
    EXPECT_EQ(std::vector<std::string>{"A REJECT_OTHER_ITEM"}, m_lane->m_logs);
    EXPECT_EQ(0, m_lane->Lane().NumItems);

    Run({"scan B"});
    ASSERT_EQ(1, m_lane->Lane().NumItems);
    Abort("B");
    // The abort marks the item aborted, so its result is the abort's reject reason.
    EXPECT_EQ("B REJECT_POS_ABORT_IH_IGNORE", m_lane->m_logs.back());
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_EQ(LaneState::NO_ITEM_BAF, State());
}

TEST_F(FullLaneBaggingAreaTest, AnAttendantCardCountsOnlyOnceEverySensorIsClear)
{
    MakeBafLane();
    Run({kStableEmpty, kRearBreak, "expire 36"});
    ASSERT_FALSE(m_lane->Lane().CustomerClearableBAF);

    // The card comes while the rear arch is still blocked, so it is refused and not remembered.
    // That is why a second scan is needed below, after the arch has cleared.
    Assist();
    EXPECT_EQ(1, Traces("IGNORING assistant scan in NO_ITEM_BAF!!!"));
    EXPECT_FALSE(m_lane->Lane().AssistantClearedBAF);

    Run({kRearUnbreak});
    EXPECT_EQ(LaneState::NO_ITEM_BAF, State()) << "not customer-clearable";

    Assist();
    EXPECT_EQ(LaneState::NO_ACTIVE_ITEMS, State());
    EXPECT_EQ(1, Traces("Rear Arch Cleared!! - End Wait for BAF TIMEOUT"));
    EXPECT_FALSE(m_lane->Lane().AssistantClearedBAF) << "reset on the way out";
    // Leaving the condition restores the flags to their resting values, so the next bagging-area
    // condition does not start as attendant-only or as already cleared.
    EXPECT_TRUE(m_lane->Lane().CustomerClearableBAF);
    EXPECT_FALSE(m_lane->Lane().RearArchBaf);
}

TEST_F(FullLaneBaggingAreaTest, LeavingTheConditionWithAnItemOnTheLaneRejectsItInstead)
{
    MakeBafLane();
    BaggingSensorDialog();
    Run({"scan A"});
    // The exit action is forced and the motion step called directly, to run the exit while A is
    // still active. The way out then goes through one reject, and the condition's flags are reset
    // on this path too.
    m_lane->Lane().NewAction = LaneAction::EXIT_NO_ITEM_BAF;
    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ(1, m_lane->m_nRejects);
    EXPECT_TRUE(m_lane->Lane().CustomerClearableBAF);
    EXPECT_FALSE(m_lane->Lane().AssistantClearedBAF);
}

TEST_F(FullLaneBaggingAreaTest, ASafetySensorDialogEndsByItselfOnlyOutsidePlainFullSecurity)
{
    struct Case
    {
        const char* szName;
        int eMode;
        bool bReturnToSupervisor;
        int eState;
    };
    // Two separate things let the dialog end by itself when the sensor closes: a speed mode, or
    // the flag for returning to supervisor mode. With neither, the lane stays in NO_ITEM_BAF. The
    // flag also picks the target, SA_MODE instead of NO_ACTIVE_ITEMS.
    for (const Case& c : {Case{"full security: the attendant clears it", SecurityModeEnum::FULL_SECURITY, false,
                               LaneState::NO_ITEM_BAF},
                          Case{"customer speed mode", SecurityModeEnum::CUSTOMER_SPEED_MODE, false,
                               LaneState::NO_ACTIVE_ITEMS},
                          Case{"opened in supervisor mode", SecurityModeEnum::FULL_SECURITY, true, LaneState::SA_MODE}})
    {
        SCOPED_TRACE(c.szName);
        MakeBafLane();
        Run({kStableEmpty});
        m_lane->Lane().SecurityMode = c.eMode;
        // The accessor gives a reference, so this assignment changes the lane's own flag.
        m_lane->ReturnToSaModeAfterClearingBelts() = c.bReturnToSupervisor;
        m_lane->Lane().State = LaneState::NO_ITEM_BAF;
        m_lane->Lane().NewAction = LaneAction::WAIT_FOR_NO_ITEM_BAF_TIMEOUT;

        Run({kRearSafetyOpen});
        EXPECT_EQ(LaneAction::WAIT_FOR_NO_ITEM_BAF_CLEAR, NewAction());
        EXPECT_EQ(1, Traces("Start BAF Dialog because Safety Sensor OPEN"));
        // The last digit follows the security mode only. The supervisor case runs in full security
        // and so reports 00010, although its dialog also ends without an attendant.
        EXPECT_EQ(std::vector<std::string>{c.eMode == SecurityModeEnum::FULL_SECURITY ? "00010" : "00011"},
                  BafStatus());

        Run({kSafetyClosed});
        EXPECT_EQ(c.eState, State());
        EXPECT_EQ(c.eState == LaneState::NO_ITEM_BAF ? 0 : 1,
                  Traces("Safety Sensor induced Baf cleared due to speed mode!!!"));
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneBaggingAreaTest, WhileItemsWaitTheSensorsKeepTheStatusCurrent)
{
    MakeBafLane();
    Run({"scan A"});
    // The waiting condition is set by hand with A on the lane. A has no sale record, and this
    // keeps the lane in MULTI_ITEM_BAF to the end of the test.
    m_lane->Lane().State = LaneState::MULTI_ITEM_BAF;
    m_lane->Lane().NewAction = LaneAction::MULTI_ITEM_BAF_PROCESS;
    m_lane->ReturnToSaModeAfterClearingBelts() = true;
    m_source.Clear();

    // A reach through the rear arch needs the attendant; the card is refused while it is blocked.
    Run({kRearBreak});
    EXPECT_FALSE(m_lane->Lane().CustomerClearableBAF);
    Assist();
    EXPECT_EQ(1, Traces("IGNORING assistant scan in MULTI_ITEM_BAF!!!"));
    Run({kRearUnbreak});
    // A safety sensor opened in supervisor mode stays customer-clearable; its status is latched.
    Run({kRearSafetyOpen});
    EXPECT_TRUE(m_lane->Lane().CustomerClearableBAF);
    EXPECT_EQ(1, Traces("MULTI_ITEM_BAF_PROCESS - Safety Sensor OPEN"));
    // There is one status for each sensor step: 01000 for the break, 00000 for the unbreak and
    // 00011 for the safety sensor. The middle one shows that a clear arch alone does not give the
    // condition back to the shopper. The refused card adds no status.
    EXPECT_EQ((std::vector<std::string>{"01000", "00000", "00011"}), BafStatus());
    EXPECT_EQ(LaneState::MULTI_ITEM_BAF, State()) << "the item still waits";
}

// ---- Items on the lane ----

TEST_F(FullLaneBaggingAreaTest, TheMultiItemConditionSettlesSoldItemsAndEndsOnlyWithAnEmptyLane)
{
    MakeBafLane();
    Run({"scan A", "scan B", "scan C"});
    ASSERT_EQ(3, m_lane->Lane().NumItems);
    // Setting the bit with an OR keeps the marks the scan has already made. A and B now count as
    // sold and C does not, which decides what INIT_MULTI_ITEM_BAF settles below.
    Item(0)->CurrentState |= Ev::POS_REC_RCV;
    Item(1)->CurrentState |= Ev::POS_REC_RCV;
    m_lane->Lane().State = LaneState::MULTI_ITEM_BAF;
    m_lane->Lane().NewAction = LaneAction::INIT_MULTI_ITEM_BAF;
    m_source.Clear();
    m_lane->m_logs.clear();

    m_lane->MotionControlImpl(__FILE__, __LINE__);
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK", "B VALIDATED_NO_CHECK"}), m_lane->m_logs);
    ASSERT_EQ(1, m_lane->Lane().NumItems);
    // A and B have left, so C has moved up to index 0.
    EXPECT_EQ("C", std::string(Item()->RequestID.c_str()));
    EXPECT_EQ(LaneAction::MULTI_ITEM_BAF_PROCESS, NewAction());
    EXPECT_EQ(std::vector<std::string>{"1-1-0"}, Belts());
    EXPECT_EQ(std::vector<std::string>{"00000"}, BafStatus()) << "customer-clearable only after supervisor mode";

    // Every sensor clear and the attendant's card: C still waits for its sale.
    Run({kStableLoaded});
    Assist();
    // This card is accepted because no sensor is blocked, and it is kept while C holds the lane.
    // C's sale below can therefore end the condition without a second scan.
    EXPECT_TRUE(m_lane->Lane().AssistantClearedBAF);
    EXPECT_EQ(LaneState::MULTI_ITEM_BAF, State());

    // Its sale record closes it; the loaded belts are cleared, the rear belt carrying forward.
    m_source.Clear();
    Run({"pos C"});
    EXPECT_EQ("C VALIDATED_NO_CHECK", m_lane->m_logs.back());
    EXPECT_TRUE(m_lane->Lane().ValidatedItemsInTheOrder);
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_EQ(LaneAction::EXIT_MULTI_ITEM_BAF, NewAction());
    EXPECT_EQ(LaneState::CLEARING_BELTS, State());
    // The order of the frames counts: 3-1-0 first, then 0-2-0 for the rear belt. After a condition
    // without items, only 3-0-0 is sent and the rear belt's run timer is not armed.
    EXPECT_EQ((std::vector<std::string>{"3-1-0", "0-2-0"}), Belts());
    EXPECT_TRUE(RearBeltRunArmed());
    EXPECT_TRUE(TimerCalled("set 11 2500"));
    EXPECT_EQ(1, Sent("ENTERING_CLEARING_BELTS_MSG"));
    EXPECT_FALSE(m_lane->Lane().AssistantClearedBAF);
}

TEST_F(FullLaneBaggingAreaTest, ARecordEventWithoutItsItemChangesNoRecord)
{
    struct Case
    {
        int eState;
        int eAction;
        const char* szTrace;
        int nTraces;
    };
    // Both states are given the same three events, but the expected traces differ: three in
    // NO_ITEM_BAF and two in MULTI_ITEM_BAF.
    for (const Case& c : {Case{LaneState::NO_ITEM_BAF, LaneAction::WAIT_FOR_NO_ITEM_BAF_CLEAR, "IH: NO_ITEM_BAF - ", 3},
                          Case{LaneState::MULTI_ITEM_BAF, LaneAction::MULTI_ITEM_BAF_PROCESS, "IH: MULTI_ITEM_BAF - ", 2}})
    {
        SCOPED_TRACE(c.szTrace);
        MakeBafLane();
        Run({"scan A"});
        m_lane->Lane().State = c.eState;
        m_lane->Lane().NewAction = c.eAction;
        m_lane->m_logs.clear();
        // The marks are saved so that they can be compared after all the events; a record credited
        // to A by mistake would show as an extra bit.
        const int nMarks = Item()->CurrentState;
        for (const int nEvent :
             {static_cast<int>(Ev::SEC_REC_RCV), static_cast<int>(Ev::POS_REC_RCV), static_cast<int>(Ev::ABORT_RCV)})
        {
            // The event is stored first and then processed by ItemSecurity(), here with a null
            // item. A is still active, so the lane must not fall back on it in place of the
            // missing one.
            m_lane->UpdateCurrentEvent(nEvent, 0, 0);
            m_lane->ItemSecurity(nullptr);
        }
        ASSERT_EQ(1, m_lane->Lane().NumItems);
        EXPECT_EQ(nMarks, Item()->CurrentState);
        EXPECT_TRUE(m_lane->m_logs.empty());
        EXPECT_EQ(c.nTraces, Traces(c.szTrace));
        EXPECT_EQ(c.eState, State());
        TearDown();
        SetUp();
    }
}

// ---- Belt clearing ----

TEST_F(FullLaneBaggingAreaTest, ClearingBeltsEndsOnTheFirstEmptyStableScale)
{
    for (const bool bSupervisor : {false, true})
    {
        SCOPED_TRACE(bSupervisor);
        // The lane is built directly in CLEARING_BELTS, so no belt frame or timer from an earlier
        // condition is in the record.
        MakeBafLane(LaneState::CLEARING_BELTS);
        m_lane->ReturnToSaModeAfterClearingBelts() = bSupervisor;

        Run({kStableLoaded});
        EXPECT_EQ(LaneState::CLEARING_BELTS, State());
        EXPECT_TRUE(Belts().empty());

        // The belt time-out with weight left stops both belts and waits on.
        Run({"expire 11"});
        EXPECT_EQ(std::vector<std::string>{"1-1-0"}, Belts());
        EXPECT_EQ(LaneAction::NO_LANE_ACTION, NewAction());
        EXPECT_EQ(LaneState::CLEARING_BELTS, State());
        EXPECT_EQ(1, Traces("IH: CLEARING_BELTS - BELT_TIMEOUT"));

        m_source.Clear();
        // The scale need not read zero to end the clearing: 00000049 counts as empty, while the
        // 00000300 used above does not.
        Run({"board s00000049" "00"});
        EXPECT_EQ(bSupervisor ? static_cast<int>(LaneState::SA_MODE) : static_cast<int>(LaneState::NO_ACTIVE_ITEMS), State());
        // The flag is used up by the return. If it stayed set, the next belt clearing would lead
        // to supervisor mode again.
        EXPECT_FALSE(m_lane->ReturnToSaModeAfterClearingBelts());
        // Only the first frame and the first status are fixed here; later ones may follow without
        // failing the test.
        EXPECT_EQ("1-0-0", Belts().front());
        EXPECT_EQ(1, Sent("BELTS_CLEAR_MSG"));
        EXPECT_FALSE(BafStatus().empty());
        EXPECT_EQ("00001", BafStatus().front());
        // Leaving the state has to kill all three timers, including the belt time-out 11, so that
        // none of them expires into the state that follows.
        for (const char* szKill : {"kill 11", "kill 12", "kill 13"})
            EXPECT_TRUE(TimerCalled(szKill)) << szKill;
        TearDown();
        SetUp();
    }
}

// ---- Confused ----

TEST_F(FullLaneBaggingAreaTest, ConfusionSettlesTheSoldLeadItemAndNamesTheItemAsText)
{
    MakeBafLane();
    Run({"scan A", "sec A"});
    // The host's description holds markup: it must arrive as text.
    Command(ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG,
            "<AddItemResponse><RequestID>A</RequestID><LineItem><Description>&lt;b&gt;Milk &amp; "
            "Co&lt;/b&gt;</Description></LineItem></AddItemResponse>");
    Run({"scan B"});
    ASSERT_EQ(2, m_lane->Lane().NumItems);
    // The pointer is taken now because InitConfusedMode() settles A and removes it. Afterwards
    // Item(0) is B, and pFirst no longer names an active item.
    FL::ItemMotionStr* pFirst = Item(0);
    m_source.Clear();
    m_lane->m_logs.clear();

    m_lane->InitConfusedMode(FL::ECS_ItemSpecificValidated, pFirst);
    EXPECT_EQ(std::vector<std::string>{"A VALIDATED_NO_CHECK"}, m_lane->m_logs);
    EXPECT_TRUE(m_lane->Lane().ValidatedItemsInTheOrder);
    ASSERT_EQ(1, m_lane->Lane().NumItems);
    EXPECT_EQ("B", std::string(Item()->RequestID.c_str()));
    EXPECT_EQ(1, Traces("IH:  CONFUSED initiated with reason - 3  when the item has NOT recv'd POS or ABORT"));

    const std::vector<const SentPacket*> messages = ConfusedMessages();
    ASSERT_EQ(1u, messages.size());
    // The reason passed in was ECS_ItemSpecificValidated, but the document says DEFAULT, because B
    // is still waiting on the lane. The next test covers the lane without items, where the given
    // reason is kept.
    EXPECT_EQ("DEFAULT", messages[0]->Data("//LaneConfused/Reason"));
    EXPECT_EQ("4011", messages[0]->Data("//LaneConfused/ItemID"));
    // The description still comes from A, although A has already been settled and has left the
    // lane.
    EXPECT_EQ("<b>Milk & Co</b>", messages[0]->Data("//LaneConfused/POSDescription"));
    // Had the markup been inserted as markup, the description would hold a child element named b.
    // The empty result shows that it went in as plain characters.
    EXPECT_EQ("", messages[0]->Data("//LaneConfused/POSDescription/b"));
    EXPECT_EQ("ItemHandler", std::string(messages[0]->Control()->GetDeviceName().c_str()));

    EXPECT_EQ(LaneState::CONFUSED, State());
    EXPECT_EQ(LaneAction::WAIT_FOR_SHOPPER_ASSIST_SCAN, NewAction());
    EXPECT_EQ(std::vector<std::string>{"1-1-0"}, Belts());
}

TEST_F(FullLaneBaggingAreaTest, TheConfusedDocumentCarriesTheReasonGivenWhenNoItemWaits)
{
    struct Case
    {
        FL::Enum_ConfusedState eReason;
        const char* szText;
    };
    for (const Case& c : {Case{FL::ECS_Default, "DEFAULT"}, Case{FL::ECS_ThrowThru, "THROW_THRU"},
                          Case{FL::ECS_ItemSpecificRejected, "ITEM_SPECIFIC_REJECT"},
                          Case{FL::ECS_ItemSpecificValidated, "ITEM_SPECIFIC_VALIDATE"}})
    {
        SCOPED_TRACE(c.szText);
        MakeBafLane();
        m_lane->InitConfusedMode(c.eReason, nullptr);
        const std::vector<const SentPacket*> messages = ConfusedMessages();
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(c.szText, messages[0]->Data("//LaneConfused/Reason"));
        EXPECT_EQ("", messages[0]->Data("//LaneConfused/ItemID"));
        EXPECT_EQ("", messages[0]->Data("//LaneConfused/POSDescription"));
        TearDown();
        SetUp();
    }

    // An item with neither record names nothing.
    MakeBafLane();
    // A is scanned but gets neither its security nor its sale record, so both name fields stay
    // empty even though an item is passed in.
    Run({"scan A"});
    m_lane->InitConfusedMode(FL::ECS_Default, Item());
    ASSERT_EQ(1u, ConfusedMessages().size());
    EXPECT_EQ("", ConfusedMessages()[0]->Data("//LaneConfused/ItemID"));
    EXPECT_EQ("", ConfusedMessages()[0]->Data("//LaneConfused/POSDescription"));
    EXPECT_EQ(1, m_lane->Lane().NumItems);
}

TEST_F(FullLaneBaggingAreaTest, APendingPowerFailureForceValidatesInsteadOfConfusing)
{
    MakeBafLane();
    // The pending power failure is checked before confusion begins, so no document is sent, the
    // state is not entered and its trace is missing.
    m_lane->Lane().PowerFailedEvent = true;
    m_lane->InitConfusedMode(FL::ECS_ThrowThru, nullptr);
    EXPECT_TRUE(ConfusedMessages().empty());
    EXPECT_NE(LaneState::CONFUSED, State());
    EXPECT_EQ(0, Traces("IH: Entering CONFUSED!!!"));
}

TEST_F(FullLaneBaggingAreaTest, AnAttendantScanEndsConfusionOnceEveryItemIsSettled)
{
    struct Case
    {
        const char* szName;
        const char* szScale;
        int eState;
        std::vector<std::string> belts;
    };
    for (const Case& c : {Case{"empty scale", kStableEmpty, LaneState::NO_ACTIVE_ITEMS, {}},
                          Case{"loaded scale", kStableLoaded, LaneState::CLEARING_BELTS, {"3-0-0", "0-2-0"}}})
    {
        SCOPED_TRACE(c.szName);
        MakeBafLane();
        Run({c.szScale, "scan A"});
        m_lane->InitConfusedMode(FL::ECS_Default, Item());
        ASSERT_EQ(1, m_lane->Lane().NumItems);

        // The card is accepted at once and leaves EXIT_CONFUSED pending, but the state holds while
        // A is active. The abort below removes A and so completes the exit, with no second scan.
        Assist();
        EXPECT_EQ(LaneAction::EXIT_CONFUSED, NewAction()) << "even with an item active";
        EXPECT_EQ(LaneState::CONFUSED, State());
        EXPECT_EQ(1, Traces("IH:MC: Trying to EXIT Confused Dialog - But Still Active Item!!"));

        m_source.Clear();
        // The expected text is built before the abort because it needs Item(), and A is gone from
        // the lane afterwards.
        const std::string strAborted =
            "A " + std::string(m_lane->ConvertRejectReason(Item(), VS::ABORT_ITEM).StringOf().c_str());
        Abort("A");
        EXPECT_EQ(strAborted, m_lane->m_logs.back());
        EXPECT_EQ(0, m_lane->Lane().NumItems);
        EXPECT_EQ(c.eState, State());
        EXPECT_EQ(c.belts, Belts());
        EXPECT_EQ(c.eState == LaneState::CLEARING_BELTS, RearBeltRunArmed());
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneBaggingAreaTest, ASafetySensorLeftOpenWhileConfusedLeadsToAnAttendantOnlyBaggingAreaDialog)
{
    struct Case
    {
        const char* szName;
        std::vector<std::string> sensors;
        int eState;
    };
    // What counts is whether the safety sensor is still open when the attendant scans, not whether
    // it was opened during the confusion.
    for (const Case& c : {Case{"opened and closed again", {kRearSafetyOpen, kSafetyClosed},
                               LaneState::NO_ACTIVE_ITEMS},
                          Case{"left open", {kRearSafetyOpen}, LaneState::NO_ITEM_BAF}})
    {
        SCOPED_TRACE(c.szName);
        MakeBafLane();
        Run({kStableEmpty});
        m_lane->InitConfusedMode(FL::ECS_Default, nullptr);
        Run(c.sensors);
        m_source.Clear();
        Assist();
        EXPECT_EQ(c.eState, State());
        // The request for a bagging-area dialog is cleared on both ways out, so it cannot carry
        // over to a later confusion.
        EXPECT_FALSE(m_lane->GotoBafAfterConfused());
        if (c.eState == LaneState::NO_ITEM_BAF)
        {
            EXPECT_EQ(LaneAction::WAIT_FOR_NO_ITEM_BAF_CLEAR, NewAction());
            // The customer-clearable digit is 0, so this dialog also needs the attendant. The lane
            // goes straight to waiting for clear, without the time-out step first.
            EXPECT_EQ(std::vector<std::string>{"00010"}, BafStatus());
        }
        TearDown();
        SetUp();
    }
}

// ---- Validate one, clear two ----

class FullLaneValidateOneClearTwoTest : public FullLaneBaggingAreaTest
{
protected:
    // A sold item validated at the front while a second object follows it onto the belt.
    void ValidateOneClearTwoLane()
    {
        MakeBafLane();
        Run({"scan A", "sec A", "pos A"});
        ASSERT_EQ(1, m_lane->Lane().NumItems);
        // The state is entered by hand, with both the pending and the current action blank, so
        // that no leftover step of the scans runs first. The start position FRONT_BELT stands for
        // the second object, even though it is stored on item A.
        m_lane->Lane().State = LaneState::VALIDATE_1_CLEAR_2;
        m_lane->Lane().NewAction = LaneAction::NO_LANE_ACTION;
        m_lane->Lane().Action = LaneAction::NO_LANE_ACTION;
        Item()->RejectStartPosition = FL::FRONT_BELT;
        m_source.Clear();
        m_lane->m_logs.clear();
    }
};

TEST_F(FullLaneValidateOneClearTwoTest, TheFrontArchFollowsTheSecondObject)
{
    ValidateOneClearTwoLane();
    Run({kFrontBreak});
    EXPECT_EQ(FL::IN_FRONT_ARCH, Item()->RejectStartPosition);
    Run({kFrontUnbreak});
    EXPECT_EQ(FL::BETWEEN_ARCHES, Item()->RejectStartPosition);
    Run({kFrontBreak});
    // A new break takes the position back from BETWEEN_ARCHES to IN_FRONT_ARCH, so it follows the
    // latest arch event and does not only move forward. A's validation is untouched by all this.
    EXPECT_EQ(FL::IN_FRONT_ARCH, Item()->RejectStartPosition);
    EXPECT_EQ(LaneState::VALIDATE_1_CLEAR_2, State());
    EXPECT_TRUE(m_lane->m_logs.empty());
}

TEST_F(FullLaneValidateOneClearTwoTest, TheRearArchValidatesTheItemWithoutAStableWeight)
{
    ValidateOneClearTwoLane();
    Run({kRearBreak});
    EXPECT_TRUE(TimerCalled("set 33 3000"));
    EXPECT_EQ(FL::FINAL_VALIDATION, Item()->NewAction);
    EXPECT_EQ(std::vector<std::string>{"2-2-0"}, Belts());
    // The break only moves A to final validation and sets timer 33. The result is logged when the
    // arch clears, which also kills the timer.
    EXPECT_TRUE(m_lane->m_logs.empty());

    // The lone item leaves; the second object is on the front belt and is run back.
    Run({kRearUnbreak});
    EXPECT_EQ(std::vector<std::string>{"A VALIDATED"}, m_lane->m_logs);
    EXPECT_TRUE(TimerCalled("kill 33"));
    EXPECT_EQ(0, m_lane->Lane().NumItems);
    EXPECT_EQ(LaneState::CLEARING_BELTS, State());
}

TEST_F(FullLaneValidateOneClearTwoTest, TheTimersValidateConfuseOrFillTheBaggingArea)
{
    struct Case
    {
        const char* szName;
        int nRearBreaks;
        int nRearUnbreaks;
        bool bRearBlocked;
        int nHeight;
        unsigned int nTimer;
        int eState;
        std::vector<std::string> logs;
    };
    const int eV1C2 = LaneState::VALIDATE_1_CLEAR_2;
    // The PFI timer compares rear breaks with unbreaks: 1 and 1 validate A, while 2 and 1 leave
    // one break open and the lane becomes confused. The arch timer needs an item below 0.50 inch
    // once a rear break has been seen, so a height of 49 passes and 50 does not. Without a rear
    // break, even 300 is validated.
    for (const Case& c :
         {Case{"PFI timer, one rear break and unbreak: validated, then the belts cleared", 1, 1, false, 300,
               T::VALIDATE_PFI_ITEM_TIMER, LaneState::CLEARING_BELTS, {"A VALIDATED"}},
          Case{"PFI timer, two rear breaks and one unbreak: confused", 2, 1, false, 300, T::VALIDATE_PFI_ITEM_TIMER,
               LaneState::CONFUSED, {"A VALIDATED_NO_CHECK"}},
          Case{"rear arch still blocked: bagging area full, the sold item settled", 1, 0, true, 300,
               T::REAR_ARCH_BLOCKED_TIMER, LaneState::MULTI_ITEM_BAF, {"A VALIDATED_NO_CHECK"}},
          Case{"rear arch clear: nothing", 1, 0, false, 300, T::REAR_ARCH_BLOCKED_TIMER, eV1C2, {}},
          Case{"between the arches after a rear break, 0.49 inch: validated", 1, 0, false, 49,
               T::FRONT_TO_REAR_ARCH_TIMER, LaneState::CLEARING_BELTS, {"A VALIDATED"}},
          Case{"between the arches after a rear break, 0.50 inch: ignored", 1, 0, false, 50, T::FRONT_TO_REAR_ARCH_TIMER,
               eV1C2, {}},
          Case{"between the arches, never at the rear: validated", 0, 0, false, 300, T::FRONT_TO_REAR_ARCH_TIMER,
               LaneState::CLEARING_BELTS, {"A VALIDATED"}}})
    {
        SCOPED_TRACE(c.szName);
        ValidateOneClearTwoLane();
        Item()->RearBreakCount = c.nRearBreaks;
        Item()->RearUnBreakCount = c.nRearUnbreaks;
        // The mark is set along with the count, so the "never at the rear" case has neither.
        if (c.nRearBreaks > 0)
            Item()->CurrentState |= Ev::REAR_BREAK;
        Item()->ItemLog->SetMeasuredHeight(c.nHeight);
        Item()->PfiWindowActive = true;
        // The lane's blocked flag is set independently of the item's counts. In the "rear arch
        // clear" case there is a break without an unbreak, yet the timer does nothing, because
        // this flag decides.
        m_lane->Lane().RearArchBlocked = c.bRearBlocked;
        // No script has started these timers for A, so their ids are stored on the item by hand.
        // Only the timer named by the case is then expired.
        Item()->ValidatePFITimeoutID = T::VALIDATE_PFI_ITEM_TIMER;
        Item()->RearArchBlockedTimeoutID = T::REAR_ARCH_BLOCKED_TIMER;
        Item()->BetweenArchesTimeoutID = T::FRONT_TO_REAR_ARCH_TIMER;
        Run({"expire " + std::to_string(c.nTimer)});
        EXPECT_EQ(c.eState, State());
        EXPECT_EQ(c.logs, m_lane->m_logs);
        if (c.eState == LaneState::CONFUSED)
        {
            ASSERT_EQ(1u, ConfusedMessages().size());
            // A was the only item and is settled on the way into confusion, so nothing waits and
            // the specific reason is kept instead of DEFAULT.
            EXPECT_EQ("ITEM_SPECIFIC_VALIDATE", ConfusedMessages()[0]->Data("//LaneConfused/Reason"));
        }
        if (c.eState == LaneState::MULTI_ITEM_BAF)
        {
            EXPECT_TRUE(m_lane->Lane().RearArchBaf);
            EXPECT_EQ(LaneAction::MULTI_ITEM_BAF_PROCESS, NewAction());
            EXPECT_EQ(0, m_lane->Lane().NumItems);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FullLaneValidateOneClearTwoTest, AWeightIsTracedOnlyUntilTheItemReachesTheRearArch)
{
    ValidateOneClearTwoLane();
    Item()->ItemLog->SetMeasuredWeight(250);
    Item()->ValidWeight = VS::VALID;
    for (const FL::ItemPosition ePosition : {FL::BETWEEN_ARCHES, FL::IN_REAR_ARCH, FL::REAR_BELT})
    {
        // The same weight event is repeated at three positions. Only the first, BETWEEN_ARCHES,
        // should give a trace; at the rear arch and beyond the weight is passed over.
        Item()->NewPosition = ePosition;
        m_lane->UpdateCurrentEvent(Ev::VALID_WEIGHT, 400, 0);
        m_lane->ItemSecurity(Item());
    }
    EXPECT_EQ(1, Traces("IH:Val1Clr2 - Current Wt diff - 150"));
    // The difference is 400 - 250 = 150. This second count uses the shorter text, so it would also
    // catch a trace with any other difference at the later positions.
    EXPECT_EQ(1, Traces("IH:Val1Clr2 - Current Wt diff"));
    EXPECT_EQ(LaneState::VALIDATE_1_CLEAR_2, State());
}

TEST_F(FullLaneValidateOneClearTwoTest, ASaleRecordForAnotherItemRejectsOnlyThatItem)
{
    ValidateOneClearTwoLane();
    Run({"scan B"});
    ASSERT_EQ(2, m_lane->Lane().NumItems);
    // B is the second active item, and its sale record must not be credited to A in front of it. B
    // is rejected alone, and A stays with the state unchanged.
    Run({"pos B"});
    EXPECT_EQ(std::vector<std::string>{"B REJECT_OTHER_ITEM"}, m_lane->m_logs);
    ASSERT_EQ(1, m_lane->Lane().NumItems);
    EXPECT_EQ("A", std::string(Item()->RequestID.c_str()));
    EXPECT_EQ(LaneState::VALIDATE_1_CLEAR_2, State());
}

TEST_F(FullLaneValidateOneClearTwoTest, AnAbortOrAnUnplacedItemIsRejectedWithItsReason)
{
    struct Case
    {
        const char* szName;
        bool bAbort;
        VS::ValidationState eValid;
    };
    for (const Case& c : {Case{"abort", true, VS::ABORT_ITEM}, Case{"never on the belt", false, VS::NOT_PLACED_ON_BELT}})
    {
        SCOPED_TRACE(c.szName);
        ValidateOneClearTwoLane();
        // The script below expires timer 14, so the number there has to agree with this constant.
        Item()->ItemTimeoutID = T::ITEM_ON_BELT_TIMER;
        const std::string strStatus = m_lane->ConvertRejectReason(Item(), c.eValid).StringOf().c_str();
        if (c.bAbort)
            Abort("A");
        else
            Run({"expire 14"});
        EXPECT_EQ(1, m_lane->m_nRejects);
        // A rejected item stays on the lane here, unlike a validated one, so Item() still gives A
        // and its result can be read after the reject.
        EXPECT_EQ(c.eValid, Item()->ValidItem);
        EXPECT_EQ(strStatus, std::string(Item()->ItemLog->GetValidationStatus().StringOf().c_str()));
        TearDown();
        SetUp();
    }
}

} // namespace
