// FullLaneItemHandler: the item handler of the belted lane. It follows every scanned item
// over the front belt, through the front and rear light-curtain arches, onto the rear belt
// and into the bagging area, drives the belts and the EAS deactivator through the conveyor's
// security-module thread, and judges each item with its validation support
// (FullLaneItemHandlerSupport).
//
// Records: ten preallocated item records (ItemBuffer, "buckets"), at most three active at
// once in the control record's Item list (the first is the lead item), and the lane control
// record ItemList. An active item owns its log, security, point-of-sale and validation
// records; the base frees them when the item is removed.
//
// Events: board messages (ProcessDeviceData), timer expiries (ProcessTimerData), commands
// and generic packets become the lane's current event (UpdateCurrentEvent); item security
// then links the event to an item (LinkEventToItem) and motion control acts.
//
// Threads: made, called and deleted by its device thread only; nothing is locked.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "CaldenEnums.h"
#include "FullLaneItemEnums.h"
#include "FullLaneItemHandlerSupport.h"
#include "ItemHandlerDeviceBase.h"
#include "SpelgarEnums.h"

class FullLaneItemHandler : public ItemHandlerDeviceBase, public FullLaneItemEnums
{
public:
    using ValidationState = FullLaneItemHandlerSupport::ValidationState;

    static constexpr int ITEM_BUFFER_SIZE = 10;
    static constexpr int MAX_ACTIVE_ITEMS = 3;
    static const char* const ENTERING_CLEARING_BELTS_MSG;
    static const char* const TRANSACTION_STARTED_MSG;
    static const char* const TRANSACTION_COMPLETED_MSG;
    static const char* const NO_ITEM_REJECT_MSG;
    static const char* const PASS_AROUND_ERROR_MSG;

    // One item on the lane.
    struct ItemMotionStr : public ItemMotionBaseStr
    {
        bool Flatpack = false;
        bool NoWeight = false;
        ItemMultiBreakType MultiBreakType = NO_MULTI_BREAK;
        bool FrontMultBreakItemDone = false;
        bool RearMultBreakItemDone = false;
        int FrontBreakCount = 0;
        int FrontUnBreakCount = 0;
        int RearBreakCount = 0;
        int RearUnBreakCount = 0;
        bool ClearBeltAfterValid = false;
        unsigned int BetweenArchesTimeoutID = 0;
        unsigned int WaitForStableWgtTimeoutID = 0;
        unsigned int PauseForValidWgtTimeoutID = 0;
        unsigned int RearArchBlockedTimeoutID = 0;
        unsigned int BreadtailFinalValidateTimerID = 0;
        unsigned int BreadtailHeightValidateTimerID = 0;
        unsigned int FlatItemValidateTimerID = 0;
        unsigned int FrontMBTimeoutID = 0;
        // Failed lane-empty checks of a pass-around item; never a timer id.
        int PassAroundRetryCount = 0;
        int ItemNotOnBeltTimeoutCount = 0;
        int OverrideZeroWeightTimeout = 0;
        ValidationState ValidItem = FullLaneItemHandlerSupport::NOT_VALIDATED;
        ValidationState ValidHeight = FullLaneItemHandlerSupport::NOT_VALIDATED;
        ValidationState ValidWeight = FullLaneItemHandlerSupport::NOT_VALIDATED;
        unsigned int StartRearBeltTimeoutID = 0;
        bool ReceivedPFI = false;
        bool PfiWindowActive = false;
        bool SecModTimeInvalid = false;
        unsigned int TicksAtFrontBreak = 0;
        unsigned int TicksAtStopBelt = 0;
        unsigned int TicksAtStartBelt = 0;
        unsigned int TicksAtFrontUnBreak = 0;
        int TimeInFrontArch = 0;
        unsigned int IgnoreWeightTimeoutID = 0;
        unsigned int ValidatePFITimeoutID = 0;
        ItemPosition RejectStartPosition = NO_POSITION;
        ItemPosition Position = SCANNED;
        ItemPosition NewPosition = SCANNED;
        ItemAction Action = NO_ITEM_ACTION;
        ItemAction NewAction = NO_ITEM_ACTION;
        ItemAction MultActionHold = NO_ITEM_ACTION;
        ItemHandlingTypeEnum ItemHandlingType = NORMAL_HANDLING;
    };

    // The lane control record; the base's state and action pointers lead to its own fields.
    struct ItemControlStr : public ItemControlBaseStr
    {
        FullLaneItemHandlerStateEnum State;
        FullLaneItemHandlerStateEnum ReturnState;
        FullLaneItemHandlerStateEnum PreScanReturnState;
        FullLaneItemHandlerStateEnum RecoveryReturnState;
        FullLaneItemHandlerActionEnum Action;
        FullLaneItemHandlerActionEnum NewAction;
        bool FrontArchBlocked = false;
        bool RearArchBlocked = false;
        bool BafSensorBlocked = false;
        bool FrontSafetySensorOpen = false;
        bool RearSafetySensorOpen = false;
        bool CustomerClearableBAF = true;
        bool BafSensorBaf = false;
        bool RearArchBaf = false;
        bool AssistantClearedBAF = false;
        bool ActiveItems = false;
        int UnvalidatedWeight = 0;
        int SAModeValidationCount = 0;
        bool SAModeValidationInEffect = false;
        ItemPosition CurrentPosition = NO_POSITION;
        char FrontBelt = '1';
        char RearBelt = '1';
        unsigned int RearBeltTimerID = 0;
        unsigned int ActiveRearBeltTimerID = 0;
        char BaggingBelt = '1';
        ItemMotionStr* ThrowThru = nullptr;
    };

    // pSource: the device thread, not owned.
    FullLaneItemHandler(DeviceThreadBase* pSource, const char* SubSystem, const char* UniqueName);
    ~FullLaneItemHandler() override;

    // ---- Operations of the bases the full lane replaces ----
    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceOnline(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    void InitRecovery() override;
    int GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr) override;
    zelkString GetMeasuredWeightDisplay(ItemMotionBaseStr* Item) override;
    void ExitPrescanState() override;
    void TransitionPreScanState() override;
    // 3: the size of the active-item list.
    int GetMaxItemLen() override;
    void EnableScannerImpl() override;
    void DisableScannerImpl() override;
    void InitItemStructure(SecurityModeEnum SecMode) override;
    bool ProcessItemHandlerCommand(DeviceControlPacket* pData) override;
    // A free bucket, reset, with a new log record, appended to the active list; none when
    // all ten buckets or all three list slots are in use (the bucket is then freed again).
    ItemMotionBaseStr* ActivateItemRecord(const char* szRequestID, const char* szProxy) override;
    bool StartNewItemHandling(ItemMotionBaseStr* Item) override;
    ItemMotionBaseStr* SetItemSecurity(const char* szRequestId, const char* szSource, SecurityRecordType* pSec) override;
    void UpdateCurrentEvent(int Event, int EventData, int Time) override;
    void AbortItem(ItemMotionBaseStr* Item) override;
    void UpdateItemWeight(char WeigherStatus, int TotalWeight, int time) override;
    void InitForceValidateModeImpl(bool recover, const char* szFile, long lLine) override;
    bool CurrentEventActive() override;
    void ItemSecurity(ItemMotionBaseStr* Item) override;
    void MotionControlImpl(const char* szFile, long lLine) override;
    void InitIdleMode(bool bForceReset) override;
    bool SendStatusRequestCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                  const zelkString& Command) override;
    zelkString GetItemHandlerDeviceStatus(int eState) override;
    // NO_ACTIVE_ITEMS: the state the base treats as its INACTIVE.
    int GetInactiveStateValue() override;
    void ProcessEASData(ItemHandlerDeviceContainer::SecModItemMsgStr* pMsg) override;

    // ---- The full lane's own operations, in slot order ----
    // One belt message to the conveyor: '0' unchanged, '1' stop, '2' forward, '3' reverse.
    virtual void SendMsg2Conveyor(char FrontBelt, char RearBelt, char BaggingBelt, int nLine);
    // The active item the current event belongs to, or none.
    virtual ItemMotionStr* LinkEventToItem();
    virtual ItemValidationStatusType ConvertRejectReason(ItemMotionStr* Item, ValidationState RejectReason);
    // Item: the item of the event, or none.
    virtual void ProcessMultiItemBAF(ItemMotionStr* Item);
    virtual void InitThrowThruReject(ItemPosition Position, int InitType);
    virtual void StartThrowThruReject();
    virtual void Process1Clear2Item(ItemMotionStr* Item);
    virtual void InitConfusedMode(Enum_ConfusedState ConfusedState, ItemMotionStr* Item);
    // True: handle the item as a normal item from this event on.
    virtual bool Process1FlatItem(ItemMotionStr* Item);
    virtual void Process1NormalItem(ItemMotionStr* Item);
    virtual void Process1OverrideItem(ItemMotionStr* Item);
    virtual void Process1PassAroundItem(ItemMotionStr* Item);
    // True: handle the item as a normal item from this event on.
    virtual bool ProcessMultFollowFlatItem(ItemMotionStr* Item);
    // True: handle the item as a normal item from this event on.
    virtual bool ProcessMultFollowFlatNoWeightItem(ItemMotionStr* Item);
    virtual void ProcessMultFollowPassAroundItem(ItemMotionStr* Item);
    virtual void ProcessMultLeadItem(ItemMotionStr* Item);
    // Item: the item the event was linked to (a sale record or abort), or none.
    virtual void ProcessNoItemThrowThru(ItemMotionStr* Item);
    virtual void ProcessRejectAll(ItemMotionStr* Item);
    // Frees the owned records of all ten buckets and empties the active list.
    virtual void ClearItemBuffer();
    virtual void SetupNormalItemNewAction(ItemMotionStr* Item);
    virtual void ProcessItemsInForceValidateMode();
    virtual void SaModeRecordUpdate();
    virtual void SendBAFMsg(bool BaggingAreaFull, bool RearBlocked, bool SafTFrontOpen, bool SafTRearOpen,
                            bool CustomerClearable);
    virtual void UpdateMultItemState(ItemMotionStr* Item, ItemAction Action);
    virtual ItemAction DetermineItemAction(ItemMotionStr* Item, ItemAction DefaultAction);
    virtual void SendConfusedMsg2Ctrl(Enum_ConfusedState ConfusedState, const char* szItemID, const char* szDescription);
    virtual bool ItemsReadyToReject();
    virtual void ProcessMultFollowNormalItem(ItemMotionStr* Item);
    // True: handle the item as a normal item from this event on.
    virtual bool Process1FlatNoWeightItem(ItemMotionStr* Item);
    virtual void ShopperEntryPreProcess(ItemMotionStr* Item);
    virtual void Reject1NormalItem(ItemMotionStr* Item);
    virtual void InitReject(ItemMotionStr* Item);
    // Arms (1) or kills (0) the rear-belt timer of the current generation.
    virtual void RearBeltTimerControl(int TimerOption, unsigned long TimerLength);
    virtual void EnableEASDeactivator();
    virtual void EnableEASDeactivatorTimer();
    virtual void SkippingSecurityOnItem(bool enable);

    // ---- Non-virtual ----
    // Traces and assigns a lane action; every lane action is set through it.
    FullLaneItemHandlerActionEnum SetAndDisplay_ItemHanderAction(FullLaneItemHandlerActionEnum* ActionEnum,
                                                                 const char* sDspString, int eValue, int iLineNum,
                                                                 const char* sCalledBy);
    static const char* GetValidationStateString(int eState);

protected:
    void ProcessArchData(ItemHandlerDeviceContainer::SecModItemArchMsgStr* pMsg);
    void ProcessBaggingAreaSensor(ItemHandlerDeviceContainer::SecModBaggingSensorMsgStr* pMsg);
    // A lane timer on the owning thread (not an item timer).
    void LaneTimer(bool bSet, unsigned int nTimerId, unsigned long nLength);
    // Trace on the handler's capture support; levels 1 error to 4 debug.
    void Trace(int nLevel, long nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));
    void ApplyTraces(const std::vector<std::pair<int, std::string>>& traces, long nLine);
    void SendToConveyor(const unsigned char* pBytes, std::size_t nCount);
    bool IsVantrelHardware();

    // ---- Item processing helpers (the decisions of the per-item processors) ----
    // The lane's NewAction through the traced setter.
    void SetLaneNewAction(int eAction, int nLine, const char* szFrom = "");
    void ProcessDecision(ItemMotionStr* Item);
    void HoldDecision(ItemMotionStr* Item);
    void FinalValidationDecision(ItemMotionStr* Item);
    void BagDecision(ItemMotionStr* Item, const char* szFrom = "");
    void RejectDecision(ItemMotionStr* Item, const char* szFrom = "");
    void StopToWeighDecision(ItemMotionStr* Item, const char* szText);
    void PauseToReweighDecision(ItemMotionStr* Item, const char* szText);
    void ConfuseDecision(ItemMotionStr* Item);
    // An invalid weight of a held item: held a while longer for the shopper to put it right.
    void WeightFixPauseDecision(ItemMotionStr* Item);
    // Breaks of the arches that no single item makes: the item is rejected as eReason.
    void CurtainRejectDecision(ItemMotionStr* Item, ValidationState eReason);
    void BagAreaFullDecision(ItemMotionStr* Item, ItemAction eAction);
    void Validate1Clear2Decision(ItemMotionStr* Item, ItemPosition ePosition);
    // Expiry of REAR_ARCH_BLOCKED_TIMER: a rear arch still blocked starts the bagging-area-full
    // dialog. The traces are the processor's own.
    void RearArchBlockedTimeout(ItemMotionStr* Item, int nStartLevel, const char* szStart, const char* szIgnore);
    // Expiry of FRONT_TO_REAR_ARCH_TIMER for a lone or lead item: bagged unless it is a tall
    // item still in the rear arch.
    void BetweenArchesTimeout(ItemMotionStr* Item, bool bRearBreak, bool bShort);
    // The same once the rear arch saw the item: a short item is bagged, a tall one waited for.
    void RearArchBetweenArchesTimeout(ItemMotionStr* Item, bool bShort);
    // Expiry of VALIDATE_PFI_ITEM_TIMER: bagged once out of the rear arch, else confused.
    void PfiItemTimeout(ItemMotionStr* Item);
    // Expiry of BREADTAIL_FINAL_VALIDATION_TIMER: a valid item is bagged, else confused.
    void BreadtailFinalTimeout(ItemMotionStr* Item);
    // Expiry of BAG_AREA_SENSOR_TIMER: a sensor still blocked stops the scanner. A null trace is
    // not written.
    void BagAreaSensorTimeout(const char* szBlocked, const char* szClear);
    void ReadyNextItem();
    // A long item between the arches: the rear arch's blocked timer, and for a short one the
    // between-arches timer too.
    void StartRearArchTimers(ItemMotionStr* Item, bool bShort);
    // A short item may pass the rear arch unseen: the rear belt starts now.
    void StartRearBeltForShortItem();
    // The arch steps the processors take alike. The timer a FRONT_ARCH_VALIDATE event says
    // ended, in nTimer: the multiple-break timer or the bread-tail height timer; false, after
    // a line, for any other, which the event leaves alone.
    bool FrontArchValidateTimer(int& nTimer);
    // REAR_UNBREAK: the item is on the rear belt, its rear unbreak counted and its rear-arch
    // blocked timer stopped.
    void LeaveRearArch(ItemMotionStr* Item);
    // The rear arch found the item in no validation state it can leave in: rejected as an
    // impossible break combination.
    void RejectUnvalidatedInRearArch(ItemMotionStr* Item);
    // Starts an item timer and keeps its id in *pField.
    void StartItemTimer(ItemMotionStr* Item, unsigned int* pField, unsigned int nBaseId, unsigned long nLength);
    void KillItemTimer(unsigned int* pField);
    bool EventSeen(const ItemMotionStr* Item, int nEvent) const;
    static bool ItemValueIsOneOf(int nValue, std::initializer_list<int> values)
    {
        for (int n : values)
            if (n == nValue)
                return true;
        return false;
    }
    bool IsLongItem(ItemMotionStr* Item);
    // 2500 ms for a sale of more than eight, else 1600 ms.
    unsigned long MultipleItemLength(ItemMotionStr* Item);
    // An out-of-range multi-break type becomes NO_MULTI_BREAK with a device error.
    void InvalidMultiBreakType(ItemMotionStr* Item);
    // Sites of the release arming of a held item.
    enum ReleaseSite
    {
        RELEASE_AT_SALE,
        RELEASE_AT_TIMER,
        RELEASE_AT_WEIGHT
    };
    void ReleaseArming(ItemMotionStr* Item, ReleaseSite eSite);
    // bKillTimers: the item-on-belt and between-arches timers are killed too.
    void RejectEpilogue(ItemMotionStr* Item, bool bKillTimers = true);
    // The first step of every processor: the current event recorded on the item.
    void RecordEventOnItem(ItemMotionStr* Item);
    // False: the lane was handed to confused mode and the event ends at once.
    bool NormalItemArchEvent(ItemMotionStr* Item, int nEvent);
    void NormalItemTimeout(ItemMotionStr* Item);
    ItemMotionStr* LeadItem();

    // ---- Several items on the lane ----
    // Height, weight and item validation on entry; a follow item with a valid weight lets
    // the next scan in.
    void MultItemEntryValidation(ItemMotionStr* Item, int nEvent, bool bFollow);
    // The security record or item type change of the lead (lane action) or a follow item (parked).
    void MultItemRecordStep(ItemMotionStr* Item, bool bFollow);
    void MultLeadTimeout(ItemMotionStr* Item);
    void MultLeadArchEvent(ItemMotionStr* Item, int nEvent);
    void MultFollowTimeout(ItemMotionStr* Item);
    void MultFollowWeight(ItemMotionStr* Item);
    // A held follow item whose weight is now valid: its arch timers as a released item.
    void MultFollowResume(ItemMotionStr* Item);
    void MultFollowArchEvent(ItemMotionStr* Item, int nEvent);
    // The bread-tail timing of a further front break; only the lead adds to TimeInFrontArch.
    void MultBreadTail(ItemMotionStr* Item, bool bLead);
    void MultArchExitTimer(ItemMotionStr* Item);
    void MultFrontWindow(ItemMotionStr* Item);
    void MultBreadTailHeightTimer(ItemMotionStr* Item);
    void MultBreadTailFinalTimer(ItemMotionStr* Item);
    // Measured height of 49 or less.
    bool IsShortItem(ItemMotionStr* Item);
    // The item's NewAction, kept in MultActionHold for its promotion (unless a reject is held).
    void ParkDecision(ItemMotionStr* Item, ItemAction eAction);
    void ConfuseWithLead();
    bool IsActiveItem(const ItemMotionBaseStr* Item) const;
    // Action and NewAction both, through the traced setter.
    void SetLaneActionNow(int eAction, int nLine);
    void MultipleItemsMotion();
    // Bagged: the linked item that reached the bagging area; removed first.
    void PromoteNewLead(ItemMotionStr* Bagged);
    void PassAroundLeadComplete(ItemMotionStr* Item);
    // ---- Flat items: the rules the four flat processors share ----
    // Lone: the item's decision is the lane action; follow: it is parked in MultActionHold.
    enum FlatRole
    {
        FLAT_LONE,
        FLAT_FOLLOW
    };
    // The entry steps of every flat event: recorded on the item, height and item validity,
    // weight validity. bWeighed: the flat (weighed) form; szProcessor names the caller in
    // the unexpected-weight warning; bOverrideHeight: an overridden item's height is
    // validated rather than forced.
    void FlatEntryChecks(ItemMotionStr* Item, int nEvent, bool bWeighed, const char* szProcessor,
                         bool bOverrideHeight = false);
    // Reject, process, validate between arches, hold and final validation in the role's form.
    void FlatDecision(ItemMotionStr* Item, ItemAction eAction, FlatRole eRole);
    // The item is valid and goes to the bagging area.
    void FlatValidate(ItemMotionStr* Item, FlatRole eRole);
    // SEC_REC_RCV, ABORT_RCV and the bagging-sensor events.
    void FlatSharedEvent(ItemMotionStr* Item, int nEvent, FlatRole eRole);
    // Expiry of WAIT_FOR_STABLE_WGT_TIME, REAR_ARCH_BLOCKED_TIMER or BAG_AREA_SENSOR_TIMER.
    void FlatSharedTimeout(ItemMotionStr* Item, int nTimer, FlatRole eRole);
    // A stable weight while the item is RECHECK_WEIGHT or invalid by height or breaks.
    void FlatSharedWeight(ItemMotionStr* Item, ValidationState eValid, FlatRole eRole);
    // ITEM_TYPE_CHANGE of a lone item (and a normal item's security record).
    void LoneItemTypeChange(ItemMotionStr* Item);
    // Follow item: by item type and transport method, without correction.
    void FollowItemTypeChange(ItemMotionStr* Item);
    // A weightless item of an optional or skip-security transport passes around. szChangeTrace
    // replaces the usual handling-type trace; szMarkTrace, when given, is written once the
    // scanner is ready again.
    void PassAroundComplete(ItemMotionStr* Item, bool bOptional, const char* szFrom,
                            const char* szChangeTrace = nullptr, const char* szMarkTrace = nullptr);
    // Expiries of ITEM_ON_BELT_TIMER without a weight: two prompts; true at the third.
    bool NotOnBeltPrompt(ItemMotionStr* Item);
    void FlatNotOnBeltStart(ItemMotionStr* Item);
    // A stable weight that rose after validation; false: rejected and the event's rule ends.
    // bRestoreWeight: the previous measured weight is put back when the check was done.
    bool FlatWeightChange(ItemMotionStr* Item, bool bRestoreWeight, FlatRole eRole);
    // The closing step of the lone flat processors; bKillFlatTimer also ends the flat timer.
    void FlatLoneClose(ItemMotionStr* Item, bool bKillFlatTimer);
    // The closing step of the follow flat processors.
    void FlatFollowClose(ItemMotionStr* Item);
    // The end of FRONT_MB_TIMER for the flat items that restart it while nothing broke.
    void FlatFrontMultiBreakEnd(ItemMotionStr* Item, FlatRole eRole);
    unsigned long FlatMultiBreakLength(ItemMotionStr* Item);
    // A safety sensor opened under a lone or lead item: bagging area full, not customer-clearable.
    void SafetySensorOpenDecision(ItemMotionStr* Item, const char* szTrace);
    // A held weightless item let run again: the multi-break check re-armed, and a long item
    // already in the rear arch to final validation in eFinalRole's form.
    void FlatNoWeightRelease(ItemMotionStr* Item, FlatRole eFinalRole);
    // The end of FRONT_MB_TIMER for a weightless flat item: restarted while nothing broke.
    void FlatNoWeightFrontMultiBreakEnd(ItemMotionStr* Item, FlatRole eRole);

    // ---- Commands the base leaves to the lane ----
    bool ProcessDeclinedCommand(const zelkString& sCommand);
    // Security mode again from the configuration, at rest only.
    void RereadSecurityMode();
    bool ProcessDeclinedStopSaMode();
    void ProcessDeclinedStartTender();
    void LeaveTendering();
    void StopBeltsAfterTendering();
    // True: only the front arch is blocked, so the throw-through confused the lane.
    bool ConfuseOnThrowThruFrontBlock();
    void RemoveThrowThruRecord();

    // ---- Lane-level branches of item security ----
    void LaneStartupEvent();
    void IdleLaneEvent();
    void ClearingBeltsEvent();
    // Item: the item the event was linked to; none ignores the event.
    void RetrieveItemEvent(ItemMotionStr* Item);
    void RetrieveWaitEvent(ItemMotionStr* Item, int nEvent, int nData);
    void RetrieveRunningEvent(ItemMotionStr* Item, int nEvent, int nData, int eAction);

    // ---- Rejects, retrieval and throw-through ----
    // Motion control of the states that carry an item back to the shopper.
    void RejectMotionControl();
    void RetrieveMotionControl();
    void ThrowThruMotionControl();
    // The item at this index of the active list, or none.
    ItemMotionStr* ActiveItemAt(int nIndex);
    // Sale record, abort and safety-sensor events, common to every reject phase; true when
    // the event was one of them.
    bool RejectCommonEvent(ItemMotionStr* Item, int nEvent, const char* szFrom);
    void Reject1WaitEvent(ItemMotionStr* Item, int nEvent, int nData, int eAction);
    void Reject1FrontEvent(ItemMotionStr* Item, int nEvent, int nData);
    void Reject1RearEvent(ItemMotionStr* Item, int nEvent, int nData);
    void RejectAllWaitEvent(ItemMotionStr* Item, int nEvent, int nData, int eAction);
    void RejectAllRearStart(ItemMotionStr* Item);
    void RejectAllFrontEvent(ItemMotionStr* Item, int nEvent, int nData);
    void RejectAllRearEvent(ItemMotionStr* Item, int nEvent, int nData);
    void RejectAllRearOnFrontEvent(ItemMotionStr* Item, int nEvent, int nData);
    // The log status of a rejected item sent to the application.
    void SendRejectLog(ItemMotionStr* Item);
    // "BELTS_CLEAR_MSG", the scanner on and idle when the belts are empty; else belt clearing.
    void ReadyOrClearBelts();
    // A reject, retrieval or throw-through state whose record is missing: nothing to carry
    // back, so the lane stops the belts and ends the state as an empty lane.
    void EndCarryBackWithoutRecord(const char* szState);

    // ---- Lane modes ----
    // A stable scale below ToleranceForWeightRequiredItems.
    bool BeltsEmpty();
    // Runs the front belt back to clear the belts; bUnlessEmpty: unless the belts are known
    // empty, else only when a stable weight shows they are loaded. True when started.
    bool StartClearingBeltsWhenLoaded(bool bReturnToSAMode, bool bUnlessEmpty);

    // ---- Bagging area full, confused mode and belt clearing ----
    // Item: the item of the event, or none (the events that need one then only trace).
    void NoItemBafEvent(ItemMotionStr* Item);
    void ConfusedEvent(ItemMotionStr* Item);
    // The motion-control branches of these states; each runs its action on every call.
    void ClearingBeltsMotion();
    void NoItemBafMotion();
    void MultiItemBafMotion();
    void ConfusedMotion();
    // Logs and removes the leading items that have their sale record (VALIDATED_NO_CHECK)
    // or their abort; false when an undecided item stopped it.
    bool LogAndRemoveSettledItems();
    // None of the bagging-area sensor, the rear arch or a safety sensor is blocked or open.
    bool BafSensorsClear() const;
    // The bagging-area status with the live sensor flags.
    void SendLiveBafMsg(bool CustomerClearable);
    // The lane ends the condition: rear-arch flag off, customer-clearable, no attendant clear.
    void ResetBaf();
    // "BELTS_CLEAR_MSG" and the scanner on.
    void ReadyForNextItem();
    // True when the lane went back to supervisor mode (the flag was set, and is now cleared).
    bool ReturnToSaModeAfterClearing();
    // The lane at rest with no lane action, set directly.
    void SettleLaneAtRest();
    // Clearing the belts after a dialog: the rear belt runs forward with its timer, timer 11.
    void ClearBeltsRearForward();
    // ---- Pass-around, shopper-entry and override items; speed, tender and supervisor modes ----
    // The scale shows nothing and no arch is blocked.
    bool PassAroundLaneEmpty();
    // The item was never near the arches and the scale is empty.
    bool PassAroundFirstCheck(ItemMotionStr* Item);
    void MarkPassAround(ItemMotionStr* Item);
    void PassAroundErrorRetry();
    void CompleteLonePassAround(ItemMotionStr* Item, ItemValidationStatusType eStatus, int nTraceLevel);
    void CompleteFollowPassAround(ItemMotionStr* Item);
    void ConfuseFollowPassAround(ItemMotionStr* Item);
    void PassAroundRejectEpilogue(ItemMotionStr* Item);
    void ShopperEntryEvent(ItemMotionStr* Item, int nEvent, int nData);
    void ShopperEntryCheck(ItemMotionStr* Item, int nMeasured);
    void ShopperEntryAccept(ItemMotionStr* Item, int nMeasured);
    void ShopperEntryWindowEnd(ItemMotionStr* Item);
    void ShopperEntryToRetrieve(unsigned long nWait);
    bool OverrideHoldTest(ItemMotionStr* Item);
    void OverrideFinalValidation(ItemMotionStr* Item, bool bFlatTimer);
    void OverrideValidWeight(ItemMotionStr* Item, int nWeight);
    void OverrideTimeout(ItemMotionStr* Item, int nTimer);
    void OverrideFlatItemTimer(ItemMotionStr* Item);
    void OverrideSecurityRecord(ItemMotionStr* Item);
    void OverridePosRecord(ItemMotionStr* Item);
    void OverrideFrontBreak(ItemMotionStr* Item);
    void OverrideFrontUnbreak(ItemMotionStr* Item);
    void OverrideRearBreak(ItemMotionStr* Item);
    // 2500 ms for a long item, else 1600 ms.
    unsigned long LongAwareLength(ItemMotionStr* Item);
    // Lane-level branches of the states without item security.
    void ForceValidateEvent(ItemMotionStr* Item);
    void SpeedModeEvent(ItemMotionStr* Item);
    void TenderingEvent();
    void SupervisorModeEvent();
    void SupervisorSpeedItemEvent(ItemMotionStr* Item);
    void CountSupervisorPassage(int nEvent);
    void SpeedModeAccept(ItemMotionStr* Item);
    void SpeedModeAbort(ItemMotionStr* Item);
    void SpeedModeBeltTimer(int nTimer);
    void RearmSpeedModeBeltTimers();
    void SendBAFFromFlags(bool bCustomerClearable);
    // Motion control of the speed and supervisor modes.
    void SpeedModeMotion(bool bSupervisor);
    bool SpeedModeAction(int eAction, bool bEnableEas);
    void SupervisorItemMotion();
    void SupervisorBagging(ItemMotionStr* pLead);
    void SupervisorWeightWaitFinish(ItemMotionStr* pLead);

    ItemMotionStr ItemBuffer[ITEM_BUFFER_SIZE];
    ItemControlStr ItemList;
    ItemMotionStr* CurrentItem;
    FullLaneItemHandlerSupport* m_FullLaneIHSupport;
    bool m_bReturnToSAModeAfterClearingBelts;
    bool m_VirtualPreScanStateActive;
    bool m_LastReadyNextIgnored;
    bool m_GotoBAFAfterConfused;
    bool m_IgnoreHardwareMessages;
    bool m_StopFrontBeltWithRear;
    bool m_bStartupBeltsRunning;
    bool m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem;
    // The bytes of the item message being handled, so that a record is never read past them.
    std::size_t m_nItemMessageLength;
};
