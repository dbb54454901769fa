// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LanguageListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LanguageDefType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LanguageListType

LanguageListType::LanguageListType(bool bBuildFromScratch)
    : LanguageListType(bBuildFromScratch, "LanguageList")
{
}

LanguageListType::LanguageListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// The list owns its entries. The map and the vector point to the same objects, so both are handed
// over together and no entry is freed once for each.
LanguageListType::~LanguageListType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapLanguageList, m_LanguageList);
}

// The list element has no attributes to tell it from others, so there is no condition to give.
zelkString LanguageListType::GetElementPredicate()
{
    return zelkString();
}

// The entries work on the same document as the list, so they are told as well, even when the list
// itself keeps its pointer because it is not a child or holds another document.
void LanguageListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString LanguageListType::GetBaseType()
{
    return "LanguageListType";
}

void LanguageListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges entry by entry: each Language element of the source is passed to MergeElement together
// with its index as key and sFeatureID as the origin. Entries of this list that the source does
// not mention are not visited. A missing list element in the source is not an error.
bool LanguageListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // This string is both the path of the nodes and the name under which the node list
                // is kept, so loading, counting, selecting and releasing must all use the same
                // one. If Query() gives "/LanguageList", it reads "/LanguageList/Language".
                const zelkString sListId = element.Query() + "/Language";
                if (pMergeData->LoadNodeList("Language", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // An item that cannot be made active is passed over; the remaining items
                        // are still merged.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The path is relative to the item just activated, so the key has to
                            // be read before the list element becomes active again. The new, empty
                            // entry in the next call is handed to MergeElement and not touched
                            // here afterwards.
                            const zelkString sKey = pMergeData->GetDataStr("@index", 0);
                            MergeElement(sFeatureID, m_MapLanguageList, m_LanguageList, pMergeData,
                                         new LanguageDefType(false), sKey, "index", "Language");
                        }
                        // Runs for skipped items too, so each round starts from the list element.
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
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString LanguageListType::GetAttributeList()
{
    return zelkString();
}

// Returns an empty list rather than null, because DumpMergeContentsII adds the merge attributes to
// it and passes it on. The caller owns it.
ParameterList* LanguageListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// A read-only list gives null and sets the last error, so the result needs a test before use.
// Otherwise the caller receives a new list and owns it; name and feature ID are set before
// LoadCopy fills it.
TypedDataContainer* LanguageListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LanguageListType* pCopy = new LanguageListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Locates the list element by query, then lets each entry extend that query by its own step.
// GetAttributeList is empty for this type, so no condition is added, and bIncludeMergeAttributes
// changes nothing at this level.
bool LanguageListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                         int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // With no attributes, the last argument is true only for a QueryPos of 1 or more.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Without a list element the entries are not written either, and the call still counts as
        // successful.
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_LanguageList)
        {
            // Gives other threads a turn before each entry, as a list can be long.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands left of && on purpose: with bResult first, one failed entry would
            // keep all later ones from being written. Position -1 means that the entry is found by
            // its index condition, not by its place.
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

// Creates the list element below pParentNode and has each entry append itself to it, in vector
// order. Here the caller's bIncludeMergeAttributes is passed down, whereas DumpMergeContents gives
// its entries true in any case.
bool LanguageListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_LanguageList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The entry's own node is an output the call requires; it is not used further.
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failed entry is remembered in bResult, and the loop goes on with the next one.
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

// The list has no attributes, so that step has only to report success. In the other step each
// entry is written as a child. Unlike the dump methods, this one gives up at the first entry that
// fails.
bool LanguageListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LanguageListType& self = static_cast<LanguageListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_LanguageList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Lets each entry write itself back to its own element. This only updates elements that exist: an
// entry whose predicate matches nothing in the document is passed over, and no element is created
// for it.
bool LanguageListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_LanguageList)
        {
            if (pEntry == nullptr)
                continue;
            LanguageDefType* pTyped = static_cast<LanguageDefType*>(pEntry);
            // The predicate is asked for before the entry is updated, since the update may write a
            // new index and then remembers that one. An entry read with index 1 and now set to 2
            // is thus still found under 1.
            const zelkString sQuery = DataClassSupport::UpdateQuery("Language", pTyped->GetElementPredicate());
            // The entry shares this document and works from the active node, so its element has to
            // be selected before it is called.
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

// Adds one entry for each Language child, in document order, to whatever the list already holds.
// The result of AddLanguage is not used: an entry with a duplicate index is reported and dropped,
// and reading goes on with the next child.
bool LanguageListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Language")
                AddLanguage(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "index"));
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

// Reads the list from parser events. Child creates an entry and lends it to the reader along with
// its index; the reader fills it from the nested events. ChildEnd takes it back and files it under
// that key, so an entry joins the list only when it is complete.
void LanguageListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LanguageListType& self = static_cast<LanguageListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Language"))
            reader.ReadChildEntry(self.NewLanguageEntry(), reader.ChildAttribute("index"));
        break;
    case DataEventReader::ChildEnd:
        // From here KeepLanguageEntry is responsible for the entry and deletes it if the index is
        // already taken.
        if (reader.ChildIs("Language"))
            self.KeepLanguageEntry(reader.TakeChildEntry<LanguageDefType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLanguageListTypeText(typeid(LanguageListType), &LanguageListType::WriteMembersText);
const DataEventRegistration kLanguageListTypeEvents(typeid(LanguageListType), &LanguageListType::ReadMemberEvents);
} // namespace

// Deletes the entries, so pointers obtained earlier from GetLanguage must not be used after a
// reset.
void LanguageListType::ResetDataMembers()
{
    ClearLanguage();
}

// Counts places in the vector, so an entry that was added twice counts twice.
int LanguageListType::GetLanguageLength()
{
    return static_cast<int>(m_LanguageList.size());
}

// With three entries the indexes 0 to 2 are valid; -1 and 3 give null. The list keeps ownership of
// the returned entry.
LanguageDefType* LanguageListType::GetLanguage(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_LanguageList.size()))
        return nullptr;
    return static_cast<LanguageDefType*>(m_LanguageList[static_cast<size_t>(Index)]);
}

// Looks up the key under which the entry was added, which differs from its present index if
// Setindex was called since. The pointer starts as null so that an unsuccessful lookup has a
// defined result.
LanguageDefType* LanguageListType::GetLanguage(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapLanguageList.getValue(sName, pEntry);
    return static_cast<LanguageDefType*>(pEntry);
}

// Takes over an entry made by the caller, which must come from new because the list later deletes
// it. There is no duplicate check as in KeepLanguageEntry, and no feature ID is set, so the caller
// has to set one if RemoveLanguage is to match it.
void LanguageListType::AddNewLanguage(LanguageDefType* szNew, const zelkString& sName)
{
    m_MapLanguageList.setValue(sName, szNew);
    m_LanguageList.push_back(szNew);
}

// Removes and deletes the first entry whose index and feature ID both match. An entry with the
// right index from another feature stays, and the result is then false.
bool LanguageListType::RemoveLanguage(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_LanguageList.begin(); it != m_LanguageList.end(); ++it)
    {
        LanguageDefType* pEntry = static_cast<LanguageDefType*>(*it);
        if (pEntry == nullptr || pEntry->Getindex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_LanguageList, pEntry);
        // Mappings are removed by pointer, since the entry may be filed under a key other than its
        // present index. This has to happen before the delete, or the map would still lead to
        // freed memory.
        DataClassSupport::EraseMappingsOf(m_MapLanguageList, pEntry);
        delete pEntry;
        m_MapLanguageList.remove(sName);
        // The vector was changed inside the loop that walks it, so the iterator must not be
        // advanced any more.
        return true;
    }
    m_MapLanguageList.remove(sName);
    return false;
}

bool LanguageListType::AutoFillTypeInfo()
{
    return true;
}

// With a document, the entry is read from spNode. Without one, an empty entry is accepted only if
// the list is being built from scratch; otherwise the call fails.
bool LanguageListType::AddLanguage(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    LanguageDefType* pEntry = NewLanguageEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    // Nothing else holds the entry yet, so it has to be freed here.
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepLanguageEntry(pEntry, sName);
}

// Every entry created for reading gets the feature ID of the list, which RemoveLanguage later
// compares. The caller owns the entry until it passes it to KeepLanguageEntry.
LanguageDefType* LanguageListType::NewLanguageEntry()
{
    LanguageDefType* pEntry = MakeNamed<LanguageDefType>(m_bBuildFromScratch, "Language");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership in every case: the entry is either filed or deleted, so after a false result the
// caller's pointer is no longer valid. When index 5 arrives a second time, the first entry stays,
// the second is freed and error -2 names the 5.
bool LanguageListType::KeepLanguageEntry(LanguageDefType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map decides about duplicates and therefore comes first; the vector is extended only
    // after the key was accepted, which keeps the two in step.
    if (!m_MapLanguageList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Language, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_LanguageList, pEntry);
    return true;
}

void LanguageListType::ClearLanguage()
{
    DataClassSupport::DeleteEntries(m_MapLanguageList, m_LanguageList);
}

// Each entry compares pData with its own document and ignores a different one, so this may be
// called for any document.
void LanguageListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_LanguageList)
    {
        if (pEntry != nullptr)
            static_cast<LanguageDefType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
