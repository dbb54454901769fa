// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateTriggerFilterDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TriggerFiltersType.h"
#include "XMLDataWrapper.h"

// StateTriggerFilterDefType

StateTriggerFilterDefType::StateTriggerFilterDefType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_TriggerFilters(nullptr)
{
    // Merge, dump and update all go by the container name to find or make this object's element,
    // so it has to be set before any of them runs.
    SetContainerName("StateTriggerFilterDef");
}

StateTriggerFilterDefType::~StateTriggerFilterDefType()
{
    // The nested object is owned here, whether a read, a merge or SetTriggerFilters put it in
    // place. The pointer may still be null, which delete accepts.
    delete m_TriggerFilters;
}

zelkString StateTriggerFilterDefType::GetElementPredicate()
{
    // The class has no attributes, so its element has nothing that could tell it from a sibling of
    // the same name.
    return zelkString();
}

void StateTriggerFilterDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container drops its own pointer here; a top-level object keeps m_ContainedData
    // even when it is pData. The nested object is told in both cases.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateTriggerFilterDefType::GetBaseType()
{
    return "StateTriggerFilterDefType";
}

void StateTriggerFilterDefType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StateTriggerFilterDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Tested before anything is changed: a merge from a missing or unloaded source leaves the
    // members as they were and returns false.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // The lookups of TriggerFilters below start from the element found here. When there is
        // none, nothing is merged and the result is still true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("TriggerFilters", 0))
            {
                pMergeData->SelectNode("TriggerFilters", 0);
                // A nested object that is already valid takes the merge on top of what it holds.
                // One that is missing or not valid is filled from the source's node instead, as in
                // a first read.
                if (m_TriggerFilters != nullptr && m_TriggerFilters->Valid())
                {
                    m_TriggerFilters->SetContainerName("TriggerFilters");
                    m_TriggerFilters->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_TriggerFilters == nullptr)
                        m_TriggerFilters = new TriggerFiltersType(false);
                    m_TriggerFilters->SetContainerName("TriggerFilters");
                    // An object filled here carries this object's feature, while the branch above
                    // hands sFeatureID on to the nested merge.
                    m_TriggerFilters->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_TriggerFilters->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // SelectNode moved the source down to TriggerFilters; this goes back to this
                // object's element.
                element.Reactivate();
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // On Linux a cancelled thread unwinds as an exception that catch (...) also takes and that
        // must not be swallowed, so this call comes before the error is recorded, here and in the
        // other handlers.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // There is no return here: after a failure, too, the nested object must let go of
        // pMergeData below.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString StateTriggerFilterDefType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StateTriggerFilterDefType::GetPLAttributeList()
{
    // Each call makes a new list that the caller has to free; DumpMergeContentsII holds it in a
    // unique_ptr for that reason.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StateTriggerFilterDefType::Clone()
{
    // Callers must be ready for null, which is the answer for every read-only object.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The flag, the name and the feature are carried over by hand, and LoadCopy then brings the
    // members. The caller owns the copy.
    StateTriggerFilterDefType* pCopy = new StateTriggerFilterDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateTriggerFilterDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                  int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // With the empty attribute list of this class no predicate is added, even if
        // bIncludeMergeAttributes is true. The last argument of RetrieveDumpElement then depends
        // on QueryPos alone: -1 gives false, 2 gives true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no output element counts as success here, whereas DumpMergeContentsII returns
        // false when it gets no node.
        if (pElement == nullptr)
            return true;
        if (m_TriggerFilters != nullptr)
            bResult = m_TriggerFilters->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateTriggerFilterDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                    xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // The list starts empty, so the element gets attributes only when the merge attributes are
        // asked for.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        if (m_TriggerFilters != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_TriggerFilters->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // The caller's pointer is set only here, after the child has been written. An early return
        // or an exception leaves it as it was passed in, but a child that merely reports false
        // does not.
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

bool StateTriggerFilterDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast holds because the function is registered below under the typeid of this very class.
    StateTriggerFilterDefType& self = static_cast<StateTriggerFilterDefType&>(object);
    // There are no attributes to write, so that step is done at once and the child is left for the
    // other step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_TriggerFilters != nullptr && !writer.Child(*self.m_TriggerFilters))
        return false;
    return true;
}

bool StateTriggerFilterDefType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Having no document to write back to is not an error. An object whose reference was released
    // after a merge ends here with true.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // The order of the two tests matters: SelectNode has to move the document to
        // TriggerFilters before the nested object writes into it. If the document has no such
        // element, the nested object is not written.
        if (m_ContainedData->SelectNode("TriggerFilters", 0) && m_TriggerFilters != nullptr)
            m_TriggerFilters->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool StateTriggerFilterDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text between the elements, such as line breaks and indentation, is passed over
            // before a name is looked up.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "TriggerFilters")
            {
                // An object that exists already is filled again instead of being replaced, so a
                // second TriggerFilters element does not leak the first object.
                if (m_TriggerFilters == nullptr)
                    m_TriggerFilters = new TriggerFiltersType(false);
                m_TriggerFilters->SetContainerName("TriggerFilters");
                m_TriggerFilters->SetFeatureID(GetFeatureID());
                m_TriggerFilters->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void StateTriggerFilterDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateTriggerFilterDefType& self = static_cast<StateTriggerFilterDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Passes on the member, the element name and the feature that PopulateDataMembers uses for
        // the same element, so that both ways of reading give the same object.
        if (reader.ChildIs("TriggerFilters"))
            reader.ReadChildObject(self.m_TriggerFilters, "TriggerFilters", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
// These two objects register the functions by type during static initialization. WriteMembersText
// and ReadMemberEvents are reached through them, not by a call in this class.
const DataTextRegistration kStateTriggerFilterDefTypeText(typeid(StateTriggerFilterDefType), &StateTriggerFilterDefType::WriteMembersText);
const DataEventRegistration kStateTriggerFilterDefTypeEvents(typeid(StateTriggerFilterDefType), &StateTriggerFilterDefType::ReadMemberEvents);
} // namespace

void StateTriggerFilterDefType::ResetDataMembers()
{
    // The nested object is reset, not deleted, so a pointer taken from GetTriggerFilters still
    // points to it afterwards.
    if (m_TriggerFilters != nullptr)
        m_TriggerFilters->ResetDataMembers();
}

TriggerFiltersType* StateTriggerFilterDefType::GetTriggerFilters()
{
    // Null until the element has been read or merged or an object has been set. The object stays
    // owned here, so the caller must not delete it.
    return m_TriggerFilters;
}

void StateTriggerFilterDefType::SetTriggerFilters(TriggerFiltersType* szNew)
{
    // Takes ownership of szNew and deletes the object held so far. Without the test, setting the
    // pointer that is already held would keep a deleted object. Null just drops the held one.
    if (m_TriggerFilters != szNew)
        delete m_TriggerFilters;
    m_TriggerFilters = szNew;
}

bool StateTriggerFilterDefType::AutoFillTypeInfo()
{
    return true;
}

void StateTriggerFilterDefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_TriggerFilters != nullptr)
        m_TriggerFilters->ReleaseDocumentReference(pData);
}
