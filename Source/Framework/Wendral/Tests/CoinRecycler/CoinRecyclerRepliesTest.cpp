// The coin recycler's reply processing on an unstarted cash device thread: the
// identification replies, the text rule, a firmware marked "B1", an unknown request
// header, and exchanges whose bytes do not cover their own counts.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "CoinRecycler/CoinRecyclerFixture.h"
#include "StatusDetailType.h"

namespace CoinRecyclerTesting
{
namespace
{

// Feeds hand-built exchanges, each a request with its reply, into a recycler and checks the state
// that the reply handlers leave. The request header picks the handler, which fills the device
// information or moves the start-up on. That state lasts from one exchange to the next, so their
// order counts, and InitializeLocalData takes the recycler back to its start. The tests go from
// well-formed replies through a firmware error and an unknown header to exchanges cut short. The
// parsing of coin identifiers is checked apart, as it needs no recycler.
TEST_F(CoinRecyclerTest, IdentificationRepliesFillTheDeviceInformation)
{
    struct Case
    {
        const char* szName;
        std::string strExchange;
        std::function<bool(const MoneyControlsCoinRecycler&)> check;
    };
    const std::string str255(255, 'Z');
    // The cases share one recycler and run in this order, as some lean on the one before. The
    // 2-byte serial number must leave 197121 in place, and the empty text must replace the earlier
    // "CR". The serial number comes low byte first: 1 + 2 * 256 + 3 * 65536 = 197121.
    const std::vector<Case> vCases{
        {"manufacturer", ExchangeOf(246, "", "MCL"), [](auto& r) { return r.DeviceInfo().sManufactureID == "MCL"; }},
        {"category", ExchangeOf(245, "", "Payout"),
         [](auto& r) { return r.DeviceInfo().sEquipmentCategoryID == "Payout"; }},
        {"product", ExchangeOf(244, "", "SCH3E"), [](auto& r) { return r.DeviceInfo().sProductCode == "SCH3E"; }},
        {"build", ExchangeOf(192, "", "CR0017"), [](auto& r) { return r.DeviceInfo().sBuildCode == "CR0017"; }},
        {"text of 3 bytes", ExchangeOf(241, "", "ABC"),
         [](auto& r) { return r.DeviceInfo().sSoftwareRevision == "ABC"; }},
        {"text ends at a zero byte", ExchangeOf(241, "", std::string("CR\0XY", 5)),
         [](auto& r) { return r.DeviceInfo().sSoftwareRevision == "CR"; }},
        {"text of 255 bytes is empty", ExchangeOf(241, "", str255),
         [](auto& r) { return r.DeviceInfo().sSoftwareRevision.empty(); }},
        {"serial number", ExchangeOf(242, "", BytesOf({1, 2, 3})),
         [](auto& r) { return r.DeviceInfo().nSerialNumber == 197121u; }},
        {"serial number of 2 bytes is not taken", ExchangeOf(242, "", BytesOf({9, 9})),
         [](auto& r) { return r.DeviceInfo().nSerialNumber == 197121u; }},
        {"variable set of a recycler", ExchangeOf(247, "", BytesOf({0, 6, 0, 1})),
         [](auto& r) {
             // The second byte gives the number of hoppers and the last one marks a recycler. With
             // that mark set, the unit cannot cash by multipath.
             return r.DeviceInfo().iMaxHoppers == 6 && r.DeviceInfo().bRecycler && !r.CanCashMultipath();
         }},
        {"variable set of 3 bytes is not taken", ExchangeOf(247, "", BytesOf({0, 4, 0})),
         [](auto& r) { return r.DeviceInfo().iMaxHoppers == 6 && r.DeviceInfo().bRecycler; }},
        {"variable set of a plain hopper unit", ExchangeOf(247, "", BytesOf({0, 4, 0, 0})),
         [](auto& r) {
             return r.DeviceInfo().iMaxHoppers == 4 && !r.DeviceInfo().bRecycler && r.CanCashMultipath();
         }},
        {"comm revision", ExchangeOf(4, "", BytesOf({1, 4, 2})),
         [](auto& r) {
             const MMCCommRevision& rev = r.DeviceInfo().stCommRevision;
             return rev.iCCTalkLevel == 1 && rev.iMajorRevision == 4 && rev.iMinorRevision == 2;
         }},
        {"clock", ExchangeOf(115, "", BytesOf({0x00, 0xF1, 0x53, 0x65})),
         [](auto& r) {
             // The reply has its lowest byte first, so 00 F1 53 65 reads as 0x6553F100. The
             // expected text is made in the local time zone, so the check does not depend on where
             // it runs.
             const time_t tClock = 0x6553F100;
             struct tm local = {};
             char szText[64] = {};
             localtime_r(&tClock, &local);
             std::strftime(szText, sizeof(szText), "%a %b %d %H:%M:%S %Y\n", &local);
             return r.DeviceTime() == szText;
         }},
        {"lamp 2 acknowledged with control 3", ExchangeOf(151, BytesOf({2, 3}), ""),
         [](auto& r) { return r.LampStates().iLamp2 == 2 && r.LampStates().iLamp1 == -1; }},
    };
    for (const Case& c : vCases)
    {
        EXPECT_EQ("", Feed(c.strExchange)) << c.szName;
        EXPECT_TRUE(c.check(*m_pRecycler)) << c.szName;
    }
    // None of these replies ends the start-up. The software revision is empty by the time the comm
    // revision arrives, so there is no "B1" in it to raise the firmware error.
    EXPECT_TRUE(m_pRecycler->IsInitializing());
    EXPECT_FALSE(m_pRecycler->IsFatalError());
}

TEST(CoinRecyclerIdentifierTest, TheValueCodeOfAnIdentifierReadsKAsThousands)
{
    // The value is in the three characters after the first two, with a K where the thousands end:
    // 1K0 is 1000, 2K5 is 2500 and 20K is 20000. An identifier without them gives 0.
    const std::vector<std::pair<const char*, int>> vCases{
        {"GB050A", 50}, {"GB1K0A", 1000}, {"GB20KA", 20000}, {"GB2K5A", 2500}, {"GB100A", 100}, {"GB", 0}, {"", 0}};
    for (const auto& c : vCases)
        EXPECT_EQ(c.second, MoneyControlsCoinRecycler::ValueFromIdentifier(c.first)) << c.first;
}

// The revision text has to be fed before the comm revision, whose reply brings the error. The mark
// counts anywhere in the text, as "CR-B1.00" and a bare "B1" show.
TEST_F(CoinRecyclerTest, AControllerRevisionMarkedB1EndsTheStartUpAtTheCommRevisionWithAFirmwareError)
{
    struct Case
    {
        const char* szRevision;
        bool bEnds;
    };
    for (const Case& c : {Case{"CR-B1.00", true}, Case{"CR-C2.01", false}, Case{"B1", true}})
    {
        SCOPED_TRACE(c.szRevision);
        m_pRecycler->InitializeLocalData();
        // Clears the error list as well, so that the single entry expected below is this case's
        // own.
        m_pRecycler->GetDeviceErrorList()->ResetDataMembers();
        m_pRecycler->SetHardwarePortOffline(false);
        Feed(ExchangeOf(241, "", c.szRevision));
        // The capture covers the second reply alone and ends before the first check, so an early
        // exit cannot leave it running.
        testing::internal::CaptureStdout();
        const zelkString sEvent = Feed(ExchangeOf(4, "", BytesOf({1, 4, 2})));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.bEnds, ThreadTreeTesting::HasLine(strOut, {"MMC: Return CAD_COIN_DISPENSER_MODEL_IDENTIFIED"}));
        if (!c.bEnds)
        {
            EXPECT_EQ("", sEvent);
            EXPECT_TRUE(m_pRecycler->IsInitializing());
            EXPECT_TRUE(m_pRecycler->PendingErrors().empty());
            continue;
        }
        // The handler names the model identified; the firmware error it adds is reported at
        // once by the reply's tail, whose status event then stands for both.
        EXPECT_EQ("EVT_DEVICE_STATUS", sEvent);
        ASSERT_EQ(1, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
        EXPECT_EQ("CH_FWE_UNKNOWN", m_pRecycler->GetDeviceErrorList()->GetStatusDetail(0)->GetStatus());
        EXPECT_FALSE(m_pRecycler->IsInitializing());
        EXPECT_TRUE(m_pRecycler->GetDeviceInitialized());
        // The start-up stops here, with no request for a further step left waiting.
        EXPECT_TRUE(m_pRecycler->QueuedCommands().empty());
        ASSERT_EQ(1u, m_pRecycler->PendingErrors().size());
        EXPECT_EQ("CH_FWE_UNKNOWN", m_pRecycler->PendingErrors()[0].sErrorDescriptor);
        EXPECT_NE(std::string::npos,
                  m_pRecycler->GetFormattedVersionString().find(std::string("ControllerFirmware:") + c.szRevision));
    }
}

TEST_F(CoinRecyclerTest, AReplyToAnUnknownHeaderTakesTheDeviceOfflineAndLaterExchangesRunNoHandler)
{
    m_pRecycler->SetHardwarePortOffline(false);
    // The payout verification reply ends the start-up.
    Feed(ExchangeOf(124, "", BytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0})));
    ASSERT_FALSE(m_pRecycler->IsInitializing());
    // Set to idle first, so that the error state checked below must come from the unknown header.
    m_pRecycler->SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);

    EXPECT_EQ("EVT_DEVICE_STATUS", Feed(ExchangeOf(255, "", "")));
    EXPECT_TRUE(m_pRecycler->IsFatalError());
    EXPECT_EQ(MoneyControlsCoinRecycler::CoinHandler_HARDWARE_ERROR, m_pRecycler->HardwareStatus());
    ASSERT_EQ(1, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
    EXPECT_EQ("OFFLINE", m_pRecycler->GetDeviceErrorList()->GetStatusDetail(0)->GetStatus());
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pRecycler->GetDispenserState().Value());
    // The response is a set of bits, so the dispenser error is picked out by its mask.
    EXPECT_NE(0u, m_pManager->GetDevicesResponse() & CAD_COIN_DISPENSER_ERROR);

    // A valid exchange runs no handler and adds nothing new.
    EXPECT_EQ("EVT_DEVICE_STATUS", Feed(ExchangeOf(246, "", "MCL")));
    EXPECT_EQ("", m_pRecycler->DeviceInfo().sManufactureID);
    EXPECT_EQ(1, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
    EXPECT_FALSE(m_pRecycler->GetAcceptorDeviceOnline());

    // Only the start-up clears it.
    m_pRecycler->InitializeLocalData();
    EXPECT_FALSE(m_pRecycler->IsFatalError());
    Feed(ExchangeOf(246, "", "MCL"));
    EXPECT_EQ("MCL", m_pRecycler->DeviceInfo().sManufactureID);
}

TEST_F(CoinRecyclerTest, AnExchangeIsReadOnlyWithinItsBytesAndACutOneRunsNoHandler)
{
    m_pRecycler->SetHardwarePortOffline(false);
    // Opens a request, so that the first cut exchange arrives while a reply is awaited.
    m_pRecycler->RequestStatus();
    ASSERT_TRUE(m_pRecycler->IsWaitingForReply());
    // The serial number reply without its last data byte and checksum.
    const std::string strWhole = ExchangeOf(242, "", BytesOf({1, 2, 3}));
    // The cuts run from no bytes at all to a reply that lacks just its end, where the count still
    // says 3 but two data bytes follow.
    for (size_t nCut : {size_t(0), size_t(1), size_t(4), size_t(6), strWhole.size() - 2})
    {
        SCOPED_TRACE(nCut);
        std::string strCut = strWhole.substr(0, nCut);
        // With no bytes there is no first one to point at, so a null pointer goes with the length
        // 0.
        m_pRecycler->ProcessDeviceData(nCut == 0 ? nullptr : reinterpret_cast<unsigned char*>(&strCut[0]),
                                       static_cast<long>(nCut));
        EXPECT_EQ(0u, m_pRecycler->DeviceInfo().nSerialNumber);
        EXPECT_FALSE(m_pRecycler->IsFatalError());
        // The line is free again: the next request went.
        EXPECT_TRUE(m_pRecycler->IsWaitingForReply());
    }
    // A data count that reaches past the bytes given reads nothing beyond them.
    std::string strLong = BytesOf({55, 0, 1, 242, 0, 1, 255, 55, 0});
    // Two bytes follow the count of 255, so no serial number is taken from this reply.
    Feed(strLong);
    EXPECT_EQ(0u, m_pRecycler->DeviceInfo().nSerialNumber);
    // The same reply in full is taken, which shows that the cut ones left nothing behind to spoil
    // it.
    Feed(strWhole);
    EXPECT_EQ(197121u, m_pRecycler->DeviceInfo().nSerialNumber);
}

} // namespace
} // namespace CoinRecyclerTesting
