// CashDeviceManager: the lane's one cash machine. It is the device of the cash device
// thread (a state device thread) and itself a cash device; the thread's other cash devices
// are workers of the same thread, which the manager gathers by logical name as its member
// devices, becoming their parent. It addresses them by media class ("Note", "Coin", "ALL"
// where allowed) and by side (CashDeviceType), and answers for all of them together.
//
// The manager does not own its members: they belong to the thread's worker list. Every
// walk over them copies the member map under its lock and calls the members unlocked, in
// logical-name order; an exception of one member is swallowed and the walk goes on.
//
// Threads: everything runs on the cash device thread.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "BooksSaving.h"
#include "CashDevice.h"
#include "PayoutBook.h"
#include "SpelgarEnums.h"
#include "SyncContainers.h"
#include "TenderBook.h"
#include "ZelkString.h"

class DeviceControlPacket;
class DataStorageContainer;
class DevicePacket;
class XMLDataWrapper;
class CashReportBooking;

// Selects member devices by side; the media class is given separately.
enum CashDeviceType
{
    ACCEPTOR_AND_NO_DISPENSER = 0,
    DISPENSER_AND_NO_ACCEPTOR = 1,
    ACCEPTOR_AND_DISPENSER = 2,
    ACCEPTOR_AND_DONT_CARE = 3,
    DISPENSER_AND_DONT_CARE = 4,
    ACCEPTOR_OR_DISPENSER = 5
};

// What the board's cash system module reported about itself.
struct SystemSpecificDataStruct
{
    char CAD_SystemVersionNumber[5];
    char CAD_SystemVersionDate[9];
    bool CAD_ChecksumValid;
    char CAD_SystemChecksum[6];
};
typedef SystemSpecificDataStruct SystemSpecificData;

// One error entry of the cash machine; the list holds no two with all five texts equal.
struct ErrorEntryStruct
{
    zelkString ErrorKey;
    zelkString DeviceName;
    zelkString sParam1;
    zelkString sParam2;
    zelkString sParam3;
};

class CashDeviceManager : public CashDevice
{
public:
    // Made by the devices factory's maker "GetNewCashDeviceManager"; pSource is the cash
    // device thread, not owned.
    CashDeviceManager(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    // Empties the member map; the members are not deleted, and have no parent after.
    ~CashDeviceManager() override;

    // A device that takes this manager as its parent, and one that leaves it (destroyed or
    // given another parent): it is no longer a member, nor registered for any timer.
    // Called by CashDevice::SetParent.
    void AdoptMember(CashDevice* pDevice);
    void ForgetMember(CashDevice* pDevice);

    // ---- Replaced operations ----
    // Gathers the members, chooses the manager's transport, registers its timers and
    // initialises every member.
    void InitializeDevice(zelkString strInitializeString) override;
    // The base's port handling, then the manager's port state to every member without a
    // port of its own; when the port connects again after a loss, each of those members
    // hears of it (LinkBack), and at its first connection each that was asked nothing yet
    // (PortConnected).
    bool ProcessDeviceData(DevicePacket* pData) override;
    zelkString ProcessDeviceData(unsigned char* pData, long nLength) override;
    // The members' logical names, then "CashDeviceManager".
    void GetDeviceList(ParameterList& pList) override;
    // Also a packet whose device class is a member's logical name; never a broadcast.
    bool IsControlPacketValidForDeviceList(DeviceControlPacket* p, bool& bBroadcastByClass) override;
    bool GetDeviceInitialized() override;
    void SetDeviceInitialized(bool bVal) override;
    void RequestStatus() override;
    long Initialize() override;
    void ResetDeviceResponse() override;
    // Intake (CashDeviceIntake.cpp): a packet goes to the member of its device name, port
    // or connection; a cash-port reply is checked, acknowledged and routed by its letter.
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessSerialData(SerialDataPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    bool ProcessDirectXMLPacket(XMLEventPacket* pData) override;
    // A duplicate reply, or one whose number could not be saved, is acknowledged and not
    // routed: a member must never act on the same reply twice. The kept number and what
    // the reply changed are saved in one grouped save; the acknowledgement follows it.
    zelkString FilterDeviceData(DevicePacket* pData) override;
    // A cash-port reply's whole handling is one save of the persisted cash data; a failed
    // save acknowledges the number kept before. So is the handling of a tender, a session's
    // coin-in detail, a note dispenser's interim report, a dispense result or a settlement
    // ("CashCollected", "MultipleCashCollected", "CashInDetailCollected",
    // "InterimNoteDispenseComplete", "DispenseChangeComplete", "DispenseChangeFailed",
    // "DispenseChangeSettled") that the thread's devices posted to it, and a device error of
    // theirs that is money's word (CashDevice::kMoneyNotCreditedProperty); none of those
    // is a reply: its failed save acknowledges nothing and leaves the last reply's check.
    DataStorageContainer* HandlingSaveGroup(EventPacket* pEvent) override;
    // A dispenser's word that it is back online, made in such a handling (IsOwnDispenserBack).
    bool HandledWithHoldingSave(EventPacket* pEvent) override;
    void HandlingSaveBegun(EventPacket* pEvent) override;
    void HandlingSaveEnded(EventPacket* pEvent, bool bSaved) override;
    // A member's OFFLINE, told with the errors it held when posted, may be handled after a
    // reply queued ahead of it found the member well and told it back online (inside that
    // reply's save): the member then tells it back again, behind it (OwnOfflineTell).
    void PacketHandled(EventPacket* pEvent) override;
    // A payout being paid holds the stop until its report is made (TakePayoutReport).
    bool MustFinishBeforeShutdown() override { return m_payouts.Paying(); }
    bool MayStartWorkBeforeShutdown() override { return true; }
    bool IsOwnMoneyReport(EventPacket* pEvent);
    // A device error of the thread's devices that is money's word.
    bool IsOwnMoneyError(EventPacket* pEvent);
    // A dispenser of the thread's that is told back online ("BACK_ONLINE").
    bool IsOwnDispenserBack(EventPacket* pEvent);
    // The member whose device error, posted by the thread's devices, names OFFLINE among the
    // errors it held ("ErrorKeys"), or null.
    CashDevice* OwnOfflineTell(EventPacket* pEvent);
    zelkString FilterSerialData(SerialDataPacket* pData) override;
    // The member whose port id equals the packet's "ConnectionId" parses the XML event.
    zelkString FilterXMLData(XMLEventPacket* pData) override;
    // The manager's own cash timers (start-up and status rounds).
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    // Reply workers: the call goes to every member whose short class name is the event's
    // "TargetDeviceClass"; the last result counts.
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    long ConfigResponse(ParameterList* pIn, bool bValidate) override;
    long DispenseResponse(ParameterList* pIn, bool bValidate) override;
    long UnsolicitedStatus(ParameterList* pIn, bool bValidate) override;
    long DeviceBusy(ParameterList* pIn, bool bValidate) override;
    long CommandReject(ParameterList* pIn, bool bValidate) override;
    long UpdateCashPositionDetail(ParameterList* pIn, bool bValidate) override;
    long UpdateDispenseDetail(ParameterList* pIn, bool bValidate) override;

    // ---- Failure flags ----
    virtual bool GetAcceptorFail();
    virtual void SetAcceptorFail(bool bVal);
    virtual bool GetDispenserFail();
    virtual void SetDispenserFail(bool bVal);
    virtual bool GetForceCashMaint();
    virtual void SetForceCashMaint(bool bVal);

    // ---- Member lookup ----
    // The first member of that media class (exact) that the side selects; null for none.
    virtual CashDevice* GetDevicePtr(const char* csDeviceClass, CashDeviceType cdType);
    // The member of that logical name; the last in map order for equal names.
    virtual CashDevice* GetDevicePtrByName(const char* csLogicalName);

    // ---- Device-response bits ----
    virtual void ClearDevicesResponse();
    // Clears those bits; the new set.
    virtual unsigned int ClearDevicesResponse(unsigned int nNewVal);
    // ORs (or with bAnd ANDs) the bits in; a single OK bit not yet set is first reported
    // to the device of that kind. The new set.
    virtual unsigned int UpdateDevicesResponse(unsigned int nNewVal, bool bAnd);
    virtual void DumpDevicesResponseData(zelkString DumpDescription, zelkString FileName, unsigned int LineNumber);
    virtual unsigned int GetDevicesResponse();
    // Opens the manager's cash transport.
    virtual long InitCashMachine(ParameterList* pIn, bool bValidate);

    // Resets the cached dispense error of every device whose errors were reported; 1.
    virtual long MaintenanceApplied(ParameterList* pIn, bool bValidate);
    // The last machine error, kept by name in the working data.
    virtual zelkString GetLastErrorName();
    virtual CashMachineErrorEvents GetLastErrorID();
    virtual void SetLastErrorID(CashMachineErrorEvents eError);
    virtual CashSyncResultEnum GetSequenceCheck();

    // ---- By class and side ----
    // Whether the manager's port, and every member's, is online (any one with the flag).
    virtual bool GetAllDevicePortsOnline(bool bReportTrueForAnyDevice);
    virtual void ResetDevices(bool bResetAcceptors, bool bResetDispensers, bool bSendStatus);
    virtual void EnableDevices(bool bEnableAcceptors, bool bEnableDispensers);
    virtual void DisableDevices(bool bDisableAcceptors, bool bDisableDispensers);
    // RequestStatus of every member.
    virtual void RequestStatuses();
    // The responded flag of the members of that class ("ALL": every class) and side.
    virtual void SetRespondedToStatusRequest(const char* csDeviceClass, CashDeviceType ClassType, bool bReady);
    using CashDevice::SetRespondedToStatusRequest;
    // Hook for the specific device request time-out; nothing here.
    virtual void ProcessSpecificDeviceTimeout();

    virtual long GetCollectionTotal();

    // ---- Dispense flow and totals (CashDeviceDispense.cpp) ----
    // A payout (a dispense the machine prepared) gets one report: "DispenseChangeComplete"
    // when paid whole, else "DispenseChangeFailed". A second one is not sent.
    // Takes the dispensers that stopped offline (not one that ran short and goes on paying)
    // and posts "DispenseChangeFailed" (with the state and event for the table, what is in
    // doubt, "AmountInDoubt", and what is owed, "AmountOwed", when there is some) to the
    // manager's own thread.
    // sOwedBecause: why what is owed was not paid when no dispenser tells it (empty: the
    // dispensers' word).
    virtual void FailDispense(CashMachineStates eState, CashMachineErrorEvents eErrorEvent,
                              const zelkString& sOwedBecause = zelkString());
    // Posts the dispense-complete report; only with both a coin and a note dispenser.
    virtual void SendDispenseComplete(long lRequested, long lDispensed, zelkString sCoinDispense,
                                      zelkString sNoteDispense, zelkString sNoteReject, zelkString sCoinPosition,
                                      zelkString sNotePosition, zelkString sCommand);
    // Workers: prepares both dispensers (1, or 0 with its line).
    virtual long PrepareForDispense(ParameterList* pIn, bool bValidate);
    using CashDevice::PrepareForDispense;
    // 0 waiting, 1 ended (complete or failed), 2 a retry started.
    virtual long DefaultWaitForDispenseResponse(ParameterList* pIn, bool bValidate);
    // Books the escrow (or the partial amount asked for) as collected and acknowledges it.
    virtual long CollectACK(ParameterList* pIn, bool bValidate);
    // Records a retry of what is still to pay; nValue is what both dispensers paid.
    virtual void RetryDispense(int nValue);

    // ---- The saved payout (CashDevicePayout.cpp, PayoutBook.h) ----
    // The book of the payouts; each dispenser keeps its share through its record of it.
    PayoutBook& Payouts() { return m_payouts; }
    // A dispenser finished its part of the payout in progress outside an answer the table
    // judges: the machine decides on the payout now.
    void DecideOnPayout();
    // Worker: an attendant's count settles a doubt left to it: "Dispenser" (its logical
    // name) and "Amount" (what of the doubt the count found paid, in cents) of the
    // "EventPacket"; the settlement "DispenseChangeSettled" goes as a record's would, named
    // "Counted". A count that cannot be right (AttendantCount.h: for no dispenser, no amount,
    // none of its doubts left to a count, more than the doubt, or not to be made of its
    // denominations) is refused: the application hears why ("COUNT_REFUSED"), and 0.
    virtual long SettleCountedDoubt(ParameterList* pIn, bool bValidate);
    // Worker: a recount's correction ("DispenseCountCorrected", the "EventPacket"), once the
    // save of its handling began: the dispenser's count booked last becomes the recount and the
    // dispensed totals take the difference (CorrectDispensedTotals), both in that save. 1
    // booked, then the table passes it on to the application; 0 when the count it corrects is
    // not the one the books hold (the application hears it refused) or the totals could not be
    // corrected, nothing of it booked.
    virtual long BookRecount(ParameterList* pIn, bool bValidate);
    // Worker, once a run (the table calls it as the cash port connects): the payouts a stop
    // cut off are taken up. The one not yet reported is paid again where its dispensers'
    // records show a command never arrived, or booked as they show, and reported with
    // "TakenUpAtStart"; one that cannot be (a dispenser that keeps no record) is reported in
    // doubt. What a reported payout left in doubt is asked after until settled. 1 when a
    // payout is being paid (the table waits for it), else 0.
    virtual long TakeUpSavedPayouts(ParameterList* pIn, bool bValidate);
    // Tells the application when the start read the persisted cash data from its copy or lost
    // it (BooksSaving::CashDataWord); asked as each application announces the machine. 1 always.
    virtual long TellCashData(ParameterList* pIn, bool bValidate);
    virtual int GetDispenseTotal();
    // The note values a dispense is split by, in their order, instead of the cassettes'.
    const std::vector<long>& GetOverrideBillDenominations() const { return m_OverrideBillDenominationList; }
    // The same list for a recycler that fills it from its totals while it is empty.
    std::vector<long>& OverrideBillDenominations() { return m_OverrideBillDenominationList; }

    // The side test; with a non-empty sDeviceClass the device's logical name must equal it.
    virtual bool IsDeviceSelected(CashDevice* pDev, zelkString sDeviceClass, CashDeviceType cdType);
    virtual std::vector<CashDevice*> GetCashDeviceList();
    // The cash machine status document, to the sources; pDefaults (may be null) stays the
    // caller's.
    virtual void SendCashMachStatus(bool bSecModStatus, XMLDataWrapper* pDefaults);
    // "CASH_DEVICE_STATUS": every member ("CashDeviceManager") or the one of that name.
    virtual void SendCashMachineDeviceStatus(zelkString sRequest, XMLDataWrapper* pDefaults);

    // The module's version number as a decimal (leading non-digits skipped); 0 for none.
    virtual long GetSystemVersionNumber();
    // The six CashDeviceType names (exact) to 0..5; -1 for any other text.
    virtual int GetFuncSpecifier(zelkString sFuncSpec);
    // Whether the cash device thread has a security-module child thread.
    virtual bool IsSecurityModuleConfigured();
    // False when an entry with the same five texts is listed.
    virtual bool AddErrorEntryToList(zelkString sErrorKey, zelkString sDevice, zelkString Param1, zelkString Param2,
                                     zelkString Param3);
    // The system option "EnableCashTracking"; false without options.
    virtual bool GetCashTrackingEnabled();
    // The default responses hold a "Severe" detail for that device.
    virtual bool GetDefaultDeviceStatusContainsErrors(zelkString sDevice, XMLDataWrapper* pDefaults);
    // Adds the amounts to the persisted totals (the accepted amount off the escrow) in one
    // grouped save: all of them or none. False, with nothing changed, when a write or the
    // save fails.
    virtual bool UpdateTotals(long lAccepted, long lDispensed);
    // Adds lDifference, a recount's correction (below 0 when the recount found less paid), to
    // the dispensed totals in one grouped save; false, nothing changed, when a total would fall
    // below 0 (it holds less than the count it corrects) or a write or the save fails.
    virtual bool CorrectDispensedTotals(long lDifference);

    // Gathers every worker of the thread that is a CashDevice into the member map.
    virtual void CreateDeviceObjects();
    // Logs what the lane lacks (token maps, device kinds); changes nothing.
    virtual void ValidateStateTable();
    virtual zelkString GetDefaultCurrency();
    virtual void SetDefaultCurrency(const char* szCurrency);
    // The member whose logical name equals the text; null (logged) for none.
    virtual CashDevice* GetObjectPtr(const char* csClassName);
    // Every matching member initialised on the selected side; false when none matches.
    virtual bool GetDevicesInitialized(const char* csDeviceClass, CashDeviceType ClassType);

    // ---- By class ("ALL" for every class) and side ----
    virtual void SetDeviceOnline(const char* csDeviceClass, CashDeviceType ClassType, bool bReady);
    virtual bool GetDeviceEnabled(const char* csDeviceClass, CashDeviceType ClassType, bool bDisabling);
    using FrameworkDeviceBase::GetDeviceEnabled;
    // The first member of that class (no "ALL", no side test): its dispenser or acceptor
    // state value; 0 for none.
    virtual int GetDeviceState(const char* csDeviceClass, bool bGetAcceptorState, bool bGetDispenserState);
    virtual void ClearDeviceList();
    // Some member has an error (warning) entry.
    virtual bool GetDevicesInError();
    virtual bool GetDevicesInWarning();
    // "name=[STATUS~parm~...::...]" per member with entries, joined with ";".
    virtual zelkString BuildErrorStringDesc();
    virtual zelkString BuildWarningStringDesc();
    // Every member carries a "DISABLED" error entry (false without members).
    virtual bool GetDevicesDisabled();
    virtual bool GetDatabaseThreadEnabled();
    // Whether the matching members are online on that side, without errors (and, with
    // bIncludeDevResponded, answered); false when none matches.
    virtual bool GetDeviceOnline(const char* csDeviceClass, CashDeviceType ClassType, bool bIncludeDevResponded);
    using FrameworkDeviceBase::GetDeviceOnline;

    // ---- Workers ----
    // Calls ProcessTimerEvent of every device registered for the timer of "TimerId" (or
    // of the timer packet in "EventPacket"); 0, logged, when none is.
    virtual long ProcessTimerEvent(ParameterList* pIn, bool bValidate);
    using CashDevice::ProcessTimerEvent;
    // Start-up and status rounds: 0 waiting, 1 valid, 2 failed kinds taken offline.
    virtual long DefaultInitDevices(ParameterList* pIn, bool bValidate);
    // 0 waiting, 1 all answered without error, -1 with errors (their sides offline).
    virtual long DefaultStatusResponse(ParameterList* pIn, bool bValidate);
    virtual long SendStatusResponse(ParameterList* pIn, bool bValidate);
    // 0 initialising, 4 a member still in error, 1 done.
    virtual long ProcessErrorState(ParameterList* pIn, bool bValidate);
    // Kinds that did not answer: "OFFLINE" and their sides offline.
    virtual long ForceNonResponsiveDevicesToErrorState(ParameterList* pIn, bool bValidate);
    virtual long ClearErrorList(ParameterList* pIn, bool bValidate);
    // Disables every side and books the lane's closing.
    virtual long ShutdownDevices(ParameterList* pIn, bool bValidate);
    // A simple command by name to the manager or one member.
    virtual long SendCashDeviceCommand(ParameterList* pIn, bool bValidate);
    // A request to the members that media, name and side select.
    virtual long SendCashDeviceRequest(ParameterList* pIn, bool bValidate);
    virtual long SetCashDeviceInitialized(ParameterList* pIn, bool bValidate);
    // Books a finished dispense: the dispensers' detail, then the money totals.
    virtual long UpdateDispenseTotal(ParameterList* pIn, bool bValidate);
    // The readers of detail texts ("%d:%d:%d;" entries): each entry books its counts into
    // the cash activity report; false after a malformed entry (the rest is not read) or a
    // booking that failed. One grouped save for the whole text.
    virtual bool UpdateDispenseDetail(zelkString sType, zelkString sDetail, bool bUpdateTotal,
                                      bool bUpdateTransaction);
    virtual bool UpdateRejectDetail(zelkString sType, zelkString sDetail, bool bUpdateTotal,
                                    bool bUpdateTransaction);
    virtual bool UpdateCashPositionDetail(zelkString sType, zelkString sDetail);
    using CashDevice::UpdateCashPositionDetail;
    // Merges every recycler's position report; 1.
    virtual long UpdateRecyclerInformation(ParameterList* pIn, bool bValidate);
    using CashDevice::UpdateRecyclerInformation;
    virtual long EnumerateCashDevices(ParameterList* pIn, bool bValidate);
    virtual zelkString GetCashDeviceInitialized(ParameterList* pIn, bool bValidate);
    // Hands each dispenser its part of the report in "DispenserDetailList"; 1 when one
    // was checked.
    virtual long CheckSoftwareThresholds(ParameterList* pIn, bool bValidate);
    using CashDevice::CheckSoftwareThresholds;
    // Thresholds of both dispensers from the options in "DispenserLowLevelOptions".
    virtual long UpdateDispenserLowLevels(ParameterList* pIn, bool bValidate);
    // The low mark of that media and denomination in the working data.
    virtual bool IsDenominationLow(zelkString media, long denom);
    virtual void ClearDenominationLow(zelkString media, long denom);
    // "UpdateCashHardwareTotals" with both dispensers' details to the manager's own
    // thread; false (nothing sent) while a position-keeping dispenser's totals are stale.
    virtual bool SendUpdatedCashHardwareTotals();
    // The accounting entry from the template, stored where the record says.
    virtual long BuildCashAccountingLogEntry(ParameterList* pIn, bool bValidate);
    // Sets database thread support (when not validating); 1 always.
    virtual long EnableDatabaseThreadSupport(ParameterList* pIn, bool bValidate);
    // A dispenser with software thresholds switches its hardware low warning off.
    virtual long VerifyDispenserWarningSettings(ParameterList* pIn, bool bValidate);
    virtual zelkString GetCashDevicesCount(ParameterList* pIn, bool bValidate);
    virtual long RequestDeviceManagedTotals(ParameterList* pIn, bool bValidate);
    using CashDevice::RequestDeviceManagedTotals;
    virtual zelkString GetCashDevicesAtIndex(ParameterList* pIn, bool bValidate);
    // Books one count of one denomination (a number) of one type: opp 0 sets Count and
    // RejectCount, else adds opp times each. One grouped save; false when it failed.
    virtual bool SetCashDetailXML(zelkString sPlacement, zelkString sPath, zelkString sType, zelkString sDenom,
                                  zelkString sCnt, zelkString sAltCnt, int opp);
    // Merges a recycler's position report (XML); false for a report that cannot be read.
    virtual bool SetRecyclerDetailXML(zelkString sPlacement, zelkString sPath, zelkString sType,
                                      zelkString sInputXml);
    // One status property of one member, as text ("" when it cannot be answered).
    virtual zelkString GetDeviceStatusProperty(ParameterList* pIn, bool bValidate);
    virtual zelkString GetAllCashDevicesOnline(ParameterList* pIn, bool bValidate);
    // Marks the denomination low in the working data's low list.
    virtual void SetDenominationLow(zelkString sMediaType, long lDenomination);
    // Some denomination of that media is marked low.
    virtual bool CheckForDispenserLow(zelkString sMediaType);
    virtual long SetDeviceErrorDetail(ParameterList* pIn, bool bValidate);
    // Tells the device of that class and side that it reported OK.
    virtual void SendDeviceOkStatus(const char* csDeviceClass, CashDeviceType ClassType, unsigned int newStatus);
    // A hardware command to the first note dispenser, else the first coin dispenser.
    virtual long SubmitCashHardwareCommand(ParameterList* pIn, bool bValidate);
    // The error detail to the member of that name (every member for ""); true when one got it.
    virtual bool InternalSetDeviceErrorDetail(const char* szLogicalName, const char* szErrorMessage,
                                              const char* szParm1, const char* szParm2, const char* szParm3);
    // 'S' '0' and the kept number; nothing without one.
    virtual void SendAcknowledgePacket();
    // Checks the reply's number against the kept one and keeps the new one; the result is
    // GetSequenceCheck(). False when the number could not be saved.
    virtual bool ProcessSeqNum(unsigned char cSeqNum, bool bReset);
    // One request on one device.
    virtual long ServiceCashDeviceRequest(CashDevice* device, const zelkString& request,
                                          const zelkString& extraData);
    // "Torvik.StateWorkerBase.FrameworkDeviceBase.CashDevice" and "." + ClassType.
    virtual zelkString BuildSearchClassType(const char* ClassType);
    // At most one device of each exact class per timer id, in registration order.
    virtual void RegisterForTimerEvent(int TimerId, CashDevice* ptr);

    // The maker name of the manager's own transport.
    zelkString GetDefaultCashIOModule();
    // The RESPONDED bit of every member other than pDev.
    void SetOtherDevicesResponded(CashDevice* pDev);

    // Settings of the start-up cycle. The clock gives milliseconds as
    // SupportFunc::getTickCount does (its default); the re-arm length of timer 1006 while
    // the bill dispenser is busy (1000 ms) and the length the devices give timer 1015
    // (5000 ms).
    void SetTickClock(std::function<long()> clock);
    void SetTimerLengths(unsigned long ulDeviceStartupRearm, unsigned long ulDeviceRequestTimeout);
    unsigned long GetDeviceRequestTimeoutLength() const { return m_ulDeviceRequestTimeout; }
    // The stop-collect timer's expiry count after adding one (the note acceptor's wait for
    // a stuck or jammed note).
    unsigned int IncrementStopAcceptTimeoutCntr() { return ++m_StopAcceptTimeoutCntr; }
    // Whether the cash module's version reply arrived (the coin dispenser's version gate).
    bool IsVersionReceived() const { return g_VersionReceived; }
    // A member acceptor was asked to enable or disable, or its module answered or stopped
    // answering: once every acceptor asked has had its last ask answered, and all were asked
    // the same, the thread is told "CashAcceptorsEnabled" or "CashAcceptorsDisabled" (a
    // status update packet of the machine), once for each time they got there.
    void AcceptorAsksChanged();
    // The cash module answers again after a silence (CashDevice::ModuleAnswersAgain): every
    // member learns what it may have changed.
    void CashModuleAnswersAgain(bool bLong);
    // Whether the cash module's start in this run cannot be told: its first reply went on from
    // the number the lane kept as it does at its wrap (128 after 255) or repeated it (128
    // kept), which a module started afresh numbers the same; the cash port's master that held
    // the port at the start reads that reply and marks it (StartedAfreshMark). A dispense sent
    // before the start is then never sent again nor settled unpaid on a record of no dispense
    // taken (BoardDispenser). Told (szBy names what showed it) once a dispenser's record shows
    // the module as it was.
    bool ModuleStartUntold() const { return m_bModuleStartUntold; }
    void ModuleStartTold(const char* szBy);
    // A reply of the cash module was not taken (its save failed): each acceptor hears that the
    // module answers (CashDevice::CashModuleReplied).
    void ModuleRepliedUntaken();
    // Replies that went from 254 straight to 128 read the same for a module started afresh and
    // for one that lost its reply 255 (DoubtsToCount): the module is taken as started afresh,
    // and while its next reply has not come the lost one may (ReplyLostAtWrapMayCome, true as
    // the members hear of the fresh start). A reply 255 coming next is that one: the module
    // was the same; RoutingReplyLostAtWrap is true while its members hear it, so that a
    // dispense it answers is taken (BoardDispenser).
    bool ReplyLostAtWrapMayCome() const { return m_cLostAtWrap != 0; }
    bool RoutingReplyLostAtWrap() const { return m_bRoutingLostAtWrap; }

private:
    void InitializeLocalData();
    // ---- Detail reports (CashDeviceDetail.cpp) ----
    // One detail text read entry by entry into the report's rows of that reader.
    bool ReadDetailText(const void* pReaderTexts, const zelkString& sType, const zelkString& sDetail,
                        bool bUpdateTotal, bool bUpdateTransaction);
    // The report's list element of that placement, path and type, as a query.
    zelkString DetailListQuery(const zelkString& sPlacement, const zelkString& sPath, const zelkString& sType);
    // The list element and its entry of the denomination exist afterwards (what was made is
    // the booking's); sEntryQuery names the entry. False when one could not be made.
    bool EnsureDetailEntry(CashReportBooking& booking, DataStorageContainer* pStore, const zelkString& sWho,
                           const zelkString& sListQuery, long lDenom, zelkString& sEntryQuery);
    bool FinishDetailBooking(CashReportBooking& booking, DataStorageContainer* pStore, const zelkString& sWho);
    // Pieces of the detail bookings: an entry's two counts, a recycler's entry, a dispenser's low levels.
    void WriteDetailCounts(CashReportBooking& booking, DataStorageContainer* pStore, const zelkString& sEntry,
                           const zelkString& sType, const zelkString& sCnt, const zelkString& sAltCnt, int opp);
    bool BookRecyclerEntry(CashReportBooking& booking, DataStorageContainer* pStore, const zelkString& sList,
                           XMLDataWrapper* pReport);
    struct LowLevelMedium;
    bool ApplyLowLevels(XMLDataWrapper* pOptions, const LowLevelMedium& medium);
    // A new document "Entry" holding one element per pair (name, text), built as elements;
    // the caller deletes it. Null when it cannot be made.
    static XMLDataWrapper* NewReportEntry(const std::vector<std::pair<const char*, zelkString>>& vChildren);
    // The low list's entry of that media and denomination, as a query.
    zelkString LowEntryQuery(const zelkString& sMedia, long lDenom);
    // ---- Status reports (CashDeviceReports.cpp) ----
    // The all-devices form and the one-device form of the device status document.
    XMLDataWrapper* BuildAllDevicesStatus(XMLDataWrapper* pDefaults);
    XMLDataWrapper* BuildOneDeviceStatus(const zelkString& sDevice, XMLDataWrapper* pDefaults);
    // Pieces of the reports, the queries and the requests.
    void FillCashMachStatus(XMLDataWrapper* pDoc, bool bSecModStatus, XMLDataWrapper* pDefaults, bool bDisabling);
    zelkString StatusPropertyOf(CashDevice* pDevice, int nSelector, const zelkString& sClass, const zelkString& sProperty);
    bool MemberOnline(CashDevice* pMember, CashDeviceType ClassType, bool bIncludeDevResponded);
    void SendDenominationEnumeration(const std::vector<XMLDataWrapper*>& vLists);
    long RequestOfEachSelected(const zelkString& sDeviceClass, CashDeviceType selector, const zelkString& sRequest,
                               const zelkString& sExtraData);
    std::vector<CashDevice*> MemberCopy();
    zelkString ReadKeptSeqNum();
    // The thread's "PersistedCashData" container; null without one.
    DataStorageContainer* PersistedCashContainer();
    // A worker's "EventPacket" as a control packet (null when it is another kind); false, told
    // in szWorker's line, when the list holds no packet.
    bool ControlPacketOf(ParameterList* pIn, const char* szWorker, DeviceControlPacket*& pControl);
    // The persisted totals with lAccepted collected (off the escrow) and lDispensed paid out
    // added, in one grouped save (UpdateTotals, CorrectDispensedTotals).
    bool BookTotals(long lAccepted, long lDispensed);
    CashDevice* OwnMoneyReporter(EventPacket* pEvent);
    // The sequence check and the routing of one cash-port reply; the trigger.
    zelkString CheckAndRoute(DevicePacket* pData, unsigned char* pReply, long nLen);
    bool WriteKeptSeqNum(unsigned char cSeqNum);
    // Clears the member's general status, lets it parse, names it on the packet.
    zelkString RouteToMember(CashDevice* pDevice, EventPacket* pPacket, unsigned char* pData, long nLen);
    bool MatchesClass(CashDevice* pDevice, const char* csDeviceClass, bool bAllowAll);
    // The cash module did not answer: every member on the board's cash port goes offline.
    void CashModuleSilent(bool bFailAndMark);
    // The reply workers, DeviceBusy and CommandReject: inputs checked ("EventPacket", and
    // "DeviceState" with bWithState), then the same worker of every member whose short
    // class is the event's "TargetDeviceClass"; the last result.
    long ForwardDeviceWorker(ParameterList* pIn, bool bValidate, const char* szWorker, const char* szBadPacket,
                             bool bWithState, long (CashDevice::*pfnWorker)(ParameterList*, bool));
    // The members' error or warning entries as one text.
    zelkString BuildStatusStringDesc(bool bErrors);

protected:
    bool m_bCCUAwake;
    bool m_bReceivedStopCollect;
    bool m_bUIFReadyForMsg;
    bool m_bStatusRequestWasMadeForUI;
    bool m_bStatusRequestWasMadeForControl;
    CashSyncResultEnum m_SequenceCheck;
    unsigned int m_StopAcceptTimeoutCntr;
    bool m_bInitialized;
    bool g_VersionReceived;
    std::vector<ErrorEntryStruct> m_ErrorList;
    std::vector<long> m_OverrideBillDenominationList;
    ZelkQuor::SyncMap<zelkString, CashDevice*> m_ActiveDeviceList;
    bool m_bDatabaseThreadEnabled;
    bool m_bAcceptorFail;
    bool m_bDispenserFail;
    bool m_bForceCashMaint;
    int m_RetryDispenseCnt;
    unsigned int m_DevicesResponse;
    zelkString m_csCurrentEvent;
    CashMachineErrorEvents m_LastError;
    long m_CollectionTotal;
    unsigned int m_CollectionSequenceNum;
    int m_DispenseTotal;
    int m_nResponseRetry;
    zelkString m_sDefaultCurrency;
    SystemSpecificData m_sysData;
    std::map<int, std::vector<CashDevice*>> m_TimerRegistration;
    // Every device whose parent this manager is (members or not), not owned.
    std::set<CashDevice*> m_Children;
    std::vector<CashDevice*> m_clearCacheErrorList;
    // Whether the last RetryDispense wrote and saved its amounts.
    bool m_bRetryAmountsSaved = false;
    // The payouts' book: the saved payouts, the payout's stage and sale, the kept report, the
    // held settlements and what waits for the attendant's count; served by the machine.
    PayoutBook m_payouts{PayoutsMachine()};
    PayoutBook::Machine PayoutsMachine();
    // Of the dispense decision: whether a dispenser may still pay (its command or record
    // awaited, its detail pending); and a retry of the rest started and on record.
    bool DispensersStillPaying(CashDevice* pCoin, CashDevice* pNote, bool bIgnore);
    bool StartDispenseRetry(CashDevice* pCoin, CashDevice* pNote);
    // The cash module's replies are numbered from the start again: it started afresh, and
    // its dispensers' records of what they took before are void.
    void CashModuleStartedAfresh(unsigned char cKept);
    // The same, or a start its first reply could not tell, as the cash port's master saved it
    // ("/CashModuleStartedAfresh") while it held the port: acted on once, and cleared.
    void TakeUpModuleStartedAfresh();
    // Whether the packet is the application's payout request ("Dispense").
    static bool IsPayoutRequest(EventPacket* pEvent);

public:
    // Worker, as the application asks the devices to announce themselves: "PayoutRecords"
    // (a status update) tells it what the machine holds of its payouts: the sale of the one
    // in progress ("PayingSaleId"), and the report kept ("SaleId", "Report" and its amounts);
    // and of its tenders (TenderBook::TellKept).
    virtual long TellPayoutRecords(ParameterList* pIn, bool bValidate);
    // Worker, on the application's "EnableAcceptor" ("EventPacket") before the enable goes:
    // the sale it names ("SaleId") is kept, saved at once, and the tenders kept go when it is
    // another sale (the application enables them for another only once it has taken those).
    // Until the note acceptor's check at the start has shown what it held from before, the
    // sale and the enable wait (TenderBook).
    virtual long KeepTenderSale(ParameterList* pIn, bool bValidate);
    // The note acceptor's word of its note from before, for the tenders' book: the check at
    // the start ended showing one (in escrow, its stack sent, or on its way: bNoteHeld) or
    // none, a later false: it went without a tender; it is tendered (booked for the sale whose
    // tenders the lane kept; an enable for another sale that waited for it does not go, the
    // application asks again once it has taken the note); it was handed back (sAmount in
    // cents, "UNKNOWN" when its report named none: the application is told, with its sale).
    void StartNotesShown(bool bNoteHeld) { m_tenders.StartNotesShown(bNoteHeld); }
    void NoteFromBeforeTendered(const char* szAcceptor) { m_tenders.NoteFromBeforeTendered(szAcceptor); }
    void NoteFromBeforeReturned(const char* szAcceptor, const zelkString& sAmount)
    {
        m_tenders.NoteFromBeforeReturned(szAcceptor, sAmount);
    }
    // Whether the lane before stopped with the acceptor of that name taking what no sale asked
    // (its start's disable lost, CashDevice::TakesBeforeStartDisable): the tenders' book keeps it.
    bool AcceptorLeftTakingBefore(const char* szAcceptor) { return m_tenders.LeftTakingBefore(szAcceptor); }
protected:
    // The books' saving (BooksSaving.h), served by the machine.
    BooksSaving m_saving{BooksMachine()};
    BooksSaving::Machine BooksMachine();
    // The machine's device error of that key ("CashDeviceContainsErrors"), with more properties.
    void TellMachineError(const char* szKey, const std::vector<std::pair<const char*, zelkString>>& vMore);
    // The cash port was connected once: a later connection is the link coming back.
    bool m_bCashPortConnectedOnce = false;
    // The first reply of the run was checked against the number kept; whether the module's
    // start could not be told by it (ModuleStartUntold).
    bool m_bFirstReplyChecked = false;
    bool m_bModuleStartUntold = false;
    // The number of the reply that may have been lost at the wrap (0: none), and whether the
    // reply being routed is it.
    unsigned char m_cLostAtWrap = 0;
    bool m_bRoutingLostAtWrap = false;
    // The tenders' book and the start's check of the acceptors (TenderBook.h).
    TenderBook m_tenders;
    void GiveTenderBookItsMachine();
    std::function<long()> m_TickClock;
    unsigned long m_ulDeviceStartupRearm = 1000;
    unsigned long m_ulDeviceRequestTimeout = 5000;
};
