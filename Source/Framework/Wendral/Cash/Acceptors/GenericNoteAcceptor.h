// GenericNoteAcceptor: the note (bill) acceptor behind the security-module board's cash
// port (peripheral letter 'B', replies 'b'). Enabling sends a note mask built from the
// token configuration; the status is a 23-bit word made of three status bytes; a note in
// escrow is stacked at once and tendered by its token code when the board reports it
// stacked; a critical status gets one reset before the acceptor gives up; a stuck or
// jammed note is watched by the timers 1013 and 1014, and the end of collecting by 1012.
//
// Ownership: made by the devices factory ("GetNewGenericNoteAcceptor"); the cash device
// thread's worker list owns it; it owns its transport (CashDevice).
// Threads: everything runs on the cash device thread. The enable mask BillEnable is one
// byte for the whole process, set at initialisation: a second note acceptor shares it.
#pragma once

#include <cstdint>

#include "CashDevice.h"

// The last status of the note acceptor.
struct NoteAcceptorSpecificDataStruct
{
    // ((b0 & 0x7F) << 16) | ((b1 & 0x7F) << 8) | b2 of the last status reply.
    uint32_t BillAcceptorStatus;
    // Data bytes 0 to 4 of the last status reply as received; byte 5 is not written.
    uint8_t CAD_BillAcceptorStatus[6];
};

class GenericNoteAcceptor : public CashDevice
{
public:
    // The note enable mask (0xFF until initialisation sets it from the tokens), the mask
    // with no note enabled, and the data byte of the stack command.
    static unsigned char BillEnable;
    static const unsigned char BillDisable = 0x80;
    static const unsigned char BillAcceptorStackCommand = '2';

    // The lengths of the stop-collect, stuck-note and jam timers.
    static const unsigned long kStopCollectTimerMs = 10000;
    static const unsigned long kBillStuckTimerMs = 15000;
    static const unsigned long kBillJamTimerMs = 60000;
    // The timer of the watch on the acceptor's commands (no timer of the cash machine's).
    static const int kReplyWatchTimer = 1050;

    // pSource: the cash device thread, not owned.
    GenericNoteAcceptor(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);
    ~GenericNoteAcceptor() override;

    // Keeps the string as the port id.
    void InitializeDevice(zelkString strInitializeString) override;
    // Disable, then "RequestStatus".
    void ResetAcceptor() override;
    // The enable command with BillEnable; 0.
    long EnableAcceptor() override;
    // The enable command with BillDisable, after the stack command while a note from before
    // this start may still be in escrow; 0.
    long DisableAcceptor() override;
    // The enable command with BillDisable, not kept as asked.
    void SendDisableCommand() override;
    bool ChecksNotesAtStart() const override { return true; }
    // The stack (a note the lane before left in escrow goes to the cassette, as it would
    // have at once) and the disable.
    void SendStartCommands() override;
    void RequestStatus() override;
    // Chooses the transport, registers for the timers 1013, 1014 and 1012 with the
    // manager, watches its commands (kReplyWatchTimer), sets BillEnable from the enabled note tokens, marks the device initialised
    // and online and registers "RequestStatus" under 'B'. 0.
    long Initialize() override;
    void ProcessTimerEvent(CashMachineTimers Timer) override;
    // A status reply ('1' with its five status bytes) is kept and judged; the trigger is
    // "EVT_DEVICE_STATUS". A reply without all five status bytes, or of another code,
    // raises nothing.
    zelkString ProcessDeviceData(unsigned char* chData, long nLength) override;
    using CashDevice::ProcessDeviceData;
    // Clears the note acceptor's three response bits (mask 0xFFF8).
    void ResetDeviceResponse() override;
    // By-name worker ("EventPacket", "DeviceState"): the state's action, the error status,
    // then a stacked note is tendered and a note in escrow stacked. 1 validating, -1 when
    // the error status needs no further note handling, else 0.
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;
    void DetermineStateAction(DeviceStateEnum DeviceState) override;
    // "BA".
    zelkString GetHardwareLookupCode() override;
    // The text of the "BA" section for a three-byte error code.
    virtual zelkString LookupBillAcceptorErrorCode(int code);
    // True when the status needs no further note handling (critical, stuck, jammed or
    // another non-critical error).
    virtual bool ProcessErrorStatus(unsigned int s);
    using CashDevice::ProcessErrorStatus;

    // The timer lengths (the defaults above); tests set them short.
    void SetTimerLengths(unsigned long ulStopCollect, unsigned long ulBillStuck, unsigned long ulBillJam);

    uint32_t GetBillAcceptorStatus() const { return deviceData.BillAcceptorStatus; }
    bool IsAwaitingReset() const { return m_bAwaitingReset; }
    bool IsBillStuckTimerActive() const { return m_bBillStuckTimerActive; }
    bool IsBillJamTimerActive() const { return m_bBillJamTimerActive; }

protected:
    NoteAcceptorSpecificDataStruct deviceData;
    bool m_bAwaitingReset;
    bool m_bBillJamTimerActive;
    bool m_bBillStuckTimerActive;
    // A stack command went and neither its stacked report nor a status without the note
    // in escrow has come yet.
    bool m_bStackUnanswered;
    // Inside a grouped handling: what is sent is held until its save.
    bool m_bInHandling;
    // The stack for the note in escrow was posted in the handling not ended yet.
    bool m_bStackPosted;
    // The handling that posted it could not save, so the stack went nowhere.
    bool m_bStackNotSent;
    // Its return told in the handling not ended yet.
    bool m_bReturnPosted;
    // A disable went while that note was in escrow with no stack sent: the module hands it back.
    bool m_bHandedBackAtDisable;
    // The code the escrow report gave the note that stack was sent for; 0 when it named none.
    unsigned char m_cStackCode = 0;

private:
    void InitializeLocalData();
    // The enable command ('2') with one mask byte.
    void SendEnableMask(unsigned char cMask);
    // The general status text of the status word, and the online state it implies.
    void SetStatusText(uint32_t nStatus);
    // The error details of the status word.
    void AddStatusErrors(uint32_t nStatus);
    // Manager bit 1, then 2 with an empty error list or 4.
    void ReportRespondedOkOrError();
    // The stacked note's token is tendered (true); an unknown or disabled one takes the
    // acceptor offline and forces maintenance.
    bool TenderStackedNote(uint32_t nStatus);
    // After each status from the start's check until what it found is gone: a note stacked
    // meanwhile is the lane's before; the check's end tells the manager whether a note is
    // still in escrow or on its way, and a later status whether it went without a tender
    // (CashDeviceManager::StartNotesShown, NoteFromBeforeTendered).
    void TellStartNotes(uint32_t nStatus, bool bTendered);
    bool HoldsNoteFromBefore() const override;
    // Until the start's check has told the note the lane's stop may have left in escrow
    // (stacked, returned, or none there).
    bool MayHoldNoteFromBefore();
    // A status while the stack is unanswered: a stacked report answers it; a note still in
    // escrow or on its way leaves it waiting; a returned (rejected) note ends it; any other
    // status finds the escrow empty although no stacked report came.
    void JudgeUnansweredStack(uint32_t nStatus);
    // The stuck and jam timers follow the status word: false when it shows neither (they are
    // killed as it clears), true when one is (its timer started).
    bool StuckOrJammed(unsigned int s);
    // Nothing says whether that note was stacked or returned: nothing is tendered; a
    // device event, an accounting entry of an unknown note, the error "BILL_NOT_REPORTED"
    // naming the note's value, the device error (with its "ErrorKey", the note's
    // "NoteAmount" and "NoteDisplay") and forced maintenance.
    void ReportStackNotReported(uint32_t nStatus);
    // The stack was never sent (its handling's save failed), or a disable reached the module
    // before it: the note left escrow without it, handed back; it is told returned (the device
    // error "BILL_RETURNED" with its "NoteAmount" and "NoteDisplay"), not credited, and
    // nothing is left to count. A word dropped with its handling is told at the next status.
    void ReportNoteHandedBack(uint32_t nStatus);
    void HandlingPostsBegun() override;
    void HandlingPostsEnded(bool bSent) override;
    // The amount and display of the note stack was sent for ("UNKNOWN" when its escrow
    // report named none).
    void NoteOfStack(zelkString& sAmount, zelkString& sDisplay);
    // The note of an unanswered stack.
    std::vector<std::pair<const char*, zelkString>> HeldNoteNaming() override;
    void StartTimer(CashMachineTimers::ContainedValues eTimer, unsigned long ulLength);
    void KillTimer(CashMachineTimers::ContainedValues eTimer);

    unsigned long m_ulStopCollectTimer = kStopCollectTimerMs;
    unsigned long m_ulBillStuckTimer = kBillStuckTimerMs;
    unsigned long m_ulBillJamTimer = kBillJamTimerMs;
};
