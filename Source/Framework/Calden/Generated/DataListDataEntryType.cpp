// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DataListDataEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DataListDataEntryType

DataListDataEntryType::DataListDataEntryType(bool bBuildFromScratch)
    : DataListDataEntryType(bBuildFromScratch, "DataListItem")
{
}

// The one-argument constructor delegates here with "DataListItem". This overload lets the same
// data be held under a different element name.
DataListDataEntryType::DataListDataEntryType(bool bBuildFromScratch, const char* szContainerName)
    : ExtendableDataEntryType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DataListDataEntryType::~DataListDataEntryType()
{
}

// Prefers the predicate remembered from the document over one built from the members. If an
// element was read with Name "A" and SetName("B") follows, the document still says "A", and only
// the remembered predicate can find it. The member-based list is the fallback for objects that
// were never read or whose remembered text is empty.
zelkString DataListDataEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void DataListDataEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    ExtendableDataEntryType::ReleaseDocumentReference(pData);
}

zelkString DataListDataEntryType::GetBaseType()
{
    return "DataListDataEntryType";
}

void DataListDataEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Unused.c_str(), ParameterList::dcString, "Unused", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(m_DataType.c_str(), ParameterList::dcString, "DataType", false);
}

// Overlays the values present in pMergeData; a value missing from the packet leaves the member as
// it was. With a packet that has only @DataType, m_DataType changes while m_Name and m_Unused are
// kept. The remembered predicate is not touched here, as it describes this object's own document.
bool DataListDataEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
        // The base's result gives way to this class's own.
        ExtendableDataEntryType::MergeDataMembers(pMergeData, sFeatureID);
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("Unused", 0))
                m_Unused = pMergeData->GetDataStr("Unused", 0);
            // The @ prefix selects an attribute in XPath, while "Unused" without it is a child
            // element.
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
            if (pMergeData->NodeExists("@DataType", 0))
                m_DataType = pMergeData->GetDataStr("@DataType", 0);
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

// Builds an XPath condition from the current members. With nothing from the base, Name X and
// DataType Y, it gives @Name=X  and @DataType=Y, each value quoted by QuoteXPathValue so that
// quotes inside it cannot break the expression. An empty value still yields its clause.
zelkString DataListDataEntryType::GetAttributeList()
{
    zelkString sList = ExtendableDataEntryType::GetAttributeList();
    if (!sList.empty())
        sList += " and ";
    sList += "@Name=" + QuoteXPathValue(m_Name) + " ";
    if (!sList.empty())
        sList += " and ";
    sList += "@DataType=" + QuoteXPathValue(m_DataType) + " ";
    return sList;
}

// Extends the list allocated by the base and passes ownership on to the caller. It holds the plain
// values, unlike GetAttributeList, which holds quoted XPath text.
ParameterList* DataListDataEntryType::GetPLAttributeList()
{
    ParameterList* pList = ExtendableDataEntryType::GetPLAttributeList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList->Add(m_DataType.c_str(), ParameterList::dcString, "DataType", false);
    return pList;
}

TypedDataContainer* DataListDataEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DataListDataEntryType* pCopy = new DataListDataEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// The base dumps its part first, then the same element is looked up again by its query and the
// Unused text is added to it. Name and DataType are not written as separate steps because they are
// already part of the predicate in that query.
bool DataListDataEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = ExtendableDataEntryType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The list is never empty for this class, as the Name clause is always added, so the query
        // always carries a predicate and RetrieveDumpElement always gets true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return bResult;
        // &= keeps an earlier failure of the base while still making the call, since it does not
        // short-circuit.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Unused", m_Unused);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool DataListDataEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        // The base creates the element and returns it through pElement, so the text lands in the
        // same node and no second element is made. The caller's pPassedCurrent is set only after
        // that.
        bResult = ExtendableDataEntryType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        if (pElement == nullptr)
            return false;
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "Unused", m_Unused);
        pPassedCurrent = pElement;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool DataListDataEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The base goes first in every step, which puts its attributes and text ahead of this class's.
    // If it fails, nothing more is written.
    if (!ExtendableDataEntryType::WriteMembersText(object, writer))
        return false;
    DataListDataEntryType& self = static_cast<DataListDataEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        writer.Attribute("DataType", self.m_DataType.c_str());
        return true;
    }
    if (!writer.Text("Unused", self.m_Unused))
        return false;
    return true;
}

bool DataListDataEntryType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = ExtendableDataEntryType::UpdateContainedData();
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Unused", m_Unused.c_str(), 0);
        // Each write moves the active query to the value it wrote, so it is brought back to the
        // element before the next relative path is used.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@DataType", m_DataType.c_str(), 0);
        // The query must be on the element here as well, because the node remembered next is taken
        // from it. Remembering has to wait until both attributes are written, or the predicate
        // would mix old and new values.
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

bool DataListDataEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        ExtendableDataEntryType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text nodes between the elements carry no member and are skipped before their name is
            // read.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // If the element occurs more than once, the last one wins. If it is absent, m_Unused
            // keeps its previous value, whereas the two attributes below are assigned on every
            // load.
            if (sName == "Unused")
                m_Unused = m_ContainedData->GetStringValue(pChild);
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        m_DataType = m_ContainedData->GetAttribValue(pNode, "DataType");
        // Stores how to find this element again, from the node itself, before any setter can
        // change the members.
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

void DataListDataEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    {
        // This class's predicate replaces its bases': they make none.
        const DataEventReader::DerivedPredicate derived(reader);
        // The guard lives only for this block, so the base sees a derived class in charge and
        // makes no predicate. It must be gone before PredicateLeftToDerived is asked below, where
        // the answer should concern only classes derived from this one.
        ExtendableDataEntryType::ReadMemberEvents(object, reader);
    }
    DataListDataEntryType& self = static_cast<DataListDataEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        reader.ReadAttribute("DataType", self.m_DataType);
        // Makes the predicate once, in the most derived class, after the attributes are read. The
        // names and their order match those in RememberElementPredicate, so an object loaded from
        // events is found in the same way as one loaded from a DOM node. A new attribute has to be
        // added in both places.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData", "Name", "DataType"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The value arrives in two steps: ReadChildValue asks the reader to collect the text when
        // the child opens, and ChildEnd stores it once it is complete.
        if (reader.ChildIs("Unused"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Unused"))
            self.m_Unused = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDataListDataEntryTypeText(typeid(DataListDataEntryType), &DataListDataEntryType::WriteMembersText);
const DataEventRegistration kDataListDataEntryTypeEvents(typeid(DataListDataEntryType), &DataListDataEntryType::ReadMemberEvents);
} // namespace

// Empties this class's own values after the base has reset its members.
void DataListDataEntryType::ResetDataMembers()
{
    ExtendableDataEntryType::ResetDataMembers();
    m_Unused = "";
    m_Name = "";
    m_DataType = "";
}

zelkString DataListDataEntryType::GetUnused()
{
    return m_Unused;
}

void DataListDataEntryType::SetUnused(const char* szNew)
{
    m_Unused = szNew;
}

zelkString DataListDataEntryType::GetName()
{
    return m_Name;
}

void DataListDataEntryType::SetName(const char* szNew)
{
    m_Name = szNew;
}

zelkString DataListDataEntryType::GetDataType()
{
    return m_DataType;
}

void DataListDataEntryType::SetDataType(const char* szNew)
{
    m_DataType = szNew;
}

bool DataListDataEntryType::AutoFillTypeInfo()
{
    return true;
}

// Replaces the whole string instead of editing it; it is shared and const, so any other holder
// keeps the text it had. A null element leaves the previous predicate in force.
void DataListDataEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData", "Name", "DataType"}, &QuoteXPathValue));
}
