// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ActionItemType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateActionListType

StateActionListType::StateActionListType(bool bBuildFromScratch)
    : StateActionListType(bBuildFromScratch, "StateActionList")
{
}

StateActionListType::StateActionListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ActionListCached(false), m_Transient(false)
{
}

StateActionListType::~StateActionListType()
{
    ClearDoc();
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapActionItemList, m_ActionItemList);
}

zelkString StateActionListType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StateActionListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateActionListType::GetBaseType()
{
    return "StateActionListType";
}

void StateActionListType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_ActionListCached).c_str(), ParameterList::dcString, "ActionListCached", false);
    pList.Add(m_Trigger.c_str(), ParameterList::dcString, "Trigger", false);
    pList.Add(SupportFunc::GetStrValue(m_Transient).c_str(), ParameterList::dcString, "Transient", false);
}

bool StateActionListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/ActionItem";
                if (pMergeData->LoadNodeList("ActionItem", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Index", 0);
                            MergeElement(sFeatureID, m_MapActionItemList, m_ActionItemList, pMergeData,
                                         new ActionItemType(false), sKey, "Index", "ActionItem");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("ActionListCached", 0))
                m_ActionListCached = pMergeData->GetDataBool("ActionListCached", 0);
            if (pMergeData->NodeExists("@Trigger", 0))
                m_Trigger = pMergeData->GetDataStr("@Trigger", 0);
            if (pMergeData->NodeExists("@Transient", 0))
                m_Transient = pMergeData->GetDataBool("@Transient", 0);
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

zelkString StateActionListType::GetAttributeList()
{
    zelkString sList = "@Trigger=" + QuoteXPathValue(m_Trigger) + " ";
    sList += " and @Transient=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Transient)) + " ";
    return sList;
}

ParameterList* StateActionListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Trigger.c_str(), ParameterList::dcString, "Trigger", false);
    pList->Add(SupportFunc::GetStrValue(m_Transient).c_str(), ParameterList::dcString, "Transient", false);
    return pList;
}

TypedDataContainer* StateActionListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionListType* pCopy = new StateActionListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        for (TypedDataContainer* pEntry : m_ActionItemList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ActionListCached", SupportFunc::GetStrValue(m_ActionListCached));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateActionListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "Doc", GetSimpleTypeData(pText),
                                                  "Index", pText->ElementName);
        }
        for (TypedDataContainer* pEntry : m_ActionItemList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &=
            CreateTextNode(pElement, element.Document(), "ActionListCached", SupportFunc::GetStrValue(m_ActionListCached));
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

bool StateActionListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateActionListType& self = static_cast<StateActionListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Trigger", self.m_Trigger.c_str());
        writer.Attribute("Transient", SupportFunc::GetStrValue(self.m_Transient).c_str());
        return true;
    }
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_ActionItemList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    if (!writer.Text("ActionListCached", SupportFunc::GetStrValue(self.m_ActionListCached)))
        return false;
    return true;
}

bool StateActionListType::UpdateContainedData()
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        for (TypedDataContainer* pEntry : m_ActionItemList)
        {
            if (pEntry == nullptr)
                continue;
            ActionItemType* pTyped = static_cast<ActionItemType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ActionItem", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataBool("ActionListCached", m_ActionListCached, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Trigger", m_Trigger.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@Transient", m_Transient, 0);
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

bool StateActionListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            if (sName == "ActionItem")
                AddActionItem(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Index"));
            if (sName == "ActionListCached")
                m_ActionListCached = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
        }
        m_Trigger = m_ContainedData->GetAttribValue(pNode, "Trigger");
        m_Transient = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "Transient"));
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

void StateActionListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionListType& self = static_cast<StateActionListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Trigger", self.m_Trigger);
        self.m_Transient = SupportFunc::GetBoolValue(reader.Attribute("Transient"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Trigger", "Transient"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Doc") || reader.ChildIs("ActionListCached"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ActionItem"))
            reader.ReadChildEntry(self.NewActionItemEntry(), reader.ChildAttribute("Index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("ActionItem"))
            self.KeepActionItemEntry(reader.TakeChildEntry<ActionItemType>(), reader.ChildKey(), false);
        else if (reader.ChildIs("ActionListCached"))
            self.m_ActionListCached = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateActionListTypeText(typeid(StateActionListType), &StateActionListType::WriteMembersText);
const DataEventRegistration kStateActionListTypeEvents(typeid(StateActionListType), &StateActionListType::ReadMemberEvents);
} // namespace

void StateActionListType::ResetDataMembers()
{
    ClearDoc();
    ClearActionItem();
    m_ActionListCached = false;
    m_Trigger = "";
    m_Transient = false;
}

int StateActionListType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StateActionListType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StateActionListType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

int StateActionListType::GetActionItemLength()
{
    return static_cast<int>(m_ActionItemList.size());
}

ActionItemType* StateActionListType::GetActionItem(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ActionItemList.size()))
        return nullptr;
    return static_cast<ActionItemType*>(m_ActionItemList[static_cast<size_t>(Index)]);
}

ActionItemType* StateActionListType::GetActionItem(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapActionItemList.getValue(sName, pEntry);
    return static_cast<ActionItemType*>(pEntry);
}

void StateActionListType::AddNewActionItem(ActionItemType* szNew, const zelkString& sName)
{
    m_MapActionItemList.setValue(sName, szNew);
    m_ActionItemList.push_back(szNew);
}

bool StateActionListType::RemoveActionItem(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ActionItemList.begin(); it != m_ActionItemList.end(); ++it)
    {
        ActionItemType* pEntry = static_cast<ActionItemType*>(*it);
        if (pEntry == nullptr || pEntry->GetIndex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ActionItemList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapActionItemList, pEntry);
        delete pEntry;
        m_MapActionItemList.remove(sName);
        return true;
    }
    m_MapActionItemList.remove(sName);
    return false;
}

bool StateActionListType::GetActionListCached()
{
    return m_ActionListCached;
}

void StateActionListType::SetActionListCached(bool bNew)
{
    m_ActionListCached = bNew;
}

zelkString StateActionListType::GetTrigger()
{
    return m_Trigger;
}

void StateActionListType::SetTrigger(const char* szNew)
{
    m_Trigger = szNew;
}

bool StateActionListType::GetTransient()
{
    return m_Transient;
}

void StateActionListType::SetTransient(bool bNew)
{
    m_Transient = bNew;
}

bool StateActionListType::AutoFillTypeInfo()
{
    return true;
}

bool StateActionListType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StateActionListType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

bool StateActionListType::AddActionItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ActionItemType* pEntry = NewActionItemEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepActionItemEntry(pEntry, sName);
}

ActionItemType* StateActionListType::NewActionItemEntry()
{
    ActionItemType* pEntry = MakeNamed<ActionItemType>(m_bBuildFromScratch, "ActionItem");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StateActionListType::KeepActionItemEntry(ActionItemType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapActionItemList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ActionItem, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ActionItemList, pEntry);
    return true;
}

void StateActionListType::ClearActionItem()
{
    DataClassSupport::DeleteEntries(m_MapActionItemList, m_ActionItemList);
}

void StateActionListType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Trigger", "Transient"}, &QuoteXPathValue));
}

void StateActionListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ActionItemList)
    {
        if (pEntry != nullptr)
            static_cast<ActionItemType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
