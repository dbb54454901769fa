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

#include "LaneTreeFiles.h"
#include "CashBoardTree.h"
#include "ThreadTestSupport.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimAcceptors.h"
#include "UsbBoardSimCoinDispenser.h"
#include "CoinDispenseTree.h"
#include "NoteDispenseTree.h"
#include "UsbBoardSimNoteDispenser.h"
#include "UsbDeviceIds.h"

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The first <strName> number inside <strSection> of the file's text; 0 when none.
long KillTestTotal(const std::string& strFile, const std::string& strSection, const std::string& strName)
{
    std::smatch found;
    if (!std::regex_search(strFile, found,
                           std::regex("<" + strSection + ">[\\s\\S]*?<" + strName + ">(-?[0-9]+)</" + strName + ">")))
        return 0;
    return std::stol(found[1].str());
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
        LaneTreeFiles::Write(m_tree / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n");
        const fs::path lane = m_tree / "Config" / "Lane";
        std::vector<std::string> vBookings;
        for (int n = 0; n < kReplies; ++n)
            vBookings.push_back(Trigger(n));
        std::string strCatalogue;
        std::map<std::string, std::string> texts =
            CashBoardTree::CashTexts(vBookings, LaneMembers(), "", MoreHandlers(), MoreTriggers(), MoreItems());
        if (!Filters().empty())
            texts["CashFilters"] = Filters();
        AdjustTexts(texts);
        for (const auto& text : texts)
        {
            LaneTreeFiles::Write(lane / (text.first + ".xml"), text.second);
            strCatalogue += "<Config Name=\"" + text.first +
                            "\"><ConfigType>Structural</ConfigType><LoadSource><SourceType>File</SourceType>"
                            "<SourceLocations><SrcPath>..\\Config\\Lane\\" +
                            text.first + ".xml</SrcPath></SourceLocations></LoadSource></Config>";
        }
        LaneTreeFiles::Insert(lane / "LaneCatalogue.xml", "</TarviaConfig>", strCatalogue);
        LaneTreeFiles::Write(lane / "LoadConfig.xml",
                      "<LoadConfig><ThreadChildList UniqueName=\"FrameworkLoader\">" +
                          CashBoardTree::Child("ObjectManager", "torvik.dll", "CreateNewObjectManagerThread", "",
                                               "Framework") +
                          "</ThreadChildList><ThreadChildList UniqueName=\"ObjectManager\">" +
                          CashBoardTree::Child("Capture", "torvik.dll", "CreateNewCaptureThread", "CaptureConfig",
                                               "Framework") +
                          CashBoardTree::CashThreads("") + "</ThreadChildList>" + CashBoardTree::CashLists("") +
                          "</LoadConfig>");
        LaneTreeFiles::Insert(lane / "FactoryConfig.xml", "</FactoryConfig>",
                       "<Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                       "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
                       "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
                       "<ComponentClassFactory>CreateNewTestCashDeviceFactory</ComponentClassFactory></Factory>");
        LaneTreeFiles::Insert(m_tree / "Config" / "Personalizations" / "LaneOptions.xml", "</BehavioralConfigValues>",
                       "<Config Name=\"SecurityModuleAvailable\"><Value>Yes</Value></Config>");
        // The tables load from their files, not from the database's cache.
        LaneTreeFiles::Replace(m_tree / "Config" / "Personalizations" / "LaneOptions.xml",
                        "<Config Name=\"DisableStateCachingFunction\"><Value>false</Value>",
                        "<Config Name=\"DisableStateCachingFunction\"><Value>true</Value>");
        LaneTreeFiles::Write(PersistedPath(), "<PersistedCashData/>");

        UsbBoardSim::Reset();
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        m_socket = m_tree / "board.sock";
        ASSERT_TRUE(UsbBoardSim::ServeBoard(m_socket.string()));
    }

    // Further action handlers, triggers and booking items of the table, the cash members
    // and the trigger filters (none here: the coin acceptor only, no filters).
    virtual std::string MoreHandlers() { return ""; }
    virtual std::string MoreTriggers() { return ""; }
    virtual std::map<std::string, std::string> MoreItems() { return {}; }
    virtual CashBoardTree::Members LaneMembers() { return CashBoardTree::Members(); }
    virtual std::string Filters() { return ""; }
    // A last change of the lane's texts (none here).
    virtual void AdjustTexts(std::map<std::string, std::string>&) {}
    // Further environment of the lane process (set in the child before it starts).
    virtual std::vector<std::pair<std::string, std::string>> LaneEnvironment() { return {}; }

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
    // the cash port on the board for good.
    void StartLane()
    {
        ++m_nRuns;
        const int nConnections = UsbBoardSim::LaneConnections();
        const int nCloses = UsbBoardSim::Port(kKillTestCashPort).nCloses;
        const std::string strOut = (m_tree / ("out-" + std::to_string(m_nRuns) + ".txt")).string();
        const std::string strConfig = (m_tree / "Config").string();
        const std::string strBin = (m_tree / "Bin").string();
        const std::vector<std::pair<std::string, std::string>> vEnvironment = LaneEnvironment();
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0)
        {
            const int nOut = open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(nOut, 1);
            dup2(nOut, 2);
            if (chdir(strBin.c_str()) != 0)
                _exit(126);
            setenv("LD_PRELOAD", USB_BOARD_SIM_PRELOAD, 1);
            setenv(UsbBoardSim::kBoardSocketVariable, m_socket.c_str(), 1);
            setenv(UsbBoardSim::kShortLinkWaitsVariable, "1", 1);
            for (const auto& variable : vEnvironment)
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
            execl(LANEHOST_PROGRAM, LANEHOST_PROGRAM, strConfig.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(UsbBoardSim::WaitForLaneConnections(nConnections + 1, 30s)) << LaneTreeFiles::Read(strOut);
        ASSERT_TRUE(UsbBoardSim::WaitForCashPortOpen(60s)) << LaneTreeFiles::Read(strOut);
        // The link closes the port as it connects, and the machine's own set-up begins with a
        // CLOSE. A set-up the lane's security-module thread took before its link was up is
        // replayed (INIT, OPEN) ahead of that held CLOSE, INIT, OPEN: a reply sent in the gap
        // would meet a closed port and, without the board's repeats, be lost. The open that
        // counts is the one after both CLOSEs.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [&] {
                const UsbBoardSim::PortState port = UsbBoardSim::Port(kKillTestCashPort);
                return port.bOpen && port.nCloses >= nCloses + 2;
            },
            60s))
            << LaneTreeFiles::Read(strOut);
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
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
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
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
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
    static constexpr uint8_t kKillTestCashPort = 5;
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

    // The file's five totals against the replies it counts; the number of counted replies.
    int ExpectTotalsMatchBookings(const char* szWhen)
    {
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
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
        EXPECT_EQ(lDispensed, KillTestTotal(strFile, "Total", "AmountDispensed")) << szWhen << ": " << strFile;
        EXPECT_EQ(lDispensed, KillTestTotal(strFile, "CurrentTransaction", "AmountDispensed")) << szWhen;
        EXPECT_EQ(lCollected, KillTestTotal(strFile, "Total", "AmountCollected")) << szWhen;
        EXPECT_EQ(lCollected, KillTestTotal(strFile, "CurrentTransaction", "AmountCollected")) << szWhen;
        EXPECT_EQ(-lCollected, KillTestTotal(strFile, "CashEscrowData", "EscrowAmount")) << szWhen;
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

// The killed lane paying out. Every reply T<n> takes a tender of 10 (n + 1) into escrow,
// collects it, and starts a dispense of 150 in coins and 500 in notes: the dispense's id
// (the reply's name), the amount asked and no retry yet go on record with the reply. Two
// test dispensers pay it later, each answer in its own handling: the coin dispenser pays
// at most 70 of a request, so each dispense is retried; a retry asks the note dispenser
// for the rest on record and the coin dispenser for nothing. Each payment goes into the
// dispenser's ledger file, synced, before it is reported. The dispense's result books
// what was paid and ends the dispense on record in one save. After a restart the table
// is sent "RECOVER": the dispensers take up what their ledgers paid for a dispense still
// on record and the machine decides again (a retry of the rest, or the result).
class CashDispenseKillTest : public CashLaneKillTest
{
protected:
    static std::string Parameters(const std::vector<std::pair<const char*, const char*>>& vParameters)
    {
        std::string strText;
        for (const auto& parameter : vParameters)
            strText += std::string("<Parameter Name=\"") + parameter.first + "\"><DataType>" + parameter.second +
                       "</DataType><DefaultValue></DefaultValue></Parameter>";
        return strText;
    }
    static std::string Handler(const char* szId, const char* szClass, const char* szMethod,
                               const std::vector<std::pair<const char*, const char*>>& vParameters)
    {
        return std::string("<ActionHandler ActionID=\"") + szId + "\"><ClassName>" + szClass + "</ClassName><Method>" +
               szMethod + "</Method><Parameters>" + Parameters(vParameters) + "</Parameters></ActionHandler>";
    }
    static std::string Data(const char* szName, const std::string& strValue, const char* szSourceType = nullptr)
    {
        return std::string("<Data Name=\"") + szName + "\"" +
               (szSourceType != nullptr ? std::string(" SourceType=\"") + szSourceType +
                                              "\" Source=\"PersistedCashData\""
                                        : std::string()) +
               "><Value>" + strValue + "</Value></Data>";
    }
    static std::string Item(int nIndex, const char* szRef, const std::string& strData, const std::string& strResp = "")
    {
        return "<ActionItem Index=\"" + std::to_string(nIndex) + "\"><ActionRef>" + szRef + "</ActionRef><ActionData>" +
               strData + "</ActionData>" + strResp + "</ActionItem>";
    }
    static std::string Action(const char* szTrigger, const std::string& strItems)
    {
        return std::string("<StateAction Trigger=\"") + szTrigger + "\">" + strItems + "</StateAction>";
    }
    static std::string Store(int nIndex, const char* szPath, const std::string& strValue)
    {
        return Item(nIndex, "Store",
                    Data("ContainerName", "PersistedCashData") +
                        Data("XPathQuery", std::string("//PersistedCashData") + szPath) + Data("Input", strValue));
    }
    static std::string Request(int nIndex, const char* szMedia, const std::string& strAmountData)
    {
        return Item(nIndex, "Request",
                    Data("Media", szMedia) + Data("DeviceClass", "") +
                        Data("FunctionSpecifier", "DISPENSER_AND_DONT_CARE") + Data("Request", "Dispense") +
                        strAmountData);
    }
    static std::string DispenseIdData() { return Data("DispenseId", "//PersistedCashData/DispenseId", "DATASTORAGE"); }
    static std::string WaitItem(int nIndex)
    {
        return Item(nIndex, "Wait", "",
                    "<ActionResp><PostActionResp Result=\"2\"><ActionRef>Tell</ActionRef><ActionData>" +
                        Data("ThreadId", "Cash") + Data("MsgPacketID", "DISPENSE_RETRY") +
                        "</ActionData></PostActionResp></ActionResp>");
    }

    CashBoardTree::Members LaneMembers() override
    {
        CashBoardTree::Members members;
        members.strEntries += CashBoardTree::Entry("CoinOutEntry", "TestCashDeviceFactory", "GetNewTestCoinDispenser") +
                              CashBoardTree::Entry("NoteOutEntry", "TestCashDeviceFactory", "GetNewTestNoteDispenser");
        members.strClasses += "<Class><ClassName>CoinOut</ClassName><ClassFactoryName>CoinOutEntry</ClassFactoryName>"
                              "<FactoryLoaderName></FactoryLoaderName></Class>"
                              "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                              "<FactoryLoaderName></FactoryLoaderName></Class>";
        return members;
    }

    std::string MoreHandlers() override
    {
        std::vector<std::pair<const char*, const char*>> vBook{{"DispenseAmt", "LONG"}, {"CollectAmt", "LONG"}};
        for (const char* szName : {"CoinDispenseDetail", "NoteDispenseDetail", "NoteRejectDetail",
                                   "CoinPositionDetail", "NotePositionDetail"})
            vBook.emplace_back(szName, "STRING");
        return Handler("Store", "Utility", "CopyStorageData",
                       {{"ContainerName", "STRING"}, {"XPathQuery", "STRING"}, {"Input", "STRING"}, {"RootNode", "BOOLEAN"}}) +
               Handler("Prepare", "CashManager", "PrepareForDispense", {}) +
               Handler("Request", "CashManager", "SendCashDeviceRequest",
                       {{"Media", "STRING"}, {"DeviceClass", "STRING"}, {"FunctionSpecifier", "STRING"},
                        {"Request", "STRING"}, {"ExtraData", "STRING"}}) +
               Handler("Wait", "CashManager", "DefaultWaitForDispenseResponse", {}) +
               Handler("Book", "CashManager", "UpdateDispenseTotal", vBook) +
               Handler("Collect", "CashManager", "CollectACK", {{"EventPacket", "EVENTPACKET"}}) +
               Handler("PayCoin", "CoinOut", "Pay", {{"DispenseId", "STRING"}}) +
               Handler("PayNote", "NoteOut", "Pay", {{"DispenseId", "STRING"}}) +
               Handler("RecoverCoin", "CoinOut", "Recover", {{"DispenseId", "STRING"}, {"Announce", "BOOLEAN"}}) +
               Handler("RecoverNote", "NoteOut", "Recover", {{"DispenseId", "STRING"}, {"Announce", "BOOLEAN"}});
    }

    std::map<std::string, std::string> MoreItems() override
    {
        std::map<std::string, std::string> items;
        for (int n = 0; n < kReplies; ++n)
            items[Trigger(n)] =
                Item(3, "Count",
                     Data("ContainerName", "PersistedCashData") +
                         Data("XPathQuery", "//PersistedCashData/CashTotalsReport/CashEscrowData/EscrowAmount") +
                         Data("Value", std::to_string(10 * (n + 1)))) +
                Item(4, "Collect", "<Data Name=\"EventPacket\" SourceType=\"STATEEVENTPACKET\"></Data>") +
                Store(5, "/DispenseId", Trigger(n)) +
                Store(6, "/CashTotalsReport/CashDispensedData/RequestedDispenseAmount", std::to_string(kCoin + kNote)) +
                Store(7, "/DispenseRetryCount", "0") + Item(8, "Prepare", "") +
                Request(9, "Coin", Data("ExtraData", std::to_string(kCoin))) +
                Request(10, "Note", Data("ExtraData", std::to_string(kNote)));
        return items;
    }

    std::string MoreTriggers() override
    {
        const std::string strBook =
            Item(1, "Book",
                 "<Data Name=\"DispenseAmt\" SourceType=\"EVENTPACKETPROPERTY\"><Value>DispensedActual</Value></Data>" +
                     Data("CollectAmt", "0") + Data("CoinDispenseDetail", "") + Data("NoteDispenseDetail", "") +
                     Data("NoteRejectDetail", "") + Data("CoinPositionDetail", "") + Data("NotePositionDetail", "")) +
            Store(2, "/DispenseId", "");
        return Action("PAY-CoinOut", Item(1, "PayCoin", DispenseIdData()) + WaitItem(2)) +
               Action("PAY-NoteOut", Item(1, "PayNote", DispenseIdData()) + WaitItem(2)) +
               Action("DISPENSE_RETRY",
                      Request(1, "Note", Data("ExtraData", "//PersistedCashData/DispenseRetryAmount", "DATASTORAGE")) +
                          Request(2, "Coin", Data("ExtraData", "0"))) +
               Action("DispenseChangeComplete", strBook) + Action("DispenseChangeFailed", strBook) +
               Action("RECOVER", Item(1, "RecoverNote", DispenseIdData() + Data("Announce", "false")) +
                                     Item(2, "RecoverCoin", DispenseIdData() + Data("Announce", "true"))) +
               Action("RECOVERED", WaitItem(1));
    }

    std::string Filters() override
    {
        std::string strTests;
        int nIndex = 0;
        for (const char* szCommand : {"DispenseChangeComplete", "DispenseChangeFailed"})
            strTests += "<EventFilterTest Index=\"" + std::to_string(++nIndex) +
                        "\"><FilterPropertyTest Name=\"DeviceCommand\"><Value>" + szCommand +
                        "</Value></FilterPropertyTest><TestFilter Index=\"1\"><TriggerResponse>" + szCommand +
                        "</TriggerResponse></TestFilter></EventFilterTest>";
        return "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID=\"DEVICE_DATA_RECEIVED_PACKET_ID\">" +
               strTests + "</EventPacketFilter></TriggerFilters></StateTriggerFilterDef>";
    }

    std::vector<std::pair<std::string, std::string>> LaneEnvironment() override
    {
        return {{"TEST_CASH_LEDGER_DIR", m_tree.string()}, {"TEST_CASH_PAY_CAP_CoinOut", "70"}};
    }

    // What the ledger files say was paid, by dispense id.
    std::map<std::string, long> LedgerPaid()
    {
        std::map<std::string, long> paid;
        for (const char* szFile : {"CoinOut.ledger", "NoteOut.ledger"})
        {
            std::ifstream ledger(m_tree / szFile);
            std::string strId;
            long lAmount = 0;
            while (ledger >> strId >> lAmount)
                paid[strId] += lAmount;
        }
        return paid;
    }

    std::string OnRecord(const std::string& strFile, const char* szName)
    {
        std::smatch found;
        if (!std::regex_search(strFile, found, std::regex(std::string("<") + szName + ">([^<]*)</" + szName + ">")))
            return "";
        return found[1].str();
    }

    // The books against the ledgers and the tenders: no torn totals, every tender of a
    // counted reply collected, what is booked as paid out exactly what the ledgers paid
    // for every dispense that is no longer on record, no dispense paid beyond its amount.
    void ExpectBooksMatchLedgers(const std::string& strWhen)
    {
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
        long lTendered = 0;
        for (int n = 0; n < kReplies; ++n)
        {
            const int nBooked = Booked(n);
            EXPECT_LE(nBooked, 1) << strWhen << ": reply " << n << " booked twice";
            lTendered += nBooked * 10 * (n + 1);
        }
        EXPECT_EQ(lTendered, KillTestTotal(strFile, "Total", "AmountCollected")) << strWhen << strFile;
        EXPECT_EQ(lTendered, KillTestTotal(strFile, "CurrentTransaction", "AmountCollected")) << strWhen;
        EXPECT_EQ(0, KillTestTotal(strFile, "CashEscrowData", "EscrowAmount")) << strWhen;
        const std::string strOpen = OnRecord(strFile, "DispenseId");
        long lPaidClosed = 0;
        for (const auto& paid : LedgerPaid())
        {
            EXPECT_LE(paid.second, kCoin + kNote) << strWhen << ": dispense " << paid.first << " paid beyond its amount";
            if (paid.first != strOpen)
                lPaidClosed += paid.second;
        }
        EXPECT_EQ(lPaidClosed, KillTestTotal(strFile, "Total", "AmountDispensed")) << strWhen << strFile;
        EXPECT_EQ(lPaidClosed, KillTestTotal(strFile, "CurrentTransaction", "AmountDispensed"))
            << strWhen;
    }

    // Waits until no dispense is on record any more.
    bool WaitForDispenseEnd(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const std::string strFile = LaneTreeFiles::Read(PersistedPath());
            if (strFile.find("<PersistedCashData") != std::string::npos && OnRecord(strFile, "DispenseId").empty())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    static constexpr long kCoin = 150;
    static constexpr long kNote = 500;
};

TEST_F(CashDispenseKillTest, KilledAnywhereTheLaneNeverPaysTwiceAndBooksExactlyWhatTheLedgersPaid)
{
    UsbBoardSim::SetCashRepeat(true, std::chrono::milliseconds(300));
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    // Half the kills come a while after the reply was sent (its own handling), half a
    // while after it was acknowledged (its dispense's payments, retry and result).
    const std::vector<std::chrono::microseconds> killAfter{0us, 100us, 300us, 600us, 1ms, 2ms, 4ms, 8ms};
    ASSERT_NO_FATAL_FAILURE(StartLane());
    int nKills = 0;
    int nOpenAtKill = 0;
    int nPartPaidAtKill = 0;
    for (int n = 0; n < kReplies; ++n)
    {
        const size_t nAcksBefore = UsbBoardSim::CashAcks().size();
        const std::string strTrigger = Trigger(n);
        const uint8_t uNumber =
            UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strTrigger.begin(), strTrigger.end()));
        if (n % 3 != 1)
        {
            ASSERT_TRUE(WaitForAck(uNumber, nAcksBefore, 15s)) << "reply " << n << " not acknowledged";
            ASSERT_TRUE(WaitForDispenseEnd(15s)) << "dispense " << n << " did not end";
            continue;
        }
        if (random() % 2 == 0)
        {
            ASSERT_TRUE(WaitForAck(uNumber, nAcksBefore, 15s)) << "reply " << n << " not acknowledged";
        }
        std::this_thread::sleep_for(killAfter[random() % killAfter.size()]);
        KillLane();
        ++nKills;
        const std::string strWhen = "after the kill at reply " + std::to_string(n);
        const bool bAcked = Acked(uNumber, nAcksBefore);
        ExpectWhole(strWhen.c_str());
        ExpectBooksMatchLedgers(strWhen);
        const std::string strOpen = OnRecord(LaneTreeFiles::Read(PersistedPath()), "DispenseId");
        if (!strOpen.empty())
        {
            ++nOpenAtKill;
            const long lPaidSoFar = LedgerPaid()[strOpen];
            nPartPaidAtKill += lPaidSoFar > 0 && lPaidSoFar < kCoin + kNote ? 1 : 0;
        }
        ASSERT_NO_FATAL_FAILURE(StartLane());
        if (!bAcked)
        {
            ASSERT_TRUE(WaitForAck(uNumber, nAcksBefore, 15s)) << "reply " << n << " not sent again";
        }
        const size_t nAcksBeforeRecover = UsbBoardSim::CashAcks().size();
        const std::string strRecover = "RECOVER";
        const uint8_t uRecover =
            UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strRecover.begin(), strRecover.end()));
        ASSERT_TRUE(WaitForAck(uRecover, nAcksBeforeRecover, 15s)) << "recovery after reply " << n;
        ASSERT_TRUE(WaitForDispenseEnd(15s)) << "dispense " << n << " did not end after the restart";
    }
    KillLane();
    ExpectWhole("at the end");
    ExpectBooksMatchLedgers("at the end");
    const std::map<std::string, long> paid = LedgerPaid();
    for (int n = 0; n < kReplies; ++n)
    {
        EXPECT_EQ(1, Booked(n)) << "reply " << n;
        const auto it = paid.find(Trigger(n));
        EXPECT_TRUE(it != paid.end() && it->second == kCoin + kNote) << "dispense " << n << " paid "
                                                                      << (it != paid.end() ? it->second : 0);
    }
    std::cout << "dispenses: " << kReplies << " paid once each, " << nKills << " kills (" << nOpenAtKill
              << " inside a dispense, " << nPartPaidAtKill << " of them part paid), " << m_nRuns << " lane runs"
              << std::endl;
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
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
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

// The killed lane with the board's coin dispenser: each reply T<n> of the test coin
// acceptor starts a dispense of 7 coins (7 cents from tubes of 25, 10 and 1); the first
// one is stopped by the board after 3 coins and retried for the rest, leaving its failed
// status on record. Then the lane is killed at random points of later dispenses and
// started again against the same board, whose dispenser keeps the ledger of what it paid.
// After every kill and at the end: no reply is booked twice, the board was asked for no
// more first attempts than replies booked (a restarted lane sends no dispense on its own),
// the lane never books more than the board paid, and the last dispense error is still on
// record.
class CashCoinDispenserKillTest : public CashLaneKillTest
{
protected:
    static constexpr int kDispenses = 15;

    CashBoardTree::Members LaneMembers() override
    {
        CashBoardTree::Members members;
        members.strEntries +=
            CashBoardTree::Entry("CoinOutEntry", "WendralFactory", "GetNewGenericCoinDispenser") +
            CashBoardTree::Entry("NoteOutEntry", "TestCashDeviceFactory", "GetNewTestNoteDispenser");
        members.strClasses += "<Class><ClassName>CoinOut</ClassName><ClassFactoryName>CoinOutEntry</ClassFactoryName>"
                              "<FactoryLoaderName></FactoryLoaderName></Class>"
                              "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                              "<FactoryLoaderName></FactoryLoaderName></Class>";
        return members;
    }
    std::string MoreHandlers() override { return CoinDispenseTree::DispenseHandlers(); }
    void AdjustTexts(std::map<std::string, std::string>& texts) override
    {
        using namespace CoinDispenseTree;
        std::string strStarts;
        for (int n = 0; n < kDispenses; ++n)
            strStarts += Action(Trigger(n), Item(1, "Count", Value("ContainerName", "PersistedCashData") +
                                                                 Value("XPathQuery", "/PersistedCashData/" + Trigger(n))) +
                                                StartDispense(2, Value("Input", "7"), Value("ExtraData", "7"),
                                                              Value("ExtraData", "0"), "3000"));
        texts["CashTable"] = DispenseTable("3000", strStarts);
        texts["CashFilters"] = DispenseFilters();
        texts["CashDevices"] = kDispenserDevices;
    }
    std::vector<std::pair<std::string, std::string>> LaneEnvironment() override
    {
        return {{"TEST_CASH_LEDGER_DIR", m_tree.string()}};
    }

    // The lane hears the module's version and identifies its dispenser (unless a reply the
    // board sends again started a dispense first: then it pays without detail).
    void Identify(bool bMust)
    {
        const size_t nCommands = UsbBoardSim::CashCommands().size();
        UsbBoardSim::CashReply('s', '2', {'0', '3', '5', '2', '0', '1', '0', '1', '2', '0', '1', '1'});
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [&] {
                const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
                for (size_t n = nCommands; n < vCommands.size(); ++n)
                    if (vCommands[n] == std::vector<uint8_t>{'A', '4'})
                        return UsbBoardSim::CashUnacked() == 0;
                return !bMust && UsbBoardSim::CashUnacked() == 0;
            },
            20s));
    }

    long Persisted(const std::string& strName)
    {
        return KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "PersistedCashData", strName);
    }
    std::string LastDispenseError()
    {
        std::smatch found;
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
        return std::regex_search(strFile, found, std::regex("<LastCoinDispenseError>([^<]*)</LastCoinDispenseError>"))
                   ? found[1].str()
                   : std::string();
    }
    static size_t FirstAttempts()
    {
        const std::vector<int> vAsked = UsbBoardSim::CoinDispensesAsked();
        return static_cast<size_t>(std::count(vAsked.begin(), vAsked.end(), 7));
    }
    // Nothing moves for a while: every reply acknowledged, no new command, no new booking.
    bool WaitQuiet()
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const size_t nCommands = UsbBoardSim::CashCommands().size();
            const std::string strFile = LaneTreeFiles::Read(PersistedPath());
            std::this_thread::sleep_for(400ms);
            if (UsbBoardSim::CashUnacked() == 0 && UsbBoardSim::CashCommands().size() == nCommands &&
                LaneTreeFiles::Read(PersistedPath()) == strFile)
                return true;
        }
        return false;
    }
    void ExpectSafe(const std::string& strWhen, size_t nExtraAttempts)
    {
        ExpectWhole(strWhen.c_str());
        size_t nBooked = 0;
        for (int n = 0; n < kDispenses; ++n)
        {
            EXPECT_LE(Booked(n), 1) << strWhen << ": reply " << n << " booked twice";
            nBooked += static_cast<size_t>(Booked(n));
        }
        EXPECT_LE(FirstAttempts(), nBooked + nExtraAttempts) << strWhen << ": a dispense was sent without its reply";
        EXPECT_LE(KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "Total", "AmountDispensed"), UsbBoardSim::CoinsPaidValue())
            << strWhen << ": booked more than the board paid";
        EXPECT_FALSE(LastDispenseError().empty()) << strWhen << ": the last dispense error is gone";
    }
};

TEST_F(CashCoinDispenserKillTest, KilledMidDispenseTheLanePaysNothingTwiceAndBooksNoCoinTheBoardDidNotPay)
{
    UsbBoardSim::SetCashRepeat(true, 300ms);
    UsbBoardSim::SetCoinDispenser(true);
    UsbBoardSim::SetCoinDispenserSetup(false, "25-10-1", "Ver 3.52");
    UsbBoardSim::SetCoinTubes({50, 50, 500});
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    ASSERT_NO_FATAL_FAILURE(StartLane());
    ASSERT_NO_FATAL_FAILURE(Identify(true));

    // Stopped after 3 coins, retried for the other 4, booked as 7.
    UsbBoardSim::CutNextCoinDispense(UsbBoardSim::CoinDispenseCut::Stop, 3);
    const std::string strFirst = Trigger(0);
    UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strFirst.begin(), strFirst.end()));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("DispenseEnded") == 1; }, 20s));
    EXPECT_EQ((std::vector<int>{7, 4}), UsbBoardSim::CoinDispensesAsked());
    EXPECT_EQ(7, KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "Total", "AmountDispensed"));
    ASSERT_FALSE(LastDispenseError().empty());

    int nKills = 0;
    int nPaidAtKill = 0;
    for (int n = 1; n < kDispenses; ++n)
    {
        const long lEnded = Persisted("DispenseEnded");
        const std::string strTrigger = Trigger(n);
        UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strTrigger.begin(), strTrigger.end()));
        if (n % 3 != 1)
        {
            ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("DispenseEnded") > lEnded; }, 20s))
                << "dispense " << n << " did not end";
            continue;
        }
        const long lPaidBefore = UsbBoardSim::CoinsPaidValue();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        KillLane();
        ++nKills;
        nPaidAtKill += UsbBoardSim::CoinsPaidValue() > lPaidBefore ? 1 : 0;
        // The retry of the first dispense is the one attempt of 7 no reply started.
        ExpectSafe("after the kill at dispense " + std::to_string(n), 0);
        ASSERT_NO_FATAL_FAILURE(StartLane());
        ASSERT_NO_FATAL_FAILURE(Identify(false));
        ASSERT_TRUE(WaitQuiet()) << "the lane did not settle after the kill at dispense " << n;
        ExpectSafe("after the restart at dispense " + std::to_string(n), 0);
    }
    ASSERT_TRUE(WaitQuiet());
    KillLane();
    ExpectSafe("at the end", 0);
    for (int n = 0; n < kDispenses; ++n)
    {
        EXPECT_EQ(1, Booked(n)) << "reply " << n;
    }
    std::cout << "coin dispenses: " << kDispenses << " replies booked once, " << FirstAttempts()
              << " dispenses sent, " << UsbBoardSim::CoinsPaidValue() << " cents paid, "
              << KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "Total", "AmountDispensed") << " booked, " << nKills
              << " kills (" << nPaidAtKill << " with coins paid), " << m_nRuns << " lane runs" << std::endl;
}

// The killed lane with the board's note dispenser: each reply T<n> of the test coin
// acceptor starts a dispense of 2500 in notes (one 'A' of 500 and one 'B' of 2000); the
// lane asks the note dispenser for its status and diagnostic whenever the cash port
// connects. The lane is killed at random points of every third dispense and started again
// against the same board, whose dispenser keeps the ledger of every note it paid. After
// every kill and at the end: the document is whole, no reply is booked twice, the board was
// asked for no more dispenses than replies booked (a restarted lane sends no dispense on
// its own), and the lane never books more than the board paid. With the board's repeats
// on, the lane books exactly what the ledger paid: a response the board repeats into the
// restarted lane is booked against the dispense on record. With them off, the one window
// is the dispense in flight at a kill: its response, sent once, was not saved by the lane
// (it reached the killed lane before its save, or came while no lane listened); only notes
// paid for such dispenses may be missing, and only the replies sent to a killed lane.
class CashNoteDispenserKillTest : public CashLaneKillTest
{
protected:
    static constexpr int kDispenses = 12;

    CashBoardTree::Members LaneMembers() override
    {
        CashBoardTree::Members members;
        const CashBoardTree::Members notes = NoteDispenseTree::NoteMembers();
        members.strEntries += notes.strEntries;
        members.strClasses += notes.strClasses;
        return members;
    }
    std::string MoreHandlers() override { return NoteDispenseTree::NoteHandlers(); }
    void AdjustTexts(std::map<std::string, std::string>& texts) override
    {
        using namespace CoinDispenseTree;
        std::string strStarts;
        for (int n = 0; n < kDispenses; ++n)
            strStarts += Action(Trigger(n), Item(1, "Count", Value("ContainerName", "PersistedCashData") +
                                                                 Value("XPathQuery", "/PersistedCashData/" + Trigger(n))) +
                                                StartDispense(2, Value("Input", "2500"), Value("ExtraData", "0"),
                                                              Value("ExtraData", "2500"), "3000"));
        texts["CashTable"] = NoteDispenseTree::NoteTable("3000", strStarts, true);
        texts["CashFilters"] = DispenseFilters();
        texts["CashDevices"] = NoteDispenseTree::kNoteDevices;
    }

    long Persisted(const std::string& strName)
    {
        return KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "PersistedCashData", strName);
    }
    static long NotesPaidValue() { return 500L * UsbBoardSim::NotesPaid('A') + 2000L * UsbBoardSim::NotesPaid('B'); }
    // Every reply acknowledged (with repeats off a reply lost at a kill stays
    // unacknowledged: the last one counts).
    static bool AllAcked(bool bRepeat)
    {
        if (bRepeat)
            return UsbBoardSim::CashUnacked() == 0;
        const uint8_t uLast =
            static_cast<uint8_t>(UsbBoardSim::CashNextNumber() == 128 ? 255 : UsbBoardSim::CashNextNumber() - 1);
        const std::vector<uint8_t> acks = UsbBoardSim::CashAcks();
        return !acks.empty() && acks.back() == uLast;
    }
    // Nothing moves for a while: every reply acknowledged, no new command, no new booking.
    bool WaitQuiet(bool bRepeat)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const size_t nCommands = UsbBoardSim::CashCommands().size();
            const std::string strFile = LaneTreeFiles::Read(PersistedPath());
            std::this_thread::sleep_for(400ms);
            if (AllAcked(bRepeat) && UsbBoardSim::CashCommands().size() == nCommands &&
                LaneTreeFiles::Read(PersistedPath()) == strFile)
                return true;
        }
        return false;
    }
    long BookedValue() { return KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "Total", "AmountDispensed"); }
    void ExpectSafe(const std::string& strWhen)
    {
        ExpectWhole(strWhen.c_str());
        size_t nBooked = 0;
        for (int n = 0; n < kDispenses; ++n)
        {
            EXPECT_LE(Booked(n), 1) << strWhen << ": reply " << n << " booked twice";
            nBooked += static_cast<size_t>(Booked(n));
        }
        EXPECT_LE(UsbBoardSim::NoteDispensesAsked().size(), nBooked) << strWhen << ": a dispense was sent without its reply";
        EXPECT_LE(KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "Total", "AmountDispensed"), NotesPaidValue())
            << strWhen << ": booked more than the board paid";
    }
};

TEST_P(CashNoteDispenserKillTest, KilledMidDispenseTheLanePaysNoNoteTwiceAndBooksExactlyWhatTheBoardPaid)
{
    const bool bRepeat = GetParam();
    UsbBoardSim::SetCashRepeat(bRepeat, 300ms);
    UsbBoardSim::SetNoteDispenser(true);
    UsbBoardSim::SetNoteCassettes({{'A', 100}, {'B', 100}});
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed) + (bRepeat ? ", repeats on" : ", repeats off"));
    ASSERT_NO_FATAL_FAILURE(StartLane());
    ASSERT_TRUE(WaitQuiet(bRepeat));

    int nKills = 0;
    int nPaidAtKill = 0;
    // What the board paid for the dispenses in flight at a kill, and those left unbooked.
    long lPaidForKilled = 0;
    int nPaidForKilled = 0;
    int nKilledUnbooked = 0;
    std::vector<bool> vKilled(kDispenses, false);
    for (int n = 0; n < kDispenses; ++n)
    {
        const long lEnded = Persisted("DispenseEnded");
        const std::string strTrigger = Trigger(n);
        UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strTrigger.begin(), strTrigger.end()));
        if (n % 3 != 1)
        {
            ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Persisted("DispenseEnded") > lEnded; }, 20s))
                << "dispense " << n << " did not end";
            continue;
        }
        vKilled[n] = true;
        const long lPaidBefore = NotesPaidValue();
        const long lBookedBefore = BookedValue();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        KillLane();
        ++nKills;
        nPaidAtKill += NotesPaidValue() > lPaidBefore ? 1 : 0;
        ExpectSafe("after the kill at dispense " + std::to_string(n));
        ASSERT_NO_FATAL_FAILURE(StartLane());
        ASSERT_TRUE(WaitQuiet(bRepeat)) << "the lane did not settle after the kill at dispense " << n;
        ExpectSafe("after the restart at dispense " + std::to_string(n));
        const long lPaid = NotesPaidValue() - lPaidBefore;
        lPaidForKilled += lPaid;
        nPaidForKilled += lPaid > 0 ? 1 : 0;
        nKilledUnbooked += BookedValue() - lBookedBefore < lPaid ? 1 : 0;
        if (bRepeat)
        {
            EXPECT_EQ(NotesPaidValue(), BookedValue()) << "the notes of dispense " << n << " are not booked exactly";
        }
    }
    ASSERT_TRUE(WaitQuiet(bRepeat));
    KillLane();
    ExpectSafe("at the end");
    for (int n = 0; n < kDispenses; ++n)
    {
        if (bRepeat || !vKilled[n])
        {
            EXPECT_EQ(1, Booked(n)) << "reply " << n;
        }
    }
    if (bRepeat)
    {
        EXPECT_EQ(NotesPaidValue(), BookedValue()) << "paid and booked differ although the board repeats";
    }
    else
    {
        EXPECT_LE(NotesPaidValue() - BookedValue(), lPaidForKilled)
            << "notes missing outside the dispenses in flight at the kills";
    }
    std::cout << "note dispenses, " << (bRepeat ? "repeats on" : "repeats off") << ": " << kDispenses
              << " replies, " << UsbBoardSim::NoteDispensesAsked().size() << " dispenses sent, " << NotesPaidValue()
              << " paid, " << BookedValue() << " booked, " << nKills << " kills (" << nPaidAtKill
              << " with notes paid at the kill, " << nPaidForKilled << " in all, " << nKilledUnbooked
              << " of them left unbooked), " << m_nRuns << " lane runs"
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(BoardRepeat, CashNoteDispenserKillTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// The saved payout under a kill during its own save: each reply T<n> of the test coin
// acceptor starts a payout of 2525 (a quarter, and notes of 500 and 2000) on the board's two
// dispensers; its amount, its retry count and the saved payout with both dispensers' shares
// are written in the reply's one grouped save, before either dispense command goes. The lane
// is killed at random points just after each reply and started again on the same tree and
// board. After every kill the document is whole, and the saved payout is whole or absent:
// never its amount without a share, and present, with the amount on record, whenever a
// dispense of it reached the board.
class CashPayoutSaveKillTest : public CashNoteDispenserKillTest
{
protected:
    static constexpr int kPayouts = 10;

    void AdjustTexts(std::map<std::string, std::string>& texts) override
    {
        using namespace CoinDispenseTree;
        std::string strStarts;
        for (int n = 0; n < kPayouts; ++n)
            strStarts += Action(Trigger(n), Item(1, "Count", Value("ContainerName", "PersistedCashData") +
                                                                 Value("XPathQuery", "/PersistedCashData/" + Trigger(n))) +
                                                StartDispense(2, Value("Input", "2525"), Value("ExtraData", "2525"),
                                                              Value("ExtraData", "2525"), "3000"));
        texts["CashTable"] = NoteDispenseTree::NoteTable("3000", strStarts, true);
        texts["CashFilters"] = DispenseFilters();
        texts["CashDevices"] = NoteDispenseTree::kNoteDevices;
    }
    std::string SavedPayouts()
    {
        std::smatch found;
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
        return std::regex_search(strFile, found, std::regex("<SavedPayouts>([^<]*)</SavedPayouts>")) ? found[1].str()
                                                                                                      : std::string();
    }
};

TEST_F(CashPayoutSaveKillTest, KilledAroundItsSaveThePayoutIsSavedWholeOrNotAtAllAndBeforeItsDispenses)
{
    UsbBoardSim::SetCashRepeat(true, 300ms);
    UsbBoardSim::SetNoteDispenser(true);
    UsbBoardSim::SetNoteCassettes({{'A', 100}, {'B', 100}});
    // The notes take their time, as a module's do: a payout answered at once could be paid,
    // reported and gone from the saved payouts before a kill that a loaded machine delays.
    UsbBoardSim::SetNotePickTime(std::chrono::milliseconds(250));
    UsbBoardSim::SetCoinDispenser(true);
    UsbBoardSim::SetCoinDispenserSetup(false, "25", "Ver 3.52");
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    ASSERT_NO_FATAL_FAILURE(StartLane());
    ASSERT_TRUE(WaitQuiet(true));
    // The whole saved payout: its amount, the coin dispenser's quarter and the note
    // dispenser's notes, each with its count of dispenses before it, the notes' share with its
    // cassettes until their response is booked, and each with the tag its asks after it start at.
    const std::regex whole(
        R"(^2525:P\|CoinOut,25,0,[0-9]+,0,,[0-9A-Z]\|NoteOut,2500,0,[0-9]+,0,(0\.A\.500\.1\+1\.B\.2000\.1)?,[0-9A-Z]$)");
    int nSavedAtKill = 0;
    int nSentAtKill = 0;
    for (int n = 0; n < kPayouts; ++n)
    {
        const size_t nCoinsAsked = UsbBoardSim::CoinDispensesAsked().size();
        const size_t nNotesAsked = UsbBoardSim::NoteDispensesAsked().size();
        const std::string strTrigger = Trigger(n);
        UsbBoardSim::CashReply('c', '1', std::vector<uint8_t>(strTrigger.begin(), strTrigger.end()));
        // From before the reply is read to after both commands went.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
        KillLane();
        const std::string strWhen = "after the kill at payout " + std::to_string(n);
        ExpectWhole(strWhen.c_str());
        const std::string strSaved = SavedPayouts();
        const bool bSent = UsbBoardSim::CoinDispensesAsked().size() > nCoinsAsked ||
                           UsbBoardSim::NoteDispensesAsked().size() > nNotesAsked;
        // The payout being paid is the last one saved; one not reported is whole.
        std::vector<std::string> vPayouts;
        std::istringstream payouts(strSaved);
        for (std::string strPayout; std::getline(payouts, strPayout, ';');)
            vPayouts.push_back(strPayout);
        for (const std::string& strPayout : vPayouts)
            if (strPayout.find(":P") != std::string::npos)
            {
                EXPECT_TRUE(std::regex_match(strPayout, whole)) << strWhen << ": saved half: " << strSaved;
            }
        const bool bSaved = !vPayouts.empty() && std::regex_match(vPayouts.back(), whole);
        if (bSent)
        {
            EXPECT_TRUE(bSaved) << strWhen << ": a dispense reached the board before its payout was saved: "
                                << strSaved;
        }
        if (bSaved)
        {
            EXPECT_EQ(2525, KillTestTotal(LaneTreeFiles::Read(PersistedPath()), "CashDispensedData",
                                          "RequestedDispenseAmount"))
                << strWhen;
        }
        nSavedAtKill += bSaved ? 1 : 0;
        nSentAtKill += bSent ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(StartLane());
        ASSERT_TRUE(WaitQuiet(true)) << "the lane did not settle after the kill at payout " << n;
    }
    KillLane();
    std::cout << "payouts killed around their save: " << kPayouts << ", saved at the kill " << nSavedAtKill
              << ", with a dispense at the board " << nSentAtKill << ", " << m_nRuns << " lane runs" << std::endl;
}

} // namespace
