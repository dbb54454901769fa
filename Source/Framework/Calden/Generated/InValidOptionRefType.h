// Generated from Descriptions/OptionDefTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class InValidOptionRefType;
class TestInValidOptionType;
class DataEventReader;
class DataTextWriter;

// A value of the option that is invalid while one of the tests holds, and what is done
// then ("ResetDefault", "SetNewDefault" with NewDefault, ...).
class InValidOptionRefType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit InValidOptionRefType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    InValidOptionRefType(bool bBuildFromScratch, const char* szContainerName);
    ~InValidOptionRefType() override;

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

    virtual zelkString GetFailedAction();
    virtual void SetFailedAction(const char* szNew);

    virtual zelkString GetNewDefault();
    virtual void SetNewDefault(const char* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetTestInValidOption at the length appends an entry made from the base data template.
    virtual int GetTestInValidOptionLength();
    virtual TestInValidOptionType* GetTestInValidOption(int Index);
    // Takes szNew (null allowed) and names it TestInValidOption, the element it is written as.
    virtual void AddNewTestInValidOption(TestInValidOptionType* szNew);

    virtual zelkString GetValue();
    virtual void SetValue(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddTestInValidOption(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearTestInValidOption();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_FailedAction;
    zelkString m_NewDefault;
    ContainerVector m_TestInValidOptionList;
    zelkString m_Value;

private:
    // A new entry of TestInValidOption, named for it and of the object's feature, as a read makes one.
    TestInValidOptionType* NewTestInValidOptionEntry();
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
