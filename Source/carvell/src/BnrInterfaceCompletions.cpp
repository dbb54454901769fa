// The completion processing of the cash operations, on the library's callback thread
// inside operationCompleteOccured: reports for the control thread, the transaction flags,
// the per-denomination totals of an ended cash-in, and the present after a dispense.
#include "BnrInterface.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "AppLogging.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "ServerSupport.h"
#include "carvell.h"

namespace
{

const char COMPLETIONS_SOURCE[] = "src/BnrInterface";
const unsigned long PRESENT_TIMEOUT_MS = 30000;
const int CASH_IN_END_STATUS_ATTEMPTS = 50;
// How long the recovery waits for the acceptor to stop before it counts the notes.
const unsigned long CASH_IN_STOP_TIMEOUT_MS = 2500;


// What a cash-in start or end completion reports in an interface status.
enum class CollectionGate
{
    Report,
    Failed,
    Suppressed
};

CollectionGate GateOfStatus(BNRInfStatus eStatus)
{
    switch (eStatus)
    {
    case BNR_READY_FOR_COMMAND:
        return CollectionGate::Report;
    case BNR_RECOVERABLE_ERROR:
    case BNR_HARDWARE_ERROR_RESET_REQUIRED:
        return CollectionGate::Failed;
    default:
        return CollectionGate::Suppressed;
    }
}

// The reason text of a failed dispense's result.
const char* DispenseFailureText(int32_t nResult)
{
    switch (nResult)
    {
    case XFS_E_ILLEGAL:
        return "XFS_E_ILLEGAL";
    case 6073:
        return "XFS_E_CDR_CASH_DEVICE_ERROR";
    case XFS_E_CDR_CASH_UNIT_ERROR:
        return "XFS_E_CDR_CASH_UNIT_ERROR";
    case XFS_E_CDR_NOT_DISPENSABLE:
        return "XFS_E_CDR_NOT_DISPENSABLE";
    case 6092:
        return "XFS_E_CDR_TOO_MANY_BILLS";
    default:
        return "**UNKNOWN ERROR **";
    }
}

zelkString StatusNoticeMessage(const char* szNotice)
{
    return NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS, NoteRecyclerProtocol::NoticeBody(szNotice));
}

} // namespace

void BnrInterface::ProcessCashInputStarted(bool bFailed)
{
    AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::ProcessCashInputStarted( bFailed=%s )", BoolText(bFailed));
    // The notes after this tell the recycler's new cash-in apart from the earlier ones.
    if (!bFailed)
    {
        m_bCheckNextCashInEnd = false;
        m_bCashInLeftOpen = false;
        // No earlier cash-in is open: a reconcile an earlier run's recovery filed before it
        // ended its cash-in is settled by what the journal holds, before the journal empties.
        m_noteJournal.SettleReconcilesBeforeEnd();
        // With the recycler's counts at the start, a recovery can tell the notes of this
        // cash-in before its end hands over the order; a damaged record of the cash-in
        // before is reconciled with what the counts say it took.
        std::map<uint32_t, uint32_t> counts;
        QueryCashInCounts(counts);
        m_noteJournal.ReconcileDamagedCashIns(&counts);
        m_noteJournal.RecordCashInStarted(counts);
        ReportNewReconciles();
    }
    const BNRInfStatus eStatus = m_eInterfaceStatus;
    const CollectionGate eGate = GateOfStatus(eStatus);
    if (eGate == CollectionGate::Suppressed)
    {
        AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "**** Supppress Collection Started Message,  Hardware State = '%s' *****",
               ConvertBnrInterfaceStatusToString(eStatus));
        return;
    }
    // A start the recycler did not carry out opened no collection.
    if (eGate == CollectionGate::Report && !bFailed)
    {
        m_bCollectionStarted = true;
        ReportToControl(CMT_COLLECT_STARTED, StatusNoticeMessage(NoteRecyclerProtocol::NOTICE_BILL_COLLECTION_STARTED));
    }
    else
        ReportToControl(CMT_COLLECT_FAILED, CollectionFailedMessage());
}

void BnrInterface::ProcessCashInputCompleted(bool bCanceled, int nResult)
{
    AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::ProcessCashInputCompleted( bCanceled=%s, br=%d, )",
           BoolText(bCanceled), nResult);
    m_bCancelAllowed = false;
    if (!bCanceled && m_CollectedNoteCount == NOTE_MAXIMUM)
    {
        m_bMaxBillsAccepted = true;
        ReportToControlTwice(CMT_INF_MAX_BILLS_ACCEPTED, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_MAX_BILLS_ACCEPTED"));
        return;
    }
    m_bMaxBillsAccepted = false;
    ReportToControlTwice(CMT_INF_ACCEPTOR_DISABLED, NoteRecyclerProtocol::GeneralStatusText("CMT_INF_ACCEPTOR_DISABLED"));
}

void BnrInterface::ProcessCashInputEnded(bool bFailed)
{
    const BNRInfStatus eStatus = m_eInterfaceStatus;
    AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::ProcessCashInputEnded( bFailed=%s, InfStatus =%s )",
           BoolText(bFailed), ConvertBnrInterfaceStatusToString(eStatus));
    m_bCancelAllowed = false;
    if (m_bCheckNextCashInEnd.exchange(false))
        ReportNotesMissingFromJournal();
    // Damaged records of the cash-ins before it are told now, not at the next start.
    m_noteJournal.ReconcileDamagedCashIns(nullptr);
    ReportNewReconciles();
    // With the cash-in ended and every note reported, the journal has nothing left to tell.
    m_noteJournal.EmptyWhenAllReported();
    const CollectionGate eGate = GateOfStatus(eStatus);
    if (eGate == CollectionGate::Suppressed)
    {
        AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "**** Supppress Collection Complete Message,  Hardware State = '%s' *****",
               ConvertBnrInterfaceStatusToString(eStatus));
        return;
    }
    if (eGate == CollectionGate::Failed)
    {
        ReportToControl(CMT_COLLECT_FAILED, CollectionFailedMessage());
        return;
    }
    m_bCollectionStarted = false;
    if (m_bMaxBillsAccepted)
    {
        // The maximum-notes cycle goes on: nothing is refreshed or recounted.
        ReportToControl(CMT_PARTIAL_COLLECT_COMPLETE,
                        NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS,
                                                           NoteRecyclerProtocol::CollectionCompletedBody("", "")));
        return;
    }
    zelkString strErrorText;
    if (UpdateBNRHardwareStatus(false, strErrorText, CASH_IN_END_STATUS_ATTEMPTS) != 0)
    {
        LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__, "Error Updating Hardware Status : %s", strErrorText.c_str());
        UpdatePropertiesFile("LastHardwareError", strErrorText, "Status");
    }
    PopulateCashTrackingDataFromCashUnitQuery();
    ProcessCashCompleteData(true);
    zelkString strTotals;
    FormatCashTrackingData(false, true, true, strTotals);
    zelkString strWarningsAndErrors;
    FormatWarningAndErrorData(strWarningsAndErrors, false);
    ReportToControl(CMT_COLLECT_COMPLETE,
                    NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS,
                                                       NoteRecyclerProtocol::CollectionCompletedBody(strTotals, strWarningsAndErrors)));
}

void BnrInterface::ProcessCashCompleteData(bool bCashIn)
{
    AppLog(LogNormal, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::ProcessCashCompleteData( %s ) Started...", BoolText(bCashIn));
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    ++m_CS_DataStructures_locked;
    if (!m_QueryCashUnit_valid)
        LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__, "Invalid Call to ProcessCashCompleteData() - m_QueryCashUnit_valid not true");
    else
    {
        // From here the totals describe this cash-in only.
        ClearDeviceTotals();
        const unsigned char* pOrder = m_OpComplete_CashInEnd.bytes;
        const uint32_t ulItems = BnrGetU32(pOrder, BNR_CO_ITEM_COUNT);
        if (ulItems > BNR_CO_ITEM_CAPACITY)
            LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__, "Cash-In Order holds %u Items ( Room for %d ), Items past %d Skipped",
                                ulItems, BNR_CO_ITEM_CAPACITY, BNR_CO_ITEM_CAPACITY);
        const uint32_t ulUnits = LogicalUnitCount(m_QueryCashUnit);
        for (uint32_t n = 0; n < ulItems && n < BNR_CO_ITEM_CAPACITY; ++n)
        {
            const size_t nAt = BNR_CO_ITEMS + n * BNR_CO_ITEM_SIZE;
            const uint32_t ulUnit = BnrGetU32(pOrder, nAt);
            const int32_t nCount = static_cast<int32_t>(BnrGetU32(pOrder, nAt + 4));
            if (ulUnit < 1 || ulUnit > ulUnits)
            {
                LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__, "Cash-In Order Item %u names Unit %u of %u, Item Skipped", n + 1,
                                    ulUnit, ulUnits);
                continue;
            }
            const uint32_t ulValue = BnrGetU32(m_QueryCashUnit.bytes, BnrLogicalUnitOffset(ulUnit - 1) + BNR_LCU_VALUE);
            DenominationTotals* pEntry = nullptr;
            for (int nEntry = 0; nEntry < m_iDenominationCount && pEntry == nullptr; ++nEntry)
            {
                if (m_DenominationTotals[nEntry].Value == ulValue)
                    pEntry = &m_DenominationTotals[nEntry];
            }
            if (pEntry == nullptr)
            {
                LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__, "Collected Bill Type %u, which is not configured", ulValue);
                continue;
            }
            pEntry->BillsInCashBox += nCount;
            const unsigned char* pPhysical = LinkedPhysicalUnit(m_QueryCashUnit, ulUnit - 1);
            if (pPhysical == nullptr || !UnitNameIs(pPhysical, "CB"))
            {
                pEntry->BillsInCashBox -= nCount;
                pEntry->BillsInRecycler += nCount;
            }
        }
    }
    --m_CS_DataStructures_locked;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
}

namespace
{

// The notes of the journal's last cash-in per value: on file, and sent by this run while
// the journal could not take them.
std::map<uint32_t, uint32_t> JournaledByValue(const LastCashIn& last, uint32_t& ulTotal, int32_t& nCashInId)
{
    std::map<uint32_t, uint32_t> journaled = last.sentUnjournaled;
    ulTotal = 0;
    nCashInId = 0;
    for (const JournalRecord& record : last.notes)
    {
        ++journaled[record.ulValue];
        ulTotal = record.ulTotal;
        nCashInId = record.nCashInId;
    }
    return journaled;
}

// The notes and their amount of counts per note value.
void NotesAndAmount(const std::map<uint32_t, uint32_t>& counted, uint32_t& ulNotes, uint32_t& ulAmount)
{
    ulNotes = 0;
    ulAmount = 0;
    for (const auto& item : counted)
    {
        ulNotes += item.second;
        ulAmount += item.first * item.second;
    }
}

// What the recycler counted against what the journal holds: the notes missing from the
// journal (ascending values), or the reason why the two cannot be matched.
ReconcileReason MatchJournal(const LastCashIn& last, const std::map<uint32_t, uint32_t>& counted,
                             const std::map<uint32_t, uint32_t>& journaled, std::vector<uint32_t>& missing)
{
    missing.clear();
    uint32_t ulCounted = 0;
    for (const auto& item : counted)
        ulCounted += item.second;
    if (ulCounted == 0)
        return ReconcileReason::None;
    if (last.ulDamaged != 0)
        return ReconcileReason::Damaged;
    if (last.ulCashInNumber == 0)
        return ReconcileReason::NoMark;
    for (const auto& item : journaled)
    {
        const auto found = counted.find(item.first);
        if (item.second > (found == counted.end() ? 0 : found->second))
            return ReconcileReason::NotesNotInCashIn;
    }
    for (const auto& item : counted)
    {
        const auto found = journaled.find(item.first);
        const uint32_t ulHeld = found == journaled.end() ? 0 : found->second;
        for (uint32_t n = ulHeld; n < item.second; ++n)
            missing.push_back(item.first);
    }
    return ReconcileReason::None;
}

} // namespace

bool BnrInterface::QueryCashInCounts(std::map<uint32_t, uint32_t>& counts)
{
    counts.clear();
    std::unique_ptr<T_XfsCashUnit> pCashUnit(new T_XfsCashUnit());
    BnrPutU32(pCashUnit->bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, BNR_LOGICAL_CAPACITY);
    BnrPutU32(pCashUnit->bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, BNR_PHYSICAL_CAPACITY);
    const int32_t nResult = bnr_QueryCashUnit(pCashUnit.get());
    if (nResult != 0)
    {
        AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "Cash-In Counts cannot be Read : bnr_QueryCashUnit() m_BnrResult = %s",
               BnrResultText(nResult).c_str());
        return false;
    }
    const uint32_t ulUnits = LogicalUnitCount(*pCashUnit);
    for (uint32_t n = 0; n < ulUnits; ++n)
    {
        const uint32_t ulValue = BnrGetU32(pCashUnit->bytes, BnrLogicalUnitOffset(n) + BNR_LCU_VALUE);
        if (ulValue != 0)
            counts[ulValue] += BnrGetU32(pCashUnit->bytes, BnrLogicalUnitOffset(n) + BNR_LCU_COUNTERS);
    }
    return true;
}

void BnrInterface::ReportNewReconciles()
{
    for (const NotesToReconcile& reconcile : m_noteJournal.TakeNewReconciles())
    {
        zelkString strAmount;
        strAmount.Format("%u", reconcile.ulAmount);
        zelkString strBooked = "what of them the Lane Booked is not Known";
        if (reconcile.bBookedKnown)
            strBooked.Format("%u of them ( %u ) Booked by their Identities", reconcile.ulBookedNotes, reconcile.ulBookedAmount);
        LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__,
                            "Notes to Reconcile at the Cash Office : %u Notes of %s the Recycler took, %s; %s, none else is Sent as "
                            "Money ( %s )",
                            reconcile.ulNotes, reconcile.bAmountKnown ? strAmount.c_str() : "an Unknown Amount",
                            reconcile.strReason.c_str(), strBooked.c_str(),
                            reconcile.strId.empty() ? "not Kept on File" : reconcile.strId.c_str());
        ReportToControl(CMT_NOTE_COLLECTED, NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_NOTES_TO_RECONCILE,
                                                                               NoteRecyclerProtocol::NotesToReconcileBody(reconcile, m_noteJournal.ServerName())));
    }
}

void BnrInterface::StopAcceptorBeforeCount(const char* szCaller)
{
    SetCompletionTimeout(CASH_IN_STOP_TIMEOUT_MS, "bnr_Cancel()", true);
    const int32_t nCancel = bnr_Cancel();
    if (nCancel > 0)
        WaitMessageOrCommandTimeout(szCaller, __LINE__);
    else if (nCancel == 0)
        AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "%s(): the Acceptor is Off: no Stop to Wait for", szCaller);
}

void BnrInterface::ReportRecordsNotKept()
{
    NotesToReconcile notice;
    notice.bAmountKnown = false;
    notice.strReason = "the Server cannot Keep its Records ( the Note Journal or the Notes to Reconcile File refuses Writes ) : the "
                       "Recycler's Cash-In is Left Open, and its Notes are Told to Reconcile once they can be Kept";
    LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__, "Lanes Told : %s", notice.strReason.c_str());
    ReportToControl(CMT_NOTE_COLLECTED, NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_NOTES_TO_RECONCILE,
                                                                           NoteRecyclerProtocol::NotesToReconcileBody(notice)));
}

void BnrInterface::SetFiledBeforeEnd(const std::string& strId)
{
    std::lock_guard<std::mutex> lock(m_filedBeforeEndLock);
    m_strFiledBeforeEnd = strId;
}

std::string BnrInterface::TakeFiledBeforeEnd()
{
    std::lock_guard<std::mutex> lock(m_filedBeforeEndLock);
    std::string strId;
    strId.swap(m_strFiledBeforeEnd);
    return strId;
}

bool BnrInterface::JournalNotesBeforeCashInEnd()
{
    SetFiledBeforeEnd("");
    const LastCashIn before = m_noteJournal.ReadLastCashIn();
    // Without the counts at the cash-in's start (a journal of an earlier version, damaged or
    // missing) the end's order is all there is: the reconcile is filed before the end with
    // what the journal knows, and the end's completion files what the order says in its
    // place (or withdraws it when the journal holds every note the order counts).
    const ReconcileReason eUncounted = before.ulCashInNumber == 0 ? ReconcileReason::NoMark
                                       : before.ulDamaged != 0     ? ReconcileReason::Damaged
                                       : !before.bCounted          ? ReconcileReason::NoCounts
                                                                   : ReconcileReason::None;
    const auto fileFound = [&](ReconcileReason eReason, bool bCounted, uint32_t ulNotes, uint32_t ulAmount) {
        const std::string strId = m_noteJournal.ReconcileBeforeCashInEnd(eReason, bCounted, ulNotes, ulAmount);
        SetFiledBeforeEnd(strId);
        return !strId.empty();
    };
    if (eUncounted != ReconcileReason::None && (before.ulCashInNumber == 0 || !before.bCounted))
        return fileFound(eUncounted, false, 0, 0);
    // The acceptor stopped first, so the journal holds every note this run heard of.
    StopAcceptorBeforeCount("JournalNotesBeforeCashInEnd");
    std::map<uint32_t, uint32_t> counts;
    if (!QueryCashInCounts(counts))
        return fileFound(eUncounted != ReconcileReason::None ? eUncounted : ReconcileReason::CountsUnreadable, false, 0, 0);
    std::map<uint32_t, uint32_t> counted;
    for (const auto& count : counts)
    {
        const auto found = before.countAtStart.find(count.first);
        const uint32_t ulAtStart = found == before.countAtStart.end() ? 0 : found->second;
        if (count.second < ulAtStart)
        {
            AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "Cash-In Count of %u went back ( %u from %u ) : left to the Cash-In End",
                   count.first, count.second, ulAtStart);
            return fileFound(eUncounted != ReconcileReason::None ? eUncounted : ReconcileReason::CountsWentBack, false, 0, 0);
        }
        if (count.second > ulAtStart)
            counted[count.first] = count.second - ulAtStart;
    }
    const LastCashIn last = m_noteJournal.ReadLastCashIn();
    uint32_t ulTotal = 0;
    int32_t nCashInId = 0;
    const std::map<uint32_t, uint32_t> journaled = JournaledByValue(last, ulTotal, nCashInId);
    std::vector<uint32_t> missing;
    const ReconcileReason eMismatch = MatchJournal(last, counted, journaled, missing);
    if (eMismatch != ReconcileReason::None)
    {
        // What the counts say the cash-in took is on file before the end makes it final.
        uint32_t ulNotes = 0;
        uint32_t ulAmount = 0;
        NotesAndAmount(counted, ulNotes, ulAmount);
        return fileFound(eMismatch, true, ulNotes, ulAmount);
    }
    if (missing.empty())
        return true;
    for (uint32_t ulValue : missing)
        AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "Note of the Recovered Cash-In not in the Journal : %u", ulValue);
    bool bWritten = false;
    for (const JournalRecord& record : m_noteJournal.RecordNotesRecovered(nCashInId, missing, ulTotal, false, &bWritten))
        ReportNoteCollected(record);
    // Not on file, they are sent all the same; the open cash-in finds them for the next start.
    return bWritten;
}

void BnrInterface::ReportNotesMissingFromJournal()
{
    // The notes the order counts, by value.
    std::map<uint32_t, uint32_t> counted;
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    ++m_CS_DataStructures_locked;
    if (!m_QueryCashUnit_valid)
        LogAndRecordFailure(COMPLETIONS_SOURCE, __LINE__, "Notes of the Recovered Cash-In cannot be Checked : no Cash Unit Query");
    else
    {
        const unsigned char* pOrder = m_OpComplete_CashInEnd.bytes;
        const uint32_t ulItems = std::min<uint32_t>(BnrGetU32(pOrder, BNR_CO_ITEM_COUNT), BNR_CO_ITEM_CAPACITY);
        const uint32_t ulUnits = LogicalUnitCount(m_QueryCashUnit);
        for (uint32_t n = 0; n < ulItems; ++n)
        {
            const size_t nAt = BNR_CO_ITEMS + n * BNR_CO_ITEM_SIZE;
            const uint32_t ulUnit = BnrGetU32(pOrder, nAt);
            const int32_t nCount = static_cast<int32_t>(BnrGetU32(pOrder, nAt + 4));
            if (ulUnit < 1 || ulUnit > ulUnits || nCount <= 0)
                continue;
            counted[BnrGetU32(m_QueryCashUnit.bytes, BnrLogicalUnitOffset(ulUnit - 1) + BNR_LCU_VALUE)] +=
                static_cast<uint32_t>(nCount);
        }
    }
    --m_CS_DataStructures_locked;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);

    const std::string strFiledBefore = TakeFiledBeforeEnd();
    const LastCashIn last = m_noteJournal.ReadLastCashIn();
    uint32_t ulTotal = 0;
    int32_t nCashInId = 0;
    const std::map<uint32_t, uint32_t> journaled = JournaledByValue(last, ulTotal, nCashInId);
    std::vector<uint32_t> missing;
    const ReconcileReason eMismatch = MatchJournal(last, counted, journaled, missing);
    if (eMismatch != ReconcileReason::None)
    {
        // The journal cannot tell which of the order's notes the lane has: none is sent again.
        uint32_t ulNotes = 0;
        uint32_t ulAmount = 0;
        NotesAndAmount(counted, ulNotes, ulAmount);
        m_noteJournal.ReconcileLastCashIn(eMismatch, ulNotes, ulAmount, strFiledBefore);
        ReportNewReconciles();
        return;
    }
    for (uint32_t ulValue : missing)
        AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "Note of the Recovered Cash-In not in the Journal : %u", ulValue);
    // In one synced step, with the mark that the end was checked: a stop meanwhile leaves
    // every one of them and the mark on file, or none, and the next start withdraws the
    // reconcile filed before the end by that mark.
    bool bWritten = false;
    for (const JournalRecord& record :
         m_noteJournal.RecordNotesRecovered(nCashInId, missing, ulTotal, !strFiledBefore.empty(), &bWritten))
        ReportNoteCollected(record);
    // Only once they are on file: else the reconcile stands, and the next start names the
    // notes on file as booked in it.
    if (bWritten)
        m_noteJournal.WithdrawReconcile(strFiledBefore);
}

void BnrInterface::ProcessCashDispensed(bool bFailed)
{
    AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::ProcessCashDispensed( bFailed=%s )", BoolText(bFailed));
    m_bTotalsStale = true;
    zelkString strCashTracking;
    FormatCashTrackingData(true, true, true, strCashTracking);
    zelkString strWarningsAndErrors;
    FormatWarningAndErrorData(strWarningsAndErrors, false);
    m_bCancelAllowed = false;
    if (m_eInterfaceStatus == BNR_INITIALIZING)
        return;
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    const int nAmount = static_cast<int>(BnrGetU32(m_OpComplete_CashDispensed.bytes, BNR_CO_AMOUNT));
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    if (bFailed)
    {
        // The amount of the completion's cash order: notes paid before the failure are the
        // lane's to book.
        ReportToControl(CMT_DISPENSE_FAILED,
                        NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_DISPENSE_FAILED,
                                                           NoteRecyclerProtocol::DispenseFailedBody(
                                                               nAmount, DispenseFailureText(m_OpComplete_BnrResult), strWarningsAndErrors)));
        return;
    }
    ReportToControl(CMT_DISPENSE_COMPLETE,
                    NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_DISPENSE_COMPLETE,
                                                       NoteRecyclerProtocol::DispenseCompleteBody(nAmount, strCashTracking,
                                                                                                   strWarningsAndErrors)));
    SetCompletionTimeout(PRESENT_TIMEOUT_MS, "bnr_Present()", true);
    m_BnrResult = bnr_Present();
    // The present is not awaited by id: the next completion, whatever its id, ends the wait.
    AppLog(LogNormal, COMPLETIONS_SOURCE, __LINE__, "m_BnrResult_ForceCompletionTimeoutValue = %d ( L:%u )",
           static_cast<int>(m_BnrResult_ForceCompletionTimeoutValue), static_cast<unsigned>(__LINE__));
    if (m_BnrResult < 0)
    {
        AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::bnr_Present() m_BnrResult = %s",
               BnrResultText(m_BnrResult).c_str());
        ReportToControl(CMT_PRESENT_FAILED, NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_PRESENT_FAILED, ""));
    }
}

void BnrInterface::ProcessCashTaken(bool bFailed)
{
    AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::ProcessCashTaken( bFailed=%s )", BoolText(bFailed));
    m_bCancelAllowed = false;
    if (m_eInterfaceStatus == BNR_INITIALIZING)
        return;
    if (bFailed)
        ReportToControl(CMT_PRESENT_FAILED, NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_PRESENT_FAILED, ""));
    else
        ReportToControl(CMT_PRESENT_COMPLETE, NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_PRESENT_COMPLETE, ""));
}

void BnrInterface::ProcessDeviceResetComplete(bool bFailed)
{
    AppLog(LogImportant, COMPLETIONS_SOURCE, __LINE__, "BnrInterface::ProcessDeviceResetComplete( bFailed=%s )", BoolText(bFailed));
    // Only a reset the client asked for is reported; the recovery's own resets are not.
    if (m_bResetRequestedByClient.exchange(false))
        ReportToControl(CMT_RESET_DEVICE_COMPLETE, NoteRecyclerProtocol::GeneralStatusText("CMT_RESET_DEVICE_COMPLETE"));
}
