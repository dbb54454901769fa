// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "PreProcessDataEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// PreProcessDataEntryType

PreProcessDataEntryType::PreProcessDataEntryType(bool bBuildFromScratch)
    : PreProcessDataEntryType(bBuildFromScratch, "PreProcessDataEntry")
{
}

// The name is a parameter because PreProcessDataType keeps these objects under the element name
// ProcessData, not under the default PreProcessDataEntry.
PreProcessDataEntryType::PreProcessDataEntryType(bool bBuildFromScratch, const char* szContainerName)
    : SimpleDataEntryType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

PreProcessDataEntryType::~PreProcessDataEntryType()
{
}

// Gives the predicate that finds this object's element as the document holds it now. If the
// element was read with the name A and SetName has made it B, the remembered predicate still says
// A, so the parent can find the element and have B written to it. The current members are used
// only when nothing has been remembered.
zelkString PreProcessDataEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// The remembered predicate is plain text and not a pointer into the document, so it needs no
// release here.
void PreProcessDataEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    SimpleDataEntryType::ReleaseDocumentReference(pData);
}

zelkString PreProcessDataEntryType::GetBaseType()
{
    return "PreProcessDataEntryType";
}

void PreProcessDataEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Unused.c_str(), ParameterList::dcString, "Unused", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

// Takes over just those values that pMergeData contains; a missing child or attribute leaves the
// member as it is. The values are strings held by this object, so no reference to pMergeData has
// to be dropped afterwards.
bool PreProcessDataEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        // Stored before the log call, which takes its text from GetLastError().
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // The base's result gives way to this class's own.
        SimpleDataEntryType::MergeDataMembers(pMergeData, sFeatureID);
        // Makes this object's element the active node, against which both names below are
        // resolved. If it is not found, this class changes nothing and the result stays true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("Unused", 0))
                m_Unused = pMergeData->GetDataStr("Unused", 0);
            // The @ selects an attribute in XPath; Name is an attribute of the element while
            // Unused is a child of it.
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Lets a thread cancellation continue before the exception is treated as an error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// Builds the predicate from the current members. The word "and" is added only behind a non-empty
// base list, since a leading one would not be valid XPath. QuoteXPathValue does the quoting, so a
// name that contains quotes does not end the literal early, and the trailing space separates the
// text that follows.
zelkString PreProcessDataEntryType::GetAttributeList()
{
    zelkString sList = SimpleDataEntryType::GetAttributeList();
    if (!sList.empty())
        sList += " and ";
    sList += "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

// Holds the same attribute as GetAttributeList, as a parameter and not as predicate text. The two
// have to stay in step, or the two dump methods would identify the element differently.
ParameterList* PreProcessDataEntryType::GetPLAttributeList()
{
    ParameterList* pList = SimpleDataEntryType::GetPLAttributeList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

// The caller owns the copy; a read-only object gives nullptr and sets the last error.
TypedDataContainer* PreProcessDataEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    PreProcessDataEntryType* pCopy = new PreProcessDataEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // Carried over because an entry is normally named ProcessData, while the constructor just used
    // sets the default name.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Only Unused is added as text. The name is part of the predicate in sQuery, through which the
// element is retrieved.
bool PreProcessDataEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = SimpleDataEntryType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The attribute list made by this class always contains Name, so the predicate is added
        // even when the name is empty, and the last argument of RetrieveDumpElement is then true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return bResult;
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

// The base supplies the element and this class adds Unused to it. The element is passed on at the
// very end, so pPassedCurrent keeps its old value if the element is missing or an exception
// occurs.
bool PreProcessDataEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                  xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        bResult = SimpleDataEntryType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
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

// Runs for one step at a time, with the base's part of that step first. A failure in the base or
// in a text ends the writing at once.
bool PreProcessDataEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    if (!SimpleDataEntryType::WriteMembersText(object, writer))
        return false;
    PreProcessDataEntryType& self = static_cast<PreProcessDataEntryType&>(object);
    // Attributes belong in the start tag and so have a step of their own, before any content.
    // Returning here keeps Unused out of that step.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("Unused", self.m_Unused))
        return false;
    return true;
}

// Writes Unused and Name into the element and then remembers the new predicate. The parent selects
// the element by the old predicate before it calls this method, so the new one may only replace it
// after the write.
bool PreProcessDataEntryType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = SimpleDataEntryType::UpdateContainedData();
    // Without a loaded document there is nothing to write to, and the base's result stands.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Unused", m_Unused.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        // GetActiveQueryNode below has to return the element itself and not the attribute that was
        // just written.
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

// Needs m_ContainedData to be set, because all values are fetched through it. Children with other
// names are ignored, and a repeated Unused keeps the last value.
bool PreProcessDataEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        SimpleDataEntryType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Unused")
                m_Unused = m_ContainedData->GetStringValue(pChild);
        }
        // An attribute is not among the children in the DOM, so it is read from the element itself
        // and not in the loop.
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        // Taken from the element and not from the members, so it goes on describing the document
        // when SetName is called later.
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

// Fills the members from reader events: the name comes in the attribute step, and Unused is
// requested in the Child step and stored in the ChildEnd step.
void PreProcessDataEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    {
        // This class's predicate replaces its bases': they make none.
        const DataEventReader::DerivedPredicate derived(reader);
        // The marker lives only for this inner block. It must be gone before
        // PredicateLeftToDerived() is asked below, or this class would take its own marker for
        // that of a derived class and make no predicate.
        SimpleDataEntryType::ReadMemberEvents(object, reader);
    }
    PreProcessDataEntryType& self = static_cast<PreProcessDataEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        // A class derived from this one sets the same marker around its call, and then builds the
        // predicate itself once its own attributes are read. The predicate is thus made by the
        // outermost class.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData", "Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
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
// The handlers are found by exact type, so a class derived from this one registers its own and
// calls these from them.
const DataTextRegistration kPreProcessDataEntryTypeText(typeid(PreProcessDataEntryType), &PreProcessDataEntryType::WriteMembersText);
const DataEventRegistration kPreProcessDataEntryTypeEvents(typeid(PreProcessDataEntryType), &PreProcessDataEntryType::ReadMemberEvents);
} // namespace

void PreProcessDataEntryType::ResetDataMembers()
{
    SimpleDataEntryType::ResetDataMembers();
    m_Unused = "";
    m_Name = "";
}

zelkString PreProcessDataEntryType::GetUnused()
{
    return m_Unused;
}

void PreProcessDataEntryType::SetUnused(const char* szNew)
{
    m_Unused = szNew;
}

zelkString PreProcessDataEntryType::GetName()
{
    return m_Name;
}

// Changes the member only. The key in the parent's map and the remembered predicate keep the old
// name: lookup by name still works with the old key, and the element is found by its old name
// until UpdateContainedData has written the new one.
void PreProcessDataEntryType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool PreProcessDataEntryType::AutoFillTypeInfo()
{
    return true;
}

// A null element leaves the earlier predicate in place.
void PreProcessDataEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    // The string is const and is replaced as a whole, so another holder of the old pointer sees no
    // change. The attribute names cover the base's as well as Name, and must match the list in
    // ReadMemberEvents, or DOM reading and event reading would give different predicates for the
    // same element.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData", "Name"}, &QuoteXPathValue));
}
