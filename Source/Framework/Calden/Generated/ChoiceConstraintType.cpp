// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ChoiceConstraintType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ChoiceConstraintType

ChoiceConstraintType::ChoiceConstraintType(bool bBuildFromScratch)
    : ChoiceConstraintType(bBuildFromScratch, "ChoiceConstraint")
{
}

ChoiceConstraintType::ChoiceConstraintType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ChoiceConstraintType::~ChoiceConstraintType()
{
}

zelkString ChoiceConstraintType::GetElementPredicate()
{
    return zelkString();
}

void ChoiceConstraintType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ChoiceConstraintType::GetBaseType()
{
    return "ChoiceConstraintType";
}

void ChoiceConstraintType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_Display.c_str(), ParameterList::dcString, "Display", false);
}

bool ChoiceConstraintType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("Display", 0))
                m_Display = pMergeData->GetDataStr("Display", 0);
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

zelkString ChoiceConstraintType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ChoiceConstraintType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ChoiceConstraintType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ChoiceConstraintType* pCopy = new ChoiceConstraintType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ChoiceConstraintType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Display", m_Display);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ChoiceConstraintType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
        bResult &= CreateTextNode(pElement, element.Document(), "Display", m_Display);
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

bool ChoiceConstraintType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ChoiceConstraintType& self = static_cast<ChoiceConstraintType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Value", self.m_Value))
        return false;
    if (!writer.Text("Display", self.m_Display))
        return false;
    return true;
}

bool ChoiceConstraintType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Display", m_Display.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ChoiceConstraintType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
            if (sName == "Display")
                m_Display = m_ContainedData->GetStringValue(pChild);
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

void ChoiceConstraintType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ChoiceConstraintType& self = static_cast<ChoiceConstraintType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Value") || reader.ChildIs("Display"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        else if (reader.ChildIs("Display"))
            self.m_Display = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kChoiceConstraintTypeText(typeid(ChoiceConstraintType), &ChoiceConstraintType::WriteMembersText);
const DataEventRegistration kChoiceConstraintTypeEvents(typeid(ChoiceConstraintType), &ChoiceConstraintType::ReadMemberEvents);
} // namespace

void ChoiceConstraintType::ResetDataMembers()
{
    m_Value = "";
    m_Display = "";
}

zelkString ChoiceConstraintType::GetValue()
{
    return m_Value;
}

void ChoiceConstraintType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

zelkString ChoiceConstraintType::GetDisplay()
{
    return m_Display;
}

void ChoiceConstraintType::SetDisplay(const char* szNew)
{
    m_Display = szNew;
}

bool ChoiceConstraintType::AutoFillTypeInfo()
{
    return true;
}
