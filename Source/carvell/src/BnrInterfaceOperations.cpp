// BnrInterface's cash operations on the recycler that the command processing starts: the
// cash-in, dispense and cancel operations.
#include "BnrInterface.h"

#include <cstring>

#include "AppLogging.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "ServerSupport.h"
#include "carvell.h"

namespace
{

// Every operation here sets its own flags, makes one library call and turns a refusal into
// messages for the control side. Apart from BNRCancel they go through StartAwaitedOperation, where
// a result of 0 or more is the id of an operation now running, and a negative one is a negated
// error code. Success therefore means started, not finished. Starting, ending and dispensing
// return 0 even when refused, so their callers learn of a refusal from the messages alone.
const char OPERATIONS_SOURCE[] = "src/BnrInterface";
const unsigned long CASH_IN_START_TIMEOUT_MS = 1000;
const unsigned long CASH_IN_TIMEOUT_MS = 2500;
const unsigned long CASH_IN_END_TIMEOUT_MS = 15000;
const unsigned long DISPENSE_TIMEOUT_MS = 45000;
const uint32_t CASH_IN_AMOUNT_LIMIT = 99999900;
const int ENABLE_FAILED_RESULT = 4546;
// 120 rounds of 500 ms bound the wait in BNRCancel at 60 seconds, as far as DesignWait leaves the
// length of a round unchanged.
const int CASH_AVAILABLE_WAITS = 120;
const unsigned long CASH_AVAILABLE_WAIT_MS = 500;

} // namespace

// bBulkMode is only logged. The counters and flags are reset before the library is called, so
// events of the new cash-in already find them fresh.
int BnrInterface::BNRStartCashInputTransaction(bool bBulkMode, bool bResume)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRStartCashInputTransaction( bBulkMode=%s ) Starting",
           BoolText(bBulkMode));
    // A resumed transaction keeps its running total; the note maximum counts per start. A
    // cash-in found open already goes on as it was.
    const uint32_t ulTotalBefore = m_TotalCollected;
    // Saved before the resets below, so that the already-active branch can put both values back.
    const int32_t nCountBefore = m_CollectedNoteCount;
    if (!bResume)
        m_TotalCollected = 0;
    m_CollectedNoteCount = 0;
    m_bMaxBillsAccepted = false;
    m_bCashAvailable = false;
    m_bCancelAllowed = false;

    // This has to come before the start: an operation can complete while its start call is still
    // running, and a later store would come after that completion.
    m_OpComplete_BnrResult = -1;
    const int32_t nResult = StartAwaitedOperation(CASH_IN_START_TIMEOUT_MS, "bnr_CashInStart()", bnr_CashInStart, __LINE__);
    if (nResult >= 0)
    {
        AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__,
               "======================== bnr_CashInStart() Success  ========================");
    }
    else if (nResult == -XFS_E_CDR_CASHIN_ACTIVE)
    {
        zelkString strText;
        strText.Format("======================== bnr_CashInStart() Alread Active : m_BnrResult = %s",
                       BnrResultText(nResult).c_str());
        AppLog(LogWarning, OPERATIONS_SOURCE, __LINE__, "%s", strText.c_str());
        LogApplicationFailure(strText);
        // The open cash-in was not restarted, so its total and count return. The three flags stay
        // as reset above.
        m_TotalCollected = ulTotalBefore;
        m_CollectedNoteCount = nCountBefore;
        ReportToControlTwice(CMT_COLLECT_ALREADY_STARTED,
                             NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS,
                                                                NoteRecyclerProtocol::NoticeBody(
                                                                    NoteRecyclerProtocol::NOTICE_BILL_COLLECTION_ALREADY_STARTED)));
    }
    else
    {
        zelkString strText;
        strText.Format("======================== bnr_CashInStart() Failed : m_BnrResult = %s", BnrResultText(nResult).c_str());
        AppLog(LogWarning, OPERATIONS_SOURCE, __LINE__, "%s", strText.c_str());
        LogApplicationFailure(strText);
        ReportToControlTwice(CMT_COLLECT_FAILED, CollectionFailedMessage());
    }
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRStartCashInputTransaction() Done");
    return 0;
}

int BnrInterface::BNREndCashInputTransaction(bool bBulkMode)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BNREndCashInputTransaction(): Stopping Cash Collection( bBulkMode=%s )",
           BoolText(bBulkMode));
    // From here an unforced BNRCancel is answered without reaching the library.
    m_bCancelAllowed = false;
    m_OpComplete_BnrResult = -1;
    const int32_t nResult = StartAwaitedOperation(CASH_IN_END_TIMEOUT_MS, "bnr_CashInEnd()", bnr_CashInEnd, __LINE__);
    if (nResult < 0)
    {
        // Having no cash-in to end is logged but not recorded as a failure. Both cases still
        // report the failed collection below.
        if (nResult == -XFS_E_CDR_NO_CASHIN_STARTED)
            AppLog(LogImportant, OPERATIONS_SOURCE, __LINE__, "BnrInterface::bnr_CashInEnd() m_BnrResult = %s",
                   BnrResultText(nResult).c_str());
        else
            LogAndRecordFailure(OPERATIONS_SOURCE, __LINE__, "BnrInterface::bnr_CashInEnd() m_BnrResult = %s",
                                BnrResultText(nResult).c_str());
        ReportToControl(CMT_COLLECT_FAILED, CollectionFailedMessage());
    }
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNREndCashInputTransaction() Done");
    return 0;
}

// Both journal checks come before bnr_CashIn, because notes can enter as soon as that call is
// accepted. Each path that does not switch the acceptor on reports it and returns
// ENABLE_FAILED_RESULT, so here the caller can also see the refusal from the return value.
int BnrInterface::BNREnableCollector()
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BNREnableCollector()");
    // A note of a cash-in without its mark on file would have no identity: a kill could
    // pay it twice. The acceptor stays off until the journal can be written.
    if (!m_noteJournal.CashInMarkOnFile())
    {
        LogAndRecordFailure(OPERATIONS_SOURCE, __LINE__,
                            "BNREnableCollector(): the Note Journal holds no Mark of the Cash-In : the Acceptor is not Enabled");
        ReportToControlTwice(CMT_INF_ENABLE_FAILED, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_ENABLE_FAILED"));
        return ENABLE_FAILED_RESULT;
    }
    // An enable takes at most the note maximum: each of them must have a place, else a
    // note without an identity could be paid twice. The lane ends this cash-in and starts
    // another, whose places begin anew.
    if (!m_noteJournal.CashInHasPlacesFor(NOTE_MAXIMUM))
    {
        LogAndRecordFailure(OPERATIONS_SOURCE, __LINE__,
                            "BNREnableCollector(): the Cash-In has no Places left for %d more Notes of a Value : the Acceptor is not "
                            "Enabled, End the Cash-In and Start another",
                            static_cast<int>(NOTE_MAXIMUM));
        ReportToControlTwice(CMT_INF_ENABLE_FAILED, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_ENABLE_FAILED"));
        return ENABLE_FAILED_RESULT;
    }
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BNREnableCollector:  Calling bnr_CashIn()");
    // bnr_CashIn takes the limit by address, so it needs a variable. The lambda may refer to this
    // local because StartAwaitedOperation runs it before it returns.
    const uint32_t ulAmountLimit = CASH_IN_AMOUNT_LIMIT;
    const int32_t nResult = StartAwaitedOperation(
        CASH_IN_TIMEOUT_MS, "bnr_CashIn(): BNR_INTERFACE_WAKEUP ", [&] { return bnr_CashIn(&ulAmountLimit, m_CurrencyCode); }, __LINE__);
    if (nResult >= 0)
    {
        m_bCancelAllowed = true;
        ReportToControlTwice(CMT_INF_ACCEPTOR_ENABLED, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_ACCEPTOR_ENABLED"));
        return 0;
    }
    AppLog(LogImportant, OPERATIONS_SOURCE, __LINE__, "BnrInterface::bnr_CashIn() m_BnrResult = %s", BnrResultText(nResult).c_str());
    ReportToControlTwice(CMT_INF_ENABLE_FAILED, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_ENABLE_FAILED"));
    return ENABLE_FAILED_RESULT;
}

// bForce skips only the permission check; the wait for notes in the outlet applies to a forced
// cancel too. The result is 0 for an accepted and for an ignored request, else the library's
// negative code.
int BnrInterface::BNRCancel(bool bForce)
{
    AppLog(LogImportant, OPERATIONS_SOURCE, __LINE__, "-------- BNRCancel()--- Called");
    if (!bForce && !m_bCancelAllowed)
    {
        ReportToControlTwice(CMT_INF_ACCEPTOR_DISABLED, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_ACCEPTOR_DISABLED"));
        AppLog(LogImportant, OPERATIONS_SOURCE, __LINE__, "*** IGNORE Cancel Request: bCancelAllowed = %s", "false");
        return 0;
    }
    // Notes in the outlet (returned or refused) are taken before the cancel; after a minute
    // it is sent anyway. The cash-taken event ends the wait from the library's thread.
    for (int nWait = 0; nWait < CASH_AVAILABLE_WAITS && m_bCashAvailable; ++nWait)
    {
        AppLog(LogImportant, OPERATIONS_SOURCE, __LINE__, "************* Cannot Cancel Yet, Bills Available *************");
        Sleep(DesignWait(CASH_AVAILABLE_WAIT_MS));
    }
    // Both flags change before the call, so that events raised while bnr_Cancel runs already find
    // them set.
    m_bCancelAllowed = false;
    m_bCancelIssued = true;
    // This call bypasses StartAwaitedOperation: the timeout and the awaited id of the operation
    // being cancelled stay in place.
    m_BnrResult = bnr_Cancel();
    const int32_t nResult = m_BnrResult;
    if (nResult >= 0)
        return 0;

    AppLog(LogImportant, OPERATIONS_SOURCE, __LINE__, "BnrInterface::bnr_Cancel() m_BnrResult = %s", BnrResultText(nResult).c_str());
    TestForNonRecoverableHardwareError(false, nResult, "BNRCancel", "Cancel");
    zelkString strWarningsAndErrors;
    FormatWarningAndErrorData(strWarningsAndErrors, false);
    // Only a started collection has to be told that it is over. Clearing the flag keeps a second
    // failed cancel from reporting the same end again.
    if (m_bCollectionStarted)
    {
        zelkString strText = NoteRecyclerProtocol::GeneralStatusText("CMT_INF_ACCEPTOR_DISABLED");
        strText += strWarningsAndErrors;
        ReportToControl(CMT_INF_ACCEPTOR_DISABLED, strText);
        ReportToControl(CMT_COLLECT_FAILED, CollectionFailedMessage());
        m_bCollectionStarted = false;
    }
    return nResult;
}

// The amount must not be negative, as it is stored in an unsigned 32-bit field.
int BnrInterface::BNRDispenseCash(int nAmount)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BNRDispenseCash( %d )", nAmount);
    T_XfsDispenseRequest request;
    // Fields that are not set below reach the library as 0.
    std::memset(&request, 0, sizeof(request));
    BnrPutU32(request.bytes, BNR_DR_MIX_NUMBER, XFS_C_CDR_MIX_ALGORITHM);
    BnrPutU32(request.bytes, BNR_DR_AMOUNT, static_cast<uint32_t>(nAmount));
    std::memcpy(request.bytes + BNR_DR_CURRENCY, m_CurrencyCode, sizeof(m_CurrencyCode));

    // Withdraws the permission an earlier enable gave, so an unforced cancel cannot hit the
    // dispense.
    m_bCancelAllowed = false;
    const int32_t nResult = StartAwaitedOperation(DISPENSE_TIMEOUT_MS, "bnr_Dispense()", [&] { return bnr_Dispense(&request); }, __LINE__);
    if (nResult >= 0)
        return 0;
    // A refusal ends the dispense: the lane hears of it, and nothing was paid.
    AppLog(LogImportant, OPERATIONS_SOURCE, __LINE__, "BnrInterface::bnr_Dispense() m_BnrResult = %s", BnrResultText(nResult).c_str());
    zelkString strWarningsAndErrors;
    FormatWarningAndErrorData(strWarningsAndErrors, false);
    ReportToControl(CMT_DISPENSE_FAILED,
                    NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_DISPENSE_FAILED,
                                                       NoteRecyclerProtocol::DispenseFailedBody(
                                                           0, ConvertBnrDefineToString(nResult), strWarningsAndErrors)));
    return 0;
}

// The id is known only when start() returns, yet the completion may arrive earlier from another
// thread. So the start is marked as in progress first, and EndOperationStart settles afterwards
// whether the id has already completed. Callers need to test only the sign of the result.
int32_t BnrInterface::StartAwaitedOperation(unsigned long ulTimeoutMs, const char* szName, const std::function<int32_t()>& start, int nLine,
                                            bool bAnyCompletionWhileStarting)
{
    // With bAnyCompletionWhileStarting the start is not marked and the list is left alone, and a
    // refusal then has no mark to end. The recovery's cancel uses this.
    if (!bAnyCompletionWhileStarting)
    {
        std::lock_guard<std::mutex> lock(m_CompletedIdsLock);
        m_bStartingOperation = true;
        m_CompletedWhileStarting.clear();
    }
    // Set before start(), so that even an operation completing at once finds its timeout in place.
    SetCompletionTimeout(ulTimeoutMs, szName, true);
    m_BnrResult = start();
    const int32_t nResult = m_BnrResult;
    if (nResult >= 0)
        AwaitOperation(nResult, nLine);
    else if (!bAnyCompletionWhileStarting)
        EndOperationStart(nResult, false);
    return nResult;
}

void BnrInterface::AwaitOperation(int32_t nIdentificationId, int nLine)
{
    // The id is stored before EndOperationStart ends the marking, so a completion that comes after
    // it finds the id to compare with.
    m_BnrResult_ForceCompletionTimeoutValue = nIdentificationId;
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "m_BnrResult_ForceCompletionTimeoutValue = %d ( L:%u )", nIdentificationId,
           static_cast<unsigned>(nLine));
    if (EndOperationStart(nIdentificationId, true))
        AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "Operation Completed while it was Started ( id=%d )", nIdentificationId);
}

// Start, end and cancel share this text, so the receiver gets the same notice whichever of them
// failed.
zelkString BnrInterface::CollectionFailedMessage()
{
    return NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS,
                                              NoteRecyclerProtocol::NoticeBody(NoteRecyclerProtocol::NOTICE_BILL_COLLECTION_FAILED));
}
