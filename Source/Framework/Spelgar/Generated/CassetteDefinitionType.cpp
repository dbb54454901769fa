// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CassetteDefinitionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CassetteMapType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CassetteDefinitionType

CassetteDefinitionType::CassetteDefinitionType(bool bBuildFromScratch)
    : CassetteDefinitionType(bBuildFromScratch, "CassetteDefinition")
{
}

CassetteDefinitionType::CassetteDefinitionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

CassetteDefinitionType::~CassetteDefinitionType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapCassetteMapList, m_CassetteMapList);
}

zelkString CassetteDefinitionType::GetElementPredicate()
{
    return zelkString();
}

void CassetteDefinitionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CassetteDefinitionType::GetBaseType()
{
    return "CassetteDefinitionType";
}

void CassetteDefinitionType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool CassetteDefinitionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/CassetteMap";
                if (pMergeData->LoadNodeList("CassetteMap", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapCassetteMapList, m_CassetteMapList, pMergeData,
                                         new CassetteMapType(false), sKey, "id", "CassetteMap");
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

zelkString CassetteDefinitionType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CassetteDefinitionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CassetteDefinitionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CassetteDefinitionType* pCopy = new CassetteDefinitionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CassetteDefinitionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CassetteMapList)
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

bool CassetteDefinitionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CassetteMapList)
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

bool CassetteDefinitionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CassetteDefinitionType& self = static_cast<CassetteDefinitionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_CassetteMapList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool CassetteDefinitionType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_CassetteMapList)
        {
            if (pEntry == nullptr)
                continue;
            CassetteMapType* pTyped = static_cast<CassetteMapType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("CassetteMap", pTyped->GetElementPredicate());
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

bool CassetteDefinitionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "CassetteMap")
                AddCassetteMap(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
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

void CassetteDefinitionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CassetteDefinitionType& self = static_cast<CassetteDefinitionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("CassetteMap"))
            reader.ReadChildEntry(self.NewCassetteMapEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("CassetteMap"))
            self.KeepCassetteMapEntry(reader.TakeChildEntry<CassetteMapType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCassetteDefinitionTypeText(typeid(CassetteDefinitionType), &CassetteDefinitionType::WriteMembersText);
const DataEventRegistration kCassetteDefinitionTypeEvents(typeid(CassetteDefinitionType), &CassetteDefinitionType::ReadMemberEvents);
} // namespace

void CassetteDefinitionType::ResetDataMembers()
{
    ClearCassetteMap();
}

int CassetteDefinitionType::GetCassetteMapLength()
{
    return static_cast<int>(m_CassetteMapList.size());
}

CassetteMapType* CassetteDefinitionType::GetCassetteMap(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_CassetteMapList.size()))
        return nullptr;
    return static_cast<CassetteMapType*>(m_CassetteMapList[static_cast<size_t>(Index)]);
}

CassetteMapType* CassetteDefinitionType::GetCassetteMap(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapCassetteMapList.getValue(sName, pEntry);
    return static_cast<CassetteMapType*>(pEntry);
}

void CassetteDefinitionType::AddNewCassetteMap(CassetteMapType* szNew, const zelkString& sName)
{
    m_MapCassetteMapList.setValue(sName, szNew);
    m_CassetteMapList.push_back(szNew);
}

bool CassetteDefinitionType::RemoveCassetteMap(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_CassetteMapList.begin(); it != m_CassetteMapList.end(); ++it)
    {
        CassetteMapType* pEntry = static_cast<CassetteMapType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_CassetteMapList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapCassetteMapList, pEntry);
        delete pEntry;
        m_MapCassetteMapList.remove(sName);
        return true;
    }
    m_MapCassetteMapList.remove(sName);
    return false;
}

bool CassetteDefinitionType::AutoFillTypeInfo()
{
    return true;
}

bool CassetteDefinitionType::AddCassetteMap(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    CassetteMapType* pEntry = NewCassetteMapEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepCassetteMapEntry(pEntry, sName);
}

CassetteMapType* CassetteDefinitionType::NewCassetteMapEntry()
{
    CassetteMapType* pEntry = MakeNamed<CassetteMapType>(m_bBuildFromScratch, "CassetteMap");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool CassetteDefinitionType::KeepCassetteMapEntry(CassetteMapType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapCassetteMapList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for CassetteMap, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_CassetteMapList, pEntry);
    return true;
}

void CassetteDefinitionType::ClearCassetteMap()
{
    DataClassSupport::DeleteEntries(m_MapCassetteMapList, m_CassetteMapList);
}

void CassetteDefinitionType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_CassetteMapList)
    {
        if (pEntry != nullptr)
            static_cast<CassetteMapType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
