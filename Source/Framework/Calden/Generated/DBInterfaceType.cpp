// Generated from Descriptions/DBConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DBInterfaceType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DBInterfaceType

DBInterfaceType::DBInterfaceType(bool bBuildFromScratch)
    : DBInterfaceType(bBuildFromScratch, "DBInterface")
{
}

DBInterfaceType::DBInterfaceType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DBInterfaceType::~DBInterfaceType()
{
}

zelkString DBInterfaceType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void DBInterfaceType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString DBInterfaceType::GetBaseType()
{
    return "DBInterfaceType";
}

void DBInterfaceType::GetProperties(ParameterList& pList)
{
    pList.Add(m_DBConfig.c_str(), ParameterList::dcString, "DBConfig", false);
    pList.Add(m_DataResultProcessor.c_str(), ParameterList::dcString, "DataResultProcessor", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

bool DBInterfaceType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("DBConfig", 0))
                m_DBConfig = pMergeData->GetDataStr("DBConfig", 0);
            if (pMergeData->NodeExists("DataResultProcessor", 0))
                m_DataResultProcessor = pMergeData->GetDataStr("DataResultProcessor", 0);
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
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

zelkString DBInterfaceType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

ParameterList* DBInterfaceType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

TypedDataContainer* DBInterfaceType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DBInterfaceType* pCopy = new DBInterfaceType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DBInterfaceType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DBConfig", m_DBConfig);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DataResultProcessor", m_DataResultProcessor);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool DBInterfaceType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "DBConfig", m_DBConfig);
        bResult &= CreateTextNode(pElement, element.Document(), "DataResultProcessor", m_DataResultProcessor);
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

bool DBInterfaceType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DBInterfaceType& self = static_cast<DBInterfaceType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("DBConfig", self.m_DBConfig))
        return false;
    if (!writer.Text("DataResultProcessor", self.m_DataResultProcessor))
        return false;
    return true;
}

bool DBInterfaceType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("DBConfig", m_DBConfig.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DataResultProcessor", m_DataResultProcessor.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        element.Reactivate();
        // The element now holds the attributes as written; find it by them from now on.
        RememberElementPredicate(m_ContainedData->GetActiveQueryNode("", 0));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool DBInterfaceType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DBConfig")
                m_DBConfig = m_ContainedData->GetStringValue(pChild);
            if (sName == "DataResultProcessor")
                m_DataResultProcessor = m_ContainedData->GetStringValue(pChild);
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        RememberElementPredicate(pNode);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void DBInterfaceType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DBInterfaceType& self = static_cast<DBInterfaceType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("DBConfig") || reader.ChildIs("DataResultProcessor"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DBConfig"))
            self.m_DBConfig = reader.ChildValue();
        else if (reader.ChildIs("DataResultProcessor"))
            self.m_DataResultProcessor = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDBInterfaceTypeText(typeid(DBInterfaceType), &DBInterfaceType::WriteMembersText);
const DataEventRegistration kDBInterfaceTypeEvents(typeid(DBInterfaceType), &DBInterfaceType::ReadMemberEvents);
} // namespace

void DBInterfaceType::ResetDataMembers()
{
    m_DBConfig = "";
    m_DataResultProcessor = "";
    m_Name = "";
}

zelkString DBInterfaceType::GetDBConfig()
{
    return m_DBConfig;
}

void DBInterfaceType::SetDBConfig(const char* szNew)
{
    m_DBConfig = szNew;
}

zelkString DBInterfaceType::GetDataResultProcessor()
{
    return m_DataResultProcessor;
}

void DBInterfaceType::SetDataResultProcessor(const char* szNew)
{
    m_DataResultProcessor = szNew;
}

zelkString DBInterfaceType::GetName()
{
    return m_Name;
}

void DBInterfaceType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool DBInterfaceType::AutoFillTypeInfo()
{
    return true;
}

void DBInterfaceType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}
