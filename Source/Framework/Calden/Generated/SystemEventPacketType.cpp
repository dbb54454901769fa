// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SystemEventPacketType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// SystemEventPacketType

SystemEventPacketType::SystemEventPacketType(bool bBuildFromScratch)
    : SystemEventPacketType(bBuildFromScratch, "SystemEventPacket")
{
}

// Takes the element name as a parameter so that the same members can be read from an element with
// another tag; the public constructor delegates here with SystemEventPacket. The two enumerations
// start at 0, the value ResetDataMembers restores.
SystemEventPacketType::SystemEventPacketType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_EventId(0),
      m_LaneType(0)
{
}

// The members are held by value and clean up after themselves, so nothing is deleted by hand.
SystemEventPacketType::~SystemEventPacketType()
{
}

// Without attributes there is no condition that could pick this element out among siblings of the
// same name.
zelkString SystemEventPacketType::GetElementPredicate()
{
    return zelkString();
}

// To be called while pData still exists, by whoever is about to free it. There are no child
// objects, so the call ends here.
void SystemEventPacketType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Clears the pointer if this is an entry borrowing exactly that document; a top-level object,
    // or an entry of another document, is left unchanged.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString SystemEventPacketType::GetBaseType()
{
    return "SystemEventPacketType";
}

// Lists the ten text members. The two enumerations, EventId and LaneType, are not included, so
// code that needs them has to use their getters.
void SystemEventPacketType::GetProperties(ParameterList& pList)
{
    pList.Add(m_QuorTransactionID.c_str(), ParameterList::dcString, "QuorTransactionID", false);
    pList.Add(m_SaActivity.c_str(), ParameterList::dcString, "SaActivity", false);
    pList.Add(m_SaReferenceID.c_str(), ParameterList::dcString, "SaReferenceID", false);
    pList.Add(m_SystemHalted.c_str(), ParameterList::dcString, "SystemHalted", false);
    pList.Add(m_DBItemID.c_str(), ParameterList::dcString, "DBItemID", false);
    pList.Add(m_Weight.c_str(), ParameterList::dcString, "Weight", false);
    pList.Add(m_AgeEntered.c_str(), ParameterList::dcString, "AgeEntered", false);
    pList.Add(m_EventSpecificData.c_str(), ParameterList::dcString, "EventSpecificData", false);
    pList.Add(m_AdditionalInformation.c_str(), ParameterList::dcString, "AdditionalInformation", false);
    pList.Add(m_DebugContextData.c_str(), ParameterList::dcString, "DebugContextData", false);
}

// The feature ID is unnamed because it would be used for passing on to child objects, and this
// type has none.
bool SystemEventPacketType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // Checked before anything is read, so a failed call of this kind leaves the packet exactly as
    // it was.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // Finds this packet's element in the merge document; the names below are resolved relative
        // to it. They are read without SelectNode, so the position does not have to be reactivated
        // between them.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        // If the element is missing, the merge changes nothing and still returns true.
        if (element.Found())
        {
            // The guard means that an absent element preserves the current value. If the packet
            // holds Weight 10 and the merge document contains AgeEntered alone, Weight stays 10.
            if (pMergeData->NodeExists("EventId", 0))
                m_EventId = pMergeData->GetDataStr("EventId", 0).c_str();
            // Enumerations are assigned from the text of the element. The pointer from c_str
            // belongs to a temporary string that lives until the end of this statement, so it must
            // not be stored for later use.
            if (pMergeData->NodeExists("LaneType", 0))
                m_LaneType = pMergeData->GetDataStr("LaneType", 0).c_str();
            // From here on the values are plain texts and are taken over without conversion.
            if (pMergeData->NodeExists("QuorTransactionID", 0))
                m_QuorTransactionID = pMergeData->GetDataStr("QuorTransactionID", 0);
            if (pMergeData->NodeExists("SaActivity", 0))
                m_SaActivity = pMergeData->GetDataStr("SaActivity", 0);
            if (pMergeData->NodeExists("SaReferenceID", 0))
                m_SaReferenceID = pMergeData->GetDataStr("SaReferenceID", 0);
            if (pMergeData->NodeExists("SystemHalted", 0))
                m_SystemHalted = pMergeData->GetDataStr("SystemHalted", 0);
            if (pMergeData->NodeExists("DBItemID", 0))
                m_DBItemID = pMergeData->GetDataStr("DBItemID", 0);
            // Weight is kept as text even though its name suggests a number; nothing in this class
            // parses or checks it.
            if (pMergeData->NodeExists("Weight", 0))
                m_Weight = pMergeData->GetDataStr("Weight", 0);
            if (pMergeData->NodeExists("AgeEntered", 0))
                m_AgeEntered = pMergeData->GetDataStr("AgeEntered", 0);
            // An element that exists but is empty passes the test as well, so a merge can replace
            // a value with an empty text. Leaving the element out is what preserves it.
            if (pMergeData->NodeExists("EventSpecificData", 0))
                m_EventSpecificData = pMergeData->GetDataStr("EventSpecificData", 0);
            if (pMergeData->NodeExists("AdditionalInformation", 0))
                m_AdditionalInformation = pMergeData->GetDataStr("AdditionalInformation", 0);
            if (pMergeData->NodeExists("DebugContextData", 0))
                m_DebugContextData = pMergeData->GetDataStr("DebugContextData", 0);
        }
        // Runs for a missing element too, so the merge document is handed back with the query it
        // had before.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Needs to be the first statement: a thread cancellation also lands in catch (...) and has
        // to be passed on before the error is recorded.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // False after an exception, in which case the members read up to that point already have their
    // merged values.
    return bResult;
}

// DumpMergeContents takes the empty text as a sign to build its query without a predicate.
zelkString SystemEventPacketType::GetAttributeList()
{
    return zelkString();
}

// Gives the caller a new list to own. It has no entries of its own, but DumpMergeContentsII still
// needs the object to collect merge attributes in.
ParameterList* SystemEventPacketType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The copy belongs to the caller. Read-only packets cannot be cloned and yield null together with
// a recorded error.
TypedDataContainer* SystemEventPacketType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy starts out without data, and LoadCopy below fills it. Its settings are copied first
    // because loading depends on the container name.
    SystemEventPacketType* pCopy = new SystemEventPacketType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // Copies the name actually in use, which is not necessarily the one the constructor sets.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the packet to the output at a place described by a query. QueryPos selects among several
// elements of the same name, and DumpMergeContentsII is the counterpart that works from a parent
// node.
bool SystemEventPacketType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // Not entered with this class's own empty attribute list. The virtual call leaves room for
        // a derived class, whose attributes, plus the merge attributes if requested, would form
        // the predicate.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The flag tells whether the query names one particular element. Here it depends on
        // QueryPos alone, as there are no attributes: 0 gives false, 1 gives true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Without an element there is nothing to fill, and this is returned as success.
        if (pElement == nullptr)
            return true;
        // Enumerations are written in their StringOf form, the textual counterpart of the
        // assignment from text used for reading. Results are combined with &=, so a failure is
        // remembered while the later texts are still written.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "EventId", m_EventId.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LaneType", m_LaneType.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "QuorTransactionID", m_QuorTransactionID);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SaActivity", m_SaActivity);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SaReferenceID", m_SaReferenceID);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SystemHalted", m_SystemHalted);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DBItemID", m_DBItemID);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Weight", m_Weight);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AgeEntered", m_AgeEntered);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "EventSpecificData", m_EventSpecificData);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AdditionalInformation", m_AdditionalInformation);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DebugContextData", m_DebugContextData);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Creates the packet's element below pParentNode and fills it. The order of the texts is the same
// as in WriteMembersText and must be changed in both places together.
bool SystemEventPacketType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        // No element could be obtained, so the packet is not written and the caller is told so.
        if (element.Node() == nullptr)
            return false;
        // The list is owned here from the moment it is returned, so it is freed on normal exit and
        // on an exception alike.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Added to the list before it is applied to the element; with the flag off, this class
        // contributes no attributes.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        // Empty members are passed on like the others; this method has no test that leaves one
        // out.
        bResult &= CreateTextNode(pElement, element.Document(), "EventId", m_EventId.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "LaneType", m_LaneType.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "QuorTransactionID", m_QuorTransactionID);
        bResult &= CreateTextNode(pElement, element.Document(), "SaActivity", m_SaActivity);
        bResult &= CreateTextNode(pElement, element.Document(), "SaReferenceID", m_SaReferenceID);
        bResult &= CreateTextNode(pElement, element.Document(), "SystemHalted", m_SystemHalted);
        bResult &= CreateTextNode(pElement, element.Document(), "DBItemID", m_DBItemID);
        bResult &= CreateTextNode(pElement, element.Document(), "Weight", m_Weight);
        bResult &= CreateTextNode(pElement, element.Document(), "AgeEntered", m_AgeEntered);
        bResult &= CreateTextNode(pElement, element.Document(), "EventSpecificData", m_EventSpecificData);
        bResult &= CreateTextNode(pElement, element.Document(), "AdditionalInformation", m_AdditionalInformation);
        bResult &= CreateTextNode(pElement, element.Document(), "DebugContextData", m_DebugContextData);
        // Completes the element after its last text and reports it to the caller. An early return
        // or an exception leaves pPassedCurrent untouched.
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

// Static because it is called through a registration and not through the object; the cast is valid
// as long as it is registered for this class and no other.
bool SystemEventPacketType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    SystemEventPacketType& self = static_cast<SystemEventPacketType&>(object);
    // Nothing to write among the attributes, so the step is finished at once. Without this return
    // the elements would be written during the attribute step too.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // The first text that cannot be written ends the method with false, and the remaining elements
    // are not attempted.
    if (!writer.Text("EventId", self.m_EventId.StringOf()))
        return false;
    if (!writer.Text("LaneType", self.m_LaneType.StringOf()))
        return false;
    if (!writer.Text("QuorTransactionID", self.m_QuorTransactionID))
        return false;
    if (!writer.Text("SaActivity", self.m_SaActivity))
        return false;
    if (!writer.Text("SaReferenceID", self.m_SaReferenceID))
        return false;
    if (!writer.Text("SystemHalted", self.m_SystemHalted))
        return false;
    if (!writer.Text("DBItemID", self.m_DBItemID))
        return false;
    if (!writer.Text("Weight", self.m_Weight))
        return false;
    if (!writer.Text("AgeEntered", self.m_AgeEntered))
        return false;
    if (!writer.Text("EventSpecificData", self.m_EventSpecificData))
        return false;
    if (!writer.Text("AdditionalInformation", self.m_AdditionalInformation))
        return false;
    if (!writer.Text("DebugContextData", self.m_DebugContextData))
        return false;
    return true;
}

// Writes the members back to the packet's element in its document. The elements are addressed by
// name, so the order here has no influence on what is read later.
bool SystemEventPacketType::UpdateContainedData()
{
    // Refused with an error, whereas a missing document further down counts as success.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // A packet that was built from scratch or has released its document holds its data in the
    // members alone, so there is nothing to update.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // False stands for the read-only flag, which is known to be off after the test above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("EventId", m_EventId.StringOf().c_str(), 0);
        // SetDataStr works from the active query and may move it, so the position is renewed
        // before the next write. Keep this pairing when adding a member.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("LaneType", m_LaneType.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("QuorTransactionID", m_QuorTransactionID.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SaActivity", m_SaActivity.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SaReferenceID", m_SaReferenceID.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SystemHalted", m_SystemHalted.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DBItemID", m_DBItemID.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Weight", m_Weight.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("AgeEntered", m_AgeEntered.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("EventSpecificData", m_EventSpecificData.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("AdditionalInformation", m_AdditionalInformation.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DebugContextData", m_DebugContextData.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Fills the packet from the children of pNode in document order. Members without an element are
// not reset, so call ResetDataMembers first if old values must not remain.
bool SystemEventPacketType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // GetStringValue is called on the document, so a node without its document cannot be read.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Whitespace between the elements arrives as text nodes and is passed over before a
            // name is determined.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            // The name is taken once per child and compared with the known tags; a child with an
            // unknown name is ignored without an error.
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // Reading goes through text for the enumerations as well, the reverse of StringOf in
            // the dump methods. If EventId occurs twice, the later one stays.
            if (sName == "EventId")
                m_EventId = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "LaneType")
                m_LaneType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "QuorTransactionID")
                m_QuorTransactionID = m_ContainedData->GetStringValue(pChild);
            if (sName == "SaActivity")
                m_SaActivity = m_ContainedData->GetStringValue(pChild);
            if (sName == "SaReferenceID")
                m_SaReferenceID = m_ContainedData->GetStringValue(pChild);
            if (sName == "SystemHalted")
                m_SystemHalted = m_ContainedData->GetStringValue(pChild);
            if (sName == "DBItemID")
                m_DBItemID = m_ContainedData->GetStringValue(pChild);
            if (sName == "Weight")
                m_Weight = m_ContainedData->GetStringValue(pChild);
            if (sName == "AgeEntered")
                m_AgeEntered = m_ContainedData->GetStringValue(pChild);
            if (sName == "EventSpecificData")
                m_EventSpecificData = m_ContainedData->GetStringValue(pChild);
            if (sName == "AdditionalInformation")
                m_AdditionalInformation = m_ContainedData->GetStringValue(pChild);
            if (sName == "DebugContextData")
                m_DebugContextData = m_ContainedData->GetStringValue(pChild);
        }
        // Success means that the walk finished, not that particular elements were present.
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Event-driven equivalent of PopulateDataMembers. The reader calls it repeatedly for one element,
// so the function keeps no state of its own and decides by the current step and child name.
void SystemEventPacketType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SystemEventPacketType& self = static_cast<SystemEventPacketType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Requests the text of the known children. A new member has to be named both here and
        // under ChildEnd: without the request there is no value to store, and without the store
        // the value is lost.
        if (reader.ChildIs("EventId") || reader.ChildIs("LaneType") || reader.ChildIs("QuorTransactionID") ||
            reader.ChildIs("SaActivity") || reader.ChildIs("SaReferenceID") || reader.ChildIs("SystemHalted") ||
            reader.ChildIs("DBItemID") || reader.ChildIs("Weight") || reader.ChildIs("AgeEntered") ||
            reader.ChildIs("EventSpecificData") || reader.ChildIs("AdditionalInformation") ||
            reader.ChildIs("DebugContextData"))
            reader.ReadChildValue();
        break;
    // The child is complete, so its full text can now be assigned.
    case DataEventReader::ChildEnd:
        // The enumerations are converted from text exactly as in PopulateDataMembers, so both ways
        // of reading give the same value.
        if (reader.ChildIs("EventId"))
            self.m_EventId = reader.ChildValue().c_str();
        else if (reader.ChildIs("LaneType"))
            self.m_LaneType = reader.ChildValue().c_str();
        else if (reader.ChildIs("QuorTransactionID"))
            self.m_QuorTransactionID = reader.ChildValue();
        else if (reader.ChildIs("SaActivity"))
            self.m_SaActivity = reader.ChildValue();
        else if (reader.ChildIs("SaReferenceID"))
            self.m_SaReferenceID = reader.ChildValue();
        else if (reader.ChildIs("SystemHalted"))
            self.m_SystemHalted = reader.ChildValue();
        else if (reader.ChildIs("DBItemID"))
            self.m_DBItemID = reader.ChildValue();
        else if (reader.ChildIs("Weight"))
            self.m_Weight = reader.ChildValue();
        else if (reader.ChildIs("AgeEntered"))
            self.m_AgeEntered = reader.ChildValue();
        else if (reader.ChildIs("EventSpecificData"))
            self.m_EventSpecificData = reader.ChildValue();
        else if (reader.ChildIs("AdditionalInformation"))
            self.m_AdditionalInformation = reader.ChildValue();
        else if (reader.ChildIs("DebugContextData"))
            self.m_DebugContextData = reader.ChildValue();
        break;
    // Steps without meaning for this type, which has no attributes to read, are ignored.
    default:
        break;
    }
}

namespace
{
// Registers the writer when the program's static objects are constructed. The key is the exact
// type, so an object of a derived class is not written by this entry.
const DataTextRegistration kSystemEventPacketTypeText(typeid(SystemEventPacketType), &SystemEventPacketType::WriteMembersText);
// The reading counterpart, under the same type key, so that text output and event input cover the
// same class.
const DataEventRegistration kSystemEventPacketTypeEvents(typeid(SystemEventPacketType), &SystemEventPacketType::ReadMemberEvents);
} // namespace

// Returns the packet to its initial values so that it can be filled again. The attached document
// is not changed until UpdateContainedData is called.
void SystemEventPacketType::ResetDataMembers()
{
    // Matches the constructor; a changed default has to be changed in both places.
    m_EventId = 0;
    m_LaneType = 0;
    m_QuorTransactionID = "";
    m_SaActivity = "";
    m_SaReferenceID = "";
    m_SystemHalted = "";
    m_DBItemID = "";
    m_Weight = "";
    m_AgeEntered = "";
    m_EventSpecificData = "";
    m_AdditionalInformation = "";
    m_DebugContextData = "";
}

// Returned by value, so changing the result does not change the packet.
SystemEventIdEnum SystemEventPacketType::GetEventId()
{
    return m_EventId;
}

// Value is taken from the argument, so the setter goes through the plain value and not through
// text as the readers do.
void SystemEventPacketType::SetEventId(const SystemEventIdEnum& szNew)
{
    m_EventId = szNew.Value();
}

LaneTypeEnum SystemEventPacketType::GetLaneType()
{
    return m_LaneType;
}

// Like the other setters, this affects the member and leaves the document to UpdateContainedData.
void SystemEventPacketType::SetLaneType(const LaneTypeEnum& szNew)
{
    m_LaneType = szNew.Value();
}

zelkString SystemEventPacketType::GetQuorTransactionID()
{
    return m_QuorTransactionID;
}

// The text is assigned as given, without a check of its form.
void SystemEventPacketType::SetQuorTransactionID(const char* szNew)
{
    m_QuorTransactionID = szNew;
}

zelkString SystemEventPacketType::GetSaActivity()
{
    return m_SaActivity;
}

void SystemEventPacketType::SetSaActivity(const char* szNew)
{
    m_SaActivity = szNew;
}

zelkString SystemEventPacketType::GetSaReferenceID()
{
    return m_SaReferenceID;
}

void SystemEventPacketType::SetSaReferenceID(const char* szNew)
{
    m_SaReferenceID = szNew;
}

zelkString SystemEventPacketType::GetSystemHalted()
{
    return m_SystemHalted;
}

void SystemEventPacketType::SetSystemHalted(const char* szNew)
{
    m_SystemHalted = szNew;
}

zelkString SystemEventPacketType::GetDBItemID()
{
    return m_DBItemID;
}

void SystemEventPacketType::SetDBItemID(const char* szNew)
{
    m_DBItemID = szNew;
}

zelkString SystemEventPacketType::GetWeight()
{
    return m_Weight;
}

// Takes a text and not a number, so the caller decides on format and unit.
void SystemEventPacketType::SetWeight(const char* szNew)
{
    m_Weight = szNew;
}

zelkString SystemEventPacketType::GetAgeEntered()
{
    return m_AgeEntered;
}

void SystemEventPacketType::SetAgeEntered(const char* szNew)
{
    m_AgeEntered = szNew;
}

// The content is handed out as one opaque text; this class does not interpret it.
zelkString SystemEventPacketType::GetEventSpecificData()
{
    return m_EventSpecificData;
}

void SystemEventPacketType::SetEventSpecificData(const char* szNew)
{
    m_EventSpecificData = szNew;
}

zelkString SystemEventPacketType::GetAdditionalInformation()
{
    return m_AdditionalInformation;
}

void SystemEventPacketType::SetAdditionalInformation(const char* szNew)
{
    m_AdditionalInformation = szNew;
}

zelkString SystemEventPacketType::GetDebugContextData()
{
    return m_DebugContextData;
}

void SystemEventPacketType::SetDebugContextData(const char* szNew)
{
    m_DebugContextData = szNew;
}

// Nothing is derived or filled in for this type. The method is virtual, so a derived class can put
// its own work here.
bool SystemEventPacketType::AutoFillTypeInfo()
{
    return true;
}
