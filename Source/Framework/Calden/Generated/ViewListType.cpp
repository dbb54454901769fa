// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ViewListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "ViewMapType.h"
#include "XMLDataWrapper.h"

// ViewListType

ViewListType::ViewListType(bool bBuildFromScratch)
    : ViewListType(bBuildFromScratch, "ViewList")
{
}

ViewListType::ViewListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ViewListType::~ViewListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapViewList, m_ViewList);
}

zelkString ViewListType::GetElementPredicate()
{
    return zelkString();
}

void ViewListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ViewListType::GetBaseType()
{
    return "ViewListType";
}

void ViewListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ViewListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            {
                const zelkString sListId = element.Query() + "/View";
                if (pMergeData->LoadNodeList("View", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@name", 0);
                            MergeElement(sFeatureID, m_MapViewList, m_ViewList, pMergeData,
                                         new ViewMapType(false), sKey, "name", "View");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString ViewListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ViewListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ViewListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ViewListType* pCopy = new ViewListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ViewListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_ViewList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ViewListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ViewList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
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

bool ViewListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ViewListType& self = static_cast<ViewListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ViewList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool ViewListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ViewList)
        {
            if (pEntry == nullptr)
                continue;
            ViewMapType* pTyped = static_cast<ViewMapType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("View", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ViewListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "View")
                AddView(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "name"));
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

void ViewListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ViewListType& self = static_cast<ViewListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("View"))
            reader.ReadChildEntry(self.NewViewEntry(), reader.ChildAttribute("name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("View"))
            self.KeepViewEntry(reader.TakeChildEntry<ViewMapType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kViewListTypeText(typeid(ViewListType), &ViewListType::WriteMembersText);
const DataEventRegistration kViewListTypeEvents(typeid(ViewListType), &ViewListType::ReadMemberEvents);
} // namespace

void ViewListType::ResetDataMembers()
{
    ClearView();
}

int ViewListType::GetViewLength()
{
    return static_cast<int>(m_ViewList.size());
}

ViewMapType* ViewListType::GetView(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ViewList.size()))
        return nullptr;
    return static_cast<ViewMapType*>(m_ViewList[static_cast<size_t>(Index)]);
}

ViewMapType* ViewListType::GetView(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapViewList.getValue(sName, pEntry);
    return static_cast<ViewMapType*>(pEntry);
}

void ViewListType::AddNewView(ViewMapType* szNew, const zelkString& sName)
{
    m_MapViewList.setValue(sName, szNew);
    m_ViewList.push_back(szNew);
}

bool ViewListType::RemoveView(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ViewList.begin(); it != m_ViewList.end(); ++it)
    {
        ViewMapType* pEntry = static_cast<ViewMapType*>(*it);
        if (pEntry == nullptr || pEntry->Getname() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ViewList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapViewList, pEntry);
        delete pEntry;
        m_MapViewList.remove(sName);
        return true;
    }
    m_MapViewList.remove(sName);
    return false;
}

bool ViewListType::AutoFillTypeInfo()
{
    return true;
}

bool ViewListType::AddView(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ViewMapType* pEntry = NewViewEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepViewEntry(pEntry, sName);
}

ViewMapType* ViewListType::NewViewEntry()
{
    ViewMapType* pEntry = MakeNamed<ViewMapType>(m_bBuildFromScratch, "View");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool ViewListType::KeepViewEntry(ViewMapType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapViewList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for View, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ViewList, pEntry);
    return true;
}

void ViewListType::ClearView()
{
    DataClassSupport::DeleteEntries(m_MapViewList, m_ViewList);
}

void ViewListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ViewList)
    {
        if (pEntry != nullptr)
            static_cast<ViewMapType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
