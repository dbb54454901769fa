// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionDataEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "DataListType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateActionDataEntryType

StateActionDataEntryType::StateActionDataEntryType(bool bBuildFromScratch)
    : StateActionDataEntryType(bBuildFromScratch, "StateActionDataEntry")
{
}

// The entry starts without a DataList. Null means that none has been read, merged in or set, so
// the methods below test the pointer before they use it.
StateActionDataEntryType::StateActionDataEntryType(bool bBuildFromScratch, const char* szContainerName)
    : ExtendableDataEntryType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_DataList(nullptr)
{
}

StateActionDataEntryType::~StateActionDataEntryType()
{
    // The entry owns its DataList, whether it was read, merged in or handed over through
    // SetDataList. Deleting null does nothing, so no test is needed.
    delete m_DataList;
}

zelkString StateActionDataEntryType::GetElementPredicate()
{
    // The remembered predicate goes first because the document keeps the old attributes until they
    // are written back. An entry read with Name "a" and renamed "b" is still found by "a"; one
    // that never had an element falls back on its current values.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StateActionDataEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // The DataList was given the same document pointer when it was read, so it has to forget pData
    // together with the base.
    ExtendableDataEntryType::ReleaseDocumentReference(pData);
    ReleaseEntryReferences(pData);
}

zelkString StateActionDataEntryType::GetBaseType()
{
    return "StateActionDataEntryType";
}

void StateActionDataEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

bool StateActionDataEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // A null or unloaded source is refused before any member is touched, so the entry stays as it
    // was.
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
            if (pMergeData->NodeExists("DataList", 0))
            {
                pMergeData->SelectNode("DataList", 0);
                // A valid DataList is merged into, so it stays the same object. A missing or
                // invalid one has nothing to merge with and is filled from the element as in a
                // plain read; an invalid object is reused, not replaced.
                if (m_DataList != nullptr && m_DataList->Valid())
                {
                    m_DataList->SetContainerName("DataList");
                    m_DataList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_DataList == nullptr)
                        m_DataList = new DataListType(false);
                    m_DataList->SetContainerName("DataList");
                    m_DataList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_DataList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Work on DataList moved the active node there. Without this step "@Name" would be
                // looked up on the DataList element and not on the entry's own.
                element.Reactivate();
            }
            // The name changes only if the merge element carries the attribute: merging an element
            // without it into an entry named "a" leaves "a".
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // This has to come first in the handler: catch (...) also stops the unwinding that ends a
        // cancelled thread under glibc, and that must travel on, not be recorded as an ordinary
        // error. The other handlers here keep the same order.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString StateActionDataEntryType::GetAttributeList()
{
    // The joining " and " is added only if the base gave a text, so the result never opens with
    // it. The name goes through QuoteXPathValue because a quote character inside it would
    // otherwise end the XPath literal early.
    zelkString sList = ExtendableDataEntryType::GetAttributeList();
    if (!sList.empty())
        sList += " and ";
    sList += "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

ParameterList* StateActionDataEntryType::GetPLAttributeList()
{
    // The base creates the list and this class appends to it, so the base's attributes come first.
    // The list passes to the caller, who has to delete it.
    ParameterList* pList = ExtendableDataEntryType::GetPLAttributeList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

TypedDataContainer* StateActionDataEntryType::Clone()
{
    // Callers have to test the result, since a read-only entry gives null and not a copy.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionDataEntryType* pCopy = new StateActionDataEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    // The feature ID is set before the copy is loaded because PopulateDataMembers hands it on to
    // the nested DataList.
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionDataEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                 int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = ExtendableDataEntryType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The attributes become an XPath condition behind the element's query, so that this entry
        // is singled out from siblings of the same element name.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return bResult;
        // The call stands left of &&, so the DataList is written even when the base has already
        // failed; the failure still shows in the result.
        if (m_DataList != nullptr)
            bResult = m_DataList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateActionDataEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                   xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        // The base makes the element and hands it back in pElement. The DataList is then placed
        // under that same element, and without one there is nothing to add to.
        bResult = ExtendableDataEntryType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        if (pElement == nullptr)
            return false;
        if (m_DataList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_DataList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Set only here, so an exception leaves the caller's pointer as it was. A failed DataList
        // still hands the element back, along with false.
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

// Runs once for each step of the writer, not once for each object. The base goes first in every
// step, which keeps its attributes and children ahead of this class's, and its failure ends the
// step.
bool StateActionDataEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    if (!ExtendableDataEntryType::WriteMembersText(object, writer))
        return false;
    StateActionDataEntryType& self = static_cast<StateActionDataEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (self.m_DataList != nullptr && !writer.Child(*self.m_DataList))
        return false;
    return true;
}

bool StateActionDataEntryType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = ExtendableDataEntryType::UpdateContainedData();
    // An entry without a loaded document has nothing to write back to, so the base's result
    // stands.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // Selecting the element first makes it the active node from which the DataList updates
        // itself. A DataList element that is not in the document is passed over.
        if (m_ContainedData->SelectNode("DataList", 0) && m_DataList != nullptr)
            m_DataList->UpdateContainedData();
        // Returns from DataList to the entry's element, so that the name is written there. The
        // second call below does the same before the active node is used for the predicate.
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

// Needs m_ContainedData to be set beforehand, since attributes are read through it. Child elements
// other than DataList are passed over without an error, and a second DataList element is read into
// the same object as the first.
bool StateActionDataEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "DataList")
            {
                if (m_DataList == nullptr)
                    m_DataList = new DataListType(false);
                m_DataList->SetContainerName("DataList");
                m_DataList->SetFeatureID(GetFeatureID());
                m_DataList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        // Taken from the node and not from the members, so the predicate matches what the document
        // holds even if a setter is called later.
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

void StateActionDataEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    {
        // This class's predicate replaces its bases': they make none.
        const DataEventReader::DerivedPredicate derived(reader);
        // The inner braces end the guard right after this call. PredicateLeftToDerived below
        // therefore answers for a class derived from this one, not for the guard this class set
        // for its bases.
        ExtendableDataEntryType::ReadMemberEvents(object, reader);
    }
    StateActionDataEntryType& self = static_cast<StateActionDataEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        // The attribute names and their order must match those in RememberElementPredicate, so
        // that an entry gets the same predicate whether it was read from events or from a node.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData", "Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("DataList"))
            reader.ReadChildObject(self.m_DataList, "DataList", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
// Registration goes by the exact type, so a class derived from this one needs registrations of its
// own for its members to be covered.
const DataTextRegistration kStateActionDataEntryTypeText(typeid(StateActionDataEntryType), &StateActionDataEntryType::WriteMembersText);
const DataEventRegistration kStateActionDataEntryTypeEvents(typeid(StateActionDataEntryType), &StateActionDataEntryType::ReadMemberEvents);
} // namespace

void StateActionDataEntryType::ResetDataMembers()
{
    ExtendableDataEntryType::ResetDataMembers();
    // The DataList is reset but not deleted, so a pointer obtained from GetDataList stays usable.
    if (m_DataList != nullptr)
        m_DataList->ResetDataMembers();
    m_Name = "";
}

DataListType* StateActionDataEntryType::GetDataList()
{
    return m_DataList;
}

void StateActionDataEntryType::SetDataList(DataListType* szNew)
{
    // Setting the pointer already held must not delete it. Any other value, null included, frees
    // the old DataList, and pointers to it from GetDataList are dead from then on.
    if (m_DataList != szNew)
        delete m_DataList;
    m_DataList = szNew;
}

zelkString StateActionDataEntryType::GetName()
{
    return m_Name;
}

void StateActionDataEntryType::SetName(const char* szNew)
{
    // Only the member changes. A StateActionDataType that holds the entry keeps it under the key
    // it was added with, and the remembered predicate keeps the old name until the next
    // write-back.
    m_Name = szNew;
}

bool StateActionDataEntryType::AutoFillTypeInfo()
{
    return true;
}

void StateActionDataEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Without an element the predicate remembered earlier stays in force.
    if (pElement == nullptr)
        return;
    // A new string takes the place of the old one, which is const and is never edited in place.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"SourceType", "Source", "PreProcess", "RootData", "ReadOnly", "ExtraData", "Name"}, &QuoteXPathValue));
}

// Reaches only what lies below the entry and leaves the entry's own document pointer alone. The
// merge relies on that: its source is not the entry's document, but a DataList just read from it
// may still point there.
void StateActionDataEntryType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_DataList != nullptr)
        m_DataList->ReleaseDocumentReference(pData);
}
