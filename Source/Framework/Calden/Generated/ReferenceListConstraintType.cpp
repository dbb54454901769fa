// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ReferenceListConstraintType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ReferenceListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ReferenceListConstraintType

ReferenceListConstraintType::ReferenceListConstraintType(bool bBuildFromScratch)
    : ReferenceListConstraintType(bBuildFromScratch, "ReferenceListConstraint")
{
}

// A null m_ReferenceList means that no such object is held. The dump, write and update methods
// test for it and then leave the child out.
ReferenceListConstraintType::ReferenceListConstraintType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ReferenceList(nullptr)
{
}

ReferenceListConstraintType::~ReferenceListConstraintType()
{
    // This object owns the child, whether it was read here or handed in through SetReferenceList.
    delete m_ReferenceList;
}

zelkString ReferenceListConstraintType::GetElementPredicate()
{
    return zelkString();
}

void ReferenceListConstraintType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // A container that is not a child keeps its own pointer even if it matches. The nested list is
    // told in either case.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ReferenceListConstraintType::GetBaseType()
{
    return "ReferenceListConstraintType";
}

void ReferenceListConstraintType::GetProperties(ParameterList& pList)
{
    // Lists the two text members only; the nested ReferenceList is not a single value and is left
    // out.
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_Display.c_str(), ParameterList::dcString, "Display", false);
}

// Takes over from the source only what it contains; members without an element there stay as they
// are. A missing container element also leaves everything unchanged and gives true.
bool ReferenceListConstraintType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            // The existence test protects the current value. With Value "A" and Display "Old", a
            // source holding only Display "New" leads to "A" and "New".
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("Display", 0))
                m_Display = pMergeData->GetDataStr("Display", 0);
            if (pMergeData->NodeExists("ReferenceList", 0))
            {
                // Both branches depend on this selection: the nested element must be the active
                // node when it is merged, and also when GetActiveQueryNode fetches it for loading.
                pMergeData->SelectNode("ReferenceList", 0);
                // A valid nested object is merged with the source. Otherwise there is nothing to
                // merge into, and it is loaded from the source's node.
                if (m_ReferenceList != nullptr && m_ReferenceList->Valid())
                {
                    m_ReferenceList->SetContainerName("ReferenceList");
                    m_ReferenceList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An object that exists but is not valid is filled again rather than replaced,
                    // so pointers handed out by GetReferenceList stay usable.
                    if (m_ReferenceList == nullptr)
                        m_ReferenceList = new ReferenceListType(false);
                    m_ReferenceList->SetContainerName("ReferenceList");
                    m_ReferenceList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ReferenceList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // The nested element was made active above; this returns to the container's own
                // element.
                element.Reactivate();
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // No return here, since the nested object may already point at pMergeData and must let go
        // of it below.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString ReferenceListConstraintType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ReferenceListConstraintType::GetPLAttributeList()
{
    // Handed over to the caller, who must free it. An empty list is returned rather than null,
    // because merge attributes may be added to it.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ReferenceListConstraintType::Clone()
{
    // A read-only object yields null and an error text, so the result needs a test before use.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Created empty; the members come from LoadCopy, after the settings that are not part of the
    // element's content have been carried over.
    ReferenceListConstraintType* pCopy = new ReferenceListConstraintType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ReferenceListConstraintType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                    int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList gives an empty string, so the query stays without a predicate and the
        // flag below is true only for a QueryPos above 0.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // A missing element ends the dump with success, before any member is written.
        if (pElement == nullptr)
            return true;
        // The &= operator does not short-circuit: Display is still written after Value has failed,
        // and the failure stays in bResult.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Display", m_Display);
        // The nested dump is called before bResult is looked at, so an earlier failure does not
        // suppress it. It receives sQuery as its parent path.
        if (m_ReferenceList != nullptr)
            bResult = m_ReferenceList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ReferenceListConstraintType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                      xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Has to come before SetAttributes, which is called once with the complete list.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        // Value, Display and ReferenceList are written in this order here, in DumpMergeContents
        // and in WriteMembersText; a change to one should be matched in the others.
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
        bResult &= CreateTextNode(pElement, element.Document(), "Display", m_Display);
        if (m_ReferenceList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            // A failure in the nested list is recorded, but the element is still finished and
            // passed back.
            if (!m_ReferenceList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Reached only without an early return or exception; otherwise the caller's pointer is
        // left as it was.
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

bool ReferenceListConstraintType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // Relies on the typeid registration below for the object's real type, as the cast itself
    // checks nothing.
    ReferenceListConstraintType& self = static_cast<ReferenceListConstraintType&>(object);
    // There are no attributes to write; the members belong to the other step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // The first failed write ends the method, so later members are not attempted.
    if (!writer.Text("Value", self.m_Value))
        return false;
    if (!writer.Text("Display", self.m_Display))
        return false;
    if (self.m_ReferenceList != nullptr && !writer.Child(*self.m_ReferenceList))
        return false;
    return true;
}

bool ReferenceListConstraintType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object built without a document has nothing to write back to; this is reported as
    // success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The read-only argument is plainly false, because read-only objects have already been
        // turned away above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        // Puts the container's element back as the active node, so that the next relative name is
        // looked up under it and not under the node just handled.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Display", m_Display.c_str(), 0);
        element.Reactivate();
        // The nested list is updated only if the document has the element and the object exists.
        // If either is absent, nothing is created here.
        if (m_ContainedData->SelectNode("ReferenceList", 0) && m_ReferenceList != nullptr)
            m_ReferenceList->UpdateContainedData();
        // Needed whether or not the nested update ran, since SelectNode may have moved the active
        // node.
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ReferenceListConstraintType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the whitespace between elements, which the parser delivers as text nodes.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // The value is assigned, not appended: if an element holds Value twice, first "A" and
            // then "B", the member ends as "B".
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
            if (sName == "Display")
                m_Display = m_ContainedData->GetStringValue(pChild);
            if (sName == "ReferenceList")
            {
                // Reuses an object that is already there, so loading again neither leaks it nor
                // changes the pointer.
                if (m_ReferenceList == nullptr)
                    m_ReferenceList = new ReferenceListType(false);
                m_ReferenceList->SetContainerName("ReferenceList");
                m_ReferenceList->SetFeatureID(GetFeatureID());
                // The nested object shares this object's document instead of getting one of its
                // own, which is why the references are released below for read-only objects.
                m_ReferenceList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void ReferenceListConstraintType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ReferenceListConstraintType& self = static_cast<ReferenceListConstraintType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Only asks the reader to collect the text. The value is complete when the element ends,
        // so it is stored under ChildEnd.
        if (reader.ChildIs("Value") || reader.ChildIs("Display"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ReferenceList"))
            reader.ReadChildObject(self.m_ReferenceList, "ReferenceList", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        // ReferenceList has no branch here, because it was read directly into the member when its
        // element began.
        if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        else if (reader.ChildIs("Display"))
            self.m_Display = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These constants exist for the effect of their constructors, which make the two functions known
// under this class's typeid.
const DataTextRegistration kReferenceListConstraintTypeText(typeid(ReferenceListConstraintType), &ReferenceListConstraintType::WriteMembersText);
const DataEventRegistration kReferenceListConstraintTypeEvents(typeid(ReferenceListConstraintType), &ReferenceListConstraintType::ReadMemberEvents);
} // namespace

void ReferenceListConstraintType::ResetDataMembers()
{
    m_Value = "";
    m_Display = "";
    // The nested object is emptied, not deleted. Pointers to it stay usable, and since it is not
    // null the dump methods still call it afterwards.
    if (m_ReferenceList != nullptr)
        m_ReferenceList->ResetDataMembers();
}

zelkString ReferenceListConstraintType::GetValue()
{
    return m_Value;
}

void ReferenceListConstraintType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

zelkString ReferenceListConstraintType::GetDisplay()
{
    return m_Display;
}

void ReferenceListConstraintType::SetDisplay(const char* szNew)
{
    m_Display = szNew;
}

ReferenceListType* ReferenceListConstraintType::GetReferenceList()
{
    // May be null, and stays owned by this object: the caller must not delete it.
    return m_ReferenceList;
}

void ReferenceListConstraintType::SetReferenceList(ReferenceListType* szNew)
{
    // Takes ownership of szNew and frees the previous object. The comparison matters when the same
    // pointer is set again, as it would otherwise be deleted and then kept. Passing null removes
    // the nested list.
    if (m_ReferenceList != szNew)
        delete m_ReferenceList;
    m_ReferenceList = szNew;
}

bool ReferenceListConstraintType::AutoFillTypeInfo()
{
    return true;
}

void ReferenceListConstraintType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    // Called after a merge, after a read-only load and from ReleaseDocumentReference, each time so
    // that the nested list does not hold on to a document that is going away.
    if (m_ReferenceList != nullptr)
        m_ReferenceList->ReleaseDocumentReference(pData);
}
