// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioLookupConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "AudioGlobalParamsType.h"
#include "AudioKeyMapType.h"
#include "CurrencyAudioMapType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "FunctionHandlerMapType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioLookupConfigType

AudioLookupConfigType::AudioLookupConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_GlobalParams(nullptr),
      m_FunctionHandlerMap(nullptr)
{
    // Null in the two single members means "no such element so far"; the code below tests for it
    // before each use, and the reads create the objects on demand.
    SetContainerName("AudioLookupConfig");
}

AudioLookupConfigType::~AudioLookupConfigType()
{
    // The object owns both single children. Either may be null, which delete accepts.
    delete m_GlobalParams;
    delete m_FunctionHandlerMap;
    // Each keyed child kind lives in a list and a map that share their entries, so the pair is
    // released together.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapCurrencyAudioMapList, m_CurrencyAudioMapList);
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapAudioKeyMapList, m_AudioKeyMapList);
}

zelkString AudioLookupConfigType::GetElementPredicate()
{
    // The element has no attribute of its own to tell it from siblings, so there is no predicate,
    // in contrast to AudioKeyMapType, which is found by its language.
    return zelkString();
}

void AudioLookupConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // A top-level object keeps its document pointer here; just a child container forgets it, and
    // then only if it is this very document.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString AudioLookupConfigType::GetBaseType()
{
    return "AudioLookupConfigType";
}

void AudioLookupConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges four kinds of children in turn: two single objects, then two lists keyed by language.
// Each block moves the wrapper's active node and must bring it back, because the next one searches
// relative to this element.
bool AudioLookupConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // The null test guards the Loaded() call. On this path nothing has been changed yet, and the
    // problem is both recorded and logged.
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
            // A source without this child leaves the present object untouched.
            if (pMergeData->NodeExists("GlobalParams", 0))
            {
                pMergeData->SelectNode("GlobalParams", 0);
                // An object that already has content is merged with the source; one that is
                // missing or not yet valid takes the source element as its first content.
                if (m_GlobalParams != nullptr && m_GlobalParams->Valid())
                {
                    m_GlobalParams->SetContainerName("GlobalParams");
                    m_GlobalParams->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An object that exists but is not valid is filled in place, so pointers a
                    // caller got from GetGlobalParams stay good.
                    if (m_GlobalParams == nullptr)
                        m_GlobalParams = new AudioGlobalParamsType(false);
                    m_GlobalParams->SetContainerName("GlobalParams");
                    m_GlobalParams->SetFeatureID(GetFeatureID());
                    // SelectNode above made GlobalParams the active node, and the empty query with
                    // it yields that node itself.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_GlobalParams->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Without this, FunctionHandlerMap would be looked for below GlobalParams and not
                // found beside it.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("FunctionHandlerMap", 0))
            {
                pMergeData->SelectNode("FunctionHandlerMap", 0);
                // The same choice as for GlobalParams: merge into valid content, otherwise read
                // the element as new content.
                if (m_FunctionHandlerMap != nullptr && m_FunctionHandlerMap->Valid())
                {
                    m_FunctionHandlerMap->SetContainerName("FunctionHandlerMap");
                    m_FunctionHandlerMap->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_FunctionHandlerMap == nullptr)
                        m_FunctionHandlerMap = new FunctionHandlerMapType(false);
                    m_FunctionHandlerMap->SetContainerName("FunctionHandlerMap");
                    m_FunctionHandlerMap->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_FunctionHandlerMap->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Back to the parent element, from which the two node lists below are loaded.
                element.Reactivate();
            }
            {
                // The child name at the end keeps this list apart from the AudioKeyMap list on the
                // same wrapper, and the element's query keeps it apart from lists of other
                // elements.
                const zelkString sListId = element.Query() + "/CurrencyAudioMap";
                if (pMergeData->LoadNodeList("CurrencyAudioMap", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The language of the list item, which is active now; it is the key
                            // under which the entry is filed.
                            const zelkString sKey = pMergeData->GetDataStr("@language", 0);
                            MergeElement(sFeatureID, m_MapCurrencyAudioMapList, m_CurrencyAudioMapList, pMergeData,
                                         new CurrencyAudioMapType(false), sKey, "language", "CurrencyAudioMap");
                        }
                        // Done for an unselectable item too, so each round starts from the same
                        // place.
                        element.Reactivate();
                    }
                }
                // Released before the next list is loaded, and also when loading reported nothing.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/AudioKeyMap";
                if (pMergeData->LoadNodeList("AudioKeyMap", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@language", 0);
                            // The entry created here is an empty shell that passes to MergeElement
                            // together with the list and the map it may go into; this method does
                            // not free it.
                            MergeElement(sFeatureID, m_MapAudioKeyMapList, m_AudioKeyMapList, pMergeData,
                                         new AudioKeyMapType(false), sKey, "language", "AudioKeyMap");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        // Also reached when the element was not found, so the caller gets its wrapper back with
        // the query it had.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Comes first in each catch block of this class: thread cancellation on Linux unwinds
        // through catch (...) too, and it has to go on instead of being turned into an error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Falls through to the release below, because children merged before the exception may
        // still refer to pMergeData.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString AudioLookupConfigType::GetAttributeList()
{
    // Empty text makes DumpMergeContents leave out the predicate brackets, and with them the merge
    // attributes that would stand inside.
    return zelkString();
}

ParameterList* AudioLookupConfigType::GetPLAttributeList()
{
    // An empty list and not null: DumpMergeContentsII adds merge attributes to it and dereferences
    // it without a test. The caller deletes it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* AudioLookupConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Starts out not valid and gets its content from LoadCopy. The result belongs to the caller.
    AudioLookupConfigType* pCopy = new AudioLookupConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    // Name and feature are set ahead of LoadCopy, since children created during a read take their
    // feature from the parent at that time.
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the object through text queries: its own query is extended from sParentQuery and then
// serves as the parent query of the children. DumpMergeContentsII does the same job with DOM
// nodes.
bool AudioLookupConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // With no attributes the last argument depends on QueryPos alone: 2 gives true, while 0
        // and the -1 passed to children give false.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element means nothing to write, and this is not treated as a failure.
        if (pElement == nullptr)
            return true;
        // The call comes before && bResult on purpose: a failure in one child is kept in the
        // result, but the children after it are still dumped.
        if (m_GlobalParams != nullptr)
            bResult = m_GlobalParams->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_FunctionHandlerMap != nullptr)
            bResult = m_FunctionHandlerMap->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        for (TypedDataContainer* pEntry : m_CurrencyAudioMapList)
        {
            // Lets other threads run between entries, since a dump may go through long lists with
            // nested entries of their own.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
        for (TypedDataContainer* pEntry : m_AudioKeyMapList)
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

// Builds the element under pParentNode and lets the children add theirs below it. Any failed child
// makes the result false, yet the remaining ones are still written.
bool AudioLookupConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // This element has no attributes of its own, so the list holds something just when merge
        // attributes are asked for.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        if (m_GlobalParams != nullptr)
        {
            // Receives the child's node, which is of no use here; the child has already been given
            // pElement as its parent.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_GlobalParams->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_FunctionHandlerMap != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_FunctionHandlerMap->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_CurrencyAudioMapList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_AudioKeyMapList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Handed out after the last child, so a caller sees the node just when this point was
        // reached without an exception.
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

bool AudioLookupConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioLookupConfigType& self = static_cast<AudioLookupConfigType&>(object);
    // There are no attributes to write, but the step must still succeed and must not go on to the
    // children, or they would be written in the attribute step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // The order of the children is the one in DumpMergeContentsII and has to stay so, as both are
    // to produce the same elements. The first failing child ends the writing.
    if (self.m_GlobalParams != nullptr && !writer.Child(*self.m_GlobalParams))
        return false;
    if (self.m_FunctionHandlerMap != nullptr && !writer.Child(*self.m_FunctionHandlerMap))
        return false;
    for (TypedDataContainer* pEntry : self.m_CurrencyAudioMapList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_AudioKeyMapList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool AudioLookupConfigType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document the members are all there is, so there is nothing to do and the
    // result is true.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // The node is selected before the null test on the member, so the active node may have
        // moved even when there is no object to update. Reactivate therefore follows without a
        // condition.
        if (m_ContainedData->SelectNode("GlobalParams", 0) && m_GlobalParams != nullptr)
            m_GlobalParams->UpdateContainedData();
        element.Reactivate();
        // The selection is relative to this element, which is why the step back above cannot be
        // left out.
        if (m_ContainedData->SelectNode("FunctionHandlerMap", 0) && m_FunctionHandlerMap != nullptr)
            m_FunctionHandlerMap->UpdateContainedData();
        element.Reactivate();
        for (TypedDataContainer* pEntry : m_CurrencyAudioMapList)
        {
            if (pEntry == nullptr)
                continue;
            CurrencyAudioMapType* pTyped = static_cast<CurrencyAudioMapType*>(pEntry);
            // The predicate comes from the entry and narrows the query to one language. Without it
            // the query would match the CurrencyAudioMap elements of the other languages as well.
            const zelkString sQuery = DataClassSupport::UpdateQuery("CurrencyAudioMap", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        for (TypedDataContainer* pEntry : m_AudioKeyMapList)
        {
            if (pEntry == nullptr)
                continue;
            AudioKeyMapType* pTyped = static_cast<AudioKeyMapType*>(pEntry);
            // An entry read with language "en" and then set to "de" is still looked up as "en",
            // which finds its element; its own UpdateContainedData writes "de" there and remembers
            // the new predicate for the next time.
            const zelkString sQuery = DataClassSupport::UpdateQuery("AudioKeyMap", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            // Needed after a miss as well as after an update, so that the next entry is searched
            // for below this element.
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

// Reads the children straight from pNode. m_ContainedData must be set before the call, because
// attributes are read through it and the children are given it as their document.
bool AudioLookupConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text between the elements, mostly indentation, carries no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "GlobalParams")
            {
                // An object left from an earlier read is used again and not replaced, as
                // ResetDataMembers keeps it too.
                if (m_GlobalParams == nullptr)
                    m_GlobalParams = new AudioGlobalParamsType(false);
                m_GlobalParams->SetContainerName("GlobalParams");
                // Set before the document is attached, so that the child already has its feature
                // while it reads its own content.
                m_GlobalParams->SetFeatureID(GetFeatureID());
                m_GlobalParams->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "FunctionHandlerMap")
            {
                if (m_FunctionHandlerMap == nullptr)
                    m_FunctionHandlerMap = new FunctionHandlerMapType(false);
                m_FunctionHandlerMap->SetContainerName("FunctionHandlerMap");
                m_FunctionHandlerMap->SetFeatureID(GetFeatureID());
                m_FunctionHandlerMap->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            // The language serves as key. If a document has two CurrencyAudioMap elements for
            // "en", the first is kept, the second is deleted with error -2, and the read goes on
            // and still returns true.
            if (sName == "CurrencyAudioMap")
                AddCurrencyAudioMap(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "language"));
            if (sName == "AudioKeyMap")
                AddAudioKeyMap(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "language"));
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

// Reads the same children as PopulateDataMembers, one event at a time. The Attributes step falls
// to the default case because this element has none.
void AudioLookupConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioLookupConfigType& self = static_cast<AudioLookupConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Single children are read into the member itself, which may still be null; keyed children
        // start as loose entries and are filed later.
        if (reader.ChildIs("GlobalParams"))
            reader.ReadChildObject(self.m_GlobalParams, "GlobalParams", self.m_sFeatureID);
        else if (reader.ChildIs("FunctionHandlerMap"))
            reader.ReadChildObject(self.m_FunctionHandlerMap, "FunctionHandlerMap", self.m_sFeatureID);
        else if (reader.ChildIs("CurrencyAudioMap"))
            reader.ReadChildEntry(self.NewCurrencyAudioMapEntry(), reader.ChildAttribute("language"));
        else if (reader.ChildIs("AudioKeyMap"))
            reader.ReadChildEntry(self.NewAudioKeyMapEntry(), reader.ChildAttribute("language"));
        break;
    // Just the two keyed kinds need work at their end. GlobalParams and FunctionHandlerMap were
    // tied to their members when they began.
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("CurrencyAudioMap"))
            self.KeepCurrencyAudioMapEntry(reader.TakeChildEntry<CurrencyAudioMapType>(), reader.ChildKey(), false);
        else if (reader.ChildIs("AudioKeyMap"))
            self.KeepAudioKeyMapEntry(reader.TakeChildEntry<AudioKeyMapType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Registered before main by static initialization and found by exact type, so a class derived from
// this one has to register its own pair of functions.
const DataTextRegistration kAudioLookupConfigTypeText(typeid(AudioLookupConfigType), &AudioLookupConfigType::WriteMembersText);
const DataEventRegistration kAudioLookupConfigTypeEvents(typeid(AudioLookupConfigType), &AudioLookupConfigType::ReadMemberEvents);
} // namespace

void AudioLookupConfigType::ResetDataMembers()
{
    // The single children are emptied but not deleted, so pointers to them stay good. The keyed
    // entries below are deleted, and pointers to those do not.
    if (m_GlobalParams != nullptr)
        m_GlobalParams->ResetDataMembers();
    if (m_FunctionHandlerMap != nullptr)
        m_FunctionHandlerMap->ResetDataMembers();
    ClearCurrencyAudioMap();
    ClearAudioKeyMap();
}

AudioGlobalParamsType* AudioLookupConfigType::GetGlobalParams()
{
    // Null until an element was read or an object was set. The object stays owned here, so callers
    // must not delete it.
    return m_GlobalParams;
}

void AudioLookupConfigType::SetGlobalParams(AudioGlobalParamsType* szNew)
{
    // Takes ownership of szNew and frees the object held before. Without the comparison, setting
    // the same pointer again would delete it and then store it. Passing null drops the child.
    if (m_GlobalParams != szNew)
        delete m_GlobalParams;
    m_GlobalParams = szNew;
}

FunctionHandlerMapType* AudioLookupConfigType::GetFunctionHandlerMap()
{
    return m_FunctionHandlerMap;
}

void AudioLookupConfigType::SetFunctionHandlerMap(FunctionHandlerMapType* szNew)
{
    // The same rule as in SetGlobalParams: the old object goes unless it is the one being set.
    if (m_FunctionHandlerMap != szNew)
        delete m_FunctionHandlerMap;
    m_FunctionHandlerMap = szNew;
}

int AudioLookupConfigType::GetCurrencyAudioMapLength()
{
    return static_cast<int>(m_CurrencyAudioMapList.size());
}

CurrencyAudioMapType* AudioLookupConfigType::GetCurrencyAudioMap(int Index)
{
    // The index is compared as a signed number, so -1 is refused here and does not become a huge
    // size_t in the cast below.
    if (Index < 0 || Index >= static_cast<int>(m_CurrencyAudioMapList.size()))
        return nullptr;
    return static_cast<CurrencyAudioMapType*>(m_CurrencyAudioMapList[static_cast<size_t>(Index)]);
}

CurrencyAudioMapType* AudioLookupConfigType::GetCurrencyAudioMap(const zelkString& sName)
{
    // Starts as null, the answer for a language that is not held.
    TypedDataContainer* pEntry = nullptr;
    m_MapCurrencyAudioMapList.getValue(sName, pEntry);
    return static_cast<CurrencyAudioMapType*>(pEntry);
}

void AudioLookupConfigType::AddNewCurrencyAudioMap(CurrencyAudioMapType* szNew, const zelkString& sName)
{
    // The object owns szNew from now on. The name should equal the entry's language, since
    // RemoveCurrencyAudioMap compares Getlanguage() and not the name given here.
    m_MapCurrencyAudioMapList.setValue(sName, szNew);
    m_CurrencyAudioMapList.push_back(szNew);
}

bool AudioLookupConfigType::RemoveCurrencyAudioMap(const zelkString& sName, const zelkString& sFeatureId)
{
    // Searches the list and not the map: the list can hold several entries of one language from
    // different features, and the feature decides which one goes.
    for (ContainerVector::iterator it = m_CurrencyAudioMapList.begin(); it != m_CurrencyAudioMapList.end(); ++it)
    {
        CurrencyAudioMapType* pEntry = static_cast<CurrencyAudioMapType*>(*it);
        if (pEntry == nullptr || pEntry->Getlanguage() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_CurrencyAudioMapList, pEntry);
        // Must come before the delete: the entry may be filed under names other than sName, and
        // each of those would otherwise lead to freed memory.
        DataClassSupport::EraseMappingsOf(m_MapCurrencyAudioMapList, pEntry);
        delete pEntry;
        m_MapCurrencyAudioMapList.remove(sName);
        return true;
    }
    // The key is dropped even though no entry matched, so a false result can still change what a
    // lookup by name finds.
    m_MapCurrencyAudioMapList.remove(sName);
    return false;
}

int AudioLookupConfigType::GetAudioKeyMapLength()
{
    return static_cast<int>(m_AudioKeyMapList.size());
}

AudioKeyMapType* AudioLookupConfigType::GetAudioKeyMap(int Index)
{
    // An empty list refuses each index, because 0 is already not below its size.
    if (Index < 0 || Index >= static_cast<int>(m_AudioKeyMapList.size()))
        return nullptr;
    return static_cast<AudioKeyMapType*>(m_AudioKeyMapList[static_cast<size_t>(Index)]);
}

AudioKeyMapType* AudioLookupConfigType::GetAudioKeyMap(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    // Finds the entry by the name it was filed under; a later Setlanguage on the entry does not
    // move it to another key.
    m_MapAudioKeyMapList.getValue(sName, pEntry);
    return static_cast<AudioKeyMapType*>(pEntry);
}

void AudioLookupConfigType::AddNewAudioKeyMap(AudioKeyMapType* szNew, const zelkString& sName)
{
    // The name is not checked for an earlier holder as KeepAudioKeyMapEntry does, so the caller
    // has to make sure it is free.
    m_MapAudioKeyMapList.setValue(sName, szNew);
    m_AudioKeyMapList.push_back(szNew);
}

bool AudioLookupConfigType::RemoveAudioKeyMap(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_AudioKeyMapList.begin(); it != m_AudioKeyMapList.end(); ++it)
    {
        AudioKeyMapType* pEntry = static_cast<AudioKeyMapType*>(*it);
        // For example, with "en" filed by features A and B, a call for "en" and B passes over A's
        // entry and deletes the other.
        if (pEntry == nullptr || pEntry->Getlanguage() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_AudioKeyMapList, pEntry);
        // List and map both let go of the entry before it is deleted. The loop cannot continue
        // after the erase, as its iterator is no longer valid, so the branch ends in a return.
        DataClassSupport::EraseMappingsOf(m_MapAudioKeyMapList, pEntry);
        delete pEntry;
        m_MapAudioKeyMapList.remove(sName);
        return true;
    }
    m_MapAudioKeyMapList.remove(sName);
    return false;
}

bool AudioLookupConfigType::AutoFillTypeInfo()
{
    return true;
}

bool AudioLookupConfigType::AddCurrencyAudioMap(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    CurrencyAudioMapType* pEntry = NewCurrencyAudioMapEntry();
    // Without a document the outcome is the build flag: an object built from scratch keeps an
    // empty entry, any other refuses it.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    // Ownership passes on here; the entry is deleted there if the language is already held.
    return KeepCurrencyAudioMapEntry(pEntry, sName);
}

CurrencyAudioMapType* AudioLookupConfigType::NewCurrencyAudioMapEntry()
{
    // Shared by the node read and the event read, so entries of both get the same name, build flag
    // and feature.
    CurrencyAudioMapType* pEntry = MakeNamed<CurrencyAudioMapType>(m_bBuildFromScratch, "CurrencyAudioMap");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool AudioLookupConfigType::KeepCurrencyAudioMapEntry(CurrencyAudioMapType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map is asked first because it detects duplicates. Appending to the list before that
    // would leave a deleted entry in it when the key is held.
    if (!m_MapCurrencyAudioMapList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for CurrencyAudioMap, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_CurrencyAudioMapList, pEntry);
    return true;
}

void AudioLookupConfigType::ClearCurrencyAudioMap()
{
    // List and map are emptied in one step, so neither keeps pointers to entries that the other
    // has freed.
    DataClassSupport::DeleteEntries(m_MapCurrencyAudioMapList, m_CurrencyAudioMapList);
}

bool AudioLookupConfigType::AddAudioKeyMap(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    AudioKeyMapType* pEntry = NewAudioKeyMapEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // Reading failed before the entry was filed, so it is still this method's to free.
        delete pEntry;
        return false;
    }
    return KeepAudioKeyMapEntry(pEntry, sName);
}

AudioKeyMapType* AudioLookupConfigType::NewAudioKeyMapEntry()
{
    AudioKeyMapType* pEntry = MakeNamed<AudioKeyMapType>(m_bBuildFromScratch, "AudioKeyMap");
    // Set before anything is read into the entry, which passes the feature on to the AudioLookup
    // entries it creates.
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool AudioLookupConfigType::KeepAudioKeyMapEntry(AudioKeyMapType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // bShared is passed through to the map: reads by events send false, while AddAudioKeyMap
    // leaves it at its default.
    if (!m_MapAudioKeyMapList.addValue(sName, pEntry, &pHeld, bShared))
    {
        // Frees the refused entry, so a false result means the pointer passed in is gone. The
        // entry that held the key stays.
        delete pEntry;
        SetLastError(-2, "Duplicate Index for AudioKeyMap, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_AudioKeyMapList, pEntry);
    return true;
}

void AudioLookupConfigType::ClearAudioKeyMap()
{
    DataClassSupport::DeleteEntries(m_MapAudioKeyMapList, m_AudioKeyMapList);
}

void AudioLookupConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    // Goes through all four kinds of children, and each passes the call on to its own. A new kind
    // of child must be added here too, or it would keep a pointer to a freed document.
    if (m_GlobalParams != nullptr)
        m_GlobalParams->ReleaseDocumentReference(pData);
    if (m_FunctionHandlerMap != nullptr)
        m_FunctionHandlerMap->ReleaseDocumentReference(pData);
    for (TypedDataContainer* pEntry : m_CurrencyAudioMapList)
    {
        if (pEntry != nullptr)
            static_cast<CurrencyAudioMapType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    for (TypedDataContainer* pEntry : m_AudioKeyMapList)
    {
        if (pEntry != nullptr)
            static_cast<AudioKeyMapType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
