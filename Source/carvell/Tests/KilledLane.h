// The lane of the kill tests: the server program killed (SIGKILL) and started again on one
// installation tree and one recycler simulator, with a socket client as the lane that
// connects again after each start, and what a lane that credits each note identity once
// credits, held against the simulator's ledger.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "NoteJournal.h"

namespace CarvellTesting
{

using namespace std::chrono_literals;

inline constexpr char KILL_LANE_PROPERTIES[] = "[Logging]\nDefault=LogNormal\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
                                    "Note02:Denomination=1000\nNote03:Denomination=2000\n[Network]\nListenAddress=127.0.0.1\nPort=0\n";

inline long KillTagNumber(const std::string& strText, const std::string& strTag)
{
    const size_t nAt = strText.find("<" + strTag + ">");
    return nAt == std::string::npos ? -1 : std::stol(strText.substr(nAt + strTag.size() + 2));
}

struct CollectedNote
{
    unsigned long ulValue;
    unsigned long ulTotal;
    bool bReplayed; // sent after a restart from the journal, before the status reply
    std::string strNoteId;
};

inline std::string KillTagText(const std::string& strText, const std::string& strTag)
{
    const size_t nAt = strText.find("<" + strTag + ">");
    const size_t nEnd = strText.find("</" + strTag + ">");
    return nAt == std::string::npos || nEnd == std::string::npos ? "" : strText.substr(nAt + strTag.size() + 2, nEnd - nAt - strTag.size() - 2);
}

// The journal's records of notes (taken or reported), as their indexes among its records.
inline std::vector<size_t> NoteRecordIndexes(const std::string& strJournal)
{
    return NoteSlotIndexes(ReadJournalSlots(strJournal));
}

// The journal's last record of a note: its state, or 0 when there is none.
inline char LastNoteState(const std::string& strJournal)
{
    return CarvellTesting::LastNoteState(ReadJournalSlots(strJournal));
}

inline bool JournalHasUnreportedNote(const std::string& strJournal)
{
    return HasUnreportedNote(ReadJournalSlots(strJournal));
}

class KilledLane
{
public:
    // The bounds of the waits for a frame the lane looks for and for a start: they only end
    // a wait whose event never comes, and a loaded machine or a sanitizer build stretches
    // what a server needs for thousands of notes far past its usual second.
    static constexpr std::chrono::milliseconds FRAME_BOUND = 60000ms;
    static constexpr std::chrono::milliseconds SERVER_START_BOUND = 60000ms;

    KilledLane() : m_simulator(m_tree.Path("bnr.sock"))
    {
        m_tree.SetLaneCurrency("USD");
        WriteFile(m_tree.Path("Config/carvellConfig.ini"), KILL_LANE_PROPERTIES);
        if (!m_simulator.Start())
            ADD_FAILURE() << "the simulator cannot listen";
        ::setenv("BNRSIM_SOCKET", m_tree.Path("bnr.sock").c_str(), 1);
    }

    ~KilledLane()
    {
        if (m_nClient != -1)
        {
            Command("ShutdownInterface");
            EXPECT_EQ(0, m_pServer->WaitForExit());
            ::close(m_nClient);
        }
    }

    BnrSimulator& Simulator() { return m_simulator; }
    // The log of the server's last run: its generations, oldest first (a run that logs much
    // turns its log over), down to the one the run before it began.
    std::string Log() const
    {
        std::string strLog;
        for (int n = 0; n <= 10; ++n)
        {
            const std::string strGeneration = ReadFile(m_tree.Path("Capture/BnrInterface." + std::to_string(n)));
            if (strGeneration.empty())
                break;
            if (!m_strLogBefore.empty() && FirstLine(strGeneration) == m_strLogBefore)
            {
                if (n == 0)
                    strLog = strGeneration;
                break;
            }
            strLog = strGeneration + strLog;
        }
        return strLog;
    }
    std::string JournalPath() const { return m_tree.Path("Config/carvellNoteJournal.dat"); }
    std::string Journal() const { return ReadFile(JournalPath()); }
    // Every frame the lane read on its current connection.
    std::vector<std::string> FramesOfConnection() const
    {
        return std::vector<std::string>(m_frames.begin() + static_cast<long>(m_nFirstFrame), m_frames.end());
    }
    // The first frames the lane read on its current connection.
    std::vector<std::string> FirstFramesOfConnection(size_t nCount) const
    {
        return std::vector<std::string>(m_frames.begin() + static_cast<long>(m_nFirstFrame),
                                        m_frames.begin() + static_cast<long>(std::min(m_frames.size(), m_nFirstFrame + nCount)));
    }
    std::string Properties() const { return ReadFile(m_tree.Path("Config/carvellConfig.ini")); }
    const std::vector<std::vector<CollectedNote>>& Connections() const { return m_connections; }
    // Every "NotesToReconcile" the lane read, oldest first, and how many of them came on its
    // current connection.
    const std::vector<std::string>& Reconciles() const { return m_reconciles; }
    size_t ReconcilesOfConnection() const { return m_reconciles.size() - m_nFirstReconcile; }
    // The reconcile identities the server said it took off for good ("NotesToReconcileTakenOff").
    const std::set<std::string>& TakenOff() const { return m_takenOff; }
    const std::string& StatusReply() const { return m_strStatusReply; }
    const InstallationTree& Tree() const { return m_tree; }

    // Starts the server, waits until it is ready on a new port, connects as the lane and
    // reads the greeting, the notes sent again and the status reply.
    void Start()
    {
        StartServer();
        ConnectLane();
    }

    void StartServer()
    {
        ASSERT_TRUE(LaunchAndAwaitReady())
            << "the server did not become ready" << (m_pServer->HasEnded() ? ": it ended" : ": it still runs");
        m_nPort = ListeningPort(Log());
    }

    // Starts the server without waiting for anything: a kill may come at any step of its start.
    void Launch()
    {
        // The newest generation before the run: the run's own come after it.
        m_strLogBefore = FirstLine(ReadFile(m_tree.Path("Capture/BnrInterface.0")));
        m_pServer.reset(new ServerProcess(m_tree));
    }

    // A lane that connects and closes at once, before the server has greeted it.
    void ConnectAndCloseAtOnce()
    {
        const int nGone = ConnectTo("127.0.0.1", m_nPort);
        ASSERT_NE(-1, nGone);
        ::close(nGone);
    }

    // With bFirstTry the lane does not retry: the server serves it on its first connect.
    void ConnectLane(bool bFirstTry = false)
    {
        Connect(bFirstTry);
        ReadGreetingAndStatus();
    }

    // Connects as the lane and reads nothing yet.
    void Connect(bool bFirstTry = false)
    {
        if (bFirstTry)
            ASSERT_NE(-1, m_nClient = ConnectTo("127.0.0.1", m_nPort)) << "the server refused the lane";
        else
            ASSERT_TRUE(WaitFor([&] { return (m_nClient = ConnectTo("127.0.0.1", m_nPort)) != -1; }));
        m_connections.emplace_back();
        m_nFirstFrame = m_frames.size();
        m_nFirstReconcile = m_reconciles.size();
    }

    // The greeting, the notes sent again and the status reply of the connection.
    void ReadGreetingAndStatus()
    {
        m_bReplaying = true;
        Await("<Status>Initialized</Status>");
        // The status data with the totals comes before the answer to the server's query.
        m_strStatusReply.clear();
        for (;;)
        {
            const std::string strText = Next();
            ASSERT_FALSE(strText.empty()) << "no status reply";
            if (strText.find("<ReportedTotals>") != std::string::npos)
                m_strStatusReply = strText;
            if (strText.find("<EventType>QueryHardwareStatusResponse</EventType>") != std::string::npos)
                break;
        }
        m_bReplaying = false;
    }

    // After Launch: waits until the server listens, as its own log says: its line that it
    // waits for a client comes once listen() has returned, the bound port's line before it.
    void AwaitListening()
    {
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::string strLog = Log();
                return OwnLog(strLog) && ListeningPort(strLog) != 0 &&
                       strLog.find(":Waiting for a client to connect...") != std::string::npos;
            },
            SERVER_START_BOUND))
            << "the server does not listen";
        m_nPort = ListeningPort(Log());
    }

    // The journal's nNote-th note (from 0) as a kill before its frame went out leaves it:
    // not reported. The server is not running.
    void SetNoteUnreported(size_t nNote)
    {
        std::string strJournal = Journal();
        const std::vector<size_t> notes = NoteRecordIndexes(strJournal);
        ASSERT_LT(nNote, notes.size()) << strJournal;
        strJournal[static_cast<size_t>(NoteJournal::RecordOffset(static_cast<uint32_t>(notes[nNote]) + 1))] = 'T';
        WriteFile(JournalPath(), strJournal);
    }

    // SIGKILL, without waiting for the end.
    void KillNow() { m_pServer->Signal(SIGKILL); }

    // The lane stops the server in order ("ShutdownInterface") and closes its connection.
    void Stop()
    {
        Command("ShutdownInterface");
        EXPECT_EQ(0, m_pServer->WaitForExit());
        CloseLane();
    }

    void Kill()
    {
        m_pServer->Signal(SIGKILL);
        m_pServer->WaitForExit();
        int nSignal = 0;
        EXPECT_TRUE(m_pServer->EndedBySignal(nSignal));
        EXPECT_EQ(SIGKILL, nSignal);
        // A server killed during its start may have bound a port of its own.
        const uint16_t nLogged = ListeningPort(Log());
        if (nLogged != 0)
            m_nPort = nLogged;
        // What the server sent before it died is the lane's: read it to the connection's end.
        while (m_nClient != -1 && !Next(1000ms).empty())
        {
        }
        CloseLane();
    }

    // The lane closes its connection in order, as a lane that stops.
    void CloseLane()
    {
        if (m_nClient != -1)
            ::close(m_nClient);
        m_nClient = -1;
    }

    void Command(const std::string& strCommand) { Send(LaneCommandText(strCommand)); }
    void Send(const std::string& strText)
    {
        const std::string strFrame = Frame(strText);
        // A lane whose server may die at any step sends what it can.
        if (m_bServerMayDie)
        {
            if (m_nClient != -1)
                (void)::send(m_nClient, strFrame.data(), strFrame.size(), MSG_NOSIGNAL);
            return;
        }
        ASSERT_EQ(static_cast<ssize_t>(strFrame.size()), ::send(m_nClient, strFrame.data(), strFrame.size(), MSG_NOSIGNAL));
    }

    std::string Next(std::chrono::milliseconds timeout = FRAME_BOUND)
    {
        const std::string strText = ReadFrameText(m_nClient, timeout);
        if (strText.find("<EventType>BillCollected</EventType>") != std::string::npos)
        {
            m_connections.back().push_back({static_cast<unsigned long>(KillTagNumber(strText, "Collected")),
                                            static_cast<unsigned long>(KillTagNumber(strText, "TotalCollected")), m_bReplaying,
                                            KillTagText(strText, "NoteId")});
        }
        if (strText.find("<EventType>NotesToReconcile</EventType>") != std::string::npos)
            m_reconciles.push_back(strText);
        if (strText.find("<EventType>NotesToReconcileTakenOff</EventType>") != std::string::npos)
        {
            std::string strIds = KillTagText(strText, "ReconcileIds") + " ";
            for (size_t nAt = 0, nEnd; (nEnd = strIds.find(' ', nAt)) != std::string::npos; nAt = nEnd + 1)
            {
                if (nEnd > nAt)
                    m_takenOff.insert(strIds.substr(nAt, nEnd - nAt));
            }
        }
        if (!strText.empty())
            m_frames.push_back(strText);
        return strText;
    }

    std::string Await(const std::string& strFind, std::chrono::milliseconds timeout = FRAME_BOUND)
    {
        const std::string strText = AwaitFrame([this](std::chrono::milliseconds left) { return Next(left); }, strFind, timeout);
        if (strText.empty() && !m_bServerMayDie)
            ADD_FAILURE() << "no frame with " << strFind;
        return strText;
    }

    // While set, the server may end at any step (it stops itself where a power loss would):
    // what the lane cannot send or does not hear is no failure.
    void SetServerMayDie(bool bMayDie) { m_bServerMayDie = bMayDie; }
    bool ServerHasEnded() { return m_pServer == nullptr || m_pServer->HasEnded(); }

    // Starts the server and connects as the lane; false when the server ends first.
    bool StartUnlessItEnds()
    {
        if (!LaunchAndAwaitReady())
            return false;
        m_nPort = ListeningPort(Log());
        if ((m_nClient = ConnectTo("127.0.0.1", m_nPort)) == -1)
            return false;
        m_connections.emplace_back();
        m_nFirstFrame = m_frames.size();
        m_nFirstReconcile = m_reconciles.size();
        return !Await("<EventType>QueryHardwareStatusResponse</EventType>").empty();
    }

    size_t NotesHeard() const
    {
        size_t nCount = 0;
        for (const auto& connection : m_connections)
            nCount += connection.size();
        return nCount;
    }

    size_t Calls(const std::string& strCall) const
    {
        size_t nCount = 0;
        for (const std::string& strMade : m_simulator.JournalCalls())
            nCount += strMade == strCall ? 1 : 0;
        return nCount;
    }

    void OpenCashIn()
    {
        Command("StartCashInputTransaction");
        Await("<Status>BillCollectionStarted</Status>");
        Command("EnableAcceptor");
        Await("<HardwareGeneralStatus>CMT_INF_ACCEPTOR_ENABLED</HardwareGeneralStatus>");
        ASSERT_TRUE(WaitFor([&] { return m_simulator.AcceptorEnabled(); }));
    }

    // One note into the acceptor; with bHeard its frame is awaited.
    void InsertNote(uint32_t ulValue, bool bHeard)
    {
        const size_t nBefore = NotesHeard();
        ASSERT_TRUE(m_simulator.InsertNote(ulValue));
        if (bHeard)
        {
            while (NotesHeard() == nBefore)
                ASSERT_FALSE(Next().empty()) << "no frame for the note of " << ulValue;
        }
    }

private:
    static std::string FirstLine(const std::string& strLog) { return strLog.substr(0, strLog.find('\n')); }
    // A server starts a log of its own, whose first line holds its start to the millisecond;
    // its port tells nothing, as a new server may bind the port the last one had.
    bool OwnLog(const std::string& strLog) const { return FirstLine(strLog) != m_strLogBefore; }
    bool ReadyInItsOwnLog(const std::string& strLog) const
    {
        return OwnLog(strLog) && ListeningPort(strLog) != 0 &&
               strLog.find("to CSS_IDLE_READY_FOR_COMMAND") != std::string::npos;
    }
    // Launches the server; true once it is ready, false when it ends first or is not ready
    // within its bound. A server that ends is not waited on.
    bool LaunchAndAwaitReady()
    {
        Launch();
        return WaitFor([&] { return m_pServer->HasEnded() || ReadyInItsOwnLog(Log()); }, SERVER_START_BOUND) &&
               !m_pServer->HasEnded();
    }

    InstallationTree m_tree;
    BnrSimulator m_simulator;
    std::unique_ptr<ServerProcess> m_pServer;
    int m_nClient = -1;
    uint16_t m_nPort = 0;
    // The first line of the log before the last launch.
    std::string m_strLogBefore;
    bool m_bReplaying = false;
    std::string m_strStatusReply;
    bool m_bServerMayDie = false;
    std::vector<std::vector<CollectedNote>> m_connections;
    std::vector<std::string> m_frames;
    size_t m_nFirstFrame = 0;
    std::vector<std::string> m_reconciles;
    size_t m_nFirstReconcile = 0;
    std::set<std::string> m_takenOff;
};

// A "NotesToReconcile" as the lane reads it; -1 for a number it does not hold.
struct HeardReconcile
{
    long lNotes;
    long lAmount;
    long lBookedNotes;
    long lBookedAmount;
    std::string strBookedIds;
    std::string strReason;
    std::string strId;
};

inline HeardReconcile ReadReconcile(const std::string& strText)
{
    return {KillTagNumber(strText, "Notes"),       KillTagNumber(strText, "Amount"),      KillTagNumber(strText, "BookedNotes"),
            KillTagNumber(strText, "BookedAmount"), KillTagText(strText, "BookedNoteIds"), KillTagText(strText, "Reason"),
            KillTagText(strText, "ReconcileId")};
}

// The values of the notes a lane credits, in ascending order: each identity once, a note
// without one each time it comes. nRepeated counts the notes heard again under an identity
// already credited; an identity heard with another value is a failure.
inline std::vector<unsigned long> CreditedValues(const std::vector<std::vector<CollectedNote>>& connections, size_t& nRepeated)
{
    std::vector<unsigned long> credited;
    std::map<std::string, const CollectedNote*> byIdentity;
    nRepeated = 0;
    for (const auto& connection : connections)
    {
        for (const CollectedNote& note : connection)
        {
            if (!note.strNoteId.empty())
            {
                const auto found = byIdentity.emplace(note.strNoteId, &note);
                if (!found.second)
                {
                    ++nRepeated;
                    // The lane holds the value to the identity; the running total of a note
                    // the recovery found missing is the recovery's own.
                    EXPECT_EQ(found.first->second->ulValue, note.ulValue) << "note " << note.strNoteId;
                    continue;
                }
            }
            credited.push_back(note.ulValue);
        }
    }
    std::sort(credited.begin(), credited.end());
    return credited;
}

// Every note the lane heard of carries an identity (the journal could be written).
inline size_t NotesWithoutIdentity(const std::vector<std::vector<CollectedNote>>& connections)
{
    size_t nCount = 0;
    for (const auto& connection : connections)
        for (const CollectedNote& note : connection)
            nCount += note.strNoteId.empty() ? 1 : 0;
    return nCount;
}

// After a restart: reads on until the notes credited are the notes the simulator took (the
// notes the journal missed come with the end of the recovered cash-in, which may complete
// after the server has become ready), then checks they are, each once.
inline void ExpectEveryNoteCreditedOnce(KilledLane& lane, size_t& nRepeated)
{
    while (TakenValues(lane.Simulator()) != CreditedValues(lane.Connections(), nRepeated) && !lane.Next().empty())
    {
    }
    EXPECT_EQ(TakenValues(lane.Simulator()), CreditedValues(lane.Connections(), nRepeated)) << lane.Journal();
    EXPECT_EQ(0u, NotesWithoutIdentity(lane.Connections())) << lane.Journal();
}

// The notes the lane credited and what the cash office is told to reconcile cover the
// simulator's ledger: none credited twice or credited that the recycler did not take, none
// neither credited nor to reconcile (the office's part may hold notes the lane credited
// whose records were damaged). A reconcile of an unknown amount leaves the office to count.
inline void ExpectCreditedAndReconciledCoverTheLedger(KilledLane& lane, const std::vector<HeardReconcile>& told)
{
    size_t nRepeated = 0;
    std::vector<unsigned long> credited = CreditedValues(lane.Connections(), nRepeated);
    std::vector<unsigned long> taken = TakenValues(lane.Simulator());
    EXPECT_TRUE(std::includes(taken.begin(), taken.end(), credited.begin(), credited.end())) << lane.Journal();
    unsigned long ulCredited = 0;
    for (unsigned long ulValue : credited)
        ulCredited += ulValue;
    unsigned long ulToReconcile = 0;
    for (const HeardReconcile& reconcile : told)
    {
        if (reconcile.lAmount < 0)
            return;
        // Booked notes not known (-1): the office counts all of them against the lane's credits.
        const long lBooked = std::max(0L, reconcile.lBookedAmount);
        ASSERT_GE(reconcile.lAmount, lBooked);
        ulToReconcile += static_cast<unsigned long>(reconcile.lAmount - lBooked);
    }
    unsigned long ulTaken = 0;
    for (unsigned long ulValue : taken)
        ulTaken += ulValue;
    EXPECT_LE(ulTaken, ulCredited + ulToReconcile) << lane.Journal();
}

// A lane that acknowledges: it says so first on each connection, books each identity once
// and then says "NoteBooked" (also for a note sent again that it booked already).
class AcknowledgingLane
{
public:
    explicit AcknowledgingLane(KilledLane& lane) : m_lane(lane) {}

    void Declare() { m_lane.Command("AcknowledgeNotes"); }

    // Books every note heard since the last call.
    void BookHeard()
    {
        size_t nSeen = 0;
        for (const auto& connection : m_lane.Connections())
        {
            for (const CollectedNote& note : connection)
            {
                if (nSeen++ < m_nBookedUpTo)
                    continue;
                ASSERT_FALSE(note.strNoteId.empty());
                const auto found = m_booked.emplace(note.strNoteId, note.ulValue);
                EXPECT_EQ(found.first->second, note.ulValue) << "note " << note.strNoteId;
                m_lane.Send("<BNRCommand><Command>NoteBooked</Command><NoteId>" + note.strNoteId +
                            "</NoteId><MsgSource>Lane</MsgSource></BNRCommand>");
            }
        }
        m_nBookedUpTo = nSeen;
    }

    // Says it heard every "NotesToReconcile" it read, as the lane's handler does once the
    // application has it.
    void HearReconciles()
    {
        for (size_t n = m_nReconcilesHeard; n < m_lane.Reconciles().size(); ++n)
            m_lane.Send("<BNRCommand><Command>NoteBooked</Command><NoteId>" + ReadReconcile(m_lane.Reconciles()[n]).strId +
                        "</NoteId><MsgSource>Lane</MsgSource></BNRCommand>");
        m_nReconcilesHeard = m_lane.Reconciles().size();
    }

    // A note heard is not booked: its lane dies first.
    void ForgetHeard() { m_nBookedUpTo = m_lane.NotesHeard(); }
    void ForgetAllBut(size_t nKept) { m_nBookedUpTo = nKept; }

    std::vector<unsigned long> BookedValues() const
    {
        std::vector<unsigned long> values;
        for (const auto& entry : m_booked)
            values.push_back(entry.second);
        std::sort(values.begin(), values.end());
        return values;
    }

    // What it booked of the notes of that cash-in (the identities "<cash-in>-<place>").
    unsigned long BookedAmountOfCashIn(const std::string& strCashIn) const
    {
        unsigned long ulAmount = 0;
        for (const auto& entry : m_booked)
            ulAmount += entry.first.compare(0, strCashIn.size() + 1, strCashIn + "-") == 0 ? entry.second : 0;
        return ulAmount;
    }

    // Reads and books until what it booked is what the simulator took, or the reconciles heard
    // account for what it did not book (those notes never come as bookings: waiting on for them
    // would only end at the frame's bound). Each read is bounded as a frame awaited: a recovery
    // of thousands of notes may pause longer than a silence.
    void BookUntilTaken();

private:
    KilledLane& m_lane;
    std::map<std::string, unsigned long> m_booked;
    size_t m_nBookedUpTo = 0;
    size_t m_nReconcilesHeard = 0;
};

// A cash-in whose journal is lost: one note credited, the server killed, a note taken while
// it is dead, the journal deleted. The next start cannot tell which of the two the lane
// has: it makes a reconcile of them.
inline void LoseAJournal(KilledLane& lane, uint32_t ulCredited, uint32_t ulWhileDead, AcknowledgingLane* pBooking = nullptr)
{
    lane.OpenCashIn();
    lane.InsertNote(ulCredited, true);
    if (pBooking != nullptr)
        pBooking->BookHeard();
    ASSERT_TRUE(WaitFor([&] { return LastNoteState(lane.Journal()) == 'R'; })) << lane.Journal();
    lane.Kill();
    ASSERT_TRUE(lane.Simulator().InsertNote(ulWhileDead));
    ASSERT_EQ(0, std::remove(lane.JournalPath().c_str()));
}

// A cash-in open to a lane that acknowledges: these notes booked and marked, then one the
// lane heard and did not book.
inline void NotesBookedAndOneHeard(KilledLane& lane, AcknowledgingLane& booking, const std::vector<uint32_t>& booked,
                                   uint32_t ulHeard)
{
    lane.Start();
    booking.Declare();
    lane.OpenCashIn();
    for (uint32_t ulValue : booked)
        lane.InsertNote(ulValue, true);
    booking.BookHeard();
    ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
    lane.InsertNote(ulHeard, true);
    booking.ForgetHeard();
}

// A 500 and a 1000 booked, then a 2000 heard.
inline void TwoNotesBookedAndOneHeard(KilledLane& lane, AcknowledgingLane& booking)
{
    NotesBookedAndOneHeard(lane, booking, {500, 1000}, 2000);
}

// A cash-in open to a lane that acknowledges, these notes heard and booked, every record
// marked, and the server then killed.
inline void NotesBookedThenKilled(KilledLane& lane, AcknowledgingLane& booking, const std::vector<uint32_t>& values)
{
    lane.Start();
    booking.Declare();
    lane.OpenCashIn();
    for (uint32_t ulValue : values)
        lane.InsertNote(ulValue, true);
    booking.BookHeard();
    ASSERT_TRUE(WaitFor([&] { return !JournalHasUnreportedNote(lane.Journal()); })) << lane.Journal();
    lane.Kill();
}

// The server started on a recycler whose cash-in its recovery ends, and killed that long
// after the recycler ended it (watched closely: the steps are fractions of a millisecond).
inline void KillAfterTheRecoveryEndsTheCashIn(KilledLane& lane, std::chrono::microseconds delay)
{
    lane.Launch();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (lane.Simulator().CashInOpen() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50us);
    ASSERT_FALSE(lane.Simulator().CashInOpen()) << "the recovery did not end the cash-in";
    std::this_thread::sleep_for(delay);
    lane.Kill();
}

// The reconciles the lane heard, one for each identity, in the order first heard.
inline std::vector<HeardReconcile> DistinctReconciles(const KilledLane& lane)
{
    std::vector<HeardReconcile> distinct;
    std::set<std::string> ids;
    for (const std::string& strText : lane.Reconciles())
    {
        const HeardReconcile heard = ReadReconcile(strText);
        if (ids.insert(heard.strId).second)
            distinct.push_back(heard);
    }
    return distinct;
}

// Flips bits of the journal's record at that slot until it no longer reads.
inline void DamageRecord(KilledLane& lane, size_t nSlot)
{
    std::string strJournal = lane.Journal();
    const size_t nAt = static_cast<size_t>(NoteJournal::RecordOffset(static_cast<uint32_t>(nSlot) + 1));
    ASSERT_LT(nAt + 10, strJournal.size());
    strJournal[nAt + 5] ^= 0x01;
    strJournal[nAt + 20] ^= 0x10;
    ASSERT_EQ(JournalSlot::DAMAGED, ReadJournalSlots(strJournal).at(nSlot).eKind);
    WriteFile(lane.JournalPath(), strJournal);
}

// What the lane and the cash office pay together: the lane's credits, and for each
// reconcile its amount (or, where it is unknown, what the office counts in the recycler's
// cash-in, here ulCounted) less the notes it names as credited.
inline unsigned long PaidByTheLaneAndTheOffice(const std::vector<unsigned long>& credited, const std::vector<HeardReconcile>& told,
                                               unsigned long ulCounted)
{
    unsigned long ulPaid = 0;
    for (unsigned long ulValue : credited)
        ulPaid += ulValue;
    for (const HeardReconcile& reconcile : told)
        ulPaid += (reconcile.lAmount >= 0 ? static_cast<unsigned long>(reconcile.lAmount) : ulCounted) -
                  static_cast<unsigned long>(reconcile.lBookedAmount);
    return ulPaid;
}

inline unsigned long Sum(const std::vector<unsigned long>& values)
{
    unsigned long ulSum = 0;
    for (unsigned long ulValue : values)
        ulSum += ulValue;
    return ulSum;
}

inline void AcknowledgingLane::BookUntilTaken()
{
    const auto accountedFor = [this] {
        const std::vector<unsigned long> taken = TakenValues(m_lane.Simulator());
        if (BookedValues() == taken)
            return true;
        const std::vector<HeardReconcile> told = DistinctReconciles(m_lane);
        return !told.empty() && PaidByTheLaneAndTheOffice(BookedValues(), told, Sum(taken)) >= Sum(taken);
    };
    BookHeard();
    while (!accountedFor() && !m_lane.Next().empty())
        BookHeard();
}

// The lane disables the acceptor and ends its cash-in.
inline void EndCashIn(KilledLane& lane)
{
    lane.Command("DisableAcceptor");
    lane.Await("<AcceptorStatus>Disabled</AcceptorStatus>");
    lane.Command("EndCashInputTransaction");
    lane.Await("<Status>BillCollectionCompleted</Status>");
}

// Reads until the server has sent nothing for a second.
inline void ReadOn(KilledLane& lane)
{
    while (!lane.Next(1000ms).empty())
    {
    }
}

// Reads until nCount "NotesToReconcile" came on the lane's connection, then on until the
// server has sent nothing for a second: the reconciles a start tells may come long after its
// status reply on a loaded machine.
inline void ReadReconciles(KilledLane& lane, size_t nCount)
{
    while (lane.ReconcilesOfConnection() < nCount && !lane.Next().empty())
    {
    }
    ReadOn(lane);
}

// The lane says it heard every reconcile it read, and the server, killed after the lane's
// next request was answered, tells none of them to the lane after its next start.
inline void ExpectHeardReconcilesToldNoMore(KilledLane& lane, AcknowledgingLane& booking)
{
    booking.HearReconciles();
    lane.Command("RequestStatus");
    lane.Await("<DispenserStatus>");
    lane.Kill();
    lane.Start();
    ReadOn(lane);
    EXPECT_EQ(0u, lane.ReconcilesOfConnection()) << lane.Log();
}

} // namespace CarvellTesting
