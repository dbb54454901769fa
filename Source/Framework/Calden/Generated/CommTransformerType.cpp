// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CommTransformerType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CommTransformerType

CommTransformerType::CommTransformerType(bool bBuildFromScratch)
    : CommTransformerType(bBuildFromScratch, "CommTransformer")
{
}

CommTransformerType::CommTransformerType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

CommTransformerType::~CommTransformerType()
{
}

zelkString CommTransformerType::GetElementPredicate()
{
    return zelkString();
}

void CommTransformerType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString CommTransformerType::GetBaseType()
{
    return "CommTransformerType";
}

void CommTransformerType::GetProperties(ParameterList& pList)
{
    pList.Add(m_FactoryName.c_str(), ParameterList::dcString, "FactoryName", false);
    pList.Add(m_TransformerName.c_str(), ParameterList::dcString, "TransformerName", false);
    pList.Add(m_InitializeString.c_str(), ParameterList::dcString, "InitializeString", false);
}

bool CommTransformerType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("FactoryName", 0))
                m_FactoryName = pMergeData->GetDataStr("FactoryName", 0);
            if (pMergeData->NodeExists("TransformerName", 0))
                m_TransformerName = pMergeData->GetDataStr("TransformerName", 0);
            if (pMergeData->NodeExists("InitializeString", 0))
                m_InitializeString = pMergeData->GetDataStr("InitializeString", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString CommTransformerType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CommTransformerType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CommTransformerType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CommTransformerType* pCopy = new CommTransformerType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CommTransformerType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FactoryName", m_FactoryName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TransformerName", m_TransformerName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "InitializeString", m_InitializeString);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CommTransformerType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "FactoryName", m_FactoryName);
        bResult &= CreateTextNode(pElement, element.Document(), "TransformerName", m_TransformerName);
        bResult &= CreateTextNode(pElement, element.Document(), "InitializeString", m_InitializeString);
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

bool CommTransformerType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CommTransformerType& self = static_cast<CommTransformerType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("FactoryName", self.m_FactoryName))
        return false;
    if (!writer.Text("TransformerName", self.m_TransformerName))
        return false;
    if (!writer.Text("InitializeString", self.m_InitializeString))
        return false;
    return true;
}

bool CommTransformerType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("FactoryName", m_FactoryName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("TransformerName", m_TransformerName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("InitializeString", m_InitializeString.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool CommTransformerType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "FactoryName")
                m_FactoryName = m_ContainedData->GetStringValue(pChild);
            if (sName == "TransformerName")
                m_TransformerName = m_ContainedData->GetStringValue(pChild);
            if (sName == "InitializeString")
                m_InitializeString = m_ContainedData->GetStringValue(pChild);
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void CommTransformerType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CommTransformerType& self = static_cast<CommTransformerType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("FactoryName") || reader.ChildIs("TransformerName") || reader.ChildIs("InitializeString"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("FactoryName"))
            self.m_FactoryName = reader.ChildValue();
        else if (reader.ChildIs("TransformerName"))
            self.m_TransformerName = reader.ChildValue();
        else if (reader.ChildIs("InitializeString"))
            self.m_InitializeString = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCommTransformerTypeText(typeid(CommTransformerType), &CommTransformerType::WriteMembersText);
const DataEventRegistration kCommTransformerTypeEvents(typeid(CommTransformerType), &CommTransformerType::ReadMemberEvents);
} // namespace

void CommTransformerType::ResetDataMembers()
{
    m_FactoryName = "";
    m_TransformerName = "";
    m_InitializeString = "";
}

zelkString CommTransformerType::GetFactoryName()
{
    return m_FactoryName;
}

void CommTransformerType::SetFactoryName(const char* szNew)
{
    m_FactoryName = szNew;
}

zelkString CommTransformerType::GetTransformerName()
{
    return m_TransformerName;
}

void CommTransformerType::SetTransformerName(const char* szNew)
{
    m_TransformerName = szNew;
}

zelkString CommTransformerType::GetInitializeString()
{
    return m_InitializeString;
}

void CommTransformerType::SetInitializeString(const char* szNew)
{
    m_InitializeString = szNew;
}

bool CommTransformerType::AutoFillTypeInfo()
{
    return true;
}
