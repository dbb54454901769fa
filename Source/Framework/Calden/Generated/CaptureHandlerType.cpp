// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaptureHandlerType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CaptureHandlerType

CaptureHandlerType::CaptureHandlerType(bool bBuildFromScratch)
    : CaptureHandlerType(bBuildFromScratch, "CaptureHandler")
{
}

CaptureHandlerType::CaptureHandlerType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

CaptureHandlerType::~CaptureHandlerType()
{
}

zelkString CaptureHandlerType::GetElementPredicate()
{
    return zelkString();
}

void CaptureHandlerType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString CaptureHandlerType::GetBaseType()
{
    return "CaptureHandlerType";
}

void CaptureHandlerType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ClassFactoryMethod.c_str(), ParameterList::dcString, "ClassFactoryMethod", false);
    pList.Add(m_ReleaseDLL.c_str(), ParameterList::dcString, "ReleaseDLL", false);
    pList.Add(m_DebugDLL.c_str(), ParameterList::dcString, "DebugDLL", false);
}

bool CaptureHandlerType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("ClassFactoryMethod", 0))
                m_ClassFactoryMethod = pMergeData->GetDataStr("ClassFactoryMethod", 0);
            if (pMergeData->NodeExists("ReleaseDLL", 0))
                m_ReleaseDLL = pMergeData->GetDataStr("ReleaseDLL", 0);
            if (pMergeData->NodeExists("DebugDLL", 0))
                m_DebugDLL = pMergeData->GetDataStr("DebugDLL", 0);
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

zelkString CaptureHandlerType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CaptureHandlerType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CaptureHandlerType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CaptureHandlerType* pCopy = new CaptureHandlerType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CaptureHandlerType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ClassFactoryMethod", m_ClassFactoryMethod);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ReleaseDLL", m_ReleaseDLL);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DebugDLL", m_DebugDLL);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CaptureHandlerType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ClassFactoryMethod", m_ClassFactoryMethod);
        bResult &= CreateTextNode(pElement, element.Document(), "ReleaseDLL", m_ReleaseDLL);
        bResult &= CreateTextNode(pElement, element.Document(), "DebugDLL", m_DebugDLL);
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

bool CaptureHandlerType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CaptureHandlerType& self = static_cast<CaptureHandlerType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("ClassFactoryMethod", self.m_ClassFactoryMethod))
        return false;
    if (!writer.Text("ReleaseDLL", self.m_ReleaseDLL))
        return false;
    if (!writer.Text("DebugDLL", self.m_DebugDLL))
        return false;
    return true;
}

bool CaptureHandlerType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("ClassFactoryMethod", m_ClassFactoryMethod.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ReleaseDLL", m_ReleaseDLL.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DebugDLL", m_DebugDLL.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool CaptureHandlerType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ClassFactoryMethod")
                m_ClassFactoryMethod = m_ContainedData->GetStringValue(pChild);
            if (sName == "ReleaseDLL")
                m_ReleaseDLL = m_ContainedData->GetStringValue(pChild);
            if (sName == "DebugDLL")
                m_DebugDLL = m_ContainedData->GetStringValue(pChild);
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

void CaptureHandlerType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CaptureHandlerType& self = static_cast<CaptureHandlerType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ClassFactoryMethod") || reader.ChildIs("ReleaseDLL") || reader.ChildIs("DebugDLL"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ClassFactoryMethod"))
            self.m_ClassFactoryMethod = reader.ChildValue();
        else if (reader.ChildIs("ReleaseDLL"))
            self.m_ReleaseDLL = reader.ChildValue();
        else if (reader.ChildIs("DebugDLL"))
            self.m_DebugDLL = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCaptureHandlerTypeText(typeid(CaptureHandlerType), &CaptureHandlerType::WriteMembersText);
const DataEventRegistration kCaptureHandlerTypeEvents(typeid(CaptureHandlerType), &CaptureHandlerType::ReadMemberEvents);
} // namespace

void CaptureHandlerType::ResetDataMembers()
{
    m_ClassFactoryMethod = "";
    m_ReleaseDLL = "";
    m_DebugDLL = "";
}

zelkString CaptureHandlerType::GetClassFactoryMethod()
{
    return m_ClassFactoryMethod;
}

void CaptureHandlerType::SetClassFactoryMethod(const char* szNew)
{
    m_ClassFactoryMethod = szNew;
}

zelkString CaptureHandlerType::GetReleaseDLL()
{
    return m_ReleaseDLL;
}

void CaptureHandlerType::SetReleaseDLL(const char* szNew)
{
    m_ReleaseDLL = szNew;
}

zelkString CaptureHandlerType::GetDebugDLL()
{
    return m_DebugDLL;
}

void CaptureHandlerType::SetDebugDLL(const char* szNew)
{
    m_DebugDLL = szNew;
}

bool CaptureHandlerType::AutoFillTypeInfo()
{
    return true;
}
