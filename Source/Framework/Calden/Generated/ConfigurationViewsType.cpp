// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigurationViewsType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ConfigViewType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ConfigurationViewsType

ConfigurationViewsType::ConfigurationViewsType(bool bBuildFromScratch)
    : ConfigurationViewsType(bBuildFromScratch, "ConfigurationViews")
{
}

ConfigurationViewsType::ConfigurationViewsType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ConfigurationViewsType::~ConfigurationViewsType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConfigViewList, m_ConfigViewList);
}

zelkString ConfigurationViewsType::GetElementPredicate()
{
    return zelkString();
}

void ConfigurationViewsType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConfigurationViewsType::GetBaseType()
{
    return "ConfigurationViewsType";
}

void ConfigurationViewsType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ConfigurationViewsType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/ConfigView";
                if (pMergeData->LoadNodeList("ConfigView", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapConfigViewList, m_ConfigViewList, pMergeData,
                                         new ConfigViewType(false), sKey, "Name", "ConfigView");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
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

zelkString ConfigurationViewsType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ConfigurationViewsType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ConfigurationViewsType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigurationViewsType* pCopy = new ConfigurationViewsType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ConfigurationViewsType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigViewList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ConfigurationViewsType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigViewList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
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

bool ConfigurationViewsType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigurationViewsType& self = static_cast<ConfigurationViewsType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ConfigViewList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool ConfigurationViewsType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ConfigViewList)
        {
            if (pEntry == nullptr)
                continue;
            ConfigViewType* pTyped = static_cast<ConfigViewType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ConfigView", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ConfigurationViewsType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ConfigView")
                AddConfigView(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void ConfigurationViewsType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigurationViewsType& self = static_cast<ConfigurationViewsType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ConfigView"))
            reader.ReadChildEntry(self.NewConfigViewEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ConfigView"))
            self.KeepConfigViewEntry(reader.TakeChildEntry<ConfigViewType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kConfigurationViewsTypeText(typeid(ConfigurationViewsType), &ConfigurationViewsType::WriteMembersText);
const DataEventRegistration kConfigurationViewsTypeEvents(typeid(ConfigurationViewsType), &ConfigurationViewsType::ReadMemberEvents);
} // namespace

void ConfigurationViewsType::ResetDataMembers()
{
    ClearConfigView();
}

int ConfigurationViewsType::GetConfigViewLength()
{
    return static_cast<int>(m_ConfigViewList.size());
}

ConfigViewType* ConfigurationViewsType::GetConfigView(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ConfigViewList.size()))
        return nullptr;
    return static_cast<ConfigViewType*>(m_ConfigViewList[static_cast<size_t>(Index)]);
}

ConfigViewType* ConfigurationViewsType::GetConfigView(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapConfigViewList.getValue(sName, pEntry);
    return static_cast<ConfigViewType*>(pEntry);
}

void ConfigurationViewsType::AddNewConfigView(ConfigViewType* szNew, const zelkString& sName)
{
    m_MapConfigViewList.setValue(sName, szNew);
    m_ConfigViewList.push_back(szNew);
}

bool ConfigurationViewsType::RemoveConfigView(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConfigViewList.begin(); it != m_ConfigViewList.end(); ++it)
    {
        ConfigViewType* pEntry = static_cast<ConfigViewType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConfigViewList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapConfigViewList, pEntry);
        delete pEntry;
        m_MapConfigViewList.remove(sName);
        return true;
    }
    m_MapConfigViewList.remove(sName);
    return false;
}

bool ConfigurationViewsType::AutoFillTypeInfo()
{
    return true;
}

bool ConfigurationViewsType::AddConfigView(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ConfigViewType* pEntry = NewConfigViewEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepConfigViewEntry(pEntry, sName);
}

ConfigViewType* ConfigurationViewsType::NewConfigViewEntry()
{
    ConfigViewType* pEntry = MakeNamed<ConfigViewType>(m_bBuildFromScratch, "ConfigView");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool ConfigurationViewsType::KeepConfigViewEntry(ConfigViewType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapConfigViewList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ConfigView, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConfigViewList, pEntry);
    return true;
}

void ConfigurationViewsType::ClearConfigView()
{
    DataClassSupport::DeleteEntries(m_MapConfigViewList, m_ConfigViewList);
}

void ConfigurationViewsType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConfigViewList)
    {
        if (pEntry != nullptr)
            static_cast<ConfigViewType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
