// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StateActionBasicType;
class StateActionDataType;
class DataEventReader;
class DataTextWriter;

// What an action entry holds: its texts, the action it names and the data handed to
// that action. The engine reads its action id at every item it runs.
class StateActionBasicType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StateActionBasicType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StateActionBasicType(bool bBuildFromScratch, const char* szContainerName);
    ~StateActionBasicType() override;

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

    virtual zelkString GetActionRef();
    virtual void SetActionRef(const char* szNew);
    // The text as held (as GetActionRef gives it), valid until it is set again.
    const zelkString& GetActionRefRef() const { return m_ActionRef; }

    // The object keeps owning what GetActionData returns; SetActionData takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StateActionDataType* GetActionData();
    virtual void SetActionData(StateActionDataType* szNew);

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
    zelkString m_ActionRef;
    StateActionDataType* m_ActionData;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
