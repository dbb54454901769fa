// The interface thread on the simulator: its start-up and report, the idle loop, the wait
// with its command intake, and the processing of each command.
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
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

const char THREAD_CONFIGURED[] = "[USD]\nNote01:Denomination=100\nRecycler01:Denomination=100\nRecycler01:Recycler=3\n";

std::vector<ControlMessageType> ReportTypes()
{
    std::vector<ControlMessageType> types;
    for (const auto& report : InterfaceRig::Reports())
        types.push_back(report.first);
    return types;
}

size_t CountReports(ControlMessageType eType)
{
    const std::vector<ControlMessageType> types = ReportTypes();
    return static_cast<size_t>(std::count(types.begin(), types.end(), eType));
}

void Post(ControlMessageType eType, const std::string& strText)
{
    BnrInterface::AddInterfaceMessageAndSetEvent(InterfacePacket(eType, strText).get());
}

TEST(BnrInterfaceThread, AHealthyStartUpReportsReadyAndRuns)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    rig.StartOpened();
    EXPECT_EQ("Running", rig.Property("Status", "Status"));
    const auto reports = InterfaceRig::Reports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(CMT_HARDWARE_INTERFACE_READY, reports[0].first);
    EXPECT_EQ(NoteRecyclerProtocol::EventMessage("HardwareInterfaceReady", ""), reports[0].second);
    EXPECT_NE(std::string::npos, rig.Log().find("Sending Interface Ready"));
    EXPECT_NE(std::string::npos, rig.Log().find("BnrInterface::ImplementHardwareInterfaceRecoveryProcedures( Initialize )"));
    ASSERT_TRUE(rig.Stop());
    EXPECT_EQ("Closing", rig.Property("Status", "Status"));
}

TEST(BnrInterfaceThread, AStartUpFaultReportsTheInitializationErrorAndEveryIdlePassSaysSo)
{
    const struct
    {
        const char* szCase;
        const char* szProperties;
        bool bWithSimulator;
    } cases[] = {
        {"a configuration fault from the constructor", "[PLIX-ConfigurationData]\nLocalCurrency=EUR\n", true},
        {"opens that all fail", THREAD_CONFIGURED, false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig rig(testCase.szProperties, testCase.bWithSimulator);
        BnrInterface& bnr = rig.StartOpened();
        ASSERT_TRUE(rig.WaitForLog(">>>>>>>>>> m_bNonRecoverableHardwareError = TRUE <<<<<<<<<<"));
        const auto reports = InterfaceRig::Reports();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(CMT_HARDWARE_INITIALIZATION_ERROR, reports[0].first);
        zelkString strWarnings;
        bnr.FormatWarningAndErrorData(strWarnings, false);
        EXPECT_EQ(NoteRecyclerProtocol::EventMessage("HardwareInterfaceError", strWarnings), reports[0].second);
        EXPECT_NE(std::string::npos, reports[0].second.find("<NonRecoverableHardwareError>true</NonRecoverableHardwareError>"));
        const std::string strLog = rig.Log();
        EXPECT_EQ(std::string::npos, strLog.find("QueryAndReportHardwareStatus( Initialize )")); // no status query
        EXPECT_EQ(std::string::npos, strLog.find("ImplementHardwareInterfaceRecoveryProcedures")); // no recovery
        if (testCase.bWithSimulator)
        {
            EXPECT_TRUE(rig.Simulator().JournalCalls().empty());
        }
    }
}

TEST(BnrInterfaceThread, AnIdlePassTakesAboutThreeSlicesAndReturns258)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    rig.StartOpened();
    const std::string strPass = "WaitMessageOrCommandTimeout() : WAIT_TIMEOUT : 258";
    ASSERT_TRUE(WaitFor([&] { return CountOccurrences(rig.Log(), strPass) >= 3; }));
    const std::string strLog = rig.Log();
    const size_t nFirst = strLog.find(strPass);
    const size_t nSecond = strLog.find(strPass, nFirst + 1);
    const std::string strOnePass = strLog.substr(nFirst, nSecond - nFirst);
    const size_t nSlices = CountOccurrences(strOnePass, "WaitForSingleObject(hInterfaceMessageAvailable) : WAIT_TIMEOUT");
    EXPECT_GE(nSlices, 2u);
    EXPECT_LE(nSlices, 4u);
    EXPECT_EQ(1u, CountOccurrences(strOnePass, "No Data in Queue: 2500."));
}

TEST(BnrInterfaceThread, ACompletionBeforeTheWaitEndsItAtOnce)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    bnr.SetCompletionTimeout(60000, "Test", true);
    bnr.m_bCurrentOpertaionCompleted = true;
    const size_t nBefore = rig.Log().size();
    EXPECT_EQ(0, BnrInterface::WaitMessageOrCommandTimeout("Test", __LINE__));
    const std::string strWait = rig.Log().substr(nBefore);
    EXPECT_NE(std::string::npos, strWait.find("Operation Completed : m_bCurrentOpertaionCompleted ( No Timeout )"));
    EXPECT_EQ(std::string::npos, strWait.find("Locking Mutex: m_BnrInterfaceMessage_lock"));
}

TEST(BnrInterfaceThread, CommandsQueuedPastTheDeadlineAreAllProcessedInOrderBefore258)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    bnr.SetCompletionTimeout(0, "Test", true);
    for (const char* szText : {"P", "Q", "R"})
        Post(CMT_CHECK_INTERFACE_REQUEST, szText);
    const size_t nBefore = rig.Log().size();
    EXPECT_EQ(258, BnrInterface::WaitMessageOrCommandTimeout("Test", __LINE__));
    EXPECT_TRUE(InOrder(rig.Log().substr(nBefore),
                        {"Type:CMT_CHECK_INTERFACE_REQUEST:'P'", "INF:Processing Message Type : 5035, CMT_CHECK_INTERFACE_REQUEST",
                         "Type:CMT_CHECK_INTERFACE_REQUEST:'Q'", "Type:CMT_CHECK_INTERFACE_REQUEST:'R'",
                         "WaitForSingleObject() : WAIT_TIMEOUT", "No Data in Queue"}));
}

TEST(BnrInterfaceThread, AShutDownInsideARunningWaitClosesAndEndsTheThread)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    rig.StartOpened();
    rig.Simulator().WithholdCompletions(true);
    Post(CMT_PARK_RECYCLERS, "<BNRCommand><Command>ParkRecyclers</Command></BNRCommand>");
    ASSERT_TRUE(rig.Simulator().WaitForCalls("bnr_Park", 1));
    ASSERT_TRUE(rig.Stop());
    const std::string strLog = rig.Log();
    EXPECT_TRUE(InOrder(strLog, {"bnr_Park()", "Processing Message:  CMT_REQUEST_SHUTDOWN", "BnrInterface:: Calling bnr_Close()",
                                 "Returning Control Back to Caller on Message Received",
                                 "Interface Shutdown,  Exiting Interface Thread"}));
    EXPECT_EQ("bnr_Close", rig.Simulator().JournalCalls().back());
    EXPECT_EQ("Closing", rig.Property("Status", "Status"));
    EXPECT_EQ(1u, CountReports(CMT_PARK_RECYCLERS_FAILED)); // its wait was left before the park ended
}

TEST(BnrInterfaceThread, TwoOperationsArmedOneInsideTheOthersWaitBothSeeTheirCompletions)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    rig.StartOpened();
    rig.Simulator().WithholdCompletions(true);
    Post(CMT_PARK_RECYCLERS, "outer");
    ASSERT_TRUE(rig.Simulator().WaitForCalls("bnr_Park", 1));
    Post(CMT_PARK_RECYCLERS, "inner");
    // Both parks wait, the inner one inside the outer one's wait.
    ASSERT_TRUE(WaitFor([&] { return CountOccurrences(rig.Log(), "---- >>> WaitMessageOrCommandTimeout(bnr_Park(),") == 2; }));
    rig.Simulator().WithholdCompletions(false);
    rig.Simulator().ReleaseCompletions();
    EXPECT_TRUE(WaitFor([] { return CountReports(CMT_PARK_RECYCLERS_COMPLETED) == 2; }));
    EXPECT_EQ(0u, CountReports(CMT_PARK_RECYCLERS_FAILED));
    EXPECT_NE(std::string::npos, rig.Log().find("~~~~~~~~ Suppress Operation Complete on Incorrect IdentificationId Id ~~~~~~~~"));
}

TEST(BnrInterfaceThread, CommandsAreDispatchedByTheirType)
{
    const struct
    {
        const char* szCase;
        ControlMessageType eType;
        const char* szText;
        const char* szLogged; // a line the command leaves, or null
        std::vector<ControlMessageType> sent;
    } cases[] = {
        {"a dispense command text of 500", CMT_XML_UNKNOWN, "<BNRCommand><Command>Dispense</Command><Amount>500</Amount></BNRCommand>",
         "BNRDispenseCash( 500 )", {}},
        {"a dispense of 50", CMT_DISPENSE, "<Amount>50</Amount>", "Invalid Dispense Amout : 50", {}},
        {"a dispense without an amount", CMT_DISPENSE, "<Dispense/>", "BNRDispenseCash( 0 )", {}},
        {"an audit report", CMT_REQUEST_AUDIT_REPORT, "", "****** Creating BNR_AuditReport.XML Log *****", {}},
        {"a check", CMT_CHECK_INTERFACE_REQUEST, "", "INF:Processing Message Type : 5035, CMT_CHECK_INTERFACE_REQUEST", {}},
        {"a status request", CMT_REQUEST_STATUS, "", "INF:Processing Message Type : 5036, CMT_REQUEST_STATUS", {}},
        {"a report sent back", CMT_INF_HARDWARE_BUSY, "", "INF:Processing Message Type : 5054, CMT_INF_HARDWARE_BUSY", {}},
        {"a start of a cash-in", CMT_START_CASH_TRANSACTION_CLIENT, "", "BnrInterface::BNRStartCashInputTransaction( bBulkMode=false ) Starting", {}},
        {"a resume, which finds the cash-in open", CMT_RESUME_CASH_TRANSACTION, "", "***** CMT_RESUME_CASH_TRANSACTION *****",
         {CMT_COLLECT_ALREADY_STARTED, CMT_INF_REPORT_GENERAL_STATUS}},
        {"a cash box totals request", CMT_EMPTY_CASHBOX_CLEAR_TOTAL, "",
         "BnrInterface::BNRProcessClientRequests(CMT_EMPTY_CASHBOX_CLEAR_TOTAL); Starting",
         {CMT_UNSOLICITED_STATUS_DATA, CMT_CLIENT_COMMAND_COMPLETE}},
        {"a status query", CMT_QUERY_HARDWARE_STATUS, "", nullptr, {CMT_UNSOLICITED_STATUS_DATA, CMT_QUERY_HARDWARE_STATUS_RESPONSE}},
        {"updated totals", CMT_REQUEST_UPDATED_TOTALS, "", nullptr,
         {CMT_UNSOLICITED_STATUS_DATA, CMT_INF_REQUEST_UPDATED_TOTALS_COMPLETE}},
    };
    InterfaceRig rig(THREAD_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    // The operations' completions would arrive at any time: only what the commands send
    // themselves is looked at.
    rig.Simulator().WithholdCompletions(true);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig::ClearReports();
        const size_t nBefore = rig.Log().size();
        ControlMessagePacketPtr pPacket = InterfacePacket(testCase.eType, testCase.szText);
        bool bControlBack = true;
        EXPECT_EQ(0, bnr.ProcessInterfaceCommand(pPacket.get(), bControlBack));
        EXPECT_FALSE(bControlBack);
        const std::string strLog = rig.Log().substr(nBefore);
        if (testCase.szLogged != nullptr)
        {
            EXPECT_NE(std::string::npos, strLog.find(testCase.szLogged)) << strLog;
        }
        EXPECT_EQ(testCase.sent, ReportTypes());
    }
    EXPECT_NE(std::string::npos, rig.Log().find("INF:Processing Message Type : 5038, CMT_DISPENSE")); // the text was typed
    EXPECT_TRUE(rig.HasFailureRecord("Error ExtractNumericValueFromXMLString(): Source='<Dispense/>'"));
    // The updated totals found the configuration written at start-up: no second update.
    EXPECT_EQ(std::string::npos, rig.Log().find("On CMT_REQUEST_UPDATED_TOTALS"));
    EXPECT_TRUE(InterfaceRig::Reports().back().second.empty());

    // A client that connects after asking for detailed status gets it turned off again.
    bool bControlBack = false;
    bnr.ProcessInterfaceCommand(InterfacePacket(CMT_ENABLE_SEND_DETAILED_STATUS, "").get(), bControlBack);
    EXPECT_TRUE(bnr.m_bSendDetailedStatus);
    bnr.ProcessInterfaceCommand(InterfacePacket(CMT_XML_UNKNOWN, NoteRecyclerProtocol::ClientConnectedCommandText()).get(), bControlBack);
    EXPECT_FALSE(bnr.m_bSendDetailedStatus);
    EXPECT_TRUE(bnr.m_bClientConnected);
    EXPECT_TRUE(bnr.m_bSendHardwareUpdateToClient);
}

TEST(BnrInterfaceThread, AFailedStatusQueryIsCriticalBeforeItsResponse)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    rig.Simulator().ScriptResult(BnrSim::CALL_GET_STATUS, -XFS_E_FAILURE);
    bool bControlBack = false;
    bnr.ProcessInterfaceCommand(InterfacePacket(CMT_QUERY_HARDWARE_STATUS, "").get(), bControlBack);
    EXPECT_EQ(BNR_CRITICAL_ERROR, bnr.m_eInterfaceStatus);
    EXPECT_EQ((std::vector<ControlMessageType>{CMT_UNSOLICITED_STATUS_DATA, CMT_QUERY_HARDWARE_STATUS_RESPONSE}), ReportTypes());
    EXPECT_TRUE(rig.HasFailureRecord("Error 2039 QueryAndReportHardwareStatus()"));
}

TEST(BnrInterfaceThread, AnOffLineDeviceAsksForOneResetUnlessAutoResetIsDisabled)
{
    InterfaceRig rig(THREAD_CONFIGURED);
    rig.StartOpened();
    const auto resets = [] { return CountReports(CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED); };
    rig.Simulator().SendStatus(XFS_S_CDR_DEVICE_STATUS_CHANGED, 0, 0, true, XFS_S_CDR_DS_OFF_LINE);
    ASSERT_TRUE(WaitFor([&] { return resets() == 1; }));
    EXPECT_EQ(NoteRecyclerProtocol::GeneralStatusText("CMT_INF_RESET_ON_LOCKED_OR_DOOR_CLOSED"), InterfaceRig::Reports().back().second);

    Post(CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT, "");
    ASSERT_TRUE(rig.WaitForLog("Auto Reset Disabled by Command: CMT_DISABLE_AUTO_RESET_DEVICE_BY_CLIENT"));
    rig.Simulator().SendStatus(XFS_S_CDR_DEVICE_STATUS_CHANGED, 0, 0, true, XFS_S_CDR_DS_OFF_LINE);
    // Three idle passes go by without a request.
    const size_t nPasses = CountOccurrences(rig.Log(), "WAIT_TIMEOUT : 258");
    ASSERT_TRUE(WaitFor([&] { return CountOccurrences(rig.Log(), "WAIT_TIMEOUT : 258") >= nPasses + 3; }));
    EXPECT_EQ(1u, resets());

    Post(CMT_ENABLE_AUTO_RESET_DEVICE_BY_CLIENT, "");
    ASSERT_TRUE(WaitFor([&] { return resets() == 2; }));
    const size_t nLater = CountOccurrences(rig.Log(), "WAIT_TIMEOUT : 258");
    ASSERT_TRUE(WaitFor([&] { return CountOccurrences(rig.Log(), "WAIT_TIMEOUT : 258") >= nLater + 3; }));
    EXPECT_EQ(2u, resets());
}

} // namespace
