// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TransactionInformationType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "TenderDataListType.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TransactionInformationType

TransactionInformationType::TransactionInformationType(bool bBuildFromScratch)
    : TransactionInformationType(bBuildFromScratch, "TransactionInformation")
{
}

// Passes the element name to the base class, where the other methods read it through
// GetContainerName. m_TenderData starts as null because it is optional: the dump, write and reset
// methods test it before use, and the loading methods allocate it when a TenderData node turns up.
TransactionInformationType::TransactionInformationType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_TenderData(nullptr)
{
}

TransactionInformationType::~TransactionInformationType()
{
    // The tender list belongs to this object even when it came in through SetTenderData, so a
    // caller must not delete it as well.
    delete m_TenderData;
}

// No attribute identifies this element, so there is no condition to add to its name.
zelkString TransactionInformationType::GetElementPredicate()
{
    return zelkString();
}

// Drops the reference to pData without deleting the document. Only a child container clears its
// own pointer, as it borrows the document of its parent. The tender list is always asked, because
// it can hold pData while this object refers to another document, for example after a merge.
void TransactionInformationType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TransactionInformationType::GetBaseType()
{
    return "TransactionInformationType";
}

// Lists the text members only. The tender list is an object of its own and does not appear here;
// NumberOfTenderElements is the stored text and is not counted from m_TenderData.
void TransactionInformationType::GetProperties(ParameterList& pList)
{
    pList.Add(m_LaneTransId.c_str(), ParameterList::dcString, "LaneTransId", false);
    pList.Add(m_PosTransId.c_str(), ParameterList::dcString, "PosTransId", false);
    pList.Add(m_OrderSavingsAmount.c_str(), ParameterList::dcString, "OrderSavingsAmount", false);
    pList.Add(m_OrderDiscountAmount.c_str(), ParameterList::dcString, "OrderDiscountAmount", false);
    pList.Add(m_OrderSubTotalAmount.c_str(), ParameterList::dcString, "OrderSubTotalAmount", false);
    pList.Add(m_OrderTaxAmount.c_str(), ParameterList::dcString, "OrderTaxAmount", false);
    pList.Add(m_OrderTotalAmount.c_str(), ParameterList::dcString, "OrderTotalAmount", false);
    pList.Add(m_OrderFoodStampTotal.c_str(), ParameterList::dcString, "OrderFoodStampTotal", false);
    pList.Add(m_OrderCouponTotal.c_str(), ParameterList::dcString, "OrderCouponTotal", false);
    pList.Add(m_OrderAmountPaid.c_str(), ParameterList::dcString, "OrderAmountPaid", false);
    pList.Add(m_OrderAmountDue.c_str(), ParameterList::dcString, "OrderAmountDue", false);
    pList.Add(m_OrderChangeAmount.c_str(), ParameterList::dcString, "OrderChangeAmount", false);
    pList.Add(m_NumberOfTenderElements.c_str(), ParameterList::dcString, "NumberOfTenderElements", false);
}

// Takes over each value that is present in pMergeData and keeps the rest. If the source holds only
// OrderTaxAmount, OrderTotalAmount stays as it was, since no amount is recalculated from another.
// A missing element leaves everything unchanged and returns true. A null or unloaded source is
// logged and returns false.
bool TransactionInformationType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
        // Remembers the query of pMergeData while positioning it on this element.
        // RestoreStoredQuery at the end of the block hands the wrapper back to the caller in its
        // earlier state.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("LaneTransId", 0))
                m_LaneTransId = pMergeData->GetDataStr("LaneTransId", 0);
            if (pMergeData->NodeExists("PosTransId", 0))
                m_PosTransId = pMergeData->GetDataStr("PosTransId", 0);
            if (pMergeData->NodeExists("OrderSavingsAmount", 0))
                m_OrderSavingsAmount = pMergeData->GetDataStr("OrderSavingsAmount", 0);
            if (pMergeData->NodeExists("OrderDiscountAmount", 0))
                m_OrderDiscountAmount = pMergeData->GetDataStr("OrderDiscountAmount", 0);
            if (pMergeData->NodeExists("OrderSubTotalAmount", 0))
                m_OrderSubTotalAmount = pMergeData->GetDataStr("OrderSubTotalAmount", 0);
            if (pMergeData->NodeExists("OrderTaxAmount", 0))
                m_OrderTaxAmount = pMergeData->GetDataStr("OrderTaxAmount", 0);
            if (pMergeData->NodeExists("OrderTotalAmount", 0))
                m_OrderTotalAmount = pMergeData->GetDataStr("OrderTotalAmount", 0);
            if (pMergeData->NodeExists("OrderFoodStampTotal", 0))
                m_OrderFoodStampTotal = pMergeData->GetDataStr("OrderFoodStampTotal", 0);
            if (pMergeData->NodeExists("OrderCouponTotal", 0))
                m_OrderCouponTotal = pMergeData->GetDataStr("OrderCouponTotal", 0);
            if (pMergeData->NodeExists("OrderAmountPaid", 0))
                m_OrderAmountPaid = pMergeData->GetDataStr("OrderAmountPaid", 0);
            if (pMergeData->NodeExists("OrderAmountDue", 0))
                m_OrderAmountDue = pMergeData->GetDataStr("OrderAmountDue", 0);
            if (pMergeData->NodeExists("OrderChangeAmount", 0))
                m_OrderChangeAmount = pMergeData->GetDataStr("OrderChangeAmount", 0);
            if (pMergeData->NodeExists("NumberOfTenderElements", 0))
                m_NumberOfTenderElements = pMergeData->GetDataStr("NumberOfTenderElements", 0);
            if (pMergeData->NodeExists("TenderData", 0))
            {
                // Moves the active query to the TenderData child, so the empty path given to
                // GetActiveQueryNode below means that child and not the transaction element.
                pMergeData->SelectNode("TenderData", 0);
                // A list that is already valid is merged with the incoming one under the feature
                // ID of the merge. Otherwise the list is loaded from the node and gets the feature
                // ID of this object. An existing but invalid object is reused, so nothing is
                // leaked.
                if (m_TenderData != nullptr && m_TenderData->Valid())
                {
                    m_TenderData->SetContainerName("TenderData");
                    m_TenderData->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_TenderData == nullptr)
                        m_TenderData = new TenderDataListType(false);
                    m_TenderData->SetContainerName("TenderData");
                    m_TenderData->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_TenderData->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Leaves the TenderData child again. A lookup added after this block would
                // otherwise search below the tender list.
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

zelkString TransactionInformationType::GetAttributeList()
{
    return zelkString();
}

// Gives the caller an empty list to own. DumpMergeContentsII can extend it with merge attributes
// before setting them on the element.
ParameterList* TransactionInformationType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The copy is independent and owned by the caller; a read-only object returns null and sets the
// last error instead. Container name, feature ID and flag are set first, then LoadCopy transfers
// the content.
TypedDataContainer* TransactionInformationType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TransactionInformationType* pCopy = new TransactionInformationType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds or obtains the element through a query in pOutput and appends the members to it. Each step
// runs even if an earlier one failed, and the results are combined, so false means that at least
// one failed. A null element ends the dump with true.
bool TransactionInformationType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                   int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        // The list is empty for this type, so no condition is added and the query consists of path
        // and name. RetrieveDumpElement is then told true only for a QueryPos above 0, for
        // instance 1 but not -1 or 0.
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LaneTransId", m_LaneTransId);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PosTransId", m_PosTransId);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderSavingsAmount", m_OrderSavingsAmount);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderDiscountAmount", m_OrderDiscountAmount);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderSubTotalAmount", m_OrderSubTotalAmount);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderTaxAmount", m_OrderTaxAmount);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderTotalAmount", m_OrderTotalAmount);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderFoodStampTotal", m_OrderFoodStampTotal);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderCouponTotal", m_OrderCouponTotal);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderAmountPaid", m_OrderAmountPaid);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderAmountDue", m_OrderAmountDue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OrderChangeAmount", m_OrderChangeAmount);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NumberOfTenderElements", m_NumberOfTenderElements);
        // The tender list is placed below sQuery, the path of this element. Its call comes before
        // && so that an earlier failure does not keep it from being dumped.
        if (m_TenderData != nullptr)
            bResult = m_TenderData->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds a new element under pParentNode without using a query. Attributes come first, then the
// text children and finally the tender list, which is the order of the other output methods as
// well. pPassedCurrent is set only when the end is reached; after an exception or when no element
// was created it still has the value the caller gave it.
bool TransactionInformationType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                     xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // Held by a unique_ptr because GetPLAttributeList returns an allocated list, which must
        // also be freed if a call below throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "LaneTransId", m_LaneTransId);
        bResult &= CreateTextNode(pElement, element.Document(), "PosTransId", m_PosTransId);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderSavingsAmount", m_OrderSavingsAmount);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderDiscountAmount", m_OrderDiscountAmount);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderSubTotalAmount", m_OrderSubTotalAmount);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderTaxAmount", m_OrderTaxAmount);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderTotalAmount", m_OrderTotalAmount);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderFoodStampTotal", m_OrderFoodStampTotal);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderCouponTotal", m_OrderCouponTotal);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderAmountPaid", m_OrderAmountPaid);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderAmountDue", m_OrderAmountDue);
        bResult &= CreateTextNode(pElement, element.Document(), "OrderChangeAmount", m_OrderChangeAmount);
        bResult &= CreateTextNode(pElement, element.Document(), "NumberOfTenderElements", m_NumberOfTenderElements);
        if (m_TenderData != nullptr)
        {
            // Receives the node that the tender list reports. It is not used further, since the
            // caller is to get this element and not its child.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_TenderData->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

// Writes the children in a fixed order and stops at the first failure, unlike the dump methods,
// which carry on. The type has no attributes, so that step returns true without writing. Values go
// out as stored, with no number formatting. The cast relies on the function being registered for
// exactly this type.
bool TransactionInformationType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TransactionInformationType& self = static_cast<TransactionInformationType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("LaneTransId", self.m_LaneTransId))
        return false;
    if (!writer.Text("PosTransId", self.m_PosTransId))
        return false;
    if (!writer.Text("OrderSavingsAmount", self.m_OrderSavingsAmount))
        return false;
    if (!writer.Text("OrderDiscountAmount", self.m_OrderDiscountAmount))
        return false;
    if (!writer.Text("OrderSubTotalAmount", self.m_OrderSubTotalAmount))
        return false;
    if (!writer.Text("OrderTaxAmount", self.m_OrderTaxAmount))
        return false;
    if (!writer.Text("OrderTotalAmount", self.m_OrderTotalAmount))
        return false;
    if (!writer.Text("OrderFoodStampTotal", self.m_OrderFoodStampTotal))
        return false;
    if (!writer.Text("OrderCouponTotal", self.m_OrderCouponTotal))
        return false;
    if (!writer.Text("OrderAmountPaid", self.m_OrderAmountPaid))
        return false;
    if (!writer.Text("OrderAmountDue", self.m_OrderAmountDue))
        return false;
    if (!writer.Text("OrderChangeAmount", self.m_OrderChangeAmount))
        return false;
    if (!writer.Text("NumberOfTenderElements", self.m_NumberOfTenderElements))
        return false;
    // A null list writes nothing and is not a failure. The pointer test has to come first because
    // the call dereferences it.
    if (self.m_TenderData != nullptr && !writer.Child(*self.m_TenderData))
        return false;
    return true;
}

// Writes all members to the document they were read from. Without a loaded document, or if the
// element cannot be found, it returns true with nothing written. A read-only object is refused
// with false, and an exception also gives false; values written before the exception stay in the
// document.
bool TransactionInformationType::UpdateContainedData()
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
        // The read-only argument can be a plain false because read-only objects have already
        // returned above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("LaneTransId", m_LaneTransId.c_str(), 0);
        // Each write is followed by this call, since the next name is looked up relative to the
        // transaction element and a write may leave the active query elsewhere.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("PosTransId", m_PosTransId.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderSavingsAmount", m_OrderSavingsAmount.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderDiscountAmount", m_OrderDiscountAmount.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderSubTotalAmount", m_OrderSubTotalAmount.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderTaxAmount", m_OrderTaxAmount.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderTotalAmount", m_OrderTotalAmount.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderFoodStampTotal", m_OrderFoodStampTotal.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderCouponTotal", m_OrderCouponTotal.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderAmountPaid", m_OrderAmountPaid.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderAmountDue", m_OrderAmountDue.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OrderChangeAmount", m_OrderChangeAmount.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("NumberOfTenderElements", m_NumberOfTenderElements.c_str(), 0);
        element.Reactivate();
        // The test on the document comes first and may move the active query to TenderData even
        // when the member is null. The Reactivate after it is therefore not conditional. A tender
        // list that has no node in the document is not written here.
        if (m_ContainedData->SelectNode("TenderData", 0) && m_TenderData != nullptr)
            m_TenderData->UpdateContainedData();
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

// Reads the members in one pass over the children, so their order in the document does not matter.
// Names that are absent keep the old member value; a caller that wants them empty has to call
// ResetDataMembers first. A null node, or an object without a document, returns false before
// anything is read.
bool TransactionInformationType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the whitespace and other text between the elements, which has no name to
            // compare.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "LaneTransId")
                m_LaneTransId = m_ContainedData->GetStringValue(pChild);
            if (sName == "PosTransId")
                m_PosTransId = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderSavingsAmount")
                m_OrderSavingsAmount = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderDiscountAmount")
                m_OrderDiscountAmount = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderSubTotalAmount")
                m_OrderSubTotalAmount = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderTaxAmount")
                m_OrderTaxAmount = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderTotalAmount")
                m_OrderTotalAmount = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderFoodStampTotal")
                m_OrderFoodStampTotal = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderCouponTotal")
                m_OrderCouponTotal = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderAmountPaid")
                m_OrderAmountPaid = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderAmountDue")
                m_OrderAmountDue = m_ContainedData->GetStringValue(pChild);
            if (sName == "OrderChangeAmount")
                m_OrderChangeAmount = m_ContainedData->GetStringValue(pChild);
            if (sName == "NumberOfTenderElements")
                m_NumberOfTenderElements = m_ContainedData->GetStringValue(pChild);
            if (sName == "TenderData")
            {
                // An existing list is reloaded in place, so pointers from GetTenderData stay
                // valid. It shares the document of this object and is bound to the child node,
                // which is why its reference has to be released further down in the read-only
                // case.
                if (m_TenderData == nullptr)
                    m_TenderData = new TenderDataListType(false);
                m_TenderData->SetContainerName("TenderData");
                m_TenderData->SetFeatureID(GetFeatureID());
                m_TenderData->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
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

// Event-based counterpart to PopulateDataMembers. The reader calls it once per step and child: for
// OrderTaxAmount, Child requests the text and ChildEnd assigns it. A name listed in only one of
// the two branches would not be filled properly, so both have to change together. Elements that
// match no name are ignored.
void TransactionInformationType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TransactionInformationType& self = static_cast<TransactionInformationType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("LaneTransId") || reader.ChildIs("PosTransId") || reader.ChildIs("OrderSavingsAmount") ||
            reader.ChildIs("OrderDiscountAmount") || reader.ChildIs("OrderSubTotalAmount") ||
            reader.ChildIs("OrderTaxAmount") || reader.ChildIs("OrderTotalAmount") ||
            reader.ChildIs("OrderFoodStampTotal") || reader.ChildIs("OrderCouponTotal") ||
            reader.ChildIs("OrderAmountPaid") || reader.ChildIs("OrderAmountDue") ||
            reader.ChildIs("OrderChangeAmount") || reader.ChildIs("NumberOfTenderElements"))
            reader.ReadChildValue();
        else if (reader.ChildIs("TenderData"))
            reader.ReadChildObject(self.m_TenderData, "TenderData", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("LaneTransId"))
            self.m_LaneTransId = reader.ChildValue();
        else if (reader.ChildIs("PosTransId"))
            self.m_PosTransId = reader.ChildValue();
        else if (reader.ChildIs("OrderSavingsAmount"))
            self.m_OrderSavingsAmount = reader.ChildValue();
        else if (reader.ChildIs("OrderDiscountAmount"))
            self.m_OrderDiscountAmount = reader.ChildValue();
        else if (reader.ChildIs("OrderSubTotalAmount"))
            self.m_OrderSubTotalAmount = reader.ChildValue();
        else if (reader.ChildIs("OrderTaxAmount"))
            self.m_OrderTaxAmount = reader.ChildValue();
        else if (reader.ChildIs("OrderTotalAmount"))
            self.m_OrderTotalAmount = reader.ChildValue();
        else if (reader.ChildIs("OrderFoodStampTotal"))
            self.m_OrderFoodStampTotal = reader.ChildValue();
        else if (reader.ChildIs("OrderCouponTotal"))
            self.m_OrderCouponTotal = reader.ChildValue();
        else if (reader.ChildIs("OrderAmountPaid"))
            self.m_OrderAmountPaid = reader.ChildValue();
        else if (reader.ChildIs("OrderAmountDue"))
            self.m_OrderAmountDue = reader.ChildValue();
        else if (reader.ChildIs("OrderChangeAmount"))
            self.m_OrderChangeAmount = reader.ChildValue();
        else if (reader.ChildIs("NumberOfTenderElements"))
            self.m_NumberOfTenderElements = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Both registrations are made while statics are initialised and are keyed by the exact type. The
// names begin with the type name, although the unnamed namespace already keeps them local.
const DataTextRegistration kTransactionInformationTypeText(typeid(TransactionInformationType), &TransactionInformationType::WriteMembersText);
const DataEventRegistration kTransactionInformationTypeEvents(typeid(TransactionInformationType), &TransactionInformationType::ReadMemberEvents);
} // namespace

// Sets the amounts to empty text and not to a zero amount, so a reset value can be told apart from
// a stored "0.00". The tender list is emptied through its own reset and stays allocated.
void TransactionInformationType::ResetDataMembers()
{
    m_LaneTransId = "";
    m_PosTransId = "";
    m_OrderSavingsAmount = "";
    m_OrderDiscountAmount = "";
    m_OrderSubTotalAmount = "";
    m_OrderTaxAmount = "";
    m_OrderTotalAmount = "";
    m_OrderFoodStampTotal = "";
    m_OrderCouponTotal = "";
    m_OrderAmountPaid = "";
    m_OrderAmountDue = "";
    m_OrderChangeAmount = "";
    m_NumberOfTenderElements = "";
    if (m_TenderData != nullptr)
        m_TenderData->ResetDataMembers();
}

zelkString TransactionInformationType::GetLaneTransId()
{
    return m_LaneTransId;
}

// The setters of the text members change only the object. The document keeps its old value until
// UpdateContainedData is called.
void TransactionInformationType::SetLaneTransId(const char* szNew)
{
    m_LaneTransId = szNew;
}

zelkString TransactionInformationType::GetPosTransId()
{
    return m_PosTransId;
}

void TransactionInformationType::SetPosTransId(const char* szNew)
{
    m_PosTransId = szNew;
}

zelkString TransactionInformationType::GetOrderSavingsAmount()
{
    return m_OrderSavingsAmount;
}

// The amount is kept as the text passed in; it is neither parsed nor checked for being a number.
void TransactionInformationType::SetOrderSavingsAmount(const char* szNew)
{
    m_OrderSavingsAmount = szNew;
}

zelkString TransactionInformationType::GetOrderDiscountAmount()
{
    return m_OrderDiscountAmount;
}

void TransactionInformationType::SetOrderDiscountAmount(const char* szNew)
{
    m_OrderDiscountAmount = szNew;
}

// Returns what was loaded or set, which is empty if there was neither. The subtotal is not derived
// from the other amounts.
zelkString TransactionInformationType::GetOrderSubTotalAmount()
{
    return m_OrderSubTotalAmount;
}

void TransactionInformationType::SetOrderSubTotalAmount(const char* szNew)
{
    m_OrderSubTotalAmount = szNew;
}

zelkString TransactionInformationType::GetOrderTaxAmount()
{
    return m_OrderTaxAmount;
}

void TransactionInformationType::SetOrderTaxAmount(const char* szNew)
{
    m_OrderTaxAmount = szNew;
}

zelkString TransactionInformationType::GetOrderTotalAmount()
{
    return m_OrderTotalAmount;
}

// Changing the total does not adjust the amount due or the change, so a caller has to set each of
// them.
void TransactionInformationType::SetOrderTotalAmount(const char* szNew)
{
    m_OrderTotalAmount = szNew;
}

zelkString TransactionInformationType::GetOrderFoodStampTotal()
{
    return m_OrderFoodStampTotal;
}

void TransactionInformationType::SetOrderFoodStampTotal(const char* szNew)
{
    m_OrderFoodStampTotal = szNew;
}

zelkString TransactionInformationType::GetOrderCouponTotal()
{
    return m_OrderCouponTotal;
}

void TransactionInformationType::SetOrderCouponTotal(const char* szNew)
{
    m_OrderCouponTotal = szNew;
}

zelkString TransactionInformationType::GetOrderAmountPaid()
{
    return m_OrderAmountPaid;
}

void TransactionInformationType::SetOrderAmountPaid(const char* szNew)
{
    m_OrderAmountPaid = szNew;
}

zelkString TransactionInformationType::GetOrderAmountDue()
{
    return m_OrderAmountDue;
}

void TransactionInformationType::SetOrderAmountDue(const char* szNew)
{
    m_OrderAmountDue = szNew;
}

zelkString TransactionInformationType::GetOrderChangeAmount()
{
    return m_OrderChangeAmount;
}

void TransactionInformationType::SetOrderChangeAmount(const char* szNew)
{
    m_OrderChangeAmount = szNew;
}

zelkString TransactionInformationType::GetNumberOfTenderElements()
{
    return m_NumberOfTenderElements;
}

// Stored independently of m_TenderData: setting "2" here does not create entries, and replacing
// the list with SetTenderData does not change this text. A caller has to keep the two in step.
void TransactionInformationType::SetNumberOfTenderElements(const char* szNew)
{
    m_NumberOfTenderElements = szNew;
}

// Returns the owned object itself and not a copy, so changes made through the pointer affect this
// transaction. It is null until a list has been loaded or set, and the caller must not delete it.
TenderDataListType* TransactionInformationType::GetTenderData()
{
    return m_TenderData;
}

// Takes over szNew and deletes the list held before. The comparison protects the case where the
// current pointer is passed again, which would otherwise store a deleted object. Null removes the
// list, and pointers fetched earlier are then no longer valid.
void TransactionInformationType::SetTenderData(TenderDataListType* szNew)
{
    if (m_TenderData != szNew)
        delete m_TenderData;
    m_TenderData = szNew;
}

// Does no work for this type and reports success.
bool TransactionInformationType::AutoFillTypeInfo()
{
    return true;
}

// Passes the release on to the tender list, the only nested entry. MergeDataMembers calls it even
// after an exception, because the list may already be bound to the merge document by then. The
// values that were read stay in the list; only its link to pData is given up.
void TransactionInformationType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_TenderData != nullptr)
        m_TenderData->ReleaseDocumentReference(pData);
}
