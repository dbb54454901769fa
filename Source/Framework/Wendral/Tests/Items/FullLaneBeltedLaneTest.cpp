// The belted lane end to end: the full-lane handler in its device thread, the board's port 6
// on the security-module thread "SecMod", and the belts on the simulated conveyor controller
// behind a second security-module thread, both over the simulated USB. The controller
// answers the lane's belt commands with a scripted passage of arch and scale messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLaneTreeFixture.h"
#include "LinuxUsbThread.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;
using Steps = std::vector<UsbBoardSim::ConveyorStep>;

class FullLaneBeltedLaneTest : public FullLaneTreeTest
{
protected:
    void SetUp() override
    {
        FullLaneTreeTest::SetUp();
        m_bSimulatedConveyor = true;
        m_nFirmwareWait = LinuxUsbThread::s_Waits.controllerFirmware;
        LinuxUsbThread::s_Waits.controllerFirmware = 20;
    }
    void TearDown() override
    {
        FullLaneTreeTest::TearDown();
        LinuxUsbThread::s_Waits.controllerFirmware = m_nFirmwareWait;
    }

    bool WaitForLastBelt(const std::string& strFrame)
    {
        return WaitUntil(
            [&] {
                const std::vector<std::string> belts = Belts();
                return !belts.empty() && belts.back() == strFrame;
            },
            std::chrono::seconds(10));
    }
    // The item's records, as the application sends them after the scan.
    void ScanWithRecords(const std::string& strId)
    {
        Scan(strId);
        SendSecurityRecord(strId);
        SendSaleRecord(strId);
    }

    long m_nFirmwareWait = 0;
};

// The front belt carries a 250 item of height 300 through both arches onto the rear belt;
// the lane judges it by its own records and bags it.
TEST_F(FullLaneBeltedLaneTest, AScannedItemRidesThroughBothArchesAndIsBaggedValidated)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    UsbBoardSim::SetConveyorPassage('2', Steps{{0, "s0000025000"},
                                               {30, "aF1000000"},
                                               {30, "aF2030010"},
                                               {30, "aR1000000"},
                                               {30, "aR2030000"}});
    ScanWithRecords("A");
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
    const std::vector<std::string> results = AppLines("cmd=ITEM_VALID_MSG");
    ASSERT_EQ(1u, results.size());
    EXPECT_NE(std::string::npos, results[0].find(" cmd=ITEM_VALID_MSG request=A status=VALIDATED")) << results[0];
    EXPECT_TRUE(AppLines("REJECT_MSG").empty());
    EXPECT_EQ(1u, CaptureCount("IH: ValidateWgt - BVS_VALID  - Wgt = 250,  DB Min - 240  DB Max - 260"));
    EXPECT_EQ(1u, CaptureCount("Measured Ht - 300  DB Max Ht - 350  DB Min Ht - 250"));
    // Front belt on for the item, the rear one as it reaches the rear arch, the front one
    // stopped once it is past.
    EXPECT_TRUE(WaitForLastBelt("1-2-0"));
    const std::vector<std::string> belts = Belts();
    EXPECT_EQ((std::vector<std::string>{"2-0-0", "2-2-0", "1-2-0"}), belts);
    EXPECT_EQ(1, UsbBoardSim::ConveyorPassagesStarted());
}

} // namespace
