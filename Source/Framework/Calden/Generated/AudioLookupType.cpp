// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioLookupType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "AudioExpandPhraseType.h"
#include "AudioFunctionType.h"
#include "AudioPathSearchOrderType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioLookupType

AudioLookupType::AudioLookupType(bool bBuildFromScratch)
    : AudioLookupType(bBuildFromScratch, "AudioLookup")
{
}

// The defaults set here, with abort allowed and queueing off, are the same ones ResetDataMembers
// puts back, so a changed default has to be changed in both places. The name comes from the
// caller, which lets the same type stand under another element name than the one the short
// constructor passes.
AudioLookupType::AudioLookupType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_PathSearchOrder(nullptr), m_Priority(0), m_AllowAbort(true), m_AllowQueueing(false)
{
}

// This object owns its search order and its list entries, so a pointer handed out by
// GetPathSearchOrder, GetFunction or GetExpandPhrase must not be used after it is gone.
AudioLookupType::~AudioLookupType()
{
    delete m_PathSearchOrder;
    ClearFunction();
    ClearExpandPhrase();
}

zelkString AudioLookupType::GetElementPredicate()
{
    // The remembered predicate wins over the current key. If the element was read with key "a" and
    // Setkey then stores "b", this still names the element by "a", which is what the document
    // holds until UpdateContainedData writes "b" and remembers the predicate again. Without a
    // remembered predicate the current key is used.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void AudioLookupType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container that reads from exactly this document drops its pointer; a pointer to
    // another document is left alone. The entries are told in either case, since they can refer to
    // pData when this object does not.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString AudioLookupType::GetBaseType()
{
    return "AudioLookupType";
}

// Reports the simple members as strings, the two flags converted to text first. The search order,
// both entry lists and the priority are not part of the result.
void AudioLookupType::GetProperties(ParameterList& pList)
{
    pList.Add(m_FileName.c_str(), ParameterList::dcString, "FileName", false);
    pList.Add(SupportFunc::GetStrValue(m_AllowAbort).c_str(), ParameterList::dcString, "AllowAbort", false);
    pList.Add(SupportFunc::GetStrValue(m_AllowQueueing).c_str(), ParameterList::dcString, "AllowQueueing", false);
    pList.Add(m_key.c_str(), ParameterList::dcString, "key", false);
}

// Lays the values found in pMergeData over this object. A simple member changes only if the source
// has a node for it, while Function and ExpandPhrase entries are added to the ones already held:
// two functions here and one in the source give three. After an exception, the members merged so
// far keep their new values.
bool AudioLookupType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("PathSearchOrder", 0))
            {
                pMergeData->SelectNode("PathSearchOrder", 0);
                // A valid search order is merged into, so that what it already holds can survive.
                // Otherwise the object is created if there is none, and reads itself directly from
                // the source node.
                if (m_PathSearchOrder != nullptr && m_PathSearchOrder->Valid())
                {
                    m_PathSearchOrder->SetContainerName("PathSearchOrder");
                    m_PathSearchOrder->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_PathSearchOrder == nullptr)
                        m_PathSearchOrder = new AudioPathSearchOrderType(false);
                    m_PathSearchOrder->SetContainerName("PathSearchOrder");
                    m_PathSearchOrder->SetFeatureID(GetFeatureID());
                    // SelectNode above has moved to the PathSearchOrder element, so the active
                    // node is the one the search order has to read.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_PathSearchOrder->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Work on a child moves the active node of the shared document. The lookups that
                // follow use names relative to this element, so it has to be made active again
                // first.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("FileName", 0))
                m_FileName = pMergeData->GetDataStr("FileName", 0);
            {
                // The list id starts with this element's own query, which keeps it apart from the
                // Function list of another element in the same document. Loading, counting,
                // selecting and releasing must all use the same id.
                const zelkString sListId = element.Query() + "/Function";
                if (pMergeData->LoadNodeList("Function", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // No node is passed to AddFunction, because the list item made active here
                        // is what the entry reads. An entry that cannot be read is dropped and the
                        // loop goes on with the next one.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddFunction(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                // Released outside the if, so the list is given back whether or not loading it
                // succeeded.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/ExpandPhrase";
                if (pMergeData->LoadNodeList("ExpandPhrase", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddExpandPhrase(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("Priority", 0))
                m_Priority = pMergeData->GetDataStr("Priority", 0).c_str();
            if (pMergeData->NodeExists("AllowAbort", 0))
                m_AllowAbort = pMergeData->GetDataBool("AllowAbort", 0);
            if (pMergeData->NodeExists("AllowQueueing", 0))
                m_AllowQueueing = pMergeData->GetDataBool("AllowQueueing", 0);
            if (pMergeData->NodeExists("@key", 0))
                m_key = pMergeData->GetDataStr("@key", 0);
        }
        // Puts the document back to the query that was stored before the merge moved around in it.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // On Linux a cancelled thread also unwinds through catch (...), and swallowing that
        // unwinding would abort the process. PassOn therefore has to come before the exception is
        // treated as an ordinary error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString AudioLookupType::GetAttributeList()
{
    // The trailing space separates the key test from the merge attributes that DumpMergeContents
    // may append inside the same brackets.
    zelkString sList = "@key=" + QuoteXPathValue(m_key) + " ";
    return sList;
}

// The caller owns the returned list. The key is stored as it is, without XPath quoting, because it
// becomes an attribute value here and not part of a query.
ParameterList* AudioLookupType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_key.c_str(), ParameterList::dcString, "key", false);
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set if this one is read
// only.
TypedDataContainer* AudioLookupType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AudioLookupType* pCopy = new AudioLookupType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    // Set before the content is loaded, since new entries take their feature ID from the object
    // that holds them.
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members into pOutput by query: the path of this element is built from the parent's
// query, the container name, the position and the attributes, and is then passed to the children
// as their parent query. A failing member makes the result false but does not stop the others from
// being written.
bool AudioLookupType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // Without an element nothing is written, the children included, and the call still counts
        // as successful.
        if (pElement == nullptr)
            return true;
        // There is at most one search order, so it gets -1 where the list entries below get their
        // position.
        if (m_PathSearchOrder != nullptr)
            bResult = m_PathSearchOrder->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FileName", m_FileName);
        // XPath counts positions from 1. The position moves on only after an entry was written, so
        // a null or failed entry leaves no gap: for a first entry, a null and a second entry, the
        // positions used are 1 and 2.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_FunctionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        // Positions count among elements of the same name, so the phrases start again at 1 however
        // many functions were written.
        nPosition = 1;
        for (TypedDataContainer* pEntry : m_ExpandPhraseList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Priority", m_Priority.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AllowAbort", SupportFunc::GetStrValue(m_AllowAbort));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AllowQueueing", SupportFunc::GetStrValue(m_AllowQueueing));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the same content as DumpMergeContents, but by creating nodes under pParentNode, so no
// queries or positions are needed. pPassedCurrent is set only once the element is finished; if the
// element cannot be made or an exception is caught earlier, the caller's pointer stays as it was.
bool AudioLookupType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                          xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over ownership, and the unique_ptr frees the list even if one
        // of the following calls throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        if (m_PathSearchOrder != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_PathSearchOrder->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "FileName", m_FileName);
        // Entries are written in list order and null ones are skipped. The node each entry passes
        // back is not needed here.
        for (TypedDataContainer* pEntry : m_FunctionList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_ExpandPhraseList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "Priority", m_Priority.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "AllowAbort", SupportFunc::GetStrValue(m_AllowAbort));
        bResult &=
            CreateTextNode(pElement, element.Document(), "AllowQueueing", SupportFunc::GetStrValue(m_AllowQueueing));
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

// Called by the writer once for each step: the attribute step writes only the key, and any other
// step writes the child elements, in the same order as the dump methods. Unlike those, it stops at
// the first failure. The cast relies on the registration below, which ties this function to
// AudioLookupType.
bool AudioLookupType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioLookupType& self = static_cast<AudioLookupType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("key", self.m_key.c_str());
        return true;
    }
    if (self.m_PathSearchOrder != nullptr && !writer.Child(*self.m_PathSearchOrder))
        return false;
    if (!writer.Text("FileName", self.m_FileName))
        return false;
    for (TypedDataContainer* pEntry : self.m_FunctionList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_ExpandPhraseList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    if (!writer.Text("Priority", self.m_Priority.StringOf()))
        return false;
    if (!writer.Text("AllowAbort", SupportFunc::GetStrValue(self.m_AllowAbort)))
        return false;
    if (!writer.Text("AllowQueueing", SupportFunc::GetStrValue(self.m_AllowQueueing)))
        return false;
    return true;
}

// Writes the members back into the document they were read from. Having no loaded document, or not
// finding the element in it, is no error: there is nothing to update and the result is true.
bool AudioLookupType::UpdateContainedData()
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
        // The node is selected first so that the search order finds its own element active when it
        // writes itself.
        if (m_ContainedData->SelectNode("PathSearchOrder", 0) && m_PathSearchOrder != nullptr)
            m_PathSearchOrder->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("FileName", m_FileName.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/Function";
            if (m_ContainedData->LoadNodeList("Function", sListId.c_str(), 0))
            {
                // Entry i is written to the Function node at index i, so the list has to stay in
                // document order. A null entry still uses up its index, which keeps the entries
                // after it paired with their own nodes.
                for (size_t i = 0; i < m_FunctionList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_FunctionList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        {
            const zelkString sListId = element.Query() + "/ExpandPhrase";
            if (m_ContainedData->LoadNodeList("ExpandPhrase", sListId.c_str(), 0))
            {
                // Pairs phrases with their nodes by index, in the same way as the functions above.
                for (size_t i = 0; i < m_ExpandPhraseList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_ExpandPhraseList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("Priority", m_Priority.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("AllowAbort", m_AllowAbort, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("AllowQueueing", m_AllowQueueing, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@key", m_key.c_str(), 0);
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

// Reads the element in one pass over its children and picks the member by element name; unknown
// names are ignored. If a simple element occurs twice, the last one wins, while each Function or
// ExpandPhrase adds an entry. The lists are not cleared first, so the object should be new or
// reset.
bool AudioLookupType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // An element without a Priority child ends up with low, not with the 0 that the
        // constructor and ResetDataMembers set.
        m_Priority = AudioPriorityEnum::low;
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the text between the elements, such as line breaks and indentation.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "PathSearchOrder")
            {
                // A search order that is already there is reused and reads the new node, so
                // pointers to it stay usable.
                if (m_PathSearchOrder == nullptr)
                    m_PathSearchOrder = new AudioPathSearchOrderType(false);
                m_PathSearchOrder->SetContainerName("PathSearchOrder");
                m_PathSearchOrder->SetFeatureID(GetFeatureID());
                m_PathSearchOrder->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "FileName")
                m_FileName = m_ContainedData->GetStringValue(pChild);
            if (sName == "Function")
                AddFunction(m_ContainedData, pChild);
            if (sName == "ExpandPhrase")
                AddExpandPhrase(m_ContainedData, pChild);
            if (sName == "Priority")
                m_Priority = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "AllowAbort")
                m_AllowAbort = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AllowQueueing")
                m_AllowQueueing = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
        }
        // The key is an attribute, so it is taken from the element itself and never turns up in
        // the loop over the children.
        m_key = m_ContainedData->GetAttribValue(pNode, "key");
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

// Reads the same members as PopulateDataMembers, but from a stream of events instead of a node
// tree. Both have to be changed together, or an object would depend on the way it was read.
void AudioLookupType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioLookupType& self = static_cast<AudioLookupType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Begin:
        // The same starting value as in PopulateDataMembers, set before any child can replace it.
        self.m_Priority = AudioPriorityEnum::low;
        break;
    case DataEventReader::Attributes:
        reader.ReadAttribute("key", self.m_key);
        // Uses the same attribute and the same quoting as RememberElementPredicate, so both ways
        // of reading remember the same kind of predicate.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"key"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // At the start of a child its text has not been read yet, so simple values are only
        // requested here and are converted at ChildEnd. The search order is read straight into its
        // member and needs no branch there, while list entries are created here and held by the
        // reader.
        if (reader.ChildIs("FileName") || reader.ChildIs("Priority") || reader.ChildIs("AllowAbort") ||
            reader.ChildIs("AllowQueueing"))
            reader.ReadChildValue();
        else if (reader.ChildIs("PathSearchOrder"))
            reader.ReadChildObject(self.m_PathSearchOrder, "PathSearchOrder", self.m_sFeatureID);
        else if (reader.ChildIs("Function"))
            reader.ReadChildEntry(self.NewFunctionEntry());
        else if (reader.ChildIs("ExpandPhrase"))
            reader.ReadChildEntry(self.NewExpandPhraseEntry());
        break;
    // The child is complete now. An entry joins its list only at this point, when TakeChildEntry
    // hands it over from the reader.
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("FileName"))
            self.m_FileName = reader.ChildValue();
        else if (reader.ChildIs("Function"))
            DataClassSupport::AppendToList(self.m_FunctionList, reader.TakeChildEntry<AudioFunctionType>());
        else if (reader.ChildIs("ExpandPhrase"))
            DataClassSupport::AppendToList(self.m_ExpandPhraseList, reader.TakeChildEntry<AudioExpandPhraseType>());
        else if (reader.ChildIs("Priority"))
            self.m_Priority = reader.ChildValue().c_str();
        else if (reader.ChildIs("AllowAbort"))
            self.m_AllowAbort = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("AllowQueueing"))
            self.m_AllowQueueing = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    }
}

namespace
{
// The constructors of these two objects run during static initialisation and tie the type to its
// text writer and event reader. Nothing else in the code refers to them by name.
const DataTextRegistration kAudioLookupTypeText(typeid(AudioLookupType), &AudioLookupType::WriteMembersText);
const DataEventRegistration kAudioLookupTypeEvents(typeid(AudioLookupType), &AudioLookupType::ReadMemberEvents);
} // namespace

// The search order is reset but kept, so a pointer to it stays usable, whereas pointers to list
// entries do not. The document pointer and the remembered element predicate are left as they are.
void AudioLookupType::ResetDataMembers()
{
    if (m_PathSearchOrder != nullptr)
        m_PathSearchOrder->ResetDataMembers();
    m_FileName = "";
    ClearFunction();
    ClearExpandPhrase();
    m_Priority = 0;
    m_AllowAbort = true;
    m_AllowQueueing = false;
    m_key = "";
}

// Null if no search order was read or set. The object stays the owner.
AudioPathSearchOrderType* AudioLookupType::GetPathSearchOrder()
{
    return m_PathSearchOrder;
}

void AudioLookupType::SetPathSearchOrder(AudioPathSearchOrderType* szNew)
{
    // Takes over szNew and deletes the old search order. The comparison matters when the current
    // pointer is passed in again, which would otherwise be deleted and then kept. Null simply
    // removes the search order.
    if (m_PathSearchOrder != szNew)
        delete m_PathSearchOrder;
    m_PathSearchOrder = szNew;
}

zelkString AudioLookupType::GetFileName()
{
    return m_FileName;
}

void AudioLookupType::SetFileName(const char* szNew)
{
    m_FileName = szNew;
}

int AudioLookupType::GetFunctionLength()
{
    return static_cast<int>(m_FunctionList.size());
}

AudioFunctionType* AudioLookupType::GetFunction(int Index)
{
    // The index may be equal to the length, which asks for a new entry. With two functions, 0 and
    // 1 return the existing ones, 2 appends a third, and 3 or -1 gives null.
    if (Index < 0 || Index > static_cast<int>(m_FunctionList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_FunctionList.size()))
    {
        AudioFunctionType* pEntry = new AudioFunctionType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The new entry is filled from its template before it joins the list, so a failed load
        // leaves the list unchanged and returns null.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Function",
                                      "AudioFunctionType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("Function");
        m_FunctionList.push_back(pEntry);
    }
    // The list stores pointers, so an entry returned earlier stays where it is when the list
    // grows.
    return static_cast<AudioFunctionType*>(m_FunctionList[static_cast<size_t>(Index)]);
}

// The list takes ownership of szNew. A null is stored too and counts in GetFunctionLength, which
// is why the loops over the list test each entry.
void AudioLookupType::AddNewFunction(AudioFunctionType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("Function");
    m_FunctionList.push_back(szNew);
}

int AudioLookupType::GetExpandPhraseLength()
{
    return static_cast<int>(m_ExpandPhraseList.size());
}

// Asking for the index just past the end appends a phrase, even in an empty list. Loops must
// therefore stop at GetExpandPhraseLength; one that waits for null would add a new phrase with
// each step for as long as the template loads.
AudioExpandPhraseType* AudioLookupType::GetExpandPhrase(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_ExpandPhraseList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_ExpandPhraseList.size()))
    {
        AudioExpandPhraseType* pEntry = new AudioExpandPhraseType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "ExpandPhrase",
                                      "AudioExpandPhraseType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("ExpandPhrase");
        m_ExpandPhraseList.push_back(pEntry);
    }
    return static_cast<AudioExpandPhraseType*>(m_ExpandPhraseList[static_cast<size_t>(Index)]);
}

// Takes ownership and renames the phrase to the element name the readers look for, whatever it was
// called before.
void AudioLookupType::AddNewExpandPhrase(AudioExpandPhraseType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("ExpandPhrase");
    m_ExpandPhraseList.push_back(szNew);
}

AudioPriorityEnum AudioLookupType::GetPriority()
{
    return m_Priority;
}

void AudioLookupType::SetPriority(const AudioPriorityEnum& szNew)
{
    m_Priority = szNew.Value();
}

bool AudioLookupType::GetAllowAbort()
{
    return m_AllowAbort;
}

void AudioLookupType::SetAllowAbort(bool bNew)
{
    m_AllowAbort = bNew;
}

bool AudioLookupType::GetAllowQueueing()
{
    return m_AllowQueueing;
}

void AudioLookupType::SetAllowQueueing(bool bNew)
{
    m_AllowQueueing = bNew;
}

zelkString AudioLookupType::Getkey()
{
    return m_key;
}

// Changes only the member. A remembered predicate goes on naming the element by its former key
// until the next successful update.
void AudioLookupType::Setkey(const char* szNew)
{
    m_key = szNew;
}

bool AudioLookupType::AutoFillTypeInfo()
{
    return true;
}

// Creates an entry and keeps it only if it could be read from pData. Without a document there is
// nothing to read, and an empty entry is accepted only when this object is built from scratch. On
// false the entry has been deleted and the list is unchanged.
bool AudioLookupType::AddFunction(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    AudioFunctionType* pEntry = NewFunctionEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_FunctionList, pEntry);
    return true;
}

// The entry is not in the list yet and belongs to the caller. AddFunction and ReadMemberEvents
// both create their entries here, so name and feature ID are the same however the data is read.
AudioFunctionType* AudioLookupType::NewFunctionEntry()
{
    AudioFunctionType* pEntry = MakeNamed<AudioFunctionType>(m_bBuildFromScratch, "Function");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void AudioLookupType::ClearFunction()
{
    DataClassSupport::DeleteEntries(m_FunctionList);
}

// Works like AddFunction: a phrase that cannot be read is deleted and never reaches the list.
bool AudioLookupType::AddExpandPhrase(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    AudioExpandPhraseType* pEntry = NewExpandPhraseEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_ExpandPhraseList, pEntry);
    return true;
}

// As with NewFunctionEntry, the caller has to add the phrase to the list or delete it.
AudioExpandPhraseType* AudioLookupType::NewExpandPhraseEntry()
{
    AudioExpandPhraseType* pEntry = MakeNamed<AudioExpandPhraseType>(m_bBuildFromScratch, "ExpandPhrase");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void AudioLookupType::ClearExpandPhrase()
{
    DataClassSupport::DeleteEntries(m_ExpandPhraseList);
}

void AudioLookupType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Without an element the predicate remembered earlier stays in force.
    if (pElement == nullptr)
        return;
    // Makes a new constant string instead of changing the old one, so anything that still shares
    // the earlier predicate keeps its text.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"key"}, &QuoteXPathValue));
}

// Passes the release on to the search order and the entries but leaves this object's own document
// pointer alone. That is why a merge can call it for the source document while this object goes on
// using its own.
void AudioLookupType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_PathSearchOrder != nullptr)
        m_PathSearchOrder->ReleaseDocumentReference(pData);
    for (TypedDataContainer* pEntry : m_FunctionList)
    {
        // The list holds base class pointers, but the code adds only AudioFunctionType objects to
        // it, and the cast depends on that.
        if (pEntry != nullptr)
            static_cast<AudioFunctionType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    for (TypedDataContainer* pEntry : m_ExpandPhraseList)
    {
        if (pEntry != nullptr)
            static_cast<AudioExpandPhraseType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
