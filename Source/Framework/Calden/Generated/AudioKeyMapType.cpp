// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioKeyMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "AudioLookupType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioKeyMapType

AudioKeyMapType::AudioKeyMapType(bool bBuildFromScratch)
    : AudioKeyMapType(bBuildFromScratch, "AudioKeyMap")
{
}

// m_pElementPredicate starts out null, so GetElementPredicate answers from the current m_language
// until a read or a write-back has stored a predicate.
AudioKeyMapType::AudioKeyMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

AudioKeyMapType::~AudioKeyMapType()
{
    // List and map point at the same entries, so both go to one call; freeing them container by
    // container would delete an entry twice. Pointers handed out by the getters are dead from here
    // on.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapAudioLookupList, m_AudioLookupList);
}

zelkString AudioKeyMapType::GetElementPredicate()
{
    // The null test has to come first, since the second test dereferences the pointer. The stored
    // text wins over m_language, so a Setlanguage call does not stop the parent from finding the
    // element as the document still has it.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void AudioKeyMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Just a child container lets go of its own document here. The comparison keeps a reference to
    // some other document intact.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // Passed on even when this object's own pointer did not match: a merge can bring in entries
    // from a document other than their parent's.
    ReleaseEntryReferences(pData);
}

zelkString AudioKeyMapType::GetBaseType()
{
    return "AudioKeyMapType";
}

void AudioKeyMapType::GetProperties(ParameterList& pList)
{
    pList.Add(m_language.c_str(), ParameterList::dcString, "language", false);
}

// Finds this object's element in pMergeData, hands each AudioLookup child to MergeElement and then
// takes over the language. A source without the element is no error: the members stay as they are
// and the result is true.
bool AudioKeyMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                // The id under which the wrapper keeps this node list. It is built from the
                // element's own query to keep lists of different elements apart, and the length,
                // selection and release calls below must all use the same text.
                const zelkString sListId = element.Query() + "/AudioLookup";
                if (pMergeData->LoadNodeList("AudioLookup", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // Relative to the list item just made active, so this has to be read
                            // before Reactivate moves back to the parent element.
                            const zelkString sKey = pMergeData->GetDataStr("@key", 0);
                            // No pointer to the new entry is kept here, so its ownership goes with
                            // the call.
                            MergeElement(sFeatureID, m_MapAudioLookupList, m_AudioLookupList, pMergeData,
                                         new AudioLookupType(false), sKey, "key", "AudioLookup");
                        }
                        // Goes back to this object's element, also when the item could not be
                        // selected. Without it the "@language" test after the loop would look at
                        // the last AudioLookup instead of this element.
                        element.Reactivate();
                    }
                }
                // Stands outside the if, so the id is given up on both outcomes of LoadNodeList.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // A merge element without the attribute leaves the language alone: with "en" held and
            // no @language in the source, it stays "en".
            if (pMergeData->NodeExists("@language", 0))
                m_language = pMergeData->GetDataStr("@language", 0);
        }
        // The wrapper belongs to the caller, so its query position is put back whether or not the
        // element was found.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // On Linux, cancelling a thread unwinds its stack through catch (...) as well, and that
        // unwinding must not be ended here. The call therefore stands ahead of the error handling,
        // as in the other catch blocks of this class.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // No return at this point: entries merged before the exception still have to drop
        // pMergeData below.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString AudioKeyMapType::GetAttributeList()
{
    // The inside of an XPath predicate, without brackets. XPath 1.0 literals have no escape for a
    // quote, so the value goes through QuoteXPathValue. The trailing space separates it from merge
    // attributes that DumpMergeContents may append.
    zelkString sList = "@language=" + QuoteXPathValue(m_language) + " ";
    return sList;
}

// The same attribute as in GetAttributeList, but as a name and a plain, unquoted value. The caller
// owns the list; DumpMergeContentsII puts it in a unique_ptr.
ParameterList* AudioKeyMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_language.c_str(), ParameterList::dcString, "language", false);
    return pList;
}

TypedDataContainer* AudioKeyMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Made with false, so the copy becomes valid by being loaded and not by construction. The
    // caller owns it.
    AudioKeyMapType* pCopy = new AudioKeyMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    // Must precede LoadCopy: NewAudioLookupEntry gives each entry the feature its parent has at
    // that moment, so a later call would miss entries already read.
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool AudioKeyMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                        int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The text from GetAttributeList begins with "@language=" even when the language is empty,
        // so the brackets are added in either case. Merge attributes go inside the same pair.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write into counts as success, and the entries are skipped.
        if (pElement == nullptr)
            return true;
        // Entries get this element's query as their parent, -1 as position and merge attributes
        // switched on, whatever bIncludeMergeAttributes says. The call stands left of && so that
        // entries after a failed one are still written; the other order would skip them.
        for (TypedDataContainer* pEntry : m_AudioLookupList)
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

bool AudioKeyMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                          xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList returns a raw owned pointer; the unique_ptr frees it also when a call
        // below throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_AudioLookupList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // The entry's own node comes back in pEntryNode and is not needed here. A failure is
            // remembered while the loop goes on to the remaining entries.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Set after the children are done. When the method leaves early or by an exception, the
        // caller's pointer keeps its former value.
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

bool AudioKeyMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioKeyMapType& self = static_cast<AudioKeyMapType&>(object);
    // The writer calls once for the attributes and again for the children. Returning here keeps
    // child elements out of the attribute step, since XML attributes belong to the start tag.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("language", self.m_language.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_AudioLookupList)
    {
        // Unlike the two dump methods, this one stops at the first child that fails.
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool AudioKeyMapType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to write back, which is reported as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (TypedDataContainer* pEntry : m_AudioLookupList)
        {
            if (pEntry == nullptr)
                continue;
            AudioLookupType* pTyped = static_cast<AudioLookupType*>(pEntry);
            // Searches by the attributes the entry's element had when last read or written, so an
            // entry whose key was changed in memory still meets its old element. An entry with no
            // such element is passed over; none is created.
            const zelkString sQuery = DataClassSupport::UpdateQuery("AudioLookup", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // The next query is relative, so the active node has to be this element again before
            // the next entry's turn.
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@language", m_language.c_str(), 0);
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

bool AudioKeyMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the white space between elements. Other nodes, comments for example, drop out
            // by matching no name below.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // The result is not looked at, so one bad entry does not end the read: a second
            // AudioLookup with a held key is deleted and recorded as an error, and the first
            // stays.
            if (sName == "AudioLookup")
                AddAudioLookup(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "key"));
        }
        m_language = m_ContainedData->GetAttribValue(pNode, "language");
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

// Does the work of PopulateDataMembers in steps, so nothing may be kept in locals between calls;
// what must last is in the object or in the reader.
void AudioKeyMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioKeyMapType& self = static_cast<AudioKeyMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("language", self.m_language);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"language"}, &QuoteXPathValue);
        break;
    // The key is taken while the child's attributes are at hand, and comes back as ChildKey at the
    // child's end.
    case DataEventReader::Child:
        if (reader.ChildIs("AudioLookup"))
            reader.ReadChildEntry(self.NewAudioLookupEntry(), reader.ChildAttribute("key"));
        break;
    // The entry is filed once its element has ended, so list and map receive it with its content
    // read.
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("AudioLookup"))
            self.KeepAudioLookupEntry(reader.TakeChildEntry<AudioLookupType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Both objects register during static initialization, keyed by the exact type. A derived class is
// not covered by them and needs registrations of its own.
const DataTextRegistration kAudioKeyMapTypeText(typeid(AudioKeyMapType), &AudioKeyMapType::WriteMembersText);
const DataEventRegistration kAudioKeyMapTypeEvents(typeid(AudioKeyMapType), &AudioKeyMapType::ReadMemberEvents);
} // namespace

void AudioKeyMapType::ResetDataMembers()
{
    ClearAudioLookup();
    m_language = "";
}

int AudioKeyMapType::GetAudioLookupLength()
{
    return static_cast<int>(m_AudioLookupList.size());
}

AudioLookupType* AudioKeyMapType::GetAudioLookup(int Index)
{
    // With three entries, indexes 0 to 2 are good, while -1 and 3 give null.
    if (Index < 0 || Index >= static_cast<int>(m_AudioLookupList.size()))
        return nullptr;
    return static_cast<AudioLookupType*>(m_AudioLookupList[static_cast<size_t>(Index)]);
}

// Goes by the name the entry was filed under, while RemoveAudioLookup compares the entry's current
// Getkey(). The two differ once a key is changed after filing.
AudioLookupType* AudioKeyMapType::GetAudioLookup(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapAudioLookupList.getValue(sName, pEntry);
    return static_cast<AudioLookupType*>(pEntry);
}

void AudioKeyMapType::AddNewAudioLookup(AudioLookupType* szNew, const zelkString& sName)
{
    // There is no duplicate test as in KeepAudioLookupEntry; keeping the name unique is up to the
    // caller.
    m_MapAudioLookupList.setValue(sName, szNew);
    m_AudioLookupList.push_back(szNew);
}

bool AudioKeyMapType::RemoveAudioLookup(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_AudioLookupList.begin(); it != m_AudioLookupList.end(); ++it)
    {
        AudioLookupType* pEntry = static_cast<AudioLookupType*>(*it);
        // Key and feature must both match, since the list can hold entries of the same key from
        // different features.
        if (pEntry == nullptr || pEntry->Getkey() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_AudioLookupList, pEntry);
        // Clears the entry from the map under whatever names it was filed, before the delete;
        // otherwise a lookup by another name would return a freed pointer. The erase above has
        // also invalidated the loop's iterator, hence the return without another step.
        DataClassSupport::EraseMappingsOf(m_MapAudioLookupList, pEntry);
        delete pEntry;
        m_MapAudioLookupList.remove(sName);
        return true;
    }
    // Entries of this key that belong to other features stay in the list, and from now on are
    // reached by index.
    m_MapAudioLookupList.remove(sName);
    return false;
}

zelkString AudioKeyMapType::Getlanguage()
{
    return m_language;
}

void AudioKeyMapType::Setlanguage(const char* szNew)
{
    // Changes the member alone; the document keeps its old value until UpdateContainedData writes
    // it.
    m_language = szNew;
}

bool AudioKeyMapType::AutoFillTypeInfo()
{
    return true;
}

bool AudioKeyMapType::AddAudioLookup(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    AudioLookupType* pEntry = NewAudioLookupEntry();
    // With a document the entry must be readable from spNode. Without one, an empty entry is
    // acceptable just when this object was built from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // The entry is in neither container yet, so nobody else would free it.
        delete pEntry;
        return false;
    }
    return KeepAudioLookupEntry(pEntry, sName);
}

AudioLookupType* AudioKeyMapType::NewAudioLookupEntry()
{
    // The entry inherits the build flag, which makes it valid at once under a parent built from
    // scratch.
    AudioLookupType* pEntry = MakeNamed<AudioLookupType>(m_bBuildFromScratch, "AudioLookup");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool AudioKeyMapType::KeepAudioLookupEntry(AudioLookupType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map decides first and the list follows, so a refused entry is in neither. After false
    // pEntry has been deleted and the caller must not touch it.
    if (!m_MapAudioLookupList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        // Code -2 marks a duplicate key; the other errors set in this class use -1.
        SetLastError(-2, "Duplicate Index for AudioLookup, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_AudioLookupList, pEntry);
    return true;
}

void AudioKeyMapType::ClearAudioLookup()
{
    DataClassSupport::DeleteEntries(m_MapAudioLookupList, m_AudioLookupList);
}

void AudioKeyMapType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Without an element the predicate stored earlier stays in force.
    if (pElement == nullptr)
        return;
    // Taken from the element and not from m_language. The attribute names must match those in
    // ReadMemberEvents, or the two ways of reading would give different predicates.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"language"}, &QuoteXPathValue));
}

void AudioKeyMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    // Has to run while pData is still alive, before its owner frees it.
    for (TypedDataContainer* pEntry : m_AudioLookupList)
    {
        if (pEntry != nullptr)
            static_cast<AudioLookupType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
