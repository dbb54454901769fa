// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ISPropertyType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ISPropertyType

ISPropertyType::ISPropertyType(bool bBuildFromScratch)
    : ISPropertyType(bBuildFromScratch, "ISProperty")
{
}

// The one-argument constructor delegates here with "ISProperty"; a different element name can be
// passed instead. Every method that finds or writes the element uses GetContainerName, so the name
// decides which element the object matches.
ISPropertyType::ISPropertyType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ISPropertyType::~ISPropertyType()
{
}

// Falls back to the current members only while no predicate has been remembered. If an element was
// read with Name "a" and SetName then made it "b", this still finds the element by "a", which is
// what the document holds until UpdateContainedData writes "b" and remembers that.
zelkString ISPropertyType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Only an object living in its parent's document drops the pointer, and only if it points to
// pData. An object that is not a child container keeps its pointer even when pData matches.
void ISPropertyType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ISPropertyType::GetBaseType()
{
    return "ISPropertyType";
}

// Lists element text and attribute alike, whereas GetPLAttributeList gives the attribute alone.
void ISPropertyType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

// Lays the merge document over the current members: a node that is present replaces its member, an
// absent one leaves it. A document with Value but no Name attribute changes m_Value and keeps
// m_Name. The feature id plays no part here.
bool ISPropertyType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        // Finding no such element in the merge document is not an error: nothing changes and the
        // result stays true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // The existence test is what tells "not mentioned" from "given"; reading without it
            // would not keep the old value apart from a missing one.
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
        }
        // Reached whether or not the element was found, since the lookup itself uses the query
        // state of pMergeData.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Has to come first in the handler. With glibc, cancelling a thread unwinds through catch
        // (...) as well, and a handler that finishes without rethrowing that unwind aborts the
        // process.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// Gives the inside of an XPath predicate without its brackets, which DumpMergeContents adds. The
// value goes through QuoteXPathValue because it may itself contain quotes. The trailing space
// separates it from the merge attributes that may be appended directly behind it.
zelkString ISPropertyType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

// The caller owns the returned list and must delete it; DumpMergeContentsII holds it in a
// unique_ptr for that reason.
ParameterList* ISPropertyType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set when this one is
// read-only.
TypedDataContainer* ISPropertyType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Starts without build-from-scratch: the settings are carried over one by one and LoadCopy
    // then supplies the content.
    ISPropertyType* pCopy = new ISPropertyType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds its place in pOutput by query, unlike DumpMergeContentsII, which is handed the parent
// node.
bool ISPropertyType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // For this class the list always starts with "@Name=", so the brackets are always added
        // and the last argument of RetrieveDumpElement below is always true, whatever QueryPos is.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to fill counts as success, and m_Value is not written.
        if (pElement == nullptr)
            return true;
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

// Builds the element under pParentNode. pPassedCurrent is set only once everything has been added,
// so after a false return from the null check or an exception it must not be relied on.
bool ISPropertyType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                         xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // The merge attributes must join the list before SetAttributes, which hands the whole list
        // to the element in one call.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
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

// Called once for each step: attributes first, because in XML text they belong to the start tag,
// then the content. The cast relies on the registration below, which ties this function to
// typeid(ISPropertyType).
bool ISPropertyType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ISPropertyType& self = static_cast<ISPropertyType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("Value", self.m_Value))
        return false;
    return true;
}

// Writes the members back into the document they came from; it alters that document and not the
// members.
bool ISPropertyType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Having no loaded document is normal, for instance after ReleaseDocumentReference, and counts
    // as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        // Each write is followed by a Reactivate so that the next path is again taken from this
        // element.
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

// Reads straight from the node. Without a Value child m_Value keeps what it had, and with several
// the last one wins, while m_Name is assigned every time.
bool ISPropertyType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the text between child elements, such as indentation.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
        }
        // Attributes are not children in the DOM, so the loop above never meets them.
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

// Streaming counterpart of PopulateDataMembers. A child's text arrives between two steps: Child
// asks the reader to collect it, and ChildEnd fetches it. A new text member needs a branch in
// both.
void ISPropertyType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ISPropertyType& self = static_cast<ISPropertyType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        // The predicate is set here only when the reader does not leave it to a derived class.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Value"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These objects register the two static functions during static initialisation. The key is the
// exact type: typeid of a derived class differs, so such a class needs registrations of its own.
const DataTextRegistration kISPropertyTypeText(typeid(ISPropertyType), &ISPropertyType::WriteMembersText);
const DataEventRegistration kISPropertyTypeEvents(typeid(ISPropertyType), &ISPropertyType::ReadMemberEvents);
} // namespace

// Empties the members only; a remembered predicate stays until the next read or write-back
// replaces it.
void ISPropertyType::ResetDataMembers()
{
    m_Value = "";
    m_Name = "";
}

zelkString ISPropertyType::GetValue()
{
    return m_Value;
}

void ISPropertyType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

zelkString ISPropertyType::GetName()
{
    return m_Name;
}

// Leaves the remembered predicate alone on purpose of lookup: the element in the document still
// carries the old name until UpdateContainedData runs.
void ISPropertyType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool ISPropertyType::AutoFillTypeInfo()
{
    return true;
}

// A null element keeps the earlier predicate. A new string is made each time instead of changing
// the held one, so another holder of the shared pointer never sees its text change.
void ISPropertyType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}
