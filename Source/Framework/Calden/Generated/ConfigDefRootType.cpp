// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigDefRootType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ConfigLevelViewMapType.h"
#include "ConfigurationDefinitionType.h"
#include "ConfigurationViewsType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ConfigDefRootType

ConfigDefRootType::ConfigDefRootType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false),
      m_ConfigurationDefinition(nullptr), m_ConfigurationViews(nullptr), m_ConfigLevelViewMap(nullptr)
{
    SetContainerName("ConfigDefRoot");
}

ConfigDefRootType::~ConfigDefRootType()
{
    delete m_ConfigurationDefinition;
    delete m_ConfigurationViews;
    delete m_ConfigLevelViewMap;
}

zelkString ConfigDefRootType::GetElementPredicate()
{
    return zelkString();
}

void ConfigDefRootType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConfigDefRootType::GetBaseType()
{
    return "ConfigDefRootType";
}

void ConfigDefRootType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ConfigDefRootType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ConfigurationDefinition", 0))
            {
                pMergeData->SelectNode("ConfigurationDefinition", 0);
                if (m_ConfigurationDefinition != nullptr && m_ConfigurationDefinition->Valid())
                {
                    m_ConfigurationDefinition->SetContainerName("ConfigurationDefinition");
                    m_ConfigurationDefinition->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ConfigurationDefinition == nullptr)
                        m_ConfigurationDefinition = new ConfigurationDefinitionType(false);
                    m_ConfigurationDefinition->SetContainerName("ConfigurationDefinition");
                    m_ConfigurationDefinition->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ConfigurationDefinition->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("ConfigurationViews", 0))
            {
                pMergeData->SelectNode("ConfigurationViews", 0);
                if (m_ConfigurationViews != nullptr && m_ConfigurationViews->Valid())
                {
                    m_ConfigurationViews->SetContainerName("ConfigurationViews");
                    m_ConfigurationViews->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ConfigurationViews == nullptr)
                        m_ConfigurationViews = new ConfigurationViewsType(false);
                    m_ConfigurationViews->SetContainerName("ConfigurationViews");
                    m_ConfigurationViews->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ConfigurationViews->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("ConfigLevelViewMap", 0))
            {
                pMergeData->SelectNode("ConfigLevelViewMap", 0);
                if (m_ConfigLevelViewMap != nullptr && m_ConfigLevelViewMap->Valid())
                {
                    m_ConfigLevelViewMap->SetContainerName("ConfigLevelViewMap");
                    m_ConfigLevelViewMap->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ConfigLevelViewMap == nullptr)
                        m_ConfigLevelViewMap = new ConfigLevelViewMapType(false);
                    m_ConfigLevelViewMap->SetContainerName("ConfigLevelViewMap");
                    m_ConfigLevelViewMap->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ConfigLevelViewMap->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString ConfigDefRootType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ConfigDefRootType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ConfigDefRootType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigDefRootType* pCopy = new ConfigDefRootType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ConfigDefRootType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ConfigurationDefinition != nullptr)
            bResult = m_ConfigurationDefinition->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_ConfigurationViews != nullptr)
            bResult = m_ConfigurationViews->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_ConfigLevelViewMap != nullptr)
            bResult = m_ConfigLevelViewMap->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ConfigDefRootType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ConfigurationDefinition != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ConfigurationDefinition->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_ConfigurationViews != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ConfigurationViews->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_ConfigLevelViewMap != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ConfigLevelViewMap->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool ConfigDefRootType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigDefRootType& self = static_cast<ConfigDefRootType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_ConfigurationDefinition != nullptr && !writer.Child(*self.m_ConfigurationDefinition))
        return false;
    if (self.m_ConfigurationViews != nullptr && !writer.Child(*self.m_ConfigurationViews))
        return false;
    if (self.m_ConfigLevelViewMap != nullptr && !writer.Child(*self.m_ConfigLevelViewMap))
        return false;
    return true;
}

bool ConfigDefRootType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("ConfigurationDefinition", 0) && m_ConfigurationDefinition != nullptr)
            m_ConfigurationDefinition->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("ConfigurationViews", 0) && m_ConfigurationViews != nullptr)
            m_ConfigurationViews->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("ConfigLevelViewMap", 0) && m_ConfigLevelViewMap != nullptr)
            m_ConfigLevelViewMap->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ConfigDefRootType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ConfigurationDefinition")
            {
                if (m_ConfigurationDefinition == nullptr)
                    m_ConfigurationDefinition = new ConfigurationDefinitionType(false);
                m_ConfigurationDefinition->SetContainerName("ConfigurationDefinition");
                m_ConfigurationDefinition->SetFeatureID(GetFeatureID());
                m_ConfigurationDefinition->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ConfigurationViews")
            {
                if (m_ConfigurationViews == nullptr)
                    m_ConfigurationViews = new ConfigurationViewsType(false);
                m_ConfigurationViews->SetContainerName("ConfigurationViews");
                m_ConfigurationViews->SetFeatureID(GetFeatureID());
                m_ConfigurationViews->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ConfigLevelViewMap")
            {
                if (m_ConfigLevelViewMap == nullptr)
                    m_ConfigLevelViewMap = new ConfigLevelViewMapType(false);
                m_ConfigLevelViewMap->SetContainerName("ConfigLevelViewMap");
                m_ConfigLevelViewMap->SetFeatureID(GetFeatureID());
                m_ConfigLevelViewMap->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void ConfigDefRootType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigDefRootType& self = static_cast<ConfigDefRootType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ConfigurationDefinition"))
            reader.ReadChildObject(self.m_ConfigurationDefinition, "ConfigurationDefinition", self.m_sFeatureID);
        else if (reader.ChildIs("ConfigurationViews"))
            reader.ReadChildObject(self.m_ConfigurationViews, "ConfigurationViews", self.m_sFeatureID);
        else if (reader.ChildIs("ConfigLevelViewMap"))
            reader.ReadChildObject(self.m_ConfigLevelViewMap, "ConfigLevelViewMap", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kConfigDefRootTypeText(typeid(ConfigDefRootType), &ConfigDefRootType::WriteMembersText);
const DataEventRegistration kConfigDefRootTypeEvents(typeid(ConfigDefRootType), &ConfigDefRootType::ReadMemberEvents);
} // namespace

void ConfigDefRootType::ResetDataMembers()
{
    if (m_ConfigurationDefinition != nullptr)
        m_ConfigurationDefinition->ResetDataMembers();
    if (m_ConfigurationViews != nullptr)
        m_ConfigurationViews->ResetDataMembers();
    if (m_ConfigLevelViewMap != nullptr)
        m_ConfigLevelViewMap->ResetDataMembers();
}

ConfigurationDefinitionType* ConfigDefRootType::GetConfigurationDefinition()
{
    return m_ConfigurationDefinition;
}

void ConfigDefRootType::SetConfigurationDefinition(ConfigurationDefinitionType* szNew)
{
    if (m_ConfigurationDefinition != szNew)
        delete m_ConfigurationDefinition;
    m_ConfigurationDefinition = szNew;
}

ConfigurationViewsType* ConfigDefRootType::GetConfigurationViews()
{
    return m_ConfigurationViews;
}

void ConfigDefRootType::SetConfigurationViews(ConfigurationViewsType* szNew)
{
    if (m_ConfigurationViews != szNew)
        delete m_ConfigurationViews;
    m_ConfigurationViews = szNew;
}

ConfigLevelViewMapType* ConfigDefRootType::GetConfigLevelViewMap()
{
    return m_ConfigLevelViewMap;
}

void ConfigDefRootType::SetConfigLevelViewMap(ConfigLevelViewMapType* szNew)
{
    if (m_ConfigLevelViewMap != szNew)
        delete m_ConfigLevelViewMap;
    m_ConfigLevelViewMap = szNew;
}

bool ConfigDefRootType::AutoFillTypeInfo()
{
    return true;
}

void ConfigDefRootType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ConfigurationDefinition != nullptr)
        m_ConfigurationDefinition->ReleaseDocumentReference(pData);
    if (m_ConfigurationViews != nullptr)
        m_ConfigurationViews->ReleaseDocumentReference(pData);
    if (m_ConfigLevelViewMap != nullptr)
        m_ConfigLevelViewMap->ReleaseDocumentReference(pData);
}
