// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AbstractMethodDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AbstractMethodDefType

AbstractMethodDefType::AbstractMethodDefType(bool bBuildFromScratch)
    : AbstractMethodDefType(bBuildFromScratch, "AbstractMethod")
{
}

AbstractMethodDefType::AbstractMethodDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

AbstractMethodDefType::~AbstractMethodDefType()
{
}

zelkString AbstractMethodDefType::GetElementPredicate()
{
    return zelkString();
}

void AbstractMethodDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString AbstractMethodDefType::GetBaseType()
{
    return "AbstractMethodDefType";
}

void AbstractMethodDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ClassName.c_str(), ParameterList::dcString, "ClassName", false);
    pList.Add(m_Method.c_str(), ParameterList::dcString, "Method", false);
}

bool AbstractMethodDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("ClassName", 0))
                m_ClassName = pMergeData->GetDataStr("ClassName", 0);
            if (pMergeData->NodeExists("Method", 0))
                m_Method = pMergeData->GetDataStr("Method", 0);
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

zelkString AbstractMethodDefType::GetAttributeList()
{
    return zelkString();
}

ParameterList* AbstractMethodDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* AbstractMethodDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AbstractMethodDefType* pCopy = new AbstractMethodDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool AbstractMethodDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ClassName", m_ClassName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Method", m_Method);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool AbstractMethodDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ClassName", m_ClassName);
        bResult &= CreateTextNode(pElement, element.Document(), "Method", m_Method);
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

bool AbstractMethodDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AbstractMethodDefType& self = static_cast<AbstractMethodDefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("ClassName", self.m_ClassName))
        return false;
    if (!writer.Text("Method", self.m_Method))
        return false;
    return true;
}

bool AbstractMethodDefType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("ClassName", m_ClassName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Method", m_Method.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool AbstractMethodDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ClassName")
                m_ClassName = m_ContainedData->GetStringValue(pChild);
            if (sName == "Method")
                m_Method = m_ContainedData->GetStringValue(pChild);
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

void AbstractMethodDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AbstractMethodDefType& self = static_cast<AbstractMethodDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ClassName") || reader.ChildIs("Method"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ClassName"))
            self.m_ClassName = reader.ChildValue();
        else if (reader.ChildIs("Method"))
            self.m_Method = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kAbstractMethodDefTypeText(typeid(AbstractMethodDefType), &AbstractMethodDefType::WriteMembersText);
const DataEventRegistration kAbstractMethodDefTypeEvents(typeid(AbstractMethodDefType), &AbstractMethodDefType::ReadMemberEvents);
} // namespace

void AbstractMethodDefType::ResetDataMembers()
{
    m_ClassName = "";
    m_Method = "";
}

zelkString AbstractMethodDefType::GetClassName()
{
    return m_ClassName;
}

void AbstractMethodDefType::SetClassName(const char* szNew)
{
    m_ClassName = szNew;
}

zelkString AbstractMethodDefType::GetMethod()
{
    return m_Method;
}

void AbstractMethodDefType::SetMethod(const char* szNew)
{
    m_Method = szNew;
}

bool AbstractMethodDefType::AutoFillTypeInfo()
{
    return true;
}
