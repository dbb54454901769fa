// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructDefaultType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructConditionListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructDefaultType

StructDefaultType::StructDefaultType(bool bBuildFromScratch)
    : StructDefaultType(bBuildFromScratch, "DefaultValue")
{
}

StructDefaultType::StructDefaultType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructDefaultType::~StructDefaultType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConditionalValueList, m_ConditionalValueList);
}

zelkString StructDefaultType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StructDefaultType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StructDefaultType::GetBaseType()
{
    return "StructDefaultType";
}

void StructDefaultType::GetProperties(ParameterList& pList)
{
    pList.Add(m_StructureElement.c_str(), ParameterList::dcString, "StructureElement", false);
    pList.Add(m_index.c_str(), ParameterList::dcString, "index", false);
}

bool StructDefaultType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            if (pMergeData->NodeExists("StructureElement", 0))
                m_StructureElement = pMergeData->GetDataStr("StructureElement", 0);
            {
                const zelkString sListId = element.Query() + "/ConditionalValue";
                if (pMergeData->LoadNodeList("ConditionalValue", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@index", 0);
                            MergeElement(sFeatureID, m_MapConditionalValueList, m_ConditionalValueList, pMergeData,
                                         new StructConditionListType(false), sKey, "index", "ConditionalValue");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@index", 0))
                m_index = pMergeData->GetDataStr("@index", 0);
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

zelkString StructDefaultType::GetAttributeList()
{
    zelkString sList = "@index=" + QuoteXPathValue(m_index) + " ";
    return sList;
}

ParameterList* StructDefaultType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_index.c_str(), ParameterList::dcString, "index", false);
    return pList;
}

TypedDataContainer* StructDefaultType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructDefaultType* pCopy = new StructDefaultType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructDefaultType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "StructureElement", m_StructureElement);
        for (TypedDataContainer* pEntry : m_ConditionalValueList)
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

bool StructDefaultType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "StructureElement", m_StructureElement);
        for (TypedDataContainer* pEntry : m_ConditionalValueList)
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

bool StructDefaultType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructDefaultType& self = static_cast<StructDefaultType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("index", self.m_index.c_str());
        return true;
    }
    if (!writer.Text("StructureElement", self.m_StructureElement))
        return false;
    for (TypedDataContainer* pEntry : self.m_ConditionalValueList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StructDefaultType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("StructureElement", m_StructureElement.c_str(), 0);
        element.Reactivate();
        for (TypedDataContainer* pEntry : m_ConditionalValueList)
        {
            if (pEntry == nullptr)
                continue;
            StructConditionListType* pTyped = static_cast<StructConditionListType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ConditionalValue", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@index", m_index.c_str(), 0);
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

bool StructDefaultType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "StructureElement")
                m_StructureElement = m_ContainedData->GetStringValue(pChild);
            if (sName == "ConditionalValue")
                AddConditionalValue(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "index"));
        }
        m_index = m_ContainedData->GetAttribValue(pNode, "index");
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

void StructDefaultType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructDefaultType& self = static_cast<StructDefaultType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("index", self.m_index);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("StructureElement"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ConditionalValue"))
            reader.ReadChildEntry(self.NewConditionalValueEntry(), reader.ChildAttribute("index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("StructureElement"))
            self.m_StructureElement = reader.ChildValue();
        else if (reader.ChildIs("ConditionalValue"))
            self.KeepConditionalValueEntry(reader.TakeChildEntry<StructConditionListType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructDefaultTypeText(typeid(StructDefaultType), &StructDefaultType::WriteMembersText);
const DataEventRegistration kStructDefaultTypeEvents(typeid(StructDefaultType), &StructDefaultType::ReadMemberEvents);
} // namespace

void StructDefaultType::ResetDataMembers()
{
    m_StructureElement = "";
    ClearConditionalValue();
    m_index = "";
}

zelkString StructDefaultType::GetStructureElement()
{
    return m_StructureElement;
}

void StructDefaultType::SetStructureElement(const char* szNew)
{
    m_StructureElement = szNew;
}

int StructDefaultType::GetConditionalValueLength()
{
    return static_cast<int>(m_ConditionalValueList.size());
}

StructConditionListType* StructDefaultType::GetConditionalValue(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ConditionalValueList.size()))
        return nullptr;
    return static_cast<StructConditionListType*>(m_ConditionalValueList[static_cast<size_t>(Index)]);
}

StructConditionListType* StructDefaultType::GetConditionalValue(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapConditionalValueList.getValue(sName, pEntry);
    return static_cast<StructConditionListType*>(pEntry);
}

void StructDefaultType::AddNewConditionalValue(StructConditionListType* szNew, const zelkString& sName)
{
    m_MapConditionalValueList.setValue(sName, szNew);
    m_ConditionalValueList.push_back(szNew);
}

bool StructDefaultType::RemoveConditionalValue(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConditionalValueList.begin(); it != m_ConditionalValueList.end(); ++it)
    {
        StructConditionListType* pEntry = static_cast<StructConditionListType*>(*it);
        if (pEntry == nullptr || pEntry->Getindex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConditionalValueList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapConditionalValueList, pEntry);
        delete pEntry;
        m_MapConditionalValueList.remove(sName);
        return true;
    }
    m_MapConditionalValueList.remove(sName);
    return false;
}

zelkString StructDefaultType::Getindex()
{
    return m_index;
}

void StructDefaultType::Setindex(const char* szNew)
{
    m_index = szNew;
}

bool StructDefaultType::AutoFillTypeInfo()
{
    return true;
}

bool StructDefaultType::AddConditionalValue(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StructConditionListType* pEntry = NewConditionalValueEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepConditionalValueEntry(pEntry, sName);
}

StructConditionListType* StructDefaultType::NewConditionalValueEntry()
{
    StructConditionListType* pEntry = MakeNamed<StructConditionListType>(m_bBuildFromScratch, "ConditionalValue");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StructDefaultType::KeepConditionalValueEntry(StructConditionListType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapConditionalValueList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ConditionalValue, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConditionalValueList, pEntry);
    return true;
}

void StructDefaultType::ClearConditionalValue()
{
    DataClassSupport::DeleteEntries(m_MapConditionalValueList, m_ConditionalValueList);
}

void StructDefaultType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"index"}, &QuoteXPathValue));
}

void StructDefaultType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ConditionalValueList)
    {
        if (pEntry != nullptr)
            static_cast<StructConditionListType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
