// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "DataTestType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "BarcodeRangeListType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "ExtraDataConfigType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "OutputDefinitionType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// DataTestType

DataTestType::DataTestType(bool bBuildFromScratch)
    : DataTestType(bBuildFromScratch, "DataTest")
{
}

// Both constructors end here, the one-argument form supplying "DataTest" as the name. The three
// child objects start as null and are created when a document turns out to hold their element or
// when a setter hands one in, so code in this class tests them for null before use. The values set
// here match those of ResetDataMembers; change a default in both places.
DataTestType::DataTestType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Enabled(true),
      m_TestStart(0), m_AllowPartialCopy(false), m_UseDataForValidationOnly(false), m_DataLength(0),
      m_CheckSumDigits(0), m_OutputDefinition(nullptr), m_BarcodeRangeList(nullptr),
      m_ExtraDataConfig(nullptr)
{
}

// The three child objects are owned through raw pointers, so they are deleted here. Deleting a
// null pointer does nothing, which covers children that were never created. The deletes need the
// complete child types, hence the includes of their headers above.
DataTestType::~DataTestType()
{
    delete m_OutputDefinition;
    delete m_BarcodeRangeList;
    delete m_ExtraDataConfig;
}

// Prefers the predicate remembered from the element itself and falls back to one built from the
// current m_id when none has been remembered or the remembered one is empty. The difference
// matters after Setid: an element read with id 5 is still found by 5 after the member becomes 6,
// until UpdateContainedData writes the 6 and remembers it.
zelkString DataTestType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Works down the tree: this object clears its own pointer, then passes pData to its children,
// which do the same. It has to run while pData is still the address the entries hold, since the
// match is made by comparing pointers.
void DataTestType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Just an entry that shares its parent's document is cleared here. An object that is not a
    // child container keeps m_ContainedData, even when it equals pData.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString DataTestType::GetBaseType()
{
    return "DataTestType";
}

// Lists the scalar members and the id, with numbers and flags converted to text. The child objects
// are left out, so a caller that wants their properties has to ask them through their getters.
void DataTestType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_Enabled).c_str(), ParameterList::dcString, "Enabled", false);
    pList.Add(SupportFunc::GetStrValue(m_TestStart).c_str(), ParameterList::dcString, "TestStart", false);
    pList.Add(SupportFunc::GetStrValue(m_AllowPartialCopy).c_str(), ParameterList::dcString, "AllowPartialCopy", false);
    pList.Add(SupportFunc::GetStrValue(m_UseDataForValidationOnly).c_str(), ParameterList::dcString, "UseDataForValidationOnly", false);
    pList.Add(SupportFunc::GetStrValue(m_DataLength).c_str(), ParameterList::dcString, "DataLength", false);
    pList.Add(SupportFunc::GetStrValue(m_CheckSumDigits).c_str(), ParameterList::dcString, "CheckSumDigits", false);
    pList.Add(m_CheckSumValidation.c_str(), ParameterList::dcString, "CheckSumValidation", false);
    pList.Add(m_BarcodeLabelType.c_str(), ParameterList::dcString, "BarcodeLabelType", false);
    pList.Add(m_PreProcessor.c_str(), ParameterList::dcString, "PreProcessor", false);
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
}

// Lays the values of another document over the current ones. What the document does not mention
// stays as it is: with TestStart 2 and DataLength 12 here, a source holding just TestStart 5 gives
// TestStart 5 and DataLength 12. Nothing is rolled back on an exception, so members merged before
// it keep their new values.
bool DataTestType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
        // A document without this object's element is not an error: the members stay unchanged and
        // the result is still true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // Each existence test is what keeps an absent element from overwriting the member with
            // whatever the getter would give for a missing node.
            if (pMergeData->NodeExists("Enabled", 0))
                m_Enabled = pMergeData->GetDataBool("Enabled", 0);
            if (pMergeData->NodeExists("TestStart", 0))
                m_TestStart = pMergeData->GetDataInt("TestStart", 0);
            if (pMergeData->NodeExists("AllowPartialCopy", 0))
                m_AllowPartialCopy = pMergeData->GetDataBool("AllowPartialCopy", 0);
            if (pMergeData->NodeExists("UseDataForValidationOnly", 0))
                m_UseDataForValidationOnly = pMergeData->GetDataBool("UseDataForValidationOnly", 0);
            if (pMergeData->NodeExists("DataLength", 0))
                m_DataLength = pMergeData->GetDataInt("DataLength", 0);
            if (pMergeData->NodeExists("CheckSumDigits", 0))
                m_CheckSumDigits = pMergeData->GetDataInt("CheckSumDigits", 0);
            if (pMergeData->NodeExists("CheckSumValidation", 0))
                m_CheckSumValidation = pMergeData->GetDataStr("CheckSumValidation", 0);
            if (pMergeData->NodeExists("BarcodeLabelType", 0))
                m_BarcodeLabelType = pMergeData->GetDataStr("BarcodeLabelType", 0);
            if (pMergeData->NodeExists("OutputDefinition", 0))
            {
                // Selecting the child makes it the wrapper's active node, which both branches
                // below work from. Reactivate afterwards returns to this object's element; without
                // it the next NodeExists would look for PreProcessor below OutputDefinition.
                pMergeData->SelectNode("OutputDefinition", 0);
                // A child that already holds valid data is merged member by member. One that is
                // missing or not yet valid has nothing to merge into, so it is loaded from the
                // source's element as a whole.
                if (m_OutputDefinition != nullptr && m_OutputDefinition->Valid())
                {
                    m_OutputDefinition->SetContainerName("OutputDefinition");
                    m_OutputDefinition->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An existing but invalid child is reused rather than replaced, so a pointer
                    // obtained earlier from GetOutputDefinition still points to a live object.
                    if (m_OutputDefinition == nullptr)
                        m_OutputDefinition = new OutputDefinitionType(false);
                    m_OutputDefinition->SetContainerName("OutputDefinition");
                    m_OutputDefinition->SetFeatureID(GetFeatureID());
                    // The empty query stands for the active node itself, which is the
                    // OutputDefinition element selected above.
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_OutputDefinition->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("PreProcessor", 0))
                m_PreProcessor = pMergeData->GetDataStr("PreProcessor", 0);
            if (pMergeData->NodeExists("BarcodeRangeList", 0))
            {
                pMergeData->SelectNode("BarcodeRangeList", 0);
                // The same choice as for OutputDefinition: merge into valid data, otherwise load
                // the whole element.
                if (m_BarcodeRangeList != nullptr && m_BarcodeRangeList->Valid())
                {
                    m_BarcodeRangeList->SetContainerName("BarcodeRangeList");
                    m_BarcodeRangeList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_BarcodeRangeList == nullptr)
                        m_BarcodeRangeList = new BarcodeRangeListType(false);
                    m_BarcodeRangeList->SetContainerName("BarcodeRangeList");
                    m_BarcodeRangeList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_BarcodeRangeList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // Needed again, because the active node is still BarcodeRangeList at this point.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("ExtraDataConfig", 0))
            {
                pMergeData->SelectNode("ExtraDataConfig", 0);
                // As for the other two children, Valid decides between merging and loading.
                if (m_ExtraDataConfig != nullptr && m_ExtraDataConfig->Valid())
                {
                    m_ExtraDataConfig->SetContainerName("ExtraDataConfig");
                    m_ExtraDataConfig->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ExtraDataConfig == nullptr)
                        m_ExtraDataConfig = new ExtraDataConfigType(false);
                    m_ExtraDataConfig->SetContainerName("ExtraDataConfig");
                    m_ExtraDataConfig->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ExtraDataConfig->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            // The id is merged like any other member, but the remembered element predicate is left
            // alone: it describes the element in this object's own document, which the merge does
            // not write to.
            if (pMergeData->NodeExists("@id", 0))
                m_id = pMergeData->GetDataStr("@id", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Comes first in the handler, before the failure is recorded, because catch (...) also
        // takes in exceptions that are not errors of the merge, such as a thread cancellation on
        // platforms that deliver it by unwinding.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // The handler does not return from here, since the references into pMergeData have to be
        // released after a failed merge too.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Builds the XPath condition from the current member, not from the document. QuoteXPathValue does
// the quoting, so an id that contains quote characters has to pass through it. The trailing space
// keeps the text apart from the merge attributes that DumpMergeContents appends directly behind
// it.
zelkString DataTestType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    return sList;
}

// The same attribute as in GetAttributeList, as a list instead of an XPath condition. The caller
// owns the returned list; DumpMergeContentsII holds it in a unique_ptr. An attribute added to one
// of the two methods belongs in the other as well, and in WriteMembersText and ReadMemberEvents.
ParameterList* DataTestType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set when this object is
// read-only, so the result has to be tested before use.
TypedDataContainer* DataTestType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Starts as an object that is not built from scratch, so it becomes valid through what
    // LoadCopy puts into it. Name and feature id are set first, so that they are in place when the
    // copy is filled.
    DataTestType* pCopy = new DataTestType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members into pOutput by XPath query. The query for this element is extended with a
// predicate on its attributes and then serves as the parent query of the children, so each level
// finds its place through the path built above it.
bool DataTestType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                     int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // For an id of A1 the query ends in a bracketed condition comparing @id with the quoted
        // A1. The merge attributes go inside the same brackets, so they narrow the same element.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // The results are collected with &= so that one failed element does not stop the others
        // from being written; the method reports false at the end if any of them failed.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Enabled", SupportFunc::GetStrValue(m_Enabled));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TestStart", SupportFunc::GetStrValue(m_TestStart));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AllowPartialCopy", SupportFunc::GetStrValue(m_AllowPartialCopy));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "UseDataForValidationOnly", SupportFunc::GetStrValue(m_UseDataForValidationOnly));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DataLength", SupportFunc::GetStrValue(m_DataLength));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CheckSumDigits", SupportFunc::GetStrValue(m_CheckSumDigits));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CheckSumValidation", m_CheckSumValidation);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "BarcodeLabelType", m_BarcodeLabelType);
        // The call stands to the left of && on purpose: with bResult first, an earlier failure
        // would short-circuit and the child would not be dumped at all. The same holds for the
        // other two children.
        if (m_OutputDefinition != nullptr)
            bResult = m_OutputDefinition->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "PreProcessor", m_PreProcessor);
        if (m_BarcodeRangeList != nullptr)
            bResult = m_BarcodeRangeList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_ExtraDataConfig != nullptr)
            bResult = m_ExtraDataConfig->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the same content as DumpMergeContents, but directly below a given DOM node and without
// queries. pPassedCurrent is set just when the end of the try block is reached; with no element or
// after an exception it keeps the value the caller gave it.
bool DataTestType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                       xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList allocates the list, so the unique_ptr frees it on the normal path and
        // also when something below throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // The merge attributes are added to the same list before it is applied, so the element
        // receives all its attributes in one step.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "Enabled", SupportFunc::GetStrValue(m_Enabled));
        bResult &= CreateTextNode(pElement, element.Document(), "TestStart", SupportFunc::GetStrValue(m_TestStart));
        bResult &=
            CreateTextNode(pElement, element.Document(), "AllowPartialCopy", SupportFunc::GetStrValue(m_AllowPartialCopy));
        bResult &=
            CreateTextNode(pElement, element.Document(), "UseDataForValidationOnly", SupportFunc::GetStrValue(m_UseDataForValidationOnly));
        bResult &= CreateTextNode(pElement, element.Document(), "DataLength", SupportFunc::GetStrValue(m_DataLength));
        bResult &=
            CreateTextNode(pElement, element.Document(), "CheckSumDigits", SupportFunc::GetStrValue(m_CheckSumDigits));
        bResult &= CreateTextNode(pElement, element.Document(), "CheckSumValidation", m_CheckSumValidation);
        bResult &= CreateTextNode(pElement, element.Document(), "BarcodeLabelType", m_BarcodeLabelType);
        if (m_OutputDefinition != nullptr)
        {
            // Receives the node the child reports through its reference parameter. It is not used
            // further, because the child attaches its element by way of pElement, passed as its
            // parent.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_OutputDefinition->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "PreProcessor", m_PreProcessor);
        // BarcodeRangeList follows PreProcessor here, in DumpMergeContents and in
        // WriteMembersText. Keep the order equal in the three methods, or the same object gives
        // differently ordered documents.
        if (m_BarcodeRangeList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_BarcodeRangeList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_ExtraDataConfig != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ExtraDataConfig->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

// Called once per step: the first branch handles the attributes and returns, any other step writes
// the member elements. Unlike the two dump methods, which carry on and collect failures, this one
// stops at the first false from the writer and passes it up.
bool DataTestType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast is unchecked. It relies on the registration below, which ties this function to
    // typeid(DataTestType).
    DataTestType& self = static_cast<DataTestType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        return true;
    }
    if (!writer.Text("Enabled", SupportFunc::GetStrValue(self.m_Enabled)))
        return false;
    if (!writer.Text("TestStart", SupportFunc::GetStrValue(self.m_TestStart)))
        return false;
    if (!writer.Text("AllowPartialCopy", SupportFunc::GetStrValue(self.m_AllowPartialCopy)))
        return false;
    if (!writer.Text("UseDataForValidationOnly", SupportFunc::GetStrValue(self.m_UseDataForValidationOnly)))
        return false;
    if (!writer.Text("DataLength", SupportFunc::GetStrValue(self.m_DataLength)))
        return false;
    if (!writer.Text("CheckSumDigits", SupportFunc::GetStrValue(self.m_CheckSumDigits)))
        return false;
    if (!writer.Text("CheckSumValidation", self.m_CheckSumValidation))
        return false;
    if (!writer.Text("BarcodeLabelType", self.m_BarcodeLabelType))
        return false;
    // A missing child writes nothing and is not a failure: the null test skips the call and the
    // function goes on to the next member.
    if (self.m_OutputDefinition != nullptr && !writer.Child(*self.m_OutputDefinition))
        return false;
    if (!writer.Text("PreProcessor", self.m_PreProcessor))
        return false;
    if (self.m_BarcodeRangeList != nullptr && !writer.Child(*self.m_BarcodeRangeList))
        return false;
    if (self.m_ExtraDataConfig != nullptr && !writer.Child(*self.m_ExtraDataConfig))
        return false;
    return true;
}

// Writes the members back into the document they came from. Read-only objects refuse with false,
// while an object without a loaded document, or whose element is not found, has nothing to update
// and returns true.
bool DataTestType::UpdateContainedData()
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
        // The last argument can be a plain false, where MergeDataMembers passes m_bReadOnly,
        // because read-only objects have already returned above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult &= m_ContainedData->SetDataBool("Enabled", m_Enabled, 0);
        // Repeated after each write so that the next name is resolved from this object's element
        // again, whatever node the previous call left active.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("TestStart", m_TestStart, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("AllowPartialCopy", m_AllowPartialCopy, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("UseDataForValidationOnly", m_UseDataForValidationOnly, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("DataLength", m_DataLength, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("CheckSumDigits", m_CheckSumDigits, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("CheckSumValidation", m_CheckSumValidation.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("BarcodeLabelType", m_BarcodeLabelType.c_str(), 0);
        element.Reactivate();
        // SelectNode stands first because its effect is needed: it makes the child element active
        // before the child writes itself. The child is updated when the document has the element
        // and the object exists.
        if (m_ContainedData->SelectNode("OutputDefinition", 0) && m_OutputDefinition != nullptr)
            m_OutputDefinition->UpdateContainedData();
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("PreProcessor", m_PreProcessor.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("BarcodeRangeList", 0) && m_BarcodeRangeList != nullptr)
            m_BarcodeRangeList->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("ExtraDataConfig", 0) && m_ExtraDataConfig != nullptr)
            m_ExtraDataConfig->UpdateContainedData();
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("@id", m_id.c_str(), 0);
        element.Reactivate();
        // The element now holds the attributes as written; find it by them from now on.
        RememberElementPredicate(m_ContainedData->GetActiveQueryNode("", 0));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Reads the element in one pass over its direct children instead of querying for each name.
// Members whose element is absent keep their value, so a caller that wants defaults for them has
// to call ResetDataMembers beforehand. It returns false for a null node, without a document, or
// after an exception.
bool DataTestType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the text between the elements, such as the line breaks and indentation of a
            // formatted document.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Enabled")
                m_Enabled = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            // A repeated element overwrites the earlier one: TestStart 2 followed by TestStart 5
            // leaves 5. Names that match none of the tests are ignored.
            if (sName == "TestStart")
                m_TestStart = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AllowPartialCopy")
                m_AllowPartialCopy = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "UseDataForValidationOnly")
                m_UseDataForValidationOnly = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DataLength")
                m_DataLength = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CheckSumDigits")
                m_CheckSumDigits = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CheckSumValidation")
                m_CheckSumValidation = m_ContainedData->GetStringValue(pChild);
            if (sName == "BarcodeLabelType")
                m_BarcodeLabelType = m_ContainedData->GetStringValue(pChild);
            if (sName == "OutputDefinition")
            {
                // A child object from an earlier read is used again, so pointers handed out by
                // GetOutputDefinition stay usable across a reload.
                if (m_OutputDefinition == nullptr)
                    m_OutputDefinition = new OutputDefinitionType(false);
                m_OutputDefinition->SetContainerName("OutputDefinition");
                m_OutputDefinition->SetFeatureID(GetFeatureID());
                // The child is given this object's document and its own element in it. It
                // therefore shares the document rather than owning one, which is why
                // ReleaseEntryReferences has to reach it before the document goes away.
                m_OutputDefinition->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "PreProcessor")
                m_PreProcessor = m_ContainedData->GetStringValue(pChild);
            if (sName == "BarcodeRangeList")
            {
                if (m_BarcodeRangeList == nullptr)
                    m_BarcodeRangeList = new BarcodeRangeListType(false);
                m_BarcodeRangeList->SetContainerName("BarcodeRangeList");
                m_BarcodeRangeList->SetFeatureID(GetFeatureID());
                m_BarcodeRangeList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ExtraDataConfig")
            {
                if (m_ExtraDataConfig == nullptr)
                    m_ExtraDataConfig = new ExtraDataConfigType(false);
                m_ExtraDataConfig->SetContainerName("ExtraDataConfig");
                m_ExtraDataConfig->SetFeatureID(GetFeatureID());
                m_ExtraDataConfig->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        // Unlike the child elements, the id is assigned on each read, without first testing
        // whether the attribute is there.
        m_id = m_ContainedData->GetAttribValue(pNode, "id");
        RememberElementPredicate(pNode);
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

// Counterpart of PopulateDataMembers for a document read as a stream of events, called once for
// each step. A simple element takes two steps: for TestStart holding 4, Child asks for the text
// with ReadChildValue, and ChildEnd converts the collected "4" and stores 4. A new simple member
// has to be added in both cases, or its value is not collected or not stored.
void DataTestType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    DataTestType& self = static_cast<DataTestType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        // A derived class can have further attributes that belong in the predicate. When the
        // reader says the predicate is left to it, building one here from the id alone would be
        // incomplete.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"id"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // These elements hold plain text, so the reader is asked to gather it. Names listed in
        // none of the branches cause no request and are passed over.
        if (reader.ChildIs("Enabled") || reader.ChildIs("TestStart") || reader.ChildIs("AllowPartialCopy") ||
            reader.ChildIs("UseDataForValidationOnly") || reader.ChildIs("DataLength") ||
            reader.ChildIs("CheckSumDigits") || reader.ChildIs("CheckSumValidation") ||
            reader.ChildIs("BarcodeLabelType") || reader.ChildIs("PreProcessor"))
            reader.ReadChildValue();
        else if (reader.ChildIs("OutputDefinition"))
            reader.ReadChildObject(self.m_OutputDefinition, "OutputDefinition", self.m_sFeatureID);
        else if (reader.ChildIs("BarcodeRangeList"))
            reader.ReadChildObject(self.m_BarcodeRangeList, "BarcodeRangeList", self.m_sFeatureID);
        else if (reader.ChildIs("ExtraDataConfig"))
            reader.ReadChildObject(self.m_ExtraDataConfig, "ExtraDataConfig", self.m_sFeatureID);
        break;
    // The three child objects do not appear here, since ReadChildObject has already been given the
    // member to fill in the Child step.
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Enabled"))
            self.m_Enabled = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("TestStart"))
            self.m_TestStart = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("AllowPartialCopy"))
            self.m_AllowPartialCopy = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("UseDataForValidationOnly"))
            self.m_UseDataForValidationOnly = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("DataLength"))
            self.m_DataLength = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("CheckSumDigits"))
            self.m_CheckSumDigits = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("CheckSumValidation"))
            self.m_CheckSumValidation = reader.ChildValue();
        else if (reader.ChildIs("BarcodeLabelType"))
            self.m_BarcodeLabelType = reader.ChildValue();
        else if (reader.ChildIs("PreProcessor"))
            self.m_PreProcessor = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These two objects exist for their constructors, which run during static initialisation and tie
// the functions to this exact type. The order relative to static objects in other source files is
// not fixed, so no such object should count on the registration from its own constructor.
const DataTextRegistration kDataTestTypeText(typeid(DataTestType), &DataTestType::WriteMembersText);
const DataEventRegistration kDataTestTypeEvents(typeid(DataTestType), &DataTestType::ReadMemberEvents);
} // namespace

// Returns the members to the constructor's defaults. Existing children are reset in place rather
// than deleted, so they stay non-null and are still dumped afterwards. The remembered element
// predicate, the document pointer and m_bAutoFillTypeInfo are not touched.
void DataTestType::ResetDataMembers()
{
    m_Enabled = true;
    m_TestStart = 0;
    m_AllowPartialCopy = false;
    m_UseDataForValidationOnly = false;
    m_DataLength = 0;
    m_CheckSumDigits = 0;
    m_CheckSumValidation = "";
    m_BarcodeLabelType = "";
    if (m_OutputDefinition != nullptr)
        m_OutputDefinition->ResetDataMembers();
    m_PreProcessor = "";
    if (m_BarcodeRangeList != nullptr)
        m_BarcodeRangeList->ResetDataMembers();
    if (m_ExtraDataConfig != nullptr)
        m_ExtraDataConfig->ResetDataMembers();
    m_id = "";
}

bool DataTestType::GetEnabled()
{
    return m_Enabled;
}

// Like the other setters, this changes the member alone; the document keeps its old value until
// UpdateContainedData is called.
void DataTestType::SetEnabled(bool bNew)
{
    m_Enabled = bNew;
}

int DataTestType::GetTestStart()
{
    return m_TestStart;
}

void DataTestType::SetTestStart(int nNew)
{
    m_TestStart = nNew;
}

bool DataTestType::GetAllowPartialCopy()
{
    return m_AllowPartialCopy;
}

void DataTestType::SetAllowPartialCopy(bool bNew)
{
    m_AllowPartialCopy = bNew;
}

bool DataTestType::GetUseDataForValidationOnly()
{
    return m_UseDataForValidationOnly;
}

void DataTestType::SetUseDataForValidationOnly(bool bNew)
{
    m_UseDataForValidationOnly = bNew;
}

int DataTestType::GetDataLength()
{
    return m_DataLength;
}

void DataTestType::SetDataLength(int nNew)
{
    m_DataLength = nNew;
}

int DataTestType::GetCheckSumDigits()
{
    return m_CheckSumDigits;
}

void DataTestType::SetCheckSumDigits(int nNew)
{
    m_CheckSumDigits = nNew;
}

zelkString DataTestType::GetCheckSumValidation()
{
    return m_CheckSumValidation;
}

void DataTestType::SetCheckSumValidation(const char* szNew)
{
    m_CheckSumValidation = szNew;
}

zelkString DataTestType::GetBarcodeLabelType()
{
    return m_BarcodeLabelType;
}

void DataTestType::SetBarcodeLabelType(const char* szNew)
{
    m_BarcodeLabelType = szNew;
}

OutputDefinitionType* DataTestType::GetOutputDefinition()
{
    return m_OutputDefinition;
}

// Takes ownership, so szNew has to come from new and must not belong to another object. A pointer
// obtained earlier from GetOutputDefinition dangles once a different object has been set.
void DataTestType::SetOutputDefinition(OutputDefinitionType* szNew)
{
    // Without this test, passing back the object's own pointer would delete it and then store the
    // dangling address.
    if (m_OutputDefinition != szNew)
        delete m_OutputDefinition;
    m_OutputDefinition = szNew;
}

zelkString DataTestType::GetPreProcessor()
{
    return m_PreProcessor;
}

void DataTestType::SetPreProcessor(const char* szNew)
{
    m_PreProcessor = szNew;
}

BarcodeRangeListType* DataTestType::GetBarcodeRangeList()
{
    return m_BarcodeRangeList;
}

// The same ownership rule as SetOutputDefinition: the former list is deleted unless it is the one
// passed in, and null removes the list.
void DataTestType::SetBarcodeRangeList(BarcodeRangeListType* szNew)
{
    if (m_BarcodeRangeList != szNew)
        delete m_BarcodeRangeList;
    m_BarcodeRangeList = szNew;
}

ExtraDataConfigType* DataTestType::GetExtraDataConfig()
{
    return m_ExtraDataConfig;
}

// As with the other two children, the object becomes the owner and earlier results of
// GetExtraDataConfig are invalid after a change.
void DataTestType::SetExtraDataConfig(ExtraDataConfigType* szNew)
{
    if (m_ExtraDataConfig != szNew)
        delete m_ExtraDataConfig;
    m_ExtraDataConfig = szNew;
}

zelkString DataTestType::Getid()
{
    return m_id;
}

// Takes effect at once in GetAttributeList and in the dumps, but GetElementPredicate goes on
// returning the remembered id, so the element can still be found under its old one.
void DataTestType::Setid(const char* szNew)
{
    m_id = szNew;
}

// A fixed answer that does not depend on m_bAutoFillTypeInfo; being virtual, it can be changed by
// a derived class.
bool DataTestType::AutoFillTypeInfo()
{
    return true;
}

// Takes the attribute values from the element rather than from the members, so the predicate
// matches what the document holds. A null element leaves the previous predicate in place.
void DataTestType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    // The text may be shared with other entries, so a new string is made and the pointer replaced;
    // the const type keeps anyone from editing the shared one.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id"}, &QuoteXPathValue));
}

// Tells each existing child to forget pData without changing this object's own pointer. That lets
// MergeDataMembers drop the source document, and a read-only object its own, while the values
// already read stay in the members. A new child member has to be added here, or it would keep a
// pointer to a freed document.
void DataTestType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_OutputDefinition != nullptr)
        m_OutputDefinition->ReleaseDocumentReference(pData);
    if (m_BarcodeRangeList != nullptr)
        m_BarcodeRangeList->ReleaseDocumentReference(pData);
    if (m_ExtraDataConfig != nullptr)
        m_ExtraDataConfig->ReleaseDocumentReference(pData);
}
