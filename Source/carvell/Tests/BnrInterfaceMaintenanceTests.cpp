// The park, the empties and the client's maintenance requests in-process, on the recycler
// simulator: with the interface thread stopped (the test thread runs them and their waits)
// or running (a request processed inside another's wait).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

const char MAINTENANCE_CONFIGURED[] = "[USD]\nNote01:Denomination=100\nNote02:Denomination=500\nNote03:Denomination=1000\n"
                                      "Note04:Denomination=2000\n";

std::vector<ControlMessageType> MaintenanceReportTypes()
{
    std::vector<ControlMessageType> types;
    for (const auto& report : InterfaceRig::Reports())
        types.push_back(report.first);
    return types;
}

// The units emptied, in order, with "/float" after those emptied down to their float.
std::vector<std::string> EmptiedUnits(const BnrSimulator& simulator)
{
    std::vector<std::string> units;
    for (const auto& request : simulator.EmptyRequests())
        units.push_back(request.strUnit + (request.bToFloat ? "/float" : ""));
    return units;
}

void LoadEveryRecycler(BnrSimulator& simulator)
{
    const struct
    {
        const char* szUnit;
        uint32_t ulValue;
    } loads[] = {{"RE3", 100}, {"RE4", 500}, {"RE5", 1000}, {"RE6", 2000}};
    for (const auto& load : loads)
        ASSERT_TRUE(simulator.LoadNotes(load.szUnit, load.ulValue, 10));
}

// Renames a physical unit in the interface's copy of the cash-unit data, so that the empty
// does not find it.
void HideUnitFromInterface(BnrInterface& bnr, const char* szName)
{
    unsigned char* pBytes = bnr.m_QueryCashUnit.bytes;
    const size_t nSize = sizeof(bnr.m_QueryCashUnit.bytes);
    for (size_t n = 0; n + 4 <= nSize; ++n)
    {
        if (std::memcmp(pBytes + n, szName, 4) == 0)
        {
            std::memcpy(pBytes + n, "XX9", 4);
            return;
        }
    }
    ADD_FAILURE() << szName << " is not in the cash-unit data";
}

} // namespace

TEST(BnrInterfaceMaintenance, AParkReportsExactlyOneOutcome)
{
    const struct
    {
        const char* szCase;
        int32_t nRefusal;   // an immediate answer of bnr_Park, or 0
        int32_t nCompleted; // the completion's result
        ControlMessageType eReport;
    } cases[] = {
        {"completed", 0, 0, CMT_PARK_RECYCLERS_COMPLETED},
        {"refused", -XFS_E_HARDWAREERROR, 0, CMT_PARK_RECYCLERS_FAILED},
        {"completed with a failure", 0, XFS_E_HARDWAREERROR, CMT_PARK_RECYCLERS_FAILED},
    };
    InterfaceRig rig(MAINTENANCE_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig::ClearReports();
        if (testCase.nRefusal != 0)
            rig.Simulator().ScriptResult(BnrSim::CALL_PARK, testCase.nRefusal);
        if (testCase.nCompleted != 0)
            rig.Simulator().ScriptCompletion(BNRXFS_O_CDR_PARK, testCase.nCompleted);
        const int nResult = bnr.BNRProcessParkRequest(CMT_PARK_RECYCLERS);
        EXPECT_EQ(testCase.eReport == CMT_PARK_RECYCLERS_COMPLETED, nResult == 0);
        EXPECT_GE(nResult, 0);
        ASSERT_EQ(std::vector<ControlMessageType>{testCase.eReport}, MaintenanceReportTypes());
        EXPECT_EQ(NoteRecyclerProtocol::GeneralStatusText(ReturnControlMessageTypeString(testCase.eReport)),
                  InterfaceRig::Reports()[0].second);
    }
}

TEST(BnrInterfaceMaintenance, EmptyingAllTakesTheLoaderFirstAndThenTheRecyclersInTheirOrder)
{
    InterfaceRig rig(MAINTENANCE_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    LoadEveryRecycler(simulator);
    ASSERT_TRUE(simulator.LoadNotes("LO1", 100, 5));

    EXPECT_EQ(0, bnr.EmptyCashRecyclers("EMPTY_ALL"));
    EXPECT_EQ((std::vector<std::string>{"LO1", "RE4", "RE5", "RE3", "RE6"}), EmptiedUnits(simulator));
    for (const char* szUnit : {"RE3", "RE4", "RE5", "RE6"})
    {
        for (uint32_t ulValue : {100u, 500u, 1000u, 2000u})
            EXPECT_EQ(0u, simulator.NotesIn(szUnit, ulValue)) << szUnit;
    }
    EXPECT_EQ(15u, simulator.NotesIn("CB", 100));
    EXPECT_EQ(0, BnrInterface::iActiveQueryCount);

    // Down to the float: never the loader.
    simulator.ClearJournal();
    EXPECT_EQ(0, bnr.EmptyCashRecyclers("EMPTY_TO_FLOAT"));
    EXPECT_EQ((std::vector<std::string>{"RE4/float", "RE5/float", "RE3/float", "RE6/float"}), EmptiedUnits(simulator));

    // A recycler missing from the cash-unit data is skipped and recorded; the others are emptied.
    simulator.ClearJournal();
    HideUnitFromInterface(bnr, "RE5");
    EXPECT_EQ(0, bnr.EmptyCashRecyclers("EMPTY_ALL"));
    EXPECT_EQ((std::vector<std::string>{"LO1", "RE4", "RE3", "RE6"}), EmptiedUnits(simulator));
    EXPECT_NE(std::string::npos, rig.Log().find("Skipping Ununsed Recycler RE5"));
    EXPECT_TRUE(rig.HasFailureRecord("Skipping Ununsed Recycler RE5"));
}

TEST(BnrInterfaceMaintenance, AFailedEmptyStopsAtTheFailureAndReleasesTheGuard)
{
    const struct
    {
        const char* szCase;
        const char* szMode;
        BnrSim::CallCode eRefusedCall; // refused at once when set (with nRefusal)
        int32_t nRefusal;
        std::vector<int32_t> completions; // results of the empties' completions, in order
        std::vector<std::string> emptied;
    } cases[] = {
        {"the loader's empty refused", "EMPTY_ALL", BnrSim::CALL_EMPTY, -XFS_E_HARDWAREERROR, {}, {"LO1"}},
        {"the loader's empty failed", "EMPTY_ALL", BnrSim::CALL_OPEN, 0, {XFS_E_HARDWAREERROR}, {"LO1"}},
        {"the second recycler's empty failed", "EMPTY_ALL", BnrSim::CALL_OPEN, 0, {0, 0, XFS_E_HARDWAREERROR},
         {"LO1", "RE4", "RE5"}},
        {"the first float refused", "EMPTY_TO_FLOAT", BnrSim::CALL_EMPTY, -XFS_E_HARDWAREERROR, {}, {"RE4/float"}},
    };
    InterfaceRig rig(MAINTENANCE_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    LoadEveryRecycler(simulator);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        simulator.ClearJournal();
        if (testCase.nRefusal != 0)
            simulator.ScriptResult(testCase.eRefusedCall, testCase.nRefusal);
        for (int32_t nResult : testCase.completions)
            simulator.ScriptCompletion(XFS_O_CDR_EMPTY, nResult);
        EXPECT_GT(bnr.EmptyCashRecyclers(testCase.szMode), 0);
        EXPECT_EQ(testCase.emptied, EmptiedUnits(simulator));
        EXPECT_EQ(0, BnrInterface::iActiveQueryCount);
    }
    // The failed empties moved nothing out of the recyclers but those that completed.
    EXPECT_EQ(0u, simulator.NotesIn("RE4", 500));
    EXPECT_EQ(10u, simulator.NotesIn("RE5", 1000));
    EXPECT_EQ(10u, simulator.NotesIn("RE3", 100));
}

TEST(BnrInterfaceMaintenance, AnEmptyWaitsForTheGuardsHolderAndThenRuns)
{
    InterfaceRig rig(MAINTENANCE_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    BnrInterface::iActiveQueryCount = 1;
    BnrInterface::iActiveQueryUser = "TheTestsQuery()";
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    int nResult = -1;
    std::thread emptying([&] { nResult = bnr.EmptyCashRecyclers("EMPTY_TO_FLOAT"); });
    const std::string strBlocked = "BnrInterface::EmptyCashRecyclers() - Blocked Waiting on 'TheTestsQuery()' to Complete : AQC=1";
    EXPECT_TRUE(WaitFor([&] { return CountOccurrences(rig.Log(), strBlocked) >= 2; }));
    EXPECT_TRUE(rig.Simulator().EmptyRequests().empty());
    pthread_mutex_lock(&m_BnrInterfaceDataStructs_lock);
    BnrInterface::iActiveQueryCount = 0;
    pthread_mutex_unlock(&m_BnrInterfaceDataStructs_lock);
    emptying.join();
    EXPECT_EQ(0, nResult);
    EXPECT_EQ(4u, rig.Simulator().EmptyRequests().size());
    EXPECT_EQ(0, BnrInterface::iActiveQueryCount);
}

TEST(BnrInterfaceMaintenance, EveryRequestSendsTheTotalsThenOneEmptyCommandComplete)
{
    const struct
    {
        const char* szCase;
        ControlMessageType eType;
        bool bEmptyFails;
        std::vector<std::string> emptied;
        bool bTotalsCleared;
    } cases[] = {
        {"float", CMT_FLOAT_RECYCLERS_TO_CASHBOX, false, {"RE4/float", "RE5/float", "RE3/float", "RE6/float"}, false},
        {"empty", CMT_EMPTY_RECYCLERS_TO_CASHBOX, false, {"LO1", "RE4", "RE5", "RE3", "RE6"}, false},
        {"empty and clear", CMT_EMPTY_RECYCLERS_CLEAR_TOTALS, false, {"LO1", "RE4", "RE5", "RE3", "RE6"}, true},
        {"cash box cleared", CMT_EMPTY_CASHBOX_CLEAR_TOTAL, false, {}, true},
        {"float failing", CMT_FLOAT_RECYCLERS_TO_CASHBOX, true, {"RE4/float", "RE5/float"}, false},
        {"empty failing", CMT_EMPTY_RECYCLERS_TO_CASHBOX, true, {"LO1", "RE4"}, false},
        {"empty and clear failing", CMT_EMPTY_RECYCLERS_CLEAR_TOTALS, true, {"LO1", "RE4"}, false},
    };
    InterfaceRig rig(MAINTENANCE_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        LoadEveryRecycler(simulator);
        ASSERT_TRUE(simulator.LoadNotes("CB", 500, 3));
        simulator.ClearJournal();
        InterfaceRig::ClearReports();
        if (testCase.bEmptyFails)
        {
            simulator.ScriptCompletion(XFS_O_CDR_EMPTY, 0);
            simulator.ScriptCompletion(XFS_O_CDR_EMPTY, XFS_E_HARDWAREERROR);
        }
        const size_t nBefore = rig.Log().size();
        EXPECT_EQ(0, bnr.BNRProcessClientRequests(testCase.eType));
        EXPECT_EQ(testCase.emptied, EmptiedUnits(simulator));
        const std::string strLog = rig.Log().substr(nBefore);
        EXPECT_EQ(testCase.bEmptyFails, strLog.find("Error EmptyCashRecyclers()") != std::string::npos);
        // The totals with the recycler's counts as they now are, then the empty end.
        ASSERT_EQ((std::vector<ControlMessageType>{CMT_UNSOLICITED_STATUS_DATA, CMT_CLIENT_COMMAND_COMPLETE}),
                  MaintenanceReportTypes());
        const std::string strTotals = InterfaceRig::Reports()[0].second;
        EXPECT_NE(std::string::npos, strTotals.find("<ReportedTotals>")) << strTotals;
        EXPECT_EQ(std::string::npos, strTotals.find("DataSuppressTotalsReportedAsStale"));
        EXPECT_TRUE(InterfaceRig::Reports()[1].second.empty());
        EXPECT_FALSE(bnr.m_bTotalsStale);
        const bool bCleared = strLog.find("ResetHardwareCashTrackingCounts(") != std::string::npos;
        EXPECT_EQ(testCase.bTotalsCleared, bCleared);
        EXPECT_EQ(BNR_READY_FOR_COMMAND, bnr.m_eInterfaceStatus.load());
    }
}

TEST(BnrInterfaceMaintenance, AParkAndAnEmptyThatDoNotCompleteTimeOutAndFail)
{
    InterfaceRig rig(MAINTENANCE_CONFIGURED);
    // The long designed waits (5 and 15 minutes) at a thousandth.
    ::setenv("CARVELL_TEST_TIME_SCALE", "1000", 1);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    simulator.WithholdCompletions(true);
    EXPECT_GT(bnr.BNRProcessParkRequest(CMT_PARK_RECYCLERS), 0);
    EXPECT_EQ(std::vector<ControlMessageType>{CMT_PARK_RECYCLERS_FAILED}, MaintenanceReportTypes());
    EXPECT_NE(std::string::npos, rig.Log().find("Did not get a Complete to the bnr_Park() : 258"));

    InterfaceRig::ClearReports();
    EXPECT_GT(bnr.EmptyCashRecyclers("EMPTY_ALL"), 0);
    EXPECT_EQ(std::vector<std::string>{"LO1"}, EmptiedUnits(simulator));
    EXPECT_NE(std::string::npos, rig.Log().find("Did not get a Complete to the bnr_Empty() : 258"));
    simulator.WithholdCompletions(false);
    simulator.ReleaseCompletions();
}

TEST(BnrInterfaceMaintenance, AParkWhoseCompletionArrivesDuringANestedResetCompletes)
{
    InterfaceRig rig(MAINTENANCE_CONFIGURED);
    rig.StartOpened();
    BnrSimulator& simulator = rig.Simulator();
    InterfaceRig::ClearReports();
    simulator.WithholdCompletions(true);
    BnrInterface::AddInterfaceMessageAndSetEvent(InterfacePacket(CMT_PARK_RECYCLERS, "").get());
    ASSERT_TRUE(simulator.WaitForCalls("bnr_Park", 1));
    BnrInterface::AddInterfaceMessageAndSetEvent(InterfacePacket(CMT_RESET_DEVICE_BY_CLIENT, "").get());
    ASSERT_TRUE(simulator.WaitForCalls("bnr_Reset", 1));
    // The park's completion comes first, while the reset is awaited.
    simulator.WithholdCompletions(false);
    simulator.ReleaseCompletions();
    ASSERT_TRUE(WaitFor([] {
        const auto types = MaintenanceReportTypes();
        return std::count(types.begin(), types.end(), CMT_PARK_RECYCLERS_COMPLETED) == 1;
    }));
    const auto types = MaintenanceReportTypes();
    EXPECT_EQ(0, std::count(types.begin(), types.end(), CMT_PARK_RECYCLERS_FAILED));
    EXPECT_EQ(1, std::count(types.begin(), types.end(), CMT_RESET_DEVICE_COMPLETE));
    EXPECT_TRUE(InOrder(rig.Log(), {"BnrInterface::BNRProcessParkRequest() Starting", "BnrInterface::BNRProcessResetRequest() Starting",
                                    "BnrInterface::BNRProcessResetRequest() Done", "Park Cassettes Completed"}));
}
