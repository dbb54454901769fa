// Generated from Descriptions/DBConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DBDataType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DBConfigParametersType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DBDataType

DBDataType::DBDataType(bool bBuildFromScratch)
    : DBDataType(bBuildFromScratch, "DBData")
{
}

DBDataType::DBDataType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_OutputDataSize(0),
      m_UseFullFunctionXMLDataWrapper(false)
{
}

DBDataType::~DBDataType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapParametersList, m_ParametersList);
}

zelkString DBDataType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void DBDataType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DBDataType::GetBaseType()
{
    return "DBDataType";
}

void DBDataType::GetProperties(ParameterList& pList)
{
    pList.Add(m_SQLQuery.c_str(), ParameterList::dcString, "SQLQuery", false);
    pList.Add(m_QueryType.c_str(), ParameterList::dcString, "QueryType", false);
    pList.Add(SupportFunc::GetStrValue(m_OutputDataSize).c_str(), ParameterList::dcString, "OutputDataSize", false);
    pList.Add(SupportFunc::GetStrValue(m_UseFullFunctionXMLDataWrapper).c_str(), ParameterList::dcString, "UseFullFunctionXMLDataWrapper", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

bool DBDataType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("SQLQuery", 0))
                m_SQLQuery = pMergeData->GetDataStr("SQLQuery", 0);
            if (pMergeData->NodeExists("QueryType", 0))
                m_QueryType = pMergeData->GetDataStr("QueryType", 0);
            if (pMergeData->NodeExists("OutputDataSize", 0))
                m_OutputDataSize = pMergeData->GetDataInt("OutputDataSize", 0);
            if (pMergeData->NodeExists("UseFullFunctionXMLDataWrapper", 0))
                m_UseFullFunctionXMLDataWrapper = pMergeData->GetDataBool("UseFullFunctionXMLDataWrapper", 0);
            {
                const zelkString sListId = element.Query() + "/Parameters";
                if (pMergeData->LoadNodeList("Parameters", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapParametersList, m_ParametersList, pMergeData,
                                         new DBConfigParametersType(false), sKey, "Name", "Parameters");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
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
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString DBDataType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

ParameterList* DBDataType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

TypedDataContainer* DBDataType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DBDataType* pCopy = new DBDataType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DBDataType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SQLQuery", m_SQLQuery);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "QueryType", m_QueryType);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "OutputDataSize", SupportFunc::GetStrValue(m_OutputDataSize));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "UseFullFunctionXMLDataWrapper", SupportFunc::GetStrValue(m_UseFullFunctionXMLDataWrapper));
        for (TypedDataContainer* pEntry : m_ParametersList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool DBDataType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "SQLQuery", m_SQLQuery);
        bResult &= CreateTextNode(pElement, element.Document(), "QueryType", m_QueryType);
        bResult &=
            CreateTextNode(pElement, element.Document(), "OutputDataSize", SupportFunc::GetStrValue(m_OutputDataSize));
        bResult &=
            CreateTextNode(pElement, element.Document(), "UseFullFunctionXMLDataWrapper", SupportFunc::GetStrValue(m_UseFullFunctionXMLDataWrapper));
        for (TypedDataContainer* pEntry : m_ParametersList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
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

bool DBDataType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DBDataType& self = static_cast<DBDataType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("SQLQuery", self.m_SQLQuery))
        return false;
    if (!writer.Text("QueryType", self.m_QueryType))
        return false;
    if (!writer.Text("OutputDataSize", SupportFunc::GetStrValue(self.m_OutputDataSize)))
        return false;
    if (!writer.Text("UseFullFunctionXMLDataWrapper", SupportFunc::GetStrValue(self.m_UseFullFunctionXMLDataWrapper)))
        return false;
    for (TypedDataContainer* pEntry : self.m_ParametersList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool DBDataType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("SQLQuery", m_SQLQuery.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("QueryType", m_QueryType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("OutputDataSize", m_OutputDataSize, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("UseFullFunctionXMLDataWrapper", m_UseFullFunctionXMLDataWrapper, 0);
        element.Reactivate();
        for (TypedDataContainer* pEntry : m_ParametersList)
        {
            if (pEntry == nullptr)
                continue;
            DBConfigParametersType* pTyped = static_cast<DBConfigParametersType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("Parameters", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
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

bool DBDataType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "SQLQuery")
                m_SQLQuery = m_ContainedData->GetStringValue(pChild);
            if (sName == "QueryType")
                m_QueryType = m_ContainedData->GetStringValue(pChild);
            if (sName == "OutputDataSize")
                m_OutputDataSize = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "UseFullFunctionXMLDataWrapper")
                m_UseFullFunctionXMLDataWrapper = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Parameters")
                AddParameters(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        RememberElementPredicate(pNode);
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

void DBDataType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DBDataType& self = static_cast<DBDataType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("SQLQuery") || reader.ChildIs("QueryType") || reader.ChildIs("OutputDataSize") ||
            reader.ChildIs("UseFullFunctionXMLDataWrapper"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Parameters"))
            reader.ReadChildEntry(self.NewParametersEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("SQLQuery"))
            self.m_SQLQuery = reader.ChildValue();
        else if (reader.ChildIs("QueryType"))
            self.m_QueryType = reader.ChildValue();
        else if (reader.ChildIs("OutputDataSize"))
            self.m_OutputDataSize = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("UseFullFunctionXMLDataWrapper"))
            self.m_UseFullFunctionXMLDataWrapper = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Parameters"))
            self.KeepParametersEntry(reader.TakeChildEntry<DBConfigParametersType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDBDataTypeText(typeid(DBDataType), &DBDataType::WriteMembersText);
const DataEventRegistration kDBDataTypeEvents(typeid(DBDataType), &DBDataType::ReadMemberEvents);
} // namespace

void DBDataType::ResetDataMembers()
{
    m_SQLQuery = "";
    m_QueryType = "";
    m_OutputDataSize = 0;
    m_UseFullFunctionXMLDataWrapper = false;
    ClearParameters();
    m_Name = "";
}

zelkString DBDataType::GetSQLQuery()
{
    return m_SQLQuery;
}

void DBDataType::SetSQLQuery(const char* szNew)
{
    m_SQLQuery = szNew;
}

zelkString DBDataType::GetQueryType()
{
    return m_QueryType;
}

void DBDataType::SetQueryType(const char* szNew)
{
    m_QueryType = szNew;
}

int DBDataType::GetOutputDataSize()
{
    return m_OutputDataSize;
}

void DBDataType::SetOutputDataSize(int nNew)
{
    m_OutputDataSize = nNew;
}

bool DBDataType::GetUseFullFunctionXMLDataWrapper()
{
    return m_UseFullFunctionXMLDataWrapper;
}

void DBDataType::SetUseFullFunctionXMLDataWrapper(bool bNew)
{
    m_UseFullFunctionXMLDataWrapper = bNew;
}

int DBDataType::GetParametersLength()
{
    return static_cast<int>(m_ParametersList.size());
}

DBConfigParametersType* DBDataType::GetParameters(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ParametersList.size()))
        return nullptr;
    return static_cast<DBConfigParametersType*>(m_ParametersList[static_cast<size_t>(Index)]);
}

DBConfigParametersType* DBDataType::GetParameters(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapParametersList.getValue(sName, pEntry);
    return static_cast<DBConfigParametersType*>(pEntry);
}

void DBDataType::AddNewParameters(DBConfigParametersType* szNew, const zelkString& sName)
{
    m_MapParametersList.setValue(sName, szNew);
    m_ParametersList.push_back(szNew);
}

bool DBDataType::RemoveParameters(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ParametersList.begin(); it != m_ParametersList.end(); ++it)
    {
        DBConfigParametersType* pEntry = static_cast<DBConfigParametersType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ParametersList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapParametersList, pEntry);
        delete pEntry;
        m_MapParametersList.remove(sName);
        return true;
    }
    m_MapParametersList.remove(sName);
    return false;
}

zelkString DBDataType::GetName()
{
    return m_Name;
}

void DBDataType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool DBDataType::AutoFillTypeInfo()
{
    return true;
}

bool DBDataType::AddParameters(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DBConfigParametersType* pEntry = NewParametersEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepParametersEntry(pEntry, sName);
}

DBConfigParametersType* DBDataType::NewParametersEntry()
{
    DBConfigParametersType* pEntry = MakeNamed<DBConfigParametersType>(m_bBuildFromScratch, "Parameters");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool DBDataType::KeepParametersEntry(DBConfigParametersType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapParametersList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Parameters, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ParametersList, pEntry);
    return true;
}

void DBDataType::ClearParameters()
{
    DataClassSupport::DeleteEntries(m_MapParametersList, m_ParametersList);
}

void DBDataType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}

void DBDataType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ParametersList)
    {
        if (pEntry != nullptr)
            static_cast<DBConfigParametersType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
