// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "BasicClassFactoryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// BasicClassFactoryType

BasicClassFactoryType::BasicClassFactoryType(bool bBuildFromScratch)
    : BasicClassFactoryType(bBuildFromScratch, "Class")
{
}

// The given container name decides which element is looked up and written; the shorter constructor
// supplies "Class". All four text members start out default constructed, and auto fill is off.
BasicClassFactoryType::BasicClassFactoryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

BasicClassFactoryType::~BasicClassFactoryType()
{
}

zelkString BasicClassFactoryType::GetElementPredicate()
{
    return zelkString();
}

// Forgets a shared document before it disappears. The comparison keeps the pointer when some other
// document is released, and an object that is not a child entry keeps its pointer in any case.
void BasicClassFactoryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString BasicClassFactoryType::GetBaseType()
{
    return "BasicClassFactoryType";
}

// Publishes the four members as string properties under the same names that the XML elements use.
void BasicClassFactoryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_ClassName.c_str(), ParameterList::dcString, "ClassName", false);
    pList.Add(m_ClassFactoryName.c_str(), ParameterList::dcString, "ClassFactoryName", false);
    pList.Add(m_FactoryLoaderName.c_str(), ParameterList::dcString, "FactoryLoaderName", false);
    pList.Add(m_InitializationString.c_str(), ParameterList::dcString, "InitializationString", false);
}

// Lets a loaded document override members one at a time. False means that the source was null or
// not loaded, or that an exception was caught; an element that is not found is no error, and the
// result stays true.
bool BasicClassFactoryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        // Finds this object's element in the merge source. The child flag and read-only flag of
        // this object go along, so the search depends on how the object itself was set up.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // The presence test protects existing values. If the source holds just ClassName, then
            // ClassFactoryName, FactoryLoaderName and InitializationString keep what they had.
            if (pMergeData->NodeExists("ClassName", 0))
                m_ClassName = pMergeData->GetDataStr("ClassName", 0);
            if (pMergeData->NodeExists("ClassFactoryName", 0))
                m_ClassFactoryName = pMergeData->GetDataStr("ClassFactoryName", 0);
            if (pMergeData->NodeExists("FactoryLoaderName", 0))
                m_FactoryLoaderName = pMergeData->GetDataStr("FactoryLoaderName", 0);
            if (pMergeData->NodeExists("InitializationString", 0))
                m_InitializationString = pMergeData->GetDataStr("InitializationString", 0);
        }
        // Put after the Found block on purpose of order: the source's earlier query is restored
        // whether or not anything was merged.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Must remain the first statement of the handler. If it throws, neither the error text nor
        // the false result below is set.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// Has no attributes to offer, which makes the bracketed condition in DumpMergeContents drop out.
// An attribute added here would also make that method pass true to RetrieveDumpElement at position
// 0.
zelkString BasicClassFactoryType::GetAttributeList()
{
    return zelkString();
}

// Ownership of the new, empty list passes to the caller. DumpMergeContentsII may add the merge
// attributes to it before use.
ParameterList* BasicClassFactoryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Refuses read-only objects with null, so callers must test the result before using it. Otherwise
// the caller receives ownership of the new object.
TypedDataContainer* BasicClassFactoryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // False means the copy is not built from scratch; its settings, name and feature id are set
    // first and LoadCopy fills in the members after that.
    BasicClassFactoryType* pCopy = new BasicClassFactoryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members below an element located by query text. The query is made from the parent
// query, the container name and the position, and then extended by attributes if there are any.
bool BasicClassFactoryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                              int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // With the empty attribute list of this type, the flag depends on the position alone: 0
        // gives false, 1 or more gives true.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to fill ends the call with true, so a caller cannot tell this case from a
        // completed write.
        if (pElement == nullptr)
            return true;
        // The call on the right of &= always runs. If ClassName fails, the other three are still
        // attempted and the method returns false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ClassName", m_ClassName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ClassFactoryName", m_ClassFactoryName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FactoryLoaderName", m_FactoryLoaderName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "InitializationString", m_InitializationString);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes the same members as DumpMergeContents but starts from a parent node in place of a query,
// and passes the resulting position back through pPassedCurrent.
bool BasicClassFactoryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList returns a raw pointer to a new list; the unique_ptr frees it on
        // normal exit and also when one of the calls below throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "ClassName", m_ClassName);
        bResult &= CreateTextNode(pElement, element.Document(), "ClassFactoryName", m_ClassFactoryName);
        bResult &= CreateTextNode(pElement, element.Document(), "FactoryLoaderName", m_FactoryLoaderName);
        bResult &= CreateTextNode(pElement, element.Document(), "InitializationString", m_InitializationString);
        // Finish runs after the four text nodes have been created. If the element is null or an
        // exception comes first, the caller's node pointer keeps its earlier value.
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

bool BasicClassFactoryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    BasicClassFactoryType& self = static_cast<BasicClassFactoryType&>(object);
    // No attributes exist for this type, so the attribute step succeeds at once. Without this test
    // the elements below would be written in that step as well.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    // The order of the calls is the order of the elements in the output. The first call that
    // returns false ends the method, and later members are not written.
    if (!writer.Text("ClassName", self.m_ClassName))
        return false;
    if (!writer.Text("ClassFactoryName", self.m_ClassFactoryName))
        return false;
    if (!writer.Text("FactoryLoaderName", self.m_FactoryLoaderName))
        return false;
    if (!writer.Text("InitializationString", self.m_InitializationString))
        return false;
    return true;
}

// Copies the members back into the attached document. Read-only objects are turned away with an
// error, while an object with no loaded document or no matching element returns true untouched.
bool BasicClassFactoryType::UpdateContainedData()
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
        // The last argument is a plain false because read-only objects have already returned
        // above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("ClassName", m_ClassName.c_str(), 0);
        // Reactivate comes between one write and the next, so each SetDataStr starts after the
        // element has been made active again.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ClassFactoryName", m_ClassFactoryName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("FactoryLoaderName", m_FactoryLoaderName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("InitializationString", m_InitializationString.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Fills the members from the children of a node. The attached document is needed too, since it
// turns each child node into text; without it the method returns false before reading anything.
bool BasicClassFactoryType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips character data lying between the elements. An unknown element name matches
            // none of the tests below and is passed over without an error.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "ClassName")
                m_ClassName = m_ContainedData->GetStringValue(pChild);
            if (sName == "ClassFactoryName")
                m_ClassFactoryName = m_ContainedData->GetStringValue(pChild);
            if (sName == "FactoryLoaderName")
                m_FactoryLoaderName = m_ContainedData->GetStringValue(pChild);
            if (sName == "InitializationString")
                m_InitializationString = m_ContainedData->GetStringValue(pChild);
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

// Event-driven counterpart of PopulateDataMembers: it needs no node tree, since the reader
// announces one child at a time.
void BasicClassFactoryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    BasicClassFactoryType& self = static_cast<BasicClassFactoryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // ReadChildValue is requested for the four known names alone; the value is picked up in
        // ChildEnd. A name listed here but not there would be read and then dropped.
        if (reader.ChildIs("ClassName") || reader.ChildIs("ClassFactoryName") || reader.ChildIs("FactoryLoaderName") ||
            reader.ChildIs("InitializationString"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ClassName"))
            self.m_ClassName = reader.ChildValue();
        else if (reader.ChildIs("ClassFactoryName"))
            self.m_ClassFactoryName = reader.ChildValue();
        else if (reader.ChildIs("FactoryLoaderName"))
            self.m_FactoryLoaderName = reader.ChildValue();
        else if (reader.ChildIs("InitializationString"))
            self.m_InitializationString = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Makes WriteMembersText and ReadMemberEvents findable through the type's typeid. Both take a
// base-class reference and cast it down, so they must be registered for this class and no other.
const DataTextRegistration kBasicClassFactoryTypeText(typeid(BasicClassFactoryType), &BasicClassFactoryType::WriteMembersText);
const DataEventRegistration kBasicClassFactoryTypeEvents(typeid(BasicClassFactoryType), &BasicClassFactoryType::ReadMemberEvents);
} // namespace

// Empties the members without touching the document, the container name or the auto-fill flag. The
// attached XML keeps its values until UpdateContainedData runs.
void BasicClassFactoryType::ResetDataMembers()
{
    m_ClassName = "";
    m_ClassFactoryName = "";
    m_FactoryLoaderName = "";
    m_InitializationString = "";
}

zelkString BasicClassFactoryType::GetClassName()
{
    return m_ClassName;
}

void BasicClassFactoryType::SetClassName(const char* szNew)
{
    m_ClassName = szNew;
}

zelkString BasicClassFactoryType::GetClassFactoryName()
{
    return m_ClassFactoryName;
}

void BasicClassFactoryType::SetClassFactoryName(const char* szNew)
{
    m_ClassFactoryName = szNew;
}

zelkString BasicClassFactoryType::GetFactoryLoaderName()
{
    return m_FactoryLoaderName;
}

void BasicClassFactoryType::SetFactoryLoaderName(const char* szNew)
{
    m_FactoryLoaderName = szNew;
}

zelkString BasicClassFactoryType::GetInitializationString()
{
    return m_InitializationString;
}

void BasicClassFactoryType::SetInitializationString(const char* szNew)
{
    m_InitializationString = szNew;
}

// Answers true for each object of this type, whatever m_bAutoFillTypeInfo holds.
bool BasicClassFactoryType::AutoFillTypeInfo()
{
    return true;
}
