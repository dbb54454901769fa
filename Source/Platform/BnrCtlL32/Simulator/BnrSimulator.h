// The note recycler for tests and for trying the server by hand: it listens on a
// Unix-domain socket for the control library stand-in (one client at a time; a new client
// replaces the old one) and keeps the recycler's state whatever happens to its client: the
// cash units "CB", "LO1", "BU" and "RE3" to "RE6", the denominations, the status records,
// an open cash-in and a ledger of every note taken and paid. A client that goes away,
// killed or closed, changes none of it.
//
// Tests script it: notes and refusals, immediate results (busy answers, failing opens),
// completion results, a completion delay, withheld completions and status events, and
// read back the journal of calls and the ledger. Every public member may be called from
// any thread; the simulator's own thread does all socket work.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BnrCtlL32.h"
#include "BnrSimProtocol.h"

class BnrSimulator
{
public:
    // One handled call: the function's name and the result it was given.
    struct JournalEntry
    {
        std::string strCall;
        int32_t nResult;
    };
    // One movement of a note: "taken" (cash-in), "paid" (dispensed), "emptied" (moved to
    // the cash box), with the note's value and the unit that took or gave it.
    struct LedgerEntry
    {
        std::string strKind;
        uint32_t ulValue;
        std::string strUnit;
    };

    // Listens on strSocketPath (an existing file there is replaced); Start begins serving.
    explicit BnrSimulator(std::string strSocketPath);
    // Stops serving and removes the socket file; the state goes with the object.
    ~BnrSimulator();
    // False, with the reason on standard error, when the socket cannot be set up.
    bool Start();

    // ---- Scripting
    // The next call of that function answers nResult at once and changes nothing (busy
    // answers, failing opens); queued per function, used in order.
    void ScriptResult(BnrSim::CallCode eCall, int32_t nResult, int nTimes = 1);
    // The next completion of that operation carries this result (the operation then fails
    // and changes nothing); queued per operation.
    void ScriptCompletion(int32_t nOperationId, int32_t nResult, int32_t nExtendedResult = 0);
    // Completions (and the events that follow them) are sent this long after the reply.
    void SetCompletionDelay(std::chrono::milliseconds delay);
    // While held, a call of that function is not answered (nor anything else served) until
    // the hold ends: its caller waits in the call. WaitForHeldCall waits until a call is
    // held; false after the time-out.
    void HoldCalls(BnrSim::CallCode eCall, bool bHold);
    bool WaitForHeldCall(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
    // While held, a call of that function is carried out but its answer is kept back until
    // the hold ends; meanwhile the events that fall due (its own completions, those released)
    // go out ahead of it, so the caller gets them while it is still in the call.
    // WaitForHeldCall also waits for such a call.
    void HoldReplies(BnrSim::CallCode eCall, bool bHold);
    // While withheld, completions are kept back; releasing sends them in order (at most
    // nCount of them, the oldest).
    void WithholdCompletions(bool bWithhold);
    void ReleaseCompletions(size_t nCount = SIZE_MAX);
    // Forgets the completions withheld so far: they never reach any client (the client
    // they were for is gone).
    void DiscardWithheldCompletions();
    // A note put into the open acceptor: booked into its recycler (the cash box when none
    // takes it) and reported as an intermediate event. False, nothing booked, when no
    // cash-in is accepting notes.
    bool InsertNote(uint32_t ulValue);
    // A note the recycler refuses: an intermediate event with the refusal reason. False
    // when no cash-in is accepting notes.
    bool RefuseNote();
    // The next dispense pays notes up to ulPaidAmount and then fails with nResult; its
    // completion carries the cash order of the notes paid.
    void ScriptPartialDispense(int32_t nResult, uint32_t ulPaidAmount);
    // An intermediate event of the open cash-in exactly as given (a garbled or foreign
    // event): nothing is booked. False when no cash-in is accepting notes.
    bool SendIntermediate(int32_t nOperationId, int32_t nReason, const std::vector<unsigned char>& data);
    // A cash order of one note's value with that item count, as a collection event carries it.
    static std::vector<unsigned char> NoteOrder(uint32_t ulValue, uint32_t ulItems = 1);
    // The recycler stops taking notes by itself (its note maximum): the running cash-in
    // completes with result 0. False when the acceptor is not enabled.
    bool StopAcceptor();
    // The customer takes the presented notes: a cash-taken status event, then the
    // completion of a present that waited for it.
    void TakeCash();
    // An unsolicited status event; a device status is sent as the event's details.
    void SendStatus(int32_t nStatus, int32_t nResult = 0, int32_t nExtendedResult = 0, bool bWithDetails = false,
                    int32_t nDeviceStatus = 0);
    // Sets one 32-bit field of the system status or base status record.
    void SetSystemStatusField(size_t nOffset, uint32_t ulValue);
    void SetBaseStatusField(size_t nOffset, uint32_t ulValue);
    // From now on the query answers with this record, whole and as it stands, in place of
    // the recycler's own (for records a test builds byte by byte); an empty record ends that.
    void OverrideRecord(BnrSim::CallCode eQuery, std::vector<unsigned char> record);
    // Puts notes of that value into the named unit ("CB", "RE3", ...); false for an unknown
    // unit or a value the unit does not hold.
    bool LoadNotes(const std::string& strUnit, uint32_t ulValue, uint32_t ulCount);

    // ---- Reading back
    std::vector<JournalEntry> Journal() const;
    // Every empty asked for, in order: the unit's name, the float flag and the answer.
    struct EmptyRequest
    {
        std::string strUnit;
        bool bToFloat;
        int32_t nResult;
    };
    std::vector<EmptyRequest> EmptyRequests() const;
    // Forgets the calls journalled so far (long runs that only script answers).
    void ClearJournal();
    std::vector<std::string> JournalCalls() const;
    std::vector<LedgerEntry> Ledger() const;
    // The arguments of the last call of that function as they came (empty before any).
    std::vector<unsigned char> LastRequest(BnrSim::CallCode eCall) const;
    // Notes of that value held by the named unit.
    uint32_t NotesIn(const std::string& strUnit, uint32_t ulValue) const;
    bool CashInOpen() const;
    bool AcceptorEnabled() const;
    bool ClientConnected() const;
    int ConnectionCount() const;
    // Waits until the journal holds nCount entries of that call; false after the time-out.
    bool WaitForCalls(const std::string& strCall, size_t nCount,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
    // Waits until no client is connected; false after the time-out.
    bool WaitForNoClient(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;

private:
    struct PhysicalUnit
    {
        std::string strName;
        uint32_t ulValue;     // the one denomination a recycler holds; 0 for the others
        std::map<uint32_t, uint32_t> notes; // value -> count
        uint32_t ulLowThreshold;
        uint32_t ulHighThreshold;
        uint32_t ulCapacity;
    };
    struct LogicalUnit
    {
        uint32_t ulValue;
        size_t nPhysical; // index into m_physical
        uint32_t counters[BNR_LCU_COUNTER_COUNT];
    };
    struct ScheduledEvent
    {
        std::chrono::steady_clock::time_point due;
        BnrSim::Message message;
        bool bCompletion;
    };

    void Serve();
    void HandleRequest(const BnrSim::Message& request);
    int32_t Execute(const BnrSim::Message& request, BnrSim::Message& reply);
    // An operation without data that completes as scripted (0 when nothing is scripted);
    // onSuccess changes the recycler, only when the operation succeeds. Under m_lock.
    int32_t StartOperation(int32_t nOperationId, const std::function<void()>& onSuccess = nullptr);
    // The scripted result of the operation's next completion, 0 when none is scripted;
    // taken before the operation changes the recycler, so that a failing one changes nothing.
    int32_t NextCompletionResult(int32_t nOperationId, int32_t& nExtended);
    int32_t StartCashIn(BnrSim::PayloadReader& reader);
    int32_t CancelCashIn();
    int32_t EndCashIn();
    int32_t Dispense(BnrSim::PayloadReader& reader);
    int32_t Empty(BnrSim::PayloadReader& reader);
    int32_t UpdateCashUnit(BnrSim::PayloadReader& reader);
    void FillSystemStatus(BnrSim::PayloadReader& reader, BnrSim::Message& reply) const;
    void FillCashUnits(BnrSim::PayloadReader& reader, BnrSim::Message& reply) const;
    void FillDenominations(BnrSim::PayloadReader& reader, BnrSim::Message& reply) const;

    // Under m_lock.
    void QueueEvent(BnrSim::Message message, bool bCompletion);
    // Takes the scheduled events that are due, in the order they were queued.
    std::vector<BnrSim::Message> TakeDueEvents();
    // Sends what falls due until the hold of that call's answer ends; m_lock held by lock.
    void HoldReply(uint32_t nCode, std::unique_lock<std::mutex>& lock);
    void QueueCompletion(int32_t nId, int32_t nOperationId, int32_t nResult, int32_t nExtendedResult,
                         const std::vector<unsigned char>& data);
    void QueueStatus(int32_t nStatus, int32_t nResult, int32_t nExtendedResult, bool bWithDetails, int32_t nDeviceStatus);
    size_t PhysicalIndex(const std::string& strName) const;
    // The logical unit (0-based) of that value in that physical unit; -1 for none.
    int LogicalIndex(size_t nPhysical, uint32_t ulValue) const;
    uint32_t UnitCount(size_t nPhysical) const;
    std::vector<unsigned char> CashOrder(const std::map<int, uint32_t>& itemsByLogical, uint32_t ulAmount) const;
    void Wake();

    const std::string m_strSocketPath;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    int m_listenFd = -1;
    int m_clientFd = -1;
    int m_wakeFds[2] = {-1, -1};
    bool m_bStopping = false;
    int m_nConnections = 0;
    std::thread m_thread;

    std::string m_strCurrency = "USD";
    std::vector<uint32_t> m_denominations;
    std::vector<PhysicalUnit> m_physical;
    std::vector<LogicalUnit> m_logical;
    unsigned char m_systemStatus[BNR_SYSTEM_STATUS_SIZE] = {};
    unsigned char m_baseStatus[BNR_BASE_STATUS_SIZE] = {};
    uint32_t m_ulTransportCount = 0;
    int32_t m_nNextId = 1;
    bool m_bOpened = false;
    bool m_bCashInOpen = false;
    bool m_bAcceptorEnabled = false;
    int32_t m_nCashInId = 0;
    std::map<int, uint32_t> m_cashInItems; // logical unit -> notes of the open cash-in
    uint32_t m_ulCashInAmount = 0;
    uint32_t m_ulNotesInOutlet = 0;
    std::vector<int32_t> m_presentsWaiting; // presents that complete when the notes are taken
    std::vector<LedgerEntry> m_ledger;
    std::vector<JournalEntry> m_journal;
    std::vector<EmptyRequest> m_emptyRequests;
    std::map<uint32_t, std::vector<unsigned char>> m_lastRequests;

    std::map<uint32_t, std::vector<unsigned char>> m_overriddenRecords;
    std::map<uint32_t, std::deque<int32_t>> m_scriptedResults;
    std::map<int32_t, std::deque<std::pair<int32_t, int32_t>>> m_scriptedCompletions;
    std::deque<std::pair<int32_t, uint32_t>> m_partialDispenses; // result, amount paid
    std::chrono::milliseconds m_completionDelay{0};
    bool m_bWithhold = false;
    std::map<uint32_t, bool> m_heldCalls;
    std::map<uint32_t, bool> m_heldReplies;
    bool m_bCallHeld = false;
    std::deque<BnrSim::Message> m_withheld;
    std::deque<ScheduledEvent> m_scheduled;
};
