// BrannockMultimediaDispenser: the note dispenser driven through its vendor library. The
// device never calls the library: every hardware operation is a request to the Brannock
// dispenser thread (BrannockDeviceThread), sent through the device's serial cash transport
// as a one-character code and a binary payload (BrannockMessages.h); the thread's replies
// come back as serial data routed by port id to ProcessDeviceData.
//
// Start-up: 'I' (every 5000 ms until answered), '0', '1' for positions 0 to 3, '3', then
// '7' and '0'; from then on '0' every 2000 ms (500 ms in calibration mode).
//
// Ownership: made by the devices factory ("GetNewBrannockMultimediaDispenser"); the cash
// device thread's worker list owns it; it owns its transport (CashDevice).
// Threads: everything runs on the cash device thread, except that the vendor library
// writes the two progress values (m_Progress, m_iActiveDispenseProgress) from the
// dispenser thread through the pointers the requests carry; they are read atomically.
#pragma once

#include <cstdint>
#include <vector>

#include "BrannockMessages.h"
#include "CashDevice.h"

// Where the persisted cash data keeps the dispense on record.
extern const char* const kBrannockOnRecordPath;

// One cassette the dispenser reported.
struct BKDCassetteStr
{
    bool bLowSensor;
    int iCassetteType;
    // The cassette letter, 'A' for type 1 up to 'H' for type 8.
    zelkString sCassetteConfigDecode;
    zelkString sDisplay;
    int iCassetteDenomination;
    // 0 to 3; -1 marks a blank record.
    int iPosition;
    int iShortThreshold;
    int iLongThreshold;
    int iBillThickness;
    uint8_t cassReg;
    bool bEmpty;
};

// One error the thread reported and the device holds.
struct BKDErrorDetailStr
{
    unsigned char cMessageType;
    int iFunctionReturnCode;
    zelkString sErrorCode;
    zelkString sFunctionReturnCode;
    zelkString sFunctionReturnDetail;
};

// The cassette seen in one slot, in the shape of the board-cash-port dispensers.
struct FJ_ActiveCassetteStr
{
    bool CassetteActive;
    char CassetteName;
    int32_t CassetteValue;
    // Three digits, not terminated.
    char NumOfBills[3];
    int32_t BillCount;
    bool LowOnCash;
    zelkString CassetteDisplay;
};

// The dispenser state in the shape of the board-cash-port dispensers; this device uses
// only the general status byte and the active cassettes.
struct FJ_NoteDispenserSpecificDataStruct
{
    uint32_t DispenseTotal;
    uint32_t DispenseSequenceNum;
    uint8_t CAD_BillDispenserGenStatus;
    FJ_ActiveCassetteStr CD_BillDispenserActiveCassette[4];
    uint32_t CD_BillDispensedValue;
    uint32_t DispenseBillBusyCount;
};

class BrannockMultimediaDispenser : public CashDevice
{
public:
    static constexpr int kPositions = 4;
    // The status poll (timer 2007) after each status reply, in and out of calibration
    // mode, and while the link is not open or the cassettes are being collected.
    struct PollLengths
    {
        unsigned long ulPollMs = 2000;
        unsigned long ulCalibrationPollMs = 500;
        unsigned long ulOpenRetryMs = 5000;
        unsigned long ulCollectionPollMs = 1000;
    };
    // Process-wide; tests shorten them before any device runs.
    static void SetPollLengths(const PollLengths& lengths) { s_pollLengths = lengths; }

    BrannockMultimediaDispenser(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~BrannockMultimediaDispenser() override;

    // ---- Model and creation ----
    virtual void InitializeLocalData();
    void InitializeDevice(zelkString strInitializeString) override;
    long Initialize() override;
    void RequestDeviceInit();
    void ResetDispenser() override;
    zelkString ProcessStatus();
    // Whether the first note cassette map of that currency asks for polymer notes; false
    // without one.
    bool PolymerForCurrency(const zelkString& strCurrency);

    // ---- Thread messages ----
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    zelkString GetPortID() override;
    // The reply's name, "UNKNOWN_TYPE" for any other code; iCommand may be null.
    zelkString DisplayStrforCommandType(unsigned char* iCommand);

    // ---- Status requests and the poll ----
    void RequestStatus() override;
    void InternalRequestStatus();
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    bool SendRequestDispenseStatus() override;

    // ---- Dispense flow and the cash machine's handlers ----
    // Value in minor units: the part notes do not pay, or -1 when notes pay nothing.
    long Dispense(int Value) override;
    long DispenseResponse(ParameterList* pIn, bool bValidate) override;
    long CommandReject(ParameterList* pIn, bool bValidate) override;
    long ConfigResponse(ParameterList* pIn, bool bValidate) override;
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    long SetDispenserDeviceOnline(bool bVal) override;
    long DeviceBusy(ParameterList* pIn, bool bValidate) override;
    long UnsolicitedStatus(ParameterList* pIn, bool bValidate) override;
    // False in the error state; else idle, and the new dispense starts from nothing paid.
    bool PrepareForDispense() override;
    long EnableDispenser() override;
    long DisableDispenser() override;
    // Clears the dispenser's responded, OK and error bits (mask 0xFFC7).
    void ResetDeviceResponse() override;
    bool OverrideHardwareWarning(bool bEnable) override;
    void SetDeviceInitialization() override;
    // The other cash devices' responded bits, csError listed and the error event.
    virtual void SendErrorToUI(const char* csError);
    zelkString GetLowWarningLabel() override { return "LOW_NOTE_WARNING"; }
    // Tests: the dispense time-out (timer 1011) and the firmware download's bound.
    void SetDispenseTimeoutLength(unsigned long ulMs) { m_ulDispenseTimeoutMs = ulMs; }
    void SetFirmwarePollBound(int nPolls) { m_nFirmwarePollBound = nPolls; }

    // ---- Cassettes ----
    bool RequestCassetteInfo();
    void SetCassettebyData(BKDCassetteStr sData);
    void DecodeBrannockCassetteData(BKDCassetteStr& sData);
    BKDCassetteStr InitializeBlankCassetteData();
    BKDCassetteStr FindCassettebyNumber(int iPosition);
    bool ValidateCassettes();

    // ---- Errors, maintenance and the initialisation log ----
    bool AddErrorDetail(const BKDErrorDetailStr& sDetail);
    void ClearErrorDetail();
    void ReportErrorDetail();
    void ProcessErrorResponse(BKDErrorStr sData);
    zelkString TranslateErrorMessage(int iErrorMessage, zelkString& sDetails);
    void RequestFirmwareUpdate(zelkString sFirmwareFile);
    bool ProcessFirmwareUpgrade();
    void RequestSensorHealthEX();
    void RequestVersionInfo() override;
    void RequestEnableSensorTrans();
    void ProcessSensorHealthEX(const ARFSensorHealth_t& sData);
    void RequestReadInitLog(int iCommand);
    void ProcessReadInitLog(const ARFReadInitLogRepl_t& sData);
    virtual long ProcessDispenseLog(ParameterList* pIn, bool bValidate);
    virtual long CalibrationMode(ParameterList* pIn, bool bValidate);
    virtual long UpdateFirmware(ParameterList* pIn, bool bValidate);

    // For tests and diagnostics.
    bool IsInitialized() const { return m_bInitilized; }
    bool IsDispensing() const { return m_bDispensing; }
    bool IsProcessingFirmwareUpdate() const { return m_bProcessingFirmwareUpdate; }
    bool IsReturningExternalStatus() const { return m_bReturnExternalStatusRequest; }
    bool IsCommInitialized() const { return m_bCommInitialized; }
    bool IsChanged() const { return m_bChanged; }
    bool IsRequestingCassetteInfo() const { return m_bRequestCassetteInfo; }
    bool IsPolymerEnabled() const { return m_bPolymerEnabled; }
    void SetCalibrationMode(bool bOn) { m_bCalibrationModeEnabled = bOn; }
    const std::vector<BKDCassetteStr>& Cassettes() const { return m_vCassetteInfo; }
    const std::vector<BKDErrorDetailStr>& Errors() const { return m_vErrors; }
    const ARFStatusRepl_t& LastStatusReply() const { return m_strReply; }
    const WorkerFunctionTable& WorkerFunctions() const { return m_WorkerFunctions; }
    const FJ_NoteDispenserSpecificDataStruct& DeviceData() const { return deviceData; }
    bool PickCountersKnown() const { return m_bPickCountersKnown; }

protected:
    void Log(int nLevel, unsigned int nLine, const char* szFormat, ...) __attribute__((format(printf, 4, 5)));
    void SetPollTimer(unsigned long ulMs);
    void SetDeviceTimer(CashMachineTimers Timer, unsigned long ulMs);
    // The dispense-progress poll of timer 2006; true while it goes on.
    bool PollDispenseProgress();
    void FailFirmwareUpdate();
    void KillTimer(CashMachineTimers Timer);
    // The reply's payload when it holds at least nNeeded bytes; null (logged) otherwise.
    const unsigned char* Payload(unsigned char* chData, long nLength, int nNeeded);
    zelkString ProcessDispenseReply(const ARFDispByAmountRepl_t& reply);
    void ProcessCassetteReply(const ARFCassInfo_t& info);
    void ProcessDeviceInitReply(const ARFDevInitRepl_t& reply);
    // A dispense is put on record before it is sent: the amount asked and the dispenser's
    // pick and auto-reject counters before it. A lane restarted without the reply, or one
    // whose reply timed out, books the counters' difference once (picks less rejects paid,
    // the rejects as rejected), from the next initialisation log; empty when nothing is on
    // record.
    zelkString DispenseOnRecord();
    zelkString BookDispenseOnRecord(const ARFReadInitLogRepl_t& sData);

    FJ_NoteDispenserSpecificDataStruct deviceData;
    bool m_NoteDispenserHardwareLowWarningEnabled;
    bool m_ConfigResponseProcessed;
    bool m_bInitilized;
    bool m_bPolymerEnabled;
    bool m_bDispenseStatusRequested;
    std::vector<BKDCassetteStr> m_vCassetteInfo;
    ARFStatusRepl_t m_strReply;
    std::vector<BKDErrorDetailStr> m_vErrors;
    int m_iCassettePositon;
    // Written by the vendor library on the dispenser thread; read atomically.
    int32_t m_iActiveDispenseProgress;
    uint8_t m_Progress;
    bool m_bRequestCassetteInfo;
    bool m_bCalibrationModeEnabled;
    bool m_bAlertedBillPresent;
    bool m_bCommInitialized;
    bool m_bErrorDetected;
    bool m_bDispensing;
    bool m_bReturnExternalStatusRequest;
    bool m_bChanged;
    bool m_bProcessingFirmwareUpdate;
    // The Orrin dispenser's dispense time-out, which this device sets too.
    unsigned long m_ulDispenseTimeoutMs = 180000;
    // Progress polls (250 ms apart) a firmware download may take before it is failed.
    int m_nFirmwarePollBound = 2400;
    int m_nFirmwarePolls = 0;
    // The dispenser's pick counters per position: from the last initialisation log, plus the
    // notes picked (paid or rejected) in the replies since; unknown before the first log.
    uint32_t m_aPickCounters[kARFPositions] = {};
    // The auto-reject counters alike: the picks that went to the reject bin.
    uint16_t m_aRejectCounters[kARFPositions] = {};
    bool m_bPickCountersKnown = false;
    int m_iLastInitLogCommand = 0;

    static PollLengths s_pollLengths;
};
