// SecurityModuleThread: the board packet checks and the readable traces of board packets
// ("SMT:IN " and "SMT:OUT" lines) and of the board's cash-hardware trace records ("SMCHT").
// Board data is only ever an argument of a capture format, and every decoder reads the
// record's data within its DataLength.
#include <cstdio>
#include <cstring>

#include "CaptureSupport.h"
#include "CashMachineMessage.h"
#include "DevicePacket.h"
#include "SecurityModuleThread.h"

namespace
{

const unsigned char kTraceInitPort = 1;
const unsigned char kTraceOpenPort = 2;
const unsigned char kTraceClosePort = 3;
const unsigned char kTracePacketData = 6;
const unsigned char kTraceHardwareFailurePort = 9;

// The data bytes a decoder may read: DataLength, never past the record.
int TraceDataLength(const DevicePacket::DataMsgStr& msg)
{
    return msg.DataLength < DevicePacket::MAX_DEVICE_DATA_LEN ? msg.DataLength : DevicePacket::MAX_DEVICE_DATA_LEN;
}

// The data byte at nIndex, 0 past DataLength.
unsigned char TraceByte(const DevicePacket::DataMsgStr& msg, int nIndex)
{
    return nIndex < TraceDataLength(msg) ? msg.DeviceData[nIndex] : 0;
}

char Readable(unsigned char uByte)
{
    return uByte >= 0x20 && uByte <= 0x7E ? static_cast<char>(uByte) : '.';
}

// "%02x " per byte, and each byte as a readable character or '.'.
void TraceDataTexts(const unsigned char* pData, int nLength, std::string& strHex, std::string& strChars)
{
    char szByte[4];
    for (int i = 0; i < nLength; ++i)
    {
        std::snprintf(szByte, sizeof(szByte), "%02x ", pData[i]);
        strHex += szByte;
        strChars += Readable(pData[i]);
    }
}

// The two scanner/scale texts of the repeat filter, one per direction, for the process.
zelkString& RememberedScannerText(bool bFromBoard)
{
    static zelkString* pToBoard = new zelkString();
    static zelkString* pFromBoard = new zelkString();
    return bFromBoard ? *pFromBoard : *pToBoard;
}

// Bytes nFirst to DataLength - 1 as they are.
void AppendTraceBytes(zelkString& strTrace, const DevicePacket::DataMsgStr& msg, int nFirst)
{
    for (int i = nFirst; i < TraceDataLength(msg); ++i)
        strTrace += static_cast<char>(msg.DeviceData[i]);
}

struct TraceCode
{
    char cCode;
    const char* szText;
};

// The row of cCode, or null.
template <size_t N>
const char* FindTraceCode(const TraceCode (&codes)[N], unsigned char cCode)
{
    for (const TraceCode& code : codes)
    {
        if (static_cast<unsigned char>(code.cCode) == cCode)
            return code.szText;
    }
    return nullptr;
}

// Appends the row's text and returns true, or the error text and false.
template <size_t N>
bool AppendTraceCode(zelkString& strTrace, const TraceCode (&codes)[N], unsigned char cCode, const char* szError)
{
    const char* szText = FindTraceCode(codes, cCode);
    strTrace += szText != nullptr ? szText : szError;
    return szText != nullptr;
}

// The scanner/scale port (address 1); false when the packet cannot be decoded.
bool DecodeScannerScaleTrace(zelkString& strTrace, bool bFromBoard, const DevicePacket::DataMsgStr& msg)
{
    const int nLength = TraceDataLength(msg);
    const unsigned char b0 = TraceByte(msg, 0), b1 = TraceByte(msg, 1), b2 = TraceByte(msg, 2);
    if (!bFromBoard)
    {
        const char* szText = nullptr;
        if (nLength == 1)
            szText = b0 == 'E' ? ":Scanner Enable // Wakeup:" : b0 == 'D' ? ":Scanner Disable:" : b0 == 'W' ? ":Poll Scale:" : nullptr;
        else if (nLength == 2 && b0 == '0' && b1 == '1')
            szText = ":Scanner Enable // Wakeup:";
        else if (nLength == 2 && b0 == '0' && b1 == '6')
            szText = ":Scanner Disable:";
        else if (nLength == 2 && b0 == '1' && b1 == '4')
            szText = ":Poll Scale:";
        strTrace += szText != nullptr ? szText : ":Parser Not Setup for Packet:";
        return szText != nullptr;
    }
    if (nLength < 2)
    {
        strTrace += ":Parser Not Setup for Packet:";
        return false;
    }
    if (b0 != '0' && b0 != '1')
    {
        strTrace += ":Invalid Device Response:";
        return false;
    }
    strTrace += b0 == '0' ? ":Scanner Response:" : ":Scale Response:";
    switch (b1)
    {
    case '4':
    {
        strTrace += ":SCALE_COMMAND_MONITOR:";
        static const TraceCode kScale[] = {{'0', ":SCALE_DATA_NOT_READY:"},   {'1', ":SCALE_DATA_UNSTABLE:"},
                                           {'2', ":SCALE_DATA_OVER_CAP:"},    {'3', ":SCALE_DATA_STABLE_ZERO:"},
                                           {'4', ":SCALE_DATA_STABLE_WEIGHT:"}, {'5', ":SCALE_DATA_UNDER_ZERO:"}};
        if (nLength < 3 || !AppendTraceCode(strTrace, kScale, b2, ":Invalid Device Response:"))
        {
            if (nLength < 3)
                strTrace += ":Invalid Device Response:";
            return false;
        }
        if (b2 == '4')
        {
            strTrace += ":ScaleData::";
            AppendTraceBytes(strTrace, msg, 3);
            strTrace += ":";
        }
        return true;
    }
    case '8':
        // A scan resets the filter: the next scale status is written whatever it is.
        RememberedScannerText(true).clear();
        strTrace += ":ScannerData::";
        AppendTraceBytes(strTrace, msg, 2);
        strTrace += ":";
        return true;
    case '0':
        strTrace += ":SCANNER_COMMAND_ACK:";
        return true;
    default:
        strTrace += ":Parser Not Setup for Packet:";
        return false;
    }
}

void AppendUnknownScaleCommand(zelkString& strTrace, unsigned char uCommand)
{
    char szText[96];
    if (uCommand >= 0x20 && uCommand <= 0x7E)
        std::snprintf(szText, sizeof(szText), ":Unknown Security Scale Command( '%c', 0x%02x ):", uCommand, uCommand);
    else
        std::snprintf(szText, sizeof(szText), ":Unknown Security Scale Command( %u, 0x%02x ):",
                      static_cast<unsigned>(uCommand), uCommand);
    strTrace += szText;
}

// The security-module devices (address 6, command 6); false when the packet cannot be decoded.
bool DecodeSecurityModuleDeviceTrace(zelkString& strTrace, const DevicePacket::DataMsgStr& msg)
{
    const int nLength = TraceDataLength(msg);
    if (nLength < 2)
    {
        strTrace += ":Parser Not Setup for Packet:";
        return false;
    }
    const unsigned char b1 = msg.DeviceData[1];
    const unsigned char b2 = TraceByte(msg, 2);
    switch (msg.DeviceData[0])
    {
    case 'A':
    {
        strTrace += ":ARCH COMMAND:";
        static const TraceCode kArch[] = {{'0', ":ARCH_NORMAL_MODE:"},
                                          {'1', ":ARCH_REPORT_CHANGE_MODE:"},
                                          {'2', ":ARCH_REQUEST_STATUS:"},
                                          {'3', ":ARCH_DETECTOR_DUMP_VALUE:"}};
        if (!AppendTraceCode(strTrace, kArch, b1, ":Invalid Format for Arch Command Data:"))
            return false;
        if (nLength == 2)
            return true;
        strTrace += ":Invalid Format for Arch Data:";
        return false;
    }
    case 'a':
        strTrace += ":ARCH Response:";
        if (b1 == 'R' || b1 == 'F')
        {
            strTrace += b1 == 'R' ? ":Rear Arch:" : ":Front Arch:";
            if (nLength == 9)
                return true;
            strTrace += ":Invalid Format for Arch Data:";
            return false;
        }
        if (b1 == 'S')
        {
            strTrace += ":Transition Sensor:";
            static const TraceCode kSensor[] = {{'3', ":Front Blocked::Rear Blocked:"},
                                                {'2', ":Front Cleared::Rear Blocked:"},
                                                {'1', ":Front Blocked::Rear Cleared:"},
                                                {'0', ":Front Cleared::Rear Cleared:"}};
            if (nLength == 3 && AppendTraceCode(strTrace, kSensor, b2, ""))
                return true;
            strTrace += ":Invalid Transition Sensor packet Format:";
            return false;
        }
        strTrace += ":Invalid Format for Arch Response Data:";
        return false;
    case 'B':
    case 'b':
        strTrace += ":BagSensor:";
        if (nLength == 2 && (b1 == '0' || b1 == '1'))
        {
            strTrace += b1 == '0' ? ":UnBlocked:" : ":Blocked:";
            return true;
        }
        strTrace += ":Invalid Bagging Area Sesor packet:";
        return false;
    case 'C':
    {
        strTrace += ":BELTS:";
        if (nLength != 4)
        {
            strTrace += ":Unknown Format:";
            return false;
        }
        static const TraceCode kFront[] = {
            {'0', ":Front-N/C :"}, {'1', ":Front-STOP:"}, {'2', ":Front-FWD :"}, {'3', ":Front-REV :"}};
        static const TraceCode kRear[] = {
            {'0', ":Rear-N/C :"}, {'1', ":Rear-STOP:"}, {'2', ":Rear-FWD :"}, {'3', ":Rear-REV :"}};
        return AppendTraceCode(strTrace, kFront, b1, "") && AppendTraceCode(strTrace, kRear, b2, "");
    }
    case 'L':
    case 'l':
    {
        strTrace += ":LANE LIGHT:";
        static const TraceCode kLights[] = {
            {'0', ":White-OFF:"},   {'1', ":White-ON:"},  {'2', ":White-Flash"}, {'3', ":Yellow-OFF:"},
            {'4', ":Yellow-ON:"},   {'5', ":Yellow-Flash"}, {'6', ":Green-OFF:"}, {'7', ":Green-ON:"},
            {'8', ":Green-Flash"},  {'9', ":Red-OFF:"},   {'A', ":Red-ON:"},     {'B', ":Red-Flash"}};
        return AppendTraceCode(strTrace, kLights, b1, ":Unknown Command:");
    }
    case 'M':
    {
        strTrace += ":Proximity:";
        if (nLength != 2)
        {
            strTrace += ":Parser Not Setup for Packet:";
            return false;
        }
        static const TraceCode kRequests[] = {
            {'1', ":REQUEST_SENSOR_STATUS:"}, {'2', ":REPORT_SENSOR_STATUS:"}, {'3', ":STOP_SENSOR_STATUS:"}};
        return AppendTraceCode(strTrace, kRequests, b1, ":Unknown Proximity Sensor Commnad:");
    }
    case 'm':
    {
        strTrace += ":Proximity:";
        static const TraceCode kTriggered[] = {
            {'0', ":No Sensors Triggered:"},  {'1', "Triggered:NO:NO:YES:"},  {'2', "Triggered:NO:YES:NO:"},
            {'3', "Triggered:NO:YES:YES:"},   {'4', "Triggered:YES:NO:NO:"},  {'5', "Triggered:YES:NO:YES:"},
            {'6', "Triggered:YES:YES:NO:"},   {'7', "Triggered:YES:YES:YES:"}};
        static const TraceCode kInstalled[] = {{'1', "Disabled:"}, {'3', "Enabled:"}, {'0', "Not Installed:"}};
        if (nLength == 2)
            return AppendTraceCode(strTrace, kTriggered, b1, ":Unknown Proximity Sensor Response:");
        if (nLength == 3)
            return AppendTraceCode(strTrace, kInstalled, b2, ":Unknown Response:");
        strTrace += ":Invalid Response in Proximity Sensor Response:";
        return false;
    }
    case 'P':
    {
        strTrace += ":Coupon:";
        static const TraceCode kCoupon[] = {
            {'0', ":COUPON_STATUS_REQUEST:"}, {'1', ":COUPON_OPEN_DOOR:"}, {'2', ":COUPON_CLOSE_DOOR:"}};
        return AppendTraceCode(strTrace, kCoupon, b1, ":Unknown Coupon Commnad:");
    }
    case 'p':
    {
        strTrace += ":Coupon:";
        static const TraceCode kCoupon[] = {
            {'0', ":COUPON BOX NOT FULL:"}, {'3', ":COUPON DETECTED:"}, {'4', ":COUPON BOX FULL:"}};
        return AppendTraceCode(strTrace, kCoupon, b1, ":Unknown Coupon Command:");
    }
    case 'S':
    {
        strTrace += ":SCALE:";
        static const TraceCode kScale[] = {
            {'0', "SEC_SCALE_REQUEST_WEIGHT"},       {'1', "SEC_SCALE_REZERO_SCALE"},
            {'2', "SEC_SCALE_NET_MODE"},             {'3', "SEC_SCALE_GROSS_MODE"},
            {'4', "SEC_SCALE_CONTINUOUS_UPDATE_MODE"}, {'5', "SEC_SCALE_NORMAL_UPDATE_MODE"},
            {'6', "SEC_SCALE_SET_CALIBRATE_WEIGHT"}, {'7', "SEC_SCALE_EU_CONTINUOUS_MODE"},
            {'8', "SEC_SCALE_EU_NORMAL_MODE"}};
        const char* szName = FindTraceCode(kScale, b1);
        if (szName == nullptr)
        {
            AppendUnknownScaleCommand(strTrace, b1);
            return false;
        }
        // Every command is two bytes; the calibration weight may carry its value after them.
        const bool bLengthGood = b1 == '6' ? nLength >= 2 : nLength == 2;
        strTrace += bLengthGood ? ":" : ":Invalid Format for ";
        strTrace += szName;
        strTrace += ":";
        return bLengthGood;
    }
    case 's':
        strTrace += ":SCALE:";
        if (b1 != '0')
        {
            AppendUnknownScaleCommand(strTrace, b1);
            return false;
        }
        if (nLength == 11)
        {
            strTrace += ":Security Scale Response:";
            return true;
        }
        strTrace += ":Invalid Format for Security Scale Response:";
        return false;
    case 'Z':
    case 'z':
    {
        strTrace += ":SECURITYMODULE:";
        static const TraceCode kModule[] = {
            {'1', ":SEC_MOD_RESET:"},           {'2', ":SEC_MOD_REQUEST_VER_NO:"},
            {'3', ":SEC_MOD_SOFT_RESET:"},      {'4', ":SEC_MOD_ROM_CHECKSUM_TEST:"},
            {'5', ":SEC_MOD_RAM_NON_DESTRUCT_TEST:"}, {'6', ":SEC_MOD_ONLINE:"},
            {'F', ":SEC_MOD_TRACING:"}};
        AppendTraceCode(strTrace, kModule, b1, ":?????????:");
        std::string strHex, strChars;
        TraceDataTexts(msg.DeviceData, nLength, strHex, strChars);
        strTrace += "Hex= ' " + strHex + " '::Ascii='" + strChars + "':";
        return true;
    }
    default:
        strTrace += ":Unknown Device:";
        return false;
    }
}

} // namespace

bool SecurityModuleThread::CheckPacketData(const DevicePacket::DataMsgStr* pMsg, zelkString& strError)
{
    if (pMsg == nullptr)
    {
        strError = "No board packet";
        return false;
    }
    const unsigned uPort = pMsg->DeviceAddress;
    const unsigned uCommand = pMsg->DeviceCommand;
    const unsigned uLength = pMsg->DataLength;
    if (uPort > kHighestPort)
    {
        strError.Format("Invalid port ID in VRAX data packet: %u", uPort);
        return false;
    }
    const bool bSystemPort = PortConfig[uPort].IsSystemPort;
    const char* szName = nullptr;
    bool bLengthGood = true;
    switch (uCommand)
    {
    case kTraceInitPort:
    case kTraceOpenPort:
    case kTraceClosePort:
        szName = uCommand == kTraceInitPort   ? "VRAX_DC_INIT_PORT"
                 : uCommand == kTraceOpenPort ? "VRAX_DC_OPEN_COMM_PORT"
                                              : "VRAX_DC_CLOSE_COMM_PORT";
        if (bSystemPort)
        {
            strError.Format("Invalid device command, %s, sent to system port: %u", szName, uPort);
            return false;
        }
        bLengthGood = uLength == (uCommand == kTraceInitPort ? 4u : 0u);
        break;
    case kTracePacketData:
        szName = "VRAX_DC_PACKET_DATA";
        bLengthGood = uLength >= 1 && uLength <= static_cast<unsigned>(kMaxPacketData);
        break;
    case 11:
    case 15:
    case 242:
        return true;
    case 12:
        szName = "VRAX_DC_CONFIG_TRACING";
        bLengthGood = uLength == 2;
        break;
    case 13:
        szName = "VRAX_DC_RESET_BUTTON";
        bLengthGood = uLength == 0;
        break;
    case 14:
        szName = "VRAX_DC_POWER_COMMAND";
        bLengthGood = uLength == 1;
        break;
    case 160:
        szName = "VRAX_DC_SYSTEM_LOOPBACK";
        bLengthGood = uLength != 0;
        break;
    default:
        strError.Format("Invalid device command ( %u ) in VRAX packet", uCommand);
        return false;
    }
    if (bLengthGood)
        return true;
    strError.Format("Invalid message length ( %u ) in %s packet", uLength, szName);
    return false;
}

zelkString SecurityModuleThread::FormatPacketDataForCapture(const DevicePacket::DataMsgStr* pMsg)
{
    zelkString strText;
    if (pMsg == nullptr)
        return strText;
    std::string strHex, strChars;
    TraceDataTexts(pMsg->DeviceData, TraceDataLength(*pMsg), strHex, strChars);
    strText.Format("Address = 0x%02x, Command = 0x%02x, Length = %d, Data = 0x( %s), '%s'", pMsg->DeviceAddress,
                   pMsg->DeviceCommand, pMsg->DataLength, strHex.c_str(), strChars.c_str());
    return strText;
}

void SecurityModuleThread::WriteTraceLine(const zelkString& strTrace, const DevicePacket::DataMsgStr& msg)
{
    std::string strHex, strChars;
    TraceDataTexts(msg.DeviceData, TraceDataLength(msg), strHex, strChars);
    Log(7, __LINE__, "%s Length = %d, Data = 0x( %s), '%s'", strTrace.c_str(), msg.DataLength, strHex.c_str(),
        strChars.c_str());
}

bool SecurityModuleThread::OutputSecurityModuleTraceData(bool bFromBoard, const DevicePacket::DataMsgStr* pMsg,
                                                         zelkString& strTrace, bool& bSuppress)
{
    bSuppress = false;
    if (pMsg == nullptr)
        return false;
    const DevicePacket::DataMsgStr& msg = *pMsg;
    strTrace = bFromBoard ? "SMT:IN " : "SMT:OUT";
    static const TraceCode kCommands[] = {
        {1, ":INITIALIZE PORT:"}, {2, ":OPEN PORT:"},      {3, ":CLOSE PORT:"},      {11, ":READY COMPLETE:"},
        {12, ":CONFIG TRACING:"}, {13, ":RESET BUTTON:"},  {14, ":POWER COMMAND:"},  {15, ":COMM_ERROR:"},
        {static_cast<char>(160), ":SYSTEM LOOKBACK:"},     {static_cast<char>(242), ":RESET USB BUFFERS:"}};
    if (msg.DeviceCommand != kTracePacketData)
    {
        if (!AppendTraceCode(strTrace, kCommands, msg.DeviceCommand, ":Unknown Device Command:"))
            return false;
        static const TraceCode kPorts[] = {{0, ":System Port:"},       {1, ":Scanner Scale:"},
                                           {2, ":AUX Scanner:"},       {3, ":Signature Capture:"},
                                           {4, ":Other Devices(P4):"}, {5, ":Cash Machine:"},
                                           {6, ":Security Module:"},   {9, ":Hardware Failure:"}};
        if (!AppendTraceCode(strTrace, kPorts, msg.DeviceAddress, ":Unknown Device Address:"))
            return false;
        WriteTraceLine(strTrace, msg);
        return true;
    }
    const int nLength = TraceDataLength(msg);
    switch (msg.DeviceAddress)
    {
    case 0:
    case 2:
    case 4:
        strTrace += msg.DeviceAddress == 0 ? ":SYSTEM :" : msg.DeviceAddress == 2 ? ":AUXSCAN:" : ":OTHER  :";
        if (nLength != 0)
        {
            strTrace += ":Parser Not Setup for Packet:";
            return false;
        }
        break;
    case 1:
    {
        strTrace += ":ScannerScale:";
        if (!DecodeScannerScaleTrace(strTrace, bFromBoard, msg))
            return false;
        if (m_bSecurityModuleCommandTrace_SuppressRepeatedPollData)
        {
            zelkString& strRemembered = RememberedScannerText(bFromBoard);
            if (strTrace == strRemembered)
                return true;
            strRemembered = strTrace;
        }
        break;
    }
    case 3:
        strTrace += ":AUXSIG::Packet Parsing Not Setup for Signature Capture Packets:";
        break;
    case 5:
    {
        strTrace += ":CASH:";
        zelkString strCash;
        const bool bDecoded = InterpretCashMachineMessage(strCash, bFromBoard, static_cast<unsigned char>(nLength),
                                                          msg.DeviceData, bSuppress);
        strTrace += strCash;
        if (!bDecoded)
            return false;
        break;
    }
    case 6:
        strTrace += ":SECMOD:";
        if (!DecodeSecurityModuleDeviceTrace(strTrace, msg))
            return false;
        break;
    case kTraceHardwareFailurePort:
        strTrace += ":ERROR  :";
        break;
    default:
        strTrace += ":????   ";
        return false;
    }
    WriteTraceLine(strTrace, msg);
    return true;
}

bool SecurityModuleThread::DetectAndProcessSecModFirmwareTraceData(bool& bFilter, const DevicePacket::DataMsgStr* pMsg,
                                                                   zelkString& strTrace, bool& bSuppress)
{
    bFilter = false;
    if (pMsg == nullptr)
        return true;
    const DevicePacket::DataMsgStr& msg = *pMsg;
    const int nLength = TraceDataLength(msg);
    if (msg.DeviceAddress != 6 || msg.DeviceCommand != kTracePacketData || nLength < 2 || msg.DeviceData[0] != 'z' ||
        msg.DeviceData[1] != 'F')
        return true;
    if (nLength == 2 || msg.DeviceData[2] != '1')
    {
        strTrace += "*** NON CASH MACHINE PACKET ***";
        return false;
    }
    if (nLength <= 9)
    {
        strTrace += "*** BAD CASH MACHINE DATA PACKET ***";
        return false;
    }
    bFilter = true;
    bool bFromCashHardware = false;
    switch (msg.DeviceData[3])
    {
    case 'I':
        strTrace = "SMCHT:FROM PC:";
        break;
    case 'O':
        strTrace = "SMCHT: TO PC :";
        bFromCashHardware = true;
        break;
    case 'D':
        strTrace = "SMCHT:SM INTERNAL:";
        break;
    default:
        strTrace = "SMCHT:Invalid Packet Type:";
        return false;
    }
    if (msg.DeviceData[7] != 5)
    {
        strTrace = ":Non Cash Machine Trace:";
        return false;
    }
    if (msg.DeviceData[8] != kTracePacketData)
    {
        strTrace = ":Non Data Packet:";
        return false;
    }
    // The carried message as far as the record holds it; the decoder reads the rest as 0.
    unsigned char message[256] = {};
    const unsigned char uCarried = msg.DeviceData[9];
    const int nHeld = nLength - 10 < uCarried ? nLength - 10 : uCarried;
    std::memcpy(message, msg.DeviceData + 10, static_cast<size_t>(nHeld));
    zelkString strCash;
    const bool bDecoded = InterpretCashMachineMessage(strCash, bFromCashHardware, uCarried, message, bSuppress);
    strTrace += strCash;
    if (!bDecoded)
    {
        strTrace += "*** PARSING FAILED ***";
        return false;
    }
    const unsigned long ulStamp = (static_cast<unsigned long>(msg.DeviceData[4]) << 16) |
                                  (static_cast<unsigned long>(msg.DeviceData[5]) << 8) | msg.DeviceData[6];
    std::string strHex, strChars;
    TraceDataTexts(msg.DeviceData + 7, nLength - 7, strHex, strChars);
    Log(8, __LINE__, "%s:TS=%1lu:Len = %d, Data = 0x( %s), '%s'", strTrace.c_str(), ulStamp, nLength - 7,
        strHex.c_str(), strChars.c_str());
    return true;
}
