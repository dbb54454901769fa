// The parsed document support: parses with a Xerces DOM parser into a document the wrapper
// may change, and wraps it for Xalan XPath. Pooled by the DocumentManager and reused from
// wrapper to wrapper; holds at most one document, its own. The parser is borrowed for each
// parse from a pool of parsers set alike and given back with the document taken from it,
// so a support that holds a document holds no parser: a list of thousands of small row
// documents costs their documents, not a parser's buffers each.
#pragma once

#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "DocMParserInterface.h"
#include "XMLParserGuard.h"
#include "WinTypes.h"

class DocMParsed : public DocMParserInterface
{
public:
    // heap: as DocMInterface's operator new reported it. Namespaces and schema processing
    // on, full schema checking off.
    explicit DocMParsed(HANDLE heap);
    DocMParsed(HANDLE heap, bool bDoNamespaces, bool bDoSchema, bool bFullValidation);
    virtual ~DocMParsed();

    // Releases the parsed document (owned by the parser) and empties stReturn.
    void ClearDOMDocument(zelkDOMDocumentType& stReturn) override;
    // Owned by the support.
    XALAN_CPP_NAMESPACE::DOMSupport* GetDOMSupport() override;
    bool GetDocumentWrapper(zelkDOMDocumentType& stReturn) override;
    bool ParseFile(LPCTSTR szSrcFile, zelkDOMDocumentType& stReturn) override;
    using DocMParserInterface::ParseStream;
    // Data that is only one empty element of a plain name ("<Name></Name>" or "<Name/>",
    // as an empty packet starts) is made on the DOM, as the parser would make it.
    bool ParseStream(LPBYTE szStream, zelkDOMDocumentType& stReturn, int nLen) override;

    // Deletes the free pooled parsers; the XML engine's stop calls it before Xerces stops.
    static void ReleasePooledParsers();

private:
    // The parse's settings; the borrowed parser is set so.
    struct Settings
    {
        bool bDoNamespaces;
        bool bDoSchema;
        bool bFullValidation;
    };

    void ConfigureParser(bool bDoNamespaces, bool bDoSchema, bool bFullValidation);
    // The document of the one empty element strName, held as the support's document, into stReturn.
    bool MakeEmptyElementDocument(const zelkString& strName, zelkDOMDocumentType& stReturn);
    // Runs one parse on a borrowed parser, pSource or the file szPath when it is null; a
    // refusal of the guard becomes the reporter's fatal error. The reporter's message fails
    // it, else the document, taken from the parser, becomes the support's and its view is built.
    bool ParseAndTake(const XERCES_CPP_NAMESPACE::InputSource* pSource, const char* szPath,
                      zelkDOMDocumentType& stReturn);

    Settings m_settings = {true, true, false};
    // XercesDOMSupport needs a liaison; it is used for nothing else.
    XALAN_CPP_NAMESPACE::XercesParserLiaison m_ParserLiaison;
    XALAN_CPP_NAMESPACE::XercesDOMSupport m_DOMSupport;
    // The document held, parsed or made; owned, released with release().
    XERCES_CPP_NAMESPACE::DOMDocument* m_pDocument = nullptr;
};
