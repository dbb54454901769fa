// MoneyControlsCoinRecycler: the coin recycler on a serial port, speaking ccTalk. It is a
// cash device (acceptor, dispenser and recycler at once) among the workers of the cash
// device thread; the cash device manager addresses it and routes its port's replies to
// ProcessDeviceData.
//
// Every request goes through one command queue with at most one request on the line: a
// request leaves when the previous exchange (request echo and reply, cut by
// MoneyControlsCoinRecyclerCommTransformer) has been processed, when the comm thread gave
// up on it ("ERROR_NO_DEVICE_RESPONSE"), or when the transport refused it. The reply
// processing reads the echoed request to know what a reply answers and hands it to the
// handler of that header.
//
// The start-up (InitializeLocalData) queues the identification requests; the replies fill
// m_sDeviceInfo, and the start-up ends with the payout verification reply, or earlier with
// the communication revision reply of a firmware marked "B1".
//
// The uploads (coin set and firmware), the audit data and the device's log dump are in
// MoneyControlsCoinRecyclerService.cpp; the error list, the offline report and the last
// dispense error in MoneyControlsCoinRecyclerErrors.cpp.
//
// The reply processing's state, which may be process-wide, is kept per recycler object.
//
// Ownership: the recycler owns its tables and its transport (through the cash device
// base); it does not own its thread or its parent.
// Threads: everything runs on the cash device thread; no locks.
#pragma once

#include <sys/timeb.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "CashDevice.h"
#include "ZelkString.h"

class DataStorageContainer;
class XMLDataWrapper;

// One queued request.
struct MMCCommandDataStruct
{
    int iCommand = 0;
    // 0 or less: a zero-length request.
    int iDataLength = 0;
    unsigned char cData[260] = {};
    // 0: sent once; otherwise the repeat interval (ms) of a polled send.
    int iPollTimer = 0;
};

struct MMCCommRevisionStruct
{
    int iCCTalkLevel = 0;
    int iMajorRevision = 0;
    int iMinorRevision = 0;
};
typedef MMCCommRevisionStruct MMCCommRevision;

// The device's identity, filled by the start-up's replies.
struct MMCDeviceInfoStuct
{
    zelkString sManufactureID;
    zelkString sEquipmentCategoryID;
    zelkString sProductCode;
    unsigned int nSerialNumber = 0;
    zelkString sSoftwareRevision;
    zelkString sAcceptorBuildCode;
    zelkString sBootLoaderFirmware;
    int iAcceptorSerialNumber = 0;
    zelkString sAcceptorSoftwareRevision;
    zelkString sBuildCode;
    MMCCommRevision stCommRevision;
    int iMaxHoppers = 0;
    bool bRecycler = false;
};
typedef MMCDeviceInfoStuct MMCDeviceInfo;

struct MMCLampControlStruct
{
    int iLamp1 = -1;
    int iLamp2 = -1;
    int iLamp3 = -1;
};
typedef MMCLampControlStruct MMCLampControl;

struct mc_CoinAcceptorSpecificData
{
    unsigned char CAD_CoinAcceptorStatus = 0;
};

// A blank record (iNumber -1) is what a failed lookup returns.
struct MMCCoinDataStruct
{
    int iNumber = -1;
    int iDenomination = 0;
    int iCashboxInventory = 0;
    zelkString sCoinInfo;
    int iLastNumberAccepted = 0;
    int iIssue = 0;
};
typedef MMCCoinDataStruct MMCCoinData;

struct MMCHopperDataStruct
{
    int iNumber = -1;
    // The six-character identifier, or the extended name once the device gave it.
    zelkString sHopperDenomination;
    // In device units.
    int iDenomination = 0;
    // The hopper's payout audit counter as last read.
    unsigned int nCoinsDispensed = 0;
    int iInventory = 0;
    int iCapacity = 0;
    int iSerialNumber = 0;
    bool bHigh = false;
    bool bLow = false;
    zelkString sFirmware;
    zelkString sDisplay;
};
typedef MMCHopperDataStruct MMCHopperData;

struct MMCErrorStruct
{
    bool bCitical = false;
    zelkString sErrorDescriptor;
    zelkString sParm1;
    zelkString sParm2;
    zelkString sParm3;
};
typedef MMCErrorStruct MMCErrorData;

struct MMCHopperCashTrackingStruct
{
    long nFullLevel = 0;
    long nLowLevel = 0;
    long nFloatLevel = 0;
    long nErrorLevel = 0;
    long nDenomination = 0;
};

// One denomination of a totals report (device units).
struct MMCReportTotalStruct
{
    int iDenomination = 0;
    int iCashboxInventory = 0;
    int iHopperInventory = 0;
};

struct MCCDeviceAuditInfoStruct
{
    int iAuditIndex = 0;
    int iCounterIndex = 0;
    unsigned int nCounterUnit = 0;
    zelkString sDisplayString;
};
typedef MCCDeviceAuditInfoStruct MMCDeviceAuditInfo;

// One file being uploaded to the device, read block by block; closed when the object goes.
struct MMCUploadFile
{
    MMCUploadFile() = default;
    MMCUploadFile(const MMCUploadFile&) = delete;
    MMCUploadFile& operator=(const MMCUploadFile&) = delete;
    ~MMCUploadFile() { Close(); }
    // Closes the stream and returns to "the next call opens the file".
    void Close();

    bool bOpenFile = true;
    FILE* stream = nullptr;
    long lFileLength = 0;
    long lFilePosition = 0;
    long lFileBreak = 0;
    long lLastPercent = 0;
    int iBlock = 0;
    int iLine = 0;
};

// How long the comm thread waits for a reply and how often it sends again; the defaults
// are the device's. A test lane gives short ones through the constructor.
struct CoinRecyclerResponseWaits
{
    long lResponseTimeoutMs = 1000;
    long lRetryCount = 5;
    // A dump whose device stops answering is given up after this long without a reply.
    long lDumpStallTimeoutMs = 30000;
};

class MoneyControlsCoinRecycler : public CashDevice
{
public:
    enum HardwareStatusEnum
    {
        CoinHandler_REFRESH_STATUS = -1,
        CoinHandler_DISABLED = 0,
        CoinHandler_UNKNOWN = 1,
        CoinHandler_OK = 2,
        CoinHandler_SOFTWARE_WARNING = 3,
        CoinHandler_SOFTWARE_ERROR = 4,
        CoinHandler_TIMEOUT = 5,
        CoinHandler_BUSY = 6,
        CoinHandler_HARDWARE_ERROR = 7
    };

    // pSource: the cash device thread, not owned. Queues the start-up; nothing is sent
    // before the first status request.
    MoneyControlsCoinRecycler(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName,
                              const CoinRecyclerResponseWaits& waits = CoinRecyclerResponseWaits());
    // Sends nothing and kills no timer.
    ~MoneyControlsCoinRecycler() override;

    // ---- Replaced operations ----
    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    bool ManagePortStatus(EventPacket* pData) override;
    void ResetAcceptor() override;
    long EnableAcceptor() override;
    long DisableAcceptor() override;
    long EnableDispenser() override;
    long DisableDispenser() override;
    long ProcessCashHardwareCommand(const zelkString& sCommand, const zelkString& sCommandData) override;
    void RequestStatus() override;
    long Initialize() override;
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    void RequestDeviceManagedTotals() override;
    bool TotalsAreStale() override;
    // One exchange: the echoed request, then the reply; both lengths are read from the
    // bytes themselves (nLength only bounds them). The trigger for the state table.
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    void ResetDeviceResponse() override;
    zelkString GetContainerTypeLabel() override;
    void SendDeviceOkEvent(unsigned int newVal) override;
    bool SendRequestDispenseStatus() override;
    zelkString GetPortID() override;
    zelkString GetLowWarningLabel() override;
    long Dispense(int Value) override;
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    long UpdateDispenseDetail(ParameterList* pIn, bool bValidate) override;
    using CashDevice::UpdateCashPositionDetail;
    bool PrepareForDispense() override;
    zelkString UpdateRecyclerInformation() override;
    void UpdateCoinDeviceSoftwareThresholds(XMLDataWrapper* pXML) override;
    void RequestVersionInfo() override;
    void ResetCachedDispenseError() override;
    void DetermineStateAction(DeviceStateEnum DeviceState) override;
    bool ProcessErrorStatus(unsigned char cStatus) override;

    // ---- Added operations ----
    // The (re)initialisation: local data cleared, the start-up queued (not sent).
    virtual void InitializeLocalData();
    virtual long LampControl(ParameterList* pIn, bool bValidate);
    virtual long UpdateFirmware(ParameterList* pIn, bool bValidate);
    virtual long UpdateCoinSet(ParameterList* pIn, bool bValidate);
    virtual long EmptyCoinSet(ParameterList* pIn, bool bValidate);
    virtual long GenerateLogFile(ParameterList* pIn, bool bValidate);
    virtual void ModifyHopperInventory(int iDenomination, int iUpdatedInventory);
    virtual long RequestHopperInventory(int iDenomination);
    virtual bool RequestFirmwareUpdate(zelkString sFirmwareFile);
    virtual bool RequestCoinSetUpdate(zelkString sCoinSetFile);
    virtual bool RequestCoinSetEmpty();
    // A pending error of the recycler's own list (the cash device's list gets it from
    // ReportErrorDetail). Null parameters stay "".
    void AddDeviceErrorDetail(const char* sErrorMessage, const char* szParm1 = nullptr,
                              const char* szParm2 = nullptr, const char* szParm3 = nullptr,
                              bool bSendMsg = true) override;
    void AddDeviceErrorDetail(bool bCritical, const char* sErrorMessage, const char* szParm1, const char* szParm2,
                              const char* szParm3, bool bSendMsg) override;
    virtual zelkString GetLastDispenseError();
    virtual void SetLastDispenseError(zelkString sLastError);
    virtual void ClearGetLastDispenseError();
    virtual void ForceRefreshOfHardwareDeviceStatus();
    // The money-in total a tender brings the books to is saved with the tender's booking.
    void OwnMoneyReportBooking(EventPacket* pReport) override;
    void OwnMoneyReportBooked(EventPacket* pReport, bool bSaved) override;

    // ---- Command queue ----
    // Appends the request (or puts it before every queued one); never sends. A request of
    // more than 255 data bytes (the frame's length byte) is refused and logged.
    void AddQueueCommand(unsigned char iCommand, const unsigned char* chData, int iLength, bool bAddFirst,
                         int iPollTimer, bool bAllowDup);
    // Sends the front request when the port is online and the line is free.
    void ProcessNextQueueCommand();
    void EmptyQueue();
    // The transport's answer (1 accepted).
    long SendLengthMessage(unsigned char cCommand, const unsigned char* chData, long nLength, int iPollTimer);
    long SendZeroLengthMessage(unsigned char cCommand, int iPollTimer);
    static zelkString DisplayStrforCommandType(int iCommand);

    static void Convert4byteLSBToMSBUnsignedInttoChar(unsigned int nValue, unsigned char* pBytes);
    static unsigned int Convert4byteLSBToMSBChartoUnsignedInt(const unsigned char* pBytes);
    static int Convert3byteLSBToMSBChartoInt(const unsigned char* pBytes);
    static int Convert2byteLSBToMSBChartoInt(const unsigned char* pBytes);
    // The value of a six-character coin or hopper identifier (characters 3 to 5, "K" as
    // thousands); 0 when it has no digits there.
    static int ValueFromIdentifier(const zelkString& sIdentifier);

    // ---- Status ----
    void InternalRequestStatus();
    void RequestMMCDeviceInfo();
    void RequestCoinIssue();
    void UpdateHardwareStatus(HardwareStatusEnum eHardwareStatus, bool bForceStatus);
    void ReportErrorDetail();
    void ReportOfflineError();
    bool AddErrorDetail(const MMCErrorData& sError);

    // ---- Tables and their requests ----
    MMCCoinData FindCoinIDbyNumber(int iNumber);
    MMCHopperData FindHopperbyNumber(int iHopperNumber);
    MMCHopperData FindHopperbyDenomination(int iDenomination);
    static MMCCoinData InitializeBlankCoinData() { return MMCCoinData(); }
    static MMCHopperData InitializeBlankHopperData() { return MMCHopperData(); }
    bool SetCoinIDbyData(const MMCCoinData& sData);
    bool SetHopperbyData(const MMCHopperData& sHopperInfo);
    int MaxCoinIDNumber();
    int MaxHopperNumber();
    bool RequestAcceptorCoinID();
    bool RequestAcceptorManifestInfo(int iInfoType);
    bool RequestHopperManifestInfo(int iInfoType);
    bool RequestHopperBalance(int iHopperNumber);
    bool UpdateMaxHopperInventory();
    void UpdateHoppersData();
    void RequestCoinInventory(bool bSkipPurge);
    // False when a hopper does not fit the cassette configuration; *iDenomination then
    // holds the offending value.
    bool ValidateHoppers(int* iDenomination, bool bActiveCheck);
    bool RequestHopperAuditCount();
    // The acceptance counter of every coin (audit index 70).
    bool RequestCoinInByType();
    void RequestCoinBoxAuditCount(bool bLifeOfDevice);
    bool ProcessLampControl(int iLampNumber, int iLampCommand);
    // The carousel paid into the hoppers before an inventory (a payout of 0).
    void RequestRecyclerPurgeCarousel();

    // ---- Totals, coin-in detail and hardware status ----
    // The tables as cash positions; the manager is asked to send the cash hardware totals
    // when something changed, the totals were stale or bForce is set.
    void ReportTotals(bool bForceUpdateToCashHardwareTotals);
    // Session start: the per-coin accepted counters cleared (queued, not sent).
    void ClearCoinInByType();
    // "CashInDetailCollected" with the session's coins per denomination; nothing when none.
    void SendCoinInDetail();
    // Clears the device's cashbox counter (the session one unless bLifeOfDevice).
    void UpdateCashBoxPickup(bool bLifeOfDevice);
    static zelkString GetHardwareStateString(HardwareStatusEnum eHardwareStatus);
    // Starts the automatic log collection of a new major fault (bMajor) or writes the
    // trigger of a minor one.
    virtual bool ProcessErrorAutoDumpRequest(bool bMajor, bool bMinor);

    // ---- Service: uploads, audit data and the dump (MoneyControlsCoinRecyclerService.cpp) ----
    // Queue the next block of the open upload; false when the block just queued was the
    // last or the file cannot be opened.
    bool ProcessCoinSetUpgrade();
    bool ProcessFirmwareUpgrade();
    void FinishCoinSetUpload();
    void BuildAuditContainerData();
    void CreateNewAuditContainer(int iAuditCounter, int iCounterIndex, const zelkString& sDisplay);
    void RequestAuditData();
    void UpdateAuditDataContainer(int iAuditIndex, int iCounterIndex, unsigned int nCount);
    void RequestDumpFile(const zelkString& sFileName);
    void CreateCraneDumpTextFile();
    bool ProcessDumpFileCommand();
    // The dump's device stopped answering for the stall time-out.
    void ProcessDumpStalled();
    // The recycler's own timer that guards a running dump.
    static constexpr int kDumpStallTimer = 2011;

    // Read-only views for reports and tests.
    const std::vector<MCCDeviceAuditInfoStruct>& AuditTable() const { return m_vAuditInfo; }
    bool IsGeneratingLogFile() const { return m_bGeneratingLogFile; }
    const zelkString& DumpStem() const { return m_sCraneLogFileName; }
    int FirmwareUpdateType() const { return m_iFirmwareUpdateType; }
    const MMCDeviceInfo& DeviceInfo() const { return m_sDeviceInfo; }
    const MMCLampControl& LampStates() const { return m_sLampControl; }
    const std::vector<MMCCommandDataStruct>& QueuedCommands() const { return m_vCommandList; }
    const std::vector<MMCErrorData>& PendingErrors() const { return m_vErrorList; }
    const std::vector<MMCCoinData>& CoinTable() const { return m_vCoinID; }
    const std::vector<MMCHopperData>& HopperTable() const { return m_vHopperInfo; }
    const std::vector<MMCHopperCashTrackingStruct>& ThresholdTable() const { return m_vCTInfo; }
    unsigned int LastAcceptedAmount() const { return m_iLastAcceptedAmount; }
    bool IsInitializing() const { return bInitilizing; }
    bool IsWaitingForReply() const { return m_bWaitResponseLastMessage; }
    bool IsFatalError() const { return m_bFatalError; }
    const zelkString& DeviceTime() const { return m_sDeviceTime; }
    HardwareStatusEnum HardwareStatus() const { return m_eHardwareStatus; }

protected:
    // The handlers by request header (MoneyControlsCoinRecyclerReplies.cpp, ...Payout.cpp,
    // ...Faults.cpp and, for the uploads and the dump, ...Service.cpp). chCallingData: the
    // request half; chResponseData: the reply half; iReplyLength: the reply's data count.
    // Each may set the event name.
    struct Exchange
    {
        const unsigned char* chCallingData;
        const unsigned char* chResponseData;
        int iRequestLength;
        int iReplyLength;
        // Reply data byte n.
        unsigned char Reply(int n) const { return chResponseData[4 + n]; }
        unsigned char Request(int n) const { return chCallingData[4 + n]; }
        // The reply as text: empty for a 255-byte reply, else up to the first zero byte.
        zelkString ReplyText() const;
    };
    // False for a header without a handler.
    bool DispatchReply(const Exchange& ex, zelkString& sEvent);
    void ProcessResetAck();
    void ProcessSimplePollAck();
    void ProcessTextIdentity(int iHeader, const Exchange& ex);
    void ProcessSerialNumber(const Exchange& ex);
    void ProcessVariableSet(const Exchange& ex);
    void ProcessCommRevision(const Exchange& ex, zelkString& sEvent);
    void ProcessRealTimeClock(const Exchange& ex);
    void ProcessLampAck(const Exchange& ex);
    void ProcessHopperBalance(const Exchange& ex);
    void ProcessVerifyMoneyOut(const Exchange& ex, zelkString& sEvent);
    void ProcessPayMoneyOutAck();
    void ProcessModifyHopperBalance(const Exchange& ex);
    void ProcessManifest(const Exchange& ex);
    void ProcessAuditCounter(const Exchange& ex, zelkString& sEvent);
    void ProcessHopperPayoutCounter(int iHopper, unsigned int nCounter, zelkString& sEvent);
    void ProcessClearAuditCounter(const Exchange& ex);
    void ProcessActivityRegister(const Exchange& ex, zelkString& sEvent);
    void FinishPayoutPoll(bool bStillDispensing);
    void ProcessMoneyIn(const Exchange& ex);
    void ProcessClearMoneyCounter();
    void ProcessInhibitStatus(const Exchange& ex, zelkString& sEvent);
    void ProcessCoinID(const Exchange& ex);
    // 122 and 232: the device's error status and its self-check.
    void ProcessErrorStatusReply(const Exchange& ex);
    void ProcessSelfCheck(const Exchange& ex);
    // A pending "CH_BUSY" gives way to a real fault: the list is emptied. False when none.
    bool PurgeBusyError();
    void ProcessPurgeCarouselTimer();
    // The money-in total last tendered and the hoppers' payout counters last booked, kept
    // in the persisted cash data so that a restarted lane goes on from them. Each write is
    // one grouped save; false when it could not be saved (nothing of it is kept).
    bool SaveLastAcceptedAmount(unsigned int nTotal);
    bool LoadLastAcceptedAmount(unsigned int& nTotal);
    bool SaveHopperPayoutCounter(int iHopper, unsigned int nCounter);
    bool LoadHopperPayoutCounter(int iHopper, unsigned int& nCounter);
    // The replies of the uploads and the dump; false for another header.
    bool ProcessServiceReply(int iHeader, const Exchange& ex, zelkString& sEvent);
    void ProcessCoinSetCommandReply(const Exchange& ex);
    void ProcessFirmwareCapability(const Exchange& ex);
    void ProcessBeginFirmware(const Exchange& ex);
    void ProcessFirmwareBlockAck(const Exchange& ex);
    void ProcessFinishFirmware(const Exchange& ex);
    void ProcessDeviceLogBlock(const Exchange& ex);
    // While a dump runs: the counter stored; the last one writes the text file.
    void ProcessDumpAuditCounter(const Exchange& ex);
    // An upload refused part-way: the file closed, the failure reported.
    void AbandonUpload(const char* szWhy, int iResult);
    // The failure steps of a dump.
    void FailDump();
    void StopServicePolling();
    // Uploads and the dump back to idle (re-initialisation): files closed, counters at 0.
    void ResetServiceState();
    // The tail after every exchange.
    void FinishReply(zelkString& sEvent);
    // Sets or kills one of the recycler's timers through its thread.
    void SetRecyclerTimer(int nTimer, unsigned long ulLength);
    void KillRecyclerTimer(int nTimer);
    void RecyclerLog(int nLevel, unsigned int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));

    mc_CoinAcceptorSpecificData deviceData;
    MMCDeviceInfo m_sDeviceInfo;
    MMCLampControl m_sLampControl;
    bool bInitilizing = true;
    bool m_bRequestTotals = false;
    bool m_bInventoryChanged = true;
    bool m_bReportTotalsRequired = false;
    bool m_bForceRefreshOfHardwareDeviceStatus = false;
    bool m_bReEnablePendingInventory = false;
    bool m_StaleTotalsPresent = false;
    std::vector<MMCCoinDataStruct> m_vCoinID;
    std::vector<MMCHopperDataStruct> m_vHopperInfo;
    std::vector<MMCCommandDataStruct> m_vCommandList;
    std::vector<MMCErrorStruct> m_vErrorList;
    std::vector<MMCHopperCashTrackingStruct> m_vCTInfo;
    std::vector<MCCDeviceAuditInfoStruct> m_vAuditInfo;
    timeb m_LastResponseTime{};
    long m_PendingDispenseAmount = 0;
    bool m_ReInitializeOnNextOnlineStatus = false;
    unsigned char m_MMSDataPacket[260] = {};
    HardwareStatusEnum m_eHardwareStatus = CoinHandler_BUSY;
    unsigned int m_iLastAcceptedAmount = 0;
    bool m_bDispensing = false;
    bool m_bExternalAccepting = false;
    bool m_bDisableAcceptingPending = false;
    bool m_bWaitResponseLastMessage = false;
    bool m_bReInitonErrorClear = false;
    bool m_bDoneUpdatingFirmware = false;
    bool m_bErrorDuringInit = false;
    bool m_bUpdateVersionInfo = false;
    zelkString m_sFirmwareUpdateLocation;
    zelkString m_sDeviceTime;
    int m_iLastDeviceNum = 0;
    int m_iLastFaultCode = 0;
    int m_iFirmwareUpdateType = 0;
    bool m_bRequestVersionOnErrorClear = false;
    bool m_bProcessing = false;
    bool m_bWaitForPurgeComplete = false;
    bool m_bCarouselMoving = false;
    bool m_bSingulatorMoving = false;
    bool m_bConveyorMoving = false;
    bool m_bReturnExternalStatusRequest = false;
    bool m_bProcessingLoadCup = false;
    bool m_bNewError = false;
    bool m_bWaitCarouselMoving = false;
    bool m_bWaitForPurgeCarousel = false;
    bool m_bFatalError = false;
    bool m_bGeneratingLogFile = false;
    int m_iCoinReportFactor = 1;
    bool m_bCashCountingEnabled = true;
    bool m_bAcceptorDeviceEnabled = false;
    unsigned int m_nCashAmount = 0;
    unsigned char m_cStoredCode = 0;
    unsigned char m_cStoredFault = 0;
    zelkString m_sCraneLogFileName;
    // An enable that waits in the money-in timer for the belts to stand.
    bool m_bEnableWaiting = false;
    // Purge timer ticks spent waiting for the carousel to start.
    int m_iPurgeTicks = 0;

    // Tenders posted and not yet booked, in order: the money-in total each brings the books
    // to and its step (device units).
    struct PendingMoneyIn
    {
        unsigned int nTotal;
        unsigned int nStep;
    };
    std::deque<PendingMoneyIn> m_vPendingMoneyIn;
    // Hopper payout counters whose coins are in the dispense detail and not yet booked:
    // they go on file inside the booking of the dispense result that carries that detail.
    std::map<int, unsigned int> m_PendingHopperCounters;
    static bool IsDispenseResult(EventPacket* pReport);
    // What the earlier attempts of this dispense paid (a retry adds to it).
    long m_lPaidBeforeAttempt = 0;
    // A payout cut off by the port, taken up at the start-up: its result waits for its detail.
    bool m_bCutPayoutPending = false;
    bool m_bCutPayoutComplete = false;
    void TakeUpCutPayout(int iLast, int iEvent, unsigned int nPaid, unsigned int nUnpaid);

    // The reply processing's own state (kept per object).
    bool bFirstTime = true;
    int siLastEventCount = -1;
    char csRegister1 = 0;
    char csRegister2 = 0;
    char csCoinMask1 = 0;
    char csCoinMask2 = 0;
    bool bReInitLocalAfterInitClears = false;
    bool sbFileOpen = false;
    bool sbLastTime = false;
    FILE* fpOutput = nullptr;
    bool bFailed = false;

    // Uploads and the dump, per object: the files being uploaded, the last coin position
    // handed out, the dump's block counters and its binary file, built in memory and
    // written whole when the last block has come.
    MMCUploadFile m_CoinSetUpload;
    MMCUploadFile m_FirmwareUpload;
    int siPosition = 0;
    int siIndex = 0;
    int siBlockNum = 0;
    std::string m_strDumpBinary;
    bool m_bCoinSetEmptyRunning = false;

    const CoinRecyclerResponseWaits m_Waits;
};
