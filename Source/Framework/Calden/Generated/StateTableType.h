// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <atomic>
#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StateTableType;
class StateDefinitionType;
class DataEventReader;
class DataTextWriter;

// One state table: its states keyed by Name, the action map its actions call into,
// the state it starts in and the trigger filter that names the triggers. The engine
// keeps the states it finds with the change mark, as it looks them up at every pass.
class StateTableType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StateTableType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StateTableType(bool bBuildFromScratch, const char* szContainerName);
    ~StateTableType() override;

    // Copied by Clone; nothing else reads it.
    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }
    // The predicate that finds this object's element among its siblings: each attribute
    // as the element held it when last read or written back, else the current values.
    zelkString GetElementPredicate();
    // Forgets pData, a document about to be freed, here and in every entry below.
    void ReleaseDocumentReference(XMLDataWrapper* pData);

    // Moves on when a change of a keyed list begins and again when it ends, and differs
    // from the number of every other object of the class: an entry found by its key
    // may be kept with the number and used while the number stays. Any thread.
    unsigned long GetChangeMark() const { return m_nChangeMark.load(); }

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

    // Entries keyed by @Name; the object owns them and every pointer it returns.
    virtual int GetStateLength();
    virtual StateDefinitionType* GetState(int Index);
    virtual StateDefinitionType* GetState(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewState(StateDefinitionType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    // The key is no longer found afterwards, also when another feature's entry holds it.
    virtual bool RemoveState(const zelkString& sName, const zelkString& sFeatureId);

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);

    virtual zelkString GetActionMap();
    virtual void SetActionMap(const char* szNew);

    virtual zelkString GetInitialState();
    virtual void SetInitialState(const char* szNew);

    virtual zelkString GetTriggerFilterName();
    virtual void SetTriggerFilterName(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddState(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearState();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapStateList;
    ContainerVector m_StateList;
    zelkString m_Name;
    zelkString m_ActionMap;
    zelkString m_InitialState;
    zelkString m_TriggerFilterName;

private:
    // A new entry of State, named for it and of the object's feature, as a read makes one.
    StateDefinitionType* NewStateEntry();
    // Files pEntry, read for State, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepStateEntry(StateDefinitionType* pEntry, const zelkString& sName, bool bShared = true);
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
    std::atomic<unsigned long> m_nChangeMark;
};
