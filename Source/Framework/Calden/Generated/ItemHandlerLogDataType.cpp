// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ItemHandlerLogDataType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ItemHandlerLogDataType

ItemHandlerLogDataType::ItemHandlerLogDataType(bool bBuildFromScratch)
    : ItemHandlerLogDataType(bBuildFromScratch, "ItemHandlerLogData")
{
}

// The one-argument constructor delegates here, so this is the single place where the starting
// values are set. m_RequestID is left out of the list and starts from its own default constructor.
// The three enumerated members start from 0, the same value ResetDataMembers gives them. The
// container name goes to the base and comes back through GetContainerName, which the merge, dump
// and update methods use to find or create this object's element.
ItemHandlerLogDataType::ItemHandlerLogDataType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_MeasuredHeight(0),
      m_MeasuredWeight(0), m_BreadTail(0), m_ValidationStatus(0), m_PassAround(false),
      m_FlagWithCheckCart(false), m_SkippedItemSecurityCheck(false), m_LongItem(false), m_Type2PriceUsed(0),
      m_ByCountQuantityUsed(0), m_Type2ItemCount(0), m_Type2SluUsed(0), m_Type2ExpectedWeightMin(0),
      m_Type2ExpectedWeightMax(0), m_BaseWeight(0), m_Correction(0)
{
}

// Frees nothing itself: the members clean up after themselves, and m_ContainedData is not released
// at this level.
ItemHandlerLogDataType::~ItemHandlerLogDataType()
{
}

// This type has no attributes that could tell one element from its siblings, so the predicate is
// empty whatever the members hold.
zelkString ItemHandlerLogDataType::GetElementPredicate()
{
    return zelkString();
}

// Matches by pointer identity, so a call for some other document changes nothing. This type has no
// entries of its own below it, so there is nothing further to pass the call on to.
void ItemHandlerLogDataType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container drops the pointer, because it merely borrows its parent's document.
    // An object that is not a child keeps m_ContainedData even when pData is that very document.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

// Names the type, not the element: an object constructed with another container name, or renamed
// later, still answers with this string.
zelkString ItemHandlerLogDataType::GetBaseType()
{
    return "ItemHandlerLogDataType";
}

// Hands the values over as text, numbers and flags included, so a reader of the list must convert
// them back itself. The strings made by GetStrValue are temporaries that live only until the end
// of each Add call, so the pointer from c_str must not be kept in a local for later use.
void ItemHandlerLogDataType::GetProperties(ParameterList& pList)
{
    pList.Add(m_RequestID.c_str(), ParameterList::dcString, "RequestID", false);
    pList.Add(SupportFunc::GetStrValue(m_MeasuredHeight).c_str(), ParameterList::dcString, "MeasuredHeight", false);
    pList.Add(SupportFunc::GetStrValue(m_MeasuredWeight).c_str(), ParameterList::dcString, "MeasuredWeight", false);
    pList.Add(SupportFunc::GetStrValue(m_PassAround).c_str(), ParameterList::dcString, "PassAround", false);
    pList.Add(SupportFunc::GetStrValue(m_FlagWithCheckCart).c_str(), ParameterList::dcString, "FlagWithCheckCart", false);
    pList.Add(SupportFunc::GetStrValue(m_SkippedItemSecurityCheck).c_str(), ParameterList::dcString, "SkippedItemSecurityCheck", false);
    pList.Add(SupportFunc::GetStrValue(m_LongItem).c_str(), ParameterList::dcString, "LongItem", false);
    pList.Add(SupportFunc::GetStrValue(m_Type2PriceUsed).c_str(), ParameterList::dcString, "Type2PriceUsed", false);
    pList.Add(SupportFunc::GetStrValue(m_ByCountQuantityUsed).c_str(), ParameterList::dcString, "ByCountQuantityUsed", false);
    pList.Add(SupportFunc::GetStrValue(m_Type2ItemCount).c_str(), ParameterList::dcString, "Type2ItemCount", false);
    pList.Add(SupportFunc::GetStrValue(m_Type2SluUsed).c_str(), ParameterList::dcString, "Type2SluUsed", false);
    pList.Add(SupportFunc::GetStrValue(m_Type2ExpectedWeightMin).c_str(), ParameterList::dcString, "Type2ExpectedWeightMin", false);
    pList.Add(SupportFunc::GetStrValue(m_Type2ExpectedWeightMax).c_str(), ParameterList::dcString, "Type2ExpectedWeightMax", false);
    pList.Add(SupportFunc::GetStrValue(m_BaseWeight).c_str(), ParameterList::dcString, "BaseWeight", false);
}

// Overlays the values present in pMergeData on the current ones. A member whose element is absent
// keeps its value: with MeasuredHeight 12 and MeasuredWeight 300 here, and a merge element that
// holds only MeasuredWeight 500, the result is 12 and 500. The feature ID argument is not used.
// Only the members change; UpdateContainedData is what carries them into this object's own
// document.
bool ItemHandlerLogDataType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // The null test must come first, since Loaded is called through the pointer.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        // The error has to be recorded before the next line, which reads it back through
        // GetLastError for the log entry.
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // Locates this object's element in the merge source by container name; the reads below
        // then name only the child. Read-only objects are not refused here as they are in
        // UpdateContainedData, so the real m_bReadOnly flag is passed along.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        // A source without this element is no error: every member stays as it was and the method
        // still returns true.
        if (element.Found())
        {
            // The existence test is what separates an absent element from an empty or zero one.
            // Without it, an absent child would be read as well and whatever came back would
            // replace the current value.
            if (pMergeData->NodeExists("RequestID", 0))
                m_RequestID = pMergeData->GetDataStr("RequestID", 0);
            if (pMergeData->NodeExists("MeasuredHeight", 0))
                m_MeasuredHeight = pMergeData->GetDataInt("MeasuredHeight", 0);
            if (pMergeData->NodeExists("MeasuredWeight", 0))
                m_MeasuredWeight = pMergeData->GetDataInt("MeasuredWeight", 0);
            // Enumerated members are read as text and assigned from a C string, leaving the
            // conversion to the enumeration type. The temporary string lives until the assignment
            // is complete, so the pointer is valid for as long as it is needed.
            if (pMergeData->NodeExists("BreadTail", 0))
                m_BreadTail = pMergeData->GetDataStr("BreadTail", 0).c_str();
            if (pMergeData->NodeExists("ValidationStatus", 0))
                m_ValidationStatus = pMergeData->GetDataStr("ValidationStatus", 0).c_str();
            if (pMergeData->NodeExists("PassAround", 0))
                m_PassAround = pMergeData->GetDataBool("PassAround", 0);
            if (pMergeData->NodeExists("FlagWithCheckCart", 0))
                m_FlagWithCheckCart = pMergeData->GetDataBool("FlagWithCheckCart", 0);
            if (pMergeData->NodeExists("SkippedItemSecurityCheck", 0))
                m_SkippedItemSecurityCheck = pMergeData->GetDataBool("SkippedItemSecurityCheck", 0);
            if (pMergeData->NodeExists("LongItem", 0))
                m_LongItem = pMergeData->GetDataBool("LongItem", 0);
            if (pMergeData->NodeExists("Type2PriceUsed", 0))
                m_Type2PriceUsed = pMergeData->GetDataInt("Type2PriceUsed", 0);
            if (pMergeData->NodeExists("ByCountQuantityUsed", 0))
                m_ByCountQuantityUsed = pMergeData->GetDataInt("ByCountQuantityUsed", 0);
            if (pMergeData->NodeExists("Type2ItemCount", 0))
                m_Type2ItemCount = pMergeData->GetDataInt("Type2ItemCount", 0);
            if (pMergeData->NodeExists("Type2SluUsed", 0))
                m_Type2SluUsed = pMergeData->GetDataInt("Type2SluUsed", 0);
            if (pMergeData->NodeExists("Type2ExpectedWeightMin", 0))
                m_Type2ExpectedWeightMin = pMergeData->GetDataInt("Type2ExpectedWeightMin", 0);
            if (pMergeData->NodeExists("Type2ExpectedWeightMax", 0))
                m_Type2ExpectedWeightMax = pMergeData->GetDataInt("Type2ExpectedWeightMax", 0);
            if (pMergeData->NodeExists("BaseWeight", 0))
                m_BaseWeight = pMergeData->GetDataInt("BaseWeight", 0);
            if (pMergeData->NodeExists("Correction", 0))
                m_Correction = pMergeData->GetDataStr("Correction", 0).c_str();
        }
        // Runs whether or not the element was found, because it stands outside the test. It is
        // skipped when something above throws.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Has to come before the error handling. A catch-all also receives the unwinding that some
        // C++ runtimes use to cancel a thread, and that must not be turned into an ordinary
        // failure.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Nothing is rolled back: members merged before the exception keep their new values and
        // the later ones keep their old values, so false can mean a partly merged object.
        bResult = false;
    }
    return bResult;
}

// Empty because all the data of this type is held in child elements. DumpMergeContents takes the
// empty string as a sign to add no predicate to its query.
zelkString ItemHandlerLogDataType::GetAttributeList()
{
    return zelkString();
}

// The list counterpart of GetAttributeList, and empty for the same reason. The list is allocated
// on each call and belongs to the caller; DumpMergeContentsII puts it into a unique_ptr at once.
ParameterList* ItemHandlerLogDataType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller must delete, or null with the last error set when this
// object is read-only, so the result has to be tested before use.
TypedDataContainer* ItemHandlerLogDataType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy is not built from scratch; it is filled by LoadCopy below, from the document or,
    // for a child container, from the members.
    ItemHandlerLogDataType* pCopy = new ItemHandlerLogDataType(false);
    // This flag is not part of the element's data, so it is never written to a document and has to
    // be carried over by hand.
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // The name and feature ID are set before the data is loaded, so that the copy already bears
    // the name by which its element is looked up. The constructor gave it the default name, which
    // is wrong for an object that was renamed.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members as children of an element addressed by a query built from the parent's query,
// the container name and QueryPos. DumpMergeContentsII writes the same children in the same order,
// but starts from a parent node instead of a query.
bool ItemHandlerLogDataType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                               int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        // Virtual, so a derived class that has attributes can supply them here. If it returned
        // @ID='7', the query would end in [@ID='7']. Merge attributes are joined on inside the
        // same brackets with no separator, so GetMergeAttributes must bring its own. With the
        // empty list of this class no brackets are added, and bIncludeMergeAttributes has no
        // effect.
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when the query picks out one particular element, by attributes
        // or by position. With no attributes, QueryPos 0 gives false and QueryPos 2 gives true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to fill counts as success here, whereas DumpMergeContentsII returns
        // false in that case.
        if (pElement == nullptr)
            return true;
        // The &= operator evaluates its right side each time, so one failed child does not keep
        // the later ones from being written. Once bResult is false it stays false: a failure on
        // MeasuredHeight is still reported after Correction has succeeded.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RequestID", m_RequestID);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MeasuredHeight", SupportFunc::GetStrValue(m_MeasuredHeight));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MeasuredWeight", SupportFunc::GetStrValue(m_MeasuredWeight));
        // Enumerated members go out as their StringOf text, which is the form PopulateDataMembers
        // and ReadMemberEvents assign from when they read the element back.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "BreadTail", m_BreadTail.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ValidationStatus", m_ValidationStatus.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PassAround", SupportFunc::GetStrValue(m_PassAround));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "FlagWithCheckCart", SupportFunc::GetStrValue(m_FlagWithCheckCart));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "SkippedItemSecurityCheck", SupportFunc::GetStrValue(m_SkippedItemSecurityCheck));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LongItem", SupportFunc::GetStrValue(m_LongItem));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Type2PriceUsed", SupportFunc::GetStrValue(m_Type2PriceUsed));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ByCountQuantityUsed", SupportFunc::GetStrValue(m_ByCountQuantityUsed));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Type2ItemCount", SupportFunc::GetStrValue(m_Type2ItemCount));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Type2SluUsed", SupportFunc::GetStrValue(m_Type2SluUsed));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Type2ExpectedWeightMin", SupportFunc::GetStrValue(m_Type2ExpectedWeightMin));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Type2ExpectedWeightMax", SupportFunc::GetStrValue(m_Type2ExpectedWeightMax));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "BaseWeight", SupportFunc::GetStrValue(m_BaseWeight));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Correction", m_Correction.StringOf());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        // Children appended before the exception stay in the output, so after a false result the
        // element may be incomplete.
        return false;
    }
    return bResult;
}

// Builds the element directly under pParentNode and hands it back through pPassedCurrent. The
// order of the CreateTextNode calls is the order of the children in the output, and
// WriteMembersText has to keep to the same order, since it produces the same elements as text.
bool ItemHandlerLogDataType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                 xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The unique_ptr frees the list on every way out, including an exception from the calls
        // below.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Merge attributes are added to the same list after the type's own and before
        // SetAttributes reads it; added later they would not reach the element. Unlike in
        // DumpMergeContents, they are written even though this type has no attributes of its own.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "RequestID", m_RequestID);
        bResult &=
            CreateTextNode(pElement, element.Document(), "MeasuredHeight", SupportFunc::GetStrValue(m_MeasuredHeight));
        bResult &=
            CreateTextNode(pElement, element.Document(), "MeasuredWeight", SupportFunc::GetStrValue(m_MeasuredWeight));
        bResult &= CreateTextNode(pElement, element.Document(), "BreadTail", m_BreadTail.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "ValidationStatus", m_ValidationStatus.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "PassAround", SupportFunc::GetStrValue(m_PassAround));
        bResult &=
            CreateTextNode(pElement, element.Document(), "FlagWithCheckCart", SupportFunc::GetStrValue(m_FlagWithCheckCart));
        bResult &=
            CreateTextNode(pElement, element.Document(), "SkippedItemSecurityCheck", SupportFunc::GetStrValue(m_SkippedItemSecurityCheck));
        bResult &= CreateTextNode(pElement, element.Document(), "LongItem", SupportFunc::GetStrValue(m_LongItem));
        bResult &=
            CreateTextNode(pElement, element.Document(), "Type2PriceUsed", SupportFunc::GetStrValue(m_Type2PriceUsed));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ByCountQuantityUsed", SupportFunc::GetStrValue(m_ByCountQuantityUsed));
        bResult &=
            CreateTextNode(pElement, element.Document(), "Type2ItemCount", SupportFunc::GetStrValue(m_Type2ItemCount));
        bResult &=
            CreateTextNode(pElement, element.Document(), "Type2SluUsed", SupportFunc::GetStrValue(m_Type2SluUsed));
        bResult &=
            CreateTextNode(pElement, element.Document(), "Type2ExpectedWeightMin", SupportFunc::GetStrValue(m_Type2ExpectedWeightMin));
        bResult &=
            CreateTextNode(pElement, element.Document(), "Type2ExpectedWeightMax", SupportFunc::GetStrValue(m_Type2ExpectedWeightMax));
        bResult &= CreateTextNode(pElement, element.Document(), "BaseWeight", SupportFunc::GetStrValue(m_BaseWeight));
        bResult &= CreateTextNode(pElement, element.Document(), "Correction", m_Correction.StringOf());
        // Set only after all the children have been created. On an early return, or on an
        // exception before this point, the caller's pointer keeps the value it came in with, so it
        // must not be taken for the new element unless the call got this far.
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

// Reached through the registration further down rather than by a virtual call, hence the static
// form with the object as a parameter. It stops at the first write that fails, unlike the dump
// methods, which go on to the end.
bool ItemHandlerLogDataType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast is unchecked. It holds because the function is registered under the typeid of this
    // class, so it must not be registered for, or called with, an unrelated type.
    ItemHandlerLogDataType& self = static_cast<ItemHandlerLogDataType&>(object);
    // The writer calls with a step, and in the attribute step there is nothing to write. Returning
    // true lets it go on; without this test the child elements would be written during the
    // attribute step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("RequestID", self.m_RequestID))
        return false;
    if (!writer.Text("MeasuredHeight", SupportFunc::GetStrValue(self.m_MeasuredHeight)))
        return false;
    if (!writer.Text("MeasuredWeight", SupportFunc::GetStrValue(self.m_MeasuredWeight)))
        return false;
    if (!writer.Text("BreadTail", self.m_BreadTail.StringOf()))
        return false;
    if (!writer.Text("ValidationStatus", self.m_ValidationStatus.StringOf()))
        return false;
    if (!writer.Text("PassAround", SupportFunc::GetStrValue(self.m_PassAround)))
        return false;
    if (!writer.Text("FlagWithCheckCart", SupportFunc::GetStrValue(self.m_FlagWithCheckCart)))
        return false;
    if (!writer.Text("SkippedItemSecurityCheck", SupportFunc::GetStrValue(self.m_SkippedItemSecurityCheck)))
        return false;
    if (!writer.Text("LongItem", SupportFunc::GetStrValue(self.m_LongItem)))
        return false;
    if (!writer.Text("Type2PriceUsed", SupportFunc::GetStrValue(self.m_Type2PriceUsed)))
        return false;
    if (!writer.Text("ByCountQuantityUsed", SupportFunc::GetStrValue(self.m_ByCountQuantityUsed)))
        return false;
    if (!writer.Text("Type2ItemCount", SupportFunc::GetStrValue(self.m_Type2ItemCount)))
        return false;
    if (!writer.Text("Type2SluUsed", SupportFunc::GetStrValue(self.m_Type2SluUsed)))
        return false;
    if (!writer.Text("Type2ExpectedWeightMin", SupportFunc::GetStrValue(self.m_Type2ExpectedWeightMin)))
        return false;
    if (!writer.Text("Type2ExpectedWeightMax", SupportFunc::GetStrValue(self.m_Type2ExpectedWeightMax)))
        return false;
    if (!writer.Text("BaseWeight", SupportFunc::GetStrValue(self.m_BaseWeight)))
        return false;
    if (!writer.Text("Correction", self.m_Correction.StringOf()))
        return false;
    return true;
}

// Writes the members back into the document the object was read from. Setters change only the
// members, so until this is called the document still holds the older values.
bool ItemHandlerLogDataType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to bring up to date, which counts as
    // success. A true result therefore does not prove that anything was written.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The read-only argument can be a plain false, because read-only objects have already been
        // turned away above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        // A missing element is not created; the method leaves the document alone and returns true.
        if (!element.Found())
            return bResult;
        bResult &= m_ContainedData->SetDataStr("RequestID", m_RequestID.c_str(), 0);
        // Makes this element the current one again after each write, so that the next name is
        // looked up below it and not wherever the previous call left the document. A write added
        // to this sequence needs its own Reactivate.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("MeasuredHeight", m_MeasuredHeight, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("MeasuredWeight", m_MeasuredWeight, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("BreadTail", m_BreadTail.StringOf().c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("ValidationStatus", m_ValidationStatus.StringOf().c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("PassAround", m_PassAround, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("FlagWithCheckCart", m_FlagWithCheckCart, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("SkippedItemSecurityCheck", m_SkippedItemSecurityCheck, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("LongItem", m_LongItem, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Type2PriceUsed", m_Type2PriceUsed, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("ByCountQuantityUsed", m_ByCountQuantityUsed, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Type2ItemCount", m_Type2ItemCount, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Type2SluUsed", m_Type2SluUsed, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Type2ExpectedWeightMin", m_Type2ExpectedWeightMin, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Type2ExpectedWeightMax", m_Type2ExpectedWeightMax, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("BaseWeight", m_BaseWeight, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Correction", m_Correction.StringOf().c_str(), 0);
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

// Fills the members from the children of pNode, using m_ContainedData to get each node's text.
// Members without a matching child are not touched, so values from an earlier read survive unless
// ResetDataMembers is called first. An element with no children succeeds and changes nothing.
bool ItemHandlerLogDataType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // Both pointers are needed: the node for its children and the document to turn them into
    // strings. This failure sets no last error, unlike the exception path below.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the white space between child elements, which the DOM presents as text nodes
            // of its own.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            // Children are matched by name, so their order does not matter and unknown names are
            // ignored. If a name occurs twice the later one wins: MeasuredWeight 300 followed by
            // MeasuredWeight 500 leaves 500.
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "RequestID")
                m_RequestID = m_ContainedData->GetStringValue(pChild);
            if (sName == "MeasuredHeight")
                m_MeasuredHeight = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "MeasuredWeight")
                m_MeasuredWeight = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "BreadTail")
                m_BreadTail = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "ValidationStatus")
                m_ValidationStatus = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "PassAround")
                m_PassAround = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "FlagWithCheckCart")
                m_FlagWithCheckCart = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "SkippedItemSecurityCheck")
                m_SkippedItemSecurityCheck = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "LongItem")
                m_LongItem = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Type2PriceUsed")
                m_Type2PriceUsed = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ByCountQuantityUsed")
                m_ByCountQuantityUsed = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Type2ItemCount")
                m_Type2ItemCount = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Type2SluUsed")
                m_Type2SluUsed = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Type2ExpectedWeightMin")
                m_Type2ExpectedWeightMin = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Type2ExpectedWeightMax")
                m_Type2ExpectedWeightMax = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "BaseWeight")
                m_BaseWeight = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Correction")
                m_Correction = m_ContainedData->GetStringValue(pChild).c_str();
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Handles one child element in two steps: at Child it asks the reader to collect the text, and at
// ChildEnd it converts that text and stores it. The two lists of names must stay the same, since a
// name found only in the second would be stored without its text having been requested.
void ItemHandlerLogDataType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ItemHandlerLogDataType& self = static_cast<ItemHandlerLogDataType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Only known children have their text collected; for others nothing is requested, and
        // ChildEnd then finds no matching branch.
        if (reader.ChildIs("RequestID") || reader.ChildIs("MeasuredHeight") || reader.ChildIs("MeasuredWeight") ||
            reader.ChildIs("BreadTail") || reader.ChildIs("ValidationStatus") || reader.ChildIs("PassAround") ||
            reader.ChildIs("FlagWithCheckCart") || reader.ChildIs("SkippedItemSecurityCheck") ||
            reader.ChildIs("LongItem") || reader.ChildIs("Type2PriceUsed") || reader.ChildIs("ByCountQuantityUsed") ||
            reader.ChildIs("Type2ItemCount") || reader.ChildIs("Type2SluUsed") ||
            reader.ChildIs("Type2ExpectedWeightMin") || reader.ChildIs("Type2ExpectedWeightMax") ||
            reader.ChildIs("BaseWeight") || reader.ChildIs("Correction"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        // The conversions are the same as in PopulateDataMembers, so both ways of reading give the
        // same members. Here too, a repeated child overwrites the earlier value.
        if (reader.ChildIs("RequestID"))
            self.m_RequestID = reader.ChildValue();
        else if (reader.ChildIs("MeasuredHeight"))
            self.m_MeasuredHeight = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("MeasuredWeight"))
            self.m_MeasuredWeight = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("BreadTail"))
            self.m_BreadTail = reader.ChildValue().c_str();
        else if (reader.ChildIs("ValidationStatus"))
            self.m_ValidationStatus = reader.ChildValue().c_str();
        else if (reader.ChildIs("PassAround"))
            self.m_PassAround = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("FlagWithCheckCart"))
            self.m_FlagWithCheckCart = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("SkippedItemSecurityCheck"))
            self.m_SkippedItemSecurityCheck = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("LongItem"))
            self.m_LongItem = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Type2PriceUsed"))
            self.m_Type2PriceUsed = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("ByCountQuantityUsed"))
            self.m_ByCountQuantityUsed = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Type2ItemCount"))
            self.m_Type2ItemCount = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Type2SluUsed"))
            self.m_Type2SluUsed = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Type2ExpectedWeightMin"))
            self.m_Type2ExpectedWeightMin = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Type2ExpectedWeightMax"))
            self.m_Type2ExpectedWeightMax = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("BaseWeight"))
            self.m_BaseWeight = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Correction"))
            self.m_Correction = reader.ChildValue().c_str();
        break;
    // The other steps of the reader carry nothing for this type, which has no attributes to pick
    // up.
    default:
        break;
    }
}

namespace
{
// These two constants exist for what their constructors do during static initialization: they tie
// the static functions to the typeid of this class. No other code here refers to them by name, yet
// removing them would cut the link to the text writer and the event reader. A derived class has a
// different typeid and needs entries of its own.
const DataTextRegistration kItemHandlerLogDataTypeText(typeid(ItemHandlerLogDataType), &ItemHandlerLogDataType::WriteMembersText);
const DataEventRegistration kItemHandlerLogDataTypeEvents(typeid(ItemHandlerLogDataType), &ItemHandlerLogDataType::ReadMemberEvents);
} // namespace

// Puts the data members back to their starting values, so that a following read does not mix with
// older data. m_bAutoFillTypeInfo, the container name and the document pointer are left as they
// are, and the document itself is not changed.
void ItemHandlerLogDataType::ResetDataMembers()
{
    m_RequestID = "";
    m_MeasuredHeight = 0;
    m_MeasuredWeight = 0;
    m_BreadTail = 0;
    m_ValidationStatus = 0;
    m_PassAround = false;
    m_FlagWithCheckCart = false;
    m_SkippedItemSecurityCheck = false;
    m_LongItem = false;
    m_Type2PriceUsed = 0;
    m_ByCountQuantityUsed = 0;
    m_Type2ItemCount = 0;
    m_Type2SluUsed = 0;
    m_Type2ExpectedWeightMin = 0;
    m_Type2ExpectedWeightMax = 0;
    m_BaseWeight = 0;
    m_Correction = 0;
}

// Returns by value, so a later SetRequestID does not alter a string the caller already holds.
zelkString ItemHandlerLogDataType::GetRequestID()
{
    return m_RequestID;
}

// Like the other setters, changes the member alone; the document follows when UpdateContainedData
// runs.
void ItemHandlerLogDataType::SetRequestID(const char* szNew)
{
    m_RequestID = szNew;
}

// A result of 0 can mean a stored zero or that no value was ever set or read, since 0 is also the
// starting value. The same holds for the other integers.
int ItemHandlerLogDataType::GetMeasuredHeight()
{
    return m_MeasuredHeight;
}

void ItemHandlerLogDataType::SetMeasuredHeight(int nNew)
{
    m_MeasuredHeight = nNew;
}

int ItemHandlerLogDataType::GetMeasuredWeight()
{
    return m_MeasuredWeight;
}

void ItemHandlerLogDataType::SetMeasuredWeight(int nNew)
{
    m_MeasuredWeight = nNew;
}

MultiBreakDefinition ItemHandlerLogDataType::GetBreadTail()
{
    return m_BreadTail;
}

// Takes over only what Value() returns, not the whole object passed in. The setters for the
// validation status and the correction work the same way.
void ItemHandlerLogDataType::SetBreadTail(const MultiBreakDefinition& szNew)
{
    m_BreadTail = szNew.Value();
}

ItemValidationStatusType ItemHandlerLogDataType::GetValidationStatus()
{
    return m_ValidationStatus;
}

void ItemHandlerLogDataType::SetValidationStatus(const ItemValidationStatusType& szNew)
{
    m_ValidationStatus = szNew.Value();
}

// False is also the starting value, so it does not tell a flag written as false from one that was
// absent from the document. This applies to all four flags.
bool ItemHandlerLogDataType::GetPassAround()
{
    return m_PassAround;
}

void ItemHandlerLogDataType::SetPassAround(bool bNew)
{
    m_PassAround = bNew;
}

bool ItemHandlerLogDataType::GetFlagWithCheckCart()
{
    return m_FlagWithCheckCart;
}

void ItemHandlerLogDataType::SetFlagWithCheckCart(bool bNew)
{
    m_FlagWithCheckCart = bNew;
}

bool ItemHandlerLogDataType::GetSkippedItemSecurityCheck()
{
    return m_SkippedItemSecurityCheck;
}

void ItemHandlerLogDataType::SetSkippedItemSecurityCheck(bool bNew)
{
    m_SkippedItemSecurityCheck = bNew;
}

bool ItemHandlerLogDataType::GetLongItem()
{
    return m_LongItem;
}

void ItemHandlerLogDataType::SetLongItem(bool bNew)
{
    m_LongItem = bNew;
}

int ItemHandlerLogDataType::GetType2PriceUsed()
{
    return m_Type2PriceUsed;
}

void ItemHandlerLogDataType::SetType2PriceUsed(int nNew)
{
    m_Type2PriceUsed = nNew;
}

int ItemHandlerLogDataType::GetByCountQuantityUsed()
{
    return m_ByCountQuantityUsed;
}

void ItemHandlerLogDataType::SetByCountQuantityUsed(int nNew)
{
    m_ByCountQuantityUsed = nNew;
}

int ItemHandlerLogDataType::GetType2ItemCount()
{
    return m_Type2ItemCount;
}

void ItemHandlerLogDataType::SetType2ItemCount(int nNew)
{
    m_Type2ItemCount = nNew;
}

int ItemHandlerLogDataType::GetType2SluUsed()
{
    return m_Type2SluUsed;
}

void ItemHandlerLogDataType::SetType2SluUsed(int nNew)
{
    m_Type2SluUsed = nNew;
}

int ItemHandlerLogDataType::GetType2ExpectedWeightMin()
{
    return m_Type2ExpectedWeightMin;
}

// Not compared with the maximum: setting 600 here and 500 as the maximum keeps both numbers. Code
// that uses the pair as a range has to check their order itself.
void ItemHandlerLogDataType::SetType2ExpectedWeightMin(int nNew)
{
    m_Type2ExpectedWeightMin = nNew;
}

int ItemHandlerLogDataType::GetType2ExpectedWeightMax()
{
    return m_Type2ExpectedWeightMax;
}

void ItemHandlerLogDataType::SetType2ExpectedWeightMax(int nNew)
{
    m_Type2ExpectedWeightMax = nNew;
}

int ItemHandlerLogDataType::GetBaseWeight()
{
    return m_BaseWeight;
}

void ItemHandlerLogDataType::SetBaseWeight(int nNew)
{
    m_BaseWeight = nNew;
}

ItemHandlerCorrectionType ItemHandlerLogDataType::GetCorrection()
{
    return m_Correction;
}

void ItemHandlerLogDataType::SetCorrection(const ItemHandlerCorrectionType& szNew)
{
    m_Correction = szNew.Value();
}

// Fills in nothing and reports success, without looking at m_bAutoFillTypeInfo. As a protected
// virtual method it can be replaced by a derived class that has type information to supply.
bool ItemHandlerLogDataType::AutoFillTypeInfo()
{
    return true;
}
