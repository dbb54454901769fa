// The security-module thread's board packet checks and its readable traces of board
// packets, cash-hardware trace records and cash-controller messages, on an unstarted
// thread whose capture lines are recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CashMachineMessage.h"
#include "Comm/FramerTestFixture.h"
#include "DevicePacket.h"
#include "SecurityModuleThread.h"

namespace
{

typedef std::vector<uint8_t> Bytes;

Bytes Chars(const std::string& strText)
{
    return Bytes(strText.begin(), strText.end());
}

Bytes Join(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

DevicePacket::DataMsgStr Record(uint8_t uPort, uint8_t uCommand, const Bytes& data, int nLength = -1)
{
    DevicePacket::DataMsgStr msg;
    std::memset(&msg, 0, sizeof(msg));
    msg.DeviceAddress = uPort;
    msg.DeviceCommand = uCommand;
    msg.DataLength = static_cast<uint8_t>(nLength < 0 ? static_cast<int>(data.size()) : nLength);
    std::copy(data.begin(), data.end(), msg.DeviceData);
    return msg;
}

// An unstarted thread with its port roles given and its trace options set by the test.
class TraceProbe : public SecurityModuleThread
{
public:
    explicit TraceProbe(bool bSuppressRepeats = false)
    {
        InitializePortConfiguration(PortConfig);
        m_bSecurityModuleCommandTrace_Enable = true;
        m_bSecurityModuleCommandTrace_SuppressRepeatedPollData = bSuppressRepeats;
    }
    using SecurityModuleThread::ParsePortLimit;
};

class SecurityModuleTraceTest : public FramerTestFixture
{
protected:
    static std::vector<std::string> LinesAt(CaptureLevelType::ContainedValues eLevel)
    {
        std::vector<std::string> vLines;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
        {
            if (line.eLevel == eLevel)
                vLines.push_back(line.strText);
        }
        return vLines;
    }
};

TEST_F(SecurityModuleTraceTest, TheChecksRefuseEachBadPacketWithItsTextAndPassTheRest)
{
    struct Row
    {
        uint8_t uPort;
        uint8_t uCommand;
        int nLength;
        const char* szError; // "" passes
    };
    const Row rows[] = {
        {6, 6, 1, ""},
        {7, 6, 1, "Invalid port ID in VRAX data packet: 7"},
        {8, 6, 1, "Invalid port ID in VRAX data packet: 8"},
        {9, 13, 0, "Invalid port ID in VRAX data packet: 9"},
        {255, 6, 1, "Invalid port ID in VRAX data packet: 255"},
        // The system port refuses the set-up commands before their length is looked at.
        {0, 1, 4, "Invalid device command, VRAX_DC_INIT_PORT, sent to system port: 0"},
        {0, 2, 9, "Invalid device command, VRAX_DC_OPEN_COMM_PORT, sent to system port: 0"},
        {0, 3, 0, "Invalid device command, VRAX_DC_CLOSE_COMM_PORT, sent to system port: 0"},
        {6, 1, 4, ""},
        {6, 1, 3, "Invalid message length ( 3 ) in VRAX_DC_INIT_PORT packet"},
        {6, 2, 0, ""},
        {6, 2, 1, "Invalid message length ( 1 ) in VRAX_DC_OPEN_COMM_PORT packet"},
        {6, 3, 2, "Invalid message length ( 2 ) in VRAX_DC_CLOSE_COMM_PORT packet"},
        {1, 6, 0, "Invalid message length ( 0 ) in VRAX_DC_PACKET_DATA packet"},
        {1, 6, 1, ""},
        {1, 6, 120, ""},
        {1, 6, 121, "Invalid message length ( 121 ) in VRAX_DC_PACKET_DATA packet"},
        {1, 6, 200, "Invalid message length ( 200 ) in VRAX_DC_PACKET_DATA packet"},
        {0, 160, 0, "Invalid message length ( 0 ) in VRAX_DC_SYSTEM_LOOPBACK packet"},
        {0, 160, 8, ""},
        {0, 11, 250, ""},
        {5, 15, 0, ""},
        {0, 242, 77, ""},
        {0, 12, 2, ""},
        {0, 12, 1, "Invalid message length ( 1 ) in VRAX_DC_CONFIG_TRACING packet"},
        {0, 13, 0, ""},
        {0, 13, 1, "Invalid message length ( 1 ) in VRAX_DC_RESET_BUTTON packet"},
        {0, 14, 1, ""},
        {0, 14, 0, "Invalid message length ( 0 ) in VRAX_DC_POWER_COMMAND packet"},
        {0, 0, 0, "Invalid device command ( 0 ) in VRAX packet"},
        {1, 4, 0, "Invalid device command ( 4 ) in VRAX packet"},
        {1, 5, 0, "Invalid device command ( 5 ) in VRAX packet"},
        {1, 7, 10, "Invalid device command ( 7 ) in VRAX packet"},
        {1, 8, 10, "Invalid device command ( 8 ) in VRAX packet"},
        {1, 200, 1, "Invalid device command ( 200 ) in VRAX packet"},
    };
    TraceProbe probe;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.uPort) + "/" + std::to_string(row.uCommand) + "/" + std::to_string(row.nLength));
        const DevicePacket::DataMsgStr msg = Record(row.uPort, row.uCommand, Bytes(), row.nLength);
        zelkString strError = "left from before";
        const bool bPassed = probe.CheckPacketData(&msg, strError);
        EXPECT_EQ(*row.szError == 0, bPassed);
        if (!bPassed)
        {
            EXPECT_EQ(std::string(row.szError), std::string(strError));
        }
    }
}

TEST_F(SecurityModuleTraceTest, ThePortLimitIsReadFromTheInitializeStringWithinTheBoardsPorts)
{
    struct Row
    {
        const char* szInitialize;
        int nLimited;
        int nAlternate;
        bool bRefusedLine;
    };
    const Row rows[] = {
        {"5:6", 5, 6, false}, {"5", 5, 5, false},  {"scale", 6, 6, false}, {"", 6, 6, false},
        {"0:3", 6, 3, false}, {"4:", 4, 6, false}, {":4", 6, 6, false},    {"9:2", 6, 2, true},
        {"3:77", 3, 6, true}, {"12", 6, 6, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szInitialize);
        TraceProbe probe;
        CaptureRecord::Get().Clear();
        probe.ParsePortLimit(row.szInitialize);
        EXPECT_EQ(row.nLimited, probe.GetLimitedPortNumber());
        EXPECT_EQ(row.nAlternate, probe.GetAlternatePortNumber());
        EXPECT_EQ(row.bRefusedLine, !LinesAt(CaptureLevelType::CAPTURE_LEVEL_ERROR).empty());
        const std::string strLine = "Security Controller interface limited to port = " + std::to_string(row.nLimited) +
                                    ", with alternate of " + std::to_string(row.nAlternate);
        EXPECT_EQ((std::vector<std::string>{strLine}), LinesAt(CaptureLevelType::CAPTURE_LEVEL_NORMAL));
    }
}

TEST_F(SecurityModuleTraceTest, BoardPacketsAreTracedAsTheirPortAndCommandRead)
{
    struct Row
    {
        bool bFromBoard;
        uint8_t uPort;
        uint8_t uCommand;
        Bytes data;
        const char* szTrace;
        bool bDecoded;
    };
    const Row rows[] = {
        {false, 0, 12, {1, 2}, "SMT:OUT:CONFIG TRACING::System Port:", true},
        {true, 4, 13, {}, "SMT:IN :RESET BUTTON::Other Devices(P4):", true},
        {false, 12, 1, {1, 2, 3, 4}, "SMT:OUT:INITIALIZE PORT::Unknown Device Address:", false},
        {false, 1, 9, {}, "SMT:OUT:Unknown Device Command:", false},
        {false, 7, 6, Chars("A"), "SMT:OUT:????   ", false},
        {true, 0, 6, {}, "SMT:IN :SYSTEM :", true},
        {true, 2, 6, Chars("x"), "SMT:IN :AUXSCAN::Parser Not Setup for Packet:", false},
        {true, 3, 6, Chars("sig"), "SMT:IN :AUXSIG::Packet Parsing Not Setup for Signature Capture Packets:", true},
        {true, 9, 6, Chars("E1"), "SMT:IN :ERROR  :", true},
        {false, 1, 6, Chars("14"), "SMT:OUT:ScannerScale::Poll Scale:", true},
        {false, 1, 6, Chars("D"), "SMT:OUT:ScannerScale::Scanner Disable:", true},
        {false, 1, 6, Chars("X"), "SMT:OUT:ScannerScale::Parser Not Setup for Packet:", false},
        {true, 1, 6, Chars("1440012"),
         "SMT:IN :ScannerScale::Scale Response::SCALE_COMMAND_MONITOR::SCALE_DATA_STABLE_WEIGHT::ScaleData::0012:", true},
        {true, 1, 6, Chars("14"), "SMT:IN :ScannerScale::Scale Response::SCALE_COMMAND_MONITOR::Invalid Device Response:",
         false},
        {true, 1, 6, Chars("08A12"), "SMT:IN :ScannerScale::Scanner Response::ScannerData::A12:", true},
        {true, 1, 6, Chars("2"), "SMT:IN :ScannerScale::Parser Not Setup for Packet:", false},
        {false, 5, 6, Chars("S1"), "SMT:OUT:CASH::System Module::CMC_SYSTEM_REQUEST_RESET:", true},
        {true, 5, 6, {0x85, 's', '4'}, "SMT:IN :CASH::System Module::CAD_SYSTEM_SYNC_COMPLETE::Seq=0x85(133):", true},
        {false, 6, 6, Chars("LA"), "SMT:OUT:SECMOD::LANE LIGHT::Red-ON:", true},
        {false, 6, 6, Chars("L:"), "SMT:OUT:SECMOD::LANE LIGHT::Unknown Command:", false},
        {false, 6, 6, Chars("L"), "SMT:OUT:SECMOD::Parser Not Setup for Packet:", false},
        {true, 6, 6, Chars("m5"), "SMT:IN :SECMOD::Proximity:Triggered:YES:NO:YES:", true},
        {true, 6, 6, Chars("m31"), "SMT:IN :SECMOD::Proximity:Disabled:", true},
        {true, 6, 6, Chars("aS2"), "SMT:IN :SECMOD::ARCH Response::Transition Sensor::Front Cleared::Rear Blocked:", true},
        {false, 6, 6, Chars("C23"), "SMT:OUT:SECMOD::BELTS::Unknown Format:", false},
        {false, 6, 6, Chars("C239"), "SMT:OUT:SECMOD::BELTS::Front-FWD ::Rear-REV :", true},
        {false, 6, 6, Chars("S0"), "SMT:OUT:SECMOD::SCALE::SEC_SCALE_REQUEST_WEIGHT:", true},
        {false, 6, 6, Chars("S0x"), "SMT:OUT:SECMOD::SCALE::Invalid Format for SEC_SCALE_REQUEST_WEIGHT:", false},
        {false, 6, 6, Chars("S61234"), "SMT:OUT:SECMOD::SCALE::SEC_SCALE_SET_CALIBRATE_WEIGHT:", true},
        {false, 6, 6, {'S', 1}, "SMT:OUT:SECMOD::SCALE::Unknown Security Scale Command( 1, 0x01 ):", false},
        {true, 6, 6, Chars("sQ"), "SMT:IN :SECMOD::SCALE::Unknown Security Scale Command( 'Q', 0x51 ):", false},
        {true, 6, 6, {'z', '1', 0x07}, "SMT:IN :SECMOD::SECURITYMODULE::SEC_MOD_RESET:Hex= ' 7a 31 07  '::Ascii='z1.':",
         true},
        {true, 6, 6, Chars("Q1"), "SMT:IN :SECMOD::Unknown Device:", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szTrace);
        TraceProbe probe;
        CaptureRecord::Get().Clear();
        const DevicePacket::DataMsgStr msg = Record(row.uPort, row.uCommand, row.data);
        zelkString strTrace;
        bool bSuppress = true;
        EXPECT_EQ(row.bDecoded, probe.OutputSecurityModuleTraceData(row.bFromBoard, &msg, strTrace, bSuppress));
        EXPECT_EQ(std::string(row.szTrace), std::string(strTrace));
        EXPECT_FALSE(bSuppress);
        EXPECT_EQ(row.bDecoded ? 1u : 0u, LinesAt(CaptureLevelType::CAPTURE_LEVEL_HARDWARE_INTERFACE).size());
    }
}

TEST_F(SecurityModuleTraceTest, ATraceLineCarriesTheLengthAndDataAndTheRawFormEveryByte)
{
    TraceProbe probe;
    const DevicePacket::DataMsgStr msg = Record(0, 12, {0x01, 'A'});
    zelkString strTrace;
    bool bSuppress = false;
    ASSERT_TRUE(probe.OutputSecurityModuleTraceData(false, &msg, strTrace, bSuppress));
    EXPECT_EQ((std::vector<std::string>{"SMT:OUT:CONFIG TRACING::System Port: Length = 2, Data = 0x( 01 41 ), '.A'"}),
              LinesAt(CaptureLevelType::CAPTURE_LEVEL_HARDWARE_INTERFACE));
    EXPECT_EQ(std::string("Address = 0x00, Command = 0x0c, Length = 2, Data = 0x( 01 41 ), '.A'"),
              std::string(probe.FormatPacketDataForCapture(&msg)));
    EXPECT_EQ(std::string(), std::string(probe.FormatPacketDataForCapture(nullptr)));
    // A length past the record is read only as far as the record goes; format characters
    // in board data stay data.
    DevicePacket::DataMsgStr full = Record(6, 6, Chars("%s%n%s"), 255);
    const std::string strRaw = probe.FormatPacketDataForCapture(&full);
    EXPECT_NE(std::string::npos, strRaw.find("Length = 255")) << strRaw;
    EXPECT_NE(std::string::npos, strRaw.find("'%s%n%s....")) << strRaw;
    EXPECT_EQ(252u * 3, strRaw.substr(strRaw.find("( ") + 2, strRaw.find("),") - strRaw.find("( ") - 2).size());
}

TEST_F(SecurityModuleTraceTest, TheRepeatFilterDropsRepeatedScannerLinesUntilAScan)
{
    const DevicePacket::DataMsgStr poll = Record(1, 6, Chars("14"));
    const DevicePacket::DataMsgStr status = Record(1, 6, Chars("142"));
    const DevicePacket::DataMsgStr scan = Record(1, 6, Chars("08123"));
    zelkString strTrace;
    bool bSuppress = false;
    {
        TraceProbe everyLine(false);
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(everyLine.OutputSecurityModuleTraceData(false, &poll, strTrace, bSuppress));
        EXPECT_EQ(10u, LinesAt(CaptureLevelType::CAPTURE_LEVEL_HARDWARE_INTERFACE).size());
    }
    CaptureRecord::Get().Clear();
    TraceProbe filtered(true);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(filtered.OutputSecurityModuleTraceData(false, &poll, strTrace, bSuppress));
    EXPECT_EQ(1u, LinesAt(CaptureLevelType::CAPTURE_LEVEL_HARDWARE_INTERFACE).size());

    CaptureRecord::Get().Clear();
    for (const DevicePacket::DataMsgStr* pMsg : {&status, &status, &scan, &status, &status})
        EXPECT_TRUE(filtered.OutputSecurityModuleTraceData(true, pMsg, strTrace, bSuppress));
    const std::vector<std::string> vLines = LinesAt(CaptureLevelType::CAPTURE_LEVEL_HARDWARE_INTERFACE);
    ASSERT_EQ(3u, vLines.size());
    EXPECT_NE(std::string::npos, vLines[0].find(":SCALE_DATA_OVER_CAP:"));
    EXPECT_NE(std::string::npos, vLines[1].find(":ScannerData::123:"));
    EXPECT_NE(std::string::npos, vLines[2].find(":SCALE_DATA_OVER_CAP:"));
}

TEST_F(SecurityModuleTraceTest, CashHardwareTraceRecordsAreDecodedAndKeptFromTheDevices)
{
    // 'z' 'F' '1', direction, time stamp 0x010203, port 5, command 6, length, message.
    const Bytes head = {'z', 'F', '1'};
    auto record = [&](char cDirection, uint8_t uPort, uint8_t uCommand, const Bytes& message, int nCarried = -1) {
        return Join(Join(head, {static_cast<uint8_t>(cDirection), 1, 2, 3, uPort, uCommand,
                                static_cast<uint8_t>(nCarried < 0 ? static_cast<int>(message.size()) : nCarried)}),
                    message);
    };
    struct Row
    {
        uint8_t uPort;
        Bytes data;
        bool bResult;
        bool bFilter;
        const char* szTrace; // the whole trace text after the call
    };
    const Row rows[] = {
        {5, record('O', 5, 6, {0x85, 's', '4'}), true, false, "before"},
        {6, Chars("zE12"), true, false, "before"},
        {6, Chars("zF"), false, false, "before*** NON CASH MACHINE PACKET ***"},
        {6, Chars("zF2abc"), false, false, "before*** NON CASH MACHINE PACKET ***"},
        {6, Chars("zF1O12345"), false, false, "before*** BAD CASH MACHINE DATA PACKET ***"},
        {6, record('O', 5, 6, {0x85, 's', '4'}), true, true,
         "SMCHT: TO PC ::System Module::CAD_SYSTEM_SYNC_COMPLETE::Seq=0x85(133):"},
        {6, record('I', 5, 6, Join(Chars("S0"), {0x85})), true, true,
         "SMCHT:FROM PC::System Module::CMC_SYSTEM_ACKNOWLEDGE::Seq=0x85(133):"},
        {6, record('D', 5, 6, Chars("C2")), true, true, "SMCHT:SM INTERNAL::Coin Acceptor::CMC_2_CAD_COIN_ACCEPTOR_ENABLE:"},
        {6, record('X', 5, 6, Chars("C2")), false, true, "SMCHT:Invalid Packet Type:"},
        {6, record('I', 4, 6, Chars("C2")), false, true, ":Non Cash Machine Trace:"},
        {6, record('I', 5, 1, Chars("C2")), false, true, ":Non Data Packet:"},
        // Exactly ten bytes: the message is decoded at its stated length, bytes the record
        // does not hold reading as 0.
        {6, record('I', 5, 6, {}, 2), false, true,
         "SMCHT:FROM PC::Unknown Cash Device Command:*** PARSING FAILED ***"},
        {6, record('O', 5, 6, {0x90, 'c'}, 200), false, true,
         "SMCHT: TO PC ::Coin Acceptor::Unknown Coin Acceptor Response:*** PARSING FAILED ***"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szTrace);
        TraceProbe probe;
        CaptureRecord::Get().Clear();
        const DevicePacket::DataMsgStr msg = Record(row.uPort, 6, row.data);
        zelkString strTrace = "before";
        bool bFilter = !row.bFilter;
        bool bSuppress = false;
        EXPECT_EQ(row.bResult, probe.DetectAndProcessSecModFirmwareTraceData(bFilter, &msg, strTrace, bSuppress));
        EXPECT_EQ(row.bFilter, bFilter);
        EXPECT_EQ(std::string(row.szTrace), std::string(strTrace));
    }
    TraceProbe probe;
    CaptureRecord::Get().Clear();
    const DevicePacket::DataMsgStr msg = Record(6, 6, record('O', 5, 6, {0x85, 's', '4'}));
    zelkString strTrace;
    bool bFilter = false;
    bool bSuppress = false;
    ASSERT_TRUE(probe.DetectAndProcessSecModFirmwareTraceData(bFilter, &msg, strTrace, bSuppress));
    EXPECT_EQ((std::vector<std::string>{"SMCHT: TO PC ::System Module::CAD_SYSTEM_SYNC_COMPLETE::Seq=0x85(133):"
                                        ":TS=66051:Len = 6, Data = 0x( 05 06 03 85 73 34 ), '....s4'"}),
              LinesAt(CaptureLevelType::CAPTURE_LEVEL_FIRMWARE_INTERFACE));
}

TEST_F(SecurityModuleTraceTest, CashMessagesAreDecodedWithinTheirLength)
{
    Bytes diag = Join(Join({0x85}, Chars("d385")), {0x40});
    for (int i = 0; i < 4; ++i)
        diag = Join(diag, {0x1C, 0x40, 0x40, 0x40, 0x40, 0x40});
    diag = Join(diag, {0x1C, 0x40, 0x40, 0x40, 0x40, 'H'});
    Bytes diagFaults = diag;
    diagFaults[6] = 0x1D;  // cassette 1: a bad separator
    diagFaults[7] = 0x20;  // low bills
    diagFaults[11] = 0x32; // cassette 1 reports number 2, picker and cassette fault
    diagFaults[35] = 'X';  // diverter
    struct Row
    {
        bool bFromCash;
        Bytes message;
        const char* szText;
        bool bDecoded;
        bool bSuppress; // the flag after the call, which starts true
    };
    const Row rows[] = {
        {true, {0, 'c', '1'}, ":Duplicate CAD Message - Ignore:", false, true},
        {true, {0x81, 's'}, ":Invalid Cash Machine Packet Response:", false, true},
        {true, Join({0x81, 's', '2'}, Chars("01002026121")), ":System Module::CAD_SYSTEM_VERSION_RESPONSE::Parser Not Setup for Packet:",
         false, false},
        {true, Join({0x81, 's', '2'}, Chars("010020261217")),
         ":System Module::CAD_SYSTEM_VERSION_RESPONSE::Version=:010020261217::Seq=0x81(129):", true, false},
        {true, Join({0x82, 's', '3'}, Chars("0ABCD")),
         ":System Module::CAD_SYSTEM_ROM_CHECKSUM_RESPONSE::Checksum=:0ABCD::Seq=0x82(130):", true, false},
        {true, {0x85, 's', '4'}, ":System Module::CAD_SYSTEM_SYNC_COMPLETE::Seq=0x85(133):", true, false},
        {true, {0x85, 's', '9'}, ":System Module::Unknown System Module Response:", false, false},
        {true, {0x82, 'c', '1', 0x0C}, ":Coin Acceptor::STATUS::Enabled::OK-IDLE::Quarter::Seq=0x82(130):", true, false},
        {true, {0x83, 'c', '1', 0x77}, ":Coin Acceptor::STATUS::Disabled::Busy::EXTENDED COIN DETECTED::INVALID COIN DETECTED::Deck Open::Seq=0x83(131):",
         true, false},
        {true, {0x90, 'b', '1', 0x10, 0x00, 0x20, 0x00, 0x20},
         ":Bill Acceptor::STATUS::Bill Has been Stacked::LastBill=$10.00::Normal Mode::Seq=0x90(144):", true, false},
        {true, {0x90, 'b', '1', 0x01, 0x00, 0x20, 0x00, 0x20},
         ":Bill Acceptor::STATUS::Waiting for Bill::Normal Mode::Seq=0x90(144):", true, false},
        // Bytes past the length are not read (the buffer below holds 0xEE there).
        {true, {0x90, 'b', '1'}, ":Bill Acceptor::STATUS::*** INVALID MSG TYPE ***::Seq=0x90(144):", true, false},
        {true, {0x91, 'a', '1', 0x95}, ":Coin Dispenser Response::Status Response:::COMM_ERROR::OFFLINE::LOW_COIN_WARNING::READY::Seq=0x91(145):",
         true, false},
        {true, {0x91, 'a', '1'}, ":Coin Dispenser Response::Bad Data Packet Format:", false, false},
        {true, {0x92, 'd', '2', 0x80}, ":Bill Dispenser::CAD_BILL_DISPENSER_STATUS_RESPONSE::BILL_DISPENSER_READY::Seq=0x92(146):",
         true, false},
        {true, diag,
         ":Bill Dispenser::CAD_BILL_DISPENSE_BILLS_RESPONSE::Bill Despenser Responded::CAD_BILL_DISPENSER_REQUEST_DISPENSER_DIAG_STATUS_RESPONSE:"
         ":Bill Dispenser Feed Module Status::Default Normal::Cassette 1 Not Installed::Cassette 2 Not Installed:"
         ":Cassette 3 Not Installed::Cassette 4 Not Installed::Seq=0x85(133):",
         true, false},
        {true, diagFaults,
         ":Bill Dispenser::CAD_BILL_DISPENSE_BILLS_RESPONSE::Bill Despenser Responded::CAD_BILL_DISPENSER_REQUEST_DISPENSER_DIAG_STATUS_RESPONSE:"
         ":Bill Dispenser Feed Module Status::Default Normal::Invalid Field Seperator::Low Bills:"
         ":Cassette 2::Picker Fault::Cassette Fault::Cassette 2 Not Installed::Cassette 3 Not Installed:"
         ":Cassette 4 Not Installed::Error with Dirverter Bin:"
         ":Seq=0x85(133):",
         true, false},
        // A dispense status, unsolicited or asked for, shows its bytes.
        {true, Join(Join({0x86}, Chars("d384")), {0x12, 0xAB}),
         ":Bill Dispenser::CAD_BILL_DISPENSE_BILLS_RESPONSE::Bill Despenser Responded:"
         ":4=CAD_BILL_DISPENSER_REQUEST_DISPENSE_STATUS_RESPONSE::Status Bytes:12AB::Seq=0x86(134):",
         true, false},
        {true, Bytes(diag.begin(), diag.end() - 1),
         ":Bill Dispenser::CAD_BILL_DISPENSE_BILLS_RESPONSE::Bill Despenser Responded::CAD_BILL_DISPENSER_REQUEST_DISPENSER_DIAG_STATUS_RESPONSE:"
         ":Invalid Packet, Lenght != 36:",
         false, false},
        {true, {0x93, 'x', '1'}, ":Unknown Cash Device Response:", false, false},
        {false, Join(Chars("A2"), {1, 2, 3, 4}), ":Coin Dispenser Command::CMC_2_CAD_DISPENSE_COINS::Invalid Coin Dispenser Packet: Length = 6",
         false, true},
        {false, Join(Chars("A2"), {1}), ":Coin Dispenser Command::CMC_2_CAD_DISPENSE_COINS::Coin Dispense:", true, true},
        {false, Chars("A"), ":Coin Dispenser Command::Invalid Coin Dispenser Packet:", false, true},
        {false, Join(Chars("B2"), {0xFF}), ":Bill Acceptor::CMC_2_CAD_BILL_ACCEPTOR_ENABLE_DISABLE::Enable ALL:", true, true},
        {false, Chars("B32x"), ":Bill Acceptor::CMC_2_CAD_BILL_ACCEPTOR_COMMAND::Invalid Bill Acceptor packet Format:", false, true},
        {false, Chars("C3"), ":Coin Acceptor::CMC_2_CAD_COIN_ACCEPTOR_DISABLE:", true, true},
        {false, Chars("D385"), ":Bill Dispenser::Bill Dispense::Return Current Status:", true, true},
        {false, Chars("D395"), ":Bill Dispenser::Bill Dispense::Invalid Device ID in Command:", false, true},
        {false, Join(Chars("S0"), {0x85}), ":System Module::CMC_SYSTEM_ACKNOWLEDGE::Seq=0x85(133):", true, true},
        {false, Chars("S0"), ":System Module::CMC_SYSTEM_ACKNOWLEDGE::Invalid Packet Format:", false, true},
        {false, Chars("Q1"), ":Unknown Cash Device Command:", false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szText);
        uint8_t buffer[256];
        std::memset(buffer, 0xEE, sizeof(buffer));
        std::copy(row.message.begin(), row.message.end(), buffer);
        zelkString strText = "left from before";
        bool bSuppress = true;
        EXPECT_EQ(row.bDecoded, InterpretCashMachineMessage(strText, row.bFromCash,
                                                            static_cast<unsigned char>(row.message.size()), buffer,
                                                            bSuppress));
        EXPECT_EQ(std::string(row.szText), std::string(strText));
        EXPECT_EQ(row.bSuppress, bSuppress);
    }
}

} // namespace

namespace
{

// An unstarted thread that records what it sends to the board instead of posting it.
class SendOrderProbe : public SecurityModuleThread
{
public:
    SendOrderProbe() { InitializePortConfiguration(PortConfig); }
    using SecurityModuleThread::HandleQueuedPacket;

    bool SendVraxMessage(DevicePacket* pPacket) override
    {
        const DevicePacket::DataMsgStr* pMsg = pPacket->GetContainedData();
        m_vSent.emplace_back(pMsg->DeviceAddress, pMsg->DeviceCommand);
        delete pPacket;
        return true;
    }

    std::vector<std::pair<int, int>> m_vSent;
};

DevicePacket* PortCommand(uint8_t uPort, uint8_t uCommand, uint8_t uLength)
{
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket("ProxyA");
    pPacket->SetPacketID(EventPacket::DEVICE_DATA_PACKET_ID);
    *pPacket->GetContainedData() = Record(uPort, uCommand, Bytes(uLength, 1), uLength);
    return pPacket;
}

} // namespace

// A device's CLOSE held while the board is away, then the link's connect, then the INIT
// and OPEN the device sent meanwhile: the held CLOSE reaches the board before them, so the
// port ends open.
TEST_F(SecurityModuleTraceTest, HeldPacketsReachTheBoardBeforeThoseThatCameAfterTheConnect)
{
    SendOrderProbe probe;
    probe.HandleQueuedPacket(PortCommand(1, 3, 0));
    EXPECT_TRUE(probe.m_vSent.empty()) << "held while the board is away";
    probe.HandleQueuedPacket(ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_CONNECTED_PACKET_ID,
                                                                            "UsbLink"));
    probe.HandleQueuedPacket(PortCommand(1, 1, 4));
    probe.HandleQueuedPacket(PortCommand(1, 2, 0));
    std::vector<int> vPortOne;
    for (const auto& sent : probe.m_vSent)
    {
        if (sent.first == 1)
            vPortOne.push_back(sent.second);
    }
    // The replay closes the unowned port, then the held CLOSE, then INIT and OPEN.
    EXPECT_EQ((std::vector<int>{3, 3, 1, 2}), vPortOne);
}
