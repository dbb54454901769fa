// ItemHandlerSupport: the item validation support of an item handler. It decides whether
// the weight measured for one item agrees with that item's security record, builds the
// records an item carries (security record, log record, validation data) and says how the
// item must reach the bagging area. It keeps no item state of its own: everything it
// reads and writes hangs off the item record or the controlling handler.
//
// Each handler owns exactly one support object, made by the devices factory
// ("GetNewItemHandlerSupport") or handed over by a lane's constructor.
//
// Threads: made, called and deleted on the handler's device thread only.
#pragma once

#include <memory>

#include "CaldenEnums.h"
#include "ItemHandlerDeviceBase.h"
#include "Torvik.h"
#include "ZelkString.h"

#include <xercesc/dom/DOMNode.hpp>

class CNLS;
class ItemHandlerLogDataType;
class SecurityRecordType;
class SecurityValidationDataType;
class TransportMethodRules;
class XMLDataWrapper;

class ItemHandlerSupport : public Torvik
{
public:
    using ItemMotionBaseStr = ItemHandlerDeviceBase::ItemMotionBaseStr;
    using ItemControlBaseStr = ItemHandlerDeviceBase::ItemControlBaseStr;
    using MotionControlEventStr = ItemHandlerDeviceBase::MotionControlEventStr;

    // The weight verdict of one item.
    enum BaseValidationState
    {
        BVS_NOT_VALIDATED = 0,
        BVS_VALID = 1,
        BVS_INVALID = 2,
        BVS_ABORT_ITEM = 3
    };

    ItemHandlerSupport();
    explicit ItemHandlerSupport(const char* SubSystem);
    ~ItemHandlerSupport() override;

    // 1-4. Verdicts on an item; Item and the records hanging from it stay the handler's.
    virtual int ValidateWeight(ItemMotionBaseStr* Item, MotionControlEventStr* Event, int RequiredEventMask);
    virtual int ValidateItem(ItemMotionBaseStr* Item, SecurityRecordType* SecPtr);
    virtual bool IsItemWeightLess(ItemMotionBaseStr* Item);
    virtual TransportMethodDefinition GetTransportMethod(ItemMotionBaseStr* Item, ItemControlBaseStr* ItemControlBase);
    // 5-7. Each new record belongs to the caller. The security record takes pData over
    // (read-only load) and carries an audit draw 0 to 100 when the document gives none;
    // pSrc stays the caller's, and a node that does not load gives null.
    virtual SecurityValidationDataType* GetNewValidationData();
    virtual SecurityRecordType* GetNewSecurityRecord(XMLDataWrapper* pData);
    virtual ItemHandlerLogDataType* GetNewItemLogRecord(XERCES_CPP_NAMESPACE::DOMNode* pSrc);
    // Puts a new item's log record in its starting state for that request id (every lane's
    // activation starts its log the same way).
    static void StartItemLog(ItemHandlerLogDataType& log, const char* szRequestID);
    // 8-10.
    virtual void SetForcedPassaround(TransportMethodDefinition eMethod);
    // pIHPtr: the handler that owns this support; not owned.
    virtual void SetControllingItemHandler(ItemHandlerDeviceBase* pIHPtr);
    // Applies the handler's "DefaultLocaleID" to the locale object.
    virtual void Initialize();
    // 11-15. The per-type validators: a BaseValidationState.
    virtual int ValidateNormalItemWeight(ItemMotionBaseStr* Item);
    virtual int ValidateWeightRequiredItemWeight(ItemMotionBaseStr* Item);
    virtual int ValidateVariableWeightItemWeight(ItemMotionBaseStr* Item);
    virtual int ValidateQuantityRequiredItemWeight(ItemMotionBaseStr* Item);
    virtual int ValidateCustomItemTypeWeight(ItemMotionBaseStr* Item);
    // 16-17.
    virtual bool ChangeSecurityRecordSettingsForSkipSecurity(ItemMotionBaseStr* Item,
                                                             ItemControlBaseStr* ItemControlBase);
    virtual void DumpSecurityRecordData(zelkString sCallDescription, ItemMotionBaseStr* Item,
                                        ItemControlBaseStr* ItemControlBase);

protected:
    // The transport rules on this support's capture and the controlling handler's options.
    TransportMethodRules GetTransportRules();

    std::unique_ptr<CNLS> m_nls;
    ItemHandlerDeviceBase* m_pIHPtr;
    TransportMethodDefinition m_ForcePassaround;
};
