/*
 * Runs the control thread, which takes messages of the lane and the recycler interface off one
 * input queue and turns them into state changes, device work and answers.
 * AddMessagePacketAndSetEvent queues a copy and signals; StartProcessing drains the queue through
 * ProcessControlInputMessage, which screens, buffers or runs a message and then replays the
 * pending buffer. One mutex guards both queues, while a second one with a condition carries the
 * wake-up. The control state, the buffering flags and the answer connection are written without a
 * lock, so message handling has to stay on one thread.
 */
#include "BnrControl.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <malloc.h>

#include "AppLogging.h"
#include "BnrInterface.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "ServerSupport.h"
#include "SocketClass.h"
#include "carvell.h"

std::atomic<BnrControl*> BnrControl::pControlClassPtr(nullptr);
ControlClassStatus BnrControl::m_eControlStatus = CSS_UNINITIALIZED;
ControlClassStatus BnrControl::m_eControlStatusPrior = CSS_UNINITIALIZED;
// Diagnostic text: DumpDataQueueForDebugging prints it to tell what the control was last waiting
// for.
zelkString BnrControl::m_sWaitingOnResponse;
// Allows the replay of the pending buffer. While it is false, the loop in
// ProcessControlInputMessage ends after the current message and leaves the buffer as it is.
bool BnrControl::m_bCheckForAndProcessPendingMessage = true;
// While true, arriving client commands are queued or refused by AdmitWhileBuffering instead of
// run, and the replay stops after the message in hand.
bool BnrControl::m_bBufferIncommingCommands = false;
// Label and line of the caller that stopped the replay, empty while the replay is allowed. Printed
// on wait timeouts, it shows what keeps a buffer from moving.
zelkString BnrControl::m_sLast_CheckForAndProcessPendingMessage_DisabledBy;
zelkString BnrControl::m_sLast_BufferIncommingCommands_EnabledBy;
// Guards both queues and their counters. It is initialised in the constructor, so no queue method
// may run before an object exists. It is a default, non-recursive mutex: a thread that holds it
// must not call GetInputCount, GetPendingCount or another method that locks it.
pthread_mutex_t BnrControl::m_ControlInputQueue_lock;

// Belongs to the condition alone; the queue has its own lock. A poster takes this one after
// releasing the queue lock, so the two are not nested here.
pthread_mutex_t m_BnrControlMessage_lock;
pthread_cond_t m_BnrControlMessage_cond;

void CreateControlMessageSignal()
{
    // Both the constructor and WakeControlThreadForCloseDown come here, in either order and
    // possibly on different threads. Initialising a mutex or condition a second time while it is
    // in use is undefined, so the work is done once.
    static std::once_flag s_created;
    // The control loop's wait is measured on the monotonic clock.
    std::call_once(s_created, [] { CreateMonotonicCondition(&m_BnrControlMessage_lock, &m_BnrControlMessage_cond); });
}

namespace
{

const char BNR_CONTROL_SOURCE_NAME[] = "src/BnrControl";
// The role of the socket endpoint that serves the lane.
const char SOCKET_ROLE[] = "Server";
// The note journal and its number file lie beside the properties file.
const char NOTE_JOURNAL_FOLDER[] = "../Config";

const unsigned long CONTROL_MESSAGE_WAIT_MS = 10000;
const unsigned long BNR_CONTROL_EXIT_PAUSE_MS = 500;
const unsigned long WORKER_START_PAUSE_MS = 1000;
// The interface thread gets ten pauses of 500 ms to end, the socket threads 240.
const int INTERFACE_EXIT_CYCLES = 10;
const int SOCKET_EXIT_CYCLES = 240;
// Where DesignWait leaves the length unchanged, ten pauses make 5 s for the interface thread and
// 240 make 120 s for the sockets.
const unsigned long EXIT_CYCLE_MS = 500;
const char SHUTDOWN_INTERFACE_TEXT[] = "<BNRCommand><Command>ShutdownInterface</Command></BNRCommand>";

// Indexed by the state minus CSS_CRITICAL_ERROR, so the names must stand in the order of the enum.
// The assertion below checks their number, not their order: a swapped pair would compile and log
// wrong names.
const char* const CONTROL_STATUS_NAMES[] = {
    "CSS_CRITICAL_ERROR",
    "CSS_UNINITIALIZED",
    "CSS_CONSTRUCTED",
    "CSS_PARKED",
    "CSS_READY_TO_INITIALIZE",
    "CSS_ERROR_NON_RECOVERABLE_ERROR",
    "CSS_ERROR_STATE_RESET_REQUIRED",
    "CSS_IDLE_READY_FOR_COMMAND",
    "CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS",
    "CSS_PROCESSING_RESET_REQUEST",
    "CSS_PENDING_APPLICATION_RESET",
    "CSS_PENDING_CLIENT_COMMAND",
    "CSS_INPUT_TRANSACTION_START_PENDING",
    "CSS_INPUT_TRANSACTION_DISABLE_PENDING",
    "CSS_INPUT_TRANSACTION_DISABLED",
    "CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS",
    "CSS_INPUT_TRANSACTION_ENABLE_PENDING",
    "CSS_INPUT_TRANSACTION_ENABLED",
    "CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS",
    "CSS_INPUT_TRANSACTION_COMPLETE_PENDING",
    "CSS_INPUT_TRANSACTION_MAX_BILLS_ACCEPTED",
    "CSS_DISPENSE_PENDING",
    "CSS_PRESENT_PENDING",
    "CSS_SHUTDOWN_INITIATED",
    "CSS_EXITED",
};
static_assert(sizeof(CONTROL_STATUS_NAMES) / sizeof(CONTROL_STATUS_NAMES[0]) == CSS_EXITED - CSS_CRITICAL_ERROR + 1,
              "one name for every control state");


} // namespace

BnrControl::BnrControl(int nPendingBufferLimit) : m_nPendingBufferLimit(nPendingBufferLimit)
{
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControl::BnrControl() eControlStatus %u : %s",
           static_cast<unsigned>(m_eControlStatus), ReturnControlClassStatusString(m_eControlStatus));
    m_sWaitingOnResponse = "Startup";
    pthread_mutex_init(&m_ControlInputQueue_lock, nullptr);
    CreateControlMessageSignal();
    // After these two calls the prior state is CSS_CONSTRUCTED and the current one
    // CSS_READY_TO_INITIALIZE, in which ProcessControlInputMessage holds or turns away lane
    // commands until the interface has reported.
    SetControlStatus(CSS_CONSTRUCTED, BNR_CONTROL_SOURCE_NAME, __LINE__);
    SetControlStatus(CSS_READY_TO_INITIALIZE, BNR_CONTROL_SOURCE_NAME, __LINE__);
    // Published last: other threads post to the object as soon as they see it.
    pControlClassPtr = this;
}

BnrControl::~BnrControl()
{
    // Written directly, so the change is not logged and the prior state stays as it was.
    m_eControlStatus = CSS_EXITED;
    BnrControl* pThis = this;
    // Clears the pointer only if it still names this object, so that destroying an older object
    // does not unpublish a newer one. A failed exchange writes the current pointer into its first
    // argument, hence the local copy of this.
    pControlClassPtr.compare_exchange_strong(pThis, nullptr);
}

const char* BnrControl::ReturnControlClassStatusString(ControlClassStatus eStatus)
{
    // A value outside the enum would index past the table, so it gets the fixed text below
    // instead.
    if (eStatus >= CSS_CRITICAL_ERROR && eStatus <= CSS_EXITED)
        return CONTROL_STATUS_NAMES[eStatus - CSS_CRITICAL_ERROR];
    return "Undefined ControlClassStatus";
}

void BnrControl::SetControlStatus(ControlClassStatus eStatus, const char* szSourceFile, int nLine)
{
    // Does not check whether the change is allowed; callers test the current state first where it
    // matters. Setting the same state twice makes the prior state equal to the current one, and
    // the earlier one is lost.
    m_eControlStatusPrior = m_eControlStatus;
    m_eControlStatus = eStatus;
    AppLog(LogNormal, szSourceFile, nLine, "[PM]SetControlStatus() - State Change from %s to %s",
           ReturnControlClassStatusString(m_eControlStatusPrior), ReturnControlClassStatusString(m_eControlStatus));
}

void BnrControl::LockInputQueue() const
{
    // Traced before the lock is taken, so a thread that blocks here still leaves a line telling
    // what it waits for.
    AppLogLockTrace(BNR_CONTROL_SOURCE_NAME, __LINE__, "Locking Mutex: m_ControlInputQueue_lock");
    pthread_mutex_lock(&m_ControlInputQueue_lock);
}

void BnrControl::UnlockInputQueue() const
{
    AppLogLockTrace(BNR_CONTROL_SOURCE_NAME, __LINE__, "UnLocking Mutex: m_ControlInputQueue_lock");
    pthread_mutex_unlock(&m_ControlInputQueue_lock);
}

int BnrControl::GetInputCount() const
{
    LockInputQueue();
    const int nCount = m_iControlInputQueRecords;
    UnlockInputQueue();
    return nCount;
}

// A snapshot: other threads may change the queues as soon as the lock is released. Must not be
// called with the queue lock held.
int BnrControl::GetPendingCount() const
{
    LockInputQueue();
    const int nCount = m_iControlPendingQueRecords;
    UnlockInputQueue();
    return nCount;
}

// Static because it is handed as a callback to the socket endpoint and the interface; it finds the
// object through pControlClassPtr. The queue receives a copy, so the caller keeps its packet. The
// result is 0 both when the packet was queued and when there was no control to take it.
int BnrControl::AddMessagePacketAndSetEvent(ControlMessagePacket* pPacket)
{
    BnrControl* pControl = pControlClassPtr.load();
    if (pControl == nullptr)
    {
        LogAndRecordFailure(BNR_CONTROL_SOURCE_NAME, __LINE__, "No Control Class to take Packet : %s",
                            ReturnControlMessageTypeString(pPacket->eMessageType));
        return 0;
    }
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Adding Packet Input Queue : %s", pPacket->pMessageText->c_str());
    // Copied before the lock is taken, which keeps the allocation out of the time the queue is
    // blocked.
    ControlMessagePacketPtr pCopy(CopyControlMessagePacket(*pPacket));

    pControl->LockInputQueue();
    pControl->m_qControlInputQue.push_back(std::move(pCopy));
    ++pControl->m_iControlInputQueRecords;
    // The size is taken under the lock for the log line that follows the unlock. That line reads
    // the caller's packet, because the control thread may already have consumed the queued copy.
    const int nQueued = static_cast<int>(pControl->m_qControlInputQue.size());
    pControl->UnlockInputQueue();
    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "Added Packet to Control Input Queue = Queued:%d, '%s'", nQueued,
           pPacket->pMessageText->c_str());

    AppLogLockTrace(BNR_CONTROL_SOURCE_NAME, __LINE__, "Locking Mutex: m_BnrControlMessage_lock");
    // The counter was raised before this mutex is taken, and WaitForControlMessage tests the
    // counter while holding it. A post therefore falls either before that test, which then sees
    // the packet, or into the wait, which the signal ends; no wake-up is lost between the two.
    pthread_mutex_lock(&m_BnrControlMessage_lock);
    AppLogLockTrace(BNR_CONTROL_SOURCE_NAME, __LINE__, "Signaling Condition: m_BnrControlMessage_cond");
    pthread_cond_signal(&m_BnrControlMessage_cond);
    AppLogLockTrace(BNR_CONTROL_SOURCE_NAME, __LINE__, "UnLocking Mutex: m_BnrControlMessage_lock");
    pthread_mutex_unlock(&m_BnrControlMessage_lock);
    return 0;
}

// Takes the requests of a departed lane connection out of both queues, as far as their whole
// effect would be an answer to it. Its other commands, a dispense for example, stay queued and
// still run.
void BnrControl::DropStatusRequestsOfConnection(int nConnection)
{
    // Lane connections are numbered above 0. A value of 0 or less marks a packet that came from no
    // lane connection, and matching on it would remove such packets.
    if (nConnection <= 0)
        return;
    // The input queue holds lane texts not yet recognised, the pending buffer recognised ones.
    const auto answerOnly = [nConnection](const ControlMessagePacket& packet) {
        // A text still marked CMT_XML_UNKNOWN is recognised just for this test; the queued packet
        // keeps its type and is parsed when its turn comes.
        const ControlMessageType eCommand =
            packet.eMessageType == CMT_XML_UNKNOWN ? RecognizedLaneCommand(*packet.pMessageText) : packet.eMessageType;
        return packet.nLaneConnection == nConnection &&
               (eCommand == CMT_REQUEST_STATUS || eCommand == CMT_CHECK_INTERFACE_REQUEST || eCommand == CMT_QUERY_HARDWARE_STATUS ||
                eCommand == CMT_REQUEST_UPDATED_TOTALS);
    };
    // Fresh queues: the memory of a long one goes back with its packets, freed outside the lock.
    const auto sift = [&](std::deque<ControlMessagePacketPtr>& queue, std::deque<ControlMessagePacketPtr>& gone) {
        // The packets that stay are moved over one by one, so their order does not change.
        std::deque<ControlMessagePacketPtr> kept;
        for (ControlMessagePacketPtr& pQueued : queue)
            (answerOnly(*pQueued) ? gone : kept).push_back(std::move(pQueued));
        queue.swap(kept);
        return gone.size();
    };
    std::deque<ControlMessagePacketPtr> goneInput;
    std::deque<ControlMessagePacketPtr> gonePending;
    LockInputQueue();
    const size_t nDropped = sift(m_qControlInputQue, goneInput) + sift(m_qControlPendingQue, gonePending);
    // The counters must follow the queues under the same hold of the lock. WaitForControlMessage
    // goes by the input counter alone: left too high, it would make the control loop spin over an
    // empty queue instead of waiting.
    m_iControlInputQueRecords -= static_cast<int>(goneInput.size());
    m_iControlPendingQueRecords -= static_cast<int>(gonePending.size());
    UnlockInputQueue();
    goneInput.clear();
    gonePending.clear();
    if (nDropped != 0)
        AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__,
               "%zu Requests of Connection %d Dropped, its Lane has Gone and they would only be Answered to it", nDropped,
               nConnection);
}

// Selector 'I' takes from the input queue, another character from the pending buffer. The front
// packet is copied into the caller's record, so one record can serve many fetches. On an empty
// queue the result is false and the record keeps its former content.
bool BnrControl::GetNextMessageFromControlQueue(char chSelector, ControlMessagePacket* pOut)
{
    const bool bInputQueue = (chSelector == 'I');
    std::deque<ControlMessagePacketPtr>& queue = bInputQueue ? m_qControlInputQue : m_qControlPendingQue;
    LockInputQueue();
    if (queue.empty())
    {
        UnlockInputQueue();
        AppLog(LogFinest, BNR_CONTROL_SOURCE_NAME, __LINE__, "%s:   GetNextMessageFromControlQueue Called with no data in the Queue",
               SOCKET_ROLE);
        return false;
    }
    CopyControlMessagePacketInto(*queue.front(), *pOut);
    if (bInputQueue)
    {
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Received Control Message %s in State %s, With Data:'%s'",
               ReturnControlMessageTypeString(pOut->eMessageType), ReturnControlClassStatusString(m_eControlStatus),
               pOut->pMessageText->c_str());
        --m_iControlInputQueRecords;
    }
    else
    {
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "  Input Control Message,'%s'", pOut->pMessageText->c_str());
        --m_iControlPendingQueRecords;
    }
    // Comes after the copy and the log lines, since it frees the queued packet.
    queue.pop_front();
    UnlockInputQueue();
    return true;
}

// Puts a copy of the packet into the pending buffer; the caller keeps its own. At the front it
// becomes the next one replayed, at the back it waits its turn. The limit is not checked here:
// RejectedForAFullBuffer does that for the callers that want it. An object must be published,
// since the pointer is used without a test.
int BnrControl::AddPacketToPendingDataQueue(ControlMessagePacket* pPacket, bool bAtFront)
{
    BnrControl* pControl = pControlClassPtr.load();
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Adding Packet to Pending Queue : %s", pPacket->pMessageText->c_str());
    ControlMessagePacketPtr pCopy(CopyControlMessagePacket(*pPacket));

    pControl->LockInputQueue();
    if (bAtFront)
        pControl->m_qControlPendingQue.push_front(std::move(pCopy));
    else
        pControl->m_qControlPendingQue.push_back(std::move(pCopy));
    ++pControl->m_iControlPendingQueRecords;
    DumpDataQueueForDebugging("EntryAdded");
    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "Adding Packet to Control Pending Command Queue = Queued:%d, '%s'",
           static_cast<int>(pControl->m_qControlPendingQue.size()), pPacket->pMessageText->c_str());
    pControl->UnlockInputQueue();
    return 0;
}

// Compares the type alone, not the text or the connection: a second status request counts as a
// duplicate even when it comes from another lane connection.
bool BnrControl::CheckForMessageAlreadyInThePendingPacketBuffer(ControlMessagePacket* pPacket)
{
    BnrControl* pControl = pControlClassPtr.load();
    pControl->LockInputQueue();
    bool bFound = false;
    for (const ControlMessagePacketPtr& pPending : pControl->m_qControlPendingQue)
    {
        if (pPending->eMessageType == pPacket->eMessageType)
        {
            bFound = true;
            break;
        }
    }
    pControl->UnlockInputQueue();
    return bFound;
}

// Sets or logs the two buffering flags. For either one, -1 leaves it and logs its value, 0 turns
// it off and another value turns it on. The pair (0, 1) sets a hold: no replay, new commands are
// buffered. The pair (1, 0) releases it, and (-1, -1) just logs. A release moves no packet itself;
// the loop in ProcessControlInputMessage does the replay when it next tests the flags.
void BnrControl::SetRequestBufferingStatus(int nCheckPending, int nBufferIncoming, zelkString strLabel,
                                           const char* szSourceFile, unsigned long ulLine)
{
    const int nLine = static_cast<int>(ulLine);
    if (nCheckPending == -1 && nBufferIncoming == -1)
    {
        AppLog(LogFine, szSourceFile, nLine,
               "---> Buffering m_bBufferIncommingCommands = %s, m_bCheckForAndProcessPendingMessage = %s, (%s)",
               BoolText(m_bBufferIncommingCommands), BoolText(m_bCheckForAndProcessPendingMessage), strLabel.c_str());
        return;
    }

    if (nCheckPending == -1)
    {
        AppLog(LogFine, szSourceFile, nLine, "[PM]SetRequestBufferingStatus() - Display m_bCheckForAndProcessPendingMessage Value %s :: %s",
               BoolText(m_bCheckForAndProcessPendingMessage), strLabel.c_str());
    }
    else if ((nCheckPending != 0) == m_bCheckForAndProcessPendingMessage)
    {
        AppLog(LogFine, szSourceFile, nLine, "[PM]SetRequestBufferingStatus() - No Change m_bCheckForAndProcessPendingMessage : %s :: %s",
               BoolText(m_bCheckForAndProcessPendingMessage), strLabel.c_str());
    }
    else
    {
        AppLog(LogFine, szSourceFile, nLine,
               "[PM]SetRequestBufferingStatus() - Changing m_bCheckForAndProcessPendingMessage from %s to %s :: %s",
               BoolText(m_bCheckForAndProcessPendingMessage), BoolText(nCheckPending != 0), strLabel.c_str());
        m_bCheckForAndProcessPendingMessage = (nCheckPending != 0);
        if (m_bCheckForAndProcessPendingMessage)
        {
            m_sLast_CheckForAndProcessPendingMessage_DisabledBy.clear();
        }
        else
        {
            // Reached on a change from true to false only. A later caller that asks for the same
            // lands in the branch without a change, so the label keeps naming the one that first
            // stopped the replay.
            m_sLast_CheckForAndProcessPendingMessage_DisabledBy.Format("CFPM=('%s'@%0lu)", strLabel.c_str(), ulLine);
            AppLog(LogNormal, szSourceFile, nLine, "Setting m_sLast_CheckForAndProcessPendingMessage_DisabledBy To : %s",
                   m_sLast_CheckForAndProcessPendingMessage_DisabledBy.c_str());
        }
    }

    if (nBufferIncoming == -1)
    {
        AppLog(LogFine, szSourceFile, nLine, "[PM]SetRequestBufferingStatus() - Display m_bBufferIncommingCommands Value %s :: %s",
               BoolText(m_bBufferIncommingCommands), strLabel.c_str());
        return;
    }
    if ((nBufferIncoming != 0) == m_bBufferIncommingCommands)
    {
        AppLog(LogFine, szSourceFile, nLine, "[PM]SetRequestBufferingStatus() - No Change m_bBufferIncommingCommands : %s :: %s",
               BoolText(m_bBufferIncommingCommands), strLabel.c_str());
        return;
    }
    AppLog(LogNormal, szSourceFile, nLine, "[PM]SetRequestBufferingStatus() - Changing m_bBufferIncommingCommands from %s to %s :: %s",
           BoolText(m_bBufferIncommingCommands), BoolText(nBufferIncoming != 0), strLabel.c_str());
    m_bBufferIncommingCommands = (nBufferIncoming != 0);
    if (m_bBufferIncommingCommands)
    {
        m_sLast_BufferIncommingCommands_EnabledBy.Format("BIC=('%s'@%0lu)", strLabel.c_str(), ulLine);
        AppLog(LogNormal, szSourceFile, nLine, "Setting m_sLast_BufferIncommingCommands_EnabledBy To : %s",
               m_sLast_BufferIncommingCommands_EnabledBy.c_str());
    }
    else
    {
        m_sLast_BufferIncommingCommands_EnabledBy.clear();
    }
}

void BnrControl::DumpDataQueueForDebugging(zelkString strLabel)
{
    // No lock of its own: the pending buffer changes only on the control thread, and
    // AddPacketToPendingDataQueue calls this with the lock held.
    int nRecord = 0;
    for (const ControlMessagePacketPtr& pPending : pControlClassPtr.load()->m_qControlPendingQue)
    {
        // The heading, with what the control waits for and who set the hold, comes with the first
        // record, so an empty buffer logs nothing.
        if (nRecord == 0)
        {
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "DumpDataQueueForDebugging() : Dump:%s:%s:D:'%s',B:'%s'",
                   strLabel.c_str(), m_sWaitingOnResponse.c_str(), m_sLast_CheckForAndProcessPendingMessage_DisabledBy.c_str(),
                   m_sLast_BufferIncommingCommands_EnabledBy.c_str());
        }
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Dump:%s:qControlPendingQue: %d, %s", strLabel.c_str(), nRecord,
               pPending->pMessageText->c_str());
        ++nRecord;
    }
}

int BnrControl::InitializeWorkerClasses()
{
    // The smart pointer keeps the journal alive, while the other methods work through the plain
    // pointer. UseWorkerClasses sets that one alone, for a journal owned elsewhere. The journal
    // comes first here because the endpoint and the interface are both handed it.
    m_pOwnNoteJournal.reset(new NoteJournal(NOTE_JOURNAL_FOLDER));
    m_pNoteJournal = m_pOwnNoteJournal.get();
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControl::Constructing XML Socket Server Class");
    m_pSocketClass = new SocketClass(SOCKET_ROLE, AddMessagePacketAndSetEvent, m_pNoteJournal);
    // A server no lane can reach is of no use: it stops, saying why.
    m_pSocketClass->SetPortHeldHandler([](const std::string& strWhy) { RequestStopForFailure(strWhy.c_str()); });
    // The handler captures this, so the control object has to outlive the endpoint's use of it;
    // BnrControlMain deletes neither. The handlers are set before StartupWorkerClasses starts the
    // endpoint.
    m_pSocketClass->SetLaneGoneHandler([this](int nConnection) { DropStatusRequestsOfConnection(nConnection); });
    // The lane keeps a reconcile it passed on as heard until it hears it is taken off: the
    // endpoint outlives the journal's thread.
    SocketClass* pSocket = m_pSocketClass;
    m_pNoteJournal->SetReconcilesTakenOffHandler([pSocket](const std::vector<std::string>& ids) {
        // One list of ids can become several messages, which are sent in turn.
        for (zelkString& strMessage : NoteRecyclerProtocol::ReconcilesTakenOffMessages(ids, NoteJournal::MOST_TOLD_ID_BYTES))
            pSocket->SendPacketToSocket(strMessage);
    });
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControl::Constructing BNR Interface Class");
    m_pBnrInterface = new BnrInterface(AddMessagePacketAndSetEvent, *m_pNoteJournal);
    return 0;
}

int BnrControl::StartupWorkerClasses()
{
    if (m_pSocketClass != nullptr)
        m_pSocketClass->StartSocketProcessing();
    // A fixed pause, not a check that the endpoint is up. Messages posted meanwhile stay in the
    // input queue until StartProcessing takes them.
    Sleep(DesignWait(WORKER_START_PAUSE_MS));
    return 0;
}

// Puts in workers made elsewhere. It takes no ownership and installs no handlers, so the caller
// keeps the objects alive and connects them. The endpoint and the interface may be null: the loop
// and the message handling here test them before use.
void BnrControl::UseWorkerClasses(SocketClass* pSocket, BnrInterface* pInterface, NoteJournal* pNoteJournal)
{
    m_pSocketClass = pSocket;
    m_pBnrInterface = pInterface;
    m_pNoteJournal = pNoteJournal;
}

// Drains the input queue, including messages posted while earlier ones were being handled. The
// result counts the messages fetched from that queue, not the commands replayed from the pending
// buffer.
int BnrControl::ProcessAvailableMessages()
{
    int nTaken = 0;
    // One record serves every fetch; it is freed when the queue is empty.
    ControlMessagePacketPtr pMessage(NewControlMessagePacket(CMT_UNKNOWN, "Empty"));
    while (GetNextMessageFromControlQueue('I', pMessage.get()))
    {
        // May overwrite the record with packets replayed from the pending buffer; the next fetch
        // fills it anew.
        ProcessControlInputMessage(pMessage.get());
        ++nTaken;
    }
    return nTaken;
}

// Handles one input message. It recognises a lane text, refuses a dispense that cannot run, sorts
// out lane commands until the interface is ready, lets AdmitWhileBuffering decide while commands
// wait, and then runs the message and the buffered ones after it. The type must be known first,
// because the later steps go by it. The packet is a working record and may hold another message on
// return. The result is 0 on every path.
int BnrControl::ProcessControlInputMessage(ControlMessagePacket* pPacket)
{
    SetRequestBufferingStatus(-1, -1, "ProcessControlInputMessage():Start", BNR_CONTROL_SOURCE_NAME, __LINE__);
    if (pPacket->eMessageType == CMT_XML_UNKNOWN)
        ParseUnKnownXMLPacketType(pPacket);
    if (pPacket->eMessageType == CMT_CLIENT_CONNECTED && pPacket->nLaneConnection > 0)
        m_nGreetedConnection = pPacket->nLaneConnection;
    // A lane's message is answered on its own connection, a message without one on the connection
    // greeted last. With connection 3 greeted, a packet of connection 2 is answered on 2 and an
    // interface result with 0 on 3.
    m_nAnswerConnection = pPacket->nLaneConnection > 0 ? pPacket->nLaneConnection : m_nGreetedConnection;
    const ControlMessageType eType = pPacket->eMessageType;
    const char* szType = ReturnControlMessageTypeString(eType);
    const char* szState = ReturnControlClassStatusString(m_eControlStatus);
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]~CPQR:%0d~Message Received from Input Que:%s, State:%s",
           GetPendingCount(), szType, szState);

    // Tested ahead of the buffering, so a dispense for a parked or failed recycler fails at once
    // instead of waiting in the pending buffer.
    if (eType == CMT_DISPENSE && IsStateIn(m_eControlStatus, {CSS_ERROR_NON_RECOVERABLE_ERROR, CSS_PARKED}))
    {
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Reject Dispense Command while in error, State:%s", szState);
        SendToLane(NoteRecyclerProtocol::EventMessage(
            NoteRecyclerProtocol::EVENT_BILL_DISPENSE_FAILED,
            NoteRecyclerProtocol::DispenseFailedBody(0, "XFS_E_CDR_NOT_DISPENSABLE",
                                                     NoteRecyclerProtocol::NotValidInStateDescription(eType, szState))));
        return 0;
    }
    int nDispenseAmount = 0;
    // An amount that cannot be extracted, an amount of 0 and one of -5 are refused alike; 20 goes
    // on.
    if (eType == CMT_DISPENSE &&
        (!ExtractNumericValueFromXMLString(*pPacket->pMessageText, "<Amount>", "</Amount>", nDispenseAmount) ||
         nDispenseAmount <= 0))
    {
        // Nothing to pay: refused here, before a cash-in is closed for it or the recycler asked.
        AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "Reject Dispense Command, Amount %d is not above 0, State:%s",
               nDispenseAmount, szState);
        SendToLane(NoteRecyclerProtocol::EventMessage(
            NoteRecyclerProtocol::EVENT_BILL_DISPENSE_FAILED,
            NoteRecyclerProtocol::DispenseFailedBody(0, "XFS_E_CDR_NOT_DISPENSABLE",
                                                     NoteRecyclerProtocol::DispenseAmountRefusedDescription(nDispenseAmount))));
        return 0;
    }

    // Until the interface has reported, status and totals requests are answered at once, cash-in
    // commands are held, other lane commands are refused, and collect and general status reports
    // are dropped with a log line. What is in none of these lists, such as
    // CMT_HARDWARE_INTERFACE_READY itself, falls through to the normal path; dropping it would
    // leave the control in this state.
    if (m_eControlStatus == CSS_READY_TO_INITIALIZE)
    {
        if (IsTypeIn(eType, {CMT_QUERY_HARDWARE_STATUS, CMT_CHECK_INTERFACE_REQUEST, CMT_REQUEST_STATUS,
                             CMT_REQUEST_UPDATED_TOTALS}))
        {
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "----- Processing Message Request During : %s, State:%s", szType,
                   szState);
            SendHardwareStatusResponse(pPacket);
            return 0;
        }
        // A range of the enum, so the order of its enumerators is part of the rule: a type
        // inserted between these two would be held as well.
        if (IsTypeBetween(eType, CMT_START_CASH_TRANSACTION_LOCAL, CMT_DISABLE_ACCEPTOR_CLIENT))
        {
            // A lane that connected early wants its cash-in as much as one that came later:
            // its cash-in commands wait for the start to end, then run in order and are answered.
            HoldUntilReady(pPacket);
            return 0;
        }
        // CMT_XML_UNKNOWN at this point means a text that the parse above did not recognise.
        if (IsTypeIn(eType, {CMT_XML_UNKNOWN, CMT_RESET_DEVICE_BY_CLIENT, CMT_PARK_RECYCLERS, CMT_FLOAT_RECYCLERS_TO_CASHBOX,
                             CMT_EMPTY_RECYCLERS_TO_CASHBOX, CMT_EMPTY_RECYCLERS_CLEAR_TOTALS, CMT_EMPTY_CASHBOX_CLEAR_TOTAL,
                             CMT_DISPENSE}))
        {
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "&&&&&& Throw Away Message waiting on Interface Ready &&&& :%s, State:%s",
                   szType, szState);
            AnswerRefusedLaneCommand(pPacket);
            return 0;
        }
        if (IsTypeIn(eType, {CMT_COLLECT_STARTED, CMT_PARTIAL_COLLECT_COMPLETE, CMT_COLLECT_COMPLETE, CMT_COLLECT_FAILED,
                             CMT_INF_REPORT_GENERAL_STATUS}))
        {
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "&&&&&& Toss Message waiting on Interface Ready &&&& :%s, State:%s",
                   szType, szState);
            return 0;
        }
    }

    SetRequestBufferingStatus(-1, -1, "ProcessControlInputMessage():L:1005", BNR_CONTROL_SOURCE_NAME, __LINE__);
    // A filled pending buffer is enough to ask for admission even with the buffering off;
    // otherwise a new command would overtake those already waiting. A false result means that the
    // packet has been queued or refused, so nothing is left to do for it.
    if ((GetPendingCount() > 0 || m_bBufferIncommingCommands) && !AdmitWhileBuffering(pPacket))
        return 0;

    // After each processed message the pending buffer is replayed, front first, until it is
    // empty or a processed message holds the buffer again.
    int nPendingAfterFetch = -1;
    // The first pass runs the new message, later passes run what was fetched into the same record.
    // With A and B pending, a result R that releases the hold runs first, then A is fetched (1
    // left) and run, then B (0 left), and the count of 0 ends the loop.
    do
    {
        ProcessInputMessage(pPacket);
        // The message just run has set a hold or left one in place, for example because an
        // operation is now under way. What is pending stays until a later message releases it.
        if (m_bBufferIncommingCommands)
        {
            SetRequestBufferingStatus(-1, -1, "Break out of checking for Pending Records", BNR_CONTROL_SOURCE_NAME, __LINE__);
            break;
        }
        // A replayed command that went straight back into the buffer (a float or empty
        // command buffered without a hold) waits there for the next message; replaying it
        // again would never end.
        if (nPendingAfterFetch >= 0 && GetPendingCount() > nPendingAfterFetch)
        {
            // Example: the fetch left 2 pending, the command put itself back and the count is 3.
            // On the first pass nPendingAfterFetch is still -1, so a new message that queues
            // itself does not end the loop here.
            AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]Buffered Record %s Returned to the Buffer, Replay Stopped",
                   ReturnControlMessageTypeString(pPacket->eMessageType));
            break;
        }
        if (m_bCheckForAndProcessPendingMessage)
        {
            const int nPending = GetPendingCount();
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]BnrControl::ProcessControlInputMessage() : iControlPendingQueRecords = %d",
                   nPending);
            if (nPending == 0)
            {
                // Replay allowed and buffering off is the resting state, in which the next message
                // runs at once.
                SetRequestBufferingStatus(1, 0, "No More Queued Records", BNR_CONTROL_SOURCE_NAME, __LINE__);
                break;
            }
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__,
                   "[PM]BnrControl::ProcessControlInputMessage() : Retreiving Buffered Record, Pended:%d", nPending);
            GetNextMessageFromControlQueue('P', pPacket);
            nPendingAfterFetch = GetPendingCount();
        }
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]BnrControl::ProcessControlInputMessage() : CheckForAndProcessPendingMessage = %s",
               BoolText(m_bCheckForAndProcessPendingMessage));
    } while (m_bCheckForAndProcessPendingMessage);
    return 0;
}

// True means that the refusal has already gone out and the caller has just to leave. With a limit
// of 3, the packet is accepted at 2 pending and refused at 3.
bool BnrControl::RejectedForAFullBuffer(ControlMessagePacket* pPacket)
{
    const int nPending = GetPendingCount();
    if (nPending < m_nPendingBufferLimit)
        return false;
    // A lane that keeps sending while an operation runs gets refusals, not a growing buffer.
    LogAndRecordFailure(BNR_CONTROL_SOURCE_NAME, __LINE__, "Rejecting Packet, Pending Commands Buffer Full (%d) : %s", nPending,
                        ReturnControlMessageTypeString(pPacket->eMessageType));
    RejectCommand(pPacket);
    return true;
}

void BnrControl::HoldUntilReady(ControlMessagePacket* pPacket)
{
    if (RejectedForAFullBuffer(pPacket))
        return;
    AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]:Holding Packet %s until the Interface is Ready, Queued = %d",
           ReturnControlMessageTypeString(pPacket->eMessageType), GetPendingCount());
    AddPacketToPendingDataQueue(pPacket, false);
    // Sets the hold. ProcessInputMessage releases it when the interface reports that it is ready
    // or that a reset is required.
    SetRequestBufferingStatus(0, 1, "Waiting on Interface Ready", BNR_CONTROL_SOURCE_NAME, __LINE__);
}

void BnrControl::DropHeldCommandsOfLanesGone()
{
    // Only the lane that connected last is greeted; one that went before has no one to answer,
    // and its enable would open the acceptor behind the back of the lane that is there.
    LockInputQueue();
    std::deque<ControlMessagePacketPtr> kept;
    for (ControlMessagePacketPtr& pPending : m_qControlPendingQue)
    {
        // Packets that came from no lane connection stay. With connection 4 greeted, a held packet
        // of connection 3 goes without an answer, while those of 4 and 0 are kept in order.
        if (pPending->nLaneConnection > 0 && pPending->nLaneConnection != m_nGreetedConnection)
        {
            AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]:Dropping Held Packet %s of Connection %d, a later Lane Connected",
                   ReturnControlMessageTypeString(pPending->eMessageType), pPending->nLaneConnection);
            --m_iControlPendingQueRecords;
            continue;
        }
        kept.push_back(std::move(pPending));
    }
    // The dropped packets are still in the old queue, which the swap leaves in kept; they are
    // freed with it at the end of the method, after the unlock.
    m_qControlPendingQue.swap(kept);
    UnlockInputQueue();
}

// Decides about a message that arrives while commands are pending or the buffering is on. True
// lets it run now, ahead of the buffer; false means that it has been queued or refused here.
// Connection events and results from the interface pass, because what the buffer waits for is
// among them. Client commands are refused when they are busy requests, duplicates or one too many,
// and otherwise wait at the back.
bool BnrControl::AdmitWhileBuffering(ControlMessagePacket* pPacket)
{
    const ControlMessageType eType = pPacket->eMessageType;
    const char* szType = ReturnControlMessageTypeString(eType);
    // Passed without touching the buffering flags, unlike the two cases below, which switch the
    // buffering on.
    if (IsTypeIn(eType, {CMT_XML_UNKNOWN, CMT_HARDWARE_INITIALIZATION_ERROR, CMT_CLIENT_DISCONNECTED, CMT_CLIENT_CONNECTED,
                         CMT_UNSOLICITED_STATUS_DATA, CMT_INF_HARDWARE_STATUS}) ||
        !IsTypeBetween(eType, CMT_REQUEST_SHUTDOWN, CMT_INF_REPORT_GENERAL_STATUS))
        return true;
    if (eType == CMT_QUERY_HARDWARE_STATUS_RESPONSE)
    {
        // Switches the buffering on even if only a filled buffer led here. The replay loop then
        // stops after this message, unless the handling of the message releases the hold.
        SetRequestBufferingStatus(-1, 1, "Received CMT_QUERY_HARDWARE_STATUS_RESPONSE", BNR_CONTROL_SOURCE_NAME, __LINE__);
        return true;
    }
    // Also a matter of enum order. A type that passed the first test and is not matched here
    // counts as an awaited result and runs at once, so a new client command has to be covered by
    // this expression or it overtakes the buffer.
    const bool bClientCommand = IsTypeBetween(eType, CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT, CMT_PARK_RECYCLERS) ||
                                IsTypeBetween(eType, CMT_FLOAT_RECYCLERS_TO_CASHBOX, CMT_EMPTY_CASHBOX_CLEAR_TOTAL) ||
                                eType == CMT_QUERY_HARDWARE_STATUS ||
                                IsTypeBetween(eType, CMT_START_CASH_TRANSACTION_LOCAL, CMT_DISPENSE);
    if (!bClientCommand)
    {
        // A result or request the buffering waits for.
        zelkString strLabel;
        strLabel.Format("Recevied a message we were waiting for : %s", szType);
        SetRequestBufferingStatus(-1, 1, strLabel, BNR_CONTROL_SOURCE_NAME, __LINE__);
        return true;
    }

    const bool bStatusRequest = IsTypeIn(eType, {CMT_QUERY_HARDWARE_STATUS, CMT_REQUEST_STATUS});
    const bool bUpdatingTotals = IsStateIn(m_eControlStatus, {CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS,
                                                               CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS,
                                                               CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS});
    // Refused instead of queued: the two status requests in the six states listed, and a totals
    // request while totals are already being updated. In another state, CSS_DISPENSE_PENDING for
    // example, a status request goes on to the duplicate test and may be queued.
    if ((bStatusRequest &&
         IsStateIn(m_eControlStatus, {CSS_IDLE_READY_FOR_COMMAND_UPDATING_TOTALS, CSS_INPUT_TRANSACTION_START_PENDING,
                                      CSS_INPUT_TRANSACTION_DISABLE_UPDATING_TOTALS, CSS_INPUT_TRANSACTION_ENABLE_PENDING,
                                      CSS_INPUT_TRANSACTION_ENABLED, CSS_INPUT_TRANSACTION_ENABLED_UPDATING_TOTALS})) ||
        (eType == CMT_REQUEST_UPDATED_TOTALS && bUpdatingTotals))
    {
        AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "Rejecting Packet, Operation in Progress : %s", szType);
        RejectCommand(pPacket);
        return false;
    }
    // Types outside this list may be pending more than once. Two waiting dispenses, for instance,
    // are two separate payments and must both stay.
    if (IsTypeIn(eType, {CMT_RESET_DEVICE_BY_CLIENT, CMT_PARK_RECYCLERS, CMT_QUERY_HARDWARE_STATUS, CMT_CHECK_INTERFACE_REQUEST,
                         CMT_REQUEST_STATUS, CMT_REQUEST_UPDATED_TOTALS}) &&
        CheckForMessageAlreadyInThePendingPacketBuffer(pPacket))
    {
        AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "Rejecting Packet, Duplicate Request in Queue : %s", szType);
        SendRefusal(NoteRecyclerProtocol::REFUSAL_REJECTED_DUPLICATE, pPacket,
                    NoteRecyclerProtocol::AlreadyPendingDescription(eType));
        return false;
    }
    if (RejectedForAFullBuffer(pPacket))
        return false;
    AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]:Adding Packet %s to Pending Message Que, Queued = %d", szType,
           GetPendingCount());
    // Appended at the back, so the replay keeps the order of arrival.
    AddPacketToPendingDataQueue(pPacket, false);
    return false;
}

// Tells whether the control state lets a message run. False means that it has been answered,
// dropped or refused here; the buffer is then released as well, so the replay goes on with the
// next record.
bool BnrControl::PassesStateFilter(ControlMessagePacket* pPacket)
{
    const ControlMessageType eType = pPacket->eMessageType;
    if (m_eControlStatus == CSS_ERROR_NON_RECOVERABLE_ERROR)
    {
        // In this state the message is met with the hardware status and goes no further. The
        // release that follows lets the replay loop empty the pending buffer in the same way.
        SendHardwareStatusResponse(pPacket);
        SetRequestBufferingStatus(1, 0, "Process All Messages Due to State CSS_ERROR_NON_RECOVERABLE_ERROR", BNR_CONTROL_SOURCE_NAME,
                                  __LINE__);
        return false;
    }
    // A note the recycler took is tendered on the lane whatever the state.
    if (eType == CMT_NOTE_COLLECTED)
        return true;

    bool bProcessed = true;
    bool bTossed = false;
    switch (m_eControlStatus)
    {
    case CSS_PARKED:
        // While parked, the shutdown, status and totals requests and the reports behind them run.
        // A reset is not in the list and is refused like the other commands.
        bProcessed = IsTypeIn(eType, {CMT_REQUEST_SHUTDOWN, CMT_QUERY_HARDWARE_STATUS, CMT_QUERY_HARDWARE_STATUS_RESPONSE,
                                      CMT_UNSOLICITED_STATUS_DATA, CMT_CHECK_INTERFACE_REQUEST, CMT_REQUEST_STATUS,
                                      CMT_REQUEST_UPDATED_TOTALS, CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE,
                                      CMT_INF_HARDWARE_STATUS, CMT_INF_REPORT_GENERAL_STATUS});
        break;
    case CSS_ERROR_STATE_RESET_REQUIRED:
        bProcessed = IsTypeIn(eType, {CMT_REQUEST_SHUTDOWN, CMT_RESET_DEVICE_BY_CLIENT, CMT_PARK_RECYCLERS,
                                      CMT_PARK_RECYCLERS_FAILED, CMT_PARK_RECYCLERS_COMPLETED, CMT_RESET_DEVICE_COMPLETE,
                                      CMT_QUERY_HARDWARE_STATUS, CMT_QUERY_HARDWARE_STATUS_RESPONSE, CMT_UNSOLICITED_STATUS_DATA,
                                      CMT_CHECK_INTERFACE_REQUEST, CMT_REQUEST_STATUS, CMT_INF_HARDWARE_STATUS,
                                      CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED, CMT_INF_REPORT_GENERAL_STATUS});
        // Dropped without a refusal, as neither is a command. ProcessControlInputMessage has
        // already noted the number of a new connection, so later answers still go to the right
        // lane.
        bTossed = IsTypeIn(eType, {CMT_CLIENT_CONNECTED, CMT_COLLECT_STARTED});
        break;
    case CSS_PROCESSING_RESET_REQUEST:
    case CSS_PENDING_APPLICATION_RESET:
        // While a reset is under way or pending, a second reset or a park command is refused; the
        // completion report has to pass, since it reports the end of the reset.
        bProcessed = IsTypeIn(eType, {CMT_REQUEST_SHUTDOWN, CMT_RESET_DEVICE_COMPLETE, CMT_QUERY_HARDWARE_STATUS,
                                      CMT_QUERY_HARDWARE_STATUS_RESPONSE, CMT_UNSOLICITED_STATUS_DATA,
                                      CMT_CHECK_INTERFACE_REQUEST, CMT_REQUEST_STATUS, CMT_INF_HARDWARE_STATUS,
                                      CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED, CMT_INF_REPORT_GENERAL_STATUS});
        break;
    default:
        break;
    }
    if (bProcessed)
        return true;
    if (bTossed)
    {
        SetRequestBufferingStatus(1, 0, "Toss Current Messages", BNR_CONTROL_SOURCE_NAME, __LINE__);
        return false;
    }
    RejectCommand(pPacket);
    // A refused command starts no operation whose end would release the buffer, so it is released
    // here and the commands behind it get their turn.
    SetRequestBufferingStatus(1, 0, "Command Rejected", BNR_CONTROL_SOURCE_NAME, __LINE__);
    return false;
}

// Runs one message, new or replayed: it sets the answer connection, applies the state filter and
// the cash-in checks, and passes the message to the handler of its group. The handlers report back
// through the control state and the buffering flags, which the loop in ProcessControlInputMessage
// reads next; the result is 0 throughout.
int BnrControl::ProcessInputMessage(ControlMessagePacket* pPacket)
{
    // A replayed command is answered on the connection it came from.
    m_nAnswerConnection = pPacket->nLaneConnection > 0 ? pPacket->nLaneConnection : m_nGreetedConnection;
    const ControlMessageType eType = pPacket->eMessageType;
    // Set before the filter runs, so the message that brings the error is itself met with the
    // hardware status.
    if (eType == CMT_HARDWARE_INITIALIZATION_ERROR)
        SetControlStatus(CSS_ERROR_NON_RECOVERABLE_ERROR, BNR_CONTROL_SOURCE_NAME, __LINE__);
    if (!PassesStateFilter(pPacket))
        return 0;
    // An earlier run's cash-in the recovery left open is the only evidence of what it found:
    // no lane command opens, uses or ends the recycler's cash-in until a recovery keeps it.
    if (m_pBnrInterface != nullptr && m_pBnrInterface->CashInLeftOpen() &&
        IsTypeIn(eType, {CMT_START_CASH_TRANSACTION_CLIENT, CMT_RESUME_CASH_TRANSACTION, CMT_END_CASH_TRANSACTION_CLIENT,
                         CMT_ENABLE_ACCEPTOR_CLIENT}))
    {
        LogAndRecordFailure(BNR_CONTROL_SOURCE_NAME, __LINE__,
                            "Command %s Refused : the Recycler's Cash-In is Left Open, what the Recovery found cannot be Kept on File",
                            ReturnControlMessageTypeString(eType));
        SendRefusal(NoteRecyclerProtocol::REFUSAL_REJECTED, pPacket, NoteRecyclerProtocol::CashInLeftOpenDescription(eType));
        // Nothing was started for the refused command, so the commands behind it need not wait for
        // a result.
        SetRequestBufferingStatus(1, 0, "Command Refused", BNR_CONTROL_SOURCE_NAME, __LINE__);
        return 0;
    }

    if (m_pBnrInterface != nullptr && m_pBnrInterface->m_bMaxBillsAccepted &&
        IsTypeIn(eType, {CMT_START_CASH_TRANSACTION_CLIENT, CMT_END_CASH_TRANSACTION_CLIENT, CMT_ENABLE_ACCEPTOR_CLIENT,
                         CMT_DISABLE_ACCEPTOR_CLIENT}))
    {
        m_sWaitingOnResponse = "Pushing Message, MaxBill processing is Active";
        AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]:Adding Packet %s to Pending Message Que, Queued = %d",
               ReturnControlMessageTypeString(eType), GetPendingCount());
        AddPacketToPendingDataQueue(pPacket, true);
        SetRequestBufferingStatus(0, 1, "Message: Waiting on Max Bill Processsing", BNR_CONTROL_SOURCE_NAME, __LINE__);
    }

    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]Processing Message:%s, State:%s", ReturnControlMessageTypeString(eType),
           ReturnControlClassStatusString(m_eControlStatus));
    switch (eType)
    {
    case CMT_REQUEST_SHUTDOWN:
        // Only raises the request. The control loop goes on until gCloseDownControlThread is set.
        bShutdownApplicationRequested = true;
        // The tick count is cut to its last five digits: 1234567 prints as 34567.
        std::printf("BnrControl (%u): Shutdown Application, Set bShutdownApplicationRequested = true (T:%1lu)\n",
                    static_cast<unsigned>(__LINE__), ServerTickCount() % 100000);
        break;
    case CMT_REQUEST_AUDIT_REPORT:
    case CMT_RESET_DEVICE_BY_CLIENT:
    case CMT_PARK_RECYCLERS:
    case CMT_FLOAT_RECYCLERS_TO_CASHBOX:
    case CMT_EMPTY_RECYCLERS_TO_CASHBOX:
    case CMT_EMPTY_RECYCLERS_CLEAR_TOTALS:
    case CMT_EMPTY_CASHBOX_CLEAR_TOTAL:
    case CMT_CLIENT_COMMAND_COMPLETE:
    case CMT_RESET_DEVICE_COMPLETE:
    case CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED:
        ProcessDeviceCommandsFromClient(pPacket);
        break;
    case CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT:
    case CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT:
    case CMT_ENABLE_SEND_DETAILED_STATUS:
    case CMT_DISABLE_SEND_DETAILED_STATUS:
        ProcessConfigCommandsFromClient(pPacket);
        break;
    case CMT_CLIENT_CONNECTED:
    case CMT_CLIENT_DISCONNECTED:
        ProcessConfigCommandsFromClient(pPacket);
        ProcessStatusRequests(pPacket);
        break;
    case CMT_QUERY_HARDWARE_STATUS:
    case CMT_UNSOLICITED_STATUS_DATA:
    case CMT_CHECK_INTERFACE_REQUEST:
    case CMT_REQUEST_STATUS:
        ProcessStatusRequests(pPacket);
        break;
    case CMT_REQUEST_UPDATED_TOTALS:
        ProcessRequestUpdatedTotalsCommand(pPacket);
        break;
    case CMT_DISPENSE:
        ProcessDispenseCommand(pPacket);
        break;
    case CMT_HARDWARE_ERROR_RESET_REQUIRED:
        // Accepted during the start only. In a later state the message is recorded as a failure
        // and changes neither the state nor the buffering.
        if (m_eControlStatus == CSS_READY_TO_INITIALIZE)
        {
            SetControlStatus(CSS_ERROR_STATE_RESET_REQUIRED, BNR_CONTROL_SOURCE_NAME, __LINE__);
            // Lets go of the cash-in commands kept by HoldUntilReady. In the new state the filter
            // refuses them, so they do not wait for a start that has failed.
            SetRequestBufferingStatus(1, 0, "Message: CMT_HARDWARE_ERROR_RESET_REQUIRED", BNR_CONTROL_SOURCE_NAME, __LINE__);
        }
        else
        {
            LogAndRecordFailure(BNR_CONTROL_SOURCE_NAME, __LINE__,
                                "BnrControl::ProcessInputMessage() - Received CMT_HARDWARE_ERROR_RESET_REQUIRED while in state : %u : %s",
                                static_cast<unsigned>(m_eControlStatus), ReturnControlClassStatusString(m_eControlStatus));
        }
        break;
    case CMT_HARDWARE_INTERFACE_READY:
        if (m_eControlStatus == CSS_READY_TO_INITIALIZE)
        {
            // The order of these steps counts. The state comes first, because replayed commands
            // are judged by it; then the commands of departed lanes go, before the release could
            // run them; the greeting comes last, since the release would undo the hold it sets.
            SetControlStatus(CSS_IDLE_READY_FOR_COMMAND, BNR_CONTROL_SOURCE_NAME, __LINE__);
            // The commands held during the start run after the early lane's greeting (which
            // holds them until its status), or at once when there is no lane to greet.
            DropHeldCommandsOfLanesGone();
            SetRequestBufferingStatus(1, 0, "Interface Ready", BNR_CONTROL_SOURCE_NAME, __LINE__);
            GreetLaneThatCameEarly();
        }
        else
        {
            LogAndRecordFailure(BNR_CONTROL_SOURCE_NAME, __LINE__,
                                "BnrControl::ProcessInputMessage() - Received CMT_HARDWARE_INTERFACE_READY while in state : %u : %s",
                                static_cast<unsigned>(m_eControlStatus), ReturnControlClassStatusString(m_eControlStatus));
        }
        break;
    case CMT_PARK_RECYCLERS_FAILED:
    case CMT_PARK_RECYCLERS_COMPLETED:
        // A failed park is treated as an error that needs a reset, not as a return to the state
        // before it.
        SetControlStatus(eType == CMT_PARK_RECYCLERS_COMPLETED ? CSS_PARKED : CSS_ERROR_STATE_RESET_REQUIRED, BNR_CONTROL_SOURCE_NAME,
                         __LINE__);
        SendGeneralStatus(pPacket);
        SetRequestBufferingStatus(-1, -1, "Message: CMT_PARK_RECYCLERS_COMPLETED ( Do not Change Buffering )", BNR_CONTROL_SOURCE_NAME,
                                  __LINE__);
        break;
    case CMT_INF_REPORT_GENERAL_STATUS:
        // The suppression concerns the lane alone; the text still reaches the log.
        if (m_bSuppressStatusResponses)
            AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, ">>>>>>> Suppressed Status Response : %s", pPacket->pMessageText->c_str());
        else
            SendGeneralStatus(pPacket);
        SetRequestBufferingStatus(-1, -1, "Message: CMT_INF_REPORT_GENERAL_STATUS ( Do not Change Buffering )", BNR_CONTROL_SOURCE_NAME,
                                  __LINE__);
        break;
    default:
        // Two more ranges that rest on the order of the enum: cash transaction commands first,
        // then the answers and reports of the interface. A type in neither range leaves nothing
        // but the log line above.
        if (IsTypeBetween(eType, CMT_START_CASH_TRANSACTION_LOCAL, CMT_DISABLE_ACCEPTOR_CLIENT))
            ProcessCollectAndUpdateTotalsCommand(pPacket);
        else if (eType == CMT_QUERY_HARDWARE_STATUS_RESPONSE || IsTypeBetween(eType, CMT_COLLECT_STARTED, CMT_INF_MAX_BILLS_ACCEPTED))
            ProcessInterfaceResponses(pPacket);
        break;
    }
    return 0;
}

// Posts a shutdown request to the interface thread and polls its exit flag for a limited number of
// pauses. It returns either way, so a caller cannot take the return as proof that the thread has
// ended.
void BnrControl::ShutDownInterfaceThread()
{
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Shutdown the BNR Interface thread");
    ControlMessagePacketPtr pShutdown(NewControlMessagePacket(CMT_REQUEST_SHUTDOWN, SHUTDOWN_INTERFACE_TEXT));
    BnrInterface::AddInterfaceMessageAndSetEvent(pShutdown.get());
    pShutdown.reset();
    for (int nCycle = 0; nCycle < INTERFACE_EXIT_CYCLES; ++nCycle)
    {
        Sleep(DesignWait(EXIT_CYCLE_MS));
        if (BnrInterface::m_bBnrInterfaceThreadExited)
            break;
        AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "Waiting on Interface thread to exit. Cnt=%d", nCycle);
    }
}

void WakeControlThreadForCloseDown()
{
    // The close-down may be asked for before a control object exists, when the mutex and the
    // condition would still be uninitialised.
    CreateControlMessageSignal();
    // gCloseDownControlThread has to be set before this call. The waiting thread tests it under
    // this mutex, and a flag raised after the broadcast would go unnoticed until the next message
    // or timeout.
    pthread_mutex_lock(&m_BnrControlMessage_lock);
    pthread_cond_broadcast(&m_BnrControlMessage_cond);
    pthread_mutex_unlock(&m_BnrControlMessage_lock);
}

namespace
{
// Freed memory beyond this is given back at the control's next rest.
constexpr size_t FREED_WORTH_A_TRIM = 256 * 1024;

// What the heap hands out now, mapped blocks included.
size_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Both terms are needed: glibc counts blocks it obtained by mmap in hblkhd alone.
    return info.uordblks + info.hblkhd;
}
} // namespace

// Waits until the input queue holds a message or the close-down is asked for, at most 10 s;
// true when it timed out. The queue's length is the predicate: a message appended while the
// control thread was busy is never left waiting for another signal.
bool BnrControl::WaitForControlMessage()
{
    pthread_mutex_lock(&m_BnrControlMessage_lock);
    // An absolute time, computed once, so that wake-ups without a message do not prolong the wait.
    // It is monotonic like the condition, so a step of the wall clock neither shortens nor
    // stretches it.
    const timespec tsDeadline = MonotonicDeadlineAfter(DesignWait(CONTROL_MESSAGE_WAIT_MS));
    int nResult = 0;
    while (m_iControlInputQueRecords.load() == 0 && !gCloseDownControlThread)
    {
        nResult = pthread_cond_timedwait(&m_BnrControlMessage_cond, &m_BnrControlMessage_lock, &tsDeadline);
        // Leaves without testing the queue again. A message that arrives just as the time runs out
        // is still handled, because StartProcessing looks at the counts after a timeout too.
        if (nResult != 0)
            break;
    }
    if (nResult == 0)
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Wait on Control Message  : WAIT_OBJECT_0");
    else if (nResult == ETIMEDOUT)
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Wait on Control Message : WAIT_TIMEOUT");
    else
        LogAndRecordFailure(BNR_CONTROL_SOURCE_NAME, __LINE__, "pthread_cond_timedwait(m_BnrControlMessage_cond): %d UNKNOWN Response",
                            nResult);
    pthread_mutex_unlock(&m_BnrControlMessage_lock);
    // An error other than the timeout gives false as well; the caller then looks at the queue as
    // after a normal wake-up.
    return nResult == ETIMEDOUT;
}

// The control thread's loop: wait, drain the input queue, and give freed memory back when nothing
// is left to do. The close-down flag is tested between rounds, so a round that has begun still
// empties the input queue. After the loop the interface thread is asked to end.
int BnrControl::StartProcessing()
{
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Control Processing Started");
    bool bTrimWhenIdle = false;
    // The highest use seen at a rest since the last trim, against which later rests measure what
    // has been freed.
    size_t nMostInUse = HeapBytesInUse();
    for (int nLoop = 0; !gCloseDownControlThread; ++nLoop)
    {
        const bool bTimedOut = WaitForControlMessage();
        if (bTimedOut)
        {
            const int nInput = GetInputCount();
            const int nPending = GetPendingCount();
            const bool bIdle = (nInput == 0 && nPending == 0);
            // Commands still pending after a whole wait are worth a LogImportant line, with the
            // labels of the callers that set the hold; a plain idle timeout is logged as detail.
            AppLog(bIdle ? LogFinest : LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "ControlThread : Timeout, MsgCnt=%d/%d, %s:%s",
                   nInput, nPending, m_sLast_CheckForAndProcessPendingMessage_DisabledBy.c_str(),
                   m_sLast_BufferIncommingCommands_EnabledBy.c_str());
            // What the last work after a lane went freed late goes back at the first rest, and
            // so does what is freed after that (a gone lane's buffers let go by its connection's
            // threads): a rest that finds the heap handing out less than it did gives it back.
            if (bIdle)
            {
                const size_t nInUse = HeapBytesInUse();
                // The margin is 262144 bytes. With a mark of 10000000, a use of 9800000 gives
                // 10062144 and no trim, while 9700000 gives 9962144 and trims. Adding on the left
                // avoids the wrap-around that an unsigned subtraction would have when the use has
                // grown.
                if (bTrimWhenIdle || nInUse + FREED_WORTH_A_TRIM < nMostInUse)
                {
                    malloc_trim(0);
                    bTrimWhenIdle = false;
                    // The mark restarts at the present use; kept at the old height, it would make
                    // the same drop trim again at each rest.
                    nMostInUse = nInUse;
                }
                else
                    nMostInUse = std::max(nMostInUse, nInUse);
                continue;
            }
        }
        const int nInput = GetInputCount();
        // A wake-up may find nothing: the close-down was asked for, the packets were dropped with
        // their lane, or a timeout found only pending commands. Those are not replayed from here;
        // the replay runs behind a new input message.
        if (nInput == 0)
        {
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "No Data in the Control Input Queue = Queued:%d", 0);
            continue;
        }
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "ControlThread : Process Available Message MsgCnt=%d/%d", nInput,
               GetPendingCount());
        ProcessAvailableMessages();
        // The requests a lane that went left queued are handled or dropped: what they took is free.
        if (GetInputCount() == 0 && GetPendingCount() == 0 && m_pSocketClass != nullptr && m_pSocketClass->TakeLaneGone())
        {
            // TakeLaneGone stands last in the condition, so it is not called while either queue
            // still holds work, and the trim waits until that work is done.
            malloc_trim(0);
            bTrimWhenIdle = true;
            nMostInUse = HeapBytesInUse();
        }
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControlMain Sleep Loop=%d", nLoop);
    }
    AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "******** Closing Down Application ****** ");
    AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "******** Closing Down Application ****** ");
    if (m_pBnrInterface != nullptr)
        ShutDownInterfaceThread();
    return 0;
}

// Entry of the control thread: builds the control object and its workers, runs the loop until the
// close-down, gives the socket endpoint time to finish and reports its own end through
// gControlThreadExited. The argument is not used and the result is null.
void* BnrControlMain(void* /*pArgument*/)
{
    GetSystemTimeValue();
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Constructing Control Class");
    // Lives until the process exits, as do the endpoint and the interface object.
    BnrControl* pControl = new BnrControl();
    // The journal, the endpoint and the handlers must exist before the next call starts the
    // endpoint.
    pControl->InitializeWorkerClasses();
    pControl->StartupWorkerClasses();
    pControl->StartProcessing();
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControlMain Exiting");
    PrintProgressLine("BnrControl", __LINE__, "Waiting on Socket Class to Complete..");
    SocketClass* pSocket = pControl->GetSocketClass();
    // Looks before it sleeps, so an endpoint that is ready costs no pause. After the last of the
    // 240 cycles the thread goes on to its end even if the endpoint is not ready.
    for (int nCycle = 1; pSocket != nullptr && nCycle <= SOCKET_EXIT_CYCLES; ++nCycle)
    {
        if (pSocket->IsSocketClassReadyToBeClosed(false))
            break;
        PrintProgressLine("BnrControl", __LINE__, "Waiting on Socket Class Shutdown. %d of %d...", nCycle, SOCKET_EXIT_CYCLES);
        Sleep(DesignWait(EXIT_CYCLE_MS));
    }
    Sleep(DesignWait(BNR_CONTROL_EXIT_PAUSE_MS));
    // Set last: a thread that sees it knows that the control thread has finished with the control
    // object and the endpoint.
    gControlThreadExited = true;
    return nullptr;
}
