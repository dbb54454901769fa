// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class ItemIdentifierType;
class BarCodeType;
class DataEventReader;
class DataTextWriter;

// How one item was identified at the lane: keyed or scanned, with its department,
// prices, quantities, weight and tare, and the reason codes of a void, a price override
// and a refund. Quantities are doubles.
class ItemIdentifierType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ItemIdentifierType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ItemIdentifierType(bool bBuildFromScratch, const char* szContainerName);
    ~ItemIdentifierType() override;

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

    virtual zelkString GetKeyedItemID();
    virtual void SetKeyedItemID(const char* szNew);

    virtual bool GetItemIDIncludesCheckDigit();
    virtual void SetItemIDIncludesCheckDigit(bool bNew);

    // The object keeps owning what GetBarCode returns; SetBarCode takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    // szNew is named BarCode, the element it is read from.
    virtual BarCodeType* GetBarCode();
    virtual void SetBarCode(BarCodeType* szNew);

    virtual zelkString GetDepartmentNumber();
    virtual void SetDepartmentNumber(const char* szNew);

    virtual double GetKeyedPrice();
    virtual void SetKeyedPrice(double dNew);

    virtual double GetQuantity();
    virtual void SetQuantity(double dNew);

    virtual double GetWeight();
    virtual void SetWeight(double dNew);

    virtual double GetTare();
    virtual void SetTare(double dNew);

    virtual double GetDealPrice();
    virtual void SetDealPrice(double dNew);

    virtual double GetDealQuantity();
    virtual void SetDealQuantity(double dNew);

    virtual bool GetNonmerchandiseFlag();
    virtual void SetNonmerchandiseFlag(bool bNew);

    virtual zelkString GetOriginalSalesperson();
    virtual void SetOriginalSalesperson(const char* szNew);

    virtual zelkString GetVoidReasonCode();
    virtual void SetVoidReasonCode(const char* szNew);

    virtual zelkString GetPriceOverrideReasonCode();
    virtual void SetPriceOverrideReasonCode(const char* szNew);

    virtual zelkString GetRefundReasonCode();
    virtual void SetRefundReasonCode(const char* szNew);

    virtual bool GetVoidFlag();
    virtual void SetVoidFlag(bool bNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_KeyedItemID;
    bool m_ItemIDIncludesCheckDigit;
    BarCodeType* m_BarCode;
    zelkString m_DepartmentNumber;
    double m_KeyedPrice;
    double m_Quantity;
    double m_Weight;
    double m_Tare;
    double m_DealPrice;
    double m_DealQuantity;
    bool m_NonmerchandiseFlag;
    zelkString m_OriginalSalesperson;
    zelkString m_VoidReasonCode;
    zelkString m_PriceOverrideReasonCode;
    zelkString m_RefundReasonCode;
    bool m_VoidFlag;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
