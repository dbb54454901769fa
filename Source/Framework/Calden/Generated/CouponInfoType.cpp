// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CouponInfoType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassNumbers.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ItemIdentifierType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CouponInfoType

CouponInfoType::CouponInfoType(bool bBuildFromScratch)
    : CouponInfoType(bBuildFromScratch, "CouponInfo")
{
}

// Both constructors end here. bBuildFromScratch and the name go straight to the base, whose
// constructor runs before the members below exist. m_ItemID has to start as null, because the
// destructor, SetItemID and the read paths all test or delete it. The numbers and flags start at
// the values ResetDataMembers gives them, and the text members start by their own default
// construction.
CouponInfoType::CouponInfoType(bool bBuildFromScratch, const char* szContainerName)
    : LineItemInfoType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ItemID(nullptr),
      m_CouponType(0), m_RegularUnitPrice(0.0), m_Quantity(0), m_Weight(0.0), m_DealPrice(0.0),
      m_DealQuantity(0), m_ReducesFoodstampBalanceDueFlag(false), m_ReducesTaxDueFlag(false),
      m_ItemRepeatAllowedFlag(false)
{
}

// The object owns its ItemID, so a pointer obtained from GetItemID must not be used after this.
// Deleting null does nothing, which covers an object that never had an ItemID.
CouponInfoType::~CouponInfoType()
{
    delete m_ItemID;
}

// Has to run while pData is still a live pointer value to compare or drop, that is before the
// document is freed. The base deals with what it holds itself, then the call goes on to the
// ItemID, which may have been read from the same document.
void CouponInfoType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    LineItemInfoType::ReleaseDocumentReference(pData);
    ReleaseEntryReferences(pData);
}

// Gives the fixed type name, which does not change with the container name: an object renamed by
// SetContainerName still answers CouponInfoType here.
zelkString CouponInfoType::GetBaseType()
{
    return "CouponInfoType";
}

// Lists the plain members as text under their element names, in the order the dumps write them.
// ItemID and CouponType get no entry, and the base's GetProperties is not called, so a caller that
// needs those has to ask for them separately.
void CouponInfoType::GetProperties(ParameterList& pList)
{
    pList.Add(m_TransactionLineItemInstanceNumber.c_str(), ParameterList::dcString, "TransactionLineItemInstanceNumber", false);
    // DoubleText is the conversion the dump methods use too, so a price reads the same here as in
    // the written document. The converted text is a temporary that lasts until the end of this
    // statement.
    pList.Add(DataClassNumbers::DoubleText(m_RegularUnitPrice).c_str(), ParameterList::dcString, "RegularUnitPrice", false);
    pList.Add(SupportFunc::GetStrValue(m_Quantity).c_str(), ParameterList::dcString, "Quantity", false);
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(DataClassNumbers::DoubleText(m_Weight).c_str(), ParameterList::dcString, "Weight", false);
    pList.Add(DataClassNumbers::DoubleText(m_DealPrice).c_str(), ParameterList::dcString, "DealPrice", false);
    pList.Add(SupportFunc::GetStrValue(m_DealQuantity).c_str(), ParameterList::dcString, "DealQuantity", false);
    pList.Add(m_LinkedItemID.c_str(), ParameterList::dcString, "LinkedItemID", false);
    pList.Add(m_RestrictedAge.c_str(), ParameterList::dcString, "RestrictedAge", false);
    pList.Add(SupportFunc::GetStrValue(m_ReducesFoodstampBalanceDueFlag).c_str(), ParameterList::dcString, "ReducesFoodstampBalanceDueFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_ReducesTaxDueFlag).c_str(), ParameterList::dcString, "ReducesTaxDueFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_ItemRepeatAllowedFlag).c_str(), ParameterList::dcString, "ItemRepeatAllowedFlag", false);
    pList.Add(m_PricingMethod.c_str(), ParameterList::dcString, "PricingMethod", false);
    pList.Add(m_ManufacturerNumber.c_str(), ParameterList::dcString, "ManufacturerNumber", false);
}

// Overlays the members with those present in pMergeData. An element that is absent there leaves
// its member alone: with Quantity 2 and DealPrice 1.5 here and just a Quantity of 3 in the merge
// document, the result is Quantity 3 and DealPrice 1.5. If an exception cuts the merge short, the
// members assigned before it keep their new values and the method returns false.
bool CouponInfoType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Checked before anything is changed, so a missing or unloaded source leaves the object as it
    // was. The error is set first because the log call reads it back through GetLastError.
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
        LineItemInfoType::MergeDataMembers(pMergeData, sFeatureID);
        // Looks for the element named like this container in the merge document. When it is not
        // found, this class's members stay as they are and the merge still counts as successful,
        // since having nothing to override is no error.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // ItemID is an object with members of its own, so it is merged or read as a whole
            // instead of being assigned like the text and number members below.
            if (pMergeData->NodeExists("ItemID", 0))
            {
                pMergeData->SelectNode("ItemID", 0);
                // A valid ItemID is merged, so that what the merge document does not mention can
                // survive. One that is null or not valid has nothing worth keeping and is read
                // from the merge document instead.
                if (m_ItemID != nullptr && m_ItemID->Valid())
                {
                    m_ItemID->SetContainerName("ItemID");
                    m_ItemID->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ItemID == nullptr)
                        m_ItemID = new ItemIdentifierType(false);
                    // Name and feature are set before the document is attached on the next lines,
                    // so that they are in place when the entry is read.
                    m_ItemID->SetContainerName("ItemID");
                    m_ItemID->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    // This ties the entry to pMergeData, not to this object's own document, which
                    // is why the release at the end of the method is needed.
                    m_ItemID->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // SelectNode made ItemID the active node. Without going back, the lookups below
                // would search under ItemID and miss the coupon's own elements.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("TransactionLineItemInstanceNumber", 0))
                m_TransactionLineItemInstanceNumber = pMergeData->GetDataStr("TransactionLineItemInstanceNumber", 0);
            // CouponType is assigned from its text form; StringOf is the way back, used wherever
            // the member is written.
            if (pMergeData->NodeExists("CouponType", 0))
                m_CouponType = pMergeData->GetDataStr("CouponType", 0).c_str();
            // Read as text and converted by DataClassNumbers, as in PopulateDataMembers and
            // ReadMemberEvents, so that a merged price and a read one go through the same
            // conversion.
            if (pMergeData->NodeExists("RegularUnitPrice", 0))
                m_RegularUnitPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("RegularUnitPrice", 0));
            if (pMergeData->NodeExists("Quantity", 0))
                m_Quantity = pMergeData->GetDataInt("Quantity", 0);
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("Weight", 0))
                m_Weight = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("Weight", 0));
            if (pMergeData->NodeExists("DealPrice", 0))
                m_DealPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("DealPrice", 0));
            if (pMergeData->NodeExists("DealQuantity", 0))
                m_DealQuantity = pMergeData->GetDataInt("DealQuantity", 0);
            if (pMergeData->NodeExists("LinkedItemID", 0))
                m_LinkedItemID = pMergeData->GetDataStr("LinkedItemID", 0);
            if (pMergeData->NodeExists("RestrictedAge", 0))
                m_RestrictedAge = pMergeData->GetDataStr("RestrictedAge", 0);
            if (pMergeData->NodeExists("ReducesFoodstampBalanceDueFlag", 0))
                m_ReducesFoodstampBalanceDueFlag = pMergeData->GetDataBool("ReducesFoodstampBalanceDueFlag", 0);
            if (pMergeData->NodeExists("ReducesTaxDueFlag", 0))
                m_ReducesTaxDueFlag = pMergeData->GetDataBool("ReducesTaxDueFlag", 0);
            if (pMergeData->NodeExists("ItemRepeatAllowedFlag", 0))
                m_ItemRepeatAllowedFlag = pMergeData->GetDataBool("ItemRepeatAllowedFlag", 0);
            if (pMergeData->NodeExists("PricingMethod", 0))
                m_PricingMethod = pMergeData->GetDataStr("PricingMethod", 0);
            if (pMergeData->NodeExists("ManufacturerNumber", 0))
                m_ManufacturerNumber = pMergeData->GetDataStr("ManufacturerNumber", 0);
        }
        // Runs whether or not the element was found, so that a caller working through pMergeData
        // gets back the query it had stored before this merge.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Comes first in the handler, so that anything PassOn lets out leaves before the error is
        // recorded and the exception is turned into a false result. The other handlers in this
        // class keep the same order.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    // Reports this class's part alone: it is false after an exception here, even if the base part
    // succeeded, and true otherwise, even if the base reported false.
    return bResult;
}

// The class adds no attributes of its own, so the base's list decides whether DumpMergeContents
// puts a predicate on its query. An attribute added to this class would have to be appended here.
zelkString CouponInfoType::GetAttributeList()
{
    zelkString sList = LineItemInfoType::GetAttributeList();
    return sList;
}

// Hands on the base's list object unchanged, in step with GetAttributeList: no attribute is added
// here either.
ParameterList* CouponInfoType::GetPLAttributeList()
{
    ParameterList* pList = LineItemInfoType::GetPLAttributeList();
    return pList;
}

// Returns a new object that the caller must delete, or null with the error set when this object is
// read-only, so the result has to be checked before use.
TypedDataContainer* CouponInfoType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Made as an object to be read into, not one built from scratch, since LoadCopy below fills
    // it.
    CouponInfoType* pCopy = new CouponInfoType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    // Set before the load because the read paths hand the object's feature ID on to the ItemID
    // they create; set afterwards, it would not reach that entry.
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members by query: it builds a path to this object's element, fetches that element
// from pOutput and puts the values under it. A failed value does not stop the rest, because the
// results are joined with &=, which evaluates its right side even when bResult is already false.
bool CouponInfoType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        // The base goes first with the same query arguments, so its members come before this
        // class's. Its result is the starting value of bResult and can still be lowered below, but
        // not raised.
        bResult = LineItemInfoType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The predicate ties the query to the element with these attributes. Merge attributes are
        // added inside the same brackets, so with an empty attribute list they are left out even
        // when bIncludeMergeAttributes is true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument tells whether the query singles out one element among siblings: it is
        // true with an attribute predicate or a position above 0. Without attributes, QueryPos 0
        // or -1 gives false and QueryPos 2 gives true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Without an element there is nowhere to put the members. That is not counted as a failure
        // of its own: the base's result is returned.
        if (pElement == nullptr)
            return bResult;
        // sQuery already carries this element's predicate, so the ItemID is placed under this very
        // coupon. The call stands to the left of && so that it runs even when bResult is already
        // false.
        if (m_ItemID != nullptr)
            bResult = m_ItemID->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "TransactionLineItemInstanceNumber", m_TransactionLineItemInstanceNumber);
        // Written as its text form, which is also what the read paths expect to find in the
        // element.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CouponType", m_CouponType.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "RegularUnitPrice", DataClassNumbers::DoubleText(m_RegularUnitPrice));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Quantity", SupportFunc::GetStrValue(m_Quantity));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Weight", DataClassNumbers::DoubleText(m_Weight));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DealPrice", DataClassNumbers::DoubleText(m_DealPrice));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DealQuantity", SupportFunc::GetStrValue(m_DealQuantity));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LinkedItemID", m_LinkedItemID);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RestrictedAge", m_RestrictedAge);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ReducesFoodstampBalanceDueFlag", SupportFunc::GetStrValue(m_ReducesFoodstampBalanceDueFlag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ReducesTaxDueFlag", SupportFunc::GetStrValue(m_ReducesTaxDueFlag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ItemRepeatAllowedFlag", SupportFunc::GetStrValue(m_ItemRepeatAllowedFlag));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PricingMethod", m_PricingMethod);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ManufacturerNumber", m_ManufacturerNumber);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Does the work of DumpMergeContents on nodes instead of queries: the base creates the element
// under pParentNode and hands it back, and this class appends its children to it. A class derived
// from this one can continue in the same way with the element returned in pPassedCurrent.
bool CouponInfoType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                         xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        bResult = LineItemInfoType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        // The children below need a parent node, so a missing one is a failure here whatever the
        // base returned. pPassedCurrent is then left as the caller set it.
        if (pElement == nullptr)
            return false;
        if (m_ItemID != nullptr)
        {
            // Receives the node made for the ItemID. It is not used further, because the ItemID
            // fills in its own children.
            xercesc::DOMNode* pChildNode = nullptr;
            // A failure is noted but the remaining members are still written, as with the &= lines
            // below.
            if (!m_ItemID->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // The order of these calls is the order of the elements in the output. WriteMembersText
        // follows the same order, so a member added or moved here must be added or moved there
        // too, or the two forms of output will differ.
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "TransactionLineItemInstanceNumber", m_TransactionLineItemInstanceNumber);
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "CouponType", m_CouponType.StringOf());
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "RegularUnitPrice", DataClassNumbers::DoubleText(m_RegularUnitPrice));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "Quantity", SupportFunc::GetStrValue(m_Quantity));
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "Value", m_Value);
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "Weight", DataClassNumbers::DoubleText(m_Weight));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "DealPrice", DataClassNumbers::DoubleText(m_DealPrice));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "DealQuantity", SupportFunc::GetStrValue(m_DealQuantity));
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "LinkedItemID", m_LinkedItemID);
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "RestrictedAge", m_RestrictedAge);
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "ReducesFoodstampBalanceDueFlag", SupportFunc::GetStrValue(m_ReducesFoodstampBalanceDueFlag));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "ReducesTaxDueFlag", SupportFunc::GetStrValue(m_ReducesTaxDueFlag));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "ItemRepeatAllowedFlag", SupportFunc::GetStrValue(m_ItemRepeatAllowedFlag));
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "PricingMethod", m_PricingMethod);
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "ManufacturerNumber", m_ManufacturerNumber);
        // Set once the children have been attempted, so a caller can receive the element even when
        // the result is false because one value failed. After an exception it stays untouched.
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

// The text counterpart of DumpMergeContentsII, called through the registration further down.
// Unlike the dumps it stops at the first refusal, so after false the writer may already hold part
// of the element.
bool CouponInfoType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The base is called at each step, including the attribute step, because the attributes of
    // this element come from it.
    if (!LineItemInfoType::WriteMembersText(object, writer))
        return false;
    // The cast is unchecked. It holds because the function is registered under the type of
    // CouponInfoType, and a derived class calling it as its base passes an object that contains
    // one.
    CouponInfoType& self = static_cast<CouponInfoType&>(object);
    // This class has child elements but no attributes, so it has nothing to add at this step.
    // Going on would put elements where attributes are being written.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // A null ItemID is skipped and leaves no element behind; an ItemID that exists goes through
    // the writer as a child object.
    if (self.m_ItemID != nullptr && !writer.Child(*self.m_ItemID))
        return false;
    if (!writer.Text("TransactionLineItemInstanceNumber", self.m_TransactionLineItemInstanceNumber))
        return false;
    if (!writer.Text("CouponType", self.m_CouponType.StringOf()))
        return false;
    if (!writer.Text("RegularUnitPrice", DataClassNumbers::DoubleText(self.m_RegularUnitPrice)))
        return false;
    if (!writer.Text("Quantity", SupportFunc::GetStrValue(self.m_Quantity)))
        return false;
    if (!writer.Text("Value", self.m_Value))
        return false;
    if (!writer.Text("Weight", DataClassNumbers::DoubleText(self.m_Weight)))
        return false;
    if (!writer.Text("DealPrice", DataClassNumbers::DoubleText(self.m_DealPrice)))
        return false;
    if (!writer.Text("DealQuantity", SupportFunc::GetStrValue(self.m_DealQuantity)))
        return false;
    if (!writer.Text("LinkedItemID", self.m_LinkedItemID))
        return false;
    if (!writer.Text("RestrictedAge", self.m_RestrictedAge))
        return false;
    if (!writer.Text("ReducesFoodstampBalanceDueFlag", SupportFunc::GetStrValue(self.m_ReducesFoodstampBalanceDueFlag)))
        return false;
    if (!writer.Text("ReducesTaxDueFlag", SupportFunc::GetStrValue(self.m_ReducesTaxDueFlag)))
        return false;
    if (!writer.Text("ItemRepeatAllowedFlag", SupportFunc::GetStrValue(self.m_ItemRepeatAllowedFlag)))
        return false;
    if (!writer.Text("PricingMethod", self.m_PricingMethod))
        return false;
    if (!writer.Text("ManufacturerNumber", self.m_ManufacturerNumber))
        return false;
    return true;
}

// Writes the members back into the object's own document, whereas the dump methods write into
// another one. The setters change members only, so their values reach the document through this
// call.
bool CouponInfoType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = LineItemInfoType::UpdateContainedData();
    // An object without a loaded document has nothing to update in this class; its members are
    // kept and the base's result stands.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The last argument can be a plain false, since read-only objects were turned away above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // SelectNode moves to the ItemID element and reports whether there is one. Both that
        // element and the member must exist, so an ItemID held in memory alone does not get an
        // element created by this line.
        if (m_ContainedData->SelectNode("ItemID", 0) && m_ItemID != nullptr)
            bResult &= m_ItemID->UpdateContainedData();
        // Goes back to the coupon's element even if the ItemID was not updated, because SelectNode
        // may already have moved. The same step after each write below makes the next name be
        // looked up from this element, wherever the previous call left the active node.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("TransactionLineItemInstanceNumber", m_TransactionLineItemInstanceNumber.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("CouponType", m_CouponType.StringOf().c_str(), 0);
        element.Reactivate();
        // WriteDouble takes the place of a SetData call for the double members, keeping their
        // conversion in DataClassNumbers along with DoubleText and DoubleValue.
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "RegularUnitPrice", m_RegularUnitPrice);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Quantity", m_Quantity, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "Weight", m_Weight);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "DealPrice", m_DealPrice);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("DealQuantity", m_DealQuantity, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("LinkedItemID", m_LinkedItemID.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("RestrictedAge", m_RestrictedAge.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("ReducesFoodstampBalanceDueFlag", m_ReducesFoodstampBalanceDueFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("ReducesTaxDueFlag", m_ReducesTaxDueFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("ItemRepeatAllowedFlag", m_ItemRepeatAllowedFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("PricingMethod", m_PricingMethod.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("ManufacturerNumber", m_ManufacturerNumber.c_str(), 0);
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

// Fills the members from the children of pNode in one walk, matching by name, so the order of the
// elements does not matter. The loop resets nothing: a member whose element is absent keeps its
// value. If an element occurs twice, the later one wins, since the walk goes on to the last child.
bool CouponInfoType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // The document is needed as well as the node, because the text of each child is fetched
    // through m_ContainedData.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        LineItemInfoType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips text directly inside the element, such as the white space between child
            // elements, before a name is built for it.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "ItemID")
            {
                // An ItemID that is already there is reused and read again, so a pointer from
                // GetItemID stays good across a second read.
                if (m_ItemID == nullptr)
                    m_ItemID = new ItemIdentifierType(false);
                m_ItemID->SetContainerName("ItemID");
                m_ItemID->SetFeatureID(GetFeatureID());
                // The entry shares this object's document and read-only state and is marked as a
                // child, with pChild as its own element.
                m_ItemID->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "TransactionLineItemInstanceNumber")
                m_TransactionLineItemInstanceNumber = m_ContainedData->GetStringValue(pChild);
            if (sName == "CouponType")
                m_CouponType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "RegularUnitPrice")
                m_RegularUnitPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Quantity")
                m_Quantity = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
            if (sName == "Weight")
                m_Weight = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DealPrice")
                m_DealPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DealQuantity")
                m_DealQuantity = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "LinkedItemID")
                m_LinkedItemID = m_ContainedData->GetStringValue(pChild);
            if (sName == "RestrictedAge")
                m_RestrictedAge = m_ContainedData->GetStringValue(pChild);
            if (sName == "ReducesFoodstampBalanceDueFlag")
                m_ReducesFoodstampBalanceDueFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ReducesTaxDueFlag")
                m_ReducesTaxDueFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ItemRepeatAllowedFlag")
                m_ItemRepeatAllowedFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "PricingMethod")
                m_PricingMethod = m_ContainedData->GetStringValue(pChild);
            if (sName == "ManufacturerNumber")
                m_ManufacturerNumber = m_ContainedData->GetStringValue(pChild);
        }
        // A read-only object drops its document once read; its entries must not keep it.
        if (m_bReadOnly && !m_bChildContainer)
            ReleaseEntryReferences(m_ContainedData);
        // Reaching the end counts as success even if no child matched; missing elements are not
        // reported.
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Reads the same members as PopulateDataMembers, but from events, without a node tree. A plain
// value takes two steps: at Child the reader is asked to collect it, and at ChildEnd the collected
// text is converted and stored.
void CouponInfoType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    // The base sees each step first, so that it can pick up its own members and attributes from
    // the same event.
    LineItemInfoType::ReadMemberEvents(object, reader);
    CouponInfoType& self = static_cast<CouponInfoType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The names here and those at ChildEnd have to match. A name left out of this list would
        // not have its value requested, and one left out below would have its value collected and
        // then dropped.
        if (reader.ChildIs("TransactionLineItemInstanceNumber") || reader.ChildIs("CouponType") ||
            reader.ChildIs("RegularUnitPrice") || reader.ChildIs("Quantity") || reader.ChildIs("Value") ||
            reader.ChildIs("Weight") || reader.ChildIs("DealPrice") || reader.ChildIs("DealQuantity") ||
            reader.ChildIs("LinkedItemID") || reader.ChildIs("RestrictedAge") ||
            reader.ChildIs("ReducesFoodstampBalanceDueFlag") || reader.ChildIs("ReducesTaxDueFlag") ||
            reader.ChildIs("ItemRepeatAllowedFlag") || reader.ChildIs("PricingMethod") ||
            reader.ChildIs("ManufacturerNumber"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ItemID"))
            reader.ReadChildObject(self.m_ItemID, "ItemID", self.m_sFeatureID);
        // ItemID has no branch at ChildEnd: it is handed over as an object together with its name
        // and feature ID, so there is no text to convert for it.
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("TransactionLineItemInstanceNumber"))
            self.m_TransactionLineItemInstanceNumber = reader.ChildValue();
        else if (reader.ChildIs("CouponType"))
            self.m_CouponType = reader.ChildValue().c_str();
        else if (reader.ChildIs("RegularUnitPrice"))
            self.m_RegularUnitPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("Quantity"))
            self.m_Quantity = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        else if (reader.ChildIs("Weight"))
            self.m_Weight = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("DealPrice"))
            self.m_DealPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("DealQuantity"))
            self.m_DealQuantity = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("LinkedItemID"))
            self.m_LinkedItemID = reader.ChildValue();
        else if (reader.ChildIs("RestrictedAge"))
            self.m_RestrictedAge = reader.ChildValue();
        else if (reader.ChildIs("ReducesFoodstampBalanceDueFlag"))
            self.m_ReducesFoodstampBalanceDueFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("ReducesTaxDueFlag"))
            self.m_ReducesTaxDueFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("ItemRepeatAllowedFlag"))
            self.m_ItemRepeatAllowedFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("PricingMethod"))
            self.m_PricingMethod = reader.ChildValue();
        else if (reader.ChildIs("ManufacturerNumber"))
            self.m_ManufacturerNumber = reader.ChildValue();
        // The conversions above are the same as in PopulateDataMembers, for example GetIntValue
        // for Quantity and DoubleValue for Weight. Changing one path without the other would make
        // the same document give different members.
        break;
    default:
        break;
    }
}

namespace
{
// Constructed during static initialisation, and there for that effect alone. The key is the typeid
// of exactly this class: a derived class has a different one and needs a registration of its own
// for its added members.
const DataTextRegistration kCouponInfoTypeText(typeid(CouponInfoType), &CouponInfoType::WriteMembersText);
// Pairs this type with its event reader, as the line above does with its writer. Being in an
// unnamed namespace, both names are private to this source file.
const DataEventRegistration kCouponInfoTypeEvents(typeid(CouponInfoType), &CouponInfoType::ReadMemberEvents);
} // namespace

// Puts the members back to their starting values without touching the document or
// m_bAutoFillTypeInfo.
void CouponInfoType::ResetDataMembers()
{
    LineItemInfoType::ResetDataMembers();
    // The ItemID is emptied in place, not deleted. Pointers from GetItemID therefore stay good,
    // and since the member is still not null, the dumps still write an ItemID for it. SetItemID
    // with null is the way to remove it.
    if (m_ItemID != nullptr)
        m_ItemID->ResetDataMembers();
    m_TransactionLineItemInstanceNumber = "";
    m_CouponType = 0;
    m_RegularUnitPrice = 0.0;
    m_Quantity = 0;
    m_Value = "";
    m_Weight = 0.0;
    m_DealPrice = 0.0;
    m_DealQuantity = 0;
    m_LinkedItemID = "";
    m_RestrictedAge = "";
    m_ReducesFoodstampBalanceDueFlag = false;
    m_ReducesTaxDueFlag = false;
    m_ItemRepeatAllowedFlag = false;
    m_PricingMethod = "";
    m_ManufacturerNumber = "";
}

// May return null, when no ItemID has been read or set. The object keeps ownership, so the caller
// must not delete the result or hold it past a SetItemID call that replaces it.
ItemIdentifierType* CouponInfoType::GetItemID()
{
    return m_ItemID;
}

// Takes ownership of szNew, which must be a heap object that nobody else deletes; null removes the
// ItemID.
void CouponInfoType::SetItemID(ItemIdentifierType* szNew)
{
    // Setting the pointer that is already held must not delete it, or the member would be left
    // pointing at freed memory.
    if (m_ItemID != szNew)
        delete m_ItemID;
    m_ItemID = szNew;
    // The name decides the element it is written as, so whatever name the caller gave is replaced.
    // The feature ID, by contrast, is left as it is.
    if (m_ItemID != nullptr)
        m_ItemID->SetContainerName("ItemID");
}

zelkString CouponInfoType::GetTransactionLineItemInstanceNumber()
{
    return m_TransactionLineItemInstanceNumber;
}

void CouponInfoType::SetTransactionLineItemInstanceNumber(const char* szNew)
{
    m_TransactionLineItemInstanceNumber = szNew;
}

CouponType CouponInfoType::GetCouponType()
{
    return m_CouponType;
}

// Takes over just the Value() of szNew, so nothing else that object may carry is copied.
void CouponInfoType::SetCouponType(const CouponType& szNew)
{
    m_CouponType = szNew.Value();
}

double CouponInfoType::GetRegularUnitPrice()
{
    return m_RegularUnitPrice;
}

// Stored without rounding or a range check; text is made from it when the object is written or
// listed.
void CouponInfoType::SetRegularUnitPrice(double dNew)
{
    m_RegularUnitPrice = dNew;
}

int CouponInfoType::GetQuantity()
{
    return m_Quantity;
}

// Zero and negative numbers are stored as given, and DealQuantity behaves likewise.
void CouponInfoType::SetQuantity(int nNew)
{
    m_Quantity = nNew;
}

// Kept as text, unlike the prices, so it is passed on as it was read or set and a caller wanting a
// number has to convert it.
zelkString CouponInfoType::GetValue()
{
    return m_Value;
}

void CouponInfoType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

double CouponInfoType::GetWeight()
{
    return m_Weight;
}

void CouponInfoType::SetWeight(double dNew)
{
    m_Weight = dNew;
}

double CouponInfoType::GetDealPrice()
{
    return m_DealPrice;
}

void CouponInfoType::SetDealPrice(double dNew)
{
    m_DealPrice = dNew;
}

int CouponInfoType::GetDealQuantity()
{
    return m_DealQuantity;
}

void CouponInfoType::SetDealQuantity(int nNew)
{
    m_DealQuantity = nNew;
}

zelkString CouponInfoType::GetLinkedItemID()
{
    return m_LinkedItemID;
}

void CouponInfoType::SetLinkedItemID(const char* szNew)
{
    m_LinkedItemID = szNew;
}

// Text as well, not a number: an element that was never read shows up as an empty string and not
// as age 0.
zelkString CouponInfoType::GetRestrictedAge()
{
    return m_RestrictedAge;
}

void CouponInfoType::SetRestrictedAge(const char* szNew)
{
    m_RestrictedAge = szNew;
}

bool CouponInfoType::GetReducesFoodstampBalanceDueFlag()
{
    return m_ReducesFoodstampBalanceDueFlag;
}

void CouponInfoType::SetReducesFoodstampBalanceDueFlag(bool bNew)
{
    m_ReducesFoodstampBalanceDueFlag = bNew;
}

bool CouponInfoType::GetReducesTaxDueFlag()
{
    return m_ReducesTaxDueFlag;
}

void CouponInfoType::SetReducesTaxDueFlag(bool bNew)
{
    m_ReducesTaxDueFlag = bNew;
}

bool CouponInfoType::GetItemRepeatAllowedFlag()
{
    return m_ItemRepeatAllowedFlag;
}

void CouponInfoType::SetItemRepeatAllowedFlag(bool bNew)
{
    m_ItemRepeatAllowedFlag = bNew;
}

zelkString CouponInfoType::GetPricingMethod()
{
    return m_PricingMethod;
}

void CouponInfoType::SetPricingMethod(const char* szNew)
{
    m_PricingMethod = szNew;
}

zelkString CouponInfoType::GetManufacturerNumber()
{
    return m_ManufacturerNumber;
}

void CouponInfoType::SetManufacturerNumber(const char* szNew)
{
    m_ManufacturerNumber = szNew;
}

// Has nothing to fill in for this class and does not consult m_bAutoFillTypeInfo, so it reports
// success whatever that flag says.
bool CouponInfoType::AutoFillTypeInfo()
{
    return true;
}

// Covers this class's entries alone, not the object's own document reference, so MergeDataMembers
// and PopulateDataMembers can call it without detaching the object itself. A further object member
// added to the class must be released here too, or it would keep pointing at a document after that
// has been freed.
void CouponInfoType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ItemID != nullptr)
        m_ItemID->ReleaseDocumentReference(pData);
}
