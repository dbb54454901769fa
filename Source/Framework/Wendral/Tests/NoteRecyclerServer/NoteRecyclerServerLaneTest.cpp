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

    // The handler dispenses the amount in nNotes notes, which the customer takes; the handler
    // then counts the amount dispensed.
    void DispenseTaken(BnrSimulator& simulator, int nAmount, size_t nNotes);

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

} // namespace
