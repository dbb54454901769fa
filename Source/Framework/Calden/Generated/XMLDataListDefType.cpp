// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "XMLDataListDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// XMLDataListDefType

XMLDataListDefType::XMLDataListDefType(bool bBuildFromScratch)
    : XMLDataListDefType(bBuildFromScratch, "XMLDataListDef")
{
}

// The name passed here is the element name that the merge, dump and update methods look for
// through GetContainerName. An object held under another tag therefore has to be constructed with
// that tag, or be renamed before it touches a document.
XMLDataListDefType::XMLDataListDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

XMLDataListDefType::~XMLDataListDefType()
{
}

zelkString XMLDataListDefType::GetElementPredicate()
{
    return zelkString();
}

// Lets an entry drop its borrowed pointer to the parent's document. Both conditions must hold: a
// container that is not a child keeps its document, and an entry attached to a different document
// is left alone. The document is only forgotten here, not deleted. Afterwards UpdateContainedData
// has nothing to write to and PopulateDataMembers returns false.
void XMLDataListDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString XMLDataListDefType::GetBaseType()
{
    return "XMLDataListDefType";
}

void XMLDataListDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_OptionName.c_str(), ParameterList::dcString, "OptionName", false);
    pList.Add(m_ParentQuery.c_str(), ParameterList::dcString, "ParentQuery", false);
    pList.Add(m_ValueElement.c_str(), ParameterList::dcString, "ValueElement", false);
    pList.Add(m_DisplayElement.c_str(), ParameterList::dcString, "DisplayElement", false);
}

// Lays a feature's values over the ones already held. Only elements that exist in the packet
// overwrite a member. With OptionName "A" and ParentQuery "B" held, a packet that has just
// ParentQuery "C" leaves "A" and "C". The feature id argument is not used.
bool XMLDataListDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        // A packet without this element is not an error: the members stay as they are and the
        // result is still true.
        if (element.Found())
        {
            if (pMergeData->NodeExists("OptionName", 0))
                m_OptionName = pMergeData->GetDataStr("OptionName", 0);
            if (pMergeData->NodeExists("ParentQuery", 0))
                m_ParentQuery = pMergeData->GetDataStr("ParentQuery", 0);
            if (pMergeData->NodeExists("ValueElement", 0))
                m_ValueElement = pMergeData->GetDataStr("ValueElement", 0);
            if (pMergeData->NodeExists("DisplayElement", 0))
                m_DisplayElement = pMergeData->GetDataStr("DisplayElement", 0);
        }
        // Called whether or not the element was found, because the packet belongs to the caller,
        // who goes on querying it after this merge.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Stays first in the handler: catch (...) also catches an exception thrown to cancel the
        // thread, which would otherwise end here as an ordinary error code.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// This type has no XML attributes of its own, so the list is empty and DumpMergeContents builds
// its query without a predicate.
zelkString XMLDataListDefType::GetAttributeList()
{
    return zelkString();
}

// Returns a new list that the caller must delete, even though it is empty. DumpMergeContentsII
// fills it with the merge attributes when these are wanted.
ParameterList* XMLDataListDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller owns, or null with an error set when this one is read-only.
// The auto-fill flag, container name and feature id are carried over one by one, then LoadCopy
// brings over the content.
TypedDataContainer* XMLDataListDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    XMLDataListDefType* pCopy = new XMLDataListDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members as text elements below the element that a query on the output document
// yields. When no element comes back the method ends with true and nothing is written, whereas
// DumpMergeContentsII reports a missing node as false.
bool XMLDataListDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                           int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The brackets are added only around a non-empty attribute list, because an empty
        // predicate "[]" is not valid XPath. Merge attributes go inside the same brackets,
        // directly after the object's own.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // With an empty attribute list the last argument depends on the position alone: QueryPos 0
        // passes false, QueryPos 2 passes true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        // The &= form still makes each call after an earlier one has failed, so one failing text
        // does not keep the others from being written, yet the result stays false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OptionName", m_OptionName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ParentQuery", m_ParentQuery);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ValueElement", m_ValueElement);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DisplayElement", m_DisplayElement);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element directly under the given parent node instead of searching for it by query.
// pPassedCurrent is assigned only once the element is finished; on an early return or an exception
// before that it keeps the caller's value.
bool XMLDataListDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // The list comes from a plain new, so the unique_ptr frees it on each way out, including a
        // throw from one of the calls below.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "OptionName", m_OptionName);
        bResult &= CreateTextNode(pElement, element.Document(), "ParentQuery", m_ParentQuery);
        bResult &= CreateTextNode(pElement, element.Document(), "ValueElement", m_ValueElement);
        bResult &= CreateTextNode(pElement, element.Document(), "DisplayElement", m_DisplayElement);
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

// Takes the object as a parameter so that it can be registered as a plain function pointer. The
// cast is unchecked and relies on the registration below, which ties this function to the typeid
// of this class. Unlike the dump methods it stops at the first text that fails.
bool XMLDataListDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    XMLDataListDefType& self = static_cast<XMLDataListDefType&>(object);
    // There are no attributes to write in this step; without the return the four texts would be
    // written in it as well.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("OptionName", self.m_OptionName))
        return false;
    if (!writer.Text("ParentQuery", self.m_ParentQuery))
        return false;
    if (!writer.Text("ValueElement", self.m_ValueElement))
        return false;
    if (!writer.Text("DisplayElement", self.m_DisplayElement))
        return false;
    return true;
}

bool XMLDataListDefType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Having no loaded document counts as success, since there is nothing to write back to. The
    // same holds below when the document does not contain the element.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("OptionName", m_OptionName.c_str(), 0);
        // A Reactivate follows each write, before the next name is addressed. Keep the two
        // together when a member is added.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ParentQuery", m_ParentQuery.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ValueElement", m_ValueElement.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DisplayElement", m_DisplayElement.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Fills the members from the children of one element. Unknown names are ignored, an absent element
// leaves its member untouched, and a repeated one overwrites the earlier value: two OptionName
// elements "A" and "B" leave "B". The document is needed as well as the node, because it turns a
// node into its text.
bool XMLDataListDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the white space between elements. Comment nodes get past this test but match
            // none of the names below.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "OptionName")
                m_OptionName = m_ContainedData->GetStringValue(pChild);
            if (sName == "ParentQuery")
                m_ParentQuery = m_ContainedData->GetStringValue(pChild);
            if (sName == "ValueElement")
                m_ValueElement = m_ContainedData->GetStringValue(pChild);
            if (sName == "DisplayElement")
                m_DisplayElement = m_ContainedData->GetStringValue(pChild);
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

// Reads the same four elements as PopulateDataMembers, but from reader events. Each takes two
// steps: Child asks for the value to be read, and ChildEnd stores it once the element is complete.
// A new member has to be named in both steps, or its value is either not requested or not stored.
void XMLDataListDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    XMLDataListDefType& self = static_cast<XMLDataListDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("OptionName") || reader.ChildIs("ParentQuery") || reader.ChildIs("ValueElement") ||
            reader.ChildIs("DisplayElement"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("OptionName"))
            self.m_OptionName = reader.ChildValue();
        else if (reader.ChildIs("ParentQuery"))
            self.m_ParentQuery = reader.ChildValue();
        else if (reader.ChildIs("ValueElement"))
            self.m_ValueElement = reader.ChildValue();
        else if (reader.ChildIs("DisplayElement"))
            self.m_DisplayElement = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Both registrations run while static objects are constructed, and tie the two functions to this
// exact class. A derived class has a different typeid, so this entry does not stand for it.
const DataTextRegistration kXMLDataListDefTypeText(typeid(XMLDataListDefType), &XMLDataListDefType::WriteMembersText);
const DataEventRegistration kXMLDataListDefTypeEvents(typeid(XMLDataListDefType), &XMLDataListDefType::ReadMemberEvents);
} // namespace

// Empties the four texts only. The auto-fill flag, the container name and the feature id survive a
// reset.
void XMLDataListDefType::ResetDataMembers()
{
    m_OptionName = "";
    m_ParentQuery = "";
    m_ValueElement = "";
    m_DisplayElement = "";
}

zelkString XMLDataListDefType::GetOptionName()
{
    return m_OptionName;
}

// Like the other setters, changes the member alone. The attached document keeps its old text until
// UpdateContainedData is called.
void XMLDataListDefType::SetOptionName(const char* szNew)
{
    m_OptionName = szNew;
}

zelkString XMLDataListDefType::GetParentQuery()
{
    return m_ParentQuery;
}

void XMLDataListDefType::SetParentQuery(const char* szNew)
{
    m_ParentQuery = szNew;
}

zelkString XMLDataListDefType::GetValueElement()
{
    return m_ValueElement;
}

void XMLDataListDefType::SetValueElement(const char* szNew)
{
    m_ValueElement = szNew;
}

zelkString XMLDataListDefType::GetDisplayElement()
{
    return m_DisplayElement;
}

void XMLDataListDefType::SetDisplayElement(const char* szNew)
{
    m_DisplayElement = szNew;
}

bool XMLDataListDefType::AutoFillTypeInfo()
{
    return true;
}
