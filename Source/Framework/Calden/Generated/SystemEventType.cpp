// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SystemEventType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// SystemEventType

SystemEventType::SystemEventType(bool bBuildFromScratch)
    : SystemEventType(bBuildFromScratch, "SystemEvent")
{
}

// The one-argument constructor delegates here with the name "SystemEvent". LogId and OverrideMode
// start from 0, the value ResetDataMembers gives them again.
SystemEventType::SystemEventType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_LogId(0),
      m_OverrideMode(0)
{
}

SystemEventType::~SystemEventType()
{
}

// No predicate can be built because this type has no attributes; GetAttributeList and
// GetPLAttributeList are empty for the same reason.
zelkString SystemEventType::GetElementPredicate()
{
    return zelkString();
}

void SystemEventType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only an entry inside a parent's document lets go; an object that is not a child container
    // keeps its pointer even if it equals pData. Afterwards the members keep their values,
    // UpdateContainedData returns true without writing, and PopulateDataMembers returns false.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString SystemEventType::GetBaseType()
{
    return "SystemEventType";
}

// Lists the text member alone; LogId and OverrideMode are not reported.
void SystemEventType::GetProperties(ParameterList& pList)
{
    pList.Add(m_SystemMessage.c_str(), ParameterList::dcString, "SystemMessage", false);
}

// Overlays the source on this object: an element present in the source replaces its member, an
// absent one leaves it alone. A source holding only SystemMessage changes the message and keeps
// the current LogId and OverrideMode.
bool SystemEventType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // Checked before anything is read, so a null or unloaded source leaves the members as they
    // were.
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
        // A source without this element is no error: nothing is merged and the result stays true.
        if (element.Found())
        {
            // The existence test keeps a missing element from overwriting the member with whatever
            // a failed lookup would return.
            if (pMergeData->NodeExists("LogId", 0))
                m_LogId = pMergeData->GetDataStr("LogId", 0).c_str();
            if (pMergeData->NodeExists("SystemMessage", 0))
                m_SystemMessage = pMergeData->GetDataStr("SystemMessage", 0);
            if (pMergeData->NodeExists("OverrideMode", 0))
                m_OverrideMode = pMergeData->GetDataStr("OverrideMode", 0).c_str();
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // catch (...) would also swallow a thread's cancellation, so PassOn runs before the error
        // is recorded as an ordinary failure. The other handlers keep the same order.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString SystemEventType::GetAttributeList()
{
    return zelkString();
}

ParameterList* SystemEventType::GetPLAttributeList()
{
    // The caller owns the new list; DumpMergeContentsII holds it in a unique_ptr.
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller must delete, or null with the last error set when this
// object is read-only.
TypedDataContainer* SystemEventType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy starts without data of its own. Its name and feature ID are set before LoadCopy
    // fills it, as lookups in this class find the element by container name.
    SystemEventType* pCopy = new SystemEventType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool SystemEventType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                        int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // With the empty list this class returns, no predicate is appended and the flag passed to
        // RetrieveDumpElement depends on QueryPos alone: false for -1 or 0, true for 2.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to write to counts as success, with nothing written; DumpMergeContentsII
        // returns false in the matching case.
        if (pElement == nullptr)
            return true;
        // &= lets the later texts be written after one fails, yet remembers the failure: true,
        // false, true ends as false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LogId", m_LogId.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SystemMessage", m_SystemMessage);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OverrideMode", m_OverrideMode.StringOf());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool SystemEventType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                          xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The unique_ptr frees the list on each way out, exceptions included. Merge attributes are
        // added to this same list before it is set on the element.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "LogId", m_LogId.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "SystemMessage", m_SystemMessage);
        bResult &= CreateTextNode(pElement, element.Document(), "OverrideMode", m_OverrideMode.StringOf());
        // Assigned only once the members have been handled; after an early return or an exception,
        // pPassedCurrent still holds what the caller put there.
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

bool SystemEventType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast relies on the registration below, which ties this function to the exact type
    // SystemEventType.
    SystemEventType& self = static_cast<SystemEventType&>(object);
    // There are no attributes to write, so that step succeeds at once. Any other step writes the
    // three texts in the order DumpMergeContentsII uses, but stops at the first failure.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("LogId", self.m_LogId.StringOf()))
        return false;
    if (!writer.Text("SystemMessage", self.m_SystemMessage))
        return false;
    if (!writer.Text("OverrideMode", self.m_OverrideMode.StringOf()))
        return false;
    return true;
}

bool SystemEventType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Having no loaded document is success, since there is nothing to bring up to date. This is
    // the normal state after ReleaseDocumentReference.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("LogId", m_LogId.StringOf().c_str(), 0);
        // SetDataStr is given a bare element name, so this element is made the active one again
        // before the next write.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SystemMessage", m_SystemMessage.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OverrideMode", m_OverrideMode.StringOf().c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

bool SystemEventType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // Both are needed: the node supplies the children, and the document turns each child into its
    // text.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips text between the elements, such as line breaks and indentation.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // Each match assigns anew, so with repeated elements the last one wins: SystemMessage
            // "a" followed by "b" leaves "b". Unknown names are ignored, and a member without an
            // element keeps its value.
            if (sName == "LogId")
                m_LogId = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "SystemMessage")
                m_SystemMessage = m_ContainedData->GetStringValue(pChild);
            if (sName == "OverrideMode")
                m_OverrideMode = m_ContainedData->GetStringValue(pChild).c_str();
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void SystemEventType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SystemEventType& self = static_cast<SystemEventType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The value is requested here and collected at ChildEnd, so a name must appear in both
        // steps to reach its member. Other children are passed over.
        if (reader.ChildIs("LogId") || reader.ChildIs("SystemMessage") || reader.ChildIs("OverrideMode"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("LogId"))
            self.m_LogId = reader.ChildValue().c_str();
        else if (reader.ChildIs("SystemMessage"))
            self.m_SystemMessage = reader.ChildValue();
        else if (reader.ChildIs("OverrideMode"))
            self.m_OverrideMode = reader.ChildValue().c_str();
        break;
    default:
        break;
    }
}

namespace
{
// These objects register the two functions during static initialization. The key is the exact
// type, so a derived class needs registrations of its own.
const DataTextRegistration kSystemEventTypeText(typeid(SystemEventType), &SystemEventType::WriteMembersText);
const DataEventRegistration kSystemEventTypeEvents(typeid(SystemEventType), &SystemEventType::ReadMemberEvents);
} // namespace

// Clears the members only; the container name, feature ID and document pointer are left alone.
void SystemEventType::ResetDataMembers()
{
    m_LogId = 0;
    m_SystemMessage = "";
    m_OverrideMode = 0;
}

LogIdTypeDefintion SystemEventType::GetLogId()
{
    return m_LogId;
}

// Changes the member only; the document keeps the old value until UpdateContainedData writes it.
void SystemEventType::SetLogId(const LogIdTypeDefintion& szNew)
{
    m_LogId = szNew.Value();
}

zelkString SystemEventType::GetSystemMessage()
{
    return m_SystemMessage;
}

void SystemEventType::SetSystemMessage(const char* szNew)
{
    m_SystemMessage = szNew;
}

OverrideModeDefinition SystemEventType::GetOverrideMode()
{
    return m_OverrideMode;
}

void SystemEventType::SetOverrideMode(const OverrideModeDefinition& szNew)
{
    m_OverrideMode = szNew.Value();
}

// Answers true whatever m_bAutoFillTypeInfo holds.
bool SystemEventType::AutoFillTypeInfo()
{
    return true;
}
