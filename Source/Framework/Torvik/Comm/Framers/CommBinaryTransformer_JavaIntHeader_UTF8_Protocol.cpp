// The 4-byte big-endian length header.
#include "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol.h"

#include <cstdint>

#include "LengthHeaderFraming.h"
#include "SupportFunc.h"

namespace
{

const char kJavaIntHeaderClass[] = "CommBinaryTransformer_JavaIntHeader_UTF8_Protocol";
const int kHeader = 4;

} // namespace

CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::CommBinaryTransformer_JavaIntHeader_UTF8_Protocol()
{
    GenerateClassName(kJavaIntHeaderClass);
}

CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::~CommBinaryTransformer_JavaIntHeader_UTF8_Protocol()
{
}

bool CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::Initialize(zelkString, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    return true;
}

void CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::JavaIntSocket_insertMsgLength(char* szBuffer, int nLength)
{
    const uint32_t uLength = static_cast<uint32_t>(nLength);
    for (int i = 0; i < kHeader; ++i)
        szBuffer[i] = static_cast<char>((uLength >> (8 * (kHeader - 1 - i))) & 0xFF);
}

int CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::JavaIntSocket_sizeFromReceiveBuffer(char* szBuffer)
{
    uint32_t uLength = 0;
    for (int i = 0; i < kHeader; ++i)
        uLength = (uLength << 8) | static_cast<unsigned char>(szBuffer[i]);
    return static_cast<int32_t>(uLength);
}

bool CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::RefusalLosesStep()
{
    return true;
}

int CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::TransformFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                                   EventPacket*& pPacket)
{
    if (nBytes <= 0 || pData == nullptr)
        return LengthHeaderFraming::RefuseNoBytes(*this, kJavaIntHeaderClass);
    if (m_iDebugTransformers)
        DebugTrace(nullptr, "Processing Incoming Message: -- %s",
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());
    if (nBytes < kHeader)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    const int nLength = JavaIntSocket_sizeFromReceiveBuffer(reinterpret_cast<char*>(pData));
    if (nLength <= 0)
        return LengthHeaderFraming::RefuseBadLength(*this, kJavaIntHeaderClass);
    // Compared with what is there, never added to: no header wraps into a small count.
    if (nLength > nBytes - kHeader)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    return LengthHeaderFraming::DeliverText(*this, kJavaIntHeaderClass, pData + kHeader, nLength, kHeader + nLength, pPacket);
}

int CommBinaryTransformer_JavaIntHeader_UTF8_Protocol::TransformFromEventToBinary(BYTE* pData, int& nSize,
                                                                                   EventPacket* pPacket)
{
    std::string_view strBody;
    if (!LengthHeaderFraming::TakeOutgoingText(*this, kJavaIntHeaderClass, pPacket, strBody))
        return BINARY_TRANSFORMER_ERROR;
    const BYTE placeholder[kHeader] = {0, 0, 0, 0};
    const int nResult = LengthHeaderFraming::WriteFrame(pData, nSize, placeholder, kHeader, strBody);
    if (nResult <= 0)
        return nResult;
    JavaIntSocket_insertMsgLength(reinterpret_cast<char*>(pData), nResult - kHeader);
    if (m_iDebugTransformers)
        DebugTrace(nullptr, "Processing Outgoing Message: -- %s",
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nResult).c_str());
    return nResult;
}
