// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class BarcodeDataEntryType;
class DataTestType;
class DataEventReader;
class DataTextWriter;

// An entry applies to scan data whose length lies from MinLength to MaxLength and which
// begins with Prefix; its data tests are tried in document order.
class BarcodeDataEntryType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit BarcodeDataEntryType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    BarcodeDataEntryType(bool bBuildFromScratch, const char* szContainerName);
    ~BarcodeDataEntryType() override;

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

    // Entries keyed by @id; the object owns them and every pointer it returns.
    virtual int GetDataTestLength();
    virtual DataTestType* GetDataTest(int Index);
    virtual DataTestType* GetDataTest(const zelkString& sName);
    // Takes szNew under sName, which no entry may hold yet.
    virtual void AddNewDataTest(DataTestType* szNew, const zelkString& sName);
    // Deletes the first entry of that key and FeatureID; false when there is none.
    // The key is no longer found afterwards, also when another feature's entry holds it.
    virtual bool RemoveDataTest(const zelkString& sName, const zelkString& sFeatureId);

    virtual zelkString Getid();
    virtual void Setid(const char* szNew);

    virtual zelkString GetPrefix();
    virtual void SetPrefix(const char* szNew);

    virtual int GetMinLength();
    virtual void SetMinLength(int nNew);

    virtual int GetMaxLength();
    virtual void SetMaxLength(int nNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (or keeps an empty one when built from
    // scratch) under sName; false when it cannot be read or the key is held.
    virtual bool AddDataTest(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName);
    virtual void ClearDataTest();

protected:
    bool m_bAutoFillTypeInfo;
    ContainerMap m_MapDataTestList;
    ContainerVector m_DataTestList;
    zelkString m_id;
    zelkString m_Prefix;
    int m_MinLength;
    int m_MaxLength;

private:
    // A new entry of DataTest, named for it and of the object's feature, as a read makes one.
    DataTestType* NewDataTestEntry();
    // Files pEntry, read for DataTest, under sName; deletes it and tells the duplicate when the
    // key is held. bShared false: the object is a read's own, which no other thread sees
    // before the read is over, and its map takes no lock.
    bool KeepDataTestEntry(DataTestType* pEntry, const zelkString& sName, bool bShared = true);
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
