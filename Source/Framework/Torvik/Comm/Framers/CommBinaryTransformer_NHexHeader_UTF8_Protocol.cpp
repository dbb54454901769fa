// Binary length headers of 2, 4 or 8 bytes.
#include "CommBinaryTransformer_NHexHeader_UTF8_Protocol.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "LengthHeaderFraming.h"
#include "SupportFunc.h"

namespace
{

const char kNHexHeaderClass[] = "CommBinaryTransformer_NHexHeader_UTF8_Protocol";

} // namespace

CommBinaryTransformer_NHexHeader_UTF8_Protocol::CommBinaryTransformer_NHexHeader_UTF8_Protocol(int nHexHeader,
                                                                                               bool bByteOrderSwitched)
    : m_nHexHeader(nHexHeader), m_bByteOrderSwitched(bByteOrderSwitched)
{
    GenerateClassName(kNHexHeaderClass);
}

CommBinaryTransformer_NHexHeader_UTF8_Protocol::~CommBinaryTransformer_NHexHeader_UTF8_Protocol()
{
}

bool CommBinaryTransformer_NHexHeader_UTF8_Protocol::Initialize(zelkString, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    return true;
}

int CommBinaryTransformer_NHexHeader_UTF8_Protocol::HeaderSize() const
{
    if (m_nHexHeader < 0)
        return 0;
    return m_nHexHeader < m_maxHexHeader ? m_nHexHeader : m_maxHexHeader;
}

void CommBinaryTransformer_NHexHeader_UTF8_Protocol::SwitchPairs(BYTE* pHeader) const
{
    if (!m_bByteOrderSwitched)
        return;
    for (int i = 0; i + 1 < HeaderSize(); i += 2)
        std::swap(pHeader[i], pHeader[i + 1]);
}

bool CommBinaryTransformer_NHexHeader_UTF8_Protocol::RefusalLosesStep()
{
    return true;
}

int CommBinaryTransformer_NHexHeader_UTF8_Protocol::TransformFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                                EventPacket*& pPacket)
{
    if (nBytes <= 0 || pData == nullptr)
        return LengthHeaderFraming::RefuseNoBytes(*this, kNHexHeaderClass);
    if (m_iDebugTransformers)
        DebugTrace(nullptr, "%s::TransformFromBinaryToEvent() %s", kNHexHeaderClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());
    const int nHeader = HeaderSize();
    if (nBytes < nHeader)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    BYTE header[m_maxHexHeader] = {0};
    std::memcpy(header, pData, static_cast<size_t>(nHeader));
    SwitchPairs(header);
    const uint32_t uLength = static_cast<uint32_t>(header[0]) | (static_cast<uint32_t>(header[1]) << 8) |
                             (static_cast<uint32_t>(header[2]) << 16) | (static_cast<uint32_t>(header[3]) << 24);
    const int32_t nLength = static_cast<int32_t>(uLength);
    if (nLength < 0)
        return LengthHeaderFraming::RefuseBadLength(*this, kNHexHeaderClass);
    // Compared with what is there, never added to: no header wraps into a small count.
    if (nLength > nBytes - nHeader)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    return LengthHeaderFraming::DeliverText(*this, kNHexHeaderClass, pData + nHeader, nLength, nHeader + nLength, pPacket);
}

int CommBinaryTransformer_NHexHeader_UTF8_Protocol::TransformFromEventToBinary(BYTE* pData, int& nSize,
                                                                                EventPacket* pPacket)
{
    std::string_view strBody;
    if (!LengthHeaderFraming::TakeOutgoingText(*this, kNHexHeaderClass, pPacket, strBody))
        return BINARY_TRANSFORMER_ERROR;
    const int nHeader = HeaderSize();
    const uint64_t uLength = strBody.size();
    if ((nHeader == 2 && uLength > 0xFFFFu) || nHeader < 2 || uLength > 0x7FFFFFFFu)
    {
        SetLastError(-1, "%s",
                     "CommBinaryTransformer_NHexHeader_UTF8_Protocol: event packet too large - message size will not "
                     "fit in byte header.");
        return BINARY_TRANSFORMER_ERROR;
    }
    BYTE header[m_maxHexHeader] = {0};
    const int nLengthBytes = nHeader == 2 ? 2 : 4;
    for (int i = 0; i < nLengthBytes; ++i)
        header[i] = static_cast<BYTE>((uLength >> (8 * i)) & 0xFF);
    SwitchPairs(header);
    const int nResult = LengthHeaderFraming::WriteFrame(pData, nSize, header, nHeader, strBody);
    if (m_iDebugTransformers && nResult > 0)
        DebugTrace(nullptr, "%s::TransformFromEventToBinary() %s", kNHexHeaderClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nResult).c_str());
    return nResult;
}
