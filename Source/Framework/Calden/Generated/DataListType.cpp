// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DataListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "DataListDataEntryType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DataListType

DataListType::DataListType(bool bBuildFromScratch)
    : DataListType(bBuildFromScratch, "DataList")
{
}

DataListType::DataListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DataListType::~DataListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDataListItemList, m_DataListItemList);
}

zelkString DataListType::GetElementPredicate()
{
    return zelkString();
}

void DataListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DataListType::GetBaseType()
{
    return "DataListType";
}

void DataListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool DataListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/DataListItem";
                if (pMergeData->LoadNodeList("DataListItem", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapDataListItemList, m_DataListItemList, pMergeData,
                                         new DataListDataEntryType(false), sKey, "Name", "DataListItem");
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

zelkString DataListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* DataListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* DataListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DataListType* pCopy = new DataListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DataListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataListItemList)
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

bool DataListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataListItemList)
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

bool DataListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DataListType& self = static_cast<DataListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DataListItemList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool DataListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DataListItemList)
        {
            if (pEntry == nullptr)
                continue;
            DataListDataEntryType* pTyped = static_cast<DataListDataEntryType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("DataListItem", pTyped->GetElementPredicate());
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

bool DataListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DataListItem")
                AddDataListItem(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void DataListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DataListType& self = static_cast<DataListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DataListItem"))
            reader.ReadChildEntry(self.NewDataListItemEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DataListItem"))
            self.KeepDataListItemEntry(reader.TakeChildEntry<DataListDataEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDataListTypeText(typeid(DataListType), &DataListType::WriteMembersText);
const DataEventRegistration kDataListTypeEvents(typeid(DataListType), &DataListType::ReadMemberEvents);
} // namespace

void DataListType::ResetDataMembers()
{
    ClearDataListItem();
}

int DataListType::GetDataListItemLength()
{
    return static_cast<int>(m_DataListItemList.size());
}

DataListDataEntryType* DataListType::GetDataListItem(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DataListItemList.size()))
        return nullptr;
    return static_cast<DataListDataEntryType*>(m_DataListItemList[static_cast<size_t>(Index)]);
}

DataListDataEntryType* DataListType::GetDataListItem(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDataListItemList.getValue(sName, pEntry);
    return static_cast<DataListDataEntryType*>(pEntry);
}

void DataListType::AddNewDataListItem(DataListDataEntryType* szNew, const zelkString& sName)
{
    m_MapDataListItemList.setValue(sName, szNew);
    m_DataListItemList.push_back(szNew);
}

bool DataListType::RemoveDataListItem(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DataListItemList.begin(); it != m_DataListItemList.end(); ++it)
    {
        DataListDataEntryType* pEntry = static_cast<DataListDataEntryType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DataListItemList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapDataListItemList, pEntry);
        delete pEntry;
        m_MapDataListItemList.remove(sName);
        return true;
    }
    m_MapDataListItemList.remove(sName);
    return false;
}

bool DataListType::AutoFillTypeInfo()
{
    return true;
}

bool DataListType::AddDataListItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DataListDataEntryType* pEntry = NewDataListItemEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDataListItemEntry(pEntry, sName);
}

DataListDataEntryType* DataListType::NewDataListItemEntry()
{
    DataListDataEntryType* pEntry = MakeNamed<DataListDataEntryType>(m_bBuildFromScratch, "DataListItem");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool DataListType::KeepDataListItemEntry(DataListDataEntryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDataListItemList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DataListItem, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DataListItemList, pEntry);
    return true;
}

void DataListType::ClearDataListItem()
{
    DataClassSupport::DeleteEntries(m_MapDataListItemList, m_DataListItemList);
}

void DataListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DataListItemList)
    {
        if (pEntry != nullptr)
            static_cast<DataListDataEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
