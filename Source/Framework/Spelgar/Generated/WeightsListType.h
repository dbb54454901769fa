// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class WeightsListType;
class WeightRecordType;
class DataEventReader;
class DataTextWriter;

// The expected weight ranges of an item in document order; a merge appends the
// feature's ranges.
class WeightsListType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit WeightsListType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    WeightsListType(bool bBuildFromScratch, const char* szContainerName);
    ~WeightsListType() override;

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

    // Entries in document order; the object owns them and every pointer it returns.
    // GetWeightRecord at the length appends an entry made from the base data template.
    virtual int GetWeightRecordLength();
    virtual WeightRecordType* GetWeightRecord(int Index);
    // Takes szNew (null allowed) and names it WeightRecord, the element it is written as.
    virtual void AddNewWeightRecord(WeightRecordType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddWeightRecord(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearWeightRecord();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerVector m_WeightRecordList;

private:
    // A new entry of WeightRecord, named for it and of the object's feature, as a read makes one.
    WeightRecordType* NewWeightRecordEntry();
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
