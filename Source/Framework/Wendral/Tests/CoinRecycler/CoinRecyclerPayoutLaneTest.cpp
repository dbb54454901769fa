// Coins paid out of the recycler in a running lane (CoinRecyclerPayoutLane.h) against the
// simulated ccTalk recycler on a pseudo-terminal: the machine's dispense flow with a test
// note dispenser beside it, the result booked by the table. The test recycler tells
// DeviceLog every dispense asked of it and every result booked with its coin detail.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "LaneTreeFiles.h"
#include "CashDeviceManager.h"
#include "DeviceControlPacket.h"
#include "CcTalkRecyclerSim.h"
#include "CoinRecycler/CoinRecyclerPayoutLane.h"
#include "StateDeviceThread.h"
#include "TestCashDevice.h"
#include "TestCoinRecycler.h"
#include "TestDevice.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace CoinRecyclerTesting
{
namespace
{

using namespace std::chrono_literals;

const char kPayoutStarted[] = "CoinRecyclerStarted(MCL,Payout,SCH3E,197121,CR-C2.01,CR0017,1.4.2,6,recycler,0)";

// The DeviceLog entries that start with the prefix, the prefix and the closing bracket cut.
std::vector<std::string> PayoutEntries(const std::string& strPrefix)
{
    std::vector<std::string> vFound;
    for (const std::string& strEntry : DeviceLog::Entries())
        if (strEntry.compare(0, strPrefix.size(), strPrefix) == 0)
            vFound.push_back(strEntry.substr(strPrefix.size(), strEntry.size() - strPrefix.size() - 1));
    return vFound;
}

// True once DeviceLog holds an entry starting with the prefix.
bool WaitForPayoutEntry(const std::string& strPrefix, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (PayoutEntries(strPrefix).empty())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        DeviceLog::WaitFor("CoinRecyclerPayoutNever", 20ms);
    }
    return true;
}

// Everything but the reply count, for a failure's message.
std::string PayoutLogText()
{
    std::string strOut;
    for (const std::string& strEntry : DeviceLog::Entries())
        if (strEntry.compare(0, 18, "CoinRecyclerReply(") != 0)
            strOut += strEntry + "\n";
    return strOut;
}

// The value a dispense detail text ("denomination:count:0;...") holds.
long DetailValue(const std::string& strDetail)
{
    long lSum = 0;
    static const std::regex entry("([0-9]+):([0-9]+):[0-9]+;");
    for (auto it = std::sregex_iterator(strDetail.begin(), strDetail.end(), entry); it != std::sregex_iterator(); ++it)
        lSum += std::stol((*it)[1].str()) * std::stol((*it)[2].str());
    return lSum;
}

class CoinRecyclerPayoutLaneTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        m_pDevice.reset(new CcTalkSim::Recycler(CcTalkSim::Identity(), (m_root / "ttyCoins").string()));
    }

    void TearDown() override
    {
        StopTree();
        m_pDevice.reset();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // The lane started and the recycler's start-up done; the note dispenser pays by script.
    // "ENABLE" and "DISABLE" start and end an acceptance session.
    void StartPayoutLane()
    {
        ASSERT_TRUE(m_pDevice->Valid());
        std::string strSession;
        for (const char* szRequest : {"EnableAcceptor", "DisableAcceptor"})
            strSession += CashBoardTree::Act(szRequest[0] == 'E' ? "ENABLE" : "DISABLE", "Request",
                                             {{"Media", "Coin"}, {"DeviceClass", ""},
                                              {"FunctionSpecifier", "ACCEPTOR_AND_DONT_CARE"},
                                              {"Request", szRequest}, {"ExtraData", ""}});
        // "LAMP" drives a lamp through the recycler's own worker.
        strSession += "<StateAction Trigger=\"LAMP\"><ActionItem Index=\"1\"><ActionRef>Lamp</ActionRef><ActionData>"
                      "<Data Name=\"LampNumber\" SourceType=\"EVENTPACKETPROPERTY\"><Value>LampNumber</Value></Data>"
                      "<Data Name=\"LampControl\" SourceType=\"EVENTPACKETPROPERTY\"><Value>Amount</Value></Data>"
                      "</ActionData></ActionItem></StateAction>";
        std::map<std::string, std::vector<std::string>> configs;
        std::map<std::string, std::string> texts =
            CoinRecyclerPayoutLane::Texts(m_pDevice->PortPath(), "..\\Bin\\", {}, {}, strSession);
        CoinRecyclerPayoutLane::PayoutInsert(
            texts["CashActions"], "</ActionMap>",
            "<ActionHandler ActionID=\"Lamp\"><ClassName>Coins</ClassName><Method>LampControl</Method><Parameters>"
            "<Parameter Name=\"LampNumber\"><DataType>LONG</DataType><DefaultValue>0</DefaultValue></Parameter>"
            "<Parameter Name=\"LampControl\"><DataType>LONG</DataType><DefaultValue>0</DefaultValue></Parameter>"
            "</Parameters></ActionHandler>");
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(PersistedPath(), "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
        ASSERT_TRUE(DeviceLog::WaitFor(kPayoutStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());
        ASSERT_TRUE(m_pDevice->WaitForHeader(123, 20s, 2));
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
        ASSERT_NE(nullptr, pManager);
        TestCashDevice* pNotes = dynamic_cast<TestCashDevice*>(pManager->GetDevicePtrByName("NoteOut"));
        ASSERT_NE(nullptr, pNotes);
        pNotes->SetPayScript({});
    }

    std::filesystem::path PersistedPath() { return m_root / "Config" / "PersistedCashData.xml"; }

    void Payout(long lAmount) { Post("PAYOUT", lAmount); }

    void Post(const char* szId, long lAmount = 0, long lLamp = 0)
    {
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(szId, "Test");
        pPacket->AddCustomProperty("Amount", std::to_string(lAmount).c_str());
        pPacket->AddCustomProperty("LampNumber", std::to_string(lLamp).c_str());
        m_pCash->PostMessage(pPacket, false);
    }

    // The inhibit masks the lane set, in order.
    std::vector<int> InhibitsSet()
    {
        std::vector<int> vMasks;
        for (const CcTalkSim::Request& request : m_pDevice->Requests())
            if (request.header == 231 && request.strData.size() == 2)
                vMasks.push_back(static_cast<uint8_t>(request.strData[0]) |
                                 (static_cast<uint8_t>(request.strData[1]) << 8));
        return vMasks;
    }

    // A value of the saved file: what a restart would find.
    std::string Saved(const std::string& strPath)
    {
        std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        if (!pDoc->Load(PersistedPath().c_str()))
            return "<unreadable>";
        return pDoc->GetSingleValue(("//PersistedCashData" + strPath).c_str(), TRUE).c_str();
    }

    // Every hopper's payout counter on file is the device's, and the coin detail booked on
    // file is what left the device.
    void ExpectCountersOnFile()
    {
        EXPECT_EQ(static_cast<long>(m_pDevice->LedgerOut()),
                  CoinRecyclerPayoutLane::BookedCoinDetail(LaneTreeFiles::Read(PersistedPath())));
        for (int nHopper = 1; nHopper <= 6; ++nHopper)
            EXPECT_EQ(std::to_string(m_pDevice->PayoutCounter(nHopper)),
                      Saved("/CoinRecyclerHopperPayout/Hopper" + std::to_string(nHopper)))
                << "hopper " << nHopper;
    }

    // The amounts the device was asked to pay (payouts of 0, the carousel purge, left out).
    std::vector<uint32_t> PaidAsked()
    {
        std::vector<uint32_t> vAmounts;
        for (const CcTalkSim::Request& request : m_pDevice->Requests())
        {
            if (request.header != 125 || request.strData.size() != 4)
                continue;
            uint32_t nAmount = 0;
            for (int n = 3; n >= 0; --n)
                nAmount = (nAmount << 8) | static_cast<uint8_t>(request.strData[static_cast<size_t>(n)]);
            if (nAmount > 0)
                vAmounts.push_back(nAmount);
        }
        return vAmounts;
    }

    std::string PayoutHeaders()
    {
        std::string strOut;
        for (int nHeader : m_pDevice->Headers())
            strOut += std::to_string(nHeader) + " ";
        return strOut;
    }

    std::unique_ptr<CcTalkSim::Recycler> m_pDevice;
    StateDeviceThread* m_pCash = nullptr;
};

TEST_F(CoinRecyclerPayoutLaneTest, ACoinPayoutIsPaidFromTheHoppersAndItsDetailBookedOnceWithTheCounters)
{
    ASSERT_NO_FATAL_FAILURE(StartPayoutLane());
    Payout(38);
    ASSERT_TRUE(WaitForPayoutEntry("CoinRecyclerDispenseBooked(38,", 20s))
        << ::testing::PrintToString(DeviceLog::Entries());
    // Paid greedily from the hoppers: 20, 10, 5, 2, 1.
    EXPECT_EQ(38u, m_pDevice->LedgerOut());
    const std::vector<std::string> vBooked = PayoutEntries("CoinRecyclerDispenseBooked(");
    ASSERT_EQ(1u, vBooked.size());
    EXPECT_EQ(38, DetailValue(vBooked[0])) << vBooked[0];
    EXPECT_EQ((std::vector<uint32_t>{38}), PaidAsked());
    ExpectCountersOnFile();
    EXPECT_EQ("38", Saved("/CashTotalsReport/CashDispensedData/RequestedDispenseAmount"));
    EXPECT_EQ(0, m_pDevice->Overlaps());
}

TEST_F(CoinRecyclerPayoutLaneTest, APayoutCutOffByThePortBooksTheCoinsThatLeftOnceAndTheRetryAsksForTheRest)
{
    ASSERT_NO_FATAL_FAILURE(StartPayoutLane());
    // Two coins (20 and 10) leave, then the line goes.
    m_pDevice->StopPayoutAfter(2);
    Payout(38);
    ASSERT_TRUE(m_pDevice->WaitForHeader(125, 20s));
    m_pDevice->Unplug();
    ASSERT_TRUE(WaitForPayoutEntry("CoinRecyclerMessage(", 20s));
    ASSERT_TRUE(m_pDevice->Plug());
    ASSERT_TRUE(WaitForPayoutEntry("CoinRecyclerDispenseBooked(", 30s))
        << PayoutLogText() << PayoutHeaders();

    // The retry asked for the 8 still owed, which the device paid (5, 2, 1).
    EXPECT_EQ((std::vector<uint32_t>{38, 8}), PaidAsked());
    EXPECT_EQ(38u, m_pDevice->LedgerOut());
    const std::vector<std::string> vBooked = PayoutEntries("CoinRecyclerDispenseBooked(");
    ASSERT_EQ(1u, vBooked.size());
    EXPECT_EQ("38", vBooked[0].substr(0, vBooked[0].find(',')));
    EXPECT_EQ(38, DetailValue(vBooked[0])) << vBooked[0];
    ExpectCountersOnFile();
    EXPECT_EQ("1", Saved("/DispenseRetryCount"));
    EXPECT_EQ("8", Saved("/DispenseRetryAmount"));
    // Two payouts, one event each.
    EXPECT_EQ(2, m_pDevice->EventCounter());
    EXPECT_EQ(0, m_pDevice->Overlaps());
}

TEST_F(CoinRecyclerPayoutLaneTest, AnAcceptanceSessionTakesCoinsWhileOpenAndBooksItsCoinsPerDenominationAtItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(StartPayoutLane());
    auto Tendered = [](long lUntil) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        long lSum = 0;
        while (lSum < lUntil && std::chrono::steady_clock::now() < until)
        {
            DeviceLog::WaitFor("CoinRecyclerPayoutNever", 20ms);
            lSum = 0;
            for (const std::string& strAmount : PayoutEntries("CoinRecyclerTender("))
                lSum += std::stol(strAmount);
        }
        return lSum;
    };
    // The session opens every coin.
    Post("ENABLE");
    ASSERT_TRUE(m_pDevice->WaitForHeader(231, 20s));
    ASSERT_TRUE(m_pDevice->WaitForHeader(128, 20s));
    EXPECT_EQ((std::vector<int>{0xFFFF}), InhibitsSet());
    ASSERT_TRUE(m_pDevice->InsertCoin("GB010A"));
    ASSERT_TRUE(m_pDevice->InsertCoin("GB010A"));
    ASSERT_TRUE(m_pDevice->InsertCoin("GB005A"));
    EXPECT_EQ(25, Tendered(25)) << PayoutLogText();

    // Closed: the session's coins per denomination are booked; a coin now is refused.
    Post("DISABLE");
    ASSERT_TRUE(WaitForPayoutEntry("CoinRecyclerCoinInBooked(", 20s)) << PayoutLogText() << PayoutHeaders();
    EXPECT_EQ((std::vector<int>{0xFFFF, 0}), InhibitsSet());
    std::vector<std::string> vDetail = PayoutEntries("CoinRecyclerCoinInBooked(");
    ASSERT_EQ(1u, vDetail.size());
    EXPECT_NE(std::string::npos, vDetail[0].find("Accept-Count:1|Accept-Denom:5")) << vDetail[0];
    EXPECT_NE(std::string::npos, vDetail[0].find("Accept-Count:2|Accept-Denom:10")) << vDetail[0];
    EXPECT_FALSE(m_pDevice->InsertCoin("GB020A"));

    // The next session starts from cleared per-coin counters: its detail is its own coin.
    const size_t nMasks = InhibitsSet().size();
    Post("ENABLE");
    for (auto until = std::chrono::steady_clock::now() + 20s;
         m_pDevice->InhibitMask() != 0xFFFF && std::chrono::steady_clock::now() < until;)
        m_pDevice->WaitForRequests(m_pDevice->Requests().size() + 1, 100ms);
    EXPECT_EQ(nMasks + 1, InhibitsSet().size()) << ::testing::PrintToString(InhibitsSet());
    EXPECT_EQ(0u, m_pDevice->AcceptedCount(4));
    EXPECT_EQ(0u, m_pDevice->AcceptedCount(3));
    ASSERT_TRUE(m_pDevice->InsertCoin("GB020A"));
    EXPECT_EQ(45, Tendered(45)) << PayoutLogText();
    Post("DISABLE");
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (PayoutEntries("CoinRecyclerCoinInBooked(").size() < 2 && std::chrono::steady_clock::now() < until)
        DeviceLog::WaitFor("CoinRecyclerPayoutNever", 20ms);
    vDetail = PayoutEntries("CoinRecyclerCoinInBooked(");
    ASSERT_EQ(2u, vDetail.size()) << PayoutLogText();
    EXPECT_EQ("Accept-Count:1|Accept-Denom:20", vDetail[1]);
    EXPECT_EQ(45u, m_pDevice->LedgerIn());
    EXPECT_EQ(0, m_pDevice->Overlaps());
}

TEST_F(CoinRecyclerPayoutLaneTest, TheDevicesErrorStatusIsAskedForOnItsFaultBitAndAHopperErrorAsksForNoSelfCheck)
{
    ASSERT_NO_FATAL_FAILURE(StartPayoutLane());
    auto HeadersFrom = [this](size_t nFrom) {
        const std::vector<int> vAll = m_pDevice->Headers();
        return std::vector<int>(vAll.begin() + static_cast<long>(std::min(nFrom, vAll.size())), vAll.end());
    };

    // Hopper 3 low: the fault bit of the activity register asks for the error status; the
    // low hopper is a hardware error and asks for no self-check.
    m_pDevice->SetErrorStatus(3, 1);
    size_t nFrom = m_pDevice->Headers().size();
    Post("ASK-STATUS");
    ASSERT_TRUE(WaitForPayoutEntry("CoinRecyclerHardwareState(HARDWARE_ERROR", 20s)) << PayoutLogText();
    std::vector<int> vSeen = HeadersFrom(nFrom);
    ASSERT_NE(vSeen.end(), std::find(vSeen.begin(), vSeen.end(), 122)) << PayoutHeaders();
    EXPECT_EQ(vSeen.end(), std::find(vSeen.begin(), vSeen.end(), 232)) << PayoutHeaders();

    // A device error (9) asks for the self-check next.
    m_pDevice->SetErrorStatus(9, 1);
    nFrom = m_pDevice->Headers().size();
    Post("ASK-STATUS");
    const std::vector<int> vBefore = m_pDevice->Headers();
    ASSERT_TRUE(m_pDevice->WaitForHeader(232, 20s, std::count(vBefore.begin(), vBefore.end(), 232) + 1))
        << PayoutHeaders();
    vSeen = HeadersFrom(nFrom);
    const auto itStatus = std::find(vSeen.begin(), vSeen.end(), 122);
    ASSERT_NE(vSeen.end(), itStatus) << PayoutHeaders();
    ASSERT_NE(vSeen.end(), itStatus + 1);
    EXPECT_EQ(232, *(itStatus + 1)) << PayoutHeaders();
    EXPECT_EQ(0, m_pDevice->Overlaps());
}

TEST_F(CoinRecyclerPayoutLaneTest, LampsAreDrivenInTheDevicesStepsAndOutOfRangeRequestsReachNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartPayoutLane());
    const size_t nBefore = m_pDevice->Lamps().size();
    // Lamp 1 is off after the start-up: off again is not asked for; 99 and 2501 are refused;
    // the last request shows that everything before it was served.
    for (const auto& lamp :
         std::vector<std::pair<long, long>>{{1, 0}, {1, 100}, {2, 100}, {1, 99}, {3, 2500}, {2, 2501}, {1, 1}})
        Post("LAMP", lamp.second, lamp.first);
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (m_pDevice->Lamps().size() < nBefore + 4 && std::chrono::steady_clock::now() < until)
        m_pDevice->WaitForRequests(m_pDevice->Requests().size() + 1, 100ms);
    const std::vector<std::pair<int, int>> vLamps = m_pDevice->Lamps();
    const std::vector<std::pair<int, int>> vExpected{{1, 10}, {2, 10}, {3, 250}, {1, 2}};
    const std::vector<std::pair<int, int>> vSent(vLamps.begin() + static_cast<long>(nBefore), vLamps.end());
    EXPECT_EQ(vExpected, vSent);
}

} // namespace
} // namespace CoinRecyclerTesting
