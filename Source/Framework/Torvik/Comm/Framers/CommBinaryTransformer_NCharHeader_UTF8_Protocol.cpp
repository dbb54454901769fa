// Decimal length headers and header-less XML documents.
#include "CommBinaryTransformer_NCharHeader_UTF8_Protocol.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "LengthHeaderFraming.h"
#include "SupportFunc.h"

namespace
{

const char kClass[] = "CommBinaryTransformer_NCharHeader_UTF8_Protocol";

bool IsXMLWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

CommBinaryTransformer_NCharHeader_UTF8_Protocol::CommBinaryTransformer_NCharHeader_UTF8_Protocol(int nCharHeader)
    : m_nCharHeader(nCharHeader)
{
    GenerateClassName(kClass);
}

CommBinaryTransformer_NCharHeader_UTF8_Protocol::~CommBinaryTransformer_NCharHeader_UTF8_Protocol()
{
}

bool CommBinaryTransformer_NCharHeader_UTF8_Protocol::Initialize(zelkString, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    return true;
}

bool CommBinaryTransformer_NCharHeader_UTF8_Protocol::RefusalLosesStep()
{
    // A header-less stream refused in the middle of a document would go on with that
    // document's rest, read as documents of their own.
    return true;
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::TransformFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                                 EventPacket*& pPacket)
{
    return TransformKeptFromBinaryToEvent(pData, nBytes, 0, pPacket);
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::TransformKeptFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                                     int nKept, EventPacket*& pPacket)
{
    if (nBytes <= 0 || pData == nullptr)
        return LengthHeaderFraming::RefuseNoBytes(*this, kClass);
    if (m_iDebugTransformers)
        DebugTrace(nullptr, "%s::TransformFromBinaryToEvent() %s", kClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());
    if (m_nCharHeader <= 0)
        return ReceiveXMLDocument(pData, nBytes, nKept, pPacket);
    return ReceiveHeaderFrame(pData, nBytes, pPacket);
}

bool CommBinaryTransformer_NCharHeader_UTF8_Protocol::ReadHeader(const BYTE* pData, int nHeader, long long& nLength)
{
    // Only digits: a header read up to its first other byte would take garbage for a short
    // frame and lose step with the peer for good.
    for (int i = 0; i < nHeader; ++i)
        if (!std::isdigit(static_cast<unsigned char>(pData[i])))
            return false;
    char szHeader[m_maxCharHeader + 1] = {0};
    std::memcpy(szHeader, pData, static_cast<size_t>(nHeader));
    // Ten digits may pass the range of an int: the length is kept wide.
    nLength = std::strtoll(szHeader, nullptr, 10);
    return true;
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::PartialFrameLength(const BYTE* pData, int nBytes)
{
    const int nHeader = m_nCharHeader < m_maxCharHeader ? m_nCharHeader : m_maxCharHeader;
    long long nLength = 0;
    if (nHeader <= 0 || pData == nullptr || nBytes < nHeader || !ReadHeader(pData, nHeader, nLength) ||
        nLength > static_cast<long long>(INT_MAX - nHeader))
        return 0;
    return nHeader + static_cast<int>(nLength);
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::ReceiveHeaderFrame(BYTE* pData, int nBytes,
                                                                         EventPacket*& pPacket)
{
    const int nHeader = m_nCharHeader < m_maxCharHeader ? m_nCharHeader : m_maxCharHeader;
    if (nBytes < nHeader)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    long long nLength = 0;
    if (!ReadHeader(pData, nHeader, nLength))
        return LengthHeaderFraming::RefuseBadHeader(*this, kClass);
    // Compared with what is there, never added to.
    if (nLength > static_cast<long long>(nBytes - nHeader))
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    const int nBody = static_cast<int>(nLength);
    return LengthHeaderFraming::DeliverText(*this, kClass, pData + nHeader, nBody, nHeader + nBody, pPacket);
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::ReceiveXMLDocument(BYTE* pData, int nBytes, int nKept,
                                                                         EventPacket*& pPacket)
{
    const size_t nHeld = static_cast<size_t>(nBytes);
    // Only the bytes of the last call, handed over as such, are read on from where it
    // stopped: a document then costs what its bytes cost however the reads cut it.
    if (nKept <= 0 || static_cast<size_t>(nKept) != m_nRead || m_nRead > nHeld)
        StartAfresh();
    const char* pText = reinterpret_cast<const char*>(pData);
    const void* pNul = std::memchr(pText + m_nRead, 0, nHeld - m_nRead);
    const size_t nText = pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - pText) : nHeld;
    size_t nLength = 0;
    size_t nStart = 0;
    const XMLStreamSplitter::Result eSplit = m_splitter.Next(std::string_view(pText, nText), nLength, nStart);
    if (eSplit == XMLStreamSplitter::Result::Partial && pNul == nullptr)
    {
        m_nRead = nText;
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    }
    StartAfresh();
    if (eSplit != XMLStreamSplitter::Result::Whole)
    {
        SetLastError(-1, "%s%s", kClass,
                     eSplit == XMLStreamSplitter::Result::Partial
                         ? ": Invalid packet received - a NUL byte before the document's end."
                         : ": Invalid packet received - the bytes are no XML document.");
        return BINARY_TRANSFORMER_ERROR;
    }
    // The white space after the document, as far as it came, is consumed with it.
    size_t nEnd = nLength;
    while (nEnd < nText && IsXMLWhiteSpace(pText[nEnd]))
        ++nEnd;
    return LengthHeaderFraming::DeliverText(*this, kClass, pData + nStart, static_cast<int>(nLength - nStart),
                                            static_cast<int>(nEnd), pPacket);
}

void CommBinaryTransformer_NCharHeader_UTF8_Protocol::StartAfresh()
{
    m_splitter.Reset();
    m_nRead = 0;
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::TransformFromEventToBinary(BYTE* pData, int& nSize,
                                                                                 EventPacket* pPacket)
{
    std::string_view strBody;
    if (!LengthHeaderFraming::TakeOutgoingText(*this, kClass, pPacket, strBody))
        return BINARY_TRANSFORMER_ERROR;
    const int nHeader = m_nCharHeader < m_maxCharHeader ? m_nCharHeader : m_maxCharHeader;
    char szHeader[m_maxCharHeader + 1] = {0};
    if (nHeader > 0)
    {
        // The length in nHeader decimal digits, zero-filled, written here: a formatted print
        // cost more than the rest of a small frame's framing.
        size_t nLeft = strBody.size();
        for (int i = nHeader - 1; i >= 0; --i)
        {
            szHeader[i] = static_cast<char>('0' + nLeft % 10);
            nLeft /= 10;
        }
        if (nLeft != 0)
        {
            SetLastError(-1, "%s", "CommBinaryTransformer_NCharHeader_UTF8_Protocol: Invalid event packet - binary size "
                                   "exceeds the capacity of the N-char header format.");
            return BINARY_TRANSFORMER_ERROR;
        }
    }
    const int nResult =
        LengthHeaderFraming::WriteFrame(pData, nSize, reinterpret_cast<const BYTE*>(szHeader), nHeader, strBody);
    if (m_iDebugTransformers && nResult > 0)
        DebugTrace(nullptr, "%s::TransformFromEventToBinary() %s", kClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nResult).c_str());
    return nResult;
}
