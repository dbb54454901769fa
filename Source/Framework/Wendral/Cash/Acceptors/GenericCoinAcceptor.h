// GenericCoinAcceptor: the coin acceptor behind the security-module board's cash port
// (peripheral letter 'C', replies 'c'). It enables and disables coin acceptance, keeps the
// last status byte the board reported, and turns each coin the board reports into a
// tender ("CashCollected") when the state table answers the status with "UpdateStatus".
//
// Ownership: made by the devices factory ("GetNewGenericCoinAcceptor"); the cash device
// thread's worker list owns it; it owns its transport (CashDevice).
// Threads: everything runs on the cash device thread.
#pragma once

#include <cstdint>

#include "CashDevice.h"

// The last status of the coin acceptor.
struct CoinAcceptorSpecificData
{
    // The status byte kept to its low six bits: 0x08 enabled, 0x10 busy, all of 0x0F deck
    // open, the bits of 0x27 the code of the coin just handled (0x07 rejected).
    uint8_t CAD_CoinAcceptorStatus;
};

class GenericCoinAcceptor : public CashDevice
{
public:
    // The timer of the watch on the acceptor's commands (no timer of the cash machine's).
    static const int kReplyWatchTimer = 1051;

    // pSource: the cash device thread, not owned.
    GenericCoinAcceptor(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~GenericCoinAcceptor() override;

    // Nothing to keep.
    void InitializeDevice(zelkString strInitializeString) override;
    // "Disable", then "RequestStatus".
    void ResetAcceptor() override;
    // Sends "Enable"; 1.
    long EnableAcceptor() override;
    // Sends "Disable"; 0.
    long DisableAcceptor() override;
    // Sends "Disable", not kept as asked.
    void SendDisableCommand() override;
    void RequestStatus() override;
    // Chooses the transport, watches its commands (kReplyWatchTimer), marks the device
    // initialised and online and registers its three commands under 'C'. 0.
    long Initialize() override;
    // The watch's timer; no other.
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    // A status reply ('1' with its status byte) is kept and judged; the trigger is
    // "EVT_DEVICE_STATUS". A reply without its status byte, or of another code, raises
    // nothing.
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    // Clears the coin acceptor's three response bits (mask 0xFE3F).
    void ResetDeviceResponse() override;
    // By-name worker ("EventPacket", "DeviceState"): the state's action, then the coin the
    // kept status names is tendered, rejected or refused. 1 validating, else 0.
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    // The status byte's enabled bit with the deck closed (enabled), or neither it nor a coin
    // code (disabled); a busy acceptor shows neither.
    bool StatusShowsAcceptor(bool bEnabled) const override;
    void DetermineStateAction(DeviceStateEnum DeviceState) override;
    // Nothing to do; false.
    bool ProcessErrorStatus(unsigned char cStatus) override;
    // "CA".
    zelkString GetHardwareLookupCode() override;

    uint8_t GetCoinAcceptorStatus() const { return deviceData.CAD_CoinAcceptorStatus; }

protected:
    CoinAcceptorSpecificData deviceData;

private:
    // The acceptor's state as the status byte shows it (busy, deck open, enabled or disabled).
    void SetStateOfStatus(uint8_t nStatus);
    // The status byte's errors, the acceptor online without any.
    void ReportStatusErrors(uint8_t nStatus);
    void InitializeLocalData();
    // The OK bit (128) with an empty error list, else the error bit (256).
    void ReportOkOrError();
    // A status of the disabled acceptor: the coin it reports is tendered (an unknown one
    // forces maintenance and resets the acceptors), a rejected one logged, none marks the
    // acceptor disabled.
    void TenderReportedCoin(uint8_t nStatus);
};
