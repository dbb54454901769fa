// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class ItemInformationType;
class DataEventReader;
class DataTextWriter;

// The logged information on one item: identification, price and quantity, the
// security values measured for it, the override and assistant fields, the Nof fields
// and the pricing details.
class ItemInformationType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ItemInformationType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ItemInformationType(bool bBuildFromScratch, const char* szContainerName);
    ~ItemInformationType() override;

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

    virtual LaneTypeEnum GetLaneType();
    virtual void SetLaneType(const LaneTypeEnum& szNew);

    virtual zelkString GetLaneTransId();
    virtual void SetLaneTransId(const char* szNew);

    virtual zelkString GetTimeStamp();
    virtual void SetTimeStamp(const char* szNew);

    virtual zelkString GetItemId();
    virtual void SetItemId(const char* szNew);

    virtual zelkString GetExtendedBarCode();
    virtual void SetExtendedBarCode(const char* szNew);

    virtual zelkString GetItemDesc();
    virtual void SetItemDesc(const char* szNew);

    virtual double GetItemPrice();
    virtual void SetItemPrice(double dNew);

    virtual ItemTypeDefinitionEnum GetItemType();
    virtual void SetItemType(const ItemTypeDefinitionEnum& szNew);

    virtual bool GetMiniPassAround();
    virtual void SetMiniPassAround(bool bNew);

    virtual int GetItemQuantity();
    virtual void SetItemQuantity(int nNew);

    virtual int GetMeasuredWeight();
    virtual void SetMeasuredWeight(int nNew);

    virtual int GetScannerScaleWeight();
    virtual void SetScannerScaleWeight(int nNew);

    virtual int GetMeasuredHeight();
    virtual void SetMeasuredHeight(int nNew);

    virtual MultiBreakDefinition GetBreadTail();
    virtual void SetBreadTail(const MultiBreakDefinition& szNew);

    virtual ItemValidationStatusType GetValidationStatus();
    virtual void SetValidationStatus(const ItemValidationStatusType& szNew);

    virtual int GetSecurityAlert();
    virtual void SetSecurityAlert(int nNew);

    virtual bool GetOldInformationInSecRecord();
    virtual void SetOldInformationInSecRecord(bool bNew);

    virtual bool GetPassAround();
    virtual void SetPassAround(bool bNew);

    virtual bool GetFlagWithCheckCart();
    virtual void SetFlagWithCheckCart(bool bNew);

    virtual bool GetSkippedItemSecurityCheck();
    virtual void SetSkippedItemSecurityCheck(bool bNew);

    virtual bool GetLongItem();
    virtual void SetLongItem(bool bNew);

    virtual bool GetNewItem();
    virtual void SetNewItem(bool bNew);

    virtual OverrideModeDefinition GetOverrideMode();
    virtual void SetOverrideMode(const OverrideModeDefinition& szNew);

    virtual bool GetAssistantVoid();
    virtual void SetAssistantVoid(bool bNew);

    virtual bool GetUsedNofInformation();
    virtual void SetUsedNofInformation(bool bNew);

    virtual bool GetNewNofInformation();
    virtual void SetNewNofInformation(bool bNew);

    virtual zelkString GetAssistantId();
    virtual void SetAssistantId(const char* szNew);

    virtual zelkString GetNofDepartment();
    virtual void SetNofDepartment(const char* szNew);

    virtual double GetNofPrice();
    virtual void SetNofPrice(double dNew);

    virtual int GetNofMod1();
    virtual void SetNofMod1(int nNew);

    virtual int GetNofMod2();
    virtual void SetNofMod2(int nNew);

    virtual int GetNofMod3();
    virtual void SetNofMod3(int nNew);

    virtual int GetNofMod4();
    virtual void SetNofMod4(int nNew);

    virtual double GetPricePerUnitUsed();
    virtual void SetPricePerUnitUsed(double dNew);

    virtual int GetByCountQuantityUsed();
    virtual void SetByCountQuantityUsed(int nNew);

    virtual int GetType2SluUsed();
    virtual void SetType2SluUsed(int nNew);

    virtual int GetPriceOverrideReason();
    virtual void SetPriceOverrideReason(int nNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    LaneTypeEnum m_LaneType;
    zelkString m_LaneTransId;
    zelkString m_TimeStamp;
    zelkString m_ItemId;
    zelkString m_ExtendedBarCode;
    zelkString m_ItemDesc;
    double m_ItemPrice;
    ItemTypeDefinitionEnum m_ItemType;
    bool m_MiniPassAround;
    int m_ItemQuantity;
    int m_MeasuredWeight;
    int m_ScannerScaleWeight;
    int m_MeasuredHeight;
    MultiBreakDefinition m_BreadTail;
    ItemValidationStatusType m_ValidationStatus;
    int m_SecurityAlert;
    bool m_OldInformationInSecRecord;
    bool m_PassAround;
    bool m_FlagWithCheckCart;
    bool m_SkippedItemSecurityCheck;
    bool m_LongItem;
    bool m_NewItem;
    OverrideModeDefinition m_OverrideMode;
    bool m_AssistantVoid;
    bool m_UsedNofInformation;
    bool m_NewNofInformation;
    zelkString m_AssistantId;
    zelkString m_NofDepartment;
    double m_NofPrice;
    int m_NofMod1;
    int m_NofMod2;
    int m_NofMod3;
    int m_NofMod4;
    double m_PricePerUnitUsed;
    int m_ByCountQuantityUsed;
    int m_Type2SluUsed;
    int m_PriceOverrideReason;
};
