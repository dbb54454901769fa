// The vendor library's three callbacks, on the library's own thread: operation completions
// (handed to the completion processing), unsolicited status events and intermediate events,
// among them every note the recycler takes in.
#include "BnrInterface.h"

#include <cstring>

#include "AppLogging.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "carvell.h"

namespace
{

const char CALLBACKS_SOURCE[] = "src/BnrInterface";
// The largest note value a collection message may carry.
const uint32_t MAX_NOTE_VALUE = 500000;

const char* CompletedOperationName(int32_t nOperationId)
{
    switch (nOperationId)
    {
    case XFS_O_CDR_DISPENSE:
        return "XFS_O_CDR_DISPENSE";
    case XFS_O_CDR_RESET:
        return "XFS_O_CDR_RESET";
    case XFS_O_CDR_CASH_IN_START:
        return "XFS_O_CDR_CASH_IN_START";
    case XFS_O_CDR_CASH_IN:
        return "XFS_O_CDR_CASH_IN";
    case XFS_O_CDR_CASH_IN_END:
        return "XFS_O_CDR_CASH_IN_END";
    case XFS_O_CDR_EMPTY:
        return "XFS_O_CDR_EMPTY";
    case XFS_O_CDR_PRESENT:
        return "XFS_O_CDR_PRESENT";
    case BNRXFS_O_CDR_PARK:
        return "BNRXFS_O_CDR_PARK";
    default:
        return nullptr;
    }
}

} // namespace

void BnrInterface::operationCompleteOccured(int32_t identificationId, int32_t operationId, int32_t result,
                                            int32_t extendedResult, void* pData)
{
    LibraryCallbackScope callbackScope;
    AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Callback:operationCompleteOccured( iid=%ld, oid=%ld, br=%ld(%s), ebr=%ld )",
           static_cast<long>(identificationId), static_cast<long>(operationId), static_cast<long>(result),
           ConvertBnrDefineToString(result), static_cast<long>(extendedResult));
    BnrInterface* pInterface = pInterfaceClassPtr.load();
    if (pInterface == nullptr)
        return;
    pInterface->m_OpComplete_BnrResult = result;
    pInterface->RememberCompletion(identificationId);
    pInterface->ProcessOperationComplete(operationId, result, static_cast<const unsigned char*>(pData));

    pInterface->DecideCompletion(identificationId);

    if (pInterface->m_bCurrentOpertaionCompleted)
    {
        SignalInterfaceThread();
        AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Callback:operationCompleteOccured . Done...");
    }
    else
        AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Callback:operationCompleteOccured . Done... ( NO EVENT TRIGGER )");
}

void BnrInterface::DecideCompletion(int32_t nIdentificationId)
{
    // Only the awaited operation, or any while none is awaited, ends the wait. Decided
    // under the lock that the start of an operation takes, so that no completion falls
    // between its arming and its id.
    std::lock_guard<std::mutex> lock(m_CompletedIdsLock);
    const int32_t nAwaitedId = m_BnrResult_ForceCompletionTimeoutValue;
    if (nIdentificationId != nAwaitedId)
    {
        AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__,
               "~~~~~~~~ IdentificationId Id Did not Match Timeout Id ( id=%ld  Comapare=%ld ) ~~~~~~~~",
               static_cast<long>(nIdentificationId), static_cast<long>(nAwaitedId));
    }
    if (m_bStartingOperation)
    {
        m_CompletedWhileStarting.push_back(nIdentificationId);
        AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__,
               "~~~~~~~~ Operation Complete Kept while an Operation is Started ( id=%ld ) ~~~~~~~~", static_cast<long>(nIdentificationId));
    }
    else if (nAwaitedId == 0)
        m_bCurrentOpertaionCompleted = true;
    else if (nIdentificationId == nAwaitedId)
    {
        m_BnrResult_ForceCompletionTimeoutValue = 0;
        m_bCurrentOpertaionCompleted = true;
    }
    else
        AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__, "~~~~~~~~ Suppress Operation Complete on Incorrect IdentificationId Id ~~~~~~~~");
}

void BnrInterface::ProcessOperationComplete(int32_t nOperationId, int32_t nResult, const unsigned char* pData)
{
    const char* szOperation = CompletedOperationName(nOperationId);
    if (szOperation == nullptr)
    {
        LogAndRecordFailure(CALLBACKS_SOURCE, __LINE__, "Callback:operationCompleteOccured: Undefined operationId : %u",
                            static_cast<uint32_t>(nOperationId));
        return;
    }
    AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Callback:operationCompleteOccured: %s", szOperation);
    switch (nOperationId)
    {
    case XFS_O_CDR_DISPENSE:
        // A failed dispense may still have paid notes: its cash order says which.
        StoreCashOrder(m_OpComplete_CashDispensed, pData);
        if (nResult != 0)
        {
            AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__, "Dispense Failed : m_BnrResult = %s", BnrResultText(nResult).c_str());
            ProcessCashDispensed(true);
        }
        else
            ProcessCashDispensed(false);
        break;
    case XFS_O_CDR_RESET:
        ProcessDeviceResetComplete(false);
        break;
    case XFS_O_CDR_CASH_IN_START:
        ProcessCashInputStarted(nResult != 0);
        break;
    case XFS_O_CDR_CASH_IN:
        if (nResult == XFS_E_CANCELLED)
            ProcessCashInputCompleted(true, XFS_E_CANCELLED);
        else
            ProcessCashInputCompleted(false, nResult);
        break;
    case XFS_O_CDR_CASH_IN_END:
        m_bCancelIssued = false;
        if (nResult == XFS_E_ILLEGAL)
        {
            zelkString strText;
            strText.Format("Callback : XFS_O_CDR_CASH_IN_END returned  m_BnrResult = %s", BnrResultText(nResult).c_str());
            AppLog(LogWarning, CALLBACKS_SOURCE, __LINE__, "%s", strText.c_str());
            AppLog(LogHardwareError, CALLBACKS_SOURCE, __LINE__, "%s", strText.c_str());
            LogApplicationFailure(strText);
        }
        else if (nResult == 0)
        {
            StoreCashOrder(m_OpComplete_CashInEnd, pData);
            ProcessCashInputEnded(false);
        }
        else
        {
            LogAndRecordFailure(CALLBACKS_SOURCE, __LINE__, "Callback : XFS_O_CDR_CASH_IN_END Failed  m_BnrResult = %s",
                                BnrResultText(nResult).c_str());
        }
        break;
    case XFS_O_CDR_PRESENT:
        ProcessCashTaken(nResult != 0);
        break;
    default:
        // The empty and the park only end the wait; their waits read the result.
        m_MaintenanceCompletionResult = nResult;
        break;
    }
}

void BnrInterface::StoreCashOrder(T_XfsCashOrder& order, const unsigned char* pData)
{
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    std::memset(&order, 0, sizeof(order));
    if (pData != nullptr)
        std::memcpy(order.bytes, pData, sizeof(order.bytes));
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
}

void BnrInterface::statusOccured(int32_t status, int32_t result, int32_t extendedResult, void* pDetails)
{
    LibraryCallbackScope callbackScope;
    const char* szStatus = ReturnBnrCashModuleStatusString(static_cast<uint32_t>(status));
    const int32_t* pDeviceStatus = static_cast<const int32_t*>(pDetails);
    if (pDeviceStatus != nullptr && *pDeviceStatus > 1000 && *pDeviceStatus <= 9999)
        AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Callback:statusOccured: %s ( br=%d, ebr=%d, *pd=%s )", szStatus, result,
               extendedResult, ReturnBnrCashModuleStatusString(static_cast<uint32_t>(*pDeviceStatus)));
    else
        AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Callback:statusOccured: %s ( br=%d, ebr=%d )", szStatus, result,
               extendedResult);
    BnrInterface* pInterface = pInterfaceClassPtr.load();
    if (pInterface != nullptr)
        pInterface->ProcessStatusEvent(status, pDeviceStatus);
    SignalInterfaceThread();
}

void BnrInterface::ProcessStatusEvent(int32_t nStatus, const int32_t* pDeviceStatus)
{
    const char* szStatus = ReturnBnrCashModuleStatusString(static_cast<uint32_t>(nStatus));
    switch (nStatus)
    {
    case XFS_S_CDR_CASHUNIT_CHANGED:
    case XFS_S_CDR_CASHUNIT_CONFIGURATION_CHANGED:
    case XFS_S_CDR_CASHUNIT_THRESHOLD:
    case XFS_S_CDR_TRANSPORT_CHANGED:
        AppLog(LogFinest, CALLBACKS_SOURCE, __LINE__, "Callback:statusOccured: %s", szStatus);
        break;
    case XFS_S_CDR_DEVICE_STATUS_CHANGED:
        AppLog(LogFinest, CALLBACKS_SOURCE, __LINE__, "Callback:statusOccured: %s", szStatus);
        if (pDeviceStatus != nullptr)
            ApplyDeviceStatus(*pDeviceStatus);
        break;
    case XFS_S_CDR_CASH_AVAILABLE:
        AppLog(LogFinest, CALLBACKS_SOURCE, __LINE__, "Callback:statusOccured: %s", szStatus);
        m_bCashAvailable = true;
        ReportToControl(CMT_INF_REPORT_GENERAL_STATUS, NoteRecyclerProtocol::GeneralStatusText("XFS_S_CDR_CASH_AVAILABLE"));
        break;
    case XFS_S_CDR_CASH_TAKEN:
        AppLog(LogFinest, CALLBACKS_SOURCE, __LINE__, "Callback:statusOccured: %s", szStatus);
        m_bCashAvailable = false;
        ReportToControl(CMT_INF_REPORT_GENERAL_STATUS, NoteRecyclerProtocol::GeneralStatusText("XFS_S_CDR_CASH_TAKEN"));
        // A cancel that waited for the outlet, or came while notes were out, goes again
        // until the cash-in end.
        if (m_bCancelIssued && !m_bCancelAllowed)
        {
            m_BnrResult = bnr_Cancel();
            AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__, "***** Resend the bnr_Cancel() m_BnrResult = %s",
                   BnrResultText(m_BnrResult).c_str());
        }
        break;
    default:
        AppLog(LogFinest, CALLBACKS_SOURCE, __LINE__, "Callback:statusOccured: Undefined Status : %u", static_cast<uint32_t>(nStatus));
        break;
    }
}

void BnrInterface::ApplyDeviceStatus(int32_t nDeviceStatus)
{
    // Not on line, status changed, off line; the hardware error changes none of them.
    switch (nDeviceStatus)
    {
    case XFS_S_CDR_DS_USER_ERROR:
        m_bDeviceNotOnLine = true;
        m_bDeviceStatusChanged = true;
        m_bDeviceOffLine = false;
        break;
    case XFS_S_CDR_DS_OFF_LINE:
        m_bDeviceNotOnLine = true;
        m_bDeviceStatusChanged = true;
        m_bDeviceOffLine = true;
        break;
    case XFS_S_CDR_DS_ON_LINE:
        m_bDeviceNotOnLine = false;
        m_bDeviceStatusChanged = true;
        m_bDeviceOffLine = false;
        break;
    case XFS_S_CDR_DS_HARDWARE_ERROR:
        break;
    default:
        return;
    }
    ReportToControl(CMT_INF_REPORT_GENERAL_STATUS,
                    NoteRecyclerProtocol::GeneralStatusText(ReturnBnrCashModuleStatusString(static_cast<uint32_t>(nDeviceStatus))));
}

void BnrInterface::intermediateOccured(int32_t identificationId, int32_t operationId, int32_t reason, void* pData)
{
    LibraryCallbackScope callbackScope;
    AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Callback:intermediateOccured : id = %d, reason = %d", identificationId, reason);
    BnrInterface* pInterface = pInterfaceClassPtr.load();
    if (operationId != XFS_O_CDR_CASH_IN)
    {
        LogAndRecordFailure(CALLBACKS_SOURCE, __LINE__, "Callback:intermediateOccured: Undefined operationId : %u",
                            static_cast<uint32_t>(operationId));
    }
    else
    {
        if (pInterface != nullptr)
            pInterface->ProcessNoteEvent(identificationId, reason, static_cast<const unsigned char*>(pData));
        AppLog(LogNormal, CALLBACKS_SOURCE, __LINE__, "Done Callback:intermediateOccured(): XFS_O_CDR_CASH_IN");
    }
    // Every event wakes the interface thread, which looks again at its queue and deadline.
    SignalInterfaceThread();
}

void BnrInterface::ProcessNoteEvent(int32_t nCashInId, int32_t nReason, const unsigned char* pOrder)
{
    if (nReason == XFS_I_CDR_BILL_REFUSED)
    {
        AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__, "Bill Rejected..");
        return;
    }
    if (pOrder == nullptr)
        return;
    const uint32_t ulItems = BnrGetU32(pOrder, BNR_CO_ITEM_COUNT);
    const uint32_t ulValue = BnrGetU32(pOrder, BNR_CO_AMOUNT);
    if (ulItems > BNR_CO_ITEM_CAPACITY)
    {
        LogAndRecordFailure(CALLBACKS_SOURCE, __LINE__, "Bad Intermediate Collection Message : %u Items ( Room for %d ), Value %u",
                            ulItems, BNR_CO_ITEM_CAPACITY, ulValue);
        return;
    }
    if (ulValue == 0 || ulValue > MAX_NOTE_VALUE)
    {
        zelkString strText;
        strText.Format("%s : %lu", ulValue == 0 ? "Empty ( Rejected bill Collection Message" : "Bad Intermediate Collection Message",
                       static_cast<unsigned long>(ulValue));
        AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__, "%s", strText.c_str());
        LogApplicationFailure(strText);
        return;
    }
    // Only this thread adds to the total; the start of a cash-in resets it.
    const uint32_t ulTotal = m_TotalCollected.fetch_add(ulValue) + ulValue;
    const int32_t nCount = m_CollectedNoteCount.fetch_add(1) + 1;
    AppLog(LogImportant, CALLBACKS_SOURCE, __LINE__, "Sending Intermediate Collection Message( %u ) : %lu / %lu",
           static_cast<unsigned>(nCount), static_cast<unsigned long>(ulValue), static_cast<unsigned long>(ulTotal));
    // The note is on record before the lane can hear of it; a journal that cannot be
    // written does not hold the note back.
    const JournalRecord record = m_noteJournal.RecordNoteTaken(nCashInId, ulValue, ulTotal);
    m_bTotalsStale = true;
    // Neither on file nor with an identity, it is a note of a cash-in whose mark this run
    // never wrote (an earlier run's acceptor still took it): the recovery reconciles that
    // cash-in whole, the note with it, and a lane that credited it too would pay it twice.
    if (record.ulNumber == 0 && NoteJournal::NoteIdentity(record).empty())
    {
        LogAndRecordFailure(CALLBACKS_SOURCE, __LINE__,
                            "Note of %u Taken without an Identity and not on File : not Sent as Money, it is Reconciled with the "
                            "Recycler's Cash-In",
                            ulValue);
        return;
    }
    ReportNoteCollected(record);
}
