// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaptureDocType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CaptureDocEntryType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CaptureDocType

CaptureDocType::CaptureDocType(bool bBuildFromScratch)
    : CaptureDocType(bBuildFromScratch, "CaptureDoc")
{
}

CaptureDocType::CaptureDocType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

CaptureDocType::~CaptureDocType()
{
    ClearCapture();
}

zelkString CaptureDocType::GetElementPredicate()
{
    return zelkString();
}

void CaptureDocType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CaptureDocType::GetBaseType()
{
    return "CaptureDocType";
}

void CaptureDocType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool CaptureDocType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/Capture";
                if (pMergeData->LoadNodeList("Capture", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddCapture(pMergeData, nullptr);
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

zelkString CaptureDocType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CaptureDocType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CaptureDocType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CaptureDocType* pCopy = new CaptureDocType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CaptureDocType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CaptureList)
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

bool CaptureDocType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CaptureList)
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

bool CaptureDocType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CaptureDocType& self = static_cast<CaptureDocType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_CaptureList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool CaptureDocType::UpdateContainedData()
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
            const zelkString sListId = element.Query() + "/Capture";
            if (m_ContainedData->LoadNodeList("Capture", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_CaptureList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_CaptureList[i];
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

bool CaptureDocType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Capture")
                AddCapture(m_ContainedData, pChild);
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

void CaptureDocType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CaptureDocType& self = static_cast<CaptureDocType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Capture"))
            reader.ReadChildEntry(self.NewCaptureEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Capture"))
            DataClassSupport::AppendToList(self.m_CaptureList, reader.TakeChildEntry<CaptureDocEntryType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCaptureDocTypeText(typeid(CaptureDocType), &CaptureDocType::WriteMembersText);
const DataEventRegistration kCaptureDocTypeEvents(typeid(CaptureDocType), &CaptureDocType::ReadMemberEvents);
} // namespace

void CaptureDocType::ResetDataMembers()
{
    ClearCapture();
}

int CaptureDocType::GetCaptureLength()
{
    return static_cast<int>(m_CaptureList.size());
}

CaptureDocEntryType* CaptureDocType::GetCapture(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_CaptureList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_CaptureList.size()))
    {
        CaptureDocEntryType* pEntry = new CaptureDocEntryType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Capture",
                                      "CaptureDocEntryType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("Capture");
        m_CaptureList.push_back(pEntry);
    }
    return static_cast<CaptureDocEntryType*>(m_CaptureList[static_cast<size_t>(Index)]);
}

void CaptureDocType::AddNewCapture(CaptureDocEntryType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("Capture");
    m_CaptureList.push_back(szNew);
}

bool CaptureDocType::AutoFillTypeInfo()
{
    return true;
}

bool CaptureDocType::AddCapture(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    CaptureDocEntryType* pEntry = NewCaptureEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_CaptureList, pEntry);
    return true;
}

CaptureDocEntryType* CaptureDocType::NewCaptureEntry()
{
    CaptureDocEntryType* pEntry = MakeNamed<CaptureDocEntryType>(m_bBuildFromScratch, "Capture");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void CaptureDocType::ClearCapture()
{
    DataClassSupport::DeleteEntries(m_CaptureList);
}

void CaptureDocType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_CaptureList)
    {
        if (pEntry != nullptr)
            static_cast<CaptureDocEntryType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
