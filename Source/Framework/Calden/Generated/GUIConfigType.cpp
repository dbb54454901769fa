// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "GUIConfigType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// GUIConfigType

GUIConfigType::GUIConfigType(bool bBuildFromScratch)
    : GUIConfigType(bBuildFromScratch, "GUIConfig")
{
}

// Takes the element name from the caller, so an entry stored under another name can use the same
// three members. The one-argument constructor delegates here with "GUIConfig".
GUIConfigType::GUIConfigType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

GUIConfigType::~GUIConfigType()
{
}

zelkString GUIConfigType::GetElementPredicate()
{
    return zelkString();
}

// Forgets the document without deleting it; values already read into the members stay. Nothing
// happens unless this entry is a child container and pData is the very document it holds.
void GUIConfigType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString GUIConfigType::GetBaseType()
{
    return "GUIConfigType";
}

void GUIConfigType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Key.c_str(), ParameterList::dcString, "Key", false);
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_RefLookup.c_str(), ParameterList::dcString, "RefLookup", false);
}

// Overlays the source's values on this entry. A member whose element is absent from the source
// keeps its value: with Key "A" and Value "1", a source holding just Value "2" leaves "A" and "2".
// The feature ID is not needed, as there is no nested container to pass it to.
bool GUIConfigType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        // A source without this element is no error: the members stay as they are and the result
        // is still true.
        if (element.Found())
        {
            if (pMergeData->NodeExists("Key", 0))
                m_Key = pMergeData->GetDataStr("Key", 0);
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("RefLookup", 0))
                m_RefLookup = pMergeData->GetDataStr("RefLookup", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // The handler catches everything, so PassOn gets its turn before the error is recorded.
        // Members assigned before the throw keep their merged values; nothing is rolled back.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString GUIConfigType::GetAttributeList()
{
    return zelkString();
}

// The caller owns the returned list and must delete it, as DumpMergeContentsII does through a
// unique_ptr.
ParameterList* GUIConfigType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller must delete, or null with the last error set when this one
// is read-only.
TypedDataContainer* GUIConfigType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    GUIConfigType* pCopy = new GUIConfigType(false);
    // The settings are copied before LoadCopy fills the members. The name matters because the
    // constructor has just given the copy the default one, which may differ from this object's.
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool GUIConfigType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                      int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // When there is no attribute filter, the last argument depends on QueryPos alone: 2 gives
        // true, while 0 and -1 give false.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write to counts as success here, whereas DumpMergeContentsII
        // returns false when it gets no node.
        if (pElement == nullptr)
            return true;
        // The &= operator does not short-circuit, so the later members are still written after a
        // failure, and one false result makes the whole result false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Key", m_Key);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RefLookup", m_RefLookup);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes the entry beneath a given parent node instead of finding its place by query.
// pPassedCurrent is left untouched if no node could be made or an exception is caught.
bool GUIConfigType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                        xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Merge attributes join the same list before SetAttributes, so one call covers both kinds.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "Key", m_Key);
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
        bResult &= CreateTextNode(pElement, element.Document(), "RefLookup", m_RefLookup);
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

// Static so that it can be registered by type further down. The cast is unchecked and relies on
// being called with a GUIConfigType.
bool GUIConfigType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    GUIConfigType& self = static_cast<GUIConfigType&>(object);
    // This type has no attributes of its own, so that step succeeds at once. Otherwise the members
    // go out in a fixed order, stopping at the first failed write.
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Key", self.m_Key))
        return false;
    if (!writer.Text("Value", self.m_Value))
        return false;
    if (!writer.Text("RefLookup", self.m_RefLookup))
        return false;
    return true;
}

bool GUIConfigType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // With no loaded document there is nothing to bring up to date, and that counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Key", m_Key.c_str(), 0);
        // The position returns to the entry's element after each write, because the next member is
        // again looked up by its bare name.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("RefLookup", m_RefLookup.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Fills the members by walking the children of pNode, without a query. A member with no matching
// child keeps its value, and for a repeated child the last one wins: Key "A" followed by Key "B"
// leaves "B". The document must be set first, since it turns nodes into strings.
bool GUIConfigType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Key")
                m_Key = m_ContainedData->GetStringValue(pChild);
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
            if (sName == "RefLookup")
                m_RefLookup = m_ContainedData->GetStringValue(pChild);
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

// Event-driven counterpart of PopulateDataMembers. Each member takes two steps: its text is
// requested at Child and stored at ChildEnd, so a new member has to be added to both cases.
void GUIConfigType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    GUIConfigType& self = static_cast<GUIConfigType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Key") || reader.ChildIs("Value") || reader.ChildIs("RefLookup"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Key"))
            self.m_Key = reader.ChildValue();
        else if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        else if (reader.ChildIs("RefLookup"))
            self.m_RefLookup = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Constructed during static initialisation, these tie the two static functions to this class's
// type, which is what their casts depend on.
const DataTextRegistration kGUIConfigTypeText(typeid(GUIConfigType), &GUIConfigType::WriteMembersText);
const DataEventRegistration kGUIConfigTypeEvents(typeid(GUIConfigType), &GUIConfigType::ReadMemberEvents);
} // namespace

// Clears just the three texts; the container name, feature ID and document pointer are kept.
void GUIConfigType::ResetDataMembers()
{
    m_Key = "";
    m_Value = "";
    m_RefLookup = "";
}

zelkString GUIConfigType::GetKey()
{
    return m_Key;
}

// Changes the member alone. A held document sees the new text once UpdateContainedData is called.
void GUIConfigType::SetKey(const char* szNew)
{
    m_Key = szNew;
}

zelkString GUIConfigType::GetValue()
{
    return m_Value;
}

void GUIConfigType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

zelkString GUIConfigType::GetRefLookup()
{
    return m_RefLookup;
}

void GUIConfigType::SetRefLookup(const char* szNew)
{
    m_RefLookup = szNew;
}

bool GUIConfigType::AutoFillTypeInfo()
{
    return true;
}
