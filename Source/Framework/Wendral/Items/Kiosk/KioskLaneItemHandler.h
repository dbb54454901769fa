// KioskLaneItemHandler: the item handler of the kiosk lane (maker
// "GetNewKioskLaneItemHandler"). No security scale, no belts: it follows one item at a
// time from its scan to the point-of-sale answer. The base owns the packet dispatch, the
// item commands and the board messages; this class holds the lane record, the lane state
// machine (MotionControlImpl), the transaction, tender and assistant-mode commands, power
// events and its timers (KioskLaneItemHandler.cpp), and the per-item processing
// (KioskLaneItemProcessing.cpp).
//
// TollmarKioskLaneSecurityDevice (maker "GetNewTollmarKioskLaneSecurityDevice") is the
// same handler for a kiosk without a security-module board: always full security, one
// device "ItemHandler", and a lane open that opens no board port.
//
// Threads: every operation runs on the owning device thread.
#pragma once

#include "CaldenEnums.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerSupport.h"

class KioskLaneItemHandler : public ItemHandlerDeviceBase
{
public:
    static const char* const TRANSACTION_STARTED_MSG;
    static const char* const TRANSACTION_COMPLETED_MSG;

    enum ItemPosition
    {
        NO_POSITION = 0,
        SCANNED = 1,
        VALIDATED = 2
    };
    enum ItemAction
    {
        NO_ITEM_ACTION = 0,
        PROCESS_ITEM = 1,
        OVERRIDE_ITEM = 2,
        VALIDATE_ITEM = 3,
        REJECT_ITEM = 4
    };
    enum ItemHandlingTypeEnum
    {
        NORMAL_HANDLING = 0,
        SHOPPER_ENTRY_HANDLING = 1
    };

    struct ItemMotionStr : ItemMotionBaseStr
    {
        ItemHandlerSupport::BaseValidationState ValidItem = ItemHandlerSupport::BVS_NOT_VALIDATED;
        ItemPosition Position = NO_POSITION;
        ItemAction Action = NO_ITEM_ACTION;
        ItemPosition NewPosition = NO_POSITION;
        ItemAction NewAction = NO_ITEM_ACTION;
        ItemHandlingTypeEnum ItemHandlingType = NORMAL_HANDLING;
    };

    struct ItemControlStr : ItemControlBaseStr
    {
        KioskLaneItemHandlerStateEnum State;
        KioskLaneItemHandlerStateEnum ReturnState;
        KioskLaneItemHandlerStateEnum PreScanReturnState;
        KioskLaneItemHandlerStateEnum RecoveryReturnState;
        ItemHandlerActionBaseEnum Action;
        ItemHandlerActionBaseEnum NewAction;
        bool ActiveTransaction = false;
    };

    // pSource: the device thread, not owned.
    KioskLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~KioskLaneItemHandler() override;

    bool ProcessTimerData(TimerEventPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void InitRecovery() override;
    int GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr) override;
    void InitItemStructure(SecurityModeEnum eMode) override;
    bool ProcessItemHandlerCommand(DeviceControlPacket* pData) override;
    ItemMotionBaseStr* ActivateItemRecord(const char* szRequestID, const char* szProxy) override;
    bool StartNewItemHandling(ItemMotionBaseStr* Item) override;
    void UpdateCurrentEvent(int Event, int EventData, int Time) override;
    void AbortItem(ItemMotionBaseStr* Item) override;
    // Weights are dropped: the kiosk has no security scale.
    void UpdateItemWeight(char WeigherStatus, int TotalWeight, int time) override;
    bool CurrentEventActive() override;
    void ItemSecurity(ItemMotionBaseStr* Item) override;
    void MotionControlImpl(const char* szFile, long lLine) override;
    void InitIdleMode(bool bForceReset) override;
    // Playback never starts on the kiosk.
    void StartPlaybackSequence() override;
    int GetInactiveStateValue() override;

    virtual void ProcessItem(ItemMotionStr* Item);
    virtual void InitReject();
    virtual ItemValidationStatusType ConvertRejectReason(ItemMotionStr* Item,
                                                         ItemHandlerSupport::BaseValidationState eReason);
    virtual void RejectItem(ItemMotionStr* Item);
    virtual void ShopperEntryPreProcess(ItemMotionStr* Item);
    virtual void SetupNormalItemNewAction(ItemMotionStr* Item);
    virtual void ProcessItemsInForceValidateMode();

    // Frees the item buffer and its records and empties the item list.
    void ClearItemBuffer();

    // For tests on the handler's own thread.
    ItemControlStr& Control() { return ItemList; }
    ItemMotionStr& Buffer() { return ItemBuffer; }

protected:
    // The ready-next-item step: its trace, then the scanner enabled.
    void ReadyNextItem();
    // The item is finished: its log record out with its status, the record removed.
    void SendLogAndRemove(ItemMotionStr* Item);
    // The lead item (slot 0) as the kiosk's record; none when empty.
    ItemMotionStr* LeadItem();
    zelkString KioskStateName();

    ItemMotionStr ItemBuffer;
    ItemControlStr ItemList;
};

class TollmarKioskLaneSecurityDevice : public KioskLaneItemHandler
{
public:
    TollmarKioskLaneSecurityDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~TollmarKioskLaneSecurityDevice() override;

    bool ProcessGenericPacket(EventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    SecurityModeEnum GetSecurityMode() override;
};
