// Generated from Descriptions/ConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigTypes.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LoadConfigType

LoadConfigType::LoadConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    // The base constructor takes no element name, so it is set here. This makes LoadConfig the
    // name under which the object looks for its element and writes itself.
    SetContainerName("LoadConfig");
}

// The entries belong to this object. Map and list are handed over together because both hold the
// same pointers: each entry must be deleted once, and neither may keep a pointer to it.
LoadConfigType::~LoadConfigType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapThreadChildListList, m_ThreadChildListList);
}

// Without attributes there is no condition to search by; the element is found by its name alone.
zelkString LoadConfigType::GetElementPredicate()
{
    return zelkString();
}

// Besides its own pointer, which only a child entry gives up, it passes the request down. The
// entries are asked even when this object keeps the document, because they borrow the same one.
void LoadConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString LoadConfigType::GetBaseType()
{
    return "LoadConfigType";
}

void LoadConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges a second document into this object. Its ThreadChildList elements are walked one by one
// and matched by UniqueName; sFeatureID goes along to each. If the source is not loaded the method
// ends before touching an entry, and if it lacks the LoadConfig element nothing is changed and the
// result is true.
bool LoadConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // The string serves two purposes: it is the query that selects the nodes and also
                // the key under which pMergeData keeps the list. The calls below must therefore
                // all use the same text, down to ReleaseNodeList.
                const zelkString sListId = element.Query() + "/ThreadChildList";
                if (pMergeData->LoadNodeList("ThreadChildList", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // Read while the list item is the active node; the relative
                            // @UniqueName would otherwise refer to another element. The key
                            // decides which entry the item is merged with.
                            const zelkString sKey = pMergeData->GetDataStr("@UniqueName", 0);
                            MergeElement(sFeatureID, m_MapThreadChildListList, m_ThreadChildListList, pMergeData,
                                         new ThreadChildListType(false), sKey, "UniqueName", "ThreadChildList");
                        }
                        // Goes back to the LoadConfig element after each item, including one that
                        // could not be made active, so that the next round starts from the same
                        // place.
                        element.Reactivate();
                    }
                }
                // Stands outside the test on purpose: the list is released whether or not loading
                // it succeeded.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Sets the flag without returning, because the release of pMergeData below has to happen
        // after a failure as well.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString LoadConfigType::GetAttributeList()
{
    return zelkString();
}

// Never null, so DumpMergeContentsII can append merge attributes without a test. The caller has to
// free it.
ParameterList* LoadConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Makes an independent object for the caller to delete. It is built with false and takes its
// content from LoadCopy, which needs the name and feature ID set beforehand; a read-only object
// returns null instead.
TypedDataContainer* LoadConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LoadConfigType* pCopy = new LoadConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the object into pOutput by way of XPath queries. The query for this element becomes the
// parent query of the entries, so each entry looks for its own place below it.
bool LoadConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // A missing element ends the dump with success, and the entries are then not visited at
        // all.
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_ThreadChildListList)
        {
            // Gives other threads a turn before each entry, as a long list would otherwise hold
            // the processor for the whole dump.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The entries have UniqueName to be found by, so they get -1 instead of a position.
            // The call stands to the left of && so that it is made even after an earlier entry has
            // failed.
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

// Builds the same content directly as nodes: the new element is the parent for the entries, so no
// query is needed. The caller gets the element through pPassedCurrent only once everything below
// it has been built.
bool LoadConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ThreadChildListList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failed entry is noted and the loop goes on, so the output still holds the entries
            // that follow. Unlike DumpMergeContents, the flag for the merge attributes is passed
            // on as it came.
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

// Writes each entry as a child in list order. A null entry is skipped, and the first entry that
// fails stops the writing.
bool LoadConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LoadConfigType& self = static_cast<LoadConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ThreadChildListList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Passes the update on to the entries, as the object has no value of its own to write. What an
// entry returns is not part of this result; the method answers for its own access only.
bool LoadConfigType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ThreadChildListList)
        {
            if (pEntry == nullptr)
                continue;
            ThreadChildListType* pTyped = static_cast<ThreadChildListType*>(pEntry);
            // Uses the predicate remembered from the document, not the current name. An entry read
            // as A and renamed to B is still searched as A; its own UpdateContainedData then
            // writes B and remembers that.
            const zelkString sQuery = DataClassSupport::UpdateQuery("ThreadChildList", pTyped->GetElementPredicate());
            // An entry whose element is not in the document is left out: the update changes
            // elements that exist and adds none for an entry.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Each search is relative to LoadConfig, so the active node has to return there from
            // the entry just updated.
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

// Creates an entry for each ThreadChildList child of pNode. An entry that cannot be read or
// repeats a name is dropped by AddThreadChildList, and reading continues: the result is true all
// the same.
bool LoadConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The key is taken from the child node before the entry exists, since the entry fills
            // its own UniqueName only while it is read.
            if (sName == "ThreadChildList")
                AddThreadChildList(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "UniqueName"));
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

// The event form of PopulateDataMembers. At Child a new entry is given to the reader along with
// its key; the events inside the element belong to that entry. At ChildEnd the finished entry
// comes back and is put into map and list.
void LoadConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LoadConfigType& self = static_cast<LoadConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ThreadChildList"))
            reader.ReadChildEntry(self.NewThreadChildListEntry(), reader.ChildAttribute("UniqueName"));
        break;
    case DataEventReader::ChildEnd:
        // TakeChildEntry passes the ownership here, and KeepThreadChildListEntry either stores the
        // entry or deletes it, so nothing is left to free in this place.
        if (reader.ChildIs("ThreadChildList"))
            self.KeepThreadChildListEntry(reader.TakeChildEntry<ThreadChildListType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Constructing these objects registers the static functions for LoadConfigType, which lets a
// caller with only a TypedDataContainer reach the right one through its type.
const DataTextRegistration kLoadConfigTypeText(typeid(LoadConfigType), &LoadConfigType::WriteMembersText);
const DataEventRegistration kLoadConfigTypeEvents(typeid(LoadConfigType), &LoadConfigType::ReadMemberEvents);
} // namespace

// The list of entries is the whole content, so clearing it leaves an empty object. Pointers
// obtained from GetThreadChildList are no longer valid afterwards.
void LoadConfigType::ResetDataMembers()
{
    ClearThreadChildList();
}

int LoadConfigType::GetThreadChildListLength()
{
    return static_cast<int>(m_ThreadChildListList.size());
}

// Valid indexes run from 0 to the length minus 1. With two entries, 0 and 1 give an entry while -1
// and 2 give null. The entry stays in the ownership of this object.
ThreadChildListType* LoadConfigType::GetThreadChildList(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ThreadChildListList.size()))
        return nullptr;
    return static_cast<ThreadChildListType*>(m_ThreadChildListList[static_cast<size_t>(Index)]);
}

// Searches the map by the key given when the entry was added. Changing the entry with
// SetUniqueName does not change that key. A name not found leaves pEntry null, which is the
// result.
ThreadChildListType* LoadConfigType::GetThreadChildList(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapThreadChildListList.getValue(sName, pEntry);
    return static_cast<ThreadChildListType*>(pEntry);
}

// Takes over an entry made elsewhere; from here on it is deleted with this object. The name is a
// separate argument and is not compared with the entry's own UniqueName, so the caller has to keep
// the two equal.
void LoadConfigType::AddNewThreadChildList(ThreadChildListType* szNew, const zelkString& sName)
{
    m_MapThreadChildListList.setValue(sName, szNew);
    m_ThreadChildListList.push_back(szNew);
}

// Removes the first entry for which both the name and the feature ID match. The entry is asked for
// its current name, so one renamed after it was added is found under the new name and not under
// its map key.
bool LoadConfigType::RemoveThreadChildList(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ThreadChildListList.begin(); it != m_ThreadChildListList.end(); ++it)
    {
        ThreadChildListType* pEntry = static_cast<ThreadChildListType*>(*it);
        if (pEntry == nullptr || pEntry->GetUniqueName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ThreadChildListList, pEntry);
        // Searches by pointer, not by name, so it also finds the entry under a key that differs
        // from its present UniqueName. Both removals come before delete, as a pointer left behind
        // would dangle.
        DataClassSupport::EraseMappingsOf(m_MapThreadChildListList, pEntry);
        delete pEntry;
        // Leaves the loop at once, because the removal has changed the vector and the iterator can
        // no longer be advanced.
        return true;
    }
    return false;
}

bool LoadConfigType::AutoFillTypeInfo()
{
    return true;
}

// Reads one entry from the document, or makes an empty one if pData is null. The empty one is
// accepted only when this object is being built from scratch; in the other case the entry is
// deleted and the result is false.
bool LoadConfigType::AddThreadChildList(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ThreadChildListType* pEntry = NewThreadChildListEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepThreadChildListEntry(pEntry, sName);
}

// Gives the entry the state it needs before it is read: the build flag and feature ID of this
// object, and the element name under which it will look for itself.
ThreadChildListType* LoadConfigType::NewThreadChildListEntry()
{
    ThreadChildListType* pEntry = MakeNamed<ThreadChildListType>(m_bBuildFromScratch, "ThreadChildList");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership of pEntry in either outcome. After false the entry has been deleted, so the
// caller must not touch it again.
bool LoadConfigType::KeepThreadChildListEntry(ThreadChildListType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map comes first because it is what detects a duplicate name. If it refuses, the list has
    // not been touched, and the two stay in step.
    if (!m_MapThreadChildListList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ThreadChildList, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ThreadChildListList, pEntry);
    return true;
}

// Empties list and map in one call, as they refer to the same entries.
void LoadConfigType::ClearThreadChildList()
{
    DataClassSupport::DeleteEntries(m_MapThreadChildListList, m_ThreadChildListList);
}

// Tells the entries to forget pData, which they do only if that is the document they refer to.
// Their values are members of their own and remain.
void LoadConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ThreadChildListList)
    {
        if (pEntry != nullptr)
            static_cast<ThreadChildListType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}

// ThreadChildListType

ThreadChildListType::ThreadChildListType(bool bBuildFromScratch)
    : ThreadChildListType(bBuildFromScratch, "ThreadChildList")
{
}

// The element name can be given by the caller; the members start out empty and no predicate is
// remembered yet.
ThreadChildListType::ThreadChildListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// The keyed ChildThread entries stand in a list and a map, whereas the DataStorageContainer
// entries stand only in a list. That is why the two are freed through different calls.
ThreadChildListType::~ThreadChildListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapChildThreadList, m_ChildThreadList);
    ClearDataStorageContainer();
}

// Answers with the attributes as last seen in the document. LoadConfigType uses this to find the
// element again after SetUniqueName has changed the member. For a new entry that was never read,
// the condition is built from the current UniqueName.
zelkString ThreadChildListType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Passes the request on to both lists after clearing its own pointer, because the entries below it
// were read from the same document.
void ThreadChildListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ThreadChildListType::GetBaseType()
{
    return "ThreadChildListType";
}

// Only the single value is reported; the two lists have accessors of their own.
void ThreadChildListType::GetProperties(ParameterList& pList)
{
    pList.Add(m_UniqueName.c_str(), ParameterList::dcString, "UniqueName", false);
}

// Treats the two lists differently. ChildThread items are matched by UniqueName through
// MergeElement, so they can change an entry already held. DataStorageContainer items have no key,
// so each one found in the source is appended as a further entry.
bool ThreadChildListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // Built from the location of this very element, so that the list holds only the
                // ChildThread elements below it and not those of a neighbouring ThreadChildList.
                const zelkString sListId = element.Query() + "/ChildThread";
                if (pMergeData->LoadNodeList("ChildThread", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The item is the active node at this point, which is why the
                            // attribute can be read by a relative path.
                            const zelkString sKey = pMergeData->GetDataStr("@UniqueName", 0);
                            MergeElement(sFeatureID, m_MapChildThreadList, m_ChildThreadList, pMergeData,
                                         new ChildThreadType(false), sKey, "UniqueName", "ChildThread");
                        }
                        // Returns from the item to the ThreadChildList element. The attribute test
                        // after the two lists also depends on that element being the active one.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/DataStorageContainer";
                if (pMergeData->LoadNodeList("DataStorageContainer", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // No node is passed: the item has just been made the active node of
                        // pMergeData. With two containers held and three in the source, five are
                        // held afterwards.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddDataStorageContainer(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // Comes after both lists and keeps the present name if the source element has no such
            // attribute.
            if (pMergeData->NodeExists("@UniqueName", 0))
                m_UniqueName = pMergeData->GetDataStr("@UniqueName", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Does not return here, so that the entries still let go of pMergeData after an exception.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Builds the condition from the current member. With the name Main it reads @UniqueName= followed
// by the quoted Main and a space; QuoteXPathValue does the quoting, so the name is never put into
// the query bare.
zelkString ThreadChildListType::GetAttributeList()
{
    zelkString sList = "@UniqueName=" + QuoteXPathValue(m_UniqueName) + " ";
    return sList;
}

// The same attribute as in GetAttributeList, but as a name and value for building nodes. The list
// is new and belongs to the caller.
ParameterList* ThreadChildListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_UniqueName.c_str(), ParameterList::dcString, "UniqueName", false);
    return pList;
}

// Returns a new object owned by the caller, or null for a read-only one. The feature ID is copied
// too, because RemoveThreadChildList matches on it along with the name.
TypedDataContainer* ThreadChildListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ThreadChildListType* pCopy = new ThreadChildListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds the element by its UniqueName and uses the full query, predicate included, as the starting
// point for the entries. This keeps the entries of two lists with different names apart in the
// output.
bool ThreadChildListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ChildThreadList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // A ChildThread is found by its attributes, so no position is given. The call comes
            // before bResult in the expression and thus runs after a failure too.
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
        // XPath counts positions from 1. A container has no attributes, so its position is the
        // only thing that separates it from its neighbours.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_DataStorageContainerList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            // The position moves on only when an entry reports success. For a list of A, null and
            // B, A is dumped at 1 and B at 2; if A failed, B would be tried at 1.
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

// Creates the element below pParentNode, sets UniqueName and any merge attributes, then lets the
// entries build themselves below it. A failed entry makes the result false but does not stop the
// others.
bool ThreadChildListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ChildThreadList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Needs no position here: each container adds a new node of its own below pElement instead
        // of searching for one.
        for (TypedDataContainer* pEntry : m_DataStorageContainerList)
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

// In the Attributes step UniqueName is written and nothing else. The other step writes the
// ChildThread entries first and the containers after them, whatever their order in the source was.
bool ThreadChildListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ThreadChildListType& self = static_cast<ThreadChildListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("UniqueName", self.m_UniqueName.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_ChildThreadList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_DataStorageContainerList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Updates the entries first and this element's own attribute last. ChildThread entries are located
// by predicate, containers by their index in the list.
bool ThreadChildListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ChildThreadList)
        {
            if (pEntry == nullptr)
                continue;
            ChildThreadType* pTyped = static_cast<ChildThreadType*>(pEntry);
            // Asks for the entry's remembered predicate, so a thread whose name or configuration
            // attributes were changed in memory is still found under the old ones.
            const zelkString sQuery = DataClassSupport::UpdateQuery("ChildThread", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        {
            const zelkString sListId = element.Query() + "/DataStorageContainer";
            if (m_ContainedData->LoadNodeList("DataStorageContainer", sListId.c_str(), 0))
            {
                // The entry at index i belongs to the node at index i, because reading appends
                // them in document order. A null entry is not written but still uses up its index,
                // so the following ones stay matched.
                for (size_t i = 0; i < m_DataStorageContainerList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_DataStorageContainerList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    // Needed after each container, as the update of an entry works with the active
                    // node of the same document.
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        // Written after the entries: their queries start at this element, and changing the
        // attribute it is identified by is left until they are done.
        bResult = m_ContainedData->SetDataStr("@UniqueName", m_UniqueName.c_str(), 0);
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

// Walks the children once and sorts them by element name into the two lists. The attribute is read
// from pNode afterwards; the entries do not depend on it.
bool ThreadChildListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ChildThread")
                AddChildThread(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "UniqueName"));
            // Containers have no key, so none is passed and duplicates are not checked for. Each
            // element in the document gives an entry of its own if it can be read.
            if (sName == "DataStorageContainer")
                AddDataStorageContainer(m_ContainedData, pChild);
        }
        m_UniqueName = m_ContainedData->GetAttribValue(pNode, "UniqueName");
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

// Handles three steps. Attributes fills the name and the predicate, Child opens an entry of the
// right type, and ChildEnd stores it. Element names that are not known here are left to the
// reader.
void ThreadChildListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ThreadChildListType& self = static_cast<ThreadChildListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("UniqueName", self.m_UniqueName);
        // Set at the attribute step, when the values are still those of the document. It is
        // skipped if a derived type has undertaken to build the predicate itself.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"UniqueName"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // A ChildThread is handed over with its UniqueName as key, which comes back through
        // ChildKey at the end. A container has no key and is therefore handed over without one.
        if (reader.ChildIs("ChildThread"))
            reader.ReadChildEntry(self.NewChildThreadEntry(), reader.ChildAttribute("UniqueName"));
        else if (reader.ChildIs("DataStorageContainer"))
            reader.ReadChildEntry(self.NewDataStorageContainerEntry());
        break;
    case DataEventReader::ChildEnd:
        // The entry now belongs to this object. A second thread with the same name is deleted by
        // KeepChildThreadEntry and reading goes on; containers go straight to their list.
        if (reader.ChildIs("ChildThread"))
            self.KeepChildThreadEntry(reader.TakeChildEntry<ChildThreadType>(), reader.ChildKey(), false);
        else if (reader.ChildIs("DataStorageContainer"))
            DataClassSupport::AppendToList(self.m_DataStorageContainerList, reader.TakeChildEntry<DataStorageContainerType>());
        break;
    default:
        break;
    }
}

namespace
{
// Both are keyed by typeid of this type, so a derived type is a different key.
const DataTextRegistration kThreadChildListTypeText(typeid(ThreadChildListType), &ThreadChildListType::WriteMembersText);
const DataEventRegistration kThreadChildListTypeEvents(typeid(ThreadChildListType), &ThreadChildListType::ReadMemberEvents);
} // namespace

// Deletes the entries of both lists, so pointers to them obtained earlier become invalid. The
// remembered predicate is not cleared.
void ThreadChildListType::ResetDataMembers()
{
    ClearChildThread();
    ClearDataStorageContainer();
    m_UniqueName = "";
}

int ThreadChildListType::GetChildThreadLength()
{
    return static_cast<int>(m_ChildThreadList.size());
}

// Returns null for an index outside 0 to length minus 1. This differs from
// GetDataStorageContainer, where the index equal to the length creates an entry.
ChildThreadType* ThreadChildListType::GetChildThread(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ChildThreadList.size()))
        return nullptr;
    return static_cast<ChildThreadType*>(m_ChildThreadList[static_cast<size_t>(Index)]);
}

// Looks the entry up by the name it was added under. Null means that no such key exists.
ChildThreadType* ThreadChildListType::GetChildThread(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapChildThreadList.getValue(sName, pEntry);
    return static_cast<ChildThreadType*>(pEntry);
}

// The pointer is stored in map and list and is deleted by this object later on. Using setValue
// means that the name is not refused as a duplicate here, unlike in KeepChildThreadEntry.
void ThreadChildListType::AddNewChildThread(ChildThreadType* szNew, const zelkString& sName)
{
    m_MapChildThreadList.setValue(sName, szNew);
    m_ChildThreadList.push_back(szNew);
}

// Needs both values to match: two threads with the same UniqueName but different feature IDs are
// told apart this way. False means that nothing was removed.
bool ThreadChildListType::RemoveChildThread(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ChildThreadList.begin(); it != m_ChildThreadList.end(); ++it)
    {
        ChildThreadType* pEntry = static_cast<ChildThreadType*>(*it);
        if (pEntry == nullptr || pEntry->GetUniqueName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ChildThreadList, pEntry);
        // Removes the map entries that point to this object, whatever their key, and must come
        // before the delete below.
        DataClassSupport::EraseMappingsOf(m_MapChildThreadList, pEntry);
        delete pEntry;
        // The vector has been changed, so going on with the iterator is not possible.
        return true;
    }
    return false;
}

int ThreadChildListType::GetDataStorageContainerLength()
{
    return static_cast<int>(m_DataStorageContainerList.size());
}

// Reads and also grows the list. With two containers, 0 and 1 return existing ones, 2 creates a
// third from the template, and 3 or a negative index gives null. Loop up to
// GetDataStorageContainerLength, since one step further adds an entry.
DataStorageContainerType* ThreadChildListType::GetDataStorageContainer(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_DataStorageContainerList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_DataStorageContainerList.size()))
    {
        DataStorageContainerType* pEntry = new DataStorageContainerType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The new entry is filled from a template before it is stored. If that fails it is deleted
        // and the list keeps its length.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "DataStorageContainer",
                                      "DataStorageContainerType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("DataStorageContainer");
        m_DataStorageContainerList.push_back(pEntry);
    }
    return static_cast<DataStorageContainerType*>(m_DataStorageContainerList[static_cast<size_t>(Index)]);
}

// Takes ownership and renames the entry, so that it is written as a DataStorageContainer element
// and found as one again. A null pointer is stored too; the loops in this type that go through the
// list pass over it, though it counts in the length.
void ThreadChildListType::AddNewDataStorageContainer(DataStorageContainerType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("DataStorageContainer");
    m_DataStorageContainerList.push_back(szNew);
}

zelkString ThreadChildListType::GetUniqueName()
{
    return m_UniqueName;
}

// Changes the member only. The document, the remembered predicate and the key under which the
// holder keeps this entry stay as they were until they are updated by other calls.
void ThreadChildListType::SetUniqueName(const char* szNew)
{
    m_UniqueName = szNew;
}

bool ThreadChildListType::AutoFillTypeInfo()
{
    return true;
}

// Reads the node into a new entry and then stores it under sName. An entry that cannot be read is
// deleted here; one whose name is already taken is deleted by KeepChildThreadEntry. False covers
// both cases.
bool ThreadChildListType::AddChildThread(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ChildThreadType* pEntry = NewChildThreadEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepChildThreadEntry(pEntry, sName);
}

// Used by both ways of reading, from nodes and from events, so entries from either have the same
// name, build flag and feature ID.
ChildThreadType* ThreadChildListType::NewChildThreadEntry()
{
    ChildThreadType* pEntry = MakeNamed<ChildThreadType>(m_bBuildFromScratch, "ChildThread");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Stores the entry or deletes it, so the caller gives it up in both cases. The name must be free
// in the map; otherwise error -2 is set and logged with the name.
bool ThreadChildListType::KeepChildThreadEntry(ChildThreadType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapChildThreadList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ChildThread, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    // Reached only when the map has accepted the entry, which keeps list and map holding the same
    // objects.
    DataClassSupport::AppendToList(m_ChildThreadList, pEntry);
    return true;
}

void ThreadChildListType::ClearChildThread()
{
    DataClassSupport::DeleteEntries(m_MapChildThreadList, m_ChildThreadList);
}

// The unkeyed counterpart of AddChildThread: once the entry has been read it goes to the end of
// the list, with no test for duplicates. Without a document it is kept only in an object that is
// being built from scratch.
bool ThreadChildListType::AddDataStorageContainer(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    DataStorageContainerType* pEntry = NewDataStorageContainerEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_DataStorageContainerList, pEntry);
    return true;
}

DataStorageContainerType* ThreadChildListType::NewDataStorageContainerEntry()
{
    DataStorageContainerType* pEntry = MakeNamed<DataStorageContainerType>(m_bBuildFromScratch, "DataStorageContainer");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// There is no map for this list, so the list alone is passed.
void ThreadChildListType::ClearDataStorageContainer()
{
    DataClassSupport::DeleteEntries(m_DataStorageContainerList);
}

// Keeps UniqueName as it stands in the element, in the quoted form of a query. It is called after
// reading and after writing, the two moments at which member and document agree.
void ThreadChildListType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"UniqueName"}, &QuoteXPathValue));
}

// Goes through both lists. An entry left out would keep a pointer to a document that its holder
// may free.
void ThreadChildListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ChildThreadList)
    {
        if (pEntry != nullptr)
            static_cast<ChildThreadType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    for (TypedDataContainer* pEntry : m_DataStorageContainerList)
    {
        if (pEntry != nullptr)
            static_cast<DataStorageContainerType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}

// ChildThreadType

ChildThreadType::ChildThreadType(bool bBuildFromScratch)
    : ChildThreadType(bBuildFromScratch, "ChildThread")
{
}

// The priority is not a text and has no empty state of its own, so it is set to 0 here, the value
// ResetDataMembers also uses.
ChildThreadType::ChildThreadType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ThreadPriority(0)
{
}

ChildThreadType::~ChildThreadType()
{
}

// ThreadChildListType searches the document with this condition. It must describe the element as
// it is now, not as the members say it shall become, so the remembered form goes first and the
// members are the fallback.
zelkString ChildThreadType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// There are no entries below a ChildThread, so only its own pointer has to be dealt with.
void ChildThreadType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ChildThreadType::GetBaseType()
{
    return "ChildThreadType";
}

// Reports the text members, both the child elements and the attributes. ThreadPriority is an
// enumeration type and is not among them.
void ChildThreadType::GetProperties(ParameterList& pList)
{
    pList.Add(m_LibraryPath.c_str(), ParameterList::dcString, "LibraryPath", false);
    pList.Add(m_LibraryPathDebug.c_str(), ParameterList::dcString, "LibraryPathDebug", false);
    pList.Add(m_ComponentClassFactory.c_str(), ParameterList::dcString, "ComponentClassFactory", false);
    pList.Add(m_InitializeString.c_str(), ParameterList::dcString, "InitializeString", false);
    pList.Add(m_SubSystemName.c_str(), ParameterList::dcString, "SubSystemName", false);
    pList.Add(m_UniqueName.c_str(), ParameterList::dcString, "UniqueName", false);
    pList.Add(m_ConfigValue.c_str(), ParameterList::dcString, "ConfigValue", false);
    pList.Add(m_ConfigLogic.c_str(), ParameterList::dcString, "ConfigLogic", false);
}

// Each of the nine values is tested for itself. A source that names only ThreadPriority changes
// the priority and leaves the paths, the texts and the attributes as they are.
bool ChildThreadType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("LibraryPath", 0))
                m_LibraryPath = pMergeData->GetDataStr("LibraryPath", 0);
            if (pMergeData->NodeExists("LibraryPathDebug", 0))
                m_LibraryPathDebug = pMergeData->GetDataStr("LibraryPathDebug", 0);
            if (pMergeData->NodeExists("ComponentClassFactory", 0))
                m_ComponentClassFactory = pMergeData->GetDataStr("ComponentClassFactory", 0);
            if (pMergeData->NodeExists("InitializeString", 0))
                m_InitializeString = pMergeData->GetDataStr("InitializeString", 0);
            if (pMergeData->NodeExists("SubSystemName", 0))
                m_SubSystemName = pMergeData->GetDataStr("SubSystemName", 0);
            // The priority is read as text and assigned through its character pointer, so the
            // conversion from text is done by the ThreadPriority type itself. The temporary string
            // lives until the assignment is complete.
            if (pMergeData->NodeExists("ThreadPriority", 0))
                m_ThreadPriority = pMergeData->GetDataStr("ThreadPriority", 0).c_str();
            // The @ marks an attribute of the element in XPath; the values above are child
            // elements. The distinction has to be the same in PopulateDataMembers and in the
            // writers.
            if (pMergeData->NodeExists("@UniqueName", 0))
                m_UniqueName = pMergeData->GetDataStr("@UniqueName", 0);
            if (pMergeData->NodeExists("@ConfigValue", 0))
                m_ConfigValue = pMergeData->GetDataStr("@ConfigValue", 0);
            if (pMergeData->NodeExists("@ConfigLogic", 0))
                m_ConfigLogic = pMergeData->GetDataStr("@ConfigLogic", 0);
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

// Joins three conditions with and, so a thread is the same element only if name, value and logic
// all agree. For Main, Mode and Equal the result tests @UniqueName, @ConfigValue and @ConfigLogic
// against those three in quoted form.
zelkString ChildThreadType::GetAttributeList()
{
    zelkString sList = "@UniqueName=" + QuoteXPathValue(m_UniqueName) + " ";
    // The leading space before the word and is part of the query syntax and separates it from the
    // condition before it.
    sList += " and @ConfigValue=" + QuoteXPathValue(m_ConfigValue) + " ";
    sList += " and @ConfigLogic=" + QuoteXPathValue(m_ConfigLogic) + " ";
    return sList;
}

// The names and their order match the Attributes step of WriteMembersText. The list is allocated
// here and freed by the caller.
ParameterList* ChildThreadType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_UniqueName.c_str(), ParameterList::dcString, "UniqueName", false);
    pList->Add(m_ConfigValue.c_str(), ParameterList::dcString, "ConfigValue", false);
    pList->Add(m_ConfigLogic.c_str(), ParameterList::dcString, "ConfigLogic", false);
    return pList;
}

// Read-only objects return null and set an error. The copy carries over the container name and
// feature ID; the remaining values come through LoadCopy.
TypedDataContainer* ChildThreadType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ChildThreadType* pCopy = new ChildThreadType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// All three attributes go into the query, so two threads with the same UniqueName but a different
// ConfigValue are separate elements in the output.
bool ChildThreadType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // Nothing to write into is treated as success, so the holder's dump does not fail because
        // of it.
        if (pElement == nullptr)
            return true;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LibraryPath", m_LibraryPath);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LibraryPathDebug", m_LibraryPathDebug);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ComponentClassFactory", m_ComponentClassFactory);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "InitializeString", m_InitializeString);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SubSystemName", m_SubSystemName);
        // StringOf turns the priority back into the text form that reading accepts.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ThreadPriority", m_ThreadPriority.StringOf());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// The attributes are set before the child texts, and each text becomes a node in the order of the
// calls. All six are attempted even if one fails, as &= does not short-circuit.
bool ChildThreadType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                          xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // Frees the attribute list on each way out, including the exception path.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "LibraryPath", m_LibraryPath);
        bResult &= CreateTextNode(pElement, element.Document(), "LibraryPathDebug", m_LibraryPathDebug);
        bResult &= CreateTextNode(pElement, element.Document(), "ComponentClassFactory", m_ComponentClassFactory);
        bResult &= CreateTextNode(pElement, element.Document(), "InitializeString", m_InitializeString);
        bResult &= CreateTextNode(pElement, element.Document(), "SubSystemName", m_SubSystemName);
        bResult &= CreateTextNode(pElement, element.Document(), "ThreadPriority", m_ThreadPriority.StringOf());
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

// The three attributes belong to the Attributes step and the six texts to the other. The texts
// stop at the first failure, in contrast to the dump methods, which go on.
bool ChildThreadType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ChildThreadType& self = static_cast<ChildThreadType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("UniqueName", self.m_UniqueName.c_str());
        writer.Attribute("ConfigValue", self.m_ConfigValue.c_str());
        writer.Attribute("ConfigLogic", self.m_ConfigLogic.c_str());
        return true;
    }
    if (!writer.Text("LibraryPath", self.m_LibraryPath))
        return false;
    if (!writer.Text("LibraryPathDebug", self.m_LibraryPathDebug))
        return false;
    if (!writer.Text("ComponentClassFactory", self.m_ComponentClassFactory))
        return false;
    if (!writer.Text("InitializeString", self.m_InitializeString))
        return false;
    if (!writer.Text("SubSystemName", self.m_SubSystemName))
        return false;
    if (!writer.Text("ThreadPriority", self.m_ThreadPriority.StringOf()))
        return false;
    return true;
}

// The child elements are written first and the three attributes last. An object that has no loaded
// document returns true without doing anything.
bool ChildThreadType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("LibraryPath", m_LibraryPath.c_str(), 0);
        // Repeated after each value because the following name is resolved relative to the active
        // node, which must be this ChildThread again.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("LibraryPathDebug", m_LibraryPathDebug.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ComponentClassFactory", m_ComponentClassFactory.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("InitializeString", m_InitializeString.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SubSystemName", m_SubSystemName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ThreadPriority", m_ThreadPriority.StringOf().c_str(), 0);
        element.Reactivate();
        // From here on the element no longer fits the old predicate if a name or configuration
        // value was changed. That is why the predicate is taken anew once all three are written.
        bResult = m_ContainedData->SetDataStr("@UniqueName", m_UniqueName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@ConfigValue", m_ConfigValue.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@ConfigLogic", m_ConfigLogic.c_str(), 0);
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

// Fills the texts from the children and the three attributes from pNode itself. The members are
// overwritten only for children that exist, so an object used twice keeps earlier texts unless
// ResetDataMembers was called.
bool ChildThreadType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the text between child elements before a name is worked out for the node.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "LibraryPath")
                m_LibraryPath = m_ContainedData->GetStringValue(pChild);
            if (sName == "LibraryPathDebug")
                m_LibraryPathDebug = m_ContainedData->GetStringValue(pChild);
            if (sName == "ComponentClassFactory")
                m_ComponentClassFactory = m_ContainedData->GetStringValue(pChild);
            if (sName == "InitializeString")
                m_InitializeString = m_ContainedData->GetStringValue(pChild);
            if (sName == "SubSystemName")
                m_SubSystemName = m_ContainedData->GetStringValue(pChild);
            // The text is converted by the assignment to the priority member, just as in
            // MergeDataMembers.
            if (sName == "ThreadPriority")
                m_ThreadPriority = m_ContainedData->GetStringValue(pChild).c_str();
        }
        m_UniqueName = m_ContainedData->GetAttribValue(pNode, "UniqueName");
        m_ConfigValue = m_ContainedData->GetAttribValue(pNode, "ConfigValue");
        m_ConfigLogic = m_ContainedData->GetAttribValue(pNode, "ConfigLogic");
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

// The attributes arrive before the children, so the predicate can be built in the first step from
// the same three names that GetAttributeList uses.
void ChildThreadType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ChildThreadType& self = static_cast<ChildThreadType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("UniqueName", self.m_UniqueName);
        reader.ReadAttribute("ConfigValue", self.m_ConfigValue);
        reader.ReadAttribute("ConfigLogic", self.m_ConfigLogic);
        // All three names are needed: with UniqueName alone, two threads that differ only in their
        // configuration attributes would match the same condition.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"UniqueName", "ConfigValue", "ConfigLogic"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // Asks for the text of known children only. A name missing from this test would reach
        // ChildEnd without a value having been requested.
        if (reader.ChildIs("LibraryPath") || reader.ChildIs("LibraryPathDebug") ||
            reader.ChildIs("ComponentClassFactory") || reader.ChildIs("InitializeString") ||
            reader.ChildIs("SubSystemName") || reader.ChildIs("ThreadPriority"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        // The order of the tests does not matter, as a child has just one name. A child that
        // occurs twice leaves the value of the later one.
        if (reader.ChildIs("LibraryPath"))
            self.m_LibraryPath = reader.ChildValue();
        else if (reader.ChildIs("LibraryPathDebug"))
            self.m_LibraryPathDebug = reader.ChildValue();
        else if (reader.ChildIs("ComponentClassFactory"))
            self.m_ComponentClassFactory = reader.ChildValue();
        else if (reader.ChildIs("InitializeString"))
            self.m_InitializeString = reader.ChildValue();
        else if (reader.ChildIs("SubSystemName"))
            self.m_SubSystemName = reader.ChildValue();
        else if (reader.ChildIs("ThreadPriority"))
            self.m_ThreadPriority = reader.ChildValue().c_str();
        break;
    default:
        break;
    }
}

namespace
{
// Objects at namespace scope run their constructors before main in the usual case, so the
// functions are registered without a call from elsewhere.
const DataTextRegistration kChildThreadTypeText(typeid(ChildThreadType), &ChildThreadType::WriteMembersText);
const DataEventRegistration kChildThreadTypeEvents(typeid(ChildThreadType), &ChildThreadType::ReadMemberEvents);
} // namespace

// Brings the values back to the state after construction, with the priority at 0. The predicate
// and the link to the document are not part of it.
void ChildThreadType::ResetDataMembers()
{
    m_LibraryPath = "";
    m_LibraryPathDebug = "";
    m_ComponentClassFactory = "";
    m_InitializeString = "";
    m_SubSystemName = "";
    m_ThreadPriority = 0;
    m_UniqueName = "";
    m_ConfigValue = "";
    m_ConfigLogic = "";
}

zelkString ChildThreadType::GetLibraryPath()
{
    return m_LibraryPath;
}

void ChildThreadType::SetLibraryPath(const char* szNew)
{
    m_LibraryPath = szNew;
}

zelkString ChildThreadType::GetLibraryPathDebug()
{
    return m_LibraryPathDebug;
}

void ChildThreadType::SetLibraryPathDebug(const char* szNew)
{
    m_LibraryPathDebug = szNew;
}

zelkString ChildThreadType::GetComponentClassFactory()
{
    return m_ComponentClassFactory;
}

void ChildThreadType::SetComponentClassFactory(const char* szNew)
{
    m_ComponentClassFactory = szNew;
}

zelkString ChildThreadType::GetInitializeString()
{
    return m_InitializeString;
}

void ChildThreadType::SetInitializeString(const char* szNew)
{
    m_InitializeString = szNew;
}

zelkString ChildThreadType::GetSubSystemName()
{
    return m_SubSystemName;
}

void ChildThreadType::SetSubSystemName(const char* szNew)
{
    m_SubSystemName = szNew;
}

ThreadPriorityType ChildThreadType::GetThreadPriority()
{
    return m_ThreadPriority;
}

// Copies the plain value out of the argument, so this object keeps no link to the one passed in.
void ChildThreadType::SetThreadPriority(const ThreadPriorityType& szNew)
{
    m_ThreadPriority = szNew.Value();
}

zelkString ChildThreadType::GetUniqueName()
{
    return m_UniqueName;
}

// Affects the member alone. The holder's map still lists the entry under its former name, and the
// document shows the former attribute until UpdateContainedData.
void ChildThreadType::SetUniqueName(const char* szNew)
{
    m_UniqueName = szNew;
}

zelkString ChildThreadType::GetConfigValue()
{
    return m_ConfigValue;
}

// The value is part of the element's identity, so the remembered predicate keeps the former one
// until the document has been updated.
void ChildThreadType::SetConfigValue(const char* szNew)
{
    m_ConfigValue = szNew;
}

zelkString ChildThreadType::GetConfigLogic()
{
    return m_ConfigLogic;
}

// Like the other two attributes, this one takes part in GetAttributeList; a changed logic makes
// the entry a different element in a dump.
void ChildThreadType::SetConfigLogic(const char* szNew)
{
    m_ConfigLogic = szNew;
}

bool ChildThreadType::AutoFillTypeInfo()
{
    return true;
}

// Reads the three attributes from the element and not from the members. Leaving one out would make
// the condition fit more than one thread.
void ChildThreadType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"UniqueName", "ConfigValue", "ConfigLogic"}, &QuoteXPathValue));
}

// DataStorageContainerType

DataStorageContainerType::DataStorageContainerType(bool bBuildFromScratch)
    : DataStorageContainerType(bBuildFromScratch, "DataStorageContainer")
{
}

// The flags and the model are plain values, so they are given a start value here; the texts and
// the path list start empty on their own.
DataStorageContainerType::DataStorageContainerType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ListContainer(false), m_DBListContainer(false), m_ReadOnly(false), m_PersistenceModel(0)
{
}

DataStorageContainerType::~DataStorageContainerType()
{
}

// A container has no attributes. Its holder therefore matches containers by their place in the
// list and not by a condition.
zelkString DataStorageContainerType::GetElementPredicate()
{
    return zelkString();
}

// Only an entry gives up its pointer, and only if it is the document named by the caller.
void DataStorageContainerType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString DataStorageContainerType::GetBaseType()
{
    return "DataStorageContainerType";
}

// The flags are converted to text for the list. The temporary string from GetStrValue lives until
// the end of the statement, long enough for the call to Add. The load paths and the persistence
// model are not reported.
void DataStorageContainerType::GetProperties(ParameterList& pList)
{
    pList.Add(m_StorageName.c_str(), ParameterList::dcString, "StorageName", false);
    pList.Add(SupportFunc::GetStrValue(m_ListContainer).c_str(), ParameterList::dcString, "ListContainer", false);
    pList.Add(SupportFunc::GetStrValue(m_DBListContainer).c_str(), ParameterList::dcString, "DBListContainer", false);
    pList.Add(m_InitializeListContainer.c_str(), ParameterList::dcString, "InitializeListContainer", false);
    pList.Add(SupportFunc::GetStrValue(m_ReadOnly).c_str(), ParameterList::dcString, "ReadOnly", false);
    pList.Add(m_AltLoadPath.c_str(), ParameterList::dcString, "AltLoadPath", false);
}

// Single values replace the present ones if the source names them; the load paths are added to
// those already held. Two paths here and one in the source therefore make three afterwards.
bool DataStorageContainerType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("StorageName", 0))
                m_StorageName = pMergeData->GetDataStr("StorageName", 0);
            // Reading is done only if the element exists, because a missing flag must leave the
            // present value alone and not turn it into false.
            if (pMergeData->NodeExists("ListContainer", 0))
                m_ListContainer = pMergeData->GetDataBool("ListContainer", 0);
            if (pMergeData->NodeExists("DBListContainer", 0))
                m_DBListContainer = pMergeData->GetDataBool("DBListContainer", 0);
            if (pMergeData->NodeExists("InitializeListContainer", 0))
                m_InitializeListContainer = pMergeData->GetDataStr("InitializeListContainer", 0);
            if (pMergeData->NodeExists("ReadOnly", 0))
                m_ReadOnly = pMergeData->GetDataBool("ReadOnly", 0);
            {
                // The query also serves as the identifier of the loaded list, so it is kept in one
                // variable for all the calls that refer to the list.
                const zelkString sListId = element.Query() + "/LoadPath";
                if (pMergeData->LoadNodeList("LoadPath", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // The empty name reads the active node itself, which is the LoadPath item,
                        // and not a child of it.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddLoadPath(pMergeData->GetDataStr("", 0));
                        // Moves back from the path item to the container. PersistenceModel and
                        // AltLoadPath are looked up after the loop relative to that element.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // An absent element keeps the model as it is. This differs from reading a whole
            // container, which first sets the model to Selective.
            if (pMergeData->NodeExists("PersistenceModel", 0))
                m_PersistenceModel = pMergeData->GetDataStr("PersistenceModel", 0).c_str();
            if (pMergeData->NodeExists("AltLoadPath", 0))
                m_AltLoadPath = pMergeData->GetDataStr("AltLoadPath", 0);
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

// Empty, so that DumpMergeContents puts no brackets behind the element name and relies on the
// position.
zelkString DataStorageContainerType::GetAttributeList()
{
    return zelkString();
}

// Creates an empty list, since merge attributes may still be added to it. The caller frees it.
ParameterList* DataStorageContainerType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Decided by m_bReadOnly, the state of the object, and not by the ReadOnly value it stores. The
// new copy belongs to the caller.
TypedDataContainer* DataStorageContainerType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DataStorageContainerType* pCopy = new DataStorageContainerType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// The holder calls this with a position that starts at 1, and a position above 0 is passed on to
// RetrieveDumpElement as true. The flags and the model are written as text, and each load path
// becomes an element of its own.
bool DataStorageContainerType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "StorageName", m_StorageName);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ListContainer", SupportFunc::GetStrValue(m_ListContainer));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DBListContainer", SupportFunc::GetStrValue(m_DBListContainer));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "InitializeListContainer", m_InitializeListContainer);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ReadOnly", SupportFunc::GetStrValue(m_ReadOnly));
        // One element per path, in list order; an empty list writes none.
        for (const zelkString& sValue : m_LoadPathList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "LoadPath", sValue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PersistenceModel", m_PersistenceModel.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AltLoadPath", m_AltLoadPath);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Adds a new container element to the parent, so the position is of no concern here. The sequence
// of the texts is the same as in DumpMergeContents.
bool DataStorageContainerType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "StorageName", m_StorageName);
        bResult &=
            CreateTextNode(pElement, element.Document(), "ListContainer", SupportFunc::GetStrValue(m_ListContainer));
        bResult &=
            CreateTextNode(pElement, element.Document(), "DBListContainer", SupportFunc::GetStrValue(m_DBListContainer));
        bResult &= CreateTextNode(pElement, element.Document(), "InitializeListContainer", m_InitializeListContainer);
        bResult &= CreateTextNode(pElement, element.Document(), "ReadOnly", SupportFunc::GetStrValue(m_ReadOnly));
        for (const zelkString& sValue : m_LoadPathList)
            bResult &= CreateTextNode(pElement, element.Document(), "LoadPath", sValue);
        bResult &= CreateTextNode(pElement, element.Document(), "PersistenceModel", m_PersistenceModel.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "AltLoadPath", m_AltLoadPath);
        // Assigned at the very end, so the caller never receives an element whose building was
        // broken off by an exception.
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

// Has nothing to do in the Attributes step. In the other step the load paths are written between
// ReadOnly and PersistenceModel, the same place they have in the dump methods.
bool DataStorageContainerType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DataStorageContainerType& self = static_cast<DataStorageContainerType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("StorageName", self.m_StorageName))
        return false;
    if (!writer.Text("ListContainer", SupportFunc::GetStrValue(self.m_ListContainer)))
        return false;
    if (!writer.Text("DBListContainer", SupportFunc::GetStrValue(self.m_DBListContainer)))
        return false;
    if (!writer.Text("InitializeListContainer", self.m_InitializeListContainer))
        return false;
    if (!writer.Text("ReadOnly", SupportFunc::GetStrValue(self.m_ReadOnly)))
        return false;
    // Each path is a separate LoadPath element. If one cannot be written, the method ends and the
    // values after the list are not written either.
    for (const zelkString& sValue : self.m_LoadPathList)
    {
        if (!writer.Text("LoadPath", sValue))
            return false;
    }
    if (!writer.Text("PersistenceModel", self.m_PersistenceModel.StringOf()))
        return false;
    if (!writer.Text("AltLoadPath", self.m_AltLoadPath))
        return false;
    return true;
}

// Writes the single values by name and the paths by position. The test at the top concerns the
// read-only state of the object; a container whose ReadOnly value is true can still be updated.
bool DataStorageContainerType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("StorageName", m_StorageName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("ListContainer", m_ListContainer, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("DBListContainer", m_DBListContainer, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("InitializeListContainer", m_InitializeListContainer.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("ReadOnly", m_ReadOnly, 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/LoadPath";
            if (m_ContainedData->LoadNodeList("LoadPath", sListId.c_str(), 0))
            {
                // Path i goes to the LoadPath node at index i. A path for which no node can be
                // made active is passed over, so the update writes to existing elements and adds
                // none.
                for (size_t i = 0; i < m_LoadPathList.size(); ++i)
                {
                    // The empty name again means the active node, here the LoadPath item whose
                    // text is replaced.
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_LoadPathList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            // Done once more after the list has been released, since PersistenceModel below is
            // looked up from the container element.
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("PersistenceModel", m_PersistenceModel.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("AltLoadPath", m_AltLoadPath.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Reads a container from its node. Flags go through GetBoolValue, the model through its conversion
// from text, and each LoadPath child is appended to the list.
bool DataStorageContainerType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // Set before the loop so that a container without a PersistenceModel element ends up as
        // Selective. If the element exists, the loop overwrites this value.
        m_PersistenceModel = PersistenceModelEnum::Selective;
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "StorageName")
                m_StorageName = m_ContainedData->GetStringValue(pChild);
            if (sName == "ListContainer")
                m_ListContainer = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DBListContainer")
                m_DBListContainer = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "InitializeListContainer")
                m_InitializeListContainer = m_ContainedData->GetStringValue(pChild);
            if (sName == "ReadOnly")
                m_ReadOnly = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            // Appends, and the list is not cleared by this method. An object that still holds
            // paths from an earlier read keeps them in front of the new ones.
            if (sName == "LoadPath")
                AddLoadPath(m_ContainedData->GetStringValue(pChild));
            if (sName == "PersistenceModel")
                m_PersistenceModel = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "AltLoadPath")
                m_AltLoadPath = m_ContainedData->GetStringValue(pChild);
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Mirrors PopulateDataMembers for the event reader, including the default for the model. There is
// no Attributes case because the type has none.
void DataStorageContainerType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DataStorageContainerType& self = static_cast<DataStorageContainerType&>(object);
    switch (reader.GetStep())
    {
    // Must come before the children are seen: at a later step the default would overwrite a model
    // that has already been read.
    case DataEventReader::Begin:
        self.m_PersistenceModel = PersistenceModelEnum::Selective;
        break;
    case DataEventReader::Child:
        // Lists the same eight names as the ChildEnd case. The text of other children is not
        // requested.
        if (reader.ChildIs("StorageName") || reader.ChildIs("ListContainer") || reader.ChildIs("DBListContainer") ||
            reader.ChildIs("InitializeListContainer") || reader.ChildIs("ReadOnly") || reader.ChildIs("LoadPath") ||
            reader.ChildIs("PersistenceModel") || reader.ChildIs("AltLoadPath"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        // Each value is converted as it is stored: flags by GetBoolValue, the model by assignment
        // from text, paths by AddLoadPath, which keeps their order.
        if (reader.ChildIs("StorageName"))
            self.m_StorageName = reader.ChildValue();
        else if (reader.ChildIs("ListContainer"))
            self.m_ListContainer = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("DBListContainer"))
            self.m_DBListContainer = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("InitializeListContainer"))
            self.m_InitializeListContainer = reader.ChildValue();
        else if (reader.ChildIs("ReadOnly"))
            self.m_ReadOnly = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("LoadPath"))
            self.AddLoadPath(reader.ChildValue());
        else if (reader.ChildIs("PersistenceModel"))
            self.m_PersistenceModel = reader.ChildValue().c_str();
        else if (reader.ChildIs("AltLoadPath"))
            self.m_AltLoadPath = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// The pair links the type to its writer and its event handler, using typeid as the key.
const DataTextRegistration kDataStorageContainerTypeText(typeid(DataStorageContainerType), &DataStorageContainerType::WriteMembersText);
const DataEventRegistration kDataStorageContainerTypeEvents(typeid(DataStorageContainerType), &DataStorageContainerType::ReadMemberEvents);
} // namespace

// Goes back to the values of the constructor. The model becomes 0 here, while reading a container
// starts from Selective.
void DataStorageContainerType::ResetDataMembers()
{
    m_StorageName = "";
    m_ListContainer = false;
    m_DBListContainer = false;
    m_InitializeListContainer = "";
    m_ReadOnly = false;
    ClearLoadPath();
    m_PersistenceModel = 0;
    m_AltLoadPath = "";
}

zelkString DataStorageContainerType::GetStorageName()
{
    return m_StorageName;
}

void DataStorageContainerType::SetStorageName(const char* szNew)
{
    m_StorageName = szNew;
}

bool DataStorageContainerType::GetListContainer()
{
    return m_ListContainer;
}

void DataStorageContainerType::SetListContainer(bool bNew)
{
    m_ListContainer = bNew;
}

bool DataStorageContainerType::GetDBListContainer()
{
    return m_DBListContainer;
}

void DataStorageContainerType::SetDBListContainer(bool bNew)
{
    m_DBListContainer = bNew;
}

zelkString DataStorageContainerType::GetInitializeListContainer()
{
    return m_InitializeListContainer;
}

void DataStorageContainerType::SetInitializeListContainer(const char* szNew)
{
    m_InitializeListContainer = szNew;
}

// Returns the stored value of the ReadOnly element. It does not say whether this object itself may
// be changed; that is what m_bReadOnly of the base decides.
bool DataStorageContainerType::GetReadOnly()
{
    return m_ReadOnly;
}

// Changes data only. Clone and UpdateContainedData go on testing m_bReadOnly and are not affected.
void DataStorageContainerType::SetReadOnly(bool bNew)
{
    m_ReadOnly = bNew;
}

int DataStorageContainerType::GetLoadPathLength()
{
    return static_cast<int>(m_LoadPathList.size());
}

// Extends the list when the index equals its length. With two paths, index 2 adds an empty one and
// returns it, while 3 gives an empty string and adds nothing. Loop up to GetLoadPathLength; going
// one further would leave an empty path that is later written out.
zelkString DataStorageContainerType::GetLoadPath(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_LoadPathList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_LoadPathList.size()))
        m_LoadPathList.push_back(zelkString());
    // The path is returned by value, so changing the result does not change the list.
    return m_LoadPathList[static_cast<size_t>(Index)];
}

// Appends without looking for an equal path, so the same path can stand in the list twice.
void DataStorageContainerType::AddNewLoadPath(const char* szNew)
{
    m_LoadPathList.push_back(zelkString(szNew));
}

PersistenceModelEnum DataStorageContainerType::GetPersistenceModel()
{
    return m_PersistenceModel;
}

// Takes only the value of the argument, which may thus be a temporary.
void DataStorageContainerType::SetPersistenceModel(const PersistenceModelEnum& szNew)
{
    m_PersistenceModel = szNew.Value();
}

zelkString DataStorageContainerType::GetAltLoadPath()
{
    return m_AltLoadPath;
}

void DataStorageContainerType::SetAltLoadPath(const char* szNew)
{
    m_AltLoadPath = szNew;
}

bool DataStorageContainerType::AutoFillTypeInfo()
{
    return true;
}

// Shared by merging and by both ways of reading, each of which adds paths one at a time in the
// order of the source.
void DataStorageContainerType::AddLoadPath(zelkString sNew)
{
    m_LoadPathList.push_back(sNew);
}

void DataStorageContainerType::ClearLoadPath()
{
    m_LoadPathList.clear();
}

// TarviaConfigType

TarviaConfigType::TarviaConfigType(bool bBuildFromScratch)
    : TarviaConfigType(bBuildFromScratch, "TarviaConfig")
{
}

// The caller may give the element another name than TarviaConfig. Unlike LoadConfigType, whose
// base takes no name, this type passes it to the base constructor.
TarviaConfigType::TarviaConfigType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// Deletes the Config entries, which the list and the map share, in one call that knows both.
TarviaConfigType::~TarviaConfigType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConfigList, m_ConfigList);
}

// The element carries no attributes, so no condition can be given.
zelkString TarviaConfigType::GetElementPredicate()
{
    return zelkString();
}

// The entries must be told even if this object is a root that keeps its own pointer, because their
// pointers are separate ones.
void TarviaConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TarviaConfigType::GetBaseType()
{
    return "TarviaConfigType";
}

void TarviaConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Matches the Config elements of the source with the held ones by Name. The result is false for an
// unloaded source or after an exception; a source that has no element for this object leaves
// everything as it was and gives true.
bool TarviaConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Config";
                // If no list can be loaded the loop is left out, but the release below still takes
                // place.
                if (pMergeData->LoadNodeList("Config", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // Note that this list is keyed by Name with a capital letter, whereas
                            // factories and devices use name; XML distinguishes the two.
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapConfigList, m_ConfigList, pMergeData,
                                         new ConfigDefType(false), sKey, "Name", "Config");
                        }
                        // Puts the active node back to the TarviaConfig element before the next
                        // item is chosen.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Falls through to the release below instead of returning, as pMergeData must be let go of
        // after a failure as well.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString TarviaConfigType::GetAttributeList()
{
    return zelkString();
}

// An empty list that the caller fills with merge attributes if needed and then frees.
ParameterList* TarviaConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The copy is filled by LoadCopy and belongs to the caller. A read-only object refuses with null,
// so the result has to be tested.
TypedDataContainer* TarviaConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TarviaConfigType* pCopy = new TarviaConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes no values itself: it determines the query of its element and passes it to the Config
// entries as their parent query.
bool TarviaConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Each entry is dumped with its merge attributes, whatever bIncludeMergeAttributes
            // says for this element. The call is written first so that a previous failure does not
            // suppress it.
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

// Builds the element and then its entries below it. The node that an entry returns in pEntryNode
// is not needed further, as the entry is already attached to pElement.
bool TarviaConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigList)
        {
            // Yields once per entry, which keeps a large configuration from blocking other threads
            // during the dump.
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

// Without attributes the first step is done at once. The entries follow in list order, each
// writing itself through the writer.
bool TarviaConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TarviaConfigType& self = static_cast<TarviaConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ConfigList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Finds the element of each entry and lets the entry write its own values there. No value of this
// object needs to be written.
bool TarviaConfigType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ConfigList)
        {
            if (pEntry == nullptr)
                continue;
            ConfigDefType* pTyped = static_cast<ConfigDefType*>(pEntry);
            // For a configuration read as Base and renamed to Main, the condition still says Base,
            // which is what the document contains. Once the entry has updated itself, its
            // predicate says Main.
            const zelkString sQuery = DataClassSupport::UpdateQuery("Config", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Has to follow each entry, found or not, so that the next query starts from
            // TarviaConfig.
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

// Turns each Config child into an entry keyed by its Name. A second Config with the same Name is
// logged and dropped, so the first one in the document stays.
bool TarviaConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Passes over the text nodes that indentation leaves between the elements.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Config")
                AddConfig(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

// Gives the reader a fresh entry when a Config element starts and receives it back when it ends.
// The key travels with the reader in between, so this function needs no state of its own.
void TarviaConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TarviaConfigType& self = static_cast<TarviaConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Config"))
            reader.ReadChildEntry(self.NewConfigEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        // If the key is already in use the entry is deleted and an error logged; the result is not
        // looked at, so the remaining elements are still read.
        if (reader.ChildIs("Config"))
            self.KeepConfigEntry(reader.TakeChildEntry<ConfigDefType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Makes both static functions known for this type before they are first looked up.
const DataTextRegistration kTarviaConfigTypeText(typeid(TarviaConfigType), &TarviaConfigType::WriteMembersText);
const DataEventRegistration kTarviaConfigTypeEvents(typeid(TarviaConfigType), &TarviaConfigType::ReadMemberEvents);
} // namespace

// Deletes the entries; pointers taken from GetConfig must not be used after this.
void TarviaConfigType::ResetDataMembers()
{
    ClearConfig();
}

int TarviaConfigType::GetConfigLength()
{
    return static_cast<int>(m_ConfigList.size());
}

// Does not create entries: an index equal to the length gives null, just like a negative one.
ConfigDefType* TarviaConfigType::GetConfig(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ConfigList.size()))
        return nullptr;
    return static_cast<ConfigDefType*>(m_ConfigList[static_cast<size_t>(Index)]);
}

// Finds an entry by its key in the map, which is the name at the time of adding. To find an entry
// by a name set later, go through the list.
ConfigDefType* TarviaConfigType::GetConfig(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapConfigList.getValue(sName, pEntry);
    return static_cast<ConfigDefType*>(pEntry);
}

// The caller gives the entry away. It is appended in any case, so adding the same pointer twice
// makes it stand twice in the list, a case RemoveConfig takes into account.
void TarviaConfigType::AddNewConfig(ConfigDefType* szNew, const zelkString& sName)
{
    m_MapConfigList.setValue(sName, szNew);
    m_ConfigList.push_back(szNew);
}

// Compares the present Name and the feature ID of each entry and deletes the first one that fits.
// The return value tells whether one was found.
bool TarviaConfigType::RemoveConfig(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConfigList.begin(); it != m_ConfigList.end(); ++it)
    {
        ConfigDefType* pEntry = static_cast<ConfigDefType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConfigList, pEntry);
        // Works on the pointer because the key in the map may be an older name of the entry.
        DataClassSupport::EraseMappingsOf(m_MapConfigList, pEntry);
        delete pEntry;
        // Must end the loop here, as the vector has just been altered under the iterator.
        return true;
    }
    return false;
}

bool TarviaConfigType::AutoFillTypeInfo()
{
    return true;
}

// Makes the entry, reads it from spNode and stores it. A null pData means that there is nothing to
// read, which is allowed only while building from scratch.
bool TarviaConfigType::AddConfig(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ConfigDefType* pEntry = NewConfigEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // Not yet in map or list at this point, so deleting it is all that is needed.
        delete pEntry;
        return false;
    }
    return KeepConfigEntry(pEntry, sName);
}

// Sets the name Config and the feature ID before reading, since reading looks for the element by
// that name and hands the feature ID on to the entries below.
ConfigDefType* TarviaConfigType::NewConfigEntry()
{
    ConfigDefType* pEntry = MakeNamed<ConfigDefType>(m_bBuildFromScratch, "Config");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Decides over the entry for good: it is either in both map and list afterwards, or deleted.
// bShared is passed on to the map; the event reader gives false for it.
bool TarviaConfigType::KeepConfigEntry(ConfigDefType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapConfigList.addValue(sName, pEntry, &pHeld, bShared))
    {
        // The caller's pointer is dangling after this line, and false is its only sign.
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Config, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConfigList, pEntry);
    return true;
}

// Keeps map and list in step by clearing them together.
void TarviaConfigType::ClearConfig()
{
    DataClassSupport::DeleteEntries(m_MapConfigList, m_ConfigList);
}

// Each entry passes the request on to its own description and load sources, so the whole tree
// below lets go of pData.
void TarviaConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConfigList)
    {
        if (pEntry != nullptr)
            static_cast<ConfigDefType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}

// ConfigDefType

ConfigDefType::ConfigDefType(bool bBuildFromScratch)
    : ConfigDefType(bBuildFromScratch, "Config")
{
}

// The description is optional and begins as null; it is created when it is read or set.
ConfigDefType::ConfigDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_Description(nullptr)
{
}

// The description and the load sources belong to this object. Deleting a null description does
// nothing, so no test is needed.
ConfigDefType::~ConfigDefType()
{
    delete m_Description;
    ClearLoadSource();
}

// Prefers the Name that the element had when it was last read or written. TarviaConfigType depends
// on this to find a configuration after SetName.
zelkString ConfigDefType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Handles the own pointer first and then the description and the load sources, which may refer to
// the same document.
void ConfigDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConfigDefType::GetBaseType()
{
    return "ConfigDefType";
}

// Contains the two texts. The description and the load sources are objects and have accessors of
// their own.
void ConfigDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ConfigType.c_str(), ParameterList::dcString, "ConfigType", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

// Combines three ways of merging: ConfigType and Name are replaced if present, an existing
// description is merged in place, and load sources are appended to those already held.
bool ConfigDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ConfigType", 0))
                m_ConfigType = pMergeData->GetDataStr("ConfigType", 0);
            if (pMergeData->NodeExists("Description", 0))
            {
                // Makes the Description element the active node, which both branches below rely
                // on.
                pMergeData->SelectNode("Description", 0);
                // A valid description already holds content, so the source is merged into it.
                // Otherwise the description is read anew from the source, into the existing object
                // if there is one.
                if (m_Description != nullptr && m_Description->Valid())
                {
                    m_Description->SetContainerName("Description");
                    m_Description->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An object that exists but is not valid is used again, so that the pointer in
                    // m_Description is neither lost nor replaced.
                    if (m_Description == nullptr)
                        m_Description = new ConfigDefDescriptionType(false);
                    m_Description->SetContainerName("Description");
                    m_Description->SetFeatureID(GetFeatureID());
                    // The empty name asks for the active node itself, that is, the Description
                    // element selected above.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Description->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Comes back from Description to the Config element, on which the list query and
                // @Name depend.
                element.Reactivate();
            }
            {
                const zelkString sListId = element.Query() + "/LoadSource";
                if (pMergeData->LoadNodeList("LoadSource", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // Load sources have no key to be matched by, so every item that can be
                        // read is added as a new entry. Merging the same source twice would add
                        // its items twice.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddLoadSource(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // No return here, so the description and the load sources also give up pMergeData when the
        // merge has failed.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// For a configuration named Base this gives @Name= with the quoted Base and a trailing space. It
// describes the members as they are now; GetElementPredicate describes the document.
zelkString ConfigDefType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

// Supplies Name for the element that DumpMergeContentsII builds. Ownership passes to the caller.
ParameterList* ConfigDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

// Null for a read-only object. Otherwise the copy is separate from this object, and the caller
// must delete it or give it to a holder such as AddNewConfig.
TypedDataContainer* ConfigDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigDefType* pCopy = new ConfigDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes ConfigType, then the description, then the load sources. The query with the Name
// condition is the parent query for both kinds of child.
bool ConfigDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ConfigType", m_ConfigType);
        // There is at most one description, so -1 stands in place of a position. A missing
        // description is simply left out and is no failure.
        if (m_Description != nullptr)
            bResult = m_Description->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        // Load sources are told apart by position only, starting from 1 as in XPath.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_LoadSourceList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            // Counts only entries that were written, so null and failed entries leave no gap. With
            // a null between two sources, the second source gets position 2.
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

// Creates the Config element with its Name and hangs the children below it in the same order as
// DumpMergeContents. One that fails changes the result but does not end the work.
bool ConfigDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ConfigType", m_ConfigType);
        if (m_Description != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Description->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_LoadSourceList)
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

// The Name goes out in the Attributes step. In the other step the description is written only if
// there is one, and each load source writes itself as a child element.
bool ConfigDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigDefType& self = static_cast<ConfigDefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("ConfigType", self.m_ConfigType))
        return false;
    if (self.m_Description != nullptr && !writer.Child(*self.m_Description))
        return false;
    for (TypedDataContainer* pEntry : self.m_LoadSourceList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Three kinds of content are updated in turn: the type by name, the description by selecting its
// element, and the load sources by index. Name follows at the end.
bool ConfigDefType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("ConfigType", m_ConfigType.c_str(), 0);
        element.Reactivate();
        // Both must exist. A description that is only in memory does not get an element, and an
        // element without an object stays as it is. SelectNode may have moved the active node in
        // either case, so Reactivate follows unconditionally.
        if (m_ContainedData->SelectNode("Description", 0) && m_Description != nullptr)
            m_Description->UpdateContainedData();
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/LoadSource";
            if (m_ContainedData->LoadNodeList("LoadSource", sListId.c_str(), 0))
            {
                // Index i links an entry to the i-th LoadSource node of the document, which fits
                // because reading keeps the order of the document.
                for (size_t i = 0; i < m_LoadSourceList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_LoadSourceList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        // Changing the attribute comes last, after the children have been found below this
        // element. The predicate is then taken from the element in its new state.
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

// Reads the children of a Config element into the members. Children of other names are ignored,
// and a child that fails to load does not make the result false.
bool ConfigDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ConfigType")
                m_ConfigType = m_ContainedData->GetStringValue(pChild);
            if (sName == "Description")
            {
                // A description that already exists is filled again instead of being replaced, so
                // pointers from GetDescription stay valid.
                if (m_Description == nullptr)
                    m_Description = new ConfigDefDescriptionType(false);
                // Name and feature ID are set before SetContainedDataPtr, because they are needed
                // while the description is read.
                m_Description->SetContainerName("Description");
                m_Description->SetFeatureID(GetFeatureID());
                m_Description->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "LoadSource")
                AddLoadSource(m_ContainedData, pChild);
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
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

// Three kinds of children are handled at Child: a text is requested, the description is read as an
// object, and a load source is read into a new entry.
void ConfigDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigDefType& self = static_cast<ConfigDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        // Name is the only attribute that identifies a configuration, the same one that
        // RememberElementPredicate uses.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The description is read through the member itself, which is passed to ReadChildObject;
        // that is why it does not appear in the ChildEnd case.
        if (reader.ChildIs("ConfigType"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Description"))
            reader.ReadChildObject(self.m_Description, "Description", self.m_sFeatureID);
        else if (reader.ChildIs("LoadSource"))
            reader.ReadChildEntry(self.NewLoadSourceEntry());
        break;
    case DataEventReader::ChildEnd:
        // Load sources are appended without a check for duplicates, since there is no key that
        // could be compared.
        if (reader.ChildIs("ConfigType"))
            self.m_ConfigType = reader.ChildValue();
        else if (reader.ChildIs("LoadSource"))
            DataClassSupport::AppendToList(self.m_LoadSourceList, reader.TakeChildEntry<LoadSourceType>());
        break;
    default:
        break;
    }
}

namespace
{
// Separate objects for writing and reading, each constructed once with the type as key.
const DataTextRegistration kConfigDefTypeText(typeid(ConfigDefType), &ConfigDefType::WriteMembersText);
const DataEventRegistration kConfigDefTypeEvents(typeid(ConfigDefType), &ConfigDefType::ReadMemberEvents);
} // namespace

// The description is emptied but kept, so a pointer to it remains usable. As it is not null, it is
// still written afterwards as an element without content. The load sources, in contrast, are
// deleted.
void ConfigDefType::ResetDataMembers()
{
    m_ConfigType = "";
    if (m_Description != nullptr)
        m_Description->ResetDataMembers();
    ClearLoadSource();
    m_Name = "";
}

zelkString ConfigDefType::GetConfigType()
{
    return m_ConfigType;
}

void ConfigDefType::SetConfigType(const char* szNew)
{
    m_ConfigType = szNew;
}

// May be null if no description was read or set. The object remains the property of this
// configuration.
ConfigDefDescriptionType* ConfigDefType::GetDescription()
{
    return m_Description;
}

// Takes ownership of the new description and deletes the former one. Passing the present one again
// is harmless because of the comparison, and passing null removes the description.
void ConfigDefType::SetDescription(ConfigDefDescriptionType* szNew)
{
    if (m_Description != szNew)
        delete m_Description;
    m_Description = szNew;
}

int ConfigDefType::GetLoadSourceLength()
{
    return static_cast<int>(m_LoadSourceList.size());
}

// Can be used to add an entry: the index equal to the length makes a new one from the template.
// With no sources, 0 creates the first and 1 gives null. Use GetLoadSourceLength as the limit when
// only reading.
LoadSourceType* ConfigDefType::GetLoadSource(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_LoadSourceList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_LoadSourceList.size()))
    {
        LoadSourceType* pEntry = new LoadSourceType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The entry enters the list only after the template has been loaded, so a failure leaves
        // the list as it was.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "LoadSource",
                                      "LoadSourceType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("LoadSource");
        m_LoadSourceList.push_back(pEntry);
    }
    // Covers both cases: after a new entry was appended, Index refers to it.
    return static_cast<LoadSourceType*>(m_LoadSourceList[static_cast<size_t>(Index)]);
}

// Puts the entry at the end and sets its element name, because the readers recognise it by the
// name LoadSource. The entry belongs to this object from now on.
void ConfigDefType::AddNewLoadSource(LoadSourceType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("LoadSource");
    m_LoadSourceList.push_back(szNew);
}

zelkString ConfigDefType::GetName()
{
    return m_Name;
}

// Neither renames the element in the document nor the key in the holder's map. The document
// follows with UpdateContainedData; the key stays.
void ConfigDefType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool ConfigDefType::AutoFillTypeInfo()
{
    return true;
}

// Called with a node when reading and with null for the node when merging, where the item is
// already the active node. The entry is deleted if it could not be read.
bool ConfigDefType::AddLoadSource(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    LoadSourceType* pEntry = NewLoadSourceEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_LoadSourceList, pEntry);
    return true;
}

// Passes on the build flag and feature ID of this configuration, and names the entry as the
// element is called in the document.
LoadSourceType* ConfigDefType::NewLoadSourceEntry()
{
    LoadSourceType* pEntry = MakeNamed<LoadSourceType>(m_bBuildFromScratch, "LoadSource");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void ConfigDefType::ClearLoadSource()
{
    DataClassSupport::DeleteEntries(m_LoadSourceList);
}

// Stores the condition on Name in a new shared string. If no element is given, the last known
// condition is kept, which is better than losing the way to the element.
void ConfigDefType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}

// The description is a single pointer and may be null; the list may contain null entries. Both are
// tested, and everything else below is asked to release pData.
void ConfigDefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_Description != nullptr)
        m_Description->ReleaseDocumentReference(pData);
    for (TypedDataContainer* pEntry : m_LoadSourceList)
    {
        if (pEntry != nullptr)
            static_cast<LoadSourceType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}

// ConfigDefDescriptionType

ConfigDefDescriptionType::ConfigDefDescriptionType(bool bBuildFromScratch)
    : ConfigDefDescriptionType(bBuildFromScratch, "Description")
{
}

// Called Description by default. All content is in the list of texts, which starts empty.
ConfigDefDescriptionType::ConfigDefDescriptionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ConfigDefDescriptionType::~ConfigDefDescriptionType()
{
}

// A configuration has a single description, so its holder selects it by element name and needs no
// condition.
zelkString ConfigDefDescriptionType::GetElementPredicate()
{
    return zelkString();
}

// Nothing is held below the description except texts, so clearing its own pointer is enough.
void ConfigDefDescriptionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ConfigDefDescriptionType::GetBaseType()
{
    return "ConfigDefDescriptionType";
}

void ConfigDefDescriptionType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Adds the Doc texts of the source behind the present ones. Nothing is replaced: with one text
// here and two in the source, three are held afterwards.
bool ConfigDefDescriptionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                // Includes the full location of this description, so that Doc elements of other
                // configurations do not get into the list.
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // With the empty name the text of the item itself is read. Items that
                        // cannot be made active are skipped.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddDoc(pMergeData->GetDataStr("", 0));
                        // Makes the description active again before the next item is taken.
                        element.Reactivate();
                    }
                }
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
    return bResult;
}

zelkString ConfigDefDescriptionType::GetAttributeList()
{
    return zelkString();
}

// Returned empty but not null, ready to receive merge attributes; the caller frees it.
ParameterList* ConfigDefDescriptionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The texts come over through LoadCopy, and afterwards the two objects are independent. Null is
// returned for a read-only description.
TypedDataContainer* ConfigDefDescriptionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigDefDescriptionType* pCopy = new ConfigDefDescriptionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Called by ConfigDefType with -1, so neither a condition nor a position is part of the search:
// the element is found below the parent query by its name.
bool ConfigDefDescriptionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // Each text is given its own Doc element; since &= does not stop at a failure, the rest
        // are still written.
        for (const zelkString& sValue : m_DocList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "Doc", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Makes a new Description element even if there are no texts; it then has no Doc children.
bool ConfigDefDescriptionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (const zelkString& sValue : m_DocList)
            bResult &= CreateTextNode(pElement, element.Document(), "Doc", sValue);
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

// There is just the list to write, in its order. The first Doc that cannot be written ends the
// method with false.
bool ConfigDefDescriptionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigDefDescriptionType& self = static_cast<ConfigDefDescriptionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (const zelkString& sValue : self.m_DocList)
    {
        if (!writer.Text("Doc", sValue))
            return false;
    }
    return true;
}

// Transfers the texts to the Doc elements that the document already has. The object must not be
// read-only; without a loaded document the call has no effect and returns true.
bool ConfigDefDescriptionType::UpdateContainedData()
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
        {
            const zelkString sListId = element.Query() + "/Doc";
            if (m_ContainedData->LoadNodeList("Doc", sListId.c_str(), 0))
            {
                // Text and node are paired by index, which holds as long as the list has the order
                // in which it was read.
                for (size_t i = 0; i < m_DocList.size(); ++i)
                {
                    // Where no node can be made active for an index, the text stays in memory
                    // only.
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_DocList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            // Releases the list under the same identifier it was loaded with, also if loading gave
            // nothing.
            m_ContainedData->ReleaseNodeList(sListId.c_str());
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

// Appends the text of each Doc child in document order. Texts already held are not removed by this
// method, so call ResetDataMembers before reading into a used object.
bool ConfigDefDescriptionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild));
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Requests the text at Child and appends it at ChildEnd, so the order of the list is the order in
// which the elements end.
void ConfigDefDescriptionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigDefDescriptionType& self = static_cast<ConfigDefDescriptionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Doc"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// Built when the program starts, so that the writer and the event reader find the functions of
// this type.
const DataTextRegistration kConfigDefDescriptionTypeText(typeid(ConfigDefDescriptionType), &ConfigDefDescriptionType::WriteMembersText);
const DataEventRegistration kConfigDefDescriptionTypeEvents(typeid(ConfigDefDescriptionType), &ConfigDefDescriptionType::ReadMemberEvents);
} // namespace

void ConfigDefDescriptionType::ResetDataMembers()
{
    ClearDoc();
}

int ConfigDefDescriptionType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

// An index equal to the number of texts appends an empty one. With one text, GetDoc(1) makes the
// length 2 and returns an empty string, and GetDoc(5) returns an empty string without any change.
zelkString ConfigDefDescriptionType::GetDoc(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_DocList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_DocList.size()))
        m_DocList.push_back(zelkString());
    return m_DocList[static_cast<size_t>(Index)];
}

// Makes its own string from the characters, so the caller's buffer is not needed after the call.
void ConfigDefDescriptionType::AddNewDoc(const char* szNew)
{
    m_DocList.push_back(zelkString(szNew));
}

bool ConfigDefDescriptionType::AutoFillTypeInfo()
{
    return true;
}

// The way in for texts that come from a document, whether it is merged, read by nodes or read by
// events.
void ConfigDefDescriptionType::AddDoc(zelkString sNew)
{
    m_DocList.push_back(sNew);
}

void ConfigDefDescriptionType::ClearDoc()
{
    m_DocList.clear();
}

// LoadSourceType

LoadSourceType::LoadSourceType(bool bBuildFromScratch)
    : LoadSourceType(bBuildFromScratch, "LoadSource")
{
}

// The locations are a separate object that exists only once it has been read or set, hence null at
// the start.
LoadSourceType::LoadSourceType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_SourceLocations(nullptr)
{
}

// Owns the locations; deleting null has no effect.
LoadSourceType::~LoadSourceType()
{
    delete m_SourceLocations;
}

// A load source has no attributes, so its holder goes by the position in the list.
zelkString LoadSourceType::GetElementPredicate()
{
    return zelkString();
}

// The locations refer to the same document as this entry, so the request goes on to them after the
// own pointer has been handled.
void LoadSourceType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString LoadSourceType::GetBaseType()
{
    return "LoadSourceType";
}

void LoadSourceType::GetProperties(ParameterList& pList)
{
    pList.Add(m_SourceType.c_str(), ParameterList::dcString, "SourceType", false);
}

// SourceType is replaced if the source has one. The locations are merged into the present object
// if that is valid and otherwise read as new.
bool LoadSourceType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("SourceType", 0))
                m_SourceType = pMergeData->GetDataStr("SourceType", 0);
            if (pMergeData->NodeExists("SourceLocations", 0))
            {
                pMergeData->SelectNode("SourceLocations", 0);
                // Null and not valid lead to the same branch, as neither has content that could be
                // merged with.
                if (m_SourceLocations != nullptr && m_SourceLocations->Valid())
                {
                    // The name is set again before merging, because the object may have been set
                    // from outside under another element name; SetSourceLocations does not rename
                    // it.
                    m_SourceLocations->SetContainerName("SourceLocations");
                    m_SourceLocations->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // Created only if there is no object yet, so an existing one is filled and not
                    // leaked.
                    if (m_SourceLocations == nullptr)
                        m_SourceLocations = new SourceLocationType(false);
                    m_SourceLocations->SetContainerName("SourceLocations");
                    m_SourceLocations->SetFeatureID(GetFeatureID());
                    // Fetches the node that SelectNode made active, because SetContainedDataPtr is
                    // given the node to read from.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_SourceLocations->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // SelectNode has moved to the child, so the LoadSource element is made active
                // again.
                element.Reactivate();
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // The method goes on to the release below, so the locations do not keep a pointer to
        // pMergeData after an exception.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString LoadSourceType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LoadSourceType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller owns the result, which is null if this object is read-only. Container name and
// feature ID are set before the content is loaded.
TypedDataContainer* LoadSourceType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LoadSourceType* pCopy = new LoadSourceType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Receives its position from ConfigDefType. The query with this position is then the parent query
// for the locations, which puts them below the right load source.
bool LoadSourceType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SourceType", m_SourceType);
        // Dumped without a position, as there is only one such object. Its failure is remembered
        // without changing what has been written already.
        if (m_SourceLocations != nullptr)
            bResult = m_SourceLocations->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes SourceType and then the locations below a new element. pChildNode only satisfies the
// signature; the child is already in place below pElement.
bool LoadSourceType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "SourceType", m_SourceType);
        if (m_SourceLocations != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_SourceLocations->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

// The type comes before the locations, and a load source without locations writes only the type.
bool LoadSourceType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LoadSourceType& self = static_cast<LoadSourceType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("SourceType", self.m_SourceType))
        return false;
    if (self.m_SourceLocations != nullptr && !writer.Child(*self.m_SourceLocations))
        return false;
    return true;
}

// Writes the type and lets the locations update themselves if both the element and the object
// exist. Since there are no attributes, no predicate has to be remembered.
bool LoadSourceType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("SourceType", m_SourceType.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("SourceLocations", 0) && m_SourceLocations != nullptr)
            m_SourceLocations->UpdateContainedData();
        // Needed even when there are no locations in memory, because SelectNode has been tried
        // first.
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Reads the type as text and the locations as an object with children of its own. If
// SourceLocations occurs twice, the same object is read again for the second one.
bool LoadSourceType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "SourceType")
                m_SourceType = m_ContainedData->GetStringValue(pChild);
            if (sName == "SourceLocations")
            {
                // Keeps an object that is already there, so its address does not change when the
                // data is read again.
                if (m_SourceLocations == nullptr)
                    m_SourceLocations = new SourceLocationType(false);
                m_SourceLocations->SetContainerName("SourceLocations");
                m_SourceLocations->SetFeatureID(GetFeatureID());
                m_SourceLocations->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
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

// The type takes the two steps of a text, while the locations are read directly into the member at
// the Child step.
void LoadSourceType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LoadSourceType& self = static_cast<LoadSourceType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Passing the member lets the reader fill or create the object, so ChildEnd has nothing to
        // store for it.
        if (reader.ChildIs("SourceType"))
            reader.ReadChildValue();
        else if (reader.ChildIs("SourceLocations"))
            reader.ReadChildObject(self.m_SourceLocations, "SourceLocations", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("SourceType"))
            self.m_SourceType = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Both static functions receive a base reference and cast it, so registering them for exactly this
// type is what makes the cast right.
const DataTextRegistration kLoadSourceTypeText(typeid(LoadSourceType), &LoadSourceType::WriteMembersText);
const DataEventRegistration kLoadSourceTypeEvents(typeid(LoadSourceType), &LoadSourceType::ReadMemberEvents);
} // namespace

// Empties the locations but does not delete them: GetSourceLocations returns the same pointer
// afterwards.
void LoadSourceType::ResetDataMembers()
{
    m_SourceType = "";
    if (m_SourceLocations != nullptr)
        m_SourceLocations->ResetDataMembers();
}

zelkString LoadSourceType::GetSourceType()
{
    return m_SourceType;
}

void LoadSourceType::SetSourceType(const char* szNew)
{
    m_SourceType = szNew;
}

// Null until locations have been read or set. The caller must not delete the object.
SourceLocationType* LoadSourceType::GetSourceLocations()
{
    return m_SourceLocations;
}

// The former object is deleted unless it is the very one passed in; without that test, setting the
// same pointer again would leave a deleted object in the member.
void LoadSourceType::SetSourceLocations(SourceLocationType* szNew)
{
    if (m_SourceLocations != szNew)
        delete m_SourceLocations;
    m_SourceLocations = szNew;
}

bool LoadSourceType::AutoFillTypeInfo()
{
    return true;
}

// Only the locations can hold a further reference, and only if they exist.
void LoadSourceType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_SourceLocations != nullptr)
        m_SourceLocations->ReleaseDocumentReference(pData);
}

// SourceLocationType

SourceLocationType::SourceLocationType(bool bBuildFromScratch)
    : SourceLocationType(bBuildFromScratch, "SourceLocations")
{
}

// The default element name is SourceLocations, in the plural, although the type is called
// SourceLocationType.
SourceLocationType::SourceLocationType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

SourceLocationType::~SourceLocationType()
{
}

// Held once per load source and selected by its name, so there is no condition to give.
zelkString SourceLocationType::GetElementPredicate()
{
    return zelkString();
}

// Holds only strings besides its own pointer, so nothing has to be passed on.
void SourceLocationType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString SourceLocationType::GetBaseType()
{
    return "SourceLocationType";
}

void SourceLocationType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Appends the SrcPath values of the source to the list. Paths already held stay in front, and
// equal paths are not removed.
bool SourceLocationType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                // Query and list identifier in one; a different text in one of the calls below
                // would address another list.
                const zelkString sListId = element.Query() + "/SrcPath";
                if (pMergeData->LoadNodeList("SrcPath", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // Reads the item itself through the empty name and hands the text to
                        // AddSrcPath.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddSrcPath(pMergeData->GetDataStr("", 0));
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        // Also run when no matching element was found, so the caller gets pMergeData back with its
        // own query.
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

zelkString SourceLocationType::GetAttributeList()
{
    return zelkString();
}

// An empty list without attributes, allocated for the caller.
ParameterList* SourceLocationType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// A copy that shares nothing with this object except the lookup reference passed to LoadCopy. It
// is refused for a read-only object.
TypedDataContainer* SourceLocationType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    SourceLocationType* pCopy = new SourceLocationType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// The element lies below the query of its load source, which includes that source's position, so
// paths of different sources do not mix.
bool SourceLocationType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // Writes the paths in list order and goes on after a failure.
        for (const zelkString& sValue : m_SrcPathList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "SrcPath", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds a SourceLocations element with one SrcPath per value. If it cannot be created, false is
// returned and nothing is written.
bool SourceLocationType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (const zelkString& sValue : m_SrcPathList)
            bResult &= CreateTextNode(pElement, element.Document(), "SrcPath", sValue);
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

// Only the list is written, after the Attributes step has passed without output.
bool SourceLocationType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    SourceLocationType& self = static_cast<SourceLocationType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (const zelkString& sValue : self.m_SrcPathList)
    {
        if (!writer.Text("SrcPath", sValue))
            return false;
    }
    return true;
}

// Changes the text of existing SrcPath elements. Paths are matched by index, and one without a
// node in the document is not added to it.
bool SourceLocationType::UpdateContainedData()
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
        {
            const zelkString sListId = element.Query() + "/SrcPath";
            if (m_ContainedData->LoadNodeList("SrcPath", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_SrcPathList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_SrcPathList[i].c_str(), 0);
                    // Lets the next index start from the SourceLocations element again, also after
                    // an item that could not be made active.
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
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

// Collects the text of the SrcPath children in document order; other children are ignored. The
// method adds to the list and does not empty it first.
bool SourceLocationType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "SrcPath")
                AddSrcPath(m_ContainedData->GetStringValue(pChild));
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Each path takes two steps, the request at Child and the storing at ChildEnd. Requesting it is
// necessary, since ChildValue has nothing to offer for a child that was not read.
void SourceLocationType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SourceLocationType& self = static_cast<SourceLocationType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("SrcPath"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("SrcPath"))
            self.AddSrcPath(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// Connects SourceLocationType with its writer and event handler at static initialization.
const DataTextRegistration kSourceLocationTypeText(typeid(SourceLocationType), &SourceLocationType::WriteMembersText);
const DataEventRegistration kSourceLocationTypeEvents(typeid(SourceLocationType), &SourceLocationType::ReadMemberEvents);
} // namespace

void SourceLocationType::ResetDataMembers()
{
    ClearSrcPath();
}

int SourceLocationType::GetSrcPathLength()
{
    return static_cast<int>(m_SrcPathList.size());
}

// Reading at the index equal to the length adds an empty path. With three paths, 0 to 2 return
// them, 3 adds a fourth, and 4 returns an empty string. When going through the paths, stop before
// GetSrcPathLength.
zelkString SourceLocationType::GetSrcPath(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_SrcPathList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_SrcPathList.size()))
        m_SrcPathList.push_back(zelkString());
    return m_SrcPathList[static_cast<size_t>(Index)];
}

// Adds a path given by a caller; it reaches a new document through the writers, while
// UpdateContainedData uses only elements that already exist.
void SourceLocationType::AddNewSrcPath(const char* szNew)
{
    m_SrcPathList.push_back(zelkString(szNew));
}

bool SourceLocationType::AutoFillTypeInfo()
{
    return true;
}

// Adds a path read from a document and keeps the order in which they are read.
void SourceLocationType::AddSrcPath(zelkString sNew)
{
    m_SrcPathList.push_back(sNew);
}

void SourceLocationType::ClearSrcPath()
{
    m_SrcPathList.clear();
}

// FactoryConfigType

FactoryConfigType::FactoryConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    // The base class takes only the build flag, so the element name is set in the body.
    SetContainerName("FactoryConfig");
}

// Frees the Factory entries through map and list together, since each entry is known to both.
FactoryConfigType::~FactoryConfigType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapFactoryList, m_FactoryList);
}

// The factory configuration has no attributes that could identify it.
zelkString FactoryConfigType::GetElementPredicate()
{
    return zelkString();
}

// An entry holds its own copy of the document pointer, so clearing only the one here would leave
// the others in place.
void FactoryConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString FactoryConfigType::GetBaseType()
{
    return "FactoryConfigType";
}

void FactoryConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Goes through the Factory elements of the source and merges each with the entry of the same name.
// Entries that the source does not mention remain unchanged.
bool FactoryConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // Limits the query to the factories below this element and names the list for the
                // calls that follow.
                const zelkString sListId = element.Query() + "/Factory";
                if (pMergeData->LoadNodeList("Factory", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The attribute is called name in small letters here, and it must be
                            // written the same way in the call to MergeElement, as XML names are
                            // case-sensitive.
                            const zelkString sKey = pMergeData->GetDataStr("@name", 0);
                            MergeElement(sFeatureID, m_MapFactoryList, m_FactoryList, pMergeData,
                                         new FactoryType(false), sKey, "name", "Factory");
                        }
                        // Sets the starting point for the next item, whatever became of this one.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // The result is only noted, since the entries must let go of pMergeData whether or not the
        // merge succeeded.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString FactoryConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* FactoryConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Creates the copy with false for the build flag and then loads it from the document or the
// members. The caller owns it; a read-only object gives null.
TypedDataContainer* FactoryConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    FactoryConfigType* pCopy = new FactoryConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Provides the parent query for the factories and has no text of its own to write. If the element
// cannot be had, the factories are skipped and the result is true.
bool FactoryConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_FactoryList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Factories are identified by name, so they need no position. An entry that fails does
            // not keep the next from being dumped.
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

// Produces the factories as nodes below a new FactoryConfig element, with the merge attributes
// passed through to each if the caller wants them.
bool FactoryConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_FactoryList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // The null test comes first and protects the call after it; a null entry is not
            // counted as a failure.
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

// Hands each factory to the writer in list order and stops as soon as one cannot be written.
bool FactoryConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    FactoryConfigType& self = static_cast<FactoryConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_FactoryList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Looks up the element of each factory in the document and leaves the writing to the entry.
// Factories without an element are passed over.
bool FactoryConfigType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_FactoryList)
        {
            if (pEntry == nullptr)
                continue;
            FactoryType* pTyped = static_cast<FactoryType*>(pEntry);
            // The condition names the factory as the document does. If Setname changed it from A
            // to B, searching for B would find nothing before the update.
            const zelkString sQuery = DataClassSupport::UpdateQuery("Factory", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Brings the active node from the Factory element back to FactoryConfig for the next
            // search.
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

// Adds an entry for each Factory child. Reading goes on if one is refused, so true means that the
// element was gone through and not that each factory was taken.
bool FactoryConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The key is read directly from the child, as the entry does not exist yet.
            if (sName == "Factory")
                AddFactory(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "name"));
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

// A Factory element is read by an entry of its own, which is created at the start of the element
// and stored at its end under the key read at the start.
void FactoryConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    FactoryConfigType& self = static_cast<FactoryConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Factory"))
            reader.ReadChildEntry(self.NewFactoryEntry(), reader.ChildAttribute("name"));
        break;
    case DataEventReader::ChildEnd:
        // Hands the finished entry over; after a duplicate name it no longer exists, and reading
        // continues with the next element.
        if (reader.ChildIs("Factory"))
            self.KeepFactoryEntry(reader.TakeChildEntry<FactoryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Allow the functions to be found by the type of an object at run time.
const DataTextRegistration kFactoryConfigTypeText(typeid(FactoryConfigType), &FactoryConfigType::WriteMembersText);
const DataEventRegistration kFactoryConfigTypeEvents(typeid(FactoryConfigType), &FactoryConfigType::ReadMemberEvents);
} // namespace

void FactoryConfigType::ResetDataMembers()
{
    ClearFactory();
}

int FactoryConfigType::GetFactoryLength()
{
    return static_cast<int>(m_FactoryList.size());
}

// Gives null outside the list and never adds an entry. The pointer is valid until the entry is
// removed or the list is cleared.
FactoryType* FactoryConfigType::GetFactory(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_FactoryList.size()))
        return nullptr;
    return static_cast<FactoryType*>(m_FactoryList[static_cast<size_t>(Index)]);
}

// Goes through the map with the name used when adding. Null is returned if there is no such name.
FactoryType* FactoryConfigType::GetFactory(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapFactoryList.getValue(sName, pEntry);
    return static_cast<FactoryType*>(pEntry);
}

// Ownership passes to this object. The name given is the key for later searches and should be the
// one the factory carries, because RemoveFactory compares with the factory's own name.
void FactoryConfigType::AddNewFactory(FactoryType* szNew, const zelkString& sName)
{
    m_MapFactoryList.setValue(sName, szNew);
    m_FactoryList.push_back(szNew);
}

// Searches the list and not the map, because the feature ID must match too and because the name is
// compared as it is now.
bool FactoryConfigType::RemoveFactory(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_FactoryList.begin(); it != m_FactoryList.end(); ++it)
    {
        FactoryType* pEntry = static_cast<FactoryType*>(*it);
        if (pEntry == nullptr || pEntry->Getname() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_FactoryList, pEntry);
        // Before the entry is deleted, each key that leads to it is removed, so GetFactory cannot
        // return a dangling pointer.
        DataClassSupport::EraseMappingsOf(m_MapFactoryList, pEntry);
        delete pEntry;
        // Continuing would use an iterator into a vector that has been changed.
        return true;
    }
    return false;
}

bool FactoryConfigType::AutoFillTypeInfo()
{
    return true;
}

// Succeeds only if the entry was read and its name was still free. In both other cases the entry
// has already been deleted when false comes back.
bool FactoryConfigType::AddFactory(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    FactoryType* pEntry = NewFactoryEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepFactoryEntry(pEntry, sName);
}

// The feature ID is taken from this object, so entries read from a document can later be removed
// by name and feature ID together.
FactoryType* FactoryConfigType::NewFactoryEntry()
{
    FactoryType* pEntry = MakeNamed<FactoryType>(m_bBuildFromScratch, "Factory");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Checks the name through the map before the list is touched. A refused entry is deleted and
// reported with error -2.
bool FactoryConfigType::KeepFactoryEntry(FactoryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapFactoryList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Factory, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_FactoryList, pEntry);
    return true;
}

// Deletes the factories and leaves list and map empty at the same time.
void FactoryConfigType::ClearFactory()
{
    DataClassSupport::DeleteEntries(m_MapFactoryList, m_FactoryList);
}

// Called after reading and merging as well as from ReleaseDocumentReference; entries that refer to
// another document are not changed by it.
void FactoryConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_FactoryList)
    {
        if (pEntry != nullptr)
            static_cast<FactoryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}

// FactoryType

FactoryType::FactoryType(bool bBuildFromScratch)
    : FactoryType(bBuildFromScratch, "Factory")
{
}

// Sets no values beyond the element name and the flag, as the four values are texts and start
// empty.
FactoryType::FactoryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

FactoryType::~FactoryType()
{
}

// Gives FactoryConfigType the condition for finding this element. Until the element has been read
// or written once, the condition comes from the current name.
zelkString FactoryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// The comparison matters after a merge, when the call concerns the merged document and not
// necessarily the one this entry came from.
void FactoryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString FactoryType::GetBaseType()
{
    return "FactoryType";
}

// Reports the three child texts and the name, each under the spelling used in the document, with
// name in small letters.
void FactoryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_LibraryPath.c_str(), ParameterList::dcString, "LibraryPath", false);
    pList.Add(m_LibraryPathDebug.c_str(), ParameterList::dcString, "LibraryPathDebug", false);
    pList.Add(m_ComponentClassFactory.c_str(), ParameterList::dcString, "ComponentClassFactory", false);
    pList.Add(m_name.c_str(), ParameterList::dcString, "name", false);
}

// Replaces a value only if the source element contains it. To change just the debug path, a source
// needs the name for the match and LibraryPathDebug.
bool FactoryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("LibraryPath", 0))
                m_LibraryPath = pMergeData->GetDataStr("LibraryPath", 0);
            if (pMergeData->NodeExists("LibraryPathDebug", 0))
                m_LibraryPathDebug = pMergeData->GetDataStr("LibraryPathDebug", 0);
            if (pMergeData->NodeExists("ComponentClassFactory", 0))
                m_ComponentClassFactory = pMergeData->GetDataStr("ComponentClassFactory", 0);
            if (pMergeData->NodeExists("@name", 0))
                m_name = pMergeData->GetDataStr("@name", 0);
        }
        // Ends the work on pMergeData by restoring its query, whether or not the element was
        // found.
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

// With the name Disk the condition is @name= followed by the quoted Disk and a space.
// DumpMergeContents puts it in brackets behind the element name.
zelkString FactoryType::GetAttributeList()
{
    zelkString sList = "@name=" + QuoteXPathValue(m_name) + " ";
    return sList;
}

// Returns a new list with the one attribute; DumpMergeContentsII takes it into a unique_ptr.
ParameterList* FactoryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_name.c_str(), ParameterList::dcString, "name", false);
    return pList;
}

// Produces a second object with the same name and feature ID. As it would have the same key, a
// holder with unique names needs a different one for it.
TypedDataContainer* FactoryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    FactoryType* pCopy = new FactoryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Searches the output by the factory's name and puts the three texts into the element found.
// Without an element nothing is written and true is returned.
bool FactoryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LibraryPath", m_LibraryPath);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LibraryPathDebug", m_LibraryPathDebug);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ComponentClassFactory", m_ComponentClassFactory);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Creates a fresh element with the name as attribute and the three texts as children, in the order
// used by the other writers.
bool FactoryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "LibraryPath", m_LibraryPath);
        bResult &= CreateTextNode(pElement, element.Document(), "LibraryPathDebug", m_LibraryPathDebug);
        bResult &= CreateTextNode(pElement, element.Document(), "ComponentClassFactory", m_ComponentClassFactory);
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

// First step: the name as attribute. Other step: the three texts, ending at the first one that
// fails.
bool FactoryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    FactoryType& self = static_cast<FactoryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("name", self.m_name.c_str());
        return true;
    }
    if (!writer.Text("LibraryPath", self.m_LibraryPath))
        return false;
    if (!writer.Text("LibraryPathDebug", self.m_LibraryPathDebug))
        return false;
    if (!writer.Text("ComponentClassFactory", self.m_ComponentClassFactory))
        return false;
    return true;
}

// Writes the texts and then the name, after which the element is known by the new name. Nothing is
// done without a loaded document or a matching element.
bool FactoryType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("LibraryPath", m_LibraryPath.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("LibraryPathDebug", m_LibraryPathDebug.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ComponentClassFactory", m_ComponentClassFactory.c_str(), 0);
        element.Reactivate();
        // Last of the four, since the name identifies the element; after it the remembered
        // predicate is renewed.
        bResult = m_ContainedData->SetDataStr("@name", m_name.c_str(), 0);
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

// Reads the three texts from the children and the name from the element itself. A text that is
// missing in the document leaves the member as it was.
bool FactoryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "LibraryPath")
                m_LibraryPath = m_ContainedData->GetStringValue(pChild);
            if (sName == "LibraryPathDebug")
                m_LibraryPathDebug = m_ContainedData->GetStringValue(pChild);
            if (sName == "ComponentClassFactory")
                m_ComponentClassFactory = m_ContainedData->GetStringValue(pChild);
        }
        m_name = m_ContainedData->GetAttribValue(pNode, "name");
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

// The name and the predicate come with the attributes, the three texts with the children. Both are
// then in the state that PopulateDataMembers would produce.
void FactoryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    FactoryType& self = static_cast<FactoryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("name", self.m_name);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // Has to contain the same names as the ChildEnd case, because a text not requested here is
        // not available there.
        if (reader.ChildIs("LibraryPath") || reader.ChildIs("LibraryPathDebug") ||
            reader.ChildIs("ComponentClassFactory"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("LibraryPath"))
            self.m_LibraryPath = reader.ChildValue();
        else if (reader.ChildIs("LibraryPathDebug"))
            self.m_LibraryPathDebug = reader.ChildValue();
        else if (reader.ChildIs("ComponentClassFactory"))
            self.m_ComponentClassFactory = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// One registration for writing and one for reading by events, both for FactoryType itself.
const DataTextRegistration kFactoryTypeText(typeid(FactoryType), &FactoryType::WriteMembersText);
const DataEventRegistration kFactoryTypeEvents(typeid(FactoryType), &FactoryType::ReadMemberEvents);
} // namespace

// The predicate remains, so the element in the document can still be found after the values have
// been emptied.
void FactoryType::ResetDataMembers()
{
    m_LibraryPath = "";
    m_LibraryPathDebug = "";
    m_ComponentClassFactory = "";
    m_name = "";
}

zelkString FactoryType::GetLibraryPath()
{
    return m_LibraryPath;
}

void FactoryType::SetLibraryPath(const char* szNew)
{
    m_LibraryPath = szNew;
}

zelkString FactoryType::GetLibraryPathDebug()
{
    return m_LibraryPathDebug;
}

void FactoryType::SetLibraryPathDebug(const char* szNew)
{
    m_LibraryPathDebug = szNew;
}

zelkString FactoryType::GetComponentClassFactory()
{
    return m_ComponentClassFactory;
}

void FactoryType::SetComponentClassFactory(const char* szNew)
{
    m_ComponentClassFactory = szNew;
}

zelkString FactoryType::Getname()
{
    return m_name;
}

// The holder's key and the document are not changed with it; UpdateContainedData carries the new
// name into the document.
void FactoryType::Setname(const char* szNew)
{
    m_name = szNew;
}

bool FactoryType::AutoFillTypeInfo()
{
    return true;
}

// Takes the name from the element, so that it is the document's and not the member's. The result
// replaces the former one.
void FactoryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"name"}, &QuoteXPathValue));
}

// DeviceConfigType

DeviceConfigType::DeviceConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    // Sets the element name in the body, as the base constructor accepts only the build flag.
    SetContainerName("DeviceConfig");
}

// The device entries are owned here and freed with the object.
DeviceConfigType::~DeviceConfigType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDeviceEntryList, m_DeviceEntryList);
}

// No attributes and hence no condition; the element is identified by its name.
zelkString DeviceConfigType::GetElementPredicate()
{
    return zelkString();
}

// Reaches the devices as well, because each of them may hold the same pointer.
void DeviceConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DeviceConfigType::GetBaseType()
{
    return "DeviceConfigType";
}

void DeviceConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Works through the DeviceEntry elements of the source and matches them by name. sFeatureID tells
// MergeElement on whose behalf the change is made, and devices not mentioned stay as they are.
bool DeviceConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // Kept in a variable because loading, counting, selecting and releasing all have
                // to name the same list.
                const zelkString sListId = element.Query() + "/DeviceEntry";
                if (pMergeData->LoadNodeList("DeviceEntry", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // Belongs to the item made active in the line before; the key and the
                            // attribute name given to MergeElement must refer to the same
                            // attribute.
                            const zelkString sKey = pMergeData->GetDataStr("@name", 0);
                            MergeElement(sFeatureID, m_MapDeviceEntryList, m_DeviceEntryList, pMergeData,
                                         new DeviceEntryType(false), sKey, "name", "DeviceEntry");
                        }
                        // Returns to the DeviceConfig element so that the following item is not
                        // sought from within this one.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Execution continues with the release, which must not be skipped after an exception.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString DeviceConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* DeviceConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Gives a new object that the caller has to free, or null with an error set if this one is
// read-only.
TypedDataContainer* DeviceConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DeviceConfigType* pCopy = new DeviceConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Contributes only the query of the DeviceConfig element; all the text below it comes from the
// entries.
bool DeviceConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DeviceEntryList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Every device is tried, as the call precedes the && that combines the results.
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

// Creates the element, then one child per device. If a device fails the others are still built,
// and the caller sees false along with the finished node.
bool DeviceConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DeviceEntryList)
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

// The devices are written in list order, which is the order in which they were read or added.
bool DeviceConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DeviceConfigType& self = static_cast<DeviceConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DeviceEntryList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Has each device write its values into its own element. A read-only object fails; one without a
// document has nothing to do and succeeds.
bool DeviceConfigType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DeviceEntryList)
        {
            if (pEntry == nullptr)
                continue;
            DeviceEntryType* pTyped = static_cast<DeviceEntryType*>(pEntry);
            // Relies on the condition remembered when the device was read, which still fits after
            // Setname.
            const zelkString sQuery = DataClassSupport::UpdateQuery("DeviceEntry", pTyped->GetElementPredicate());
            // Makes the device's element active before its update, as the entry works on the same
            // document from there.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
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

// Builds the list from the DeviceEntry children. Duplicate names are refused one by one without
// ending the loop.
bool DeviceConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DeviceEntry")
                AddDeviceEntry(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "name"));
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

// Opens an entry at the start of a DeviceEntry element and files it at the end. The object is
// reached through self, because the function is static and can be registered as a plain pointer.
void DeviceConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DeviceConfigType& self = static_cast<DeviceConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DeviceEntry"))
            reader.ReadChildEntry(self.NewDeviceEntryEntry(), reader.ChildAttribute("name"));
        break;
    case DataEventReader::ChildEnd:
        // The key is the name read at the start of the element. The entry is kept or deleted by
        // the call, so there is nothing to clean up here.
        if (reader.ChildIs("DeviceEntry"))
            self.KeepDeviceEntryEntry(reader.TakeChildEntry<DeviceEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Register the type's functions once per program, during static initialization.
const DataTextRegistration kDeviceConfigTypeText(typeid(DeviceConfigType), &DeviceConfigType::WriteMembersText);
const DataEventRegistration kDeviceConfigTypeEvents(typeid(DeviceConfigType), &DeviceConfigType::ReadMemberEvents);
} // namespace

void DeviceConfigType::ResetDataMembers()
{
    ClearDeviceEntry();
}

int DeviceConfigType::GetDeviceEntryLength()
{
    return static_cast<int>(m_DeviceEntryList.size());
}

// The upper limit is excluded, so reading past the last device gives null and does not create one.
DeviceEntryType* DeviceConfigType::GetDeviceEntry(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DeviceEntryList.size()))
        return nullptr;
    return static_cast<DeviceEntryType*>(m_DeviceEntryList[static_cast<size_t>(Index)]);
}

// Returns null for an unknown name. A device renamed with Setname is still found only under the
// name it was added with.
DeviceEntryType* DeviceConfigType::GetDeviceEntry(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDeviceEntryList.getValue(sName, pEntry);
    return static_cast<DeviceEntryType*>(pEntry);
}

// The device becomes the property of this object. Its container name is not changed here, in
// contrast to the unkeyed lists, so it should be DeviceEntry already, the name the readers look
// for.
void DeviceConfigType::AddNewDeviceEntry(DeviceEntryType* szNew, const zelkString& sName)
{
    m_MapDeviceEntryList.setValue(sName, szNew);
    m_DeviceEntryList.push_back(szNew);
}

// Name and feature ID both have to agree, so a device that came with another feature is not
// removed by mistake. After true the device no longer exists.
bool DeviceConfigType::RemoveDeviceEntry(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DeviceEntryList.begin(); it != m_DeviceEntryList.end(); ++it)
    {
        DeviceEntryType* pEntry = static_cast<DeviceEntryType*>(*it);
        if (pEntry == nullptr || pEntry->Getname() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DeviceEntryList, pEntry);
        // Takes away the keys that lead to the device, including one that is older than its
        // present name.
        DataClassSupport::EraseMappingsOf(m_MapDeviceEntryList, pEntry);
        delete pEntry;
        return true;
    }
    return false;
}

bool DeviceConfigType::AutoFillTypeInfo()
{
    return true;
}

// Joins the steps for one device: create, read, store. Failing to read and meeting a name that is
// taken both give false, with the entry deleted.
bool DeviceConfigType::AddDeviceEntry(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DeviceEntryType* pEntry = NewDeviceEntryEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDeviceEntryEntry(pEntry, sName);
}

// The one place where devices are prepared for reading, used by AddDeviceEntry and by the event
// reader.
DeviceEntryType* DeviceConfigType::NewDeviceEntryEntry()
{
    DeviceEntryType* pEntry = MakeNamed<DeviceEntryType>(m_bBuildFromScratch, "DeviceEntry");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Owns the entry from the moment of the call. Only a name that is free in the map gets the entry
// into the list as well.
bool DeviceConfigType::KeepDeviceEntryEntry(DeviceEntryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDeviceEntryList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DeviceEntry, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DeviceEntryList, pEntry);
    return true;
}

// Deletes the devices, so pointers to them held elsewhere become invalid.
void DeviceConfigType::ClearDeviceEntry()
{
    DataClassSupport::DeleteEntries(m_MapDeviceEntryList, m_DeviceEntryList);
}

// Skips null entries and lets each device compare pData with its own pointer.
void DeviceConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DeviceEntryList)
    {
        if (pEntry != nullptr)
            static_cast<DeviceEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}

// DeviceEntryType

DeviceEntryType::DeviceEntryType(bool bBuildFromScratch)
    : DeviceEntryType(bBuildFromScratch, "DeviceEntry")
{
}

// Uses the element name given by the caller, or DeviceEntry through the other constructor.
DeviceEntryType::DeviceEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DeviceEntryType::~DeviceEntryType()
{
}

// Returns what DeviceConfigType needs to find the element. An empty remembered text is treated
// like none, so the current name is used in that case too.
zelkString DeviceEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Leaves the values alone: they are members and remain usable without the document.
void DeviceEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString DeviceEntryType::GetBaseType()
{
    return "DeviceEntryType";
}

// All four values are texts and are reported, the attribute name among them.
void DeviceEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_FactoryName.c_str(), ParameterList::dcString, "FactoryName", false);
    pList.Add(m_FactoryMethod.c_str(), ParameterList::dcString, "FactoryMethod", false);
    pList.Add(m_InitializeString.c_str(), ParameterList::dcString, "InitializeString", false);
    pList.Add(m_name.c_str(), ParameterList::dcString, "name", false);
}

// An element in the source replaces the value, a missing one keeps it. An element that is present
// but empty is present all the same, so the value is then replaced.
bool DeviceEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("FactoryName", 0))
                m_FactoryName = pMergeData->GetDataStr("FactoryName", 0);
            if (pMergeData->NodeExists("FactoryMethod", 0))
                m_FactoryMethod = pMergeData->GetDataStr("FactoryMethod", 0);
            if (pMergeData->NodeExists("InitializeString", 0))
                m_InitializeString = pMergeData->GetDataStr("InitializeString", 0);
            // Read like the others, although it normally equals the present name, as the entry was
            // matched by it.
            if (pMergeData->NodeExists("@name", 0))
                m_name = pMergeData->GetDataStr("@name", 0);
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

// Describes the device by its current name in quoted form, as needed inside the brackets of a
// query.
zelkString DeviceEntryType::GetAttributeList()
{
    zelkString sList = "@name=" + QuoteXPathValue(m_name) + " ";
    return sList;
}

// Holds the single attribute for the node that is built. The receiver frees it.
ParameterList* DeviceEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_name.c_str(), ParameterList::dcString, "name", false);
    return pList;
}

// Independent of this device and owned by the caller. AddNewDeviceEntry can take it over, given a
// name that is not yet used.
TypedDataContainer* DeviceEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DeviceEntryType* pCopy = new DeviceEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Looks for the device by name below the parent query, then appends its three texts. The condition
// includes the merge attributes if the caller asks for them.
bool DeviceEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FactoryName", m_FactoryName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FactoryMethod", m_FactoryMethod);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "InitializeString", m_InitializeString);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Adds the device as a new node with its name as attribute. When no node can be made the result is
// false, and pPassedCurrent is not assigned.
bool DeviceEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "FactoryName", m_FactoryName);
        bResult &= CreateTextNode(pElement, element.Document(), "FactoryMethod", m_FactoryMethod);
        bResult &= CreateTextNode(pElement, element.Document(), "InitializeString", m_InitializeString);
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

// Writes the name in the step for attributes and the three texts in the other. A false result
// tells the caller that the output is incomplete.
bool DeviceEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DeviceEntryType& self = static_cast<DeviceEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("name", self.m_name.c_str());
        return true;
    }
    if (!writer.Text("FactoryName", self.m_FactoryName))
        return false;
    if (!writer.Text("FactoryMethod", self.m_FactoryMethod))
        return false;
    if (!writer.Text("InitializeString", self.m_InitializeString))
        return false;
    return true;
}

// Puts the values into the element they were read from. With no document or no such element it
// returns true, since nothing had to be written.
bool DeviceEntryType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("FactoryName", m_FactoryName.c_str(), 0);
        // Keeps the relative names right: each of them is looked up from the DeviceEntry element.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("FactoryMethod", m_FactoryMethod.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("InitializeString", m_InitializeString.c_str(), 0);
        element.Reactivate();
        // The name follows the texts, and the predicate follows the name, so the next update finds
        // the element by what it now contains.
        bResult = m_ContainedData->SetDataStr("@name", m_name.c_str(), 0);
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

// Takes the texts from the child elements and the name from the attribute of pNode. False means
// that the node or document was missing or that an exception occurred.
bool DeviceEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "FactoryName")
                m_FactoryName = m_ContainedData->GetStringValue(pChild);
            if (sName == "FactoryMethod")
                m_FactoryMethod = m_ContainedData->GetStringValue(pChild);
            if (sName == "InitializeString")
                m_InitializeString = m_ContainedData->GetStringValue(pChild);
        }
        m_name = m_ContainedData->GetAttribValue(pNode, "name");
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

// Fills the device step by step as the reader moves on. Steps that are not listed need no action
// and end in the default case.
void DeviceEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DeviceEntryType& self = static_cast<DeviceEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("name", self.m_name);
        // Left out if a derived type builds the predicate from its own set of attributes.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("FactoryName") || reader.ChildIs("FactoryMethod") || reader.ChildIs("InitializeString"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("FactoryName"))
            self.m_FactoryName = reader.ChildValue();
        else if (reader.ChildIs("FactoryMethod"))
            self.m_FactoryMethod = reader.ChildValue();
        else if (reader.ChildIs("InitializeString"))
            self.m_InitializeString = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Allow devices to be written and read through a base reference, with the type as the key.
const DataTextRegistration kDeviceEntryTypeText(typeid(DeviceEntryType), &DeviceEntryType::WriteMembersText);
const DataEventRegistration kDeviceEntryTypeEvents(typeid(DeviceEntryType), &DeviceEntryType::ReadMemberEvents);
} // namespace

// Clears the values only. The holder keeps the device in its list and under its key.
void DeviceEntryType::ResetDataMembers()
{
    m_FactoryName = "";
    m_FactoryMethod = "";
    m_InitializeString = "";
    m_name = "";
}

zelkString DeviceEntryType::GetFactoryName()
{
    return m_FactoryName;
}

void DeviceEntryType::SetFactoryName(const char* szNew)
{
    m_FactoryName = szNew;
}

zelkString DeviceEntryType::GetFactoryMethod()
{
    return m_FactoryMethod;
}

void DeviceEntryType::SetFactoryMethod(const char* szNew)
{
    m_FactoryMethod = szNew;
}

zelkString DeviceEntryType::GetInitializeString()
{
    return m_InitializeString;
}

void DeviceEntryType::SetInitializeString(const char* szNew)
{
    m_InitializeString = szNew;
}

zelkString DeviceEntryType::Getname()
{
    return m_name;
}

// Sets the member; the element in the document is still found by the old name, because the
// predicate was remembered from there.
void DeviceEntryType::Setname(const char* szNew)
{
    m_name = szNew;
}

bool DeviceEntryType::AutoFillTypeInfo()
{
    return true;
}

// Called with the node just read or the element just written, so that the condition always
// reflects the document. Null leaves the former condition in force.
void DeviceEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"name"}, &QuoteXPathValue));
}
