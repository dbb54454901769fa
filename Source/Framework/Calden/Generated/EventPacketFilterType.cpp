// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "EventPacketFilterType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "EventFilterTestType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// EventPacketFilterType

EventPacketFilterType::EventPacketFilterType(bool bBuildFromScratch)
    : EventPacketFilterType(bBuildFromScratch, "EventPacketFilter")
{
}

EventPacketFilterType::EventPacketFilterType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

EventPacketFilterType::~EventPacketFilterType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapEventFilterTestList, m_EventFilterTestList);
}

zelkString EventPacketFilterType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void EventPacketFilterType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString EventPacketFilterType::GetBaseType()
{
    return "EventPacketFilterType";
}

void EventPacketFilterType::GetProperties(ParameterList& pList)
{
    pList.Add(m_PacketID.c_str(), ParameterList::dcString, "PacketID", false);
    pList.Add(m_Doc.c_str(), ParameterList::dcString, "Doc", false);
}

bool EventPacketFilterType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/EventFilterTest";
                if (pMergeData->LoadNodeList("EventFilterTest", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Index", 0);
                            MergeElement(sFeatureID, m_MapEventFilterTestList, m_EventFilterTestList, pMergeData,
                                         new EventFilterTestType(false), sKey, "Index", "EventFilterTest");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@PacketID", 0))
                m_PacketID = pMergeData->GetDataStr("@PacketID", 0);
            if (pMergeData->NodeExists("@Doc", 0))
                m_Doc = pMergeData->GetDataStr("@Doc", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString EventPacketFilterType::GetAttributeList()
{
    zelkString sList = "@PacketID=" + QuoteXPathValue(m_PacketID) + " ";
    sList += " and @Doc=" + QuoteXPathValue(m_Doc) + " ";
    return sList;
}

ParameterList* EventPacketFilterType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_PacketID.c_str(), ParameterList::dcString, "PacketID", false);
    pList->Add(m_Doc.c_str(), ParameterList::dcString, "Doc", false);
    return pList;
}

TypedDataContainer* EventPacketFilterType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    EventPacketFilterType* pCopy = new EventPacketFilterType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool EventPacketFilterType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (pElement == nullptr)
            return true;
        for (TypedDataContainer* pEntry : m_EventFilterTestList)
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

bool EventPacketFilterType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_EventFilterTestList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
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

bool EventPacketFilterType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    EventPacketFilterType& self = static_cast<EventPacketFilterType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("PacketID", self.m_PacketID.c_str());
        writer.Attribute("Doc", self.m_Doc.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_EventFilterTestList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool EventPacketFilterType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_EventFilterTestList)
        {
            if (pEntry == nullptr)
                continue;
            EventFilterTestType* pTyped = static_cast<EventFilterTestType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("EventFilterTest", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@PacketID", m_PacketID.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Doc", m_Doc.c_str(), 0);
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

bool EventPacketFilterType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "EventFilterTest")
                AddEventFilterTest(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Index"));
        }
        m_PacketID = m_ContainedData->GetAttribValue(pNode, "PacketID");
        m_Doc = m_ContainedData->GetAttribValue(pNode, "Doc");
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

void EventPacketFilterType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    EventPacketFilterType& self = static_cast<EventPacketFilterType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("PacketID", self.m_PacketID);
        reader.ReadAttribute("Doc", self.m_Doc);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"PacketID", "Doc"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("EventFilterTest"))
            reader.ReadChildEntry(self.NewEventFilterTestEntry(), reader.ChildAttribute("Index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("EventFilterTest"))
            self.KeepEventFilterTestEntry(reader.TakeChildEntry<EventFilterTestType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kEventPacketFilterTypeText(typeid(EventPacketFilterType), &EventPacketFilterType::WriteMembersText);
const DataEventRegistration kEventPacketFilterTypeEvents(typeid(EventPacketFilterType), &EventPacketFilterType::ReadMemberEvents);
} // namespace

void EventPacketFilterType::ResetDataMembers()
{
    ClearEventFilterTest();
    m_PacketID = "";
    m_Doc = "";
}

int EventPacketFilterType::GetEventFilterTestLength()
{
    return static_cast<int>(m_EventFilterTestList.size());
}

EventFilterTestType* EventPacketFilterType::GetEventFilterTest(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_EventFilterTestList.size()))
        return nullptr;
    return static_cast<EventFilterTestType*>(m_EventFilterTestList[static_cast<size_t>(Index)]);
}

EventFilterTestType* EventPacketFilterType::GetEventFilterTest(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapEventFilterTestList.getValue(sName, pEntry);
    return static_cast<EventFilterTestType*>(pEntry);
}

void EventPacketFilterType::AddNewEventFilterTest(EventFilterTestType* szNew, const zelkString& sName)
{
    m_MapEventFilterTestList.setValue(sName, szNew);
    m_EventFilterTestList.push_back(szNew);
}

bool EventPacketFilterType::RemoveEventFilterTest(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_EventFilterTestList.begin(); it != m_EventFilterTestList.end(); ++it)
    {
        EventFilterTestType* pEntry = static_cast<EventFilterTestType*>(*it);
        if (pEntry == nullptr || pEntry->GetIndex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_EventFilterTestList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapEventFilterTestList, pEntry);
        delete pEntry;
        m_MapEventFilterTestList.remove(sName);
        return true;
    }
    m_MapEventFilterTestList.remove(sName);
    return false;
}

zelkString EventPacketFilterType::GetPacketID()
{
    return m_PacketID;
}

void EventPacketFilterType::SetPacketID(const char* szNew)
{
    m_PacketID = szNew;
}

zelkString EventPacketFilterType::GetDoc()
{
    return m_Doc;
}

void EventPacketFilterType::SetDoc(const char* szNew)
{
    m_Doc = szNew;
}

bool EventPacketFilterType::AutoFillTypeInfo()
{
    return true;
}

bool EventPacketFilterType::AddEventFilterTest(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    EventFilterTestType* pEntry = NewEventFilterTestEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepEventFilterTestEntry(pEntry, sName);
}

EventFilterTestType* EventPacketFilterType::NewEventFilterTestEntry()
{
    EventFilterTestType* pEntry = MakeNamed<EventFilterTestType>(m_bBuildFromScratch, "EventFilterTest");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool EventPacketFilterType::KeepEventFilterTestEntry(EventFilterTestType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapEventFilterTestList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for EventFilterTest, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_EventFilterTestList, pEntry);
    return true;
}

void EventPacketFilterType::ClearEventFilterTest()
{
    DataClassSupport::DeleteEntries(m_MapEventFilterTestList, m_EventFilterTestList);
}

void EventPacketFilterType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"PacketID", "Doc"}, &QuoteXPathValue));
}

void EventPacketFilterType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_EventFilterTestList)
    {
        if (pEntry != nullptr)
            static_cast<EventFilterTestType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
