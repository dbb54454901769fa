// Generated from Descriptions/CommConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CommEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CommEventTransformerListType.h"
#include "CommParametersType.h"
#include "CommTransformerType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CommEntryType

CommEntryType::CommEntryType(bool bBuildFromScratch)
    : CommEntryType(bBuildFromScratch, "CommEntry")
{
}

CommEntryType::CommEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_BinaryTransformer(nullptr), m_EventTransformerList(nullptr), m_Parameters(nullptr)
{
}

CommEntryType::~CommEntryType()
{
    delete m_BinaryTransformer;
    delete m_EventTransformerList;
    delete m_Parameters;
}

zelkString CommEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void CommEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CommEntryType::GetBaseType()
{
    return "CommEntryType";
}

void CommEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_CommHandlerFactoryName.c_str(), ParameterList::dcString, "CommHandlerFactoryName", false);
    pList.Add(m_CommHandlerFactoryMethod.c_str(), ParameterList::dcString, "CommHandlerFactoryMethod", false);
    pList.Add(m_name.c_str(), ParameterList::dcString, "name", false);
}

bool CommEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("BinaryTransformer", 0))
            {
                pMergeData->SelectNode("BinaryTransformer", 0);
                if (m_BinaryTransformer != nullptr && m_BinaryTransformer->Valid())
                {
                    m_BinaryTransformer->SetContainerName("BinaryTransformer");
                    m_BinaryTransformer->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_BinaryTransformer == nullptr)
                        m_BinaryTransformer = new CommTransformerType(false);
                    m_BinaryTransformer->SetContainerName("BinaryTransformer");
                    m_BinaryTransformer->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_BinaryTransformer->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("EventTransformerList", 0))
            {
                pMergeData->SelectNode("EventTransformerList", 0);
                if (m_EventTransformerList != nullptr && m_EventTransformerList->Valid())
                {
                    m_EventTransformerList->SetContainerName("EventTransformerList");
                    m_EventTransformerList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_EventTransformerList == nullptr)
                        m_EventTransformerList = new CommEventTransformerListType(false);
                    m_EventTransformerList->SetContainerName("EventTransformerList");
                    m_EventTransformerList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_EventTransformerList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("CommHandlerFactoryName", 0))
                m_CommHandlerFactoryName = pMergeData->GetDataStr("CommHandlerFactoryName", 0);
            if (pMergeData->NodeExists("CommHandlerFactoryMethod", 0))
                m_CommHandlerFactoryMethod = pMergeData->GetDataStr("CommHandlerFactoryMethod", 0);
            if (pMergeData->NodeExists("Parameters", 0))
            {
                pMergeData->SelectNode("Parameters", 0);
                if (m_Parameters != nullptr && m_Parameters->Valid())
                {
                    m_Parameters->SetContainerName("Parameters");
                    m_Parameters->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_Parameters == nullptr)
                        m_Parameters = new CommParametersType(false);
                    m_Parameters->SetContainerName("Parameters");
                    m_Parameters->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_Parameters->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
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
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString CommEntryType::GetAttributeList()
{
    zelkString sList = "@name=" + QuoteXPathValue(m_name) + " ";
    return sList;
}

ParameterList* CommEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_name.c_str(), ParameterList::dcString, "name", false);
    return pList;
}

TypedDataContainer* CommEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CommEntryType* pCopy = new CommEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CommEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_BinaryTransformer != nullptr)
            bResult = m_BinaryTransformer->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_EventTransformerList != nullptr)
            bResult = m_EventTransformerList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CommHandlerFactoryName", m_CommHandlerFactoryName);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CommHandlerFactoryMethod", m_CommHandlerFactoryMethod);
        if (m_Parameters != nullptr)
            bResult = m_Parameters->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CommEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        if (m_BinaryTransformer != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_BinaryTransformer->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_EventTransformerList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_EventTransformerList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "CommHandlerFactoryName", m_CommHandlerFactoryName);
        bResult &= CreateTextNode(pElement, element.Document(), "CommHandlerFactoryMethod", m_CommHandlerFactoryMethod);
        if (m_Parameters != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_Parameters->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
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

bool CommEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CommEntryType& self = static_cast<CommEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("name", self.m_name.c_str());
        return true;
    }
    if (self.m_BinaryTransformer != nullptr && !writer.Child(*self.m_BinaryTransformer))
        return false;
    if (self.m_EventTransformerList != nullptr && !writer.Child(*self.m_EventTransformerList))
        return false;
    if (!writer.Text("CommHandlerFactoryName", self.m_CommHandlerFactoryName))
        return false;
    if (!writer.Text("CommHandlerFactoryMethod", self.m_CommHandlerFactoryMethod))
        return false;
    if (self.m_Parameters != nullptr && !writer.Child(*self.m_Parameters))
        return false;
    return true;
}

bool CommEntryType::UpdateContainedData()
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
        if (m_ContainedData->SelectNode("BinaryTransformer", 0) && m_BinaryTransformer != nullptr)
            m_BinaryTransformer->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("EventTransformerList", 0) && m_EventTransformerList != nullptr)
            m_EventTransformerList->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CommHandlerFactoryName", m_CommHandlerFactoryName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CommHandlerFactoryMethod", m_CommHandlerFactoryMethod.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("Parameters", 0) && m_Parameters != nullptr)
            m_Parameters->UpdateContainedData();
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

bool CommEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "BinaryTransformer")
            {
                if (m_BinaryTransformer == nullptr)
                    m_BinaryTransformer = new CommTransformerType(false);
                m_BinaryTransformer->SetContainerName("BinaryTransformer");
                m_BinaryTransformer->SetFeatureID(GetFeatureID());
                m_BinaryTransformer->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "EventTransformerList")
            {
                if (m_EventTransformerList == nullptr)
                    m_EventTransformerList = new CommEventTransformerListType(false);
                m_EventTransformerList->SetContainerName("EventTransformerList");
                m_EventTransformerList->SetFeatureID(GetFeatureID());
                m_EventTransformerList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "CommHandlerFactoryName")
                m_CommHandlerFactoryName = m_ContainedData->GetStringValue(pChild);
            if (sName == "CommHandlerFactoryMethod")
                m_CommHandlerFactoryMethod = m_ContainedData->GetStringValue(pChild);
            if (sName == "Parameters")
            {
                if (m_Parameters == nullptr)
                    m_Parameters = new CommParametersType(false);
                m_Parameters->SetContainerName("Parameters");
                m_Parameters->SetFeatureID(GetFeatureID());
                m_Parameters->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_name = m_ContainedData->GetAttribValue(pNode, "name");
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

void CommEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CommEntryType& self = static_cast<CommEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("name", self.m_name);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("CommHandlerFactoryName") || reader.ChildIs("CommHandlerFactoryMethod"))
            reader.ReadChildValue();
        else if (reader.ChildIs("BinaryTransformer"))
            reader.ReadChildObject(self.m_BinaryTransformer, "BinaryTransformer", self.m_sFeatureID);
        else if (reader.ChildIs("EventTransformerList"))
            reader.ReadChildObject(self.m_EventTransformerList, "EventTransformerList", self.m_sFeatureID);
        else if (reader.ChildIs("Parameters"))
            reader.ReadChildObject(self.m_Parameters, "Parameters", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("CommHandlerFactoryName"))
            self.m_CommHandlerFactoryName = reader.ChildValue();
        else if (reader.ChildIs("CommHandlerFactoryMethod"))
            self.m_CommHandlerFactoryMethod = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCommEntryTypeText(typeid(CommEntryType), &CommEntryType::WriteMembersText);
const DataEventRegistration kCommEntryTypeEvents(typeid(CommEntryType), &CommEntryType::ReadMemberEvents);
} // namespace

void CommEntryType::ResetDataMembers()
{
    if (m_BinaryTransformer != nullptr)
        m_BinaryTransformer->ResetDataMembers();
    if (m_EventTransformerList != nullptr)
        m_EventTransformerList->ResetDataMembers();
    m_CommHandlerFactoryName = "";
    m_CommHandlerFactoryMethod = "";
    if (m_Parameters != nullptr)
        m_Parameters->ResetDataMembers();
    m_name = "";
}

CommTransformerType* CommEntryType::GetBinaryTransformer()
{
    return m_BinaryTransformer;
}

void CommEntryType::SetBinaryTransformer(CommTransformerType* szNew)
{
    if (m_BinaryTransformer != szNew)
        delete m_BinaryTransformer;
    m_BinaryTransformer = szNew;
}

CommEventTransformerListType* CommEntryType::GetEventTransformerList()
{
    return m_EventTransformerList;
}

void CommEntryType::SetEventTransformerList(CommEventTransformerListType* szNew)
{
    if (m_EventTransformerList != szNew)
        delete m_EventTransformerList;
    m_EventTransformerList = szNew;
}

zelkString CommEntryType::GetCommHandlerFactoryName()
{
    return m_CommHandlerFactoryName;
}

void CommEntryType::SetCommHandlerFactoryName(const char* szNew)
{
    m_CommHandlerFactoryName = szNew;
}

zelkString CommEntryType::GetCommHandlerFactoryMethod()
{
    return m_CommHandlerFactoryMethod;
}

void CommEntryType::SetCommHandlerFactoryMethod(const char* szNew)
{
    m_CommHandlerFactoryMethod = szNew;
}

CommParametersType* CommEntryType::GetParameters()
{
    return m_Parameters;
}

void CommEntryType::SetParameters(CommParametersType* szNew)
{
    if (m_Parameters != szNew)
        delete m_Parameters;
    m_Parameters = szNew;
}

zelkString CommEntryType::Getname()
{
    return m_name;
}

void CommEntryType::Setname(const char* szNew)
{
    m_name = szNew;
}

bool CommEntryType::AutoFillTypeInfo()
{
    return true;
}

void CommEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"name"}, &QuoteXPathValue));
}

void CommEntryType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_BinaryTransformer != nullptr)
        m_BinaryTransformer->ReleaseDocumentReference(pData);
    if (m_EventTransformerList != nullptr)
        m_EventTransformerList->ReleaseDocumentReference(pData);
    if (m_Parameters != nullptr)
        m_Parameters->ReleaseDocumentReference(pData);
}
