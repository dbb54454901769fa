// Cash safety across a killed lane: lanehost runs in a child process on a temporary lane
// tree with the cash machine on the board path; the board lives in this process and
// outlives it (the child reaches it over a Unix socket through the simulator preloaded).
// A stream of coin-acceptor replies is sent, each booked by the table in the persisted
// cash data; the lane is killed (SIGKILL) at random points and started again on the same
// tree and board. Checked after every kill and at the end: the kept number is whole, no
// reply is booked twice; with the board's repeat switch on none is lost; with it off a
// reply may be lost only in the window named below.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CashBoardTree.h"
#include "ThreadTestSupport.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimAcceptors.h"
#include "UsbDeviceIds.h"

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string KillTestRead(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void KillTestWrite(const fs::path& file, const std::string& strText)
{
    std::ofstream out(file, std::ios::trunc);
    out << strText;
}

// Inserts strText before the last occurrence of strBefore in the file.
void KillTestInsert(const fs::path& file, const std::string& strBefore, const std::string& strText)
{
    std::string strAll = KillTestRead(file);
    const size_t nAt = strAll.rfind(strBefore);
    ASSERT_NE(std::string::npos, nAt) << file;
    strAll.insert(nAt, strText);
    KillTestWrite(file, strAll);
}

void KillTestReplace(const fs::path& file, const std::string& strOld, const std::string& strNew)
{
    std::string strAll = KillTestRead(file);
    const size_t nAt = strAll.find(strOld);
    ASSERT_NE(std::string::npos, nAt) << file;
    strAll.replace(nAt, strOld.size(), strNew);
    KillTestWrite(file, strAll);
}

std::string Trigger(int nReply)
{
    char szName[8];
    snprintf(szName, sizeof(szName), "T%02d", nReply);
    return szName;
}

class CashLaneKillTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_tree = fs::temp_directory_path() / ("cash-lane-kill-" + std::to_string(getpid()));
        fs::remove_all(m_tree);
        fs::create_directories(m_tree / "Bin");
        fs::create_directories(m_tree / "Capture");
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Config", m_tree / "Config", fs::copy_options::recursive);
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Shared", m_tree / "Shared", fs::copy_options::recursive);
        KillTestWrite(m_tree / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n");
        const fs::path lane = m_tree / "Config" / "Lane";
        std::vector<std::string> vBookings;
        for (int n = 0; n < kReplies; ++n)
            vBookings.push_back(Trigger(n));
        std::string strCatalogue;
        std::map<std::string, std::string> texts =
            CashBoardTree::CashTexts(vBookings, LaneMembers(), "", MoreHandlers(), MoreTriggers(), MoreItems());
        AdjustTexts(texts);
        for (const auto& text : texts)
        {
            KillTestWrite(lane / (text.first + ".xml"), text.second);
            strCatalogue += "<Config Name=\"" + text.first +
                            "\"><ConfigType>Structural</ConfigType><LoadSource><SourceType>File</SourceType>"
                            "<SourceLocations><SrcPath>..\\Config\\Lane\\" +
                            text.first + ".xml</SrcPath></SourceLocations></LoadSource></Config>";
        }
        KillTestInsert(lane / "LaneCatalogue.xml", "</TarviaConfig>", strCatalogue);
        KillTestWrite(lane / "LoadConfig.xml",
                      "<LoadConfig><ThreadChildList UniqueName=\"FrameworkLoader\">" +
                          CashBoardTree::Child("ObjectManager", "torvik.dll", "CreateNewObjectManagerThread", "",
                                               "Framework") +
                          "</ThreadChildList><ThreadChildList UniqueName=\"ObjectManager\">" +
                          CashBoardTree::Child("Capture", "torvik.dll", "CreateNewCaptureThread", "CaptureConfig",
                                               "Framework") +
                          CashBoardTree::CashThreads("") + "</ThreadChildList>" + CashBoardTree::CashLists("") +
                          "</LoadConfig>");
        KillTestInsert(lane / "FactoryConfig.xml", "</FactoryConfig>",
                       "<Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                       "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
                       "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
                       "<ComponentClassFactory>CreateNewTestCashDeviceFactory</ComponentClassFactory></Factory>");
        KillTestInsert(m_tree / "Config" / "Personalizations" / "LaneOptions.xml", "</BehavioralConfigValues>",
                       "<Config Name=\"SecurityModuleAvailable\"><Value>Yes</Value></Config>");
        // The tables load from their files, not from the database's cache.
        KillTestReplace(m_tree / "Config" / "Personalizations" / "LaneOptions.xml",
                        "<Config Name=\"DisableStateCachingFunction\"><Value>false</Value>",
                        "<Config Name=\"DisableStateCachingFunction\"><Value>true</Value>");
        KillTestWrite(PersistedPath(), "<PersistedCashData/>");

        UsbBoardSim::Reset();
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        m_socket = m_tree / "board.sock";
        ASSERT_TRUE(UsbBoardSim::ServeBoard(m_socket.string()));
    }

    // Further action handlers and booking items of the table (none here).
    virtual std::string MoreHandlers() { return ""; }
    virtual std::map<std::string, std::string> MoreItems() { return {}; }
    // The cash members, further triggers and a last change of the lane's texts (here the
    // test coin acceptor, none, none).
    virtual CashBoardTree::Members LaneMembers() { return CashBoardTree::Members(); }
    virtual std::string MoreTriggers() { return ""; }
    virtual void AdjustTexts(std::map<std::string, std::string>&) {}

    void TearDown() override
    {
        KillLane();
        UsbBoardSim::StopServing();
        UsbBoardSim::SetCashRepeat(false);
        if (!HasFailure())
            fs::remove_all(m_tree);
        else
            std::cout << "lane tree kept: " << m_tree << std::endl;
    }

    fs::path PersistedPath() const { return m_tree / "Config" / "PersistedCashData.xml"; }

    // Starts lanehost on the tree with the board's socket; waits until the machine opened
    // the cash port on the board.
    void StartLane()
    {
        ++m_nRuns;
        const int nConnections = UsbBoardSim::LaneConnections();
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
            setenv("LD_PRELOAD", USB_BOARD_SIM_LIBRARY, 1);
            setenv(UsbBoardSim::kBoardSocketVariable, m_socket.c_str(), 1);
            setenv(UsbBoardSim::kShortLinkWaitsVariable, "1", 1);
            execl(LANEHOST_PROGRAM, LANEHOST_PROGRAM, strConfig.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(UsbBoardSim::WaitForLaneConnections(nConnections + 1, 30s)) << KillTestRead(strOut);
        ASSERT_TRUE(UsbBoardSim::WaitForCashPortOpen(60s)) << KillTestRead(strOut);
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

    // The file holds a whole document whose kept number is two hex digits.
    void ExpectWhole(const char* szWhen)
    {
        const std::string strFile = KillTestRead(PersistedPath());
        static const std::regex whole(R"(^\s*(<\?xml[^>]*\?>\s*)?<PersistedCashData(/>|>[\s\S]*</PersistedCashData>)\s*$)");
        EXPECT_TRUE(std::regex_match(strFile, whole)) << szWhen << ": " << strFile;
        std::smatch found;
        if (std::regex_search(strFile, found, std::regex("<CAD-CommSequenceNum>([^<]*)</CAD-CommSequenceNum>")))
        {
            EXPECT_TRUE(std::regex_match(found[1].str(), std::regex("[0-9A-F]{2}"))) << szWhen << ": " << strFile;
        }
    }

    // How often each reply was booked, from the file.
    int Booked(int nReply)
    {
        const std::string strFile = KillTestRead(PersistedPath());
        std::smatch found;
        const std::string strTag = Trigger(nReply);
        if (!std::regex_search(strFile, found, std::regex("<" + strTag + ">([0-9]+)</" + strTag + ">")))
            return 0;
        return std::stoi(found[1].str());
    }

    static bool Acked(uint8_t uNumber, size_t nFrom)
    {
        const std::vector<uint8_t> acks = UsbBoardSim::CashAcks();
        for (size_t n = nFrom; n < acks.size(); ++n)
        {
            if (acks[n] == uNumber)
                return true;
        }
        return false;
    }

    static bool WaitForAck(uint8_t uNumber, size_t nFrom, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Acked(uNumber, nFrom))
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            UsbBoardSim::WaitForCashAcks(UsbBoardSim::CashAcks().size() + 1, std::min(left, 100ms));
        }
        return true;
    }

    static constexpr int kReplies = 30;
    fs::path m_tree;
    fs::path m_socket;
    pid_t m_pid = -1;
    int m_nRuns = 0;
};

struct SentReply
{
    uint8_t uNumber;
    bool bKilled;  // the lane was killed after it was sent
    bool bAcked;   // its acknowledgement reached the board before the kill
    int nConnection; // the board's connection to the lane run it was sent to
};

TEST_P(CashLaneKillTest, NoReplyTakesEffectTwiceAndOnlyTheUnsavedOneInFlightMayBeLost)
{
    const bool bRepeat = GetParam();
    UsbBoardSim::SetCashRepeat(bRepeat, 300ms);
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed) + (bRepeat ? ", repeats on" : ", repeats off"));
    // Kill points: right after the board handed the reply over, while the lane handles
    // it, around its save and acknowledgement, and after it.
    const std::vector<std::chrono::microseconds> killAfter{0us, 300us, 1ms, 3ms, 6ms, 12ms, 40ms};
    std::vector<SentReply> vSent;

    ASSERT_NO_FATAL_FAILURE(StartLane());
    for (int n = 0; n < kReplies; ++n)
    {
        const size_t nAcksBefore = UsbBoardSim::CashAcks().size();
        const std::string strTrigger = Trigger(n);
        const uint8_t uNumber =
            UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strTrigger.begin(), strTrigger.end()));
        SentReply sent{uNumber, n % 3 == 1, false, UsbBoardSim::LaneConnections()};
        if (!sent.bKilled)
        {
            ASSERT_TRUE(WaitForAck(uNumber, nAcksBefore, 15s)) << "reply " << n << " not acknowledged";
            sent.bAcked = true;
            vSent.push_back(sent);
            continue;
        }
        std::this_thread::sleep_for(killAfter[random() % killAfter.size()]);
        KillLane();
        sent.bAcked = Acked(uNumber, nAcksBefore);
        vSent.push_back(sent);
        ExpectWhole(("after the kill at reply " + std::to_string(n)).c_str());
        ASSERT_NO_FATAL_FAILURE(StartLane());
        // With repeats on, the board sends the reply again once the port is open; the
        // stream goes on once it is acknowledged, as an acknowledgement covers every
        // earlier number.
        if (bRepeat && !sent.bAcked)
        {
            ASSERT_TRUE(WaitForAck(uNumber, nAcksBefore, 15s)) << "reply " << n << " not sent again";
        }
    }
    KillLane();
    ExpectWhole("at the end");

    // The window in which a reply may be lost (repeats off): the board handed it to the
    // lane, and the lane was killed before the grouped save of its number and handling.
    // The board never heard its acknowledgement, which comes only after that save.
    const std::vector<UsbBoardSim::CashDelivery> vDeliveries = UsbBoardSim::CashDeliveries();
    int nLost = 0;
    int nOnTheCable = 0;
    int nKilledAfterAck = 0;
    for (const SentReply& sent : vSent)
        nKilledAfterAck += sent.bKilled && sent.bAcked ? 1 : 0;
    for (size_t n = 0; n < vSent.size(); ++n)
    {
        const int nBooked = Booked(static_cast<int>(n));
        EXPECT_LE(nBooked, 1) << "reply " << n << " took effect twice";
        if (vSent[n].bAcked)
        {
            EXPECT_EQ(1, nBooked) << "reply " << n << " acknowledged but not saved";
        }
        if (nBooked == 1)
            continue;
        ++nLost;
        EXPECT_FALSE(bRepeat) << "reply " << n << " lost although the board sends it again";
        EXPECT_TRUE(vSent[n].bKilled && !vSent[n].bAcked)
            << "reply " << n << " lost outside the window between hand-over and save";
        bool bHandedOver = false;
        for (const UsbBoardSim::CashDelivery& delivery : vDeliveries)
            bHandedOver |= delivery.reply.size() == 6 && delivery.reply[0] == vSent[n].uNumber &&
                           delivery.reply[4] == Trigger(static_cast<int>(n))[1] &&
                           delivery.reply[5] == Trigger(static_cast<int>(n))[2] && delivery.nConnection == vSent[n].nConnection;
        // A reply the lane was killed before it took is lost on the cable, on the board's
        // side; the lane's own window is a reply it took and did not save.
        nOnTheCable += bHandedOver ? 0 : 1;
    }
    std::cout << (bRepeat ? "repeats on" : "repeats off") << ": " << vSent.size() << " replies, " << m_nRuns
              << " lane runs, " << nKilledAfterAck
              << " kills after the acknowledgement, " << nLost - nOnTheCable << " lost in the window, " << nOnTheCable
              << " lost on the cable" << std::endl;
}

// The same killed lane with every reply also booking money: the cash machine's
// "UpdateDispenseTotal" dispenses n + 1 and collects 100 (n + 1) for reply n. The totals
// and the reply's own count are one grouped save, so after every kill the five totals
// must be exactly those of the replies the file counts, and no reply is counted twice.
class CashTotalsKillTest : public CashLaneKillTest
{
protected:
    std::string MoreHandlers() override
    {
        std::string strParameters = "<Parameter Name=\"DispenseAmt\"><DataType>LONG</DataType><DefaultValue>0"
                                    "</DefaultValue></Parameter><Parameter Name=\"CollectAmt\"><DataType>LONG"
                                    "</DataType><DefaultValue>0</DefaultValue></Parameter>";
        for (const char* szName : {"CoinDispenseDetail", "NoteDispenseDetail", "NoteRejectDetail",
                                   "CoinPositionDetail", "NotePositionDetail"})
            strParameters += std::string("<Parameter Name=\"") + szName +
                             "\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>";
        return "<ActionHandler ActionID=\"Book\"><ClassName>CashManager</ClassName><Method>UpdateDispenseTotal"
               "</Method><Parameters>" +
               strParameters + "</Parameters></ActionHandler>";
    }
    std::map<std::string, std::string> MoreItems() override
    {
        std::map<std::string, std::string> items;
        for (int n = 0; n < kReplies; ++n)
            items[Trigger(n)] = "<ActionItem Index=\"3\"><ActionRef>Book</ActionRef><ActionData>"
                                "<Data Name=\"DispenseAmt\"><Value>" +
                                std::to_string(n + 1) + "</Value></Data><Data Name=\"CollectAmt\"><Value>" +
                                std::to_string(100 * (n + 1)) + "</Value></Data></ActionData></ActionItem>";
        return items;
    }

    static long TotalIn(const std::string& strFile, const std::string& strSection, const std::string& strName)
    {
        std::smatch found;
        if (!std::regex_search(strFile, found,
                               std::regex("<" + strSection + ">[\\s\\S]*?<" + strName + ">(-?[0-9]+)</" + strName + ">")))
            return 0;
        return std::stol(found[1].str());
    }

    // The file's five totals against the replies it counts; the number of counted replies.
    int ExpectTotalsMatchBookings(const char* szWhen)
    {
        const std::string strFile = KillTestRead(PersistedPath());
        long lDispensed = 0;
        long lCollected = 0;
        int nCounted = 0;
        for (int n = 0; n < kReplies; ++n)
        {
            const int nBooked = Booked(n);
            EXPECT_LE(nBooked, 1) << szWhen << ": reply " << n << " booked twice";
            lDispensed += nBooked * (n + 1);
            lCollected += nBooked * 100 * (n + 1);
            nCounted += nBooked;
        }
        EXPECT_EQ(lDispensed, TotalIn(strFile, "Total", "AmountDispensed")) << szWhen << ": " << strFile;
        EXPECT_EQ(lDispensed, TotalIn(strFile, "CurrentTransaction", "AmountDispensed")) << szWhen;
        EXPECT_EQ(lCollected, TotalIn(strFile, "Total", "AmountCollected")) << szWhen;
        EXPECT_EQ(lCollected, TotalIn(strFile, "CurrentTransaction", "AmountCollected")) << szWhen;
        EXPECT_EQ(-lCollected, TotalIn(strFile, "CashEscrowData", "EscrowAmount")) << szWhen;
        return nCounted;
    }
};

TEST_F(CashTotalsKillTest, EveryKillLeavesTheTotalsOfExactlyTheRepliesBookedOnce)
{
    UsbBoardSim::SetCashRepeat(true, std::chrono::milliseconds(300));
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    const std::vector<std::chrono::microseconds> killAfter{0us, 300us, 1ms, 3ms, 6ms, 12ms, 40ms};
    ASSERT_NO_FATAL_FAILURE(StartLane());
    int nKills = 0;
    for (int n = 0; n < kReplies; ++n)
    {
        const size_t nAcksBefore = UsbBoardSim::CashAcks().size();
        const std::string strTrigger = Trigger(n);
        const uint8_t uNumber =
            UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strTrigger.begin(), strTrigger.end()));
        if (n % 3 != 1)
        {
            ASSERT_TRUE(WaitForAck(uNumber, nAcksBefore, 15s)) << "reply " << n << " not acknowledged";
            continue;
        }
        std::this_thread::sleep_for(killAfter[random() % killAfter.size()]);
        KillLane();
        ++nKills;
        const bool bAcked = Acked(uNumber, nAcksBefore);
        ExpectWhole(("after the kill at reply " + std::to_string(n)).c_str());
        ExpectTotalsMatchBookings(("after the kill at reply " + std::to_string(n)).c_str());
        if (bAcked)
        {
            EXPECT_EQ(1, Booked(n)) << "reply " << n << " acknowledged but not booked";
        }
        ASSERT_NO_FATAL_FAILURE(StartLane());
        if (!bAcked)
        {
            ASSERT_TRUE(WaitForAck(uNumber, nAcksBefore, 15s)) << "reply " << n << " not sent again";
        }
    }
    KillLane();
    ExpectWhole("at the end");
    EXPECT_EQ(kReplies, ExpectTotalsMatchBookings("at the end"));
    std::cout << "totals: " << kReplies << " replies booked once each, " << nKills << " kills, " << m_nRuns
              << " lane runs" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(BoardRepeat, CashLaneKillTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// The killed lane with the board's coin and note acceptors: a run of 50 coins and notes,
// the lane killed at random points and started again against the same board, whose
// acceptors keep the ledger of what they took. Each tender is counted in the persisted
// cash data under its token (the token's display is the counter's path). Afterwards, and
// after every kill, no token is booked more often than the board took it; with the
// board's repeat switch on every coin and note taken is booked; with it off only a
// report in flight at a kill may be missing.
const char* const kKillTokens =
    "<CashDevices><TokenDefinition><TokenMap id='Coins' Type='Coin'>"
    "<Token id='0x21'><Enabled>true</Enabled><Value>25</Value><Display>/PersistedCashData/C21</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x22'><Enabled>true</Enabled><Value>10</Value><Display>/PersistedCashData/C22</Display>"
    "<EnableCommand>02</EnableCommand></Token></TokenMap>"
    "<TokenMap id='Notes' Type='Note'>"
    "<Token id='0x08'><Enabled>true</Enabled><Value>100</Value><Display>/PersistedCashData/B08</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x18'><Enabled>true</Enabled><Value>1000</Value><Display>/PersistedCashData/B18</Display>"
    "<EnableCommand>04</EnableCommand></Token></TokenMap></TokenDefinition></CashDevices>";

class CashAcceptorKillTest : public CashLaneKillTest
{
protected:
    CashBoardTree::Members LaneMembers() override { return CashBoardTree::AcceptorMembers(); }
    std::string MoreHandlers() override { return CashBoardTree::AcceptorHandlers(); }
    std::string MoreTriggers() override
    {
        return CashBoardTree::StatusUpdate() +
               CashBoardTree::Act(CashBoardTree::kTenderTrigger, "Count",
                                  {{"ContainerName", "PersistedCashData"}, {"XPathQuery", "@Display"}});
    }
    // Every lane run switches acceptance on once its port is online.
    void AdjustTexts(std::map<std::string, std::string>& texts) override
    {
        texts["CashDevices"] = kKillTokens;
        std::string& strTable = texts["CashTable"];
        const size_t nConnect = strTable.find("Trigger=\"QUOR_EVENT_DEVICE_CONNECTED\"");
        const size_t nEnd = strTable.find("</StateAction>", nConnect);
        ASSERT_NE(std::string::npos, nEnd);
        std::string strEnable = CashBoardTree::AcceptorRequest("X", "EnableAcceptor");
        strEnable = strEnable.substr(strEnable.find("<ActionItem"));
        strEnable = strEnable.substr(0, strEnable.find("</StateAction>"));
        strEnable.replace(strEnable.find("Index=\"1\""), 9, "Index=\"2\"");
        strTable.insert(nEnd, strEnable);
    }

    // What the board took, per token counter.
    static std::map<std::string, int> TakenByToken()
    {
        std::map<std::string, int> taken;
        for (const UsbBoardSim::AcceptorLedgerEntry& entry : UsbBoardSim::AcceptorLedger())
        {
            if (!entry.bTaken)
                continue;
            char szName[8];
            snprintf(szName, sizeof(szName), "%c%02X", entry.cDevice == 'C' ? 'C' : 'B', entry.uCode);
            ++taken[szName];
        }
        return taken;
    }
    std::map<std::string, int> BookedByToken()
    {
        std::map<std::string, int> booked;
        const std::string strFile = KillTestRead(PersistedPath());
        for (const char* szName : {"C21", "C22", "B08", "B18"})
        {
            std::smatch found;
            if (std::regex_search(strFile, found, std::regex(std::string("<") + szName + ">([0-9]+)</" + szName + ">")))
                booked[szName] = std::stoi(found[1].str());
        }
        return booked;
    }
    // No token booked more often than taken; the number of coins and notes not booked.
    int ExpectNoneTwice(const std::string& strWhen)
    {
        const std::map<std::string, int> taken = TakenByToken();
        int nMissing = 0;
        for (const auto& entry : BookedByToken())
        {
            auto it = taken.find(entry.first);
            EXPECT_LE(entry.second, it != taken.end() ? it->second : 0) << strWhen << ": " << entry.first
                                                                        << " booked more often than taken";
        }
        for (const auto& entry : taken)
        {
            const std::map<std::string, int> booked = BookedByToken();
            auto it = booked.find(entry.first);
            nMissing += entry.second - (it != booked.end() ? it->second : 0);
        }
        return nMissing;
    }
    // The lane runs with acceptance on and nothing left in escrow or unacknowledged (with
    // repeats off a reply lost at a kill stays unacknowledged: the last one counts).
    bool WaitSettled(bool bRepeat)
    {
        return ThreadTestSupport::WaitUntil(
            [&] {
                if (!UsbBoardSim::CoinAcceptorEnabled() || UsbBoardSim::NoteEnableMask() != 0x85 ||
                    UsbBoardSim::NoteInEscrow() >= 0)
                    return false;
                if (bRepeat)
                    return UsbBoardSim::CashUnacked() == 0;
                const uint8_t uLast = static_cast<uint8_t>(UsbBoardSim::CashNextNumber() == 128 ? 255 : UsbBoardSim::CashNextNumber() - 1);
                const std::vector<uint8_t> acks = UsbBoardSim::CashAcks();
                return !acks.empty() && acks.back() == uLast;
            },
            20s);
    }
};

TEST_P(CashAcceptorKillTest, EveryCoinAndNoteTheBoardTookIsBookedAtMostOnceAndNoneLostWithRepeats)
{
    const bool bRepeat = GetParam();
    UsbBoardSim::SetCashAcceptors(true);
    UsbBoardSim::SetCashRepeat(bRepeat, 300ms);
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed) + (bRepeat ? ", repeats on" : ", repeats off"));
    const std::vector<std::chrono::microseconds> killAfter{0us, 300us, 1ms, 3ms, 6ms, 12ms, 40ms};
    ASSERT_NO_FATAL_FAILURE(StartLane());
    ASSERT_TRUE(WaitSettled(bRepeat));
    int nKills = 0;
    int nInFlightAtKill = 0;
    for (int n = 0; n < 50; ++n)
    {
        static const uint8_t kCoins[] = {0x21, 0x22};
        static const uint8_t kNotes[] = {0x08, 0x18};
        if (n % 2 == 0)
            UsbBoardSim::InsertCoin(kCoins[(n / 2) % 2]);
        else
            UsbBoardSim::InsertNote(kNotes[(n / 2) % 2]);
        if (n % 3 != 1)
        {
            ASSERT_TRUE(WaitSettled(bRepeat)) << "item " << n << " not settled";
            continue;
        }
        // Every fourth time the USB link drops first: the landed link does not reconnect,
        // the lane's devices go offline, and the lane is started again.
        const bool bDrop = nKills % 4 == 3;
        std::this_thread::sleep_for(killAfter[random() % killAfter.size()]);
        if (bDrop)
            UsbBoardSim::Detach(UsbDeviceIds::kBoardProductId);
        KillLane();
        ++nKills;
        if (bDrop)
            UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        nInFlightAtKill += UsbBoardSim::CashUnacked() > 0 || UsbBoardSim::NoteInEscrow() >= 0 ? 1 : 0;
        ExpectWhole(("after the kill at item " + std::to_string(n)).c_str());
        ExpectNoneTwice("after the kill at item " + std::to_string(n));
        ASSERT_NO_FATAL_FAILURE(StartLane());
        ASSERT_TRUE(WaitSettled(bRepeat)) << "item " << n << " not settled after the restart";
    }
    KillLane();
    ExpectWhole("at the end");
    const int nMissing = ExpectNoneTwice("at the end");
    // An unplugged board forgets the replies it had not had acknowledged (the stacked
    // report of a note among them): those are the only losses with repeats on.
    const int nForgotten = static_cast<int>(UsbBoardSim::CashForgottenByUnplug());
    if (bRepeat)
    {
        EXPECT_LE(nMissing, nForgotten) << "coins or notes taken but not booked although the board repeats";
    }
    else
    {
        EXPECT_LE(nMissing, nInFlightAtKill + nForgotten) << "more lost than replies in flight at the kills";
    }
    int nTaken = 0;
    for (const auto& entry : TakenByToken())
        nTaken += entry.second;
    std::cout << "acceptors, " << (bRepeat ? "repeats on" : "repeats off") << ": " << nTaken << " taken, "
              << nMissing << " not booked, " << nKills << " kills (" << nInFlightAtKill
              << " with a reply in flight), " << nForgotten << " replies forgotten by unplugging, " << m_nRuns
              << " lane runs" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(BoardRepeat, CashAcceptorKillTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

} // namespace
