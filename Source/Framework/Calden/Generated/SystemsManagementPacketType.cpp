// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SystemsManagementPacketType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "AvailabilityType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "SystemEventPacketType.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// SystemsManagementPacketType

SystemsManagementPacketType::SystemsManagementPacketType(bool bBuildFromScratch)
    : SystemsManagementPacketType(bBuildFromScratch, "SystemsManagementPacket")
{
}

// A null entry means that the packet has none. Entries appear when a document is read or merged,
// or through the setters.
SystemsManagementPacketType::SystemsManagementPacketType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_PacketType(0),
      m_Availability(nullptr), m_SystemEvent(nullptr)
{
}

// The packet owns both entries, so one entry must not be given to two packets or deleted
// elsewhere. Deleting a null pointer does nothing.
SystemsManagementPacketType::~SystemsManagementPacketType()
{
    delete m_Availability;
    delete m_SystemEvent;
}

// Empty because the packet element has no attributes to be told apart by.
zelkString SystemsManagementPacketType::GetElementPredicate()
{
    return zelkString();
}

void SystemsManagementPacketType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // The packet drops its own pointer only when it is itself an entry in a parent's document.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // Passed on without that condition, because an entry can point at a document the packet does
    // not hold: during a merge, entries are read from pMergeData while the packet keeps
    // m_ContainedData.
    ReleaseEntryReferences(pData);
}

zelkString SystemsManagementPacketType::GetBaseType()
{
    return "SystemsManagementPacketType";
}

void SystemsManagementPacketType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Overlays the source on the packet. PacketType is replaced if present; each entry present is
// either merged into the existing object or loaded as a new one. Elements the source lacks leave
// their members and entries unchanged.
bool SystemsManagementPacketType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Returning here needs no release of entry references, as no entry has been given pMergeData
    // yet.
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
            if (pMergeData->NodeExists("PacketType", 0))
                m_PacketType = pMergeData->GetDataStr("PacketType", 0).c_str();
            if (pMergeData->NodeExists("Availability", 0))
            {
                // Makes the entry's element the active one, which both branches below then work
                // from.
                pMergeData->SelectNode("Availability", 0);
                // An entry that already holds valid data is merged into, so it can keep values the
                // source does not mention. A missing or not yet valid entry is loaded straight
                // from the source node.
                if (m_Availability != nullptr && m_Availability->Valid())
                {
                    m_Availability->SetContainerName("Availability");
                    m_Availability->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An entry that exists but is not valid is reused rather than replaced, so
                    // pointers handed out by GetAvailability remain good.
                    if (m_Availability == nullptr)
                        m_Availability = new AvailabilityType(false);
                    m_Availability->SetContainerName("Availability");
                    // A loaded entry takes the packet's own feature ID, whereas the merge branch
                    // passes on the sFeatureID argument.
                    m_Availability->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Availability->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Moves back from the entry to the packet element; otherwise the lookup of
                // SystemEvent would start inside Availability.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("SystemEvent", 0))
            {
                pMergeData->SelectNode("SystemEvent", 0);
                // The same choice as for Availability: merge into a valid entry, load any other.
                if (m_SystemEvent != nullptr && m_SystemEvent->Valid())
                {
                    m_SystemEvent->SetContainerName("SystemEvent");
                    m_SystemEvent->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_SystemEvent == nullptr)
                        m_SystemEvent = new SystemEventPacketType(false);
                    m_SystemEvent->SetContainerName("SystemEvent");
                    m_SystemEvent->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_SystemEvent->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // The handler does not return, so control still reaches the release of entry references
        // below, which matters if an entry took pMergeData before the failure.
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString SystemsManagementPacketType::GetAttributeList()
{
    return zelkString();
}

// The caller must delete the returned list.
ParameterList* SystemsManagementPacketType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new packet for the caller to delete, or null with the last error set when this one is
// read-only.
TypedDataContainer* SystemsManagementPacketType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The entry pointers are deliberately not assigned to the copy here: two packets holding the
    // same entry would both delete it. LoadCopy does the filling, after the name and feature ID
    // are in place.
    SystemsManagementPacketType* pCopy = new SystemsManagementPacketType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool SystemsManagementPacketType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                    int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // With the empty attribute list of this class the last argument is true only for a
        // QueryPos above 0.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PacketType", m_PacketType.StringOf());
        // The packet's query becomes the parent query of the entry, and -1 is passed as position
        // since there is at most one entry of each kind. The call stands left of && so that it
        // runs even when bResult is already false; the reverse order would skip the entry after an
        // earlier failure.
        if (m_Availability != nullptr)
            bResult = m_Availability->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_SystemEvent != nullptr)
            bResult = m_SystemEvent->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the packet element under pParentNode and lets each entry add its own element beneath it.
// A failing entry makes the result false but does not stop the rest.
bool SystemsManagementPacketType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "PacketType", m_PacketType.StringOf());
        if (m_Availability != nullptr)
        {
            // Only there to satisfy the out parameter; the packet has no use for the entry's node.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Availability->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_SystemEvent != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_SystemEvent->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Runs after the entries have been added, and is what gives the caller its node. If an
        // exception comes first, pPassedCurrent is unchanged.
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

bool SystemsManagementPacketType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // Valid because the registration below binds this function to exactly this type.
    SystemsManagementPacketType& self = static_cast<SystemsManagementPacketType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("PacketType", self.m_PacketType.StringOf()))
        return false;
    // The null test comes first, so an absent entry is skipped and is not a failure. A present
    // entry that cannot be written ends the whole write.
    if (self.m_Availability != nullptr && !writer.Child(*self.m_Availability))
        return false;
    if (self.m_SystemEvent != nullptr && !writer.Child(*self.m_SystemEvent))
        return false;
    return true;
}

bool SystemsManagementPacketType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document there is nothing to update, which is reported as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("PacketType", m_PacketType.StringOf().c_str(), 0);
        element.Reactivate();
        // SelectNode comes first and can move the active element even when the entry is null, so
        // the Reactivate that follows is unconditional. An entry is updated only if the document
        // has an element for it.
        if (m_ContainedData->SelectNode("Availability", 0) && m_Availability != nullptr)
            m_Availability->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("SystemEvent", 0) && m_SystemEvent != nullptr)
            m_SystemEvent->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Reads the packet from the children of pNode. Entries are not parsed here: each receives its
// child node and the shared document through SetContainedDataPtr. Members and entries without an
// element stay as they were.
bool SystemsManagementPacketType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Whitespace between elements arrives as text nodes and is skipped.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "PacketType")
                m_PacketType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "Availability")
            {
                // Created once and reused, so a second Availability element, or a second read,
                // goes into the same object and leaks nothing.
                if (m_Availability == nullptr)
                    m_Availability = new AvailabilityType(false);
                m_Availability->SetContainerName("Availability");
                m_Availability->SetFeatureID(GetFeatureID());
                // The entry points into the packet's own document rather than a copy, so it must
                // forget that document before it is freed. It also inherits the packet's read-only
                // state.
                m_Availability->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "SystemEvent")
            {
                if (m_SystemEvent == nullptr)
                    m_SystemEvent = new SystemEventPacketType(false);
                m_SystemEvent->SetContainerName("SystemEvent");
                m_SystemEvent->SetFeatureID(GetFeatureID());
                m_SystemEvent->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void SystemsManagementPacketType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SystemsManagementPacketType& self = static_cast<SystemsManagementPacketType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // PacketType is a plain text, so its value is requested now and stored at ChildEnd.
        // Entries are handed to the reader as whole objects at this step, which leaves nothing to
        // do for them at ChildEnd.
        if (reader.ChildIs("PacketType"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Availability"))
            reader.ReadChildObject(self.m_Availability, "Availability", self.m_sFeatureID);
        else if (reader.ChildIs("SystemEvent"))
            reader.ReadChildObject(self.m_SystemEvent, "SystemEvent", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("PacketType"))
            self.m_PacketType = reader.ChildValue().c_str();
        break;
    default:
        break;
    }
}

namespace
{
// Registered during static initialization under the exact type; a class derived from this one is
// not covered.
const DataTextRegistration kSystemsManagementPacketTypeText(typeid(SystemsManagementPacketType), &SystemsManagementPacketType::WriteMembersText);
const DataEventRegistration kSystemsManagementPacketTypeEvents(typeid(SystemsManagementPacketType), &SystemsManagementPacketType::ReadMemberEvents);
} // namespace

// Entries are reset in place, not deleted. Pointers from the getters stay usable, and a packet
// that had a SystemEvent still has one, with its members reset, so the dump methods go on writing
// it.
void SystemsManagementPacketType::ResetDataMembers()
{
    m_PacketType = 0;
    if (m_Availability != nullptr)
        m_Availability->ResetDataMembers();
    if (m_SystemEvent != nullptr)
        m_SystemEvent->ResetDataMembers();
}

SystemsManagementPacketTypeEnum SystemsManagementPacketType::GetPacketType()
{
    return m_PacketType;
}

void SystemsManagementPacketType::SetPacketType(const SystemsManagementPacketTypeEnum& szNew)
{
    m_PacketType = szNew.Value();
}

// The pointer may be null and stays the packet's property. It dangles once SetAvailability stores
// another entry or the packet is destroyed.
AvailabilityType* SystemsManagementPacketType::GetAvailability()
{
    return m_Availability;
}

// Takes ownership of szNew, which must therefore come from new; null removes the entry.
void SystemsManagementPacketType::SetAvailability(AvailabilityType* szNew)
{
    // Setting the entry already held must not delete it, or the packet would keep a pointer to a
    // freed object.
    if (m_Availability != szNew)
        delete m_Availability;
    m_Availability = szNew;
}

SystemEventPacketType* SystemsManagementPacketType::GetSystemEvent()
{
    return m_SystemEvent;
}

// Same ownership rule as SetAvailability: the old entry is deleted unless it is the one being set.
void SystemsManagementPacketType::SetSystemEvent(SystemEventPacketType* szNew)
{
    if (m_SystemEvent != szNew)
        delete m_SystemEvent;
    m_SystemEvent = szNew;
}

// The answer is constant and does not depend on m_bAutoFillTypeInfo.
bool SystemsManagementPacketType::AutoFillTypeInfo()
{
    return true;
}

// Shared by ReleaseDocumentReference, the end of a merge and the end of a read-only load. It
// covers the entries only and leaves the packet's own pointer alone. A new kind of entry has to be
// added here too, or it would keep pointing at a freed document.
void SystemsManagementPacketType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_Availability != nullptr)
        m_Availability->ReleaseDocumentReference(pData);
    if (m_SystemEvent != nullptr)
        m_SystemEvent->ReleaseDocumentReference(pData);
}
