// The cash port master device in a lane tree on the simulated board: its first status
// request resets the security module through the sub-devices on port 6; the host's cash
// hardware initialisation talks to the board's cash controller and coin dispenser; the
// cash port stays the master's after it closes until a cash device claims it again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SecurityModule/PortDevicesFixture.h"

namespace MasterBoardTests
{

using namespace std::chrono_literals;
using PortDevicesTesting::WaitUntil;
typedef std::vector<uint8_t> Bytes;

const char kModelEvent[] = "cmd=COIN_DISPENSER_MODEL_IDENTIFIED";
const char kWarningEvent[] = "cmd=COIN_DISPENSER_WARNING_OVERRIDE_COMPLETE";

std::string InitDocument(const std::string& strPath)
{
    return "<ConfigureCash><DeviceName>CashMachine</DeviceName><Operation>SetPersistedCashPath</Operation><Data>" +
           strPath + "</Data></ConfigureCash>";
}

// "letter command" of each command the cash module got.
std::vector<std::string> CashCommandTexts()
{
    std::vector<std::string> vLines;
    for (const Bytes& command : UsbBoardSim::CashCommands())
        vLines.push_back(std::string(command.begin(), command.begin() + std::min<size_t>(2, command.size())));
    return vLines;
}

class UserMasterPortBoardTest : public PortDevicesTesting::PortDevicesTest
{
protected:
    void StartMaster()
    {
        StartLane();
        ASSERT_FALSE(HasFatalFailure());
        Request("AppMaster", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "UserMasterPortDevice");
        ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::BoardRequests().size() >= 8; }, 10s))
            << ::testing::PrintToString(UsbBoardSim::BoardRequests());
    }

    void Send(const char* szProxy, const char* szCommand, const std::string& strData = "")
    {
        Request(szProxy, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "UserMasterPortDevice", szCommand, strData);
    }

    // A command for the board test device of "Cash".
    void CashDevice(const std::string& strCommand)
    {
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "Board", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Test", false);
        pPacket->SetDeviceName("Board1");
        pPacket->SetCommand(strCommand.c_str());
        PostInto("Cash", pPacket);
    }

    std::string CashFileText()
    {
        std::ifstream in(m_root / "Config" / "PersistedCashData.xml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The first status request switches the lights, proximity sensor and coupon box off and
// resets the module; a second does not. The initialisation then runs through the
// controller and a CoinExpress dispenser, every reply acknowledged and its number saved.
TEST_F(UserMasterPortBoardTest, TheFirstStatusResetsTheModuleAndTheInitialisationIdentifiesTheDispenser)
{
    StartMaster();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ((std::vector<std::string>{"L0", "L3", "L6", "L9", "M3", "P2", "P0", "C111"}),
              UsbBoardSim::BoardRequests());
    const size_t nStatus = EventsWith("DEVICE_STATUS_UPDATE_PACKET_ID").size();
    Request("AppMaster", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "UserMasterPortDevice");
    ASSERT_TRUE(WaitForEvents("DEVICE_STATUS_UPDATE_PACKET_ID", nStatus + 1));
    EXPECT_EQ(8u, UsbBoardSim::BoardRequests().size());

    std::ofstream(m_root / "Config" / "PersistedCashData.xml")
        << "<PersistedCashData><CAD-CommSequenceNum>F0</CAD-CommSequenceNum></PersistedCashData>";
    UsbBoardSim::SetCashVersion("0444");
    // The EEPROM block at 80 holds byte 89 as 0x13.
    Bytes block(48, 0);
    block[9] = 0x13;
    UsbBoardSim::SetCoinDispenserIdentity('1', 80, block);
    Send("AppMaster", "InitializeCashHardware", InitDocument("Config/PersistedCashData.xml"));
    ASSERT_TRUE(WaitForEvents(kModelEvent, 1)) << ::testing::PrintToString(CashCommandTexts());
    EXPECT_EQ((std::vector<std::string>{"S4", "S1", "S3", "S2", "A1", "A3", "A5", "A4"}), CashCommandTexts());
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(8, 10s));
    // The controller numbers its reset reply 128 again.
    EXPECT_EQ((Bytes{128, 128, 129, 130, 131, 132, 133, 134}), UsbBoardSim::CashAcks());
    EXPECT_NE(std::string::npos, CashFileText().find("<CAD-CommSequenceNum>86</CAD-CommSequenceNum>"))
        << CashFileText();

    // The warning switched on sets bit 2 of byte 89 and writes it back.
    Send("AppMaster", "ConfigureCashHardware",
         "<ConfigureCash><DeviceName>CoinDispenser</DeviceName><Operation>EnableDisableLowWarningMessage</Operation>"
         "<Data>true</Data></ConfigureCash>");
    ASSERT_TRUE(WaitForEvents(kWarningEvent, 1)) << ::testing::PrintToString(CashCommandTexts());
    const std::vector<Bytes> commands = UsbBoardSim::CashCommands();
    ASSERT_EQ(10u, commands.size());
    EXPECT_EQ((Bytes{'A', '8', 0x59, 0x17}), commands[9]);
}

// A version of 443 or below ends the initialisation at once and closes the cash port.
TEST_F(UserMasterPortBoardTest, AnOldControllerEndsTheInitialisationAtItsVersion)
{
    StartMaster();
    ASSERT_FALSE(HasFatalFailure());
    UsbBoardSim::SetCashVersion("0443");
    Send("AppMaster", "InitializeCashHardware");
    ASSERT_TRUE(WaitForEvents(kModelEvent, 1));
    EXPECT_EQ((std::vector<std::string>{"S4", "S1", "S3", "S2"}), CashCommandTexts());
    EXPECT_EQ(1u, CaptureCount("Security module version does not support enhanced function."));
    EXPECT_TRUE(EventsWith(kWarningEvent).empty());
}

// While the master holds the cash port it acknowledges a note or coin event too, with a
// level-1 line; once it has closed the port, replies go unacknowledged until a cash device
// claims the port again and takes them.
TEST_F(UserMasterPortBoardTest, ACashEventWhileTheMasterHoldsThePortIsAcknowledgedAndLoggedAndACashDeviceReclaims)
{
    StartMaster();
    ASSERT_FALSE(HasFatalFailure());
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Silent);
    Send("AppMaster", "ResetCashHardware");
    ASSERT_TRUE(UsbBoardSim::WaitForCashPortOpen(10s));
    ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::CashCommands().size() >= 1; }, 10s));
    const uint8_t uNumber = UsbBoardSim::CashReply('c', '1', {0x08});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(1, 10s));
    EXPECT_EQ(Bytes{uNumber}, UsbBoardSim::CashAcks());
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("not acted upon: peripheral c, command 1", 1) == 1; }, 10s));

    // The reset ends at the checksum; the port is the master's still, but not acknowledged.
    UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
    UsbBoardSim::CashReply('s', '3', {'0', 'A', 'B', 'C', 'D'});
    ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(2, 10s));
    UsbBoardSim::CashReply('c', '1', {0x08});
    ASSERT_TRUE(WaitUntil([] { return CaptureCount("Device Data Message Received") >= 3; }, 10s));
    EXPECT_EQ(2u, UsbBoardSim::CashAcks().size());
    EXPECT_TRUE(BoardLog::Of("Cash", "QUOR_EVENT_DEVICE_DATA").empty());

    CashDevice("OPEN 5");
    ASSERT_TRUE(WaitUntil([] { return UsbBoardSim::Port(5).nOpens >= 2; }, 10s));
    const uint8_t uLater = UsbBoardSim::CashReply('c', '1', {0x08});
    ASSERT_TRUE(BoardLog::WaitFor("Cash", "QUOR_EVENT_DEVICE_DATA", 1, 10s));
    EXPECT_EQ(uLater, BoardLog::Of("Cash", "QUOR_EVENT_DEVICE_DATA")[0].bytes.at(3));
    EXPECT_EQ(2u, UsbBoardSim::CashAcks().size());
}

} // namespace MasterBoardTests
