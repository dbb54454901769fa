// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TokenDefinitionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TokenMapType.h"
#include "XMLDataWrapper.h"

// TokenDefinitionType

TokenDefinitionType::TokenDefinitionType(bool bBuildFromScratch)
    : TokenDefinitionType(bBuildFromScratch, "TokenDefinition")
{
}

TokenDefinitionType::TokenDefinitionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

TokenDefinitionType::~TokenDefinitionType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapTokenMapList, m_TokenMapList);
}

zelkString TokenDefinitionType::GetElementPredicate()
{
    return zelkString();
}

void TokenDefinitionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TokenDefinitionType::GetBaseType()
{
    return "TokenDefinitionType";
}

void TokenDefinitionType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool TokenDefinitionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/TokenMap";
                if (pMergeData->LoadNodeList("TokenMap", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapTokenMapList, m_TokenMapList, pMergeData,
                                         new TokenMapType(false), sKey, "id", "TokenMap");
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

zelkString TokenDefinitionType::GetAttributeList()
{
    return zelkString();
}

ParameterList* TokenDefinitionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* TokenDefinitionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TokenDefinitionType* pCopy = new TokenDefinitionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TokenDefinitionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TokenMapList)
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

bool TokenDefinitionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TokenMapList)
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

bool TokenDefinitionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TokenDefinitionType& self = static_cast<TokenDefinitionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_TokenMapList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool TokenDefinitionType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_TokenMapList)
        {
            if (pEntry == nullptr)
                continue;
            TokenMapType* pTyped = static_cast<TokenMapType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("TokenMap", pTyped->GetElementPredicate());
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

bool TokenDefinitionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "TokenMap")
                AddTokenMap(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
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

void TokenDefinitionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TokenDefinitionType& self = static_cast<TokenDefinitionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("TokenMap"))
            reader.ReadChildEntry(self.NewTokenMapEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("TokenMap"))
            self.KeepTokenMapEntry(reader.TakeChildEntry<TokenMapType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTokenDefinitionTypeText(typeid(TokenDefinitionType), &TokenDefinitionType::WriteMembersText);
const DataEventRegistration kTokenDefinitionTypeEvents(typeid(TokenDefinitionType), &TokenDefinitionType::ReadMemberEvents);
} // namespace

void TokenDefinitionType::ResetDataMembers()
{
    ClearTokenMap();
}

int TokenDefinitionType::GetTokenMapLength()
{
    return static_cast<int>(m_TokenMapList.size());
}

TokenMapType* TokenDefinitionType::GetTokenMap(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_TokenMapList.size()))
        return nullptr;
    return static_cast<TokenMapType*>(m_TokenMapList[static_cast<size_t>(Index)]);
}

TokenMapType* TokenDefinitionType::GetTokenMap(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapTokenMapList.getValue(sName, pEntry);
    return static_cast<TokenMapType*>(pEntry);
}

void TokenDefinitionType::AddNewTokenMap(TokenMapType* szNew, const zelkString& sName)
{
    m_MapTokenMapList.setValue(sName, szNew);
    m_TokenMapList.push_back(szNew);
}

bool TokenDefinitionType::RemoveTokenMap(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_TokenMapList.begin(); it != m_TokenMapList.end(); ++it)
    {
        TokenMapType* pEntry = static_cast<TokenMapType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_TokenMapList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapTokenMapList, pEntry);
        delete pEntry;
        m_MapTokenMapList.remove(sName);
        return true;
    }
    m_MapTokenMapList.remove(sName);
    return false;
}

bool TokenDefinitionType::AutoFillTypeInfo()
{
    return true;
}

bool TokenDefinitionType::AddTokenMap(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    TokenMapType* pEntry = NewTokenMapEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepTokenMapEntry(pEntry, sName);
}

TokenMapType* TokenDefinitionType::NewTokenMapEntry()
{
    TokenMapType* pEntry = MakeNamed<TokenMapType>(m_bBuildFromScratch, "TokenMap");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool TokenDefinitionType::KeepTokenMapEntry(TokenMapType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapTokenMapList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for TokenMap, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_TokenMapList, pEntry);
    return true;
}

void TokenDefinitionType::ClearTokenMap()
{
    DataClassSupport::DeleteEntries(m_MapTokenMapList, m_TokenMapList);
}

void TokenDefinitionType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_TokenMapList)
    {
        if (pEntry != nullptr)
            static_cast<TokenMapType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
