// Decimal length headers and header-less XML documents.
#include "CommBinaryTransformer_NCharHeader_UTF8_Protocol.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "CaptureSupport.h"
#include "LengthHeaderFraming.h"
#include "SupportFunc.h"

namespace
{

const char kClass[] = "CommBinaryTransformer_NCharHeader_UTF8_Protocol";

// With no declaration in sight, more than this many bytes cannot be the start of a document.
const int kMaxBytesWithoutDeclaration = 37;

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
    // A header-less document stream finds the next document by its declaration.
    return m_nCharHeader > 0;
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
    const void* pNul = std::memchr(pData, 0, static_cast<size_t>(nBytes));
    const size_t nText = pNul ? static_cast<const BYTE*>(pNul) - pData : static_cast<size_t>(nBytes);
    // A view, not a copy: a read may hold many documents, and each call looks at the first.
    const std::string_view strText(reinterpret_cast<const char*>(pData), nText);
    const int nLength = FindDocumentLength(strText, nBytes);
    if (nLength <= 0)
        return nLength;
    return LengthHeaderFraming::DeliverText(*this, kClass, pData, nLength, nLength, pPacket);
}

// Framing, not reading: a document's bytes end where the peer's stream puts the end (its
// declaration to the next, the outer end tag found as text); the parser reads them after,
// with its guards, so nothing here stands for XMLMarkup's rules.
int CommBinaryTransformer_NCharHeader_UTF8_Protocol::FindDocumentLength(std::string_view strText, int nBytes)
{
    const size_t nDeclStart = strText.find("<?");
    const size_t nDeclEnd = strText.find("?>");
    if (nDeclStart == std::string::npos || nDeclEnd == std::string::npos)
    {
        DebugTrace(nullptr, "%s: no XML declaration in %d bytes", kClass, nBytes);
        return nBytes > kMaxBytesWithoutDeclaration ? BINARY_TRANSFORMER_ERROR : BINARY_TRANSFORMER_PARTIAL_PACKET;
    }
    // Another declaration after the first one tells whether the first document can still end.
    auto NoOuterElement = [&]() {
        return strText.find("<?", nDeclEnd + 2) != std::string::npos ? BINARY_TRANSFORMER_ERROR
                                                                      : BINARY_TRANSFORMER_PARTIAL_PACKET;
    };

    // The outer element: the first "<" after the declaration that opens no comment or
    // document type declaration.
    size_t nOpen = strText.find('<', nDeclEnd);
    while (nOpen != std::string::npos && strText.compare(nOpen, 2, "<!") == 0)
        nOpen = strText.find('<', nOpen + 1);
    if (nOpen == std::string::npos)
        return NoOuterElement();

    size_t nNameEnd = nOpen + 1;
    for (; nNameEnd < strText.size(); ++nNameEnd)
    {
        const char ch = strText[nNameEnd];
        if (ch == ' ' || ch == '>')
            break;
        if (ch == '/' && nNameEnd + 1 < strText.size() && strText[nNameEnd + 1] == '>')
        {
            DebugTrace(nullptr, "%s: the document is one empty element", kClass);
            return static_cast<int>(nNameEnd + 2);
        }
    }
    if (nNameEnd >= strText.size())
    {
        if (GetCaptureSupport() != nullptr)
            GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "%s",
                                            "Cannot deteremine the type of outer element");
        return NoOuterElement();
    }

    // Any length of name: the end tag is built as a string.
    const std::string strEndTag = "</" + std::string(strText.substr(nOpen + 1, nNameEnd - nOpen - 1)) + ">";
    DebugTrace(nullptr, "%s: outer element end tag %s", kClass, strEndTag.c_str());
    const size_t nEndTag = strText.find(strEndTag, nOpen);
    if (nEndTag == std::string::npos)
    {
        const size_t nNext = strText.find("<?", nNameEnd);
        if (nNext == std::string::npos)
            return BINARY_TRANSFORMER_PARTIAL_PACKET;
        if (GetCaptureSupport() != nullptr)
            GetCaptureSupport()->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                                            "Found another document before finding the end of the first... %d \n",
                                            static_cast<int>(static_cast<unsigned char>(strText[nNext])));
        return BINARY_TRANSFORMER_ERROR;
    }
    // What lies between the end tag and the next declaration belongs to this document.
    const size_t nAfter = nEndTag + strEndTag.size();
    const size_t nNextDecl = strText.find("<?", nAfter - 1);
    const size_t nLength = nNextDecl != std::string::npos ? nNextDecl : strText.size();
    return static_cast<int>(nLength);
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
