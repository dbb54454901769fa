// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "LineItemInfoType.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class CouponInfoType;
class ItemIdentifierType;
class DataEventReader;
class DataTextWriter;

// One coupon line: the coupon's identifier and issuer, the linked item, its prices,
// quantities and deal, and what it reduces. Value, RestrictedAge and the other codes
// are texts.
class CouponInfoType : public LineItemInfoType
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit CouponInfoType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    CouponInfoType(bool bBuildFromScratch, const char* szContainerName);
    ~CouponInfoType() override;

    // Copied by Clone; nothing else reads it.
    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }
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

    // The object keeps owning what GetItemID returns; SetItemID takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    // szNew is named ItemID, the element it is read from.
    virtual ItemIdentifierType* GetItemID();
    virtual void SetItemID(ItemIdentifierType* szNew);

    virtual zelkString GetTransactionLineItemInstanceNumber();
    virtual void SetTransactionLineItemInstanceNumber(const char* szNew);

    virtual CouponType GetCouponType();
    virtual void SetCouponType(const CouponType& szNew);

    virtual double GetRegularUnitPrice();
    virtual void SetRegularUnitPrice(double dNew);

    virtual int GetQuantity();
    virtual void SetQuantity(int nNew);

    virtual zelkString GetValue();
    virtual void SetValue(const char* szNew);

    virtual double GetWeight();
    virtual void SetWeight(double dNew);

    virtual double GetDealPrice();
    virtual void SetDealPrice(double dNew);

    virtual int GetDealQuantity();
    virtual void SetDealQuantity(int nNew);

    virtual zelkString GetLinkedItemID();
    virtual void SetLinkedItemID(const char* szNew);

    virtual zelkString GetRestrictedAge();
    virtual void SetRestrictedAge(const char* szNew);

    virtual bool GetReducesFoodstampBalanceDueFlag();
    virtual void SetReducesFoodstampBalanceDueFlag(bool bNew);

    virtual bool GetReducesTaxDueFlag();
    virtual void SetReducesTaxDueFlag(bool bNew);

    virtual bool GetItemRepeatAllowedFlag();
    virtual void SetItemRepeatAllowedFlag(bool bNew);

    virtual zelkString GetPricingMethod();
    virtual void SetPricingMethod(const char* szNew);

    virtual zelkString GetManufacturerNumber();
    virtual void SetManufacturerNumber(const char* szNew);

protected:
    bool AutoFillTypeInfo() override;

protected:
    bool m_bAutoFillTypeInfo;
    ItemIdentifierType* m_ItemID;
    zelkString m_TransactionLineItemInstanceNumber;
    CouponType m_CouponType;
    double m_RegularUnitPrice;
    int m_Quantity;
    zelkString m_Value;
    double m_Weight;
    double m_DealPrice;
    int m_DealQuantity;
    zelkString m_LinkedItemID;
    zelkString m_RestrictedAge;
    bool m_ReducesFoodstampBalanceDueFlag;
    bool m_ReducesTaxDueFlag;
    bool m_ItemRepeatAllowedFlag;
    zelkString m_PricingMethod;
    zelkString m_ManufacturerNumber;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
