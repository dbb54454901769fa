// BnrInterface's hardware status query: the four queries into copies that stay valid after
// the buffers are reused, and the configuration learned from the recycler when the
// properties file has none.
#include "BnrInterface.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "AppLogging.h"
#include "NoteRecyclerProtocol.h"
#include "ServerSupport.h"
#include "SupportFunc.h"
#include "carvell.h"

namespace
{

// Four queries run in a fixed order, each into a temporary record that is checked and then copied
// under the data lock together with its valid flag. UpdateBNRHardwareStatus drives them under the
// active query guard, which is what protects the temporary records, and then has
// CompleteConfiguration fill missing note and recycler settings from the copies.
// QueryAndReportHardwareStatus wraps this for a request and turns the outcome into control
// messages. The valid flags, not the return value alone, tell which copies can be used. The
// ReportToControl methods near the end also carry the messages of the cash operations.
const char STATUS_QUERY_SOURCE[] = "src/BnrInterface";
const unsigned long QUERY_BUSY_RETRY_MS = 100;
// These numbers are both the running order of the queries and the indexes into STATUS_QUERIES, so
// the table and the constants must change together.
const int SYSTEM_STATUS_QUERY = 0;
const int BASE_STATUS_QUERY = 1;
const int CASH_UNIT_QUERY = 2;
const int DENOMINATION_QUERY = 3;

// The library function's name (in the call, retry, result and error texts) and the
// operation name the fault test gets.
const struct
{
    const char* szCall;
    const char* szOperation;
} STATUS_QUERIES[] = {
    {"bnr_GetSystemStatus", "GetSystemStatus"},
    {"bnr_GetStatus", "GetStatus"},
    {"bnr_QueryCashUnit", "QueryCashUnit"},
    {"bnr_QueryDenominations", "QueryDenominations"},
};

// szKeyFormat must take exactly one int: "Note%02d:Denomination" with 2 gives
// "Note02:Denomination". The entry is only collected here; CompleteConfiguration writes the file.
void AddLearnedKey(std::vector<SupportFunc::ConfigDataEntry>& learned, const zelkString& strSection, const char* szKeyFormat,
                   int nNumber, long lValue)
{
    zelkString strKey;
    strKey.Format(szKeyFormat, nNumber);
    zelkString strValue;
    strValue.Format("%ld", lValue);
    learned.push_back({strSection, strKey, strValue});
}

} // namespace

// Returns 0, the negative code of the query that failed, -XFS_E_BUSY when the guard could not be
// had, or -1 from a failed configuration. strErrorText describes the guard and query failures;
// FailConfiguration records its own text.
int BnrInterface::UpdateBNRHardwareStatus(bool bInitializing, zelkString& strErrorText, int nAttempts)
{
    strErrorText.clear();
    if (!TakeActiveQueryGuard("UpdateBNRHardwareStatus()",
                              "BnrInterface::UpdateBNRHardwareStatus() - Blocked Waiting on '%s' to Complete : AQC=%d"))
    {
        strErrorText = "UpdateBNRHardwareStatus(): Cash Units held by another Query";
        return -XFS_E_BUSY;
    }
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    // Cleared for all four before the first query, so that a query that fails or is not reached
    // leaves its old copy marked as unusable.
    m_GetSystemStatus_valid = false;
    m_GetStatus_valid = false;
    m_QueryCashUnit_valid = false;
    m_QueryDenominations_valid = false;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);

    int nResult = 0;
    // The first failure ends the loop: if bnr_GetStatus fails, the cash unit and denomination
    // queries do not run and their flags stay clear.
    for (int nQuery = SYSTEM_STATUS_QUERY; nQuery <= DENOMINATION_QUERY && nResult == 0; ++nQuery)
        nResult = RunStatusQuery(nQuery, bInitializing, strErrorText, nAttempts);
    // Runs with the guard still held, because it reads the copies without taking the data lock.
    if (nResult == 0)
        nResult = CompleteConfiguration();
    // There is no return between taking the guard and this line; a new early exit would have to
    // release it too.
    ReleaseActiveQueryGuard();
    return nResult;
}

// nAttempts must be at least 1, since with 0 no call is made and the result of some earlier
// operation would be judged below. A return of 0 means that the library answered, not that the
// record was kept.
int BnrInterface::RunStatusQuery(int nQuery, bool bInitializing, zelkString& strErrorText, int nAttempts)
{
    const char* szCall = STATUS_QUERIES[nQuery].szCall;
    AppLog(LogNormal, STATUS_QUERY_SOURCE, __LINE__, "BnrInterface::UpdateBNRHardwareStatus() - Calling %s()", szCall);
    for (int nRetry = 0; nRetry < nAttempts; ++nRetry)
    {
        switch (nQuery)
        {
        case SYSTEM_STATUS_QUERY:
            std::memset(m_pTempSystemStatus.get(), 0, sizeof(T_BnrSystemStatus));
            // The record itself tells the library how much room it has, so the capacity is written
            // after the clearing and before the call.
            BnrPutU32(m_pTempSystemStatus->bytes, BNR_SS_MODULE_MAX_SIZE, BNR_SS_MODULE_CAPACITY);
            m_BnrResult = bnr_GetSystemStatus(m_pTempSystemStatus.get());
            break;
        case BASE_STATUS_QUERY:
            std::memset(m_pTempBaseStatus.get(), 0, sizeof(T_BnrBaseStatus));
            m_BnrResult = bnr_GetStatus(m_pTempBaseStatus.get());
            break;
        case CASH_UNIT_QUERY:
            std::memset(m_pTempCashUnit.get(), 0, sizeof(T_XfsCashUnit));
            // The logical and the physical list each carry their own capacity.
            BnrPutU32(m_pTempCashUnit->bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, BNR_LOGICAL_CAPACITY);
            BnrPutU32(m_pTempCashUnit->bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, BNR_PHYSICAL_CAPACITY);
            m_BnrResult = bnr_QueryCashUnit(m_pTempCashUnit.get());
            break;
        default:
            std::memset(m_pTempDenominationList.get(), 0, sizeof(T_BnrDenominationList));
            BnrPutU32(m_pTempDenominationList->bytes, BNR_DL_MAX_SIZE, BNR_DL_CAPACITY);
            m_BnrResult = bnr_QueryDenominations(m_pTempDenominationList.get());
            break;
        }
        // Only a busy answer is worth another attempt. Success and other errors both leave the
        // loop and are told apart below.
        if (m_BnrResult != -XFS_E_BUSY)
        {
            AppLog(LogNormal, STATUS_QUERY_SOURCE, __LINE__, "Call %s() m_BnrResult = %s", szCall,
                   BnrResultText(m_BnrResult).c_str());
            break;
        }
        // Each busy answer costs a wait, the last one included: with 100 ms a round, 2 attempts
        // take about 0.2 seconds and the 10 of an initialization about 1 second per query.
        Sleep(DesignWait(QUERY_BUSY_RETRY_MS));
        AppLog(LogImportant, STATUS_QUERY_SOURCE, __LINE__, "Call %s(): iRetry=%d, m_BnrResult = %s", szCall, nRetry,
               BnrResultText(m_BnrResult).c_str());
    }
    // When the attempts have run out this is still -XFS_E_BUSY and takes the error path like any
    // other code; QueryAndReportHardwareStatus picks it out by its value.
    const int32_t nResult = m_BnrResult;
    if (nResult < 0)
    {
        // The test for a non-recoverable error runs only when SendDefaultResponseForErrorReturn
        // has not dealt with the result.
        if (!SendDefaultResponseForErrorReturn(nResult))
            TestForNonRecoverableHardwareError(bInitializing, nResult, "UpdateBNRHardwareStatus", STATUS_QUERIES[nQuery].szOperation);
        strErrorText.Format("%s(): m_BnrResult = %s", szCall, BnrResultText(nResult).c_str());
        return nResult;
    }
    StoreQueryCopy(nQuery);
    return 0;
}

// The sizes come from the library and later serve as loop bounds, so they are checked before the
// copy. Copy and flag change in one locked section, so a reader holding the lock sees both or
// neither.
bool BnrInterface::StoreQueryCopy(int nQuery)
{
    // A system status with more module overviews than it has room for is logged and
    // recorded, and kept with the overviews that can be read; any other record whose sizes
    // pass its capacities is not copied: its flag stays clear.
    if (nQuery == SYSTEM_STATUS_QUERY)
    {
        const uint32_t ulModules = BnrGetU32(m_pTempSystemStatus->bytes, BNR_SS_MODULE_SIZE);
        if (ulModules > BNR_SS_MODULE_CAPACITY)
        {
            LogAndRecordFailure(STATUS_QUERY_SOURCE, __LINE__,
                                "bnr_GetSystemStatus() Record Out of Bounds : %u Module Overviews ( Room for %u ), the Rest Skipped",
                                ulModules, BNR_SS_MODULE_CAPACITY);
            // Cut in the temporary record before the copy, so the copy too carries a size that its
            // readers can loop over.
            BnrPutU32(m_pTempSystemStatus->bytes, BNR_SS_MODULE_SIZE, BNR_SS_MODULE_CAPACITY);
        }
    }
    // For the other queries both stay 0, and 0 > 0 is false, so the size test below lets them
    // through.
    uint32_t ulSize = 0;
    uint32_t ulCapacity = 0;
    if (nQuery == DENOMINATION_QUERY)
    {
        ulSize = BnrGetU32(m_pTempDenominationList->bytes, BNR_DL_SIZE);
        ulCapacity = BNR_DL_CAPACITY;
    }
    if (ulSize > ulCapacity ||
        (nQuery == CASH_UNIT_QUERY && !CashUnitRecordInBounds(*m_pTempCashUnit, "BnrInterface::UpdateBNRHardwareStatus()")))
    {
        // Only an oversized denomination list is logged here; for a cash unit record this method
        // adds no text of its own.
        if (ulSize > ulCapacity)
        {
            LogAndRecordFailure(STATUS_QUERY_SOURCE, __LINE__, "%s() Record Out of Bounds : Size %u ( Room for %u ), Skipped",
                                STATUS_QUERIES[nQuery].szCall, ulSize, ulCapacity);
        }
        return false;
    }

    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    // Raised and lowered only while the mutex is held, so here it is above its resting value just
    // for the length of a copy.
    ++m_CS_DataStructures_locked;
    switch (nQuery)
    {
    case SYSTEM_STATUS_QUERY:
        m_GetSystemStatus = *m_pTempSystemStatus;
        m_GetSystemStatus_valid = true;
        break;
    case BASE_STATUS_QUERY:
        m_GetStatus = *m_pTempBaseStatus;
        m_GetStatus_valid = true;
        break;
    case CASH_UNIT_QUERY:
    {
        m_QueryCashUnit = *m_pTempCashUnit;
        // Each logical unit is linked to the first physical unit of the copy that bears the
        // name its own link names; a link that names nothing stays empty.
        const T_XfsCashUnit& buffer = *m_pTempCashUnit;
        for (uint32_t n = 0; n < LogicalUnitCount(buffer); ++n)
        {
            const size_t nLink = BnrLogicalUnitOffset(n) + BNR_LCU_PHYSICAL_NUMBER;
            // 0 means no link. It is written first and remains if no physical unit matches.
            BnrPutU32(m_QueryCashUnit.bytes, nLink, 0);
            // The link is read from the temporary record, because the one in the copy has just
            // been set to 0.
            const unsigned char* pPhysical = LinkedPhysicalUnit(buffer, n);
            for (uint32_t p = 0; pPhysical != nullptr && p < PhysicalUnitCount(buffer); ++p)
            {
                if (std::memcmp(buffer.bytes + BnrPhysicalUnitOffset(p) + BNR_PCU_NAME, pPhysical + BNR_PCU_NAME,
                                BNR_PCU_NAME_SIZE) == 0)
                {
                    // Stored one-based, so that 0 stays free for no link: the third physical unit,
                    // p = 2, is stored as 3.
                    BnrPutU32(m_QueryCashUnit.bytes, nLink, p + 1);
                    break;
                }
            }
        }
        m_QueryCashUnit_valid = true;
        break;
    }
    default:
        m_QueryDenominations = *m_pTempDenominationList;
        m_QueryDenominations_valid = true;
        break;
    }
    --m_CS_DataStructures_locked;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    return true;
}

// Does nothing when notes, recycler rows and recycler numbers are already known, so an ordinary
// status query leaves the properties file alone. Anything learned is collected first and written
// at the end, and a failure returns before that write.
int BnrInterface::CompleteConfiguration()
{
    // What is learned goes into the properties file in one rewrite: a slow disk syncs once.
    LearnedKeys learned;
    if (!m_bNotesConfigured || !m_bRecyclersConfigured)
    {
        // Both records are required even if only the notes or only the recycler rows are missing.
        if (!m_QueryCashUnit_valid || !m_QueryDenominations_valid)
            return FailConfiguration("Critical Error: Cannot Configure BNR, Query hardware values failed...");
        zelkString strCurrencyError;
        if (!m_bNotesConfigured && !LearnNoteList(strCurrencyError, learned))
            return FailConfiguration(strCurrencyError);
        if (!m_bRecyclersConfigured)
            LearnRecyclerRows(learned);
    }
    // Configured rows may lack their module numbers, and row 0 stands for all of them in this
    // test. A row just filled by LearnRecyclerRows has a module other than 0, so the step is then
    // skipped.
    if (m_RecyclerConfig[0].Recycler == 0 && m_QueryCashUnit_valid)
        AssignRecyclerNumbers(learned);
    if (!learned.empty())
        UpdatePropertiesFile(learned);
    return 0;
}

// Each entry must bear the configured currency. The first one that differs fails the whole step
// before any table has changed. An empty list leaves just the 0 entry.
bool BnrInterface::LearnNoteList(zelkString& strCurrencyError, LearnedKeys& learned)
{
    // Three bytes without a terminator, for memcmp only. A shorter configured code is filled up
    // with zero bytes, and strnlen keeps a longer one from being copied past the array.
    char localCode[3] = {};
    std::memcpy(localCode, gConfiguredPlixLocalCurrency, strnlen(gConfiguredPlixLocalCurrency, sizeof(localCode)));
    // The set sorts the values and drops duplicates: entries of 2000, 500, 2000 and 1000 give 0,
    // 500, 1000, 2000.
    std::set<uint32_t> values = {0};
    const uint32_t ulEntries = std::min<uint32_t>(BnrGetU32(m_QueryDenominations.bytes, BNR_DL_SIZE), BNR_DL_CAPACITY);
    for (uint32_t n = 0; n < ulEntries; ++n)
    {
        const unsigned char* pEntry = m_QueryDenominations.bytes + BNR_DL_ENTRIES + n * BNR_DL_ENTRY_SIZE;
        if (std::memcmp(pEntry + BNR_DE_CURRENCY, localCode, sizeof(localCode)) != 0)
        {
            // The precision of 3 keeps the print inside the hardware's currency field, which need
            // not end in a terminator.
            strCurrencyError.Format("Currency Configuration Error Hardware = '%.3s', Software = '%s'",
                                    reinterpret_cast<const char*>(pEntry + BNR_DE_CURRENCY), gConfiguredPlixLocalCurrency);
            return false;
        }
        values.insert(BnrGetU32(pEntry, BNR_DE_VALUE));
    }
    // The nine smallest notes, after the 0 entry.
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    // One index means the same note value in all three tables, so they are filled together under
    // the lock.
    m_iDenominationCount = 0;
    for (uint32_t ulValue : values)
    {
        if (m_iDenominationCount == DENOMINATION_TABLE_SIZE)
            break;
        m_DenominationTotals[m_iDenominationCount].Value = ulValue;
        m_CollectedNotes[m_iDenominationCount].Value = ulValue;
        m_CollectedNotesSecondary[m_iDenominationCount].Value = ulValue;
        // The 0 entry gets no key, so the key numbers start at 1: the values 0, 500 and 1000 are
        // filed as Note01 = 500 and Note02 = 1000.
        if (m_iDenominationCount > 0)
            AddLearnedKey(learned, m_sCurrencyCode, "Note%02d:Denomination", m_iDenominationCount,
                          static_cast<int32_t>(ulValue));
        ++m_iDenominationCount;
    }
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    m_bNotesConfigured = true;
    return true;
}

// Makes one row per note value, taken from the first logical unit of that value whose physical
// unit is a recycler module. Units beyond RECYCLER_CONFIG_ROWS rows are not looked at.
void BnrInterface::LearnRecyclerRows(LearnedKeys& learned)
{
    int nRow = 0;
    for (uint32_t n = 0; n < LogicalUnitCount(m_QueryCashUnit) && nRow < RECYCLER_CONFIG_ROWS; ++n)
    {
        const uint32_t ulValue = BnrGetU32(m_QueryCashUnit.bytes, BnrLogicalUnitOffset(n) + BNR_LCU_VALUE);
        const unsigned char* pPhysical = LinkedPhysicalUnit(m_QueryCashUnit, n);
        const int nModule = pPhysical == nullptr ? 0 : RecyclerModuleNumber(pPhysical);
        // A unit without a value, a link or a recycler module is passed over without using up a
        // row.
        if (ulValue == 0 || nModule == 0)
            continue;
        bool bKnown = false;
        // The scan covers unfilled rows too. One that holds 0 cannot match, as ulValue is not 0
        // here.
        for (const RecyclerLevelConfig& row : m_RecyclerConfig)
            bKnown = bKnown || static_cast<uint32_t>(row.Denomination) == ulValue;
        if (bKnown)
            continue;
        RecyclerLevelConfig& row = m_RecyclerConfig[nRow];
        // A value of 2000 on module 3 gives {2000, 3, 0, 0, 30, 0}; on a module other than 3 and 5
        // the fifth field is 55.
        row = {static_cast<int32_t>(ulValue), nModule, 0, 0, (nModule == 3 || nModule == 5) ? 30 : 55, 0};
        // Raised before the keys are made, because they count from 1: row 0 is filed as
        // Recycler01.
        ++nRow;
        AddLearnedKey(learned, m_sCurrencyCode, "Recycler%02d:Denomination", nRow, static_cast<long>(ulValue));
        AddLearnedKey(learned, m_sCurrencyCode, "Recycler%02d:Recycler", nRow, row.Recycler);
        AddLearnedKey(learned, m_sCurrencyCode, "Recycler%02d:LowLevel", nRow, row.LowLevel);
        AddLearnedKey(learned, m_sCurrencyCode, "Recycler%02d:ErrorLevel", nRow, row.ErrorLevel);
        AddLearnedKey(learned, m_sCurrencyCode, "Recycler%02d:FullLevel", nRow, row.FullLevel);
        AddLearnedKey(learned, m_sCurrencyCode, "Recycler%02d:FloatLevel", nRow, row.FloatLevel);
    }
    m_bRecyclersConfigured = true;
    // In memory only: the file keeps the float level learned above.
    AdjustFloatLevel();
}

// Completes rows that already have a denomination, matching them to the units by note value. No
// row is added, and a value without a row is ignored.
void BnrInterface::AssignRecyclerNumbers(LearnedKeys& learned)
{
    for (uint32_t n = 0; n < LogicalUnitCount(m_QueryCashUnit); ++n)
    {
        const uint32_t ulValue = BnrGetU32(m_QueryCashUnit.bytes, BnrLogicalUnitOffset(n) + BNR_LCU_VALUE);
        const unsigned char* pPhysical = LinkedPhysicalUnit(m_QueryCashUnit, n);
        const int nModule = pPhysical == nullptr ? 0 : RecyclerModuleNumber(pPhysical);
        if (ulValue == 0 || nModule == 0)
            continue;
        for (int nRow = 0; nRow < RECYCLER_CONFIG_ROWS; ++nRow)
        {
            if (static_cast<uint32_t>(m_RecyclerConfig[nRow].Denomination) == ulValue)
            {
                m_RecyclerConfig[nRow].Recycler = nModule;
                AddLearnedKey(learned, m_sCurrencyCode, "Recycler%02d:Recycler", nRow + 1, nModule);
                break;
            }
        }
    }
}

// Makes a failed configuration a lasting hardware error: while the flag is set,
// QueryAndReportHardwareStatus answers with the text stored here and asks the recycler nothing.
// The result is always -1, so callers can return it directly.
int BnrInterface::FailConfiguration(const zelkString& strText)
{
    LogAndRecordFailure(STATUS_QUERY_SOURCE, __LINE__, "%s", strText.c_str());
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    m_sHardwareErrorKey = strText;
    // The error report prints the key with all three parameters, so those of an earlier error must
    // not remain beside the new key.
    m_sHardwareErrorParm1.clear();
    m_sHardwareErrorParm2.clear();
    m_sHardwareErrorParm3.clear();
    m_bNonRecoverableHardwareError = true;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    m_eInterfaceStatus = BNR_CRITICAL_ERROR;
    m_BnrResult = -1;
    AppLog(LogImportant, STATUS_QUERY_SOURCE, __LINE__, "Setting Interface Status to : %s",
           ConvertBnrInterfaceStatusToString(m_eInterfaceStatus));
    return -1;
}

// The request type is matched by its exact text and decides both the number of attempts and
// whether a report is sent. A busy recycler and a stored hardware error are answered by message
// and return 0; a failed read returns 2039.
int BnrInterface::QueryAndReportHardwareStatus(zelkString strRequestType)
{
    AppLog(LogFine, STATUS_QUERY_SOURCE, __LINE__, "BnrInterface::QueryAndReportHardwareStatus( %s )", strRequestType.c_str());
    const bool bInitializing = (strRequestType == "Initialize");
    const int nAttempts = bInitializing ? 10 : 2;
    AppLog(LogFinest, STATUS_QUERY_SOURCE, __LINE__, "BnrInterface::QueryAndReportHardwareStatus(): UpdateBNRHardwareStatus()");

    if (m_bNonRecoverableHardwareError)
    {
        CheckForAndFormatHardwareError();
        zelkString strText;
        // FailConfiguration writes these four strings under the same lock, so the text is put
        // together while holding it. The report goes out after the unlock, so the callback does
        // not run with the mutex held.
        pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
        strText.Format("<InterfaceError><Status>Error</Status><Desc>%s</Desc><ErrorState>%s:%s:%s</ErrorState></InterfaceError>",
                       m_sHardwareErrorKey.c_str(), m_sHardwareErrorParm1.c_str(), m_sHardwareErrorParm2.c_str(),
                       m_sHardwareErrorParm3.c_str());
        pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
        ReportToControl(CMT_INF_HARDWARE_STATUS, strText);
        return 0;
    }

    if (!m_bHardwareConfigurationUpdated && !m_bHardwareError)
        UpdateConfigurationOn("Query Hardware Status");

    int nResult = 0;
    zelkString strStatusText;
    const int nRead = UpdateBNRHardwareStatus(bInitializing, strStatusText, nAttempts);
    if (nRead != 0)
    {
        AppLog(LogFinest, STATUS_QUERY_SOURCE, __LINE__, "BnrInterface::QueryAndReportHardwareStatus(): UpdateBNRHardwareStatus() Rtn = %d",
               nRead);
        // Busy, whether from the guard or from the library, is not a failure: nothing is recorded,
        // and the checks below are left out.
        if (nRead == -XFS_E_BUSY)
        {
            AppLog(LogFinest, STATUS_QUERY_SOURCE, __LINE__,
                   "BnrInterface::QueryAndReportHardwareStatus(): Send CMT_INF_HARDWARE_BUSY_COLLECTING");
            ReportToControl(CMT_INF_HARDWARE_BUSY, "<Status>CashCollectionActive</Status>");
            return 0;
        }
        LogAndRecordFailure(STATUS_QUERY_SOURCE, __LINE__, "Error Updating Hardware Status : %s", strStatusText.c_str());
        UpdatePropertiesFile("LastHardwareError", strStatusText, "Status");
        // The method goes on after a failed read, so the checks and the report below still run,
        // and the result is returned at the end.
        nResult = 2039;
    }

    AppLog(LogFinest, STATUS_QUERY_SOURCE, __LINE__,
           "BnrInterface::QueryAndReportHardwareStatus(): CheckAndReportHardwareStatusInformation()");
    // A critical error is the graver state and must not be replaced by one that asks for a reset.
    if (CheckAndReportHardwareStatusInformation() > 0 && m_eInterfaceStatus != BNR_CRITICAL_ERROR)
        m_eInterfaceStatus = BNR_HARDWARE_ERROR_RESET_REQUIRED;

    // At start-up the query only refreshes the state; no status report is sent, but the caller
    // still gets the result.
    if (bInitializing || strRequestType == "Startup")
    {
        AppLog(LogNormal, STATUS_QUERY_SOURCE, __LINE__, "BnrInterface::QueryAndReportHardwareStatus() - Suppress Response");
        return nResult;
    }

    // The tracking data must be filled from the cash unit query before it is formatted, or the
    // report would carry the figures of an earlier one.
    PopulateCashTrackingDataFromCashUnitQuery();
    zelkString strTotals;
    FormatCashTrackingData(false, true, false, strTotals);
    zelkString strWarnings;
    FormatWarningAndErrorData(strWarnings, false);

    if (strRequestType == "SendHardwareUpdateToChildApplication" || strRequestType == "CashInputComplete" ||
        strRequestType == "CMT_QUERY_HARDWARE_STATUS")
    {
        AppLog(LogNormal, STATUS_QUERY_SOURCE, __LINE__, "Sending CMT_UNSOLICITED_STATUS_DATA on Request Type \"%s\"",
               strRequestType.c_str());
        ReportToControl(CMT_UNSOLICITED_STATUS_DATA, strTotals + strWarnings);
    }
    else
    {
        LogAndRecordFailure(STATUS_QUERY_SOURCE, __LINE__, "BnrInterface::QueryAndReportHardwareStatus() - Invalid Request Type: '%s'",
                            strRequestType.c_str());
    }
    AppLog(LogNormal, STATUS_QUERY_SOURCE, __LINE__, "BnrInterface::QueryAndReportHardwareStatus() - Done");
    return nResult;
}

// The callback gets a plain pointer to a packet held by a local of this method, so it must not
// rely on that pointer after it returns. With no callback set the message is dropped.
void BnrInterface::ReportToControl(ControlMessageType eType, const zelkString& strText, uint32_t ulNoteJournalNumber)
{
    ControlMessagePacketPtr pPacket(NewControlMessagePacket(eType, strText));
    pPacket->ulNoteJournalNumber = ulNoteJournalNumber;
    if (m_pControlCallback != nullptr)
        m_pControlCallback(pPacket.get());
}

// The record's number travels in the packet beside the text, so the receiver need not parse it out
// of the message.
void BnrInterface::ReportNoteCollected(const JournalRecord& record)
{
    ReportToControl(CMT_NOTE_COLLECTED, NoteRecyclerProtocol::NoteCollectedMessage(record), record.ulNumber);
}

// The specific type goes out first and the general status report second, so a receiver sees them
// in that order.
void BnrInterface::ReportToControlTwice(ControlMessageType eType, const zelkString& strText)
{
    ReportToControl(eType, strText);
    // The general status report is itself put in a message: a whole message gives it its
    // type's name, never a second message inside the first.
    ReportToControl(CMT_INF_REPORT_GENERAL_STATUS, NoteRecyclerProtocol::IsWholeMessage(strText)
                                                       ? NoteRecyclerProtocol::GeneralStatusText(ReturnControlMessageTypeString(eType))
                                                       : strText);
}

// A failure is only logged, and the caller carries on. QueryAndReportHardwareStatus comes here
// again on a later request while m_bHardwareConfigurationUpdated is false and no hardware error is
// set.
void BnrInterface::UpdateConfigurationOn(const char* szOccasion)
{
    AppLog(LogImportant, STATUS_QUERY_SOURCE, __LINE__, "%s", std::string(70, '>').c_str());
    AppLog(LogImportant, STATUS_QUERY_SOURCE, __LINE__, ">>>>> Process UpdateBNRHardwareConfiguration() - On %s <<<< ", szOccasion);
    AppLog(LogImportant, STATUS_QUERY_SOURCE, __LINE__, "%s", std::string(71, '<').c_str());
    if (UpdateBNRHardwareConfiguration("") != 0)
        AppLog(LogImportant, STATUS_QUERY_SOURCE, __LINE__, "Error UpdateBNRHardwareConfiguration()");
}
