// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "FilesListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CaptureFileConfigType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// FilesListType

FilesListType::FilesListType(bool bBuildFromScratch)
    : FilesListType(bBuildFromScratch, "Files")
{
}

FilesListType::FilesListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

FilesListType::~FilesListType()
{
    ClearFile();
}

zelkString FilesListType::GetElementPredicate()
{
    return zelkString();
}

void FilesListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString FilesListType::GetBaseType()
{
    return "FilesListType";
}

void FilesListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool FilesListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/File";
                if (pMergeData->LoadNodeList("File", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddFile(pMergeData, nullptr);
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

zelkString FilesListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* FilesListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* FilesListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    FilesListType* pCopy = new FilesListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool FilesListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_FileList)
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

bool FilesListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_FileList)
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

bool FilesListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    FilesListType& self = static_cast<FilesListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_FileList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool FilesListType::UpdateContainedData()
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
            const zelkString sListId = element.Query() + "/File";
            if (m_ContainedData->LoadNodeList("File", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_FileList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_FileList[i];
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

bool FilesListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "File")
                AddFile(m_ContainedData, pChild);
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

void FilesListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    FilesListType& self = static_cast<FilesListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("File"))
            reader.ReadChildEntry(self.NewFileEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("File"))
            DataClassSupport::AppendToList(self.m_FileList, reader.TakeChildEntry<CaptureFileConfigType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kFilesListTypeText(typeid(FilesListType), &FilesListType::WriteMembersText);
const DataEventRegistration kFilesListTypeEvents(typeid(FilesListType), &FilesListType::ReadMemberEvents);
} // namespace

void FilesListType::ResetDataMembers()
{
    ClearFile();
}

int FilesListType::GetFileLength()
{
    return static_cast<int>(m_FileList.size());
}

CaptureFileConfigType* FilesListType::GetFile(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_FileList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_FileList.size()))
    {
        CaptureFileConfigType* pEntry = new CaptureFileConfigType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "File",
                                      "CaptureFileConfigType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("File");
        m_FileList.push_back(pEntry);
    }
    return static_cast<CaptureFileConfigType*>(m_FileList[static_cast<size_t>(Index)]);
}

void FilesListType::AddNewFile(CaptureFileConfigType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("File");
    m_FileList.push_back(szNew);
}

bool FilesListType::AutoFillTypeInfo()
{
    return true;
}

bool FilesListType::AddFile(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    CaptureFileConfigType* pEntry = NewFileEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_FileList, pEntry);
    return true;
}

CaptureFileConfigType* FilesListType::NewFileEntry()
{
    CaptureFileConfigType* pEntry = MakeNamed<CaptureFileConfigType>(m_bBuildFromScratch, "File");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void FilesListType::ClearFile()
{
    DataClassSupport::DeleteEntries(m_FileList);
}

void FilesListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_FileList)
    {
        if (pEntry != nullptr)
            static_cast<CaptureFileConfigType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
