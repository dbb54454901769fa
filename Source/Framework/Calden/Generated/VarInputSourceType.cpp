// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "VarInputSourceType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "PreProcessDataType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// VarInputSourceType

VarInputSourceType::VarInputSourceType(bool bBuildFromScratch)
    : VarInputSourceType(bBuildFromScratch, "VarInputSource")
{
}

VarInputSourceType::VarInputSourceType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_PreProcessData(nullptr)
{
}

VarInputSourceType::~VarInputSourceType()
{
    ClearDoc();
    delete m_PreProcessData;
}

zelkString VarInputSourceType::GetElementPredicate()
{
    return zelkString();
}

void VarInputSourceType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString VarInputSourceType::GetBaseType()
{
    return "VarInputSourceType";
}

void VarInputSourceType::GetProperties(ParameterList& pList)
{
    pList.Add(m_PreProcessRef.c_str(), ParameterList::dcString, "PreProcessRef", false);
}

bool VarInputSourceType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("PreProcessRef", 0))
                m_PreProcessRef = pMergeData->GetDataStr("PreProcessRef", 0);
            if (pMergeData->NodeExists("PreProcessData", 0))
            {
                pMergeData->SelectNode("PreProcessData", 0);
                if (m_PreProcessData != nullptr && m_PreProcessData->Valid())
                {
                    m_PreProcessData->SetContainerName("PreProcessData");
                    m_PreProcessData->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_PreProcessData == nullptr)
                        m_PreProcessData = new PreProcessDataType(false);
                    m_PreProcessData->SetContainerName("PreProcessData");
                    m_PreProcessData->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_PreProcessData->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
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

zelkString VarInputSourceType::GetAttributeList()
{
    return zelkString();
}

ParameterList* VarInputSourceType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* VarInputSourceType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    VarInputSourceType* pCopy = new VarInputSourceType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool VarInputSourceType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PreProcessRef", m_PreProcessRef);
        if (m_PreProcessData != nullptr)
            bResult = m_PreProcessData->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool VarInputSourceType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "Doc", GetSimpleTypeData(pText),
                                                  "Index", pText->ElementName);
        }
        bResult &= CreateTextNode(pElement, element.Document(), "PreProcessRef", m_PreProcessRef);
        if (m_PreProcessData != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_PreProcessData->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool VarInputSourceType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    VarInputSourceType& self = static_cast<VarInputSourceType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    if (!writer.Text("PreProcessRef", self.m_PreProcessRef))
        return false;
    if (self.m_PreProcessData != nullptr && !writer.Child(*self.m_PreProcessData))
        return false;
    return true;
}

bool VarInputSourceType::UpdateContainedData()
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("PreProcessRef", m_PreProcessRef.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("PreProcessData", 0) && m_PreProcessData != nullptr)
            m_PreProcessData->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool VarInputSourceType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            if (sName == "PreProcessRef")
                m_PreProcessRef = m_ContainedData->GetStringValue(pChild);
            if (sName == "PreProcessData")
            {
                if (m_PreProcessData == nullptr)
                    m_PreProcessData = new PreProcessDataType(false);
                m_PreProcessData->SetContainerName("PreProcessData");
                m_PreProcessData->SetFeatureID(GetFeatureID());
                m_PreProcessData->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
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

void VarInputSourceType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    VarInputSourceType& self = static_cast<VarInputSourceType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Doc") || reader.ChildIs("PreProcessRef"))
            reader.ReadChildValue();
        else if (reader.ChildIs("PreProcessData"))
            reader.ReadChildObject(self.m_PreProcessData, "PreProcessData", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("PreProcessRef"))
            self.m_PreProcessRef = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kVarInputSourceTypeText(typeid(VarInputSourceType), &VarInputSourceType::WriteMembersText);
const DataEventRegistration kVarInputSourceTypeEvents(typeid(VarInputSourceType), &VarInputSourceType::ReadMemberEvents);
} // namespace

void VarInputSourceType::ResetDataMembers()
{
    ClearDoc();
    m_PreProcessRef = "";
    if (m_PreProcessData != nullptr)
        m_PreProcessData->ResetDataMembers();
}

int VarInputSourceType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString VarInputSourceType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString VarInputSourceType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

zelkString VarInputSourceType::GetPreProcessRef()
{
    return m_PreProcessRef;
}

void VarInputSourceType::SetPreProcessRef(const char* szNew)
{
    m_PreProcessRef = szNew;
}

PreProcessDataType* VarInputSourceType::GetPreProcessData()
{
    return m_PreProcessData;
}

void VarInputSourceType::SetPreProcessData(PreProcessDataType* szNew)
{
    if (m_PreProcessData != szNew)
        delete m_PreProcessData;
    m_PreProcessData = szNew;
}

bool VarInputSourceType::AutoFillTypeInfo()
{
    return true;
}

bool VarInputSourceType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void VarInputSourceType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

void VarInputSourceType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_PreProcessData != nullptr)
        m_PreProcessData->ReleaseDocumentReference(pData);
}
