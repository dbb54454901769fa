// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SerialParametersType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// SerialParametersType

SerialParametersType::SerialParametersType(bool bBuildFromScratch)
    : SerialParametersType(bBuildFromScratch, "SerialParameters")
{
}

SerialParametersType::SerialParametersType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_BaudRate(9600),
      m_DataBits(8), m_Parity(0), m_StopBits(0), m_Control(0)
{
}

SerialParametersType::~SerialParametersType()
{
}

zelkString SerialParametersType::GetElementPredicate()
{
    return zelkString();
}

void SerialParametersType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString SerialParametersType::GetBaseType()
{
    return "SerialParametersType";
}

void SerialParametersType::GetProperties(ParameterList& pList)
{
    pList.Add(m_PortLoaderFactoryName.c_str(), ParameterList::dcString, "PortLoaderFactoryName", false);
    pList.Add(m_PortLoaderFactoryMethod.c_str(), ParameterList::dcString, "PortLoaderFactoryMethod", false);
    pList.Add(SupportFunc::GetStrValue(m_BaudRate).c_str(), ParameterList::dcString, "BaudRate", false);
    pList.Add(SupportFunc::GetStrValue(m_DataBits).c_str(), ParameterList::dcString, "DataBits", false);
    pList.Add(m_Stxchar.c_str(), ParameterList::dcString, "Stxchar", false);
    pList.Add(m_Etxchar.c_str(), ParameterList::dcString, "Etxchar", false);
}

bool SerialParametersType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("PortLoaderFactoryName", 0))
                m_PortLoaderFactoryName = pMergeData->GetDataStr("PortLoaderFactoryName", 0);
            if (pMergeData->NodeExists("PortLoaderFactoryMethod", 0))
                m_PortLoaderFactoryMethod = pMergeData->GetDataStr("PortLoaderFactoryMethod", 0);
            if (pMergeData->NodeExists("BaudRate", 0))
                m_BaudRate = pMergeData->GetDataInt("BaudRate", 0);
            if (pMergeData->NodeExists("DataBits", 0))
                m_DataBits = pMergeData->GetDataInt("DataBits", 0);
            if (pMergeData->NodeExists("Parity", 0))
                m_Parity = pMergeData->GetDataStr("Parity", 0).c_str();
            if (pMergeData->NodeExists("StopBits", 0))
                m_StopBits = pMergeData->GetDataStr("StopBits", 0).c_str();
            if (pMergeData->NodeExists("Control", 0))
                m_Control = pMergeData->GetDataStr("Control", 0).c_str();
            if (pMergeData->NodeExists("Stxchar", 0))
                m_Stxchar = pMergeData->GetDataStr("Stxchar", 0);
            if (pMergeData->NodeExists("Etxchar", 0))
                m_Etxchar = pMergeData->GetDataStr("Etxchar", 0);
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

zelkString SerialParametersType::GetAttributeList()
{
    return zelkString();
}

ParameterList* SerialParametersType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* SerialParametersType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    SerialParametersType* pCopy = new SerialParametersType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool SerialParametersType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PortLoaderFactoryName", m_PortLoaderFactoryName);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PortLoaderFactoryMethod", m_PortLoaderFactoryMethod);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "BaudRate", SupportFunc::GetStrValue(m_BaudRate));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DataBits", SupportFunc::GetStrValue(m_DataBits));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Parity", m_Parity.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "StopBits", m_StopBits.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Control", m_Control.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Stxchar", m_Stxchar);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Etxchar", m_Etxchar);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool SerialParametersType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "PortLoaderFactoryName", m_PortLoaderFactoryName);
        bResult &= CreateTextNode(pElement, element.Document(), "PortLoaderFactoryMethod", m_PortLoaderFactoryMethod);
        bResult &= CreateTextNode(pElement, element.Document(), "BaudRate", SupportFunc::GetStrValue(m_BaudRate));
        bResult &= CreateTextNode(pElement, element.Document(), "DataBits", SupportFunc::GetStrValue(m_DataBits));
        bResult &= CreateTextNode(pElement, element.Document(), "Parity", m_Parity.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "StopBits", m_StopBits.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "Control", m_Control.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "Stxchar", m_Stxchar);
        bResult &= CreateTextNode(pElement, element.Document(), "Etxchar", m_Etxchar);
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

bool SerialParametersType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    SerialParametersType& self = static_cast<SerialParametersType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("PortLoaderFactoryName", self.m_PortLoaderFactoryName))
        return false;
    if (!writer.Text("PortLoaderFactoryMethod", self.m_PortLoaderFactoryMethod))
        return false;
    if (!writer.Text("BaudRate", SupportFunc::GetStrValue(self.m_BaudRate)))
        return false;
    if (!writer.Text("DataBits", SupportFunc::GetStrValue(self.m_DataBits)))
        return false;
    if (!writer.Text("Parity", self.m_Parity.StringOf()))
        return false;
    if (!writer.Text("StopBits", self.m_StopBits.StringOf()))
        return false;
    if (!writer.Text("Control", self.m_Control.StringOf()))
        return false;
    if (!writer.Text("Stxchar", self.m_Stxchar))
        return false;
    if (!writer.Text("Etxchar", self.m_Etxchar))
        return false;
    return true;
}

bool SerialParametersType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("PortLoaderFactoryName", m_PortLoaderFactoryName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("PortLoaderFactoryMethod", m_PortLoaderFactoryMethod.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("BaudRate", m_BaudRate, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("DataBits", m_DataBits, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Parity", m_Parity.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("StopBits", m_StopBits.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Control", m_Control.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Stxchar", m_Stxchar.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Etxchar", m_Etxchar.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool SerialParametersType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        m_Parity = ParityType::EVEN;
        m_StopBits = StopBitsType::ONE;
        m_Control = FlowControlType::NONE;
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "PortLoaderFactoryName")
                m_PortLoaderFactoryName = m_ContainedData->GetStringValue(pChild);
            if (sName == "PortLoaderFactoryMethod")
                m_PortLoaderFactoryMethod = m_ContainedData->GetStringValue(pChild);
            if (sName == "BaudRate")
                m_BaudRate = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DataBits")
                m_DataBits = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Parity")
                m_Parity = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "StopBits")
                m_StopBits = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "Control")
                m_Control = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "Stxchar")
                m_Stxchar = m_ContainedData->GetStringValue(pChild);
            if (sName == "Etxchar")
                m_Etxchar = m_ContainedData->GetStringValue(pChild);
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

void SerialParametersType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SerialParametersType& self = static_cast<SerialParametersType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Begin:
        self.m_Parity = ParityType::EVEN;
        self.m_StopBits = StopBitsType::ONE;
        self.m_Control = FlowControlType::NONE;
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("PortLoaderFactoryName") || reader.ChildIs("PortLoaderFactoryMethod") ||
            reader.ChildIs("BaudRate") || reader.ChildIs("DataBits") || reader.ChildIs("Parity") ||
            reader.ChildIs("StopBits") || reader.ChildIs("Control") || reader.ChildIs("Stxchar") ||
            reader.ChildIs("Etxchar"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("PortLoaderFactoryName"))
            self.m_PortLoaderFactoryName = reader.ChildValue();
        else if (reader.ChildIs("PortLoaderFactoryMethod"))
            self.m_PortLoaderFactoryMethod = reader.ChildValue();
        else if (reader.ChildIs("BaudRate"))
            self.m_BaudRate = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("DataBits"))
            self.m_DataBits = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Parity"))
            self.m_Parity = reader.ChildValue().c_str();
        else if (reader.ChildIs("StopBits"))
            self.m_StopBits = reader.ChildValue().c_str();
        else if (reader.ChildIs("Control"))
            self.m_Control = reader.ChildValue().c_str();
        else if (reader.ChildIs("Stxchar"))
            self.m_Stxchar = reader.ChildValue();
        else if (reader.ChildIs("Etxchar"))
            self.m_Etxchar = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kSerialParametersTypeText(typeid(SerialParametersType), &SerialParametersType::WriteMembersText);
const DataEventRegistration kSerialParametersTypeEvents(typeid(SerialParametersType), &SerialParametersType::ReadMemberEvents);
} // namespace

void SerialParametersType::ResetDataMembers()
{
    m_PortLoaderFactoryName = "";
    m_PortLoaderFactoryMethod = "";
    m_BaudRate = 9600;
    m_DataBits = 8;
    m_Parity = 0;
    m_StopBits = 0;
    m_Control = 0;
    m_Stxchar = "";
    m_Etxchar = "";
}

zelkString SerialParametersType::GetPortLoaderFactoryName()
{
    return m_PortLoaderFactoryName;
}

void SerialParametersType::SetPortLoaderFactoryName(const char* szNew)
{
    m_PortLoaderFactoryName = szNew;
}

zelkString SerialParametersType::GetPortLoaderFactoryMethod()
{
    return m_PortLoaderFactoryMethod;
}

void SerialParametersType::SetPortLoaderFactoryMethod(const char* szNew)
{
    m_PortLoaderFactoryMethod = szNew;
}

int SerialParametersType::GetBaudRate()
{
    return m_BaudRate;
}

void SerialParametersType::SetBaudRate(int nNew)
{
    m_BaudRate = nNew;
}

int SerialParametersType::GetDataBits()
{
    return m_DataBits;
}

void SerialParametersType::SetDataBits(int nNew)
{
    m_DataBits = nNew;
}

ParityType SerialParametersType::GetParity()
{
    return m_Parity;
}

void SerialParametersType::SetParity(const ParityType& szNew)
{
    m_Parity = szNew.Value();
}

StopBitsType SerialParametersType::GetStopBits()
{
    return m_StopBits;
}

void SerialParametersType::SetStopBits(const StopBitsType& szNew)
{
    m_StopBits = szNew.Value();
}

FlowControlType SerialParametersType::GetControl()
{
    return m_Control;
}

void SerialParametersType::SetControl(const FlowControlType& szNew)
{
    m_Control = szNew.Value();
}

zelkString SerialParametersType::GetStxchar()
{
    return m_Stxchar;
}

void SerialParametersType::SetStxchar(const char* szNew)
{
    m_Stxchar = szNew;
}

zelkString SerialParametersType::GetEtxchar()
{
    return m_Etxchar;
}

void SerialParametersType::SetEtxchar(const char* szNew)
{
    m_Etxchar = szNew;
}

bool SerialParametersType::AutoFillTypeInfo()
{
    return true;
}
