// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TenderDataEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassNumbers.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TenderDataEntryType

TenderDataEntryType::TenderDataEntryType(bool bBuildFromScratch)
    : TenderDataEntryType(bBuildFromScratch, "TenderDataEntry")
{
}

TenderDataEntryType::TenderDataEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_TenderType(0),
      m_CurrentEntry_TenderAmount_Reported(0.0), m_CurrentEntry_Cash_Collected(0.0),
      m_CurrentEntry_Cash_Dispense_Attempted(0.0), m_CurrentEntry_Cash_Dispense_Actual(0.0),
      m_CurrentEntry_Cash_Dispense_Vouchered(0.0), m_CurrentEntry_CashBackAmount(0.0),
      m_CurrentEntry_ChangeAmount(0.0), m_AssistantVoid(false), m_EntryIndex(0)
{
}

TenderDataEntryType::~TenderDataEntryType()
{
}

zelkString TenderDataEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void TenderDataEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString TenderDataEntryType::GetBaseType()
{
    return "TenderDataEntryType";
}

void TenderDataEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(DataClassNumbers::DoubleText(m_CurrentEntry_TenderAmount_Reported).c_str(), ParameterList::dcString, "CurrentEntry_TenderAmount_Reported", false);
    pList.Add(DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Collected).c_str(), ParameterList::dcString, "CurrentEntry_Cash_Collected", false);
    pList.Add(DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Attempted).c_str(), ParameterList::dcString, "CurrentEntry_Cash_Dispense_Attempted", false);
    pList.Add(DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Actual).c_str(), ParameterList::dcString, "CurrentEntry_Cash_Dispense_Actual", false);
    pList.Add(DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Vouchered).c_str(), ParameterList::dcString, "CurrentEntry_Cash_Dispense_Vouchered", false);
    pList.Add(DataClassNumbers::DoubleText(m_CurrentEntry_CashBackAmount).c_str(), ParameterList::dcString, "CurrentEntry_CashBackAmount", false);
    pList.Add(DataClassNumbers::DoubleText(m_CurrentEntry_ChangeAmount).c_str(), ParameterList::dcString, "CurrentEntry_ChangeAmount", false);
    pList.Add(SupportFunc::GetStrValue(m_AssistantVoid).c_str(), ParameterList::dcString, "AssistantVoid", false);
    pList.Add(m_AssistantId.c_str(), ParameterList::dcString, "AssistantId", false);
    pList.Add(SupportFunc::GetStrValue(m_EntryIndex).c_str(), ParameterList::dcString, "EntryIndex", false);
}

bool TenderDataEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("TenderType", 0))
                m_TenderType = pMergeData->GetDataStr("TenderType", 0).c_str();
            if (pMergeData->NodeExists("CurrentEntry_TenderAmount_Reported", 0))
                m_CurrentEntry_TenderAmount_Reported = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("CurrentEntry_TenderAmount_Reported", 0));
            if (pMergeData->NodeExists("CurrentEntry_Cash_Collected", 0))
                m_CurrentEntry_Cash_Collected = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("CurrentEntry_Cash_Collected", 0));
            if (pMergeData->NodeExists("CurrentEntry_Cash_Dispense_Attempted", 0))
                m_CurrentEntry_Cash_Dispense_Attempted = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("CurrentEntry_Cash_Dispense_Attempted", 0));
            if (pMergeData->NodeExists("CurrentEntry_Cash_Dispense_Actual", 0))
                m_CurrentEntry_Cash_Dispense_Actual = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("CurrentEntry_Cash_Dispense_Actual", 0));
            if (pMergeData->NodeExists("CurrentEntry_Cash_Dispense_Vouchered", 0))
                m_CurrentEntry_Cash_Dispense_Vouchered = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("CurrentEntry_Cash_Dispense_Vouchered", 0));
            if (pMergeData->NodeExists("CurrentEntry_CashBackAmount", 0))
                m_CurrentEntry_CashBackAmount = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("CurrentEntry_CashBackAmount", 0));
            if (pMergeData->NodeExists("CurrentEntry_ChangeAmount", 0))
                m_CurrentEntry_ChangeAmount = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("CurrentEntry_ChangeAmount", 0));
            if (pMergeData->NodeExists("AssistantVoid", 0))
                m_AssistantVoid = pMergeData->GetDataBool("AssistantVoid", 0);
            if (pMergeData->NodeExists("AssistantId", 0))
                m_AssistantId = pMergeData->GetDataStr("AssistantId", 0);
            if (pMergeData->NodeExists("@EntryIndex", 0))
                m_EntryIndex = pMergeData->GetDataInt("@EntryIndex", 0);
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

zelkString TenderDataEntryType::GetAttributeList()
{
    zelkString sList = "@EntryIndex=" + QuoteXPathValue(SupportFunc::GetStrValue(m_EntryIndex)) + " ";
    return sList;
}

ParameterList* TenderDataEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(SupportFunc::GetStrValue(m_EntryIndex).c_str(), ParameterList::dcString, "EntryIndex", false);
    return pList;
}

TypedDataContainer* TenderDataEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TenderDataEntryType* pCopy = new TenderDataEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TenderDataEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TenderType", m_TenderType.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CurrentEntry_TenderAmount_Reported", DataClassNumbers::DoubleText(m_CurrentEntry_TenderAmount_Reported));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CurrentEntry_Cash_Collected", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Collected));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CurrentEntry_Cash_Dispense_Attempted", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Attempted));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CurrentEntry_Cash_Dispense_Actual", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Actual));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CurrentEntry_Cash_Dispense_Vouchered", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Vouchered));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CurrentEntry_CashBackAmount", DataClassNumbers::DoubleText(m_CurrentEntry_CashBackAmount));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CurrentEntry_ChangeAmount", DataClassNumbers::DoubleText(m_CurrentEntry_ChangeAmount));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AssistantVoid", SupportFunc::GetStrValue(m_AssistantVoid));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AssistantId", m_AssistantId);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool TenderDataEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "TenderType", m_TenderType.StringOf());
        bResult &=
            CreateTextNode(pElement, element.Document(), "CurrentEntry_TenderAmount_Reported", DataClassNumbers::DoubleText(m_CurrentEntry_TenderAmount_Reported));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CurrentEntry_Cash_Collected", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Collected));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CurrentEntry_Cash_Dispense_Attempted", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Attempted));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CurrentEntry_Cash_Dispense_Actual", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Actual));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CurrentEntry_Cash_Dispense_Vouchered", DataClassNumbers::DoubleText(m_CurrentEntry_Cash_Dispense_Vouchered));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CurrentEntry_CashBackAmount", DataClassNumbers::DoubleText(m_CurrentEntry_CashBackAmount));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CurrentEntry_ChangeAmount", DataClassNumbers::DoubleText(m_CurrentEntry_ChangeAmount));
        bResult &=
            CreateTextNode(pElement, element.Document(), "AssistantVoid", SupportFunc::GetStrValue(m_AssistantVoid));
        bResult &= CreateTextNode(pElement, element.Document(), "AssistantId", m_AssistantId);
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

bool TenderDataEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TenderDataEntryType& self = static_cast<TenderDataEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("EntryIndex", SupportFunc::GetStrValue(self.m_EntryIndex).c_str());
        return true;
    }
    if (!writer.Text("TenderType", self.m_TenderType.StringOf()))
        return false;
    if (!
        writer.Text("CurrentEntry_TenderAmount_Reported", DataClassNumbers::DoubleText(self.m_CurrentEntry_TenderAmount_Reported)))
        return false;
    if (!writer.Text("CurrentEntry_Cash_Collected", DataClassNumbers::DoubleText(self.m_CurrentEntry_Cash_Collected)))
        return false;
    if (!
        writer.Text("CurrentEntry_Cash_Dispense_Attempted", DataClassNumbers::DoubleText(self.m_CurrentEntry_Cash_Dispense_Attempted)))
        return false;
    if (!
        writer.Text("CurrentEntry_Cash_Dispense_Actual", DataClassNumbers::DoubleText(self.m_CurrentEntry_Cash_Dispense_Actual)))
        return false;
    if (!
        writer.Text("CurrentEntry_Cash_Dispense_Vouchered", DataClassNumbers::DoubleText(self.m_CurrentEntry_Cash_Dispense_Vouchered)))
        return false;
    if (!writer.Text("CurrentEntry_CashBackAmount", DataClassNumbers::DoubleText(self.m_CurrentEntry_CashBackAmount)))
        return false;
    if (!writer.Text("CurrentEntry_ChangeAmount", DataClassNumbers::DoubleText(self.m_CurrentEntry_ChangeAmount)))
        return false;
    if (!writer.Text("AssistantVoid", SupportFunc::GetStrValue(self.m_AssistantVoid)))
        return false;
    if (!writer.Text("AssistantId", self.m_AssistantId))
        return false;
    return true;
}

bool TenderDataEntryType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("TenderType", m_TenderType.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "CurrentEntry_TenderAmount_Reported", m_CurrentEntry_TenderAmount_Reported);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "CurrentEntry_Cash_Collected", m_CurrentEntry_Cash_Collected);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "CurrentEntry_Cash_Dispense_Attempted", m_CurrentEntry_Cash_Dispense_Attempted);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "CurrentEntry_Cash_Dispense_Actual", m_CurrentEntry_Cash_Dispense_Actual);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "CurrentEntry_Cash_Dispense_Vouchered", m_CurrentEntry_Cash_Dispense_Vouchered);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "CurrentEntry_CashBackAmount", m_CurrentEntry_CashBackAmount);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "CurrentEntry_ChangeAmount", m_CurrentEntry_ChangeAmount);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("AssistantVoid", m_AssistantVoid, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("AssistantId", m_AssistantId.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("@EntryIndex", m_EntryIndex, 0);
        element.Reactivate();
        // The element now holds the attributes as written; find it by them from now on.
        RememberElementPredicate(m_ContainedData->GetActiveQueryNode("", 0));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

bool TenderDataEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "TenderType")
                m_TenderType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "CurrentEntry_TenderAmount_Reported")
                m_CurrentEntry_TenderAmount_Reported = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CurrentEntry_Cash_Collected")
                m_CurrentEntry_Cash_Collected = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CurrentEntry_Cash_Dispense_Attempted")
                m_CurrentEntry_Cash_Dispense_Attempted = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CurrentEntry_Cash_Dispense_Actual")
                m_CurrentEntry_Cash_Dispense_Actual = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CurrentEntry_Cash_Dispense_Vouchered")
                m_CurrentEntry_Cash_Dispense_Vouchered = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CurrentEntry_CashBackAmount")
                m_CurrentEntry_CashBackAmount = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CurrentEntry_ChangeAmount")
                m_CurrentEntry_ChangeAmount = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AssistantVoid")
                m_AssistantVoid = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AssistantId")
                m_AssistantId = m_ContainedData->GetStringValue(pChild);
        }
        m_EntryIndex = SupportFunc::GetIntValue(m_ContainedData->GetAttribValue(pNode, "EntryIndex"));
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

void TenderDataEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TenderDataEntryType& self = static_cast<TenderDataEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        self.m_EntryIndex = SupportFunc::GetIntValue(reader.Attribute("EntryIndex"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"EntryIndex"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("TenderType") || reader.ChildIs("CurrentEntry_TenderAmount_Reported") ||
            reader.ChildIs("CurrentEntry_Cash_Collected") || reader.ChildIs("CurrentEntry_Cash_Dispense_Attempted") ||
            reader.ChildIs("CurrentEntry_Cash_Dispense_Actual") ||
            reader.ChildIs("CurrentEntry_Cash_Dispense_Vouchered") || reader.ChildIs("CurrentEntry_CashBackAmount") ||
            reader.ChildIs("CurrentEntry_ChangeAmount") || reader.ChildIs("AssistantVoid") ||
            reader.ChildIs("AssistantId"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("TenderType"))
            self.m_TenderType = reader.ChildValue().c_str();
        else if (reader.ChildIs("CurrentEntry_TenderAmount_Reported"))
            self.m_CurrentEntry_TenderAmount_Reported = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("CurrentEntry_Cash_Collected"))
            self.m_CurrentEntry_Cash_Collected = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("CurrentEntry_Cash_Dispense_Attempted"))
            self.m_CurrentEntry_Cash_Dispense_Attempted = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("CurrentEntry_Cash_Dispense_Actual"))
            self.m_CurrentEntry_Cash_Dispense_Actual = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("CurrentEntry_Cash_Dispense_Vouchered"))
            self.m_CurrentEntry_Cash_Dispense_Vouchered = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("CurrentEntry_CashBackAmount"))
            self.m_CurrentEntry_CashBackAmount = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("CurrentEntry_ChangeAmount"))
            self.m_CurrentEntry_ChangeAmount = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("AssistantVoid"))
            self.m_AssistantVoid = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("AssistantId"))
            self.m_AssistantId = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTenderDataEntryTypeText(typeid(TenderDataEntryType), &TenderDataEntryType::WriteMembersText);
const DataEventRegistration kTenderDataEntryTypeEvents(typeid(TenderDataEntryType), &TenderDataEntryType::ReadMemberEvents);
} // namespace

void TenderDataEntryType::ResetDataMembers()
{
    m_TenderType = 0;
    m_CurrentEntry_TenderAmount_Reported = 0.0;
    m_CurrentEntry_Cash_Collected = 0.0;
    m_CurrentEntry_Cash_Dispense_Attempted = 0.0;
    m_CurrentEntry_Cash_Dispense_Actual = 0.0;
    m_CurrentEntry_Cash_Dispense_Vouchered = 0.0;
    m_CurrentEntry_CashBackAmount = 0.0;
    m_CurrentEntry_ChangeAmount = 0.0;
    m_AssistantVoid = false;
    m_AssistantId = "";
    m_EntryIndex = 0;
}

TenderTypeDefinition TenderDataEntryType::GetTenderType()
{
    return m_TenderType;
}

void TenderDataEntryType::SetTenderType(const TenderTypeDefinition& szNew)
{
    m_TenderType = szNew.Value();
}

double TenderDataEntryType::GetCurrentEntry_TenderAmount_Reported()
{
    return m_CurrentEntry_TenderAmount_Reported;
}

void TenderDataEntryType::SetCurrentEntry_TenderAmount_Reported(double dNew)
{
    m_CurrentEntry_TenderAmount_Reported = dNew;
}

double TenderDataEntryType::GetCurrentEntry_Cash_Collected()
{
    return m_CurrentEntry_Cash_Collected;
}

void TenderDataEntryType::SetCurrentEntry_Cash_Collected(double dNew)
{
    m_CurrentEntry_Cash_Collected = dNew;
}

double TenderDataEntryType::GetCurrentEntry_Cash_Dispense_Attempted()
{
    return m_CurrentEntry_Cash_Dispense_Attempted;
}

void TenderDataEntryType::SetCurrentEntry_Cash_Dispense_Attempted(double dNew)
{
    m_CurrentEntry_Cash_Dispense_Attempted = dNew;
}

double TenderDataEntryType::GetCurrentEntry_Cash_Dispense_Actual()
{
    return m_CurrentEntry_Cash_Dispense_Actual;
}

void TenderDataEntryType::SetCurrentEntry_Cash_Dispense_Actual(double dNew)
{
    m_CurrentEntry_Cash_Dispense_Actual = dNew;
}

double TenderDataEntryType::GetCurrentEntry_Cash_Dispense_Vouchered()
{
    return m_CurrentEntry_Cash_Dispense_Vouchered;
}

void TenderDataEntryType::SetCurrentEntry_Cash_Dispense_Vouchered(double dNew)
{
    m_CurrentEntry_Cash_Dispense_Vouchered = dNew;
}

double TenderDataEntryType::GetCurrentEntry_CashBackAmount()
{
    return m_CurrentEntry_CashBackAmount;
}

void TenderDataEntryType::SetCurrentEntry_CashBackAmount(double dNew)
{
    m_CurrentEntry_CashBackAmount = dNew;
}

double TenderDataEntryType::GetCurrentEntry_ChangeAmount()
{
    return m_CurrentEntry_ChangeAmount;
}

void TenderDataEntryType::SetCurrentEntry_ChangeAmount(double dNew)
{
    m_CurrentEntry_ChangeAmount = dNew;
}

bool TenderDataEntryType::GetAssistantVoid()
{
    return m_AssistantVoid;
}

void TenderDataEntryType::SetAssistantVoid(bool bNew)
{
    m_AssistantVoid = bNew;
}

zelkString TenderDataEntryType::GetAssistantId()
{
    return m_AssistantId;
}

void TenderDataEntryType::SetAssistantId(const char* szNew)
{
    m_AssistantId = szNew;
}

int TenderDataEntryType::GetEntryIndex()
{
    return m_EntryIndex;
}

void TenderDataEntryType::SetEntryIndex(int nNew)
{
    m_EntryIndex = nNew;
}

bool TenderDataEntryType::AutoFillTypeInfo()
{
    return true;
}

void TenderDataEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"EntryIndex"}, &QuoteXPathValue));
}
