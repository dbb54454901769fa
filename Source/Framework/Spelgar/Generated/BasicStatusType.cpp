// Generated from Descriptions/DeviceStatusTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "BasicStatusType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// BasicStatusType

BasicStatusType::BasicStatusType(bool bBuildFromScratch)
    : BasicStatusType(bBuildFromScratch, "DeviceStatus")
{
}

BasicStatusType::BasicStatusType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_Initialized(false), m_Online(false), m_Enabled(false)
{
}

BasicStatusType::~BasicStatusType()
{
}

zelkString BasicStatusType::GetElementPredicate()
{
    return zelkString();
}

void BasicStatusType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString BasicStatusType::GetBaseType()
{
    return "BasicStatusType";
}

void BasicStatusType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_Initialized).c_str(), ParameterList::dcString, "Initialized", false);
    pList.Add(SupportFunc::GetStrValue(m_Online).c_str(), ParameterList::dcString, "Online", false);
    pList.Add(SupportFunc::GetStrValue(m_Enabled).c_str(), ParameterList::dcString, "Enabled", false);
    pList.Add(m_DeviceState.c_str(), ParameterList::dcString, "DeviceState", false);
}

bool BasicStatusType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Initialized", 0))
                m_Initialized = pMergeData->GetDataBool("Initialized", 0);
            if (pMergeData->NodeExists("Online", 0))
                m_Online = pMergeData->GetDataBool("Online", 0);
            if (pMergeData->NodeExists("Enabled", 0))
                m_Enabled = pMergeData->GetDataBool("Enabled", 0);
            if (pMergeData->NodeExists("DeviceState", 0))
                m_DeviceState = pMergeData->GetDataStr("DeviceState", 0);
            {
                const zelkString sListId = element.Query() + "/GeneralStatus";
                if (pMergeData->LoadNodeList("GeneralStatus", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddGeneralStatus(pMergeData->GetDataStr("", 0));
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

zelkString BasicStatusType::GetAttributeList()
{
    return zelkString();
}

ParameterList* BasicStatusType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* BasicStatusType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    BasicStatusType* pCopy = new BasicStatusType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool BasicStatusType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
            DataClassSupport::AppendText(pOutput, pElement, "Initialized", SupportFunc::GetStrValue(m_Initialized));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Online", SupportFunc::GetStrValue(m_Online));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Enabled", SupportFunc::GetStrValue(m_Enabled));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DeviceState", m_DeviceState);
        for (const zelkString& sValue : m_GeneralStatusList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "GeneralStatus", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool BasicStatusType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Initialized", SupportFunc::GetStrValue(m_Initialized));
        bResult &= CreateTextNode(pElement, element.Document(), "Online", SupportFunc::GetStrValue(m_Online));
        bResult &= CreateTextNode(pElement, element.Document(), "Enabled", SupportFunc::GetStrValue(m_Enabled));
        bResult &= CreateTextNode(pElement, element.Document(), "DeviceState", m_DeviceState);
        for (const zelkString& sValue : m_GeneralStatusList)
            bResult &= CreateTextNode(pElement, element.Document(), "GeneralStatus", sValue);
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

bool BasicStatusType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    BasicStatusType& self = static_cast<BasicStatusType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Initialized", SupportFunc::GetStrValue(self.m_Initialized)))
        return false;
    if (!writer.Text("Online", SupportFunc::GetStrValue(self.m_Online)))
        return false;
    if (!writer.Text("Enabled", SupportFunc::GetStrValue(self.m_Enabled)))
        return false;
    if (!writer.Text("DeviceState", self.m_DeviceState))
        return false;
    for (const zelkString& sValue : self.m_GeneralStatusList)
    {
        if (!writer.Text("GeneralStatus", sValue))
            return false;
    }
    return true;
}

bool BasicStatusType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataBool("Initialized", m_Initialized, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("Online", m_Online, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("Enabled", m_Enabled, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DeviceState", m_DeviceState.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/GeneralStatus";
            if (m_ContainedData->LoadNodeList("GeneralStatus", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_GeneralStatusList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_GeneralStatusList[i].c_str(), 0);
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

bool BasicStatusType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Initialized")
                m_Initialized = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Online")
                m_Online = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Enabled")
                m_Enabled = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DeviceState")
                m_DeviceState = m_ContainedData->GetStringValue(pChild);
            if (sName == "GeneralStatus")
                AddGeneralStatus(m_ContainedData->GetStringValue(pChild));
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

void BasicStatusType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    BasicStatusType& self = static_cast<BasicStatusType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Initialized") || reader.ChildIs("Online") || reader.ChildIs("Enabled") ||
            reader.ChildIs("DeviceState") || reader.ChildIs("GeneralStatus"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Initialized"))
            self.m_Initialized = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Online"))
            self.m_Online = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Enabled"))
            self.m_Enabled = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("DeviceState"))
            self.m_DeviceState = reader.ChildValue();
        else if (reader.ChildIs("GeneralStatus"))
            self.AddGeneralStatus(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kBasicStatusTypeText(typeid(BasicStatusType), &BasicStatusType::WriteMembersText);
const DataEventRegistration kBasicStatusTypeEvents(typeid(BasicStatusType), &BasicStatusType::ReadMemberEvents);
} // namespace

void BasicStatusType::ResetDataMembers()
{
    m_Initialized = false;
    m_Online = false;
    m_Enabled = false;
    m_DeviceState = "";
    ClearGeneralStatus();
}

bool BasicStatusType::GetInitialized()
{
    return m_Initialized;
}

void BasicStatusType::SetInitialized(bool bNew)
{
    m_Initialized = bNew;
}

bool BasicStatusType::GetOnline()
{
    return m_Online;
}

void BasicStatusType::SetOnline(bool bNew)
{
    m_Online = bNew;
}

bool BasicStatusType::GetEnabled()
{
    return m_Enabled;
}

void BasicStatusType::SetEnabled(bool bNew)
{
    m_Enabled = bNew;
}

zelkString BasicStatusType::GetDeviceState()
{
    return m_DeviceState;
}

void BasicStatusType::SetDeviceState(const char* szNew)
{
    m_DeviceState = szNew;
}

int BasicStatusType::GetGeneralStatusLength()
{
    return static_cast<int>(m_GeneralStatusList.size());
}

zelkString BasicStatusType::GetGeneralStatus(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_GeneralStatusList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_GeneralStatusList.size()))
        m_GeneralStatusList.push_back(zelkString());
    return m_GeneralStatusList[static_cast<size_t>(Index)];
}

void BasicStatusType::AddNewGeneralStatus(const char* szNew)
{
    m_GeneralStatusList.push_back(zelkString(szNew));
}

bool BasicStatusType::AutoFillTypeInfo()
{
    return true;
}

void BasicStatusType::AddGeneralStatus(zelkString sNew)
{
    m_GeneralStatusList.push_back(sNew);
}

void BasicStatusType::ClearGeneralStatus()
{
    m_GeneralStatusList.clear();
}
