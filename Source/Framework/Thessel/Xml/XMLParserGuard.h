// Limits that every parser of the system applies to the documents it reads. None of the
// system's documents needs a document type declaration, and documents come from outside as
// well: a declaration is refused before anything in it is read (so no entity is ever
// expanded and no external subset is opened), and absurd element nesting ends the parse.
// Both failures are thrown as a SAXParseException that names the line and column.
#pragma once

#include <xalanc/XalanSourceTree/XalanSourceTreeContentHandler.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>

#include "ZelkString.h"

// The checks shared by the guarded parsers: counts the open elements of one parse.
class zelkParseGuard
{
public:
    // Deeper nesting than this is refused; the system's documents stay far below it.
    static const int kMaxElementDepth = 1000;
    static const char* const kDocTypeRefused;

    zelkParseGuard();

    void Reset();
    // Throws: a document type declaration at the locator's position.
    [[noreturn]] static void RefuseDocType(const XERCES_CPP_NAMESPACE::Locator* pLocator);
    // Throws when the new element is nested deeper than kMaxElementDepth.
    void EnterElement(const XERCES_CPP_NAMESPACE::Locator* pLocator);
    void LeaveElement();

private:
    int m_nDepth;
};

// The Xerces DOM parser of the parsed document support, with the limits above.
class zelkGuardedDOMParser : public XERCES_CPP_NAMESPACE::XercesDOMParser
{
public:
    zelkGuardedDOMParser();

    void startDocument() override;
    void doctypeDecl(const XERCES_CPP_NAMESPACE::DTDElementDecl& elemDecl, const XMLCh* const publicId,
                     const XMLCh* const systemId, const bool hasIntSubset,
                     const bool hasExtSubset = false) override;
    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId,
                      const XMLCh* const elemPrefix,
                      const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attrList,
                      const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override;
    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& elemDecl, const unsigned int urlId,
                    const bool isRoot, const XMLCh* const elemPrefix) override;

private:
    zelkParseGuard m_Guard;
};

// The content handler that builds a read-only source tree, with the limits above. Used with
// the liaison's parse that takes a handler; the document belongs to the liaison.
class zelkGuardedSourceTreeHandler : public XALAN_CPP_NAMESPACE::XalanSourceTreeContentHandler
{
public:
    zelkGuardedSourceTreeHandler(XALAN_CPP_NAMESPACE::MemoryManager& theManager,
                                 XALAN_CPP_NAMESPACE::XalanSourceTreeDocument* theDocument);

    void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator* const locator) override;
    void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const XERCES_CPP_NAMESPACE::Attributes& attrs) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;

private:
    const XERCES_CPP_NAMESPACE::Locator* m_pLocator;
    zelkParseGuard m_Guard;
};

// For the parsers that cannot be guarded from inside (the XSLT engine's): reads the source
// up to its root element and refuses a document type declaration before it. True when the
// document may be handed on; false with strError set ("... (line %d:%d): ..."). A source
// that cannot be read or is not well formed up to its root passes: its own parser reports
// that.
bool zelkCheckXMLProlog(const XERCES_CPP_NAMESPACE::InputSource& source, zelkString& strError);
