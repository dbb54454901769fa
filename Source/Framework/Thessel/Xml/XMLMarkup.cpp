#include "XMLMarkup.h"

#include <array>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "XMLParserGuard.h"
#include "XMLTextForm.h"

namespace
{

// Every character that is written as a reference somewhere, and where.
struct MarkupReference
{
    char ch;
    const char* szReference;
    bool bText;
    bool bAttribute;
    bool bEntity;
};

constexpr MarkupReference kMarkupReferences[] = {
    {'&', "&amp;", true, true, true},
    {'<', "&lt;", true, true, true},
    {'>', "&gt;", true, true, true},
    {'"', "&quot;", false, true, true},
    {'\'', "&apos;", false, false, true},
    {'\t', "&#9;", false, true, false},
    {'\n', "&#10;", false, true, false},
    {'\r', "&#13;", true, true, false},
};
constexpr size_t kMarkupReferenceCount = std::size(kMarkupReferences);
constexpr size_t kMarkupContexts = 4;

constexpr bool WrittenIn(const MarkupReference& reference, size_t nContext)
{
    switch (static_cast<XMLMarkup::Context>(nContext))
    {
    case XMLMarkup::Context::Text: return reference.bText;
    case XMLMarkup::Context::Attribute: return reference.bAttribute;
    case XMLMarkup::Context::Entities: return reference.bEntity;
    case XMLMarkup::Context::Raw: break;
    }
    return false;
}

constexpr bool IsPrintableAscii(unsigned char ch)
{
    return ch >= 0x20 && ch <= 0x7E;
}

// The table turned into look-ups a byte.
struct MarkupTables
{
    // By context and byte: the reference's row in kMarkupReferences plus one; 0 for a byte
    // written as it is.
    unsigned char nRow[kMarkupContexts][256] = {};
    // The reference texts' lengths, by row.
    size_t nLength[kMarkupReferenceCount] = {};
    // Printable ASCII that no context writes as a reference: what serialising writes as it
    // is, in text and in attribute values alike.
    bool bWrittenPlain[256] = {};
    // By byte: 1 for a character of a plain name, 2 for one that may also start it.
    unsigned char nNameChar[256] = {};
};

constexpr MarkupTables MakeMarkupTables()
{
    MarkupTables tables;
    for (unsigned ch = 0; ch < 256; ++ch)
    {
        tables.bWrittenPlain[ch] = IsPrintableAscii(static_cast<unsigned char>(ch));
        const bool bLetter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
        const bool bOther = (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
        tables.nNameChar[ch] = bLetter ? 2 : bOther ? 1 : 0;
    }
    for (size_t nRow = 0; nRow < kMarkupReferenceCount; ++nRow)
    {
        const MarkupReference& reference = kMarkupReferences[nRow];
        const unsigned char ch = static_cast<unsigned char>(reference.ch);
        for (size_t nContext = 0; nContext < kMarkupContexts; ++nContext)
        {
            if (WrittenIn(reference, nContext))
                tables.nRow[nContext][ch] = static_cast<unsigned char>(nRow + 1);
        }
        tables.nLength[nRow] = std::char_traits<char>::length(reference.szReference);
        tables.bWrittenPlain[ch] = false;
    }
    return tables;
}

constexpr MarkupTables kMarkupTables = MakeMarkupTables();

constexpr size_t CountPrintableReferenced()
{
    size_t nCount = 0;
    for (const MarkupReference& reference : kMarkupReferences)
        nCount += IsPrintableAscii(static_cast<unsigned char>(reference.ch)) ? 1 : 0;
    return nCount;
}

// The printable characters that some context writes as references: the bytes that end a
// written run among the printable ones.
constexpr size_t kPrintableReferencedCount = CountPrintableReferenced();
constexpr std::array<char, kPrintableReferencedCount> MakePrintableReferenced()
{
    std::array<char, kPrintableReferencedCount> chars{};
    size_t n = 0;
    for (const MarkupReference& reference : kMarkupReferences)
    {
        if (IsPrintableAscii(static_cast<unsigned char>(reference.ch)))
            chars[n++] = reference.ch;
    }
    return chars;
}
constexpr std::array<char, kPrintableReferencedCount> kPrintableReferenced = MakePrintableReferenced();

const unsigned char* RowsOf(XMLMarkup::Context eContext)
{
    return kMarkupTables.nRow[static_cast<size_t>(eContext)];
}

void AppendReference(std::string& strOut, unsigned char nRow)
{
    strOut.append(kMarkupReferences[nRow - 1].szReference, kMarkupTables.nLength[nRow - 1]);
}

// The control characters XML 1.0 carries in the context: tab, line feed and carriage
// return, the last not in Raw, where no reference can stand for it and a parser would read
// it back as a line feed.
bool CarriedControl(unsigned long nChar, XMLMarkup::Context eContext)
{
    if (nChar == '\r')
        return eContext != XMLMarkup::Context::Raw;
    return nChar == '\t' || nChar == '\n';
}

// UTF-16 (or ASCII as chars, unit for unit) as UTF-8 with the context's references.
template <class Char>
bool AppendUnits(std::string& strOut, const Char* pText, XMLMarkup::Context eContext)
{
    typedef typename std::make_unsigned<Char>::type Unit;
    if (pText == nullptr)
        return true;
    const unsigned char* pRows = RowsOf(eContext);
    for (const Char* p = pText; *p != 0; ++p)
    {
        if constexpr (sizeof(Char) == 1)
        {
            // A run that needs no reference goes in at once.
            const Char* pEnd = p;
            for (Unit c = static_cast<Unit>(*pEnd); c >= 0x20 && c < 0x80 && pRows[c] == 0; c = static_cast<Unit>(*++pEnd))
            {
            }
            strOut.append(reinterpret_cast<const char*>(p), static_cast<size_t>(pEnd - p));
            p = pEnd;
            if (*p == 0)
                break;
        }
        unsigned long nChar = static_cast<Unit>(*p);
        if (nChar < 0x80)
        {
            if (const unsigned char nRow = pRows[nChar])
                AppendReference(strOut, nRow);
            else if (nChar >= 0x20 || CarriedControl(nChar, eContext))
                strOut += static_cast<char>(nChar);
            else
                return false;
            continue;
        }
        const unsigned long nNext = static_cast<Unit>(p[1]);
        if (nChar >= 0xD800 && nChar <= 0xDBFF && nNext >= 0xDC00 && nNext <= 0xDFFF)
        {
            nChar = 0x10000 + ((nChar - 0xD800) << 10) + (nNext - 0xDC00);
            ++p;
        }
        else if ((nChar >= 0xD800 && nChar <= 0xDFFF) || nChar == 0xFFFE || nChar == 0xFFFF)
            return false;
        if (nChar < 0x800)
            strOut += static_cast<char>(0xC0 | (nChar >> 6));
        else
        {
            if (nChar < 0x10000)
                strOut += static_cast<char>(0xE0 | (nChar >> 12));
            else
            {
                strOut += static_cast<char>(0xF0 | (nChar >> 18));
                strOut += static_cast<char>(0x80 | ((nChar >> 12) & 0x3F));
            }
            strOut += static_cast<char>(0x80 | ((nChar >> 6) & 0x3F));
        }
        strOut += static_cast<char>(0x80 | (nChar & 0x3F));
    }
    return true;
}

// The bytes with the context's references; with AsParsed a carriage return, which has a
// reference wherever it is written, is written as a parser leaves it.
void AppendEscapedBytes(std::string& strOut, const char* pText, size_t nLen, XMLMarkup::Context eContext,
                        XMLMarkup::LineEnds eLineEnds)
{
    const unsigned char* pRows = RowsOf(eContext);
    const bool bParsedLineEnds = eLineEnds == XMLMarkup::LineEnds::AsParsed;
    const char* p = pText;
    const char* const pEnd = p + nLen;
    const char* pRun = p;
    for (; p != pEnd; ++p)
    {
        const unsigned char nRow = pRows[static_cast<unsigned char>(*p)];
        if (nRow == 0)
            continue;
        strOut.append(pRun, p);
        pRun = p + 1;
        if (!bParsedLineEnds || *p != '\r')
            AppendReference(strOut, nRow);
        else
        {
            strOut += '\n';
            if (pRun != pEnd && *pRun == '\n')
                p = pRun++;
        }
    }
    strOut.append(pRun, pEnd);
}

bool IsWrittenPlain(char ch)
{
    return kMarkupTables.bWrittenPlain[static_cast<unsigned char>(ch)];
}

#ifdef __SSE2__
// Whether the printable characters written as references are those of szChars, in any order.
constexpr bool PrintableReferencedAre(const char* szChars)
{
    size_t nChars = 0;
    for (; szChars[nChars] != 0; ++nChars)
    {
        bool bFound = false;
        for (char ch : kPrintableReferenced)
            bFound = bFound || ch == szChars[nChars];
        if (!bFound)
            return false;
    }
    return nChars == kPrintableReferencedCount;
}
static_assert(PrintableReferencedAre("\"&'<>"), "the written-run test below knows these five characters");

// All ones in the bytes of v written as they are: printable ASCII that no context writes as
// a reference. Eleven vector steps for sixteen bytes: the range in one signed compare after
// adding one (0x20-0x7E become 0x21-0x7F, everything else 0x20 or less, or negative), and the
// five characters in three compares: '"' (0x22), '&' and '\'' (0x26 and 0x27 with bit 0
// set), '<' and '>' (0x3C and 0x3E with bit 1 set; 0x3D and 0x3F give 0x3F).
struct WrittenPlainBytes
{
    __m128i operator()(const char* p) const
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i vInRange = _mm_cmpgt_epi8(_mm_add_epi8(v, vOne), vSpace);
        const __m128i vMarkup = _mm_or_si128(
            _mm_cmpeq_epi8(v, vQuote),
            _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, vOne), vApostrophe),
                         _mm_cmpeq_epi8(_mm_or_si128(v, vTwo), vGreater)));
        return _mm_andnot_si128(vMarkup, vInRange);
    }

    const __m128i vOne = _mm_set1_epi8(0x01);
    const __m128i vTwo = _mm_set1_epi8(0x02);
    const __m128i vSpace = _mm_set1_epi8(0x20);
    const __m128i vQuote = _mm_set1_epi8('"');
    const __m128i vApostrophe = _mm_set1_epi8('\'');
    const __m128i vGreater = _mm_set1_epi8('>');
};
#endif

// Where the run of bytes written as they are from nPos ends: the first byte that is not
// one, or the end. Sixty-four bytes a step where the processor has SSE2, one test for the
// four vectors, so a long text costs a fraction of a byte look-up a byte; sixteen bytes a
// step find where a run ends, and the table decides the rest.
size_t WrittenRunEnd(std::string_view strText, size_t nPos)
{
#ifdef __SSE2__
    const WrittenPlainBytes plain;
    const char* pText = strText.data();
    while (nPos + 64 <= strText.size())
    {
        const char* p = pText + nPos;
        const __m128i vAll =
            _mm_and_si128(_mm_and_si128(plain(p), plain(p + 16)), _mm_and_si128(plain(p + 32), plain(p + 48)));
        if (_mm_movemask_epi8(vAll) != 0xFFFF)
            break;
        nPos += 64;
    }
    while (nPos + 16 <= strText.size())
    {
        const int nPlain = _mm_movemask_epi8(plain(pText + nPos));
        if (nPlain != 0xFFFF)
            return nPos + static_cast<size_t>(__builtin_ctz(~nPlain & 0xFFFF));
        nPos += 16;
    }
#endif
    while (nPos < strText.size() && IsWrittenPlain(strText[nPos]))
        ++nPos;
    return nPos;
}

// The plain name at nPos, which moves past it; empty when there is none.
std::string_view ReadPlainName(std::string_view strText, size_t& nPos)
{
    const size_t nStart = nPos;
    nPos = XMLMarkup::PlainNameEnd(strText, nPos);
    return strText.substr(nStart, nPos - nStart);
}

} // namespace

void XMLMarkup::AppendEscaped(std::string& strOut, const char* pText, size_t nLen, Context eContext)
{
    AppendEscapedBytes(strOut, pText, nLen, eContext, LineEnds::AsTheyAre);
}

bool XMLMarkup::AppendEscaped(std::string& strOut, const XMLCh* pText, Context eContext)
{
    return AppendUnits(strOut, pText, eContext);
}

bool XMLMarkup::AppendEscapedAscii(std::string& strOut, const char* szText, Context eContext)
{
    return AppendUnits(strOut, szText, eContext);
}

bool XMLMarkup::AppendCDataSection(std::string& strOut, const XMLCh* pText)
{
    std::string strSection;
    if (!AppendEscaped(strSection, pText, Context::Raw))
        return false;
    AppendCDataSection(strOut, strSection);
    return true;
}

void XMLMarkup::AppendCDataSection(std::string& strOut, std::string_view strText)
{
    const std::string_view strEnd = "]]>";
    strOut += "<![CDATA[";
    size_t nFrom = 0;
    for (size_t nEnd = strText.find(strEnd); nEnd != std::string_view::npos; nEnd = strText.find(strEnd, nFrom))
    {
        strOut.append(strText.substr(nFrom, nEnd - nFrom));
        strOut += "]]]]><![CDATA[>";
        nFrom = nEnd + strEnd.size();
    }
    strOut.append(strText.substr(nFrom));
    strOut += "]]>";
}

zelkString XMLMarkup::WithEntities(const zelkString& strText)
{
    zelkString strResult;
    strResult.reserve(strText.size());
    AppendEscaped(strResult, strText.data(), strText.size(), Context::Entities);
    return strResult;
}

zelkString XMLMarkup::WithoutEntities(const zelkString& strText)
{
    zelkString strResult;
    strResult.reserve(strText.size());
    size_t nPos = 0;
    while (nPos < strText.size())
    {
        const MarkupReference* pMatch = nullptr;
        size_t nMatched = 0;
        if (strText[nPos] == '&')
        {
            for (size_t nRow = 0; nRow < kMarkupReferenceCount && pMatch == nullptr; ++nRow)
            {
                const MarkupReference& reference = kMarkupReferences[nRow];
                nMatched = kMarkupTables.nLength[nRow];
                if (reference.bEntity && strText.compare(nPos, nMatched, reference.szReference) == 0)
                    pMatch = &reference;
            }
        }
        if (pMatch != nullptr)
        {
            strResult += pMatch->ch;
            nPos += nMatched;
        }
        else
            strResult += strText[nPos++];
    }
    return strResult;
}

void XMLMarkup::AppendStartTag(std::string& strOut, const char* szName)
{
    strOut += '<';
    strOut += szName;
    strOut += '>';
}

void XMLMarkup::AppendEndTag(std::string& strOut, const char* szName)
{
    strOut += "</";
    strOut += szName;
    strOut += '>';
}

void XMLMarkup::AppendTextElement(std::string& strOut, const char* szName, std::string_view strText,
                                  LineEnds eLineEnds)
{
    strOut += '<';
    strOut += szName;
    if (!XMLTextForm::CarriesAsText(strText.data(), strText.size()))
    {
        strOut += ' ';
        strOut += XMLTextForm::kEncodingAttribute;
        strOut += "=\"";
        strOut += XMLTextForm::kHexEncoding;
        strOut += "\">";
        strOut += XMLTextForm::ToHex(zelkString(strText.data(), strText.size()));
    }
    else if (strText.empty())
    {
        strOut += "/>";
        return;
    }
    else
    {
        strOut += '>';
        AppendEscapedBytes(strOut, strText.data(), strText.size(), Context::Text, eLineEnds);
    }
    AppendEndTag(strOut, szName);
}

size_t XMLMarkup::PlainNameEnd(std::string_view strText, size_t nPos)
{
    const unsigned char* pNameChar = kMarkupTables.nNameChar;
    if (nPos >= strText.size() || pNameChar[static_cast<unsigned char>(strText[nPos])] != 2)
        return nPos;
    size_t nEnd = nPos + 1;
    while (nEnd < strText.size() && pNameChar[static_cast<unsigned char>(strText[nEnd])] != 0)
        ++nEnd;
    const std::string_view strName = strText.substr(nPos, nEnd - nPos);
    if (strName.size() >= 3 && (strName[0] | 0x20) == 'x' && (strName[1] | 0x20) == 'm' && (strName[2] | 0x20) == 'l')
        return nPos;
    return nEnd;
}

bool XMLMarkup::IsWrittenForm(std::string_view strText)
{
    std::vector<std::string_view> vOpen;
    size_t nPos = 0;
    // Right after a start tag: an end tag there would be an element the serialiser writes
    // as "<a/>".
    bool bJustOpened = false;
    while (nPos < strText.size())
    {
        if (strText[nPos] != '<')
        {
            if (vOpen.empty())
                return false;
            // Text of white space alone is not written between elements.
            const size_t nStart = nPos;
            nPos = WrittenRunEnd(strText, nPos);
            const bool bBlank = strText.find_first_not_of(' ', nStart) >= nPos;
            if (bBlank || nPos >= strText.size() || strText[nPos] != '<')
                return false;
            bJustOpened = false;
            continue;
        }
        ++nPos;
        if (nPos < strText.size() && strText[nPos] == '/')
        {
            ++nPos;
            const std::string_view strName = ReadPlainName(strText, nPos);
            if (bJustOpened || vOpen.empty() || strName != vOpen.back() || nPos >= strText.size() ||
                strText[nPos] != '>')
                return false;
            ++nPos;
            vOpen.pop_back();
            if (vOpen.empty())
                return nPos == strText.size();
            continue;
        }
        if (!vOpen.empty() || nPos == 1)
        {
            const std::string_view strName = ReadPlainName(strText, nPos);
            if (strName.empty() || vOpen.size() >= static_cast<size_t>(zelkParseGuard::kMaxElementDepth))
                return false;
            // One attribute at most: the document does not keep the order of several.
            if (nPos < strText.size() && strText[nPos] == ' ')
            {
                ++nPos;
                if (ReadPlainName(strText, nPos).empty() || strText.substr(nPos, 2) != "=\"")
                    return false;
                nPos += 2;
                nPos = WrittenRunEnd(strText, nPos);
                if (nPos >= strText.size() || strText[nPos] != '"')
                    return false;
                ++nPos;
            }
            if (strText.substr(nPos, 2) == "/>")
            {
                nPos += 2;
                if (vOpen.empty())
                    return nPos == strText.size();
                bJustOpened = false;
                continue;
            }
            if (nPos >= strText.size() || strText[nPos] != '>')
                return false;
            ++nPos;
            vOpen.push_back(strName);
            bJustOpened = true;
            continue;
        }
        return false;
    }
    return false;
}

namespace
{

// "<name attributes", the start of an element's start tag.
bool AppendStartTagOf(std::string& strOut, const xercesc::DOMNode* pElement)
{
    strOut += '<';
    if (!XMLMarkup::AppendEscaped(strOut, pElement->getNodeName(), XMLMarkup::Context::Raw))
        return false;
    if (const xercesc::DOMNamedNodeMap* pAttributes = pElement->getAttributes())
    {
        for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i)
        {
            const xercesc::DOMNode* pAttribute = pAttributes->item(i);
            strOut += ' ';
            if (!XMLMarkup::AppendEscaped(strOut, pAttribute->getNodeName(), XMLMarkup::Context::Raw))
                return false;
            strOut += "=\"";
            if (!XMLMarkup::AppendEscaped(strOut, pAttribute->getNodeValue(), XMLMarkup::Context::Attribute))
                return false;
            strOut += '"';
        }
    }
    return true;
}

} // namespace

bool XMLMarkup::AppendElementText(std::string& strOut, const xercesc::DOMNode* pElement)
{
    if (pElement == nullptr || pElement->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return false;
    // Each node is written on the way down; an element's end tag once its last child is.
    const xercesc::DOMNode* pNode = pElement;
    for (;;)
    {
        switch (pNode->getNodeType())
        {
        case xercesc::DOMNode::ELEMENT_NODE:
            if (!AppendStartTagOf(strOut, pNode))
                return false;
            if (const xercesc::DOMNode* pChild = pNode->getFirstChild())
            {
                strOut += '>';
                pNode = pChild;
                continue;
            }
            strOut += "/>";
            break;
        case xercesc::DOMNode::TEXT_NODE:
            if (!AppendEscaped(strOut, pNode->getNodeValue(), Context::Text))
                return false;
            break;
        case xercesc::DOMNode::CDATA_SECTION_NODE:
            if (!AppendCDataSection(strOut, pNode->getNodeValue()))
                return false;
            break;
        default:
            return false;
        }
        while (pNode != pElement && pNode->getNextSibling() == nullptr)
        {
            pNode = pNode->getParentNode();
            strOut += "</";
            AppendEscaped(strOut, pNode->getNodeName(), Context::Raw);
            strOut += '>';
        }
        if (pNode == pElement)
            return true;
        pNode = pNode->getNextSibling();
    }
}
