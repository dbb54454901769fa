#include "AttributeOrder.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <xercesc/util/XMLString.hpp>

using xercesc::DOMAttr;
using xercesc::DOMElement;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNode;

namespace
{

// The user data an attribute's place is kept under.
const XMLCh kPlaceKey[] = u"zelkAttributePlace";

// An attribute's place, counting from 1; 0 when it carries none.
std::uintptr_t PlaceOf(const DOMNode* pAttribute)
{
    return reinterpret_cast<std::uintptr_t>(pAttribute->getUserData(kPlaceKey));
}

// The document is marked too, so that a document none of whose attributes has a place costs
// its readers no look at each attribute.
void SetPlace(DOMNode* pAttribute, std::uintptr_t nPlace)
{
    pAttribute->setUserData(kPlaceKey, reinterpret_cast<void*>(nPlace), nullptr);
    if (xercesc::DOMDocument* pDocument = pAttribute->getOwnerDocument())
        pDocument->setUserData(kPlaceKey, reinterpret_cast<void*>(1), nullptr);
}

// Attributes without a place come after those with one.
std::uintptr_t Rank(const DOMNode* pAttribute)
{
    const std::uintptr_t nPlace = PlaceOf(pAttribute);
    return nPlace != 0 ? nPlace : std::numeric_limits<std::uintptr_t>::max();
}

} // namespace

void zelkAttributeOrder::NoteParsed(DOMElement* pElement, const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                                    XMLSize_t nCount)
{
    if (nCount < 2 || pElement == nullptr)
        return;
    // The DOM keeps them sorted by name: a text that holds them so needs nothing noted.
    XMLSize_t nSorted = 1;
    while (nSorted < nCount && xercesc::XMLString::compareString(attributes.elementAt(nSorted - 1)->getQName(),
                                                                attributes.elementAt(nSorted)->getQName()) < 0)
        ++nSorted;
    if (nSorted == nCount)
        return;
    for (XMLSize_t i = 0; i < nCount; ++i)
    {
        if (DOMAttr* pAttribute = pElement->getAttributeNode(attributes.elementAt(i)->getQName()))
            SetPlace(pAttribute, i + 1);
    }
}

void zelkAttributeOrder::NoteAdded(DOMAttr* pAdded)
{
    const DOMElement* pOwner = pAdded != nullptr ? pAdded->getOwnerElement() : nullptr;
    if (pOwner == nullptr)
        return;
    std::vector<const DOMNode*> ordered;
    InDocumentOrder(pOwner->getAttributes(), ordered);
    // Last in the DOM's order, where no attribute carries a place: that order is the document's.
    if (ordered.empty() || (ordered.back() == pAdded && PlaceOf(ordered.front()) == 0))
        return;
    std::uintptr_t nPlace = 0;
    for (const DOMNode* pAttribute : ordered)
    {
        if (pAttribute != pAdded)
            SetPlace(const_cast<DOMNode*>(pAttribute), ++nPlace);
    }
    SetPlace(pAdded, ++nPlace);
}

bool zelkAttributeOrder::AnyPlaced(const xercesc::DOMDocument* pDocument)
{
    return pDocument != nullptr && pDocument->getUserData(kPlaceKey) != nullptr;
}

void zelkAttributeOrder::CopyPlaces(const DOMElement* pSource, DOMElement* pCopy)
{
    const DOMNamedNodeMap* pAttributes = pSource->getAttributes();
    const XMLSize_t nCount = pAttributes != nullptr ? pAttributes->getLength() : 0;
    if (nCount < 2)
        return;
    for (XMLSize_t i = 0; i < nCount; ++i)
    {
        const DOMNode* pAttribute = pAttributes->item(i);
        const std::uintptr_t nPlace = PlaceOf(pAttribute);
        if (nPlace == 0)
            continue;
        if (DOMAttr* pCopied = pCopy->getAttributeNode(pAttribute->getNodeName()))
            SetPlace(pCopied, nPlace);
    }
}

void zelkAttributeOrder::InDocumentOrder(const DOMNamedNodeMap* pAttributes, std::vector<const DOMNode*>& ordered)
{
    ordered.clear();
    const XMLSize_t nCount = pAttributes != nullptr ? pAttributes->getLength() : 0;
    bool bPlaced = false;
    for (XMLSize_t i = 0; i < nCount; ++i)
    {
        const DOMNode* pAttribute = pAttributes->item(i);
        ordered.push_back(pAttribute);
        bPlaced = bPlaced || PlaceOf(pAttribute) != 0;
    }
    if (bPlaced)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const DOMNode* pLeft, const DOMNode* pRight) { return Rank(pLeft) < Rank(pRight); });
}
