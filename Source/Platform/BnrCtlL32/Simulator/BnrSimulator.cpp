/*
 * Plays the note recycler at the far end of the socket, working on an in-memory stock of notes.
 * Serve runs on the simulator's own thread and does all socket work: it reads a request, has
 * HandleRequest run it through Execute, writes the reply and then sends the events that are due.
 * Operations return an id at once and leave a completion in a queue, from which Serve takes it
 * when its time comes. Methods meant for other threads take m_lock, while the helpers they share
 * with Execute expect it to be held already. A change that may end a wait signals m_changed, and
 * new events also wake the poll through a pipe.
 */
#include "BnrSimulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// Each value gets one logical unit in the cash box and one in the loader, so seven values give
// fourteen units beside the recyclers' four.
const uint32_t USD_DENOMINATIONS[] = {100, 200, 500, 1000, 2000, 5000, 10000};
// Also the initial high threshold. With 60 notes inside, a recycler is full and InsertNote sends
// the next note to the cash box.
const uint32_t RECYCLER_CAPACITY = 60;
const uint32_t CASH_BOX_CAPACITY = 1000;
const uint32_t LOADER_CAPACITY = 200;

// Clears the whole field and copies at most nSize - 1 bytes, so the text ends in a NUL even when
// it is cut. "LO1" in a five-byte field becomes three letters and two NULs. nSize must be at least
// 1, or the subtraction wraps.
void PutText(unsigned char* pRecord, size_t nOffset, const std::string& strText, size_t nSize)
{
    std::memset(pRecord + nOffset, 0, nSize);
    std::memcpy(pRecord + nOffset, strText.data(), std::min(strText.size(), nSize - 1));
}

// A five-byte unit name of a request, without its padding.
std::string UnitName(const char* pField)
{
    // A name may fill all five bytes and then has no NUL, so the length test must come before the
    // byte is read.
    size_t nLength = 0;
    while (nLength < BNR_PCU_NAME_SIZE && pField[nLength] != 0)
        ++nLength;
    return std::string(pField, nLength);
}

} // namespace

// Builds the stock that the other methods address by position. Physical units are CB at 0, LO1 at
// 1, BU at 2 and the recyclers at 3 to 6; a value other than 0 marks a unit as a recycler.
BnrSimulator::BnrSimulator(std::string strSocketPath) : m_strSocketPath(std::move(strSocketPath))
{
    m_denominations.assign(std::begin(USD_DENOMINATIONS), std::end(USD_DENOMINATIONS));
    const uint32_t recyclerValues[] = {100, 500, 1000, 2000};
    // The cash box must stay at index 0: InsertNote falls back to it and Empty books the removed
    // notes there.
    m_physical.push_back({"CB", 0, {}, 0, CASH_BOX_CAPACITY, CASH_BOX_CAPACITY});
    m_physical.push_back({"LO1", 0, {}, 0, LOADER_CAPACITY, LOADER_CAPACITY});
    // No logical unit refers to this one, so LoadNotes rejects it, and its capacity of 0 keeps it
    // from being reported as full.
    m_physical.push_back({"BU", 0, {}, 0, 0, 0});
    // The names RE3 to RE6 carry the units' own positions in m_physical.
    for (int n = 0; n < 4; ++n)
        m_physical.push_back({"RE" + std::to_string(n + 3), recyclerValues[n], {}, 0, RECYCLER_CAPACITY, RECYCLER_CAPACITY});
    // The recyclers' units first, then one unit per denomination in the cash box and the loader.
    for (size_t nPhysical = 3; nPhysical < m_physical.size(); ++nPhysical)
        m_logical.push_back({m_physical[nPhysical].ulValue, nPhysical, {}});
    // The order fixes the unit numbers the client sees, which are index + 1. After the recyclers
    // at 0 to 3 come pairs of cash box and loader: 100 at 4 and 5, 200 at 6 and 7, 500 at 8 and 9,
    // so 500 in the cash box is unit 9.
    for (uint32_t ulValue : m_denominations)
    {
        m_logical.push_back({ulValue, 0, {}});
        m_logical.push_back({ulValue, 1, {}});
    }
    // A healthy recycler: every status field at its good code, no module overview.
    BnrPutU32(m_baseStatus, BNR_BS_DEVICE_STATUS, XFS_S_CDR_DS_ON_LINE);
    BnrPutU32(m_baseStatus, BNR_BS_DISPENSER_STATUS, 6181);
    BnrPutU32(m_baseStatus, BNR_BS_INTERMEDIATE_STACKER_STATUS, 6185);
    BnrPutU32(m_baseStatus, BNR_BS_SAFE_DOOR_STATUS, 6196);
    BnrPutU32(m_baseStatus, BNR_BS_SHUTTER_STATUS, 6198);
    BnrPutU32(m_baseStatus, BNR_BS_TRANSPORT_STATUS, 6203);
    BnrPutU32(m_systemStatus, BNR_SS_BILL_STORAGE_STATUS, 3);
    BnrPutU32(m_systemStatus, BNR_SS_CASH_TYPE_STATUS, 1);
}

// Stops the thread before closing what it uses. The flag is set under the lock so that a thread
// about to wait on m_changed can't miss it.
BnrSimulator::~BnrSimulator()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStopping = true;
        m_changed.notify_all();
    }
    // The notification ends a held call or reply, the pipe ends a poll; the thread may be in
    // either.
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, since the thread polls and writes these descriptors without the lock.
    for (int fd : {m_listenFd, m_clientFd, m_wakeFds[0], m_wakeFds[1]})
    {
        if (fd >= 0)
            ::close(fd);
    }
    if (m_listenFd >= 0)
        ::unlink(m_strSocketPath.c_str());
}

// Binds the socket and starts the thread last, when every descriptor it polls exists. A false
// result means that no thread runs.
bool BnrSimulator::Start()
{
    sockaddr_un address;
    std::memset(&address, 0, sizeof(address));
    // A path as long as sun_path is refused too, because the copy below relies on the zeroed rest
    // of the field for its closing NUL.
    if (m_strSocketPath.empty() || m_strSocketPath.size() >= sizeof(address.sun_path))
    {
        std::fprintf(stderr, "bnrsim: socket path '%s' is empty or too long\n", m_strSocketPath.c_str());
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_strSocketPath.c_str(), m_strSocketPath.size());
    ::unlink(m_strSocketPath.c_str());
    // The path was unlinked just before because bind fails when a socket file from an earlier run
    // is still there.
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The pipe doesn't block at either end: the drain loop in Serve must stop at an empty pipe,
    // and Wake must not wait on a full one.
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listenFd, 4) != 0 || ::pipe2(m_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        std::fprintf(stderr, "bnrsim: cannot listen on '%s': %s\n", m_strSocketPath.c_str(), std::strerror(errno));
        return false;
    }
    m_thread = std::thread(&BnrSimulator::Serve, this);
    return true;
}

// Holds a request before it is executed: nothing is booked or journaled yet, and as the serving
// thread itself waits, no event goes out either. Switching it off lets the waiting request go on.
void BnrSimulator::HoldCalls(BnrSim::CallCode eCall, bool bHold)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_heldCalls[eCall] = bHold;
    m_changed.notify_all();
}

// Holds a request after it was executed and journaled, with only the reply kept back. Events still
// go out meanwhile, see HoldReply.
void BnrSimulator::HoldReplies(BnrSim::CallCode eCall, bool bHold)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_heldReplies[eCall] = bHold;
    m_changed.notify_all();
}

// True for a held call and for a held reply, as both set the same flag; false when the timeout
// passes first. The wait gives up the lock, so the serving thread can reach the hold.
bool BnrSimulator::WaitForHeldCall(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_bCallHeld; });
}

// Poll can't wait on a condition variable, so a byte in the pipe tells Serve to compute its
// timeout again.
void BnrSimulator::Wake()
{
    if (m_wakeFds[1] >= 0)
    {
        const char ch = 1;
        // A full pipe already holds a wake-up.
        (void)!::write(m_wakeFds[1], &ch, 1);
    }
}

// Each round works out the wait, polls without the lock, handles a new connection or one request,
// then sends what is due. As one thread does all the writing, replies and events can't mix on the
// socket.
void BnrSimulator::Serve()
{
    for (;;)
    {
        // Stays -1, a poll without limit, when nothing is scheduled; Wake then ends it.
        int nTimeoutMs = -1;
        int clientFd = -1;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_bStopping)
                return;
            clientFd = m_clientFd;
            const auto now = std::chrono::steady_clock::now();
            for (const ScheduledEvent& event : m_scheduled)
            {
                // The cast drops fractions, so 1 ms is added: an event due in 2.7 ms gives a wait
                // of 3, where 2 would wake too early and poll again with 0. An overdue event gives
                // 0.
                const long long llWait =
                    std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(event.due - now).count() + 1);
                // The cap keeps the value within an int; a longer wait just takes several rounds.
                if (nTimeoutMs < 0 || llWait < nTimeoutMs)
                    nTimeoutMs = static_cast<int>(std::min<long long>(llWait, 60000));
            }
        }
        // The client comes last so that a count of 2 leaves it out when none is connected.
        pollfd fds[3] = {{m_wakeFds[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}, {clientFd, POLLIN, 0}};
        const int nReady = ::poll(fds, clientFd >= 0 ? 3 : 2, nTimeoutMs);
        // After an interrupted poll the revents are still the zeros set above, so the round only
        // sends due events.
        if (nReady < 0 && errno != EINTR)
            return;
        // All wake-up bytes are read at once; one left over would make the next poll return
        // immediately.
        if (fds[0].revents != 0)
        {
            char buffer[64];
            while (::read(m_wakeFds[0], buffer, sizeof(buffer)) > 0)
            {
            }
        }
        if (fds[1].revents & POLLIN)
        {
            const int newFd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (newFd >= 0)
            {
                std::lock_guard<std::mutex> lock(m_lock);
                // The newest connection replaces the old one. The local clientFd is stale from
                // here on, hence the fresh round before anything is read.
                if (m_clientFd >= 0)
                    ::close(m_clientFd);
                m_clientFd = newFd;
                ++m_nConnections;
                m_changed.notify_all();
                continue;
            }
        }
        // Any event counts, a hang-up included, because the read then fails and leads to the
        // cleanup below.
        if (clientFd >= 0 && fds[2].revents != 0)
        {
            BnrSim::Message request;
            if (BnrSim::ReadMessage(clientFd, request) && request.nKind == BnrSim::KIND_REQUEST)
                HandleRequest(request);
            else
            {
                // The client went away or sent garbage: the recycler keeps its state.
                std::lock_guard<std::mutex> lock(m_lock);
                // Marks the client as gone with -1, the value ClientConnected and WaitForNoClient
                // look for, and the notification wakes the latter.
                if (m_clientFd == clientFd)
                {
                    ::close(m_clientFd);
                    m_clientFd = -1;
                }
                m_changed.notify_all();
            }
        }
        // Events that are due go out in the order they were queued.
        std::vector<BnrSim::Message> due;
        {
            // This comes after HandleRequest has written its reply, so the client gets an
            // operation's id before its completion even with no delay. Only a held reply turns
            // this round.
            std::lock_guard<std::mutex> lock(m_lock);
            due = TakeDueEvents();
            clientFd = m_clientFd;
        }
        for (const BnrSim::Message& message : due)
        {
            // Without a client the due events are dropped, not kept for the next connection.
            if (clientFd >= 0)
                BnrSim::WriteMessage(clientFd, message);
        }
    }
}

// Takes a request through its fixed stages: an optional hold, execution, the journal, an optional
// hold of the reply, then the write. A refused or scripted call is journaled like one that
// succeeded.
void BnrSimulator::HandleRequest(const BnrSim::Message& request)
{
    BnrSim::Message reply;
    reply.nKind = BnrSim::KIND_REPLY;
    reply.nSequence = request.nSequence;
    reply.nCode = request.nCode;
    int clientFd = -1;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_heldCalls[request.nCode])
        {
            m_bCallHeld = true;
            m_changed.notify_all();
            // The wait releases the lock, so other threads can still read and change the
            // simulator. Stopping ends it too, or the destructor's join would hang.
            m_changed.wait(lock, [&] { return !m_heldCalls[request.nCode] || m_bStopping; });
            m_bCallHeld = false;
        }
        // Execute fills a body of its own because the result must stand first in the payload: a
        // query's reply is the result and then the record, other replies hold the result alone.
        BnrSim::Message body;
        const int32_t nResult = Execute(request, body);
        reply.AddU32(static_cast<uint32_t>(nResult));
        reply.payload.insert(reply.payload.end(), body.payload.begin(), body.payload.end());
        m_journal.push_back({BnrSim::CallName(request.nCode), nResult});
        m_lastRequests[request.nCode] = request.payload;
        // A malformed request gets this far as well, so the size is checked before the name and
        // the flag behind it are read.
        if (request.nCode == BnrSim::CALL_EMPTY && request.payload.size() >= BNR_PCU_NAME_SIZE + 4)
        {
            const std::string strUnit = UnitName(reinterpret_cast<const char*>(request.payload.data()));
            m_emptyRequests.push_back({strUnit, BnrGetU32(request.payload.data(), BNR_PCU_NAME_SIZE) != 0, nResult});
        }
        // Wakes WaitForCalls before the reply is written, so a waiter may see the call earlier
        // than the client sees its answer.
        m_changed.notify_all();
        if (m_heldReplies[request.nCode])
            HoldReply(request.nCode, lock);
        // Copied under the lock and used after it, so that a slow client doesn't block the other
        // methods.
        clientFd = m_clientFd;
    }
    if (clientFd >= 0)
        BnrSim::WriteMessage(clientFd, reply);
}

// Keeps the reply back while events go on flowing, so a completion can reach the client before the
// reply that names its id. The caller's lock is held on entry and on return, but released for each
// write and wait.
void BnrSimulator::HoldReply(uint32_t nCode, std::unique_lock<std::mutex>& lock)
{
    m_bCallHeld = true;
    m_changed.notify_all();
    while (m_heldReplies[nCode] && !m_bStopping)
    {
        std::vector<BnrSim::Message> due = TakeDueEvents();
        if (!due.empty())
        {
            const int clientFd = m_clientFd;
            lock.unlock();
            for (const BnrSim::Message& message : due)
            {
                if (clientFd >= 0)
                    BnrSim::WriteMessage(clientFd, message);
            }
            // Starts over after the unlocked writes, since the hold may have ended or new events
            // may have come meanwhile.
            lock.lock();
            continue;
        }
        // With nothing scheduled, only a notification can end the wait: a new event, a changed
        // hold or the stop.
        if (m_scheduled.empty())
        {
            m_changed.wait(lock);
            continue;
        }
        // The front of the queue need not be due first: a completion delayed by 500 ms may stand
        // before a status event that has no delay.
        auto next = m_scheduled.front().due;
        for (const ScheduledEvent& event : m_scheduled)
            next = std::min(next, event.due);
        m_changed.wait_until(lock, next);
    }
    m_bCallHeld = false;
}

// Removes and returns the events due now; the caller holds the lock and sends them after releasing
// it. One that isn't due stays in place without holding back those behind it.
std::vector<BnrSim::Message> BnrSimulator::TakeDueEvents()
{
    std::vector<BnrSim::Message> due;
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();)
    {
        if (it->due <= now)
        {
            due.push_back(std::move(it->message));
            it = m_scheduled.erase(it);
        }
        else
            ++it;
    }
    return due;
}

// Chooses the answer in three steps: a scripted result, then an overridden record, then the
// simulated recycler. A scripted result skips everything else, so it changes no stock and queues
// no completion, even if it looks like an id.
int32_t BnrSimulator::Execute(const BnrSim::Message& request, BnrSim::Message& reply)
{
    auto itScripted = m_scriptedResults.find(request.nCode);
    if (itScripted != m_scriptedResults.end() && !itScripted->second.empty())
    {
        const int32_t nResult = itScripted->second.front();
        itScripted->second.pop_front();
        return nResult;
    }
    // Unlike a scripted result, an override isn't used up, and it is returned without checking the
    // request's size.
    auto itRecord = m_overriddenRecords.find(request.nCode);
    if (itRecord != m_overriddenRecords.end())
    {
        reply.AddBytes(itRecord->second.data(), itRecord->second.size());
        return 0;
    }
    BnrSim::PayloadReader reader(request.payload);
    switch (request.nCode)
    {
    case BnrSim::CALL_OPEN:
        m_bOpened = true;
        return 0;
    case BnrSim::CALL_CLOSE:
        m_bOpened = false;
        return 0;
    // Only the length of the 64-bit time is checked; the value is not used.
    case BnrSim::CALL_SET_DATE_TIME:
        return reader.Left() == 8 ? 0 : -XFS_E_PARAMETER_INVALID;
    case BnrSim::CALL_RESET:
        // A reset ends an open cash-in; the notes stay where they were booked.
        return StartOperation(XFS_O_CDR_RESET, [this] {
            m_bCashInOpen = false;
            m_bAcceptorEnabled = false;
        });
    case BnrSim::CALL_CANCEL:
        return CancelCashIn();
    case BnrSim::CALL_CASH_IN_START:
        if (m_bCashInOpen)
            return -XFS_E_CDR_CASHIN_ACTIVE;
        // These changes apply at once, even if the completion is delayed or withheld, so a cash-in
        // request right after this one is accepted.
        return StartOperation(XFS_O_CDR_CASH_IN_START, [this] {
            m_cashInItems.clear();
            m_ulCashInAmount = 0;
            m_bCashInOpen = true;
        });
    case BnrSim::CALL_CASH_IN:
        return StartCashIn(reader);
    case BnrSim::CALL_CASH_IN_END:
        return EndCashIn();
    case BnrSim::CALL_DISPENSE:
        return Dispense(reader);
    case BnrSim::CALL_PRESENT:
    {
        // Notes in the outlet: the present completes once the customer takes them.
        if (m_ulNotesInOutlet == 0 || !m_scriptedCompletions[XFS_O_CDR_PRESENT].empty())
            return StartOperation(XFS_O_CDR_PRESENT);
        // No completion is queued here; the id waits in m_presentsWaiting until TakeCash. A
        // scripted completion goes the other way and ends the present without anyone taking the
        // notes.
        const int32_t nId = m_nNextId++;
        QueueStatus(XFS_S_CDR_CASH_AVAILABLE, 0, 0, false, 0);
        m_presentsWaiting.push_back(nId);
        return nId;
    }
    case BnrSim::CALL_EMPTY:
        return Empty(reader);
    case BnrSim::CALL_PARK:
        return StartOperation(BNRXFS_O_CDR_PARK);
    case BnrSim::CALL_GET_SYSTEM_STATUS:
        // Queries carry the caller's whole record, since its capacity fields limit the answer. The
        // exact size is checked here because the fill methods ignore the result of their read.
        if (reader.Left() != BNR_SYSTEM_STATUS_SIZE)
            return -XFS_E_PARAMETER_INVALID;
        FillSystemStatus(reader, reply);
        return 0;
    case BnrSim::CALL_GET_STATUS:
        if (reader.Left() != BNR_BASE_STATUS_SIZE)
            return -XFS_E_PARAMETER_INVALID;
        reply.AddBytes(m_baseStatus, sizeof(m_baseStatus));
        return 0;
    case BnrSim::CALL_QUERY_CASH_UNIT:
        if (reader.Left() != BNR_CASH_UNIT_SIZE)
            return -XFS_E_PARAMETER_INVALID;
        FillCashUnits(reader, reply);
        return 0;
    case BnrSim::CALL_QUERY_DENOMINATIONS:
        if (reader.Left() != BNR_DENOMINATION_LIST_SIZE)
            return -XFS_E_PARAMETER_INVALID;
        FillDenominations(reader, reply);
        return 0;
    case BnrSim::CALL_UPDATE_CASH_UNIT:
        return UpdateCashUnit(reader);
    default:
        return -XFS_E_NOT_SUPPORTED;
    }
}

// Starts an operation that ends by itself and returns its id, even when a scripted failure is
// waiting. With a reset scripted to fail with 1025, the client still gets an id, then a completion
// with 1025, and onSuccess is skipped, so an open cash-in stays open.
int32_t BnrSimulator::StartOperation(int32_t nOperationId, const std::function<void()>& onSuccess)
{
    const int32_t nId = m_nNextId++;
    int32_t nExtended = 0;
    const int32_t nResult = NextCompletionResult(nOperationId, nExtended);
    QueueCompletion(nId, nOperationId, nResult, nExtended, {});
    if (nResult == 0 && onSuccess)
        onSuccess();
    return nId;
}

// Uses up one scripted outcome for this operation, oldest first; with none left the operation
// succeeds. Results here are 0 or a positive code, unlike the negative results of calls that don't
// start.
int32_t BnrSimulator::NextCompletionResult(int32_t nOperationId, int32_t& nExtended)
{
    auto& queue = m_scriptedCompletions[nOperationId];
    if (queue.empty())
    {
        nExtended = 0;
        return 0;
    }
    const int32_t nResult = queue.front().first;
    nExtended = queue.front().second;
    queue.pop_front();
    return nResult;
}

// Enables the acceptor and queues no completion, as a cash-in runs until StopAcceptor, a cancel or
// the cash-in end. The limit and the currency must be present but are not applied.
int32_t BnrSimulator::StartCashIn(BnrSim::PayloadReader& reader)
{
    uint32_t ulLimit = 0;
    char currency[4] = {};
    if (!reader.U32(ulLimit) || !reader.Bytes(currency, sizeof(currency)) || reader.Left() != 0)
        return -XFS_E_PARAMETER_INVALID;
    if (!m_bCashInOpen)
        return -XFS_E_CDR_NO_CASHIN_STARTED;
    if (m_bAcceptorEnabled)
        return -XFS_E_ILLEGAL;
    m_bAcceptorEnabled = true;
    // Kept because each note event and the later completion must carry this id.
    m_nCashInId = m_nNextId++;
    return m_nCashInId;
}

// Two ids are in play: if the cash-in has id 7, the cancel returns 8, but the completion with
// XFS_E_CANCELLED is for 7. The cash-in stays open, so it can be continued or ended.
int32_t BnrSimulator::CancelCashIn()
{
    // With nothing to stop no completion will come: it says so.
    if (!m_bAcceptorEnabled)
        return 0;
    const int32_t nId = m_nNextId++;
    m_bAcceptorEnabled = false;
    QueueCompletion(m_nCashInId, XFS_O_CDR_CASH_IN, XFS_E_CANCELLED, 0, {});
    return nId;
}

int32_t BnrSimulator::EndCashIn()
{
    if (!m_bCashInOpen)
        return -XFS_E_CDR_NO_CASHIN_STARTED;
    const int32_t nId = m_nNextId++;
    int32_t nExtended = 0;
    int32_t nResult = NextCompletionResult(XFS_O_CDR_CASH_IN_END, nExtended);
    // A scripted failure leaves the cash-in and its acceptor as they were, so the end can be
    // requested again.
    if (nResult != 0)
    {
        QueueCompletion(nId, XFS_O_CDR_CASH_IN_END, nResult, nExtended, {});
        return nId;
    }
    // A running acceptor is completed first, so that the client sees the cash-in finish before its
    // end.
    if (m_bAcceptorEnabled)
    {
        m_bAcceptorEnabled = false;
        QueueCompletion(m_nCashInId, XFS_O_CDR_CASH_IN, 0, 0, {});
    }
    m_bCashInOpen = false;
    // Reports the notes since the cash-in start, over all acceptor runs. The sums are cleared only
    // by the next start.
    QueueCompletion(nId, XFS_O_CDR_CASH_IN_END, 0, 0, CashOrder(m_cashInItems, m_ulCashInAmount));
    return nId;
}

// Plans the payment first and books it afterwards, so a refused dispense leaves the stock as it
// was. For 3700 from well-filled recyclers the plan is one 2000, one 1000, one 500 and two 100.
int32_t BnrSimulator::Dispense(BnrSim::PayloadReader& reader)
{
    unsigned char request[BNR_DISPENSE_REQUEST_SIZE];
    if (!reader.Bytes(request, sizeof(request)) || reader.Left() != 0)
        return -XFS_E_PARAMETER_INVALID;
    const int32_t nId = m_nNextId++;
    int32_t nExtended = 0;
    int32_t nResult = NextCompletionResult(XFS_O_CDR_DISPENSE, nExtended);
    // The notes come from the recyclers, largest value first.
    const uint32_t ulAmount = BnrGetU32(request, BNR_DR_AMOUNT);
    // A scripted partial dispense pays part of the amount before it fails.
    bool bPartial = false;
    uint32_t ulTarget = ulAmount;
    // A partial dispense replaces a scripted completion's result, though that entry is used up as
    // well. For 5000 with a paid amount of 2000, the notes for 2000 leave and the completion
    // carries the scripted result. The paid amount can't exceed the request.
    if (!m_partialDispenses.empty())
    {
        nResult = m_partialDispenses.front().first;
        ulTarget = std::min(ulAmount, m_partialDispenses.front().second);
        m_partialDispenses.pop_front();
        bPartial = true;
    }
    std::map<int, uint32_t> items;
    uint32_t ulLeft = ulTarget;
    std::vector<size_t> order;
    for (size_t n = 0; n < m_logical.size(); ++n)
    {
        // Only units in recyclers take part; notes in the cash box and the loader are not paid
        // out.
        if (m_physical[m_logical[n].nPhysical].ulValue != 0)
            order.push_back(n);
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_logical[a].ulValue > m_logical[b].ulValue; });
    for (size_t n : order)
    {
        const LogicalUnit& unit = m_logical[n];
        const uint32_t ulHeld = m_physical[unit.nPhysical].notes[unit.ulValue];
        // Limited by the stock and by what is still owed: with 3700 left, 3700 / 2000 allows one
        // note even if sixty are there.
        const uint32_t ulTake = std::min(ulHeld, ulLeft / unit.ulValue);
        if (ulTake > 0)
        {
            items[static_cast<int>(n)] = ulTake;
            ulLeft -= ulTake * unit.ulValue;
        }
    }
    // A rest that the stock can't cover, or an amount of 0, fails the whole dispense.
    if (!bPartial && nResult == 0 && (ulLeft != 0 || ulAmount == 0))
        nResult = XFS_E_CDR_NOT_DISPENSABLE;
    // A partial dispense goes on in spite of its failure, because its notes do leave and must be
    // booked and reported.
    if (nResult != 0 && !bPartial)
    {
        QueueCompletion(nId, XFS_O_CDR_DISPENSE, nResult, nExtended, {});
        return nId;
    }
    for (const auto& item : items)
    {
        LogicalUnit& unit = m_logical[static_cast<size_t>(item.first)];
        PhysicalUnit& physical = m_physical[unit.nPhysical];
        physical.notes[unit.ulValue] -= item.second;
        // Counter 1 is the dispensed count; the ledger gets one entry for each note.
        unit.counters[1] += item.second;
        for (uint32_t n = 0; n < item.second; ++n)
            m_ledger.push_back({"paid", unit.ulValue, physical.strName});
        // A later present waits for the customer as long as this isn't 0.
        m_ulNotesInOutlet += item.second;
    }
    // The amount is what was really paid: a target of 2050 with 50 left over reports 2000.
    QueueCompletion(nId, XFS_O_CDR_DISPENSE, nResult, nExtended, CashOrder(items, ulTarget - ulLeft));
    return nId;
}

// Moves a unit's notes to the cash box, either all of them or down to its low threshold. The stock
// changes at once, while the completion follows the usual delay.
int32_t BnrSimulator::Empty(BnrSim::PayloadReader& reader)
{
    char name[BNR_PCU_NAME_SIZE];
    uint32_t ulToFloat = 0;
    if (!reader.Bytes(name, sizeof(name)) || !reader.U32(ulToFloat) || reader.Left() != 0)
        return -XFS_E_PARAMETER_INVALID;
    const size_t nPhysical = PhysicalIndex(UnitName(name));
    // PhysicalIndex returns the list's size for an unknown name, so that test must come before the
    // index is used.
    if (nPhysical == m_physical.size() || m_physical[nPhysical].strName == "CB" || m_physical[nPhysical].strName == "BU")
        return -XFS_E_CDR_INVALID_CASH_UNIT;
    const int32_t nId = m_nNextId++;
    int32_t nExtended = 0;
    int32_t nResult = NextCompletionResult(XFS_O_CDR_EMPTY, nExtended);
    if (nResult == 0)
    {
        PhysicalUnit& unit = m_physical[nPhysical];
        for (auto& held : unit.notes)
        {
            // The float applies to each value: with a low threshold of 20, a stock of 45 keeps 20
            // and moves 25, and a stock of 12 stays whole.
            const uint32_t ulKeep = ulToFloat ? std::min(held.second, unit.ulLowThreshold) : 0;
            for (uint32_t n = ulKeep; n < held.second; ++n)
                m_ledger.push_back({"emptied", held.first, unit.strName});
            // The cash box was refused as a source above, so this can't insert into the map being
            // walked.
            m_physical[0].notes[held.first] += held.second - ulKeep;
            held.second = ulKeep;
        }
    }
    QueueCompletion(nId, XFS_O_CDR_EMPTY, nResult, nExtended, {});
    return nId;
}

// Takes over counts, counters and thresholds from a record the client queried and changed. Entries
// are matched by position, the order in which FillCashUnits lists them; their numbers, names and
// values are not read.
int32_t BnrSimulator::UpdateCashUnit(BnrSim::PayloadReader& reader)
{
    uint32_t ulTransportCount = 0;
    std::vector<unsigned char> logical(BNR_LOGICAL_LIST_SIZE);
    std::vector<unsigned char> physical(BNR_PHYSICAL_LIST_SIZE);
    // The whole payload is checked before anything is stored, so a request of the wrong length
    // changes nothing.
    if (!reader.U32(ulTransportCount) || !reader.Bytes(logical.data(), logical.size()) ||
        !reader.Bytes(physical.data(), physical.size()) || reader.Left() != 0)
        return -XFS_E_PARAMETER_INVALID;
    m_ulTransportCount = ulTransportCount;
    // The size comes from the client and is capped to keep the loop inside the buffer.
    const uint32_t ulPhysicalSize = std::min<uint32_t>(BnrGetU32(physical.data(), BNR_LIST_SIZE), BNR_PHYSICAL_CAPACITY);
    for (uint32_t n = 0; n < ulPhysicalSize && n < m_physical.size(); ++n)
    {
        const size_t nAt = BNR_LIST_ENTRIES + n * BNR_PHYSICAL_ENTRY_SIZE;
        m_physical[n].ulLowThreshold = BnrGetU32(physical.data(), nAt + BNR_PCU_LOW_THRESHOLD);
        m_physical[n].ulHighThreshold = BnrGetU32(physical.data(), nAt + BNR_PCU_HIGH_THRESHOLD);
    }
    // A count written back is what staff found in the unit: the difference is booked.
    const uint32_t ulLogicalSize = std::min<uint32_t>(BnrGetU32(logical.data(), BNR_LIST_SIZE), BNR_LOGICAL_CAPACITY);
    for (uint32_t n = 0; n < ulLogicalSize && n < m_logical.size(); ++n)
    {
        const size_t nAt = BNR_LIST_ENTRIES + n * BNR_LOGICAL_ENTRY_SIZE;
        LogicalUnit& unit = m_logical[n];
        PhysicalUnit& holder = m_physical[unit.nPhysical];
        uint32_t& ulHeld = holder.notes[unit.ulValue];
        const uint32_t ulCount = BnrGetU32(logical.data(), nAt + BNR_LCU_COUNT);
        // At most one of the two loops runs: 10 held and 7 written back books three notes as
        // removed, 7 held and 10 written back books three as added.
        for (uint32_t k = ulCount; k < ulHeld; ++k)
            m_ledger.push_back({"removed", unit.ulValue, holder.strName});
        for (uint32_t k = ulHeld; k < ulCount; ++k)
            m_ledger.push_back({"added", unit.ulValue, holder.strName});
        ulHeld = ulCount;
        for (int c = 0; c < BNR_LCU_COUNTER_COUNT; ++c)
            unit.counters[c] = BnrGetU32(logical.data(), nAt + BNR_LCU_COUNTERS + 4 * c);
    }
    return 0;
}

// Takes only the module capacity from the caller's record and fills the rest from the stored
// status. The capacity is read first because the copy overwrites it.
void BnrSimulator::FillSystemStatus(BnrSim::PayloadReader& reader, BnrSim::Message& reply) const
{
    unsigned char record[BNR_SYSTEM_STATUS_SIZE];
    reader.Bytes(record, sizeof(record));
    const uint32_t ulCapacity = std::min<uint32_t>(BnrGetU32(record, BNR_SS_MODULE_MAX_SIZE), BNR_SS_MODULE_CAPACITY);
    std::memcpy(record, m_systemStatus, sizeof(record));
    // The stored size can be set to anything through SetSystemStatusField, so it is capped before
    // it is used in an offset.
    const uint32_t ulSize = std::min(BnrGetU32(m_systemStatus, BNR_SS_MODULE_SIZE), ulCapacity);
    BnrPutU32(record, BNR_SS_MODULE_MAX_SIZE, ulCapacity);
    BnrPutU32(record, BNR_SS_MODULE_SIZE, ulSize);
    // Blanks the entries beyond the size. The list ends with the record, 28 + 13 * 32 = 444, so
    // the size must not exceed 13 here.
    std::memset(record + BNR_SS_MODULES + ulSize * BNR_SS_MODULE_ENTRY_SIZE, 0,
                (BNR_SS_MODULE_CAPACITY - ulSize) * BNR_SS_MODULE_ENTRY_SIZE);
    reply.AddBytes(record, sizeof(record));
}

// Answers with a fresh record in which each list is cut to the caller's capacity. Unit counts are
// not stored but summed from the notes.
void BnrSimulator::FillCashUnits(BnrSim::PayloadReader& reader, BnrSim::Message& reply) const
{
    std::vector<unsigned char> record(BNR_CASH_UNIT_SIZE);
    reader.Bytes(record.data(), record.size());
    const uint32_t ulLogicalCapacity =
        std::min<uint32_t>(BnrGetU32(record.data(), BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE), BNR_LOGICAL_CAPACITY);
    const uint32_t ulPhysicalCapacity =
        std::min<uint32_t>(BnrGetU32(record.data(), BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE), BNR_PHYSICAL_CAPACITY);
    // Both capacities have been read by now; they are written back with the lists, capped to what
    // the record can hold.
    std::fill(record.begin(), record.end(), 0);
    unsigned char* p = record.data();
    BnrPutU32(p, BNR_CU_TRANSPORT_COUNT, m_ulTransportCount);
    const uint32_t ulPhysicalSize = std::min<uint32_t>(static_cast<uint32_t>(m_physical.size()), ulPhysicalCapacity);
    BnrPutU32(p, BNR_CU_PHYSICAL_LIST + BNR_LIST_MAX_SIZE, ulPhysicalCapacity);
    BnrPutU32(p, BNR_CU_PHYSICAL_LIST + BNR_LIST_SIZE, ulPhysicalSize);
    for (uint32_t n = 0; n < ulPhysicalSize; ++n)
    {
        const PhysicalUnit& unit = m_physical[n];
        const size_t nAt = BnrPhysicalUnitOffset(n);
        const uint32_t ulCount = UnitCount(n);
        PutText(p, nAt + BNR_PCU_NAME, unit.strName, BNR_PCU_NAME_SIZE);
        BnrPutU32(p, nAt + BNR_PCU_COUNT, ulCount);
        BnrPutU32(p, nAt + BNR_PCU_STATUS, XFS_C_CDR_LCU_OK);
        uint32_t ulThreshold = XFS_S_BIN_OK;
        // With a high threshold of 60 and a low one of 5, 60 notes are full, 30 ok, 5 low and 0
        // empty. With a low threshold of 0 an empty unit counts as ok.
        if (unit.ulCapacity > 0 && ulCount >= unit.ulHighThreshold)
            ulThreshold = XFS_S_BIN_FULL;
        else if (unit.ulLowThreshold > 0 && ulCount <= unit.ulLowThreshold)
            ulThreshold = ulCount == 0 ? XFS_S_BIN_EMPTY : XFS_S_BIN_LOW;
        BnrPutU32(p, nAt + BNR_PCU_THRESHOLD_STATUS, ulThreshold);
        BnrPutU32(p, nAt + BNR_PCU_LOW_THRESHOLD, unit.ulLowThreshold);
        BnrPutU32(p, nAt + BNR_PCU_HIGH_THRESHOLD, unit.ulHighThreshold);
        BnrPutU32(p, nAt + BNR_PCU_CAPACITY, unit.ulCapacity);
    }
    const uint32_t ulLogicalSize = std::min<uint32_t>(static_cast<uint32_t>(m_logical.size()), ulLogicalCapacity);
    BnrPutU32(p, BNR_CU_LOGICAL_LIST + BNR_LIST_MAX_SIZE, ulLogicalCapacity);
    BnrPutU32(p, BNR_CU_LOGICAL_LIST + BNR_LIST_SIZE, ulLogicalSize);
    for (uint32_t n = 0; n < ulLogicalSize; ++n)
    {
        const LogicalUnit& unit = m_logical[n];
        const size_t nAt = BnrLogicalUnitOffset(n);
        // Uses find because this method is const and a value not seen before has no entry yet;
        // such a unit counts 0.
        const auto itHeld = m_physical[unit.nPhysical].notes.find(unit.ulValue);
        const uint32_t ulCount = itHeld == m_physical[unit.nPhysical].notes.end() ? 0 : itHeld->second;
        BnrPutU32(p, nAt + BNR_LCU_NUMBER, n + 1);
        BnrPutU32(p, nAt + BNR_LCU_VALUE, unit.ulValue);
        BnrPutU32(p, nAt + BNR_LCU_COUNT, ulCount);
        BnrPutU32(p, nAt + BNR_LCU_STATUS, XFS_C_CDR_LCU_OK);
        for (int c = 0; c < BNR_LCU_COUNTER_COUNT; ++c)
            BnrPutU32(p, nAt + BNR_LCU_COUNTERS + 4 * c, unit.counters[c]);
        // The link is a 1-based position, or 0 when the physical unit was cut off: with room for
        // two physical units, those of the cash box keep 1 and those of RE3 get 0.
        BnrPutU32(p, nAt + BNR_LCU_PHYSICAL_NUMBER, unit.nPhysical < ulPhysicalSize ? static_cast<uint32_t>(unit.nPhysical + 1) : 0);
        BnrPutU32(p, nAt + BNR_LCU_CU_KIND,
                  m_physical[unit.nPhysical].ulValue != 0 ? XFS_C_CDR_LCU_RECYCLE : XFS_C_CDR_LCU_DEPOSIT);
        PutText(p, nAt + BNR_LCU_CURRENCY, m_strCurrency, 4);
    }
    reply.AddBytes(record.data(), record.size());
}

// Works like the other queries: the capacity is read before the record is cleared, and a smaller
// list gets the first values only. A capacity of 0 gives an empty list.
void BnrSimulator::FillDenominations(BnrSim::PayloadReader& reader, BnrSim::Message& reply) const
{
    unsigned char record[BNR_DENOMINATION_LIST_SIZE];
    reader.Bytes(record, sizeof(record));
    const uint32_t ulCapacity = std::min<uint32_t>(BnrGetU32(record, BNR_DL_MAX_SIZE), BNR_DL_CAPACITY);
    std::memset(record, 0, sizeof(record));
    const uint32_t ulSize = std::min<uint32_t>(static_cast<uint32_t>(m_denominations.size()), ulCapacity);
    BnrPutU32(record, BNR_DL_MAX_SIZE, ulCapacity);
    BnrPutU32(record, BNR_DL_SIZE, ulSize);
    for (uint32_t n = 0; n < ulSize; ++n)
    {
        const size_t nAt = BNR_DL_ENTRIES + n * BNR_DL_ENTRY_SIZE;
        PutText(record, nAt + BNR_DE_CURRENCY, m_strCurrency, 4);
        BnrPutU32(record, nAt + BNR_DE_VALUE, m_denominations[n]);
    }
    reply.AddBytes(record, sizeof(record));
}

// Every event passes here with the lock held. Completions get the set delay or are withheld; other
// events are due at once and may overtake them.
void BnrSimulator::QueueEvent(BnrSim::Message message, bool bCompletion)
{
    message.nKind = BnrSim::KIND_EVENT;
    if (bCompletion && m_bWithhold)
    {
        m_withheld.push_back(std::move(message));
        return;
    }
    const auto delay = bCompletion ? m_completionDelay : std::chrono::milliseconds(0);
    m_scheduled.push_back({std::chrono::steady_clock::now() + delay, std::move(message), bCompletion});
    // Two signals because the serving thread may be waiting in HoldReply or in poll.
    m_changed.notify_all();
    Wake();
}

// The data length is sent even when it is 0, so the receiver can tell an operation without result
// data.
void BnrSimulator::QueueCompletion(int32_t nId, int32_t nOperationId, int32_t nResult, int32_t nExtendedResult,
                                   const std::vector<unsigned char>& data)
{
    BnrSim::Message message;
    message.nCode = BnrSim::EVENT_OPERATION_COMPLETE;
    for (int32_t nValue : {nId, nOperationId, nResult, nExtendedResult})
        message.AddU32(static_cast<uint32_t>(nValue));
    message.AddU32(static_cast<uint32_t>(data.size()));
    message.AddBytes(data.data(), data.size());
    QueueEvent(std::move(message), true);
}

void BnrSimulator::QueueStatus(int32_t nStatus, int32_t nResult, int32_t nExtendedResult, bool bWithDetails,
                               int32_t nDeviceStatus)
{
    BnrSim::Message message;
    message.nCode = BnrSim::EVENT_STATUS;
    for (int32_t nValue : {nStatus, nResult, nExtendedResult})
        message.AddU32(static_cast<uint32_t>(nValue));
    message.AddU32(bWithDetails ? 1 : 0);
    // Sent even when the flag says there are no details, so each status payload has the same 20
    // bytes.
    message.AddU32(static_cast<uint32_t>(nDeviceStatus));
    // Status events that follow a completion (cash available after a present) keep its delay.
    const bool bFollowsCompletion = nStatus == XFS_S_CDR_CASH_AVAILABLE;
    // Cash available is thus withheld together with the completions too, and can't overtake the
    // dispense that came before it.
    QueueEvent(std::move(message), bFollowsCompletion);
}

// Turns 0-based logical indexes into the 1-based numbers of the record, in ascending order. The
// index -1, a note without a logical unit, becomes number 0. Items beyond twenty are left out, but
// the amount stays the full one.
std::vector<unsigned char> BnrSimulator::CashOrder(const std::map<int, uint32_t>& itemsByLogical, uint32_t ulAmount) const
{
    std::vector<unsigned char> order(BNR_CASH_ORDER_SIZE, 0);
    PutText(order.data(), BNR_CO_CURRENCY, m_strCurrency, 4);
    uint32_t ulItems = 0;
    for (const auto& item : itemsByLogical)
    {
        if (ulItems == BNR_CO_ITEM_CAPACITY)
            break;
        const size_t nAt = BNR_CO_ITEMS + ulItems * BNR_CO_ITEM_SIZE;
        BnrPutU32(order.data(), nAt, static_cast<uint32_t>(item.first + 1));
        BnrPutU32(order.data(), nAt + 4, item.second);
        ++ulItems;
    }
    BnrPutU32(order.data(), BNR_CO_ITEM_COUNT, ulItems);
    BnrPutU32(order.data(), BNR_CO_AMOUNT, ulAmount);
    return order;
}

// Returns the list's size, not -1, for an unknown name; callers must compare before they index.
size_t BnrSimulator::PhysicalIndex(const std::string& strName) const
{
    for (size_t n = 0; n < m_physical.size(); ++n)
    {
        if (m_physical[n].strName == strName)
            return n;
    }
    return m_physical.size();
}

// Needs both keys because a value occurs in several units: 100 is in RE3, in the cash box and in
// the loader. Returns -1 when the unit doesn't hold that value.
int BnrSimulator::LogicalIndex(size_t nPhysical, uint32_t ulValue) const
{
    for (size_t n = 0; n < m_logical.size(); ++n)
    {
        if (m_logical[n].nPhysical == nPhysical && m_logical[n].ulValue == ulValue)
            return static_cast<int>(n);
    }
    return -1;
}

// Adds up all values in the unit, as the cash box and the loader hold mixed notes.
uint32_t BnrSimulator::UnitCount(size_t nPhysical) const
{
    uint32_t ulCount = 0;
    for (const auto& held : m_physical[nPhysical].notes)
        ulCount += held.second;
    return ulCount;
}

// Fixes the direct answer of the next nTimes calls, which then don't reach the simulated recycler.
// Repeated scripts for one call queue up behind each other.
void BnrSimulator::ScriptResult(BnrSim::CallCode eCall, int32_t nResult, int nTimes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (int n = 0; n < nTimes; ++n)
        m_scriptedResults[eCall].push_back(nResult);
}

// Lets the call itself start normally and changes only how its operation ends, in contrast to
// ScriptResult.
void BnrSimulator::ScriptCompletion(int32_t nOperationId, int32_t nResult, int32_t nExtendedResult)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_scriptedCompletions[nOperationId].push_back({nResult, nExtendedResult});
}

// Applies to completions queued from now on; those already scheduled keep their time.
void BnrSimulator::SetCompletionDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_completionDelay = delay;
}

// Switching this off affects later completions only. Those already withheld stay until they are
// released or discarded.
void BnrSimulator::WithholdCompletions(bool bWithhold)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bWithhold = bWithhold;
}

// Schedules up to nCount withheld completions, oldest first and without the delay. It also works
// while withholding is still on, so completions can be let out one by one.
void BnrSimulator::ReleaseCompletions(size_t nCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto now = std::chrono::steady_clock::now();
    for (; nCount > 0 && !m_withheld.empty(); --nCount)
    {
        m_scheduled.push_back({now, std::move(m_withheld.front()), true});
        m_withheld.pop_front();
    }
    m_changed.notify_all();
    Wake();
}

// The operations concerned then never report their end to the client.
void BnrSimulator::DiscardWithheldCompletions()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_withheld.clear();
}

// Books a note in a unit, the ledger and the running cash-in, then reports it; false, with nothing
// booked, when no acceptor runs. A 100 goes to RE3 until that is full, while a 200 has no recycler
// and goes to the cash box.
bool BnrSimulator::InsertNote(uint32_t ulValue)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bAcceptorEnabled)
        return false;
    // Its recycler takes it while there is room; otherwise the cash box.
    size_t nPhysical = 0;
    for (size_t n = 0; n < m_physical.size(); ++n)
    {
        // The cash box, the loader and BU have the value 0, so a note of value 0 must be kept from
        // matching them as if they were recyclers.
        if (m_physical[n].ulValue == ulValue && ulValue != 0 && UnitCount(n) < m_physical[n].ulCapacity)
        {
            nPhysical = n;
            break;
        }
    }
    m_physical[nPhysical].notes[ulValue] += 1;
    m_ledger.push_back({"taken", ulValue, m_physical[nPhysical].strName});
    const int nLogical = LogicalIndex(nPhysical, ulValue);
    // A value without a logical unit, such as 300, is still taken into the cash box and the
    // ledger, but no unit counter moves.
    if (nLogical >= 0)
        m_logical[static_cast<size_t>(nLogical)].counters[0] += 1;
    m_cashInItems[nLogical] += 1;
    m_ulCashInAmount += ulValue;

    std::map<int, uint32_t> note;
    // The event holds just this note; the running sums go out with the cash-in end.
    note[nLogical] = 1;
    BnrSim::Message message;
    message.nCode = BnrSim::EVENT_INTERMEDIATE;
    for (int32_t nValue : {m_nCashInId, static_cast<int32_t>(XFS_O_CDR_CASH_IN), 0})
        message.AddU32(static_cast<uint32_t>(nValue));
    const std::vector<unsigned char> order = CashOrder(note, ulValue);
    message.AddU32(static_cast<uint32_t>(order.size()));
    message.AddBytes(order.data(), order.size());
    QueueEvent(std::move(message), false);
    return true;
}

// Reports a refused note under the running cash-in's id and without data. Nothing is booked, so
// neither the stock nor the cash-in amount changes.
bool BnrSimulator::RefuseNote()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bAcceptorEnabled)
        return false;
    BnrSim::Message message;
    message.nCode = BnrSim::EVENT_INTERMEDIATE;
    for (int32_t nValue : {m_nCashInId, static_cast<int32_t>(XFS_O_CDR_CASH_IN), static_cast<int32_t>(XFS_I_CDR_BILL_REFUSED)})
        message.AddU32(static_cast<uint32_t>(nValue));
    message.AddU32(0);
    QueueEvent(std::move(message), false);
    return true;
}

// Each entry serves one dispense, oldest first. An amount the recyclers can't make up exactly pays
// only what they can.
void BnrSimulator::ScriptPartialDispense(int32_t nResult, uint32_t ulPaidAmount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_partialDispenses.push_back({nResult, ulPaidAmount});
}

// Sends an intermediate event with free contents under the running cash-in's id and books nothing.
// Data above the limit is refused, because an event may not carry more.
bool BnrSimulator::SendIntermediate(int32_t nOperationId, int32_t nReason, const std::vector<unsigned char>& data)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bAcceptorEnabled || data.size() > BnrSim::MAX_EVENT_DATA_SIZE)
        return false;
    BnrSim::Message message;
    message.nCode = BnrSim::EVENT_INTERMEDIATE;
    for (int32_t nValue : {m_nCashInId, nOperationId, nReason})
        message.AddU32(static_cast<uint32_t>(nValue));
    message.AddU32(static_cast<uint32_t>(data.size()));
    message.AddBytes(data.data(), data.size());
    QueueEvent(std::move(message), false);
    return true;
}

// Builds an order with just a count and an amount, leaving the currency and the items zero, so the
// count need not match the items. It touches no shared state and takes no lock.
std::vector<unsigned char> BnrSimulator::NoteOrder(uint32_t ulValue, uint32_t ulItems)
{
    std::vector<unsigned char> order(BNR_CASH_ORDER_SIZE, 0);
    BnrPutU32(order.data(), BNR_CO_ITEM_COUNT, ulItems);
    BnrPutU32(order.data(), BNR_CO_AMOUNT, ulValue);
    return order;
}

// Ends the acceptor with result 0, where a cancel gives XFS_E_CANCELLED. The cash-in stays open
// for another run or its end.
bool BnrSimulator::StopAcceptor()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bAcceptorEnabled)
        return false;
    m_bAcceptorEnabled = false;
    QueueCompletion(m_nCashInId, XFS_O_CDR_CASH_IN, 0, 0, {});
    return true;
}

std::vector<BnrSimulator::EmptyRequest> BnrSimulator::EmptyRequests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_emptyRequests;
}

// Returns the raw payload of the latest request with this code. It is empty both when there was no
// such call and when the call has no payload.
std::vector<unsigned char> BnrSimulator::LastRequest(BnrSim::CallCode eCall) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_lastRequests.find(eCall);
    return it == m_lastRequests.end() ? std::vector<unsigned char>() : it->second;
}

// Empties the outlet and completes all waiting presents. The status event is queued first and has
// no delay, so the client learns that the cash was taken before a present completes.
void BnrSimulator::TakeCash()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ulNotesInOutlet = 0;
    QueueStatus(XFS_S_CDR_CASH_TAKEN, 0, 0, false, 0);
    for (int32_t nId : m_presentsWaiting)
        QueueCompletion(nId, XFS_O_CDR_PRESENT, 0, 0, {});
    m_presentsWaiting.clear();
}

// Cash available sent this way still follows the completion delay, as QueueStatus decides that by
// the code.
void BnrSimulator::SendStatus(int32_t nStatus, int32_t nResult, int32_t nExtendedResult, bool bWithDetails,
                              int32_t nDeviceStatus)
{
    std::lock_guard<std::mutex> lock(m_lock);
    QueueStatus(nStatus, nResult, nExtendedResult, bWithDetails, nDeviceStatus);
}

// An offset whose four bytes don't fit is ignored; the last one accepted in the 444 bytes is 440.
void BnrSimulator::SetSystemStatusField(size_t nOffset, uint32_t ulValue)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (nOffset + 4 <= sizeof(m_systemStatus))
        BnrPutU32(m_systemStatus, nOffset, ulValue);
}

void BnrSimulator::SetBaseStatusField(size_t nOffset, uint32_t ulValue)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (nOffset + 4 <= sizeof(m_baseStatus))
        BnrPutU32(m_baseStatus, nOffset, ulValue);
}

// The record is sent as it is, whatever its length, until an empty one removes it. Scripted
// results for the same call still go first.
void BnrSimulator::OverrideRecord(BnrSim::CallCode eQuery, std::vector<unsigned char> record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (record.empty())
        m_overriddenRecords.erase(eQuery);
    else
        m_overriddenRecords[eQuery] = std::move(record);
}

// Puts notes in without a ledger entry and without looking at the capacity. The unit must have a
// logical unit for the value, so RE3 takes 100 and nothing else.
bool BnrSimulator::LoadNotes(const std::string& strUnit, uint32_t ulValue, uint32_t ulCount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const size_t nPhysical = PhysicalIndex(strUnit);
    if (nPhysical == m_physical.size() || LogicalIndex(nPhysical, ulValue) < 0)
        return false;
    m_physical[nPhysical].notes[ulValue] += ulCount;
    return true;
}

std::vector<BnrSimulator::JournalEntry> BnrSimulator::Journal() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_journal;
}

// Restarts the count that WaitForCalls works with. The ledger and the last requests are kept.
void BnrSimulator::ClearJournal()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_journal.clear();
    m_emptyRequests.clear();
}

std::vector<std::string> BnrSimulator::JournalCalls() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> calls;
    for (const JournalEntry& entry : m_journal)
        calls.push_back(entry.strCall);
    return calls;
}

std::vector<BnrSimulator::LedgerEntry> BnrSimulator::Ledger() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ledger;
}

// An unknown unit and a value the unit has not held both give 0.
uint32_t BnrSimulator::NotesIn(const std::string& strUnit, uint32_t ulValue) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const size_t nPhysical = PhysicalIndex(strUnit);
    if (nPhysical == m_physical.size())
        return 0;
    const auto itHeld = m_physical[nPhysical].notes.find(ulValue);
    return itHeld == m_physical[nPhysical].notes.end() ? 0 : itHeld->second;
}

bool BnrSimulator::CashInOpen() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bCashInOpen;
}

bool BnrSimulator::AcceptorEnabled() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bAcceptorEnabled;
}

bool BnrSimulator::ClientConnected() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_clientFd >= 0;
}

// Counts every connection accepted so far and doesn't go down when a client leaves, so it shows
// reconnects.
int BnrSimulator::ConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nConnections;
}

// Counts all entries of that name since the journal was last cleared, earlier and refused calls
// included. Enough calls already journaled, or an nCount of 0, return true at once.
bool BnrSimulator::WaitForCalls(const std::string& strCall, size_t nCount, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(std::count_if(m_journal.begin(), m_journal.end(),
                                                 [&](const JournalEntry& entry) { return entry.strCall == strCall; })) >= nCount;
    });
}

// The descriptor goes to -1 only when Serve has noticed the closed connection, so this waits for
// the simulator's view of it.
bool BnrSimulator::WaitForNoClient(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_clientFd < 0; });
}
