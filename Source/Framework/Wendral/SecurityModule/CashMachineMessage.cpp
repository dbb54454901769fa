#include "CashMachineMessage.h"

#include <cstdio>
#include <cstring>

namespace
{

// The message as decoded: its bytes, and 0 for every byte past its length.
class CashMessageBytes
{
public:
    CashMessageBytes(unsigned char nLength, const unsigned char* pData) : m_bytes(), m_nLength(nLength)
    {
        if (pData != nullptr)
            std::memcpy(m_bytes, pData, nLength);
    }
    unsigned char operator[](int nIndex) const { return nIndex < m_nLength ? m_bytes[nIndex] : 0; }
    int Length() const { return m_nLength; }
    // Bytes nFirst to nLast as they are.
    void AppendRange(zelkString& strText, int nFirst, int nLast) const
    {
        for (int i = nFirst; i <= nLast; ++i)
            strText += static_cast<char>((*this)[i]);
    }

private:
    unsigned char m_bytes[256];
    int m_nLength;
};

struct CashFlagText
{
    unsigned char uBit;
    const char* szText;
};

template <size_t N>
void AppendCashFlags(zelkString& strText, unsigned char uValue, const CashFlagText (&flags)[N])
{
    for (const CashFlagText& flag : flags)
    {
        if ((uValue & flag.uBit) != 0)
            strText += flag.szText;
    }
}

bool DecodeCashCommand(zelkString& strText, const CashMessageBytes& msg)
{
    const int nLength = msg.Length();
    const unsigned char b1 = msg[1];
    switch (msg[0])
    {
    case 'A':
        strText += ":Coin Dispenser Command:";
        if (nLength < 2)
            break;
        if (b1 == '1')
        {
            strText += ":CMC_COIN_DISPENSER_REQUEST_STATUS:";
            if (nLength == 2)
                return true;
            break;
        }
        if (b1 == '2')
        {
            strText += ":CMC_2_CAD_DISPENSE_COINS:";
            if (nLength >= 3 && nLength <= 5)
            {
                strText += ":Coin Dispense:";
                return true;
            }
            char szLength[64];
            std::snprintf(szLength, sizeof(szLength), ":Invalid Coin Dispenser Packet: Length = %d", nLength);
            strText += szLength;
            return false;
        }
        strText += ":Unknown Coin Dispenser Command:";
        return false;
    case 'B':
        strText += ":Bill Acceptor:";
        if (nLength < 2)
        {
            strText += ":Invalid Bill Acceptor Format:";
            return false;
        }
        switch (b1)
        {
        case '1':
            strText += ":CMC_BILL_ACCEPTOR_REQUEST_STATUS:";
            return true;
        case '2':
            strText += ":CMC_2_CAD_BILL_ACCEPTOR_ENABLE_DISABLE:";
            if (nLength == 3 && msg[2] == 0x80)
            {
                strText += ":Disable ALL:";
                return true;
            }
            if (nLength == 3 && msg[2] == 0xFF)
            {
                strText += ":Enable ALL:";
                return true;
            }
            break;
        case '3':
            strText += ":CMC_2_CAD_BILL_ACCEPTOR_COMMAND:";
            if (nLength == 3 && msg[2] == '2')
            {
                strText += ":Stack Bill:";
                return true;
            }
            if (nLength == 3 && msg[2] == '1')
            {
                strText += ":Reject Bill:";
                return true;
            }
            break;
        case '4':
        case '5':
        case '6':
            strText += b1 == '4'   ? ":Enable Request Data Model:"
                       : b1 == '5' ? ":Enable Request Bookmark Model:"
                                   : ":Enable Remote Calibration:";
            if (nLength == 2)
                return true;
            break;
        default:
            strText += ":Unknown Bill Acceptor Command:";
            return false;
        }
        strText += ":Invalid Bill Acceptor packet Format:";
        return false;
    case 'C':
        strText += ":Coin Acceptor:";
        if (nLength != 2)
        {
            strText += ":Parser Not Setup for Packet:";
            return false;
        }
        if (b1 >= '1' && b1 <= '3')
        {
            strText += b1 == '1'   ? ":CMC_COIN_ACCEPTOR_REQUEST_STATUS:"
                       : b1 == '2' ? ":CMC_2_CAD_COIN_ACCEPTOR_ENABLE:"
                                   : ":CMC_2_CAD_COIN_ACCEPTOR_DISABLE:";
            return true;
        }
        strText += ":Unknown Coin Acceptor Command:";
        return false;
    case 'D':
        strText += ":Bill Dispenser:";
        if (nLength < 2)
        {
            strText += ":Parser Not Setup for Packet:";
            return false;
        }
        if (b1 == '1' || b1 == '2')
        {
            strText += b1 == '1' ? ":Reset:" : ":General Status:";
            return true;
        }
        if (b1 != '3')
        {
            strText += ":Unknown Bill Dispense Command:";
            return false;
        }
        strText += ":Bill Dispense:";
        if (msg[2] != '8')
        {
            strText += ":Invalid Device ID in Command:";
            return false;
        }
        switch (msg[3])
        {
        case '0': strText += ":Firmware Reset:"; return true;
        case '1': strText += ":Abort,Clear,Idle:"; return true;
        case '2': strText += ":Low Power:"; return true;
        case '3': strText += ":Power Down:"; return true;
        case '4': strText += ":Return Configuration:"; return true;
        case '5':
            strText += ":Return Current Status:";
            if (nLength == 4)
                return true;
            strText += ":Invalid Packet Format:";
            return false;
        case '6': strText += ":Repeat Last Status:"; return true;
        case '7': strText += ":Return ROM CRCs:"; return true;
        case 'B': strText += ":Dispense:"; return true;
        default:
            strText += ":Unknown Bill Dispense(Orrin):";
            return false;
        }
    case 'S':
        strText += ":System Module:";
        if (nLength < 2)
        {
            strText += ":Parser Not Setup for Packet:";
            return false;
        }
        switch (b1)
        {
        case '0':
            strText += ":CMC_SYSTEM_ACKNOWLEDGE:";
            if (nLength == 3)
            {
                AppendCashSequenceNumber(msg[2], strText);
                return true;
            }
            strText += ":Invalid Packet Format:";
            return false;
        case '1': strText += ":CMC_SYSTEM_REQUEST_RESET:"; return true;
        case '2': strText += ":CMC_SYSTEM_REQUEST_VER_NO:"; return true;
        case '3': strText += ":CMC_SYSTEM_REQUEST_ROM_CHECKSUM:"; return true;
        case '4': strText += ":CMC_SYSTEM_REQUEST_SYNC:"; return true;
        default:
            strText += ":Unknown System Module Command:";
            return false;
        }
    default:
        strText += ":Unknown Cash Device Command:";
        return false;
    }
    strText += ":Invalid Coin Dispenser Packet:";
    return false;
}

void AppendCoinAcceptorStatus(zelkString& strText, unsigned char uStatus)
{
    static const char* const kCoins[8] = {":No Coin:", ":Penny:",       ":Nickel:", ":Dime:",
                                          ":Quarter:", ":Half Dollar:", ":Dollar:", ":Deck Open:"};
    strText += (uStatus & 0x08) != 0 ? ":Enabled:" : ":Disabled:";
    strText += (uStatus & 0x10) != 0 ? ":Busy:" : ":OK-IDLE:";
    if ((uStatus & 0x20) != 0)
        strText += ":EXTENDED COIN DETECTED:";
    if ((uStatus & 0x40) != 0)
        strText += ":INVALID COIN DETECTED:";
    strText += kCoins[uStatus & 0x07];
}

void AppendBillAcceptorStatus(zelkString& strText, const CashMessageBytes& msg)
{
    static const CashFlagText kByte3[] = {{0x01, ":Waiting for Bill:"},       {0x02, ":Drawing a bill in:"},
                                          {0x04, ":Bill Now in Escrow:"},     {0x08, ":Stacking Process:"},
                                          {0x10, ":Bill Has been Stacked:"},  {0x20, ":Returning a Bill:"},
                                          {0x40, ":Bill has been Returned:"}};
    static const CashFlagText kByte4[] = {{0x01, ":Cheat Detected:"},   {0x02, ":Bill Rejected:"},
                                          {0x04, ":Acceptor Jammed:"},  {0x08, ":Cassette Full:"},
                                          {0x10, ":Cassette Removed:"}, {0x20, ":Acceptor Paused:"},
                                          {0x40, ":Entering Calibration Mode:"}};
    static const CashFlagText kByte5[] = {
        {0x01, ":Reset Mode:"}, {0x02, ":Invalid Command:"}, {0x04, ":Hardware Error:"}};
    static const char* const kBills[8] = {":No Bill Accepted:", ":LastBill=$1.00:",  ":LastBill=$2.00:",
                                          ":LastBill=$5.00:",   ":LastBill=$10.00:", ":LastBill=$20.00:",
                                          ":LastBill=$50.00:",  ":LastBill=$100.00:"};
    const unsigned char b3 = msg[3], b4 = msg[4], b5 = msg[5], b6 = msg[6], b7 = msg[7];
    AppendCashFlags(strText, b3, kByte3);
    AppendCashFlags(strText, b4, kByte4);
    AppendCashFlags(strText, b5, kByte5);
    const bool bNoLastBill = (b3 & 0x01) != 0 || (b3 == 0 && b4 == 0 && (b5 & 0x07) == 0);
    if (!bNoLastBill)
        strText += kBills[(b5 >> 3) & 0x07];
    if ((b5 & 0x40) != 0)
        strText += ":Offline:";
    if ((b6 & 0x01) != 0)
        strText += ":Flash Download Mode:";
    switch (b7)
    {
    case 0x20: strText += ":Normal Mode:"; break;
    case 0x30: strText += ":Bookmark Mode:"; break;
    case 0x40: strText += ":Calibrate Mode:"; break;
    case 0x50: strText += ":Download Mode:"; break;
    case 0x60: strText += ":Data Model CRC Mode:"; break;
    default: strText += ":*** INVALID MSG TYPE ***:"; break;
    }
}

void AppendCoinDispenserStatus(zelkString& strText, unsigned char uStatus)
{
    static const CashFlagText kFlags[] = {
        {0x01, ":COMM_ERROR:"}, {0x02, ":FUNCTION_ERROR:"}, {0x04, ":OFFLINE:"}, {0x10, ":LOW_COIN_WARNING:"}};
    AppendCashFlags(strText, uStatus, kFlags);
    strText += (uStatus & 0x80) != 0 ? ":READY:" : ":NOT_READY:";
}

void AppendBillDispenserStatus(zelkString& strText, unsigned char uStatus)
{
    static const CashFlagText kFlags[] = {
        {0x01, ":BILL_DISPENSER_OFFLINE:"},         {0x02, ":BILL_DISPENSER_COMM_ERROR:"},
        {0x04, ":BILL_DISPENSER_BUSY 0x04:"},       {0x08, ":BILL_DISPENSER_BUSY 0x08:"},
        {0x10, ":BILL_DISPENSER_CASH_LOW:"},        {0x20, ":BILL_DISPENSER_INVALID_CASSETTE:"},
        {0x40, ":BILL_DISPENSER_SYSTEM_ERROR:"}};
    if (uStatus == 0x80)
        strText += ":BILL_DISPENSER_READY:";
    AppendCashFlags(strText, uStatus, kFlags);
}

// Reply 'd' '3' '8' '5': the feed module, four cassettes and the diverter.
bool AppendBillDispenserDiagnostics(zelkString& strText, const CashMessageBytes& msg)
{
    strText += ":CAD_BILL_DISPENSER_REQUEST_DISPENSER_DIAG_STATUS_RESPONSE:";
    if (msg.Length() != 36)
    {
        strText += ":Invalid Packet, Lenght != 36:";
        return false;
    }
    if (msg[1] != 'd' || msg[2] != '3' || msg[3] != '8' || msg[4] != '5')
    {
        strText += ":Invalid Data Format:";
        return false;
    }
    strText += ":Bill Dispenser Feed Module Status:";
    static const CashFlagText kFeed[] = {{0x20, ":EXIT_SENSOR_BLOCK:"},     {0x10, ":EXIT_PICKER_MISMATCH:"},
                                         {0x08, ":SYSTEM_DISPENSE_TIMEOUT:"}, {0x04, ":PROX_INTERRUPT_FAIL:"},
                                         {0x02, ":SYSTEM_MOTOR_MULT_FAIL:"},  {0x01, ":MOTOR_INTERRUPT_FAIL:"}};
    if (msg[5] == 0x40)
        strText += ":Default Normal:";
    AppendCashFlags(strText, msg[5], kFeed);
    char szField[64];
    for (int nCassette = 1; nCassette <= 4; ++nCassette)
    {
        const int nAt = 6 + (nCassette - 1) * 6;
        bool bNotInstalled = msg[nAt] == 0x1C;
        for (int i = 1; i < 6; ++i)
            bNotInstalled = bNotInstalled && msg[nAt + i] == 0x40;
        if (bNotInstalled)
        {
            std::snprintf(szField, sizeof(szField), ":Cassette %d Not Installed:", nCassette);
            strText += szField;
            continue;
        }
        if (msg[nAt] != 0x1C)
            strText += ":Invalid Field Seperator:";
        if ((msg[nAt + 1] & 0x20) != 0)
            strText += ":Low Bills:";
        const unsigned char uLast = msg[nAt + 5];
        std::snprintf(szField, sizeof(szField), ":Cassette %d:", uLast & 0x07);
        strText += szField;
        if ((uLast & 0x20) != 0)
            strText += ":Picker Fault:";
        if ((uLast & 0x10) != 0)
            strText += ":Cassette Fault:";
    }
    const bool bDiverter = msg[30] == 0x1C && msg[31] == 0x40 && msg[32] == 0x40 && msg[33] == 0x40 &&
                           msg[34] == 0x40 && msg[35] == 'H';
    if (!bDiverter)
        strText += ":Error with Dirverter Bin:";
    return true;
}

// The reply's text after its sequence check; the caller appends the number on success.
bool DecodeCashReplyBody(zelkString& strText, const CashMessageBytes& msg)
{
    const int nLength = msg.Length();
    const unsigned char b2 = msg[2];
    switch (msg[1])
    {
    case 's':
        strText += ":System Module:";
        switch (b2)
        {
        case '0':
        case '1':
        case '4':
            strText += b2 == '0'   ? ":CMC_SYSTEM_ACKNOWLEDGE:"
                       : b2 == '1' ? ":CAD_SYSTEM_RESET_RESPONSE:"
                                   : ":CAD_SYSTEM_SYNC_COMPLETE:";
            if (nLength == 3)
                return true;
            break;
        case '2':
            strText += ":CAD_SYSTEM_VERSION_RESPONSE:";
            if (nLength == 15)
            {
                strText += ":Version=:";
                msg.AppendRange(strText, 3, 14);
                strText += ":";
                return true;
            }
            break;
        case '3':
            strText += ":CAD_SYSTEM_ROM_CHECKSUM_RESPONSE:";
            if (nLength == 8)
            {
                strText += ":Checksum=:";
                msg.AppendRange(strText, 3, 7);
                strText += ":";
                return true;
            }
            break;
        default:
            strText += ":Unknown System Module Response:";
            if (nLength == 3)
                return false;
            break;
        }
        strText += ":Parser Not Setup for Packet:";
        return false;
    case 'c':
        strText += ":Coin Acceptor:";
        if (b2 != '1')
        {
            strText += ":Unknown Coin Acceptor Response:";
            return false;
        }
        strText += ":STATUS:";
        AppendCoinAcceptorStatus(strText, msg[3]);
        return true;
    case 'b':
        strText += ":Bill Acceptor:";
        if (b2 != '1')
        {
            strText += ":Unknown Coin Acceptor Response:";
            return false;
        }
        strText += ":STATUS:";
        AppendBillAcceptorStatus(strText, msg);
        return true;
    case 'a':
        strText += ":Coin Dispenser Response:";
        if (nLength != 4)
        {
            strText += ":Bad Data Packet Format:";
            return false;
        }
        if (b2 != '1')
        {
            strText += ":Unknown Coin Dispenser Response::Unknown Packet Format:";
            return false;
        }
        strText += ":Status Response::";
        AppendCoinDispenserStatus(strText, msg[3]);
        return true;
    case 'd':
        strText += ":Bill Dispenser:";
        if (b2 == '2')
        {
            strText += ":CAD_BILL_DISPENSER_STATUS_RESPONSE:";
            AppendBillDispenserStatus(strText, msg[3]);
            if (nLength == 4)
                return true;
            strText += ":Invalid Bill Dispenser Response:";
            return false;
        }
        if (b2 != '3')
        {
            strText += ":Unknown Bill Dispenser Response:";
            return false;
        }
        strText += ":CAD_BILL_DISPENSE_BILLS_RESPONSE:";
        if (msg[3] != '8')
        {
            strText += ":Unknown Bill Dispense Device:";
            return false;
        }
        strText += ":Bill Despenser Responded:";
        if (nLength < 5)
        {
            strText += ":Invalid Bill Dispenser Response:";
            return false;
        }
        switch (msg[4])
        {
        case '4':
        case 'a':
            strText += msg[4] == '4' ? ":4=CAD_BILL_DISPENSER_REQUEST_DISPENSE_STATUS_RESPONSE:"
                                     : ":(a=CAD_BILL_DISPENSER_UNSOLICITED_STATUS:";
            // The dispenser's own thread reads the cassettes' status; the trace shows its bytes.
            strText += ":Status Bytes:";
            for (int i = 5; i < nLength; ++i)
            {
                char szByte[3];
                std::snprintf(szByte, sizeof(szByte), "%02X", msg[i]);
                strText += szByte;
            }
            strText += ':';
            return true;
        case '5':
            return AppendBillDispenserDiagnostics(strText, msg);
        case 'B':
            strText += ":(B=Bill Dispenser Dispense Bills Response message:";
            return false;
        default:
            strText += ":Unknown Response:";
            return false;
        }
    default:
        strText += ":Unknown Cash Device Response:";
        return false;
    }
}

} // namespace

void AppendCashSequenceNumber(unsigned char uSequence, zelkString& strText)
{
    char szSequence[32];
    std::snprintf(szSequence, sizeof(szSequence), ":Seq=0x%02x(%3u):", uSequence, static_cast<unsigned>(uSequence));
    strText += szSequence;
}

bool InterpretCashMachineMessage(zelkString& strText, bool bFromCashHardware, unsigned char nLength,
                                 const unsigned char* pData, bool& bSuppress)
{
    strText.clear();
    const CashMessageBytes msg(pData != nullptr ? nLength : 0, pData);
    if (!bFromCashHardware)
        return DecodeCashCommand(strText, msg);
    if (msg.Length() <= 2)
    {
        strText += ":Invalid Cash Machine Packet Response:";
        return false;
    }
    bSuppress = false;
    if (msg[0] == 0)
    {
        strText += ":Duplicate CAD Message - Ignore:";
        bSuppress = true;
        return false;
    }
    if (!DecodeCashReplyBody(strText, msg))
        return false;
    AppendCashSequenceNumber(msg[0], strText);
    return true;
}
