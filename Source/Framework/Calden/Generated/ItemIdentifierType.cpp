// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ItemIdentifierType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "BarCodeType.h"
#include "DataClassNumbers.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ItemIdentifierType

ItemIdentifierType::ItemIdentifierType(bool bBuildFromScratch)
    : ItemIdentifierType(bBuildFromScratch, "ItemIdentifier")
{
}

// Takes the element name as a parameter so the same type can stand under another name than the
// default "ItemIdentifier". Numbers start at 0.0 and flags at false, and no member records whether
// a value was ever supplied: a Quantity of 0.0 looks the same whether it was read as zero or never
// read. m_BarCode stays null until a document, a merge or SetBarCode supplies one, so code that
// uses it has to test it first.
ItemIdentifierType::ItemIdentifierType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ItemIDIncludesCheckDigit(false), m_BarCode(nullptr), m_KeyedPrice(0.0), m_Quantity(0.0),
      m_Weight(0.0), m_Tare(0.0), m_DealPrice(0.0), m_DealQuantity(0.0), m_NonmerchandiseFlag(false),
      m_VoidFlag(false)
{
}

ItemIdentifierType::~ItemIdentifierType()
{
    // The nested bar code is owned here, whether it was created while reading or handed over
    // through SetBarCode. Deleting a null pointer does nothing, so an item without one needs no
    // test.
    delete m_BarCode;
}

// Contributes no predicate, as this type names none of its members as a key that would tell one of
// its elements from another.
zelkString ItemIdentifierType::GetElementPredicate()
{
    return zelkString();
}

// Called with the document that is about to go away. The own pointer is cleared only for an entry
// inside a parent and only if it is that very document; an object that is not an entry keeps its
// m_ContainedData. Nothing is deleted here, since an entry merely shares the document. The call is
// passed on to the nested bar code in either case.
void ItemIdentifierType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

// Gives the fixed name of the type, which does not change when the container is renamed through
// the second constructor or SetContainerName.
zelkString ItemIdentifierType::GetBaseType()
{
    return "ItemIdentifierType";
}

// Flattens the plain members into name and value pairs. Numbers and flags are first turned into
// text, so every entry goes in as dcString. The nested bar code is not part of the list and has to
// be asked for through GetBarCode.
void ItemIdentifierType::GetProperties(ParameterList& pList)
{
    pList.Add(m_KeyedItemID.c_str(), ParameterList::dcString, "KeyedItemID", false);
    pList.Add(SupportFunc::GetStrValue(m_ItemIDIncludesCheckDigit).c_str(), ParameterList::dcString, "ItemIDIncludesCheckDigit", false);
    pList.Add(m_DepartmentNumber.c_str(), ParameterList::dcString, "DepartmentNumber", false);
    pList.Add(DataClassNumbers::DoubleText(m_KeyedPrice).c_str(), ParameterList::dcString, "KeyedPrice", false);
    pList.Add(DataClassNumbers::DoubleText(m_Quantity).c_str(), ParameterList::dcString, "Quantity", false);
    pList.Add(DataClassNumbers::DoubleText(m_Weight).c_str(), ParameterList::dcString, "Weight", false);
    pList.Add(DataClassNumbers::DoubleText(m_Tare).c_str(), ParameterList::dcString, "Tare", false);
    pList.Add(DataClassNumbers::DoubleText(m_DealPrice).c_str(), ParameterList::dcString, "DealPrice", false);
    pList.Add(DataClassNumbers::DoubleText(m_DealQuantity).c_str(), ParameterList::dcString, "DealQuantity", false);
    pList.Add(SupportFunc::GetStrValue(m_NonmerchandiseFlag).c_str(), ParameterList::dcString, "NonmerchandiseFlag", false);
    pList.Add(m_OriginalSalesperson.c_str(), ParameterList::dcString, "OriginalSalesperson", false);
    pList.Add(m_VoidReasonCode.c_str(), ParameterList::dcString, "VoidReasonCode", false);
    pList.Add(m_PriceOverrideReasonCode.c_str(), ParameterList::dcString, "PriceOverrideReasonCode", false);
    pList.Add(m_RefundReasonCode.c_str(), ParameterList::dcString, "RefundReasonCode", false);
    pList.Add(SupportFunc::GetStrValue(m_VoidFlag).c_str(), ParameterList::dcString, "VoidFlag", false);
}

// Lays the values of another document over this object. A member is replaced only if its element
// exists in pMergeData: with m_Quantity at 2.0 and a source that holds only Weight, m_Weight
// changes and m_Quantity stays 2.0. A source without a matching element changes nothing and still
// counts as success. Only the members are changed; writing them to the object's own document is
// left to UpdateContainedData.
bool ItemIdentifierType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // The null test has to stand first, because Loaded() is called through the same pointer.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        // The log entry reads the text back through GetLastError, so SetLastError has to run
        // before it.
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // Finds this object's element in the source and keeps track of the position there. The
        // lookups below name their elements relative to it, which is why it must be made before
        // the first NodeExists.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("KeyedItemID", 0))
                m_KeyedItemID = pMergeData->GetDataStr("KeyedItemID", 0);
            if (pMergeData->NodeExists("ItemIDIncludesCheckDigit", 0))
                m_ItemIDIncludesCheckDigit = pMergeData->GetDataBool("ItemIDIncludesCheckDigit", 0);
            if (pMergeData->NodeExists("BarCode", 0))
            {
                // Moves the source's position down to the BarCode element, so that the nested
                // object works from there. Until Reactivate is called below, lookups for the other
                // members of this item would start from the wrong place.
                pMergeData->SelectNode("BarCode", 0);
                // A bar code that already holds valid data is merged member by member, so values
                // missing from the source survive. Otherwise there is nothing to preserve and the
                // object is loaded straight from the source node. sFeatureID is used only for the
                // nested merge; the other branch takes this object's own feature ID.
                if (m_BarCode != nullptr && m_BarCode->Valid())
                {
                    m_BarCode->SetContainerName("BarCode");
                    m_BarCode->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An object that exists but is not valid is loaded again instead of being
                    // replaced, so pointers obtained earlier from GetBarCode still point to it.
                    if (m_BarCode == nullptr)
                        m_BarCode = new BarCodeType(false);
                    m_BarCode->SetContainerName("BarCode");
                    m_BarCode->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    // Ties the bar code to the source document, not to this object's own one. That
                    // reference is what the ReleaseEntryReferences call at the end of the method
                    // has to drop.
                    m_BarCode->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Returns to this item's element after the detour into BarCode; DepartmentNumber
                // and the members after it are looked up from here.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("DepartmentNumber", 0))
                m_DepartmentNumber = pMergeData->GetDataStr("DepartmentNumber", 0);
            if (pMergeData->NodeExists("KeyedPrice", 0))
                m_KeyedPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("KeyedPrice", 0));
            // Numbers are fetched as text and converted by DoubleValue, the same conversion that
            // PopulateDataMembers and ReadMemberEvents use, so a number is understood alike
            // whichever way it arrives.
            if (pMergeData->NodeExists("Quantity", 0))
                m_Quantity = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("Quantity", 0));
            if (pMergeData->NodeExists("Weight", 0))
                m_Weight = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("Weight", 0));
            if (pMergeData->NodeExists("Tare", 0))
                m_Tare = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("Tare", 0));
            if (pMergeData->NodeExists("DealPrice", 0))
                m_DealPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("DealPrice", 0));
            if (pMergeData->NodeExists("DealQuantity", 0))
                m_DealQuantity = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("DealQuantity", 0));
            if (pMergeData->NodeExists("NonmerchandiseFlag", 0))
                m_NonmerchandiseFlag = pMergeData->GetDataBool("NonmerchandiseFlag", 0);
            if (pMergeData->NodeExists("OriginalSalesperson", 0))
                m_OriginalSalesperson = pMergeData->GetDataStr("OriginalSalesperson", 0);
            if (pMergeData->NodeExists("VoidReasonCode", 0))
                m_VoidReasonCode = pMergeData->GetDataStr("VoidReasonCode", 0);
            if (pMergeData->NodeExists("PriceOverrideReasonCode", 0))
                m_PriceOverrideReasonCode = pMergeData->GetDataStr("PriceOverrideReasonCode", 0);
            if (pMergeData->NodeExists("RefundReasonCode", 0))
                m_RefundReasonCode = pMergeData->GetDataStr("RefundReasonCode", 0);
            if (pMergeData->NodeExists("VoidFlag", 0))
                m_VoidFlag = pMergeData->GetDataBool("VoidFlag", 0);
        }
        // Gives the source back the query it had before the merge, since the caller may go on
        // reading from the same document.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Stands first in the handler, so that anything it passes on leaves the method before an
        // error is recorded. After an ordinary exception the members merged so far keep their new
        // values; nothing is rolled back.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    // Reached after a failure as well, so the nested bar code has let go of the source by the time
    // the caller sees either result.
    return bResult;
}

zelkString ItemIdentifierType::GetAttributeList()
{
    return zelkString();
}

// Allocates a new list for each call and hands it to the caller, who has to delete it;
// DumpMergeContentsII does so through a unique_ptr. It is empty because this type has no
// attributes of its own.
ParameterList* ItemIdentifierType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Builds an independent object that the caller owns and must delete. The result is null for a
// read-only object, so it has to be tested before use.
TypedDataContainer* ItemIdentifierType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Starts from an object that is not built from scratch, then carries over what the members
    // alone do not tell: the fill setting, the container name and the feature ID. Without the
    // name, an item created under another name would turn into "ItemIdentifier" in the copy.
    ItemIdentifierType* pCopy = new ItemIdentifierType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members into pOutput by way of a query string: the query is built from the parent's,
// the element is fetched for it, and each member is appended as text. A failed append does not
// stop the rest; it only turns the result to false, so the output can be incomplete but holds what
// could be written.
bool ItemIdentifierType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                           int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The bracketed predicate is added only if there are attributes. With an empty list the
        // query stays as DumpQuery built it, and the merge attributes are not added either.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true if attributes narrow the query or a position above zero is
        // given. Without attributes, a QueryPos of 2 yields true, while 0 and the -1 used for
        // nested entries both yield false.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write to is treated as nothing to do, not as an error.
        // DumpMergeContentsII answers false in the comparable case.
        if (pElement == nullptr)
            return true;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "KeyedItemID", m_KeyedItemID);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ItemIDIncludesCheckDigit", SupportFunc::GetStrValue(m_ItemIDIncludesCheckDigit));
        // The nested call stands left of && on purpose: it runs even if an earlier append failed,
        // and its own failure still reaches bResult. sQuery, which now leads to this item's
        // element, serves as the parent query of the bar code.
        if (m_BarCode != nullptr)
            bResult = m_BarCode->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DepartmentNumber", m_DepartmentNumber);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "KeyedPrice", DataClassNumbers::DoubleText(m_KeyedPrice));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Quantity", DataClassNumbers::DoubleText(m_Quantity));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Weight", DataClassNumbers::DoubleText(m_Weight));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Tare", DataClassNumbers::DoubleText(m_Tare));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DealPrice", DataClassNumbers::DoubleText(m_DealPrice));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DealQuantity", DataClassNumbers::DoubleText(m_DealQuantity));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "NonmerchandiseFlag", SupportFunc::GetStrValue(m_NonmerchandiseFlag));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OriginalSalesperson", m_OriginalSalesperson);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "VoidReasonCode", m_VoidReasonCode);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PriceOverrideReasonCode", m_PriceOverrideReasonCode);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RefundReasonCode", m_RefundReasonCode);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "VoidFlag", SupportFunc::GetStrValue(m_VoidFlag));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Does the same work as DumpMergeContents but directly on DOM nodes, without queries: a new
// element is handled under pParentNode and handed back through pPassedCurrent. That output is set
// only when the end of the try block is reached, so after an early return or an exception it still
// holds what the caller put there.
bool ItemIdentifierType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The list from GetPLAttributeList belongs to the caller; the unique_ptr frees it even if
        // one of the calls below throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "KeyedItemID", m_KeyedItemID);
        bResult &=
            CreateTextNode(pElement, element.Document(), "ItemIDIncludesCheckDigit", SupportFunc::GetStrValue(m_ItemIDIncludesCheckDigit));
        if (m_BarCode != nullptr)
        {
            // Needed only because the nested call demands an output parameter. The bar code is
            // given pElement as its parent, so the node it returns is not used here.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_BarCode->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "DepartmentNumber", m_DepartmentNumber);
        bResult &=
            CreateTextNode(pElement, element.Document(), "KeyedPrice", DataClassNumbers::DoubleText(m_KeyedPrice));
        bResult &= CreateTextNode(pElement, element.Document(), "Quantity", DataClassNumbers::DoubleText(m_Quantity));
        bResult &= CreateTextNode(pElement, element.Document(), "Weight", DataClassNumbers::DoubleText(m_Weight));
        bResult &= CreateTextNode(pElement, element.Document(), "Tare", DataClassNumbers::DoubleText(m_Tare));
        bResult &= CreateTextNode(pElement, element.Document(), "DealPrice", DataClassNumbers::DoubleText(m_DealPrice));
        bResult &=
            CreateTextNode(pElement, element.Document(), "DealQuantity", DataClassNumbers::DoubleText(m_DealQuantity));
        bResult &=
            CreateTextNode(pElement, element.Document(), "NonmerchandiseFlag", SupportFunc::GetStrValue(m_NonmerchandiseFlag));
        bResult &= CreateTextNode(pElement, element.Document(), "OriginalSalesperson", m_OriginalSalesperson);
        bResult &= CreateTextNode(pElement, element.Document(), "VoidReasonCode", m_VoidReasonCode);
        bResult &= CreateTextNode(pElement, element.Document(), "PriceOverrideReasonCode", m_PriceOverrideReasonCode);
        bResult &= CreateTextNode(pElement, element.Document(), "RefundReasonCode", m_RefundReasonCode);
        bResult &= CreateTextNode(pElement, element.Document(), "VoidFlag", SupportFunc::GetStrValue(m_VoidFlag));
        // Runs even if some text nodes failed, so pPassedCurrent can be set although the method
        // returns false. The return value has to be checked, not just the pointer.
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

// Writes the members through a DataTextWriter, in the same order as the DOM variants. Unlike
// those, it stops at the first failure, so the members after the failing one are not written. The
// cast is unchecked and relies on the registration below, which ties this function to exactly this
// type.
bool ItemIdentifierType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ItemIdentifierType& self = static_cast<ItemIdentifierType&>(object);
    // The writer calls in more than one step. This type has no attributes, so that step succeeds
    // without output; writing members there would put them out in the wrong step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("KeyedItemID", self.m_KeyedItemID))
        return false;
    if (!writer.Text("ItemIDIncludesCheckDigit", SupportFunc::GetStrValue(self.m_ItemIDIncludesCheckDigit)))
        return false;
    // A missing bar code is skipped and is no failure. The null test must come before Child, which
    // is given the object by reference.
    if (self.m_BarCode != nullptr && !writer.Child(*self.m_BarCode))
        return false;
    if (!writer.Text("DepartmentNumber", self.m_DepartmentNumber))
        return false;
    if (!writer.Text("KeyedPrice", DataClassNumbers::DoubleText(self.m_KeyedPrice)))
        return false;
    if (!writer.Text("Quantity", DataClassNumbers::DoubleText(self.m_Quantity)))
        return false;
    if (!writer.Text("Weight", DataClassNumbers::DoubleText(self.m_Weight)))
        return false;
    if (!writer.Text("Tare", DataClassNumbers::DoubleText(self.m_Tare)))
        return false;
    if (!writer.Text("DealPrice", DataClassNumbers::DoubleText(self.m_DealPrice)))
        return false;
    if (!writer.Text("DealQuantity", DataClassNumbers::DoubleText(self.m_DealQuantity)))
        return false;
    if (!writer.Text("NonmerchandiseFlag", SupportFunc::GetStrValue(self.m_NonmerchandiseFlag)))
        return false;
    if (!writer.Text("OriginalSalesperson", self.m_OriginalSalesperson))
        return false;
    if (!writer.Text("VoidReasonCode", self.m_VoidReasonCode))
        return false;
    if (!writer.Text("PriceOverrideReasonCode", self.m_PriceOverrideReasonCode))
        return false;
    if (!writer.Text("RefundReasonCode", self.m_RefundReasonCode))
        return false;
    if (!writer.Text("VoidFlag", SupportFunc::GetStrValue(self.m_VoidFlag)))
        return false;
    return true;
}

// Carries the members back into the document the object was read from. Setters change members
// only, so this call is what makes their changes show up in the document. The result is false if
// any single write failed, but the remaining writes are still attempted.
bool ItemIdentifierType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nowhere to write to, which counts as success; its
    // values live on in the members alone.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // Passes false for the read-only argument, since read-only objects have already been
        // turned away above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult &= m_ContainedData->SetDataStr("KeyedItemID", m_KeyedItemID.c_str(), 0);
        // Each write may leave the document at another position, so the item's element is made
        // current again before the next one. A write added to this sequence needs the same
        // pairing, or the member after it could be looked up in the wrong place.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("ItemIDIncludesCheckDigit", m_ItemIDIncludesCheckDigit, 0);
        element.Reactivate();
        // SelectNode comes first because the nested update needs the document positioned on
        // BarCode. If it does not succeed, the bar code's values are not written and bResult is
        // left as it was. The Reactivate that follows is needed even if m_BarCode is null, as the
        // position has moved by then.
        if (m_ContainedData->SelectNode("BarCode", 0) && m_BarCode != nullptr)
            bResult &= m_BarCode->UpdateContainedData();
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("DepartmentNumber", m_DepartmentNumber.c_str(), 0);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "KeyedPrice", m_KeyedPrice);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "Quantity", m_Quantity);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "Weight", m_Weight);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "Tare", m_Tare);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "DealPrice", m_DealPrice);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "DealQuantity", m_DealQuantity);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("NonmerchandiseFlag", m_NonmerchandiseFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("OriginalSalesperson", m_OriginalSalesperson.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("VoidReasonCode", m_VoidReasonCode.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("PriceOverrideReasonCode", m_PriceOverrideReasonCode.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("RefundReasonCode", m_RefundReasonCode.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("VoidFlag", m_VoidFlag, 0);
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

// Fills the members in one pass over the children of pNode. Names that match nothing are ignored,
// and members without an element keep their previous value, as nothing is reset first. If an
// element occurs twice, the later one wins: Quantity 1 followed by Quantity 3 leaves 3.0. A null
// node or a missing document gives false without setting an error text.
bool ItemIdentifierType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text directly below the item is typically the white space between elements and
            // carries no member value.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "KeyedItemID")
                m_KeyedItemID = m_ContainedData->GetStringValue(pChild);
            if (sName == "ItemIDIncludesCheckDigit")
                m_ItemIDIncludesCheckDigit = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "BarCode")
            {
                // Reuses an existing object, so a repeated load neither leaks it nor invalidates
                // pointers to it.
                if (m_BarCode == nullptr)
                    m_BarCode = new BarCodeType(false);
                m_BarCode->SetContainerName("BarCode");
                m_BarCode->SetFeatureID(GetFeatureID());
                // The name and feature ID are set beforehand so that they are in place when the
                // node is attached. The bar code gets this object's document pointer, not a
                // document of its own, and takes over its read-only state.
                m_BarCode->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "DepartmentNumber")
                m_DepartmentNumber = m_ContainedData->GetStringValue(pChild);
            if (sName == "KeyedPrice")
                m_KeyedPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Quantity")
                m_Quantity = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Weight")
                m_Weight = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Tare")
                m_Tare = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DealPrice")
                m_DealPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DealQuantity")
                m_DealQuantity = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NonmerchandiseFlag")
                m_NonmerchandiseFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "OriginalSalesperson")
                m_OriginalSalesperson = m_ContainedData->GetStringValue(pChild);
            if (sName == "VoidReasonCode")
                m_VoidReasonCode = m_ContainedData->GetStringValue(pChild);
            if (sName == "PriceOverrideReasonCode")
                m_PriceOverrideReasonCode = m_ContainedData->GetStringValue(pChild);
            if (sName == "RefundReasonCode")
                m_RefundReasonCode = m_ContainedData->GetStringValue(pChild);
            if (sName == "VoidFlag")
                m_VoidFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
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

// Fills the members from a stream of reading events, without a document tree. A plain member takes
// two events: Child asks for its text to be collected and ChildEnd stores it. A name must
// therefore stand in both lists; in the first alone its text would be collected and dropped, in
// the second alone it would never have been requested.
void ItemIdentifierType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ItemIdentifierType& self = static_cast<ItemIdentifierType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The bar code is an element with members of its own, so its reading is handed to a nested
        // object instead of being collected as text. That is why ChildEnd has no branch for it.
        if (reader.ChildIs("KeyedItemID") || reader.ChildIs("ItemIDIncludesCheckDigit") ||
            reader.ChildIs("DepartmentNumber") || reader.ChildIs("KeyedPrice") || reader.ChildIs("Quantity") ||
            reader.ChildIs("Weight") || reader.ChildIs("Tare") || reader.ChildIs("DealPrice") ||
            reader.ChildIs("DealQuantity") || reader.ChildIs("NonmerchandiseFlag") ||
            reader.ChildIs("OriginalSalesperson") || reader.ChildIs("VoidReasonCode") ||
            reader.ChildIs("PriceOverrideReasonCode") || reader.ChildIs("RefundReasonCode") ||
            reader.ChildIs("VoidFlag"))
            reader.ReadChildValue();
        else if (reader.ChildIs("BarCode"))
            reader.ReadChildObject(self.m_BarCode, "BarCode", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("KeyedItemID"))
            self.m_KeyedItemID = reader.ChildValue();
        else if (reader.ChildIs("ItemIDIncludesCheckDigit"))
            self.m_ItemIDIncludesCheckDigit = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("DepartmentNumber"))
            self.m_DepartmentNumber = reader.ChildValue();
        else if (reader.ChildIs("KeyedPrice"))
            self.m_KeyedPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("Quantity"))
            self.m_Quantity = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("Weight"))
            self.m_Weight = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("Tare"))
            self.m_Tare = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("DealPrice"))
            self.m_DealPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("DealQuantity"))
            self.m_DealQuantity = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("NonmerchandiseFlag"))
            self.m_NonmerchandiseFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("OriginalSalesperson"))
            self.m_OriginalSalesperson = reader.ChildValue();
        else if (reader.ChildIs("VoidReasonCode"))
            self.m_VoidReasonCode = reader.ChildValue();
        else if (reader.ChildIs("PriceOverrideReasonCode"))
            self.m_PriceOverrideReasonCode = reader.ChildValue();
        else if (reader.ChildIs("RefundReasonCode"))
            self.m_RefundReasonCode = reader.ChildValue();
        else if (reader.ChildIs("VoidFlag"))
            self.m_VoidFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    // Other steps, attributes among them, concern nothing this type stores.
    default:
        break;
    }
}

namespace
{
// These two objects register the functions above during static initialisation, keyed by the type's
// typeid. A class derived from this one has a different typeid and is not covered by these
// entries.
const DataTextRegistration kItemIdentifierTypeText(typeid(ItemIdentifierType), &ItemIdentifierType::WriteMembersText);
const DataEventRegistration kItemIdentifierTypeEvents(typeid(ItemIdentifierType), &ItemIdentifierType::ReadMemberEvents);
} // namespace

// Puts the members back to the values the constructor gives them, with one difference: an existing
// bar code is emptied, not deleted. Pointers from GetBarCode stay valid, but the dump methods
// still visit the bar code afterwards. The document is not touched until UpdateContainedData
// writes the blank values to it.
void ItemIdentifierType::ResetDataMembers()
{
    m_KeyedItemID = "";
    m_ItemIDIncludesCheckDigit = false;
    if (m_BarCode != nullptr)
        m_BarCode->ResetDataMembers();
    m_DepartmentNumber = "";
    m_KeyedPrice = 0.0;
    m_Quantity = 0.0;
    m_Weight = 0.0;
    m_Tare = 0.0;
    m_DealPrice = 0.0;
    m_DealQuantity = 0.0;
    m_NonmerchandiseFlag = false;
    m_OriginalSalesperson = "";
    m_VoidReasonCode = "";
    m_PriceOverrideReasonCode = "";
    m_RefundReasonCode = "";
    m_VoidFlag = false;
}

// Returned by value, like the other strings, so later changes to the item do not affect what the
// caller holds.
zelkString ItemIdentifierType::GetKeyedItemID()
{
    return m_KeyedItemID;
}

void ItemIdentifierType::SetKeyedItemID(const char* szNew)
{
    m_KeyedItemID = szNew;
}

bool ItemIdentifierType::GetItemIDIncludesCheckDigit()
{
    return m_ItemIDIncludesCheckDigit;
}

void ItemIdentifierType::SetItemIDIncludesCheckDigit(bool bNew)
{
    m_ItemIDIncludesCheckDigit = bNew;
}

// Lends out the owned object, or null if the item has none. The caller must not delete it, and the
// pointer ends with this item or when SetBarCode installs a different object.
BarCodeType* ItemIdentifierType::GetBarCode()
{
    return m_BarCode;
}

// Takes ownership of szNew, which must have been created with new and must not be deleted by the
// caller or given to a second item. Passing null removes the bar code.
void ItemIdentifierType::SetBarCode(BarCodeType* szNew)
{
    // Guards against being handed the object already held: SetBarCode(GetBarCode()) would
    // otherwise delete it and then keep a dangling pointer.
    if (m_BarCode != szNew)
        delete m_BarCode;
    m_BarCode = szNew;
    // The object may have been created under another name; it has to be called "BarCode" to be
    // written under the element name that the reading methods look for.
    if (m_BarCode != nullptr)
        m_BarCode->SetContainerName("BarCode");
}

zelkString ItemIdentifierType::GetDepartmentNumber()
{
    return m_DepartmentNumber;
}

void ItemIdentifierType::SetDepartmentNumber(const char* szNew)
{
    m_DepartmentNumber = szNew;
}

double ItemIdentifierType::GetKeyedPrice()
{
    return m_KeyedPrice;
}

// Stores the number as given, without rounding or a range check; it becomes text only when
// DoubleText is applied on output.
void ItemIdentifierType::SetKeyedPrice(double dNew)
{
    m_KeyedPrice = dNew;
}

double ItemIdentifierType::GetQuantity()
{
    return m_Quantity;
}

void ItemIdentifierType::SetQuantity(double dNew)
{
    m_Quantity = dNew;
}

double ItemIdentifierType::GetWeight()
{
    return m_Weight;
}

void ItemIdentifierType::SetWeight(double dNew)
{
    m_Weight = dNew;
}

double ItemIdentifierType::GetTare()
{
    return m_Tare;
}

// Tare and weight are stored side by side and neither is adjusted for the other, so a caller who
// needs a net weight has to work it out.
void ItemIdentifierType::SetTare(double dNew)
{
    m_Tare = dNew;
}

double ItemIdentifierType::GetDealPrice()
{
    return m_DealPrice;
}

void ItemIdentifierType::SetDealPrice(double dNew)
{
    m_DealPrice = dNew;
}

double ItemIdentifierType::GetDealQuantity()
{
    return m_DealQuantity;
}

// Independent of the deal price: no price per unit is derived here, so a quantity of 0.0 causes no
// division.
void ItemIdentifierType::SetDealQuantity(double dNew)
{
    m_DealQuantity = dNew;
}

bool ItemIdentifierType::GetNonmerchandiseFlag()
{
    return m_NonmerchandiseFlag;
}

void ItemIdentifierType::SetNonmerchandiseFlag(bool bNew)
{
    m_NonmerchandiseFlag = bNew;
}

zelkString ItemIdentifierType::GetOriginalSalesperson()
{
    return m_OriginalSalesperson;
}

void ItemIdentifierType::SetOriginalSalesperson(const char* szNew)
{
    m_OriginalSalesperson = szNew;
}

zelkString ItemIdentifierType::GetVoidReasonCode()
{
    return m_VoidReasonCode;
}

void ItemIdentifierType::SetVoidReasonCode(const char* szNew)
{
    m_VoidReasonCode = szNew;
}

zelkString ItemIdentifierType::GetPriceOverrideReasonCode()
{
    return m_PriceOverrideReasonCode;
}

void ItemIdentifierType::SetPriceOverrideReasonCode(const char* szNew)
{
    m_PriceOverrideReasonCode = szNew;
}

zelkString ItemIdentifierType::GetRefundReasonCode()
{
    return m_RefundReasonCode;
}

void ItemIdentifierType::SetRefundReasonCode(const char* szNew)
{
    m_RefundReasonCode = szNew;
}

bool ItemIdentifierType::GetVoidFlag()
{
    return m_VoidFlag;
}

// Sets the flag alone. The void reason code is neither required nor cleared, so a caller who takes
// back a void has to reset both.
void ItemIdentifierType::SetVoidFlag(bool bNew)
{
    m_VoidFlag = bNew;
}

// There is nothing to fill in for this type, so it reports success and leaves the members as they
// are.
bool ItemIdentifierType::AutoFillTypeInfo()
{
    return true;
}

// The one place that passes a release on to nested objects, shared by merging, by reading a
// read-only object and by ReleaseDocumentReference. Any further nested object that is given a
// document pointer has to be released here too, or it would keep pointing to a document that has
// been freed.
void ItemIdentifierType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_BarCode != nullptr)
        m_BarCode->ReleaseDocumentReference(pData);
}
