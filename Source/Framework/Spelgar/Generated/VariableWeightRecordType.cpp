// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "VariableWeightRecordType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// VariableWeightRecordType

VariableWeightRecordType::VariableWeightRecordType(bool bBuildFromScratch)
    : VariableWeightRecordType(bBuildFromScratch, "VWRecord")
{
}

VariableWeightRecordType::VariableWeightRecordType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_SLU(0),
      m_Price(0), m_ByCount(0), m_Tare(0), m_ForcedTare(false)
{
}

VariableWeightRecordType::~VariableWeightRecordType()
{
}

zelkString VariableWeightRecordType::GetElementPredicate()
{
    return zelkString();
}

void VariableWeightRecordType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString VariableWeightRecordType::GetBaseType()
{
    return "VariableWeightRecordType";
}

void VariableWeightRecordType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_SLU).c_str(), ParameterList::dcString, "SLU", false);
    pList.Add(SupportFunc::GetStrValue(m_Price).c_str(), ParameterList::dcString, "Price", false);
    pList.Add(SupportFunc::GetStrValue(m_ByCount).c_str(), ParameterList::dcString, "ByCount", false);
    pList.Add(SupportFunc::GetStrValue(m_Tare).c_str(), ParameterList::dcString, "Tare", false);
    pList.Add(SupportFunc::GetStrValue(m_ForcedTare).c_str(), ParameterList::dcString, "ForcedTare", false);
}

bool VariableWeightRecordType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("SLU", 0))
                m_SLU = pMergeData->GetDataInt("SLU", 0);
            if (pMergeData->NodeExists("Price", 0))
                m_Price = pMergeData->GetDataInt("Price", 0);
            if (pMergeData->NodeExists("ByCount", 0))
                m_ByCount = pMergeData->GetDataInt("ByCount", 0);
            if (pMergeData->NodeExists("Tare", 0))
                m_Tare = pMergeData->GetDataInt("Tare", 0);
            if (pMergeData->NodeExists("ForcedTare", 0))
                m_ForcedTare = pMergeData->GetDataBool("ForcedTare", 0);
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

zelkString VariableWeightRecordType::GetAttributeList()
{
    return zelkString();
}

ParameterList* VariableWeightRecordType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* VariableWeightRecordType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    VariableWeightRecordType* pCopy = new VariableWeightRecordType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool VariableWeightRecordType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SLU", SupportFunc::GetStrValue(m_SLU));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Price", SupportFunc::GetStrValue(m_Price));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ByCount", SupportFunc::GetStrValue(m_ByCount));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Tare", SupportFunc::GetStrValue(m_Tare));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ForcedTare", SupportFunc::GetStrValue(m_ForcedTare));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool VariableWeightRecordType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "SLU", SupportFunc::GetStrValue(m_SLU));
        bResult &= CreateTextNode(pElement, element.Document(), "Price", SupportFunc::GetStrValue(m_Price));
        bResult &= CreateTextNode(pElement, element.Document(), "ByCount", SupportFunc::GetStrValue(m_ByCount));
        bResult &= CreateTextNode(pElement, element.Document(), "Tare", SupportFunc::GetStrValue(m_Tare));
        bResult &= CreateTextNode(pElement, element.Document(), "ForcedTare", SupportFunc::GetStrValue(m_ForcedTare));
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

bool VariableWeightRecordType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    VariableWeightRecordType& self = static_cast<VariableWeightRecordType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("SLU", SupportFunc::GetStrValue(self.m_SLU)))
        return false;
    if (!writer.Text("Price", SupportFunc::GetStrValue(self.m_Price)))
        return false;
    if (!writer.Text("ByCount", SupportFunc::GetStrValue(self.m_ByCount)))
        return false;
    if (!writer.Text("Tare", SupportFunc::GetStrValue(self.m_Tare)))
        return false;
    if (!writer.Text("ForcedTare", SupportFunc::GetStrValue(self.m_ForcedTare)))
        return false;
    return true;
}

bool VariableWeightRecordType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataInt("SLU", m_SLU, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Price", m_Price, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("ByCount", m_ByCount, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Tare", m_Tare, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("ForcedTare", m_ForcedTare, 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool VariableWeightRecordType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "SLU")
                m_SLU = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Price")
                m_Price = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ByCount")
                m_ByCount = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Tare")
                m_Tare = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ForcedTare")
                m_ForcedTare = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void VariableWeightRecordType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    VariableWeightRecordType& self = static_cast<VariableWeightRecordType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("SLU") || reader.ChildIs("Price") || reader.ChildIs("ByCount") || reader.ChildIs("Tare") ||
            reader.ChildIs("ForcedTare"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("SLU"))
            self.m_SLU = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Price"))
            self.m_Price = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("ByCount"))
            self.m_ByCount = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Tare"))
            self.m_Tare = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("ForcedTare"))
            self.m_ForcedTare = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kVariableWeightRecordTypeText(typeid(VariableWeightRecordType), &VariableWeightRecordType::WriteMembersText);
const DataEventRegistration kVariableWeightRecordTypeEvents(typeid(VariableWeightRecordType), &VariableWeightRecordType::ReadMemberEvents);
} // namespace

void VariableWeightRecordType::ResetDataMembers()
{
    m_SLU = 0;
    m_Price = 0;
    m_ByCount = 0;
    m_Tare = 0;
    m_ForcedTare = false;
}

int VariableWeightRecordType::GetSLU()
{
    return m_SLU;
}

void VariableWeightRecordType::SetSLU(int nNew)
{
    m_SLU = nNew;
}

int VariableWeightRecordType::GetPrice()
{
    return m_Price;
}

void VariableWeightRecordType::SetPrice(int nNew)
{
    m_Price = nNew;
}

int VariableWeightRecordType::GetByCount()
{
    return m_ByCount;
}

void VariableWeightRecordType::SetByCount(int nNew)
{
    m_ByCount = nNew;
}

int VariableWeightRecordType::GetTare()
{
    return m_Tare;
}

void VariableWeightRecordType::SetTare(int nNew)
{
    m_Tare = nNew;
}

bool VariableWeightRecordType::GetForcedTare()
{
    return m_ForcedTare;
}

void VariableWeightRecordType::SetForcedTare(bool bNew)
{
    m_ForcedTare = bNew;
}

bool VariableWeightRecordType::AutoFillTypeInfo()
{
    return true;
}
