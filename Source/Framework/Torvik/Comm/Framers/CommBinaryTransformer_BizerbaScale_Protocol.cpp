// Bizerba scale replies into fixed-width records.
#include "CommBinaryTransformer_BizerbaScale_Protocol.h"

#include <algorithm>
#include <memory>

#include "CaptureSupport.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"

namespace
{

const char kBizerbaScaleCaptureName[] = "SerialDevice";
const char kBinaryToEvent[] = "CommBinaryTransformer_BizerbaScale_Protocol::TransformFromBinaryToEvent() ";
const char kEventToBinary[] = "CommBinaryTransformer_BizerbaScale_Protocol::TransformFromEventToBinary() ";

const BYTE NUL = 0x00;
const BYTE STX = 0x02;
const BYTE ETX = 0x03;
const BYTE ENQ = 0x05;
const BYTE ACK = 0x06;
const BYTE CR = 0x0D;
const BYTE DC1 = 0x11;
const BYTE NAK = 0x15;
const BYTE CAN = 0x18;

// Fewer bytes than this cannot hold a data frame yet.
const int kShortReply = 8;

struct ControlReply
{
    BYTE byte;
    const char* szRecordFormat;
    const char* szTrace;
};

const ControlReply kControlReplies[] = {
    {NUL, "BS:%02d:Unstable  :                         :", "Received NUL Response"},
    {ACK, "BS:%02d:ReqWeight :                         :", "Received ACK Response"},
    {CR, "BS:%02d:AckPacket :                         :", "Received Cancel Response"},
    {NAK, "BS:%02d:Error     :                         :", "Received NAK Response"},
    {CAN, "BS:%02d:NoChange  :                         :", "Received Cancel Response"},
};

} // namespace

CommBinaryTransformer_BizerbaScale_Protocol::CommBinaryTransformer_BizerbaScale_Protocol() : m_pParent(nullptr)
{
    GenerateClassName("CommBinaryTransformer_BizerbaScale_Protocol");
}

CommBinaryTransformer_BizerbaScale_Protocol::~CommBinaryTransformer_BizerbaScale_Protocol()
{
}

bool CommBinaryTransformer_BizerbaScale_Protocol::Initialize(zelkString strInitialize, bool bDebug)
{
    m_InitializationString = strInitialize;
    m_iDebugTransformers = bDebug;
    return true;
}

void CommBinaryTransformer_BizerbaScale_Protocol::SetParentThread(CommThread* pParent)
{
    m_pParent = pParent;
}

int CommBinaryTransformer_BizerbaScale_Protocol::Deliver(const zelkString& strRecord, int nConsumed,
                                                          EventPacket*& pPacket)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    SerialDataPacket* pSerial = pFactory ? pFactory->GetNewSerialDataPacket(EventPacket::SERIAL_DATA_PACKET_ID, "")
                                         : nullptr;
    pPacket = pSerial;
    if (pSerial == nullptr)
        return BINARY_TRANSFORMER_ERROR;
    pSerial->SetData(reinterpret_cast<const BYTE*>(strRecord.data()), static_cast<LONG>(strRecord.size()));
    return nConsumed;
}

int CommBinaryTransformer_BizerbaScale_Protocol::TransformFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                             EventPacket*& pPacket)
{
    if (pData == nullptr || nBytes <= 0)
        return BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;
    std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kBizerbaScaleCaptureName);
    if (m_iDebugTransformers)
        DebugTrace(pCapture.get(), "%s%s", kBinaryToEvent,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());

    zelkString strRecord;
    for (const ControlReply& reply : kControlReplies)
    {
        if (pData[0] != reply.byte)
            continue;
        strRecord.Format(reply.szRecordFormat, static_cast<int>(reply.byte));
        DebugTrace(pCapture.get(), "%s%s: %s, result 1", kBinaryToEvent, reply.szTrace, strRecord.c_str());
        return Deliver(strRecord, 1, pPacket);
    }
    if (pData[0] != STX)
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%sUNKNOWN Packet: %s",
                             kBinaryToEvent,
                             SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());

    // The last complete frame: the latest STX and the last ETX after it.
    int nStart = -1;
    int nEnd = -1;
    bool bAnyEtx = false;
    for (int i = 0; i < nBytes; ++i)
    {
        if (pData[i] == STX)
        {
            nStart = i;
            nEnd = -1;
        }
        else if (pData[i] == ETX)
        {
            bAnyEtx = true;
            if (nStart >= 0)
                nEnd = i;
        }
    }
    if (nBytes <= kShortReply)
        return nStart >= 0 ? BINARY_TRANSFORMER_PARTIAL_PACKET : BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;
    if (!bAnyEtx)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    // An end without any start is no usable reply.
    if (nStart < 0)
        return BINARY_TRANSFORMER_PROCESS_RESEND_ERROR;
    if (nEnd < 0)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;

    const zelkString strHex = SupportFunc::FormatStringAsHexValues(pData + nStart, nEnd - nStart + 1);
    strRecord.Format("BS:%02d:ScaleData :%-25.25s:", static_cast<int>(STX), strHex.c_str());
    DebugTrace(pCapture.get(), "%sReceived STX Response: %s, result %d", kBinaryToEvent, strRecord.c_str(), nEnd + 1);
    return Deliver(strRecord, nEnd + 1, pPacket);
}

int CommBinaryTransformer_BizerbaScale_Protocol::TransformFromEventToBinary(BYTE* pData, int& nSize,
                                                                             EventPacket* pPacket)
{
    std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kBizerbaScaleCaptureName);
    SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket);
    if (pSerial == nullptr)
    {
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s",
                             "Unable to transform event to serial data packet");
        return BINARY_TRANSFORMER_ERROR;
    }
    const int nData = pSerial->GetDataSize();
    if (pData == nullptr || nSize < nData)
    {
        nSize = nData;
        return BINARY_TRANSFORMER_INSUFFICIENT_BUFFER;
    }
    const BYTE* pSource = pSerial->GetData();
    if (nData <= 0 || pSource == nullptr)
        return BINARY_TRANSFORMER_ERROR;
    std::copy(pSource, pSource + nData, pData);
    if (pSource[0] == ENQ)
        DebugTrace(pCapture.get(), "%sSend ENQ Packet", kEventToBinary);
    else if (pSource[0] == DC1)
        DebugTrace(pCapture.get(), "%sSend DC1 Packet", kEventToBinary);
    else if (pSource[0] == STX)
        DebugTrace(pCapture.get(), "%sSend Data Packet", kEventToBinary);
    else
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%sUNKNOWN Packet: %s",
                             kEventToBinary,
                             SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pSource), nData).c_str());
    return nData;
}
