// Configurable serial device frames.
#include "CommBinaryTransformer_SerialDevice_Protocol.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CaptureSupport.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"

namespace
{

const char kSerialDeviceCaptureName[] = "SerialDevice";
const char kSerialDeviceClass[] = "CommBinaryTransformer_SerialDevice_Protocol";

// Reads one hex-digit pair into chTarget; a value that gives no byte leaves it as it was.
void ReadHexByte(const zelkString& strValue, char& chTarget)
{
    SupportFunc support;
    BYTE byte = 0;
    if (support.EncodeBinaryData(strValue, &byte, 1, false) == 1)
        chTarget = static_cast<char>(byte);
}

} // namespace

CommBinaryTransformer_SerialDevice_Protocol::CommBinaryTransformer_SerialDevice_Protocol()
    : m_bSendStx(false), m_bSendEtx(false), m_IncludeEtxInChecksum(false), m_Checksum(CSNONE), m_LengthPos(-1),
      m_stxChar(0x02), m_etxChar(0x03), m_pParent(nullptr)
{
    GenerateClassName(kSerialDeviceClass);
}

CommBinaryTransformer_SerialDevice_Protocol::~CommBinaryTransformer_SerialDevice_Protocol()
{
}

void CommBinaryTransformer_SerialDevice_Protocol::SetParentThread(CommThread* pParent)
{
    m_pParent = pParent;
}

bool CommBinaryTransformer_SerialDevice_Protocol::Initialize(zelkString strInitialize, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    m_InitializationString = strInitialize;
    std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kSerialDeviceCaptureName);
    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, __FILE__, __LINE__,
                         "Serial Transformer initialize: %s", strInitialize.c_str());
    // Split at ";" in place: any length, no shared tokeniser state. Empty tokens are
    // skipped as a tokeniser would skip them.
    size_t nStart = 0;
    while (nStart <= strInitialize.size())
    {
        size_t nEnd = strInitialize.find(';', nStart);
        if (nEnd == std::string::npos)
            nEnd = strInitialize.size();
        const zelkString strToken(strInitialize.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
        const size_t nEquals = strToken.find('=');
        if (nEquals == std::string::npos || nEquals + 1 >= strToken.size())
            continue;
        zelkString strKey(strToken.substr(0, nEquals));
        strKey.MakeLower();
        ReadSetting(strKey, zelkString(strToken.substr(nEquals + 1)), *pCapture);
    }
    return true;
}

void CommBinaryTransformer_SerialDevice_Protocol::ReadSetting(const zelkString& strKey, const zelkString& strValue,
                                                              CaptureSupport& capture)
{
    const char* szTrace = nullptr;
    if (strKey == "includestx")
    {
        m_bSendStx = SupportFunc::GetBoolValue(strValue);
        szTrace = "Serial Transformer include stx: %s";
    }
    else if (strKey == "includeetx")
    {
        m_bSendEtx = SupportFunc::GetBoolValue(strValue);
        szTrace = "Serial Transformer include etx: %s";
    }
    else if (strKey == "includeetxinchecksum")
    {
        m_IncludeEtxInChecksum = SupportFunc::GetBoolValue(strValue);
        szTrace = "Serial Transformer include etx in checsum: %s";
    }
    else if (strKey == "lengthpos")
    {
        m_LengthPos = SupportFunc::GetIntValue(strValue);
        szTrace = "Serial Transformer length pos: %s";
    }
    else if (strKey == "checksumtype")
    {
        zelkString strType(strValue);
        strType.MakeUpper();
        if (strType == "XOR")
            m_Checksum = CSXOR;
        else if (strType == "MOD10")
            m_Checksum = CSMOD10;
        else if (strType == "MOD255")
            m_Checksum = CSMOD255;
        szTrace = "Serial Transformer checksum type: %s";
    }
    else if (strKey == "stxchar")
    {
        ReadHexByte(strValue, m_stxChar);
        szTrace = "Serial Transformer stx char: %s";
    }
    else if (strKey == "etxchar")
    {
        ReadHexByte(strValue, m_etxChar);
        szTrace = "Serial Transformer etx char: %s";
    }
    if (szTrace != nullptr)
        capture.CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, __FILE__, __LINE__, szTrace, strValue.c_str());
}

BYTE CommBinaryTransformer_SerialDevice_Protocol::ComputeCheckSum(const BYTE* pData, int nStart, int nEnd) const
{
    unsigned int uValue = 0;
    for (int i = nStart; i < nEnd; ++i)
        uValue = m_Checksum == CSXOR ? (uValue ^ pData[i]) : (uValue + pData[i]);
    if (m_Checksum == CSMOD255)
        uValue = 0x100u - (uValue & 0xFFu);
    return static_cast<BYTE>(uValue & 0xFFu);
}

int CommBinaryTransformer_SerialDevice_Protocol::VerifyCheckSum(BYTE* pData, int nStart, int nExpectedLength,
                                                                int nExcludedLength)
{
    if (m_Checksum != CSXOR && m_Checksum != CSMOD255)
        return 0;
    if (m_iDebugTransformers)
        Trace("m_iDebugTransformers:SerialDevice_Protocol::VerifyCheckSum() start=%d, length=%d, excluded=%d", nStart,
              nExpectedLength, nExcludedLength);
    if (pData == nullptr || nExpectedLength < 1 || nStart < 0)
        return BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;
    const int nEnd = std::max(nStart, nExpectedLength - nExcludedLength);
    if (ComputeCheckSum(pData, nStart, std::min(nEnd, nExpectedLength)) != pData[nExpectedLength - 1])
        return BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;
    return 0;
}

int CommBinaryTransformer_SerialDevice_Protocol::TransformFromEventToBinary(BYTE* pData, int& nSize,
                                                                            EventPacket* pPacket)
{
    std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kSerialDeviceCaptureName);
    SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket);
    if (pSerial == nullptr)
    {
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s",
                             "Unable to transform event to serial data packet");
        return BINARY_TRANSFORMER_ERROR;
    }
    const int nData = pSerial->GetDataSize();
    const BYTE* pSource = pSerial->GetData();
    if (m_iDebugTransformers)
    {
        Trace("m_iDebugTransformers:SerialDevice_Protocol::TransformFromEventToBinary() %d bytes", nData);
        DebugTrace(pCapture.get(), "%s::TransformFromEventToBinary() Source: %s", kSerialDeviceClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pSource), nData).c_str());
    }
    const int nStx = m_bSendStx ? 1 : 0;
    const int nEtx = m_bSendEtx ? 1 : 0;
    const int nSum = m_Checksum != CSNONE ? 1 : 0;
    const int nLen = HasLengthByte() ? 1 : 0;
    const int nDataPos = HasLengthByte() ? m_LengthPos + 1 : nStx;
    // A length position further out than the start byte moves the data: the frame still
    // holds every part it writes.
    const int nFrame = std::max(nData + nStx + nLen + nEtx + nSum, nDataPos + nData + nEtx + nSum);
    if (pData == nullptr || nSize < nFrame)
    {
        nSize = nFrame;
        return BINARY_TRANSFORMER_INSUFFICIENT_BUFFER;
    }
    std::memset(pData, 0, static_cast<size_t>(nFrame));
    if (m_bSendStx)
        pData[0] = static_cast<BYTE>(m_stxChar);
    if (HasLengthByte())
        pData[m_LengthPos] = static_cast<BYTE>(nFrame & 0xFF);
    if (nData > 0)
        std::memcpy(pData + nDataPos, pSource, static_cast<size_t>(nData));
    if (m_bSendEtx)
        pData[nDataPos + nData] = static_cast<BYTE>(m_etxChar);
    if (m_Checksum == CSXOR || m_Checksum == CSMOD255)
    {
        const int nStart = HasLengthByte() ? m_LengthPos : nDataPos;
        const int nEnd = nFrame - (m_IncludeEtxInChecksum ? 1 : 2);
        pData[nFrame - 1] = ComputeCheckSum(pData, nStart, std::max(nStart, nEnd));
    }
    if (m_iDebugTransformers)
        DebugTrace(pCapture.get(), "%s::TransformFromEventToBinary() final: %s", kSerialDeviceClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nFrame).c_str());
    return nFrame;
}

int CommBinaryTransformer_SerialDevice_Protocol::TransformFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                            EventPacket*& pPacket)
{
    if (pData == nullptr || nBytes <= 0)
        return m_bSendStx ? BINARY_TRANSFORMER_PROCESS_RESEND_ERROR : BINARY_TRANSFORMER_PARTIAL_PACKET;
    std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kSerialDeviceCaptureName);
    if (m_iDebugTransformers)
    {
        Trace("m_iDebugTransformers:SerialDevice_Protocol::TransformFromBinaryToEvent() %d bytes", nBytes);
        if (!(nBytes == 5 && std::memcmp(pData, "S143", 4) == 0))
            DebugTrace(pCapture.get(), "%s::TransformFromBinaryToEvent() Source: %s", kSerialDeviceClass,
                       SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());
    }
    const int nStx = m_bSendStx ? 1 : 0;
    const int nEtx = m_bSendEtx ? 1 : 0;
    const int nSum = m_Checksum != CSNONE ? 1 : 0;
    const BYTE* pStx = m_bSendStx ? static_cast<const BYTE*>(std::memchr(pData, static_cast<BYTE>(m_stxChar), nBytes))
                                  : nullptr;
    if (nBytes < 1 + nStx + nEtx + (HasLengthByte() ? 1 : 0))
        return (!m_bSendStx || pStx != nullptr) ? BINARY_TRANSFORMER_PARTIAL_PACKET
                                                 : BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;

    int nFrameStart = 0;
    if (m_bSendStx)
    {
        if (pStx == nullptr)
            return BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;
        nFrameStart = static_cast<int>(pStx - pData);
        if (nFrameStart > 0)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                 "Garbage Received at the head of incoming message: %s",
                                 SupportFunc::FormatStringAsHexValues(pData, nFrameStart).c_str());
    }
    int nDataStart = nFrameStart + nStx;
    int nSumStart = nDataStart;
    int nFrameEnd = nBytes;
    if (HasLengthByte() && nFrameStart + m_LengthPos < nBytes)
    {
        const int nLengthAt = nFrameStart + m_LengthPos;
        nFrameEnd = nFrameStart + pData[nLengthAt];
        if (nFrameEnd > nBytes)
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        nDataStart = nLengthAt + 1;
        nSumStart = nLengthAt;
    }
    else if (!HasLengthByte() && m_bSendEtx)
    {
        const BYTE* pEtx = nDataStart < nBytes
                               ? static_cast<const BYTE*>(std::memchr(pData + nDataStart, static_cast<BYTE>(m_etxChar),
                                                                      static_cast<size_t>(nBytes - nDataStart)))
                               : nullptr;
        if (pEtx == nullptr)
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        nFrameEnd = static_cast<int>(pEtx - pData) + 1 + nSum;
        if (nFrameEnd > nBytes)
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
    }
    // A length byte may put the frame end before its own data, end byte and checksum: such
    // a frame is bad, never a negative data length.
    if (nFrameEnd < nDataStart + nEtx + nSum)
        return BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;
    if (m_bSendEtx && pData[nFrameEnd - 1 - nSum] != static_cast<BYTE>(m_etxChar))
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    if (VerifyCheckSum(pData, nSumStart, nFrameEnd, m_IncludeEtxInChecksum ? 1 : 2) != 0)
        return BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;

    // Without an end byte the checksum byte stays at the end of the data.
    const int nDataLength = nFrameEnd - nDataStart - nEtx - (m_bSendEtx ? nSum : 0);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    SerialDataPacket* pSerial = pFactory ? pFactory->GetNewSerialDataPacket(EventPacket::SERIAL_DATA_PACKET_ID, "")
                                         : nullptr;
    pPacket = pSerial;
    if (pSerial == nullptr)
        return BINARY_TRANSFORMER_ERROR;
    pSerial->SetData(pData + nDataStart, nDataLength);
    if (m_iDebugTransformers && !(nDataLength == 3 && std::memcmp(pData + nDataStart, "143", 3) == 0))
        DebugTrace(pCapture.get(), "%s::TransformFromBinaryToEvent() Final: %s", kSerialDeviceClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData + nDataStart),
                                                           nDataLength)
                       .c_str());
    return nFrameEnd;
}
