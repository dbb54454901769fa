// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "BarCodeType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// BarCodeType

BarCodeType::BarCodeType(bool bBuildFromScratch)
    : BarCodeType(bBuildFromScratch, "BarCode")
{
}

// The container name picks the XML element this object reads and writes, and the one-argument
// constructor passes "BarCode" here. The literal 0 for m_ScanDataType matches the const int&
// constructor of ScanDataTypeEnum exactly, so the field starts as the number 0, while a
// default-constructed enum would hold VALUE_UNKNOWN.
BarCodeType::BarCodeType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ScanDataType(0)
{
}

BarCodeType::~BarCodeType()
{
}

zelkString BarCodeType::GetElementPredicate()
{
    return zelkString();
}

// Clears the document pointer when that document is going away. The pointer is dropped just for a
// child entry that refers to this very document; a call with a different document changes nothing.
// Afterwards PopulateDataMembers returns false and UpdateContainedData returns true without
// writing.
void BarCodeType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString BarCodeType::GetBaseType()
{
    return "BarCodeType";
}

void BarCodeType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ScanData.c_str(), ParameterList::dcString, "ScanData", false);
    pList.Add(m_ScanDataLabel.c_str(), ParameterList::dcString, "ScanDataLabel", false);
}

// Overlays values from a second document on the current members. A null or unloaded source is
// recorded, logged and reported as false; a loaded source without the element leaves the members
// alone and still gives true.
bool BarCodeType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            // Each member is replaced only if its node is present. A source with ScanData but no
            // ScanDataLabel changes the first and keeps the old label.
            if (pMergeData->NodeExists("ScanData", 0))
                m_ScanData = pMergeData->GetDataStr("ScanData", 0);
            if (pMergeData->NodeExists("ScanDataLabel", 0))
                m_ScanDataLabel = pMergeData->GetDataStr("ScanDataLabel", 0);
            // The document holds the enum as text, and c_str selects the text assignment, which
            // looks the number up. "SCAN_SDT_EAN13" therefore ends up as the number of that
            // constant.
            if (pMergeData->NodeExists("ScanDataType", 0))
                m_ScanDataType = pMergeData->GetDataStr("ScanDataType", 0).c_str();
        }
        // Stands outside the Found test so that the stored query is put back for a missing element
        // too. An exception thrown above skips this line.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // PassOn has to stay first in the handler: if it throws, the last error is left alone and
        // the failure return is never reached.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// DumpMergeContents tests this text and adds a bracketed condition to its query when it is not
// empty. This type supplies none, so the query carries no attribute condition.
zelkString BarCodeType::GetAttributeList()
{
    return zelkString();
}

// Allocates a new list for each call and hands it to the caller, who must delete it;
// DumpMergeContentsII does so through a unique_ptr.
ParameterList* BarCodeType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a heap object that the caller owns, or null with the last error set when this object is
// read only.
TypedDataContainer* BarCodeType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    BarCodeType* pCopy = new BarCodeType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // The copy was built under the default name "BarCode", so the real container name is set
    // before LoadCopy runs.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool BarCodeType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                    int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when the query has an attribute condition or a position above
        // 0. With no attributes, QueryPos 2 passes true and QueryPos 0 passes false.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // A missing target element counts as nothing to write, not as a failure.
        if (pElement == nullptr)
            return true;
        // With &= the right side is evaluated even after an earlier failure, so each member is
        // still attempted and one false makes the final result false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ScanData", m_ScanData);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ScanDataLabel", m_ScanDataLabel);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ScanDataType", m_ScanDataType.StringOf());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool BarCodeType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                      xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        // Unlike DumpMergeContents, this variant reports a missing element as false.
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "ScanData", m_ScanData);
        bResult &= CreateTextNode(pElement, element.Document(), "ScanDataLabel", m_ScanDataLabel);
        bResult &= CreateTextNode(pElement, element.Document(), "ScanDataType", m_ScanDataType.StringOf());
        // The caller's current node changes only here, after the members are written. The early
        // return and an exception before this point leave pPassedCurrent as it was.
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

bool BarCodeType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    BarCodeType& self = static_cast<BarCodeType&>(object);
    // The writer also calls in its attribute step, where this type has nothing to add; true lets
    // that step count as done. In other steps the text members are written and the first failure
    // stops the rest.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("ScanData", self.m_ScanData))
        return false;
    if (!writer.Text("ScanDataLabel", self.m_ScanDataLabel))
        return false;
    if (!writer.Text("ScanDataType", self.m_ScanDataType.StringOf()))
        return false;
    return true;
}

bool BarCodeType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to update, which counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult &= m_ContainedData->SetDataStr("ScanData", m_ScanData.c_str(), 0);
        // Each write is followed by Reactivate before the next member is set. Keep that pairing
        // when a member is added.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("ScanDataLabel", m_ScanDataLabel.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("ScanDataType", m_ScanDataType.StringOf().c_str(), 0);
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

bool BarCodeType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text nodes directly under the element, such as the white space between children,
            // carry no member. Other nodes are matched by name, absent children leave their
            // members as they were, and of two ScanData children the later one wins.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "ScanData")
                m_ScanData = m_ContainedData->GetStringValue(pChild);
            if (sName == "ScanDataLabel")
                m_ScanDataLabel = m_ContainedData->GetStringValue(pChild);
            if (sName == "ScanDataType")
                m_ScanDataType = m_ContainedData->GetStringValue(pChild).c_str();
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

// Works in two steps. Child asks the reader to collect the value of a known element, and ChildEnd
// stores it once complete, so a new member needs its name in both cases.
void BarCodeType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    BarCodeType& self = static_cast<BarCodeType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ScanData") || reader.ChildIs("ScanDataLabel") || reader.ChildIs("ScanDataType"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ScanData"))
            self.m_ScanData = reader.ChildValue();
        else if (reader.ChildIs("ScanDataLabel"))
            self.m_ScanDataLabel = reader.ChildValue();
        else if (reader.ChildIs("ScanDataType"))
            self.m_ScanDataType = reader.ChildValue().c_str();
        break;
    default:
        break;
    }
}

namespace
{
// These two constants register the handlers under the type's typeid while static objects are being
// initialised. That key is what makes the static_cast in each handler valid.
const DataTextRegistration kBarCodeTypeText(typeid(BarCodeType), &BarCodeType::WriteMembersText);
const DataEventRegistration kBarCodeTypeEvents(typeid(BarCodeType), &BarCodeType::ReadMemberEvents);
} // namespace

void BarCodeType::ResetDataMembers()
{
    m_ScanData = "";
    m_ScanDataLabel = "";
    m_ScanDataType = 0;
}

zelkString BarCodeType::GetScanData()
{
    return m_ScanData;
}

void BarCodeType::SetScanData(const char* szNew)
{
    m_ScanData = szNew;
}

zelkString BarCodeType::GetScanDataLabel()
{
    return m_ScanDataLabel;
}

void BarCodeType::SetScanDataLabel(const char* szNew)
{
    m_ScanDataLabel = szNew;
}

ScanDataTypeEnum BarCodeType::GetScanDataType()
{
    return m_ScanDataType;
}

void BarCodeType::SetScanDataType(const ScanDataTypeEnum& szNew)
{
    m_ScanDataType = szNew.Value();
}

// Gives a fixed true and does not consult m_bAutoFillTypeInfo, the flag that Clone carries over.
bool BarCodeType::AutoFillTypeInfo()
{
    return true;
}
