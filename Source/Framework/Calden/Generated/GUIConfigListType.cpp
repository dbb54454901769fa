// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "GUIConfigListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "GUIConfigSettingsType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// GUIConfigListType

GUIConfigListType::GUIConfigListType(bool bBuildFromScratch)
    : GUIConfigListType(bBuildFromScratch, "GUIConfigList")
{
}

// The container name passed here is the element name for the list itself. The entries below it use
// the fixed name "GUIConfigSettings", whatever the list is called.
GUIConfigListType::GUIConfigListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

GUIConfigListType::~GUIConfigListType()
{
    // Map and list point to the same entries, so both are handed over in one call. Deleting
    // through one and then through the other would free an entry twice.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapGUIConfigSettingsList, m_GUIConfigSettingsList);
}

zelkString GUIConfigListType::GetElementPredicate()
{
    // The list element has no attributes of its own to tell it from a sibling, so there is no
    // condition to offer.
    return zelkString();
}

void GUIConfigListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // This stands outside the condition above because entries can share pData even when the list
    // itself is not a child container, or no longer points to that document.
    ReleaseEntryReferences(pData);
}

zelkString GUIConfigListType::GetBaseType()
{
    return "GUIConfigListType";
}

void GUIConfigListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Brings the entries of a second document into this list. Unlike the merge methods of the entry
// types, it uses sFeatureID, which goes to MergeElement with each entry.
bool GUIConfigListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // The node list is registered under the full query of this element, and the same
                // string has to be used to load it, walk it and release it. Building it from the
                // element's own query keeps it apart from a list of the same name below another
                // element.
                const zelkString sListId = element.Query() + "/GUIConfigSettings";
                if (pMergeData->LoadNodeList("GUIConfigSettings", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The id has to be read while the list item is the active node, since
                            // "@id" is resolved relative to it.
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            // The blank entry goes over together with the map and the list, and
                            // this method neither uses nor deletes it afterwards. Both containers
                            // are passed because an entry has to be reachable by its key and by
                            // its position.
                            MergeElement(sFeatureID, m_MapGUIConfigSettingsList, m_GUIConfigSettingsList, pMergeData,
                                         new GUIConfigSettingsType(false), sKey, "id", "GUIConfigSettings");
                        }
                        // Selecting and reading an item moves the active node, so the search
                        // returns to the list element before the next item, also when the item
                        // could not be selected.
                        element.Reactivate();
                    }
                }
                // The release runs whether or not the node list was loaded.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Control continues below the handler instead of returning, so entries taken in before an
        // exception also lose their pointer to pMergeData.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString GUIConfigListType::GetAttributeList()
{
    // An empty result makes DumpMergeContents leave out the bracketed condition; a bracket with
    // nothing in it would not be valid XPath.
    return zelkString();
}

ParameterList* GUIConfigListType::GetPLAttributeList()
{
    // An empty list is returned rather than a null pointer, because DumpMergeContentsII adds merge
    // attributes to it and dereferences it. The caller deletes it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* GUIConfigListType::Clone()
{
    // Refused before anything is allocated, so the null result leaves nothing to free.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    GUIConfigListType* pCopy = new GUIConfigListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // The original may have been given another element name than the "GUIConfigList" set by the
    // constructor, so the name is carried over before LoadCopy runs.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool GUIConfigListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                          int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // With an empty attribute list the last argument depends on the position alone: -1 gives
        // false, while 2 gives true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // Entries are addressed below sQuery with position -1, since their id attribute tells them
        // apart. The call stands before "&& bResult", so later entries are still dumped after one
        // has failed; the other way round the first failure would cut off the rest.
        for (TypedDataContainer* pEntry : m_GUIConfigSettingsList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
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

bool GUIConfigListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        // The list is empty for this type unless merge attributes were requested, as
        // GetPLAttributeList contributes none.
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_GUIConfigSettingsList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The callee requires a node reference to report through. The value is not used here,
            // so the variable is fresh for each entry.
            xercesc::DOMNode* pEntryNode = nullptr;
            // Null places in the list are passed over without affecting the result. A failed entry
            // makes the result false but does not stop the loop.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Finish follows the entries, which are built below the element while it is still open.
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

bool GUIConfigListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    GUIConfigListType& self = static_cast<GUIConfigListType&>(object);
    // There are no attributes to write, so the attribute step succeeds at once and the entries
    // wait for the next step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_GUIConfigSettingsList)
    {
        // Writing stops at the first failing entry, in contrast to the two dump methods, which go
        // on to the remaining entries.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool GUIConfigListType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // A list without a loaded document has nothing to write back, and that is reported as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (TypedDataContainer* pEntry : m_GUIConfigSettingsList)
        {
            if (pEntry == nullptr)
                continue;
            GUIConfigSettingsType* pTyped = static_cast<GUIConfigSettingsType*>(pEntry);
            // The entry is looked up by the predicate it remembers and not by its present id. If
            // it was read with id "a" and then renamed to "b" by Setid, the document still holds
            // "a", and the query has to ask for that.
            const zelkString sQuery = DataClassSupport::UpdateQuery("GUIConfigSettings", pTyped->GetElementPredicate());
            // SelectNode has to come before the entry's update, because an entry is a child
            // container and works from the active node of the shared document. An entry without a
            // matching element is passed over.
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The next query is relative to the list element, so the position is restored even
            // when nothing was selected.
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

bool GUIConfigListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // The id is read from the child node itself and becomes the map key, so the entry can
            // be refused as a duplicate. A refused or unreadable entry is dropped, and the loop
            // carries on with the next child.
            if (sName == "GUIConfigSettings")
                AddGUIConfigSettings(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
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

void GUIConfigListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    GUIConfigListType& self = static_cast<GUIConfigListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The id has to be taken at the start of the child, where its attributes are available. It
        // comes back as ChildKey in the ChildEnd step.
        if (reader.ChildIs("GUIConfigSettings"))
            reader.ReadChildEntry(self.NewGUIConfigSettingsEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        // The finished entry is taken back from the reader and handed on to
        // KeepGUIConfigSettingsEntry, which stores or deletes it. From here on the reader path
        // follows the same duplicate handling as the node path.
        if (reader.ChildIs("GUIConfigSettings"))
            self.KeepGUIConfigSettingsEntry(reader.TakeChildEntry<GUIConfigSettingsType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Constructed at static initialisation; the handlers are static members taking a
// TypedDataContainer, so that different types can be registered with one signature.
const DataTextRegistration kGUIConfigListTypeText(typeid(GUIConfigListType), &GUIConfigListType::WriteMembersText);
const DataEventRegistration kGUIConfigListTypeEvents(typeid(GUIConfigListType), &GUIConfigListType::ReadMemberEvents);
} // namespace

void GUIConfigListType::ResetDataMembers()
{
    ClearGUIConfigSettings();
}

int GUIConfigListType::GetGUIConfigSettingsLength()
{
    // Null places and entries added twice are counted too, so this is the number of positions and
    // not of distinct entries.
    return static_cast<int>(m_GUIConfigSettingsList.size());
}

GUIConfigSettingsType* GUIConfigListType::GetGUIConfigSettings(int Index)
{
    // With three entries, 0 to 2 are valid, while -1 and 3 give a null pointer. The length is not
    // a request for a new entry here, as it is in GUIConfigSettingsType::GetGUIConfig.
    if (Index < 0 || Index >= static_cast<int>(m_GUIConfigSettingsList.size()))
        return nullptr;
    return static_cast<GUIConfigSettingsType*>(m_GUIConfigSettingsList[static_cast<size_t>(Index)]);
}

GUIConfigSettingsType* GUIConfigListType::GetGUIConfigSettings(const zelkString& sName)
{
    // Starting from null makes an unknown name come back as a null pointer, as the result of
    // getValue is not looked at.
    TypedDataContainer* pEntry = nullptr;
    m_MapGUIConfigSettingsList.getValue(sName, pEntry);
    return static_cast<GUIConfigSettingsType*>(pEntry);
}

// The list takes over the entry, which it deletes later, so the caller must not free it. No
// duplicate test is made: the entry gets a further place in the list whatever the map held under
// sName.
void GUIConfigListType::AddNewGUIConfigSettings(GUIConfigSettingsType* szNew, const zelkString& sName)
{
    m_MapGUIConfigSettingsList.setValue(sName, szNew);
    m_GUIConfigSettingsList.push_back(szNew);
}

bool GUIConfigListType::RemoveGUIConfigSettings(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_GUIConfigSettingsList.begin(); it != m_GUIConfigSettingsList.end(); ++it)
    {
        GUIConfigSettingsType* pEntry = static_cast<GUIConfigSettingsType*>(*it);
        // Both the id and the feature ID must match, and the id is the one the entry has now, not
        // the key it was stored under. Null places are skipped before being dereferenced.
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_GUIConfigSettingsList, pEntry);
        // List places and mappings go before the delete, so neither container is left with a
        // pointer to freed memory. Erasing from the list also invalidates the loop iterator, which
        // is why the method returns from here instead of continuing the loop.
        DataClassSupport::EraseMappingsOf(m_MapGUIConfigSettingsList, pEntry);
        delete pEntry;
        m_MapGUIConfigSettingsList.remove(sName);
        return true;
    }
    m_MapGUIConfigSettingsList.remove(sName);
    return false;
}

bool GUIConfigListType::AutoFillTypeInfo()
{
    return true;
}

bool GUIConfigListType::AddGUIConfigSettings(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    GUIConfigSettingsType* pEntry = NewGUIConfigSettingsEntry();
    // With a document the entry must be readable from it. Without one, a blank entry is accepted
    // just when the list itself is being built from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    // Ownership passes on with this call. If it returns false the entry has already been deleted,
    // so nothing may touch pEntry afterwards.
    return KeepGUIConfigSettingsEntry(pEntry, sName);
}

GUIConfigSettingsType* GUIConfigListType::NewGUIConfigSettingsEntry()
{
    // Used by the node path and by the reader path, so both produce entries with the same element
    // name and the list's own feature ID.
    GUIConfigSettingsType* pEntry = MakeNamed<GUIConfigSettingsType>(m_bBuildFromScratch, "GUIConfigSettings");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool GUIConfigListType::KeepGUIConfigSettingsEntry(GUIConfigSettingsType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map is asked first because it detects the duplicate; the list is extended after it has
    // accepted the entry, which keeps the two in step.
    if (!m_MapGUIConfigSettingsList.addValue(sName, pEntry, &pHeld, bShared))
    {
        // The refused entry ends here, so callers must not use it after a false result. Since
        // sName is still read for the message below, it must not refer to a string inside the
        // entry.
        delete pEntry;
        SetLastError(-2, "Duplicate Index for GUIConfigSettings, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_GUIConfigSettingsList, pEntry);
    return true;
}

void GUIConfigListType::ClearGUIConfigSettings()
{
    // Passing the map along with the list keeps keys from pointing to deleted entries when new
    // ones are read in afterwards.
    DataClassSupport::DeleteEntries(m_MapGUIConfigSettingsList, m_GUIConfigSettingsList);
}

void GUIConfigListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    // The call goes down one level further, as an entry passes it on to its own GUIConfig entries.
    for (TypedDataContainer* pEntry : m_GUIConfigSettingsList)
    {
        if (pEntry != nullptr)
            static_cast<GUIConfigSettingsType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
