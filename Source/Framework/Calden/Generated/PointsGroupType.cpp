// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "PointsGroupType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// PointsGroupType

PointsGroupType::PointsGroupType(bool bBuildFromScratch)
    : PointsGroupType(bBuildFromScratch, "PointsGroup")
{
}

PointsGroupType::PointsGroupType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

PointsGroupType::~PointsGroupType()
{
}

zelkString PointsGroupType::GetElementPredicate()
{
    return zelkString();
}

void PointsGroupType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString PointsGroupType::GetBaseType()
{
    return "PointsGroupType";
}

void PointsGroupType::GetProperties(ParameterList& pList)
{
    pList.Add(m_GroupType.c_str(), ParameterList::dcString, "GroupType", false);
    pList.Add(m_Description.c_str(), ParameterList::dcString, "Description", false);
    pList.Add(m_PointsTotal.c_str(), ParameterList::dcString, "PointsTotal", false);
}

bool PointsGroupType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("GroupType", 0))
                m_GroupType = pMergeData->GetDataStr("GroupType", 0);
            if (pMergeData->NodeExists("Description", 0))
                m_Description = pMergeData->GetDataStr("Description", 0);
            if (pMergeData->NodeExists("PointsTotal", 0))
                m_PointsTotal = pMergeData->GetDataStr("PointsTotal", 0);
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

zelkString PointsGroupType::GetAttributeList()
{
    return zelkString();
}

ParameterList* PointsGroupType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* PointsGroupType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    PointsGroupType* pCopy = new PointsGroupType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool PointsGroupType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "GroupType", m_GroupType);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Description", m_Description);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PointsTotal", m_PointsTotal);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool PointsGroupType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "GroupType", m_GroupType);
        bResult &= CreateTextNode(pElement, element.Document(), "Description", m_Description);
        bResult &= CreateTextNode(pElement, element.Document(), "PointsTotal", m_PointsTotal);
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

bool PointsGroupType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    PointsGroupType& self = static_cast<PointsGroupType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("GroupType", self.m_GroupType))
        return false;
    if (!writer.Text("Description", self.m_Description))
        return false;
    if (!writer.Text("PointsTotal", self.m_PointsTotal))
        return false;
    return true;
}

bool PointsGroupType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataStr("GroupType", m_GroupType.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Description", m_Description.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("PointsTotal", m_PointsTotal.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

bool PointsGroupType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "GroupType")
                m_GroupType = m_ContainedData->GetStringValue(pChild);
            if (sName == "Description")
                m_Description = m_ContainedData->GetStringValue(pChild);
            if (sName == "PointsTotal")
                m_PointsTotal = m_ContainedData->GetStringValue(pChild);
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

void PointsGroupType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    PointsGroupType& self = static_cast<PointsGroupType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("GroupType") || reader.ChildIs("Description") || reader.ChildIs("PointsTotal"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("GroupType"))
            self.m_GroupType = reader.ChildValue();
        else if (reader.ChildIs("Description"))
            self.m_Description = reader.ChildValue();
        else if (reader.ChildIs("PointsTotal"))
            self.m_PointsTotal = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kPointsGroupTypeText(typeid(PointsGroupType), &PointsGroupType::WriteMembersText);
const DataEventRegistration kPointsGroupTypeEvents(typeid(PointsGroupType), &PointsGroupType::ReadMemberEvents);
} // namespace

void PointsGroupType::ResetDataMembers()
{
    m_GroupType = "";
    m_Description = "";
    m_PointsTotal = "";
}

zelkString PointsGroupType::GetGroupType()
{
    return m_GroupType;
}

void PointsGroupType::SetGroupType(const char* szNew)
{
    m_GroupType = szNew;
}

zelkString PointsGroupType::GetDescription()
{
    return m_Description;
}

void PointsGroupType::SetDescription(const char* szNew)
{
    m_Description = szNew;
}

zelkString PointsGroupType::GetPointsTotal()
{
    return m_PointsTotal;
}

void PointsGroupType::SetPointsTotal(const char* szNew)
{
    m_PointsTotal = szNew;
}

bool PointsGroupType::AutoFillTypeInfo()
{
    return true;
}
