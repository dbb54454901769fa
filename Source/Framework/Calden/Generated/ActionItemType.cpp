// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ActionItemType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ActionRespType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ActionItemType

ActionItemType::ActionItemType(bool bBuildFromScratch)
    : ActionItemType(bBuildFromScratch, "ActionItem")
{
}

ActionItemType::ActionItemType(bool bBuildFromScratch, const char* szContainerName)
    : StateActionBasicType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ActionResp(nullptr)
{
}

ActionItemType::~ActionItemType()
{
    delete m_ActionResp;
}

zelkString ActionItemType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void ActionItemType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    StateActionBasicType::ReleaseDocumentReference(pData);
    ReleaseEntryReferences(pData);
}

zelkString ActionItemType::GetBaseType()
{
    return "ActionItemType";
}

void ActionItemType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
}

bool ActionItemType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
        // The base's result gives way to this class's own.
        StateActionBasicType::MergeDataMembers(pMergeData, sFeatureID);
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("ActionResp", 0))
            {
                pMergeData->SelectNode("ActionResp", 0);
                if (m_ActionResp != nullptr && m_ActionResp->Valid())
                {
                    m_ActionResp->SetContainerName("ActionResp");
                    m_ActionResp->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ActionResp == nullptr)
                        m_ActionResp = new ActionRespType(false);
                    m_ActionResp->SetContainerName("ActionResp");
                    m_ActionResp->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ActionResp->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("@Index", 0))
                m_Index = pMergeData->GetDataStr("@Index", 0);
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

zelkString ActionItemType::GetAttributeList()
{
    zelkString sList = StateActionBasicType::GetAttributeList();
    if (!sList.empty())
        sList += " and ";
    sList += "@Index=" + QuoteXPathValue(m_Index) + " ";
    return sList;
}

ParameterList* ActionItemType::GetPLAttributeList()
{
    ParameterList* pList = StateActionBasicType::GetPLAttributeList();
    pList->Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
    return pList;
}

TypedDataContainer* ActionItemType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ActionItemType* pCopy = new ActionItemType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ActionItemType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = StateActionBasicType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return bResult;
        if (m_ActionResp != nullptr)
            bResult = m_ActionResp->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ActionItemType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                         xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        bResult = StateActionBasicType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        if (pElement == nullptr)
            return false;
        if (m_ActionResp != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ActionResp->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        pPassedCurrent = pElement;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ActionItemType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    if (!StateActionBasicType::WriteMembersText(object, writer))
        return false;
    ActionItemType& self = static_cast<ActionItemType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Index", self.m_Index.c_str());
        return true;
    }
    if (self.m_ActionResp != nullptr && !writer.Child(*self.m_ActionResp))
        return false;
    return true;
}

bool ActionItemType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = StateActionBasicType::UpdateContainedData();
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        if (m_ContainedData->SelectNode("ActionResp", 0) && m_ActionResp != nullptr)
            m_ActionResp->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Index", m_Index.c_str(), 0);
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

bool ActionItemType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        StateActionBasicType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "ActionResp")
            {
                if (m_ActionResp == nullptr)
                    m_ActionResp = new ActionRespType(false);
                m_ActionResp->SetContainerName("ActionResp");
                m_ActionResp->SetFeatureID(GetFeatureID());
                m_ActionResp->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Index = m_ContainedData->GetAttribValue(pNode, "Index");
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

void ActionItemType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionBasicType::ReadMemberEvents(object, reader);
    ActionItemType& self = static_cast<ActionItemType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Index", self.m_Index);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("ActionResp"))
            reader.ReadChildObject(self.m_ActionResp, "ActionResp", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kActionItemTypeText(typeid(ActionItemType), &ActionItemType::WriteMembersText);
const DataEventRegistration kActionItemTypeEvents(typeid(ActionItemType), &ActionItemType::ReadMemberEvents);
} // namespace

void ActionItemType::ResetDataMembers()
{
    StateActionBasicType::ResetDataMembers();
    if (m_ActionResp != nullptr)
        m_ActionResp->ResetDataMembers();
    m_Index = "";
}

ActionRespType* ActionItemType::GetActionResp()
{
    return m_ActionResp;
}

void ActionItemType::SetActionResp(ActionRespType* szNew)
{
    if (m_ActionResp != szNew)
        delete m_ActionResp;
    m_ActionResp = szNew;
}

zelkString ActionItemType::GetIndex()
{
    return m_Index;
}

void ActionItemType::SetIndex(const char* szNew)
{
    m_Index = szNew;
}

bool ActionItemType::AutoFillTypeInfo()
{
    return true;
}

void ActionItemType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Index"}, &QuoteXPathValue));
}

void ActionItemType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ActionResp != nullptr)
        m_ActionResp->ReleaseDocumentReference(pData);
}
