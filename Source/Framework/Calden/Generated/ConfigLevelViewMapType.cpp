// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigLevelViewMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ConfigLevelViewType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ConfigLevelViewMapType

ConfigLevelViewMapType::ConfigLevelViewMapType(bool bBuildFromScratch)
    : ConfigLevelViewMapType(bBuildFromScratch, "ConfigLevelViewMap")
{
}

ConfigLevelViewMapType::ConfigLevelViewMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ConfigLevelViewMapType::~ConfigLevelViewMapType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConfigLevelViewList, m_ConfigLevelViewList);
}

zelkString ConfigLevelViewMapType::GetElementPredicate()
{
    return zelkString();
}

void ConfigLevelViewMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConfigLevelViewMapType::GetBaseType()
{
    return "ConfigLevelViewMapType";
}

void ConfigLevelViewMapType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ConfigLevelViewMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/ConfigLevelView";
                if (pMergeData->LoadNodeList("ConfigLevelView", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Level", 0);
                            MergeElement(sFeatureID, m_MapConfigLevelViewList, m_ConfigLevelViewList, pMergeData,
                                         new ConfigLevelViewType(false), sKey, "Level", "ConfigLevelView");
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

zelkString ConfigLevelViewMapType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ConfigLevelViewMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ConfigLevelViewMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigLevelViewMapType* pCopy = new ConfigLevelViewMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ConfigLevelViewMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigLevelViewList)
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

bool ConfigLevelViewMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigLevelViewList)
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

bool ConfigLevelViewMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigLevelViewMapType& self = static_cast<ConfigLevelViewMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ConfigLevelViewList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool ConfigLevelViewMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ConfigLevelViewList)
        {
            if (pEntry == nullptr)
                continue;
            ConfigLevelViewType* pTyped = static_cast<ConfigLevelViewType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ConfigLevelView", pTyped->GetElementPredicate());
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

bool ConfigLevelViewMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ConfigLevelView")
                AddConfigLevelView(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Level"));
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

void ConfigLevelViewMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigLevelViewMapType& self = static_cast<ConfigLevelViewMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ConfigLevelView"))
            reader.ReadChildEntry(self.NewConfigLevelViewEntry(), reader.ChildAttribute("Level"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ConfigLevelView"))
            self.KeepConfigLevelViewEntry(reader.TakeChildEntry<ConfigLevelViewType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kConfigLevelViewMapTypeText(typeid(ConfigLevelViewMapType), &ConfigLevelViewMapType::WriteMembersText);
const DataEventRegistration kConfigLevelViewMapTypeEvents(typeid(ConfigLevelViewMapType), &ConfigLevelViewMapType::ReadMemberEvents);
} // namespace

void ConfigLevelViewMapType::ResetDataMembers()
{
    ClearConfigLevelView();
}

int ConfigLevelViewMapType::GetConfigLevelViewLength()
{
    return static_cast<int>(m_ConfigLevelViewList.size());
}

ConfigLevelViewType* ConfigLevelViewMapType::GetConfigLevelView(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ConfigLevelViewList.size()))
        return nullptr;
    return static_cast<ConfigLevelViewType*>(m_ConfigLevelViewList[static_cast<size_t>(Index)]);
}

ConfigLevelViewType* ConfigLevelViewMapType::GetConfigLevelView(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapConfigLevelViewList.getValue(sName, pEntry);
    return static_cast<ConfigLevelViewType*>(pEntry);
}

void ConfigLevelViewMapType::AddNewConfigLevelView(ConfigLevelViewType* szNew, const zelkString& sName)
{
    m_MapConfigLevelViewList.setValue(sName, szNew);
    m_ConfigLevelViewList.push_back(szNew);
}

bool ConfigLevelViewMapType::RemoveConfigLevelView(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConfigLevelViewList.begin(); it != m_ConfigLevelViewList.end(); ++it)
    {
        ConfigLevelViewType* pEntry = static_cast<ConfigLevelViewType*>(*it);
        if (pEntry == nullptr || pEntry->GetLevel() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConfigLevelViewList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapConfigLevelViewList, pEntry);
        delete pEntry;
        m_MapConfigLevelViewList.remove(sName);
        return true;
    }
    m_MapConfigLevelViewList.remove(sName);
    return false;
}

bool ConfigLevelViewMapType::AutoFillTypeInfo()
{
    return true;
}

bool ConfigLevelViewMapType::AddConfigLevelView(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ConfigLevelViewType* pEntry = NewConfigLevelViewEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepConfigLevelViewEntry(pEntry, sName);
}

ConfigLevelViewType* ConfigLevelViewMapType::NewConfigLevelViewEntry()
{
    ConfigLevelViewType* pEntry = MakeNamed<ConfigLevelViewType>(m_bBuildFromScratch, "ConfigLevelView");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool ConfigLevelViewMapType::KeepConfigLevelViewEntry(ConfigLevelViewType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapConfigLevelViewList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ConfigLevelView, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConfigLevelViewList, pEntry);
    return true;
}

void ConfigLevelViewMapType::ClearConfigLevelView()
{
    DataClassSupport::DeleteEntries(m_MapConfigLevelViewList, m_ConfigLevelViewList);
}

void ConfigLevelViewMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConfigLevelViewList)
    {
        if (pEntry != nullptr)
            static_cast<ConfigLevelViewType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
