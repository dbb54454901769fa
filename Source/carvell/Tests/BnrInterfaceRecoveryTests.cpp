// The recovery procedure and the reset request in-process, on the recycler simulator with
// the interface thread stopped: the test thread runs them and their waits.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BnrInterface.h"
#include "BnrInterfaceRig.h"
#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "NoteRecyclerProtocol.h"

namespace
{

using namespace CarvellTesting;
using namespace std::chrono_literals;

const char RECOVERY_CONFIGURED[] = "[USD]\nNote01:Denomination=100\nRecycler01:Denomination=100\nRecycler01:Recycler=3\n";
const uint32_t SHUTTER_JAMMED = 6200;
const uint32_t DEVICE_BUSY_STATUS = 6177;

// The recycler calls a recovery may make, in the order made.
std::vector<std::string> RecoveryCalls(const BnrSimulator& simulator)
{
    std::vector<std::string> calls;
    for (const std::string& strCall : simulator.JournalCalls())
    {
        if (strCall == "bnr_GetStatus" || strCall == "bnr_Reset" || strCall == "bnr_CashInStart" || strCall == "bnr_CashInEnd" ||
            strCall == "bnr_Cancel")
            calls.push_back(strCall);
    }
    return calls;
}

size_t CountRecoveryReports(ControlMessageType eType)
{
    size_t nCount = 0;
    for (const auto& report : InterfaceRig::Reports())
        nCount += report.first == eType ? 1 : 0;
    return nCount;
}

} // namespace

TEST(BnrInterfaceRecovery, TheReasonForcedFlagDeviceShutterAndCashInStartDecideWhatIsDone)
{
    const std::vector<std::string> kStatus = {"bnr_GetStatus"};
    const struct
    {
        const char* szCase;
        const char* szReason;
        bool bForced;
        uint32_t ulDevice;
        uint32_t ulShutter;
        int32_t nCashInStart; // answer of the cash-in start (-6072: a cash-in is open); 0: it starts
        std::vector<std::string> calls;
        BNRInfStatus eStatus;
    } cases[] = {
        {"start-up, on line, shutter closed: the stuck-cash check", "Initialize", false, XFS_S_CDR_DS_ON_LINE,
         XFS_S_CDR_SHT_CLOSED, 0, {"bnr_GetStatus", "bnr_CashInStart", "bnr_CashInEnd"}, BNR_READY_FOR_COMMAND},
        {"lock, on line, shutter open, a cash-in left open: straight to its end", "KeyLockChange", false,
         XFS_S_CDR_DS_ON_LINE, XFS_S_CDR_SHT_OPEN, -XFS_E_CDR_CASHIN_ACTIVE,
         {"bnr_GetStatus", "bnr_CashInStart", "bnr_CashInEnd"}, BNR_READY_FOR_COMMAND},
        {"lock, start illegal: a cancel that never completes, then a reset", "KeyLockChange", false, XFS_S_CDR_DS_ON_LINE,
         XFS_S_CDR_SHT_CLOSED, -XFS_E_ILLEGAL, {"bnr_GetStatus", "bnr_CashInStart", "bnr_Cancel", "bnr_Reset"},
         BNR_READY_FOR_COMMAND},
        {"lock, start refused otherwise: no plan", "KeyLockChange", false, XFS_S_CDR_DS_ON_LINE, XFS_S_CDR_SHT_CLOSED,
         -XFS_E_HARDWAREERROR, {"bnr_GetStatus", "bnr_CashInStart"}, BNR_READY_FOR_COMMAND},
        {"lock, on line, shutter jammed: nothing", "KeyLockChange", false, XFS_S_CDR_DS_ON_LINE, SHUTTER_JAMMED, 0, kStatus,
         BNR_READY_FOR_COMMAND},
        {"lock, off line: a reset", "KeyLockChange", false, XFS_S_CDR_DS_OFF_LINE, XFS_S_CDR_SHT_CLOSED, 0,
         {"bnr_GetStatus", "bnr_Reset"}, BNR_READY_FOR_COMMAND},
        {"start-up, hardware error: a reset", "Initialize", false, XFS_S_CDR_DS_HARDWARE_ERROR, XFS_S_CDR_SHT_CLOSED, 0,
         {"bnr_GetStatus", "bnr_Reset"}, BNR_READY_FOR_COMMAND},
        {"lock, user error: a reset", "KeyLockChange", false, XFS_S_CDR_DS_USER_ERROR, SHUTTER_JAMMED, 0,
         {"bnr_GetStatus", "bnr_Reset"}, BNR_READY_FOR_COMMAND},
        {"lock, another device status: nothing", "KeyLockChange", false, DEVICE_BUSY_STATUS, XFS_S_CDR_SHT_CLOSED, 0, kStatus,
         BNR_READY_FOR_COMMAND},
        {"client, forced, on line and shutter closed: a reset and no check", "ApplicationReset", true, XFS_S_CDR_DS_ON_LINE,
         XFS_S_CDR_SHT_CLOSED, 0, {"bnr_GetStatus", "bnr_Reset"}, BNR_READY_FOR_COMMAND},
        {"client, forced, off line: one reset", "ApplicationReset", true, XFS_S_CDR_DS_OFF_LINE, XFS_S_CDR_SHT_CLOSED, 0,
         {"bnr_GetStatus", "bnr_Reset"}, BNR_READY_FOR_COMMAND},
        {"an unknown reason: the status alone", "Restart", true, XFS_S_CDR_DS_OFF_LINE, XFS_S_CDR_SHT_CLOSED, 0, kStatus,
         BNR_RECOVERABLE_ERROR},
        {"a reason in another case: the status alone", "keylockchange", false, XFS_S_CDR_DS_OFF_LINE, XFS_S_CDR_SHT_CLOSED, 0,
         kStatus, BNR_RECOVERABLE_ERROR},
    };
    InterfaceRig rig(RECOVERY_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        simulator.SetBaseStatusField(BNR_BS_DEVICE_STATUS, testCase.ulDevice);
        simulator.SetBaseStatusField(BNR_BS_SHUTTER_STATUS, testCase.ulShutter);
        if (testCase.nCashInStart == -XFS_E_CDR_CASHIN_ACTIVE)
        {
            const size_t nOpened = rig.Log().size();
            ASSERT_GT(bnr_CashInStart(), 0);
            // Until the start's callback has ended: one still running would count as the
            // completion of the recovery's own wait.
            ASSERT_TRUE(WaitFor([&] {
                const std::string strLog = rig.Log();
                const size_t nStarted = strLog.find("Callback:operationCompleteOccured: XFS_O_CDR_CASH_IN_START", nOpened);
                return nStarted != std::string::npos &&
                       strLog.find("Callback:operationCompleteOccured . Done...", nStarted) != std::string::npos;
            }));
        }
        else if (testCase.nCashInStart != 0)
            simulator.ScriptResult(BnrSim::CALL_CASH_IN_START, testCase.nCashInStart);
        simulator.ClearJournal();
        bnr.m_eInterfaceStatus = BNR_RECOVERABLE_ERROR;
        const size_t nBefore = rig.Log().size();
        EXPECT_EQ(0, bnr.ImplementHardwareInterfaceRecoveryProcedures(testCase.szReason, testCase.bForced));
        EXPECT_EQ(testCase.calls, RecoveryCalls(simulator));
        EXPECT_EQ(testCase.eStatus, bnr.m_eInterfaceStatus.load());
        EXPECT_FALSE(simulator.CashInOpen());
        const std::string strLog = rig.Log().substr(nBefore);
        if (testCase.nCashInStart == -XFS_E_CDR_CASHIN_ACTIVE)
        {
            // No wait for a start that did not happen.
            EXPECT_TRUE(InOrder(strLog, {"bnr_CashInStart() m_BnrResult = -6072", "SetCompletionTimeout() = 5000, bnr_CashInEnd()"}));
            EXPECT_EQ(std::string::npos, strLog.find("Did not get a Complete to the bnr_CashInStart()"));
        }
        if (testCase.nCashInStart == -XFS_E_ILLEGAL)
        {
            EXPECT_TRUE(InOrder(strLog, {"SetCompletionTimeout() = 2500, bnr_Cancel()", "No response received to the Cancel Request",
                                         "Forcing Reset because of Dispense failure", "SetCompletionTimeout() = 120000, bnr_Reset()"}));
        }
        if (testCase.nCashInStart == -XFS_E_HARDWAREERROR)
        {
            EXPECT_NE(std::string::npos, strLog.find("BnrInterface:: No Recovery Plan for bnr_CashInStart() Result = -1025"));
        }
        EXPECT_NE(std::string::npos, strLog.find("BnrInterface::ImplementHardwareInterfaceRecoveryProcedures() - Done"));
    }
}

TEST(BnrInterfaceRecovery, FailuresOfTheRecyclerSetTheCriticalStatusWhereTheyLeaveItUnusable)
{
    const struct
    {
        const char* szCase;
        const char* szReason;
        bool bForced;
        uint32_t ulDevice;
        BnrSim::CallCode eRefused;
        int32_t nRefusal;
        int nResult;
        BNRInfStatus eStatus;
        const char* szLogged;
    } cases[] = {
        {"the status read fails", "Initialize", false, XFS_S_CDR_DS_ON_LINE, BnrSim::CALL_GET_STATUS, -XFS_E_HARDWAREERROR,
         XFS_E_HARDWAREERROR, BNR_CRITICAL_ERROR, "m_BnrResult = -1025"},
        {"the reset of an off-line device is refused", "KeyLockChange", false, XFS_S_CDR_DS_OFF_LINE, BnrSim::CALL_RESET,
         -XFS_E_HARDWAREERROR, -1, BNR_CRITICAL_ERROR, "bnr_Reset() m_BnrResult = -1025"},
        {"a forced reset is refused", "ApplicationReset", true, XFS_S_CDR_DS_OFF_LINE, BnrSim::CALL_RESET, -XFS_E_HARDWAREERROR,
         0, BNR_READY_FOR_COMMAND, "bnr_Reset() m_BnrResult = -1025"},
        {"the stuck cash-in's end is refused", "Initialize", false, XFS_S_CDR_DS_ON_LINE, BnrSim::CALL_CASH_IN_END,
         -XFS_E_HARDWAREERROR, 0, BNR_CRITICAL_ERROR, "BnrInterface::bnr_CashInEnd() m_BnrResult = -1025"},
        // An id of 0 is a started end: the recycler carries it out.
        {"the stuck cash-in's end answers id 0", "Initialize", false, XFS_S_CDR_DS_ON_LINE, BnrSim::CALL_CASH_IN_END, 0, 0,
         BNR_READY_FOR_COMMAND, "m_BnrResult_ForceCompletionTimeoutValue = 0"},
    };
    InterfaceRig rig(RECOVERY_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    simulator.SetBaseStatusField(BNR_BS_SHUTTER_STATUS, XFS_S_CDR_SHT_CLOSED);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        simulator.SetBaseStatusField(BNR_BS_DEVICE_STATUS, testCase.ulDevice);
        simulator.ScriptResult(testCase.eRefused, testCase.nRefusal);
        bnr.m_eInterfaceStatus = BNR_RECOVERABLE_ERROR;
        const size_t nBefore = rig.Log().size();
        EXPECT_EQ(testCase.nResult, bnr.ImplementHardwareInterfaceRecoveryProcedures(testCase.szReason, testCase.bForced));
        EXPECT_EQ(testCase.eStatus, bnr.m_eInterfaceStatus.load());
        EXPECT_NE(std::string::npos, rig.Log().substr(nBefore).find(testCase.szLogged));
    }
    // The check's cash-in was left open by the refused end; the next one finds and closes it.
    simulator.ScriptResult(BnrSim::CALL_CASH_IN_START, -XFS_E_CDR_CASHIN_ACTIVE);
    EXPECT_EQ(0, bnr.ImplementHardwareInterfaceRecoveryProcedures("Initialize", false));
    EXPECT_FALSE(simulator.CashInOpen());
}

TEST(BnrInterfaceRecovery, EveryResetRequestEndsWithOneResetCompleteAndNoneIsOwedToALaterReset)
{
    InterfaceRig rig(RECOVERY_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    const std::string strComplete = NoteRecyclerProtocol::GeneralStatusText("CMT_RESET_DEVICE_COMPLETE");

    // The client's reset resets an on-line device and is reported once its reset completed.
    simulator.ClearJournal();
    EXPECT_EQ(0, bnr.BNRProcessResetRequest(CMT_RESET_DEVICE_BY_CLIENT));
    EXPECT_EQ((std::vector<std::string>{"bnr_GetStatus", "bnr_Reset"}), RecoveryCalls(simulator));
    ASSERT_TRUE(WaitFor([] { return CountRecoveryReports(CMT_RESET_DEVICE_COMPLETE) == 1; }));
    EXPECT_EQ(strComplete, InterfaceRig::Reports().back().second);
    EXPECT_FALSE(bnr.m_bResetRequestedByClient);

    // A lock request that finds nothing to reset (on line, shutter jammed) or cannot read the
    // status still ends with its report, and leaves nothing owed.
    simulator.SetBaseStatusField(BNR_BS_SHUTTER_STATUS, SHUTTER_JAMMED);
    for (bool bStatusFails : {false, true})
    {
        SCOPED_TRACE(bStatusFails ? "status read fails" : "nothing to reset");
        InterfaceRig::ClearReports();
        if (bStatusFails)
            simulator.ScriptResult(BnrSim::CALL_GET_STATUS, -XFS_E_HARDWAREERROR);
        simulator.ClearJournal();
        const size_t nBefore = rig.Log().size();
        EXPECT_EQ(0, bnr.BNRProcessResetRequest(CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED));
        EXPECT_EQ((std::vector<std::string>{"bnr_GetStatus"}), RecoveryCalls(simulator));
        EXPECT_EQ(1u, CountRecoveryReports(CMT_RESET_DEVICE_COMPLETE));
        EXPECT_FALSE(bnr.m_bResetRequestedByClient);
        const std::string strLog = rig.Log().substr(nBefore);
        EXPECT_EQ(bStatusFails ? BNR_CRITICAL_ERROR : BNR_READY_FOR_COMMAND, bnr.m_eInterfaceStatus.load());
        if (bStatusFails)
        {
            EXPECT_TRUE(InOrder(strLog, {"Setting Interface Status to : BNR_CRITICAL_ERROR", "Error ImplementHardwareInterfaceRecoveryProcedures()",
                                         "Setting Interface Status to : BNR_CRITICAL_ERROR"}));
        }
    }

    // A later recovery's own reset is reported to nobody.
    InterfaceRig::ClearReports();
    simulator.SetBaseStatusField(BNR_BS_DEVICE_STATUS, XFS_S_CDR_DS_OFF_LINE);
    simulator.ClearJournal();
    EXPECT_EQ(0, bnr.ImplementHardwareInterfaceRecoveryProcedures("Initialize", false));
    EXPECT_EQ((std::vector<std::string>{"bnr_GetStatus", "bnr_Reset"}), RecoveryCalls(simulator));
    ASSERT_TRUE(rig.WaitForLog("BnrInterface::ProcessDeviceResetComplete( bFailed=false )"));
    EXPECT_EQ(0u, CountRecoveryReports(CMT_RESET_DEVICE_COMPLETE));
}
