// BnrInterface's cash tracking: the active-query guard, the totals rebuilt from the
// recycler's cash-unit counts with the low-note evaluation, the cash tracking fragment, and
// the two writes into the recycler's cash units (counters, thresholds).
#include "BnrInterface.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "AppLogging.h"
#include "ServerSupport.h"
#include "carvell.h"

int BnrInterface::iActiveQueryCount = 0;
zelkString BnrInterface::iActiveQueryUser;

namespace
{

const char CASH_TRACKING_SOURCE[] = "src/BnrInterface";
const unsigned long GUARD_POLL_MS = 500;
const unsigned long BUSY_RETRY_MS = 100;
// A recycler busy for longer than this (30 s) is stuck: the call fails.
const int BUSY_RETRY_LIMIT = 300;
const char* const RECYCLER_NAMES[] = {"RE3", "RE4", "RE5", "RE6"};

// Signed totals grow with wrapping arithmetic: the counts come from the recycler.
int32_t AddWrapping(int32_t nTotal, uint32_t ulAdd)
{
    return static_cast<int32_t>(static_cast<uint32_t>(nTotal) + ulAdd);
}

void PrepareCashUnitQuery(T_XfsCashUnit& cashUnit)
{
    std::memset(&cashUnit, 0, sizeof(cashUnit));
    BnrPutU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, BNR_LOGICAL_CAPACITY);
    BnrPutU32(cashUnit.bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, BNR_PHYSICAL_CAPACITY);
}

} // namespace

// ---- The walks of a cash-unit record

uint32_t BnrInterface::LogicalUnitCount(const T_XfsCashUnit& cashUnit)
{
    return std::min<uint32_t>(BnrGetU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE), BNR_LOGICAL_CAPACITY);
}

uint32_t BnrInterface::PhysicalUnitCount(const T_XfsCashUnit& cashUnit)
{
    return std::min<uint32_t>(BnrGetU32(cashUnit.bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_SIZE), BNR_PHYSICAL_CAPACITY);
}

const unsigned char* BnrInterface::LinkedPhysicalUnit(const T_XfsCashUnit& cashUnit, uint32_t nLogical)
{
    const uint32_t ulLink = BnrGetU32(cashUnit.bytes, BnrLogicalUnitOffset(nLogical) + BNR_LCU_PHYSICAL_NUMBER);
    if (ulLink == 0 || ulLink > PhysicalUnitCount(cashUnit))
        return nullptr;
    return cashUnit.bytes + BnrPhysicalUnitOffset(ulLink - 1);
}

zelkString BnrInterface::UnitNameText(const unsigned char* pNameField)
{
    size_t nLength = 0;
    while (nLength < BNR_PCU_NAME_SIZE && pNameField[nLength] != 0)
        ++nLength;
    return zelkString(std::string(reinterpret_cast<const char*>(pNameField), nLength));
}

bool BnrInterface::UnitNameIs(const unsigned char* pNameField, const char* szName)
{
    // The whole field counts: the name and its zero padding.
    char padded[BNR_PCU_NAME_SIZE] = {};
    std::memcpy(padded, szName, strnlen(szName, sizeof(padded)));
    return std::memcmp(pNameField + BNR_PCU_NAME, padded, sizeof(padded)) == 0;
}

int BnrInterface::RecyclerModuleNumber(const unsigned char* pNameField)
{
    for (int n = 0; n < 4; ++n)
    {
        if (UnitNameIs(pNameField, RECYCLER_NAMES[n]))
            return n + 3;
    }
    return 0;
}

bool BnrInterface::CashUnitRecordInBounds(const T_XfsCashUnit& cashUnit, const char* szWho)
{
    const uint32_t ulLogical = BnrGetU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE);
    const uint32_t ulPhysical = BnrGetU32(cashUnit.bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_SIZE);
    if (ulLogical <= BNR_LOGICAL_CAPACITY && ulPhysical <= BNR_PHYSICAL_CAPACITY)
        return true;
    LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__,
                        "%s : Cash Unit Record Out of Bounds, %u Logical ( Room for %d ), %u Physical ( Room for %d )",
                        szWho, ulLogical, BNR_LOGICAL_CAPACITY, ulPhysical, BNR_PHYSICAL_CAPACITY);
    return false;
}

// ---- The active-query guard

bool BnrInterface::TakeActiveQueryGuard(const char* szUser, const char* szBlockedFormat)
{
    // The library's callback thread may be what the holder waits for: it waits a bounded time.
    const bool bBounded = OnLibraryCallbackThread();
    const uint32_t ulStarted = GetSystemTimeValue();
    for (;;)
    {
        pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
        if (iActiveQueryCount == 0)
        {
            iActiveQueryCount = 1;
            iActiveQueryUser = szUser;
            pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
            return true;
        }
        const zelkString strHolder = iActiveQueryUser;
        const int nCount = iActiveQueryCount;
        pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
        AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, szBlockedFormat, strHolder.c_str(), nCount);
        if (bBounded && GetSystemTimeValue() - ulStarted >= m_ulCallbackGuardWaitMs)
        {
            AppLog(LogWarning, CASH_TRACKING_SOURCE, __LINE__,
                   "%s Gave up Waiting on '%s' after %lu ms on the Library's Callback Thread", szUser, strHolder.c_str(),
                   m_ulCallbackGuardWaitMs);
            return false;
        }
        Sleep(DesignWait(GUARD_POLL_MS));
    }
}

void BnrInterface::ReleaseActiveQueryGuard()
{
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    --iActiveQueryCount;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
}

// ---- The totals

void BnrInterface::PopulateCashTrackingDataFromCashUnitQuery()
{
    AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::PopulateCashTrackingDataFromCashUnitQuery() Started...");
    if (!TakeActiveQueryGuard("PopulateCashTrackingDataFromCashUnitQuery()",
                              "BnrInterface::PopulateCashTrackingDataFromCashUnitQuery() - Blocked Waiting on '%s' to "
                              "Complete : AQC=%d"))
    {
        AppLog(LogWarning, CASH_TRACKING_SOURCE, __LINE__,
               "BnrInterface::PopulateCashTrackingDataFromCashUnitQuery() Skipped, Totals Left Stale");
        m_bTotalsStale = true;
        return;
    }
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    ++m_CS_DataStructures_locked;
    if (!m_QueryCashUnit_valid || !m_QueryDenominations_valid)
        m_bTotalsQueryNotValid = true;
    else
    {
        m_bTotalsQueryNotValid = false;
        ClearDeviceTotals();
        CountLogicalUnitsLocked();
        m_bTotalsStale = false;
    }
    if (!CheckForAndFormatHardwareErrorLocked())
        EvaluateLowNoteLevels();
    --m_CS_DataStructures_locked;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    ReleaseActiveQueryGuard();
}

void BnrInterface::CountLogicalUnitsLocked()
{
    const uint32_t ulUnits = LogicalUnitCount(m_QueryCashUnit);
    for (uint32_t n = 0; n < ulUnits; ++n)
    {
        const size_t nAt = BnrLogicalUnitOffset(n);
        const uint32_t ulValue = BnrGetU32(m_QueryCashUnit.bytes, nAt + BNR_LCU_VALUE);
        const uint32_t ulCount = BnrGetU32(m_QueryCashUnit.bytes, nAt + BNR_LCU_COUNT);
        const unsigned char* pPhysical = LinkedPhysicalUnit(m_QueryCashUnit, n);
        // A unit without a physical unit counts nowhere.
        if (pPhysical == nullptr || UnitNameIs(pPhysical, "LO1") || UnitNameIs(pPhysical, "BU"))
            continue;
        const bool bCashBox = UnitNameIs(pPhysical, "CB");
        const int nModule = RecyclerModuleNumber(pPhysical);
        if (!bCashBox && nModule == 0)
        {
            LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__,
                                "Unknown Device Type in logicalCashUnitList Array, Index:%d, Name = '%s'", static_cast<int>(n),
                                UnitNameText(pPhysical).c_str());
            break;
        }
        bool bMatched = false;
        for (int nEntry = 0; nEntry < m_iDenominationCount; ++nEntry)
        {
            DenominationTotals& entry = m_DenominationTotals[nEntry];
            if (entry.Value != ulValue)
                continue;
            bMatched = true;
            if (bCashBox)
            {
                entry.BillsInCashBox = AddWrapping(entry.BillsInCashBox, ulCount);
                m_iCashBoxBills = AddWrapping(m_iCashBoxBills, ulCount);
                m_iCashBoxValue = AddWrapping(m_iCashBoxValue, ulValue * ulCount);
            }
            else
            {
                entry.Recycler = nModule;
                entry.BillsInRecycler = AddWrapping(entry.BillsInRecycler, ulCount);
            }
        }
        if (!bMatched)
        {
            LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__, "Could not find Matching Bill type in logicalCashUnitList Array, Index:%d",
                                static_cast<int>(n));
        }
    }
}

void BnrInterface::EvaluateLowNoteLevels()
{
    m_iHardwareErrorCount = -1;
    m_iHardwareWarningCount = -1;
    m_sHardwareErrors.clear();
    m_sHardwareWarnings.clear();
    if (!m_QueryCashUnit_valid || !m_QueryDenominations_valid || m_bTotalsQueryNotValid)
    {
        AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__,
               "!!!!!!!!!!! Skip Check for Hardware Error Due to non valid Query !!!!!!!!");
        m_sHardwareStatusNote = "<HardwareBusy>true</HardwareBusy>";
        return;
    }
    if (m_bTotalsStale)
    {
        AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__,
               "!!!!!!!!!!! Skip Check for Warnings and Errors Due to stale cash tracking totals !!!");
        m_sHardwareStatusNote = "<StaleHardwareTotals>true</StaleHardwareTotals>";
        return;
    }
    m_sHardwareStatusNote.clear();
    // One pass per list: errors against ErrorLevel, warnings against LowLevel.
    const struct
    {
        int32_t RecyclerLevelConfig::*pLevel;
        const char* szList;
        const char* szItem;
        const char* szLevelName;
        const char* szKey;
        int32_t* pCount;
        zelkString* pText;
    } lists[] = {
        {&RecyclerLevelConfig::ErrorLevel, "HardwareErrors", "Error", "Error", "BNR_LOW_NOTE_ERROR", &m_iHardwareErrorCount,
         &m_sHardwareErrors},
        {&RecyclerLevelConfig::LowLevel, "HardwareWarnings", "Warning", "Warning", "BNR_LOW_NOTE_WARNING",
         &m_iHardwareWarningCount, &m_sHardwareWarnings},
    };
    for (const auto& list : lists)
    {
        *list.pCount = 0;
        zelkString strList;
        strList.Format("<%s>", list.szList);
        for (int nEntry = 0; nEntry < m_iDenominationCount; ++nEntry)
        {
            const DenominationTotals& entry = m_DenominationTotals[nEntry];
            for (const RecyclerLevelConfig& row : m_RecyclerConfig)
            {
                const int32_t nLevel = row.*list.pLevel;
                if (static_cast<uint32_t>(row.Denomination) != entry.Value || nLevel <= 0 || nLevel <= entry.BillsInRecycler)
                    continue;
                ++*list.pCount;
                zelkString strItem;
                strItem.Format("<%s><Message>%u Recycler Contains %d Notes, %s Level = %d</Message>"
                               "<Key>%s</Key><Denom1>%u</Denom1><Parm2>%d</Parm2><Parm3>%d</Parm3></%s>",
                               list.szItem, static_cast<unsigned>(row.Denomination), entry.BillsInRecycler, list.szLevelName,
                               nLevel, list.szKey, static_cast<unsigned>(row.Denomination), entry.BillsInRecycler, nLevel,
                               list.szItem);
                strList += strItem;
            }
        }
        if (*list.pCount > 0)
        {
            zelkString strEnd;
            strEnd.Format("</%s>", list.szList);
            *list.pText = strList + strEnd;
        }
    }
    AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "******************************************************************");
    AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "*** Hardware Warnings : %d : %s", m_iHardwareWarningCount,
           m_sHardwareWarnings.c_str());
    AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "******************************************************************");
}

void BnrInterface::ClearDeviceTotals()
{
    AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::ClearDeviceTotals() Started...");
    m_iCashBoxBills = 0;
    m_iCashBoxValue = 0;
    for (int nEntry = 0; nEntry < m_iDenominationCount; ++nEntry)
    {
        m_DenominationTotals[nEntry].BillsInRecycler = 0;
        m_DenominationTotals[nEntry].BillsInCashBox = 0;
    }
}

void BnrInterface::ClearCollectedData()
{
    AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::ClearCollectedData() Started...");
    for (int nEntry = 0; nEntry < m_iDenominationCount; ++nEntry)
    {
        m_CollectedNotes[nEntry].Collected = 0;
        m_CollectedNotes[nEntry].CollectedToRecycler = 0;
    }
}

// ---- The cash tracking fragment

void BnrInterface::FormatCashTrackingData(bool bDispensed, bool bTotals, bool bReportStale, zelkString& strOut)
{
    AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::FormatCashTrackingData()...");
    strOut.clear();
    // The totals and the query copy change under this lock on other threads.
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    if (bDispensed)
        FormatDispensedLocked(strOut);
    if (bTotals)
        FormatTotalsLocked(bReportStale, strOut);
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
}

void BnrInterface::FormatDispensedLocked(zelkString& strOut)
{
    const unsigned char* pOrder = m_OpComplete_CashDispensed.bytes;
    zelkString strPart;
    strPart.Format("<Dispensed><Total>%u</Total><Detail>", BnrGetU32(pOrder, BNR_CO_AMOUNT));
    strOut += strPart;
    const uint32_t ulItems = BnrGetU32(pOrder, BNR_CO_ITEM_COUNT);
    if (ulItems > BNR_CO_ITEM_CAPACITY)
    {
        LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__,
                            "Dispensed Record Out of Bounds : %u Entries ( Room for %d ), Detail Skipped", ulItems,
                            BNR_CO_ITEM_CAPACITY);
    }
    const uint32_t ulUnits = LogicalUnitCount(m_QueryCashUnit);
    for (uint32_t n = 0; ulItems <= BNR_CO_ITEM_CAPACITY && n < ulItems; ++n)
    {
        const size_t nAt = BNR_CO_ITEMS + n * BNR_CO_ITEM_SIZE;
        const uint32_t ulUnit = BnrGetU32(pOrder, nAt);
        const int32_t nCount = static_cast<int32_t>(BnrGetU32(pOrder, nAt + 4));
        strOut += "<Entry>";
        if (ulUnit >= 1 && ulUnit <= ulUnits)
        {
            strPart.Format("<Denomination>%u</Denomination><Count>%d</Count>",
                           BnrGetU32(m_QueryCashUnit.bytes, BnrLogicalUnitOffset(ulUnit - 1) + BNR_LCU_VALUE), nCount);
            strOut += strPart;
        }
        else
            LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__, "Invalid Unit Id in m_OpComplete_CashDispensed : %u", ulUnit);
        strOut += "</Entry>";
    }
    strOut += "</Detail></Dispensed>";
}

void BnrInterface::FormatTotalsLocked(bool bReportStale, zelkString& strOut)
{
    if (m_bNonRecoverableHardwareError)
    {
        strOut += "<ReportedTotalError>NonRecoverableHardwareError</ReportedTotalError>";
        return;
    }
    if (m_bHardwareError)
    {
        strOut += "<ReportedTotalError>HardwareInError</ReportedTotalError>";
        return;
    }
    if (m_bTotalsStale && !bReportStale)
    {
        strOut += "<ReportedTotalError>DataSuppressTotalsReportedAsStale</ReportedTotalError>";
        return;
    }
    strOut += "<ReportedTotals><Notes>";
    zelkString strPart;
    for (int nEntry = 0; nEntry < m_iDenominationCount; ++nEntry)
    {
        const DenominationTotals& entry = m_DenominationTotals[nEntry];
        strPart.Format("<Note><Value>%u</Value><BillsInRecycler>%d</BillsInRecycler><BillsInCashBox>%d</BillsInCashBox>"
                       "<Recycler>%d</Recycler></Note>",
                       entry.Value, entry.BillsInRecycler, entry.BillsInCashBox, entry.Recycler);
        strOut += strPart;
    }
    strPart.Format("</Notes><CashBox><Bills>%d</Bills><Value>%d</Value></CashBox></ReportedTotals>", m_iCashBoxBills,
                   m_iCashBoxValue);
    strOut += strPart;
}

// ---- Writing into the recycler's cash units

namespace
{

// The call again after 100 ms while it answers busy, within the limit and until a shut-down
// is asked for; its last answer.
int32_t CallUntilNotBusy(const char* szCall, const std::function<int32_t()>& call)
{
    int32_t nResult = call();
    for (int nRetry = 1; nResult == -XFS_E_BUSY; ++nRetry)
    {
        // The interface thread cannot take its shut-down command while it waits here.
        const bool bShutdown = bShutdownApplicationRequested;
        if (bShutdown || nRetry > BUSY_RETRY_LIMIT)
        {
            LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__, "%s still Busy after %d Retries, %s", szCall, nRetry - 1,
                                bShutdown ? "Shutdown Requested" : "Given up");
            break;
        }
        Sleep(DesignWait(BUSY_RETRY_MS));
        nResult = call();
    }
    return nResult;
}

} // namespace

int32_t BnrInterface::QueryCashUnitUntilNotBusy(T_XfsCashUnit& cashUnit)
{
    m_BnrResult = CallUntilNotBusy("bnr_QueryCashUnit()", [&] {
        PrepareCashUnitQuery(cashUnit);
        return bnr_QueryCashUnit(&cashUnit);
    });
    return m_BnrResult;
}

int32_t BnrInterface::UpdateCashUnitUntilNotBusy(T_XfsCashUnit& cashUnit)
{
    m_BnrResult = CallUntilNotBusy("bnr_UpdateCashUnit()", [&] {
        return bnr_UpdateCashUnit(BnrGetU32(cashUnit.bytes, BNR_CU_TRANSPORT_COUNT), cashUnit.bytes + BNR_CU_LOGICAL_LIST,
                                  cashUnit.bytes + BNR_CU_PHYSICAL_LIST);
    });
    return m_BnrResult;
}

bool BnrInterface::QueryCashUnitForWriting(T_XfsCashUnit& cashUnit, const char* szWho)
{
    const int32_t nResult = QueryCashUnitUntilNotBusy(cashUnit);
    if (nResult >= 0 && CashUnitRecordInBounds(cashUnit, szWho))
        return true;
    if (nResult < 0)
        LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__, "%s : bnr_QueryCashUnit - m_BnrResult = %s", szWho,
                            BnrResultText(nResult).c_str());
    SetCriticalError();
    return false;
}

void BnrInterface::SetCriticalError()
{
    m_eInterfaceStatus = BNR_CRITICAL_ERROR;
    AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "Setting Interface Status to : %s",
           ConvertBnrInterfaceStatusToString(m_eInterfaceStatus));
}

int BnrInterface::ResetHardwareCashTrackingCounts(zelkString strMode)
{
    AppLog(LogFine, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::ResetHardwareCashTrackingCounts");
    T_XfsCashUnit& cashUnit = *m_pResetQueryCashUnit;
    if (!QueryCashUnitForWriting(cashUnit, "BnrInterface::ResetHardwareCashTrackingCounts()"))
        return 2395;
    const bool bCashBoxOnly = (strMode == "UpdateCashBoxOnly");
    for (uint32_t n = 0; n < LogicalUnitCount(cashUnit); ++n)
    {
        const unsigned char* pPhysical = LinkedPhysicalUnit(cashUnit, n);
        if (bCashBoxOnly && (pPhysical == nullptr || !UnitNameIs(pPhysical, "CB")))
            continue;
        const size_t nAt = BnrLogicalUnitOffset(n);
        BnrPutU32(cashUnit.bytes, nAt + BNR_LCU_INITIAL_COUNT, 0);
        BnrPutU32(cashUnit.bytes, nAt + BNR_LCU_COUNT, 0);
        for (int c = 0; c < BNR_LCU_COUNTER_COUNT; ++c)
            BnrPutU32(cashUnit.bytes, nAt + BNR_LCU_COUNTERS + 4 * c, 0);
    }
    for (uint32_t n = 0; n < PhysicalUnitCount(cashUnit); ++n)
    {
        const size_t nAt = BnrPhysicalUnitOffset(n);
        if (!bCashBoxOnly || UnitNameIs(cashUnit.bytes + nAt, "CB"))
            BnrPutU32(cashUnit.bytes, nAt + BNR_PCU_COUNT, 0);
    }
    const int32_t nUpdate = UpdateCashUnitUntilNotBusy(cashUnit);
    if (nUpdate < 0)
    {
        LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__,
                            "BnrInterface::ResetHardwareCashTrackingCounts() : bnr_UpdateCashUnit - m_BnrResult = %s",
                            BnrResultText(nUpdate).c_str());
    }
    AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::ResetHardwareCashTrackingCounts() - Done");
    return 0;
}

int BnrInterface::UpdateBNRHardwareConfiguration(zelkString strCaller)
{
    AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::UpdateBNRHardwareConfiguration( %s )", strCaller.c_str());
    if (m_bNonRecoverableHardwareError)
        return 0;
    T_XfsCashUnit& cashUnit = *m_pConfigurationQueryCashUnit;
    AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::UpdateBNRHardwareConfiguration() - Calling bnr_QueryCashUnit()");
    if (!QueryCashUnitForWriting(cashUnit, "BnrInterface::UpdateBNRHardwareConfiguration()"))
        return 1816;
    int nFailure = 0;
    for (const RecyclerLevelConfig& row : m_RecyclerConfig)
    {
        if (row.Denomination == 0)
            continue;
        bool bFound = false;
        for (uint32_t n = 0; n < LogicalUnitCount(cashUnit) && !bFound; ++n)
        {
            const unsigned char* pPhysical = LinkedPhysicalUnit(cashUnit, n);
            if (BnrGetU32(cashUnit.bytes, BnrLogicalUnitOffset(n) + BNR_LCU_VALUE) != static_cast<uint32_t>(row.Denomination) ||
                pPhysical == nullptr || RecyclerModuleNumber(pPhysical) == 0)
                continue;
            bFound = true;
            const size_t nThreshold = static_cast<size_t>(pPhysical - cashUnit.bytes) + BNR_PCU_LOW_THRESHOLD;
            const uint32_t ulOld = BnrGetU32(cashUnit.bytes, nThreshold);
            BnrPutU32(cashUnit.bytes, nThreshold, static_cast<uint32_t>(row.FloatLevel));
            AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__,
                   "Setting Low Level on Denomination %u for %s( Logical Index %d ) from %u to %u",
                   static_cast<unsigned>(row.Denomination), UnitNameText(pPhysical).c_str(), static_cast<int>(n), ulOld,
                   static_cast<unsigned>(row.FloatLevel));
        }
        if (!bFound)
        {
            LogAndRecordFailure(CASH_TRACKING_SOURCE, __LINE__,
                                "BnrInterface::UpdateBNRHardwareConfiguration(): Unable to Locate Recycler for Denomination : %d",
                                row.Denomination);
            SetCriticalError();
            nFailure = 1871;
        }
    }
    if (nFailure == 0)
    {
        AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::UpdateBNRHardwareConfiguration() - Calling bnr_UpdateCashUnit()");
        const int32_t nUpdate = UpdateCashUnitUntilNotBusy(cashUnit);
        if (nUpdate < 0)
        {
            AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__,
                   "BnrInterface::UpdateBNRHardwareConfiguration() : bnr_UpdateCashUnit - m_BnrResult = %s",
                   BnrResultText(nUpdate).c_str());
            nFailure = 1895;
        }
    }
    if (nFailure != 0)
    {
        AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::UpdateBNRHardwareConfiguration() Failed : %d",
               nFailure);
        return nFailure;
    }
    m_bHardwareConfigurationUpdated = true;
    AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "BnrInterface::UpdateBNRHardwareConfiguration() Successful");
    return 0;
}

// ---- Diagnostic dumps

void BnrInterface::DumpCashUnitStructureData(const T_XfsCashUnit& cashUnit)
{
    AppLog(LogFinest, CASH_TRACKING_SOURCE, __LINE__, "DumpCashUnitStructureData");
    AppLog(LogFinest, CASH_TRACKING_SOURCE, __LINE__, "   sCashUnit.transportCount : %u",
           BnrGetU32(cashUnit.bytes, BNR_CU_TRANSPORT_COUNT));
    AppLog(LogFinest, CASH_TRACKING_SOURCE, __LINE__, "   sCashUnit.logicalCashUnitList.size : %u",
           BnrGetU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE));
    AppLog(LogFinest, CASH_TRACKING_SOURCE, __LINE__, "   sCashUnit.logicalCashUnitList.maxSize : %u",
           BnrGetU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE));
    AppLog(LogNormal, CASH_TRACKING_SOURCE, __LINE__, "   DumpCashUnitStructureData Complete");
}

void BnrInterface::DumpTotalsToTraceOutput(zelkString strLabel, unsigned long ulValue)
{
    AppLog(LogImportant, CASH_TRACKING_SOURCE, __LINE__, "DumpTotalsToTraceOutput(): %s, %lu", strLabel.c_str(), ulValue);
}
