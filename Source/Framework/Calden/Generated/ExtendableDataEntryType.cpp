// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ExtendableDataEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "VarInputType.h"
#include "XMLDataWrapper.h"

// ExtendableDataEntryType

ExtendableDataEntryType::ExtendableDataEntryType(bool bBuildFromScratch)
    : ExtendableDataEntryType(bBuildFromScratch, "ExtendableDataEntry")
{
}

ExtendableDataEntryType::ExtendableDataEntryType(bool bBuildFromScratch, const char* szContainerName)
    : SimpleDataEntryType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_VarInput(nullptr)
{
}

ExtendableDataEntryType::~ExtendableDataEntryType()
{
    delete m_VarInput;
}

void ExtendableDataEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    SimpleDataEntryType::ReleaseDocumentReference(pData);
    ReleaseEntryReferences(pData);
}

zelkString ExtendableDataEntryType::GetBaseType()
{
    return "ExtendableDataEntryType";
}

void ExtendableDataEntryType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ExtendableDataEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
        // The base's result gives way to this class's own.
        SimpleDataEntryType::MergeDataMembers(pMergeData, sFeatureID);
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("VarInput", 0))
            {
                pMergeData->SelectNode("VarInput", 0);
                if (m_VarInput != nullptr && m_VarInput->Valid())
                {
                    m_VarInput->SetContainerName("VarInput");
                    m_VarInput->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_VarInput == nullptr)
                        m_VarInput = new VarInputType(false);
                    m_VarInput->SetContainerName("VarInput");
                    m_VarInput->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_VarInput->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString ExtendableDataEntryType::GetAttributeList()
{
    zelkString sList = SimpleDataEntryType::GetAttributeList();
    return sList;
}

ParameterList* ExtendableDataEntryType::GetPLAttributeList()
{
    ParameterList* pList = SimpleDataEntryType::GetPLAttributeList();
    return pList;
}

TypedDataContainer* ExtendableDataEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ExtendableDataEntryType* pCopy = new ExtendableDataEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ExtendableDataEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = SimpleDataEntryType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return bResult;
        if (m_VarInput != nullptr)
            bResult = m_VarInput->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ExtendableDataEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                  xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        bResult = SimpleDataEntryType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        if (pElement == nullptr)
            return false;
        if (m_VarInput != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_VarInput->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        pPassedCurrent = pElement;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ExtendableDataEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    if (!SimpleDataEntryType::WriteMembersText(object, writer))
        return false;
    ExtendableDataEntryType& self = static_cast<ExtendableDataEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_VarInput != nullptr && !writer.Child(*self.m_VarInput))
        return false;
    return true;
}

bool ExtendableDataEntryType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = SimpleDataEntryType::UpdateContainedData();
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        if (m_ContainedData->SelectNode("VarInput", 0) && m_VarInput != nullptr)
            m_VarInput->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ExtendableDataEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        SimpleDataEntryType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "VarInput")
            {
                if (m_VarInput == nullptr)
                    m_VarInput = new VarInputType(false);
                m_VarInput->SetContainerName("VarInput");
                m_VarInput->SetFeatureID(GetFeatureID());
                m_VarInput->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void ExtendableDataEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SimpleDataEntryType::ReadMemberEvents(object, reader);
    ExtendableDataEntryType& self = static_cast<ExtendableDataEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("VarInput"))
            reader.ReadChildObject(self.m_VarInput, "VarInput", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kExtendableDataEntryTypeText(typeid(ExtendableDataEntryType), &ExtendableDataEntryType::WriteMembersText);
const DataEventRegistration kExtendableDataEntryTypeEvents(typeid(ExtendableDataEntryType), &ExtendableDataEntryType::ReadMemberEvents);
} // namespace

void ExtendableDataEntryType::ResetDataMembers()
{
    SimpleDataEntryType::ResetDataMembers();
    if (m_VarInput != nullptr)
        m_VarInput->ResetDataMembers();
}

VarInputType* ExtendableDataEntryType::GetVarInput()
{
    return m_VarInput;
}

void ExtendableDataEntryType::SetVarInput(VarInputType* szNew)
{
    if (m_VarInput != szNew)
        delete m_VarInput;
    m_VarInput = szNew;
}

bool ExtendableDataEntryType::AutoFillTypeInfo()
{
    return true;
}

void ExtendableDataEntryType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_VarInput != nullptr)
        m_VarInput->ReleaseDocumentReference(pData);
}
