// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TokenEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TokenEntryType

TokenEntryType::TokenEntryType(bool bBuildFromScratch)
    : TokenEntryType(bBuildFromScratch, "Token")
{
}

TokenEntryType::TokenEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Enabled(false),
      m_Value(0)
{
}

TokenEntryType::~TokenEntryType()
{
}

zelkString TokenEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void TokenEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString TokenEntryType::GetBaseType()
{
    return "TokenEntryType";
}

void TokenEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_Enabled).c_str(), ParameterList::dcString, "Enabled", false);
    pList.Add(SupportFunc::GetStrValue(m_Value).c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_Display.c_str(), ParameterList::dcString, "Display", false);
    pList.Add(m_EnableCommand.c_str(), ParameterList::dcString, "EnableCommand", false);
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
}

bool TokenEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Enabled", 0))
                m_Enabled = pMergeData->GetDataBool("Enabled", 0);
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataLong("Value", 0);
            if (pMergeData->NodeExists("Display", 0))
                m_Display = pMergeData->GetDataStr("Display", 0);
            if (pMergeData->NodeExists("EnableCommand", 0))
                m_EnableCommand = pMergeData->GetDataStr("EnableCommand", 0);
            if (pMergeData->NodeExists("@id", 0))
                m_id = pMergeData->GetDataStr("@id", 0);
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

zelkString TokenEntryType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    return sList;
}

ParameterList* TokenEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    return pList;
}

TypedDataContainer* TokenEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TokenEntryType* pCopy = new TokenEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TokenEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Enabled", SupportFunc::GetStrValue(m_Enabled));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", SupportFunc::GetStrValue(m_Value));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Display", m_Display);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "EnableCommand", m_EnableCommand);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool TokenEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Enabled", SupportFunc::GetStrValue(m_Enabled));
        bResult &= CreateTextNode(pElement, element.Document(), "Value", SupportFunc::GetStrValue(m_Value));
        bResult &= CreateTextNode(pElement, element.Document(), "Display", m_Display);
        bResult &= CreateTextNode(pElement, element.Document(), "EnableCommand", m_EnableCommand);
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

bool TokenEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TokenEntryType& self = static_cast<TokenEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        return true;
    }
    if (!writer.Text("Enabled", SupportFunc::GetStrValue(self.m_Enabled)))
        return false;
    if (!writer.Text("Value", SupportFunc::GetStrValue(self.m_Value)))
        return false;
    if (!writer.Text("Display", self.m_Display))
        return false;
    if (!writer.Text("EnableCommand", self.m_EnableCommand))
        return false;
    return true;
}

bool TokenEntryType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataBool("Enabled", m_Enabled, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataLong("Value", m_Value, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Display", m_Display.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("EnableCommand", m_EnableCommand.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@id", m_id.c_str(), 0);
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

bool TokenEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Enabled")
                m_Enabled = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Value")
                m_Value = SupportFunc::GetLongValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Display")
                m_Display = m_ContainedData->GetStringValue(pChild);
            if (sName == "EnableCommand")
                m_EnableCommand = m_ContainedData->GetStringValue(pChild);
        }
        m_id = m_ContainedData->GetAttribValue(pNode, "id");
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

void TokenEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TokenEntryType& self = static_cast<TokenEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Enabled") || reader.ChildIs("Value") || reader.ChildIs("Display") ||
            reader.ChildIs("EnableCommand"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Enabled"))
            self.m_Enabled = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Value"))
            self.m_Value = SupportFunc::GetLongValue(reader.ChildValue());
        else if (reader.ChildIs("Display"))
            self.m_Display = reader.ChildValue();
        else if (reader.ChildIs("EnableCommand"))
            self.m_EnableCommand = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTokenEntryTypeText(typeid(TokenEntryType), &TokenEntryType::WriteMembersText);
const DataEventRegistration kTokenEntryTypeEvents(typeid(TokenEntryType), &TokenEntryType::ReadMemberEvents);
} // namespace

void TokenEntryType::ResetDataMembers()
{
    m_Enabled = false;
    m_Value = 0;
    m_Display = "";
    m_EnableCommand = "";
    m_id = "";
}

bool TokenEntryType::GetEnabled()
{
    return m_Enabled;
}

void TokenEntryType::SetEnabled(bool bNew)
{
    m_Enabled = bNew;
}

LONG TokenEntryType::GetValue()
{
    return m_Value;
}

void TokenEntryType::SetValue(LONG lNew)
{
    m_Value = lNew;
}

zelkString TokenEntryType::GetDisplay()
{
    return m_Display;
}

void TokenEntryType::SetDisplay(const char* szNew)
{
    m_Display = szNew;
}

zelkString TokenEntryType::GetEnableCommand()
{
    return m_EnableCommand;
}

void TokenEntryType::SetEnableCommand(const char* szNew)
{
    m_EnableCommand = szNew;
}

zelkString TokenEntryType::Getid()
{
    return m_id;
}

void TokenEntryType::Setid(const char* szNew)
{
    m_id = szNew;
}

bool TokenEntryType::AutoFillTypeInfo()
{
    return true;
}

void TokenEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id"}, &QuoteXPathValue));
}
