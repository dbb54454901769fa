// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TestInValidOptionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// TestInValidOptionType

TestInValidOptionType::TestInValidOptionType(bool bBuildFromScratch)
    : TestInValidOptionType(bBuildFromScratch, "TestInValidOption")
{
}

// The element name passed here is the one that the merge, dump and update methods look up or
// create. Both data members are text and start through their own default constructor, so only the
// flag needs a value.
TestInValidOptionType::TestInValidOptionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

TestInValidOptionType::~TestInValidOptionType()
{
}

// This type has no identifying attribute, so it supplies no condition to tell its element from
// others of the same name.
zelkString TestInValidOptionType::GetElementPredicate()
{
    return zelkString();
}

// Clears the document pointer only for a child container, whose document belongs to its parent,
// and only if it is the one being released. There are no nested entries to pass the call on to.
void TestInValidOptionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString TestInValidOptionType::GetBaseType()
{
    return "TestInValidOptionType";
}

void TestInValidOptionType::GetProperties(ParameterList& pList)
{
    pList.Add(m_OptionName.c_str(), ParameterList::dcString, "OptionName", false);
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
}

// Overlays OptionName and Value with what pMergeData holds; a node that is absent there leaves its
// member alone. A source with only Value set therefore keeps the current OptionName. An element
// that is not found still returns true, while a null or unloaded source returns false. The feature
// ID is not needed, as there is no nested entry to merge.
bool TestInValidOptionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("OptionName", 0))
                m_OptionName = pMergeData->GetDataStr("OptionName", 0);
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
        }
        // Runs whether or not the element was found, so that the caller gets its wrapper back with
        // the query it had before.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString TestInValidOptionType::GetAttributeList()
{
    return zelkString();
}

// The list is empty but still allocated, because DumpMergeContentsII may add the merge attributes
// to it. The caller has to delete it.
ParameterList* TestInValidOptionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object owned by the caller, or null with the last error set for a read-only one.
// The container name is copied because it may differ from the default that the constructor sets.
TypedDataContainer* TestInValidOptionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TestInValidOptionType* pCopy = new TestInValidOptionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TestInValidOptionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // GetAttributeList gives an empty text for this type, so the last argument depends on
        // QueryPos alone: -1 and 0 pass false, 2 passes true. A null element is not treated as a
        // failure and ends the dump with true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OptionName", m_OptionName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Creates a new element below pParentNode and adds both children even if the first one fails; the
// result is then false. pPassedCurrent is assigned only when the end is reached, so a caller must
// not rely on it after an early exit.
bool TestInValidOptionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The unique_ptr frees the list on each way out, including an exception from the calls
        // below.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "OptionName", m_OptionName);
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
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

// There are no attributes to write, so that step succeeds at once. Otherwise OptionName precedes
// Value, as in the dump methods, and the first failed write returns false.
bool TestInValidOptionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TestInValidOptionType& self = static_cast<TestInValidOptionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("OptionName", self.m_OptionName))
        return false;
    if (!writer.Text("Value", self.m_Value))
        return false;
    return true;
}

// Copies the members into the document this object was read from. Having no loaded document, or no
// matching element, counts as nothing to do and returns true; only a read-only object is refused
// up front.
bool TestInValidOptionType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("OptionName", m_OptionName.c_str(), 0);
        // Writing can leave the active query away from the option element, so it is set back
        // before Value is addressed relative to it.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Reads the members from the children of pNode. Text nodes between the elements are skipped,
// unknown names are ignored, and a repeated name overwrites the earlier value. A child that is
// missing leaves its member as it was, so nothing is cleared here.
bool TestInValidOptionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "OptionName")
                m_OptionName = m_ContainedData->GetStringValue(pChild);
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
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

// The reader calls this once per step. Child asks for the text of a known element and ChildEnd
// stores it, so both lists have to name the same elements. The Attributes step falls into the
// default branch, as there are none to read.
void TestInValidOptionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TestInValidOptionType& self = static_cast<TestInValidOptionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("OptionName") || reader.ChildIs("Value"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("OptionName"))
            self.m_OptionName = reader.ChildValue();
        else if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Registration happens during static initialisation and uses the exact type, which is what makes
// the unchecked casts in both functions valid.
const DataTextRegistration kTestInValidOptionTypeText(typeid(TestInValidOptionType), &TestInValidOptionType::WriteMembersText);
const DataEventRegistration kTestInValidOptionTypeEvents(typeid(TestInValidOptionType), &TestInValidOptionType::ReadMemberEvents);
} // namespace

// Empties the members only; the document and the container name are not touched.
void TestInValidOptionType::ResetDataMembers()
{
    m_OptionName = "";
    m_Value = "";
}

zelkString TestInValidOptionType::GetOptionName()
{
    return m_OptionName;
}

void TestInValidOptionType::SetOptionName(const char* szNew)
{
    m_OptionName = szNew;
}

zelkString TestInValidOptionType::GetValue()
{
    return m_Value;
}

void TestInValidOptionType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

bool TestInValidOptionType::AutoFillTypeInfo()
{
    return true;
}
