// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "EventFilterTestType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FilterPropertyTestType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "TestFilterType.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// EventFilterTestType

EventFilterTestType::EventFilterTestType(bool bBuildFromScratch)
    : EventFilterTestType(bBuildFromScratch, "EventFilterTest")
{
}

EventFilterTestType::EventFilterTestType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

EventFilterTestType::~EventFilterTestType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapFilterPropertyTestList, m_FilterPropertyTestList);
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapTestFilterList, m_TestFilterList);
}

zelkString EventFilterTestType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void EventFilterTestType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString EventFilterTestType::GetBaseType()
{
    return "EventFilterTestType";
}

void EventFilterTestType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
    pList.Add(m_Doc.c_str(), ParameterList::dcString, "Doc", false);
}

bool EventFilterTestType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/FilterPropertyTest";
                if (pMergeData->LoadNodeList("FilterPropertyTest", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapFilterPropertyTestList, m_FilterPropertyTestList, pMergeData,
                                         new FilterPropertyTestType(false), sKey, "Name", "FilterPropertyTest");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/TestFilter";
                if (pMergeData->LoadNodeList("TestFilter", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Index", 0);
                            MergeElement(sFeatureID, m_MapTestFilterList, m_TestFilterList, pMergeData,
                                         new TestFilterType(false), sKey, "Index", "TestFilter");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@Index", 0))
                m_Index = pMergeData->GetDataStr("@Index", 0);
            if (pMergeData->NodeExists("@Doc", 0))
                m_Doc = pMergeData->GetDataStr("@Doc", 0);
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

zelkString EventFilterTestType::GetAttributeList()
{
    zelkString sList = "@Index=" + QuoteXPathValue(m_Index) + " ";
    sList += " and @Doc=" + QuoteXPathValue(m_Doc) + " ";
    return sList;
}

ParameterList* EventFilterTestType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Index.c_str(), ParameterList::dcString, "Index", false);
    pList->Add(m_Doc.c_str(), ParameterList::dcString, "Doc", false);
    return pList;
}

TypedDataContainer* EventFilterTestType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    EventFilterTestType* pCopy = new EventFilterTestType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool EventFilterTestType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_FilterPropertyTestList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
        for (TypedDataContainer* pEntry : m_TestFilterList)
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

bool EventFilterTestType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_FilterPropertyTestList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        for (TypedDataContainer* pEntry : m_TestFilterList)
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

bool EventFilterTestType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    EventFilterTestType& self = static_cast<EventFilterTestType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Index", self.m_Index.c_str());
        writer.Attribute("Doc", self.m_Doc.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_FilterPropertyTestList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_TestFilterList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool EventFilterTestType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_FilterPropertyTestList)
        {
            if (pEntry == nullptr)
                continue;
            FilterPropertyTestType* pTyped = static_cast<FilterPropertyTestType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("FilterPropertyTest", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        for (TypedDataContainer* pEntry : m_TestFilterList)
        {
            if (pEntry == nullptr)
                continue;
            TestFilterType* pTyped = static_cast<TestFilterType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("TestFilter", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@Index", m_Index.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Doc", m_Doc.c_str(), 0);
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

bool EventFilterTestType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "FilterPropertyTest")
                AddFilterPropertyTest(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
            if (sName == "TestFilter")
                AddTestFilter(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Index"));
        }
        m_Index = m_ContainedData->GetAttribValue(pNode, "Index");
        m_Doc = m_ContainedData->GetAttribValue(pNode, "Doc");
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

void EventFilterTestType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    EventFilterTestType& self = static_cast<EventFilterTestType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Index", self.m_Index);
        reader.ReadAttribute("Doc", self.m_Doc);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Index", "Doc"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("FilterPropertyTest"))
            reader.ReadChildEntry(self.NewFilterPropertyTestEntry(), reader.ChildAttribute("Name"));
        else if (reader.ChildIs("TestFilter"))
            reader.ReadChildEntry(self.NewTestFilterEntry(), reader.ChildAttribute("Index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("FilterPropertyTest"))
            self.KeepFilterPropertyTestEntry(reader.TakeChildEntry<FilterPropertyTestType>(), reader.ChildKey(), false);
        else if (reader.ChildIs("TestFilter"))
            self.KeepTestFilterEntry(reader.TakeChildEntry<TestFilterType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kEventFilterTestTypeText(typeid(EventFilterTestType), &EventFilterTestType::WriteMembersText);
const DataEventRegistration kEventFilterTestTypeEvents(typeid(EventFilterTestType), &EventFilterTestType::ReadMemberEvents);
} // namespace

void EventFilterTestType::ResetDataMembers()
{
    ClearFilterPropertyTest();
    ClearTestFilter();
    m_Index = "";
    m_Doc = "";
}

int EventFilterTestType::GetFilterPropertyTestLength()
{
    return static_cast<int>(m_FilterPropertyTestList.size());
}

FilterPropertyTestType* EventFilterTestType::GetFilterPropertyTest(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_FilterPropertyTestList.size()))
        return nullptr;
    return static_cast<FilterPropertyTestType*>(m_FilterPropertyTestList[static_cast<size_t>(Index)]);
}

FilterPropertyTestType* EventFilterTestType::GetFilterPropertyTest(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapFilterPropertyTestList.getValue(sName, pEntry);
    return static_cast<FilterPropertyTestType*>(pEntry);
}

void EventFilterTestType::AddNewFilterPropertyTest(FilterPropertyTestType* szNew, const zelkString& sName)
{
    m_MapFilterPropertyTestList.setValue(sName, szNew);
    m_FilterPropertyTestList.push_back(szNew);
}

bool EventFilterTestType::RemoveFilterPropertyTest(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_FilterPropertyTestList.begin(); it != m_FilterPropertyTestList.end(); ++it)
    {
        FilterPropertyTestType* pEntry = static_cast<FilterPropertyTestType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_FilterPropertyTestList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapFilterPropertyTestList, pEntry);
        delete pEntry;
        m_MapFilterPropertyTestList.remove(sName);
        return true;
    }
    m_MapFilterPropertyTestList.remove(sName);
    return false;
}

int EventFilterTestType::GetTestFilterLength()
{
    return static_cast<int>(m_TestFilterList.size());
}

TestFilterType* EventFilterTestType::GetTestFilter(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_TestFilterList.size()))
        return nullptr;
    return static_cast<TestFilterType*>(m_TestFilterList[static_cast<size_t>(Index)]);
}

TestFilterType* EventFilterTestType::GetTestFilter(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapTestFilterList.getValue(sName, pEntry);
    return static_cast<TestFilterType*>(pEntry);
}

void EventFilterTestType::AddNewTestFilter(TestFilterType* szNew, const zelkString& sName)
{
    m_MapTestFilterList.setValue(sName, szNew);
    m_TestFilterList.push_back(szNew);
}

bool EventFilterTestType::RemoveTestFilter(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_TestFilterList.begin(); it != m_TestFilterList.end(); ++it)
    {
        TestFilterType* pEntry = static_cast<TestFilterType*>(*it);
        if (pEntry == nullptr || pEntry->GetIndex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_TestFilterList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapTestFilterList, pEntry);
        delete pEntry;
        m_MapTestFilterList.remove(sName);
        return true;
    }
    m_MapTestFilterList.remove(sName);
    return false;
}

zelkString EventFilterTestType::GetIndex()
{
    return m_Index;
}

void EventFilterTestType::SetIndex(const char* szNew)
{
    m_Index = szNew;
}

zelkString EventFilterTestType::GetDoc()
{
    return m_Doc;
}

void EventFilterTestType::SetDoc(const char* szNew)
{
    m_Doc = szNew;
}

bool EventFilterTestType::AutoFillTypeInfo()
{
    return true;
}

bool EventFilterTestType::AddFilterPropertyTest(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    FilterPropertyTestType* pEntry = NewFilterPropertyTestEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepFilterPropertyTestEntry(pEntry, sName);
}

FilterPropertyTestType* EventFilterTestType::NewFilterPropertyTestEntry()
{
    FilterPropertyTestType* pEntry = MakeNamed<FilterPropertyTestType>(m_bBuildFromScratch, "FilterPropertyTest");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool EventFilterTestType::KeepFilterPropertyTestEntry(FilterPropertyTestType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapFilterPropertyTestList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for FilterPropertyTest, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_FilterPropertyTestList, pEntry);
    return true;
}

void EventFilterTestType::ClearFilterPropertyTest()
{
    DataClassSupport::DeleteEntries(m_MapFilterPropertyTestList, m_FilterPropertyTestList);
}

bool EventFilterTestType::AddTestFilter(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    TestFilterType* pEntry = NewTestFilterEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepTestFilterEntry(pEntry, sName);
}

TestFilterType* EventFilterTestType::NewTestFilterEntry()
{
    TestFilterType* pEntry = MakeNamed<TestFilterType>(m_bBuildFromScratch, "TestFilter");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool EventFilterTestType::KeepTestFilterEntry(TestFilterType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapTestFilterList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for TestFilter, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_TestFilterList, pEntry);
    return true;
}

void EventFilterTestType::ClearTestFilter()
{
    DataClassSupport::DeleteEntries(m_MapTestFilterList, m_TestFilterList);
}

void EventFilterTestType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Index", "Doc"}, &QuoteXPathValue));
}

void EventFilterTestType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_FilterPropertyTestList)
    {
        if (pEntry != nullptr)
            static_cast<FilterPropertyTestType*>(pEntry)->ReleaseDocumentReference(pData);
    }
    for (TypedDataContainer* pEntry : m_TestFilterList)
    {
        if (pEntry != nullptr)
            static_cast<TestFilterType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
