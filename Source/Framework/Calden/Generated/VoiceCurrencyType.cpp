// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "VoiceCurrencyType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// VoiceCurrencyType

VoiceCurrencyType::VoiceCurrencyType(bool bBuildFromScratch)
    : VoiceCurrencyType(bBuildFromScratch, "VoiceCurrency")
{
}

VoiceCurrencyType::VoiceCurrencyType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_plural(0)
{
}

VoiceCurrencyType::~VoiceCurrencyType()
{
}

zelkString VoiceCurrencyType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void VoiceCurrencyType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString VoiceCurrencyType::GetBaseType()
{
    return "VoiceCurrencyType";
}

void VoiceCurrencyType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Key.c_str(), ParameterList::dcString, "Key", false);
    pList.Add(m_index.c_str(), ParameterList::dcString, "index", false);
    pList.Add(m_type.c_str(), ParameterList::dcString, "type", false);
    pList.Add(SupportFunc::GetStrValue(m_plural).c_str(), ParameterList::dcString, "plural", false);
}

bool VoiceCurrencyType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Key", 0))
                m_Key = pMergeData->GetDataStr("Key", 0);
            if (pMergeData->NodeExists("@index", 0))
                m_index = pMergeData->GetDataStr("@index", 0);
            if (pMergeData->NodeExists("@type", 0))
                m_type = pMergeData->GetDataStr("@type", 0);
            if (pMergeData->NodeExists("@plural", 0))
                m_plural = pMergeData->GetDataInt("@plural", 0);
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

zelkString VoiceCurrencyType::GetAttributeList()
{
    zelkString sList = "@index=" + QuoteXPathValue(m_index) + " ";
    sList += " and @type=" + QuoteXPathValue(m_type) + " ";
    sList += " and @plural=" + QuoteXPathValue(SupportFunc::GetStrValue(m_plural)) + " ";
    return sList;
}

ParameterList* VoiceCurrencyType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_index.c_str(), ParameterList::dcString, "index", false);
    pList->Add(m_type.c_str(), ParameterList::dcString, "type", false);
    pList->Add(SupportFunc::GetStrValue(m_plural).c_str(), ParameterList::dcString, "plural", false);
    return pList;
}

TypedDataContainer* VoiceCurrencyType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    VoiceCurrencyType* pCopy = new VoiceCurrencyType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool VoiceCurrencyType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Key", m_Key);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool VoiceCurrencyType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Key", m_Key);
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

bool VoiceCurrencyType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    VoiceCurrencyType& self = static_cast<VoiceCurrencyType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("index", self.m_index.c_str());
        writer.Attribute("type", self.m_type.c_str());
        writer.Attribute("plural", SupportFunc::GetStrValue(self.m_plural).c_str());
        return true;
    }
    if (!writer.Text("Key", self.m_Key))
        return false;
    return true;
}

bool VoiceCurrencyType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Key", m_Key.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@index", m_index.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@type", m_type.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("@plural", m_plural, 0);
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

bool VoiceCurrencyType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Key")
                m_Key = m_ContainedData->GetStringValue(pChild);
        }
        m_index = m_ContainedData->GetAttribValue(pNode, "index");
        m_type = m_ContainedData->GetAttribValue(pNode, "type");
        m_plural = SupportFunc::GetIntValue(m_ContainedData->GetAttribValue(pNode, "plural"));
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

void VoiceCurrencyType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    VoiceCurrencyType& self = static_cast<VoiceCurrencyType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("index", self.m_index);
        reader.ReadAttribute("type", self.m_type);
        self.m_plural = SupportFunc::GetIntValue(reader.Attribute("plural"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"index", "type", "plural"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Key"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Key"))
            self.m_Key = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kVoiceCurrencyTypeText(typeid(VoiceCurrencyType), &VoiceCurrencyType::WriteMembersText);
const DataEventRegistration kVoiceCurrencyTypeEvents(typeid(VoiceCurrencyType), &VoiceCurrencyType::ReadMemberEvents);
} // namespace

void VoiceCurrencyType::ResetDataMembers()
{
    m_Key = "";
    m_index = "";
    m_type = "";
    m_plural = 0;
}

zelkString VoiceCurrencyType::GetKey()
{
    return m_Key;
}

void VoiceCurrencyType::SetKey(const char* szNew)
{
    m_Key = szNew;
}

zelkString VoiceCurrencyType::Getindex()
{
    return m_index;
}

void VoiceCurrencyType::Setindex(const char* szNew)
{
    m_index = szNew;
}

zelkString VoiceCurrencyType::Gettype()
{
    return m_type;
}

void VoiceCurrencyType::Settype(const char* szNew)
{
    m_type = szNew;
}

int VoiceCurrencyType::Getplural()
{
    return m_plural;
}

void VoiceCurrencyType::Setplural(int nNew)
{
    m_plural = nNew;
}

bool VoiceCurrencyType::AutoFillTypeInfo()
{
    return true;
}

void VoiceCurrencyType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"index", "type", "plural"}, &QuoteXPathValue));
}
