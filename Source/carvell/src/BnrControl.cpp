#include "BnrControl.h"

#include <cerrno>
#include <ctime>

#include "AppLogging.h"
#include "ServerSupport.h"
#include "carvell.h"

std::atomic<BnrControl*> BnrControl::pControlClassPtr(nullptr);
ControlClassStatus BnrControl::m_eControlStatus = CSS_UNINITIALIZED;
ControlClassStatus BnrControl::m_eControlStatusPrior = CSS_UNINITIALIZED;
zelkString BnrControl::m_sWaitingOnResponse;
bool BnrControl::m_bCheckForAndProcessPendingMessage = true;
bool BnrControl::m_bBufferIncommingCommands = false;
zelkString BnrControl::m_sLast_CheckForAndProcessPendingMessage_DisabledBy;
zelkString BnrControl::m_sLast_BufferIncommingCommands_EnabledBy;
pthread_mutex_t BnrControl::m_ControlInputQueue_lock;

pthread_mutex_t m_BnrControlMessage_lock;
pthread_cond_t m_BnrControlMessage_cond;

namespace
{

const char BNR_CONTROL_SOURCE_NAME[] = "src/BnrControl";
// The role of the socket endpoint that serves the lane.
const char SOCKET_ROLE[] = "Server";

const unsigned long CONTROL_MESSAGE_WAIT_MS = 10000;
const unsigned long BNR_CONTROL_EXIT_PAUSE_MS = 500;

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

const char* BoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

// One wait for a signal of the control-message condition; true when it timed out.
bool WaitForControlMessage()
{
    pthread_mutex_lock(&m_BnrControlMessage_lock);
    const timespec tsDeadline = MonotonicDeadlineAfter(DesignWait(CONTROL_MESSAGE_WAIT_MS));
    const int nResult = pthread_cond_timedwait(&m_BnrControlMessage_cond, &m_BnrControlMessage_lock, &tsDeadline);
    if (nResult == 0)
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Wait on Control Message  : WAIT_OBJECT_0");
    else if (nResult == ETIMEDOUT)
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Wait on Control Message : WAIT_TIMEOUT");
    else
        LogAndRecordFailure(BNR_CONTROL_SOURCE_NAME, __LINE__, "pthread_cond_timedwait(m_BnrControlMessage_cond): %d UNKNOWN Response",
                            nResult);
    pthread_mutex_unlock(&m_BnrControlMessage_lock);
    return nResult == ETIMEDOUT;
}

} // namespace

BnrControl::BnrControl()
{
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControl::BnrControl() eControlStatus %u : %s",
           static_cast<unsigned>(m_eControlStatus), ReturnControlClassStatusString(m_eControlStatus));
    m_sWaitingOnResponse = "Startup";
    pthread_mutex_init(&m_ControlInputQueue_lock, nullptr);
    // The control loop's wait is measured on the monotonic clock.
    CreateMonotonicCondition(&m_BnrControlMessage_lock, &m_BnrControlMessage_cond);
    SetControlStatus(CSS_CONSTRUCTED, BNR_CONTROL_SOURCE_NAME, __LINE__);
    SetControlStatus(CSS_READY_TO_INITIALIZE, BNR_CONTROL_SOURCE_NAME, __LINE__);
    // Published last: other threads post to the object as soon as they see it.
    pControlClassPtr = this;
}

BnrControl::~BnrControl()
{
    m_eControlStatus = CSS_EXITED;
    BnrControl* pThis = this;
    pControlClassPtr.compare_exchange_strong(pThis, nullptr);
}

const char* BnrControl::ReturnControlClassStatusString(ControlClassStatus eStatus)
{
    if (eStatus >= CSS_CRITICAL_ERROR && eStatus <= CSS_EXITED)
        return CONTROL_STATUS_NAMES[eStatus - CSS_CRITICAL_ERROR];
    return "Undefined ControlClassStatus";
}

void BnrControl::SetControlStatus(ControlClassStatus eStatus, const char* szSourceFile, int nLine)
{
    m_eControlStatusPrior = m_eControlStatus;
    m_eControlStatus = eStatus;
    AppLog(LogNormal, szSourceFile, nLine, "[PM]SetControlStatus() - State Change from %s to %s",
           ReturnControlClassStatusString(m_eControlStatusPrior), ReturnControlClassStatusString(m_eControlStatus));
}

void BnrControl::LockInputQueue() const
{
    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "Locking Mutex: m_ControlInputQueue_lock");
    pthread_mutex_lock(&m_ControlInputQueue_lock);
}

void BnrControl::UnlockInputQueue() const
{
    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "UnLocking Mutex: m_ControlInputQueue_lock");
    pthread_mutex_unlock(&m_ControlInputQueue_lock);
}

int BnrControl::GetInputCount() const
{
    LockInputQueue();
    const int nCount = m_iControlInputQueRecords;
    UnlockInputQueue();
    return nCount;
}

int BnrControl::GetPendingCount() const
{
    LockInputQueue();
    const int nCount = m_iControlPendingQueRecords;
    UnlockInputQueue();
    return nCount;
}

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
    ControlMessagePacketPtr pCopy(CopyControlMessagePacket(*pPacket));

    pControl->LockInputQueue();
    pControl->m_qControlInputQue.push_back(std::move(pCopy));
    ++pControl->m_iControlInputQueRecords;
    const int nQueued = static_cast<int>(pControl->m_qControlInputQue.size());
    pControl->UnlockInputQueue();
    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "Added Packet to Control Input Queue = Queued:%d, '%s'", nQueued,
           pPacket->pMessageText->c_str());

    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "Locking Mutex: m_BnrControlMessage_lock");
    pthread_mutex_lock(&m_BnrControlMessage_lock);
    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "Signaling Condition: m_BnrControlMessage_cond");
    pthread_cond_signal(&m_BnrControlMessage_cond);
    AppLog(LogFine, BNR_CONTROL_SOURCE_NAME, __LINE__, "UnLocking Mutex: m_BnrControlMessage_lock");
    pthread_mutex_unlock(&m_BnrControlMessage_lock);
    return 0;
}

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
    queue.pop_front();
    UnlockInputQueue();
    return true;
}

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

int BnrControl::ProcessControlInputMessage(ControlMessagePacket* pPacket)
{
    SetRequestBufferingStatus(-1, -1, "ProcessControlInputMessage():Start", BNR_CONTROL_SOURCE_NAME, __LINE__);
    if (pPacket->eMessageType == CMT_XML_UNKNOWN)
        ParseUnKnownXMLPacketType(pPacket);
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "[PM]~CPQR:%0d~Message Received from Input Que:%s, State:%s",
           GetPendingCount(), ReturnControlMessageTypeString(pPacket->eMessageType),
           ReturnControlClassStatusString(m_eControlStatus));
    return 0;
}

int BnrControl::StartProcessing()
{
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Control Processing Started");
    for (int nLoop = 0; !gCloseDownControlThread; ++nLoop)
    {
        const bool bTimedOut = WaitForControlMessage();
        if (bTimedOut)
        {
            const int nInput = GetInputCount();
            const int nPending = GetPendingCount();
            const bool bIdle = (nInput == 0 && nPending == 0);
            AppLog(bIdle ? LogFinest : LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "ControlThread : Timeout, MsgCnt=%d/%d, %s:%s",
                   nInput, nPending, m_sLast_CheckForAndProcessPendingMessage_DisabledBy.c_str(),
                   m_sLast_BufferIncommingCommands_EnabledBy.c_str());
            if (bIdle)
                continue;
        }
        const int nInput = GetInputCount();
        if (nInput == 0)
        {
            AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "No Data in the Control Input Queue = Queued:%d", 0);
            continue;
        }
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "ControlThread : Process Available Message MsgCnt=%d/%d", nInput,
               GetPendingCount());
        // One record serves every fetch; it is freed when the queue is empty.
        ControlMessagePacketPtr pMessage(NewControlMessagePacket(CMT_UNKNOWN, "Empty"));
        while (GetNextMessageFromControlQueue('I', pMessage.get()))
            ProcessControlInputMessage(pMessage.get());
        AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControlMain Sleep Loop=%d", nLoop);
    }
    AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "******** Closing Down Application ****** ");
    AppLog(LogImportant, BNR_CONTROL_SOURCE_NAME, __LINE__, "******** Closing Down Application ****** ");
    return 0;
}

void* BnrControlMain(void* /*pArgument*/)
{
    GetSystemTimeValue();
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "Constructing Control Class");
    // Lives until the process exits.
    BnrControl* pControl = new BnrControl();
    pControl->StartProcessing();
    AppLog(LogNormal, BNR_CONTROL_SOURCE_NAME, __LINE__, "BnrControlMain Exiting");
    Sleep(DesignWait(BNR_CONTROL_EXIT_PAUSE_MS));
    gControlThreadExited = true;
    return nullptr;
}
