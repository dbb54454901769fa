// The Brannock dispenser across a killed lane: lanehost runs in a child process on a
// temporary lane tree with the cash thread (the cash machine, a test coin dispenser and the
// Brannock device "NoteOut", the test build that reads the
// lane's cash currency) and below it the dispenser thread "Bkd" started from
// "LoadConfig". The stand-in library's ledger is a file of this test, outside the lane's
// process. The table starts the dispenser on entering its state ("Auto"), dispenses 4730 at the first status
// it hears and books every "InterimNoteDispenseComplete" ("UpdateDispenseTotal" with the
// note detail, counted in "/PersistedCashData/NoteBookings"). The stand-in pauses after the
// first note; the lane is killed (SIGKILL) there, inside the library's dispense. The lane
// starts again on the same tree and ledger with a table that has no dispense: it must pay
// nothing (no further "DISPENSE" in the ledger) and book, once, exactly what the ledger paid,
// in the device's detail and in the table's books. A second run has the stand-in reject a
// note before it pays (ARCAFDLL_REJECT_FIRST): the counters count it as picked and as
// auto-rejected, and the restarted lane books it as rejected, not as paid.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Brannock/BrannockDeviceFixture.h"
#include "LaneTreeFiles.h"
#include "SecurityModule/CashBoardTree.h"
#include "SecurityModule/CoinDispenseTree.h"
#include "ThreadTestSupport.h"

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The value of the notes the ledger paid, in cents ("PAID <position> <whole units>"), and
// the number of dispenses the library was asked for.
long BrannockKillLedgerPaid(const std::string& strLedger)
{
    long lPaid = 0;
    std::istringstream lines(strLedger);
    std::string strLine;
    while (std::getline(lines, strLine))
    {
        int nPos = 0;
        long lValue = 0;
        if (std::sscanf(strLine.c_str(), "PAID %d %ld", &nPos, &lValue) == 2)
            lPaid += lValue * 100;
    }
    return lPaid;
}

// Notes per value in cents: from the ledger's "PAID" lines, from a detail text
// ("value:count:alt;..."), or from the note entries of one section of the cash activity
// report (sign: -1 for the totals, which count what left the device).
std::map<long, long> BrannockKillLedgerNotes(const std::string& strLedger)
{
    std::map<long, long> notes;
    std::istringstream lines(strLedger);
    std::string strLine;
    while (std::getline(lines, strLine))
    {
        int nPos = 0;
        long lValue = 0;
        if (std::sscanf(strLine.c_str(), "PAID %d %ld", &nPos, &lValue) == 2)
            ++notes[lValue * 100];
    }
    return notes;
}

// Notes per value in cents from the ledger's "REJECT <position>" lines; the stand-in's
// cassette at position n is of type n + 1, whose value the note map gives.
std::map<long, long> BrannockKillLedgerRejects(const std::string& strLedger)
{
    static const long kValues[] = {500, 2000, 1000, 5000};
    std::map<long, long> notes;
    std::istringstream lines(strLedger);
    std::string strLine;
    while (std::getline(lines, strLine))
    {
        int nPos = 0;
        if (std::sscanf(strLine.c_str(), "REJECT %d", &nPos) == 1 && nPos >= 0 && nPos < 4)
            ++notes[kValues[nPos]];
    }
    return notes;
}

std::map<long, long> BrannockKillDetailNotes(const std::string& strDetail)
{
    std::map<long, long> notes;
    static const std::regex entry("([0-9]+):(-?[0-9]+)(:[0-9]*)?;");
    for (std::sregex_iterator it(strDetail.begin(), strDetail.end(), entry), end; it != end; ++it)
        notes[std::stol((*it)[1].str())] += std::stol((*it)[2].str());
    return notes;
}

std::map<long, long> BrannockKillReportNotes(const std::string& strFile, const std::string& strSection, long lSign)
{
    std::map<long, long> notes;
    std::smatch section;
    if (!std::regex_search(strFile, section,
                           std::regex("<" + strSection + "><DispenserDetailList><DispensedDetail type=\"Note\">([\\s\\S]*?)"
                                      "</DispensedDetail>")))
        return notes;
    const std::string strEntries = section[1].str();
    static const std::regex entry("<Denomination>([0-9]+)</Denomination><Count>(-?[0-9]+)</Count>");
    for (std::sregex_iterator it(strEntries.begin(), strEntries.end(), entry), end; it != end; ++it)
        notes[std::stol((*it)[1].str())] += lSign * std::stol((*it)[2].str());
    return notes;
}

size_t BrannockKillLedgerCount(const std::string& strLedger, const std::string& strWord)
{
    size_t nCount = 0;
    std::istringstream lines(strLedger);
    std::string strLine;
    while (std::getline(lines, strLine))
        nCount += strLine.compare(0, strWord.size() + 1, strWord + " ") == 0 ? 1 : 0;
    return nCount;
}

class BrannockLaneKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree = fs::temp_directory_path() / ("brannock-lane-kill-" + std::to_string(getpid()));
        fs::remove_all(m_tree);
        fs::create_directories(m_tree / "Bin");
        fs::create_directories(m_tree / "Capture");
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Config", m_tree / "Config", fs::copy_options::recursive);
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Shared", m_tree / "Shared", fs::copy_options::recursive);
        LaneTreeFiles::Write(m_tree / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n");
        m_ledger = m_tree / "dispenser.ledger";
        const fs::path lane = m_tree / "Config" / "Lane";
        std::string strCatalogue;
        for (const auto& text : Texts(true))
        {
            LaneTreeFiles::Write(lane / (text.first + ".xml"), text.second);
            strCatalogue += "<Config Name=\"" + text.first +
                            "\"><ConfigType>Structural</ConfigType><LoadSource><SourceType>File</SourceType>"
                            "<SourceLocations><SrcPath>..\\Config\\Lane\\" +
                            text.first + ".xml</SrcPath></SourceLocations></LoadSource></Config>";
        }
        LaneTreeFiles::Insert(lane / "LaneCatalogue.xml", "</TarviaConfig>", strCatalogue);
        using CashBoardTree::Child;
        LaneTreeFiles::Write(
            lane / "LoadConfig.xml",
            "<LoadConfig><ThreadChildList UniqueName=\"FrameworkLoader\">" +
                Child("ObjectManager", "torvik.dll", "CreateNewObjectManagerThread", "", "Framework") +
                "</ThreadChildList><ThreadChildList UniqueName=\"ObjectManager\">" +
                Child("Capture", "torvik.dll", "CreateNewCaptureThread", "CaptureConfig", "Framework") +
                Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
                Child("Cash", "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") + "</ThreadChildList>" +
                CashBoardTree::CashList(Child("Bkd", "wendral.dll", "CreateNewBrannockDeviceThread", kPort)) +
                "</LoadConfig>");
        LaneTreeFiles::Insert(lane / "FactoryConfig.xml", "</FactoryConfig>",
                              "<Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
                              "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateNewTestCashDeviceFactory</ComponentClassFactory></Factory>"
                              "<Factory name=\"BrannockTestDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateNewBrannockTestDeviceFactory</ComponentClassFactory></Factory>");
        // The note cassettes come from the map of the lane's cash currency.
        LaneTreeFiles::Insert(m_tree / "Config" / "Personalizations" / "LaneOptions.xml", "</BehavioralConfigValues>",
                              "<Config Name=\"CashDeviceCurrency\"><Value>USD</Value></Config>");
        // The tables load from their files, not from the database's cache.
        LaneTreeFiles::Replace(m_tree / "Config" / "Personalizations" / "LaneOptions.xml",
                               "<Config Name=\"DisableStateCachingFunction\"><Value>false</Value>",
                               "<Config Name=\"DisableStateCachingFunction\"><Value>true</Value>");
        LaneTreeFiles::Write(PersistedPath(), "<PersistedCashData/>");
    }

    void TearDown() override
    {
        KillLane();
        if (!HasFailure())
            fs::remove_all(m_tree);
        else
            std::cout << "lane tree kept: " << m_tree << std::endl;
    }

    // The cash texts; bDispense: the first status starts the dispense of 4730.
    static std::map<std::string, std::string> Texts(bool bDispense)
    {
        using namespace CashBoardTree;
        using CoinDispenseTree::Item;
        using CoinDispenseTree::Property;
        using CoinDispenseTree::Value;
        Members members;
        members.strEntries = Entry("CoinOutEntry", "TestCashDeviceFactory", "GetNewTestCoinDispenser") +
                             Entry("NoteOutEntry", "BrannockTestDeviceFactory", "GetNewTestBrannockMultimediaDispenser", kPort);
        members.strClasses = "<Class><ClassName>CoinOut</ClassName><ClassFactoryName>CoinOutEntry</ClassFactoryName>"
                             "<FactoryLoaderName></FactoryLoaderName></Class>"
                             "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                             "<FactoryLoaderName></FactoryLoaderName></Class>";
        const std::string strHandlers =
            Handler("Tick", "CashManager", "ProcessTimerEvent", {{"EventPacket", "EVENTPACKET"}}) +
            Handler("Prepare", "CashManager", "PrepareForDispense", {}) +
            Handler("Request", "CashManager", "SendCashDeviceRequest",
                    {{"Media", "STRING"}, {"DeviceClass", "STRING"}, {"FunctionSpecifier", "STRING"},
                     {"Request", "STRING"}, {"ExtraData", "STRING"}}) +
            Handler("Book", "CashManager", "UpdateDispenseTotal",
                    {{"DispenseAmt", "LONG"}, {"CollectAmt", "LONG"}, {"CoinDispenseDetail", "STRING"},
                     {"NoteDispenseDetail", "STRING"}, {"NoteRejectDetail", "STRING"}, {"CoinPositionDetail", "STRING"},
                     {"NotePositionDetail", "STRING"}});
        const std::string strCount =
            Item(1, "Count", Value("ContainerName", "PersistedCashData") + Value("XPathQuery", "/PersistedCashData/StatusHeard"));
        const std::string strDispense =
            bDispense ? Item(2, "Prepare", "") +
                            Item(3, "Request",
                                 Value("Media", "Note") + Value("DeviceClass", "") +
                                     Value("FunctionSpecifier", "DISPENSER_AND_DONT_CARE") + Value("Request", "Dispense") +
                                     Value("ExtraData", "4730"))
                      : "";
        const std::string strTriggers =
            Act("QUOR_EVENT_TIMER_TRIGGERED", "Tick", {{"EventPacket", "*"}}) +
            Act("Auto", "Tell", {{"ThreadId", "Bkd"}, {"MsgPacketID", "THREAD_NOTIFY"}}) +
            "<StateAction Trigger=\"EVT_DEVICE_STATUS\">" + strCount + strDispense + "</StateAction>" +
            "<StateAction Trigger=\"InterimNoteDispenseComplete\">" +
            Item(1, "Book",
                 Value("DispenseAmt", "0") + Value("CollectAmt", "0") + Value("CoinDispenseDetail", "") +
                     Property("NoteDispenseDetail", "NoteDispenseDetail") +
                     Property("NoteRejectDetail", "NoteRejectDetail") + Value("CoinPositionDetail", "") +
                     Value("NotePositionDetail", "")) +
            Item(2, "Count", Value("ContainerName", "PersistedCashData") + Value("XPathQuery", "/PersistedCashData/NoteBookings")) +
            "</StateAction>";
        std::map<std::string, std::string> texts = CashTexts({}, members, "", strHandlers, strTriggers);
        // The port announcement also asks for the status, which starts the dispenser up.
        const std::string strConnected = PassOn("QUOR_EVENT_DEVICE_CONNECTED");
        std::string& strTable = texts["CashTable"];
        strTable.replace(strTable.find(strConnected), strConnected.size(),
                         strConnected.substr(0, strConnected.size() - std::string("</StateAction>").size()) +
                             Item(2, "Request",
                                  Value("Media", "Note") + Value("DeviceClass", "") +
                                      Value("FunctionSpecifier", "DISPENSER_AND_DONT_CARE") +
                                      Value("Request", "RequestDeviceStatus") + Value("ExtraData", "")) +
                             "</StateAction>");
        texts["CashDevices"] = BrannockTesting::BrannockCashDevices();
        texts["CashFilters"] =
            "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID=\"DEVICE_DATA_RECEIVED_PACKET_ID\">"
            "<EventFilterTest Index=\"1\"><FilterPropertyTest Name=\"DeviceCommand\"><Value>"
            "InterimNoteDispenseComplete</Value></FilterPropertyTest><TestFilter Index=\"1\"><TriggerResponse>"
            "InterimNoteDispenseComplete</TriggerResponse></TestFilter></EventFilterTest></EventPacketFilter>"
            "</TriggerFilters></StateTriggerFilterDef>";
        return texts;
    }

    // The lane killed inside its dispense of 4730 and started again; szReject: the stand-in's
    // rejects before the first note ("<position>:<count>"), none when null.
    void KillInsideTheDispenseAndRestart(const char* szReject)
    {
        std::vector<std::pair<std::string, std::string>> vEnvironment = {{"ARCAFDLL_PAUSE_AFTER_FIRST_NOTE_MS", "60000"}};
        if (szReject != nullptr)
            vEnvironment.emplace_back("ARCAFDLL_REJECT_FIRST", szReject);
        ASSERT_NO_FATAL_FAILURE(StartLane(vEnvironment));
        // Killed once the first note is in the ledger, while the library waits before the next.
        const bool bPaid =
            ThreadTestSupport::WaitUntil([&] { return Ledger().find("PAID ") != std::string::npos; }, 30s);
        KillLane();
        ASSERT_TRUE(bPaid) << "the lane never paid a note: " << Ledger() << "\n" << LaneTreeFiles::Read(m_strOut);
        const std::string strKilled = Ledger();
        ASSERT_EQ(0u, BrannockKillLedgerCount(strKilled, "END")) << "the dispense ended before the kill: " << strKilled;
        ASSERT_EQ(1u, BrannockKillLedgerCount(strKilled, "DISPENSE")) << strKilled;
        EXPECT_EQ(0, Node("BrannockDispenseOnRecord").find("45:")) << Persisted();
        EXPECT_EQ("", Node("NoteBookings")) << "booked before the reply: " << Persisted();
        // The statuses the killed lane heard stay counted in the file.
        const long lHeardBefore = std::atol(Node("StatusHeard").c_str());
    
        // The restarted lane's table dispenses nothing: any dispense would be the device's own.
        const fs::path lane = m_tree / "Config" / "Lane";
        LaneTreeFiles::Write(lane / "CashTable.xml", Texts(false)["CashTable"]);
        ASSERT_NO_FATAL_FAILURE(StartLane({}));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Node("NoteBookings") == "1"; }, 30s))
            << Persisted() << "\n" << LaneTreeFiles::Read(m_strOut);
        // Settled: the restarted lane's own status was heard, and a while later nothing more moved.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [&] { return std::atol(Node("StatusHeard").c_str()) > lHeardBefore; }, 30s))
            << Persisted();
        const std::string strSettled = Persisted();
        std::this_thread::sleep_for(1s);
        KillLane();
        EXPECT_EQ(strSettled, Persisted());
    
        const std::string strLedger = Ledger();
        EXPECT_EQ(1u, BrannockKillLedgerCount(strLedger, "DISPENSE")) << "paid again: " << strLedger;
        const long lPaid = BrannockKillLedgerPaid(strLedger);
        EXPECT_GT(lPaid, 0) << strLedger;
        EXPECT_EQ("1", Node("NoteBookings"));
        EXPECT_EQ("", Node("BrannockDispenseOnRecord"));
        // The notes the ledger paid are the device's detail and the table's books: the
        // transaction of the cash activity report, and with the notes it rejected (which left
        // the cassettes too) its totals; the rejected ones are the device's reject detail.
        const std::map<long, long> paid = BrannockKillLedgerNotes(strLedger);
        const std::map<long, long> rejected = BrannockKillLedgerRejects(strLedger);
        std::map<long, long> out = paid;
        for (const auto& note : rejected)
            out[note.first] += note.second;
        const std::string strFile = Persisted();
        EXPECT_EQ(szReject != nullptr, !rejected.empty()) << strLedger;
        EXPECT_EQ(paid, BrannockKillDetailNotes(Node("LastNoteDispenseDetail"))) << strLedger << "\n" << strFile;
        EXPECT_EQ(rejected, BrannockKillDetailNotes(Node("LastNoteRejectDetail"))) << strLedger << "\n" << strFile;
        EXPECT_EQ(out, BrannockKillReportNotes(strFile, "Total", -1)) << strLedger << "\n" << strFile;
        EXPECT_EQ(paid, BrannockKillReportNotes(strFile, "CurrentTransaction", 1)) << strLedger << "\n" << strFile;
        std::cout << "killed inside the dispense of 4730 with " << lPaid << " paid; the restarted lane booked "
                  << Node("LastNoteDispenseDetail") << " paid and " << Node("LastNoteRejectDetail")
                  << " rejected, and paid nothing again" << std::endl;
    }

    fs::path PersistedPath() const { return m_tree / "Config" / "PersistedCashData.xml"; }
    std::string Persisted() const { return LaneTreeFiles::Read(PersistedPath()); }
    std::string Node(const std::string& strName) const
    {
        std::smatch found;
        const std::string strFile = Persisted();
        return std::regex_search(strFile, found, std::regex("<" + strName + ">([^<]*)</" + strName + ">"))
                   ? found[1].str()
                   : std::string();
    }
    std::string Ledger() const { return LaneTreeFiles::Read(m_ledger); }

    void StartLane(const std::vector<std::pair<std::string, std::string>>& vEnvironment)
    {
        ++m_nRuns;
        m_strOut = (m_tree / ("out-" + std::to_string(m_nRuns) + ".txt")).string();
        const std::string strConfig = (m_tree / "Config").string();
        const std::string strBin = (m_tree / "Bin").string();
        const std::string strOut = m_strOut;
        const std::string strLedger = m_ledger.string();
        m_pid = fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0)
        {
            const int nOut = open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(nOut, 1);
            dup2(nOut, 2);
            if (chdir(strBin.c_str()) != 0)
                _exit(126);
            setenv("ARCAFDLL_LEDGER", strLedger.c_str(), 1);
            for (const auto& variable : vEnvironment)
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
            execl(LANEHOST_PROGRAM, LANEHOST_PROGRAM, strConfig.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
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

    static constexpr const char* kPort = "COM3";
    fs::path m_tree;
    fs::path m_ledger;
    std::string m_strOut;
    pid_t m_pid = -1;
    int m_nRuns = 0;
};

TEST_F(BrannockLaneKillTest, KilledInsideTheDispenseTheRestartedLanePaysNothingAgainAndBooksExactlyWhatTheLedgerPaid)
{
    KillInsideTheDispenseAndRestart(nullptr);
}

TEST_F(BrannockLaneKillTest, ANoteRejectedInTheKilledDispenseIsBookedAsRejectedNotAsPaid)
{
    // Position 1 holds the notes of 20, of which the dispense pays two; the kill comes after
    // the first note paid, the 5 of position 0.
    KillInsideTheDispenseAndRestart("1:1");
}

} // namespace
