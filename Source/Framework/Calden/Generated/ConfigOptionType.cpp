// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigOptionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ConfigOptionType

ConfigOptionType::ConfigOptionType(bool bBuildFromScratch)
    : ConfigOptionType(bBuildFromScratch, "ConfigOption")
{
}

// Lets the holder choose the element name, so the same type can stand under a name other than
// ConfigOption; the one-argument constructor delegates here with the default.
ConfigOptionType::ConfigOptionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ConfigOptionType::~ConfigOptionType()
{
}

// Gives the XPath condition by which a holder finds this element in its document. The remembered
// predicate wins because it carries @Name as the document has it; after SetName the member differs
// from the document until UpdateContainedData has run. With nothing remembered, the current
// members serve.
zelkString ConfigOptionType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Drops the pointer only in an entry that borrows its parent's document. A root object keeps its
// pointer, and a pointer to some document other than pData stays as it is.
void ConfigOptionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ConfigOptionType::GetBaseType()
{
    return "ConfigOptionType";
}

void ConfigOptionType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ReferenceLookup.c_str(), ParameterList::dcString, "ReferenceLookup", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

// Overlays what pMergeData holds: an absent element or attribute leaves the member as it was, so a
// partial source changes just what it names. An unloaded source fails, whereas a source without
// this element still returns true.
bool ConfigOptionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("ReferenceLookup", 0))
                m_ReferenceLookup = pMergeData->GetDataStr("ReferenceLookup", 0);
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Comes before the error is recorded because catch (...) also receives the unwinding with
        // which glibc cancels a thread, and swallowing that would abort the process.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString ConfigOptionType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

ParameterList* ConfigOptionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

// The copy is made with new and handed out as a raw pointer, so the caller has to delete it. Name
// and feature ID are set before LoadCopy fills the members.
TypedDataContainer* ConfigOptionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigOptionType* pCopy = new ConfigOptionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Addresses the element by query: for an entry named Main the brackets hold @Name= with the quoted
// Main, then the merge attributes if asked for. If no element results, there is nothing to write
// and that counts as success.
bool ConfigOptionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ReferenceLookup", m_ReferenceLookup);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the element straight below pParentNode instead of going through a query. pPassedCurrent
// is assigned last, so it keeps its old value when a missing node or an exception ends the method
// early.
bool ConfigOptionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "ReferenceLookup", m_ReferenceLookup);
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

// Runs once per writer step: the Attributes step writes Name and stops, another step writes the
// child text. The cast is unchecked, so the object must really be a ConfigOptionType; the
// registration by typeid ties the two together.
bool ConfigOptionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigOptionType& self = static_cast<ConfigOptionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("ReferenceLookup", self.m_ReferenceLookup))
        return false;
    return true;
}

// Writes the members back into the document they came from. Having no loaded document, or no
// matching element in it, is not an error and returns true; only a read-only object is refused up
// front.
bool ConfigOptionType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("ReferenceLookup", m_ReferenceLookup.c_str(), 0);
        // The names passed to SetDataStr are relative to the active node, so this element is made
        // active again before the next one is looked up.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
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

// Reads the members from pNode in one pass over its children; if ReferenceLookup occurs twice, the
// later one stays. The predicate is remembered from the node itself, so it matches the document
// and not a later edit.
bool ConfigOptionType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ReferenceLookup")
                m_ReferenceLookup = m_ContainedData->GetStringValue(pChild);
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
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

// Does the work of PopulateDataMembers for a stream of events: the child's text is requested at
// Child and can be taken only at ChildEnd. A name must therefore stand in both cases to be read.
void ConfigOptionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigOptionType& self = static_cast<ConfigOptionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        // A derived type may build its own predicate from more attributes; then this one must not
        // be set here.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("ReferenceLookup"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ReferenceLookup"))
            self.m_ReferenceLookup = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These constants register the two static functions under the type while static objects are
// initialized, before the type is written or read through them.
const DataTextRegistration kConfigOptionTypeText(typeid(ConfigOptionType), &ConfigOptionType::WriteMembersText);
const DataEventRegistration kConfigOptionTypeEvents(typeid(ConfigOptionType), &ConfigOptionType::ReadMemberEvents);
} // namespace

void ConfigOptionType::ResetDataMembers()
{
    m_ReferenceLookup = "";
    m_Name = "";
}

zelkString ConfigOptionType::GetReferenceLookup()
{
    return m_ReferenceLookup;
}

void ConfigOptionType::SetReferenceLookup(const char* szNew)
{
    m_ReferenceLookup = szNew;
}

zelkString ConfigOptionType::GetName()
{
    return m_Name;
}

void ConfigOptionType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool ConfigOptionType::AutoFillTypeInfo()
{
    return true;
}

// Replaces the whole shared string rather than changing it, as it is const. A null element keeps
// the predicate remembered so far.
void ConfigOptionType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}
