// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigViewType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ConfigOptionType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ConfigViewType

ConfigViewType::ConfigViewType(bool bBuildFromScratch)
    : ConfigViewType(bBuildFromScratch, "ConfigView")
{
}

// Both public constructors end here; the one-argument form supplies "ConfigView". Clone uses that
// form and then sets the container name itself, so a differing name survives the copy.
ConfigViewType::ConfigViewType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_IsPublic(false)
{
}

ConfigViewType::~ConfigViewType()
{
    // The map and the list hold pointers to the same entries, so one call gets both; deleting
    // through each in turn would free an entry twice.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConfigOptionList, m_ConfigOptionList);
}

zelkString ConfigViewType::GetElementPredicate()
{
    // The remembered predicate describes the element as last read or written, so it still matches
    // after a setter has changed a member. Read with Name "A" and then renamed to "B", the object
    // is still looked up as "A" until UpdateContainedData has written "B". Without a remembered
    // predicate the current members are used.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void ConfigViewType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child entry drops its own pointer, and only if it points to the document being
    // released. The entries are told in either case, since they may refer to that document even
    // when this object does not.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConfigViewType::GetBaseType()
{
    return "ConfigViewType";
}

void ConfigViewType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(SupportFunc::GetStrValue(m_IsPublic).c_str(), ParameterList::dcString, "IsPublic", false);
}

// Takes over what the source holds and leaves the rest alone. A source without a matching element
// is no error: nothing changes and the result is true. A null or unloaded source gives false.
bool ConfigViewType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // This string identifies the node list in the wrapper: loading, counting,
                // selecting and releasing must all use the same text.
                const zelkString sListId = element.Query() + "/ConfigOption";
                if (pMergeData->LoadNodeList("ConfigOption", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // "@Name" is relative to the active node, which at this point is the
                            // list item and not the view's own element.
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapConfigOptionList, m_ConfigOptionList, pMergeData,
                                         new ConfigOptionType(false), sKey, "Name", "ConfigOption");
                        }
                        // Selecting a list item moved the active node. It goes back to the view's
                        // element before the next round and before the attribute reads below,
                        // which would otherwise read from a ConfigOption.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // An attribute missing from the source must not overwrite the current value: a source
            // with only Name="X" changes m_Name to "X" and leaves m_IsPublic as it was.
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
            if (pMergeData->NodeExists("@IsPublic", 0))
                m_IsPublic = pMergeData->GetDataBool("@IsPublic", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // On glibc a cancelled thread unwinds through an exception that catch (...) also traps and
        // that must not be swallowed, so this call comes before the error is recorded. The other
        // catch-all handlers here keep the same order.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // No return here, unlike in the dump methods: the release below has to run after a failed
        // merge too, as entries may already have been read from the source.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString ConfigViewType::GetAttributeList()
{
    // Builds the condition without its brackets, which DumpMergeContents adds. Values go through
    // QuoteXPathValue because a quote character within a name would otherwise end the XPath
    // literal early.
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    sList += " and @IsPublic=" + QuoteXPathValue(SupportFunc::GetStrValue(m_IsPublic)) + " ";
    return sList;
}

// The caller owns the returned list and has to delete it; DumpMergeContentsII holds it in a
// unique_ptr for that reason.
ParameterList* ConfigViewType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList->Add(SupportFunc::GetStrValue(m_IsPublic).c_str(), ParameterList::dcString, "IsPublic", false);
    return pList;
}

// The caller owns the copy. A read-only object gives nullptr and sets the last error, so the
// result needs a check.
TypedDataContainer* ConfigViewType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigViewType* pCopy = new ConfigViewType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds its place in the output by query text, where DumpMergeContentsII works on nodes. Each
// level extends the query: a base query Q and attributes A become Q[A], which is then the parent
// query of the entries.
bool ConfigViewType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // No element to write below counts as success, and the entries are not visited.
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_ConfigOptionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // The call stands left of && so that it runs for each entry even after one has failed;
            // with the operands swapped, the first failure would skip all the later entries.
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

bool ConfigViewType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                         xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Merge attributes join the same list before SetAttributes, so they are written together
        // with Name and IsPublic.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_ConfigOptionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Reached only when nothing threw and the element existed; on the early returns the
        // caller's pointer keeps its former value. A failed entry does not prevent this, it only
        // turns the result false.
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

bool ConfigViewType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast is valid only for a ConfigViewType, which is why the function is registered below
    // under that typeid.
    ConfigViewType& self = static_cast<ConfigViewType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        writer.Attribute("IsPublic", SupportFunc::GetStrValue(self.m_IsPublic).c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_ConfigOptionList)
    {
        // Writing stops at the first child that fails, whereas the dump methods carry on with the
        // remaining entries.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes the members back into the document they belong to. With no loaded document, or no
// matching element in it, there is nothing to write and the result is true.
bool ConfigViewType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ConfigOptionList)
        {
            if (pEntry == nullptr)
                continue;
            ConfigOptionType* pTyped = static_cast<ConfigOptionType*>(pEntry);
            // The entry is looked up by its remembered predicate, so one renamed since it was read
            // is still found under its old name. An entry without a matching element is skipped;
            // no element is created for it here.
            const zelkString sQuery = DataClassSupport::UpdateQuery("ConfigOption", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // SelectNode and the entry's own update move the active node. The next relative query,
            // and the "@Name" write after the loop, have to start from the view's element again.
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@IsPublic", m_IsPublic, 0);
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

bool ConfigViewType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Whitespace between elements arrives as text nodes and carries no data.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // The result is not checked, so an entry that is refused does not stop the load. With
            // two options named "A", the first stays, the second is deleted and logged, and
            // reading goes on.
            if (sName == "ConfigOption")
                AddConfigOption(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        m_IsPublic = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "IsPublic"));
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

// Fills the same members as PopulateDataMembers, but from reader events instead of a node tree. It
// is called once per step, so nothing may be kept in locals between calls.
void ConfigViewType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigViewType& self = static_cast<ConfigViewType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        self.m_IsPublic = SupportFunc::GetBoolValue(reader.Attribute("IsPublic"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name", "IsPublic"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The new entry is handed to the reader while its content is still to come. It joins the
        // map and list only at ChildEnd, under the key given here.
        if (reader.ChildIs("ConfigOption"))
            reader.ReadChildEntry(self.NewConfigOptionEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ConfigOption"))
            self.KeepConfigOptionEntry(reader.TakeChildEntry<ConfigOptionType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// These objects register the two static functions during static initialization. The key is the
// exact type, so a derived class has a typeid of its own that these entries do not cover.
const DataTextRegistration kConfigViewTypeText(typeid(ConfigViewType), &ConfigViewType::WriteMembersText);
const DataEventRegistration kConfigViewTypeEvents(typeid(ConfigViewType), &ConfigViewType::ReadMemberEvents);
} // namespace

void ConfigViewType::ResetDataMembers()
{
    // Deletes the entries, so pointers obtained earlier from GetConfigOption are invalid
    // afterwards.
    ClearConfigOption();
    m_Name = "";
    m_IsPublic = false;
}

int ConfigViewType::GetConfigOptionLength()
{
    return static_cast<int>(m_ConfigOptionList.size());
}

ConfigOptionType* ConfigViewType::GetConfigOption(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ConfigOptionList.size()))
        return nullptr;
    return static_cast<ConfigOptionType*>(m_ConfigOptionList[static_cast<size_t>(Index)]);
}

ConfigOptionType* ConfigViewType::GetConfigOption(const zelkString& sName)
{
    // Starts as nullptr because the result of getValue is not checked: an unknown name has to come
    // out as nullptr.
    TypedDataContainer* pEntry = nullptr;
    m_MapConfigOptionList.getValue(sName, pEntry);
    return static_cast<ConfigOptionType*>(pEntry);
}

// Ownership passes to this object, which deletes its entries on removal, clearing and destruction.
// The caller must pass a heap object and not delete it. Unlike AddConfigOption, no duplicate check
// is made.
void ConfigViewType::AddNewConfigOption(ConfigOptionType* szNew, const zelkString& sName)
{
    m_MapConfigOptionList.setValue(sName, szNew);
    m_ConfigOptionList.push_back(szNew);
}

bool ConfigViewType::RemoveConfigOption(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConfigOptionList.begin(); it != m_ConfigOptionList.end(); ++it)
    {
        ConfigOptionType* pEntry = static_cast<ConfigOptionType*>(*it);
        // Name and feature ID must both match, and the name is the entry's current one, which may
        // differ from its map key after a rename.
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConfigOptionList, pEntry);
        // Mappings are erased by pointer, not by name, so that no key is left pointing to the
        // deleted entry. Both erasures come before the delete, and the method returns at once
        // because the iterator is no longer valid.
        DataClassSupport::EraseMappingsOf(m_MapConfigOptionList, pEntry);
        delete pEntry;
        m_MapConfigOptionList.remove(sName);
        return true;
    }
    m_MapConfigOptionList.remove(sName);
    return false;
}

zelkString ConfigViewType::GetName()
{
    return m_Name;
}

void ConfigViewType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool ConfigViewType::GetIsPublic()
{
    return m_IsPublic;
}

void ConfigViewType::SetIsPublic(bool bNew)
{
    m_IsPublic = bNew;
}

bool ConfigViewType::AutoFillTypeInfo()
{
    return true;
}

bool ConfigViewType::AddConfigOption(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ConfigOptionType* pEntry = NewConfigOptionEntry();
    // With a document, success depends on reading spNode. Without one, an empty entry is accepted
    // only if this object is built from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    // Ownership moves on with this call, whatever its result: a refused entry has already been
    // deleted, so pEntry must not be used afterwards.
    return KeepConfigOptionEntry(pEntry, sName);
}

ConfigOptionType* ConfigViewType::NewConfigOptionEntry()
{
    ConfigOptionType* pEntry = MakeNamed<ConfigOptionType>(m_bBuildFromScratch, "ConfigOption");
    // Set before any content is read, so the entry carries its parent's feature ID from the start.
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool ConfigViewType::KeepConfigOptionEntry(ConfigOptionType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map comes first because it detects duplicates; a refused entry never reaches the list,
    // and index access and name access stay in step. A second "A" leaves the length at 1 and sets
    // error -2.
    if (!m_MapConfigOptionList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ConfigOption, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConfigOptionList, pEntry);
    return true;
}

void ConfigViewType::ClearConfigOption()
{
    DataClassSupport::DeleteEntries(m_MapConfigOptionList, m_ConfigOptionList);
}

void ConfigViewType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // A null element leaves the earlier predicate in place.
    if (pElement == nullptr)
        return;
    // The text is const and replaced as a whole, so any other holder of the previous pointer keeps
    // its old text unchanged.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name", "IsPublic"}, &QuoteXPathValue));
}

void ConfigViewType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConfigOptionList)
    {
        if (pEntry != nullptr)
            static_cast<ConfigOptionType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
