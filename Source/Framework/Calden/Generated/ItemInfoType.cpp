// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ItemInfoType.h"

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

// ItemInfoType

ItemInfoType::ItemInfoType(bool bBuildFromScratch)
    : ItemInfoType(bBuildFromScratch, "ItemInfo")
{
}

// The one-argument constructor delegates here with the name ItemInfo. A null m_ItemIdentifier
// means that the item has no ItemIdentifier; one appears only through reading, merging or
// SetItemIdentifier. The two text members are missing from the list because they construct
// themselves.
ItemInfoType::ItemInfoType(bool bBuildFromScratch, const char* szContainerName)
    : LineItemInfoType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ItemIdentifier(nullptr), m_RegularUnitPrice(0.0), m_Quantity(0), m_ExtendedPrice(0.0), m_Weight(0.0),
      m_DealPrice(0.0), m_DealQuantity(0), m_TimeRestrictedFlag(false), m_RestrictedAge(0),
      m_FoodStampEligibleFlag(false), m_WICEligibleFlag(false), m_ItemRepeatAllowedFlag(false),
      m_TaxableFlag(false)
{
}

// The identifier belongs to this object, so a pointer obtained from GetItemIdentifier ends with
// it. Deleting null does nothing.
ItemInfoType::~ItemInfoType()
{
    delete m_ItemIdentifier;
}

// Passes pData to the base part and then to the identifier, which may point to the same document.
// Leaving out the second call would let the identifier keep a pointer to a freed document.
void ItemInfoType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    LineItemInfoType::ReleaseDocumentReference(pData);
    ReleaseEntryReferences(pData);
}

zelkString ItemInfoType::GetBaseType()
{
    return "ItemInfoType";
}

// Lists this class's own plain members and neither calls the base's version nor descends into the
// identifier.
void ItemInfoType::GetProperties(ParameterList& pList)
{
    // Numbers and flags are all handed over as text under dcString: doubles through DoubleText,
    // integers and flags through GetStrValue.
    pList.Add(DataClassNumbers::DoubleText(m_RegularUnitPrice).c_str(), ParameterList::dcString, "RegularUnitPrice", false);
    pList.Add(SupportFunc::GetStrValue(m_Quantity).c_str(), ParameterList::dcString, "Quantity", false);
    pList.Add(DataClassNumbers::DoubleText(m_ExtendedPrice).c_str(), ParameterList::dcString, "ExtendedPrice", false);
    pList.Add(DataClassNumbers::DoubleText(m_Weight).c_str(), ParameterList::dcString, "Weight", false);
    pList.Add(DataClassNumbers::DoubleText(m_DealPrice).c_str(), ParameterList::dcString, "DealPrice", false);
    pList.Add(SupportFunc::GetStrValue(m_DealQuantity).c_str(), ParameterList::dcString, "DealQuantity", false);
    pList.Add(m_LinkedItemID.c_str(), ParameterList::dcString, "LinkedItemID", false);
    pList.Add(m_MixAndMatchPricingGroup.c_str(), ParameterList::dcString, "MixAndMatchPricingGroup", false);
    pList.Add(SupportFunc::GetStrValue(m_TimeRestrictedFlag).c_str(), ParameterList::dcString, "TimeRestrictedFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_RestrictedAge).c_str(), ParameterList::dcString, "RestrictedAge", false);
    pList.Add(SupportFunc::GetStrValue(m_FoodStampEligibleFlag).c_str(), ParameterList::dcString, "FoodStampEligibleFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_WICEligibleFlag).c_str(), ParameterList::dcString, "WICEligibleFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_ItemRepeatAllowedFlag).c_str(), ParameterList::dcString, "ItemRepeatAllowedFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_TaxableFlag).c_str(), ParameterList::dcString, "TaxableFlag", false);
}

// Lays a merge document over this object. The base takes its members first, then this class takes
// the identifier and its plain members. Only elements present in the merge document change
// anything: with RegularUnitPrice 2.50 and Quantity 3 here, a merge element holding only
// RegularUnitPrice 1.99 gives 1.99 and still 3.
bool ItemInfoType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Checked before the base is called, so a null or unloaded source leaves the base's members
    // and the identifier untouched as well.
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
        // Located after the base call, because the base works on the same pMergeData and this
        // class needs its own element active for the lookups below.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("ItemIdentifier", 0))
            {
                // Makes ItemIdentifier the active element, from which both branches below take
                // their data.
                pMergeData->SelectNode("ItemIdentifier", 0);
                // A valid identifier is merged member by member. One that is missing or not yet
                // valid has nothing worth keeping and is read whole from the merge element
                // instead.
                if (m_ItemIdentifier != nullptr && m_ItemIdentifier->Valid())
                {
                    m_ItemIdentifier->SetContainerName("ItemIdentifier");
                    m_ItemIdentifier->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An identifier that exists but is not valid is reused, so pointers handed out
                    // by GetItemIdentifier stay good.
                    if (m_ItemIdentifier == nullptr)
                        m_ItemIdentifier = new ItemIdentifierType(false);
                    m_ItemIdentifier->SetContainerName("ItemIdentifier");
                    m_ItemIdentifier->SetFeatureID(GetFeatureID());
                    // An empty query asks for the active element itself, here the ItemIdentifier
                    // selected above. The identifier needs that node because its element is not
                    // the root of the document.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ItemIdentifier->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Goes back to this item's own element. Without it, the lookups below would search
                // inside ItemIdentifier, which has a Quantity, Weight and DealPrice of its own.
                element.Reactivate();
            }
            // Doubles are read as text and converted by DoubleValue, the counterpart of the
            // DoubleText used for writing. Integers and flags have direct getters.
            if (pMergeData->NodeExists("RegularUnitPrice", 0))
                m_RegularUnitPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("RegularUnitPrice", 0));
            if (pMergeData->NodeExists("Quantity", 0))
                m_Quantity = pMergeData->GetDataInt("Quantity", 0);
            if (pMergeData->NodeExists("ExtendedPrice", 0))
                m_ExtendedPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("ExtendedPrice", 0));
            if (pMergeData->NodeExists("Weight", 0))
                m_Weight = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("Weight", 0));
            if (pMergeData->NodeExists("DealPrice", 0))
                m_DealPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("DealPrice", 0));
            if (pMergeData->NodeExists("DealQuantity", 0))
                m_DealQuantity = pMergeData->GetDataInt("DealQuantity", 0);
            if (pMergeData->NodeExists("LinkedItemID", 0))
                m_LinkedItemID = pMergeData->GetDataStr("LinkedItemID", 0);
            if (pMergeData->NodeExists("MixAndMatchPricingGroup", 0))
                m_MixAndMatchPricingGroup = pMergeData->GetDataStr("MixAndMatchPricingGroup", 0);
            if (pMergeData->NodeExists("TimeRestrictedFlag", 0))
                m_TimeRestrictedFlag = pMergeData->GetDataBool("TimeRestrictedFlag", 0);
            if (pMergeData->NodeExists("RestrictedAge", 0))
                m_RestrictedAge = pMergeData->GetDataInt("RestrictedAge", 0);
            if (pMergeData->NodeExists("FoodStampEligibleFlag", 0))
                m_FoodStampEligibleFlag = pMergeData->GetDataBool("FoodStampEligibleFlag", 0);
            if (pMergeData->NodeExists("WICEligibleFlag", 0))
                m_WICEligibleFlag = pMergeData->GetDataBool("WICEligibleFlag", 0);
            if (pMergeData->NodeExists("ItemRepeatAllowedFlag", 0))
                m_ItemRepeatAllowedFlag = pMergeData->GetDataBool("ItemRepeatAllowedFlag", 0);
            if (pMergeData->NodeExists("TaxableFlag", 0))
                m_TaxableFlag = pMergeData->GetDataBool("TaxableFlag", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Whatever was merged before the exception stays merged; only the result and the last
        // error tell of the failure.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// This class adds no attributes, so whether DumpMergeContents uses a predicate depends on the
// base's list alone.
zelkString ItemInfoType::GetAttributeList()
{
    zelkString sList = LineItemInfoType::GetAttributeList();
    return sList;
}

// The base creates the list; ownership passes through to the caller.
ParameterList* ItemInfoType::GetPLAttributeList()
{
    ParameterList* pList = LineItemInfoType::GetPLAttributeList();
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set if this object is
// read-only.
TypedDataContainer* ItemInfoType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The identifier pointer is deliberately not assigned to the copy here: each object deletes
    // its own identifier, so a shared pointer would be deleted twice. The content comes through
    // LoadCopy.
    ItemInfoType* pCopy = new ItemInfoType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Adds this item to pOutput by query: the base's members first, then the identifier, then the
// plain members, all in the element named by the container.
bool ItemInfoType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                     int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        // The base is given the same parent query and position. This class then builds the query
        // again and looks the element up for itself, since the base does not hand the element
        // back.
        bResult = LineItemInfoType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // Attributes and merge attributes are joined inside one pair of brackets, with nothing put
        // between them here. If the list is empty, the merge attributes are left out too.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true if the element is singled out by attributes or by a position
        // above 0. Without attributes, positions -1 and 0 both give false.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Without an element this class has nothing to add, so the base's result stands.
        if (pElement == nullptr)
            return bResult;
        // The item's query, predicate included, becomes the identifier's parent query, and -1 is
        // passed because there is at most one identifier. The call stands to the left of && so
        // that it runs even if the base has already failed.
        if (m_ItemIdentifier != nullptr)
            bResult = m_ItemIdentifier->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        // The &= operator does not short-circuit: each member is still written after an earlier
        // one failed, and a single failure makes the whole result false.
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "RegularUnitPrice", DataClassNumbers::DoubleText(m_RegularUnitPrice));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Quantity", SupportFunc::GetStrValue(m_Quantity));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ExtendedPrice", DataClassNumbers::DoubleText(m_ExtendedPrice));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Weight", DataClassNumbers::DoubleText(m_Weight));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DealPrice", DataClassNumbers::DoubleText(m_DealPrice));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DealQuantity", SupportFunc::GetStrValue(m_DealQuantity));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LinkedItemID", m_LinkedItemID);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MixAndMatchPricingGroup", m_MixAndMatchPricingGroup);
        // No value is tested here before writing: a false flag or a zero is passed on just like
        // any other value.
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "TimeRestrictedFlag", SupportFunc::GetStrValue(m_TimeRestrictedFlag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "RestrictedAge", SupportFunc::GetStrValue(m_RestrictedAge));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "FoodStampEligibleFlag", SupportFunc::GetStrValue(m_FoodStampEligibleFlag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "WICEligibleFlag", SupportFunc::GetStrValue(m_WICEligibleFlag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ItemRepeatAllowedFlag", SupportFunc::GetStrValue(m_ItemRepeatAllowedFlag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "TaxableFlag", SupportFunc::GetStrValue(m_TaxableFlag));
    }
    catch (...)
    {
        // Text appended before the exception stays in pOutput; nothing is rolled back here.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element below pParentNode. The base creates it with its attributes and its own
// members, and this class appends to the element it gets back.
bool ItemInfoType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                       xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        // Starts as null so that a base call that produced no element can be told apart below.
        xercesc::DOMNode* pElement = nullptr;
        bResult = LineItemInfoType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        // Nothing can be appended without an element, so this is a failure whatever the base
        // returned. The caller's pPassedCurrent is left as it was.
        if (pElement == nullptr)
            return false;
        if (m_ItemIdentifier != nullptr)
        {
            // Needed only as the output argument; the identifier attaches itself below pElement,
            // so the node is not used further.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ItemIdentifier->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // From here on, the order of the calls is the order of the children in the output.
        // WriteMembersText uses the same order and the same text forms, so a member added or moved
        // here must be added or moved there too.
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "RegularUnitPrice", DataClassNumbers::DoubleText(m_RegularUnitPrice));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "Quantity", SupportFunc::GetStrValue(m_Quantity));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "ExtendedPrice", DataClassNumbers::DoubleText(m_ExtendedPrice));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "Weight", DataClassNumbers::DoubleText(m_Weight));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "DealPrice", DataClassNumbers::DoubleText(m_DealPrice));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "DealQuantity", SupportFunc::GetStrValue(m_DealQuantity));
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "LinkedItemID", m_LinkedItemID);
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "MixAndMatchPricingGroup", m_MixAndMatchPricingGroup);
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "TimeRestrictedFlag", SupportFunc::GetStrValue(m_TimeRestrictedFlag));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "RestrictedAge", SupportFunc::GetStrValue(m_RestrictedAge));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "FoodStampEligibleFlag", SupportFunc::GetStrValue(m_FoodStampEligibleFlag));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "WICEligibleFlag", SupportFunc::GetStrValue(m_WICEligibleFlag));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "ItemRepeatAllowedFlag", SupportFunc::GetStrValue(m_ItemRepeatAllowedFlag));
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "TaxableFlag", SupportFunc::GetStrValue(m_TaxableFlag));
        // Assigned only once all members are in place, so a derived class or other caller receives
        // an element that is ready for more children. After an exception above, the caller's
        // pointer is unchanged.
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

// The text counterpart of DumpMergeContentsII. It is called for each step of the writer and,
// unlike the node version, stops at the first write that fails.
bool ItemInfoType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // Comes before the test for the step, so that the base can write its attributes in the
    // Attributes step and its members ahead of this class's in the other.
    if (!LineItemInfoType::WriteMembersText(object, writer))
        return false;
    ItemInfoType& self = static_cast<ItemInfoType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // A null identifier writes no element at all, just as in DumpMergeContentsII.
    if (self.m_ItemIdentifier != nullptr && !writer.Child(*self.m_ItemIdentifier))
        return false;
    // Doubles must go through DoubleText and the rest through GetStrValue, as in the node version,
    // or the two outputs would differ for the same object.
    if (!writer.Text("RegularUnitPrice", DataClassNumbers::DoubleText(self.m_RegularUnitPrice)))
        return false;
    if (!writer.Text("Quantity", SupportFunc::GetStrValue(self.m_Quantity)))
        return false;
    if (!writer.Text("ExtendedPrice", DataClassNumbers::DoubleText(self.m_ExtendedPrice)))
        return false;
    if (!writer.Text("Weight", DataClassNumbers::DoubleText(self.m_Weight)))
        return false;
    if (!writer.Text("DealPrice", DataClassNumbers::DoubleText(self.m_DealPrice)))
        return false;
    if (!writer.Text("DealQuantity", SupportFunc::GetStrValue(self.m_DealQuantity)))
        return false;
    if (!writer.Text("LinkedItemID", self.m_LinkedItemID))
        return false;
    if (!writer.Text("MixAndMatchPricingGroup", self.m_MixAndMatchPricingGroup))
        return false;
    // Flags and zeros are written like any other value, with no test for a default.
    if (!writer.Text("TimeRestrictedFlag", SupportFunc::GetStrValue(self.m_TimeRestrictedFlag)))
        return false;
    if (!writer.Text("RestrictedAge", SupportFunc::GetStrValue(self.m_RestrictedAge)))
        return false;
    if (!writer.Text("FoodStampEligibleFlag", SupportFunc::GetStrValue(self.m_FoodStampEligibleFlag)))
        return false;
    if (!writer.Text("WICEligibleFlag", SupportFunc::GetStrValue(self.m_WICEligibleFlag)))
        return false;
    if (!writer.Text("ItemRepeatAllowedFlag", SupportFunc::GetStrValue(self.m_ItemRepeatAllowedFlag)))
        return false;
    if (!writer.Text("TaxableFlag", SupportFunc::GetStrValue(self.m_TaxableFlag)))
        return false;
    return true;
}

// Writes the members back into the document that the object was read from, the base's first.
// SetDataInt, SetDataBool, SetDataStr and WriteDouble here match the way each member is read.
bool ItemInfoType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    // This is the starting result. It is also the final one if there is no loaded document or the
    // element is not found, since this class then writes nothing.
    bool bResult = LineItemInfoType::UpdateContainedData();
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The last argument can be a plain false because read-only objects have already been
        // turned away.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // SelectNode comes first in the condition: the identifier is updated only if the document
        // already has an ItemIdentifier element. An identifier set on an item without that element
        // is not written here, though the dump methods do write it.
        if (m_ContainedData->SelectNode("ItemIdentifier", 0) && m_ItemIdentifier != nullptr)
            bResult &= m_ItemIdentifier->UpdateContainedData();
        // Runs whether or not the identifier was written, because SelectNode may have moved the
        // active element. The writes below would otherwise change the Quantity, Weight or
        // DealPrice inside ItemIdentifier.
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "RegularUnitPrice", m_RegularUnitPrice);
        element.Reactivate();
        // The Reactivate after each write returns to the item's element, so that the next name is
        // looked up from there. A new member needs its write and its Reactivate as a pair.
        bResult &= m_ContainedData->SetDataInt("Quantity", m_Quantity, 0);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "ExtendedPrice", m_ExtendedPrice);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "Weight", m_Weight);
        element.Reactivate();
        bResult &= DataClassNumbers::WriteDouble(m_ContainedData, "DealPrice", m_DealPrice);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("DealQuantity", m_DealQuantity, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("LinkedItemID", m_LinkedItemID.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("MixAndMatchPricingGroup", m_MixAndMatchPricingGroup.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("TimeRestrictedFlag", m_TimeRestrictedFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("RestrictedAge", m_RestrictedAge, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("FoodStampEligibleFlag", m_FoodStampEligibleFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("WICEligibleFlag", m_WICEligibleFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("ItemRepeatAllowedFlag", m_ItemRepeatAllowedFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("TaxableFlag", m_TaxableFlag, 0);
        element.Reactivate();
    }
    catch (...)
    {
        // Values written before the exception stay in the document, so a false result can mean a
        // partly updated element.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

// Reads the members from the element pNode of the object's document. Both must be present, or the
// result is false and nothing is read.
bool ItemInfoType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        LineItemInfoType::PopulateDataMembers(pNode);
        // Goes through the direct children once. No member is set to a default first, so the loop
        // leaves a member alone if its element is absent. ResetDataMembers is the way to clear old
        // values before a second read.
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text nodes are mostly the white space between elements; the members' own text is
            // fetched through their elements.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "ItemIdentifier")
            {
                // An identifier that already exists is read again in place, so its address does
                // not change. A second ItemIdentifier element would likewise be read into the same
                // object.
                if (m_ItemIdentifier == nullptr)
                    m_ItemIdentifier = new ItemIdentifierType(false);
                m_ItemIdentifier->SetContainerName("ItemIdentifier");
                m_ItemIdentifier->SetFeatureID(GetFeatureID());
                // The identifier shares this object's document and is told its own node, because
                // the root of that document is not its element. It also takes over the read-only
                // state.
                m_ItemIdentifier->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            // The names exclude one another, so the separate tests act like a chain. Names not
            // listed are ignored, and of two elements with the same name the later one wins.
            if (sName == "RegularUnitPrice")
                m_RegularUnitPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            // The item's Quantity and DealQuantity are whole numbers, whereas the members of the
            // same names in the identifier are doubles.
            if (sName == "Quantity")
                m_Quantity = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ExtendedPrice")
                m_ExtendedPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Weight")
                m_Weight = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DealPrice")
                m_DealPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DealQuantity")
                m_DealQuantity = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "LinkedItemID")
                m_LinkedItemID = m_ContainedData->GetStringValue(pChild);
            if (sName == "MixAndMatchPricingGroup")
                m_MixAndMatchPricingGroup = m_ContainedData->GetStringValue(pChild);
            if (sName == "TimeRestrictedFlag")
                m_TimeRestrictedFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "RestrictedAge")
                m_RestrictedAge = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "FoodStampEligibleFlag")
                m_FoodStampEligibleFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "WICEligibleFlag")
                m_WICEligibleFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ItemRepeatAllowedFlag")
                m_ItemRepeatAllowedFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "TaxableFlag")
                m_TaxableFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
        }
        // A read-only object drops its document once read; its entries must not keep it.
        if (m_bReadOnly && !m_bChildContainer)
            ReleaseEntryReferences(m_ContainedData);
        return true;
    }
    catch (...)
    {
        // Members read before the exception keep their new values.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// The event counterpart of PopulateDataMembers. Child requests the value of a known element, and
// ChildEnd converts and stores it once it is complete. Names and conversions must agree with the
// node version, so that both ways of reading give the same object.
void ItemInfoType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    // The base sees each step first and picks out its own children; this class then looks at the
    // same step for its own.
    LineItemInfoType::ReadMemberEvents(object, reader);
    ItemInfoType& self = static_cast<ItemInfoType&>(object);
    // There is no case for Begin: as in PopulateDataMembers, this class sets no defaults before
    // reading.
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // A plain member has to be named both here and under ChildEnd. ItemIdentifier has no
        // branch there, because ReadChildObject takes care of the whole nested object.
        if (reader.ChildIs("RegularUnitPrice") || reader.ChildIs("Quantity") || reader.ChildIs("ExtendedPrice") ||
            reader.ChildIs("Weight") || reader.ChildIs("DealPrice") || reader.ChildIs("DealQuantity") ||
            reader.ChildIs("LinkedItemID") || reader.ChildIs("MixAndMatchPricingGroup") ||
            reader.ChildIs("TimeRestrictedFlag") || reader.ChildIs("RestrictedAge") ||
            reader.ChildIs("FoodStampEligibleFlag") || reader.ChildIs("WICEligibleFlag") ||
            reader.ChildIs("ItemRepeatAllowedFlag") || reader.ChildIs("TaxableFlag"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ItemIdentifier"))
            reader.ReadChildObject(self.m_ItemIdentifier, "ItemIdentifier", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        // For a Quantity element, for example, Child requests the value and this step turns the
        // text 3 into the integer 3.
        if (reader.ChildIs("RegularUnitPrice"))
            self.m_RegularUnitPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("Quantity"))
            self.m_Quantity = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("ExtendedPrice"))
            self.m_ExtendedPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("Weight"))
            self.m_Weight = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("DealPrice"))
            self.m_DealPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("DealQuantity"))
            self.m_DealQuantity = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("LinkedItemID"))
            self.m_LinkedItemID = reader.ChildValue();
        else if (reader.ChildIs("MixAndMatchPricingGroup"))
            self.m_MixAndMatchPricingGroup = reader.ChildValue();
        else if (reader.ChildIs("TimeRestrictedFlag"))
            self.m_TimeRestrictedFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("RestrictedAge"))
            self.m_RestrictedAge = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("FoodStampEligibleFlag"))
            self.m_FoodStampEligibleFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("WICEligibleFlag"))
            self.m_WICEligibleFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("ItemRepeatAllowedFlag"))
            self.m_ItemRepeatAllowedFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("TaxableFlag"))
            self.m_TaxableFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// Registered under the exact type during static initialization. An object of a derived class is
// not covered by these entries and needs its own, whose functions can call these as this class
// calls its base's.
const DataTextRegistration kItemInfoTypeText(typeid(ItemInfoType), &ItemInfoType::WriteMembersText);
const DataEventRegistration kItemInfoTypeEvents(typeid(ItemInfoType), &ItemInfoType::ReadMemberEvents);
} // namespace

// Returns the members to their starting values, the base's first. The document itself is not
// touched.
void ItemInfoType::ResetDataMembers()
{
    LineItemInfoType::ResetDataMembers();
    // The identifier is emptied, not deleted: pointers to it stay good, but an item that had one
    // still has one and goes on writing an ItemIdentifier element. SetItemIdentifier with null
    // removes it.
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->ResetDataMembers();
    m_RegularUnitPrice = 0.0;
    m_Quantity = 0;
    m_ExtendedPrice = 0.0;
    m_Weight = 0.0;
    m_DealPrice = 0.0;
    m_DealQuantity = 0;
    m_LinkedItemID = "";
    m_MixAndMatchPricingGroup = "";
    m_TimeRestrictedFlag = false;
    m_RestrictedAge = 0;
    m_FoodStampEligibleFlag = false;
    m_WICEligibleFlag = false;
    m_ItemRepeatAllowedFlag = false;
    m_TaxableFlag = false;
}

// Null if the item has no identifier. The caller must not delete the result, nor use it after this
// object is gone or SetItemIdentifier has replaced it.
ItemIdentifierType* ItemInfoType::GetItemIdentifier()
{
    return m_ItemIdentifier;
}

// Takes ownership of szNew, which must therefore come from new and belong to no other object. Null
// removes the identifier.
void ItemInfoType::SetItemIdentifier(ItemIdentifierType* szNew)
{
    // Setting the identifier already held must not delete it, or the member would be left pointing
    // to freed memory.
    if (m_ItemIdentifier != szNew)
        delete m_ItemIdentifier;
    m_ItemIdentifier = szNew;
    // The identifier writes itself under its container name, so whatever name it was built with is
    // replaced by the one the readers look for.
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->SetContainerName("ItemIdentifier");
}

double ItemInfoType::GetRegularUnitPrice()
{
    return m_RegularUnitPrice;
}

// Like the other setters of plain values, this changes the member only; the document follows at
// UpdateContainedData.
void ItemInfoType::SetRegularUnitPrice(double dNew)
{
    m_RegularUnitPrice = dNew;
}

int ItemInfoType::GetQuantity()
{
    return m_Quantity;
}

void ItemInfoType::SetQuantity(int nNew)
{
    m_Quantity = nNew;
}

// A stored value, not a product worked out from the others. With a unit price of 2.00, a quantity
// of 3 and an extended price of 6.00, SetQuantity(4) leaves 6.00 until SetExtendedPrice is called.
double ItemInfoType::GetExtendedPrice()
{
    return m_ExtendedPrice;
}

void ItemInfoType::SetExtendedPrice(double dNew)
{
    m_ExtendedPrice = dNew;
}

// Separate from the Weight held by the identifier; neither class copies one to the other here.
double ItemInfoType::GetWeight()
{
    return m_Weight;
}

void ItemInfoType::SetWeight(double dNew)
{
    m_Weight = dNew;
}

double ItemInfoType::GetDealPrice()
{
    return m_DealPrice;
}

void ItemInfoType::SetDealPrice(double dNew)
{
    m_DealPrice = dNew;
}

// Stored beside DealPrice without any link: setting one does not change or check the other.
int ItemInfoType::GetDealQuantity()
{
    return m_DealQuantity;
}

void ItemInfoType::SetDealQuantity(int nNew)
{
    m_DealQuantity = nNew;
}

zelkString ItemInfoType::GetLinkedItemID()
{
    return m_LinkedItemID;
}

// Stored as given, with no check that such an item exists.
void ItemInfoType::SetLinkedItemID(const char* szNew)
{
    m_LinkedItemID = szNew;
}

zelkString ItemInfoType::GetMixAndMatchPricingGroup()
{
    return m_MixAndMatchPricingGroup;
}

void ItemInfoType::SetMixAndMatchPricingGroup(const char* szNew)
{
    m_MixAndMatchPricingGroup = szNew;
}

bool ItemInfoType::GetTimeRestrictedFlag()
{
    return m_TimeRestrictedFlag;
}

// Independent of RestrictedAge: neither setter changes the other member.
void ItemInfoType::SetTimeRestrictedFlag(bool bNew)
{
    m_TimeRestrictedFlag = bNew;
}

int ItemInfoType::GetRestrictedAge()
{
    return m_RestrictedAge;
}

// Takes any integer, negative ones included; 0 is the value after construction and after a reset.
void ItemInfoType::SetRestrictedAge(int nNew)
{
    m_RestrictedAge = nNew;
}

bool ItemInfoType::GetFoodStampEligibleFlag()
{
    return m_FoodStampEligibleFlag;
}

void ItemInfoType::SetFoodStampEligibleFlag(bool bNew)
{
    m_FoodStampEligibleFlag = bNew;
}

bool ItemInfoType::GetWICEligibleFlag()
{
    return m_WICEligibleFlag;
}

void ItemInfoType::SetWICEligibleFlag(bool bNew)
{
    m_WICEligibleFlag = bNew;
}

bool ItemInfoType::GetItemRepeatAllowedFlag()
{
    return m_ItemRepeatAllowedFlag;
}

void ItemInfoType::SetItemRepeatAllowedFlag(bool bNew)
{
    m_ItemRepeatAllowedFlag = bNew;
}

bool ItemInfoType::GetTaxableFlag()
{
    return m_TaxableFlag;
}

void ItemInfoType::SetTaxableFlag(bool bNew)
{
    m_TaxableFlag = bNew;
}

// Nothing is filled in for this class, so the answer is always true.
bool ItemInfoType::AutoFillTypeInfo()
{
    return true;
}

// Covers the identifier but not this object's own document pointer. MergeDataMembers and
// PopulateDataMembers rely on that: they detach the identifier while this object's pointer stays
// as it is. ReleaseDocumentReference adds the base's part to this. A further nested member would
// have to be added here.
void ItemInfoType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ItemIdentifier != nullptr)
        m_ItemIdentifier->ReleaseDocumentReference(pData);
}
