// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "InValidOptionRefListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "InValidOptionRefType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// InValidOptionRefListType

InValidOptionRefListType::InValidOptionRefListType(bool bBuildFromScratch)
    : InValidOptionRefListType(bBuildFromScratch, "InValidOptionRefList")
{
}

// Entries do not take their name from szContainerName: they are always "InValidOptionRef", even if
// the list itself is named differently.
InValidOptionRefListType::InValidOptionRefListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// The list object owns its entries. Map and vector point to the same objects, so both go to the
// helper together and each entry is to be deleted once, not once per container.
InValidOptionRefListType::~InValidOptionRefListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapInValidOptionRefList, m_InValidOptionRefList);
}

// The list element has no attributes, so there is nothing to tell it from a sibling by.
zelkString InValidOptionRefListType::GetElementPredicate()
{
    return zelkString();
}

// The entries are passed pData even when this object's own pointer does not match, since each one
// checks its own pointer.
void InValidOptionRefListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString InValidOptionRefListType::GetBaseType()
{
    return "InValidOptionRefListType";
}

void InValidOptionRefListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Goes through the InValidOptionRef elements of the merge document and merges each under its Value
// attribute. A document without the list element leaves the entries as they are and still gives
// true.
bool InValidOptionRefListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            {
                // The id names the loaded node list in pMergeData and must be the same in every
                // call below. It is built from the element's query, so a query of "/A" gives
                // "/A/InValidOptionRef", distinct from the list of another parent.
                const zelkString sListId = element.Query() + "/InValidOptionRef";
                if (pMergeData->LoadNodeList("InValidOptionRef", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // Must be read while the list item is the active node, because
                            // "@Value" is relative to it.
                            const zelkString sKey = pMergeData->GetDataStr("@Value", 0);
                            // Map and vector are passed together because both must reflect the
                            // merge. "Value" names the attribute that the key came from.
                            MergeElement(sFeatureID, m_MapInValidOptionRefList, m_InValidOptionRefList, pMergeData,
                                         new InValidOptionRefType(false), sKey, "Value", "InValidOptionRef");
                        }
                        // Runs even if the item could not be activated, so each turn of the loop
                        // starts from the list element.
                        element.Reactivate();
                    }
                }
                // Stands outside the test so that the id is released whether or not the load
                // succeeded.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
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

zelkString InValidOptionRefListType::GetAttributeList()
{
    return zelkString();
}

// Returns an empty list, not null, so DumpMergeContentsII can still add merge attributes to it.
// The caller owns it.
ParameterList* InValidOptionRefListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller owns the copy; a read-only list gives null and sets the last error.
TypedDataContainer* InValidOptionRefListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    InValidOptionRefListType* pCopy = new InValidOptionRefListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the list by query, passing its own query down as the parent query of each entry.
bool InValidOptionRefListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                 int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is empty for this class, so the query gets no predicate and the last
        // argument of RetrieveDumpElement rests on QueryPos alone: true for 1, false for 0 or -1.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_InValidOptionRefList)
        {
            // Gives other threads a turn between entries, as a list may be long.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands left of && so that every entry is dumped even after one has failed.
            // Position -1 is enough because entries are told apart by their Value predicate, and
            // merge attributes are always asked for here, whatever this call was given.
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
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

// Builds the list element under pParentNode and lets each entry add itself below. A failing entry
// makes the result false but does not stop the others.
bool InValidOptionRefListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_InValidOptionRefList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Each entry reports its node here and the value is dropped; the caller gets the
            // list's own node through pPassedCurrent.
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

// Stops at the first entry the writer fails on, unlike the two dump methods, which carry on.
bool InValidOptionRefListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    InValidOptionRefListType& self = static_cast<InValidOptionRefListType&>(object);
    // The list has no attributes, so this step only reports success.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_InValidOptionRefList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Updates entries that already have an element in the document. It neither adds elements for new
// entries nor removes those of deleted ones.
bool InValidOptionRefListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_InValidOptionRefList)
        {
            if (pEntry == nullptr)
                continue;
            InValidOptionRefType* pTyped = static_cast<InValidOptionRefType*>(pEntry);
            // Searches by what the element held when last read or written. If an entry's Value
            // went from "a" to "b", the search uses "a"; the entry's own update then writes "b"
            // and remembers it for the next time.
            const zelkString sQuery = DataClassSupport::UpdateQuery("InValidOptionRef", pTyped->GetElementPredicate());
            // Selecting the node makes it active for the entry's update, which works on the same
            // document. An entry whose document reference was released returns without writing.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Brings the query back to the list element, since the next entry's query is relative
            // to it.
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Adds to the entries already held; it does not clear them first.
bool InValidOptionRefListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The result is not checked, so an element refused by AddInValidOptionRef, for example
            // for a duplicate Value, is left out and reading goes on with the next.
            if (sName == "InValidOptionRef")
                AddInValidOptionRef(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Value"));
        }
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

// Streaming counterpart of PopulateDataMembers. An entry is created when its element opens and
// joins the list only when that element ends, so it is complete by the time it is kept.
void InValidOptionRefListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    InValidOptionRefListType& self = static_cast<InValidOptionRefListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The key is taken from the child's attributes at its start and comes back as ChildKey at
        // its end.
        if (reader.ChildIs("InValidOptionRef"))
            reader.ReadChildEntry(self.NewInValidOptionRefEntry(), reader.ChildAttribute("Value"));
        break;
    case DataEventReader::ChildEnd:
        // TakeChildEntry hands the entry over, and KeepInValidOptionRefEntry then either stores or
        // deletes it.
        if (reader.ChildIs("InValidOptionRef"))
            self.KeepInValidOptionRefEntry(reader.TakeChildEntry<InValidOptionRefType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Registered for exactly this type, which is what makes the static_cast in both functions valid.
const DataTextRegistration kInValidOptionRefListTypeText(typeid(InValidOptionRefListType), &InValidOptionRefListType::WriteMembersText);
const DataEventRegistration kInValidOptionRefListTypeEvents(typeid(InValidOptionRefListType), &InValidOptionRefListType::ReadMemberEvents);
} // namespace

// Deletes the entries, so pointers obtained from GetInValidOptionRef are invalid afterwards.
void InValidOptionRefListType::ResetDataMembers()
{
    ClearInValidOptionRef();
}

int InValidOptionRefListType::GetInValidOptionRefLength()
{
    return static_cast<int>(m_InValidOptionRefList.size());
}

// With two entries, 0 and 1 are valid and anything else gives null. A valid index can also give
// null, since AddNewInValidOptionRef stores whatever pointer it gets.
InValidOptionRefType* InValidOptionRefListType::GetInValidOptionRef(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_InValidOptionRefList.size()))
        return nullptr;
    return static_cast<InValidOptionRefType*>(m_InValidOptionRefList[static_cast<size_t>(Index)]);
}

// Looks up the name under which the entry was added. A later SetValue on the entry does not change
// that key.
InValidOptionRefType* InValidOptionRefListType::GetInValidOptionRef(const zelkString& sName)
{
    // Starts as null so that a lookup which sets nothing returns null.
    TypedDataContainer* pEntry = nullptr;
    m_MapInValidOptionRefList.getValue(sName, pEntry);
    return static_cast<InValidOptionRefType*>(pEntry);
}

// Takes ownership of szNew. Unlike KeepInValidOptionRefEntry, it does not refuse a name already in
// use, and the key is sName even if the entry's Value differs.
void InValidOptionRefListType::AddNewInValidOptionRef(InValidOptionRefType* szNew, const zelkString& sName)
{
    m_MapInValidOptionRefList.setValue(sName, szNew);
    m_InValidOptionRefList.push_back(szNew);
}

// Deletes the first entry that matches both the name and the feature. With Value "x" held from
// features "f1" and "f2", a call for "x" and "f2" passes over the first and removes the second.
bool InValidOptionRefListType::RemoveInValidOptionRef(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_InValidOptionRefList.begin(); it != m_InValidOptionRefList.end(); ++it)
    {
        InValidOptionRefType* pEntry = static_cast<InValidOptionRefType*>(*it);
        // Compares the entry's current Value, not the key it is mapped under.
        if (pEntry == nullptr || pEntry->GetValue() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_InValidOptionRefList, pEntry);
        // Erases by pointer because the entry may be mapped under a name other than its Value. It
        // must happen before the delete, or the map would keep a dangling pointer.
        DataClassSupport::EraseMappingsOf(m_MapInValidOptionRefList, pEntry);
        delete pEntry;
        m_MapInValidOptionRefList.remove(sName);
        // Must leave the loop here: erasing from the list has invalidated the iterator.
        return true;
    }
    m_MapInValidOptionRefList.remove(sName);
    return false;
}

bool InValidOptionRefListType::AutoFillTypeInfo()
{
    return true;
}

// With a document, the entry is kept only if it can be read. Without one, an empty entry is
// accepted only by a list built from scratch.
bool InValidOptionRefListType::AddInValidOptionRef(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    InValidOptionRefType* pEntry = NewInValidOptionRefEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    // From here the entry belongs to KeepInValidOptionRefEntry, which deletes it if it is refused;
    // it must not be deleted again here.
    return KeepInValidOptionRefEntry(pEntry, sName);
}

// Shared by AddInValidOptionRef and ReadMemberEvents, so both ways of reading give entries with
// the same name and feature id. The caller owns the entry until it is kept.
InValidOptionRefType* InValidOptionRefListType::NewInValidOptionRefEntry()
{
    InValidOptionRefType* pEntry = MakeNamed<InValidOptionRefType>(m_bBuildFromScratch, "InValidOptionRef");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership in every case: the entry ends up in both map and list, or it is deleted and
// false is returned with the last error set to -2.
bool InValidOptionRefListType::KeepInValidOptionRefEntry(InValidOptionRefType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map is tried first because it is the one that detects a duplicate; the list is touched
    // only after it has accepted the key.
    if (!m_MapInValidOptionRefList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for InValidOptionRef, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_InValidOptionRefList, pEntry);
    return true;
}

void InValidOptionRefListType::ClearInValidOptionRef()
{
    DataClassSupport::DeleteEntries(m_MapInValidOptionRefList, m_InValidOptionRefList);
}

// Needed wherever a document goes away before the entries do: after a merge, after a read-only
// load, and when the owner is told to forget it.
void InValidOptionRefListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_InValidOptionRefList)
    {
        if (pEntry != nullptr)
            static_cast<InValidOptionRefType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
