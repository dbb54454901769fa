// Generated from Descriptions/StateTableTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "StructuralConfigLoader.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class StateProcessingRootType;
class StateTableType;
class DataEventReader;
class DataTextWriter;

// The state table document "StateProcessingRoot": its version, a revision history
// keyed by file name and the one state table, which is null until a packet brings a
// "StateTable" element.
class StateProcessingRootType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StateProcessingRootType(bool bBuildFromScratch);
    ~StateProcessingRootType() override;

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

    // Texts keyed by their @fileName; "" for a position or key that has none.
    virtual int GetRevisionHistoryLength();
    virtual zelkString GetRevisionHistory(int Index);
    virtual zelkString GetRevisionHistory(const zelkString& sName);

    // The object keeps owning what GetStateTable returns; SetStateTable takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual StateTableType* GetStateTable();
    virtual void SetStateTable(StateTableType* szNew);

    virtual zelkString GetVersion();
    virtual void SetVersion(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Takes pData under sName; false, adding nothing, when the key is held.
    virtual bool AddRevisionHistory(const zelkString& pData, const zelkString& sName);
    virtual void ClearRevisionHistory();

protected:
    bool m_bAutoFillTypeInfo;
    SimpleMap m_MapRevisionHistoryList;
    SimpleVector m_RevisionHistoryList;
    StateTableType* m_StateTable;
    zelkString m_Version;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
