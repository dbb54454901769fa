// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class ItemHandlerLogDataType;
class DataEventReader;
class DataTextWriter;

// What an item handler measured and decided about one item. The integers are stored as
// the handlers give them, neither scaled nor checked.
class ItemHandlerLogDataType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ItemHandlerLogDataType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ItemHandlerLogDataType(bool bBuildFromScratch, const char* szContainerName);
    ~ItemHandlerLogDataType() override;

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

    virtual zelkString GetRequestID();
    virtual void SetRequestID(const char* szNew);

    virtual int GetMeasuredHeight();
    virtual void SetMeasuredHeight(int nNew);

    virtual int GetMeasuredWeight();
    virtual void SetMeasuredWeight(int nNew);

    virtual MultiBreakDefinition GetBreadTail();
    virtual void SetBreadTail(const MultiBreakDefinition& szNew);

    virtual ItemValidationStatusType GetValidationStatus();
    virtual void SetValidationStatus(const ItemValidationStatusType& szNew);

    virtual bool GetPassAround();
    virtual void SetPassAround(bool bNew);

    virtual bool GetFlagWithCheckCart();
    virtual void SetFlagWithCheckCart(bool bNew);

    virtual bool GetSkippedItemSecurityCheck();
    virtual void SetSkippedItemSecurityCheck(bool bNew);

    virtual bool GetLongItem();
    virtual void SetLongItem(bool bNew);

    virtual int GetType2PriceUsed();
    virtual void SetType2PriceUsed(int nNew);

    virtual int GetByCountQuantityUsed();
    virtual void SetByCountQuantityUsed(int nNew);

    virtual int GetType2ItemCount();
    virtual void SetType2ItemCount(int nNew);

    virtual int GetType2SluUsed();
    virtual void SetType2SluUsed(int nNew);

    virtual int GetType2ExpectedWeightMin();
    virtual void SetType2ExpectedWeightMin(int nNew);

    virtual int GetType2ExpectedWeightMax();
    virtual void SetType2ExpectedWeightMax(int nNew);

    virtual int GetBaseWeight();
    virtual void SetBaseWeight(int nNew);

    virtual ItemHandlerCorrectionType GetCorrection();
    virtual void SetCorrection(const ItemHandlerCorrectionType& szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_RequestID;
    int m_MeasuredHeight;
    int m_MeasuredWeight;
    MultiBreakDefinition m_BreadTail;
    ItemValidationStatusType m_ValidationStatus;
    bool m_PassAround;
    bool m_FlagWithCheckCart;
    bool m_SkippedItemSecurityCheck;
    bool m_LongItem;
    int m_Type2PriceUsed;
    int m_ByCountQuantityUsed;
    int m_Type2ItemCount;
    int m_Type2SluUsed;
    int m_Type2ExpectedWeightMin;
    int m_Type2ExpectedWeightMax;
    int m_BaseWeight;
    ItemHandlerCorrectionType m_Correction;
};
