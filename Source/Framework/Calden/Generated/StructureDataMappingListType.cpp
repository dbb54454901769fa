// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureDataMappingListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructureDataMappingType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureDataMappingListType

StructureDataMappingListType::StructureDataMappingListType(bool bBuildFromScratch)
    : StructureDataMappingListType(bBuildFromScratch, "StructureDataMappingList")
{
}

StructureDataMappingListType::StructureDataMappingListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructureDataMappingListType::~StructureDataMappingListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDataMapList, m_DataMapList);
}

zelkString StructureDataMappingListType::GetElementPredicate()
{
    return zelkString();
}

void StructureDataMappingListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StructureDataMappingListType::GetBaseType()
{
    return "StructureDataMappingListType";
}

void StructureDataMappingListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StructureDataMappingListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/DataMap";
                if (pMergeData->LoadNodeList("DataMap", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Index", 0);
                            MergeElement(sFeatureID, m_MapDataMapList, m_DataMapList, pMergeData,
                                         new StructureDataMappingType(false), sKey, "Index", "DataMap");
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

zelkString StructureDataMappingListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StructureDataMappingListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StructureDataMappingListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructureDataMappingListType* pCopy = new StructureDataMappingListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructureDataMappingListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataMapList)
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

bool StructureDataMappingListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataMapList)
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

bool StructureDataMappingListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructureDataMappingListType& self = static_cast<StructureDataMappingListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DataMapList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StructureDataMappingListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DataMapList)
        {
            if (pEntry == nullptr)
                continue;
            StructureDataMappingType* pTyped = static_cast<StructureDataMappingType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("DataMap", pTyped->GetElementPredicate());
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

bool StructureDataMappingListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DataMap")
                AddDataMap(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Index"));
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

void StructureDataMappingListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureDataMappingListType& self = static_cast<StructureDataMappingListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DataMap"))
            reader.ReadChildEntry(self.NewDataMapEntry(), reader.ChildAttribute("Index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DataMap"))
            self.KeepDataMapEntry(reader.TakeChildEntry<StructureDataMappingType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructureDataMappingListTypeText(typeid(StructureDataMappingListType), &StructureDataMappingListType::WriteMembersText);
const DataEventRegistration kStructureDataMappingListTypeEvents(typeid(StructureDataMappingListType), &StructureDataMappingListType::ReadMemberEvents);
} // namespace

void StructureDataMappingListType::ResetDataMembers()
{
    ClearDataMap();
}

int StructureDataMappingListType::GetDataMapLength()
{
    return static_cast<int>(m_DataMapList.size());
}

StructureDataMappingType* StructureDataMappingListType::GetDataMap(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DataMapList.size()))
        return nullptr;
    return static_cast<StructureDataMappingType*>(m_DataMapList[static_cast<size_t>(Index)]);
}

StructureDataMappingType* StructureDataMappingListType::GetDataMap(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDataMapList.getValue(sName, pEntry);
    return static_cast<StructureDataMappingType*>(pEntry);
}

void StructureDataMappingListType::AddNewDataMap(StructureDataMappingType* szNew, const zelkString& sName)
{
    m_MapDataMapList.setValue(sName, szNew);
    m_DataMapList.push_back(szNew);
}

bool StructureDataMappingListType::RemoveDataMap(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DataMapList.begin(); it != m_DataMapList.end(); ++it)
    {
        StructureDataMappingType* pEntry = static_cast<StructureDataMappingType*>(*it);
        if (pEntry == nullptr || pEntry->GetIndex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DataMapList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapDataMapList, pEntry);
        delete pEntry;
        m_MapDataMapList.remove(sName);
        return true;
    }
    m_MapDataMapList.remove(sName);
    return false;
}

bool StructureDataMappingListType::AutoFillTypeInfo()
{
    return true;
}

bool StructureDataMappingListType::AddDataMap(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StructureDataMappingType* pEntry = NewDataMapEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDataMapEntry(pEntry, sName);
}

StructureDataMappingType* StructureDataMappingListType::NewDataMapEntry()
{
    StructureDataMappingType* pEntry = MakeNamed<StructureDataMappingType>(m_bBuildFromScratch, "DataMap");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StructureDataMappingListType::KeepDataMapEntry(StructureDataMappingType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDataMapList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DataMap, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DataMapList, pEntry);
    return true;
}

void StructureDataMappingListType::ClearDataMap()
{
    DataClassSupport::DeleteEntries(m_MapDataMapList, m_DataMapList);
}

void StructureDataMappingListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DataMapList)
    {
        if (pEntry != nullptr)
            static_cast<StructureDataMappingType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
