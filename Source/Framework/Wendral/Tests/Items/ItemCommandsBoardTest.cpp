// The application's item commands reaching the item handler in a lane tree on the simulated
// board: dropped until the lane opens, then carried out and answered through the proxy.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"

namespace
{

using namespace ItemHandlerTesting;

class ItemCommandsBoardTest : public ItemHandlerTest
{
};

TEST_F(ItemCommandsBoardTest, TheApplicationsCommandsWaitForTheLaneOpenThenReachTheItems)
{
    StartItemLane();
    ASSERT_FALSE(HasFatalFailure());
    const char* szSendData = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;
    const std::string strScan = "<PurchaseRequest><RequestID>A</RequestID><TarviaItemEntry/></PurchaseRequest>";

    // Before the lane opens: dropped, unanswered.
    Request("AppIH", szSendData, "ItemHandler", ItemHandlerDeviceBase::ITEM_SCANNED_MSG, strScan);
    Request("AppIH", szSendData, "ItemHandler", ItemHandlerDeviceBase::START_TENDER_MODE);
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("Item Handler Command Ignored...Lane is not open yet.") == 2; },
                          std::chrono::seconds(10)));

    const int nOpens = UsbBoardSim::Port(6).nOpens;
    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
    ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > nOpens; }, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForLaneOnline());

    // Open, still starting up: the scan activates its item, which the start-up refuses to
    // take in; its security record reaches it; tendering is refused.
    Request("AppIH", szSendData, "ItemHandler", ItemHandlerDeviceBase::ITEM_SCANNED_MSG, strScan);
    Request("AppIH", szSendData, "ItemHandler", ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG,
            "<SecurityRecord><RequestID>A</RequestID><ItemType>NORMAL</ItemType></SecurityRecord>");
    Request("AppIH", szSendData, "ItemHandler", ItemHandlerDeviceBase::START_TENDER_MODE);
    ASSERT_TRUE(WaitForLaneCall("ItemSecurity", "A"));
    // The item answers go back the way the scan came, through the proxy.
    EXPECT_EQ((std::vector<std::string>{"A AppIH"}), LaneCalls("ActivateItemRecord"));
    ASSERT_TRUE(WaitForEvents("cmd=START_TENDER_RESPONSE", 1));
    EXPECT_EQ(1u, CaptureCount("Item Scanned while in LANE_STARTUP - This should NEVER happen!!!"));
    EXPECT_TRUE(EventsWith("key=").empty());
}

} // namespace
