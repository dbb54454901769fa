// The coin recycler's activity register, money-in, inhibit, payout verification, audit
// counter and manifest replies on an unstarted cash thread with the coin map at factor 5
// (largest payout 100) and a real "PersistedCashData" file: what each reply tenders, books
// and sets, what a restarted recycler takes up from the file, and what a failed save keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CoinRecycler/CoinRecyclerMoneyFixture.h"
#include "StatusDetailType.h"

namespace CoinRecyclerTesting
{
namespace
{

const std::vector<std::tuple<int, std::string, int>> kSixHoppers{{1, "GB001A", 100}, {2, "GB002A", 100},
                                                                  {3, "GB005A", 80},  {4, "GB010A", 80},
                                                                  {5, "GB020A", 60},  {6, "GB050A", 60}};

bool HasTimer(const std::vector<std::string>& vTimers, const std::string& strEntry)
{
    return std::find(vTimers.begin(), vTimers.end(), strEntry) != vTimers.end();
}

TEST_F(CoinRecyclerMoneyTest, TheActivityRegisterDrivesStatusPollingAndThePayoutsEnd)
{
    // Hoppers for the enabled cassettes A, B and E.
    Hoppers({{1, "GB001A", 10}, {2, "GB002A", 10}, {3, "GB050A", 10}});
    EXPECT_EQ("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", EndStartUp(7));
    m_pRecycler->EmptyQueue();

    // Idle, nothing changed, no status asked: no event, OK, the next poll in 5 s.
    Thread().m_vTimers.clear();
    EXPECT_EQ("", Feed(ExchangeOf(123, "", BytesOf({0, 0}))));
    EXPECT_EQ(MoneyControlsCoinRecycler::CoinHandler_OK, m_pRecycler->HardwareStatus());
    EXPECT_TRUE(HasTimer(Thread().m_vTimers, "SET 2002 5000"));
    EXPECT_TRUE(m_pRecycler->PendingErrors().empty());

    // Changed registers: a status answer; a running belt is busy.
    EXPECT_EQ("EVT_DEVICE_STATUS", Feed(ExchangeOf(123, "", BytesOf({2, 0}))));
    EXPECT_EQ(MoneyControlsCoinRecycler::CoinHandler_BUSY, m_pRecycler->HardwareStatus());
    EXPECT_EQ("", Feed(ExchangeOf(123, "", BytesOf({2, 0}))));
    // A reply of the wrong size changes nothing.
    EXPECT_EQ("", Feed(ExchangeOf(123, "", BytesOf({0}))));
    EXPECT_EQ(MoneyControlsCoinRecycler::CoinHandler_BUSY, m_pRecycler->HardwareStatus());

    // A payout: its acknowledgement polls every 500 ms while the device pays; the first
    // reply without the paying-out bit ends it and asks for the verification.
    Thread().m_vTimers.clear();
    Feed(ExchangeOf(125, LittleEndian4(3), ""));
    EXPECT_TRUE(HasTimer(Thread().m_vTimers, "SET 2002 500"));
    Thread().m_vTimers.clear();
    Feed(ExchangeOf(123, "", BytesOf({8, 0})));
    EXPECT_TRUE(HasTimer(Thread().m_vTimers, "SET 2002 500"));
    EXPECT_TRUE(m_pRecycler->IsDispenseDetailPending());
    EXPECT_TRUE(Queued().empty());
    // The end of the payout asks for the hoppers' payout counters and the verification.
    Feed(ExchangeOf(123, "", BytesOf({0, 0})));
    EXPECT_EQ((std::vector<std::string>{"86 80 1", "86 80 2", "86 80 3", "124"}), Queued());

    // A hopper missing for an enabled cassette is reported when the device is idle.
    m_pRecycler->EmptyQueue();
    m_pRecycler->InitializeLocalData();
    Hoppers({{1, "GB001A", 10}, {2, "GB002A", 10}});
    EndStartUp(8);
    m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
    EXPECT_EQ("EVT_DEVICE_STATUS", Feed(ExchangeOf(123, "", BytesOf({0, 0}))));
    ASSERT_EQ(1u, m_pRecycler->PendingErrors().size());
    EXPECT_EQ("CH_MISSING_HOPPER", m_pRecycler->PendingErrors()[0].sErrorDescriptor);
    EXPECT_EQ("250", m_pRecycler->PendingErrors()[0].sParm1);
    EXPECT_EQ(MoneyControlsCoinRecycler::CoinHandler_HARDWARE_ERROR, m_pRecycler->HardwareStatus());

    // A hopper set that changed sends the recycler through its start-up again.
    Feed(ExchangeOf(123, "", BytesOf({0, 2})));
    EXPECT_TRUE(m_pRecycler->IsInitializing());
    EXPECT_TRUE(m_pRecycler->HopperTable().empty());
}

TEST_F(CoinRecyclerMoneyTest, ADeviceStillInitialisingDuringTheStartUpIsPolledAndTheStartUpRunsOnceMore)
{
    Thread().m_vTimers.clear();
    for (int n = 0; n < 3; ++n)
    {
        m_pRecycler->AddQueueCommand(246, nullptr, 0, false, 0, false);
        EXPECT_EQ("", Feed(ExchangeOf(123, "", BytesOf({64, 0}))));
        EXPECT_TRUE(m_pRecycler->QueuedCommands().empty());
    }
    EXPECT_EQ(3, std::count(Thread().m_vTimers.begin(), Thread().m_vTimers.end(), "SET 2002 200"));
    // The first reply without the bit queues the start-up again, once.
    Feed(ExchangeOf(123, "", BytesOf({0, 0})));
    const size_t nStartUp = m_pRecycler->QueuedCommands().size();
    EXPECT_EQ(42u, nStartUp);
    Feed(ExchangeOf(123, "", BytesOf({0, 0})));
    EXPECT_EQ(nStartUp, m_pRecycler->QueuedCommands().size());
}

TEST_F(CoinRecyclerMoneyTest, MoneyInTotalsAreTenderedByTheirStepAtTheReportFactorAndImplausibleStepsAreNot)
{
    EndStartUp(0);
    struct Step
    {
        unsigned int nTotal;
        const char* szTender;  // "" none
        const char* szError;   // "" none
    };
    // Largest payout 100: a step worth 300 or more is no coin.
    const std::vector<Step> vSteps{
        {10, "50", ""},    {15, "25", ""}, {15, "", ""}, {75, "", "CH_INVALID_COIN_ACCEPTED"},
        {134, "295", ""},  {20, "", "CH_INVALID_COIN_ACCEPTED"},  // below the last: wraps, tenders nothing
        {21, "5", ""},
    };
    size_t nTenders = 0;
    for (const Step& step : vSteps)
    {
        SCOPED_TRACE(step.nTotal);
        m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
        Feed(ExchangeOf(128, "", LittleEndian4(step.nTotal)));
        BookTenders();
        const std::vector<std::string> vTenders = m_vBooked;
        if (*step.szTender != '\0')
        {
            ASSERT_EQ(nTenders + 1, vTenders.size());
            EXPECT_EQ(step.szTender, vTenders.back());
            ++nTenders;
        }
        else
        {
            EXPECT_EQ(nTenders, vTenders.size());
        }
        const bool bError = m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength() > 0;
        EXPECT_EQ(*step.szError != '\0', bError);
        if (bError)
        {
            EXPECT_EQ(step.szError, m_pRecycler->GetDeviceErrorList()->GetStatusDetail(0)->GetStatus());
        }
        // The total taken is on file, with the tender's booking or, refused, at once.
        EXPECT_EQ(std::to_string(step.nTotal), Kept("/CoinRecyclerMoneyIn"));
        EXPECT_EQ(step.nTotal, m_pRecycler->LastAcceptedAmount());
    }
    // A short reply reads nothing.
    Feed(ExchangeOf(128, "", BytesOf({99, 0})));
    EXPECT_EQ(21u, m_pRecycler->LastAcceptedAmount());
    // The clear-money-counter acknowledgement starts the count at 0, on file too.
    Feed(ExchangeOf(126, "", ""));
    EXPECT_EQ("0", Kept("/CoinRecyclerMoneyIn"));
    Feed(ExchangeOf(128, "", LittleEndian4(2)));
    BookTenders();
    EXPECT_EQ("10", m_vBooked.back());
    EXPECT_EQ("2", Kept("/CoinRecyclerMoneyIn"));
}

TEST_F(CoinRecyclerMoneyTest, ARestartedRecyclerTendersWhatCameInMeanwhileOnceFromTheTotalOnFile)
{
    EndStartUp(0);
    Feed(ExchangeOf(128, "", LittleEndian4(10)));
    BookTenders();
    Feed(ExchangeOf(128, "", LittleEndian4(15)));
    BookTenders();
    ASSERT_EQ((std::vector<std::string>{"50", "25"}), m_vBooked);
    // Killed after the device counted 17 and the tender of 2 was posted, before it was booked.
    Feed(ExchangeOf(128, "", LittleEndian4(17)));
    EXPECT_EQ("15", Kept("/CoinRecyclerMoneyIn"));

    // The lane goes down; the file is read again by the next one; the total moved to 20.
    Thread().m_vSelf.clear();
    m_vBooked.clear();
    OpenStore();
    MakeRecycler("USD");
    EXPECT_EQ(15u, m_pRecycler->LastAcceptedAmount());
    EndStartUp(0);
    Feed(ExchangeOf(128, "", LittleEndian4(20)));
    BookTenders();
    Feed(ExchangeOf(128, "", LittleEndian4(20)));
    BookTenders();
    EXPECT_EQ((std::vector<std::string>{"25"}), m_vBooked);
    EXPECT_EQ("20", Kept("/CoinRecyclerMoneyIn"));
    EXPECT_EQ(0, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
}

TEST_F(CoinRecyclerMoneyTest, ATenderWhoseBookingCannotBeSavedKeepsNeitherItNorItsTotalAndIsTenderedAgain)
{
    EndStartUp(0);
    Feed(ExchangeOf(128, "", LittleEndian4(10)));
    BookTenders();
    const std::string strBefore = FileText(m_file);
    Feed(ExchangeOf(128, "", LittleEndian4(13)));
    Feed(ExchangeOf(128, "", LittleEndian4(14)));
    {
        // Both bookings fail: the file keeps 10.
        CashTesting::FileSizeLimit limit(16);
        BookTenders();
    }
    EXPECT_EQ((std::vector<std::string>{"50"}), m_vBooked);
    EXPECT_EQ(strBefore, FileText(m_file));
    EXPECT_EQ(10u, m_pRecycler->LastAcceptedAmount());
    // The device still counts 14: the next reply tenders the whole step once.
    Feed(ExchangeOf(128, "", LittleEndian4(14)));
    BookTenders();
    Feed(ExchangeOf(128, "", LittleEndian4(14)));
    BookTenders();
    EXPECT_EQ((std::vector<std::string>{"50", "20"}), m_vBooked);
    EXPECT_EQ("14", Kept("/CoinRecyclerMoneyIn"));
}

TEST_F(CoinRecyclerMoneyTest, ThePayoutVerificationChecksTheEventCounterAndReportsThePaidValue)
{
    struct Case
    {
        const char* szName;
        int nLast;
        int nEvent;
        bool bFailed;
        long lValue;
    };
    // 12 units paid at factor 5.
    const std::vector<Case> vCases{
        {"next event", 7, 8, false, 60},          {"an event skipped", 7, 10, true, 60},
        {"255 then 1", 255, 1, false, 60},        {"255 then 0", 255, 0, false, 60},
        {"255 then 5", 255, 5, true, 0},          {"power event since", 3, 0, false, 60},
        {"the same event again", 9, 9, true, 60},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.szName);
        m_pRecycler->InitializeLocalData();
        m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
        m_pRecycler->ClearGetLastDispenseError();
        Hoppers({{1, "GB001A", 10}});
        EndStartUp(c.nLast);
        m_pRecycler->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
        m_pRecycler->EmptyQueue();
        const zelkString sEvent = Feed(ExchangeOf(124, "", VerifyReply(c.nEvent, 12)));
        EXPECT_EQ(c.lValue, m_pRecycler->DispensedValue());
        if (c.bFailed)
        {
            EXPECT_EQ("EVT_DEVICE_STATUS", sEvent);
            ASSERT_EQ(1, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
            EXPECT_EQ("DISPENSE_FAILED", m_pRecycler->GetDeviceErrorList()->GetStatusDetail(0)->GetStatus());
            EXPECT_EQ("DISPENSE_FAILED", m_pRecycler->GetLastDispenseError());
            EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR,
                      m_pRecycler->GetDispenserState().Value());
        }
        else
        {
            EXPECT_EQ("EVT_DISPENSE_RESPONSE", sEvent);
            EXPECT_EQ(0, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
            EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE,
                      m_pRecycler->GetDispenserState().Value());
        }
        // The hoppers' payout counters are asked for; the event counter is taken, failed or not.
        EXPECT_EQ((std::vector<std::string>{"86 80 1"}), Queued());
        m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
        m_pRecycler->ClearGetLastDispenseError();
        EXPECT_EQ("EVT_DISPENSE_RESPONSE", Feed(ExchangeOf(124, "", VerifyReply((c.nEvent + 1) % 256, 12))));
    }

    // A reply of 8 bytes changes nothing.
    m_pRecycler->EmptyQueue();
    EXPECT_EQ("", Feed(ExchangeOf(124, "", std::string(8, '\x01'))));
    EXPECT_TRUE(Queued().empty());
}

TEST_F(CoinRecyclerMoneyTest, HopperPayoutCountersBookTheCoinsPaidOnceAndARestartTakesThemUpFromTheFile)
{
    Hoppers(kSixHoppers);
    // The start-up's counters are the baseline: hopper 2 has paid 40 coins in its life.
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(40)));
    EXPECT_EQ(40u, m_pRecycler->FindHopperbyNumber(2).nCoinsDispensed);
    EXPECT_EQ("40", Kept("/CoinRecyclerHopperPayout/Hopper2"));
    EndStartUp(3);
    m_pRecycler->SetDispenseDetailPending(true);

    // 43 after 40: 3 coins of 10 (2 units at factor 5); not the last hopper: a status answer.
    EXPECT_EQ("EVT_DEVICE_STATUS", Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(43))));
    EXPECT_EQ("10:3:0;", m_pRecycler->GetDispensedDetail());
    EXPECT_EQ(97, m_pRecycler->FindHopperbyNumber(2).iInventory);
    EXPECT_EQ(43u, m_pRecycler->FindHopperbyNumber(2).nCoinsDispensed);
    // The same counter again books nothing; a hopper not in the table changes nothing.
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(43)));
    Feed(ExchangeOf(86, BytesOf({80, 7}), LittleEndian4(5)));
    Feed(ExchangeOf(86, BytesOf({80, 2}), BytesOf({50, 0, 0})));
    EXPECT_EQ("10:3:0;", m_pRecycler->GetDispensedDetail());
    // The last hopper's counter reports the detail.
    EXPECT_EQ("EVT_DISPENSE_DETAIL_RECEIVED", Feed(ExchangeOf(86, BytesOf({80, 6}), LittleEndian4(0))));
    EXPECT_FALSE(m_pRecycler->IsDispenseDetailPending());
    // Until the dispense result that carries the detail is booked, the file keeps 40.
    EXPECT_EQ("40", Kept("/CoinRecyclerHopperPayout/Hopper2"));

    // Killed before that booking: the restarted recycler keeps 40 as its baseline, so the
    // next pass books the 3 coins again (they never reached the books), and the 2 paid
    // since, once.
    OpenStore();
    MakeRecycler("USD");
    Hoppers(kSixHoppers);
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(45)));
    EXPECT_EQ(40u, m_pRecycler->FindHopperbyNumber(2).nCoinsDispensed);
    EndStartUp(4);
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(45)));
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(45)));
    EXPECT_EQ("10:5:0;", m_pRecycler->GetDispensedDetail());

    // A result whose booking cannot be saved keeps nothing: the counter stays 40 on file,
    // the detail is dropped and the next pass books the coins again.
    {
        m_pManager->FailDispense(CashMachineStates::CMC_IDLE,
                                 CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
        CashTesting::FileSizeLimit limit(16);
        BookTenders();
    }
    EXPECT_EQ("40", Kept("/CoinRecyclerHopperPayout/Hopper2"));
    EXPECT_EQ("", m_pRecycler->GetDispensedDetail());
    EXPECT_EQ(40u, m_pRecycler->FindHopperbyNumber(2).nCoinsDispensed);
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(46)));
    EXPECT_EQ("10:6:0;", m_pRecycler->GetDispensedDetail());

    // Booked with the result: the counter is on file in the same save.
    m_pManager->FailDispense(CashMachineStates::CMC_IDLE, CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    BookTenders();
    EXPECT_EQ("46", Kept("/CoinRecyclerHopperPayout/Hopper2"));
    OpenStore();
    MakeRecycler("USD");
    Hoppers(kSixHoppers);
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(46)));
    EndStartUp(5);
    Feed(ExchangeOf(86, BytesOf({80, 2}), LittleEndian4(46)));
    EXPECT_EQ("", m_pRecycler->GetDispensedDetail());
}

TEST_F(CoinRecyclerMoneyTest, CoinCountersAndManifestsFillTheirRowsAndUnknownNumbersChangeNothing)
{
    Feed(ExchangeOf(184, BytesOf({1}), "GB001A"));
    Feed(ExchangeOf(184, BytesOf({2}), "GB002A"));
    Hoppers({{1, "GB001A", 10}, {2, "GB002A", 10}});
    Feed(ExchangeOf(86, BytesOf({93, 2}), LittleEndian4(17)));
    Feed(ExchangeOf(86, BytesOf({70, 1}), LittleEndian4(70000)));
    Feed(ExchangeOf(86, BytesOf({93, 9}), LittleEndian4(5)));
    EXPECT_EQ(17, m_pRecycler->FindCoinIDbyNumber(2).iCashboxInventory);
    EXPECT_EQ(70000, m_pRecycler->FindCoinIDbyNumber(1).iLastNumberAccepted);
    EXPECT_EQ(2u, m_pRecycler->CoinTable().size());

    struct Item
    {
        int nPosition;
        int nItem;
        std::string strReply;
    };
    for (const Item& item : std::vector<Item>{{3, 7, "1p COIN"},
                                              {3, 8, BytesOf({0xF4, 0x01})},
                                              {4, 8, BytesOf({0xF4})},
                                              {3, 5, BytesOf({1, 2, 3})},
                                              {3, 1, "HP-1.0"},
                                              {2, 12, "AC0003"},
                                              {2, 9, "BL1.2"},
                                              {2, 5, BytesOf({3, 2, 1})},
                                              {9, 7, "NOBODY"}})
        Feed(ExchangeOf(84, BytesOf({item.nPosition, item.nItem}), item.strReply));
    const MMCHopperData one = m_pRecycler->FindHopperbyNumber(1);
    EXPECT_EQ("1p COIN", one.sHopperDenomination);
    EXPECT_EQ(500, one.iCapacity);
    EXPECT_EQ(197121, one.iSerialNumber);
    EXPECT_EQ("HP-1.0", one.sFirmware);
    EXPECT_EQ(0, m_pRecycler->FindHopperbyNumber(2).iCapacity);
    EXPECT_EQ("AC0003", m_pRecycler->DeviceInfo().sAcceptorBuildCode);
    EXPECT_EQ("BL1.2", m_pRecycler->DeviceInfo().sBootLoaderFirmware);
    EXPECT_EQ(0x010203, m_pRecycler->DeviceInfo().iAcceptorSerialNumber);
    EXPECT_EQ(2u, m_pRecycler->HopperTable().size());

    // The level sensors, collected as version information: level byte 3 is both, so "HIGH".
    m_pRecycler->RequestVersionInfo();
    Feed(ExchangeOf(84, BytesOf({3, 6}), BytesOf({3})));
    Feed(ExchangeOf(84, BytesOf({4, 6}), BytesOf({1})));
    EXPECT_TRUE(m_pRecycler->FindHopperbyNumber(1).bHigh);
    EXPECT_TRUE(m_pRecycler->FindHopperbyNumber(1).bLow);
    const std::string strVersion = m_pRecycler->GetFormattedVersionString().c_str();
    EXPECT_NE(std::string::npos, strVersion.find("Hopper-1-Level:HIGH")) << strVersion;
    EXPECT_NE(std::string::npos, strVersion.find("Hopper-2-Level:LOW")) << strVersion;
}

TEST_F(CoinRecyclerMoneyTest, TheInhibitStateFollowsTheMasks)
{
    EndStartUp(0);
    EXPECT_EQ("EVT_DEVICE_STATUS", Feed(ExchangeOf(230, "", BytesOf({0xFF, 0}))));
    EXPECT_TRUE(m_pRecycler->GetAcceptorDeviceEnabled());
    EXPECT_EQ("", Feed(ExchangeOf(230, "", BytesOf({0xFF, 0}))));
    EXPECT_EQ("", Feed(ExchangeOf(230, "", BytesOf({0}))));
    EXPECT_TRUE(m_pRecycler->GetAcceptorDeviceEnabled());
    EXPECT_EQ("EVT_DEVICE_STATUS", Feed(ExchangeOf(230, "", BytesOf({0, 0}))));
    EXPECT_FALSE(m_pRecycler->GetAcceptorDeviceEnabled());
}

} // namespace
} // namespace CoinRecyclerTesting
