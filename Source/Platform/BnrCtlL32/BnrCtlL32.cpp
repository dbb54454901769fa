// The control library stand-in: each call is a request to the recycler simulator and waits
// for its reply; the simulator's events are handed to the callbacks on the library's own
// callback thread. A reader thread takes everything the simulator sends, so a call made
// inside a callback gets its reply while the callback thread waits for it.
#include "BnrCtlL32.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "BnrSimProtocol.h"

static_assert(BNR_CU_LOGICAL_LIST + BNR_LOGICAL_LIST_SIZE == BNR_CU_PHYSICAL_LIST, "logical list ends where the physical starts");
static_assert(BNR_CU_PHYSICAL_LIST + BNR_PHYSICAL_LIST_SIZE == BNR_CASH_UNIT_SIZE, "cash unit record size");
static_assert(BNR_SS_MODULES + BNR_SS_MODULE_CAPACITY * BNR_SS_MODULE_ENTRY_SIZE == BNR_SYSTEM_STATUS_SIZE, "system status size");
static_assert(BNR_DL_ENTRIES + BNR_DL_CAPACITY * BNR_DL_ENTRY_SIZE == BNR_DENOMINATION_LIST_SIZE, "denomination list size");
static_assert(BNR_CO_ITEMS + BNR_CO_ITEM_CAPACITY * BNR_CO_ITEM_SIZE == BNR_CASH_ORDER_SIZE, "cash order size");
static_assert(sizeof(T_XfsCashUnit) == BNR_CASH_UNIT_SIZE && sizeof(T_XfsDispenseRequest) == BNR_DISPENSE_REQUEST_SIZE,
              "records are plain byte blocks");

namespace
{

const char SOCKET_VARIABLE[] = "BNRSIM_SOCKET";
// A simulator that does not answer a call within this time counts as gone.
const std::chrono::seconds REPLY_TIME_LIMIT(10);

// An event as the callback thread delivers it. The data is at least a cash order long, so
// that a callback reading a whole cash order never reads past it.
struct PendingEvent
{
    uint32_t nCode = 0;
    int32_t values[4] = {0, 0, 0, 0};
    bool bHasData = false;
    std::vector<unsigned char> data;
    int32_t nDeviceStatus = 0;
};

// False for an event of the wrong shape.
bool DecodeEvent(const BnrSim::Message& message, PendingEvent& event)
{
    BnrSim::PayloadReader reader(message.payload);
    event.nCode = message.nCode;
    const int nValues = (message.nCode == BnrSim::EVENT_OPERATION_COMPLETE) ? 4 : 3;
    if (message.nCode < BnrSim::EVENT_OPERATION_COMPLETE || message.nCode > BnrSim::EVENT_INTERMEDIATE)
        return false;
    for (int n = 0; n < nValues; ++n)
    {
        if (!reader.I32(event.values[n]))
            return false;
    }
    uint32_t ulCount = 0;
    if (!reader.U32(ulCount))
        return false;
    if (message.nCode == BnrSim::EVENT_STATUS)
    {
        event.bHasData = (ulCount != 0);
        return reader.I32(event.nDeviceStatus) && reader.Left() == 0;
    }
    if (ulCount > BnrSim::MAX_EVENT_DATA_SIZE || reader.Left() != ulCount)
        return false;
    event.bHasData = (ulCount != 0);
    event.data.assign(std::max<size_t>(ulCount, BNR_CASH_ORDER_SIZE), 0);
    return reader.Bytes(event.data.data(), ulCount);
}

// The one link to the simulator. Locking: m_lock guards every member but the socket writes,
// which m_sendLock serialises; no callback runs with either held.
class RecyclerLink
{
public:
    int32_t Open(T_OperationCompleteOccured pComplete, T_StatusOccured pStatus, T_IntermediateOccured pIntermediate);
    int32_t Close();
    // Sends the request and waits for its reply. With a record, a successful reply must
    // carry exactly nRecordSize bytes, which are copied into it.
    int32_t Call(BnrSim::CallCode eCode, const BnrSim::Message& request, void* pRecord = nullptr, size_t nRecordSize = 0);

private:
    int32_t CallLocked(std::unique_lock<std::mutex>& lock, BnrSim::CallCode eCode, BnrSim::Message request,
                       void* pRecord, size_t nRecordSize);
    void ReaderMain(int fd);
    void CallbackMain(uint32_t nGeneration);
    void Deliver(const PendingEvent& event);
    // Ends the link and both threads; m_lock is held on entry and on return.
    void TearDown(std::unique_lock<std::mutex>& lock);

    std::mutex m_lock;
    std::mutex m_sendLock;
    std::condition_variable m_changed;
    int m_fd = -1;
    bool m_bOpen = false;
    bool m_bBroken = false;
    bool m_bClosing = false;
    // Each open starts a new callback thread; a thread of an earlier open (left running by a
    // close from inside its own callback) ends when it sees that it is no longer current.
    uint32_t m_nGeneration = 0;
    uint32_t m_nNextSequence = 1;
    std::map<uint32_t, BnrSim::Message> m_replies;
    std::map<uint32_t, bool> m_awaited;
    std::deque<PendingEvent> m_events;
    std::thread m_reader;
    std::thread m_callbackThread;
    T_OperationCompleteOccured m_pComplete = nullptr;
    T_StatusOccured m_pStatus = nullptr;
    T_IntermediateOccured m_pIntermediate = nullptr;
};

// Never destroyed: a callback thread may still run while the process exits.
RecyclerLink& Link()
{
    static RecyclerLink* s_pLink = new RecyclerLink();
    return *s_pLink;
}

int ConnectToSimulator()
{
    const char* szPath = std::getenv(SOCKET_VARIABLE);
    sockaddr_un address;
    if (szPath == nullptr || *szPath == 0 || std::strlen(szPath) >= sizeof(address.sun_path))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, szPath);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

int32_t RecyclerLink::Open(T_OperationCompleteOccured pComplete, T_StatusOccured pStatus,
                           T_IntermediateOccured pIntermediate)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_bOpen)
        return -XFS_E_ILLEGAL;
    const int fd = ConnectToSimulator();
    if (fd < 0)
        return BNRSIM_RESULT_NO_DEVICE;
    m_fd = fd;
    m_bOpen = true;
    m_bBroken = false;
    m_bClosing = false;
    ++m_nGeneration;
    m_nNextSequence = 1;
    m_pComplete = pComplete;
    m_pStatus = pStatus;
    m_pIntermediate = pIntermediate;
    m_reader = std::thread(&RecyclerLink::ReaderMain, this, fd);
    m_callbackThread = std::thread(&RecyclerLink::CallbackMain, this, m_nGeneration);
    BnrSim::Message request;
    const int32_t nResult = CallLocked(lock, BnrSim::CALL_OPEN, request, nullptr, 0);
    if (nResult < 0)
        TearDown(lock);
    return nResult;
}

int32_t RecyclerLink::Close()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_bOpen || m_bClosing)
        return -BXR_API_NOT_OPENED;
    BnrSim::Message request;
    const int32_t nResult = CallLocked(lock, BnrSim::CALL_CLOSE, request, nullptr, 0);
    TearDown(lock);
    return nResult;
}

int32_t RecyclerLink::Call(BnrSim::CallCode eCode, const BnrSim::Message& request, void* pRecord, size_t nRecordSize)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_bOpen || m_bClosing)
        return -BXR_API_NOT_OPENED;
    return CallLocked(lock, eCode, request, pRecord, nRecordSize);
}

int32_t RecyclerLink::CallLocked(std::unique_lock<std::mutex>& lock, BnrSim::CallCode eCode, BnrSim::Message request,
                                 void* pRecord, size_t nRecordSize)
{
    if (m_bBroken)
        return BNRSIM_RESULT_LINK_ERROR;
    request.nKind = BnrSim::KIND_REQUEST;
    request.nCode = eCode;
    request.nSequence = m_nNextSequence++;
    m_awaited[request.nSequence] = true;
    const int fd = m_fd;
    lock.unlock();
    bool bSent = false;
    {
        std::lock_guard<std::mutex> sendLock(m_sendLock);
        bSent = BnrSim::WriteMessage(fd, request);
    }
    lock.lock();
    const uint32_t nSequence = request.nSequence;
    const bool bAnswered = bSent && m_changed.wait_for(lock, REPLY_TIME_LIMIT, [&] {
        return m_bBroken || m_replies.count(nSequence) != 0;
    });
    m_awaited.erase(nSequence);
    auto itReply = m_replies.find(nSequence);
    if (!bAnswered || itReply == m_replies.end())
    {
        if (itReply != m_replies.end())
            m_replies.erase(itReply);
        return BNRSIM_RESULT_LINK_ERROR;
    }
    const BnrSim::Message reply = std::move(itReply->second);
    m_replies.erase(itReply);

    BnrSim::PayloadReader reader(reply.payload);
    int32_t nResult = 0;
    if (reply.nCode != eCode || !reader.I32(nResult))
        return BNRSIM_RESULT_LINK_ERROR;
    if (nResult < 0 || pRecord == nullptr)
        return reader.Left() == 0 ? nResult : BNRSIM_RESULT_LINK_ERROR;
    if (reader.Left() != nRecordSize)
        return BNRSIM_RESULT_LINK_ERROR;
    reader.Bytes(pRecord, nRecordSize);
    return nResult;
}

void RecyclerLink::ReaderMain(int fd)
{
    for (;;)
    {
        BnrSim::Message message;
        PendingEvent event;
        const bool bRead = BnrSim::ReadMessage(fd, message);
        const bool bGood = bRead && (message.nKind == BnrSim::KIND_REPLY ||
                                     (message.nKind == BnrSim::KIND_EVENT && DecodeEvent(message, event)));
        std::lock_guard<std::mutex> lock(m_lock);
        if (!bGood)
        {
            m_bBroken = true;
            m_changed.notify_all();
            return;
        }
        if (message.nKind == BnrSim::KIND_REPLY)
        {
            // A reply nobody waits for any more (its caller gave up) is dropped.
            if (m_awaited.count(message.nSequence) != 0)
                m_replies[message.nSequence] = std::move(message);
        }
        else
            m_events.push_back(std::move(event));
        m_changed.notify_all();
    }
}

void RecyclerLink::CallbackMain(uint32_t nGeneration)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        const auto bEnded = [&] { return m_bClosing || !m_bOpen || nGeneration != m_nGeneration; };
        m_changed.wait(lock, [&] { return bEnded() || !m_events.empty(); });
        if (bEnded())
            return;
        const PendingEvent event = std::move(m_events.front());
        m_events.pop_front();
        lock.unlock();
        Deliver(event);
        lock.lock();
    }
}

void RecyclerLink::Deliver(const PendingEvent& event)
{
    void* pData = event.bHasData ? const_cast<unsigned char*>(event.data.data()) : nullptr;
    switch (event.nCode)
    {
    case BnrSim::EVENT_OPERATION_COMPLETE:
        if (m_pComplete != nullptr)
            m_pComplete(event.values[0], event.values[1], event.values[2], event.values[3], pData);
        break;
    case BnrSim::EVENT_STATUS:
    {
        int32_t nDeviceStatus = event.nDeviceStatus;
        if (m_pStatus != nullptr)
            m_pStatus(event.values[0], event.values[1], event.values[2], event.bHasData ? &nDeviceStatus : nullptr);
        break;
    }
    default:
        if (m_pIntermediate != nullptr)
            m_pIntermediate(event.values[0], event.values[1], event.values[2], pData);
        break;
    }
}

void RecyclerLink::TearDown(std::unique_lock<std::mutex>& lock)
{
    ::shutdown(m_fd, SHUT_RDWR);
    m_bClosing = true;
    m_changed.notify_all();
    std::thread reader = std::move(m_reader);
    std::thread callbackThread = std::move(m_callbackThread);
    lock.unlock();
    reader.join();
    // A close from inside a callback cannot wait for its own thread; that thread ends as
    // soon as the callback returns.
    if (callbackThread.get_id() == std::this_thread::get_id())
        callbackThread.detach();
    else
        callbackThread.join();
    lock.lock();
    ::close(m_fd);
    m_fd = -1;
    m_bOpen = false;
    m_bClosing = false;
    m_events.clear();
    m_replies.clear();
    m_awaited.clear();
}

int32_t SimpleCall(BnrSim::CallCode eCode)
{
    return Link().Call(eCode, BnrSim::Message());
}

template <typename Record> int32_t QueryCall(BnrSim::CallCode eCode, Record* pRecord)
{
    if (pRecord == nullptr)
        return -XFS_E_PARAMETER_INVALID;
    BnrSim::Message request;
    request.AddBytes(pRecord->bytes, sizeof(pRecord->bytes));
    return Link().Call(eCode, request, pRecord->bytes, sizeof(pRecord->bytes));
}

// A text of at most nSize characters, zero-padded to nSize bytes.
void AddFixedText(BnrSim::Message& request, const char* szText, size_t nSize)
{
    std::vector<char> field(nSize, 0);
    for (size_t n = 0; n < nSize && szText[n] != 0; ++n)
        field[n] = szText[n];
    request.AddBytes(field.data(), field.size());
}

} // namespace

extern "C" {

int32_t BnrCtlL32_init(void)
{
    Link();
    return 0;
}

int32_t bnr_Open(T_OperationCompleteOccured pOperationComplete, T_StatusOccured pStatus,
                 T_IntermediateOccured pIntermediate)
{
    return Link().Open(pOperationComplete, pStatus, pIntermediate);
}

int32_t bnr_Close(void)
{
    return Link().Close();
}

int32_t bnr_SetDateTime(int64_t llSecondsSinceEpoch)
{
    BnrSim::Message request;
    request.AddU32(static_cast<uint32_t>(static_cast<uint64_t>(llSecondsSinceEpoch)));
    request.AddU32(static_cast<uint32_t>(static_cast<uint64_t>(llSecondsSinceEpoch) >> 32));
    return Link().Call(BnrSim::CALL_SET_DATE_TIME, request);
}

int32_t bnr_Reset(void) { return SimpleCall(BnrSim::CALL_RESET); }
int32_t bnr_Cancel(void) { return SimpleCall(BnrSim::CALL_CANCEL); }
int32_t bnr_CashInStart(void) { return SimpleCall(BnrSim::CALL_CASH_IN_START); }
int32_t bnr_CashInEnd(void) { return SimpleCall(BnrSim::CALL_CASH_IN_END); }
int32_t bnr_Present(void) { return SimpleCall(BnrSim::CALL_PRESENT); }
int32_t bnr_Park(void) { return SimpleCall(BnrSim::CALL_PARK); }

int32_t bnr_CashIn(const uint32_t* pAmountLimit, const char* szCurrencyCode)
{
    if (pAmountLimit == nullptr || szCurrencyCode == nullptr)
        return -XFS_E_PARAMETER_INVALID;
    BnrSim::Message request;
    request.AddU32(*pAmountLimit);
    AddFixedText(request, szCurrencyCode, 4);
    return Link().Call(BnrSim::CALL_CASH_IN, request);
}

int32_t bnr_Dispense(const T_XfsDispenseRequest* pRequest)
{
    if (pRequest == nullptr)
        return -XFS_E_PARAMETER_INVALID;
    BnrSim::Message request;
    request.AddBytes(pRequest->bytes, sizeof(pRequest->bytes));
    return Link().Call(BnrSim::CALL_DISPENSE, request);
}

int32_t bnr_Empty(const char* szCashUnitName, int bToFloat)
{
    if (szCashUnitName == nullptr)
        return -XFS_E_PARAMETER_INVALID;
    BnrSim::Message request;
    AddFixedText(request, szCashUnitName, BNR_PCU_NAME_SIZE);
    request.AddU32(bToFloat ? 1 : 0);
    return Link().Call(BnrSim::CALL_EMPTY, request);
}

int32_t bnr_GetSystemStatus(T_BnrSystemStatus* pStatus) { return QueryCall(BnrSim::CALL_GET_SYSTEM_STATUS, pStatus); }
int32_t bnr_GetStatus(T_BnrBaseStatus* pStatus) { return QueryCall(BnrSim::CALL_GET_STATUS, pStatus); }
int32_t bnr_QueryCashUnit(T_XfsCashUnit* pCashUnit) { return QueryCall(BnrSim::CALL_QUERY_CASH_UNIT, pCashUnit); }
int32_t bnr_QueryDenominations(T_BnrDenominationList* pDenominations)
{
    return QueryCall(BnrSim::CALL_QUERY_DENOMINATIONS, pDenominations);
}

int32_t bnr_UpdateCashUnit(uint32_t transportCount, const void* pLogicalList, const void* pPhysicalList)
{
    if (pLogicalList == nullptr || pPhysicalList == nullptr)
        return -XFS_E_PARAMETER_INVALID;
    BnrSim::Message request;
    request.AddU32(transportCount);
    request.AddBytes(pLogicalList, BNR_LOGICAL_LIST_SIZE);
    request.AddBytes(pPhysicalList, BNR_PHYSICAL_LIST_SIZE);
    return Link().Call(BnrSim::CALL_UPDATE_CASH_UNIT, request);
}

} // extern "C"
