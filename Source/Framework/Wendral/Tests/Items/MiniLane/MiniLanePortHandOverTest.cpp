// The board's item port (6) between the cash-port master and the mini lane in a lane tree
// on the simulated board: the master claims it at start-up and the lane takes it over when
// it opens. The scale's weights reach the lane once it opened, and still do after the
// master's first status request, which resets the security module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "Items/MiniLane/MiniLaneTreeFixture.h"

namespace
{

using MiniLaneTreeTesting::MiniLaneTreeTest;
using ThreadTestSupport::WaitUntil;

class MiniLanePortHandOverTest : public MiniLaneTreeTest
{
protected:
    static size_t StableWeights(int nGrams)
    {
        char szLine[64];
        std::snprintf(szLine, sizeof(szLine), "STABLE_WEIGHT            :: Wt = %4d", nGrams);
        return CaptureCount(szLine);
    }
};

TEST_F(MiniLanePortHandOverTest, WeightsReachTheLaneOnceItOpenedAndAfterTheMastersFirstStatusRequest)
{
    StartMiniLane(0);
    ASSERT_FALSE(HasFatalFailure());
    // Before the lane opens the master holds the port. Whether this weight is still unread
    // when the lane takes the port over is a race of the link, so it is not checked.
    ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::Port(6).bOpen; }, kWait)) << "the master did not claim the port";
    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::ScaleMessage('0', 75, 0x10, true)));
    OpenLane();
    ASSERT_FALSE(HasFatalFailure());
    PutWeight(110);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(1u, StableWeights(110));

    // The master's first status request resets the security module through the board.
    const size_t nRequests = UsbBoardSim::BoardRequests().size();
    Request("AppMaster", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "UserMasterPortDevice");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<std::string> requests = UsbBoardSim::BoardRequests();
            return std::find(requests.begin() + static_cast<long>(nRequests), requests.end(), "C111") != requests.end();
        },
        kWait))
        << ::testing::PrintToString(UsbBoardSim::BoardRequests());
    PutWeight(230);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(1u, StableWeights(230));
    EXPECT_TRUE(UsbBoardSim::Port(6).bOpen);
}

} // namespace
