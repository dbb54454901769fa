// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaptureConfigRuleType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CaptureConfigSubRuleType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CaptureConfigRuleType

CaptureConfigRuleType::CaptureConfigRuleType(bool bBuildFromScratch)
    : CaptureConfigRuleType(bBuildFromScratch, "CaptureConfigRule")
{
}

// The container name is the XML element name this object is looked up and written under. The
// one-argument constructor passes "CaptureConfigRule", while an object held in another's list is
// renamed to the element name of that list.
CaptureConfigRuleType::CaptureConfigRuleType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

// The list holds plain pointers that this object owns, so the entries have to be released here;
// the list's own destructor would drop only the pointers.
CaptureConfigRuleType::~CaptureConfigRuleType()
{
    ClearSubRule();
}

zelkString CaptureConfigRuleType::GetElementPredicate()
{
    return zelkString();
}

// Makes this object and its entries forget pData before it goes away. The pointer is cleared only
// when this object is a child that borrows exactly that document. A top-level object keeps its
// own, and so does a child that was read from a different document.
void CaptureConfigRuleType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CaptureConfigRuleType::GetBaseType()
{
    return "CaptureConfigRuleType";
}

void CaptureConfigRuleType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

// Adds the SubRule entries found in pMergeData to those already held; nothing is replaced or
// matched up. With 2 entries here and 3 in the merge source, the list ends with 5, the merged ones
// last. A source without the element is no error and gives true.
bool CaptureConfigRuleType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
                // The list is registered under the element's path plus "/SubRule", and the same
                // key must be used to count, select and release it.
                const zelkString sListId = element.Query() + "/SubRule";
                if (pMergeData->LoadNodeList("SubRule", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // A null node makes the entry read from the node just made active. An
                        // entry that can't be read is dropped by AddSubRule and the loop goes on
                        // with the next.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddSubRule(pMergeData, nullptr);
                        // Selecting a list item moved the document's active node, so it is set
                        // back to this element before the next item is selected.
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
        // On Linux, catch (...) also catches the unwinding of a cancelled thread, which must not
        // be swallowed. That is why this call comes before the exception is turned into an
        // ordinary error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString CaptureConfigRuleType::GetAttributeList()
{
    return zelkString();
}

// The list is allocated for the caller, who must delete it; DumpMergeContentsII does so through a
// unique_ptr.
ParameterList* CaptureConfigRuleType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set when this one is
// read-only.
TypedDataContainer* CaptureConfigRuleType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy starts out as "CaptureConfigRule", so the current name and feature ID are carried
    // over before the data is loaded into it.
    CaptureConfigRuleType* pCopy = new CaptureConfigRuleType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the entries below an element that is addressed by a query path; DumpMergeContentsII does
// the same job from a parent node. If no element comes back for the query, nothing is written and
// the result is true.
bool CaptureConfigRuleType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when the query singles out one element, by attributes or by a
        // position above 0.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // Positions count from 1, as in XPath, and go up only after an entry was written. For the
        // entries A, null, B the positions are A = 1 and B = 2; had A failed, B would be tried at
        // 1.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_SubRuleList)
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

// Builds the element under pParentNode. pPassedCurrent is set only when the end of the try block
// is reached, so after an early false it still holds what the caller put there.
bool CaptureConfigRuleType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_SubRuleList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failed entry turns the result to false but doesn't stop the ones after it from
            // being written.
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

// Static, because it is registered below as a plain function for this type. The cast relies on the
// registration's typeid matching the object. Unlike the dump methods, it stops at the first child
// that can't be written.
bool CaptureConfigRuleType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CaptureConfigRuleType& self = static_cast<CaptureConfigRuleType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_SubRuleList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes the entries back into the document they came from. Having no loaded document, or not
// finding the element in it, counts as nothing to do and gives true.
bool CaptureConfigRuleType::UpdateContainedData()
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
            const zelkString sListId = element.Query() + "/SubRule";
            if (m_ContainedData->LoadNodeList("SubRule", sListId.c_str(), 0))
            {
                // Entries and nodes are paired by index: entry 0 goes to the first SubRule node,
                // and so on. A null entry still uses up its index, and an entry whose node can't
                // be selected is skipped, as no nodes are created here.
                for (size_t i = 0; i < m_SubRuleList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_SubRuleList[i];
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

// Fills the list from the children of pNode in document order. Children with other names are
// ignored.
bool CaptureConfigRuleType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // The white space between elements shows up as text nodes, which carry no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "SubRule")
                AddSubRule(m_ContainedData, pChild);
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

// An entry is read in two steps. At Child the reader is given a new entry to fill; at ChildEnd the
// finished entry is taken back and joins the list, so the list never shows one that is half read.
void CaptureConfigRuleType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CaptureConfigRuleType& self = static_cast<CaptureConfigRuleType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("SubRule"))
            reader.ReadChildEntry(self.NewSubRuleEntry());
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("SubRule"))
            DataClassSupport::AppendToList(self.m_SubRuleList, reader.TakeChildEntry<CaptureConfigSubRuleType>());
        break;
    default:
        break;
    }
}

namespace
{
// These constants exist for the effect of constructing them at static initialisation, which ties
// the two static functions to this type's typeid.
const DataTextRegistration kCaptureConfigRuleTypeText(typeid(CaptureConfigRuleType), &CaptureConfigRuleType::WriteMembersText);
const DataEventRegistration kCaptureConfigRuleTypeEvents(typeid(CaptureConfigRuleType), &CaptureConfigRuleType::ReadMemberEvents);
} // namespace

// Pointers obtained earlier from GetSubRule must not be used after this.
void CaptureConfigRuleType::ResetDataMembers()
{
    ClearSubRule();
}

int CaptureConfigRuleType::GetSubRuleLength()
{
    return static_cast<int>(m_SubRuleList.size());
}

// Index may be one past the end, which appends a new entry. With 2 entries, 0 and 1 return
// existing ones, 2 creates a third, and 3 or -1 gives null. Loops must therefore stop at
// GetSubRuleLength; one that waits for null would keep adding entries. The list keeps ownership of
// what is returned.
CaptureConfigSubRuleType* CaptureConfigRuleType::GetSubRule(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_SubRuleList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_SubRuleList.size()))
    {
        CaptureConfigSubRuleType* pEntry = new CaptureConfigSubRuleType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // The new entry joins the list only after its template has loaded, so a failure leaves the
        // list as it was.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "SubRule",
                                      "CaptureConfigSubRuleType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("SubRule");
        m_SubRuleList.push_back(pEntry);
    }
    return static_cast<CaptureConfigSubRuleType*>(m_SubRuleList[static_cast<size_t>(Index)]);
}

// The list takes over szNew, so the caller must not delete it. Null is accepted and stored as an
// empty place, which is why the loops over the list test each entry. The feature ID is left as the
// caller set it.
void CaptureConfigRuleType::AddNewSubRule(CaptureConfigSubRuleType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("SubRule");
    m_SubRuleList.push_back(szNew);
}

bool CaptureConfigRuleType::AutoFillTypeInfo()
{
    return true;
}

// Reads one entry and appends it. With a document, it reads from spNode, or from the active node
// when spNode is null. Without one, a blank entry is added only if this object is being built from
// scratch.
bool CaptureConfigRuleType::AddSubRule(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    CaptureConfigSubRuleType* pEntry = NewSubRuleEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_SubRuleList, pEntry);
    return true;
}

// Shared by AddSubRule and ReadMemberEvents, so that entries get the same name and feature ID on
// either path. The entry isn't in the list yet and belongs to the caller.
CaptureConfigSubRuleType* CaptureConfigRuleType::NewSubRuleEntry()
{
    CaptureConfigSubRuleType* pEntry = MakeNamed<CaptureConfigSubRuleType>(m_bBuildFromScratch, "SubRule");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void CaptureConfigRuleType::ClearSubRule()
{
    DataClassSupport::DeleteEntries(m_SubRuleList);
}

// Needed wherever a document may go away before the entries do: after a merge, after a top-level
// read-only load, and when the parent itself is told to let go.
void CaptureConfigRuleType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_SubRuleList)
    {
        if (pEntry != nullptr)
            static_cast<CaptureConfigSubRuleType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
