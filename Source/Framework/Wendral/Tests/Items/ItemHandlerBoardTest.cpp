// The item handler's start-up in a lane tree on the simulated board, with the cash-port
// master started first: the lane open takes port 6 over, and the board's item messages
// reach the handler and none reaches the master.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"

namespace
{

using namespace ItemHandlerTesting;
using Texts = std::vector<std::string>;

class ItemHandlerBoardTest : public ItemHandlerTest
{
protected:
    // Opens the lane through App; returns once the board has port 6 opened again.
    void OpenLane()
    {
        const UsbBoardSim::PortState before = UsbBoardSim::Port(6);
        PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
        ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > before.nOpens; }, std::chrono::seconds(10)));
        ASSERT_TRUE(WaitForLaneOnline());
        // At least one more: the master's claim can reach the board twice (the security
        // module replays an owned port's init and open at the connection, then sends what was
        // held), and its second copy may land after the lane started.
        const UsbBoardSim::PortState after = UsbBoardSim::Port(6);
        EXPECT_LT(before.nCloses, after.nCloses);
        EXPECT_LT(before.nInits, after.nInits);
        EXPECT_EQ((std::vector<uint8_t>{1, 6, 2, 1}), after.init);
    }

    // The requests the board got on port 6 after the first nSkip.
    static Texts BoardRequestsFrom(size_t nSkip)
    {
        const Texts all = UsbBoardSim::BoardRequests();
        return nSkip < all.size() ? Texts(all.begin() + static_cast<long>(nSkip), all.end()) : Texts();
    }
};

using ItemHandlerBoardOnEachLaneTest = OnEachItemLane<ItemHandlerBoardTest>;
ITEM_LANE_CASES_ON_EACH_LANE(ItemHandlerBoardOnEachLaneTest);

TEST_P(ItemHandlerBoardOnEachLaneTest, TheLaneOpenTakesPortSixFromTheMasterAndTheStartUpEndsOnTheVersionReply)
{
    UsbBoardSim::SetBoardVersion("0102");
    UsbBoardSim::SetScaleWeight('0', 125, 0xFF);
    StartItemLane(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const size_t nBefore = UsbBoardSim::BoardRequests().size();
    OpenLane();
    ASSERT_FALSE(HasFatalFailure());
    const size_t nMasterLines = CaptureCount("Device Data Message Received");

    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
    // Start-up ended: state 1, action EXIT_LANE_STARTUP (the kiosk: its ready status to App).
    if (!Kiosk())
    {
        ASSERT_TRUE(WaitForLaneCall("MotionControlImpl", "1 11 11 ok"));
    }
    // The scale commands go out with the motion control call; the link delivers them after it.
    EXPECT_TRUE(WaitUntil([&] { return BoardRequestsFrom(nBefore).size() >= 3; }, std::chrono::seconds(10)));
    EXPECT_EQ((Texts{"Z2", "S2", "S0"}), BoardRequestsFrom(nBefore));
    ASSERT_TRUE(WaitForEvents("ItemHandler/ItemHandler online=true", 1));
    // The scale's answer to the weight request and a message of its own, short form (the
    // kiosk has no security scale and drops the weights; the master still sees none).
    if (!Kiosk())
    {
        ASSERT_TRUE(WaitForLaneCall("UpdateItemWeight", "0 125 255"));
    }
    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::ScaleMessage('0', 123, 0x4B, true)));
    if (!Kiosk())
    {
        ASSERT_TRUE(WaitForLaneCall("UpdateItemWeight", "0 123 75"));
    }
    EXPECT_EQ(nMasterLines, CaptureCount("Device Data Message Received"));
}

TEST_P(ItemHandlerBoardOnEachLaneTest, ACommErrorReportDuringTheStartUpEndsItInForceValidate)
{
    StartItemLane(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const size_t nBefore = UsbBoardSim::BoardRequests().size();
    OpenLane();
    ASSERT_FALSE(HasFatalFailure());
    // The version request reaches the board once the handler has the port; unanswered.
    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
    ASSERT_TRUE(WaitUntil([&] { return BoardRequestsFrom(nBefore) == Texts{"Z2"}; }, std::chrono::seconds(10)));
    ASSERT_TRUE(UsbBoardSim::BoardCommErrorSends(3));
    if (!Kiosk())
    {
        ASSERT_TRUE(WaitForLaneCall("MotionControlImpl", "1 16 16 commerror"));
    }
    EXPECT_TRUE(EventsWith("key=").empty());

    UsbBoardSim::SetBoardVersion("0102");
    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
    ASSERT_TRUE(WaitForEvents("key=COMM_ERROR", 1));
    if (!Kiosk())
    {
        ASSERT_TRUE(WaitForLaneCall("MotionControlImpl", "7 18 18 commerror"));
    }
    EXPECT_TRUE(WaitForEvents("cmd=DISABLE_ITEM_PROCESSING_MSG", 1));
    if (Kiosk())
    {
        // With no item to settle the kiosk leaves force-validate at once and readies the scanner.
        EXPECT_TRUE(WaitForEvents("cmd=READY_NEXT_ITEM_MSG", 1));
    }
}

} // namespace
