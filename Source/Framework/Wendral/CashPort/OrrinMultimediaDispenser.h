// OrrinMultimediaDispenser: the note dispenser behind the security-module board's cash
// port (peripheral letter 'D', replies 'd'). Up to four cassettes, filled in letter order
// from the configured note cassettes; a dispense pays the note part of an amount from the
// highest slot down, one command for all cassettes; the response tells, per cassette, the
// notes dispensed and rejected. Status comes as a general status byte, a cassette report,
// a feed-module diagnostic report and unsolicited reports.
//
// Ownership: made by the devices factory ("GetNewOrrinMultimediaDispenser"); the cash
// device thread's worker list owns it; it owns its transport (CashDevice).
// Threads: everything runs on the cash device thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "BoardDispenser.h"

// The cassette seen in one slot and the count commanded from it.
struct ActiveCassetteStr
{
    bool CassetteActive;
    char CassetteName;
    int32_t CassetteValue;
    // Three decimal digits, not terminated; "000" when the slot pays nothing.
    char NumOfBills[3];
    int32_t BillCount;
    bool LowOnCash;
    zelkString CassetteDisplay;
};

// One configured slot.
struct CashConfigurationStr
{
    char CassetteName;
    int32_t CassetteValue;
    bool CassetteRequired;
    zelkString CassetteDisplay;
};

// Reply "3","8","4": the cassette in each feed module. Byte positions count from the
// reply's sequence byte.
#pragma pack(push, 1)
struct BD_DispenseCassetteStatusStr
{
    unsigned char CAD_SeqNum;
    unsigned char CAD_DeviceID;
    unsigned char CAD_Command;
    unsigned char DeviceID;
    unsigned char Command;
    unsigned char DispenserModel;
    unsigned char DispenserRev;
    unsigned char FieldSeparator;
    unsigned char FeedModuleStatus[4];
};

struct BD_FeedModuleDataStr
{
    unsigned char FieldSeparator;
    unsigned char FeedModuleData[5];
};

// Reply "3","8","5": system fault bits, feed modules 1-4, then the diverter.
struct BD_FeedModuleStatusStr
{
    unsigned char CAD_SeqNum;
    unsigned char CAD_DeviceID;
    unsigned char CAD_Command;
    unsigned char DeviceID;
    unsigned char Command;
    unsigned char FeedModuleSystemStatus;
    BD_FeedModuleDataStr FeedModuleData[5];
};

// One entry of a dispense response's body.
struct BD_DispensedFeedModuleStr
{
    unsigned char FieldSeparator;
    unsigned char FeedModule;
    unsigned char CassetteName;
    unsigned char BillsDispensed[3];
    unsigned char BillsRejected[3];
};

struct BD_Unsolicited_StatusStr
{
    unsigned char CassettesAvailable;
    unsigned char FeedModuleCassetteStatus[4];
};
#pragma pack(pop)

// Three error characters and four 9-byte entries: the longest body a dispense response has.
const int kOrrinDispenseResponseSize = 39;

struct NoteDispenserSpecificDataStruct
{
    uint8_t CAD_BillDispenserGenStatus;
    ActiveCassetteStr CD_BillDispenserActiveCassette[4];
    // The last dispense response's body, zero-filled before each dispense and each copy.
    unsigned char CAD_BillDispenseResponseStatus[kOrrinDispenseResponseSize];
    BD_Unsolicited_StatusStr CAD_BillDipsenseUnsolicitedStatus;
    uint32_t CD_BillDispensedValue;
};

class OrrinMultimediaDispenser : public BoardDispenser
{
public:
    static const int kSlots = 4;
    // The re-request after a busy start-up.
    static const unsigned long kInTransitStatusMs = 5000;
    static const unsigned long kDeviceRequestTimeoutMs = 5000;

    // pSource: the cash device thread, not owned.
    OrrinMultimediaDispenser(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~OrrinMultimediaDispenser() override;

    // ---- Model, commands and replies ----
    void InitializeDevice(zelkString strInitializeString) override;
    // Transport, timers 1007, 1008, 1011, 1006, the low-warning option, 'D' with
    // "RequestStatus" '2', the slots from the note cassette map. 0.
    long Initialize() override;
    // One reply [seq]['d'][command][data]; the event name or empty.
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    // "BD".
    zelkString GetHardwareLookupCode() override;
    zelkString GetLowWarningLabel() override;

    // ---- Dispense flow and timers ----
    // The note part of Value: Value when the command went out, else -1. What earlier
    // attempts of the same dispense paid stays counted.
    long Dispense(int Value) override;
    // False in the error state; else idle, and a new dispense starts from nothing paid.
    bool PrepareForDispense() override;
    long EnableDispenser() override;
    long DisableDispenser() override;
    long DispenseResponse(ParameterList* pIn, bool bValidate) override;
    long CommandReject(ParameterList* pIn, bool bValidate) override;
    void DetermineStateAction(DeviceStateEnum DevState) override;
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    void ResetCachedDispenseError() override;
    // Stopped: in doubt, or its last dispense ended with error codes, a rejected command or
    // no response at all; a cassette that ran out is not.
    bool DispenserStopped() override;
    // The link is back: a dispense still unanswered or in doubt is asked after, and the
    // cassettes are learnt again.
    void LinkBack() override;
    // The module answers after a silence: the cassettes are learnt again from its
    // diagnostic (refilled, emptied or changed meanwhile); after a long one also when a
    // diagnostic is still unanswered, as it may have gone into the silence.
    void ModuleAnswersAgain(bool bLong) override;

    // ---- Status and errors ----
    void RequestStatus() override;
    // At most one diagnostic request outstanding; true when it was sent.
    bool SendRequestDispenseStatus() override;
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    long DeviceBusy(ParameterList* pIn, bool bValidate) override;
    long ConfigResponse(ParameterList* pIn, bool bValidate) override;
    long UnsolicitedStatus(ParameterList* pIn, bool bValidate) override;
    // Clears the dispenser's responded, OK and error bits (mask 0xFFC7).
    void ResetDeviceResponse() override;
    // Offline keeps only bit 0x01 of the general status. 1.
    long SetDispenserDeviceOnline(bool bVal) override;
    bool OverrideHardwareWarning(bool bEnable) override;
    void SetDeviceInitialization() override;

    // ---- Added operations ----
    virtual void InitializeLocalData();
    // The cached last dispense error: one text at "/LastDispenseErrorText" of the
    // persisted cash data.
    virtual void ClearGetLastDispenserDispenseError();
    virtual zelkString GetLastDispenserDispenseError();
    virtual void SetLastDispenserDispenseError(char ErrCode1, char ErrCode2, char ErrCode3);
    // The three other cash devices' responded bits, csError listed and the error event.
    virtual void SendErrorToUI(const char* csError);
    virtual zelkString DeviceProcessGenStatus();
    virtual void DeviceProcessDispenseStatusResponse(BD_DispenseCassetteStatusStr* Status);
    virtual void DeviceProcessDispenserDiagStatusResponse(BD_FeedModuleStatusStr* Status);
    virtual void DeviceProcessUnsolicitedStatus();
    // The first slot holding cassette 'A' + lCassetteIndex; -1 for none.
    virtual int GetActiveCassetteIndex(int lCassetteIndex);

    // Tests: the busy start-up's re-request (1008).
    void SetInTransitStatusLength(unsigned long ulMs) { m_ulInTransitStatusMs = ulMs; }

    // Read access for tests and the board's tools.
    uint8_t GetGeneralStatus() const { return deviceData.CAD_BillDispenserGenStatus; }
    const ActiveCassetteStr& GetActiveCassette(int nSlot) const { return deviceData.CD_BillDispenserActiveCassette[nSlot]; }
    const CashConfigurationStr& GetSlotConfiguration(int nSlot) const { return m_CashConfiguration[nSlot]; }
    const unsigned char* GetDispenseResponseBody() const { return deviceData.CAD_BillDispenseResponseStatus; }
    const BD_Unsolicited_StatusStr& GetUnsolicitedStatus() const { return deviceData.CAD_BillDipsenseUnsolicitedStatus; }
    uint32_t GetBillDispensedValue() const { return deviceData.CD_BillDispensedValue; }
    bool IsHardwareLowWarningEnabled() const { return m_NoteDispenserHardwareLowWarningEnabled; }
    bool IsConfigResponseProcessed() const { return m_ConfigResponseProcessed; }

protected:
    NoteDispenserSpecificDataStruct deviceData;
    CashConfigurationStr m_CashConfiguration[kSlots];
    bool m_NoteDispenserHardwareLowWarningEnabled;
    bool m_ConfigResponseProcessed;

private:
    // A timer of the cash thread: set for ulMs, one message, or killed.
    void SetDispenserTimer(CashMachineTimers Timer, unsigned long ulMs);
    void KillDispenserTimer(CashMachineTimers Timer);
    // The manager's device-response word: bits set, or cleared by a mask.
    void SetResponseBits(unsigned int nBits);
    void ClearResponseBits(unsigned int nMask);
    unsigned int ResponseBits();
    // What the earlier attempts of the current dispense paid.
    long m_lPaidBeforeAttempt = 0;
    unsigned long m_ulInTransitStatusMs = kInTransitStatusMs;

    // ---- The wait for a dispense's response ----
    // The command's data, sent again when the record shows it never reached the dispenser.
    std::string m_strDispenseCommand;
    // The note amount commanded by it.
    long m_lCommandedValue = 0;
    // The record's reply taken as the dispense's response.
    bool m_bRecordIsResponse = false;
    // The dispense stopped the dispenser (see DispenserStopped).
    bool m_bStoppedByDispense = false;
    // A dispense that waits for the cassettes' diagnostic (none was known), and since when.
    int m_nDispenseAfterDiag = 0;
    std::chrono::steady_clock::time_point m_diagAskedAt;
    // When the diagnostic was last asked as the module answered after a silence.
    std::chrono::steady_clock::time_point m_diagAfterSilenceAt;
    bool AnyCassetteActive() const;
    // The slots (a bit each) whose cassette ran out in the payout in progress.
    unsigned m_nRanOutSlots = 0;
    // The rest of the command answered that cassettes which ran out could not pay, sent to
    // the other cassettes when they can pay it whole (saved with the payout first); false
    // when nothing was sent. While no diagnostic has told the cassettes in the run (a response
    // the module repeats to a restarted lane comes before it), the rest waits for it
    // (m_lRestAfterDiag), within the payout's bound: true then too.
    bool HandRestOn();
    long m_lRestAfterDiag = 0;
    bool m_bCassettesLearnt = false;
    // The diagnostic came, or did not in time: the rest waiting for it goes to the other
    // cassettes, or is left unpaid and the machine decides.
    void RestAfterDiagnostic();
    void RestWaitExpired();
    void RestNotHandedOn();
    // The accounting entries of the notes the slots command.
    void LogCommandedNotes();
    // A cassette that paid nPaid of the notes commanded from it, the dispense ending
    // without an error: told by its letter, display and value as empty or low.
    void ReportCassetteShort(const ActiveCassetteStr& cassette, int nPaid);
    // The diagnostic came: the dispense waiting for it goes.
    void DispenseAfterDiagnostic();
    // It did not come in time (timer 1011): asked again, or past the bound nothing is sent.
    void DiagnosticWaitExpired();
    // The watch's parts that are the note dispenser's (BoardDispenser).
    void SendDispenseBytes() override;
    void SendRecordAsk(char cTag) override;
    void ArmDispenseTimer(unsigned long ulMs) override;
    void KillDispenseTimer() override;
    long AmountOfDispenseInFlight() override;
    // The record's body taken as the dispense's response.
    zelkString TakeRecordAsAnswer(const DispenseRecord& record) override;
    // The dispense in doubt settled by what the record's body books.
    void SettleFromRecord(const DispenseRecord& record) override;
    void DispenseCommandGoes(bool bResend) override;
    void DispenseInDoubtSettled() override;
    bool RestoreSavedDispense(const SavedShare& share) override;
    bool CanRestoreSavedDispense(const SavedShare& share) override;
    bool CanSendAgain() const override { return !m_strDispenseCommand.empty(); }
    // The dispense command's data for the slots' commanded counts.
    std::string BuildDispenseCommand() const;
    // The record's reply: the event name for the state table, or empty.
    zelkString ProcessDispenseRecord(const unsigned char* chData, long nLength);
    // The record's body into the stored response, logged.
    void StoreRecordAsResponse(const DispenseRecord& record);
    // A dispense in doubt settled by what the stored response books.
    void SettleFromResponse();


    // Where the stored response's entries start (0, or 3 after its error codes, which are
    // cached); -1 for a response of codes alone. The dispenser is in error unless 0.
    int ResponseEntriesStart();
    // The stored response's entries from byte nFirstEntry on, booked against the slots;
    // true when all it got wrong is cassettes that ran out (m_nRanOutSlots).
    bool EvaluateDispenseEntries(int nFirstEntry);
    // The dispense sent and not yet answered is kept with its share of the payout: each
    // commanded slot as "<slot>.<letter>.<value>.<count>", joined by '+'.
    std::string CommandToKeep() const override;
    // The command is answered (or can no longer be): its note goes from its share, and the
    // record an earlier version kept apart with it. False when that could not be written.
    bool ForgetDispenseOnRecord();
    // A fresh dispenser (a restarted lane) takes the commanded slots of the dispense on
    // record (pShare's note when given, else the latest share's, else the record an earlier
    // version kept apart), so the response the board repeats is booked against them; false
    // when none.
    bool RestoreDispenseOnRecord(const SavedShare* pShare = nullptr);
};
