// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureTransformDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructureDataMapType.h"
#include "StructureEnumListType.h"
#include "StructureReferenceMapType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureTransformDefType

StructureTransformDefType::StructureTransformDefType(bool bBuildFromScratch)
    : StructuralConfigLoader(bBuildFromScratch), m_bAutoFillTypeInfo(false), m_CharBooleanTrue("Y"),
      m_CharBooleanFalse("N"), m_StructureDataMap(nullptr), m_StructureEnumList(nullptr),
      m_StructureReferenceMap(nullptr)
{
    // The merge, update and dump methods hand this name to DataClassSupport to find or create the
    // object's element, so it has to equal the XML tag. A caller may replace it later, which is
    // why those methods ask GetContainerName instead of using the literal.
    SetContainerName("StructureTransformDef");
}

// The object owns its three child objects, so a pointer given to one of the setters must come from
// new and must not be deleted elsewhere. Deleting a null pointer has no effect, which covers
// children the document lacked.
StructureTransformDefType::~StructureTransformDefType()
{
    delete m_StructureDataMap;
    delete m_StructureEnumList;
    delete m_StructureReferenceMap;
}

// The type has no attributes, so there is nothing to tell its element from a sibling of the same
// name, and the predicate is empty.
zelkString StructureTransformDefType::GetElementPredicate()
{
    return zelkString();
}

// Must run before pData is freed, since entries below may still point into it.
void StructureTransformDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // An entry borrows its parent's document, so its pointer is cleared. A top-level object leaves
    // its own pointer alone here, and an entry attached to some other document keeps that one.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    // Passed down whether or not this object held pData: after a merge the children can be
    // attached to a document that this object does not use itself.
    ReleaseEntryReferences(pData);
}

zelkString StructureTransformDefType::GetBaseType()
{
    return "StructureTransformDefType";
}

// Lists the two text members; the three child objects are not put in the list.
void StructureTransformDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_CharBooleanTrue.c_str(), ParameterList::dcString, "CharBooleanTrue", false);
    pList.Add(m_CharBooleanFalse.c_str(), ParameterList::dcString, "CharBooleanFalse", false);
}

// Overlays the members with what pMergeData holds. An element that is present replaces the current
// value and a missing one leaves it alone: with Y and N held, a merge document containing just
// CharBooleanFalse = 0 leaves Y and 0.
bool StructureTransformDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // A null or unloaded source is logged as an override issue and returns false before a member
    // is touched.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // The lookups below are relative to this object's element in pMergeData. SelectNode moves
        // the document's active query, so element is kept to return to the right place afterwards.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        // A merge document without this element is not an error: the members stay as they are and
        // the result is still true.
        if (element.Found())
        {
            // The existence test keeps a missing element from replacing the current text.
            if (pMergeData->NodeExists("CharBooleanTrue", 0))
                m_CharBooleanTrue = pMergeData->GetDataStr("CharBooleanTrue", 0);
            if (pMergeData->NodeExists("CharBooleanFalse", 0))
                m_CharBooleanFalse = pMergeData->GetDataStr("CharBooleanFalse", 0);
            if (pMergeData->NodeExists("StructureDataMap", 0))
            {
                // Makes the child's element the active one, because both branches below start from
                // the active query and not from a path.
                pMergeData->SelectNode("StructureDataMap", 0);
                // A child that already holds valid data is merged, so values the merge document
                // lacks survive. One that is null or not yet valid has nothing to preserve and is
                // read straight from the node.
                if (m_StructureDataMap != nullptr && m_StructureDataMap->Valid())
                {
                    m_StructureDataMap->SetContainerName("StructureDataMap");
                    m_StructureDataMap->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An object that exists but is not valid is reused, so a pointer obtained
                    // earlier from GetStructureDataMap still refers to the live child.
                    if (m_StructureDataMap == nullptr)
                        m_StructureDataMap = new StructureDataMapType(false);
                    m_StructureDataMap->SetContainerName("StructureDataMap");
                    // Name and feature ID are set before the node is attached, so they are in
                    // place when the child is read; PopulateDataMembers below keeps the same
                    // order.
                    m_StructureDataMap->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    // The child is attached to pMergeData itself, not to this object's document.
                    // That is the reference ReleaseEntryReferences has to drop before the method
                    // returns.
                    m_StructureDataMap->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // The active query still points at StructureDataMap. Without this step the next
                // NodeExists would search for StructureEnumList below that element.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("StructureEnumList", 0))
            {
                pMergeData->SelectNode("StructureEnumList", 0);
                // Two merges in a row show both cases: the first finds a null pointer, creates the
                // list and attaches the node; the second finds a valid list and merges into it.
                if (m_StructureEnumList != nullptr && m_StructureEnumList->Valid())
                {
                    m_StructureEnumList->SetContainerName("StructureEnumList");
                    m_StructureEnumList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_StructureEnumList == nullptr)
                        m_StructureEnumList = new StructureEnumListType(false);
                    m_StructureEnumList->SetContainerName("StructureEnumList");
                    m_StructureEnumList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_StructureEnumList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            // The children are handled independently, so a merge document may carry this map
            // without the other two.
            if (pMergeData->NodeExists("StructureReferenceMap", 0))
            {
                pMergeData->SelectNode("StructureReferenceMap", 0);
                if (m_StructureReferenceMap != nullptr && m_StructureReferenceMap->Valid())
                {
                    m_StructureReferenceMap->SetContainerName("StructureReferenceMap");
                    m_StructureReferenceMap->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_StructureReferenceMap == nullptr)
                        m_StructureReferenceMap = new StructureReferenceMapType(false);
                    m_StructureReferenceMap->SetContainerName("StructureReferenceMap");
                    m_StructureReferenceMap->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_StructureReferenceMap->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
        }
        // Placed outside the Found block so that the caller's query on pMergeData is put back even
        // when the element was missing.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Comes first in the handler because catch (...) also catches a thread cancellation, which
        // has to travel on instead of being turned into an ordinary error result.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    // After an exception the result is false, but members merged before it keep their new values;
    // nothing is rolled back.
    return bResult;
}

// An empty list makes DumpMergeContents leave the bracketed predicate out of its query.
zelkString StructureTransformDefType::GetAttributeList()
{
    return zelkString();
}

// The caller owns the returned list and may add to it, as DumpMergeContentsII does with the merge
// attributes. It is an empty list and not null, so it can be dereferenced without a test.
ParameterList* StructureTransformDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller owns, or null for a read-only object, so the result has to
// be checked before use.
TypedDataContainer* StructureTransformDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Created with false, the copy becomes valid through the loading below and not by
    // construction.
    StructureTransformDefType* pCopy = new StructureTransformDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // The name may differ from the constructor's default, and it is set before LoadCopy so that
    // the copy looks for the same element as the original.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members into pOutput by query path. Its own path is passed to the children as their
// parent query, which nests their elements below this one.
bool StructureTransformDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                  int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is virtual and returns an empty string here, so the query stays a plain
        // path and bIncludeMergeAttributes has no effect at this level. A derived class that
        // returns attributes gets them in brackets, followed by the merge attributes if asked for.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when the query singles out one element. With no attributes, a
        // QueryPos of -1 or 0 gives false and 2 gives true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to write into counts as success; the texts and the children are skipped.
        if (pElement == nullptr)
            return true;
        // The &= form still makes the next call after a failure, so one text that fails does not
        // keep the others from being written.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CharBooleanTrue", m_CharBooleanTrue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CharBooleanFalse", m_CharBooleanFalse);
        // The call stands to the left of && so that it runs even if bResult is already false.
        // Swapping the operands would skip the child's output after an earlier failure.
        if (m_StructureDataMap != nullptr)
            bResult = m_StructureDataMap->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_StructureEnumList != nullptr)
            bResult = m_StructureEnumList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        if (m_StructureReferenceMap != nullptr)
            bResult = m_StructureReferenceMap->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element directly under pParentNode, without queries. A failing text or child makes
// the result false but the remaining members are still written.
bool StructureTransformDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                    xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        // Unlike DumpMergeContents, a missing element is reported as a failure here.
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over ownership; the unique_ptr frees the list on an exception
        // as well.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // The merge attributes have to join the list before SetAttributes uses it.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "CharBooleanTrue", m_CharBooleanTrue);
        bResult &= CreateTextNode(pElement, element.Document(), "CharBooleanFalse", m_CharBooleanFalse);
        if (m_StructureDataMap != nullptr)
        {
            // The child call needs a variable to report its node through; the value is not used
            // afterwards.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_StructureDataMap->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_StructureEnumList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_StructureEnumList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        if (m_StructureReferenceMap != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_StructureReferenceMap->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Done after the members are in place. On the paths that return false earlier,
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

// The cast is unchecked and relies on the registration below, which ties this function to the
// typeid of this class.
bool StructureTransformDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructureTransformDefType& self = static_cast<StructureTransformDefType&>(object);
    // The type has no attributes, so that step succeeds without output; the elements are written
    // in the other step.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // Text output stops at the first failure, whereas the dump methods carry on. The element order
    // must match DumpMergeContentsII, or the two would produce different documents.
    if (!writer.Text("CharBooleanTrue", self.m_CharBooleanTrue))
        return false;
    if (!writer.Text("CharBooleanFalse", self.m_CharBooleanFalse))
        return false;
    // A null child writes no element and is not a failure.
    if (self.m_StructureDataMap != nullptr && !writer.Child(*self.m_StructureDataMap))
        return false;
    if (self.m_StructureEnumList != nullptr && !writer.Child(*self.m_StructureEnumList))
        return false;
    if (self.m_StructureReferenceMap != nullptr && !writer.Child(*self.m_StructureReferenceMap))
        return false;
    return true;
}

// Copies the current member values back into the document the object was read from; the setters
// change members alone, so the document is stale until this runs.
bool StructureTransformDefType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document, such as one built from scratch, has nothing to
    // synchronise, and that counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The read-only flag can be passed as a plain false because read-only objects have already
        // returned.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("CharBooleanTrue", m_CharBooleanTrue.c_str(), 0);
        // Returns to this object's element after the write, so that the next name is resolved from
        // there.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CharBooleanFalse", m_CharBooleanFalse.c_str(), 0);
        element.Reactivate();
        // SelectNode comes first and moves the query even if the child is null, so the Reactivate
        // below is needed in both cases. A child whose element the document lacks is passed over.
        if (m_ContainedData->SelectNode("StructureDataMap", 0) && m_StructureDataMap != nullptr)
            m_StructureDataMap->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("StructureEnumList", 0) && m_StructureEnumList != nullptr)
            m_StructureEnumList->UpdateContainedData();
        element.Reactivate();
        if (m_ContainedData->SelectNode("StructureReferenceMap", 0) && m_StructureReferenceMap != nullptr)
            m_StructureReferenceMap->UpdateContainedData();
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Reads the members in one walk over the direct children of pNode. Elements may come in any order,
// and a member whose element is missing keeps its value, for example the Y set by the constructor.
bool StructureTransformDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // The document is needed as well as the node, since it extracts the texts and is shared with
    // the child objects.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the text nodes between elements, such as the line breaks and indentation of a
            // formatted document.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // If the element is repeated, the last one wins, because each match overwrites the
            // member.
            if (sName == "CharBooleanTrue")
                m_CharBooleanTrue = m_ContainedData->GetStringValue(pChild);
            if (sName == "CharBooleanFalse")
                m_CharBooleanFalse = m_ContainedData->GetStringValue(pChild);
            if (sName == "StructureDataMap")
            {
                // A second read reuses the existing child, so earlier pointers to it remain usable
                // and nothing is leaked.
                if (m_StructureDataMap == nullptr)
                    m_StructureDataMap = new StructureDataMapType(false);
                m_StructureDataMap->SetContainerName("StructureDataMap");
                m_StructureDataMap->SetFeatureID(GetFeatureID());
                // The child shares this object's document and is given its own element as the
                // starting node.
                m_StructureDataMap->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "StructureEnumList")
            {
                if (m_StructureEnumList == nullptr)
                    m_StructureEnumList = new StructureEnumListType(false);
                m_StructureEnumList->SetContainerName("StructureEnumList");
                m_StructureEnumList->SetFeatureID(GetFeatureID());
                m_StructureEnumList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "StructureReferenceMap")
            {
                if (m_StructureReferenceMap == nullptr)
                    m_StructureReferenceMap = new StructureReferenceMapType(false);
                m_StructureReferenceMap->SetContainerName("StructureReferenceMap");
                m_StructureReferenceMap->SetFeatureID(GetFeatureID());
                m_StructureReferenceMap->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        // A read-only object drops its document once read; its entries must not keep it.
        if (m_bReadOnly && !m_bChildContainer)
            ReleaseEntryReferences(m_ContainedData);
        // Finding no known element is still a successful read.
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Fills the members from parser events instead of a node tree. An element takes two steps: Child
// asks for its content, and ChildEnd stores a text once it is complete.
void StructureTransformDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureTransformDefType& self = static_cast<StructureTransformDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The text is not available yet at this point, so it is requested here and picked up under
        // ChildEnd.
        if (reader.ChildIs("CharBooleanTrue") || reader.ChildIs("CharBooleanFalse"))
            reader.ReadChildValue();
        else if (reader.ChildIs("StructureDataMap"))
            reader.ReadChildObject(self.m_StructureDataMap, "StructureDataMap", self.m_sFeatureID);
        else if (reader.ChildIs("StructureEnumList"))
            reader.ReadChildObject(self.m_StructureEnumList, "StructureEnumList", self.m_sFeatureID);
        else if (reader.ChildIs("StructureReferenceMap"))
            reader.ReadChildObject(self.m_StructureReferenceMap, "StructureReferenceMap", self.m_sFeatureID);
        break;
    // The child objects need no branch here, because ReadChildObject was given the member pointer
    // itself.
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("CharBooleanTrue"))
            self.m_CharBooleanTrue = reader.ChildValue();
        else if (reader.ChildIs("CharBooleanFalse"))
            self.m_CharBooleanFalse = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Constructed during static initialisation, which makes the function known under this exact type;
// a derived class has a different typeid and needs its own registration.
const DataTextRegistration kStructureTransformDefTypeText(typeid(StructureTransformDefType), &StructureTransformDefType::WriteMembersText);
const DataEventRegistration kStructureTransformDefTypeEvents(typeid(StructureTransformDefType), &StructureTransformDefType::ReadMemberEvents);
} // namespace

// Restores the constructor's defaults. Children are reset in place and not deleted, so pointers to
// them stay valid and later dumps still write their elements.
void StructureTransformDefType::ResetDataMembers()
{
    m_CharBooleanTrue = "Y";
    m_CharBooleanFalse = "N";
    if (m_StructureDataMap != nullptr)
        m_StructureDataMap->ResetDataMembers();
    if (m_StructureEnumList != nullptr)
        m_StructureEnumList->ResetDataMembers();
    if (m_StructureReferenceMap != nullptr)
        m_StructureReferenceMap->ResetDataMembers();
}

zelkString StructureTransformDefType::GetCharBooleanTrue()
{
    return m_CharBooleanTrue;
}

// Changes the member alone; the document follows at the next UpdateContainedData.
void StructureTransformDefType::SetCharBooleanTrue(const char* szNew)
{
    m_CharBooleanTrue = szNew;
}

zelkString StructureTransformDefType::GetCharBooleanFalse()
{
    return m_CharBooleanFalse;
}

void StructureTransformDefType::SetCharBooleanFalse(const char* szNew)
{
    m_CharBooleanFalse = szNew;
}

// Null until a document, a merge or the setter supplies the child, so callers must test it.
StructureDataMapType* StructureTransformDefType::GetStructureDataMap()
{
    return m_StructureDataMap;
}

void StructureTransformDefType::SetStructureDataMap(StructureDataMapType* szNew)
{
    // Without the comparison, passing the current pointer again would delete the object that is
    // about to be stored.
    if (m_StructureDataMap != szNew)
        delete m_StructureDataMap;
    m_StructureDataMap = szNew;
}

StructureEnumListType* StructureTransformDefType::GetStructureEnumList()
{
    return m_StructureEnumList;
}

// A pointer obtained earlier from GetStructureEnumList is dangling after a different list has been
// set.
void StructureTransformDefType::SetStructureEnumList(StructureEnumListType* szNew)
{
    if (m_StructureEnumList != szNew)
        delete m_StructureEnumList;
    m_StructureEnumList = szNew;
}

StructureReferenceMapType* StructureTransformDefType::GetStructureReferenceMap()
{
    return m_StructureReferenceMap;
}

void StructureTransformDefType::SetStructureReferenceMap(StructureReferenceMapType* szNew)
{
    if (m_StructureReferenceMap != szNew)
        delete m_StructureReferenceMap;
    m_StructureReferenceMap = szNew;
}

// Virtual hook for derived classes; at this level there is nothing to fill, so it reports success.
bool StructureTransformDefType::AutoFillTypeInfo()
{
    return true;
}

// Shared by the release, merge and populate methods. The document is a parameter because it may be
// the merge source and not this object's own; null children are skipped.
void StructureTransformDefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_StructureDataMap != nullptr)
        m_StructureDataMap->ReleaseDocumentReference(pData);
    if (m_StructureEnumList != nullptr)
        m_StructureEnumList->ReleaseDocumentReference(pData);
    if (m_StructureReferenceMap != nullptr)
        m_StructureReferenceMap->ReleaseDocumentReference(pData);
}
