// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StateDefinitionType;
class ActionItemType;
class StateTriggersListType;
class DataEventReader;
class DataTextWriter;

// One state, read from a "State" element: its texts, the action run before a
// trigger's actions, its triggers, the action run after them, and its flags.
class StateDefinitionType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StateDefinitionType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StateDefinitionType(bool bBuildFromScratch, const char* szContainerName);
    ~StateDefinitionType() override;

    // Copied by Clone; nothing else reads it.
    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }
    // The predicate that finds this object's element among its siblings: each attribute
    // as the element held it when last read or written back, else the current values.
    zelkString GetElementPredicate();
    // Forgets pData, a document about to be freed, here and in every entry below.
    void ReleaseDocumentReference(XMLDataWrapper* pData);

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                           int QueryPos, bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;
    // Writes the members' elements as DumpMergeContentsII makes them, the base's first;
    // DataTextWriter calls it for an object of exactly this class.
    static bool WriteMembersText(TypedDataContainer& object, DataTextWriter& writer);
    // Reads the members from the events of the element, as PopulateDataMembers reads them
    // from its node, the base's first; DataEventReader calls it at each step.
    static void ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader);

    // Texts keyed by their position as read ("1", "2", ...); "" for a position or key that has none.
    virtual int GetDocLength();
    virtual zelkString GetDoc(int Index);
    virtual zelkString GetDoc(const zelkString& sName);

    // The object keeps owning what GetPreStateTrigger returns; SetPreStateTrigger takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ActionItemType* GetPreStateTrigger();
    virtual void SetPreStateTrigger(ActionItemType* szNew);

    // The object keeps owning what GetStateTriggers returns; SetStateTriggers takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StateTriggersListType* GetStateTriggers();
    virtual void SetStateTriggers(StateTriggersListType* szNew);

    // The object keeps owning what GetPostStateTrigger returns; SetPostStateTrigger takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ActionItemType* GetPostStateTrigger();
    virtual void SetPostStateTrigger(ActionItemType* szNew);

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);
    // The text as held (as GetName gives it), valid until it is set again.
    const zelkString& GetNameRef() const { return m_Name; }

    virtual bool GetTransient();
    virtual void SetTransient(bool bNew);

    virtual bool GetCacheActions();
    virtual void SetCacheActions(bool bNew);

    virtual zelkString GetBaseState();
    virtual void SetBaseState(const char* szNew);
    // The text as held (as GetBaseState gives it), valid until it is set again.
    const zelkString& GetBaseStateRef() const { return m_BaseState; }

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Takes pData under sName; false, adding nothing, when the key is held.
    virtual bool AddDoc(const zelkString& pData, const zelkString& sName);
    virtual void ClearDoc();

protected:
    bool m_bAutoFillTypeInfo;
    SimpleMap m_MapDocList;
    SimpleVector m_DocList;
    ActionItemType* m_PreStateTrigger;
    StateTriggersListType* m_StateTriggers;
    ActionItemType* m_PostStateTrigger;
    zelkString m_Name;
    bool m_Transient;
    bool m_CacheActions;
    zelkString m_BaseState;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
