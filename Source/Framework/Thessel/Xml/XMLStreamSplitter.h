// XMLStreamSplitter: where the first whole XML document of a stream of documents ends, the
// stream read as XML. Comments, CDATA sections, processing instructions (the XML
// declaration among them), the document type declaration and quoted attribute values are
// skipped as what they are, so markup written inside them ("</EventPacket>" in a CDATA
// section, ">" in an attribute value) neither opens nor closes an element. The document
// ends where its root element does; elements of any name nest in it (packets that carry
// packets). Nothing is parsed beyond that: the document's own well-formedness is its
// parser's to judge. No state; any thread.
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
        // No document starts so: an end tag before its start tag, or a '<' that opens no
        // markup. Nothing that follows makes it a document.
        Malformed
    };

    // The first document of strText, from its start (what comes before its root element,
    // such as the declaration, white space and comments, is part of it). nLength is set
    // only for Whole.
    static Result FirstDocument(std::string_view strText, size_t& nLength);
};
