// The mini lane's handler made by name on a running device thread "ItemHandlerThread" in a
// lane tree on the simulated board: it opens the lane, answers the start-up without asking
// the scale for its capacity, stores the scale's weight reports, and lets the tree shut
// down.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"

namespace
{

using namespace ItemHandlerTesting;
using Texts = std::vector<std::string>;

class MiniLaneBoardTest : public ItemHandlerTest
{
};

TEST_F(MiniLaneBoardTest, TheMiniLaneStartsOnTheBoardAndTakesItsWeightReports)
{
    m_options["MaxSecScaleWeight"] = "400";
    UsbBoardSim::SetBoardVersion("0102");
    UsbBoardSim::SetScaleWeight('0', 125, 0xFF);
    StartItemLane("MiniLaneDev");
    ASSERT_FALSE(HasFatalFailure());
    const size_t nBefore = UsbBoardSim::BoardRequests().size();
    const UsbBoardSim::PortState before = UsbBoardSim::Port(6);
    PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
    ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > before.nOpens; }, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForLaneOnline());

    Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("STABLE_WEIGHT            :: Wt =  125") >= 1; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::ScaleMessage('0', 401, 0x4B, true)));
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("IH: Security Scale EXCEEDING Maximum weight  - 401") == 1; },
                          std::chrono::seconds(10)));
    // Lane opening asks the scale for no capacity ('S' 'D').
    const Texts all = UsbBoardSim::BoardRequests();
    const Texts requests(all.begin() + static_cast<long>(nBefore), all.end());
    // The start-up's own weight requests ('S' '0') follow as its motion control runs.
    ASSERT_LE(3u, requests.size());
    EXPECT_EQ((Texts{"Z2", "S2", "S0"}), Texts(requests.begin(), requests.begin() + 3));
    for (const std::string& strRequest : requests)
        EXPECT_TRUE(strRequest == "Z2" || strRequest == "S2" || strRequest == "S0") << strRequest;
    EXPECT_EQ(1u, CaptureCount("IH: Scale Max from options : 400"));
}

} // namespace
