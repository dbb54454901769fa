// The full lane's item handler in a lane tree on the simulated board: the device thread
// "ItemHandlerThread" makes it by name ("GetNewFullLaneItemHandler"), the lane open takes
// port 6 from the cash-port master, and the board's arch, safety, bagging-area and scale
// messages reach it through the security-module thread; an arch message whose digits do
// not read reaches the application as a device error.
#include <gtest/gtest.h>

#include "Items/ItemHandlerFixture.h"
#include "UsbBoardSimFullLane.h"
#include "UsbBoardSimItems.h"

namespace
{
using ThreadTestSupport::WaitUntil;

class FullLaneBoardTest : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    void SetUp() override
    {
        ItemHandlerTest::SetUp();
        for (const char* szOption : {"TurnOnYellowSecurityLightWhenSkippingSecurityOnItem", "AllowZeroWgtForNewItem",
                                     "TreatNewItemsAsLong"})
            m_options.emplace(szOption, "false");
        for (const char* szOption : {"ToleranceForZeroWeight", "ToleranceForWeightRequiredItems",
                                     "EASDeactivatorTimerLength", "NewItemZeroWgtTolerance"})
            m_options.emplace(szOption, "0");
    }

    // The port devices' tree with the full lane in "ItemHandlerThread", reaching "SecMod"
    // through "IHSecMod"; App reaches it through "AppIH". Returns once the handler heard that
    // port 6 is its own: the board's count of opens also rises when the cash-port master's
    // claim is replayed, and a message sent before the handler's own open reaches the master.
    void StartFullLane()
    {
        StartItemLane("FullLaneDev");
        ASSERT_FALSE(HasFatalFailure());
        const UsbBoardSim::PortState before = UsbBoardSim::Port(6);
        PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
        ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > before.nOpens; }, std::chrono::seconds(10)));
        ASSERT_TRUE(WaitForLaneOnline());
    }

    static bool WaitForCapture(const std::string& strPart)
    {
        return WaitUntil([&] { return CaptureCount(strPart) > 0; }, std::chrono::seconds(10));
    }
};

TEST_F(FullLaneBoardTest, TheBoardsSensorMessagesReachTheFullLane)
{
    StartFullLane();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::ArchMessage('F', '2', "0125", 0x1A)));
    EXPECT_TRUE(WaitForCapture("IH:Arch Data Received: FRONT_ARCH_UNBREAK, Arch Data - 0125  t = 26"));
    EXPECT_TRUE(WaitForCapture("IH: 750 to 700 conversion,  750 Hgt -  0125   700 Hgt -  100"));

    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::SafetySensorMessage(0x01)));
    EXPECT_TRUE(WaitForCapture("IH:Rear Safety Sensor OPEN"));
    EXPECT_TRUE(WaitForCapture("IH:Safety Sensor OPEN"));
    EXPECT_EQ(0u, CaptureCount("IH:Front Safety Sensor OPEN"));

    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::BaggingAreaMessage(true)));
    EXPECT_TRUE(WaitForCapture("Bagging Area Sensor BLOCKED Message Recv'd"));

    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::ScaleMessage('0', 6000, 0x10, false)));
    EXPECT_TRUE(WaitForCapture("IH:SecurityScale Stable Wt - 5500  t = 16"));
    EXPECT_TRUE(EventsWith("key=").empty());

    // Digits that do not read: a device error to the application, and item entry stops.
    ASSERT_TRUE(UsbBoardSim::ItemMessageSends(UsbBoardSim::ArchMessage('R', '2', "x125", 0)));
    EXPECT_TRUE(WaitForEvents("key=SECURITY_MODULE_ERROR", 1));
    EXPECT_TRUE(WaitForEvents("cmd=DISABLE_ITEM_PROCESSING_MSG", 1));
}

} // namespace
