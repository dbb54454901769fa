// The board link and the device functions in this process, against the simulated board
// linked in place of libusb.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BillAcceptorInfo.h"
#include "BoardInfo.h"
#include "CoinDispenser.h"
#include "PellwickState.h"
#include "PellwickTestSupport.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "UsbLink.h"

using namespace Pellwick;
using namespace PellwickTesting;

namespace
{

// The program's waits of seconds (port settling, the close) run a hundredth as long here.
const bool kLinkTestShortSleeps = ::setenv(UsbBoardSim::kShortSleepsVariable, "1", 1) == 0;

std::vector<uint8_t> Bytes(const std::string& strText)
{
    return std::vector<uint8_t>(strText.begin(), strText.end());
}

// What went to the board's devices endpoint on a port with command 6, data only.
std::vector<std::string> DataWritten(uint8_t uPort)
{
    std::vector<std::string> data;
    for (const auto& record : UsbBoardSim::Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut))
    {
        if (record.bytes.size() >= 4 && record.bytes[0] == uPort && record.bytes[1] == kDataCommand)
            data.emplace_back(record.bytes.begin() + 3, record.bytes.end() - 1);
    }
    return data;
}

void QueueBoardRecord(uint8_t uPort, const std::string& strData)
{
    UsbBoardSim::QueueRead(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn,
                           UsbBoardSim::MakeRecord(uPort, kDataCommand, Bytes(strData)));
}

} // namespace

class PellwickLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kLinkTestShortSleeps);
        BringUpSimulatedBoard();
    }
    void TearDown() override { USB_Close(); }
    template <typename Function> static std::string Printed(Function function) { return OutputOf(function); }
};

TEST_F(PellwickLink, AReplyAfterUnrelatedCashPacketsIsFoundAndEveryPacketAcknowledged)
{
    QueueBoardRecord(kCashPort, "\x81" "a1\x10");
    QueueBoardRecord(kCashPort, "\x82" "x9");
    QueueBoardRecord(kBoardPort, "z9");
    QueueBoardRecord(kCashPort, "\x83" "b1ok");
    USB_DataMsgStru reply;
    EXPECT_GT(P5_RecData(&reply, "b1"), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply.USB_DeviceData)), "\x83" "b1ok");
    EXPECT_EQ(UsbBoardSim::CashAcks(), (std::vector<uint8_t>{0x81, 0x82, 0x83}));

    // Sequence byte 0 ends the acknowledgement's text: a two-byte "S0".
    QueueBoardRecord(kCashPort, std::string("\0b1", 3));
    EXPECT_GT(P5_RecData(&reply, "b1"), 0);
    EXPECT_EQ(DataWritten(kCashPort).back(), "S0");

    // Nothing more comes: 30 silent reads, then no answer.
    EXPECT_EQ(P5_RecData(&reply, "b1"), 0);
}

TEST_F(PellwickLink, BoardRepliesSkipCashPacketsAndWaitsOnPort6EndAtSilence)
{
    QueueBoardRecord(kCashPort, "\x90" "a1\x00");
    QueueBoardRecord(kBoardPort, "z5DRA");
    USB_DataMsgStru reply;
    EXPECT_GT(SM_RecData(&reply, "z5"), 0);
    EXPECT_EQ(UsbBoardSim::CashAcks(), (std::vector<uint8_t>{0x90}));

    // P6_RecData passes other packets over unacknowledged and stops at the first silent read.
    QueueBoardRecord(kCashPort, "\x91" "b1");
    QueueBoardRecord(kBoardPort, "zF1");
    EXPECT_GT(P6_RecData(&reply, "zF"), 0);
    EXPECT_EQ(UsbBoardSim::CashAcks().size(), 1u);
    EXPECT_EQ(P6_RecData(&reply, "zF"), 0);
}

TEST_F(PellwickLink, PacketsOutCarryTheirSumAndPacketsInStayInsideTheRecord)
{
    const std::vector<uint8_t> data(60, 0xA5);
    ASSERT_EQ(P5_SendLenData(data.data(), 60), 0);
    const auto written = UsbBoardSim::Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().bytes.size(), 64u);
    EXPECT_TRUE(written.back().bValid);

    // A length byte of 200 in a full record: the data is cut to the record, no terminator
    // is written past it.
    std::vector<uint8_t> record(64, 'q');
    record[0] = kBoardPort;
    record[1] = kDataCommand;
    record[2] = 200;
    UsbBoardSim::QueueRead(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn, record);
    USB_DataMsgStru packet;
    EXPECT_EQ(VRAX_Read_Packet(&packet), 64);
    EXPECT_EQ(ReplyLength(packet), 61);
    // A length byte claiming more than arrived is cut to what did.
    UsbBoardSim::QueueRead(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn,
                           {kBoardPort, kDataCommand, 50, 'z', '2', '0'});
    EXPECT_EQ(VRAX_Read_Packet(&packet), 6);
    EXPECT_EQ(packet.USB_DataLength, 3);
    EXPECT_EQ(packet.USB_DeviceData[3], 0);
}

TEST_F(PellwickLink, BoardFactsAndTooShortReplies)
{
    UsbBoardSim::SetBoardAnswer("Z2", "z2046502052015");
    UsbBoardSim::SetBoardAnswer("Z4", "z41BEEF");
    UsbBoardSim::SetBoardAnswer("Z5", "z5DRA");
    ASSERT_EQ(SM_GetVersion(), 0);
    EXPECT_STREQ(sGbl_SM_Version, "04.65 02/05/2015");
    EXPECT_EQ(iGbl_SM_Version, 465);
    ASSERT_EQ(SM_GetChecksum(), 0);
    EXPECT_FALSE(bGbl_SM_ChecksumValid);
    EXPECT_STREQ(sGbl_SM_Checksum, "BEEF");
    EXPECT_STREQ(sGbl_SM_Model, "DRA");

    // A reply shorter than the request needs is no answer.
    UsbBoardSim::SetBoardAnswer("Z2", "z20465");
    EXPECT_EQ(SM_GetVersion(), 1);
    EXPECT_EQ(iGbl_SM_Version, 0);
    UsbBoardSim::SetBoardAnswer("Z5", "z5");
    EXPECT_EQ(SM_GetChecksum(), 1);
}

class PellwickBillAcceptor : public PellwickLink
{
protected:
    // Status "b1": four digits, loader byte, model, base version.
    static std::vector<uint8_t> Status(const std::array<uint8_t, 4>& digits, uint8_t uLoader, char cModel)
    {
        return {'b', '1', digits[0], digits[1], digits[2], digits[3], uLoader, static_cast<uint8_t>(cModel), 7};
    }
    void ScriptAcceptor(char cModel, const char* szType)
    {
        UsbBoardSim::SetPeripheralAnswer("B1", {Status({0, 0, 0, 0}, 0x10, cModel)});
        UsbBoardSim::SetPeripheralAnswer("B4", {Status({0xA, 0xB, 0xC, 0xD}, 0x10, cModel)});
        UsbBoardSim::SetPeripheralAnswer("BD", {Bytes("bD123")});
        UsbBoardSim::SetPeripheralAnswer("BE", {Bytes("bE045")});
        UsbBoardSim::SetPeripheralAnswer("BA", {Bytes("bAEUR")});
        UsbBoardSim::SetPeripheralAnswer("BG", {Bytes(std::string("bG") + szType)});
    }
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        for (const auto& command : UsbBoardSim::CashCommands())
            commands.emplace_back(command.begin(), command.end());
        return commands;
    }
    std::string Shown() { return Printed(BA_Display_Info); }
};

TEST_F(PellwickBillAcceptor, WhatIsReadFollowsTheBoardGeneration)
{
    struct Case
    {
        int nBoard;
        char cModel;
        std::vector<std::string> commands;
        const char* szShown;
    };
    const Case cases[] = {
        {420, 'U', {"B1", "B4"}, "Bill Acceptor SCN66-:-\n"}, // no family read: not SC
        {450, 'U', {"B1", "B4", "BD", "BE", "BA"}, "Bill Acceptor SC66-EUR:123-045\n"},   // type not read
        {466, 'U', {"B1", "B4", "BD", "BE", "BA", "BG"}, "Bill Acceptor SCN66-EUR:123-045\n"},
        {356, 'U', {"B1", "B4", "BD", "BE"}, "Bill Acceptor SC66-USA:123-045\n"},          // Fennock: USA
        {356, 'X', {"B1", "B4"}, "Bill Acceptor AE2800-7-ABCD\n"},
        {466, 'J', {"B1", "B4", "BD", "BE", "BA", "BG"}, "Bill Acceptor SCN83-EUR:123-045\n"},
    };
    for (const Case& c : cases)
    {
        UsbBoardSim::Reset();
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        ASSERT_EQ(OpenP5(), 0);
        ScriptAcceptor(c.cModel, "SCN");
        iGbl_SM_Version = c.nBoard;
        EXPECT_EQ(BA_Request_Info(), 0) << c.nBoard;
        EXPECT_EQ(Commands(), c.commands) << c.nBoard;
        EXPECT_EQ(Shown(), c.szShown) << c.nBoard;
        EXPECT_EQ(iGbl_BA_Checksum, 0xABCD);
        // Every reply was acknowledged with its number.
        EXPECT_EQ(UsbBoardSim::CashAcks().size(), c.commands.size()) << c.nBoard;
    }
}

TEST_F(PellwickBillAcceptor, LoaderBusyAndSilence)
{
    iGbl_SM_Version = 466;
    UsbBoardSim::SetPeripheralAnswer("B1", {Status({0, 0, 0, 9}, 0x51, 'U')});
    EXPECT_EQ(BA_Request_Info(), 0);
    EXPECT_TRUE(bGbl_BA_UploadMode);
    EXPECT_EQ(iGbl_BA_StartingBlock, 10);
    EXPECT_EQ(Shown(), "Bill Acceptor is in Upload Mode\n");

    // Busy five times running: failure, off line.
    UsbBoardSim::SetPeripheralAnswer("B1", {Status({0, 0, 0x40, 0}, 0x10, 'U')});
    EXPECT_EQ(BA_Request_Info(), 1);
    EXPECT_TRUE(bGbl_BA_Offline);
    const std::vector<std::string> commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "B1"), 1 + 5);

    // Busy twice, then ready: read on.
    ScriptAcceptor('U', "SC ");
    UsbBoardSim::QueuePeripheralAnswer("B1", {Status({0, 0, 0x40, 0}, 0x10, 'U')});
    UsbBoardSim::QueuePeripheralAnswer("B1", {Status({0, 0, 0x40, 0}, 0x10, 'U')});
    EXPECT_EQ(BA_Request_Info(), 0);
    EXPECT_EQ(Shown(), "Bill Acceptor SC66-EUR:123-045\n");

    // No answer at all: off line.
    UsbBoardSim::QueuePeripheralAnswer("B1", {});
    EXPECT_EQ(BA_Request_Info(), 1);
    EXPECT_EQ(Shown(), "Bill Acceptor is Off-Line\n");

    // A later step that fails keeps what came before it.
    UsbBoardSim::QueuePeripheralAnswer("BA", {});
    EXPECT_EQ(BA_Request_Info(), 1);
    EXPECT_STREQ(sGbl_BA_App_Version, "123");
    EXPECT_FALSE(bGbl_BA_Offline);
}

class PellwickCoinDispenser : public PellwickLink
{
protected:
    void SetUp() override
    {
        PellwickLink::SetUp();
        m_folder = MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override
    {
        PellwickLink::TearDown();
        fs::remove_all(m_folder);
    }
    void Type(const std::string& strKeys)
    {
        WriteFile(m_folder / "keys.txt", strKeys);
        ASSERT_NE(std::freopen((m_folder / "keys.txt").c_str(), "r", stdin), nullptr);
    }
    fs::path m_folder;
};

TEST_F(PellwickCoinDispenser, ASettingWhoseImageWasNotReadIsRefused)
{
    UsbBoardSim::SetPeripheralAnswer("A8", {Bytes("a8")});
    Type("D\n\n");
    const std::string strOut = Printed(Set_CD_BC_Mode); // "A7" is not answered
    EXPECT_NE(strOut.find("Error: Off-Line/Time-Out"), std::string::npos) << strOut;
    for (const auto& command : UsbBoardSim::CashCommands())
        EXPECT_NE(std::string(command.begin(), command.end()).substr(0, 2), "A8");
}

TEST_F(PellwickCoinDispenser, ModelAndVersionAtStart)
{
    UsbBoardSim::SetPeripheralAnswer("A3", {Bytes("a3V2.10")});
    UsbBoardSim::SetPeripheralAnswer("A5", {Bytes("a5x0")});
    EXPECT_EQ(CD_Request_Info(), 0);
    EXPECT_STREQ(sGbl_CD_Version, "V2.10");
    EXPECT_STREQ(sGbl_CD_Model, "T-Flex");
    UsbBoardSim::QueuePeripheralAnswer("A5", {Bytes("a5")}); // too short
    EXPECT_EQ(CD_Request_Info(), 1);
}

TEST(PellwickUnplugged, NoBoardFailsTheBringUp)
{
    ASSERT_TRUE(kLinkTestShortSleeps);
    UsbBoardSim::Reset();
    testing::internal::CaptureStdout();
    EXPECT_EQ(USB_Initalize(), 1);
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not find/open device"), std::string::npos);
    // Closing a link that was never claimed releases nothing.
    testing::internal::CaptureStdout();
    USB_Close();
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("USB Shutdown"), std::string::npos);
    EXPECT_EQ(USB_InterfaceStatus, 1001);
}
