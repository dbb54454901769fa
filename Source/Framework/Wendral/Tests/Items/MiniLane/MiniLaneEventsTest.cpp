// The mini lane's weight reports, current event, event-to-item link and timers.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Items/MiniLane/MiniLaneFixture.h"
#include "UsbBoardSimItems.h"

namespace MiniLaneTesting
{

using Cap = CaptureLevelType;
using MiniEventsTest = MiniLaneFixture<TestMiniLane>;

TEST_F(MiniEventsTest, WeightReportsBecomeTheCurrentEventAndRunItemSecurity)
{
    // Statuses 1 and 3 mean the scale is moving, so their 999 is dropped and the total stays 77.
    // Status 2 marks a negative weight: 15 is stored as -15. Status 4 is status 0 with the
    // cold-start bit, so '0' is stored and the bit goes into its own flag.
    const struct
    {
        char cStatus;
        int nWeight;
        char cStored;
        bool bColdStart;
        int nEvent; // 0: no event
        int nEventData;
        int nTotal; // the stored total weight afterwards (starts at 77)
    } cases[] = {
        {'0', 120, '0', false, MiniLaneMotionEventEnum::VALID_WEIGHT, 120, 120},
        // The cold-start bit is taken out of the stored status.
        {'4', 100, '0', true, MiniLaneMotionEventEnum::VALID_WEIGHT, 100, 100},
        {'2', 15, '2', false, MiniLaneMotionEventEnum::VALID_WEIGHT, -15, -15},
        {'1', 999, '1', false, MiniLaneMotionEventEnum::IN_MOTION, 0, 77},
        {'3', 999, '3', false, MiniLaneMotionEventEnum::IN_MOTION, 0, 77},
        // A status that does not read leaves the stored weight and raises nothing.
        {' ', 999, ' ', false, 0, 0, 77},
        {'\x01', 999, '\x01', false, 0, 0, 77},
    };
    MakeMini();
    for (const auto& c : cases)
    {
        m_mini->m_calls.clear();
        // One lane serves all cases, so its state is planted anew each time. No report carries 77,
        // so a total still at 77 shows that the weight was not stored.
        m_mini->List().TotalWeight = 77;
        m_mini->List().UnvalidatedWeight = 77;
        // Raised beforehand so that finding it cleared means something. It is cleared even for a
        // status that does not read, where item security is not called.
        m_mini->List().CurrentEvent.Active = true;
        m_mini->UpdateItemWeight(c.cStatus, c.nWeight, 9);
        const MiniLaneItemHandler::ItemControlStr& list = m_mini->List();
        EXPECT_EQ(c.cStored, list.WeightStatus) << c.cStatus;
        EXPECT_EQ(c.bColdStart, list.SecScaleColdStart) << c.cStatus;
        EXPECT_EQ(c.nTotal, list.TotalWeight) << c.cStatus;
        EXPECT_EQ(c.nTotal, list.UnvalidatedWeight) << c.cStatus;
        // Item security took the event: it is spent.
        EXPECT_FALSE(list.CurrentEvent.Active) << c.cStatus;
        // Without a new event the fields still hold those of the case before, so they are compared
        // only where one is expected.
        if (c.nEvent != 0)
        {
            EXPECT_EQ(c.nEvent, list.CurrentEvent.Motion.Value()) << c.cStatus;
            EXPECT_EQ(c.nEventData, list.CurrentEvent.EventData) << c.cStatus;
            EXPECT_EQ(9, list.CurrentEvent.EventTime) << c.cStatus;
        }
        // The recorded call ends in "-" when no item goes with the event. Where an item is found,
        // its buffer index stands there, as in "ItemSecurity 1" further down.
        EXPECT_EQ(c.nEvent != 0 ? std::vector<std::string>{"ItemSecurity -"} : std::vector<std::string>{},
                  m_mini->m_calls)
            << c.cStatus;
    }
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_WARNING, "*** Bad Status 0x20 ***"));
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_WARNING, "NEGATIVE_WEIGHT          :: Wt =  -15"));
}

TEST_F(MiniEventsTest, AScaleMessageFromTheBoardRunsItemSecurityOnceThenMotionControl)
{
    MakeMini();
    for (const char cStatus : {'0', '1', '2'})
    {
        m_mini->m_calls.clear();
        const std::string strData = UsbBoardSim::ScaleMessage(cStatus, 120, 0x10, true);
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = 6;
        // The data is copied as raw bytes without a terminator, so the length has to be set along
        // with it. The cast limits a message to 255 bytes.
        pRecord->DataLength = static_cast<uint8_t>(strData.size());
        std::memcpy(pRecord->DeviceData, strData.data(), strData.size());
        EXPECT_TRUE(m_mini->ProcessDeviceData(pPacket.get())) << cStatus;
        // UpdateItemWeight by itself records only the item security call, as the test above shows.
        // The motion control after it is added on the path through ProcessDeviceData, and it runs
        // once for a moving scale as well.
        EXPECT_EQ((std::vector<std::string>{"ItemSecurity -", "MotionControl"}), m_mini->m_calls) << cStatus;
    }
}

TEST_F(MiniEventsTest, TheFirstReportShowsNoIntervalAndAWeightReportAnswersTheWeightRequest)
{
    MakeMini();
    m_mini->SendMsg2SecModule('S', ItemHandlerDeviceBase::SEC_SCALE_REQUEST_WEIGHT, "");
    // Sending the weight request raises the flag, and the next weight report takes it down. While
    // it is up, the lane holds back further requests of its own at a transaction end.
    ASSERT_TRUE(m_mini->RequestWeightPending());
    m_mini->UpdateItemWeight('0', 10, 0);
    EXPECT_FALSE(m_mini->RequestWeightPending());
    EXPECT_EQ(0, TestMiniLane::LastReceived());
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_NORMAL, "STABLE_WEIGHT            :: Wt =   10 Dms=      0 "));
}

TEST_F(MiniEventsTest, OnlyAWeightAboveTheScaleMaximumWarns)
{
    m_options["MaxSecScaleWeight"] = "500";
    MakeMini();
    // The limit itself is still allowed: 500 stays silent and 501 is the first weight that warns.
    m_mini->UpdateItemWeight('0', 500, 0);
    EXPECT_EQ(0, Lines(Cap::CAPTURE_LEVEL_WARNING, "IH: Security Scale EXCEEDING Maximum weight"));
    m_mini->UpdateItemWeight('0', 501, 0);
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_WARNING, "IH: Security Scale EXCEEDING Maximum weight  - 501"));
}

TEST_F(MiniEventsTest, TheScaleCapacityReplySetsMaximumThresholdAndTolerance)
{
    m_options["MaxSecScaleWeight"] = "5000";
    m_options["PerCentOfWeightThreshold"] = "90";
    m_options["ToleranceForZeroWeight"] = "2";
    m_options["CarouselToleranceForZeroWeight"] = "6";
    MakeMini();
    // Reply 'a' carries 1234, but the maximum stays at the configured 5000. The warning threshold
    // is 90 percent of that, 4500, and the tolerance is the ordinary one, 2.
    m_mini->UpdateItemWeight('a', 1234, 0);
    EXPECT_TRUE(m_mini->Scale().ResponseRecd);
    EXPECT_EQ(5000, m_mini->Scale().Weight);
    EXPECT_EQ(4500, m_mini->List().MaxWeightWarningThreshold);
    EXPECT_EQ(2, m_mini->ZeroTolerance());
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_NORMAL, "IH: Zero Tolerance : 2"));
    // Reply 'c' does replace the maximum with its own value, so the threshold becomes 90 percent
    // of 30000, which is 27000. It also switches to the carousel tolerance, 6.
    m_mini->UpdateItemWeight('c', 30000, 0);
    EXPECT_EQ(30000, m_mini->Scale().Weight);
    EXPECT_EQ(27000, m_mini->List().MaxWeightWarningThreshold);
    EXPECT_EQ(6, m_mini->ZeroTolerance());
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_NORMAL, "IH:Updated Scale Max fromSecMod: 30000, threshold 27000"));
    // Neither reply is a weight event.
    EXPECT_TRUE(m_mini->m_calls.empty());
}

TEST_F(MiniEventsTest, EventsLinkToTheLeadItemOnlyInOneItemStates)
{
    MakeMini();
    // The lead item is set by hand and stays set for all cases. In the case with a count of 0 the
    // link is still refused, so NumItems decides and not the pointer.
    m_mini->List().Item[0] = &m_mini->Buffer(0);
    const struct
    {
        int eState;
        int nItems;
        bool bLinked;
        const char* szTrace;
    } cases[] = {
        {MiniLaneItemHandlerStateEnum::ITEM_IN_PROCESS, 1, true, "In One Item Mode Process IT!  mode - ITEM_IN_PROCESS"},
        {MiniLaneItemHandlerStateEnum::SA_MODE_LEARN_ITEM, 1, true, "In One Item Mode Process IT!"},
        {MiniLaneItemHandlerStateEnum::ITEM_IN_PROCESS, 0, false, "In One Item Mode, But no Item ??"},
        {MiniLaneItemHandlerStateEnum::SPEED_MODE, 1, false, "In Speed Mode.  Event - VALID_WEIGHT"},
        {MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA, 1, false, "In Mode with no Active Items!!!"},
        {MiniLaneItemHandlerStateEnum::PRE_SCAN, 1, false, "Event - VALID_WEIGHT  does NOT match to any Item"},
    };
    // Raised once for all cases: linking reads the current event without using it up, which is why
    // later traces still name VALID_WEIGHT.
    m_mini->UpdateCurrentEvent(MiniLaneMotionEventEnum::VALID_WEIGHT, 5, 0);
    for (const auto& c : cases)
    {
        // Cleared for each case, because several cases share the beginning of their trace and
        // would otherwise be counted together.
        CaptureRecord::Get().Clear();
        m_mini->List().State = c.eState;
        m_mini->List().NumItems = c.nItems;
        EXPECT_EQ(c.bLinked ? &m_mini->Buffer(0) : nullptr, m_mini->LinkEventToItem()) << c.szTrace;
        // Counted over the captured lines of all levels, so the check does not depend on the level
        // at which a trace is written.
        int nLines = 0;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
            nLines += line.strText.find(c.szTrace) != std::string::npos ? 1 : 0;
        EXPECT_EQ(1, nLines) << c.szTrace;
    }
    // The item was linked by hand and not by a scan, so it is unlinked by hand before the lane is
    // taken down.
    m_mini->List().Item[0] = nullptr;
}

TEST_F(MiniEventsTest, LaneTimersRaiseTheirEventThenRunItemSecurityAndMotionControl)
{
    // Timers 38, 39 and 23 share the TIMEOUT event and are told apart by their id in the event
    // data. Timer 53 has an event of its own and needs no data.
    const struct
    {
        unsigned int nId;
        int nEvent;
        int nData;
    } cases[] = {
        {38, MiniLaneMotionEventEnum::TIMEOUT, 38},
        {39, MiniLaneMotionEventEnum::TIMEOUT, 39},
        {23, MiniLaneMotionEventEnum::TIMEOUT, 23},
        {53, MiniLaneMotionEventEnum::ZERO_WGT_SECURITY_TIMEOUT, 0},
    };
    MakeMini();
    for (const auto& c : cases)
    {
        m_mini->m_calls.clear();
        EXPECT_TRUE(Timer(c.nId)) << c.nId;
        EXPECT_EQ(c.nEvent, m_mini->List().CurrentEvent.Motion.Value()) << c.nId;
        EXPECT_EQ(c.nData, m_mini->List().CurrentEvent.EventData) << c.nId;
        EXPECT_EQ((std::vector<std::string>{"ItemSecurity -", "MotionControl"}), m_mini->m_calls) << c.nId;
    }
}

TEST_F(MiniEventsTest, ItemTimersReachTheItemHoldingTheirId)
{
    MakeMini();
    // The second buffer is used, so the index 1 in the recorded calls shows that the item was
    // found by its timer id and not just taken from the first slot.
    MiniLaneItemHandler::ItemMotionStr& item = m_mini->Buffer(1);
    item.RecordActive = true;
    item.ItemTimeoutID = 16;
    item.PauseForValidWgtTimeoutID = 31;
    // An id no active item holds still runs the motion control.
    EXPECT_TRUE(Timer(15));
    EXPECT_EQ((std::vector<std::string>{"MotionControl"}), m_mini->m_calls);
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_DEBUG, "IH:ITEM_ON_BELT_TIMER - Timeout But NO Item!!"));
    // The event data is 14 although timer 15 ran out, and further down it is 30 for timer 31. It
    // names the kind of timer; the item is found by the exact id.
    EXPECT_EQ(14, m_mini->List().CurrentEvent.EventData);
    m_mini->m_calls.clear();
    EXPECT_TRUE(Timer(16));
    // The id is taken out of the item when its timer runs out, so a second expiry with the same id
    // would no longer find it.
    EXPECT_EQ(0u, item.ItemTimeoutID);
    EXPECT_EQ((std::vector<std::string>{"ItemSecurity 1", "MotionControl"}), m_mini->m_calls);
    m_mini->m_calls.clear();
    EXPECT_TRUE(Timer(31));
    EXPECT_EQ(0, item.PauseForValidWgtTimeoutID);
    EXPECT_EQ(30, m_mini->List().CurrentEvent.EventData);
    EXPECT_EQ((std::vector<std::string>{"ItemSecurity 1", "MotionControl"}), m_mini->m_calls);
    // An inactive record is not matched.
    item.RecordActive = false;
    item.ItemTimeoutID = 14;
    m_mini->m_calls.clear();
    EXPECT_TRUE(Timer(14));
    // The id is left in place, which shows that the inactive record was passed over and not
    // matched and then dropped.
    EXPECT_EQ(14u, item.ItemTimeoutID);
    EXPECT_EQ((std::vector<std::string>{"MotionControl"}), m_mini->m_calls);
}

TEST_F(MiniEventsTest, AutoZeroTimerReZeroesOnlyANegativeWeightWithinItsRange)
{
    m_options["ToleranceForZeroWeight"] = "3";
    m_options["MaxNegativeWeightForAutoZero"] = "50";
    // With a tolerance of 3 and a limit of 50, -10 and -50 are zeroed. -3 is still within the
    // tolerance, and -51 is beyond the limit, so both are left alone.
    const struct
    {
        int nTotal;
        bool bReZero;
    } cases[] = {{-10, true}, {-50, true}, {-3, false}, {-2, false}, {-51, false}, {-60, false}};
    MakeMini();
    for (const auto& c : cases)
    {
        m_source.Clear();
        m_mini->m_calls.clear();
        m_mini->List().TotalWeight = c.nTotal;
        // Raised for each case, since the expiry takes it down whether or not the scale is zeroed.
        m_mini->AutoZeroTimerRunning() = true;
        // The timer handler returns false here, and neither item security nor motion control
        // follows, unlike the lane and item timers above.
        EXPECT_FALSE(Timer(55)) << c.nTotal;
        EXPECT_FALSE(m_mini->AutoZeroTimerRunning()) << c.nTotal;
        EXPECT_EQ(c.bReZero ? std::vector<std::string>{"S1"} : std::vector<std::string>{}, m_source.BoardFrames())
            << c.nTotal;
        EXPECT_TRUE(m_mini->m_calls.empty()) << c.nTotal;
    }
}

TEST_F(MiniEventsTest, TheScaleIsAskedTwiceForItsCapacityThenGivenUp)
{
    m_options["MaxSecScaleWeight"] = "6000";
    MakeMini();
    m_mini->RequestScaleInfo();
    EXPECT_EQ(std::vector<std::string>{"SD"}, m_source.BoardFrames());
    // The request goes out together with a timer of 1000, whose expiry stands for a missing
    // answer.
    EXPECT_EQ((std::vector<ItemHandlerTesting::TimerCall>{{SET_TIMER, 54, 1000}}), m_source.m_timers);
    m_source.Clear();
    EXPECT_TRUE(Timer(54));
    // The first expiry counts one attempt and sends the request a second time.
    EXPECT_EQ(1, m_mini->Scale().NumAttempts);
    EXPECT_EQ(std::vector<std::string>{"SD"}, m_source.BoardFrames());
    EXPECT_EQ(std::vector<std::string>{"MotionControl"}, m_mini->m_calls);
    // The record is emptied so that the next expiry can be seen to send no request and to start no
    // timer.
    m_source.Clear();
    EXPECT_TRUE(Timer(54));
    EXPECT_EQ(2, m_mini->Scale().NumAttempts);
    EXPECT_TRUE(m_source.BoardFrames().empty());
    EXPECT_TRUE(m_source.m_timers.empty());
    // After the second expiry the reply is marked as received although none came, which ends the
    // asking. The configured 6000 is then used as the maximum.
    EXPECT_TRUE(m_mini->Scale().ResponseRecd);
    EXPECT_EQ(6000, m_mini->Scale().Weight);
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_NORMAL, "IH:AWB No response for max sec scale weight (6000)"));
}

TEST_F(MiniEventsTest, LightTimersSwitchTheirLightOffAndUnknownTimersAreRefused)
{
    MakeMini();
    // A false result goes with no item security and no motion control, as the empty call list at
    // the end confirms for all three ids.
    EXPECT_FALSE(Timer(74));
    EXPECT_FALSE(Timer(72));
    EXPECT_FALSE(Timer(99));
    EXPECT_EQ(1, Lines(Cap::CAPTURE_LEVEL_WARNING, "IH: Unknown Timer ID received  ID - 99"));
    EXPECT_TRUE(m_mini->m_calls.empty());
}

} // namespace MiniLaneTesting
