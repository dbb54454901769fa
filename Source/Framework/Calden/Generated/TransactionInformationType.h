// Generated from Descriptions/LoggingInformationTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class TransactionInformationType;
class TenderDataListType;
class DataEventReader;
class DataTextWriter;

// The logged totals of one transaction, every value held as the text read, and its
// tender data.
class TransactionInformationType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit TransactionInformationType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    TransactionInformationType(bool bBuildFromScratch, const char* szContainerName);
    ~TransactionInformationType() override;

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

    virtual zelkString GetLaneTransId();
    virtual void SetLaneTransId(const char* szNew);

    virtual zelkString GetPosTransId();
    virtual void SetPosTransId(const char* szNew);

    virtual zelkString GetOrderSavingsAmount();
    virtual void SetOrderSavingsAmount(const char* szNew);

    virtual zelkString GetOrderDiscountAmount();
    virtual void SetOrderDiscountAmount(const char* szNew);

    virtual zelkString GetOrderSubTotalAmount();
    virtual void SetOrderSubTotalAmount(const char* szNew);

    virtual zelkString GetOrderTaxAmount();
    virtual void SetOrderTaxAmount(const char* szNew);

    virtual zelkString GetOrderTotalAmount();
    virtual void SetOrderTotalAmount(const char* szNew);

    virtual zelkString GetOrderFoodStampTotal();
    virtual void SetOrderFoodStampTotal(const char* szNew);

    virtual zelkString GetOrderCouponTotal();
    virtual void SetOrderCouponTotal(const char* szNew);

    virtual zelkString GetOrderAmountPaid();
    virtual void SetOrderAmountPaid(const char* szNew);

    virtual zelkString GetOrderAmountDue();
    virtual void SetOrderAmountDue(const char* szNew);

    virtual zelkString GetOrderChangeAmount();
    virtual void SetOrderChangeAmount(const char* szNew);

    virtual zelkString GetNumberOfTenderElements();
    virtual void SetNumberOfTenderElements(const char* szNew);

    // The object keeps owning what GetTenderData returns; SetTenderData takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual TenderDataListType* GetTenderData();
    virtual void SetTenderData(TenderDataListType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_LaneTransId;
    zelkString m_PosTransId;
    zelkString m_OrderSavingsAmount;
    zelkString m_OrderDiscountAmount;
    zelkString m_OrderSubTotalAmount;
    zelkString m_OrderTaxAmount;
    zelkString m_OrderTotalAmount;
    zelkString m_OrderFoodStampTotal;
    zelkString m_OrderCouponTotal;
    zelkString m_OrderAmountPaid;
    zelkString m_OrderAmountDue;
    zelkString m_OrderChangeAmount;
    zelkString m_NumberOfTenderElements;
    TenderDataListType* m_TenderData;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
