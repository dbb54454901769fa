// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AvailabilityType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AvailabilityType

AvailabilityType::AvailabilityType(bool bBuildFromScratch)
    : AvailabilityType(bBuildFromScratch, "Availability")
{
}

AvailabilityType::AvailabilityType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_AvailabilityState(0)
{
}

AvailabilityType::~AvailabilityType()
{
}

zelkString AvailabilityType::GetElementPredicate()
{
    return zelkString();
}

void AvailabilityType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString AvailabilityType::GetBaseType()
{
    return "AvailabilityType";
}

void AvailabilityType::GetProperties(ParameterList& pList)
{
    pList.Add(m_AdditionalInformation.c_str(), ParameterList::dcString, "AdditionalInformation", false);
}

bool AvailabilityType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("AvailabilityState", 0))
                m_AvailabilityState = pMergeData->GetDataStr("AvailabilityState", 0).c_str();
            if (pMergeData->NodeExists("AdditionalInformation", 0))
                m_AdditionalInformation = pMergeData->GetDataStr("AdditionalInformation", 0);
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

zelkString AvailabilityType::GetAttributeList()
{
    return zelkString();
}

ParameterList* AvailabilityType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* AvailabilityType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AvailabilityType* pCopy = new AvailabilityType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool AvailabilityType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AvailabilityState", m_AvailabilityState.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AdditionalInformation", m_AdditionalInformation);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool AvailabilityType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "AvailabilityState", m_AvailabilityState.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "AdditionalInformation", m_AdditionalInformation);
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

bool AvailabilityType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AvailabilityType& self = static_cast<AvailabilityType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("AvailabilityState", self.m_AvailabilityState.StringOf()))
        return false;
    if (!writer.Text("AdditionalInformation", self.m_AdditionalInformation))
        return false;
    return true;
}

bool AvailabilityType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("AvailabilityState", m_AvailabilityState.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("AdditionalInformation", m_AdditionalInformation.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool AvailabilityType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "AvailabilityState")
                m_AvailabilityState = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "AdditionalInformation")
                m_AdditionalInformation = m_ContainedData->GetStringValue(pChild);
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

void AvailabilityType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AvailabilityType& self = static_cast<AvailabilityType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("AvailabilityState") || reader.ChildIs("AdditionalInformation"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("AvailabilityState"))
            self.m_AvailabilityState = reader.ChildValue().c_str();
        else if (reader.ChildIs("AdditionalInformation"))
            self.m_AdditionalInformation = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kAvailabilityTypeText(typeid(AvailabilityType), &AvailabilityType::WriteMembersText);
const DataEventRegistration kAvailabilityTypeEvents(typeid(AvailabilityType), &AvailabilityType::ReadMemberEvents);
} // namespace

void AvailabilityType::ResetDataMembers()
{
    m_AvailabilityState = 0;
    m_AdditionalInformation = "";
}

AvailabilityStateEnum AvailabilityType::GetAvailabilityState()
{
    return m_AvailabilityState;
}

void AvailabilityType::SetAvailabilityState(const AvailabilityStateEnum& szNew)
{
    m_AvailabilityState = szNew.Value();
}

zelkString AvailabilityType::GetAdditionalInformation()
{
    return m_AdditionalInformation;
}

void AvailabilityType::SetAdditionalInformation(const char* szNew)
{
    m_AdditionalInformation = szNew;
}

bool AvailabilityType::AutoFillTypeInfo()
{
    return true;
}
