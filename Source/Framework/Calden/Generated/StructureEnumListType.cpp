// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureEnumListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructureEnumType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureEnumListType

StructureEnumListType::StructureEnumListType(bool bBuildFromScratch)
    : StructureEnumListType(bBuildFromScratch, "StructureEnumList")
{
}

StructureEnumListType::StructureEnumListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructureEnumListType::~StructureEnumListType()
{
    // Both lists hold raw pointers that this object owns. The destructor releases the entries with
    // a helper of its own, while ClearStructureEnum uses another on an object that lives on.
    ClearDoc();
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapStructureEnumList, m_StructureEnumList);
}

zelkString StructureEnumListType::GetElementPredicate()
{
    // The element has no attributes to tell it from its siblings, so there is no condition to
    // search by.
    return zelkString();
}

void StructureEnumListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // Runs whether or not this object is itself a child: the entries borrow the document they were
    // read from even when this object is the one at the top.
    ReleaseEntryReferences(pData);
}

zelkString StructureEnumListType::GetBaseType()
{
    return "StructureEnumListType";
}

void StructureEnumListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges in two passes, first the texts and then the entries, each with a node list of its own. An
// element missing from the source leaves both lists as they are and still gives true.
bool StructureEnumListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // The suffixes "/Doc" and "/StructureEnum" keep the two stored node lists apart,
                // although both ids start with the same element query.
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        // Goes back from the Doc item to the element, so that the relative name
                        // "StructureEnum" is looked up below the element when the second list is
                        // loaded.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/StructureEnum";
                if (pMergeData->LoadNodeList("StructureEnum", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The key has to be read while the list item is the active node, where
                            // "@Name" means the name of this entry.
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            // A fresh object is made for each item and passed straight on; no
                            // pointer to it is kept here, so it must not be used after the call.
                            MergeElement(sFeatureID, m_MapStructureEnumList, m_StructureEnumList, pMergeData,
                                         new StructureEnumType(false), sKey, "Name", "StructureEnum");
                        }
                        // Needed after each item, whether or not it could be selected, so that the
                        // next step starts from the element again.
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
        // This handler does not return: control goes on to the release below, because entries
        // merged before the exception may still point to pMergeData.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString StructureEnumListType::GetAttributeList()
{
    // The empty text makes DumpMergeContents leave out the brackets, and with them the merge
    // attributes.
    return zelkString();
}

ParameterList* StructureEnumListType::GetPLAttributeList()
{
    // An empty list and not null, because DumpMergeContentsII dereferences the result and may add
    // merge attributes to it. The caller has to delete it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StructureEnumListType::Clone()
{
    // The refusal comes before anything is allocated, and the caller must be ready for null.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Starts under the default container name and takes over the name, feature and flag of this
    // object before its content is loaded. The caller owns the copy.
    StructureEnumListType* pCopy = new StructureEnumListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructureEnumListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // With the empty list from this class the query ends at the element name or its position.
        // The branch matters only to a derived class that returns attributes.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // Without attributes the last argument depends on QueryPos alone: -1 or 0 gives false and
        // 2 gives true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            // Creates the Doc only when none has this Index, so dumping again into the same output
            // replaces the text and does not double it.
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        for (TypedDataContainer* pEntry : m_StructureEnumList)
        {
            // Lets other threads run between entries, since a long list can keep this loop busy
            // for some time.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands before "&& bResult" on purpose. The other way round, the first
            // failure would short-circuit the expression and the remaining entries would not be
            // written. The entry gets this element's query as its parent path.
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

bool StructureEnumListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The list comes from new and is freed by the unique_ptr on each way out, an exception
        // included.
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
        // The entries follow the texts, the same order as in WriteMembersText, so that both
        // outputs agree.
        for (TypedDataContainer* pEntry : m_StructureEnumList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Each entry reports its own node here and the value is then dropped. The caller is to
            // receive the node of this element, set by Finish after the loop.
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failed entry turns the result to false but does not stop the loop, so the entries
            // after it are still written.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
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

bool StructureEnumListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructureEnumListType& self = static_cast<StructureEnumListType&>(object);
    // There is no attribute to write, but the step must still return true, as false stands for a
    // failed write.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_StructureEnumList)
    {
        // Child takes a reference, so null places in the list are skipped first. The first entry
        // that fails ends the function and the rest stay unwritten.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StructureEnumListType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // No loaded document means nothing to write back, which is a success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // Each text is written by a query relative to the element, and Reactivate makes the
        // element current again before the next one.
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        for (TypedDataContainer* pEntry : m_StructureEnumList)
        {
            if (pEntry == nullptr)
                continue;
            // The cast relies on m_StructureEnumList holding StructureEnumType objects only, as
            // the adding methods and the merge above put there.
            StructureEnumType* pTyped = static_cast<StructureEnumType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("StructureEnum", pTyped->GetElementPredicate());
            // Selecting makes the entry's element the active node before the entry writes its own
            // members. An entry whose element is not in the document is passed over, and no
            // element is created for it.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Brings the active node back up to this element; the next query starts there and
            // would otherwise be looked up inside the entry just updated.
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

bool StructureEnumListType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the whitespace that stands between the child elements.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // Texts are keyed by position: the key is the current count plus one, so the first is
            // "1" and the second "2".
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            // The entry is filled from pChild and keyed by its Name attribute. The result is not
            // looked at, so an entry refused as a duplicate is logged and left out while the read
            // goes on and still returns true.
            if (sName == "StructureEnum")
                AddStructureEnum(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void StructureEnumListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureEnumListType& self = static_cast<StructureEnumListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // A text only needs its value collected, while an entry needs an object to receive the
        // events inside it. The entry is therefore created at the start tag, where its Name
        // attribute is at hand to serve as the key.
        if (reader.ChildIs("Doc"))
            reader.ReadChildValue();
        else if (reader.ChildIs("StructureEnum"))
            reader.ReadChildEntry(self.NewStructureEnumEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        // By the end tag the child is complete. A text is added under its position, and an entry
        // is taken from the reader and passed to KeepStructureEnumEntry, which stores it or
        // deletes it as a duplicate.
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("StructureEnum"))
            self.KeepStructureEnumEntry(reader.TakeChildEntry<StructureEnumType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Constructed for their effect during static initialisation: they register the two static
// functions under this class's typeid, which is what makes the unchecked casts in those functions
// hold.
const DataTextRegistration kStructureEnumListTypeText(typeid(StructureEnumListType), &StructureEnumListType::WriteMembersText);
const DataEventRegistration kStructureEnumListTypeEvents(typeid(StructureEnumListType), &StructureEnumListType::ReadMemberEvents);
} // namespace

void StructureEnumListType::ResetDataMembers()
{
    ClearDoc();
    // Deletes the entries themselves, so pointers obtained earlier from GetStructureEnum must not
    // be used after a reset.
    ClearStructureEnum();
}

int StructureEnumListType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StructureEnumListType::GetDoc(int Index)
{
    // The index counts from zero. One that is negative or equal to the length gives an empty text.
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StructureEnumListType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

int StructureEnumListType::GetStructureEnumLength()
{
    return static_cast<int>(m_StructureEnumList.size());
}

StructureEnumType* StructureEnumListType::GetStructureEnum(int Index)
{
    // Null means that the index is out of range. An entry that is returned still belongs to this
    // list and lives until it is removed or the list is cleared.
    if (Index < 0 || Index >= static_cast<int>(m_StructureEnumList.size()))
        return nullptr;
    return static_cast<StructureEnumType*>(m_StructureEnumList[static_cast<size_t>(Index)]);
}

StructureEnumType* StructureEnumListType::GetStructureEnum(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    // pEntry stays null for an unknown name, so the caller has to test the result.
    m_MapStructureEnumList.getValue(sName, pEntry);
    return static_cast<StructureEnumType*>(pEntry);
}

void StructureEnumListType::AddNewStructureEnum(StructureEnumType* szNew, const zelkString& sName)
{
    // Takes ownership of szNew, which RemoveStructureEnum or a clear later deletes. Unlike
    // KeepStructureEnumEntry it does not refuse a name already in use: the entry goes to the end
    // of the list in any case.
    m_MapStructureEnumList.setValue(sName, szNew);
    m_StructureEnumList.push_back(szNew);
}

bool StructureEnumListType::RemoveStructureEnum(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_StructureEnumList.begin(); it != m_StructureEnumList.end(); ++it)
    {
        StructureEnumType* pEntry = static_cast<StructureEnumType*>(*it);
        // The name and the feature must both match. With two entries called "Mode" from features
        // "F1" and "F2", removing "Mode" for "F2" passes over the first and deletes the second.
        // The name compared is the entry's own, not the key it was stored under.
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_StructureEnumList, pEntry);
        // Removes by pointer, because the entry may also be mapped under a key other than its
        // present name. This has to come before the delete, or the map would keep a pointer to
        // freed memory.
        DataClassSupport::EraseMappingsOf(m_MapStructureEnumList, pEntry);
        delete pEntry;
        m_MapStructureEnumList.remove(sName);
        // Returning at once matters: the list has been changed, so the loop's iterator may no
        // longer be advanced.
        return true;
    }
    m_MapStructureEnumList.remove(sName);
    return false;
}

bool StructureEnumListType::AutoFillTypeInfo()
{
    return true;
}

bool StructureEnumListType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    // A key already in use keeps its first text; the new one is not added, and the error is
    // recorded and logged.
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StructureEnumListType::ClearDoc()
{
    // The list and the map point to the same texts and have to be emptied in one go.
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

bool StructureEnumListType::AddStructureEnum(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StructureEnumType* pEntry = NewStructureEnumEntry();
    // With a document the entry must be read successfully from spNode. Without one an empty entry
    // is accepted only if this list was built from scratch, so null pData on any other list ends
    // in false.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // The entry is in neither the map nor the list yet, so nobody else would free it.
        delete pEntry;
        return false;
    }
    return KeepStructureEnumEntry(pEntry, sName);
}

StructureEnumType* StructureEnumListType::NewStructureEnumEntry()
{
    StructureEnumType* pEntry = MakeNamed<StructureEnumType>(m_bBuildFromScratch, "StructureEnum");
    // The entry takes the feature of its list, which is one of the two values RemoveStructureEnum
    // matches on. The caller owns the entry until KeepStructureEnumEntry takes it.
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StructureEnumListType::KeepStructureEnumEntry(StructureEnumType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // Tests the key and inserts the entry in one step, and fails when the key is held already.
    if (!m_MapStructureEnumList.addValue(sName, pEntry, &pHeld, bShared))
    {
        // This method owns pEntry from the moment it is called, so a refused entry is deleted here
        // and the caller must not touch it after false. The entry that held the key first stays.
        delete pEntry;
        SetLastError(-2, "Duplicate Index for StructureEnum, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    // Reached only after the map has accepted the entry, so a refused one is not left dangling in
    // the list. Entries stand in the list in the order they were added.
    DataClassSupport::AppendToList(m_StructureEnumList, pEntry);
    return true;
}

void StructureEnumListType::ClearStructureEnum()
{
    // The map holds the same pointers as the list, so both are passed together and neither keeps a
    // deleted entry.
    DataClassSupport::DeleteEntries(m_MapStructureEnumList, m_StructureEnumList);
}

void StructureEnumListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    // Goes through the list and not the map, so it also reaches an entry whose name has since been
    // mapped to another one by AddNewStructureEnum.
    for (TypedDataContainer* pEntry : m_StructureEnumList)
    {
        if (pEntry != nullptr)
            static_cast<StructureEnumType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
