// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class StructDefaultType;
class StructConditionListType;
class DataEventReader;
class DataTextWriter;

// The preset default of one field: its candidate values, tried in order.
class StructDefaultType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit StructDefaultType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    StructDefaultType(bool bBuildFromScratch, const char* szContainerName);
    ~StructDefaultType() override;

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

    virtual zelkString GetStructureElement();
    virtual void SetStructureElement(const char* szNew);

    // Entries keyed by @index; the object owns them and every pointer it returns.
    virtual int GetConditionalValueLength();
    virtual StructConditionListType* GetConditionalValue(int Index);
    virtual StructConditionListType* GetConditionalValue(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewConditionalValue(StructConditionListType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    // The key is no longer found afterwards, also when another feature's entry holds it.
    virtual bool RemoveConditionalValue(const zelkString& sName, const zelkString& sFeatureId);

    virtual zelkString Getindex();
    virtual void Setindex(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddConditionalValue(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearConditionalValue();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_StructureElement;
    ContainerMap m_MapConditionalValueList;
    ContainerVector m_ConditionalValueList;
    zelkString m_index;

private:
    // A new entry of ConditionalValue, named for it and of the object's feature, as a read makes one.
    StructConditionListType* NewConditionalValueEntry();
    // Files pEntry, read for ConditionalValue, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepConditionalValueEntry(StructConditionListType* pEntry, const zelkString& sName, bool bShared = true);
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
