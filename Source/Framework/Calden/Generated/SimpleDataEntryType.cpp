// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SimpleDataEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// SimpleDataEntryType

SimpleDataEntryType::SimpleDataEntryType(bool bBuildFromScratch)
    : SimpleDataEntryType(bBuildFromScratch, "SimpleDataEntry")
{
}

SimpleDataEntryType::SimpleDataEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_RootData(false),
      m_ReadOnly(false)
{
}

SimpleDataEntryType::~SimpleDataEntryType()
{
    ClearDoc();
}

zelkString SimpleDataEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void SimpleDataEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString SimpleDataEntryType::GetBaseType()
{
    return "SimpleDataEntryType";
}

void SimpleDataEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_SourceType.c_str(), ParameterList::dcString, "SourceType", false);
    pList.Add(m_Source.c_str(), ParameterList::dcString, "Source", false);
    pList.Add(m_PreProcess.c_str(), ParameterList::dcString, "PreProcess", false);
    pList.Add(SupportFunc::GetStrValue(m_RootData).c_str(), ParameterList::dcString, "RootData", false);
    pList.Add(SupportFunc::GetStrValue(m_ReadOnly).c_str(), ParameterList::dcString, "ReadOnly", false);
    pList.Add(m_ExtraData.c_str(), ParameterList::dcString, "ExtraData", false);
}

bool SimpleDataEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("@SourceType", 0))
                m_SourceType = pMergeData->GetDataStr("@SourceType", 0);
            if (pMergeData->NodeExists("@Source", 0))
                m_Source = pMergeData->GetDataStr("@Source", 0);
            if (pMergeData->NodeExists("@PreProcess", 0))
                m_PreProcess = pMergeData->GetDataStr("@PreProcess", 0);
            if (pMergeData->NodeExists("@RootData", 0))
                m_RootData = pMergeData->GetDataBool("@RootData", 0);
            if (pMergeData->NodeExists("@ReadOnly", 0))
                m_ReadOnly = pMergeData->GetDataBool("@ReadOnly", 0);
            if (pMergeData->NodeExists("@ExtraData", 0))
                m_ExtraData = pMergeData->GetDataStr("@ExtraData", 0);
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

zelkString SimpleDataEntryType::GetAttributeList()
{
    zelkString sList = "@SourceType=" + QuoteXPathValue(m_SourceType) + " ";
    sList += " and @Source=" + QuoteXPathValue(m_Source) + " ";
    sList += " and @PreProcess=" + QuoteXPathValue(m_PreProcess) + " ";
    sList += " and @RootData=" + QuoteXPathValue(SupportFunc::GetStrValue(m_RootData)) + " ";
    sList += " and @ReadOnly=" + QuoteXPathValue(SupportFunc::GetStrValue(m_ReadOnly)) + " ";
    sList += " and @ExtraData=" + QuoteXPathValue(m_ExtraData) + " ";
    return sList;
}

ParameterList* SimpleDataEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_SourceType.c_str(), ParameterList::dcString, "SourceType", false);
    pList->Add(m_Source.c_str(), ParameterList::dcString, "Source", false);
    pList->Add(m_PreProcess.c_str(), ParameterList::dcString, "PreProcess", false);
    pList->Add(SupportFunc::GetStrValue(m_RootData).c_str(), ParameterList::dcString, "RootData", false);
    pList->Add(SupportFunc::GetStrValue(m_ReadOnly).c_str(), ParameterList::dcString, "ReadOnly", false);
    pList->Add(m_ExtraData.c_str(), ParameterList::dcString, "ExtraData", false);
    return pList;
}

TypedDataContainer* SimpleDataEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    SimpleDataEntryType* pCopy = new SimpleDataEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool SimpleDataEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool SimpleDataEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "Doc", GetSimpleTypeData(pText),
                                                  "Index", pText->ElementName);
        }
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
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

bool SimpleDataEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    SimpleDataEntryType& self = static_cast<SimpleDataEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("SourceType", self.m_SourceType.c_str());
        writer.Attribute("Source", self.m_Source.c_str());
        writer.Attribute("PreProcess", self.m_PreProcess.c_str());
        writer.Attribute("RootData", SupportFunc::GetStrValue(self.m_RootData).c_str());
        writer.Attribute("ReadOnly", SupportFunc::GetStrValue(self.m_ReadOnly).c_str());
        writer.Attribute("ExtraData", self.m_ExtraData.c_str());
        return true;
    }
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    if (!writer.Text("Value", self.m_Value))
        return false;
    return true;
}

bool SimpleDataEntryType::UpdateContainedData()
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@SourceType", m_SourceType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Source", m_Source.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@PreProcess", m_PreProcess.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@RootData", m_RootData, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@ReadOnly", m_ReadOnly, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@ExtraData", m_ExtraData.c_str(), 0);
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

bool SimpleDataEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
        }
        m_SourceType = m_ContainedData->GetAttribValue(pNode, "SourceType");
        m_Source = m_ContainedData->GetAttribValue(pNode, "Source");
        m_PreProcess = m_ContainedData->GetAttribValue(pNode, "PreProcess");
        m_RootData = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "RootData"));
        m_ReadOnly = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "ReadOnly"));
        m_ExtraData = m_ContainedData->GetAttribValue(pNode, "ExtraData");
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

void SimpleDataEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SimpleDataEntryType& self = static_cast<SimpleDataEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("SourceType", self.m_SourceType);
        reader.ReadAttribute("Source", self.m_Source);
        reader.ReadAttribute("PreProcess", self.m_PreProcess);
        self.m_RootData = SupportFunc::GetBoolValue(reader.Attribute("RootData"));
        self.m_ReadOnly = SupportFunc::GetBoolValue(reader.Attribute("ReadOnly"));
        reader.ReadAttribute("ExtraData", self.m_ExtraData);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Doc") || reader.ChildIs("Value"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kSimpleDataEntryTypeText(typeid(SimpleDataEntryType), &SimpleDataEntryType::WriteMembersText);
const DataEventRegistration kSimpleDataEntryTypeEvents(typeid(SimpleDataEntryType), &SimpleDataEntryType::ReadMemberEvents);
} // namespace

void SimpleDataEntryType::ResetDataMembers()
{
    ClearDoc();
    m_Value = "";
    m_SourceType = "";
    m_Source = "";
    m_PreProcess = "";
    m_RootData = false;
    m_ReadOnly = false;
    m_ExtraData = "";
}

int SimpleDataEntryType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString SimpleDataEntryType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString SimpleDataEntryType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

zelkString SimpleDataEntryType::GetValue()
{
    return m_Value;
}

void SimpleDataEntryType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

zelkString SimpleDataEntryType::GetSourceType()
{
    return m_SourceType;
}

void SimpleDataEntryType::SetSourceType(const char* szNew)
{
    m_SourceType = szNew;
}

zelkString SimpleDataEntryType::GetSource()
{
    return m_Source;
}

void SimpleDataEntryType::SetSource(const char* szNew)
{
    m_Source = szNew;
}

zelkString SimpleDataEntryType::GetPreProcess()
{
    return m_PreProcess;
}

void SimpleDataEntryType::SetPreProcess(const char* szNew)
{
    m_PreProcess = szNew;
}

bool SimpleDataEntryType::GetRootData()
{
    return m_RootData;
}

void SimpleDataEntryType::SetRootData(bool bNew)
{
    m_RootData = bNew;
}

bool SimpleDataEntryType::GetReadOnly()
{
    return m_ReadOnly;
}

void SimpleDataEntryType::SetReadOnly(bool bNew)
{
    m_ReadOnly = bNew;
}

zelkString SimpleDataEntryType::GetExtraData()
{
    return m_ExtraData;
}

void SimpleDataEntryType::SetExtraData(const char* szNew)
{
    m_ExtraData = szNew;
}

bool SimpleDataEntryType::AutoFillTypeInfo()
{
    return true;
}

bool SimpleDataEntryType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void SimpleDataEntryType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

void SimpleDataEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData"}, &QuoteXPathValue));
}
