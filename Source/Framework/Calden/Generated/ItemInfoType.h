// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "LineItemInfoType.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class ItemInfoType;
class ItemIdentifierType;
class DataEventReader;
class DataTextWriter;

// One sold item as the point-of-sale side describes it.
class ItemInfoType : public LineItemInfoType
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ItemInfoType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ItemInfoType(bool bBuildFromScratch, const char* szContainerName);
    ~ItemInfoType() override;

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

    // The object keeps owning what GetItemIdentifier returns; SetItemIdentifier takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    // szNew is named ItemIdentifier, the element it is read from.
    virtual ItemIdentifierType* GetItemIdentifier();
    virtual void SetItemIdentifier(ItemIdentifierType* szNew);

    virtual double GetRegularUnitPrice();
    virtual void SetRegularUnitPrice(double dNew);

    virtual int GetQuantity();
    virtual void SetQuantity(int nNew);

    virtual double GetExtendedPrice();
    virtual void SetExtendedPrice(double dNew);

    virtual double GetWeight();
    virtual void SetWeight(double dNew);

    virtual double GetDealPrice();
    virtual void SetDealPrice(double dNew);

    virtual int GetDealQuantity();
    virtual void SetDealQuantity(int nNew);

    virtual zelkString GetLinkedItemID();
    virtual void SetLinkedItemID(const char* szNew);

    virtual zelkString GetMixAndMatchPricingGroup();
    virtual void SetMixAndMatchPricingGroup(const char* szNew);

    virtual bool GetTimeRestrictedFlag();
    virtual void SetTimeRestrictedFlag(bool bNew);

    virtual int GetRestrictedAge();
    virtual void SetRestrictedAge(int nNew);

    virtual bool GetFoodStampEligibleFlag();
    virtual void SetFoodStampEligibleFlag(bool bNew);

    virtual bool GetWICEligibleFlag();
    virtual void SetWICEligibleFlag(bool bNew);

    virtual bool GetItemRepeatAllowedFlag();
    virtual void SetItemRepeatAllowedFlag(bool bNew);

    virtual bool GetTaxableFlag();
    virtual void SetTaxableFlag(bool bNew);

protected:
    bool AutoFillTypeInfo() override;

protected:
    bool m_bAutoFillTypeInfo;
    ItemIdentifierType* m_ItemIdentifier;
    double m_RegularUnitPrice;
    int m_Quantity;
    double m_ExtendedPrice;
    double m_Weight;
    double m_DealPrice;
    int m_DealQuantity;
    zelkString m_LinkedItemID;
    zelkString m_MixAndMatchPricingGroup;
    bool m_TimeRestrictedFlag;
    int m_RestrictedAge;
    bool m_FoodStampEligibleFlag;
    bool m_WICEligibleFlag;
    bool m_ItemRepeatAllowedFlag;
    bool m_TaxableFlag;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
