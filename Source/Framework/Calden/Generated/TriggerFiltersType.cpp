// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TriggerFiltersType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "EventPacketFilterType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// The next change mark of a TriggerFiltersType: every object and every change takes a new one.
unsigned long NextTriggerFiltersTypeMark()
{
    static std::atomic<unsigned long> nLast(0);
    return ++nLast;
}

// Moves the mark on as a change begins and again as it ends, so that nothing found while
// it ran is kept past it. A change to a read's own object (bShared false) moves nothing:
// nothing is found in it before the read is over.
class TriggerFiltersTypeChange
{
public:
    explicit TriggerFiltersTypeChange(std::atomic<unsigned long>& nMark, bool bShared = true)
        : m_pMark(bShared ? &nMark : nullptr)
    {
        if (m_pMark != nullptr)
            *m_pMark = NextTriggerFiltersTypeMark();
    }
    ~TriggerFiltersTypeChange()
    {
        if (m_pMark != nullptr)
            *m_pMark = NextTriggerFiltersTypeMark();
    }
    TriggerFiltersTypeChange(const TriggerFiltersTypeChange&) = delete;
    TriggerFiltersTypeChange& operator=(const TriggerFiltersTypeChange&) = delete;

private:
    std::atomic<unsigned long>* const m_pMark;
};

} // namespace

// TriggerFiltersType

TriggerFiltersType::TriggerFiltersType(bool bBuildFromScratch)
    : TriggerFiltersType(bBuildFromScratch, "TriggerFilters")
{
}

TriggerFiltersType::TriggerFiltersType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_nChangeMark(NextTriggerFiltersTypeMark())
{
}

TriggerFiltersType::~TriggerFiltersType()
{
    ClearEventPacketFilter();
}

zelkString TriggerFiltersType::GetElementPredicate()
{
    return zelkString();
}

void TriggerFiltersType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TriggerFiltersType::GetBaseType()
{
    return "TriggerFiltersType";
}

void TriggerFiltersType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool TriggerFiltersType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    const TriggerFiltersTypeChange change(m_nChangeMark);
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
                const zelkString sListId = element.Query() + "/EventPacketFilter";
                if (pMergeData->LoadNodeList("EventPacketFilter", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@PacketID", 0);
                            MergeElement(sFeatureID, m_MapEventPacketFilterList, m_EventPacketFilterList, pMergeData,
                                         new EventPacketFilterType(false), sKey, "PacketID", "EventPacketFilter");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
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

zelkString TriggerFiltersType::GetAttributeList()
{
    return zelkString();
}

ParameterList* TriggerFiltersType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* TriggerFiltersType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TriggerFiltersType* pCopy = new TriggerFiltersType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TriggerFiltersType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_EventPacketFilterList)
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

bool TriggerFiltersType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_EventPacketFilterList)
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

bool TriggerFiltersType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TriggerFiltersType& self = static_cast<TriggerFiltersType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_EventPacketFilterList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool TriggerFiltersType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_EventPacketFilterList)
        {
            if (pEntry == nullptr)
                continue;
            EventPacketFilterType* pTyped = static_cast<EventPacketFilterType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("EventPacketFilter", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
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

bool TriggerFiltersType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "EventPacketFilter")
                AddEventPacketFilter(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "PacketID"));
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

void TriggerFiltersType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TriggerFiltersType& self = static_cast<TriggerFiltersType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("EventPacketFilter"))
            reader.ReadChildEntry(self.NewEventPacketFilterEntry(), reader.ChildAttribute("PacketID"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("EventPacketFilter"))
            self.KeepEventPacketFilterEntry(reader.TakeChildEntry<EventPacketFilterType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTriggerFiltersTypeText(typeid(TriggerFiltersType), &TriggerFiltersType::WriteMembersText);
const DataEventRegistration kTriggerFiltersTypeEvents(typeid(TriggerFiltersType), &TriggerFiltersType::ReadMemberEvents);
} // namespace

void TriggerFiltersType::ResetDataMembers()
{
    ClearEventPacketFilter();
}

int TriggerFiltersType::GetEventPacketFilterLength()
{
    return static_cast<int>(m_EventPacketFilterList.size());
}

EventPacketFilterType* TriggerFiltersType::GetEventPacketFilter(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_EventPacketFilterList.size()))
        return nullptr;
    return static_cast<EventPacketFilterType*>(m_EventPacketFilterList[static_cast<size_t>(Index)]);
}

EventPacketFilterType* TriggerFiltersType::GetEventPacketFilter(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapEventPacketFilterList.getValue(sName, pEntry);
    return static_cast<EventPacketFilterType*>(pEntry);
}

void TriggerFiltersType::AddNewEventPacketFilter(EventPacketFilterType* szNew, const zelkString& sName)
{
    const TriggerFiltersTypeChange change(m_nChangeMark);
    m_MapEventPacketFilterList.setValue(sName, szNew);
    m_EventPacketFilterList.push_back(szNew);
}

bool TriggerFiltersType::RemoveEventPacketFilter(const zelkString& sName, const zelkString& sFeatureId)
{
    const TriggerFiltersTypeChange change(m_nChangeMark);
    for (ContainerVector::iterator it = m_EventPacketFilterList.begin(); it != m_EventPacketFilterList.end(); ++it)
    {
        EventPacketFilterType* pEntry = static_cast<EventPacketFilterType*>(*it);
        if (pEntry == nullptr || pEntry->GetPacketID() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_EventPacketFilterList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapEventPacketFilterList, pEntry);
        delete pEntry;
        m_MapEventPacketFilterList.remove(sName);
        return true;
    }
    m_MapEventPacketFilterList.remove(sName);
    return false;
}

bool TriggerFiltersType::AutoFillTypeInfo()
{
    return true;
}

bool TriggerFiltersType::AddEventPacketFilter(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    EventPacketFilterType* pEntry = NewEventPacketFilterEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepEventPacketFilterEntry(pEntry, sName);
}

EventPacketFilterType* TriggerFiltersType::NewEventPacketFilterEntry()
{
    EventPacketFilterType* pEntry = MakeNamed<EventPacketFilterType>(m_bBuildFromScratch, "EventPacketFilter");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool TriggerFiltersType::KeepEventPacketFilterEntry(EventPacketFilterType* pEntry, const zelkString& sName, bool bShared)
{
    const TriggerFiltersTypeChange change(m_nChangeMark, bShared);
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapEventPacketFilterList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for EventPacketFilter, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        // Readers check the entries' errors, not this list's: the kept entry tells it too.
        if (pHeld != nullptr)
            pHeld->SetLastError(-2, "Duplicate Index for EventPacketFilter, Index = %s", sName.c_str());
        return false;
    }
    DataClassSupport::AppendToList(m_EventPacketFilterList, pEntry);
    return true;
}

void TriggerFiltersType::ClearEventPacketFilter()
{
    const TriggerFiltersTypeChange change(m_nChangeMark);
    DataClassSupport::DeleteEntries(m_MapEventPacketFilterList, m_EventPacketFilterList);
}

void TriggerFiltersType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_EventPacketFilterList)
    {
        if (pEntry != nullptr)
            static_cast<EventPacketFilterType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
