// Generated from Descriptions/DeviceStatusTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ParmListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ParmListType

ParmListType::ParmListType(bool bBuildFromScratch)
    : ParmListType(bBuildFromScratch, "ParmList")
{
}

ParmListType::ParmListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ParmListType::~ParmListType()
{
}

zelkString ParmListType::GetElementPredicate()
{
    return zelkString();
}

void ParmListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ParmListType::GetBaseType()
{
    return "ParmListType";
}

void ParmListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool ParmListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            {
                const zelkString sListId = element.Query() + "/Parm";
                if (pMergeData->LoadNodeList("Parm", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddParm(pMergeData->GetDataStr("", 0));
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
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

zelkString ParmListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* ParmListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* ParmListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ParmListType* pCopy = new ParmListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ParmListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (const zelkString& sValue : m_ParmList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "Parm", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ParmListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (const zelkString& sValue : m_ParmList)
            bResult &= CreateTextNode(pElement, element.Document(), "Parm", sValue);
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

bool ParmListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ParmListType& self = static_cast<ParmListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (const zelkString& sValue : self.m_ParmList)
    {
        if (!writer.Text("Parm", sValue))
            return false;
    }
    return true;
}

bool ParmListType::UpdateContainedData()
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
        {
            const zelkString sListId = element.Query() + "/Parm";
            if (m_ContainedData->LoadNodeList("Parm", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_ParmList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_ParmList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool ParmListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Parm")
                AddParm(m_ContainedData->GetStringValue(pChild));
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

void ParmListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ParmListType& self = static_cast<ParmListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Parm"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Parm"))
            self.AddParm(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kParmListTypeText(typeid(ParmListType), &ParmListType::WriteMembersText);
const DataEventRegistration kParmListTypeEvents(typeid(ParmListType), &ParmListType::ReadMemberEvents);
} // namespace

void ParmListType::ResetDataMembers()
{
    ClearParm();
}

int ParmListType::GetParmLength()
{
    return static_cast<int>(m_ParmList.size());
}

zelkString ParmListType::GetParm(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_ParmList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_ParmList.size()))
        m_ParmList.push_back(zelkString());
    return m_ParmList[static_cast<size_t>(Index)];
}

void ParmListType::AddNewParm(const char* szNew)
{
    m_ParmList.push_back(zelkString(szNew));
}

bool ParmListType::AutoFillTypeInfo()
{
    return true;
}

void ParmListType::AddParm(zelkString sNew)
{
    m_ParmList.push_back(sNew);
}

void ParmListType::ClearParm()
{
    m_ParmList.clear();
}
