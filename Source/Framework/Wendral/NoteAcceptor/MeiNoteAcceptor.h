// MeiNoteAcceptor: the cash device of an MEI note acceptor on its own serial port. It keeps
// the acceptor polled with one repeating active message, switches it between accepting and
// not, stacks every note that reaches escrow, turns the status bits into error details,
// status messages and tenders, reads the acceptor's version data on request and downloads
// new firmware block by block.
//
// Requests go through the serial transport ("GetNewSerialCashIOImpl") to the port's comm
// thread, whose framer (MEINoteAcceptorCommTransformer) sets the acknowledgement bit. The
// cash machine routes every reply of the port here: SetCustomProperties first (the bit of
// the frame last written), then ProcessDeviceData, whose result is the state-table trigger.
//
// The message payloads, the last status and the firmware download state live in the
// object, so a new device always starts from the initial values. Outside input: every reply
// is read within its length; a status, 0x60 or 0x70 reply too short for what is read from
// it is logged and ignored.
//
// Threads: everything runs on the cash device thread; nothing is locked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "CashDevice.h"

struct MeiNoteAcceptorSpecificDataStruct
{
    uint32_t BillAcceptorStatus;
    uint8_t CAD_BillAcceptorStatus[6];
};

struct MeiVersionInfoDataStruct
{
    zelkString sCRC;
    zelkString sModel;
    zelkString sRevision;
    zelkString sCurrency;
    zelkString sVariantPartNumber;
    zelkString sApplicationPartNumber;
};

// The designed times in milliseconds; tests shorten them.
struct MeiNoteAcceptorTimes
{
    long lResponseTimeout = 2500;
    long lFirstPollInterval = 20000;
    long lFirstPollTimeout = 10000;
    long lPollInterval = 250;
    long lPollTimeout = 250;
    long lErrorPollInterval = 500;
    long lErrorPollTimeout = 1000;
    long lStartupGrace = 15000;
    long lWatchdog = 20000;
    unsigned long ulWatchdogRearm = 5000;
    unsigned long ulResetProbe = 5000;
    unsigned long ulAfterFirmware = 60000;
    long lDisablePollInterval = 1000;
    long lDisablePollTimeout = 1000;
    unsigned long ulStopCollectRearm = 10000;
    unsigned long ulStuckAudioRearm = 15000;
};

class MeiNoteAcceptor : public CashDevice
{
public:
    // Status word bits (built from d0, d1, d2 of a status reply).
    static const uint32_t kResetMode = 0x000001;
    static const uint32_t kInvalidCommand = 0x000002;
    static const uint32_t kHardwareError = 0x000004;
    static const uint32_t kDenominationField = 0x0000B8;
    static const uint32_t kOffline = 0x000040;
    static const uint32_t kCheat = 0x000100;
    static const uint32_t kRejected = 0x000200;
    static const uint32_t kJammed = 0x000400;
    static const uint32_t kCassetteFull = 0x000800;
    static const uint32_t kCassettePresent = 0x001000;
    static const uint32_t kStuck = 0x002000;
    static const uint32_t kCalibration = 0x004000;
    static const uint32_t kEscrow = 0x040000;
    static const uint32_t kStacked = 0x100000;

    MeiNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);
    ~MeiNoteAcceptor() override;

    // ---- Messages and replies ----
    virtual void InitializeLocalData();
    void InitializeDevice(zelkString strInitializeString) override;
    zelkString GetPortID() override;
    long Initialize() override;
    long GetDeviceInitializationTime() override;
    void SetCustomProperties(EventPacket* evt) override;
    zelkString ProcessDeviceData(unsigned char* pData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    virtual long SendActiveMessage();
    void UpdateBezel();
    unsigned char TranslateDenominationToken(uint32_t ulStatus);

    // ---- Control, status handling and timers ----
    long EnableAcceptor() override;
    long DisableAcceptor() override;
    void ResetAcceptor() override;
    void RequestStatus() override;
    void InternalRequestStatus();
    void ResetDeviceResponse() override;
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    void DetermineStateAction(DeviceStateEnum DeviceState) override;
    bool ProcessErrorStatus(unsigned char cStatus) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    bool ManagePortStatus(EventPacket* pData) override;
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    using CashDevice::ProcessTimerEvent;

    // ---- Version query ----
    void RequestVersionInfo() override;
    static zelkString ConvertCountryCode(const zelkString& sCode);

    // ---- Firmware download ----
    // By-name worker "UpdateFirmware" (input "FileName").
    long UpdateFirmware(ParameterList* pIn, bool bValidate);
    virtual void RequestFirmwareUpdate(const zelkString& sPath);
    void NotifyDeviceToStartFirmwareUpdate();
    void ProcessFirmwareUpgrade(unsigned long ulReported);

    // ---- For tests ----
    void SetTimes(const MeiNoteAcceptorTimes& times) { m_times = times; }
    // Milliseconds as SupportFunc::getTickCount gives them (its default).
    void SetTickClock(std::function<long()> clock);
    const MeiVersionInfoDataStruct& VersionInfo() const { return m_strVersionInfo; }
    uint32_t StatusWord() const { return deviceData.BillAcceptorStatus; }
    const unsigned char* ActiveMessage() const { return MeiActiveMessage; }
    bool Accepting() const { return m_bAccepting; }
    bool UseExpanded() const { return m_bUseExpanded; }
    bool FirmwareUpdateInProgress() const { return m_bFirwareUpdateInProgress; }

protected:
    long Ticks();
    zelkString CurrentStateText();
    // The persisted firmware record; bOk false when the container cannot be had.
    zelkString ReadFirmwareRecord(bool& bOk);
    bool WriteFirmwareRecord(const zelkString& sPath);
    void SendSingle(unsigned char cType, const unsigned char* pPayload, int nLength);
    void PollActive(const unsigned char* pPayload, long lInterval, long lTimeout);
    void RestartTimer(CashMachineTimers::ContainedValues eTimer, unsigned long ulMs);
    void KillTimer(CashMachineTimers::ContainedValues eTimer);
    void RecordInitializationTick(const char* szWhere);
    void ProcessStatusReply(const unsigned char* pData, long nLength, zelkString& sResult);
    void ProcessAnswer(const unsigned char* pData, long nLength);
    void ProcessVersionAnswer(const unsigned char* pData, long nLength);
    void ProcessExpandedNote(const unsigned char* pData, long nLength);
    void ProcessFirmwareReply(const unsigned char* pData, long nLength, zelkString& sResult);
    void FinishFirmwareUpgrade();
    void CloseFirmwareFile();
    void ClearOfflineOnAnswer();
    void ReconnectIfDue(bool bWasOffline, bool bConnected);
    void ReportOfflinePort();
    void ResponseErrorOrOk();

    unsigned char m_cLastAckNak;
    MeiNoteAcceptorSpecificDataStruct deviceData;
    MeiVersionInfoDataStruct m_strVersionInfo;
    bool m_bAccepting;
    bool m_bReceivedFirstStatus;
    bool m_bReInitializeOnNextOnlineStatus;
    bool m_bUpdateBezel;
    bool m_bRequestCurrency;
    bool m_bRequestVariantPartNumber;
    bool m_bRequestApplicationPartNumber;
    bool m_bProcessingVersionInfo;
    bool m_bRequestModel;
    bool m_bReturnExternalStatusRequest;
    bool m_bWaitingforResponse;
    bool m_bRequestFirmwareUpgrade;
    bool m_bFirwareUpdateInProgress;
    bool m_bResendLastAckNak;
    bool m_bReset;
    bool m_bUseExpanded;
    zelkString m_sFirmwareUpdateLocation;
    long m_WatchDogTimeout;
    long m_lTickCountAtInitialization;
    unsigned char MeiActiveMessage[3];

    // The payloads whose first byte Initialize sets from the token map.
    unsigned char m_MeiBillEnable[3];
    unsigned char m_MeiBillEnableExpanded[3];
    // d0..d4 of the last status reply, to see a change.
    unsigned char m_LastStatus[5];
    // Firmware download state.
    bool m_bFirmwareFileToOpen;
    std::FILE* m_pFirmwareFile;
    long m_lFirmwareFileLength;
    long m_lProgressStep;
    long m_lProgressCount;
    bool m_bFirmwareStart;
    bool m_bFirmwareRestart;
    // The first status reply since the device was made reported a stacked note: a lane
    // restarted right after its tender was booked may get that report again.
    bool m_bFirstStatusStacked;

    MeiNoteAcceptorTimes m_times;
    std::function<long()> m_tickClock;
};
