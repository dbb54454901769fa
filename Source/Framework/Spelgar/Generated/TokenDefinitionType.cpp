// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TokenDefinitionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "XMLDataWrapper.h"

// TokenDefinitionType

TokenDefinitionType::TokenDefinitionType(bool bBuildFromScratch)
    : TypedDataContainer(bBuildFromScratch), m_bAutoFillTypeInfo(false)
{
    SetContainerName("TokenDefinition");
}

TokenDefinitionType::~TokenDefinitionType()
{
}

zelkString TokenDefinitionType::GetElementPredicate()
{
    return zelkString();
}

void TokenDefinitionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString TokenDefinitionType::GetBaseType()
{
    return "TokenDefinitionType";
}

void TokenDefinitionType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool TokenDefinitionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString TokenDefinitionType::GetAttributeList()
{
    return zelkString();
}

ParameterList* TokenDefinitionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* TokenDefinitionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TokenDefinitionType* pCopy = new TokenDefinitionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TokenDefinitionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool TokenDefinitionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        pPassedCurrent = element.Finish();
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool TokenDefinitionType::UpdateContainedData()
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
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool TokenDefinitionType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        return true;
    }
    catch (...)
    {
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void TokenDefinitionType::ResetDataMembers()
{
}

bool TokenDefinitionType::AutoFillTypeInfo()
{
    return true;
}
