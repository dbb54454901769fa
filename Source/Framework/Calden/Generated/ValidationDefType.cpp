// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ValidationDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "InValidOptionRefListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ValidationDefType

ValidationDefType::ValidationDefType(bool bBuildFromScratch)
    : ValidationDefType(bBuildFromScratch, "ValidationDef")
{
}

ValidationDefType::ValidationDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_InValidOptionRefList(nullptr)
{
}

ValidationDefType::~ValidationDefType()
{
    delete m_InValidOptionRefList;
}

zelkString ValidationDefType::GetElementPredicate()
{
    return zelkString();
}

void ValidationDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ValidationDefType::GetBaseType()
{
    return "ValidationDefType";
}

void ValidationDefType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ValidationDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("InValidOptionRefList", 0))
            {
                pMergeData->SelectNode("InValidOptionRefList", 0);
                if (m_InValidOptionRefList != nullptr && m_InValidOptionRefList->Valid())
                {
                    m_InValidOptionRefList->SetContainerName("InValidOptionRefList");
                    m_InValidOptionRefList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_InValidOptionRefList == nullptr)
                        m_InValidOptionRefList = new InValidOptionRefListType(false);
                    m_InValidOptionRefList->SetContainerName("InValidOptionRefList");
                    m_InValidOptionRefList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_InValidOptionRefList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString ValidationDefType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ValidationDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ValidationDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ValidationDefType* pCopy = new ValidationDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ValidationDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_InValidOptionRefList != nullptr)
            bResult = m_InValidOptionRefList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ValidationDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_InValidOptionRefList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_InValidOptionRefList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool ValidationDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ValidationDefType& self = static_cast<ValidationDefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_InValidOptionRefList != nullptr && !writer.Child(*self.m_InValidOptionRefList))
        return false;
    return true;
}

bool ValidationDefType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("InValidOptionRefList", 0) && m_InValidOptionRefList != nullptr)
            m_InValidOptionRefList->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ValidationDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "InValidOptionRefList")
            {
                if (m_InValidOptionRefList == nullptr)
                    m_InValidOptionRefList = new InValidOptionRefListType(false);
                m_InValidOptionRefList->SetContainerName("InValidOptionRefList");
                m_InValidOptionRefList->SetFeatureID(GetFeatureID());
                m_InValidOptionRefList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void ValidationDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ValidationDefType& self = static_cast<ValidationDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("InValidOptionRefList"))
            reader.ReadChildObject(self.m_InValidOptionRefList, "InValidOptionRefList", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kValidationDefTypeText(typeid(ValidationDefType), &ValidationDefType::WriteMembersText);
const DataEventRegistration kValidationDefTypeEvents(typeid(ValidationDefType), &ValidationDefType::ReadMemberEvents);
} // namespace

void ValidationDefType::ResetDataMembers()
{
    if (m_InValidOptionRefList != nullptr)
        m_InValidOptionRefList->ResetDataMembers();
}

InValidOptionRefListType* ValidationDefType::GetInValidOptionRefList()
{
    return m_InValidOptionRefList;
}

void ValidationDefType::SetInValidOptionRefList(InValidOptionRefListType* szNew)
{
    if (m_InValidOptionRefList != szNew)
        delete m_InValidOptionRefList;
    m_InValidOptionRefList = szNew;
}

bool ValidationDefType::AutoFillTypeInfo()
{
    return true;
}

void ValidationDefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_InValidOptionRefList != nullptr)
        m_InValidOptionRefList->ReleaseDocumentReference(pData);
}
