// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "JMXCallBackDefinitionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "JMXCallBackType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// JMXCallBackDefinitionType

JMXCallBackDefinitionType::JMXCallBackDefinitionType(bool bBuildFromScratch)
    : JMXCallBackDefinitionType(bBuildFromScratch, "JMXCallBackDefinition")
{
}

JMXCallBackDefinitionType::JMXCallBackDefinitionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

JMXCallBackDefinitionType::~JMXCallBackDefinitionType()
{
    ClearJMXCallBack();
}

zelkString JMXCallBackDefinitionType::GetElementPredicate()
{
    return zelkString();
}

void JMXCallBackDefinitionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString JMXCallBackDefinitionType::GetBaseType()
{
    return "JMXCallBackDefinitionType";
}

void JMXCallBackDefinitionType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool JMXCallBackDefinitionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/JMXCallBack";
                if (pMergeData->LoadNodeList("JMXCallBack", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddJMXCallBack(pMergeData, nullptr);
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

zelkString JMXCallBackDefinitionType::GetAttributeList()
{
    return zelkString();
}

ParameterList* JMXCallBackDefinitionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* JMXCallBackDefinitionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    JMXCallBackDefinitionType* pCopy = new JMXCallBackDefinitionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool JMXCallBackDefinitionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_JMXCallBackList)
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

bool JMXCallBackDefinitionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_JMXCallBackList)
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

bool JMXCallBackDefinitionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    JMXCallBackDefinitionType& self = static_cast<JMXCallBackDefinitionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_JMXCallBackList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool JMXCallBackDefinitionType::UpdateContainedData()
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
            const zelkString sListId = element.Query() + "/JMXCallBack";
            if (m_ContainedData->LoadNodeList("JMXCallBack", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_JMXCallBackList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_JMXCallBackList[i];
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

bool JMXCallBackDefinitionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "JMXCallBack")
                AddJMXCallBack(m_ContainedData, pChild);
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

void JMXCallBackDefinitionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    JMXCallBackDefinitionType& self = static_cast<JMXCallBackDefinitionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("JMXCallBack"))
            reader.ReadChildEntry(self.NewJMXCallBackEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("JMXCallBack"))
            DataClassSupport::AppendToList(self.m_JMXCallBackList, reader.TakeChildEntry<JMXCallBackType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kJMXCallBackDefinitionTypeText(typeid(JMXCallBackDefinitionType), &JMXCallBackDefinitionType::WriteMembersText);
const DataEventRegistration kJMXCallBackDefinitionTypeEvents(typeid(JMXCallBackDefinitionType), &JMXCallBackDefinitionType::ReadMemberEvents);
} // namespace

void JMXCallBackDefinitionType::ResetDataMembers()
{
    ClearJMXCallBack();
}

int JMXCallBackDefinitionType::GetJMXCallBackLength()
{
    return static_cast<int>(m_JMXCallBackList.size());
}

JMXCallBackType* JMXCallBackDefinitionType::GetJMXCallBack(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_JMXCallBackList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_JMXCallBackList.size()))
    {
        JMXCallBackType* pEntry = new JMXCallBackType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "JMXCallBack",
                                      "JMXCallBackType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("JMXCallBack");
        m_JMXCallBackList.push_back(pEntry);
    }
    return static_cast<JMXCallBackType*>(m_JMXCallBackList[static_cast<size_t>(Index)]);
}

void JMXCallBackDefinitionType::AddNewJMXCallBack(JMXCallBackType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("JMXCallBack");
    m_JMXCallBackList.push_back(szNew);
}

bool JMXCallBackDefinitionType::AutoFillTypeInfo()
{
    return true;
}

bool JMXCallBackDefinitionType::AddJMXCallBack(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    JMXCallBackType* pEntry = NewJMXCallBackEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_JMXCallBackList, pEntry);
    return true;
}

JMXCallBackType* JMXCallBackDefinitionType::NewJMXCallBackEntry()
{
    JMXCallBackType* pEntry = MakeNamed<JMXCallBackType>(m_bBuildFromScratch, "JMXCallBack");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void JMXCallBackDefinitionType::ClearJMXCallBack()
{
    DataClassSupport::DeleteEntries(m_JMXCallBackList);
}

void JMXCallBackDefinitionType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_JMXCallBackList)
    {
        if (pEntry != nullptr)
            static_cast<JMXCallBackType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
