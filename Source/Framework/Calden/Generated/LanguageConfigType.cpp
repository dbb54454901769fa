// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LanguageConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LanguageListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LanguageConfigType

LanguageConfigType::LanguageConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_LanguageList(nullptr)
{
    SetContainerName("LanguageConfig");
}

LanguageConfigType::~LanguageConfigType()
{
    delete m_LanguageList;
}

zelkString LanguageConfigType::GetElementPredicate()
{
    return zelkString();
}

void LanguageConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString LanguageConfigType::GetBaseType()
{
    return "LanguageConfigType";
}

void LanguageConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool LanguageConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("LanguageList", 0))
            {
                pMergeData->SelectNode("LanguageList", 0);
                if (m_LanguageList != nullptr && m_LanguageList->Valid())
                {
                    m_LanguageList->SetContainerName("LanguageList");
                    m_LanguageList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_LanguageList == nullptr)
                        m_LanguageList = new LanguageListType(false);
                    m_LanguageList->SetContainerName("LanguageList");
                    m_LanguageList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_LanguageList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString LanguageConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LanguageConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* LanguageConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LanguageConfigType* pCopy = new LanguageConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LanguageConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_LanguageList != nullptr)
            bResult = m_LanguageList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool LanguageConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_LanguageList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_LanguageList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool LanguageConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LanguageConfigType& self = static_cast<LanguageConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_LanguageList != nullptr && !writer.Child(*self.m_LanguageList))
        return false;
    return true;
}

bool LanguageConfigType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("LanguageList", 0) && m_LanguageList != nullptr)
            m_LanguageList->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool LanguageConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "LanguageList")
            {
                if (m_LanguageList == nullptr)
                    m_LanguageList = new LanguageListType(false);
                m_LanguageList->SetContainerName("LanguageList");
                m_LanguageList->SetFeatureID(GetFeatureID());
                m_LanguageList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void LanguageConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LanguageConfigType& self = static_cast<LanguageConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("LanguageList"))
            reader.ReadChildObject(self.m_LanguageList, "LanguageList", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLanguageConfigTypeText(typeid(LanguageConfigType), &LanguageConfigType::WriteMembersText);
const DataEventRegistration kLanguageConfigTypeEvents(typeid(LanguageConfigType), &LanguageConfigType::ReadMemberEvents);
} // namespace

void LanguageConfigType::ResetDataMembers()
{
    if (m_LanguageList != nullptr)
        m_LanguageList->ResetDataMembers();
}

LanguageListType* LanguageConfigType::GetLanguageList()
{
    return m_LanguageList;
}

void LanguageConfigType::SetLanguageList(LanguageListType* szNew)
{
    if (m_LanguageList != szNew)
        delete m_LanguageList;
    m_LanguageList = szNew;
}

bool LanguageConfigType::AutoFillTypeInfo()
{
    return true;
}

void LanguageConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_LanguageList != nullptr)
        m_LanguageList->ReleaseDocumentReference(pData);
}
