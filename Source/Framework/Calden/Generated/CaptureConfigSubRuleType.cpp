// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaptureConfigSubRuleType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CaptureConfigSubRuleType

CaptureConfigSubRuleType::CaptureConfigSubRuleType(bool bBuildFromScratch)
    : CaptureConfigSubRuleType(bBuildFromScratch, "CaptureConfigSubRule")
{
}

// The flags are plain bools and would be indeterminate if not set here; the strings and the list
// start out empty by themselves.
CaptureConfigSubRuleType::CaptureConfigSubRuleType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_AddTrace(false),
      m_ShowErrorMessageBox(false)
{
}

// Nothing to free by hand: the capture levels are held by unique_ptr and go with the list.
CaptureConfigSubRuleType::~CaptureConfigSubRuleType()
{
}

zelkString CaptureConfigSubRuleType::GetElementPredicate()
{
    return zelkString();
}

// Called by the owning rule for each of its entries. Only a child that borrows exactly pData lets
// go of it; one that was read from another document keeps its pointer.
void CaptureConfigSubRuleType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString CaptureConfigSubRuleType::GetBaseType()
{
    return "CaptureConfigSubRuleType";
}

// Reports the single-valued members as strings, with the two flags turned into text first. The
// CaptureLevel values are a list and are not included.
void CaptureConfigSubRuleType::GetProperties(ParameterList& pList)
{
    pList.Add(m_IsKindOf.c_str(), ParameterList::dcString, "IsKindOf", false);
    pList.Add(m_IsExactKindOf.c_str(), ParameterList::dcString, "IsExactKindOf", false);
    pList.Add(m_SubSystem.c_str(), ParameterList::dcString, "SubSystem", false);
    pList.Add(m_UniqueName.c_str(), ParameterList::dcString, "UniqueName", false);
    pList.Add(SupportFunc::GetStrValue(m_AddTrace).c_str(), ParameterList::dcString, "AddTrace", false);
    pList.Add(SupportFunc::GetStrValue(m_ShowErrorMessageBox).c_str(), ParameterList::dcString, "ShowErrorMessageBox", false);
    pList.Add(m_Output.c_str(), ParameterList::dcString, "Output", false);
}

// Overlays this object with what pMergeData contains. A single value is replaced only if its
// element is present, so a source with just UniqueName leaves Output and the others alone. Capture
// levels are added to the existing ones instead: 1 here and 2 in the source make 3.
bool CaptureConfigSubRuleType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            // The presence test is what separates "not mentioned", which keeps the current value,
            // from "mentioned", which overrides it.
            if (pMergeData->NodeExists("IsKindOf", 0))
                m_IsKindOf = pMergeData->GetDataStr("IsKindOf", 0);
            if (pMergeData->NodeExists("IsExactKindOf", 0))
                m_IsExactKindOf = pMergeData->GetDataStr("IsExactKindOf", 0);
            if (pMergeData->NodeExists("SubSystem", 0))
                m_SubSystem = pMergeData->GetDataStr("SubSystem", 0);
            if (pMergeData->NodeExists("UniqueName", 0))
                m_UniqueName = pMergeData->GetDataStr("UniqueName", 0);
            {
                // The key combines the element's path with the child name; counting, selecting and
                // releasing the list all go through it.
                const zelkString sListId = element.Query() + "/CaptureLevel";
                if (pMergeData->LoadNodeList("CaptureLevel", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // The value is read from the item just made active. An item that can't be
                        // selected adds no level.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            AddCaptureLevel(pMergeData->GetDataStr("", 0));
                        // Back to this element before the next item, and after the last one also
                        // for the NodeExists lookups below, which are made by child name alone.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // Because presence is tested and not the value, a source that says false does switch
            // off a flag that is true here.
            if (pMergeData->NodeExists("AddTrace", 0))
                m_AddTrace = pMergeData->GetDataBool("AddTrace", 0);
            if (pMergeData->NodeExists("ShowErrorMessageBox", 0))
                m_ShowErrorMessageBox = pMergeData->GetDataBool("ShowErrorMessageBox", 0);
            if (pMergeData->NodeExists("Output", 0))
                m_Output = pMergeData->GetDataStr("Output", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // Has to run first: a cancelled Linux thread unwinds through catch (...) as well, and that
        // must carry on instead of being recorded as a merge error.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString CaptureConfigSubRuleType::GetAttributeList()
{
    return zelkString();
}

// A new list on each call, owned by the caller.
ParameterList* CaptureConfigSubRuleType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

// The caller owns the result. Read-only objects give null and set the last error.
TypedDataContainer* CaptureConfigSubRuleType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // Created with the default name "CaptureConfigSubRule" and then given this object's name, so
    // the copy of a list entry is still called "SubRule".
    CaptureConfigSubRuleType* pCopy = new CaptureConfigSubRuleType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the members as child elements of the element that the query and position lead to. The
// owning rule passes positions from 1 upwards, so several SubRule elements under one parent are
// told apart. No element for the query means nothing is written and the result is true.
bool CaptureConfigSubRuleType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        // The &= operator doesn't short-circuit: each member is still written after an earlier one
        // failed, and one failure is enough to make the final result false.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "IsKindOf", m_IsKindOf);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "IsExactKindOf", m_IsExactKindOf);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SubSystem", m_SubSystem);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "UniqueName", m_UniqueName);
        // Each level becomes its own CaptureLevel element, in list order; an empty list writes
        // none.
        for (const auto& pValue : m_CaptureLevelList)
            bResult &= DataClassSupport::AppendText(pOutput, pElement, "CaptureLevel", pValue->StringOf());
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "AddTrace", SupportFunc::GetStrValue(m_AddTrace));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ShowErrorMessageBox", SupportFunc::GetStrValue(m_ShowErrorMessageBox));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Output", m_Output);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// The node-based counterpart of DumpMergeContents: it starts a new element under pParentNode and
// writes the same members in the same order. pPassedCurrent is assigned only at the end, so it is
// untouched if the element can't be made or an exception occurs.
bool CaptureConfigSubRuleType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                                   xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList hands over ownership, and the unique_ptr frees the list even if a
        // later call throws.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        // The merge attributes are added to the same list, so this has to come before the list is
        // applied to the element.
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        bResult &= CreateTextNode(pElement, element.Document(), "IsKindOf", m_IsKindOf);
        bResult &= CreateTextNode(pElement, element.Document(), "IsExactKindOf", m_IsExactKindOf);
        bResult &= CreateTextNode(pElement, element.Document(), "SubSystem", m_SubSystem);
        bResult &= CreateTextNode(pElement, element.Document(), "UniqueName", m_UniqueName);
        for (const auto& pValue : m_CaptureLevelList)
            bResult &= CreateTextNode(pElement, element.Document(), "CaptureLevel", pValue->StringOf());
        bResult &= CreateTextNode(pElement, element.Document(), "AddTrace", SupportFunc::GetStrValue(m_AddTrace));
        bResult &=
            CreateTextNode(pElement, element.Document(), "ShowErrorMessageBox", SupportFunc::GetStrValue(m_ShowErrorMessageBox));
        bResult &= CreateTextNode(pElement, element.Document(), "Output", m_Output);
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

// Registered below for this type, which is what makes the cast valid. There is nothing to write in
// the Attributes step; in other steps the members go out in the order used by the dump methods.
// The first failed write ends it, leaving the later members unwritten.
bool CaptureConfigSubRuleType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CaptureConfigSubRuleType& self = static_cast<CaptureConfigSubRuleType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("IsKindOf", self.m_IsKindOf))
        return false;
    if (!writer.Text("IsExactKindOf", self.m_IsExactKindOf))
        return false;
    if (!writer.Text("SubSystem", self.m_SubSystem))
        return false;
    if (!writer.Text("UniqueName", self.m_UniqueName))
        return false;
    for (const auto& pValue : self.m_CaptureLevelList)
    {
        if (!writer.Text("CaptureLevel", pValue->StringOf()))
            return false;
    }
    // Flags are written whether true or false, using the text form that GetBoolValue turns back
    // into a bool on reading.
    if (!writer.Text("AddTrace", SupportFunc::GetStrValue(self.m_AddTrace)))
        return false;
    if (!writer.Text("ShowErrorMessageBox", SupportFunc::GetStrValue(self.m_ShowErrorMessageBox)))
        return false;
    if (!writer.Text("Output", self.m_Output))
        return false;
    return true;
}

// Copies the members into the loaded document; until this runs, a setter's change exists only in
// the object. Read-only objects are refused with an error, while a missing document or element
// leaves nothing to do and gives true.
bool CaptureConfigSubRuleType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("IsKindOf", m_IsKindOf.c_str(), 0);
        // Each write is addressed by child name from the active node, so the active node is put
        // back on this element after every one of them.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("IsExactKindOf", m_IsExactKindOf.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SubSystem", m_SubSystem.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("UniqueName", m_UniqueName.c_str(), 0);
        element.Reactivate();
        {
            const zelkString sListId = element.Query() + "/CaptureLevel";
            if (m_ContainedData->LoadNodeList("CaptureLevel", sListId.c_str(), 0))
            {
                // Levels are matched to the existing CaptureLevel nodes by index. With 3 levels
                // and 2 nodes, the first two are written and the third is passed over when its
                // item can't be selected; no node is added or removed here.
                for (size_t i = 0; i < m_CaptureLevelList.size(); ++i)
                {
                    if (m_ContainedData->SetActiveNodeFromListItem(static_cast<int>(i), sListId.c_str()))
                        bResult = m_ContainedData->SetDataStr("", m_CaptureLevelList[i]->StringOf().c_str(), 0);
                    element.Reactivate();
                }
            }
            // The list is released whether or not it could be loaded, and the element is made
            // active again for the flags that follow.
            m_ContainedData->ReleaseNodeList(sListId.c_str());
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataBool("AddTrace", m_AddTrace, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("ShowErrorMessageBox", m_ShowErrorMessageBox, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Output", m_Output.c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

// Reads the members from the children of pNode. If a single-valued element occurs twice, the last
// one wins, whereas each CaptureLevel adds another entry. Members without an element keep the
// value they had, and nothing is reset here. Needs both a node and a document, and gives false
// otherwise.
bool CaptureConfigSubRuleType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Text nodes between the child elements are only layout; the values are taken from the
            // elements themselves.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "IsKindOf")
                m_IsKindOf = m_ContainedData->GetStringValue(pChild);
            if (sName == "IsExactKindOf")
                m_IsExactKindOf = m_ContainedData->GetStringValue(pChild);
            if (sName == "SubSystem")
                m_SubSystem = m_ContainedData->GetStringValue(pChild);
            if (sName == "UniqueName")
                m_UniqueName = m_ContainedData->GetStringValue(pChild);
            if (sName == "CaptureLevel")
                AddCaptureLevel(m_ContainedData->GetStringValue(pChild));
            // The flags are stored as text in the document and are converted on the way in.
            if (sName == "AddTrace")
                m_AddTrace = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "ShowErrorMessageBox")
                m_ShowErrorMessageBox = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Output")
                m_Output = m_ContainedData->GetStringValue(pChild);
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

// The event-based counterpart of PopulateDataMembers, working without a node tree. A value takes
// two steps: Child asks the reader to collect it, and ChildEnd stores the collected text.
void CaptureConfigSubRuleType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CaptureConfigSubRuleType& self = static_cast<CaptureConfigSubRuleType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        // The names here must match those handled at ChildEnd, since a value is only collected if
        // it was asked for at this point. Children with other names are passed by.
        if (reader.ChildIs("IsKindOf") || reader.ChildIs("IsExactKindOf") || reader.ChildIs("SubSystem") ||
            reader.ChildIs("UniqueName") || reader.ChildIs("CaptureLevel") || reader.ChildIs("AddTrace") ||
            reader.ChildIs("ShowErrorMessageBox") || reader.ChildIs("Output"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        // A repeated single-valued element overwrites the earlier value, as in
        // PopulateDataMembers, and a repeated CaptureLevel adds to the list.
        if (reader.ChildIs("IsKindOf"))
            self.m_IsKindOf = reader.ChildValue();
        else if (reader.ChildIs("IsExactKindOf"))
            self.m_IsExactKindOf = reader.ChildValue();
        else if (reader.ChildIs("SubSystem"))
            self.m_SubSystem = reader.ChildValue();
        else if (reader.ChildIs("UniqueName"))
            self.m_UniqueName = reader.ChildValue();
        else if (reader.ChildIs("CaptureLevel"))
            self.AddCaptureLevel(reader.ChildValue());
        else if (reader.ChildIs("AddTrace"))
            self.m_AddTrace = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("ShowErrorMessageBox"))
            self.m_ShowErrorMessageBox = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Output"))
            self.m_Output = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Constructed at static initialisation to make the text writer and the event reader known under
// this type's typeid; nothing else here refers to the two constants.
const DataTextRegistration kCaptureConfigSubRuleTypeText(typeid(CaptureConfigSubRuleType), &CaptureConfigSubRuleType::WriteMembersText);
const DataEventRegistration kCaptureConfigSubRuleTypeEvents(typeid(CaptureConfigSubRuleType), &CaptureConfigSubRuleType::ReadMemberEvents);
} // namespace

// Takes all data members back to their starting values, but leaves the container name, feature ID
// and document pointer alone. Level pointers obtained earlier are dead afterwards.
void CaptureConfigSubRuleType::ResetDataMembers()
{
    m_IsKindOf = "";
    m_IsExactKindOf = "";
    m_SubSystem = "";
    m_UniqueName = "";
    ClearCaptureLevel();
    m_AddTrace = false;
    m_ShowErrorMessageBox = false;
    m_Output = "";
}

zelkString CaptureConfigSubRuleType::GetIsKindOf()
{
    return m_IsKindOf;
}

// Changes the member only. The document still has the old text until UpdateContainedData is
// called, and the same goes for the other setters.
void CaptureConfigSubRuleType::SetIsKindOf(const char* szNew)
{
    m_IsKindOf = szNew;
}

zelkString CaptureConfigSubRuleType::GetIsExactKindOf()
{
    return m_IsExactKindOf;
}

void CaptureConfigSubRuleType::SetIsExactKindOf(const char* szNew)
{
    m_IsExactKindOf = szNew;
}

zelkString CaptureConfigSubRuleType::GetSubSystem()
{
    return m_SubSystem;
}

void CaptureConfigSubRuleType::SetSubSystem(const char* szNew)
{
    m_SubSystem = szNew;
}

zelkString CaptureConfigSubRuleType::GetUniqueName()
{
    return m_UniqueName;
}

void CaptureConfigSubRuleType::SetUniqueName(const char* szNew)
{
    m_UniqueName = szNew;
}

int CaptureConfigSubRuleType::GetCaptureLevelLength()
{
    return static_cast<int>(m_CaptureLevelList.size());
}

// An Index equal to the length appends a default level and returns it: with 2 levels, 2 creates
// the third, while 3 and -1 give null. Loops need GetCaptureLevelLength as their limit. The list
// owns the object. The pointer stays good when more levels are added, as only the unique_ptrs
// move, but not after ClearCaptureLevel.
CaptureLevelType* CaptureConfigSubRuleType::GetCaptureLevel(int Index)
{
    if (Index < 0 || Index > static_cast<int>(m_CaptureLevelList.size()))
        return nullptr;
    if (Index == static_cast<int>(m_CaptureLevelList.size()))
        m_CaptureLevelList.push_back(std::make_unique<CaptureLevelType>());
    return m_CaptureLevelList[static_cast<size_t>(Index)].get();
}

// The list takes ownership through a unique_ptr, so szNew must come from new, must not be deleted
// by the caller and must not be added twice.
void CaptureConfigSubRuleType::AddNewCaptureLevel(CaptureLevelType* szNew)
{
    m_CaptureLevelList.emplace_back(szNew);
}

bool CaptureConfigSubRuleType::GetAddTrace()
{
    return m_AddTrace;
}

void CaptureConfigSubRuleType::SetAddTrace(bool bNew)
{
    m_AddTrace = bNew;
}

bool CaptureConfigSubRuleType::GetShowErrorMessageBox()
{
    return m_ShowErrorMessageBox;
}

void CaptureConfigSubRuleType::SetShowErrorMessageBox(bool bNew)
{
    m_ShowErrorMessageBox = bNew;
}

zelkString CaptureConfigSubRuleType::GetOutput()
{
    return m_Output;
}

void CaptureConfigSubRuleType::SetOutput(const char* szNew)
{
    m_Output = szNew;
}

// Nothing is filled in for this type, so it simply reports success.
bool CaptureConfigSubRuleType::AutoFillTypeInfo()
{
    return true;
}

// The common way in for levels read as text, used by the merge and by both readers. Values are
// kept in the order they arrive and duplicates are not removed.
void CaptureConfigSubRuleType::AddCaptureLevel(const zelkString& sNew)
{
    m_CaptureLevelList.push_back(std::make_unique<CaptureLevelType>(sNew.c_str()));
}

// Clearing the list also destroys the levels, since the unique_ptrs in it are their only owners.
void CaptureConfigSubRuleType::ClearCaptureLevel()
{
    m_CaptureLevelList.clear();
}
