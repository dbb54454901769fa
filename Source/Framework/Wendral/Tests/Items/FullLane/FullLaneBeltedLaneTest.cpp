// The belted lane end to end: the full-lane handler in its device thread, the board's port 6
// on the security-module thread "SecMod", and the belts on the simulated conveyor controller
// behind a second security-module thread, both over the simulated USB. The controller
// answers the lane's belt commands with a scripted passage of arch and scale messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneTreeFixture.h"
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

    // A packet on the lane's way to the conveyor controller, as the handler sends it.
    void ToConveyor(uint8_t uPort, const std::string& strData)
    {
        DevicePacket::DataMsgStr record{};
        record.DeviceAddress = uPort;
        record.DeviceCommand = 6;
        record.DataLength = static_cast<uint8_t>(strData.size());
        std::copy(strData.begin(), strData.end(), record.DeviceData);
        DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket("ItemHandlerThread");
        pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
        PostInto(kConveyor, pPacket);
    }
    // Waits until the controller took that many packets with that data.
    static bool WaitForConveyorCommand(const std::string& strData, size_t nCount)
    {
        return WaitUntil(
            [&] {
                const std::vector<std::string> commands = UsbBoardSim::ConveyorCommands();
                return static_cast<size_t>(std::count(commands.begin(), commands.end(), strData)) >= nCount;
            },
            std::chrono::seconds(10));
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

// Thrown through the front arch with nothing scanned: the lane stops the belts, tells the
// application and, when its wait ends, runs the front belt back, which carries the object
// out through the front arch again.
TEST_F(FullLaneBeltedLaneTest, AnUnscannedObjectThrownThroughIsCarriedBackOut)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    BoardSends("s0000000000");
    ClearRecords();

    UsbBoardSim::SetConveyorPassage('3', Steps{{30, "aF1000000"}, {30, "aF2000000"}});
    BoardSends("aF1000000");
    BoardSends("aF2000000");
    ASSERT_TRUE(WaitForApp("cmd=NO_ITEM_REJECT_MSG"));
    ASSERT_TRUE(WaitForTimer(T::WAIT_TIMER));
    ASSERT_TRUE(WaitForLastBelt("1-1-0"));
    ASSERT_TRUE(WaitForTrace("IH:  ThrowThruReject: WAIT_FOR_TT_TIMEOUT: FRONT_ARCH_UNBREAK"));
    EXPECT_EQ(0, UsbBoardSim::ConveyorPassagesStarted());

    Expire(T::WAIT_TIMER);
    ASSERT_TRUE(WaitForApp("cmd=BELTS_CLEAR_MSG"));
    EXPECT_TRUE(WaitForLastBelt("1-1-0"));
    const std::vector<std::string> belts = Belts();
    EXPECT_NE(belts.end(), std::find(belts.begin(), belts.end(), "3-1-0"));
    EXPECT_EQ(1, UsbBoardSim::ConveyorPassagesStarted());
    EXPECT_FALSE(TimerActive(T::RETRIEVE_ITEM_TIMER));
    EXPECT_EQ(1u, AppLines("cmd=NO_ITEM_REJECT_MSG").size());
    EXPECT_TRUE(AppLines("cmd=ITEM_VALID_MSG").empty());
}

// 400 on the scale for an item of 240 to 260: the lane stops it in the front arch, waits for
// the shopper to put it right, then rejects it and runs it back to the shopper, who takes it.
TEST_F(FullLaneBeltedLaneTest, AnItemOfTheWrongWeightIsRunBackToTheShopper)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    UsbBoardSim::SetConveyorPassage('2', Steps{{0, "s0000040000"}, {30, "aF1000000"}});
    UsbBoardSim::SetConveyorPassage('3', Steps{{30, "aF2000000"}, {30, "s0000000000"}});
    ScanWithRecords("A");
    ASSERT_TRUE(WaitForTimer(T::PAUSE_FOR_VALID_WGT_TIMER));
    ASSERT_TRUE(WaitForLastBelt("1-0-0"));
    EXPECT_LE(1u, CaptureCount("IH: ValidateWgt - BVS_INVALID  - Wgt = 400, DB Min - 240  DB Max - 260"));

    Expire(T::PAUSE_FOR_VALID_WGT_TIMER);
    ASSERT_TRUE(WaitForApp("request=A status=REJECT_WEIGHT"));
    ASSERT_TRUE(WaitForTimer(T::REJECT_TIMER));
    Expire(T::REJECT_TIMER);
    ASSERT_TRUE(WaitForApp("cmd=BELTS_CLEAR_MSG"));
    const std::vector<std::string> belts = Belts();
    const auto itBack = std::find(belts.begin(), belts.end(), "3-0-0");
    ASSERT_NE(belts.end(), itBack);
    // Carried forward once, then only stopped (by the pause and the reject) until run back.
    ASSERT_LT(1, itBack - belts.begin());
    EXPECT_EQ("2-0-0", belts.front());
    EXPECT_TRUE(std::all_of(belts.begin() + 1, itBack, [](const std::string& strBelts) { return strBelts == "1-0-0"; }));
    EXPECT_EQ(2, UsbBoardSim::ConveyorPassagesStarted());
    EXPECT_EQ(1u, AppLines("request=A").size());
    EXPECT_TRUE(AppLines("cmd=ITEM_VALID_MSG").empty());
}

// Packets the conveyor's link refuses never reach the controller: a forward belt command on
// a port other than 6 starts no passage, so the lane hears nothing of it, and data that is
// no conveyor command is dropped. The belt command on port 6 starts the passage, whose arch
// break the lane then takes for an object thrown in.
TEST_F(FullLaneBeltedLaneTest, ABeltCommandTheConveyorLinkDropsStartsNoPassage)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    BoardSends("s0000000000");
    ClearRecords();
    UsbBoardSim::SetConveyorPassage('2', Steps{{0, "aF1000000"}});

    struct Dropped
    {
        uint8_t uPort;
        const char* szData;
    };
    const Dropped cases[] = {{5, "C200"}, {6, "B200"}};
    size_t nFence = 0;
    for (const Dropped& dropped : cases)
    {
        SCOPED_TRACE(std::to_string(dropped.uPort) + " " + dropped.szData);
        ToConveyor(dropped.uPort, dropped.szData);
        // A packet the link passes, behind it on the same way.
        ToConveyor(6, "A2");
        ASSERT_TRUE(WaitForConveyorCommand("A2", ++nFence));
        const std::vector<std::string> commands = UsbBoardSim::ConveyorCommands();
        EXPECT_EQ(commands.end(), std::find(commands.begin(), commands.end(), dropped.szData));
    }
    EXPECT_TRUE(UsbBoardSim::ConveyorPassageArmed('2'));
    EXPECT_EQ(0, UsbBoardSim::ConveyorPassagesStarted());
    EXPECT_TRUE(AppLines("cmd=NO_ITEM_REJECT_MSG").empty());

    ToConveyor(6, "C200");
    ASSERT_TRUE(WaitForApp("cmd=NO_ITEM_REJECT_MSG"));
    EXPECT_EQ(1, UsbBoardSim::ConveyorPassagesStarted());
}

} // namespace
