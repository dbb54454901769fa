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
    if (nBytes <= 0 || pData == nullptr)
        return LengthHeaderFraming::RefuseNoBytes(*this, kClass);
    if (m_iDebugTransformers)
        DebugTrace(nullptr, "%s::TransformFromBinaryToEvent() %s", kClass,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());
    if (m_nCharHeader <= 0)
        return ReceiveXMLDocument(pData, nBytes, pPacket);
    return ReceiveHeaderFrame(pData, nBytes, pPacket);
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::ReceiveHeaderFrame(BYTE* pData, int nBytes,
                                                                         EventPacket*& pPacket)
{
    const int nHeader = m_nCharHeader < m_maxCharHeader ? m_nCharHeader : m_maxCharHeader;
    if (nBytes < nHeader)
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    // Only digits: a header read up to its first other byte would take garbage for a short
    // frame and lose step with the peer for good.
    for (int i = 0; i < nHeader; ++i)
        if (!std::isdigit(static_cast<unsigned char>(pData[i])))
            return LengthHeaderFraming::RefuseBadHeader(*this, kClass);
    char szHeader[m_maxCharHeader + 1] = {0};
    std::memcpy(szHeader, pData, static_cast<size_t>(nHeader));
    // Ten digits may pass the range of an int: the length is kept wide and compared with
    // what is there, never added to.
    const long long nLength = std::strtoll(szHeader, nullptr, 10);
    if (nLength > static_cast<long long>(nBytes - nHeader))
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    const int nBody = static_cast<int>(nLength);
    return LengthHeaderFraming::DeliverText(*this, kClass, pData + nHeader, nBody, nHeader + nBody, pPacket);
}

int CommBinaryTransformer_NCharHeader_UTF8_Protocol::ReceiveXMLDocument(BYTE* pData, int nBytes,
                                                                         EventPacket*& pPacket)
{
    const size_t nHeld = static_cast<size_t>(nBytes);
    const char* pText = reinterpret_cast<const char*>(pData);
    // Not the bytes of the last call: a new stream.
    if (nHeld < m_nNoNul || (m_nNoNul > 0 && Mark(pText, m_nNoNul) != m_strMark))
        StartAfresh();
    // Only the bytes that came since the last call are looked at again, so a document costs
    // what its bytes cost however the reads cut it.
    const void* pNul = std::memchr(pText + m_nNoNul, 0, nHeld - m_nNoNul);
    const size_t nText = pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - pText) : nHeld;
    m_nNoNul = nText;
    if (m_splitter.Settled() == 0)
        while (m_nLead < nText && IsXMLWhiteSpace(pText[m_nLead]))
            ++m_nLead;
    size_t nLength = 0;
    const XMLStreamSplitter::Result eSplit =
        m_splitter.Next(std::string_view(pText + m_nLead, nText - m_nLead), nLength);
    if (eSplit == XMLStreamSplitter::Result::Partial && pNul == nullptr)
    {
        m_strMark = Mark(pText, m_nNoNul);
        return BINARY_TRANSFORMER_PARTIAL_PACKET;
    }
    const size_t nLead = m_nLead;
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
    size_t nEnd = nLead + nLength;
    while (nEnd < nText && IsXMLWhiteSpace(pText[nEnd]))
        ++nEnd;
    return LengthHeaderFraming::DeliverText(*this, kClass, pData + nLead, static_cast<int>(nLength),
                                            static_cast<int>(nEnd), pPacket);
}

void CommBinaryTransformer_NCharHeader_UTF8_Protocol::StartNewStream()
{
    StartAfresh();
}

void CommBinaryTransformer_NCharHeader_UTF8_Protocol::StartAfresh()
{
    m_splitter.Reset();
    m_nNoNul = 0;
    m_nLead = 0;
    m_strMark.clear();
}

std::string CommBinaryTransformer_NCharHeader_UTF8_Protocol::Mark(const char* pText, size_t nRead)
{
    if (nRead <= 2 * kMarkBytes)
        return std::string(pText, nRead);
    return std::string(pText, kMarkBytes) + std::string(pText + nRead - kMarkBytes, kMarkBytes);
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
