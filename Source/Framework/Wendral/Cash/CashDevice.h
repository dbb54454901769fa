// CashDevice: the base of every cash device of the lane (acceptors, dispensers, recyclers)
// and of the cash machine itself, CashDeviceManager. All cash devices of a lane live in one
// state device thread, the cash device thread; the manager gathers them and becomes their
// parent, and they call back into it through that pointer.
//
// A cash device has two sides, acceptor and dispenser, each with its own status block; only
// the sides the device has (m_IsAcceptor, m_IsDispenser, set by the concrete device's
// constructor) take the initialized and online values. It talks to its hardware through a
// transport (CashIOImplBase) chosen by maker name; without one every command does nothing
// and answers 0.
//
// The storage containers of the cash device thread are addressed as "//" + container name
// + path: "CashDevicesData" (working), "PersistedCashData" (persisted) and
// "CashMachineTemplates" (templates).
//
// Ownership: the device owns its transport; it does not own its parent.
// Threads: everything runs on the cash device thread.
#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "AcceptorWatch.h"
#include "BasicStatusType.h"
#include "CashDevicesType.h"
#include "CashMachineTimers.h"
#include "DeviceStatusListType.h"
#include "FrameworkDeviceBase.h"
#include "OptionView.h"
#include "PayoutDispenser.h"
#include "SpelgarEnums.h"
#include "SupportFunc.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class CashDeviceManager;
class DataStorageContainer;
struct SavedShare;
class CNLS;
class CassetteMapType;
class StatusDetailType;
class TokenMapType;
class CashIOImplBase;
class StateDeviceThread;

// One entry of a device's dispense, reject, low-threshold or cash-position list.
struct DenomDetailType
{
    int32_t denomination;
    int32_t count;
    int32_t AltCount;
};

// The bits of the cash devices' responses that the manager gathers in one set.
enum CashMachineDeviceStartupEvent
{
    CAD_BILL_ACCEPTOR_RESPONDED = 1,
    CAD_BILL_ACCEPTOR_OK = 2,
    CAD_BILL_ACCEPTOR_ERROR = 4,
    CAD_BILL_DISPENSER_RESPONDED = 8,
    CAD_BILL_DISPENSER_OK = 16,
    CAD_BILL_DISPENSER_ERROR = 32,
    CAD_COIN_ACCEPTOR_RESPONDED = 64,
    CAD_COIN_ACCEPTOR_OK = 128,
    CAD_COIN_ACCEPTOR_ERROR = 256,
    CAD_COIN_DISPENSER_RESPONDED = 512,
    CAD_COIN_DISPENSER_OK = 1024,
    CAD_COIN_DISPENSER_ERROR = 2048,
    CAD_BILL_DISPENSER_BUSY_STARTUP = 4096,
    CAD_DEVICE_FAILED_TO_RESPOND = 8192,
    CAD_SYSTEM_CHECKSUM_FAILED = 16384,
    CAD_SYSTEM_FAILED_TO_RESPOND = 32768
};

// The severities of cash device events.
enum CashDeviceEventSeverities
{
    DEVICE_EVENT_INFO = 1,
    DEVICE_EVENT_WARNING = 2,
    DEVICE_EVENT_ERROR = 3,
    DEVICE_EVENT_SEVERE = 4
};

class CashDevice : public FrameworkDeviceBase, public PayoutDispenser
{
public:
    // pSource: the cash device thread, not owned. Loads the "CashDevices" document.
    CashDevice(DeviceThreadBase* pSource, const char* SubSystem);
    // Deletes the transport and leaves its manager, which keeps no pointer to it after.
    ~CashDevice() override;

    bool CanAcceptCash() const { return m_IsAcceptor; }
    bool CanDispenseCash() const { return m_IsDispenser; }
    bool CanRecycleCash() const { return m_IsRecycler; }
    bool CanCashMultipath() const { return m_IsMultipath; }
    bool ManagesCashPosition() const { return m_MaintainsCashPosition; }

    // ---- What the payouts' book asks of it (PayoutDispenser.h) ----
    zelkString ShareName() override { return GetLogicalName(); }
    bool PaysOut() override { return CanDispenseCash(); }
    bool PaysCoins() override { return CashDeviceClass() == "Coin"; }
    zelkString AmountText(long lCents) override { return GetFormattedCurrencyString(lCents, true); }
    std::vector<long> ShareDenominations() override { return GetSortedCassetteValue(CashDeviceClass().c_str()); }
    zelkString PaidDetail() override { return GetDispensedDetail(); }
    zelkString RejectedDetail() override { return GetRejectDetail(); }
    void TellShareError(const char* szError, const Properties& vProperties, bool bAhead) override
    {
        SendCashDeviceErrorNaming(szError, vProperties, bAhead);
    }

    // ---- Replaced operations of the device base ----
    // Runs the base's port handling; a serial connect with a real port number points the
    // transport at the packet's source.
    bool ProcessSerialData(SerialDataPacket* pData) override;
    // Comm connect and disconnect: mark the port and point the transport at the packet's
    // source. True for those two packets.
    bool ProcessGenericPacket(EventPacket* pData) override;
    bool ProcessDirectXMLPacket(XMLEventPacket* pData) override;
    // One entry named and valued with the logical name.
    void GetDeviceList(ParameterList& pList) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    // The base's answer for the logical name as class and name; the arguments are ignored.
    zelkString GetSourceProxyName(const char* szDeviceClass, const char* szDeviceName) override;

    // ---- Added operations ----
    // The controlling thread as the state device thread it is; null otherwise.
    virtual StateDeviceThread* GetControlingPtr();
    // pObj: the manager, not owned; the device leaves its earlier manager. Null for none.
    virtual void SetParent(CashDeviceManager* pObj);
    virtual void SetDeviceInitialization();
    virtual void ResetAcceptor();
    virtual void ResetDispenser();
    virtual long EnableAcceptor();
    virtual long DisableAcceptor();
    virtual long ResetCashInputSequence();
    virtual long EndCashInputSequence();
    virtual long EnableDispenser();
    virtual long DisableDispenser();
    virtual long ProcessCashHardwareCommand(const zelkString& sCommand, const zelkString& sCommandData);
    virtual bool GetAcceptorDeviceOnline();
    // Only an acceptor takes the value; an acceptor left offline tells its parent
    // (SetAcceptorFail) on every call. Returns 1.
    virtual long SetAcceptorDeviceOnline(bool bVal);
    virtual bool GetDispenserDeviceOnline();
    // The same for the dispenser side (SetDispenserFail).
    virtual long SetDispenserDeviceOnline(bool bVal);
    // True when the dispenser side was set offline (by a status, a silence, a failed start, a
    // stopped dispense) and not back since; one whose state was never told is not offline.
    bool DispenserToldOffline();
    // Its device error naming OFFLINE went on to the application: a dispenser found well since
    // it was posted (and told back then, ahead of it) is told back online again, behind it.
    void OfflineTold();
    // Its word that it is back online ("BACK_ONLINE") went with a handling whose save failed:
    // the application still holds it offline. The OFFLINE it cleared is put back, so that the
    // next answer that finds it well tells it back. Cash thread.
    void BackOnlineNotTold();
    // Whether the device's error list holds that key.
    bool HoldsDeviceError(const char* szKey);
    // Whether it holds an error and every error it holds is one of these keys.
    bool HoldsOnlyDeviceErrors(std::initializer_list<const char*> keys);
    virtual bool GetAcceptorDeviceEnabled();
    virtual long SetAcceptorDeviceEnabled(bool bVal);
    virtual bool GetDispenserDeviceEnabled();
    virtual long SetDispenserDeviceEnabled(bool bVal);
    // True when either side is initialized.
    virtual bool GetDeviceInitialized();
    // Sets the sides the device has.
    virtual void SetDeviceInitialized(bool bVal);
    virtual void SetRespondedToDiagRequest(bool bVal);
    virtual bool GetRespondedToDiagRequest();
    virtual void SetRespondedToStatusRequest(bool bVal);
    virtual bool GetRespondedToStatusRequest();
    // A new transport from the devices factory's maker of that name replaces (and deletes)
    // the one held; an unknown name is logged and keeps the one held (or none).
    virtual void InitializeSupportObjects(const char* szFactoryMethod);
    virtual void RequestStatus();
    // The link to the hardware is back after a loss (the board plugged in again). An
    // acceptor asks for its status first, so that what it holds (a note in escrow whose
    // report was lost) is handled as any status; once that status is handled
    // (AcceptorStatusHandled) it is enabled or disabled again as it was last asked, since
    // a command sent while the link was down went nowhere. Nothing for a device that
    // accepts no cash.
    virtual void LinkBack();
    // The cash module answers again after a silence: bLong when it had been told not
    // answering (or a dispense of it in doubt), else silent past a reply's bound. What the
    // module may have changed meanwhile is learnt again; nothing by default.
    virtual void ModuleAnswersAgain(bool bLong) { (void)bLong; }
    // The cash module started afresh (its counters back at 0): what it told before of its
    // dispenses is void; nothing by default.
    virtual void ModuleStartedAfresh() {}
    // The port the device shares with the machine connected (the start-up's first connection
    // too); nothing by default.
    virtual void PortConnected() {}
    // The run's first connection of the port: the acceptor is disabled before anything else
    // (SendStartCommands; a note in escrow stacked first), since the lane stopped before may
    // have left it enabled, and it would take the next shopper's note before the enable for
    // her sale. The check ends with the status that answers the last of those commands; an
    // enable or disable already asked goes then. Nothing for a device that accepts no cash.
    void CheckAcceptorAtStart();
    // Whether the device tells the manager what it held from before the run's start
    // (CashDeviceManager::StartNotesShown); an acceptor enable waits for it.
    virtual bool ChecksNotesAtStart() const { return false; }
    // The start's disable went into a silent module, no status has answered it since and no
    // enable has gone: the acceptor may still be enabled from before, and what it reports now
    // may have been taken after the start, for no sale yet. So too from this start until its
    // check ends, when the lane before stopped so (the machine keeps that in its books). A
    // tender reported meanwhile carries it ("TakenBeforeStartDisable"), for its booking.
    bool TakesBeforeStartDisable();
    // The cash module sent a reply the lane could not take (the books not saved): it answers,
    // and the acceptor's wait for its own status is no silence of the module's.
    void CashModuleReplied();
    // Whether an enable or disable was ever asked of the acceptor (kept for LinkBack).
    bool AcceptorWasAsked() const;
    // Whether the one last asked was the enable.
    bool AcceptorAskedToEnable() const;
    // Whether the module has answered the enable or disable last asked since it went out
    // (only a watched acceptor knows; see WatchAcceptorReplies).
    bool AcceptorAskAnswered() const;
    // The bounds of the watch on an acceptor's commands: a command whose status has not come
    // within ulReplyMs has the acceptor's status asked, again every ulReplyMs; with no status
    // for ulSilentMs since the first unanswered command the module counts as not answering
    // (the acceptor offline, the application told), and is asked every ulPollMs after that.
    // An enabled acceptor with nothing awaited is asked ulPollMs after its last answer, and
    // that status is watched as a command's.
    using AcceptorReplyBounds = AcceptorWatch::Bounds;
    // The design's bounds stand until this; tests set them short.
    void SetAcceptorReplyBounds(const AcceptorReplyBounds& bounds);
    // Called by the concrete device after the transport is chosen: the dispensed amount
    // reset and the largest coin dispense from the configuration. Returns 1.
    virtual long Initialize();
    virtual void ProcessTimerEvent(CashMachineTimers Timer);
    virtual zelkString CashDeviceClass();
    virtual void RequestDeviceManagedTotals();
    virtual bool TotalsAreStale();
    virtual zelkString ProcessEventPacket(EventPacket* pEvent);
    // Whether the device's handling of that XML event is one save of the persisted cash data
    // with what the cash table does with what it reports (notes to reconcile kept as heard
    // and the application's hearing of them); false.
    virtual bool SavesXmlEventWhole(XMLEventPacket* pEvent);
    virtual zelkString ProcessDeviceData(unsigned char* pData, long nLength) = 0;
    using FrameworkDeviceBase::ProcessDeviceData;
    virtual CashMachineDeviceStartupEvent GetDeviceRespondedConst();
    // The engine's current state; VALUE_UNKNOWN without a state device thread.
    virtual CashMachineStates GetCashMachineState();
    // The number taken as it is.
    virtual CashMachineTimers IdentifyTimer(int nTimer);
    // The timer of that exact name; VALUE_UNKNOWN for any other text.
    virtual CashMachineTimers IdentifyTimer(const char* szTimer);
    // New state (interrupting), then the event unless it is unset, then the parent's last
    // error.
    virtual void ForceStateTransition(CashMachineStates cmState, CashMachineErrorEvents cmErrorEvent,
                                      CashMachineEvents cmEvent);
    // Posts an event packet of that id to the back of the device's own thread queue.
    virtual void SendStateEventMessage(const char* szEvent);
    virtual BasicStatusType* GetAcceptorDeviceStatusPtr();
    virtual BasicStatusType* GetDispenserDeviceStatusPtr();
    virtual DeviceStatusListType* GetDeviceErrorList();
    virtual DeviceStatusListType* GetDeviceWarningList();
    virtual void ResetDeviceResponse();
    virtual zelkString GetContainerTypeLabel();
    virtual CashMachineDeviceAcceptorStateEnum GetAcceptorState();
    virtual void SetAcceptorState(CashMachineDeviceAcceptorStateEnum newState);
    virtual CashMachineDeviceDispenserStateEnum GetDispenserState();
    virtual void SetDispenserState(CashMachineDeviceDispenserStateEnum newState);
    virtual long DispensedAmount();
    // What of the dispense in progress is neither known paid nor known unpaid (a dispenser
    // whose module did not answer in time); 0 for a device that always knows.
    virtual long DispenseInDoubt();
    // Whether the dispenser still awaits the answer to a dispense it sent (false for a
    // device that does not watch its answer): the machine does not decide before it came.
    virtual bool DispenseAnswerAwaited();
    // Whether a failed dispense left the dispenser stopped (it goes offline), rather than
    // short of cash and paying on; by default whenever it failed.
    virtual bool DispenserStopped();
    // A payout a stop cut off, at the next start: whether the dispenser can take up its
    // saved share (pShare; null when it sent nothing of the payout), asking its record
    // until it tells what became of it; and the take-up itself, the dispense awaited again
    // (or, bInDoubt, in doubt until settled). A device that keeps no record of its
    // dispenses cannot (false by default).
    bool CanTakeUpSavedDispense(const SavedShare* pShare) override;
    void TakeUpSavedDispense(const SavedShare* pShare, bool bInDoubt) override;
    // The dispense command just sent went nowhere (its handling's save failed and what it
    // posted was dropped); nothing by default.
    virtual void DispenseNotSent() {}
    // A grouped handling of the cash thread has begun (what it posts is held until its save),
    // and has ended: bSent false when its save failed and what it posted (the commands it made)
    // was dropped; nothing by default.
    virtual void HandlingPostsBegun() {}
    virtual void HandlingPostsEnded(bool /*bSent*/) {}
    virtual void ResetDispensedAmount();
    virtual zelkString GetPortID();
    virtual long GetDeviceInitializationTime();
    // The commands forward to the transport; without one they do nothing and answer 0.
    virtual long SendSimpleDeviceCommand(const zelkString& sCommandName);
    virtual long SendDeviceCommand(char Command, unsigned char* message, int length);
    virtual long SendDeviceCommandWithExtraInfo(char Command, unsigned char* message, int length,
                                                ParameterList* pParms);
    virtual long PollDeviceCommand(char Command, unsigned char* message, int length, bool bSendChangedOnly,
                                   bool bResendOnError, long lInterval, long timeout);
    virtual bool RetryAllowed();
    virtual void ResetIgnoreNextDisenseCommand();
    virtual long GetMaximumCoinDispense();
    virtual void RequestDispenseDetail();
    virtual void SetCustomProperties(EventPacket* evt);
    virtual bool IsDispenseDetailPending();
    virtual void SetDispenseDetailPending(bool bNew);
    virtual zelkString GetLowWarningLabel();
    virtual bool OverrideHardwareWarning(bool bEnable);
    virtual long Dispense(int Value);
    // The base only logs that a device must replace it; false.
    virtual bool SendRequestDispenseStatus();
    // The device's denomination document, "<media><kind> ContainerType=..." with one
    // "Denomination" per value, smallest first; a device that keeps no cash position of
    // its own has the manager's report hold an entry for each value.
    virtual void GetDenominationList(XMLDataWrapper* pData);
    // By-name workers; the defaults answer as the base device (see the source).
    virtual long UpdateStatus(ParameterList* pIn, bool bValidate);
    virtual long DeviceBusy(ParameterList* pIn, bool bValidate);
    virtual long ConfigResponse(ParameterList* pIn, bool bValidate);
    virtual long DispenseResponse(ParameterList* pIn, bool bValidate);
    virtual long UnsolicitedStatus(ParameterList* pIn, bool bValidate);
    virtual long CommandReject(ParameterList* pIn, bool bValidate);
    virtual long UpdateDispenseDetail(ParameterList* pIn, bool bValidate);
    virtual long UpdateCashPositionDetail(ParameterList* pIn, bool bValidate);
    bool PrepareForDispense() override;
    virtual zelkString UpdateRecyclerInformation();
    virtual void UpdateNoteDeviceSoftwareThresholds(XMLDataWrapper* pXML);
    virtual void UpdateCoinDeviceSoftwareThresholds(XMLDataWrapper* pXML);
    // Only the serial transport takes these; with any other they do nothing.
    virtual void SetSerialIOTimeout(long timeout);
    virtual void SetSerialMaxRetryCount(long maxretry);
    virtual void SetDuplicatePacketsAllowed(bool bAllowed);
    virtual void SetSendUpdatedTotalsOnChange(bool bSendUpdate);
    virtual bool GetSendUpdatedTotalsOnChange();
    virtual void ResetCachedDispenseError();
    virtual zelkString GetPersistDataPath(zelkString sPath);
    virtual zelkString GetWorkingPath(zelkString sPath);
    virtual zelkString GetTemplatesPath(zelkString sPath);
    virtual void AddSimpleDeviceCommand(const zelkString& sCommandName, char cmd);
    virtual void ClearSimpleDeviceCommands();
    virtual void SetDeviceID(char devId);
    // The amount in cents as the lane's currency text (with the symbol) or number text,
    // two decimals and thousands separators.
    virtual zelkString GetFormattedCurrencyString(long nValue, bool bIncludeSymbol);
    virtual void DetermineStateAction(DeviceStateEnum DeviceState);

    // ---- Status, errors and versions (CashDeviceStatus.cpp) ----
    // An error ("Severe") or warning ("Warning") entry with up to three parameters (null
    // or empty ones are left out); any other severity is logged and dropped, an equal
    // entry already listed only logged. With bSendMsg the manager is asked to list it and,
    // when it had no equal entry, a device event and an accounting entry follow.
    virtual void FullAddDeviceErrorDetail(const char* sSeverity, const char* sErrorKey, const char* sErrorMessage,
                                          const char* szParm1, const char* szParm2, const char* szParm3,
                                          bool bSendMsg, bool bCritical);
    // "Severe", the message as key and text.
    virtual void AddDeviceErrorDetail(const char* sErrorMessage, const char* szParm1 = nullptr,
                                      const char* szParm2 = nullptr, const char* szParm3 = nullptr,
                                      bool bSendMsg = true);
    virtual void AddDeviceErrorDetail(bool bCritical, const char* sErrorMessage, const char* szParm1,
                                      const char* szParm2, const char* szParm3, bool bSendMsg);
    // "Warning", the message as key and text.
    virtual void AddDeviceWarningDetail(bool bSendMsg, const char* sErrorMessage, const char* szParm1 = nullptr,
                                        const char* szParm2 = nullptr, const char* szParm3 = nullptr);
    // One new entry, the caller's; the given parameters are appended to sParameters, each
    // after the first position behind ", ".
    static StatusDetailType* CreateNewStatusDetail(zelkString& sParameters, const char* sSeverity,
                                                   const char* sErrorKey, const char* sErrorMessage,
                                                   const char* szParm1, const char* szParm2, const char* szParm3);
    // Status, severity and message count equal, and each parameter of the listed entry
    // equal to pDetail's at its place (message texts are not compared; a listed entry
    // without parameters matches).
    virtual bool CheckForDuplicateEntry(DeviceStatusListType& StatusList, StatusDetailType* pDetail);
    // Removes every error entry of that status; the others are kept as copies.
    virtual void RemoveDeviceErrorStatus(zelkString sErrorKey);
    // The text of the error-code file for the codes (-1: not given), most specific key
    // first; "Unknown Error Code ( .. )" when none is named.
    virtual zelkString LookupCashMachineErrorCode(int ErrorCode1, int ErrorCode2, int ErrorCode3);
    // The section of the error-code file for this kind of device.
    virtual zelkString GetHardwareLookupCode();
    virtual bool ProcessErrorStatus(unsigned char cStatus);
    // Formats the text, appends it to the chosen sides' general status and logs it with
    // the caller's file and line.
    virtual void LogStatusMessage(const char* sFile, long nLine, bool bAcceptor, bool bDispenser, const char* szMsg,
                                  ...) __attribute__((format(printf, 6, 7)));
    virtual void SetGeneralAcceptorStatus(zelkString sStatus);
    virtual void SetGeneralDispenserStatus(zelkString sStatus);
    // That side's non-empty texts joined with ",".
    virtual zelkString GetGeneralAcceptorStatus();
    virtual zelkString GetGeneralDispenserStatus();
    virtual void ClearStatusMessages();
    // Packets to the device's own thread (its state tables decide what follows).
    virtual void SendCashDeviceError(const char* szErrorStr);
    // The device error with further properties that name what went wrong (a note's
    // "NoteAmount" and "NoteDisplay", never the properties of a tender); bAhead: into the front
    // of the thread's queue.
    void SendCashDeviceErrorNaming(const char* szErrorStr, const std::vector<std::pair<const char*, zelkString>>& vNamed,
                                   bool bAhead = false);
    // The property of a device error that is money's word (notes to reconcile, a note not
    // credited): the cash table handles it in the save of what caused it, as a tender is
    // booked, so that what the device keeps of it and what the table does with it last
    // together.
    static constexpr const char* kMoneyNotCreditedProperty = "MoneyNotCredited";
    // Nothing while the cash machine is in "CMC_ERROR".
    virtual void SendCashDeviceWarning();
    virtual void SendCashDeviceHardwareMessage(const zelkString& sCashHardwareMessage,
                                               const zelkString& sCashHardwareState);
    virtual void SendDeviceOkEvent(unsigned int nStatus);
    // A device event of the condition that the severity maps to.
    virtual void LogCashDeviceEvent(int Severity, const char* FormatString, ...)
        __attribute__((format(printf, 3, 4)));
    virtual void ReportStatus();
    virtual void AddVersionInfo(const char* sVersionId, const char* sVersionData);
    // Here the collection ends at once with what is stored.
    virtual void RequestVersionInfo();
    virtual void VersionInfoCollectionComplete();
    // "name:text" pairs in name order, joined with ",".
    virtual zelkString GetFormattedVersionString();
    // Cash accounting entries: the cash machine stores the entry in the working data at
    // "/DBRequestData/CashAccountingLogEntry", then the templates' "AddCashAccountingInfo"
    // action runs to pass it on. Skipped while the machine has no database support.
    virtual void AddCashAccountingLog(CashAccountinglogEntryEnum LogType, const char* Param1, const char* Param2,
                                      const char* Param3, const char* Param4, const char* Param5);
    virtual void AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2,
                                                const char* Param3, const char* Param4, const char* Param5);

    // ---- Denominations, tokens, tendering and cash details (CashDeviceMoney.cpp) ----
    // The device's cassette map for szType (the media class when empty): the first whose
    // Type and Currency fit; null for none.
    virtual CassetteMapType* GetCassetteConfig(const char* szType);
    // Enabled token values of the device's token map, distinct, smallest first.
    virtual std::vector<long> GetRevSortedAcceptorDenominationValue(const char* szConfig);
    // Enabled cassette values of GetCassetteConfig(szConfig), distinct, smallest first.
    virtual std::vector<long> GetRevSortedDispenserDenominationValue(const char* szConfig);
    // The same above 0, largest first.
    virtual std::vector<long> GetSortedCassetteValue(const char* szConfig);
    virtual bool ValidatateCurrencyMap(const char* csMediaType, const char* csDefaultCurrency);
    // The token of byte Token (id "0x%02X") in the first token map of that type and
    // currency. A disabled token still answers (and is reported as a device event).
    virtual bool GetTokenValue(unsigned char Token, const char* csMediaType, const char* csDefaultCurrency,
                               int& nValue, zelkString& sDisplay);
    virtual bool GetTokenValue(unsigned char Token, int& nValue, zelkString& sDisplay);
    virtual zelkString FindTenderDisplaybyAmount(long Amount);
    // Whether the token of byte Token is in the device's own token map and enabled.
    virtual bool IsTokenEnabled(unsigned char Token);
    // 128 with the EnableCommand byte of every enabled token of the type's map ORed in.
    virtual unsigned char GetDeviceEnableCommand(const char* csMediaType);
    // "CashCollected" / "MultipleCashCollected" to the back of the device's own queue.
    virtual void TenderWithToken(long Amount, const zelkString& sDisplay);
    // The property of a "CashCollected" that names the note its device credits once.
    static constexpr const char* kTenderNoteIdProperty = "NoteId";
    // TenderWithToken for a note the device knows by an identity (non-empty), carried in the
    // tender so that its booking can keep it.
    void TenderIdentifiedNote(long Amount, const zelkString& sDisplay, const zelkString& sNoteId);
    virtual void MultipleTenderWithAmount(long Amount);
    // A tender or dispense result this device posted to its own thread is being booked:
    // what is written to the persisted cash data here is saved with the booking, in one
    // group; Booked tells whether that save held (false: nothing of it is kept). The base
    // keeps nothing.
    virtual void OwnMoneyReportBooking(EventPacket* pReport);
    virtual void OwnMoneyReportBooked(EventPacket* pReport, bool bSaved);
    // The part of DispenseAmount paid in notes (greedy, largest first or the parent's
    // override order); 0 without a parent.
    unsigned int ValueOfBillsToDispense(unsigned int DispenseAmount);
    // The rest in coin-cassette units (Factor, or DirectFactor on "vantrel").
    unsigned int ValueOfCoinsToDispense(unsigned int DispenseAmount);
    // The factor ValueOfCoinsToDispense divides by for that coin map (at least 1; 1
    // without a map).
    long CoinDispenseFactor(CassetteMapType* pMap);
    virtual void AddSoftwareLowThreshold(long denom, long count);
    virtual void SetSoftwareLowThreshold(long denom, long cnt);
    virtual bool CheckSoftwareLowThreshold(long denomination, long curCount);
    virtual bool ISSoftwareThresholdEnabled();
    // With cash tracking on, each cassette value's count in pCurrent (the report part whose
    // element is sRoot) against its threshold: a low one is marked with the cash machine
    // and warned of (sent once, while it was not yet marked); a recovered one is cleared.
    virtual void CheckSoftwareThresholds(XMLDataWrapper* pCurrent, zelkString sRoot);
    // The detail lists keep one entry per denomination, the last changed last. 1 when the
    // entry's counts changed.
    virtual int AddDispenseDetail(long denom, long cnt, long AltCnt, bool bSetNotAdd);
    virtual int UpdateCashPositionDetail(long denom, long cnt, long AltCnt, bool bSetNotAdd);
    virtual void AddRejectDetail(long denom, long cnt, long AltCnt, bool bSetNotAdd);
    virtual void ClearDispenseDetail();
    virtual void ClearCashPositionDetail();
    virtual void ClearRejectDetail();
    // "%d:%d:%d;" per entry ("%d:%d;" for rejects); "" for an empty list.
    virtual zelkString GetDispensedDetail();
    virtual zelkString GetCashPositionDetail();
    virtual zelkString GetRejectDetail();

    // The transport held; still the device's (may be null).
    CashIOImplBase* GetCashIOImpl() { return m_CashIOImpl; }

protected:
    // An option of the device's option view ("CashDeviceCurrency", "LaneHardwareFamily").
    virtual zelkString CashOption(const char* szName);
    // The first token map of that type for the currency; null (logged) for none.
    TokenMapType* FindTokenMap(const char* csMediaType, const char* csCurrency, bool bLogMissing = true);
    // A device control packet from the device's thread into the back of its own queue (bAhead:
    // its front).
    static void PostToOwnQueue(DeviceThreadBase* pThread, const char* szPacketId, const zelkString& sClass,
                               const zelkString& sName, const zelkString& sCommand,
                               const std::vector<std::pair<const char*, zelkString>>& vProperties,
                               bool bAhead = false);
    // The current state of the thread's state engine; empty without one.
    zelkString CurrentEngineState();
    // The acceptors' EnableAcceptor (true) and DisableAcceptor keep what was last asked of
    // them, for a link that comes back.
    void KeepAcceptorAsked(bool bEnable);
    // True from LinkBack, or from a status asked because the module did not answer, until
    // the acceptor's next status is handled; RecoveryCause says which ("while the link was
    // down", "while the cash module did not answer").
    bool RecoveryStatusDue() const { return m_acceptorWatch.RecoveryStatusDue(); }
    const char* RecoveryCause() const { return m_acceptorWatch.RecoveryCause(); }
    // The end of an acceptor's status handling: after a loss, or at the end of the start's
    // check, the enable or disable last asked goes again (nothing when neither was ever
    // asked); the manager hears what its acceptors' asks have come to.
    void AcceptorStatusHandled();
    // The commands of the start's check, each answered with a status, not kept as asked:
    // the disable in the base.
    virtual void SendStartCommands() { SendDisableCommand(); }
    // Sends the acceptor's disable command without keeping it as asked; nothing in the base.
    virtual void SendDisableCommand() {}
    // From CheckAcceptorAtStart until the status that answers its last command is handled;
    // StartCheckEnding: this status is that one (called while it is handled).
    bool StartCheckDue() const { return m_acceptorWatch.StartCheckDue(); }
    bool StartCheckEnding() const;
    // The acceptor's part of the start's check (the note acceptor's note from before).
    AcceptorWatch& StartCheckRecord() { return m_acceptorWatch; }
    // Whether the status being handled shows a note from before still in escrow or on its way
    // as the start's check ends; false in the base.
    virtual bool HoldsNoteFromBefore() const;
    // A board acceptor, whose module answers each of its commands with a status, watches
    // its commands with the timer nTimer (a number of its own, registered with the manager
    // here): each command sent while the port is online awaits a status. One that has not
    // come within the reply bound has the status asked, and once it comes the status is
    // handled as after a lost link (the note found out, the last ask sent again); a module
    // silent past the silence bound is told as not answering ("NOT_ANSWERING"), the
    // acceptor offline until it answers again.
    void WatchAcceptorReplies(int nTimer);
    // A status of the watched acceptor came; called before its errors are judged.
    void AcceptorStatusArrived();
    // True when Timer is the watch's own; its expiry is then handled.
    bool TakeAcceptorWatchTimer(const CashMachineTimers& Timer);
    // What names the note the acceptor holds, for the device error that tells of a module
    // that stopped answering ("NoteAmount", "NoteDisplay"); nothing in the base.
    virtual std::vector<std::pair<const char*, zelkString>> HeldNoteNaming();
    // True when the status last handled shows the acceptor enabled (bEnabled) or disabled:
    // it then confirms an enable (or disable) whose own answer is late or lost. False in the
    // base (a status that cannot show it).
    virtual bool StatusShowsAcceptor(bool bEnabled) const;
    // Log lines of the cash devices, at a level 1 to 4.
    void CashLog(int nLevel, const char* szFile, unsigned int nLine, const char* szFormat, ...)
        __attribute__((format(printf, 5, 6)));
    // The persisted cash data of the cash thread; null without it.
    DataStorageContainer* PersistedContainer();
    // The input check of the by-name reply worker szWorker: its list holds "EventPacket" and,
    // with bWithState, "DeviceState". What the worker answers at once: 0 when the inputs are
    // refused (logged with the reason), 1 when it is only asked to validate; none when it acts.
    std::optional<long> ReplyInputsAnswer(ParameterList* pIn, bool bValidate, const char* szWorker,
                                          bool bWithState = true);

    // Number and currency formatting in the lane's locale.
    std::unique_ptr<CNLS> m_nls;
    ZelkQuor::SyncMap<zelkString, zelkString> m_VersionMsgList;
    CashDeviceManager* m_Parent;
    BasicStatusType m_AcceptorDeviceStatus;
    BasicStatusType m_DispenserDeviceStatus;
    // Whether the dispenser side's online state was set after the constructor's default.
    bool m_bDispenserOnlineTold = false;
    zelkString m_csCashDeviceClass;
    CashDevicesType m_CashDevices;
    SupportFunc m_supportFunc;
    bool m_RespondedToStatusRequest;
    bool m_RespondedToDiagRequest;
    DeviceStatusListType m_DeviceErrorList;
    DeviceStatusListType m_DeviceWarningList;
    CashMachineDeviceStartupEvent m_DeviceRespondedConst;
    zelkString m_WorkingData;
    zelkString m_PersistData;
    zelkString m_Templates;
    zelkString m_PortID;
    // Owned.
    CashIOImplBase* m_CashIOImpl;
    OptionView m_Config;
    bool m_IsAcceptor;
    bool m_IsDispenser;
    bool m_IsRecycler;
    bool m_IsMultipath;
    bool m_MaintainsCashPosition;
    long m_MaxCoinDispense;
    bool m_bRetryAllowed;
    bool m_bDispenseDetailPending;
    bool m_bIgnoreNextDisenseCommand;
    zelkString m_SystemNumericFormat;
    long m_DispensedValue;
    zelkString m_sLocale;
    int m_DispenseBusyCount;
    bool m_bSendUpdatedTotalsOnChange;
    std::vector<DenomDetailType> m_DispenseDetailList;
    std::vector<DenomDetailType> m_RejectDetailList;
    std::vector<DenomDetailType> m_LowThresholdList;
    std::vector<DenomDetailType> m_CashPositionList;

private:
    void InitializeLocalData();

    // What the acceptor keeps of its module's word (AcceptorWatch.h).
    AcceptorWatch m_acceptorWatch;
    // A command went out through the transport.
    void AcceptorCommandSent();
    void ArmAcceptorWatch(unsigned long ulLength);
    // What was sent is not awaited any more (it went nowhere, or is asked after).
    void ForgetUnansweredCommands();
    // An enabled acceptor with nothing awaited has its status asked ulPollMs after the last answer.
    void ArmIdlePoll();
    void PollIdleAcceptor();
    void AcceptorWatchExpired();
    void ReportAcceptorNotAnswering(long lSilentMs);
    // The status asked next is handled as after a loss, for that cause.
    void AskStatusAfterLoss(const char* szCause);
    void TellManagerOfAcceptorAsks();
    // After a loss, or at the end of the start's check: the enable or disable last asked goes again.
    void SendAskAgain();
    void RecoverAfterLoss(bool bShown);
};
