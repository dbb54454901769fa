// The coin recycler in a running lane (CoinRecyclerLane.h) against the simulated ccTalk
// recycler on a pseudo-terminal; the test recycler tells DeviceLog when its start-up ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "CcTalkRecyclerSim.h"
#include "CoinRecycler/CoinRecyclerLane.h"
#include "TestCoinRecycler.h"
#include "TestDevice.h"

namespace CoinRecyclerTesting
{
namespace
{

using namespace std::chrono_literals;

// What the simulated device's identity gives.
const char kStarted[] = "CoinRecyclerStarted(MCL,Payout,SCH3E,197121,CR-C2.01,CR0017,1.4.2,6,recycler,0)";

// The start-up as the device sees it: the identification, the coins and hoppers, then the
// device information a recycler asks for and the payout verification.
// Without cash tracking (the lane has no such option) every hopper is set to 2500: the
// first start-up against the device sets the six, a later one finds them set.
std::vector<int> StartUpHeaders(bool bFirstStartUp)
{
    std::vector<int> vHeaders = {254, 123, 232, 84, 246, 245, 244, 242, 241, 192, 4, 247, 115, 116, 115, 151, 151, 151};
    vHeaders.insert(vHeaders.end(), 16, 184);
    vHeaders.insert(vHeaders.end(), 8, 119);
    // The six hoppers' payout counters, the eight coins' cashbox counters and issues, the
    // hoppers' names, levels, capacities and serial numbers, the acceptor's serial number,
    // build and boot loader, the hoppers' firmware, the hoppers' counts; then the payout
    // verification.
    vHeaders.insert(vHeaders.end(), 6 + 8, 86);
    vHeaders.insert(vHeaders.end(), 8, 96);
    vHeaders.insert(vHeaders.end(), 6 * 4 + 3 + 6, 84);
    if (bFirstStartUp)
        vHeaders.insert(vHeaders.end(), 6, 120);
    vHeaders.push_back(124);
    return vHeaders;
}

std::string HeaderText(const std::vector<int>& vHeaders)
{
    std::string strOut;
    for (int n : vHeaders)
        strOut += std::to_string(n) + " ";
    return strOut;
}

// The first headers the device saw, as many as expected (the lane goes on polling).
std::vector<int> FirstHeaders(const std::vector<int>& vHeaders, size_t nCount)
{
    return std::vector<int>(vHeaders.begin(), vHeaders.begin() + static_cast<long>(std::min(nCount, vHeaders.size())));
}

class CoinRecyclerLaneTest : public ThreadTreeTesting::ThreadTreeTest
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
        ShortWaitCoinRecycler::AcceptCoins(false);
        StopTree();
        m_pDevice.reset();
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // bKeepCash: the persisted cash data of the lane before is kept (a restart).
    void StartLane(bool bKeepCash = false)
    {
        ASSERT_TRUE(m_pDevice->Valid());
        const std::map<std::string, std::string> texts =
            CoinRecyclerLane::Texts(m_pDevice->PortPath(), "..\\Bin\\");
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        if (!bKeepCash)
            WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTreeAndWait());
    }

    void AskStatus()
    {
        ThreadBase* pCash = m_pRoot->FindDecendentThreadByUniqueName("Cash");
        ASSERT_NE(nullptr, pCash);
        pCash->PostMessage(NewPacket("ASK-STATUS"), false);
    }

    std::unique_ptr<CcTalkSim::Recycler> m_pDevice;
};

TEST_F(CoinRecyclerLaneTest, TheStartUpRunsAgainstTheDeviceInOrderOneRequestAtATimeAndFillsTheIdentity)
{
    // The first reply comes back corrupted (asked for again) and a later one in two pieces.
    m_pDevice->CorruptNextReply();
    StartLane();
    ASSERT_TRUE(m_pDevice->WaitForHeader(254, 20s, 2));
    m_pDevice->SplitNextReply(9, 30);
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s))
        << ::testing::PrintToString(m_pDevice->Headers()) << ::testing::PrintToString(DeviceLog::Entries());

    std::vector<int> vExpected = StartUpHeaders(true);
    vExpected.insert(vExpected.begin(), 254);
    EXPECT_EQ(HeaderText(vExpected), HeaderText(FirstHeaders(m_pDevice->Headers(), vExpected.size())));
    EXPECT_EQ(0, m_pDevice->Overlaps());
    // The clock was set to the lane's time.
    EXPECT_LE(std::llabs(static_cast<long long>(m_pDevice->Clock()) - static_cast<long long>(std::time(nullptr))), 30);
}

TEST_F(CoinRecyclerLaneTest, ASilentDeviceIsGivenUpOnReportedOfflineAndStartedAgainWhenThePortReopens)
{
    StartLane();
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());
    // The end of the start-up asks for the inhibit state and the activity register.
    ASSERT_TRUE(m_pDevice->WaitForHeader(123, 20s, 2));
    m_pDevice->ClearRequests();
    DeviceLog::Clear();

    // The status request is sent and resent twice; then the comm thread gives up, the
    // recycler reports itself offline, and the port opens again: the start-up runs anew.
    m_pDevice->Silence();
    AskStatus();
    // The device answers again once the start-up's first request has gone unanswered.
    ASSERT_TRUE(m_pDevice->WaitForHeader(254, 20s));
    m_pDevice->Answer();
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());

    std::vector<int> vHeaders = m_pDevice->Headers();
    ASSERT_GE(vHeaders.size(), 4u);
    EXPECT_EQ((std::vector<int>{123, 123, 123, 254}), std::vector<int>(vHeaders.begin(), vHeaders.begin() + 4));
    // The simple poll is resent until answered, then the whole start-up follows.
    vHeaders.erase(vHeaders.begin(), vHeaders.begin() + 4);
    while (vHeaders.size() > 1 && vHeaders[0] == 254 && vHeaders[1] == 254)
        vHeaders.erase(vHeaders.begin());
    EXPECT_EQ(HeaderText(StartUpHeaders(false)), HeaderText(FirstHeaders(vHeaders, StartUpHeaders(false).size())));
    EXPECT_EQ(0, m_pDevice->Overlaps());
}

TEST_F(CoinRecyclerLaneTest, AnUnpluggedDeviceIsReportedOfflineAndPluggedInAgainRunsTheStartUpAgain)
{
    StartLane();
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());
    // The end of the start-up asks for the inhibit state and the activity register.
    ASSERT_TRUE(m_pDevice->WaitForHeader(123, 20s, 2));
    DeviceLog::Clear();
    m_pDevice->Unplug();
    m_pDevice->ClearRequests();
    // A dropped reply on the way back is asked for again.
    m_pDevice->DropReplies(1);
    ASSERT_TRUE(m_pDevice->Plug());
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());
    std::vector<int> vExpected = StartUpHeaders(false);
    vExpected.insert(vExpected.begin(), 254);
    EXPECT_EQ(HeaderText(vExpected), HeaderText(FirstHeaders(m_pDevice->Headers(), vExpected.size())));
    EXPECT_EQ(0, m_pDevice->Overlaps());
}


// The tenders DeviceLog holds, in order.
std::vector<long> LaneTenders()
{
    std::vector<long> vAmounts;
    const std::string strPrefix = "CoinRecyclerTender(";
    for (const std::string& strEntry : DeviceLog::Entries())
        if (strEntry.compare(0, strPrefix.size(), strPrefix) == 0)
            vAmounts.push_back(std::stol(strEntry.substr(strPrefix.size())));
    return vAmounts;
}

std::string TablesEntry()
{
    for (const std::string& strEntry : DeviceLog::Entries())
        if (strEntry.find("Tables") != std::string::npos)
            return strEntry;
    return "no tables";
}

long LaneTenderSum()
{
    long lSum = 0;
    for (long lAmount : LaneTenders())
        lSum += lAmount;
    return lSum;
}

TEST_F(CoinRecyclerLaneTest, TheStartUpFillsTheTablesAndCoinsPutInAreTenderedOnceAlsoAcrossARestart)
{
    ShortWaitCoinRecycler::AcceptCoins(true);
    StartLane();
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());
    // Without the option the lane keeps no cash count: every hopper was set to 2500. The
    // hoppers' extended names replaced their identifiers.
    EXPECT_TRUE(DeviceLog::WaitFor("CoinRecyclerTables(1:1,2:2,3:5,4:10,5:20,6:50,7:100,8:200,|1:HOPPER:1:2500,"
                                   "2:HOPPER:2:2500,3:HOPPER:5:2500,4:HOPPER:10:2500,5:HOPPER:20:2500,"
                                   "6:HOPPER:50:2500,)",
                                   1s))
        << TablesEntry();

    // The lane has no coin map: one counting unit is one lane unit.
    ASSERT_TRUE(m_pDevice->InsertCoin("GB050A"));
    ASSERT_TRUE(DeviceLog::WaitFor("CoinRecyclerTender(50)", 20s)) << HeaderText(m_pDevice->Headers());
    ASSERT_TRUE(m_pDevice->InsertCoin("GB020A"));
    ASSERT_TRUE(m_pDevice->InsertCoin("GB001A"));
    for (auto until = std::chrono::steady_clock::now() + 20s;
         LaneTenderSum() < 71 && std::chrono::steady_clock::now() < until;)
        DeviceLog::WaitFor("CoinRecyclerTender(never)", 20ms);
    EXPECT_EQ(71, LaneTenderSum());

    // Down while two coins come in; the lane started again on its files tenders them, once.
    StopTree();
    FactoryBase::ReleaseFactoryConfigBase();
    ASSERT_TRUE(m_pDevice->InsertCoin("GB010A"));
    ASSERT_TRUE(m_pDevice->InsertCoin("GB002A"));
    DeviceLog::Clear();
    StartLane(true);
    ASSERT_TRUE(DeviceLog::WaitFor(kStarted, 20s)) << ::testing::PrintToString(m_pDevice->Headers());
    ASSERT_TRUE(DeviceLog::WaitFor("CoinRecyclerTender(12)", 20s)) << ::testing::PrintToString(DeviceLog::Entries());
    // Polled on for a while: nothing further.
    const size_t nPolls = m_pDevice->Headers().size();
    for (auto until = std::chrono::steady_clock::now() + 20s;
         m_pDevice->Headers().size() < nPolls + 5 && std::chrono::steady_clock::now() < until;)
        DeviceLog::WaitFor("CoinRecyclerTender(never)", 20ms);
    EXPECT_EQ((std::vector<long>{12}), LaneTenders());
    EXPECT_EQ(83u, m_pDevice->LedgerIn());
}

} // namespace
} // namespace CoinRecyclerTesting
