// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ItemInformationType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassNumbers.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ItemInformationType

ItemInformationType::ItemInformationType(bool bBuildFromScratch)
    : ItemInformationType(bBuildFromScratch, "ItemInformation")
{
}

// Each number starts at 0, each flag at false and each enumeration member at the value made from
// 0, the same values ResetDataMembers puts back. The zelkString members are not listed and start
// default-constructed. A new member needs its starting value both here and in ResetDataMembers, or
// a reset object would differ from a fresh one. szContainerName matters beyond display: merging,
// dumping and updating look up or create the element by GetContainerName.
ItemInformationType::ItemInformationType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_LaneType(0),
      m_ItemPrice(0.0), m_ItemType(0), m_MiniPassAround(false), m_ItemQuantity(0), m_MeasuredWeight(0),
      m_ScannerScaleWeight(0), m_MeasuredHeight(0), m_BreadTail(0), m_ValidationStatus(0), m_SecurityAlert(0),
      m_OldInformationInSecRecord(false), m_PassAround(false), m_FlagWithCheckCart(false),
      m_SkippedItemSecurityCheck(false), m_LongItem(false), m_NewItem(false), m_OverrideMode(0),
      m_AssistantVoid(false), m_UsedNofInformation(false), m_NewNofInformation(false), m_NofPrice(0.0),
      m_NofMod1(0), m_NofMod2(0), m_NofMod3(0), m_NofMod4(0), m_PricePerUnitUsed(0.0),
      m_ByCountQuantityUsed(0), m_Type2SluUsed(0), m_PriceOverrideReason(0)
{
}

// Nothing is freed here: the members this class fills are values that clean up after themselves,
// and the document in m_ContainedData is not touched at this level.
ItemInformationType::~ItemInformationType()
{
}

// Gives a default-constructed string, as the class has no member that would single out one element
// among several of the same name.
zelkString ItemInformationType::GetElementPredicate()
{
    return zelkString();
}

// Must be called before a shared document is freed, so that an entry does not keep a pointer to
// it. The member values stay as they were. Afterwards PopulateDataMembers returns false, because
// it has no document to read text through, while UpdateContainedData returns true without writing.
void ItemInformationType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Both conditions are needed. An object that is not a child container keeps its pointer even
    // if it equals pData, and a child that refers to some other document is left alone.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

// The name is a fixed literal, independent of the container name. An object renamed with
// SetContainerName still answers "ItemInformationType", so use this for the type and
// GetContainerName for the element.
zelkString ItemInformationType::GetBaseType()
{
    return "ItemInformationType";
}

// Adds one text entry per plain member to pList, in the order of the elements. Entries already in
// pList are not removed here. The enumeration members LaneType, ItemType, BreadTail,
// ValidationStatus and OverrideMode get no entry, so a caller that needs them has to use their
// getters.
void ItemInformationType::GetProperties(ParameterList& pList)
{
    pList.Add(m_LaneTransId.c_str(), ParameterList::dcString, "LaneTransId", false);
    pList.Add(m_TimeStamp.c_str(), ParameterList::dcString, "TimeStamp", false);
    pList.Add(m_ItemId.c_str(), ParameterList::dcString, "ItemId", false);
    pList.Add(m_ExtendedBarCode.c_str(), ParameterList::dcString, "ExtendedBarCode", false);
    pList.Add(m_ItemDesc.c_str(), ParameterList::dcString, "ItemDesc", false);
    // Numbers and flags are also passed as dcString, after conversion to text. The converted
    // string is a temporary that lives until the end of the statement, so the pointer from c_str
    // is good for the duration of the Add call. Doubles go through DataClassNumbers::DoubleText,
    // the conversion the dump methods use too, which keeps the price text the same in both places.
    pList.Add(DataClassNumbers::DoubleText(m_ItemPrice).c_str(), ParameterList::dcString, "ItemPrice", false);
    pList.Add(SupportFunc::GetStrValue(m_MiniPassAround).c_str(), ParameterList::dcString, "MiniPassAround", false);
    pList.Add(SupportFunc::GetStrValue(m_ItemQuantity).c_str(), ParameterList::dcString, "ItemQuantity", false);
    pList.Add(SupportFunc::GetStrValue(m_MeasuredWeight).c_str(), ParameterList::dcString, "MeasuredWeight", false);
    pList.Add(SupportFunc::GetStrValue(m_ScannerScaleWeight).c_str(), ParameterList::dcString, "ScannerScaleWeight", false);
    pList.Add(SupportFunc::GetStrValue(m_MeasuredHeight).c_str(), ParameterList::dcString, "MeasuredHeight", false);
    pList.Add(SupportFunc::GetStrValue(m_SecurityAlert).c_str(), ParameterList::dcString, "SecurityAlert", false);
    pList.Add(SupportFunc::GetStrValue(m_OldInformationInSecRecord).c_str(), ParameterList::dcString, "OldInformationInSecRecord", false);
    pList.Add(SupportFunc::GetStrValue(m_PassAround).c_str(), ParameterList::dcString, "PassAround", false);
    pList.Add(SupportFunc::GetStrValue(m_FlagWithCheckCart).c_str(), ParameterList::dcString, "FlagWithCheckCart", false);
    pList.Add(SupportFunc::GetStrValue(m_SkippedItemSecurityCheck).c_str(), ParameterList::dcString, "SkippedItemSecurityCheck", false);
    pList.Add(SupportFunc::GetStrValue(m_LongItem).c_str(), ParameterList::dcString, "LongItem", false);
    pList.Add(SupportFunc::GetStrValue(m_NewItem).c_str(), ParameterList::dcString, "NewItem", false);
    pList.Add(SupportFunc::GetStrValue(m_AssistantVoid).c_str(), ParameterList::dcString, "AssistantVoid", false);
    pList.Add(SupportFunc::GetStrValue(m_UsedNofInformation).c_str(), ParameterList::dcString, "UsedNofInformation", false);
    pList.Add(SupportFunc::GetStrValue(m_NewNofInformation).c_str(), ParameterList::dcString, "NewNofInformation", false);
    pList.Add(m_AssistantId.c_str(), ParameterList::dcString, "AssistantId", false);
    pList.Add(m_NofDepartment.c_str(), ParameterList::dcString, "NofDepartment", false);
    pList.Add(DataClassNumbers::DoubleText(m_NofPrice).c_str(), ParameterList::dcString, "NofPrice", false);
    pList.Add(SupportFunc::GetStrValue(m_NofMod1).c_str(), ParameterList::dcString, "NofMod1", false);
    pList.Add(SupportFunc::GetStrValue(m_NofMod2).c_str(), ParameterList::dcString, "NofMod2", false);
    pList.Add(SupportFunc::GetStrValue(m_NofMod3).c_str(), ParameterList::dcString, "NofMod3", false);
    pList.Add(SupportFunc::GetStrValue(m_NofMod4).c_str(), ParameterList::dcString, "NofMod4", false);
    pList.Add(DataClassNumbers::DoubleText(m_PricePerUnitUsed).c_str(), ParameterList::dcString, "PricePerUnitUsed", false);
    pList.Add(SupportFunc::GetStrValue(m_ByCountQuantityUsed).c_str(), ParameterList::dcString, "ByCountQuantityUsed", false);
    pList.Add(SupportFunc::GetStrValue(m_Type2SluUsed).c_str(), ParameterList::dcString, "Type2SluUsed", false);
    pList.Add(SupportFunc::GetStrValue(m_PriceOverrideReason).c_str(), ParameterList::dcString, "PriceOverrideReason", false);
}

// Lays the values found in pMergeData over this object. Only members whose element is present are
// overwritten; the rest keep what they had. With m_ItemQuantity at 3 and a merge source that holds
// just ItemDesc, the description changes and the quantity stays 3. The contained document is not
// written; that takes a later UpdateContainedData. The feature ID argument is not used.
bool ItemInformationType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // The null test has to come first, since Loaded is called through the pointer.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        // The error is set before the log call because that call passes GetLastError on. In the
        // other order the log would carry whatever error was recorded earlier.
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // Positions pMergeData on the element named after this container, so the short names below
        // are read relative to it. It works on the merge source, not on m_ContainedData.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        // A source without this element is not an error: no member changes and the result stays
        // true. A caller therefore cannot tell from the result whether anything was merged.
        if (element.Found())
        {
            // Each read is guarded by NodeExists so that a missing element leaves the member alone
            // instead of replacing it with whatever a read of a missing node gives. An enumeration
            // member is assigned from the element's text through c_str, the counterpart of
            // StringOf on the way out.
            if (pMergeData->NodeExists("LaneType", 0))
                m_LaneType = pMergeData->GetDataStr("LaneType", 0).c_str();
            if (pMergeData->NodeExists("LaneTransId", 0))
                m_LaneTransId = pMergeData->GetDataStr("LaneTransId", 0);
            if (pMergeData->NodeExists("TimeStamp", 0))
                m_TimeStamp = pMergeData->GetDataStr("TimeStamp", 0);
            if (pMergeData->NodeExists("ItemId", 0))
                m_ItemId = pMergeData->GetDataStr("ItemId", 0);
            if (pMergeData->NodeExists("ExtendedBarCode", 0))
                m_ExtendedBarCode = pMergeData->GetDataStr("ExtendedBarCode", 0);
            if (pMergeData->NodeExists("ItemDesc", 0))
                m_ItemDesc = pMergeData->GetDataStr("ItemDesc", 0);
            // Doubles are fetched as text and converted by DataClassNumbers::DoubleValue, as in
            // PopulateDataMembers and ReadMemberEvents, so a price is interpreted the same way
            // whichever path brings it in.
            if (pMergeData->NodeExists("ItemPrice", 0))
                m_ItemPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("ItemPrice", 0));
            if (pMergeData->NodeExists("ItemType", 0))
                m_ItemType = pMergeData->GetDataStr("ItemType", 0).c_str();
            if (pMergeData->NodeExists("MiniPassAround", 0))
                m_MiniPassAround = pMergeData->GetDataBool("MiniPassAround", 0);
            if (pMergeData->NodeExists("ItemQuantity", 0))
                m_ItemQuantity = pMergeData->GetDataInt("ItemQuantity", 0);
            if (pMergeData->NodeExists("MeasuredWeight", 0))
                m_MeasuredWeight = pMergeData->GetDataInt("MeasuredWeight", 0);
            if (pMergeData->NodeExists("ScannerScaleWeight", 0))
                m_ScannerScaleWeight = pMergeData->GetDataInt("ScannerScaleWeight", 0);
            if (pMergeData->NodeExists("MeasuredHeight", 0))
                m_MeasuredHeight = pMergeData->GetDataInt("MeasuredHeight", 0);
            if (pMergeData->NodeExists("BreadTail", 0))
                m_BreadTail = pMergeData->GetDataStr("BreadTail", 0).c_str();
            if (pMergeData->NodeExists("ValidationStatus", 0))
                m_ValidationStatus = pMergeData->GetDataStr("ValidationStatus", 0).c_str();
            if (pMergeData->NodeExists("SecurityAlert", 0))
                m_SecurityAlert = pMergeData->GetDataInt("SecurityAlert", 0);
            if (pMergeData->NodeExists("OldInformationInSecRecord", 0))
                m_OldInformationInSecRecord = pMergeData->GetDataBool("OldInformationInSecRecord", 0);
            if (pMergeData->NodeExists("PassAround", 0))
                m_PassAround = pMergeData->GetDataBool("PassAround", 0);
            if (pMergeData->NodeExists("FlagWithCheckCart", 0))
                m_FlagWithCheckCart = pMergeData->GetDataBool("FlagWithCheckCart", 0);
            if (pMergeData->NodeExists("SkippedItemSecurityCheck", 0))
                m_SkippedItemSecurityCheck = pMergeData->GetDataBool("SkippedItemSecurityCheck", 0);
            if (pMergeData->NodeExists("LongItem", 0))
                m_LongItem = pMergeData->GetDataBool("LongItem", 0);
            if (pMergeData->NodeExists("NewItem", 0))
                m_NewItem = pMergeData->GetDataBool("NewItem", 0);
            if (pMergeData->NodeExists("OverrideMode", 0))
                m_OverrideMode = pMergeData->GetDataStr("OverrideMode", 0).c_str();
            if (pMergeData->NodeExists("AssistantVoid", 0))
                m_AssistantVoid = pMergeData->GetDataBool("AssistantVoid", 0);
            if (pMergeData->NodeExists("UsedNofInformation", 0))
                m_UsedNofInformation = pMergeData->GetDataBool("UsedNofInformation", 0);
            if (pMergeData->NodeExists("NewNofInformation", 0))
                m_NewNofInformation = pMergeData->GetDataBool("NewNofInformation", 0);
            if (pMergeData->NodeExists("AssistantId", 0))
                m_AssistantId = pMergeData->GetDataStr("AssistantId", 0);
            if (pMergeData->NodeExists("NofDepartment", 0))
                m_NofDepartment = pMergeData->GetDataStr("NofDepartment", 0);
            if (pMergeData->NodeExists("NofPrice", 0))
                m_NofPrice = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("NofPrice", 0));
            if (pMergeData->NodeExists("NofMod1", 0))
                m_NofMod1 = pMergeData->GetDataInt("NofMod1", 0);
            if (pMergeData->NodeExists("NofMod2", 0))
                m_NofMod2 = pMergeData->GetDataInt("NofMod2", 0);
            if (pMergeData->NodeExists("NofMod3", 0))
                m_NofMod3 = pMergeData->GetDataInt("NofMod3", 0);
            if (pMergeData->NodeExists("NofMod4", 0))
                m_NofMod4 = pMergeData->GetDataInt("NofMod4", 0);
            if (pMergeData->NodeExists("PricePerUnitUsed", 0))
                m_PricePerUnitUsed = DataClassNumbers::DoubleValue(pMergeData->GetDataStr("PricePerUnitUsed", 0));
            if (pMergeData->NodeExists("ByCountQuantityUsed", 0))
                m_ByCountQuantityUsed = pMergeData->GetDataInt("ByCountQuantityUsed", 0);
            if (pMergeData->NodeExists("Type2SluUsed", 0))
                m_Type2SluUsed = pMergeData->GetDataInt("Type2SluUsed", 0);
            if (pMergeData->NodeExists("PriceOverrideReason", 0))
                m_PriceOverrideReason = pMergeData->GetDataInt("PriceOverrideReason", 0);
        }
        // Undoes the positioning of the caller's document. It stands outside the test above so
        // that it also runs when the element was not found; otherwise later queries on pMergeData
        // could start from the wrong place.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Called before the exception is turned into an error text, so that PassOn can act on the
        // exception in flight. If it throws, the two lines below do not run. If it returns, the
        // merge reports false, and members assigned before the exception keep their new values
        // because nothing is rolled back.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// The class has no attributes of its own. DumpMergeContents tests this string to decide whether
// its query needs a predicate, so an override that returns text also changes how the element is
// looked up there.
zelkString ItemInformationType::GetAttributeList()
{
    return zelkString();
}

// Returns a new, empty list rather than null, so callers can add to it at once. The caller owns it
// and must delete it; DumpMergeContentsII does so through a unique_ptr.
ParameterList* ItemInformationType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Makes an independent object with the same name, feature ID, auto-fill flag and contents. The
// result comes from new and is not kept here, so the caller has to delete it, and must be ready
// for null when this object is read only. It always creates an ItemInformationType, so a derived
// class needs its own version to keep its type.
TypedDataContainer* ItemInformationType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Passing false leaves the copy to become valid through the loading step below instead of
    // being valid from the start. The one-argument constructor names it "ItemInformation", which
    // is why the name is set again two lines further down.
    ItemInformationType* pCopy = new ItemInformationType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // Name and feature ID are set before LoadCopy, because the container name is what identifies
    // the element when contents are written or looked up. An object renamed from "ItemInformation"
    // to something else would otherwise be copied under the wrong name.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members into pOutput at a place given by a query string, unlike DumpMergeContentsII,
// which is handed a parent node. The query is built from sParentQuery, the container name and
// QueryPos, the element is retrieved for it, and one text child per member is appended.
// Enumeration members are included here, although GetProperties leaves them out.
bool ItemInformationType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                            int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is empty in this class, so this step is skipped and
        // bIncludeMergeAttributes has no effect unless a derived class returns text. If it
        // returned A and the merge attributes were B, the query would end in [AB], so B must bring
        // its own joining text.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument tells whether the query picks out one particular element. With this
        // class's empty attribute list it is false for QueryPos 0 and true for QueryPos 2.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element means there is nowhere to write, and this counts as success.
        // DumpMergeContentsII treats a missing element as failure, so the two results are not
        // interchangeable.
        if (pElement == nullptr)
            return true;
        // The &= operator evaluates its right side even when bResult is already false, so one
        // failed append does not stop the following ones. If only LaneType fails, the other
        // elements are still attempted and the method returns false. Writing this with && would
        // skip them.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LaneType", m_LaneType.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LaneTransId", m_LaneTransId);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TimeStamp", m_TimeStamp);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ItemId", m_ItemId);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ExtendedBarCode", m_ExtendedBarCode);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ItemDesc", m_ItemDesc);
        // DoubleText is used instead of SupportFunc::GetStrValue for the three doubles, ItemPrice,
        // NofPrice and PricePerUnitUsed. DoubleValue is its counterpart when these elements are
        // read back.
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ItemPrice", DataClassNumbers::DoubleText(m_ItemPrice));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ItemType", m_ItemType.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MiniPassAround", SupportFunc::GetStrValue(m_MiniPassAround));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ItemQuantity", SupportFunc::GetStrValue(m_ItemQuantity));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MeasuredWeight", SupportFunc::GetStrValue(m_MeasuredWeight));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ScannerScaleWeight", SupportFunc::GetStrValue(m_ScannerScaleWeight));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MeasuredHeight", SupportFunc::GetStrValue(m_MeasuredHeight));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "BreadTail", m_BreadTail.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ValidationStatus", m_ValidationStatus.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "SecurityAlert", SupportFunc::GetStrValue(m_SecurityAlert));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "OldInformationInSecRecord", SupportFunc::GetStrValue(m_OldInformationInSecRecord));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PassAround", SupportFunc::GetStrValue(m_PassAround));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "FlagWithCheckCart", SupportFunc::GetStrValue(m_FlagWithCheckCart));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "SkippedItemSecurityCheck", SupportFunc::GetStrValue(m_SkippedItemSecurityCheck));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LongItem", SupportFunc::GetStrValue(m_LongItem));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NewItem", SupportFunc::GetStrValue(m_NewItem));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OverrideMode", m_OverrideMode.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AssistantVoid", SupportFunc::GetStrValue(m_AssistantVoid));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "UsedNofInformation", SupportFunc::GetStrValue(m_UsedNofInformation));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "NewNofInformation", SupportFunc::GetStrValue(m_NewNofInformation));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AssistantId", m_AssistantId);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NofDepartment", m_NofDepartment);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "NofPrice", DataClassNumbers::DoubleText(m_NofPrice));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NofMod1", SupportFunc::GetStrValue(m_NofMod1));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NofMod2", SupportFunc::GetStrValue(m_NofMod2));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NofMod3", SupportFunc::GetStrValue(m_NofMod3));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "NofMod4", SupportFunc::GetStrValue(m_NofMod4));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PricePerUnitUsed", DataClassNumbers::DoubleText(m_PricePerUnitUsed));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ByCountQuantityUsed", SupportFunc::GetStrValue(m_ByCountQuantityUsed));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Type2SluUsed", SupportFunc::GetStrValue(m_Type2SluUsed));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PriceOverrideReason", SupportFunc::GetStrValue(m_PriceOverrideReason));
    }
    catch (...)
    {
        // As in the merge, PassOn gets the exception first. Elements appended before the exception
        // are not removed here, so after a false result pOutput may hold part of the item.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Creates this object's element under pParentNode and hands the finished node back in
// pPassedCurrent. WriteMembersText writes the same child elements in the same order as text, so a
// change to a name, an order or a conversion has to be made in both. On an early return or an
// exception, pPassedCurrent keeps the value the caller gave it.
bool ItemInformationType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                              xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        // The helper holds the new element and its document for the rest of the method. It is
        // finished explicitly at the end, so a path that leaves before then never reaches Finish.
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The list comes from new, so the unique_ptr frees it on each way out, including an
        // exception while the children are being created.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Merge attributes are added to the same list as the class's own. As GetPLAttributeList
        // gives an empty list here, the element has no attributes unless this flag is set or a
        // derived class supplies some.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        // Results are collected with &=, so the remaining children are still created after one
        // fails. A false result can thus come with an element that lacks just one child.
        bResult &= CreateTextNode(pElement, element.Document(), "LaneType", m_LaneType.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "LaneTransId", m_LaneTransId);
        bResult &= CreateTextNode(pElement, element.Document(), "TimeStamp", m_TimeStamp);
        bResult &= CreateTextNode(pElement, element.Document(), "ItemId", m_ItemId);
        bResult &= CreateTextNode(pElement, element.Document(), "ExtendedBarCode", m_ExtendedBarCode);
        bResult &= CreateTextNode(pElement, element.Document(), "ItemDesc", m_ItemDesc);
        bResult &= CreateTextNode(pElement, element.Document(), "ItemPrice", DataClassNumbers::DoubleText(m_ItemPrice));
        bResult &= CreateTextNode(pElement, element.Document(), "ItemType", m_ItemType.StringOf());
        bResult &=
            CreateTextNode(pElement, element.Document(), "MiniPassAround", SupportFunc::GetStrValue(m_MiniPassAround));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ItemQuantity", SupportFunc::GetStrValue(m_ItemQuantity));
        bResult &=
            CreateTextNode(pElement, element.Document(), "MeasuredWeight", SupportFunc::GetStrValue(m_MeasuredWeight));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ScannerScaleWeight", SupportFunc::GetStrValue(m_ScannerScaleWeight));
        bResult &=
            CreateTextNode(pElement, element.Document(), "MeasuredHeight", SupportFunc::GetStrValue(m_MeasuredHeight));
        bResult &= CreateTextNode(pElement, element.Document(), "BreadTail", m_BreadTail.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "ValidationStatus", m_ValidationStatus.StringOf());
        bResult &=
            CreateTextNode(pElement, element.Document(), "SecurityAlert", SupportFunc::GetStrValue(m_SecurityAlert));
        bResult &=
            CreateTextNode(pElement, element.Document(), "OldInformationInSecRecord", SupportFunc::GetStrValue(m_OldInformationInSecRecord));
        bResult &= CreateTextNode(pElement, element.Document(), "PassAround", SupportFunc::GetStrValue(m_PassAround));
        bResult &=
            CreateTextNode(pElement, element.Document(), "FlagWithCheckCart", SupportFunc::GetStrValue(m_FlagWithCheckCart));
        bResult &=
            CreateTextNode(pElement, element.Document(), "SkippedItemSecurityCheck", SupportFunc::GetStrValue(m_SkippedItemSecurityCheck));
        bResult &= CreateTextNode(pElement, element.Document(), "LongItem", SupportFunc::GetStrValue(m_LongItem));
        bResult &= CreateTextNode(pElement, element.Document(), "NewItem", SupportFunc::GetStrValue(m_NewItem));
        bResult &= CreateTextNode(pElement, element.Document(), "OverrideMode", m_OverrideMode.StringOf());
        bResult &=
            CreateTextNode(pElement, element.Document(), "AssistantVoid", SupportFunc::GetStrValue(m_AssistantVoid));
        bResult &=
            CreateTextNode(pElement, element.Document(), "UsedNofInformation", SupportFunc::GetStrValue(m_UsedNofInformation));
        bResult &=
            CreateTextNode(pElement, element.Document(), "NewNofInformation", SupportFunc::GetStrValue(m_NewNofInformation));
        bResult &= CreateTextNode(pElement, element.Document(), "AssistantId", m_AssistantId);
        bResult &= CreateTextNode(pElement, element.Document(), "NofDepartment", m_NofDepartment);
        bResult &= CreateTextNode(pElement, element.Document(), "NofPrice", DataClassNumbers::DoubleText(m_NofPrice));
        bResult &= CreateTextNode(pElement, element.Document(), "NofMod1", SupportFunc::GetStrValue(m_NofMod1));
        bResult &= CreateTextNode(pElement, element.Document(), "NofMod2", SupportFunc::GetStrValue(m_NofMod2));
        bResult &= CreateTextNode(pElement, element.Document(), "NofMod3", SupportFunc::GetStrValue(m_NofMod3));
        bResult &= CreateTextNode(pElement, element.Document(), "NofMod4", SupportFunc::GetStrValue(m_NofMod4));
        bResult &=
            CreateTextNode(pElement, element.Document(), "PricePerUnitUsed", DataClassNumbers::DoubleText(m_PricePerUnitUsed));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ByCountQuantityUsed", SupportFunc::GetStrValue(m_ByCountQuantityUsed));
        bResult &=
            CreateTextNode(pElement, element.Document(), "Type2SluUsed", SupportFunc::GetStrValue(m_Type2SluUsed));
        bResult &=
            CreateTextNode(pElement, element.Document(), "PriceOverrideReason", SupportFunc::GetStrValue(m_PriceOverrideReason));
        // Runs after the last child and regardless of bResult. A caller can therefore receive a
        // node together with a false result, and should check the result before relying on
        // complete contents.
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

// Writes the members straight to a DataTextWriter, without building nodes. The writer calls it
// step by step, and it must give the same elements in the same order as DumpMergeContentsII. It is
// static and takes the base type so that it fits the registration further down. It has no catch
// block, so exceptions reach the caller.
bool ItemInformationType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast is not checked at run time. It relies on the function being registered under
    // typeid(ItemInformationType), so object must really be of this class.
    ItemInformationType& self = static_cast<ItemInformationType&>(object);
    // The class has no attributes of its own, so the attribute step has nothing to write and
    // reports success. Without this return the child elements would be written during that step as
    // well.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // Unlike the two dump methods, this one stops at the first failure. If TimeStamp cannot be
    // written, LaneType and LaneTransId are already out and ItemId is never tried, so a false
    // result means the text is incomplete.
    if (!writer.Text("LaneType", self.m_LaneType.StringOf()))
        return false;
    if (!writer.Text("LaneTransId", self.m_LaneTransId))
        return false;
    if (!writer.Text("TimeStamp", self.m_TimeStamp))
        return false;
    if (!writer.Text("ItemId", self.m_ItemId))
        return false;
    if (!writer.Text("ExtendedBarCode", self.m_ExtendedBarCode))
        return false;
    if (!writer.Text("ItemDesc", self.m_ItemDesc))
        return false;
    if (!writer.Text("ItemPrice", DataClassNumbers::DoubleText(self.m_ItemPrice)))
        return false;
    if (!writer.Text("ItemType", self.m_ItemType.StringOf()))
        return false;
    if (!writer.Text("MiniPassAround", SupportFunc::GetStrValue(self.m_MiniPassAround)))
        return false;
    if (!writer.Text("ItemQuantity", SupportFunc::GetStrValue(self.m_ItemQuantity)))
        return false;
    if (!writer.Text("MeasuredWeight", SupportFunc::GetStrValue(self.m_MeasuredWeight)))
        return false;
    if (!writer.Text("ScannerScaleWeight", SupportFunc::GetStrValue(self.m_ScannerScaleWeight)))
        return false;
    if (!writer.Text("MeasuredHeight", SupportFunc::GetStrValue(self.m_MeasuredHeight)))
        return false;
    if (!writer.Text("BreadTail", self.m_BreadTail.StringOf()))
        return false;
    if (!writer.Text("ValidationStatus", self.m_ValidationStatus.StringOf()))
        return false;
    if (!writer.Text("SecurityAlert", SupportFunc::GetStrValue(self.m_SecurityAlert)))
        return false;
    if (!writer.Text("OldInformationInSecRecord", SupportFunc::GetStrValue(self.m_OldInformationInSecRecord)))
        return false;
    if (!writer.Text("PassAround", SupportFunc::GetStrValue(self.m_PassAround)))
        return false;
    if (!writer.Text("FlagWithCheckCart", SupportFunc::GetStrValue(self.m_FlagWithCheckCart)))
        return false;
    if (!writer.Text("SkippedItemSecurityCheck", SupportFunc::GetStrValue(self.m_SkippedItemSecurityCheck)))
        return false;
    if (!writer.Text("LongItem", SupportFunc::GetStrValue(self.m_LongItem)))
        return false;
    if (!writer.Text("NewItem", SupportFunc::GetStrValue(self.m_NewItem)))
        return false;
    if (!writer.Text("OverrideMode", self.m_OverrideMode.StringOf()))
        return false;
    if (!writer.Text("AssistantVoid", SupportFunc::GetStrValue(self.m_AssistantVoid)))
        return false;
    if (!writer.Text("UsedNofInformation", SupportFunc::GetStrValue(self.m_UsedNofInformation)))
        return false;
    if (!writer.Text("NewNofInformation", SupportFunc::GetStrValue(self.m_NewNofInformation)))
        return false;
    if (!writer.Text("AssistantId", self.m_AssistantId))
        return false;
    if (!writer.Text("NofDepartment", self.m_NofDepartment))
        return false;
    if (!writer.Text("NofPrice", DataClassNumbers::DoubleText(self.m_NofPrice)))
        return false;
    if (!writer.Text("NofMod1", SupportFunc::GetStrValue(self.m_NofMod1)))
        return false;
    if (!writer.Text("NofMod2", SupportFunc::GetStrValue(self.m_NofMod2)))
        return false;
    if (!writer.Text("NofMod3", SupportFunc::GetStrValue(self.m_NofMod3)))
        return false;
    if (!writer.Text("NofMod4", SupportFunc::GetStrValue(self.m_NofMod4)))
        return false;
    if (!writer.Text("PricePerUnitUsed", DataClassNumbers::DoubleText(self.m_PricePerUnitUsed)))
        return false;
    if (!writer.Text("ByCountQuantityUsed", SupportFunc::GetStrValue(self.m_ByCountQuantityUsed)))
        return false;
    if (!writer.Text("Type2SluUsed", SupportFunc::GetStrValue(self.m_Type2SluUsed)))
        return false;
    if (!writer.Text("PriceOverrideReason", SupportFunc::GetStrValue(self.m_PriceOverrideReason)))
        return false;
    return true;
}

// Writes the members back to the document the object was read from. The setters change members
// only, so this call is what carries their changes into m_ContainedData. Members are written
// whether or not they changed.
bool ItemInformationType::UpdateContainedData()
{
    // Checked before the document, so a read only object gets false and an error text even when it
    // has no document at all.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to bring up to date, which counts as
    // success. This is the normal case for one built from scratch, and for an entry after
    // ReleaseDocumentReference.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The last argument can be a plain false, because read only objects have already left
        // above. MergeDataMembers has no such early return and passes m_bReadOnly instead.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        // When the document has no element of this container's name, none is created here and the
        // members remain only in the object.
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("LaneType", m_LaneType.StringOf().c_str(), 0);
        // Makes this element current again after the write, so that the next short name is
        // resolved inside it. Each write below is followed by this call; a new member needs the
        // same pair, or the write after it could land elsewhere.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("LaneTransId", m_LaneTransId.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("TimeStamp", m_TimeStamp.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ItemId", m_ItemId.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ExtendedBarCode", m_ExtendedBarCode.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ItemDesc", m_ItemDesc.c_str(), 0);
        element.Reactivate();
        // Doubles have their own writer, which takes the document, the element name and the value.
        // Integers and flags use SetDataInt and SetDataBool, and enumerations go out as the text
        // from StringOf.
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "ItemPrice", m_ItemPrice);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ItemType", m_ItemType.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("MiniPassAround", m_MiniPassAround, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("ItemQuantity", m_ItemQuantity, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("MeasuredWeight", m_MeasuredWeight, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("ScannerScaleWeight", m_ScannerScaleWeight, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("MeasuredHeight", m_MeasuredHeight, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("BreadTail", m_BreadTail.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ValidationStatus", m_ValidationStatus.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("SecurityAlert", m_SecurityAlert, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("OldInformationInSecRecord", m_OldInformationInSecRecord, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("PassAround", m_PassAround, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("FlagWithCheckCart", m_FlagWithCheckCart, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("SkippedItemSecurityCheck", m_SkippedItemSecurityCheck, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("LongItem", m_LongItem, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("NewItem", m_NewItem, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OverrideMode", m_OverrideMode.StringOf().c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("AssistantVoid", m_AssistantVoid, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("UsedNofInformation", m_UsedNofInformation, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("NewNofInformation", m_NewNofInformation, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("AssistantId", m_AssistantId.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("NofDepartment", m_NofDepartment.c_str(), 0);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "NofPrice", m_NofPrice);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("NofMod1", m_NofMod1, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("NofMod2", m_NofMod2, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("NofMod3", m_NofMod3, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("NofMod4", m_NofMod4, 0);
        element.Reactivate();
        bResult = DataClassNumbers::WriteDouble(m_ContainedData, "PricePerUnitUsed", m_PricePerUnitUsed);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("ByCountQuantityUsed", m_ByCountQuantityUsed, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("Type2SluUsed", m_Type2SluUsed, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("PriceOverrideReason", m_PriceOverrideReason, 0);
        element.Reactivate();
    }
    catch (...)
    {
        // PassOn again comes before the error is recorded. Elements written before the exception
        // keep their new values, so the document may then hold a mix of old and new members.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

// Fills the members from the children of pNode, making one pass over them instead of one query per
// member. A member whose element is missing keeps its value, so an object that is used again needs
// ResetDataMembers first if old values must not show through. ReadMemberEvents does the same job
// from events and has to recognise the same names.
bool ItemInformationType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // Both pointers are needed: the node supplies the children, and m_ContainedData turns a child
    // into its text. A missing one gives false without setting an error text.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // Children are handled in document order and each match assigns, so with a repeated
        // element the later one wins: ItemQuantity 2 followed by ItemQuantity 5 leaves 5. Names
        // that match no test are ignored.
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text nodes directly under the element, such as the line breaks and indentation
            // between children, carry no member. Skipping them saves the name lookup and the
            // comparisons that follow.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // The names are all different, so at most one of these separate tests matches a given
            // child, and their order does not affect the result.
            if (sName == "LaneType")
                m_LaneType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "LaneTransId")
                m_LaneTransId = m_ContainedData->GetStringValue(pChild);
            if (sName == "TimeStamp")
                m_TimeStamp = m_ContainedData->GetStringValue(pChild);
            if (sName == "ItemId")
                m_ItemId = m_ContainedData->GetStringValue(pChild);
            if (sName == "ExtendedBarCode")
                m_ExtendedBarCode = m_ContainedData->GetStringValue(pChild);
            if (sName == "ItemDesc")
                m_ItemDesc = m_ContainedData->GetStringValue(pChild);
            if (sName == "ItemPrice")
                m_ItemPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ItemType")
                m_ItemType = m_ContainedData->GetStringValue(pChild).c_str();
            // Flags and integers are converted from the text by SupportFunc. No range or format
            // check is made here, so text that is not a valid number is left to what the helper
            // returns for it.
            if (sName == "MiniPassAround")
                m_MiniPassAround = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ItemQuantity")
                m_ItemQuantity = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "MeasuredWeight")
                m_MeasuredWeight = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ScannerScaleWeight")
                m_ScannerScaleWeight = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "MeasuredHeight")
                m_MeasuredHeight = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "BreadTail")
                m_BreadTail = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "ValidationStatus")
                m_ValidationStatus = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "SecurityAlert")
                m_SecurityAlert = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "OldInformationInSecRecord")
                m_OldInformationInSecRecord = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "PassAround")
                m_PassAround = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "FlagWithCheckCart")
                m_FlagWithCheckCart = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "SkippedItemSecurityCheck")
                m_SkippedItemSecurityCheck = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "LongItem")
                m_LongItem = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NewItem")
                m_NewItem = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "OverrideMode")
                m_OverrideMode = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "AssistantVoid")
                m_AssistantVoid = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "UsedNofInformation")
                m_UsedNofInformation = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NewNofInformation")
                m_NewNofInformation = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AssistantId")
                m_AssistantId = m_ContainedData->GetStringValue(pChild);
            if (sName == "NofDepartment")
                m_NofDepartment = m_ContainedData->GetStringValue(pChild);
            if (sName == "NofPrice")
                m_NofPrice = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NofMod1")
                m_NofMod1 = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NofMod2")
                m_NofMod2 = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NofMod3")
                m_NofMod3 = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "NofMod4")
                m_NofMod4 = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "PricePerUnitUsed")
                m_PricePerUnitUsed = DataClassNumbers::DoubleValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ByCountQuantityUsed")
                m_ByCountQuantityUsed = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Type2SluUsed")
                m_Type2SluUsed = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "PriceOverrideReason")
                m_PriceOverrideReason = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
        }
        return true;
    }
    catch (...)
    {
        // After PassOn the failure is reported as false. Members whose elements came before the
        // exception have already been assigned, so the object should not be used as if it were
        // fully read, nor taken to be unchanged.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Fills the members from parser events, so no node tree is needed. It is called repeatedly for one
// element: at Child it says which values it wants, and at ChildEnd it converts and stores them.
// Like PopulateDataMembers it leaves members without an element alone and lets a repeated element
// overwrite the earlier value. It returns nothing and catches nothing.
void ItemInformationType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    // As in WriteMembersText, the cast relies on registration under this exact type and is not
    // checked at run time.
    ItemInformationType& self = static_cast<ItemInformationType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Only names listed here have their text requested; other children are passed over. The
        // list must agree with the chain under ChildEnd. A name that appears only there would be
        // handled without its value having been asked for, and a name that appears only here would
        // be read and then dropped.
        if (reader.ChildIs("LaneType") || reader.ChildIs("LaneTransId") || reader.ChildIs("TimeStamp") ||
            reader.ChildIs("ItemId") || reader.ChildIs("ExtendedBarCode") || reader.ChildIs("ItemDesc") ||
            reader.ChildIs("ItemPrice") || reader.ChildIs("ItemType") || reader.ChildIs("MiniPassAround") ||
            reader.ChildIs("ItemQuantity") || reader.ChildIs("MeasuredWeight") || reader.ChildIs("ScannerScaleWeight") ||
            reader.ChildIs("MeasuredHeight") || reader.ChildIs("BreadTail") || reader.ChildIs("ValidationStatus") ||
            reader.ChildIs("SecurityAlert") || reader.ChildIs("OldInformationInSecRecord") ||
            reader.ChildIs("PassAround") || reader.ChildIs("FlagWithCheckCart") ||
            reader.ChildIs("SkippedItemSecurityCheck") || reader.ChildIs("LongItem") || reader.ChildIs("NewItem") ||
            reader.ChildIs("OverrideMode") || reader.ChildIs("AssistantVoid") || reader.ChildIs("UsedNofInformation") ||
            reader.ChildIs("NewNofInformation") || reader.ChildIs("AssistantId") || reader.ChildIs("NofDepartment") ||
            reader.ChildIs("NofPrice") || reader.ChildIs("NofMod1") || reader.ChildIs("NofMod2") ||
            reader.ChildIs("NofMod3") || reader.ChildIs("NofMod4") || reader.ChildIs("PricePerUnitUsed") ||
            reader.ChildIs("ByCountQuantityUsed") || reader.ChildIs("Type2SluUsed") ||
            reader.ChildIs("PriceOverrideReason"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        // The value is taken at the end of the child, when its text has been collected.
        // Conversions match those in PopulateDataMembers: enumerations from c_str, doubles through
        // DoubleValue, integers and flags through SupportFunc, and the other strings directly.
        if (reader.ChildIs("LaneType"))
            self.m_LaneType = reader.ChildValue().c_str();
        else if (reader.ChildIs("LaneTransId"))
            self.m_LaneTransId = reader.ChildValue();
        else if (reader.ChildIs("TimeStamp"))
            self.m_TimeStamp = reader.ChildValue();
        else if (reader.ChildIs("ItemId"))
            self.m_ItemId = reader.ChildValue();
        else if (reader.ChildIs("ExtendedBarCode"))
            self.m_ExtendedBarCode = reader.ChildValue();
        else if (reader.ChildIs("ItemDesc"))
            self.m_ItemDesc = reader.ChildValue();
        else if (reader.ChildIs("ItemPrice"))
            self.m_ItemPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("ItemType"))
            self.m_ItemType = reader.ChildValue().c_str();
        else if (reader.ChildIs("MiniPassAround"))
            self.m_MiniPassAround = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("ItemQuantity"))
            self.m_ItemQuantity = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("MeasuredWeight"))
            self.m_MeasuredWeight = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("ScannerScaleWeight"))
            self.m_ScannerScaleWeight = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("MeasuredHeight"))
            self.m_MeasuredHeight = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("BreadTail"))
            self.m_BreadTail = reader.ChildValue().c_str();
        else if (reader.ChildIs("ValidationStatus"))
            self.m_ValidationStatus = reader.ChildValue().c_str();
        else if (reader.ChildIs("SecurityAlert"))
            self.m_SecurityAlert = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("OldInformationInSecRecord"))
            self.m_OldInformationInSecRecord = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("PassAround"))
            self.m_PassAround = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("FlagWithCheckCart"))
            self.m_FlagWithCheckCart = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("SkippedItemSecurityCheck"))
            self.m_SkippedItemSecurityCheck = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("LongItem"))
            self.m_LongItem = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("NewItem"))
            self.m_NewItem = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("OverrideMode"))
            self.m_OverrideMode = reader.ChildValue().c_str();
        else if (reader.ChildIs("AssistantVoid"))
            self.m_AssistantVoid = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("UsedNofInformation"))
            self.m_UsedNofInformation = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("NewNofInformation"))
            self.m_NewNofInformation = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("AssistantId"))
            self.m_AssistantId = reader.ChildValue();
        else if (reader.ChildIs("NofDepartment"))
            self.m_NofDepartment = reader.ChildValue();
        else if (reader.ChildIs("NofPrice"))
            self.m_NofPrice = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("NofMod1"))
            self.m_NofMod1 = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("NofMod2"))
            self.m_NofMod2 = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("NofMod3"))
            self.m_NofMod3 = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("NofMod4"))
            self.m_NofMod4 = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("PricePerUnitUsed"))
            self.m_PricePerUnitUsed = DataClassNumbers::DoubleValue(reader.ChildValue());
        else if (reader.ChildIs("ByCountQuantityUsed"))
            self.m_ByCountQuantityUsed = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Type2SluUsed"))
            self.m_Type2SluUsed = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("PriceOverrideReason"))
            self.m_PriceOverrideReason = SupportFunc::GetIntValue(reader.ChildValue());
        break;
    // Other steps, such as those that concern attributes, need no work, because this class reads
    // its data from child elements only.
    default:
        break;
    }
}

namespace
{
// These two constants exist for the effect of their constructors, which tie the static functions
// to the class by its typeid during static initialisation. Nothing refers to them by name, but
// removing one would leave the class without that registration. A derived class has a different
// typeid, so it needs registrations of its own.
const DataTextRegistration kItemInformationTypeText(typeid(ItemInformationType), &ItemInformationType::WriteMembersText);
const DataEventRegistration kItemInformationTypeEvents(typeid(ItemInformationType), &ItemInformationType::ReadMemberEvents);
} // namespace

// Puts the data members back to the values a new object starts with. The container name, feature
// ID, auto-fill flag and document pointer are not changed, so the object can be filled again from
// the same document. The document itself still holds the old values until UpdateContainedData
// writes these ones.
void ItemInformationType::ResetDataMembers()
{
    m_LaneType = 0;
    m_LaneTransId = "";
    m_TimeStamp = "";
    m_ItemId = "";
    m_ExtendedBarCode = "";
    m_ItemDesc = "";
    m_ItemPrice = 0.0;
    m_ItemType = 0;
    m_MiniPassAround = false;
    m_ItemQuantity = 0;
    m_MeasuredWeight = 0;
    m_ScannerScaleWeight = 0;
    m_MeasuredHeight = 0;
    m_BreadTail = 0;
    m_ValidationStatus = 0;
    m_SecurityAlert = 0;
    m_OldInformationInSecRecord = false;
    m_PassAround = false;
    m_FlagWithCheckCart = false;
    m_SkippedItemSecurityCheck = false;
    m_LongItem = false;
    m_NewItem = false;
    m_OverrideMode = 0;
    m_AssistantVoid = false;
    m_UsedNofInformation = false;
    m_NewNofInformation = false;
    m_AssistantId = "";
    m_NofDepartment = "";
    m_NofPrice = 0.0;
    m_NofMod1 = 0;
    m_NofMod2 = 0;
    m_NofMod3 = 0;
    m_NofMod4 = 0;
    m_PricePerUnitUsed = 0.0;
    m_ByCountQuantityUsed = 0;
    m_Type2SluUsed = 0;
    m_PriceOverrideReason = 0;
}

// Returned by value, so changing the result does not change this object; use SetLaneType for that.
// The other enumeration getters work the same way.
LaneTypeEnum ItemInformationType::GetLaneType()
{
    return m_LaneType;
}

// Copies the enumeration's value through Value, whereas the reading methods assign from text. Like
// the other setters, it changes the member only: the document sees it after UpdateContainedData,
// and a dump uses the new value at once.
void ItemInformationType::SetLaneType(const LaneTypeEnum& szNew)
{
    m_LaneType = szNew.Value();
}

zelkString ItemInformationType::GetLaneTransId()
{
    return m_LaneTransId;
}

void ItemInformationType::SetLaneTransId(const char* szNew)
{
    m_LaneTransId = szNew;
}

zelkString ItemInformationType::GetTimeStamp()
{
    return m_TimeStamp;
}

// The text is stored as given, with no check that it is a time and no conversion to a fixed
// format. The dump and update methods write it out the same way.
void ItemInformationType::SetTimeStamp(const char* szNew)
{
    m_TimeStamp = szNew;
}

zelkString ItemInformationType::GetItemId()
{
    return m_ItemId;
}

void ItemInformationType::SetItemId(const char* szNew)
{
    m_ItemId = szNew;
}

zelkString ItemInformationType::GetExtendedBarCode()
{
    return m_ExtendedBarCode;
}

void ItemInformationType::SetExtendedBarCode(const char* szNew)
{
    m_ExtendedBarCode = szNew;
}

zelkString ItemInformationType::GetItemDesc()
{
    return m_ItemDesc;
}

void ItemInformationType::SetItemDesc(const char* szNew)
{
    m_ItemDesc = szNew;
}

double ItemInformationType::GetItemPrice()
{
    return m_ItemPrice;
}

// Takes the value without rounding or a range check. How many digits appear in the output is
// decided later by DataClassNumbers, not here. No other member, such as the quantity or the price
// per unit, is adjusted to fit.
void ItemInformationType::SetItemPrice(double dNew)
{
    m_ItemPrice = dNew;
}

ItemTypeDefinitionEnum ItemInformationType::GetItemType()
{
    return m_ItemType;
}

void ItemInformationType::SetItemType(const ItemTypeDefinitionEnum& szNew)
{
    m_ItemType = szNew.Value();
}

bool ItemInformationType::GetMiniPassAround()
{
    return m_MiniPassAround;
}

void ItemInformationType::SetMiniPassAround(bool bNew)
{
    m_MiniPassAround = bNew;
}

int ItemInformationType::GetItemQuantity()
{
    return m_ItemQuantity;
}

// Zero and negative quantities are accepted as they come; a caller that needs a limit has to apply
// it first.
void ItemInformationType::SetItemQuantity(int nNew)
{
    m_ItemQuantity = nNew;
}

int ItemInformationType::GetMeasuredWeight()
{
    return m_MeasuredWeight;
}

// Independent of SetScannerScaleWeight. The two weights are separate elements and separate
// members, and setting one neither updates the other nor compares them.
void ItemInformationType::SetMeasuredWeight(int nNew)
{
    m_MeasuredWeight = nNew;
}

int ItemInformationType::GetScannerScaleWeight()
{
    return m_ScannerScaleWeight;
}

void ItemInformationType::SetScannerScaleWeight(int nNew)
{
    m_ScannerScaleWeight = nNew;
}

int ItemInformationType::GetMeasuredHeight()
{
    return m_MeasuredHeight;
}

void ItemInformationType::SetMeasuredHeight(int nNew)
{
    m_MeasuredHeight = nNew;
}

MultiBreakDefinition ItemInformationType::GetBreadTail()
{
    return m_BreadTail;
}

void ItemInformationType::SetBreadTail(const MultiBreakDefinition& szNew)
{
    m_BreadTail = szNew.Value();
}

ItemValidationStatusType ItemInformationType::GetValidationStatus()
{
    return m_ValidationStatus;
}

// Only records the status. Setting it does not touch SecurityAlert or SkippedItemSecurityCheck, so
// callers that need these to agree must set each one.
void ItemInformationType::SetValidationStatus(const ItemValidationStatusType& szNew)
{
    m_ValidationStatus = szNew.Value();
}

int ItemInformationType::GetSecurityAlert()
{
    return m_SecurityAlert;
}

void ItemInformationType::SetSecurityAlert(int nNew)
{
    m_SecurityAlert = nNew;
}

bool ItemInformationType::GetOldInformationInSecRecord()
{
    return m_OldInformationInSecRecord;
}

// Only marks the item. The flag has no influence on how this class reads, merges or writes its
// other members.
void ItemInformationType::SetOldInformationInSecRecord(bool bNew)
{
    m_OldInformationInSecRecord = bNew;
}

bool ItemInformationType::GetPassAround()
{
    return m_PassAround;
}

void ItemInformationType::SetPassAround(bool bNew)
{
    m_PassAround = bNew;
}

bool ItemInformationType::GetFlagWithCheckCart()
{
    return m_FlagWithCheckCart;
}

void ItemInformationType::SetFlagWithCheckCart(bool bNew)
{
    m_FlagWithCheckCart = bNew;
}

bool ItemInformationType::GetSkippedItemSecurityCheck()
{
    return m_SkippedItemSecurityCheck;
}

void ItemInformationType::SetSkippedItemSecurityCheck(bool bNew)
{
    m_SkippedItemSecurityCheck = bNew;
}

bool ItemInformationType::GetLongItem()
{
    return m_LongItem;
}

void ItemInformationType::SetLongItem(bool bNew)
{
    m_LongItem = bNew;
}

bool ItemInformationType::GetNewItem()
{
    return m_NewItem;
}

void ItemInformationType::SetNewItem(bool bNew)
{
    m_NewItem = bNew;
}

OverrideModeDefinition ItemInformationType::GetOverrideMode()
{
    return m_OverrideMode;
}

// Does not set PriceOverrideReason, nor does setting the reason change the mode; both are stored
// and written independently.
void ItemInformationType::SetOverrideMode(const OverrideModeDefinition& szNew)
{
    m_OverrideMode = szNew.Value();
}

bool ItemInformationType::GetAssistantVoid()
{
    return m_AssistantVoid;
}

void ItemInformationType::SetAssistantVoid(bool bNew)
{
    m_AssistantVoid = bNew;
}

bool ItemInformationType::GetUsedNofInformation()
{
    return m_UsedNofInformation;
}

// Separate from NewNofInformation: either, both or neither may be true, as no setter here keeps
// them exclusive. The department, price and modifier members are also written whatever these flags
// say.
void ItemInformationType::SetUsedNofInformation(bool bNew)
{
    m_UsedNofInformation = bNew;
}

bool ItemInformationType::GetNewNofInformation()
{
    return m_NewNofInformation;
}

void ItemInformationType::SetNewNofInformation(bool bNew)
{
    m_NewNofInformation = bNew;
}

zelkString ItemInformationType::GetAssistantId()
{
    return m_AssistantId;
}

void ItemInformationType::SetAssistantId(const char* szNew)
{
    m_AssistantId = szNew;
}

zelkString ItemInformationType::GetNofDepartment()
{
    return m_NofDepartment;
}

void ItemInformationType::SetNofDepartment(const char* szNew)
{
    m_NofDepartment = szNew;
}

double ItemInformationType::GetNofPrice()
{
    return m_NofPrice;
}

// Kept apart from ItemPrice. Setting one does not change the other, and both are written to the
// output even when they are 0.
void ItemInformationType::SetNofPrice(double dNew)
{
    m_NofPrice = dNew;
}

int ItemInformationType::GetNofMod1()
{
    return m_NofMod1;
}

// The four NofMod members are separate fields, each with its own element, not an array. Nothing
// here requires them to be filled in order, so NofMod3 may be set while NofMod1 is still 0.
void ItemInformationType::SetNofMod1(int nNew)
{
    m_NofMod1 = nNew;
}

int ItemInformationType::GetNofMod2()
{
    return m_NofMod2;
}

void ItemInformationType::SetNofMod2(int nNew)
{
    m_NofMod2 = nNew;
}

int ItemInformationType::GetNofMod3()
{
    return m_NofMod3;
}

void ItemInformationType::SetNofMod3(int nNew)
{
    m_NofMod3 = nNew;
}

int ItemInformationType::GetNofMod4()
{
    return m_NofMod4;
}

void ItemInformationType::SetNofMod4(int nNew)
{
    m_NofMod4 = nNew;
}

double ItemInformationType::GetPricePerUnitUsed()
{
    return m_PricePerUnitUsed;
}

// A plain stored value: it is not worked out from ItemPrice and ItemQuantity, and a later change
// to either leaves it as it is.
void ItemInformationType::SetPricePerUnitUsed(double dNew)
{
    m_PricePerUnitUsed = dNew;
}

int ItemInformationType::GetByCountQuantityUsed()
{
    return m_ByCountQuantityUsed;
}

void ItemInformationType::SetByCountQuantityUsed(int nNew)
{
    m_ByCountQuantityUsed = nNew;
}

int ItemInformationType::GetType2SluUsed()
{
    return m_Type2SluUsed;
}

void ItemInformationType::SetType2SluUsed(int nNew)
{
    m_Type2SluUsed = nNew;
}

int ItemInformationType::GetPriceOverrideReason()
{
    return m_PriceOverrideReason;
}

// Any integer is accepted, and 0 is also the value of a new or reset object, so a stored 0 cannot
// be told apart from a reason that was never set.
void ItemInformationType::SetPriceOverrideReason(int nNew)
{
    m_PriceOverrideReason = nNew;
}

// The class has no type information to fill in, so the step succeeds without doing anything. It
// does not look at m_bAutoFillTypeInfo, so the result is the same whichever way that flag is set.
bool ItemInformationType::AutoFillTypeInfo()
{
    return true;
}
