#include "ScannerDataContainer.h"

#include <cstdint>
#include <cstring>
#include <exception>

#include "ScopedCaptureLog.h"
#include "SupportFunc.h"
#include "Torvik.h"
#include "ValueLookupBase.h"

namespace
{

// The number a reader builds may not leave the 32-bit range of the weight.
const int64_t kScannerNumberLimit = INT32_MAX;

// Bytes of a Bizerba weight record: the "79" under-zero mark at 19 and 20, the weight's
// hexadecimal digit codes from 21 on, at most ten of them.
const int kBizerbaUnderZeroAt = 19;
const int kBizerbaWeightAt = 21;
const int kBizerbaWeightDigits = 10;

int ScannerHexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ScannerDataContainer::ScannerDataContainer(char DeviceAddress, char* cData, int nLen, ScannerScaleType ScannerType)
    : DeviceDataContainer(cData, nLen),
      m_ScannerType(ScannerType),
      m_PacketContent(SSR_IgnorePacket),
      m_DeviceAddress(DeviceAddress),
      m_PacketType(0),
      m_Command(0),
      m_DataPtr(m_Data),
      m_WeightCommand(0),
      m_RawWeight(m_Data),
      m_ScaleWeight(ESS_SSC_ScaleUnKnown),
      m_WeightStatus(ESS_SSC_ScaleUnKnown),
      m_NextProtocolCommand(0)
{
    // The base keeps no copy of a packet longer than its area: say so rather than "too short".
    if (cData != nullptr && nLen >= DATA_SIZE)
    {
        SetLastError(-1, "Scanner Data Too Long For Model %d: Length = %d, at most %d", static_cast<int>(m_ScannerType),
                     nLen, DATA_SIZE - 1);
        return;
    }
    switch (m_ScannerType)
    {
    case SS_KESTA_7870:
    case SS_MAGELLAN:
        ParseMagellanScannerScaleData();
        break;
    case SS_MAGELLAN_DUAL_CABLE:
        ParseDualCableScanner();
        break;
    case SS_BIZERBA_DUAL_CABLE:
        ParseBizerbaDualCableScannerScale();
        break;
    case HS_DATALOGIC_GD4400:
    case HS_SYMBOL_LS4071:
    case HS_SYMBOL_LS9100:
    case SS_MAGELLAN_SCANNER_ONLY:
        ParseHandScannerData();
        break;
    default:
        break;
    }
}

ScannerDataContainer::~ScannerDataContainer() {}

zelkString ScannerDataContainer::GetScanData()
{
    return m_ScanData;
}

int ScannerDataContainer::GetScaleWeight()
{
    return m_ScaleWeight;
}

Enum_ScannerScale_ScaleStatusCodes ScannerDataContainer::GetScaleStatus()
{
    return m_WeightStatus;
}

ScannerScaleContent ScannerDataContainer::GetPacketContent()
{
    return m_PacketContent;
}

int ScannerDataContainer::GetNextProtocolCommand()
{
    return m_NextProtocolCommand;
}

zelkString ScannerDataContainer::GetLastDataPacket()
{
    return m_LastDataPacket;
}

zelkString ScannerDataContainer::GetScaleStatusString(int nStatus)
{
    switch (nStatus)
    {
    case ESS_SSC_ScaleUnKnown:
        return "ScaleUnknown";
    case ESS_SSC_ScaleNotReady:
        return "ScaleNotReady";
    case ESS_SSC_ScaleOverCapacity:
        return "ScaleOverCapacity";
    case ESS_SSC_ScaleUnderZero:
        return "ScaleUnderZero";
    case ESS_SSC_ScaleUnstable:
        return "ScaleUnstable";
    case ESS_SSC_ScaleStableZero:
        return "ScaleStableZero";
    case ESS_SSC_ScaleStable:
        return "ScaleStable";
    default:
        return "ScaleUnkown";
    }
}

// ---- Helpers ----

bool ScannerDataContainer::HasLength(int nNeeded)
{
    if (m_DataLength >= nNeeded)
        return true;
    m_PacketContent = SSR_IgnorePacket;
    SetLastError(-1, "Scanner Data Too Short For Model %d: Length = %d, needed %d", static_cast<int>(m_ScannerType),
                 m_DataLength, nNeeded);
    return false;
}

void ScannerDataContainer::SetWeight(Enum_ScannerScale_ScaleStatusCodes eStatus)
{
    m_WeightStatus = eStatus;
    m_ScaleWeight = eStatus;
}

void ScannerDataContainer::SetStableWeight(long nWeight)
{
    m_ScaleWeight = static_cast<int>(nWeight);
    m_WeightStatus = nWeight == 0 ? ESS_SSC_ScaleStableZero : ESS_SSC_ScaleStable;
}

// ---- Labels ----

void ScannerDataContainer::ParseScannerData(bool ValidatateStartChar)
{
    switch (m_Command)
    {
    case SCANNER_COMMAND_ACK:
    case SCANNER_STATUS:
    {
        ScopedCaptureLog log("ScannerScale");
        log.Line(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__, "Scanner packet Ignored: %s",
                 SupportFunc::FormatStringForDataCapture(m_Data, m_DataLength).c_str());
        m_PacketContent = SSR_IgnorePacket;
        break;
    }
    case SCANNER_COMMAND_DATA:
        TruncateAnyAdditionalApplactionIdinUCC128Ids(m_DataPtr);
        if (ValidatateStartChar && !(*m_DataPtr >= 'A' && *m_DataPtr <= 'Z'))
        {
            SetLastError(-1, "Bad Scanner Data From Scanner: '%s'", m_Data);
            break;
        }
        m_ScanData = m_DataPtr;
        m_PacketContent = SSR_Scanner_Data;
        break;
    default:
        SetLastError(-1, "Error Received Scanner Code: %02X From Scanner", static_cast<unsigned char>(m_Command));
        m_PacketContent = SSR_IgnorePacket;
        break;
    }
}

void ScannerDataContainer::TruncateAnyAdditionalApplactionIdinUCC128Ids(char* pDeviceData)
{
    zelkString sOption;
    if (ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions())
    {
        zelkString sSource;
        if (!pOptions->GetStringValue("TruncateCode128Barcodes", sOption, sSource))
            sOption.clear();
    }
    if (sOption != "true")
        return;
    // The label lies in the zero-padded copy, so it always ends within it.
    const size_t nLength = std::strlen(pDeviceData);
    if (std::strncmp(pDeviceData, "B301", 4) == 0 && nLength > 18)
    {
        SetLastError(-1, "Truncating Scanner Data ( Training Applcation id ): '%s'", pDeviceData);
        pDeviceData[18] = 0;
    }
    if (std::strncmp(pDeviceData, "]C101", 5) == 0 && std::strlen(pDeviceData) > 19)
    {
        SetLastError(-1, "Truncating Scanner Data ( Training Applcation id ): '%s'", pDeviceData);
        pDeviceData[19] = 0;
    }
}

void ScannerDataContainer::ParseWholePacketAsLabel(bool ValidatateStartChar)
{
    if (!HasLength(1))
        return;
    m_DataPtr = m_Data;
    m_PacketType = 0;
    m_Command = SCANNER_COMMAND_DATA;
    ParseScannerData(ValidatateStartChar);
}

void ScannerDataContainer::ParseHandScannerData()
{
    try
    {
        ParseWholePacketAsLabel(m_ScannerType == HS_SYMBOL_LS4071);
    }
    catch (const std::exception&)
    {
        SetLastError(-1, "Unknown Exception occured in Parse Hand Scanner Data");
    }
}

// ---- Combined scanner/scale packet ----

void ScannerDataContainer::ParseMagellanScannerScaleData()
{
    if (!HasLength(2))
        return;
    m_PacketType = m_Data[0];
    m_Command = m_Data[1];
    m_DataPtr = m_Data + 2;
    if (m_PacketType == SCANNER_PACKET_ID)
        ParseScannerData(false);
    else if (m_PacketType == SCALE_PACKET_ID)
        ParseMagellanScaleData();
}

void ScannerDataContainer::ParseMagellanScaleData()
{
    m_WeightCommand = m_DataPtr[0];
    m_RawWeight = m_DataPtr + 1;
    if (m_Command != SCALE_COMMAND_MONITOR)
    {
        SetLastError(-1, "Error Received Invalid Scale Device %d, From Scanner Scale", static_cast<int>(m_Data[0]));
        m_PacketContent = SSR_IgnorePacket;
        return;
    }
    if (!HasLength(3))
        return;
    switch (m_WeightCommand)
    {
    case SCALE_DATA_NOT_READY:
        SetWeight(ESS_SSC_ScaleNotReady);
        break;
    case SCALE_DATA_UNSTABLE:
        SetWeight(ESS_SSC_ScaleUnstable);
        break;
    case SCALE_DATA_OVER_CAP:
        SetWeight(ESS_SSC_ScaleOverCapacity);
        break;
    case SCALE_DATA_STABLE_ZERO:
        SetWeight(ESS_SSC_ScaleStableZero);
        break;
    case SCALE_DATA_UNDER_ZERO:
        SetWeight(ESS_SSC_ScaleUnderZero);
        break;
    case SCALE_DATA_STABLE_WEIGHT:
        if (std::strlen(m_RawWeight) < 4)
        {
            SetLastError(-1, "Unknown Scale data received: %s", m_RawWeight);
            m_ScaleWeight = ESS_SSC_ScaleUnKnown;
        }
        else
            SetStableWeight(AsciiPriceToInt(m_RawWeight));
        break;
    default:
        SetLastError(-1, "Error Received Scale State: %d From Scale", static_cast<int>(m_WeightCommand));
        SetWeight(ESS_SSC_ScaleUnKnown);
        break;
    }
    m_PacketContent = SSR_Scale_Data;
}

// ---- Dual-cable scanner and scale ----

void ScannerDataContainer::ParseDualCableScanner()
{
    if (m_DeviceAddress == 1)
    {
        ParseWholePacketAsLabel(false);
        return;
    }
    if (m_DeviceAddress != 2 || !HasLength(1))
        return;
    m_PacketContent = SSR_Scale_Data;
    if (m_Data[0] == '?')
    {
        if (!HasLength(2))
            return;
        const unsigned char cStatus = static_cast<unsigned char>(m_Data[1]);
        if (cStatus & 0x01)
            SetWeight(ESS_SSC_ScaleUnstable);
        else if (cStatus & 0x02)
            SetWeight(ESS_SSC_ScaleOverCapacity);
        else if (cStatus & 0x04)
            SetWeight(ESS_SSC_ScaleUnderZero);
        else if (cStatus & 0x10)
            SetWeight(ESS_SSC_ScaleStableZero);
        else if (cStatus & 0x08)
        {
            SetWeight(ESS_SSC_ScaleUnstable);
            m_PacketContent = SSR_IgnorePacket;
        }
        else
            SetWeight(ESS_SSC_ScaleNotReady);
    }
    else if (m_DataLength >= 5 && m_DataLength <= 9)
        SetStableWeight(AsciiPriceToInt(m_Data));
    else
    {
        SetWeight(ESS_SSC_ScaleUnstable);
        m_PacketContent = SSR_IgnorePacket;
    }
}

void ScannerDataContainer::ParseBizerbaDualCableScannerScale()
{
    if (m_DeviceAddress == 1)
    {
        ParseWholePacketAsLabel(false);
        return;
    }
    if (m_DeviceAddress != 2 || !HasLength(4))
        return;
    m_PacketContent = SSR_Scale_Data;
    m_ScanData = "";
    switch (AsciiPriceToInt(m_Data + 3))
    {
    case 2:
    {
        // A weight record too short for its weight digits is refused, not read as zero.
        if (!HasLength(kBizerbaWeightAt + 1))
            return;
        m_LastDataPacket = m_Data;
        m_NextProtocolCommand = 2;
        if (m_Data[kBizerbaUnderZeroAt] == '7' && m_Data[kBizerbaUnderZeroAt + 1] == '9')
        {
            SetWeight(ESS_SSC_ScaleUnderZero);
            break;
        }
        char szWeight[kBizerbaWeightDigits + 1] = {};
        const int nAvailable = m_DataLength - kBizerbaWeightAt;
        std::memcpy(szWeight, m_Data + kBizerbaWeightAt,
                    static_cast<size_t>(nAvailable < kBizerbaWeightDigits ? nAvailable : kBizerbaWeightDigits));
        SetStableWeight(HexStringToInt(szWeight));
        break;
    }
    case 6:
    case 24:
        m_NextProtocolCommand = 1;
        m_PacketContent = SSR_ProcessProtocolOnly;
        break;
    case 13:
        m_NextProtocolCommand = 0;
        m_PacketContent = SSR_IgnorePacket;
        break;
    case 21:
        SetWeight(ESS_SSC_ScaleNotReady);
        break;
    default:
        SetWeight(ESS_SSC_ScaleUnstable);
        m_PacketContent = SSR_IgnorePacket;
        break;
    }
}

// ---- Number readers ----

long ScannerDataContainer::AsciiPriceToInt(char* AsciiString)
{
    int64_t nValue = 0;
    bool bNegative = false;
    for (const char* p = AsciiString; p != nullptr && *p != 0; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '$' || c == ',' || c == '.' || c == 0x80 || c == 0xA3 || c == 0xA4)
            continue;
        if (c == '-')
        {
            bNegative = true;
            continue;
        }
        if (c >= '0' && c <= '9')
        {
            if (nValue > (kScannerNumberLimit - (c - '0')) / 10)
                break;
            nValue = nValue * 10 + (c - '0');
            continue;
        }
        if (nValue != 0)
            break;
    }
    return static_cast<long>(bNegative ? -nValue : nValue);
}

long ScannerDataContainer::HexStringToInt(char* AsciiString)
{
    int64_t nValue = 0;
    for (const char* p = AsciiString; p != nullptr && *p != 0; p += 2)
    {
        const int nHigh = ScannerHexDigitValue(p[0]);
        const int nLow = nHigh < 0 ? -1 : ScannerHexDigitValue(p[1]);
        if (nLow < 0)
            break;
        const int64_t nNext = nValue * 10 + (nHigh * 16 + nLow - '0');
        if (nNext > kScannerNumberLimit || nNext < -kScannerNumberLimit)
            break;
        nValue = nNext;
    }
    return static_cast<long>(nValue);
}
