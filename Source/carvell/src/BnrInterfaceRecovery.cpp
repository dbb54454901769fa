// The recovery procedure that brings the recycler back into a usable state (at start-up, on
// a key-lock or door condition, on the client's reset), and the reset request that runs it.
// Interface thread only.
#include "BnrInterface.h"

#include <cstring>

#include "AppLogging.h"
#include "ServerSupport.h"
#include "carvell.h"

namespace
{

const char RECOVERY_SOURCE[] = "src/BnrInterface";
const char RECOVERY_PREFIX[] = "BnrInterface::ImplementHardwareInterfaceRecoveryProcedures() - ";
const char RECOVERY_CALLER[] = "ImplementHardwareInterfaceRecoveryProcedures";
const unsigned long RECOVERY_RESET_TIMEOUT_MS = 120000;
const unsigned long RECOVERY_CASH_IN_START_TIMEOUT_MS = 1000;
const unsigned long RECOVERY_CASH_IN_END_TIMEOUT_MS = 5000;
const unsigned long RECOVERY_CANCEL_TIMEOUT_MS = 2500;
const int RECOVERY_STATUS_WAIT_TIMEOUT = 258;

// The recovery's own status record, zeroed before each read.
T_BnrBaseStatus ls_RecoveryBnrBaseStatus;

// "%u, 0x%04X : %s" of a device or shutter status word.
zelkString CashModuleStatusText(uint32_t ulStatus)
{
    zelkString strText;
    strText.Format("%u, 0x%04X : %s", ulStatus, ulStatus & 0xFFFFu, BnrInterface::ReturnBnrCashModuleStatusString(ulStatus));
    return strText;
}

} // namespace

void BnrInterface::SetInterfaceStatus(BNRInfStatus eStatus)
{
    m_eInterfaceStatus = eStatus;
    AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "Setting Interface Status to : %s", ConvertBnrInterfaceStatusToString(eStatus));
}

bool BnrInterface::StartRecoveryReset(bool bRecordFailure)
{
    const int32_t nResult = StartAwaitedOperation(RECOVERY_RESET_TIMEOUT_MS, "bnr_Reset()", bnr_Reset, __LINE__);
    if (nResult < 0)
    {
        if (bRecordFailure)
            LogAndRecordFailure(RECOVERY_SOURCE, __LINE__, "%sbnr_Reset() m_BnrResult = %s", RECOVERY_PREFIX,
                                BnrResultText(nResult).c_str());
        else
            AppLog(LogError, RECOVERY_SOURCE, __LINE__, "%sbnr_Reset() m_BnrResult = %s", RECOVERY_PREFIX,
                   BnrResultText(nResult).c_str());
        return false;
    }
    m_bRecoveryResetStarted = true;
    WaitMessageOrCommandTimeout(RECOVERY_CALLER, __LINE__);
    return true;
}

void BnrInterface::CloseStuckCashIn(bool& bCritical)
{
    // Notes an earlier run took and died before it journaled are known only from the end
    // of the cash-in it left open.
    if (m_bStartupRecoveryRunning || m_bCashInLeftOpen)
        m_bCheckNextCashInEnd = true;
    // An id of 0 is a started operation like any other; only a refusal fails.
    const int32_t nResult = StartAwaitedOperation(RECOVERY_CASH_IN_END_TIMEOUT_MS, "bnr_CashInEnd()", bnr_CashInEnd, __LINE__);
    if (nResult >= 0)
    {
        WaitMessageOrCommandTimeout(RECOVERY_CALLER, __LINE__);
        return;
    }
    LogAndRecordFailure(RECOVERY_SOURCE, __LINE__, "BnrInterface::bnr_CashInEnd() m_BnrResult = %s", BnrResultText(nResult).c_str());
    SetInterfaceStatus(BNR_CRITICAL_ERROR);
    bCritical = true;
}

void BnrInterface::CheckForStuckCashIn(uint32_t ulShutterStatus, bool& bCritical)
{
    AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sRecovery shutterStatus = %s", RECOVERY_PREFIX,
           CashModuleStatusText(ulShutterStatus).c_str());
    AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sChecking for BNR stuck in Cash Entry", RECOVERY_PREFIX);
    m_OpComplete_BnrResult = -1;
    AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sCalling bnr_CashInStart()", RECOVERY_PREFIX);
    const int32_t nStart =
        StartAwaitedOperation(RECOVERY_CASH_IN_START_TIMEOUT_MS, "bnr_CashInStart()", bnr_CashInStart, __LINE__);
    if (nStart >= 0)
    {
        // No cash-in was open: one an earlier run's recovery ended is over, its reconcile
        // filed before that end is settled when the start completes.
        const int nWait = WaitMessageOrCommandTimeout(RECOVERY_CALLER, __LINE__);
        if (nWait != 0)
            AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "Did not get a Complete to the bnr_CashInStart() : %d", nWait);
        AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sCalling bnr_CashInEnd()", RECOVERY_PREFIX);
        CloseStuckCashIn(bCritical);
        return;
    }
    AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sbnr_CashInStart() m_BnrResult = %s", RECOVERY_PREFIX,
           BnrResultText(nStart).c_str());
    if (nStart != -XFS_E_CDR_CASHIN_ACTIVE && nStart != -XFS_E_ILLEGAL)
    {
        LogAndRecordFailure(RECOVERY_SOURCE, __LINE__, "BnrInterface:: No Recovery Plan for bnr_CashInStart() Result = %s",
                            BnrResultText(nStart).c_str());
        return;
    }
    AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sProcessing bnr_CashInStart() failure : m_BnrResult = %s", RECOVERY_PREFIX,
           BnrResultText(nStart).c_str());
    if (nStart == -XFS_E_CDR_CASHIN_ACTIVE)
    {
        // An earlier run's cash-in, at the start or left open by an earlier recovery.
        if ((m_bStartupRecoveryRunning || m_bCashInLeftOpen) && !JournalNotesBeforeCashInEnd())
        {
            LeaveCashInOpen();
            return;
        }
        CloseStuckCashIn(bCritical);
        if (!bCritical)
            m_bCashInLeftOpen = false;
        return;
    }
    // A running operation blocks the cash-in: cancel it, and reset a recycler that does not answer.
    const int32_t nCancel = StartAwaitedOperation(RECOVERY_CANCEL_TIMEOUT_MS, "bnr_Cancel()", bnr_Cancel, __LINE__, true);
    if (nCancel < 0)
    {
        LogAndRecordFailure(RECOVERY_SOURCE, __LINE__, "BnrInterface::bnr_Cancel() m_BnrResult = %s", BnrResultText(nCancel).c_str());
        SetInterfaceStatus(BNR_CRITICAL_ERROR);
        bCritical = true;
        return;
    }
    if (WaitMessageOrCommandTimeout(RECOVERY_CALLER, __LINE__) == RECOVERY_STATUS_WAIT_TIMEOUT)
    {
        AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "No response received to the Cancel Request");
        AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sForcing Reset because of Dispense failure", RECOVERY_PREFIX);
        StartRecoveryReset(true);
        return;
    }
    CloseStuckCashIn(bCritical);
}

void BnrInterface::LeaveCashInOpen()
{
    // Ended, the cash-in would take with it the only evidence of what the recovery found: it
    // stays open, and no lane ends it, until a recovery can keep what it holds.
    m_bCheckNextCashInEnd = true;
    LogAndRecordFailure(RECOVERY_SOURCE, __LINE__, "%sthe Recycler's Cash-In is Left Open : what the Recovery found cannot be Kept on File",
                        RECOVERY_PREFIX);
    // A note the earlier run's acceptor would still take could have no identity.
    StopAcceptorBeforeCount("LeaveCashInOpen");
    if (!m_bCashInLeftOpen.exchange(true))
        ReportRecordsNotKept();
}

int BnrInterface::ImplementHardwareInterfaceRecoveryProcedures(zelkString strReason, bool bResetRequested)
{
    AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "BnrInterface::ImplementHardwareInterfaceRecoveryProcedures( %s )",
           strReason.c_str());
    AppLog(LogNormal, RECOVERY_SOURCE, __LINE__, "%sCalling bnr_GetStatus()", RECOVERY_PREFIX);
    m_bRecoveryResetStarted = false;
    std::memset(&ls_RecoveryBnrBaseStatus, 0, sizeof(ls_RecoveryBnrBaseStatus));
    m_BnrResult = bnr_GetStatus(&ls_RecoveryBnrBaseStatus);
    const int32_t nStatusResult = m_BnrResult;
    AppLog(LogNormal, RECOVERY_SOURCE, __LINE__, "%sbnr_GetStatus() m_BnrResult = %s", RECOVERY_PREFIX,
           BnrResultText(nStatusResult).c_str());
    if (nStatusResult < 0)
    {
        LogAndRecordFailure(RECOVERY_SOURCE, __LINE__, "%sm_BnrResult = %s", RECOVERY_PREFIX, BnrResultText(nStatusResult).c_str());
        SetInterfaceStatus(BNR_CRITICAL_ERROR);
        return -nStatusResult;
    }

    bool bCritical = false;
    m_bStartupRecoveryRunning = (strReason == "Initialize");
    if (strReason == "Initialize" || strReason == "KeyLockChange" || strReason == "ApplicationReset")
    {
        const uint32_t ulDeviceStatus = BnrGetU32(ls_RecoveryBnrBaseStatus.bytes, BNR_BS_DEVICE_STATUS);
        const uint32_t ulShutterStatus = BnrGetU32(ls_RecoveryBnrBaseStatus.bytes, BNR_BS_SHUTTER_STATUS);
        AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sStartup Recovery = %s", RECOVERY_PREFIX,
               CashModuleStatusText(ulDeviceStatus).c_str());
        if (bResetRequested && m_bCashInLeftOpen)
        {
            // A reset would end the cash-in left open without its order: the recovery tries
            // to keep what it holds instead, and ends it only then.
            AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sReset not Forced : the Recycler's Cash-In is Left Open", RECOVERY_PREFIX);
            CheckForStuckCashIn(BnrGetU32(ls_RecoveryBnrBaseStatus.bytes, BNR_BS_SHUTTER_STATUS), bCritical);
        }
        else if (bResetRequested)
        {
            AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sForced Reset = %s", RECOVERY_PREFIX,
                   CashModuleStatusText(ulDeviceStatus).c_str());
            StartRecoveryReset(true);
        }
        else
        {
            AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sProcessing Recovery deviceStatus = %s", RECOVERY_PREFIX,
                   CashModuleStatusText(ulDeviceStatus).c_str());
            switch (ulDeviceStatus)
            {
            case XFS_S_CDR_DS_HARDWARE_ERROR:
            case XFS_S_CDR_DS_USER_ERROR:
            case XFS_S_CDR_DS_OFF_LINE:
                AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sForcing Reset on deviceStatus = %s", RECOVERY_PREFIX,
                       CashModuleStatusText(ulDeviceStatus).c_str());
                if (!StartRecoveryReset(false))
                {
                    SetInterfaceStatus(BNR_CRITICAL_ERROR);
                    return -1;
                }
                break;
            case XFS_S_CDR_DS_ON_LINE:
                AppLog(LogImportant, RECOVERY_SOURCE, __LINE__, "%sRecovery deviceStatus = %s", RECOVERY_PREFIX,
                       CashModuleStatusText(ulDeviceStatus).c_str());
                if (ulShutterStatus == XFS_S_CDR_SHT_CLOSED || ulShutterStatus == XFS_S_CDR_SHT_OPEN)
                    CheckForStuckCashIn(ulShutterStatus, bCritical);
                break;
            default:
                break;
            }
        }
        if (!bCritical)
            SetInterfaceStatus(BNR_READY_FOR_COMMAND);
    }
    m_bStartupRecoveryRunning = false;
    AppLog(LogNormal, RECOVERY_SOURCE, __LINE__, "%sDone", RECOVERY_PREFIX);
    return 0;
}

int BnrInterface::BNRProcessResetRequest(ControlMessageType eType)
{
    AppLog(LogNormal, RECOVERY_SOURCE, __LINE__, "BnrInterface::BNRProcessResetRequest() Starting");
    m_bResetRequestedByClient = true;
    const bool bByClient = (eType == CMT_RESET_DEVICE_BY_CLIENT);
    const zelkString strReason = bByClient ? "ApplicationReset" : "KeyLockChange";
    BnrInterface* pInstance = pInterfaceClassPtr.load();
    if (pInstance == nullptr)
        pInstance = this;
    // A client's reset of a cash-in left open resets nothing: the recovery checks it again.
    const bool bChecksLeftOpen = bByClient && pInstance->m_bCashInLeftOpen;
    if (pInstance->ImplementHardwareInterfaceRecoveryProcedures(strReason, bByClient) != 0)
    {
        LogAndRecordFailure(RECOVERY_SOURCE, __LINE__, "Error ImplementHardwareInterfaceRecoveryProcedures()");
        pInstance->SetInterfaceStatus(BNR_CRITICAL_ERROR);
    }
    // A lock or door recovery that found nothing to reset still ends the request: the control
    // thread holds every lane command until it hears of it, and an owed report would
    // otherwise be paid by some later, unrelated reset.
    if ((!bByClient || bChecksLeftOpen) && !pInstance->m_bRecoveryResetStarted)
        pInstance->ProcessDeviceResetComplete(false);
    AppLog(LogNormal, RECOVERY_SOURCE, __LINE__, "BnrInterface::BNRProcessResetRequest() Done");
    return 0;
}
