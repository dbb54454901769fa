// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AddItemResponseType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CouponInfoType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ItemInfoType.h"
#include "PointsInfoType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AddItemResponseType

AddItemResponseType::AddItemResponseType(bool bBuildFromScratch)
    : AddItemResponseType(bBuildFromScratch, "AddItemResponse")
{
}

// The container name is handed to the base during construction, so the object never exists under
// another name. The one-argument constructor delegates here with "AddItemResponse", which is the
// element name and differs from the type name that GetBaseType returns.
AddItemResponseType::AddItemResponseType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// Frees the entries of the three lists, which this object owns. The Clear methods are virtual, but
// during destruction the call reaches this class's versions, so a derived class that overrides
// them must free its own additions in its own destructor.
AddItemResponseType::~AddItemResponseType()
{
    ClearLineItem();
    ClearCouponItem();
    ClearPointsItem();
}

// This type has no attributes to tell one element from another, so the predicate is empty.
zelkString AddItemResponseType::GetElementPredicate()
{
    return zelkString();
}

// Call this before pData is freed. The walk goes down through ReleaseEntryReferences, which calls
// the same method on the entries, so the whole tree lets go of the document.
void AddItemResponseType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only an object living inside its parent's document drops the pointer here. A top-level
    // object keeps m_ContainedData even when it equals pData, although its entries still forget
    // it.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString AddItemResponseType::GetBaseType()
{
    return "AddItemResponseType";
}

// Lists the scalar member only; the items are reached through their own length and index methods.
void AddItemResponseType::GetProperties(ParameterList& pList)
{
    pList.Add(m_RequestID.c_str(), ParameterList::dcString, "RequestID", false);
}

// Lays the members found in pMergeData over this object. RequestID is replaced only if the merge
// document has one, while items are added behind those already held: with two line items here and
// three readable ones in the document, the list ends with five. The feature argument is not used.
bool AddItemResponseType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        // Locates this object's element in the merge document. If it is not found, nothing is
        // changed and the merge still counts as successful.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("RequestID", 0))
                m_RequestID = pMergeData->GetDataStr("RequestID", 0);
            {
                // The list is stored in the wrapper under this id. Prefixing the element's own
                // query keeps it apart from the CouponItem and PointsItem lists below, and the
                // same id must be used to load, index and release it.
                const zelkString sListId = element.Query() + "/LineItem";
                if (pMergeData->LoadNodeList("LineItem", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // Selecting a list item moves the document's active node to it, and
                        // AddLineItem with a null node reads from that active node. The result is
                        // ignored, so an entry that cannot be read is left out and the merge goes
                        // on.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddLineItem(pMergeData, nullptr);
                        // Puts the active node back on this object's element, since the item just
                        // read had taken its place. It runs even when the selection failed, so
                        // each round starts from the same position.
                        element.Reactivate();
                    }
                }
                // Placed outside the if, so the id is released whether or not the load succeeded.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/CouponItem";
                if (pMergeData->LoadNodeList("CouponItem", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddCouponItem(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/PointsItem";
                if (pMergeData->LoadNodeList("PointsItem", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddPointsItem(pMergeData, nullptr);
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
        // PassOn comes before anything else in the handler because catch (...) also receives the
        // unwinding with which glibc cancels a thread, and that must not be swallowed as an
        // ordinary error. What was merged before an exception stays in the object; there is no
        // rollback.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString AddItemResponseType::GetAttributeList()
{
    return zelkString();
}

// Returns a new list that the caller must delete; DumpMergeContentsII holds it in a unique_ptr for
// that reason. It is empty because the type has no attributes of its own.
ParameterList* AddItemResponseType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object owned by the caller, or null with the last error set if this one is read
// only.
TypedDataContainer* AddItemResponseType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AddItemResponseType* pCopy = new AddItemResponseType(false);
    // Name and feature are set before LoadCopy fills the copy, because entries made during a read
    // take over the feature of the object they are made for.
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the object into pOutput by building path queries, one level per call: the query made here
// becomes the parent query of the entries. DumpMergeContentsII does the same work directly on DOM
// nodes.
bool AddItemResponseType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                            int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is empty for this class, so the predicate, and with it the merge
        // attributes, is added only if a derived class overrides that method.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write into counts as success, and the entries are then not written
        // either.
        if (pElement == nullptr)
            return true;
        // The &= form still makes the call when bResult is already false, so one failure does not
        // keep later members from being written.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RequestID", m_RequestID);
        // Positions start at 1, as in XPath, and advance only after an entry was written. For a
        // list of null, A, B, the null is skipped, A gets position 1 and B position 2, so the
        // elements have no gaps.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_LineItemList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        // Counting restarts for each list because the position is relative to elements of the same
        // name: the first coupon is number 1 however many line items came before it.
        nPosition = 1;
        for (TypedDataContainer* pEntry : m_CouponItemList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        nPosition = 1;
        for (TypedDataContainer* pEntry : m_PointsItemList)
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

// Builds the element under pParentNode and lets each entry append itself beneath it.
// pPassedCurrent is set only when the end is reached; after an early return or an exception it
// keeps the value the caller gave it.
bool AddItemResponseType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                              xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // The attributes must be complete before they are put on the element, so the merge
        // attributes are added to the same list first.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "RequestID", m_RequestID);
        for (TypedDataContainer* pEntry : m_LineItemList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Receives the node that the entry made. It is not needed here, since the entry is
            // already given pElement as its parent.
            xercesc::DOMNode* pEntryNode = nullptr;
            // A null entry is passed over without affecting the result. A failed one makes the
            // result false, but the entries after it are still written.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_CouponItemList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_PointsItemList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Finish closes the work on the element and yields the node for the caller, so it has to
        // come after the members and all three lists.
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

// Streams the members in the order RequestID, line items, coupons, points. Unlike the two dump
// methods it stops at the first failure, since what follows would be appended to incomplete text.
bool AddItemResponseType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AddItemResponseType& self = static_cast<AddItemResponseType&>(object);
    // The writer asks for attributes in a step of its own. There are none, so that step succeeds
    // without output; writing elements in it would put them inside the start tag.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("RequestID", self.m_RequestID))
        return false;
    for (TypedDataContainer* pEntry : self.m_LineItemList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_CouponItemList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_PointsItemList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes the members back into the document they were read from. It changes elements that are
// already there and adds none for entries appended later; the dump methods create elements. An
// object without a loaded document, or whose element is not found, has nothing to update and
// returns true.
bool AddItemResponseType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataStr("RequestID", m_RequestID.c_str(), 0);
        // The lists are loaded relative to the active node, so it is set back to this object's
        // element first.
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/LineItem";
            if (m_ContainedData->LoadNodeList("LineItem", sListId.c_str(), 0))
            {
                // Entry i is paired with the i-th LineItem node, so the list must keep the order
                // in which it was read. Removing or inserting an entry in the middle would write
                // the later ones into their neighbours' elements.
                for (size_t i = 0; i < m_LineItemList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_LineItemList[i];
                    // The node is selected before the entry updates itself, because an entry
                    // shares this document and finds its element from the active node. If the
                    // selection returns false, the entry is skipped and the result stays as it
                    // was.
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult &= pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            // Leaves the active node on this element again, ready for the next list to be loaded
            // from the same place.
            element.Reactivate();
        }
        {
            const zelkString sListId = element.Query() + "/CouponItem";
            if (m_ContainedData->LoadNodeList("CouponItem", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_CouponItemList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_CouponItemList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult &= pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        {
            const zelkString sListId = element.Query() + "/PointsItem";
            if (m_ContainedData->LoadNodeList("PointsItem", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_PointsItemList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_PointsItemList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult &= pEntry->UpdateContainedData();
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
        bResult = false;
    }
    return bResult;
}

// Fills the members in one pass over the element's children, sending each to its list by name. For
// the children RequestID, LineItem, CouponItem, LineItem, the line list gets two entries and the
// coupon list one. Order is kept within a list but not between lists, so a later dump writes both
// line items before the coupon. Nothing is cleared first: reading again without ResetDataMembers
// appends.
bool AddItemResponseType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text directly between the elements, such as indentation, is no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // The names are compared exactly and a child matching none of them is ignored. If
            // RequestID occurs twice, the last one wins.
            if (sName == "RequestID")
                m_RequestID = m_ContainedData->GetStringValue(pChild);
            // As in a merge, the result is ignored: an entry that cannot be read is missing from
            // the list, yet the method still returns true.
            if (sName == "LineItem")
                AddLineItem(m_ContainedData, pChild);
            if (sName == "CouponItem")
                AddCouponItem(m_ContainedData, pChild);
            if (sName == "PointsItem")
                AddPointsItem(m_ContainedData, pChild);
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

// Event-driven counterpart of PopulateDataMembers. A child is handled in two steps: at Child the
// reader is told how to take it, as a value or as a new entry, and at ChildEnd the finished result
// is collected. The names in both branches must therefore match.
void AddItemResponseType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AddItemResponseType& self = static_cast<AddItemResponseType&>(object);
    switch (reader.GetStep())
    {
    // The entry goes to the reader and not yet into the list, so the list never shows one that is
    // still being read.
    case DataEventReader::Child:
        if (reader.ChildIs("RequestID"))
            reader.ReadChildValue();
        else if (reader.ChildIs("LineItem"))
            reader.ReadChildEntry(self.NewLineItemEntry());
        else if (reader.ChildIs("CouponItem"))
            reader.ReadChildEntry(self.NewCouponItemEntry());
        else if (reader.ChildIs("PointsItem"))
            reader.ReadChildEntry(self.NewPointsItemEntry());
        break;
    case DataEventReader::ChildEnd:
        // TakeChildEntry is given the type that was created for the same name at Child. A new item
        // kind needs a branch in both steps.
        if (reader.ChildIs("RequestID"))
            self.m_RequestID = reader.ChildValue();
        else if (reader.ChildIs("LineItem"))
            DataClassSupport::AppendToList(self.m_LineItemList, reader.TakeChildEntry<ItemInfoType>());
        else if (reader.ChildIs("CouponItem"))
            DataClassSupport::AppendToList(self.m_CouponItemList, reader.TakeChildEntry<CouponInfoType>());
        else if (reader.ChildIs("PointsItem"))
            DataClassSupport::AppendToList(self.m_PointsItemList, reader.TakeChildEntry<PointsInfoType>());
        break;
    default:
        break;
    }
}

namespace
{
// These objects register the two static functions during static initialization, under the typeid
// of exactly this class. A derived class has a different typeid and needs registrations of its
// own.
const DataTextRegistration kAddItemResponseTypeText(typeid(AddItemResponseType), &AddItemResponseType::WriteMembersText);
const DataEventRegistration kAddItemResponseTypeEvents(typeid(AddItemResponseType), &AddItemResponseType::ReadMemberEvents);
} // namespace

// Empties the members but leaves the name, feature, flags and document pointer alone. Pointers
// obtained earlier from the item getters are invalid afterwards.
void AddItemResponseType::ResetDataMembers()
{
    m_RequestID = "";
    ClearLineItem();
    ClearCouponItem();
    ClearPointsItem();
}

zelkString AddItemResponseType::GetRequestID()
{
    return m_RequestID;
}

void AddItemResponseType::SetRequestID(const char* szNew)
{
    m_RequestID = szNew;
}

// Null entries count too, so this can be larger than the number of elements a dump writes.
int AddItemResponseType::GetLineItemLength()
{
    return static_cast<int>(m_LineItemList.size());
}

// Reading at the length changes the object. With two entries, 0 and 1 return existing ones, 2
// creates and appends a third, and 3 or -1 return null. Loops must therefore stop at
// GetLineItemLength: waiting for null would add an entry on every round. Null can also come back
// for a valid index if a null entry was added there.
ItemInfoType* AddItemResponseType::GetLineItem(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_LineItemList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_LineItemList.size()))
    {
        ItemInfoType* pEntry = new ItemInfoType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The entry joins the list only after the template has loaded; on failure it is deleted
        // and the length is unchanged.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "LineItem",
                                      "ItemInfoType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("LineItem");
        m_LineItemList.push_back(pEntry);
    }
    return static_cast<ItemInfoType*>(m_LineItemList[static_cast<size_t>(Index)]);
}

// Ownership passes to this object, so the caller must not delete szNew or add it to a second list.
// The name is overwritten whatever it was before, because the readers recognise entries by it.
void AddItemResponseType::AddNewLineItem(ItemInfoType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("LineItem");
    m_LineItemList.push_back(szNew);
}

int AddItemResponseType::GetCouponItemLength()
{
    return static_cast<int>(m_CouponItemList.size());
}

// An index equal to the length appends here as well, so the call may grow the list; use
// GetCouponItemLength as the bound when only reading.
CouponInfoType* AddItemResponseType::GetCouponItem(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_CouponItemList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_CouponItemList.size()))
    {
        CouponInfoType* pEntry = new CouponInfoType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "CouponItem",
                                      "CouponInfoType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("CouponItem");
        m_CouponItemList.push_back(pEntry);
    }
    return static_cast<CouponInfoType*>(m_CouponItemList[static_cast<size_t>(Index)]);
}

// A null takes up an index and is counted, but the dump methods and the text writer leave it out.
void AddItemResponseType::AddNewCouponItem(CouponInfoType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("CouponItem");
    m_CouponItemList.push_back(szNew);
}

int AddItemResponseType::GetPointsItemLength()
{
    return static_cast<int>(m_PointsItemList.size());
}

// The returned pointer stays owned by the list and is valid until ClearPointsItem,
// ResetDataMembers or the destructor runs.
PointsInfoType* AddItemResponseType::GetPointsItem(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_PointsItemList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_PointsItemList.size()))
    {
        PointsInfoType* pEntry = new PointsInfoType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "PointsItem",
                                      "PointsInfoType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("PointsItem");
        m_PointsItemList.push_back(pEntry);
    }
    return static_cast<PointsInfoType*>(m_PointsItemList[static_cast<size_t>(Index)]);
}

void AddItemResponseType::AddNewPointsItem(PointsInfoType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("PointsItem");
    m_PointsItemList.push_back(szNew);
}

bool AddItemResponseType::AutoFillTypeInfo()
{
    return true;
}

// Common entry point of PopulateDataMembers and MergeDataMembers: the first passes the child node,
// the second null after selecting the active node. The entry is appended only once it has been
// read, so a false result leaves the list as it was.
bool AddItemResponseType::AddLineItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    ItemInfoType* pEntry = NewLineItemEntry();
    // Without a document there is nothing to read, and the flag alone decides: an object built
    // from scratch keeps the empty entry, any other discards it.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_LineItemList, pEntry);
    return true;
}

// Shared by the node reader and the event reader so that both make entries alike. The caller owns
// the result until it is put into the list. The entry inherits the build-from-scratch flag, unlike
// one made by GetLineItem, which starts with false and relies on the template.
ItemInfoType* AddItemResponseType::NewLineItemEntry()
{
    ItemInfoType* pEntry = MakeNamed<ItemInfoType>(m_bBuildFromScratch, "LineItem");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void AddItemResponseType::ClearLineItem()
{
    DataClassSupport::DeleteEntries(m_LineItemList);
}

// The entry is handed this object's read-only flag, so coupons follow the mode of the response
// they belong to.
bool AddItemResponseType::AddCouponItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    CouponInfoType* pEntry = NewCouponItemEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_CouponItemList, pEntry);
    return true;
}

CouponInfoType* AddItemResponseType::NewCouponItemEntry()
{
    CouponInfoType* pEntry = MakeNamed<CouponInfoType>(m_bBuildFromScratch, "CouponItem");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void AddItemResponseType::ClearCouponItem()
{
    DataClassSupport::DeleteEntries(m_CouponItemList);
}

// The entry is still owned by this method until AppendToList, which is why the failure path
// deletes it.
bool AddItemResponseType::AddPointsItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    PointsInfoType* pEntry = NewPointsItemEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_PointsItemList, pEntry);
    return true;
}

PointsInfoType* AddItemResponseType::NewPointsItemEntry()
{
    PointsInfoType* pEntry = MakeNamed<PointsInfoType>(m_bBuildFromScratch, "PointsItem");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void AddItemResponseType::ClearPointsItem()
{
    DataClassSupport::DeleteEntries(m_PointsItemList);
}

// Makes the entries of all three lists forget pData. It is needed wherever a document goes away
// before the entries do: after a merge, after a read-only read, and when a parent passes the call
// down. A new item list must be added here too, or its entries would keep a dangling pointer.
void AddItemResponseType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_LineItemList)
    {
        // The cast is unchecked and reaches the method of the entry's own type, so each list may
        // hold only entries of its one type.
        if (pEntry != nullptr)
            static_cast<ItemInfoType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    for (TypedDataContainer* pEntry : m_CouponItemList)
    {
        if (pEntry != nullptr)
            static_cast<CouponInfoType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    for (TypedDataContainer* pEntry : m_PointsItemList)
    {
        if (pEntry != nullptr)
            static_cast<PointsInfoType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
