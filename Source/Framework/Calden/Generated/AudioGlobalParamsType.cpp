// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioGlobalParamsType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "AudioExtensionSearchOrderType.h"
#include "AudioPathSearchOrderType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioGlobalParamsType

AudioGlobalParamsType::AudioGlobalParamsType(bool bBuildFromScratch)
    : AudioGlobalParamsType(bBuildFromScratch, "AudioGlobalParams")
{
}

// Both entries start as null and stay so until a document supplies their element or a setter hands
// one over, which is why the methods below test them before use.
AudioGlobalParamsType::AudioGlobalParamsType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_PathSearchOrder(nullptr), m_ExtensionSearchOrder(nullptr)
{
}

// The object owns both entries. Deleting a null pointer does nothing, so entries that were never
// read need no test.
AudioGlobalParamsType::~AudioGlobalParamsType()
{
    delete m_PathSearchOrder;
    delete m_ExtensionSearchOrder;
}

// Without attributes there is nothing to select the element by, hence the empty predicate.
zelkString AudioGlobalParamsType::GetElementPredicate()
{
    return zelkString();
}

// The object's own pointer and those of its entries are handled separately: the entries are told
// even if this object keeps its document, because each may hold pData on its own account.
void AudioGlobalParamsType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString AudioGlobalParamsType::GetBaseType()
{
    return "AudioGlobalParamsType";
}

void AudioGlobalParamsType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Merges each search order that pMergeData contains and leaves the other as it is. A valid entry
// is merged in place, while a missing or not yet valid one is filled from the merge document as if
// read for the first time.
bool AudioGlobalParamsType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        // GetLastError supplies the text for the log entry, so the error has to be set first.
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
                // Makes the child element the active node, which both branches below rely on.
                pMergeData->SelectNode("PathSearchOrder", 0);
                if (m_PathSearchOrder != nullptr && m_PathSearchOrder->Valid())
                {
                    m_PathSearchOrder->SetContainerName("PathSearchOrder");
                    // An entry that already has content receives the feature ID of the merge,
                    // sFeatureID, whereas one filled afresh below takes this object's own.
                    m_PathSearchOrder->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An entry that exists but is not valid is reused, so pointers to it stay good
                    // and nothing is leaked.
                    if (m_PathSearchOrder == nullptr)
                        m_PathSearchOrder = new AudioPathSearchOrderType(false);
                    m_PathSearchOrder->SetContainerName("PathSearchOrder");
                    m_PathSearchOrder->SetFeatureID(GetFeatureID());
                    // The empty query stands for the active node, which is the PathSearchOrder
                    // element selected above.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    // The entry now points at pMergeData, a document that does not outlive the
                    // merge; the release at the end of this method undoes that.
                    m_PathSearchOrder->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Returns to the parent element. Without this the lookup of ExtensionSearchOrder
                // below would start inside PathSearchOrder.
                element.Reactivate();
            }
            // Handled in the same way as PathSearchOrder, and independently of it: a document with
            // only this element changes only this entry.
            if (pMergeData->NodeExists("ExtensionSearchOrder", 0))
            {
                pMergeData->SelectNode("ExtensionSearchOrder", 0);
                if (m_ExtensionSearchOrder != nullptr && m_ExtensionSearchOrder->Valid())
                {
                    m_ExtensionSearchOrder->SetContainerName("ExtensionSearchOrder");
                    m_ExtensionSearchOrder->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ExtensionSearchOrder == nullptr)
                        m_ExtensionSearchOrder = new AudioExtensionSearchOrderType(false);
                    m_ExtensionSearchOrder->SetContainerName("ExtensionSearchOrder");
                    m_ExtensionSearchOrder->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ExtensionSearchOrder->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Runs before the error is recorded, since catch (...) would otherwise swallow a
        // cancellation along with real failures.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // The failure is noted instead of returned at once, so that the release below also runs
        // for entries that were attached before the exception.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString AudioGlobalParamsType::GetAttributeList()
{
    return zelkString();
}

// Allocates a list for the caller to delete, even though there are no attributes to put in it.
ParameterList* AudioGlobalParamsType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller owns the copy. A read-only object yields null and sets the last error.
TypedDataContainer* AudioGlobalParamsType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Starts without content; LoadCopy fills it, either from the document this object holds itself
    // or, for an entry or an object without a document, from the members.
    AudioGlobalParamsType* pCopy = new AudioGlobalParamsType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool AudioGlobalParamsType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true for a query with a predicate or a position above 0. As the
        // attribute list is empty here, QueryPos decides: 2 gives true, 0 and -1 give false.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // The call stands before && so that it is made whatever bResult holds; the other way
        // round, a failure in the first entry would skip the second. Both entries are passed true
        // for the merge attributes, not this method's argument.
        if (m_PathSearchOrder != nullptr)
            bResult = m_PathSearchOrder->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_ExtensionSearchOrder != nullptr)
            bResult = m_ExtensionSearchOrder->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element under pParentNode and lets each entry add its own element beneath it. A
// failed entry makes the result false, but the other is still written and the element still
// finished.
bool AudioGlobalParamsType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_PathSearchOrder != nullptr)
        {
            // Receives the entry's node and is then dropped, because the caller is given this
            // object's element, not a child's.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_PathSearchOrder->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_ExtensionSearchOrder != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ExtensionSearchOrder->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Comes after both entries, as the element must have its children before it is finished.
        // If an exception occurs earlier, pPassedCurrent is not changed.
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

// Adds nothing at the attribute step, then writes the entries in the order DumpMergeContentsII
// uses. A null entry is passed over as success, but a failed one ends the writing.
bool AudioGlobalParamsType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioGlobalParamsType& self = static_cast<AudioGlobalParamsType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_PathSearchOrder != nullptr && !writer.Child(*self.m_PathSearchOrder))
        return false;
    if (self.m_ExtensionSearchOrder != nullptr && !writer.Child(*self.m_ExtensionSearchOrder))
        return false;
    return true;
}

bool AudioGlobalParamsType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to bring up to date, so this returns true.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // SelectNode is called before the null test and may move the active node even if there is
        // no entry to update. That is why Reactivate follows unconditionally.
        if (m_ContainedData->SelectNode("PathSearchOrder", 0) && m_PathSearchOrder != nullptr)
            m_PathSearchOrder->UpdateContainedData();
        element.Reactivate();
        // The entry writes through the same document when it shares this one, so its element has
        // to be selected first and the parent restored afterwards.
        if (m_ContainedData->SelectNode("ExtensionSearchOrder", 0) && m_ExtensionSearchOrder != nullptr)
            m_ExtensionSearchOrder->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Fills the entries from the children of pNode; m_ContainedData must be set beforehand because it
// is handed on to them. An entry whose element is absent is not touched, so older content stays
// unless ResetDataMembers ran.
bool AudioGlobalParamsType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips text lying between the elements, which belongs to no entry.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "PathSearchOrder")
            {
                // Reuses an existing object, so a repeated element is read into the same entry and
                // does not leak the earlier one.
                if (m_PathSearchOrder == nullptr)
                    m_PathSearchOrder = new AudioPathSearchOrderType(false);
                m_PathSearchOrder->SetContainerName("PathSearchOrder");
                m_PathSearchOrder->SetFeatureID(GetFeatureID());
                // Name and feature ID are set before this call, which attaches the shared document
                // and the entry's own node.
                m_PathSearchOrder->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ExtensionSearchOrder")
            {
                if (m_ExtensionSearchOrder == nullptr)
                    m_ExtensionSearchOrder = new AudioExtensionSearchOrderType(false);
                m_ExtensionSearchOrder->SetContainerName("ExtensionSearchOrder");
                m_ExtensionSearchOrder->SetFeatureID(GetFeatureID());
                m_ExtensionSearchOrder->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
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

// Each entry is read as a whole object at the Child step, so unlike a text member it needs no
// branch for ChildEnd. Elements with other names are not requested.
void AudioGlobalParamsType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioGlobalParamsType& self = static_cast<AudioGlobalParamsType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("PathSearchOrder"))
            reader.ReadChildObject(self.m_PathSearchOrder, "PathSearchOrder", self.m_sFeatureID);
        else if (reader.ChildIs("ExtensionSearchOrder"))
            reader.ReadChildObject(self.m_ExtensionSearchOrder, "ExtensionSearchOrder", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
// Static initialization ties the two functions to this exact type; they are static members, taking
// the object as a parameter.
const DataTextRegistration kAudioGlobalParamsTypeText(typeid(AudioGlobalParamsType), &AudioGlobalParamsType::WriteMembersText);
const DataEventRegistration kAudioGlobalParamsTypeEvents(typeid(AudioGlobalParamsType), &AudioGlobalParamsType::ReadMemberEvents);
} // namespace

// Empties the entries but does not delete them: pointers obtained from the getters stay valid, and
// a getter may return an entry without content.
void AudioGlobalParamsType::ResetDataMembers()
{
    if (m_PathSearchOrder != nullptr)
        m_PathSearchOrder->ResetDataMembers();
    if (m_ExtensionSearchOrder != nullptr)
        m_ExtensionSearchOrder->ResetDataMembers();
}

// The object keeps ownership, so the caller must not delete the result. It is null if no such
// entry was read or set.
AudioPathSearchOrderType* AudioGlobalParamsType::GetPathSearchOrder()
{
    return m_PathSearchOrder;
}

// Takes ownership of szNew, which must come from new and must not be deleted by the caller. Null
// removes the entry, and a pointer from the earlier getter is dangling once a different one is
// set.
void AudioGlobalParamsType::SetPathSearchOrder(AudioPathSearchOrderType* szNew)
{
    if (m_PathSearchOrder != szNew)
        delete m_PathSearchOrder;
    m_PathSearchOrder = szNew;
}

AudioExtensionSearchOrderType* AudioGlobalParamsType::GetExtensionSearchOrder()
{
    return m_ExtensionSearchOrder;
}

void AudioGlobalParamsType::SetExtensionSearchOrder(AudioExtensionSearchOrderType* szNew)
{
    // Passing the pointer already held must not delete it, or the member would be left pointing at
    // freed memory.
    if (m_ExtensionSearchOrder != szNew)
        delete m_ExtensionSearchOrder;
    m_ExtensionSearchOrder = szNew;
}

bool AudioGlobalParamsType::AutoFillTypeInfo()
{
    return true;
}

// Shared by merging, reading and ReleaseDocumentReference. A further entry member has to be added
// here as well, or it could keep a pointer to a freed document.
void AudioGlobalParamsType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_PathSearchOrder != nullptr)
        m_PathSearchOrder->ReleaseDocumentReference(pData);
    if (m_ExtensionSearchOrder != nullptr)
        m_ExtensionSearchOrder->ReleaseDocumentReference(pData);
}
