// Generated from Descriptions/ItemTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "CaldenEnums.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class ItemPurchaseTrackingType;
class BarCodeType;
class AddItemRequestType;
class AddItemResponseType;
class DataEventReader;
class DataTextWriter;

// One item purchase: the bar code it was identified by (element ItemIdentifier), the
// request id, and the add-item request and response.
class ItemPurchaseTrackingType : public TypedDataContainer
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ItemPurchaseTrackingType(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    ItemPurchaseTrackingType(bool bBuildFromScratch, const char* szContainerName);
    ~ItemPurchaseTrackingType() override;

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

    // The object keeps owning what GetItemIdentifier returns; SetItemIdentifier takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    // szNew is named ItemIdentifier, the element it is read from.
    virtual BarCodeType* GetItemIdentifier();
    virtual void SetItemIdentifier(BarCodeType* szNew);

    virtual zelkString GetRequestID();
    virtual void SetRequestID(const char* szNew);

    // The object keeps owning what GetAddItemRequest returns; SetAddItemRequest takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    // szNew is named AddItemRequest, the element it is read from.
    virtual AddItemRequestType* GetAddItemRequest();
    virtual void SetAddItemRequest(AddItemRequestType* szNew);

    // The object keeps owning what GetAddItemResponse returns; SetAddItemResponse takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    // szNew is named AddItemResponse, the element it is read from.
    virtual AddItemResponseType* GetAddItemResponse();
    virtual void SetAddItemResponse(AddItemResponseType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    BarCodeType* m_ItemIdentifier;
    zelkString m_RequestID;
    AddItemRequestType* m_AddItemRequest;
    AddItemResponseType* m_AddItemResponse;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
