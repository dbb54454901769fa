// The document order of an element's attributes in a writable document: the order the text
// held them in, then those a write added, in the order added; both wrappers show that order
// to XPath. The DOM keeps an element's attributes sorted by name and cannot be told
// otherwise, so where the document order is not the DOM's, each attribute of the element
// carries its place as user data of the DOM. Copies made by zelkCopyTree keep the places;
// an attribute that carries none comes after those that do, in the DOM's order.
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
    // After the parser made pElement from the first nCount of attributes, in the text's
    // order. The parser's thread.
    static void NoteParsed(xercesc::DOMElement* pElement, const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                           XMLSize_t nCount);
    // After a write put pAdded on its element: it comes after every other attribute there.
    static void NoteAdded(xercesc::DOMAttr* pAdded);
    // Whether an attribute of pDocument (may be null) was given a place: without one, every
    // element's attributes are in document order as the DOM keeps them.
    static bool AnyPlaced(const xercesc::DOMDocument* pDocument);
    // After zelkCopyTree copied pSource into pCopy: the copy's attributes keep their places.
    static void CopyPlaces(const xercesc::DOMElement* pSource, xercesc::DOMElement* pCopy);
    // The attributes of attributes (an element's, any may be null) into ordered, in
    // document order; ordered is emptied first.
    static void InDocumentOrder(const xercesc::DOMNamedNodeMap* pAttributes,
                                std::vector<const xercesc::DOMNode*>& ordered);
};
