/*
 * Implements three XML-backed data classes: an entry with a name, a flag and tags, a set of
 * options keyed by index, and a root that owns entries, extras and one option set. Loading walks
 * the Xalan children of an element and copies their values into members; write-back, two kinds of
 * dump and merge then move those values to or from a document. A child works on the same wrapper
 * as its parent, and so on the same active node and query. Code that moves the active node
 * therefore puts it back before the next relative access. Objects added to the lists belong to the
 * container, which deletes them when it is cleared or destroyed.
 */
#include "TdcTestTypes.h"

#include "DataClassSupport.h"

#include <memory>
#include <set>

#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "XMLDataWrapper.h"

using xalanc::XalanNode;
using xercesc::DOMAttr;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace
{

// Recorded by the write-back and by both dump methods, so this text in the last error does not
// tell which of them threw.
const char* const UPDATE_EXCEPTION = "Unknown Exception occured in UpdateContainedData";

// Where an object's element stands in a wrapper (write-back and merge): the element query,
// the wrapper's query before it (kept only for a child container) and the element node,
// as a DOM node or, for merges into a read-only object, as a node of the Xalan view.
class ElementLocation
{
public:
    // A child container whose wrapper has a single active node takes that node as its element, so
    // the parent must have selected it beforehand. In other cases the element is searched for by
    // name in the whole document. With the parent query "//TestRoot" and the name "Entry" the
    // first way gives "//TestRoot/Entry", the second "//Entry".
    ElementLocation(XMLDataWrapper* pData, bool bChildContainer, const zelkString& sName, bool bQueryNode)
        : m_pData(pData), m_bQueryNode(bQueryNode)
    {
        if (bChildContainer && pData->SingleNodeActive())
        {
            // Has to be read before SetDataAccessQuery below replaces it.
            m_sStoredQuery = pData->GetDataAccessQuery();
            m_sQuery.Format("%s/%s", m_sStoredQuery.c_str(), sName.c_str());
            if (bQueryNode)
                m_pQueryNode = pData->GetActiveQueryNode("", FALSE);
            else
                m_pDOMNode = pData->GetRawDOM(FALSE, false);
        }
        else
        {
            // m_sStoredQuery stays empty on this path, which later makes RestoreQuery do nothing.
            m_sQuery.Format("//%s", sName.c_str());
            if (bQueryNode)
                m_pQueryNode = pData->GetActiveQueryNode(m_sQuery.c_str(), TRUE);
            else
                m_pDOMNode = pData->GetRawDOM(m_sQuery.c_str(), TRUE);
        }
        // The longer query stays on the wrapper while the element is worked on, so a child
        // container located in that time builds its own query on top of it.
        pData->SetDataAccessQuery(m_sQuery.c_str());
        Reactivate();
    }

    // Makes the element the active node again (only when there is one).
    void Reactivate()
    {
        // The flag decides which pointer counts. When the element was not found, the active node
        // is left where it is.
        if (m_bQueryNode && m_pQueryNode != nullptr)
            m_pData->SetActiveNodeFromQueryNode(m_pQueryNode);
        else if (!m_bQueryNode && m_pDOMNode != nullptr)
            m_pData->SetActiveNodeFromDOM(m_pDOMNode);
    }

    // The list id of the element's children named sName.
    zelkString ListId(const char* szName) const
    {
        // The id contains the element's query, so lists of equally named children under different
        // queries stay apart: "//TestRoot" with "Extra" gives "//TestRoot/Extra".
        zelkString sId;
        sId.Format("%s/%s", m_sQuery.c_str(), szName);
        return sId;
    }

    // Puts the wrapper's query back as it was before (a merge does this at its end).
    void RestoreQuery()
    {
        // An empty stored query means there is nothing to put back: the element was searched from
        // the document root, or the earlier query was empty itself.
        if (!m_sStoredQuery.empty())
            m_pData->SetDataAccessQuery(m_sStoredQuery.c_str());
    }

private:
    // Borrowed, like the two node pointers below; nothing here is deleted by this class.
    XMLDataWrapper* m_pData;
    bool m_bQueryNode;
    zelkString m_sQuery;
    zelkString m_sStoredQuery;
    // At most one of the two node pointers is set, as m_bQueryNode chooses; the other stays null.
    DOMNode* m_pDOMNode = nullptr;
    XalanNode* m_pQueryNode = nullptr;
};

// Turns the Xalan name into a zelkString so that it can be compared with plain literals. pNode
// must not be null.
zelkString NodeName(XalanNode* pNode)
{
    return XMLDataWrapper::zelkStringFromXalanDOMChar(pNode->getNodeName().c_str());
}

// Calls fnItem(i) for each item of the element's children named szName, made active one
// after the other, re-activating the element after each; the list is released at the end
// and the element is active again.
template <class F>
void ForEachListItem(XMLDataWrapper* pData, ElementLocation& location, const char* szName, F fnItem)
{
    // The id is needed by each list call below: loading, length, activation and release must name
    // the same list.
    const zelkString sListId = location.ListId(szName);
    if (pData->LoadNodeList(szName, sListId.c_str(), FALSE))
    {
        // The index counts items that could not be activated too, so the number passed to fnItem
        // is the item's position in the document's list. The write-back methods rely on this to
        // pair items with members.
        for (int i = 0; i < pData->GetNodeListlength(sListId.c_str()); ++i)
        {
            if (pData->SetActiveNodeFromListItem(i, sListId.c_str()))
                fnItem(i);
            // fnItem may move the active node or hand it to a child container, so the element is
            // made active again before the next item.
            location.Reactivate();
        }
    }
    pData->ReleaseNodeList(sListId.c_str());
    location.Reactivate();
}

// Deletes each distinct non-null pointer once.
template <class T>
void DeleteOnce(std::set<T*>& done, T* pEntry)
{
    // The address is noted before the delete, and insert reports false for one already noted. For
    // the pointers A, A, B this deletes A and B once each. The caller must pass the same set for
    // the whole clean-up.
    if (pEntry == nullptr || !done.insert(pEntry).second)
        return;
    try
    {
        delete pEntry;
    }
    catch (...)
    {
    }
}

// Empties a key map and its ordered list, deleting every entry they hold exactly once,
// also one that stands in only one of them or twice in the same one.
template <class Map, class List>
void ClearKeyedList(Map& map, List& list)
{
    // One set serves both passes. With A and B in the map and A, B and C in the list, the first
    // pass deletes A and B and the second only C.
    std::set<typename List::value_type> done;
    // When Existing() gives null there are no map entries to visit, and the list alone is cleared.
    if (auto* pHeld = map.Existing())
    {
        // Held over the deletes as well as the clear, so that a thread taking the same guard does
        // not find pointers to deleted entries in the map.
        ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&pHeld->m_guardedMap);
        for (auto& item : pHeld->m_map)
            DeleteOnce(done, item.second);
        pHeld->m_map.clear();
    }
    for (auto pEntry : list)
        DeleteOnce(done, pEntry);
    list.clear();
}

// The copy of Clone: loaded from the object's own document, or from a document of its
// members. An entry shares its parent's document, whose root is not its element, so an
// entry is copied from its members.
void LoadCopy(TypedDataContainer& source, TypedDataContainer& copy, ValueLookupBase* pLookup, bool bChildContainer)
{
    // The object's own document is used when there is one and the object is not a child; a child,
    // or an object without a document, goes through the document built from its members.
    XMLDataWrapper* pData = source.GetContainedDataPtr();
    if (pData != nullptr && !bChildContainer)
    {
        copy.LoadFromDataPacket(pLookup, pData, false);
        return;
    }
    XMLDataWrapper* pContent = source.BuildAndReturnDataContent();
    if (pContent != nullptr)
        copy.LoadFromDataPacket(pLookup, pContent, false);
    // The built document belongs to this function and is needed only for the load. Deleting null
    // does nothing, so the failed case needs no branch.
    delete pContent;
}

// Clone of a generated class: refused for a read-only object, else a new object of the
// class with the source's flag, name and feature, loaded as LoadCopy says.
template <class T>
TypedDataContainer* CloneOf(T& source, bool bReadOnly, bool bAutoFillTypeInfo, ValueLookupBase* pLookup,
                            bool bChildContainer)
{
    // The error goes to the source object, since there is no copy to carry it. On success the
    // caller owns the returned object.
    if (bReadOnly)
    {
        source.SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    T* pCopy = new T(false);
    pCopy->SetAutoFillTypeInfo(bAutoFillTypeInfo);
    pCopy->SetContainerName(source.GetContainerName().c_str());
    // Set before the load because the Populate methods pass GetFeatureID() on to the children and
    // options they create.
    pCopy->SetFeatureID(source.GetFeatureID());
    LoadCopy(source, *pCopy, pLookup, bChildContainer);
    return pCopy;
}

// True, with the error recorded, when a read-only object is asked to write back.
bool RefuseReadOnlyUpdate(TypedDataContainer& container, bool bReadOnly)
{
    if (bReadOnly)
        container.SetLastError(-1, "Update not supported for read only objects");
    // Returns the flag itself, so a caller can leave at once when the result is true.
    return bReadOnly;
}

// False, with the error recorded and logged, when the merge source holds no document.
bool MergeSourceLoaded(TypedDataContainer& container, XMLDataWrapper* pMergeData, std::uint32_t nLine)
{
    // Both a null source and a wrapper without a document are refused. nLine goes into the log
    // unchanged; the three callers pass 9101, 9201 and 9301, which tells their entries apart.
    if (pMergeData != nullptr && pMergeData->Loaded())
        return true;
    container.SetLastError(-1, "MergeSource Not Loaded");
    TypedDataContainer::LogFeatureOverrideIssue(container.GetFeatureID(), container.GetContainerName(),
                                                container.GetLastError(), nLine);
    return false;
}

} // namespace

// ======================================================================== TestEntryType

TestEntryType::TestEntryType(bool bBuildFromScratch)
    : TypedDataContainer(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_Enabled(false)
{
    // Only a default. TestRootType gives the objects of its second list the name "Extra", and
    // dumps, write-back and merge look for the element under the name set at that time.
    SetContainerName("Entry");
}

TestEntryType::~TestEntryType()
{
    ClearTag();
}

zelkString TestEntryType::GetBaseType()
{
    return "TestEntryType";
}

// Add takes the value first and the name second. The tags are not listed.
void TestEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name, "Name");
    pList.Add(SupportFunc::GetStrValue(m_Enabled), "Enabled");
    pList.Add(m_Key, "Key");
    pList.Add(m_Group, "Group");
}

// Reads through node pointers and expects m_ContainedData to be set already. A repeated Name or
// Enabled element overwrites the earlier value, while each Tag is appended, so filling an object a
// second time without ResetDataMembers keeps the old tags as well.
bool TestEntryType::PopulateDataMembers(XalanNode* pNode)
{
    try
    {
        if (pNode == nullptr || m_ContainedData == nullptr)
            return false;
        for (XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            // Skips text nodes such as the line breaks and indentation between elements.
            if (pChild->getNodeType() == XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = NodeName(pChild);
            if (sName == "Name")
                m_Name = m_ContainedData->GetStringValue(pChild);
            if (sName == "Enabled")
                m_Enabled = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Tag")
                AddTag(m_ContainedData->GetStringValue(pChild));
        }
        // Key and Group are attributes of the element itself, hence pNode here and not one of its
        // children.
        m_Key = m_ContainedData->GetAttribValue(pNode, "Key");
        m_Group = m_ContainedData->GetAttribValue(pNode, "Group");
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Writes the members into the object's own document. Without a loaded document there is nothing to
// write, and that counts as success.
bool TestEntryType::UpdateContainedData()
{
    if (RefuseReadOnlyUpdate(*this, m_bReadOnly))
        return false;
    bool bResult = true;
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        XMLDataWrapper* pData = m_ContainedData;
        // A read-only object was turned away above, so the DOM view is asked for here and not the
        // Xalan view.
        ElementLocation element(pData, m_bChildContainer, GetContainerName(), false);
        bResult = pData->SetDataStr("Name", m_Name.c_str(), FALSE);
        // Queries such as "Name" and "@Key" are relative to the active node, so the element is
        // made active again after each write.
        element.Reactivate();
        bResult = pData->SetDataBool("Enabled", m_Enabled, FALSE);
        element.Reactivate();
        // Tags are matched by position, and the empty name addresses the active Tag element
        // itself. Elements are overwritten but not added: with three tags in the list and two Tag
        // elements in the document, the first two tags are written.
        ForEachListItem(pData, element, "Tag", [&](int k) {
            if (k < static_cast<int>(m_TagList.size()))
                bResult = pData->SetDataStr("", m_TagList[k].c_str(), FALSE);
        });
        bResult = pData->SetDataStr("@Key", m_Key.c_str(), FALSE);
        element.Reactivate();
        bResult = pData->SetDataStr("@Group", m_Group.c_str(), FALSE);
        element.Reactivate();
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
    }
    return bResult;
}

// Finds the element in the output by query and writes below it. QueryPos is its position among
// elements of the same name, or -1 when its attributes are enough to identify it.
bool TestEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                      int QueryPos, bool bIncludeMergeAttributes)
{
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The attribute list becomes an XPath predicate, so the query picks the element with this
        // Key and Group and not just any of that name. The merge attributes join the same
        // predicate on request.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        DOMNode* pElement = DataClassSupport::RetrieveDumpElement(pOutput, sQuery,
                                                                     !sAttributes.empty() || QueryPos > 0);
        // No element means there is nothing to fill, which is reported as success.
        if (pElement == nullptr)
            return true;
        bool bResult = pOutput->AppendDataToRawNode(pElement, "Name", m_Name.c_str(), true);
        // The call stands to the left of && so that it is made even when an earlier write failed;
        // the failure still stays in bResult.
        bResult = pOutput->AppendDataToRawNode(pElement, "Enabled", SupportFunc::GetStrValue(m_Enabled).c_str(),
                                               true) &&
                  bResult;
        for (const zelkString& sTag : m_TagList)
            bResult = pOutput->AppendDataToRawNode(pElement, "Tag", sTag.c_str(), true) && bResult;
        return bResult;
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
        return false;
    }
}

// Builds a new element directly under pParentNode instead of searching for one by query.
// pPassedCurrent is assigned on success only, so a caller should set it beforehand, as
// TestRootType does with null.
bool TestEntryType::DumpMergeContentsII(DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                        DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    try
    {
        DataClassSupport::DumpElement dump(pOutput, pParentNode, GetContainerName());
        if (dump.Node() == nullptr)
            return false;
        // GetPLAttributeList returns a list that the caller owns; the unique_ptr frees it on
        // exceptions too.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        dump.SetAttributes(*pAttributes);
        CreateTextNode(dump.Node(), dump.Document(), "Name", m_Name);
        CreateTextNode(dump.Node(), dump.Document(), "Enabled", SupportFunc::GetStrValue(m_Enabled));
        for (const zelkString& sTag : m_TagList)
            CreateTextNode(dump.Node(), dump.Document(), "Tag", sTag);
        pPassedCurrent = dump.Finish();
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
        return false;
    }
}

// Takes over what the source contains and keeps the present value of whatever it lacks. The source
// is read through the Xalan view when this object is read-only, else through the DOM view.
bool TestEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    (void)sFeatureID;
    if (!MergeSourceLoaded(*this, pMergeData, 9101))
        return false;
    try
    {
        ElementLocation element(pMergeData, m_bChildContainer, GetContainerName(), m_bReadOnly);
        // Without the check a missing element would replace the present name with whatever the
        // read returns for it.
        if (pMergeData->NodeExists("Name", FALSE))
            m_Name = pMergeData->GetDataStr("Name", FALSE);
        if (pMergeData->NodeExists("Enabled", FALSE))
            m_Enabled = pMergeData->GetDataBool("Enabled", FALSE);
        // Tags are appended without comparison: a list of a and b merged with b and c becomes a,
        // b, b, c.
        ForEachListItem(pMergeData, element, "Tag", [&](int) { AddTag(pMergeData->GetDataStr("", FALSE)); });
        if (pMergeData->NodeExists("@Key", FALSE))
            m_Key = pMergeData->GetDataStr("@Key", FALSE);
        if (pMergeData->NodeExists("@Group", FALSE))
            m_Group = pMergeData->GetDataStr("@Group", FALSE);
        // Gives a parent that is in the middle of its own merge its query back, so that its next
        // lookups start from the right place.
        element.RestoreQuery();
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        return false;
    }
}

TypedDataContainer* TestEntryType::Clone()
{
    return CloneOf(*this, m_bReadOnly, m_bAutoFillTypeInfo, m_pLookupRef, m_bChildContainer);
}

// Clears the data read from the document; the container name and feature stay as they are.
void TestEntryType::ResetDataMembers()
{
    m_Name = "";
    m_Enabled = false;
    ClearTag();
    m_Key = "";
    m_Group = "";
}

// Used inside the brackets of an XPath predicate, so Key and Group together identify an entry: two
// entries with the same Key but different Groups go to different elements. The values pass through
// QuoteXPathValue because they may hold any text; the extra blanks mean nothing to XPath.
zelkString TestEntryType::GetAttributeList()
{
    zelkString sList;
    sList += "@Key=" + QuoteXPathValue(m_Key) + " ";
    sList += " and @Group=" + QuoteXPathValue(m_Group) + " ";
    return sList;
}

// Allocates a new list on each call; the caller has to delete it.
ParameterList* TestEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Key, "Key");
    pList->Add(m_Group, "Group");
    return pList;
}

zelkString TestEntryType::GetName()
{
    return m_Name;
}

void TestEntryType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool TestEntryType::GetEnabled()
{
    return m_Enabled;
}

void TestEntryType::SetEnabled(bool bNew)
{
    m_Enabled = bNew;
}

int TestEntryType::GetTagLength()
{
    return static_cast<int>(m_TagList.size());
}

// An index equal to the length appends an empty tag and returns it. With two tags, GetTag(2) makes
// the list three long, while GetTag(5) or GetTag(-1) returns an empty string and changes nothing.
// A loop over the tags must therefore stop before GetTagLength(). The result is a copy, so
// changing it does not alter the list.
zelkString TestEntryType::GetTag(int Index)
{
    if (Index == GetTagLength())
        m_TagList.push_back(zelkString());
    if (Index < 0 || Index >= GetTagLength())
        return zelkString();
    return m_TagList[Index];
}

void TestEntryType::AddNewTag(const char* szNew)
{
    m_TagList.push_back(szNew);
}

zelkString TestEntryType::GetKey()
{
    return m_Key;
}

void TestEntryType::SetKey(const char* szNew)
{
    m_Key = szNew;
}

zelkString TestEntryType::GetGroup()
{
    return m_Group;
}

void TestEntryType::SetGroup(const char* szNew)
{
    m_Group = szNew;
}

bool TestEntryType::AutoFillTypeInfo()
{
    return true;
}

void TestEntryType::AddTag(zelkString sNew)
{
    m_TagList.push_back(sNew);
}

void TestEntryType::ClearTag()
{
    m_TagList.clear();
}

// ==================================================================== TestOptionSetType

TestOptionSetType::TestOptionSetType(bool bBuildFromScratch)
    : TypedDataContainer(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    SetContainerName("OptionSet");
}

TestOptionSetType::~TestOptionSetType()
{
    ClearOption();
}

zelkString TestOptionSetType::GetBaseType()
{
    return "TestOptionSetType";
}

// Adds nothing; the options are reached through GetOption.
void TestOptionSetType::GetProperties(ParameterList& /*pList*/)
{
}

// Options are stored in document order, which the write-back depends on. A duplicate Index is
// refused by AddOption but does not end the load: the result is still true, and the error stands
// in the last error.
bool TestOptionSetType::PopulateDataMembers(XalanNode* pNode)
{
    try
    {
        if (pNode == nullptr || m_ContainedData == nullptr)
            return false;
        for (XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() != XalanNode::TEXT_NODE && NodeName(pChild) == "Option")
                AddOption(m_ContainedData->GetAttribValue(pChild, "Index"), m_ContainedData->GetStringValue(pChild));
        }
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

bool TestOptionSetType::UpdateContainedData()
{
    if (RefuseReadOnlyUpdate(*this, m_bReadOnly))
        return false;
    bool bResult = true;
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        XMLDataWrapper* pData = m_ContainedData;
        ElementLocation element(pData, m_bChildContainer, GetContainerName(), false);
        // Pairs the k-th Option element with the k-th list entry, without comparing the Index.
        // Options beyond the number of elements in the document are not written, and a null entry
        // leaves its element unchanged.
        ForEachListItem(pData, element, "Option", [&](int k) {
            if (k < static_cast<int>(m_OptionList.size()) && m_OptionList[k] != nullptr)
                bResult = pData->SetDataStr("", GetSimpleTypeData(m_OptionList[k]).c_str(), FALSE);
        });
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
    }
    return bResult;
}

bool TestOptionSetType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                          int QueryPos, bool /*bIncludeMergeAttributes*/)
{
    try
    {
        const zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        // The option set has no attributes of its own to search by, so a single element is meant
        // only when a position is given.
        DOMNode* pElement = DataClassSupport::RetrieveDumpElement(pOutput, sQuery, QueryPos > 0);
        if (pElement == nullptr)
            return true;
        bool bResult = true;
        for (SimpleDataContainer* pOption : m_OptionList)
        {
            if (pOption == nullptr)
                continue;
            // Each option is found by its Index and not by its place, so the order of the elements
            // in the output does not matter.
            const zelkString sItemQuery = sQuery + "/Option[@Index=" + QuoteXPathValue(pOption->ElementName) + "]";
            DOMNode* pItem = DataClassSupport::RetrieveDumpElement(pOutput, sItemQuery, true);
            // An item that cannot be retrieved makes the result false, but the loop goes on with
            // the remaining options.
            bResult = pItem != nullptr && pOutput->UpdateRawNode(pItem, GetSimpleTypeData(pOption).c_str()) && bResult;
        }
        return bResult;
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
        return false;
    }
}

bool TestOptionSetType::DumpMergeContentsII(DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                            DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    try
    {
        DataClassSupport::DumpElement dump(pOutput, pParentNode, GetContainerName());
        if (dump.Node() == nullptr)
            return false;
        // The list starts empty, yet it is needed as the place where the merge attributes are
        // collected.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        dump.SetAttributes(*pAttributes);
        bool bResult = true;
        for (SimpleDataContainer* pOption : m_OptionList)
        {
            // Gives other threads a turn between options, as a set can be long.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pOption != nullptr)
                bResult = CreateTextNodeWithAttr(dump.Node(), dump.Document(), "Option", GetSimpleTypeData(pOption),
                                                 "Index", pOption->ElementName) &&
                          bResult;
        }
        pPassedCurrent = dump.Finish();
        return bResult;
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
        return false;
    }
}

bool TestOptionSetType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    if (!MergeSourceLoaded(*this, pMergeData, 9201))
        return false;
    try
    {
        ElementLocation element(pMergeData, m_bChildContainer, GetContainerName(), m_bReadOnly);
        ForEachListItem(pMergeData, element, "Option", [&](int) {
            // Read while the item is the active node; the key decides which option MergeElement
            // works on.
            const zelkString sKey = pMergeData->GetDataStr("@Index", FALSE);
            // MergeElement receives the map and the list together because both must hold the same
            // options. The type matches the one AddOption sets.
            MergeElement(sFeatureID, m_MapOptionList, m_OptionList, pMergeData, ParameterList::dcLong, sKey, "Option");
        });
        element.RestoreQuery();
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        return false;
    }
}

TypedDataContainer* TestOptionSetType::Clone()
{
    return CloneOf(*this, m_bReadOnly, m_bAutoFillTypeInfo, m_pLookupRef, m_bChildContainer);
}

void TestOptionSetType::ResetDataMembers()
{
    ClearOption();
}

zelkString TestOptionSetType::GetAttributeList()
{
    return zelkString();
}

// Returns an empty list and not null, because DumpMergeContentsII dereferences the result.
ParameterList* TestOptionSetType::GetPLAttributeList()
{
    return new ParameterList();
}

int TestOptionSetType::GetOptionLength()
{
    return static_cast<int>(m_OptionList.size());
}

// Unlike GetTag, an index equal to the length adds nothing and gives null. The option stays owned
// by this object.
TypedDataContainer::SimpleDataContainer* TestOptionSetType::GetOption(int Index)
{
    if (Index < 0 || Index >= GetOptionLength())
        return nullptr;
    return m_OptionList[Index];
}

// Starts as null so that a name that is not in the map gives null.
TypedDataContainer::SimpleDataContainer* TestOptionSetType::GetOption(const zelkString& sName)
{
    SimpleDataContainer* pOption = nullptr;
    m_MapOptionList.getValue(sName, pOption);
    return pOption;
}

// Takes ownership: szNew must come from new, and ClearOption deletes it later. There is no check
// for a name already in use, so the list may then hold two options of that name; AddOption is the
// one that refuses duplicates.
void TestOptionSetType::AddNewOption(SimpleDataContainer* szNew, const zelkString& sName)
{
    m_MapOptionList.setValue(sName, szNew);
    m_OptionList.push_back(szNew);
}

bool TestOptionSetType::AutoFillTypeInfo()
{
    return true;
}

void TestOptionSetType::AddOption(const zelkString& sName, const zelkString& sValue)
{
    SimpleDataContainer* pExisting = nullptr;
    // The first option with an Index wins. If Index 3 appears with the value 10 and then with 20,
    // 10 is kept and the second is logged. The check comes before the allocation, so nothing has
    // to be freed here.
    if (m_MapOptionList.getValue(sName, pExisting))
    {
        SetLastError(-2, "Duplicate Index for Option, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), 9202);
        return;
    }
    SimpleDataContainer* pOption = new SimpleDataContainer();
    // The type is set before SetSimpleTypeData receives the option and its text.
    pOption->dcType = ParameterList::dcLong;
    pOption->ElementName = sName;
    pOption->FeatureID = GetFeatureID();
    SetSimpleTypeData(pOption, sValue);
    // Map and list hold the same pointer, which is why ClearOption must delete across both and not
    // each on its own.
    m_MapOptionList.setValue(sName, pOption);
    m_OptionList.push_back(pOption);
}

void TestOptionSetType::ClearOption()
{
    ClearKeyedList(m_MapOptionList, m_OptionList);
}

// ========================================================================= TestRootType

TestRootType::TestRootType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_OptionSet(nullptr)
{
    SetContainerName("TestRoot");
}

// The children are deleted here, while the base part of the object still exists.
TestRootType::~TestRootType()
{
    ClearEntry();
    ClearExtra();
    delete m_OptionSet;
    m_OptionSet = nullptr;
}

zelkString TestRootType::GetBaseType()
{
    return "TestRootType";
}

void TestRootType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name, "Name");
}

bool TestRootType::PopulateDataMembers(XalanNode* pNode)
{
    try
    {
        if (pNode == nullptr || m_ContainedData == nullptr)
            return false;
        for (XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = NodeName(pChild);
            // The Key is read here, ahead of the entry's own load, because it also serves as the
            // entry's name in the map.
            if (sName == "Entry")
                AddEntry(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Key"));
            if (sName == "Extra")
                AddExtra(m_ContainedData, pChild);
            if (sName == "OptionSet")
            {
                // A second OptionSet element reuses the object made for the first.
                if (m_OptionSet == nullptr)
                    m_OptionSet = new TestOptionSetType(false);
                m_OptionSet->SetContainerName("OptionSet");
                // Name and feature come before the data is attached, since AddOption copies the
                // feature into each option it creates.
                m_OptionSet->SetFeatureID(GetFeatureID());
                m_OptionSet->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

bool TestRootType::UpdateContainedData()
{
    if (RefuseReadOnlyUpdate(*this, m_bReadOnly))
        return false;
    bool bResult = true;
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        XMLDataWrapper* pData = m_ContainedData;
        ElementLocation element(pData, m_bChildContainer, GetContainerName(), false);
        for (TypedDataContainer* pEntry : m_EntryList)
        {
            // The entry's UpdateContainedData takes the active node as its element, so that
            // element has to be selected first. An entry that has no element in the document is
            // passed over.
            if (pEntry != nullptr && pData->SelectNode(BuildUpdateQuery("Entry", pEntry).c_str(), FALSE))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        // Extras have no key in a map, so they are matched with their elements by position.
        ForEachListItem(pData, element, "Extra", [&](int i) {
            if (i < static_cast<int>(m_ExtraList.size()) && m_ExtraList[i] != nullptr)
                m_ExtraList[i]->UpdateContainedData();
        });
        // SelectNode runs even when there is no option set object, so the active node may have
        // moved in either case and is put back below.
        if (pData->SelectNode("OptionSet", FALSE) && m_OptionSet != nullptr)
            m_OptionSet->UpdateContainedData();
        element.Reactivate();
        bResult = pData->SetDataStr("@Name", m_Name.c_str(), FALSE);
        element.Reactivate();
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
    }
    return bResult;
}

bool TestRootType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                     int QueryPos, bool bIncludeMergeAttributes)
{
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The children receive this query as their parent query, so the Name in the predicate
        // keeps them under the right root element.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        DOMNode* pElement = DataClassSupport::RetrieveDumpElement(pOutput, sQuery,
                                                                     !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        bool bResult = true;
        for (TypedDataContainer* pEntry : m_EntryList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // An entry is identified by its Key and Group, so it needs no position.
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
        // XPath counts from 1. The position moves on only after a successful dump, and null extras
        // take none: with extras A, null and B, A gets position 1 and B gets 2.
        int nPosition = 1;
        for (TypedDataContainer* pExtra : m_ExtraList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pExtra == nullptr)
                continue;
            if (pExtra->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        if (m_OptionSet != nullptr)
            bResult = m_OptionSet->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        return bResult;
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
        return false;
    }
}

bool TestRootType::DumpMergeContentsII(DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                       DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    try
    {
        DataClassSupport::DumpElement dump(pOutput, pParentNode, GetContainerName());
        if (dump.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        dump.SetAttributes(*pAttributes);
        bool bResult = true;
        // Entries come first, then extras, then the option set, and this is the order of the new
        // elements in the output.
        for (const ContainerVector* pList : {&m_EntryList, &m_ExtraList})
        {
            for (TypedDataContainer* pEntry : *pList)
            {
                ZelkQuor::LinuxThreadTools::LinuxYieldThread();
                // Receives the child's element, which is not needed here; a fresh variable keeps
                // pPassedCurrent free for this object's own element.
                DOMNode* pEntryNode = nullptr;
                if (pEntry != nullptr)
                    bResult = pEntry->DumpMergeContentsII(dump.Node(), pOutput, pEntryNode,
                                                          bIncludeMergeAttributes) &&
                              bResult;
            }
        }
        if (m_OptionSet != nullptr)
        {
            DOMNode* pChildNode = nullptr;
            bResult = m_OptionSet->DumpMergeContentsII(dump.Node(), pOutput, pChildNode, bIncludeMergeAttributes) &&
                      bResult;
        }
        pPassedCurrent = dump.Finish();
        return bResult;
    }
    catch (...)
    {
        SetLastError(-1, "%s", UPDATE_EXCEPTION);
        return false;
    }
}

bool TestRootType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    if (!MergeSourceLoaded(*this, pMergeData, 9301))
        return false;
    try
    {
        ElementLocation element(pMergeData, m_bChildContainer, GetContainerName(), m_bReadOnly);
        ForEachListItem(pMergeData, element, "Entry", [&](int) {
            const zelkString sKey = pMergeData->GetDataStr("@Key", FALSE);
            // A new TestEntryType is passed along for each Entry element, whether or not the key
            // is already in the map.
            MergeElement(sFeatureID, m_MapEntryList, m_EntryList, pMergeData, new TestEntryType(false), sKey, "Key",
                         "Entry");
        });
        ForEachListItem(pMergeData, element, "Extra", [&](int) {
            // AddExtra adds nothing when the data cannot be attached. Comparing the sizes makes
            // sure that the object detached below is the new one and not an earlier extra, and
            // that back() is not called on an empty list.
            const size_t nBefore = m_ExtraList.size();
            // A null node is passed because the list item is already the active node of
            // pMergeData. Extras have no key to match, so merging two into a list of three gives
            // five.
            AddExtra(pMergeData, nullptr);
            if (m_ExtraList.size() > nBefore)
                static_cast<TestEntryType*>(m_ExtraList.back())->DetachFromMergeSource();
        });
        if (pMergeData->NodeExists("OptionSet", FALSE))
        {
            // Makes the OptionSet element active, which both branches below start from.
            pMergeData->SelectNode("OptionSet", FALSE);
            // A valid option set is merged option by option. A missing or invalid one is filled
            // from the source as in a first load, and an invalid object is reused and not
            // replaced.
            if (m_OptionSet != nullptr && m_OptionSet->Valid())
            {
                m_OptionSet->SetContainerName("OptionSet");
                m_OptionSet->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
            }
            else
            {
                if (m_OptionSet == nullptr)
                    m_OptionSet = new TestOptionSetType(false);
                m_OptionSet->SetContainerName("OptionSet");
                m_OptionSet->SetFeatureID(GetFeatureID());
                m_OptionSet->SetContainedDataPtr(pMergeData, pMergeData->GetActiveQueryNode("", FALSE), m_bReadOnly,
                                                 true);
                // The data was attached from the merge source, which belongs to the caller, so the
                // tie is cut once the values have been read.
                m_OptionSet->DetachFromMergeSource();
            }
            element.Reactivate();
        }
        if (pMergeData->NodeExists("@Name", FALSE))
            m_Name = pMergeData->GetDataStr("@Name", FALSE);
        element.RestoreQuery();
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        return false;
    }
}

TypedDataContainer* TestRootType::Clone()
{
    return CloneOf(*this, m_bReadOnly, m_bAutoFillTypeInfo, m_pLookupRef, m_bChildContainer);
}

void TestRootType::ResetDataMembers()
{
    ClearEntry();
    ClearExtra();
    // The option set is emptied but not deleted, so a pointer from GetOptionSet stays usable.
    // Pointers to entries and extras do not.
    if (m_OptionSet != nullptr)
        m_OptionSet->ResetDataMembers();
    m_Name = "";
}

// The result is not empty even for an empty Name, so the dump puts a predicate into its query in
// that case too.
zelkString TestRootType::GetAttributeList()
{
    return "@Name=" + QuoteXPathValue(m_Name) + " ";
}

ParameterList* TestRootType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name, "Name");
    return pList;
}

int TestRootType::GetEntryLength()
{
    return static_cast<int>(m_EntryList.size());
}

// The cast relies on the list holding TestEntryType objects, which are what AddEntry, AddNewEntry
// and the merge put in. The entry stays owned by this object.
TestEntryType* TestRootType::GetEntry(int Index)
{
    if (Index < 0 || Index >= GetEntryLength())
        return nullptr;
    return static_cast<TestEntryType*>(m_EntryList[Index]);
}

TestEntryType* TestRootType::GetEntry(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapEntryList.getValue(sName, pEntry);
    return static_cast<TestEntryType*>(pEntry);
}

// Takes ownership of szNew. sName should equal the entry's Key, because RemoveEntry compares the
// Key with the name it is given and removes that same name from the map.
void TestRootType::AddNewEntry(TestEntryType* szNew, const zelkString& sName)
{
    m_MapEntryList.setValue(sName, szNew);
    m_EntryList.push_back(szNew);
}

// Both the key and the feature must match, so an entry from another feature stays. The first match
// is deleted and pointers to it become invalid; without a match nothing happens.
void TestRootType::RemoveEntry(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_EntryList.begin(); it != m_EntryList.end(); ++it)
    {
        TestEntryType* pEntry = static_cast<TestEntryType*>(*it);
        if (pEntry != nullptr && pEntry->GetKey() == sName && pEntry->GetFeatureID() == sFeatureId)
        {
            delete pEntry;
            m_EntryList.erase(it);
            m_MapEntryList.remove(sName);
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

int TestRootType::GetExtraLength()
{
    return static_cast<int>(m_ExtraList.size());
}

// An index equal to the length creates an extra from the template and appends it. With two extras
// GetExtra(2) makes a third, while GetExtra(4) gives null. A loop must therefore stop before
// GetExtraLength().
TestEntryType* TestRootType::GetExtra(int Index)
{
    if (Index == GetExtraLength())
    {
        TestEntryType* pNew = new TestEntryType(false);
        pNew->SetFeatureID(GetFeatureID());
        // The new object joins the list only after a successful load; on failure it is deleted and
        // the list keeps its length.
        if (!pNew->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Extra", "TestEntryType", m_bReadOnly))
        {
            delete pNew;
            return nullptr;
        }
        m_ExtraList.push_back(pNew);
    }
    if (Index < 0 || Index >= GetExtraLength())
        return nullptr;
    return static_cast<TestEntryType*>(m_ExtraList[Index]);
}

// Takes ownership of szNew. Do not add the same pointer twice: ClearExtra deletes each element of
// the list without looking for repeats.
void TestRootType::AddNewExtra(TestEntryType* szNew)
{
    m_ExtraList.push_back(szNew);
}

TestOptionSetType* TestRootType::GetOptionSet()
{
    return m_OptionSet;
}

// Takes ownership of pNew, which may be null to remove the option set. The present one is deleted
// first, so pNew must be a different object, and pointers obtained earlier from GetOptionSet
// become invalid.
void TestRootType::SetOptionSet(TestOptionSetType* pNew)
{
    delete m_OptionSet;
    m_OptionSet = pNew;
}

zelkString TestRootType::GetName()
{
    return m_Name;
}

void TestRootType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool TestRootType::AutoFillTypeInfo()
{
    return true;
}

void TestRootType::AddEntry(XMLDataWrapper* pData, XalanNode* spNode, const zelkString& sName)
{
    TestEntryType* pNew = new TestEntryType(m_bBuildFromScratch);
    pNew->SetContainerName("Entry");
    pNew->SetFeatureID(GetFeatureID());
    // With a document the new entry is kept only if its data can be attached. Without one it is
    // kept only when this object is built from scratch.
    if (pData != nullptr ? !pNew->SetContainedDataPtr(pData, spNode, m_bReadOnly, true) : !m_bBuildFromScratch)
    {
        delete pNew;
        return;
    }
    TypedDataContainer* pExisting = nullptr;
    // The first entry with a key wins; the later one is deleted and the refusal is logged. The
    // caller is not told directly but finds the error in the last error.
    if (m_MapEntryList.getValue(sName, pExisting))
    {
        delete pNew;
        SetLastError(-2, "Duplicate Index for Entry, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), 9302);
        return;
    }
    m_MapEntryList.setValue(sName, pNew);
    m_EntryList.push_back(pNew);
}

void TestRootType::ClearEntry()
{
    ClearKeyedList(m_MapEntryList, m_EntryList);
}

// Follows the same rule as AddEntry for keeping the new object, but has no key and so no check for
// duplicates. On failure the list is unchanged, which the merge detects by its size.
void TestRootType::AddExtra(XMLDataWrapper* pData, XalanNode* spNode)
{
    TestEntryType* pNew = new TestEntryType(m_bBuildFromScratch);
    pNew->SetContainerName("Extra");
    pNew->SetFeatureID(GetFeatureID());
    if (pData != nullptr ? !pNew->SetContainedDataPtr(pData, spNode, m_bReadOnly, true) : !m_bBuildFromScratch)
    {
        delete pNew;
        return;
    }
    m_ExtraList.push_back(pNew);
}

void TestRootType::ClearExtra()
{
    for (TypedDataContainer* pExtra : m_ExtraList)
    {
        try
        {
            delete pExtra;
        }
        catch (...)
        {
        }
    }
    m_ExtraList.clear();
}
