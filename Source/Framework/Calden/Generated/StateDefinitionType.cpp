// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateDefinitionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ActionItemType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateTriggersListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateDefinitionType

StateDefinitionType::StateDefinitionType(bool bBuildFromScratch)
    : StateDefinitionType(bBuildFromScratch, "StateDefinition")
{
}

StateDefinitionType::StateDefinitionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_PreStateTrigger(nullptr), m_StateTriggers(nullptr), m_PostStateTrigger(nullptr), m_Transient(false),
      m_CacheActions(false)
{
}

StateDefinitionType::~StateDefinitionType()
{
    ClearDoc();
    delete m_PreStateTrigger;
    delete m_StateTriggers;
    delete m_PostStateTrigger;
}

zelkString StateDefinitionType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StateDefinitionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateDefinitionType::GetBaseType()
{
    return "StateDefinitionType";
}

void StateDefinitionType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(SupportFunc::GetStrValue(m_Transient).c_str(), ParameterList::dcString, "Transient", false);
    pList.Add(SupportFunc::GetStrValue(m_CacheActions).c_str(), ParameterList::dcString, "CacheActions", false);
    pList.Add(m_BaseState.c_str(), ParameterList::dcString, "BaseState", false);
}

bool StateDefinitionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("PreStateTrigger", 0))
            {
                pMergeData->SelectNode("PreStateTrigger", 0);
                if (m_PreStateTrigger != nullptr && m_PreStateTrigger->Valid())
                {
                    m_PreStateTrigger->SetContainerName("PreStateTrigger");
                    m_PreStateTrigger->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_PreStateTrigger == nullptr)
                        m_PreStateTrigger = new ActionItemType(false);
                    m_PreStateTrigger->SetContainerName("PreStateTrigger");
                    m_PreStateTrigger->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_PreStateTrigger->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("StateTriggers", 0))
            {
                pMergeData->SelectNode("StateTriggers", 0);
                if (m_StateTriggers != nullptr && m_StateTriggers->Valid())
                {
                    m_StateTriggers->SetContainerName("StateTriggers");
                    m_StateTriggers->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_StateTriggers == nullptr)
                        m_StateTriggers = new StateTriggersListType(false);
                    m_StateTriggers->SetContainerName("StateTriggers");
                    m_StateTriggers->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_StateTriggers->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("PostStateTrigger", 0))
            {
                pMergeData->SelectNode("PostStateTrigger", 0);
                if (m_PostStateTrigger != nullptr && m_PostStateTrigger->Valid())
                {
                    m_PostStateTrigger->SetContainerName("PostStateTrigger");
                    m_PostStateTrigger->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_PostStateTrigger == nullptr)
                        m_PostStateTrigger = new ActionItemType(false);
                    m_PostStateTrigger->SetContainerName("PostStateTrigger");
                    m_PostStateTrigger->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_PostStateTrigger->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
            if (pMergeData->NodeExists("@Transient", 0))
                m_Transient = pMergeData->GetDataBool("@Transient", 0);
            if (pMergeData->NodeExists("@CacheActions", 0))
                m_CacheActions = pMergeData->GetDataBool("@CacheActions", 0);
            if (pMergeData->NodeExists("@BaseState", 0))
                m_BaseState = pMergeData->GetDataStr("@BaseState", 0);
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

zelkString StateDefinitionType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    sList += " and @Transient=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Transient)) + " ";
    sList += " and @CacheActions=" + QuoteXPathValue(SupportFunc::GetStrValue(m_CacheActions)) + " ";
    sList += " and @BaseState=" + QuoteXPathValue(m_BaseState) + " ";
    return sList;
}

ParameterList* StateDefinitionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList->Add(SupportFunc::GetStrValue(m_Transient).c_str(), ParameterList::dcString, "Transient", false);
    pList->Add(SupportFunc::GetStrValue(m_CacheActions).c_str(), ParameterList::dcString, "CacheActions", false);
    pList->Add(m_BaseState.c_str(), ParameterList::dcString, "BaseState", false);
    return pList;
}

TypedDataContainer* StateDefinitionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateDefinitionType* pCopy = new StateDefinitionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateDefinitionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_PreStateTrigger != nullptr)
            bResult = m_PreStateTrigger->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_StateTriggers != nullptr)
            bResult = m_StateTriggers->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_PostStateTrigger != nullptr)
            bResult = m_PostStateTrigger->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateDefinitionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_PreStateTrigger != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_PreStateTrigger->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_StateTriggers != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_StateTriggers->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_PostStateTrigger != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_PostStateTrigger->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool StateDefinitionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateDefinitionType& self = static_cast<StateDefinitionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        writer.Attribute("Transient", SupportFunc::GetStrValue(self.m_Transient).c_str());
        writer.Attribute("CacheActions", SupportFunc::GetStrValue(self.m_CacheActions).c_str());
        writer.Attribute("BaseState", self.m_BaseState.c_str());
        return true;
    }
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    if (self.m_PreStateTrigger != nullptr && !writer.Child(*self.m_PreStateTrigger))
        return false;
    if (self.m_StateTriggers != nullptr && !writer.Child(*self.m_StateTriggers))
        return false;
    if (self.m_PostStateTrigger != nullptr && !writer.Child(*self.m_PostStateTrigger))
        return false;
    return true;
}

bool StateDefinitionType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("PreStateTrigger", 0) && m_PreStateTrigger != nullptr)
            m_PreStateTrigger->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("StateTriggers", 0) && m_StateTriggers != nullptr)
            m_StateTriggers->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("PostStateTrigger", 0) && m_PostStateTrigger != nullptr)
            m_PostStateTrigger->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@Transient", m_Transient, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@CacheActions", m_CacheActions, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@BaseState", m_BaseState.c_str(), 0);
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

bool StateDefinitionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "PreStateTrigger")
            {
                if (m_PreStateTrigger == nullptr)
                    m_PreStateTrigger = new ActionItemType(false);
                m_PreStateTrigger->SetContainerName("PreStateTrigger");
                m_PreStateTrigger->SetFeatureID(GetFeatureID());
                m_PreStateTrigger->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "StateTriggers")
            {
                if (m_StateTriggers == nullptr)
                    m_StateTriggers = new StateTriggersListType(false);
                m_StateTriggers->SetContainerName("StateTriggers");
                m_StateTriggers->SetFeatureID(GetFeatureID());
                m_StateTriggers->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "PostStateTrigger")
            {
                if (m_PostStateTrigger == nullptr)
                    m_PostStateTrigger = new ActionItemType(false);
                m_PostStateTrigger->SetContainerName("PostStateTrigger");
                m_PostStateTrigger->SetFeatureID(GetFeatureID());
                m_PostStateTrigger->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        m_Transient = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "Transient"));
        m_CacheActions = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "CacheActions"));
        m_BaseState = m_ContainedData->GetAttribValue(pNode, "BaseState");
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

void StateDefinitionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateDefinitionType& self = static_cast<StateDefinitionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        self.m_Transient = SupportFunc::GetBoolValue(reader.Attribute("Transient"));
        self.m_CacheActions = SupportFunc::GetBoolValue(reader.Attribute("CacheActions"));
        reader.ReadAttribute("BaseState", self.m_BaseState);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"Name", "Transient", "CacheActions", "BaseState"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Doc"))
            reader.ReadChildValue();
        else if (reader.ChildIs("PreStateTrigger"))
            reader.ReadChildObject(self.m_PreStateTrigger, "PreStateTrigger", self.m_sFeatureID);
        else if (reader.ChildIs("StateTriggers"))
            reader.ReadChildObject(self.m_StateTriggers, "StateTriggers", self.m_sFeatureID);
        else if (reader.ChildIs("PostStateTrigger"))
            reader.ReadChildObject(self.m_PostStateTrigger, "PostStateTrigger", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateDefinitionTypeText(typeid(StateDefinitionType), &StateDefinitionType::WriteMembersText);
const DataEventRegistration kStateDefinitionTypeEvents(typeid(StateDefinitionType), &StateDefinitionType::ReadMemberEvents);
} // namespace

void StateDefinitionType::ResetDataMembers()
{
    ClearDoc();
    if (m_PreStateTrigger != nullptr)
        m_PreStateTrigger->ResetDataMembers();
    if (m_StateTriggers != nullptr)
        m_StateTriggers->ResetDataMembers();
    if (m_PostStateTrigger != nullptr)
        m_PostStateTrigger->ResetDataMembers();
    m_Name = "";
    m_Transient = false;
    m_CacheActions = false;
    m_BaseState = "";
}

int StateDefinitionType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StateDefinitionType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StateDefinitionType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

ActionItemType* StateDefinitionType::GetPreStateTrigger()
{
    return m_PreStateTrigger;
}

void StateDefinitionType::SetPreStateTrigger(ActionItemType* szNew)
{
    if (m_PreStateTrigger != szNew)
        delete m_PreStateTrigger;
    m_PreStateTrigger = szNew;
}

StateTriggersListType* StateDefinitionType::GetStateTriggers()
{
    return m_StateTriggers;
}

void StateDefinitionType::SetStateTriggers(StateTriggersListType* szNew)
{
    if (m_StateTriggers != szNew)
        delete m_StateTriggers;
    m_StateTriggers = szNew;
}

ActionItemType* StateDefinitionType::GetPostStateTrigger()
{
    return m_PostStateTrigger;
}

void StateDefinitionType::SetPostStateTrigger(ActionItemType* szNew)
{
    if (m_PostStateTrigger != szNew)
        delete m_PostStateTrigger;
    m_PostStateTrigger = szNew;
}

zelkString StateDefinitionType::GetName()
{
    return m_Name;
}

void StateDefinitionType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool StateDefinitionType::GetTransient()
{
    return m_Transient;
}

void StateDefinitionType::SetTransient(bool bNew)
{
    m_Transient = bNew;
}

bool StateDefinitionType::GetCacheActions()
{
    return m_CacheActions;
}

void StateDefinitionType::SetCacheActions(bool bNew)
{
    m_CacheActions = bNew;
}

zelkString StateDefinitionType::GetBaseState()
{
    return m_BaseState;
}

void StateDefinitionType::SetBaseState(const char* szNew)
{
    m_BaseState = szNew;
}

bool StateDefinitionType::AutoFillTypeInfo()
{
    return true;
}

bool StateDefinitionType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StateDefinitionType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

void StateDefinitionType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name", "Transient", "CacheActions", "BaseState"}, &QuoteXPathValue));
}

void StateDefinitionType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_PreStateTrigger != nullptr)
        m_PreStateTrigger->ReleaseDocumentReference(pData);
    if (m_StateTriggers != nullptr)
        m_StateTriggers->ReleaseDocumentReference(pData);
    if (m_PostStateTrigger != nullptr)
        m_PostStateTrigger->ReleaseDocumentReference(pData);
}
