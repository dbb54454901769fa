// The cash operations, the vendor callbacks and the completion processing in-process: the
// interface object on the recycler simulator with its thread stopped, so that each test
// calls the operations itself and the simulator's events arrive through the callbacks.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BnrInterface.h"
#include "BnrInterfaceRig.h"
#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "carvell.h"

namespace
{

using namespace CarvellTesting;
using namespace std::chrono_literals;

const char CASH_CONFIGURED[] = "[USD]\nNote01:Denomination=500\nNote02:Denomination=1000\nNote03:Denomination=2000\n";

std::string CollectedText(unsigned long ulValue, unsigned long ulTotal, const std::string& strNoteId = "")
{
    return NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_BILL_COLLECTED,
                                              NoteRecyclerProtocol::NoteCollectedBody(ulValue, ulTotal, strNoteId.c_str()));
}

std::string CashGeneralStatus(const char* szName)
{
    return NoteRecyclerProtocol::GeneralStatusText(szName);
}

size_t CountCashReports(ControlMessageType eType)
{
    size_t nCount = 0;
    for (const auto& report : InterfaceRig::Reports())
        nCount += report.first == eType ? 1 : 0;
    return nCount;
}

bool WaitForCashReport(ControlMessageType eType, size_t nCount = 1)
{
    return WaitFor([&] { return CountCashReports(eType) >= nCount; });
}

std::vector<std::string> CashReportTextsOf(ControlMessageType eType)
{
    std::vector<std::string> texts;
    for (const auto& report : InterfaceRig::Reports())
    {
        if (report.first == eType)
            texts.push_back(report.second);
    }
    return texts;
}

size_t CallCount(const BnrSimulator& simulator, const std::string& strCall)
{
    size_t nCount = 0;
    for (const std::string& strMade : simulator.JournalCalls())
        nCount += strMade == strCall ? 1 : 0;
    return nCount;
}

// The journal's marks and notes, as its reader finds them in the working folder's tree; the
// recycler's counts written with each mark are left out.
std::vector<JournalSlot> JournalRecords()
{
    std::vector<JournalSlot> records;
    for (const JournalSlot& slot : JournalSlotsAt("../Config/carvellNoteJournal.dat"))
    {
        if (slot.eKind != JournalSlot::COUNT)
            records.push_back(slot);
    }
    return records;
}

// The cash-in number of the mark in that record.
unsigned long CashInNumberOfMark(const JournalSlot& slot)
{
    EXPECT_EQ(JournalSlot::MARK, slot.eKind);
    return slot.record.ulCashInNumber;
}

// The identity of the first note of that value in the cash-in.
std::string NoteId(unsigned long ulCashInNumber, uint32_t ulValue)
{
    return std::to_string(ulCashInNumber) + "-" + std::to_string(ulValue * NoteJournal::PLACE_FACTOR + 1);
}

// The rig with the recycler up, the interface thread stopped and the note journal of this
// tree; OpenCashIn brings a cash-in as far as an enabled acceptor.
class CashRig
{
public:
    CashRig() : m_rig(CASH_CONFIGURED) { m_pBnr = &m_rig.StartQuiet(); }

    InterfaceRig& Rig() { return m_rig; }
    BnrSimulator& Simulator() { return m_rig.Simulator(); }
    BnrInterface& Bnr() { return *m_pBnr; }

    void OpenCashIn()
    {
        ASSERT_EQ(0, m_pBnr->BNRStartCashInputTransaction(false, false));
        ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_STARTED));
        ASSERT_EQ(0, m_pBnr->BNREnableCollector());
        ASSERT_TRUE(Simulator().AcceptorEnabled());
        InterfaceRig::ClearReports();
    }

private:
    InterfaceRig m_rig;
    BnrInterface* m_pBnr = nullptr;
};

} // namespace

TEST(BnrInterfaceCash, NotesTakenAddUpJournalledBeforeTheyAreReportedAndAResumeKeepsTheTotal)
{
    CashRig cash;
    BnrInterface& bnr = cash.Bnr();
    ASSERT_EQ(0, bnr.BNRStartCashInputTransaction(false, false));
    ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_STARTED));
    EXPECT_TRUE(bnr.m_bCollectionStarted);
    ASSERT_EQ(0, bnr.BNREnableCollector());
    const int32_t nCashInId = bnr.m_BnrResult;
    EXPECT_TRUE(bnr.m_bCancelAllowed);
    EXPECT_EQ(2u, CountCashReports(CMT_INF_ACCEPTOR_ENABLED) + CountCashReports(CMT_INF_REPORT_GENERAL_STATUS));
    EXPECT_EQ(CashGeneralStatus("CMT_INF_ACCEPTOR_ENABLED"), CashReportTextsOf(CMT_INF_REPORT_GENERAL_STATUS).at(0));

    for (uint32_t ulValue : {500u, 1000u, 2000u})
        ASSERT_TRUE(cash.Simulator().InsertNote(ulValue));
    ASSERT_TRUE(WaitForCashReport(CMT_NOTE_COLLECTED, 3));
    // The cash-in's mark, then one record per note, taken and not yet reported: no lane
    // has seen them. Each note is reported with its place in the cash-in.
    const std::vector<JournalSlot> records = JournalRecords();
    ASSERT_EQ(4u, records.size());
    const unsigned long ulFirstCashIn = CashInNumberOfMark(records[0]);
    EXPECT_GT(ulFirstCashIn, 0u);
    EXPECT_EQ((std::vector<std::string>{CollectedText(500, 500, NoteId(ulFirstCashIn, 500)),
                                        CollectedText(1000, 1500, NoteId(ulFirstCashIn, 1000)),
                                        CollectedText(2000, 3500, NoteId(ulFirstCashIn, 2000))}),
              CashReportTextsOf(CMT_NOTE_COLLECTED));
    EXPECT_EQ(3, bnr.m_CollectedNoteCount);
    EXPECT_EQ(3500u, bnr.m_TotalCollected);
    const JournalRecord& last = records[3].record;
    EXPECT_EQ(JournalSlot::NOTE, records[3].eKind);
    EXPECT_FALSE(last.bReported);
    EXPECT_EQ(nCashInId, last.nCashInId);
    EXPECT_EQ(2000u, last.ulValue);
    EXPECT_EQ(3500u, last.ulTotal);
    EXPECT_EQ(ulFirstCashIn, last.ulCashInNumber);
    EXPECT_EQ(2000001u, last.ulPlace);

    // A resume keeps the running total; the note count starts again.
    ASSERT_TRUE(cash.Simulator().StopAcceptor());
    ASSERT_TRUE(WaitForCashReport(CMT_INF_ACCEPTOR_DISABLED));
    ASSERT_EQ(0, bnr.BNREndCashInputTransaction(false));
    ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_COMPLETE));
    ASSERT_EQ(0, bnr.BNRStartCashInputTransaction(false, true));
    ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_STARTED, 2));
    ASSERT_EQ(0, bnr.BNREnableCollector());
    ASSERT_TRUE(cash.Simulator().InsertNote(500));
    ASSERT_TRUE(WaitForCashReport(CMT_NOTE_COLLECTED, 4));
    // The recycler's new cash-in is the server's next one: the note is the first of it.
    const unsigned long ulResumed = CashInNumberOfMark(JournalRecords().at(4));
    EXPECT_GT(ulResumed, ulFirstCashIn);
    EXPECT_EQ(CollectedText(500, 4000, NoteId(ulResumed, 500)), CashReportTextsOf(CMT_NOTE_COLLECTED).back());
    EXPECT_EQ(1, bnr.m_CollectedNoteCount);
    // A fresh start clears it.
    ASSERT_TRUE(cash.Simulator().StopAcceptor());
    ASSERT_EQ(0, bnr.BNREndCashInputTransaction(false));
    ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_COMPLETE, 2));
    ASSERT_EQ(0, bnr.BNRStartCashInputTransaction(false, false));
    EXPECT_EQ(0u, bnr.m_TotalCollected);
    // No note was reported, so each cash-in the recycler started begins with a mark after
    // the earlier notes, its number above the last.
    ASSERT_TRUE(WaitFor([] { return JournalRecords().size() == 7; })) << JournalRecords().size();
    const std::vector<JournalSlot> all = JournalRecords();
    EXPECT_EQ(ulResumed, CashInNumberOfMark(all[4]));
    EXPECT_EQ(0u, all[4].record.ulPlace);
    EXPECT_EQ(JournalSlot::NOTE, all[5].eKind);
    EXPECT_FALSE(all[5].record.bReported);
    EXPECT_GT(CashInNumberOfMark(all[6]), ulResumed);
}

TEST(BnrInterfaceCash, BadCollectionEventsChangeNoTotalAndSendNothing)
{
    CashRig cash;
    BnrInterface& bnr = cash.Bnr();
    cash.OpenCashIn();
    std::vector<unsigned char> garbledItems = BnrSimulator::NoteOrder(500, BNR_CO_ITEM_CAPACITY + 1);
    const struct
    {
        const char* szCase;
        int32_t nOperationId;
        int32_t nReason;
        std::vector<unsigned char> order;
        bool bNullData;
        const char* szLogged;
        bool bRecorded;
    } cases[] = {
        {"a refused note with a valid order", XFS_O_CDR_CASH_IN, XFS_I_CDR_BILL_REFUSED, BnrSimulator::NoteOrder(500), false,
         "Bill Rejected..", false},
        {"a note of 0", XFS_O_CDR_CASH_IN, 0, BnrSimulator::NoteOrder(0), false, "Empty ( Rejected bill Collection Message : 0",
         true},
        {"a note of 500001", XFS_O_CDR_CASH_IN, 0, BnrSimulator::NoteOrder(500001), false,
         "Bad Intermediate Collection Message : 500001", true},
        {"an order of 21 items", XFS_O_CDR_CASH_IN, 0, garbledItems, false,
         "Bad Intermediate Collection Message : 21 Items ( Room for 20 ), Value 500", true},
        {"an event of the dispense", XFS_O_CDR_DISPENSE, 0, BnrSimulator::NoteOrder(500), false,
         "Callback:intermediateOccured: Undefined operationId : 6108", true},
        {"no cash order", XFS_O_CDR_CASH_IN, 0, {}, true, "Done Callback:intermediateOccured(): XFS_O_CDR_CASH_IN", false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        const size_t nBefore = cash.Rig().Log().size();
        BnrInterface::intermediateOccured(7, testCase.nOperationId, testCase.nReason,
                                          testCase.bNullData ? nullptr : const_cast<unsigned char*>(testCase.order.data()));
        const std::string strLog = cash.Rig().Log().substr(nBefore);
        EXPECT_NE(std::string::npos, strLog.find(testCase.szLogged)) << strLog;
        // Ignored or not, the event wakes the interface thread.
        EXPECT_NE(std::string::npos, strLog.find("Signaling Condition: m_BnrInterfaceMessage_cond")) << strLog;
        if (testCase.bRecorded)
        {
            EXPECT_TRUE(cash.Rig().HasFailureRecord(strLog.substr(strLog.find(testCase.szLogged), std::strlen(testCase.szLogged))));
        }
        EXPECT_TRUE(InterfaceRig::Reports().empty());
        EXPECT_EQ(0u, bnr.m_TotalCollected);
        EXPECT_EQ(0, bnr.m_CollectedNoteCount);
    }
    // The cash-in's mark alone.
    EXPECT_EQ(1u, JournalRecords().size());

    // The limit itself is a note.
    BnrInterface::intermediateOccured(7, XFS_O_CDR_CASH_IN, 0, BnrSimulator::NoteOrder(500000).data());
    EXPECT_EQ((std::vector<std::string>{CollectedText(500000, 500000, NoteId(CashInNumberOfMark(JournalRecords().at(0)), 500000))}),
              CashReportTextsOf(CMT_NOTE_COLLECTED));
}

// The journal cannot take the cash-in's mark (a folder where the file should be, or a
// full disk): the acceptor is not enabled, the lane hears so, and the recycler takes no
// note that could be paid twice after a kill.
TEST(BnrInterfaceCash, ACashInWhoseMarkCannotBeJournaledTakesNoNote)
{
    const char* const cases[] = {"a folder", "a full disk"};
    for (const char* szCase : cases)
    {
        SCOPED_TRACE(szCase);
        const bool bFolder = std::string(szCase) == "a folder";
        CashRig cash;
        BnrInterface& bnr = cash.Bnr();
        // The next run finds it so.
        ASSERT_EQ(0, std::remove("../Config/carvellNoteJournal.dat"));
        if (bFolder)
            ASSERT_EQ(0, ::mkdir("../Config/carvellNoteJournal.dat", 0755));
        else
            ASSERT_EQ(0, ::symlink("/dev/full", "../Config/carvellNoteJournal.dat"));
        cash.Rig().RestartJournal();
        ASSERT_EQ(0, bnr.BNRStartCashInputTransaction(false, false));
        ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_STARTED));
        EXPECT_NE(0, bnr.BNREnableCollector());
        EXPECT_EQ(1u, CountCashReports(CMT_INF_ENABLE_FAILED));
        EXPECT_FALSE(cash.Simulator().AcceptorEnabled());
        EXPECT_FALSE(cash.Simulator().InsertNote(1000));
        EXPECT_TRUE(cash.Simulator().Ledger().empty());
        EXPECT_TRUE(cash.Rig().HasFailureRecord(
            "BNREnableCollector(): the Note Journal holds no Mark of the Cash-In : the Acceptor is not Enabled"));
        EXPECT_TRUE(cash.Rig().HasFailureRecord(bFolder ? "Note Journal " + cash.Rig().Journal().JournalPath() +
                                                              " cannot be Opened : Is a directory"
                                                        : "Note Journal Cash-In Start cannot be Written : No space left on device"));
    }
}

// A cash-in whose notes of one value have used their places but the last few: an enable,
// which may bring the note maximum, is refused while any of those could have no place, so
// that no note goes without an identity; one with room for them opens the acceptor.
TEST(BnrInterfaceCash, ACashInWithoutPlacesForAnotherAcceptorRunTakesNoNote)
{
    const struct
    {
        uint32_t ulHighest; // the n of the cash-in's last note of 500
        bool bEnabled;
    } cases[] = {
        {NoteJournal::LAST_ORDINAL - BnrInterface::NOTE_MAXIMUM, true},
        {NoteJournal::LAST_ORDINAL - BnrInterface::NOTE_MAXIMUM + 1, false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.ulHighest);
        CashRig cash;
        BnrInterface& bnr = cash.Bnr();
        ASSERT_EQ(0, bnr.BNRStartCashInputTransaction(false, false));
        ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_STARTED));
        const std::string strJournal = ReadFile(cash.Rig().Journal().JournalPath());
        const std::vector<JournalSlot> slots = ReadJournalSlots(strJournal);
        ASSERT_FALSE(slots.empty());
        const uint32_t ulCashIn = slots[0].record.ulCashInNumber;
        JournalSlot note = JournalNoteSlot(1, 500, 500, ulCashIn, NoteJournal::PlaceOf(500, testCase.ulHighest));
        ASSERT_NE(0u, note.record.ulPlace);
        note.record.ulNumber = static_cast<uint32_t>(slots.size()) + 1;
        WriteFile(cash.Rig().Journal().JournalPath(), strJournal + FormatJournalSlot(note));
        cash.Rig().RestartJournal();
        InterfaceRig::ClearReports();
        EXPECT_EQ(testCase.bEnabled, bnr.BNREnableCollector() == 0);
        EXPECT_EQ(testCase.bEnabled, cash.Simulator().AcceptorEnabled());
        EXPECT_EQ(testCase.bEnabled ? 0u : 1u, CountCashReports(CMT_INF_ENABLE_FAILED));
        EXPECT_EQ(!testCase.bEnabled,
                  cash.Rig().HasFailureRecord("BNREnableCollector(): the Cash-In has no Places left for 15 more Notes of a Value : "
                                              "the Acceptor is not Enabled, End the Cash-In and Start another"));
    }
}

TEST(BnrInterfaceCash, TheNoteMaximumIsExactlyFifteenNotesWithoutACancel)
{
    CashRig cash;
    BnrInterface& bnr = cash.Bnr();
    const struct
    {
        int32_t nNotes;
        int32_t nResult;
        ControlMessageType eReport;
    } cases[] = {
        {14, 0, CMT_INF_ACCEPTOR_DISABLED},
        {15, 0, CMT_INF_MAX_BILLS_ACCEPTED},
        {16, 0, CMT_INF_ACCEPTOR_DISABLED},
        {15, XFS_E_CANCELLED, CMT_INF_ACCEPTOR_DISABLED},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::to_string(testCase.nNotes) + " notes, result " + std::to_string(testCase.nResult));
        InterfaceRig::ClearReports();
        bnr.m_CollectedNoteCount = testCase.nNotes;
        bnr.m_bCancelAllowed = true;
        bnr.m_bMaxBillsAccepted = testCase.eReport != CMT_INF_MAX_BILLS_ACCEPTED;
        BnrInterface::operationCompleteOccured(0, XFS_O_CDR_CASH_IN, testCase.nResult, 0, nullptr);
        const auto reports = InterfaceRig::Reports();
        ASSERT_EQ(2u, reports.size());
        EXPECT_EQ(testCase.eReport, reports[0].first);
        EXPECT_EQ(CMT_INF_REPORT_GENERAL_STATUS, reports[1].first);
        EXPECT_EQ(CashGeneralStatus(ReturnControlMessageTypeString(testCase.eReport)), reports[1].second);
        EXPECT_EQ(testCase.eReport == CMT_INF_MAX_BILLS_ACCEPTED, bnr.m_bMaxBillsAccepted);
        EXPECT_FALSE(bnr.m_bCancelAllowed);
    }

    // The cash-in end after the maximum is partial: empty fragments and no status query.
    InterfaceRig::ClearReports();
    cash.Simulator().ClearJournal();
    bnr.m_bMaxBillsAccepted = true;
    BnrInterface::operationCompleteOccured(0, XFS_O_CDR_CASH_IN_END, 0, 0, BnrSimulator::NoteOrder(0, 0).data());
    ASSERT_EQ(1u, InterfaceRig::Reports().size());
    EXPECT_EQ(CMT_PARTIAL_COLLECT_COMPLETE, InterfaceRig::Reports()[0].first);
    EXPECT_EQ(NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS,
                                                 NoteRecyclerProtocol::CollectionCompletedBody("", "")),
              InterfaceRig::Reports()[0].second);
    EXPECT_TRUE(cash.Simulator().JournalCalls().empty());
}

TEST(BnrInterfaceCash, StartEndAndEnableRefusalsAreReported)
{
    CashRig cash;
    BnrInterface& bnr = cash.Bnr();
    const std::string strAlready =
        NoteRecyclerProtocol::EventMessage(NoteRecyclerProtocol::EVENT_STATUS,
                                           NoteRecyclerProtocol::NoticeBody(NoteRecyclerProtocol::NOTICE_BILL_COLLECTION_ALREADY_STARTED));
    const std::string strFailed = BnrInterface::CollectionFailedMessage();
    const struct
    {
        const char* szCase;
        BnrSim::CallCode eCall;
        int32_t nRefusal;
        std::function<int()> operation;
        int nReturned;
        std::vector<std::pair<ControlMessageType, std::string>> reports;
    } cases[] = {
        {"a start while a cash-in is active", BnrSim::CALL_CASH_IN_START, -XFS_E_CDR_CASHIN_ACTIVE,
         [&] { return bnr.BNRStartCashInputTransaction(false, false); }, 0,
         // The general status names the report: a whole message never goes inside another.
         {{CMT_COLLECT_ALREADY_STARTED, strAlready},
          {CMT_INF_REPORT_GENERAL_STATUS, CashGeneralStatus("CMT_COLLECT_ALREADY_STARTED")}}},
        {"a start refused otherwise", BnrSim::CALL_CASH_IN_START, -XFS_E_HARDWAREERROR,
         [&] { return bnr.BNRStartCashInputTransaction(false, false); }, 0,
         {{CMT_COLLECT_FAILED, strFailed}, {CMT_INF_REPORT_GENERAL_STATUS, CashGeneralStatus("CMT_COLLECT_FAILED")}}},
        {"an end without a cash-in", BnrSim::CALL_CASH_IN_END, -XFS_E_CDR_NO_CASHIN_STARTED,
         [&] { return bnr.BNREndCashInputTransaction(false); }, 0, {{CMT_COLLECT_FAILED, strFailed}}},
        {"an enable refused", BnrSim::CALL_CASH_IN, -XFS_E_ILLEGAL, [&] { return bnr.BNREnableCollector(); }, 4546,
         {{CMT_INF_ENABLE_FAILED, CashGeneralStatus("CMT_INF_ENABLE_FAILED")},
          {CMT_INF_REPORT_GENERAL_STATUS, CashGeneralStatus("CMT_INF_ENABLE_FAILED")}}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        InterfaceRig::ClearReports();
        cash.Simulator().ScriptResult(testCase.eCall, testCase.nRefusal);
        EXPECT_EQ(testCase.nReturned, testCase.operation());
        EXPECT_EQ(testCase.reports, InterfaceRig::Reports());
        EXPECT_EQ(testCase.nRefusal, bnr.m_BnrResult);
        EXPECT_FALSE(bnr.m_bCancelAllowed);
    }
    const std::string strLog = cash.Rig().Log();
    EXPECT_TRUE(cash.Rig().HasFailureRecord(
        "======================== bnr_CashInStart() Alread Active : m_BnrResult = -6072, 0x17B8 : XFS_E_CDR_CASHIN_ACTIVE"));
    // The end without a cash-in is only logged, never recorded.
    EXPECT_NE(std::string::npos, strLog.find("BnrInterface::bnr_CashInEnd() m_BnrResult = -6089, 0x17C9 : XFS_E_CDR_NO_CASHIN_STARTED"));
    EXPECT_FALSE(cash.Rig().HasFailureRecord("BnrInterface::bnr_CashInEnd() m_BnrResult = -6089, 0x17C9 : XFS_E_CDR_NO_CASHIN_STARTED"));
}

TEST(BnrInterfaceCash, ACancelWaitsForTheOutletAndACashTakenSendsItAgainWhileTheAcceptorIsOff)
{
    CashRig cash;
    BnrInterface& bnr = cash.Bnr();

    // Not enabled: no vendor call.
    EXPECT_EQ(0, bnr.BNRCancel(false));
    EXPECT_EQ((std::vector<std::pair<ControlMessageType, std::string>>{
                  {CMT_INF_ACCEPTOR_DISABLED, CashGeneralStatus("CMT_INF_ACCEPTOR_DISABLED")},
                  {CMT_INF_REPORT_GENERAL_STATUS, CashGeneralStatus("CMT_INF_ACCEPTOR_DISABLED")}}),
              InterfaceRig::Reports());
    EXPECT_TRUE(cash.Simulator().JournalCalls().empty());

    cash.OpenCashIn();
    cash.Simulator().SendStatus(XFS_S_CDR_CASH_AVAILABLE);
    ASSERT_TRUE(WaitFor([&] { return bnr.m_bCashAvailable.load(); }));
    std::thread canceller([&] { EXPECT_EQ(0, bnr.BNRCancel(false)); });
    ASSERT_TRUE(cash.Rig().WaitForLog("Cannot Cancel Yet, Bills Available"));
    EXPECT_EQ(0u, CallCount(cash.Simulator(), "bnr_Cancel"));
    cash.Simulator().TakeCash();
    canceller.join();
    ASSERT_TRUE(cash.Simulator().WaitForCalls("bnr_Cancel", 1));
    ASSERT_TRUE(WaitForCashReport(CMT_INF_ACCEPTOR_DISABLED));
    EXPECT_TRUE(bnr.m_bCancelIssued);
    EXPECT_FALSE(cash.Simulator().AcceptorEnabled());

    // Notes taken later: the cancel goes again, as long as the acceptor is off.
    cash.Simulator().TakeCash();
    ASSERT_TRUE(cash.Simulator().WaitForCalls("bnr_Cancel", 2));
    ASSERT_TRUE(cash.Rig().WaitForLog("***** Resend the bnr_Cancel() m_BnrResult = "));
    ASSERT_EQ(0, bnr.BNREnableCollector());
    cash.Simulator().TakeCash();
    ASSERT_TRUE(WaitFor([&] { return CountCashReports(CMT_INF_REPORT_GENERAL_STATUS) >= 6; }));
    EXPECT_EQ(2u, CallCount(cash.Simulator(), "bnr_Cancel"));
    // The cash-in end ends the re-sending.
    ASSERT_EQ(0, bnr.BNRCancel(false));
    ASSERT_EQ(0, bnr.BNREndCashInputTransaction(false));
    ASSERT_TRUE(WaitFor([&] { return !bnr.m_bCancelIssued; }));
}

TEST(BnrInterfaceCash, ACancelWithNotesNeverTakenGoesAfterOneHundredAndTwentyWaits)
{
    CashRig cash;
    BnrInterface& bnr = cash.Bnr();
    cash.OpenCashIn();
    cash.Simulator().SendStatus(XFS_S_CDR_CASH_AVAILABLE);
    ASSERT_TRUE(WaitFor([&] { return bnr.m_bCashAvailable.load(); }));
    EXPECT_EQ(0, bnr.BNRCancel(false));
    EXPECT_EQ(120u, CountOccurrences(cash.Rig().Log(), "************* Cannot Cancel Yet, Bills Available *************"));
    EXPECT_TRUE(cash.Simulator().WaitForCalls("bnr_Cancel", 1));
}

TEST(BnrInterfaceCash, AFailingCancelLatchesTheFaultAndFailsOnlyAStartedCollection)
{
    for (bool bStarted : {false, true})
    {
        SCOPED_TRACE(bStarted ? "collection started" : "no collection started");
        CashRig cash;
        BnrInterface& bnr = cash.Bnr();
        bnr.m_bCancelAllowed = true;
        bnr.m_bCollectionStarted = bStarted;
        cash.Simulator().ScriptResult(BnrSim::CALL_CANCEL, -XFS_E_HARDWAREERROR);
        EXPECT_EQ(-XFS_E_HARDWAREERROR, bnr.BNRCancel(false));
        EXPECT_TRUE(bnr.m_bNonRecoverableHardwareError);
        EXPECT_EQ(BNR_CRITICAL_ERROR, bnr.m_eInterfaceStatus);
        const auto reports = InterfaceRig::Reports();
        if (!bStarted)
        {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        ASSERT_EQ(2u, reports.size());
        EXPECT_EQ(CMT_INF_ACCEPTOR_DISABLED, reports[0].first);
        EXPECT_EQ(0u, reports[0].second.find(CashGeneralStatus("CMT_INF_ACCEPTOR_DISABLED") + "<ReportedWarningsAndErrors>"));
        EXPECT_EQ(std::make_pair(CMT_COLLECT_FAILED, std::string(BnrInterface::CollectionFailedMessage())), reports[1]);
        EXPECT_FALSE(bnr.m_bCollectionStarted);
    }
}

namespace
{

// The descriptor the process holds on the journal, or -1.
int JournalDescriptor()
{
    char real[PATH_MAX];
    if (::realpath("../Config/carvellNoteJournal.dat", real) == nullptr)
        return -1;
    for (int nFd = 0; nFd < 1024; ++nFd)
    {
        char link[PATH_MAX];
        const std::string strPath = "/proc/self/fd/" + std::to_string(nFd);
        const ssize_t nLength = ::readlink(strPath.c_str(), link, sizeof(link) - 1);
        if (nLength > 0 && std::string(link, static_cast<size_t>(nLength)) == real)
            return nFd;
    }
    return -1;
}

// What a lane that credits each identity once credits of the notes reported: values in
// ascending order; a note without an identity is credited each time.
std::vector<unsigned long> CreditedByIdentity(const std::vector<std::string>& texts, size_t& nWithout)
{
    std::map<std::string, unsigned long> credited;
    std::vector<unsigned long> values;
    nWithout = 0;
    for (const std::string& strText : texts)
    {
        const size_t nValue = strText.find("<Collected>");
        const unsigned long ulValue = std::stoul(strText.substr(nValue + 11));
        const size_t nId = strText.find("<NoteId>");
        if (nId == std::string::npos)
        {
            ++nWithout;
            values.push_back(ulValue);
            continue;
        }
        const std::string strId = strText.substr(nId + 8, strText.find("</NoteId>") - nId - 8);
        const auto found = credited.emplace(strId, ulValue);
        if (found.second)
            values.push_back(ulValue);
        else
            EXPECT_EQ(found.first->second, ulValue) << "note " << strId << " came with another value";
    }
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

// The disk fills while notes come in: they go to the lane with the identities the recovery
// of the next start gives the notes the journal lacks, so that after a stop and the start's
// recovery (which sends them again) a lane crediting each identity once credits each note
// the recycler took exactly once.
TEST(BnrInterfaceCash, NotesSentWhileTheJournalIsFullCarryTheIdentitiesTheRecoveryGivesThem)
{
    CashRig cash;
    BnrInterface& bnr = cash.Bnr();
    cash.OpenCashIn();
    ASSERT_TRUE(cash.Simulator().InsertNote(500));
    ASSERT_TRUE(WaitForCashReport(CMT_NOTE_COLLECTED, 1));
    // The disk is full from here on: every write of the journal fails with ENOSPC.
    const int nJournal = JournalDescriptor();
    ASSERT_NE(-1, nJournal);
    const int nSaved = ::dup(nJournal);
    const int nFull = ::open("/dev/full", O_RDWR | O_CLOEXEC);
    ASSERT_NE(-1, nFull);
    ASSERT_NE(-1, ::dup2(nFull, nJournal));
    for (uint32_t ulValue : {1000u, 500u, 1000u})
        ASSERT_TRUE(cash.Simulator().InsertNote(ulValue));
    ASSERT_TRUE(WaitForCashReport(CMT_NOTE_COLLECTED, 4));
    EXPECT_NE(std::string::npos, cash.Rig().Log().find("cannot be Written : No space left on device"));
    ASSERT_NE(-1, ::dup2(nSaved, nJournal));
    ::close(nSaved);
    ::close(nFull);

    // The server stops with the cash-in open; the next start's recovery ends it.
    cash.Rig().RestartJournal();
    ASSERT_EQ(0, bnr.ImplementHardwareInterfaceRecoveryProcedures("Initialize", false));
    ASSERT_TRUE(WaitFor([&] { return !cash.Simulator().CashInOpen(); }));
    ASSERT_TRUE(WaitForCashReport(CMT_COLLECT_COMPLETE));
    const std::vector<std::string> reported = CashReportTextsOf(CMT_NOTE_COLLECTED);
    EXPECT_EQ(7u, reported.size()) << "the three notes the journal lacks are sent again";
    size_t nWithout = 0;
    EXPECT_EQ(TakenValues(cash.Simulator()), CreditedByIdentity(reported, nWithout));
    EXPECT_EQ(0u, nWithout);
}
