// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateClassFactoryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "BasicClassFactoryType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateClassFactoryType

StateClassFactoryType::StateClassFactoryType(bool bBuildFromScratch)
    : StateClassFactoryType(bBuildFromScratch, "StateClassFactory")
{
}

StateClassFactoryType::StateClassFactoryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StateClassFactoryType::~StateClassFactoryType()
{
    // The list owns its entries through plain pointers, so they have to be deleted explicitly.
    ClearClass();
}

// The element has no attributes that could tell it from its siblings, hence no condition;
// GetAttributeList is empty for the same reason.
zelkString StateClassFactoryType::GetElementPredicate()
{
    return zelkString();
}

void StateClassFactoryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only an object that is itself an entry borrows its document from a parent and has to drop
    // the pointer. The entries are told in either case, since they may refer to pData when this
    // object does not.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateClassFactoryType::GetBaseType()
{
    return "StateClassFactoryType";
}

void StateClassFactoryType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StateClassFactoryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                // The element's path plus "/Class" serves as the key of the node list. Loading,
                // counting, selecting and releasing must all use this same key.
                const zelkString sListId = element.Query() + "/Class";
                if (pMergeData->LoadNodeList("Class", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // AddClass gets no node here, so the entry is read with list item i as the
                        // active node. Entries are added behind those already held, not matched
                        // with them: 2 present and 3 in the source give up to 5.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddClass(pMergeData, nullptr);
                        // Goes back to the parent element after each item, whether or not it could
                        // be selected, so that every pass starts from the same place.
                        element.Reactivate();
                    }
                }
                // Stands outside the test so that the list is released even when loading it
                // reported nothing.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Entries added before the exception stay in the list, which is why the release of their
        // references below runs on this path too.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString StateClassFactoryType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StateClassFactoryType::GetPLAttributeList()
{
    // The caller owns the list, even though it is empty; DumpMergeContentsII holds it in a
    // unique_ptr and may add merge attributes to it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StateClassFactoryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Container name and feature ID are set before LoadCopy, so the copy is already looked up
    // under the right name while it is being filled. The caller owns the result.
    StateClassFactoryType* pCopy = new StateClassFactoryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateClassFactoryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // GetAttributeList is empty for this class, so the last argument comes down to whether a
        // position was given: false for QueryPos 0, true from 1 upwards.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // Positions count from 1, as XPath does, and advance only after an entry was written. For
        // a list of A, null, B, A gets 1 and B gets 2; if A fails, B is given 1 instead.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_ClassList)
        {
            // Yields at every entry, so that a long list does not keep other threads waiting.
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

bool StateClassFactoryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // Held by a unique_ptr so that the list is freed on an exception as well. Merge attributes
        // have to join it before SetAttributes passes the whole list to the element.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_ClassList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failing entry marks the result but does not stop the loop, so the entries after it
            // are still written. The node each one hands back is not needed here.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Called once all entries hang under the element; its return value, not the node used in
        // the loop, is what the caller receives.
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

bool StateClassFactoryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateClassFactoryType& self = static_cast<StateClassFactoryType&>(object);
    // There are no attributes to write, but the step must still report success, as false means
    // that writing failed.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ClassList)
    {
        // Unlike the two dump methods, this one gives up at the first entry that fails, because
        // text already written cannot be followed by a partial sibling.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StateClassFactoryType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // With no loaded document there is nothing to write back, and that counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        {
            const zelkString sListId = element.Query() + "/Class";
            if (m_ContainedData->LoadNodeList("Class", sListId.c_str(), 0))
            {
                // Entries and Class nodes are paired by index, counted from 0, so the list must
                // keep the document's order. A null entry still uses up its index: in A, null, B,
                // the last is written to node 2, whereas DumpMergeContents would close the gap.
                for (size_t i = 0; i < m_ClassList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_ClassList[i];
                    // The node must be active before the entry updates itself, since the entry
                    // shares this document. An entry whose node cannot be selected is passed over.
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            // Leaves the wrapper on this object's element once the list is gone, not on the last
            // Class node.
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

bool StateClassFactoryType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // Children are taken in document order, which gives the index pairing that
        // UpdateContainedData relies on. The list is not emptied first, so reading again without
        // ResetDataMembers adds to it.
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Class")
                AddClass(m_ContainedData, pChild);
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

void StateClassFactoryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateClassFactoryType& self = static_cast<StateClassFactoryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The new entry is handed to the reader to be filled from the events that follow. It is
        // not in the list yet, so a child that is only half read never shows up there.
        if (reader.ChildIs("Class"))
            reader.ReadChildEntry(self.NewClassEntry());
        break;
    case DataEventReader::ChildEnd:
        // Takes the finished entry back from the reader; from here on the list owns it.
        if (reader.ChildIs("Class"))
            DataClassSupport::AppendToList(self.m_ClassList, reader.TakeChildEntry<BasicClassFactoryType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateClassFactoryTypeText(typeid(StateClassFactoryType), &StateClassFactoryType::WriteMembersText);
const DataEventRegistration kStateClassFactoryTypeEvents(typeid(StateClassFactoryType), &StateClassFactoryType::ReadMemberEvents);
} // namespace

void StateClassFactoryType::ResetDataMembers()
{
    // Deletes the entries themselves, so pointers obtained from GetClass are no longer valid
    // afterwards.
    ClearClass();
}

int StateClassFactoryType::GetClassLength()
{
    return static_cast<int>(m_ClassList.size());
}

BasicClassFactoryType* StateClassFactoryType::GetClass(int Index)
{
    // An index equal to the length passes on purpose, as it asks for a new entry. With 2 entries,
    // 0 and 1 return existing ones, 2 appends a third, and -1 or 3 gives null. A loop must
    // therefore stop at GetClassLength, not wait for null.
    if (Index < 0 || Index > static_cast<int>(m_ClassList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_ClassList.size()))
    {
        BasicClassFactoryType* pEntry = new BasicClassFactoryType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The entry joins the list only after its template has loaded. On failure it is deleted
        // here and the list keeps its length.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Class",
                                      "BasicClassFactoryType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("Class");
        m_ClassList.push_back(pEntry);
    }
    // The cast relies on the list holding BasicClassFactoryType entries only. The result can be
    // null where AddNewClass was given null.
    return static_cast<BasicClassFactoryType*>(m_ClassList[static_cast<size_t>(Index)]);
}

void StateClassFactoryType::AddNewClass(BasicClassFactoryType* szNew)
{
    // The list takes ownership and ClearClass will delete the object, so the caller must neither
    // delete it nor add it twice. Null is accepted and keeps a place in the list, which is why the
    // loops over the entries test for it.
    if (szNew != nullptr)
        szNew->SetContainerName("Class");
    m_ClassList.push_back(szNew);
}

bool StateClassFactoryType::AutoFillTypeInfo()
{
    return true;
}

bool StateClassFactoryType::AddClass(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    BasicClassFactoryType* pEntry = NewClassEntry();
    // With a document the entry must be read successfully. Without one there is nothing to read,
    // and the entry is kept only if this object was built from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // The list does not own the entry yet, so it has to be freed here.
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_ClassList, pEntry);
    return true;
}

BasicClassFactoryType* StateClassFactoryType::NewClassEntry()
{
    // Both AddClass and ReadMemberEvents get their entries here, so those from a node and those
    // from events start with the same name and feature ID. The pointer belongs to the caller until
    // the list takes it.
    BasicClassFactoryType* pEntry = MakeNamed<BasicClassFactoryType>(m_bBuildFromScratch, "Class");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void StateClassFactoryType::ClearClass()
{
    DataClassSupport::DeleteEntries(m_ClassList);
}

void StateClassFactoryType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ClassList)
    {
        // The list stores base pointers, and the call is made through the entry type. Each entry
        // decides for itself whether pData is the document it refers to.
        if (pEntry != nullptr)
            static_cast<BasicClassFactoryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
