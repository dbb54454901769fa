// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ItemPurchaseTrackingType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "AddItemRequestType.h"
#include "AddItemResponseType.h"
#include "BarCodeType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ItemPurchaseTrackingType

ItemPurchaseTrackingType::ItemPurchaseTrackingType(bool bBuildFromScratch)
    : ItemPurchaseTrackingType(bBuildFromScratch, "ItemPurchaseTracking")
{
}

ItemPurchaseTrackingType::ItemPurchaseTrackingType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ItemIdentifier(nullptr), m_AddItemRequest(nullptr), m_AddItemResponse(nullptr)
{
}

ItemPurchaseTrackingType::~ItemPurchaseTrackingType()
{
    delete m_ItemIdentifier;
    delete m_AddItemRequest;
    delete m_AddItemResponse;
}

zelkString ItemPurchaseTrackingType::GetElementPredicate()
{
    return zelkString();
}

void ItemPurchaseTrackingType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ItemPurchaseTrackingType::GetBaseType()
{
    return "ItemPurchaseTrackingType";
}

void ItemPurchaseTrackingType::GetProperties(ParameterList& pList)
{
    pList.Add(m_RequestID.c_str(), ParameterList::dcString, "RequestID", false);
}

bool ItemPurchaseTrackingType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ItemIdentifier", 0))
            {
                pMergeData->SelectNode("ItemIdentifier", 0);
                if (m_ItemIdentifier != nullptr && m_ItemIdentifier->Valid())
                {
                    m_ItemIdentifier->SetContainerName("ItemIdentifier");
                    m_ItemIdentifier->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ItemIdentifier == nullptr)
                        m_ItemIdentifier = new BarCodeType(false);
                    m_ItemIdentifier->SetContainerName("ItemIdentifier");
                    m_ItemIdentifier->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ItemIdentifier->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("RequestID", 0))
                m_RequestID = pMergeData->GetDataStr("RequestID", 0);
            if (pMergeData->NodeExists("AddItemRequest", 0))
            {
                pMergeData->SelectNode("AddItemRequest", 0);
                if (m_AddItemRequest != nullptr && m_AddItemRequest->Valid())
                {
                    m_AddItemRequest->SetContainerName("AddItemRequest");
                    m_AddItemRequest->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_AddItemRequest == nullptr)
                        m_AddItemRequest = new AddItemRequestType(false);
                    m_AddItemRequest->SetContainerName("AddItemRequest");
                    m_AddItemRequest->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_AddItemRequest->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("AddItemResponse", 0))
            {
                pMergeData->SelectNode("AddItemResponse", 0);
                if (m_AddItemResponse != nullptr && m_AddItemResponse->Valid())
                {
                    m_AddItemResponse->SetContainerName("AddItemResponse");
                    m_AddItemResponse->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_AddItemResponse == nullptr)
                        m_AddItemResponse = new AddItemResponseType(false);
                    m_AddItemResponse->SetContainerName("AddItemResponse");
                    m_AddItemResponse->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_AddItemResponse->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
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

zelkString ItemPurchaseTrackingType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ItemPurchaseTrackingType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ItemPurchaseTrackingType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ItemPurchaseTrackingType* pCopy = new ItemPurchaseTrackingType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ItemPurchaseTrackingType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ItemIdentifier != nullptr)
            bResult = m_ItemIdentifier->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RequestID", m_RequestID);
        if (m_AddItemRequest != nullptr)
            bResult = m_AddItemRequest->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_AddItemResponse != nullptr)
            bResult = m_AddItemResponse->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ItemPurchaseTrackingType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ItemIdentifier != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ItemIdentifier->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "RequestID", m_RequestID);
        if (m_AddItemRequest != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_AddItemRequest->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_AddItemResponse != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_AddItemResponse->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool ItemPurchaseTrackingType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ItemPurchaseTrackingType& self = static_cast<ItemPurchaseTrackingType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (self.m_ItemIdentifier != nullptr && !writer.Child(*self.m_ItemIdentifier))
        return false;
    if (!writer.Text("RequestID", self.m_RequestID))
        return false;
    if (self.m_AddItemRequest != nullptr && !writer.Child(*self.m_AddItemRequest))
        return false;
    if (self.m_AddItemResponse != nullptr && !writer.Child(*self.m_AddItemResponse))
        return false;
    return true;
}

bool ItemPurchaseTrackingType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("ItemIdentifier", 0) && m_ItemIdentifier != nullptr)
            bResult &= m_ItemIdentifier->UpdateContainedData();
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("RequestID", m_RequestID.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("AddItemRequest", 0) && m_AddItemRequest != nullptr)
            bResult &= m_AddItemRequest->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("AddItemResponse", 0) && m_AddItemResponse != nullptr)
            bResult &= m_AddItemResponse->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

bool ItemPurchaseTrackingType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ItemIdentifier")
            {
                if (m_ItemIdentifier == nullptr)
                    m_ItemIdentifier = new BarCodeType(false);
                m_ItemIdentifier->SetContainerName("ItemIdentifier");
                m_ItemIdentifier->SetFeatureID(GetFeatureID());
                m_ItemIdentifier->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "RequestID")
                m_RequestID = m_ContainedData->GetStringValue(pChild);
            if (sName == "AddItemRequest")
            {
                if (m_AddItemRequest == nullptr)
                    m_AddItemRequest = new AddItemRequestType(false);
                m_AddItemRequest->SetContainerName("AddItemRequest");
                m_AddItemRequest->SetFeatureID(GetFeatureID());
                m_AddItemRequest->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "AddItemResponse")
            {
                if (m_AddItemResponse == nullptr)
                    m_AddItemResponse = new AddItemResponseType(false);
                m_AddItemResponse->SetContainerName("AddItemResponse");
                m_AddItemResponse->SetFeatureID(GetFeatureID());
                m_AddItemResponse->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

void ItemPurchaseTrackingType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ItemPurchaseTrackingType& self = static_cast<ItemPurchaseTrackingType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("RequestID"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ItemIdentifier"))
            reader.ReadChildObject(self.m_ItemIdentifier, "ItemIdentifier", self.m_sFeatureID);
        else if (reader.ChildIs("AddItemRequest"))
            reader.ReadChildObject(self.m_AddItemRequest, "AddItemRequest", self.m_sFeatureID);
        else if (reader.ChildIs("AddItemResponse"))
            reader.ReadChildObject(self.m_AddItemResponse, "AddItemResponse", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("RequestID"))
            self.m_RequestID = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kItemPurchaseTrackingTypeText(typeid(ItemPurchaseTrackingType), &ItemPurchaseTrackingType::WriteMembersText);
const DataEventRegistration kItemPurchaseTrackingTypeEvents(typeid(ItemPurchaseTrackingType), &ItemPurchaseTrackingType::ReadMemberEvents);
} // namespace

void ItemPurchaseTrackingType::ResetDataMembers()
{
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->ResetDataMembers();
    m_RequestID = "";
    if (m_AddItemRequest != nullptr)
        m_AddItemRequest->ResetDataMembers();
    if (m_AddItemResponse != nullptr)
        m_AddItemResponse->ResetDataMembers();
}

BarCodeType* ItemPurchaseTrackingType::GetItemIdentifier()
{
    return m_ItemIdentifier;
}

void ItemPurchaseTrackingType::SetItemIdentifier(BarCodeType* szNew)
{
    if (m_ItemIdentifier != szNew)
        delete m_ItemIdentifier;
    m_ItemIdentifier = szNew;
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->SetContainerName("ItemIdentifier");
}

zelkString ItemPurchaseTrackingType::GetRequestID()
{
    return m_RequestID;
}

void ItemPurchaseTrackingType::SetRequestID(const char* szNew)
{
    m_RequestID = szNew;
}

AddItemRequestType* ItemPurchaseTrackingType::GetAddItemRequest()
{
    return m_AddItemRequest;
}

void ItemPurchaseTrackingType::SetAddItemRequest(AddItemRequestType* szNew)
{
    if (m_AddItemRequest != szNew)
        delete m_AddItemRequest;
    m_AddItemRequest = szNew;
    if (m_AddItemRequest != nullptr)
        m_AddItemRequest->SetContainerName("AddItemRequest");
}

AddItemResponseType* ItemPurchaseTrackingType::GetAddItemResponse()
{
    return m_AddItemResponse;
}

void ItemPurchaseTrackingType::SetAddItemResponse(AddItemResponseType* szNew)
{
    if (m_AddItemResponse != szNew)
        delete m_AddItemResponse;
    m_AddItemResponse = szNew;
    if (m_AddItemResponse != nullptr)
        m_AddItemResponse->SetContainerName("AddItemResponse");
}

bool ItemPurchaseTrackingType::AutoFillTypeInfo()
{
    return true;
}

void ItemPurchaseTrackingType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->ReleaseDocumentReference(pData);
    if (m_AddItemRequest != nullptr)
        m_AddItemRequest->ReleaseDocumentReference(pData);
    if (m_AddItemResponse != nullptr)
        m_AddItemResponse->ReleaseDocumentReference(pData);
}
