// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "HeightsListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "HeightRecordType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// HeightsListType

HeightsListType::HeightsListType(bool bBuildFromScratch)
    : HeightsListType(bBuildFromScratch, "Heights")
{
}

// The list has no members of its own beyond its entries, so a new object starts empty under
// szContainerName. The one-argument constructor passes "Heights" as that name, and
// GetContainerName then decides which element every read, merge and dump below looks for.
HeightsListType::HeightsListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// The list owns its entries, including those handed in through AddNewHeightRecord, and deletes
// them here. A caller must not delete an entry it has added, nor keep a pointer to one past the
// life of the list.
HeightsListType::~HeightsListType()
{
    ClearHeightRecord();
}

// The element carries no attributes, so there is nothing to tell it from its siblings by, and the
// predicate is empty.
zelkString HeightsListType::GetElementPredicate()
{
    return zelkString();
}

void HeightsListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container borrows its document from a parent, so only then is the own pointer
    // dropped. An object that is not a child keeps its pointer, even when it equals pData.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // The entries are told in either case, since they may hold pData even if this object does not,
    // as after a merge from another document.
    ReleaseEntryReferences(pData);
}

zelkString HeightsListType::GetBaseType()
{
    return "HeightsListType";
}

void HeightsListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merging adds the other document's HeightRecord elements behind the entries already here. The
// records have no key, so nothing is matched or replaced: a list of 2 merged with a document
// holding 3 readable records ends with 5, even if some are equal.
bool HeightsListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                // The full query of the child elements doubles as the name of the node list, so
                // the load, the length, each item access and the release must all use this same
                // string.
                const zelkString sListId = element.Query() + "/HeightRecord";
                if (pMergeData->LoadNodeList("HeightRecord", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // No node is passed along: the entry reads from the node that this call
                        // has just made active in pMergeData. An entry that cannot be read is
                        // dropped by AddHeightRecord and the merge goes on without failing.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddHeightRecord(pMergeData, nullptr);
                        // Selecting a list item moves the document's active node, so it is put
                        // back on the list element before the next round.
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
        // This stands first in the handler because catch (...) also catches the unwinding of a
        // cancelled thread, which has to go on rather than be recorded as an ordinary error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString HeightsListType::GetAttributeList()
{
    return zelkString();
}

// The caller owns the returned list and must delete it, as DumpMergeContentsII does through a
// unique_ptr. It is empty here but never nullptr, so merge attributes can be added to it.
ParameterList* HeightsListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller owns, or nullptr for a read-only one. The name and feature
// ID are set before LoadCopy so that the copy already carries them when its contents are loaded.
TypedDataContainer* HeightsListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    HeightsListType* pCopy = new HeightsListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the list below sParentQuery by building a query for its element and handing that query to
// each entry as the parent. The records have no identifying attribute, so they are addressed by
// position, which is what QueryPos carries down.
bool HeightsListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // Having no element to write into counts as success, not as an error; the entries are then
        // not written.
        if (pElement == nullptr)
            return true;
        // Positions start at 1, as in XPath, and move on only after an entry was written. With
        // three entries of which the second fails, the calls get 1, 2 and 2, so the third takes
        // the place the second did not fill. Null entries use up no position.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_HeightRecordList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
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

// Does the same work as DumpMergeContents but on DOM nodes, so no positions are needed: each entry
// creates its element under pElement in list order. One failing entry makes the result false while
// the rest are still written.
bool HeightsListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_HeightRecordList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Finish comes after all entries have been dumped, and its node is handed back to the
        // caller. On the early return and after an exception pPassedCurrent keeps the value it
        // came with.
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

// The cast relies on the registration at the end of the file, which ties this function to exactly
// this class.
bool HeightsListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    HeightsListType& self = static_cast<HeightsListType&>(object);
    // The writer calls once per step. There are no attributes to write, so that step succeeds at
    // once and the entries are written in the other one.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_HeightRecordList)
    {
        // Unlike the DOM version, this stops at the first entry that fails.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool HeightsListType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to write back to, which is not an error; the
    // members stay as they are.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        {
            const zelkString sListId = element.Query() + "/HeightRecord";
            if (m_ContainedData->LoadNodeList("HeightRecord", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_HeightRecordList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_HeightRecordList[i];
                    // Entry i is written to the i-th HeightRecord element, so the pairing rests on
                    // the list and the document having the same order. An entry beyond the last
                    // element finds no node and is skipped; no element is created for it.
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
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

// Appends one entry for each HeightRecord child and clears nothing first, so entries already in
// the list stay. The document must be set before the call, since the entries read through
// m_ContainedData.
bool HeightsListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "HeightRecord")
                AddHeightRecord(m_ContainedData, pChild);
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

// The event counterpart of PopulateDataMembers. A record spans two steps: Child hands a fresh
// entry to the reader to be filled, and ChildEnd takes it back and appends it, so an entry joins
// the list only once its element has ended.
void HeightsListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    HeightsListType& self = static_cast<HeightsListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("HeightRecord"))
            reader.ReadChildEntry(self.NewHeightRecordEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("HeightRecord"))
            DataClassSupport::AppendToList(self.m_HeightRecordList, reader.TakeChildEntry<HeightRecordType>());
        break;
    default:
        break;
    }
}

namespace
{
// Constructing these two objects at program start is what registers the functions under the
// class's type. Nothing refers to them by name afterwards, yet removing them would leave the
// writer and the reader without these functions.
const DataTextRegistration kHeightsListTypeText(typeid(HeightsListType), &HeightsListType::WriteMembersText);
const DataEventRegistration kHeightsListTypeEvents(typeid(HeightsListType), &HeightsListType::ReadMemberEvents);
} // namespace

void HeightsListType::ResetDataMembers()
{
    ClearHeightRecord();
}

int HeightsListType::GetHeightRecordLength()
{
    return static_cast<int>(m_HeightRecordList.size());
}

// Returns an entry, or creates one when Index is exactly one past the end. With 2 entries, 0 and 1
// return existing ones, 2 loads a third from the template and appends it, and -1 or 3 give
// nullptr. A loop that runs until nullptr would therefore keep adding entries; bound it by
// GetHeightRecordLength.
HeightRecordType* HeightsListType::GetHeightRecord(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_HeightRecordList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_HeightRecordList.size()))
    {
        HeightRecordType* pEntry = new HeightRecordType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The entry joins the list only after its template has loaded, so a failure leaves the
        // list unchanged.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "HeightRecord",
                                      "HeightRecordType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("HeightRecord");
        m_HeightRecordList.push_back(pEntry);
    }
    return static_cast<HeightRecordType*>(m_HeightRecordList[static_cast<size_t>(Index)]);
}

// Takes over szNew, which the list later deletes. A nullptr is stored too and counts in
// GetHeightRecordLength, which is why the loops over the list test each entry.
void HeightsListType::AddNewHeightRecord(HeightRecordType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("HeightRecord");
    m_HeightRecordList.push_back(szNew);
}

bool HeightsListType::AutoFillTypeInfo()
{
    return true;
}

// Creates an entry and reads it from pData, at spNode or, when that is nullptr, at the document's
// active node. Without a document the entry is kept only if this list was built from scratch. An
// entry that is not kept is deleted here and the result is false.
bool HeightsListType::AddHeightRecord(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    HeightRecordType* pEntry = NewHeightRecordEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_HeightRecordList, pEntry);
    return true;
}

// Both reading paths, by node and by event, create their entries here, so both give them the same
// name, build mode and feature ID.
HeightRecordType* HeightsListType::NewHeightRecordEntry()
{
    HeightRecordType* pEntry = MakeNamed<HeightRecordType>(m_bBuildFromScratch, "HeightRecord");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void HeightsListType::ClearHeightRecord()
{
    DataClassSupport::DeleteEntries(m_HeightRecordList);
}

// Entries borrow the document they were read from. This must run before that document is freed, or
// they would be left with a dangling pointer.
void HeightsListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_HeightRecordList)
    {
        if (pEntry != nullptr)
            static_cast<HeightRecordType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
