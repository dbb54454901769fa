#include "XercesDocumentView.h"

#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>

using xalanc::XalanNode;
using xalanc::XercesDocumentWrapper;

zelkXercesDocumentView::zelkXercesDocumentView(xercesc::MemoryManager& theManager,
                                               const xercesc::DOMDocument* pDocument)
    : XercesDocumentWrapper(theManager, pDocument, false, true, false)
{
    FillMap();
}

XalanNode* zelkXercesDocumentView::MapNode(XercesDocumentWrapper* pView, const xercesc::DOMNode* pNode)
{
    if (pView == nullptr || pNode == nullptr)
        return nullptr;
    if (const zelkXercesDocumentView* pOwn = dynamic_cast<const zelkXercesDocumentView*>(pView))
    {
        const auto found = pOwn->m_nodes.find(pNode);
        if (found != pOwn->m_nodes.end())
            return found->second;
    }
    return pView->mapNode(pNode);
}

void zelkXercesDocumentView::AfterRebuild(XercesDocumentWrapper* pView)
{
    if (zelkXercesDocumentView* pOwn = dynamic_cast<zelkXercesDocumentView*>(pView))
        pOwn->FillMap();
}

// Document order without recursion: in-memory documents have no depth bound.
void zelkXercesDocumentView::FillMap()
{
    m_nodes.clear();
    XalanNode* pNode = getFirstChild();
    while (pNode != nullptr)
    {
        m_nodes.emplace(mapNode(pNode), pNode);
        if (const xalanc::XalanNamedNodeMap* pAttributes = pNode->getAttributes())
        {
            for (xalanc::XalanSize_t i = 0; i < pAttributes->getLength(); ++i)
            {
                XalanNode* pAttribute = pAttributes->item(i);
                m_nodes.emplace(mapNode(pAttribute), pAttribute);
            }
        }
        if (XalanNode* pChild = pNode->getFirstChild())
        {
            pNode = pChild;
            continue;
        }
        while (pNode != nullptr && pNode->getNextSibling() == nullptr)
        {
            pNode = pNode->getParentNode();
            if (pNode == this)
                pNode = nullptr;
        }
        if (pNode != nullptr)
            pNode = pNode->getNextSibling();
    }
}
