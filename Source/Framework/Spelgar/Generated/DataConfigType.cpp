// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DataConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DataConfigType

DataConfigType::DataConfigType(bool bBuildFromScratch)
    : DataConfigType(bBuildFromScratch, "DataConfig")
{
}

DataConfigType::DataConfigType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DataConfigType::~DataConfigType()
{
}

zelkString DataConfigType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void DataConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString DataConfigType::GetBaseType()
{
    return "DataConfigType";
}

void DataConfigType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
}

bool DataConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("@id", 0))
                m_id = pMergeData->GetDataStr("@id", 0);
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

zelkString DataConfigType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    return sList;
}

ParameterList* DataConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    return pList;
}

TypedDataContainer* DataConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DataConfigType* pCopy = new DataConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DataConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool DataConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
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

bool DataConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DataConfigType& self = static_cast<DataConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        return true;
    }
    if (!writer.Text("Type", self.m_Type))
        return false;
    if (!writer.Text("Value", self.m_Value))
        return false;
    return true;
}

bool DataConfigType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataStr("Type", m_Type.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("@id", m_id.c_str(), 0);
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

bool DataConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
        }
        m_id = m_ContainedData->GetAttribValue(pNode, "id");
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

void DataConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DataConfigType& self = static_cast<DataConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Type") || reader.ChildIs("Value"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Type"))
            self.m_Type = reader.ChildValue();
        else if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDataConfigTypeText(typeid(DataConfigType), &DataConfigType::WriteMembersText);
const DataEventRegistration kDataConfigTypeEvents(typeid(DataConfigType), &DataConfigType::ReadMemberEvents);
} // namespace

void DataConfigType::ResetDataMembers()
{
    m_Type = "";
    m_Value = "";
    m_id = "";
}

zelkString DataConfigType::GetType()
{
    return m_Type;
}

void DataConfigType::SetType(const char* szNew)
{
    m_Type = szNew;
}

zelkString DataConfigType::GetValue()
{
    return m_Value;
}

void DataConfigType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

zelkString DataConfigType::Getid()
{
    return m_id;
}

void DataConfigType::Setid(const char* szNew)
{
    m_id = szNew;
}

bool DataConfigType::AutoFillTypeInfo()
{
    return true;
}

void DataConfigType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id"}, &QuoteXPathValue));
}
