// The control library stand-in against the simulator, in-process: results, ids, the
// callback thread, calls made inside callbacks, the scripting of the simulator, a broken
// link, and the recycler's state across a client that is killed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "BnrCtlL32.h"
#include "BnrSimulator.h"
#include "../../../Framework/Thessel/Tests/ScratchFolder.h"

namespace
{

using namespace std::chrono_literals;

// One event as a callback received it.
struct SeenEvent
{
    char chKind; // 'C' completion, 'S' status, 'I' intermediate
    // The meaning depends on chKind: a completion holds id, operation, result and extended code; a
    // status holds status, result, extended code and 0; an intermediate event holds id, operation,
    // reason and 0.
    int32_t values[4];
    // Tells whether the callback got a pointer. The pointer itself is not kept: the callback
    // copies the few numbers a test needs while it runs.
    bool bHasData;
    uint32_t ulAmount;    // of the cash order, when there is one
    uint32_t ulItemCount; // of the cash order
    int32_t nDeviceStatus;
    std::thread::id thread;
    // Stays 1 when no query was made, so that 0 stands for a query that was made and succeeded.
    int32_t nQueryResult; // of a query made inside the callback, when asked for
};

// Guards g_seen, which the library's callback thread appends to while the test's thread reads it.
// g_bQueryInCallback is read outside this lock and is therefore atomic.
std::mutex g_seenLock;
std::condition_variable g_seenChanged;
std::vector<SeenEvent> g_seen;
std::atomic<bool> g_bQueryInCallback(false);

// The common end of the three callbacks: it adds the thread and, if asked for, the result of a
// nested query, then appends the event and wakes WaitForEvents. It runs on the thread that
// delivers the callback, which is what makes the recorded thread id worth comparing.
void Record(SeenEvent event)
{
    event.thread = std::this_thread::get_id();
    event.nQueryResult = 1;
    // The query runs before g_seenLock is taken, so the lock is not held across a call into the
    // library.
    if (g_bQueryInCallback)
    {
        T_XfsCashUnit cashUnit;
        std::memset(&cashUnit, 0, sizeof(cashUnit));
        // The record tells the library how much room each list has; a zeroed record would announce
        // room for nothing.
        BnrPutU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, BNR_LOGICAL_CAPACITY);
        BnrPutU32(cashUnit.bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, BNR_PHYSICAL_CAPACITY);
        event.nQueryResult = bnr_QueryCashUnit(&cashUnit);
    }
    std::lock_guard<std::mutex> lock(g_seenLock);
    g_seen.push_back(event);
    g_seenChanged.notify_all();
}

void OnComplete(int32_t nId, int32_t nOperation, int32_t nResult, int32_t nExtended, void* pData)
{
    // The empty thread id and the last 0 are placeholders that Record overwrites.
    SeenEvent event{'C', {nId, nOperation, nResult, nExtended}, pData != nullptr, 0, 0, 0, {}, 0};
    if (pData != nullptr)
    {
        // A completion without a cash order leaves amount and item count at 0, so tests check
        // bHasData where the difference matters.
        event.ulAmount = BnrGetU32(pData, BNR_CO_AMOUNT);
        event.ulItemCount = BnrGetU32(pData, BNR_CO_ITEM_COUNT);
    }
    Record(event);
}

void OnStatus(int32_t nStatus, int32_t nResult, int32_t nExtended, void* pDetails)
{
    SeenEvent event{'S', {nStatus, nResult, nExtended, 0}, pDetails != nullptr, 0, 0, 0, {}, 0};
    // The details are read as one 32-bit device status. Without details the field stays 0, and
    // bHasData tells the two cases apart.
    if (pDetails != nullptr)
        event.nDeviceStatus = *static_cast<int32_t*>(pDetails);
    Record(event);
}

void OnIntermediate(int32_t nId, int32_t nOperation, int32_t nReason, void* pData)
{
    SeenEvent event{'I', {nId, nOperation, nReason, 0}, pData != nullptr, 0, 0, 0, {}, 0};
    if (pData != nullptr)
        event.ulAmount = BnrGetU32(pData, BNR_CO_AMOUNT);
    Record(event);
}

// Waits until nCount events were seen; returns a copy of them.
std::vector<SeenEvent> WaitForEvents(size_t nCount, std::chrono::milliseconds timeout = 10000ms)
{
    // Events pile up from SetUp on, so nCount is the total since the test began and not the number
    // of new ones. After a time-out it returns what there is, which is why callers check the size
    // before they index. A short timeout with a count one too high shows that nothing more
    // arrives.
    std::unique_lock<std::mutex> lock(g_seenLock);
    g_seenChanged.wait_for(lock, timeout, [&] { return g_seen.size() >= nCount; });
    return g_seen;
}

// A fresh folder for the socket, BNRSIM_SOCKET pointing into it, and clean event records.
class StandIn : public ::testing::Test
{
protected:
    // The variable is set before the test body runs, because bnr_Open takes the socket's path from
    // it. The records are cleared here since they are globals that outlive the single test.
    void SetUp() override
    {
        m_strFolder = MakeScratchFolder("bnrsim");
        m_strSocket = m_strFolder + "/bnr.sock";
        ::setenv("BNRSIM_SOCKET", m_strSocket.c_str(), 1);
        std::lock_guard<std::mutex> lock(g_seenLock);
        g_seen.clear();
        g_bQueryInCallback = false;
    }
    void TearDown() override
    {
        // The result is ignored: a test may have closed the library itself or never opened it.
        // Closing comes first so that the library lets go of the socket before its file and folder
        // are removed; rmdir needs the folder empty.
        bnr_Close();
        ::unlink(m_strSocket.c_str());
        ::rmdir(m_strFolder.c_str());
    }
    // Gives 0 when the link is up, otherwise a negated error code.
    int32_t Open() { return bnr_Open(OnComplete, OnStatus, OnIntermediate); }

    std::string m_strFolder;
    std::string m_strSocket;
};

// The same with a simulator serving the socket; the tests open the library themselves.
class SimulatedRecycler : public StandIn
{
protected:
    // The base goes first because it makes the socket's path that the simulator is built with. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        StandIn::SetUp();
        m_pSimulator.reset(new BnrSimulator(m_strSocket));
        ASSERT_TRUE(m_pSimulator->Start());
    }
    // The reverse of SetUp: the library closes its connection while the simulator still serves it,
    // then the simulator goes.
    void TearDown() override
    {
        StandIn::TearDown();
        m_pSimulator.reset();
    }

    std::unique_ptr<BnrSimulator> m_pSimulator;
};

// Two ways to have no recycler, a path nobody listens on and no path at all, must give the same
// error. The last two calls show that a failed open leaves the library unopened.
TEST_F(StandIn, WithoutAReachableSimulatorOpenFailsAsWithNoDevice)
{
    EXPECT_EQ(-XFS_E_NOHARDWARE, Open()); // nothing listens on the path
    ::unsetenv("BNRSIM_SOCKET");
    EXPECT_EQ(-XFS_E_NOHARDWARE, Open());
    EXPECT_EQ(-BXR_API_NOT_OPENED, bnr_Close());
    EXPECT_EQ(-BXR_API_NOT_OPENED, bnr_Reset());
}

// A started operation answers twice: at once with a positive id, later with a completion that
// carries this id. The test ties the two together and checks which thread delivers them.
TEST_F(SimulatedRecycler, StartedOperationsReturnIdsAndCompleteLaterOnTheLibrarysOwnThread)
{
    BnrSimulator& simulator = *m_pSimulator;
    ASSERT_EQ(0, Open());
    EXPECT_EQ(-XFS_E_ILLEGAL, Open());
    // Answers with a plain 0 and brings no event, which is why two events are expected below and
    // not three.
    EXPECT_EQ(0, bnr_SetDateTime(1766000000));

    const int32_t nReset = bnr_Reset();
    const int32_t nPark = bnr_Park();
    EXPECT_GE(nReset, 1);
    // Ids grow from one operation to the next, so two operations under way cannot be mixed up.
    EXPECT_GT(nPark, nReset);
    const std::vector<SeenEvent> seen = WaitForEvents(2);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ('C', seen[0].chKind);
    EXPECT_EQ(nReset, seen[0].values[0]);
    EXPECT_EQ(XFS_O_CDR_RESET, seen[0].values[1]);
    EXPECT_EQ(0, seen[0].values[2]);
    EXPECT_EQ(nPark, seen[1].values[0]);
    EXPECT_EQ(BNRXFS_O_CDR_PARK, seen[1].values[1]);
    // One callback thread, neither the caller's nor a new one per event.
    EXPECT_NE(std::this_thread::get_id(), seen[0].thread);
    EXPECT_EQ(seen[0].thread, seen[1].thread);

    EXPECT_EQ(0, bnr_Close());
    // The open that was refused because the library was already open is missing here: it does not
    // reach the simulator's journal.
    EXPECT_EQ((std::vector<std::string>{"bnr_Open", "bnr_SetDateTime", "bnr_Reset", "bnr_Park", "bnr_Close"}),
              simulator.JournalCalls());
}

// Walks one cash-in through its order: start, cash-in, notes, end. Calls out of that order are
// refused with a negative code at once and bring no event, so they do not disturb the count of six
// below.
TEST_F(SimulatedRecycler, ACashInDeliversEachNoteAndTheEndCarriesTheCashOrder)
{
    BnrSimulator& simulator = *m_pSimulator;
    ASSERT_EQ(0, Open());
    EXPECT_FALSE(simulator.InsertNote(500)); // no cash-in yet
    EXPECT_EQ(-XFS_E_CDR_NO_CASHIN_STARTED, bnr_CashInEnd());
    const int32_t nStart = bnr_CashInStart();
    ASSERT_GE(nStart, 1);
    EXPECT_EQ(-XFS_E_CDR_CASHIN_ACTIVE, bnr_CashInStart());
    const uint32_t ulLimit = 99999900;
    // Stays under way while notes come in; its id marks each note's event, and it completes when
    // the cash-in is ended.
    const int32_t nCashIn = bnr_CashIn(&ulLimit, "USD");
    ASSERT_GE(nCashIn, 1);
    ASSERT_TRUE(simulator.InsertNote(500));
    ASSERT_TRUE(simulator.RefuseNote());
    ASSERT_TRUE(simulator.InsertNote(2000));
    const int32_t nEnd = bnr_CashInEnd();
    ASSERT_GE(nEnd, 1);

    // The six are the completed start, the note of 500, the refusal, the note of 2000, the
    // completed cash-in and the completed end.
    const std::vector<SeenEvent> seen = WaitForEvents(6);
    ASSERT_EQ(6u, seen.size());
    EXPECT_EQ(XFS_O_CDR_CASH_IN_START, seen[0].values[1]);
    EXPECT_EQ('I', seen[1].chKind);
    EXPECT_EQ(nCashIn, seen[1].values[0]);
    EXPECT_EQ(XFS_O_CDR_CASH_IN, seen[1].values[1]);
    EXPECT_EQ(500u, seen[1].ulAmount);
    EXPECT_EQ(XFS_I_CDR_BILL_REFUSED, seen[2].values[2]);
    EXPECT_FALSE(seen[2].bHasData);
    EXPECT_EQ(2000u, seen[3].ulAmount);
    // The end first completes the running cash-in, then itself with the whole order.
    EXPECT_EQ(nCashIn, seen[4].values[0]);
    EXPECT_EQ(XFS_O_CDR_CASH_IN, seen[4].values[1]);
    EXPECT_EQ(nEnd, seen[5].values[0]);
    EXPECT_EQ(XFS_O_CDR_CASH_IN_END, seen[5].values[1]);
    // 500 + 2000 = 2500 in two items; the refused note counts in neither number.
    EXPECT_EQ(2500u, seen[5].ulAmount);
    EXPECT_EQ(2u, seen[5].ulItemCount);

    // Each value goes to the recycler unit that holds it, 500 to RE4 and 2000 to RE6.
    EXPECT_EQ(1u, simulator.NotesIn("RE4", 500));
    EXPECT_EQ(1u, simulator.NotesIn("RE6", 2000));
    const std::vector<BnrSimulator::LedgerEntry> ledger = simulator.Ledger();
    // One entry for each note taken; the refusal leaves none.
    ASSERT_EQ(2u, ledger.size());
    EXPECT_EQ("taken", ledger[0].strKind);
    EXPECT_EQ(500u, ledger[0].ulValue);
    EXPECT_EQ("RE4", ledger[0].strUnit);
}

// The query's answer has to come in while the callback is still running. A library that read
// answers on the thread that runs the callbacks would wait for itself here.
TEST_F(SimulatedRecycler, ACallMadeInsideACallbackGetsItsAnswer)
{
    BnrSimulator& simulator = *m_pSimulator;
    ASSERT_EQ(0, Open());
    g_bQueryInCallback = true;
    // Brings the first event, a completion; the status sent next is the second, so a nested query
    // is tried from both kinds of callback.
    ASSERT_GE(bnr_Reset(), 1);
    simulator.SendStatus(XFS_S_CDR_DEVICE_STATUS_CHANGED, 0, 0, true, XFS_S_CDR_DS_OFF_LINE);
    const std::vector<SeenEvent> seen = WaitForEvents(2);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0, seen[0].nQueryResult);
    EXPECT_EQ('S', seen[1].chKind);
    EXPECT_EQ(XFS_S_CDR_DEVICE_STATUS_CHANGED, seen[1].values[0]);
    EXPECT_TRUE(seen[1].bHasData);
    EXPECT_EQ(XFS_S_CDR_DS_OFF_LINE, seen[1].nDeviceStatus);
    EXPECT_EQ(0, seen[1].nQueryResult);
}

// Covers the three query records. For lists the caller states the room and the library states how
// many entries it filled in, without writing past that room.
TEST_F(SimulatedRecycler, QueriesFillTheCallersRecordWithinItsCapacities)
{
    BnrSimulator& simulator = *m_pSimulator;
    ASSERT_TRUE(simulator.LoadNotes("RE3", 100, 7));
    ASSERT_TRUE(simulator.LoadNotes("CB", 5000, 2));
    ASSERT_EQ(0, Open());

    T_XfsCashUnit cashUnit;
    std::memset(&cashUnit, 0, sizeof(cashUnit));
    // Less room than there are units, to show that the list is cut to three entries and not
    // refused.
    BnrPutU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, 3); // room for three units only
    BnrPutU32(cashUnit.bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, BNR_PHYSICAL_CAPACITY);
    ASSERT_EQ(0, bnr_QueryCashUnit(&cashUnit));
    EXPECT_EQ(3u, BnrGetU32(cashUnit.bytes, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE));
    // Index 3 is the first entry beyond the stated room; it must still hold the zero from memset.
    EXPECT_EQ(0u, BnrGetU32(cashUnit.bytes, BnrLogicalUnitOffset(3) + BNR_LCU_VALUE));
    const uint32_t ulPhysicalSize = BnrGetU32(cashUnit.bytes, BNR_CU_PHYSICAL_LIST + BNR_LIST_SIZE);
    ASSERT_EQ(7u, ulPhysicalSize);
    std::vector<std::string> names;
    for (uint32_t n = 0; n < ulPhysicalSize; ++n)
        names.push_back(reinterpret_cast<const char*>(cashUnit.bytes + BnrPhysicalUnitOffset(n) + BNR_PCU_NAME));
    EXPECT_EQ((std::vector<std::string>{"CB", "LO1", "BU", "RE3", "RE4", "RE5", "RE6"}), names);
    // The first logical unit is RE3's, linked by its place in the physical list.
    EXPECT_EQ(100u, BnrGetU32(cashUnit.bytes, BnrLogicalUnitOffset(0) + BNR_LCU_VALUE));
    EXPECT_EQ(7u, BnrGetU32(cashUnit.bytes, BnrLogicalUnitOffset(0) + BNR_LCU_COUNT));
    // The link counts from one: RE3 stands at index 3 of the physical list above, so its number is
    // 3 + 1 = 4.
    EXPECT_EQ(4u, BnrGetU32(cashUnit.bytes, BnrLogicalUnitOffset(0) + BNR_LCU_PHYSICAL_NUMBER));
    EXPECT_EQ(2u, BnrGetU32(cashUnit.bytes, BnrPhysicalUnitOffset(0) + BNR_PCU_COUNT));

    T_BnrDenominationList denominations;
    std::memset(&denominations, 0, sizeof(denominations));
    BnrPutU32(denominations.bytes, BNR_DL_MAX_SIZE, BNR_DL_CAPACITY);
    ASSERT_EQ(0, bnr_QueryDenominations(&denominations));
    EXPECT_EQ(7u, BnrGetU32(denominations.bytes, BNR_DL_SIZE));
    EXPECT_STREQ("USD", reinterpret_cast<const char*>(denominations.bytes + BNR_DL_ENTRIES + BNR_DE_CURRENCY));

    // A number set by the test and read back unchanged shows that the field goes through at its
    // own offset; the device status, which was not set, still reads as on line.
    simulator.SetBaseStatusField(BNR_BS_SHUTTER_STATUS, 6199);
    T_BnrBaseStatus baseStatus;
    std::memset(&baseStatus, 0, sizeof(baseStatus));
    ASSERT_EQ(0, bnr_GetStatus(&baseStatus));
    EXPECT_EQ(6199u, BnrGetU32(baseStatus.bytes, BNR_BS_SHUTTER_STATUS));
    EXPECT_EQ(static_cast<uint32_t>(XFS_S_CDR_DS_ON_LINE), BnrGetU32(baseStatus.bytes, BNR_BS_DEVICE_STATUS));
}

// Shows the simulator's scripting: an immediate answer, the result of a later completion, a
// completion held back and one delayed.
TEST_F(SimulatedRecycler, ScriptedAnswersCompletionsDelaysAndWithheldCompletions)
{
    BnrSimulator& simulator = *m_pSimulator;
    // Without a count the scripted answer serves one call, so the second open succeeds.
    simulator.ScriptResult(BnrSim::CALL_OPEN, -XFS_E_HARDWAREERROR);
    EXPECT_EQ(-XFS_E_HARDWAREERROR, Open());
    ASSERT_EQ(0, Open());

    // The count of 2 covers the next two calls; the third gets the normal answer.
    simulator.ScriptResult(BnrSim::CALL_GET_STATUS, -XFS_E_BUSY, 2);
    T_BnrBaseStatus baseStatus;
    EXPECT_EQ(-XFS_E_BUSY, bnr_GetStatus(&baseStatus));
    EXPECT_EQ(-XFS_E_BUSY, bnr_GetStatus(&baseStatus));
    EXPECT_EQ(0, bnr_GetStatus(&baseStatus));

    // Changes the completion and not the call's own answer: bnr_Park still returns an id, and the
    // failure with its extended code 7 comes with the event.
    simulator.ScriptCompletion(BNRXFS_O_CDR_PARK, XFS_E_FAILURE, 7);
    simulator.WithholdCompletions(true);
    const int32_t nPark = bnr_Park();
    ASSERT_GE(nPark, 1);
    // A withheld completion does not come until it is released.
    EXPECT_EQ(0u, WaitForEvents(1, 200ms).size());
    simulator.WithholdCompletions(false);
    simulator.ReleaseCompletions();
    std::vector<SeenEvent> seen = WaitForEvents(1);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(XFS_E_FAILURE, seen[0].values[2]);
    EXPECT_EQ(7, seen[0].values[3]);

    simulator.SetCompletionDelay(300ms);
    // Taken before the call, so the time measured includes the whole delay and cannot come out
    // shorter than it.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_GE(bnr_Reset(), 1);
    // Two, because the completion of the park is still among the records.
    seen = WaitForEvents(2);
    ASSERT_EQ(2u, seen.size());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_EQ(0, seen[1].values[2]);
}

// Follows money out: dispense takes notes from the recyclers, present offers them, and the present
// completes when the customer has taken them.
TEST_F(SimulatedRecycler, DispenseAndPresentPayFromTheRecyclersIntoTheLedger)
{
    BnrSimulator& simulator = *m_pSimulator;
    ASSERT_TRUE(simulator.LoadNotes("RE6", 2000, 3));
    ASSERT_TRUE(simulator.LoadNotes("RE4", 500, 3));
    ASSERT_EQ(0, Open());
    T_XfsDispenseRequest request;
    std::memset(&request, 0, sizeof(request));
    BnrPutU32(request.bytes, BNR_DR_MIX_NUMBER, XFS_C_CDR_MIX_ALGORITHM);
    BnrPutU32(request.bytes, BNR_DR_AMOUNT, 4500);
    // Four bytes, so that the terminating zero goes along with the currency.
    std::memcpy(request.bytes + BNR_DR_CURRENCY, "USD", 4);
    ASSERT_GE(bnr_Dispense(&request), 1);
    BnrPutU32(request.bytes, BNR_DR_AMOUNT, 99999); // no notes make it up
    // Still returns an id: that the amount cannot be made up shows in the completion, which then
    // carries no cash order.
    ASSERT_GE(bnr_Dispense(&request), 1);
    ASSERT_GE(bnr_Present(), 1);
    std::vector<SeenEvent> seen = WaitForEvents(3);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(0, seen[0].values[2]);
    EXPECT_EQ(4500u, seen[0].ulAmount);
    // Items are counted by value and not by note: 4500 is paid as 2 x 2000 + 1 x 500, three notes
    // in two items.
    EXPECT_EQ(2u, seen[0].ulItemCount);
    EXPECT_EQ(XFS_E_CDR_NOT_DISPENSABLE, seen[1].values[2]);
    EXPECT_FALSE(seen[1].bHasData);
    EXPECT_EQ(XFS_S_CDR_CASH_AVAILABLE, seen[2].values[0]);
    EXPECT_EQ(3u, WaitForEvents(4, 100ms).size()); // the present waits for the customer
    // Brings two events in this order: the status that the cash was taken, then the completion of
    // the present.
    simulator.TakeCash();
    seen = WaitForEvents(5);
    ASSERT_EQ(5u, seen.size());
    EXPECT_EQ(XFS_S_CDR_CASH_TAKEN, seen[3].values[0]);
    EXPECT_EQ(XFS_O_CDR_PRESENT, seen[4].values[1]);
    EXPECT_EQ(1u, simulator.NotesIn("RE6", 2000));
    EXPECT_EQ(2u, simulator.NotesIn("RE4", 500));
    // One entry for each note paid, two of 2000 and one of 500. Neither loading the units nor the
    // failed dispense adds any.
    EXPECT_EQ(3u, simulator.Ledger().size());
}

// A peer on the simulator's socket that reads one request and answers with the given bytes
// (or closes the connection when there are none).
class FakePeer
{
public:
    // Binds and listens before the thread starts, so a client can connect as soon as the
    // constructor returns, even if accept has not been reached yet. The thread has its own copies
    // of both answers.
    FakePeer(const std::string& strPath, std::vector<unsigned char> answerToOpen, std::vector<unsigned char> answer)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        std::memset(&address, 0, sizeof(address));
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, strPath.c_str());
        EXPECT_EQ(0, ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        EXPECT_EQ(0, ::listen(m_fd, 1));
        m_thread = std::thread([this, answerToOpen, answer] {
            const int client = ::accept(m_fd, nullptr, nullptr);
            BnrSim::Message request;
            BnrSim::ReadMessage(client, request);
            SendAll(client, answerToOpen.data(), answerToOpen.size());
            if (BnrSim::ReadMessage(client, request) && !answer.empty())
            {
                SendAll(client, answer.data(), answer.size());
                // Keeps the connection open after the answer. Closing at once would make each case
                // look like the closed connection, whatever the answer was.
                BnrSim::ReadMessage(client, request); // until the library closes
            }
            ::close(client);
        });
    }
    ~FakePeer()
    {
        // The thread ends when a client has connected and closed again, so the test must call
        // bnr_Close before the peer goes out of scope. The listening socket is closed after the
        // join because accept uses it.
        m_thread.join();
        ::close(m_fd);
    }

private:
    int m_fd = -1;
    std::thread m_thread;
};

// Builds raw bytes so that tests can send frames a real simulator would not. A length that leaves
// out its own four bytes comes first, then kind, sequence and code, then the payload at offset 16.
// With a payload of 4 bytes the length says 16 and the frame has 20 bytes.
std::vector<unsigned char> Frame(uint32_t nKind, uint32_t nSequence, uint32_t nCode, std::vector<unsigned char> payload)
{
    BnrSim::Message message;
    message.nKind = nKind;
    message.nSequence = nSequence;
    message.nCode = nCode;
    message.payload = std::move(payload);
    std::vector<unsigned char> bytes(4 + BnrSim::HEADER_SIZE + message.payload.size());
    BnrPutU32(bytes.data(), 0, static_cast<uint32_t>(BnrSim::HEADER_SIZE + message.payload.size()));
    BnrPutU32(bytes.data(), 4, nKind);
    BnrPutU32(bytes.data(), 8, nSequence);
    BnrPutU32(bytes.data(), 12, nCode);
    std::copy(message.payload.begin(), message.payload.end(), bytes.begin() + 16);
    return bytes;
}

TEST_F(StandIn, ASimulatorThatAnswersGarbageOrGoesAwayFailsTheCallAsADeviceError)
{
    // Answers the open, request 1, with result 0, so that each case fails at request 2, the status
    // query.
    const std::vector<unsigned char> goodOpen = Frame(BnrSim::KIND_REPLY, 1, BnrSim::CALL_OPEN, {0, 0, 0, 0});
    const struct
    {
        const char* szCase;
        std::vector<unsigned char> answer;
    } cases[] = {
        {"a length far beyond any message", {0xff, 0xff, 0xff, 0x7f, 1, 2, 3}},
        {"an unknown kind", Frame(9, 2, BnrSim::CALL_GET_STATUS, {0, 0, 0, 0})},
        {"a reply to another function", Frame(BnrSim::KIND_REPLY, 2, BnrSim::CALL_RESET, {0, 0, 0, 0})},
        {"a record of the wrong size", Frame(BnrSim::KIND_REPLY, 2, BnrSim::CALL_GET_STATUS, {0, 0, 0, 0, 1, 2})},
        {"an event cut short", Frame(BnrSim::KIND_EVENT, 0, BnrSim::EVENT_OPERATION_COMPLETE, {1, 0})},
        {"a closed connection", {}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.szCase);
        ::unlink(m_strSocket.c_str());
        // Bind fails on a path that already exists, so the socket file of the case before is
        // removed first.
        FakePeer peer(m_strSocket, goodOpen, testCase.answer);
        ASSERT_EQ(0, Open());
        T_BnrBaseStatus baseStatus;
        EXPECT_EQ(BNRSIM_RESULT_LINK_ERROR, bnr_GetStatus(&baseStatus));
        EXPECT_EQ(BNRSIM_RESULT_LINK_ERROR, bnr_Reset()); // the link stays broken until closed
        // Ends the peer's last read, which its destructor waits for, and clears the broken link
        // for the next case's open.
        bnr_Close();
    }
    // No callback may have run in any of the cases, not even for the event that was cut short.
    EXPECT_EQ(0u, WaitForEvents(1, 50ms).size());
}

// The client is a process of its own, since a killed thread would take the test with it. The pipe
// tells the test when the client has its cash-in open.
TEST_F(StandIn, AKilledClientLeavesTheRecyclerAndItsLedgerAsTheyAre)
{
    int readyPipe[2];
    ASSERT_EQ(0, ::pipe(readyPipe));
    // The client is forked before anything of this test runs threads.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(readyPipe[0]);
        // The simulator starts after the fork, so the child tries again every 10 ms, up to 1000
        // times, about ten seconds.
        for (int n = 0; n < 1000 && bnr_Open(OnComplete, OnStatus, OnIntermediate) != 0; ++n)
            ::usleep(10000);
        const uint32_t ulLimit = 99999900;
        const bool bReady = bnr_CashInStart() >= 1 && bnr_CashIn(&ulLimit, "USD") >= 1;
        const char chReady = bReady ? 'R' : 'F';
        (void)!::write(readyPipe[1], &chReady, 1);
        // The child must hold its connection until it is killed, and must not return into the test
        // runner it was copied from.
        for (;;)
            ::pause();
    }
    ::close(readyPipe[1]);
    BnrSimulator simulator(m_strSocket);
    ASSERT_TRUE(simulator.Start());
    char chReady = 0;
    // Blocks until the child reports. The parent has closed its own writing end, so a child that
    // dies early makes read return 0 instead of blocking for good.
    ASSERT_EQ(1, ::read(readyPipe[0], &chReady, 1));
    ::close(readyPipe[0]);
    ASSERT_EQ('R', chReady);
    ASSERT_TRUE(simulator.InsertNote(1000));
    ASSERT_TRUE(simulator.InsertNote(1000));

    ::kill(child, SIGKILL);
    int nStatus = 0;
    ASSERT_EQ(child, ::waitpid(child, &nStatus, 0));
    // The simulator notices the lost connection on its own time, so the checks wait until it has
    // done so.
    ASSERT_TRUE(simulator.WaitForNoClient());

    EXPECT_TRUE(simulator.CashInOpen());
    EXPECT_EQ(2u, simulator.NotesIn("RE5", 1000));
    EXPECT_EQ(2u, simulator.Ledger().size());
    // A new client finds the cash-in still open and can end it with the notes of before.
    ASSERT_EQ(0, Open());
    EXPECT_EQ(-XFS_E_CDR_CASHIN_ACTIVE, bnr_CashInStart());
    const int32_t nEnd = bnr_CashInEnd();
    ASSERT_GE(nEnd, 1);
    // The killed child recorded its events in its own memory, so this process starts from none.
    // The end comes second and carries 2 x 1000 = 2000.
    const std::vector<SeenEvent> seen = WaitForEvents(2);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(XFS_O_CDR_CASH_IN_END, seen[1].values[1]);
    EXPECT_EQ(2000u, seen[1].ulAmount);
    // The child's and this process's; the child's attempts before the simulator listened do not
    // count.
    EXPECT_EQ(2, simulator.ConnectionCount());
}

} // namespace
