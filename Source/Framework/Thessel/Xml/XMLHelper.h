// The classes through which the XML layer plugs into the parser's callback interfaces:
// tree-walker filters, the parse error reporter every parsing document support installs,
// a DOM error handler, a counting SAX document handler, an entity resolver that keeps
// parsers off external files, and the trimmed text of a DOM node.
#pragma once

#include <cstdint>
#include <vector>

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeFilter.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/DocumentHandler.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include "SyncContainers.h"
#include "WinTypes.h"
#include "ZelkString.h"

// The text children of node, joined in document order, trimmed of tabs, CR, LF and spaces.
// CDATA sections and deeper descendants do not count. node (may be null) stays the caller's.
zelkString GetXMLStringValue(const XERCES_CPP_NAMESPACE::DOMNode* node);

// Stops at nodes with text of their own, looks through nodes that only hold others and
// drops empty leaves.
class basicDOMFilter : public XERCES_CPP_NAMESPACE::DOMNodeFilter
{
public:
    basicDOMFilter();
    virtual ~basicDOMFilter();

    // node stays the caller's; the tree walker's thread.
    FilterAction acceptNode(const XERCES_CPP_NAMESPACE::DOMNode* node) const override;
};

// Accepts elements of one name (any letter case) whose attributes agree with the attribute
// filter, passes through the listed parent elements and rejects the rest with their
// subtrees. Configure it before a tree walker uses it, on the walking thread.
class zelkDOMFilter : public XERCES_CPP_NAMESPACE::DOMNodeFilter
{
public:
    zelkDOMFilter();
    // szNodeName: the accepted element name (the caller's text, copied).
    explicit zelkDOMFilter(LPCTSTR szNodeName);
    virtual ~zelkDOMFilter();

    // node stays the caller's.
    FilterAction acceptNode(const XERCES_CPP_NAMESPACE::DOMNode* node) const override;

    // szNodeName is copied.
    virtual void SetNodeName(LPCTSTR szNodeName);
    // Requires attribute csName to hold csValue; a later call for the same name replaces it.
    virtual void AddAttributeFilter(const zelkString& csName, const zelkString& csValue);
    // Elements of this name are looked through (FILTER_SKIP).
    virtual void AddToParentList(const zelkString& csName);

private:
    zelkString m_csNodeName;
    std::vector<zelkString> m_ParentList;
    mutable ZelkQuor::SyncMap<zelkString, zelkString> m_AttributeList;
};

// The SAX error handler of every parsing document support: keeps the last problem as one
// readable text and traces it. Belongs to one support and takes no lock.
class zelkRulesErrorReporter : public XERCES_CPP_NAMESPACE::ErrorHandler
{
public:
    zelkRulesErrorReporter();
    virtual ~zelkRulesErrorReporter();

    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& e) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& e) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& e) override;
    // Empties the last text and the document identifier.
    void resetErrors() override;

    zelkString GetLastError();
    // An error or a fatal error was reported since the last reset: the parse is refused.
    // A warning alone leaves the document standing.
    bool Refused() const { return m_bRefused; }
    zelkString GetDocumentIdentifier();
    // szIdentifier (the caller's text, copied) is quoted in every later report.
    void SetDocumentIdentifier(LPCTSTR szIdentifier);
    // The same for the first nLen characters at szText.
    void SetDocumentIdentifier(const char* szText, size_t nLen);
    // The parsed text has nShift more characters on its first line than the caller's (a
    // header put in front of it): columns of that line are reported as the caller counts.
    // Cleared by resetErrors.
    void SetFirstLineShift(int nShift);

private:
    zelkString m_csLastError;
    zelkString m_csDocumentIdentifier;
    int m_nFirstLineShift = 0;
    bool m_bRefused = false;
};

// An error handler for DOM operations: keeps the last message and lets the operation go on.
class zelkDOMErrorHandler : public XERCES_CPP_NAMESPACE::DOMErrorHandler
{
public:
    zelkDOMErrorHandler();
    virtual ~zelkDOMErrorHandler();

    // Always true, whatever the severity.
    bool handleError(const XERCES_CPP_NAMESPACE::DOMError& domError) override;

    void resetErrors();
    zelkString GetLastError();

private:
    zelkString m_csLastError;
};

// A SAX document handler that counts elements, attributes and characters.
class zelkDocumentHandler : public XERCES_CPP_NAMESPACE::DocumentHandler
{
public:
    zelkDocumentHandler();
    virtual ~zelkDocumentHandler();

    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override;
    void resetDocument() override;
    void startElement(const XMLCh* const name, XERCES_CPP_NAMESPACE::AttributeList& attrs) override;

    // Not counted.
    void endDocument() override;
    void endElement(const XMLCh* const name) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void setDocumentLocator(const XERCES_CPP_NAMESPACE::Locator* const locator) override;
    void startDocument() override;

    uint32_t getElementCount() const { return fElementCount; }
    uint32_t getAttrCount() const { return fAttrCount; }
    uint32_t getCharacterCount() const { return fCharacterCount; }
    uint32_t getSpaceCount() const { return fSpaceCount; }

private:
    uint32_t fAttrCount;
    uint32_t fCharacterCount;
    uint32_t fElementCount;
    uint32_t fSpaceCount;
};

// Answers every external entity, external DTD subset and schema a document names with an
// empty source, so that data from outside never makes a parser open a file or a network
// address. Stateless; one instance may serve any number of parsers and threads.
class zelkLocalOnlyEntityResolver : public XERCES_CPP_NAMESPACE::EntityResolver,
                                    public XERCES_CPP_NAMESPACE::XMLEntityResolver
{
public:
    zelkLocalOnlyEntityResolver();
    virtual ~zelkLocalOnlyEntityResolver();

    // The result is a new empty source, owned by the parser that asked.
    XERCES_CPP_NAMESPACE::InputSource* resolveEntity(const XMLCh* const publicId,
                                                      const XMLCh* const systemId) override;
    XERCES_CPP_NAMESPACE::InputSource* resolveEntity(
        XERCES_CPP_NAMESPACE::XMLResourceIdentifier* resourceIdentifier) override;

    // The shared instance, made on first use and never destroyed.
    static zelkLocalOnlyEntityResolver& GetInstance();
};
