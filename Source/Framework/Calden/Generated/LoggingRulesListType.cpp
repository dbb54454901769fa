// Generated from Descriptions/SystemsManagementTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LoggingRulesListType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LoggingRuleType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LoggingRulesListType

LoggingRulesListType::LoggingRulesListType(bool bBuildFromScratch)
    : LoggingRulesListType(bBuildFromScratch, "LoggingRulesList")
{
}

// Entries and flags start empty here; no entry exists until a document is read, a merge runs or a
// caller adds one. The one-argument constructor delegates to this one, so a new member needs its
// starting value only in this initializer list.
LoggingRulesListType::LoggingRulesListType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

LoggingRulesListType::~LoggingRulesListType()
{
    // A virtual call inside a destructor runs this class's own version, so an override of
    // ClearLoggingRule in a derived class takes no part here.
    ClearLoggingRule();
}

zelkString LoggingRulesListType::GetElementPredicate()
{
    return zelkString();
}

void LoggingRulesListType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container drops its own pointer; an object that is not a child keeps
    // m_ContainedData even when it equals pData. The entries are told in both cases, because they
    // may have read from pData on their own account, as they do in a merge.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString LoggingRulesListType::GetBaseType()
{
    return "LoggingRulesListType";
}

void LoggingRulesListType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool LoggingRulesListType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // The null test has to stand first, since Loaded is called through the same pointer. Nothing
    // in the list has changed when this returns false.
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
                // The list is stored in the document under this id, so the same string must go to
                // the load, the length, the item and the release calls. Building it from the
                // element's query keeps it apart from the rule lists of other elements.
                const zelkString sListId = element.Query() + "/LoggingRule";
                if (pMergeData->LoadNodeList("LoggingRule", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // The rules have no key, so a merge appends and never replaces: a list of
                        // 2 rules merged with a document holding 3 ends with 5, the old ones
                        // first. The null node makes AddLoggingRule read the node just made
                        // active, and an unreadable one is left out.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddLoggingRule(pMergeData, nullptr);
                        // SetActiveNodeFromListItem has moved the document's active node to a
                        // rule; this puts it back on the list element before the next turn.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // On Linux a cancelled thread also unwinds through catch (...), and glibc ends the process
        // if such a handler swallows the unwinding. The call therefore stands before anything else
        // in the handler.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString LoggingRulesListType::GetAttributeList()
{
    return zelkString();
}

ParameterList* LoggingRulesListType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* LoggingRulesListType::Clone()
{
    // The refusal comes before the allocation, so the null return leaves nothing to free. On
    // success the caller receives a new object.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LoggingRulesListType* pCopy = new LoggingRulesListType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool LoggingRulesListType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // No element to write into counts as success here, while DumpMergeContentsII returns false
        // when it gets no node.
        if (pElement == nullptr)
            return true;
        // With no key, rules are told apart by position, counted from 1 as XPath does. Null
        // entries use up no number: for A, null, B the calls pass 1 for A and 2 for B. The number
        // moves on only after an entry has reported success.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_LoggingRuleList)
        {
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

bool LoggingRulesListType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                               xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList allocates a new list on each call and leaves it to the caller; the
        // unique_ptr frees it even when a later step throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (TypedDataContainer* pEntry : m_LoggingRuleList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Set only after all entries are written. On the early return and in the handler
        // pPassedCurrent keeps the value the caller gave it.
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

bool LoggingRulesListType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LoggingRulesListType& self = static_cast<LoggingRulesListType&>(object);
    // The writer calls once for the attributes and again for the content. The list has no
    // attributes of its own, so the first call has nothing to add and still reports success.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_LoggingRuleList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool LoggingRulesListType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to write back, and that counts as success;
    // its state stays in the members.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        {
            const zelkString sListId = element.Query() + "/LoggingRule";
            if (m_ContainedData->LoadNodeList("LoggingRule", sListId.c_str(), 0))
            {
                // Entry i is paired with the i-th LoggingRule element, so the order of
                // m_LoggingRuleList must follow the document. An entry beyond the last element
                // finds no node and is passed over; with 3 entries and 2 elements the entry at
                // index 2 is not written.
                for (size_t i = 0; i < m_LoggingRuleList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_LoggingRuleList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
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

bool LoggingRulesListType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Line breaks and indentation between elements arrive as text nodes and are passed
            // over before any name is looked up.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "LoggingRule")
                AddLoggingRule(m_ContainedData, pChild);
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

void LoggingRulesListType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LoggingRulesListType& self = static_cast<LoggingRulesListType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The new entry goes to the reader at the start of the child element and comes back
        // through TakeChildEntry at its end. It joins the list only then, so the list never shows
        // a half-read rule.
        if (reader.ChildIs("LoggingRule"))
            reader.ReadChildEntry(self.NewLoggingRuleEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("LoggingRule"))
            DataClassSupport::AppendToList(self.m_LoggingRuleList, reader.TakeChildEntry<LoggingRuleType>());
        break;
    default:
        break;
    }
}

namespace
{
// These constants register the two static functions during static initialization, keyed by typeid.
// The functions cast the object without a check, which holds because the key names exactly this
// class.
const DataTextRegistration kLoggingRulesListTypeText(typeid(LoggingRulesListType), &LoggingRulesListType::WriteMembersText);
const DataEventRegistration kLoggingRulesListTypeEvents(typeid(LoggingRulesListType), &LoggingRulesListType::ReadMemberEvents);
} // namespace

void LoggingRulesListType::ResetDataMembers()
{
    ClearLoggingRule();
}

int LoggingRulesListType::GetLoggingRuleLength()
{
    return static_cast<int>(m_LoggingRuleList.size());
}

LoggingRuleType* LoggingRulesListType::GetLoggingRule(int Index)
{
    // Index may equal the length: with 3 rules, 0 to 2 return existing ones, 3 appends a new one,
    // and 4 or -1 gives null. Callers must therefore bound a loop by GetLoggingRuleLength; a loop
    // that waits for null would go on adding rules.
    if (Index < 0 || Index > static_cast<int>(m_LoggingRuleList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_LoggingRuleList.size()))
    {
        LoggingRuleType* pEntry = new LoggingRuleType(false);
        pEntry->SetFeatureID(GetFeatureID());
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "LoggingRule",
                                      "LoggingRuleType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("LoggingRule");
        m_LoggingRuleList.push_back(pEntry);
    }
    return static_cast<LoggingRuleType*>(m_LoggingRuleList[static_cast<size_t>(Index)]);
}

void LoggingRulesListType::AddNewLoggingRule(LoggingRuleType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("LoggingRule");
    m_LoggingRuleList.push_back(szNew);
}

bool LoggingRulesListType::AutoFillTypeInfo()
{
    return true;
}

bool LoggingRulesListType::AddLoggingRule(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    LoggingRuleType* pEntry = NewLoggingRuleEntry();
    // Without a document the entry is kept only if this object was built from scratch; otherwise
    // it counts as unread and is freed below, since no list owns it yet.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_LoggingRuleList, pEntry);
    return true;
}

LoggingRuleType* LoggingRulesListType::NewLoggingRuleEntry()
{
    LoggingRuleType* pEntry = MakeNamed<LoggingRuleType>(m_bBuildFromScratch, "LoggingRule");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void LoggingRulesListType::ClearLoggingRule()
{
    DataClassSupport::DeleteEntries(m_LoggingRuleList);
}

void LoggingRulesListType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_LoggingRuleList)
    {
        // The list holds base pointers and may hold nulls. The cast relies on every way into the
        // list taking a LoggingRuleType.
        if (pEntry != nullptr)
            static_cast<LoggingRuleType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
