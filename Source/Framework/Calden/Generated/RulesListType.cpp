// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "RulesListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CaptureConfigRuleType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// RulesListType

RulesListType::RulesListType(bool bBuildFromScratch)
    : RulesListType(bBuildFromScratch, "Rules")
{
}

RulesListType::RulesListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

RulesListType::~RulesListType()
{
    ClearRule();
}

zelkString RulesListType::GetElementPredicate()
{
    return zelkString();
}

void RulesListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString RulesListType::GetBaseType()
{
    return "RulesListType";
}

void RulesListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool RulesListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/Rule";
                if (pMergeData->LoadNodeList("Rule", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddRule(pMergeData, nullptr);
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

zelkString RulesListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* RulesListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* RulesListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    RulesListType* pCopy = new RulesListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool RulesListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_RuleList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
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

bool RulesListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_RuleList)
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

bool RulesListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    RulesListType& self = static_cast<RulesListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_RuleList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool RulesListType::UpdateContainedData()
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
        {
            const zelkString sListId = element.Query() + "/Rule";
            if (m_ContainedData->LoadNodeList("Rule", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_RuleList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_RuleList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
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

bool RulesListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Rule")
                AddRule(m_ContainedData, pChild);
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

void RulesListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    RulesListType& self = static_cast<RulesListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Rule"))
            reader.ReadChildEntry(self.NewRuleEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Rule"))
            DataClassSupport::AppendToList(self.m_RuleList, reader.TakeChildEntry<CaptureConfigRuleType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kRulesListTypeText(typeid(RulesListType), &RulesListType::WriteMembersText);
const DataEventRegistration kRulesListTypeEvents(typeid(RulesListType), &RulesListType::ReadMemberEvents);
} // namespace

void RulesListType::ResetDataMembers()
{
    ClearRule();
}

int RulesListType::GetRuleLength()
{
    return static_cast<int>(m_RuleList.size());
}

CaptureConfigRuleType* RulesListType::GetRule(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_RuleList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_RuleList.size()))
    {
        CaptureConfigRuleType* pEntry = new CaptureConfigRuleType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Rule",
                                      "CaptureConfigRuleType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("Rule");
        m_RuleList.push_back(pEntry);
    }
    return static_cast<CaptureConfigRuleType*>(m_RuleList[static_cast<size_t>(Index)]);
}

void RulesListType::AddNewRule(CaptureConfigRuleType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("Rule");
    m_RuleList.push_back(szNew);
}

bool RulesListType::AutoFillTypeInfo()
{
    return true;
}

bool RulesListType::AddRule(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    CaptureConfigRuleType* pEntry = NewRuleEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_RuleList, pEntry);
    return true;
}

CaptureConfigRuleType* RulesListType::NewRuleEntry()
{
    CaptureConfigRuleType* pEntry = MakeNamed<CaptureConfigRuleType>(m_bBuildFromScratch, "Rule");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void RulesListType::ClearRule()
{
    DataClassSupport::DeleteEntries(m_RuleList);
}

void RulesListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_RuleList)
    {
        if (pEntry != nullptr)
            static_cast<CaptureConfigRuleType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
