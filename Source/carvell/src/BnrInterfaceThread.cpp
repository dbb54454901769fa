// BnrInterface's interface thread: the start-up with its report to the control thread, the
// idle loop, the one wait that also takes the commands in, and the processing of a command.
#include "BnrInterface.h"

#include <cerrno>
#include <string>

#include "AppLogging.h"
#include "NoteRecyclerProtocol.h"
#include "ServerSupport.h"
#include "carvell.h"

namespace
{

const char INTERFACE_THREAD_SOURCE[] = "src/BnrInterface";
const unsigned long IDLE_WAIT_MS = 2500;
const unsigned long WAIT_SLICE_MS = 1000;
const uint32_t DEADLINE_MARGIN_MS = 10;
const unsigned long SHUTDOWN_PAUSE_MS = 500;
const int WAIT_OBJECT_0 = 0;
const int WAIT_TIMEOUT = 258;

// True while the interface thread holds m_BnrInterfaceQueue_lock inside the wait; every way
// out releases it. Only the interface thread runs the wait.
bool bCriticalSectionHeld = false;

void ReleaseQueueLockIfHeld()
{
    if (bCriticalSectionHeld)
    {
        bCriticalSectionHeld = false;
        pthread_mutex_unlock(&m_BnrInterfaceQueue_lock);
    }
}

// What a wait had armed, kept while a command it processes runs a wait of its own.
struct ArmedWait
{
    uint32_t ulTimeoutInMs;
    uint32_t ulTimeoutExpiry;
    bool bCompleted;
    int32_t nAwaitedId;
};

} // namespace

// ---- The thread

int BnrInterface::BnrInterfaceThreadMain(void* pInstance)
{
    BnrInterface& bnr = *static_cast<BnrInterface*>(pInstance);
    AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "BnrInterfaceThreadMain Started...");
    if (!bnr.m_bNonRecoverableHardwareError)
    {
        const int nOpen = bnr.InitializeHardware("Initialize");
        if (nOpen < 0)
        {
            zelkString strText;
            strText.Format("Error InitializeHardware() - Rtn = %d", nOpen);
            AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "%s", strText.c_str());
            LogApplicationFailure(strText);
        }
        if (!bnr.m_bNonRecoverableHardwareError && bnr.m_eInterfaceStatus != BNR_INITIALIZATION_ERROR)
        {
            if (bnr.QueryAndReportHardwareStatus("Initialize") != 0)
            {
                if (bnr.m_eInterfaceStatus != BNR_NOT_INITIALIZED)
                    bnr.SetCriticalError();
                LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error QueryAndReportHardwareStatus : Interface Status = %s",
                                    ConvertBnrInterfaceStatusToString(bnr.m_eInterfaceStatus));
            }
            if (bnr.m_eInterfaceStatus != BNR_CRITICAL_ERROR &&
                bnr.ImplementHardwareInterfaceRecoveryProcedures("Initialize", false) != 0)
            {
                bnr.SetCriticalError();
                LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error Requesting Initial Status : Interface Status = %s",
                                    ConvertBnrInterfaceStatusToString(bnr.m_eInterfaceStatus));
            }
        }
    }
    if (!bnr.m_bHardwareConfigurationUpdated && !bnr.m_bNonRecoverableHardwareError && !bnr.m_bHardwareError &&
        bnr.UpdateBNRHardwareConfiguration("") != 0)
    {
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Error UpdateBNRHardwareConfiguration()");
        LogApplicationFailure("Error UpdateBNRHardwareConfiguration()");
    }
    bnr.SendStartupReport();
    UpdatePropertiesFile("Status", "Setting Configuration Data", "Status");
    UpdatePropertiesFile("Status", "Running", "Status");

    for (;;)
    {
        if (m_BNR_InterfaceShutdown)
        {
            AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Interface Shutdown,  Exiting Interface Thread");
            break;
        }
        bnr.RunIdlePass();
    }
    UpdatePropertiesFile("Status", "Closing", "Status");
    m_bBnrInterfaceThreadExited = true;
    return 0;
}

void BnrInterface::SendDeviceStatusEvent(ControlMessageType eType, const char* szEventType, const zelkString& strAppended)
{
    ReportToControl(eType, NoteRecyclerProtocol::EventMessage(szEventType, strAppended));
}

void BnrInterface::SendStartupReport()
{
    switch (m_eInterfaceStatus.load())
    {
    case BNR_READY_FOR_COMMAND:
    case BNR_INITIALIZING:
        AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "Sending Interface Ready");
        SendDeviceStatusEvent(CMT_HARDWARE_INTERFACE_READY, NoteRecyclerProtocol::EVENT_HARDWARE_INTERFACE_READY, "");
        if (m_bSendHardwareUpdateToClient && QueryAndReportHardwareStatus("SendHardwareUpdateToChildApplication") != 0)
        {
            LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error QueryAndReportHardwareStatus");
            SetCriticalError();
        }
        break;
    case BNR_INITIALIZATION_ERROR:
    {
        zelkString strWarnings;
        FormatWarningAndErrorData(strWarnings, false);
        SendDeviceStatusEvent(CMT_HARDWARE_INITIALIZATION_ERROR, NoteRecyclerProtocol::EVENT_HARDWARE_INTERFACE_ERROR, strWarnings);
        break;
    }
    case BNR_HARDWARE_ERROR_RESET_REQUIRED:
    {
        AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "Sending Reset Required for Interface Ready");
        CheckForAndFormatHardwareError();
        pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
        const zelkString strErrors = m_sHardwareErrors;
        pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
        SendDeviceStatusEvent(CMT_HARDWARE_ERROR_RESET_REQUIRED, NoteRecyclerProtocol::EVENT_HARDWARE_INTERFACE_ERROR, strErrors);
        break;
    }
    case BNR_CRITICAL_ERROR:
        LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error BnrInterfaceThreadMain(): Critical Error Detected");
        break;
    default:
        break;
    }
}

void BnrInterface::RunIdlePass()
{
    if (m_bNonRecoverableHardwareError)
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, ">>>>>>>>>> m_bNonRecoverableHardwareError = TRUE <<<<<<<<<<");
    else if (m_bDeviceNotOnLine && !m_bAutoResetDisabled && m_bDeviceStatusChanged && m_bDeviceOffLine)
    {
        m_bDeviceStatusChanged = false;
        ReportToControl(CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED,
                        NoteRecyclerProtocol::GeneralStatusText("CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED"));
    }
    SetCompletionTimeout(IDLE_WAIT_MS, "Main Idle Loop", false);
    const int nResult = WaitMessageOrCommandTimeout("Main Idle Loop", __LINE__);
    if (nResult == WAIT_OBJECT_0)
        AppLog(LogFinest, INTERFACE_THREAD_SOURCE, __LINE__, "WaitMessageOrCommandTimeout() : WAIT_OBJECT_0 : %d", nResult);
    else if (nResult == WAIT_TIMEOUT)
        AppLog(LogFinest, INTERFACE_THREAD_SOURCE, __LINE__, "WaitMessageOrCommandTimeout() : WAIT_TIMEOUT : %d", nResult);
}

// ---- The wait

int BnrInterface::WaitMessageOrCommandTimeout(zelkString strCaller, int nLine)
{
    BnrInterface& bnr = *pInterfaceClassPtr.load();
    ControlMessagePacketPtr pWorking(NewControlMessagePacket(CMT_UNKNOWN, ""));
    AppLog(LogFinest, INTERFACE_THREAD_SOURCE, __LINE__, "---- >>> WaitMessageOrCommandTimeout(%s,%d): m_TimeoutInMs = %lu",
           strCaller.c_str(), nLine, static_cast<unsigned long>(bnr.m_TimeoutInMs));
    int nResult = 0;
    for (;;)
    {
        if (!bCriticalSectionHeld)
        {
            bCriticalSectionHeld = true;
            pthread_mutex_lock(&m_BnrInterfaceQueue_lock);
        }
        if (nResult == WAIT_TIMEOUT)
        {
            if (bnr.m_InterfaceQueue.empty())
            {
                AppLog(LogFinest, INTERFACE_THREAD_SOURCE, __LINE__, "No Data in Queue: %lu.", static_cast<unsigned long>(bnr.m_TimeoutInMs));
                break;
            }
            AppLog(LogFine, INTERFACE_THREAD_SOURCE, __LINE__, "WaitMessageOrCommandTimeout(): Data in Queue on Timeout");
        }
        pWorking->eMessageType = CMT_UNKNOWN;
        pWorking->pMessageText->clear();
        bool bFailedWait = false;
        if (!bnr.m_InterfaceQueue.empty())
        {
            CopyControlMessagePacketInto(*bnr.m_InterfaceQueue.front(), *pWorking);
            AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "  Packet Received in BNR Interface Queue, Type:%s:'%s'",
                   ReturnControlMessageTypeString(pWorking->eMessageType), pWorking->pMessageText->c_str());
            bnr.m_InterfaceQueue.pop_front();
        }
        else
        {
            ReleaseQueueLockIfHeld();
            if (bnr.m_bCurrentOpertaionCompleted)
            {
                AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "Operation Completed : m_bCurrentOpertaionCompleted ( No Timeout )");
                nResult = WAIT_OBJECT_0;
                break;
            }
            const uint32_t ulNow = GetSystemTimeValue();
            const uint32_t ulExpiry = bnr.m_ulTimeoutExpiry;
            // Wrapping arithmetic: the clock is 32 bits of milliseconds.
            if (static_cast<int32_t>(ulNow - (ulExpiry - DEADLINE_MARGIN_MS)) >= 0)
            {
                AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "WaitForSingleObject() : WAIT_TIMEOUT");
                nResult = WAIT_TIMEOUT;
                continue;
            }
            AppLogLockTrace(INTERFACE_THREAD_SOURCE, __LINE__, "Locking Mutex: m_BnrInterfaceMessage_lock");
            pthread_mutex_lock(&m_BnrInterfaceMessage_lock);
            AppLogLockTrace(INTERFACE_THREAD_SOURCE, __LINE__, "Mutex LOCKED: m_BnrInterfaceMessage_lock");
            AppLog(LogFine, INTERFACE_THREAD_SOURCE, __LINE__, "WaitMessageOrCommandTimeout(): Waiting for %lu",
                   static_cast<unsigned long>(ulExpiry - ulNow));
            AppLog(LogFine, INTERFACE_THREAD_SOURCE, __LINE__, "WaitMessageOrCommandTimeout(): Line = %lu", static_cast<unsigned long>(nLine));
            AppLog(LogFine, INTERFACE_THREAD_SOURCE, __LINE__,
                   "pthread_cond_timedwait(&m_BnrInterfaceMessage_cond, &m_BnrInterfaceMessage_lock ...");
            // One slice on the monotonic clock: a step of the wall clock neither stretches nor cuts it.
            const timespec tsSliceEnd = MonotonicDeadlineAfter(DesignWait(WAIT_SLICE_MS));
            nResult = pthread_cond_timedwait(&m_BnrInterfaceMessage_cond, &m_BnrInterfaceMessage_lock, &tsSliceEnd);
            AppLog(LogFine, INTERFACE_THREAD_SOURCE, __LINE__, "WaitMessageOrCommandTimeout(): Line = %lu", static_cast<unsigned long>(nLine));
            AppLogLockTrace(INTERFACE_THREAD_SOURCE, __LINE__, "UnLocking Mutex: m_BnrInterfaceMessage_lock");
            pthread_mutex_unlock(&m_BnrInterfaceMessage_lock);
            if (nResult == 0)
            {
                AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "WaitForSingleObject(hInterfaceMessageAvailable) : WAIT_OBJECT_0");
                continue;
            }
            if (nResult == ETIMEDOUT)
            {
                AppLog(LogFine, INTERFACE_THREAD_SOURCE, __LINE__, "WaitForSingleObject(hInterfaceMessageAvailable) : WAIT_TIMEOUT");
                continue;
            }
            LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "pthread_cond_timedwait(m_BnrInterfaceMessage_cond): %d UNKNOWN Response",
                                nResult);
            bFailedWait = true;
        }

        ReleaseQueueLockIfHeld();
        // A command may run a wait of its own; this wait's deadline, awaited id and completion
        // come back afterwards, and a completion of its operation seen meanwhile counts.
        const ArmedWait armed = {bnr.m_TimeoutInMs, bnr.m_ulTimeoutExpiry, bnr.m_bCurrentOpertaionCompleted,
                                 bnr.m_BnrResult_ForceCompletionTimeoutValue};
        bool bControlBack = false;
        bnr.ProcessInterfaceCommand(pWorking.get(), bControlBack);
        bnr.m_TimeoutInMs = armed.ulTimeoutInMs;
        bnr.m_ulTimeoutExpiry = armed.ulTimeoutExpiry;
        if (armed.nAwaitedId != 0 && bnr.m_BnrResult_ForceCompletionTimeoutValue != armed.nAwaitedId &&
            bnr.TakeRememberedCompletion(armed.nAwaitedId))
        {
            bnr.m_BnrResult_ForceCompletionTimeoutValue = 0;
            bnr.m_bCurrentOpertaionCompleted = true;
        }
        else if (bnr.m_BnrResult_ForceCompletionTimeoutValue != armed.nAwaitedId)
        {
            bnr.m_BnrResult_ForceCompletionTimeoutValue = armed.nAwaitedId;
            bnr.m_bCurrentOpertaionCompleted = armed.bCompleted;
        }
        if (bControlBack)
        {
            AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Returning Control Back to Caller on Message Received");
            break;
        }
        if (bFailedWait)
            break;
    }
    ReleaseQueueLockIfHeld();
    return nResult;
}

// ---- Command processing

int BnrInterface::ProcessInterfaceCommand(ControlMessagePacket* pPacket, bool& bControlBack)
{
    bControlBack = false;
    if (pPacket->eMessageType == CMT_XML_UNKNOWN)
        ParseUnKnownXMLPacketType(pPacket);
    const ControlMessageType eType = pPacket->eMessageType;
    AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "INF:Processing Message Type : %d, %s", static_cast<int>(eType),
           ReturnControlMessageTypeString(eType));
    AppLog(LogXmlTrace, INTERFACE_THREAD_SOURCE, __LINE__, "INF:Processing Message Type : %d, %s", static_cast<int>(eType),
           ReturnControlMessageTypeString(eType));
    switch (eType)
    {
    case CMT_REQUEST_SHUTDOWN:
        bControlBack = true;
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Processing Message:  CMT_REQUEST_SHUTDOWN");
        Sleep(DesignWait(SHUTDOWN_PAUSE_MS));
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "BnrInterface:: Calling bnr_Close()");
        m_BnrResult = bnr_Close();
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "BnrInterface: - bnr_Close() m_BnrResult = %s",
               BnrResultText(m_BnrResult).c_str());
        m_BNR_InterfaceShutdown = true;
        break;
    case CMT_REQUEST_AUDIT_REPORT:
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "%s", std::string(52, '*').c_str());
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "****** Creating BNR_AuditReport.XML Log *****");
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "%s", std::string(52, '*').c_str());
        break;
    case CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT:
        m_bAutoResetDisabled = false;
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Auto Reset Enabled by Command: CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT");
        break;
    case CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT:
        m_bAutoResetDisabled = true;
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Auto Reset Disabled by Command: CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT");
        break;
    case CMT_ENABLE_SEND_DETAILED_STATUS:
        m_bSendDetailedStatus = true;
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Send Detailed Status Enabled by Command: CMT_ENABLE_SEND_DETAILED_STATUS");
        break;
    case CMT_DISABLE_SEND_DETAILED_STATUS:
        m_bSendDetailedStatus = false;
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Send Detailed Status Disabled by Command: CMT_DISABLE_SEND_DETAILED_STATUS");
        break;
    case CMT_RESET_DEVICE_BY_CLIENT:
    case CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED:
        BNRProcessResetRequest(eType);
        break;
    case CMT_PARK_RECYCLERS:
    {
        const int nResult = BNRProcessParkRequest(eType);
        if (nResult != 0)
            LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error BNRProcessParkRequest(): Rtn = %d", nResult);
        break;
    }
    case CMT_FLOAT_RECYCLERS_TO_CASHBOX:
    case CMT_EMPTY_RECYCLERS_TO_CASHBOX:
    case CMT_EMPTY_RECYCLERS_CLEAR_TOTALS:
    case CMT_EMPTY_CASHBOX_CLEAR_TOTAL:
        BNRProcessClientRequests(eType);
        break;
    case CMT_CLIENT_CONNECTED:
    case CMT_CLIENT_DISCONNECTED:
    {
        const bool bConnected = (eType == CMT_CLIENT_CONNECTED);
        m_bClientConnected = bConnected;
        m_bSendHardwareUpdateToClient = bConnected;
        pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
        m_sLastHardwareStatusReport.clear();
        pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
        m_bSendDetailedStatus = false;
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Send Detailed Status Disabled by %s", ReturnControlMessageTypeString(eType));
        m_bAutoResetDisabled = false;
        AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Auto Reset Enabled by %s", ReturnControlMessageTypeString(eType));
        break;
    }
    case CMT_QUERY_HARDWARE_STATUS:
    {
        const int nResult = QueryAndReportHardwareStatus("CMT_QUERY_HARDWARE_STATUS");
        if (nResult != 0)
        {
            LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error %d QueryAndReportHardwareStatus()", nResult);
            SetCriticalError();
        }
        AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "Sending CMT_QUERY_HARDWARE_STATUS_RESPONSE on Request Type \"%s\"",
               "ProcessInterfaceCommand():CMT_QUERY_HARDWARE_STATUS_RESPONSE");
        ReportToControl(CMT_QUERY_HARDWARE_STATUS_RESPONSE, "");
        break;
    }
    case CMT_START_CASH_TRANSACTION_LOCAL:
    case CMT_START_CASH_TRANSACTION_CLIENT:
        BNRStartCashInputTransaction(false, false);
        break;
    case CMT_END_CASH_TRANSACTION_LOCAL:
    case CMT_END_CASH_TRANSACTION_CLIENT:
        BNREndCashInputTransaction(false);
        break;
    case CMT_RESUME_CASH_TRANSACTION:
        LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "***** CMT_RESUME_CASH_TRANSACTION *****");
        BNRStartCashInputTransaction(false, true);
        break;
    case CMT_ENABLE_ACCEPTOR_LOCAL:
    case CMT_ENABLE_ACCEPTOR_CLIENT:
    {
        const int nResult = BNREnableCollector();
        if (nResult != 0)
            AppLog(LogImportant, INTERFACE_THREAD_SOURCE, __LINE__, "Error BNREnableCollector(): Rtn = %d", nResult);
        break;
    }
    case CMT_DISABLE_ACCEPTOR_LOCAL:
    case CMT_DISABLE_ACCEPTOR_CLIENT:
    {
        const int nResult = BNRCancel(false);
        if (nResult != 0)
            LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error BNRCancel(): Rtn = %d", nResult);
        break;
    }
    case CMT_REQUEST_UPDATED_TOTALS:
        if (!m_bHardwareConfigurationUpdated && !m_bHardwareError && !m_bNonRecoverableHardwareError)
            UpdateConfigurationOn("CMT_REQUEST_UPDATED_TOTALS");
        BNRProcessRequestUpdatedTotals();
        break;
    case CMT_DISPENSE:
    {
        int nAmount = 0;
        if (!ExtractNumericValueFromXMLString(*pPacket->pMessageText, "<Amount>", "</Amount>", nAmount))
        {
            LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__, "Error ExtractNumericValueFromXMLString(): Source='%s'",
                                pPacket->pMessageText->c_str());
            nAmount = 0;
        }
        if (nAmount <= 99)
            AppLog(LogError, INTERFACE_THREAD_SOURCE, __LINE__, "BnrInterface::ProcessInterfaceCommand() Invalid Dispense Amout : %d", nAmount);
        BNRDispenseCash(nAmount);
        break;
    }
    default:
        break;
    }
    return 0;
}

int BnrInterface::BNRProcessRequestUpdatedTotals()
{
    AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "BNRProcessRequestUpdatedTotals( CMT_REQUEST_UPDATED_TOTALS )");
    const int nResult = QueryAndReportHardwareStatus("SendHardwareUpdateToChildApplication");
    if (nResult != 0)
    {
        LogAndRecordFailure(INTERFACE_THREAD_SOURCE, __LINE__,
                            "Error %d QueryAndReportHardwareStatus( SendHardwareUpdateToChildApplication ) :: CMT_REQUEST_UPDATED_TOTALS",
                            nResult);
        SetCriticalError();
    }
    AppLog(LogNormal, INTERFACE_THREAD_SOURCE, __LINE__, "Sending CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE");
    ReportToControl(CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE, "");
    return 0;
}
