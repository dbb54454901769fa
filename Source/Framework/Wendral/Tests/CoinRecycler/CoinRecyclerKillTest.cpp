// Coins across a killed lane: lanehost runs in a child process on a temporary lane tree
// with the coin recycler (the test build, accepting coins) on the simulated ccTalk
// recycler's pseudo-terminal; the simulator lives in this process and outlives the lane.
// Coins go in while the lane runs and while it is down; the lane is killed (SIGKILL) at
// random points and started again on the same tree and device. The table books every
// tender's amount in the persisted cash data. Checked after every kill and at the end: the
// file is a whole document, the amount booked never exceeds what the device's ledger took,
// and at the end it equals it: nothing tendered twice, nothing lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "LaneTreeFiles.h"
#include "CcTalkRecyclerSim.h"
#include "CoinRecycler/CoinRecyclerLane.h"
#include "CoinRecycler/CoinRecyclerPayoutLane.h"

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char kCoinBooking[] = "DEVICE_DATA_RECEIVED_PACKET_ID";

class CoinRecyclerKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree = fs::temp_directory_path() / ("coin-recycler-kill-" + std::to_string(getpid()));
        fs::remove_all(m_tree);
        fs::create_directories(m_tree / "Bin");
        fs::create_directories(m_tree / "Capture");
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Config", m_tree / "Config", fs::copy_options::recursive);
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Shared", m_tree / "Shared", fs::copy_options::recursive);
        LaneTreeFiles::Write(m_tree / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n");
        m_pDevice.reset(new CcTalkSim::Recycler(CcTalkSim::Identity(), (m_tree / "ttyCoins").string()));
        ASSERT_TRUE(m_pDevice->Valid());

        // The tables load from their files, not from the database's cache.
        const fs::path options = m_tree / "Config" / "Personalizations" / "LaneOptions.xml";
        std::string strOptions = LaneTreeFiles::Read(options);
        const std::string strCaching = "<Config Name=\"DisableStateCachingFunction\"><Value>false</Value>";
        const size_t nAt = strOptions.find(strCaching);
        ASSERT_NE(std::string::npos, nAt);
        strOptions.replace(nAt, strCaching.size(),
                           "<Config Name=\"DisableStateCachingFunction\"><Value>true</Value>");
        LaneTreeFiles::Write(options, strOptions);
        LaneTreeFiles::Write(PersistedPath(), "<PersistedCashData/>");
    }

    // The lane's configuration: the texts by name (the lane's own comm configuration
    // replaced by the recycler's), the cash thread's tree and the factories, with
    // strMoreFactories.
    void WriteLane(const std::map<std::string, std::string>& texts, const std::string& strMoreFactories = "")
    {
        const fs::path lane = m_tree / "Config" / "Lane";
        std::string strCatalogue;
        for (const auto& text : texts)
        {
            if (text.first == "LoadConfig" || text.first == "FactoryConfig")
                continue;
            LaneTreeFiles::Write(lane / (text.first + ".xml"), text.second);
            if (text.first == "CommConfig")
                continue;
            strCatalogue += "<Config Name=\"" + text.first +
                            "\"><ConfigType>Structural</ConfigType><LoadSource><SourceType>File</SourceType>"
                            "<SourceLocations><SrcPath>..\\Config\\Lane\\" +
                            text.first + ".xml</SrcPath></SourceLocations></LoadSource></Config>";
        }
        LaneTreeFiles::Insert(lane / "LaneCatalogue.xml", "</TarviaConfig>", strCatalogue);
        LaneTreeFiles::Write(
            lane / "LoadConfig.xml",
            "<LoadConfig><ThreadChildList UniqueName=\"FrameworkLoader\">" +
                CashBoardTree::Child("ObjectManager", "torvik.dll", "CreateNewObjectManagerThread", "", "Framework") +
                "</ThreadChildList><ThreadChildList UniqueName=\"ObjectManager\">" +
                CashBoardTree::Child("Capture", "torvik.dll", "CreateNewCaptureThread", "CaptureConfig", "Framework") +
                CashBoardTree::Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
                CashBoardTree::Child("Cash", "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
                "</ThreadChildList>" +
                CashBoardTree::CashList(
                    CashBoardTree::Child("CoinLink", "torvik.dll", "CreateNewCommThread", "CommConfig", "Comm")) +
                "</LoadConfig>");
        LaneTreeFiles::Insert(lane / "FactoryConfig.xml", "</FactoryConfig>",
                              "<Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
                              "<Factory name=\"DeviceTransformers\"><LibraryPath>wendral.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateDeviceCommTransformersFactory</ComponentClassFactory>"
                              "</Factory>"
                              "<Factory name=\"TestCoinRecyclerFactory\"><LibraryPath>WendralTestDevices.dll"
                              "</LibraryPath><ComponentClassFactory>CreateNewTestCoinRecyclerFactory"
                              "</ComponentClassFactory></Factory>" +
                                  strMoreFactories);
        LaneTreeFiles::Write(PersistedPath(), "<PersistedCashData/>");
    }

    void TearDown() override
    {
        KillLane();
        m_pDevice.reset();
        if (!HasFailure())
            fs::remove_all(m_tree);
        else
            std::cout << "lane tree kept: " << m_tree << std::endl;
    }

    fs::path PersistedPath() const { return m_tree / "Config" / "PersistedCashData.xml"; }

    // Starts lanehost on the tree; waits until the recycler, its start-up done, asks for
    // the money-in total.
    void StartLane()
    {
        ++m_nRuns;
        const size_t nAsked = MoneyInRequests();
        const std::string strOut = (m_tree / ("out-" + std::to_string(m_nRuns) + ".txt")).string();
        const std::string strConfig = (m_tree / "Config").string();
        const std::string strBin = (m_tree / "Bin").string();
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0)
        {
            const int nOut = open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(nOut, 1);
            dup2(nOut, 2);
            if (chdir(strBin.c_str()) != 0)
                _exit(126);
            if (m_bAccepting)
                setenv("TEST_COIN_RECYCLER_ACCEPT", "1", 1);
            if (!m_strLedgerDir.empty())
                setenv("TEST_CASH_LEDGER_DIR", m_strLedgerDir.c_str(), 1);
            execl(LANEHOST_PROGRAM, LANEHOST_PROGRAM, strConfig.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(m_pDevice->WaitForHeader(m_startedHeader, 60s, nAsked + 1)) << LaneTreeFiles::Read(strOut);
    }

    // Requests with the header that shows a lane run has started its work.
    size_t MoneyInRequests()
    {
        size_t nCount = 0;
        for (int nHeader : m_pDevice->Headers())
            nCount += nHeader == m_startedHeader ? 1 : 0;
        return nCount;
    }

    void KillLane()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int nStatus = 0;
        waitpid(m_pid, &nStatus, 0);
        m_pid = -1;
    }

    // The file holds a whole document; the amount its table booked.
    long Booked(const char* szWhen)
    {
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
        static const std::regex whole(
            R"(^\s*(<\?xml[^>]*\?>\s*)?<PersistedCashData(/>|>[\s\S]*</PersistedCashData>)\s*$)");
        EXPECT_TRUE(std::regex_match(strFile, whole)) << szWhen << ": " << strFile;
        std::smatch found;
        if (!std::regex_search(strFile, found, std::regex("<CoinsBooked>([0-9]+)</CoinsBooked>")))
            return 0;
        return std::stol(found[1].str());
    }

    // Coins go in while the lane runs (1 to 3 per round); the lane is killed at a random
    // point after them (the money-in poll comes every 200 ms), half the time another coin
    // while it is down, and started again. After every kill: a whole document, booked never
    // above what the ledger took; at the end both equal.
    void KillWhileCoinsGoIn()
    {
        const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::mt19937 random(uSeed);
        SCOPED_TRACE("seed " + std::to_string(uSeed));
        const char* const szCoins[] = {"GB001A", "GB002A", "GB005A", "GB010A"};
        const int kRounds = 8;
        int nKillsWithCoinsUnbooked = 0;

        ASSERT_NO_FATAL_FAILURE(StartLane());
        for (int nRound = 0; nRound < kRounds; ++nRound)
        {
            // Coins while the lane runs, the kill at a random point after them (the money-in
            // poll comes every 200 ms), more coins while it is down.
            for (unsigned int n = random() % 3 + 1; n > 0; --n)
                ASSERT_TRUE(m_pDevice->InsertCoin(szCoins[random() % 4]));
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
            KillLane();
            const long lBooked = Booked(("after kill " + std::to_string(nRound)).c_str());
            EXPECT_LE(lBooked, static_cast<long>(m_pDevice->LedgerIn())) << "tendered twice, round " << nRound;
            nKillsWithCoinsUnbooked += lBooked < static_cast<long>(m_pDevice->LedgerIn()) ? 1 : 0;
            if (random() % 2 == 0)
            {
                ASSERT_TRUE(m_pDevice->InsertCoin(szCoins[random() % 4]));
            }
            ASSERT_NO_FATAL_FAILURE(StartLane());
        }
        // The last run books what is left.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (Booked("at the end") < static_cast<long>(m_pDevice->LedgerIn()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        KillLane();
        EXPECT_EQ(static_cast<long>(m_pDevice->LedgerIn()), Booked("at the end"));
        std::cout << "coins: " << m_pDevice->Ledger().size() << " taken (" << m_pDevice->LedgerIn() << " units), "
                  << kRounds << " kills (" << nKillsWithCoinsUnbooked << " with coins not yet booked), " << m_nRuns
                  << " lane runs" << std::endl;
    }

    fs::path m_tree;
    std::unique_ptr<CcTalkSim::Recycler> m_pDevice;
    pid_t m_pid = -1;
    int m_nRuns = 0;
    // A run has started once the device is asked for this (the money-in total, or a payout).
    uint8_t m_startedHeader = 128;
    bool m_bAccepting = true;
    std::string m_strLedgerDir;
};

// Every tender's amount is added up by the table, in the tender's own booking.
const char kCoinCount[] =
    "<ActionItem Index=\"3\"><ActionRef>Count</ActionRef><ActionData><Data Name=\"ContainerName\"><Value>"
    "PersistedCashData</Value></Data><Data Name=\"XPathQuery\"><Value>/PersistedCashData/CoinsBooked</Value>"
    "</Data><Data Name=\"Value\" SourceType=\"EVENTPACKETPROPERTY\"><Value>Amount</Value></Data>"
    "</ActionData></ActionItem>";

TEST_F(CoinRecyclerKillTest, KilledAnywhereTheLaneTendersEveryCoinTheDeviceTookExactlyOnce)
{
    ASSERT_NO_FATAL_FAILURE(WriteLane(
        CoinRecyclerLane::Texts(m_pDevice->PortPath(), "", {kCoinBooking}, "", {{kCoinBooking, kCoinCount}})));
    KillWhileCoinsGoIn();
}

// The lane opens an acceptance session itself (the machine's "EnableAcceptor") once its
// start-up is done, as a lane taking payment does; coins taken while it was down are
// tendered when the session opens.
TEST_F(CoinRecyclerKillTest, KilledWithAnAcceptanceSessionOpenTheLaneTendersEveryCoinExactlyOnce)
{
    m_bAccepting = false;
    const std::string strRequest =
        "<ActionHandler ActionID=\"Request\"><ClassName>CashManager</ClassName><Method>SendCashDeviceRequest</Method>"
        "<Parameters><Parameter Name=\"Media\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"DeviceClass\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"FunctionSpecifier\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"Request\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"ExtraData\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "</Parameters></ActionHandler>";
    ASSERT_NO_FATAL_FAILURE(WriteLane(CoinRecyclerLane::Texts(
        m_pDevice->PortPath(), "", {kCoinBooking}, "", {{kCoinBooking, kCoinCount}}, strRequest,
        CashBoardTree::Act("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", "Request",
                           {{"Media", "Coin"}, {"DeviceClass", ""}, {"FunctionSpecifier", "ACCEPTOR_AND_DONT_CARE"},
                            {"Request", "EnableAcceptor"}, {"ExtraData", ""}}))));
    KillWhileCoinsGoIn();
    // Every run opened a session.
    size_t nOpened = 0;
    for (const CcTalkSim::Request& request : m_pDevice->Requests())
        nOpened += request.header == 231 && request.strData == std::string(2, '\xFF') ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(m_nRuns), nOpened);
}

// Every lane run pays 38 out once its start-up is done; the lane is killed at a random
// point after the payout reached the device (the verification, the hopper counters, the
// booking), or not at all, and started again. A payout a kill interrupted is not retried
// (the table has no start-up step for it); its coins are booked with the next run's. After
// every kill: a whole document, the coin detail booked never above what left the device;
// at the end both equal, and every hopper's payout counter on file is the device's.
TEST_F(CoinRecyclerKillTest, KilledMidPayoutTheLaneBooksEveryCoinThatLeftExactlyOnce)
{
    m_startedHeader = 125;
    m_bAccepting = false;
    m_strLedgerDir = (m_tree / "Ledgers").string();
    fs::create_directories(m_strLedgerDir);
    ASSERT_NO_FATAL_FAILURE(WriteLane(
        CoinRecyclerPayoutLane::Texts(m_pDevice->PortPath(), "", {}, {},
                                      CoinRecyclerPayoutLane::PayoutStart("CAD_COIN_DISPENSER_MODEL_IDENTIFIED",
                                                                          "><Value>38")),
        "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
        "<ComponentClassFactory>CreateNewTestCashDeviceFactory</ComponentClassFactory></Factory>"));
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    const int kRounds = 6;
    int nKillsUnbooked = 0;
    auto Booked = [this](const std::string& strWhen) {
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
        static const std::regex whole(
            R"(^\s*(<\?xml[^>]*\?>\s*)?<PersistedCashData(/>|>[\s\S]*</PersistedCashData>)\s*$)");
        EXPECT_TRUE(std::regex_match(strFile, whole)) << strWhen << ": " << strFile;
        return CoinRecyclerPayoutLane::BookedCoinDetail(strFile);
    };

    ASSERT_NO_FATAL_FAILURE(StartLane());
    for (int nRound = 0; nRound < kRounds; ++nRound)
    {
        // The payout's polls, verification, detail and booking take up to about two seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 2400));
        KillLane();
        const long lBooked = Booked("after kill " + std::to_string(nRound));
        EXPECT_LE(lBooked, static_cast<long>(m_pDevice->LedgerOut())) << "booked twice, round " << nRound;
        nKillsUnbooked += lBooked < static_cast<long>(m_pDevice->LedgerOut()) ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(StartLane());
    }
    // The last run books what is left with its own payout. Its payout may still be paying
    // when the books first match, and the kill then leaves coins to the next run: give them
    // that run, as a lane restarted after a kill would.
    for (int nEndRun = 0; nEndRun < 3; ++nEndRun)
    {
        if (nEndRun > 0)
        {
            ASSERT_NO_FATAL_FAILURE(StartLane());
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (Booked("at the end") < static_cast<long>(m_pDevice->LedgerOut()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        KillLane();
        if (Booked("after the end") >= static_cast<long>(m_pDevice->LedgerOut()))
            break;
    }
    EXPECT_EQ(static_cast<long>(m_pDevice->LedgerOut()), Booked("at the end"));
    const std::string strFile = LaneTreeFiles::Read(PersistedPath());
    for (int nHopper = 1; nHopper <= 6; ++nHopper)
        EXPECT_NE(std::string::npos, strFile.find("<Hopper" + std::to_string(nHopper) + ">" +
                                                  std::to_string(m_pDevice->PayoutCounter(nHopper)) + "</Hopper"))
            << "hopper " << nHopper << ": " << strFile;
    std::cout << "payouts: " << m_pDevice->EventCounter() << " paid (" << m_pDevice->LedgerOut() << " units), "
              << kRounds << " kills (" << nKillsUnbooked << " with coins not yet booked), " << m_nRuns << " lane runs"
              << std::endl;
}

} // namespace
