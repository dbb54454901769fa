// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateTriggersListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// The next change mark of a StateTriggersListType: every object and every change takes a new one.
unsigned long NextStateTriggersListTypeMark()
{
    // One counter serves all objects, and being atomic it gives no two threads the same number. If
    // object A is made first it gets 1 and B gets 2; a change to A then sets its mark to 3 as it
    // begins and to 4 as it ends.
    static std::atomic<unsigned long> nLast(0);
    return ++nLast;
}

// Moves the mark on as a change begins and again as it ends, so that nothing found while
// it ran is kept past it. A change to a read's own object (bShared false) moves nothing:
// nothing is found in it before the read is over.
class StateTriggersListTypeChange
{
public:
    // A null m_pMark is how bShared false is remembered, so that the constructor and the
    // destructor both leave the mark alone.
    explicit StateTriggersListTypeChange(std::atomic<unsigned long>& nMark, bool bShared = true)
        : m_pMark(bShared ? &nMark : nullptr)
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateTriggersListTypeMark();
    }
    ~StateTriggersListTypeChange()
    {
        // Done in the destructor so that the second move happens on every way out of the changing
        // method, early returns and exceptions included.
        if (m_pMark != nullptr)
            *m_pMark = NextStateTriggersListTypeMark();
    }
    // A copy would move the mark once more when it is destroyed, at a time that has nothing to do
    // with the change.
    StateTriggersListTypeChange(const StateTriggersListTypeChange&) = delete;
    StateTriggersListTypeChange& operator=(const StateTriggersListTypeChange&) = delete;

private:
    // Points at the mark inside the changed object, so that object must outlive this one. The
    // callers keep it as a local of their own method.
    std::atomic<unsigned long>* const m_pMark;
};

} // namespace

// StateTriggersListType

StateTriggersListType::StateTriggersListType(bool bBuildFromScratch)
    : StateTriggersListType(bBuildFromScratch, "StateTriggersList")
{
}

// The mark starts with a number of its own instead of a fixed one. An object made at the address
// of a deleted one therefore cannot be taken for it by someone who kept the old number.
StateTriggersListType::StateTriggersListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_nChangeMark(NextStateTriggersListTypeMark())
{
}

StateTriggersListType::~StateTriggersListType()
{
    // The entries belong to this object and are deleted with it; pointers got from GetStateAction
    // end here.
    ClearStateAction();
}

zelkString StateTriggersListType::GetElementPredicate()
{
    // Without attributes there is nothing to build a predicate from.
    return zelkString();
}

void StateTriggersListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // The object's own pointer is cleared only if it is a child container and holds exactly this
    // document; the entries are asked in any case, as each may have its own.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateTriggersListType::GetBaseType()
{
    return "StateTriggersListType";
}

void StateTriggersListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StateTriggersListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Stands before the first test so that it covers the whole merge. The mark therefore moves
    // even when the source is not loaded, which costs others no more than a new lookup.
    const StateTriggersListTypeChange change(m_nChangeMark);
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
                // The node list is kept in pMergeData under this id, which must be the same in the
                // load, the length, the item and the release calls. It is built from the element's
                // query: a query of /A/B would give /A/B/StateAction.
                const zelkString sListId = element.Query() + "/StateAction";
                if (pMergeData->LoadNodeList("StateAction", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // Makes the item the active node, from which @Trigger is then read as the
                        // entry's key.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Trigger", 0);
                            // MergeElement gets both the map and the list, since an entry has to
                            // stand in both. The new object is handed over with them and is not
                            // freed here.
                            MergeElement(sFeatureID, m_MapStateActionList, m_StateActionList, pMergeData,
                                         new StateActionListType(false), sKey, "Trigger", "StateAction");
                        }
                        // Goes back from the item to this object's element before the next pass,
                        // also when the item could not be made active.
                        element.Reactivate();
                    }
                }
                // Stands outside the test, so the id is released even if LoadNodeList returned
                // false.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Goes on to the release below, since entries merged before the exception may still point
        // into pMergeData.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString StateTriggersListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StateTriggersListType::GetPLAttributeList()
{
    // The caller owns the list and has to free it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StateTriggersListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy has a change mark of its own from the constructor; the mark is not carried over,
    // because it must differ from that of every other object.
    StateTriggersListType* pCopy = new StateTriggersListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateTriggersListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The attribute list is empty here, so the last argument is true only for a QueryPos above
        // 0.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_StateActionList)
        {
            // Gives way to other threads before each entry, as a long list would otherwise hold
            // the processor for the whole dump.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands to the left of &&, so each entry is dumped even after an earlier one
            // has failed. The other way round, the first false would skip the rest.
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

bool StateTriggersListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_StateActionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // One failed entry makes the result false but does not stop the loop, so the remaining
            // entries are still written.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Set after the entries are in place; on an early return or an exception the caller's
        // pointer stays unchanged.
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

bool StateTriggersListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateTriggersListType& self = static_cast<StateTriggersListType&>(object);
    // Nothing to write in the attribute step, as the class has none.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_StateActionList)
    {
        // Unlike the two dump methods, this stops at the first entry that fails. Empty places in
        // the list are passed over.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StateTriggersListType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document there is nothing to write back, which counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (TypedDataContainer* pEntry : m_StateActionList)
        {
            if (pEntry == nullptr)
                continue;
            // The cast is valid because the list takes in StateActionListType objects only.
            // Whoever adds another way to fill it has to keep to that.
            StateActionListType* pTyped = static_cast<StateActionListType*>(pEntry);
            // All entries have the same element name, so the predicate is needed to pick the
            // element of this one.
            const zelkString sQuery = DataClassSupport::UpdateQuery("StateAction", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The next query starts from this object's element again, whether or not the last one
            // found a node.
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

bool StateTriggersListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The result is not looked at, so one bad entry does not end the read. Of two
            // StateAction elements with the same Trigger the first is kept, the second is deleted
            // and logged, and the read still returns true.
            if (sName == "StateAction")
                AddStateAction(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Trigger"));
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

void StateTriggersListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateTriggersListType& self = static_cast<StateTriggersListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The entry is made when its element begins and goes to the reader with its key, the
        // Trigger attribute. It is not yet in the map or the list.
        if (reader.ChildIs("StateAction"))
            reader.ReadChildEntry(self.NewStateActionEntry(), reader.ChildAttribute("Trigger"));
        break;
    case DataEventReader::ChildEnd:
        // Filed only now that the entry has been read to its end. TakeChildEntry gives it back and
        // KeepStateActionEntry keeps or deletes it. The false says that no other thread can see
        // this object yet, so neither lock nor change mark is needed.
        if (reader.ChildIs("StateAction"))
            self.KeepStateActionEntry(reader.TakeChildEntry<StateActionListType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Registered by exact type at static initialization, which is what makes the casts in the two
// functions valid.
const DataTextRegistration kStateTriggersListTypeText(typeid(StateTriggersListType), &StateTriggersListType::WriteMembersText);
const DataEventRegistration kStateTriggersListTypeEvents(typeid(StateTriggersListType), &StateTriggersListType::ReadMemberEvents);
} // namespace

void StateTriggersListType::ResetDataMembers()
{
    ClearStateAction();
}

int StateTriggersListType::GetStateActionLength()
{
    return static_cast<int>(m_StateActionList.size());
}

StateActionListType* StateTriggersListType::GetStateAction(int Index)
{
    // With three entries the indexes 0 to 2 are valid, and -1 or 3 gives null. The test for
    // negative values must come before the cast to size_t, which would turn -1 into a huge index.
    if (Index < 0 || Index >= static_cast<int>(m_StateActionList.size()))
        return nullptr;
    return static_cast<StateActionListType*>(m_StateActionList[static_cast<size_t>(Index)]);
}

StateActionListType* StateTriggersListType::GetStateAction(const zelkString& sName)
{
    // Starts as null, so that a name that is not found gives null to the caller.
    TypedDataContainer* pEntry = nullptr;
    m_MapStateActionList.getValue(sName, pEntry);
    return static_cast<StateActionListType*>(pEntry);
}

void StateTriggersListType::AddNewStateAction(StateActionListType* szNew, const zelkString& sName)
{
    const StateTriggersListTypeChange change(m_nChangeMark);
    // Nothing is checked for duplicates here, unlike in KeepStateActionEntry: sName must be free.
    // The map serves the lookup by name, while the list serves the index, the dumps and the
    // update, so both have to take the entry. It is owned by this object from now on.
    m_MapStateActionList.setValue(sName, szNew);
    m_StateActionList.push_back(szNew);
}

bool StateTriggersListType::RemoveStateAction(const zelkString& sName, const zelkString& sFeatureId)
{
    const StateTriggersListTypeChange change(m_nChangeMark);
    for (ContainerVector::iterator it = m_StateActionList.begin(); it != m_StateActionList.end(); ++it)
    {
        StateActionListType* pEntry = static_cast<StateActionListType*>(*it);
        // Compares the entry's own Trigger, not the key it was filed under, and the feature as
        // well, since entries of several features can have the same trigger.
        if (pEntry == nullptr || pEntry->GetTrigger() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_StateActionList, pEntry);
        // Every key that leads to the entry has to go before the delete, or a later lookup would
        // return a freed object.
        DataClassSupport::EraseMappingsOf(m_MapStateActionList, pEntry);
        delete pEntry;
        // Drops the name even if it leads to another entry. Say features F1 and F2 both have an
        // entry for trigger T and the map holds that of F2: removing T of F1 leaves the F2 entry
        // in the list, reachable by index but no longer by name.
        m_MapStateActionList.remove(sName);
        // Leaves the loop at once, because erasing from the list has made the iterator invalid.
        return true;
    }
    // The name is dropped from the map even though no entry matched, so false does not mean that
    // nothing changed.
    m_MapStateActionList.remove(sName);
    return false;
}

bool StateTriggersListType::AutoFillTypeInfo()
{
    return true;
}

bool StateTriggersListType::AddStateAction(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StateActionListType* pEntry = NewStateActionEntry();
    // Without a document, an empty entry is kept only if this object was built from scratch;
    // otherwise the new entry is deleted and the result is false.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    // Ownership passes on with this call, so pEntry must not be touched after it: a duplicate has
    // been deleted by then.
    return KeepStateActionEntry(pEntry, sName);
}

StateActionListType* StateTriggersListType::NewStateActionEntry()
{
    // Both ways of reading get their entries here, so that these start with the same name, build
    // flag and feature.
    StateActionListType* pEntry = MakeNamed<StateActionListType>(m_bBuildFromScratch, "StateAction");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StateTriggersListType::KeepStateActionEntry(StateActionListType* pEntry, const zelkString& sName, bool bShared)
{
    const StateTriggersListTypeChange change(m_nChangeMark, bShared);
    TypedDataContainer* pHeld = nullptr;
    // The map is asked first and the list is extended only when the key was free. This keeps the
    // two in step and leaves the entry already held untouched.
    if (!m_MapStateActionList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        // The code -2 marks a duplicate key; the other errors set in this class use -1.
        SetLastError(-2, "Duplicate Index for StateAction, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_StateActionList, pEntry);
    return true;
}

void StateTriggersListType::ClearStateAction()
{
    const StateTriggersListTypeChange change(m_nChangeMark);
    // The map and the list are emptied in one call, so neither is left with pointers to deleted
    // entries.
    DataClassSupport::DeleteEntries(m_MapStateActionList, m_StateActionList);
}

void StateTriggersListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    // Goes through the list, not the map, so that entries whose name was dropped by
    // RemoveStateAction are reached too.
    for (TypedDataContainer* pEntry : m_StateActionList)
    {
        if (pEntry != nullptr)
            static_cast<StateActionListType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
