// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StructureEnumType;
class EnumIterationType;
class DataEventReader;
class DataTextWriter;

// One enumeration: its values in order, each also found by its Id.
class StructureEnumType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StructureEnumType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StructureEnumType(bool bBuildFromScratch, const char* szContainerName);
    ~StructureEnumType() override;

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

    // Entries keyed by @Id; the object owns them and every pointer it returns.
    virtual int GetEnumIterationLength();
    virtual EnumIterationType* GetEnumIteration(int Index);
    virtual EnumIterationType* GetEnumIteration(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewEnumIteration(EnumIterationType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    // The key is no longer found afterwards, also when another feature's entry holds it.
    virtual bool RemoveEnumIteration(const zelkString& sName, const zelkString& sFeatureId);

    virtual zelkString GetName();
    virtual void SetName(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Takes pData under sName; false, adding nothing, when the key is held.
    virtual bool AddDoc(const zelkString& pData, const zelkString& sName);
    virtual void ClearDoc();
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddEnumIteration(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearEnumIteration();

protected:
    bool m_bAutoFillTypeInfo;
    SimpleMap m_MapDocList;
    SimpleVector m_DocList;
    ContainerMap m_MapEnumIterationList;
    ContainerVector m_EnumIterationList;
    zelkString m_Name;

private:
    // A new entry of EnumIteration, named for it and of the object's feature, as a read makes one.
    EnumIterationType* NewEnumIterationEntry();
    // Files pEntry, read for EnumIteration, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepEnumIterationEntry(EnumIterationType* pEntry, const zelkString& sName, bool bShared = true);
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
