// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "BarcodeRangeListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "BarcodeRangeType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// BarcodeRangeListType

BarcodeRangeListType::BarcodeRangeListType(bool bBuildFromScratch)
    : BarcodeRangeListType(bBuildFromScratch, "BarcodeRangeList")
{
}

BarcodeRangeListType::BarcodeRangeListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

BarcodeRangeListType::~BarcodeRangeListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapBarcodeRangeList, m_BarcodeRangeList);
}

zelkString BarcodeRangeListType::GetElementPredicate()
{
    return zelkString();
}

void BarcodeRangeListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString BarcodeRangeListType::GetBaseType()
{
    return "BarcodeRangeListType";
}

void BarcodeRangeListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool BarcodeRangeListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/BarcodeRange";
                if (pMergeData->LoadNodeList("BarcodeRange", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapBarcodeRangeList, m_BarcodeRangeList, pMergeData,
                                         new BarcodeRangeType(false), sKey, "id", "BarcodeRange");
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

zelkString BarcodeRangeListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* BarcodeRangeListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* BarcodeRangeListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    BarcodeRangeListType* pCopy = new BarcodeRangeListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool BarcodeRangeListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_BarcodeRangeList)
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

bool BarcodeRangeListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_BarcodeRangeList)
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

bool BarcodeRangeListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    BarcodeRangeListType& self = static_cast<BarcodeRangeListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_BarcodeRangeList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool BarcodeRangeListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_BarcodeRangeList)
        {
            if (pEntry == nullptr)
                continue;
            BarcodeRangeType* pTyped = static_cast<BarcodeRangeType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("BarcodeRange", pTyped->GetElementPredicate());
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

bool BarcodeRangeListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "BarcodeRange")
                AddBarcodeRange(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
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

void BarcodeRangeListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    BarcodeRangeListType& self = static_cast<BarcodeRangeListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("BarcodeRange"))
            reader.ReadChildEntry(self.NewBarcodeRangeEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("BarcodeRange"))
            self.KeepBarcodeRangeEntry(reader.TakeChildEntry<BarcodeRangeType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kBarcodeRangeListTypeText(typeid(BarcodeRangeListType), &BarcodeRangeListType::WriteMembersText);
const DataEventRegistration kBarcodeRangeListTypeEvents(typeid(BarcodeRangeListType), &BarcodeRangeListType::ReadMemberEvents);
} // namespace

void BarcodeRangeListType::ResetDataMembers()
{
    ClearBarcodeRange();
}

int BarcodeRangeListType::GetBarcodeRangeLength()
{
    return static_cast<int>(m_BarcodeRangeList.size());
}

BarcodeRangeType* BarcodeRangeListType::GetBarcodeRange(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_BarcodeRangeList.size()))
        return nullptr;
    return static_cast<BarcodeRangeType*>(m_BarcodeRangeList[static_cast<size_t>(Index)]);
}

BarcodeRangeType* BarcodeRangeListType::GetBarcodeRange(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapBarcodeRangeList.getValue(sName, pEntry);
    return static_cast<BarcodeRangeType*>(pEntry);
}

void BarcodeRangeListType::AddNewBarcodeRange(BarcodeRangeType* szNew, const zelkString& sName)
{
    m_MapBarcodeRangeList.setValue(sName, szNew);
    m_BarcodeRangeList.push_back(szNew);
}

bool BarcodeRangeListType::RemoveBarcodeRange(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_BarcodeRangeList.begin(); it != m_BarcodeRangeList.end(); ++it)
    {
        BarcodeRangeType* pEntry = static_cast<BarcodeRangeType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_BarcodeRangeList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapBarcodeRangeList, pEntry);
        delete pEntry;
        m_MapBarcodeRangeList.remove(sName);
        return true;
    }
    m_MapBarcodeRangeList.remove(sName);
    return false;
}

bool BarcodeRangeListType::AutoFillTypeInfo()
{
    return true;
}

bool BarcodeRangeListType::AddBarcodeRange(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    BarcodeRangeType* pEntry = NewBarcodeRangeEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepBarcodeRangeEntry(pEntry, sName);
}

BarcodeRangeType* BarcodeRangeListType::NewBarcodeRangeEntry()
{
    BarcodeRangeType* pEntry = MakeNamed<BarcodeRangeType>(m_bBuildFromScratch, "BarcodeRange");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool BarcodeRangeListType::KeepBarcodeRangeEntry(BarcodeRangeType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapBarcodeRangeList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for BarcodeRange, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_BarcodeRangeList, pEntry);
    return true;
}

void BarcodeRangeListType::ClearBarcodeRange()
{
    DataClassSupport::DeleteEntries(m_MapBarcodeRangeList, m_BarcodeRangeList);
}

void BarcodeRangeListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_BarcodeRangeList)
    {
        if (pEntry != nullptr)
            static_cast<BarcodeRangeType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
