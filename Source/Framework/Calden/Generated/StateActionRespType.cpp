// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StateActionRespType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StateActionRespType

StateActionRespType::StateActionRespType(bool bBuildFromScratch)
    : StateActionRespType(bBuildFromScratch, "StateActionResp")
{
}

// The stored predicate starts as a null pointer and m_Unused as an empty string, so until a read
// or write-back GetElementPredicate answers from GetAttributeList.
StateActionRespType::StateActionRespType(bool bBuildFromScratch, const char* szContainerName)
    : StateActionBasicType(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Result(0)
{
}

StateActionRespType::~StateActionRespType()
{
}

zelkString StateActionRespType::GetElementPredicate()
{
    // The null test stands first so that the pointer is not followed before anything was
    // remembered. For an element read with Result 3, a later SetResult(5) leaves the remembered
    // predicate in use, which still matches the element as the document holds it.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// This class keeps no list of entries, so there is nothing to forget beyond what the base handles.
void StateActionRespType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    StateActionBasicType::ReleaseDocumentReference(pData);
}

zelkString StateActionRespType::GetBaseType()
{
    return "StateActionRespType";
}

void StateActionRespType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Unused.c_str(), ParameterList::dcString, "Unused", false);
    pList.Add(SupportFunc::GetStrValue(m_Result).c_str(), ParameterList::dcString, "Result", false);
}

bool StateActionRespType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // The null test must precede Loaded(). A missing or unloaded source changes no member and
    // leaves both a last error and a log entry.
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
        StateActionBasicType::MergeDataMembers(pMergeData, sFeatureID);
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // Each member is tested before it is read, which makes the merge an overlay: what the
            // source lacks keeps its present value. An object with Result 2 merged with an element
            // that has only an Unused child takes the new Unused and stays at Result 2.
            if (pMergeData->NodeExists("Unused", 0))
                m_Unused = pMergeData->GetDataStr("Unused", 0);
            if (pMergeData->NodeExists("@Result", 0))
                m_Result = pMergeData->GetDataInt("@Result", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // PassOn runs before the error is recorded: if it throws, neither the error text nor the
        // false result takes the exception's place.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        // Nothing is rolled back. Members assigned before the exception keep their merged values
        // although the call reports failure.
        bResult = false;
    }
    return bResult;
}

zelkString StateActionRespType::GetAttributeList()
{
    // The base's conditions come first, and " and " is added only when there are some, so the
    // predicate never opens with a dangling operator. As @Result is appended in every case, the
    // list returned here is never empty.
    zelkString sList = StateActionBasicType::GetAttributeList();
    if (!sList.empty())
        sList += " and ";
    sList += "@Result=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Result)) + " ";
    return sList;
}

ParameterList* StateActionRespType::GetPLAttributeList()
{
    // The base's list is extended and the same pointer handed on, so one list gathers the
    // attributes of the whole class chain and no copy has to be freed here.
    ParameterList* pList = StateActionBasicType::GetPLAttributeList();
    pList->Add(SupportFunc::GetStrValue(m_Result).c_str(), ParameterList::dcString, "Result", false);
    return pList;
}

TypedDataContainer* StateActionRespType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy starts without data, and its name is set before LoadCopy because this class finds
    // its element by GetContainerName(), which need not be the default name. The caller owns the
    // returned object.
    StateActionRespType* pCopy = new StateActionRespType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StateActionRespType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                            int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        bResult = StateActionBasicType::DumpMergeContents(sParentQuery, pOutput, QueryPos, bIncludeMergeAttributes);
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // The merge attributes go inside the same brackets as the object's own, so one predicate
        // has to satisfy both. The space that GetAttributeList leaves at its end separates the two
        // texts.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to fill does not count as a failure of its own: the base's result is
        // returned as it stands.
        if (pElement == nullptr)
            return bResult;
        // With &= the text is appended even when the base has failed, and that earlier failure
        // still shows in the result.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Unused", m_Unused);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StateActionRespType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                              xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        // The base supplies the element through pElement, and this class only hangs its Unused
        // child on it. Result travels separately, in the list from GetPLAttributeList.
        bResult = StateActionBasicType::DumpMergeContentsII(pParentNode, pOutput, pElement, bIncludeMergeAttributes);
        if (pElement == nullptr)
            return false;
        bResult &= CreateTextNode(pElement, pOutput->GetContainedDocument(), "Unused", m_Unused);
        // Handed over last, so the caller's pointer stays as it was when there is no element or an
        // exception cuts the work short.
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

bool StateActionRespType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    if (!StateActionBasicType::WriteMembersText(object, writer))
        return false;
    // The cast holds only for an object of this class or one derived from it; the registration
    // below ties the function to this exact type.
    StateActionRespType& self = static_cast<StateActionRespType&>(object);
    // The writer comes here once per step. Attributes have to be out before child elements, so
    // this step writes Result and leaves, and Unused waits for the other step.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Result", SupportFunc::GetStrValue(self.m_Result).c_str());
        return true;
    }
    if (!writer.Text("Unused", self.m_Unused))
        return false;
    return true;
}

bool StateActionRespType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = StateActionBasicType::UpdateContainedData();
    // Without a loaded document the values live in the members alone, and the base's result is the
    // answer.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Unused", m_Unused.c_str(), 0);
        // Makes the element the active node again after the write, because the next path,
        // "@Result", is relative to it.
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("@Result", m_Result, 0);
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

bool StateActionRespType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // The base reads its members first; its result is not this class's.
        StateActionBasicType::PopulateDataMembers(pNode);
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text directly under the element, such as the whitespace between child elements,
            // carries no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Unused")
                m_Unused = m_ContainedData->GetStringValue(pChild);
        }
        // Read without an existence test, unlike in MergeDataMembers, so the old m_Result is
        // replaced on every read. Unused differs: without such a child it keeps its value, and
        // with several the last one wins.
        m_Result = SupportFunc::GetIntValue(m_ContainedData->GetAttribValue(pNode, "Result"));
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

void StateActionRespType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StateActionBasicType::ReadMemberEvents(object, reader);
    StateActionRespType& self = static_cast<StateActionRespType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        self.m_Result = SupportFunc::GetIntValue(reader.Attribute("Result"));
        // A derived class may have further attributes to put in the predicate; when the reader
        // says so, building it is left to that class.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Result"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The value is only requested here. It is complete at ChildEnd, where it is stored, so the
        // two cases must test for the same name.
        if (reader.ChildIs("Unused"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Unused"))
            self.m_Unused = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These objects register the functions during static initialisation. The key is the exact type, so
// a derived class needs registrations of its own.
const DataTextRegistration kStateActionRespTypeText(typeid(StateActionRespType), &StateActionRespType::WriteMembersText);
const DataEventRegistration kStateActionRespTypeEvents(typeid(StateActionRespType), &StateActionRespType::ReadMemberEvents);
} // namespace

void StateActionRespType::ResetDataMembers()
{
    StateActionBasicType::ResetDataMembers();
    m_Unused = "";
    m_Result = 0;
}

zelkString StateActionRespType::GetUnused()
{
    return m_Unused;
}

void StateActionRespType::SetUnused(const char* szNew)
{
    m_Unused = szNew;
}

int StateActionRespType::GetResult()
{
    return m_Result;
}

// Changes the member alone. The document and the remembered predicate keep the old value until
// UpdateContainedData writes it back.
void StateActionRespType::SetResult(int nNew)
{
    m_Result = nNew;
}

bool StateActionRespType::AutoFillTypeInfo()
{
    return true;
}

void StateActionRespType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    // A new string replaces the pointer instead of the text being altered in place, since other
    // entries may share the old one. After Result goes from 3 to 5 and is written back, this is
    // where the predicate moves on to 5.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Result"}, &QuoteXPathValue));
}
