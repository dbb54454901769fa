// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "JMXEventConfigurationType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "JMXCallBackDefinitionType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// JMXEventConfigurationType

JMXEventConfigurationType::JMXEventConfigurationType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_JMXCallBackDefinition(nullptr)
{
    SetContainerName("JMXEventConfiguration");
}

JMXEventConfigurationType::~JMXEventConfigurationType()
{
    delete m_JMXCallBackDefinition;
}

zelkString JMXEventConfigurationType::GetElementPredicate()
{
    return zelkString();
}

void JMXEventConfigurationType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString JMXEventConfigurationType::GetBaseType()
{
    return "JMXEventConfigurationType";
}

void JMXEventConfigurationType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool JMXEventConfigurationType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("JMXCallBackDefinition", 0))
            {
                pMergeData->SelectNode("JMXCallBackDefinition", 0);
                if (m_JMXCallBackDefinition != nullptr && m_JMXCallBackDefinition->Valid())
                {
                    m_JMXCallBackDefinition->SetContainerName("JMXCallBackDefinition");
                    m_JMXCallBackDefinition->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_JMXCallBackDefinition == nullptr)
                        m_JMXCallBackDefinition = new JMXCallBackDefinitionType(false);
                    m_JMXCallBackDefinition->SetContainerName("JMXCallBackDefinition");
                    m_JMXCallBackDefinition->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_JMXCallBackDefinition->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString JMXEventConfigurationType::GetAttributeList()
{
    return zelkString();
}

ParameterList* JMXEventConfigurationType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* JMXEventConfigurationType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    JMXEventConfigurationType* pCopy = new JMXEventConfigurationType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool JMXEventConfigurationType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_JMXCallBackDefinition != nullptr)
            bResult = m_JMXCallBackDefinition->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool JMXEventConfigurationType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_JMXCallBackDefinition != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_JMXCallBackDefinition->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool JMXEventConfigurationType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    JMXEventConfigurationType& self = static_cast<JMXEventConfigurationType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_JMXCallBackDefinition != nullptr && !writer.Child(*self.m_JMXCallBackDefinition))
        return false;
    return true;
}

bool JMXEventConfigurationType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("JMXCallBackDefinition", 0) && m_JMXCallBackDefinition != nullptr)
            m_JMXCallBackDefinition->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool JMXEventConfigurationType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "JMXCallBackDefinition")
            {
                if (m_JMXCallBackDefinition == nullptr)
                    m_JMXCallBackDefinition = new JMXCallBackDefinitionType(false);
                m_JMXCallBackDefinition->SetContainerName("JMXCallBackDefinition");
                m_JMXCallBackDefinition->SetFeatureID(GetFeatureID());
                m_JMXCallBackDefinition->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void JMXEventConfigurationType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    JMXEventConfigurationType& self = static_cast<JMXEventConfigurationType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("JMXCallBackDefinition"))
            reader.ReadChildObject(self.m_JMXCallBackDefinition, "JMXCallBackDefinition", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kJMXEventConfigurationTypeText(typeid(JMXEventConfigurationType), &JMXEventConfigurationType::WriteMembersText);
const DataEventRegistration kJMXEventConfigurationTypeEvents(typeid(JMXEventConfigurationType), &JMXEventConfigurationType::ReadMemberEvents);
} // namespace

void JMXEventConfigurationType::ResetDataMembers()
{
    if (m_JMXCallBackDefinition != nullptr)
        m_JMXCallBackDefinition->ResetDataMembers();
}

JMXCallBackDefinitionType* JMXEventConfigurationType::GetJMXCallBackDefinition()
{
    return m_JMXCallBackDefinition;
}

void JMXEventConfigurationType::SetJMXCallBackDefinition(JMXCallBackDefinitionType* szNew)
{
    if (m_JMXCallBackDefinition != szNew)
        delete m_JMXCallBackDefinition;
    m_JMXCallBackDefinition = szNew;
}

bool JMXEventConfigurationType::AutoFillTypeInfo()
{
    return true;
}

void JMXEventConfigurationType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_JMXCallBackDefinition != nullptr)
        m_JMXCallBackDefinition->ReleaseDocumentReference(pData);
}
