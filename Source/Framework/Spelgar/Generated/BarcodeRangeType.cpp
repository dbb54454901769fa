// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "BarcodeRangeType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// BarcodeRangeType

BarcodeRangeType::BarcodeRangeType(bool bBuildFromScratch)
    : BarcodeRangeType(bBuildFromScratch, "BarcodeRange")
{
}

BarcodeRangeType::BarcodeRangeType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

BarcodeRangeType::~BarcodeRangeType()
{
}

zelkString BarcodeRangeType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void BarcodeRangeType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString BarcodeRangeType::GetBaseType()
{
    return "BarcodeRangeType";
}

void BarcodeRangeType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Start.c_str(), ParameterList::dcString, "Start", false);
    pList.Add(m_End.c_str(), ParameterList::dcString, "End", false);
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
}

bool BarcodeRangeType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Start", 0))
                m_Start = pMergeData->GetDataStr("Start", 0);
            if (pMergeData->NodeExists("End", 0))
                m_End = pMergeData->GetDataStr("End", 0);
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

zelkString BarcodeRangeType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    return sList;
}

ParameterList* BarcodeRangeType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    return pList;
}

TypedDataContainer* BarcodeRangeType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    BarcodeRangeType* pCopy = new BarcodeRangeType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool BarcodeRangeType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Start", m_Start);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "End", m_End);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool BarcodeRangeType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Start", m_Start);
        bResult &= CreateTextNode(pElement, element.Document(), "End", m_End);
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

bool BarcodeRangeType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    BarcodeRangeType& self = static_cast<BarcodeRangeType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        return true;
    }
    if (!writer.Text("Start", self.m_Start))
        return false;
    if (!writer.Text("End", self.m_End))
        return false;
    return true;
}

bool BarcodeRangeType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataStr("Start", m_Start.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("End", m_End.c_str(), 0);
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

bool BarcodeRangeType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Start")
                m_Start = m_ContainedData->GetStringValue(pChild);
            if (sName == "End")
                m_End = m_ContainedData->GetStringValue(pChild);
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

void BarcodeRangeType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    BarcodeRangeType& self = static_cast<BarcodeRangeType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Start") || reader.ChildIs("End"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Start"))
            self.m_Start = reader.ChildValue();
        else if (reader.ChildIs("End"))
            self.m_End = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kBarcodeRangeTypeText(typeid(BarcodeRangeType), &BarcodeRangeType::WriteMembersText);
const DataEventRegistration kBarcodeRangeTypeEvents(typeid(BarcodeRangeType), &BarcodeRangeType::ReadMemberEvents);
} // namespace

void BarcodeRangeType::ResetDataMembers()
{
    m_Start = "";
    m_End = "";
    m_id = "";
}

zelkString BarcodeRangeType::GetStart()
{
    return m_Start;
}

void BarcodeRangeType::SetStart(const char* szNew)
{
    m_Start = szNew;
}

zelkString BarcodeRangeType::GetEnd()
{
    return m_End;
}

void BarcodeRangeType::SetEnd(const char* szNew)
{
    m_End = szNew;
}

zelkString BarcodeRangeType::Getid()
{
    return m_id;
}

void BarcodeRangeType::Setid(const char* szNew)
{
    m_id = szNew;
}

bool BarcodeRangeType::AutoFillTypeInfo()
{
    return true;
}

void BarcodeRangeType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id"}, &QuoteXPathValue));
}
