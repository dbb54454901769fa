// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "BarcodeDataIdentifierType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "BarcodeDataEntryType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// BarcodeDataIdentifierType

BarcodeDataIdentifierType::BarcodeDataIdentifierType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    SetContainerName("BarcodeDataIdentifier");
}

BarcodeDataIdentifierType::~BarcodeDataIdentifierType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapBarcodeDataEntryList, m_BarcodeDataEntryList);
}

zelkString BarcodeDataIdentifierType::GetElementPredicate()
{
    return zelkString();
}

void BarcodeDataIdentifierType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString BarcodeDataIdentifierType::GetBaseType()
{
    return "BarcodeDataIdentifierType";
}

void BarcodeDataIdentifierType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool BarcodeDataIdentifierType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/BarcodeDataEntry";
                if (pMergeData->LoadNodeList("BarcodeDataEntry", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapBarcodeDataEntryList, m_BarcodeDataEntryList, pMergeData,
                                         new BarcodeDataEntryType(false), sKey, "id", "BarcodeDataEntry");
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

zelkString BarcodeDataIdentifierType::GetAttributeList()
{
    return zelkString();
}

ParameterList* BarcodeDataIdentifierType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* BarcodeDataIdentifierType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    BarcodeDataIdentifierType* pCopy = new BarcodeDataIdentifierType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool BarcodeDataIdentifierType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_BarcodeDataEntryList)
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

bool BarcodeDataIdentifierType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_BarcodeDataEntryList)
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

bool BarcodeDataIdentifierType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    BarcodeDataIdentifierType& self = static_cast<BarcodeDataIdentifierType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_BarcodeDataEntryList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool BarcodeDataIdentifierType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_BarcodeDataEntryList)
        {
            if (pEntry == nullptr)
                continue;
            BarcodeDataEntryType* pTyped = static_cast<BarcodeDataEntryType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("BarcodeDataEntry", pTyped->GetElementPredicate());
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

bool BarcodeDataIdentifierType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "BarcodeDataEntry")
                AddBarcodeDataEntry(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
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

void BarcodeDataIdentifierType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    BarcodeDataIdentifierType& self = static_cast<BarcodeDataIdentifierType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("BarcodeDataEntry"))
            reader.ReadChildEntry(self.NewBarcodeDataEntryEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("BarcodeDataEntry"))
            self.KeepBarcodeDataEntryEntry(reader.TakeChildEntry<BarcodeDataEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kBarcodeDataIdentifierTypeText(typeid(BarcodeDataIdentifierType), &BarcodeDataIdentifierType::WriteMembersText);
const DataEventRegistration kBarcodeDataIdentifierTypeEvents(typeid(BarcodeDataIdentifierType), &BarcodeDataIdentifierType::ReadMemberEvents);
} // namespace

void BarcodeDataIdentifierType::ResetDataMembers()
{
    ClearBarcodeDataEntry();
}

int BarcodeDataIdentifierType::GetBarcodeDataEntryLength()
{
    return static_cast<int>(m_BarcodeDataEntryList.size());
}

BarcodeDataEntryType* BarcodeDataIdentifierType::GetBarcodeDataEntry(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_BarcodeDataEntryList.size()))
        return nullptr;
    return static_cast<BarcodeDataEntryType*>(m_BarcodeDataEntryList[static_cast<size_t>(Index)]);
}

BarcodeDataEntryType* BarcodeDataIdentifierType::GetBarcodeDataEntry(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapBarcodeDataEntryList.getValue(sName, pEntry);
    return static_cast<BarcodeDataEntryType*>(pEntry);
}

void BarcodeDataIdentifierType::AddNewBarcodeDataEntry(BarcodeDataEntryType* szNew, const zelkString& sName)
{
    m_MapBarcodeDataEntryList.setValue(sName, szNew);
    m_BarcodeDataEntryList.push_back(szNew);
}

bool BarcodeDataIdentifierType::RemoveBarcodeDataEntry(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_BarcodeDataEntryList.begin(); it != m_BarcodeDataEntryList.end(); ++it)
    {
        BarcodeDataEntryType* pEntry = static_cast<BarcodeDataEntryType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_BarcodeDataEntryList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapBarcodeDataEntryList, pEntry);
        delete pEntry;
        m_MapBarcodeDataEntryList.remove(sName);
        return true;
    }
    m_MapBarcodeDataEntryList.remove(sName);
    return false;
}

bool BarcodeDataIdentifierType::AutoFillTypeInfo()
{
    return true;
}

bool BarcodeDataIdentifierType::AddBarcodeDataEntry(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    BarcodeDataEntryType* pEntry = NewBarcodeDataEntryEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepBarcodeDataEntryEntry(pEntry, sName);
}

BarcodeDataEntryType* BarcodeDataIdentifierType::NewBarcodeDataEntryEntry()
{
    BarcodeDataEntryType* pEntry = MakeNamed<BarcodeDataEntryType>(m_bBuildFromScratch, "BarcodeDataEntry");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool BarcodeDataIdentifierType::KeepBarcodeDataEntryEntry(BarcodeDataEntryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapBarcodeDataEntryList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for BarcodeDataEntry, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_BarcodeDataEntryList, pEntry);
    return true;
}

void BarcodeDataIdentifierType::ClearBarcodeDataEntry()
{
    DataClassSupport::DeleteEntries(m_MapBarcodeDataEntryList, m_BarcodeDataEntryList);
}

void BarcodeDataIdentifierType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_BarcodeDataEntryList)
    {
        if (pEntry != nullptr)
            static_cast<BarcodeDataEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
