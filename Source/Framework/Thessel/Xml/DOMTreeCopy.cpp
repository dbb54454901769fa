#include "DOMTreeCopy.h"

#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "AttributeOrder.h"
#include "OuterPrefixes.h"
#include "XercesInternals.h"

using xercesc::DOMNode;

namespace
{

// pSource's copy without its children, in pDocument: an element's attributes keep their
// places, when its document gave any.
DOMNode* CopyAlone(xercesc::DOMDocument* pDocument, const DOMNode* pSource, const zelkAttributeOrder::Places* pPlaces)
{
    DOMNode* pCopy = pDocument->importNode(pSource, false);
    if (pPlaces != nullptr && pSource->getNodeType() == DOMNode::ELEMENT_NODE)
        zelkAttributeOrder::CopyPlaces(pPlaces, static_cast<const xercesc::DOMElement*>(pSource),
                                       static_cast<xercesc::DOMElement*>(pCopy));
    return pCopy;
}

// The nodes whose children the copy makes node by node; any other node is copied by the
// library whole, which for an attribute or an entity reference is not a walk of children
// and never nests.
bool CopiedByChildren(const DOMNode* pNode)
{
    const DOMNode::NodeType type = pNode->getNodeType();
    return type == DOMNode::ELEMENT_NODE || type == DOMNode::DOCUMENT_FRAGMENT_NODE;
}

// A copy being filled: its source and itself. Each child is a new node of the copy's document,
// in no tree and never a fragment, copied from a tree that held it, so it is put on the list
// of children as the parser puts its nodes, without appendChild's checks.
struct OpenCopy
{
    OpenCopy(const DOMNode* pFrom, DOMNode* pMade) : pSource(pFrom), pCopy(pMade) {}
    void Append(DOMNode* pChild) { zelkXercesInternals::AppendNewChild(pCopy, pChild); }

    const DOMNode* pSource;
    DOMNode* pCopy;
};

} // namespace

DOMNode* zelkCopyTree(xercesc::DOMDocument* pDocument, const DOMNode* pSource)
{
    if (pDocument == nullptr || pSource == nullptr)
        return nullptr;
    if (!CopiedByChildren(pSource))
        return pDocument->importNode(pSource, true);
    // Each copy is put under its parent's copy once it is whole, while the parent's copy is
    // still on its own, as the library's copy does: a node added under a parent makes the
    // library look through the parent's ancestors, which would cost the depth each time.
    std::vector<OpenCopy> open;
    // Room for the depth of most documents at once, where growing by doubling allocated at
    // the first levels of every copy.
    open.reserve(16);
    const zelkAttributeOrder::Places* pPlaces = zelkAttributeOrder::PlacesOf(pSource->getOwnerDocument());
    DOMNode* const pTop = CopyAlone(pDocument, pSource, pPlaces);
    open.emplace_back(pSource, pTop);
    const DOMNode* pNext = pSource->getFirstChild();
    for (;;)
    {
        if (pNext != nullptr)
        {
            if (CopiedByChildren(pNext))
            {
                open.emplace_back(pNext, CopyAlone(pDocument, pNext, pPlaces));
                pNext = pNext->getFirstChild();
                continue;
            }
            open.back().Append(pDocument->importNode(pNext, true));
            pNext = pNext->getNextSibling();
            continue;
        }
        const OpenCopy done = open.back();
        open.pop_back();
        if (open.empty())
            return pTop;
        open.back().Append(done.pCopy);
        pNext = done.pSource->getNextSibling();
    }
}

void zelkDeclareOuterPrefixes(const DOMNode* pSource, DOMNode* pCopy, const DOMNode* pPlace)
{
    if (pSource == nullptr || pCopy == nullptr || pCopy->getNodeType() != DOMNode::ELEMENT_NODE ||
        pSource->getNodeType() != DOMNode::ELEMENT_NODE)
        return;
    const std::vector<zelkOuterPrefixes::Declaration> vNeeded = zelkOuterPrefixes::Needed<zelkOuterPrefixes::DOMTree>(
        pSource, zelkOuterPrefixes::ScopeAt<zelkOuterPrefixes::DOMTree>(pPlace));
    if (vNeeded.empty())
        return;
    xercesc::DOMElement* pElement = static_cast<xercesc::DOMElement*>(pCopy);
    std::vector<xercesc::DOMAttr*> vAdded;
    for (const zelkOuterPrefixes::Declaration& declaration : vNeeded)
    {
        pElement->setAttributeNS(xercesc::XMLUni::fgXMLNSURIName, declaration.first.c_str(), declaration.second.c_str());
        if (xercesc::DOMAttr* pAttribute = pElement->getAttributeNode(declaration.first.c_str()))
            vAdded.push_back(pAttribute);
    }
    zelkAttributeOrder::PutFirst(vAdded);
}

DOMNode* zelkCopyTreeUnder(xercesc::DOMDocument* pDocument, const DOMNode* pSource, const DOMNode* pPlace)
{
    DOMNode* pCopy = zelkCopyTree(pDocument, pSource);
    zelkDeclareOuterPrefixes(pSource, pCopy, pPlace);
    return pCopy;
}
