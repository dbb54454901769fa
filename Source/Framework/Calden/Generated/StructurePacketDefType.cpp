// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructurePacketDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructureDataType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructurePacketDefType

StructurePacketDefType::StructurePacketDefType(bool bBuildFromScratch)
    : StructurePacketDefType(bBuildFromScratch, "StructurePacketDef")
{
}

StructurePacketDefType::StructurePacketDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructurePacketDefType::~StructurePacketDefType()
{
    ClearDoc();
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapStructureDataList, m_StructureDataList);
}

zelkString StructurePacketDefType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StructurePacketDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StructurePacketDefType::GetBaseType()
{
    return "StructurePacketDefType";
}

void StructurePacketDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

bool StructurePacketDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            {
                const zelkString sListId = element.Query() + "/StructureData";
                if (pMergeData->LoadNodeList("StructureData", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapStructureDataList, m_StructureDataList, pMergeData,
                                         new StructureDataType(false), sKey, "Name", "StructureData");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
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

zelkString StructurePacketDefType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

ParameterList* StructurePacketDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

TypedDataContainer* StructurePacketDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructurePacketDefType* pCopy = new StructurePacketDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructurePacketDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_StructureDataList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StructurePacketDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_StructureDataList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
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

bool StructurePacketDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructurePacketDefType& self = static_cast<StructurePacketDefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_StructureDataList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StructurePacketDefType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_StructureDataList)
        {
            if (pEntry == nullptr)
                continue;
            StructureDataType* pTyped = static_cast<StructureDataType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("StructureData", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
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

bool StructurePacketDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "StructureData")
                AddStructureData(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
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

void StructurePacketDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructurePacketDefType& self = static_cast<StructurePacketDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Doc"))
            reader.ReadChildValue();
        else if (reader.ChildIs("StructureData"))
            reader.ReadChildEntry(self.NewStructureDataEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("StructureData"))
            self.KeepStructureDataEntry(reader.TakeChildEntry<StructureDataType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructurePacketDefTypeText(typeid(StructurePacketDefType), &StructurePacketDefType::WriteMembersText);
const DataEventRegistration kStructurePacketDefTypeEvents(typeid(StructurePacketDefType), &StructurePacketDefType::ReadMemberEvents);
} // namespace

void StructurePacketDefType::ResetDataMembers()
{
    ClearDoc();
    ClearStructureData();
    m_Name = "";
}

int StructurePacketDefType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StructurePacketDefType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StructurePacketDefType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

int StructurePacketDefType::GetStructureDataLength()
{
    return static_cast<int>(m_StructureDataList.size());
}

StructureDataType* StructurePacketDefType::GetStructureData(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_StructureDataList.size()))
        return nullptr;
    return static_cast<StructureDataType*>(m_StructureDataList[static_cast<size_t>(Index)]);
}

StructureDataType* StructurePacketDefType::GetStructureData(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapStructureDataList.getValue(sName, pEntry);
    return static_cast<StructureDataType*>(pEntry);
}

void StructurePacketDefType::AddNewStructureData(StructureDataType* szNew, const zelkString& sName)
{
    m_MapStructureDataList.setValue(sName, szNew);
    m_StructureDataList.push_back(szNew);
}

bool StructurePacketDefType::RemoveStructureData(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_StructureDataList.begin(); it != m_StructureDataList.end(); ++it)
    {
        StructureDataType* pEntry = static_cast<StructureDataType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_StructureDataList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapStructureDataList, pEntry);
        delete pEntry;
        m_MapStructureDataList.remove(sName);
        return true;
    }
    m_MapStructureDataList.remove(sName);
    return false;
}

zelkString StructurePacketDefType::GetName()
{
    return m_Name;
}

void StructurePacketDefType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool StructurePacketDefType::AutoFillTypeInfo()
{
    return true;
}

bool StructurePacketDefType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StructurePacketDefType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

bool StructurePacketDefType::AddStructureData(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StructureDataType* pEntry = NewStructureDataEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepStructureDataEntry(pEntry, sName);
}

StructureDataType* StructurePacketDefType::NewStructureDataEntry()
{
    StructureDataType* pEntry = MakeNamed<StructureDataType>(m_bBuildFromScratch, "StructureData");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StructurePacketDefType::KeepStructureDataEntry(StructureDataType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapStructureDataList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for StructureData, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_StructureDataList, pEntry);
    return true;
}

void StructurePacketDefType::ClearStructureData()
{
    DataClassSupport::DeleteEntries(m_MapStructureDataList, m_StructureDataList);
}

void StructurePacketDefType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}

void StructurePacketDefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_StructureDataList)
    {
        if (pEntry != nullptr)
            static_cast<StructureDataType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
