// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "OptionsConfigDefType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "ConstraintType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LinkedOptionListType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "ValidationDefType.h"
#include "XMLDataWrapper.h"

// OptionsConfigDefType

OptionsConfigDefType::OptionsConfigDefType(bool bBuildFromScratch)
    : OptionsConfigDefType(bBuildFromScratch, "ConfigDef")
{
}

// The booleans and the two child pointers have no constructor of their own, so they must be set
// here: an element missing from the document leaves its member as it stands. The pointers stay
// null until a ValidationDef or LinkedOptionList element is read or merged, or a setter supplies
// an object, and so every use tests them first.
OptionsConfigDefType::OptionsConfigDefType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false),
      m_AllowReload(false), m_AllowRelease(false), m_AllowSessionManagement(false),
      m_MustBeSetInConfiguration(false), m_PreserveOnWarmStart(false), m_ValidationDef(nullptr),
      m_RebootRequired(false), m_LocalUpdate(false), m_Hidden(false), m_LinkedOptionList(nullptr)
{
}

OptionsConfigDefType::~OptionsConfigDefType()
{
    delete m_ValidationDef;
    delete m_LinkedOptionList;
    // The map and the list point to the same constraints, so both go in one call; freeing them
    // separately would delete entries twice.
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapConstraintList, m_ConstraintList);
}

// Prefers the predicate taken from the element over one made from the current members. If an
// option was read with the name Speed and SetName then gives it Rate, the document still holds
// Speed, and only the remembered predicate finds the element. UpdateContainedData writes Rate and
// remembers the new predicate.
zelkString OptionsConfigDefType::GetElementPredicate()
{
    // The pointer is tested before the string behind it is read. It is null until an element has
    // been read or written back, and then the current name has to serve.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void OptionsConfigDefType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // An object that is no child keeps its own document pointer even if it is pData. The call
    // below still passes pData on, because the children can hold a merge document that this object
    // never kept.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString OptionsConfigDefType::GetBaseType()
{
    return "OptionsConfigDefType";
}

// Lists the single-valued members under their element names, with booleans turned into text.
// ValidationDef, LinkedOptionList and the constraints are objects and are left out. A new
// single-valued member has to be added here as well as in the merge, dump, write, update,
// populate, event and reset methods.
void OptionsConfigDefType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList.Add(m_LongDescription.c_str(), ParameterList::dcString, "LongDescription", false);
    pList.Add(m_ShortDescription.c_str(), ParameterList::dcString, "ShortDescription", false);
    pList.Add(m_DefaultValue.c_str(), ParameterList::dcString, "DefaultValue", false);
    pList.Add(m_XMLDefaultValue.c_str(), ParameterList::dcString, "XMLDefaultValue", false);
    pList.Add(SupportFunc::GetStrValue(m_AllowReload).c_str(), ParameterList::dcString, "AllowReload", false);
    pList.Add(SupportFunc::GetStrValue(m_AllowRelease).c_str(), ParameterList::dcString, "AllowRelease", false);
    pList.Add(SupportFunc::GetStrValue(m_AllowSessionManagement).c_str(), ParameterList::dcString, "AllowSessionManagement", false);
    pList.Add(SupportFunc::GetStrValue(m_MustBeSetInConfiguration).c_str(), ParameterList::dcString, "MustBeSetInConfiguration", false);
    pList.Add(SupportFunc::GetStrValue(m_PreserveOnWarmStart).c_str(), ParameterList::dcString, "PreserveOnWarmStart", false);
    pList.Add(m_CustomValidationCommand.c_str(), ParameterList::dcString, "CustomValidationCommand", false);
    pList.Add(m_OnValidationFailed.c_str(), ParameterList::dcString, "OnValidationFailed", false);
    pList.Add(m_ValidationErrorEvent.c_str(), ParameterList::dcString, "ValidationErrorEvent", false);
    pList.Add(m_ValidationErrorCondition.c_str(), ParameterList::dcString, "ValidationErrorCondition", false);
    pList.Add(m_ValidationErrorValue.c_str(), ParameterList::dcString, "ValidationErrorValue", false);
    pList.Add(m_ValidationErrorData.c_str(), ParameterList::dcString, "ValidationErrorData", false);
    pList.Add(m_ReferenceLookup.c_str(), ParameterList::dcString, "ReferenceLookup", false);
    pList.Add(SupportFunc::GetStrValue(m_RebootRequired).c_str(), ParameterList::dcString, "RebootRequired", false);
    pList.Add(SupportFunc::GetStrValue(m_LocalUpdate).c_str(), ParameterList::dcString, "LocalUpdate", false);
    pList.Add(SupportFunc::GetStrValue(m_Hidden).c_str(), ParameterList::dcString, "Hidden", false);
    pList.Add(m_Category.c_str(), ParameterList::dcString, "Category", false);
    pList.Add(m_TargetLevel.c_str(), ParameterList::dcString, "TargetLevel", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
}

// Lays another document over the present members. An element that is present replaces its member,
// and one that is absent leaves it alone: if the option has Category Net and Hidden true, a merge
// document with only Hidden false changes Hidden and keeps Net. Child objects are merged in their
// turn, and constraints are matched by their Type.
bool OptionsConfigDefType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    // Tested before any member is touched, so a false return from here leaves the object
    // unchanged. A failure inside the try block gives no such promise: members merged before the
    // exception keep their new values.
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        // Makes this option's element the active node of pMergeData, so the short names below are
        // looked up relative to it. Steps that move the active node must call Reactivate before
        // the next lookup.
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        if (element.Found())
        {
            if (pMergeData->NodeExists("Type", 0))
                m_Type = pMergeData->GetDataStr("Type", 0);
            if (pMergeData->NodeExists("LongDescription", 0))
                m_LongDescription = pMergeData->GetDataStr("LongDescription", 0);
            if (pMergeData->NodeExists("ShortDescription", 0))
                m_ShortDescription = pMergeData->GetDataStr("ShortDescription", 0);
            if (pMergeData->NodeExists("DefaultValue", 0))
                m_DefaultValue = pMergeData->GetDataStr("DefaultValue", 0);
            // Read through the CDATA helper and not GetDataStr, because this value is written as a
            // CDATA section and can hold markup of its own.
            if (pMergeData->NodeExists("XMLDefaultValue", 0))
                m_XMLDefaultValue = GetCDataValue(pMergeData, "XMLDefaultValue");
            if (pMergeData->NodeExists("AllowReload", 0))
                m_AllowReload = pMergeData->GetDataBool("AllowReload", 0);
            if (pMergeData->NodeExists("AllowRelease", 0))
                m_AllowRelease = pMergeData->GetDataBool("AllowRelease", 0);
            if (pMergeData->NodeExists("AllowSessionManagement", 0))
                m_AllowSessionManagement = pMergeData->GetDataBool("AllowSessionManagement", 0);
            if (pMergeData->NodeExists("MustBeSetInConfiguration", 0))
                m_MustBeSetInConfiguration = pMergeData->GetDataBool("MustBeSetInConfiguration", 0);
            if (pMergeData->NodeExists("PreserveOnWarmStart", 0))
                m_PreserveOnWarmStart = pMergeData->GetDataBool("PreserveOnWarmStart", 0);
            if (pMergeData->NodeExists("CustomValidationCommand", 0))
                m_CustomValidationCommand = pMergeData->GetDataStr("CustomValidationCommand", 0);
            if (pMergeData->NodeExists("OnValidationFailed", 0))
                m_OnValidationFailed = pMergeData->GetDataStr("OnValidationFailed", 0);
            if (pMergeData->NodeExists("ValidationErrorEvent", 0))
                m_ValidationErrorEvent = pMergeData->GetDataStr("ValidationErrorEvent", 0);
            if (pMergeData->NodeExists("ValidationErrorCondition", 0))
                m_ValidationErrorCondition = pMergeData->GetDataStr("ValidationErrorCondition", 0);
            if (pMergeData->NodeExists("ValidationErrorValue", 0))
                m_ValidationErrorValue = pMergeData->GetDataStr("ValidationErrorValue", 0);
            if (pMergeData->NodeExists("ValidationErrorData", 0))
                m_ValidationErrorData = pMergeData->GetDataStr("ValidationErrorData", 0);
            if (pMergeData->NodeExists("ValidationDef", 0))
            {
                pMergeData->SelectNode("ValidationDef", 0);
                // A valid object already holds values, so the element is merged into it and what
                // the element does not mention survives. Otherwise there is nothing to keep, and
                // the object reads the element as its first content.
                if (m_ValidationDef != nullptr && m_ValidationDef->Valid())
                {
                    m_ValidationDef->SetContainerName("ValidationDef");
                    m_ValidationDef->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    // An object that exists but is not valid is used again, so a pointer handed
                    // out earlier by GetValidationDef stays good.
                    if (m_ValidationDef == nullptr)
                        m_ValidationDef = new ValidationDefType(false);
                    m_ValidationDef->SetContainerName("ValidationDef");
                    m_ValidationDef->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    // The child now refers to pMergeData. The ReleaseEntryReferences call at the
                    // end of the merge cuts that tie; without it the child would hold a pointer to
                    // a freed document.
                    m_ValidationDef->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                // SelectNode moved the active node into ValidationDef. Without this step
                // ReferenceLookup and the names after it would be looked for below that child.
                element.Reactivate();
            }
            if (pMergeData->NodeExists("ReferenceLookup", 0))
                m_ReferenceLookup = pMergeData->GetDataStr("ReferenceLookup", 0);
            if (pMergeData->NodeExists("RebootRequired", 0))
                m_RebootRequired = pMergeData->GetDataBool("RebootRequired", 0);
            if (pMergeData->NodeExists("LocalUpdate", 0))
                m_LocalUpdate = pMergeData->GetDataBool("LocalUpdate", 0);
            if (pMergeData->NodeExists("Hidden", 0))
                m_Hidden = pMergeData->GetDataBool("Hidden", 0);
            if (pMergeData->NodeExists("Category", 0))
                m_Category = pMergeData->GetDataStr("Category", 0);
            if (pMergeData->NodeExists("LinkedOptionList", 0))
            {
                pMergeData->SelectNode("LinkedOptionList", 0);
                // The same choice as for ValidationDef: merge into a valid object, or let a new or
                // still invalid one read the element.
                if (m_LinkedOptionList != nullptr && m_LinkedOptionList->Valid())
                {
                    m_LinkedOptionList->SetContainerName("LinkedOptionList");
                    m_LinkedOptionList->MergeFromDataPacket(m_pLookupRef, sFeatureID.c_str(), pMergeData, true);
                }
                else
                {
                    if (m_LinkedOptionList == nullptr)
                        m_LinkedOptionList = new LinkedOptionListType(false);
                    m_LinkedOptionList->SetContainerName("LinkedOptionList");
                    m_LinkedOptionList->SetFeatureID(GetFeatureID());
                    xalanc::XalanNode* pItem = pMergeData->GetActiveQueryNode("", 0);
                    m_LinkedOptionList->SetContainedDataPtr(pMergeData, pItem, m_bReadOnly, true);
                }
                element.Reactivate();
            }
            if (pMergeData->NodeExists("TargetLevel", 0))
                m_TargetLevel = pMergeData->GetDataStr("TargetLevel", 0);
            {
                // Names the node list inside the document. The release after the loop needs the
                // same id, and it stands outside the if so that it also runs when no list was
                // loaded.
                const zelkString sListId = element.Query() + "/Constraint";
                if (pMergeData->LoadNodeList("Constraint", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            // The Type attribute is the key of a constraint. It is read while the
                            // list item is the active node, which is why this stands before
                            // Reactivate.
                            const zelkString sKey = pMergeData->GetDataStr("@Type", 0);
                            // The map and the list go in together because they must keep
                            // describing the same constraints. The entry is built here since
                            // MergeElement works on the base class, and it gets the merging
                            // feature's sFeatureID, not this object's own.
                            MergeElement(sFeatureID, m_MapConstraintList, m_ConstraintList, pMergeData,
                                         new ConstraintType(false), sKey, "Type", "Constraint");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // A merged name changes m_Name but not the remembered predicate, so this object's
            // element in its own document is still found under the name it has there.
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString OptionsConfigDefType::GetAttributeList()
{
    // QuoteXPathValue quotes the name, so a name that itself holds a quote does not end the
    // predicate early. The space at the end keeps the text apart from the merge attributes that
    // DumpMergeContents appends directly after it.
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    return sList;
}

ParameterList* OptionsConfigDefType::GetPLAttributeList()
{
    // The caller owns the list. It has to name the same attributes as GetAttributeList and
    // WriteMembersText, or the ways of writing an option would differ.
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    return pList;
}

TypedDataContainer* OptionsConfigDefType::Clone()
{
    // A read-only object gives up its document after reading, so it offers no copy. The test
    // precedes the allocation, and nothing needs freeing on this path.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    OptionsConfigDefType* pCopy = new OptionsConfigDefType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

// Writes the option into pOutput by query: it finds or makes the element that the path and the
// name describe, then adds each member below it. Children get this element's full query as their
// parent path. DumpMergeContentsII gives the same members through nodes instead of queries.
bool OptionsConfigDefType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                             int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        // GetAttributeList always yields at least the name part, so the predicate is always added
        // for an option, and merge attributes join it inside the same brackets when asked for.
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element means nothing to write, and the caller sees success.
        if (pElement == nullptr)
            return true;
        // The &= form runs every call and keeps an earlier failure: one member that cannot be
        // written makes the result false, but those after it are still written.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Type", m_Type);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "LongDescription", m_LongDescription);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ShortDescription", m_ShortDescription);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DefaultValue", m_DefaultValue);
        // Written as CDATA so that markup inside the default value stays text and does not become
        // child elements of the output.
        bResult &= AppendCDataValue(pOutput, pElement, "XMLDefaultValue", m_XMLDefaultValue);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AllowReload", SupportFunc::GetStrValue(m_AllowReload));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AllowRelease", SupportFunc::GetStrValue(m_AllowRelease));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "AllowSessionManagement", SupportFunc::GetStrValue(m_AllowSessionManagement));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "MustBeSetInConfiguration", SupportFunc::GetStrValue(m_MustBeSetInConfiguration));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "PreserveOnWarmStart", SupportFunc::GetStrValue(m_PreserveOnWarmStart));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "CustomValidationCommand", m_CustomValidationCommand);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "OnValidationFailed", m_OnValidationFailed);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ValidationErrorEvent", m_ValidationErrorEvent);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "ValidationErrorCondition", m_ValidationErrorCondition);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ValidationErrorValue", m_ValidationErrorValue);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ValidationErrorData", m_ValidationErrorData);
        // The call stands to the left of && on purpose: with bResult first, an earlier failure
        // would skip the whole child. The position is -1 because an option has one ValidationDef
        // at most, and merge attributes are asked for whatever the caller passed.
        if (m_ValidationDef != nullptr)
            bResult = m_ValidationDef->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "ReferenceLookup", m_ReferenceLookup);
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "RebootRequired", SupportFunc::GetStrValue(m_RebootRequired));
        bResult &=
            DataClassSupport::AppendText(pOutput, pElement, "LocalUpdate", SupportFunc::GetStrValue(m_LocalUpdate));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Hidden", SupportFunc::GetStrValue(m_Hidden));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Category", m_Category);
        if (m_LinkedOptionList != nullptr)
            bResult = m_LinkedOptionList->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "TargetLevel", m_TargetLevel);
        // Constraints are written in list order. They carry a key, so they get -1 where the
        // logging rules get a running position.
        for (TypedDataContainer* pEntry : m_ConstraintList)
        {
            // Lets other threads run between entries, so a long list does not hold the processor
            // throughout.
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the option as a new node below pParentNode, with no query to look it up. Attributes come
// first, then the members in the order that WriteMembersText also uses, and Finish ends the
// element. Unlike DumpMergeContents, it hands the caller's bIncludeMergeAttributes on to the
// children unchanged.
bool OptionsConfigDefType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                               xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        // Returned before pPassedCurrent is set, so the caller must not rely on that pointer after
        // a false result.
        if (element.Node() == nullptr)
            return false;
        // The list comes from new inside GetPLAttributeList; holding it in a unique_ptr frees it
        // on every way out, an exception included.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        // The order of these calls is the order of the elements in the output. Keep it equal to
        // that in WriteMembersText, which has to produce the same element.
        bResult &= CreateTextNode(pElement, element.Document(), "Type", m_Type);
        bResult &= CreateTextNode(pElement, element.Document(), "LongDescription", m_LongDescription);
        bResult &= CreateTextNode(pElement, element.Document(), "ShortDescription", m_ShortDescription);
        bResult &= CreateTextNode(pElement, element.Document(), "DefaultValue", m_DefaultValue);
        bResult &= CreateCDataNode(pElement, element.Document(), "XMLDefaultValue", m_XMLDefaultValue);
        bResult &= CreateTextNode(pElement, element.Document(), "AllowReload", SupportFunc::GetStrValue(m_AllowReload));
        bResult &=
            CreateTextNode(pElement, element.Document(), "AllowRelease", SupportFunc::GetStrValue(m_AllowRelease));
        bResult &=
            CreateTextNode(pElement, element.Document(), "AllowSessionManagement", SupportFunc::GetStrValue(m_AllowSessionManagement));
        bResult &=
            CreateTextNode(pElement, element.Document(), "MustBeSetInConfiguration", SupportFunc::GetStrValue(m_MustBeSetInConfiguration));
        bResult &=
            CreateTextNode(pElement, element.Document(), "PreserveOnWarmStart", SupportFunc::GetStrValue(m_PreserveOnWarmStart));
        bResult &= CreateTextNode(pElement, element.Document(), "CustomValidationCommand", m_CustomValidationCommand);
        bResult &= CreateTextNode(pElement, element.Document(), "OnValidationFailed", m_OnValidationFailed);
        bResult &= CreateTextNode(pElement, element.Document(), "ValidationErrorEvent", m_ValidationErrorEvent);
        bResult &= CreateTextNode(pElement, element.Document(), "ValidationErrorCondition", m_ValidationErrorCondition);
        bResult &= CreateTextNode(pElement, element.Document(), "ValidationErrorValue", m_ValidationErrorValue);
        bResult &= CreateTextNode(pElement, element.Document(), "ValidationErrorData", m_ValidationErrorData);
        if (m_ValidationDef != nullptr)
        {
            // The callee needs a variable to return its node in, but the node is not used here:
            // the child has already been placed below pElement.
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_ValidationDef->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "ReferenceLookup", m_ReferenceLookup);
        bResult &=
            CreateTextNode(pElement, element.Document(), "RebootRequired", SupportFunc::GetStrValue(m_RebootRequired));
        bResult &= CreateTextNode(pElement, element.Document(), "LocalUpdate", SupportFunc::GetStrValue(m_LocalUpdate));
        bResult &= CreateTextNode(pElement, element.Document(), "Hidden", SupportFunc::GetStrValue(m_Hidden));
        bResult &= CreateTextNode(pElement, element.Document(), "Category", m_Category);
        if (m_LinkedOptionList != nullptr)
        {
            xercesc::DOMNode* pChildNode = nullptr;
            if (!m_LinkedOptionList->DumpMergeContentsII(pElement, pOutput, pChildNode, bIncludeMergeAttributes))
                bResult = false;
        }
        bResult &= CreateTextNode(pElement, element.Document(), "TargetLevel", m_TargetLevel);
        for (TypedDataContainer* pEntry : m_ConstraintList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            // A failing constraint marks the result and the loop goes on, so the remaining
            // constraints are still written.
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
        // Comes after the last child, and its node is what the caller gets back. An exception
        // before this point leaves pPassedCurrent untouched.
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

// Writes the option as text, called by the writer once for the attributes and once for the
// content. In contrast to the two dump methods it stops at the first member that fails, since each
// piece of text follows the one before it.
bool OptionsConfigDefType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    OptionsConfigDefType& self = static_cast<OptionsConfigDefType&>(object);
    // The start tag has to be complete before any content, so this step writes the name and
    // returns; going on would put elements into the attribute step.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        return true;
    }
    if (!writer.Text("Type", self.m_Type))
        return false;
    if (!writer.Text("LongDescription", self.m_LongDescription))
        return false;
    if (!writer.Text("ShortDescription", self.m_ShortDescription))
        return false;
    if (!writer.Text("DefaultValue", self.m_DefaultValue))
        return false;
    // The counterpart of ChildCData in ReadMemberEvents; both sides have to treat this value as
    // CDATA for it to read back the same.
    if (!writer.CData("XMLDefaultValue", self.m_XMLDefaultValue))
        return false;
    if (!writer.Text("AllowReload", SupportFunc::GetStrValue(self.m_AllowReload)))
        return false;
    if (!writer.Text("AllowRelease", SupportFunc::GetStrValue(self.m_AllowRelease)))
        return false;
    if (!writer.Text("AllowSessionManagement", SupportFunc::GetStrValue(self.m_AllowSessionManagement)))
        return false;
    if (!writer.Text("MustBeSetInConfiguration", SupportFunc::GetStrValue(self.m_MustBeSetInConfiguration)))
        return false;
    if (!writer.Text("PreserveOnWarmStart", SupportFunc::GetStrValue(self.m_PreserveOnWarmStart)))
        return false;
    if (!writer.Text("CustomValidationCommand", self.m_CustomValidationCommand))
        return false;
    if (!writer.Text("OnValidationFailed", self.m_OnValidationFailed))
        return false;
    if (!writer.Text("ValidationErrorEvent", self.m_ValidationErrorEvent))
        return false;
    if (!writer.Text("ValidationErrorCondition", self.m_ValidationErrorCondition))
        return false;
    if (!writer.Text("ValidationErrorValue", self.m_ValidationErrorValue))
        return false;
    if (!writer.Text("ValidationErrorData", self.m_ValidationErrorData))
        return false;
    // The null test comes first and keeps the reference from being made from a null pointer. A
    // missing child writes nothing and is not a failure.
    if (self.m_ValidationDef != nullptr && !writer.Child(*self.m_ValidationDef))
        return false;
    if (!writer.Text("ReferenceLookup", self.m_ReferenceLookup))
        return false;
    if (!writer.Text("RebootRequired", SupportFunc::GetStrValue(self.m_RebootRequired)))
        return false;
    if (!writer.Text("LocalUpdate", SupportFunc::GetStrValue(self.m_LocalUpdate)))
        return false;
    if (!writer.Text("Hidden", SupportFunc::GetStrValue(self.m_Hidden)))
        return false;
    if (!writer.Text("Category", self.m_Category))
        return false;
    if (self.m_LinkedOptionList != nullptr && !writer.Child(*self.m_LinkedOptionList))
        return false;
    if (!writer.Text("TargetLevel", self.m_TargetLevel))
        return false;
    // Null entries, which AddNewConstraint can let in, are skipped here as in the dump methods.
    for (TypedDataContainer* pEntry : self.m_ConstraintList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

// Writes the members back into the document they were read from. It finds the option's element,
// sets each value below it, lets the children update their own elements, and writes the name last.
// A setter such as SetHidden changes the member alone; this call carries the change into the
// document.
bool OptionsConfigDefType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object with no loaded document has nothing to bring up to date and reports success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        // The last argument is the read-only flag; it can be a plain false because read-only
        // objects were turned away above.
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        bResult = m_ContainedData->SetDataStr("Type", m_Type.c_str(), 0);
        // Setting a value can leave another node active, so the option's element is made active
        // again after each write. Every name in this method is looked up relative to it.
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("LongDescription", m_LongDescription.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ShortDescription", m_ShortDescription.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DefaultValue", m_DefaultValue.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetCDATAValue("XMLDefaultValue", m_XMLDefaultValue.c_str(), 0, false);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("AllowReload", m_AllowReload, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("AllowRelease", m_AllowRelease, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("AllowSessionManagement", m_AllowSessionManagement, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("MustBeSetInConfiguration", m_MustBeSetInConfiguration, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("PreserveOnWarmStart", m_PreserveOnWarmStart, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CustomValidationCommand", m_CustomValidationCommand.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("OnValidationFailed", m_OnValidationFailed.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ValidationErrorEvent", m_ValidationErrorEvent.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ValidationErrorCondition", m_ValidationErrorCondition.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ValidationErrorValue", m_ValidationErrorValue.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ValidationErrorData", m_ValidationErrorData.c_str(), 0);
        element.Reactivate();
        // SelectNode stands first and runs even when there is no child object, which is why the
        // Reactivate after it is unconditional. The child is updated only if both its element and
        // its object exist.
        if (m_ContainedData->SelectNode("ValidationDef", 0) && m_ValidationDef != nullptr)
            m_ValidationDef->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("ReferenceLookup", m_ReferenceLookup.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("RebootRequired", m_RebootRequired, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("LocalUpdate", m_LocalUpdate, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("Hidden", m_Hidden, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Category", m_Category.c_str(), 0);
        element.Reactivate();
        // Works as for ValidationDef: the child writes itself relative to the node selected here,
        // and the active node is put back afterwards.
        if (m_ContainedData->SelectNode("LinkedOptionList", 0) && m_LinkedOptionList != nullptr)
            m_LinkedOptionList->UpdateContainedData();
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("TargetLevel", m_TargetLevel.c_str(), 0);
        element.Reactivate();
        for (TypedDataContainer* pEntry : m_ConstraintList)
        {
            if (pEntry == nullptr)
                continue;
            ConstraintType* pTyped = static_cast<ConstraintType*>(pEntry);
            // Constraints are found by predicate and not by position, so the order of the list
            // need not match the document. The cast is needed because GetElementPredicate is asked
            // of a ConstraintType, while the list holds base pointers.
            const zelkString sQuery = DataClassSupport::UpdateQuery("Constraint", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        // The name is the attribute the element is found by, so it is changed after all other
        // writes, and the remembered predicate is renewed straight after it.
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

// Fills the members from pNode by walking its children once and comparing names. The order of the
// elements does not matter, elements with other names are ignored, and a member whose element is
// missing keeps its value. ReadMemberEvents does the same work from parser events.
bool OptionsConfigDefType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    // Both are needed: the node supplies the structure, and m_ContainedData supplies the calls
    // that read text and attributes from it.
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // Skips the white space between elements, which the parser delivers as text nodes.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // If an element occurs twice, the later one wins, because each match simply assigns:
            // Type a followed by Type b leaves b.
            if (sName == "Type")
                m_Type = m_ContainedData->GetStringValue(pChild);
            if (sName == "LongDescription")
                m_LongDescription = m_ContainedData->GetStringValue(pChild);
            if (sName == "ShortDescription")
                m_ShortDescription = m_ContainedData->GetStringValue(pChild);
            if (sName == "DefaultValue")
                m_DefaultValue = m_ContainedData->GetStringValue(pChild);
            // Needs the CDATA reader, to match the way the dump and write methods put this value
            // out.
            if (sName == "XMLDefaultValue")
                m_XMLDefaultValue = m_ContainedData->GetCDATAValue(pChild);
            if (sName == "AllowReload")
                m_AllowReload = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AllowRelease")
                m_AllowRelease = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "AllowSessionManagement")
                m_AllowSessionManagement = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "MustBeSetInConfiguration")
                m_MustBeSetInConfiguration = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "PreserveOnWarmStart")
                m_PreserveOnWarmStart = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "CustomValidationCommand")
                m_CustomValidationCommand = m_ContainedData->GetStringValue(pChild);
            if (sName == "OnValidationFailed")
                m_OnValidationFailed = m_ContainedData->GetStringValue(pChild);
            if (sName == "ValidationErrorEvent")
                m_ValidationErrorEvent = m_ContainedData->GetStringValue(pChild);
            if (sName == "ValidationErrorCondition")
                m_ValidationErrorCondition = m_ContainedData->GetStringValue(pChild);
            if (sName == "ValidationErrorValue")
                m_ValidationErrorValue = m_ContainedData->GetStringValue(pChild);
            if (sName == "ValidationErrorData")
                m_ValidationErrorData = m_ContainedData->GetStringValue(pChild);
            if (sName == "ValidationDef")
            {
                // An object that exists is filled again and not replaced, so pointers from
                // GetValidationDef stay valid and a second element leaks nothing.
                if (m_ValidationDef == nullptr)
                    m_ValidationDef = new ValidationDefType(false);
                m_ValidationDef->SetContainerName("ValidationDef");
                // The feature is set before the child reads its element, so that it is already
                // known when the child creates entries of its own.
                m_ValidationDef->SetFeatureID(GetFeatureID());
                m_ValidationDef->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "ReferenceLookup")
                m_ReferenceLookup = m_ContainedData->GetStringValue(pChild);
            if (sName == "RebootRequired")
                m_RebootRequired = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "LocalUpdate")
                m_LocalUpdate = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Hidden")
                m_Hidden = SupportFunc::GetBoolValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "Category")
                m_Category = m_ContainedData->GetStringValue(pChild);
            if (sName == "LinkedOptionList")
            {
                // Reuses an existing object for the same reason as ValidationDef above.
                if (m_LinkedOptionList == nullptr)
                    m_LinkedOptionList = new LinkedOptionListType(false);
                m_LinkedOptionList->SetContainerName("LinkedOptionList");
                m_LinkedOptionList->SetFeatureID(GetFeatureID());
                m_LinkedOptionList->SetContainedDataPtr(m_ContainedData, pChild, m_bReadOnly, true);
            }
            if (sName == "TargetLevel")
                m_TargetLevel = m_ContainedData->GetStringValue(pChild);
            // The Type attribute is passed as the key. A constraint that cannot be read or is
            // refused as a duplicate is dropped, and the loop goes on with the next child.
            if (sName == "Constraint")
                AddConstraint(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Type"));
        }
        // Assigned without a test for presence, unlike the child elements: whatever GetAttribValue
        // gives for the attribute replaces the former name.
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        // Taken from the node and not from m_Name, so that later changes to the name do not affect
        // how the element is found.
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

// Handles one parser event per call. Work on a child element is split in two: at Child the method
// says how the element is to be read, and at ChildEnd it stores the outcome. The reader carries
// the state between the calls, so no node tree is needed.
void OptionsConfigDefType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    OptionsConfigDefType& self = static_cast<OptionsConfigDefType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        // Attributes arrive before any child, so the name is set by the time the children are
        // read.
        reader.ReadAttribute("Name", self.m_Name);
        // The predicate is skipped here when the reader leaves it to a derived class, which can
        // have further attributes to find the element by.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // Only elements asked for here have a value waiting at ChildEnd, so each name in this
        // condition needs its branch below, and the other way round. A text member added to one
        // place alone would not be read.
        if (reader.ChildIs("Type") || reader.ChildIs("LongDescription") || reader.ChildIs("ShortDescription") ||
            reader.ChildIs("DefaultValue") || reader.ChildIs("XMLDefaultValue") || reader.ChildIs("AllowReload") ||
            reader.ChildIs("AllowRelease") || reader.ChildIs("AllowSessionManagement") ||
            reader.ChildIs("MustBeSetInConfiguration") || reader.ChildIs("PreserveOnWarmStart") ||
            reader.ChildIs("CustomValidationCommand") || reader.ChildIs("OnValidationFailed") ||
            reader.ChildIs("ValidationErrorEvent") || reader.ChildIs("ValidationErrorCondition") ||
            reader.ChildIs("ValidationErrorValue") || reader.ChildIs("ValidationErrorData") ||
            reader.ChildIs("ReferenceLookup") || reader.ChildIs("RebootRequired") || reader.ChildIs("LocalUpdate") ||
            reader.ChildIs("Hidden") || reader.ChildIs("Category") || reader.ChildIs("TargetLevel"))
            reader.ReadChildValue();
        else if (reader.ChildIs("ValidationDef"))
            reader.ReadChildObject(self.m_ValidationDef, "ValidationDef", self.m_sFeatureID);
        else if (reader.ChildIs("LinkedOptionList"))
            reader.ReadChildObject(self.m_LinkedOptionList, "LinkedOptionList", self.m_sFeatureID);
        else if (reader.ChildIs("Constraint"))
            reader.ReadChildEntry(self.NewConstraintEntry(), reader.ChildAttribute("Type"));
        break;
    case DataEventReader::ChildEnd:
        // Stores the values requested at Child. ValidationDef and LinkedOptionList have no branch
        // because ReadChildObject was given the members themselves to fill. Boolean members turn
        // their text into a value with GetBoolValue, just as PopulateDataMembers does.
        if (reader.ChildIs("Type"))
            self.m_Type = reader.ChildValue();
        else if (reader.ChildIs("LongDescription"))
            self.m_LongDescription = reader.ChildValue();
        else if (reader.ChildIs("ShortDescription"))
            self.m_ShortDescription = reader.ChildValue();
        else if (reader.ChildIs("DefaultValue"))
            self.m_DefaultValue = reader.ChildValue();
        else if (reader.ChildIs("XMLDefaultValue"))
            self.m_XMLDefaultValue = reader.ChildCData();
        else if (reader.ChildIs("AllowReload"))
            self.m_AllowReload = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("AllowRelease"))
            self.m_AllowRelease = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("AllowSessionManagement"))
            self.m_AllowSessionManagement = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("MustBeSetInConfiguration"))
            self.m_MustBeSetInConfiguration = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("PreserveOnWarmStart"))
            self.m_PreserveOnWarmStart = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("CustomValidationCommand"))
            self.m_CustomValidationCommand = reader.ChildValue();
        else if (reader.ChildIs("OnValidationFailed"))
            self.m_OnValidationFailed = reader.ChildValue();
        else if (reader.ChildIs("ValidationErrorEvent"))
            self.m_ValidationErrorEvent = reader.ChildValue();
        else if (reader.ChildIs("ValidationErrorCondition"))
            self.m_ValidationErrorCondition = reader.ChildValue();
        else if (reader.ChildIs("ValidationErrorValue"))
            self.m_ValidationErrorValue = reader.ChildValue();
        else if (reader.ChildIs("ValidationErrorData"))
            self.m_ValidationErrorData = reader.ChildValue();
        else if (reader.ChildIs("ReferenceLookup"))
            self.m_ReferenceLookup = reader.ChildValue();
        else if (reader.ChildIs("RebootRequired"))
            self.m_RebootRequired = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("LocalUpdate"))
            self.m_LocalUpdate = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Hidden"))
            self.m_Hidden = SupportFunc::GetBoolValue(reader.ChildValue());
        else if (reader.ChildIs("Category"))
            self.m_Category = reader.ChildValue();
        else if (reader.ChildIs("TargetLevel"))
            self.m_TargetLevel = reader.ChildValue();
        else if (reader.ChildIs("Constraint"))
            self.KeepConstraintEntry(reader.TakeChildEntry<ConstraintType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
// Defining these constants registers the two functions before main in a normally linked program.
// The typeid key is what makes the unchecked casts in both functions valid.
const DataTextRegistration kOptionsConfigDefTypeText(typeid(OptionsConfigDefType), &OptionsConfigDefType::WriteMembersText);
const DataEventRegistration kOptionsConfigDefTypeEvents(typeid(OptionsConfigDefType), &OptionsConfigDefType::ReadMemberEvents);
} // namespace

// Returns the members to their starting state but keeps the object tied to its document: neither
// m_ContainedData nor the remembered predicate is touched here.
void OptionsConfigDefType::ResetDataMembers()
{
    m_Type = "";
    m_LongDescription = "";
    m_ShortDescription = "";
    m_DefaultValue = "";
    m_XMLDefaultValue = "";
    m_AllowReload = false;
    m_AllowRelease = false;
    m_AllowSessionManagement = false;
    m_MustBeSetInConfiguration = false;
    m_PreserveOnWarmStart = false;
    m_CustomValidationCommand = "";
    m_OnValidationFailed = "";
    m_ValidationErrorEvent = "";
    m_ValidationErrorCondition = "";
    m_ValidationErrorValue = "";
    m_ValidationErrorData = "";
    // The child is reset and not deleted, so a pointer from GetValidationDef outlives the reset.
    if (m_ValidationDef != nullptr)
        m_ValidationDef->ResetDataMembers();
    m_ReferenceLookup = "";
    m_RebootRequired = false;
    m_LocalUpdate = false;
    m_Hidden = false;
    m_Category = "";
    if (m_LinkedOptionList != nullptr)
        m_LinkedOptionList->ResetDataMembers();
    m_TargetLevel = "";
    // Constraints are deleted, in contrast to the two child objects, so pointers obtained from
    // GetConstraint must not be used after a reset.
    ClearConstraint();
    m_Name = "";
}

zelkString OptionsConfigDefType::GetType()
{
    return m_Type;
}

// Like the other setters for single values, this changes the member only; the document follows
// when UpdateContainedData is called. The matching getters return strings by value, so a result
// stays usable after a later change.
void OptionsConfigDefType::SetType(const char* szNew)
{
    m_Type = szNew;
}

zelkString OptionsConfigDefType::GetLongDescription()
{
    return m_LongDescription;
}

void OptionsConfigDefType::SetLongDescription(const char* szNew)
{
    m_LongDescription = szNew;
}

zelkString OptionsConfigDefType::GetShortDescription()
{
    return m_ShortDescription;
}

void OptionsConfigDefType::SetShortDescription(const char* szNew)
{
    m_ShortDescription = szNew;
}

zelkString OptionsConfigDefType::GetDefaultValue()
{
    return m_DefaultValue;
}

void OptionsConfigDefType::SetDefaultValue(const char* szNew)
{
    m_DefaultValue = szNew;
}

zelkString OptionsConfigDefType::GetXMLDefaultValue()
{
    return m_XMLDefaultValue;
}

// Takes the value without any CDATA wrapping; the writing methods add that themselves.
void OptionsConfigDefType::SetXMLDefaultValue(const char* szNew)
{
    m_XMLDefaultValue = szNew;
}

bool OptionsConfigDefType::GetAllowReload()
{
    return m_AllowReload;
}

void OptionsConfigDefType::SetAllowReload(bool bNew)
{
    m_AllowReload = bNew;
}

bool OptionsConfigDefType::GetAllowRelease()
{
    return m_AllowRelease;
}

void OptionsConfigDefType::SetAllowRelease(bool bNew)
{
    m_AllowRelease = bNew;
}

bool OptionsConfigDefType::GetAllowSessionManagement()
{
    return m_AllowSessionManagement;
}

void OptionsConfigDefType::SetAllowSessionManagement(bool bNew)
{
    m_AllowSessionManagement = bNew;
}

bool OptionsConfigDefType::GetMustBeSetInConfiguration()
{
    return m_MustBeSetInConfiguration;
}

void OptionsConfigDefType::SetMustBeSetInConfiguration(bool bNew)
{
    m_MustBeSetInConfiguration = bNew;
}

bool OptionsConfigDefType::GetPreserveOnWarmStart()
{
    return m_PreserveOnWarmStart;
}

void OptionsConfigDefType::SetPreserveOnWarmStart(bool bNew)
{
    m_PreserveOnWarmStart = bNew;
}

zelkString OptionsConfigDefType::GetCustomValidationCommand()
{
    return m_CustomValidationCommand;
}

void OptionsConfigDefType::SetCustomValidationCommand(const char* szNew)
{
    m_CustomValidationCommand = szNew;
}

zelkString OptionsConfigDefType::GetOnValidationFailed()
{
    return m_OnValidationFailed;
}

void OptionsConfigDefType::SetOnValidationFailed(const char* szNew)
{
    m_OnValidationFailed = szNew;
}

zelkString OptionsConfigDefType::GetValidationErrorEvent()
{
    return m_ValidationErrorEvent;
}

void OptionsConfigDefType::SetValidationErrorEvent(const char* szNew)
{
    m_ValidationErrorEvent = szNew;
}

zelkString OptionsConfigDefType::GetValidationErrorCondition()
{
    return m_ValidationErrorCondition;
}

void OptionsConfigDefType::SetValidationErrorCondition(const char* szNew)
{
    m_ValidationErrorCondition = szNew;
}

zelkString OptionsConfigDefType::GetValidationErrorValue()
{
    return m_ValidationErrorValue;
}

void OptionsConfigDefType::SetValidationErrorValue(const char* szNew)
{
    m_ValidationErrorValue = szNew;
}

zelkString OptionsConfigDefType::GetValidationErrorData()
{
    return m_ValidationErrorData;
}

void OptionsConfigDefType::SetValidationErrorData(const char* szNew)
{
    m_ValidationErrorData = szNew;
}

// The option still owns the object returned, and the pointer is null if no ValidationDef was read,
// merged or set. It ends with the option or with the next SetValidationDef that brings another
// object.
ValidationDefType* OptionsConfigDefType::GetValidationDef()
{
    return m_ValidationDef;
}

// Takes ownership of szNew, so the caller must not delete it. Null is allowed and removes the
// present object.
void OptionsConfigDefType::SetValidationDef(ValidationDefType* szNew)
{
    // Without this test, passing in the object already held would delete it and then store the
    // dangling pointer.
    if (m_ValidationDef != szNew)
        delete m_ValidationDef;
    m_ValidationDef = szNew;
}

zelkString OptionsConfigDefType::GetReferenceLookup()
{
    return m_ReferenceLookup;
}

void OptionsConfigDefType::SetReferenceLookup(const char* szNew)
{
    m_ReferenceLookup = szNew;
}

bool OptionsConfigDefType::GetRebootRequired()
{
    return m_RebootRequired;
}

void OptionsConfigDefType::SetRebootRequired(bool bNew)
{
    m_RebootRequired = bNew;
}

bool OptionsConfigDefType::GetLocalUpdate()
{
    return m_LocalUpdate;
}

void OptionsConfigDefType::SetLocalUpdate(bool bNew)
{
    m_LocalUpdate = bNew;
}

bool OptionsConfigDefType::GetHidden()
{
    return m_Hidden;
}

void OptionsConfigDefType::SetHidden(bool bNew)
{
    m_Hidden = bNew;
}

zelkString OptionsConfigDefType::GetCategory()
{
    return m_Category;
}

void OptionsConfigDefType::SetCategory(const char* szNew)
{
    m_Category = szNew;
}

// Null when the option has no LinkedOptionList; otherwise the option remains the owner, as with
// GetValidationDef.
LinkedOptionListType* OptionsConfigDefType::GetLinkedOptionList()
{
    return m_LinkedOptionList;
}

void OptionsConfigDefType::SetLinkedOptionList(LinkedOptionListType* szNew)
{
    // Guards the same case as SetValidationDef: an object handed back to its owner must not be
    // deleted.
    if (m_LinkedOptionList != szNew)
        delete m_LinkedOptionList;
    m_LinkedOptionList = szNew;
}

zelkString OptionsConfigDefType::GetTargetLevel()
{
    return m_TargetLevel;
}

void OptionsConfigDefType::SetTargetLevel(const char* szNew)
{
    m_TargetLevel = szNew;
}

int OptionsConfigDefType::GetConstraintLength()
{
    return static_cast<int>(m_ConstraintList.size());
}

ConstraintType* OptionsConfigDefType::GetConstraint(int Index)
{
    // The length itself is out of range here: with 2 constraints, 0 and 1 are valid, while 2 and
    // -1 give null. GetLoggingRule differs in that it appends an entry at that index.
    if (Index < 0 || Index >= static_cast<int>(m_ConstraintList.size()))
        return nullptr;
    return static_cast<ConstraintType*>(m_ConstraintList[static_cast<size_t>(Index)]);
}

ConstraintType* OptionsConfigDefType::GetConstraint(const zelkString& sName)
{
    // Starts as null because getValue may find no entry for sName; the caller then gets null and
    // not an undefined pointer.
    TypedDataContainer* pEntry = nullptr;
    m_MapConstraintList.getValue(sName, pEntry);
    return static_cast<ConstraintType*>(pEntry);
}

// Takes ownership of szNew and enters it in both containers. There is no check for duplicates as
// in KeepConstraintEntry: a second constraint with the same name is added to the list while the
// first one stays there.
void OptionsConfigDefType::AddNewConstraint(ConstraintType* szNew, const zelkString& sName)
{
    m_MapConstraintList.setValue(sName, szNew);
    m_ConstraintList.push_back(szNew);
}

// Deletes the first constraint that has both the given Type and the given feature. A constraint of
// the same Type that belongs to another feature is passed over in the search.
bool OptionsConfigDefType::RemoveConstraint(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ConstraintList.begin(); it != m_ConstraintList.end(); ++it)
    {
        ConstraintType* pEntry = static_cast<ConstraintType*>(*it);
        if (pEntry == nullptr || pEntry->GetType() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ConstraintList, pEntry);
        // Every mapping to the entry must go before the delete, whatever name it was entered
        // under; one left behind would point to freed memory.
        DataClassSupport::EraseMappingsOf(m_MapConstraintList, pEntry);
        delete pEntry;
        m_MapConstraintList.remove(sName);
        // The loop has to end here, because erasing from the list has made its iterator invalid.
        return true;
    }
    m_MapConstraintList.remove(sName);
    return false;
}

zelkString OptionsConfigDefType::GetName()
{
    return m_Name;
}

// The remembered predicate stays as it is, so the element can still be found in the document under
// its former name until the new one is written.
void OptionsConfigDefType::SetName(const char* szNew)
{
    m_Name = szNew;
}

bool OptionsConfigDefType::AutoFillTypeInfo()
{
    return true;
}

// Creates a constraint, reads it from the document and files it under sName. Each step that fails
// frees the entry, so false means that nothing was added and nothing is left for the caller to
// clean up.
bool OptionsConfigDefType::AddConstraint(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ConstraintType* pEntry = NewConstraintEntry();
    // With no document to read from, an empty constraint is acceptable only in an object built
    // from scratch.
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    // From here KeepConstraintEntry is responsible for the entry in both outcomes, so it must not
    // be used or deleted after the call.
    return KeepConstraintEntry(pEntry, sName);
}

// Shared by AddConstraint and ReadMemberEvents, so that both ways of reading start from the same
// kind of entry. The entry has no owner until KeepConstraintEntry takes it.
ConstraintType* OptionsConfigDefType::NewConstraintEntry()
{
    ConstraintType* pEntry = MakeNamed<ConstraintType>(m_bBuildFromScratch, "Constraint");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

// Takes over pEntry in every case: it is either held by the map and the list or deleted here.
bool OptionsConfigDefType::KeepConstraintEntry(ConstraintType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    // The map is asked first because it can refuse the name. Appending to the list before that
    // would leave a deleted entry in it after a refusal.
    if (!m_MapConstraintList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        // The code -2 sets a refused name apart from the -1 used for the other errors in this
        // class. The log call follows because it reads the message back through GetLastError.
        SetLastError(-2, "Duplicate Index for Constraint, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ConstraintList, pEntry);
    return true;
}

void OptionsConfigDefType::ClearConstraint()
{
    // Both containers are emptied in one call, since each constraint stands in the two of them but
    // may be deleted only once.
    DataClassSupport::DeleteEntries(m_MapConstraintList, m_ConstraintList);
}

void OptionsConfigDefType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Without an element the former predicate is kept, which is still the best description of
    // where the option was last found.
    if (pElement == nullptr)
        return;
    // The string is const and is replaced as a whole, never edited, so another holder of the
    // shared pointer keeps the text it had. The attribute named here must be the one
    // ReadMemberEvents uses, or the two ways of reading would remember different predicates.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name"}, &QuoteXPathValue));
}

// Passes pData on to everything this option owns. It serves three callers: a merge that is done
// with its document, a read-only object that has finished reading, and a parent announcing that a
// document is about to be freed. Any child object added to the class must be included, or it would
// keep a dangling pointer.
void OptionsConfigDefType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    if (m_ValidationDef != nullptr)
        m_ValidationDef->ReleaseDocumentReference(pData);
    if (m_LinkedOptionList != nullptr)
        m_LinkedOptionList->ReleaseDocumentReference(pData);
    for (TypedDataContainer* pEntry : m_ConstraintList)
    {
        // Null entries are possible in the list, and the cast is valid because only ConstraintType
        // objects are put into it.
        if (pEntry != nullptr)
            static_cast<ConstraintType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
