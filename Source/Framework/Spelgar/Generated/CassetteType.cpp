// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CassetteType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CassetteType

CassetteType::CassetteType(bool bBuildFromScratch)
    : CassetteType(bBuildFromScratch, "Cassette")
{
}

CassetteType::CassetteType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Enabled(false),
      m_Value(0), m_ShortThreshold(0), m_LongThreshold(0), m_BillThickness(0), m_CoinCassetteOnly(false)
{
}

CassetteType::~CassetteType()
{
}

zelkString CassetteType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void CassetteType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString CassetteType::GetBaseType()
{
    return "CassetteType";
}

void CassetteType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_Enabled).c_str(), ParameterList::dcString, "Enabled", false);
    pList.Add(SupportFunc::GetStrValue(m_Value).c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_Display.c_str(), ParameterList::dcString, "Display", false);
    pList.Add(SupportFunc::GetStrValue(m_ShortThreshold).c_str(), ParameterList::dcString, "ShortThreshold", false);
    pList.Add(SupportFunc::GetStrValue(m_LongThreshold).c_str(), ParameterList::dcString, "LongThreshold", false);
    pList.Add(SupportFunc::GetStrValue(m_BillThickness).c_str(), ParameterList::dcString, "BillThickness", false);
    pList.Add(SupportFunc::GetStrValue(m_CoinCassetteOnly).c_str(), ParameterList::dcString, "CoinCassetteOnly", false);
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
}

bool CassetteType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("ShortThreshold", 0))
                m_ShortThreshold = pMergeData->GetDataLong("ShortThreshold", 0);
            if (pMergeData->NodeExists("LongThreshold", 0))
                m_LongThreshold = pMergeData->GetDataLong("LongThreshold", 0);
            if (pMergeData->NodeExists("BillThickness", 0))
                m_BillThickness = pMergeData->GetDataLong("BillThickness", 0);
            if (pMergeData->NodeExists("CoinCassetteOnly", 0))
                m_CoinCassetteOnly = pMergeData->GetDataBool("CoinCassetteOnly", 0);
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

zelkString CassetteType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    return sList;
}

ParameterList* CassetteType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    return pList;
}

TypedDataContainer* CassetteType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CassetteType* pCopy = new CassetteType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CassetteType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ShortThreshold", SupportFunc::GetStrValue(m_ShortThreshold));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "LongThreshold", SupportFunc::GetStrValue(m_LongThreshold));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "BillThickness", SupportFunc::GetStrValue(m_BillThickness));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CoinCassetteOnly", SupportFunc::GetStrValue(m_CoinCassetteOnly));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CassetteType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &=
            CreateTextNode(pElement, element.Document(), "ShortThreshold", SupportFunc::GetStrValue(m_ShortThreshold));
        bResult &=
            CreateTextNode(pElement, element.Document(), "LongThreshold", SupportFunc::GetStrValue(m_LongThreshold));
        bResult &=
            CreateTextNode(pElement, element.Document(), "BillThickness", SupportFunc::GetStrValue(m_BillThickness));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CoinCassetteOnly", SupportFunc::GetStrValue(m_CoinCassetteOnly));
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

bool CassetteType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CassetteType& self = static_cast<CassetteType&>(object);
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
    if (!writer.Text("ShortThreshold", SupportFunc::GetStrValue(self.m_ShortThreshold)))
        return false;
    if (!writer.Text("LongThreshold", SupportFunc::GetStrValue(self.m_LongThreshold)))
        return false;
    if (!writer.Text("BillThickness", SupportFunc::GetStrValue(self.m_BillThickness)))
        return false;
    if (!writer.Text("CoinCassetteOnly", SupportFunc::GetStrValue(self.m_CoinCassetteOnly)))
        return false;
    return true;
}

bool CassetteType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataLong("ShortThreshold", m_ShortThreshold, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataLong("LongThreshold", m_LongThreshold, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataLong("BillThickness", m_BillThickness, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("CoinCassetteOnly", m_CoinCassetteOnly, 0);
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

bool CassetteType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ShortThreshold")
                m_ShortThreshold = SupportFunc::GetLongValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "LongThreshold")
                m_LongThreshold = SupportFunc::GetLongValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "BillThickness")
                m_BillThickness = SupportFunc::GetLongValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CoinCassetteOnly")
                m_CoinCassetteOnly = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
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

void CassetteType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CassetteType& self = static_cast<CassetteType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Enabled") || reader.ChildIs("Value") || reader.ChildIs("Display") ||
            reader.ChildIs("ShortThreshold") || reader.ChildIs("LongThreshold") || reader.ChildIs("BillThickness") ||
            reader.ChildIs("CoinCassetteOnly"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Enabled"))
            self.m_Enabled = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Value"))
            self.m_Value = SupportFunc::GetLongValue(reader.ChildValue());
        else if (reader.ChildIs("Display"))
            self.m_Display = reader.ChildValue();
        else if (reader.ChildIs("ShortThreshold"))
            self.m_ShortThreshold = SupportFunc::GetLongValue(reader.ChildValue());
        else if (reader.ChildIs("LongThreshold"))
            self.m_LongThreshold = SupportFunc::GetLongValue(reader.ChildValue());
        else if (reader.ChildIs("BillThickness"))
            self.m_BillThickness = SupportFunc::GetLongValue(reader.ChildValue());
        else if (reader.ChildIs("CoinCassetteOnly"))
            self.m_CoinCassetteOnly = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCassetteTypeText(typeid(CassetteType), &CassetteType::WriteMembersText);
const DataEventRegistration kCassetteTypeEvents(typeid(CassetteType), &CassetteType::ReadMemberEvents);
} // namespace

void CassetteType::ResetDataMembers()
{
    m_Enabled = false;
    m_Value = 0;
    m_Display = "";
    m_ShortThreshold = 0;
    m_LongThreshold = 0;
    m_BillThickness = 0;
    m_CoinCassetteOnly = false;
    m_id = "";
}

bool CassetteType::GetEnabled()
{
    return m_Enabled;
}

void CassetteType::SetEnabled(bool bNew)
{
    m_Enabled = bNew;
}

LONG CassetteType::GetValue()
{
    return m_Value;
}

void CassetteType::SetValue(LONG lNew)
{
    m_Value = lNew;
}

zelkString CassetteType::GetDisplay()
{
    return m_Display;
}

void CassetteType::SetDisplay(const char* szNew)
{
    m_Display = szNew;
}

LONG CassetteType::GetShortThreshold()
{
    return m_ShortThreshold;
}

void CassetteType::SetShortThreshold(LONG lNew)
{
    m_ShortThreshold = lNew;
}

LONG CassetteType::GetLongThreshold()
{
    return m_LongThreshold;
}

void CassetteType::SetLongThreshold(LONG lNew)
{
    m_LongThreshold = lNew;
}

LONG CassetteType::GetBillThickness()
{
    return m_BillThickness;
}

void CassetteType::SetBillThickness(LONG lNew)
{
    m_BillThickness = lNew;
}

bool CassetteType::GetCoinCassetteOnly()
{
    return m_CoinCassetteOnly;
}

void CassetteType::SetCoinCassetteOnly(bool bNew)
{
    m_CoinCassetteOnly = bNew;
}

zelkString CassetteType::Getid()
{
    return m_id;
}

void CassetteType::Setid(const char* szNew)
{
    m_id = szNew;
}

bool CassetteType::AutoFillTypeInfo()
{
    return true;
}

void CassetteType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id"}, &QuoteXPathValue));
}
