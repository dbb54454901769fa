// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "PointsInfoType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "PointsGroupType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// PointsInfoType

PointsInfoType::PointsInfoType(bool bBuildFromScratch)
    : PointsInfoType(bBuildFromScratch, "PointsInfo")
{
}

// Both flags start false, so an element without an IsRedeemed child leaves m_IsRedeemed false. The
// one-argument constructor delegates here with the name PointsInfo. The name passed matters later:
// merge, dump and update all build their queries from GetContainerName().
PointsInfoType::PointsInfoType(bool bBuildFromScratch, const char* szContainerName)
    : LineItemInfoType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_IsRedeemed(false)
{
}

PointsInfoType::~PointsInfoType()
{
    // The list holds raw pointers that this object owns. That covers entries handed over through
    // AddNewPointsTotals as well as those created here.
    ClearPointsTotals();
}

// Passes the document first to the base, for this object's own reference, and then to the entries,
// because an entry read through SetContainedDataPtr was given the same wrapper as its parent.
void PointsInfoType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    LineItemInfoType::ReleaseDocumentReference(pData);
    ReleaseEntryReferences(pData);
}

zelkString PointsInfoType::GetBaseType()
{
    return "PointsInfoType";
}

// Lists the single-valued members only; PointsTotals entries have to be fetched through
// GetPointsTotals. The boolean goes out as text by way of GetStrValue, the same conversion that
// the dump methods and the text writer use.
void PointsInfoType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList.Add(SupportFunc::GetStrValue(m_IsRedeemed).c_str(), ParameterList::dcString, "IsRedeemed", false);
    pList.Add(m_Points.c_str(), ParameterList::dcString, "Points", false);
}

// Lays the content of pMergeData over this object. A child that is absent leaves the current value
// alone, while PointsTotals entries have no key to match on and are added behind those already
// held: with 2 entries here and 3 readable ones in the source, the list ends with 5.
bool PointsInfoType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Tested before the base is called, so a missing or unloaded source changes no member. The
    // error is stored first because the log call reads it back through GetLastError().
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // The base's result gives way to this class's own.
        LineItemInfoType::MergeDataMembers(pMergeData, sFeatureID);
        // The relative names below depend on this object's element being the active node of
        // pMergeData; Query() gives its path and Reactivate() returns to it. An element that is
        // not found is no error: this class merges nothing and the result stays true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            {
                // The element's own path is part of the list id, which keeps it apart from
                // PointsTotals lists under other elements. Load, length, selection and release
                // must all use the same id.
                const zelkString sListId = element.Query() + "/PointsTotals";
                if (pMergeData->LoadNodeList("PointsTotals", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // The node argument is null because the entry is read from the active node
                        // that has just been set.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddPointsTotals(pMergeData, nullptr);
                        // Selecting an item moved the active node away from this element. The
                        // NodeExists calls after the loop look for direct children, so it has to
                        // be put back.
                        element.Reactivate();
                    }
                }
                // Stands outside the test so that the id is released whether or not the load
                // succeeded.
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // The existence test keeps a missing child apart from one that is present: only a
            // present one is read and assigned.
            if (pMergeData->NodeExists("Type", 0))
                m_Type = pMergeData->GetDataStr("Type", 0);
            if (pMergeData->NodeExists("IsRedeemed", 0))
                m_IsRedeemed = pMergeData->GetDataBool("IsRedeemed", 0);
            if (pMergeData->NodeExists("Points", 0))
                m_Points = pMergeData->GetDataStr("Points", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Has to come first in a catch-all handler: a thread cancellation can travel as an
        // exception, and it must go on its way instead of being turned into an ordinary error
        // result.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Adds nothing to the base's list, because Type, IsRedeemed and Points are child elements and not
// attributes. DumpMergeContents puts the text between square brackets as an XPath predicate.
zelkString PointsInfoType::GetAttributeList()
{
    zelkString sList = LineItemInfoType::GetAttributeList();
    return sList;
}

ParameterList* PointsInfoType::GetPLAttributeList()
{
    ParameterList* pList = LineItemInfoType::GetPLAttributeList();
    return pList;
}

// Returns a new object that the caller has to delete, or nullptr for a read-only one, with the
// reason left in the last error.
TypedDataContainer* PointsInfoType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Entries made by NewPointsTotalsEntry take their feature id from the object that holds them,
    // so the copy gets its name and feature id before LoadCopy fills it.
    PointsInfoType* pCopy = new PointsInfoType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the object into pOutput by XPath: the query names the element, and the entries and texts
// are placed under it. DumpMergeContentsII does the same by handing DOM nodes down. Both, like
// WriteMembersText, put the base's content first, then PointsTotals, Type, IsRedeemed and Points;
// a new member needs the same place in all three.
bool PointsInfoType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = LineItemInfoType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // Merge attributes go inside the same brackets, directly behind the attribute list, so
        // GetMergeAttributes() has to bring its own joining text.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when a predicate or a position tells this element from others
        // of the same name.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return bResult;
        // XPath positions start at 1, and only a successful dump uses one up. If the second of
        // three entries fails, the first goes to position 1 and the third to position 2. A null
        // entry uses none either.
        int nPosition = 1;
        for (TypedDataContainer* pEntry : m_PointsTotalsList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry == nullptr)
                continue;
            if (pEntry->DumpMergeContents(sQuery, pOutput, nPosition, true))
                ++nPosition;
            else
                bResult = false;
        }
        // Using &= on the results, and not &&, means that each text is still written after an
        // earlier one has failed.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Type", m_Type);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "IsRedeemed", SupportFunc::GetStrValue(m_IsRedeemed));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Points", m_Points);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// pPassedCurrent hands the finished element to a derived class, just as this method receives its
// own from the base. It is set last, so a missing element or an exception leaves it untouched,
// while a failed entry or text still passes the element on with a false result.
bool PointsInfoType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                         xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        bResult = LineItemInfoType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        // Without an element from the base there is no parent for the entries and texts.
        if (pElement == nullptr)
            return false;
        for (TypedDataContainer* pEntry : m_PointsTotalsList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failing entry marks the result but does not keep the later ones from being
            // written.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "Type", m_Type);
        bResult &=
            CreateTextNode(pElement, pOutput->GetContainedDocument(), "IsRedeemed", SupportFunc::GetStrValue(m_IsRedeemed));
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "Points", m_Points);
        pPassedCurrent = pElement;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Called through the registration below with the object as an argument, so it works on self and
// object must really be a PointsInfoType or derived from it. Unlike the dump methods it stops at
// the first failure.
bool PointsInfoType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    if (!LineItemInfoType::WriteMembersText(object, writer))
        return false;
    PointsInfoType& self = static_cast<PointsInfoType&>(object);
    // This class has no attributes of its own. Without this return the children would be written
    // during the attribute step too.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_PointsTotalsList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    if (!writer.Text("Type", self.m_Type))
        return false;
    if (!writer.Text("IsRedeemed", SupportFunc::GetStrValue(self.m_IsRedeemed)))
        return false;
    if (!writer.Text("Points", self.m_Points))
        return false;
    return true;
}

// Writes the members back into the document that the object is bound to. An object with no loaded
// document has nowhere to write, and simply returns the base's result.
bool PointsInfoType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = LineItemInfoType::UpdateContainedData();
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The read-only argument can be a plain false, since read-only objects have already left
        // above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        {
            const zelkString sListId = element.Query() + "/PointsTotals";
            if (m_ContainedData->LoadNodeList("PointsTotals", sListId.c_str(), 0))
            {
                // Entry i is paired with the i-th PointsTotals element by position alone. A null
                // entry still uses its index: in a list of A, null, C the entry C is written to
                // item 2, not item 1. An entry whose item cannot be selected is passed over
                // without changing the result.
                for (size_t i = 0; i < m_PointsTotalsList.size(); ++i)
                {
                    TypedDataContainer* pEntry = m_PointsTotalsList[i];
                    if (pEntry != nullptr &&
                        m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult &= pEntry->UpdateContainedData();
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        bResult &= m_ContainedData->SetDataStr("Type", m_Type.c_str(), 0);
        // Each write addresses its target relative to the active node, so the element is made
        // active again before the next name is used.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("IsRedeemed", m_IsRedeemed, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Points", m_Points.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        bResult = false;
    }
    return bResult;
}

// Walks the children once, so their order in the document does not matter: a repeated Type keeps
// the last value, each readable PointsTotals adds an entry, and other names are ignored.
// m_ContainedData must be set beforehand because the values are fetched through it.
bool PointsInfoType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        LineItemInfoType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // White space between elements appears as text nodes in the DOM.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "PointsTotals")
                AddPointsTotals(m_ContainedData, pChild);
            if (sName == "Type")
                m_Type = m_ContainedData->GetStringValue(pChild);
            if (sName == "IsRedeemed")
                m_IsRedeemed = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Points")
                m_Points = m_ContainedData->GetStringValue(pChild);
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

// Fills the same members as PopulateDataMembers, but from reader events in place of a DOM. The
// Child step says how a child is to be read and the ChildEnd step stores what was read, so a new
// member has to be named in both.
void PointsInfoType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LineItemInfoType::ReadMemberEvents(object, reader);
    PointsInfoType& self = static_cast<PointsInfoType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Type") || reader.ChildIs("IsRedeemed") || reader.ChildIs("Points"))
            reader.ReadChildValue();
        else if (reader.ChildIs("PointsTotals"))
            reader.ReadChildEntry(self.NewPointsTotalsEntry());
        break;
    case DataEventReader::ChildEnd:
        // The entry was created in the Child step and stayed with the reader while it was being
        // filled; here it passes to the list, which owns it from then on.
        if (reader.ChildIs("PointsTotals"))
            DataClassSupport::AppendToList(self.m_PointsTotalsList, reader.TakeChildEntry<PointsGroupType>());
        else if (reader.ChildIs("Type"))
            self.m_Type = reader.ChildValue();
        else if (reader.ChildIs("IsRedeemed"))
            self.m_IsRedeemed = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Points"))
            self.m_Points = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Both handlers are registered under this exact type. A derived class needs its own registration,
// and its handlers call these for the inherited members, as these call those of LineItemInfoType.
const DataTextRegistration kPointsInfoTypeText(typeid(PointsInfoType), &PointsInfoType::WriteMembersText);
const DataEventRegistration kPointsInfoTypeEvents(typeid(PointsInfoType), &PointsInfoType::ReadMemberEvents);
} // namespace

// Deletes the entries, so pointers obtained earlier from GetPointsTotals are no longer valid
// afterwards.
void PointsInfoType::ResetDataMembers()
{
    LineItemInfoType::ResetDataMembers();
    ClearPointsTotals();
    m_Type = "";
    m_IsRedeemed = false;
    m_Points = "";
}

int PointsInfoType::GetPointsTotalsLength()
{
    return static_cast<int>(m_PointsTotalsList.size());
}

// An index equal to the length asks for a new entry. With 3 entries, 0 to 2 return existing ones,
// 3 creates a fourth from the template, and -1 or 4 gives nullptr. A loop that only reads must
// therefore stop below GetPointsTotalsLength(), or it makes the list grow. The returned entry
// stays owned by the list.
PointsGroupType* PointsInfoType::GetPointsTotals(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_PointsTotalsList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_PointsTotalsList.size()))
    {
        PointsGroupType* pEntry = new PointsGroupType(false);
        pEntry->SetFeatureID(GetFeatureID());
        // Loaded before it joins the list, so a failed load leaves the list as it was.
        if (!pEntry->LoadFromTemplate(m_pLookupRef, TDC_BASE_DATA_TEMPLATE, "PointsTotals",
                                      "PointsGroupType", m_bReadOnly))
        {
            delete pEntry;
            return nullptr;
        }
        // Named as the list's reader names its entries, so that it reads back as one.
        pEntry->SetContainerName("PointsTotals");
        m_PointsTotalsList.push_back(pEntry);
    }
    return static_cast<PointsGroupType*>(m_PointsTotalsList[static_cast<size_t>(Index)]);
}

// Takes over ownership of szNew. The entry is renamed because reading and updating look for
// elements called PointsTotals. A null pointer is stored too, which is why the loops over the list
// test each entry.
void PointsInfoType::AddNewPointsTotals(PointsGroupType* szNew)
{
    if (szNew != nullptr)
        szNew->SetContainerName("PointsTotals");
    m_PointsTotalsList.push_back(szNew);
}

zelkString PointsInfoType::GetType()
{
    return m_Type;
}

// Changes the member only; the bound document receives the value in UpdateContainedData.
void PointsInfoType::SetType(const char* szNew)
{
    m_Type = szNew;
}

bool PointsInfoType::GetIsRedeemed()
{
    return m_IsRedeemed;
}

void PointsInfoType::SetIsRedeemed(bool bNew)
{
    m_IsRedeemed = bNew;
}

zelkString PointsInfoType::GetPoints()
{
    return m_Points;
}

void PointsInfoType::SetPoints(const char* szNew)
{
    m_Points = szNew;
}

bool PointsInfoType::AutoFillTypeInfo()
{
    return true;
}

// Reads one entry from spNode, or from the active node of pData when spNode is null. Without a
// document there is nothing to read, and the entry is kept only if this object is being built from
// scratch.
bool PointsInfoType::AddPointsTotals(XMLDataWrapper* pData, xalanc::XalanNode* spNode)
{
    PointsGroupType* pEntry = NewPointsTotalsEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        // The entry is not in the list yet, so nothing else would free it.
        delete pEntry;
        return false;
    }
    DataClassSupport::AppendToList(m_PointsTotalsList, pEntry);
    return true;
}

// Used for DOM reading and event reading alike, so that entries get the same name and feature id
// on both paths. The result is not in the list yet: whoever asks for it has to add it or delete
// it.
PointsGroupType* PointsInfoType::NewPointsTotalsEntry()
{
    PointsGroupType* pEntry = MakeNamed<PointsGroupType>(m_bBuildFromScratch, "PointsTotals");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

void PointsInfoType::ClearPointsTotals()
{
    DataClassSupport::DeleteEntries(m_PointsTotalsList);
}

// The entries stay in the list with their members. The cast holds because the adding methods of
// this class accept nothing but PointsGroupType.
void PointsInfoType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_PointsTotalsList)
    {
        if (pEntry != nullptr)
            static_cast<PointsGroupType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
