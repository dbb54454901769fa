// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "OutputSrcType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// OutputSrcType

OutputSrcType::OutputSrcType(bool bBuildFromScratch)
    : OutputSrcType(bBuildFromScratch, "OutputSrc")
{
}

OutputSrcType::OutputSrcType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_OffSet(0),
      m_DataLength(0)
{
}

OutputSrcType::~OutputSrcType()
{
}

zelkString OutputSrcType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void OutputSrcType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString OutputSrcType::GetBaseType()
{
    return "OutputSrcType";
}

void OutputSrcType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_OffSet).c_str(), ParameterList::dcString, "OffSet", false);
    pList.Add(SupportFunc::GetStrValue(m_DataLength).c_str(), ParameterList::dcString, "DataLength", false);
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
}

bool OutputSrcType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("OffSet", 0))
                m_OffSet = pMergeData->GetDataInt("OffSet", 0);
            if (pMergeData->NodeExists("DataLength", 0))
                m_DataLength = pMergeData->GetDataInt("DataLength", 0);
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

zelkString OutputSrcType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    return sList;
}

ParameterList* OutputSrcType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    return pList;
}

TypedDataContainer* OutputSrcType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    OutputSrcType* pCopy = new OutputSrcType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool OutputSrcType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OffSet", SupportFunc::GetStrValue(m_OffSet));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DataLength", SupportFunc::GetStrValue(m_DataLength));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool OutputSrcType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "OffSet", SupportFunc::GetStrValue(m_OffSet));
        bResult &= CreateTextNode(pElement, element.Document(), "DataLength", SupportFunc::GetStrValue(m_DataLength));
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

bool OutputSrcType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    OutputSrcType& self = static_cast<OutputSrcType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        return true;
    }
    if (!writer.Text("OffSet", SupportFunc::GetStrValue(self.m_OffSet)))
        return false;
    if (!writer.Text("DataLength", SupportFunc::GetStrValue(self.m_DataLength)))
        return false;
    return true;
}

bool OutputSrcType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataInt("OffSet", m_OffSet, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("DataLength", m_DataLength, 0);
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

bool OutputSrcType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "OffSet")
                m_OffSet = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DataLength")
                m_DataLength = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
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

void OutputSrcType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    OutputSrcType& self = static_cast<OutputSrcType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("OffSet") || reader.ChildIs("DataLength"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("OffSet"))
            self.m_OffSet = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("DataLength"))
            self.m_DataLength = SupportFunc::GetIntValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kOutputSrcTypeText(typeid(OutputSrcType), &OutputSrcType::WriteMembersText);
const DataEventRegistration kOutputSrcTypeEvents(typeid(OutputSrcType), &OutputSrcType::ReadMemberEvents);
} // namespace

void OutputSrcType::ResetDataMembers()
{
    m_OffSet = 0;
    m_DataLength = 0;
    m_id = "";
}

int OutputSrcType::GetOffSet()
{
    return m_OffSet;
}

void OutputSrcType::SetOffSet(int nNew)
{
    m_OffSet = nNew;
}

int OutputSrcType::GetDataLength()
{
    return m_DataLength;
}

void OutputSrcType::SetDataLength(int nNew)
{
    m_DataLength = nNew;
}

zelkString OutputSrcType::Getid()
{
    return m_id;
}

void OutputSrcType::Setid(const char* szNew)
{
    m_id = szNew;
}

bool OutputSrcType::AutoFillTypeInfo()
{
    return true;
}

void OutputSrcType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id"}, &QuoteXPathValue));
}
