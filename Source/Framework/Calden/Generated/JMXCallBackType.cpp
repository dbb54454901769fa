// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "JMXCallBackType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// JMXCallBackType

JMXCallBackType::JMXCallBackType(bool bBuildFromScratch)
    : JMXCallBackType(bBuildFromScratch, "JMXCallBack")
{
}

JMXCallBackType::JMXCallBackType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_OpCode(0)
{
}

JMXCallBackType::~JMXCallBackType()
{
}

zelkString JMXCallBackType::GetElementPredicate()
{
    return zelkString();
}

void JMXCallBackType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString JMXCallBackType::GetBaseType()
{
    return "JMXCallBackType";
}

void JMXCallBackType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_OpCode).c_str(), ParameterList::dcString, "OpCode", false);
    pList.Add(m_CallBackType.c_str(), ParameterList::dcString, "CallBackType", false);
}

bool JMXCallBackType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("OpCode", 0))
                m_OpCode = pMergeData->GetDataInt("OpCode", 0);
            if (pMergeData->NodeExists("CallBackType", 0))
                m_CallBackType = pMergeData->GetDataStr("CallBackType", 0);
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

zelkString JMXCallBackType::GetAttributeList()
{
    return zelkString();
}

ParameterList* JMXCallBackType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* JMXCallBackType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    JMXCallBackType* pCopy = new JMXCallBackType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool JMXCallBackType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OpCode", SupportFunc::GetStrValue(m_OpCode));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CallBackType", m_CallBackType);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool JMXCallBackType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "OpCode", SupportFunc::GetStrValue(m_OpCode));
        bResult &= CreateTextNode(pElement, element.Document(), "CallBackType", m_CallBackType);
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

bool JMXCallBackType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    JMXCallBackType& self = static_cast<JMXCallBackType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("OpCode", SupportFunc::GetStrValue(self.m_OpCode)))
        return false;
    if (!writer.Text("CallBackType", self.m_CallBackType))
        return false;
    return true;
}

bool JMXCallBackType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataInt("OpCode", m_OpCode, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CallBackType", m_CallBackType.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool JMXCallBackType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "OpCode")
                m_OpCode = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CallBackType")
                m_CallBackType = m_ContainedData->GetStringValue(pChild);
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

void JMXCallBackType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    JMXCallBackType& self = static_cast<JMXCallBackType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("OpCode") || reader.ChildIs("CallBackType"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("OpCode"))
            self.m_OpCode = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("CallBackType"))
            self.m_CallBackType = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kJMXCallBackTypeText(typeid(JMXCallBackType), &JMXCallBackType::WriteMembersText);
const DataEventRegistration kJMXCallBackTypeEvents(typeid(JMXCallBackType), &JMXCallBackType::ReadMemberEvents);
} // namespace

void JMXCallBackType::ResetDataMembers()
{
    m_OpCode = 0;
    m_CallBackType = "";
}

int JMXCallBackType::GetOpCode()
{
    return m_OpCode;
}

void JMXCallBackType::SetOpCode(int nNew)
{
    m_OpCode = nNew;
}

zelkString JMXCallBackType::GetCallBackType()
{
    return m_CallBackType;
}

void JMXCallBackType::SetCallBackType(const char* szNew)
{
    m_CallBackType = szNew;
}

bool JMXCallBackType::AutoFillTypeInfo()
{
    return true;
}
