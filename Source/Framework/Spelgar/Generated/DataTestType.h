// Generated from Descriptions/BarcodeDataIdentifierTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class DataTestType;
class OutputDefinitionType;
class BarcodeRangeListType;
class ExtraDataConfigType;
class DataEventReader;
class DataTextWriter;

// How matching scan data is cut from TestStart, pre-processed, measured, validated by
// its check digits, tested against ranges and turned into the item identifier and its
// extra data. A test is enabled unless its document says otherwise.
class DataTestType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit DataTestType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    DataTestType(bool bBuildFromScratch, const char* szContainerName);
    ~DataTestType() override;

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

    virtual bool GetEnabled();
    virtual void SetEnabled(bool bNew);

    virtual int GetTestStart();
    virtual void SetTestStart(int nNew);

    virtual bool GetAllowPartialCopy();
    virtual void SetAllowPartialCopy(bool bNew);

    virtual bool GetUseDataForValidationOnly();
    virtual void SetUseDataForValidationOnly(bool bNew);

    virtual int GetDataLength();
    virtual void SetDataLength(int nNew);

    virtual int GetCheckSumDigits();
    virtual void SetCheckSumDigits(int nNew);

    virtual zelkString GetCheckSumValidation();
    virtual void SetCheckSumValidation(const char* szNew);

    virtual zelkString GetBarcodeLabelType();
    virtual void SetBarcodeLabelType(const char* szNew);

    // The object keeps owning what GetOutputDefinition returns; SetOutputDefinition takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual OutputDefinitionType* GetOutputDefinition();
    virtual void SetOutputDefinition(OutputDefinitionType* szNew);

    virtual zelkString GetPreProcessor();
    virtual void SetPreProcessor(const char* szNew);

    // The object keeps owning what GetBarcodeRangeList returns; SetBarcodeRangeList takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual BarcodeRangeListType* GetBarcodeRangeList();
    virtual void SetBarcodeRangeList(BarcodeRangeListType* szNew);

    // The object keeps owning what GetExtraDataConfig returns; SetExtraDataConfig takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ExtraDataConfigType* GetExtraDataConfig();
    virtual void SetExtraDataConfig(ExtraDataConfigType* szNew);

    virtual zelkString Getid();
    virtual void Setid(const char* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    bool m_Enabled;
    int m_TestStart;
    bool m_AllowPartialCopy;
    bool m_UseDataForValidationOnly;
    int m_DataLength;
    int m_CheckSumDigits;
    zelkString m_CheckSumValidation;
    zelkString m_BarcodeLabelType;
    OutputDefinitionType* m_OutputDefinition;
    zelkString m_PreProcessor;
    BarcodeRangeListType* m_BarcodeRangeList;
    ExtraDataConfigType* m_ExtraDataConfig;
    zelkString m_id;

private:
    void RememberElementPredicate(xalanc::XalanNode* pElement);
    void ReleaseEntryReferences(XMLDataWrapper* pData);

    // Shared with the other entries of the same attributes that a one-pass read made.
    TypedDataContainer::SharedText m_pElementPredicate;
};
