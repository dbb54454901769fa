// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TranslationTextType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TranslationKeyMapType.h"
#include "XMLDataWrapper.h"

// TranslationTextType

TranslationTextType::TranslationTextType(bool bBuildFromScratch)
    : TranslationTextType(bBuildFromScratch, "TranslationText")
{
}

TranslationTextType::TranslationTextType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

TranslationTextType::~TranslationTextType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapTranslationKeyMapList, m_TranslationKeyMapList);
}

zelkString TranslationTextType::GetElementPredicate()
{
    return zelkString();
}

void TranslationTextType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TranslationTextType::GetBaseType()
{
    return "TranslationTextType";
}

void TranslationTextType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool TranslationTextType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/TranslationKeyMap";
                if (pMergeData->LoadNodeList("TranslationKeyMap", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@language", 0);
                            MergeElement(sFeatureID, m_MapTranslationKeyMapList, m_TranslationKeyMapList, pMergeData,
                                         new TranslationKeyMapType(false), sKey, "language", "TranslationKeyMap");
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

zelkString TranslationTextType::GetAttributeList()
{
    return zelkString();
}

ParameterList* TranslationTextType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* TranslationTextType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TranslationTextType* pCopy = new TranslationTextType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TranslationTextType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TranslationKeyMapList)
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

bool TranslationTextType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TranslationKeyMapList)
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

bool TranslationTextType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TranslationTextType& self = static_cast<TranslationTextType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_TranslationKeyMapList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool TranslationTextType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_TranslationKeyMapList)
        {
            if (pEntry == nullptr)
                continue;
            TranslationKeyMapType* pTyped = static_cast<TranslationKeyMapType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("TranslationKeyMap", pTyped->GetElementPredicate());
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

bool TranslationTextType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "TranslationKeyMap")
                AddTranslationKeyMap(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "language"));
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

void TranslationTextType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TranslationTextType& self = static_cast<TranslationTextType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("TranslationKeyMap"))
            reader.ReadChildEntry(self.NewTranslationKeyMapEntry(), reader.ChildAttribute("language"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("TranslationKeyMap"))
            self.KeepTranslationKeyMapEntry(reader.TakeChildEntry<TranslationKeyMapType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTranslationTextTypeText(typeid(TranslationTextType), &TranslationTextType::WriteMembersText);
const DataEventRegistration kTranslationTextTypeEvents(typeid(TranslationTextType), &TranslationTextType::ReadMemberEvents);
} // namespace

void TranslationTextType::ResetDataMembers()
{
    ClearTranslationKeyMap();
}

int TranslationTextType::GetTranslationKeyMapLength()
{
    return static_cast<int>(m_TranslationKeyMapList.size());
}

TranslationKeyMapType* TranslationTextType::GetTranslationKeyMap(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_TranslationKeyMapList.size()))
        return nullptr;
    return static_cast<TranslationKeyMapType*>(m_TranslationKeyMapList[static_cast<size_t>(Index)]);
}

TranslationKeyMapType* TranslationTextType::GetTranslationKeyMap(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapTranslationKeyMapList.getValue(sName, pEntry);
    return static_cast<TranslationKeyMapType*>(pEntry);
}

void TranslationTextType::AddNewTranslationKeyMap(TranslationKeyMapType* szNew, const zelkString& sName)
{
    m_MapTranslationKeyMapList.setValue(sName, szNew);
    m_TranslationKeyMapList.push_back(szNew);
}

bool TranslationTextType::RemoveTranslationKeyMap(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_TranslationKeyMapList.begin(); it != m_TranslationKeyMapList.end(); ++it)
    {
        TranslationKeyMapType* pEntry = static_cast<TranslationKeyMapType*>(*it);
        if (pEntry == nullptr || pEntry->Getlanguage() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_TranslationKeyMapList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapTranslationKeyMapList, pEntry);
        delete pEntry;
        m_MapTranslationKeyMapList.remove(sName);
        return true;
    }
    m_MapTranslationKeyMapList.remove(sName);
    return false;
}

bool TranslationTextType::AutoFillTypeInfo()
{
    return true;
}

bool TranslationTextType::AddTranslationKeyMap(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    TranslationKeyMapType* pEntry = NewTranslationKeyMapEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepTranslationKeyMapEntry(pEntry, sName);
}

TranslationKeyMapType* TranslationTextType::NewTranslationKeyMapEntry()
{
    TranslationKeyMapType* pEntry = MakeNamed<TranslationKeyMapType>(m_bBuildFromScratch, "TranslationKeyMap");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool TranslationTextType::KeepTranslationKeyMapEntry(TranslationKeyMapType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapTranslationKeyMapList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for TranslationKeyMap, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_TranslationKeyMapList, pEntry);
    return true;
}

void TranslationTextType::ClearTranslationKeyMap()
{
    DataClassSupport::DeleteEntries(m_MapTranslationKeyMapList, m_TranslationKeyMapList);
}

void TranslationTextType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_TranslationKeyMapList)
    {
        if (pEntry != nullptr)
            static_cast<TranslationKeyMapType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
