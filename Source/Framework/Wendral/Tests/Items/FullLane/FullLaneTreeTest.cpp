// The full lane on its real threads: the handler made by name in "ItemHandlerThread" with its
// own validation support, the board's arch and scale messages from the simulated board, the
// belt frames on a recording conveyor thread and the results on the recording application.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneTreeFixture.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;
using Frames = std::vector<std::string>;

class FullLaneTreeScenarioTest : public FullLaneTreeTest
{
protected:
    // A scanned item with both records and its 250 on the scale, its front belt started.
    void ReadyItem(const std::string& strId, const ItemSecurity& item = ItemSecurity())
    {
        Scan(strId);
        SendSecurityRecord(strId, item);
        SendSaleRecord(strId);
        BoardSends("s0000025000");
    }
    // The rear belt's stop timer (one of its generations) that is set; 0: none.
    unsigned int ActiveRearBeltTimer()
    {
        for (unsigned int nId = T::REAR_BELT_TIMER; nId < T::REAR_BELT_TIMER + 4; ++nId)
            if (TimerActive(nId))
                return nId;
        return 0;
    }
};

TEST_F(FullLaneTreeScenarioTest, ATallItemGoesFromScanToTheBaggingArea)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    ReadyItem("A");
    ASSERT_TRUE(WaitForBelts({"2-0-0"}));

    BoardSends("aF1000000");
    BoardSends("aF2030010");
    ASSERT_TRUE(WaitForTrace("IH:Weight Valid - at FullLaneMotionEventEnum::FRONT_BREAK"));
    ASSERT_TRUE(WaitForTrace("IH:SET Timer  ID - 24  length - 1900"));
    EXPECT_TRUE(TimerActive(T::FRONT_TO_REAR_ARCH_TIMER));
    // The lane's own support judged the item by its record.
    EXPECT_EQ(1u, CaptureCount("IH: ValidateWgt - BVS_VALID  - Wgt = 250,  DB Min - 240  DB Max - 260"));
    EXPECT_EQ(1u, CaptureCount("Measured Ht - 300  DB Max Ht - 350  DB Min Ht - 250"));

    BoardSends("aR1000000");
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0"}));
    EXPECT_EQ(1u, CaptureCount("IH:KILL Timer  ID - 24"));
    EXPECT_FALSE(TimerActive(T::FRONT_TO_REAR_ARCH_TIMER));

    BoardSends("aR2030000");
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0"}));
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
    const std::vector<std::string> results = AppLines("cmd=ITEM_VALID_MSG");
    ASSERT_EQ(1u, results.size());
    const std::string strResult = " cmd=ITEM_VALID_MSG request=A status=VALIDATED";
    EXPECT_EQ(strResult, results[0].substr(results[0].size() - std::min(results[0].size(), strResult.size())))
        << results[0];
    EXPECT_TRUE(AppLines("ITEM_REJECT_MSG").empty());

    // The rear belt stops at its timer; motion control then finds the lane at rest.
    unsigned int nRearBelt = 0;
    ASSERT_TRUE(WaitUntil([&] { return (nRearBelt = ActiveRearBeltTimer()) != 0; }, std::chrono::seconds(10)));
    EXPECT_TRUE(WaitForTrace("TimerId = " + std::to_string(nRearBelt) + ", Duration = 4000"));
    const char* const szAtRest = "IH: MC: State -  NO_ACTIVE_ITEMS, Action -  NO_LANE_ACTION";
    const size_t nAtRest = CaptureCount(szAtRest);
    Expire(nRearBelt);
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0", "0-1-0"}));
    EXPECT_TRUE(WaitForTrace(szAtRest, nAtRest + 1));

    // The lane is at rest with no item: only then is tender mode granted.
    Command("START_TENDER_MODE");
    ASSERT_TRUE(WaitForApp("_RESPONSE"));
    EXPECT_EQ(1u, AppLines("ack=true").size());
    EXPECT_EQ(1u, AppLines("mode=TENDER_MODE").size());
}

TEST_F(FullLaneTreeScenarioTest, AWrongWeightAfterTheFrontBreakIsRejectedWhenThePauseEnds)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    // 400 on the scale, which does not fit the item's 240 to 260.
    UsbBoardSim::SetScaleWeight('0', 400, 0);
    Scan("A");
    SendSecurityRecord("A");
    SendSaleRecord("A");
    ASSERT_TRUE(WaitForBelts({"2-0-0"}));

    // No weight yet at the front break: the belt stops to weigh and the scale is asked; its
    // wrong answer pauses the item for the shopper to put it right.
    BoardSends("aF1000000");
    ASSERT_TRUE(WaitForTrace("IH:Weight INVALID -- PAUSE to see if shopper Fixes!!"));
    ASSERT_TRUE(WaitForBelts({"2-0-0", "1-0-0"}));
    EXPECT_EQ(1u, CaptureCount("IH:Weight NOT validated - STOP belt"));
    EXPECT_TRUE(TimerActive(T::PAUSE_FOR_VALID_WGT_TIMER));
    EXPECT_FALSE(TimerActive(T::WAIT_FOR_STABLE_WGT_TIME));

    // Still wrong when the pause ends: the reject is decided and the scanner disabled.
    Expire(T::PAUSE_FOR_VALID_WGT_TIMER);
    ASSERT_TRUE(WaitForTrace("IH:Reject Item  ItemID - A"));
    // Judged at the scale's answer and again as the pause ends.
    EXPECT_LE(2u, CaptureCount("IH: ValidateWgt - BVS_INVALID  - Wgt = 400, DB Min - 240  DB Max - 260"));
    EXPECT_TRUE(WaitForApp("cmd=DISABLE_ITEM_PROCESSING_MSG"));
    EXPECT_TRUE(AppLines("ITEM_VALID_MSG").empty());
    // The reject's front wait stops the front belt once more (the reject then runs on by its
    // own timers).
    EXPECT_TRUE(WaitForTrace("IH:Setting ItemList.NewAction to REJECT_FRONT_WAIT_FOR_TIMEOUT"));
    ASSERT_TRUE(WaitUntil([&] { return Belts().size() >= 3; }, std::chrono::seconds(10)));
    const Frames belts = Belts();
    EXPECT_EQ((Frames{"2-0-0", "1-0-0", "1-0-0"}), Frames(belts.begin(), belts.begin() + 3));
}

TEST_F(FullLaneTreeScenarioTest, StartUpWaitsForTheBaggingAreaListenerThenStartsTheBelts)
{
    StartFullLaneTree(false);
    ASSERT_FALSE(HasFatalFailure());
    // The listening timer comes back every half second while nobody listens.
    ASSERT_TRUE(WaitForTrace("IH: WAIT_FOR_CONTROL_LISTENING_TIMER Timeout event - Test for Control listening", 2));
    EXPECT_TRUE(Belts().empty());
    EXPECT_EQ(0u, CaptureCount("IH: BaggingAreaSensor is listening!!"));

    Listen();
    ASSERT_TRUE(WaitForTrace("IH: BaggingAreaSensor is listening!! Transition to NO_ACTIVE_ITEMS"));
    ASSERT_TRUE(WaitForBelts({"1-2-0"}));
    EXPECT_EQ(1u, CaptureCount("IH:Setting ItemList.Action to LANE_STARTUP_ARCHES"));
    EXPECT_EQ(1u, CaptureCount("IH:Setting ItemList.NewAction to EXIT_LANE_STARTUP"));
    EXPECT_EQ(2u, CaptureCount("Passing through EXIT_LANE_STARTUP"));
    EXPECT_TRUE(WaitForTimer(T::END_ORDER_TIMER));
    // The arches are asked for their status as the lane leaves start-up.
    const Frames seen = ConveyorSeen();
    EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), "A2"));
}

TEST_F(FullLaneTreeScenarioTest, TenderModeIsGrantedOnlyToALaneAtRest)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    Command("START_TENDER_MODE");
    ASSERT_TRUE(WaitForApp("_RESPONSE"));
    EXPECT_EQ(1u, AppLines("cmd=START_TENDER_RESPONSE ack=true nak=0 mode=TENDER_MODE").size());
    ASSERT_TRUE(WaitForBelts({"1-2-0"}));
    EXPECT_TRUE(WaitForTimer(T::END_ORDER_TIMER));

    // Leaving tender mode and scanning an item: the next request is declined.
    Command("STOP_TENDER_MODE");
    Scan("B");
    Command("START_TENDER_MODE");
    ASSERT_TRUE(WaitForApp("cmd=START_TENDER_RESPONSE", 2));
    const std::vector<std::string> answers = AppLines("cmd=START_TENDER_RESPONSE");
    EXPECT_NE(std::string::npos, answers.back().find("cmd=START_TENDER_RESPONSE ack=false nak=3 mode=NORMAL_MODE"))
        << answers.back();
}

TEST_F(FullLaneTreeScenarioTest, AfterTheShutDownPacketCommandsAndBoardMessagesChangeNothing)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID,
                                                                             "App"));
    ASSERT_TRUE(WaitForTrace("IH: Asked to Shutdown, Active Items = 0"));
    ASSERT_TRUE(WaitUntil([&] { return !Belts().empty(); }, std::chrono::seconds(10)));

    ReadyItem("A");
    Command("START_TENDER_MODE");
    BoardSends("aF1000000");
    // A status request on the same path as the commands: its answer comes after theirs.
    const size_t nStatus = AppLines("ItemHandler/ItemHandler online=").size();
    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
    ASSERT_TRUE(WaitForApp("ItemHandler/ItemHandler online=", nStatus + 1));
    EXPECT_TRUE(AppLines("_RESPONSE").empty());
    EXPECT_TRUE(AppLines("cmd=ITEM_").empty());
    // The belts were stopped and stay so.
    for (const std::string& strBelts : Belts())
        EXPECT_EQ("1-1-0", strBelts);
}

} // namespace
