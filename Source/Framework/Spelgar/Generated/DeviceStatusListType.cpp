// Generated from Descriptions/DeviceStatusTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DeviceStatusListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StatusDetailType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DeviceStatusListType

DeviceStatusListType::DeviceStatusListType(bool bBuildFromScratch)
    : DeviceStatusListType(bBuildFromScratch, "DeviceStatusList")
{
}

DeviceStatusListType::DeviceStatusListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

DeviceStatusListType::~DeviceStatusListType()
{
    ClearStatusDetail();
}

zelkString DeviceStatusListType::GetElementPredicate()
{
    return zelkString();
}

void DeviceStatusListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DeviceStatusListType::GetBaseType()
{
    return "DeviceStatusListType";
}

void DeviceStatusListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool DeviceStatusListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/StatusDetail";
                if (pMergeData->LoadNodeList("StatusDetail", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddStatusDetail(pMergeData, nullptr);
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

zelkString DeviceStatusListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* DeviceStatusListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* DeviceStatusListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    DeviceStatusListType* pCopy = new DeviceStatusListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool DeviceStatusListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_StatusDetailList)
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

bool DeviceStatusListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_StatusDetailList)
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

bool DeviceStatusListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    DeviceStatusListType& self = static_cast<DeviceStatusListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_StatusDetailList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool DeviceStatusListType::UpdateContainedData()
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
            const zelkString sListId = element.Query() + "/StatusDetail";
            if (m_ContainedData->LoadNodeList("StatusDetail", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_StatusDetailList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_StatusDetailList[i];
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

bool DeviceStatusListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "StatusDetail")
                AddStatusDetail(m_ContainedData, pChild);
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

void DeviceStatusListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DeviceStatusListType& self = static_cast<DeviceStatusListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("StatusDetail"))
            reader.ReadChildEntry(self.NewStatusDetailEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("StatusDetail"))
            DataClassSupport::AppendToList(self.m_StatusDetailList, reader.TakeChildEntry<StatusDetailType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kDeviceStatusListTypeText(typeid(DeviceStatusListType), &DeviceStatusListType::WriteMembersText);
const DataEventRegistration kDeviceStatusListTypeEvents(typeid(DeviceStatusListType), &DeviceStatusListType::ReadMemberEvents);
} // namespace

void DeviceStatusListType::ResetDataMembers()
{
    ClearStatusDetail();
}

int DeviceStatusListType::GetStatusDetailLength()
{
    return static_cast<int>(m_StatusDetailList.size());
}

StatusDetailType* DeviceStatusListType::GetStatusDetail(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_StatusDetailList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_StatusDetailList.size()))
    {
        StatusDetailType* pEntry = new StatusDetailType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "StatusDetail",
                                      "StatusDetailType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("StatusDetail");
        m_StatusDetailList.push_back(pEntry);
    }
    return static_cast<StatusDetailType*>(m_StatusDetailList[static_cast<size_t>(Index)]);
}

void DeviceStatusListType::AddNewStatusDetail(StatusDetailType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("StatusDetail");
    m_StatusDetailList.push_back(szNew);
}

bool DeviceStatusListType::AutoFillTypeInfo()
{
    return true;
}

bool DeviceStatusListType::AddStatusDetail(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    StatusDetailType* pEntry = NewStatusDetailEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_StatusDetailList, pEntry);
    return true;
}

StatusDetailType* DeviceStatusListType::NewStatusDetailEntry()
{
    StatusDetailType* pEntry = MakeNamed<StatusDetailType>(m_bBuildFromScratch, "StatusDetail");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void DeviceStatusListType::ClearStatusDetail()
{
    DataClassSupport::DeleteEntries(m_StatusDetailList);
}

void DeviceStatusListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_StatusDetailList)
    {
        if (pEntry != nullptr)
            static_cast<StatusDetailType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
