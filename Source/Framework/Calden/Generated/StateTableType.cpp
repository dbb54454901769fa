// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateTableType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateDefinitionType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// The next change mark of a StateTableType: every object and every change takes a new one.
unsigned long NextStateTableTypeMark()
{
    // One counter serves all tables, and being atomic it gives two threads different marks. The
    // increment comes first, so the first mark is 1.
    static std::atomic<unsigned long> nLast(0);
    return ++nLast;
}

// Moves the mark on as a change begins and again as it ends, so that nothing found while
// it ran is kept past it. A change to a read's own object (bShared false) moves nothing:
// nothing is found in it before the read is over.
class StateTableTypeChange
{
public:
    // A null pointer stands for a change that is not shared, and the destructor tests it again, so
    // either both marks are taken or neither.
    explicit StateTableTypeChange(std::atomic<unsigned long>& nMark, bool bShared = true)
        : m_pMark(bShared ? &nMark : nullptr)
    {
        // With the counter at 7 and no other table changing, the mark becomes 8 here and 9 in the
        // destructor. A result noted under 8, in the middle of the change, no longer matches
        // afterwards.
        if (m_pMark != nullptr)
            *m_pMark = NextStateTableTypeMark();
    }
    ~StateTableTypeChange()
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateTableTypeMark();
    }
    // A copy would move the mark once more when destroyed, so copying is ruled out.
    StateTableTypeChange(const StateTableTypeChange&) = delete;
    StateTableTypeChange& operator=(const StateTableTypeChange&) = delete;

private:
    // Points into the table being changed, which must outlive this object. The methods below keep
    // to that by using it as a local variable.
    std::atomic<unsigned long>* const m_pMark;
};

} // namespace

// StateTableType

StateTableType::StateTableType(bool bBuildFromScratch)
    : StateTableType(bBuildFromScratch, "StateTable")
{
}

// The other constructor delegates here. The mark is new for each object, so one remembered for a
// deleted table does not match a new table at the same address.
StateTableType::StateTableType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_nChangeMark(NextStateTableTypeMark())
{
}

StateTableType::~StateTableType()
{
    // The states belong to the table and are deleted with it.
    ClearState();
}

// All four attributes take part in the match. After a setter changes one of them, the element
// still holds the old value, so the kept text finds it where GetAttributeList would not. The
// current values serve only while no text, or an empty one, is kept.
zelkString StateTableType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StateTableType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // As an entry, the table uses its parent's document and only forgets the pointer. A table that
    // is not a child keeps it.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // Not tied to the test above, because states can refer to pData, such as a merge source, that
    // the table itself does not hold.
    ReleaseEntryReferences(pData);
}

zelkString StateTableType::GetBaseType()
{
    return "StateTableType";
}

void StateTableType::GetProperties(ParameterList& pList)
{
    // The same four attributes, in the same order, as GetPLAttributeList gives, but added to a
    // list the caller supplies.
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(m_ActionMap.c_str(), ParameterList::dcString, "ActionMap", false);
    pList.Add(m_InitialState.c_str(), ParameterList::dcString, "InitialState", false);
    pList.Add(m_TriggerFilterName.c_str(), ParameterList::dcString, "TriggerFilterName", false);
}

bool StateTableType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Declared first so that it is destroyed last: the closing mark is taken after all the work,
    // on the early return as well.
    const StateTableTypeChange change(m_nChangeMark);
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // Keeps the place of the table's element. The queries for State and the attributes start
        // from the active node, so the element is made active again whenever a step has moved it.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            {
                // The same id must be used to load, walk and release the list.
                const zelkString sListId = element.Query() + "/State";
                if (pMergeData->LoadNodeList("State", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // Read while the State item is the active node. MergeElement gets it
                            // as the key that sets this state apart from the others in the map and
                            // list.
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapStateList, m_StateList, pMergeData,
                                         new StateDefinitionType(false), sKey, "Name", "State");
                        }
                        // Brings the active node back from the item to the table, also after the
                        // last one, since the attribute queries below depend on it.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // Each attribute is tested on its own. A packet that carries only InitialState changes
            // that one and leaves Name, ActionMap and TriggerFilterName alone.
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
            if (pMergeData->NodeExists("@ActionMap", 0))
                m_ActionMap = pMergeData->GetDataStr("@ActionMap", 0);
            if (pMergeData->NodeExists("@InitialState", 0))
                m_InitialState = pMergeData->GetDataStr("@InitialState", 0);
            if (pMergeData->NodeExists("@TriggerFilterName", 0))
                m_TriggerFilterName = pMergeData->GetDataStr("@TriggerFilterName", 0);
        }
        // Done outside the Found test, so it also happens when the packet has no element for this
        // table.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Must stay first in the handler: a Linux thread cancellation arrives here as an unwind
        // too and may not be swallowed like an ordinary exception.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Joins four conditions with "and", so an element has to match them all. An empty member still
// adds its condition, with an empty quoted value.
zelkString StateTableType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    sList += " and @ActionMap=" + QuoteXPathValue(m_ActionMap) + " ";
    sList += " and @InitialState=" + QuoteXPathValue(m_InitialState) + " ";
    sList += " and @TriggerFilterName=" + QuoteXPathValue(m_TriggerFilterName) + " ";
    return sList;
}

// The caller has to free the list, as DumpMergeContentsII does through a unique_ptr.
ParameterList* StateTableType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList->Add(m_ActionMap.c_str(), ParameterList::dcString, "ActionMap", false);
    pList->Add(m_InitialState.c_str(), ParameterList::dcString, "InitialState", false);
    pList->Add(m_TriggerFilterName.c_str(), ParameterList::dcString, "TriggerFilterName", false);
    return pList;
}

TypedDataContainer* StateTableType::Clone()
{
    // Callers must expect null here. In the other case the copy is theirs to delete.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateTableType* pCopy = new StateTableType(false);
    // The flag, the container name and the feature ID are not read by PopulateDataMembers and have
    // to be carried over separately.
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the table by query and hands its own query to each state as parent, so the states end up
// below the element chosen here.
bool StateTableType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The attributes narrow the query to the table that has these four values. Merge
        // attributes go inside the same bracket.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_StateList)
        {
            // Gives other threads a turn between states, since a long table would otherwise hold
            // the processor for the whole dump.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands to the left of && so that every state is dumped even after an
            // earlier one has failed. The other way round, the first failure would skip the rest.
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

// Builds nodes directly under pParentNode instead of searching by query. The result is false if
// any state fails, yet the states after it are still written.
bool StateTableType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_StateList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Each state gets a fresh pointer to report its node in. The loop itself has no use
            // for the node.
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Reached only when nothing was thrown, so the caller's pointer is otherwise left as it
        // was.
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

// Called for one step at a time: the attributes first, then the states in list order. The first
// state that cannot be written ends the work with false.
bool StateTableType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateTableType& self = static_cast<StateTableType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        writer.Attribute("ActionMap", self.m_ActionMap.c_str());
        writer.Attribute("InitialState", self.m_InitialState.c_str());
        writer.Attribute("TriggerFilterName", self.m_TriggerFilterName.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_StateList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes the states first and then the table's attributes into the document the table was read
// from. With no loaded document or no matching element there is nothing to write, and the answer
// is true.
bool StateTableType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_StateList)
        {
            if (pEntry == nullptr)
                continue;
            // The cast holds because AddState, AddNewState and the merge all put
            // StateDefinitionType objects into this list.
            StateDefinitionType* pTyped = static_cast<StateDefinitionType*>(pEntry);
            // Each state is looked up by its own predicate. One that has no element in the
            // document is passed over, not added.
            const zelkString sQuery = DataClassSupport::UpdateQuery("State", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The state's element was made active for its update, and the next lookup has to start
            // from the table again.
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        // Repeated after each write, so that the next attribute is looked up on the table's
        // element whatever node the last call left active.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@ActionMap", m_ActionMap.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@InitialState", m_InitialState.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@TriggerFilterName", m_TriggerFilterName.c_str(), 0);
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

// Takes the State children first, then the four attributes. States are added to those held, so a
// second read of the same node without a reset meets its own names as duplicates.
bool StateTableType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the whitespace between the elements.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // A state that is not accepted does not stop the reading. If two share a Name,
            // AddState reports the second and the first one stays.
            if (sName == "State")
                AddState(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        m_ActionMap = m_ContainedData->GetAttribValue(pNode, "ActionMap");
        m_InitialState = m_ContainedData->GetAttribValue(pNode, "InitialState");
        m_TriggerFilterName = m_ContainedData->GetAttribValue(pNode, "TriggerFilterName");
        // Built from the node, so it matches the element as read and not any later value of the
        // members.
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

// Does the work of PopulateDataMembers piece by piece. A state is created when its element starts,
// filled by the reader and added to the table when the element ends.
void StateTableType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateTableType& self = static_cast<StateTableType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        reader.ReadAttribute("ActionMap", self.m_ActionMap);
        reader.ReadAttribute("InitialState", self.m_InitialState);
        reader.ReadAttribute("TriggerFilterName", self.m_TriggerFilterName);
        // Nothing is stored here when a derived class is to supply the predicate.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"Name", "ActionMap", "InitialState", "TriggerFilterName"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The new entry is not in the list yet, so a state that is only half read cannot be found
        // in the table. Its Name goes along as the key for ChildEnd.
        if (reader.ChildIs("State"))
            reader.ReadChildEntry(self.NewStateEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        // TakeChildEntry hands the finished entry over to KeepStateEntry. The false marks the
        // table as the read's own object, so its change mark is not moved.
        if (reader.ChildIs("State"))
            self.KeepStateEntry(reader.TakeChildEntry<StateDefinitionType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// The typeid is that of this exact class, so a class derived from it needs entries of its own.
const DataTextRegistration kStateTableTypeText(typeid(StateTableType), &StateTableType::WriteMembersText);
const DataEventRegistration kStateTableTypeEvents(typeid(StateTableType), &StateTableType::ReadMemberEvents);
} // namespace

void StateTableType::ResetDataMembers()
{
    // Deletes the states, so pointers obtained from GetState must not be used after a reset.
    ClearState();
    m_Name = "";
    m_ActionMap = "";
    m_InitialState = "";
    m_TriggerFilterName = "";
}

int StateTableType::GetStateLength()
{
    return static_cast<int>(m_StateList.size());
}

StateDefinitionType* StateTableType::GetState(int Index)
{
    // With three states, 0 to 2 are accepted, while -1 and 3 give null. The test comes before the
    // cast because size_t cannot hold a negative index.
    if (Index < 0 || Index >= static_cast<int>(m_StateList.size()))
        return nullptr;
    return static_cast<StateDefinitionType*>(m_StateList[static_cast<size_t>(Index)]);
}

StateDefinitionType* StateTableType::GetState(const zelkString& sName)
{
    // Remains null for an unknown name. A state that is found still belongs to the table and is
    // gone after RemoveState or ClearState.
    TypedDataContainer* pEntry = nullptr;
    m_MapStateList.getValue(sName, pEntry);
    return static_cast<StateDefinitionType*>(pEntry);
}

// The table owns szNew from here on and deletes it. Unlike KeepStateEntry, this makes no test for
// a name already held, and each call adds a place to the list.
void StateTableType::AddNewState(StateDefinitionType* szNew, const zelkString& sName)
{
    const StateTableTypeChange change(m_nChangeMark);
    m_MapStateList.setValue(sName, szNew);
    m_StateList.push_back(szNew);
}

bool StateTableType::RemoveState(const zelkString& sName, const zelkString& sFeatureId)
{
    const StateTableTypeChange change(m_nChangeMark);
    for (ContainerVector::iterator it = m_StateList.begin(); it != m_StateList.end(); ++it)
    {
        StateDefinitionType* pEntry = static_cast<StateDefinitionType*>(*it);
        // Name and feature ID must both match. Asked for state A of feature F2, the loop passes
        // over an A that came from F1.
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_StateList, pEntry);
        // Mappings are erased by pointer because AddNewState may have stored the entry under a key
        // that differs from its GetName.
        DataClassSupport::EraseMappingsOf(m_MapStateList, pEntry);
        // Deleted only after list and map have let go of it. The erase may also have made the
        // iterator invalid, so the method returns instead of going on with the loop.
        delete pEntry;
        m_MapStateList.remove(sName);
        return true;
    }
    m_MapStateList.remove(sName);
    return false;
}

zelkString StateTableType::GetName()
{
    return m_Name;
}

void StateTableType::SetName(const char* szNew)
{
    // The change mark is not moved, as GetState finds states through the map and list, which this
    // does not touch. The document gets the new name with UpdateContainedData.
    m_Name = szNew;
}

zelkString StateTableType::GetActionMap()
{
    return m_ActionMap;
}

void StateTableType::SetActionMap(const char* szNew)
{
    m_ActionMap = szNew;
}

zelkString StateTableType::GetInitialState()
{
    return m_InitialState;
}

void StateTableType::SetInitialState(const char* szNew)
{
    m_InitialState = szNew;
}

zelkString StateTableType::GetTriggerFilterName()
{
    return m_TriggerFilterName;
}

void StateTableType::SetTriggerFilterName(const char* szNew)
{
    m_TriggerFilterName = szNew;
}

bool StateTableType::AutoFillTypeInfo()
{
    return true;
}

bool StateTableType::AddState(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StateDefinitionType* pEntry = NewStateEntry();
    // With a document, the entry must read itself from spNode. Without one, only a table built
    // from scratch accepts the entry, which is then still empty.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // Nothing else holds the entry yet, so it has to be freed here.
        delete pEntry;
        return false;
    }
    return KeepStateEntry(pEntry, sName);
}

// The caller owns the entry until it is given to KeepStateEntry. AddState and ReadMemberEvents
// both start from here, so their entries are set up alike.
StateDefinitionType* StateTableType::NewStateEntry()
{
    StateDefinitionType* pEntry = MakeNamed<StateDefinitionType>(m_bBuildFromScratch, "State");
    // RemoveState compares this ID, so a state carries the one its table had when it was made.
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes over pEntry whatever the outcome: it is either stored or deleted, and the caller must not
// use it after false.
bool StateTableType::KeepStateEntry(StateDefinitionType* pEntry, const zelkString& sName, bool bShared)
{
    const StateTableTypeChange change(m_nChangeMark, bShared);
    TypedDataContainer* pHeld = nullptr;
    // The map decides first. Only an entry it accepts reaches the list, so a refused duplicate
    // leaves both as they were.
    if (!m_MapStateList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        // Comes before the log call, which reads the message back through GetLastError.
        SetLastError(-2, "Duplicate Index for State, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_StateList, pEntry);
    return true;
}

void StateTableType::ClearState()
{
    // Covers the deletion from both sides, so that a state found before or during it does not pass
    // for a current one.
    const StateTableTypeChange change(m_nChangeMark);
    // Map and list share the same entries and are emptied in one go, so neither is left pointing
    // to deleted states.
    DataClassSupport::DeleteEntries(m_MapStateList, m_StateList);
}

void StateTableType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Keeps the earlier predicate when there is no element to take a new one from.
    if (pElement == nullptr)
        return;
    // Replaces the pointer and leaves the old string alone, since the text it points to is const
    // and may have other holders.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name", "ActionMap", "InitialState", "TriggerFilterName"}, &QuoteXPathValue));
}

void StateTableType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_StateList)
    {
        // Null entries are possible, as AddNewState stores its pointer untested.
        if (pEntry != nullptr)
            static_cast<StateDefinitionType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
