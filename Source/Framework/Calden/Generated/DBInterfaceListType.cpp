// Generated from Descriptions/DBConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DBInterfaceListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DBInterfaceType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DBInterfaceListType

DBInterfaceListType::DBInterfaceListType(bool bBuildFromScratch)
    : DBInterfaceListType(bBuildFromScratch, "DBInterfaceList")
{
}

DBInterfaceListType::DBInterfaceListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DBInterfaceListType::~DBInterfaceListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDBInterfaceList, m_DBInterfaceList);
}

zelkString DBInterfaceListType::GetElementPredicate()
{
    return zelkString();
}

void DBInterfaceListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DBInterfaceListType::GetBaseType()
{
    return "DBInterfaceListType";
}

void DBInterfaceListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool DBInterfaceListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/DBInterface";
                if (pMergeData->LoadNodeList("DBInterface", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapDBInterfaceList, m_DBInterfaceList, pMergeData,
                                         new DBInterfaceType(false), sKey, "Name", "DBInterface");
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

zelkString DBInterfaceListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* DBInterfaceListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* DBInterfaceListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DBInterfaceListType* pCopy = new DBInterfaceListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DBInterfaceListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DBInterfaceList)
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

bool DBInterfaceListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DBInterfaceList)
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

bool DBInterfaceListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DBInterfaceListType& self = static_cast<DBInterfaceListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DBInterfaceList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool DBInterfaceListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DBInterfaceList)
        {
            if (pEntry == nullptr)
                continue;
            DBInterfaceType* pTyped = static_cast<DBInterfaceType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("DBInterface", pTyped->GetElementPredicate());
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

bool DBInterfaceListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DBInterface")
                AddDBInterface(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void DBInterfaceListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DBInterfaceListType& self = static_cast<DBInterfaceListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DBInterface"))
            reader.ReadChildEntry(self.NewDBInterfaceEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DBInterface"))
            self.KeepDBInterfaceEntry(reader.TakeChildEntry<DBInterfaceType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDBInterfaceListTypeText(typeid(DBInterfaceListType), &DBInterfaceListType::WriteMembersText);
const DataEventRegistration kDBInterfaceListTypeEvents(typeid(DBInterfaceListType), &DBInterfaceListType::ReadMemberEvents);
} // namespace

void DBInterfaceListType::ResetDataMembers()
{
    ClearDBInterface();
}

int DBInterfaceListType::GetDBInterfaceLength()
{
    return static_cast<int>(m_DBInterfaceList.size());
}

DBInterfaceType* DBInterfaceListType::GetDBInterface(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DBInterfaceList.size()))
        return nullptr;
    return static_cast<DBInterfaceType*>(m_DBInterfaceList[static_cast<size_t>(Index)]);
}

DBInterfaceType* DBInterfaceListType::GetDBInterface(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDBInterfaceList.getValue(sName, pEntry);
    return static_cast<DBInterfaceType*>(pEntry);
}

void DBInterfaceListType::AddNewDBInterface(DBInterfaceType* szNew, const zelkString& sName)
{
    m_MapDBInterfaceList.setValue(sName, szNew);
    m_DBInterfaceList.push_back(szNew);
}

bool DBInterfaceListType::RemoveDBInterface(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DBInterfaceList.begin(); it != m_DBInterfaceList.end(); ++it)
    {
        DBInterfaceType* pEntry = static_cast<DBInterfaceType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DBInterfaceList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapDBInterfaceList, pEntry);
        delete pEntry;
        m_MapDBInterfaceList.remove(sName);
        return true;
    }
    m_MapDBInterfaceList.remove(sName);
    return false;
}

bool DBInterfaceListType::AutoFillTypeInfo()
{
    return true;
}

bool DBInterfaceListType::AddDBInterface(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DBInterfaceType* pEntry = NewDBInterfaceEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDBInterfaceEntry(pEntry, sName);
}

DBInterfaceType* DBInterfaceListType::NewDBInterfaceEntry()
{
    DBInterfaceType* pEntry = MakeNamed<DBInterfaceType>(m_bBuildFromScratch, "DBInterface");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool DBInterfaceListType::KeepDBInterfaceEntry(DBInterfaceType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDBInterfaceList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DBInterface, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DBInterfaceList, pEntry);
    return true;
}

void DBInterfaceListType::ClearDBInterface()
{
    DataClassSupport::DeleteEntries(m_MapDBInterfaceList, m_DBInterfaceList);
}

void DBInterfaceListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DBInterfaceList)
    {
        if (pEntry != nullptr)
            static_cast<DBInterfaceType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
