// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LinkedOptionListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LinkedOptionType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LinkedOptionListType

LinkedOptionListType::LinkedOptionListType(bool bBuildFromScratch)
    : LinkedOptionListType(bBuildFromScratch, "LinkedOptionList")
{
}

LinkedOptionListType::LinkedOptionListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

LinkedOptionListType::~LinkedOptionListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapLinkedOptionList, m_LinkedOptionList);
}

zelkString LinkedOptionListType::GetElementPredicate()
{
    return zelkString();
}

void LinkedOptionListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString LinkedOptionListType::GetBaseType()
{
    return "LinkedOptionListType";
}

void LinkedOptionListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool LinkedOptionListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/LinkedOption";
                if (pMergeData->LoadNodeList("LinkedOption", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Index", 0);
                            MergeElement(sFeatureID, m_MapLinkedOptionList, m_LinkedOptionList, pMergeData,
                                         new LinkedOptionType(false), sKey, "Index", "LinkedOption");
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

zelkString LinkedOptionListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LinkedOptionListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* LinkedOptionListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LinkedOptionListType* pCopy = new LinkedOptionListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LinkedOptionListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_LinkedOptionList)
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

bool LinkedOptionListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_LinkedOptionList)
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

bool LinkedOptionListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LinkedOptionListType& self = static_cast<LinkedOptionListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_LinkedOptionList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool LinkedOptionListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_LinkedOptionList)
        {
            if (pEntry == nullptr)
                continue;
            LinkedOptionType* pTyped = static_cast<LinkedOptionType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("LinkedOption", pTyped->GetElementPredicate());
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

bool LinkedOptionListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "LinkedOption")
                AddLinkedOption(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Index"));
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

void LinkedOptionListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LinkedOptionListType& self = static_cast<LinkedOptionListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("LinkedOption"))
            reader.ReadChildEntry(self.NewLinkedOptionEntry(), reader.ChildAttribute("Index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("LinkedOption"))
            self.KeepLinkedOptionEntry(reader.TakeChildEntry<LinkedOptionType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLinkedOptionListTypeText(typeid(LinkedOptionListType), &LinkedOptionListType::WriteMembersText);
const DataEventRegistration kLinkedOptionListTypeEvents(typeid(LinkedOptionListType), &LinkedOptionListType::ReadMemberEvents);
} // namespace

void LinkedOptionListType::ResetDataMembers()
{
    ClearLinkedOption();
}

int LinkedOptionListType::GetLinkedOptionLength()
{
    return static_cast<int>(m_LinkedOptionList.size());
}

LinkedOptionType* LinkedOptionListType::GetLinkedOption(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_LinkedOptionList.size()))
        return nullptr;
    return static_cast<LinkedOptionType*>(m_LinkedOptionList[static_cast<size_t>(Index)]);
}

LinkedOptionType* LinkedOptionListType::GetLinkedOption(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapLinkedOptionList.getValue(sName, pEntry);
    return static_cast<LinkedOptionType*>(pEntry);
}

void LinkedOptionListType::AddNewLinkedOption(LinkedOptionType* szNew, const zelkString& sName)
{
    m_MapLinkedOptionList.setValue(sName, szNew);
    m_LinkedOptionList.push_back(szNew);
}

bool LinkedOptionListType::RemoveLinkedOption(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_LinkedOptionList.begin(); it != m_LinkedOptionList.end(); ++it)
    {
        LinkedOptionType* pEntry = static_cast<LinkedOptionType*>(*it);
        if (pEntry == nullptr || pEntry->GetIndex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_LinkedOptionList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapLinkedOptionList, pEntry);
        delete pEntry;
        m_MapLinkedOptionList.remove(sName);
        return true;
    }
    m_MapLinkedOptionList.remove(sName);
    return false;
}

bool LinkedOptionListType::AutoFillTypeInfo()
{
    return true;
}

bool LinkedOptionListType::AddLinkedOption(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    LinkedOptionType* pEntry = NewLinkedOptionEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepLinkedOptionEntry(pEntry, sName);
}

LinkedOptionType* LinkedOptionListType::NewLinkedOptionEntry()
{
    LinkedOptionType* pEntry = MakeNamed<LinkedOptionType>(m_bBuildFromScratch, "LinkedOption");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool LinkedOptionListType::KeepLinkedOptionEntry(LinkedOptionType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapLinkedOptionList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for LinkedOption, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_LinkedOptionList, pEntry);
    return true;
}

void LinkedOptionListType::ClearLinkedOption()
{
    DataClassSupport::DeleteEntries(m_MapLinkedOptionList, m_LinkedOptionList);
}

void LinkedOptionListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_LinkedOptionList)
    {
        if (pEntry != nullptr)
            static_cast<LinkedOptionType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
