// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AddItemRequestType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ItemIdentifierType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AddItemRequestType

AddItemRequestType::AddItemRequestType(bool bBuildFromScratch)
    : AddItemRequestType(bBuildFromScratch, "AddItemRequest")
{
}

// m_ItemIdentifier must start as null: null stands for an absent child throughout the class, and
// both the destructor and the setter delete whatever the pointer holds.
AddItemRequestType::AddItemRequestType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ItemIdentifier(nullptr)
{
}

// The child is owned here, whether it was read, merged or handed in through SetItemIdentifier.
// Deleting a null pointer does nothing, so an absent child needs no test.
AddItemRequestType::~AddItemRequestType()
{
    delete m_ItemIdentifier;
}

zelkString AddItemRequestType::GetElementPredicate()
{
    return zelkString();
}

// The object forgets pData only if it is a child container that borrowed this same document. The
// child is told in any case, as it can hold a pointer to a merge source that this object never
// held itself.
void AddItemRequestType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString AddItemRequestType::GetBaseType()
{
    return "AddItemRequestType";
}

void AddItemRequestType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Brings the ItemIdentifier of pMergeData into this object, either by merging into the child
// already held or by loading a new one. When the source has no such element, the present child is
// left as it is and the result is still true.
bool AddItemRequestType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ItemIdentifier", 0))
            {
                // Selecting makes ItemIdentifier the active node of the source. Both branches
                // below depend on it: one merges from the active node, the other fetches that node
                // with GetActiveQueryNode.
                pMergeData->SelectNode("ItemIdentifier", 0);
                // Merging needs a child that already has valid content. One that is missing or not
                // valid is loaded from the source node instead, reusing the object if there is one
                // so that pointers to it stay good.
                if (m_ItemIdentifier != nullptr && m_ItemIdentifier->Valid())
                {
                    m_ItemIdentifier->SetContainerName("ItemIdentifier");
                    m_ItemIdentifier->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ItemIdentifier == nullptr)
                        m_ItemIdentifier = new ItemIdentifierType(false);
                    m_ItemIdentifier->SetContainerName("ItemIdentifier");
                    m_ItemIdentifier->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ItemIdentifier->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // The selection above left the source on the child, so it is moved back to this
                // object's element before the stored query is restored.
                element.Reactivate();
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

zelkString AddItemRequestType::GetAttributeList()
{
    return zelkString();
}

ParameterList* AddItemRequestType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a copy that the caller must delete, or null with an error set when this object is
// read-only. The copy is created with false, so its content comes from LoadCopy and not from a
// build from scratch.
TypedDataContainer* AddItemRequestType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AddItemRequestType* pCopy = new AddItemRequestType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool AddItemRequestType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                           int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The predicate is empty for this type, so the last argument depends on QueryPos alone: -1
        // or 0 passes false, 1 or more passes true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // The child gets the finished path of this element as its parent query, so the element has
        // to be retrieved first. The -1 says that the child has no position of its own, there
        // being at most one.
        if (m_ItemIdentifier != nullptr)
            bResult = m_ItemIdentifier->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes into the DOM tree directly, node by node, where DumpMergeContents addresses the output by
// path. A missing element is a failure here, and a failing child turns the result to false without
// stopping the element from being finished.
bool AddItemRequestType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ItemIdentifier != nullptr)
        {
            // The child needs somewhere to return its own node, but that node is of no further use
            // here; the caller receives this object's element through pPassedCurrent.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ItemIdentifier->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool AddItemRequestType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AddItemRequestType& self = static_cast<AddItemRequestType&>(object);
    // The writer asks for attributes and for content in separate steps. This type has no
    // attributes, so that step reports success and writes nothing; going on would put the child
    // out in the wrong step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_ItemIdentifier != nullptr && !writer.Child(*self.m_ItemIdentifier))
        return false;
    return true;
}

// Success covers the cases with nothing to do: no document, a document that is not loaded, or no
// matching element. False means a read-only object, a failing child or an exception.
bool AddItemRequestType::UpdateContainedData()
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
        // SelectNode comes first because the child updates from the active node of the shared
        // document. If the element is missing the child is not updated, so a child added only in
        // memory does not create an element here.
        if (m_ContainedData->SelectNode("ItemIdentifier", 0) && m_ItemIdentifier != nullptr)
            bResult &= m_ItemIdentifier->UpdateContainedData();
        // Runs whether or not a child was updated, since the selection may have moved the active
        // node even when m_ItemIdentifier is null.
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

bool AddItemRequestType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ItemIdentifier")
            {
                // The object is created on the first ItemIdentifier and reused afterwards. Should
                // the element occur twice, the second is loaded into the same object, so nothing
                // leaks and pointers to the child stay good.
                if (m_ItemIdentifier == nullptr)
                    m_ItemIdentifier = new ItemIdentifierType(false);
                m_ItemIdentifier->SetContainerName("ItemIdentifier");
                m_ItemIdentifier->SetFeatureID(GetFeatureID());
                m_ItemIdentifier->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void AddItemRequestType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AddItemRequestType& self = static_cast<AddItemRequestType&>(object);
    switch (reader.GetStep())
    {
    // One case is enough here: the reader is given the member itself together with its name and
    // feature ID, so there is no key to hold and nothing to store when the child ends.
    case DataEventReader::Child:
        if (reader.ChildIs("ItemIdentifier"))
            reader.ReadChildObject(self.m_ItemIdentifier, "ItemIdentifier", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
// Both registrations take effect during static initialisation and are keyed by typeid, which is
// what makes the static_cast in the two functions valid.
const DataTextRegistration kAddItemRequestTypeText(typeid(AddItemRequestType), &AddItemRequestType::WriteMembersText);
const DataEventRegistration kAddItemRequestTypeEvents(typeid(AddItemRequestType), &AddItemRequestType::ReadMemberEvents);
} // namespace

// The child is emptied but not deleted, so a pointer from GetItemIdentifier stays usable after a
// reset, and the getter goes on returning a non-null object.
void AddItemRequestType::ResetDataMembers()
{
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->ResetDataMembers();
}

ItemIdentifierType* AddItemRequestType::GetItemIdentifier()
{
    return m_ItemIdentifier;
}

// Takes ownership of szNew, which must therefore come from new and must not be deleted by the
// caller. Passing null removes the child. Earlier pointers from GetItemIdentifier are dead once a
// different object is set.
void AddItemRequestType::SetItemIdentifier(ItemIdentifierType* szNew)
{
    // Without this test, setting the child that is already held would delete it and then store the
    // freed pointer.
    if (m_ItemIdentifier != szNew)
        delete m_ItemIdentifier;
    m_ItemIdentifier = szNew;
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->SetContainerName("ItemIdentifier");
}

bool AddItemRequestType::AutoFillTypeInfo()
{
    return true;
}

// Called at the end of a merge, when a newly loaded child still points to the merge source, and
// after a read-only load, when the document is about to be dropped. The child keeps its values and
// loses only the pointer.
void AddItemRequestType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->ReleaseDocumentReference(pData);
}
