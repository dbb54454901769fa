// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioExpandPhraseConditionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioExpandPhraseConditionType

AudioExpandPhraseConditionType::AudioExpandPhraseConditionType(bool bBuildFromScratch)
    : AudioExpandPhraseConditionType(bBuildFromScratch, "AudioExpandPhraseCondition")
{
}

// The container name is a parameter because the same type is used under different element names:
// AudioExpandPhraseType makes its entries with "Condition", while the one-argument constructor
// above uses "AudioExpandPhraseCondition".
AudioExpandPhraseConditionType::AudioExpandPhraseConditionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

AudioExpandPhraseConditionType::~AudioExpandPhraseConditionType()
{
}

// Gives the XPath condition by which a parent finds this entry's element in the document. The
// remembered predicate wins over the current members, because a setter may have changed them since
// the load. If type was read as "a" and Settype("b") followed, the element still holds "a", and a
// predicate built from the members would miss it. With nothing remembered, the members are all
// there is to go by.
zelkString AudioExpandPhraseConditionType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

// Lets go of a document that is about to go away or be dropped. Only a child container shares its
// document with a parent, so a standalone object keeps its pointer, and so does an entry that
// refers to some other document.
void AudioExpandPhraseConditionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString AudioExpandPhraseConditionType::GetBaseType()
{
    return "AudioExpandPhraseConditionType";
}

// Lists the child element Unused together with the four attributes, all under plain names without
// the "@" that the XPath queries use. GetPLAttributeList leaves Unused out, since it must describe
// attributes alone.
void AudioExpandPhraseConditionType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Unused.c_str(), ParameterList::dcString, "Unused", false);
    pList.Add(m_description.c_str(), ParameterList::dcString, "description", false);
    pList.Add(m_parmRef.c_str(), ParameterList::dcString, "parmRef", false);
    pList.Add(m_type.c_str(), ParameterList::dcString, "type", false);
    pList.Add(m_compareTo.c_str(), ParameterList::dcString, "compareTo", false);
}

// Overlays the values found in pMergeData on the current members. The remembered predicate is left
// alone, because it describes the element in this object's own document and not the one in the
// merge source.
bool AudioExpandPhraseConditionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
        // Makes this object's element the active node of the merge source, so that the relative
        // paths below, such as "@type", are resolved against it.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            // Each member is tested for existence before it is read, so a value missing from the
            // merge source keeps what is here. With type "a" and compareTo "b", a source that has
            // only @type="c" leaves type "c" and compareTo "b".
            if (pMergeData->NodeExists("Unused", 0))
                m_Unused = pMergeData->GetDataStr("Unused", 0);
            if (pMergeData->NodeExists("@description", 0))
                m_description = pMergeData->GetDataStr("@description", 0);
            if (pMergeData->NodeExists("@parmRef", 0))
                m_parmRef = pMergeData->GetDataStr("@parmRef", 0);
            if (pMergeData->NodeExists("@type", 0))
                m_type = pMergeData->GetDataStr("@type", 0);
            if (pMergeData->NodeExists("@compareTo", 0))
                m_compareTo = pMergeData->GetDataStr("@compareTo", 0);
        }
        // Runs whether or not the element was found, so that the query position changed by the
        // lookup is put back for the caller.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Comes first in the handler because catch (...) with glibc also catches the unwinding of
        // a cancelled thread. That unwinding must go on, as swallowing it here ends the process.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

// Builds the inside of an XPath predicate from the current members, in the form "@description=...
// and @parmRef=... and @type=... and @compareTo=...". Empty members are included as well, so the
// result is never empty, and an entry matches only when all four attributes agree. Values go
// through QuoteXPathValue because they are placed inside an expression. The doubled spaces have no
// meaning in XPath.
zelkString AudioExpandPhraseConditionType::GetAttributeList()
{
    zelkString sList = "@description=" + QuoteXPathValue(m_description) + " ";
    sList += " and @parmRef=" + QuoteXPathValue(m_parmRef) + " ";
    sList += " and @type=" + QuoteXPathValue(m_type) + " ";
    sList += " and @compareTo=" + QuoteXPathValue(m_compareTo) + " ";
    return sList;
}

// Returns the four attributes as a new list that the caller must delete; DumpMergeContentsII puts
// it in a unique_ptr at once.
ParameterList* AudioExpandPhraseConditionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_description.c_str(), ParameterList::dcString, "description", false);
    pList->Add(m_parmRef.c_str(), ParameterList::dcString, "parmRef", false);
    pList->Add(m_type.c_str(), ParameterList::dcString, "type", false);
    pList->Add(m_compareTo.c_str(), ParameterList::dcString, "compareTo", false);
    return pList;
}

// Makes an independent copy that the caller owns. A read-only object returns null and sets the
// last error, so the result has to be tested before use.
TypedDataContainer* AudioExpandPhraseConditionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AudioExpandPhraseConditionType* pCopy = new AudioExpandPhraseConditionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    // The constructor above gave the copy the default name. An entry that lives under "Condition"
    // would otherwise be cloned as "AudioExpandPhraseCondition" and be written under the wrong
    // element name.
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes into pOutput by locating the element with a query, whereas DumpMergeContentsII builds it
// under a node that it is given. Just the text of Unused is added here; the attributes take part
// through the query.
bool AudioExpandPhraseConditionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                                       int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is never empty for this type, so the query always gets a predicate and
        // the last argument of RetrieveDumpElement is true whatever QueryPos is. The merge
        // attributes go inside the same brackets and narrow the match further.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write to counts as success, so a parent that combines the results
        // of its entries does not fail because of it.
        if (pElement == nullptr)
            return true;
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

bool AudioExpandPhraseConditionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                         xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        // Unlike in DumpMergeContents, a missing node is a failure here, because this method was
        // asked to create the element.
        if (element.Node() == nullptr)
            return false;
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        // The attributes are set before the text child is created and before Finish hands back the
        // node. On a failure or an exception pPassedCurrent keeps the value the caller gave it.
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "Unused", m_Unused);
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

// Called by the writer once for the attributes and again for the content, with GetStep telling the
// two apart. It is static and takes the base type so that it can be registered below; the cast
// relies on the registration being keyed by this very type.
bool AudioExpandPhraseConditionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioExpandPhraseConditionType& self = static_cast<AudioExpandPhraseConditionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("description", self.m_description.c_str());
        writer.Attribute("parmRef", self.m_parmRef.c_str());
        writer.Attribute("type", self.m_type.c_str());
        writer.Attribute("compareTo", self.m_compareTo.c_str());
        return true;
    }
    if (!writer.Text("Unused", self.m_Unused))
        return false;
    return true;
}

// Writes the members back into the loaded document. Elements are not created here: if the object's
// element is not found, the document stays as it is and the result is true.
bool AudioExpandPhraseConditionType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document there is nothing to bring up to date, which is not an error. An
    // object built from scratch or released from its document ends here.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Unused", m_Unused.c_str(), 0);
        // The active node is set back to this element after each write, since the next path is
        // relative to it. Without that, "@description" could be looked up from wherever the write
        // to "Unused" left off.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@description", m_description.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@parmRef", m_parmRef.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@type", m_type.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@compareTo", m_compareTo.c_str(), 0);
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

// Fills the members from the element pNode of the current document. Unused comes from the child
// elements and the rest from attributes; an unknown child is passed over, and of several Unused
// children the last one wins.
bool AudioExpandPhraseConditionType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the white space between the child elements, which the DOM keeps as text nodes.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Unused")
                m_Unused = m_ContainedData->GetStringValue(pChild);
        }
        m_description = m_ContainedData->GetAttribValue(pNode, "description");
        m_parmRef = m_ContainedData->GetAttribValue(pNode, "parmRef");
        m_type = m_ContainedData->GetAttribValue(pNode, "type");
        m_compareTo = m_ContainedData->GetAttribValue(pNode, "compareTo");
        // Done at load time, while members and element still agree, so that a later
        // UpdateContainedData of the parent can find this element even after the setters have been
        // used.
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
// There is no element to inspect afterwards, so the predicate has to be taken from the reader
// during the attribute step.
void AudioExpandPhraseConditionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioExpandPhraseConditionType& self = static_cast<AudioExpandPhraseConditionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("description", self.m_description);
        reader.ReadAttribute("parmRef", self.m_parmRef);
        reader.ReadAttribute("type", self.m_type);
        reader.ReadAttribute("compareTo", self.m_compareTo);
        // When the reader reports that the predicate is left to a derived type, it is not set
        // here. Otherwise the four names must match those in RememberElementPredicate, or the two
        // ways of loading would identify an element differently.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"description", "parmRef", "type", "compareTo"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // A value is requested when the child begins and can be collected at ChildEnd, once its
        // text has been read. Both cases must therefore test for the same name.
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
// These objects register the two static functions during static initialisation, keyed by the
// type's typeid. The lookup needs no virtual call, but a derived type has another typeid and so is
// not covered by these entries.
const DataTextRegistration kAudioExpandPhraseConditionTypeText(typeid(AudioExpandPhraseConditionType), &AudioExpandPhraseConditionType::WriteMembersText);
const DataEventRegistration kAudioExpandPhraseConditionTypeEvents(typeid(AudioExpandPhraseConditionType), &AudioExpandPhraseConditionType::ReadMemberEvents);
} // namespace

// Empties the values but keeps the remembered predicate, which still describes the element in the
// document.
void AudioExpandPhraseConditionType::ResetDataMembers()
{
    m_Unused = "";
    m_description = "";
    m_parmRef = "";
    m_type = "";
    m_compareTo = "";
}

zelkString AudioExpandPhraseConditionType::GetUnused()
{
    return m_Unused;
}

void AudioExpandPhraseConditionType::SetUnused(const char* szNew)
{
    m_Unused = szNew;
}

zelkString AudioExpandPhraseConditionType::Getdescription()
{
    return m_description;
}

void AudioExpandPhraseConditionType::Setdescription(const char* szNew)
{
    m_description = szNew;
}

zelkString AudioExpandPhraseConditionType::GetparmRef()
{
    return m_parmRef;
}

void AudioExpandPhraseConditionType::SetparmRef(const char* szNew)
{
    m_parmRef = szNew;
}

zelkString AudioExpandPhraseConditionType::Gettype()
{
    return m_type;
}

void AudioExpandPhraseConditionType::Settype(const char* szNew)
{
    m_type = szNew;
}

zelkString AudioExpandPhraseConditionType::GetcompareTo()
{
    return m_compareTo;
}

void AudioExpandPhraseConditionType::SetcompareTo(const char* szNew)
{
    m_compareTo = szNew;
}

bool AudioExpandPhraseConditionType::AutoFillTypeInfo()
{
    return true;
}

// Stores the predicate from the attributes that the element holds now, not from the members. It is
// called after a load and after a write, the two moments when the document's state is known.
void AudioExpandPhraseConditionType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // A null element leaves the earlier predicate in place instead of clearing it.
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"description", "parmRef", "type", "compareTo"}, &QuoteXPathValue));
}
