// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaptureFileConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CaptureFileConfigType

CaptureFileConfigType::CaptureFileConfigType(bool bBuildFromScratch)
    : CaptureFileConfigType(bBuildFromScratch, "File")
{
}

CaptureFileConfigType::CaptureFileConfigType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_MaxLines(10000),
      m_MaxFilesPerTransaction(100), m_TransactionsOnDisk(5), m_XmlOutputFormat(true),
      m_RootElement("CaptureDoc")
{
}

CaptureFileConfigType::~CaptureFileConfigType()
{
}

zelkString CaptureFileConfigType::GetElementPredicate()
{
    return zelkString();
}

void CaptureFileConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString CaptureFileConfigType::GetBaseType()
{
    return "CaptureFileConfigType";
}

void CaptureFileConfigType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(m_Output.c_str(), ParameterList::dcString, "Output", false);
    pList.Add(SupportFunc::GetStrValue(m_MaxLines).c_str(), ParameterList::dcString, "MaxLines", false);
    pList.Add(SupportFunc::GetStrValue(m_MaxFilesPerTransaction).c_str(), ParameterList::dcString, "MaxFilesPerTransaction", false);
    pList.Add(SupportFunc::GetStrValue(m_TransactionsOnDisk).c_str(), ParameterList::dcString, "TransactionsOnDisk", false);
    pList.Add(SupportFunc::GetStrValue(m_XmlOutputFormat).c_str(), ParameterList::dcString, "XmlOutputFormat", false);
    pList.Add(m_RootElement.c_str(), ParameterList::dcString, "RootElement", false);
}

bool CaptureFileConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Name", 0))
                m_Name = pMergeData->GetDataStr("Name", 0);
            if (pMergeData->NodeExists("Output", 0))
                m_Output = pMergeData->GetDataStr("Output", 0);
            if (pMergeData->NodeExists("MaxLines", 0))
                m_MaxLines = pMergeData->GetDataInt("MaxLines", 0);
            if (pMergeData->NodeExists("MaxFilesPerTransaction", 0))
                m_MaxFilesPerTransaction = pMergeData->GetDataInt("MaxFilesPerTransaction", 0);
            if (pMergeData->NodeExists("TransactionsOnDisk", 0))
                m_TransactionsOnDisk = pMergeData->GetDataInt("TransactionsOnDisk", 0);
            if (pMergeData->NodeExists("XmlOutputFormat", 0))
                m_XmlOutputFormat = pMergeData->GetDataBool("XmlOutputFormat", 0);
            if (pMergeData->NodeExists("RootElement", 0))
                m_RootElement = pMergeData->GetDataStr("RootElement", 0);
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

zelkString CaptureFileConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CaptureFileConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CaptureFileConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CaptureFileConfigType* pCopy = new CaptureFileConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CaptureFileConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Name", m_Name);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Output", m_Output);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "MaxLines", SupportFunc::GetStrValue(m_MaxLines));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MaxFilesPerTransaction", SupportFunc::GetStrValue(m_MaxFilesPerTransaction));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "TransactionsOnDisk", SupportFunc::GetStrValue(m_TransactionsOnDisk));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "XmlOutputFormat", SupportFunc::GetStrValue(m_XmlOutputFormat));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RootElement", m_RootElement);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CaptureFileConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Name", m_Name);
        bResult &= CreateTextNode(pElement, element.Document(), "Output", m_Output);
        bResult &= CreateTextNode(pElement, element.Document(), "MaxLines", SupportFunc::GetStrValue(m_MaxLines));
        bResult &=
            CreateTextNode(pElement, element.Document(), "MaxFilesPerTransaction", SupportFunc::GetStrValue(m_MaxFilesPerTransaction));
        bResult &=
            CreateTextNode(pElement, element.Document(), "TransactionsOnDisk", SupportFunc::GetStrValue(m_TransactionsOnDisk));
        bResult &=
            CreateTextNode(pElement, element.Document(), "XmlOutputFormat", SupportFunc::GetStrValue(m_XmlOutputFormat));
        bResult &= CreateTextNode(pElement, element.Document(), "RootElement", m_RootElement);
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

bool CaptureFileConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CaptureFileConfigType& self = static_cast<CaptureFileConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Name", self.m_Name))
        return false;
    if (!writer.Text("Output", self.m_Output))
        return false;
    if (!writer.Text("MaxLines", SupportFunc::GetStrValue(self.m_MaxLines)))
        return false;
    if (!writer.Text("MaxFilesPerTransaction", SupportFunc::GetStrValue(self.m_MaxFilesPerTransaction)))
        return false;
    if (!writer.Text("TransactionsOnDisk", SupportFunc::GetStrValue(self.m_TransactionsOnDisk)))
        return false;
    if (!writer.Text("XmlOutputFormat", SupportFunc::GetStrValue(self.m_XmlOutputFormat)))
        return false;
    if (!writer.Text("RootElement", self.m_RootElement))
        return false;
    return true;
}

bool CaptureFileConfigType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Name", m_Name.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Output", m_Output.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("MaxLines", m_MaxLines, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("MaxFilesPerTransaction", m_MaxFilesPerTransaction, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("TransactionsOnDisk", m_TransactionsOnDisk, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("XmlOutputFormat", m_XmlOutputFormat, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("RootElement", m_RootElement.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool CaptureFileConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Name")
                m_Name = m_ContainedData->GetStringValue(pChild);
            if (sName == "Output")
                m_Output = m_ContainedData->GetStringValue(pChild);
            if (sName == "MaxLines")
                m_MaxLines = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "MaxFilesPerTransaction")
                m_MaxFilesPerTransaction = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "TransactionsOnDisk")
                m_TransactionsOnDisk = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "XmlOutputFormat")
                m_XmlOutputFormat = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "RootElement")
                m_RootElement = m_ContainedData->GetStringValue(pChild);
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

void CaptureFileConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CaptureFileConfigType& self = static_cast<CaptureFileConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Name") || reader.ChildIs("Output") || reader.ChildIs("MaxLines") ||
            reader.ChildIs("MaxFilesPerTransaction") || reader.ChildIs("TransactionsOnDisk") ||
            reader.ChildIs("XmlOutputFormat") || reader.ChildIs("RootElement"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Name"))
            self.m_Name = reader.ChildValue();
        else if (reader.ChildIs("Output"))
            self.m_Output = reader.ChildValue();
        else if (reader.ChildIs("MaxLines"))
            self.m_MaxLines = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("MaxFilesPerTransaction"))
            self.m_MaxFilesPerTransaction = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("TransactionsOnDisk"))
            self.m_TransactionsOnDisk = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("XmlOutputFormat"))
            self.m_XmlOutputFormat = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("RootElement"))
            self.m_RootElement = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCaptureFileConfigTypeText(typeid(CaptureFileConfigType), &CaptureFileConfigType::WriteMembersText);
const DataEventRegistration kCaptureFileConfigTypeEvents(typeid(CaptureFileConfigType), &CaptureFileConfigType::ReadMemberEvents);
} // namespace

void CaptureFileConfigType::ResetDataMembers()
{
    m_Name = "";
    m_Output = "";
    m_MaxLines = 10000;
    m_MaxFilesPerTransaction = 100;
    m_TransactionsOnDisk = 5;
    m_XmlOutputFormat = true;
    m_RootElement = "CaptureDoc";
}

zelkString CaptureFileConfigType::GetName()
{
    return m_Name;
}

void CaptureFileConfigType::SetName(const char* szNew)
{
    m_Name = szNew;
}

zelkString CaptureFileConfigType::GetOutput()
{
    return m_Output;
}

void CaptureFileConfigType::SetOutput(const char* szNew)
{
    m_Output = szNew;
}

int CaptureFileConfigType::GetMaxLines()
{
    return m_MaxLines;
}

void CaptureFileConfigType::SetMaxLines(int nNew)
{
    m_MaxLines = nNew;
}

int CaptureFileConfigType::GetMaxFilesPerTransaction()
{
    return m_MaxFilesPerTransaction;
}

void CaptureFileConfigType::SetMaxFilesPerTransaction(int nNew)
{
    m_MaxFilesPerTransaction = nNew;
}

int CaptureFileConfigType::GetTransactionsOnDisk()
{
    return m_TransactionsOnDisk;
}

void CaptureFileConfigType::SetTransactionsOnDisk(int nNew)
{
    m_TransactionsOnDisk = nNew;
}

bool CaptureFileConfigType::GetXmlOutputFormat()
{
    return m_XmlOutputFormat;
}

void CaptureFileConfigType::SetXmlOutputFormat(bool bNew)
{
    m_XmlOutputFormat = bNew;
}

zelkString CaptureFileConfigType::GetRootElement()
{
    return m_RootElement;
}

void CaptureFileConfigType::SetRootElement(const char* szNew)
{
    m_RootElement = szNew;
}

bool CaptureFileConfigType::AutoFillTypeInfo()
{
    return true;
}
