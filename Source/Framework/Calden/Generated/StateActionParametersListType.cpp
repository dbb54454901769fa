// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionParametersListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionParameterType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// The next change mark of a StateActionParametersListType: every object and every change takes a new one.
unsigned long NextStateActionParametersListTypeMark()
{
    // One counter serves all objects of the class. The increment is atomic, so two threads asking
    // at once get different marks; the first mark given out is 1.
    static std::atomic<unsigned long> nLast(0);
    return ++nLast;
}

// Moves the mark on as a change begins and again as it ends, so that nothing found while
// it ran is kept past it. A change to a read's own object (bShared false) moves nothing:
// nothing is found in it before the read is over.
class StateActionParametersListTypeChange
{
public:
    // With bShared false the pointer is null, and that one test makes both the constructor and the
    // destructor do nothing.
    explicit StateActionParametersListTypeChange(std::atomic<unsigned long>& nMark, bool bShared = true)
        : m_pMark(bShared ? &nMark : nullptr)
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateActionParametersListTypeMark();
    }
    // Being a destructor, it also runs on early returns and exceptions. If a change begins by
    // setting mark 8 and ends by setting 9, a result noted under 8 while it ran no longer matches
    // afterwards.
    ~StateActionParametersListTypeChange()
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateActionParametersListTypeMark();
    }
    // A copy would move the mark once more when it was destroyed, at a moment unrelated to any
    // change.
    StateActionParametersListTypeChange(const StateActionParametersListTypeChange&) = delete;
    StateActionParametersListTypeChange& operator=(const StateActionParametersListTypeChange&) = delete;

private:
    // Points into the object being changed, so the guard must not outlive it; the methods here use
    // it as a local variable.
    std::atomic<unsigned long>* const m_pMark;
};

} // namespace

// StateActionParametersListType

StateActionParametersListType::StateActionParametersListType(bool bBuildFromScratch)
    : StateActionParametersListType(bBuildFromScratch, "StateActionParametersList")
{
}

// The mark is drawn at construction, so a new object does not start with a value that another one
// has had.
StateActionParametersListType::StateActionParametersListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_nChangeMark(NextStateActionParametersListTypeMark())
{
}

// The list owns its entries, and they are deleted with it.
StateActionParametersListType::~StateActionParametersListType()
{
    ClearParameter();
}

// The list element has no attributes that could tell it from its siblings, so there is no
// predicate to give.
zelkString StateActionParametersListType::GetElementPredicate()
{
    return zelkString();
}

// Entries are told whatever this object's own flag says, because they point to the document even
// when this object is not itself a child.
void StateActionParametersListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateActionParametersListType::GetBaseType()
{
    return "StateActionParametersListType";
}

void StateActionParametersListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Each Parameter element of the source is handed to MergeElement with its name as key, along with
// the map and the list it works on. The guard is created before the source is checked, so the mark
// moves even for a merge that is refused. The release of references stands after the catch block,
// so it also follows a merge that failed with an ordinary exception.
bool StateActionParametersListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    const StateActionParametersListTypeChange change(m_nChangeMark);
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
                const zelkString sListId = element.Query() + "/Parameter";
                if (pMergeData->LoadNodeList("Parameter", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The key has to be read while the list item is the active node, and
                            // Reactivate below ends that.
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapParameterList, m_ParameterList, pMergeData,
                                         new StateActionParameterType(false), sKey, "Name", "Parameter");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        // Reached whether or not the element was found.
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

zelkString StateActionParametersListType::GetAttributeList()
{
    return zelkString();
}

// Returns an empty list instead of null, because DumpMergeContentsII dereferences the result. The
// caller owns it.
ParameterList* StateActionParametersListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller owns the copy, and null means the object is read-only. The settings are made before
// LoadCopy brings in the entries.
TypedDataContainer* StateActionParametersListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionParametersListType* pCopy = new StateActionParametersListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds or makes the list element by query, then hands that query to each entry as its parent
// path, so the entries extend it with their own name and predicate.
bool StateActionParametersListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                      int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is empty for this class, so no predicate is added and the last argument
        // below depends on QueryPos alone: -1 gives false, 2 gives true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_ParameterList)
        {
            // Gives other threads a turn between entries, as a long list can take a while.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands before && so that each entry is dumped even after an earlier one
            // failed. Entries get -1 as position because their name predicate identifies them.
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

// Builds the list element under pParentNode and lets each entry add its own element beneath it.
// pPassedCurrent is set after the entries have been written, even if one of them failed, but not
// when the element is missing or an exception is caught.
bool StateActionParametersListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ParameterList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The entry's node is received because the call demands it, and is then dropped; the
            // caller gets this list's element instead.
            xercesc::DOMNode* pEntryNode = nullptr;
            // The caller's choice on merge attributes is passed down here, whereas
            // DumpMergeContents gives its entries true.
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

// There are no attributes to write, so the first step just reports success. In the other step the
// writer is given each entry in list order, and the first refusal ends the output.
bool StateActionParametersListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateActionParametersListType& self = static_cast<StateActionParametersListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ParameterList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes entries back into the elements they came from. No Parameter element is created: an entry
// whose element cannot be selected is skipped.
bool StateActionParametersListType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ParameterList)
        {
            if (pEntry == nullptr)
                continue;
            StateActionParameterType* pTyped = static_cast<StateActionParameterType*>(pEntry);
            // The predicate holds the name as last read or written, not the current one, so a
            // renamed entry still finds its element.
            const zelkString sQuery = DataClassSupport::UpdateQuery("Parameter", pTyped->GetElementPredicate());
            // SelectNode makes the entry's element the active node, and the entry then writes into
            // it through the shared document.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The next query is relative, so the list element has to be active again before the
            // next entry is looked up.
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

// Adds an entry for each Parameter child in document order. The result of AddParameter is not
// tested: if two children are both named "Speed", the first is kept, the second is dropped with an
// error logged, and reading goes on.
bool StateActionParametersListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Parameter")
                AddParameter(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

// Counterpart of PopulateDataMembers for reading by events. There is no case for the attributes
// step, as the class has none.
void StateActionParametersListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionParametersListType& self = static_cast<StateActionParametersListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The new entry is filled by the reader while its element passes, and the name is handed
        // over now to serve as the key when the child ends.
        if (reader.ChildIs("Parameter"))
            reader.ReadChildEntry(self.NewParameterEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        // Takes the finished entry back and files it. False is passed for bShared because this
        // object is still being read, so the change mark need not move.
        if (reader.ChildIs("Parameter"))
            self.KeepParameterEntry(reader.TakeChildEntry<StateActionParameterType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateActionParametersListTypeText(typeid(StateActionParametersListType), &StateActionParametersListType::WriteMembersText);
const DataEventRegistration kStateActionParametersListTypeEvents(typeid(StateActionParametersListType), &StateActionParametersListType::ReadMemberEvents);
} // namespace

void StateActionParametersListType::ResetDataMembers()
{
    ClearParameter();
}

// Counts places in the list, so an entry added twice by AddNewParameter counts twice.
int StateActionParametersListType::GetParameterLength()
{
    return static_cast<int>(m_ParameterList.size());
}

// The entry stays owned by the list; the pointer is good until the entry is removed or the list is
// cleared. An index out of range gives null.
StateActionParameterType* StateActionParametersListType::GetParameter(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ParameterList.size()))
        return nullptr;
    return static_cast<StateActionParameterType*>(m_ParameterList[static_cast<size_t>(Index)]);
}

// Looks up the key the entry was added under, which need not be its present name: an entry added
// as "A" and then renamed "B" is still mapped under "A".
StateActionParameterType* StateActionParametersListType::GetParameter(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapParameterList.getValue(sName, pEntry);
    return static_cast<StateActionParameterType*>(pEntry);
}

// Takes over szNew, which RemoveParameter or ClearParameter will delete later, so the caller must
// not delete it. Unlike KeepParameterEntry, it does not reject a name already in use, and sName is
// not compared with the entry's own name.
void StateActionParametersListType::AddNewParameter(StateActionParameterType* szNew, const zelkString& sName)
{
    const StateActionParametersListTypeChange change(m_nChangeMark);
    m_MapParameterList.setValue(sName, szNew);
    m_ParameterList.push_back(szNew);
}

// Both the entry's current name and its feature ID must match. The first match is deleted, so
// pointers obtained earlier from GetParameter must not be used after a successful call.
bool StateActionParametersListType::RemoveParameter(const zelkString& sName, const zelkString& sFeatureId)
{
    const StateActionParametersListTypeChange change(m_nChangeMark);
    for (ContainerVector::iterator it = m_ParameterList.begin(); it != m_ParameterList.end(); ++it)
    {
        StateActionParameterType* pEntry = static_cast<StateActionParameterType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ParameterList, pEntry);
        // Mappings are erased by pointer, not by name, because a renamed entry may stand under its
        // old key. If "A" was renamed "B", removing "B" must also clear the mapping under "A", or
        // it would point to a deleted entry.
        DataClassSupport::EraseMappingsOf(m_MapParameterList, pEntry);
        // Deletion waits until the list and the map have let go of the entry.
        delete pEntry;
        m_MapParameterList.remove(sName);
        // The search has to end here, as erasing from the list has made the iterator invalid.
        return true;
    }
    m_MapParameterList.remove(sName);
    return false;
}

bool StateActionParametersListType::AutoFillTypeInfo()
{
    return true;
}

// With a document, the entry must be read successfully from spNode. Without one, an empty entry is
// accepted just when this list was built from scratch. In either case of failure the entry is
// deleted and neither map nor list has changed.
bool StateActionParametersListType::AddParameter(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StateActionParameterType* pEntry = NewParameterEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepParameterEntry(pEntry, sName);
}

// Entries take over the list's build mode and feature ID; the latter is what RemoveParameter
// compares. The caller owns the entry until it is passed to KeepParameterEntry.
StateActionParameterType* StateActionParametersListType::NewParameterEntry()
{
    StateActionParameterType* pEntry = MakeNamed<StateActionParameterType>(m_bBuildFromScratch, "Parameter");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership whatever the outcome: the entry is either filed or deleted, so the caller must
// not touch it after false is returned.
bool StateActionParametersListType::KeepParameterEntry(StateActionParameterType* pEntry, const zelkString& sName, bool bShared)
{
    const StateActionParametersListTypeChange change(m_nChangeMark, bShared);
    TypedDataContainer* pHeld = nullptr;
    // The map is tried first because it detects a duplicate name; the list is extended after that,
    // so a rejected entry never gets into it.
    if (!m_MapParameterList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        // The message is set before logging, since GetLastError hands it to the log.
        SetLastError(-2, "Duplicate Index for Parameter, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ParameterList, pEntry);
    return true;
}

// Map and list hold the same entries, so they are emptied together in one call. The guard moves
// the mark before and after, even when there was nothing to delete.
void StateActionParametersListType::ClearParameter()
{
    const StateActionParametersListTypeChange change(m_nChangeMark);
    DataClassSupport::DeleteEntries(m_MapParameterList, m_ParameterList);
}

// Entries lose their pointer to the document but keep the members already read from it. Null
// places in the list are skipped.
void StateActionParametersListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ParameterList)
    {
        if (pEntry != nullptr)
            static_cast<StateActionParameterType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
