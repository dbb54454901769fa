// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigLevelViewType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "ViewListType.h"
#include "XMLDataWrapper.h"

// ConfigLevelViewType

ConfigLevelViewType::ConfigLevelViewType(bool bBuildFromScratch)
    : ConfigLevelViewType(bBuildFromScratch, "ConfigLevelView")
{
}

ConfigLevelViewType::ConfigLevelViewType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ViewList(nullptr),
      m_ForceSaveRules(true)
{
}

ConfigLevelViewType::~ConfigLevelViewType()
{
    delete m_ViewList;
}

zelkString ConfigLevelViewType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void ConfigLevelViewType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConfigLevelViewType::GetBaseType()
{
    return "ConfigLevelViewType";
}

void ConfigLevelViewType::GetProperties(ParameterList& pList)
{
    pList.Add(SupportFunc::GetStrValue(m_ForceSaveRules).c_str(), ParameterList::dcString, "ForceSaveRules", false);
    pList.Add(m_Level.c_str(), ParameterList::dcString, "Level", false);
}

bool ConfigLevelViewType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("ViewList", 0))
            {
                pMergeData->SelectNode("ViewList", 0);
                if (m_ViewList != nullptr && m_ViewList->Valid())
                {
                    m_ViewList->SetContainerName("ViewList");
                    m_ViewList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_ViewList == nullptr)
                        m_ViewList = new ViewListType(false);
                    m_ViewList->SetContainerName("ViewList");
                    m_ViewList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_ViewList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("ForceSaveRules", 0))
                m_ForceSaveRules = pMergeData->GetDataBool("ForceSaveRules", 0);
            if (pMergeData->NodeExists("@Level", 0))
                m_Level = pMergeData->GetDataStr("@Level", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString ConfigLevelViewType::GetAttributeList()
{
    zelkString sList = "@Level=" + QuoteXPathValue(m_Level) + " ";
    return sList;
}

ParameterList* ConfigLevelViewType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Level.c_str(), ParameterList::dcString, "Level", false);
    return pList;
}

TypedDataContainer* ConfigLevelViewType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigLevelViewType* pCopy = new ConfigLevelViewType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ConfigLevelViewType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ViewList != nullptr)
            bResult = m_ViewList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ForceSaveRules", SupportFunc::GetStrValue(m_ForceSaveRules));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ConfigLevelViewType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_ViewList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ViewList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &=
            CreateTextNode(pElement, element.Document(), "ForceSaveRules", SupportFunc::GetStrValue(m_ForceSaveRules));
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

bool ConfigLevelViewType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigLevelViewType& self = static_cast<ConfigLevelViewType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Level", self.m_Level.c_str());
        return true;
    }
    if (self.m_ViewList != nullptr && !writer.Child(*self.m_ViewList))
        return false;
    if (!writer.Text("ForceSaveRules", SupportFunc::GetStrValue(self.m_ForceSaveRules)))
        return false;
    return true;
}

bool ConfigLevelViewType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("ViewList", 0) && m_ViewList != nullptr)
            m_ViewList->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("ForceSaveRules", m_ForceSaveRules, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Level", m_Level.c_str(), 0);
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

bool ConfigLevelViewType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ViewList")
            {
                if (m_ViewList == nullptr)
                    m_ViewList = new ViewListType(false);
                m_ViewList->SetContainerName("ViewList");
                m_ViewList->SetFeatureID(GetFeatureID());
                m_ViewList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ForceSaveRules")
                m_ForceSaveRules = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
        }
        m_Level = m_ContainedData->GetAttribValue(pNode, "Level");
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

void ConfigLevelViewType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigLevelViewType& self = static_cast<ConfigLevelViewType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Level", self.m_Level);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Level"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("ForceSaveRules"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ViewList"))
            reader.ReadChildObject(self.m_ViewList, "ViewList", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ForceSaveRules"))
            self.m_ForceSaveRules = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kConfigLevelViewTypeText(typeid(ConfigLevelViewType), &ConfigLevelViewType::WriteMembersText);
const DataEventRegistration kConfigLevelViewTypeEvents(typeid(ConfigLevelViewType), &ConfigLevelViewType::ReadMemberEvents);
} // namespace

void ConfigLevelViewType::ResetDataMembers()
{
    if (m_ViewList != nullptr)
        m_ViewList->ResetDataMembers();
    m_ForceSaveRules = true;
    m_Level = "";
}

ViewListType* ConfigLevelViewType::GetViewList()
{
    return m_ViewList;
}

void ConfigLevelViewType::SetViewList(ViewListType* szNew)
{
    if (m_ViewList != szNew)
        delete m_ViewList;
    m_ViewList = szNew;
}

bool ConfigLevelViewType::GetForceSaveRules()
{
    return m_ForceSaveRules;
}

void ConfigLevelViewType::SetForceSaveRules(bool bNew)
{
    m_ForceSaveRules = bNew;
}

zelkString ConfigLevelViewType::GetLevel()
{
    return m_Level;
}

void ConfigLevelViewType::SetLevel(const char* szNew)
{
    m_Level = szNew;
}

bool ConfigLevelViewType::AutoFillTypeInfo()
{
    return true;
}

void ConfigLevelViewType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Level"}, &QuoteXPathValue));
}

void ConfigLevelViewType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ViewList != nullptr)
        m_ViewList->ReleaseDocumentReference(pData);
}
