// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ExtraDataConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataConfigType.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ExtraDataConfigType

ExtraDataConfigType::ExtraDataConfigType(bool bBuildFromScratch)
    : ExtraDataConfigType(bBuildFromScratch, "ExtraDataConfig")
{
}

ExtraDataConfigType::ExtraDataConfigType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ExtraDataConfigType::~ExtraDataConfigType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDataConfigList, m_DataConfigList);
}

zelkString ExtraDataConfigType::GetElementPredicate()
{
    return zelkString();
}

void ExtraDataConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ExtraDataConfigType::GetBaseType()
{
    return "ExtraDataConfigType";
}

void ExtraDataConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ExtraDataConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/DataConfig";
                if (pMergeData->LoadNodeList("DataConfig", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapDataConfigList, m_DataConfigList, pMergeData,
                                         new DataConfigType(false), sKey, "id", "DataConfig");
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

zelkString ExtraDataConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ExtraDataConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ExtraDataConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ExtraDataConfigType* pCopy = new ExtraDataConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ExtraDataConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataConfigList)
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

bool ExtraDataConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataConfigList)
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

bool ExtraDataConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ExtraDataConfigType& self = static_cast<ExtraDataConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DataConfigList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool ExtraDataConfigType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DataConfigList)
        {
            if (pEntry == nullptr)
                continue;
            DataConfigType* pTyped = static_cast<DataConfigType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("DataConfig", pTyped->GetElementPredicate());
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

bool ExtraDataConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DataConfig")
                AddDataConfig(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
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

void ExtraDataConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ExtraDataConfigType& self = static_cast<ExtraDataConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DataConfig"))
            reader.ReadChildEntry(self.NewDataConfigEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DataConfig"))
            self.KeepDataConfigEntry(reader.TakeChildEntry<DataConfigType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kExtraDataConfigTypeText(typeid(ExtraDataConfigType), &ExtraDataConfigType::WriteMembersText);
const DataEventRegistration kExtraDataConfigTypeEvents(typeid(ExtraDataConfigType), &ExtraDataConfigType::ReadMemberEvents);
} // namespace

void ExtraDataConfigType::ResetDataMembers()
{
    ClearDataConfig();
}

int ExtraDataConfigType::GetDataConfigLength()
{
    return static_cast<int>(m_DataConfigList.size());
}

DataConfigType* ExtraDataConfigType::GetDataConfig(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DataConfigList.size()))
        return nullptr;
    return static_cast<DataConfigType*>(m_DataConfigList[static_cast<size_t>(Index)]);
}

DataConfigType* ExtraDataConfigType::GetDataConfig(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDataConfigList.getValue(sName, pEntry);
    return static_cast<DataConfigType*>(pEntry);
}

void ExtraDataConfigType::AddNewDataConfig(DataConfigType* szNew, const zelkString& sName)
{
    m_MapDataConfigList.setValue(sName, szNew);
    m_DataConfigList.push_back(szNew);
}

bool ExtraDataConfigType::RemoveDataConfig(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DataConfigList.begin(); it != m_DataConfigList.end(); ++it)
    {
        DataConfigType* pEntry = static_cast<DataConfigType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DataConfigList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapDataConfigList, pEntry);
        delete pEntry;
        m_MapDataConfigList.remove(sName);
        return true;
    }
    m_MapDataConfigList.remove(sName);
    return false;
}

bool ExtraDataConfigType::AutoFillTypeInfo()
{
    return true;
}

bool ExtraDataConfigType::AddDataConfig(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DataConfigType* pEntry = NewDataConfigEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDataConfigEntry(pEntry, sName);
}

DataConfigType* ExtraDataConfigType::NewDataConfigEntry()
{
    DataConfigType* pEntry = MakeNamed<DataConfigType>(m_bBuildFromScratch, "DataConfig");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool ExtraDataConfigType::KeepDataConfigEntry(DataConfigType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDataConfigList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DataConfig, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DataConfigList, pEntry);
    return true;
}

void ExtraDataConfigType::ClearDataConfig()
{
    DataClassSupport::DeleteEntries(m_MapDataConfigList, m_DataConfigList);
}

void ExtraDataConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DataConfigList)
    {
        if (pEntry != nullptr)
            static_cast<DataConfigType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
