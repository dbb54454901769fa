// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionDataType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionDataEntryType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// The next change mark of a StateActionDataType: every object and every change takes a new one.
unsigned long NextStateActionDataTypeMark()
{
    // One counter serves all objects and threads, so two objects don't share a mark: the first
    // call gives 1, the next 2, whoever asks. Counters kept per object could both stand at 5 and
    // make different objects look alike.
    static std::atomic<unsigned long> nLast(0);
    return ++nLast;
}

// Moves the mark on as a change begins and again as it ends, so that nothing found while
// it ran is kept past it. A change to a read's own object (bShared false) moves nothing:
// nothing is found in it before the read is over.
class StateActionDataTypeChange
{
public:
    // With no other object changing meanwhile, a mark of 7 becomes 8 here and 9 in the destructor.
    // Something found before the change carries 7 and something found during it carries 8, so
    // neither matches afterwards. With bShared false the pointer is null and both steps are
    // skipped.
    explicit StateActionDataTypeChange(std::atomic<unsigned long>& nMark, bool bShared = true)
        : m_pMark(bShared ? &nMark : nullptr)
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateActionDataTypeMark();
    }
    // Being a destructor, this runs on every way out of the changing method, early returns and
    // exceptions included. That is why those methods declare the change as their first statement.
    ~StateActionDataTypeChange()
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateActionDataTypeMark();
    }
    // A copy would move the mark once more when it went out of scope, so copying is ruled out.
    StateActionDataTypeChange(const StateActionDataTypeChange&) = delete;
    StateActionDataTypeChange& operator=(const StateActionDataTypeChange&) = delete;

private:
    std::atomic<unsigned long>* const m_pMark;
};

} // namespace

// StateActionDataType

StateActionDataType::StateActionDataType(bool bBuildFromScratch)
    : StateActionDataType(bBuildFromScratch, "StateActionData")
{
}

StateActionDataType::StateActionDataType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_nChangeMark(NextStateActionDataTypeMark())
{
}

// The object owns its entries, so ClearData has to delete them here; pointers handed out by
// GetData end with it.
StateActionDataType::~StateActionDataType()
{
    ClearData();
}

zelkString StateActionDataType::GetElementPredicate()
{
    // The element is found by its name and place alone, since this class has no attribute to tell
    // it from a sibling.
    return zelkString();
}

void StateActionDataType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child object borrows its document from a parent, so only a child lets go of its
    // pointer here. The entries are told in either case, because they read from the same document.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateActionDataType::GetBaseType()
{
    return "StateActionDataType";
}

void StateActionDataType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StateActionDataType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Declared ahead of the check, so even a refused merge moves the mark. It also outlives the
    // handler below, which covers a merge that broke off halfway with some entries already in.
    const StateActionDataTypeChange change(m_nChangeMark);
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
                // The node list is filed under the element's query with "/Data" added. The same id
                // has to be used for its length, for selecting an item and for releasing it.
                const zelkString sListId = element.Query() + "/Data";
                if (pMergeData->LoadNodeList("Data", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The key is read while the list item is the active node, because
                            // "@Name" is taken relative to it.
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapDataList, m_DataList, pMergeData,
                                         new StateActionDataEntryType(false), sKey, "Name", "Data");
                        }
                        // Selecting an item moved the active node into that entry. It is set back
                        // to the container after every item, whether or not the selection worked.
                        element.Reactivate();
                    }
                }
                // Stands outside the condition, so the id is released even if no Data element was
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

zelkString StateActionDataType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StateActionDataType::GetPLAttributeList()
{
    // The new list belongs to the caller. It starts empty because the class has no attributes, but
    // DumpMergeContentsII may still add the merge attributes to it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StateActionDataType::Clone()
{
    // The result may be null: a read-only object is not copied, and the caller has to test for
    // that.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionDataType* pCopy = new StateActionDataType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionDataType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                            int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // This class gives no attributes, so its query gets no condition. GetAttributeList is
        // virtual, though, and a derived class that returns some gets them added here.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // With no element to write under, the entries are skipped and the call still counts as
        // successful.
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_DataList)
        {
            // Gives other threads a turn between entries, as a long list would otherwise be
            // written in one stretch.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Null is tested because AddNewData stores whatever it is given. The dump stands left
            // of &&, so one failure doesn't stop the rest: if the second of three entries fails,
            // the third is still written and the result is false.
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

bool StateActionDataType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                              xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over ownership, so the list is held here and freed on every
        // path, an exception included.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_DataList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Each entry gets a node pointer of its own, so pElement stays the parent for all of
            // them.
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // The caller's pointer is set only after all entries have been tried; an exception leaves
        // it unchanged.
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

bool StateActionDataType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateActionDataType& self = static_cast<StateActionDataType&>(object);
    // There are no attributes to write, so this step succeeds at once. Without the early return
    // the entries would be written here and again in the step for children.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DataList)
    {
        // A failed write ends the loop at once, unlike in the two dump methods, which carry on
        // with the remaining entries.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StateActionDataType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Having no document to write back to is not an error here: the result is true.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (TypedDataContainer* pEntry : m_DataList)
        {
            if (pEntry == nullptr)
                continue;
            StateActionDataEntryType* pTyped = static_cast<StateActionDataEntryType*>(pEntry);
            // The search goes by the attributes the element held when last read or written. For an
            // entry read as "a" and renamed "b", this looks for "a"; the entry's own update then
            // writes "b" and remembers it, so the next update looks for "b". An entry whose
            // element isn't found is skipped.
            const zelkString sQuery = DataClassSupport::UpdateQuery("Data", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The next query is relative to this object's element, so the active node has to
            // return there after each entry.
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

bool StateActionDataType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // A refused entry doesn't end the read. With two Data elements named "a", the first is
            // kept, the second is deleted and logged by KeepDataEntry, and the method still
            // returns true.
            if (sName == "Data")
                AddData(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void StateActionDataType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionDataType& self = static_cast<StateActionDataType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // An entry is read in two steps. Here it is created and lent to the reader together with
        // its key, which is taken now because the child's attributes are at hand.
        if (reader.ChildIs("Data"))
            reader.ReadChildEntry(self.NewDataEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        // The entry joins the map and the list only after its element has ended, so it is complete
        // by then. Passing false says that the object is still being read and its mark need not
        // move.
        if (reader.ChildIs("Data"))
            self.KeepDataEntry(reader.TakeChildEntry<StateActionDataEntryType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateActionDataTypeText(typeid(StateActionDataType), &StateActionDataType::WriteMembersText);
const DataEventRegistration kStateActionDataTypeEvents(typeid(StateActionDataType), &StateActionDataType::ReadMemberEvents);
} // namespace

void StateActionDataType::ResetDataMembers()
{
    ClearData();
}

int StateActionDataType::GetDataLength()
{
    // Counts places in the list, not keys: an entry added twice through AddNewData counts as two.
    return static_cast<int>(m_DataList.size());
}

StateActionDataEntryType* StateActionDataType::GetData(int Index)
{
    // With three entries the valid indexes are 0 to 2; -1 and 3 give null. The size is cast to int
    // so that a negative index is not compared as a huge unsigned number.
    if (Index < 0 || Index >= static_cast<int>(m_DataList.size()))
        return nullptr;
    return static_cast<StateActionDataEntryType*>(m_DataList[static_cast<size_t>(Index)]);
}

StateActionDataEntryType* StateActionDataType::GetData(const zelkString& sName)
{
    // Starts as null, which is what the caller gets if the key is not held.
    TypedDataContainer* pEntry = nullptr;
    m_MapDataList.getValue(sName, pEntry);
    return static_cast<StateActionDataEntryType*>(pEntry);
}

// Takes ownership of szNew, which ClearData later deletes. Unlike KeepDataEntry it refuses no
// duplicate: the list grows by one place on every call, even for a key or an entry already
// present.
void StateActionDataType::AddNewData(StateActionDataEntryType* szNew, const zelkString& sName)
{
    const StateActionDataTypeChange change(m_nChangeMark);
    m_MapDataList.setValue(sName, szNew);
    m_DataList.push_back(szNew);
}

bool StateActionDataType::RemoveData(const zelkString& sName, const zelkString& sFeatureId)
{
    const StateActionDataTypeChange change(m_nChangeMark);
    for (ContainerVector::iterator it = m_DataList.begin(); it != m_DataList.end(); ++it)
    {
        StateActionDataEntryType* pEntry = static_cast<StateActionDataEntryType*>(*it);
        // Entries are matched by their present name and feature ID, not by the key in the map, and
        // both must agree. Only the first match in list order is removed.
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DataList, pEntry);
        // The entry may be mapped under a key other than its present name, so its mappings are
        // looked up by pointer. This has to happen before the delete, or the map would keep a
        // pointer to freed memory.
        DataClassSupport::EraseMappingsOf(m_MapDataList, pEntry);
        delete pEntry;
        m_MapDataList.remove(sName);
        // Erasing from the list made the iterator invalid, so the loop must not go on.
        return true;
    }
    m_MapDataList.remove(sName);
    return false;
}

bool StateActionDataType::AutoFillTypeInfo()
{
    return true;
}

bool StateActionDataType::AddData(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StateActionDataEntryType* pEntry = NewDataEntry();
    // With a document, reading decides whether the entry is good; without one, only an object
    // built from scratch accepts it. A call with null pData on any other object therefore adds
    // nothing and returns false.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // Neither the map nor the list holds the entry yet, so it would leak if it were not
        // deleted here.
        delete pEntry;
        return false;
    }
    return KeepDataEntry(pEntry, sName);
}

StateActionDataEntryType* StateActionDataType::NewDataEntry()
{
    StateActionDataEntryType* pEntry = MakeNamed<StateActionDataEntryType>(m_bBuildFromScratch, "Data");
    // Set before the entry is read, because the entry passes its feature ID on to its DataList
    // while reading. Until KeepDataEntry takes it, the new entry belongs to the caller.
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StateActionDataType::KeepDataEntry(StateActionDataEntryType* pEntry, const zelkString& sName, bool bShared)
{
    const StateActionDataTypeChange change(m_nChangeMark, bShared);
    TypedDataContainer* pHeld = nullptr;
    // The map is tried first, so a refused entry never reaches the list. This method takes pEntry
    // over in either case: on a duplicate key the earlier entry stays and the new one is deleted,
    // so a caller must not use its pointer after false.
    if (!m_MapDataList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Data, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DataList, pEntry);
    return true;
}

void StateActionDataType::ClearData()
{
    // The mark moves because every pointer found in this object earlier is about to become
    // invalid.
    const StateActionDataTypeChange change(m_nChangeMark);
    DataClassSupport::DeleteEntries(m_MapDataList, m_DataList);
}

// No change is declared here: the entries stay where they are and only drop their document, so
// what was found in the map or list remains right.
void StateActionDataType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DataList)
    {
        if (pEntry != nullptr)
            static_cast<StateActionDataEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
