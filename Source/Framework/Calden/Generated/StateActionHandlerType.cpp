// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionHandlerType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionParametersListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateActionHandlerType

StateActionHandlerType::StateActionHandlerType(bool bBuildFromScratch)
    : StateActionHandlerType(bBuildFromScratch, "StateActionHandler")
{
}

StateActionHandlerType::StateActionHandlerType(bool bBuildFromScratch, const char* szContainerName)
    : AbstractMethodDefType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_Parameters(nullptr), m_PreProcessor(false)
{
}

StateActionHandlerType::~StateActionHandlerType()
{
    delete m_Parameters;
}

zelkString StateActionHandlerType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StateActionHandlerType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    AbstractMethodDefType::ReleaseDocumentReference(pData);
    ReleaseEntryReferences(pData);
}

zelkString StateActionHandlerType::GetBaseType()
{
    return "StateActionHandlerType";
}

void StateActionHandlerType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ActionID.c_str(), ParameterList::dcString, "ActionID", false);
    pList.Add(SupportFunc::GetStrValue(m_PreProcessor).c_str(), ParameterList::dcString, "PreProcessor", false);
}

bool StateActionHandlerType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
        AbstractMethodDefType::MergeDataMembers(pMergeData, sFeatureID);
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
                            AddDoc(pMergeData->GetDataStr("", 0));
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("Parameters", 0))
            {
                pMergeData->SelectNode("Parameters", 0);
                if (m_Parameters != nullptr && m_Parameters->Valid())
                {
                    m_Parameters->SetContainerName("Parameters");
                    m_Parameters->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_Parameters == nullptr)
                        m_Parameters = new StateActionParametersListType(false);
                    m_Parameters->SetContainerName("Parameters");
                    m_Parameters->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Parameters->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("@ActionID", 0))
                m_ActionID = pMergeData->GetDataStr("@ActionID", 0);
            if (pMergeData->NodeExists("@PreProcessor", 0))
                m_PreProcessor = pMergeData->GetDataBool("@PreProcessor", 0);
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

zelkString StateActionHandlerType::GetAttributeList()
{
    zelkString sList = AbstractMethodDefType::GetAttributeList();
    if (!sList.empty())
        sList += " and ";
    sList += "@ActionID=" + QuoteXPathValue(m_ActionID) + " ";
    if (!sList.empty())
        sList += " and ";
    sList += "@PreProcessor=" + QuoteXPathValue(SupportFunc::GetStrValue(m_PreProcessor)) + " ";
    return sList;
}

ParameterList* StateActionHandlerType::GetPLAttributeList()
{
    ParameterList* pList = AbstractMethodDefType::GetPLAttributeList();
    pList->Add(m_ActionID.c_str(), ParameterList::dcString, "ActionID", false);
    pList->Add(SupportFunc::GetStrValue(m_PreProcessor).c_str(), ParameterList::dcString, "PreProcessor", false);
    return pList;
}

TypedDataContainer* StateActionHandlerType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionHandlerType* pCopy = new StateActionHandlerType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionHandlerType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                               int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = AbstractMethodDefType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return bResult;
        for (const zelkString& sValue : m_DocList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "Doc", sValue);
        if (m_Parameters != nullptr)
            bResult = m_Parameters->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateActionHandlerType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                 xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        bResult = AbstractMethodDefType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        if (pElement == nullptr)
            return false;
        for (const zelkString& sValue : m_DocList)
            bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "Doc", sValue);
        if (m_Parameters != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Parameters->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool StateActionHandlerType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    if (!AbstractMethodDefType::WriteMembersText(object, writer))
        return false;
    StateActionHandlerType& self = static_cast<StateActionHandlerType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("ActionID", self.m_ActionID.c_str());
        writer.Attribute("PreProcessor", SupportFunc::GetStrValue(self.m_PreProcessor).c_str());
        return true;
    }
    for (const zelkString& sValue : self.m_DocList)
    {
        if (!writer.Text("Doc", sValue))
            return false;
    }
    if (self.m_Parameters != nullptr && !writer.Child(*self.m_Parameters))
        return false;
    return true;
}

bool StateActionHandlerType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = AbstractMethodDefType::UpdateContainedData();
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        {
            const zelkString sListId = element.Query() + "/Doc";
            if (m_ContainedData->LoadNodeList("Doc", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_DocList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_DocList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        if (m_ContainedData->SelectNode("Parameters", 0) && m_Parameters != nullptr)
            m_Parameters->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@ActionID", m_ActionID.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@PreProcessor", m_PreProcessor, 0);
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

bool StateActionHandlerType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        AbstractMethodDefType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild));
            if (sName == "Parameters")
            {
                if (m_Parameters == nullptr)
                    m_Parameters = new StateActionParametersListType(false);
                m_Parameters->SetContainerName("Parameters");
                m_Parameters->SetFeatureID(GetFeatureID());
                m_Parameters->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_ActionID = m_ContainedData->GetAttribValue(pNode, "ActionID");
        m_PreProcessor = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "PreProcessor"));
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

void StateActionHandlerType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AbstractMethodDefType::ReadMemberEvents(object, reader);
    StateActionHandlerType& self = static_cast<StateActionHandlerType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("ActionID", self.m_ActionID);
        self.m_PreProcessor = SupportFunc::GetBoolValue(reader.Attribute("PreProcessor"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"ActionID", "PreProcessor"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Doc"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Parameters"))
            reader.ReadChildObject(self.m_Parameters, "Parameters", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateActionHandlerTypeText(typeid(StateActionHandlerType), &StateActionHandlerType::WriteMembersText);
const DataEventRegistration kStateActionHandlerTypeEvents(typeid(StateActionHandlerType), &StateActionHandlerType::ReadMemberEvents);
} // namespace

void StateActionHandlerType::ResetDataMembers()
{
    AbstractMethodDefType::ResetDataMembers();
    ClearDoc();
    if (m_Parameters != nullptr)
        m_Parameters->ResetDataMembers();
    m_ActionID = "";
    m_PreProcessor = false;
}

int StateActionHandlerType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StateActionHandlerType::GetDoc(int Index)
{
    if (Index < 0)
        return zelkString();
    if (static_cast<size_t>(Index) >= m_DocList.size())
        m_DocList.resize(static_cast<size_t>(Index) + 1);
    return m_DocList[static_cast<size_t>(Index)];
}

void StateActionHandlerType::AddNewDoc(const char* szNew)
{
    m_DocList.push_back(zelkString(szNew));
}

StateActionParametersListType* StateActionHandlerType::GetParameters()
{
    return m_Parameters;
}

void StateActionHandlerType::SetParameters(StateActionParametersListType* szNew)
{
    if (m_Parameters != szNew)
        delete m_Parameters;
    m_Parameters = szNew;
}

zelkString StateActionHandlerType::GetActionID()
{
    return m_ActionID;
}

void StateActionHandlerType::SetActionID(const char* szNew)
{
    m_ActionID = szNew;
}

bool StateActionHandlerType::GetPreProcessor()
{
    return m_PreProcessor;
}

void StateActionHandlerType::SetPreProcessor(bool bNew)
{
    m_PreProcessor = bNew;
}

bool StateActionHandlerType::AutoFillTypeInfo()
{
    return true;
}

void StateActionHandlerType::AddDoc(zelkString sNew)
{
    m_DocList.push_back(sNew);
}

void StateActionHandlerType::ClearDoc()
{
    m_DocList.clear();
}

void StateActionHandlerType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"ActionID", "PreProcessor"}, &QuoteXPathValue));
}

void StateActionHandlerType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_Parameters != nullptr)
        m_Parameters->ReleaseDocumentReference(pData);
}
