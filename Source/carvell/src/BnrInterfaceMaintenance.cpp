// The client's maintenance requests on the interface thread: parking the cassettes, floating
// or emptying the recyclers into the cash box, and clearing totals after an empty.
#include "BnrInterface.h"

#include <cstring>

#include "AppLogging.h"
#include "NoteRecyclerProtocol.h"
#include "ServerSupport.h"
#include "carvell.h"

namespace
{

const char MAINTENANCE_SOURCE[] = "src/BnrInterface";
const unsigned long PARK_TIMEOUT_MS = 300000;
const unsigned long EMPTY_TIMEOUT_MS = 900000;
const unsigned long EMPTY_SETTLE_MS = 2500;
// A started operation whose wait ended without its completion.
const int MAINTENANCE_NOT_COMPLETED = 258;
const char* const EMPTIED_RECYCLERS[] = {"RE4", "RE5", "RE3", "RE6"};

// Logged at the main level and again into the XML log.
void LogTwice(int nLine, const char* szText)
{
    AppLog(LogNormal, MAINTENANCE_SOURCE, nLine, "%s", szText);
    AppLog(LogXmlTrace, MAINTENANCE_SOURCE, nLine, "%s", szText);
}

} // namespace

int BnrInterface::AwaitMaintenanceCompletion(const char* szCaller, int nLine)
{
    const int nWait = WaitMessageOrCommandTimeout(szCaller, nLine);
    if (nWait == 0 && m_bCurrentOpertaionCompleted)
        return m_MaintenanceCompletionResult < 0 ? -m_MaintenanceCompletionResult : m_MaintenanceCompletionResult.load();
    // A wait left early (a command asking for control back) has not seen the completion.
    return nWait != 0 ? nWait : MAINTENANCE_NOT_COMPLETED;
}

int BnrInterface::BNRProcessParkRequest(ControlMessageType /*eType*/)
{
    AppLog(LogNormal, MAINTENANCE_SOURCE, __LINE__, "BnrInterface::BNRProcessParkRequest() Starting");
    m_MaintenanceCompletionResult = 0;
    int nFailure = 0;
    const int32_t nStarted = StartAwaitedOperation(PARK_TIMEOUT_MS, "bnr_Park()", [] { return bnr_Park(); }, __LINE__);
    if (nStarted < 0)
    {
        AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "BnrInterface::BNRProcessParkRequest - bnr_Park() m_BnrResult = %s",
               BnrResultText(nStarted).c_str());
        nFailure = -nStarted;
    }
    else
    {
        nFailure = AwaitMaintenanceCompletion("bnr_Park()", __LINE__);
        if (nFailure != 0)
            AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "Did not get a Complete to the bnr_Park() : %d", nFailure);
        else
            AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "Park Cassettes Completed");
    }
    const ControlMessageType eReport = nFailure == 0 ? CMT_PARK_RECYCLERS_COMPLETED : CMT_PARK_RECYCLERS_FAILED;
    ReportToControl(eReport, NoteRecyclerProtocol::GeneralStatusText(ReturnControlMessageTypeString(eReport)));
    AppLog(LogNormal, MAINTENANCE_SOURCE, __LINE__, "BnrInterface::BNRProcessParkRequest() Done : %s",
           ReturnControlMessageTypeString(eReport));
    return nFailure;
}

int BnrInterface::EmptyOneUnit(const char* szUnit, bool bToFloat, const char* szTimeoutName)
{
    m_MaintenanceCompletionResult = 0;
    const int32_t nStarted = StartAwaitedOperation(
        EMPTY_TIMEOUT_MS, szTimeoutName, [szUnit, bToFloat] { return bnr_Empty(szUnit, bToFloat ? 1 : 0); }, __LINE__);
    if (nStarted < 0)
    {
        AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "BnrInterface::EmptyCashRecyclers() - bnr_Empty(%s) m_BnrResult = %s", szUnit,
               BnrResultText(nStarted).c_str());
        return -nStarted;
    }
    return AwaitMaintenanceCompletion("bnr_Empty()", __LINE__);
}

bool BnrInterface::RecyclerInCashUnitData(const char* szRecycler)
{
    for (uint32_t n = 0; n < LogicalUnitCount(m_QueryCashUnit); ++n)
    {
        const unsigned char* pPhysical = LinkedPhysicalUnit(m_QueryCashUnit, n);
        if (pPhysical != nullptr && std::memcmp(pPhysical, szRecycler, 3) == 0)
            return true;
    }
    return false;
}

int BnrInterface::EmptyCashRecyclers(zelkString strMode)
{
    AppLog(LogFine, MAINTENANCE_SOURCE, __LINE__, "BnrInterface::EmptyCashRecyclers( %s )", strMode.c_str());
    TakeActiveQueryGuard("EmptyCashRecyclers()", "BnrInterface::EmptyCashRecyclers() - Blocked Waiting on '%s' to Complete : AQC=%d");
    Sleep(DesignWait(EMPTY_SETTLE_MS));

    int nFailure = 0;
    bool bToFloat = true;
    if (strMode == "EMPTY_ALL")
    {
        nFailure = EmptyOneUnit("LO1", false, "bnr_Empty( LO1 )");
        if (nFailure != 0)
            AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "Did not get a Complete to the bnr_Empty() : %d", nFailure);
        else
            AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "Empty Loader Cassette Completed");
        bToFloat = false;
    }
    for (size_t n = 0; nFailure == 0 && n < sizeof(EMPTIED_RECYCLERS) / sizeof(EMPTIED_RECYCLERS[0]); ++n)
    {
        const char* szRecycler = EMPTIED_RECYCLERS[n];
        if (!RecyclerInCashUnitData(szRecycler))
        {
            LogAndRecordFailure(MAINTENANCE_SOURCE, __LINE__, "Skipping Ununsed Recycler %s", szRecycler);
            continue;
        }
        nFailure = EmptyOneUnit(szRecycler, bToFloat, "bnr_Empty()");
        if (nFailure == 0)
            AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "Sucessfully Processed Recycler %s", szRecycler);
        else
            AppLog(LogImportant, MAINTENANCE_SOURCE, __LINE__, "Timeout Waiting on the bnr_Empty( %s ) : %d", szRecycler, nFailure);
    }
    AppLog(LogNormal, MAINTENANCE_SOURCE, __LINE__, "BnrInterface::EmptyCashRecyclers() - Done");
    ReleaseActiveQueryGuard();
    return nFailure;
}

int BnrInterface::BNRProcessClientRequests(ControlMessageType eType)
{
    zelkString strText;
    strText.Format("BnrInterface::BNRProcessClientRequests(%s); Starting", ReturnControlMessageTypeString(eType));
    LogTwice(__LINE__, strText.c_str());
    m_bTotalsStale = true;

    const char* szEmptyMode = nullptr;
    const char* szEmptyLog = nullptr;
    switch (eType)
    {
    case CMT_FLOAT_RECYCLERS_TO_CASHBOX:
        szEmptyMode = "EMPTY_TO_FLOAT";
        szEmptyLog = "BnrInterface::BNRProcessClientRequests(): EmptyCashRecyclers( ";
        break;
    case CMT_EMPTY_RECYCLERS_TO_CASHBOX:
        szEmptyMode = "EMPTY_ALL";
        szEmptyLog = "BnrInterface::BNRProcessClientRequests(): CMT_EMPTY_RECYCLERS_TO_CASHBOX - EmptyCashRecyclers( ";
        break;
    case CMT_EMPTY_RECYCLERS_CLEAR_TOTALS:
        szEmptyMode = "EMPTY_ALL";
        szEmptyLog = "BnrInterface::BNRProcessClientRequests(): CMT_EMPTY_RECYCLERS_CLEAR_TOTALS - EmptyCashRecyclers( ";
        break;
    default:
        break;
    }

    if (szEmptyMode != nullptr)
    {
        AppLog(LogNormal, MAINTENANCE_SOURCE, __LINE__, "%s\"%s\" )", szEmptyLog, szEmptyMode);
        if (EmptyCashRecyclers(szEmptyMode) != 0)
            LogAndRecordFailure(MAINTENANCE_SOURCE, __LINE__, "Error EmptyCashRecyclers()");
        else if (eType == CMT_EMPTY_RECYCLERS_CLEAR_TOTALS)
        {
            AppLog(LogNormal, MAINTENANCE_SOURCE, __LINE__,
                   "BnrInterface::BNRProcessClientRequests(): ResetHardwareCashTrackingCounts( \"AllDeviceTotals\" )");
            if (ResetHardwareCashTrackingCounts("AllDeviceTotals") != 0)
                LogAndRecordFailure(MAINTENANCE_SOURCE, __LINE__, "Error ResetHardwareCashTrackingCounts()");
        }
    }
    else if (eType == CMT_EMPTY_CASHBOX_CLEAR_TOTAL)
    {
        LogTwice(__LINE__, "BnrInterface::BNRProcessClientRequests(): ResetHardwareCashTrackingCounts( \"UpdateCashBoxOnly\" )");
        if (ResetHardwareCashTrackingCounts("UpdateCashBoxOnly") != 0)
            LogAndRecordFailure(MAINTENANCE_SOURCE, __LINE__, "Error ResetHardwareCashTrackingCounts()");
    }

    // Every request may have moved notes or changed counts, a failed empty too: the lane
    // gets the recycler's totals before the request's end.
    AppLog(LogNormal, MAINTENANCE_SOURCE, __LINE__,
           "BnrInterface::BNRProcessClientRequests(): QueryAndReportHardwareStatus( \"%s\" )", ReturnControlMessageTypeString(eType));
    if (QueryAndReportHardwareStatus("SendHardwareUpdateToChildApplication") != 0)
    {
        LogAndRecordFailure(MAINTENANCE_SOURCE, __LINE__, "Error QueryAndReportHardwareStatus");
        BnrInterface* pInstance = pInterfaceClassPtr.load();
        (pInstance != nullptr ? pInstance : this)->SetInterfaceStatus(BNR_CRITICAL_ERROR);
    }

    LogTwice(__LINE__, "BnrInterface::BNRProcessClientRequests(): Done");
    AppLog(LogNormal, MAINTENANCE_SOURCE, __LINE__, "Sending CMT_CLIENT_COMMAND_COMPLETE on Request Type \"%s\"",
           "ProcessClientCommandCompletion");
    ReportToControl(CMT_CLIENT_COMMAND_COMPLETE, "");
    return 0;
}
