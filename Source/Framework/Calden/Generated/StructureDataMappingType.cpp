// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureDataMappingType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureDataMappingType

StructureDataMappingType::StructureDataMappingType(bool bBuildFromScratch)
    : StructureDataMappingType(bBuildFromScratch, "StructureDataMapping")
{
}

StructureDataMappingType::StructureDataMappingType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructureDataMappingType::~StructureDataMappingType()
{
}

zelkString StructureDataMappingType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StructureDataMappingType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString StructureDataMappingType::GetBaseType()
{
    return "StructureDataMappingType";
}

void StructureDataMappingType::GetProperties(ParameterList& pList)
{
    pList.Add(m_StructureElement.c_str(), ParameterList::dcString, "StructureElement", false);
    pList.Add(m_DataElement.c_str(), ParameterList::dcString, "DataElement", false);
    pList.Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
}

bool StructureDataMappingType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("StructureElement", 0))
                m_StructureElement = pMergeData->GetDataStr("StructureElement", 0);
            if (pMergeData->NodeExists("DataElement", 0))
                m_DataElement = pMergeData->GetDataStr("DataElement", 0);
            if (pMergeData->NodeExists("@Index", 0))
                m_Index = pMergeData->GetDataStr("@Index", 0);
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

zelkString StructureDataMappingType::GetAttributeList()
{
    zelkString sList = "@Index=" + QuoteXPathValue(m_Index) + " ";
    return sList;
}

ParameterList* StructureDataMappingType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
    return pList;
}

TypedDataContainer* StructureDataMappingType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructureDataMappingType* pCopy = new StructureDataMappingType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructureDataMappingType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "StructureElement", m_StructureElement);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DataElement", m_DataElement);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StructureDataMappingType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "StructureElement", m_StructureElement);
        bResult &= CreateTextNode(pElement, element.Document(), "DataElement", m_DataElement);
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

bool StructureDataMappingType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructureDataMappingType& self = static_cast<StructureDataMappingType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Index", self.m_Index.c_str());
        return true;
    }
    if (!writer.Text("StructureElement", self.m_StructureElement))
        return false;
    if (!writer.Text("DataElement", self.m_DataElement))
        return false;
    return true;
}

bool StructureDataMappingType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("StructureElement", m_StructureElement.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DataElement", m_DataElement.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Index", m_Index.c_str(), 0);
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

bool StructureDataMappingType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "StructureElement")
                m_StructureElement = m_ContainedData->GetStringValue(pChild);
            if (sName == "DataElement")
                m_DataElement = m_ContainedData->GetStringValue(pChild);
        }
        m_Index = m_ContainedData->GetAttribValue(pNode, "Index");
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

void StructureDataMappingType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureDataMappingType& self = static_cast<StructureDataMappingType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Index", self.m_Index);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("StructureElement") || reader.ChildIs("DataElement"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("StructureElement"))
            self.m_StructureElement = reader.ChildValue();
        else if (reader.ChildIs("DataElement"))
            self.m_DataElement = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructureDataMappingTypeText(typeid(StructureDataMappingType), &StructureDataMappingType::WriteMembersText);
const DataEventRegistration kStructureDataMappingTypeEvents(typeid(StructureDataMappingType), &StructureDataMappingType::ReadMemberEvents);
} // namespace

void StructureDataMappingType::ResetDataMembers()
{
    m_StructureElement = "";
    m_DataElement = "";
    m_Index = "";
}

zelkString StructureDataMappingType::GetStructureElement()
{
    return m_StructureElement;
}

void StructureDataMappingType::SetStructureElement(const char* szNew)
{
    m_StructureElement = szNew;
}

zelkString StructureDataMappingType::GetDataElement()
{
    return m_DataElement;
}

void StructureDataMappingType::SetDataElement(const char* szNew)
{
    m_DataElement = szNew;
}

zelkString StructureDataMappingType::GetIndex()
{
    return m_Index;
}

void StructureDataMappingType::SetIndex(const char* szNew)
{
    m_Index = szNew;
}

bool StructureDataMappingType::AutoFillTypeInfo()
{
    return true;
}

void StructureDataMappingType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Index"}, &QuoteXPathValue));
}
