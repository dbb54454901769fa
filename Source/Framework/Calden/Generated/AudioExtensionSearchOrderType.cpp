// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioExtensionSearchOrderType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioExtensionSearchOrderType

AudioExtensionSearchOrderType::AudioExtensionSearchOrderType(bool bBuildFromScratch)
    : AudioExtensionSearchOrderType(bBuildFromScratch, "AudioExtensionSearchOrder")
{
}

// The name is passed in so that a parent can use this type under an element name of its own; the
// constructor above supplies the default.
AudioExtensionSearchOrderType::AudioExtensionSearchOrderType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

AudioExtensionSearchOrderType::~AudioExtensionSearchOrderType()
{
}

// An element of this type carries no attributes that could identify it, so there is no condition
// to add to a query.
zelkString AudioExtensionSearchOrderType::GetElementPredicate()
{
    return zelkString();
}

// The document belongs to the parent when this object is a child container, and only then may the
// pointer outlive it. The values are plain strings held here, so nothing else refers to the
// document.
void AudioExtensionSearchOrderType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString AudioExtensionSearchOrderType::GetBaseType()
{
    return "AudioExtensionSearchOrderType";
}

void AudioExtensionSearchOrderType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Appends the extensions of pMergeData after those already in the list. Because the list is
// ordered, the existing entries stay in front: "wav" merged with "mp3" and "wav" gives "wav",
// "mp3", "wav", with the repeated value kept.
bool AudioExtensionSearchOrderType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // A source that is missing or not loaded is an error and is logged. A loaded source without
    // this element is not: it leaves the list as it is and returns true.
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
                // One id is used for all calls on this list. It includes the element's path, so it
                // differs from the id of an Extension list under another element.
                const zelkString sListId = element.Query() + "/Extension";
                if (pMergeData->LoadNodeList("Extension", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddExtension(pMergeData->GetDataStr("", 0));
                        // Puts the active node back on the parent element after a list item has
                        // been visited, so that later relative queries start from the right place.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        // Stands outside the test for the element, so the earlier query is restored in both cases.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString AudioExtensionSearchOrderType::GetAttributeList()
{
    return zelkString();
}

// An empty list, not null, since the dump below dereferences it in any case. Ownership passes to
// the caller.
ParameterList* AudioExtensionSearchOrderType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Refused for read-only objects, for which it returns null. Otherwise the caller receives a
// separate object and must delete it.
TypedDataContainer* AudioExtensionSearchOrderType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AudioExtensionSearchOrderType* pCopy = new AudioExtensionSearchOrderType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // Keeps an element name given by a parent, as the copy was constructed with the default one.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds the element in pOutput by query and appends one Extension child for each value, in list
// order. Text is appended and not compared with what is there, so the order in the output follows
// the order of the calls.
bool AudioExtensionSearchOrderType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                      int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // No attributes means no predicate, so the last argument is true only for a positive
        // QueryPos.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Returns true without writing when no element is supplied, while DumpMergeContentsII
        // treats a missing node as a failure.
        if (pElement == nullptr)
            return true;
        for (const zelkString& sValue : m_ExtensionList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "Extension", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Creates the element below pParentNode instead of looking for it. The merge attributes, if asked
// for, are the only attributes it can get, as the type has none itself.
bool AudioExtensionSearchOrderType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (const zelkString& sValue : m_ExtensionList)
            bResult &= CreateTextNode(pElement, element.Document(), "Extension", sValue);
        // Set as the last step, so the caller sees the new node only after its attributes and
        // children are in place.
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

// The writer calls this for two steps. The attribute step must return true although it writes
// nothing, because false means failure. In the content step the values are written in list order
// up to the first one that fails.
bool AudioExtensionSearchOrderType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioExtensionSearchOrderType& self = static_cast<AudioExtensionSearchOrderType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (const zelkString& sValue : self.m_ExtensionList)
    {
        if (!writer.Text("Extension", sValue))
            return false;
    }
    return true;
}

// Overwrites the text of existing Extension elements by position. A read-only object is refused,
// while an object without a loaded document has nothing to update and returns true.
bool AudioExtensionSearchOrderType::UpdateContainedData()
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
        {
            const zelkString sListId = element.Query() + "/Extension";
            if (m_ContainedData->LoadNodeList("Extension", sListId.c_str(), 0))
            {
                // With "wav" and "mp3" in the list and a single Extension element in the document,
                // index 0 is written and index 1 finds no item. Elements beyond the end of the
                // list keep their text.
                for (size_t i = 0; i < m_ExtensionList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_ExtensionList[i].c_str(), 0);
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
    }
    return bResult;
}

// Adds the text of each Extension child in document order, which fixes the search order held here.
// The list is not cleared first, so loading into an object that already has values adds to them.
bool AudioExtensionSearchOrderType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // White space between elements appears as text nodes in the tree and has no element
            // name to compare.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Extension")
                AddExtension(m_ContainedData->GetStringValue(pChild));
        }
        return true;
    }
    catch (...)
    {
        // Must run before the exception is turned into a plain false, because with glibc the
        // cancellation of a thread also arrives in catch (...) and may not be swallowed.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Asks for the text when an Extension child begins and appends it when the child ends. Attribute
// events fall to the default case, as the type has no attributes. Values arrive in document order,
// just as in PopulateDataMembers.
void AudioExtensionSearchOrderType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioExtensionSearchOrderType& self = static_cast<AudioExtensionSearchOrderType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Extension"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Extension"))
            self.AddExtension(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// Constructed during static initialisation, so that the writer and the reader can find these
// functions by the object's typeid without this class being named there.
const DataTextRegistration kAudioExtensionSearchOrderTypeText(typeid(AudioExtensionSearchOrderType), &AudioExtensionSearchOrderType::WriteMembersText);
const DataEventRegistration kAudioExtensionSearchOrderTypeEvents(typeid(AudioExtensionSearchOrderType), &AudioExtensionSearchOrderType::ReadMemberEvents);
} // namespace

void AudioExtensionSearchOrderType::ResetDataMembers()
{
    ClearExtension();
}

int AudioExtensionSearchOrderType::GetExtensionLength()
{
    return static_cast<int>(m_ExtensionList.size());
}

// Like a read with room for one more: an index equal to the length first appends an empty string.
// On an empty list GetExtension(0) returns "" and leaves a length of 1, whereas GetExtension(1)
// returns "" and leaves it at 0. A negative index also changes nothing.
zelkString AudioExtensionSearchOrderType::GetExtension(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_ExtensionList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_ExtensionList.size()))
        m_ExtensionList.push_back(zelkString());
    return m_ExtensionList[static_cast<size_t>(Index)];
}

// Appends at the end, which is the last place in the search order. Duplicates are accepted.
void AudioExtensionSearchOrderType::AddNewExtension(const char* szNew)
{
    m_ExtensionList.push_back(zelkString(szNew));
}

// Returns true without looking at the m_bAutoFillTypeInfo flag, as there is nothing to fill in for
// this type.
bool AudioExtensionSearchOrderType::AutoFillTypeInfo()
{
    return true;
}

void AudioExtensionSearchOrderType::AddExtension(zelkString sNew)
{
    m_ExtensionList.push_back(sNew);
}

void AudioExtensionSearchOrderType::ClearExtension()
{
    m_ExtensionList.clear();
}
