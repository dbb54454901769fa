// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "SecurityValidationDataType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// SecurityValidationDataType

SecurityValidationDataType::SecurityValidationDataType(bool bBuildFromScratch)
    : SecurityValidationDataType(bBuildFromScratch, "SecurityValidationData")
{
}

// The one-argument constructor delegates here with "SecurityValidationData" as the element name.
// Both validation flags start as false, so neither check counts as passed until a document, a
// merge or a setter says so.
SecurityValidationDataType::SecurityValidationDataType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_HeightValidated(false), m_WeightValidated(false)
{
}

SecurityValidationDataType::~SecurityValidationDataType()
{
}

// The type has no attributes, so nothing but its name and place tells its element from a sibling;
// GetAttributeList returns the same empty text.
zelkString SecurityValidationDataType::GetElementPredicate()
{
    return zelkString();
}

void SecurityValidationDataType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only an object that sits inside a parent's document lets go here, and only when the address
    // matches, so a reference to some other document stays. The pointer is cleared; the document
    // is not freed.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString SecurityValidationDataType::GetBaseType()
{
    return "SecurityValidationDataType";
}

void SecurityValidationDataType::GetProperties(ParameterList& pList)
{
    // Both flags go in as text, made by the same GetStrValue that the document writers use, so the
    // list and the document show a flag in the same form.
    pList.Add(SupportFunc::GetStrValue(m_HeightValidated).c_str(), ParameterList::dcString, "HeightValidated", false);
    pList.Add(SupportFunc::GetStrValue(m_WeightValidated).c_str(), ParameterList::dcString, "WeightValidated", false);
}

// Lays another document over the current values: a flag changes only if its element is present.
// With height true and weight false, a source holding just WeightValidated = true leaves both
// true. If the element itself is not found, nothing changes and the result is still true.
bool SecurityValidationDataType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // The null test has to come first, since Loaded() is called through the pointer.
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
            if (pMergeData->NodeExists("HeightValidated", 0))
                m_HeightValidated = pMergeData->GetDataBool("HeightValidated", 0);
            if (pMergeData->NodeExists("WeightValidated", 0))
                m_WeightValidated = pMergeData->GetDataBool("WeightValidated", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // catch (...) takes in every kind of exception, so PassOn gets its turn before this one is
        // turned into an error text and a false result.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString SecurityValidationDataType::GetAttributeList()
{
    return zelkString();
}

ParameterList* SecurityValidationDataType::GetPLAttributeList()
{
    // A new, empty list on each call, which the caller must delete; DumpMergeContentsII does so
    // through a unique_ptr.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* SecurityValidationDataType::Clone()
{
    // A read-only object cannot be cloned, so callers must be ready for null.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The caller owns the copy. The auto-fill flag, name and feature ID are set one by one before
    // LoadCopy fills in the rest; the auto-fill flag is not among the elements this class writes,
    // so no document could carry it over.
    SecurityValidationDataType* pCopy = new SecurityValidationDataType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool SecurityValidationDataType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                   int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is empty for this class, so no bracketed predicate is added, whatever
        // bIncludeMergeAttributes says. The last argument of RetrieveDumpElement then depends on
        // QueryPos alone: 0 gives false, 2 gives true.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // With &= the second flag is still written after the first one fails, and a single failure
        // is enough to make the result false.
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "HeightValidated", SupportFunc::GetStrValue(m_HeightValidated));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "WeightValidated", SupportFunc::GetStrValue(m_WeightValidated));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool SecurityValidationDataType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                     xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The unique_ptr frees the list on the exception path too. It starts empty, so any
        // attributes the element gets come from GetPLMergeAttributes.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &=
            CreateTextNode(pElement, element.Document(), "HeightValidated", SupportFunc::GetStrValue(m_HeightValidated));
        bResult &=
            CreateTextNode(pElement, element.Document(), "WeightValidated", SupportFunc::GetStrValue(m_WeightValidated));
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

// Static, so that it can be registered as a plain function. The downcast holds because the
// registration ties it to the typeid of this class. Elements go out in the order
// DumpMergeContentsII makes them, and the first failed write ends the work.
bool SecurityValidationDataType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    SecurityValidationDataType& self = static_cast<SecurityValidationDataType&>(object);
    // The writer also calls in its Attributes step; there is nothing to write then, and true lets
    // it carry on.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("HeightValidated", SupportFunc::GetStrValue(self.m_HeightValidated)))
        return false;
    if (!writer.Text("WeightValidated", SupportFunc::GetStrValue(self.m_WeightValidated)))
        return false;
    return true;
}

bool SecurityValidationDataType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document there is nothing to bring up to date, which counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult &= m_ContainedData->SetDataBool("HeightValidated", m_HeightValidated, 0);
        // Each write is followed by Reactivate, so that the next bare name is again looked up from
        // this element. A further field needs the same pair of calls.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("WeightValidated", m_WeightValidated, 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool SecurityValidationDataType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // The values are read through m_ContainedData, so a node without its document is of no use.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // Elements may come in any order and unknown names are passed over. A missing one leaves
        // its flag as it was; if one is repeated, the last wins.
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "HeightValidated")
                m_HeightValidated = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "WeightValidated")
                m_WeightValidated = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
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

// Event counterpart of PopulateDataMembers. A value takes two steps: Child asks the reader to
// collect the text, and ChildEnd converts it once it is complete. A new field must be named in
// both cases, or its text is never requested or never stored.
void SecurityValidationDataType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    SecurityValidationDataType& self = static_cast<SecurityValidationDataType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("HeightValidated") || reader.ChildIs("WeightValidated"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("HeightValidated"))
            self.m_HeightValidated = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("WeightValidated"))
            self.m_WeightValidated = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// Constructing these two constants ties the class's typeid to its static writer and reader, so no
// other code here has to call them by name.
const DataTextRegistration kSecurityValidationDataTypeText(typeid(SecurityValidationDataType), &SecurityValidationDataType::WriteMembersText);
const DataEventRegistration kSecurityValidationDataTypeEvents(typeid(SecurityValidationDataType), &SecurityValidationDataType::ReadMemberEvents);
} // namespace

// Puts back the constructor's values for the two document fields; the auto-fill flag is left
// alone.
void SecurityValidationDataType::ResetDataMembers()
{
    m_HeightValidated = false;
    m_WeightValidated = false;
}

bool SecurityValidationDataType::GetHeightValidated()
{
    return m_HeightValidated;
}

void SecurityValidationDataType::SetHeightValidated(bool bNew)
{
    m_HeightValidated = bNew;
}

bool SecurityValidationDataType::GetWeightValidated()
{
    return m_WeightValidated;
}

void SecurityValidationDataType::SetWeightValidated(bool bNew)
{
    m_WeightValidated = bNew;
}

bool SecurityValidationDataType::AutoFillTypeInfo()
{
    return true;
}
