// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateProcessingRootType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateTableType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateProcessingRootType

StateProcessingRootType::StateProcessingRootType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_StateTable(nullptr)
{
    // The merge, dump and update methods look for the element by GetContainerName, so the name has
    // to be in place before any of them runs.
    SetContainerName("StateProcessingRoot");
}

StateProcessingRootType::~StateProcessingRootType()
{
    // The revision texts and the state table both belong to this object. The table may still be
    // null here, which delete accepts.
    ClearRevisionHistory();
    delete m_StateTable;
}

// The kept text is preferred because SetVersion changes the member alone. If the element was read
// with Version 1 and the member is then set to 2, the kept text still asks for 1 and finds the
// element, while GetAttributeList would already ask for 2. An empty kept text counts as none.
zelkString StateProcessingRootType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StateProcessingRootType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container drops the pointer, as its document is the one its parent holds. An
    // object that is not a child keeps m_ContainedData even when it equals pData.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // Runs whatever the test above decided, because the table can refer to pData when this object
    // does not.
    ReleaseEntryReferences(pData);
}

zelkString StateProcessingRootType::GetBaseType()
{
    return "StateProcessingRootType";
}

void StateProcessingRootType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Version.c_str(), ParameterList::dcString, "Version", false);
}

// Lays another document over this object. Texts are merged by their fileName, the table is merged
// into the one held or read afresh, and Version is replaced. A part that the packet does not
// contain stays as it was.
bool StateProcessingRootType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Tested before anything is touched, so the members are unchanged when this returns false.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // The short queries below, such as @Version, are resolved from the active node of
        // pMergeData. Each step that moves that node is therefore followed by
        // element.Reactivate().
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            {
                // This string names the node list as well as finding it: loading, counting,
                // activating and releasing must all use the same one.
                const zelkString sListId = element.Query() + "/RevisionHistory";
                if (pMergeData->LoadNodeList("RevisionHistory", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapRevisionHistoryList, m_RevisionHistoryList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@fileName", 0), "RevisionHistory");
                        // The list item is the active node at this point. Without this step, the
                        // queries after the loop would start from a RevisionHistory element.
                        element.Reactivate();
                    }
                }
                // Stands outside the test, so the list is released under its id even when the load
                // reported nothing.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("StateTable", 0))
            {
                pMergeData->SelectNode("StateTable", 0);
                // A valid table takes the packet as a merge on top of its contents. A missing or
                // not yet valid one has nothing to merge into and reads itself from the selected
                // node.
                if (m_StateTable != nullptr && m_StateTable->Valid())
                {
                    m_StateTable->SetContainerName("StateTable");
                    m_StateTable->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // A table that exists but is not valid is filled rather than replaced, so a
                    // pointer obtained from GetStateTable stays good.
                    if (m_StateTable == nullptr)
                        m_StateTable = new StateTableType(false);
                    m_StateTable->SetContainerName("StateTable");
                    m_StateTable->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_StateTable->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            // A packet without the attribute leaves the held version, say 3, in place instead of
            // blanking it.
            if (pMergeData->NodeExists("@Version", 0))
                m_Version = pMergeData->GetDataStr("@Version", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // On Linux, cancelling a thread unwinds through catch (...) too, and swallowing that
        // unwind ends the process. PassOn therefore comes before the exception is turned into an
        // ordinary error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Gives the XPath condition for the current version: @Version= followed by the quoted value and a
// space. The result is not empty even when the version is, and the space separates it from the
// merge attributes that DumpMergeContents may append.
zelkString StateProcessingRootType::GetAttributeList()
{
    zelkString sList = "@Version=" + QuoteXPathValue(m_Version) + " ";
    return sList;
}

// The list is new on each call and belongs to the caller.
ParameterList* StateProcessingRootType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Version.c_str(), ParameterList::dcString, "Version", false);
    return pList;
}

// The caller owns the copy and must be ready for null, which is the answer for a read-only object.
TypedDataContainer* StateProcessingRootType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateProcessingRootType* pCopy = new StateProcessingRootType(false);
    // PopulateDataMembers reads none of these three from the element, so without these calls the
    // copy would keep the values its constructor gave it.
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes by query: the element is found or made from the parent's query, its name, position and
// attributes, and the resulting query then serves as parent for the texts and the table.
// DumpMergeContentsII writes the same members through nodes instead.
bool StateProcessingRootType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // For version 7 the query ends in a bracket holding @Version= and the quoted 7. Merge
        // attributes, when asked for, go inside the same bracket.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when the query singles out an element by attributes or by a
        // position above 0. The -1 passed on to the table below counts as no position.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Without an element nothing is written and the result is still true, whereas
        // DumpMergeContentsII answers false when it has no node.
        if (pElement == nullptr)
            return true;
        for (SimpleDataContainer* pText : m_RevisionHistoryList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("RevisionHistory", "fileName",
                                                pText->ElementName, false, &QuoteXPathValue);
            // Created only when missing, so a second dump into the same output rewrites the text
            // under its fileName rather than adding another.
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        if (m_StateTable != nullptr)
            bResult = m_StateTable->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element under pParentNode: attributes first, then the texts, then the table.
// pPassedCurrent is set only at the end, so it keeps the caller's value when there is no node or
// an exception cuts the work short.
bool StateProcessingRootType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                  xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over a new list, and the unique_ptr frees it on every way out,
        // exceptions included.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (SimpleDataContainer* pText : m_RevisionHistoryList)
        {
            // The &= operator does not short-circuit, so one text that fails makes the result
            // false without stopping those after it.
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "RevisionHistory", GetSimpleTypeData(pText),
                                                  "fileName", pText->ElementName);
        }
        if (m_StateTable != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_StateTable->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

// Runs once for each step of the writer. It gives up at the first refusal, while
// DumpMergeContentsII carries on with the remaining members.
bool StateProcessingRootType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast rests on the registration further down, which ties this function to
    // typeid(StateProcessingRootType).
    StateProcessingRootType& self = static_cast<StateProcessingRootType&>(object);
    // Attributes belong in the start tag, so they have a step of their own ahead of the child
    // elements.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Version", self.m_Version.c_str());
        return true;
    }
    for (SimpleDataContainer* pText : self.m_RevisionHistoryList)
    {
        if (pText != nullptr &&
            !writer.Text("RevisionHistory", self.GetSimpleTypeData(pText), "fileName", pText->ElementName))
            return false;
    }
    if (self.m_StateTable != nullptr && !writer.Child(*self.m_StateTable))
        return false;
    return true;
}

// Writes the members back into the document they came from. Having no loaded document, or no
// element in it, means there is nothing to do and counts as success.
bool StateProcessingRootType::UpdateContainedData()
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
        for (SimpleDataContainer* pText : m_RevisionHistoryList)
        {
            if (pText == nullptr)
                continue;
            // The path has no parent query in front and is relative to the element, which must
            // therefore be active again before the next text.
            const zelkString sItem = DataClassSupport::TextItemQuery("RevisionHistory", "fileName", pText->ElementName,
                                                                     false, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        // The selection comes first and moves the active node to the child, where the table's own
        // update starts. A table that has no element in the document is not added to it.
        if (m_ContainedData->SelectNode("StateTable", 0) && m_StateTable != nullptr)
            m_StateTable->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Version", m_Version.c_str(), 0);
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

// Adds to what the object already holds: reading the same node twice without ResetDataMembers in
// between would report its texts as duplicates.
bool StateProcessingRootType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // The document must be set beforehand, since the text and attribute values are fetched through
    // it.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Line breaks and indentation between the elements arrive as text nodes and carry no
            // member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // The result is not needed: a repeated fileName is reported by AddRevisionHistory, the
            // first text stays and reading goes on.
            if (sName == "RevisionHistory")
                AddRevisionHistory(m_ContainedData->GetStringValue(pChild), m_ContainedData->GetAttribValue(pChild, "fileName"));
            if (sName == "StateTable")
            {
                // A table may exist already, for instance after ResetDataMembers, which empties it
                // without deleting it.
                if (m_StateTable == nullptr)
                    m_StateTable = new StateTableType(false);
                m_StateTable->SetContainerName("StateTable");
                m_StateTable->SetFeatureID(GetFeatureID());
                // The table gets this same document, not one of its own, which is why
                // ReleaseDocumentReference has to be passed down to it.
                m_StateTable->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Version = m_ContainedData->GetAttribValue(pNode, "Version");
        // Taken from the node rather than from m_Version, so that it describes the element as it
        // stands in the document.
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

// The reading of PopulateDataMembers spread over events: the attributes, then the start and the
// end of each child.
void StateProcessingRootType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateProcessingRootType& self = static_cast<StateProcessingRootType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Version", self.m_Version);
        // When the predicate is left to a derived class, none is stored here.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Version"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The text is not complete when the child starts. Only its key is taken now, and both are
        // collected at ChildEnd.
        if (reader.ChildIs("RevisionHistory"))
            reader.ReadChildValue(reader.ChildAttribute("fileName"));
        else if (reader.ChildIs("StateTable"))
            reader.ReadChildObject(self.m_StateTable, "StateTable", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        // Only the texts need this step, as the table was passed to ReadChildObject when its
        // element began.
        if (reader.ChildIs("RevisionHistory"))
            self.AddRevisionHistory(reader.ChildValue(), reader.ChildKey());
        break;
    default:
        break;
    }
}

namespace
{
// These constructors run during static initialisation and pair the type with its function, so that
// the writer and the reader can find it for an object they know only as a TypedDataContainer.
const DataTextRegistration kStateProcessingRootTypeText(typeid(StateProcessingRootType), &StateProcessingRootType::WriteMembersText);
const DataEventRegistration kStateProcessingRootTypeEvents(typeid(StateProcessingRootType), &StateProcessingRootType::ReadMemberEvents);
} // namespace

void StateProcessingRootType::ResetDataMembers()
{
    // The texts are deleted but the table is only emptied, so pointers from GetStateTable remain
    // usable.
    ClearRevisionHistory();
    if (m_StateTable != nullptr)
        m_StateTable->ResetDataMembers();
    m_Version = "";
}

int StateProcessingRootType::GetRevisionHistoryLength()
{
    return static_cast<int>(m_RevisionHistoryList.size());
}

zelkString StateProcessingRootType::GetRevisionHistory(int Index)
{
    // The negative case must be caught before the cast to size_t, which would turn -1 into a huge
    // index. With two texts, 0 and 1 are accepted.
    if (Index < 0 || Index >= static_cast<int>(m_RevisionHistoryList.size()))
        return zelkString();
    return GetSimpleTypeData(m_RevisionHistoryList[static_cast<size_t>(Index)]);
}

zelkString StateProcessingRootType::GetRevisionHistory(const zelkString& sName)
{
    // Stays null when the key is not held, and GetSimpleTypeData then yields the empty text.
    SimpleDataContainer* pText = nullptr;
    m_MapRevisionHistoryList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

StateTableType* StateProcessingRootType::GetStateTable()
{
    return m_StateTable;
}

void StateProcessingRootType::SetStateTable(StateTableType* szNew)
{
    // Setting the table already held must not delete it, or the member would point to freed
    // memory.
    if (m_StateTable != szNew)
        delete m_StateTable;
    m_StateTable = szNew;
}

zelkString StateProcessingRootType::GetVersion()
{
    return m_Version;
}

void StateProcessingRootType::SetVersion(const char* szNew)
{
    // The document does not change until UpdateContainedData runs, and until then the kept
    // predicate goes on describing the element as it was.
    m_Version = szNew;
}

bool StateProcessingRootType::AutoFillTypeInfo()
{
    return true;
}

bool StateProcessingRootType::AddRevisionHistory(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapRevisionHistoryList, m_RevisionHistoryList, pData, sName))
        return true;
    // The error has to be set before the log call, which takes its message from GetLastError.
    SetLastError(-2, "Duplicate Index for RevisionHistory, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StateProcessingRootType::ClearRevisionHistory()
{
    // Map and list point to the same text objects, so both are emptied together. Clearing one
    // alone would leave dangling pointers in the other.
    DataClassSupport::DeleteTexts(m_MapRevisionHistoryList, m_RevisionHistoryList);
}

void StateProcessingRootType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Without an element the earlier predicate stays in force.
    if (pElement == nullptr)
        return;
    // A new string is made instead of changing the old one, because other entries may share the
    // old one.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Version"}, &QuoteXPathValue));
}

void StateProcessingRootType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_StateTable != nullptr)
        m_StateTable->ReleaseDocumentReference(pData);
}
