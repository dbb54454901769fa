// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ReferenceListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ReferenceType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ReferenceListType

ReferenceListType::ReferenceListType(bool bBuildFromScratch)
    : ReferenceListType(bBuildFromScratch, "ReferenceList")
{
}

ReferenceListType::ReferenceListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ReferenceListType::~ReferenceListType()
{
    ClearReference();
}

zelkString ReferenceListType::GetElementPredicate()
{
    return zelkString();
}

void ReferenceListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ReferenceListType::GetBaseType()
{
    return "ReferenceListType";
}

void ReferenceListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ReferenceListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/Reference";
                if (pMergeData->LoadNodeList("Reference", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddReference(pMergeData, nullptr);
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

zelkString ReferenceListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ReferenceListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ReferenceListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ReferenceListType* pCopy = new ReferenceListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ReferenceListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ReferenceList)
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

bool ReferenceListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ReferenceList)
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

bool ReferenceListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ReferenceListType& self = static_cast<ReferenceListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ReferenceList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool ReferenceListType::UpdateContainedData()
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
            const zelkString sListId = element.Query() + "/Reference";
            if (m_ContainedData->LoadNodeList("Reference", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_ReferenceList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_ReferenceList[i];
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

bool ReferenceListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Reference")
                AddReference(m_ContainedData, pChild);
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

void ReferenceListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ReferenceListType& self = static_cast<ReferenceListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Reference"))
            reader.ReadChildEntry(self.NewReferenceEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Reference"))
            DataClassSupport::AppendToList(self.m_ReferenceList, reader.TakeChildEntry<ReferenceType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kReferenceListTypeText(typeid(ReferenceListType), &ReferenceListType::WriteMembersText);
const DataEventRegistration kReferenceListTypeEvents(typeid(ReferenceListType), &ReferenceListType::ReadMemberEvents);
} // namespace

void ReferenceListType::ResetDataMembers()
{
    ClearReference();
}

int ReferenceListType::GetReferenceLength()
{
    return static_cast<int>(m_ReferenceList.size());
}

ReferenceType* ReferenceListType::GetReference(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_ReferenceList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_ReferenceList.size()))
    {
        ReferenceType* pEntry = new ReferenceType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Reference",
                                      "ReferenceType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("Reference");
        m_ReferenceList.push_back(pEntry);
    }
    return static_cast<ReferenceType*>(m_ReferenceList[static_cast<size_t>(Index)]);
}

void ReferenceListType::AddNewReference(ReferenceType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("Reference");
    m_ReferenceList.push_back(szNew);
}

bool ReferenceListType::AutoFillTypeInfo()
{
    return true;
}

bool ReferenceListType::AddReference(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    ReferenceType* pEntry = NewReferenceEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_ReferenceList, pEntry);
    return true;
}

ReferenceType* ReferenceListType::NewReferenceEntry()
{
    ReferenceType* pEntry = MakeNamed<ReferenceType>(m_bBuildFromScratch, "Reference");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void ReferenceListType::ClearReference()
{
    DataClassSupport::DeleteEntries(m_ReferenceList);
}

void ReferenceListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ReferenceList)
    {
        if (pEntry != nullptr)
            static_cast<ReferenceType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
