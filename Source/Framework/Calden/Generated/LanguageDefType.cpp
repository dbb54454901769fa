// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LanguageDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LanguageDefType

LanguageDefType::LanguageDefType(bool bBuildFromScratch)
    : LanguageDefType(bBuildFromScratch, "Language")
{
}

// The one-argument constructor ends up here too, with "Language" as container name. No element
// predicate is set yet, so until an element has been read or written GetElementPredicate falls
// back to the present value of m_index.
LanguageDefType::LanguageDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Default(false)
{
}

LanguageDefType::~LanguageDefType()
{
}

// XPath condition by which the owning list finds this entry's element. The remembered predicate
// wins because it holds the index that the element carries in the document, not the one in memory:
// after reading index 1 and calling Setindex("2"), the element is still looked up by 1 until
// UpdateContainedData has written the 2.
zelkString LanguageDefType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Forgets the document only when this object is a child working on its parent's document and pData
// is that same document. The members that were read stay usable; later updates simply find no
// document to write to.
void LanguageDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString LanguageDefType::GetBaseType()
{
    return "LanguageDefType";
}

void LanguageDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(m_LanguageCode.c_str(), ParameterList::dcString, "LanguageCode", false);
    pList.Add(SupportFunc::GetStrValue(m_Default).c_str(), ParameterList::dcString, "Default", false);
    pList.Add(m_index.c_str(), ParameterList::dcString, "index", false);
}

// Overlays this object with the members present in pMergeData. What the source leaves out keeps
// its value: a source element holding only Default changes m_Default and leaves Name, LanguageCode
// and index alone. A source without the element counts as success; a null or unloaded source and
// an exception give false.
bool LanguageDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Name", 0))
                m_Name = pMergeData->GetDataStr("Name", 0);
            if (pMergeData->NodeExists("LanguageCode", 0))
                m_LanguageCode = pMergeData->GetDataStr("LanguageCode", 0);
            if (pMergeData->NodeExists("Default", 0))
                m_Default = pMergeData->GetDataBool("Default", 0);
            // The @ makes this an attribute path, whereas the three names before it are child
            // elements.
            if (pMergeData->NodeExists("@index", 0))
                m_index = pMergeData->GetDataStr("@index", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // PassOn comes before any error is recorded, so that a thread cancellation arriving
        // through catch (...) can go on its way instead of ending up as an ordinary merge error.
        // The other handlers keep the same order.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// Gives the condition without brackets, for index 5 "@index=" followed by the quoted 5 and a
// space. The space at the end separates it from the merge attributes that DumpMergeContents may
// append. Because of the fixed text the result is never empty, even when m_index is.
zelkString LanguageDefType::GetAttributeList()
{
    zelkString sList = "@index=" + QuoteXPathValue(m_index) + " ";
    return sList;
}

// The caller owns the returned list and has to delete it; DumpMergeContentsII does so through a
// unique_ptr.
ParameterList* LanguageDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_index.c_str(), ParameterList::dcString, "index", false);
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set when this one is
// read-only. The container name is copied as well, since this object may have been built under a
// name other than the "Language" that the constructor gives the copy.
TypedDataContainer* LanguageDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LanguageDefType* pCopy = new LanguageDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members into pOutput at a place found by query. The parent's query is extended by
// this element's name and its index condition, so entries with different indexes end up at
// different elements. DumpMergeContentsII does the same job directly on DOM nodes.
bool LanguageDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                        int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // Turns the step into the form Language[@index=... ], with the merge attributes inside the
        // same brackets when they are asked for.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element means nothing to write here and is reported as success, while
        // DumpMergeContentsII treats a missing element as failure.
        if (pElement == nullptr)
            return true;
        // The &= operator does not short-circuit: after one failed member the others are still
        // written, and the result stays false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Name", m_Name);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LanguageCode", m_LanguageCode);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Default", SupportFunc::GetStrValue(m_Default));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element below pParentNode without any query. pPassedCurrent is assigned only when the
// whole element has been written; on the early return, or if an exception comes first, it keeps
// the value the caller gave it.
bool LanguageDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                          xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The list comes back as a raw pointer; holding it here frees it on the exception path
        // too.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // The merge attributes have to join the list before SetAttributes hands it to the element.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "Name", m_Name);
        bResult &= CreateTextNode(pElement, element.Document(), "LanguageCode", m_LanguageCode);
        bResult &= CreateTextNode(pElement, element.Document(), "Default", SupportFunc::GetStrValue(m_Default));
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

// Called by way of the registration below, once per writer step: the index goes out in the
// Attributes step, the child elements in the other. The cast is unchecked and relies on the
// function being registered under typeid(LanguageDefType). Writing stops at the first member the
// writer refuses.
bool LanguageDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LanguageDefType& self = static_cast<LanguageDefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("index", self.m_index.c_str());
        return true;
    }
    if (!writer.Text("Name", self.m_Name))
        return false;
    if (!writer.Text("LanguageCode", self.m_LanguageCode))
        return false;
    if (!writer.Text("Default", SupportFunc::GetStrValue(self.m_Default)))
        return false;
    return true;
}

// Writes the members back into the document they came from. Having no loaded document, or no
// matching element in it, is not an error: nothing is written and the result is true. Only a
// read-only object is refused outright.
bool LanguageDefType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Name", m_Name.c_str(), 0);
        // The paths are relative to this element, so it is made the active one again after each
        // write, before the next name is resolved.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("LanguageCode", m_LanguageCode.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("Default", m_Default, 0);
        element.Reactivate();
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

// Fills the members from a DOM element in one pass over its children. Nothing is reset first, so a
// member whose child element is missing keeps its former value, and of two children with the same
// name the later one wins.
bool LanguageDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Line breaks and indentation between elements appear as text nodes of their own and
            // carry no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Name")
                m_Name = m_ContainedData->GetStringValue(pChild);
            if (sName == "LanguageCode")
                m_LanguageCode = m_ContainedData->GetStringValue(pChild);
            if (sName == "Default")
                m_Default = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
        }
        // The index is an attribute and therefore not met in the loop over the children. The
        // predicate is taken from the same node, while node and member still agree.
        m_index = m_ContainedData->GetAttribValue(pNode, "index");
        RememberElementPredicate(pNode);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Event-driven counterpart of PopulateDataMembers. Child asks the reader to collect the text of a
// known element, and ChildEnd stores that text once it is complete. A member therefore has to be
// named in both steps to be read.
void LanguageDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LanguageDefType& self = static_cast<LanguageDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("index", self.m_index);
        // Uses the same attribute and the same quoting as RememberElementPredicate, so an entry is
        // found again in the same way whichever route read it.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"index"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Name") || reader.ChildIs("LanguageCode") || reader.ChildIs("Default"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Name"))
            self.m_Name = reader.ChildValue();
        else if (reader.ChildIs("LanguageCode"))
            self.m_LanguageCode = reader.ChildValue();
        else if (reader.ChildIs("Default"))
            self.m_Default = SupportFunc::GetBoolValue(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// These two objects register the functions while static objects are initialised, keyed by the
// type, so that writer and reader can reach them from a plain TypedDataContainer.
const DataTextRegistration kLanguageDefTypeText(typeid(LanguageDefType), &LanguageDefType::WriteMembersText);
const DataEventRegistration kLanguageDefTypeEvents(typeid(LanguageDefType), &LanguageDefType::ReadMemberEvents);
} // namespace

// Resets the four data members only; a remembered element predicate outlives the reset.
void LanguageDefType::ResetDataMembers()
{
    m_Name = "";
    m_LanguageCode = "";
    m_Default = false;
    m_index = "";
}

zelkString LanguageDefType::GetName()
{
    return m_Name;
}

void LanguageDefType::SetName(const char* szNew)
{
    m_Name = szNew;
}

zelkString LanguageDefType::GetLanguageCode()
{
    return m_LanguageCode;
}

void LanguageDefType::SetLanguageCode(const char* szNew)
{
    m_LanguageCode = szNew;
}

bool LanguageDefType::GetDefault()
{
    return m_Default;
}

void LanguageDefType::SetDefault(bool bNew)
{
    m_Default = bNew;
}

zelkString LanguageDefType::Getindex()
{
    return m_index;
}

// Changes the member alone. The document keeps the old index until UpdateContainedData, and a list
// holding this entry keeps it under the key it was added with.
void LanguageDefType::Setindex(const char* szNew)
{
    m_index = szNew;
}

bool LanguageDefType::AutoFillTypeInfo()
{
    return true;
}

// Replaces the stored predicate by a new string rather than altering the old one, so anyone
// sharing the old string keeps it unchanged. A null element leaves the present predicate in force.
void LanguageDefType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"index"}, &QuoteXPathValue));
}
