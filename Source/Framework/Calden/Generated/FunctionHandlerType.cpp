// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "FunctionHandlerType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// FunctionHandlerType

FunctionHandlerType::FunctionHandlerType(bool bBuildFromScratch)
    : FunctionHandlerType(bBuildFromScratch, "FunctionHandler")
{
}

// The one-argument constructor delegates here with "FunctionHandler", so a caller that needs
// another element name passes it through this overload. Automatic filling of type information
// starts switched off, and the text members start as their own constructors leave them.
FunctionHandlerType::FunctionHandlerType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

FunctionHandlerType::~FunctionHandlerType()
{
}

// Supplies the XPath condition under which this element can be found in its document, which may
// differ from what the members say at the moment.
zelkString FunctionHandlerType::GetElementPredicate()
{
    // The remembered predicate wins over the members. If an element was read with language "C" and
    // Setlanguage("D") followed, the document still holds "C", and a predicate built from
    // m_language would look for "D". GetAttributeList is the fallback while nothing has been
    // remembered, or when what was remembered is empty.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void FunctionHandlerType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // The pointer is cleared, not deleted, because a child container shares a document that
    // belongs to someone else. A container that is not a child keeps its pointer, and so does a
    // child that was read from a document other than pData.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString FunctionHandlerType::GetBaseType()
{
    return "FunctionHandlerType";
}

void FunctionHandlerType::GetProperties(ParameterList& pList)
{
    // The language attribute is listed beside the three child element values with the same type,
    // so the list does not show which of them is an attribute in the XML.
    pList.Add(m_FactoryName.c_str(), ParameterList::dcString, "FactoryName", false);
    pList.Add(m_FactoryMethod.c_str(), ParameterList::dcString, "FactoryMethod", false);
    pList.Add(m_InitializeString.c_str(), ParameterList::dcString, "InitializeString", false);
    pList.Add(m_language.c_str(), ParameterList::dcString, "language", false);
}

// Lays the values of a second document over the present ones. Values the merge source leaves out
// stay as they are: with FactoryName "A" and FactoryMethod "Make" held, a source that has just
// FactoryMethod "Build" ends in "A" and "Build".
bool FunctionHandlerType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    // A missing or unloaded source is an error and is logged with the feature and container name.
    // The members have not been touched at this point.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // Places pMergeData on the element to read, so the short names below are resolved relative
        // to it. A source that does not contain the element is no error: the block is skipped and
        // the result stays true.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // The existence test is what lets an absent node leave the present value alone.
            // Without it the assignment would run for absent nodes too and replace the value with
            // whatever GetDataStr returns for them.
            if (pMergeData->NodeExists("FactoryName", 0))
                m_FactoryName = pMergeData->GetDataStr("FactoryName", 0);
            if (pMergeData->NodeExists("FactoryMethod", 0))
                m_FactoryMethod = pMergeData->GetDataStr("FactoryMethod", 0);
            if (pMergeData->NodeExists("InitializeString", 0))
                m_InitializeString = pMergeData->GetDataStr("InitializeString", 0);
            if (pMergeData->NodeExists("@language", 0))
                m_language = pMergeData->GetDataStr("@language", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // PassOn has to come first, since catch (...) also catches the exception that glibc uses
        // to unwind a cancelled thread, and that one must not end here as an ordinary error.
        // Values merged before the exception remain in the members.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString FunctionHandlerType::GetAttributeList()
{
    // The closing space lets DumpMergeContents append the merge attributes directly behind this
    // condition. The value goes through QuoteXPathValue because it stands inside an XPath
    // expression, where a quotation mark in the text would otherwise end the literal early.
    zelkString sList = "@language=" + QuoteXPathValue(m_language) + " ";
    return sList;
}

ParameterList* FunctionHandlerType::GetPLAttributeList()
{
    // The caller owns the returned list and has to delete it; DumpMergeContentsII hands it to a
    // unique_ptr for that purpose.
    ParameterList* pList = new ParameterList();
    pList->Add(m_language.c_str(), ParameterList::dcString, "language", false);
    return pList;
}

TypedDataContainer* FunctionHandlerType::Clone()
{
    // A read-only object yields a null pointer, so callers have to test the result before using
    // it.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The new object is named "FunctionHandler" by its constructor. The original's container name
    // replaces that before LoadCopy fills the copy, and the feature ID is carried over in the same
    // way. The caller owns the copy.
    FunctionHandlerType* pCopy = new FunctionHandlerType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool FunctionHandlerType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                            int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        // The query grows in two steps: the path with the container name and position first, then
        // the attribute condition in brackets. For language "C" the bracket holds the @language
        // test, followed by the merge attributes if they were asked for.
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument tells the helper whether the query carries a condition or a position.
        // GetAttributeList contributes its @language test even for an empty language, so with this
        // class's own version the argument is true here.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write to counts as success, so a parent's dump does not fail
        // because of it.
        if (pElement == nullptr)
            return true;
        // The compound assignment evaluates its right side even after an earlier failure, so one
        // value that cannot be appended does not hold back the others, while the result still ends
        // as false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FactoryName", m_FactoryName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "FactoryMethod", m_FactoryMethod);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "InitializeString", m_InitializeString);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Unlike DumpMergeContents, which finds its element through a query, this one builds the element
// directly below pParentNode, and a missing element is a failure here.
bool FunctionHandlerType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                              xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // Ownership of the raw list is taken at once, so it is freed on the exception path as
        // well. The merge attributes have to be added before SetAttributes receives the list.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "FactoryName", m_FactoryName);
        bResult &= CreateTextNode(pElement, element.Document(), "FactoryMethod", m_FactoryMethod);
        bResult &= CreateTextNode(pElement, element.Document(), "InitializeString", m_InitializeString);
        // The caller's node pointer is set after the children are in place. On the failing paths
        // above and below it keeps the value the caller gave it.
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

bool FunctionHandlerType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast is unchecked, so the function must be given a FunctionHandlerType or a type derived
    // from it. The registration below ties it to that type.
    FunctionHandlerType& self = static_cast<FunctionHandlerType&>(object);
    // The writer calls in steps: in the attribute step just the attribute may be written, and in
    // another step the child elements follow. The first child that cannot be written ends the
    // method with false.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("language", self.m_language.c_str());
        return true;
    }
    if (!writer.Text("FactoryName", self.m_FactoryName))
        return false;
    if (!writer.Text("FactoryMethod", self.m_FactoryMethod))
        return false;
    if (!writer.Text("InitializeString", self.m_InitializeString))
        return false;
    return true;
}

bool FunctionHandlerType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document has nothing to update, which counts as success. The
    // members keep their values for a later dump or text output.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        // Each write is followed by Reactivate, so that the next relative name is again resolved
        // from this element and not from the node just written.
        bResult = m_ContainedData->SetDataStr("FactoryName", m_FactoryName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("FactoryMethod", m_FactoryMethod.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("InitializeString", m_InitializeString.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@language", m_language.c_str(), 0);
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

bool FunctionHandlerType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // Both are needed: pNode supplies the structure, while m_ContainedData extracts the text and
    // attribute values from it.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text nodes directly below the element, such as the line breaks and indentation
            // between child elements, carry no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // A child that occurs twice overwrites the member, so the last one counts. A child
            // that is absent leaves the member as it was; ResetDataMembers is what empties it.
            if (sName == "FactoryName")
                m_FactoryName = m_ContainedData->GetStringValue(pChild);
            if (sName == "FactoryMethod")
                m_FactoryMethod = m_ContainedData->GetStringValue(pChild);
            if (sName == "InitializeString")
                m_InitializeString = m_ContainedData->GetStringValue(pChild);
        }
        m_language = m_ContainedData->GetAttribValue(pNode, "language");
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

// Fills the same members as PopulateDataMembers, but from reader events instead of a node tree.
// For a FactoryName child, the Child step requests its value and the ChildEnd step stores it once
// the text is complete.
void FunctionHandlerType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    FunctionHandlerType& self = static_cast<FunctionHandlerType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("language", self.m_language);
        // A derived type may form the predicate itself, in which case it is left alone here. The
        // attribute name must agree with GetAttributeList and RememberElementPredicate, or the
        // element would be looked up by a different condition depending on how it was read.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"language"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // A value is requested for these three names alone, so other children pass without
        // changing the object. A new text member needs its name both here and in the ChildEnd
        // step.
        if (reader.ChildIs("FactoryName") || reader.ChildIs("FactoryMethod") || reader.ChildIs("InitializeString"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("FactoryName"))
            self.m_FactoryName = reader.ChildValue();
        else if (reader.ChildIs("FactoryMethod"))
            self.m_FactoryMethod = reader.ChildValue();
        else if (reader.ChildIs("InitializeString"))
            self.m_InitializeString = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These constants are constructed during static initialisation and link the type to its static
// writer and reader functions, so no method of the class has to be called for the registration.
const DataTextRegistration kFunctionHandlerTypeText(typeid(FunctionHandlerType), &FunctionHandlerType::WriteMembersText);
const DataEventRegistration kFunctionHandlerTypeEvents(typeid(FunctionHandlerType), &FunctionHandlerType::ReadMemberEvents);
} // namespace

void FunctionHandlerType::ResetDataMembers()
{
    // The text members are emptied, but the remembered predicate stays, so GetElementPredicate
    // goes on describing the element as last read or written.
    m_FactoryName = "";
    m_FactoryMethod = "";
    m_InitializeString = "";
    m_language = "";
}

zelkString FunctionHandlerType::GetFactoryName()
{
    return m_FactoryName;
}

void FunctionHandlerType::SetFactoryName(const char* szNew)
{
    // Changes the member alone; a loaded document receives the new value when UpdateContainedData
    // runs.
    m_FactoryName = szNew;
}

zelkString FunctionHandlerType::GetFactoryMethod()
{
    return m_FactoryMethod;
}

void FunctionHandlerType::SetFactoryMethod(const char* szNew)
{
    m_FactoryMethod = szNew;
}

zelkString FunctionHandlerType::GetInitializeString()
{
    return m_InitializeString;
}

void FunctionHandlerType::SetInitializeString(const char* szNew)
{
    m_InitializeString = szNew;
}

zelkString FunctionHandlerType::Getlanguage()
{
    return m_language;
}

void FunctionHandlerType::Setlanguage(const char* szNew)
{
    // The remembered predicate is deliberately not renewed by this assignment: until
    // UpdateContainedData has written the new language, the element still carries the old one and
    // has to be found by it.
    m_language = szNew;
}

bool FunctionHandlerType::AutoFillTypeInfo()
{
    return true;
}

void FunctionHandlerType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // A missing element keeps the predicate remembered earlier, if there is one.
    if (pElement == nullptr)
        return;
    // A new constant string replaces the old one instead of changing it, so an object that shares
    // the earlier string would not see it change.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"language"}, &QuoteXPathValue));
}
