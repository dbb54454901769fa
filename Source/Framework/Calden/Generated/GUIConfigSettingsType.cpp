// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "GUIConfigSettingsType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "GUIConfigType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// GUIConfigSettingsType

GUIConfigSettingsType::GUIConfigSettingsType(bool bBuildFromScratch)
    : GUIConfigSettingsType(bBuildFromScratch, "GUIConfigSettings")
{
}

// The default element name "GUIConfigSettings" is the one GUIConfigListType looks for when reading
// its children, so a different name given here makes the element invisible to that list.
GUIConfigSettingsType::GUIConfigSettingsType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

GUIConfigSettingsType::~GUIConfigSettingsType()
{
    // The GUIConfig entries are held in a vector without a key map, so clearing the vector's
    // entries is enough to free them.
    ClearGUIConfig();
}

zelkString GUIConfigSettingsType::GetElementPredicate()
{
    // After reading id "a" and calling Setid("b") this still yields the condition for "a", which
    // is what the parent list needs to find the element before the update. An object that has not
    // remembered an element answers from its present id.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void GUIConfigSettingsType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Compared by address, so an object read from another document is unaffected. Clearing the
    // pointer makes UpdateContainedData do nothing afterwards, as it then finds no document.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString GUIConfigSettingsType::GetBaseType()
{
    return "GUIConfigSettingsType";
}

void GUIConfigSettingsType::GetProperties(ParameterList& pList)
{
    // The GUIConfig entries are not listed, since the list takes single text values.
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
}

// Entries from the source are appended to those already held, because GUIConfig has no key by
// which one could replace another. With two entries held and three read from the source, five
// remain. The id, in contrast, is overwritten.
bool GUIConfigSettingsType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                // The same string names the node list in the calls for loading, counting,
                // selecting and releasing; it contains the element's own query and so differs
                // between elements with different queries.
                const zelkString sListId = element.Query() + "/GUIConfig";
                if (pMergeData->LoadNodeList("GUIConfig", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // No node is passed, so the entry is read from the item just made active
                        // in pMergeData. Selecting the item first is therefore essential.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddGUIConfig(pMergeData, nullptr);
                        // Without returning to the element, the next item and the "@id" test after
                        // the loop would start from the entry read last.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@id", 0))
                m_id = pMergeData->GetDataStr("@id", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // The method does not return here, so the entries already appended still have their
        // document pointer released below.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString GUIConfigSettingsType::GetAttributeList()
{
    // The id is quoted for XPath, and the trailing space separates it from merge attributes that
    // DumpMergeContents may append.
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    return sList;
}

ParameterList* GUIConfigSettingsType::GetPLAttributeList()
{
    // Holds the same attribute as GetAttributeList, unquoted, as it becomes an attribute value and
    // not part of an expression. The caller frees the list.
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    return pList;
}

TypedDataContainer* GUIConfigSettingsType::Clone()
{
    // Callers receive a null pointer for read-only objects and otherwise own the copy.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    GUIConfigSettingsType* pCopy = new GUIConfigSettingsType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool GUIConfigSettingsType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // For id "x" the query ends in a bracket with the @id test, and the entries below extend
        // this complete query, so they land under the right element among several of the same
        // name.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // XPath counts positions from 1, and the entries have no key attribute handed down here,
        // so their place among their siblings is what addresses them.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_GUIConfigList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            // The position advances after a successful dump. For the entries A, null, B the
            // positions are 1 for A and 2 for B; if A fails, B is tried at 1, so no gap arises in
            // the output.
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

bool GUIConfigSettingsType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        // No element could be created, so there is nowhere to put the entries, and the caller sees
        // a failure.
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_GUIConfigList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // The order of the entries in the output follows the order of the vector, which is
            // what UpdateContainedData later relies on when it pairs them by index.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Reported to the caller after the entries are complete; an earlier return or an exception
        // before this line leaves the caller's pointer unchanged.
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

bool GUIConfigSettingsType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    GUIConfigSettingsType& self = static_cast<GUIConfigSettingsType&>(object);
    // The id belongs to the opening tag, so it is written in its own step before the entries are.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_GUIConfigList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool GUIConfigSettingsType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Entries are reached through this object's document, so without a loaded one they are not
    // updated either.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        {
            const zelkString sListId = element.Query() + "/GUIConfig";
            if (m_ContainedData->LoadNodeList("GUIConfig", sListId.c_str(), 0))
            {
                // Entry i is paired with the i-th GUIConfig element, as there is no key to match
                // them by. The vector must therefore keep the document's order; inserting an entry
                // in front would shift the later ones onto their neighbours' elements.
                for (size_t i = 0; i < m_GUIConfigList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_GUIConfigList[i];
                    // A null place is skipped but still uses up its index, so the entries behind
                    // it keep their own elements.
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            // The element is made active again before the id is written, because "@id" is relative
            // to the active node.
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@id", m_id.c_str(), 0);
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

bool GUIConfigSettingsType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // The node and the document are both required, since values are read from the node by way of
    // the document wrapper.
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
            // Entries are appended in document order, which UpdateContainedData needs for its
            // pairing by index. An entry that cannot be read is dropped without ending the loop.
            if (sName == "GUIConfig")
                AddGUIConfig(m_ContainedData, pChild);
        }
        m_id = m_ContainedData->GetAttribValue(pNode, "id");
        // Remembered from the node and not from m_id, so the predicate describes the element as it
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

void GUIConfigSettingsType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    GUIConfigSettingsType& self = static_cast<GUIConfigSettingsType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        // Left alone if a derived type forms its own predicate. Otherwise the name "id" has to
        // match the one used in RememberElementPredicate.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The reader gets an entry without a key, unlike in GUIConfigListType, because GUIConfig
        // entries may repeat freely.
        if (reader.ChildIs("GUIConfig"))
            reader.ReadChildEntry(self.NewGUIConfigEntry());
        break;
    case DataEventReader::ChildEnd:
        // The entry joins the vector when its end is reached, so it is stored after its own
        // content has been read.
        if (reader.ChildIs("GUIConfig"))
            DataClassSupport::AppendToList(self.m_GUIConfigList, reader.TakeChildEntry<GUIConfigType>());
        break;
    default:
        break;
    }
}

namespace
{
// Both handlers are registered while static objects are initialised, under the type's typeid.
const DataTextRegistration kGUIConfigSettingsTypeText(typeid(GUIConfigSettingsType), &GUIConfigSettingsType::WriteMembersText);
const DataEventRegistration kGUIConfigSettingsTypeEvents(typeid(GUIConfigSettingsType), &GUIConfigSettingsType::ReadMemberEvents);
} // namespace

void GUIConfigSettingsType::ResetDataMembers()
{
    // Pointers that callers obtained earlier from GetGUIConfig become invalid with this call.
    ClearGUIConfig();
    m_id = "";
}

int GUIConfigSettingsType::GetGUIConfigLength()
{
    // As an index for GetGUIConfig this value creates a new entry, so a loop over the existing
    // ones has to stop below it.
    return static_cast<int>(m_GUIConfigList.size());
}

// Reads an entry or grows the list by one. With two entries, 0 and 1 return the existing ones, 2
// creates a third, and -1 or 3 gives a null pointer.
GUIConfigType* GUIConfigSettingsType::GetGUIConfig(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_GUIConfigList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_GUIConfigList.size()))
    {
        GUIConfigType* pEntry = new GUIConfigType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // A new entry takes its initial content from a template. If that fails it is deleted and
        // the list keeps its length, so the same index can be requested again.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "GUIConfig",
                                      "GUIConfigType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("GUIConfig");
        // Appending makes Index a valid position, which the access below depends on.
        m_GUIConfigList.push_back(pEntry);
    }
    return static_cast<GUIConfigType*>(m_GUIConfigList[static_cast<size_t>(Index)]);
}

void GUIConfigSettingsType::AddNewGUIConfig(GUIConfigType* szNew)
{
    // A null pointer is accepted and keeps a place in the vector, which is one reason the loops
    // over the entries test for null. Other entries are renamed, so that a reader of this list
    // recognises them.
    if (szNew != nullptr)
        szNew->SetContainerName("GUIConfig");
    // The vector now owns the entry and deletes it when it is cleared, so the caller must not.
    m_GUIConfigList.push_back(szNew);
}

zelkString GUIConfigSettingsType::Getid()
{
    return m_id;
}

void GUIConfigSettingsType::Setid(const char* szNew)
{
    // Neither the remembered predicate nor the key under which a parent list holds this object
    // changes with the member.
    m_id = szNew;
}

bool GUIConfigSettingsType::AutoFillTypeInfo()
{
    return true;
}

bool GUIConfigSettingsType::AddGUIConfig(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    GUIConfigType* pEntry = NewGUIConfigEntry();
    // The entry is marked as a child of the shared document by the last argument. Without a
    // document, a blank entry is accepted if this object is being built from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    // The entry is appended after it has been read, so a failed one does not disturb the order of
    // the others.
    DataClassSupport::AppendToList(m_GUIConfigList, pEntry);
    return true;
}

GUIConfigType* GUIConfigSettingsType::NewGUIConfigEntry()
{
    // Both reading paths create their entries here, which keeps the element name and the feature
    // ID the same for them.
    GUIConfigType* pEntry = MakeNamed<GUIConfigType>(m_bBuildFromScratch, "GUIConfig");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void GUIConfigSettingsType::ClearGUIConfig()
{
    DataClassSupport::DeleteEntries(m_GUIConfigList);
}

void GUIConfigSettingsType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Keeps the earlier predicate when the element cannot be supplied, instead of replacing it
    // with an empty one.
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id"}, &QuoteXPathValue));
}

void GUIConfigSettingsType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    // Called after a merge, after a read-only load and when a parent releases its document.
    // Entries that come from a different document than pData are meant to keep theirs, which is
    // why the pointer is passed along.
    for (TypedDataContainer* pEntry : m_GUIConfigList)
    {
        if (pEntry != nullptr)
            static_cast<GUIConfigType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
