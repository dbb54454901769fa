// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TokenMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TokenEntryType.h"
#include "XMLDataWrapper.h"

// TokenMapType

TokenMapType::TokenMapType(bool bBuildFromScratch)
    : TokenMapType(bBuildFromScratch, "TokenMap")
{
}

TokenMapType::TokenMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ExpandedData(false)
{
}

TokenMapType::~TokenMapType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapTokenList, m_TokenList);
}

zelkString TokenMapType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void TokenMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TokenMapType::GetBaseType()
{
    return "TokenMapType";
}

void TokenMapType::GetProperties(ParameterList& pList)
{
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
    pList.Add(m_Currency.c_str(), ParameterList::dcString, "Currency", false);
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList.Add(SupportFunc::GetStrValue(m_ExpandedData).c_str(), ParameterList::dcString, "ExpandedData", false);
}

bool TokenMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Token";
                if (pMergeData->LoadNodeList("Token", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapTokenList, m_TokenList, pMergeData,
                                         new TokenEntryType(false), sKey, "id", "Token");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@id", 0))
                m_id = pMergeData->GetDataStr("@id", 0);
            if (pMergeData->NodeExists("@Currency", 0))
                m_Currency = pMergeData->GetDataStr("@Currency", 0);
            if (pMergeData->NodeExists("@Type", 0))
                m_Type = pMergeData->GetDataStr("@Type", 0);
            if (pMergeData->NodeExists("@ExpandedData", 0))
                m_ExpandedData = pMergeData->GetDataBool("@ExpandedData", 0);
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

zelkString TokenMapType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    sList += " and @Currency=" + QuoteXPathValue(m_Currency) + " ";
    sList += " and @Type=" + QuoteXPathValue(m_Type) + " ";
    sList += " and @ExpandedData=" + QuoteXPathValue(SupportFunc::GetStrValue(m_ExpandedData)) + " ";
    return sList;
}

ParameterList* TokenMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    pList->Add(m_Currency.c_str(), ParameterList::dcString, "Currency", false);
    pList->Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList->Add(SupportFunc::GetStrValue(m_ExpandedData).c_str(), ParameterList::dcString, "ExpandedData", false);
    return pList;
}

TypedDataContainer* TokenMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TokenMapType* pCopy = new TokenMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TokenMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TokenList)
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

bool TokenMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TokenList)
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

bool TokenMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TokenMapType& self = static_cast<TokenMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        writer.Attribute("Currency", self.m_Currency.c_str());
        writer.Attribute("Type", self.m_Type.c_str());
        writer.Attribute("ExpandedData", SupportFunc::GetStrValue(self.m_ExpandedData).c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_TokenList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool TokenMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_TokenList)
        {
            if (pEntry == nullptr)
                continue;
            TokenEntryType* pTyped = static_cast<TokenEntryType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("Token", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@id", m_id.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Currency", m_Currency.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Type", m_Type.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@ExpandedData", m_ExpandedData, 0);
        element.Reactivate();
        // The element now holds the attributes as written; find it by them from now on.
        RememberElementPredicate(m_ContainedData->GetActiveQueryNode("", 0));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool TokenMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Token")
                AddToken(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
        }
        m_id = m_ContainedData->GetAttribValue(pNode, "id");
        m_Currency = m_ContainedData->GetAttribValue(pNode, "Currency");
        m_Type = m_ContainedData->GetAttribValue(pNode, "Type");
        m_ExpandedData = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "ExpandedData"));
        RememberElementPredicate(pNode);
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

void TokenMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TokenMapType& self = static_cast<TokenMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        reader.ReadAttribute("Currency", self.m_Currency);
        reader.ReadAttribute("Type", self.m_Type);
        self.m_ExpandedData = SupportFunc::GetBoolValue(reader.Attribute("ExpandedData"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"id", "Currency", "Type", "ExpandedData"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Token"))
            reader.ReadChildEntry(self.NewTokenEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Token"))
            self.KeepTokenEntry(reader.TakeChildEntry<TokenEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTokenMapTypeText(typeid(TokenMapType), &TokenMapType::WriteMembersText);
const DataEventRegistration kTokenMapTypeEvents(typeid(TokenMapType), &TokenMapType::ReadMemberEvents);
} // namespace

void TokenMapType::ResetDataMembers()
{
    ClearToken();
    m_id = "";
    m_Currency = "";
    m_Type = "";
    m_ExpandedData = false;
}

int TokenMapType::GetTokenLength()
{
    return static_cast<int>(m_TokenList.size());
}

TokenEntryType* TokenMapType::GetToken(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_TokenList.size()))
        return nullptr;
    return static_cast<TokenEntryType*>(m_TokenList[static_cast<size_t>(Index)]);
}

TokenEntryType* TokenMapType::GetToken(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapTokenList.getValue(sName, pEntry);
    return static_cast<TokenEntryType*>(pEntry);
}

void TokenMapType::AddNewToken(TokenEntryType* szNew, const zelkString& sName)
{
    m_MapTokenList.setValue(sName, szNew);
    m_TokenList.push_back(szNew);
}

bool TokenMapType::RemoveToken(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_TokenList.begin(); it != m_TokenList.end(); ++it)
    {
        TokenEntryType* pEntry = static_cast<TokenEntryType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_TokenList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapTokenList, pEntry);
        delete pEntry;
        m_MapTokenList.remove(sName);
        return true;
    }
    m_MapTokenList.remove(sName);
    return false;
}

zelkString TokenMapType::Getid()
{
    return m_id;
}

void TokenMapType::Setid(const char* szNew)
{
    m_id = szNew;
}

zelkString TokenMapType::GetCurrency()
{
    return m_Currency;
}

void TokenMapType::SetCurrency(const char* szNew)
{
    m_Currency = szNew;
}

zelkString TokenMapType::GetType()
{
    return m_Type;
}

void TokenMapType::SetType(const char* szNew)
{
    m_Type = szNew;
}

bool TokenMapType::GetExpandedData()
{
    return m_ExpandedData;
}

void TokenMapType::SetExpandedData(bool bNew)
{
    m_ExpandedData = bNew;
}

bool TokenMapType::AutoFillTypeInfo()
{
    return true;
}

bool TokenMapType::AddToken(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    TokenEntryType* pEntry = NewTokenEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepTokenEntry(pEntry, sName);
}

TokenEntryType* TokenMapType::NewTokenEntry()
{
    TokenEntryType* pEntry = MakeNamed<TokenEntryType>(m_bBuildFromScratch, "Token");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool TokenMapType::KeepTokenEntry(TokenEntryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapTokenList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Token, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_TokenList, pEntry);
    return true;
}

void TokenMapType::ClearToken()
{
    DataClassSupport::DeleteEntries(m_MapTokenList, m_TokenList);
}

void TokenMapType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id", "Currency", "Type", "ExpandedData"}, &QuoteXPathValue));
}

void TokenMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_TokenList)
    {
        if (pEntry != nullptr)
            static_cast<TokenEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
