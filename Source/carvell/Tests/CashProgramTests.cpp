// The whole server as a child process on the recycler simulator, with a socket client as
// the lane: a cash-in with notes, refusals and bad collection messages, a disable with
// notes in the outlet, the note maximum's automatic cycle, and dispenses that succeed, are
// refused or fail part-way. Every test ends with the simulator's ledger, the notes the lane
// heard of and the totals reported agreeing note for note, and every reported note on
// record in the note journal before its frame came and marked after.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "NoteRecyclerProtocol.h"

namespace
{

using namespace CarvellTesting;
using namespace std::chrono_literals;

const char CASH_LANE_PROPERTIES[] = "[Logging]\nDefault=LogNormal\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
                                    "Note02:Denomination=1000\nNote03:Denomination=2000\n[Network]\nListenAddress=127.0.0.1\nPort=0\n";

// The number between the tags in the text, or -1.
long TagNumber(const std::string& strText, const std::string& strTag)
{
    const size_t nAt = strText.find("<" + strTag + ">");
    return nAt == std::string::npos ? -1 : std::stol(strText.substr(nAt + strTag.size() + 2));
}

class CashLane
{
public:
    // The server's designed waits divided by nTimeScale.
    explicit CashLane(int nTimeScale = TEST_TIME_SCALE) : m_simulator(m_tree.Path("bnr.sock"))
    {
        m_tree.SetLaneCurrency("USD");
        WriteFile(m_tree.Path("Config/carvellConfig.ini"), CASH_LANE_PROPERTIES);
        if (!m_simulator.Start())
            ADD_FAILURE() << "the simulator cannot listen";
        ::setenv("BNRSIM_SOCKET", m_tree.Path("bnr.sock").c_str(), 1);
        m_pServer.reset(new ServerProcess(m_tree, nTimeScale));
        // Ready and listening: the endpoint may bind just after the state changes.
        if (!WaitFor([&] { return Log().find("to CSS_IDLE_READY_FOR_COMMAND") != std::string::npos && ListeningPort(Log()) != 0; },
                     30000ms))
            ADD_FAILURE() << "the server did not become ready";
        const uint16_t nPort = ListeningPort(Log());
        WaitFor([&] { return (m_nClient = ConnectTo("127.0.0.1", nPort)) != -1; });
        // The greeting, the status data and the answer to the server's own status query.
        Await("<Status>Initialized</Status>");
        Await("<EventType>QueryHardwareStatusResponse</EventType>");
    }

    ~CashLane()
    {
        if (m_nClient != -1)
        {
            Send(LaneCommandText("ShutdownInterface"));
            EXPECT_EQ(0, m_pServer->WaitForExit());
            ::close(m_nClient);
        }
    }

    BnrSimulator& Simulator() { return m_simulator; }
    std::string Log() const { return ReadFile(m_tree.Path("Capture/BnrInterface.0")); }
    std::string JournalPath() const { return m_tree.Path("Config/carvellNoteJournal.dat"); }
    std::string Journal() const { return ReadFile(JournalPath()); }

    void Command(const std::string& strCommand) { Send(LaneCommandText(strCommand)); }
    void Send(const std::string& strText)
    {
        const std::string strFrame = Frame(strText);
        ASSERT_EQ(static_cast<ssize_t>(strFrame.size()), ::send(m_nClient, strFrame.data(), strFrame.size(), MSG_NOSIGNAL));
    }

    // The next frame; a "BillCollected" one is checked against the journal as it comes.
    std::string Next(std::chrono::milliseconds timeout = 10000ms)
    {
        const std::string strText = ReadFrameText(m_nClient, timeout);
        if (strText.find("<EventType>BillCollected</EventType>") != std::string::npos)
        {
            const unsigned long ulValue = static_cast<unsigned long>(TagNumber(strText, "Collected"));
            const unsigned long ulTotal = static_cast<unsigned long>(TagNumber(strText, "TotalCollected"));
            m_collected.push_back({ulValue, ulTotal});
            bool bJournaled = false;
            for (const JournalSlot& slot : JournalSlotsAt(JournalPath()))
                bJournaled = bJournaled || (slot.eKind == JournalSlot::NOTE && slot.record.ulValue == ulValue &&
                                            slot.record.ulTotal == ulTotal);
            EXPECT_TRUE(bJournaled) << "no journal record before the frame of " << ulValue;
        }
        if (!strText.empty())
            m_frames.push_back(strText);
        return strText;
    }

    // Reads frames until one holds the text; that frame, or "" after the time-out.
    std::string Await(const std::string& strFind, std::chrono::milliseconds timeout = 10000ms)
    {
        const std::string strText = AwaitFrame([this](std::chrono::milliseconds left) { return Next(left); }, strFind, timeout);
        if (strText.empty())
            ADD_FAILURE() << "no frame with " << strFind;
        return strText;
    }

    const std::vector<std::pair<unsigned long, unsigned long>>& Collected() const { return m_collected; }
    const std::vector<std::string>& Frames() const { return m_frames; }

    // A cash-in opened and its acceptor enabled.
    void OpenCashIn()
    {
        Command("StartCashInputTransaction");
        Await("<Status>BillCollectionStarted</Status>");
        Command("EnableAcceptor");
        Await("<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>");
        ASSERT_TRUE(m_simulator.AcceptorEnabled());
    }

    // One note into the acceptor, and its report to the lane.
    void InsertNote(uint32_t ulValue)
    {
        const size_t nHeard = m_collected.size();
        ASSERT_TRUE(m_simulator.InsertNote(ulValue));
        while (m_collected.size() == nHeard)
            ASSERT_FALSE(Next().empty()) << "no report of the note of " << ulValue;
    }

    size_t Calls(const std::string& strCall) const
    {
        size_t nCount = 0;
        for (const std::string& strMade : m_simulator.JournalCalls())
            nCount += strMade == strCall ? 1 : 0;
        return nCount;
    }

    // The simulator's ledger against the lane's notes and totals, and the journal marks.
    void CheckCashAgrees(unsigned long ulTotalOfLastCashIn)
    {
        std::vector<unsigned long> taken;
        for (const auto& entry : m_simulator.Ledger())
        {
            if (entry.strKind == "taken")
                taken.push_back(entry.ulValue);
        }
        std::vector<unsigned long> reported;
        for (const auto& note : m_collected)
            reported.push_back(note.first);
        EXPECT_EQ(taken, reported);
        if (!m_collected.empty())
        {
            EXPECT_EQ(ulTotalOfLastCashIn, m_collected.back().second);
        }
        // The journal holds the notes since it was last emptied (at a cash-in's end with
        // every note reported), each reported: marked after its frame went out whole.
        std::vector<std::string> records;
        for (const std::string& strRecord : SplitLines(Journal()))
        {
            if (strRecord.rfind("S ", 0) != 0 && strRecord.rfind("C ", 0) != 0)
                records.push_back(strRecord);
        }
        ASSERT_LE(records.size(), m_collected.size());
        for (size_t n = 0; n < records.size(); ++n)
        {
            const auto& note = m_collected[m_collected.size() - records.size() + n];
            char tail[32];
            std::snprintf(tail, sizeof(tail), " %010lu %010lu", note.first, note.second);
            EXPECT_NE(std::string::npos, records[n].find(tail)) << records[n];
        }
        EXPECT_TRUE(WaitFor([&] { return Journal().find("\nT ") == std::string::npos && Journal().rfind("T ", 0) != 0; }))
            << Journal();
    }

private:
    InstallationTree m_tree;
    BnrSimulator m_simulator;
    std::unique_ptr<ServerProcess> m_pServer;
    int m_nClient = -1;
    std::vector<std::string> m_frames;
    std::vector<std::pair<unsigned long, unsigned long>> m_collected;
};

std::string Totals(unsigned long ulValue, int nInRecycler, int nInCashBox)
{
    return "<Note><Value>" + std::to_string(ulValue) + "</Value><BillsInRecycler>" + std::to_string(nInRecycler) +
           "</BillsInRecycler><BillsInCashBox>" + std::to_string(nInCashBox) + "</BillsInCashBox>";
}

} // namespace

TEST(CarvellCash, ACashInReportsEachNoteOnceAndTheTransactionsNotesPerDenomination)
{
    CashLane lane;
    lane.Command("StartCashInputTransaction");
    EXPECT_EQ(ExpectedMessage("Status", "<BNRDeviceStatus><Severity>Info</Severity><Status>BillCollectionStarted</Status>"
                                        "<StatusCode></StatusCode><StatusMessage></StatusMessage></BNRDeviceStatus>"),
              lane.Next());
    lane.Command("EnableAcceptor");
    lane.Await("<AcceptorStatus>Enabled</AcceptorStatus>");
    lane.Await("<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>");

    for (uint32_t ulValue : {500u, 1000u, 2000u})
        ASSERT_TRUE(lane.Simulator().InsertNote(ulValue));
    // Each with its identity: the number of the cash-in's mark in the journal and its place,
    // the first of its value.
    for (const auto& note : std::vector<std::pair<unsigned long, unsigned long>>{{500, 500}, {1000, 1500}, {2000, 3500}})
    {
        const std::string strText = lane.Next();
        const std::vector<uint32_t> marks = MarkedCashIns(JournalSlotsAt(lane.JournalPath()));
        ASSERT_EQ(1u, marks.size()) << lane.Journal();
        EXPECT_EQ(ExpectedMessage("BillCollected", "<BNRCollected><Collected>" + std::to_string(note.first) +
                                                       "</Collected><TotalCollected>" + std::to_string(note.second) +
                                                       "</TotalCollected><NoteId>" + std::to_string(marks[0]) + "-" +
                                                       std::to_string(note.first * NoteJournal::PLACE_FACTOR + 1) +
                                                       "</NoteId></BNRCollected>"),
                  strText);
    }
    // A refused note, a note of 0 and one of 500001 send nothing; 500000 is a note.
    ASSERT_TRUE(lane.Simulator().RefuseNote());
    ASSERT_TRUE(lane.Simulator().SendIntermediate(XFS_O_CDR_CASH_IN, 0, BnrSimulator::NoteOrder(0)));
    ASSERT_TRUE(lane.Simulator().SendIntermediate(XFS_O_CDR_CASH_IN, 0, BnrSimulator::NoteOrder(500001)));
    ASSERT_TRUE(lane.Simulator().InsertNote(500000));
    EXPECT_NE(std::string::npos, lane.Next().find("<Collected>500000</Collected><TotalCollected>503500</TotalCollected>"));

    // Notes in the outlet hold the disable back until they are taken.
    lane.Simulator().SendStatus(XFS_S_CDR_CASH_AVAILABLE);
    lane.Await("<HardwareGeneralStatus>XFS_S_CDR_CASH_AVAILABLE</HardwareGeneralStatus>");
    lane.Command("DisableAcceptor");
    ASSERT_TRUE(WaitFor([&] { return CountOccurrences(lane.Log(), "Cannot Cancel Yet, Bills Available") >= 3; }));
    EXPECT_EQ(0u, lane.Calls("bnr_Cancel"));
    lane.Simulator().TakeCash();
    lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
    EXPECT_EQ(1u, lane.Calls("bnr_Cancel"));
    EXPECT_FALSE(lane.Simulator().AcceptorEnabled());
    // Notes taken later send the cancel again while the acceptor is off.
    lane.Simulator().TakeCash();
    EXPECT_TRUE(lane.Simulator().WaitForCalls("bnr_Cancel", 2));

    lane.Command("EndCashInputTransaction");
    const std::string strCompleted = lane.Await("<Status>BillCollectionCompleted</Status>");
    for (const std::string& strNote : {Totals(500, 1, 0), Totals(1000, 1, 0), Totals(2000, 1, 0)})
        EXPECT_NE(std::string::npos, strCompleted.find(strNote)) << strNote << "\n" << strCompleted;
    // The note the recycler put in the cash box under no configured unit is left out, said.
    EXPECT_NE(std::string::npos, lane.Log().find("Cash-In Order Item 1 names Unit 0 of "));
    lane.CheckCashAgrees(503500);
}

TEST(CarvellCash, FifteenNotesWithoutACancelRunTheMaximumCycleThatKeepsTheTotal)
{
    CashLane lane;
    lane.Command("StartCashInputTransaction");
    lane.Await("<Status>BillCollectionStarted</Status>");
    lane.Command("EnableAcceptor");
    lane.Await("<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>");
    for (int n = 0; n < 15; ++n)
        ASSERT_TRUE(lane.Simulator().InsertNote(500));
    lane.Await("<TotalCollected>7500</TotalCollected>");
    // The recycler stops at its maximum: the server ends the cash-in and resumes it.
    ASSERT_TRUE(lane.Simulator().StopAcceptor());
    ASSERT_TRUE(lane.Simulator().WaitForCalls("bnr_CashIn", 2));
    // One start and one end are the start-up recovery's check for a cash-in left open.
    EXPECT_EQ(3u, lane.Calls("bnr_CashInStart"));
    EXPECT_EQ(2u, lane.Calls("bnr_CashInEnd"));
    ASSERT_TRUE(WaitFor([&] { return lane.Simulator().AcceptorEnabled(); }));
    ASSERT_TRUE(lane.Simulator().InsertNote(1000));
    lane.Await("<Collected>1000</Collected><TotalCollected>8500</TotalCollected>");
    // The count starts again with the resumed cash-in.
    EXPECT_NE(std::string::npos, lane.Log().find("Sending Intermediate Collection Message( 1 ) : 1000 / 8500"));
    lane.CheckCashAgrees(8500);
}

TEST(CarvellCash, DispensesPayAndPresentAndRefusedOrFailedOnesSayWhatWasPaid)
{
    CashLane lane;
    ASSERT_TRUE(lane.Simulator().LoadNotes("RE4", 500, 10));
    ASSERT_TRUE(lane.Simulator().LoadNotes("RE5", 1000, 5));

    lane.Send(NoteRecyclerProtocol::DispenseCommandText(500));
    const std::string strComplete = lane.Await("<EventType>BillDispenseComplete</EventType>");
    EXPECT_NE(std::string::npos, strComplete.find("<BNRDispensed><Requested>500</Requested>"));
    const std::vector<unsigned char> request = lane.Simulator().LastRequest(BnrSim::CALL_DISPENSE);
    ASSERT_EQ(static_cast<size_t>(BNR_DISPENSE_REQUEST_SIZE), request.size());
    EXPECT_EQ(static_cast<uint32_t>(XFS_C_CDR_MIX_ALGORITHM), BnrGetU32(request.data(), 0));
    EXPECT_EQ(500u, BnrGetU32(request.data(), 8));
    EXPECT_EQ(std::string("USD", 4), std::string(reinterpret_cast<const char*>(request.data()) + 176, 4));
    for (size_t n = 4; n < request.size(); ++n)
    {
        if ((n < 8 || n >= 12) && (n < 176 || n >= 180))
        {
            ASSERT_EQ(0, request[n]) << "byte " << n;
        }
    }
    // The present completes once the customer takes the notes.
    lane.Await("<HardwareGeneralStatus>XFS_S_CDR_CASH_AVAILABLE</HardwareGeneralStatus>");
    lane.Simulator().TakeCash();
    EXPECT_EQ(ExpectedMessage("BillPresentComplete", ""), lane.Await("<EventType>BillPresent"));

    const struct
    {
        const char* szCase;
        int nAmount;
        std::function<void(BnrSimulator&)> script;
        std::string strExpected;
    } cases[] = {
        {"refused at once", 1500, [](BnrSimulator& sim) { sim.ScriptResult(BnrSim::CALL_DISPENSE, -6092); },
         "<Dispensed>0</Dispensed><ErrorString>XFS_E_CDR_TOO_MANY_BILLS</ErrorString>"},
        {"failed without paying", 1500, [](BnrSimulator& sim) { sim.ScriptCompletion(XFS_O_CDR_DISPENSE, XFS_E_FAILURE); },
         "<Dispensed>0</Dispensed><ErrorString>**UNKNOWN ERROR **</ErrorString>"},
        {"failed after paying 1000", 1500, [](BnrSimulator& sim) { sim.ScriptPartialDispense(6092, 1000); },
         "<Dispensed>1000</Dispensed><ErrorString>XFS_E_CDR_TOO_MANY_BILLS</ErrorString>"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        testCase.script(lane.Simulator());
        lane.Send(NoteRecyclerProtocol::DispenseCommandText(testCase.nAmount));
        const std::string strFailed = lane.Await("<EventType>BillDispenseFailed</EventType>");
        EXPECT_NE(std::string::npos, strFailed.find(testCase.strExpected)) << strFailed;
        // The lane's next command is served: the dispense is over.
        lane.Command("RequestStatus");
        lane.Await(LaneCommandText("RequestStatus"));
    }
    unsigned long ulPaid = 0;
    for (const auto& entry : lane.Simulator().Ledger())
        ulPaid += entry.strKind == "paid" ? entry.ulValue : 0;
    EXPECT_EQ(1500u, ulPaid); // 500 presented, 1000 paid before the failure
    lane.CheckCashAgrees(0);
}

TEST(CarvellCash, AClientResetAndALockResetThatFindsNothingToResetBothEndWithResetComplete)
{
    CashLane lane;
    // The client's reset resets the on-line recycler.
    lane.Command("ResetDeviceByClient");
    lane.Await("<EventType>ResetComplete</EventType>");
    EXPECT_EQ(1u, lane.Calls("bnr_Reset"));
    lane.Await("<EventType>QueryHardwareStatusResponse</EventType>");

    // The recycler went off line and is back on line with its shutter in no known state by
    // the time the lock or door reset reads it: nothing to reset, and the reset still ends,
    // so the control thread serves the lane again.
    lane.Simulator().SetBaseStatusField(BNR_BS_SHUTTER_STATUS, 6200);
    lane.Simulator().SendStatus(XFS_S_CDR_DEVICE_STATUS_CHANGED, 0, 0, true, XFS_S_CDR_DS_OFF_LINE);
    lane.Await("<EventType>ResetComplete</EventType>");
    EXPECT_EQ(1u, lane.Calls("bnr_Reset"));
    lane.Await("<EventType>QueryHardwareStatusResponse</EventType>");
    // The next client reset is served and answered on its own.
    lane.Simulator().SetBaseStatusField(BNR_BS_SHUTTER_STATUS, XFS_S_CDR_SHT_CLOSED);
    lane.Command("ResetDeviceByClient");
    lane.Await("<EventType>ResetComplete</EventType>");
    EXPECT_EQ(2u, lane.Calls("bnr_Reset"));
}

// Quick status requests, each sent once the answer to the one before has come: with the
// server's own waits at their designed length, a wake-up the control thread missed would
// hold an answer back for its whole 10 s wait.
TEST(CarvellCash, QuickStatusRoundTripsAreEachAnsweredWithinASecond)
{
    CashLane lane(1);
    const int ROUND_TRIPS = 2000;
    std::chrono::steady_clock::duration slowest{0};
    int nSlow = 0;
    for (int n = 0; n < ROUND_TRIPS; ++n)
    {
        const auto sent = std::chrono::steady_clock::now();
        lane.Command("RequestStatus");
        ASSERT_FALSE(lane.Await("<AcceptorStatus>", 15000ms).empty()) << "round trip " << n;
        const auto taken = std::chrono::steady_clock::now() - sent;
        slowest = std::max(slowest, taken);
        nSlow += taken > 1s ? 1 : 0;
    }
    EXPECT_EQ(0, nSlow) << "slowest "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
}

// A park would leave the server in a state that ends no cash-in while the recycler's acceptor
// still takes notes: refused, with why, while a cash-in is open.
TEST(CarvellCash, AParkWhileACashInIsOpenIsRefusedAndTakenOnceTheCashInHasEnded)
{
    CashLane lane;
    lane.OpenCashIn();
    lane.InsertNote(500);
    for (const char* szAcceptor : {"enabled", "disabled"})
    {
        SCOPED_TRACE(szAcceptor);
        lane.Command("ParkRecyclers");
        const std::string strRefusal = lane.Await("<EventType>CommandRejected!CMT_PARK_RECYCLERS</EventType>");
        EXPECT_NE(std::string::npos, strRefusal.find("a Cash-In is Open: End it First")) << strRefusal;
        EXPECT_EQ(0u, lane.Calls("bnr_Park"));
        if (std::string(szAcceptor) == "enabled")
        {
            // Notes go on being taken and told; the cash-in ends as usual.
            lane.InsertNote(2000);
            lane.Command("DisableAcceptor");
            lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
        }
    }
    lane.Command("EndCashInputTransaction");
    lane.Await("<Status>BillCollectionCompleted</Status>");
    lane.Command("ParkRecyclers");
    lane.Await("<HardwareGeneralStatus>CMT_PARK_RECYCLERS_COMPLETED</HardwareGeneralStatus>");
    EXPECT_EQ(1u, lane.Calls("bnr_Park"));
    EXPECT_FALSE(lane.Simulator().CashInOpen());
    lane.CheckCashAgrees(2500);
}

// A start that changes nothing on the recycler changes nothing on the server: the acceptor
// stays enabled and so does its state, the running total goes on, and every message sent is
// one whole message.
TEST(CarvellCash, ASecondStartLeavesTheStateAsTheRecyclerIsAndEachMessageIsOneWholeMessage)
{
    CashLane lane;
    lane.OpenCashIn();
    lane.InsertNote(500);
    lane.Command("StartCashInputTransaction");
    lane.Await("<EventType>CommandIgnored!CMT_START_CASH_TRANSACTION_CLIENT</EventType>");
    EXPECT_TRUE(lane.Simulator().AcceptorEnabled());
    lane.Command("EnableAcceptor");
    lane.Await("<EventType>CommandIgnored!CMT_ENABLE_ACCEPTOR_CLIENT</EventType>");
    lane.Command("RequestStatus");
    EXPECT_NE(std::string::npos, lane.Await("<AcceptorStatus>").find("<AcceptorStatus>Enabled</AcceptorStatus>"));
    lane.InsertNote(1000);

    // With the acceptor off, the start reaches the recycler, which has the cash-in open.
    lane.Command("DisableAcceptor");
    lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
    lane.Command("StartCashInputTransaction");
    lane.Await("<HardwareGeneralStatus>CMT_COLLECT_ALREADY_STARTED</HardwareGeneralStatus>");
    lane.Command("EnableAcceptor");
    lane.Await("<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>");
    lane.InsertNote(2000);
    EXPECT_EQ(3500u, lane.Collected().back().second);
    lane.Command("DisableAcceptor");
    lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
    lane.Command("EndCashInputTransaction");
    lane.Await("<Status>BillCollectionCompleted</Status>");
    for (const std::string& strFrame : lane.Frames())
    {
        EXPECT_EQ(1u, CountOccurrences(strFrame, "<KWVMessage")) << strFrame;
        EXPECT_EQ(0u, strFrame.rfind(EXPECTED_MESSAGE_HEAD, 0)) << strFrame;
        EXPECT_EQ(strFrame.size() - 13, strFrame.rfind("</KWVMessage>")) << strFrame;
    }
    lane.CheckCashAgrees(3500);
}

// Nothing to pay: the server refuses the amount itself, before it closes the lane's cash-in
// for a dispense or asks the recycler anything.
TEST(CarvellCash, ADispenseOfNoAmountOrLessIsRefusedByTheServerAndTheCashInGoesOn)
{
    CashLane lane;
    ASSERT_TRUE(lane.Simulator().LoadNotes("RE4", 500, 10));
    lane.OpenCashIn();
    lane.InsertNote(1000);
    const size_t nCancels = lane.Calls("bnr_Cancel");
    const size_t nEnds = lane.Calls("bnr_CashInEnd");
    for (const char* szAmount : {"0", "-500", "-2147483647", "none"})
    {
        SCOPED_TRACE(szAmount);
        lane.Send(std::string("<BNRCommand><Command>Dispense</Command><DispenseCommand><Amount>") + szAmount +
                  "</Amount></DispenseCommand></BNRCommand>");
        const std::string strFailed = lane.Await("<EventType>BillDispenseFailed</EventType>");
        EXPECT_NE(std::string::npos, strFailed.find("<Dispensed>0</Dispensed><ErrorString>XFS_E_CDR_NOT_DISPENSABLE</ErrorString>"))
            << strFailed;
    }
    lane.Command("RequestStatus");
    EXPECT_NE(std::string::npos, lane.Await("<AcceptorStatus>").find("<AcceptorStatus>Enabled</AcceptorStatus>"));
    EXPECT_EQ(0u, lane.Calls("bnr_Dispense"));
    EXPECT_EQ(nCancels, lane.Calls("bnr_Cancel"));
    EXPECT_EQ(nEnds, lane.Calls("bnr_CashInEnd"));
    EXPECT_TRUE(lane.Simulator().AcceptorEnabled());
    lane.InsertNote(500);
    lane.CheckCashAgrees(1500);
}
