// The parsed document support: parses with a Xerces DOM parser into a document the wrapper
// may change, and wraps it for Xalan XPath. Pooled by the DocumentManager and reused from
// wrapper to wrapper; holds at most one document, which belongs to its parser.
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

private:
    void ConfigureParser(bool bDoNamespaces, bool bDoSchema, bool bFullValidation);
    // After a parse: the reporter's message fails it, else the view is built.
    bool TakeParsedDocument(zelkDOMDocumentType& stReturn);
    // The document of the one empty element strName, held in m_pMadeDocument, into stReturn.
    bool MakeEmptyElementDocument(const zelkString& strName, zelkDOMDocumentType& stReturn);

    // Refuses document type declarations and absurd nesting.
    zelkGuardedDOMParser m_DOMParser;
    // Runs one parse; a refusal of the guard becomes the reporter's fatal error.
    // pSource, or the file szPath when it is null.
    void RunParse(const XERCES_CPP_NAMESPACE::InputSource* pSource, const char* szPath);
    // XercesDOMSupport needs a liaison; it is used for nothing else.
    XALAN_CPP_NAMESPACE::XercesParserLiaison m_ParserLiaison;
    XALAN_CPP_NAMESPACE::XercesDOMSupport m_DOMSupport;
    // The document MakeEmptyElementDocument made, while it is the one held; owned, released with
    // release() (a parsed document belongs to the parser instead).
    XERCES_CPP_NAMESPACE::DOMDocument* m_pMadeDocument = nullptr;
};
