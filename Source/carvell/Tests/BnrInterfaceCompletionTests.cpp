// The completion processing through the completion callback in-process: the interface
// status gate, the dispense and present reports, the per-denomination count of an ended
// cash-in with its bounds, and which completions wake the interface thread (also while
// an operation is being started).
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BnrInterface.h"
#include "BnrInterfaceRig.h"
#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"

namespace
{

using namespace CarvellTesting;

const char COMPLETION_CONFIGURED[] = "[USD]\nNote01:Denomination=500\nNote02:Denomination=1000\nNote03:Denomination=2000\n";

typedef std::vector<std::pair<ControlMessageType, std::string>> ReportList;

std::string StatusNotice(const char* szNotice)
{
    return NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS, NoteRecyclerProtocol::NoticeBody(szNotice));
}

std::string PresentMessage(const char* szEventType)
{
    return NoteRecyclerProtocol::EventMessage(szEventType, "");
}

// A cash order of (1-based logical unit, note count) items; the item count may say more.
std::vector<unsigned char> CashOrder(const std::vector<std::pair<uint32_t, uint32_t>>& items, uint32_t ulAmount,
                                     uint32_t ulItemCount)
{
    std::vector<unsigned char> order(BNR_CASH_ORDER_SIZE, 0);
    BnrPutU32(order.data(), BNR_CO_ITEM_COUNT, ulItemCount);
    BnrPutU32(order.data(), BNR_CO_AMOUNT, ulAmount);
    for (size_t n = 0; n < items.size() && n < BNR_CO_ITEM_CAPACITY; ++n)
    {
        BnrPutU32(order.data(), BNR_CO_ITEMS + n * BNR_CO_ITEM_SIZE, items[n].first);
        BnrPutU32(order.data(), BNR_CO_ITEMS + n * BNR_CO_ITEM_SIZE + 4, items[n].second);
    }
    return order;
}

// The 1-based logical unit of that value in that physical unit of the interface's copy.
uint32_t LogicalUnitOf(const BnrInterface& bnr, const char* szPhysical, uint32_t ulValue)
{
    const unsigned char* pRecord = bnr.m_QueryCashUnit.bytes;
    const uint32_t ulUnits = BnrGetU32(pRecord, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE);
    for (uint32_t n = 0; n < ulUnits; ++n)
    {
        const size_t nAt = BnrLogicalUnitOffset(n);
        const uint32_t ulPhysical = BnrGetU32(pRecord, nAt + BNR_LCU_PHYSICAL_NUMBER);
        if (BnrGetU32(pRecord, nAt + BNR_LCU_VALUE) != ulValue || ulPhysical == 0)
            continue;
        const char* szName = reinterpret_cast<const char*>(pRecord + BnrPhysicalUnitOffset(ulPhysical - 1) + BNR_PCU_NAME);
        if (std::string(szName, strnlen(szName, BNR_PCU_NAME_SIZE)) == szPhysical)
            return n + 1;
    }
    return 0;
}

std::string NoteTotals(uint32_t ulValue, int nInRecycler, int nInCashBox)
{
    return "<Note><Value>" + std::to_string(ulValue) + "</Value><BillsInRecycler>" + std::to_string(nInRecycler) +
           "</BillsInRecycler><BillsInCashBox>" + std::to_string(nInCashBox) + "</BillsInCashBox>";
}

// Whether the callback of the completion whose line holds that text has ended.
bool CompletionHandled(const InterfaceRig& rig, const std::string& strCompletion)
{
    const std::string strLog = rig.Log();
    const size_t nAt = strLog.find(strCompletion);
    return nAt != std::string::npos && strLog.find("Callback:operationCompleteOccured . Done...", nAt) != std::string::npos;
}

std::string CompletionOf(int32_t nId)
{
    return "Callback:operationCompleteOccured( iid=" + std::to_string(nId) + ",";
}

// A park the test thread starts through the interface while the simulator keeps its answer
// back: the park is being started until the hold ends. Whatever a test left held is let go
// before the park's thread is joined.
class ParkBeingStarted
{
public:
    ParkBeingStarted(BnrInterface& bnr, BnrSimulator& simulator) : m_simulator(simulator)
    {
        m_simulator.HoldReplies(BnrSim::CALL_PARK, true);
        m_thread = std::thread([this, &bnr] { m_nFailure = bnr.BNRProcessParkRequest(CMT_PARK_RECYCLERS); });
    }
    ~ParkBeingStarted() { Join(); }
    // The oldest withheld completion is sent while the park's call waits for its answer;
    // true once its callback has ended.
    bool CompletionComesMeanwhile(const InterfaceRig& rig, int32_t nId)
    {
        if (!m_simulator.WaitForHeldCall())
            return false;
        m_simulator.ReleaseCompletions(1);
        return WaitFor([&] { return CompletionHandled(rig, CompletionOf(nId)); });
    }
    void Answer() { m_simulator.HoldReplies(BnrSim::CALL_PARK, false); }
    // The park's result (0: completed) once its request has returned.
    int Join()
    {
        if (m_thread.joinable())
        {
            Answer();
            m_simulator.WithholdCompletions(false);
            m_simulator.ReleaseCompletions();
            m_thread.join();
        }
        return m_nFailure;
    }

private:
    BnrSimulator& m_simulator;
    std::thread m_thread;
    int m_nFailure = -1;
};

// A park whose wait ran out before its completion came: the completion is withheld.
int32_t ParkThatTimedOut(BnrInterface& bnr, BnrSimulator& simulator)
{
    simulator.WithholdCompletions(true);
    bnr.SetCompletionTimeout(1000, "bnr_Park()", true);
    const int32_t nId = bnr_Park();
    EXPECT_GT(nId, 0);
    bnr.m_BnrResult_ForceCompletionTimeoutValue = nId;
    EXPECT_EQ(258, BnrInterface::WaitMessageOrCommandTimeout("Test", __LINE__));
    return nId;
}

} // namespace

TEST(BnrInterfaceCompletion, ALateCompletionWhileTheNextOperationIsStartedDoesNotEndItsWait)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    const int32_t nEarlier = ParkThatTimedOut(bnr, simulator);
    InterfaceRig::ClearReports();
    ParkBeingStarted park(bnr, simulator);
    ASSERT_TRUE(park.CompletionComesMeanwhile(rig, nEarlier)); // the new park's own stays withheld
    park.Answer();

    // The new park still waits: a command sent now is taken inside its wait.
    BnrInterface::AddInterfaceMessageAndSetEvent(InterfacePacket(CMT_CHECK_INTERFACE_REQUEST, "").get());
    ASSERT_TRUE(WaitFor([&] {
        return rig.Log().find("INF:Processing Message Type : 5035, CMT_CHECK_INTERFACE_REQUEST") != std::string::npos ||
               !InterfaceRig::Reports().empty();
    }));
    EXPECT_TRUE(InterfaceRig::Reports().empty());

    // Its own completion ends it.
    simulator.ReleaseCompletions();
    EXPECT_EQ(0, park.Join());
    EXPECT_EQ((ReportList{{CMT_PARK_RECYCLERS_COMPLETED, NoteRecyclerProtocol::GeneralStatusText("CMT_PARK_RECYCLERS_COMPLETED")}}),
              InterfaceRig::Reports());
    EXPECT_TRUE(InOrder(rig.Log(), {CompletionOf(nEarlier), "~~~~~~~~ Operation Complete Kept while an Operation is Started",
                                    "CMT_CHECK_INTERFACE_REQUEST", "Park Cassettes Completed"}));
}

TEST(BnrInterfaceCompletion, AnOperationsOwnCompletionBeforeItsIdIsKnownEndsItsWait)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    ParkBeingStarted park(bnr, simulator);
    ASSERT_TRUE(simulator.WaitForHeldCall());
    ASSERT_TRUE(WaitFor([&] { return CompletionHandled(rig, "oid=30043"); }));
    park.Answer();
    EXPECT_EQ(0, park.Join());
    EXPECT_EQ((ReportList{{CMT_PARK_RECYCLERS_COMPLETED, NoteRecyclerProtocol::GeneralStatusText("CMT_PARK_RECYCLERS_COMPLETED")}}),
              InterfaceRig::Reports());
    EXPECT_NE(std::string::npos, rig.Log().find("Operation Completed while it was Started"));
}

TEST(BnrInterfaceCompletion, AStartRefusedWhileALateCompletionCameLeavesTheWaitsAsBefore)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    BnrSimulator& simulator = rig.Simulator();
    const int32_t nEarlier = ParkThatTimedOut(bnr, simulator);
    InterfaceRig::ClearReports();
    simulator.ScriptResult(BnrSim::CALL_PARK, -XFS_E_HARDWAREERROR);
    {
        ParkBeingStarted park(bnr, simulator);
        ASSERT_TRUE(park.CompletionComesMeanwhile(rig, nEarlier));
        EXPECT_EQ(XFS_E_HARDWAREERROR, park.Join());
    }
    EXPECT_EQ((ReportList{{CMT_PARK_RECYCLERS_FAILED, NoteRecyclerProtocol::GeneralStatusText("CMT_PARK_RECYCLERS_FAILED")}}),
              InterfaceRig::Reports());
    // Nothing is awaited, and the completion that came counts as any, as it did for the
    // wait that follows a refusal.
    EXPECT_EQ(0, bnr.m_BnrResult_ForceCompletionTimeoutValue.load());
    EXPECT_TRUE(bnr.m_bCurrentOpertaionCompleted);

    // No start is left pending: the next completion ends a wait on any.
    bnr.SetCompletionTimeout(300000, "Main Idle Loop", false);
    ASSERT_GT(bnr_Reset(), 0);
    EXPECT_EQ(0, BnrInterface::WaitMessageOrCommandTimeout("Test", __LINE__));
}

TEST(BnrInterfaceCompletion, CashInStartAndEndReportByTheInterfaceStatus)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    const std::string strStarted = StatusNotice(NoteRecyclerProtocol::NOTICE_BILL_COLLECTION_STARTED);
    const std::string strFailed = BnrInterface::CollectionFailedMessage();
    const struct
    {
        BNRInfStatus eStatus;
        int32_t nResult;
        ReportList startReports;
        ReportList endReports; // of an end after the note maximum
    } cases[] = {
        {BNR_READY_FOR_COMMAND, 0, {{CMT_COLLECT_STARTED, strStarted}},
         {{CMT_PARTIAL_COLLECT_COMPLETE,
           NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS, NoteRecyclerProtocol::CollectionCompletedBody("", ""))}}},
        // A start the recycler failed is no started collection.
        {BNR_READY_FOR_COMMAND, XFS_E_HARDWAREERROR, {{CMT_COLLECT_FAILED, strFailed}}, {}},
        {BNR_RECOVERABLE_ERROR, 0, {{CMT_COLLECT_FAILED, strFailed}}, {{CMT_COLLECT_FAILED, strFailed}}},
        {BNR_HARDWARE_ERROR_RESET_REQUIRED, 0, {{CMT_COLLECT_FAILED, strFailed}}, {{CMT_COLLECT_FAILED, strFailed}}},
        {BNR_CRITICAL_ERROR, 0, {}, {}},
        {BNR_INITIALIZING, 0, {}, {}},
        {BNR_SHUTDOWN_INITIATED, 0, {}, {}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(BnrInterface::ConvertBnrInterfaceStatusToString(testCase.eStatus)) + " result " +
                     std::to_string(testCase.nResult));
        bnr.m_eInterfaceStatus = testCase.eStatus;
        bnr.m_bCollectionStarted = false;
        InterfaceRig::ClearReports();
        BnrInterface::operationCompleteOccured(0, XFS_O_CDR_CASH_IN_START, testCase.nResult, 0, nullptr);
        EXPECT_EQ(testCase.startReports, InterfaceRig::Reports());
        EXPECT_EQ(testCase.eStatus == BNR_READY_FOR_COMMAND && testCase.nResult == 0, bnr.m_bCollectionStarted);
        if (testCase.nResult != 0)
            continue;
        InterfaceRig::ClearReports();
        bnr.m_bMaxBillsAccepted = true;
        bnr.m_bCancelIssued = true;
        BnrInterface::operationCompleteOccured(0, XFS_O_CDR_CASH_IN_END, 0, 0, nullptr);
        EXPECT_EQ(testCase.endReports, InterfaceRig::Reports());
        EXPECT_FALSE(bnr.m_bCancelIssued);
    }
    EXPECT_NE(std::string::npos, rig.Log().find("**** Supppress Collection Started Message,  Hardware State = 'BNR_CRITICAL_ERROR' *****"));

    // A failed cash-in end is logged and recorded, and reports nothing.
    bnr.m_eInterfaceStatus = BNR_READY_FOR_COMMAND;
    InterfaceRig::ClearReports();
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_CASH_IN_END, XFS_E_ILLEGAL, 0, nullptr);
    EXPECT_TRUE(InterfaceRig::Reports().empty());
    EXPECT_TRUE(rig.HasFailureRecord("Callback : XFS_O_CDR_CASH_IN_END returned  m_BnrResult = 1010, 0x03F2 : XFS_E_ILLEGAL"));
    EXPECT_NE(std::string::npos, rig.HardwareErrorHistory().find("XFS_O_CDR_CASH_IN_END returned  m_BnrResult = 1010"));
}

TEST(BnrInterfaceCompletion, AnEndedCashInIsCountedPerDenominationWithinTheOrdersBounds)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    ASSERT_TRUE(bnr.m_QueryCashUnit_valid);
    const uint32_t ulRecycler500 = LogicalUnitOf(bnr, "RE4", 500);
    const uint32_t ulCashBox500 = LogicalUnitOf(bnr, "CB", 500);
    const uint32_t ulCashBox1000 = LogicalUnitOf(bnr, "CB", 1000);
    const uint32_t ulUnits = BnrGetU32(bnr.m_QueryCashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE);
    ASSERT_NE(0u, ulRecycler500);
    ASSERT_NE(0u, ulCashBox500);
    ASSERT_NE(0u, ulCashBox1000);
    // The simulator loads the recycler so that the rebuild counts notes the order does not.
    ASSERT_TRUE(rig.Simulator().LoadNotes("RE5", 1000, 7));

    const struct
    {
        const char* szCase;
        std::vector<std::pair<uint32_t, uint32_t>> items;
        uint32_t ulItemCount;
        std::vector<std::string> totals;
        std::vector<std::string> skipped; // lines of items left out
    } cases[] = {
        {"3 notes in a recycler and 2 in the cash box", {{ulRecycler500, 3}, {ulCashBox500, 2}}, 2,
         {NoteTotals(500, 3, 2), NoteTotals(1000, 0, 0), NoteTotals(2000, 0, 0)}, {}},
        {"units 0 and past the list name nothing", {{0, 4}, {ulUnits + 1, 4}, {ulCashBox1000, 1}}, 3,
         {NoteTotals(500, 0, 0), NoteTotals(1000, 0, 1)},
         {"Cash-In Order Item 1 names Unit 0 of " + std::to_string(ulUnits) + ", Item Skipped",
          "Cash-In Order Item 2 names Unit " + std::to_string(ulUnits + 1) + " of " + std::to_string(ulUnits) + ", Item Skipped"}},
        {"an item count past 20 reads 20 items", std::vector<std::pair<uint32_t, uint32_t>>(20, {ulCashBox500, 1}), 1000,
         {NoteTotals(500, 0, 20)}, {"Cash-In Order holds 1000 Items ( Room for 20 ), Items past 20 Skipped"}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig::ClearReports();
        bnr.m_bMaxBillsAccepted = false;
        const size_t nBefore = rig.Log().size();
        std::vector<unsigned char> order = CashOrder(testCase.items, 0, testCase.ulItemCount);
        BnrInterface::operationCompleteOccured(0, XFS_O_CDR_CASH_IN_END, 0, 0, order.data());
        const ReportList reports = InterfaceRig::Reports();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(CMT_COLLECT_COMPLETE, reports[0].first);
        EXPECT_NE(std::string::npos, reports[0].second.find("<Status>BillCollectionCompleted</Status><ReportedTotals>"));
        EXPECT_NE(std::string::npos, reports[0].second.find("<ReportedWarningsAndErrors>"));
        for (const std::string& strTotals : testCase.totals)
            EXPECT_NE(std::string::npos, reports[0].second.find(strTotals)) << strTotals << "\n" << reports[0].second;
        const std::string strLog = rig.Log().substr(nBefore);
        // Logged at error level (the start-up's own failures have used up the records).
        for (const std::string& strSkipped : testCase.skipped)
            EXPECT_NE(std::string::npos, strLog.find(strSkipped)) << strSkipped;
    }
}

TEST(BnrInterfaceCompletion, DispenseAndPresentCompletionsReportWhatWasPaid)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    const uint32_t ulRecycler500 = LogicalUnitOf(bnr, "RE4", 500);
    const struct
    {
        const char* szCase;
        int32_t nResult;
        bool bWithOrder;
        const char* szReason;
        int nDispensed;
    } cases[] = {
        {"too many notes, with the notes paid before", 6092, true, "XFS_E_CDR_TOO_MANY_BILLS", 1500},
        {"an unknown failure without an order", XFS_E_FAILURE, false, "**UNKNOWN ERROR **", 0},
        {"a cash unit error", XFS_E_CDR_CASH_UNIT_ERROR, false, "XFS_E_CDR_CASH_UNIT_ERROR", 0},
        {"an illegal dispense", XFS_E_ILLEGAL, false, "XFS_E_ILLEGAL", 0},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig::ClearReports();
        std::vector<unsigned char> order = CashOrder({{ulRecycler500, 3}}, 1500, 1);
        BnrInterface::operationCompleteOccured(0, XFS_O_CDR_DISPENSE, testCase.nResult, 0,
                                               testCase.bWithOrder ? order.data() : nullptr);
        const ReportList reports = InterfaceRig::Reports();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(CMT_DISPENSE_FAILED, reports[0].first);
        EXPECT_NE(std::string::npos,
                  reports[0].second.find("<EventType>BillDispenseFailed</EventType></BNREvent><BNRDispensed><Dispensed>" +
                                         std::to_string(testCase.nDispensed) + "</Dispensed><ErrorString>" + testCase.szReason +
                                         "</ErrorString><ReportedWarningsAndErrors>"))
            << reports[0].second;
        EXPECT_TRUE(bnr.m_bTotalsStale);
    }

    // A dispense during the initialisation reports nothing and presents nothing.
    InterfaceRig::ClearReports();
    rig.Simulator().ClearJournal();
    bnr.m_eInterfaceStatus = BNR_INITIALIZING;
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_DISPENSE, 0, 0, CashOrder({{ulRecycler500, 1}}, 500, 1).data());
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_PRESENT, 0, 0, nullptr);
    EXPECT_TRUE(InterfaceRig::Reports().empty());
    EXPECT_TRUE(rig.Simulator().JournalCalls().empty());

    // A present the recycler refuses, then the present completions by their result.
    bnr.m_eInterfaceStatus = BNR_READY_FOR_COMMAND;
    rig.Simulator().ScriptResult(BnrSim::CALL_PRESENT, -XFS_E_HARDWAREERROR);
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_DISPENSE, 0, 0, CashOrder({{ulRecycler500, 1}}, 500, 1).data());
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_PRESENT, 0, 0, nullptr);
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_PRESENT, XFS_E_HARDWAREERROR, 0, nullptr);
    const ReportList reports = InterfaceRig::Reports();
    ASSERT_EQ(4u, reports.size());
    EXPECT_EQ(CMT_DISPENSE_COMPLETE, reports[0].first);
    EXPECT_NE(std::string::npos,
              reports[0].second.find("<EventType>BillDispenseComplete</EventType></BNREvent><BNRDispensed><Requested>500</Requested>"
                                     "<Dispensed><Total>500</Total><Detail><Entry><Denomination>500</Denomination><Count>1</Count>"))
        << reports[0].second;
    EXPECT_EQ(std::make_pair(CMT_PRESENT_FAILED, PresentMessage(NoteRecyclerProtocol::EVENT_BILL_PRESENT_FAILED)), reports[1]);
    EXPECT_EQ(std::make_pair(CMT_PRESENT_COMPLETE, PresentMessage(NoteRecyclerProtocol::EVENT_BILL_PRESENT_COMPLETE)), reports[2]);
    EXPECT_EQ(std::make_pair(CMT_PRESENT_FAILED, PresentMessage(NoteRecyclerProtocol::EVENT_BILL_PRESENT_FAILED)), reports[3]);
}

TEST(BnrInterfaceCompletion, OnlyTheAwaitedCompletionOrAnyWhileNoneIsAwaitedWakesTheThread)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    const struct
    {
        const char* szCase;
        int32_t nAwaited;
        int32_t nCompleted;
        int32_t nOperation;
        bool bWakes;
        size_t nReports;
    } cases[] = {
        {"another id: processed, but no wake", 77, 78, XFS_O_CDR_PRESENT, false, 1},
        {"the awaited id", 77, 77, XFS_O_CDR_PRESENT, true, 1},
        {"none awaited", 0, 78, XFS_O_CDR_PRESENT, true, 1},
        {"a park only wakes", 0, 5, BNRXFS_O_CDR_PARK, true, 0},
        {"an empty only wakes", 0, 5, XFS_O_CDR_EMPTY, true, 0},
        {"a reset nobody asked for reports nothing", 0, 5, XFS_O_CDR_RESET, true, 0},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig::ClearReports();
        bnr.m_BnrResult_ForceCompletionTimeoutValue = testCase.nAwaited;
        bnr.m_bCurrentOpertaionCompleted = false;
        const size_t nBefore = rig.Log().size();
        BnrInterface::operationCompleteOccured(testCase.nCompleted, testCase.nOperation, 0, 0, nullptr);
        EXPECT_EQ(testCase.nReports, InterfaceRig::Reports().size());
        EXPECT_EQ(testCase.bWakes, bnr.m_bCurrentOpertaionCompleted);
        EXPECT_EQ(testCase.bWakes ? 0 : testCase.nAwaited, bnr.m_BnrResult_ForceCompletionTimeoutValue);
        const std::string strLog = rig.Log().substr(nBefore);
        EXPECT_EQ(testCase.bWakes, strLog.find("Signaling Condition: m_BnrInterfaceMessage_cond") != std::string::npos);
        EXPECT_EQ(!testCase.bWakes, strLog.find("Done... ( NO EVENT TRIGGER )") != std::string::npos);
    }

    // A reset the client asked for is reported once.
    InterfaceRig::ClearReports();
    bnr.m_bResetRequestedByClient = true;
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_RESET, 0, 0, nullptr);
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_RESET, 0, 0, nullptr);
    EXPECT_EQ((ReportList{{CMT_RESET_DEVICE_COMPLETE, NoteRecyclerProtocol::GeneralStatusText("CMT_RESET_DEVICE_COMPLETE")}}),
              InterfaceRig::Reports());

    // An unknown operation is logged and recorded, and ends the wait as any completion does.
    BnrInterface::operationCompleteOccured(0, 4242, 0, 0, nullptr);
    EXPECT_TRUE(rig.HasFailureRecord("Callback:operationCompleteOccured: Undefined operationId : 4242"));
}

TEST(BnrInterfaceCompletion, StatusEventsSetTheOutletAndDeviceFlagsAndReportThem)
{
    InterfaceRig rig(COMPLETION_CONFIGURED);
    BnrInterface& bnr = rig.StartQuiet();
    const auto general = [](const char* szName) {
        return ReportList{{CMT_INF_REPORT_GENERAL_STATUS, NoteRecyclerProtocol::GeneralStatusText(szName)}};
    };
    InterfaceRig::ClearReports();
    BnrInterface::statusOccured(XFS_S_CDR_CASH_AVAILABLE, 0, 0, nullptr);
    EXPECT_TRUE(bnr.m_bCashAvailable);
    EXPECT_EQ(general("XFS_S_CDR_CASH_AVAILABLE"), InterfaceRig::Reports());
    InterfaceRig::ClearReports();
    BnrInterface::statusOccured(XFS_S_CDR_CASH_TAKEN, 0, 0, nullptr);
    EXPECT_FALSE(bnr.m_bCashAvailable);
    EXPECT_EQ(general("XFS_S_CDR_CASH_TAKEN"), InterfaceRig::Reports());

    bnr.m_bDeviceNotOnLine = false;
    bnr.m_bDeviceStatusChanged = false;
    bnr.m_bDeviceOffLine = false;
    int32_t nHardwareError = XFS_S_CDR_DS_HARDWARE_ERROR;
    InterfaceRig::ClearReports();
    BnrInterface::statusOccured(XFS_S_CDR_DEVICE_STATUS_CHANGED, 0, 0, &nHardwareError);
    EXPECT_EQ(general("XFS_S_CDR_DS_HARDWARE_ERROR"), InterfaceRig::Reports());
    EXPECT_FALSE(bnr.m_bDeviceNotOnLine || bnr.m_bDeviceStatusChanged || bnr.m_bDeviceOffLine);
    int32_t nOffLine = XFS_S_CDR_DS_OFF_LINE;
    BnrInterface::statusOccured(XFS_S_CDR_DEVICE_STATUS_CHANGED, 0, 0, &nOffLine);
    EXPECT_TRUE(bnr.m_bDeviceNotOnLine && bnr.m_bDeviceStatusChanged && bnr.m_bDeviceOffLine);
    EXPECT_NE(std::string::npos,
              rig.Log().find("Callback:statusOccured: XFS_S_CDR_DEVICE_STATUS_CHANGED ( br=0, ebr=0, *pd=XFS_S_CDR_DS_OFF_LINE )"));
    // Without details, or with a status of no interest, nothing changes or is sent.
    InterfaceRig::ClearReports();
    BnrInterface::statusOccured(XFS_S_CDR_DEVICE_STATUS_CHANGED, 0, 0, nullptr);
    BnrInterface::statusOccured(XFS_S_CDR_CASHUNIT_THRESHOLD, 0, 0, nullptr);
    BnrInterface::statusOccured(4242, 0, 0, nullptr);
    EXPECT_TRUE(InterfaceRig::Reports().empty());
}
