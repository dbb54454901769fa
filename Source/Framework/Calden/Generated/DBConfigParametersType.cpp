// Generated from Descriptions/DBConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DBConfigParametersType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DBConfigParametersType

DBConfigParametersType::DBConfigParametersType(bool bBuildFromScratch)
    : DBConfigParametersType(bBuildFromScratch, "Parameters")
{
}

DBConfigParametersType::DBConfigParametersType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_DataSize(0),
      m_Index(0)
{
}

DBConfigParametersType::~DBConfigParametersType()
{
}

zelkString DBConfigParametersType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void DBConfigParametersType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString DBConfigParametersType::GetBaseType()
{
    return "DBConfigParametersType";
}

void DBConfigParametersType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList.Add(m_Direction.c_str(), ParameterList::dcString, "Direction", false);
    pList.Add(SupportFunc::GetStrValue(m_DataSize).c_str(), ParameterList::dcString, "DataSize", false);
    pList.Add(SupportFunc::GetStrValue(m_Index).c_str(), ParameterList::dcString, "Index", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

bool DBConfigParametersType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Type", 0))
                m_Type = pMergeData->GetDataStr("Type", 0);
            if (pMergeData->NodeExists("Direction", 0))
                m_Direction = pMergeData->GetDataStr("Direction", 0);
            if (pMergeData->NodeExists("DataSize", 0))
                m_DataSize = pMergeData->GetDataInt("DataSize", 0);
            if (pMergeData->NodeExists("Index", 0))
                m_Index = pMergeData->GetDataInt("Index", 0);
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

zelkString DBConfigParametersType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

ParameterList* DBConfigParametersType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

TypedDataContainer* DBConfigParametersType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DBConfigParametersType* pCopy = new DBConfigParametersType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DBConfigParametersType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Type", m_Type);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Direction", m_Direction);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DataSize", SupportFunc::GetStrValue(m_DataSize));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Index", SupportFunc::GetStrValue(m_Index));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool DBConfigParametersType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Type", m_Type);
        bResult &= CreateTextNode(pElement, element.Document(), "Direction", m_Direction);
        bResult &= CreateTextNode(pElement, element.Document(), "DataSize", SupportFunc::GetStrValue(m_DataSize));
        bResult &= CreateTextNode(pElement, element.Document(), "Index", SupportFunc::GetStrValue(m_Index));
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

bool DBConfigParametersType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DBConfigParametersType& self = static_cast<DBConfigParametersType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("Type", self.m_Type))
        return false;
    if (!writer.Text("Direction", self.m_Direction))
        return false;
    if (!writer.Text("DataSize", SupportFunc::GetStrValue(self.m_DataSize)))
        return false;
    if (!writer.Text("Index", SupportFunc::GetStrValue(self.m_Index)))
        return false;
    return true;
}

bool DBConfigParametersType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Type", m_Type.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Direction", m_Direction.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("DataSize", m_DataSize, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("Index", m_Index, 0);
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

bool DBConfigParametersType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Type")
                m_Type = m_ContainedData->GetStringValue(pChild);
            if (sName == "Direction")
                m_Direction = m_ContainedData->GetStringValue(pChild);
            if (sName == "DataSize")
                m_DataSize = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Index")
                m_Index = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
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

void DBConfigParametersType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DBConfigParametersType& self = static_cast<DBConfigParametersType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Type") || reader.ChildIs("Direction") || reader.ChildIs("DataSize") ||
            reader.ChildIs("Index"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Type"))
            self.m_Type = reader.ChildValue();
        else if (reader.ChildIs("Direction"))
            self.m_Direction = reader.ChildValue();
        else if (reader.ChildIs("DataSize"))
            self.m_DataSize = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Index"))
            self.m_Index = SupportFunc::GetIntValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDBConfigParametersTypeText(typeid(DBConfigParametersType), &DBConfigParametersType::WriteMembersText);
const DataEventRegistration kDBConfigParametersTypeEvents(typeid(DBConfigParametersType), &DBConfigParametersType::ReadMemberEvents);
} // namespace

void DBConfigParametersType::ResetDataMembers()
{
    m_Type = "";
    m_Direction = "";
    m_DataSize = 0;
    m_Index = 0;
    m_Name = "";
}

zelkString DBConfigParametersType::GetType()
{
    return m_Type;
}

void DBConfigParametersType::SetType(const char* szNew)
{
    m_Type = szNew;
}

zelkString DBConfigParametersType::GetDirection()
{
    return m_Direction;
}

void DBConfigParametersType::SetDirection(const char* szNew)
{
    m_Direction = szNew;
}

int DBConfigParametersType::GetDataSize()
{
    return m_DataSize;
}

void DBConfigParametersType::SetDataSize(int nNew)
{
    m_DataSize = nNew;
}

int DBConfigParametersType::GetIndex()
{
    return m_Index;
}

void DBConfigParametersType::SetIndex(int nNew)
{
    m_Index = nNew;
}

zelkString DBConfigParametersType::GetName()
{
    return m_Name;
}

void DBConfigParametersType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool DBConfigParametersType::AutoFillTypeInfo()
{
    return true;
}

void DBConfigParametersType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}
