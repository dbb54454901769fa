// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionBasicType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionDataType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateActionBasicType

StateActionBasicType::StateActionBasicType(bool bBuildFromScratch)
    : StateActionBasicType(bBuildFromScratch, "StateActionBasic")
{
}

StateActionBasicType::StateActionBasicType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ActionData(nullptr)
{
}

StateActionBasicType::~StateActionBasicType()
{
    ClearDoc();
    delete m_ActionData;
}

zelkString StateActionBasicType::GetElementPredicate()
{
    return zelkString();
}

void StateActionBasicType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateActionBasicType::GetBaseType()
{
    return "StateActionBasicType";
}

void StateActionBasicType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ActionRef.c_str(), ParameterList::dcString, "ActionRef", false);
}

bool StateActionBasicType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ActionRef", 0))
                m_ActionRef = pMergeData->GetDataStr("ActionRef", 0);
            if (pMergeData->NodeExists("ActionData", 0))
            {
                pMergeData->SelectNode("ActionData", 0);
                if (m_ActionData != nullptr && m_ActionData->Valid())
                {
                    m_ActionData->SetContainerName("ActionData");
                    m_ActionData->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ActionData == nullptr)
                        m_ActionData = new StateActionDataType(false);
                    m_ActionData->SetContainerName("ActionData");
                    m_ActionData->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ActionData->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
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

zelkString StateActionBasicType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StateActionBasicType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StateActionBasicType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionBasicType* pCopy = new StateActionBasicType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionBasicType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ActionRef", m_ActionRef);
        if (m_ActionData != nullptr)
            bResult = m_ActionData->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateActionBasicType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ActionRef", m_ActionRef);
        if (m_ActionData != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ActionData->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool StateActionBasicType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateActionBasicType& self = static_cast<StateActionBasicType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    if (!writer.Text("ActionRef", self.m_ActionRef))
        return false;
    if (self.m_ActionData != nullptr && !writer.Child(*self.m_ActionData))
        return false;
    return true;
}

bool StateActionBasicType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("ActionRef", m_ActionRef.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("ActionData", 0) && m_ActionData != nullptr)
            m_ActionData->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool StateActionBasicType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ActionRef")
                m_ActionRef = m_ContainedData->GetStringValue(pChild);
            if (sName == "ActionData")
            {
                if (m_ActionData == nullptr)
                    m_ActionData = new StateActionDataType(false);
                m_ActionData->SetContainerName("ActionData");
                m_ActionData->SetFeatureID(GetFeatureID());
                m_ActionData->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void StateActionBasicType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionBasicType& self = static_cast<StateActionBasicType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Doc") || reader.ChildIs("ActionRef"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ActionData"))
            reader.ReadChildObject(self.m_ActionData, "ActionData", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("ActionRef"))
            self.m_ActionRef = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateActionBasicTypeText(typeid(StateActionBasicType), &StateActionBasicType::WriteMembersText);
const DataEventRegistration kStateActionBasicTypeEvents(typeid(StateActionBasicType), &StateActionBasicType::ReadMemberEvents);
} // namespace

void StateActionBasicType::ResetDataMembers()
{
    ClearDoc();
    m_ActionRef = "";
    if (m_ActionData != nullptr)
        m_ActionData->ResetDataMembers();
}

int StateActionBasicType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StateActionBasicType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StateActionBasicType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

zelkString StateActionBasicType::GetActionRef()
{
    return m_ActionRef;
}

void StateActionBasicType::SetActionRef(const char* szNew)
{
    m_ActionRef = szNew;
}

StateActionDataType* StateActionBasicType::GetActionData()
{
    return m_ActionData;
}

void StateActionBasicType::SetActionData(StateActionDataType* szNew)
{
    if (m_ActionData != szNew)
        delete m_ActionData;
    m_ActionData = szNew;
}

bool StateActionBasicType::AutoFillTypeInfo()
{
    return true;
}

bool StateActionBasicType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StateActionBasicType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

void StateActionBasicType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ActionData != nullptr)
        m_ActionData->ReleaseDocumentReference(pData);
}
