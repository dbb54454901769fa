// Generated from Descriptions/DeviceStatusTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StatusDetailType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ParmListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StatusDetailType

StatusDetailType::StatusDetailType(bool bBuildFromScratch)
    : StatusDetailType(bBuildFromScratch, "StatusDetail")
{
}

StatusDetailType::StatusDetailType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ParmList(nullptr)
{
}

StatusDetailType::~StatusDetailType()
{
    delete m_ParmList;
}

zelkString StatusDetailType::GetElementPredicate()
{
    return zelkString();
}

void StatusDetailType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StatusDetailType::GetBaseType()
{
    return "StatusDetailType";
}

void StatusDetailType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Severity.c_str(), ParameterList::dcString, "Severity", false);
    pList.Add(m_Status.c_str(), ParameterList::dcString, "Status", false);
}

bool StatusDetailType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("Severity", 0))
                m_Severity = pMergeData->GetDataStr("Severity", 0);
            if (pMergeData->NodeExists("Status", 0))
                m_Status = pMergeData->GetDataStr("Status", 0);
            {
                const zelkString sListId = element.Query() + "/StatusMessage";
                if (pMergeData->LoadNodeList("StatusMessage", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddStatusMessage(pMergeData->GetDataStr("", 0));
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("ParmList", 0))
            {
                pMergeData->SelectNode("ParmList", 0);
                if (m_ParmList != nullptr && m_ParmList->Valid())
                {
                    m_ParmList->SetContainerName("ParmList");
                    m_ParmList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ParmList == nullptr)
                        m_ParmList = new ParmListType(false);
                    m_ParmList->SetContainerName("ParmList");
                    m_ParmList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ParmList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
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

zelkString StatusDetailType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StatusDetailType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StatusDetailType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StatusDetailType* pCopy = new StatusDetailType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StatusDetailType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Severity", m_Severity);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Status", m_Status);
        for (const zelkString& sValue : m_StatusMessageList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "StatusMessage", sValue);
        if (m_ParmList != nullptr)
            bResult = m_ParmList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StatusDetailType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Severity", m_Severity);
        bResult &= CreateTextNode(pElement, element.Document(), "Status", m_Status);
        for (const zelkString& sValue : m_StatusMessageList)
            bResult &= CreateTextNode(pElement, element.Document(), "StatusMessage", sValue);
        if (m_ParmList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ParmList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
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

bool StatusDetailType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StatusDetailType& self = static_cast<StatusDetailType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Severity", self.m_Severity))
        return false;
    if (!writer.Text("Status", self.m_Status))
        return false;
    for (const zelkString& sValue : self.m_StatusMessageList)
    {
        if (!writer.Text("StatusMessage", sValue))
            return false;
    }
    if (self.m_ParmList != nullptr && !writer.Child(*self.m_ParmList))
        return false;
    return true;
}

bool StatusDetailType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Severity", m_Severity.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Status", m_Status.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/StatusMessage";
            if (m_ContainedData->LoadNodeList("StatusMessage", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_StatusMessageList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_StatusMessageList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        if (m_ContainedData->SelectNode("ParmList", 0) && m_ParmList != nullptr)
            m_ParmList->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool StatusDetailType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Severity")
                m_Severity = m_ContainedData->GetStringValue(pChild);
            if (sName == "Status")
                m_Status = m_ContainedData->GetStringValue(pChild);
            if (sName == "StatusMessage")
                AddStatusMessage(m_ContainedData->GetStringValue(pChild));
            if (sName == "ParmList")
            {
                if (m_ParmList == nullptr)
                    m_ParmList = new ParmListType(false);
                m_ParmList->SetContainerName("ParmList");
                m_ParmList->SetFeatureID(GetFeatureID());
                m_ParmList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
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

void StatusDetailType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StatusDetailType& self = static_cast<StatusDetailType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Severity") || reader.ChildIs("Status") || reader.ChildIs("StatusMessage"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ParmList"))
            reader.ReadChildObject(self.m_ParmList, "ParmList", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Severity"))
            self.m_Severity = reader.ChildValue();
        else if (reader.ChildIs("Status"))
            self.m_Status = reader.ChildValue();
        else if (reader.ChildIs("StatusMessage"))
            self.AddStatusMessage(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStatusDetailTypeText(typeid(StatusDetailType), &StatusDetailType::WriteMembersText);
const DataEventRegistration kStatusDetailTypeEvents(typeid(StatusDetailType), &StatusDetailType::ReadMemberEvents);
} // namespace

void StatusDetailType::ResetDataMembers()
{
    m_Severity = "";
    m_Status = "";
    ClearStatusMessage();
    if (m_ParmList != nullptr)
        m_ParmList->ResetDataMembers();
}

zelkString StatusDetailType::GetSeverity()
{
    return m_Severity;
}

void StatusDetailType::SetSeverity(const char* szNew)
{
    m_Severity = szNew;
}

zelkString StatusDetailType::GetStatus()
{
    return m_Status;
}

void StatusDetailType::SetStatus(const char* szNew)
{
    m_Status = szNew;
}

int StatusDetailType::GetStatusMessageLength()
{
    return static_cast<int>(m_StatusMessageList.size());
}

zelkString StatusDetailType::GetStatusMessage(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_StatusMessageList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_StatusMessageList.size()))
        m_StatusMessageList.push_back(zelkString());
    return m_StatusMessageList[static_cast<size_t>(Index)];
}

void StatusDetailType::AddNewStatusMessage(const char* szNew)
{
    m_StatusMessageList.push_back(zelkString(szNew));
}

ParmListType* StatusDetailType::GetParmList()
{
    return m_ParmList;
}

void StatusDetailType::SetParmList(ParmListType* szNew)
{
    if (m_ParmList != szNew)
        delete m_ParmList;
    m_ParmList = szNew;
}

bool StatusDetailType::AutoFillTypeInfo()
{
    return true;
}

void StatusDetailType::AddStatusMessage(zelkString sNew)
{
    m_StatusMessageList.push_back(sNew);
}

void StatusDetailType::ClearStatusMessage()
{
    m_StatusMessageList.clear();
}

void StatusDetailType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ParmList != nullptr)
        m_ParmList->ReleaseDocumentReference(pData);
}
