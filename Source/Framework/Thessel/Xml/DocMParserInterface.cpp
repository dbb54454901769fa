#include "DocMParserInterface.h"

#include <cstring>
#include <string>

#include "MemoryTracker.h"

namespace
{

// Up to nMax bytes of the data as text, ending early at a NUL, in upper case.
zelkString UpperCasePrefix(const BYTE* pData, int nLen, int nMax)
{
    const int nTake = nLen < nMax ? nLen : nMax;
    zelkString strText;
    for (int i = 0; i < nTake && pData[i] != 0; ++i)
        strText += static_cast<char>(pData[i]);
    strText.MakeUpper();
    return strText;
}

// The length of the name of in-memory data in messages (see GetStreamIdentifier).
size_t StreamIdentifierLength(const BYTE* pData, int nLen)
{
    const size_t nMax = nLen < 30 ? static_cast<size_t>(nLen > 0 ? nLen : 0) : 30;
    return nMax > 0 ? strnlen(reinterpret_cast<const char*>(pData), nMax) : 0;
}

} // namespace

const char* const DocMParserInterface::kStandardXMLHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

DocMParserInterface::DocMParserInterface(HANDLE heap) : DocMInterface(heap, nullptr)
{
}

DocMParserInterface::~DocMParserInterface()
{
}

zelkString DocMParserInterface::GetStreamIdentifier(const BYTE* pData, int nLen)
{
    return zelkString(reinterpret_cast<const char*>(pData), StreamIdentifierLength(pData, nLen));
}

bool DocMParserInterface::BeginStreamParse(LPBYTE szStream, int nLen)
{
    // A negative length would be read as a huge one.
    if (nLen <= 0 || szStream == nullptr)
    {
        SetLastError("Invalid Data Length for Byte Stream Parse");
        return false;
    }
    // Written straight into the reporter, whose text keeps its room from parse to parse: a
    // copy made first cost a heap block for every parse of more than a few bytes.
    m_pErrorReporter.resetErrors();
    m_pErrorReporter.SetDocumentIdentifier(reinterpret_cast<const char*>(szStream),
                                           StreamIdentifierLength(szStream, nLen));
    if (m_nInstanceId != -1)
    {
        if (MemoryTracker* pTracker = MemoryTracker::GetMemoryTracker())
            pTracker->UpdateMiscObject(static_cast<uint32_t>(m_nInstanceId), m_pErrorReporter.GetDocumentIdentifier());
    }
    return true;
}

const BYTE* DocMParserInterface::StreamWithHeader(LPBYTE szStream, int& nLen,
                                                  std::unique_ptr<BYTE[]>& pWithHeader)
{
    // Without the copy that puts the header in front, where the data needs none.
    if (BeginsWithRootElement(szStream, nLen) || !VerifyXMLHeader(szStream, nLen))
        return szStream;
    const int nOriginalLen = nLen;
    pWithHeader.reset(PrependXMLHeader(szStream, nLen));
    // The header sits on the first line: the caller's columns there are counted without it.
    if (pWithHeader)
        m_pErrorReporter.SetFirstLineShift(nLen - nOriginalLen);
    return pWithHeader.get();
}

bool DocMParserInterface::ParseStream(LPCTSTR szStream, zelkDOMDocumentType& stReturn)
{
    ClearDOMDocument(stReturn);
    // The byte form only reads the text: no copy of it.
    const char* szText = szStream != nullptr ? szStream : "";
    return ParseStream(reinterpret_cast<LPBYTE>(const_cast<char*>(szText)), stReturn,
                       static_cast<int>(std::strlen(szText)));
}

bool DocMParserInterface::NeedsStandardHeader(const BYTE* pData, int nLen)
{
    if (nLen <= 37)
        return true;
    const zelkString strHead = UpperCasePrefix(pData, nLen, 38);
    return !(strHead.find("?XML") != zelkString::npos && strHead.find("ENCODING") != zelkString::npos);
}

int DocMParserInterface::DeclarationLength(const BYTE* pData, int nLen)
{
    const zelkString strHead = UpperCasePrefix(pData, nLen, 254);
    // Only an instruction the data begins with is a declaration (or goes with one): "?xml"
    // further in is the document's own text, such as a packet's escaped "<?xml". White space
    // and a byte-order mark may come first.
    const size_t nStart = strHead.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (nStart == zelkString::npos || strHead.compare(nStart, 5, "<?XML") != 0)
    {
        // A byte-order mark alone goes too: behind the header it would be text before the
        // root element, while the same bytes in a file load.
        return nLen >= 3 && pData[0] == 0xEF && pData[1] == 0xBB && pData[2] == 0xBF ? 3 : 0;
    }
    const size_t nEnd = strHead.find("?>", nStart);
    return nEnd == zelkString::npos ? -1 : static_cast<int>(nEnd) + 2;
}

bool DocMParserInterface::BeginsWithRootElement(const BYTE* pData, int nLen)
{
    if (pData == nullptr || nLen <= 1 || pData[0] != '<')
        return false;
    const BYTE nNext = pData[1];
    return (nNext >= 'A' && nNext <= 'Z') || (nNext >= 'a' && nNext <= 'z') || nNext == '_' || nNext >= 0x80;
}

bool DocMParserInterface::BytesToParse(const BYTE* pData, int nLen, std::string& strOut)
{
    strOut.clear();
    if (pData == nullptr || nLen <= 0)
        return false;
    if (!NeedsStandardHeader(pData, nLen))
    {
        strOut.assign(reinterpret_cast<const char*>(pData), static_cast<size_t>(nLen));
        return true;
    }
    const int nDropped = DeclarationLength(pData, nLen);
    if (nDropped < 0)
        return false;
    strOut.reserve(static_cast<size_t>(nLen - nDropped) + std::strlen(kStandardXMLHeader));
    strOut = kStandardXMLHeader;
    strOut.append(reinterpret_cast<const char*>(pData) + nDropped, static_cast<size_t>(nLen - nDropped));
    return true;
}

bool DocMParserInterface::VerifyXMLHeader(LPBYTE szStream, int nLen)
{
    return NeedsStandardHeader(szStream, nLen);
}

LPBYTE DocMParserInterface::PrependXMLHeader(LPBYTE szStream, int& nLen)
{
    if (szStream == nullptr || nLen < 0)
        return nullptr;
    const int nDropped = DeclarationLength(szStream, nLen);
    if (nDropped < 0)
    {
        SetLastError("XML String Contains Invalid header!!!!!");
        return nullptr;
    }
    const int nRemaining = nLen - nDropped;
    const int nHeaderLen = static_cast<int>(std::strlen(kStandardXMLHeader));
    LPBYTE pBuffer = new BYTE[nRemaining + nHeaderLen + 1]();
    std::memcpy(pBuffer, kStandardXMLHeader, nHeaderLen);
    std::memcpy(pBuffer + nHeaderLen, szStream + nDropped, nRemaining);
    nLen = nRemaining + nHeaderLen;
    return pBuffer;
}
