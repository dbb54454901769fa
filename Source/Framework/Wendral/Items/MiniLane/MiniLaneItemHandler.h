// MiniLaneItemHandler: the item handler of a mini lane, whose bagging area is one security
// scale. Each scanned item is validated by the change of that scale's weight against the
// base weight (what the bagging area held before the item); while no item is active the
// bagging area is watched for extra items, bag removal, late items and the maximum load.
// Made by the devices factory ("GetNewMiniLaneItemHandler").
//
// The handler owns its ten item records, its control record, its scale-limit record and
// the security-monitor message template.
//
// ClientFriendlyMiniLaneItemHandler ("GetNewClientFriendlyMiniLaneItemHandler") sends
// security-monitor event messages only for the texts a client registered, and corrects
// the base weight when a transaction or an item starts.
//
// Threads: constructed, called and deleted by its device thread only; nothing is locked.
#pragma once

#include <memory>
#include <vector>

#include "CaldenEnums.h"
#include "ItemHandlerDeviceBase.h"
#include "LastItemSecurity.h"
#include "MiniLaneItemHandlerSupport.h"

class MiniLaneItemHandler : public ItemHandlerDeviceBase
{
public:
    using ValidationState = MiniLaneItemHandlerSupport::ValidationState;

    enum ItemHandlingTypeEnum
    {
        NORMAL_HANDLING = 0,
        SHOPPER_ENTRY_HANDLING = 1,
        PASS_AROUND_HANDLING = 2
    };

    enum IhAction
    {
        NO_ITEM_ACTION = 0,
        PROCESS_ITEM = 1,
        OVERRIDE_ITEM = 2,
        VALIDATE_ITEM = 3,
        HOLD_FOR_VALIDATION = 4,
        FINAL_VALIDATION = 5,
        REJECT_ITEM = 6,
        BAG_ITEM = 7,
        RE_VALIDATE = 8,
        PASS_AROUND_COMPLETE = 9,
        CONFUSE_ITEM = 10
    };

    struct ItemMotionStr : ItemMotionBaseStr
    {
        int ItemIndex = 0;
        bool NoWeight = false;
        bool bNIBBufferElapsed = false;
        int ItemNotInBagTimeoutCount = 0;
        bool WideRange = false;
        int NIBTimeoutAudio1 = 0;
        int NIBTimeoutAudio2 = 0;
        int NumTimesToPlayNIBAudio = 0;
        int PauseForValidWgtTimeoutID = 0;
        int WaitForStableWgtTimeoutID = 0;
        int AddlValidationT = 0;
        int BetweenArchesTimeoutID = 0;
        int ItemBaseWeight = 0;
        int ItemExceptionTimerCount = 0;
        bool BagRemovalNegativeWeightDetected = false;
        ValidationState ValidItem = MiniLaneItemHandlerSupport::NOT_VALIDATED;
        ValidationState ValidWeight = MiniLaneItemHandlerSupport::NOT_VALIDATED;
        MiniLaneCorrectionStateEnum CorrectionState;
        IhAction Action = NO_ITEM_ACTION;
        IhAction NewAction = NO_ITEM_ACTION;
        ItemHandlingTypeEnum ItemHandlingType = NORMAL_HANDLING;
    };

    struct MaxSecScaleStr
    {
        long Weight = 0;
        int NumAttempts = 0;
        bool ResponseRecd = false;
    };

    struct ItemControlStr : ItemControlBaseStr
    {
        MiniLaneItemHandlerStateEnum State;
        MiniLaneItemHandlerStateEnum ReturnState;
        MiniLaneItemHandlerStateEnum PreScanReturnState;
        MiniLaneItemHandlerStateEnum RecoveryReturnState;
        MiniLaneItemHandlerStateEnum TenderReturnState;
        MiniLaneItemHandlerStateEnum RejectReturnState;
        MiniLaneItemHandlerActionEnum Action;
        MiniLaneItemHandlerActionEnum NewAction;
        MiniLaneItemHandlerActionEnum RecoveryAction;
        bool ActiveTransaction = false;
        bool ActiveItems = false;
        int StartTranWeight = 0;
        int ItemWeight = 0;
        int NoActiveItemWeight = 0;
        int LastExtraItemWeightReported = 0;
        int UnvalidatedWeight = 0;
        int ValidatedWeight = 0;
        ItemMotionStr* ThrowThru = nullptr; // not owned
        char CBA_WeightStatus = 0;
        int CBA_TotalWeight = 0;
        bool BagRemovalActive = false;
        int BagRemovalStartWeight = 0;
        bool MaxWeightWarningSent = false;
        int MaxWeightWarningThreshold = 0;
        LastItemSecurity mlLastItemSecurity;
        int CurrentStartupEvent = 0;
        MiniLaneItemHandlerStateEnum WarmStartState;
        int WarmStartWeight = 0;
        bool SecScaleColdStart = false;
        bool m_bIsExtraItemDetected = false;
        // The bagging area is being cleared of weight put in outside a transaction: a scan
        // then takes that weight as its item's and starts the transaction.
        bool ClearingExtraItemOutsideTransaction = false;
        // The scale has given a weight since the lane's start: until then WeightStatus and
        // TotalWeight are the start's (unstable, 0 g), not a reading to report.
        bool ScaleRead = false;
    };

    static constexpr int ITEM_BUFFER_SIZE = 10;

    // ---- Timers ----
    static constexpr unsigned int LANE_SCALE_STARTUP_TIMER = 39;
    static constexpr unsigned int LANE_ARCH_STARTUP_TIMER = 40;
    static constexpr unsigned int ITEM_ON_BELT_TIMER = 14;
    static constexpr unsigned int WAIT_FOR_STABLE_WGT_TIME = 27;
    static constexpr unsigned int PAUSE_FOR_VALID_WGT_TIMER = 30;
    static constexpr unsigned int ZERO_WGT_SECURITY_TIMER = 53;
    static constexpr unsigned int SCALE_RESPONSE_TIMER = 54;
    static constexpr unsigned long SCALE_RESPONSE_TIMER_LENGTH = 1000;
    static constexpr unsigned int AUTO_ZERO_NEGATIVE_TIMER = 55;
    static constexpr unsigned int YELLOW_LIGHT_TIMER = 74;
    static constexpr unsigned long YELLOW_LIGHT_TIMER_LENGTH = 5000;

    // Fixed weights: a stable weight below MAX_NEG_WEIGHT forces a re-zero; an item's
    // change below BAG_REMOVAL_TOLERANCE counts as weight taken out.
    static constexpr int MAX_NEG_WEIGHT = -5;
    static constexpr int BAG_REMOVAL_TOLERANCE = -4;

    // ---- Commands and security-monitor message texts ----
    static const char* const TRANSACTION_STARTED_MSG;
    static const char* const TRANSACTION_COMPLETED_MSG;
    static const char* const REQUEST_SCALE_STATUS;
    static const char* const SET_NEW_BASE_WEIGHT;
    static const char* const SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM;
    static const char* const SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM;
    static const char* const SET_WARMSTART_RECOVER_STATE;
    static const char* const SET_FORCE_TRANSACTION_COMPLETE;
    static const char* const RELEASE_FORCE_TRANSACTION_COMPLETE;
    static const char* const SA_OVERRIDE_CURRENT_ITEM;
    static const char* const SKIP_BAGGING_REQUEST;
    static const char* const CLEAR_LATE_ITEM_VALIDATION_DATA;
    static const char* const SKIP_ZERO_WGT_ITEM_TIMER;
    static const char* const DISABLE_LATE_ITEM_VALIDATION_LOGGING;
    static const char* const PASS_AROUND_ERROR_MSG;
    static const char* const ACK_NEW_BASE_WEIGHT;
    static const char* const LATE_ITEM_VALIDATION;
    static const char* const OVER_MAXIMUM_WEIGHT;
    static const char* const WEIGHT_THRESHOLD_WARNING;
    static const char* const MAXIMUM_WEIGHT_CLEARED;
    static const char* const WRONG_ITEM;
    static const char* const EARLY_BAG_REMOVAL;
    static const char* const EARLY_BAG_FORGIVENESS;
    static const char* const EARLY_BAG_REPLACED;
    static const char* const BAG_REMOVAL_DETECTED;
    static const char* const BAG_REPLACED;
    static const char* const EXTRA_ITEM_DETECTED;
    static const char* const EXTRA_ITEM_CORRECTED;
    static const char* const EXTRA_ITEM_REMOVED;
    static const char* const SCALE_NOT_ZERO;
    static const char* const SCALE_ZERO;
    static const char* const SCALE_NEGATIVE;
    static const char* const RECOVER_FROM_POWEREVENT;
    static const char* const SET_BASE_WEIGHT_ERROR;
    static const char* const ITEM_HANDLER_TRACE;
    static const char* const SKIPPED_SECURITY_CHECK;
    // The template every security-monitor message is copied from.
    static const char* const SECURITY_MONITOR_TEMPLATE;

    // pSource: the device thread, not owned.
    MiniLaneItemHandler(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~MiniLaneItemHandler() override;

    // ---- Overrides, in the base's slot order ----
    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    LastItemSecurity* GetLateItemSecurityPtr() override;
    void InitRecovery() override;
    int GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr) override;
    zelkString GetMeasuredWeightDisplay(ItemMotionBaseStr* Item) override;
    zelkString GetValidationMessage(ItemValidationStatusType eStatus) override;
    bool CheckForPurchaseStartedValid() override;
    void ExitPrescanState() override;
    void TransitionPreScanState() override;
    void LogItemHandlerDebugEvents(const char* format, ...) override;
    void EnableScannerImpl() override;
    void InitItemStructure(SecurityModeEnum SecMode) override;
    void SendMsg2Ctrl(const char* szMsg, const char* szProxyName) override;
    bool ProcessItemHandlerCommand(DeviceControlPacket* pData) override;
    ItemMotionBaseStr* ActivateItemRecord(const char* szRequestID, const char* szProxy) override;
    bool StartNewItemHandling(ItemMotionBaseStr* Item) override;
    void UpdateCurrentEvent(int Event, int EventData, int Time) override;
    void AbortItem(ItemMotionBaseStr* Item) override;
    void UpdateItemWeight(char WeigherStatus, int TotalWeight, int time) override;
    void InitForceValidateModeImpl(bool recover, const char* szFile, long lLine) override;
    bool CurrentEventActive() override;
    void ItemSecurity(ItemMotionBaseStr* Item) override;
    void MotionControlImpl(const char* szFile, long lLine) override;
    void InitIdleMode(bool bForceReset) override;
    int GetInactiveStateValue() override;

    // ---- Own operations, in slot order ----
    virtual void ResetLastItemSecurity(bool bForce);
    virtual void SendSecurityMonitorMessage(zelkString sMessage, int nMeasuredWeight, int nBaseWeight, bool bLogEvent);
    virtual void SendSecurityMonitorTraceMessage(zelkString sTraceMessage);
    virtual void ClearItemBuffer();
    virtual void ActivateLastItemSecurity(ItemMotionStr* Item);
    virtual void Process1NormalItem(ItemMotionBaseStr* Item);
    virtual void LearnItemSecurity(ItemMotionBaseStr* Item);
    virtual void Process1SpeedModeItem(ItemMotionBaseStr* Item);
    virtual void Process1PassAroundItem(ItemMotionBaseStr* Item);
    virtual void InitReject();
    virtual void InTransIdleMode();
    virtual void ReturnMode();
    virtual void ProcessItemsInForceValidateMode();
    virtual void RequestScaleInfo();
    virtual bool TestForLateItemValidation(int ItemWeight);
    virtual ValidationState ValidateLearnedWeight(ItemMotionStr* Item, MotionControlEventStr* Event,
                                                  int RequiredEventMask);
    virtual ItemMotionStr* LinkEventToItem();
    virtual void SendCBAstatus(char WeightStatus, int Weight);
    virtual ItemValidationStatusType ConvertRejectReason(ItemMotionStr* Item, ValidationState eState,
                                                         unsigned int uiLineNumber);
    virtual bool PreProcessItemWeightStatus(ItemMotionBaseStr* Item, MotionControlEventStr* Event,
                                            int RequiredEventMask);
    virtual void SkippingSecurityOnItem(bool enable);

    // ---- Non-virtual ----
    static zelkString GetValidationStateString(ValidationState eState);
    void ProcessEarlyBagRemoval();

protected:
    // The security-monitor document for sMessage on a copy of the template, as a packet to
    // the item-handler receivers; false when no copy could be made.
    bool SendSecurityMonitorDocument(const char* szMessage, int nMeasuredWeight, int nBaseWeight,
                                     const zelkString& strState, const zelkString* pTraceData,
                                     const zelkString& strTimeStamp);
    // Asks the scale for a weight.
    void RequestScaleWeight();

    bool m_bForceTransactionComplete;
    bool m_bExitSAModeAfterItemComplete;
    bool m_bSendEarlyBagRemovalEvent;
    bool m_bReceivedClearEarly;
    bool m_bWaitingForStableWaitOnSAExit;
    // The base's support, or a second one the handler owns (m_OwnSupport).
    MiniLaneItemHandlerSupport* m_MiniLaneIHSupport;
    std::unique_ptr<MiniLaneItemHandlerSupport> m_OwnSupport;
    ItemMotionStr ItemBuffer[ITEM_BUFFER_SIZE];
    ItemControlStr ItemList;
    MaxSecScaleStr SecScale;
    int ToleranceForZeroWeight;
    // None when the template did not load.
    std::unique_ptr<XMLDataWrapper> m_SecurityMonitorMessageSrc;
    bool m_SkipBaggingActive;
    bool m_bItemProcessingDisabled;
    bool m_LogLateItemValidationData;
    bool m_bConfig_AddDetailOnSecurityMonitorDisplay;
    bool m_bConfig_ItemSecurityAfterFinishAndPay;
    bool m_bConfig_AllowEarlyBagRemoval;
    int m_iConfig_EarlyBagRemovalTolerance;
    int EarlyBagRemovalCount;
    int EarlyBagRemovalUpdated;
    bool m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem;
    bool m_bEarlyBagRemovalAsExtraItem;
    int m_nMaxNegativeToAutoZero;
    int m_nAutoZeroTimeout;
    bool m_bAutoZeroTimerRunning;

    // For the whole process: the tick count of the last weight report (0 before the
    // first) and the milliseconds between the last two reports.
    static long s_lTickCountOfLastMessage;
    static long s_lLastRecieived;

private:
    // The steps of ItemSecurity by lane state.
    void TraceSecurityEvent();
    void CheckHandlingType(ItemMotionStr* Item);
    void ItemStateSecurity(ItemMotionStr* Item, CaptureLevelType::ContainedValues eModeTraceLevel);
    void StartupSecurity();
    void RejectSecurity(ItemMotionStr* Item);
    void ForceValidateSecurity(ItemMotionStr* Item);
    // The steps of admitting a scanned item.
    void ReleaseFailedActivation(ItemMotionStr& item);
    void StartImplicitTransaction();
    // A scan while the bagging area is cleared of an item put in outside a transaction: the
    // transaction starts with it, the weight put in being the scanned item's.
    void StartTransactionWithExtraItem();
    void StartItemProcessing(ItemMotionStr* Item);
    void StartOverrideScan(ItemMotionStr* Item);
    void RequestItemBaseWeight();
    // The steps of a normal item's processing.
    void ValidateNormalItemNow(ItemMotionStr* Item, int nMask);
    int NormalItemTransportMethod(ItemMotionStr* Item);
    void NormalItemSecurityRecord(ItemMotionStr* Item);
    void ApplyNotInBagSet(ItemMotionStr* Item, const char* szTimes, const char* szAudio1, const char* szAudio2,
                          const char* szAdd);
    void NormalItemSale(ItemMotionStr* Item);
    void NormalItemTimer(ItemMotionStr* Item, int nKind);
    void NotInBagExpired(ItemMotionStr* Item);
    bool RecheckLimitPassed(ItemMotionStr* Item, const char* szOption);
    void RecheckExpired(ItemMotionStr* Item);
    void NormalItemWeight(ItemMotionStr* Item);
    void RecheckPause(ItemMotionStr* Item, CaptureLevelType::ContainedValues eLevel, const char* szTrace);
    void WrongItemReport(ItemMotionStr* Item);
    void EarlyBagRemovalReport(ItemMotionStr* Item, const char* szTrace);
    void CountEarlyBagRemoval();
    void AcceptInvalid(ItemMotionStr* Item, ValidationState eVerdict);
    void AcceptZeroWeight(ItemMotionStr* Item);
    void SendEarlyBagReplaced();
    void SetLogWeightsFromLane(ItemMotionStr* Item);

    // The steps of motion control.
    void RequestLaneWeight(unsigned int nStatement);
    void SetLaneTimer(unsigned int nId, unsigned long nLength);
    void KillLaneTimer(unsigned int nId);
    ItemMotionStr* LeadItem();
    ItemMotionStr* LeadItemOrTrace(const char* szStep);
    void SendItemLogAndRemove(ItemMotionStr* Item, ItemValidationStatusType eStatus);
    void CopyLeadItemAction();
    void StartupMotion();
    void ItemStateMotion();
    void BagLeadItem(ItemMotionStr* Lead);
    void AcceptLeadItemInvalid(ItemMotionStr* Lead);
    void ItemCompleteIdleStep();
    void AssistantModeItemDone();
    void AssistantItemMotion();
    void ExitAssistantModeAfterItem();
    void LearnItemMotion();
    void RejectStateMotion();
    void ClearingMotion();
    void IdleStateMotion();
    void ReportExtraItem();
    void ExtraItemMotion();
    // szText at eLevel announces the re-enable.
    void ForceScannerReEnable(CaptureLevelType::ContainedValues eLevel = CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                              const char* szText = "IH:CEBREI: Force Scanner ReEnable");
    // The extra item is put right: an early bag removal counted as one is reported as the bag
    // replaced (a scanner held for it enabled again, announced by szReEnable at eReEnableLevel),
    // any other as the extra item corrected.
    void ReportExtraItemCorrected(CaptureLevelType::ContainedValues eReEnableLevel, const char* szReEnable);
    void PlatterClearMotion();
    // The bagging-area rules of item security in the states without an active item.
    bool LaneInSpeedMode();
    void BaggingAreaSecurity();
    void AssistantModeAreaRules();
    void OpenTransactionAreaRules();
    void NoTransactionAreaRules();
    // The warning for an event the current bagging-area state does not take.
    void UnexpectedAreaEvent(int nMotion);
    void WeightChangeRule();
    void MaximumWeightRule(bool bDuplicateForm);
    void ExtraItemClearRule(bool bOpenTransaction);
    // True when the scale was re-zeroed.
    bool NegativeBaseWeightRule(bool bNoActiveNoAckText);
    void SetBaseWeightWithoutAck(bool bNoActiveText);
    void NewBaseWeightRule(bool bOpenTransaction);
    void ReportClearingStatus(char cStatus);
    void ClearPlatterAndStopAutoZero();
    void ClearingAreaRules();
    void AutoZeroRule();
    // The mode changes.
    void ReEnableItemProcessing();

    // One item timer expiry (ids 14-16, 27-29, 30-32): the item holding that id in the
    // given field gets it cleared and runs item security.
    void ItemTimerExpired(unsigned int nId, unsigned int nGroup, const char* szNoItemTrace);
    void AutoZeroNegativeExpired();

    // The commands: the steps added to the base's, the application's and the monitor's.
    static bool IsSpeedMode(int nMode);
    void RezeroScale();
    void EnterLaneState(int eState);
    void OpenTransactionWithoutItem();
    void AfterBaseCommand(const zelkString& sCommand);
    bool RunOwnCommand(DeviceControlPacket* pData);
    bool ConfigChangedCommand();
    bool TransactionStartedCommand();
    bool TransactionCompletedCommand();
    void RefuseMode(const char* szResponse);
    void DropItemsOfEndedTransaction();
    void AcceptExtraItemAtTender();
    bool MiniStartTenderCommand();
    bool MiniStopTenderCommand();
    void EnterSaMode(int eReturnState);
    bool MiniStartSaCommand();
    bool MiniStopSaCommand();
    // The monitor's commands; false when sCommand is none of them, else bResult holds the answer.
    bool RunMonitorCommand(const zelkString& sCommand, DeviceControlPacket* pData, bool& bResult);
    bool InTenderWatch();
    ItemMotionStr* FirstActiveItem();
    void BaseWeightError(const char* szTrace);
    void NewBaseWeightEvent();
    void RestartNotInBagWait();
    void ClearItemWeightVerdict(bool bWithLog);
    void TakeTotalAsBase();
    void SetNewBaseWeightCommand();
    void ContinueItemCommand();
    void ActivateNibItemCommand(DeviceControlPacket* pData);
    void ScaleStatusCommand();
    void WarmstartRecoverCommand();
    void SaOverrideCommand();
    void SaOverrideItems();
    void SkipBaggingCommand();
    void EcologyBagCommand();
    // Pass-around items.
    void MarkPassAround(ItemMotionStr* Item);
    void CompletePassAround(ItemMotionStr* Item, CaptureLevelType::ContainedValues eLevel);
    void PassAroundTimeout(ItemMotionStr* Item, int nTimer);
    void PassAroundBagRemoval();
    void LogItemReject(ItemMotionStr* Item, const char* szTrace);
    // Force-validate mode and learning.
    void ForceValidateExtraItem();
    void AcceptLearnedItem(ItemMotionStr* Item);
    void LearnItemTimeout(ItemMotionStr* Item, int nTimer);
};

class ClientFriendlyMiniLaneItemHandler : public MiniLaneItemHandler
{
public:
    static const char* const REGISTER_FOR_SECURITY_MONITOR_MESSAGE;

    ClientFriendlyMiniLaneItemHandler(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~ClientFriendlyMiniLaneItemHandler() override;

    bool ProcessItemHandlerCommand(DeviceControlPacket* pData) override;
    void SendSecurityMonitorMessage(zelkString sMessage, int nMeasuredWeight, int nBaseWeight, bool bLogEvent) override;

protected:
    std::vector<zelkString> m_MessageRegistration;
};
