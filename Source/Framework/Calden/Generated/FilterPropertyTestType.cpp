// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "FilterPropertyTestType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "VarInputType.h"
#include "XMLDataWrapper.h"

// FilterPropertyTestType

FilterPropertyTestType::FilterPropertyTestType(bool bBuildFromScratch)
    : FilterPropertyTestType(bBuildFromScratch, "FilterPropertyTest")
{
}

// Delegated to by the one-argument constructor, so both paths start alike. m_VarInput stays null
// until a VarInput child is read, merged or set, which is why the methods below test it before
// use.
FilterPropertyTestType::FilterPropertyTestType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_VarInput(nullptr),
      m_RootData(false)
{
}

FilterPropertyTestType::~FilterPropertyTestType()
{
    // The VarInput object belongs to this container whether it was created here or handed in
    // through SetVarInput. Deleting a null pointer does nothing, so no test is needed.
    delete m_VarInput;
}

// Prefers the predicate remembered when the element was last read or written, because the members
// may have changed since. If an element was read with Name "a" and SetName("b") followed, the
// document still holds "a", and only the remembered text finds it. Without a remembered predicate,
// the current members are used.
zelkString FilterPropertyTestType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void FilterPropertyTestType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only a child container borrows its parent's document, so only then is the pointer dropped,
    // and only if it is the document being released. The VarInput child is told in either case, as
    // it may hold that document even when this object does not.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString FilterPropertyTestType::GetBaseType()
{
    return "FilterPropertyTestType";
}

// Lists the single-valued members under their XML names, with RootData turned into text. VarInput
// is left out because it is an object with members of its own.
void FilterPropertyTestType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Value.c_str(), ParameterList::dcString, "Value", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(m_MatchType.c_str(), ParameterList::dcString, "MatchType", false);
    pList.Add(m_SourceType.c_str(), ParameterList::dcString, "SourceType", false);
    pList.Add(m_Source.c_str(), ParameterList::dcString, "Source", false);
    pList.Add(m_PreProcess.c_str(), ParameterList::dcString, "PreProcess", false);
    pList.Add(SupportFunc::GetStrValue(m_RootData).c_str(), ParameterList::dcString, "RootData", false);
}

// Overlays the members with whatever the merge source holds and leaves the rest as they are. With
// a source element that carries only Name="B", m_Name becomes "B" while Value, Source and the
// others keep their values. A source without this element changes nothing and still returns true;
// a null or unloaded source returns false.
bool FilterPropertyTestType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
            // Each read is guarded by NodeExists so that an absent node cannot overwrite a member
            // with an empty value.
            if (pMergeData->NodeExists("Value", 0))
                m_Value = pMergeData->GetDataStr("Value", 0);
            if (pMergeData->NodeExists("VarInput", 0))
            {
                // Makes the VarInput element the active node, which both branches below read from.
                // The paths used for the other members are relative to this container's element,
                // so Reactivate has to follow before "@Name" is looked up.
                pMergeData->SelectNode("VarInput", 0);
                // A VarInput that already holds valid data is merged member by member. Otherwise
                // there is nothing to preserve, and the object is loaded whole from the source
                // node.
                if (m_VarInput != nullptr && m_VarInput->Valid())
                {
                    m_VarInput->SetContainerName("VarInput");
                    m_VarInput->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An object that exists but is not valid is reused, so a pointer obtained
                    // earlier from GetVarInput stays good.
                    if (m_VarInput == nullptr)
                        m_VarInput = new VarInputType(false);
                    m_VarInput->SetContainerName("VarInput");
                    m_VarInput->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    // This ties the child to pMergeData, which does not outlive the merge.
                    // ReleaseEntryReferences at the end of the method undoes the tie.
                    m_VarInput->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
            if (pMergeData->NodeExists("@MatchType", 0))
                m_MatchType = pMergeData->GetDataStr("@MatchType", 0);
            if (pMergeData->NodeExists("@SourceType", 0))
                m_SourceType = pMergeData->GetDataStr("@SourceType", 0);
            if (pMergeData->NodeExists("@Source", 0))
                m_Source = pMergeData->GetDataStr("@Source", 0);
            if (pMergeData->NodeExists("@PreProcess", 0))
                m_PreProcess = pMergeData->GetDataStr("@PreProcess", 0);
            if (pMergeData->NodeExists("@RootData", 0))
                m_RootData = pMergeData->GetDataBool("@RootData", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // With glibc, cancelling a thread unwinds through catch (...) and must not be swallowed
        // there, so PassOn comes first, before the exception is recorded as an ordinary error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

// Builds an XPath condition from the current members, with each value passed through
// QuoteXPathValue. The six terms are joined by "and", so an element has to match on all of them.
// In XPath a missing attribute is not equal to an empty string, so an empty m_Source does not
// match an element without a Source attribute.
zelkString FilterPropertyTestType::GetAttributeList()
{
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    sList += " and @MatchType=" + QuoteXPathValue(m_MatchType) + " ";
    sList += " and @SourceType=" + QuoteXPathValue(m_SourceType) + " ";
    sList += " and @Source=" + QuoteXPathValue(m_Source) + " ";
    sList += " and @PreProcess=" + QuoteXPathValue(m_PreProcess) + " ";
    sList += " and @RootData=" + QuoteXPathValue(SupportFunc::GetStrValue(m_RootData)) + " ";
    return sList;
}

// Returns the same six attributes as GetAttributeList, as a list instead of XPath text. The caller
// owns the list; DumpMergeContentsII puts it in a unique_ptr. An attribute added to one of the two
// methods belongs in the other as well, and in WriteMembersText.
ParameterList* FilterPropertyTestType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList->Add(m_MatchType.c_str(), ParameterList::dcString, "MatchType", false);
    pList->Add(m_SourceType.c_str(), ParameterList::dcString, "SourceType", false);
    pList->Add(m_Source.c_str(), ParameterList::dcString, "Source", false);
    pList->Add(m_PreProcess.c_str(), ParameterList::dcString, "PreProcess", false);
    pList->Add(SupportFunc::GetStrValue(m_RootData).c_str(), ParameterList::dcString, "RootData", false);
    return pList;
}

// The caller owns the copy. Container name and feature ID are set before LoadCopy fills in the
// data, since loading passes the feature ID on to the VarInput child.
TypedDataContainer* FilterPropertyTestType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    FilterPropertyTestType* pCopy = new FilterPropertyTestType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool FilterPropertyTestType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                               int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // This class's attribute list is not empty even when all members are, because the
        // attribute names are part of the text. The query therefore gets a predicate in brackets,
        // with the merge attributes added inside it on request.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write into counts as success, not as an error.
        if (pElement == nullptr)
            return true;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Value", m_Value);
        // The child's dump stands on the left of && so that it runs even when writing Value has
        // already failed. In the other order, a false bResult would skip it.
        if (m_VarInput != nullptr)
            bResult = m_VarInput->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Writes the element straight under pParentNode instead of locating it by query as
// DumpMergeContents does. A failing child makes the result false, but the element is still
// finished. pPassedCurrent is assigned only when the end of the block is reached, so after an
// early return or an exception it keeps the caller's value.
bool FilterPropertyTestType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                 xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over ownership, and the unique_ptr frees the list on the
        // exception path too.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "Value", m_Value);
        if (m_VarInput != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_VarInput->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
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

// Called through the registration below, once for the attributes and again for the content. The
// cast relies on the function being registered for this type. Unlike DumpMergeContentsII, it stops
// at the first failed write.
bool FilterPropertyTestType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    FilterPropertyTestType& self = static_cast<FilterPropertyTestType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        writer.Attribute("MatchType", self.m_MatchType.c_str());
        writer.Attribute("SourceType", self.m_SourceType.c_str());
        writer.Attribute("Source", self.m_Source.c_str());
        writer.Attribute("PreProcess", self.m_PreProcess.c_str());
        writer.Attribute("RootData", SupportFunc::GetStrValue(self.m_RootData).c_str());
        return true;
    }
    if (!writer.Text("Value", self.m_Value))
        return false;
    if (self.m_VarInput != nullptr && !writer.Child(*self.m_VarInput))
        return false;
    return true;
}

// Writes the members back into the element they were read from. Having no loaded document, or no
// matching element in it, leaves nothing to update and returns true.
bool FilterPropertyTestType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Value", m_Value.c_str(), 0);
        // Writing or selecting a node can move the document's active node. Reactivate returns to
        // this container's element so that the next relative path starts from the right place.
        element.Reactivate();
        // SelectNode comes first because the child updates the node that is active at that moment.
        // A VarInput held in memory is not written if the document has no such element.
        if (m_ContainedData->SelectNode("VarInput", 0) && m_VarInput != nullptr)
            m_VarInput->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@MatchType", m_MatchType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@SourceType", m_SourceType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Source", m_Source.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@PreProcess", m_PreProcess.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@RootData", m_RootData, 0);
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

// Reads all members in one pass over the node's children, followed by its attributes. Unlike
// MergeDataMembers, it assigns attributes without testing for them. m_Value changes only if a
// Value child occurs, and if there are several, the last one counts.
bool FilterPropertyTestType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Value")
                m_Value = m_ContainedData->GetStringValue(pChild);
            if (sName == "VarInput")
            {
                // Created only once, so a second VarInput child loads into the same object instead
                // of leaking the first.
                if (m_VarInput == nullptr)
                    m_VarInput = new VarInputType(false);
                m_VarInput->SetContainerName("VarInput");
                m_VarInput->SetFeatureID(GetFeatureID());
                m_VarInput->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        m_MatchType = m_ContainedData->GetAttribValue(pNode, "MatchType");
        m_SourceType = m_ContainedData->GetAttribValue(pNode, "SourceType");
        m_Source = m_ContainedData->GetAttribValue(pNode, "Source");
        m_PreProcess = m_ContainedData->GetAttribValue(pNode, "PreProcess");
        m_RootData = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "RootData"));
        // Taken from the node itself, so that the element can still be found after a setter has
        // changed a member.
        RememberElementPredicate(pNode);
        // A read-only object drops its document once read; its entries must not keep it.
        if (m_bReadOnly && !m_bChildContainer)
            ReleaseEntryReferences(m_ContainedData);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

// Fills the same members as PopulateDataMembers, but from a stream of events and without a
// document tree. Attributes come in one step; each child is announced by Child and completed by
// ChildEnd.
void FilterPropertyTestType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    FilterPropertyTestType& self = static_cast<FilterPropertyTestType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        reader.ReadAttribute("MatchType", self.m_MatchType);
        reader.ReadAttribute("SourceType", self.m_SourceType);
        reader.ReadAttribute("Source", self.m_Source);
        reader.ReadAttribute("PreProcess", self.m_PreProcess);
        self.m_RootData = SupportFunc::GetBoolValue(reader.Attribute("RootData"));
        // The predicate has to be built while the attributes are at hand, as there is no node to
        // go back to later. It covers the same six names as RememberElementPredicate, so the two
        // lists must stay equal.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"Name", "MatchType", "SourceType", "Source", "PreProcess", "RootData"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // The text of Value is only requested here. It is complete at ChildEnd, where it is copied
        // into m_Value.
        if (reader.ChildIs("Value"))
            reader.ReadChildValue();
        else if (reader.ChildIs("VarInput"))
            reader.ReadChildObject(self.m_VarInput, "VarInput", self.m_sFeatureID);
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Value"))
            self.m_Value = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// These namespace-scope objects register the two functions during static initialisation. The key
// is the exact typeid, so a derived class does not match it and needs registrations of its own.
const DataTextRegistration kFilterPropertyTestTypeText(typeid(FilterPropertyTestType), &FilterPropertyTestType::WriteMembersText);
const DataEventRegistration kFilterPropertyTestTypeEvents(typeid(FilterPropertyTestType), &FilterPropertyTestType::ReadMemberEvents);
} // namespace

// Empties the VarInput object but keeps it, so pointers obtained from GetVarInput stay valid.
void FilterPropertyTestType::ResetDataMembers()
{
    m_Value = "";
    if (m_VarInput != nullptr)
        m_VarInput->ResetDataMembers();
    m_Name = "";
    m_MatchType = "";
    m_SourceType = "";
    m_Source = "";
    m_PreProcess = "";
    m_RootData = false;
}

zelkString FilterPropertyTestType::GetValue()
{
    return m_Value;
}

void FilterPropertyTestType::SetValue(const char* szNew)
{
    m_Value = szNew;
}

// May return null. The object remains owned by this container and must not be deleted by the
// caller.
VarInputType* FilterPropertyTestType::GetVarInput()
{
    return m_VarInput;
}

// Takes ownership of szNew and deletes the object held before. Passing the pointer already held
// changes nothing, since deleting it would leave m_VarInput dangling; passing null just removes
// the object.
void FilterPropertyTestType::SetVarInput(VarInputType* szNew)
{
    if (m_VarInput != szNew)
        delete m_VarInput;
    m_VarInput = szNew;
}

zelkString FilterPropertyTestType::GetName()
{
    return m_Name;
}

// Changes GetAttributeList at once, while a remembered predicate keeps the earlier name until
// UpdateContainedData has written the new one. The setters of the other five attributes behave the
// same way.
void FilterPropertyTestType::SetName(const char* szNew)
{
    m_Name = szNew;
}

zelkString FilterPropertyTestType::GetMatchType()
{
    return m_MatchType;
}

void FilterPropertyTestType::SetMatchType(const char* szNew)
{
    m_MatchType = szNew;
}

zelkString FilterPropertyTestType::GetSourceType()
{
    return m_SourceType;
}

void FilterPropertyTestType::SetSourceType(const char* szNew)
{
    m_SourceType = szNew;
}

zelkString FilterPropertyTestType::GetSource()
{
    return m_Source;
}

void FilterPropertyTestType::SetSource(const char* szNew)
{
    m_Source = szNew;
}

zelkString FilterPropertyTestType::GetPreProcess()
{
    return m_PreProcess;
}

void FilterPropertyTestType::SetPreProcess(const char* szNew)
{
    m_PreProcess = szNew;
}

bool FilterPropertyTestType::GetRootData()
{
    return m_RootData;
}

void FilterPropertyTestType::SetRootData(bool bNew)
{
    m_RootData = bNew;
}

bool FilterPropertyTestType::AutoFillTypeInfo()
{
    return true;
}

// Reads the identifying attributes from the element, not from the members. A null element keeps
// the previous predicate. The text is replaced by a new constant string and never edited, so
// another holder of the shared pointer keeps what it had.
void FilterPropertyTestType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name", "MatchType", "SourceType", "Source", "PreProcess", "RootData"}, &QuoteXPathValue));
}

// Passes the release on to the one child that can hold the document. This object's own pointer is
// handled by ReleaseDocumentReference.
void FilterPropertyTestType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_VarInput != nullptr)
        m_VarInput->ReleaseDocumentReference(pData);
}
