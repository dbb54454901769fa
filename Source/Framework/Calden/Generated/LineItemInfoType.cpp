// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "LineItemInfoType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// LineItemInfoType

LineItemInfoType::LineItemInfoType(bool bBuildFromScratch)
    : LineItemInfoType(bBuildFromScratch, "LineItemInfo")
{
}

// The three flags are plain bool and would be indeterminate if not set here. The one-argument
// constructor delegates to this one, so both start from the same state.
LineItemInfoType::LineItemInfoType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_ReturnFlag(false),
      m_DepositFlag(false), m_VoidFlag(false)
{
}

LineItemInfoType::~LineItemInfoType()
{
}

// This type has no attributes, so nothing sets one element apart from its siblings and the
// condition is empty.
zelkString LineItemInfoType::GetElementPredicate()
{
    return zelkString();
}

// As a child the object uses its parent's document and must let go of it when the parent does. An
// object that is not a child keeps its pointer, as does one holding a document other than pData.
void LineItemInfoType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString LineItemInfoType::GetBaseType()
{
    return "LineItemInfoType";
}

// Lists all members as strings; the flags are converted by GetStrValue, the same conversion the
// dump and text-writing methods use.
void LineItemInfoType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Description.c_str(), ParameterList::dcString, "Description", false);
    pList.Add(SupportFunc::GetStrValue(m_ReturnFlag).c_str(), ParameterList::dcString, "ReturnFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_DepositFlag).c_str(), ParameterList::dcString, "DepositFlag", false);
    pList.Add(SupportFunc::GetStrValue(m_VoidFlag).c_str(), ParameterList::dcString, "VoidFlag", false);
    pList.Add(m_RequestID.c_str(), ParameterList::dcString, "RequestID", false);
}

// Takes over only what the source contains. If m_VoidFlag is true and the source has no VoidFlag
// element, it stays true; a flag can be cleared only by an element that is present and reads as
// false. The feature ID is not used, as there are no entries to tag with it.
bool LineItemInfoType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        // A source without this element is normal for an overlay: nothing changes and the result
        // is true.
        if (element.Found())
        {
            if (pMergeData->NodeExists("Description", 0))
                m_Description = pMergeData->GetDataStr("Description", 0);
            if (pMergeData->NodeExists("ReturnFlag", 0))
                m_ReturnFlag = pMergeData->GetDataBool("ReturnFlag", 0);
            if (pMergeData->NodeExists("DepositFlag", 0))
                m_DepositFlag = pMergeData->GetDataBool("DepositFlag", 0);
            if (pMergeData->NodeExists("VoidFlag", 0))
                m_VoidFlag = pMergeData->GetDataBool("VoidFlag", 0);
            if (pMergeData->NodeExists("RequestID", 0))
                m_RequestID = pMergeData->GetDataStr("RequestID", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Called first in the handler, so that a cancellation of the thread is not recorded as a
        // merge error and swallowed.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// Empty for lack of attributes. DumpMergeContents tests for this and then leaves out the brackets,
// since an empty pair would not be valid XPath.
zelkString LineItemInfoType::GetAttributeList()
{
    return zelkString();
}

// Never null: DumpMergeContentsII may add merge attributes to the list and passes it on even when
// it is empty. Whoever calls this has to delete it.
ParameterList* LineItemInfoType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller owns the copy. For a read-only object there is none: the result is null and the last
// error says why.
TypedDataContainer* LineItemInfoType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    LineItemInfoType* pCopy = new LineItemInfoType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members below the element that the query leads to. The query is the parent's path
// plus this element's name and, where given, its position; no condition is added because the type
// has no attributes.
bool LineItemInfoType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                         int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument comes down to QueryPos > 0 here: true for position 1, false for 0 or
        // -1.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // A missing element is not a failure; the members are left out and the caller carries on.
        if (pElement == nullptr)
            return true;
        // Each result is combined with &=, which evaluates its right side regardless. If
        // Description fails, the other four members are still appended and the method returns
        // false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Description", m_Description);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ReturnFlag", SupportFunc::GetStrValue(m_ReturnFlag));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "DepositFlag", SupportFunc::GetStrValue(m_DepositFlag));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "VoidFlag", SupportFunc::GetStrValue(m_VoidFlag));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "RequestID", m_RequestID);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes straight into the DOM below pParentNode. Failure to get an element gives false here,
// though DumpMergeContents lets it pass. The caller's pPassedCurrent changes only after the last
// member has been written.
bool LineItemInfoType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                           xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // Takes ownership of the raw list, so it is freed on return and also when one of the calls
        // below throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "Description", m_Description);
        bResult &= CreateTextNode(pElement, element.Document(), "ReturnFlag", SupportFunc::GetStrValue(m_ReturnFlag));
        bResult &= CreateTextNode(pElement, element.Document(), "DepositFlag", SupportFunc::GetStrValue(m_DepositFlag));
        bResult &= CreateTextNode(pElement, element.Document(), "VoidFlag", SupportFunc::GetStrValue(m_VoidFlag));
        bResult &= CreateTextNode(pElement, element.Document(), "RequestID", m_RequestID);
        // Comes last, when attributes and children are in place, so the node handed back is a
        // finished one.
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

// Reached through kLineItemInfoTypeText. The writer calls it in steps; with no attributes to
// write, the first step just succeeds. The members then go out in a fixed order, and the first
// refusal ends the call with false, leaving the rest unwritten.
bool LineItemInfoType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    LineItemInfoType& self = static_cast<LineItemInfoType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Description", self.m_Description))
        return false;
    if (!writer.Text("ReturnFlag", SupportFunc::GetStrValue(self.m_ReturnFlag)))
        return false;
    if (!writer.Text("DepositFlag", SupportFunc::GetStrValue(self.m_DepositFlag)))
        return false;
    if (!writer.Text("VoidFlag", SupportFunc::GetStrValue(self.m_VoidFlag)))
        return false;
    if (!writer.Text("RequestID", self.m_RequestID))
        return false;
    return true;
}

// Carries the members back into the loaded document. A read-only object gives false; an object
// with no document, or whose element is not found, gives true without writing.
bool LineItemInfoType::UpdateContainedData()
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
        // Failures accumulate: if writing ReturnFlag fails and the later writes succeed, the
        // result is still false, yet RequestID has been written. Making the element active again
        // between writes lets each name be resolved from it.
        bResult &= m_ContainedData->SetDataStr("Description", m_Description.c_str(), 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("ReturnFlag", m_ReturnFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("DepositFlag", m_DepositFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataBool("VoidFlag", m_VoidFlag, 0);
        element.Reactivate();
        bResult &= m_ContainedData->SetDataStr("RequestID", m_RequestID.c_str(), 0);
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

// Reads the members from the children of pNode. The document is needed as well, because it
// supplies the text of each node. Members without a child element are left as they are, so an
// object being reused has to be reset first if old values must not survive.
bool LineItemInfoType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the white space between elements, which the DOM presents as text nodes.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Description")
                m_Description = m_ContainedData->GetStringValue(pChild);
            // Flags arrive as text and go through GetBoolValue, as they do in ReadMemberEvents, so
            // both ways of reading interpret a flag alike.
            if (sName == "ReturnFlag")
                m_ReturnFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DepositFlag")
                m_DepositFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "VoidFlag")
                m_VoidFlag = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "RequestID")
                m_RequestID = m_ContainedData->GetStringValue(pChild);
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

// Does the work of PopulateDataMembers from a stream of events, without a DOM tree. There is no
// Attributes case because the type has none; that step falls to the default and is ignored.
void LineItemInfoType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    LineItemInfoType& self = static_cast<LineItemInfoType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // Only for the names listed here is the text collected. A new member has to be added here
        // and in ChildEnd, or its value will not arrive.
        if (reader.ChildIs("Description") || reader.ChildIs("ReturnFlag") || reader.ChildIs("DepositFlag") ||
            reader.ChildIs("VoidFlag") || reader.ChildIs("RequestID"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        // The text of an element is complete only at its end, so the members are set here and not
        // in Child.
        if (reader.ChildIs("Description"))
            self.m_Description = reader.ChildValue();
        else if (reader.ChildIs("ReturnFlag"))
            self.m_ReturnFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("DepositFlag"))
            self.m_DepositFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("VoidFlag"))
            self.m_VoidFlag = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("RequestID"))
            self.m_RequestID = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Registered under the type during static initialisation. Both functions cast the container they
// get without a check, so each must stay registered with its own class.
const DataTextRegistration kLineItemInfoTypeText(typeid(LineItemInfoType), &LineItemInfoType::WriteMembersText);
const DataEventRegistration kLineItemInfoTypeEvents(typeid(LineItemInfoType), &LineItemInfoType::ReadMemberEvents);
} // namespace

// Returns the data members to the state of a new object. The document pointer is not touched, so a
// following UpdateContainedData would write these empty values into the document.
void LineItemInfoType::ResetDataMembers()
{
    m_Description = "";
    m_ReturnFlag = false;
    m_DepositFlag = false;
    m_VoidFlag = false;
    m_RequestID = "";
}

zelkString LineItemInfoType::GetDescription()
{
    return m_Description;
}

// Like the other setters, this changes the member only; the document follows when
// UpdateContainedData is called.
void LineItemInfoType::SetDescription(const char* szNew)
{
    m_Description = szNew;
}

bool LineItemInfoType::GetReturnFlag()
{
    return m_ReturnFlag;
}

void LineItemInfoType::SetReturnFlag(bool bNew)
{
    m_ReturnFlag = bNew;
}

bool LineItemInfoType::GetDepositFlag()
{
    return m_DepositFlag;
}

void LineItemInfoType::SetDepositFlag(bool bNew)
{
    m_DepositFlag = bNew;
}

bool LineItemInfoType::GetVoidFlag()
{
    return m_VoidFlag;
}

void LineItemInfoType::SetVoidFlag(bool bNew)
{
    m_VoidFlag = bNew;
}

zelkString LineItemInfoType::GetRequestID()
{
    return m_RequestID;
}

void LineItemInfoType::SetRequestID(const char* szNew)
{
    m_RequestID = szNew;
}

// Answers true for the type as a whole and does not look at m_bAutoFillTypeInfo, the setting of
// the single object that Clone copies.
bool LineItemInfoType::AutoFillTypeInfo()
{
    return true;
}
