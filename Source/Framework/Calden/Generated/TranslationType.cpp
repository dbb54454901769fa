// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TranslationType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TranslationType

TranslationType::TranslationType(bool bBuildFromScratch)
    : TranslationType(bBuildFromScratch, "Translation")
{
}

TranslationType::TranslationType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

TranslationType::~TranslationType()
{
}

zelkString TranslationType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void TranslationType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString TranslationType::GetBaseType()
{
    return "TranslationType";
}

void TranslationType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ResultValue.c_str(), ParameterList::dcString, "ResultValue", false);
    pList.Add(m_LookupData.c_str(), ParameterList::dcString, "LookupData", false);
}

bool TranslationType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("ResultValue", 0))
                m_ResultValue = pMergeData->GetDataStr("ResultValue", 0);
            {
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddDoc(pMergeData->GetDataStr("", 0));
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@LookupData", 0))
                m_LookupData = pMergeData->GetDataStr("@LookupData", 0);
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

zelkString TranslationType::GetAttributeList()
{
    zelkString sList = "@LookupData=" + QuoteXPathValue(m_LookupData) + " ";
    return sList;
}

ParameterList* TranslationType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_LookupData.c_str(), ParameterList::dcString, "LookupData", false);
    return pList;
}

TypedDataContainer* TranslationType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TranslationType* pCopy = new TranslationType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TranslationType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ResultValue", m_ResultValue);
        for (const zelkString& sValue : m_DocList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "Doc", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool TranslationType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ResultValue", m_ResultValue);
        for (const zelkString& sValue : m_DocList)
            bResult &= CreateTextNode(pElement, element.Document(), "Doc", sValue);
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

bool TranslationType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TranslationType& self = static_cast<TranslationType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("LookupData", self.m_LookupData.c_str());
        return true;
    }
    if (!writer.Text("ResultValue", self.m_ResultValue))
        return false;
    for (const zelkString& sValue : self.m_DocList)
    {
        if (!writer.Text("Doc", sValue))
            return false;
    }
    return true;
}

bool TranslationType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("ResultValue", m_ResultValue.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/Doc";
            if (m_ContainedData->LoadNodeList("Doc", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_DocList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_DocList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@LookupData", m_LookupData.c_str(), 0);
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

bool TranslationType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ResultValue")
                m_ResultValue = m_ContainedData->GetStringValue(pChild);
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild));
        }
        m_LookupData = m_ContainedData->GetAttribValue(pNode, "LookupData");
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

void TranslationType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TranslationType& self = static_cast<TranslationType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("LookupData", self.m_LookupData);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"LookupData"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("ResultValue") || reader.ChildIs("Doc"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ResultValue"))
            self.m_ResultValue = reader.ChildValue();
        else if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTranslationTypeText(typeid(TranslationType), &TranslationType::WriteMembersText);
const DataEventRegistration kTranslationTypeEvents(typeid(TranslationType), &TranslationType::ReadMemberEvents);
} // namespace

void TranslationType::ResetDataMembers()
{
    m_ResultValue = "";
    ClearDoc();
    m_LookupData = "";
}

zelkString TranslationType::GetResultValue()
{
    return m_ResultValue;
}

void TranslationType::SetResultValue(const char* szNew)
{
    m_ResultValue = szNew;
}

int TranslationType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString TranslationType::GetDoc(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_DocList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_DocList.size()))
        m_DocList.push_back(zelkString());
    return m_DocList[static_cast<size_t>(Index)];
}

void TranslationType::AddNewDoc(const char* szNew)
{
    m_DocList.push_back(zelkString(szNew));
}

zelkString TranslationType::GetLookupData()
{
    return m_LookupData;
}

void TranslationType::SetLookupData(const char* szNew)
{
    m_LookupData = szNew;
}

bool TranslationType::AutoFillTypeInfo()
{
    return true;
}

void TranslationType::AddDoc(zelkString sNew)
{
    m_DocList.push_back(sNew);
}

void TranslationType::ClearDoc()
{
    m_DocList.clear();
}

void TranslationType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"LookupData"}, &QuoteXPathValue));
}
