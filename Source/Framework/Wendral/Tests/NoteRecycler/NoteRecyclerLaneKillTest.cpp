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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BusyLoops.h"
#include "LaneTreeFiles.h"
#include "NoteRecycler/LanehostRecyclerLane.h"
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
    void TearDown() override { m_lane.Kill(); }

    // Starts lanehost on the tree; waits until its comm thread connected to the server.
    void StartLane()
    {
        const size_t nConnections = m_server.Connections();
        ASSERT_NO_FATAL_FAILURE(m_lane.Start());
        ASSERT_TRUE(m_server.WaitForConnections(nConnections + 1, 60s)) << m_lane.Output();
    }

    void KillLane() { m_lane.Kill(); }
    fs::path PersistedPath() const { return m_lane.PersistedPath(); }

    // The booked sum in the file; -1 when the file is not a whole document.
    long long Booked() { return m_lane.Booked("Tendered"); }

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
    NoteRecyclerTesting::LanehostRecyclerLane m_lane{"note-lane-kill", m_server.Port(), false};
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
    std::cout << kRounds * kNotes << " notes collected, " << m_lane.Runs() << " lane runs, " << nKills << " kills" << std::endl;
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
