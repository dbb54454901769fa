// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "EnumIterationType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// EnumIterationType

EnumIterationType::EnumIterationType(bool bBuildFromScratch)
    : EnumIterationType(bBuildFromScratch, "EnumIteration")
{
}

EnumIterationType::EnumIterationType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Value(0)
{
}

EnumIterationType::~EnumIterationType()
{
}

zelkString EnumIterationType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void EnumIterationType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString EnumIterationType::GetBaseType()
{
    return "EnumIterationType";
}

void EnumIterationType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_Value).c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_RefId.c_str(), ParameterList::dcString, "RefId", false);
    pList.Add(m_Id.c_str(), ParameterList::dcString, "Id", false);
}

bool EnumIterationType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataInt("Value", 0);
            if (pMergeData->NodeExists("RefId", 0))
                m_RefId = pMergeData->GetDataStr("RefId", 0);
            if (pMergeData->NodeExists("@Id", 0))
                m_Id = pMergeData->GetDataStr("@Id", 0);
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

zelkString EnumIterationType::GetAttributeList()
{
    zelkString sList = "@Id=" + QuoteXPathValue(m_Id) + " ";
    return sList;
}

ParameterList* EnumIterationType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Id.c_str(), ParameterList::dcString, "Id", false);
    return pList;
}

TypedDataContainer* EnumIterationType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    EnumIterationType* pCopy = new EnumIterationType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool EnumIterationType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", SupportFunc::GetStrValue(m_Value));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RefId", m_RefId);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool EnumIterationType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Value", SupportFunc::GetStrValue(m_Value));
        bResult &= CreateTextNode(pElement, element.Document(), "RefId", m_RefId);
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

bool EnumIterationType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    EnumIterationType& self = static_cast<EnumIterationType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Id", self.m_Id.c_str());
        return true;
    }
    if (!writer.Text("Value", SupportFunc::GetStrValue(self.m_Value)))
        return false;
    if (!writer.Text("RefId", self.m_RefId))
        return false;
    return true;
}

bool EnumIterationType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataInt("Value", m_Value, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("RefId", m_RefId.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Id", m_Id.c_str(), 0);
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

bool EnumIterationType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Value")
                m_Value = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "RefId")
                m_RefId = m_ContainedData->GetStringValue(pChild);
        }
        m_Id = m_ContainedData->GetAttribValue(pNode, "Id");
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

void EnumIterationType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    EnumIterationType& self = static_cast<EnumIterationType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Id", self.m_Id);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Value") || reader.ChildIs("RefId"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Value"))
            self.m_Value = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("RefId"))
            self.m_RefId = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kEnumIterationTypeText(typeid(EnumIterationType), &EnumIterationType::WriteMembersText);
const DataEventRegistration kEnumIterationTypeEvents(typeid(EnumIterationType), &EnumIterationType::ReadMemberEvents);
} // namespace

void EnumIterationType::ResetDataMembers()
{
    m_Value = 0;
    m_RefId = "";
    m_Id = "";
}

int EnumIterationType::GetValue()
{
    return m_Value;
}

void EnumIterationType::SetValue(int nNew)
{
    m_Value = nNew;
}

zelkString EnumIterationType::GetRefId()
{
    return m_RefId;
}

void EnumIterationType::SetRefId(const char* szNew)
{
    m_RefId = szNew;
}

zelkString EnumIterationType::GetId()
{
    return m_Id;
}

void EnumIterationType::SetId(const char* szNew)
{
    m_Id = szNew;
}

bool EnumIterationType::AutoFillTypeInfo()
{
    return true;
}

void EnumIterationType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Id"}, &QuoteXPathValue));
}
