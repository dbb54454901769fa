// BnrInterface's operations on the recycler that the command processing starts: the cash-in,
// dispense and cancel operations, the recovery and reset, the park, and the float and empty
// requests. The park runs as its Part says; the others, whose Parts come with the cash and
// the recovery and maintenance work, log their call and return 0 without touching the
// recycler.
#include "BnrInterface.h"

#include "AppLogging.h"
#include "NoteRecyclerProtocol.h"

namespace
{

const char OPERATIONS_SOURCE[] = "src/BnrInterface";
const unsigned long PARK_TIMEOUT_MS = 300000;

} // namespace

int BnrInterface::BNRStartCashInputTransaction(bool bBulkMode, bool bResume)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRStartCashInputTransaction( %d, %d )", bBulkMode ? 1 : 0,
           bResume ? 1 : 0);
    return 0;
}

int BnrInterface::BNREndCashInputTransaction(bool bBulkMode)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNREndCashInputTransaction( %d )", bBulkMode ? 1 : 0);
    return 0;
}

int BnrInterface::BNREnableCollector()
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNREnableCollector()");
    return 0;
}

int BnrInterface::BNRCancel(bool bBulkMode)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRCancel( %d )", bBulkMode ? 1 : 0);
    return 0;
}

int BnrInterface::BNRDispenseCash(int nAmount)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRDispenseCash( %d )", nAmount);
    return 0;
}

int BnrInterface::ImplementHardwareInterfaceRecoveryProcedures(zelkString strReason, bool bResetRequested)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::ImplementHardwareInterfaceRecoveryProcedures( %s, %d )",
           strReason.c_str(), bResetRequested ? 1 : 0);
    return 0;
}

int BnrInterface::BNRProcessResetRequest(ControlMessageType eType)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRProcessResetRequest( %s )", ReturnControlMessageTypeString(eType));
    return 0;
}

int BnrInterface::BNRProcessClientRequests(ControlMessageType eType)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRProcessClientRequests( %s )", ReturnControlMessageTypeString(eType));
    return 0;
}

int BnrInterface::BNRProcessParkRequest(ControlMessageType eType)
{
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRProcessParkRequest( %s )", ReturnControlMessageTypeString(eType));
    SetCompletionTimeout(PARK_TIMEOUT_MS, "bnr_Park()", true);
    m_BnrResult = bnr_Park();
    AppLog(LogNormal, OPERATIONS_SOURCE, __LINE__, "BnrInterface::BNRProcessParkRequest() - bnr_Park() m_BnrResult = %s",
           BnrResultText(m_BnrResult).c_str());
    const int32_t nStarted = m_BnrResult;
    bool bParked = false;
    if (nStarted >= 0)
    {
        m_BnrResult_ForceCompletionTimeoutValue = nStarted;
        // A wait left early (the shut-down command) has not seen the park complete.
        bParked = WaitMessageOrCommandTimeout("bnr_Park()", __LINE__) == 0 && m_bCurrentOpertaionCompleted &&
                  m_OpComplete_BnrResult == 0;
    }
    const ControlMessageType eReport = bParked ? CMT_PARK_RECYCLERS_COMPLETED : CMT_PARK_RECYCLERS_FAILED;
    ReportToControl(eReport, NoteRecyclerProtocol::GeneralStatusText(ReturnControlMessageTypeString(eReport)));
    return nStarted < 0 ? nStarted : 0;
}
