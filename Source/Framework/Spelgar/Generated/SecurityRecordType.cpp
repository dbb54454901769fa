// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SecurityRecordType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "HeightsListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "VariableWeightListType.h"
#include "WeightsListType.h"
#include "XMLDataWrapper.h"

// SecurityRecordType

SecurityRecordType::SecurityRecordType(bool bBuildFromScratch)
    : SecurityRecordType(bBuildFromScratch, "SecurityRecord")
{
}

SecurityRecordType::SecurityRecordType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ItemType(0),
      m_PassaroundFull(0), m_PassaroundSBag(0), m_QuantityLimit(0), m_PromptQty(false),
      m_ExtraMaxWtTolerance(0), m_ExtraMinWtTolerance(0), m_NOFActive(false), m_AssistantVerification(false),
      m_Lock(false), m_Learning(false), m_Weights(nullptr), m_Heights(nullptr), m_VariableWeight(nullptr),
      m_NewItemDetected(false), m_DefaultRecord(false), m_CheckSecurityRandomValue(-1)
{
}

SecurityRecordType::~SecurityRecordType()
{
    delete m_Weights;
    delete m_Heights;
    delete m_VariableWeight;
}

zelkString SecurityRecordType::GetElementPredicate()
{
    return zelkString();
}

void SecurityRecordType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString SecurityRecordType::GetBaseType()
{
    return "SecurityRecordType";
}

void SecurityRecordType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ItemID.c_str(), ParameterList::dcString, "ItemID", false);
    pList.Add(m_Description.c_str(), ParameterList::dcString, "Description", false);
    pList.Add(SupportFunc::GetStrValue(m_PassaroundFull).c_str(), ParameterList::dcString, "PassaroundFull", false);
    pList.Add(SupportFunc::GetStrValue(m_PassaroundSBag).c_str(), ParameterList::dcString, "PassaroundSBag", false);
    pList.Add(SupportFunc::GetStrValue(m_QuantityLimit).c_str(), ParameterList::dcString, "QuantityLimit", false);
    pList.Add(SupportFunc::GetStrValue(m_PromptQty).c_str(), ParameterList::dcString, "PromptQty", false);
    pList.Add(SupportFunc::GetStrValue(m_ExtraMaxWtTolerance).c_str(), ParameterList::dcString, "ExtraMaxWtTolerance", false);
    pList.Add(SupportFunc::GetStrValue(m_ExtraMinWtTolerance).c_str(), ParameterList::dcString, "ExtraMinWtTolerance", false);
    pList.Add(SupportFunc::GetStrValue(m_NOFActive).c_str(), ParameterList::dcString, "NOFActive", false);
    pList.Add(SupportFunc::GetStrValue(m_AssistantVerification).c_str(), ParameterList::dcString, "AssistantVerification", false);
    pList.Add(SupportFunc::GetStrValue(m_Lock).c_str(), ParameterList::dcString, "Lock", false);
    pList.Add(SupportFunc::GetStrValue(m_Learning).c_str(), ParameterList::dcString, "Learning", false);
    pList.Add(m_Timestamp.c_str(), ParameterList::dcString, "Timestamp", false);
    pList.Add(m_RequestID.c_str(), ParameterList::dcString, "RequestID", false);
    pList.Add(SupportFunc::GetStrValue(m_NewItemDetected).c_str(), ParameterList::dcString, "NewItemDetected", false);
    pList.Add(SupportFunc::GetStrValue(m_DefaultRecord).c_str(), ParameterList::dcString, "DefaultRecord", false);
    pList.Add(SupportFunc::GetStrValue(m_CheckSecurityRandomValue).c_str(), ParameterList::dcString, "CheckSecurityRandomValue", false);
}

bool SecurityRecordType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ItemID", 0))
                m_ItemID = pMergeData->GetDataStr("ItemID", 0);
            if (pMergeData->NodeExists("Description", 0))
                m_Description = pMergeData->GetDataStr("Description", 0);
            if (pMergeData->NodeExists("ItemType", 0))
                m_ItemType = pMergeData->GetDataStr("ItemType", 0).c_str();
            if (pMergeData->NodeExists("PassaroundFull", 0))
                m_PassaroundFull = pMergeData->GetDataInt("PassaroundFull", 0);
            if (pMergeData->NodeExists("PassaroundSBag", 0))
                m_PassaroundSBag = pMergeData->GetDataInt("PassaroundSBag", 0);
            if (pMergeData->NodeExists("QuantityLimit", 0))
                m_QuantityLimit = pMergeData->GetDataInt("QuantityLimit", 0);
            if (pMergeData->NodeExists("PromptQty", 0))
                m_PromptQty = pMergeData->GetDataBool("PromptQty", 0);
            if (pMergeData->NodeExists("ExtraMaxWtTolerance", 0))
                m_ExtraMaxWtTolerance = pMergeData->GetDataInt("ExtraMaxWtTolerance", 0);
            if (pMergeData->NodeExists("ExtraMinWtTolerance", 0))
                m_ExtraMinWtTolerance = pMergeData->GetDataInt("ExtraMinWtTolerance", 0);
            if (pMergeData->NodeExists("NOFActive", 0))
                m_NOFActive = pMergeData->GetDataBool("NOFActive", 0);
            if (pMergeData->NodeExists("AssistantVerification", 0))
                m_AssistantVerification = pMergeData->GetDataBool("AssistantVerification", 0);
            if (pMergeData->NodeExists("Lock", 0))
                m_Lock = pMergeData->GetDataBool("Lock", 0);
            if (pMergeData->NodeExists("Learning", 0))
                m_Learning = pMergeData->GetDataBool("Learning", 0);
            if (pMergeData->NodeExists("Timestamp", 0))
                m_Timestamp = pMergeData->GetDataStr("Timestamp", 0);
            if (pMergeData->NodeExists("Weights", 0))
            {
                pMergeData->SelectNode("Weights", 0);
                if (m_Weights != nullptr && m_Weights->Valid())
                {
                    m_Weights->SetContainerName("Weights");
                    m_Weights->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_Weights == nullptr)
                        m_Weights = new WeightsListType(false);
                    m_Weights->SetContainerName("Weights");
                    m_Weights->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Weights->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("Heights", 0))
            {
                pMergeData->SelectNode("Heights", 0);
                if (m_Heights != nullptr && m_Heights->Valid())
                {
                    m_Heights->SetContainerName("Heights");
                    m_Heights->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_Heights == nullptr)
                        m_Heights = new HeightsListType(false);
                    m_Heights->SetContainerName("Heights");
                    m_Heights->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Heights->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("VariableWeight", 0))
            {
                pMergeData->SelectNode("VariableWeight", 0);
                if (m_VariableWeight != nullptr && m_VariableWeight->Valid())
                {
                    m_VariableWeight->SetContainerName("VariableWeight");
                    m_VariableWeight->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_VariableWeight == nullptr)
                        m_VariableWeight = new VariableWeightListType(false);
                    m_VariableWeight->SetContainerName("VariableWeight");
                    m_VariableWeight->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_VariableWeight->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("RequestID", 0))
                m_RequestID = pMergeData->GetDataStr("RequestID", 0);
            if (pMergeData->NodeExists("NewItemDetected", 0))
                m_NewItemDetected = pMergeData->GetDataBool("NewItemDetected", 0);
            if (pMergeData->NodeExists("DefaultRecord", 0))
                m_DefaultRecord = pMergeData->GetDataBool("DefaultRecord", 0);
            if (pMergeData->NodeExists("CheckSecurityRandomValue", 0))
                m_CheckSecurityRandomValue = pMergeData->GetDataInt("CheckSecurityRandomValue", 0);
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

zelkString SecurityRecordType::GetAttributeList()
{
    return zelkString();
}

ParameterList* SecurityRecordType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* SecurityRecordType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    SecurityRecordType* pCopy = new SecurityRecordType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool SecurityRecordType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ItemID", m_ItemID);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Description", m_Description);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ItemType", m_ItemType.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PassaroundFull", SupportFunc::GetStrValue(m_PassaroundFull));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PassaroundSBag", SupportFunc::GetStrValue(m_PassaroundSBag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "QuantityLimit", SupportFunc::GetStrValue(m_QuantityLimit));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PromptQty", SupportFunc::GetStrValue(m_PromptQty));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ExtraMaxWtTolerance", SupportFunc::GetStrValue(m_ExtraMaxWtTolerance));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ExtraMinWtTolerance", SupportFunc::GetStrValue(m_ExtraMinWtTolerance));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NOFActive", SupportFunc::GetStrValue(m_NOFActive));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AssistantVerification", SupportFunc::GetStrValue(m_AssistantVerification));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Lock", SupportFunc::GetStrValue(m_Lock));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Learning", SupportFunc::GetStrValue(m_Learning));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Timestamp", m_Timestamp);
        if (m_Weights != nullptr)
            bResult = m_Weights->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_Heights != nullptr)
            bResult = m_Heights->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_VariableWeight != nullptr)
            bResult = m_VariableWeight->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RequestID", m_RequestID);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "NewItemDetected", SupportFunc::GetStrValue(m_NewItemDetected));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DefaultRecord", SupportFunc::GetStrValue(m_DefaultRecord));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CheckSecurityRandomValue", SupportFunc::GetStrValue(m_CheckSecurityRandomValue));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool SecurityRecordType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ItemID", m_ItemID);
        bResult &= CreateTextNode(pElement, element.Document(), "Description", m_Description);
        bResult &= CreateTextNode(pElement, element.Document(), "ItemType", m_ItemType.StringOf());
        bResult &=
            CreateTextNode(pElement, element.Document(), "PassaroundFull", SupportFunc::GetStrValue(m_PassaroundFull));
        bResult &=
            CreateTextNode(pElement, element.Document(), "PassaroundSBag", SupportFunc::GetStrValue(m_PassaroundSBag));
        bResult &=
            CreateTextNode(pElement, element.Document(), "QuantityLimit", SupportFunc::GetStrValue(m_QuantityLimit));
        bResult &= CreateTextNode(pElement, element.Document(), "PromptQty", SupportFunc::GetStrValue(m_PromptQty));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ExtraMaxWtTolerance", SupportFunc::GetStrValue(m_ExtraMaxWtTolerance));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ExtraMinWtTolerance", SupportFunc::GetStrValue(m_ExtraMinWtTolerance));
        bResult &= CreateTextNode(pElement, element.Document(), "NOFActive", SupportFunc::GetStrValue(m_NOFActive));
        bResult &=
            CreateTextNode(pElement, element.Document(), "AssistantVerification", SupportFunc::GetStrValue(m_AssistantVerification));
        bResult &= CreateTextNode(pElement, element.Document(), "Lock", SupportFunc::GetStrValue(m_Lock));
        bResult &= CreateTextNode(pElement, element.Document(), "Learning", SupportFunc::GetStrValue(m_Learning));
        bResult &= CreateTextNode(pElement, element.Document(), "Timestamp", m_Timestamp);
        if (m_Weights != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Weights->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_Heights != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Heights->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_VariableWeight != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_VariableWeight->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "RequestID", m_RequestID);
        bResult &=
            CreateTextNode(pElement, element.Document(), "NewItemDetected", SupportFunc::GetStrValue(m_NewItemDetected));
        bResult &=
            CreateTextNode(pElement, element.Document(), "DefaultRecord", SupportFunc::GetStrValue(m_DefaultRecord));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CheckSecurityRandomValue", SupportFunc::GetStrValue(m_CheckSecurityRandomValue));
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

bool SecurityRecordType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    SecurityRecordType& self = static_cast<SecurityRecordType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("ItemID", self.m_ItemID))
        return false;
    if (!writer.Text("Description", self.m_Description))
        return false;
    if (!writer.Text("ItemType", self.m_ItemType.StringOf()))
        return false;
    if (!writer.Text("PassaroundFull", SupportFunc::GetStrValue(self.m_PassaroundFull)))
        return false;
    if (!writer.Text("PassaroundSBag", SupportFunc::GetStrValue(self.m_PassaroundSBag)))
        return false;
    if (!writer.Text("QuantityLimit", SupportFunc::GetStrValue(self.m_QuantityLimit)))
        return false;
    if (!writer.Text("PromptQty", SupportFunc::GetStrValue(self.m_PromptQty)))
        return false;
    if (!writer.Text("ExtraMaxWtTolerance", SupportFunc::GetStrValue(self.m_ExtraMaxWtTolerance)))
        return false;
    if (!writer.Text("ExtraMinWtTolerance", SupportFunc::GetStrValue(self.m_ExtraMinWtTolerance)))
        return false;
    if (!writer.Text("NOFActive", SupportFunc::GetStrValue(self.m_NOFActive)))
        return false;
    if (!writer.Text("AssistantVerification", SupportFunc::GetStrValue(self.m_AssistantVerification)))
        return false;
    if (!writer.Text("Lock", SupportFunc::GetStrValue(self.m_Lock)))
        return false;
    if (!writer.Text("Learning", SupportFunc::GetStrValue(self.m_Learning)))
        return false;
    if (!writer.Text("Timestamp", self.m_Timestamp))
        return false;
    if (self.m_Weights != nullptr && !writer.Child(*self.m_Weights))
        return false;
    if (self.m_Heights != nullptr && !writer.Child(*self.m_Heights))
        return false;
    if (self.m_VariableWeight != nullptr && !writer.Child(*self.m_VariableWeight))
        return false;
    if (!writer.Text("RequestID", self.m_RequestID))
        return false;
    if (!writer.Text("NewItemDetected", SupportFunc::GetStrValue(self.m_NewItemDetected)))
        return false;
    if (!writer.Text("DefaultRecord", SupportFunc::GetStrValue(self.m_DefaultRecord)))
        return false;
    if (!writer.Text("CheckSecurityRandomValue", SupportFunc::GetStrValue(self.m_CheckSecurityRandomValue)))
        return false;
    return true;
}

bool SecurityRecordType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataStr("ItemID", m_ItemID.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Description", m_Description.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("ItemType", m_ItemType.StringOf().c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("PassaroundFull", m_PassaroundFull, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("PassaroundSBag", m_PassaroundSBag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("QuantityLimit", m_QuantityLimit, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("PromptQty", m_PromptQty, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("ExtraMaxWtTolerance", m_ExtraMaxWtTolerance, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("ExtraMinWtTolerance", m_ExtraMinWtTolerance, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("NOFActive", m_NOFActive, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("AssistantVerification", m_AssistantVerification, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("Lock", m_Lock, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("Learning", m_Learning, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Timestamp", m_Timestamp.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("Weights", 0) && m_Weights != nullptr)
            m_Weights->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("Heights", 0) && m_Heights != nullptr)
            m_Heights->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("VariableWeight", 0) && m_VariableWeight != nullptr)
            m_VariableWeight->UpdateContainedData();
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("RequestID", m_RequestID.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("NewItemDetected", m_NewItemDetected, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("DefaultRecord", m_DefaultRecord, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("CheckSecurityRandomValue", m_CheckSecurityRandomValue, 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool SecurityRecordType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ItemID")
                m_ItemID = m_ContainedData->GetStringValue(pChild);
            if (sName == "Description")
                m_Description = m_ContainedData->GetStringValue(pChild);
            if (sName == "ItemType")
                m_ItemType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "PassaroundFull")
                m_PassaroundFull = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "PassaroundSBag")
                m_PassaroundSBag = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "QuantityLimit")
                m_QuantityLimit = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "PromptQty")
                m_PromptQty = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ExtraMaxWtTolerance")
                m_ExtraMaxWtTolerance = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ExtraMinWtTolerance")
                m_ExtraMinWtTolerance = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NOFActive")
                m_NOFActive = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AssistantVerification")
                m_AssistantVerification = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Lock")
                m_Lock = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Learning")
                m_Learning = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Timestamp")
                m_Timestamp = m_ContainedData->GetStringValue(pChild);
            if (sName == "Weights")
            {
                if (m_Weights == nullptr)
                    m_Weights = new WeightsListType(false);
                m_Weights->SetContainerName("Weights");
                m_Weights->SetFeatureID(GetFeatureID());
                m_Weights->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "Heights")
            {
                if (m_Heights == nullptr)
                    m_Heights = new HeightsListType(false);
                m_Heights->SetContainerName("Heights");
                m_Heights->SetFeatureID(GetFeatureID());
                m_Heights->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "VariableWeight")
            {
                if (m_VariableWeight == nullptr)
                    m_VariableWeight = new VariableWeightListType(false);
                m_VariableWeight->SetContainerName("VariableWeight");
                m_VariableWeight->SetFeatureID(GetFeatureID());
                m_VariableWeight->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "RequestID")
                m_RequestID = m_ContainedData->GetStringValue(pChild);
            if (sName == "NewItemDetected")
                m_NewItemDetected = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DefaultRecord")
                m_DefaultRecord = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CheckSecurityRandomValue")
                m_CheckSecurityRandomValue = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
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

void SecurityRecordType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SecurityRecordType& self = static_cast<SecurityRecordType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ItemID") || reader.ChildIs("Description") || reader.ChildIs("ItemType") ||
            reader.ChildIs("PassaroundFull") || reader.ChildIs("PassaroundSBag") || reader.ChildIs("QuantityLimit") ||
            reader.ChildIs("PromptQty") || reader.ChildIs("ExtraMaxWtTolerance") ||
            reader.ChildIs("ExtraMinWtTolerance") || reader.ChildIs("NOFActive") ||
            reader.ChildIs("AssistantVerification") || reader.ChildIs("Lock") || reader.ChildIs("Learning") ||
            reader.ChildIs("Timestamp") || reader.ChildIs("RequestID") || reader.ChildIs("NewItemDetected") ||
            reader.ChildIs("DefaultRecord") || reader.ChildIs("CheckSecurityRandomValue"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Weights"))
            reader.ReadChildObject(self.m_Weights, "Weights", self.m_sFeatureID);
        else if (reader.ChildIs("Heights"))
            reader.ReadChildObject(self.m_Heights, "Heights", self.m_sFeatureID);
        else if (reader.ChildIs("VariableWeight"))
            reader.ReadChildObject(self.m_VariableWeight, "VariableWeight", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ItemID"))
            self.m_ItemID = reader.ChildValue();
        else if (reader.ChildIs("Description"))
            self.m_Description = reader.ChildValue();
        else if (reader.ChildIs("ItemType"))
            self.m_ItemType = reader.ChildValue().c_str();
        else if (reader.ChildIs("PassaroundFull"))
            self.m_PassaroundFull = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("PassaroundSBag"))
            self.m_PassaroundSBag = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("QuantityLimit"))
            self.m_QuantityLimit = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("PromptQty"))
            self.m_PromptQty = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("ExtraMaxWtTolerance"))
            self.m_ExtraMaxWtTolerance = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("ExtraMinWtTolerance"))
            self.m_ExtraMinWtTolerance = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("NOFActive"))
            self.m_NOFActive = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("AssistantVerification"))
            self.m_AssistantVerification = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Lock"))
            self.m_Lock = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Learning"))
            self.m_Learning = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Timestamp"))
            self.m_Timestamp = reader.ChildValue();
        else if (reader.ChildIs("RequestID"))
            self.m_RequestID = reader.ChildValue();
        else if (reader.ChildIs("NewItemDetected"))
            self.m_NewItemDetected = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("DefaultRecord"))
            self.m_DefaultRecord = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("CheckSecurityRandomValue"))
            self.m_CheckSecurityRandomValue = SupportFunc::GetIntValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kSecurityRecordTypeText(typeid(SecurityRecordType), &SecurityRecordType::WriteMembersText);
const DataEventRegistration kSecurityRecordTypeEvents(typeid(SecurityRecordType), &SecurityRecordType::ReadMemberEvents);
} // namespace

void SecurityRecordType::ResetDataMembers()
{
    m_ItemID = "";
    m_Description = "";
    m_ItemType = 0;
    m_PassaroundFull = 0;
    m_PassaroundSBag = 0;
    m_QuantityLimit = 0;
    m_PromptQty = false;
    m_ExtraMaxWtTolerance = 0;
    m_ExtraMinWtTolerance = 0;
    m_NOFActive = false;
    m_AssistantVerification = false;
    m_Lock = false;
    m_Learning = false;
    m_Timestamp = "";
    if (m_Weights != nullptr)
        m_Weights->ResetDataMembers();
    if (m_Heights != nullptr)
        m_Heights->ResetDataMembers();
    if (m_VariableWeight != nullptr)
        m_VariableWeight->ResetDataMembers();
    m_RequestID = "";
    m_NewItemDetected = false;
    m_DefaultRecord = false;
    m_CheckSecurityRandomValue = -1;
}

zelkString SecurityRecordType::GetItemID()
{
    return m_ItemID;
}

void SecurityRecordType::SetItemID(const char* szNew)
{
    m_ItemID = szNew;
}

zelkString SecurityRecordType::GetDescription()
{
    return m_Description;
}

void SecurityRecordType::SetDescription(const char* szNew)
{
    m_Description = szNew;
}

ItemTypeDefinitionEnum SecurityRecordType::GetItemType()
{
    return m_ItemType;
}

void SecurityRecordType::SetItemType(const ItemTypeDefinitionEnum& szNew)
{
    m_ItemType = szNew.Value();
}

int SecurityRecordType::GetPassaroundFull()
{
    return m_PassaroundFull;
}

void SecurityRecordType::SetPassaroundFull(int nNew)
{
    m_PassaroundFull = nNew;
}

int SecurityRecordType::GetPassaroundSBag()
{
    return m_PassaroundSBag;
}

void SecurityRecordType::SetPassaroundSBag(int nNew)
{
    m_PassaroundSBag = nNew;
}

int SecurityRecordType::GetQuantityLimit()
{
    return m_QuantityLimit;
}

void SecurityRecordType::SetQuantityLimit(int nNew)
{
    m_QuantityLimit = nNew;
}

bool SecurityRecordType::GetPromptQty()
{
    return m_PromptQty;
}

void SecurityRecordType::SetPromptQty(bool bNew)
{
    m_PromptQty = bNew;
}

int SecurityRecordType::GetExtraMaxWtTolerance()
{
    return m_ExtraMaxWtTolerance;
}

void SecurityRecordType::SetExtraMaxWtTolerance(int nNew)
{
    m_ExtraMaxWtTolerance = nNew;
}

int SecurityRecordType::GetExtraMinWtTolerance()
{
    return m_ExtraMinWtTolerance;
}

void SecurityRecordType::SetExtraMinWtTolerance(int nNew)
{
    m_ExtraMinWtTolerance = nNew;
}

bool SecurityRecordType::GetNOFActive()
{
    return m_NOFActive;
}

void SecurityRecordType::SetNOFActive(bool bNew)
{
    m_NOFActive = bNew;
}

bool SecurityRecordType::GetAssistantVerification()
{
    return m_AssistantVerification;
}

void SecurityRecordType::SetAssistantVerification(bool bNew)
{
    m_AssistantVerification = bNew;
}

bool SecurityRecordType::GetLock()
{
    return m_Lock;
}

void SecurityRecordType::SetLock(bool bNew)
{
    m_Lock = bNew;
}

bool SecurityRecordType::GetLearning()
{
    return m_Learning;
}

void SecurityRecordType::SetLearning(bool bNew)
{
    m_Learning = bNew;
}

zelkString SecurityRecordType::GetTimestamp()
{
    return m_Timestamp;
}

void SecurityRecordType::SetTimestamp(const char* szNew)
{
    m_Timestamp = szNew;
}

WeightsListType* SecurityRecordType::GetWeights()
{
    return m_Weights;
}

void SecurityRecordType::SetWeights(WeightsListType* szNew)
{
    if (m_Weights != szNew)
        delete m_Weights;
    m_Weights = szNew;
}

HeightsListType* SecurityRecordType::GetHeights()
{
    return m_Heights;
}

void SecurityRecordType::SetHeights(HeightsListType* szNew)
{
    if (m_Heights != szNew)
        delete m_Heights;
    m_Heights = szNew;
}

VariableWeightListType* SecurityRecordType::GetVariableWeight()
{
    return m_VariableWeight;
}

void SecurityRecordType::SetVariableWeight(VariableWeightListType* szNew)
{
    if (m_VariableWeight != szNew)
        delete m_VariableWeight;
    m_VariableWeight = szNew;
}

zelkString SecurityRecordType::GetRequestID()
{
    return m_RequestID;
}

void SecurityRecordType::SetRequestID(const char* szNew)
{
    m_RequestID = szNew;
}

bool SecurityRecordType::GetNewItemDetected()
{
    return m_NewItemDetected;
}

void SecurityRecordType::SetNewItemDetected(bool bNew)
{
    m_NewItemDetected = bNew;
}

bool SecurityRecordType::GetDefaultRecord()
{
    return m_DefaultRecord;
}

void SecurityRecordType::SetDefaultRecord(bool bNew)
{
    m_DefaultRecord = bNew;
}

int SecurityRecordType::GetCheckSecurityRandomValue()
{
    return m_CheckSecurityRandomValue;
}

void SecurityRecordType::SetCheckSecurityRandomValue(int nNew)
{
    m_CheckSecurityRandomValue = nNew;
}

bool SecurityRecordType::AutoFillTypeInfo()
{
    return true;
}

void SecurityRecordType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_Weights != nullptr)
        m_Weights->ReleaseDocumentReference(pData);
    if (m_Heights != nullptr)
        m_Heights->ReleaseDocumentReference(pData);
    if (m_VariableWeight != nullptr)
        m_VariableWeight->ReleaseDocumentReference(pData);
}
