// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CommParametersType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SerialParametersType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CommParametersType

CommParametersType::CommParametersType(bool bBuildFromScratch)
    : CommParametersType(bBuildFromScratch, "CommParameters")
{
}

CommParametersType::CommParametersType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Mode(0),
      m_Port(0), m_NumConnections(0), m_SerialParameters(nullptr), m_MaxBufferSize(16384)
{
}

CommParametersType::~CommParametersType()
{
    delete m_SerialParameters;
}

zelkString CommParametersType::GetElementPredicate()
{
    return zelkString();
}

void CommParametersType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CommParametersType::GetBaseType()
{
    return "CommParametersType";
}

void CommParametersType::GetProperties(ParameterList& pList)
{
    pList.Add(m_CommHandlerFactoryName.c_str(), ParameterList::dcString, "CommHandlerFactoryName", false);
    pList.Add(m_CommHandlerFactoryMethod.c_str(), ParameterList::dcString, "CommHandlerFactoryMethod", false);
    pList.Add(m_FileName.c_str(), ParameterList::dcString, "FileName", false);
    pList.Add(m_HostName.c_str(), ParameterList::dcString, "HostName", false);
    pList.Add(SupportFunc::GetStrValue(m_Port).c_str(), ParameterList::dcString, "Port", false);
    pList.Add(SupportFunc::GetStrValue(m_NumConnections).c_str(), ParameterList::dcString, "NumConnections", false);
    pList.Add(m_DeviceDescList.c_str(), ParameterList::dcString, "DeviceDescList", false);
    pList.Add(SupportFunc::GetStrValue(m_MaxBufferSize).c_str(), ParameterList::dcString, "MaxBufferSize", false);
}

bool CommParametersType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("CommHandlerFactoryName", 0))
                m_CommHandlerFactoryName = pMergeData->GetDataStr("CommHandlerFactoryName", 0);
            if (pMergeData->NodeExists("CommHandlerFactoryMethod", 0))
                m_CommHandlerFactoryMethod = pMergeData->GetDataStr("CommHandlerFactoryMethod", 0);
            if (pMergeData->NodeExists("Mode", 0))
                m_Mode = pMergeData->GetDataStr("Mode", 0).c_str();
            if (pMergeData->NodeExists("FileName", 0))
                m_FileName = pMergeData->GetDataStr("FileName", 0);
            if (pMergeData->NodeExists("HostName", 0))
                m_HostName = pMergeData->GetDataStr("HostName", 0);
            if (pMergeData->NodeExists("Port", 0))
                m_Port = pMergeData->GetDataInt("Port", 0);
            if (pMergeData->NodeExists("NumConnections", 0))
                m_NumConnections = pMergeData->GetDataInt("NumConnections", 0);
            if (pMergeData->NodeExists("SerialParameters", 0))
            {
                pMergeData->SelectNode("SerialParameters", 0);
                if (m_SerialParameters != nullptr && m_SerialParameters->Valid())
                {
                    m_SerialParameters->SetContainerName("SerialParameters");
                    m_SerialParameters->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_SerialParameters == nullptr)
                        m_SerialParameters = new SerialParametersType(false);
                    m_SerialParameters->SetContainerName("SerialParameters");
                    m_SerialParameters->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_SerialParameters->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("DeviceDescList", 0))
                m_DeviceDescList = pMergeData->GetDataStr("DeviceDescList", 0);
            if (pMergeData->NodeExists("MaxBufferSize", 0))
                m_MaxBufferSize = pMergeData->GetDataInt("MaxBufferSize", 0);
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

zelkString CommParametersType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CommParametersType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CommParametersType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CommParametersType* pCopy = new CommParametersType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CommParametersType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CommHandlerFactoryName", m_CommHandlerFactoryName);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CommHandlerFactoryMethod", m_CommHandlerFactoryMethod);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Mode", m_Mode.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FileName", m_FileName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "HostName", m_HostName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Port", SupportFunc::GetStrValue(m_Port));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "NumConnections", SupportFunc::GetStrValue(m_NumConnections));
        if (m_SerialParameters != nullptr)
            bResult = m_SerialParameters->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DeviceDescList", m_DeviceDescList);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MaxBufferSize", SupportFunc::GetStrValue(m_MaxBufferSize));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CommParametersType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "CommHandlerFactoryName", m_CommHandlerFactoryName);
        bResult &= CreateTextNode(pElement, element.Document(), "CommHandlerFactoryMethod", m_CommHandlerFactoryMethod);
        bResult &= CreateTextNode(pElement, element.Document(), "Mode", m_Mode.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "FileName", m_FileName);
        bResult &= CreateTextNode(pElement, element.Document(), "HostName", m_HostName);
        bResult &= CreateTextNode(pElement, element.Document(), "Port", SupportFunc::GetStrValue(m_Port));
        bResult &=
            CreateTextNode(pElement, element.Document(), "NumConnections", SupportFunc::GetStrValue(m_NumConnections));
        if (m_SerialParameters != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_SerialParameters->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "DeviceDescList", m_DeviceDescList);
        bResult &=
            CreateTextNode(pElement, element.Document(), "MaxBufferSize", SupportFunc::GetStrValue(m_MaxBufferSize));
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

bool CommParametersType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CommParametersType& self = static_cast<CommParametersType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("CommHandlerFactoryName", self.m_CommHandlerFactoryName))
        return false;
    if (!writer.Text("CommHandlerFactoryMethod", self.m_CommHandlerFactoryMethod))
        return false;
    if (!writer.Text("Mode", self.m_Mode.StringOf()))
        return false;
    if (!writer.Text("FileName", self.m_FileName))
        return false;
    if (!writer.Text("HostName", self.m_HostName))
        return false;
    if (!writer.Text("Port", SupportFunc::GetStrValue(self.m_Port)))
        return false;
    if (!writer.Text("NumConnections", SupportFunc::GetStrValue(self.m_NumConnections)))
        return false;
    if (self.m_SerialParameters != nullptr && !writer.Child(*self.m_SerialParameters))
        return false;
    if (!writer.Text("DeviceDescList", self.m_DeviceDescList))
        return false;
    if (!writer.Text("MaxBufferSize", SupportFunc::GetStrValue(self.m_MaxBufferSize)))
        return false;
    return true;
}

bool CommParametersType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("CommHandlerFactoryName", m_CommHandlerFactoryName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CommHandlerFactoryMethod", m_CommHandlerFactoryMethod.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Mode", m_Mode.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("FileName", m_FileName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("HostName", m_HostName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("Port", m_Port, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("NumConnections", m_NumConnections, 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("SerialParameters", 0) && m_SerialParameters != nullptr)
            m_SerialParameters->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DeviceDescList", m_DeviceDescList.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("MaxBufferSize", m_MaxBufferSize, 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool CommParametersType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "CommHandlerFactoryName")
                m_CommHandlerFactoryName = m_ContainedData->GetStringValue(pChild);
            if (sName == "CommHandlerFactoryMethod")
                m_CommHandlerFactoryMethod = m_ContainedData->GetStringValue(pChild);
            if (sName == "Mode")
                m_Mode = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "FileName")
                m_FileName = m_ContainedData->GetStringValue(pChild);
            if (sName == "HostName")
                m_HostName = m_ContainedData->GetStringValue(pChild);
            if (sName == "Port")
                m_Port = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NumConnections")
                m_NumConnections = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "SerialParameters")
            {
                if (m_SerialParameters == nullptr)
                    m_SerialParameters = new SerialParametersType(false);
                m_SerialParameters->SetContainerName("SerialParameters");
                m_SerialParameters->SetFeatureID(GetFeatureID());
                m_SerialParameters->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "DeviceDescList")
                m_DeviceDescList = m_ContainedData->GetStringValue(pChild);
            if (sName == "MaxBufferSize")
                m_MaxBufferSize = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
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

void CommParametersType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CommParametersType& self = static_cast<CommParametersType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("CommHandlerFactoryName") || reader.ChildIs("CommHandlerFactoryMethod") ||
            reader.ChildIs("Mode") || reader.ChildIs("FileName") || reader.ChildIs("HostName") ||
            reader.ChildIs("Port") || reader.ChildIs("NumConnections") || reader.ChildIs("DeviceDescList") ||
            reader.ChildIs("MaxBufferSize"))
            reader.ReadChildValue();
        else if (reader.ChildIs("SerialParameters"))
            reader.ReadChildObject(self.m_SerialParameters, "SerialParameters", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("CommHandlerFactoryName"))
            self.m_CommHandlerFactoryName = reader.ChildValue();
        else if (reader.ChildIs("CommHandlerFactoryMethod"))
            self.m_CommHandlerFactoryMethod = reader.ChildValue();
        else if (reader.ChildIs("Mode"))
            self.m_Mode = reader.ChildValue().c_str();
        else if (reader.ChildIs("FileName"))
            self.m_FileName = reader.ChildValue();
        else if (reader.ChildIs("HostName"))
            self.m_HostName = reader.ChildValue();
        else if (reader.ChildIs("Port"))
            self.m_Port = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("NumConnections"))
            self.m_NumConnections = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("DeviceDescList"))
            self.m_DeviceDescList = reader.ChildValue();
        else if (reader.ChildIs("MaxBufferSize"))
            self.m_MaxBufferSize = SupportFunc::GetIntValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCommParametersTypeText(typeid(CommParametersType), &CommParametersType::WriteMembersText);
const DataEventRegistration kCommParametersTypeEvents(typeid(CommParametersType), &CommParametersType::ReadMemberEvents);
} // namespace

void CommParametersType::ResetDataMembers()
{
    m_CommHandlerFactoryName = "";
    m_CommHandlerFactoryMethod = "";
    m_Mode = 0;
    m_FileName = "";
    m_HostName = "";
    m_Port = 0;
    m_NumConnections = 0;
    if (m_SerialParameters != nullptr)
        m_SerialParameters->ResetDataMembers();
    m_DeviceDescList = "";
    m_MaxBufferSize = 16384;
}

zelkString CommParametersType::GetCommHandlerFactoryName()
{
    return m_CommHandlerFactoryName;
}

void CommParametersType::SetCommHandlerFactoryName(const char* szNew)
{
    m_CommHandlerFactoryName = szNew;
}

zelkString CommParametersType::GetCommHandlerFactoryMethod()
{
    return m_CommHandlerFactoryMethod;
}

void CommParametersType::SetCommHandlerFactoryMethod(const char* szNew)
{
    m_CommHandlerFactoryMethod = szNew;
}

CommModeType CommParametersType::GetMode()
{
    return m_Mode;
}

void CommParametersType::SetMode(const CommModeType& szNew)
{
    m_Mode = szNew.Value();
}

zelkString CommParametersType::GetFileName()
{
    return m_FileName;
}

void CommParametersType::SetFileName(const char* szNew)
{
    m_FileName = szNew;
}

zelkString CommParametersType::GetHostName()
{
    return m_HostName;
}

void CommParametersType::SetHostName(const char* szNew)
{
    m_HostName = szNew;
}

int CommParametersType::GetPort()
{
    return m_Port;
}

void CommParametersType::SetPort(int nNew)
{
    m_Port = nNew;
}

int CommParametersType::GetNumConnections()
{
    return m_NumConnections;
}

void CommParametersType::SetNumConnections(int nNew)
{
    m_NumConnections = nNew;
}

SerialParametersType* CommParametersType::GetSerialParameters()
{
    return m_SerialParameters;
}

void CommParametersType::SetSerialParameters(SerialParametersType* szNew)
{
    if (m_SerialParameters != szNew)
        delete m_SerialParameters;
    m_SerialParameters = szNew;
}

zelkString CommParametersType::GetDeviceDescList()
{
    return m_DeviceDescList;
}

void CommParametersType::SetDeviceDescList(const char* szNew)
{
    m_DeviceDescList = szNew;
}

int CommParametersType::GetMaxBufferSize()
{
    return m_MaxBufferSize;
}

void CommParametersType::SetMaxBufferSize(int nNew)
{
    m_MaxBufferSize = nNew;
}

bool CommParametersType::AutoFillTypeInfo()
{
    return true;
}

void CommParametersType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_SerialParameters != nullptr)
        m_SerialParameters->ReleaseDocumentReference(pData);
}
