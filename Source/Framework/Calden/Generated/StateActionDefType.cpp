// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StateActionMapType.h"
#include "StateClassFactoryType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateActionDefType

StateActionDefType::StateActionDefType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_ActionMap(nullptr),
      m_ClassFactory(nullptr)
{
    SetContainerName("StateActionDef");
}

StateActionDefType::~StateActionDefType()
{
    delete m_ActionMap;
    delete m_ClassFactory;
}

zelkString StateActionDefType::GetElementPredicate()
{
    return zelkString();
}

void StateActionDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StateActionDefType::GetBaseType()
{
    return "StateActionDefType";
}

void StateActionDefType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StateActionDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ActionMap", 0))
            {
                pMergeData->SelectNode("ActionMap", 0);
                if (m_ActionMap != nullptr && m_ActionMap->Valid())
                {
                    m_ActionMap->SetContainerName("ActionMap");
                    m_ActionMap->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ActionMap == nullptr)
                        m_ActionMap = new StateActionMapType(false);
                    m_ActionMap->SetContainerName("ActionMap");
                    m_ActionMap->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ActionMap->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("ClassFactory", 0))
            {
                pMergeData->SelectNode("ClassFactory", 0);
                if (m_ClassFactory != nullptr && m_ClassFactory->Valid())
                {
                    m_ClassFactory->SetContainerName("ClassFactory");
                    m_ClassFactory->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ClassFactory == nullptr)
                        m_ClassFactory = new StateClassFactoryType(false);
                    m_ClassFactory->SetContainerName("ClassFactory");
                    m_ClassFactory->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ClassFactory->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString StateActionDefType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StateActionDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StateActionDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionDefType* pCopy = new StateActionDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ActionMap != nullptr)
            bResult = m_ActionMap->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_ClassFactory != nullptr)
            bResult = m_ClassFactory->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateActionDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ActionMap != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ActionMap->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_ClassFactory != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ClassFactory->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool StateActionDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateActionDefType& self = static_cast<StateActionDefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_ActionMap != nullptr && !writer.Child(*self.m_ActionMap))
        return false;
    if (self.m_ClassFactory != nullptr && !writer.Child(*self.m_ClassFactory))
        return false;
    return true;
}

bool StateActionDefType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("ActionMap", 0) && m_ActionMap != nullptr)
            m_ActionMap->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("ClassFactory", 0) && m_ClassFactory != nullptr)
            m_ClassFactory->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool StateActionDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ActionMap")
            {
                if (m_ActionMap == nullptr)
                    m_ActionMap = new StateActionMapType(false);
                m_ActionMap->SetContainerName("ActionMap");
                m_ActionMap->SetFeatureID(GetFeatureID());
                m_ActionMap->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ClassFactory")
            {
                if (m_ClassFactory == nullptr)
                    m_ClassFactory = new StateClassFactoryType(false);
                m_ClassFactory->SetContainerName("ClassFactory");
                m_ClassFactory->SetFeatureID(GetFeatureID());
                m_ClassFactory->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void StateActionDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionDefType& self = static_cast<StateActionDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ActionMap"))
            reader.ReadChildObject(self.m_ActionMap, "ActionMap", self.m_sFeatureID);
        else if (reader.ChildIs("ClassFactory"))
            reader.ReadChildObject(self.m_ClassFactory, "ClassFactory", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStateActionDefTypeText(typeid(StateActionDefType), &StateActionDefType::WriteMembersText);
const DataEventRegistration kStateActionDefTypeEvents(typeid(StateActionDefType), &StateActionDefType::ReadMemberEvents);
} // namespace

void StateActionDefType::ResetDataMembers()
{
    if (m_ActionMap != nullptr)
        m_ActionMap->ResetDataMembers();
    if (m_ClassFactory != nullptr)
        m_ClassFactory->ResetDataMembers();
}

StateActionMapType* StateActionDefType::GetActionMap()
{
    return m_ActionMap;
}

void StateActionDefType::SetActionMap(StateActionMapType* szNew)
{
    if (m_ActionMap != szNew)
        delete m_ActionMap;
    m_ActionMap = szNew;
}

StateClassFactoryType* StateActionDefType::GetClassFactory()
{
    return m_ClassFactory;
}

void StateActionDefType::SetClassFactory(StateClassFactoryType* szNew)
{
    if (m_ClassFactory != szNew)
        delete m_ClassFactory;
    m_ClassFactory = szNew;
}

bool StateActionDefType::AutoFillTypeInfo()
{
    return true;
}

void StateActionDefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ActionMap != nullptr)
        m_ActionMap->ReleaseDocumentReference(pData);
    if (m_ClassFactory != nullptr)
        m_ClassFactory->ReleaseDocumentReference(pData);
}
