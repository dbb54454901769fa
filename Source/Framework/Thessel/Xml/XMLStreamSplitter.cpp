#include "XMLStreamSplitter.h"

namespace
{

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool NameStart(unsigned char c)
{
    // Letters, '_' and ':'; any byte of a multi-byte UTF-8 character may start a name.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Whether strText at nAt starts with strWord: 1 yes, 0 no, -1 not known until more comes.
int StartsWith(std::string_view strText, size_t nAt, std::string_view strWord)
{
    const std::string_view strRest = strText.substr(nAt, strWord.size());
    if (strWord.compare(0, strRest.size(), strRest) != 0)
        return 0;
    return strRest.size() == strWord.size() ? 1 : -1;
}

} // namespace

XMLStreamSplitter::Result XMLStreamSplitter::FirstDocument(std::string_view strText, size_t& nLength, size_t& nStart)
{
    XMLStreamSplitter splitter;
    return splitter.Next(strText, nLength, nStart);
}

XMLStreamSplitter::Result XMLStreamSplitter::Next(std::string_view strPending, size_t& nLength, size_t& nStart)
{
    // Fewer bytes than were read: not the stream this splitter was reading.
    if (strPending.size() < m_nAt)
        Reset();
    for (;;)
    {
        Step eStep = Step::Fault;
        switch (m_eScan)
        {
        case Scan::Between:
            eStep = ReadBetween(strPending);
            break;
        case Scan::Until:
            eStep = ReadUntil(strPending);
            break;
        case Scan::StartTag:
            eStep = ReadStartTag(strPending);
            break;
        case Scan::Doctype:
            eStep = ReadDoctype(strPending);
            break;
        }
        switch (eStep)
        {
        case Step::GoOn:
            continue;
        case Step::Ended:
            nLength = m_nAt;
            nStart = m_nStart;
            Reset();
            return Result::Whole;
        case Step::Wait:
            return Result::Partial;
        case Step::Fault:
            return Result::Malformed;
        }
    }
}

void XMLStreamSplitter::Forget(size_t nBytes)
{
    m_nAt -= nBytes < m_nAt ? nBytes : m_nAt;
    m_nStart -= nBytes < m_nStart ? nBytes : m_nStart;
}

void XMLStreamSplitter::Reset()
{
    *this = XMLStreamSplitter();
}

void XMLStreamSplitter::Await(std::string_view strUntil, size_t nFrom, Scan eAfter, bool bEndTag)
{
    m_eScan = Scan::Until;
    m_strUntil = strUntil;
    m_eAfter = eAfter;
    m_bEndTag = bEndTag;
    m_nAt = nFrom;
}

XMLStreamSplitter::Step XMLStreamSplitter::SkipBetweenDocuments(std::string_view strText)
{
    for (;;)
    {
        while (m_nAt < strText.size() && IsWhiteSpace(strText[m_nAt]))
            ++m_nAt;
        // A mark cut by the end of the bytes held waits for its rest.
        const int nMark = StartsWith(strText, m_nAt, kByteOrderMark);
        if (nMark < 0)
            return Step::Wait;
        if (nMark == 0)
        {
            if (!m_bBegun)
                m_nStart = m_nAt;
            return Step::GoOn;
        }
        m_nAt += kByteOrderMark.size();
        // A mark starts a stream afresh: the comments and instructions before it went
        // with none of the documents, as the white space there does.
        m_bBegun = false;
    }
}

XMLStreamSplitter::Step XMLStreamSplitter::ReadBetween(std::string_view strText)
{
    if (m_nDepth == 0 && SkipBetweenDocuments(strText) == Step::Wait)
        return Step::Wait;
    const size_t nOpen = strText.find('<', m_nAt);
    // Outside the root element only white space and marks may stand between markup.
    if (m_nDepth == 0 && nOpen != m_nAt)
        return Step::Fault;
    m_nAt = nOpen == npos ? strText.size() : nOpen;
    if (nOpen == npos)
        return Step::Wait;
    return OpenMarkup(strText, nOpen);
}

XMLStreamSplitter::Step XMLStreamSplitter::OpenMarkup(std::string_view strText, size_t nAt)
{
    if (nAt + 1 >= strText.size())
        return Step::Wait;
    m_bBegun = true;
    const unsigned char c = static_cast<unsigned char>(strText[nAt + 1]);
    if (c == '?')
        Await("?>", nAt + 2, Scan::Between);
    else if (c == '!')
        return OpenDeclaration(strText, nAt);
    else if (c == '/')
    {
        if (m_nDepth == 0)
            return Step::Fault;
        Await(">", nAt + 2, Scan::Between, true);
    }
    else if (NameStart(c))
    {
        m_eScan = Scan::StartTag;
        m_bSlash = false;
        m_nAt = nAt + 2;
    }
    else
        return Step::Fault;
    return Step::GoOn;
}

// Markup that starts with "<!" at nAt: a comment, a CDATA section or the document type
// declaration.
XMLStreamSplitter::Step XMLStreamSplitter::OpenDeclaration(std::string_view strText, size_t nAt)
{
    struct Opening
    {
        std::string_view strStart;
        std::string_view strEnd;
    };
    static constexpr Opening kOpenings[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<!DOCTYPE", ""}};
    bool bMayBe = false;
    for (const Opening& opening : kOpenings)
    {
        const int nStarts = StartsWith(strText, nAt, opening.strStart);
        bMayBe = bMayBe || nStarts < 0;
        if (nStarts <= 0)
            continue;
        if (opening.strEnd.empty())
        {
            m_eScan = Scan::Doctype;
            m_nSubset = 0;
            m_nAt = nAt + opening.strStart.size();
        }
        else
            Await(opening.strEnd, nAt + opening.strStart.size(), Scan::Between);
        return Step::GoOn;
    }
    return bMayBe ? Step::Wait : Step::Fault;
}

XMLStreamSplitter::Step XMLStreamSplitter::ReadUntil(std::string_view strText)
{
    const size_t nEnd = strText.find(m_strUntil, m_nAt);
    if (nEnd == npos)
    {
        // The end may begin in the last bytes held; the rest is never read again.
        const size_t nKeep = m_strUntil.size() - 1;
        if (strText.size() > m_nAt + nKeep)
            m_nAt = strText.size() - nKeep;
        return Step::Wait;
    }
    m_nAt = nEnd + m_strUntil.size();
    m_eScan = m_eAfter;
    if (!m_bEndTag)
        return Step::GoOn;
    return --m_nDepth == 0 ? Step::Ended : Step::GoOn;
}

// The '>' that ends the start tag, outside its quoted attribute values.
XMLStreamSplitter::Step XMLStreamSplitter::ReadStartTag(std::string_view strText)
{
    for (size_t n = m_nAt; n < strText.size(); ++n)
    {
        const char c = strText[n];
        if (c == '"' || c == '\'')
        {
            m_bSlash = false;
            Await(c == '"' ? "\"" : "'", n + 1, Scan::StartTag);
            return Step::GoOn;
        }
        if (c == '>')
        {
            m_nAt = n + 1;
            m_eScan = Scan::Between;
            if (!m_bSlash)
                ++m_nDepth;
            else if (m_nDepth == 0)
                return Step::Ended;
            return Step::GoOn;
        }
        m_bSlash = c == '/';
    }
    m_nAt = strText.size();
    return Step::Wait;
}

// The declaration ends at the first '>' outside its internal subset; the subset's literals,
// comments and processing instructions are skipped whole, so a quote or bracket in them
// ends nothing.
XMLStreamSplitter::Step XMLStreamSplitter::ReadDoctype(std::string_view strText)
{
    for (size_t n = m_nAt; n < strText.size(); ++n)
    {
        const char c = strText[n];
        if (c == '"' || c == '\'')
        {
            Await(c == '"' ? "\"" : "'", n + 1, Scan::Doctype);
            return Step::GoOn;
        }
        if (c == '<')
        {
            if (n + 1 >= strText.size())
            {
                m_nAt = n;
                return Step::Wait;
            }
            if (strText[n + 1] == '?')
            {
                Await("?>", n + 2, Scan::Doctype);
                return Step::GoOn;
            }
            const int nComment = StartsWith(strText, n, "<!--");
            if (nComment < 0)
            {
                m_nAt = n;
                return Step::Wait;
            }
            if (nComment > 0)
            {
                Await("-->", n + 4, Scan::Doctype);
                return Step::GoOn;
            }
        }
        else if (c == '[')
            ++m_nSubset;
        else if (c == ']')
            --m_nSubset;
        else if (c == '>' && m_nSubset <= 0)
        {
            m_nAt = n + 1;
            m_eScan = Scan::Between;
            return Step::GoOn;
        }
    }
    m_nAt = strText.size();
    return Step::Wait;
}
