// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CashDevicesType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CassetteDefinitionType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TokenDefinitionType.h"
#include "XMLDataWrapper.h"

// CashDevicesType

CashDevicesType::CashDevicesType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_TokenDefinition(nullptr),
      m_CassetteDefinition(nullptr)
{
    SetContainerName("CashDevices");
}

CashDevicesType::~CashDevicesType()
{
    delete m_TokenDefinition;
    delete m_CassetteDefinition;
}

zelkString CashDevicesType::GetElementPredicate()
{
    return zelkString();
}

void CashDevicesType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CashDevicesType::GetBaseType()
{
    return "CashDevicesType";
}

void CashDevicesType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool CashDevicesType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("TokenDefinition", 0))
            {
                pMergeData->SelectNode("TokenDefinition", 0);
                if (m_TokenDefinition != nullptr && m_TokenDefinition->Valid())
                {
                    m_TokenDefinition->SetContainerName("TokenDefinition");
                    m_TokenDefinition->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_TokenDefinition == nullptr)
                        m_TokenDefinition = new TokenDefinitionType(false);
                    m_TokenDefinition->SetContainerName("TokenDefinition");
                    m_TokenDefinition->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_TokenDefinition->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("CassetteDefinition", 0))
            {
                pMergeData->SelectNode("CassetteDefinition", 0);
                if (m_CassetteDefinition != nullptr && m_CassetteDefinition->Valid())
                {
                    m_CassetteDefinition->SetContainerName("CassetteDefinition");
                    m_CassetteDefinition->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_CassetteDefinition == nullptr)
                        m_CassetteDefinition = new CassetteDefinitionType(false);
                    m_CassetteDefinition->SetContainerName("CassetteDefinition");
                    m_CassetteDefinition->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_CassetteDefinition->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString CashDevicesType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CashDevicesType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CashDevicesType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CashDevicesType* pCopy = new CashDevicesType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CashDevicesType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_TokenDefinition != nullptr)
            bResult = m_TokenDefinition->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_CassetteDefinition != nullptr)
            bResult = m_CassetteDefinition->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CashDevicesType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_TokenDefinition != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_TokenDefinition->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_CassetteDefinition != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_CassetteDefinition->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool CashDevicesType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CashDevicesType& self = static_cast<CashDevicesType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_TokenDefinition != nullptr && !writer.Child(*self.m_TokenDefinition))
        return false;
    if (self.m_CassetteDefinition != nullptr && !writer.Child(*self.m_CassetteDefinition))
        return false;
    return true;
}

bool CashDevicesType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("TokenDefinition", 0) && m_TokenDefinition != nullptr)
            m_TokenDefinition->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("CassetteDefinition", 0) && m_CassetteDefinition != nullptr)
            m_CassetteDefinition->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool CashDevicesType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "TokenDefinition")
            {
                if (m_TokenDefinition == nullptr)
                    m_TokenDefinition = new TokenDefinitionType(false);
                m_TokenDefinition->SetContainerName("TokenDefinition");
                m_TokenDefinition->SetFeatureID(GetFeatureID());
                m_TokenDefinition->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "CassetteDefinition")
            {
                if (m_CassetteDefinition == nullptr)
                    m_CassetteDefinition = new CassetteDefinitionType(false);
                m_CassetteDefinition->SetContainerName("CassetteDefinition");
                m_CassetteDefinition->SetFeatureID(GetFeatureID());
                m_CassetteDefinition->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void CashDevicesType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CashDevicesType& self = static_cast<CashDevicesType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("TokenDefinition"))
            reader.ReadChildObject(self.m_TokenDefinition, "TokenDefinition", self.m_sFeatureID);
        else if (reader.ChildIs("CassetteDefinition"))
            reader.ReadChildObject(self.m_CassetteDefinition, "CassetteDefinition", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCashDevicesTypeText(typeid(CashDevicesType), &CashDevicesType::WriteMembersText);
const DataEventRegistration kCashDevicesTypeEvents(typeid(CashDevicesType), &CashDevicesType::ReadMemberEvents);
} // namespace

void CashDevicesType::ResetDataMembers()
{
    if (m_TokenDefinition != nullptr)
        m_TokenDefinition->ResetDataMembers();
    if (m_CassetteDefinition != nullptr)
        m_CassetteDefinition->ResetDataMembers();
}

TokenDefinitionType* CashDevicesType::GetTokenDefinition()
{
    return m_TokenDefinition;
}

void CashDevicesType::SetTokenDefinition(TokenDefinitionType* szNew)
{
    if (m_TokenDefinition != szNew)
        delete m_TokenDefinition;
    m_TokenDefinition = szNew;
}

CassetteDefinitionType* CashDevicesType::GetCassetteDefinition()
{
    return m_CassetteDefinition;
}

void CashDevicesType::SetCassetteDefinition(CassetteDefinitionType* szNew)
{
    if (m_CassetteDefinition != szNew)
        delete m_CassetteDefinition;
    m_CassetteDefinition = szNew;
}

bool CashDevicesType::AutoFillTypeInfo()
{
    return true;
}

void CashDevicesType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_TokenDefinition != nullptr)
        m_TokenDefinition->ReleaseDocumentReference(pData);
    if (m_CassetteDefinition != nullptr)
        m_CassetteDefinition->ReleaseDocumentReference(pData);
}
