// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "BarcodeDataEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "DataTestType.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// BarcodeDataEntryType

BarcodeDataEntryType::BarcodeDataEntryType(bool bBuildFromScratch)
    : BarcodeDataEntryType(bBuildFromScratch, "BarcodeDataEntry")
{
}

BarcodeDataEntryType::BarcodeDataEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_MinLength(0),
      m_MaxLength(0)
{
}

BarcodeDataEntryType::~BarcodeDataEntryType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapDataTestList, m_DataTestList);
}

zelkString BarcodeDataEntryType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void BarcodeDataEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString BarcodeDataEntryType::GetBaseType()
{
    return "BarcodeDataEntryType";
}

void BarcodeDataEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
    pList.Add(m_Prefix.c_str(), ParameterList::dcString, "Prefix", false);
    pList.Add(SupportFunc::GetStrValue(m_MinLength).c_str(), ParameterList::dcString, "MinLength", false);
    pList.Add(SupportFunc::GetStrValue(m_MaxLength).c_str(), ParameterList::dcString, "MaxLength", false);
}

bool BarcodeDataEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/DataTest";
                if (pMergeData->LoadNodeList("DataTest", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapDataTestList, m_DataTestList, pMergeData,
                                         new DataTestType(false), sKey, "id", "DataTest");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@id", 0))
                m_id = pMergeData->GetDataStr("@id", 0);
            if (pMergeData->NodeExists("@Prefix", 0))
                m_Prefix = pMergeData->GetDataStr("@Prefix", 0);
            if (pMergeData->NodeExists("@MinLength", 0))
                m_MinLength = pMergeData->GetDataInt("@MinLength", 0);
            if (pMergeData->NodeExists("@MaxLength", 0))
                m_MaxLength = pMergeData->GetDataInt("@MaxLength", 0);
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

zelkString BarcodeDataEntryType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    sList += " and @Prefix=" + QuoteXPathValue(m_Prefix) + " ";
    sList += " and @MinLength=" + QuoteXPathValue(SupportFunc::GetStrValue(m_MinLength)) + " ";
    sList += " and @MaxLength=" + QuoteXPathValue(SupportFunc::GetStrValue(m_MaxLength)) + " ";
    return sList;
}

ParameterList* BarcodeDataEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    pList->Add(m_Prefix.c_str(), ParameterList::dcString, "Prefix", false);
    pList->Add(SupportFunc::GetStrValue(m_MinLength).c_str(), ParameterList::dcString, "MinLength", false);
    pList->Add(SupportFunc::GetStrValue(m_MaxLength).c_str(), ParameterList::dcString, "MaxLength", false);
    return pList;
}

TypedDataContainer* BarcodeDataEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    BarcodeDataEntryType* pCopy = new BarcodeDataEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool BarcodeDataEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataTestList)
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

bool BarcodeDataEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_DataTestList)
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

bool BarcodeDataEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    BarcodeDataEntryType& self = static_cast<BarcodeDataEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        writer.Attribute("Prefix", self.m_Prefix.c_str());
        writer.Attribute("MinLength", SupportFunc::GetStrValue(self.m_MinLength).c_str());
        writer.Attribute("MaxLength", SupportFunc::GetStrValue(self.m_MaxLength).c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_DataTestList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool BarcodeDataEntryType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_DataTestList)
        {
            if (pEntry == nullptr)
                continue;
            DataTestType* pTyped = static_cast<DataTestType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("DataTest", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult &= m_ContainedData->SetDataStr("@id", m_id.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("@Prefix", m_Prefix.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("@MinLength", m_MinLength, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataInt("@MaxLength", m_MaxLength, 0);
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

bool BarcodeDataEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "DataTest")
                AddDataTest(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
        }
        m_id = m_ContainedData->GetAttribValue(pNode, "id");
        m_Prefix = m_ContainedData->GetAttribValue(pNode, "Prefix");
        m_MinLength = SupportFunc::GetIntValue(m_ContainedData->GetAttribValue(pNode, "MinLength"));
        m_MaxLength = SupportFunc::GetIntValue(m_ContainedData->GetAttribValue(pNode, "MaxLength"));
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

void BarcodeDataEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    BarcodeDataEntryType& self = static_cast<BarcodeDataEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        reader.ReadAttribute("Prefix", self.m_Prefix);
        self.m_MinLength = SupportFunc::GetIntValue(reader.Attribute("MinLength"));
        self.m_MaxLength = SupportFunc::GetIntValue(reader.Attribute("MaxLength"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"id", "Prefix", "MinLength", "MaxLength"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("DataTest"))
            reader.ReadChildEntry(self.NewDataTestEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("DataTest"))
            self.KeepDataTestEntry(reader.TakeChildEntry<DataTestType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kBarcodeDataEntryTypeText(typeid(BarcodeDataEntryType), &BarcodeDataEntryType::WriteMembersText);
const DataEventRegistration kBarcodeDataEntryTypeEvents(typeid(BarcodeDataEntryType), &BarcodeDataEntryType::ReadMemberEvents);
} // namespace

void BarcodeDataEntryType::ResetDataMembers()
{
    ClearDataTest();
    m_id = "";
    m_Prefix = "";
    m_MinLength = 0;
    m_MaxLength = 0;
}

int BarcodeDataEntryType::GetDataTestLength()
{
    return static_cast<int>(m_DataTestList.size());
}

DataTestType* BarcodeDataEntryType::GetDataTest(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DataTestList.size()))
        return nullptr;
    return static_cast<DataTestType*>(m_DataTestList[static_cast<size_t>(Index)]);
}

DataTestType* BarcodeDataEntryType::GetDataTest(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapDataTestList.getValue(sName, pEntry);
    return static_cast<DataTestType*>(pEntry);
}

void BarcodeDataEntryType::AddNewDataTest(DataTestType* szNew, const zelkString& sName)
{
    m_MapDataTestList.setValue(sName, szNew);
    m_DataTestList.push_back(szNew);
}

bool BarcodeDataEntryType::RemoveDataTest(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_DataTestList.begin(); it != m_DataTestList.end(); ++it)
    {
        DataTestType* pEntry = static_cast<DataTestType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_DataTestList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapDataTestList, pEntry);
        delete pEntry;
        m_MapDataTestList.remove(sName);
        return true;
    }
    m_MapDataTestList.remove(sName);
    return false;
}

zelkString BarcodeDataEntryType::Getid()
{
    return m_id;
}

void BarcodeDataEntryType::Setid(const char* szNew)
{
    m_id = szNew;
}

zelkString BarcodeDataEntryType::GetPrefix()
{
    return m_Prefix;
}

void BarcodeDataEntryType::SetPrefix(const char* szNew)
{
    m_Prefix = szNew;
}

int BarcodeDataEntryType::GetMinLength()
{
    return m_MinLength;
}

void BarcodeDataEntryType::SetMinLength(int nNew)
{
    m_MinLength = nNew;
}

int BarcodeDataEntryType::GetMaxLength()
{
    return m_MaxLength;
}

void BarcodeDataEntryType::SetMaxLength(int nNew)
{
    m_MaxLength = nNew;
}

bool BarcodeDataEntryType::AutoFillTypeInfo()
{
    return true;
}

bool BarcodeDataEntryType::AddDataTest(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    DataTestType* pEntry = NewDataTestEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepDataTestEntry(pEntry, sName);
}

DataTestType* BarcodeDataEntryType::NewDataTestEntry()
{
    DataTestType* pEntry = MakeNamed<DataTestType>(m_bBuildFromScratch, "DataTest");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool BarcodeDataEntryType::KeepDataTestEntry(DataTestType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapDataTestList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for DataTest, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_DataTestList, pEntry);
    return true;
}

void BarcodeDataEntryType::ClearDataTest()
{
    DataClassSupport::DeleteEntries(m_MapDataTestList, m_DataTestList);
}

void BarcodeDataEntryType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id", "Prefix", "MinLength", "MaxLength"}, &QuoteXPathValue));
}

void BarcodeDataEntryType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_DataTestList)
    {
        if (pEntry != nullptr)
            static_cast<DataTestType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
