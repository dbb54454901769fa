// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureRefMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "InterfaceSpecificPropertiesType.h"
#include "PresetDefaultListType.h"
#include "StructureDataMappingListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureRefMapType

StructureRefMapType::StructureRefMapType(bool bBuildFromScratch)
    : StructureRefMapType(bBuildFromScratch, "StructureRefMap")
{
}

StructureRefMapType::StructureRefMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_InterfaceSpecificProperties(nullptr), m_PresetDefaults(nullptr), m_DataMappingList(nullptr)
{
}

StructureRefMapType::~StructureRefMapType()
{
    ClearDoc();
    delete m_InterfaceSpecificProperties;
    delete m_PresetDefaults;
    delete m_DataMappingList;
}

zelkString StructureRefMapType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StructureRefMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StructureRefMapType::GetBaseType()
{
    return "StructureRefMapType";
}

void StructureRefMapType::GetProperties(ParameterList& pList)
{
    pList.Add(m_RefType.c_str(), ParameterList::dcString, "RefType", false);
    pList.Add(m_RootElement.c_str(), ParameterList::dcString, "RootElement", false);
    pList.Add(m_StructurePacket.c_str(), ParameterList::dcString, "StructurePacket", false);
    pList.Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
}

bool StructureRefMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("RefType", 0))
                m_RefType = pMergeData->GetDataStr("RefType", 0);
            if (pMergeData->NodeExists("RootElement", 0))
                m_RootElement = pMergeData->GetDataStr("RootElement", 0);
            if (pMergeData->NodeExists("StructurePacket", 0))
                m_StructurePacket = pMergeData->GetDataStr("StructurePacket", 0);
            if (pMergeData->NodeExists("InterfaceSpecificProperties", 0))
            {
                pMergeData->SelectNode("InterfaceSpecificProperties", 0);
                if (m_InterfaceSpecificProperties != nullptr && m_InterfaceSpecificProperties->Valid())
                {
                    m_InterfaceSpecificProperties->SetContainerName("InterfaceSpecificProperties");
                    m_InterfaceSpecificProperties->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_InterfaceSpecificProperties == nullptr)
                        m_InterfaceSpecificProperties = new InterfaceSpecificPropertiesType(false);
                    m_InterfaceSpecificProperties->SetContainerName("InterfaceSpecificProperties");
                    m_InterfaceSpecificProperties->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_InterfaceSpecificProperties->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("PresetDefaults", 0))
            {
                pMergeData->SelectNode("PresetDefaults", 0);
                if (m_PresetDefaults != nullptr && m_PresetDefaults->Valid())
                {
                    m_PresetDefaults->SetContainerName("PresetDefaults");
                    m_PresetDefaults->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_PresetDefaults == nullptr)
                        m_PresetDefaults = new PresetDefaultListType(false);
                    m_PresetDefaults->SetContainerName("PresetDefaults");
                    m_PresetDefaults->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_PresetDefaults->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("DataMappingList", 0))
            {
                pMergeData->SelectNode("DataMappingList", 0);
                if (m_DataMappingList != nullptr && m_DataMappingList->Valid())
                {
                    m_DataMappingList->SetContainerName("DataMappingList");
                    m_DataMappingList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_DataMappingList == nullptr)
                        m_DataMappingList = new StructureDataMappingListType(false);
                    m_DataMappingList->SetContainerName("DataMappingList");
                    m_DataMappingList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_DataMappingList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("@Index", 0))
                m_Index = pMergeData->GetDataStr("@Index", 0);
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

zelkString StructureRefMapType::GetAttributeList()
{
    zelkString sList = "@Index=" + QuoteXPathValue(m_Index) + " ";
    return sList;
}

ParameterList* StructureRefMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
    return pList;
}

TypedDataContainer* StructureRefMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructureRefMapType* pCopy = new StructureRefMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructureRefMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RefType", m_RefType);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RootElement", m_RootElement);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "StructurePacket", m_StructurePacket);
        if (m_InterfaceSpecificProperties != nullptr)
            bResult = m_InterfaceSpecificProperties->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_PresetDefaults != nullptr)
            bResult = m_PresetDefaults->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_DataMappingList != nullptr)
            bResult = m_DataMappingList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StructureRefMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "Doc", GetSimpleTypeData(pText),
                                                  "Index", pText->ElementName);
        }
        bResult &= CreateTextNode(pElement, element.Document(), "RefType", m_RefType);
        bResult &= CreateTextNode(pElement, element.Document(), "RootElement", m_RootElement);
        bResult &= CreateTextNode(pElement, element.Document(), "StructurePacket", m_StructurePacket);
        if (m_InterfaceSpecificProperties != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_InterfaceSpecificProperties->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_PresetDefaults != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_PresetDefaults->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_DataMappingList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_DataMappingList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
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

bool StructureRefMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructureRefMapType& self = static_cast<StructureRefMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Index", self.m_Index.c_str());
        return true;
    }
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    if (!writer.Text("RefType", self.m_RefType))
        return false;
    if (!writer.Text("RootElement", self.m_RootElement))
        return false;
    if (!writer.Text("StructurePacket", self.m_StructurePacket))
        return false;
    if (self.m_InterfaceSpecificProperties != nullptr && !writer.Child(*self.m_InterfaceSpecificProperties))
        return false;
    if (self.m_PresetDefaults != nullptr && !writer.Child(*self.m_PresetDefaults))
        return false;
    if (self.m_DataMappingList != nullptr && !writer.Child(*self.m_DataMappingList))
        return false;
    return true;
}

bool StructureRefMapType::UpdateContainedData()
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
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("RefType", m_RefType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("RootElement", m_RootElement.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("StructurePacket", m_StructurePacket.c_str(), 0);
        element.Reactivate();
        if (m_ContainedData->SelectNode("InterfaceSpecificProperties", 0) && m_InterfaceSpecificProperties != nullptr)
            m_InterfaceSpecificProperties->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("PresetDefaults", 0) && m_PresetDefaults != nullptr)
            m_PresetDefaults->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("DataMappingList", 0) && m_DataMappingList != nullptr)
            m_DataMappingList->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Index", m_Index.c_str(), 0);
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

bool StructureRefMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            if (sName == "RefType")
                m_RefType = m_ContainedData->GetStringValue(pChild);
            if (sName == "RootElement")
                m_RootElement = m_ContainedData->GetStringValue(pChild);
            if (sName == "StructurePacket")
                m_StructurePacket = m_ContainedData->GetStringValue(pChild);
            if (sName == "InterfaceSpecificProperties")
            {
                if (m_InterfaceSpecificProperties == nullptr)
                    m_InterfaceSpecificProperties = new InterfaceSpecificPropertiesType(false);
                m_InterfaceSpecificProperties->SetContainerName("InterfaceSpecificProperties");
                m_InterfaceSpecificProperties->SetFeatureID(GetFeatureID());
                m_InterfaceSpecificProperties->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "PresetDefaults")
            {
                if (m_PresetDefaults == nullptr)
                    m_PresetDefaults = new PresetDefaultListType(false);
                m_PresetDefaults->SetContainerName("PresetDefaults");
                m_PresetDefaults->SetFeatureID(GetFeatureID());
                m_PresetDefaults->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "DataMappingList")
            {
                if (m_DataMappingList == nullptr)
                    m_DataMappingList = new StructureDataMappingListType(false);
                m_DataMappingList->SetContainerName("DataMappingList");
                m_DataMappingList->SetFeatureID(GetFeatureID());
                m_DataMappingList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Index = m_ContainedData->GetAttribValue(pNode, "Index");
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

void StructureRefMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureRefMapType& self = static_cast<StructureRefMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Index", self.m_Index);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Doc") || reader.ChildIs("RefType") || reader.ChildIs("RootElement") ||
            reader.ChildIs("StructurePacket"))
            reader.ReadChildValue();
        else if (reader.ChildIs("InterfaceSpecificProperties"))
            reader.ReadChildObject(self.m_InterfaceSpecificProperties, "InterfaceSpecificProperties", self.m_sFeatureID);
        else if (reader.ChildIs("PresetDefaults"))
            reader.ReadChildObject(self.m_PresetDefaults, "PresetDefaults", self.m_sFeatureID);
        else if (reader.ChildIs("DataMappingList"))
            reader.ReadChildObject(self.m_DataMappingList, "DataMappingList", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("RefType"))
            self.m_RefType = reader.ChildValue();
        else if (reader.ChildIs("RootElement"))
            self.m_RootElement = reader.ChildValue();
        else if (reader.ChildIs("StructurePacket"))
            self.m_StructurePacket = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructureRefMapTypeText(typeid(StructureRefMapType), &StructureRefMapType::WriteMembersText);
const DataEventRegistration kStructureRefMapTypeEvents(typeid(StructureRefMapType), &StructureRefMapType::ReadMemberEvents);
} // namespace

void StructureRefMapType::ResetDataMembers()
{
    ClearDoc();
    m_RefType = "";
    m_RootElement = "";
    m_StructurePacket = "";
    if (m_InterfaceSpecificProperties != nullptr)
        m_InterfaceSpecificProperties->ResetDataMembers();
    if (m_PresetDefaults != nullptr)
        m_PresetDefaults->ResetDataMembers();
    if (m_DataMappingList != nullptr)
        m_DataMappingList->ResetDataMembers();
    m_Index = "";
}

int StructureRefMapType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StructureRefMapType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StructureRefMapType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

zelkString StructureRefMapType::GetRefType()
{
    return m_RefType;
}

void StructureRefMapType::SetRefType(const char* szNew)
{
    m_RefType = szNew;
}

zelkString StructureRefMapType::GetRootElement()
{
    return m_RootElement;
}

void StructureRefMapType::SetRootElement(const char* szNew)
{
    m_RootElement = szNew;
}

zelkString StructureRefMapType::GetStructurePacket()
{
    return m_StructurePacket;
}

void StructureRefMapType::SetStructurePacket(const char* szNew)
{
    m_StructurePacket = szNew;
}

InterfaceSpecificPropertiesType* StructureRefMapType::GetInterfaceSpecificProperties()
{
    return m_InterfaceSpecificProperties;
}

void StructureRefMapType::SetInterfaceSpecificProperties(InterfaceSpecificPropertiesType* szNew)
{
    if (m_InterfaceSpecificProperties != szNew)
        delete m_InterfaceSpecificProperties;
    m_InterfaceSpecificProperties = szNew;
}

PresetDefaultListType* StructureRefMapType::GetPresetDefaults()
{
    return m_PresetDefaults;
}

void StructureRefMapType::SetPresetDefaults(PresetDefaultListType* szNew)
{
    if (m_PresetDefaults != szNew)
        delete m_PresetDefaults;
    m_PresetDefaults = szNew;
}

StructureDataMappingListType* StructureRefMapType::GetDataMappingList()
{
    return m_DataMappingList;
}

void StructureRefMapType::SetDataMappingList(StructureDataMappingListType* szNew)
{
    if (m_DataMappingList != szNew)
        delete m_DataMappingList;
    m_DataMappingList = szNew;
}

zelkString StructureRefMapType::GetIndex()
{
    return m_Index;
}

void StructureRefMapType::SetIndex(const char* szNew)
{
    m_Index = szNew;
}

bool StructureRefMapType::AutoFillTypeInfo()
{
    return true;
}

bool StructureRefMapType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StructureRefMapType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

void StructureRefMapType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Index"}, &QuoteXPathValue));
}

void StructureRefMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_InterfaceSpecificProperties != nullptr)
        m_InterfaceSpecificProperties->ReleaseDocumentReference(pData);
    if (m_PresetDefaults != nullptr)
        m_PresetDefaults->ReleaseDocumentReference(pData);
    if (m_DataMappingList != nullptr)
        m_DataMappingList->ReleaseDocumentReference(pData);
}
