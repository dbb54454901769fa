// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioFunctionType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioFunctionType

AudioFunctionType::AudioFunctionType(bool bBuildFromScratch)
    : AudioFunctionType(bBuildFromScratch, "AudioFunction")
{
}

// The flag starts as false whichever constructor is used, because the one-argument form delegates
// here with the default element name.
AudioFunctionType::AudioFunctionType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

AudioFunctionType::~AudioFunctionType()
{
}

// The type has no attributes to tell siblings apart by, so the predicate is empty.
zelkString AudioFunctionType::GetElementPredicate()
{
    return zelkString();
}

// Clears the pointer only in an entry that shares its parent's document, and only when that
// document is pData. Afterwards UpdateContainedData finds a null document and returns without
// touching it.
void AudioFunctionType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString AudioFunctionType::GetBaseType()
{
    return "AudioFunctionType";
}

// Offers Name alone; the repeated ParmRef values are reached through GetParmRefLength and
// GetParmRef.
void AudioFunctionType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

// Lays the merge document over the current members. Name is replaced only if the document has one,
// while ParmRef values are appended: two entries merged with a document holding one give three,
// and duplicates are kept.
bool AudioFunctionType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
{
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        // The error is set before logging because the log call reads it back through GetLastError.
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
            if (pMergeData->NodeExists("Name", 0))
                m_Name = pMergeData->GetDataStr("Name", 0);
            {
                // The same list id must be used to load, count, step through and release the list.
                // With an element query of "/A/B" it is "/A/B/ParmRef".
                const zelkString sListId = element.Query() + "/ParmRef";
                if (pMergeData->LoadNodeList("ParmRef", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddParmRef(pMergeData->GetDataStr("", 0));
                        // Selecting a list item moves the document's active node, so the element
                        // is made active again before the next pass and before anything else is
                        // read relative to it.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // The catch takes whatever was thrown, a cancellation included, so PassOn runs before the
        // exception is recorded as an ordinary failure.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString AudioFunctionType::GetAttributeList()
{
    return zelkString();
}

// The caller owns the returned list, which is empty but never null; DumpMergeContentsII holds it
// in a unique_ptr.
ParameterList* AudioFunctionType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// Returns a new object that the caller owns, or null with the last error set when this one is
// read-only.
TypedDataContainer* AudioFunctionType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Not built from scratch, so the copy becomes valid through LoadCopy below. Its container name
    // and feature ID are set before that load.
    AudioFunctionType* pCopy = new AudioFunctionType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool AudioFunctionType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                          int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList is empty in this class, so no predicate is added here and merge
        // attributes are left out too, whatever bIncludeMergeAttributes says.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // Having no element to write into counts as success, unlike in DumpMergeContentsII, which
        // returns false.
        if (pElement == nullptr)
            return true;
        // The &= form still makes each later call after a failure, so one failed text does not
        // keep the others from being written.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Name", m_Name);
        for (const zelkString& sValue : m_ParmRefList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "ParmRef", sValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool AudioFunctionType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Name", m_Name);
        for (const zelkString& sValue : m_ParmRefList)
            bResult &= CreateTextNode(pElement, element.Document(), "ParmRef", sValue);
        // The caller's pointer is set only here; on the early return or an exception it keeps its
        // former value.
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

// Called once for each step of the writer. The attribute step has nothing to add, and in the
// content step the first failed write ends the work, with Name ahead of the ParmRef values.
bool AudioFunctionType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioFunctionType& self = static_cast<AudioFunctionType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Name", self.m_Name))
        return false;
    for (const zelkString& sValue : self.m_ParmRefList)
    {
        if (!writer.Text("ParmRef", sValue))
            return false;
    }
    return true;
}

bool AudioFunctionType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // Without a loaded document there is nothing to write back, which is reported as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Name", m_Name.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/ParmRef";
            if (m_ContainedData->LoadNodeList("ParmRef", sListId.c_str(), 0))
            {
                // Entry i goes to the i-th ParmRef element, so the list order has to match the
                // document. An entry whose item cannot be made active is skipped; no element is
                // created for it.
                for (size_t i = 0; i < m_ParmRefList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_ParmRefList[i].c_str(), 0);
                    element.Reactivate();
                }
            }
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Adds to what is already held: a second read without ResetDataMembers would append the ParmRef
// values again. If Name occurs twice, the last one stays.
bool AudioFunctionType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text directly between the child elements, such as indentation, carries no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Name")
                m_Name = m_ContainedData->GetStringValue(pChild);
            if (sName == "ParmRef")
                AddParmRef(m_ContainedData->GetStringValue(pChild));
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

// Works in two steps: at Child it asks for the value of a known element, and at ChildEnd it stores
// the value then available. A new text member needs a branch in both.
void AudioFunctionType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioFunctionType& self = static_cast<AudioFunctionType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Name") || reader.ChildIs("ParmRef"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Name"))
            self.m_Name = reader.ChildValue();
        else if (reader.ChildIs("ParmRef"))
            self.AddParmRef(reader.ChildValue());
        break;
    default:
        break;
    }
}

namespace
{
// These objects register the two static functions during static initialization, keyed by the exact
// type; a derived class has a different typeid and is not covered by them.
const DataTextRegistration kAudioFunctionTypeText(typeid(AudioFunctionType), &AudioFunctionType::WriteMembersText);
const DataEventRegistration kAudioFunctionTypeEvents(typeid(AudioFunctionType), &AudioFunctionType::ReadMemberEvents);
} // namespace

void AudioFunctionType::ResetDataMembers()
{
    m_Name = "";
    ClearParmRef();
}

zelkString AudioFunctionType::GetName()
{
    return m_Name;
}

void AudioFunctionType::SetName(const char* szNew)
{
    m_Name = szNew;
}

int AudioFunctionType::GetParmRefLength()
{
    return static_cast<int>(m_ParmRefList.size());
}

zelkString AudioFunctionType::GetParmRef(int Index)
{
    // With two entries, 0 and 1 return them, 2 appends an empty text and returns it, and -1 or 3
    // return an empty text and leave the list alone. A loop must therefore stop below
    // GetParmRefLength, or it grows the list.
    if (Index < 0 || Index > static_cast<int>(m_ParmRefList.size()))
        return zelkString();
    if (Index == static_cast<int>(m_ParmRefList.size()))
        m_ParmRefList.push_back(zelkString());
    return m_ParmRefList[static_cast<size_t>(Index)];
}

void AudioFunctionType::AddNewParmRef(const char* szNew)
{
    m_ParmRefList.push_back(zelkString(szNew));
}

bool AudioFunctionType::AutoFillTypeInfo()
{
    return true;
}

// The reading and merging methods add through this virtual method, so an override sees those
// values too; AddNewParmRef and GetParmRef push to the list directly.
void AudioFunctionType::AddParmRef(zelkString sNew)
{
    m_ParmRefList.push_back(sNew);
}

void AudioFunctionType::ClearParmRef()
{
    m_ParmRefList.clear();
}
