// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LoggingInformationPacketType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ItemInformationType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "SystemEventType.h"
#include "ThreadCancel.h"
#include "TransactionInformationType.h"
#include "XMLDataWrapper.h"

// LoggingInformationPacketType

LoggingInformationPacketType::LoggingInformationPacketType(bool bBuildFromScratch)
    : LoggingInformationPacketType(bBuildFromScratch, "LoggingInformationPacket")
{
}

LoggingInformationPacketType::LoggingInformationPacketType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_PacketType(0),
      m_Lane(0), m_SystemEvent(nullptr), m_ItemInformation(nullptr), m_TransactionInformation(nullptr)
{
}

LoggingInformationPacketType::~LoggingInformationPacketType()
{
    delete m_SystemEvent;
    delete m_ItemInformation;
    delete m_TransactionInformation;
}

zelkString LoggingInformationPacketType::GetElementPredicate()
{
    return zelkString();
}

void LoggingInformationPacketType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString LoggingInformationPacketType::GetBaseType()
{
    return "LoggingInformationPacketType";
}

void LoggingInformationPacketType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_Lane).c_str(), ParameterList::dcString, "Lane", false);
    pList.Add(m_TimeStamp.c_str(), ParameterList::dcString, "TimeStamp", false);
}

bool LoggingInformationPacketType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("PacketType", 0))
                m_PacketType = pMergeData->GetDataStr("PacketType", 0).c_str();
            if (pMergeData->NodeExists("Lane", 0))
                m_Lane = pMergeData->GetDataInt("Lane", 0);
            if (pMergeData->NodeExists("TimeStamp", 0))
                m_TimeStamp = pMergeData->GetDataStr("TimeStamp", 0);
            if (pMergeData->NodeExists("SystemEvent", 0))
            {
                pMergeData->SelectNode("SystemEvent", 0);
                if (m_SystemEvent != nullptr && m_SystemEvent->Valid())
                {
                    m_SystemEvent->SetContainerName("SystemEvent");
                    m_SystemEvent->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_SystemEvent == nullptr)
                        m_SystemEvent = new SystemEventType(false);
                    m_SystemEvent->SetContainerName("SystemEvent");
                    m_SystemEvent->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_SystemEvent->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("ItemInformation", 0))
            {
                pMergeData->SelectNode("ItemInformation", 0);
                if (m_ItemInformation != nullptr && m_ItemInformation->Valid())
                {
                    m_ItemInformation->SetContainerName("ItemInformation");
                    m_ItemInformation->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ItemInformation == nullptr)
                        m_ItemInformation = new ItemInformationType(false);
                    m_ItemInformation->SetContainerName("ItemInformation");
                    m_ItemInformation->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ItemInformation->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("TransactionInformation", 0))
            {
                pMergeData->SelectNode("TransactionInformation", 0);
                if (m_TransactionInformation != nullptr && m_TransactionInformation->Valid())
                {
                    m_TransactionInformation->SetContainerName("TransactionInformation");
                    m_TransactionInformation->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_TransactionInformation == nullptr)
                        m_TransactionInformation = new TransactionInformationType(false);
                    m_TransactionInformation->SetContainerName("TransactionInformation");
                    m_TransactionInformation->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_TransactionInformation->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString LoggingInformationPacketType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LoggingInformationPacketType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* LoggingInformationPacketType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LoggingInformationPacketType* pCopy = new LoggingInformationPacketType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LoggingInformationPacketType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PacketType", m_PacketType.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Lane", SupportFunc::GetStrValue(m_Lane));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TimeStamp", m_TimeStamp);
        if (m_SystemEvent != nullptr)
            bResult = m_SystemEvent->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_ItemInformation != nullptr)
            bResult = m_ItemInformation->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_TransactionInformation != nullptr)
            bResult = m_TransactionInformation->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool LoggingInformationPacketType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "PacketType", m_PacketType.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "Lane", SupportFunc::GetStrValue(m_Lane));
        bResult &= CreateTextNode(pElement, element.Document(), "TimeStamp", m_TimeStamp);
        if (m_SystemEvent != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_SystemEvent->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_ItemInformation != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ItemInformation->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_TransactionInformation != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_TransactionInformation->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool LoggingInformationPacketType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LoggingInformationPacketType& self = static_cast<LoggingInformationPacketType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("PacketType", self.m_PacketType.StringOf()))
        return false;
    if (!writer.Text("Lane", SupportFunc::GetStrValue(self.m_Lane)))
        return false;
    if (!writer.Text("TimeStamp", self.m_TimeStamp))
        return false;
    if (self.m_SystemEvent != nullptr && !writer.Child(*self.m_SystemEvent))
        return false;
    if (self.m_ItemInformation != nullptr && !writer.Child(*self.m_ItemInformation))
        return false;
    if (self.m_TransactionInformation != nullptr && !writer.Child(*self.m_TransactionInformation))
        return false;
    return true;
}

bool LoggingInformationPacketType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("PacketType", m_PacketType.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("Lane", m_Lane, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("TimeStamp", m_TimeStamp.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("SystemEvent", 0) && m_SystemEvent != nullptr)
            m_SystemEvent->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("ItemInformation", 0) && m_ItemInformation != nullptr)
            m_ItemInformation->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("TransactionInformation", 0) && m_TransactionInformation != nullptr)
            m_TransactionInformation->UpdateContainedData();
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

bool LoggingInformationPacketType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "PacketType")
                m_PacketType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "Lane")
                m_Lane = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "TimeStamp")
                m_TimeStamp = m_ContainedData->GetStringValue(pChild);
            if (sName == "SystemEvent")
            {
                if (m_SystemEvent == nullptr)
                    m_SystemEvent = new SystemEventType(false);
                m_SystemEvent->SetContainerName("SystemEvent");
                m_SystemEvent->SetFeatureID(GetFeatureID());
                m_SystemEvent->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ItemInformation")
            {
                if (m_ItemInformation == nullptr)
                    m_ItemInformation = new ItemInformationType(false);
                m_ItemInformation->SetContainerName("ItemInformation");
                m_ItemInformation->SetFeatureID(GetFeatureID());
                m_ItemInformation->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "TransactionInformation")
            {
                if (m_TransactionInformation == nullptr)
                    m_TransactionInformation = new TransactionInformationType(false);
                m_TransactionInformation->SetContainerName("TransactionInformation");
                m_TransactionInformation->SetFeatureID(GetFeatureID());
                m_TransactionInformation->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void LoggingInformationPacketType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LoggingInformationPacketType& self = static_cast<LoggingInformationPacketType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("PacketType") || reader.ChildIs("Lane") || reader.ChildIs("TimeStamp"))
            reader.ReadChildValue();
        else if (reader.ChildIs("SystemEvent"))
            reader.ReadChildObject(self.m_SystemEvent, "SystemEvent", self.m_sFeatureID);
        else if (reader.ChildIs("ItemInformation"))
            reader.ReadChildObject(self.m_ItemInformation, "ItemInformation", self.m_sFeatureID);
        else if (reader.ChildIs("TransactionInformation"))
            reader.ReadChildObject(self.m_TransactionInformation, "TransactionInformation", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("PacketType"))
            self.m_PacketType = reader.ChildValue().c_str();
        else if (reader.ChildIs("Lane"))
            self.m_Lane = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("TimeStamp"))
            self.m_TimeStamp = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLoggingInformationPacketTypeText(typeid(LoggingInformationPacketType), &LoggingInformationPacketType::WriteMembersText);
const DataEventRegistration kLoggingInformationPacketTypeEvents(typeid(LoggingInformationPacketType), &LoggingInformationPacketType::ReadMemberEvents);
} // namespace

void LoggingInformationPacketType::ResetDataMembers()
{
    m_PacketType = 0;
    m_Lane = 0;
    m_TimeStamp = "";
    if (m_SystemEvent != nullptr)
        m_SystemEvent->ResetDataMembers();
    if (m_ItemInformation != nullptr)
        m_ItemInformation->ResetDataMembers();
    if (m_TransactionInformation != nullptr)
        m_TransactionInformation->ResetDataMembers();
}

LogInformationTypeDefintion LoggingInformationPacketType::GetPacketType()
{
    return m_PacketType;
}

void LoggingInformationPacketType::SetPacketType(const LogInformationTypeDefintion& szNew)
{
    m_PacketType = szNew.Value();
}

int LoggingInformationPacketType::GetLane()
{
    return m_Lane;
}

void LoggingInformationPacketType::SetLane(int nNew)
{
    m_Lane = nNew;
}

zelkString LoggingInformationPacketType::GetTimeStamp()
{
    return m_TimeStamp;
}

void LoggingInformationPacketType::SetTimeStamp(const char* szNew)
{
    m_TimeStamp = szNew;
}

SystemEventType* LoggingInformationPacketType::GetSystemEvent()
{
    return m_SystemEvent;
}

void LoggingInformationPacketType::SetSystemEvent(SystemEventType* szNew)
{
    if (m_SystemEvent != szNew)
        delete m_SystemEvent;
    m_SystemEvent = szNew;
}

ItemInformationType* LoggingInformationPacketType::GetItemInformation()
{
    return m_ItemInformation;
}

void LoggingInformationPacketType::SetItemInformation(ItemInformationType* szNew)
{
    if (m_ItemInformation != szNew)
        delete m_ItemInformation;
    m_ItemInformation = szNew;
}

TransactionInformationType* LoggingInformationPacketType::GetTransactionInformation()
{
    return m_TransactionInformation;
}

void LoggingInformationPacketType::SetTransactionInformation(TransactionInformationType* szNew)
{
    if (m_TransactionInformation != szNew)
        delete m_TransactionInformation;
    m_TransactionInformation = szNew;
}

bool LoggingInformationPacketType::AutoFillTypeInfo()
{
    return true;
}

void LoggingInformationPacketType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_SystemEvent != nullptr)
        m_SystemEvent->ReleaseDocumentReference(pData);
    if (m_ItemInformation != nullptr)
        m_ItemInformation->ReleaseDocumentReference(pData);
    if (m_TransactionInformation != nullptr)
        m_TransactionInformation->ReleaseDocumentReference(pData);
}
