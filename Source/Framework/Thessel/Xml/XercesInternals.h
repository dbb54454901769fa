// The one place of the system that reaches past what Xerces-C++ publishes: its DOM
// implementation's document class and child lists, and the scanner behind a DOM parser. The
// library says those headers are not for application programs, so XercesInternals.cpp is
// written against one version of it, the one XercesInternalsVersion.cmake names; configuring
// the build against another fails, with what to check. Everything else of the system uses
// the published API only; this header includes nothing past it.
#pragma once

#include <cstddef>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/sax/Locator.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocumentImpl;
class XMLScanner;
XERCES_CPP_NAMESPACE_END

namespace zelkXercesInternals
{

// What a document made by NewDocument holds beside its nodes, for as long as it lives.
class DocumentCompanion
{
public:
    virtual ~DocumentCompanion() = default;
    // The document hands the memory of a node released one by one to the next node of its
    // kind: told before an attribute node's memory goes back, so that nothing kept about it
    // passes to the next attribute. On the thread that releases it.
    virtual void AttributeReleased(const xercesc::DOMNode* pAttribute) = 0;
};

// The room a document made by NewDocument keeps for its companion, inside its own block.
constexpr std::size_t kCompanionRoom = 4 * sizeof(void*);
// Makes a companion in pRoom (kCompanionRoom bytes, aligned as a pointer) and returns it.
using CompanionMaker = DocumentCompanion* (*)(void* pRoom);
// A new empty document of the library's own implementation with the companion make made in
// the document's own room, destroyed with the document: one block for both. Released as any
// document is.
xercesc::DOMDocument* NewDocument(xercesc::MemoryManager* pManager, CompanionMaker make);
// The companion of a document NewDocument made; null for any other document (or null).
DocumentCompanion* CompanionOf(const xercesc::DOMDocument* pDocument);

// Appends pChild, a new node of pParent's document that is in no tree and no fragment, to the
// children of pParent (an element or a fragment) as the parser puts its nodes there: without
// appendChild's checks of document, kind and cycles, which cannot fail for such a node and
// cost a run of casts for every child of a copy.
void AppendNewChild(xercesc::DOMNode* pParent, xercesc::DOMNode* pChild);

// pDocument (made by NewDocument) readied as a DOM parser's start of a document readies the
// one it makes (Xerces-C++ 3.2.4's AbstractDOMParser::startDocument): error checking off,
// the URI and input encoding of what pScanner reads. The parser's own start looks its
// implementation up in the registry, by name, for every document; a parser that makes its
// document itself takes this for the parser's document.
xercesc::DOMDocumentImpl* StartParsedDocument(xercesc::DOMDocument* pDocument, const xercesc::XMLScanner* pScanner);

// Where the scanner of a DOM parser is in its document, for the parser's own refusals.
const xercesc::Locator* LocatorOf(const xercesc::XMLScanner* pScanner);

} // namespace zelkXercesInternals
