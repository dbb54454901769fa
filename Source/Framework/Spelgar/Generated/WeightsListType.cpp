// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "WeightsListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "WeightRecordType.h"
#include "XMLDataWrapper.h"

// WeightsListType

WeightsListType::WeightsListType(bool bBuildFromScratch)
    : WeightsListType(bBuildFromScratch, "Weights")
{
}

// The list starts empty. The flag handed to the base decides later, in AddWeightRecord, whether an
// entry without a document is kept, and NewWeightRecordEntry passes it on to the entries it makes.
WeightsListType::WeightsListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

WeightsListType::~WeightsListType()
{
    // A virtual call made in a destructor runs this class's own version, so an override of
    // ClearWeightRecord in a derived class takes no part in this clean-up.
    ClearWeightRecord();
}

zelkString WeightsListType::GetElementPredicate()
{
    return zelkString();
}

void WeightsListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // The entries are asked even when the list keeps its own pointer, because each one compares
    // pData with the document it holds itself.
    ReleaseEntryReferences(pData);
}

zelkString WeightsListType::GetBaseType()
{
    return "WeightsListType";
}

void WeightsListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Ranges have no key, so nothing is matched or replaced: a list of two merged with a feature of
// three holds five, and a range repeated by the feature is held twice. The feature's entries come
// after those already held.
bool WeightsListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                // This text is the name under which the wrapper holds the node list, and loading,
                // counting, selecting and releasing must all use the same one. An element query of
                // /Item/Weights gives /Item/Weights/WeightRecord.
                const zelkString sListId = element.Query() + "/WeightRecord";
                if (pMergeData->LoadNodeList("WeightRecord", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // The null node makes the new entry read from the active node, which the
                        // test has just set to item i. An item that cannot be made active, or an
                        // entry that cannot be read, is left out without failing the merge.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddWeightRecord(pMergeData, nullptr);
                        // Selecting an item moved the active node away from the list's element, so
                        // it is put back before the next round.
                        element.Reactivate();
                    }
                }
                // The release stands outside the test and so runs when loading the list returned
                // false as well.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // The function carries on after the handler instead of returning, so entries appended
        // before the exception stay in the list and also give up their pointer to pMergeData
        // below.
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString WeightsListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* WeightsListType::GetPLAttributeList()
{
    // The caller must delete the list, which is empty because the element has no attributes of its
    // own.
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* WeightsListType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy gets entries of its own through LoadCopy, and the caller owns the copy. Its name is
    // set below because the constructor used here always starts with Weights.
    WeightsListType* pCopy = new WeightsListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool WeightsListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // Positions count from 1, as XPath does, and count dumped entries, not places in the
        // vector. With entries A, null, B the numbers are 1 for A and 2 for B; an entry that fails
        // does not use up its number.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_WeightRecordList)
        {
            // Gives other threads a turn before each entry, so that a long list does not hold the
            // processor throughout.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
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

bool WeightsListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_WeightRecordList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            // Each entry gets a fresh null pointer to report its node in; the list has no use for
            // the node afterwards. Nesting comes from passing pElement as the parent.
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // The list's element is finished after its entries are in it, and the caller's pointer is
        // set just on this path.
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

bool WeightsListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    WeightsListType& self = static_cast<WeightsListType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // The list writes no text of its own and hands each entry to the writer in order. Null entries
    // are skipped, and the first failure ends the writing.
    for (TypedDataContainer* pEntry : self.m_WeightRecordList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool WeightsListType::UpdateContainedData()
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
        {
            const zelkString sListId = element.Query() + "/WeightRecord";
            if (m_ContainedData->LoadNodeList("WeightRecord", sListId.c_str(), 0))
            {
                // Entries and elements are paired by position: entry i goes to the i-th
                // WeightRecord found. A null entry still uses its index, so with A, null, C the
                // third element receives C and the second stays as it was.
                for (size_t i = 0; i < m_WeightRecordList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_WeightRecordList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    // This also runs for a null entry, which does no harm, and puts the active
                    // node back on the list before the next item is selected.
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            // Once the node list is released, the active node is set to the list's element again,
            // as after each entry.
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool WeightsListType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            // Entries are appended to those already held, since nothing is cleared here. One that
            // cannot be read is left out, and reading goes on with the next child.
            if (sName == "WeightRecord")
                AddWeightRecord(m_ContainedData, pChild);
        }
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

void WeightsListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    WeightsListType& self = static_cast<WeightsListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The new entry is in the reader's hands until the child ends, so it joins the list
        // complete with its members. NewWeightRecordEntry gives it the same name and feature as
        // the node-based read does.
        if (reader.ChildIs("WeightRecord"))
            reader.ReadChildEntry(self.NewWeightRecordEntry());
        break;
    case DataEventReader::ChildEnd:
        // TakeChildEntry takes the entry back from the reader, and from the append on the list
        // owns it.
        if (reader.ChildIs("WeightRecord"))
            DataClassSupport::AppendToList(self.m_WeightRecordList, reader.TakeChildEntry<WeightRecordType>());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kWeightsListTypeText(typeid(WeightsListType), &WeightsListType::WriteMembersText);
const DataEventRegistration kWeightsListTypeEvents(typeid(WeightsListType), &WeightsListType::ReadMemberEvents);
} // namespace

void WeightsListType::ResetDataMembers()
{
    // Deletes the entries, so pointers obtained earlier from GetWeightRecord must not be used
    // after a reset.
    ClearWeightRecord();
}

int WeightsListType::GetWeightRecordLength()
{
    return static_cast<int>(m_WeightRecordList.size());
}

WeightRecordType* WeightsListType::GetWeightRecord(int Index)
{
    // The length itself is let through because it asks for a new entry. With two entries held, 0
    // and 1 return them, 2 appends a third, and -1 or 3 give null; a loop that just reads must
    // stop before the length.
    if (Index < 0 || Index > static_cast<int>(m_WeightRecordList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_WeightRecordList.size()))
    {
        WeightRecordType* pEntry = new WeightRecordType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // A template that fails to load costs just the new entry: it is deleted and the list keeps
        // its length.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "WeightRecord",
                                      "WeightRecordType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("WeightRecord");
        m_WeightRecordList.push_back(pEntry);
    }
    // After an append, Index is the position of the new last entry, so one return serves both
    // cases. The result can be null if AddNewWeightRecord stored a null there.
    return static_cast<WeightRecordType*>(m_WeightRecordList[static_cast<size_t>(Index)]);
}

void WeightsListType::AddNewWeightRecord(WeightRecordType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("WeightRecord");
    // A null is stored as well and counts in the length, which is why the loops over this list
    // test each pointer. For a real entry, ownership passes to the list here.
    m_WeightRecordList.push_back(szNew);
}

bool WeightsListType::AutoFillTypeInfo()
{
    return true;
}

bool WeightsListType::AddWeightRecord(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    WeightRecordType* pEntry = NewWeightRecordEntry();
    // With a document, the read decides whether the entry is kept. Without one there is nothing to
    // read, so the entry stays just when the list was built from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // The list has not taken the entry yet, so it has to be deleted here.
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_WeightRecordList, pEntry);
    return true;
}

WeightRecordType* WeightsListType::NewWeightRecordEntry()
{
    // Both the node-based and the event-based read get their entries from here, which keeps name,
    // feature and build flag the same whichever way a document is read.
    WeightRecordType* pEntry = MakeNamed<WeightRecordType>(m_bBuildFromScratch, "WeightRecord");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void WeightsListType::ClearWeightRecord()
{
    // The destructor and ResetDataMembers both come through here, and the list owns its entries,
    // so this ends their lives as well as emptying the list.
    DataClassSupport::DeleteEntries(m_WeightRecordList);
}

void WeightsListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_WeightRecordList)
    {
        // The vector holds base class pointers. The cast is valid because this class puts nothing
        // but WeightRecordType entries or nulls into it, a rule any new way of adding must keep.
        if (pEntry != nullptr)
            static_cast<WeightRecordType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
