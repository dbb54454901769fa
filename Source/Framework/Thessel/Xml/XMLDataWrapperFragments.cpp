// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
// Fragments in and out of a wrapper, and the node primitives beneath them. Fragments taken
// out are new wrappers that the caller owns; fragments put in are deep-copied (zelkCopyTreeUnder,
// so that they read with their own names where they go) and stay the caller's. Every structural change rebuilds the Xalan view, which invalidates
// the Xalan nodes taken before it, so the active single node is cleared each time.
#include "XMLDataWrapper.h"

#include <memory>
#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "AttributeOrder.h"
#include "DOMTreeCopy.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

using xercesc::DOMAttr;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMException;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNode;
using xercesc::DOMText;

namespace
{

const char* const kReadOnly = "Contained Data is Read Only";

zelkString DomErrorText(const char* szOperation, const DOMException& e)
{
    zelkString strError;
    strError.Format("Error in %s: Err = %d, Desc = %s", szOperation, static_cast<int>(e.code),
                    zelkString(e.getMessage()).c_str());
    return strError;
}

// Takes every child of pNode out of the tree (attributes are not children, but the node
// type is checked as the DOM allows it) and hands them to the caller, who releases them
// once the Xalan view no longer refers to them. Failures stop the clearing quietly.
std::vector<DOMNode*> DetachChildren(DOMNode* pNode)
{
    std::vector<DOMNode*> vRemoved;
    try
    {
        DOMNode* pChild = pNode->getFirstChild();
        while (pChild != nullptr)
        {
            DOMNode* pNext = pChild->getNextSibling();
            if (pChild->getNodeType() != DOMNode::ATTRIBUTE_NODE)
                vRemoved.push_back(pNode->removeChild(pChild));
            pChild = pNext;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return vRemoved;
}

void ReleaseNodes(std::vector<DOMNode*>& vNodes)
{
    for (DOMNode* pNode : vNodes)
    {
        try
        {
            if (pNode != nullptr)
                pNode->release();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    vNodes.clear();
}

ThesselFactory* Factory()
{
    return ThesselFactory::GetThesselFactory();
}

// The Xerces node behind the active single node, or null when there is none.
DOMNode* ActiveDOMNode(xalanc::XalanNode* pActive, BOOL bActive, const zelkDOMDocumentType& document)
{
    if (!bActive || pActive == nullptr || document.pDocumentWrapper == nullptr)
        return nullptr;
    return const_cast<DOMNode*>(document.pDocumentWrapper->DOMNodeOf(pActive));
}

// True when pNode is pDocument or one of its nodes.
bool BelongsTo(DOMNode* pNode, DOMDocument* pDocument)
{
    if (pNode->getNodeType() == DOMNode::DOCUMENT_NODE)
        return pNode == pDocument;
    return pNode->getOwnerDocument() == pDocument;
}

} // namespace

// ---- Node primitives ----

bool XMLDataWrapper::AppendXMLToRawNode(DOMNode* domNode, DOMNode* newNode, bool bAppend)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = kReadOnly;
        return false;
    }
    DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
    if (domNode == nullptr || newNode == nullptr || pDocument == nullptr)
        return false;
    std::vector<DOMNode*> vRemoved;
    try
    {
        // A node of another document cannot take the copy (the append below fails): its
        // children are left alone.
        if (!bAppend && BelongsTo(domNode, pDocument))
            vRemoved = DetachChildren(domNode);
        domNode->appendChild(zelkCopyTreeUnder(pDocument, newNode, domNode));
        AfterStructureChange();
        ReleaseNodes(vRemoved);
        return true;
    }
    catch (const DOMException& e)
    {
        m_sLastError = DomErrorText("AppendXMLToActiveNode", e);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in AppendXMLToActiveNode";
    }
    // Children already taken out must leave the Xalan view before they are released.
    if (!vRemoved.empty())
    {
        try
        {
            AfterStructureChange();
            ReleaseNodes(vRemoved);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    return false;
}

bool XMLDataWrapper::AppendDataToRawNode(DOMNode* spNode, const char* szName, const char* szData, bool /*bAppend*/)
{
    DocumentLock lock(this);
    if (!m_bFileLoaded || spNode == nullptr)
        return false;
    try
    {
        DOMElement* pElement = CreateNewElement(zelkString(szName), m_ActiveDocument.pDOMDocument);
        DOMText* pText = CreateNewTextNode(zelkString(szData), m_ActiveDocument.pDOMDocument);
        if (pElement == nullptr || pText == nullptr)
            return false;
        pElement->appendChild(pText);
        spNode->appendChild(pElement);
        AfterStructureChange();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Exception in AppendDataToActiveNode";
    }
    return false;
}

bool XMLDataWrapper::AdoptIntoRawNode(DOMNode* domNode, DOMNode* newNode)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = kReadOnly;
        return false;
    }
    DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
    if (domNode == nullptr || newNode == nullptr || pDocument == nullptr || !BelongsTo(domNode, pDocument) ||
        newNode->getOwnerDocument() != pDocument || newNode->getParentNode() != nullptr)
        return false;
    try
    {
        domNode->appendChild(newNode);
        AfterStructureChange();
        return true;
    }
    catch (const DOMException& e)
    {
        m_sLastError = DomErrorText("AdoptIntoRawNode", e);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in AdoptIntoRawNode";
    }
    return false;
}

bool XMLDataWrapper::ReplaceRawNodeWithXML(DOMNode* domNode, DOMNode* newNode)
{
    DocumentLock lock(this);
    try
    {
        if (domNode == nullptr || newNode == nullptr)
        {
            m_sLastError = "Source Node is NULL!!!";
            return false;
        }
        DOMNode* pParent = domNode->getParentNode();
        if (pParent == nullptr)
        {
            m_sLastError = "Parent Node is NULL!!!";
            return false;
        }
        DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
        DOMNode* pCopy = zelkCopyTreeUnder(pDocument, newNode, pParent);
        if (pCopy == nullptr)
        {
            m_sLastError = "Cannot import Node!!!";
            return false;
        }
        DOMNode* pReplaced = pParent->replaceChild(pCopy, domNode);
        if (pReplaced == nullptr)
        {
            m_sLastError = "Cannot Replace Node!!!";
            return false;
        }
        // The view still refers to the replaced node until it is rebuilt.
        AfterStructureChange();
        pReplaced->release();
        return true;
    }
    catch (const DOMException& e)
    {
        m_sLastError = DomErrorText("ReplaceActiveNodeWithXML", e);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in ReplaceActiveNodeWithXML";
    }
    return false;
}

bool XMLDataWrapper::InsertXMLBeforeRawNode(DOMNode* domNode, DOMNode* refNode, DOMNode* newNode)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = kReadOnly;
        return false;
    }
    if (refNode == nullptr)
        return AppendXMLToRawNode(domNode, newNode, true);
    DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
    if (domNode == nullptr || newNode == nullptr || pDocument == nullptr)
        return false;
    try
    {
        domNode->insertBefore(zelkCopyTreeUnder(pDocument, newNode, domNode), refNode);
        AfterStructureChange();
        return true;
    }
    catch (const DOMException& e)
    {
        m_sLastError = DomErrorText("AppendXMLToActiveNode", e);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in AppendXMLToActiveNode";
    }
    return false;
}

// ---- The same on the active node ----

bool XMLDataWrapper::UpdateActiveNode(const char* szData)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = kReadOnly;
        return false;
    }
    try
    {
        DOMNode* pNode = ActiveDOMNode(m_ptrSingleNode, m_bSingleNodeActive, m_ActiveDocument);
        return pNode != nullptr && UpdateRawNode(pNode, szData);
    }
    catch (const DOMException& e)
    {
        m_sLastError.Format("Error in UpdateActiveNode Active Node with %s: Err = %d, Desc = %s",
                            zelkString(szData).c_str(), static_cast<int>(e.code), zelkString(e.getMessage()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.Format("Unknown Error in UpdateActiveNode Active Node with %s", zelkString(szData).c_str());
    }
    return false;
}

bool XMLDataWrapper::AppendXMLToActiveNode(DOMNode* newNode, bool bAppend)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = kReadOnly;
        return false;
    }
    try
    {
        DOMNode* pNode = ActiveDOMNode(m_ptrSingleNode, m_bSingleNodeActive, m_ActiveDocument);
        return pNode != nullptr && AppendXMLToRawNode(pNode, newNode, bAppend);
    }
    catch (const DOMException& e)
    {
        m_sLastError = DomErrorText("AppendXMLToActiveNode", e);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in AppendXMLToActiveNode";
    }
    return false;
}

bool XMLDataWrapper::ReplaceActiveNodeWithXML(DOMNode* newNode)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = kReadOnly;
        return false;
    }
    try
    {
        DOMNode* pNode = ActiveDOMNode(m_ptrSingleNode, m_bSingleNodeActive, m_ActiveDocument);
        return pNode != nullptr && ReplaceRawNodeWithXML(pNode, newNode);
    }
    catch (const DOMException& e)
    {
        m_sLastError = DomErrorText("ReplaceActiveNodeWithXML", e);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in ReplaceActiveNodeWithXML";
    }
    return false;
}

// ---- Fragments in ----

bool XMLDataWrapper::FindFragmentTarget(const char* szName, XMLDataWrapper* xmlVal, BOOL bRoot,
                                        DOMNode*& pTarget)
{
    if (xmlVal == nullptr || !xmlVal->Loaded())
        return false;
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    pTarget = RetrieveNode(strQuery.c_str(), bRoot, true);
    return true;
}

bool XMLDataWrapper::SetDataXML(const char* szName, XMLDataWrapper* xmlVal, bool bAppend, BOOL bRoot)
{
    DocumentLock lock(this);
    DOMNode* pTarget = nullptr;
    if (!FindFragmentTarget(szName, xmlVal, bRoot, pTarget))
        return false;
    DOMNode* pSource = xmlVal->GetRawDOM(TRUE, false);
    return AppendXMLToRawNode(pTarget, pSource, bAppend);
}

bool XMLDataWrapper::SetDataXML(const char* szName, const char* szXML, bool bAppend, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        ThesselFactory* pFactory = Factory();
        std::unique_ptr<XMLDataWrapper> pParsed(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(szXML, false)
                                                                    : nullptr);
        if (!pParsed)
            return false;
        if (pParsed->Loaded())
            return SetDataXML(szName, pParsed.get(), bAppend, bRoot);
        m_sLastError = pParsed->GetLastError();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

bool XMLDataWrapper::ReplaceDataXML(const char* szName, XMLDataWrapper* xmlVal, BOOL bRoot)
{
    DocumentLock lock(this);
    DOMNode* pTarget = nullptr;
    if (!FindFragmentTarget(szName, xmlVal, bRoot, pTarget))
        return false;
    DOMNode* pSource = xmlVal->GetRawDOM(TRUE, false);
    return ReplaceRawNodeWithXML(pTarget, pSource);
}

bool XMLDataWrapper::ReplaceDataXML(const char* szName, const char* szXML, BOOL /*bRoot: resolved from the root*/)
{
    DocumentLock lock(this);
    try
    {
        ThesselFactory* pFactory = Factory();
        std::unique_ptr<XMLDataWrapper> pParsed(pFactory != nullptr ? pFactory->GetNewXMLDataWrapper(szXML, false)
                                                                    : nullptr);
        if (pParsed && pParsed->Loaded())
            return ReplaceDataXML(szName, pParsed.get(), TRUE);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}

bool XMLDataWrapper::ReplaceDataContents(const char* szName, XMLDataWrapper* xmlVal, BOOL bRoot)
{
    DocumentLock lock(this);
    DOMNode* pTarget = nullptr;
    if (!FindFragmentTarget(szName, xmlVal, bRoot, pTarget))
        return false;
    if (pTarget == nullptr || xmlVal->GetRawDOM(TRUE, false) == nullptr)
        return false;

    // Each child leaves the view before it is released.
    try
    {
        DOMNode* pChild = pTarget->getFirstChild();
        while (pChild != nullptr)
        {
            DOMNode* pNext = pChild->getNextSibling();
            if (pChild->getNodeType() != DOMNode::ATTRIBUTE_NODE)
            {
                DOMNode* pRemoved = pTarget->removeChild(pChild);
                AfterStructureChange();
                pRemoved->release();
            }
            pChild = pNext;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }

    bool bResult = false;
    try
    {
        bResult = true;
        DOMNode* pSource = xmlVal->GetRawDOM(TRUE, false);

        DOMNamedNodeMap* pSourceAttributes = pSource->getAttributes();
        DOMNamedNodeMap* pTargetAttributes = pTarget->getAttributes();
        if (pSourceAttributes != nullptr && pTargetAttributes != nullptr && pSourceAttributes->getLength() > 0)
        {
            std::vector<DOMNode*> vReplaced;
            // In the source's order: a replaced attribute keeps its place, a new one comes last.
            std::vector<const DOMNode*> vSourceOrder;
            zelkAttributeOrder::InDocumentOrder(zelkAttributeOrder::PlacesOf(pSource->getOwnerDocument()),
                                                pSourceAttributes, vSourceOrder);
            for (const DOMNode* pSourceAttribute : vSourceOrder)
            {
                DOMNode* pCopy = m_ActiveDocument.pDOMDocument->importNode(pSourceAttribute, false);
                DOMNode* pOld = pTargetAttributes->setNamedItem(pCopy);
                zelkAttributeOrder::NoteReplaced(pOld, static_cast<xercesc::DOMAttr*>(pCopy));
                if (pOld != nullptr)
                    vReplaced.push_back(pOld);
            }
            // Attribute nodes were added or replaced: the view must not keep the old ones.
            AfterStructureChange();
            ReleaseNodes(vReplaced);
        }

        for (DOMNode* pChild = pSource->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == DOMNode::ATTRIBUTE_NODE)
                continue;
            if (!AppendXMLToRawNode(pTarget, pChild, true))
            {
                bResult = false;
                break;
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in ReplaceDataContents";
    }
    return bResult;
}

// ---- Fragments out ----

XMLDataWrapper* XMLDataWrapper::GetDataXML(const char* szName, BOOL bRoot, bool bReadOnly)
{
    DocumentLock lock(this);
    try
    {
        if (bReadOnly)
            return GetReadOnlyDataXML(szName, bRoot);
        ThesselFactory* pFactory = Factory();
        if (pFactory == nullptr)
            return nullptr;
        if (m_bReadOnly)
            return pFactory->GetNewXMLDataWrapper(GetContainedXML(szName, bRoot, true).c_str(), false);
        const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
        DOMNode* pNode = RetrieveNode(strQuery.c_str(), bRoot, false);
        return pNode != nullptr ? pFactory->GetNewXMLDataWrapper(pNode) : nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataXML";
    }
    return nullptr;
}

XMLDataWrapper* XMLDataWrapper::GetDataXML(BOOL bRoot, bool bReadOnly)
{
    DocumentLock lock(this);
    try
    {
        if (bReadOnly)
            return GetReadOnlyDataXML("", bRoot);
        ThesselFactory* pFactory = Factory();
        if (pFactory == nullptr)
            return nullptr;
        if (m_bReadOnly)
            return pFactory->GetNewXMLDataWrapper(GetContainedXML(TRUE, true).c_str(), false);
        DOMNode* pNode = GetRawDOM(bRoot, false);
        return pNode != nullptr ? pFactory->GetNewXMLDataWrapper(pNode) : nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataXML";
    }
    return nullptr;
}

XMLDataWrapper* XMLDataWrapper::GetReadOnlyDataXML(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    XMLDataWrapper* pResult = nullptr;
    try
    {
        const zelkString strText = (szName != nullptr && *szName != 0) ? GetContainedXML(szName, bRoot, false)
                                                                        : GetContainedXML(bRoot, false);
        if (strText.empty())
            return nullptr;
        ThesselFactory* pFactory = Factory();
        if (pFactory == nullptr)
            return nullptr;
        pResult = pFactory->GetNewXMLDataWrapper(true, "");
        if (pResult != nullptr)
            pResult->LoadFromXML(strText.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unhandled Exception in GetReadOnlyDataXML";
    }
    return pResult;
}
