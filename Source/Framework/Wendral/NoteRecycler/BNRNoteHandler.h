// BNRNoteHandler: the lane's side of the note recycler. The recycler itself belongs to the
// note-recycler server (a process of its own, reached over TCP); the handler sends it XML
// commands through its XML cash transport and reads the server's status events, which the
// cash machine hands it by connection id. It is at once note acceptor, note dispenser and
// a recycler that keeps a cash position, and a member of the cash machine.
//
// What the application sees of the recycler is one hardware state text ("DISABLED",
// "UNKNOWN", "BUSY", "OK", "HARDWARE_ERROR"), the device's error and warning lists, the
// tenders of collected notes and the totals passed on through the cash machine.
//
// Sources: BNRNoteHandler.cpp (model, life cycle, hardware state), BNRNoteHandlerCommands.cpp
// (commands and timers), BNRNoteHandlerEvents.cpp (the server's events),
// BNRNoteHandlerTotals.cpp (totals and dispense results), BNRNoteHandlerErrors.cpp
// (warnings and errors).
//
// Threads: everything runs on the cash device thread; the text of the last command sent is
// shared by every handler of the process and relies on that single thread.
#pragma once

#include <vector>

#include "CashDevice.h"
#include "ZelkString.h"

class DataStorageContainer;
class EventPacket;
class XMLDataWrapper;

// While true the handler pretends a healthy recycler and sends nothing. Nothing in the
// system sets it; false at load.
extern bool bBNR_SimulateLinuxOnline;

class BNRNoteHandler : public CashDevice
{
public:
    enum NoteHandlerHardwareStatusEnum
    {
        NoteHandler_UseStatusInformation = -3,
        NoteHandler_NO_CHANGE = -2,
        NoteHandler_DISABLED = 0,
        NoteHandler_UNKNOWN = 1,
        NoteHandler_TIMEOUT = 2,
        NoteHandler_OK = 3,
        NoteHandler_SOFTWARE_WARNING = 4,
        NoteHandler_SOFTWARE_ERROR = 5,
        NoteHandler_HARDWARE_ERROR = 6
    };

    enum NoteHandlerBusyStatusEnum
    {
        NoteHandler_Busy_NoChange = -1,
        NoteHandler_Busy_False = 0,
        NoteHandler_Busy_True = 1
    };

    enum NoteHandlerUpdateAction
    {
        NoteHandlerAction_SetOnly = 1,
        NoteHandlerAction_SendOnChange = 2,
        NoteHandlerAction_ForceSend = 3
    };

    // One row of the totals last reported by the server.
    struct RecyclerTotalArray
    {
        int32_t lDenomination;
        int32_t lCount;
        int32_t lAltCount;
        int32_t lRecycler;
        int32_t lMaxBills;
    };

    // One row of the configured low levels.
    struct RecyclerThresholdArray
    {
        int32_t lDenomination;
        int32_t lFullLevel;
        int32_t lLowLevel;
        int32_t lFloatLevel;
        int32_t lErrorLevel;
    };

    // The lengths of the handler's timers in milliseconds; tests shorten them.
    struct TimerLengths
    {
        unsigned long ulStaleTotalsFirst = 1000;
        unsigned long ulStaleTotalsRepeat = 5000;
        unsigned long ulWatchdog = 60000;
        unsigned long ulResponse = 5000;
        unsigned long ulSimulatedResponse = 1000;
    };

    static constexpr int kTableRows = 10;
    static constexpr int kThresholdRows = 9;

    // Made by the devices factory's maker "GetNewBNRNoteHandler"; pSource is the cash
    // device thread, not owned.
    BNRNoteHandler(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~BNRNoteHandler() override;

    // ---- Model and life cycle (BNRNoteHandler.cpp) ----
    // The initialise string is the port id: the connection id of the server's events.
    void InitializeDevice(zelkString strInitializeString) override;
    // Makes the XML transport, registers and sets the timers and asks for the status; 1.
    long Initialize() override;
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    // Only when the acceptor and the dispenser halves are both OK.
    void SendDeviceOkEvent(unsigned int newVal) override;
    void ResetDeviceResponse() override;
    // The handler takes no board data: always the empty text.
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    // The connection's notices as the cash device has them; a connection after a lost one
    // asks the server for its status, and the status that answers it (ProcessStatusEvent)
    // puts the acceptor back as the lane last asked it to be.
    bool ProcessGenericPacket(EventPacket* pData) override;
    using CashDevice::ProcessDeviceData;
    void SetSendUpdatedTotalsOnChange(bool bSendUpdate) override;
    // At most nine threshold rows are kept.
    void UpdateNoteDeviceSoftwareThresholds(XMLDataWrapper* pXML) override;
    // Low notes come from the server; the software thresholds never report the recycler low.
    bool CheckSoftwareLowThreshold(long denomination, long curCount) override;
    zelkString GetLowWarningLabel() override;
    zelkString GetContainerTypeLabel() override;

    virtual void InitializeLocalData();
    virtual bool IsDenominationLow(zelkString media, long denom);
    virtual bool CheckForDispenserLow(zelkString media);

    // The only writer of the hardware state and the busy flag (apart from the reset).
    // CaptureSourceFileLine serves the log only. Always true.
    bool UpdateHardwareStatus(NoteHandlerUpdateAction eUpdateAction,
                              NoteHandlerHardwareStatusEnum eNoteHandlerHardwareStatus,
                              NoteHandlerBusyStatusEnum NH_BusyStatus, unsigned int CaptureSourceFileLine);
    // The short text the application sees, or the enumerator form for the logs.
    zelkString GetRecyclerHardwareStateString(NoteHandlerHardwareStatusEnum eState, bool bReportNonTranslatedValue);
    zelkString GetRecyclerHardwareBusyStatusString(NoteHandlerBusyStatusEnum eBusy);
    // The status request at start.
    void BNR_HardwareRequestStatus(const zelkString& sCalledBy);
    void BNR_ReportCurrentStatus(unsigned int CalledFromLineNum, const zelkString& CalledBy, bool ForceDisplay);

    // ---- Commands and timers (BNRNoteHandlerCommands.cpp) ----
    // The one writer: true when the command was dropped (test mode, duplicate, suppressed
    // totals request), false once a send was tried or the command is held for the next
    // connection (the link down).
    bool BNR_SendXMLCommandToCarvell(const zelkString& sCommand, const zelkString& sDescription, bool bDoNotFilter);
    long EnableAcceptor() override;
    long DisableAcceptor() override;
    long EndCashInputSequence() override;
    long ResetCashInputSequence() override;
    void ResetAcceptor() override;
    void ResetDispenser() override;
    long EnableDispenser() override;
    long DisableDispenser() override;
    bool PrepareForDispense() override;
    using CashDevice::PrepareForDispense;
    // The payable amount, or -1 when no configured note makes up any of Value.
    long Dispense(int Value) override;
    void RequestStatus() override;
    bool SendRequestDispenseStatus() override;
    void SendQueryStatus();
    // 1 for a known hardware command, 0 otherwise.
    long ProcessCashHardwareCommand(const zelkString& sCommand, const zelkString& sCommandData) override;
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    using CashDevice::ProcessTimerEvent;
    void BNR_SimulateDeviceForTesting(const zelkString& sAction, const zelkString& sReason);

    // ---- Events (BNRNoteHandlerEvents.cpp) ----
    // The trigger: "EVT_DEVICE_STATUS", "EVT_DISPENSE_RESPONSE" or empty. The packet stays
    // the caller's.
    zelkString ProcessEventPacket(EventPacket* pEvt) override;
    // A "NotesToReconcile": kept as heard, the application's hearing of it and the word to the
    // server go in one save, or none does.
    bool SavesXmlEventWhole(XMLEventPacket* pEvent) override;
    bool BNR_ProcessHardwareStatus(const zelkString& strXmlStatusData);

    // A tender of a note the server named is being booked: its identity goes into the
    // persisted cash data with the booking; a booking that was not saved forgets it, so that
    // the note is credited when it comes again.
    void OwnMoneyReportBooking(EventPacket* pReport) override;
    void OwnMoneyReportBooked(EventPacket* pReport, bool bSaved) override;

    // ---- Totals and dispense results (BNRNoteHandlerTotals.cpp) ----
    // False only when the stored totals do not parse.
    bool BNR_ProcessReportedXMLTotals(bool bUpdatedCashHardwareTotalsReceived, bool bForceSendUpdateOfDuplicateData);
    void BNR_StaleTotalsProcessing(unsigned int CalledFromLineNum, const zelkString& CalledBy,
                                   bool bClearBlockGuiFlags);
    bool TotalsAreStale() override;
    void RequestDeviceManagedTotals() override;
    // The recycler's position report; empty while the totals table has no row.
    zelkString UpdateRecyclerInformation() override;
    bool BNR_ProcessDispenseXMLData(const zelkString& sXMLDispenseData);

    // ---- Warnings and errors (BNRNoteHandlerErrors.cpp) ----
    bool BNR_ProcessWarningsAndErrors(const zelkString& strXmlStatusData, bool bProcessErrrors);
    void ConvertNoteRecyclerErrorMessagesToGuiErrorMessage(char cErrorOrWarning, bool& bSevere, zelkString& sGuiKey,
                                                           zelkString& sGuiParm1, zelkString& sGuiParm2,
                                                           zelkString& sGuiParm3, const zelkString& sKey,
                                                           const zelkString& sParm1, const zelkString& sParm2,
                                                           const zelkString& sParm3);
    bool BNR_SendBufferedStatusData(const zelkString& sCalledBy, bool bRefreshHardwareErrorsAndWarnings);

    // ---- Settings and views for tests ----
    void SetTimerLengths(const TimerLengths& lengths) { m_Timers = lengths; }
    NoteHandlerHardwareStatusEnum GetCurrentHardwareStatus() const { return m_eNoteHandlerCurrentHardwareStatus; }
    NoteHandlerHardwareStatusEnum GetSentHardwareStatus() const { return m_eNoteHandlerSentGuiHardwareStatus; }
    NoteHandlerBusyStatusEnum GetBusyStatus() const { return m_eNoteHandlerBusyStatus; }
    // The text of the last command that went to the transport.
    static zelkString GetLastCommandSentToRecycler();
    // Forgets the last command sent and turns the test switch off.
    static void ResetSharedStateForTesting();

protected:
    // The command text of that name ("<BNRCommand><Command>%s</Command><MsgSource>Lane...").
    static zelkString LaneCommand(const char* szCommand);
    // A text read as a signed decimal; 0 when empty or not a number.
    static long ReadNumber(const zelkString& sText);
    // The first match of the query in the whole document: its text, or itself as XML.
    static zelkString QueryText(XMLDataWrapper* pDoc, const char* szQuery);
    static zelkString QueryXML(XMLDataWrapper* pDoc, const char* szQuery);
    // A parsed copy of the text, the caller's; null when it does not parse.
    static XMLDataWrapper* ParseText(const zelkString& sText);
    // Sets or kills one of the handler's timers through the controlling thread.
    void HandlerTimer(bool bSet, unsigned int nTimer, unsigned long ulFirst, unsigned long ulRepeat, long lMax);
    // Clears the totals blocking, with its log line when it was set.
    void ClearBlockTotalUpdates();
    void SetBlockTotalUpdates();
    // Runs UpdateHardwareStatus for a maintenance row: force-send, no change, busy.
    void ForceBusyStatus(unsigned int nLine);
    void ResetRecyclerTables();
    // An amount in the smallest unit as a currency text of the device's locale.
    zelkString CurrencyText(long lMinorUnits);
    // The device-response bits through the manager (added, never ANDed).
    void AddResponseBits(unsigned int nBits);
    void ClearResponseBits(unsigned int nBits);
    // The "EVT_DEVICE_STATUS" event into the cash device thread.
    void RequestStatusEventOnly();
    // Tendering, dispense results and the maintenance ends of one event.
    void ProcessStatusEvent(XMLDataWrapper* pDoc);
    // The first clean status on a new connection: an acceptor the server has otherwise
    // than the lane last asked is enabled or disabled again.
    void CheckAcceptorAfterReconnect(bool bServerEnabled);
    void EndManualLoading();
    void ProcessGeneralStatusCode(XMLDataWrapper* pDoc);
    // One parameter of an error or warning entry: its DenomN as currency, else its ParmN.
    zelkString EntryParameter(XMLDataWrapper* pList, int nNumber);
    // The collected note of a "BillCollected": tendered unless the server's identity of it
    // ("NoteId") was credited already; a note without one is tendered each time.
    void ProcessCollectedNote(XMLDataWrapper* pDoc);
    // The notes of a "NotesToReconcile": the server's journal cannot tell which of them the
    // lane has, so none is credited; the cash office reconciles them, less those the server
    // names as credited by their identities. Once the application has heard it the server
    // is told so ("NoteBooked" with its identity) and keeps it no longer.
    void ProcessNotesToReconcile(XMLDataWrapper* pDoc);
    // The server took these reconciles off for good: they are known as heard no longer.
    void ProcessReconcilesTakenOff(XMLDataWrapper* pDoc);
    // Money of the server's that is not credited: logged, listed among the device's errors
    // with that key and parameters, and heard by the application.
    void ReportMoneyNotCredited(const zelkString& sText, const char* szErrorKey, const char* szParm1,
                                const char* szParm2, const char* szParm3);
    // Logged, a device event, and a cash device error of the recycler to the application
    // naming the key ("ErrorKey") and the text ("ErrorMessage").
    // With bMoney, money's word (a reconcile, a note not credited): the cash table handles it
    // in the save of what caused it.
    void ReportErrorToApplication(const zelkString& sText, const char* szErrorKey, bool bMoney = false);
    // A dispense that ended having paid lDispensed: the dispenser in error, the error text
    // (when there is one) in the dispenser's status.
    void EndDispenseFailed(long lDispensed, const zelkString& sError);
    // The server refused a command ("CommandRejected!<type>", its reason in "Desc"): what the
    // command had started on the lane's side is taken back, a dispense fails having paid
    // nothing, and the application hears the refusal with its reason ("BNR_COMMAND_REFUSED").
    // A duplicate of a command still waiting in the server is only logged, as is a refused
    // request of the handler's own, which its timers send again. The trigger of the event.
    zelkString ProcessCommandRefusal(XMLDataWrapper* pDoc, const zelkString& sEventType);
    // The next command is sent even when it equals the last one.
    static void ForgetLastCommandSent();
    // The identities credited, each with its value ("<identity>:<value>"), the persisted
    // ones read in on first use.
    std::vector<zelkString>& CreditedNoteIds();
    // Whether the note's credit is saved in the persisted cash data.
    bool BookedOnFile(const zelkString& sNoteId);
    // Tells the server the note's credit is saved ("NoteBooked"): until then it keeps the
    // note, and sends it again to the lane's next connection.
    void SendNoteBooked(const zelkString& sNoteId);
    // "AcknowledgeNotes", first on every connection, naming the reconciles kept as heard, each
    // to the server that made it ("<HeardReconcilesOf>"; those kept before their server was
    // kept with them as "<HeardReconcileIds>", as an earlier version named them), several
    // frames when they are many: the server says again which of them it took off for good,
    // a word a stop may have lost. A server says nothing of another's.
    void SendAcknowledgeNotes();
    // The reconciles kept as heard of that server in "AcknowledgeNotes" frames (of none kept,
    // sServer empty, as "<HeardReconcileIds>"); false when there are none.
    bool NameKeptReconciles(const zelkString& sServer);

    bool m_bTrackHardwareState_AcceptorEnabled = false;
    // The server's connection was up once; a status asked for on a new connection is due.
    bool m_bConnectionSeen = false;
    // The server's comm thread last reported its link down (not before it reported either).
    bool m_bLinkDown = false;
    // The number of the server's connection last reported made (empty before one that
    // carries it): every command is made for it.
    zelkString m_sConnection;
    // Commands made while the server's link was down, each text once, sent after the next
    // connection's "AcknowledgeNotes".
    struct HeldCommand
    {
        zelkString sCommand;
        zelkString sDescription;
    };
    std::vector<HeldCommand> m_vHeldCommands;
    // The start-up's status and totals requests came before the server's link.
    bool m_bStartUpRequestsDue = false;
    bool m_bAcceptorCheckDue = false;
    bool m_bSuppressTotalRequests_CollectionActive = false;
    bool m_bNonLaneClientUsingCarvell = false;
    bool m_bDetailedHardwareStatusReceived = false;
    bool m_bLoadingRecyclersViaAcceptorActive = false;
    bool m_bCashInputTransactionStarted = false;
    bool m_bCashInputTransactionStarted_ForceOnReset = false;
    bool m_bCashTrackingDataReceived = false;
    bool m_bSendUpdatedHardwareStatusToGui = false;
    bool m_bSendUpdatedHardwareTotalsToGui = false;
    bool m_bFirstHardwareStatus = false;
    bool m_bHardwareStatusReceived = false;
    bool m_bResponseTimerEnabled = false;
    bool m_bStatus_BNR_Initialized = false;
    bool m_bStatus_BNR_Dispenser_Online = false;
    bool m_bStatus_BNR_Dispenser_Enabled = false;
    bool m_bStatus_BNR_Dispenser_OK = false;
    bool m_bStatus_BNR_Dispenser_Error = false;
    bool m_bStatus_BNR_Acceptor_Online = false;
    bool m_bStatus_BNR_Acceptor_Enabled = false;
    bool m_bStatus_BNR_Acceptor_OK = false;
    bool m_bStatus_BNR_Acceptor_Error = false;
    bool m_bStatus_BNR_HasTheDeviceResponded = false;
    int m_iHardwareErrorThresholdCount = 0;
    int m_iHardwareErrorProcessedCount = 0;
    NoteHandlerBusyStatusEnum m_eNoteHandlerBusyStatus = NoteHandler_Busy_False;
    NoteHandlerHardwareStatusEnum m_eNoteHandlerCurrentHardwareStatus = NoteHandler_UNKNOWN;
    NoteHandlerHardwareStatusEnum m_eNoteHandlerSentGuiHardwareStatus = NoteHandler_UNKNOWN;
    int m_iRecyclerTotalEntries = 0;
    bool m_bCalledUpdateRecyclerInformation = false;
    RecyclerTotalArray m_RecyclerTotalArray[kTableRows] = {};
    int m_iRecyclerThresholdEntries = 0;
    RecyclerThresholdArray m_RecyclerThresholdArray[kTableRows] = {};
    zelkString m_sLastReportedHardwareTotals;
    zelkString m_sLastReportedHardwareTotalsSent;
    bool m_bNonRecoverableHardwareError = false;
    int m_iLastHardwareErrors = 0;
    zelkString m_sLastHardwareErrors;
    zelkString m_sLastHardwareErrorsSent;
    int m_iLastHardwareWarnings = 0;
    zelkString m_sLastHardwareWarnings;
    zelkString m_sLastHardwareWarningsSent;
    bool m_bNewErrorDetected = false;
    bool m_bNewWarningDetected = false;
    bool m_bTotalsReportedAsBeingStaleRequestNewTotals = false;
    bool m_bWaitingOnUpdatedTotalsFromHardware = false;
    bool m_bClearBusyFlagOnTotalsReceived = false;
    bool m_bBlockTotalUpdatesToGui = false;
    // The note identities credited in the server's last few cash-ins, oldest first, those
    // whose tender is not yet booked with them; read from the persisted cash data once.
    std::vector<zelkString> m_vCreditedNoteIds;
    bool m_bCreditedNoteIdsRead = false;

    TimerLengths m_Timers;
};
