// The document order of an element's attributes in a writable document: the order the text
// held them in, then those a write added, in the order added; both wrappers show that order
// to XPath and dumps write it. The DOM keeps an element's attributes sorted by name and
// cannot be told otherwise, so a writable document is made as one that keeps a table of
// places beside its nodes (NewDocument): where the document order is not the DOM's, each
// attribute of the element has its place there. The table is the document's own memory and
// goes with it in one step; the library never walks the nodes for it. Copies made by
// zelkCopyTree keep the places; an attribute without one comes after those with one, in the
// DOM's order. A document made otherwise keeps no places: its order is the DOM's.
#pragma once

#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/util/RefVectorOf.hpp>

class zelkAttributeOrder
{
public:
    // A document's table of places; opaque.
    class Places;

    // A new empty document that keeps places; released as any document is.
    static xercesc::DOMDocument* NewDocument(xercesc::MemoryManager* pManager);
    // The implementation features under which a parser (useImplementation) makes its
    // documents with NewDocument; the implementation is registered first where it is not.
    // Any thread, once the XML engine has started.
    static const XMLCh* ParserImplementation();
    // The places of pDocument (may be null), or null when it keeps none or has none yet:
    // every element's attributes are then in document order as the DOM keeps them.
    static const Places* PlacesOf(const xercesc::DOMDocument* pDocument);

    // After the parser made pElement of pDocument (made by NewDocument) from the first
    // nCount of attributes, in the text's order. The parser's thread.
    static void NoteParsed(xercesc::DOMDocument* pDocument, xercesc::DOMElement* pElement,
                           const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t nCount);
    // After a write put pAdded on its element: it comes after every other attribute there.
    static void NoteAdded(xercesc::DOMAttr* pAdded);
    // After vFirst (attributes of one element) were put on it: they come first, in that
    // order, ahead of the element's others, when its document keeps places.
    static void PutFirst(const std::vector<xercesc::DOMAttr*>& vFirst);
    // After a write put pNew on its element in the place of pOld (null when it replaced none,
    // and pNew is added): pNew takes pOld's place. pOld is not released yet.
    static void NoteReplaced(const xercesc::DOMNode* pOld, xercesc::DOMAttr* pNew);
    // After zelkCopyTree copied pSource, whose document's places are pPlaces (not null), into
    // pCopy: the copy's attributes keep their places, when pCopy's document keeps any.
    static void CopyPlaces(const Places* pPlaces, const xercesc::DOMElement* pSource, xercesc::DOMElement* pCopy);
    // The attributes of attributes (an element's, any may be null) into ordered, in
    // document order by pPlaces (those of their document; null for the DOM's order);
    // ordered is emptied first.
    static void InDocumentOrder(const Places* pPlaces, const xercesc::DOMNamedNodeMap* pAttributes,
                                std::vector<const xercesc::DOMNode*>& ordered);
};
