// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LaneManagerPacketType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LaneManagerPacketType

LaneManagerPacketType::LaneManagerPacketType(bool bBuildFromScratch)
    : LaneManagerPacketType(bBuildFromScratch, "LaneManagerPacket")
{
}

LaneManagerPacketType::LaneManagerPacketType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Action(0)
{
}

LaneManagerPacketType::~LaneManagerPacketType()
{
}

zelkString LaneManagerPacketType::GetElementPredicate()
{
    return zelkString();
}

void LaneManagerPacketType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString LaneManagerPacketType::GetBaseType()
{
    return "LaneManagerPacketType";
}

void LaneManagerPacketType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ExtraData.c_str(), ParameterList::dcString, "ExtraData", false);
}

bool LaneManagerPacketType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Action", 0))
                m_Action = pMergeData->GetDataStr("Action", 0).c_str();
            if (pMergeData->NodeExists("ExtraData", 0))
                m_ExtraData = pMergeData->GetDataStr("ExtraData", 0);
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

zelkString LaneManagerPacketType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LaneManagerPacketType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* LaneManagerPacketType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LaneManagerPacketType* pCopy = new LaneManagerPacketType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LaneManagerPacketType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Action", m_Action.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ExtraData", m_ExtraData);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool LaneManagerPacketType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Action", m_Action.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "ExtraData", m_ExtraData);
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

bool LaneManagerPacketType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LaneManagerPacketType& self = static_cast<LaneManagerPacketType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Action", self.m_Action.StringOf()))
        return false;
    if (!writer.Text("ExtraData", self.m_ExtraData))
        return false;
    return true;
}

bool LaneManagerPacketType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Action", m_Action.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ExtraData", m_ExtraData.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool LaneManagerPacketType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Action")
                m_Action = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "ExtraData")
                m_ExtraData = m_ContainedData->GetStringValue(pChild);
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

void LaneManagerPacketType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LaneManagerPacketType& self = static_cast<LaneManagerPacketType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Action") || reader.ChildIs("ExtraData"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Action"))
            self.m_Action = reader.ChildValue().c_str();
        else if (reader.ChildIs("ExtraData"))
            self.m_ExtraData = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLaneManagerPacketTypeText(typeid(LaneManagerPacketType), &LaneManagerPacketType::WriteMembersText);
const DataEventRegistration kLaneManagerPacketTypeEvents(typeid(LaneManagerPacketType), &LaneManagerPacketType::ReadMemberEvents);
} // namespace

void LaneManagerPacketType::ResetDataMembers()
{
    m_Action = 0;
    m_ExtraData = "";
}

LaneManagerActionsEnums LaneManagerPacketType::GetAction()
{
    return m_Action;
}

void LaneManagerPacketType::SetAction(const LaneManagerActionsEnums& szNew)
{
    m_Action = szNew.Value();
}

zelkString LaneManagerPacketType::GetExtraData()
{
    return m_ExtraData;
}

void LaneManagerPacketType::SetExtraData(const char* szNew)
{
    m_ExtraData = szNew;
}

bool LaneManagerPacketType::AutoFillTypeInfo()
{
    return true;
}
