// Limits that every parser of the system applies to the documents it reads. None of the
// system's documents needs a document type declaration, and documents come from outside as
// well: a declaration is refused before anything in it is read (so no entity is ever
// expanded and no external subset is opened), and absurd element nesting ends the parse.
// Both failures are thrown as a SAXParseException that names the line and column.
#pragma once

#include <string>

#include <xalanc/XalanSourceTree/XalanSourceTreeContentHandler.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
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
    // More attributes on one element than this are refused: the writable document's
    // attribute lists are searched whole for each attribute added, so a document of one
    // element with tens of thousands took seconds to build.
    static const int kMaxAttributes = 1000;

    // Throws when the new element is nested deeper than kMaxElementDepth or has more than
    // kMaxAttributes attributes.
    void EnterElement(const XERCES_CPP_NAMESPACE::Locator* pLocator, XMLSize_t nAttributes);
    void LeaveElement();

private:
    int m_nDepth;
};

// The Xerces DOM parser of the parsed document support, with the limits above; its documents
// keep their attributes' document order (AttributeOrder.h).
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
    // The tree's own handler grows its text by exactly each piece the parser hands it, so one
    // long text cost the square of its length: the pieces are gathered here and handed on
    // whole before any other event.
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void comment(const XMLCh* const chars, const XMLSize_t length) override;
    void startCDATA() override;
    void endCDATA() override;
    void endDocument() override;

private:
    void HandOnText();

    const XERCES_CPP_NAMESPACE::Locator* m_pLocator;
    zelkParseGuard m_Guard;
    std::u16string m_strText;
};

// Parses the whole source with the limits above and builds nothing: true when it is well
// formed and within them; else false with strError ("<why> (line %d:%d)").
bool zelkCheckXMLDocument(const XERCES_CPP_NAMESPACE::InputSource& source, zelkString& strError);

// The XSLT engine parses for itself, so its sources are guarded from outside: each document
// it is given or opens is read once, checked whole with zelkCheckXMLDocument, and handed
// to it as those same bytes, so what was checked is what it reads.
class zelkCheckedSource
{
public:
    // The absolute URL of a path or URL (relative paths against the working folder), as
    // the engine resolves the documents a stylesheet names against it.
    static zelkString ToURL(const zelkString& strPathOrURL);
    // Reads the document at strURL (a URL or a path) and checks it; false with strError
    // when it cannot be read or is refused.
    static bool Read(const zelkString& strURL, std::string& strBytes, zelkString& strError);
    // Checks the bytes of a document given as text.
    static bool Check(const std::string& strBytes, zelkString& strError);
};

// The entity resolver of the XSLT engine: the engine asks it for every document a
// stylesheet brings in (xsl:include, xsl:import, document()), and it answers with the
// checked bytes, or refuses with the reason. The engine names document() targets as the
// stylesheet wrote them, so a relative one is taken against the stylesheet's own URL (the
// base set here). One per transformer, used on its thread.
class zelkCheckedSourceResolver : public XERCES_CPP_NAMESPACE::EntityResolver
{
public:
    // The URL of the stylesheet in use; empty for one given as text (the working folder).
    void SetBase(const zelkString& strBaseURL);

    // A new in-memory source the caller owns; throws a SAXException naming the document
    // and the refusal.
    XERCES_CPP_NAMESPACE::InputSource* resolveEntity(const XMLCh* const publicId,
                                                     const XMLCh* const systemId) override;

private:
    zelkString m_strBase;
};
