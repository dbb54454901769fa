// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "GUIConfigurationsType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "GUIConfigListType.h"
#include "LaneConfigRefListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// GUIConfigurationsType

GUIConfigurationsType::GUIConfigurationsType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_LaneConfigRefList(nullptr),
      m_GUIConfigList(nullptr)
{
    // The base constructor receives no name, so it is set here. Both lists start out null and are
    // created on first need, which is why their users test for null.
    SetContainerName("GUIConfigurations");
}

GUIConfigurationsType::~GUIConfigurationsType()
{
    // Both lists are owned by this object. Deleting a null pointer is harmless, so lists that were
    // never created need no test.
    delete m_LaneConfigRefList;
    delete m_GUIConfigList;
}

zelkString GUIConfigurationsType::GetElementPredicate()
{
    return zelkString();
}

// Drops this object's own pointer under the same condition as in GUIConfigType, then passes the
// request on.
void GUIConfigurationsType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // Done whatever the test above decided, because a list can hold a different document from its
    // parent, such as a merge source.
    ReleaseEntryReferences(pData);
}

zelkString GUIConfigurationsType::GetBaseType()
{
    return "GUIConfigurationsType";
}

void GUIConfigurationsType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges the two lists one after the other, each by one of two routes: a list already in use
// merges the source's content into itself, while a missing or not Valid one is attached to the
// source's element.
bool GUIConfigurationsType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // A list that the source does not mention is left alone, not emptied.
            if (pMergeData->NodeExists("LaneConfigRefList", 0))
            {
                // Moves the document's position to the list's element; both branches below work
                // from there.
                pMergeData->SelectNode("LaneConfigRefList", 0);
                if (m_LaneConfigRefList != nullptr && m_LaneConfigRefList->Valid())
                {
                    m_LaneConfigRefList->SetContainerName("LaneConfigRefList");
                    m_LaneConfigRefList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // A list that exists but is not Valid is reused, so pointers handed out
                    // earlier by the getter still point to a live object.
                    if (m_LaneConfigRefList == nullptr)
                        m_LaneConfigRefList = new LaneConfigRefListType(false);
                    // Name and feature ID are set before the list is given its node, so they are
                    // in place when it starts to use the document.
                    m_LaneConfigRefList->SetContainerName("LaneConfigRefList");
                    m_LaneConfigRefList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_LaneConfigRefList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Steps back to this object's element. Without it, the search for GUIConfigList
                // would start inside LaneConfigRefList.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("GUIConfigList", 0))
            {
                pMergeData->SelectNode("GUIConfigList", 0);
                if (m_GUIConfigList != nullptr && m_GUIConfigList->Valid())
                {
                    m_GUIConfigList->SetContainerName("GUIConfigList");
                    m_GUIConfigList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_GUIConfigList == nullptr)
                        m_GUIConfigList = new GUIConfigListType(false);
                    m_GUIConfigList->SetContainerName("GUIConfigList");
                    m_GUIConfigList->SetFeatureID(GetFeatureID());
                    // Fetched after SelectNode, since the active node has to be the list's element
                    // and not its parent.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_GUIConfigList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
        }
        // Outside the Found test, so it also runs when the source lacks this element.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // If PassOn returns, control goes on past this handler to the release of the source
        // document, so a failed merge does not leave the lists pointing at it. A list merged
        // before the throw keeps its new content.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString GUIConfigurationsType::GetAttributeList()
{
    return zelkString();
}

ParameterList* GUIConfigurationsType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The list pointers are not copied: the new object starts with null lists and LoadCopy does the
// filling. Sharing a list would make both destructors delete it. The caller owns the result.
TypedDataContainer* GUIConfigurationsType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    GUIConfigurationsType* pCopy = new GUIConfigurationsType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool GUIConfigurationsType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Without an element for this object the lists are not dumped either, and the result is
        // true.
        if (pElement == nullptr)
            return true;
        // The call stands before && so that it runs even when bResult is already false; the other
        // way round, a failure in the first list would skip the second. The lists are asked for
        // merge attributes whatever bIncludeMergeAttributes says.
        if (m_LaneConfigRefList != nullptr)
            bResult = m_LaneConfigRefList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_GUIConfigList != nullptr)
            bResult = m_GUIConfigList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds this element under pParentNode and lets each list build itself beneath it. Here, unlike
// in DumpMergeContents, the lists receive the caller's bIncludeMergeAttributes.
bool GUIConfigurationsType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        if (m_LaneConfigRefList != nullptr)
        {
            // Receives the list's node, which is not used further; the caller is given this
            // object's own element. It starts as null because a failed dump may leave it unset.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_LaneConfigRefList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_GUIConfigList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_GUIConfigList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Reached even when a list has failed, so pPassedCurrent can be set although the result is
        // false.
        pPassedCurrent = element.Finish();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool GUIConfigurationsType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    GUIConfigurationsType& self = static_cast<GUIConfigurationsType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // A null list is left out of the output and is no failure; a list that cannot be written ends
    // the work before the next one.
    if (self.m_LaneConfigRefList != nullptr && !writer.Child(*self.m_LaneConfigRefList))
        return false;
    if (self.m_GUIConfigList != nullptr && !writer.Child(*self.m_GUIConfigList))
        return false;
    return true;
}

bool GUIConfigurationsType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // SelectNode comes first in the condition, so the position can move even when the list is
        // null. That is why Reactivate stands outside the if. A list whose element is not in the
        // document is not written.
        if (m_ContainedData->SelectNode("LaneConfigRefList", 0) && m_LaneConfigRefList != nullptr)
            m_LaneConfigRefList->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("GUIConfigList", 0) && m_GUIConfigList != nullptr)
            m_GUIConfigList->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Walks the children of pNode and gives each known list its own node in the same document. The
// lists borrow that document, so it must outlive their use of it or be released through
// ReleaseEntryReferences.
bool GUIConfigurationsType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "LaneConfigRefList")
            {
                // Created on the first matching child only; a repeated element attaches the same
                // list object again, so nothing leaks.
                if (m_LaneConfigRefList == nullptr)
                    m_LaneConfigRefList = new LaneConfigRefListType(false);
                m_LaneConfigRefList->SetContainerName("LaneConfigRefList");
                m_LaneConfigRefList->SetFeatureID(GetFeatureID());
                m_LaneConfigRefList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "GUIConfigList")
            {
                if (m_GUIConfigList == nullptr)
                    m_GUIConfigList = new GUIConfigListType(false);
                m_GUIConfigList->SetContainerName("GUIConfigList");
                m_GUIConfigList->SetFeatureID(GetFeatureID());
                m_GUIConfigList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        // A read-only object drops its document once read; its entries must not keep it.
        if (m_bReadOnly && !m_bChildContainer)
            ReleaseEntryReferences(m_ContainedData);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// The reader handles a list as a whole object at the Child step. No text has to be picked up at
// ChildEnd, as GUIConfigType does for its members.
void GUIConfigurationsType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    GUIConfigurationsType& self = static_cast<GUIConfigurationsType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("LaneConfigRefList"))
            reader.ReadChildObject(self.m_LaneConfigRefList, "LaneConfigRefList", self.m_sFeatureID);
        else if (reader.ChildIs("GUIConfigList"))
            reader.ReadChildObject(self.m_GUIConfigList, "GUIConfigList", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
// Registered during static initialisation under this class's type, as the unchecked casts in both
// functions require.
const DataTextRegistration kGUIConfigurationsTypeText(typeid(GUIConfigurationsType), &GUIConfigurationsType::WriteMembersText);
const DataEventRegistration kGUIConfigurationsTypeEvents(typeid(GUIConfigurationsType), &GUIConfigurationsType::ReadMemberEvents);
} // namespace

// Resets the lists in place instead of deleting them, so pointers obtained from the getters stay
// valid.
void GUIConfigurationsType::ResetDataMembers()
{
    if (m_LaneConfigRefList != nullptr)
        m_LaneConfigRefList->ResetDataMembers();
    if (m_GUIConfigList != nullptr)
        m_GUIConfigList->ResetDataMembers();
}

// May return null if no list has been read or set. The object keeps ownership, and the pointer
// dies with it or when a different list is set.
LaneConfigRefListType* GUIConfigurationsType::GetLaneConfigRefList()
{
    return m_LaneConfigRefList;
}

// Takes ownership of the new list, which must therefore come from new and have no other owner.
// Passing null removes the current one.
void GUIConfigurationsType::SetLaneConfigRefList(LaneConfigRefListType* szNew)
{
    if (m_LaneConfigRefList != szNew)
        delete m_LaneConfigRefList;
    m_LaneConfigRefList = szNew;
}

GUIConfigListType* GUIConfigurationsType::GetGUIConfigList()
{
    return m_GUIConfigList;
}

void GUIConfigurationsType::SetGUIConfigList(GUIConfigListType* szNew)
{
    // Setting the list already held must not delete it, or the member would be left pointing at
    // freed memory: SetGUIConfigList(GetGUIConfigList()) changes nothing.
    if (m_GUIConfigList != szNew)
        delete m_GUIConfigList;
    m_GUIConfigList = szNew;
}

bool GUIConfigurationsType::AutoFillTypeInfo()
{
    return true;
}

// Makes both lists let go of pData, leaving this object's own pointer alone. It is called after a
// merge, after a read-only load and from ReleaseDocumentReference; a new list member has to be
// added here too, or it could keep a pointer to a freed document.
void GUIConfigurationsType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_LaneConfigRefList != nullptr)
        m_LaneConfigRefList->ReleaseDocumentReference(pData);
    if (m_GUIConfigList != nullptr)
        m_GUIConfigList->ReleaseDocumentReference(pData);
}
