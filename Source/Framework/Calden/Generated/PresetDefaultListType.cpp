// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "PresetDefaultListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructDefaultType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// PresetDefaultListType

PresetDefaultListType::PresetDefaultListType(bool bBuildFromScratch)
    : PresetDefaultListType(bBuildFromScratch, "PresetDefaults")
{
}

// The name passed in becomes the container name, which the merge, dump and update methods use to
// find or create this element. The one-argument constructor passes "PresetDefaults".
PresetDefaultListType::PresetDefaultListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

PresetDefaultListType::~PresetDefaultListType()
{
    // The map and the list hold the same entry pointers, and this object owns them. One helper
    // gets both, because freeing each collection on its own would delete an entry twice.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDefaultValueList, m_DefaultValueList);
}

zelkString PresetDefaultListType::GetElementPredicate()
{
    // No attribute tells one such list from another, so there is nothing to put in a predicate.
    return zelkString();
}

void PresetDefaultListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container drops its own pointer here, and only when it points at this very
    // document. The entries are told in either case, since they may hold the document even when
    // this object does not.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString PresetDefaultListType::GetBaseType()
{
    return "PresetDefaultListType";
}

void PresetDefaultListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Walks the DefaultValue elements of the source and hands each to MergeElement under its index
// attribute. A source that lacks this container's element is no error: nothing changes and the
// result is true.
bool PresetDefaultListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // This one string names the node list in the load, length, item and release calls,
                // so it must stay the same in all of them. If the element query is
                // X/PresetDefaults, the id is X/PresetDefaults/DefaultValue.
                const zelkString sListId = element.Query() + "/DefaultValue";
                if (pMergeData->LoadNodeList("DefaultValue", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // Makes the item the active node, so that "@index" and MergeElement read
                        // from this entry and not from the list element.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@index", 0);
                            MergeElement(sFeatureID, m_MapDefaultValueList, m_DefaultValueList, pMergeData,
                                         new StructDefaultType(false), sKey, "index", "DefaultValue");
                        }
                        // Goes back to the list element before the next pass, also when the item
                        // could not be activated.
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
        // The handler takes exceptions of any type, so PassOn is called first, before the failure
        // is turned into an error text and a false result.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Sets the flag instead of returning, because the release below must still run: entries
        // merged before the exception may point at pMergeData.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString PresetDefaultListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* PresetDefaultListType::GetPLAttributeList()
{
    // The caller owns the returned list; DumpMergeContentsII puts it in a unique_ptr. It is
    // created even without attributes of its own, since the merge attributes are added to it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* PresetDefaultListType::Clone()
{
    // Callers must be ready for a null result: a read-only object is not copied.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    PresetDefaultListType* pCopy = new PresetDefaultListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // Name and feature id are set before LoadCopy, because NewDefaultValueEntry stamps an entry
    // with the id the list has at that moment. An id set later would not reach entries already
    // made.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool PresetDefaultListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // With the empty string from GetAttributeList no predicate is added, and the last argument
        // below depends on QueryPos alone: -1 gives false, 2 gives true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to write into counts as nothing to do, not as a failure.
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_DefaultValueList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands to the left of &&, so it runs even when bResult is already false.
            // With three entries of which the first fails, the other two are still written and the
            // result is false.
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

bool PresetDefaultListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The unique_ptr frees the list on every way out, including an exception from the calls
        // below.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Merge attributes must join the list before SetAttributes, which receives the finished
        // set in one call.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_DefaultValueList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // A fresh out parameter for each entry; the node it may receive is not used here.
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // The caller's pointer is set only when the whole loop has run. After an early return or
        // an exception it keeps the value it had.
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

bool PresetDefaultListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast is unchecked. It relies on the registration below, which ties this function to the
    // typeid of exactly this class.
    PresetDefaultListType& self = static_cast<PresetDefaultListType&>(object);
    // The list has no attributes, so this step is done at once; the entries are written in the
    // other step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_DefaultValueList)
    {
        // Stops at the first entry that fails, unlike the two dump methods, which go on with the
        // rest.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool PresetDefaultListType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document there is nothing to write back, and that counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (TypedDataContainer* pEntry : m_DefaultValueList)
        {
            if (pEntry == nullptr)
                continue;
            StructDefaultType* pTyped = static_cast<StructDefaultType*>(pEntry);
            // An entry is found by its own predicate, not by its position in the list. When
            // nothing is selected the entry is skipped; no element is added for it here.
            const zelkString sQuery = DataClassSupport::UpdateQuery("DefaultValue", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The next query names only "DefaultValue" and its predicate, so the list element must
            // be active again before it runs.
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

bool PresetDefaultListType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Line breaks and indentation between elements arrive as text nodes.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // Other element names are passed over. The result of AddDefaultValue is not checked,
            // so an entry with a duplicate index is dropped and logged while reading goes on.
            if (sName == "DefaultValue")
                AddDefaultValue(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "index"));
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

void PresetDefaultListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    // Event-driven counterpart of PopulateDataMembers: an entry is created when its element starts
    // and joins the map and list when it ends, so both ways of reading share NewDefaultValueEntry
    // and KeepDefaultValueEntry.
    PresetDefaultListType& self = static_cast<PresetDefaultListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("DefaultValue"))
            reader.ReadChildEntry(self.NewDefaultValueEntry(), reader.ChildAttribute("index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DefaultValue"))
            self.KeepDefaultValueEntry(reader.TakeChildEntry<StructDefaultType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Constructing these two objects registers the functions under the class's typeid. Type and
// function must match, as both functions cast their object without a test.
const DataTextRegistration kPresetDefaultListTypeText(typeid(PresetDefaultListType), &PresetDefaultListType::WriteMembersText);
const DataEventRegistration kPresetDefaultListTypeEvents(typeid(PresetDefaultListType), &PresetDefaultListType::ReadMemberEvents);
} // namespace

void PresetDefaultListType::ResetDataMembers()
{
    // Deletes the entries, so pointers obtained earlier from GetDefaultValue must not be used
    // after a reset.
    ClearDefaultValue();
}

int PresetDefaultListType::GetDefaultValueLength()
{
    return static_cast<int>(m_DefaultValueList.size());
}

StructDefaultType* PresetDefaultListType::GetDefaultValue(int Index)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
    // three entries, 0 to 2 are valid and 3 gives null. The list keeps ownership of what is
    // returned.
    if (Index < 0 || Index >= static_cast<int>(m_DefaultValueList.size()))
        return nullptr;
    return static_cast<StructDefaultType*>(m_DefaultValueList[static_cast<size_t>(Index)]);
}

StructDefaultType* PresetDefaultListType::GetDefaultValue(const zelkString& sName)
{
    // Starts as null so that the pointer has a defined value whatever the lookup finds.
    TypedDataContainer* pEntry = nullptr;
    m_MapDefaultValueList.getValue(sName, pEntry);
    return static_cast<StructDefaultType*>(pEntry);
}

void PresetDefaultListType::AddNewDefaultValue(StructDefaultType* szNew, const zelkString& sName)
{
    // No duplicate check is made, unlike in KeepDefaultValueEntry: the list grows even if the name
    // is already mapped. The entry now belongs to this object.
    m_MapDefaultValueList.setValue(sName, szNew);
    m_DefaultValueList.push_back(szNew);
}

bool PresetDefaultListType::RemoveDefaultValue(const zelkString& sName, const zelkString& sFeatureId)
{
    // Searches the list, because the map knows names only and the feature id must match too. With
    // two entries "A" from features F1 and F2, removing "A" for F2 passes over the first.
    for (ContainerVector::iterator it = m_DefaultValueList.begin(); it != m_DefaultValueList.end(); ++it)
    {
        StructDefaultType* pEntry = static_cast<StructDefaultType*>(*it);
        if (pEntry == nullptr || pEntry->Getindex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DefaultValueList, pEntry);
        // Mappings are erased by pointer before the delete, so no name is left leading to a freed
        // entry.
        DataClassSupport::EraseMappingsOf(m_MapDefaultValueList, pEntry);
        delete pEntry;
        m_MapDefaultValueList.remove(sName);
        // The loop must end here: erasing from the list has made the iterator invalid.
        return true;
    }
    m_MapDefaultValueList.remove(sName);
    return false;
}

bool PresetDefaultListType::AutoFillTypeInfo()
{
    return true;
}

bool PresetDefaultListType::AddDefaultValue(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StructDefaultType* pEntry = NewDefaultValueEntry();
    // With a document the entry must be read from the node successfully. Without one, an empty
    // entry is accepted only if this list itself is built from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // The entry is not yet in the map or the list, so nobody else would free it.
        delete pEntry;
        return false;
    }
    return KeepDefaultValueEntry(pEntry, sName);
}

StructDefaultType* PresetDefaultListType::NewDefaultValueEntry()
{
    StructDefaultType* pEntry = MakeNamed<StructDefaultType>(m_bBuildFromScratch, "DefaultValue");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes ownership of pEntry in both outcomes: it is stored, or deleted when the map refuses the
// name. Callers must not touch the pointer after a false result.
bool PresetDefaultListType::KeepDefaultValueEntry(StructDefaultType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDefaultValueList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        // The text must be set before the log call, which reads it back through GetLastError. For
        // a second entry with index 3 it ends in "Index = 3".
        SetLastError(-2, "Duplicate Index for DefaultValue, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    // Appended only after the map has accepted the name, so a refused entry never reaches the
    // list.
    DataClassSupport::AppendToList(m_DefaultValueList, pEntry);
    return true;
}

void PresetDefaultListType::ClearDefaultValue()
{
    DataClassSupport::DeleteEntries(m_MapDefaultValueList, m_DefaultValueList);
}

void PresetDefaultListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DefaultValueList)
    {
        // Entries are stored as the base type; the cast gives access to the call on the concrete
        // class.
        if (pEntry != nullptr)
            static_cast<StructDefaultType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
