// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ActionRespType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionRespType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ActionRespType

ActionRespType::ActionRespType(bool bBuildFromScratch)
    : ActionRespType(bBuildFromScratch, "ActionResp")
{
}

// The name given here is more than a label: the merge, dump and update methods pass
// GetContainerName() on to find or create this object's element. The one-argument constructor
// settles on "ActionResp", so an object standing under another element name has to be given that
// name here or through SetContainerName.
ActionRespType::ActionRespType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// This object owns its Doc texts and its PostActionResp entries, so both go with it. A pointer
// handed out by GetPostActionResp must not be used after this point.
ActionRespType::~ActionRespType()
{
    ClearDoc();
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapPostActionRespList, m_PostActionRespList);
}

// An empty predicate means that nothing in the content tells one such element from another. The
// entries differ: UpdateContainedData asks each of them for its predicate to find the matching
// element.
zelkString ActionRespType::GetElementPredicate()
{
    return zelkString();
}

// Drops borrowed pointers to pData before that document goes away. The object's own pointer is
// cleared only when it is a child container, whose document belongs to its parent, and only when
// it is this very document. The call goes on to the entries in either case, since they may refer
// to pData when this object does not.
void ActionRespType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ActionRespType::GetBaseType()
{
    return "ActionRespType";
}

void ActionRespType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges pMergeData into the members already held, working through the Doc list and then the
// PostActionResp list. A source that is null or not loaded is logged and gives false. A source
// without this element gives true and changes no member.
bool ActionRespType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // The same string is both the path of the nodes and the identifier of the loaded
                // list. Load, length, item selection and release must all be given exactly this
                // text, or they would speak of different lists.
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        // Choosing a list item moves the active node of pMergeData into that item.
                        // Going back to the element after each round, even when the selection
                        // failed, gives the next round the same starting point.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/PostActionResp";
                if (pMergeData->LoadNodeList("PostActionResp", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The key is built by IntegerKey from Result, as it is in
                            // PopulateDataMembers and ReadMemberEvents. All three must keep the
                            // same form, because a merged entry finds the one already held by
                            // comparing keys.
                            const zelkString sKey = DataClassSupport::IntegerKey(pMergeData->GetDataStr("@Result", 0));
                            MergeElement(sFeatureID, m_MapPostActionRespList, m_PostActionRespList, pMergeData,
                                         new StateActionRespType(false), sKey, "Result", "PostActionResp");
                        }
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
        // A catch (...) takes in whatever is thrown, so PassOn stands first in every such block
        // here. Anything it sends onwards has to leave before the error is recorded and the method
        // carries on as after an ordinary failure.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString ActionRespType::GetAttributeList()
{
    return zelkString();
}

// The caller owns the returned list and must delete it; DumpMergeContentsII does so through a
// unique_ptr. The list is created even without attributes, so that merge attributes can be added
// to it.
ParameterList* ActionRespType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller owns the copy. The name and feature ID are set before LoadCopy fills the members. A
// read-only object sets an error and returns null, so the result needs a check before use.
TypedDataContainer* ActionRespType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ActionRespType* pCopy = new ActionRespType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ActionRespType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // GetAttributeList is empty for this type, so the last argument comes down to QueryPos >
        // 0. A call with -1, as used for entries, passes false, while position 2 passes true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write into counts as success here and ends the dump early.
        // DumpMergeContentsII treats a missing element as a failure instead.
        if (pElement == nullptr)
            return true;
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        for (TypedDataContainer* pEntry : m_PostActionRespList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The entry's dump stands to the left of &&, so it runs even after an earlier entry
            // has failed. With bResult first, one failure would keep all later entries out of the
            // output.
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

bool ActionRespType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "Doc", GetSimpleTypeData(pText),
                                                  "Index", pText->ElementName);
        }
        for (TypedDataContainer* pEntry : m_PostActionRespList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // pPassedCurrent is set only once all members have been handled. After an early return or
        // an exception it still holds what the caller put there, so the caller should initialise
        // it.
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

// Static, because it is reached through the registration below and not through a virtual call. The
// cast relies on that registration, which ties this function to typeid(ActionRespType). Unlike the
// dump methods, it stops at the first member the writer refuses.
bool ActionRespType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ActionRespType& self = static_cast<ActionRespType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_PostActionRespList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes the members back into the document they came from. Without a loaded document, or without
// this element in it, there is nothing to bring up to date and the result is true. Only a
// read-only object is refused.
bool ActionRespType::UpdateContainedData()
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        for (TypedDataContainer* pEntry : m_PostActionRespList)
        {
            if (pEntry == nullptr)
                continue;
            StateActionRespType* pTyped = static_cast<StateActionRespType*>(pEntry);
            // The entry's own predicate singles out its element among the PostActionResp siblings.
            // The node must be selected before the entry updates itself, because the entry shares
            // this document and works from the active node. An entry with no matching element is
            // passed over.
            const zelkString sQuery = DataClassSupport::UpdateQuery("PostActionResp", pTyped->GetElementPredicate());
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

// Fills the lists from the direct children of pNode. Text nodes, such as the white space between
// elements, are skipped, and elements with other names are ignored. It needs m_ContainedData to be
// set already, since the values are read through it.
bool ActionRespType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // A Doc read here is keyed by its position, not by an attribute: with an empty list
            // the first gets "1" and the second "2". ReadMemberEvents counts the same way, so both
            // ways of reading give the same keys.
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            // The result is not looked at: an entry whose Result repeats an earlier one is logged
            // and dropped, the first one stays, and the walk goes on to the next child.
            if (sName == "PostActionResp")
                AddPostActionResp(m_ContainedData, pChild, DataClassSupport::IntegerKey(m_ContainedData->GetAttribValue(pChild, "Result")));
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

// Builds the same members as PopulateDataMembers, but from reader events instead of a node tree.
// The reader calls it once per step, so nothing may be kept in local variables between the start
// and the end of a child.
void ActionRespType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ActionRespType& self = static_cast<ActionRespType&>(object);
    switch (reader.GetStep())
    {
    // At the start of a child only the reading is set up. The key must be taken now, while the
    // Result attribute is at hand; the reader holds it until ChildKey() returns it at the end.
    case DataEventReader::Child:
        if (reader.ChildIs("Doc"))
            reader.ReadChildValue();
        else if (reader.ChildIs("PostActionResp"))
            reader.ReadChildEntry(self.NewPostActionRespEntry(), DataClassSupport::IntegerKey(reader.ChildAttribute("Result")));
        break;
    // Only here is the child complete, so only here does it enter the lists. TakeChildEntry hands
    // the entry over, and KeepPostActionRespEntry then either stores or deletes it.
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("PostActionResp"))
            self.KeepPostActionRespEntry(reader.TakeChildEntry<StateActionRespType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// These constants do their work in their constructors during static initialisation, which links
// the two static functions to this type. Nothing else in the class calls them, so without these
// lines they would not be reached.
const DataTextRegistration kActionRespTypeText(typeid(ActionRespType), &ActionRespType::WriteMembersText);
const DataEventRegistration kActionRespTypeEvents(typeid(ActionRespType), &ActionRespType::ReadMemberEvents);
} // namespace

void ActionRespType::ResetDataMembers()
{
    ClearDoc();
    ClearPostActionResp();
}

int ActionRespType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

// Positions start at 0 while the keys given on reading start at "1": after a plain read, GetDoc(0)
// and GetDoc("1") name the same text. An index outside the list gives an empty string.
zelkString ActionRespType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString ActionRespType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

int ActionRespType::GetPostActionRespLength()
{
    return static_cast<int>(m_PostActionRespList.size());
}

// The entry stays owned by this object, so callers must not delete it. An index below 0 or at or
// past the length gives null.
StateActionRespType* ActionRespType::GetPostActionResp(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_PostActionRespList.size()))
        return nullptr;
    return static_cast<StateActionRespType*>(m_PostActionRespList[static_cast<size_t>(Index)]);
}

StateActionRespType* ActionRespType::GetPostActionResp(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapPostActionRespList.getValue(sName, pEntry);
    return static_cast<StateActionRespType*>(pEntry);
}

// Ownership passes to this object, as the list's entries are deleted with it. There is no
// duplicate check, and neither container name nor feature ID is set, so the caller prepares both
// beforehand.
void ActionRespType::AddNewPostActionResp(StateActionRespType* szNew, const zelkString& sName)
{
    m_MapPostActionRespList.setValue(sName, szNew);
    m_PostActionRespList.push_back(szNew);
}

// An entry goes only if both its Result and its feature ID match. Result is compared as a number,
// so sName must hold one. An entry with the right Result from another feature is passed over and
// the search continues.
bool ActionRespType::RemovePostActionResp(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_PostActionRespList.begin(); it != m_PostActionRespList.end(); ++it)
    {
        StateActionRespType* pEntry = static_cast<StateActionRespType*>(*it);
        if (pEntry == nullptr || pEntry->GetResult() != SupportFunc::GetIntValue(sName) ||
            pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_PostActionRespList, pEntry);
        // Each mapping to the entry has to go before the delete, including any under a key other
        // than sName, or a later lookup would return a freed object.
        DataClassSupport::EraseMappingsOf(m_MapPostActionRespList, pEntry);
        delete pEntry;
        m_MapPostActionRespList.remove(sName);
        // Returning at once is required: erasing from the vector has invalidated the loop's
        // iterator.
        return true;
    }
    m_MapPostActionRespList.remove(sName);
    return false;
}

bool ActionRespType::AutoFillTypeInfo()
{
    return true;
}

bool ActionRespType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void ActionRespType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

// With a document the entry is read from spNode and dropped if that fails. Without one there is
// nothing to read, so an empty entry is kept only when this object is being built from scratch.
bool ActionRespType::AddPostActionResp(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StateActionRespType* pEntry = NewPostActionRespEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepPostActionRespEntry(pEntry, sName);
}

StateActionRespType* ActionRespType::NewPostActionRespEntry()
{
    StateActionRespType* pEntry = MakeNamed<StateActionRespType>(m_bBuildFromScratch, "PostActionResp");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership of pEntry whatever the outcome: it is either stored in map and list or deleted
// as a duplicate. The caller must not touch the pointer after false. The map comes first because
// it is the one that detects a key already in use.
bool ActionRespType::KeepPostActionRespEntry(StateActionRespType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapPostActionRespList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for PostActionResp, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_PostActionRespList, pEntry);
    return true;
}

void ActionRespType::ClearPostActionResp()
{
    DataClassSupport::DeleteEntries(m_MapPostActionRespList, m_PostActionRespList);
}

// Passes the release down one level, where each entry clears its own pointer to pData. It runs
// after a merge and after a read-only load, when the entries would otherwise outlive the document
// they point to.
void ActionRespType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_PostActionRespList)
    {
        if (pEntry != nullptr)
            static_cast<StateActionRespType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
