// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructConditionListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructConditionType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructConditionListType

StructConditionListType::StructConditionListType(bool bBuildFromScratch)
    : StructConditionListType(bBuildFromScratch, "ConditionalValue")
{
}

StructConditionListType::StructConditionListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructConditionListType::~StructConditionListType()
{
    ClearCondition();
}

zelkString StructConditionListType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StructConditionListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StructConditionListType::GetBaseType()
{
    return "StructConditionListType";
}

void StructConditionListType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ReturnValue.c_str(), ParameterList::dcString, "ReturnValue", false);
    pList.Add(m_ReturnQuery.c_str(), ParameterList::dcString, "ReturnQuery", false);
    pList.Add(m_index.c_str(), ParameterList::dcString, "index", false);
}

bool StructConditionListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("ReturnValue", 0))
                m_ReturnValue = pMergeData->GetDataStr("ReturnValue", 0);
            if (pMergeData->NodeExists("ReturnQuery", 0))
                m_ReturnQuery = pMergeData->GetDataStr("ReturnQuery", 0);
            {
                const zelkString sListId = element.Query() + "/Condition";
                if (pMergeData->LoadNodeList("Condition", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddCondition(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@index", 0))
                m_index = pMergeData->GetDataStr("@index", 0);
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

zelkString StructConditionListType::GetAttributeList()
{
    zelkString sList = "@index=" + QuoteXPathValue(m_index) + " ";
    return sList;
}

ParameterList* StructConditionListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_index.c_str(), ParameterList::dcString, "index", false);
    return pList;
}

TypedDataContainer* StructConditionListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructConditionListType* pCopy = new StructConditionListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructConditionListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ReturnValue", m_ReturnValue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ReturnQuery", m_ReturnQuery);
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_ConditionList)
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

bool StructConditionListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ReturnValue", m_ReturnValue);
        bResult &= CreateTextNode(pElement, element.Document(), "ReturnQuery", m_ReturnQuery);
        for (TypedDataContainer* pEntry : m_ConditionList)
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

bool StructConditionListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructConditionListType& self = static_cast<StructConditionListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("index", self.m_index.c_str());
        return true;
    }
    if (!writer.Text("ReturnValue", self.m_ReturnValue))
        return false;
    if (!writer.Text("ReturnQuery", self.m_ReturnQuery))
        return false;
    for (TypedDataContainer* pEntry : self.m_ConditionList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StructConditionListType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("ReturnValue", m_ReturnValue.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ReturnQuery", m_ReturnQuery.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/Condition";
            if (m_ContainedData->LoadNodeList("Condition", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_ConditionList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_ConditionList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@index", m_index.c_str(), 0);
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

bool StructConditionListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ReturnValue")
                m_ReturnValue = m_ContainedData->GetStringValue(pChild);
            if (sName == "ReturnQuery")
                m_ReturnQuery = m_ContainedData->GetStringValue(pChild);
            if (sName == "Condition")
                AddCondition(m_ContainedData, pChild);
        }
        m_index = m_ContainedData->GetAttribValue(pNode, "index");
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

void StructConditionListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructConditionListType& self = static_cast<StructConditionListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("index", self.m_index);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("ReturnValue") || reader.ChildIs("ReturnQuery"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Condition"))
            reader.ReadChildEntry(self.NewConditionEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ReturnValue"))
            self.m_ReturnValue = reader.ChildValue();
        else if (reader.ChildIs("ReturnQuery"))
            self.m_ReturnQuery = reader.ChildValue();
        else if (reader.ChildIs("Condition"))
            DataClassSupport::AppendToList(self.m_ConditionList, reader.TakeChildEntry<StructConditionType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructConditionListTypeText(typeid(StructConditionListType), &StructConditionListType::WriteMembersText);
const DataEventRegistration kStructConditionListTypeEvents(typeid(StructConditionListType), &StructConditionListType::ReadMemberEvents);
} // namespace

void StructConditionListType::ResetDataMembers()
{
    m_ReturnValue = "";
    m_ReturnQuery = "";
    ClearCondition();
    m_index = "";
}

zelkString StructConditionListType::GetReturnValue()
{
    return m_ReturnValue;
}

void StructConditionListType::SetReturnValue(const char* szNew)
{
    m_ReturnValue = szNew;
}

zelkString StructConditionListType::GetReturnQuery()
{
    return m_ReturnQuery;
}

void StructConditionListType::SetReturnQuery(const char* szNew)
{
    m_ReturnQuery = szNew;
}

int StructConditionListType::GetConditionLength()
{
    return static_cast<int>(m_ConditionList.size());
}

StructConditionType* StructConditionListType::GetCondition(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_ConditionList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_ConditionList.size()))
    {
        StructConditionType* pEntry = new StructConditionType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Condition",
                                      "StructConditionType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("Condition");
        m_ConditionList.push_back(pEntry);
    }
    return static_cast<StructConditionType*>(m_ConditionList[static_cast<size_t>(Index)]);
}

void StructConditionListType::AddNewCondition(StructConditionType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("Condition");
    m_ConditionList.push_back(szNew);
}

zelkString StructConditionListType::Getindex()
{
    return m_index;
}

void StructConditionListType::Setindex(const char* szNew)
{
    m_index = szNew;
}

bool StructConditionListType::AutoFillTypeInfo()
{
    return true;
}

bool StructConditionListType::AddCondition(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    StructConditionType* pEntry = NewConditionEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_ConditionList, pEntry);
    return true;
}

StructConditionType* StructConditionListType::NewConditionEntry()
{
    StructConditionType* pEntry = MakeNamed<StructConditionType>(m_bBuildFromScratch, "Condition");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void StructConditionListType::ClearCondition()
{
    DataClassSupport::DeleteEntries(m_ConditionList);
}

void StructConditionListType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"index"}, &QuoteXPathValue));
}

void StructConditionListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConditionList)
    {
        if (pEntry != nullptr)
            static_cast<StructConditionType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
