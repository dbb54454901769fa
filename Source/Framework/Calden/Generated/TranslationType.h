// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class TranslationType;
class DataEventReader;
class DataTextWriter;

// One translation: its text key, the translated text and further texts that travel
// with it; a merge appends the feature's texts after those held.
class TranslationType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit TranslationType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    TranslationType(bool bBuildFromScratch, const char* szContainerName);
    ~TranslationType() override;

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

    virtual zelkString GetResultValue();
    virtual void SetResultValue(const char* szNew);

    // GetDoc at the length appends an empty text.
    virtual int GetDocLength();
    virtual zelkString GetDoc(int Index);
    virtual void AddNewDoc(const char* szNew);

    virtual zelkString GetLookupData();
    virtual void SetLookupData(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    virtual void AddDoc(zelkString sNew);
    virtual void ClearDoc();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_ResultValue;
    std::vector<zelkString> m_DocList;
    zelkString m_LookupData;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
