// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureReferenceMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructureRefMapType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureReferenceMapType

StructureReferenceMapType::StructureReferenceMapType(bool bBuildFromScratch)
    : StructureReferenceMapType(bBuildFromScratch, "StructureReferenceMap")
{
}

StructureReferenceMapType::StructureReferenceMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructureReferenceMapType::~StructureReferenceMapType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapReferenceMapList, m_ReferenceMapList);
}

zelkString StructureReferenceMapType::GetElementPredicate()
{
    return zelkString();
}

void StructureReferenceMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StructureReferenceMapType::GetBaseType()
{
    return "StructureReferenceMapType";
}

void StructureReferenceMapType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StructureReferenceMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/ReferenceMap";
                if (pMergeData->LoadNodeList("ReferenceMap", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Index", 0);
                            MergeElement(sFeatureID, m_MapReferenceMapList, m_ReferenceMapList, pMergeData,
                                         new StructureRefMapType(false), sKey, "Index", "ReferenceMap");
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

zelkString StructureReferenceMapType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StructureReferenceMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StructureReferenceMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructureReferenceMapType* pCopy = new StructureReferenceMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructureReferenceMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ReferenceMapList)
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

bool StructureReferenceMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ReferenceMapList)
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

bool StructureReferenceMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructureReferenceMapType& self = static_cast<StructureReferenceMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ReferenceMapList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StructureReferenceMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ReferenceMapList)
        {
            if (pEntry == nullptr)
                continue;
            StructureRefMapType* pTyped = static_cast<StructureRefMapType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ReferenceMap", pTyped->GetElementPredicate());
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

bool StructureReferenceMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ReferenceMap")
                AddReferenceMap(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Index"));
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

void StructureReferenceMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureReferenceMapType& self = static_cast<StructureReferenceMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ReferenceMap"))
            reader.ReadChildEntry(self.NewReferenceMapEntry(), reader.ChildAttribute("Index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ReferenceMap"))
            self.KeepReferenceMapEntry(reader.TakeChildEntry<StructureRefMapType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructureReferenceMapTypeText(typeid(StructureReferenceMapType), &StructureReferenceMapType::WriteMembersText);
const DataEventRegistration kStructureReferenceMapTypeEvents(typeid(StructureReferenceMapType), &StructureReferenceMapType::ReadMemberEvents);
} // namespace

void StructureReferenceMapType::ResetDataMembers()
{
    ClearReferenceMap();
}

int StructureReferenceMapType::GetReferenceMapLength()
{
    return static_cast<int>(m_ReferenceMapList.size());
}

StructureRefMapType* StructureReferenceMapType::GetReferenceMap(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ReferenceMapList.size()))
        return nullptr;
    return static_cast<StructureRefMapType*>(m_ReferenceMapList[static_cast<size_t>(Index)]);
}

StructureRefMapType* StructureReferenceMapType::GetReferenceMap(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapReferenceMapList.getValue(sName, pEntry);
    return static_cast<StructureRefMapType*>(pEntry);
}

void StructureReferenceMapType::AddNewReferenceMap(StructureRefMapType* szNew, const zelkString& sName)
{
    m_MapReferenceMapList.setValue(sName, szNew);
    m_ReferenceMapList.push_back(szNew);
}

bool StructureReferenceMapType::RemoveReferenceMap(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ReferenceMapList.begin(); it != m_ReferenceMapList.end(); ++it)
    {
        StructureRefMapType* pEntry = static_cast<StructureRefMapType*>(*it);
        if (pEntry == nullptr || pEntry->GetIndex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ReferenceMapList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapReferenceMapList, pEntry);
        delete pEntry;
        m_MapReferenceMapList.remove(sName);
        return true;
    }
    m_MapReferenceMapList.remove(sName);
    return false;
}

bool StructureReferenceMapType::AutoFillTypeInfo()
{
    return true;
}

bool StructureReferenceMapType::AddReferenceMap(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StructureRefMapType* pEntry = NewReferenceMapEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepReferenceMapEntry(pEntry, sName);
}

StructureRefMapType* StructureReferenceMapType::NewReferenceMapEntry()
{
    StructureRefMapType* pEntry = MakeNamed<StructureRefMapType>(m_bBuildFromScratch, "ReferenceMap");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StructureReferenceMapType::KeepReferenceMapEntry(StructureRefMapType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapReferenceMapList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ReferenceMap, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ReferenceMapList, pEntry);
    return true;
}

void StructureReferenceMapType::ClearReferenceMap()
{
    DataClassSupport::DeleteEntries(m_MapReferenceMapList, m_ReferenceMapList);
}

void StructureReferenceMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ReferenceMapList)
    {
        if (pEntry != nullptr)
            static_cast<StructureRefMapType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
