// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ReferenceType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ReferenceType

ReferenceType::ReferenceType(bool bBuildFromScratch)
    : ReferenceType(bBuildFromScratch, "Reference")
{
}

ReferenceType::ReferenceType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ForceOverride(false)
{
}

ReferenceType::~ReferenceType()
{
}

zelkString ReferenceType::GetElementPredicate()
{
    return zelkString();
}

void ReferenceType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ReferenceType::GetBaseType()
{
    return "ReferenceType";
}

void ReferenceType::GetProperties(ParameterList& pList)
{
    pList.Add(m_OptionName.c_str(), ParameterList::dcString, "OptionName", false);
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(SupportFunc::GetStrValue(m_ForceOverride).c_str(), ParameterList::dcString, "ForceOverride", false);
}

bool ReferenceType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("ForceOverride", 0))
                m_ForceOverride = pMergeData->GetDataBool("ForceOverride", 0);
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

zelkString ReferenceType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ReferenceType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ReferenceType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ReferenceType* pCopy = new ReferenceType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ReferenceType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ForceOverride", SupportFunc::GetStrValue(m_ForceOverride));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ReferenceType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
        bResult &=
            CreateTextNode(pElement, element.Document(), "ForceOverride", SupportFunc::GetStrValue(m_ForceOverride));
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

bool ReferenceType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ReferenceType& self = static_cast<ReferenceType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("OptionName", self.m_OptionName))
        return false;
    if (!writer.Text("Value", self.m_Value))
        return false;
    if (!writer.Text("ForceOverride", SupportFunc::GetStrValue(self.m_ForceOverride)))
        return false;
    return true;
}

bool ReferenceType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("ForceOverride", m_ForceOverride, 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ReferenceType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
            if (sName == "ForceOverride")
                m_ForceOverride = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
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

void ReferenceType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ReferenceType& self = static_cast<ReferenceType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("OptionName") || reader.ChildIs("Value") || reader.ChildIs("ForceOverride"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("OptionName"))
            self.m_OptionName = reader.ChildValue();
        else if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        else if (reader.ChildIs("ForceOverride"))
            self.m_ForceOverride = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kReferenceTypeText(typeid(ReferenceType), &ReferenceType::WriteMembersText);
const DataEventRegistration kReferenceTypeEvents(typeid(ReferenceType), &ReferenceType::ReadMemberEvents);
} // namespace

void ReferenceType::ResetDataMembers()
{
    m_OptionName = "";
    m_Value = "";
    m_ForceOverride = false;
}

zelkString ReferenceType::GetOptionName()
{
    return m_OptionName;
}

void ReferenceType::SetOptionName(const char* szNew)
{
    m_OptionName = szNew;
}

zelkString ReferenceType::GetValue()
{
    return m_Value;
}

void ReferenceType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

bool ReferenceType::GetForceOverride()
{
    return m_ForceOverride;
}

void ReferenceType::SetForceOverride(bool bNew)
{
    m_ForceOverride = bNew;
}

bool ReferenceType::AutoFillTypeInfo()
{
    return true;
}
