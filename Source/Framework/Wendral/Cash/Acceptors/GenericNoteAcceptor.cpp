/*
 * Turns the note acceptor's status replies into tenders, errors and further commands, and follows
 * a note from escrow until it is stacked, returned or given up as unreported. ProcessDeviceData
 * packs a reply into deviceData.BillAcceptorStatus and raises a trigger; UpdateStatus judges that
 * kept word, tenders a stacked note and sends the stack for one in escrow. The stack flags and
 * m_cStackCode carry the note from one status to the next, and HandlingPostsEnded corrects them
 * when held commands did not go out. The stuck, jam and stop-collect timers judge the same kept
 * status. A disable makes the module hand back a note in escrow, so the order of stack and disable
 * matters.
 */
#include "GenericNoteAcceptor.h"

#include "CashDeviceManager.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "ParameterList.h"
#include "SupportFunc.h"

#define NOTE_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// These are bits of the word ProcessDeviceData packs: the first status byte lies at 0xFF0000, the
// second at 0xFF00, the third at 0xFF. So 0x400 is bit 0x04 of the second byte.
const uint32_t kNoteResetMode = 0x1;
const uint32_t kNoteInvalidCommand = 0x2;
const uint32_t kNoteHardwareError = 0x4;
const uint32_t kNoteOffline = 0x40;
// 0x40, 0x04 and 0x02 together: offline, hardware error and invalid command share one status text,
// while AddStatusErrors still lists them apart.
const uint32_t kNoteCriticalAny = 0x46;
// The note code sits in 0x80, 0x20, 0x10 and 0x08 of the third byte; 0x40 between them is the
// offline bit and must stay out of the mask.
const uint32_t kNoteTokenBits = 0xB8;
const uint32_t kNoteCheat = 0x100;
const uint32_t kNoteRejected = 0x200;
const uint32_t kNoteJammed = 0x400;
const uint32_t kNoteCassetteFull = 0x800;
const uint32_t kNoteCassetteRemoved = 0x1000;
const uint32_t kNoteStuck = 0x2000;
const uint32_t kNoteCalibration = 0x4000;
const uint32_t kNoteInEscrow = 0x80000;
const uint32_t kNoteStacked = 0x100000;
// 0x1000, 0x800, 0x100, 0x40, 0x04, 0x02 and 0x01: cassette removed or full, cheat, offline,
// hardware error, invalid command and reset mode. ProcessErrorStatus tests these before anything
// else.
const uint32_t kNoteCritical = 0x1947;
// Overlaps the critical mask in 0x800 and 0x100. Where ProcessErrorStatus tests it, the critical,
// stuck and jammed bits have already returned, so calibration (0x4000) is what is left to match.
const uint32_t kNoteNonCritical = 0x6D00;
// Escrow, the three moving bits 0x70000, rejected and jammed. The stacked bit 0x100000 is not part
// of it, so a plain stacked status counts as not in process.
const uint32_t kNoteInProcess = 0xF0600;
// A stack not finished yet: the note still moving, or stuck or jammed on its way.
const uint32_t kNoteStillStacking = 0x70000 | kNoteJammed | kNoteStuck;
// The low three bits are zero: these are the note acceptor's response bits, which
// ResetDeviceResponse clears while the other devices' bits stay.
const unsigned int kNoteResponseMask = 0xFFF8;
// The status reply's letter, code and five status bytes after the sequence number.
const long kNoteStatusReplyLength = 8;
// Expiries of the stop-collect timer a stuck (jammed) note may hold the disable off.
const unsigned int kNoteStuckWaits = 7;
const unsigned int kNoteJamWaits = 2;

} // namespace

// Static, so one enable mask serves all instances; Initialize replaces this start value with the
// configured one.
unsigned char GenericNoteAcceptor::BillEnable = 0xFF;

GenericNoteAcceptor::GenericNoteAcceptor(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName)
    : CashDevice(pSource, SubSystem),
      deviceData{},
      m_bAwaitingReset(false),
      m_bBillJamTimerActive(false),
      m_bBillStuckTimerActive(false),
      m_bStackUnanswered(false),
      m_bInHandling(false),
      m_bStackPosted(false),
      m_bStackNotSent(false),
      m_bReturnPosted(false),
      m_bHandedBackAtDisable(false)
{
    SetUniqueName(szUniqueName);
    InitializeLocalData();
}

GenericNoteAcceptor::~GenericNoteAcceptor() {}

// "Note" is also the class name written to the accounting log, so a change here changes those
// entries.
void GenericNoteAcceptor::InitializeLocalData()
{
    GenerateClassName("GenericNoteAcceptor");
    m_csCashDeviceClass = "Note";
    m_IsAcceptor = true;
    m_IsDispenser = false;
    m_IsRecycler = false;
    m_MaintainsCashPosition = false;
    m_DeviceRespondedConst = CAD_BILL_ACCEPTOR_RESPONDED;
}

void GenericNoteAcceptor::SetTimerLengths(unsigned long ulStopCollect, unsigned long ulBillStuck,
                                          unsigned long ulBillJam)
{
    m_ulStopCollectTimer = ulStopCollect;
    m_ulBillStuckTimer = ulBillStuck;
    m_ulBillJamTimer = ulBillJam;
}

void GenericNoteAcceptor::InitializeDevice(zelkString strInitializeString)
{
    m_PortID = strInitializeString;
}

void GenericNoteAcceptor::SendEnableMask(unsigned char cMask)
{
    unsigned char aData[1] = {cMask};
    SendDeviceCommand('2', aData, 3);
}

// Leaves the asked-for state alone, unlike DisableAcceptor, and sends no stack first. The status
// request after the disable brings a fresh status to judge.
void GenericNoteAcceptor::ResetAcceptor()
{
    NOTE_LOG(2, "BASTATUS: ResetAcceptor() Send Disable...");
    SendEnableMask(BillDisable);
    SendSimpleDeviceCommand("RequestStatus");
    NOTE_LOG(2, "Generic Note Acceptor Reset Device ");
}

// Notes that acceptance is wanted before the mask goes out; DisableAcceptor does the reverse.
long GenericNoteAcceptor::EnableAcceptor()
{
    NOTE_LOG(2, "BASTATUS: EnableAcceptor() : Send Enable...");
    KeepAcceptorAsked(true);
    SendEnableMask(BillEnable);
    return 0;
}

// The stack must go before the disable: the module hands a note in escrow back at a disable, so
// the other order would lose the note.
void GenericNoteAcceptor::SendStartCommands()
{
    unsigned char aData[1] = {BillAcceptorStackCommand};
    SendDeviceCommand('3', aData, 3);
    SendEnableMask(BillDisable);
}

// Sends the mask alone: what was asked of the acceptor stays as it was, and no note in escrow is
// stacked first or marked as handed back.
void GenericNoteAcceptor::SendDisableCommand()
{
    SendEnableMask(BillDisable);
}

// The flags are judged before the disable goes out, because the disable itself decides where a
// note in escrow ends up. Two cases matter: a note possibly left from before this start is stacked
// first, and a note whose own stack was not sent is marked as going back.
long GenericNoteAcceptor::DisableAcceptor()
{
    NOTE_LOG(2, "BASTATUS: DisableAcceptor() : Send Disable...");
    KeepAcceptorAsked(false);
    // The module hands a note in escrow back at a disable, and says nothing of it: a note the
    // lane's stop left there that this run has not told yet goes to the cassette first, its
    // stacked (or returned) report told with its sale.
    const bool bStackFirst = MayHoldNoteFromBefore();
    // Any other note in escrow whose stack went nowhere goes back at this disable: the stack
    // sent for its report brought again later finds the escrow empty.
    if (!bStackFirst && m_bStackUnanswered && m_bStackNotSent)
    {
        NOTE_LOG(2, "BASTATUS: the note in escrow, its stack not sent, is handed back at this disable");
        m_bHandedBackAtDisable = true;
    }
    if (bStackFirst)
    {
        NOTE_LOG(2, "BASTATUS: the note from before this start may still be in escrow: stacked before the disable");
        unsigned char aData[1] = {BillAcceptorStackCommand};
        SendDeviceCommand('3', aData, 3);
        // A note whose stack went nowhere has one now: an empty escrow after it is no longer
        // known to be a note handed back.
        m_bStackNotSent = false;
    }
    SendEnableMask(BillDisable);
    return 0;
}

// True while the start check runs and no such note has been told, or once the check has ended with
// a note still awaited. It asks the check's record, not the status, so it also holds before the
// first status has arrived.
bool GenericNoteAcceptor::MayHoldNoteFromBefore()
{
    AcceptorWatch& check = StartCheckRecord();
    return (check.StartCheckDue() && !check.NoteFromBeforeWasTold()) ||
           check.StartCheckStage() == StartCheck::NoteAwaited;
}

void GenericNoteAcceptor::RequestStatus()
{
    SendSimpleDeviceCommand("RequestStatus");
}

long GenericNoteAcceptor::Initialize()
{
    // Without a parent the security-module transport is used; with one, the parent names the
    // transport.
    zelkString sTransport = "GetNewSecModCashIOImpl";
    if (m_Parent != nullptr)
        sTransport = m_Parent->GetDefaultCashIOModule();
    InitializeSupportObjects(sTransport.c_str());
    if (m_Parent != nullptr)
    {
        // These registrations bring the three expiries to ProcessTimerEvent; without a parent none
        // of them is registered.
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_STOP_COLLECT_TIMER, this);
    }
    WatchAcceptorReplies(kReplyWatchTimer);
    CashDevice::Initialize();
    // Read once here and kept for EnableAcceptor. ProcessDeviceData reads the configuration again
    // at each status reply, to notice that no denomination is enabled.
    BillEnable = GetDeviceEnableCommand("Note");
    NOTE_LOG(3, "Note Acceptor Enable Command: %x.", BillEnable);
    SetDeviceInitialized(true);
    SetAcceptorDeviceOnline(true);
    m_RespondedToStatusRequest = true;
    SetDeviceID('B');
    // RequestStatus and ResetAcceptor send this command by name. Its code '1' is also the code
    // ProcessDeviceData expects in the reply.
    AddSimpleDeviceCommand("RequestStatus", '1');
    return 0;
}

// Checks and keeps the reply, and updates the text, the error list and the online flag, but
// tenders nothing and sends no stack; that waits for UpdateStatus. An empty string means no
// trigger, and the status kept before stays in force.
zelkString GenericNoteAcceptor::ProcessDeviceData(unsigned char* chData, long nLength)
{
    // Three bytes are needed before the code at index 2 may be read: the sequence number, the
    // letter and the code.
    if (chData == nullptr || nLength < 3)
        return zelkString();
    if (chData[2] != '1')
    {
        NOTE_LOG(1, "CAD_2_CMC_BILL_ACCEPTOR invalid message type  -  %d", chData[2]);
        return zelkString();
    }
    if (nLength < kNoteStatusReplyLength)
    {
        // Missing status bytes must not read as a status (a zero byte could be taken for
        // "ready" or a stacked note for a wrong code).
        NOTE_LOG(1, "Bill Acceptor status reply without its five status bytes, length %ld", nLength);
        return zelkString();
    }
    // Five bytes are kept, at indexes 3 to 7, but the status word uses the first three.
    for (int nIndex = 0; nIndex < 5; ++nIndex)
        deviceData.CAD_BillAcceptorStatus[nIndex] = chData[3 + nIndex];
    const uint8_t* b = deviceData.CAD_BillAcceptorStatus;
    NOTE_LOG(2, "BASTATUS:  Received Bill Acceptor status - %x %x %x", b[0], b[1], b[2]);
    m_RespondedToStatusRequest = true;
    AcceptorStatusArrived();
    // The top bit of the first two bytes is dropped, while the third keeps its own because 0x80
    // belongs to the note code. Bytes 0x90, 0x00, 0x08 give 0x100008: stacked, with note code
    // 0x08.
    deviceData.BillAcceptorStatus = (static_cast<uint32_t>(b[0] & 0x7F) << 16) |
                                    (static_cast<uint32_t>(b[1] & 0x7F) << 8) | b[2];
    const uint32_t nStatus = deviceData.BillAcceptorStatus;
    NOTE_LOG(2, "Bill Collection Device Status - %x", nStatus);
    SetStatusText(nStatus);
    // With no denomination enabled the extra error keeps the list from being empty, so the
    // acceptor goes offline below even when its status shows no error.
    if (GetDeviceEnableCommand("Note") == BillDisable)
    {
        NOTE_LOG(2, "Invalid Config -- All Denominations are disabled.");
        AddDeviceErrorDetail("INVALID_COMMAND",
                             "Device Enable Command Invalid -- At least one denomination must be enabled...");
    }
    KillTimer(CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT);
    NOTE_LOG(3, "CM-1: BA status is %x", nStatus);
    NOTE_LOG(3, "CM-1: START ERROR count for BA is %d", m_DeviceErrorList.GetStatusDetailLength());
    AddStatusErrors(nStatus);
    NOTE_LOG(3, "CM-1: STOP ERROR count for BA is %d", m_DeviceErrorList.GetStatusDetailLength());
    // The error list has the last word on the online flag, so this must follow SetStatusText,
    // which may already have set it either way.
    if (m_DeviceErrorList.GetStatusDetailLength() == 0)
        SetAcceptorDeviceOnline(true);
    else
    {
        SetAcceptorDeviceOnline(false);
        SendCashDeviceError("");
    }
    NOTE_LOG(3, "CASH: done creating BA error list...");
    return "EVT_DEVICE_STATUS";
}

// Picks one text by rank, so the row order matters. Status 0x100400 is both stacked and jammed: it
// reads as stacked and leaves the online flag alone here, and the jam reaches the error list
// through AddStatusErrors.
void GenericNoteAcceptor::SetStatusText(uint32_t nStatus)
{
    struct StatusRow
    {
        uint32_t nBits;
        const char* szText;
        bool bOffline;
    };
    // The first row that matches names the status; a row without bits is "ready".
    static const StatusRow aRows[] = {
        {kNoteResetMode, "Bill Acceptor in RESET MODE !!!", true},
        {kNoteCriticalAny, "BILL ACCEPTOR CRITICAL ERROR", true},
        {kNoteCassetteFull, "BILL ACCEPTOR CASSETTE FULL", true},
        {kNoteCassetteRemoved, "BILL ACCEPTOR CASSETTE REMOVED", true},
        {kNoteStacked, "Bill Acceptor Bill Stacked", false},
        {kNoteRejected, "Bill Acceptor Bill Rejected", false},
        {kNoteCheat, "BILL ACCEPTOR CHEAT DETECTED", false},
        {kNoteJammed, "BILL ACCEPTOR JAMMED", true},
        {kNoteStuck, "BILL ACCEPTOR BILL STUCK", true},
        {kNoteInEscrow, "BILL IN ESCROW", false},
    };
    for (const StatusRow& row : aRows)
    {
        if ((nStatus & row.nBits) == 0)
            continue;
        // Two rows are worded differently in the debug log than in the status message; the others
        // use the same text for both.
        const char* szDebug = row.nBits == kNoteStuck ? "BILL ACCEPTOR STUCK"
                              : row.nBits == kNoteInEscrow ? "BILL ACCEPTOR BILL IN ESCROW"
                                                           : row.szText;
        NOTE_LOG(4, "BASTATUS: %s", szDebug);
        LogStatusMessage(__FILE__, __LINE__, true, false, "%s", row.szText);
        if (row.bOffline)
            SetAcceptorDeviceOnline(false);
        if (row.nBits == kNoteCassetteRemoved)
            NOTE_LOG(3, "CONTROL: sent BA unsolicited...");
        else
            NOTE_LOG(3, "CM-1: BA responded");
        return;
    }
    // Reached when no row matched. This is the one place in this class that clears the parent's
    // acceptor failure.
    NOTE_LOG(4, "BASTATUS: BILL ACCEPTOR READY");
    LogStatusMessage(__FILE__, __LINE__, true, false, "BILL ACCEPTOR READY");
    SetAcceptorDeviceOnline(true);
    if (m_Parent != nullptr)
        m_Parent->SetAcceptorFail(false);
    NOTE_LOG(3, "--- BA unsolicited FIX..: Device Status - %x", nStatus);
}

// Adds an entry for each matching bit, where SetStatusText stops at the first: 0x1400 gives both
// CASSETTE_REMOVED and JAMMED. Cheat, rejected, escrow and stacked have no row and so add no
// error.
void GenericNoteAcceptor::AddStatusErrors(uint32_t nStatus)
{
    struct ErrorRow
    {
        uint32_t nBits;
        const char* szKey;
    };
    static const ErrorRow aErrors[] = {
        {kNoteResetMode, "RESET_MODE"},     {kNoteCassetteFull, "CASSETTE_FULL"},
        {kNoteCassetteRemoved, "CASSETTE_REMOVED"}, {kNoteJammed, "JAMMED"},
        {kNoteStuck, "BILL_STUCK"},         {kNoteInvalidCommand, "INVALID_COMMAND"},
        {kNoteHardwareError, "HARDWARE_ERROR"}, {kNoteOffline, "OFFLINE"},
        {kNoteCalibration, "CALIBRATION_MODE"},
    };
    for (const ErrorRow& row : aErrors)
    {
        if ((nStatus & row.nBits) == 0)
            continue;
        if (row.nBits == kNoteHardwareError)
            AddDeviceErrorDetail(true, row.szKey, nullptr, nullptr, nullptr, true);
        else
            AddDeviceErrorDetail(row.szKey);
    }
}

void GenericNoteAcceptor::ResetDeviceResponse()
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(kNoteResponseMask, true);
    SetRespondedToStatusRequest(false);
}

// Works through the kept status in a fixed order: the state's action, errors, the tender, the
// stack still unanswered, a note in escrow, then notes from before this start. The result is -1
// when ProcessErrorStatus found an error, yet the later steps still run.
long GenericNoteAcceptor::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    // An answer here ends the call before any state is changed or any command is sent.
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UpdateStatus"))
        return *answer;
    SetRespondedToStatusRequest(true);
    DetermineStateAction(DeviceStateEnum(pIn->ItemDataByName("DeviceState")->strValue.c_str()));
    const uint32_t nStatus = deviceData.BillAcceptorStatus;
    bool bTendered = false;
    long lResult = 0;
    if (ProcessErrorStatus(nStatus))
    {
        NOTE_LOG(2, "BASTATUS: Return true from ProcessErrorStatus");
        lResult = -1;
    }
    else if ((nStatus & kNoteStacked) != 0)
        bTendered = TenderStackedNote(nStatus);
    // The earlier note is judged before the escrow step below marks a new one. With 0x180008, one
    // note stacked and another in escrow, the first is settled and the second then marked; the
    // other way round, the new mark would be cleared at once.
    if (m_bStackUnanswered)
        JudgeUnansweredStack(nStatus);
    // Runs at each status that shows escrow, so a stack that had no effect is sent again.
    if ((nStatus & kNoteInEscrow) != 0)
    {
        const zelkString sState = CurrentEngineState();
        AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_IN_ESCROW, m_csCashDeviceClass.c_str(),
                             sState.c_str(), nullptr, nullptr, nullptr);
        if (RecoveryStatusDue())
            NOTE_LOG(2, "%s - BILL IN ESCROW found after a loss (%s) - stacking it", sState.c_str(), RecoveryCause());
        NOTE_LOG(2, "%s - BILL IN ESCROW - TRY TO STACK", sState.c_str());
        unsigned char aData[1] = {BillAcceptorStackCommand};
        SendDeviceCommand('3', aData, 3);
        m_bStackUnanswered = true;
        // Held with the handling's other posts, or sent at once outside one.
        m_bStackPosted = m_bInHandling;
        m_bStackNotSent = false;
        // The code is kept because a later status may no longer name the note; NoteOfStack reads
        // it for the reports.
        m_cStackCode = static_cast<unsigned char>(nStatus & kNoteTokenBits);
    }
    // Comes before AcceptorStatusHandled, which ends the start check: TellStartNotes has to see
    // whether the check is ending with this very status.
    TellStartNotes(nStatus, bTendered);
    AcceptorStatusHandled();
    return lResult;
}

// Covers escrow, the moving bits 0x70000, stuck and jammed. A stacked or rejected bit alone means
// the note is no longer held.
bool GenericNoteAcceptor::HoldsNoteFromBefore() const
{
    // In escrow (its stack sent again) or on its way.
    return (deviceData.BillAcceptorStatus & (kNoteInEscrow | kNoteStillStacking)) != 0;
}

// Settles what became of a note left from before this start: tendered, handed back, still held or
// absent. Once NoteFromBeforeTold is called the matter is closed, so a later note is not taken for
// that one. For example, 0x80008 at the check's end shows a held note, and a following 0x100008
// that was tendered closes it.
void GenericNoteAcceptor::TellStartNotes(uint32_t nStatus, bool bTendered)
{
    AcceptorWatch& check = StartCheckRecord();
    const bool bChecking = check.StartCheckDue() && !check.NoteFromBeforeWasTold();
    const bool bAwaited = check.StartCheckStage() == StartCheck::NoteAwaited;
    if (m_Parent == nullptr || (!bChecking && !bAwaited))
        return;
    if (bTendered)
    {
        NOTE_LOG(2, "The note the lane before left in the acceptor is stacked and tendered");
        check.NoteFromBeforeTold();
        m_Parent->NoteFromBeforeTendered(GetLogicalName().c_str());
        return;
    }
    // Handed back (a module that cannot stack it says so in the answer to the stack, which
    // need not be the check's last answer): told at once, with its sale.
    const bool bReturned = (nStatus & kNoteRejected) != 0 && !HoldsNoteFromBefore();
    // While the check still runs, an empty status proves nothing yet, so it waits for the check's
    // last answer unless the note was plainly returned.
    if (bChecking && !StartCheckEnding() && !bReturned)
        return;
    if (HoldsNoteFromBefore())
    {
        // The check's end (AcceptorStatusHandled) leaves it awaited.
        if (bChecking)
        {
            NOTE_LOG(2, "The acceptor holds a note from before this start: Status - %x", nStatus);
            m_Parent->StartNotesShown(true);
        }
        // A note already awaited stays awaited without being told again; the next status judges it
        // anew.
        return;
    }
    // None from before, or it went without a tender (returned, or not known).
    if (bReturned)
    {
        // The module names the note it handed back; this run may never have seen it in escrow.
        if ((nStatus & kNoteTokenBits) != 0)
            m_cStackCode = static_cast<unsigned char>(nStatus & kNoteTokenBits);
        zelkString sAmount;
        zelkString sDisplay;
        NoteOfStack(sAmount, sDisplay);
        NOTE_LOG(2, "The note the lane before left in the acceptor is handed back: Status - %x", nStatus);
        m_Parent->NoteFromBeforeReturned(GetLogicalName().c_str(), sAmount);
    }
    check.NoteFromBeforeTold();
    m_Parent->StartNotesShown(false);
}

// Decides how the note last sent to the stacker ended, and is called while m_bStackUnanswered is
// set. Stacked, returned, handed back and unreported each clear that flag; a note still in escrow
// or moving keeps it. m_bStackNotSent may be left set here, because it is read together with
// m_bStackUnanswered and cleared at the next escrow status.
void GenericNoteAcceptor::JudgeUnansweredStack(uint32_t nStatus)
{
    if ((nStatus & kNoteStacked) != 0)
    {
        m_bStackUnanswered = false;
        m_bHandedBackAtDisable = false;
        return;
    }
    // Still in escrow (stacked again below) or still on its way: the stack goes on.
    if ((nStatus & (kNoteInEscrow | kNoteStillStacking)) != 0)
        return;
    m_bStackUnanswered = false;
    if ((nStatus & kNoteRejected) != 0)
    {
        NOTE_LOG(2, "The note stack was sent for was returned: Status - %x", nStatus);
        m_bHandedBackAtDisable = false;
        return;
    }
    // The module stacks nothing unasked: without the stack the note can only have gone back,
    // and one the disable reached first is gone before any later stack (the module answers
    // in order, so no note can come to escrow before this status answers that disable).
    if (m_bStackNotSent || m_bHandedBackAtDisable)
    {
        ReportNoteHandedBack(nStatus);
        return;
    }
    ReportStackNotReported(nStatus);
}

// From here until HandlingPostsEnded, commands and reports are held, so a flag set in between
// tells what was posted, not what was sent.
void GenericNoteAcceptor::HandlingPostsBegun()
{
    m_bInHandling = true;
}

// bSent tells whether the held posts went out. If a stack for 0x80008 was held and did not go,
// m_bStackNotSent is set: the next status either shows escrow and sends the stack again, or shows
// it empty and the note is reported as handed back.
void GenericNoteAcceptor::HandlingPostsEnded(bool bSent)
{
    m_bInHandling = false;
    if (m_bReturnPosted)
    {
        // Its word went with the handling: judged again at the next status, until it goes.
        m_bReturnPosted = false;
        if (bSent)
        {
            m_bStackNotSent = false;
            m_bHandedBackAtDisable = false;
            m_cStackCode = 0;
        }
        else
            m_bStackUnanswered = true;
    }
    if (!m_bStackPosted)
        return;
    m_bStackPosted = false;
    if (!bSent && m_bStackUnanswered)
    {
        NOTE_LOG(2, "BASTATUS: the stack for the note in escrow went nowhere: its handling could not be saved");
        m_bStackNotSent = true;
    }
}

// Reports BILL_RETURNED with the note's value, without a tender and without taking the acceptor
// offline. The flags are cleared here when the report is not held; otherwise HandlingPostsEnded
// clears them once it has gone.
void GenericNoteAcceptor::ReportNoteHandedBack(uint32_t nStatus)
{
    zelkString sAmount;
    zelkString sDisplay;
    NoteOfStack(sAmount, sDisplay);
    NOTE_LOG(2, "The %s note whose stack was never sent left escrow: handed back, not tendered. Status - %x",
             sDisplay.c_str(), nStatus);
    SendCashDeviceErrorNaming("", {{"ErrorKey", "BILL_RETURNED"}, {"NoteAmount", sAmount}, {"NoteDisplay", sDisplay}});
    // Held with the handling: what its end makes of it (HandlingPostsEnded); outside one, sent.
    if (m_bInHandling)
    {
        m_bReturnPosted = true;
        return;
    }
    m_bStackNotSent = false;
    m_bHandedBackAtDisable = false;
    m_cStackCode = 0;
}

// Names the note from m_cStackCode, so it must run before that code is cleared. Code 0, the full
// mask 0xB8 or a code without a token value gives "UNKNOWN" for both texts. Unlike
// TenderStackedNote it does not ask whether the denomination is enabled, so a disabled one is
// still named.
void GenericNoteAcceptor::NoteOfStack(zelkString& sAmount, zelkString& sDisplay)
{
    int nValue = 0;
    const bool bNamed = m_cStackCode != 0 && m_cStackCode < kNoteTokenBits &&
                        GetTokenValue(m_cStackCode, nValue, sDisplay);
    sAmount = bNamed ? SupportFunc::GetStrValue(static_cast<LONG>(nValue)) : zelkString("UNKNOWN");
    if (!bNamed)
        sDisplay = "UNKNOWN";
}

// Empty unless a stack is still unanswered; with no such note, the kept code must not be reported
// as one.
std::vector<std::pair<const char*, zelkString>> GenericNoteAcceptor::HeldNoteNaming()
{
    if (!m_bStackUnanswered)
        return {};
    zelkString sAmount;
    zelkString sDisplay;
    NoteOfStack(sAmount, sDisplay);
    return {{"NoteAmount", sAmount}, {"NoteDisplay", sDisplay}};
}

void GenericNoteAcceptor::ReportStackNotReported(uint32_t nStatus)
{
    // The note left escrow and its stacked report never came (lost with the link, or by a
    // module that did not answer): the board's status names no last event, so stacked or
    // returned is not known and nothing is tendered. The application hears of the note and
    // the cassette has to be counted.
    zelkString sAmount;
    zelkString sDisplay;
    NoteOfStack(sAmount, sDisplay);
    const char* szWhile = RecoveryStatusDue() ? RecoveryCause() : "before this status";
    const zelkString sState = CurrentEngineState();
    NOTE_LOG(1, "%s - the %s note stacked or returned %s was not reported: not tendered. Status - %x",
             sState.c_str(), sDisplay.c_str(), szWhile, nStatus);
    LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - Bill of VALUE %s not reported (stacked or returned %s): %x",
                       sState.c_str(), sAmount.c_str(), szWhile, nStatus);
    AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT, sState.c_str(), "UNKNOWN",
                         m_csCashDeviceClass.c_str(), nullptr, nullptr);
    // Forced maintenance leads to the cassette being counted, which is how the missing note can be
    // found. Unlike a stacked note of unknown value, this one does not reset the devices.
    if (m_Parent != nullptr)
        m_Parent->SetForceCashMaint(true);
    SetAcceptorDeviceOnline(false);
    AddDeviceErrorDetail("BILL_NOT_REPORTED", sAmount.c_str(), sDisplay.c_str());
    SendCashDeviceErrorNaming("", {{"ErrorKey", "BILL_NOT_REPORTED"}, {"NoteAmount", sAmount}, {"NoteDisplay", sDisplay}});
    // Cleared last, since the amount and display above come from it.
    m_cStackCode = 0;
}

// True means a tender was made, and TellStartNotes relies on that. Status 0x100018 gives code
// 0x18, tendered if it has a value and is enabled; 0x1000B8 gives 0xB8 and is refused by the first
// test. A refused note is logged, forces maintenance, takes the acceptor offline and resets the
// devices.
bool GenericNoteAcceptor::TenderStackedNote(uint32_t nStatus)
{
    const unsigned char cCode = static_cast<unsigned char>(nStatus & kNoteTokenBits);
    int nValue = 0;
    zelkString sDisplay;
    // All four code bits together are no note code.
    if (cCode < kNoteTokenBits && GetTokenValue(cCode, nValue, sDisplay) && IsTokenEnabled(cCode))
    {
        TenderWithToken(nValue, sDisplay);
        return true;
    }
    if (cCode >= kNoteTokenBits)
        NOTE_LOG(2, "Stacked Bill code %x is no note code", cCode);
    const zelkString sState = CurrentEngineState();
    NOTE_LOG(2, "%s - Stacked Bill of unknown VALUE", sState.c_str());
    NOTE_LOG(2, "Bill Collection Device Error!!!  Status - %x", nStatus);
    LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - Stacked Bill of unknown VALUE: %x", sState.c_str(), nStatus);
    AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT, sState.c_str(), "UNKNOWN",
                         m_csCashDeviceClass.c_str(), nullptr, nullptr);
    if (m_Parent != nullptr)
        m_Parent->SetForceCashMaint(true);
    SetAcceptorDeviceOnline(false);
    AddDeviceErrorDetail("OFFLINE");
    SendCashDeviceError("");
    if (m_Parent != nullptr)
        m_Parent->ResetDevices(true, false, true);
    return false;
}

// Sets the responded bit and then either the OK or the error bit, depending on whether the error
// list is empty at this moment.
void GenericNoteAcceptor::ReportRespondedOkOrError()
{
    if (m_Parent == nullptr)
        return;
    m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
    m_Parent->UpdateDevicesResponse(
        m_DeviceErrorList.GetStatusDetailLength() == 0 ? CAD_BILL_ACCEPTOR_OK : CAD_BILL_ACCEPTOR_ERROR, false);
}

// True means the status is an error, and UpdateStatus then does not tender. The tests run from
// worst to mildest and the first hit returns, so the enabled flag and the OK response are left
// alone on those paths. A rejected note is logged and is no error.
bool GenericNoteAcceptor::ProcessErrorStatus(unsigned int s)
{
    const zelkString sState = CurrentEngineState();
    if ((s & kNoteCritical) != 0)
    {
        // The first critical status gets a reset and no error response. If the next one is
        // critical too, the acceptor goes offline with its error bit set, and the flag is cleared
        // so that a further one may reset again.
        if (!m_bAwaitingReset)
        {
            m_bAwaitingReset = true;
            NOTE_LOG(2, "%s - Bill Collection Device Error, Reset One Time!!!  Status - %x", sState.c_str(), s);
            ResetAcceptor();
            return true;
        }
        NOTE_LOG(2, "%s - Bill Collection Device Error!!!  Status - %x", sState.c_str(), s);
        SetAcceptorDeviceOnline(false);
        if (m_Parent != nullptr)
        {
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_ERROR, false);
        }
        m_bAwaitingReset = false;
        return true;
    }
    if (StuckOrJammed(s))
        return true;
    if ((s & kNoteRejected) != 0)
        NOTE_LOG(2, "Bill Collection Device - BILL_ACCEPTOR_BILL_REJECTED : Status - %x", s);
    if ((s & kNoteNonCritical) != 0)
    {
        NOTE_LOG(2, "Bill Collection Device Other Non Critical Error  Status - %x", s);
        return true;
    }
    // In process is taken as enabled. A plain stacked status such as 0x100008 is outside the mask,
    // so it marks the acceptor disabled, yet still returns false and can be tendered.
    if ((deviceData.BillAcceptorStatus & kNoteInProcess) != 0)
    {
        ReportRespondedOkOrError();
        SetAcceptorDeviceEnabled(true);
        LogStatusMessage(__FILE__, __LINE__, true, false, "Bill Acceptor ENABLED");
        NOTE_LOG(2, "Bill Collection- In Process Status - %x", s);
    }
    else
    {
        SetAcceptorDeviceEnabled(false);
        ReportRespondedOkOrError();
        LogStatusMessage(__FILE__, __LINE__, true, false, "Bill Acceptor DISABLED");
    }
    return false;
}

// Starts or stops the two note timers to follow the status; true while a note is stuck or jammed.
// Both stops come first because the stuck case returns early: when 0x400 changes to 0x2000, the
// jam timer is killed before the stuck timer starts. With both bits set, stuck wins and the jam
// timer is not started.
bool GenericNoteAcceptor::StuckOrJammed(unsigned int s)
{
    if (m_bBillStuckTimerActive && (s & kNoteStuck) == 0)
    {
        m_bBillStuckTimerActive = false;
        NOTE_LOG(2, "Clear Timer : CMC_BILL_STUCK_AUDIO_TIMEOUT : Status - %x", s);
        KillTimer(CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT);
    }
    if (m_bBillJamTimerActive && (s & kNoteJammed) == 0)
    {
        m_bBillJamTimerActive = false;
        NOTE_LOG(2, "Clear Timer : CMC_BILL_JAMMED_ERROR_TIMEOUT : Status - %x", s);
        KillTimer(CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT);
    }
    if ((s & kNoteStuck) != 0)
    {
        NOTE_LOG(2, "Bill Collection Device - BILL_ACCEPTOR_BILL_STUCK : Status - %x", s);
        StartTimer(CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT, m_ulBillStuckTimer);
        m_bBillStuckTimerActive = true;
        return true;
    }
    if ((s & kNoteJammed) != 0)
    {
        NOTE_LOG(2, "Bill Collection Device - BILL_ACCEPTOR_JAMMED : Status - %x", s);
        StartTimer(CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT, m_ulBillJamTimer);
        m_bBillJamTimerActive = true;
        return true;
    }
    return false;
}

// Does nothing without a controlling source, as KillTimer does; the callers set their active flags
// regardless.
void GenericNoteAcceptor::StartTimer(CashMachineTimers::ContainedValues eTimer, unsigned long ulLength)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, eTimer, ulLength, 0, 1);
}

void GenericNoteAcceptor::KillTimer(CashMachineTimers::ContainedValues eTimer)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, eTimer, 0, 0, 0);
}

// Judges an expiry by the last kept status and asks for no new one, so a timer that fires after
// the note has moved on is logged and otherwise ignored.
void GenericNoteAcceptor::ProcessTimerEvent(CashMachineTimers Timer)
{
    // The reply watch takes its own timer first, so it does not end up in the unhandled case
    // below.
    if (TakeAcceptorWatchTimer(Timer))
        return;
    const uint32_t nStatus = deviceData.BillAcceptorStatus;
    switch (Timer.Value())
    {
    case CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT:
        if ((nStatus & kNoteStuck) != 0)
        {
            NOTE_LOG(2, "CMC_COLLECTING - Bill Stuck timer triggered - Sent msg to Ctrl");
            // A stuck note keeps its timer running and is not turned into an error here, whereas a
            // jam becomes one at its first expiry.
            StartTimer(CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT, m_ulBillStuckTimer);
        }
        else
            NOTE_LOG(2, "CMC_COLLECTING - Bill Stuck timer triggered but NO bill Stuck!");
        break;
    case CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT:
        if ((nStatus & kNoteJammed) != 0)
        {
            NOTE_LOG(2, "CMC_COLLECTING - Bill Jammed timer triggered - Convert to ERROR");
            SendCashDeviceError("CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT");
            SetAcceptorDeviceOnline(false);
            SetAcceptorState(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR);
            NOTE_LOG(2, "Generic Note Acceptor Process Timer Error");
            if (m_Parent != nullptr)
                m_Parent->ResetDevices(true, false, true);
        }
        else
            NOTE_LOG(2, "CMC_COLLECTING - Bill Jammed timer triggered but NO bill Jammed!");
        break;
    case CashMachineTimers::CMC_STOP_COLLECT_TIMER:
    {
        // The count is the parent's, raised at each expiry. A stuck note restarts the timer at
        // counts 1 to 7 and the disable goes out at 8; a jammed one restarts at 1 and 2 and is
        // disabled at 3.
        const unsigned int nCount = m_Parent != nullptr ? m_Parent->IncrementStopAcceptTimeoutCntr() : 1;
        if ((nStatus & kNoteStuck) != 0 && nCount <= kNoteStuckWaits)
        {
            NOTE_LOG(2, "BASTATUS: TIMER : CMC_STOP_COLLECT_TIMER : Still Stuck : Cnt = %d", nCount);
            StartTimer(CashMachineTimers::CMC_STOP_COLLECT_TIMER, m_ulStopCollectTimer);
            break;
        }
        if ((nStatus & kNoteJammed) != 0 && nCount <= kNoteJamWaits)
        {
            NOTE_LOG(2, "BASTATUS: TIMER : CMC_STOP_COLLECT_TIMER : Still Jammed : Cnt = %d", nCount);
            StartTimer(CashMachineTimers::CMC_STOP_COLLECT_TIMER, m_ulStopCollectTimer);
            break;
        }
        NOTE_LOG(2, "BASTATUS: TIMER : CMC_STOP_COLLECT_TIMER : Not Stuck or Jammed");
        // Posted to the cash device manager instead of calling DisableAcceptor here, so the
        // disable covers the acceptors together and is handled in its turn on the queue.
        PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, "CashDeviceManager",
                       "CashDeviceManager", "DISABLE_CASH_ACCEPTORS", {});
        break;
    }
    default:
        NOTE_LOG(2, "Unhandled Timer: %s", Timer.StringOf().c_str());
        break;
    }
}

// Runs before ProcessErrorStatus within UpdateStatus, so whatever it sets may be changed again for
// the same status. States without a case need no action.
void GenericNoteAcceptor::DetermineStateAction(DeviceStateEnum DeviceState)
{
    const uint32_t nStatus = deviceData.BillAcceptorStatus;
    switch (DeviceState.Value())
    {
    case DeviceStateEnum::DEVICE_NORMAL:
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
        break;
    case DeviceStateEnum::DEVICE_INITIALIZE:
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_BILL_ACCEPTOR_RESPONDED, false);
        // In reset mode the acceptor is marked enabled and sent a disable. ProcessErrorStatus
        // leaves that mark for this status, because reset mode is critical and returns before
        // enabled is judged.
        if ((nStatus & kNoteResetMode) != 0)
        {
            SetAcceptorDeviceEnabled(true);
            NOTE_LOG(2, "Bill Collection Device Status - %x", nStatus);
            NOTE_LOG(2, "BASTATUS: DetermineStateAction() DEVICE_INITIALIZE : Send Disable...");
            SendEnableMask(BillDisable);
            ReportRespondedOkOrError();
        }
        else
        {
            SetAcceptorDeviceEnabled(false);
            ReportRespondedOkOrError();
            NOTE_LOG(2, "Bill Collection Device Status - %x", nStatus);
        }
        break;
    case DeviceStateEnum::DEVICE_ERROR:
        SetAcceptorState(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR);
        if (m_Parent != nullptr)
            m_Parent->SetForceCashMaint(true);
        SetAcceptorDeviceOnline(false);
        break;
    default:
        break;
    }
}

zelkString GenericNoteAcceptor::GetHardwareLookupCode()
{
    return "BA";
}

// Splits the code the way the status word is packed: 0x100408 is looked up as 0x10, 0x04 and 0x08.
zelkString GenericNoteAcceptor::LookupBillAcceptorErrorCode(int code)
{
    return LookupCashMachineErrorCode((code >> 16) & 0xFF, (code >> 8) & 0xFF, code & 0xFF);
}
