// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioExpandPhraseType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "AudioExpandPhraseConditionType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioExpandPhraseType

AudioExpandPhraseType::AudioExpandPhraseType(bool bBuildFromScratch)
    : AudioExpandPhraseType(bBuildFromScratch, "AudioExpandPhrase")
{
}

// Takes the element name from the caller, as the type itself does not fix where it appears. The
// list and the map of conditions start empty.
AudioExpandPhraseType::AudioExpandPhraseType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// The conditions are owned by this object and are deleted with it. The map holds the same pointers
// as the list, so both are handed over together and an entry is not to be deleted through each of
// them.
AudioExpandPhraseType::~AudioExpandPhraseType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConditionList, m_ConditionList);
}

// This type has no attributes of its own, so there is nothing to tell one element from another and
// the predicate is empty.
zelkString AudioExpandPhraseType::GetElementPredicate()
{
    return zelkString();
}

// The entries are asked to let go as well, even when this object is not a child container itself,
// because they point to the same document as their parent.
void AudioExpandPhraseType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString AudioExpandPhraseType::GetBaseType()
{
    return "AudioExpandPhraseType";
}

void AudioExpandPhraseType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Adds the conditions and keys of pMergeData to those already held. Conditions are matched by
// their description through MergeElement, while keys are simply appended.
bool AudioExpandPhraseType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // The path of the element is part of the list's id, which keeps lists loaded from
                // different elements of the same document apart. The same id must be used for
                // loading, stepping through and releasing the list.
                const zelkString sListId = element.Query() + "/Condition";
                if (pMergeData->LoadNodeList("Condition", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The description has to be read while the list item is the active
                            // node. It becomes the key under which the condition is merged.
                            const zelkString sKey = pMergeData->GetDataStr("@description", 0);
                            MergeElement(sFeatureID, m_MapConditionList, m_ConditionList, pMergeData,
                                         new AudioExpandPhraseConditionType(false), sKey, "description", "Condition");
                        }
                        // Stepping to a list item moves the active node away from this element, so
                        // it is moved back after each one, whether or not the step succeeded.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/Key";
                if (pMergeData->LoadNodeList("Key", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // There is no check for a value that is already present. Keys "a" merged
                        // with a source holding "a" and "b" end up as "a", "a", "b".
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddKey(pMergeData->GetDataStr("", 0));
                        element.Reactivate();
                    }
                }
                // Released even if loading the list failed, so that no exit from this block other
                // than an exception leaves it behind.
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

zelkString AudioExpandPhraseType::GetAttributeList()
{
    return zelkString();
}

// Returns an empty list rather than null, because DumpMergeContentsII passes it on without a test
// and may add merge attributes to it. The caller must delete it.
ParameterList* AudioExpandPhraseType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Copies the conditions and keys along with the settings below. The caller owns the result, which
// is null for a read-only object.
TypedDataContainer* AudioExpandPhraseType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AudioExpandPhraseType* pCopy = new AudioExpandPhraseType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the conditions first and then the keys. The query built here is passed to the conditions
// as their parent query, so it must name this element exactly as it was looked up.
bool AudioExpandPhraseType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList returns an empty string for this type, so no predicate is added and
        // QueryPos alone decides the last argument below: 2 gives true, 0 and -1 give false.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_ConditionList)
        {
            // Gives other threads a turn between entries, since a long list can keep this loop
            // busy for a while.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands to the left of && so that the remaining entries are still written
            // after one has failed. With the operands swapped, the first failure would skip all
            // that follow.
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
        for (const zelkString& sValue : m_KeyList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "Key", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element directly under pParentNode and hands it back through pPassedCurrent. The
// conditions create their own elements below it, so no queries are needed to find the place.
bool AudioExpandPhraseType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The list was allocated with new by GetPLAttributeList; the unique_ptr frees it on an
        // exception too.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_ConditionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Receives the node that the entry created. It is not used further, but the call needs
            // a variable to refer to.
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (const zelkString& sValue : m_KeyList)
            bResult &= CreateTextNode(pElement, element.Document(), "Key", sValue);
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

// Writes conditions before keys, in the same order as the two dump methods. There are no
// attributes, so that step has nothing to do and reports success. The first child that fails ends
// the writing.
bool AudioExpandPhraseType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioExpandPhraseType& self = static_cast<AudioExpandPhraseType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ConditionList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (const zelkString& sValue : self.m_KeyList)
    {
        if (!writer.Text("Key", sValue))
            return false;
    }
    return true;
}

// Brings the elements that exist in the document in line with the members. Conditions are found by
// their predicate and keys by their position; elements are neither added nor removed here.
bool AudioExpandPhraseType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ConditionList)
        {
            if (pEntry == nullptr)
                continue;
            AudioExpandPhraseConditionType* pTyped = static_cast<AudioExpandPhraseConditionType*>(pEntry);
            // Uses the attributes as the document last had them, not the current members, so a
            // condition whose description was changed is still found. Its own UpdateContainedData
            // then writes the new values and remembers the new predicate.
            const zelkString sQuery = DataClassSupport::UpdateQuery("Condition", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Selecting a condition moved the active node, and the next query for "Condition" is
            // relative to this element.
            element.Reactivate();
        }
        {
            const zelkString sListId = element.Query() + "/Key";
            if (m_ContainedData->LoadNodeList("Key", sListId.c_str(), 0))
            {
                // The key at index i goes into the i-th Key element. With three keys and two such
                // elements, the third has no item to be made active and is not written.
                for (size_t i = 0; i < m_KeyList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_KeyList[i].c_str(), 0);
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

// Reads the child elements in document order, which becomes the order of both lists. A condition
// that cannot be added does not stop the load: AddCondition deletes it, and the remaining children
// are still read.
bool AudioExpandPhraseType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The description serves as the key of the condition, so a second one with the same
            // description is refused as a duplicate by KeepConditionEntry.
            if (sName == "Condition")
                AddCondition(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "description"));
            if (sName == "Key")
                AddKey(m_ContainedData->GetStringValue(pChild));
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

// The event-based counterpart of PopulateDataMembers. A child is set up when it begins and stored
// when it ends, since a condition is complete only after its own attributes and children have been
// read.
void AudioExpandPhraseType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioExpandPhraseType& self = static_cast<AudioExpandPhraseType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Key"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Condition"))
            reader.ReadChildEntry(self.NewConditionEntry(), reader.ChildAttribute("description"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Condition"))
            self.KeepConditionEntry(reader.TakeChildEntry<AudioExpandPhraseConditionType>(), reader.ChildKey(), false);
        else if (reader.ChildIs("Key"))
            self.AddKey(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// Registered under the typeid of this type, which is what makes the static_cast at the start of
// both functions valid.
const DataTextRegistration kAudioExpandPhraseTypeText(typeid(AudioExpandPhraseType), &AudioExpandPhraseType::WriteMembersText);
const DataEventRegistration kAudioExpandPhraseTypeEvents(typeid(AudioExpandPhraseType), &AudioExpandPhraseType::ReadMemberEvents);
} // namespace

void AudioExpandPhraseType::ResetDataMembers()
{
    ClearCondition();
    ClearKey();
}

int AudioExpandPhraseType::GetConditionLength()
{
    return static_cast<int>(m_ConditionList.size());
}

// Returns null for an index out of range. With two conditions, 0 and 1 are valid, while 2 and -1
// give null. The entry still belongs to this object, so the pointer ends with RemoveCondition,
// ResetDataMembers or the destructor.
AudioExpandPhraseConditionType* AudioExpandPhraseType::GetCondition(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ConditionList.size()))
        return nullptr;
    return static_cast<AudioExpandPhraseConditionType*>(m_ConditionList[static_cast<size_t>(Index)]);
}

AudioExpandPhraseConditionType* AudioExpandPhraseType::GetCondition(const zelkString& sName)
{
    // Starts as null, so that a name that is not in the map gives null to the caller.
    TypedDataContainer* pEntry = nullptr;
    m_MapConditionList.getValue(sName, pEntry);
    return static_cast<AudioExpandPhraseConditionType*>(pEntry);
}

// Takes over an entry made by the caller, which must not delete it afterwards. Unlike
// AddCondition, it does not check for duplicates: the pointer is added to the list whatever the
// map already holds under sName.
void AudioExpandPhraseType::AddNewCondition(AudioExpandPhraseConditionType* szNew, const zelkString& sName)
{
    m_MapConditionList.setValue(sName, szNew);
    m_ConditionList.push_back(szNew);
}

// Both the description and the feature id must match, so a condition of the same name from another
// feature is passed over. The comparison uses the entry's current description, not the key it was
// stored under.
bool AudioExpandPhraseType::RemoveCondition(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConditionList.begin(); it != m_ConditionList.end(); ++it)
    {
        AudioExpandPhraseConditionType* pEntry = static_cast<AudioExpandPhraseConditionType*>(*it);
        if (pEntry == nullptr || pEntry->Getdescription() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConditionList, pEntry);
        // The entry may be stored under a key other than its present description, so its mappings
        // are searched by pointer. This has to come before the delete, or the map would be left
        // with a dangling pointer.
        DataClassSupport::EraseMappingsOf(m_MapConditionList, pEntry);
        delete pEntry;
        m_MapConditionList.remove(sName);
        // Leaves the loop at once, because erasing from the list has made the iterator invalid.
        return true;
    }
    m_MapConditionList.remove(sName);
    return false;
}

int AudioExpandPhraseType::GetKeyLength()
{
    return static_cast<int>(m_KeyList.size());
}

// An index equal to the length appends an empty key and returns it, so reading can lengthen the
// list. With two keys, GetKey(2) makes GetKeyLength() 3, while GetKey(3) asked at first returns an
// empty string and changes nothing. Callers should loop up to GetKeyLength().
zelkString AudioExpandPhraseType::GetKey(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_KeyList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_KeyList.size()))
        m_KeyList.push_back(zelkString());
    return m_KeyList[static_cast<size_t>(Index)];
}

void AudioExpandPhraseType::AddNewKey(const char* szNew)
{
    m_KeyList.push_back(zelkString(szNew));
}

bool AudioExpandPhraseType::AutoFillTypeInfo()
{
    return true;
}

// Creates a condition, loads it from spNode and keeps it. Without a document there is nothing to
// load, so an empty entry is accepted only if this object is built from scratch; otherwise it is
// deleted and false is returned.
bool AudioExpandPhraseType::AddCondition(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    AudioExpandPhraseConditionType* pEntry = NewConditionEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepConditionEntry(pEntry, sName);
}

// The entry takes over the feature id of its parent, which RemoveCondition later compares. Both
// ways of loading come through here, so the entries get the same name and id. The caller owns the
// result until KeepConditionEntry has taken it.
AudioExpandPhraseConditionType* AudioExpandPhraseType::NewConditionEntry()
{
    AudioExpandPhraseConditionType* pEntry = MakeNamed<AudioExpandPhraseConditionType>(m_bBuildFromScratch, "Condition");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership of pEntry in either case: it is stored, or deleted if the name is refused. The
// caller must not use the pointer after a false result.
bool AudioExpandPhraseType::KeepConditionEntry(AudioExpandPhraseConditionType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map comes first because it detects the duplicate. A refused entry therefore never
    // reaches the list, and the two stay in step.
    if (!m_MapConditionList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Condition, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConditionList, pEntry);
    return true;
}

void AudioExpandPhraseType::ClearCondition()
{
    DataClassSupport::DeleteEntries(m_MapConditionList, m_ConditionList);
}

void AudioExpandPhraseType::AddKey(zelkString sNew)
{
    m_KeyList.push_back(sNew);
}

void AudioExpandPhraseType::ClearKey()
{
    m_KeyList.clear();
}

// Needed wherever the document may go before the entries do: after a merge, after a read-only load
// and when a parent lets go of it. The entries keep their values and lose just the pointer.
void AudioExpandPhraseType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConditionList)
    {
        if (pEntry != nullptr)
            static_cast<AudioExpandPhraseConditionType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
