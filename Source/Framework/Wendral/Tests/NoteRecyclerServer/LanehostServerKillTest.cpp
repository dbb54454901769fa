// The whole way of a note: the recycler simulator in this process, `carvell` and lanehost
// with its note recycler handler as child processes, a relay between them. Notes go in while
// the server and the lane are each killed (SIGKILL) at random moments and started again; the
// lane's bookings (the tenders' amounts and their count, in the save of each booking) are
// held to the simulator's ledger after every round: no note lost, none credited twice, and
// every reconcile the server made heard by the lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BnrSimulator.h"
#include "BusyLoops.h"
#include "NoteRecycler/LanehostRecyclerLane.h"
#include "NoteRecyclerServer/RecyclerServerRig.h"
#include "ThreadTestSupport.h"

namespace
{

using namespace NoteRecyclerTesting;
using namespace std::chrono_literals;

// Within a round each value at most once: each is above the sum of those below it, so the
// amount booked in a round tells which notes were booked and how often.
const uint32_t NOTE_VALUES[] = {100, 200, 500, 1000, 2000, 5000, 10000};

struct Ledger
{
    long long llAmount = 0;
    long long llNotes = 0;
};

Ledger TakenByTheRecycler(const BnrSimulator& simulator)
{
    Ledger ledger;
    for (const auto& entry : simulator.Ledger())
    {
        if (entry.strKind != "taken")
            continue;
        ledger.llAmount += entry.ulValue;
        ++ledger.llNotes;
    }
    return ledger;
}

// The seed of the random run: LANEHOST_SERVER_KILL_SEED replays a run, the clock gives a new one.
unsigned int KillRunSeed()
{
    const char* szSeed = std::getenv("LANEHOST_SERVER_KILL_SEED");
    if (szSeed != nullptr && *szSeed != '\0')
        return static_cast<unsigned int>(std::strtoul(szSeed, nullptr, 10));
    return static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

// The lane connects while the server still starts (held in its recovery's cash-in check)
// and asks for its cash-in at once: the server holds the lane's start and enable until it is
// ready, then runs them. The acceptor ends enabled, and a note inserted then is booked once.
TEST(LanehostServerStart, ALaneThatAsksForItsCashInWhileTheServerStartsHasTheAcceptorEnabledOnceTheServerIsReady)
{
    SimulatedRecyclerServer rig;
    ASSERT_NE(0, rig.nPort);
    RecyclerServerChild& server = rig.server;
    BnrSimulator& simulator = rig.simulator;
    ASSERT_TRUE(simulator.Start());
    simulator.HoldCalls(BnrSim::CALL_CASH_IN_START, true);
    server.Launch();
    ASSERT_TRUE(simulator.WaitForHeldCall(30s)) << server.Log();
    ASSERT_TRUE(server.AwaitLog("Waiting for a client to connect")) << server.Log();
    LinkRelay relay(rig.nPort);
    LanehostRecyclerLane lane("recycler-server-early-lane", relay.Port(), true);
    ASSERT_NO_FATAL_FAILURE(lane.Start());
    ASSERT_TRUE(server.AwaitLog("Holding Packet CMT_ENABLE_ACCEPTOR_CLIENT until the Interface is Ready", 60s))
        << lane.Output() << server.Log();
    EXPECT_NE(std::string::npos, server.Log().find("Holding Packet CMT_START_CASH_TRANSACTION_CLIENT until the Interface is Ready"));
    EXPECT_FALSE(simulator.AcceptorEnabled());

    simulator.HoldCalls(BnrSim::CALL_CASH_IN_START, false);
    ASSERT_TRUE(server.AwaitReady()) << server.Log();
    EXPECT_EQ(std::string::npos, server.Log().find("not valid in state CSS_READY_TO_INITIALIZE")) << server.Log();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return simulator.AcceptorEnabled(); }, 60s))
        << "the lane did not enable the acceptor\n"
        << lane.Output() << server.Log();
    ASSERT_TRUE(simulator.InsertNote(1000));
    const Ledger taken = TakenByTheRecycler(simulator);
    EXPECT_EQ(1, taken.llNotes);
    EXPECT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return lane.Booked("Tendered") == taken.llAmount && lane.Booked("Tenders") == taken.llNotes; }, 60s))
        << "booked " << lane.Booked("Tendered") << " in " << lane.Booked("Tenders") << " tenders, the recycler took "
        << taken.llAmount << " in " << taken.llNotes << " notes\n"
        << server.Log();
}

TEST(LanehostServerKill, EveryNoteTheRecyclerTookIsBookedOnceAcrossRandomKillsOfTheServerAndTheLane)
{
    const unsigned int uSeed = KillRunSeed();
    std::mt19937 random(uSeed);
    // Printed before the run: a run that hangs or dies is replayed from it too.
    std::cout << "seed " << uSeed << " (LANEHOST_SERVER_KILL_SEED=" << uSeed << " replays the run)" << std::endl;
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    SimulatedRecyclerServer rig;
    ASSERT_NE(0, rig.nPort);
    RecyclerServerChild& server = rig.server;
    BnrSimulator& simulator = rig.simulator;
    ASSERT_TRUE(simulator.Start());
    ASSERT_TRUE(server.Start()) << server.Log();
    LinkRelay relay(rig.nPort);
    LanehostRecyclerLane lane("recycler-server-lane", relay.Port(), true);
    ASSERT_NO_FATAL_FAILURE(lane.Start());
    BusyLoops load(4);

    const int ROUNDS = 40;
    int nServerKills = 0;
    int nLaneKills = 0;
    for (int nRound = 0; nRound < ROUNDS; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return simulator.AcceptorEnabled(); }, 60s))
            << "the lane did not enable the acceptor\n"
            << lane.Output();
        std::vector<uint32_t> values(std::begin(NOTE_VALUES), std::end(NOTE_VALUES));
        std::shuffle(values.begin(), values.end(), random);
        values.resize(2 + random() % 4);
        // Each side killed once a round, after a random number of the notes.
        const size_t nKillServerAt = random() % (values.size() + 1);
        const size_t nKillLaneAt = random() % (values.size() + 1);
        bool bServerDown = false;
        for (size_t n = 0; n <= values.size(); ++n)
        {
            if (n == nKillServerAt)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
                server.Kill();
                ++nServerKills;
                bServerDown = true;
            }
            if (n == nKillLaneAt)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
                lane.Kill();
                ++nLaneKills;
                ASSERT_NO_FATAL_FAILURE(lane.Start());
            }
            // A note goes in while the acceptor takes notes: also while the server is dead,
            // not once a restarted server's recovery closed the cash-in.
            if (n < values.size())
            {
                simulator.InsertNote(values[n]);
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
            }
        }
        if (bServerDown)
        {
            ASSERT_TRUE(server.Start()) << server.Log();
        }

        // Settled: what the lane booked is what the recycler took, the amount and the count.
        const Ledger taken = TakenByTheRecycler(simulator);
        const bool bSettled = ThreadTestSupport::WaitUntil(
            [&] { return lane.Booked("Tendered") == taken.llAmount && lane.Booked("Tenders") == taken.llNotes; }, 90s);
        ASSERT_TRUE(bSettled) << "booked " << lane.Booked("Tendered") << " in " << lane.Booked("Tenders") << " tenders, the recycler took "
                              << taken.llAmount << " in " << taken.llNotes << " notes\n"
                              << server.Log();
    }
    // None waits in the server to be reconciled: every one it made the lane heard.
    EXPECT_EQ("", ReadWholeFile(server.Path("Config/carvellNotesToReconcile.dat")));
    const Ledger taken = TakenByTheRecycler(simulator);
    std::cout << taken.llNotes << " notes of " << taken.llAmount << " taken and booked once, " << nServerKills << " server kills, "
              << nLaneKills << " lane kills, " << lane.Runs() << " lane runs" << std::endl;
    EXPECT_GE(nServerKills, 40);
    EXPECT_GE(nLaneKills, 40);
    // A clean stop after the last recovery: in the AddressSanitizer build the server's
    // leak check runs at its exit.
    server.Stop();
}

namespace
{

// Where the word of two reconciles' hearing is when lanehost is killed (SIGKILL): the
// server's take-off held before the lane, the take-off passed on as the lane is killed, or
// the lane's own word that it has them held before the server.
enum class WordInFlight
{
    TakeOffHeldFromTheLane,
    TakeOffJustReachedTheLane,
    LanesHearingHeldFromTheServer
};

class LanehostLostWordTest : public ::testing::TestWithParam<WordInFlight>
{
};

} // namespace

// The lane's application heard both reconciles; the lane is killed with a word of them on its
// way and started again. After its next connection it keeps neither, its application heard
// each once over both runs, and the server heard each once and holds neither.
TEST_P(LanehostLostWordTest, TheNextStartKeepsNoneAndPassesNoneOnTwice)
{
    const WordInFlight eWord = GetParam();
    SimulatedRecyclerServer rig;
    ASSERT_NE(0, rig.nPort);
    RecyclerServerChild& server = rig.server;
    ASSERT_TRUE(rig.simulator.Start());
    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), ReconcileFileOf(2));
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), "2\n");
    ASSERT_TRUE(server.Start()) << server.Log();
    LinkRelay relay(rig.nPort);
    if (eWord == WordInFlight::LanesHearingHeldFromTheServer)
        relay.WhenSent(LinkRelay::FROM_LANE, "<Command>NoteBooked</Command>", LinkRelay::HOLD);
    else
        relay.WhenSent(LinkRelay::FROM_SERVER, "NotesToReconcileTakenOff", LinkRelay::HOLD);
    LanehostRecyclerLane lane("recycler-server-lost-word", relay.Port(), false);
    ASSERT_NO_FATAL_FAILURE(lane.Start());
    const auto kept = [&] { return LaneTreeFiles::Read(lane.PersistedPath()); };

    ASSERT_TRUE(relay.Seen()) << lane.Output() << server.Log();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return lane.Booked("Errors") == 2; }, 60s))
        << "the application heard " << lane.Booked("Errors") << " errors\n"
        << kept();
    EXPECT_NE(std::string::npos, kept().find("R1800000000-1:")) << kept();
    EXPECT_NE(std::string::npos, kept().find("R1800000000-2:")) << kept();
    if (eWord == WordInFlight::TakeOffJustReachedTheLane)
        ASSERT_TRUE(relay.PassOnHeld([&] { lane.Kill(); }));
    else
        lane.Kill();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Closed() == relay.Links(); }));

    ASSERT_NO_FATAL_FAILURE(lane.Start());
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Links() >= 2; }, 60s)) << lane.Output();
    ASSERT_TRUE(relay.LaneGreeted()) << lane.Output() << server.Log();
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return kept().find("R1800000000-") == std::string::npos; }, 60s))
        << kept() << server.Log();
    EXPECT_EQ(2, lane.Booked("Errors"));
    // One run of the server: all its log's generations are of it.
    const std::string strLog = server.WholeLog();
    for (const char* szId : {"R1800000000-1", "R1800000000-2"})
        EXPECT_EQ(1u, CountOf(strLog, std::string("Notes to Reconcile ") + szId + " Heard by the Lane")) << szId << "\n" << strLog;
    EXPECT_EQ(std::string::npos, ReadWholeFile(server.Path("Config/carvellNotesToReconcile.dat")).find("R1800000000-"));
    server.Stop();
}

INSTANTIATE_TEST_SUITE_P(Kill, LanehostLostWordTest,
                         ::testing::Values(WordInFlight::TakeOffHeldFromTheLane, WordInFlight::TakeOffJustReachedTheLane,
                                           WordInFlight::LanesHearingHeldFromTheServer),
                         [](const ::testing::TestParamInfo<WordInFlight>& info) {
                             switch (info.param)
                             {
                             case WordInFlight::TakeOffHeldFromTheLane:
                                 return std::string("TakeOffHeldFromTheLane");
                             case WordInFlight::TakeOffJustReachedTheLane:
                                 return std::string("TakeOffJustReachedTheLane");
                             case WordInFlight::LanesHearingHeldFromTheServer:
                                 return std::string("LanesHearingHeldFromTheServer");
                             }
                             return std::string();
                         });

// lanehost killed right after the save that keeps a reconcile as heard (every save of its
// cash data held in its sync, so none after that one lasts): the application heard it in
// that save. The server tells it again to the next start, which drops it as heard and says
// so; the application heard it once.
TEST(LanehostReconcileSave, ALaneKilledRightAfterTheSaveThatKeepsAReconcileAsHeardHasToldItOnce)
{
    SimulatedRecyclerServer rig;
    ASSERT_NE(0, rig.nPort);
    RecyclerServerChild& server = rig.server;
    ASSERT_TRUE(rig.simulator.Start());
    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), ReconcileFileOf(1));
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), "1\n");
    ASSERT_TRUE(server.Start()) << server.Log();
    LinkRelay relay(rig.nPort);
    LanehostRecyclerLane lane("recycler-server-heard-save", relay.Port(), false);
    const auto kept = [&] { return LaneTreeFiles::Read(lane.PersistedPath()); };
    ::setenv("LD_PRELOAD", LANE_SLOW_SYNC_PRELOAD, 1);
    ::setenv("LANE_SLOW_SYNC_MATCH", "PersistedCashData", 1);
    ::setenv("LANE_SLOW_SYNC_MS", "5000", 1);
    lane.Start();
    for (const char* szName : {"LD_PRELOAD", "LANE_SLOW_SYNC_MATCH", "LANE_SLOW_SYNC_MS"})
        ::unsetenv(szName);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return kept().find("R1800000000-1:") != std::string::npos; }, 60s))
        << kept() << lane.Output();
    lane.Kill();
    const long long llErrorsAtTheKill = lane.Booked("Errors");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Closed() == relay.Links(); }));

    ASSERT_NO_FATAL_FAILURE(lane.Start());
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Links() >= 2; }, 60s)) << lane.Output();
    EXPECT_TRUE(server.AwaitLog("Notes to Reconcile R1800000000-1 Heard by the Lane", 60s)) << server.Log();
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return kept().find("R1800000000-") == std::string::npos; }, 60s)) << kept();
    EXPECT_EQ(1, llErrorsAtTheKill);
    EXPECT_EQ(1, lane.Booked("Errors"));
    server.Stop();
}
