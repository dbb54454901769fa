// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TranslationConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TranslationTextType.h"
#include "XMLDataWrapper.h"

// TranslationConfigType

TranslationConfigType::TranslationConfigType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_TranslationText(nullptr)
{
    SetContainerName("TranslationConfig");
}

TranslationConfigType::~TranslationConfigType()
{
    delete m_TranslationText;
}

zelkString TranslationConfigType::GetElementPredicate()
{
    return zelkString();
}

void TranslationConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TranslationConfigType::GetBaseType()
{
    return "TranslationConfigType";
}

void TranslationConfigType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool TranslationConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("TranslationText", 0))
            {
                pMergeData->SelectNode("TranslationText", 0);
                if (m_TranslationText != nullptr && m_TranslationText->Valid())
                {
                    m_TranslationText->SetContainerName("TranslationText");
                    m_TranslationText->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_TranslationText == nullptr)
                        m_TranslationText = new TranslationTextType(false);
                    m_TranslationText->SetContainerName("TranslationText");
                    m_TranslationText->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_TranslationText->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString TranslationConfigType::GetAttributeList()
{
    return zelkString();
}

ParameterList* TranslationConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* TranslationConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TranslationConfigType* pCopy = new TranslationConfigType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TranslationConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_TranslationText != nullptr)
            bResult = m_TranslationText->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool TranslationConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_TranslationText != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_TranslationText->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool TranslationConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TranslationConfigType& self = static_cast<TranslationConfigType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_TranslationText != nullptr && !writer.Child(*self.m_TranslationText))
        return false;
    return true;
}

bool TranslationConfigType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("TranslationText", 0) && m_TranslationText != nullptr)
            m_TranslationText->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool TranslationConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "TranslationText")
            {
                if (m_TranslationText == nullptr)
                    m_TranslationText = new TranslationTextType(false);
                m_TranslationText->SetContainerName("TranslationText");
                m_TranslationText->SetFeatureID(GetFeatureID());
                m_TranslationText->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void TranslationConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TranslationConfigType& self = static_cast<TranslationConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("TranslationText"))
            reader.ReadChildObject(self.m_TranslationText, "TranslationText", self.m_sFeatureID);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTranslationConfigTypeText(typeid(TranslationConfigType), &TranslationConfigType::WriteMembersText);
const DataEventRegistration kTranslationConfigTypeEvents(typeid(TranslationConfigType), &TranslationConfigType::ReadMemberEvents);
} // namespace

void TranslationConfigType::ResetDataMembers()
{
    if (m_TranslationText != nullptr)
        m_TranslationText->ResetDataMembers();
}

TranslationTextType* TranslationConfigType::GetTranslationText()
{
    return m_TranslationText;
}

void TranslationConfigType::SetTranslationText(TranslationTextType* szNew)
{
    if (m_TranslationText != szNew)
        delete m_TranslationText;
    m_TranslationText = szNew;
}

bool TranslationConfigType::AutoFillTypeInfo()
{
    return true;
}

void TranslationConfigType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_TranslationText != nullptr)
        m_TranslationText->ReleaseDocumentReference(pData);
}
