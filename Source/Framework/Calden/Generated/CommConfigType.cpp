// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CommConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CommEntryType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CommConfigType

CommConfigType::CommConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    SetContainerName("CommConfig");
}

CommConfigType::~CommConfigType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapCommEntryList, m_CommEntryList);
}

zelkString CommConfigType::GetElementPredicate()
{
    return zelkString();
}

void CommConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CommConfigType::GetBaseType()
{
    return "CommConfigType";
}

void CommConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool CommConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/CommEntry";
                if (pMergeData->LoadNodeList("CommEntry", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@name", 0);
                            MergeElement(sFeatureID, m_MapCommEntryList, m_CommEntryList, pMergeData,
                                         new CommEntryType(false), sKey, "name", "CommEntry");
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

zelkString CommConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CommConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CommConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CommConfigType* pCopy = new CommConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CommConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CommEntryList)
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

bool CommConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CommEntryList)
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

bool CommConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CommConfigType& self = static_cast<CommConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_CommEntryList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool CommConfigType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_CommEntryList)
        {
            if (pEntry == nullptr)
                continue;
            CommEntryType* pTyped = static_cast<CommEntryType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("CommEntry", pTyped->GetElementPredicate());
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

bool CommConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "CommEntry")
                AddCommEntry(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "name"));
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

void CommConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CommConfigType& self = static_cast<CommConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("CommEntry"))
            reader.ReadChildEntry(self.NewCommEntryEntry(), reader.ChildAttribute("name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("CommEntry"))
            self.KeepCommEntryEntry(reader.TakeChildEntry<CommEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCommConfigTypeText(typeid(CommConfigType), &CommConfigType::WriteMembersText);
const DataEventRegistration kCommConfigTypeEvents(typeid(CommConfigType), &CommConfigType::ReadMemberEvents);
} // namespace

void CommConfigType::ResetDataMembers()
{
    ClearCommEntry();
}

int CommConfigType::GetCommEntryLength()
{
    return static_cast<int>(m_CommEntryList.size());
}

CommEntryType* CommConfigType::GetCommEntry(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_CommEntryList.size()))
        return nullptr;
    return static_cast<CommEntryType*>(m_CommEntryList[static_cast<size_t>(Index)]);
}

CommEntryType* CommConfigType::GetCommEntry(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapCommEntryList.getValue(sName, pEntry);
    return static_cast<CommEntryType*>(pEntry);
}

void CommConfigType::AddNewCommEntry(CommEntryType* szNew, const zelkString& sName)
{
    m_MapCommEntryList.setValue(sName, szNew);
    m_CommEntryList.push_back(szNew);
}

bool CommConfigType::RemoveCommEntry(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_CommEntryList.begin(); it != m_CommEntryList.end(); ++it)
    {
        CommEntryType* pEntry = static_cast<CommEntryType*>(*it);
        if (pEntry == nullptr || pEntry->Getname() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_CommEntryList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapCommEntryList, pEntry);
        delete pEntry;
        m_MapCommEntryList.remove(sName);
        return true;
    }
    m_MapCommEntryList.remove(sName);
    return false;
}

bool CommConfigType::AutoFillTypeInfo()
{
    return true;
}

bool CommConfigType::AddCommEntry(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    CommEntryType* pEntry = NewCommEntryEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepCommEntryEntry(pEntry, sName);
}

CommEntryType* CommConfigType::NewCommEntryEntry()
{
    CommEntryType* pEntry = MakeNamed<CommEntryType>(m_bBuildFromScratch, "CommEntry");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool CommConfigType::KeepCommEntryEntry(CommEntryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapCommEntryList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for CommEntry, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_CommEntryList, pEntry);
    return true;
}

void CommConfigType::ClearCommEntry()
{
    DataClassSupport::DeleteEntries(m_MapCommEntryList, m_CommEntryList);
}

void CommConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_CommEntryList)
    {
        if (pEntry != nullptr)
            static_cast<CommEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
