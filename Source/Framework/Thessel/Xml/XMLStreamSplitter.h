// XMLStreamSplitter: where the first whole XML document of a stream of documents ends, the
// stream read as XML. Comments, CDATA sections, processing instructions (the XML
// declaration among them), the document type declaration (with the comments, processing
// instructions and literals of its internal subset) and quoted attribute values are
// skipped as what they are, so markup written inside them ("</EventPacket>" in a CDATA
// section, ">" in an attribute value) neither opens nor closes an element. The document
// ends where its root element does; elements of any name nest in it (packets that carry
// packets). Nothing is parsed beyond that: the document's own well-formedness is its
// parser's to judge. The white space and UTF-8 byte-order marks outside a root element belong
// to no document, and a mark starts the stream afresh: the comments and processing
// instructions before it go with no document either. A byte-order mark inside a root element
// is the text it is.
//
// A splitter object reads a stream as it arrives: each call is given the pending bytes from
// the start of the current document, and reads on from where the last call stopped, with
// the depth it had there, so a document costs what its bytes cost however it is cut. The
// object belongs to one reader (one thread at a time); FirstDocument has no state.
#pragma once

#include <cstddef>
#include <string_view>

class XMLStreamSplitter
{
public:
    enum class Result
    {
        // The first document is whole: nLength is its length.
        Whole,
        // It has not ended yet: more of the stream may end it.
        Partial,
        // No document starts so: text other than white space outside the root element, an
        // end tag before its start tag, or a '<' that opens no markup. Nothing that follows
        // makes it a document, and where the next document would start is unknown.
        Malformed
    };

    // The first document of strText: it starts at nStart, with its first markup after the
    // last byte-order mark ahead of its root element (what comes before its root element
    // from there, such as the declaration and comments, is part of it), and the nLength bytes from the start of strText are read with it. Both are set
    // only for Whole.
    static Result FirstDocument(std::string_view strText, size_t& nLength, size_t& nStart);

    // The first document of strPending, read on from where the last call stopped:
    // strPending holds the bytes the last call was given (less those dropped with Forget)
    // and perhaps more. After Whole the splitter starts again for the next document, whose
    // bytes follow the nLength bytes (the caller drops those). After Malformed the state
    // is as it was at the fault; Reset starts afresh.
    Result Next(std::string_view strPending, size_t& nLength, size_t& nStart);

    // The bytes at the front of the pending text that have been read for good: the caller
    // may drop up to that many (a document it gives up) and say so with Forget.
    size_t Settled() const { return m_nAt; }
    // The caller dropped the first nBytes (at most Settled()) of the pending text.
    void Forget(size_t nBytes);
    // The elements open at the point read so far.
    int Depth() const { return m_nDepth; }
    // Starts again at a document's start.
    void Reset();

private:
    enum class Scan : unsigned char
    {
        // Between markup: text of an element, or white space outside the root.
        Between,
        // Looking for m_strUntil, the end of a comment, CDATA section, processing
        // instruction, end tag or literal.
        Until,
        // Inside a start tag.
        StartTag,
        // Inside the document type declaration, outside its comments, processing
        // instructions and literals.
        Doctype
    };

    // What one step of the reading did.
    enum class Step : unsigned char
    {
        GoOn,
        // The document ended at m_nAt.
        Ended,
        // The bytes ran out.
        Wait,
        Fault
    };

    // The white space and byte-order marks outside a root element; the document starts
    // at the first markup after the last mark.
    Step SkipBetweenDocuments(std::string_view strText);
    Step ReadBetween(std::string_view strText);
    Step ReadUntil(std::string_view strText);
    Step ReadStartTag(std::string_view strText);
    Step ReadDoctype(std::string_view strText);
    // The markup that the '<' at nAt opens.
    Step OpenMarkup(std::string_view strText, size_t nAt);
    Step OpenDeclaration(std::string_view strText, size_t nAt);
    // Looks for strUntil from nFrom, then goes on as eAfter says.
    void Await(std::string_view strUntil, size_t nFrom, Scan eAfter, bool bEndTag = false);

    size_t m_nAt = 0;
    // Where the document starts: its first markup, once opened.
    size_t m_nStart = 0;
    bool m_bBegun = false;
    int m_nDepth = 0;
    Scan m_eScan = Scan::Between;
    std::string_view m_strUntil;
    // What follows m_strUntil: markup, or the rest of a start tag or of the declaration.
    Scan m_eAfter = Scan::Between;
    // m_strUntil ends an end tag, which closes an element.
    bool m_bEndTag = false;
    // The brackets of the internal subset open.
    int m_nSubset = 0;
    // In a start tag: the last byte read outside a literal was '/'.
    bool m_bSlash = false;
};
