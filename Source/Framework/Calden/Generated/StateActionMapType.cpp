// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionHandlerType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// The next change mark of a StateActionMapType: every object and every change takes a new one.
unsigned long NextStateActionMapTypeMark()
{
    static std::atomic<unsigned long> nLast(0);
    return ++nLast;
}

// Moves the mark on as a change begins and again as it ends, so that nothing found while
// it ran is kept past it. A change to a read's own object (bShared false) moves nothing:
// nothing is found in it before the read is over.
class StateActionMapTypeChange
{
public:
    explicit StateActionMapTypeChange(std::atomic<unsigned long>& nMark, bool bShared = true)
        : m_pMark(bShared ? &nMark : nullptr)
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateActionMapTypeMark();
    }
    ~StateActionMapTypeChange()
    {
        if (m_pMark != nullptr)
            *m_pMark = NextStateActionMapTypeMark();
    }
    StateActionMapTypeChange(const StateActionMapTypeChange&) = delete;
    StateActionMapTypeChange& operator=(const StateActionMapTypeChange&) = delete;

private:
    std::atomic<unsigned long>* const m_pMark;
};

} // namespace

// StateActionMapType

StateActionMapType::StateActionMapType(bool bBuildFromScratch)
    : StateActionMapType(bBuildFromScratch, "StateActionMap")
{
}

StateActionMapType::StateActionMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_nChangeMark(NextStateActionMapTypeMark())
{
}

StateActionMapType::~StateActionMapType()
{
    ClearActionHandler();
}

zelkString StateActionMapType::GetElementPredicate()
{
    return zelkString();
}

void StateActionMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateActionMapType::GetBaseType()
{
    return "StateActionMapType";
}

void StateActionMapType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StateActionMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    const StateActionMapTypeChange change(m_nChangeMark);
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
                const zelkString sListId = element.Query() + "/ActionHandler";
                if (pMergeData->LoadNodeList("ActionHandler", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@ActionID", 0);
                            MergeElement(sFeatureID, m_MapActionHandlerList, m_ActionHandlerList, pMergeData,
                                         new StateActionHandlerType(false), sKey, "ActionID", "ActionHandler");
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

zelkString StateActionMapType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StateActionMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StateActionMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionMapType* pCopy = new StateActionMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ActionHandlerList)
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

bool StateActionMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ActionHandlerList)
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

bool StateActionMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateActionMapType& self = static_cast<StateActionMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ActionHandlerList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StateActionMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ActionHandlerList)
        {
            if (pEntry == nullptr)
                continue;
            StateActionHandlerType* pTyped = static_cast<StateActionHandlerType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ActionHandler", pTyped->GetElementPredicate());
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

bool StateActionMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ActionHandler")
                AddActionHandler(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "ActionID"));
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

void StateActionMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionMapType& self = static_cast<StateActionMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ActionHandler"))
            reader.ReadChildEntry(self.NewActionHandlerEntry(), reader.ChildAttribute("ActionID"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ActionHandler"))
            self.KeepActionHandlerEntry(reader.TakeChildEntry<StateActionHandlerType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateActionMapTypeText(typeid(StateActionMapType), &StateActionMapType::WriteMembersText);
const DataEventRegistration kStateActionMapTypeEvents(typeid(StateActionMapType), &StateActionMapType::ReadMemberEvents);
} // namespace

void StateActionMapType::ResetDataMembers()
{
    ClearActionHandler();
}

int StateActionMapType::GetActionHandlerLength()
{
    return static_cast<int>(m_ActionHandlerList.size());
}

StateActionHandlerType* StateActionMapType::GetActionHandler(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ActionHandlerList.size()))
        return nullptr;
    return static_cast<StateActionHandlerType*>(m_ActionHandlerList[static_cast<size_t>(Index)]);
}

StateActionHandlerType* StateActionMapType::GetActionHandler(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapActionHandlerList.getValue(sName, pEntry);
    return static_cast<StateActionHandlerType*>(pEntry);
}

void StateActionMapType::AddNewActionHandler(StateActionHandlerType* szNew, const zelkString& sName)
{
    const StateActionMapTypeChange change(m_nChangeMark);
    m_MapActionHandlerList.setValue(sName, szNew);
    m_ActionHandlerList.push_back(szNew);
}

bool StateActionMapType::RemoveActionHandler(const zelkString& sName, const zelkString& sFeatureId)
{
    const StateActionMapTypeChange change(m_nChangeMark);
    for (ContainerVector::iterator it = m_ActionHandlerList.begin(); it != m_ActionHandlerList.end(); ++it)
    {
        StateActionHandlerType* pEntry = static_cast<StateActionHandlerType*>(*it);
        if (pEntry == nullptr || pEntry->GetActionID() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ActionHandlerList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapActionHandlerList, pEntry);
        delete pEntry;
        m_MapActionHandlerList.remove(sName);
        return true;
    }
    m_MapActionHandlerList.remove(sName);
    return false;
}

bool StateActionMapType::AutoFillTypeInfo()
{
    return true;
}

bool StateActionMapType::AddActionHandler(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StateActionHandlerType* pEntry = NewActionHandlerEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepActionHandlerEntry(pEntry, sName);
}

StateActionHandlerType* StateActionMapType::NewActionHandlerEntry()
{
    StateActionHandlerType* pEntry = MakeNamed<StateActionHandlerType>(m_bBuildFromScratch, "ActionHandler");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StateActionMapType::KeepActionHandlerEntry(StateActionHandlerType* pEntry, const zelkString& sName, bool bShared)
{
    const StateActionMapTypeChange change(m_nChangeMark, bShared);
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapActionHandlerList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ActionHandler, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ActionHandlerList, pEntry);
    return true;
}

void StateActionMapType::ClearActionHandler()
{
    const StateActionMapTypeChange change(m_nChangeMark);
    DataClassSupport::DeleteEntries(m_MapActionHandlerList, m_ActionHandlerList);
}

void StateActionMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ActionHandlerList)
    {
        if (pEntry != nullptr)
            static_cast<StateActionHandlerType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
