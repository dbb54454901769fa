// The coin recycler under the lane's control, on an unstarted cash thread with the coin map
// at factor 5 and a real "PersistedCashData" file: payouts and their hold-back, acceptance
// sessions and their coin-in detail, refusals, fault replies, the hardware state messages,
// totals, recycler information, lamps, cash hardware commands and the carousel purge.
#include <gtest/gtest.h>

#include <functional>

#include "CashMachineTimers.h"
#include "CoinRecycler/CoinRecyclerMoneyFixture.h"
#include "ParameterList.h"
#include "StatusDetailType.h"

namespace CoinRecyclerTesting
{
namespace
{

bool Contains(const std::vector<std::string>& vItems, const std::string& strItem)
{
    return std::find(vItems.begin(), vItems.end(), strItem) != vItems.end();
}

size_t CountOf(const std::vector<std::string>& vItems, const std::string& strItem)
{
    return static_cast<size_t>(std::count(vItems.begin(), vItems.end(), strItem));
}

size_t Occurrences(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++nCount;
    return nCount;
}

class CoinRecyclerControlTest : public CoinRecyclerMoneyTest
{
protected:
    // Coins 1 and 2 are both worth 2 device units (10 in lane units), coin 3 is worth 10
    // (50); hoppers 1 and 2 hold the 2s, hopper 3 the 10s.
    void FillTables()
    {
        Feed(ExchangeOf(184, BytesOf({1}), "GB002A"));
        Feed(ExchangeOf(184, BytesOf({2}), "GB002B"));
        Feed(ExchangeOf(184, BytesOf({3}), "GB010A"));
        Hoppers({{1, "GB002A", 40}, {2, "GB002A", 7}, {3, "GB010A", 25}});
        EndStartUp(7);
        m_pRecycler->EmptyQueue();
        m_pRecycler->m_vSent.clear();
        Thread().m_vTimers.clear();
    }

    void Timer(int nTimer) { m_pRecycler->ProcessTimerEvent(CashMachineTimers(nTimer)); }

    void CountersOf(int nAudit, const std::vector<std::pair<int, unsigned int>>& vCounts)
    {
        for (const auto& count : vCounts)
            Feed(ExchangeOf(86, BytesOf({nAudit, count.first}), LittleEndian4(count.second)));
    }
};

TEST_F(CoinRecyclerControlTest, ADispensePaysTheCoinPortionLeastSignificantByteFirstOrHoldsItUntilTheDeviceIsIdle)
{
    FillTables();
    using DispenserState = CashMachineDeviceDispenserStateEnum;

    // Nothing in coins: complete at once, nothing asked of the device.
    EXPECT_EQ(-1, m_pRecycler->Dispense(0));
    EXPECT_EQ(DispenserState::CMC_DISPENSE_COMPLETE, m_pRecycler->GetDispenserState().Value());
    EXPECT_TRUE(Asked().empty());

    // 1500 lane units are 300 device units at factor 5: 125 with 44, 1, 0, 0.
    EXPECT_EQ(1500, m_pRecycler->Dispense(1500));
    EXPECT_EQ((std::vector<std::string>{"125 44 1 0 0"}), Asked());
    EXPECT_EQ(DispenserState::CMC_DISPENSE_CMD_SENT, m_pRecycler->GetDispenserState().Value());

    // Refused while the device is in a fatal error or writes its log: nothing is paid.
    m_pRecycler->EmptyQueue();
    Asked();
    for (int nCase = 0; nCase < 2; ++nCase)
    {
        m_pRecycler->SetFatalError(nCase == 0);
        m_pRecycler->SetGeneratingLogFile(nCase == 1);
        EXPECT_EQ(-1, m_pRecycler->Dispense(500)) << nCase;
        EXPECT_EQ(DispenserState::CMC_DISPENSER_ERROR, m_pRecycler->GetDispenserState().Value()) << nCase;
        EXPECT_EQ(std::vector<std::string>{}, Asked()) << nCase;
    }
    m_pRecycler->SetFatalError(false);
    m_pRecycler->SetGeneratingLogFile(false);
    EXPECT_FALSE(m_pRecycler->PrepareForDispense());
    m_pRecycler->SetDispenserState(DispenserState(DispenserState::CMC_DISPENSER_IDLE));
    EXPECT_TRUE(m_pRecycler->PrepareForDispense());

    // Requests wait in the queue: the dispense is held (the coin amount is the answer) and
    // timer 2004 waits while they do.
    m_pRecycler->AddQueueCommand(254, nullptr, 0, false, 0, false);
    Thread().m_vTimers.clear();
    EXPECT_EQ(100, m_pRecycler->Dispense(500));
    EXPECT_EQ((std::vector<std::string>{"254"}), Asked());
    EXPECT_EQ((std::vector<std::string>{"KILL 2001", "SET 2004 250"}), Thread().m_vTimers);
    Thread().m_vTimers.clear();
    Timer(CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER);
    EXPECT_EQ((std::vector<std::string>{"SET 2004 250"}), Thread().m_vTimers);
    EXPECT_EQ((std::vector<std::string>{"254"}), Asked());

    // The queue is through and the line free: the next tick pays the held amount, once.
    m_pRecycler->EmptyQueue();
    Timer(CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER);
    EXPECT_EQ((std::vector<std::string>{"125 100 0 0 0"}), Asked());
    // A stray tick afterwards pays nothing more.
    m_pRecycler->EmptyQueue();
    Timer(CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER);
    EXPECT_EQ(std::vector<std::string>{}, Asked());
}

TEST_F(CoinRecyclerControlTest, AnAcceptanceSessionClearsCountsOnEnableAndReportsTheCoinsPerDenominationAfterDisable)
{
    FillTables();
    EXPECT_EQ(1, m_pRecycler->EnableAcceptor());
    EXPECT_EQ((std::vector<std::string>{"87 70 1", "87 70 2", "87 70 3", "231 255 255", "230", "128"}),
              Asked());
    EXPECT_EQ((std::vector<std::string>{"KILL 2001", "KILL 2002"}), Thread().m_vTimers);

    testing::internal::CaptureStdout();
    EXPECT_EQ(1, m_pRecycler->EnableAcceptor());
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("MMC: Skipping Enable, device already enabled")) << strOut;
    EXPECT_TRUE(Contains(Asked(), "231 255 255"));  // still queued from the first enable, not again
    EXPECT_EQ(1u, CountOf(Queued(), "231 255 255"));

    // Disable: the queue gives way to the inhibit; an enable meanwhile waits for the detail.
    Thread().m_vTimers.clear();
    EXPECT_EQ(0, m_pRecycler->DisableAcceptor());
    EXPECT_EQ((std::vector<std::string>{"231 0 0", "230", "123"}), Asked());
    EXPECT_EQ((std::vector<std::string>{"KILL 2001", "SET 2001 200", "SET 2002 5000"}), Thread().m_vTimers);
    EXPECT_EQ(1, m_pRecycler->EnableAcceptor());
    m_pRecycler->EmptyQueue();
    Feed(ExchangeOf(231, BytesOf({0, 0}), ""));

    // The device reports acceptance stopped: the session's counters are read.
    Feed(ExchangeOf(123, "", BytesOf({0, 0})));
    EXPECT_FALSE(m_pRecycler->ExternalAccepting());
    const std::vector<std::string> vAsked = Asked();
    EXPECT_TRUE(Contains(vAsked, "86 70 1") && Contains(vAsked, "86 70 3")) << testing::PrintToString(vAsked);
    m_pRecycler->EmptyQueue();

    // Coins 1 and 2 share a value: 3 + 2 of 10, none of 50.
    CountersOf(70, {{1, 3}, {2, 2}, {3, 0}});
    const std::vector<std::string> vDetail = Posted("CollectedDetailStr");
    ASSERT_EQ(1u, CountOf(vDetail, "CashInDetailCollected:Accept-Count:5|Accept-Denom:10")) << testing::PrintToString(vDetail);
    for (const auto& pPacket : Thread().m_vSelf)
    {
        DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get());
        if (pControl == nullptr || pControl->GetCommand() != "CashInDetailCollected")
            continue;
        EXPECT_EQ("Coins", pControl->GetCustomPropertyValue("LogicalName"));
        XMLDataWrapper* pData = pControl->GetContainedDataPtr();
        ASSERT_NE(nullptr, pData);
        const std::string strXml = pData->GetContainedXML(TRUE, false).c_str();
        EXPECT_NE(std::string::npos, strXml.find("<CollectedDetail type=\"Coin\"><Denomination>10</Denomination>"
                                                 "<Count>5</Count></CollectedDetail>"))
            << strXml;
        EXPECT_EQ(1u, Occurrences(strXml, "<CollectedDetail ")) << strXml;
    }
    // The enable that waited is carried out now.
    EXPECT_TRUE(m_pRecycler->ExternalAccepting());
    EXPECT_TRUE(Contains(Asked(), "231 255 255"));

    // A session without coins sends no detail.
    const size_t nDetails = CountOf(Posted(), "CashInDetailCollected");
    CountersOf(70, {{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(nDetails, CountOf(Posted(), "CashInDetailCollected"));
}

// What the table books on a session's coin-in detail (here the totals and the detail
// text) goes on file in one save with the handling, or none of it does.
TEST_F(CoinRecyclerControlTest, TheCoinInDetailOfASessionIsBookedWholeOrNotAtAll)
{
    FillTables();
    const auto endSession = [this](unsigned int nFifties) {
        Thread().m_vSelf.clear();
        CountersOf(70, {{1, 3}, {2, 2}, {3, nFifties}});
        ASSERT_EQ(1u, CountOf(Posted(), "CashInDetailCollected"));
    };
    // The table's booking of the detail, run as the cash thread runs a handling: grouped
    // when the manager names a store for it, else change by change.
    const auto book = [this]() -> bool {
        DeviceControlPacket* pDetail = dynamic_cast<DeviceControlPacket*>(Thread().m_vSelf.back().get());
        DataStorageContainer* pStore = m_pManager->HandlingSaveGroup(pDetail);
        if (pStore != nullptr)
        {
            pStore->BeginGroup();
            m_pManager->HandlingSaveBegun(pDetail);
        }
        bool bSaved = m_pManager->UpdateTotals(100, 0);
        bSaved = m_pStore->SetStrDataContent("//PersistedCashData/CashInSessionDetail",
                                             pDetail->GetCustomPropertyValue("CollectedDetailStr").c_str()) &&
                 bSaved;
        if (pStore == nullptr)
            return bSaved;
        bSaved = pStore->EndGroup();
        m_pManager->HandlingSaveEnded(pDetail, bSaved);
        return bSaved;
    };

    endSession(1);
    ASSERT_TRUE(book());
    EXPECT_EQ("100", Kept("/CashTotalsReport/Total/AmountCollected"));
    EXPECT_EQ("Accept-Count:5|Accept-Denom:10,Accept-Count:1|Accept-Denom:50", Kept("/CashInSessionDetail"));

    // The next session's booking meets a full disk: its totals would still fit alone, its
    // longer detail does not. Neither reaches the file.
    const std::string strBefore = FileText(m_file);
    endSession(12);
    testing::internal::CaptureStdout();
    {
        CashTesting::FileSizeLimit limit(strBefore.size());
        EXPECT_FALSE(book());
    }
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("'CashInDetailCollected' could not be saved")) << strOut;
    EXPECT_EQ(strBefore, FileText(m_file));
    OpenStore();
    EXPECT_EQ("100", Kept("/CashTotalsReport/Total/AmountCollected"));
    EXPECT_EQ("Accept-Count:5|Accept-Denom:10,Accept-Count:1|Accept-Denom:50", Kept("/CashInSessionDetail"));
}

TEST_F(CoinRecyclerControlTest, ARefusedEnableAnswersZeroAndAsksNothingWhileBeltsMakeItWait)
{
    FillTables();
    struct Case
    {
        const char* szWhy;
        std::function<void(MoneyRecycler&)> set;
        std::function<void(MoneyRecycler&)> clear;
    };
    const std::vector<Case> vCases{
        {"fatal error", [](MoneyRecycler& r) { r.SetFatalError(true); }, [](MoneyRecycler& r) { r.SetFatalError(false); }},
        {"pending error", [](MoneyRecycler& r) { r.AddDeviceErrorDetail("CH_CASHBOX_FULL"); },
         [](MoneyRecycler& r) { r.ResetDeviceResponse(); }},
        {"dispensing", [](MoneyRecycler& r) { r.SetDispensing(true); }, [](MoneyRecycler& r) { r.SetDispensing(false); }},
        {"log file", [](MoneyRecycler& r) { r.SetGeneratingLogFile(true); },
         [](MoneyRecycler& r) { r.SetGeneratingLogFile(false); }},
    };
    for (const Case& c : vCases)
    {
        c.set(*m_pRecycler);
        EXPECT_EQ(0, m_pRecycler->EnableAcceptor()) << c.szWhy;
        EXPECT_TRUE(Asked().empty()) << c.szWhy;
        EXPECT_FALSE(m_pRecycler->ExternalAccepting()) << c.szWhy;
        c.clear(*m_pRecycler);
    }

    // A moving carousel: the enable waits in timer 2001 and is carried out once it stands.
    m_pRecycler->SetCarouselMoving(true);
    Thread().m_vTimers.clear();
    EXPECT_EQ(1, m_pRecycler->EnableAcceptor());
    EXPECT_EQ((std::vector<std::string>{"SET 2001 1"}), Thread().m_vTimers);
    Timer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    EXPECT_FALSE(m_pRecycler->ExternalAccepting());
    EXPECT_TRUE(Contains(Thread().m_vTimers, "SET 2001 250"));
    Asked();
    m_pRecycler->EmptyQueue();
    m_pRecycler->SetCarouselMoving(false);
    Timer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    EXPECT_TRUE(m_pRecycler->ExternalAccepting());
    EXPECT_TRUE(Contains(Asked(), "231 255 255"));

    // While accepting, the timer polls money-in and activity.
    m_pRecycler->EmptyQueue();
    Feed(ExchangeOf(254, "", ""));
    Timer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    EXPECT_EQ((std::vector<std::string>{"128", "123"}), Asked());

    // A disable while acceptance is off only kills timer 2001.
    m_pRecycler->EmptyQueue();
    m_pRecycler->DisableAcceptor();
    m_pRecycler->EmptyQueue();
    Feed(ExchangeOf(123, "", BytesOf({0, 0})));
    m_pRecycler->EmptyQueue();
    Asked();
    Thread().m_vTimers.clear();
    EXPECT_EQ(0, m_pRecycler->DisableAcceptor());
    EXPECT_EQ((std::vector<std::string>{"KILL 2001"}), Thread().m_vTimers);
    EXPECT_TRUE(Asked().empty());
}

TEST_F(CoinRecyclerControlTest, ErrorStatusAndSelfCheckRepliesBecomeTheCashErrorKeys)
{
    FillTables();
    // A low hopper (3): reported at once with the hopper's display text, no self-check.
    m_pRecycler->AddDeviceErrorDetail("CH_BUSY");
    Feed(ExchangeOf(122, "", BytesOf({3, 1})));
    ASSERT_EQ(1u, m_pRecycler->PendingErrors().size());
    EXPECT_EQ("CH_LOW_COIN_ERROR", m_pRecycler->PendingErrors()[0].sErrorDescriptor);
    EXPECT_EQ(m_pRecycler->FindHopperbyNumber(3).sDisplay, m_pRecycler->PendingErrors()[0].sParm1);
    EXPECT_FALSE(m_pRecycler->FindHopperbyNumber(3).sDisplay.empty());
    EXPECT_EQ(MoneyControlsCoinRecycler::CoinHandler_HARDWARE_ERROR, m_pRecycler->HardwareStatus());
    EXPECT_FALSE(Contains(Asked(), "232"));

    // Device 9 is no hopper: a self-check goes before everything queued.
    m_pRecycler->AddQueueCommand(128, nullptr, 0, false, 0, false);
    Feed(ExchangeOf(122, "", BytesOf({9, 1})));
    EXPECT_EQ((std::vector<std::string>{"232", "128"}), Queued());
    m_pRecycler->EmptyQueue();

    // A reply of the wrong size leaves the outside status request unanswered.
    m_pRecycler->ResetDeviceResponse();
    m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
    m_pRecycler->SetRespondedToStatusRequest(true);
    Feed(ExchangeOf(122, "", BytesOf({3})));
    EXPECT_FALSE(m_pRecycler->GetRespondedToStatusRequest());

    struct Row
    {
        int nCode;
        int nFault;
        const char* szKey;
        bool bCritical;
        const char* szParm1;
        const char* szParm2;
    };
    const std::vector<Row> vRows{
        {23, 2, "CH_CONVEYOR_JAM", true, "2", ""},
        {26, 43, "CH_HOPPER_ROTOR_JAM", false, "3", "40"},
        {26, 12, "CH_HOPPER_EXIT_JAM", false, "2", "10"},
        {8, 14, "CH_CAROUSEL_JAM", true, "4", "10"},
        {49, 1, "CH_RESET_CONTROLLER", true, "OPTO:1", ""},
        {23, 9, "CH_CAROUSEL_JAM", true, "?", "9"},
        {48, 1, "CH_CASH_BOX_REMOVED", false, "", ""},
        {54, 9, "CH_MISSING_HOPPER", false, "5", ""},  // cassette A (5) has no hopper
        {33, 7, "CH_SUPPLY_VOLT_OUTSIDE_UNKNOWN", true, "", ""},
    };
    for (const Row& row : vRows)
    {
        Feed(ExchangeOf(232, "", BytesOf({row.nCode, row.nFault})));
        ASSERT_EQ(1u, m_pRecycler->PendingErrors().size()) << row.nCode << "/" << row.nFault;
        const MMCErrorData& error = m_pRecycler->PendingErrors()[0];
        EXPECT_EQ(row.szKey, error.sErrorDescriptor) << row.nCode << "/" << row.nFault;
        EXPECT_EQ(row.bCritical, error.bCitical) << row.nCode << "/" << row.nFault;
        EXPECT_EQ(row.szParm1, error.sParm1) << row.nCode << "/" << row.nFault;
        EXPECT_EQ(row.szParm2, error.sParm2) << row.nCode << "/" << row.nFault;
    }

    // A new major fault asks once for the log collection; the same fault again does not.
    const int nDumps = m_pRecycler->m_nMajorDumps;
    Feed(ExchangeOf(232, "", BytesOf({23, 2})));
    Feed(ExchangeOf(232, "", BytesOf({23, 2})));
    EXPECT_EQ(nDumps + 1, m_pRecycler->m_nMajorDumps);
    Feed(ExchangeOf(232, "", BytesOf({26, 43})));  // minor
    EXPECT_EQ(nDumps + 1, m_pRecycler->m_nMajorDumps);

    // A code of no known meaning is logged as unknown and recorded as a critical fault
    // without parameters, a major one that asks for the log collection.
    testing::internal::CaptureStdout();
    Feed(ExchangeOf(232, "", BytesOf({5, 1})));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("MMC: Unknown error: 5, 1")) << strOut;
    ASSERT_EQ(1u, m_pRecycler->PendingErrors().size());
    const MMCErrorData& unknown = m_pRecycler->PendingErrors()[0];
    EXPECT_EQ("CH_UNKNOWN_ERROR", unknown.sErrorDescriptor);
    EXPECT_TRUE(unknown.bCitical);
    EXPECT_EQ("", unknown.sParm1);
    EXPECT_EQ("", unknown.sParm2);
    EXPECT_EQ(nDumps + 2, m_pRecycler->m_nMajorDumps);

    // Code 0: the checks passed, the list is emptied. A wrong size changes nothing.
    Feed(ExchangeOf(232, "", BytesOf({0, 0})));
    EXPECT_TRUE(m_pRecycler->PendingErrors().empty());
    Feed(ExchangeOf(232, "", BytesOf({23})));
    EXPECT_TRUE(m_pRecycler->PendingErrors().empty());
}

TEST_F(CoinRecyclerControlTest, TheHardwareStateIsSentOnAChangeOrWhenForcedAndOfflineIsRecordedOnce)
{
    FillTables();
    const auto stateMessages = [this]() {
        std::vector<std::string> vOut;
        for (const std::string& strPost : Posted("HardwareState"))
        {
            if (strPost.rfind("CoinHandler_HardwareStateUpdate:", 0) == 0)
                vOut.push_back(strPost.substr(strPost.find(':') + 1));
        }
        return vOut;
    };
    Thread().m_vSelf.clear();
    m_pRecycler->UpdateHardwareStatus(MoneyControlsCoinRecycler::CoinHandler_OK, false);
    m_pRecycler->UpdateHardwareStatus(MoneyControlsCoinRecycler::CoinHandler_OK, false);
    m_pRecycler->UpdateHardwareStatus(MoneyControlsCoinRecycler::CoinHandler_OK, true);
    m_pRecycler->UpdateHardwareStatus(MoneyControlsCoinRecycler::CoinHandler_TIMEOUT, false);
    m_pRecycler->UpdateHardwareStatus(MoneyControlsCoinRecycler::CoinHandler_SOFTWARE_ERROR, false);
    m_pRecycler->UpdateHardwareStatus(MoneyControlsCoinRecycler::CoinHandler_REFRESH_STATUS, false);
    EXPECT_EQ((std::vector<std::string>{"OK", "OK", "BUSY", "OK", "OK"}), stateMessages());
    // A value the type holds that names no state (one outside its range would be undefined).
    EXPECT_EQ("UNKNOWN", MoneyControlsCoinRecycler::GetHardwareStateString(
                             static_cast<MoneyControlsCoinRecycler::HardwareStatusEnum>(-4)));

    // Offline twice: "OFFLINE" recorded and reported once, the state forced both times.
    m_pRecycler->ResetDeviceResponse();
    m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
    Thread().m_vSelf.clear();
    m_pRecycler->ReportOfflineError();
    m_pRecycler->ReportOfflineError();
    ASSERT_EQ(1u, m_pRecycler->PendingErrors().size());
    EXPECT_EQ("OFFLINE", m_pRecycler->PendingErrors()[0].sErrorDescriptor);
    EXPECT_EQ((std::vector<std::string>{"HARDWARE_ERROR", "HARDWARE_ERROR"}), stateMessages());

    // A pending busy handler reaches the device's list.
    m_pRecycler->ResetDeviceResponse();
    m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
    m_pRecycler->AddDeviceErrorDetail("CH_BUSY");
    m_pRecycler->ReportErrorDetail();
    EXPECT_EQ(1, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
    // ... with the send flag false: the machine's error list has the offline report, not it
    // (an entry already listed is not added again).
    EXPECT_FALSE(m_pManager->AddErrorEntryToList("cm.status.OFFLINE", "Coins", "", "", ""));
    EXPECT_TRUE(m_pManager->AddErrorEntryToList("cm.status.CH_BUSY", "Coins", "", "", ""));
}

TEST_F(CoinRecyclerControlTest, TheLastDispenseErrorIsOnFileOnceSetAndGoneOnceCleared)
{
    // Each change is saved at once: the file read again by a restarted lane has it.
    m_pRecycler->SetLastDispenseError("CH_HOPPER_EXIT_JAM");
    OpenStore();
    EXPECT_EQ("CH_HOPPER_EXIT_JAM", Kept("/LastCoinDispenseError"));
    EXPECT_EQ("CH_HOPPER_EXIT_JAM", m_pRecycler->GetLastDispenseError());
    m_pRecycler->ResetCachedDispenseError();
    OpenStore();
    EXPECT_EQ("", m_pRecycler->GetLastDispenseError());
}

TEST_F(CoinRecyclerControlTest, TotalsAreSentWhenTheyChangedOrWereStaleAndStayRequiredWhileOffline)
{
    // The manager sends the cash hardware totals of a coin and a note device.
    AddDevice("GetNewTestNoteDispenser", "Notes");
    m_pManager->CreateDeviceObjects();
    // No tables: an empty fragment, and totals only when forced.
    EXPECT_EQ("<CashPositionDetail></CashPositionDetail>", m_pRecycler->UpdateRecyclerInformation());
    Thread().m_vSelf.clear();
    m_pRecycler->ReportTotals(false);
    EXPECT_EQ(0u, CountOf(Posted(), "UpdateCashHardwareTotals"));

    FillTables();
    CountersOf(93, {{1, 4}, {2, 6}, {3, 2}});
    Thread().m_vSelf.clear();
    m_pRecycler->ReportTotals(false);
    // 10: hopper 1's 40 (hopper 2 is not counted), cashbox 4 + 6; 50: hopper 3's 25, cashbox 2.
    EXPECT_EQ("10:40:10;50:25:2;", std::string(m_pRecycler->GetCashPositionDetail().c_str()));
    EXPECT_EQ(1u, CountOf(Posted(), "UpdateCashHardwareTotals"));
    EXPECT_FALSE(m_pRecycler->ReportTotalsRequired());

    // Nothing changed and not stale: set again, nothing sent; one hopper changed: sent.
    m_pRecycler->ReportTotals(false);
    EXPECT_EQ(1u, CountOf(Posted(), "UpdateCashHardwareTotals"));
    Hoppers({{3, "GB010A", 24}});
    m_pRecycler->ReportTotals(false);
    EXPECT_EQ(2u, CountOf(Posted(), "UpdateCashHardwareTotals"));

    // The recycler information: one entry per value; levels for a hopper's denomination.
    MMCHopperCashTrackingStruct levels;
    levels.nDenomination = 2;
    levels.nFullLevel = 400;
    levels.nLowLevel = 40;
    std::unique_ptr<XMLDataWrapper> pXML(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    ASSERT_TRUE(pXML->LoadFromXML("<L><DispenserLowLevel><Denomination>10</Denomination><FullLevel>400</FullLevel>"
                                  "<LowLevel>40</LowLevel></DispenserLowLevel></L>"));
    ASSERT_TRUE(pXML->LoadNodeList("//DispenserLowLevel", TRUE));
    m_pRecycler->UpdateCoinDeviceSoftwareThresholds(pXML.get());
    EXPECT_EQ("<CashPositionDetail>"
              "<Entry><Denomination>10</Denomination><Count>0</Count><RejectCount>0</RejectCount>"
              "<MaxCount>400</MaxCount><LowLevel>40</LowLevel></Entry>"
              "<Entry><Denomination>50</Denomination><Count>0</Count><RejectCount>0</RejectCount>"
              "<MaxCount>0</MaxCount><LowLevel>0</LowLevel></Entry>"
              "</CashPositionDetail>",
              std::string(m_pRecycler->UpdateRecyclerInformation().c_str()));

    // Offline: the offline report instead of requests; the request stays remembered.
    m_pRecycler->SetPortOffline(true);
    m_pRecycler->RequestDeviceManagedTotals();
    EXPECT_TRUE(m_pRecycler->ReportTotalsRequired());
    EXPECT_FALSE(m_pRecycler->StaleTotals());
    EXPECT_TRUE(Asked().empty());
    ASSERT_EQ(1u, m_pRecycler->PendingErrors().size());
    EXPECT_EQ("OFFLINE", m_pRecycler->PendingErrors()[0].sErrorDescriptor);

    // Online: stale, the cashbox counts and hopper balances asked for; the last balance
    // reports the totals.
    m_pRecycler->SetPortOffline(false);
    m_pRecycler->RequestDeviceManagedTotals();
    EXPECT_TRUE(m_pRecycler->StaleTotals());
    const std::vector<std::string> vAsked = Asked();
    EXPECT_TRUE(Contains(vAsked, "86 93 1") && Contains(vAsked, "119 3")) << testing::PrintToString(vAsked);
    m_pRecycler->EmptyQueue();
    const size_t nSent = CountOf(Posted(), "UpdateCashHardwareTotals");
    Hoppers({{1, "GB002A", 40}, {2, "GB002A", 7}, {3, "GB010A", 24}});
    EXPECT_EQ(nSent + 1, CountOf(Posted(), "UpdateCashHardwareTotals"));
    EXPECT_FALSE(m_pRecycler->ReportTotalsRequired());
    EXPECT_FALSE(m_pRecycler->StaleTotals());
}

TEST_F(CoinRecyclerControlTest, LampCommandsAreConvertedAndOutOfRangeOnesAreRefusedWithoutASend)
{
    FillTables();
    struct Row
    {
        int nLamp;
        int nCommand;
        const char* szAsked;  // "" refused
    };
    const std::vector<Row> vRows{{1, 0, "151 1 1"},   {2, 1, "151 2 2"},  {3, 100, "151 3 10"}, {1, 2500, "151 1 250"},
                                 {1, 2, ""},          {1, 99, ""},        {1, 2501, ""},        {0, 1, ""},
                                 {4, 1, ""}};
    for (const Row& row : vRows)
    {
        m_pRecycler->EmptyQueue();
        Feed(ExchangeOf(254, "", ""));
        Asked();
        ParameterList params;
        params.Add(static_cast<long>(row.nLamp), "LampNumber");
        params.Add(static_cast<long>(row.nCommand), "LampControl");
        const bool bSent = row.szAsked[0] != '\0';
        EXPECT_EQ(bSent ? 1 : 0, m_pRecycler->LampControl(&params, false)) << row.nLamp << "/" << row.nCommand;
        EXPECT_EQ(bSent ? std::vector<std::string>{row.szAsked} : std::vector<std::string>{}, Asked())
            << row.nLamp << "/" << row.nCommand;
    }
    // The acknowledged command is not sent again; missing parameters are refused.
    Feed(ExchangeOf(151, BytesOf({2, 2}), ""));
    ParameterList again;
    again.Add(2L, "LampNumber");
    again.Add(1L, "LampControl");
    EXPECT_EQ(0, m_pRecycler->LampControl(&again, false));
    ParameterList missing;
    missing.Add(2L, "LampNumber");
    EXPECT_EQ(0, m_pRecycler->LampControl(&missing, true));
    EXPECT_EQ(1, m_pRecycler->LampControl(&again, true));
    EXPECT_TRUE(Asked().empty());
}

TEST_F(CoinRecyclerControlTest, CashHardwareCommandsZeroOrAddCountsAndAskForTheInventory)
{
    FillTables();
    const auto inventoryAsked = [](const std::vector<std::string>& vAsked) { return Contains(vAsked, "119 1"); };

    // Denomination 0: every hopper zeroed, the cashbox counter cleared, the inventory asked.
    EXPECT_EQ(1, m_pRecycler->ProcessCashHardwareCommand(
                     "PickupCash_MoneycontrolsRecycler",
                     "<CashTrackingAction><Denomination>0</Denomination></CashTrackingAction>"));
    std::vector<std::string> vAsked = Asked();
    for (const char* szExpected : {"87 35 0", "120 1 0 0", "120 3 0 0"})
        EXPECT_TRUE(Contains(vAsked, szExpected)) << szExpected << " " << testing::PrintToString(vAsked);
    EXPECT_TRUE(inventoryAsked(vAsked)) << testing::PrintToString(vAsked);
    EXPECT_TRUE(m_pRecycler->StaleTotals());
    m_pRecycler->EmptyQueue();
    Feed(ExchangeOf(254, "", ""));
    Asked();

    // A known denomination (50 lane units = 10): only its hopper, no inventory.
    EXPECT_EQ(1, m_pRecycler->ProcessCashHardwareCommand(
                     "PickupCash_MoneycontrolsRecycler",
                     "<CashTrackingAction><Denomination>50</Denomination></CashTrackingAction>"));
    EXPECT_EQ((std::vector<std::string>{"120 3 0 0"}), Asked());
    EXPECT_EQ(0, m_pRecycler->FindHopperbyNumber(3).iInventory);
    m_pRecycler->EmptyQueue();
    Feed(ExchangeOf(254, "", ""));

    // Coins added to a hopper: its count plus the added; an unknown value answers 0 and
    // still asks for the inventory.
    EXPECT_EQ(1, m_pRecycler->ProcessCashHardwareCommand(
                     "AddCoins_MoneycontrolsRecycler",
                     "<CashTrackingAction><AddDetailList><Entry><Denomination>10</Denomination><Count>5</Count>"
                     "</Entry></AddDetailList></CashTrackingAction>"));
    vAsked = Asked();
    EXPECT_TRUE(Contains(vAsked, "120 1 45 0")) << testing::PrintToString(vAsked);
    m_pRecycler->EmptyQueue();
    Feed(ExchangeOf(254, "", ""));
    EXPECT_EQ(0, m_pRecycler->ProcessCashHardwareCommand(
                     "AddCoins_MoneycontrolsRecycler",
                     "<CashTrackingAction><AddDetailList><Entry><Denomination>35</Denomination><Count>5</Count>"
                     "</Entry></AddDetailList></CashTrackingAction>"));
    vAsked = Asked();
    EXPECT_FALSE(Contains(vAsked, "120 1 45 0"));
    EXPECT_TRUE(inventoryAsked(vAsked)) << testing::PrintToString(vAsked);

    EXPECT_EQ(0, m_pRecycler->ProcessCashHardwareCommand("NoSuchCommand", ""));
    EXPECT_EQ(1, m_pRecycler->ProcessCashHardwareCommand("ResetCoinHandler_MoneycontrolsRecycler", ""));
    EXPECT_EQ((std::vector<std::string>{"1"}), Asked());
}

TEST_F(CoinRecyclerControlTest, ThePurgeTimerGivesUpWaitingForTheCarouselOnTheEleventhTick)
{
    FillTables();
    m_pRecycler->RequestRecyclerPurgeCarousel();
    EXPECT_EQ((std::vector<std::string>{"125 0 0 0 0", "123"}), Asked());
    EXPECT_TRUE(m_pRecycler->WaitingForCarousel());
    for (int nTick = 1; nTick <= 10; ++nTick)
    {
        m_pRecycler->EmptyQueue();
        Feed(ExchangeOf(254, "", ""));
        Timer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER);
        EXPECT_TRUE(m_pRecycler->WaitingForCarousel()) << nTick;
        EXPECT_FALSE(Contains(Asked(), "119 1")) << nTick;
    }
    m_pRecycler->EmptyQueue();
    Feed(ExchangeOf(254, "", ""));
    Asked();
    Timer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER);
    EXPECT_FALSE(m_pRecycler->WaitingForCarousel());
    // With the carousel given up on and the belts still, the inventory follows.
    EXPECT_TRUE(Contains(Asked(), "119 1"));
}

} // namespace
} // namespace CoinRecyclerTesting
