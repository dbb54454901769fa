// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "OstelLoggingConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LoggingRulesListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// OstelLoggingConfigType

OstelLoggingConfigType::OstelLoggingConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_LoggingRules(nullptr)
{
    SetContainerName("OstelLoggingConfig");
}

OstelLoggingConfigType::~OstelLoggingConfigType()
{
    delete m_LoggingRules;
}

zelkString OstelLoggingConfigType::GetElementPredicate()
{
    return zelkString();
}

void OstelLoggingConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString OstelLoggingConfigType::GetBaseType()
{
    return "OstelLoggingConfigType";
}

void OstelLoggingConfigType::GetProperties(ParameterList& pList)
{
    pList.Add(m_DBName.c_str(), ParameterList::dcString, "DBName", false);
}

bool OstelLoggingConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("DBName", 0))
                m_DBName = pMergeData->GetDataStr("DBName", 0);
            if (pMergeData->NodeExists("LoggingRules", 0))
            {
                pMergeData->SelectNode("LoggingRules", 0);
                if (m_LoggingRules != nullptr && m_LoggingRules->Valid())
                {
                    m_LoggingRules->SetContainerName("LoggingRules");
                    m_LoggingRules->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_LoggingRules == nullptr)
                        m_LoggingRules = new LoggingRulesListType(false);
                    m_LoggingRules->SetContainerName("LoggingRules");
                    m_LoggingRules->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_LoggingRules->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString OstelLoggingConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* OstelLoggingConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* OstelLoggingConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    OstelLoggingConfigType* pCopy = new OstelLoggingConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool OstelLoggingConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DBName", m_DBName);
        if (m_LoggingRules != nullptr)
            bResult = m_LoggingRules->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool OstelLoggingConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "DBName", m_DBName);
        if (m_LoggingRules != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_LoggingRules->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool OstelLoggingConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    OstelLoggingConfigType& self = static_cast<OstelLoggingConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("DBName", self.m_DBName))
        return false;
    if (self.m_LoggingRules != nullptr && !writer.Child(*self.m_LoggingRules))
        return false;
    return true;
}

bool OstelLoggingConfigType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("DBName", m_DBName.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("LoggingRules", 0) && m_LoggingRules != nullptr)
            m_LoggingRules->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool OstelLoggingConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DBName")
                m_DBName = m_ContainedData->GetStringValue(pChild);
            if (sName == "LoggingRules")
            {
                if (m_LoggingRules == nullptr)
                    m_LoggingRules = new LoggingRulesListType(false);
                m_LoggingRules->SetContainerName("LoggingRules");
                m_LoggingRules->SetFeatureID(GetFeatureID());
                m_LoggingRules->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void OstelLoggingConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    OstelLoggingConfigType& self = static_cast<OstelLoggingConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DBName"))
            reader.ReadChildValue();
        else if (reader.ChildIs("LoggingRules"))
            reader.ReadChildObject(self.m_LoggingRules, "LoggingRules", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DBName"))
            self.m_DBName = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kOstelLoggingConfigTypeText(typeid(OstelLoggingConfigType), &OstelLoggingConfigType::WriteMembersText);
const DataEventRegistration kOstelLoggingConfigTypeEvents(typeid(OstelLoggingConfigType), &OstelLoggingConfigType::ReadMemberEvents);
} // namespace

void OstelLoggingConfigType::ResetDataMembers()
{
    m_DBName = "";
    if (m_LoggingRules != nullptr)
        m_LoggingRules->ResetDataMembers();
}

zelkString OstelLoggingConfigType::GetDBName()
{
    return m_DBName;
}

void OstelLoggingConfigType::SetDBName(const char* szNew)
{
    m_DBName = szNew;
}

LoggingRulesListType* OstelLoggingConfigType::GetLoggingRules()
{
    return m_LoggingRules;
}

void OstelLoggingConfigType::SetLoggingRules(LoggingRulesListType* szNew)
{
    if (m_LoggingRules != szNew)
        delete m_LoggingRules;
    m_LoggingRules = szNew;
}

bool OstelLoggingConfigType::AutoFillTypeInfo()
{
    return true;
}

void OstelLoggingConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_LoggingRules != nullptr)
        m_LoggingRules->ReleaseDocumentReference(pData);
}
