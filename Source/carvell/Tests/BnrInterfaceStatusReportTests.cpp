// The hardware status report and the status query with its report, on the simulator whose
// status records each case sets.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BnrInterface.h"
#include "BnrInterfaceRig.h"
#include "BnrSimulator.h"
#include "CarvellTestSupport.h"

namespace
{

using namespace CarvellTesting;

// Every status field at a code that raises nothing, and no module overview.
void SetHealthyStatus(BnrSimulator& simulator)
{
    const std::pair<size_t, uint32_t> systemFields[] = {{BNR_SS_OPERATIONAL_STATUS, 0}, {BNR_SS_ERROR_CODE, 0},
                                                        {BNR_SS_BILL_TRANSPORT_STATUS, 0}, {BNR_SS_BILL_STORAGE_STATUS, 3},
                                                        {BNR_SS_CASH_TYPE_STATUS, 1}, {BNR_SS_MODULE_SIZE, 0}};
    for (const auto& field : systemFields)
        simulator.SetSystemStatusField(field.first, field.second);
    const std::pair<size_t, uint32_t> baseFields[] = {{BNR_BS_DEVICE_STATUS, 6180}, {BNR_BS_DISPENSER_STATUS, 6181},
                                                      {BNR_BS_INTERMEDIATE_STACKER_STATUS, 6185}, {BNR_BS_SAFE_DOOR_STATUS, 6196},
                                                      {BNR_BS_SHUTTER_STATUS, 6198}, {BNR_BS_TRANSPORT_STATUS, 6203}};
    for (const auto& field : baseFields)
        simulator.SetBaseStatusField(field.first, field.second);
}

// Module overview n: its type and its seven fields (unlisted fields healthy for its kind).
void SetModule(BnrSimulator& simulator, uint32_t n, uint32_t ulType, std::vector<std::pair<int, uint32_t>> fields)
{
    const size_t nAt = BNR_SS_MODULES + n * BNR_SS_MODULE_ENTRY_SIZE;
    simulator.SetSystemStatusField(nAt, ulType);
    for (int nWord = 1; nWord <= 7; ++nWord)
        simulator.SetSystemStatusField(nAt + 4 * nWord, nWord == 6 ? 1 : 0); // cash type 1 is CTS_OK
    for (const auto& field : fields)
        simulator.SetSystemStatusField(nAt + 4 * field.first, field.second);
    simulator.SetSystemStatusField(BNR_SS_MODULE_SIZE, n + 1);
}

struct EvaluationResult
{
    int nSeverity;
    std::string strReport;
    std::string strKey;
};

// Reads the status and evaluates it, with detailed status asked for so the report is kept.
EvaluationResult Evaluate(BnrInterface& bnr)
{
    zelkString strError;
    EXPECT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    bnr.m_bSendDetailedStatus = true;
    bnr.m_bClientConnected = true;
    bnr.m_bSendHardwareUpdateToClient = true;
    const int nSeverity = bnr.CheckAndReportHardwareStatusInformation();
    return {nSeverity, bnr.m_sLastHardwareStatusReport, bnr.m_sHardwareErrorKey};
}

const char CONFIGURED[] = "[USD]\nNote01:Denomination=100\nRecycler01:Denomination=100\nRecycler01:Recycler=3\n";

struct ReportCase
{
    const char* szCase;
    std::function<void(BnrSimulator&, BnrInterface&)> setUp;
    int nSeverity;
    const char* szKey;       // the error key, "" for none
    const char* szInReport;  // a part the report holds, or null
};

TEST(BnrInterfaceStatusReport, EvaluatesEveryFieldAndKeepsTheMostSevereLastError)
{
    const ReportCase cases[] = {
        {"a healthy recycler", [](BnrSimulator&, BnrInterface&) {}, 0, "",
         "<HardwareStatus><Status><Key>SYSTEM_operationalStatus</Key><Value>0</Value><Description>SOS_OPERATIONAL</Description></Status>"},
        {"a recycler module 0xE0303",
         [](BnrSimulator& simulator, BnrInterface&) { SetModule(simulator, 0, 0xE0303, {}); }, 0, "",
         "<Status><Key>SYSTEM_recycler-3-operationalStatus</Key><Value>0</Value><Description>OS_OPERATIONAL</Description></Status>"
         "<Status><Key>SYSTEM_recycler-3-errorCode</Key>"},
        {"system jam 852 over a recycler's stop 851",
         [](BnrSimulator& simulator, BnrInterface&) {
             simulator.SetSystemStatusField(BNR_SS_BILL_TRANSPORT_STATUS, 2);
             SetModule(simulator, 0, 0xE0301, {{3, 1}});
         },
         852, "SYSTEM_billTransportStatus-BTS_BILL_JAM", nullptr},
        {"two of 500: the later wins",
         [](BnrSimulator& simulator, BnrInterface&) {
             simulator.SetSystemStatusField(BNR_SS_BILL_STORAGE_STATUS, 1);
             simulator.SetBaseStatusField(BNR_BS_TRANSPORT_STATUS, 6204);
         },
         500, "transportStatus-XFS_S_CDR_TP_INOP", nullptr},
        {"off line alone", [](BnrSimulator& simulator, BnrInterface&) { simulator.SetBaseStatusField(BNR_BS_DEVICE_STATUS, 6179); },
         200, "deviceStatus-XFS_S_CDR_DS_OFF_LINE", nullptr},
        {"system error code 7",
         [](BnrSimulator& simulator, BnrInterface&) { simulator.SetSystemStatusField(BNR_SS_ERROR_CODE, 7); }, 499,
         "System_errorCode-Error", "<Status><Key>SYSTEM_errorCode</Key><Value>7</Value><Description>Error</Description></Status>"},
        {"dispenser 6183", [](BnrSimulator& simulator, BnrInterface&) { simulator.SetBaseStatusField(BNR_BS_DISPENSER_STATUS, 6183); },
         500, "dispenserStatus-XFS_S_CDR_DIS_CU_STOP", nullptr},
        {"cash box full at 600, a recycler's full raises nothing",
         [](BnrSimulator& simulator, BnrInterface&) {
             SetModule(simulator, 0, 0xE0200, {{3, 4}});
             SetModule(simulator, 1, 0xE0304, {{5, 4}});
         },
         600, "SYSTEM_cashbox-operationalStatus-BSS_FULL", nullptr},
        {"a loader's wrong denomination",
         [](BnrSimulator& simulator, BnrInterface&) { SetModule(simulator, 0, 0xE0401, {{3, 6}}); }, 600,
         "SYSTEM_loader-operationalStatus-BSS_WRONG_DENO", nullptr},
        {"bundler functional 2 at 500 over loader functional 3 at 499",
         [](BnrSimulator& simulator, BnrInterface&) {
             SetModule(simulator, 0, 0xE0500, {{4, 2}});
             SetModule(simulator, 1, 0xE0401, {{7, 3}});
         },
         500, "SYSTEM_bundler-functionalStatus-Error", nullptr},
        {"an unknown stacker code",
         [](BnrSimulator& simulator, BnrInterface&) { simulator.SetBaseStatusField(BNR_BS_INTERMEDIATE_STACKER_STATUS, 6187); }, 500,
         "intermediateStackerStatus-Error",
         "<Key>intermediateStackerStatus</Key><Value>6187</Value><Description>UnknownError</Description>"},
        {"SCTS_UNKNOWN while row 4 has no recycler",
         [](BnrSimulator& simulator, BnrInterface&) { simulator.SetSystemStatusField(BNR_SS_CASH_TYPE_STATUS, 0); }, 0, "",
         "<Key>SYSTEM_cashTypeStatus</Key><Value>0</Value><Description>SCTS_UNKNOWN</Description>"},
        {"SCTS_UNKNOWN while row 4 has recycler 6",
         [](BnrSimulator& simulator, BnrInterface& bnr) {
             simulator.SetSystemStatusField(BNR_SS_CASH_TYPE_STATUS, 0);
             bnr.m_RecyclerConfig[3].Recycler = 6;
         },
         500, "SYSTEM_cashTypeStatus-SCTS_UNKNOWN", nullptr},
        {"the main module's jam 842 below the system's 852",
         [](BnrSimulator& simulator, BnrInterface&) {
             simulator.SetSystemStatusField(BNR_SS_BILL_TRANSPORT_STATUS, 2);
             SetModule(simulator, 0, 0xE0000, {{3, 2}});
         },
         852, "SYSTEM_billTransportStatus-BTS_BILL_JAM", nullptr},
        {"an unknown module type is skipped and the next one reported",
         [](BnrSimulator& simulator, BnrInterface&) {
             SetModule(simulator, 0, 0xE0600, {});
             SetModule(simulator, 1, 0xE0100, {{2, 4}});
         },
         911, "SYSTEM_spine-errorCode-MODEC_OPENED", nullptr},
    };
    for (const ReportCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig rig(CONFIGURED);
        BnrInterface& bnr = rig.StartQuiet();
        SetHealthyStatus(rig.Simulator());
        testCase.setUp(rig.Simulator(), bnr);
        const EvaluationResult result = Evaluate(bnr);
        EXPECT_EQ(testCase.nSeverity, result.nSeverity);
        EXPECT_EQ(testCase.szKey, result.strKey);
        EXPECT_EQ(testCase.nSeverity > 0, bnr.m_bHardwareError.load());
        if (testCase.szInReport != nullptr)
        {
            EXPECT_NE(std::string::npos, result.strReport.find(testCase.szInReport)) << result.strReport;
        }
        if (std::string(testCase.szCase).find("off line") == 0)
        {
            EXPECT_NE(std::string::npos, rig.Log().find("Do not Report deviceStatus-XFS_S_CDR_DS_OFF_LINE as the first hardware Error"));
        }
        if (std::string(testCase.szCase).find("unknown module") == 0)
        {
            EXPECT_TRUE(rig.HasFailureRecord("Unknow Module Type in the m_GetSystemStatus.moduleStatusOverviews[] : 919040, 0xE0600"));
        }
    }
}

TEST(BnrInterfaceStatusReport, AHealthyReportHoldsTheFiveSystemAndSixDeviceElementsInOrder)
{
    InterfaceRig rig(CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    SetHealthyStatus(rig.Simulator());
    const EvaluationResult result = Evaluate(bnr);
    EXPECT_EQ(11u, CountOccurrences(result.strReport, "<Status>"));
    EXPECT_TRUE(InOrder(result.strReport, {"<HardwareStatus>", "SYSTEM_operationalStatus", "SYSTEM_errorCode", "SYSTEM_billTransportStatus",
                                           "SYSTEM_billStorageStatus", "SYSTEM_cashTypeStatus", "<Key>deviceStatus<", "dispenserStatus",
                                           "intermediateStackerStatus", "safeDoorStatus", "shutterStatus", "transportStatus",
                                           "</HardwareStatus>"}));
}

TEST(BnrInterfaceStatusReport, OverviewsBeyondTheirRoomAreLoggedRecordedAndTheRestReported)
{
    InterfaceRig rig(CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    SetHealthyStatus(rig.Simulator());
    // A record built to break its capacity: 40 overviews announced, room for 13.
    std::vector<unsigned char> record(BNR_SYSTEM_STATUS_SIZE, 0);
    BnrPutU32(record.data(), BNR_SS_BILL_STORAGE_STATUS, 3);
    BnrPutU32(record.data(), BNR_SS_CASH_TYPE_STATUS, 1);
    BnrPutU32(record.data(), BNR_SS_MODULE_MAX_SIZE, BNR_SS_MODULE_CAPACITY);
    BnrPutU32(record.data(), BNR_SS_MODULE_SIZE, 40);
    for (uint32_t n = 0; n < BNR_SS_MODULE_CAPACITY; ++n)
        BnrPutU32(record.data(), BNR_SS_MODULES + n * BNR_SS_MODULE_ENTRY_SIZE, 0xE0100);
    rig.Simulator().OverrideRecord(BnrSim::CALL_GET_SYSTEM_STATUS, record);
    const EvaluationResult result = Evaluate(bnr);
    EXPECT_EQ(0, result.nSeverity);
    EXPECT_EQ(11u + 4u * BNR_SS_MODULE_CAPACITY, CountOccurrences(result.strReport, "<Status>")); // four fields a spine
    EXPECT_TRUE(rig.HasFailureRecord(
        "bnr_GetSystemStatus() Record Out of Bounds : 40 Module Overviews ( Room for 13 ), the Rest Skipped"));
}

TEST(BnrInterfaceStatusReport, AnInterfaceDownOrAnInvalidCopyGivesOnlyTheInterfaceElement)
{
    InterfaceRig rig(CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    SetHealthyStatus(rig.Simulator());
    zelkString strError;
    ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    bnr.m_bSendDetailedStatus = true;
    bnr.m_bClientConnected = true;

    bnr.m_eInterfaceStatus = BNR_NOT_INITIALIZED;
    EXPECT_EQ(0, bnr.CheckAndReportHardwareStatusInformation());
    EXPECT_EQ("<HardwareStatus><InterfaceError><Status>Error</Status><Desc></Desc><ErrorState>::</ErrorState></InterfaceError>"
              "</HardwareStatus>",
              bnr.m_sLastHardwareStatusReport);

    bnr.m_eInterfaceStatus = BNR_READY_FOR_COMMAND;
    bnr.m_GetStatus_valid = false;
    EXPECT_EQ(0, bnr.CheckAndReportHardwareStatusInformation());
    EXPECT_EQ("<HardwareStatus><InterfaceError><Status>Busy</Status><Desc></Desc><ErrorState>::</ErrorState></InterfaceError>"
              "</HardwareStatus>",
              bnr.m_sLastHardwareStatusReport);
}

TEST(BnrInterfaceStatusReport, TheReportGoesOutOnceWhileUnchangedAndAgainAfterAReconnection)
{
    InterfaceRig rig(CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    SetHealthyStatus(rig.Simulator());
    zelkString strError;
    ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    const auto sent = [] { return InterfaceRig::Reports().size(); };

    bnr.m_bSendDetailedStatus = true;
    bnr.m_bClientConnected = true;
    bnr.CheckAndReportHardwareStatusInformation();
    bnr.CheckAndReportHardwareStatusInformation();
    EXPECT_EQ(1u, sent());
    EXPECT_EQ(CMT_UNSOLICITED_STATUS_DATA, InterfaceRig::Reports()[0].first);
    EXPECT_EQ(0u, InterfaceRig::Reports()[0].second.find("<HardwareStatus>"));
    bnr.m_bSendHardwareUpdateToClient = true; // a client connected again
    bnr.CheckAndReportHardwareStatusInformation();
    EXPECT_EQ(2u, sent());

    bnr.m_bSendDetailedStatus = false;
    bnr.CheckAndReportHardwareStatusInformation();
    EXPECT_EQ(2u, sent());
    EXPECT_EQ("", bnr.m_sLastHardwareStatusReport);
}

TEST(BnrInterfaceStatusReport, ALaterFailingPhysicalUnitIsLocatedWithItsThreshold)
{
    InterfaceRig rig(CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    SetHealthyStatus(rig.Simulator());
    rig.Simulator().SetBaseStatusField(BNR_BS_DISPENSER_STATUS, 6183);
    std::vector<unsigned char> cashUnits(BNR_CASH_UNIT_SIZE, 0);
    BnrPutU32(cashUnits.data(), BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE, 1);
    BnrPutU32(cashUnits.data(), BnrLogicalUnitOffset(0) + BNR_LCU_VALUE, 100);
    BnrPutU32(cashUnits.data(), BnrLogicalUnitOffset(0) + BNR_LCU_STATUS, 6036); // XFS_C_CDR_LCU_INOP
    BnrPutU32(cashUnits.data(), BnrLogicalUnitOffset(0) + BNR_LCU_PHYSICAL_NUMBER, 1);
    BnrPutU32(cashUnits.data(), BNR_CU_PHYSICAL_LIST + BNR_LIST_SIZE, 2);
    std::string("RE3").copy(reinterpret_cast<char*>(cashUnits.data() + BnrPhysicalUnitOffset(0)), 3);
    BnrPutU32(cashUnits.data(), BnrPhysicalUnitOffset(0) + BNR_PCU_STATUS, XFS_C_CDR_LCU_OK);
    std::string("RE4").copy(reinterpret_cast<char*>(cashUnits.data() + BnrPhysicalUnitOffset(1)), 3);
    BnrPutU32(cashUnits.data(), BnrPhysicalUnitOffset(1) + BNR_PCU_STATUS, 6037); // XFS_C_CDR_LCU_MISSING
    BnrPutU32(cashUnits.data(), BnrPhysicalUnitOffset(1) + BNR_PCU_THRESHOLD_STATUS, XFS_S_BIN_LOW);
    rig.Simulator().OverrideRecord(BnrSim::CALL_QUERY_CASH_UNIT, cashUnits);
    const EvaluationResult result = Evaluate(bnr);
    EXPECT_EQ(500, result.nSeverity);
    EXPECT_EQ("RE4", bnr.m_sHardwareErrorParm1);
    EXPECT_EQ("XFS_C_CDR_LCU_MISSING", bnr.m_sHardwareErrorParm2);
    EXPECT_EQ("XFS_S_BIN_LOW", bnr.m_sHardwareErrorParm3);
    EXPECT_TRUE(InOrder(rig.Log(), {"Entry 0 in Logical Cash Unit List status = 6036", "Entry 1 in Logical Cash Unit List status = 6037",
                                    "*** Returning Error(500):'dispenserStatus-XFS_S_CDR_DIS_CU_STOP' *****"}));
}

// ---- The status query with its report

TEST(BnrInterfaceStatusReport, TheQueryAnswersByRequestType)
{
    const std::string strUnsolicitedPrefix = "<ReportedTotal";
    const struct
    {
        const char* szRequest;
        std::function<void(BnrSimulator&, BnrInterface&)> setUp;
        int nResult;
        std::vector<ControlMessageType> sent;
    } cases[] = {
        {"Initialize", [](BnrSimulator& simulator, BnrInterface&) { simulator.ScriptResult(BnrSim::CALL_GET_SYSTEM_STATUS, -XFS_E_BUSY, 9); },
         0, {}},
        {"Startup", [](BnrSimulator& simulator, BnrInterface&) { simulator.ScriptResult(BnrSim::CALL_GET_SYSTEM_STATUS, -XFS_E_BUSY, 2); },
         0, {CMT_INF_HARDWARE_BUSY}},
        {"CMT_QUERY_HARDWARE_STATUS", [](BnrSimulator&, BnrInterface& bnr) { bnr.TriggerNonRecoverableHardwareError("TheKey", "A", "B", "C"); },
         0, {CMT_INF_HARDWARE_STATUS}},
        {"CashInputComplete", [](BnrSimulator& simulator, BnrInterface&) { simulator.ScriptResult(BnrSim::CALL_GET_STATUS, -XFS_E_FAILURE); },
         2039, {CMT_UNSOLICITED_STATUS_DATA}},
        {"SendHardwareUpdateToChildApplication", [](BnrSimulator&, BnrInterface&) {}, 0, {CMT_UNSOLICITED_STATUS_DATA}},
        {"initialize", [](BnrSimulator&, BnrInterface&) {}, 0, {}},
        {"Initialize ", [](BnrSimulator&, BnrInterface&) {}, 0, {}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string("'") + testCase.szRequest + "'");
        InterfaceRig rig(CONFIGURED);
        BnrInterface& bnr = rig.StartQuiet();
        SetHealthyStatus(rig.Simulator());
        testCase.setUp(rig.Simulator(), bnr);
        const BNRInfStatus eStatusBefore = bnr.m_eInterfaceStatus;
        EXPECT_EQ(testCase.nResult, bnr.QueryAndReportHardwareStatus(testCase.szRequest));
        const auto reports = InterfaceRig::Reports();
        std::vector<ControlMessageType> sent;
        for (const auto& report : reports)
            sent.push_back(report.first);
        EXPECT_EQ(testCase.sent, sent);
        const std::string strRequest = testCase.szRequest;
        if (strRequest == "Initialize")
        {
            EXPECT_TRUE(bnr.m_bHardwareConfigurationUpdated); // the configuration update ran
            EXPECT_EQ(eStatusBefore, bnr.m_eInterfaceStatus); // the query leaves a healthy status
        }
        else if (strRequest == "Startup")
            EXPECT_EQ("<Status>CashCollectionActive</Status>", reports[0].second);
        else if (strRequest == "CMT_QUERY_HARDWARE_STATUS")
            EXPECT_EQ("<InterfaceError><Status>Error</Status><Desc>TheKey</Desc><ErrorState>A:B:C</ErrorState></InterfaceError>",
                      reports[0].second);
        else if (strRequest == "CashInputComplete")
        {
            EXPECT_EQ("bnr_GetStatus(): m_BnrResult = -1015, 0x03F7 : XFS_E_FAILURE", rig.Property("Status", "LastHardwareError"));
            EXPECT_EQ(0u, reports[0].second.find(strUnsolicitedPrefix));
        }
        else if (strRequest == "SendHardwareUpdateToChildApplication")
        {
            zelkString strTotals;
            bnr.FormatCashTrackingData(false, true, false, strTotals);
            zelkString strWarnings;
            bnr.FormatWarningAndErrorData(strWarnings, false);
            EXPECT_EQ(strTotals + strWarnings, reports[0].second);
        }
        else
        {
            // Logged at LogError and recorded (the ten records of this process may be used up by now).
            EXPECT_NE(std::string::npos,
                      rig.Log().find("BnrInterface::QueryAndReportHardwareStatus() - Invalid Request Type: '" + strRequest + "'"));
        }
    }
}

TEST(BnrInterfaceStatusReport, AnErrorFoundWhileReadyAsksForAResetButACriticalErrorStays)
{
    const struct
    {
        BNRInfStatus eBefore;
        BNRInfStatus eAfter;
    } cases[] = {{BNR_READY_FOR_COMMAND, BNR_HARDWARE_ERROR_RESET_REQUIRED}, {BNR_CRITICAL_ERROR, BNR_CRITICAL_ERROR}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(BnrInterface::ConvertBnrInterfaceStatusToString(testCase.eBefore));
        InterfaceRig rig(CONFIGURED);
        BnrInterface& bnr = rig.StartQuiet();
        SetHealthyStatus(rig.Simulator());
        rig.Simulator().SetBaseStatusField(BNR_BS_TRANSPORT_STATUS, 6204);
        bnr.m_eInterfaceStatus = testCase.eBefore;
        bnr.QueryAndReportHardwareStatus("SendHardwareUpdateToChildApplication");
        EXPECT_EQ(testCase.eAfter, bnr.m_eInterfaceStatus);
    }
}

} // namespace
