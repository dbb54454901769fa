// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConstraintType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ChoiceConstraintType.h"
#include "ConfigSchemaDefType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ReferenceListConstraintType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataListDefType.h"
#include "XMLDataWrapper.h"

// ConstraintType

ConstraintType::ConstraintType(bool bBuildFromScratch)
    : ConstraintType(bBuildFromScratch, "Constraint")
{
}

ConstraintType::ConstraintType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_SchemaDef(nullptr), m_XMLDataListDef(nullptr)
{
}

ConstraintType::~ConstraintType()
{
    ClearChoice();
    ClearReferenceListConstraint();
    delete m_SchemaDef;
    delete m_XMLDataListDef;
}

zelkString ConstraintType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void ConstraintType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString ConstraintType::GetBaseType()
{
    return "ConstraintType";
}

void ConstraintType::GetProperties(ParameterList& pList)
{
    pList.Add(m_MinValue.c_str(), ParameterList::dcString, "MinValue", false);
    pList.Add(m_MaxValue.c_str(), ParameterList::dcString, "MaxValue", false);
    pList.Add(m_MinLength.c_str(), ParameterList::dcString, "MinLength", false);
    pList.Add(m_MaxLength.c_str(), ParameterList::dcString, "MaxLength", false);
    pList.Add(m_SystemValue.c_str(), ParameterList::dcString, "SystemValue", false);
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
}

bool ConstraintType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("MinValue", 0))
                m_MinValue = pMergeData->GetDataStr("MinValue", 0);
            if (pMergeData->NodeExists("MaxValue", 0))
                m_MaxValue = pMergeData->GetDataStr("MaxValue", 0);
            if (pMergeData->NodeExists("MinLength", 0))
                m_MinLength = pMergeData->GetDataStr("MinLength", 0);
            if (pMergeData->NodeExists("MaxLength", 0))
                m_MaxLength = pMergeData->GetDataStr("MaxLength", 0);
            if (pMergeData->NodeExists("SystemValue", 0))
                m_SystemValue = pMergeData->GetDataStr("SystemValue", 0);
            {
                const zelkString sListId = element.Query() + "/Choice";
                if (pMergeData->LoadNodeList("Choice", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddChoice(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/ReferenceListConstraint";
                if (pMergeData->LoadNodeList("ReferenceListConstraint", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddReferenceListConstraint(pMergeData, nullptr);
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("SchemaDef", 0))
            {
                pMergeData->SelectNode("SchemaDef", 0);
                if (m_SchemaDef != nullptr && m_SchemaDef->Valid())
                {
                    m_SchemaDef->SetContainerName("SchemaDef");
                    m_SchemaDef->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_SchemaDef == nullptr)
                        m_SchemaDef = new ConfigSchemaDefType(false);
                    m_SchemaDef->SetContainerName("SchemaDef");
                    m_SchemaDef->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_SchemaDef->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("XMLDataListDef", 0))
            {
                pMergeData->SelectNode("XMLDataListDef", 0);
                if (m_XMLDataListDef != nullptr && m_XMLDataListDef->Valid())
                {
                    m_XMLDataListDef->SetContainerName("XMLDataListDef");
                    m_XMLDataListDef->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_XMLDataListDef == nullptr)
                        m_XMLDataListDef = new XMLDataListDefType(false);
                    m_XMLDataListDef->SetContainerName("XMLDataListDef");
                    m_XMLDataListDef->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_XMLDataListDef->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("@Type", 0))
                m_Type = pMergeData->GetDataStr("@Type", 0);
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

zelkString ConstraintType::GetAttributeList()
{
    zelkString sList = "@Type=" + QuoteXPathValue(m_Type) + " ";
    return sList;
}

ParameterList* ConstraintType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    return pList;
}

TypedDataContainer* ConstraintType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConstraintType* pCopy = new ConstraintType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool ConstraintType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "MinValue", m_MinValue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "MaxValue", m_MaxValue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "MinLength", m_MinLength);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "MaxLength", m_MaxLength);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SystemValue", m_SystemValue);
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_ChoiceList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        nPosition = 1;
        for (TypedDataContainer* pEntry : m_ReferenceListConstraintList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        if (m_SchemaDef != nullptr)
            bResult = m_SchemaDef->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_XMLDataListDef != nullptr)
            bResult = m_XMLDataListDef->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool ConstraintType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "MinValue", m_MinValue);
        bResult &= CreateTextNode(pElement, element.Document(), "MaxValue", m_MaxValue);
        bResult &= CreateTextNode(pElement, element.Document(), "MinLength", m_MinLength);
        bResult &= CreateTextNode(pElement, element.Document(), "MaxLength", m_MaxLength);
        bResult &= CreateTextNode(pElement, element.Document(), "SystemValue", m_SystemValue);
        for (TypedDataContainer* pEntry : m_ChoiceList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_ReferenceListConstraintList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_SchemaDef != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_SchemaDef->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_XMLDataListDef != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_XMLDataListDef->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool ConstraintType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConstraintType& self = static_cast<ConstraintType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Type", self.m_Type.c_str());
        return true;
    }
    if (!writer.Text("MinValue", self.m_MinValue))
        return false;
    if (!writer.Text("MaxValue", self.m_MaxValue))
        return false;
    if (!writer.Text("MinLength", self.m_MinLength))
        return false;
    if (!writer.Text("MaxLength", self.m_MaxLength))
        return false;
    if (!writer.Text("SystemValue", self.m_SystemValue))
        return false;
    for (TypedDataContainer* pEntry : self.m_ChoiceList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_ReferenceListConstraintList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    if (self.m_SchemaDef != nullptr && !writer.Child(*self.m_SchemaDef))
        return false;
    if (self.m_XMLDataListDef != nullptr && !writer.Child(*self.m_XMLDataListDef))
        return false;
    return true;
}

bool ConstraintType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("MinValue", m_MinValue.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("MaxValue", m_MaxValue.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("MinLength", m_MinLength.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("MaxLength", m_MaxLength.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SystemValue", m_SystemValue.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/Choice";
            if (m_ContainedData->LoadNodeList("Choice", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_ChoiceList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_ChoiceList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        {
            const zelkString sListId = element.Query() + "/ReferenceListConstraint";
            if (m_ContainedData->LoadNodeList("ReferenceListConstraint", sListId.c_str(), 0))
            {
                for (size_t i = 0; i < m_ReferenceListConstraintList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_ReferenceListConstraintList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        if (m_ContainedData->SelectNode("SchemaDef", 0) && m_SchemaDef != nullptr)
            m_SchemaDef->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("XMLDataListDef", 0) && m_XMLDataListDef != nullptr)
            m_XMLDataListDef->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Type", m_Type.c_str(), 0);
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

bool ConstraintType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "MinValue")
                m_MinValue = m_ContainedData->GetStringValue(pChild);
            if (sName == "MaxValue")
                m_MaxValue = m_ContainedData->GetStringValue(pChild);
            if (sName == "MinLength")
                m_MinLength = m_ContainedData->GetStringValue(pChild);
            if (sName == "MaxLength")
                m_MaxLength = m_ContainedData->GetStringValue(pChild);
            if (sName == "SystemValue")
                m_SystemValue = m_ContainedData->GetStringValue(pChild);
            if (sName == "Choice")
                AddChoice(m_ContainedData, pChild);
            if (sName == "ReferenceListConstraint")
                AddReferenceListConstraint(m_ContainedData, pChild);
            if (sName == "SchemaDef")
            {
                if (m_SchemaDef == nullptr)
                    m_SchemaDef = new ConfigSchemaDefType(false);
                m_SchemaDef->SetContainerName("SchemaDef");
                m_SchemaDef->SetFeatureID(GetFeatureID());
                m_SchemaDef->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "XMLDataListDef")
            {
                if (m_XMLDataListDef == nullptr)
                    m_XMLDataListDef = new XMLDataListDefType(false);
                m_XMLDataListDef->SetContainerName("XMLDataListDef");
                m_XMLDataListDef->SetFeatureID(GetFeatureID());
                m_XMLDataListDef->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Type = m_ContainedData->GetAttribValue(pNode, "Type");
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

void ConstraintType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConstraintType& self = static_cast<ConstraintType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Type", self.m_Type);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Type"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("MinValue") || reader.ChildIs("MaxValue") || reader.ChildIs("MinLength") ||
            reader.ChildIs("MaxLength") || reader.ChildIs("SystemValue"))
            reader.ReadChildValue();
        else if (reader.ChildIs("Choice"))
            reader.ReadChildEntry(self.NewChoiceEntry());
        else if (reader.ChildIs("ReferenceListConstraint"))
            reader.ReadChildEntry(self.NewReferenceListConstraintEntry());
        else if (reader.ChildIs("SchemaDef"))
            reader.ReadChildObject(self.m_SchemaDef, "SchemaDef", self.m_sFeatureID);
        else if (reader.ChildIs("XMLDataListDef"))
            reader.ReadChildObject(self.m_XMLDataListDef, "XMLDataListDef", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("MinValue"))
            self.m_MinValue = reader.ChildValue();
        else if (reader.ChildIs("MaxValue"))
            self.m_MaxValue = reader.ChildValue();
        else if (reader.ChildIs("MinLength"))
            self.m_MinLength = reader.ChildValue();
        else if (reader.ChildIs("MaxLength"))
            self.m_MaxLength = reader.ChildValue();
        else if (reader.ChildIs("SystemValue"))
            self.m_SystemValue = reader.ChildValue();
        else if (reader.ChildIs("Choice"))
            DataClassSupport::AppendToList(self.m_ChoiceList, reader.TakeChildEntry<ChoiceConstraintType>());
        else if (reader.ChildIs("ReferenceListConstraint"))
            DataClassSupport::AppendToList(self.m_ReferenceListConstraintList, reader.TakeChildEntry<ReferenceListConstraintType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kConstraintTypeText(typeid(ConstraintType), &ConstraintType::WriteMembersText);
const DataEventRegistration kConstraintTypeEvents(typeid(ConstraintType), &ConstraintType::ReadMemberEvents);
} // namespace

void ConstraintType::ResetDataMembers()
{
    m_MinValue = "";
    m_MaxValue = "";
    m_MinLength = "";
    m_MaxLength = "";
    m_SystemValue = "";
    ClearChoice();
    ClearReferenceListConstraint();
    if (m_SchemaDef != nullptr)
        m_SchemaDef->ResetDataMembers();
    if (m_XMLDataListDef != nullptr)
        m_XMLDataListDef->ResetDataMembers();
    m_Type = "";
}

zelkString ConstraintType::GetMinValue()
{
    return m_MinValue;
}

void ConstraintType::SetMinValue(const char* szNew)
{
    m_MinValue = szNew;
}

zelkString ConstraintType::GetMaxValue()
{
    return m_MaxValue;
}

void ConstraintType::SetMaxValue(const char* szNew)
{
    m_MaxValue = szNew;
}

zelkString ConstraintType::GetMinLength()
{
    return m_MinLength;
}

void ConstraintType::SetMinLength(const char* szNew)
{
    m_MinLength = szNew;
}

zelkString ConstraintType::GetMaxLength()
{
    return m_MaxLength;
}

void ConstraintType::SetMaxLength(const char* szNew)
{
    m_MaxLength = szNew;
}

zelkString ConstraintType::GetSystemValue()
{
    return m_SystemValue;
}

void ConstraintType::SetSystemValue(const char* szNew)
{
    m_SystemValue = szNew;
}

int ConstraintType::GetChoiceLength()
{
    return static_cast<int>(m_ChoiceList.size());
}

ChoiceConstraintType* ConstraintType::GetChoice(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_ChoiceList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_ChoiceList.size()))
    {
        ChoiceConstraintType* pEntry = new ChoiceConstraintType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "Choice",
                                      "ChoiceConstraintType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("Choice");
        m_ChoiceList.push_back(pEntry);
    }
    return static_cast<ChoiceConstraintType*>(m_ChoiceList[static_cast<size_t>(Index)]);
}

void ConstraintType::AddNewChoice(ChoiceConstraintType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("Choice");
    m_ChoiceList.push_back(szNew);
}

int ConstraintType::GetReferenceListConstraintLength()
{
    return static_cast<int>(m_ReferenceListConstraintList.size());
}

ReferenceListConstraintType* ConstraintType::GetReferenceListConstraint(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_ReferenceListConstraintList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_ReferenceListConstraintList.size()))
    {
        ReferenceListConstraintType* pEntry = new ReferenceListConstraintType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "ReferenceListConstraint",
                                      "ReferenceListConstraintType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("ReferenceListConstraint");
        m_ReferenceListConstraintList.push_back(pEntry);
    }
    return static_cast<ReferenceListConstraintType*>(m_ReferenceListConstraintList[static_cast<size_t>(Index)]);
}

void ConstraintType::AddNewReferenceListConstraint(ReferenceListConstraintType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("ReferenceListConstraint");
    m_ReferenceListConstraintList.push_back(szNew);
}

ConfigSchemaDefType* ConstraintType::GetSchemaDef()
{
    return m_SchemaDef;
}

void ConstraintType::SetSchemaDef(ConfigSchemaDefType* szNew)
{
    if (m_SchemaDef != szNew)
        delete m_SchemaDef;
    m_SchemaDef = szNew;
}

XMLDataListDefType* ConstraintType::GetXMLDataListDef()
{
    return m_XMLDataListDef;
}

void ConstraintType::SetXMLDataListDef(XMLDataListDefType* szNew)
{
    if (m_XMLDataListDef != szNew)
        delete m_XMLDataListDef;
    m_XMLDataListDef = szNew;
}

zelkString ConstraintType::GetType()
{
    return m_Type;
}

void ConstraintType::SetType(const char* szNew)
{
    m_Type = szNew;
}

bool ConstraintType::AutoFillTypeInfo()
{
    return true;
}

bool ConstraintType::AddChoice(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    ChoiceConstraintType* pEntry = NewChoiceEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_ChoiceList, pEntry);
    return true;
}

ChoiceConstraintType* ConstraintType::NewChoiceEntry()
{
    ChoiceConstraintType* pEntry = MakeNamed<ChoiceConstraintType>(m_bBuildFromScratch, "Choice");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void ConstraintType::ClearChoice()
{
    DataClassSupport::DeleteEntries(m_ChoiceList);
}

bool ConstraintType::AddReferenceListConstraint(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    ReferenceListConstraintType* pEntry = NewReferenceListConstraintEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_ReferenceListConstraintList, pEntry);
    return true;
}

ReferenceListConstraintType* ConstraintType::NewReferenceListConstraintEntry()
{
    ReferenceListConstraintType* pEntry = MakeNamed<ReferenceListConstraintType>(m_bBuildFromScratch, "ReferenceListConstraint");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void ConstraintType::ClearReferenceListConstraint()
{
    DataClassSupport::DeleteEntries(m_ReferenceListConstraintList);
}

void ConstraintType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Type"}, &QuoteXPathValue));
}

void ConstraintType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ChoiceList)
    {
        if (pEntry != nullptr)
            static_cast<ChoiceConstraintType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    for (TypedDataContainer* pEntry : m_ReferenceListConstraintList)
    {
        if (pEntry != nullptr)
            static_cast<ReferenceListConstraintType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    if (m_SchemaDef != nullptr)
        m_SchemaDef->ReleaseDocumentReference(pData);
    if (m_XMLDataListDef != nullptr)
        m_XMLDataListDef->ReleaseDocumentReference(pData);
}
