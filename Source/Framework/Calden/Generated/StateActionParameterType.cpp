// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionParameterType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateActionParameterType

StateActionParameterType::StateActionParameterType(bool bBuildFromScratch)
    : StateActionParameterType(bBuildFromScratch, "StateActionParameter")
{
}

// Until an element has been read or written back, m_pElementPredicate stays null, so
// GetElementPredicate builds its answer from the current name.
StateActionParameterType::StateActionParameterType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StateActionParameterType::~StateActionParameterType()
{
}

// The parent list uses this text to find the element in the document. It prefers the remembered
// predicate to the current members because the name may have been changed since the read, while
// the document still holds the old one.
zelkString StateActionParameterType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// An entry borrows the document of its parent, so the pointer is just set to null and nothing is
// freed. An object that is not a child container keeps its pointer, and so does one that refers to
// a different document.
void StateActionParameterType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString StateActionParameterType::GetBaseType()
{
    return "StateActionParameterType";
}

// Lists the single-valued members; the Doc texts are a list and are left out.
void StateActionParameterType::GetProperties(ParameterList& pList)
{
    pList.Add(m_DataType.c_str(), ParameterList::dcString, "DataType", false);
    pList.Add(m_DefaultValue.c_str(), ParameterList::dcString, "DefaultValue", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

// Merging adds to the Doc texts but replaces the single values, and those just where the source
// has the node. For example, an object holding texts "a" and "b", merged with an element that has
// one Doc "c" and no DataType, ends with three texts and its old data type.
bool StateActionParameterType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        // The error is set before the log call because GetLastError supplies the logged text.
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
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddDoc(pMergeData->GetDataStr("", 0));
                        // Activating a list item moves the document's active node away from the
                        // element. It is moved back after each item, so that the lookups of
                        // DataType, DefaultValue and @Name below start from the element itself.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // The existence test separates a missing node, which leaves the held value alone, from
            // a node that is present but empty, which is still read.
            if (pMergeData->NodeExists("DataType", 0))
                m_DataType = pMergeData->GetDataStr("DataType", 0);
            if (pMergeData->NodeExists("DefaultValue", 0))
                m_DefaultValue = pMergeData->GetDataStr("DefaultValue", 0);
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // With glibc, catch (...) also receives the unwinding that cancels a thread, and that must
        // not be swallowed. PassOn therefore comes before the exception is recorded as an ordinary
        // error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString StateActionParameterType::GetAttributeList()
{
    // The closing space keeps the name test apart from the merge attributes that DumpMergeContents
    // may append inside the same brackets. Quoting the value lets a name that contains quote
    // characters stand in the XPath expression.
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

// The caller owns the returned list and must delete it; DumpMergeContentsII does so through a
// unique_ptr.
ParameterList* StateActionParameterType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

// The caller owns the copy. The flag, container name and feature ID are set before LoadCopy fills
// in the contents. A read-only object gives null and sets the last error, so the result has to be
// checked.
TypedDataContainer* StateActionParameterType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StateActionParameterType* pCopy = new StateActionParameterType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes by query: the path to this element is built from sParentQuery, the element is retrieved
// from the output by that path, and the texts are appended to it.
bool StateActionParameterType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                 int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList gives at least "@Name=" and a quoted value here, even for an empty
        // name. The predicate is therefore added in each case, and RetrieveDumpElement gets true
        // whatever QueryPos is.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to fill counts as success here, while DumpMergeContentsII returns
        // false in the same situation.
        if (pElement == nullptr)
            return true;
        // The &= form still makes each call, so one text that fails does not keep the later ones
        // from being written, yet the result stays false.
        for (const zelkString& sValue : m_DocList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "Doc", sValue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DataType", m_DataType);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DefaultValue", m_DefaultValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes by node instead of by query: the element is made under pParentNode directly.
// pPassedCurrent is set once the texts have been created, so it is untouched when there is no
// element or an exception ends the work early. A text that fails makes the result false but still
// leaves pPassedCurrent set.
bool StateActionParameterType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                   xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // Merge attributes have to join the list before SetAttributes is called, since that call
        // takes the list as it stands.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (const zelkString& sValue : m_DocList)
            bResult &= CreateTextNode(pElement, element.Document(), "Doc", sValue);
        bResult &= CreateTextNode(pElement, element.Document(), "DataType", m_DataType);
        bResult &= CreateTextNode(pElement, element.Document(), "DefaultValue", m_DefaultValue);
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

// Called once for the attributes and again for the child elements, as told by the writer's step.
// The cast holds because the function is registered under the typeid of this exact class. Unlike
// the dump methods, it stops at the first text the writer refuses.
bool StateActionParameterType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StateActionParameterType& self = static_cast<StateActionParameterType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    for (const zelkString& sValue : self.m_DocList)
    {
        if (!writer.Text("Doc", sValue))
            return false;
    }
    if (!writer.Text("DataType", self.m_DataType))
        return false;
    if (!writer.Text("DefaultValue", self.m_DefaultValue))
        return false;
    return true;
}

bool StateActionParameterType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to write back, which is reported as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        {
            const zelkString sListId = element.Query() + "/Doc";
            if (m_ContainedData->LoadNodeList("Doc", sListId.c_str(), 0))
            {
                // Texts and elements are paired by position: m_DocList[0] goes into list item 0,
                // m_DocList[1] into item 1. A position that cannot be activated is passed over.
                for (size_t i = 0; i < m_DocList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_DocList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("DataType", m_DataType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DefaultValue", m_DefaultValue.c_str(), 0);
        element.Reactivate();
        // The name is written after the element has been located, because the parent finds it by
        // the old one. If "A" was renamed "B", the parent selects the element by "A", this line
        // stores "B", and the predicate remembered below makes the next update look for "B".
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

// Members are not cleared first: Doc texts are added to those already held, and if DataType or
// DefaultValue occurs twice the last one wins. The document is needed as well as the node, since
// it extracts the texts.
bool StateActionParameterType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Whitespace between elements arrives as text nodes, which carry no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild));
            if (sName == "DataType")
                m_DataType = m_ContainedData->GetStringValue(pChild);
            if (sName == "DefaultValue")
                m_DefaultValue = m_ContainedData->GetStringValue(pChild);
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        // Remembers the attributes as read, so that a later SetName does not lose the element.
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

// Works in steps: the name comes with the attributes, a child's text is requested when the child
// opens, and it is stored when the child ends, once the text is complete.
void StateActionParameterType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionParameterType& self = static_cast<StateActionParameterType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        // When the reader leaves the predicate to a derived class, none is set here. Otherwise the
        // reader supplies a text that several entries may share.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // Children with other names are not requested, so their text never reaches a member.
        if (reader.ChildIs("Doc") || reader.ChildIs("DataType") || reader.ChildIs("DefaultValue"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue());
        else if (reader.ChildIs("DataType"))
            self.m_DataType = reader.ChildValue();
        else if (reader.ChildIs("DefaultValue"))
            self.m_DefaultValue = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These static objects tie the two static functions to the exact class, which is what makes the
// static_cast in each of them valid.
const DataTextRegistration kStateActionParameterTypeText(typeid(StateActionParameterType), &StateActionParameterType::WriteMembersText);
const DataEventRegistration kStateActionParameterTypeEvents(typeid(StateActionParameterType), &StateActionParameterType::ReadMemberEvents);
} // namespace

// Clears what the element supplies. The auto-fill flag and the remembered element predicate are
// kept.
void StateActionParameterType::ResetDataMembers()
{
    ClearDoc();
    m_DataType = "";
    m_DefaultValue = "";
    m_Name = "";
}

int StateActionParameterType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

// This getter can change the object. With one text held, GetDoc(3) resizes the list to four and
// returns an empty text; the three added texts then count in GetDocLength and are passed on by the
// dump methods. A negative index returns an empty text and changes nothing.
zelkString StateActionParameterType::GetDoc(int Index)
{
    if (Index < 0)
        return zelkString();
    if (static_cast<size_t>(Index) >= m_DocList.size())
        m_DocList.resize(static_cast<size_t>(Index) + 1);
    return m_DocList[static_cast<size_t>(Index)];
}

void StateActionParameterType::AddNewDoc(const char* szNew)
{
    m_DocList.push_back(zelkString(szNew));
}

zelkString StateActionParameterType::GetDataType()
{
    return m_DataType;
}

void StateActionParameterType::SetDataType(const char* szNew)
{
    m_DataType = szNew;
}

zelkString StateActionParameterType::GetDefaultValue()
{
    return m_DefaultValue;
}

void StateActionParameterType::SetDefaultValue(const char* szNew)
{
    m_DefaultValue = szNew;
}

zelkString StateActionParameterType::GetName()
{
    return m_Name;
}

// Changes the member alone. The remembered predicate keeps the old name until the next write-back,
// and a parent list keeps the entry under the key it was added with.
void StateActionParameterType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool StateActionParameterType::AutoFillTypeInfo()
{
    return true;
}

void StateActionParameterType::AddDoc(zelkString sNew)
{
    m_DocList.push_back(sNew);
}

void StateActionParameterType::ClearDoc()
{
    m_DocList.clear();
}

// A null element leaves the earlier predicate in place. Otherwise the pointer is replaced and the
// text it pointed to is not altered, so other entries sharing that text keep theirs.
void StateActionParameterType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}
