// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "HeightRecordType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// HeightRecordType

HeightRecordType::HeightRecordType(bool bBuildFromScratch)
    : HeightRecordType(bBuildFromScratch, "HeightRecord")
{
}

HeightRecordType::HeightRecordType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ActiveHeights(0),
      m_Height1Min(0), m_Height1Max(0), m_Height2Min(0), m_Height2Max(0), m_Height3Min(0), m_Height3Max(0),
      m_FlatItem(0), m_LongItem(0), m_MultiBreakItem(0)
{
}

HeightRecordType::~HeightRecordType()
{
}

zelkString HeightRecordType::GetElementPredicate()
{
    return zelkString();
}

void HeightRecordType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString HeightRecordType::GetBaseType()
{
    return "HeightRecordType";
}

void HeightRecordType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_ActiveHeights).c_str(), ParameterList::dcString, "ActiveHeights", false);
    pList.Add(SupportFunc::GetStrValue(m_Height1Min).c_str(), ParameterList::dcString, "Height1Min", false);
    pList.Add(SupportFunc::GetStrValue(m_Height1Max).c_str(), ParameterList::dcString, "Height1Max", false);
    pList.Add(SupportFunc::GetStrValue(m_Height2Min).c_str(), ParameterList::dcString, "Height2Min", false);
    pList.Add(SupportFunc::GetStrValue(m_Height2Max).c_str(), ParameterList::dcString, "Height2Max", false);
    pList.Add(SupportFunc::GetStrValue(m_Height3Min).c_str(), ParameterList::dcString, "Height3Min", false);
    pList.Add(SupportFunc::GetStrValue(m_Height3Max).c_str(), ParameterList::dcString, "Height3Max", false);
    pList.Add(SupportFunc::GetStrValue(m_FlatItem).c_str(), ParameterList::dcString, "FlatItem", false);
    pList.Add(SupportFunc::GetStrValue(m_LongItem).c_str(), ParameterList::dcString, "LongItem", false);
}

bool HeightRecordType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("ActiveHeights", 0))
                m_ActiveHeights = pMergeData->GetDataInt("ActiveHeights", 0);
            if (pMergeData->NodeExists("Height1Min", 0))
                m_Height1Min = pMergeData->GetDataInt("Height1Min", 0);
            if (pMergeData->NodeExists("Height1Max", 0))
                m_Height1Max = pMergeData->GetDataInt("Height1Max", 0);
            if (pMergeData->NodeExists("Height2Min", 0))
                m_Height2Min = pMergeData->GetDataInt("Height2Min", 0);
            if (pMergeData->NodeExists("Height2Max", 0))
                m_Height2Max = pMergeData->GetDataInt("Height2Max", 0);
            if (pMergeData->NodeExists("Height3Min", 0))
                m_Height3Min = pMergeData->GetDataInt("Height3Min", 0);
            if (pMergeData->NodeExists("Height3Max", 0))
                m_Height3Max = pMergeData->GetDataInt("Height3Max", 0);
            if (pMergeData->NodeExists("FlatItem", 0))
                m_FlatItem = pMergeData->GetDataInt("FlatItem", 0);
            if (pMergeData->NodeExists("LongItem", 0))
                m_LongItem = pMergeData->GetDataInt("LongItem", 0);
            if (pMergeData->NodeExists("MultiBreakItem", 0))
                m_MultiBreakItem = pMergeData->GetDataStr("MultiBreakItem", 0).c_str();
        }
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

zelkString HeightRecordType::GetAttributeList()
{
    return zelkString();
}

ParameterList* HeightRecordType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* HeightRecordType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    HeightRecordType* pCopy = new HeightRecordType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool HeightRecordType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                         int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ActiveHeights", SupportFunc::GetStrValue(m_ActiveHeights));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Height1Min", SupportFunc::GetStrValue(m_Height1Min));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Height1Max", SupportFunc::GetStrValue(m_Height1Max));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Height2Min", SupportFunc::GetStrValue(m_Height2Min));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Height2Max", SupportFunc::GetStrValue(m_Height2Max));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Height3Min", SupportFunc::GetStrValue(m_Height3Min));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "Height3Max", SupportFunc::GetStrValue(m_Height3Max));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FlatItem", SupportFunc::GetStrValue(m_FlatItem));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LongItem", SupportFunc::GetStrValue(m_LongItem));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "MultiBreakItem", m_MultiBreakItem.StringOf());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool HeightRecordType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                           xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &=
            CreateTextNode(pElement, element.Document(), "ActiveHeights", SupportFunc::GetStrValue(m_ActiveHeights));
        bResult &= CreateTextNode(pElement, element.Document(), "Height1Min", SupportFunc::GetStrValue(m_Height1Min));
        bResult &= CreateTextNode(pElement, element.Document(), "Height1Max", SupportFunc::GetStrValue(m_Height1Max));
        bResult &= CreateTextNode(pElement, element.Document(), "Height2Min", SupportFunc::GetStrValue(m_Height2Min));
        bResult &= CreateTextNode(pElement, element.Document(), "Height2Max", SupportFunc::GetStrValue(m_Height2Max));
        bResult &= CreateTextNode(pElement, element.Document(), "Height3Min", SupportFunc::GetStrValue(m_Height3Min));
        bResult &= CreateTextNode(pElement, element.Document(), "Height3Max", SupportFunc::GetStrValue(m_Height3Max));
        bResult &= CreateTextNode(pElement, element.Document(), "FlatItem", SupportFunc::GetStrValue(m_FlatItem));
        bResult &= CreateTextNode(pElement, element.Document(), "LongItem", SupportFunc::GetStrValue(m_LongItem));
        bResult &= CreateTextNode(pElement, element.Document(), "MultiBreakItem", m_MultiBreakItem.StringOf());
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

bool HeightRecordType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    HeightRecordType& self = static_cast<HeightRecordType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("ActiveHeights", SupportFunc::GetStrValue(self.m_ActiveHeights)))
        return false;
    if (!writer.Text("Height1Min", SupportFunc::GetStrValue(self.m_Height1Min)))
        return false;
    if (!writer.Text("Height1Max", SupportFunc::GetStrValue(self.m_Height1Max)))
        return false;
    if (!writer.Text("Height2Min", SupportFunc::GetStrValue(self.m_Height2Min)))
        return false;
    if (!writer.Text("Height2Max", SupportFunc::GetStrValue(self.m_Height2Max)))
        return false;
    if (!writer.Text("Height3Min", SupportFunc::GetStrValue(self.m_Height3Min)))
        return false;
    if (!writer.Text("Height3Max", SupportFunc::GetStrValue(self.m_Height3Max)))
        return false;
    if (!writer.Text("FlatItem", SupportFunc::GetStrValue(self.m_FlatItem)))
        return false;
    if (!writer.Text("LongItem", SupportFunc::GetStrValue(self.m_LongItem)))
        return false;
    if (!writer.Text("MultiBreakItem", self.m_MultiBreakItem.StringOf()))
        return false;
    return true;
}

bool HeightRecordType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataInt("ActiveHeights", m_ActiveHeights, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Height1Min", m_Height1Min, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Height1Max", m_Height1Max, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Height2Min", m_Height2Min, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Height2Max", m_Height2Max, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Height3Min", m_Height3Min, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("Height3Max", m_Height3Max, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("FlatItem", m_FlatItem, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("LongItem", m_LongItem, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("MultiBreakItem", m_MultiBreakItem.StringOf().c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool HeightRecordType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ActiveHeights")
                m_ActiveHeights = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Height1Min")
                m_Height1Min = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Height1Max")
                m_Height1Max = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Height2Min")
                m_Height2Min = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Height2Max")
                m_Height2Max = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Height3Min")
                m_Height3Min = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Height3Max")
                m_Height3Max = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "FlatItem")
                m_FlatItem = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "LongItem")
                m_LongItem = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "MultiBreakItem")
                m_MultiBreakItem = m_ContainedData->GetStringValue(pChild).c_str();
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

void HeightRecordType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    HeightRecordType& self = static_cast<HeightRecordType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ActiveHeights") || reader.ChildIs("Height1Min") || reader.ChildIs("Height1Max") ||
            reader.ChildIs("Height2Min") || reader.ChildIs("Height2Max") || reader.ChildIs("Height3Min") ||
            reader.ChildIs("Height3Max") || reader.ChildIs("FlatItem") || reader.ChildIs("LongItem") ||
            reader.ChildIs("MultiBreakItem"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ActiveHeights"))
            self.m_ActiveHeights = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Height1Min"))
            self.m_Height1Min = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Height1Max"))
            self.m_Height1Max = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Height2Min"))
            self.m_Height2Min = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Height2Max"))
            self.m_Height2Max = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Height3Min"))
            self.m_Height3Min = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("Height3Max"))
            self.m_Height3Max = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("FlatItem"))
            self.m_FlatItem = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("LongItem"))
            self.m_LongItem = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("MultiBreakItem"))
            self.m_MultiBreakItem = reader.ChildValue().c_str();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kHeightRecordTypeText(typeid(HeightRecordType), &HeightRecordType::WriteMembersText);
const DataEventRegistration kHeightRecordTypeEvents(typeid(HeightRecordType), &HeightRecordType::ReadMemberEvents);
} // namespace

void HeightRecordType::ResetDataMembers()
{
    m_ActiveHeights = 0;
    m_Height1Min = 0;
    m_Height1Max = 0;
    m_Height2Min = 0;
    m_Height2Max = 0;
    m_Height3Min = 0;
    m_Height3Max = 0;
    m_FlatItem = 0;
    m_LongItem = 0;
    m_MultiBreakItem = 0;
}

int HeightRecordType::GetActiveHeights()
{
    return m_ActiveHeights;
}

void HeightRecordType::SetActiveHeights(int nNew)
{
    m_ActiveHeights = nNew;
}

int HeightRecordType::GetHeight1Min()
{
    return m_Height1Min;
}

void HeightRecordType::SetHeight1Min(int nNew)
{
    m_Height1Min = nNew;
}

int HeightRecordType::GetHeight1Max()
{
    return m_Height1Max;
}

void HeightRecordType::SetHeight1Max(int nNew)
{
    m_Height1Max = nNew;
}

int HeightRecordType::GetHeight2Min()
{
    return m_Height2Min;
}

void HeightRecordType::SetHeight2Min(int nNew)
{
    m_Height2Min = nNew;
}

int HeightRecordType::GetHeight2Max()
{
    return m_Height2Max;
}

void HeightRecordType::SetHeight2Max(int nNew)
{
    m_Height2Max = nNew;
}

int HeightRecordType::GetHeight3Min()
{
    return m_Height3Min;
}

void HeightRecordType::SetHeight3Min(int nNew)
{
    m_Height3Min = nNew;
}

int HeightRecordType::GetHeight3Max()
{
    return m_Height3Max;
}

void HeightRecordType::SetHeight3Max(int nNew)
{
    m_Height3Max = nNew;
}

int HeightRecordType::GetFlatItem()
{
    return m_FlatItem;
}

void HeightRecordType::SetFlatItem(int nNew)
{
    m_FlatItem = nNew;
}

int HeightRecordType::GetLongItem()
{
    return m_LongItem;
}

void HeightRecordType::SetLongItem(int nNew)
{
    m_LongItem = nNew;
}

MultiBreakDefinition HeightRecordType::GetMultiBreakItem()
{
    return m_MultiBreakItem;
}

void HeightRecordType::SetMultiBreakItem(const MultiBreakDefinition& szNew)
{
    m_MultiBreakItem = szNew.Value();
}

bool HeightRecordType::AutoFillTypeInfo()
{
    return true;
}
