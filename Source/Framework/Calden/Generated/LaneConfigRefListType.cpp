// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LaneConfigRefListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LaneConfigRefListType

LaneConfigRefListType::LaneConfigRefListType(bool bBuildFromScratch)
    : LaneConfigRefListType(bBuildFromScratch, "LaneConfigRefList")
{
}

LaneConfigRefListType::LaneConfigRefListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

LaneConfigRefListType::~LaneConfigRefListType()
{
}

zelkString LaneConfigRefListType::GetElementPredicate()
{
    return zelkString();
}

void LaneConfigRefListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString LaneConfigRefListType::GetBaseType()
{
    return "LaneConfigRefListType";
}

void LaneConfigRefListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool LaneConfigRefListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                const zelkString sListId = element.Query() + "/LaneConfigRef";
                if (pMergeData->LoadNodeList("LaneConfigRef", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddLaneConfigRef(pMergeData->GetDataStr("", 0));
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

zelkString LaneConfigRefListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LaneConfigRefListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* LaneConfigRefListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LaneConfigRefListType* pCopy = new LaneConfigRefListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LaneConfigRefListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (const zelkString& sValue : m_LaneConfigRefList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "LaneConfigRef", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool LaneConfigRefListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (const zelkString& sValue : m_LaneConfigRefList)
            bResult &= CreateTextNode(pElement, element.Document(), "LaneConfigRef", sValue);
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

bool LaneConfigRefListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LaneConfigRefListType& self = static_cast<LaneConfigRefListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (const zelkString& sValue : self.m_LaneConfigRefList)
    {
        if (!writer.Text("LaneConfigRef", sValue))
            return false;
    }
    return true;
}

bool LaneConfigRefListType::UpdateContainedData()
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
            const zelkString sListId = element.Query() + "/LaneConfigRef";
            if (m_ContainedData->LoadNodeList("LaneConfigRef", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_LaneConfigRefList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_LaneConfigRefList[i].c_str(), 0);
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

bool LaneConfigRefListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "LaneConfigRef")
                AddLaneConfigRef(m_ContainedData->GetStringValue(pChild));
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

void LaneConfigRefListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LaneConfigRefListType& self = static_cast<LaneConfigRefListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("LaneConfigRef"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("LaneConfigRef"))
            self.AddLaneConfigRef(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kLaneConfigRefListTypeText(typeid(LaneConfigRefListType), &LaneConfigRefListType::WriteMembersText);
const DataEventRegistration kLaneConfigRefListTypeEvents(typeid(LaneConfigRefListType), &LaneConfigRefListType::ReadMemberEvents);
} // namespace

void LaneConfigRefListType::ResetDataMembers()
{
    ClearLaneConfigRef();
}

int LaneConfigRefListType::GetLaneConfigRefLength()
{
    return static_cast<int>(m_LaneConfigRefList.size());
}

zelkString LaneConfigRefListType::GetLaneConfigRef(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_LaneConfigRefList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_LaneConfigRefList.size()))
        m_LaneConfigRefList.push_back(zelkString());
    return m_LaneConfigRefList[static_cast<size_t>(Index)];
}

void LaneConfigRefListType::AddNewLaneConfigRef(const char* szNew)
{
    m_LaneConfigRefList.push_back(zelkString(szNew));
}

bool LaneConfigRefListType::AutoFillTypeInfo()
{
    return true;
}

void LaneConfigRefListType::AddLaneConfigRef(zelkString sNew)
{
    m_LaneConfigRefList.push_back(sNew);
}

void LaneConfigRefListType::ClearLaneConfigRef()
{
    m_LaneConfigRefList.clear();
}
