// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ViewMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ViewMapType

ViewMapType::ViewMapType(bool bBuildFromScratch)
    : ViewMapType(bBuildFromScratch, "View")
{
}

ViewMapType::ViewMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Visible(false)
{
}

ViewMapType::~ViewMapType()
{
}

zelkString ViewMapType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void ViewMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ViewMapType::GetBaseType()
{
    return "ViewMapType";
}

void ViewMapType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Lookup.c_str(), ParameterList::dcString, "Lookup", false);
    pList.Add(SupportFunc::GetStrValue(m_Visible).c_str(), ParameterList::dcString, "Visible", false);
    pList.Add(m_name.c_str(), ParameterList::dcString, "name", false);
}

bool ViewMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Lookup", 0))
                m_Lookup = pMergeData->GetDataStr("Lookup", 0);
            if (pMergeData->NodeExists("Visible", 0))
                m_Visible = pMergeData->GetDataBool("Visible", 0);
            if (pMergeData->NodeExists("@name", 0))
                m_name = pMergeData->GetDataStr("@name", 0);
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

zelkString ViewMapType::GetAttributeList()
{
    zelkString sList = "@name=" + QuoteXPathValue(m_name) + " ";
    return sList;
}

ParameterList* ViewMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_name.c_str(), ParameterList::dcString, "name", false);
    return pList;
}

TypedDataContainer* ViewMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ViewMapType* pCopy = new ViewMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ViewMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Lookup", m_Lookup);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Visible", SupportFunc::GetStrValue(m_Visible));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ViewMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Lookup", m_Lookup);
        bResult &= CreateTextNode(pElement, element.Document(), "Visible", SupportFunc::GetStrValue(m_Visible));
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

bool ViewMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ViewMapType& self = static_cast<ViewMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("name", self.m_name.c_str());
        return true;
    }
    if (!writer.Text("Lookup", self.m_Lookup))
        return false;
    if (!writer.Text("Visible", SupportFunc::GetStrValue(self.m_Visible)))
        return false;
    return true;
}

bool ViewMapType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Lookup", m_Lookup.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("Visible", m_Visible, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@name", m_name.c_str(), 0);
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

bool ViewMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Lookup")
                m_Lookup = m_ContainedData->GetStringValue(pChild);
            if (sName == "Visible")
                m_Visible = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
        }
        m_name = m_ContainedData->GetAttribValue(pNode, "name");
        RememberElementPredicate(pNode);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void ViewMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ViewMapType& self = static_cast<ViewMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("name", self.m_name);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Lookup") || reader.ChildIs("Visible"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Lookup"))
            self.m_Lookup = reader.ChildValue();
        else if (reader.ChildIs("Visible"))
            self.m_Visible = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kViewMapTypeText(typeid(ViewMapType), &ViewMapType::WriteMembersText);
const DataEventRegistration kViewMapTypeEvents(typeid(ViewMapType), &ViewMapType::ReadMemberEvents);
} // namespace

void ViewMapType::ResetDataMembers()
{
    m_Lookup = "";
    m_Visible = false;
    m_name = "";
}

zelkString ViewMapType::GetLookup()
{
    return m_Lookup;
}

void ViewMapType::SetLookup(const char* szNew)
{
    m_Lookup = szNew;
}

bool ViewMapType::GetVisible()
{
    return m_Visible;
}

void ViewMapType::SetVisible(bool bNew)
{
    m_Visible = bNew;
}

zelkString ViewMapType::Getname()
{
    return m_name;
}

void ViewMapType::Setname(const char* szNew)
{
    m_name = szNew;
}

bool ViewMapType::AutoFillTypeInfo()
{
    return true;
}

void ViewMapType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"name"}, &QuoteXPathValue));
}
