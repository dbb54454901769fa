// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "OutputDefinitionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "OutputSrcType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// OutputDefinitionType

OutputDefinitionType::OutputDefinitionType(bool bBuildFromScratch)
    : OutputDefinitionType(bBuildFromScratch, "OutputDefinition")
{
}

// Starts with no entries. The name given here is the one used to find or create this object's
// element; the one-argument constructor passes "OutputDefinition".
OutputDefinitionType::OutputDefinitionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

OutputDefinitionType::~OutputDefinitionType()
{
    // The list and the map point to the same OutputSrc objects, so both are passed to one call
    // that can free each object once; clearing the two separately would risk a double delete.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapOutputSrcList, m_OutputSrcList);
}

zelkString OutputDefinitionType::GetElementPredicate()
{
    return zelkString();
}

// Must be called while pData still exists or is just about to be freed. The object's own pointer
// is cleared only if it is borrowed from a parent, but the call is passed on to the entries
// regardless.
void OutputDefinitionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString OutputDefinitionType::GetBaseType()
{
    return "OutputDefinitionType";
}

void OutputDefinitionType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges by key: every OutputSrc element of pMergeData is matched through its id attribute against
// the entries held here, with sFeatureID passed on to say on whose behalf. This differs from a
// plain read, where a repeated id is refused.
bool OutputDefinitionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // A missing or unloaded source is recorded and logged, and the object is left untouched.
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
                // This string names the node list inside pMergeData and must stay the same from
                // LoadNodeList to ReleaseNodeList.
                const zelkString sListId = element.Query() + "/OutputSrc";
                if (pMergeData->LoadNodeList("OutputSrc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The key is read from the active node, so this works only after
                            // SetActiveNodeFromListItem has succeeded for item i.
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            // The new entry is handed over together with the map and the list, and
                            // is not touched here afterwards; MergeElement needs both containers
                            // because an entry has to be in each of them.
                            MergeElement(sFeatureID, m_MapOutputSrcList, m_OutputSrcList, pMergeData,
                                         new OutputSrcType(false), sKey, "id", "OutputSrc");
                        }
                        // The item selection above moved the active node; going back to the parent
                        // element keeps each round independent of the one before.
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

zelkString OutputDefinitionType::GetAttributeList()
{
    return zelkString();
}

// Gives a new, empty list that the caller must delete.
ParameterList* OutputDefinitionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The result belongs to the caller, who must allow for nullptr, since a read-only object refuses
// to be copied and sets the last error instead.
TypedDataContainer* OutputDefinitionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    OutputDefinitionType* pCopy = new OutputDefinitionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the element through queries. The entries get sQuery as their parent and add their own
// part to it.
bool OutputDefinitionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                             int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is empty for this class, so no bracketed condition is added and the
        // merge attributes do not enter the query. RetrieveDumpElement's last argument then
        // depends on QueryPos alone: true for 1 or more, false for 0 or -1.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_OutputSrcList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Entries get -1 in place of a position, as they are told apart by id. The call stands
            // to the left of && on purpose: the other way round, one failure would keep all later
            // entries from being written.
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

// Builds the element directly under pParentNode: attributes first, then the entries in list order,
// then Finish. A failed entry turns the result false without stopping the others.
bool OutputDefinitionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                               xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList returns an owned pointer; holding it in a unique_ptr frees it on
        // every way out, including an exception from an entry.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_OutputSrcList)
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

// Called by the writer once for each step. The step for attributes has nothing to do, and the
// entries follow in list order until one of them fails.
bool OutputDefinitionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    OutputDefinitionType& self = static_cast<OutputDefinitionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_OutputSrcList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes the entries' values back into the document they came from. Only elements that already
// exist are updated: an entry whose element is not found is passed over.
bool OutputDefinitionType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // With no document loaded there is nothing to bring up to date, and the call succeeds.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (TypedDataContainer* pEntry : m_OutputSrcList)
        {
            if (pEntry == nullptr)
                continue;
            OutputSrcType* pTyped = static_cast<OutputSrcType*>(pEntry);
            // The element is looked up by the entry's predicate, not by its place in the list, so
            // entries may have been removed or reordered since the document was read.
            const zelkString sQuery = DataClassSupport::UpdateQuery("OutputSrc", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The query names only OutputSrc and its predicate, so it is relative to the active
            // node. Without this step the next lookup would start from inside the entry just
            // updated.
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

// Reads the OutputSrc children in document order and ignores children of other names. Both the
// node and m_ContainedData must be present, since the id and the entries are read through the
// document.
bool OutputDefinitionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The result is not checked: a child that cannot be read or repeats an id is left out,
            // and the remaining children are still read.
            if (sName == "OutputSrc")
                AddOutputSrc(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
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

// Reads the same children as PopulateDataMembers, but from events. The id is taken at Child, when
// the entry is started, and comes back as ChildKey at ChildEnd, when the filled entry is put into
// the map and list.
void OutputDefinitionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    OutputDefinitionType& self = static_cast<OutputDefinitionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("OutputSrc"))
            reader.ReadChildEntry(self.NewOutputSrcEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("OutputSrc"))
            self.KeepOutputSrcEntry(reader.TakeChildEntry<OutputSrcType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// These objects exist for what their constructors do at program start: they enter the two static
// functions under this class's type for the text writer and the event reader.
const DataTextRegistration kOutputDefinitionTypeText(typeid(OutputDefinitionType), &OutputDefinitionType::WriteMembersText);
const DataEventRegistration kOutputDefinitionTypeEvents(typeid(OutputDefinitionType), &OutputDefinitionType::ReadMemberEvents);
} // namespace

void OutputDefinitionType::ResetDataMembers()
{
    ClearOutputSrc();
}

int OutputDefinitionType::GetOutputSrcLength()
{
    return static_cast<int>(m_OutputSrcList.size());
}

// Looks up by place in the list and never creates an entry; an index outside 0 to length - 1 gives
// nullptr.
OutputSrcType* OutputDefinitionType::GetOutputSrc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_OutputSrcList.size()))
        return nullptr;
    return static_cast<OutputSrcType*>(m_OutputSrcList[static_cast<size_t>(Index)]);
}

OutputSrcType* OutputDefinitionType::GetOutputSrc(const zelkString& sName)
{
    // Starting from nullptr makes an unknown name return nullptr when getValue finds nothing to
    // fill in.
    TypedDataContainer* pEntry = nullptr;
    m_MapOutputSrcList.getValue(sName, pEntry);
    return static_cast<OutputSrcType*>(pEntry);
}

// Takes ownership of szNew and enters it under sName without the duplicate check that
// KeepOutputSrcEntry makes. The map key is the caller's sName, whereas RemoveOutputSrc compares
// the entry's own id, so the two should be equal.
void OutputDefinitionType::AddNewOutputSrc(OutputSrcType* szNew, const zelkString& sName)
{
    m_MapOutputSrcList.setValue(sName, szNew);
    m_OutputSrcList.push_back(szNew);
}

// Deletes the first entry whose id and feature ID both match; an entry with the right id but
// another feature's ID stays in the list. Pointers the caller got for the deleted entry are
// invalid afterwards.
bool OutputDefinitionType::RemoveOutputSrc(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_OutputSrcList.begin(); it != m_OutputSrcList.end(); ++it)
    {
        OutputSrcType* pEntry = static_cast<OutputSrcType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_OutputSrcList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapOutputSrcList, pEntry);
        delete pEntry;
        m_MapOutputSrcList.remove(sName);
        return true;
    }
    m_MapOutputSrcList.remove(sName);
    return false;
}

bool OutputDefinitionType::AutoFillTypeInfo()
{
    return true;
}

// Creates an entry, fills it from pData and passes it to KeepOutputSrcEntry. False means that no
// entry was added, either because reading failed or because sName was already taken; in both cases
// the new object has been deleted.
bool OutputDefinitionType::AddOutputSrc(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    OutputSrcType* pEntry = NewOutputSrcEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepOutputSrcEntry(pEntry, sName);
}

// The one place where entries for reading are made, shared by AddOutputSrc and ReadMemberEvents so
// that the two cannot differ in name or feature ID.
OutputSrcType* OutputDefinitionType::NewOutputSrcEntry()
{
    OutputSrcType* pEntry = MakeNamed<OutputSrcType>(m_bBuildFromScratch, "OutputSrc");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes over pEntry in every case, so the caller must not use it after a false result. The map is
// asked first and acts as the gate: of two elements with the same id the first stays, the second
// is deleted, logged with error -2 and never reaches the list.
bool OutputDefinitionType::KeepOutputSrcEntry(OutputSrcType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapOutputSrcList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for OutputSrc, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_OutputSrcList, pEntry);
    return true;
}

// Map and list are emptied together so that no name is left pointing to a deleted entry.
void OutputDefinitionType::ClearOutputSrc()
{
    DataClassSupport::DeleteEntries(m_MapOutputSrcList, m_OutputSrcList);
}

// Walks the list rather than the map, since the list also holds entries that no longer have a name
// of their own in the map.
void OutputDefinitionType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_OutputSrcList)
    {
        if (pEntry != nullptr)
            static_cast<OutputSrcType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
