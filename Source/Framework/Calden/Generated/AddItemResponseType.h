// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class AddItemResponseType;
class ItemInfoType;
class CouponInfoType;
class PointsInfoType;
class DataEventReader;
class DataTextWriter;

// The host's answer to an add-item request: its line, coupon and points items in
// document order. The lists have no key: a merge appends the feature's items.
class AddItemResponseType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit AddItemResponseType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    AddItemResponseType(bool bBuildFromScratch, const char* szContainerName);
    ~AddItemResponseType() override;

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

    // Entries in document order; the object owns them and every pointer it returns.
    // GetLineItem at the length appends an entry made from the base data template.
    virtual int GetLineItemLength();
    virtual ItemInfoType* GetLineItem(int Index);
    // Takes szNew (null allowed) and names it LineItem, the element it is written as.
    virtual void AddNewLineItem(ItemInfoType* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetCouponItem at the length appends an entry made from the base data template.
    virtual int GetCouponItemLength();
    virtual CouponInfoType* GetCouponItem(int Index);
    // Takes szNew (null allowed) and names it CouponItem, the element it is written as.
    virtual void AddNewCouponItem(CouponInfoType* szNew);

    // Entries in document order; the object owns them and every pointer it returns.
    // GetPointsItem at the length appends an entry made from the base data template.
    virtual int GetPointsItemLength();
    virtual PointsInfoType* GetPointsItem(int Index);
    // Takes szNew (null allowed) and names it PointsItem, the element it is written as.
    virtual void AddNewPointsItem(PointsInfoType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

public:
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddLineItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearLineItem();
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddCouponItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearCouponItem();
    // Reads an entry from spNode of pData (its active node when null), or keeps an empty
    // one when built from scratch; false when it cannot be read.
    virtual bool AddPointsItem(XMLDataWrapper* pData, xalanc::XalanNode* spNode);
    virtual void ClearPointsItem();

protected:
    bool m_bAutoFillTypeInfo;
    zelkString m_RequestID;
    ContainerVector m_LineItemList;
    ContainerVector m_CouponItemList;
    ContainerVector m_PointsItemList;

private:
    // A new entry of LineItem, named for it and of the object's feature, as a read makes one.
    ItemInfoType* NewLineItemEntry();
    // A new entry of CouponItem, named for it and of the object's feature, as a read makes one.
    CouponInfoType* NewCouponItemEntry();
    // A new entry of PointsItem, named for it and of the object's feature, as a read makes one.
    PointsInfoType* NewPointsItemEntry();
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
