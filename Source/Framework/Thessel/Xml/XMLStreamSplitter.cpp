#include "XMLStreamSplitter.h"

namespace
{

using Result = XMLStreamSplitter::Result;

constexpr size_t npos = std::string_view::npos;

bool NameStart(unsigned char c)
{
    // Letters, '_' and ':'; any byte of a multi-byte UTF-8 character may start a name.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Markup that starts with "<!" at nAt: a comment, a CDATA section or the document type
// declaration. nNext is set past its end for Whole.
Result SkipDeclaration(std::string_view strText, size_t nAt, size_t& nNext)
{
    struct Opening
    {
        std::string_view strStart;
        std::string_view strEnd;
    };
    static constexpr Opening kOpenings[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}};
    const std::string_view strRest = strText.substr(nAt);
    for (const Opening& opening : kOpenings)
    {
        if (strRest.size() < opening.strStart.size())
        {
            if (opening.strStart.compare(0, strRest.size(), strRest) == 0)
                return Result::Partial;
            continue;
        }
        if (strRest.compare(0, opening.strStart.size(), opening.strStart) != 0)
            continue;
        const size_t nEnd = strText.find(opening.strEnd, nAt + opening.strStart.size());
        if (nEnd == npos)
            return Result::Partial;
        nNext = nEnd + opening.strEnd.size();
        return Result::Whole;
    }
    static constexpr std::string_view kDoctype = "<!DOCTYPE";
    if (strRest.size() < kDoctype.size())
        return kDoctype.compare(0, strRest.size(), strRest) == 0 ? Result::Partial : Result::Malformed;
    if (strRest.compare(0, kDoctype.size(), kDoctype) != 0)
        return Result::Malformed;
    // The declaration ends at the first '>' outside its internal subset, its quoted
    // literals and the comments in the subset.
    int nSubset = 0;
    for (size_t n = nAt + kDoctype.size(); n < strText.size(); ++n)
    {
        const char c = strText[n];
        if (c == '"' || c == '\'')
        {
            n = strText.find(c, n + 1);
            if (n == npos)
                return Result::Partial;
        }
        else if (c == '<' && strText.compare(n, 4, "<!--") == 0)
        {
            n = strText.find("-->", n + 4);
            if (n == npos)
                return Result::Partial;
            n += 2;
        }
        else if (c == '[')
            ++nSubset;
        else if (c == ']')
            --nSubset;
        else if (c == '>' && nSubset <= 0)
        {
            nNext = n + 1;
            return Result::Whole;
        }
    }
    return Result::Partial;
}

// The '>' that ends the start tag opened at nAt, outside its quoted attribute values.
size_t StartTagEnd(std::string_view strText, size_t nAt)
{
    for (size_t n = nAt + 1; n < strText.size(); ++n)
    {
        const char c = strText[n];
        if (c == '"' || c == '\'')
        {
            n = strText.find(c, n + 1);
            if (n == npos)
                return npos;
        }
        else if (c == '>')
            return n;
    }
    return npos;
}

} // namespace

XMLStreamSplitter::Result XMLStreamSplitter::FirstDocument(std::string_view strText, size_t& nLength)
{
    int nDepth = 0;
    for (size_t nAt = strText.find('<'); nAt != npos; nAt = strText.find('<', nAt))
    {
        if (nAt + 1 >= strText.size())
            return Result::Partial;
        const unsigned char c = static_cast<unsigned char>(strText[nAt + 1]);
        if (c == '?')
        {
            const size_t nEnd = strText.find("?>", nAt + 2);
            if (nEnd == npos)
                return Result::Partial;
            nAt = nEnd + 2;
        }
        else if (c == '!')
        {
            size_t nNext = 0;
            const Result eSkipped = SkipDeclaration(strText, nAt, nNext);
            if (eSkipped != Result::Whole)
                return eSkipped;
            nAt = nNext;
        }
        else if (c == '/')
        {
            const size_t nEnd = strText.find('>', nAt + 2);
            if (nEnd == npos)
                return Result::Partial;
            if (--nDepth < 0)
                return Result::Malformed;
            if (nDepth == 0)
            {
                nLength = nEnd + 1;
                return Result::Whole;
            }
            nAt = nEnd + 1;
        }
        else if (NameStart(c))
        {
            const size_t nEnd = StartTagEnd(strText, nAt);
            if (nEnd == npos)
                return Result::Partial;
            if (strText[nEnd - 1] != '/')
                ++nDepth;
            else if (nDepth == 0)
            {
                nLength = nEnd + 1;
                return Result::Whole;
            }
            nAt = nEnd + 1;
        }
        else
            return Result::Malformed;
    }
    return Result::Partial;
}
