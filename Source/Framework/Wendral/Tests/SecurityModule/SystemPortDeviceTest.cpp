// The system port device in a lane tree on the simulated board: the first status request's
// trace configuration and loopback, the board's power and button messages, and the host's
// shutdown requests as power commands.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SecurityModule/PortDevicesFixture.h"

namespace SystemPortTests
{

using namespace std::chrono_literals;
using PortDevicesTesting::WaitUntil;
typedef std::vector<uint8_t> Bytes;

const char* const kStatus = DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID;
const char* const kSend = DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID;
const char kConnected[] = "cmd=SECURITY_MODULE_CONNECTED";

// "command:data" of each record the lane wrote to the system port.
std::vector<std::string> SystemRecords()
{
    std::vector<std::string> vLines;
    for (const UsbBoardSim::SystemRecord& record : UsbBoardSim::SystemPortRecords())
    {
        std::string strLine = std::to_string(record.uCommand) + ":";
        for (uint8_t b : record.data)
            strLine += (b >= 0x20 && b < 0x7F) ? std::string(1, static_cast<char>(b)) : "<" + std::to_string(b) + ">";
        vLines.push_back(strLine);
    }
    return vLines;
}

bool WaitForRecords(size_t nCount)
{
    return WaitUntil([&] { return SystemRecords().size() >= nCount; }, 10s);
}

class SystemPortDeviceTest : public PortDevicesTesting::PortDevicesTest
{
protected:
    // The lane up and the device's first status request answered with its loopback.
    void StartConnected()
    {
        StartLane();
        ASSERT_FALSE(HasFatalFailure());
        Request("AppSys", kStatus, "SystemPortDevice");
        ASSERT_TRUE(WaitForEvents(kConnected, 1)) << ::testing::PrintToString(Seen("App"));
    }
};

// The first status request sends the trace configuration, half a second later the
// loopback, whose answer connects; a second request sends nothing more.
TEST_F(SystemPortDeviceTest, TheFirstStatusRequestTracesThenLoopsBackOnceAndTheAnswerConnects)
{
    StartConnected();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<UsbBoardSim::WrittenRecord> written =
        UsbBoardSim::Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortOut);
    ASSERT_EQ((std::vector<std::string>{"12:11", "160:LOOPBACK"}), SystemRecords());
    ASSERT_EQ(2u, written.size());
    EXPECT_GE(written[1].when - written[0].when, 450ms);

    const size_t nStatus = EventsWith("DEVICE_STATUS_UPDATE_PACKET_ID").size();
    Request("AppSys", kStatus, "SystemPortDevice");
    ASSERT_TRUE(WaitForEvents("DEVICE_STATUS_UPDATE_PACKET_ID", nStatus + 1));
    EXPECT_EQ(2u, SystemRecords().size());
    EXPECT_EQ(1u, EventsWith(kConnected).size());
}

// Tracing off, or no "SupportAndAnalysisOptions" view at all: '1' '0'.
TEST_F(SystemPortDeviceTest, WithoutCashTracingTheConfigurationCarriesZero)
{
    m_bSupportView = false;
    StartConnected();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ("12:10", SystemRecords().at(0));
}

// The power code is the low three bits; 4 to 6 are the red button; 7 is refused.
TEST_F(SystemPortDeviceTest, PowerMessagesBecomeTheirEventsByTheirLowThreeBits)
{
    StartConnected();
    ASSERT_FALSE(HasFatalFailure());
    struct Row
    {
        uint8_t uStatus;
        const char* szEvent;
        const char* szLine;
    };
    const Row rows[] = {
        {0x00, "SECURITY_MODULE_POWER_IS_ON", "Power is ON, Shutdown NOT Active"},
        {0x09, "SECURITY_MODULE_POWER_IS_OFF", "Power is OFF, Shutdown NOT Active"},
        {0x02, "SECURITY_MODULE_SHUTDOWN_ACTIVE_P_ON", "Power is ON, Shutdown is Active"},
        {0x03, "SECURITY_MODULE_SHUTDOWN_ACTIVE_P_OFF", "Power is OFF, Shutdown is Active"},
        {0x0C, "SECURITY_MODULE_POWER_OFF_BUTTON_PRESSED", "Red Emergency Shutoff Triggered"},
        {0x05, "SECURITY_MODULE_POWER_OFF_BUTTON_PRESSED", "Red EPO OFF, Power is OFF, Shutdown OFF"},
        {0x06, "SECURITY_MODULE_POWER_OFF_BUTTON_PRESSED", "Red EPO OFF, Power is OFF, Shutdown ON"},
    };
    size_t nButton = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szLine);
        nButton += std::string(row.szEvent) == "SECURITY_MODULE_POWER_OFF_BUTTON_PRESSED" ? 1 : 0;
        const size_t nBefore = EventsWith(std::string("cmd=") + row.szEvent).size();
        UsbBoardSim::PowerMessage(row.uStatus);
        ASSERT_TRUE(WaitForEvents(std::string("cmd=") + row.szEvent, nBefore + 1));
        EXPECT_TRUE(WaitUntil([&] { return CaptureCount(row.szLine, 2) == 1; }, 5s));
    }
    EXPECT_EQ(3u, nButton);
    // Code 7: the level-1 line, no event; the reset button after it still gets through.
    const size_t nEvents = EventsWith("DEVICE_DATA_RECEIVED_PACKET_ID").size();
    UsbBoardSim::PowerMessage(0x0F);
    UsbBoardSim::ResetButtonPressed();
    ASSERT_TRUE(WaitForEvents("cmd=SECURITY_MODULE_RESET_BUTTON_PRESSED", 1));
    EXPECT_EQ(1u, CaptureCount("Invalid VRAX/USB Power Command Recived::T:", 1));
    EXPECT_EQ(1u, CaptureCount("Command: 0x07", 1));
    EXPECT_EQ(nEvents + 1, EventsWith("DEVICE_DATA_RECEIVED_PACKET_ID").size());
}

// The host's shutdown requests go to the board as power commands; an unknown command is
// a device error; the availability test answers at once when the module is configured
// absent.
TEST_F(SystemPortDeviceTest, ShutdownRequestsAreSentAsPowerCommandsAndOthersRefused)
{
    m_options["SecurityModuleAvailable"] = "false";
    StartConnected();
    ASSERT_FALSE(HasFatalFailure());
    const char* const commands[] = {"ExtendShutdownTimer", "ClearShutdownStatus", "ShuttingDownTimer",
                                    "SystemShutdownInProgress", "EnableShutdownTimer"};
    for (const char* szCommand : commands)
        Request("AppSys", kSend, "SystemPortDevice", szCommand);
    ASSERT_TRUE(WaitForRecords(6));
    EXPECT_EQ((std::vector<std::string>{"12:11", "160:LOOPBACK", "14:x", "14:<0>", "14:x", "14:x"}),
              SystemRecords());
    EXPECT_EQ(1u, CaptureCount("Client Shutdown Pending"));

    Request("AppSys", kSend, "SystemPortDevice", "TestForSecurityModuleAvailable");
    ASSERT_TRUE(WaitForEvents(kConnected, 2));
    Request("AppSys", kSend, "SystemPortDevice", "RebootNow");
    ASSERT_TRUE(WaitForEvents("DEVICE_ERROR", 1)) << ::testing::PrintToString(Seen("App"));
    EXPECT_EQ(6u, SystemRecords().size());
}

} // namespace SystemPortTests
