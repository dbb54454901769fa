// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "ConfigSchemaDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// ConfigSchemaDefType

ConfigSchemaDefType::ConfigSchemaDefType(bool bBuildFromScratch)
    : ConfigSchemaDefType(bBuildFromScratch, "SchemaDef")
{
}

// Takes the element name from the caller; the one-argument constructor passes SchemaDef. The text
// members start empty through their own constructors.
ConfigSchemaDefType::ConfigSchemaDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

ConfigSchemaDefType::~ConfigSchemaDefType()
{
}

// This type has no attributes, so there is nothing to tell one element from another by. The empty
// result means that a holder can find it only by name or position.
zelkString ConfigSchemaDefType::GetElementPredicate()
{
    return zelkString();
}

// A child entry points into a document that its parent holds. It must forget that pointer before
// the document goes away, but only if it is the same document, hence the comparison with pData.
void ConfigSchemaDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString ConfigSchemaDefType::GetBaseType()
{
    return "ConfigSchemaDefType";
}

// The strings are passed as pointers into the members, each under the name its element has in the
// document.
void ConfigSchemaDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_SchemaFile.c_str(), ParameterList::dcString, "SchemaFile", false);
    pList.Add(m_RootElementType.c_str(), ParameterList::dcString, "RootElementType", false);
    pList.Add(m_RootElementName.c_str(), ParameterList::dcString, "RootElementName", false);
}

// Takes over just those values that the source names. With a source holding only SchemaFile, both
// root element members keep their present values. Every value is guarded by NodeExists so that a
// missing element is not read as an empty one.
bool ConfigSchemaDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("SchemaFile", 0))
                m_SchemaFile = pMergeData->GetDataStr("SchemaFile", 0);
            if (pMergeData->NodeExists("RootElementType", 0))
                m_RootElementType = pMergeData->GetDataStr("RootElementType", 0);
            if (pMergeData->NodeExists("RootElementName", 0))
                m_RootElementName = pMergeData->GetDataStr("RootElementName", 0);
        }
        // Reached with or without a matching element, so the query of pMergeData is put back for
        // the caller in both cases.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString ConfigSchemaDefType::GetAttributeList()
{
    return zelkString();
}

// An empty list rather than null, so DumpMergeContentsII can add merge attributes to it and pass
// it on without a test. The caller owns it.
ParameterList* ConfigSchemaDefType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// A read-only object gives null and records an error. Otherwise the caller receives a new object,
// which takes over the container name as well, since this one may stand under a name other than
// the default.
TypedDataContainer* ConfigSchemaDefType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    ConfigSchemaDefType* pCopy = new ConfigSchemaDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// With no attributes the query gets no brackets, so the merge attributes are not added either. The
// last argument of RetrieveDumpElement is then true only for a QueryPos above 0, that is, when the
// caller addresses the element by position.
bool ConfigSchemaDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // With &= the call on the right is made whatever bResult holds, so one failed text does
        // not keep the following ones from being written.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SchemaFile", m_SchemaFile);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RootElementType", m_RootElementType);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RootElementName", m_RootElementName);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Hangs a new element below pParentNode and gives it back through pPassedCurrent. Without an
// element the result is false, unlike DumpMergeContents, where that case counts as success.
bool ConfigSchemaDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                              xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over ownership; the unique_ptr frees the list on the early
        // exits and on exceptions too.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "SchemaFile", m_SchemaFile);
        bResult &= CreateTextNode(pElement, element.Document(), "RootElementType", m_RootElementType);
        bResult &= CreateTextNode(pElement, element.Document(), "RootElementName", m_RootElementName);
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

// There are no attributes to write, so the Attributes step ends at once with success. In the other
// step the first text that fails ends the writing, and the texts after it are not tried.
bool ConfigSchemaDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    ConfigSchemaDefType& self = static_cast<ConfigSchemaDefType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("SchemaFile", self.m_SchemaFile))
        return false;
    if (!writer.Text("RootElementType", self.m_RootElementType))
        return false;
    if (!writer.Text("RootElementName", self.m_RootElementName))
        return false;
    return true;
}

// Writes the three texts into the document this object was read from. An object without a loaded
// document has nothing to update and reports success.
bool ConfigSchemaDefType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("SchemaFile", m_SchemaFile.c_str(), 0);
        // Makes this element the active node again; RootElementType is a relative name and would
        // otherwise be looked up from wherever the last call left off.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("RootElementType", m_RootElementType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("RootElementName", m_RootElementName.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Needs both the node and the document, as the document turns a child node into its text. Children
// with other names are passed over, and a repeated name keeps its last value.
bool ConfigSchemaDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // White space between the elements arrives as text nodes of its own, which carry no
            // member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "SchemaFile")
                m_SchemaFile = m_ContainedData->GetStringValue(pChild);
            if (sName == "RootElementType")
                m_RootElementType = m_ContainedData->GetStringValue(pChild);
            if (sName == "RootElementName")
                m_RootElementName = m_ContainedData->GetStringValue(pChild);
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

// Works in two steps per child: Child asks the reader for the text of a known name, ChildEnd
// stores it. A new member has to be added to both cases.
void ConfigSchemaDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    ConfigSchemaDefType& self = static_cast<ConfigSchemaDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("SchemaFile") || reader.ChildIs("RootElementType") || reader.ChildIs("RootElementName"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("SchemaFile"))
            self.m_SchemaFile = reader.ChildValue();
        else if (reader.ChildIs("RootElementType"))
            self.m_RootElementType = reader.ChildValue();
        else if (reader.ChildIs("RootElementName"))
            self.m_RootElementName = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Tie the static functions to the type through typeid; the objects are built during static
// initialization.
const DataTextRegistration kConfigSchemaDefTypeText(typeid(ConfigSchemaDefType), &ConfigSchemaDefType::WriteMembersText);
const DataEventRegistration kConfigSchemaDefTypeEvents(typeid(ConfigSchemaDefType), &ConfigSchemaDefType::ReadMemberEvents);
} // namespace

// Empties the members only; the document, the container name and the feature ID stay as they are.
void ConfigSchemaDefType::ResetDataMembers()
{
    m_SchemaFile = "";
    m_RootElementType = "";
    m_RootElementName = "";
}

zelkString ConfigSchemaDefType::GetSchemaFile()
{
    return m_SchemaFile;
}

void ConfigSchemaDefType::SetSchemaFile(const char* szNew)
{
    m_SchemaFile = szNew;
}

zelkString ConfigSchemaDefType::GetRootElementType()
{
    return m_RootElementType;
}

void ConfigSchemaDefType::SetRootElementType(const char* szNew)
{
    m_RootElementType = szNew;
}

zelkString ConfigSchemaDefType::GetRootElementName()
{
    return m_RootElementName;
}

void ConfigSchemaDefType::SetRootElementName(const char* szNew)
{
    m_RootElementName = szNew;
}

bool ConfigSchemaDefType::AutoFillTypeInfo()
{
    return true;
}
