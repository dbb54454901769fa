// The interface object through which the server owns the note recycler: its members, the
// recycler configuration read from the properties file, the interface queue that carries
// the control thread's commands to the interface thread, the opening of the recycler, the
// arming of operation time-outs and the names of the vendor's codes. There is one object
// per run; the control thread creates it and never deletes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <pthread.h>

#include "BnrCtlL32.h"
#include "ControlMessagePacket.h"
#include "NoteJournal.h"
#include "SupportFunc.h"
#include "ZelkString.h"

enum BNRInfStatus : int32_t
{
    BNR_INITIALIZING = -6,
    BNR_INITIALIZATION_ERROR = -5,
    BNR_NOT_INITIALIZED = -4,
    BNR_CRITICAL_ERROR = -3,
    BNR_RECOVERABLE_ERROR = -2,
    BNR_HARDWARE_ERROR_RESET_REQUIRED = -1,
    BNR_READY_TO_INITIALIZE = 0,
    BNR_READY_FOR_COMMAND = 1,
    BNR_SHUTDOWN_INITIATED = 2
};

// One recycler row of the configuration; a row whose Denomination is 0 is not in use.
struct RecyclerLevelConfig
{
    int32_t Denomination;
    int32_t Recycler;
    int32_t LowLevel;
    int32_t ErrorLevel;
    int32_t FullLevel;
    int32_t FloatLevel;
};

// One entry of the per-denomination tables.
struct DenominationTotals
{
    uint32_t Value;
    int32_t BillsInRecycler;
    int32_t BillsInCashBox;
    int32_t Recycler;
};

// One entry of the collected-note tables: the value and two note counts (all collected, and
// those that went to a recycler).
struct CollectedNoteCounts
{
    uint32_t Value;
    int32_t Collected;
    int32_t CollectedToRecycler;
};

// The result callback: receives every report of the hardware side. The packet stays the
// caller's (the callback keeps a copy).
typedef int (*BnrResultCallback)(ControlMessagePacket* pPacket);

// Guards m_InterfaceQueue. Initialised by the constructor.
extern pthread_mutex_t m_BnrInterfaceQueue_lock;
// The interface thread waits on the condition for a queued command or a completed
// operation; the queue function and the completion callback signal it. Its timed waits run
// on the monotonic clock. Initialised by the constructor. Never held with the queue lock.
extern pthread_mutex_t m_BnrInterfaceMessage_lock;
extern pthread_cond_t m_BnrInterfaceMessage_cond;
// Guards the hardware status copies, the totals and the report lists. Plain, not recursive.
extern pthread_mutex_t m_BnrInterfaceDataStructs_lock;

const int RECYCLER_CONFIG_ROWS = 4;
const int DENOMINATION_TABLE_SIZE = 10;
// How long a taker of the active-query guard on the library's callback thread waits before
// it gives up (the holder may be waiting for a completion from that very thread).
const unsigned long CALLBACK_GUARD_WAIT_MS = 10000;

class BnrInterface
{
public:
    // Notes the recycler takes in one acceptor run before it ends the run by itself.
    static const int32_t NOTE_MAXIMUM = 15;
    // Reads the recycler configuration and starts the interface thread; returns without
    // waiting for it. Control thread. The callback is kept for the object's life; the note
    // journal is the caller's and must outlive the object.
    BnrInterface(BnrResultCallback pControlCallback, NoteJournal& noteJournal,
                 unsigned long ulCallbackGuardWaitMs = CALLBACK_GUARD_WAIT_MS);
    // Releases the object's own members, the commands still queued among them. Nothing in
    // the program destroys the object; a test does so only after the interface thread ended.
    ~BnrInterface();

    // Queues a copy of the packet for the interface thread and wakes it. The packet stays
    // the caller's. Any thread; always 0.
    static int AddInterfaceMessageAndSetEvent(ControlMessagePacket* pPacket);
    // Moves the oldest queued command into pOut (type and text; its text must exist) and
    // frees the queued copy; false, pOut unchanged, when the queue is empty.
    bool GetNextInterfaceMessageFromQueue(ControlMessagePacket* pOut);
    // Reads the recycler configuration of that currency from the properties file. Called
    // once, by the constructor.
    void InitializeConfigInformation(zelkString strCurrencyCode);

    // Opens the recycler, retrying a failed open five times; returns the last library
    // result, negative when it could not be opened (the fault is then latched). Interface
    // thread, once.
    int InitializeHardware(zelkString strCaller);
    // Arms the wait that follows a started operation: time-out in ms from now, a label for
    // the log, and whether the awaited identification id is cleared. Interface thread, or
    // the library's thread when a completion starts the next operation.
    void SetCompletionTimeout(unsigned long ulTimeoutInMs, zelkString strLabel, bool bClearAwaitedId);

    // The interface thread on the object it is given: brings the recycler up, reports the
    // start-up to the control thread, then serves the interface queue in its idle loop until
    // the shut-down command; sets m_bBnrInterfaceThreadExited as its last act. Returns 0.
    static int BnrInterfaceThreadMain(void* pInstance);
    // The interface thread's only wait: processes every queued command, and returns 0 when
    // the current operation has completed, 258 once its deadline has passed with the queue
    // empty, or at once when a command asks for control back. Interface thread only.
    static int WaitMessageOrCommandTimeout(zelkString strCaller, int nLine);
    // Carries out one command taken from the interface queue; bControlBack asks the wait to
    // return. The packet stays the caller's. Always 0. Interface thread.
    int ProcessInterfaceCommand(ControlMessagePacket* pPacket, bool& bControlBack);
    // The status report of an updated-totals command, then its completion message. Always 0.
    int BNRProcessRequestUpdatedTotals();

    // ---- Operations of the cash, recovery and maintenance Parts. Interface thread.
    int BNRStartCashInputTransaction(bool bBulkMode, bool bResume);
    int BNREndCashInputTransaction(bool bBulkMode);
    int BNREnableCollector();
    int BNRCancel(bool bBulkMode);
    int BNRDispenseCash(int nAmount);
    int ImplementHardwareInterfaceRecoveryProcedures(zelkString strReason, bool bResetRequested);
    int BNRProcessResetRequest(ControlMessageType eType);
    // Parks the recyclers and waits for the park's completion; reports
    // CMT_PARK_RECYCLERS_COMPLETED or CMT_PARK_RECYCLERS_FAILED. 0, or the failed start.
    int BNRProcessParkRequest(ControlMessageType eType);
    int BNRProcessClientRequests(ControlMessageType eType);
    // Empties the recyclers into the cash box: "EMPTY_ALL" the loader and then each recycler
    // completely, any other mode each recycler down to its float. Holds the active-query
    // guard throughout. 0, or a positive failure code at the first failure.
    int EmptyCashRecyclers(zelkString strMode);
    // Sets the interface status and logs it.
    void SetInterfaceStatus(BNRInfStatus eStatus);

    // ---- Completion processing of the cash operations. The library's callback thread,
    // inside operationCompleteOccured.
    void ProcessCashInputStarted(bool bFailed);
    void ProcessCashInputCompleted(bool bCanceled, int nResult);
    void ProcessCashInputEnded(bool bFailed);
    // Puts the notes of the ended cash-in's order into the per-denomination totals. Takes
    // m_BnrInterfaceDataStructs_lock.
    void ProcessCashCompleteData(bool bCashIn);
    // The notes the ended cash-in's order counts beyond those the journal holds for it,
    // each journaled and reported as "BillCollected": the notes an earlier run took and
    // died before it journaled. Takes m_BnrInterfaceDataStructs_lock.
    void ReportNotesMissingFromJournal();
    void ProcessCashDispensed(bool bFailed);
    void ProcessCashTaken(bool bFailed);
    void ProcessDeviceResetComplete(bool bFailed);
    // The "Status" message with the BillCollectionFailed notice.
    static zelkString CollectionFailedMessage();

    // ---- Hardware status query. Interface thread or the library's callback thread.
    // Refreshes the four status copies (each query tried nAttempts times while busy) and
    // completes the configuration from them when it is missing. 0, the failed query's
    // negative result (strErrorText names it), or -1 for a configuration fault.
    int UpdateBNRHardwareStatus(bool bInitializing, zelkString& strErrorText, int nAttempts);

    // Reads the status (10 attempts for "Initialize", else 2), updates the configuration once,
    // evaluates the status and, for the reporting request types, sends the totals and the
    // warnings as unsolicited status data. 0, or 2039 when the read failed otherwise than
    // busy. Interface thread.
    int QueryAndReportHardwareStatus(zelkString strRequestType);

    // ---- Hardware status report. Interface thread, holding m_BnrInterfaceDataStructs_lock
    // for the whole evaluation (the result callback runs under it).
    // Evaluates the status copies into the report, the error key and severity and the fault
    // record; sends the report when the client asked for detailed status. The severity.
    int CheckAndReportHardwareStatusInformation();
    // One "<Status>" element.
    void FormatDeviceStatusAsXML(zelkString& strOut, zelkString strKey, unsigned long ulValue, zelkString strDescription);
    // Takes the key of a condition at least as severe as the current one; true then.
    bool UpdateErrorKeyIfMoreSevere(int nSeverity, zelkString& strErrorKey, int& nErrorSeverity, zelkString strPart1,
                                    zelkString strPart2, zelkString strPart3);
    // The last failing cash unit (a physical one over a logical one): name, status, threshold.
    bool LocateHardwareErrorStatus(zelkString& strUnitName, zelkString& strUnitStatus, zelkString& strUnitThreshold);

    // ---- Cash tracking.
    // Rebuilds the totals from the cash-unit copy and evaluates the low-note levels.
    void PopulateCashTrackingDataFromCashUnitQuery();
    // Replaces strOut by the cash tracking fragment: the dispensed detail and/or the totals.
    void FormatCashTrackingData(bool bDispensed, bool bTotals, bool bReportStale, zelkString& strOut);
    // Zero the note counts; values and recycler numbers stay. The caller of ClearDeviceTotals
    // holds m_BnrInterfaceDataStructs_lock.
    void ClearDeviceTotals();
    void ClearCollectedData();
    // Zeroes the recycler's counters, of the cash box only for "UpdateCashBoxOnly". 0, or
    // 2395 when the query failed. Interface thread.
    int ResetHardwareCashTrackingCounts(zelkString strMode);
    // Writes the configured float levels as the recyclers' low thresholds. 0, 1816 (query
    // failed), 1871 (no recycler for a denomination; nothing written), 1895 (write failed).
    // Interface thread.
    int UpdateBNRHardwareConfiguration(zelkString strCaller);
    void DumpCashUnitStructureData(const T_XfsCashUnit& cashUnit);
    void DumpTotalsToTraceOutput(zelkString strLabel, unsigned long ulValue);

    // ---- Warnings, errors and non-recoverable faults.
    // Builds the error list from the fault record when a hardware or non-recoverable error
    // is set; true then. Takes m_BnrInterfaceDataStructs_lock.
    bool CheckForAndFormatHardwareError();
    // Replaces strOut by the <ReportedWarningsAndErrors> fragment; the bool only goes into
    // the log. Takes m_BnrInterfaceDataStructs_lock.
    void FormatWarningAndErrorData(zelkString& strOut, bool bLogFlag);
    // Latches a failing vendor result (any but busy) as non-recoverable; true when it did.
    bool TestForNonRecoverableHardwareError(bool bInitializing, long lResult, zelkString strFunction,
                                            zelkString strOperation);
    // Latches the non-recoverable fault with that record, logs it and writes a failure
    // record. Takes m_BnrInterfaceDataStructs_lock: never called with it held.
    void TriggerNonRecoverableHardwareError(zelkString strKey, zelkString strParm1, zelkString strParm2,
                                            zelkString strParm3);
    // Empties the fault record and clears the hardware error, unless the non-recoverable
    // fault is latched. Takes no lock: the status report calls it holding
    // m_BnrInterfaceDataStructs_lock.
    void ClearErrorCondition();
    // A busy result is answered with the busy reports (when errors are being reported) and
    // true; any other result false.
    bool SendDefaultResponseForErrorReturn(long lResult);

    // Marks the running thread as the library's callback thread for the scope's life; the
    // callbacks open one, so that the guard knows who may not wait without limit.
    class LibraryCallbackScope
    {
    public:
        LibraryCallbackScope();
        ~LibraryCallbackScope();

    private:
        bool m_bWasMarked;
    };
    static bool OnLibraryCallbackThread();

    // The active-query guard: at most one of the cash-unit readers works at a time. Under
    // m_BnrInterfaceDataStructs_lock.
    static int iActiveQueryCount;
    static zelkString iActiveQueryUser;

    // The vendor library's callbacks, on its own thread. They reach the object through
    // pInterfaceClassPtr.
    static void operationCompleteOccured(int32_t identificationId, int32_t operationId, int32_t result,
                                         int32_t extendedResult, void* pData);
    static void statusOccured(int32_t status, int32_t result, int32_t extendedResult, void* pDetails);
    static void intermediateOccured(int32_t identificationId, int32_t operationId, int32_t reason, void* pData);

    // Names of the vendor's numbers. Each returns a constant text that lives for the run,
    // takes no lock and never fails: a value outside its table gives its default text. The
    // three with a fault text empty it first and store the name in it when the value is a
    // fault. Any thread.
    static const char* ConvertBnrDefineToString(long lCode, bool bUnused = false);
    static const char* ConvertTransportSystemToString(T_BillTransportSection eSection);
    static const char* ConvertBnrThresholdToString(T_XfsThresholdStatus eThreshold);
    static const char* ReturnBnrCashModuleStatusString(unsigned long ulStatus);
    static const char* ConvertBnrInterfaceStatusToString(BNRInfStatus eStatus);
    static const char* ConvertBillStorageStatusToString(T_BillStorageStatus eStatus, zelkString& strFault, bool bFullIsFault);
    static const char* ConvertOperationalStatusToString(T_OperationalStatus eStatus, zelkString& strFault);
    static const char* ConvertModuleOperationalStatusToString(T_OperationalStatus eStatus, zelkString& strFault);
    // "%d, 0x%04X : %s": the result, its magnitude in hexadecimal and its name.
    static zelkString BnrResultText(long lResult);
    // Validates nothing: 0 for any record.
    static int ValidateResultFromQueryCashUnit(T_XfsCashUnit& cashUnit);

    // ---- Statics
    // The one object; set by the constructor before anything runs on its behalf.
    static std::atomic<BnrInterface*> pInterfaceClassPtr;
    // Set by the shut-down command; the interface thread then leaves its loop.
    static std::atomic<bool> m_BNR_InterfaceShutdown;
    // Set by the interface thread as its last act; the control thread's close-down polls it.
    static std::atomic<bool> m_bBnrInterfaceThreadExited;
    // Holders of m_BnrInterfaceDataStructs_lock, for diagnostics only.
    static std::atomic<int> m_CS_DataStructures_locked;

    // ---- Members. Values that the library's thread writes and other threads read (or the
    // reverse) are atomic; the rest belong to the thread their Part names.
    std::atomic<ControlMessageType> m_eClientCommandInProgress;
    std::atomic<BNRInfStatus> m_eInterfaceStatus;
    pthread_t m_InterfaceThread;
    BnrResultCallback m_pControlCallback;
    char m_CurrencyCode[4];
    zelkString m_sCurrencyCode;

    std::atomic<int32_t> m_BnrResult;
    std::atomic<int32_t> m_BnrResult_ForceCompletionTimeoutValue;
    std::atomic<int32_t> m_OpComplete_BnrResult;
    T_XfsCashOrder m_OpComplete_CashInEnd;
    T_XfsCashOrder m_OpComplete_CashDispensed;
    std::atomic<bool> m_bCancelAllowed;

    T_BnrSystemStatus m_GetSystemStatus;
    bool m_GetSystemStatus_valid;
    T_BnrBaseStatus m_GetStatus;
    bool m_GetStatus_valid;
    T_XfsCashUnit m_QueryCashUnit;
    bool m_QueryCashUnit_valid;
    T_BnrDenominationList m_QueryDenominations;
    bool m_QueryDenominations_valid;

    std::atomic<bool> m_bResetRequestedByClient;
    // Set when the running recovery started a reset.
    std::atomic<bool> m_bRecoveryResetStarted;
    // Set while the start-up recovery runs: the cash-in it ends is an earlier run's.
    std::atomic<bool> m_bStartupRecoveryRunning;
    // Set when the start-up recovery ends an earlier run's cash-in; the end's completion
    // takes it (it may come after the recovery's wait), a new cash-in's start drops it.
    std::atomic<bool> m_bCheckNextCashInEnd;
    // Set while the recycler holds open an earlier run's cash-in that the recovery left open,
    // what it found there being kept nowhere (the journal and the reconcile file refuse
    // writes): no lane command opens, uses or ends a cash-in, and a recovery tries again to
    // keep it, never resetting the recycler, before it ends that cash-in.
    std::atomic<bool> m_bCashInLeftOpen{false};
    bool CashInLeftOpen() const { return m_bCashInLeftOpen; }
    // The reconcile the start-up recovery filed before it ended an earlier run's cash-in whose
    // notes the journal cannot account for; the end's completion files it with the order's
    // notes in its place, or withdraws it. Under its lock (two threads).
    std::mutex m_filedBeforeEndLock;
    std::string m_strFiledBeforeEnd;
    void SetFiledBeforeEnd(const std::string& strId);
    std::string TakeFiledBeforeEnd();
    // The result of the last park or empty completion.
    std::atomic<int32_t> m_MaintenanceCompletionResult;
    std::atomic<uint32_t> m_TotalCollected;
    std::atomic<int32_t> m_CollectedNoteCount;
    std::atomic<bool> m_bNonRecoverableHardwareError;
    std::atomic<bool> m_bHardwareError;
    std::atomic<bool> m_bCashAvailable;
    std::atomic<bool> m_bCancelIssued;
    std::atomic<bool> m_bHardwareConfigurationUpdated;
    zelkString m_sHardwareErrorKey;
    zelkString m_sHardwareErrorParm1;
    zelkString m_sHardwareErrorParm2;
    zelkString m_sHardwareErrorParm3;
    int32_t m_iHardwareErrorCount;
    zelkString m_sHardwareErrors;
    int32_t m_iHardwareWarningCount;
    zelkString m_sHardwareWarnings;
    zelkString m_sHardwareStatusNote;
    std::atomic<bool> m_bMaxBillsAccepted;
    RecyclerLevelConfig m_RecyclerConfig[RECYCLER_CONFIG_ROWS];

    std::atomic<uint32_t> m_TimeoutInMs;
    std::atomic<uint32_t> m_ulTimeoutExpiry;
    std::atomic<bool> m_bCurrentOpertaionCompleted;
    std::atomic<bool> m_bCollectionStarted;
    bool m_bNotesConfigured;
    bool m_bRecyclersConfigured;
    std::atomic<bool> m_bDeviceNotOnLine;
    std::atomic<bool> m_bDeviceStatusChanged;
    std::atomic<bool> m_bDeviceOffLine;
    std::atomic<bool> m_bAutoResetDisabled;
    std::atomic<bool> m_bSendDetailedStatus;
    std::atomic<bool> m_bClientConnected;
    std::atomic<bool> m_bSendHardwareUpdateToClient;
    zelkString m_sLastHardwareStatusReport;

    int32_t m_iDenominationCount;
    DenominationTotals m_DenominationTotals[DENOMINATION_TABLE_SIZE];
    CollectedNoteCounts m_CollectedNotes[DENOMINATION_TABLE_SIZE];
    CollectedNoteCounts m_CollectedNotesSecondary[DENOMINATION_TABLE_SIZE];
    int32_t m_iCashBoxBills;
    int32_t m_iCashBoxValue;
    bool m_bTotalsQueryNotValid;
    std::atomic<bool> m_bTotalsStale;

private:
    BnrInterface(const BnrInterface&) = delete;
    BnrInterface& operator=(const BnrInterface&) = delete;

    // Takes the guard for strUser, logging the blocked line (a format with the holder and the
    // count) every 500 ms. False when a taker on the library's callback thread gave up.
    bool TakeActiveQueryGuard(const char* szUser, const char* szBlockedFormat);
    static void ReleaseActiveQueryGuard();
    // Under m_BnrInterfaceDataStructs_lock.
    bool CheckForAndFormatHardwareErrorLocked();
    void EvaluateLowNoteLevels();
    void CountLogicalUnitsLocked();
    void FormatDispensedLocked(zelkString& strOut);
    void FormatTotalsLocked(bool bReportStale, zelkString& strOut);
    // The configuration update with its banner naming the occasion; a failure is logged.
    void UpdateConfigurationOn(const char* szOccasion);
    // Hands a new packet of that type and text (and note journal number) to the result
    // callback, when one is set.
    void ReportToControl(ControlMessageType eType, const zelkString& strText, uint32_t ulNoteJournalNumber = 0);
    // The "BillCollected" of a note just journaled (a journal number of 0: not on record).
    void ReportNoteCollected(const JournalRecord& record);
    // The report with its own type, then CMT_INF_REPORT_GENERAL_STATUS with the same text, or
    // with the type's name as the general status when the text is a whole message.
    void ReportToControlTwice(ControlMessageType eType, const zelkString& strText);
    // Records a started operation's identification id as the awaited one; its completion
    // that came while it was being started ends the wait at once.
    void AwaitOperation(int32_t nIdentificationId, int nLine);
    // Arms the time-out (clearing the awaited id), starts the operation and, when it
    // started, awaits its identification id. The start's result, below 0 when refused.
    // Until the id is known a completion ends no wait (a late one of an earlier operation
    // would pass for this one's), unless bAnyCompletionWhileStarting: a cancel's awaited
    // completion is the cancelled operation's, whose id it does not return.
    int32_t StartAwaitedOperation(unsigned long ulTimeoutMs, const char* szName, const std::function<int32_t()>& start, int nLine,
                                  bool bAnyCompletionWhileStarting = false);
    // The recovery's steps.
    bool StartRecoveryReset(bool bRecordFailure);
    void CheckForStuckCashIn(uint32_t ulShutterStatus, bool& bCritical);
    void CloseStuckCashIn(bool& bCritical);
    // What the recovery found in an earlier run's cash-in cannot be kept: the cash-in stays
    // open, its acceptor stopped, and the lanes are told the server cannot keep its records.
    void LeaveCashInOpen();
    // Stops the acceptor and waits for the stop: its completion comes after the events of
    // every note taken before it.
    void StopAcceptorBeforeCount(const char* szCaller);
    // Tells the lanes, as a reconcile of no notes without an identity, that the server
    // cannot keep its records and leaves the recycler's cash-in open.
    void ReportRecordsNotKept();
    // Before the start-up recovery ends an earlier run's cash-in: the acceptor stopped, the
    // notes the recycler's counts hold beyond the journal's are journaled in one step and
    // sent, so that no note lives only in the order the end hands over. Where the journal
    // cannot account for the cash-in's notes, its reconcile is filed before the end (from
    // the counts, or, without them, as what the journal knows), so that a stop just after
    // the end leaves it on file. False when what it found cannot be kept anywhere (the
    // reconcile, or the notes the journal lacks): the cash-in must stay open, the evidence
    // the next start reconciles from.
    bool JournalNotesBeforeCashInEnd();
    // The recycler's cash-in counts per note value (the first counter of each logical unit);
    // false when the cash units cannot be read.
    static bool QueryCashInCounts(std::map<uint32_t, uint32_t>& counts);
    // The reconciles the journal filed (notes the recycler took that it cannot account for):
    // each logged, recorded and sent to the lane for the cash office; none is sent as money.
    void ReportNewReconciles();
    // The maintenance steps: the wait for a park or empty (0 when it completed with 0, else
    // a positive failure code), one unit's empty, and whether the cash-unit data holds a
    // physical unit of that name.
    int AwaitMaintenanceCompletion(const char* szCaller, int nLine);
    int EmptyOneUnit(const char* szUnit, bool bToFloat, const char* szTimeoutName);
    bool RecyclerInCashUnitData(const char* szRecycler);
    // The callbacks' steps on the object.
    void ProcessOperationComplete(int32_t nOperationId, int32_t nResult, const unsigned char* pData);
    void ProcessStatusEvent(int32_t nStatus, const int32_t* pDeviceStatus);
    void ProcessNoteEvent(int32_t nCashInId, int32_t nReason, const unsigned char* pOrder);
    // Zeroes the order and copies the first 180 bytes of the data into it when there is
    // data; under m_BnrInterfaceDataStructs_lock.
    void StoreCashOrder(T_XfsCashOrder& order, const unsigned char* pData);
    // The status report's steps, under m_BnrInterfaceDataStructs_lock.
    void ReportSystemFields(zelkString& strReport, zelkString& strErrorKey, int& nSeverity);
    void ReportModules(zelkString& strReport, zelkString& strErrorKey, int& nSeverity);
    void ReportBaseStatusFields(zelkString& strReport, zelkString& strErrorKey, int& nSeverity);
    void SendDetailedStatusWhenAsked(const zelkString& strReport);
    // The status query's steps.
    int RunStatusQuery(int nQuery, bool bInitializing, zelkString& strErrorText, int nAttempts);
    // Copies the query buffer into its member; false, logged and recorded, when the record
    // breaks its capacities.
    bool StoreQueryCopy(int nQuery);
    int CompleteConfiguration();
    // Keys learned from the recycler for the properties file, in the order they are written.
    using LearnedKeys = std::vector<SupportFunc::ConfigDataEntry>;
    bool LearnNoteList(zelkString& strCurrencyError, LearnedKeys& learned);
    void LearnRecyclerRows(LearnedKeys& learned);
    void AssignRecyclerNumbers(LearnedKeys& learned);
    int FailConfiguration(const zelkString& strText);
    // Queries the cash units into the buffer, or writes them, again after 100 ms while the
    // recycler answers busy: 300 times at most (30 s), and not once a shut-down is asked
    // for. A recycler still busy then fails the call with the busy result, logged and
    // recorded.
    int32_t QueryCashUnitUntilNotBusy(T_XfsCashUnit& cashUnit);
    int32_t UpdateCashUnitUntilNotBusy(T_XfsCashUnit& cashUnit);
    // The query before a write-back: false, logged, recorded and BNR_CRITICAL_ERROR, when it
    // fails or the record passes its capacities.
    bool QueryCashUnitForWriting(T_XfsCashUnit& cashUnit, const char* szWho);
    void SetCriticalError();
    // The walks of a cash-unit record, bounded by its sizes and capacities: the number of
    // logical and physical units, the physical unit a logical unit links to (null for none),
    // whether a zero-padded five-byte name field holds exactly that name, and the module
    // number (3 to 6) of a recycler's name field, 0 for any other name.
    static uint32_t LogicalUnitCount(const T_XfsCashUnit& cashUnit);
    static uint32_t PhysicalUnitCount(const T_XfsCashUnit& cashUnit);
    static const unsigned char* LinkedPhysicalUnit(const T_XfsCashUnit& cashUnit, uint32_t nLogical);
    static bool UnitNameIs(const unsigned char* pNameField, const char* szName);
    // A name field as a text: at most its five bytes.
    static zelkString UnitNameText(const unsigned char* pNameField);
    static int RecyclerModuleNumber(const unsigned char* pNameField);
    // False, logged and recorded, when the record's sizes pass its capacities.
    static bool CashUnitRecordInBounds(const T_XfsCashUnit& cashUnit, const char* szWho);

    // Applies a device status change of the status callback to the device flags and reports it.
    void ApplyDeviceStatus(int32_t nDeviceStatus);
    // The completions seen, by identification id, so that a wait suspended under a nested
    // one finds its own completion afterwards. Any thread.
    void RememberCompletion(int32_t nIdentificationId);
    bool TakeRememberedCompletion(int32_t nIdentificationId);
    // The completion callback's decision whether a completion ends the wait (setting
    // m_bCurrentOpertaionCompleted, and clearing the awaited id it matched); a completion
    // while an operation is being started is kept for it instead. Library thread.
    void DecideCompletion(int32_t nIdentificationId);
    // Ends the start of an operation: true when a completion of that id came meanwhile.
    // A refused start (no id) ends it like a start of none: what came counts as any.
    bool EndOperationStart(int32_t nIdentificationId, bool bStarted);
    // The start-up report chosen by the interface status.
    void SendStartupReport();
    void SendDeviceStatusEvent(ControlMessageType eType, const char* szEventType, const zelkString& strAppended);
    void RunIdlePass();
    // Wakes the interface thread from its wait.
    static void SignalInterfaceThread();
    void ReadRecyclerRows(const zelkString& strSection);
    // False when the override stops the overrides (no row holds its denomination).
    bool ApplyRecyclerOverride(int nKey);
    void AdjustFloatLevel();
    // The open retries after a failed first open; true when a reopen succeeded.
    bool RetryOpen();

    NoteJournal& m_noteJournal;
    // Commands for the interface thread, oldest first; under m_BnrInterfaceQueue_lock.
    std::deque<ControlMessagePacketPtr> m_InterfaceQueue;
    const unsigned long m_ulCallbackGuardWaitMs;
    std::mutex m_CompletedIdsLock;
    std::deque<int32_t> m_CompletedIds;
    // Under m_CompletedIdsLock, with the callback's decision that reads the awaited id: set
    // from the arming of a started operation until its id is recorded, and the ids of the
    // completions that came meanwhile.
    bool m_bStartingOperation = false;
    std::vector<int32_t> m_CompletedWhileStarting;
    static const size_t COMPLETED_IDS_KEPT = 64;
    // The status query's buffers (one refresh runs at a time), and one cash-unit buffer each
    // for ResetHardwareCashTrackingCounts and UpdateBNRHardwareConfiguration (interface
    // thread only). Kept for the run: the cash-unit record is over 21 kB.
    std::unique_ptr<T_BnrSystemStatus> m_pTempSystemStatus;
    std::unique_ptr<T_BnrBaseStatus> m_pTempBaseStatus;
    std::unique_ptr<T_XfsCashUnit> m_pTempCashUnit;
    std::unique_ptr<T_BnrDenominationList> m_pTempDenominationList;
    std::unique_ptr<T_XfsCashUnit> m_pResetQueryCashUnit;
    std::unique_ptr<T_XfsCashUnit> m_pConfigurationQueryCashUnit;
};

// The interface thread's start routine: runs BnrInterfaceThreadMain on the object it is
// given. Returns null.
void* gblRedirect_BnrInterfaceWorkerThread(void* pInterface);
