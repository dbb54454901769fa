// GenericCoinDispenser: the coin dispenser behind the security-module board's cash port
// (peripheral letter 'A', replies 'a'). It learns its model (coin cassette or coin hoppers)
// and the denomination of each coin position, gated by the cash module's version; sends
// the coin part of a change amount; judges each status reply as dispense success, failure
// or rejection; keeps the last dispense error across restarts; and, when the module is
// recent enough, asks for the dispense detail (coins given per position) and books it.
//
// Ownership: made by the devices factory ("GetNewGenericCoinDispenser"); the cash device
// thread's worker list owns it; it owns its transport (CashDevice).
// Threads: everything runs on the cash device thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "BoardDispenser.h"

// The last status and the current dispense of the coin dispenser.
struct CoinDispenserSpecificData
{
    // 0x01 communication error, 0x02 function error, 0x04 offline, 0x08 failure, 0x10 low,
    // 0x20 dispense carried out, 0x80 ready.
    uint8_t CAD_CoinDispenserStatus;
    // The decimal digits of the current dispense as sent (two or three; not terminated).
    char CD_CoinDispenseCommand[3];
    // The coin value asked for in the current dispense, in coin-cassette units.
    uint32_t CD_CoinDispensedValue;
};

class GenericCoinDispenser : public BoardDispenser
{
public:
    // The detail request retry and the limit of requests per dispense.
    static const unsigned long kDetailRetryMs = 250;
    // The timer of the watch on a dispense's answer (DispenseWatch).
    static constexpr int kDispenseWatchTimer = 1052;
    static const int kMaxDetailRequests = 40;
    static const int kDetailPositions = 8;

    // pSource: the cash device thread, not owned.
    GenericCoinDispenser(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~GenericCoinDispenser() override;

    void InitializeDevice(zelkString strInitializeString) override;
    // Clears what a previous dispense left (ignore flag, dispensed value), enables; 0.
    long EnableDispenser() override;
    long DisableDispenser() override;
    // "RequestStatus"; a persisted last dispense error is listed again as
    // "DISPENSE_FAILED".
    void RequestStatus() override;
    // Chooses the transport, registers for the timers 1017 and 1010, picks the dispense
    // digits' format from the largest coin dispense and registers the five commands under
    // 'A'. 0.
    long Initialize() override;
    // 1017 asks for the dispense detail; any other timer is the dispense time-out.
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    // Status '1', version '3', configuration '4', model '5', detail '9'; the trigger.
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    // Clears the coin dispenser's three response bits (mask 0xF1FF).
    void ResetDeviceResponse() override;
    // "CASSETTE", "HOPPER" or "Unknown" by model.
    zelkString GetContainerTypeLabel() override;
    bool SendRequestDispenseStatus() override;
    zelkString GetLowWarningLabel() override;
    // Left to the lane manager; logged, true.
    bool OverrideHardwareWarning(bool bEnable) override;
    void SetSoftwareLowThreshold(long denom, long cnt) override;
    // The coin part of Value: sent, skipped (-1: nothing to pay or already paid) or
    // refused (-1: it does not fit the command or exceeds the largest coin dispense). What
    // earlier attempts of the same dispense paid stays counted.
    long Dispense(int Value) override;
    // By-name worker ("EventPacket", "DeviceState"): judges the kept status. 1 validating,
    // -1 for a duplicate reply, else 0.
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    long ConfigResponse(ParameterList* pIn, bool bValidate) override;
    long DispenseResponse(ParameterList* pIn, bool bValidate) override;
    long UnsolicitedStatus(ParameterList* pIn, bool bValidate) override;
    // By-name worker, no inputs: books the kept dispense detail. 1 validating; 1 when the
    // detail was processed, else 0 (a new request follows by the timer).
    long UpdateDispenseDetail(ParameterList* pIn, bool bValidate) override;
    // False in the error state; else idle, the dispensed value, the detail and the
    // already-paid flag cleared (a new dispense starts), and true.
    bool PrepareForDispense() override;
    // Stopped: in doubt, or failed with a fault in its status (a tube run out is not one).
    bool DispenserStopped() override;
    // Forgets the persisted dispense error and "DISPENSE_FAILED", then asks for a status.
    void ResetCachedDispenseError() override;
    void DetermineStateAction(DeviceStateEnum DeviceState) override;
    bool ProcessErrorStatus(unsigned char cStatus) override;
    // "CD".
    zelkString GetHardwareLookupCode() override;

    // True when a request went out.
    virtual bool RequestCoinDispenseDetail();
    // "/LastCoinDispenseError" of "PersistedCashData"; empty without it.
    virtual zelkString GetLastDispenseError();
    virtual void SetLastDispenseError(zelkString sError);
    virtual void ClearGetLastDispenseError();
    // After a status was judged: the value asked for (valid) or 0 (failure, time-out).
    virtual void UpdateDispenseAmount(long nValue);
    // The positions whose denomination is nDenom, ascending.
    virtual std::vector<int> GetCassetteDetailIndex(long nDenom);

    // Tests: the detail retry's length (kDetailRetryMs by default).
    void SetDetailRetryLength(unsigned long ulMs) { m_ulDetailRetryMs = ulMs; }

    uint8_t GetCoinDispenserStatus() const { return deviceData.CAD_CoinDispenserStatus; }
    int GetCoinDispenserModel() const { return m_CoinDispenserModel; }
    bool IsDetailCapable() const { return m_bDispenserDetailCapable; }
    bool IsModelIdentified() const { return m_bDispenserModelIdentified; }
    int GetExpectedDetailLength() const { return m_expectedDetailLen; }
    int GetDetailRequestCount() const { return m_DispenseDetailCnt; }
    bool IsDetailCollectionComplete() const { return m_DetailCollectionComplete; }
    std::vector<int> GetPositionDenominations() const
    {
        return std::vector<int>(m_aiCoinDispenseDenoms, m_aiCoinDispenseDenoms + kDetailPositions);
    }
    zelkString GetDispenseFormat() const { return m_szDispenseFormat; }

protected:
    // The version gate's warning to systems management.
    virtual void ReportDetailUnsupported(long nVersion);

    bool m_bDispenserDetailCapable;
    CoinDispenserSpecificData deviceData;
    zelkString m_DispenseDetails;
    int m_CoinDispenserModel;
    bool m_CoinDispenserInitialized;
    bool m_bDispenserModelIdentified;
    int m_DispenseDetailCnt;
    int m_MaxDispDetailRequests;
    int m_aiCoinDispenseDenoms[kDetailPositions];
    int m_expectedDetailLen;
    bool m_DetailCollectionComplete;
    zelkString m_szDispenseFormat;

private:
    void InitializeLocalData();
    zelkString ProcessStatusReply(unsigned char cStatus, CashMachineDeviceDispenserStateEnum eStateOnEntry);
    zelkString ProcessVersionReply(const std::string& sText);
    zelkString ProcessModelReply(const std::string& sText);
    zelkString ProcessConfigReply(const std::string& sText);
    zelkString ProcessDetailReply(const std::string& sText);
    void VersionGate();
    void DispenseFailed(const char* szLine, bool bWithStatus, unsigned char cStatus);
    void ValidDispense();
    void RejectedDispense();
    // The detail not taken: status text, the retry armed; nResult.
    long DetailNotProcessed(long nResult);
    void StartDetailTimer();
    // A coin-unit value in the manager's amount units (times the coin factor).
    long CoinValueAsAmount(long nCoinValue);
    // A dispense that paid less than lAsked with the low bit on (paid: the coins of each
    // value it gave): the tubes it ran out of are told by their coins' values ("TubeValues",
    // largest first; "TubeValue" the smallest), with what was short.
    void TellShortTubes(CassetteMapType* pMap, long lAsked, const std::map<long, long>& paid);
    // The tubes told short in the current dispense, as "TubeValues" told them.
    zelkString m_sTubesToldShort;
    // The persisted container of the cash thread; null without one.
    DataStorageContainer* PersistedContainer();
    // The denominations of the model's configuration text, factor applied.
    void ParseLayout(const std::string& sText, long lFactor);

    unsigned long m_ulDetailRetryMs = kDetailRetryMs;
    // What the earlier attempts of the current dispense paid (amount units).
    long m_lPaidBeforeAttempt = 0;

    // ---- The wait for a dispense's answer (GenericCoinDispenserWatch.cpp) ----
    // The digits of the dispense command sent.
    int m_nCommandDigits = 2;
    void SendDispenseBytes() override;
    void SendRecordAsk(char cTag) override;
    void ArmDispenseTimer(unsigned long ulMs) override;
    void KillDispenseTimer() override;
    long AmountOfDispenseInFlight() override;
    // The record's status judged as the dispense's.
    zelkString TakeRecordAsAnswer(const DispenseRecord& record) override;
    // The dispense in doubt settled with the coins of its record.
    void SettleFromRecord(const DispenseRecord& record) override;
    void DispenseCommandGoes(bool bResend) override;
    void DispenseGoesInDoubt() override;
    bool RestoreSavedDispense(const SavedShare& share) override;
    bool CanRestoreSavedDispense(const SavedShare& share) override;
    // The coin value lAsked (the machine's units) as a command that fits; 0 when none does.
    unsigned int CoinUnitsThatFit(long lAsked);
    // The dispense command's digits for n coin units.
    void SetCommandDigits(unsigned int n);
    // The record's reply (tag, three digits, status, a digit per position).
    zelkString ProcessRecordReply(const std::string& sData, int nNumber);
    // A failed dispense waits for the coins of its record (no detail to tell them).
    bool m_bCoinsOfRecordDue = false;
    // That record has not come by the watch's expiry: asked again, or past the payout's
    // bound the dispense is in doubt.
    void RecordOfFailedDispenseLate();
    // The record's coins per position (digits) booked as this dispense's: their value; the
    // coins of each value into pPaid when given.
    long BookRecordCoins(const std::string& sDigits, std::map<long, long>* pPaid = nullptr);
};
