// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "WeightRecordType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// WeightRecordType

WeightRecordType::WeightRecordType(bool bBuildFromScratch)
    : WeightRecordType(bBuildFromScratch, "WeightRecord")
{
}

// The three members start at false, 0 and 0 because the readers assign just the children they
// meet. A document holding nothing but a WeightMin of 5 therefore leaves the record inactive with
// a range of 5 to 0, not with undefined values.
WeightRecordType::WeightRecordType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Active(false),
      m_WeightMin(0), m_WeightMax(0)
{
}

WeightRecordType::~WeightRecordType()
{
}

zelkString WeightRecordType::GetElementPredicate()
{
    return zelkString();
}

void WeightRecordType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // The pointer is cleared, not deleted, and just when this record is an entry inside a parent's
    // document and pData is the one it holds. A record that is not a child keeps its pointer, and
    // a call with some other document changes nothing.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString WeightRecordType::GetBaseType()
{
    return "WeightRecordType";
}

void WeightRecordType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_Active).c_str(), ParameterList::dcString, "Active", false);
    pList.Add(SupportFunc::GetStrValue(m_WeightMin).c_str(), ParameterList::dcString, "WeightMin", false);
    pList.Add(SupportFunc::GetStrValue(m_WeightMax).c_str(), ParameterList::dcString, "WeightMax", false);
}

bool WeightRecordType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // A null or unloaded source is refused before any member is touched, so the record keeps its
    // values. The error is set first because the log call reads it back through GetLastError.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // An element that is not found is no failure: the members stay as they are and the merge
        // still returns true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // Each member is tested for presence before it is read, so a feature changes just what
            // it names. Held values of true, 5 and 9 merged with a lone WeightMax of 12 become
            // true, 5 and 12; without the tests, absent children would overwrite held values.
            if (pMergeData->NodeExists("Active", 0))
                m_Active = pMergeData->GetDataBool("Active", 0);
            if (pMergeData->NodeExists("WeightMin", 0))
                m_WeightMin = pMergeData->GetDataInt("WeightMin", 0);
            if (pMergeData->NodeExists("WeightMax", 0))
                m_WeightMax = pMergeData->GetDataInt("WeightMax", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // This comes first in the handler because catch (...) also takes the unwinding of a
        // cancelled thread, which must not end up as an ordinary merge error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Nothing is rolled back: members assigned before the exception keep their merged values
        // although the result is false.
        bResult = false;
    }
    return bResult;
}

zelkString WeightRecordType::GetAttributeList()
{
    return zelkString();
}

ParameterList* WeightRecordType::GetPLAttributeList()
{
    // The caller owns the list, as DumpMergeContentsII shows by putting it in a unique_ptr. It
    // holds no attributes because this record keeps its data in child elements.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* WeightRecordType::Clone()
{
    // The test comes before the allocation, so a refusal leaves nothing to delete; callers must be
    // ready for null.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The constructor names the copy WeightRecord, so the name is set again below in case this
    // object carries another one. The flag and the feature are carried over by hand as well, and
    // the members follow through LoadCopy.
    WeightRecordType* pCopy = new WeightRecordType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool WeightRecordType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                         int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when the query picks out one element, by attributes or by
        // position. Entries dumped by a WeightsListType arrive with positions 1, 2, 3 and so on,
        // which makes it true for them.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to fill counts as success, so a calling list goes on to its next position.
        if (pElement == nullptr)
            return true;
        // The &= operator does not short-circuit: all three members are attempted even if the
        // first fails, and one failure is enough to make the result false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Active", SupportFunc::GetStrValue(m_Active));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "WeightMin", SupportFunc::GetStrValue(m_WeightMin));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "WeightMax", SupportFunc::GetStrValue(m_WeightMax));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool WeightRecordType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                           xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over a new list, and the unique_ptr frees it even when a later
        // call throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        // The order Active, WeightMin, WeightMax is the one WriteMembersText uses too; a change
        // here has to be made there, or the two outputs differ.
        bResult &= CreateTextNode(pElement, element.Document(), "Active", SupportFunc::GetStrValue(m_Active));
        bResult &= CreateTextNode(pElement, element.Document(), "WeightMin", SupportFunc::GetStrValue(m_WeightMin));
        bResult &= CreateTextNode(pElement, element.Document(), "WeightMax", SupportFunc::GetStrValue(m_WeightMax));
        // The caller's pointer is set at this point alone, so after an early return or an
        // exception it still has the value it came in with.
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

bool WeightRecordType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast relies on the registration below, which ties this function to the exact type
    // WeightRecordType; it has no check of its own.
    WeightRecordType& self = static_cast<WeightRecordType&>(object);
    // There are no attributes to write, and true reports that this step went well, since false
    // stands for a failed write.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // Writing stops at the first failure, unlike the dumps above, which try every member.
    if (!writer.Text("Active", SupportFunc::GetStrValue(self.m_Active)))
        return false;
    if (!writer.Text("WeightMin", SupportFunc::GetStrValue(self.m_WeightMin)))
        return false;
    if (!writer.Text("WeightMax", SupportFunc::GetStrValue(self.m_WeightMax)))
        return false;
    return true;
}

bool WeightRecordType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document there is nothing to write to, and that counts as success; the
    // values stay in the members.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The last argument can be a plain false here, where the merge passes m_bReadOnly, because
        // read-only objects have already been turned away.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult &= m_ContainedData->SetDataBool("Active", m_Active, 0);
        // SetDataInt gets just the child's name, so it depends on which node is active.
        // Reactivating after each write makes the next name resolve under this record's element
        // again.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("WeightMin", m_WeightMin, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("WeightMax", m_WeightMax, 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool WeightRecordType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // Both are needed: pNode supplies the children, and the text of each child is read through
    // m_ContainedData.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Line breaks and indentation between elements arrive as text nodes and carry no
            // member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // Unknown names are passed over, and a repeated child overwrites the earlier value:
            // WeightMin given as 5 and then as 7 ends as 7. A child that is absent leaves its
            // member unchanged.
            if (sName == "Active")
                m_Active = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "WeightMin")
                m_WeightMin = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "WeightMax")
                m_WeightMax = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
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

void WeightRecordType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    WeightRecordType& self = static_cast<WeightRecordType&>(object);
    switch (reader.GetStep())
    {
    // Reading takes two steps: here the reader is told to collect the text of a known child, and
    // ChildEnd stores it. A new member must be added to both cases, or its text is never collected
    // or never kept.
    case DataEventReader::Child:
        if (reader.ChildIs("Active") || reader.ChildIs("WeightMin") || reader.ChildIs("WeightMax"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Active"))
            self.m_Active = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("WeightMin"))
            self.m_WeightMin = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("WeightMax"))
            self.m_WeightMax = SupportFunc::GetIntValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// These objects are constructed during static initialisation and enter the two functions under the
// exact type. A class derived from this one has another typeid and needs registrations of its own.
const DataTextRegistration kWeightRecordTypeText(typeid(WeightRecordType), &WeightRecordType::WriteMembersText);
const DataEventRegistration kWeightRecordTypeEvents(typeid(WeightRecordType), &WeightRecordType::ReadMemberEvents);
} // namespace

void WeightRecordType::ResetDataMembers()
{
    // The values match those of the constructor. The name, the feature and the document pointer
    // are left alone.
    m_Active = false;
    m_WeightMin = 0;
    m_WeightMax = 0;
}

bool WeightRecordType::GetActive()
{
    return m_Active;
}

void WeightRecordType::SetActive(bool bNew)
{
    m_Active = bNew;
}

int WeightRecordType::GetWeightMin()
{
    return m_WeightMin;
}

void WeightRecordType::SetWeightMin(int nNew)
{
    // The value is not compared with the maximum, so the two limits can be set in either order.
    // The document keeps its old text until UpdateContainedData runs.
    m_WeightMin = nNew;
}

int WeightRecordType::GetWeightMax()
{
    return m_WeightMax;
}

void WeightRecordType::SetWeightMax(int nNew)
{
    m_WeightMax = nNew;
}

bool WeightRecordType::AutoFillTypeInfo()
{
    // The answer is fixed and does not depend on m_bAutoFillTypeInfo, which Clone copies.
    return true;
}
