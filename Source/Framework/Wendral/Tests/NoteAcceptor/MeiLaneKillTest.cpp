// Cash safety of the MEI note acceptor across a killed lane: lanehost runs in a child
// process on a temporary lane tree with the cash machine and the acceptor on the
// simulator's pseudo-terminal; the simulator and its ledger live in this process and
// outlive the lane. Notes are inserted one at a time and each tender is booked by the
// table in the persisted cash data; after every other note the lane is killed (SIGKILL) a
// random moment after the acceptor stacked it, and started again on the same tree and
// acceptor. Checked after every note and at the end: no note is tendered twice, and the
// only note that may be missing is the one whose stacked report the acceptor had written
// to the lane that was then killed (the report reached the lane, its tender was not yet
// saved). A firmware download interrupted by a kill resumes from the persisted record in the
// next lane, at the block after the last one the acceptor took.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LaneTreeFiles.h"
#include "MeiAcceptorSim.h"
#include "NoteAcceptor/MeiSerialLane.h"

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class MeiLaneKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_acceptor.Valid());
        m_tree = fs::temp_directory_path() / ("mei-lane-kill-" + std::to_string(getpid()));
        fs::remove_all(m_tree);
        fs::create_directories(m_tree / "Bin");
        fs::create_directories(m_tree / "Capture");
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Config", m_tree / "Config", fs::copy_options::recursive);
        fs::copy(fs::path(LANE_SOURCE_DIR) / "Shared", m_tree / "Shared", fs::copy_options::recursive);
        LaneTreeFiles::Write(m_tree / "SystemConfig.ini", "[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n");
        const fs::path lane = m_tree / "Config" / "Lane";
        std::map<std::string, std::string> texts =
            MeiSerialLane::Texts(m_acceptor.SlavePath(), "<FactoryConfig></FactoryConfig>", "", "");
        std::string strCatalogue;
        for (const auto& text : texts)
        {
            if (text.first == "LoadConfig" || text.first == "FactoryConfig")
                continue;
            LaneTreeFiles::Write(lane / (text.first + ".xml"), text.second);
            if (text.first == "CommConfig")
                continue; // the lane's catalogue names it already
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
                         CashBoardTree::Child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
                         CashBoardTree::Child("Cash", "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
                         "</ThreadChildList>" +
                         CashBoardTree::CashList(CashBoardTree::Child("MeiLink", "torvik.dll", "CreateNewCommThread",
                                                                      "CommConfig", "Comm")) +
                         "</LoadConfig>");
        LaneTreeFiles::Insert(lane / "FactoryConfig.xml", "</FactoryConfig>",
                      "<Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                      "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
                      "<Factory name=\"MeiTestDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
                      "<ComponentClassFactory>CreateNewMeiTestDeviceFactory</ComponentClassFactory></Factory>"
                      "<Factory name=\"DeviceCommTransformersFactory\"><LibraryPath>wendral.dll</LibraryPath>"
                      "<ComponentClassFactory>CreateDeviceCommTransformersFactory</ComponentClassFactory></Factory>");
        LaneTreeFiles::Insert(m_tree / "Config" / "Personalizations" / "LaneOptions.xml", "</BehavioralConfigValues>",
                      "<Config Name=\"CashDeviceCurrency\"><Value>EUR</Value></Config>"
                      "<Config Name=\"MeiTestAlwaysAccepting\"><Value>Yes</Value></Config>");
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

    fs::path PersistedPath() const { return m_tree / "Config" / "PersistedCashData.xml"; }

    // Starts lanehost on the tree; waits until the acceptor is polled with a denomination
    // enabled.
    void StartLane(bool bWaitAccepting = true)
    {
        ++m_nRuns;
        const std::string strOut = (m_tree / ("out-" + std::to_string(m_nRuns) + ".txt")).string();
        const std::string strConfig = (m_tree / "Config").string();
        const std::string strBin = (m_tree / "Bin").string();
        const size_t nHeard = m_acceptor.RequestLog().size();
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
        const bool bAccepting = m_acceptor.WaitUntil(
            [nHeard, bWaitAccepting](MeiAcceptorSim::Acceptor& sim) {
                return sim.HeardLocked() > nHeard + 2 && (sim.EnabledLocked() || !bWaitAccepting);
            },
            60000ms);
        ASSERT_TRUE(bAccepting) << LaneTreeFiles::Read(strOut) << Heard();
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

    // What the acceptor heard, in hex, for failure messages.
    std::string Heard()
    {
        std::string strText;
        for (const std::string& strRequest : m_acceptor.RequestLog())
        {
            for (unsigned char c : strRequest)
            {
                char szByte[4];
                std::snprintf(szByte, sizeof(szByte), "%02X ", c);
                strText += szByte;
            }
            strText += "| ";
        }
        return strText;
    }

    // Tenders booked in the file.
    int Booked()
    {
        const std::string strFile = LaneTreeFiles::Read(PersistedPath());
        std::smatch found;
        const std::string strTag = MeiSerialLane::kTender;
        if (!std::regex_search(strFile, found, std::regex("<" + strTag + ">([0-9]+)</" + strTag + ">")))
            return 0;
        return std::stoi(found[1].str());
    }

    bool WaitForBooked(int nCount, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Booked() < nCount)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The child writes the file; the acceptor's next request marks progress.
            m_acceptor.WaitForRequests(m_acceptor.Requests() + 1, 100ms);
        }
        return true;
    }

    MeiAcceptorSim::Acceptor m_acceptor;
    fs::path m_tree;
    pid_t m_pid = -1;
    int m_nRuns = 0;
};

TEST_F(MeiLaneKillTest, NoNoteIsTenderedTwiceAndOnlyTheReportInFlightAtAKillMayBeLost)
{
    const unsigned int uSeed = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(uSeed);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    const std::vector<std::chrono::microseconds> killAfter{0us, 500us, 2ms, 5ms, 10ms, 20ms, 40ms};
    const int kNotes = 10;
    int nExpected = 0;
    int nLostInWindow = 0;
    ASSERT_NO_FATAL_FAILURE(StartLane());
    for (int n = 0; n < kNotes; ++n)
    {
        const bool bKill = n % 2 == 1;
        m_acceptor.InsertNote(n % 2 == 0 ? 5 : 1);
        ASSERT_TRUE(m_acceptor.WaitForStacked(static_cast<size_t>(n + 1), 30000ms)) << "note " << n;
        if (!bKill)
        {
            ++nExpected;
            ASSERT_TRUE(WaitForBooked(nExpected, 30000ms)) << "note " << n << " not booked";
            EXPECT_EQ(nExpected, Booked()) << "note " << n;
            continue;
        }
        std::this_thread::sleep_for(killAfter[random() % killAfter.size()]);
        KillLane();
        const int nBooked = Booked();
        // Booked before the kill, or in flight: its report written to the killed lane.
        EXPECT_LE(nBooked, nExpected + 1) << "note " << n << " tendered twice";
        EXPECT_GE(nBooked, nExpected) << "an earlier note lost";
        ASSERT_NO_FATAL_FAILURE(StartLane());
        // The new lane answers the acceptor's repeat of a report, if any, without a tender.
        ASSERT_TRUE(m_acceptor.WaitForRequests(m_acceptor.Requests() + 4, 30000ms));
        const int nAfter = Booked();
        EXPECT_LE(nAfter, nExpected + 1) << "note " << n << " tendered twice";
        // The acceptor repeats its last reply to a request on the same bit; a stacked report in
        // the new lane's first reply is never tendered (it may have been booked already).
        EXPECT_EQ(nBooked, nAfter) << "note " << n << " tendered by the restarted lane";
        nLostInWindow += nAfter == nExpected ? 1 : 0;
        nExpected = nAfter;
    }
    KillLane();
    const std::vector<int> vStacked = m_acceptor.Stacked();
    ASSERT_EQ(static_cast<size_t>(kNotes), vStacked.size());
    EXPECT_EQ(kNotes, Booked() + nLostInWindow);
    std::cout << kNotes << " notes, " << m_nRuns << " lane runs, " << Booked() << " tendered, " << nLostInWindow
              << " lost in the window" << std::endl;
}

TEST_F(MeiLaneKillTest, ADownloadInterruptedByAKillResumesFromThePersistedRecord)
{
    std::string strFile(1600, '\0');
    for (size_t n = 0; n < strFile.size(); ++n)
        strFile[n] = static_cast<char>((n * 13 + 5) & 0xFF);
    LaneTreeFiles::Write(m_tree / "Bin" / "SC83_APP.bin", strFile);
    // A download was asked for (the record holds the file) when the lane went down.
    LaneTreeFiles::Write(PersistedPath(),
                 "<PersistedCashData><MEINoteAcceptorFirmware>SC83_APP.bin</MEINoteAcceptorFirmware>"
                 "</PersistedCashData>");
    ASSERT_NO_FATAL_FAILURE(StartLane(false));
    ASSERT_TRUE(m_acceptor.WaitUntil([](MeiAcceptorSim::Acceptor& sim) { return sim.LastBlockLocked() >= 15; },
                                     60000ms))
        << Heard();
    KillLane();
    const int nTaken = m_acceptor.LastBlock();
    ASSERT_LT(nTaken, 49);
    EXPECT_NE(std::string::npos, LaneTreeFiles::Read(PersistedPath()).find("SC83_APP.bin"));
    // The next lane goes on from the acceptor's last block to the end of the file.
    ASSERT_NO_FATAL_FAILURE(StartLane(false));
    ASSERT_TRUE(m_acceptor.WaitUntil([](MeiAcceptorSim::Acceptor& sim) { return sim.LastBlockLocked() >= 49; },
                                     60000ms));
    EXPECT_EQ(strFile, m_acceptor.Firmware());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (LaneTreeFiles::Read(PersistedPath()).find("SC83_APP.bin") != std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        m_acceptor.WaitForRequests(m_acceptor.Requests() + 1, 100ms);
    EXPECT_EQ(std::string::npos, LaneTreeFiles::Read(PersistedPath()).find("SC83_APP.bin")) << LaneTreeFiles::Read(PersistedPath());
    std::cout << "download killed after block " << nTaken << " of 49, finished by the next lane" << std::endl;
}

} // namespace
