// The control thread's processors of lane commands: each decides by the control state whether
// a command goes to the interface thread, waits in the pending buffer, or is refused; and the
// steps they share (sending to the lane, holding and releasing the buffer, forwarding).
#include "AppLogging.h"
#include "BnrControl.h"
#include "BnrInterface.h"
#include "NoteRecyclerProtocol.h"
#include "SocketClass.h"
#include "carvell.h"

namespace
{

// Each processor compares the current control state with lists of states, and an accepted command
// usually runs the same sequence: set the pending state, forward the packet, hold the buffer. The
// result handlers further down take the state out of pending again, answer the lane and release or
// renew the hold. A command that needs an earlier step first is buffered while the server issues
// that step itself, so a single dispense can pass through here several times. The control state
// and the pending buffer are what the methods share, so a new state has to be placed in each
// processor's lists.
const char CONTROL_COMMANDS_SOURCE[] = "src/BnrControl";

// Message texts for the steps the server issues itself. Each one is passed to ForwardNew next to
// the matching CMT_ value, and the two have to name the same command.
const char START_LOCAL_TEXT[] = "<Command>CMT_START_CASH_TRANSACTION_LOCAL</Command>";
const char END_LOCAL_TEXT[] = "<Command>CMT_END_CASH_TRANSACTION_LOCAL</Command>";
const char DISABLE_LOCAL_TEXT[] = "<Command>CMT_DISABLE_ACCEPTOR_LOCAL</Command>";

// A running totals update still counts as idle, so a start, enable or dispense is accepted during
// it. Code that needs the plain idle state, such as the park command, compares with
// CSS_IDLE_READY_FOR_COMMAND directly.
bool IsIdle(ControlClassStatus eState)
{
    return IsStateIn(eState, {CSS_IDLE_READY_FOR_COMMAND, CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS});
}

} // namespace

// ---- Common steps

void BnrControl::SendToLane(const zelkString& strMessage, uint32_t ulNoteJournalNumber)
{
    // Without a socket the message is dropped with a warning. The caller gets no sign of it, so
    // state changes around the call go ahead as if the lane had been told.
    if (m_pSocketClass == nullptr)
    {
        AppLog(LogWarning, CONTROL_COMMANDS_SOURCE, __LINE__, "No Socket Class to send : %s", strMessage.c_str());
        return;
    }
    // The socket call works on a local copy, so nothing it does to the text can reach the caller's
    // string.
    zelkString strText = strMessage;
    m_pSocketClass->SendPacketToSocket(strText, ulNoteJournalNumber, m_nAnswerConnection);
}

// The event type is built from the refusal word and the command's own type, so the lane can tell
// which of its commands was turned down and how.
void BnrControl::SendRefusal(const char* szWord, ControlMessagePacket* pPacket, const zelkString& strDescription)
{
    SendToLane(NoteRecyclerProtocol::EventMessage(
        NoteRecyclerProtocol::RefusalEventType(szWord, pPacket->eMessageType).c_str(), strDescription));
}

void BnrControl::RejectCommand(ControlMessagePacket* pPacket)
{
    // Read once, so that the log entry and the answer to the lane name the same state.
    const char* szState = ReturnControlClassStatusString(m_eControlStatus);
    AppLog(LogWarning, CONTROL_COMMANDS_SOURCE, __LINE__, "Command %s not valid in state %s",
           ReturnControlMessageTypeString(pPacket->eMessageType), szState);
    SendRefusal(NoteRecyclerProtocol::REFUSAL_REJECTED, pPacket,
                NoteRecyclerProtocol::NotValidInStateDescription(pPacket->eMessageType, szState));
}

// For commands whose effect is already in place or under way. The lane gets the ignored word
// instead of the rejected one, no failure is recorded and the state stays unchanged; the caller
// picks the log level.
void BnrControl::IgnoreWithNotice(ControlMessagePacket* pPacket, AppLogLevel eLogLevel)
{
    const char* szState = ReturnControlClassStatusString(m_eControlStatus);
    AppLog(eLogLevel, CONTROL_COMMANDS_SOURCE, __LINE__, "Command %s Ignored when in state %s",
           ReturnControlMessageTypeString(pPacket->eMessageType), szState);
    SendRefusal(NoteRecyclerProtocol::REFUSAL_IGNORED, pPacket,
                NoteRecyclerProtocol::IgnoredInStateDescription(pPacket->eMessageType, szState));
}

// The heavier refusal: a failure is recorded for server messages and lane commands alike, then a
// lane command also gets its rejection. Processors that call RejectCommand directly skip the
// failure record.
void BnrControl::RefuseCommand(ControlMessagePacket* pPacket)
{
    LogAndRecordFailure(CONTROL_COMMANDS_SOURCE, __LINE__, "Invalid State: %s for Message: %s",
                        ReturnControlClassStatusString(m_eControlStatus), ReturnControlMessageTypeString(pPacket->eMessageType));
    AnswerRefusedLaneCommand(pPacket);
}

// Takes the same answer path as RefuseCommand and differs only in the recorded wording, so a lane
// command that ends here is still answered with a rejection.
void BnrControl::LogInvalidMessage(ControlMessagePacket* pPacket)
{
    LogAndRecordFailure(CONTROL_COMMANDS_SOURCE, __LINE__, "Invalid Message: %s Received, While in State: %s",
                        ReturnControlMessageTypeString(pPacket->eMessageType), ReturnControlClassStatusString(m_eControlStatus));
    AnswerRefusedLaneCommand(pPacket);
}

void BnrControl::AnswerRefusedLaneCommand(ControlMessagePacket* pPacket)
{
    // The lane waits for an answer to its command; the server's own messages have no one waiting.
    if (IsLaneCommandType(pPacket->eMessageType))
        RejectCommand(pPacket);
}

void BnrControl::BufferCommand(ControlMessagePacket* pPacket, const char* szWaitingOn)
{
    m_sWaitingOnResponse = szWaitingOn;
    // The count is taken before the packet is added, so the first packet put into an empty buffer
    // is logged with Queued = 0.
    AppLog(LogImportant, CONTROL_COMMANDS_SOURCE, __LINE__, "[PM]:Adding Packet %s to Pending Message Que, Queued = %d",
           ReturnControlMessageTypeString(pPacket->eMessageType), GetPendingCount());
    AddPacketToPendingDataQueue(pPacket, true);
}

// The caller passes its own __LINE__, because the macro used in here would give this helper's line
// for each hold. The two flags are the reverse of those in Release.
void BnrControl::Hold(const char* szLabel, int nLine)
{
    SetRequestBufferingStatus(0, 1, szLabel, CONTROL_COMMANDS_SOURCE, static_cast<unsigned long>(nLine));
}

// Counterpart of Hold with the flags swapped. The label and line tell the log reader which step
// let the buffer go.
void BnrControl::Release(const char* szLabel, int nLine)
{
    SetRequestBufferingStatus(1, 0, szLabel, CONTROL_COMMANDS_SOURCE, static_cast<unsigned long>(nLine));
}

void BnrControl::Forward(ControlMessagePacket* pPacket)
{
    BnrInterface::AddInterfaceMessageAndSetEvent(pPacket);
}

void BnrControl::ForwardNew(ControlMessageType eType, const zelkString& strText)
{
    // The smart pointer keeps ownership of the new packet and ends with this method; Forward is
    // only lent the raw pointer.
    ControlMessagePacketPtr pPacket(NewControlMessagePacket(eType, strText));
    Forward(pPacket.get());
}

// ---- Cash-in and acceptor commands

int BnrControl::ProcessCollectAndUpdateTotalsCommand(ControlMessagePacket* pPacket)
{
    // The local and client forms of a command share one handler, so the origin makes no difference
    // to the state change. The result is 0 even for a refused message and can't be used to detect
    // one.
    switch (pPacket->eMessageType)
    {
    case CMT_START_CASH_TRANSACTION_LOCAL:
    case CMT_START_CASH_TRANSACTION_CLIENT:
    case CMT_RESUME_CASH_TRANSACTION:
        ProcessStartCommand(pPacket);
        break;
    case CMT_END_CASH_TRANSACTION_LOCAL:
    case CMT_END_CASH_TRANSACTION_CLIENT:
        ProcessEndCommand(pPacket);
        break;
    case CMT_ENABLE_ACCEPTOR_LOCAL:
    case CMT_ENABLE_ACCEPTOR_CLIENT:
        ProcessEnableCommand(pPacket);
        break;
    case CMT_DISABLE_ACCEPTOR_LOCAL:
    case CMT_DISABLE_ACCEPTOR_CLIENT:
        ProcessDisableCommand(pPacket);
        break;
    default:
        LogInvalidMessage(pPacket);
        break;
    }
    return 0;
}

void BnrControl::ProcessStartCommand(ControlMessagePacket* pPacket)
{
    // A snapshot of the state on entry. The branches below change the member, while the tests and
    // log texts should keep to the state in which the command arrived.
    const ControlClassStatus eState = m_eControlStatus;
    if (IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PROCESSING_RESET_REQUEST, CSS_PENDING_APPLICATION_RESET,
                           CSS_PENDING_CLIENT_COMMAND, CSS_INPUT_TRANSACTION_DISABLE_PENDING, CSS_INPUT_TRANSACTION_ENABLE_PENDING,
                           CSS_INPUT_TRANSACTION_COMPLETE_PENDING, CSS_DISPENSE_PENDING, CSS_PRESENT_PENDING}))
    {
        // The device is busy with something that will finish, so the start is kept instead of
        // refused. CSS_INPUT_TRANSACTION_START_PENDING is not in the list: a second start sent
        // while the first is pending falls through to the refusal at the end.
        BufferCommand(pPacket, "Start Transaction Buffered");
        Hold("Start Transaction Buffered", __LINE__);
    }
    else if (IsIdle(eState) || eState == CSS_INPUT_TRANSACTION_DISABLED)
    {
        // The state turns pending before the packet is handed over, so it is already in place by
        // the time the interface thread can act on the command.
        SetControlStatus(CSS_INPUT_TRANSACTION_START_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        Forward(pPacket);
        Hold("Waiting on Start Transaction", __LINE__);
    }
    else if (eState == CSS_INPUT_TRANSACTION_ENABLED)
    {
        // The recycler's cash-in is open and its acceptor takes notes: a start changes
        // neither, so the state stays what the recycler is.
        IgnoreWithNotice(pPacket, LogWarning);
    }
    else
    {
        // The buffer is released before the refusal is sent, so a refused start does not leave
        // commands held behind it.
        Release("Start Transaction Refused", __LINE__);
        RefuseCommand(pPacket);
    }
}

void BnrControl::ProcessEndCommand(ControlMessagePacket* pPacket)
{
    const ControlClassStatus eState = m_eControlStatus;
    if (IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PENDING_APPLICATION_RESET, CSS_INPUT_TRANSACTION_DISABLE_PENDING,
                           CSS_INPUT_TRANSACTION_COMPLETE_PENDING, CSS_DISPENSE_PENDING, CSS_PRESENT_PENDING}))
    {
        // Covers a lane that sends disable and end back to back: the end finds
        // CSS_INPUT_TRANSACTION_DISABLE_PENDING and waits, and can go forward once the state is
        // CSS_INPUT_TRANSACTION_DISABLED.
        BufferCommand(pPacket, "End Transaction Buffered");
        Hold("End Transaction Buffered", __LINE__);
    }
    else if (eState == CSS_INPUT_TRANSACTION_DISABLED)
    {
        // The one state from which an end is forwarded: the cash-in is open but the acceptor takes
        // no notes.
        SetControlStatus(CSS_INPUT_TRANSACTION_COMPLETE_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        Forward(pPacket);
        Hold("Waiting on End Transaction", __LINE__);
    }
    else if (IsIdle(eState))
    {
        // With no transaction open there is nothing to end. The packet is dropped with a log
        // entry, and the state and the buffer stay as they are.
        AppLog(LogImportant, CONTROL_COMMANDS_SOURCE, __LINE__, "IGNORE PACKET base on State: %s for Message: %s",
               ReturnControlClassStatusString(eState), ReturnControlMessageTypeString(pPacket->eMessageType));
    }
    else
    {
        // Also while enabled: the acceptor is disabled first.
        RefuseCommand(pPacket);
    }
}

void BnrControl::ProcessEnableCommand(ControlMessagePacket* pPacket)
{
    // Cleared before the state is looked at, so an enable that is buffered, ignored or refused
    // lifts the suppression too.
    m_bSuppressStatusResponses = false;
    const ControlClassStatus eState = m_eControlStatus;
    if (IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PENDING_APPLICATION_RESET, CSS_INPUT_TRANSACTION_START_PENDING,
                           CSS_INPUT_TRANSACTION_DISABLE_PENDING, CSS_DISPENSE_PENDING, CSS_PRESENT_PENDING}))
    {
        BufferCommand(pPacket, "Enable Acceptor Buffered");
        Hold("Enable Acceptor Buffered", __LINE__);
    }
    else if (IsIdle(eState))
    {
        // The enable waits in the buffer while the server opens the transaction itself.
        AppLog(LogImportant, CONTROL_COMMANDS_SOURCE, __LINE__, "CMT_ENABLE_ACCEPTOR Received outside a transaction");
        // The lane's enable goes into the buffer first, then the server's own start goes out.
        // Example: idle becomes CSS_INPUT_TRANSACTION_START_PENDING; when the enable is processed
        // again in CSS_INPUT_TRANSACTION_DISABLED, it takes the next branch and is forwarded like
        // an ordinary one.
        BufferCommand(pPacket, "Enable Acceptor waiting on Start Transaction");
        SetControlStatus(CSS_INPUT_TRANSACTION_START_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        ForwardNew(CMT_START_CASH_TRANSACTION_LOCAL, START_LOCAL_TEXT);
        Hold("Waiting on Start Transaction for Enable", __LINE__);
    }
    else if (eState == CSS_INPUT_TRANSACTION_DISABLED)
    {
        SetControlStatus(CSS_INPUT_TRANSACTION_ENABLE_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        Forward(pPacket);
        Hold("Waiting on Enable Acceptor", __LINE__);
    }
    else if (IsStateIn(eState, {CSS_INPUT_TRANSACTION_ENABLE_PENDING, CSS_INPUT_TRANSACTION_ENABLED}))
    {
        // A repeated enable asks for what is already so or on its way. Forwarding it would set the
        // state back to pending for no gain.
        IgnoreWithNotice(pPacket, LogWarning);
    }
    else
    {
        LogInvalidMessage(pPacket);
    }
}

void BnrControl::ProcessDisableCommand(ControlMessagePacket* pPacket)
{
    const ControlClassStatus eState = m_eControlStatus;
    if (IsStateIn(eState, {CSS_PROCESSING_RESET_REQUEST, CSS_DISPENSE_PENDING}))
    {
        // A plain rejection, without a failure record: the lane gets its answer and the command is
        // not kept for later.
        RejectCommand(pPacket);
    }
    else if (IsStateIn(eState, {CSS_PENDING_APPLICATION_RESET, CSS_INPUT_TRANSACTION_ENABLE_PENDING,
                                CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS, CSS_PRESENT_PENDING}))
    {
        // A disable that overtakes its enable lands here: in CSS_INPUT_TRANSACTION_ENABLE_PENDING
        // it waits, so that the two reach the recycler in the order they were sent.
        BufferCommand(pPacket, "Disable Acceptor Buffered");
        Hold("Disable Acceptor Buffered", __LINE__);
    }
    else if (eState == CSS_PENDING_CLIENT_COMMAND)
    {
        // A park, float or empty closes the acceptor anyway.
    }
    else if (eState == CSS_INPUT_TRANSACTION_ENABLED)
    {
        SetControlStatus(CSS_INPUT_TRANSACTION_DISABLE_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        Forward(pPacket);
        Hold("Waiting on Disable Acceptor", __LINE__);
    }
    else if (IsIdle(eState) || IsStateIn(eState, {CSS_INPUT_TRANSACTION_DISABLE_PENDING, CSS_INPUT_TRANSACTION_DISABLED,
                                                  CSS_INPUT_TRANSACTION_COMPLETE_PENDING}))
    {
        // The acceptor is already closed or closing in these states, so the notice is logged as
        // important and not as a warning.
        IgnoreWithNotice(pPacket, LogImportant);
    }
    else
    {
        RefuseCommand(pPacket);
    }
}

int BnrControl::ProcessDispenseCommand(ControlMessagePacket* pPacket)
{
    if (pPacket->eMessageType != CMT_DISPENSE)
    {
        // A message of the wrong type must not leave the buffer held, so the release comes before
        // the failure is recorded.
        Release("Invalid Dispense Message", __LINE__);
        LogInvalidMessage(pPacket);
        return 0;
    }
    const ControlClassStatus eState = m_eControlStatus;
    if (IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PROCESSING_RESET_REQUEST, CSS_PENDING_APPLICATION_RESET,
                           CSS_INPUT_TRANSACTION_DISABLE_PENDING, CSS_INPUT_TRANSACTION_ENABLE_PENDING,
                           CSS_INPUT_TRANSACTION_COMPLETE_PENDING, CSS_DISPENSE_PENDING, CSS_PRESENT_PENDING}))
    {
        // A dispense that arrives during another dispense or a present waits its turn here, so two
        // of them are not forwarded at once.
        BufferCommand(pPacket, "Dispense Buffered");
        Hold("Dispense Buffered", __LINE__);
    }
    else if (IsIdle(eState))
    {
        // Idle is the only way to the actual dispense; the branches below exist to bring the state
        // here first.
        SetControlStatus(CSS_DISPENSE_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        Forward(pPacket);
        Hold("Waiting on Dispense", __LINE__);
    }
    else if (eState == CSS_INPUT_TRANSACTION_DISABLED)
    {
        // The server ends the transaction itself; the dispense waits for the idle state.
        AppLog(LogImportant, CONTROL_COMMANDS_SOURCE, __LINE__, "CMT_DISPENSE Received inside a acceptor disabled transaction");
        // The dispense is buffered before the server's own end is sent, so it is already waiting
        // when the transaction closes.
        BufferCommand(pPacket, "Dispense waiting on End Transaction");
        SetControlStatus(CSS_INPUT_TRANSACTION_COMPLETE_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        ForwardNew(CMT_END_CASH_TRANSACTION_LOCAL, END_LOCAL_TEXT);
        Hold("Waiting on End Transaction for Dispense", __LINE__);
    }
    else if (eState == CSS_INPUT_TRANSACTION_ENABLED)
    {
        AppLog(LogImportant, CONTROL_COMMANDS_SOURCE, __LINE__, "CMT_DISPENSE Received inside a acceptor enabled transaction");
        // First leg of the longest route. The dispense is buffered and a disable sent; processed
        // again in CSS_INPUT_TRANSACTION_DISABLED, it is buffered once more behind an end;
        // processed a third time in idle, it is forwarded. Each pass issues one step, so no pass
        // has to wait inside this method.
        BufferCommand(pPacket, "Dispense waiting on Disable Acceptor");
        SetControlStatus(CSS_INPUT_TRANSACTION_DISABLE_PENDING, CONTROL_COMMANDS_SOURCE, __LINE__);
        ForwardNew(CMT_DISABLE_ACCEPTOR_LOCAL, DISABLE_LOCAL_TEXT);
        Hold("Waiting on Disable Acceptor for Dispense", __LINE__);
    }
    else
    {
        Release("Dispense Refused", __LINE__);
        RefuseCommand(pPacket);
    }
    return 0;
}

int BnrControl::ProcessRequestUpdatedTotalsCommand(ControlMessagePacket* pPacket)
{
    SetRequestBufferingStatus(-1, -1, "ProcessRequestUpdatedTotalsCommand()", CONTROL_COMMANDS_SOURCE, __LINE__);
    if (pPacket->eMessageType != CMT_REQUEST_UPDATED_TOTALS)
    {
        LogInvalidMessage(pPacket);
        return 0;
    }
    // Starts as the current state, so a case that leaves it alone means no state change.
    ControlClassStatus eNext = m_eControlStatus;
    switch (m_eControlStatus)
    {
    // Totals can be requested while parked, and the state stays parked: there is no updating
    // variant for it here.
    case CSS_PARKED:
        break;
    case CSS_IDLE_READY_FOR_COMMAND:
        eNext = CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS;
        break;
    case CSS_INPUT_TRANSACTION_DISABLED:
        eNext = CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS;
        break;
    case CSS_INPUT_TRANSACTION_ENABLED:
        eNext = CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS;
        break;
    // The updating states end up here as well, so a second request made while the first is running
    // is rejected and not queued.
    default:
        RejectCommand(pPacket);
        return 0;
    }
    if (eNext != m_eControlStatus)
        SetControlStatus(eNext, CONTROL_COMMANDS_SOURCE, __LINE__);
    Forward(pPacket);
    Hold("Waiting on Updated Totals", __LINE__);
    return 0;
}

int BnrControl::ProcessConfigCommandsFromClient(ControlMessagePacket* pPacket)
{
    // The first test relies on the order of the enum: a value inserted between these two types is
    // accepted as a configuration command, and moving either end changes what passes.
    if (!IsTypeBetween(pPacket->eMessageType, CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT, CMT_DISABLE_SEND_DETAILED_STATUS) &&
        !IsTypeIn(pPacket->eMessageType, {CMT_CLIENT_CONNECTED, CMT_CLIENT_DISCONNECTED}))
    {
        LogInvalidMessage(pPacket);
        return 0;
    }
    // Configuration is taken in whatever state the control is in and leaves that state alone. The
    // buffer is released and no new hold follows, as no later step depends on the outcome.
    Release("Configuration Command", __LINE__);
    Forward(pPacket);
    return 0;
}

// ---- Device commands and their results

int BnrControl::ProcessDeviceCommandsFromClient(ControlMessagePacket* pPacket)
{
    const ControlClassStatus eState = m_eControlStatus;
    switch (pPacket->eMessageType)
    {
    // Forwarded without a look at the state, and without changing the state or the buffer.
    case CMT_REQUEST_AUDIT_REPORT:
        Forward(pPacket);
        break;
    case CMT_RESET_DEVICE_BY_CLIENT:
        // A client reset overrides whatever is going on, so no state is refused. The earlier
        // command's hold is released before the reset goes out, and a hold of its own takes its
        // place afterwards.
        SetControlStatus(CSS_PENDING_APPLICATION_RESET, CONTROL_COMMANDS_SOURCE, __LINE__);
        Release("Reset by Client", __LINE__);
        Forward(pPacket);
        Hold("Waiting on Reset by Client", __LINE__);
        break;
    case CMT_PARK_RECYCLERS:
        if (IsStateIn(eState, {CSS_INPUT_TRANSACTION_DISABLED, CSS_INPUT_TRANSACTION_ENABLED}))
        {
            // Parked, the server takes no command that ends a cash-in, while the recycler's
            // stays open: the lane ends it first.
            AppLog(LogWarning, CONTROL_COMMANDS_SOURCE, __LINE__, "Command %s not valid in state %s, a Cash-In is Open",
                   ReturnControlMessageTypeString(pPacket->eMessageType), ReturnControlClassStatusString(eState));
            SendRefusal(NoteRecyclerProtocol::REFUSAL_REJECTED, pPacket,
                        NoteRecyclerProtocol::CashInOpenDescription(pPacket->eMessageType, ReturnControlClassStatusString(eState)));
        }
        else if (eState == CSS_IDLE_READY_FOR_COMMAND)
        {
            AppLog(LogImportant, CONTROL_COMMANDS_SOURCE, __LINE__, "Process Park Command State: %s for Message: %s",
                   ReturnControlClassStatusString(eState), ReturnControlMessageTypeString(pPacket->eMessageType));
            // Reached from plain idle only; during a totals update the park is refused. The
            // pending state is the one that float and empty commands use too.
            SetControlStatus(CSS_PENDING_CLIENT_COMMAND, CONTROL_COMMANDS_SOURCE, __LINE__);
            Forward(pPacket);
        }
        else
        {
            RefuseCommand(pPacket);
        }
        break;
    case CMT_FLOAT_RECYCLERS_TO_CASHBOX:
    case CMT_EMPTY_RECYCLERS_TO_CASHBOX:
    case CMT_EMPTY_RECYCLERS_CLEAR_TOTALS:
    case CMT_EMPTY_CASHBOX_CLEAR_TOTAL:
        ProcessFloatOrEmptyCommand(pPacket);
        break;
    case CMT_CLIENT_COMMAND_COMPLETE:
        if (IsStateIn(eState, {CSS_IDLE_READY_FOR_COMMAND, CSS_PENDING_CLIENT_COMMAND}))
        {
            SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, CONTROL_COMMANDS_SOURCE, __LINE__);
            // The completion message does not say which command has finished, so the type is taken
            // from what ProcessFloatOrEmptyCommand stored. A stored CMT_FLOAT_RECYCLERS_TO_CASHBOX
            // gives EVENT_FLOAT_RECYCLERS_RESPONSE; without an interface object the type is
            // CMT_UNKNOWN and the event stays EVENT_UNKNOWN.
            const ControlMessageType eCommand =
                m_pBnrInterface != nullptr ? m_pBnrInterface->m_eClientCommandInProgress.load() : CMT_UNKNOWN;
            const char* szEventType = NoteRecyclerProtocol::EVENT_UNKNOWN;
            if (eCommand == CMT_FLOAT_RECYCLERS_TO_CASHBOX)
                szEventType = NoteRecyclerProtocol::EVENT_FLOAT_RECYCLERS_RESPONSE;
            else if (IsTypeIn(eCommand, {CMT_EMPTY_RECYCLERS_TO_CASHBOX, CMT_EMPTY_RECYCLERS_CLEAR_TOTALS}))
                szEventType = NoteRecyclerProtocol::EVENT_EMPTY_RECYCLERS_RESPONSE;
            else if (eCommand == CMT_EMPTY_CASHBOX_CLEAR_TOTAL)
                szEventType = NoteRecyclerProtocol::EVENT_ZERO_CASHBOX_RESPONSE;
            // The body is the completion packet's own text, so pMessageText must not be null here.
            // The lane gets this answer before the buffer is released.
            SendToLane(NoteRecyclerProtocol::EventMessage(szEventType, *pPacket->pMessageText));
            Release("Client Command Complete", __LINE__);
        }
        else
        {
            Release("Client Command Complete Refused", __LINE__);
            RefuseCommand(pPacket);
        }
        break;
    case CMT_RESET_DEVICE_COMPLETE:
        ProcessResetComplete(pPacket);
        break;
    case CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED:
        ProcessResetOnLockOrDoor(pPacket);
        break;
    default:
        LogInvalidMessage(pPacket);
        break;
    }
    return 0;
}

void BnrControl::ProcessFloatOrEmptyCommand(ControlMessagePacket* pPacket)
{
    const ControlClassStatus eState = m_eControlStatus;
    if (IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PENDING_APPLICATION_RESET, CSS_INPUT_TRANSACTION_START_PENDING,
                           CSS_INPUT_TRANSACTION_COMPLETE_PENDING, CSS_DISPENSE_PENDING, CSS_PRESENT_PENDING}))
    {
        BufferCommand(pPacket, "Client Command Buffered");
    }
    else if (IsIdle(eState) || IsStateIn(eState, {CSS_PENDING_CLIENT_COMMAND, CSS_INPUT_TRANSACTION_DISABLED}))
    {
        // Stored before the packet is forwarded, because the completion handler picks the lane's
        // event type from it.
        if (m_pBnrInterface != nullptr)
            m_pBnrInterface->m_eClientCommandInProgress = pPacket->eMessageType;
        SetControlStatus(CSS_PENDING_CLIENT_COMMAND, CONTROL_COMMANDS_SOURCE, __LINE__);
        Forward(pPacket);
        Hold("Waiting on Client Command", __LINE__);
    }
    else if (eState == CSS_INPUT_TRANSACTION_ENABLED)
    {
        // Notes can still come in while the acceptor is enabled, so the command is turned down and
        // not kept; the lane has to disable first.
        RejectCommand(pPacket);
        Release("Client Command Rejected", __LINE__);
    }
    else
    {
        RefuseCommand(pPacket);
    }
}

void BnrControl::ProcessResetComplete(ControlMessagePacket* pPacket)
{
    const zelkString strResetComplete =
        NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_RESET_COMPLETE, NoteRecyclerProtocol::ResetCompleteBody());
    const zelkString strQuery = NoteRecyclerProtocol::CommandText("QueryHardwareStatus", NoteRecyclerProtocol::SOURCE_APPLICATION);
    if (m_eControlStatus == CSS_PROCESSING_RESET_REQUEST)
    {
        // Goes back to the state ProcessResetOnLockOrDoor saved. A reset made in
        // CSS_INPUT_TRANSACTION_DISABLED returns there, and the open cash-in can go on.
        SetControlStatus(m_eResetReturnStatus, CONTROL_COMMANDS_SOURCE, __LINE__);
        SendToLane(strResetComplete);
        // The status known before the reset may no longer hold, so the server asks for a new one
        // and holds the buffer again meanwhile.
        ForwardNew(CMT_QUERY_HARDWARE_STATUS, strQuery);
        Hold("Waiting on Status after Reset", __LINE__);
    }
    else if (m_eControlStatus == CSS_PENDING_APPLICATION_RESET)
    {
        // A reset asked for by the client ends in idle whatever the state was before it, unlike a
        // lock or door reset, which has a saved state to return to.
        SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, CONTROL_COMMANDS_SOURCE, __LINE__);
        SendToLane(strResetComplete);
        Release("Reset by Client Complete", __LINE__);
        ForwardNew(CMT_QUERY_HARDWARE_STATUS, strQuery);
        Hold("Waiting on Status after Reset by Client", __LINE__);
    }
    else
    {
        RefuseCommand(pPacket);
    }
}

void BnrControl::ProcessResetOnLockOrDoor(ControlMessagePacket* pPacket)
{
    const ControlClassStatus eState = m_eControlStatus;
    // Only states without a running device operation or an enabled acceptor let this reset
    // through; otherwise it would cut into work whose result is still expected.
    if (!IsIdle(eState) && !IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_ERROR_STATE_RESET_REQUIRED,
                                                CSS_INPUT_TRANSACTION_DISABLED, CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS}))
    {
        RefuseCommand(pPacket);
        return;
    }
    // The reset returns to the state it interrupted, without a totals update or an error.
    if (IsStateIn(eState, {CSS_ERROR_STATE_RESET_REQUIRED, CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS}))
        m_eResetReturnStatus = CSS_IDLE_READY_FOR_COMMAND;
    else if (eState == CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS)
        m_eResetReturnStatus = CSS_INPUT_TRANSACTION_DISABLED;
    else
        m_eResetReturnStatus = eState;
    // The return state is saved by now, ahead of the forward, so ProcessResetComplete will find
    // it. Example: from CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS the state becomes
    // CSS_PROCESSING_RESET_REQUEST and later CSS_IDLE_READY_FOR_COMMAND, while
    // CSS_READY_TO_INITIALIZE returns to itself.
    SetControlStatus(CSS_PROCESSING_RESET_REQUEST, CONTROL_COMMANDS_SOURCE, __LINE__);
    Release("Reset on Lock or Door", __LINE__);
    Forward(pPacket);
    Hold("Waiting on Reset on Lock or Door", __LINE__);
}
