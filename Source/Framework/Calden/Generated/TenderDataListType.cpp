// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TenderDataListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "TenderDataEntryType.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TenderDataListType

TenderDataListType::TenderDataListType(bool bBuildFromScratch)
    : TenderDataListType(bBuildFromScratch, "TenderDataList")
{
}

TenderDataListType::TenderDataListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

TenderDataListType::~TenderDataListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapTenderDataEntryList, m_TenderDataEntryList);
}

zelkString TenderDataListType::GetElementPredicate()
{
    return zelkString();
}

void TenderDataListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TenderDataListType::GetBaseType()
{
    return "TenderDataListType";
}

void TenderDataListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool TenderDataListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/TenderDataEntry";
                if (pMergeData->LoadNodeList("TenderDataEntry", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@EntryIndex", 0);
                            MergeElement(sFeatureID, m_MapTenderDataEntryList, m_TenderDataEntryList, pMergeData,
                                         new TenderDataEntryType(false), sKey, "EntryIndex", "TenderDataEntry");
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

zelkString TenderDataListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* TenderDataListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* TenderDataListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TenderDataListType* pCopy = new TenderDataListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TenderDataListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TenderDataEntryList)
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

bool TenderDataListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TenderDataEntryList)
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

bool TenderDataListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TenderDataListType& self = static_cast<TenderDataListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_TenderDataEntryList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool TenderDataListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_TenderDataEntryList)
        {
            if (pEntry == nullptr)
                continue;
            TenderDataEntryType* pTyped = static_cast<TenderDataEntryType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("TenderDataEntry", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

bool TenderDataListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "TenderDataEntry")
                AddTenderDataEntry(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "EntryIndex"));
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

void TenderDataListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TenderDataListType& self = static_cast<TenderDataListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("TenderDataEntry"))
            reader.ReadChildEntry(self.NewTenderDataEntryEntry(), reader.ChildAttribute("EntryIndex"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("TenderDataEntry"))
            self.KeepTenderDataEntryEntry(reader.TakeChildEntry<TenderDataEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTenderDataListTypeText(typeid(TenderDataListType), &TenderDataListType::WriteMembersText);
const DataEventRegistration kTenderDataListTypeEvents(typeid(TenderDataListType), &TenderDataListType::ReadMemberEvents);
} // namespace

void TenderDataListType::ResetDataMembers()
{
    ClearTenderDataEntry();
}

int TenderDataListType::GetTenderDataEntryLength()
{
    return static_cast<int>(m_TenderDataEntryList.size());
}

TenderDataEntryType* TenderDataListType::GetTenderDataEntry(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_TenderDataEntryList.size()))
        return nullptr;
    return static_cast<TenderDataEntryType*>(m_TenderDataEntryList[static_cast<size_t>(Index)]);
}

TenderDataEntryType* TenderDataListType::GetTenderDataEntry(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapTenderDataEntryList.getValue(sName, pEntry);
    return static_cast<TenderDataEntryType*>(pEntry);
}

void TenderDataListType::AddNewTenderDataEntry(TenderDataEntryType* szNew, const zelkString& sName)
{
    m_MapTenderDataEntryList.setValue(sName, szNew);
    m_TenderDataEntryList.push_back(szNew);
}

bool TenderDataListType::RemoveTenderDataEntry(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_TenderDataEntryList.begin(); it != m_TenderDataEntryList.end(); ++it)
    {
        TenderDataEntryType* pEntry = static_cast<TenderDataEntryType*>(*it);
        if (pEntry == nullptr || pEntry->GetEntryIndex() != SupportFunc::GetIntValue(sName) ||
            pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_TenderDataEntryList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapTenderDataEntryList, pEntry);
        delete pEntry;
        m_MapTenderDataEntryList.remove(sName);
        return true;
    }
    m_MapTenderDataEntryList.remove(sName);
    return false;
}

bool TenderDataListType::AutoFillTypeInfo()
{
    return true;
}

bool TenderDataListType::AddTenderDataEntry(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    TenderDataEntryType* pEntry = NewTenderDataEntryEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepTenderDataEntryEntry(pEntry, sName);
}

TenderDataEntryType* TenderDataListType::NewTenderDataEntryEntry()
{
    TenderDataEntryType* pEntry = MakeNamed<TenderDataEntryType>(m_bBuildFromScratch, "TenderDataEntry");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool TenderDataListType::KeepTenderDataEntryEntry(TenderDataEntryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapTenderDataEntryList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for TenderDataEntry, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_TenderDataEntryList, pEntry);
    return true;
}

void TenderDataListType::ClearTenderDataEntry()
{
    DataClassSupport::DeleteEntries(m_MapTenderDataEntryList, m_TenderDataEntryList);
}

void TenderDataListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_TenderDataEntryList)
    {
        if (pEntry != nullptr)
            static_cast<TenderDataEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
