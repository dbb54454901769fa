// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "PreProcessDataType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "PreProcessDataEntryType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// PreProcessDataType

PreProcessDataType::PreProcessDataType(bool bBuildFromScratch)
    : PreProcessDataType(bBuildFromScratch, "PreProcessData")
{
}

// TypedDataContainer is the direct base, so the methods below begin with empty results of their
// own and do not first collect members from a base data class.
PreProcessDataType::PreProcessDataType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

PreProcessDataType::~PreProcessDataType()
{
    // The map and the list point to the same entries. Both go into one call, since deleting
    // through each of them separately would free an entry twice.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapProcessDataList, m_ProcessDataList);
}

// This element has no attributes to be told apart by and is found by its name alone.
zelkString PreProcessDataType::GetElementPredicate()
{
    return zelkString();
}

// Gives up the pointer only if this object is a child container and pData is the very document it
// refers to. A top-level object keeps its pointer, but its entries are told in either case.
void PreProcessDataType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString PreProcessDataType::GetBaseType()
{
    return "PreProcessDataType";
}

void PreProcessDataType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges entries by their Name attribute and does not simply append them. The key and both
// containers go to MergeElement together, so that the map and the list can be kept in step.
bool PreProcessDataType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        // Has to precede the log call, which reads the text back through GetLastError().
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // An element that is not found counts as nothing to merge, and the result stays true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            {
                // The id contains this element's path, so it does not collide with ProcessData
                // lists under other elements. The same id is used until the release.
                const zelkString sListId = element.Query() + "/ProcessData";
                if (pMergeData->LoadNodeList("ProcessData", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // Read while the list item is still the active node. The new entry
                            // created for the call is handed to MergeElement, and nothing here
                            // frees it.
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapProcessDataList, m_ProcessDataList, pMergeData,
                                         new PreProcessDataEntryType(false), sKey, "Name", "ProcessData");
                        }
                        // Returns from the list item to this object's element before the next
                        // selection.
                        element.Reactivate();
                    }
                }
                // Done whether or not the list could be loaded.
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

zelkString PreProcessDataType::GetAttributeList()
{
    return zelkString();
}

// Makes a new, empty list that belongs to the caller, and never returns null. DumpMergeContentsII
// puts it into a unique_ptr for that reason.
ParameterList* PreProcessDataType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller has to delete the result, which is nullptr for a read-only object.
TypedDataContainer* PreProcessDataType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    PreProcessDataType* pCopy = new PreProcessDataType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    // Set before LoadCopy, because NewProcessDataEntry gives each new entry the feature id that
    // its holder has at that moment.
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds or makes this object's element by query and lets the entries write themselves beneath it;
// DumpMergeContentsII reaches the same goal with DOM nodes.
bool PreProcessDataType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // A missing element is not counted as a failure here.
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_ProcessDataList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The position is -1 because entries are told apart by their Name predicate and not by
            // their place. The call stands to the left of &&, so a failure in one entry does not
            // keep the next from being written.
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

// Creates the element under pParentNode, gives it its attributes and then its entries.
// pPassedCurrent is set only at the end, so it keeps its old value when no element could be made
// or an exception occurs.
bool PreProcessDataType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The unique_ptr frees the list on an exception as well.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_ProcessDataList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failure is noted and the remaining entries are still written.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Called once the element has its attributes and entries; its result is the node that the
        // caller goes on with.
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

// Registered below as the text handler for this type, so object must be a PreProcessDataType or
// derived from it. There is nothing to write in the attribute step, and in the content step the
// first failing entry ends the writing.
bool PreProcessDataType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    PreProcessDataType& self = static_cast<PreProcessDataType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ProcessDataList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Brings the document up to date entry by entry. Entries are matched to elements by predicate, so
// the order of the list need not be that of the document.
bool PreProcessDataType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object with no loaded document has nothing to bring up to date, and this counts as
    // success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (TypedDataContainer* pEntry : m_ProcessDataList)
        {
            if (pEntry == nullptr)
                continue;
            PreProcessDataEntryType* pTyped = static_cast<PreProcessDataEntryType*>(pEntry);
            // The entry's predicate describes the attributes as last read or written. An entry
            // read as A and renamed to B is selected by A here; its own update then writes B and
            // remembers it, so the next update looks for B.
            const zelkString sQuery = DataClassSupport::UpdateQuery("ProcessData", pTyped->GetElementPredicate());
            // An entry with no matching element is passed over; no element is created for it.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The next query is relative to this element, not to the entry just selected.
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

// Makes one entry for each ProcessData child and ignores other names. An entry that cannot be read
// or kept is left out without making the whole object fail.
bool PreProcessDataType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The key comes straight from the child node, as the map needs it when the entry is
            // added.
            if (sName == "ProcessData")
                AddProcessData(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

// Builds the entries from reader events in two steps: Child creates an entry and gives it to the
// reader together with its key, and ChildEnd takes both back and stores the entry.
void PreProcessDataType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    PreProcessDataType& self = static_cast<PreProcessDataType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ProcessData"))
            reader.ReadChildEntry(self.NewProcessDataEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        // The Name attribute read in the Child step comes back as ChildKey(). Ownership goes from
        // the reader to KeepProcessDataEntry, which either stores the entry or deletes it.
        if (reader.ChildIs("ProcessData"))
            self.KeepProcessDataEntry(reader.TakeChildEntry<PreProcessDataEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Both handlers apply to this exact type; a derived class registers handlers of its own.
const DataTextRegistration kPreProcessDataTypeText(typeid(PreProcessDataType), &PreProcessDataType::WriteMembersText);
const DataEventRegistration kPreProcessDataTypeEvents(typeid(PreProcessDataType), &PreProcessDataType::ReadMemberEvents);
} // namespace

// Pointers obtained earlier from GetProcessData are invalid after this.
void PreProcessDataType::ResetDataMembers()
{
    ClearProcessData();
}

int PreProcessDataType::GetProcessDataLength()
{
    return static_cast<int>(m_ProcessDataList.size());
}

// No index creates an entry here: with 3 entries, 0 to 2 are valid, and 3 or -1 gives nullptr. The
// entry stays owned by this object.
PreProcessDataEntryType* PreProcessDataType::GetProcessData(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ProcessDataList.size()))
        return nullptr;
    return static_cast<PreProcessDataEntryType*>(m_ProcessDataList[static_cast<size_t>(Index)]);
}

// pEntry starts as null so that a name the map does not hold gives nullptr. The lookup goes by the
// key under which the entry was added, which SetName on the entry does not change.
PreProcessDataEntryType* PreProcessDataType::GetProcessData(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapProcessDataList.getValue(sName, pEntry);
    return static_cast<PreProcessDataEntryType*>(pEntry);
}

// Takes over ownership of szNew. The key is not compared with the entry's own name, so the caller
// has to pass the matching one for lookup and removal to agree. The list takes the pointer without
// a duplicate test, and one added twice stands in it twice.
void PreProcessDataType::AddNewProcessData(PreProcessDataEntryType* szNew, const zelkString& sName)
{
    m_MapProcessDataList.setValue(sName, szNew);
    m_ProcessDataList.push_back(szNew);
}

// Removes and deletes the first entry for which both the name and the feature id match: an entry A
// of feature X stays in the list when A is removed for feature Y.
bool PreProcessDataType::RemoveProcessData(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ProcessDataList.begin(); it != m_ProcessDataList.end(); ++it)
    {
        PreProcessDataEntryType* pEntry = static_cast<PreProcessDataEntryType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ProcessDataList, pEntry);
        // Erased by pointer and not only by sName, because an entry that was renamed or added
        // twice can stand under other keys, which would be left pointing to freed memory.
        DataClassSupport::EraseMappingsOf(m_MapProcessDataList, pEntry);
        delete pEntry;
        m_MapProcessDataList.remove(sName);
        // Must leave the loop here, since the erase above has made the iterator invalid.
        return true;
    }
    m_MapProcessDataList.remove(sName);
    return false;
}

bool PreProcessDataType::AutoFillTypeInfo()
{
    return true;
}

// Reads one entry from spNode and stores it under sName. Without a document the entry is kept only
// if this object is built from scratch. False means that the entry was deleted, either here or in
// KeepProcessDataEntry.
bool PreProcessDataType::AddProcessData(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    PreProcessDataEntryType* pEntry = NewProcessDataEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepProcessDataEntry(pEntry, sName);
}

// Gives entries the same name and feature id whether they come from a DOM or from events. The
// caller must pass the result on or delete it.
PreProcessDataEntryType* PreProcessDataType::NewProcessDataEntry()
{
    PreProcessDataEntryType* pEntry = MakeNamed<PreProcessDataEntryType>(m_bBuildFromScratch, "ProcessData");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Owns pEntry from the call on, whatever the result, so the caller must not use the pointer after
// false. DOM reading and event reading both end here, which gives them the same treatment of
// duplicate names.
bool PreProcessDataType::KeepProcessDataEntry(PreProcessDataEntryType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map comes first because it can refuse the entry, and a refused one must not reach the
    // list. With the names A, B, A the third entry is deleted and reported, and the list keeps
    // two.
    if (!m_MapProcessDataList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ProcessData, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ProcessDataList, pEntry);
    return true;
}

void PreProcessDataType::ClearProcessData()
{
    DataClassSupport::DeleteEntries(m_MapProcessDataList, m_ProcessDataList);
}

// Walking the list is enough, as the map refers to the same entries. They stay in place and lose
// only their tie to pData.
void PreProcessDataType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ProcessDataList)
    {
        if (pEntry != nullptr)
            static_cast<PreProcessDataEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
