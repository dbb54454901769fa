// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigurationDefinitionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "OptionsConfigDefType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ConfigurationDefinitionType

ConfigurationDefinitionType::ConfigurationDefinitionType(bool bBuildFromScratch)
    : ConfigurationDefinitionType(bBuildFromScratch, "ConfigurationDefinition")
{
}

ConfigurationDefinitionType::ConfigurationDefinitionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ConfigurationDefinitionType::~ConfigurationDefinitionType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConfigDefList, m_ConfigDefList);
}

zelkString ConfigurationDefinitionType::GetElementPredicate()
{
    return zelkString();
}

void ConfigurationDefinitionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConfigurationDefinitionType::GetBaseType()
{
    return "ConfigurationDefinitionType";
}

void ConfigurationDefinitionType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ConfigurationDefinitionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/ConfigDef";
                if (pMergeData->LoadNodeList("ConfigDef", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapConfigDefList, m_ConfigDefList, pMergeData,
                                         new OptionsConfigDefType(false), sKey, "Name", "ConfigDef");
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

zelkString ConfigurationDefinitionType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ConfigurationDefinitionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ConfigurationDefinitionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigurationDefinitionType* pCopy = new ConfigurationDefinitionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ConfigurationDefinitionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigDefList)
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

bool ConfigurationDefinitionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ConfigDefList)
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

bool ConfigurationDefinitionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigurationDefinitionType& self = static_cast<ConfigurationDefinitionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ConfigDefList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool ConfigurationDefinitionType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ConfigDefList)
        {
            if (pEntry == nullptr)
                continue;
            OptionsConfigDefType* pTyped = static_cast<OptionsConfigDefType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ConfigDef", pTyped->GetElementPredicate());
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

bool ConfigurationDefinitionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ConfigDef")
                AddConfigDef(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void ConfigurationDefinitionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigurationDefinitionType& self = static_cast<ConfigurationDefinitionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ConfigDef"))
            reader.ReadChildEntry(self.NewConfigDefEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ConfigDef"))
            self.KeepConfigDefEntry(reader.TakeChildEntry<OptionsConfigDefType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kConfigurationDefinitionTypeText(typeid(ConfigurationDefinitionType), &ConfigurationDefinitionType::WriteMembersText);
const DataEventRegistration kConfigurationDefinitionTypeEvents(typeid(ConfigurationDefinitionType), &ConfigurationDefinitionType::ReadMemberEvents);
} // namespace

void ConfigurationDefinitionType::ResetDataMembers()
{
    ClearConfigDef();
}

int ConfigurationDefinitionType::GetConfigDefLength()
{
    return static_cast<int>(m_ConfigDefList.size());
}

OptionsConfigDefType* ConfigurationDefinitionType::GetConfigDef(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ConfigDefList.size()))
        return nullptr;
    return static_cast<OptionsConfigDefType*>(m_ConfigDefList[static_cast<size_t>(Index)]);
}

OptionsConfigDefType* ConfigurationDefinitionType::GetConfigDef(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapConfigDefList.getValue(sName, pEntry);
    return static_cast<OptionsConfigDefType*>(pEntry);
}

void ConfigurationDefinitionType::AddNewConfigDef(OptionsConfigDefType* szNew, const zelkString& sName)
{
    m_MapConfigDefList.setValue(sName, szNew);
    m_ConfigDefList.push_back(szNew);
}

bool ConfigurationDefinitionType::RemoveConfigDef(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConfigDefList.begin(); it != m_ConfigDefList.end(); ++it)
    {
        OptionsConfigDefType* pEntry = static_cast<OptionsConfigDefType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConfigDefList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapConfigDefList, pEntry);
        delete pEntry;
        m_MapConfigDefList.remove(sName);
        return true;
    }
    m_MapConfigDefList.remove(sName);
    return false;
}

bool ConfigurationDefinitionType::AutoFillTypeInfo()
{
    return true;
}

bool ConfigurationDefinitionType::AddConfigDef(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    OptionsConfigDefType* pEntry = NewConfigDefEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepConfigDefEntry(pEntry, sName);
}

OptionsConfigDefType* ConfigurationDefinitionType::NewConfigDefEntry()
{
    OptionsConfigDefType* pEntry = MakeNamed<OptionsConfigDefType>(m_bBuildFromScratch, "ConfigDef");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool ConfigurationDefinitionType::KeepConfigDefEntry(OptionsConfigDefType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapConfigDefList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ConfigDef, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConfigDefList, pEntry);
    return true;
}

void ConfigurationDefinitionType::ClearConfigDef()
{
    DataClassSupport::DeleteEntries(m_MapConfigDefList, m_ConfigDefList);
}

void ConfigurationDefinitionType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConfigDefList)
    {
        if (pEntry != nullptr)
            static_cast<OptionsConfigDefType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
