// Generated from Descriptions/DataProcessorTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DataProcessorMethodListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "DataProcessorMethodType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DataProcessorMethodListType

DataProcessorMethodListType::DataProcessorMethodListType(bool bBuildFromScratch)
    : DataProcessorMethodListType(bBuildFromScratch, "DataProcessorMethodList")
{
}

DataProcessorMethodListType::DataProcessorMethodListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DataProcessorMethodListType::~DataProcessorMethodListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDataProcessorMethodList, m_DataProcessorMethodList);
}

zelkString DataProcessorMethodListType::GetElementPredicate()
{
    return zelkString();
}

void DataProcessorMethodListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DataProcessorMethodListType::GetBaseType()
{
    return "DataProcessorMethodListType";
}

void DataProcessorMethodListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool DataProcessorMethodListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/DataProcessorMethod";
                if (pMergeData->LoadNodeList("DataProcessorMethod", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapDataProcessorMethodList, m_DataProcessorMethodList, pMergeData,
                                         new DataProcessorMethodType(false), sKey, "Name", "DataProcessorMethod");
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

zelkString DataProcessorMethodListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* DataProcessorMethodListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* DataProcessorMethodListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DataProcessorMethodListType* pCopy = new DataProcessorMethodListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DataProcessorMethodListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataProcessorMethodList)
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

bool DataProcessorMethodListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataProcessorMethodList)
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

bool DataProcessorMethodListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DataProcessorMethodListType& self = static_cast<DataProcessorMethodListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DataProcessorMethodList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool DataProcessorMethodListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DataProcessorMethodList)
        {
            if (pEntry == nullptr)
                continue;
            DataProcessorMethodType* pTyped = static_cast<DataProcessorMethodType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("DataProcessorMethod", pTyped->GetElementPredicate());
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

bool DataProcessorMethodListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DataProcessorMethod")
                AddDataProcessorMethod(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void DataProcessorMethodListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DataProcessorMethodListType& self = static_cast<DataProcessorMethodListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DataProcessorMethod"))
            reader.ReadChildEntry(self.NewDataProcessorMethodEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DataProcessorMethod"))
            self.KeepDataProcessorMethodEntry(reader.TakeChildEntry<DataProcessorMethodType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDataProcessorMethodListTypeText(typeid(DataProcessorMethodListType), &DataProcessorMethodListType::WriteMembersText);
const DataEventRegistration kDataProcessorMethodListTypeEvents(typeid(DataProcessorMethodListType), &DataProcessorMethodListType::ReadMemberEvents);
} // namespace

void DataProcessorMethodListType::ResetDataMembers()
{
    ClearDataProcessorMethod();
}

int DataProcessorMethodListType::GetDataProcessorMethodLength()
{
    return static_cast<int>(m_DataProcessorMethodList.size());
}

DataProcessorMethodType* DataProcessorMethodListType::GetDataProcessorMethod(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DataProcessorMethodList.size()))
        return nullptr;
    return static_cast<DataProcessorMethodType*>(m_DataProcessorMethodList[static_cast<size_t>(Index)]);
}

DataProcessorMethodType* DataProcessorMethodListType::GetDataProcessorMethod(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDataProcessorMethodList.getValue(sName, pEntry);
    return static_cast<DataProcessorMethodType*>(pEntry);
}

void DataProcessorMethodListType::AddNewDataProcessorMethod(DataProcessorMethodType* szNew, const zelkString& sName)
{
    m_MapDataProcessorMethodList.setValue(sName, szNew);
    m_DataProcessorMethodList.push_back(szNew);
}

bool DataProcessorMethodListType::RemoveDataProcessorMethod(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DataProcessorMethodList.begin(); it != m_DataProcessorMethodList.end(); ++it)
    {
        DataProcessorMethodType* pEntry = static_cast<DataProcessorMethodType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DataProcessorMethodList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapDataProcessorMethodList, pEntry);
        delete pEntry;
        m_MapDataProcessorMethodList.remove(sName);
        return true;
    }
    m_MapDataProcessorMethodList.remove(sName);
    return false;
}

bool DataProcessorMethodListType::AutoFillTypeInfo()
{
    return true;
}

bool DataProcessorMethodListType::AddDataProcessorMethod(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DataProcessorMethodType* pEntry = NewDataProcessorMethodEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDataProcessorMethodEntry(pEntry, sName);
}

DataProcessorMethodType* DataProcessorMethodListType::NewDataProcessorMethodEntry()
{
    DataProcessorMethodType* pEntry = MakeNamed<DataProcessorMethodType>(m_bBuildFromScratch, "DataProcessorMethod");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool DataProcessorMethodListType::KeepDataProcessorMethodEntry(DataProcessorMethodType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDataProcessorMethodList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DataProcessorMethod, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DataProcessorMethodList, pEntry);
    return true;
}

void DataProcessorMethodListType::ClearDataProcessorMethod()
{
    DataClassSupport::DeleteEntries(m_MapDataProcessorMethodList, m_DataProcessorMethodList);
}

void DataProcessorMethodListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DataProcessorMethodList)
    {
        if (pEntry != nullptr)
            static_cast<DataProcessorMethodType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
