// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "FunctionHandlerMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "FunctionHandlerType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// FunctionHandlerMapType

FunctionHandlerMapType::FunctionHandlerMapType(bool bBuildFromScratch)
    : FunctionHandlerMapType(bBuildFromScratch, "FunctionHandlerMap")
{
}

// The entry list and its map by language start out empty and are filled by reading, merging or
// AddNewFunctionHandler.
FunctionHandlerMapType::FunctionHandlerMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

FunctionHandlerMapType::~FunctionHandlerMapType()
{
    // List and map hold the same pointers, so both go to one helper. Freeing the entries through
    // each container in turn would delete them twice.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapFunctionHandlerList, m_FunctionHandlerList);
}

// This element has no attributes of its own to be told apart by, so the predicate is empty and the
// element is addressed by name alone.
zelkString FunctionHandlerMapType::GetElementPredicate()
{
    return zelkString();
}

// Drops the borrowed document only when this map is itself a child and holds exactly that
// document. The entries are told regardless, because they may refer to it on their own account.
void FunctionHandlerMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString FunctionHandlerMapType::GetBaseType()
{
    return "FunctionHandlerMapType";
}

void FunctionHandlerMapType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges entry by entry, using the language attribute as the key. A source without this element
// changes nothing and returns true, whereas a null or unloaded source is logged and returns false.
bool FunctionHandlerMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // The list is stored under its full path, so an element query of
                // "/Root/FunctionHandlerMap" gives "/Root/FunctionHandlerMap/FunctionHandler".
                // Loading, indexing and releasing must all use this same identifier.
                const zelkString sListId = element.Query() + "/FunctionHandler";
                if (pMergeData->LoadNodeList("FunctionHandler", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // Makes the list item the active node, so that "@language" and the merge
                        // below read from this entry and not from the map element.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@language", 0);
                            // The new object is handed over to MergeElement together with the map
                            // and the list; no pointer to it is kept here.
                            MergeElement(sFeatureID, m_MapFunctionHandlerList, m_FunctionHandlerList, pMergeData,
                                         new FunctionHandlerType(false), sKey, "language", "FunctionHandler");
                        }
                        // Returns to the map element before the next item is taken, whether or not
                        // this one could be activated.
                        element.Reactivate();
                    }
                }
                // Runs outside the if, so the identifier is released even when no list could be
                // loaded.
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

zelkString FunctionHandlerMapType::GetAttributeList()
{
    return zelkString();
}

// Returns an empty list, not null, because DumpMergeContentsII dereferences it and may add merge
// attributes to it. The caller owns it.
ParameterList* FunctionHandlerMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns null for a read-only object; otherwise the caller owns the copy. The feature ID is set
// before LoadCopy because entries created during loading take theirs from the map.
TypedDataContainer* FunctionHandlerMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    FunctionHandlerMapType* pCopy = new FunctionHandlerMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool FunctionHandlerMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                               int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // With the empty attribute list of this class no brackets are added, so
        // bIncludeMergeAttributes has no effect on the query. Whether RetrieveDumpElement is
        // passed true then depends on QueryPos alone: -1 and 0 give false, 1 gives true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_FunctionHandlerList)
        {
            // Gives other threads a turn before each entry, since a long list can keep this loop
            // busy for some time.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // AddNewFunctionHandler stores its pointer unchecked, so the list can hold null. The
            // dump call stands before && so that one failed entry does not keep the later ones
            // from being written.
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

// Creates the element under pParentNode and lets each entry add itself below it, in list order. A
// failed entry makes the result false without stopping the others. pPassedCurrent is set only once
// the element is finished.
bool FunctionHandlerMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_FunctionHandlerList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Receives the node the entry reports back. It is declared inside the loop so that
            // every entry starts from null, and its value is not used afterwards.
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

// The attribute step has nothing to write and reports success. In the content step the entries
// follow in list order, and the first failure ends the output.
bool FunctionHandlerMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    FunctionHandlerMapType& self = static_cast<FunctionHandlerMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_FunctionHandlerList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Updates the entries in place, as the map has no values of its own to write. Having no loaded
// document or no matching element is not an error and returns true.
bool FunctionHandlerMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_FunctionHandlerList)
        {
            if (pEntry == nullptr)
                continue;
            FunctionHandlerType* pTyped = static_cast<FunctionHandlerType*>(pEntry);
            // Combines the element name with the entry's own predicate to pick out its element
            // among the siblings. The path is relative and therefore needs the map element to be
            // active.
            const zelkString sQuery = DataClassSupport::UpdateQuery("FunctionHandler", pTyped->GetElementPredicate());
            // An entry without a matching element is passed over; this loop does not create one.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Needed after a successful selection, because the next entry's relative query would
            // otherwise start inside this entry's element.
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

// Adds one entry for each FunctionHandler child, in document order. Entries already held are not
// cleared first, so the new ones are added to them.
bool FunctionHandlerMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The result is not checked, so one rejected entry does not end the reading. If
            // children "a", "b" and "a" arrive and the map refuses the second "a", it is logged
            // and deleted, and the list keeps two entries.
            if (sName == "FunctionHandler")
                AddFunctionHandler(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "language"));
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

// Reads the entries from a stream of events instead of a node tree. The reader holds the new entry
// and its key between Child and ChildEnd, and the map takes the entry in only once it has been
// read to its end.
void FunctionHandlerMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    FunctionHandlerMapType& self = static_cast<FunctionHandlerMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("FunctionHandler"))
            reader.ReadChildEntry(self.NewFunctionHandlerEntry(), reader.ChildAttribute("language"));
        break;
    case DataEventReader::ChildEnd:
        // TakeChildEntry hands the object back, and KeepFunctionHandlerEntry then either stores or
        // deletes it, so nothing remains to be freed here.
        if (reader.ChildIs("FunctionHandler"))
            self.KeepFunctionHandlerEntry(reader.TakeChildEntry<FunctionHandlerType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kFunctionHandlerMapTypeText(typeid(FunctionHandlerMapType), &FunctionHandlerMapType::WriteMembersText);
const DataEventRegistration kFunctionHandlerMapTypeEvents(typeid(FunctionHandlerMapType), &FunctionHandlerMapType::ReadMemberEvents);
} // namespace

// Deletes the entries themselves, so pointers obtained earlier from GetFunctionHandler must not be
// used after a reset.
void FunctionHandlerMapType::ResetDataMembers()
{
    ClearFunctionHandler();
}

int FunctionHandlerMapType::GetFunctionHandlerLength()
{
    return static_cast<int>(m_FunctionHandlerList.size());
}

// Valid indexes run from 0 to size - 1: with two entries, 0 and 1 return an entry, while -1 and 2
// return null. The entry stays owned by the map, and removing another entry can shift its index.
FunctionHandlerType* FunctionHandlerMapType::GetFunctionHandler(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_FunctionHandlerList.size()))
        return nullptr;
    return static_cast<FunctionHandlerType*>(m_FunctionHandlerList[static_cast<size_t>(Index)]);
}

FunctionHandlerType* FunctionHandlerMapType::GetFunctionHandler(const zelkString& sName)
{
    // Starts as null, so a lookup that finds nothing to store here returns null to the caller.
    TypedDataContainer* pEntry = nullptr;
    m_MapFunctionHandlerList.getValue(sName, pEntry);
    return static_cast<FunctionHandlerType*>(pEntry);
}

// Takes over szNew, which is deleted along with the other entries. Unlike
// KeepFunctionHandlerEntry, it neither rejects a name already in use nor reports anything.
void FunctionHandlerMapType::AddNewFunctionHandler(FunctionHandlerType* szNew, const zelkString& sName)
{
    m_MapFunctionHandlerList.setValue(sName, szNew);
    m_FunctionHandlerList.push_back(szNew);
}

// Deletes the entry whose language and feature ID both match. The language is read from the entry
// itself, not from the key it is mapped under, and the same language with another feature ID does
// not count as a match.
bool FunctionHandlerMapType::RemoveFunctionHandler(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_FunctionHandlerList.begin(); it != m_FunctionHandlerList.end(); ++it)
    {
        FunctionHandlerType* pEntry = static_cast<FunctionHandlerType*>(*it);
        if (pEntry == nullptr || pEntry->Getlanguage() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_FunctionHandlerList, pEntry);
        // Clears every mapping to this entry before it is deleted, including those under other
        // names, which would otherwise point to freed memory.
        DataClassSupport::EraseMappingsOf(m_MapFunctionHandlerList, pEntry);
        delete pEntry;
        m_MapFunctionHandlerList.remove(sName);
        // Leaving at once is required: erasing from the list has invalidated the loop's iterator.
        return true;
    }
    m_MapFunctionHandlerList.remove(sName);
    return false;
}

bool FunctionHandlerMapType::AutoFillTypeInfo()
{
    return true;
}

// Creates an entry, fills it and stores it under sName. Without a document there is nothing to
// read, so an empty entry is accepted only when the map is being built from scratch.
bool FunctionHandlerMapType::AddFunctionHandler(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    FunctionHandlerType* pEntry = NewFunctionHandlerEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // The entry is in neither the list nor the map yet, so this is the only place that can
        // free it.
        delete pEntry;
        return false;
    }
    return KeepFunctionHandlerEntry(pEntry, sName);
}

// Gives the entry its element name and the map's feature ID before any data is read. The caller
// owns the result until it passes it to KeepFunctionHandlerEntry.
FunctionHandlerType* FunctionHandlerMapType::NewFunctionHandlerEntry()
{
    FunctionHandlerType* pEntry = MakeNamed<FunctionHandlerType>(m_bBuildFromScratch, "FunctionHandler");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership whatever the outcome. After false, pEntry has been deleted and the caller must
// not touch it. The code -2 sets a refused key apart from the -1 used for the other errors here.
bool FunctionHandlerMapType::KeepFunctionHandlerEntry(FunctionHandlerType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapFunctionHandlerList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for FunctionHandler, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    // Appended only after the map has accepted the key, so a refused entry never reaches the list.
    DataClassSupport::AppendToList(m_FunctionHandlerList, pEntry);
    return true;
}

void FunctionHandlerMapType::ClearFunctionHandler()
{
    DataClassSupport::DeleteEntries(m_MapFunctionHandlerList, m_FunctionHandlerList);
}

// Goes through the list and not the map, because the list also reaches entries that no key leads
// to. Null places are skipped.
void FunctionHandlerMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_FunctionHandlerList)
    {
        if (pEntry != nullptr)
            static_cast<FunctionHandlerType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
