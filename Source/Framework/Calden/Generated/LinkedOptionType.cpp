// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LinkedOptionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LinkedOptionType

LinkedOptionType::LinkedOptionType(bool bBuildFromScratch)
    : LinkedOptionType(bBuildFromScratch, "LinkedOption")
{
}

LinkedOptionType::LinkedOptionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

LinkedOptionType::~LinkedOptionType()
{
}

zelkString LinkedOptionType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void LinkedOptionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString LinkedOptionType::GetBaseType()
{
    return "LinkedOptionType";
}

void LinkedOptionType::GetProperties(ParameterList& pList)
{
    pList.Add(m_OptionName.c_str(), ParameterList::dcString, "OptionName", false);
    pList.Add(m_CrossReferenceList.c_str(), ParameterList::dcString, "CrossReferenceList", false);
    pList.Add(m_SourceValueQuery.c_str(), ParameterList::dcString, "SourceValueQuery", false);
    pList.Add(m_TargetValueQuery.c_str(), ParameterList::dcString, "TargetValueQuery", false);
    pList.Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
}

bool LinkedOptionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("OptionName", 0))
                m_OptionName = pMergeData->GetDataStr("OptionName", 0);
            if (pMergeData->NodeExists("CrossReferenceList", 0))
                m_CrossReferenceList = pMergeData->GetDataStr("CrossReferenceList", 0);
            if (pMergeData->NodeExists("SourceValueQuery", 0))
                m_SourceValueQuery = pMergeData->GetDataStr("SourceValueQuery", 0);
            if (pMergeData->NodeExists("TargetValueQuery", 0))
                m_TargetValueQuery = pMergeData->GetDataStr("TargetValueQuery", 0);
            if (pMergeData->NodeExists("@Index", 0))
                m_Index = pMergeData->GetDataStr("@Index", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString LinkedOptionType::GetAttributeList()
{
    zelkString sList = "@Index=" + QuoteXPathValue(m_Index) + " ";
    return sList;
}

ParameterList* LinkedOptionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
    return pList;
}

TypedDataContainer* LinkedOptionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LinkedOptionType* pCopy = new LinkedOptionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LinkedOptionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OptionName", m_OptionName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CrossReferenceList", m_CrossReferenceList);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SourceValueQuery", m_SourceValueQuery);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TargetValueQuery", m_TargetValueQuery);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool LinkedOptionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "OptionName", m_OptionName);
        bResult &= CreateTextNode(pElement, element.Document(), "CrossReferenceList", m_CrossReferenceList);
        bResult &= CreateTextNode(pElement, element.Document(), "SourceValueQuery", m_SourceValueQuery);
        bResult &= CreateTextNode(pElement, element.Document(), "TargetValueQuery", m_TargetValueQuery);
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

bool LinkedOptionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LinkedOptionType& self = static_cast<LinkedOptionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Index", self.m_Index.c_str());
        return true;
    }
    if (!writer.Text("OptionName", self.m_OptionName))
        return false;
    if (!writer.Text("CrossReferenceList", self.m_CrossReferenceList))
        return false;
    if (!writer.Text("SourceValueQuery", self.m_SourceValueQuery))
        return false;
    if (!writer.Text("TargetValueQuery", self.m_TargetValueQuery))
        return false;
    return true;
}

bool LinkedOptionType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("OptionName", m_OptionName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CrossReferenceList", m_CrossReferenceList.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SourceValueQuery", m_SourceValueQuery.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("TargetValueQuery", m_TargetValueQuery.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Index", m_Index.c_str(), 0);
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

bool LinkedOptionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "OptionName")
                m_OptionName = m_ContainedData->GetStringValue(pChild);
            if (sName == "CrossReferenceList")
                m_CrossReferenceList = m_ContainedData->GetStringValue(pChild);
            if (sName == "SourceValueQuery")
                m_SourceValueQuery = m_ContainedData->GetStringValue(pChild);
            if (sName == "TargetValueQuery")
                m_TargetValueQuery = m_ContainedData->GetStringValue(pChild);
        }
        m_Index = m_ContainedData->GetAttribValue(pNode, "Index");
        RememberElementPredicate(pNode);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void LinkedOptionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LinkedOptionType& self = static_cast<LinkedOptionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Index", self.m_Index);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("OptionName") || reader.ChildIs("CrossReferenceList") || reader.ChildIs("SourceValueQuery") ||
            reader.ChildIs("TargetValueQuery"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("OptionName"))
            self.m_OptionName = reader.ChildValue();
        else if (reader.ChildIs("CrossReferenceList"))
            self.m_CrossReferenceList = reader.ChildValue();
        else if (reader.ChildIs("SourceValueQuery"))
            self.m_SourceValueQuery = reader.ChildValue();
        else if (reader.ChildIs("TargetValueQuery"))
            self.m_TargetValueQuery = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLinkedOptionTypeText(typeid(LinkedOptionType), &LinkedOptionType::WriteMembersText);
const DataEventRegistration kLinkedOptionTypeEvents(typeid(LinkedOptionType), &LinkedOptionType::ReadMemberEvents);
} // namespace

void LinkedOptionType::ResetDataMembers()
{
    m_OptionName = "";
    m_CrossReferenceList = "";
    m_SourceValueQuery = "";
    m_TargetValueQuery = "";
    m_Index = "";
}

zelkString LinkedOptionType::GetOptionName()
{
    return m_OptionName;
}

void LinkedOptionType::SetOptionName(const char* szNew)
{
    m_OptionName = szNew;
}

zelkString LinkedOptionType::GetCrossReferenceList()
{
    return m_CrossReferenceList;
}

void LinkedOptionType::SetCrossReferenceList(const char* szNew)
{
    m_CrossReferenceList = szNew;
}

zelkString LinkedOptionType::GetSourceValueQuery()
{
    return m_SourceValueQuery;
}

void LinkedOptionType::SetSourceValueQuery(const char* szNew)
{
    m_SourceValueQuery = szNew;
}

zelkString LinkedOptionType::GetTargetValueQuery()
{
    return m_TargetValueQuery;
}

void LinkedOptionType::SetTargetValueQuery(const char* szNew)
{
    m_TargetValueQuery = szNew;
}

zelkString LinkedOptionType::GetIndex()
{
    return m_Index;
}

void LinkedOptionType::SetIndex(const char* szNew)
{
    m_Index = szNew;
}

bool LinkedOptionType::AutoFillTypeInfo()
{
    return true;
}

void LinkedOptionType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Index"}, &QuoteXPathValue));
}
