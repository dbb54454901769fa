// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LoggingRuleType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LoggingRuleType

LoggingRuleType::LoggingRuleType(bool bBuildFromScratch)
    : LoggingRuleType(bBuildFromScratch, "LoggingRule")
{
}

LoggingRuleType::LoggingRuleType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_PacketType(0),
      m_SystemLogId(0), m_ExcludeOutput(false)
{
}

LoggingRuleType::~LoggingRuleType()
{
}

zelkString LoggingRuleType::GetElementPredicate()
{
    return zelkString();
}

void LoggingRuleType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString LoggingRuleType::GetBaseType()
{
    return "LoggingRuleType";
}

void LoggingRuleType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_ExcludeOutput).c_str(), ParameterList::dcString, "ExcludeOutput", false);
}

bool LoggingRuleType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("SystemLogId", 0))
                m_SystemLogId = pMergeData->GetDataStr("SystemLogId", 0).c_str();
            if (pMergeData->NodeExists("ExcludeOutput", 0))
                m_ExcludeOutput = pMergeData->GetDataBool("ExcludeOutput", 0);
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

zelkString LoggingRuleType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LoggingRuleType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* LoggingRuleType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LoggingRuleType* pCopy = new LoggingRuleType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LoggingRuleType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SystemLogId", m_SystemLogId.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ExcludeOutput", SupportFunc::GetStrValue(m_ExcludeOutput));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool LoggingRuleType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "SystemLogId", m_SystemLogId.StringOf());
        bResult &=
            CreateTextNode(pElement, element.Document(), "ExcludeOutput", SupportFunc::GetStrValue(m_ExcludeOutput));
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

bool LoggingRuleType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LoggingRuleType& self = static_cast<LoggingRuleType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("PacketType", self.m_PacketType.StringOf()))
        return false;
    if (!writer.Text("SystemLogId", self.m_SystemLogId.StringOf()))
        return false;
    if (!writer.Text("ExcludeOutput", SupportFunc::GetStrValue(self.m_ExcludeOutput)))
        return false;
    return true;
}

bool LoggingRuleType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("SystemLogId", m_SystemLogId.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("ExcludeOutput", m_ExcludeOutput, 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool LoggingRuleType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "SystemLogId")
                m_SystemLogId = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "ExcludeOutput")
                m_ExcludeOutput = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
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

void LoggingRuleType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LoggingRuleType& self = static_cast<LoggingRuleType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("PacketType") || reader.ChildIs("SystemLogId") || reader.ChildIs("ExcludeOutput"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("PacketType"))
            self.m_PacketType = reader.ChildValue().c_str();
        else if (reader.ChildIs("SystemLogId"))
            self.m_SystemLogId = reader.ChildValue().c_str();
        else if (reader.ChildIs("ExcludeOutput"))
            self.m_ExcludeOutput = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLoggingRuleTypeText(typeid(LoggingRuleType), &LoggingRuleType::WriteMembersText);
const DataEventRegistration kLoggingRuleTypeEvents(typeid(LoggingRuleType), &LoggingRuleType::ReadMemberEvents);
} // namespace

void LoggingRuleType::ResetDataMembers()
{
    m_PacketType = 0;
    m_SystemLogId = 0;
    m_ExcludeOutput = false;
}

LogInformationTypeDefintion LoggingRuleType::GetPacketType()
{
    return m_PacketType;
}

void LoggingRuleType::SetPacketType(const LogInformationTypeDefintion& szNew)
{
    m_PacketType = szNew.Value();
}

LogIdTypeDefintion LoggingRuleType::GetSystemLogId()
{
    return m_SystemLogId;
}

void LoggingRuleType::SetSystemLogId(const LogIdTypeDefintion& szNew)
{
    m_SystemLogId = szNew.Value();
}

bool LoggingRuleType::GetExcludeOutput()
{
    return m_ExcludeOutput;
}

void LoggingRuleType::SetExcludeOutput(bool bNew)
{
    m_ExcludeOutput = bNew;
}

bool LoggingRuleType::AutoFillTypeInfo()
{
    return true;
}
