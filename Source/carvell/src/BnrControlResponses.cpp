// The control thread's handling of the interface's results (they move the control out of its
// waiting states and release the pending buffer), the automatic max-bills cycle, the
// device-status reply, and the connection notice and status requests of the lane.
#include "AppLogging.h"
#include "BnrControl.h"
#include "BnrInterface.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "carvell.h"

namespace
{

const char CONTROL_RESPONSES_SOURCE[] = "src/BnrControl";

const char ENABLE_LOCAL_TEXT[] = "<Command>CMT_ENABLE_ACCEPTOR_LOCAL</Command>";
const char RESUME_TEXT[] = "<Command>CMT_RESUME_CASH_TRANSACTION</Command>";
const char END_LOCAL_CYCLE_TEXT[] = "<Command>CMT_END_CASH_TRANSACTION_LOCAL</Command>";
const char DISABLE_CYCLE_TEXT[] = "<Command>DisableAcceptor</Command>";

bool IsIdleState(ControlClassStatus eState)
{
    return eState == CSS_IDLE_READY_FOR_COMMAND || eState == CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS;
}

// The device-status reply's event type by the packet's type.
const char* StatusEventType(ControlMessageType eType)
{
    if (eType == CMT_HARDWARE_INITIALIZATION_ERROR || IsTypeBetween(eType, CMT_START_CASH_TRANSACTION_LOCAL, CMT_DISABLE_ACCEPTOR_CLIENT))
        return NoteRecyclerProtocol::EVENT_ERROR_STATUS;
    if (IsTypeIn(eType, {CMT_QUERY_HARDWARE_STATUS, CMT_QUERY_HARDWARE_STATUS_RESPONSE}))
        return NoteRecyclerProtocol::EVENT_QUERY_HARDWARE_STATUS_RESPONSE;
    if (eType == CMT_CHECK_INTERFACE_REQUEST)
        return NoteRecyclerProtocol::EVENT_INTERFACE_CHECK;
    if (IsTypeIn(eType, {CMT_REQUEST_UPDATED_TOTALS, CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE,
                         CMT_INF_REQUEST_UPDATED_TOTALS_FAILED}))
        return NoteRecyclerProtocol::EVENT_TOTALS_RESPONSE;
    if (eType == CMT_INF_HARDWARE_STATUS)
        return NoteRecyclerProtocol::EVENT_HARDWARE_STATUS;
    return NoteRecyclerProtocol::EVENT_STATUS;
}

struct DeviceStatuses
{
    const char* szAcceptor;
    const char* szDispenser;
    bool bErrorEvent;
};

// Acceptor and dispenser as the control state shows them.
DeviceStatuses StatusesOfState(ControlClassStatus eState)
{
    using namespace NoteRecyclerProtocol;
    switch (eState)
    {
    case CSS_PARKED:
    case CSS_ERROR_NON_RECOVERABLE_ERROR:
        return {DEVICE_ERROR, DEVICE_ERROR, true};
    case CSS_READY_TO_INITIALIZE:
        return {DEVICE_INITIALIZING, DEVICE_INITIALIZING, false};
    case CSS_PROCESSING_RESET_REQUEST:
    case CSS_PENDING_APPLICATION_RESET:
    case CSS_PENDING_CLIENT_COMMAND:
        return {DEVICE_BUSY, DEVICE_BUSY, false};
    case CSS_INPUT_TRANSACTION_ENABLE_PENDING:
    case CSS_INPUT_TRANSACTION_ENABLED:
    case CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS:
        return {DEVICE_ENABLED, DEVICE_DISABLED, false};
    case CSS_DISPENSE_PENDING:
    case CSS_PRESENT_PENDING:
        return {DEVICE_DISABLED, DEVICE_BUSY, false};
    case CSS_IDLE_READY_FOR_COMMAND:
    case CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS:
    case CSS_INPUT_TRANSACTION_START_PENDING:
    case CSS_INPUT_TRANSACTION_DISABLE_PENDING:
    case CSS_INPUT_TRANSACTION_DISABLED:
    case CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS:
    case CSS_INPUT_TRANSACTION_COMPLETE_PENDING:
    case CSS_INPUT_TRANSACTION_MAX_BILLS_ACCEPTED:
        return {DEVICE_DISABLED, DEVICE_DISABLED, false};
    default:
        return {DEVICE_ERROR, DEVICE_ERROR, false};
    }
}

} // namespace

void BnrControl::PassOn(ControlMessagePacket* pPacket)
{
    // A reconcile a lane's greeting sent from the file already is not queued twice.
    const zelkString strReconcile = NoteRecyclerProtocol::ReconcileIdOf(*pPacket->pMessageText);
    if (!strReconcile.empty() && !m_queuedReconciles.insert(strReconcile.c_str()).second)
        return;
    SendToLane(*pPacket->pMessageText, pPacket->ulNoteJournalNumber);
}

void BnrControl::SendGeneralStatus(ControlMessagePacket* pPacket)
{
    SendToLane(NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_HARDWARE_GENERAL_STATUS, *pPacket->pMessageText));
}

void BnrControl::LogUnexpectedResponse(ControlMessagePacket* pPacket)
{
    LogAndRecordFailure(CONTROL_RESPONSES_SOURCE, __LINE__, "BnrControl::ProcessInterfaceResponses() - Received %s while in state %s",
                        ReturnControlMessageTypeString(pPacket->eMessageType), ReturnControlClassStatusString(m_eControlStatus));
}

int BnrControl::ProcessInterfaceResponses(ControlMessagePacket* pPacket)
{
    const ControlMessageType eType = pPacket->eMessageType;
    const ControlClassStatus eState = m_eControlStatus;
    if (eType != CMT_QUERY_HARDWARE_STATUS_RESPONSE && !IsTypeBetween(eType, CMT_COLLECT_STARTED, CMT_INF_MAX_BILLS_ACCEPTED))
        return 0;
    // Most results release the buffer whatever the state; the exceptions return early.
    switch (eType)
    {
    case CMT_QUERY_HARDWARE_STATUS_RESPONSE:
        SendHardwareStatusResponse(pPacket);
        break;
    case CMT_COLLECT_STARTED:
        if (eState == CSS_INPUT_TRANSACTION_START_PENDING)
        {
            SetControlStatus(CSS_INPUT_TRANSACTION_DISABLED, CONTROL_RESPONSES_SOURCE, __LINE__);
            if (!m_bSuppressStatusResponses)
                PassOn(pPacket);
        }
        else if (!IsIdleState(eState) &&
                 !IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PROCESSING_RESET_REQUEST, CSS_PENDING_APPLICATION_RESET,
                                     CSS_PENDING_CLIENT_COMMAND, CSS_INPUT_TRANSACTION_ENABLE_PENDING}))
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_PARTIAL_COLLECT_COMPLETE:
    case CMT_COLLECT_COMPLETE:
        if (eState == CSS_INPUT_TRANSACTION_COMPLETE_PENDING)
        {
            SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, CONTROL_RESPONSES_SOURCE, __LINE__);
            if (!m_bSuppressStatusResponses)
                PassOn(pPacket);
        }
        else if (!IsIdleState(eState) && !IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PROCESSING_RESET_REQUEST,
                                                              CSS_PENDING_APPLICATION_RESET, CSS_PENDING_CLIENT_COMMAND}))
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_COLLECT_ALREADY_STARTED:
        if (eState == CSS_INPUT_TRANSACTION_START_PENDING)
            SetControlStatus(CSS_INPUT_TRANSACTION_DISABLED, CONTROL_RESPONSES_SOURCE, __LINE__);
        else
            LogUnexpectedResponse(pPacket);
        break;
    case CMT_COLLECT_FAILED:
        if (IsStateIn(eState, {CSS_INPUT_TRANSACTION_START_PENDING, CSS_INPUT_TRANSACTION_DISABLE_PENDING,
                               CSS_INPUT_TRANSACTION_DISABLED}))
        {
            SetControlStatus(CSS_ERROR_STATE_RESET_REQUIRED, CONTROL_RESPONSES_SOURCE, __LINE__);
            PassOn(pPacket);
        }
        else if (eState == CSS_INPUT_TRANSACTION_COMPLETE_PENDING)
        {
            SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, CONTROL_RESPONSES_SOURCE, __LINE__);
            PassOn(pPacket);
        }
        else
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_NOTE_COLLECTED:
        // Every note the recycler took reaches the lane, whatever the state; the buffering
        // stays as it is.
        PassOn(pPacket);
        return 0;
    case CMT_DISPENSE_COMPLETE:
        if (eState == CSS_DISPENSE_PENDING)
        {
            // The lane's commands stay held until the notes are taken.
            SetControlStatus(CSS_PRESENT_PENDING, CONTROL_RESPONSES_SOURCE, __LINE__);
            PassOn(pPacket);
            return 0;
        }
        LogUnexpectedResponse(pPacket);
        break;
    case CMT_DISPENSE_FAILED:
        if (eState == CSS_DISPENSE_PENDING)
        {
            SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, CONTROL_RESPONSES_SOURCE, __LINE__);
            PassOn(pPacket);
        }
        else
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_PRESENT_COMPLETE:
    case CMT_PRESENT_FAILED:
        if (eState == CSS_PRESENT_PENDING)
        {
            SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, CONTROL_RESPONSES_SOURCE, __LINE__);
            PassOn(pPacket);
        }
        else
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE:
    case CMT_INF_REQUEST_UPDATED_TOTALS_FAILED:
        if (IsStateIn(eState, {CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS, CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS,
                               CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS, CSS_PARKED}))
        {
            if (eState == CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS)
                SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, CONTROL_RESPONSES_SOURCE, __LINE__);
            else if (eState == CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS)
                SetControlStatus(CSS_INPUT_TRANSACTION_DISABLED, CONTROL_RESPONSES_SOURCE, __LINE__);
            else if (eState == CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS)
                SetControlStatus(CSS_INPUT_TRANSACTION_ENABLED, CONTROL_RESPONSES_SOURCE, __LINE__);
            SendHardwareStatusResponse(pPacket);
        }
        else
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_INF_ACCEPTOR_ENABLED:
        if (eState == CSS_INPUT_TRANSACTION_ENABLE_PENDING)
        {
            SetControlStatus(CSS_INPUT_TRANSACTION_ENABLED, CONTROL_RESPONSES_SOURCE, __LINE__);
            SendHardwareStatusResponse(pPacket);
        }
        else if (eState != CSS_PENDING_CLIENT_COMMAND)
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_INF_ENABLE_FAILED:
        if (IsIdleState(eState) || IsStateIn(eState, {CSS_INPUT_TRANSACTION_DISABLED, CSS_INPUT_TRANSACTION_ENABLE_PENDING}))
        {
            SetControlStatus(CSS_INPUT_TRANSACTION_DISABLED, CONTROL_RESPONSES_SOURCE, __LINE__);
            SendHardwareStatusResponse(pPacket);
        }
        else
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_INF_ACCEPTOR_DISABLED:
        if (IsStateIn(eState, {CSS_INPUT_TRANSACTION_DISABLE_PENDING, CSS_INPUT_TRANSACTION_ENABLED}))
        {
            SetControlStatus(CSS_INPUT_TRANSACTION_DISABLED, CONTROL_RESPONSES_SOURCE, __LINE__);
            if (!m_bSuppressStatusResponses)
                SendHardwareStatusResponse(pPacket);
        }
        else if (!IsStateIn(eState, {CSS_READY_TO_INITIALIZE, CSS_PENDING_CLIENT_COMMAND}))
        {
            LogUnexpectedResponse(pPacket);
        }
        break;
    case CMT_INF_HARDWARE_BUSY:
        if (eState != CSS_PENDING_CLIENT_COMMAND)
        {
            SendHardwareStatusResponse(pPacket);
            AppLog(LogImportant, CONTROL_RESPONSES_SOURCE, __LINE__, "BnrControl::ProcessInterfaceResponses() - Received %s while in state %s",
                   ReturnControlMessageTypeString(eType), ReturnControlClassStatusString(eState));
        }
        break;
    case CMT_INF_HARDWARE_STATUS:
        SendHardwareStatusResponse(pPacket);
        return 0;
    case CMT_INF_MAX_BILLS_ACCEPTED:
        ProcessMaxBillsAccepted(pPacket);
        break;
    default:
        return 0;
    }
    Release("Interface Response Processed", __LINE__);
    return 0;
}

void BnrControl::ProcessMaxBillsAccepted(ControlMessagePacket* /*pPacket*/)
{
    if (IsStateIn(m_eControlStatus, {CSS_INPUT_TRANSACTION_DISABLED, CSS_INPUT_TRANSACTION_COMPLETE_PENDING}))
    {
        // The lane already closes the acceptor or the transaction: nothing to re-open.
        AppLog(LogImportant, CONTROL_RESPONSES_SOURCE, __LINE__,
               "*************** Auto Escrow and Complete on Max Bills Entered ***************");
        if (m_pBnrInterface != nullptr)
            m_pBnrInterface->m_bMaxBillsAccepted = false;
        m_bSuppressStatusResponses = false;
        return;
    }
    m_bSuppressStatusResponses = true;
    AppLog(LogImportant, CONTROL_RESPONSES_SOURCE, __LINE__,
           "*************** Auto Escrow and Re-enable on Max Bills Entered ***************");
    // Each goes to the front: they come back as disable, end, resume, enable.
    struct CycleCommand
    {
        ControlMessageType eType;
        const char* szText;
    };
    const CycleCommand cycle[] = {{CMT_ENABLE_ACCEPTOR_LOCAL, ENABLE_LOCAL_TEXT},
                                  {CMT_RESUME_CASH_TRANSACTION, RESUME_TEXT},
                                  {CMT_END_CASH_TRANSACTION_LOCAL, END_LOCAL_CYCLE_TEXT},
                                  {CMT_DISABLE_ACCEPTOR_LOCAL, DISABLE_CYCLE_TEXT}};
    for (const CycleCommand& command : cycle)
    {
        // A disable already running needs no second one.
        if (command.eType == CMT_DISABLE_ACCEPTOR_LOCAL && m_eControlStatus == CSS_INPUT_TRANSACTION_DISABLE_PENDING)
            continue;
        ControlMessagePacketPtr pCommand(NewControlMessagePacket(command.eType, command.szText));
        BufferCommand(pCommand.get(), "Max Bill Cycle");
    }
}

int BnrControl::SendHardwareStatusResponse(ControlMessagePacket* pPacket)
{
    const char* szEventType = StatusEventType(pPacket->eMessageType);
    DeviceStatuses statuses = StatusesOfState(m_eControlStatus);
    if (statuses.bErrorEvent)
        szEventType = NoteRecyclerProtocol::EVENT_ERROR_STATUS;
    if (m_pBnrInterface != nullptr && m_pBnrInterface->m_bNonRecoverableHardwareError)
    {
        statuses.szAcceptor = NoteRecyclerProtocol::DEVICE_ERROR;
        statuses.szDispenser = NoteRecyclerProtocol::DEVICE_ERROR;
    }
    AppLog(LogNormal, CONTROL_RESPONSES_SOURCE, __LINE__, "SendHardwareStatusResponse() - %s : Send : XML_RESPONSE_DEVICE_STATUS ",
           ReturnControlMessageTypeString(pPacket->eMessageType));
    const zelkString& strText = *pPacket->pMessageText;
    zelkString strWarningsAndErrors;
    // A text that carries the lists already gets no second copy.
    if (m_eControlStatus != CSS_READY_TO_INITIALIZE && m_pBnrInterface != nullptr &&
        strText.find("HardwareErrors") == zelkString::npos && strText.find("HardwareWarnings") == zelkString::npos)
        m_pBnrInterface->FormatWarningAndErrorData(strWarningsAndErrors, true);
    SendToLane(NoteRecyclerProtocol::EventMessage(
                   szEventType, NoteRecyclerProtocol::DeviceStatusBody(statuses.szAcceptor, statuses.szDispenser, strText,
                                                                       strWarningsAndErrors)),
               pPacket->ulNoteJournalNumber);
    return 0;
}

void BnrControl::SendNotesLeftUnreported()
{
    // A note taken just before an earlier run stopped may have reached the lane only in the
    // totals: it is reported now, ahead of every other event, and marked once sent.
    if (m_pNoteJournal == nullptr)
        return;
    for (const JournalRecord& record : m_pNoteJournal->UnreportedFromEarlierRuns())
    {
        if (!m_queuedEarlierNotes.insert(record.ulNumber).second)
            continue;
        AppLog(LogImportant, CONTROL_RESPONSES_SOURCE, __LINE__, "Reporting Note Journal Record %u Left Unreported : %u / %u",
               record.ulNumber, record.ulValue, record.ulTotal);
        SendToLane(NoteRecyclerProtocol::NoteCollectedMessage(record), record.ulNumber);
    }
    // Every reconcile no lane has heard yet, once per run: it stays queued for the lanes
    // that come until one has heard it. One heard but still on file (the file could not be
    // rewritten) goes to this lane again, until a lane's hearing takes it off the file.
    for (const std::string& strHeard : m_pNoteJournal->TakeHeardButKept())
        m_queuedReconciles.erase(strHeard);
    for (const NotesToReconcile& reconcile : m_pNoteJournal->ReconcilesNotHeard())
    {
        if (!m_queuedReconciles.insert(reconcile.strId).second)
            continue;
        AppLog(LogImportant, CONTROL_RESPONSES_SOURCE, __LINE__, "Reporting Notes to Reconcile %s not Heard yet", reconcile.strId.c_str());
        SendToLane(NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_NOTES_TO_RECONCILE,
                                                      NoteRecyclerProtocol::NotesToReconcileBody(reconcile, m_pNoteJournal->ServerName())));
    }
}

void BnrControl::GreetLane()
{
    AppLog(LogNormal, CONTROL_RESPONSES_SOURCE, __LINE__,
           "ProcessStatusRequests() - CMT_CLIENT_CONNECTED : Send : XML_RESPONSE_DEVICE_CONNECTED_RESPONSE ");
    SendToLane(NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS,
                                                  NoteRecyclerProtocol::NoticeBody(NoteRecyclerProtocol::NOTICE_INITIALIZED)));
    SendNotesLeftUnreported();
    ForwardNew(CMT_QUERY_HARDWARE_STATUS, NoteRecyclerProtocol::CommandText("QueryHardwareStatus", NoteRecyclerProtocol::SOURCE_APPLICATION));
    Hold("Waiting on Status for a new Client", __LINE__);
}

void BnrControl::GreetLaneThatCameEarly()
{
    const int nConnection = m_nConnectionToGreet;
    m_nConnectionToGreet = 0;
    // A later lane has its own notice to come; one that went meanwhile hears nothing.
    if (nConnection == 0 || nConnection != m_nGreetedConnection)
        return;
    m_nAnswerConnection = nConnection;
    GreetLane();
}

int BnrControl::ProcessStatusRequests(ControlMessagePacket* pPacket)
{
    switch (pPacket->eMessageType)
    {
    case CMT_CLIENT_CONNECTED:
        // A lane that came while the server still starts is greeted once it is ready.
        if (m_eControlStatus == CSS_READY_TO_INITIALIZE)
        {
            AppLog(LogImportant, CONTROL_RESPONSES_SOURCE, __LINE__,
                   "ProcessStatusRequests() - CMT_CLIENT_CONNECTED : Connection %d is Greeted once the Interface is Ready",
                   pPacket->nLaneConnection);
            m_nConnectionToGreet = pPacket->nLaneConnection;
            break;
        }
        if (IsStateIn(m_eControlStatus, {CSS_CRITICAL_ERROR, CSS_UNINITIALIZED, CSS_CONSTRUCTED, CSS_ERROR_NON_RECOVERABLE_ERROR,
                                         CSS_ERROR_STATE_RESET_REQUIRED, CSS_SHUTDOWN_INITIATED}))
            break;
        GreetLane();
        break;
    case CMT_QUERY_HARDWARE_STATUS:
        if (m_eControlStatus == CSS_READY_TO_INITIALIZE)
        {
            SendHardwareStatusResponse(pPacket);
        }
        else
        {
            Forward(pPacket);
            Hold("Waiting on Hardware Status", __LINE__);
        }
        break;
    case CMT_UNSOLICITED_STATUS_DATA:
    case CMT_CHECK_INTERFACE_REQUEST:
    case CMT_REQUEST_STATUS:
        SendHardwareStatusResponse(pPacket);
        break;
    default:
        break;
    }
    return 0;
}
