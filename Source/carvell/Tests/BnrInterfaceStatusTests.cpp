// The hardware status query, the cash totals and the warnings-and-errors report of the
// interface object, on the simulator whose records each case sets.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BnrInterface.h"
#include "BnrInterfaceRig.h"
#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "carvell.h"

namespace
{

using namespace CarvellTesting;
using namespace std::chrono_literals;

// A logical unit of a built record: value, count and the 1-based physical unit (0: none).
struct LogicalUnitSpec
{
    uint32_t ulValue;
    uint32_t ulCount;
    uint32_t ulPhysical;
};

std::vector<unsigned char> CashUnitRecord(const std::vector<std::string>& physicalNames,
                                          const std::vector<LogicalUnitSpec>& logicalUnits)
{
    std::vector<unsigned char> record(BNR_CASH_UNIT_SIZE, 0);
    unsigned char* p = record.data();
    BnrPutU32(p, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, BNR_LOGICAL_CAPACITY);
    BnrPutU32(p, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE, static_cast<uint32_t>(logicalUnits.size()));
    BnrPutU32(p, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, BNR_PHYSICAL_CAPACITY);
    BnrPutU32(p, BNR_CU_PHYSICAL_LIST + BNR_LIST_SIZE, static_cast<uint32_t>(physicalNames.size()));
    for (uint32_t n = 0; n < physicalNames.size(); ++n)
        physicalNames[n].copy(reinterpret_cast<char*>(p + BnrPhysicalUnitOffset(n) + BNR_PCU_NAME), BNR_PCU_NAME_SIZE);
    for (uint32_t n = 0; n < logicalUnits.size(); ++n)
    {
        const size_t nAt = BnrLogicalUnitOffset(n);
        BnrPutU32(p, nAt + BNR_LCU_NUMBER, n + 1);
        BnrPutU32(p, nAt + BNR_LCU_VALUE, logicalUnits[n].ulValue);
        BnrPutU32(p, nAt + BNR_LCU_COUNT, logicalUnits[n].ulCount);
        BnrPutU32(p, nAt + BNR_LCU_STATUS, XFS_C_CDR_LCU_OK);
        BnrPutU32(p, nAt + BNR_LCU_PHYSICAL_NUMBER, logicalUnits[n].ulPhysical);
    }
    return record;
}

std::vector<unsigned char> DenominationRecord(const std::vector<std::pair<std::string, uint32_t>>& entries)
{
    std::vector<unsigned char> record(BNR_DENOMINATION_LIST_SIZE, 0);
    BnrPutU32(record.data(), BNR_DL_MAX_SIZE, BNR_DL_CAPACITY);
    BnrPutU32(record.data(), BNR_DL_SIZE, static_cast<uint32_t>(entries.size()));
    for (size_t n = 0; n < entries.size(); ++n)
    {
        const size_t nAt = BNR_DL_ENTRIES + n * BNR_DL_ENTRY_SIZE;
        entries[n].first.copy(reinterpret_cast<char*>(record.data() + nAt + BNR_DE_CURRENCY), 3);
        BnrPutU32(record.data(), nAt + BNR_DE_VALUE, entries[n].second);
    }
    return record;
}

std::vector<bool> ValidFlags(const BnrInterface& bnr)
{
    return {bnr.m_GetSystemStatus_valid, bnr.m_GetStatus_valid, bnr.m_QueryCashUnit_valid, bnr.m_QueryDenominations_valid};
}

std::string CashTracking(BnrInterface& bnr, bool bDispensed, bool bTotals, bool bReportStale)
{
    zelkString strOut = "left from before";
    bnr.FormatCashTrackingData(bDispensed, bTotals, bReportStale, strOut);
    return strOut;
}

std::string WarningsAndErrors(BnrInterface& bnr)
{
    zelkString strOut = "left from before";
    bnr.FormatWarningAndErrorData(strOut, false);
    return strOut;
}

const char CONFIGURED_NOTES[] = "[USD]\nNote01:Denomination=500\nNote02:Denomination=1000\n";

TEST(BnrInterfaceStatusQuery, AQueryBusyOnEveryAttemptFailsWithTheBusyTextAndNoFault)
{
    InterfaceRig rig(CONFIGURED_NOTES);
    BnrInterface& bnr = rig.StartQuiet();
    rig.Simulator().ScriptResult(BnrSim::CALL_GET_SYSTEM_STATUS, -XFS_E_BUSY, 2);
    zelkString strError = "left from before";
    EXPECT_EQ(-XFS_E_BUSY, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    EXPECT_EQ("bnr_GetSystemStatus(): m_BnrResult = -1017, 0x03F9 : XFS_E_BUSY", strError);
    const std::string strLog = rig.Log();
    EXPECT_TRUE(InOrder(strLog, {"Call bnr_GetSystemStatus(): iRetry=0, m_BnrResult = -1017, 0x03F9 : XFS_E_BUSY",
                                 "Call bnr_GetSystemStatus(): iRetry=1, m_BnrResult = -1017, 0x03F9 : XFS_E_BUSY"}));
    EXPECT_EQ(std::string::npos, strLog.find("iRetry=2"));
    EXPECT_EQ(std::string::npos, strLog.find("NonRecoverableHardwareError")); // no fault test
    EXPECT_FALSE(bnr.m_bNonRecoverableHardwareError);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), ValidFlags(bnr));
    EXPECT_FALSE(rig.Simulator().WaitForCalls("bnr_GetStatus", 1, 0ms));
}

TEST(BnrInterfaceStatusQuery, AFailedQueryKeepsTheEarlierCopiesAndLatchesTheFaultByPhase)
{
    const struct
    {
        bool bInitializing;
        BNRInfStatus eStatus;
    } cases[] = {{true, BNR_NOT_INITIALIZED}, {false, BNR_CRITICAL_ERROR}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.bInitializing ? "during Initialize" : "later");
        InterfaceRig rig(CONFIGURED_NOTES);
        BnrInterface& bnr = rig.StartQuiet();
        rig.Simulator().ScriptResult(BnrSim::CALL_QUERY_CASH_UNIT, -XFS_E_FAILURE);
        zelkString strError;
        EXPECT_EQ(-XFS_E_FAILURE, bnr.UpdateBNRHardwareStatus(testCase.bInitializing, strError, 2));
        EXPECT_EQ("bnr_QueryCashUnit(): m_BnrResult = -1015, 0x03F7 : XFS_E_FAILURE", strError);
        EXPECT_EQ((std::vector<bool>{true, true, false, false}), ValidFlags(bnr));
        EXPECT_EQ(testCase.eStatus, bnr.m_eInterfaceStatus);
        EXPECT_EQ("InterfaceError:XFS_E_FAILURE", bnr.m_sHardwareErrorKey);
        EXPECT_EQ("UpdateBNRHardwareStatus", bnr.m_sHardwareErrorParm1);
        EXPECT_EQ("QueryCashUnit", bnr.m_sHardwareErrorParm2);
        EXPECT_EQ("-1015, 0x03F7 : XFS_E_FAILURE", bnr.m_sHardwareErrorParm3);
        EXPECT_TRUE(bnr.m_bNonRecoverableHardwareError);
    }
}

TEST(BnrInterfaceStatusQuery, LearnsTheNoteListOnceAndRefusesAnotherCurrency)
{
    const struct
    {
        const char* szCase;
        std::vector<std::pair<std::string, uint32_t>> denominations;
        int nResult;
    } cases[] = {
        {"four entries, two variants of 5", {{"USD", 20}, {"USD", 5}, {"USD", 10}, {"USD", 5}}, 0},
        {"one entry in another currency", {{"USD", 20}, {"EUR", 5}}, -1},
        {"no entry", {}, 0},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig rig("[USD]\nRecycler01:Denomination=100\nRecycler01:Recycler=3\n");
        rig.Simulator().OverrideRecord(BnrSim::CALL_QUERY_DENOMINATIONS, DenominationRecord(testCase.denominations));
        // The thread's first status read learns; the call below learns only when that failed.
        BnrInterface& bnr = rig.StartQuiet();
        zelkString strError;
        EXPECT_EQ(testCase.nResult, bnr.UpdateBNRHardwareStatus(false, strError, 2));
        EXPECT_EQ("", strError);
        if (testCase.nResult == 0)
        {
            const bool bFour = testCase.denominations.size() == 4;
            EXPECT_TRUE(bnr.m_bNotesConfigured);
            EXPECT_EQ(bFour ? 4 : 1, bnr.m_iDenominationCount);
            EXPECT_EQ(bFour ? "5" : "", rig.Property("USD", "Note01:Denomination"));
            EXPECT_EQ(bFour ? "10" : "", rig.Property("USD", "Note02:Denomination"));
            EXPECT_EQ(bFour ? "20" : "", rig.Property("USD", "Note03:Denomination"));
            EXPECT_EQ(bFour ? 20u : 0u, bnr.m_DenominationTotals[3].Value);
        }
        else
        {
            EXPECT_EQ("", rig.Property("USD", "Note01:Denomination")); // nothing written
            EXPECT_EQ("Currency Configuration Error Hardware = 'EUR', Software = 'USD'", bnr.m_sHardwareErrorKey);
            EXPECT_EQ(BNR_CRITICAL_ERROR, bnr.m_eInterfaceStatus);
            EXPECT_TRUE(bnr.m_bNonRecoverableHardwareError);
            EXPECT_TRUE(rig.HasFailureRecord("Currency Configuration Error Hardware = 'EUR', Software = 'USD'"));
        }
    }
}

TEST(BnrInterfaceStatusQuery, LearnsTheRecyclerRowsFromTheRecyclersUnits)
{
    InterfaceRig rig("[USD]\nNote01:Denomination=1\n");
    rig.Simulator().OverrideRecord(
        BnrSim::CALL_QUERY_CASH_UNIT,
        CashUnitRecord({"CB", "LO1", "BU", "RE3", "RE4", "RE5", "RE6"},
                       {{5, 0, 1}, {1, 0, 4}, {5, 0, 5}, {10, 0, 6}, {20, 0, 7}, {1, 0, 4}, {50, 0, 2}}));
    rig.Simulator().OverrideRecord(BnrSim::CALL_QUERY_DENOMINATIONS, DenominationRecord({{"USD", 1}}));
    BnrInterface& bnr = rig.StartQuiet(); // the thread's first status read learns the rows
    zelkString strError;
    ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    const RecyclerLevelConfig expected[] = {{1, 3, 0, 0, 30, 1}, {5, 4, 0, 0, 55, 0}, {10, 5, 0, 0, 30, 0}, {20, 6, 0, 0, 55, 0}};
    for (int nRow = 0; nRow < 4; ++nRow)
    {
        const RecyclerLevelConfig& row = bnr.m_RecyclerConfig[nRow];
        EXPECT_EQ(expected[nRow].Denomination, row.Denomination) << nRow;
        EXPECT_EQ(expected[nRow].Recycler, row.Recycler) << nRow;
        EXPECT_EQ(expected[nRow].FullLevel, row.FullLevel) << nRow;
        EXPECT_EQ(expected[nRow].FloatLevel, row.FloatLevel) << nRow;
    }
    EXPECT_TRUE(bnr.m_bRecyclersConfigured);
    EXPECT_EQ("0", rig.Property("USD", "Recycler01:FloatLevel")); // the file keeps the learned 0
    EXPECT_EQ("30", rig.Property("USD", "Recycler01:FullLevel"));
    EXPECT_EQ("6", rig.Property("USD", "Recycler04:Recycler"));
    EXPECT_EQ("20", rig.Property("USD", "Recycler04:Denomination"));
    EXPECT_NE(std::string::npos, rig.Log().find("Adjusting Float Level for denomination 1 from 0 to 1"));
}

TEST(BnrInterfaceCashTracking, RebuildsTheTotalsFromTheCashUnitCopy)
{
    InterfaceRig rig(std::string(CONFIGURED_NOTES) + "Recycler01:Denomination=500\nRecycler01:Recycler=5\n");
    BnrInterface& bnr = rig.StartQuiet();
    rig.Simulator().OverrideRecord(
        BnrSim::CALL_QUERY_CASH_UNIT,
        CashUnitRecord({"CB", "LO1", "BU", "RE5"}, {{500, 3, 1}, {500, 20, 4}, {1000, 7, 2}, {1000, 9, 3}, {1000, 4, 0}}));
    rig.Simulator().OverrideRecord(BnrSim::CALL_QUERY_DENOMINATIONS, DenominationRecord({{"USD", 500}, {"USD", 1000}}));
    zelkString strError;
    ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    bnr.PopulateCashTrackingDataFromCashUnitQuery();
    EXPECT_FALSE(bnr.m_bTotalsStale);
    EXPECT_FALSE(bnr.m_bTotalsQueryNotValid);
    EXPECT_EQ("<ReportedTotals><Notes>"
              "<Note><Value>0</Value><BillsInRecycler>0</BillsInRecycler><BillsInCashBox>0</BillsInCashBox><Recycler>0</Recycler></Note>"
              "<Note><Value>500</Value><BillsInRecycler>20</BillsInRecycler><BillsInCashBox>3</BillsInCashBox><Recycler>5</Recycler></Note>"
              "<Note><Value>1000</Value><BillsInRecycler>0</BillsInRecycler><BillsInCashBox>0</BillsInCashBox><Recycler>0</Recycler></Note>"
              "</Notes><CashBox><Bills>3</Bills><Value>1500</Value></CashBox></ReportedTotals>",
              CashTracking(bnr, false, true, false));

    // A unit of a name outside the known ones stops the rebuild there.
    rig.Simulator().OverrideRecord(BnrSim::CALL_QUERY_CASH_UNIT,
                                   CashUnitRecord({"CB", "RE7"}, {{500, 2, 1}, {500, 5, 2}, {500, 4, 1}}));
    ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    bnr.PopulateCashTrackingDataFromCashUnitQuery();
    EXPECT_EQ(2, bnr.m_iCashBoxBills);
    EXPECT_EQ(0, bnr.m_DenominationTotals[1].BillsInRecycler);
    EXPECT_EQ(5, bnr.m_DenominationTotals[1].Recycler); // a rebuild never resets it
    EXPECT_FALSE(bnr.m_bTotalsStale);
    EXPECT_TRUE(rig.HasFailureRecord("Unknown Device Type in logicalCashUnitList Array, Index:1, Name = 'RE7'"));
}

TEST(BnrInterfaceCashTracking, TheFragmentReportsTheDispensedDetailAndTheFirstTotalsStateThatApplies)
{
    InterfaceRig rig("");
    BnrInterface& bnr = rig.StartQuiet();
    zelkString strError;
    ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2)); // learns the simulator's notes
    const uint32_t ulUnits = BnrGetU32(bnr.m_QueryCashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE);
    const uint32_t ulLastValue = BnrGetU32(bnr.m_QueryCashUnit.bytes, BnrLogicalUnitOffset(ulUnits - 1) + BNR_LCU_VALUE);
    unsigned char* pOrder = bnr.m_OpComplete_CashDispensed.bytes;
    BnrPutU32(pOrder, BNR_CO_AMOUNT, 2500);
    BnrPutU32(pOrder, BNR_CO_ITEM_COUNT, 2);
    BnrPutU32(pOrder, BNR_CO_ITEMS, 0);
    BnrPutU32(pOrder, BNR_CO_ITEMS + 4, 1);
    BnrPutU32(pOrder, BNR_CO_ITEMS + 8, ulUnits);
    BnrPutU32(pOrder, BNR_CO_ITEMS + 12, 2);
    const std::string strDispensed = "<Dispensed><Total>2500</Total><Detail><Entry></Entry><Entry><Denomination>" +
                                     std::to_string(ulLastValue) + "</Denomination><Count>2</Count></Entry></Detail></Dispensed>";
    EXPECT_EQ(strDispensed + "<ReportedTotalError>DataSuppressTotalsReportedAsStale</ReportedTotalError>",
              CashTracking(bnr, true, true, false));
    EXPECT_TRUE(rig.HasFailureRecord("Invalid Unit Id in m_OpComplete_CashDispensed : 0"));
    EXPECT_EQ("", CashTracking(bnr, false, false, true));

    // Stale totals asked for with stale reporting come as numbers; errors come first.
    EXPECT_EQ(0u, CashTracking(bnr, false, true, true).find("<ReportedTotals><Notes><Note><Value>0</Value>"));
    bnr.m_bHardwareError = true;
    EXPECT_EQ("<ReportedTotalError>HardwareInError</ReportedTotalError>", CashTracking(bnr, false, true, true));
    bnr.TriggerNonRecoverableHardwareError("K", "P1", "P2", "P3");
    bnr.m_bHardwareError = false;
    EXPECT_EQ("<ReportedTotalError>NonRecoverableHardwareError</ReportedTotalError>", CashTracking(bnr, false, true, true));
}

TEST(BnrInterfaceCashTracking, NoConfiguredNotesReportOneNoteOfZeros)
{
    InterfaceRig rig("");
    rig.Simulator().ScriptResult(BnrSim::CALL_GET_SYSTEM_STATUS, -XFS_E_BUSY, 10);
    BnrInterface& bnr = rig.Start();
    ASSERT_TRUE(rig.Stop()); // no status could be read: the totals stay as constructed
    EXPECT_EQ("<ReportedTotals><Notes><Note><Value>0</Value><BillsInRecycler>0</BillsInRecycler><BillsInCashBox>0</BillsInCashBox>"
              "<Recycler>0</Recycler></Note></Notes><CashBox><Bills>0</Bills><Value>0</Value></CashBox></ReportedTotals>",
              CashTracking(bnr, false, true, true));
}

TEST(BnrInterfaceCashTracking, ResettingTheCountsOfTheCashBoxKeepsTheRecyclers)
{
    InterfaceRig rig(CONFIGURED_NOTES);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    ASSERT_TRUE(simulator.LoadNotes("RE3", 100, 5));
    ASSERT_TRUE(simulator.LoadNotes("CB", 500, 3));
    simulator.ScriptResult(BnrSim::CALL_QUERY_CASH_UNIT, -XFS_E_BUSY); // asked again after 100 ms
    EXPECT_EQ(0, bnr.ResetHardwareCashTrackingCounts("UpdateCashBoxOnly"));
    EXPECT_EQ(5u, simulator.NotesIn("RE3", 100));
    EXPECT_EQ(0u, simulator.NotesIn("CB", 500));
    EXPECT_EQ(0, bnr.ResetHardwareCashTrackingCounts(""));
    EXPECT_EQ(0u, simulator.NotesIn("RE3", 100));

    simulator.ScriptResult(BnrSim::CALL_QUERY_CASH_UNIT, -XFS_E_FAILURE);
    EXPECT_EQ(2395, bnr.ResetHardwareCashTrackingCounts("UpdateCashBoxOnly"));
    EXPECT_EQ(BNR_CRITICAL_ERROR, bnr.m_eInterfaceStatus);
    EXPECT_TRUE(rig.HasFailureRecord(
        "BnrInterface::ResetHardwareCashTrackingCounts() : bnr_QueryCashUnit - m_BnrResult = -1015, 0x03F7 : XFS_E_FAILURE"));
}

// A recycler that stays busy: the cash units are asked for 300 more times, 100 ms apart
// (30 s), then the write fails as a failed query does; a shut-down ends the retries at once.
TEST(BnrInterfaceCashTracking, ARecyclerStuckBusyFailsTheCountsResetAfterItsRetriesOrAtAShutDown)
{
    InterfaceRig rig(CONFIGURED_NOTES);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    simulator.ScriptResult(BnrSim::CALL_QUERY_CASH_UNIT, -XFS_E_BUSY, 301);
    EXPECT_EQ(2395, bnr.ResetHardwareCashTrackingCounts("UpdateCashBoxOnly"));
    EXPECT_TRUE(rig.HasFailureRecord("bnr_QueryCashUnit() still Busy after 300 Retries, Given up"));
    const std::vector<std::string> calls = simulator.JournalCalls();
    EXPECT_EQ(301, std::count(calls.begin(), calls.end(), "bnr_QueryCashUnit"));

    simulator.ClearJournal();
    simulator.ScriptResult(BnrSim::CALL_QUERY_CASH_UNIT, -XFS_E_BUSY, 2000);
    std::atomic<bool> bReturned(false);
    std::thread caller([&] {
        bnr.ResetHardwareCashTrackingCounts("UpdateCashBoxOnly");
        bReturned = true;
    });
    EXPECT_TRUE(simulator.WaitForCalls("bnr_QueryCashUnit", 3));
    bShutdownApplicationRequested = true;
    EXPECT_TRUE(WaitFor([&] { return bReturned.load(); }, std::chrono::milliseconds(5000)));
    caller.join();
    bShutdownApplicationRequested = false;
    EXPECT_TRUE(rig.WaitForLog("still Busy after"));
    EXPECT_NE(std::string::npos, rig.Log().find("Retries, Shutdown Requested"));
}

TEST(BnrInterfaceCashTracking, TheFloatLevelsAreWrittenAsThresholdsOnlyWhenEveryRowHasARecycler)
{
    const struct
    {
        const char* szCase;
        const char* szRows;
        int nResult;
    } cases[] = {
        {"two rows with recyclers",
         "Recycler01:Denomination=500\nRecycler01:FloatLevel=12\nRecycler02:Denomination=1000\nRecycler02:FloatLevel=7\n", 0},
        {"a first row no recycler holds",
         "Recycler01:Denomination=5000\nRecycler01:FloatLevel=12\nRecycler02:Denomination=1000\nRecycler02:FloatLevel=7\n", 1871},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig rig(std::string(CONFIGURED_NOTES) + testCase.szRows);
        BnrInterface& bnr = rig.StartQuiet();
        ASSERT_TRUE(rig.Simulator().LoadNotes("RE5", 1000, 4));
        EXPECT_EQ(testCase.nResult, bnr.UpdateBNRHardwareConfiguration("Test"));
        // The second row's threshold is set in the buffer either way.
        EXPECT_NE(std::string::npos, rig.Log().find("Setting Low Level on Denomination 1000 for RE5( Logical Index 2 ) from 0 to 7"));
        const bool bWritten = rig.Simulator().WaitForCalls("bnr_UpdateCashUnit", 1, 0ms);
        EXPECT_EQ(testCase.nResult == 0, bWritten);
        EXPECT_EQ(testCase.nResult == 0, bnr.m_bHardwareConfigurationUpdated.load());
        // Only thresholds: the notes stay counted.
        EXPECT_EQ(4u, rig.Simulator().NotesIn("RE5", 1000));
        if (testCase.nResult == 0)
        {
            T_XfsCashUnit cashUnit = {};
            BnrPutU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, BNR_LOGICAL_CAPACITY);
            BnrPutU32(cashUnit.bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, BNR_PHYSICAL_CAPACITY);
            ASSERT_EQ(0, bnr_QueryCashUnit(&cashUnit));
            EXPECT_EQ(12u, BnrGetU32(cashUnit.bytes, BnrPhysicalUnitOffset(4) + BNR_PCU_LOW_THRESHOLD)); // RE4
            EXPECT_EQ(7u, BnrGetU32(cashUnit.bytes, BnrPhysicalUnitOffset(5) + BNR_PCU_LOW_THRESHOLD));  // RE5
        }
        else
        {
            EXPECT_EQ(BNR_CRITICAL_ERROR, bnr.m_eInterfaceStatus);
            EXPECT_TRUE(rig.HasFailureRecord(
                "BnrInterface::UpdateBNRHardwareConfiguration(): Unable to Locate Recycler for Denomination : 5000"));
        }
    }
}

TEST(BnrInterfaceFaults, GoldenWarningAndErrorFragments)
{
    const char* const ROWS = "[USD]\nNote01:Denomination=500\nNote02:Denomination=1000\nNote03:Denomination=2000\n"
                             "Recycler01:Denomination=500\nRecycler01:LowLevel=5\nRecycler01:FloatLevel=9\n"
                             "Recycler02:Denomination=1000\nRecycler02:LowLevel=5\n"
                             "Recycler03:Denomination=2000\nRecycler03:LowLevel=5\n";
    const std::string strWarning500 = "<Warning><Message>500 Recycler Contains 0 Notes, Warning Level = 5</Message>"
                                      "<Key>BNR_LOW_NOTE_WARNING</Key><Denom1>500</Denom1><Parm2>0</Parm2><Parm3>5</Parm3></Warning>";
    const std::string strWarning1000 = "<Warning><Message>1000 Recycler Contains 0 Notes, Warning Level = 5</Message>"
                                       "<Key>BNR_LOW_NOTE_WARNING</Key><Denom1>1000</Denom1><Parm2>0</Parm2><Parm3>5</Parm3></Warning>";
    {
        SCOPED_TRACE("two low-note warnings after an error count of 0");
        InterfaceRig rig(ROWS);
        BnrInterface& bnr = rig.StartQuiet();
        ASSERT_TRUE(rig.Simulator().LoadNotes("RE6", 2000, 10));
        zelkString strError;
        ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
        bnr.PopulateCashTrackingDataFromCashUnitQuery();
        EXPECT_EQ("<ReportedWarningsAndErrors><CountHardwareErrors>0</CountHardwareErrors><CountHardwareWarnings>2</CountHardwareWarnings>"
                  "<HardwareWarnings>" + strWarning500 + strWarning1000 + "</HardwareWarnings></ReportedWarningsAndErrors>",
                  WarningsAndErrors(bnr));
    }
    {
        SCOPED_TRACE("a hardware error hides three warnings");
        InterfaceRig rig(ROWS);
        BnrInterface& bnr = rig.StartQuiet();
        zelkString strError;
        ASSERT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
        bnr.PopulateCashTrackingDataFromCashUnitQuery();
        EXPECT_EQ(3, bnr.m_iHardwareWarningCount);
        bnr.m_sHardwareErrorKey = "Key";
        bnr.m_sHardwareErrorParm1 = "RE4";
        bnr.m_sHardwareErrorParm2 = "Jammed";
        bnr.m_sHardwareErrorParm3 = "";
        bnr.m_bHardwareError = true;
        EXPECT_EQ("<ReportedWarningsAndErrors><CountHardwareErrors>1</CountHardwareErrors><HardwareErrors><Error>"
                  "<Message>Hardware Status Error : Key:RE4:Jammed:</Message><Key>Key</Key><Parm1>RE4</Parm1>"
                  "<Parm2>Jammed</Parm2><Parm3></Parm3></Error></HardwareErrors></ReportedWarningsAndErrors>",
                  WarningsAndErrors(bnr));
    }
    {
        SCOPED_TRACE("no valid query: only the busy note");
        InterfaceRig rig(ROWS);
        BnrInterface& bnr = rig.StartQuiet();
        bnr.m_QueryCashUnit_valid = false;
        bnr.PopulateCashTrackingDataFromCashUnitQuery();
        EXPECT_TRUE(bnr.m_bTotalsQueryNotValid);
        EXPECT_EQ("<ReportedWarningsAndErrors><HardwareBusy>true</HardwareBusy></ReportedWarningsAndErrors>", WarningsAndErrors(bnr));
    }
}

TEST(BnrInterfaceFaults, ABusyAnswerSendsTheBusyReportsOnlyWhileErrorsAreReported)
{
    InterfaceRig rig("");
    BnrInterface& bnr = rig.StartQuiet();
    bnr.m_iHardwareErrorCount = 0;
    EXPECT_TRUE(bnr.SendDefaultResponseForErrorReturn(-XFS_E_BUSY));
    EXPECT_TRUE(InterfaceRig::Reports().empty());
    bnr.m_iHardwareErrorCount = 2;
    EXPECT_TRUE(bnr.SendDefaultResponseForErrorReturn(-XFS_E_BUSY));
    const std::string strText = "<HardwareGeneralStatus>CMT_INF_HARDWARE_BUSY</HardwareGeneralStatus>";
    EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{{CMT_INF_HARDWARE_BUSY, strText},
                                                                        {CMT_INF_REPORT_GENERAL_STATUS, strText}}),
              InterfaceRig::Reports());
    EXPECT_FALSE(bnr.SendDefaultResponseForErrorReturn(-XFS_E_FAILURE));
    EXPECT_EQ(2u, InterfaceRig::Reports().size());
}

TEST(BnrInterfaceFaults, AFailingCancelLatchesItsKeyButABusyAnswerNever)
{
    InterfaceRig rig("");
    BnrInterface& bnr = rig.StartQuiet();
    bnr.m_BnrResult = -XFS_E_BUSY;
    EXPECT_FALSE(bnr.TestForNonRecoverableHardwareError(false, -XFS_E_BUSY, "BNRCancel", "Cancel"));
    EXPECT_FALSE(bnr.m_bNonRecoverableHardwareError);
    EXPECT_NE(std::string::npos, rig.Log().find("Do Not Treat XFS_E_BUSY ( -1017, 0x03F9 ) as a NonRecoverableHardwareError *****"));

    bnr.m_BnrResult = -XFS_E_FAILURE;
    EXPECT_TRUE(bnr.TestForNonRecoverableHardwareError(false, -XFS_E_FAILURE, "BNRCancel", "Cancel"));
    EXPECT_EQ("InterfaceError:XFS_E_FAILURE", bnr.m_sHardwareErrorKey);
    EXPECT_EQ("BNRCancel", bnr.m_sHardwareErrorParm1);
    EXPECT_EQ("Cancel", bnr.m_sHardwareErrorParm2);
    EXPECT_EQ("-1015, 0x03F7 : XFS_E_FAILURE", bnr.m_sHardwareErrorParm3);
    EXPECT_EQ(BNR_CRITICAL_ERROR, bnr.m_eInterfaceStatus);
    EXPECT_TRUE(rig.HasFailureRecord(
        "Non Recoverable Error:  K:InterfaceError:XFS_E_FAILURE, P1:BNRCancel, P2:Cancel, p3:-1015, 0x03F7 : XFS_E_FAILURE"));
    // The latch outlives the next clearing, and the error list shows it.
    bnr.ClearErrorCondition();
    EXPECT_TRUE(bnr.CheckForAndFormatHardwareError());
    EXPECT_NE(std::string::npos, bnr.m_sHardwareErrors.find("<NonRecoverableHardwareError>true</NonRecoverableHardwareError>"));
}

TEST(BnrInterfaceCashTracking, ARebuildOnTheCallbackThreadGivesUpTheGuardAfterItsLimit)
{
    InterfaceRig rig(CONFIGURED_NOTES);
    BnrInterface& bnr = rig.StartQuiet(200);
    // Another reader holds the cash units.
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    BnrInterface::iActiveQueryCount = 1;
    BnrInterface::iActiveQueryUser = "EmptyCashRecyclers()";
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);

    bnr.m_bTotalsStale = false;
    const auto started = std::chrono::steady_clock::now();
    std::thread callbackThread([&bnr] {
        BnrInterface::LibraryCallbackScope scope;
        bnr.PopulateCashTrackingDataFromCashUnitQuery();
    });
    callbackThread.join();
    // The guard counts whole milliseconds from a start it reads truncated: its 200 may come
    // up to a millisecond before 200 of this clock's (199.90 ms seen).
    EXPECT_GE(std::chrono::steady_clock::now() - started, 199ms);
    EXPECT_TRUE(bnr.m_bTotalsStale);
    EXPECT_TRUE(InOrder(rig.Log(), {"PopulateCashTrackingDataFromCashUnitQuery() - Blocked Waiting on 'EmptyCashRecyclers()' to Complete : AQC=1",
                                    "PopulateCashTrackingDataFromCashUnitQuery() Gave up Waiting on 'EmptyCashRecyclers()' after 200 ms",
                                    "BnrInterface::PopulateCashTrackingDataFromCashUnitQuery() Skipped, Totals Left Stale"}));

    // Any other thread waits until the holder is done.
    std::atomic<bool> bDone(false);
    std::thread interfaceSide([&] {
        bnr.PopulateCashTrackingDataFromCashUnitQuery();
        bDone = true;
    });
    std::this_thread::sleep_for(400ms);
    EXPECT_FALSE(bDone);
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    BnrInterface::iActiveQueryCount = 0;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    interfaceSide.join();
    EXPECT_TRUE(bDone);
}

} // namespace

namespace
{

TEST(BnrInterfaceStatusQuery, ARecordBeyondItsCapacitiesIsLoggedRecordedAndSkipped)
{
    InterfaceRig rig(std::string(CONFIGURED_NOTES) + "Recycler01:Denomination=500\nRecycler01:Recycler=5\n");
    BnrInterface& bnr = rig.StartQuiet();
    std::vector<unsigned char> cashUnits = CashUnitRecord({"CB"}, {{500, 3, 1}});
    BnrPutU32(cashUnits.data(), BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE, BNR_LOGICAL_CAPACITY + 1);
    rig.Simulator().OverrideRecord(BnrSim::CALL_QUERY_CASH_UNIT, cashUnits);
    std::vector<unsigned char> denominations = DenominationRecord({{"USD", 500}});
    BnrPutU32(denominations.data(), BNR_DL_SIZE, BNR_DL_CAPACITY + 1);
    rig.Simulator().OverrideRecord(BnrSim::CALL_QUERY_DENOMINATIONS, denominations);
    zelkString strError;
    EXPECT_EQ(0, bnr.UpdateBNRHardwareStatus(false, strError, 2));
    EXPECT_EQ((std::vector<bool>{true, true, false, false}), ValidFlags(bnr));
    EXPECT_TRUE(rig.HasFailureRecord("BnrInterface::UpdateBNRHardwareStatus() : Cash Unit Record Out of Bounds, 84 Logical "
                                     "( Room for 83 ), 1 Physical ( Room for 10 )"));
    EXPECT_TRUE(rig.HasFailureRecord("bnr_QueryDenominations() Record Out of Bounds : Size 62 ( Room for 61 ), Skipped"));

    // A dispense result with more entries than it has room for: its detail is skipped.
    BnrPutU32(bnr.m_OpComplete_CashDispensed.bytes, BNR_CO_AMOUNT, 100);
    BnrPutU32(bnr.m_OpComplete_CashDispensed.bytes, BNR_CO_ITEM_COUNT, BNR_CO_ITEM_CAPACITY + 1);
    EXPECT_EQ("<Dispensed><Total>100</Total><Detail></Detail></Dispensed>", CashTracking(bnr, true, false, false));
    EXPECT_TRUE(rig.HasFailureRecord("Dispensed Record Out of Bounds : 21 Entries ( Room for 20 ), Detail Skipped"));
}

} // namespace
