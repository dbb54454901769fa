// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "VariableWeightListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "VariableWeightRecordType.h"
#include "XMLDataWrapper.h"

// VariableWeightListType

VariableWeightListType::VariableWeightListType(bool bBuildFromScratch)
    : VariableWeightListType(bBuildFromScratch, "VariableWeight")
{
}

VariableWeightListType::VariableWeightListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

VariableWeightListType::~VariableWeightListType()
{
    ClearVWRecord();
}

zelkString VariableWeightListType::GetElementPredicate()
{
    return zelkString();
}

void VariableWeightListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString VariableWeightListType::GetBaseType()
{
    return "VariableWeightListType";
}

void VariableWeightListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool VariableWeightListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/VWRecord";
                if (pMergeData->LoadNodeList("VWRecord", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddVWRecord(pMergeData, nullptr);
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

zelkString VariableWeightListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* VariableWeightListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* VariableWeightListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    VariableWeightListType* pCopy = new VariableWeightListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool VariableWeightListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_VWRecordList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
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

bool VariableWeightListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_VWRecordList)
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

bool VariableWeightListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    VariableWeightListType& self = static_cast<VariableWeightListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_VWRecordList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool VariableWeightListType::UpdateContainedData()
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
        {
            const zelkString sListId = element.Query() + "/VWRecord";
            if (m_ContainedData->LoadNodeList("VWRecord", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_VWRecordList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_VWRecordList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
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

bool VariableWeightListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "VWRecord")
                AddVWRecord(m_ContainedData, pChild);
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

void VariableWeightListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    VariableWeightListType& self = static_cast<VariableWeightListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("VWRecord"))
            reader.ReadChildEntry(self.NewVWRecordEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("VWRecord"))
            DataClassSupport::AppendToList(self.m_VWRecordList, reader.TakeChildEntry<VariableWeightRecordType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kVariableWeightListTypeText(typeid(VariableWeightListType), &VariableWeightListType::WriteMembersText);
const DataEventRegistration kVariableWeightListTypeEvents(typeid(VariableWeightListType), &VariableWeightListType::ReadMemberEvents);
} // namespace

void VariableWeightListType::ResetDataMembers()
{
    ClearVWRecord();
}

int VariableWeightListType::GetVWRecordLength()
{
    return static_cast<int>(m_VWRecordList.size());
}

VariableWeightRecordType* VariableWeightListType::GetVWRecord(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_VWRecordList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_VWRecordList.size()))
    {
        VariableWeightRecordType* pEntry = new VariableWeightRecordType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "VWRecord",
                                      "VariableWeightRecordType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("VWRecord");
        m_VWRecordList.push_back(pEntry);
    }
    return static_cast<VariableWeightRecordType*>(m_VWRecordList[static_cast<size_t>(Index)]);
}

void VariableWeightListType::AddNewVWRecord(VariableWeightRecordType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("VWRecord");
    m_VWRecordList.push_back(szNew);
}

bool VariableWeightListType::AutoFillTypeInfo()
{
    return true;
}

bool VariableWeightListType::AddVWRecord(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    VariableWeightRecordType* pEntry = NewVWRecordEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_VWRecordList, pEntry);
    return true;
}

VariableWeightRecordType* VariableWeightListType::NewVWRecordEntry()
{
    VariableWeightRecordType* pEntry = MakeNamed<VariableWeightRecordType>(m_bBuildFromScratch, "VWRecord");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void VariableWeightListType::ClearVWRecord()
{
    DataClassSupport::DeleteEntries(m_VWRecordList);
}

void VariableWeightListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_VWRecordList)
    {
        if (pEntry != nullptr)
            static_cast<VariableWeightRecordType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
