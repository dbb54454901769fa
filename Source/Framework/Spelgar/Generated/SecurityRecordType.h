// Generated from Descriptions/SecurityRecordTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class SecurityRecordType;
class WeightsListType;
class HeightsListType;
class VariableWeightListType;
class DataEventReader;
class DataTextWriter;

// One item's security record. An ItemType text that names no value reads as -1; 0 and
// -1 are written as the empty text. CheckSecurityRandomValue -1 means the document gave
// none.
class SecurityRecordType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit SecurityRecordType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    SecurityRecordType(bool bBuildFromScratch, const char* szContainerName);
    ~SecurityRecordType() override;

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

    virtual zelkString GetItemID();
    virtual void SetItemID(const char* szNew);

    virtual zelkString GetDescription();
    virtual void SetDescription(const char* szNew);

    virtual ItemTypeDefinitionEnum GetItemType();
    virtual void SetItemType(const ItemTypeDefinitionEnum& szNew);

    virtual int GetPassaroundFull();
    virtual void SetPassaroundFull(int nNew);

    virtual int GetPassaroundSBag();
    virtual void SetPassaroundSBag(int nNew);

    virtual int GetQuantityLimit();
    virtual void SetQuantityLimit(int nNew);

    virtual bool GetPromptQty();
    virtual void SetPromptQty(bool bNew);

    virtual int GetExtraMaxWtTolerance();
    virtual void SetExtraMaxWtTolerance(int nNew);

    virtual int GetExtraMinWtTolerance();
    virtual void SetExtraMinWtTolerance(int nNew);

    virtual bool GetNOFActive();
    virtual void SetNOFActive(bool bNew);

    virtual bool GetAssistantVerification();
    virtual void SetAssistantVerification(bool bNew);

    virtual bool GetLock();
    virtual void SetLock(bool bNew);

    virtual bool GetLearning();
    virtual void SetLearning(bool bNew);

    virtual zelkString GetTimestamp();
    virtual void SetTimestamp(const char* szNew);

    // The object keeps owning what GetWeights returns; SetWeights takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual WeightsListType* GetWeights();
    virtual void SetWeights(WeightsListType* szNew);

    // The object keeps owning what GetHeights returns; SetHeights takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual HeightsListType* GetHeights();
    virtual void SetHeights(HeightsListType* szNew);

    // The object keeps owning what GetVariableWeight returns; SetVariableWeight takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual VariableWeightListType* GetVariableWeight();
    virtual void SetVariableWeight(VariableWeightListType* szNew);

    virtual zelkString GetRequestID();
    virtual void SetRequestID(const char* szNew);

    virtual bool GetNewItemDetected();
    virtual void SetNewItemDetected(bool bNew);

    virtual bool GetDefaultRecord();
    virtual void SetDefaultRecord(bool bNew);

    virtual int GetCheckSecurityRandomValue();
    virtual void SetCheckSecurityRandomValue(int nNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_ItemID;
    zelkString m_Description;
    ItemTypeDefinitionEnum m_ItemType;
    int m_PassaroundFull;
    int m_PassaroundSBag;
    int m_QuantityLimit;
    bool m_PromptQty;
    int m_ExtraMaxWtTolerance;
    int m_ExtraMinWtTolerance;
    bool m_NOFActive;
    bool m_AssistantVerification;
    bool m_Lock;
    bool m_Learning;
    zelkString m_Timestamp;
    WeightsListType* m_Weights;
    HeightsListType* m_Heights;
    VariableWeightListType* m_VariableWeight;
    zelkString m_RequestID;
    bool m_NewItemDetected;
    bool m_DefaultRecord;
    int m_CheckSecurityRandomValue;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
