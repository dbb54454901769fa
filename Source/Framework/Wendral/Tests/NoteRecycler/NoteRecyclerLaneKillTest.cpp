// Cash safety across a killed lane: lanehost runs in a child process on a temporary lane
// tree with the cash machine and the note recycler handler, whose comm thread connects to
// the scripted server in this process; the server keeps its ledger across lane runs. The
// server collects a stream of notes; the lane's table books each tender's amount into the
// persisted cash data. The lane is killed (SIGKILL) at random points and started again.
// Note n is worth 4^n, so the booked sum tells, digit by digit in base 4, which notes were
// booked and how often. The server names its notes and keeps each until the lane says it
// booked it, as the real server does for a lane that acknowledges.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BusyLoops.h"
#include "LaneTreeFiles.h"
#include "NoteRecycler/NoteRecyclerLaneTree.h"
#include "NoteRecycler/ScriptedRecyclerServer.h"

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

long long NoteValue(int n)
{
    return 1LL << (2 * n);
}

class NoteRecyclerLaneKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree = fs::temp_directory_path() / ("note-lane-kill-" + std::to_string(getpid()));
        fs::remove_all(m_tree);
        fs::create_directories(m_tree / "Bin");
        fs::create_directories(m_tree / "Capture");
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Config", m_tree / "Config", fs::copy_options::recursive);
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Shared", m_tree / "Shared", fs::copy_options::recursive);
        LaneTreeFiles::Write(m_tree / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n");
        const fs::path lane = m_tree / "Config" / "Lane";
        std::map<std::string, std::string> texts = NoteRecyclerTesting::RecyclerLaneTexts(m_server.Port(), "");
        // Every tender adds its amount to the persisted cash data (one write, saved at once).
        std::string& strTable = texts["CashTable"];
        const std::string strTell = NoteRecyclerTesting::TellTop("DEVICE_DATA_RECEIVED_PACKET_ID", "TENDER", "Amount");
        const size_t nTell = strTable.find(strTell);
        ASSERT_NE(std::string::npos, nTell);
        strTable.replace(nTell, strTell.size(),
                         "<StateAction Trigger=\"DEVICE_DATA_RECEIVED_PACKET_ID\"><ActionItem Index=\"1\"><ActionRef>"
                         "Count</ActionRef><ActionData><Data Name=\"ContainerName\"><Value>PersistedCashData</Value>"
                         "</Data><Data Name=\"XPathQuery\"><Value>/PersistedCashData/Tendered</Value></Data>"
                         "<Data Name=\"Value\" SourceType=\"EVENTPACKETPROPERTY\"><Value>Amount</Value></Data>"
                         "</ActionData></ActionItem></StateAction>");
        std::string strCatalogue;
        for (const char* szName : {"DeviceConfig", "CashActions", "CashTable", "CashFilters", "CashDevices"})
        {
            LaneTreeFiles::Write(lane / (std::string(szName) + ".xml"), texts[szName]);
            strCatalogue += std::string("<Config Name=\"") + szName +
                            "\"><ConfigType>Structural</ConfigType><LoadSource><SourceType>File</SourceType>"
                            "<SourceLocations><SrcPath>..\\Config\\Lane\\" +
                            szName + ".xml</SrcPath></SourceLocations></LoadSource></Config>";
        }
        LaneTreeFiles::Insert(lane / "LaneCatalogue.xml", "</TarviaConfig>", strCatalogue);
        LaneTreeFiles::Write(lane / "CommConfig.xml", texts["CommConfig"]);
        std::string strLoad = texts["LoadConfig"];
        strLoad.replace(strLoad.find("<ThreadChildList UniqueName=\"Top\">"),
                        std::string("<ThreadChildList UniqueName=\"Top\">").size(),
                        "<ThreadChildList UniqueName=\"FrameworkLoader\">" +
                            CashBoardTree::Child("ObjectManager", "torvik.dll", "CreateNewObjectManagerThread", "",
                                                 "Framework") +
                            "</ThreadChildList><ThreadChildList UniqueName=\"ObjectManager\">" +
                            CashBoardTree::Child("Capture", "torvik.dll", "CreateNewCaptureThread", "CaptureConfig",
                                                 "Framework"));
        LaneTreeFiles::Write(lane / "LoadConfig.xml", strLoad);
        LaneTreeFiles::Insert(lane / "FactoryConfig.xml", "</FactoryConfig>",
                       "<Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                       "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>");
        std::string strOptions = LaneTreeFiles::Read(m_tree / "Config" / "Personalizations" / "LaneOptions.xml");
        const std::string strCaching = "<Config Name=\"DisableStateCachingFunction\"><Value>false</Value>";
        const size_t nCaching = strOptions.find(strCaching);
        ASSERT_NE(std::string::npos, nCaching);
        strOptions.replace(nCaching, strCaching.size(),
                           "<Config Name=\"DisableStateCachingFunction\"><Value>true</Value>");
        LaneTreeFiles::Write(m_tree / "Config" / "Personalizations" / "LaneOptions.xml", strOptions);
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

    fs::path PersistedPath() const { return m_tree / "Config" / "PersistedCashData.xml"; }

    // Starts lanehost on the tree; waits until its comm thread connected to the server.
    void StartLane()
    {
        ++m_nRuns;
        const size_t nConnections = m_server.Connections();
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
            execl(LANEHOST_PROGRAM, LANEHOST_PROGRAM, strConfig.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_TRUE(m_server.WaitForConnections(nConnections + 1, 60s)) << LaneTreeFiles::Read(strOut);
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

    // The booked sum in the file; -1 when the file is not a whole document.
    long long Booked()
    {
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
        static const std::regex whole(R"(^\s*(<\?xml[^>]*\?>\s*)?<PersistedCashData(/>|>[\s\S]*</PersistedCashData>)\s*$)");
        if (!std::regex_match(strFile, whole))
            return -1;
        std::smatch found;
        if (!std::regex_search(strFile, found, std::regex("<Tendered>([0-9]+)</Tendered>")))
            return 0;
        return std::stoll(found[1].str());
    }

    // How often note n is booked in the sum.
    static int Times(long long llBooked, int n) { return static_cast<int>((llBooked >> (2 * n)) & 3); }

    bool WaitBooked(int n)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline)
        {
            const long long llBooked = Booked();
            if (llBooked >= 0 && Times(llBooked, n) >= 1)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    static constexpr int kNotes = 15;
    static constexpr int kRounds = 8;
    NoteRecyclerTesting::ScriptedRecyclerServer m_server;
    fs::path m_tree;
    pid_t m_pid = -1;
    int m_nRuns = 0;
};

// Rounds of notes, the lane killed after every second note at a random moment of its way
// (on the wire, read, tendered, booked, said booked), under four busy loops: every note the
// server collected is booked exactly once.
TEST_F(NoteRecyclerLaneKillTest, EveryCollectedNoteIsTenderedExactlyOnceAcrossLaneKills)
{
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    const std::vector<std::chrono::microseconds> killAfter{0us, 300us, 1ms, 3ms, 10ms, 40ms};
    BusyLoops load(4);
    int nKills = 0;
    for (int nRound = 0; nRound < kRounds; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        // Each round books from nothing, under a cash-in of its own.
        LaneTreeFiles::Write(PersistedPath(), "<PersistedCashData/>");
        m_server.NameNotes(std::to_string(1800000000 + nRound));
        ASSERT_NO_FATAL_FAILURE(StartLane());
        for (int n = 0; n < kNotes; ++n)
        {
            ASSERT_TRUE(m_server.CollectNote(static_cast<long>(NoteValue(n)))) << "note " << n;
            if (n % 2 == 0)
            {
                ASSERT_TRUE(WaitBooked(n)) << "note " << n << " not booked";
                continue;
            }
            std::this_thread::sleep_for(killAfter[random() % killAfter.size()]);
            KillLane();
            ++nKills;
            EXPECT_GE(Booked(), 0) << "the file is whole after the kill at note " << n;
            ASSERT_NO_FATAL_FAILURE(StartLane());
        }
        // The last note killed on may still be on its way to the last lane.
        ASSERT_TRUE(m_server.WaitFor([](NoteRecyclerTesting::ScriptedRecyclerServer& s) { return s.NotesUnbookedLocked() == 0; },
                                     60s))
            << m_server.NotesUnbooked() << " notes not booked";
        KillLane();

        const long long llBooked = Booked();
        ASSERT_GE(llBooked, 0);
        for (int n = 0; n < kNotes; ++n)
            EXPECT_EQ(1, Times(llBooked, n)) << "note " << n << " of round " << nRound;
    }
    std::cout << kRounds * kNotes << " notes collected, " << m_nRuns << " lane runs, " << nKills << " kills" << std::endl;
}

// The server names its notes; after the lane's restart it sends the last one again, as a
// server does that restarted before it knew the lane had it. The restarted lane credits it
// no second time, and credits the next one and a note the server did not name.
TEST_F(NoteRecyclerLaneKillTest, ANoteSentAgainUnderItsIdentityAfterALaneRestartIsTenderedOnce)
{
    const auto note = [&](int n, const std::string& strNoteId) {
        return m_server.SendEvent("BillCollected", "<BNRCollected><Collected>" + std::to_string(NoteValue(n)) +
                                                       "</Collected><TotalCollected>0</TotalCollected>" +
                                                       (strNoteId.empty() ? "" : "<NoteId>" + strNoteId + "</NoteId>") +
                                                       "</BNRCollected>");
    };
    ASSERT_NO_FATAL_FAILURE(StartLane());
    ASSERT_TRUE(note(0, "1800000000-1"));
    ASSERT_TRUE(WaitBooked(0));
    ASSERT_TRUE(note(1, "1800000000-2"));
    ASSERT_TRUE(WaitBooked(1));
    KillLane();

    ASSERT_NO_FATAL_FAILURE(StartLane());
    ASSERT_TRUE(note(1, "1800000000-2"));
    ASSERT_TRUE(note(2, "1800000000-3"));
    ASSERT_TRUE(note(3, ""));
    ASSERT_TRUE(WaitBooked(2));
    ASSERT_TRUE(WaitBooked(3));
    KillLane();
    const long long llBooked = Booked();
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(1, Times(llBooked, n)) << "note " << n;
}

} // namespace
