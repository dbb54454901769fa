// The note recycler handler in a running lane tree against the scripted server on
// 127.0.0.1: the cash device thread with the handler, its TCP comm thread with the
// five-digit framer and the XML event transformer, real timers. What the server hears,
// what the application is told, and the cash when the server drops the link.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "BNRNoteHandler.h"
#include "CashDeviceManager.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "NoteRecycler/NoteRecyclerLaneTree.h"
#include "NoteRecycler/ScriptedRecyclerServer.h"
#include "SimpleEventPacket.h"
#include "StateDeviceThread.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadProbe.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace
{

using NoteRecyclerTesting::ScriptedRecyclerServer;

const char* const kBnrLaneTotals =
    "<ReportedTotals><Notes>"
    "<Note><Value>1000</Value><BillsInRecycler>12</BillsInRecycler><BillsInCashBox>3</BillsInCashBox>"
    "<Recycler>4</Recycler></Note>"
    "<Note><Value>2000</Value><BillsInRecycler>8</BillsInRecycler><BillsInCashBox>1</BillsInCashBox>"
    "<Recycler>3</Recycler></Note>"
    "</Notes><CashBox><Bills>4</Bills><Value>5000</Value></CashBox></ReportedTotals>";

const char* const kBnrHealthy = "<BNRDeviceStatus><AcceptorStatus>Enabled</AcceptorStatus><DispenserStatus>Enabled"
                             "</DispenserStatus><Status>Initialized</Status></BNRDeviceStatus>"
                             "<CountHardwareErrors>0</CountHardwareErrors><CountHardwareWarnings>0"
                             "</CountHardwareWarnings>";

class NoteRecyclerLaneTest : public ThreadTreeTesting::ThreadTreeTest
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
        // The machine gathers and initialises its members on its own thread.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([this] {
            CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
            if (pManager != nullptr)
                for (CashDevice* pMember : pManager->GetCashDeviceList())
                    if (BNRNoteHandler* pHandler = dynamic_cast<BNRNoteHandler*>(pMember))
                        m_pHandler = pHandler;
            return m_pHandler != nullptr;
        }));
    }

    // What Top was told with that id, in order.
    std::vector<std::string> Told(const std::string& strId)
    {
        std::vector<std::string> vFound;
        std::lock_guard<std::mutex> lock(m_toldLock);
        for (const std::string& strTold : m_vTold)
            if (strTold.compare(0, strId.size() + 1, strId + ":") == 0)
                vFound.push_back(strTold.substr(strId.size() + 1));
        return vFound;
    }

    bool WaitForTold(const std::string& strId, size_t nCount)
    {
        return ThreadTestSupport::WaitUntil([&] { return Told(strId).size() >= nCount; });
    }

    // A cash device request for the handler through the table.
    void Request(const std::string& strRequest, const std::string& strExtra = "")
    {
        EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewEventPacket("REQ", "Test");
        pPacket->AddCustomProperty("Request", strRequest.c_str());
        pPacket->AddCustomProperty("Extra", strExtra.c_str());
        m_pCash->PostMessage(pPacket, false);
    }

    // Every request before has been served once the server hears a marker command: the
    // dispense-status request's "CheckInterface", or, when that was the last one heard (the
    // lane would not repeat it), "ResetCashTransactionTotals".
    bool Served(ScriptedRecyclerServer& server)
    {
        const std::vector<std::string> vHeard = server.Commands();
        const bool bCheckLast = !vHeard.empty() && vHeard.back() == "CheckInterface";
        const std::string strMarker = bCheckLast ? "ResetCashTransactionTotals" : "CheckInterface";
        const size_t nBefore = server.Count(strMarker);
        Request(bCheckLast ? "ResetCashInputSequence" : "RequestDispenseStatus");
        return server.WaitForCommand(strMarker, nBefore + 1);
    }

    // Every event the server sent before has been handled once the application is told
    // the state that a status event behind them forces.
    bool EventsServed(ScriptedRecyclerServer& server)
    {
        const size_t nBefore = Told("HW").size();
        return server.SendEvent("Status", "<CountHardwareErrors>0</CountHardwareErrors>") &&
               WaitForTold("HW", nBefore + 1);
    }

    // The lane on the server, healthy with its totals, its acceptor enabled.
    void StartTakingNotes(ScriptedRecyclerServer& server)
    {
        StartLane(server.Port());
        ASSERT_TRUE(server.WaitForConnections(1));
        ASSERT_TRUE(server.SendEvent("Status", std::string(kBnrHealthy) + kBnrLaneTotals));
        ASSERT_TRUE(EventsServed(server));
        Request("EnableAcceptor");
        ASSERT_TRUE(server.WaitForCommand("EnableAcceptor"));
    }

    StateDeviceThread* m_pCash = nullptr;
    BNRNoteHandler* m_pHandler = nullptr;
    std::mutex m_toldLock;
    std::vector<std::string> m_vTold;
};

TEST_F(NoteRecyclerLaneTest, TheLaneTalksToTheServerOverTcpAndBooksItsEvents)
{
    ScriptedRecyclerServer server;
    StartLane(server.Port());
    ASSERT_TRUE(server.WaitForConnections(1));
    // The application sees "DISABLED" once at start.
    ASSERT_TRUE(WaitForTold("HW", 1));
    EXPECT_EQ("DISABLED", Told("HW").front());

    // The server's first status with totals: the note values to pay out come from it.
    ASSERT_TRUE(server.SendEvent("Status", std::string(kBnrHealthy) + kBnrLaneTotals));
    ASSERT_TRUE(EventsServed(server));
    const std::vector<std::string> vStates = Told("HW");
    EXPECT_EQ(1, std::count(vStates.begin(), vStates.end(), std::string("DISABLED")));

    // Two enables: one transaction, one enable.
    Request("EnableAcceptor");
    Request("EnableAcceptor");
    ASSERT_TRUE(Served(server));
    EXPECT_EQ(1u, server.Count("StartCashInputTransaction"));
    EXPECT_EQ(1u, server.Count("EnableAcceptor"));

    // A collected note becomes a tender of its value.
    ASSERT_TRUE(server.CollectNote(2000));
    ASSERT_TRUE(WaitForTold("TENDER", 1));
    EXPECT_EQ((std::vector<std::string>{"2000"}), Told("TENDER"));

    // Two dispenses of the same amount with nothing between: one goes.
    Request("Dispense", "3000");
    Request("Dispense", "3000");
    ASSERT_TRUE(server.WaitForCommand("Dispense:3000"));
    ASSERT_TRUE(Served(server));
    EXPECT_EQ(1u, server.Count("Dispense:3000"));
    EXPECT_EQ(1u, server.Count("EndCashInputTransaction"));
    // With another command between, both go.
    Request("Dispense", "3000");
    ASSERT_TRUE(server.WaitForCommand("Dispense:3000", 2));
}

TEST_F(NoteRecyclerLaneTest, WhenTheServerDropsTheLinkTendersAndPayoutsStayInLineWithItsLedger)
{
    ScriptedRecyclerServer server;
    ASSERT_NO_FATAL_FAILURE(StartTakingNotes(server));

    // Mid cash-in: a note, the link drops, the lane connects again, more notes.
    ASSERT_TRUE(server.CollectNote(1000));
    ASSERT_TRUE(WaitForTold("TENDER", 1));
    server.DropLink();
    ASSERT_TRUE(server.WaitForConnections(2));
    ASSERT_TRUE(server.CollectNote(2000));
    ASSERT_TRUE(server.CollectNote(1000));
    ASSERT_TRUE(WaitForTold("TENDER", 3));
    std::vector<std::string> vLedger;
    for (long lNote : server.Collected())
        vLedger.push_back(std::to_string(lNote));
    EXPECT_EQ(vLedger, Told("TENDER")) << "each collected note tendered once";

    // Mid dispense: the command reached the server, the link drops, the server reports
    // after the lane connected again that it paid 2000 of 3000.
    Request("Dispense", "3000");
    ASSERT_TRUE(server.WaitForCommand("Dispense:3000"));
    server.DropLink();
    ASSERT_TRUE(server.WaitForConnections(3));
    ASSERT_TRUE(server.SendEvent("BillDispenseFailed", "<BNRDispensed><Dispensed>2000</Dispensed><ErrorString>"
                                                       "Jam</ErrorString></BNRDispensed>"));
    ASSERT_TRUE(EventsServed(server));
    EXPECT_EQ(2000, m_pHandler->DispensedAmount());
    EXPECT_EQ(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR, m_pHandler->GetDispenserState().Value());

    // The next totals report brings the cash position back in line with the server.
    ASSERT_TRUE(server.SendEvent("TotalsResponse",
                                 "<ReportedTotals><Notes><Note><Value>1000</Value><BillsInRecycler>14"
                                 "</BillsInRecycler><BillsInCashBox>3</BillsInCashBox><Recycler>4</Recycler></Note>"
                                 "<Note><Value>2000</Value><BillsInRecycler>8</BillsInRecycler><BillsInCashBox>1"
                                 "</BillsInCashBox><Recycler>3</Recycler></Note></Notes></ReportedTotals>"));
    ASSERT_TRUE(EventsServed(server));
    EXPECT_EQ("1000:14:3;2000:8:1;", std::string(m_pHandler->GetCashPositionDetail()));
    EXPECT_EQ(3u, Told("TENDER").size()) << "no tender came again with the reconnections";
}

// On each new connection the lane asks the server for its status before the acceptor is
// used again: a server back with its acceptor disabled (as a restarted one is) while the
// lane is taking notes gets the acceptor's enable again; one back as the lane left it gets
// nothing more.
TEST_F(NoteRecyclerLaneTest, OnANewConnectionTheLaneAsksForTheStatusAndEnablesTheAcceptorAgain)
{
    ScriptedRecyclerServer server;
    ASSERT_NO_FATAL_FAILURE(StartTakingNotes(server));
    const size_t nAsked = server.Count("RequestStatus");
    const std::string strDisabled = "<BNRDeviceStatus><AcceptorStatus>Disabled</AcceptorStatus><DispenserStatus>"
                                    "Enabled</DispenserStatus><Status>Initialized</Status></BNRDeviceStatus>"
                                    "<CountHardwareErrors>0</CountHardwareErrors><CountHardwareWarnings>0"
                                    "</CountHardwareWarnings>";
    server.DropLink();
    ASSERT_TRUE(server.WaitForConnections(2));
    ASSERT_TRUE(server.WaitForCommand("RequestStatus", nAsked + 1));
    ASSERT_TRUE(server.SendEvent("Status", strDisabled));
    ASSERT_TRUE(server.WaitForCommand("EnableAcceptor", 2));

    server.DropLink();
    ASSERT_TRUE(server.WaitForConnections(3));
    ASSERT_TRUE(server.WaitForCommand("RequestStatus", nAsked + 2));
    ASSERT_TRUE(server.SendEvent("Status", kBnrHealthy));
    ASSERT_TRUE(EventsServed(server));
    ASSERT_TRUE(Served(server));
    EXPECT_EQ(2u, server.Count("EnableAcceptor"));
    EXPECT_EQ(0u, server.Count("DisableAcceptor"));
}

TEST_F(NoteRecyclerLaneTest, StaleTotalsAreAskedForOnTheTimerUntilFreshOnesCome)
{
    ScriptedRecyclerServer server;
    StartLane(server.Port());
    ASSERT_TRUE(server.WaitForConnections(1));
    ASSERT_TRUE(server.SendEvent("Status", std::string(kBnrHealthy) + kBnrLaneTotals));
    ASSERT_TRUE(EventsServed(server));
    // Set on the cash thread, which reads them.
    BNRNoteHandler::TimerLengths lengths;
    lengths.ulStaleTotalsFirst = 20;
    lengths.ulStaleTotalsRepeat = 40;
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pHandler->SetTimerLengths(lengths); }));

    const size_t nBefore = server.Count("RequestUpdatedHardwareTotals");
    ASSERT_TRUE(server.SendEvent("TotalsResponse", "<ReportedTotalError>DataSuppressTotalsReportedAsStale"
                                                   "</ReportedTotalError>"));
    // The first request after the first length, the next ones on the repeat.
    ASSERT_TRUE(server.WaitForCommand("RequestUpdatedHardwareTotals", nBefore + 3));
    ASSERT_TRUE(server.SendEvent("TotalsResponse", kBnrLaneTotals));
    ASSERT_TRUE(EventsServed(server));
    EXPECT_FALSE(m_pHandler->TotalsAreStale());
}

} // namespace
