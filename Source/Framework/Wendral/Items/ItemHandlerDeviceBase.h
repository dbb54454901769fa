// ItemHandlerDeviceBase: the base of every item handler, the device that follows each
// item a shopper scans until the bagging-area security has a verdict on it. It runs in one
// device thread and talks to the security-module board on port 6 (the scale, the EAS
// antenna, the board itself and the item-handler sub-devices) and to the controlling
// application in device control packets of device class "ItemHandler".
//
// Ownership: a lane derives from the base, owns its item records and its control record
// (each derived from the records below) and installs the control record with
// SetItemControl in its constructor, before InitializeDevice runs. The base never makes or
// deletes records; it owns, in each item record, the four objects the record points to
// (ItemLog, SecPtr, PosPtr, ValidationDataPtr) and deletes them when the record is
// removed. It owns its validation support, its sub-devices, its locale object and its
// simulated-responses document.
//
// Start-up with the board: "OPEN_LANE_INIT" opens port 6; a status request for
// "ItemHandler" asks the board for its version ('Z' '2'); the version reply posts
// "INTERFACE_READY" to the handler itself and readies the devices; the application's
// "INTERFACE_READY" ends the start-up (EXIT_LANE_STARTUP) or, after a communication
// error, enters force-validate mode.
//
// Threads: constructed, called and deleted by its device thread only. Timer expiries and
// simulated board answers come back as packets on the same queue; nothing is locked.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CaldenEnums.h"
#include "CommandMap.h"
#include "DevicePacket.h"
#include "FrameworkDeviceBase.h"
#include "ItemHandlerDeviceContainer.h"
#include "OptionView.h"
#include "SpelgarEnums.h"
#include "ZelkString.h"

class AddItemResponseType;
class CNLS;
class DeviceControlPacket;
class DevicePacket;
class EventPacket;
class ItemHandlerLogDataType;
class ItemHandlerSupport;
class ItemSecuritySurrogateDevice;
class ParameterList;
class SecurityRecordType;
class SecurityValidationDataType;
class TimerEventPacket;
class XMLDataWrapper;
// The mini lane's late item security record; the base only passes it on.
struct LastItemSecurity;

// The item handler's trace switches of the device library: DebugItemHandler writes the
// entry and exit records at level 4; bDStd (ScannerScaleSupport.h) echoes selected steps
// to standard output.
extern bool DebugItemHandler;

class ItemHandlerDeviceBase : public FrameworkDeviceBase
{
public:
    // ---- Records ----

    // One motion event of an item; also the control record's current event.
    struct MotionControlEventStr
    {
        bool Active = false;
        MotionEventBaseEnum Motion;
        int32_t EventData = 0;
        int32_t EventTime = 0;
    };

    static constexpr int MAX_MOTION_HISTORY = 40;

    // One item in the bagging-area process. A lane's own item record derives from it.
    struct ItemMotionBaseStr
    {
        ItemMotionBaseStr();
        virtual ~ItemMotionBaseStr() = default;
        // Exists so that the lanes' records are polymorphic.
        virtual void dummy() {}

        bool RecordActive = false;
        zelkString ProxyName;
        zelkString RequestID;
        uint32_t IHItemIndex = 0;
        ItemTypeDefinitionEnum ItemType;
        bool Override = false;
        bool OverrideIgnoreEvents = false;
        bool HandScannerInput = false;
        bool MobileTerminalInput = false;
        int32_t CurrentState = 0;
        uint32_t ItemTimeoutID = 0;
        bool OverrideWeightSecurityWithPosWeight = false;
        MotionControlEventStr MotionHistory[MAX_MOTION_HISTORY];
        int32_t HistoryCount = 0;
        ItemValidationStatusType AbortReason;
        // Owned by the base; deleted when the record is removed.
        ItemHandlerLogDataType* ItemLog = nullptr;
        SecurityRecordType* SecPtr = nullptr;
        AddItemResponseType* PosPtr = nullptr;
        SecurityValidationDataType* ValidationDataPtr = nullptr;
    };

    // The lane control record. A lane's own control record derives from it and holds the
    // state and action objects the pointers lead to.
    struct ItemControlBaseStr
    {
        virtual ~ItemControlBaseStr() = default;

        ItemHandlerBaseStateEnum* StatePtr = nullptr;
        ItemHandlerBaseStateEnum* ReturnStatePtr = nullptr;
        ItemHandlerBaseStateEnum* PreScanReturnStatePtr = nullptr;
        ItemHandlerBaseStateEnum* RecoveryReturnStatePtr = nullptr;
        MotionControlEventStr CurrentEvent;
        ItemHandlerActionBaseEnum* ActionPtr = nullptr;
        ItemHandlerActionBaseEnum* NewActionPtr = nullptr;
        SecurityModeEnum SecurityMode;
        bool DelayedSaExit = false;
        bool ControllingSourceConnected = false;
        bool CommError = false;
        bool ScannerEnabled = false;
        char WeightStatus = '1';
        int32_t TotalWeight = 0;
        bool PowerFailedEvent = false;
        int32_t NumItems = 0;
        bool ValidatedItemsInTheOrder = false;
        uint32_t IHItemCount = 0;
        // Not owned: the lane's records.
        ItemMotionBaseStr* LinkedItem = nullptr;
        std::vector<ItemMotionBaseStr*> Item;
    };

    // One item-handler sub-device: its board letter, its device class and the object.
    struct IHDeviceStr
    {
        char devId = 0;
        zelkString DeviceClass;
        ItemSecuritySurrogateDevice* devPtr = nullptr; // owned; none when the class is unknown
    };

    // One item timer the handler has started.
    struct SetTimerStr
    {
        uint32_t TimerId;
        uint32_t TimerLen;
    };

    // Why a mode request was refused.
    enum IhNakReason
    {
        IHNR_Default = 0,
        IHNR_ThrowThru = 1,
        IHNR_BAF = 2,
        IHNR_ActiveItem = 3,
        IHNR_ClearingBelts = 4
    };

    // ---- Board sub-commands ----
    static constexpr char SEC_SCALE_REQUEST_WEIGHT = '0';
    static constexpr char SEC_SCALE_REZERO_SCALE = '1';
    static constexpr char SEC_SCALE_NET_MODE = '2';
    static constexpr char SEC_SCALE_GROSS_MODE = '3';
    static constexpr char SEC_SCALE_CONTINUOUS_UPDATE_MODE = '4';
    static constexpr char SEC_SCALE_NORMAL_UPDATE_MODE = '5';
    static constexpr char SEC_SCALE_SET_CALIBRATE_WEIGHT = '6';
    static constexpr char SEC_SCALE_EU_CONTINUOUS_MODE = '7';
    static constexpr char SEC_SCALE_EU_NORMAL_MODE = '8';
    static constexpr char SEC_SCALE_REPORT_STABLE_ONLY = 'B';
    static constexpr char SEC_SCALE_REPORT_UNSTABLE = 'C';
    static constexpr char SEC_SCALE_REQUEST_SCALE_TYPE = 'D';
    static constexpr char SEC_MOD_RESET = '1';
    static constexpr char SEC_MOD_REQUEST_VER_NO = '2';
    static constexpr char SEC_MOD_SOFT_RESET = '3';
    static constexpr char SEC_MOD_ROM_CHECKSUM_TEST = '4';
    static constexpr char SEC_MOD_RAM_NON_DESTRUCT_TEST = '5';
    static constexpr char SEC_MOD_ONLINE = '6';
    static constexpr char SEC_MOD_TRACING = 'F';

    // ---- Timers ----
    static constexpr unsigned int LANE_SM_STARTUP_TIMER = 38;
    static constexpr unsigned long LANE_SM_STARTUP_TIMER_LENGTH = 30000;
    static constexpr unsigned int EAS_RED_LIGHT_TIMER = 72;
    static constexpr unsigned int PLAYBACK_TIMER = 501;

    // The board's port of the security sensors and item messages, and its packet-data
    // command.
    static constexpr int SECURITY_SENSOR_PORT = 6;
    static constexpr unsigned char BOARD_PACKET_DATA = 6;
    static constexpr unsigned char BOARD_COMM_ERROR_REPORT = 15;

    // ---- Item-handler message and command names (each its own name) ----
    static const char* const CANCEL_SHOPPER_ENTRY_DIALOGS_MSG;
    static const char* const DISABLE_ITEM_PROCESSING_MSG;
    static const char* const READY_NEXT_ITEM_MSG;
    static const char* const BELTS_CLEAR_MSG;
    static const char* const POWER_EVENT_CASHIER_REQUIRED_MSG;
    static const char* const ITEM_SCANNED_MSG;
    static const char* const ITEM_OVERRIDE_MSG;
    static const char* const SECURITY_RECORD_RECEIVED_MSG;
    static const char* const POS_ITEM_RECEIVED_MSG;
    static const char* const ABORT_ITEM_MSG;
    static const char* const ITEM_TYPE_CHANGED_MSG;
    static const char* const ASSISTANT_CARD_SCANNED_MSG;
    static const char* const START_TENDER_MODE;
    static const char* const STOP_TENDER_MODE;
    static const char* const START_SA_MODE;
    static const char* const STOP_SA_MODE;
    static const char* const ITEM_PURCHASE_STARTED_MSG;
    static const char* const CANCEL_ITEM_PURCHASE_MSG;
    static const char* const CONFIG_CHANGED_MSG;
    static const char* const PLAY_NOT_ON_BELT_AUDIO1_MSG;
    static const char* const PLAY_NOT_ON_BELT_AUDIO2_MSG;
    static const char* const POWER_STATUS_MSG;
    static const char* const POWER_EVENT_CLEARED_MSG;
    static const char* const FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG;
    static const char* const SUSPEND_OPERATION;
    static const char* const RESUME_OPERATION;
    static const char* const START_SA_RESPONSE;
    static const char* const STOP_SA_RESPONSE;
    static const char* const START_TENDER_RESPONSE;
    static const char* const STOP_TENDER_RESPONSE;
    static const char* const CLEAR_EAS_PROCESS;

    // ---- Command tables (fixed data; each ends with an all-zero row) ----
    static const CommandMap RequestStatusCommandTable[];
    static const CommandMap SendDataCommandTable[];

    // pSource: the device thread, not owned. The first form makes its own validation
    // support through the devices factory; the second takes over pSupport.
    ItemHandlerDeviceBase(DeviceThreadBase* pSource, const char* SubSystem);
    ItemHandlerDeviceBase(DeviceThreadBase* pSource, const char* SubSystem, ItemHandlerSupport* pSupport);
    // Deletes the sub-devices, the support, the locale and the simulated responses; no
    // item record, no control record, no timer.
    ~ItemHandlerDeviceBase() override;

    // ---- Framework operations the handler replaces ----
    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    void RegisterSourceProxy(const char* szDeviceClass, const char* szDeviceName, const char* szProxyName) override;
    zelkString GetSourceProxyName(const char* szDeviceClass, const char* szDeviceName) override;
    bool GetDeviceEnabled(const char* szDeviceClass, const char* szDeviceName) override;
    bool ManagePortStatus(EventPacket* pData) override;
    // The framework's per-device routing; a packet whose device's proxy is "ALL" (the
    // item handler once an item-handler proxy registered) goes to every item-handler
    // proxy. Takes pMsg.
    void SendMessageToSource(DeviceControlPacket* pMsg, bool bForceAll, bool priority) override;

    // ---- The handler's own operations, in slot order ----
    // Copies pEvt to every item-handler proxy, or hands it to the thread's sources when
    // none is registered; takes pEvt. Always true.
    virtual bool SendItemHandlerMessageOnly(EventPacket* pEvt);
    // The status document to SourceID, or to the item-handler receivers when empty.
    virtual void SendItemHandlerStatusMessage(zelkString SourceID);
    // Not owned.
    virtual OptionView* GetConfig();
    using FrameworkDeviceBase::SendMessageToSource;
    // Both take pMsg.
    virtual void SendMessageToSource(DeviceControlPacket* pMsg, bool bForceAll);
    virtual void SendMessageToSource(const char* szProxyName, DeviceControlPacket* pMsg);
    // The lane's; none in the base.
    virtual LastItemSecurity* GetLateItemSecurityPtr();
    virtual bool TimerSet(unsigned int TimerId, unsigned long TimerLen);
    virtual void AddTimerSet(unsigned int TimerId, unsigned long TimerLen);
    virtual void RemoveTimerSet(unsigned int TimerId);
    virtual void LoadIHDevices();
    virtual void InitRecovery();
    virtual int GetRecoveryReturnState(ItemHandlerBaseStateEnum* pStatePtr) = 0;
    virtual zelkString GetMeasuredWeightDisplay(ItemMotionBaseStr* Item);
    virtual zelkString GetValidationMessage(ItemValidationStatusType eStatus);
    virtual bool CheckForPurchaseStartedValid();
    virtual void ExitPrescanState();
    virtual void TransitionPreScanState();
    virtual int GetMaxItemLen();
    virtual void LogItemHandlerDebugEvents(const char* format, ...);
    virtual void LogItemHandlerEvent(SystemEventIdEnum EventId, bool bSystemHalted, ItemMotionBaseStr* Item,
                                     const char* format, ...);
    // pControl: the lane's, not owned.
    virtual void SetItemControl(ItemControlBaseStr* pControl);
    virtual void ProcessScaleData(ItemHandlerDeviceContainer::SecModItemWeightMsgStr* pMsg);
    virtual void ProcessSecurityModuleData(ItemHandlerDeviceContainer::SecModSystemMsgStr* pMsg);
    virtual SecurityModeEnum GetSecurityMode();
    virtual void EnableScannerImpl();
    virtual void DisableScannerImpl();
    virtual void InitItemStructure(SecurityModeEnum eMode);
    virtual void SendMsg2Ctrl(const char* szMsg, const char* szProxyName);
    virtual bool SendLogMsg2Ctrl(ItemMotionBaseStr* Item, const char* szRequestId, ItemValidationStatusType eStatus);
    // One command to the board on port 6; an empty thread name sends it to the
    // security-module thread that announced the board.
    virtual void SendMsg2SecModule(char Peripheral, char Command, zelkString altThread);
    virtual void Simulate_SecurityModule_Response(int nResponse);
    // An item command of the application; true when fully handled. pData stays the
    // caller's; a loaded security record or sale document is taken from it (the packet then
    // holds none).
    virtual bool ProcessItemHandlerCommand(DeviceControlPacket* pData);
    // Frees the item's security record, sale response, validation data and (valid) log
    // record and closes the gap in the item list; the record itself stays the lane's.
    virtual void RemoveItemRecord(const char* szRequestId);
    virtual ItemMotionBaseStr* ActivateItemRecord(const char* szRequestID, const char* szProxy) = 0;
    virtual bool StartNewItemHandling(ItemMotionBaseStr* Item);
    virtual ItemMotionBaseStr* GetItemIndex(const char* szRequestId);
    virtual int FixHeightMax(int nHeight, bool bFlag);
    virtual int FixHeightMin(int nHeight, bool bFlag);
    // pSec: taken by the item record found.
    virtual ItemMotionBaseStr* SetItemSecurity(const char* szRequestId, const char* szSource, SecurityRecordType* pSec);
    virtual void UpdateCurrentEvent(int Event, int EventData, int Time) = 0;
    virtual void AbortItem(ItemMotionBaseStr* Item) = 0;
    virtual void UpdateItemWeight(char WeigherStatus, int TotalWeight, int time) = 0;
    virtual void InitForceValidateModeImpl(bool recover, const char* szFile, long lLine);
    virtual bool CurrentEventActive() = 0;
    virtual bool SetDevicesReady();
    virtual void ItemSecurity(ItemMotionBaseStr* Item) = 0;
    virtual void MotionControlImpl(const char* szFile, long lLine) = 0;
    virtual void InitIdleMode(bool bForceReset);
    virtual bool SendDeviceDataCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                       const zelkString& Command);
    virtual bool SendStatusRequestCommand(const zelkString& DeviceClass, const zelkString& DeviceName,
                                          const zelkString& Command);
    virtual zelkString GetItemHandlerDeviceStatus(int eState);
    virtual void ProcessPlayBackTimer();
    virtual int GetNextPlaybackCount();
    virtual void StartPlaybackSequence();
    virtual void RegisterItemHandlerProxy(zelkString sProxyName);
    virtual int GetInactiveStateValue() = 0;
    // Always 0, which callers store back as the item's ItemTimeoutID.
    virtual unsigned int KillItemActionTimer(unsigned int TimeoutID);
    // The id type + (index mod 3); set once unless already running with that length.
    virtual unsigned int SetItemActionTimer(unsigned int TimeoutType, unsigned int Index, unsigned long TimerLength);
    virtual void ProcessEASData(ItemHandlerDeviceContainer::SecModItemMsgStr* pMsg);

    // ---- Non-virtual ----
    // Records a motion event on Item (none: unlinks the current item).
    void AddEvent(ItemMotionBaseStr* Item, MotionEventBaseEnum Event, int32_t EventData, int32_t EventTime);
    // INACTIVE for the lane's own inactive state, else eState.
    int GetBaseViewOfItemHandlerState(int eState);
    void SendModeResponseMsg2Ctrl(const char* ResponseType, bool Acknowledge, IhNakReason Reason,
                                  zelkString sReturnState);

protected:
    // Force-validate with recovery, and a lane whose transaction ended: logs or throws
    // away each open item and removes it (ItemAdmission.cpp).
    void SettleOpenItemsForRecovery();
    // A device error of class and name "ItemHandler" on port 6, routed by the device's
    // proxies.
    void PostItemHandlerError(int nErrorNum, const char* szKey, const char* szMessage, long nLine);
    // With "EnableDeviceDataCapture", the packet written to the next numbered capture file.
    void CaptureDeviceData(DevicePacket* pData);
    // The first sub-device of that class that has an object; none otherwise.
    ItemSecuritySurrogateDevice* FindSubDevice(const zelkString& strClass);
    // The lane's state and actions through the control record.
    int LaneState();
    int LaneAction();
    void SetLaneActions(int eAction);
    // Logs, at level 1, that every full-security item skips its weight check (the lane
    // type or the check percentage rules out every check), judged on the configured
    // security mode; true when logged. At start and after a configuration change.
    bool WarnWhenEverySecurityCheckIsSkipped();

    ItemControlBaseStr* m_ItemControlPtr;
    OptionView m_Config;
    std::vector<zelkString> m_ItemHandlerProxies;
    std::vector<SetTimerStr> m_SetTimerList;
    std::vector<CommandMap> m_CachedCommands;
    int32_t m_nPlayBackCount;
    bool m_bInPlayBackMode;
    bool m_bOperationSuspended;
    bool m_bInitializationStarted;
    bool m_bRequestStatusOnConnect;
    bool m_bRequestWeightPending;
    std::unique_ptr<CNLS> m_nls;
    std::unique_ptr<XMLDataWrapper> m_SimulatedSecurityResponses;
    std::unique_ptr<ItemHandlerSupport> m_IH_Support;
    std::vector<IHDeviceStr> m_IHDevices;
    std::map<zelkString, std::map<zelkString, bool>> m_bEnabledDevices;
    zelkString m_sConveyorSecurityModuleThread;
    bool m_bConveyorOnline;
    int32_t m_nConveyorAddress;

private:
    // The item commands of ProcessItemHandlerCommand (ItemCommands.cpp), one per command;
    // each returns the command's result.
    bool ItemPurchaseStartedCommand();
    bool CancelItemPurchaseCommand();
    bool ItemScannedCommand(DeviceControlPacket* pData);
    bool SecurityRecordReceivedCommand(DeviceControlPacket* pData);
    bool PosItemReceivedCommand(DeviceControlPacket* pData);
    bool ItemTypeChangedCommand(DeviceControlPacket* pData);
    bool AssistantCardScannedCommand();
    bool AbortItemCommand(DeviceControlPacket* pData);
    bool StartSaModeCommand();
    bool StopSaModeCommand();
    bool StartTenderModeCommand();
    bool StopTenderModeCommand();
    bool SuspendOperationCommand();
    bool ResumeOperationCommand();
    bool ClearEasProcessCommand();
    // A device error of class and name "ItemHandler", port 0, number 0, to sTarget (empty:
    // by the device's routing).
    void ReportItemCommandError(const zelkString& sTarget, const char* szKey, const char* szMessage, long nLine);
    zelkString LaneStateName();
    void SetLaneState(int eState);
    int LaneReturnState();
    void SetLaneReturnState(int eState);
    int ReturnStateAfterTendering();

    void ConstructCommon(ItemHandlerSupport* pSupport);
    bool DispatchItemMessage(DevicePacket::DataMsgStr* pRecord, bool& bHandled);
};
