// Generated from Descriptions/DBConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DBManagerThreadConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DBInterfaceListType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "DataProcessorClassFactoryListType.h"
#include "DataProcessorMethodListType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DBManagerThreadConfigType

DBManagerThreadConfigType::DBManagerThreadConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false),
      m_DataProcessorClassFactoryList(nullptr), m_DataProcessorMethodList(nullptr), m_DBInterfaceList(nullptr)
{
    // The container name is the element name used to find, dump and merge this object, so it is
    // set before anything can be loaded. Clone copies it afterwards in case a caller has renamed
    // the original.
    SetContainerName("DBManagerThreadConfig");
}

// The three children are owned here. Each pointer may still be null if its element was never read,
// merged or set, and delete accepts null.
DBManagerThreadConfigType::~DBManagerThreadConfigType()
{
    delete m_DataProcessorClassFactoryList;
    delete m_DataProcessorMethodList;
    delete m_DBInterfaceList;
}

// An empty predicate means the element is told apart by its name and position only, because this
// class has no attributes of its own.
zelkString DBManagerThreadConfigType::GetElementPredicate()
{
    return zelkString();
}

// An object placed inside another's document forgets its pointer only when it is the one to pData;
// an object with its own document keeps its pointer. In both cases the call goes on to the
// children, since any of them may have been bound to pData by a load or a merge.
void DBManagerThreadConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DBManagerThreadConfigType::GetBaseType()
{
    return "DBManagerThreadConfigType";
}

void DBManagerThreadConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Overlays pMergeData on this object, one child list at a time. For example, if the packet holds
// only DBInterfaceList, that list is merged or created and the other two members stay as they
// were. An element that is not found in the packet changes nothing and still returns true; only an
// unloaded packet or an exception gives false.
bool DBManagerThreadConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("DataProcessorClassFactoryList", 0))
            {
                // Selecting the child moves the wrapper's active query onto it. Both branches
                // below depend on that: the merge starts from the selected node, and
                // GetActiveQueryNode with an empty path fetches that same node.
                pMergeData->SelectNode("DataProcessorClassFactoryList", 0);
                // A child that already holds valid data is merged into. A missing or invalid one
                // is loaded straight from the packet's node, as there is nothing to combine it
                // with. An invalid child object is reused rather than replaced, so pointers handed
                // out by the getter remain good.
                if (m_DataProcessorClassFactoryList != nullptr && m_DataProcessorClassFactoryList->Valid())
                {
                    m_DataProcessorClassFactoryList->SetContainerName("DataProcessorClassFactoryList");
                    m_DataProcessorClassFactoryList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_DataProcessorClassFactoryList == nullptr)
                        m_DataProcessorClassFactoryList = new DataProcessorClassFactoryListType(false);
                    m_DataProcessorClassFactoryList->SetContainerName("DataProcessorClassFactoryList");
                    m_DataProcessorClassFactoryList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    // This ties the child to pMergeData for the duration of the load. The tie is
                    // cut by ReleaseEntryReferences at the end of the method, which therefore has
                    // to run on the exception path too.
                    m_DataProcessorClassFactoryList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Puts the active query back on this object's element. Without it the next
                // NodeExists would look for a sibling list beneath the child just handled.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("DataProcessorMethodList", 0))
            {
                pMergeData->SelectNode("DataProcessorMethodList", 0);
                if (m_DataProcessorMethodList != nullptr && m_DataProcessorMethodList->Valid())
                {
                    m_DataProcessorMethodList->SetContainerName("DataProcessorMethodList");
                    m_DataProcessorMethodList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // The list is created only when the packet has the element, so a null member
                    // keeps meaning that no such element has been seen.
                    if (m_DataProcessorMethodList == nullptr)
                        m_DataProcessorMethodList = new DataProcessorMethodListType(false);
                    m_DataProcessorMethodList->SetContainerName("DataProcessorMethodList");
                    m_DataProcessorMethodList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_DataProcessorMethodList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("DBInterfaceList", 0))
            {
                pMergeData->SelectNode("DBInterfaceList", 0);
                if (m_DBInterfaceList != nullptr && m_DBInterfaceList->Valid())
                {
                    m_DBInterfaceList->SetContainerName("DBInterfaceList");
                    m_DBInterfaceList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_DBInterfaceList == nullptr)
                        m_DBInterfaceList = new DBInterfaceListType(false);
                    m_DBInterfaceList->SetContainerName("DBInterfaceList");
                    m_DBInterfaceList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_DBInterfaceList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
        }
        // Runs whether or not the element was found, so the packet goes back to the caller with
        // the query it had on entry.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // PassOn comes before the exception is turned into an error text, so that a thread
        // cancellation passing through is not swallowed by the catch-all. The other handlers keep
        // the same order.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString DBManagerThreadConfigType::GetAttributeList()
{
    return zelkString();
}

// The list is empty but never null, so callers can add merge attributes to it directly. It is
// allocated here and belongs to the caller; DumpMergeContentsII holds it in a unique_ptr.
ParameterList* DBManagerThreadConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller must delete, or null with the last error set when this one
// is read only. Name and feature ID are set on the copy before LoadCopy fills it, because loading
// passes the feature ID down to the children.
TypedDataContainer* DBManagerThreadConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DBManagerThreadConfigType* pCopy = new DBManagerThreadConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the object through query strings: the element's query is built from the parent's, the
// element is fetched, and each child extends the same query. DumpMergeContentsII does the same job
// by passing DOM nodes instead.
bool DBManagerThreadConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                  int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // With the empty list this class returns, no predicate is added, and the last argument of
        // RetrieveDumpElement comes down to QueryPos > 0. For QueryPos -1 or 0 it is false, for 2
        // it is true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to write into counts as success here, whereas DumpMergeContentsII reports
        // false when it gets no node.
        if (pElement == nullptr)
            return true;
        // The call stands to the left of && on purpose: the child is dumped even when bResult is
        // already false. With the operands swapped, one failing list would stop the later ones
        // from being written.
        if (m_DataProcessorClassFactoryList != nullptr)
            bResult = m_DataProcessorClassFactoryList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_DataProcessorMethodList != nullptr)
            bResult = m_DataProcessorMethodList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_DBInterfaceList != nullptr)
            bResult = m_DBInterfaceList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes the object beneath pParentNode and hands the finished element back through
// pPassedCurrent. That reference is assigned only at the end, so after an early return or an
// exception the caller still sees the value it passed in. A failing child makes the result false
// but does not stop the others.
bool DBManagerThreadConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        // Attributes are set before any child is written, and merge attributes have already been
        // added to the list when they were asked for.
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        if (m_DataProcessorClassFactoryList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_DataProcessorClassFactoryList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_DataProcessorMethodList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_DataProcessorMethodList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_DBInterfaceList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_DBInterfaceList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

// Takes the object as a parameter because it is registered below as a plain function for this
// type. The cast relies on that registration: object must really be a DBManagerThreadConfigType.
// Unlike the two dump methods, it stops at the first child that fails.
bool DBManagerThreadConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DBManagerThreadConfigType& self = static_cast<DBManagerThreadConfigType&>(object);
    // The writer calls once per step. This class has no attributes to give, so the children are
    // written only in the other step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_DataProcessorClassFactoryList != nullptr && !writer.Child(*self.m_DataProcessorClassFactoryList))
        return false;
    if (self.m_DataProcessorMethodList != nullptr && !writer.Child(*self.m_DataProcessorMethodList))
        return false;
    if (self.m_DBInterfaceList != nullptr && !writer.Child(*self.m_DBInterfaceList))
        return false;
    return true;
}

// Pushes the members back into the document they were loaded from. With no loaded document, or no
// matching element in it, there is nothing to update and the result is true.
bool DBManagerThreadConfigType::UpdateContainedData()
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
        // SelectNode stands first, so the active query may move even when the member is null. That
        // is why Reactivate follows unconditionally rather than sitting inside the if. A list that
        // exists only in memory, with no element in the document, is not added here.
        if (m_ContainedData->SelectNode("DataProcessorClassFactoryList", 0) && m_DataProcessorClassFactoryList != nullptr)
            m_DataProcessorClassFactoryList->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("DataProcessorMethodList", 0) && m_DataProcessorMethodList != nullptr)
            m_DataProcessorMethodList->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("DBInterfaceList", 0) && m_DBInterfaceList != nullptr)
            m_DBInterfaceList->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Loads the children from pNode, which must belong to m_ContainedData. A list whose element is
// absent is left untouched. If the same element appears twice, the second one is loaded into the
// object created for the first, so no second object is made.
bool DBManagerThreadConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Whitespace between elements shows up as text nodes, which have no name worth
            // comparing.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "DataProcessorClassFactoryList")
            {
                if (m_DataProcessorClassFactoryList == nullptr)
                    m_DataProcessorClassFactoryList = new DataProcessorClassFactoryListType(false);
                m_DataProcessorClassFactoryList->SetContainerName("DataProcessorClassFactoryList");
                m_DataProcessorClassFactoryList->SetFeatureID(GetFeatureID());
                // The child shares this object's document instead of getting its own; the last
                // argument marks it as contained, matching the merge path.
                m_DataProcessorClassFactoryList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "DataProcessorMethodList")
            {
                if (m_DataProcessorMethodList == nullptr)
                    m_DataProcessorMethodList = new DataProcessorMethodListType(false);
                m_DataProcessorMethodList->SetContainerName("DataProcessorMethodList");
                m_DataProcessorMethodList->SetFeatureID(GetFeatureID());
                m_DataProcessorMethodList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "DBInterfaceList")
            {
                if (m_DBInterfaceList == nullptr)
                    m_DBInterfaceList = new DBInterfaceListType(false);
                m_DBInterfaceList->SetContainerName("DBInterfaceList");
                m_DBInterfaceList->SetFeatureID(GetFeatureID());
                m_DBInterfaceList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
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

// Event-driven counterpart of PopulateDataMembers: it fills the same members from a reader,
// without a DOM node. Only the Child step matters, since the class has neither attributes nor text
// of its own. Children with other names are ignored.
void DBManagerThreadConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DBManagerThreadConfigType& self = static_cast<DBManagerThreadConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DataProcessorClassFactoryList"))
            reader.ReadChildObject(self.m_DataProcessorClassFactoryList, "DataProcessorClassFactoryList", self.m_sFeatureID);
        else if (reader.ChildIs("DataProcessorMethodList"))
            reader.ReadChildObject(self.m_DataProcessorMethodList, "DataProcessorMethodList", self.m_sFeatureID);
        else if (reader.ChildIs("DBInterfaceList"))
            reader.ReadChildObject(self.m_DBInterfaceList, "DBInterfaceList", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
// These objects exist for their constructors, which run during static initialization and tie the
// exact type to its static writer and reader functions. Both functions need the signature the
// registration expects.
const DataTextRegistration kDBManagerThreadConfigTypeText(typeid(DBManagerThreadConfigType), &DBManagerThreadConfigType::WriteMembersText);
const DataEventRegistration kDBManagerThreadConfigTypeEvents(typeid(DBManagerThreadConfigType), &DBManagerThreadConfigType::ReadMemberEvents);
} // namespace

// Children are reset in place and not deleted, so pointers obtained from the getters stay valid.
void DBManagerThreadConfigType::ResetDataMembers()
{
    if (m_DataProcessorClassFactoryList != nullptr)
        m_DataProcessorClassFactoryList->ResetDataMembers();
    if (m_DataProcessorMethodList != nullptr)
        m_DataProcessorMethodList->ResetDataMembers();
    if (m_DBInterfaceList != nullptr)
        m_DBInterfaceList->ResetDataMembers();
}

// The pointer stays owned by this object and is null until the list has been loaded, merged or
// set. It goes stale once the setter installs a different one.
DataProcessorClassFactoryListType* DBManagerThreadConfigType::GetDataProcessorClassFactoryList()
{
    return m_DataProcessorClassFactoryList;
}

// Takes ownership of szNew, which must come from new. Passing the current pointer again is
// harmless because the comparison skips the delete, and passing null drops the list. The container
// name and feature ID of the new object are left as the caller set them.
void DBManagerThreadConfigType::SetDataProcessorClassFactoryList(DataProcessorClassFactoryListType* szNew)
{
    if (m_DataProcessorClassFactoryList != szNew)
        delete m_DataProcessorClassFactoryList;
    m_DataProcessorClassFactoryList = szNew;
}

DataProcessorMethodListType* DBManagerThreadConfigType::GetDataProcessorMethodList()
{
    return m_DataProcessorMethodList;
}

void DBManagerThreadConfigType::SetDataProcessorMethodList(DataProcessorMethodListType* szNew)
{
    if (m_DataProcessorMethodList != szNew)
        delete m_DataProcessorMethodList;
    m_DataProcessorMethodList = szNew;
}

DBInterfaceListType* DBManagerThreadConfigType::GetDBInterfaceList()
{
    return m_DBInterfaceList;
}

void DBManagerThreadConfigType::SetDBInterfaceList(DBInterfaceListType* szNew)
{
    if (m_DBInterfaceList != szNew)
        delete m_DBInterfaceList;
    m_DBInterfaceList = szNew;
}

bool DBManagerThreadConfigType::AutoFillTypeInfo()
{
    return true;
}

// Forwards pData to each child present, and each decides for itself whether it was bound to that
// document. It is called when a document is about to go away: after a merge, after a read-only
// load, and from ReleaseDocumentReference.
void DBManagerThreadConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_DataProcessorClassFactoryList != nullptr)
        m_DataProcessorClassFactoryList->ReleaseDocumentReference(pData);
    if (m_DataProcessorMethodList != nullptr)
        m_DataProcessorMethodList->ReleaseDocumentReference(pData);
    if (m_DBInterfaceList != nullptr)
        m_DBInterfaceList->ReleaseDocumentReference(pData);
}
