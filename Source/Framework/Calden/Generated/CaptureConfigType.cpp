// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaptureConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CaptureHandlerType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FilesListType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "RulesListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CaptureConfigType

CaptureConfigType::CaptureConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_WriteBufferSize(100),
      m_FlushTimerDelay(3000), m_MaxTransactions(100), m_DuplicateExtractTimeout(60000),
      m_ExtractOnErrorOptional(false), m_BackupsKept(1), m_CaptureHandler(nullptr), m_Files(nullptr),
      m_Rules(nullptr)
{
    SetContainerName("CaptureConfig");
}

CaptureConfigType::~CaptureConfigType()
{
    delete m_CaptureHandler;
    delete m_Files;
    delete m_Rules;
}

zelkString CaptureConfigType::GetElementPredicate()
{
    return zelkString();
}

void CaptureConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CaptureConfigType::GetBaseType()
{
    return "CaptureConfigType";
}

void CaptureConfigType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_WriteBufferSize).c_str(), ParameterList::dcString, "WriteBufferSize", false);
    pList.Add(SupportFunc::GetStrValue(m_FlushTimerDelay).c_str(), ParameterList::dcString, "FlushTimerDelay", false);
    pList.Add(SupportFunc::GetStrValue(m_MaxTransactions).c_str(), ParameterList::dcString, "MaxTransactions", false);
    pList.Add(SupportFunc::GetStrValue(m_DuplicateExtractTimeout).c_str(), ParameterList::dcString, "DuplicateExtractTimeout", false);
    pList.Add(SupportFunc::GetStrValue(m_ExtractOnErrorOptional).c_str(), ParameterList::dcString, "ExtractOnErrorOptional", false);
    pList.Add(m_AlternateCaptureFileName.c_str(), ParameterList::dcString, "AlternateCaptureFileName", false);
    pList.Add(SupportFunc::GetStrValue(m_BackupsKept).c_str(), ParameterList::dcString, "BackupsKept", false);
}

bool CaptureConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("WriteBufferSize", 0))
                m_WriteBufferSize = pMergeData->GetDataInt("WriteBufferSize", 0);
            if (pMergeData->NodeExists("FlushTimerDelay", 0))
                m_FlushTimerDelay = pMergeData->GetDataInt("FlushTimerDelay", 0);
            if (pMergeData->NodeExists("MaxTransactions", 0))
                m_MaxTransactions = pMergeData->GetDataInt("MaxTransactions", 0);
            if (pMergeData->NodeExists("DuplicateExtractTimeout", 0))
                m_DuplicateExtractTimeout = pMergeData->GetDataInt("DuplicateExtractTimeout", 0);
            if (pMergeData->NodeExists("ExtractOnErrorOptional", 0))
                m_ExtractOnErrorOptional = pMergeData->GetDataBool("ExtractOnErrorOptional", 0);
            if (pMergeData->NodeExists("AlternateCaptureFileName", 0))
                m_AlternateCaptureFileName = pMergeData->GetDataStr("AlternateCaptureFileName", 0);
            if (pMergeData->NodeExists("BackupsKept", 0))
                m_BackupsKept = pMergeData->GetDataInt("BackupsKept", 0);
            if (pMergeData->NodeExists("CaptureHandler", 0))
            {
                pMergeData->SelectNode("CaptureHandler", 0);
                if (m_CaptureHandler != nullptr && m_CaptureHandler->Valid())
                {
                    m_CaptureHandler->SetContainerName("CaptureHandler");
                    m_CaptureHandler->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_CaptureHandler == nullptr)
                        m_CaptureHandler = new CaptureHandlerType(false);
                    m_CaptureHandler->SetContainerName("CaptureHandler");
                    m_CaptureHandler->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_CaptureHandler->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("Files", 0))
            {
                pMergeData->SelectNode("Files", 0);
                if (m_Files != nullptr && m_Files->Valid())
                {
                    m_Files->SetContainerName("Files");
                    m_Files->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_Files == nullptr)
                        m_Files = new FilesListType(false);
                    m_Files->SetContainerName("Files");
                    m_Files->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Files->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("Rules", 0))
            {
                pMergeData->SelectNode("Rules", 0);
                if (m_Rules != nullptr && m_Rules->Valid())
                {
                    m_Rules->SetContainerName("Rules");
                    m_Rules->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_Rules == nullptr)
                        m_Rules = new RulesListType(false);
                    m_Rules->SetContainerName("Rules");
                    m_Rules->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Rules->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString CaptureConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CaptureConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CaptureConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CaptureConfigType* pCopy = new CaptureConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CaptureConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "WriteBufferSize", SupportFunc::GetStrValue(m_WriteBufferSize));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "FlushTimerDelay", SupportFunc::GetStrValue(m_FlushTimerDelay));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MaxTransactions", SupportFunc::GetStrValue(m_MaxTransactions));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DuplicateExtractTimeout", SupportFunc::GetStrValue(m_DuplicateExtractTimeout));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ExtractOnErrorOptional", SupportFunc::GetStrValue(m_ExtractOnErrorOptional));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AlternateCaptureFileName", m_AlternateCaptureFileName);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "BackupsKept", SupportFunc::GetStrValue(m_BackupsKept));
        if (m_CaptureHandler != nullptr)
            bResult = m_CaptureHandler->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_Files != nullptr)
            bResult = m_Files->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_Rules != nullptr)
            bResult = m_Rules->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CaptureConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &=
            CreateTextNode(pElement, element.Document(), "WriteBufferSize", SupportFunc::GetStrValue(m_WriteBufferSize));
        bResult &=
            CreateTextNode(pElement, element.Document(), "FlushTimerDelay", SupportFunc::GetStrValue(m_FlushTimerDelay));
        bResult &=
            CreateTextNode(pElement, element.Document(), "MaxTransactions", SupportFunc::GetStrValue(m_MaxTransactions));
        bResult &=
            CreateTextNode(pElement, element.Document(), "DuplicateExtractTimeout", SupportFunc::GetStrValue(m_DuplicateExtractTimeout));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ExtractOnErrorOptional", SupportFunc::GetStrValue(m_ExtractOnErrorOptional));
        bResult &= CreateTextNode(pElement, element.Document(), "AlternateCaptureFileName", m_AlternateCaptureFileName);
        bResult &= CreateTextNode(pElement, element.Document(), "BackupsKept", SupportFunc::GetStrValue(m_BackupsKept));
        if (m_CaptureHandler != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_CaptureHandler->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_Files != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Files->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_Rules != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Rules->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool CaptureConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CaptureConfigType& self = static_cast<CaptureConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("WriteBufferSize", SupportFunc::GetStrValue(self.m_WriteBufferSize)))
        return false;
    if (!writer.Text("FlushTimerDelay", SupportFunc::GetStrValue(self.m_FlushTimerDelay)))
        return false;
    if (!writer.Text("MaxTransactions", SupportFunc::GetStrValue(self.m_MaxTransactions)))
        return false;
    if (!writer.Text("DuplicateExtractTimeout", SupportFunc::GetStrValue(self.m_DuplicateExtractTimeout)))
        return false;
    if (!writer.Text("ExtractOnErrorOptional", SupportFunc::GetStrValue(self.m_ExtractOnErrorOptional)))
        return false;
    if (!writer.Text("AlternateCaptureFileName", self.m_AlternateCaptureFileName))
        return false;
    if (!writer.Text("BackupsKept", SupportFunc::GetStrValue(self.m_BackupsKept)))
        return false;
    if (self.m_CaptureHandler != nullptr && !writer.Child(*self.m_CaptureHandler))
        return false;
    if (self.m_Files != nullptr && !writer.Child(*self.m_Files))
        return false;
    if (self.m_Rules != nullptr && !writer.Child(*self.m_Rules))
        return false;
    return true;
}

bool CaptureConfigType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataInt("WriteBufferSize", m_WriteBufferSize, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("FlushTimerDelay", m_FlushTimerDelay, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("MaxTransactions", m_MaxTransactions, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("DuplicateExtractTimeout", m_DuplicateExtractTimeout, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("ExtractOnErrorOptional", m_ExtractOnErrorOptional, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("AlternateCaptureFileName", m_AlternateCaptureFileName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("BackupsKept", m_BackupsKept, 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("CaptureHandler", 0) && m_CaptureHandler != nullptr)
            m_CaptureHandler->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("Files", 0) && m_Files != nullptr)
            m_Files->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("Rules", 0) && m_Rules != nullptr)
            m_Rules->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool CaptureConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "WriteBufferSize")
                m_WriteBufferSize = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "FlushTimerDelay")
                m_FlushTimerDelay = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "MaxTransactions")
                m_MaxTransactions = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DuplicateExtractTimeout")
                m_DuplicateExtractTimeout = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ExtractOnErrorOptional")
                m_ExtractOnErrorOptional = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AlternateCaptureFileName")
                m_AlternateCaptureFileName = m_ContainedData->GetStringValue(pChild);
            if (sName == "BackupsKept")
                m_BackupsKept = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CaptureHandler")
            {
                if (m_CaptureHandler == nullptr)
                    m_CaptureHandler = new CaptureHandlerType(false);
                m_CaptureHandler->SetContainerName("CaptureHandler");
                m_CaptureHandler->SetFeatureID(GetFeatureID());
                m_CaptureHandler->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "Files")
            {
                if (m_Files == nullptr)
                    m_Files = new FilesListType(false);
                m_Files->SetContainerName("Files");
                m_Files->SetFeatureID(GetFeatureID());
                m_Files->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "Rules")
            {
                if (m_Rules == nullptr)
                    m_Rules = new RulesListType(false);
                m_Rules->SetContainerName("Rules");
                m_Rules->SetFeatureID(GetFeatureID());
                m_Rules->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void CaptureConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CaptureConfigType& self = static_cast<CaptureConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("WriteBufferSize") || reader.ChildIs("FlushTimerDelay") || reader.ChildIs("MaxTransactions") ||
            reader.ChildIs("DuplicateExtractTimeout") || reader.ChildIs("ExtractOnErrorOptional") ||
            reader.ChildIs("AlternateCaptureFileName") || reader.ChildIs("BackupsKept"))
            reader.ReadChildValue();
        else if (reader.ChildIs("CaptureHandler"))
            reader.ReadChildObject(self.m_CaptureHandler, "CaptureHandler", self.m_sFeatureID);
        else if (reader.ChildIs("Files"))
            reader.ReadChildObject(self.m_Files, "Files", self.m_sFeatureID);
        else if (reader.ChildIs("Rules"))
            reader.ReadChildObject(self.m_Rules, "Rules", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("WriteBufferSize"))
            self.m_WriteBufferSize = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("FlushTimerDelay"))
            self.m_FlushTimerDelay = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("MaxTransactions"))
            self.m_MaxTransactions = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("DuplicateExtractTimeout"))
            self.m_DuplicateExtractTimeout = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("ExtractOnErrorOptional"))
            self.m_ExtractOnErrorOptional = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("AlternateCaptureFileName"))
            self.m_AlternateCaptureFileName = reader.ChildValue();
        else if (reader.ChildIs("BackupsKept"))
            self.m_BackupsKept = SupportFunc::GetIntValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCaptureConfigTypeText(typeid(CaptureConfigType), &CaptureConfigType::WriteMembersText);
const DataEventRegistration kCaptureConfigTypeEvents(typeid(CaptureConfigType), &CaptureConfigType::ReadMemberEvents);
} // namespace

void CaptureConfigType::ResetDataMembers()
{
    m_WriteBufferSize = 100;
    m_FlushTimerDelay = 3000;
    m_MaxTransactions = 100;
    m_DuplicateExtractTimeout = 60000;
    m_ExtractOnErrorOptional = false;
    m_AlternateCaptureFileName = "";
    m_BackupsKept = 1;
    if (m_CaptureHandler != nullptr)
        m_CaptureHandler->ResetDataMembers();
    if (m_Files != nullptr)
        m_Files->ResetDataMembers();
    if (m_Rules != nullptr)
        m_Rules->ResetDataMembers();
}

int CaptureConfigType::GetWriteBufferSize()
{
    return m_WriteBufferSize;
}

void CaptureConfigType::SetWriteBufferSize(int nNew)
{
    m_WriteBufferSize = nNew;
}

int CaptureConfigType::GetFlushTimerDelay()
{
    return m_FlushTimerDelay;
}

void CaptureConfigType::SetFlushTimerDelay(int nNew)
{
    m_FlushTimerDelay = nNew;
}

int CaptureConfigType::GetMaxTransactions()
{
    return m_MaxTransactions;
}

void CaptureConfigType::SetMaxTransactions(int nNew)
{
    m_MaxTransactions = nNew;
}

int CaptureConfigType::GetDuplicateExtractTimeout()
{
    return m_DuplicateExtractTimeout;
}

void CaptureConfigType::SetDuplicateExtractTimeout(int nNew)
{
    m_DuplicateExtractTimeout = nNew;
}

bool CaptureConfigType::GetExtractOnErrorOptional()
{
    return m_ExtractOnErrorOptional;
}

void CaptureConfigType::SetExtractOnErrorOptional(bool bNew)
{
    m_ExtractOnErrorOptional = bNew;
}

zelkString CaptureConfigType::GetAlternateCaptureFileName()
{
    return m_AlternateCaptureFileName;
}

void CaptureConfigType::SetAlternateCaptureFileName(const char* szNew)
{
    m_AlternateCaptureFileName = szNew;
}

int CaptureConfigType::GetBackupsKept()
{
    return m_BackupsKept;
}

void CaptureConfigType::SetBackupsKept(int nNew)
{
    m_BackupsKept = nNew;
}

CaptureHandlerType* CaptureConfigType::GetCaptureHandler()
{
    return m_CaptureHandler;
}

void CaptureConfigType::SetCaptureHandler(CaptureHandlerType* szNew)
{
    if (m_CaptureHandler != szNew)
        delete m_CaptureHandler;
    m_CaptureHandler = szNew;
}

FilesListType* CaptureConfigType::GetFiles()
{
    return m_Files;
}

void CaptureConfigType::SetFiles(FilesListType* szNew)
{
    if (m_Files != szNew)
        delete m_Files;
    m_Files = szNew;
}

RulesListType* CaptureConfigType::GetRules()
{
    return m_Rules;
}

void CaptureConfigType::SetRules(RulesListType* szNew)
{
    if (m_Rules != szNew)
        delete m_Rules;
    m_Rules = szNew;
}

bool CaptureConfigType::AutoFillTypeInfo()
{
    return true;
}

void CaptureConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_CaptureHandler != nullptr)
        m_CaptureHandler->ReleaseDocumentReference(pData);
    if (m_Files != nullptr)
        m_Files->ReleaseDocumentReference(pData);
    if (m_Rules != nullptr)
        m_Rules->ReleaseDocumentReference(pData);
}
