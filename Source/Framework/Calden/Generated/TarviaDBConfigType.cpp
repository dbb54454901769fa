// Generated from Descriptions/DBConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TarviaDBConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DBDataType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TarviaDBConfigType

TarviaDBConfigType::TarviaDBConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    SetContainerName("TarviaDBConfig");
}

TarviaDBConfigType::~TarviaDBConfigType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDBDataList, m_DBDataList);
}

zelkString TarviaDBConfigType::GetElementPredicate()
{
    return zelkString();
}

void TarviaDBConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TarviaDBConfigType::GetBaseType()
{
    return "TarviaDBConfigType";
}

void TarviaDBConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool TarviaDBConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/DBData";
                if (pMergeData->LoadNodeList("DBData", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapDBDataList, m_DBDataList, pMergeData,
                                         new DBDataType(false), sKey, "Name", "DBData");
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

zelkString TarviaDBConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* TarviaDBConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* TarviaDBConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TarviaDBConfigType* pCopy = new TarviaDBConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TarviaDBConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DBDataList)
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

bool TarviaDBConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DBDataList)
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

bool TarviaDBConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TarviaDBConfigType& self = static_cast<TarviaDBConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DBDataList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool TarviaDBConfigType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DBDataList)
        {
            if (pEntry == nullptr)
                continue;
            DBDataType* pTyped = static_cast<DBDataType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("DBData", pTyped->GetElementPredicate());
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

bool TarviaDBConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DBData")
                AddDBData(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void TarviaDBConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TarviaDBConfigType& self = static_cast<TarviaDBConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DBData"))
            reader.ReadChildEntry(self.NewDBDataEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DBData"))
            self.KeepDBDataEntry(reader.TakeChildEntry<DBDataType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTarviaDBConfigTypeText(typeid(TarviaDBConfigType), &TarviaDBConfigType::WriteMembersText);
const DataEventRegistration kTarviaDBConfigTypeEvents(typeid(TarviaDBConfigType), &TarviaDBConfigType::ReadMemberEvents);
} // namespace

void TarviaDBConfigType::ResetDataMembers()
{
    ClearDBData();
}

int TarviaDBConfigType::GetDBDataLength()
{
    return static_cast<int>(m_DBDataList.size());
}

DBDataType* TarviaDBConfigType::GetDBData(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DBDataList.size()))
        return nullptr;
    return static_cast<DBDataType*>(m_DBDataList[static_cast<size_t>(Index)]);
}

DBDataType* TarviaDBConfigType::GetDBData(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDBDataList.getValue(sName, pEntry);
    return static_cast<DBDataType*>(pEntry);
}

void TarviaDBConfigType::AddNewDBData(DBDataType* szNew, const zelkString& sName)
{
    m_MapDBDataList.setValue(sName, szNew);
    m_DBDataList.push_back(szNew);
}

bool TarviaDBConfigType::RemoveDBData(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DBDataList.begin(); it != m_DBDataList.end(); ++it)
    {
        DBDataType* pEntry = static_cast<DBDataType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DBDataList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapDBDataList, pEntry);
        delete pEntry;
        m_MapDBDataList.remove(sName);
        return true;
    }
    m_MapDBDataList.remove(sName);
    return false;
}

bool TarviaDBConfigType::AutoFillTypeInfo()
{
    return true;
}

bool TarviaDBConfigType::AddDBData(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DBDataType* pEntry = NewDBDataEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDBDataEntry(pEntry, sName);
}

DBDataType* TarviaDBConfigType::NewDBDataEntry()
{
    DBDataType* pEntry = MakeNamed<DBDataType>(m_bBuildFromScratch, "DBData");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool TarviaDBConfigType::KeepDBDataEntry(DBDataType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDBDataList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DBData, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DBDataList, pEntry);
    return true;
}

void TarviaDBConfigType::ClearDBData()
{
    DataClassSupport::DeleteEntries(m_MapDBDataList, m_DBDataList);
}

void TarviaDBConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DBDataList)
    {
        if (pEntry != nullptr)
            static_cast<DBDataType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
