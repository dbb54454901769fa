// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "InValidOptionRefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "TestInValidOptionType.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// InValidOptionRefType

InValidOptionRefType::InValidOptionRefType(bool bBuildFromScratch)
    : InValidOptionRefType(bBuildFromScratch, "InValidOptionRef")
{
}

// Entries built by InValidOptionRefListType are named "InValidOptionRef" there, the same name the
// one-argument constructor passes here.
InValidOptionRefType::InValidOptionRefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// The TestInValidOption entries are owned by this object and go with it.
InValidOptionRefType::~InValidOptionRefType()
{
    ClearTestInValidOption();
}

// Uses the Value attribute as last read or written, else the current m_Value.
// InValidOptionRefListType relies on this to find the element after SetValue has changed the
// member.
zelkString InValidOptionRefType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Passes pData down even if this object's own pointer does not match, because an entry below may
// still hold it.
void InValidOptionRefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString InValidOptionRefType::GetBaseType()
{
    return "InValidOptionRefType";
}

// Covers the single-valued members only; the TestInValidOption entries are not listed.
void InValidOptionRefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_FailedAction.c_str(), ParameterList::dcString, "FailedAction", false);
    pList.Add(m_NewDefault.c_str(), ParameterList::dcString, "NewDefault", false);
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
}

// Text members and the Value attribute are replaced where the merge document has them, but
// TestInValidOption entries have no key and are added to those held. With two held and three
// readable ones in the document, five remain.
bool InValidOptionRefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("FailedAction", 0))
                m_FailedAction = pMergeData->GetDataStr("FailedAction", 0);
            if (pMergeData->NodeExists("NewDefault", 0))
                m_NewDefault = pMergeData->GetDataStr("NewDefault", 0);
            {
                // Identifies the node list in the calls below, through to its release.
                const zelkString sListId = element.Query() + "/TestInValidOption";
                if (pMergeData->LoadNodeList("TestInValidOption", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // No node is passed, as the item just made active marks what the entry is
                        // to be read from. An entry that cannot be read is left out without
                        // failing the merge.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddTestInValidOption(pMergeData, nullptr);
                        // Returns to this element after each item; the "@Value" test further down
                        // also depends on it.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@Value", 0))
                m_Value = pMergeData->GetDataStr("@Value", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Text for an XPath predicate without brackets. The trailing space keeps it apart from merge
// attributes appended behind it.
zelkString InValidOptionRefType::GetAttributeList()
{
    zelkString sList = "@Value=" + QuoteXPathValue(m_Value) + " ";
    return sList;
}

// Only Value is an attribute; FailedAction and NewDefault are child elements and are written
// separately. The caller deletes the list.
ParameterList* InValidOptionRefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    return pList;
}

// Null for a read-only object, else a new object owned by the caller.
TypedDataContainer* InValidOptionRefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    InValidOptionRefType* pCopy = new InValidOptionRefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the two texts, then the entries, into the element that the query leads to. If there is no
// element, nothing is written and the result is true.
bool InValidOptionRefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FailedAction", m_FailedAction);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NewDefault", m_NewDefault);
        // Entries have no attribute known here to tell them apart, so they are addressed by
        // position, counting from 1 as XPath does. Null entries take no number: for A, null, B the
        // positions are 1 and 2.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_TestInValidOptionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            // The position moves on only after a success, so an entry that follows a failed one is
            // given the same position again.
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element top down under pParentNode: attributes, the two texts, then the entries in
// list order. Failures are gathered in the result without stopping the rest.
bool InValidOptionRefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                               xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList returns a list that must be deleted; the unique_ptr does so on an
        // exception too.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "FailedAction", m_FailedAction);
        bResult &= CreateTextNode(pElement, element.Document(), "NewDefault", m_NewDefault);
        for (TypedDataContainer* pEntry : m_TestInValidOptionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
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

// The attribute step comes separately, before the content, because attributes stand in the start
// tag. The content follows the same order as DumpMergeContentsII, and the first failure ends it.
bool InValidOptionRefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    InValidOptionRefType& self = static_cast<InValidOptionRefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Value", self.m_Value.c_str());
        return true;
    }
    if (!writer.Text("FailedAction", self.m_FailedAction))
        return false;
    if (!writer.Text("NewDefault", self.m_NewDefault))
        return false;
    for (TypedDataContainer* pEntry : self.m_TestInValidOptionList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes back into the existing document. Entries beyond the number of TestInValidOption elements
// found there are not written.
bool InValidOptionRefType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to update, which is not an error.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("FailedAction", m_FailedAction.c_str(), 0);
        // Makes this element active again before the next relative path is used.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("NewDefault", m_NewDefault.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/TestInValidOption";
            if (m_ContainedData->LoadNodeList("TestInValidOption", sListId.c_str(), 0))
            {
                // The index serves both the vector and the node list, so it relies on entries
                // standing in document order: the entry at 2 is written to the third element. A
                // null entry is skipped but still uses up its index.
                for (size_t i = 0; i < m_TestInValidOptionList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_TestInValidOptionList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        // Must come before RememberElementPredicate, which reads the attribute from the element
        // and so needs the new value there.
        bResult = m_ContainedData->SetDataStr("@Value", m_Value.c_str(), 0);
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

// Texts missing from the node leave their members unchanged, and entries are added to those
// already held. m_Value is assigned in every case.
bool InValidOptionRefType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "FailedAction")
                m_FailedAction = m_ContainedData->GetStringValue(pChild);
            if (sName == "NewDefault")
                m_NewDefault = m_ContainedData->GetStringValue(pChild);
            // A child that cannot be read is left out, and the loop continues.
            if (sName == "TestInValidOption")
                AddTestInValidOption(m_ContainedData, pChild);
        }
        // Taken from the node itself, since attributes are not among its child nodes.
        m_Value = m_ContainedData->GetAttribValue(pNode, "Value");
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

// Reads the same members as PopulateDataMembers, but in steps. Texts and entries are requested at
// Child and collected at ChildEnd, so each child name needs a branch in both cases.
void InValidOptionRefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    InValidOptionRefType& self = static_cast<InValidOptionRefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Value", self.m_Value);
        // Skipped when the reader leaves the predicate to a derived class, so that it is not set
        // here.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Value"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // Both texts share one branch, as only ChildEnd needs to know which member gets the value.
        if (reader.ChildIs("FailedAction") || reader.ChildIs("NewDefault"))
            reader.ReadChildValue();
        else if (reader.ChildIs("TestInValidOption"))
            reader.ReadChildEntry(self.NewTestInValidOptionEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("FailedAction"))
            self.m_FailedAction = reader.ChildValue();
        else if (reader.ChildIs("NewDefault"))
            self.m_NewDefault = reader.ChildValue();
        else if (reader.ChildIs("TestInValidOption"))
            DataClassSupport::AppendToList(self.m_TestInValidOptionList, reader.TakeChildEntry<TestInValidOptionType>());
        break;
    default:
        break;
    }
}

namespace
{
// Runs during static initialisation and ties both functions to exactly this type; a derived class
// has a different typeid and is not covered.
const DataTextRegistration kInValidOptionRefTypeText(typeid(InValidOptionRefType), &InValidOptionRefType::WriteMembersText);
const DataEventRegistration kInValidOptionRefTypeEvents(typeid(InValidOptionRefType), &InValidOptionRefType::ReadMemberEvents);
} // namespace

// Also deletes the entries, so pointers from GetTestInValidOption become invalid.
void InValidOptionRefType::ResetDataMembers()
{
    m_FailedAction = "";
    m_NewDefault = "";
    ClearTestInValidOption();
    m_Value = "";
}

zelkString InValidOptionRefType::GetFailedAction()
{
    return m_FailedAction;
}

void InValidOptionRefType::SetFailedAction(const char* szNew)
{
    m_FailedAction = szNew;
}

zelkString InValidOptionRefType::GetNewDefault()
{
    return m_NewDefault;
}

void InValidOptionRefType::SetNewDefault(const char* szNew)
{
    m_NewDefault = szNew;
}

// Counts null slots too. It is also the index at which GetTestInValidOption creates a new entry,
// so loops must stop below it.
int InValidOptionRefType::GetTestInValidOptionLength()
{
    return static_cast<int>(m_TestInValidOptionList.size());
}

// Can extend the list: an index equal to the length creates an entry. With two entries, 0 and 1
// return those held, 2 creates and returns a third, and 3 or a negative index gives null.
TestInValidOptionType* InValidOptionRefType::GetTestInValidOption(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_TestInValidOptionList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_TestInValidOptionList.size()))
    {
        TestInValidOptionType* pEntry = new TestInValidOptionType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The new entry is filled from a template and joins the list only if that works; otherwise
        // it is deleted and the list keeps its length.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "TestInValidOption",
                                      "TestInValidOptionType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("TestInValidOption");
        m_TestInValidOptionList.push_back(pEntry);
    }
    return static_cast<TestInValidOptionType*>(m_TestInValidOptionList[static_cast<size_t>(Index)]);
}

// Takes ownership of szNew and renames it, so that it is written under the element name the
// readers look for. A null is stored as an empty slot, which is why the loops over the list test
// for null.
void InValidOptionRefType::AddNewTestInValidOption(TestInValidOptionType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("TestInValidOption");
    m_TestInValidOptionList.push_back(szNew);
}

zelkString InValidOptionRefType::GetValue()
{
    return m_Value;
}

// Changes the member only. The remembered predicate keeps the old value so that the element can
// still be found for the write-back.
void InValidOptionRefType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

bool InValidOptionRefType::AutoFillTypeInfo()
{
    return true;
}

// Returns false and keeps nothing if the entry cannot be read, or if there is no document and this
// object was not built from scratch. There is no duplicate check, as entries have no key.
bool InValidOptionRefType::AddTestInValidOption(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    TestInValidOptionType* pEntry = NewTestInValidOptionEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_TestInValidOptionList, pEntry);
    return true;
}

// Used for both node and event reading, so the entries are named and given this object's feature
// id in the same way. The caller must store or delete the result.
TestInValidOptionType* InValidOptionRefType::NewTestInValidOptionEntry()
{
    TestInValidOptionType* pEntry = MakeNamed<TestInValidOptionType>(m_bBuildFromScratch, "TestInValidOption");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void InValidOptionRefType::ClearTestInValidOption()
{
    DataClassSupport::DeleteEntries(m_TestInValidOptionList);
}

// Called after each read or write-back, when element and members agree. A null element leaves the
// earlier predicate in force.
void InValidOptionRefType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Value"}, &QuoteXPathValue));
}

// Called after a merge or a read-only load, so that no entry keeps a pointer to a document it does
// not own.
void InValidOptionRefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_TestInValidOptionList)
    {
        if (pEntry != nullptr)
            static_cast<TestInValidOptionType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
