// The lane's note recycler handler against the real note-recycler server: the cash device
// thread with the handler and its TCP comm thread, `carvell` as a child process in its own
// installation tree on the recycler simulator in this process, a relay between them that
// drops the link on demand. Tenders equal the notes the simulator took, also across a
// dropped link and a kill of the server; a dispense books what the simulator paid.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BNRNoteHandler.h"
#include "BnrSimulator.h"
#include "CashDeviceManager.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "NoteRecycler/NoteRecyclerLaneTree.h"
#include "NoteRecyclerServer/RecyclerServerRig.h"
#include "SimpleEventPacket.h"
#include "StateDeviceThread.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "ThreadProbe.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "Threads/ThreadTreeTestFixture.h"


namespace
{

using namespace NoteRecyclerTesting;

class NoteRecyclerServerLaneTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        BNRNoteHandler::ResetSharedStateForTesting();
        CommThread::SetConnectionWaits(20, 200);
        CommThread::ResetFirstConnectionCycle();
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
        CommThread::SetConnectionWaits(CommThread::DEFAULT_CLIENT_PAUSE_MS, CommThread::DEFAULT_CONNECTION_WAIT_MS);
        BNRNoteHandler::ResetSharedStateForTesting();
    }

    void StartLane(int nPort)
    {
        std::map<std::string, std::string> texts = NoteRecyclerTesting::RecyclerLaneTexts(nPort, "..\\Bin\\");
        texts["FactoryConfig"] = NoteRecyclerTesting::RecyclerFactoryConfigText();
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTree());
        RecordingThread* pTop = dynamic_cast<RecordingThread*>(m_pRoot);
        ASSERT_NE(nullptr, pTop);
        pTop->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(&packet);
            std::lock_guard<std::mutex> lock(m_toldLock);
            m_vTold.push_back(std::string(packet.GetPacketID()) + ":" +
                              (pSimple != nullptr ? std::string(pSimple->GetData()) : std::string()));
        });
        ReleaseAll(m_pRoot);
        ASSERT_TRUE(WaitForStartUp(m_pRoot));
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([this] {
            CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
            if (pManager != nullptr)
                for (CashDevice* pMember : pManager->GetCashDeviceList())
                    if (BNRNoteHandler* pHandler = dynamic_cast<BNRNoteHandler*>(pMember))
                        m_pHandler = pHandler;
            return m_pHandler != nullptr;
        }));
    }

    std::vector<std::string> Told(const std::string& strId)
    {
        std::vector<std::string> vFound;
        std::lock_guard<std::mutex> lock(m_toldLock);
        for (const std::string& strTold : m_vTold)
            if (strTold.compare(0, strId.size() + 1, strId + ":") == 0)
                vFound.push_back(strTold.substr(strId.size() + 1));
        return vFound;
    }

    void Request(const std::string& strRequest, const std::string& strExtra = "")
    {
        EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewEventPacket("REQ", "Test");
        pPacket->AddCustomProperty("Request", strRequest.c_str());
        pPacket->AddCustomProperty("Extra", strExtra.c_str());
        m_pCash->PostMessage(pPacket, false);
    }

    // A cash-in open with the acceptor enabled, asked for by the lane as often as it takes
    // (a request before the link is up is refused by the transport, a repeat is filtered).
    bool AcceptorEnabled(BnrSimulator& simulator)
    {
        for (int nTry = 0; nTry < 5 && !simulator.AcceptorEnabled(); ++nTry)
        {
            Request("DisableAcceptor");
            Request("EnableAcceptor");
            ThreadTestSupport::WaitUntil([&] { return simulator.AcceptorEnabled(); }, std::chrono::milliseconds(2000));
        }
        return simulator.AcceptorEnabled();
    }

    // The simulator serving, its recyclers holding notes of 5 and 10.
    static void StartWithNotes(BnrSimulator& simulator)
    {
        ASSERT_TRUE(simulator.Start());
        ASSERT_TRUE(simulator.LoadNotes("RE4", 500, 20));
        ASSERT_TRUE(simulator.LoadNotes("RE5", 1000, 20));
    }

    // The simulator holding notes, the server serving it and the lane on the relay, greeted.
    void StartGreeted(SimulatedRecyclerServer& rig, LinkRelay& relay)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithNotes(rig.simulator));
        ASSERT_TRUE(rig.server.Start()) << rig.server.Log();
        ASSERT_NO_FATAL_FAILURE(StartLane(relay.Port()));
        ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    }

    // The handler dispenses the amount in nNotes notes, which the customer takes; the handler
    // then counts the amount dispensed.
    void DispenseTaken(BnrSimulator& simulator, int nAmount, size_t nNotes);
    // See the tests that call it.
    void ExpectALostTakeOffMadeGood(bool bServerKilledAtTheRename);

    // What the application heard of reconciles, oldest first.
    std::vector<std::string> ToldReconciles()
    {
        std::vector<std::string> vTexts = Told("ERROR");
        vTexts.erase(std::remove_if(vTexts.begin(), vTexts.end(),
                                    [](const std::string& strText) {
                                        return strText.find("Notes to Reconcile at the Cash Office") == std::string::npos;
                                    }),
                     vTexts.end());
        return vTexts;
    }

    // The application heard that many reconciles; false when fewer came in the time.
    bool AwaitToldReconciles(size_t nCount)
    {
        return ThreadTestSupport::WaitUntil([&] { return ToldReconciles().size() >= nCount; }, std::chrono::milliseconds(30000));
    }

    std::string PersistedCashData() const { return ReadWholeFile((m_root / "Config" / "PersistedCashData.xml").string()); }

    StateDeviceThread* m_pCash = nullptr;
    BNRNoteHandler* m_pHandler = nullptr;
    std::mutex m_toldLock;
    std::vector<std::string> m_vTold;
};

std::vector<std::string> LedgerValues(const BnrSimulator& simulator, const std::string& strKind)
{
    std::vector<std::string> values;
    for (const auto& entry : simulator.Ledger())
        if (entry.strKind == strKind)
            values.push_back(std::to_string(entry.ulValue));
    return values;
}

// The identity a reconcile told to the application names at its end, " ( <identity> )".
std::string IdentityOfTold(const std::string& strTold)
{
    const size_t nOpen = strTold.rfind(" ( R");
    return nOpen == std::string::npos ? std::string() : strTold.substr(nOpen + 3, strTold.size() - nOpen - 5);
}

long PaidBySimulator(const BnrSimulator& simulator)
{
    long lPaid = 0;
    for (const std::string& strValue : LedgerValues(simulator, "paid"))
        lPaid += std::stol(strValue);
    return lPaid;
}

void NoteRecyclerServerLaneTest::DispenseTaken(BnrSimulator& simulator, int nAmount, size_t nNotes)
{
    const size_t nPaidBefore = LedgerValues(simulator, "paid").size();
    // The handler's amounts are the cash thread's: they are changed and read there.
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pHandler->ResetDispensedAmount(); }));
    Request("Dispense", std::to_string(nAmount));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return LedgerValues(simulator, "paid").size() >= nPaidBefore + nNotes; }));
    simulator.TakeCash();
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return m_pHandler->DispensedAmount() == nAmount; }));
}

TEST_F(NoteRecyclerServerLaneTest, TendersAreTheNotesTheRecyclerTookAcrossADroppedLinkAndAServerKillAndADispenseBooksWhatItPaid)
{
    SimulatedRecyclerServer rig;
    const int nPort = rig.nPort;
    ASSERT_NE(0, nPort);
    RecyclerServerChild& server = rig.server;
    BnrSimulator& simulator = rig.simulator;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(simulator));
    ASSERT_TRUE(server.Start()) << server.Log();
    LinkRelay relay(nPort);
    StartLane(relay.Port());
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";

    // Notes through the server: each a tender of its value.
    ASSERT_TRUE(AcceptorEnabled(simulator));
    for (uint32_t ulValue : {500u, 2000u, 1000u})
        ASSERT_TRUE(simulator.InsertNote(ulValue));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told("TENDER").size() >= 3; }));
    EXPECT_EQ(LedgerValues(simulator, "taken"), Told("TENDER"));

    // The link drops; a note taken meanwhile reaches the lane once it is connected again.
    ASSERT_TRUE(relay.DropLink());
    ASSERT_TRUE(simulator.InsertNote(2000));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Links() == 2; }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's new connection; the server's tree is kept";
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told("TENDER").size() >= 4; }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(LedgerValues(simulator, "taken"), Told("TENDER"));

    // One more note, the server killed once it is on record, before or after its frame.
    const std::string strJournal = server.Path("Config/carvellNoteJournal.dat");
    const size_t nRecords = ReadWholeFile(strJournal).size() / 46;
    ASSERT_TRUE(simulator.InsertNote(500));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return ReadWholeFile(strJournal).size() / 46 > nRecords; }));
    server.Kill();
    // The killed server's link is gone before the lane's next one is looked at.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Closed() == relay.Links(); }));
    ASSERT_TRUE(server.Start()) << server.Log();
    // The lane connects again by itself and is greeted on that connection; the note reaches
    // it once (twice only when its frame went out and its mark did not reach the journal).
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection after the restart; the server's tree is kept";
    // The journalled note goes out after the server's restart and the lane's reconnection,
    // as slow under load as the dropped link above. Sent again when its frame went out and
    // its mark did not reach the journal, it comes with the same identity: one tender.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told("TENDER").size() >= 5; }, std::chrono::milliseconds(20000)));
    // A note after the restart: its tender comes after any of a note sent again.
    ASSERT_TRUE(AcceptorEnabled(simulator));
    ASSERT_TRUE(simulator.InsertNote(1000));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return LedgerValues(simulator, "taken") == Told("TENDER") ||
                                                          Told("TENDER").size() > LedgerValues(simulator, "taken").size(); },
                                             std::chrono::milliseconds(20000)));
    const std::vector<std::string> vTenders = Told("TENDER");
    EXPECT_EQ(LedgerValues(simulator, "taken"), vTenders);

    // A dispense books what the simulator paid.
    ASSERT_NO_FATAL_FAILURE(DispenseTaken(simulator, 1500, 2));
    EXPECT_EQ(1500, PaidBySimulator(simulator));
    EXPECT_EQ(vTenders, Told("TENDER"));
    // A clean stop: in the AddressSanitizer build the server's leak check runs at its exit.
    server.Stop();
}

// The lane knows the recycler's notes when the server restarts; the new server is held in
// its start (its recovery's cash-in check waits on the recycler) when the lane connects again
// and asks for a dispense, which the server refuses while it starts. The dispense fails
// having paid nothing and the application hears why; once the server is ready the lane's
// acceptor and dispenser work, and the tenders and the payout are what the simulator took
// and paid.
TEST_F(NoteRecyclerServerLaneTest, ADispenseTheServerRefusesWhileItStartsFailsPayingNothingAndTheApplicationHearsWhy)
{
    SimulatedRecyclerServer rig;
    ASSERT_NE(0, rig.nPort);
    RecyclerServerChild& server = rig.server;
    BnrSimulator& simulator = rig.simulator;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(simulator));
    ASSERT_TRUE(server.Start()) << server.Log();
    LinkRelay relay(rig.nPort);
    StartLane(relay.Port());
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return m_pHandler->ValueOfBillsToDispense(1500) == 1500; },
                                                std::chrono::milliseconds(20000)))
        << "the lane never learnt the recycler's notes";

    server.Kill();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Closed() == relay.Links(); }));
    simulator.HoldCalls(BnrSim::CALL_CASH_IN_START, true);
    server.Launch();
    ASSERT_TRUE(simulator.WaitForHeldCall(std::chrono::milliseconds(30000))) << server.Log();
    // The lane is connected again, and the server has read its first word.
    ASSERT_TRUE(server.AwaitLog("Acknowledges its Notes")) << server.Log();
    // The device errors that name what went wrong.
    const auto told = [&] {
        std::vector<std::string> vTexts = Told("ERROR");
        vTexts.erase(std::remove(vTexts.begin(), vTexts.end(), std::string()), vTexts.end());
        return vTexts;
    };
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pHandler->ResetDispensedAmount(); }));
    Request("Dispense", "1500");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !told().empty(); }, std::chrono::milliseconds(30000)))
        << "the application heard nothing of the refused dispense\n"
        << server.Log();
    EXPECT_EQ((std::vector<std::string>{"The note recycler server refused the dispense: Command CMT_DISPENSE not valid in "
                                        "state CSS_READY_TO_INITIALIZE"}),
              told());
    long lDispensed = -1;
    bool bPending = true;
    int nState = -1;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
        lDispensed = m_pHandler->DispensedAmount();
        bPending = m_pHandler->IsDispenseDetailPending();
        nState = m_pHandler->GetDispenserState().Value();
    }));
    EXPECT_EQ(0, lDispensed);
    EXPECT_FALSE(bPending);
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, nState);
    EXPECT_TRUE(LedgerValues(simulator, "paid").empty());

    // Ready, the server takes the lane's notes and pays its dispense.
    simulator.HoldCalls(BnrSim::CALL_CASH_IN_START, false);
    ASSERT_TRUE(server.AwaitReady()) << server.Log();
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    ASSERT_TRUE(AcceptorEnabled(simulator));
    ASSERT_TRUE(simulator.InsertNote(2000));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return !Told("TENDER").empty(); }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(LedgerValues(simulator, "taken"), Told("TENDER"));
    ASSERT_NO_FATAL_FAILURE(DispenseTaken(simulator, 1500, 2));
    EXPECT_EQ(1500, PaidBySimulator(simulator));
    EXPECT_EQ(LedgerValues(simulator, "taken"), Told("TENDER"));
    EXPECT_EQ(1u, told().size());
}

// The server launched with the test recorder preloaded and that setting of it (a clock that
// stands, a money file whose writes fail), which only this launch sees.
void LaunchWithRecorder(RecyclerServerChild& server, const char* szSetting, const char* szValue)
{
    ::setenv("LD_PRELOAD", CARVELL_FILE_OP_RECORDER_PRELOAD, 1);
    ::setenv(szSetting, szValue, 1);
    server.Launch();
    ::unsetenv("LD_PRELOAD");
    ::unsetenv(szSetting);
}

// The server killed, and its link to the lane gone before the next is looked at.
bool KilledAndLinkGone(RecyclerServerChild& server, const LinkRelay& relay)
{
    server.Kill();
    return ThreadTestSupport::WaitUntil([&] { return relay.Closed() == relay.Links(); });
}

// The server's reconcile file lost four times one after the other while the server was
// down, twice emptied and twice filled with zeros to the same length: each loss is a
// reconcile of its own, told to the application once, under an identity never given before.
TEST_F(NoteRecyclerServerLaneTest, EachLossOfTheReconcileFileIsToldToTheApplicationOnce)
{
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    LinkRelay relay(rig.nPort);
    ASSERT_NO_FATAL_FAILURE(StartGreeted(rig, relay));
    const std::string strFile = server.Path("Config/carvellNotesToReconcile.dat");
    const std::vector<std::string> losses = {"", "", std::string(300, '\0'), std::string(300, '\0')};
    for (size_t n = 0; n < losses.size(); ++n)
    {
        SCOPED_TRACE("loss " + std::to_string(n));
        ASSERT_TRUE(KilledAndLinkGone(server, relay));
        WriteWholeFile(strFile, losses[n]);
        ASSERT_TRUE(server.Start()) << server.Log();
        ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
        // The lane has it, and the server took it off, before the next loss.
        ASSERT_TRUE(server.AwaitLog("Heard by the Lane")) << server.Log();
    }
    EXPECT_TRUE(AwaitToldReconciles(losses.size()));
    const std::vector<std::string> vTold = ToldReconciles();
    EXPECT_EQ(losses.size(), vTold.size());
    std::set<std::string> ids;
    for (const std::string& strTold : vTold)
        ids.insert(IdentityOfTold(strTold));
    EXPECT_EQ(vTold.size(), ids.size());
    EXPECT_EQ(0u, ids.count(""));
}

// Every counter of the reconciles lost, the number file and the reconcile file, with the
// lane computer's clock starting at the same second at each boot: the reconcile the next
// start makes (the cash-in number file unreadable, both times) has an identity of its own,
// and the application hears it, though it heard the one made in the same second before.
TEST_F(NoteRecyclerServerLaneTest, AReconcileMadeAfterEveryCounterIsLostInTheSameSecondIsToldOnce)
{
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    BnrSimulator& simulator = rig.simulator;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(simulator));
    LinkRelay relay(rig.nPort);
    for (int nBoot = 0; nBoot < 2; ++nBoot)
    {
        SCOPED_TRACE("boot " + std::to_string(nBoot));
        ::unlink(server.Path("Config/carvellReconcileNumber.dat").c_str());
        ::unlink(server.Path("Config/carvellNotesToReconcile.dat").c_str());
        WriteWholeFile(server.Path("Config/carvellCashInNumber.dat"), "junk\n");
        LaunchWithRecorder(server, "CARVELL_FIXED_CLOCK", "1800000000");
        ASSERT_TRUE(server.AwaitReady()) << server.Log();
        if (nBoot == 0)
            StartLane(relay.Port());
        ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
        ASSERT_TRUE(AcceptorEnabled(simulator));
        ASSERT_TRUE(server.AwaitLog("Heard by the Lane")) << server.Log();
        EXPECT_NE(std::string::npos, server.Log().find("R1800000000-")) << server.Log();
        ASSERT_TRUE(KilledAndLinkGone(server, relay));
    }
    EXPECT_TRUE(AwaitToldReconciles(2));
    const std::vector<std::string> vTold = ToldReconciles();
    ASSERT_EQ(2u, vTold.size());
    EXPECT_NE(IdentityOfTold(vTold[0]), IdentityOfTold(vTold[1]));
}

// Seventy reconciles outstanding, passed on to the application while the server cannot
// rewrite their file, then a power cut: the next start tells all seventy again, and the lane
// passes none on a second time. Once the server has taken them off it says so, and the lane
// lets them go; none is left on file.
TEST_F(NoteRecyclerServerLaneTest, SeventyReconcilesToldAgainAfterAPowerCutArePassedOnOnceEach)
{
    const int nReconciles = 70;
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(rig.simulator));
    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), ReconcileFileOf(nReconciles));
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), std::to_string(nReconciles) + "\n");
    LaunchWithRecorder(server, "CARVELL_RECORD_REFUSE", "carvellNotesToReconcile.dat");
    ASSERT_TRUE(server.AwaitReady()) << server.Log();
    LinkRelay relay(rig.nPort);
    StartLane(relay.Port());
    ASSERT_TRUE(AwaitToldReconciles(nReconciles));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return CountOf(server.Log(), "Note 'R1800000000-") >= static_cast<size_t>(nReconciles); },
        std::chrono::milliseconds(30000)))
        << server.Log();
    // The power cut: nothing of their hearing reached the disk.
    ASSERT_TRUE(KilledAndLinkGone(server, relay));

    ASSERT_TRUE(server.Start()) << server.Log();
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return CountOf(server.Log(), "Heard by the Lane") >= static_cast<size_t>(nReconciles); },
        std::chrono::milliseconds(30000)))
        << server.Log();
    // Taken off, the lane keeps them no longer.
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCashData().find("R1800000000-") == std::string::npos; },
                                             std::chrono::milliseconds(20000)))
        << PersistedCashData();
    EXPECT_EQ(static_cast<size_t>(nReconciles), ToldReconciles().size());

    EXPECT_EQ(std::string::npos, ReadWholeFile(server.Path("Config/carvellNotesToReconcile.dat")).find("R1800000000-"));
    ASSERT_TRUE(KilledAndLinkGone(server, relay));
    ASSERT_TRUE(server.Start()) << server.Log();
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    EXPECT_EQ(static_cast<size_t>(nReconciles), ToldReconciles().size());
}

// A reconcile the application heard whose take-off the lane is never told of: the server
// killed as soon as the take-off's rewrite is renamed into place, or the lane's link gone with
// the word on its way (the server counts it delivered once its frame is out). At the next
// connection the lane names what it keeps, and the server says again that those it no longer
// holds are off: the lane keeps none of them, and the application heard each once.
void NoteRecyclerServerLaneTest::ExpectALostTakeOffMadeGood(bool bServerKilledAtTheRename)
{
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(rig.simulator));
    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), ReconcileFileOf(2));
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), "2\n");
    LinkRelay relay(rig.nPort);
    if (bServerKilledAtTheRename)
        LaunchWithRecorder(server, "CARVELL_RECORD_CRASH_AFTER_RENAME_TO", "carvellNotesToReconcile.dat");
    else
    {
        relay.DropWhenServerSends("NotesToReconcileTakenOff");
        server.Launch();
    }
    StartLane(relay.Port());
    ASSERT_TRUE(AwaitToldReconciles(2));
    if (bServerKilledAtTheRename)
    {
        ASSERT_TRUE(server.AwaitEnded()) << server.Log();
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Closed() == relay.Links(); }));
        EXPECT_NE(std::string::npos, PersistedCashData().find("R1800000000-")) << PersistedCashData();
        ASSERT_TRUE(server.Start()) << server.Log();
    }
    else
        ASSERT_TRUE(relay.Dropped());
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Links() >= 2 && relay.Closed() < relay.Links(); }));
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCashData().find("R1800000000-") == std::string::npos; },
                                             std::chrono::milliseconds(20000)))
        << PersistedCashData() << server.Log();
    EXPECT_EQ(2u, ToldReconciles().size());
    EXPECT_EQ(std::string::npos, ReadWholeFile(server.Path("Config/carvellNotesToReconcile.dat")).find("R1800000000-"));
}

TEST_F(NoteRecyclerServerLaneTest, AReconcileTakenOffAsTheServerIsKilledAtTheRenameIsLetGoOfAtTheNextConnection)
{
    ExpectALostTakeOffMadeGood(true);
}

TEST_F(NoteRecyclerServerLaneTest, AReconcileTakenOffWhoseWordIsLostWithTheLanesLinkIsLetGoOfAtTheNextConnection)
{
    ExpectALostTakeOffMadeGood(false);
}

// Commands the lane made while the server's link was down go after its "AcknowledgeNotes" on
// the next connection, so the server takes the lane for one that acknowledges: a reconcile
// whose frame is then lost with the link is not counted heard, and the next connection tells
// it again; the application hears it once, and the command made meanwhile is carried out.
TEST_F(NoteRecyclerServerLaneTest, AReconcileLostWithTheLinkAfterCommandsMadeWhileItWasDownIsToldAgain)
{
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    LinkRelay relay(rig.nPort);
    ASSERT_NO_FATAL_FAILURE(StartGreeted(rig, relay));
    // No link while the server is down: what the lane makes meanwhile waits for the next.
    relay.Refuse(true);
    ASSERT_TRUE(KilledAndLinkGone(server, relay));
    ASSERT_TRUE(relay.Refusing());
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [this] { return m_pHandler->GetHardwarePortOffline(); }));
    Request("EnableAcceptor");
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [] {}));

    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), ReconcileFileOf(1));
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), "1\n");
    relay.DropWhenServerSends("<EventType>NotesToReconcile</EventType>");
    ASSERT_TRUE(server.Start()) << server.Log();
    relay.Refuse(false);
    ASSERT_TRUE(relay.Refusing());
    ASSERT_TRUE(relay.Dropped());
    EXPECT_TRUE(AwaitToldReconciles(1)) << server.Log();
    ASSERT_TRUE(server.AwaitLog("Heard by the Lane")) << server.Log();
    EXPECT_EQ(1u, ToldReconciles().size());
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return rig.simulator.AcceptorEnabled(); }));
}

// A line of the reconcile file that does not read, found while the file refuses every write,
// over four runs of the server: the identity the first run gives it is kept in the journal,
// so every later run tells it under that identity, and the application hears it once.
TEST_F(NoteRecyclerServerLaneTest, ADamagedLineFoundWhileItsFileRefusesWritesIsToldOnceOverFourRuns)
{
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(rig.simulator));
    std::string strFile = ReconcileFileOf(1);
    strFile[strFile.find("Damaged")] = 'd';
    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), strFile);
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), "1\n");
    LinkRelay relay(rig.nPort);
    for (int nRun = 0; nRun < 4; ++nRun)
    {
        SCOPED_TRACE("run " + std::to_string(nRun));
        LaunchWithRecorder(server, "CARVELL_RECORD_REFUSE", "carvellNotesToReconcile.dat");
        ASSERT_TRUE(server.AwaitReady()) << server.Log();
        if (nRun == 0)
            StartLane(relay.Port());
        ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
        // The lane heard it (again) before the server goes.
        ASSERT_TRUE(server.AwaitLog("' Booked by the Lane")) << server.Log();
        ASSERT_TRUE(KilledAndLinkGone(server, relay));
    }
    EXPECT_EQ(strFile, ReadWholeFile(server.Path("Config/carvellNotesToReconcile.dat")));
    EXPECT_TRUE(AwaitToldReconciles(1));
    EXPECT_EQ(1u, ToldReconciles().size());
}

// The lane heard the reconciles, and its word that it has them is lost with its link; at its
// next connection the server cannot read its reconcile file (item: the file) or its journal
// (item: the journal, which keeps the identity of a damaged line while the file refuses
// writes). No longer held is known only from what was read: nothing is said off, and once
// they read the reconciles are told again, and the application hears each once.
enum class Unreadable
{
    ReconcileFile,
    Journal
};

class UnreadableAtAConnectionTest : public NoteRecyclerServerLaneTest, public ::testing::WithParamInterface<Unreadable>
{
};

TEST_P(UnreadableAtAConnectionTest, NothingIsSaidOffAndNothingPassedOnTwice)
{
    const bool bJournal = GetParam() == Unreadable::Journal;
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(rig.simulator));
    std::string strFile = ReconcileFileOf(bJournal ? 1 : 5);
    if (bJournal)
        strFile[strFile.find("Damaged")] = 'd';
    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), strFile);
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), bJournal ? "1\n" : "5\n");
    const size_t nReconciles = bJournal ? 1 : 5;
    const std::string strUnreadable = server.Path("unreadable");
    const auto launch = [&] {
        ::setenv("LD_PRELOAD", CARVELL_FILE_OP_RECORDER_PRELOAD, 1);
        ::setenv("CARVELL_RECORD_FAIL_OPEN", bJournal ? "carvellNoteJournal.dat" : "carvellNotesToReconcile.dat", 1);
        ::setenv("CARVELL_RECORD_FAIL_OPEN_WHILE", strUnreadable.c_str(), 1);
        if (bJournal)
            ::setenv("CARVELL_RECORD_REFUSE", "carvellNotesToReconcile.dat", 1);
        server.Launch();
        for (const char* szName : {"LD_PRELOAD", "CARVELL_RECORD_FAIL_OPEN", "CARVELL_RECORD_FAIL_OPEN_WHILE", "CARVELL_RECORD_REFUSE"})
            ::unsetenv(szName);
    };
    LinkRelay relay(rig.nPort);
    // The lane's word that it heard them never reaches the server.
    relay.WhenSent(LinkRelay::FROM_LANE, "<Command>NoteBooked</Command>", LinkRelay::HOLD);
    launch();
    ASSERT_TRUE(server.AwaitReady()) << server.Log();
    StartLane(relay.Port());
    ASSERT_TRUE(AwaitToldReconciles(nReconciles));
    ASSERT_TRUE(relay.Seen());
    // Kept as heard: the identities told (a damaged line's is the server's own).
    std::vector<std::string> ids;
    for (const std::string& strTold : ToldReconciles())
        ids.push_back(IdentityOfTold(strTold) + ":");
    const auto keptCount = [&] {
        size_t nKept = 0;
        for (const std::string& strId : ids)
            nKept += CountOf(PersistedCashData(), strId);
        return nKept;
    };
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return keptCount() >= nReconciles; })) << PersistedCashData();

    WriteWholeFile(strUnreadable, "");
    if (bJournal)
    {
        // The journal is read once a run: the next run cannot open it.
        ASSERT_TRUE(KilledAndLinkGone(server, relay));
        launch();
        ASSERT_TRUE(server.AwaitReady()) << server.Log();
    }
    else
        ASSERT_TRUE(relay.DropLink());
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    ASSERT_TRUE(server.AwaitLog("Notes to Reconcile the Lane Keeps as Heard")) << server.Log();
    EXPECT_EQ(0u, CountOf(server.Log(), "off for good")) << server.Log();

    // Readable again: told again, heard already, taken off; the lane lets them go.
    ::unlink(strUnreadable.c_str());
    ASSERT_TRUE(relay.DropLink());
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    // The file that refuses writes keeps the damaged line: it stays heard, and kept.
    if (!bJournal)
        EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return keptCount() == 0; }, std::chrono::milliseconds(30000)))
            << PersistedCashData() << server.Log();
    else
        ASSERT_TRUE(server.AwaitLog("' Booked by the Lane")) << server.Log();
    EXPECT_EQ(nReconciles, ToldReconciles().size()) << server.Log();
}

INSTANTIATE_TEST_SUITE_P(Reads, UnreadableAtAConnectionTest, ::testing::Values(Unreadable::ReconcileFile, Unreadable::Journal),
                         [](const ::testing::TestParamInfo<Unreadable>& info) {
                             return std::string(info.param == Unreadable::Journal ? "TheJournal" : "TheReconcileFile");
                         });

// The lane heard two reconciles of its server and its word that it has them was lost; it
// then meets a spare server for one connection, which holds none of them and did not make
// them: it says none is off. Back on its own server the reconciles are told again, heard
// already, and taken off: the application heard each once.
TEST_F(NoteRecyclerServerLaneTest, ASpareServerTheLaneMeetsOnceSaysNoneOfItsServersReconcilesIsOff)
{
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(rig.simulator));
    WriteWholeFile(server.Path("Config/carvellNotesToReconcile.dat"), ReconcileFileOf(2));
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), "2\n");
    ASSERT_TRUE(server.Start()) << server.Log();
    SimulatedRecyclerServer spare;
    ASSERT_TRUE(spare.simulator.Start());
    ASSERT_TRUE(spare.server.Start()) << spare.server.Log();
    LinkRelay relay(rig.nPort);
    relay.WhenSent(LinkRelay::FROM_LANE, "<Command>NoteBooked</Command>", LinkRelay::HOLD);
    StartLane(relay.Port());
    ASSERT_TRUE(AwaitToldReconciles(2));
    ASSERT_TRUE(relay.Seen());
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return CountOf(PersistedCashData(), "R1800000000-") >= 2; })) << PersistedCashData();

    relay.SetServerPort(spare.nPort);
    ASSERT_TRUE(relay.DropLink());
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting from the spare";
    ASSERT_TRUE(spare.server.AwaitLog("Notes to Reconcile the Lane Keeps as Heard")) << spare.server.Log();
    EXPECT_EQ(0u, CountOf(spare.server.Log(), "off for good")) << spare.server.Log();

    relay.SetServerPort(rig.nPort);
    ASSERT_TRUE(relay.DropLink());
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return PersistedCashData().find("R1800000000-") == std::string::npos; },
                                             std::chrono::milliseconds(30000)))
        << PersistedCashData() << server.Log();
    EXPECT_EQ(2u, ToldReconciles().size());
    EXPECT_EQ(std::string::npos, ReadWholeFile(server.Path("Config/carvellNotesToReconcile.dat")).find("R1800000000-"));
}

// Reconcile lines edited by hand, their checks made anew, whose identities hold '<', '&' and a
// blank: the first two are told under them (escaped) and taken off once heard; the one the
// server will not send (a blank parts the lists that name identities) is refused at the read
// and told as a line that does not read, under an identity of the server's. Each is told to
// the application once, across a restart of the server.
TEST_F(NoteRecyclerServerLaneTest, IdentitiesWithMarkupOrABlankAreToldOnceOrRefusedAndTold)
{
    SimulatedRecyclerServer rig;
    RecyclerServerChild& server = rig.server;
    ASSERT_NO_FATAL_FAILURE(StartWithNotes(rig.simulator));
    std::string strFile = "#carvellNotesToReconcile\t3\t3\n";
    for (const char* szId : {"R1800000000-1<x", "R1800000000-2&y", "R1800000000-3 z"})
    {
        const std::string strLine = std::string(szId) + "\t0\t1\t2000\t0\t0\t\tthe Note Journal is Damaged";
        char check[9];
        std::snprintf(check, sizeof(check), "%08x", LineCheck(strLine));
        strFile += strLine + "\t" + check + "\n";
    }
    const std::string strPath = server.Path("Config/carvellNotesToReconcile.dat");
    WriteWholeFile(strPath, strFile);
    WriteWholeFile(server.Path("Config/carvellReconcileNumber.dat"), "3\n");
    ASSERT_TRUE(server.Start()) << server.Log();
    LinkRelay relay(rig.nPort);
    StartLane(relay.Port());
    EXPECT_TRUE(AwaitToldReconciles(3));
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return ReadWholeFile(strPath).compare(0, 27, "#carvellNotesToReconcile\t0\t") == 0; },
                                             std::chrono::milliseconds(30000)))
        << ReadWholeFile(strPath) << server.Log();
    ASSERT_TRUE(KilledAndLinkGone(server, relay));
    ASSERT_TRUE(server.Start()) << server.Log();
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";
    ASSERT_TRUE(server.AwaitLog("Acknowledges its Notes")) << server.Log();
    const std::vector<std::string> vTold = ToldReconciles();
    ASSERT_EQ(3u, vTold.size()) << server.Log();
    std::set<std::string> ids;
    for (const std::string& strTold : vTold)
        ids.insert(IdentityOfTold(strTold));
    EXPECT_EQ(1u, ids.count("R1800000000-1<x"));
    EXPECT_EQ(1u, ids.count("R1800000000-2&y"));
    EXPECT_EQ(0u, ids.count("R1800000000-3 z"));
    EXPECT_EQ(3u, ids.size());
    EXPECT_EQ(1u, CountOf(vTold[0] + vTold[1] + vTold[2], "whose Identity cannot be Sent")) << vTold[0] << "\n" << vTold[1] << "\n" << vTold[2];
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return CountOf(PersistedCashData(), "R1800000000-") == 0; })) << PersistedCashData();
}

} // namespace
