// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TestFilterType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FilterPropertyTestType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TestFilterType

TestFilterType::TestFilterType(bool bBuildFromScratch)
    : TestFilterType(bBuildFromScratch, "TestFilter")
{
}

// Lets a derived type or a caller choose the element name, which the merge, dump and update
// methods read back through GetContainerName. m_TestValue has to start as null, because the
// destructor deletes it and the loading code tests it for null to decide whether to allocate. The
// text members and m_pElementPredicate rely on their own default constructors.
TestFilterType::TestFilterType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_TestValue(nullptr), m_TestExists(false)
{
}

TestFilterType::~TestFilterType()
{
    // The nested object is owned here, whether a load allocated it or SetTestValue handed it over.
    // Deleting null does nothing, so a filter without a TestValue needs no check.
    delete m_TestValue;
}

// Gives the XPath condition that selects this element. The predicate remembered from the document
// wins over m_Index, because SetIndex changes only the member. If the element was read with Index
// 3 and SetIndex("5") follows, the result still selects 3 until UpdateContainedData has written
// the 5. With nothing remembered, the condition is built from m_Index.
zelkString TestFilterType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Makes this object and its nested entry forget pData, which is only compared by address here. The
// own pointer is cleared just for a child container, whose document belongs to its parent. The
// nested entry is asked in either case, since after a merge it can refer to a different document
// than this object does.
void TestFilterType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TestFilterType::GetBaseType()
{
    return "TestFilterType";
}

// Adds the plain members as strings, so the bool is converted first. The nested TestValue is not
// part of the list and has to be reached through GetTestValue.
void TestFilterType::GetProperties(ParameterList& pList)
{
    pList.Add(m_TestQuery.c_str(), ParameterList::dcString, "TestQuery", false);
    pList.Add(SupportFunc::GetStrValue(m_TestExists).c_str(), ParameterList::dcString, "TestExists", false);
    pList.Add(m_TriggerResponse.c_str(), ParameterList::dcString, "TriggerResponse", false);
    pList.Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
}

// Overlays the values found in pMergeData on the current ones. A member changes only if its node
// exists there, so a source holding just TriggerResponse leaves the other members as they were. A
// missing element is not an error and returns true; a null or unloaded source returns false with
// no member changed.
bool TestFilterType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("TestQuery", 0))
                m_TestQuery = pMergeData->GetDataStr("TestQuery", 0);
            if (pMergeData->NodeExists("TestValue", 0))
            {
                // Selecting moves the wrapper's active query to the TestValue child, which is why
                // GetActiveQueryNode below yields that child. The later lookups of TestExists,
                // TriggerResponse and @Index are relative to the filter element, so
                // element.Reactivate() has to come before them.
                pMergeData->SelectNode("TestValue", 0);
                // A valid entry is merged, so what the source does not mention can survive.
                // Otherwise the entry is loaded from the child node, reusing an object that is
                // allocated but not valid instead of allocating a second one.
                if (m_TestValue != nullptr && m_TestValue->Valid())
                {
                    m_TestValue->SetContainerName("TestValue");
                    m_TestValue->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_TestValue == nullptr)
                        m_TestValue = new FilterPropertyTestType(false);
                    m_TestValue->SetContainerName("TestValue");
                    m_TestValue->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_TestValue->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("TestExists", 0))
                m_TestExists = pMergeData->GetDataBool("TestExists", 0);
            if (pMergeData->NodeExists("TriggerResponse", 0))
                m_TriggerResponse = pMergeData->GetDataStr("TriggerResponse", 0);
            if (pMergeData->NodeExists("@Index", 0))
                m_Index = pMergeData->GetDataStr("@Index", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // This comes before the error is recorded, so a cancellation that is passed on does not
        // end up reported as a failed merge.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Builds the condition from the current m_Index: for Index 2 it is @Index= followed by the quoted
// 2 and a space. The trailing space separates it from the merge attributes that DumpMergeContents
// may append. The text is never empty, even when m_Index is.
zelkString TestFilterType::GetAttributeList()
{
    zelkString sList = "@Index=" + QuoteXPathValue(m_Index) + " ";
    return sList;
}

// The list is allocated for the caller, who has to delete it; DumpMergeContentsII does so through
// a unique_ptr.
ParameterList* TestFilterType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set when this one is
// read-only. Name, feature ID and the auto-fill flag are set before LoadCopy transfers the
// content.
TypedDataContainer* TestFilterType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TestFilterType* pCopy = new TestFilterType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TestFilterType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The condition goes into sQuery itself because the nested entry is dumped below with
        // sQuery as its parent path. It therefore lands under the element with this Index and not
        // under a sibling of the same name.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TestQuery", m_TestQuery);
        // The call stands left of && so that the nested entry is dumped even if TestQuery has
        // already failed. Swapping the operands would skip it in that case.
        if (m_TestValue != nullptr)
            bResult = m_TestValue->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "TestExists", SupportFunc::GetStrValue(m_TestExists));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TriggerResponse", m_TriggerResponse);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element directly below pParentNode instead of locating it by a query. Attributes are
// set first, then the children follow in the same order as in DumpMergeContents and
// WriteMembersText. A failed child makes the result false but does not stop the rest.
// pPassedCurrent is assigned only at the end, so it keeps its old value when no element could be
// created or an exception occurs.
bool TestFilterType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "TestQuery", m_TestQuery);
        if (m_TestValue != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_TestValue->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "TestExists", SupportFunc::GetStrValue(m_TestExists));
        bResult &= CreateTextNode(pElement, element.Document(), "TriggerResponse", m_TriggerResponse);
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

// Serves both steps of the writer: in the Attributes step it writes Index and stops, otherwise it
// writes the children in document order. The first failed write ends it with false. The cast is
// unchecked and relies on the registration below, which ties this function to TestFilterType.
bool TestFilterType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TestFilterType& self = static_cast<TestFilterType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Index", self.m_Index.c_str());
        return true;
    }
    if (!writer.Text("TestQuery", self.m_TestQuery))
        return false;
    if (self.m_TestValue != nullptr && !writer.Child(*self.m_TestValue))
        return false;
    if (!writer.Text("TestExists", SupportFunc::GetStrValue(self.m_TestExists)))
        return false;
    if (!writer.Text("TriggerResponse", self.m_TriggerResponse))
        return false;
    return true;
}

// Writes the members back into the document they came from. Without a loaded document, or when the
// element is not found, there is nothing to write and the result is true. A read-only object is
// refused before the document is touched.
bool TestFilterType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("TestQuery", m_TestQuery.c_str(), 0);
        element.Reactivate();
        // SelectNode runs first and can move the active query even when m_TestValue is null, so
        // the Reactivate below is unconditional. The nested entry is updated only if the document
        // already has a TestValue node.
        if (m_ContainedData->SelectNode("TestValue", 0) && m_TestValue != nullptr)
            m_TestValue->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("TestExists", m_TestExists, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("TriggerResponse", m_TriggerResponse.c_str(), 0);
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

// Fills the members from a DOM node. Children that are absent leave their members unchanged, and
// of repeated children the last one wins. m_Index is assigned in any case. m_ContainedData must be
// set beforehand, since it supplies the text values and is handed on to the nested entry.
bool TestFilterType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "TestQuery")
                m_TestQuery = m_ContainedData->GetStringValue(pChild);
            if (sName == "TestValue")
            {
                if (m_TestValue == nullptr)
                    m_TestValue = new FilterPropertyTestType(false);
                m_TestValue->SetContainerName("TestValue");
                m_TestValue->SetFeatureID(GetFeatureID());
                m_TestValue->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "TestExists")
                m_TestExists = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "TriggerResponse")
                m_TriggerResponse = m_ContainedData->GetStringValue(pChild);
        }
        m_Index = m_ContainedData->GetAttribValue(pNode, "Index");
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

// Fills the same members from reader events, without a DOM node. A text child takes two steps:
// Child requests its value, ChildEnd stores it, so a new text member has to be named in both.
// TestValue needs only the first, where the reader is given the member to fill.
void TestFilterType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TestFilterType& self = static_cast<TestFilterType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Index", self.m_Index);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("TestQuery") || reader.ChildIs("TestExists") || reader.ChildIs("TriggerResponse"))
            reader.ReadChildValue();
        else if (reader.ChildIs("TestValue"))
            reader.ReadChildObject(self.m_TestValue, "TestValue", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("TestQuery"))
            self.m_TestQuery = reader.ChildValue();
        else if (reader.ChildIs("TestExists"))
            self.m_TestExists = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("TriggerResponse"))
            self.m_TriggerResponse = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These objects register the two static functions under the exact type when the program
// initialises its statics. A derived type has a different typeid and is not covered by these
// entries.
const DataTextRegistration kTestFilterTypeText(typeid(TestFilterType), &TestFilterType::WriteMembersText);
const DataEventRegistration kTestFilterTypeEvents(typeid(TestFilterType), &TestFilterType::ReadMemberEvents);
} // namespace

// The nested object is reset in place and not deleted, so a pointer obtained from GetTestValue
// stays usable. The remembered predicate is kept too, and still describes the element in the
// document.
void TestFilterType::ResetDataMembers()
{
    m_TestQuery = "";
    if (m_TestValue != nullptr)
        m_TestValue->ResetDataMembers();
    m_TestExists = false;
    m_TriggerResponse = "";
    m_Index = "";
}

zelkString TestFilterType::GetTestQuery()
{
    return m_TestQuery;
}

void TestFilterType::SetTestQuery(const char* szNew)
{
    m_TestQuery = szNew;
}

FilterPropertyTestType* TestFilterType::GetTestValue()
{
    return m_TestValue;
}

// Takes ownership of szNew and deletes the previous object, so pointers fetched earlier through
// GetTestValue become invalid. Passing the current pointer again changes nothing, and null removes
// the entry.
void TestFilterType::SetTestValue(FilterPropertyTestType* szNew)
{
    if (m_TestValue != szNew)
        delete m_TestValue;
    m_TestValue = szNew;
}

bool TestFilterType::GetTestExists()
{
    return m_TestExists;
}

void TestFilterType::SetTestExists(bool bNew)
{
    m_TestExists = bNew;
}

zelkString TestFilterType::GetTriggerResponse()
{
    return m_TriggerResponse;
}

void TestFilterType::SetTriggerResponse(const char* szNew)
{
    m_TriggerResponse = szNew;
}

zelkString TestFilterType::GetIndex()
{
    return m_Index;
}

void TestFilterType::SetIndex(const char* szNew)
{
    m_Index = szNew;
}

bool TestFilterType::AutoFillTypeInfo()
{
    return true;
}

// Stores the condition as the element has it now, replacing the shared string instead of modifying
// it. A null element keeps the earlier predicate.
void TestFilterType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Index"}, &QuoteXPathValue));
}

void TestFilterType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_TestValue != nullptr)
        m_TestValue->ReleaseDocumentReference(pData);
}
