// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructConditionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructConditionType

StructConditionType::StructConditionType(bool bBuildFromScratch)
    : StructConditionType(bBuildFromScratch, "Condition")
{
}

StructConditionType::StructConditionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructConditionType::~StructConditionType()
{
}

zelkString StructConditionType::GetElementPredicate()
{
    return zelkString();
}

void StructConditionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString StructConditionType::GetBaseType()
{
    return "StructConditionType";
}

void StructConditionType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Query.c_str(), ParameterList::dcString, "Query", false);
    pList.Add(m_Exists.c_str(), ParameterList::dcString, "Exists", false);
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
}

bool StructConditionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Query", 0))
                m_Query = pMergeData->GetDataStr("Query", 0);
            if (pMergeData->NodeExists("Exists", 0))
                m_Exists = pMergeData->GetDataStr("Exists", 0);
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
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

zelkString StructConditionType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StructConditionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StructConditionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructConditionType* pCopy = new StructConditionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructConditionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Query", m_Query);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Exists", m_Exists);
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

bool StructConditionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Query", m_Query);
        bResult &= CreateTextNode(pElement, element.Document(), "Exists", m_Exists);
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

bool StructConditionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructConditionType& self = static_cast<StructConditionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Query", self.m_Query))
        return false;
    if (!writer.Text("Exists", self.m_Exists))
        return false;
    if (!writer.Text("Value", self.m_Value))
        return false;
    return true;
}

bool StructConditionType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Query", m_Query.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Exists", m_Exists.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool StructConditionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Query")
                m_Query = m_ContainedData->GetStringValue(pChild);
            if (sName == "Exists")
                m_Exists = m_ContainedData->GetStringValue(pChild);
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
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

void StructConditionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructConditionType& self = static_cast<StructConditionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Query") || reader.ChildIs("Exists") || reader.ChildIs("Value"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Query"))
            self.m_Query = reader.ChildValue();
        else if (reader.ChildIs("Exists"))
            self.m_Exists = reader.ChildValue();
        else if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructConditionTypeText(typeid(StructConditionType), &StructConditionType::WriteMembersText);
const DataEventRegistration kStructConditionTypeEvents(typeid(StructConditionType), &StructConditionType::ReadMemberEvents);
} // namespace

void StructConditionType::ResetDataMembers()
{
    m_Query = "";
    m_Exists = "";
    m_Value = "";
}

zelkString StructConditionType::GetQuery()
{
    return m_Query;
}

void StructConditionType::SetQuery(const char* szNew)
{
    m_Query = szNew;
}

zelkString StructConditionType::GetExists()
{
    return m_Exists;
}

void StructConditionType::SetExists(const char* szNew)
{
    m_Exists = szNew;
}

zelkString StructConditionType::GetValue()
{
    return m_Value;
}

void StructConditionType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

bool StructConditionType::AutoFillTypeInfo()
{
    return true;
}
