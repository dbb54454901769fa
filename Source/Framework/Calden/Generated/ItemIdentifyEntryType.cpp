// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ItemIdentifyEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ItemIdentifyEntryType

ItemIdentifyEntryType::ItemIdentifyEntryType(bool bBuildFromScratch)
    : ItemIdentifyEntryType(bBuildFromScratch, "ItemIdentifyEntry")
{
}

// The one-argument constructor delegates here with the name ItemIdentifyEntry. Both enumerations
// start from the number 0, while PopulateDataMembers and ReadMemberEvents start them from
// NormalItem and Default.
ItemIdentifyEntryType::ItemIdentifyEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_ItemProcessingType(0), m_SpecialHandlingInstruction(0)
{
}

ItemIdentifyEntryType::~ItemIdentifyEntryType()
{
}

// Empty, as is GetAttributeList: this type has no attributes that could tell its element from its
// siblings.
zelkString ItemIdentifyEntryType::GetElementPredicate()
{
    return zelkString();
}

// Only an entry that lives in its parent's document lets go of it, and only if that document is
// pData. The members keep their values; a later UpdateContainedData finds no document and returns
// true without writing.
void ItemIdentifyEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ItemIdentifyEntryType::GetBaseType()
{
    return "ItemIdentifyEntryType";
}

// Lists the description alone; the two enumerations are not among the properties.
void ItemIdentifyEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Description.c_str(), ParameterList::dcString, "Description", false);
}

// Lays the merge element over the members: a child that is present replaces its member, an absent
// one leaves it alone. If the merge element holds only a Description, both enumerations keep their
// values. The feature ID is unused because there are no entries below to pass it to.
bool ItemIdentifyEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // A null or unloaded source counts as a failure and is logged, with the members untouched. A
    // loaded source that lacks the element is no failure: the result stays true.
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
            // The test keeps an absent child from overwriting the member. The enumerations are
            // assigned from the element's text, not from a number.
            if (pMergeData->NodeExists("ItemProcessingType", 0))
                m_ItemProcessingType = pMergeData->GetDataStr("ItemProcessingType", 0).c_str();
            if (pMergeData->NodeExists("SpecialHandlingInstruction", 0))
                m_SpecialHandlingInstruction = pMergeData->GetDataStr("SpecialHandlingInstruction", 0).c_str();
            if (pMergeData->NodeExists("Description", 0))
                m_Description = pMergeData->GetDataStr("Description", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Members assigned before the exception keep their merged values, so a false result can
        // leave the object partly merged.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString ItemIdentifyEntryType::GetAttributeList()
{
    return zelkString();
}

// The list is empty but never null, and the caller has to delete it.
ParameterList* ItemIdentifyEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set if this object is
// read-only.
TypedDataContainer* ItemIdentifyEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Built with false because the content comes from LoadCopy below. The container name and
    // feature ID are carried over before that call.
    ItemIdentifyEntryType* pCopy = new ItemIdentifyEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Finds the output element by a query below sParentQuery and appends the members to it as text.
// DumpMergeContentsII does the same work from a parent node instead of a query.
bool ItemIdentifyEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        // Always empty for this class itself, so no predicate is added and the last argument of
        // RetrieveDumpElement depends on QueryPos alone: -1 and 0 give false, 2 gives true. A
        // derived class that overrides GetAttributeList changes both.
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element means nothing to write, which is a success here, whereas DumpMergeContentsII
        // returns false for a missing element.
        if (pElement == nullptr)
            return true;
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ItemProcessingType", m_ItemProcessingType.StringOf());
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "SpecialHandlingInstruction", m_SpecialHandlingInstruction.StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Description", m_Description);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Creates the element under pParentNode and hands it back through pPassedCurrent. That is assigned
// last, so on a failure before it the caller's pointer keeps its old value.
bool ItemIdentifyEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over ownership; the unique_ptr frees the list even if a later
        // call throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "ItemProcessingType", m_ItemProcessingType.StringOf());
        bResult &=
            CreateTextNode(pElement, element.Document(), "SpecialHandlingInstruction", m_SpecialHandlingInstruction.StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "Description", m_Description);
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

// Static and typed on the base class so that it fits the registration below. The cast holds
// because the registration names exactly this class. The order of the texts must stay that of
// DumpMergeContentsII.
bool ItemIdentifyEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ItemIdentifyEntryType& self = static_cast<ItemIdentifyEntryType&>(object);
    // The writer calls once for each step; with no attributes, there is nothing to do in this one.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("ItemProcessingType", self.m_ItemProcessingType.StringOf()))
        return false;
    if (!writer.Text("SpecialHandlingInstruction", self.m_SpecialHandlingInstruction.StringOf()))
        return false;
    if (!writer.Text("Description", self.m_Description))
        return false;
    return true;
}

// Writes the members back into the document they came from. Having no loaded document, or no
// element in it, is a success with nothing written; only a read-only object is refused outright.
bool ItemIdentifyEntryType::UpdateContainedData()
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
        bResult &= m_ContainedData->SetDataStr("ItemProcessingType", m_ItemProcessingType.StringOf().c_str(), 0);
        // Each write is followed by Reactivate, so that the next child name is again looked up
        // from this entry's element.
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("SpecialHandlingInstruction", m_SpecialHandlingInstruction.StringOf().c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("Description", m_Description.c_str(), 0);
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

// Reads the direct children of pNode. The enumerations are first set to their defaults, so an
// absent element gives NormalItem or Default, but an absent Description leaves the earlier text in
// place.
bool ItemIdentifyEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        m_ItemProcessingType = ItemProcessingEnum::NormalItem;
        m_SpecialHandlingInstruction = SpecialHandlingEnum::Default;
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text nodes between the elements, such as line breaks and indentation, carry no
            // member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // Unknown names are passed over. If an element occurs twice, the later one wins.
            if (sName == "ItemProcessingType")
                m_ItemProcessingType = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "SpecialHandlingInstruction")
                m_SpecialHandlingInstruction = m_ContainedData->GetStringValue(pChild).c_str();
            if (sName == "Description")
                m_Description = m_ContainedData->GetStringValue(pChild);
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// The event counterpart of PopulateDataMembers: Begin sets the same two defaults, Child asks for
// the values wanted, and ChildEnd stores them. A change to one reader belongs in the other too.
void ItemIdentifyEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ItemIdentifyEntryType& self = static_cast<ItemIdentifyEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Begin:
        self.m_ItemProcessingType = ItemProcessingEnum::NormalItem;
        self.m_SpecialHandlingInstruction = SpecialHandlingEnum::Default;
        break;
    case DataEventReader::Child:
        // These names must match those under ChildEnd, since a value is stored there only after it
        // was requested here.
        if (reader.ChildIs("ItemProcessingType") || reader.ChildIs("SpecialHandlingInstruction") ||
            reader.ChildIs("Description"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ItemProcessingType"))
            self.m_ItemProcessingType = reader.ChildValue().c_str();
        else if (reader.ChildIs("SpecialHandlingInstruction"))
            self.m_SpecialHandlingInstruction = reader.ChildValue().c_str();
        else if (reader.ChildIs("Description"))
            self.m_Description = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Both registrations run during static initialization and are keyed by the exact type, so a
// derived class needs its own pair.
const DataTextRegistration kItemIdentifyEntryTypeText(typeid(ItemIdentifyEntryType), &ItemIdentifyEntryType::WriteMembersText);
const DataEventRegistration kItemIdentifyEntryTypeEvents(typeid(ItemIdentifyEntryType), &ItemIdentifyEntryType::ReadMemberEvents);
} // namespace

// Sets the enumerations to the number 0, as the constructor does, not to the named defaults used
// when reading.
void ItemIdentifyEntryType::ResetDataMembers()
{
    m_ItemProcessingType = 0;
    m_SpecialHandlingInstruction = 0;
    m_Description = "";
}

ItemProcessingEnum ItemIdentifyEntryType::GetItemProcessingType()
{
    return m_ItemProcessingType;
}

// Changes the member only; the document follows at the next UpdateContainedData. The same goes for
// the other setters.
void ItemIdentifyEntryType::SetItemProcessingType(const ItemProcessingEnum& szNew)
{
    m_ItemProcessingType = szNew.Value();
}

SpecialHandlingEnum ItemIdentifyEntryType::GetSpecialHandlingInstruction()
{
    return m_SpecialHandlingInstruction;
}

void ItemIdentifyEntryType::SetSpecialHandlingInstruction(const SpecialHandlingEnum& szNew)
{
    m_SpecialHandlingInstruction = szNew.Value();
}

zelkString ItemIdentifyEntryType::GetDescription()
{
    return m_Description;
}

void ItemIdentifyEntryType::SetDescription(const char* szNew)
{
    m_Description = szNew;
}

// This type has nothing to fill in, so the answer is always true.
bool ItemIdentifyEntryType::AutoFillTypeInfo()
{
    return true;
}
