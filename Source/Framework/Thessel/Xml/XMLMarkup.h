// XML text as this library writes it and recognises it: the references that stand for
// characters in element text and attribute values, the five predefined entities, the
// escapers and the element writer that use them, the plain names, and the check that a
// text is in the written form. One table of references drives all of them, so a character
// is written, and known as written, the same way wherever it is. No state; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <xercesc/util/XercesDefs.hpp>

#include "ZelkString.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class XMLMarkup
{
public:
    // Where a text goes, which decides the characters written as references.
    enum class Context : unsigned char
    {
        // Names and CDATA sections: every character as it is. A carriage return has no form
        // there: no reference stands for one, and a parser reads it back as a line feed.
        Raw,
        // Element text as serialising writes it: "&", "<", ">" and a carriage return.
        Text,
        // Attribute values as serialising writes them: those of text, '"', tab and line feed.
        Attribute,
        // The five predefined entities: "&", "<", ">", '"' and "'".
        Entities,
    };

    // Appends the nLen bytes at pText (the caller's) with the context's references; every
    // other byte, UTF-8 included, as it is.
    static void AppendEscaped(std::string& strOut, const char* pText, size_t nLen, Context eContext);

    // Appends the UTF-16 text pText (the caller's; null appends nothing) as UTF-8 with the
    // context's references. False, with part of it appended, for a character XML 1.0
    // cannot carry at all (a control character other than tab, line feed and carriage
    // return, a lone surrogate, U+FFFE or U+FFFF) and for a carriage return in Raw: written,
    // it would make a text no parser loads, or one that reads back otherwise.
    static bool AppendEscaped(std::string& strOut, const XMLCh* pText, Context eContext);
    // The same for a NUL-terminated ASCII text (its UTF-16 form, unit for unit).
    static bool AppendEscapedAscii(std::string& strOut, const char* szText, Context eContext);

    // Appends pText as a CDATA section, a "]]>" inside it ending one section and starting
    // the next; false, as AppendEscaped in Raw, for what a section cannot carry.
    static bool AppendCDataSection(std::string& strOut, const XMLCh* pText);
    // The same for bytes, written as they are.
    static void AppendCDataSection(std::string& strOut, std::string_view strText);

    // The text with each of the five predefined entities in place of its character, and
    // the text with those entities turned back into their characters, in one pass left to
    // right ("&amp;lt;" gives "&lt;"); any other reference stays as it is.
    static zelkString WithEntities(const zelkString& strText);
    static zelkString WithoutEntities(const zelkString& strText);

    // How an element's text writes its carriage returns: as they are (each a reference), or
    // as a parser leaves them, each CR LF and each other CR a line feed.
    enum class LineEnds : unsigned char
    {
        AsTheyAre,
        AsParsed,
    };

    // "<Name>" and "</Name>".
    static void AppendStartTag(std::string& strOut, const char* szName);
    static void AppendEndTag(std::string& strOut, const char* szName);
    // The element szName holding strText as serialising writes an element of one text:
    // "<Name>text</Name>" with the text's references, "<Name/>" for an empty text. A text
    // that XML cannot carry (XMLTextForm) is written as its bytes, line ends and all, in
    // hexadecimal on an element marked encoding="hex".
    static void AppendTextElement(std::string& strOut, const char* szName, std::string_view strText,
                                  LineEnds eLineEnds = LineEnds::AsTheyAre);

    // Appends the text of a DOM element (the caller's) and everything under it: elements,
    // attributes, text and CDATA sections, with the references of each context, so that a
    // parser reads the same values back. False, with part of it appended, for any other kind
    // of node, which it does not write, and for a character XML cannot carry (as
    // AppendEscaped). One loop over the tree, however deep: no call nests per level.
    static bool AppendElementText(std::string& strOut, const xercesc::DOMNode* pElement);

    // Plain names: ASCII letters, digits, '_', '-' and '.', a letter or '_' first, and not
    // starting with "xml" in any case (names so are reserved). Where the plain name at nPos
    // ends; nPos when none starts there.
    static size_t PlainNameEnd(std::string_view strText, size_t nPos);

    // True when strText is one well-formed element in the form the document's serialiser
    // writes, so that parsing and serialising it gives it back byte for byte: plain names,
    // at most one attribute an element (the document does not keep the order of several),
    // after one space and in double quotes, an element without content written "<a/>", no
    // text of white space alone, text and values of printable ASCII that no context writes
    // as a reference ('&', '<', '>', '"' and '\'' are not), and no element nested deeper
    // than the parser allows (1000 levels). Such a text meets every guard of the parser (no
    // document type declaration, no entity, no prefix, that depth) and needs no parse to be
    // known to load or to be written again; any other is for the parser, which refuses what
    // they refuse. One pass with a stack of the open names, reading runs of text and values
    // sixteen bytes a step where the processor has SSE2.
    static bool IsWrittenForm(std::string_view strText);
};
