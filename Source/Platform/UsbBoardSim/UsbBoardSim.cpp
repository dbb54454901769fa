// UsbBoardSim: the libusb-1.0 calls of the lane's USB code, answered by scripted devices.
// The calls keep libusb's declarations, so the lane's code and this library agree on the
// transfer record they share.
#include "UsbBoardSim.h"

#include <libusb.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "LinuxUsbThread.h"
#include "UsbBoardSimWaits.h"
#include "UsbBoardSimInternal.h"
#include "UsbDeviceIds.h"
#include "WriteAll.h"

struct libusb_context
{
    int nLogLevel;
};

struct libusb_device_handle
{
    libusb_context* pContext;
    uint16_t uProductId;
    int nPlugging; // the device's plugging when opened; another means it was unplugged
};

namespace
{

const uint8_t kSystemLoopback = 160;
const uint8_t kIncompletePiece = 7;
const uint8_t kCompletingPiece = 8;
const size_t kRecordData = 60;
const uint8_t kSimInitPort = 1;
const uint8_t kSimOpenPort = 2;
const uint8_t kSimClosePort = 3;
const uint8_t kSimPacketData = 6;
const uint8_t kSimCashPort = 5;
const uint8_t kSimBoardPort = 6;

typedef std::pair<uint16_t, uint8_t> EndpointKey; // product id, endpoint

struct Endpoint
{
    std::deque<std::vector<uint8_t>> reads; // waiting for a read transfer
    std::vector<UsbBoardSim::WrittenRecord> written;
    std::deque<int> submitFailures;
    std::deque<int> endStatuses;
    int nInFlight = 0;
    int nMaxInFlight = 0;
    int nReadsDone = 0; // IN transfers completed with data, their callbacks returned
};

// A submitted transfer with what it ends with once it is ready.
struct Submitted
{
    libusb_transfer* pTransfer;
    bool bCancelled;
};

struct CashReplyOut
{
    std::vector<uint8_t> reply;
    std::chrono::steady_clock::time_point sent;
    bool bHeld = false; // not sent yet: an earlier reply waits for its acknowledgement
};

struct CashModuleState
{
    UsbBoardSim::CashMode eMode = UsbBoardSim::CashMode::Answer;
    bool bRepeat = false;
    std::chrono::milliseconds repeatAfter{200};
    uint8_t uNext = 128;
    std::deque<CashReplyOut> unacked;
    std::vector<uint8_t> acks;
    std::vector<std::vector<uint8_t>> commands;
    std::vector<UsbBoardSim::CashDelivery> delivered; // served board: replies handed to a lane
    size_t nForgottenByUnplug = 0;
    // Replies a peripheral gives once its work is done (a dispense being paid), due then.
    struct LaterReply
    {
        std::chrono::steady_clock::time_point due;
        char cLetter;
        char cCode;
        std::vector<uint8_t> data;
    };
    std::deque<LaterReply> later;
    // How much later than their due time the peripherals' replies go.
    std::chrono::milliseconds replyDelay{0};
    // The cuts waiting for their commands (CutAtCashCommand), in order, and how many were
    // carried out.
    struct CommandCut
    {
        std::vector<uint8_t> prefix;
        UsbBoardSim::CashCommandCut eCut;
        std::vector<uint8_t> after; // RepeatLate: the command whose reply the repeat follows
        uint8_t uNumber = 128;      // NumberAt: the number of the command's reply
    };
    std::deque<CommandCut> cuts;
    int nCutsArmed = 0;
    int nCutsDone = 0;
    // The next new reply is lost on the way (CashCommandCut::LoseReply).
    bool bLoseNextReply = false;
    // CashCommandCut::RepeatLate: the reply that begins so (letter, code, data) is lost on the
    // way and kept, and sent again after the next new reply that begins as repeatAfterOf.
    std::vector<uint8_t> repeatLateOf;
    // CashCommandCut::RepeatAlso: the reply goes on its way too.
    bool bRepeatAlso = false;
    std::vector<uint8_t> repeatAfterOf;
    std::vector<uint8_t> repeatLate;
};

struct SimState
{
    std::map<uint8_t, UsbBoardSim::PortState> ports;
    CashModuleState cash;
    std::mutex lock;
    std::condition_variable changed;
    std::set<std::pair<uint16_t, uint16_t>> attached;
    std::map<uint16_t, std::deque<int>> claimFailures;
    std::map<EndpointKey, Endpoint> endpoints;
    std::list<Submitted> submitted;
    std::deque<int> eventFailures;
    // Interrupts of event handling not yet taken by a libusb_handle_events_timeout.
    int nEventInterrupts = 0;
    int nOpenAttempts = 0;
    int nLiveContexts = 0;
    // Per product id: how often it was unplugged.
    std::map<uint16_t, int> pluggings;
    // The board goes after a write a test named (PullBoardAtWrite).
    struct PullAt
    {
        bool bArmed = false;
        uint8_t uEndpoint = 0;
        std::vector<uint8_t> prefix;
        int nLeft = 0;
        UsbBoardSim::BoardPull eHow = UsbBoardSim::BoardPull::Unplugged;
    } pull;
};

SimState& State()
{
    static SimState* pState = new SimState(); // lives to the process end: callers may exit late
    return *pState;
}

EndpointKey KeyOf(const libusb_transfer* pTransfer)
{
    return EndpointKey(pTransfer->dev_handle->uProductId, pTransfer->endpoint);
}

bool IsIn(uint8_t uEndpoint)
{
    return (uEndpoint & LIBUSB_ENDPOINT_IN) != 0;
}

uint8_t Sum(const std::vector<uint8_t>& bytes, size_t nCount)
{
    unsigned int uSum = 0;
    for (size_t i = 0; i < nCount && i < bytes.size(); ++i)
        uSum += bytes[i];
    return static_cast<uint8_t>(uSum & 0xFF);
}

// Under the lock: the handle's device was unplugged since it was opened.
bool HandleGone(SimState& state, const libusb_device_handle* pHandle)
{
    return pHandle->nPlugging != state.pluggings[pHandle->uProductId];
}

bool RecordValid(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 4 || bytes[2] > kRecordData || bytes.size() != bytes[2] + 4u)
        return false;
    return Sum(bytes, bytes.size() - 1) == bytes.back();
}

// Under the lock: the outcome of a transfer that can end now, or false while it must wait.
bool TakeOutcome(SimState& state, Submitted& entry, int& nStatus, std::vector<uint8_t>& data)
{
    libusb_transfer* pTransfer = entry.pTransfer;
    Endpoint& endpoint = state.endpoints[KeyOf(pTransfer)];
    if (entry.bCancelled)
    {
        nStatus = LIBUSB_TRANSFER_CANCELLED;
        return true;
    }
    if (HandleGone(state, pTransfer->dev_handle))
    {
        nStatus = LIBUSB_TRANSFER_NO_DEVICE;
        return true;
    }
    if (!endpoint.endStatuses.empty())
    {
        nStatus = endpoint.endStatuses.front();
        endpoint.endStatuses.pop_front();
        return true;
    }
    nStatus = LIBUSB_TRANSFER_COMPLETED;
    if (!IsIn(pTransfer->endpoint))
        return true;
    if (endpoint.reads.empty())
        return false;
    data = std::move(endpoint.reads.front());
    endpoint.reads.pop_front();
    return true;
}

// Under the lock: one reply of the cash module onto the devices endpoint, as the mode says.
void SendCashReply(SimState& state, const std::vector<uint8_t>& reply, bool bNew)
{
    CashModuleState& cash = state.cash;
    if (bNew && !cash.repeatLateOf.empty() && reply.size() >= cash.repeatLateOf.size() + 1 &&
        std::equal(cash.repeatLateOf.begin(), cash.repeatLateOf.end(), reply.begin() + 1))
    {
        cash.repeatLateOf.clear();
        cash.repeatLate = reply;
        if (!cash.bRepeatAlso)
            return;
    }
    if (bNew && cash.bLoseNextReply)
    {
        // Sent, as far as the module knows, and waiting for its acknowledgement.
        cash.bLoseNextReply = false;
        cash.unacked.push_back({reply, std::chrono::steady_clock::now(), false});
        return;
    }
    if (bNew)
    {
        // A board that repeats sends one reply at a time: a new one waits until those
        // before it are acknowledged, so a repeat never comes after a newer reply.
        const bool bHold = cash.bRepeat && !cash.unacked.empty();
        cash.unacked.push_back({reply, std::chrono::steady_clock::now(), bHold});
        if (bHold)
            return;
    }
    if (bNew && cash.eMode == UsbBoardSim::CashMode::DropNext)
    {
        cash.eMode = UsbBoardSim::CashMode::Answer;
        return;
    }
    if (!state.ports[kSimCashPort].bOpen)
        return;
    auto& reads = state.endpoints[EndpointKey(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn)].reads;
    reads.push_back(UsbBoardSim::MakeRecord(kSimCashPort, kSimPacketData, reply));
    if (!cash.repeatLate.empty() && reply.size() >= cash.repeatAfterOf.size() + 1 &&
        std::equal(cash.repeatAfterOf.begin(), cash.repeatAfterOf.end(), reply.begin() + 1))
    {
        // The repeat goes right after the reply it follows, as that one goes out.
        reads.push_back(UsbBoardSim::MakeRecord(kSimCashPort, kSimPacketData, cash.repeatLate));
        cash.repeatLate.clear();
    }
    if (bNew && cash.eMode == UsbBoardSim::CashMode::DoubleNext)
    {
        cash.eMode = UsbBoardSim::CashMode::Answer;
        reads.push_back(UsbBoardSim::MakeRecord(kSimCashPort, kSimPacketData, reply));
    }
    state.changed.notify_all();
}

// Under the lock: the first reply held behind an acknowledged one goes now.
void SendHeldCashReply(SimState& state)
{
    CashModuleState& cash = state.cash;
    if (cash.unacked.empty() || !cash.unacked.front().bHeld)
        return;
    CashReplyOut& next = cash.unacked.front();
    next.bHeld = false;
    next.sent = std::chrono::steady_clock::now();
    SendCashReply(state, next.reply, false);
}

uint8_t NewCashReply(SimState& state, char cLetter, char cCode, const std::vector<uint8_t>& data)
{
    CashModuleState& cash = state.cash;
    const uint8_t uNumber = cash.uNext;
    cash.uNext = uNumber == 255 ? 128 : static_cast<uint8_t>(uNumber + 1);
    std::vector<uint8_t> reply(3 + data.size());
    reply[0] = uNumber;
    reply[1] = static_cast<uint8_t>(cLetter);
    reply[2] = static_cast<uint8_t>(cCode);
    std::copy(data.begin(), data.end(), reply.begin() + 3);
    SendCashReply(state, reply, true);
    return uNumber;
}

// Defined with the socket below: the board goes as a test asked (PullBoardAtWrite).
void PullBoardLocked(SimState& state, UsbBoardSim::BoardPull eHow);

// Under the lock: whether the command is the one the armed cut waits for; the cut is then
// carried out, and the command is lost (but for a cut of its reply).
bool CashCommandCut(SimState& state, const std::vector<uint8_t>& command)
{
    CashModuleState& cash = state.cash;
    if (cash.cuts.empty() || command.size() < cash.cuts.front().prefix.size() ||
        !std::equal(cash.cuts.front().prefix.begin(), cash.cuts.front().prefix.end(), command.begin()))
        return false;
    const UsbBoardSim::CashCommandCut eCut = cash.cuts.front().eCut;
    const std::vector<uint8_t> prefix = cash.cuts.front().prefix;
    const std::vector<uint8_t> after = cash.cuts.front().after;
    const uint8_t uNumber = cash.cuts.front().uNumber;
    cash.cuts.pop_front();
    ++cash.nCutsDone;
    if (eCut == UsbBoardSim::CashCommandCut::NumberAt)
    {
        cash.uNext = uNumber;
        return false;
    }
    if (eCut == UsbBoardSim::CashCommandCut::LoseReply)
    {
        cash.bLoseNextReply = true;
        return false;
    }
    if ((eCut == UsbBoardSim::CashCommandCut::RepeatLate || eCut == UsbBoardSim::CashCommandCut::RepeatAlso) &&
        !prefix.empty())
    {
        cash.bRepeatAlso = eCut == UsbBoardSim::CashCommandCut::RepeatAlso;
        // A reply's letter is its peripheral's in lower case, then the command's code and data.
        auto replyOf = [](std::vector<uint8_t> command) {
            command[0] = static_cast<uint8_t>(std::tolower(command[0]));
            return command;
        };
        cash.repeatLateOf = replyOf(prefix);
        cash.repeatAfterOf = replyOf(after.empty() ? std::vector<uint8_t>{prefix[0]} : after);
        return false;
    }
    if (eCut == UsbBoardSim::CashCommandCut::Silent)
        cash.eMode = UsbBoardSim::CashMode::Silent;
    else
        PullBoardLocked(state, UsbBoardSim::BoardPull::Unplugged);
    return true;
}

// Under the lock: a command of the cash module (peripheral, command, data).
void CashCommand(SimState& state, const std::vector<uint8_t>& command)
{
    CashModuleState& cash = state.cash;
    if (command.size() >= 3 && command[0] == 'S' && command[1] == '0')
    {
        cash.acks.push_back(command[2]);
        for (auto it = cash.unacked.begin(); it != cash.unacked.end(); ++it)
        {
            if (it->reply[0] == command[2] && !it->bHeld)
            {
                cash.unacked.erase(cash.unacked.begin(), it + 1);
                SendHeldCashReply(state);
                break;
            }
        }
        return;
    }
    cash.commands.push_back(command);
    if (CashCommandCut(state, command))
        return;
    if (!command.empty() && command[0] != 'S' && cash.eMode != UsbBoardSim::CashMode::Silent)
    {
        for (const std::vector<uint8_t>& reply : UsbBoardSimInternal::PeripheralCommand(command))
        {
            if (reply.size() >= 2)
                UsbBoardSimInternal::CashReplyLaterLocked(static_cast<char>(reply[0]), static_cast<char>(reply[1]),
                                                          std::vector<uint8_t>(reply.begin() + 2, reply.end()),
                                                          std::chrono::milliseconds(0));
        }
        return;
    }
    if (command.size() < 2 || command[0] != 'S' || cash.eMode == UsbBoardSim::CashMode::Silent)
        return;
    switch (command[1])
    {
    case '1':
        cash.uNext = 128;
        cash.unacked.clear();
        NewCashReply(state, 's', '1', {});
        break;
    case '2':
        NewCashReply(state, 's', '2', UsbBoardSimInternal::CashVersionReplyLocked());
        break;
    case '3':
        NewCashReply(state, 's', '3', {'0', 'A', 'B', 'C', 'D'});
        break;
    case '4':
        NewCashReply(state, 's', '4', {});
        break;
    default:
        break;
    }
}

// Under the lock: a request of the board's own port 6, answered as scripted.
void BoardPortRequest(SimState& state, const std::vector<uint8_t>& request)
{
    auto& reads = state.endpoints[EndpointKey(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn)].reads;
    for (const std::vector<uint8_t>& reply : UsbBoardSimInternal::BoardRequest(request))
        reads.push_back(UsbBoardSim::MakeRecord(kSimBoardPort, kSimPacketData, reply));
}

// Under the lock: a record written to the devices endpoint.
void BoardCommand(SimState& state, const std::vector<uint8_t>& bytes)
{
    const uint8_t uPort = bytes[0];
    UsbBoardSim::PortState& port = state.ports[uPort];
    switch (bytes[1])
    {
    case kSimClosePort:
        port.bOpen = false;
        ++port.nCloses;
        break;
    case kSimInitPort:
        port.init.assign(bytes.begin() + 3, bytes.begin() + 3 + bytes[2]);
        ++port.nInits;
        break;
    case kSimOpenPort:
        port.bOpen = true;
        ++port.nOpens;
        // With the repeat switch on, what a lane left unacknowledged goes to the lane that
        // opens the cash port before anything the module answers it.
        if (uPort == kSimCashPort && state.cash.bRepeat)
            for (CashReplyOut& out : state.cash.unacked)
            {
                if (out.bHeld)
                    continue;
                out.sent = std::chrono::steady_clock::now();
                SendCashReply(state, out.reply, false);
            }
        break;
    case kSimPacketData:
        if (uPort == kSimCashPort && port.bOpen)
            CashCommand(state, std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 3 + bytes[2]));
        if (uPort == kSimBoardPort && port.bOpen)
            BoardPortRequest(state, std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 3 + bytes[2]));
        if ((uPort == 1 || uPort == 2 || uPort == 4) && port.bOpen)
            UsbBoardSimInternal::ScannerCommandLocked(
                uPort, std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 3 + bytes[2]));
        break;
    default:
        break;
    }
}

// Under the lock: the replies due by now go, unless the module has fallen silent.
void SendDueCashReplies(SimState& state)
{
    CashModuleState& cash = state.cash;
    const auto now = std::chrono::steady_clock::now();
    while (!cash.later.empty() && cash.later.front().due <= now)
    {
        const CashModuleState::LaterReply reply = cash.later.front();
        cash.later.pop_front();
        if (cash.eMode != UsbBoardSim::CashMode::Silent)
            NewCashReply(state, reply.cLetter, reply.cCode, reply.data);
    }
}

// Under the lock: replies waiting for their acknowledgement longer than allowed go again.
void RepeatCashReplies(SimState& state)
{
    SendDueCashReplies(state);
    CashModuleState& cash = state.cash;
    if (!cash.bRepeat)
        return;
    const auto now = std::chrono::steady_clock::now();
    for (CashReplyOut& out : cash.unacked)
    {
        if (out.bHeld || now - out.sent < cash.repeatAfter)
            continue;
        out.sent = now;
        SendCashReply(state, out.reply, false);
    }
}

// Under the lock: whether this write is the one the armed pull waits for.
bool WriteEndsTheBoard(SimState& state, uint16_t uProduct, uint8_t uEndpoint, const std::vector<uint8_t>& bytes)
{
    SimState::PullAt& pull = state.pull;
    if (!pull.bArmed || uProduct != UsbDeviceIds::kBoardProductId || uEndpoint != pull.uEndpoint ||
        bytes.size() < pull.prefix.size() || !std::equal(pull.prefix.begin(), pull.prefix.end(), bytes.begin()))
        return false;
    if (--pull.nLeft > 0)
        return false;
    pull.bArmed = false;
    return true;
}

// Under the lock: a record written to a device, kept and answered as the device does.
void DeviceWrite(SimState& state, uint16_t uProduct, uint8_t uEndpoint, const std::vector<uint8_t>& bytes)
{
    const bool bValid = RecordValid(bytes);
    state.endpoints[EndpointKey(uProduct, uEndpoint)].written.push_back({bytes, bValid, std::chrono::steady_clock::now()});
    if (bValid && uProduct == UsbDeviceIds::kBoardProductId && uEndpoint == UsbDeviceIds::kBoardSystemPortOut &&
        bytes[1] == kSystemLoopback)
        state.endpoints[EndpointKey(uProduct, UsbDeviceIds::kBoardSystemPortIn)].reads.push_back(bytes);
    if (bValid && uProduct == UsbDeviceIds::kBoardProductId && uEndpoint == UsbDeviceIds::kBoardDevicesOut)
        BoardCommand(state, bytes);
    if (bValid && uProduct == UsbDeviceIds::kConveyorControllerProductId &&
        uEndpoint == UsbDeviceIds::kControllerDevicesOut && bytes[0] == kSimBoardPort && bytes[1] == kSimPacketData)
        UsbBoardSimInternal::ConveyorCommandLocked(std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 3 + bytes[2]));
    if (WriteEndsTheBoard(state, uProduct, uEndpoint, bytes))
        PullBoardLocked(state, state.pull.eHow);
    state.changed.notify_all();
}

// Under the lock: the device is present from now on.
void AttachLocked(SimState& state, uint16_t uVendorId, uint16_t uProductId)
{
    state.attached.insert(std::make_pair(uVendorId, uProductId));
    state.changed.notify_all();
}

// Under the lock: the device is unplugged (see Detach).
void DetachLocked(SimState& state, uint16_t uProductId)
{
    for (auto it = state.attached.begin(); it != state.attached.end();)
        it = it->second == uProductId ? state.attached.erase(it) : std::next(it);
    ++state.pluggings[uProductId];
    for (auto& entry : state.endpoints)
    {
        if (entry.first.first == uProductId)
            entry.second.reads.clear();
    }
    if (uProductId == UsbDeviceIds::kBoardProductId)
    {
        for (auto& port : state.ports)
        {
            port.second.bOpen = false;
            port.second.init.clear();
        }
        state.cash.nForgottenByUnplug += state.cash.unacked.size();
        state.cash.unacked.clear();
    }
    state.changed.notify_all();
}

// Defined with the socket below: true when the write went to the board of another process.
bool ForwardToServedBoard(SimState& state, uint16_t uProduct, uint8_t uEndpoint, const std::vector<uint8_t>& bytes);

void KeepWrite(SimState& state, libusb_transfer* pTransfer)
{
    std::vector<uint8_t> bytes(pTransfer->buffer, pTransfer->buffer + (pTransfer->length > 0 ? pTransfer->length : 0));
    const uint16_t uProduct = pTransfer->dev_handle->uProductId;
    if (ForwardToServedBoard(state, uProduct, pTransfer->endpoint, bytes))
    {
        state.endpoints[KeyOf(pTransfer)].written.push_back({bytes, RecordValid(bytes), std::chrono::steady_clock::now()});
        state.changed.notify_all();
        return;
    }
    DeviceWrite(state, uProduct, pTransfer->endpoint, bytes);
}


// ---- The board served over a Unix socket ----
// One frame: type, product id (2 bytes, low first), endpoint, length (2 bytes), bytes.
// The lane's side writes 'W' (a record written to a device); the board's side sends 'A'
// (a device is attached: vendor id as the bytes), 'Z' (the attached list is complete) and
// 'R' (a record for an IN endpoint). After 'Z', 'A' is a device plugged in and 'D' one
// unplugged (no bytes), so the lane's process sees them as a lane on the board would; the
// lane answers 'D' with 'U' once its handles of the device are gone: its writes before
// that were made with them and reach no device.
const uint8_t kFrameWrite = 'W';
const uint8_t kFrameAttach = 'A';
const uint8_t kFrameAttachedAll = 'Z';
const uint8_t kFrameRead = 'R';
const uint8_t kFrameDetach = 'D';
const uint8_t kFrameDetachHeard = 'U';
// A program's synchronous read asks the board for everything it has ('Q'); the board
// answers 'Y' after the records, so that a read finds what its write brought.
const uint8_t kFrameSyncAsk = 'Q';
const uint8_t kFrameSyncDone = 'Y';
// A program's synchronous write ('S') is answered 'K' with one byte: 0 taken, 1 the device
// is gone, so that the write fails as on a real cable.
const uint8_t kFrameSyncWrite = 'S';
const uint8_t kFrameSyncWriteDone = 'K';

struct SocketFrame
{
    uint8_t uType = 0;
    uint16_t uProduct = 0;
    uint8_t uEndpoint = 0;
    std::vector<uint8_t> bytes;
};

bool SendFrame(int nSocket, const SocketFrame& frame)
{
    std::vector<uint8_t> out{frame.uType,
                             static_cast<uint8_t>(frame.uProduct & 0xFF),
                             static_cast<uint8_t>(frame.uProduct >> 8),
                             frame.uEndpoint,
                             static_cast<uint8_t>(frame.bytes.size() & 0xFF),
                             static_cast<uint8_t>(frame.bytes.size() >> 8)};
    out.insert(out.end(), frame.bytes.begin(), frame.bytes.end());
    return SendAll(nSocket, out.data(), out.size());
}

bool ReadFull(int nSocket, uint8_t* pData, size_t nCount)
{
    size_t nRead = 0;
    while (nRead < nCount)
    {
        const ssize_t n = ::recv(nSocket, pData + nRead, nCount - nRead, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nRead += static_cast<size_t>(n);
    }
    return true;
}

bool ReadFrame(int nSocket, SocketFrame& frame)
{
    uint8_t header[6];
    if (!ReadFull(nSocket, header, sizeof(header)))
        return false;
    frame.uType = header[0];
    frame.uProduct = static_cast<uint16_t>(header[1] | (header[2] << 8));
    frame.uEndpoint = header[3];
    frame.bytes.assign(static_cast<size_t>(header[4] | (header[5] << 8)), 0);
    return frame.bytes.empty() || ReadFull(nSocket, frame.bytes.data(), frame.bytes.size());
}

sockaddr_un SocketAddress(const std::string& strPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, strPath.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// The process that owns the board: one lane connected at a time; a new connection is a
// restarted lane and replaces the old one.
struct ServedBoard
{
    int nListen = -1;
    std::string strPath;
    std::atomic<bool> bStop{false};
    std::thread acceptor;
    std::thread pump;
    std::vector<std::thread> readers;
    int nLane = -1;       // under the board's lock
    int nConnections = 0; // under the board's lock
    // Per product id: unpluggings told to the lane that it has not answered yet; its
    // writes to that device are dropped meanwhile. Under the board's lock.
    std::map<uint16_t, int> unpluggingsUnheard;
};

ServedBoard& Served()
{
    static ServedBoard* pServed = new ServedBoard();
    return *pServed;
}

// Under the lock: the lane is gone. The board's ports close with it, and what it had
// not yet taken is lost, as on a real cable.
void LaneGone(SimState& state, ServedBoard& served)
{
    if (served.nLane >= 0)
        ::close(served.nLane);
    served.nLane = -1;
    for (auto& port : state.ports)
        port.second.bOpen = false;
    for (auto& entry : state.endpoints)
        entry.second.reads.clear();
    state.changed.notify_all();
}

// Under the lock: everything waiting for a read goes to the lane; cash replies are noted
// with the connection they went to.
void PumpToLane(SimState& state, ServedBoard& served)
{
    if (served.nLane < 0)
        return;
    for (auto& entry : state.endpoints)
    {
        while (!entry.second.reads.empty())
        {
            std::vector<uint8_t> record = std::move(entry.second.reads.front());
            entry.second.reads.pop_front();
            const bool bCash = entry.first == EndpointKey(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn) &&
                               record.size() >= 4 && record[0] == kSimCashPort && record[1] == kSimPacketData;
            if (!SendFrame(served.nLane, {kFrameRead, entry.first.first, entry.first.second, record}))
                return;
            if (bCash)
                state.cash.delivered.push_back(
                    {std::vector<uint8_t>(record.begin() + 3, record.end() - 1), served.nConnections});
        }
    }
}

// Under the lock: a served board tells its lane that a device was plugged in ('A') or
// unplugged ('D'); records sent before it are the lane's to lose with the device.
void TellLanePlugging(uint8_t uType, uint16_t uVendorId, uint16_t uProductId)
{
    ServedBoard& served = Served();
    if (served.nLane < 0)
        return;
    std::vector<uint8_t> bytes;
    if (uType == kFrameAttach)
        bytes = {static_cast<uint8_t>(uVendorId & 0xFF), static_cast<uint8_t>(uVendorId >> 8)};
    if (SendFrame(served.nLane, {uType, uProductId, 0, bytes}) && uType == kFrameDetach)
        ++served.unpluggingsUnheard[uProductId];
}

// Under the lock: a device with that product id is attached.
bool AttachedLocked(const SimState& state, uint16_t uProduct)
{
    return std::any_of(state.attached.begin(), state.attached.end(),
                       [uProduct](const std::pair<uint16_t, uint16_t>& ids) { return ids.second == uProduct; });
}

void PullBoardLocked(SimState& state, UsbBoardSim::BoardPull eHow)
{
    ServedBoard& served = Served();
    if (eHow == UsbBoardSim::BoardPull::ProcessEnded && served.nLane >= 0)
    {
        // The lane's process sees its socket end, as when the board's process is killed.
        ::shutdown(served.nLane, SHUT_RDWR);
        return;
    }
    DetachLocked(state, UsbDeviceIds::kBoardProductId);
    TellLanePlugging(kFrameDetach, 0, UsbDeviceIds::kBoardProductId);
}

void ServeLane(int nSocket)
{
    SimState& state = State();
    ServedBoard& served = Served();
    SocketFrame frame;
    while (ReadFrame(nSocket, frame))
    {
        if (frame.uType == kFrameSyncWrite)
        {
            std::lock_guard<std::mutex> guard(state.lock);
            const bool bGone = served.nLane != nSocket || served.unpluggingsUnheard[frame.uProduct] > 0 ||
                               !AttachedLocked(state, frame.uProduct);
            if (!bGone)
                DeviceWrite(state, frame.uProduct, frame.uEndpoint, frame.bytes);
            SendFrame(nSocket, {kFrameSyncWriteDone, frame.uProduct, frame.uEndpoint, {static_cast<uint8_t>(bGone)}});
            PumpToLane(state, served);
            continue;
        }
        if (frame.uType == kFrameSyncAsk)
        {
            std::lock_guard<std::mutex> guard(state.lock);
            PumpToLane(state, served);
            SendFrame(nSocket, {kFrameSyncDone, 0, 0, {}});
            continue;
        }
        if (frame.uType == kFrameDetachHeard)
        {
            std::lock_guard<std::mutex> guard(state.lock);
            if (served.nLane == nSocket && served.unpluggingsUnheard[frame.uProduct] > 0)
                --served.unpluggingsUnheard[frame.uProduct];
            continue;
        }
        if (frame.uType != kFrameWrite)
            continue;
        std::lock_guard<std::mutex> guard(state.lock);
        if (served.nLane == nSocket && served.unpluggingsUnheard[frame.uProduct] > 0)
            continue;
        DeviceWrite(state, frame.uProduct, frame.uEndpoint, frame.bytes);
        PumpToLane(state, served);
    }
    std::lock_guard<std::mutex> guard(state.lock);
    if (served.nLane == nSocket)
        LaneGone(state, served);
    else
        ::close(nSocket);
}

void AcceptLanes()
{
    SimState& state = State();
    ServedBoard& served = Served();
    while (!served.bStop)
    {
        const int nSocket = ::accept(served.nListen, nullptr, nullptr);
        if (nSocket < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        const timeval limit{1, 0};
        ::setsockopt(nSocket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        std::lock_guard<std::mutex> guard(state.lock);
        if (served.nLane >= 0)
        {
            ::shutdown(served.nLane, SHUT_RDWR);
            for (auto& port : state.ports)
                port.second.bOpen = false;
        }
        served.nLane = nSocket;
        ++served.nConnections;
        served.unpluggingsUnheard.clear();
        for (auto& entry : state.endpoints)
            entry.second.reads.clear();
        for (const auto& ids : state.attached)
            SendFrame(nSocket, {kFrameAttach, ids.second, 0,
                                {static_cast<uint8_t>(ids.first & 0xFF), static_cast<uint8_t>(ids.first >> 8)}});
        SendFrame(nSocket, {kFrameAttachedAll, 0, 0, {}});
        served.readers.emplace_back(ServeLane, nSocket);
        state.changed.notify_all();
    }
}

// Sends what the board has for the lane and repeats unacknowledged cash replies.
void PumpLanes()
{
    SimState& state = State();
    ServedBoard& served = Served();
    std::unique_lock<std::mutex> guard(state.lock);
    while (!served.bStop)
    {
        state.changed.wait_for(guard, std::chrono::milliseconds(20));
        RepeatCashReplies(state);
        PumpToLane(state, served);
    }
}

// The lane's side: the socket to the board's process, when its environment names one.
struct BoardConnection
{
    std::once_flag once;
    bool bReached = true;
    int nSocket = -1; // set once, before any transfer
    int nSyncs = 0;   // 'Y' frames taken, under the state's lock
    // 'K' frames taken and whether the last said the write was taken; whether the board's
    // process is gone. Under the state's lock.
    int nWriteAnswers = 0;
    bool bLastWriteTaken = false;
    bool bBoardGone = false;
};

BoardConnection& Connection()
{
    static BoardConnection* pConnection = new BoardConnection();
    return *pConnection;
}

void ReadFromServedBoard(int nSocket)
{
    SimState& state = State();
    SocketFrame frame;
    while (ReadFrame(nSocket, frame))
    {
        if (frame.uType == kFrameSyncDone || frame.uType == kFrameSyncWriteDone)
        {
            std::lock_guard<std::mutex> guard(state.lock);
            BoardConnection& connection = Connection();
            if (frame.uType == kFrameSyncDone)
                ++connection.nSyncs;
            else
            {
                ++connection.nWriteAnswers;
                connection.bLastWriteTaken = !frame.bytes.empty() && frame.bytes[0] == 0;
            }
            state.changed.notify_all();
            continue;
        }
        std::lock_guard<std::mutex> guard(state.lock);
        if (frame.uType == kFrameAttach && frame.bytes.size() == 2)
            AttachLocked(state, static_cast<uint16_t>(frame.bytes[0] | (frame.bytes[1] << 8)), frame.uProduct);
        else if (frame.uType == kFrameDetach)
        {
            // Under the lock, as every write to the board: those sent before this answer
            // were made with the handles just gone.
            DetachLocked(state, frame.uProduct);
            SendFrame(nSocket, {kFrameDetachHeard, frame.uProduct, 0, {}});
        }
        else if (frame.uType == kFrameRead)
        {
            state.endpoints[EndpointKey(frame.uProduct, frame.uEndpoint)].reads.push_back(frame.bytes);
            state.changed.notify_all();
        }
    }
    // The board's process is gone: its devices with it, as if unplugged, so that every
    // transfer to them fails with no device.
    std::lock_guard<std::mutex> guard(state.lock);
    std::set<uint16_t> products;
    for (const auto& ids : state.attached)
        products.insert(ids.second);
    for (uint16_t uProduct : products)
        DetachLocked(state, uProduct);
    Connection().bBoardGone = true;
    state.changed.notify_all();
}

// A lane started by a test may ask for the USB link's short waits, as tests in one
// process set them: the link's waits are found by their symbol in the loaded libtorvik.
void ShortenLinkWaits()
{
    const char* szShort = std::getenv(UsbBoardSim::kShortLinkWaitsVariable);
    if (szShort == nullptr || std::strcmp(szShort, "1") != 0)
        return;
    auto* pWaits = static_cast<LinuxUsbThread::Waits*>(dlsym(RTLD_DEFAULT, "_ZN14LinuxUsbThread7s_WaitsE"));
    if (pWaits == nullptr)
        return;
    UsbBoardSim::ShortenWaits(*pWaits);
}

// Connects once, when the environment names the board's socket: waits up to 10 s for it,
// takes the board's attached devices, then reads the board's records on a thread of its
// own. True without the variable; false when the board could not be reached.
bool ReachServedBoard()
{
    BoardConnection& connection = Connection();
    std::call_once(connection.once, [&connection] {
        const char* szPath = std::getenv(UsbBoardSim::kBoardSocketVariable);
        if (szPath == nullptr || *szPath == '\0')
            return;
        connection.bReached = false;
        ShortenLinkWaits();
        const sockaddr_un address = SocketAddress(szPath);
        int nSocket = -1;
        for (int nTry = 0; nTry < 200 && nSocket < 0; ++nTry)
        {
            nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            {
                ::close(nSocket);
                nSocket = -1;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (nSocket < 0)
            return;
        SimState& state = State();
        SocketFrame frame;
        while (ReadFrame(nSocket, frame) && frame.uType != kFrameAttachedAll)
        {
            if (frame.uType == kFrameAttach && frame.bytes.size() == 2)
            {
                std::lock_guard<std::mutex> guard(state.lock);
                state.attached.insert(
                    std::make_pair(static_cast<uint16_t>(frame.bytes[0] | (frame.bytes[1] << 8)), frame.uProduct));
            }
        }
        if (frame.uType != kFrameAttachedAll)
        {
            ::close(nSocket);
            return;
        }
        connection.nSocket = nSocket;
        connection.bReached = true;
        std::thread(ReadFromServedBoard, nSocket).detach();
    });
    return connection.bReached;
}

bool ForwardToServedBoard(SimState&, uint16_t uProduct, uint8_t uEndpoint, const std::vector<uint8_t>& bytes)
{
    const int nSocket = Connection().nSocket;
    if (nSocket < 0)
        return false;
    SendFrame(nSocket, {kFrameWrite, uProduct, uEndpoint, bytes});
    return true;
}

} // namespace

namespace UsbBoardSimInternal
{

int Write(const libusb_device_handle* pHandle, uint8_t uEndpoint, const std::vector<uint8_t>& bytes)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    if (HandleGone(state, pHandle))
        return LIBUSB_ERROR_NO_DEVICE;
    const uint16_t uProduct = pHandle->uProductId;
    BoardConnection& connection = Connection();
    if (connection.nSocket < 0)
    {
        DeviceWrite(state, uProduct, uEndpoint, bytes);
        return LIBUSB_SUCCESS;
    }
    const int nAnswers = connection.nWriteAnswers;
    if (connection.bBoardGone || !SendFrame(connection.nSocket, {kFrameSyncWrite, uProduct, uEndpoint, bytes}))
        return LIBUSB_ERROR_IO;
    if (!state.changed.wait_for(guard, std::chrono::seconds(5),
                                [&] { return connection.nWriteAnswers > nAnswers || connection.bBoardGone; }))
        return LIBUSB_ERROR_TIMEOUT;
    if (connection.nWriteAnswers == nAnswers || !connection.bLastWriteTaken)
        return LIBUSB_ERROR_NO_DEVICE;
    state.endpoints[EndpointKey(uProduct, uEndpoint)].written.push_back(
        {bytes, RecordValid(bytes), std::chrono::steady_clock::now()});
    state.changed.notify_all();
    return LIBUSB_SUCCESS;
}

int TakeRead(const libusb_device_handle* pHandle, uint8_t uEndpoint, std::vector<uint8_t>& bytes)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    if (HandleGone(state, pHandle))
        return LIBUSB_ERROR_NO_DEVICE;
    const uint16_t uProduct = pHandle->uProductId;
    auto& reads = state.endpoints[EndpointKey(uProduct, uEndpoint)].reads;
    BoardConnection& connection = Connection();
    if (reads.empty() && connection.nSocket >= 0)
    {
        const int nSyncs = connection.nSyncs;
        if (SendFrame(connection.nSocket, {kFrameSyncAsk, 0, 0, {}}))
            state.changed.wait_for(guard, std::chrono::seconds(5), [&] { return connection.nSyncs > nSyncs; });
    }
    if (HandleGone(state, pHandle))
        return LIBUSB_ERROR_NO_DEVICE;
    auto& waiting = state.endpoints[EndpointKey(uProduct, uEndpoint)].reads;
    if (waiting.empty())
        return LIBUSB_ERROR_TIMEOUT;
    bytes = std::move(waiting.front());
    waiting.pop_front();
    return LIBUSB_SUCCESS;
}

uint16_t ProductOf(const libusb_device_handle* pHandle)
{
    return pHandle->uProductId;
}

} // namespace UsbBoardSimInternal

namespace UsbBoardSim
{

void Reset()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.attached.clear();
    state.claimFailures.clear();
    for (auto& entry : state.endpoints)
    {
        entry.second.reads.clear();
        entry.second.written.clear();
        entry.second.submitFailures.clear();
        entry.second.endStatuses.clear();
        entry.second.nMaxInFlight = entry.second.nInFlight;
    }
    state.eventFailures.clear();
    state.pull = SimState::PullAt();
    state.nOpenAttempts = 0;
    state.ports.clear();
    state.cash = CashModuleState();
    UsbBoardSimInternal::ResetPeripherals();
    UsbBoardSimInternal::ResetScannerLocked();
    UsbBoardSimInternal::ResetAcceptorsLocked();
    UsbBoardSimInternal::ResetCoinDispenserLocked();
    UsbBoardSimInternal::ResetNoteDispenserLocked();
    UsbBoardSimInternal::ResetSystemPortLocked();
    UsbBoardSimInternal::ResetConveyorLocked();
}

std::string CashModuleMemory()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    UsbBoardSimInternal::MemoryLines lines;
    // The replies the lane has not acknowledged, in hex, oldest first: what the module
    // brings again to the lane that opens the port after the restart. A reply due later (a
    // slow module's, a dispense's being paid) is one of them, numbered as if it went now:
    // what the module did is not undone by the restart; a silent module's would be lost.
    std::vector<std::vector<uint8_t>> replies;
    for (const CashReplyOut& out : state.cash.unacked)
        replies.push_back(out.reply);
    uint8_t uNext = state.cash.uNext;
    for (const CashModuleState::LaterReply& later : state.cash.later)
    {
        if (state.cash.eMode == UsbBoardSim::CashMode::Silent)
            break;
        std::vector<uint8_t> reply{uNext, static_cast<uint8_t>(later.cLetter), static_cast<uint8_t>(later.cCode)};
        reply.insert(reply.end(), later.data.begin(), later.data.end());
        replies.push_back(reply);
        uNext = uNext == 255 ? 128 : static_cast<uint8_t>(uNext + 1);
    }
    lines["cash-next-number"] = {std::to_string(uNext)};
    std::vector<std::string>& unacked = lines["cash-unacked"];
    for (const std::vector<uint8_t>& reply : replies)
    {
        std::string strHex;
        for (uint8_t uByte : reply)
        {
            static const char kDigits[] = "0123456789abcdef";
            strHex += kDigits[uByte >> 4];
            strHex += kDigits[uByte & 0x0F];
        }
        unacked.push_back(strHex);
    }
    UsbBoardSimInternal::AddAcceptorsMemoryLocked(lines);
    UsbBoardSimInternal::AddCoinDispenserMemoryLocked(lines);
    UsbBoardSimInternal::AddNoteDispenserMemoryLocked(lines);
    std::string strText;
    for (const auto& line : lines)
    {
        strText += line.first;
        for (const std::string& strValue : line.second)
            strText += " " + strValue;
        strText += "\n";
    }
    return strText;
}

bool RestoreCashModuleMemory(const std::string& strText, std::string& strError)
{
    UsbBoardSimInternal::MemoryLines lines;
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine))
    {
        std::istringstream words(strLine);
        std::string strKey;
        if (!(words >> strKey))
            continue;
        // A later line of a key stands for it.
        std::vector<std::string>& values = lines[strKey];
        values.clear();
        for (std::string strValue; words >> strValue;)
            values.push_back(strValue);
    }
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // What it holds now, put back when a line does not read: such a text changes nothing.
    long lNext = state.cash.uNext;
    auto next = lines.find("cash-next-number");
    if (next != lines.end() &&
        (next->second.size() != 1 || !UsbBoardSimInternal::MemoryNumber(next->second[0], 128, 255, lNext)))
    {
        strError = "the line cash-next-number does not hold a number from 128 to 255";
        return false;
    }
    std::deque<CashReplyOut> unacked;
    bool bUnackedKept = false;
    auto kept_unacked = lines.find("cash-unacked");
    if (kept_unacked != lines.end())
    {
        bUnackedKept = true;
        for (const std::string& strHex : kept_unacked->second)
        {
            std::vector<uint8_t> reply;
            bool bReads = strHex.size() >= 6 && strHex.size() <= 128 && strHex.size() % 2 == 0 &&
                          strHex.find_first_not_of("0123456789abcdef") == std::string::npos;
            for (size_t n = 0; bReads && n < strHex.size(); n += 2)
                reply.push_back(static_cast<uint8_t>(std::stoul(strHex.substr(n, 2), nullptr, 16)));
            if (!bReads || reply[0] < 128)
            {
                strError = "the line cash-unacked does not hold replies in hex, each numbered from 128 to 255";
                return false;
            }
            // A module that repeats sends one at a time: those behind the first wait for it.
            unacked.push_back({reply, std::chrono::steady_clock::now(), !unacked.empty() && state.cash.bRepeat});
        }
    }
    UsbBoardSimInternal::MemoryLines kept;
    UsbBoardSimInternal::AddAcceptorsMemoryLocked(kept);
    UsbBoardSimInternal::AddCoinDispenserMemoryLocked(kept);
    UsbBoardSimInternal::AddNoteDispenserMemoryLocked(kept);
    if (!UsbBoardSimInternal::RestoreAcceptorsMemoryLocked(lines) ||
        !UsbBoardSimInternal::RestoreCoinDispenserMemoryLocked(lines) ||
        !UsbBoardSimInternal::RestoreNoteDispenserMemoryLocked(lines))
    {
        UsbBoardSimInternal::RestoreAcceptorsMemoryLocked(kept);
        UsbBoardSimInternal::RestoreCoinDispenserMemoryLocked(kept);
        UsbBoardSimInternal::RestoreNoteDispenserMemoryLocked(kept);
        strError = "a line of the acceptors or dispensers does not read";
        return false;
    }
    state.cash.uNext = static_cast<uint8_t>(lNext);
    if (bUnackedKept)
        state.cash.unacked = unacked;
    return true;
}

void Attach(uint16_t uVendorId, uint16_t uProductId)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    AttachLocked(state, uVendorId, uProductId);
    TellLanePlugging(kFrameAttach, uVendorId, uProductId);
}

void PullBoardAtWrite(uint8_t uEndpoint, const std::vector<uint8_t>& prefix, int nNth, BoardPull eHow)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.pull.bArmed = nNth > 0;
    state.pull.uEndpoint = uEndpoint;
    state.pull.prefix = prefix;
    state.pull.nLeft = nNth;
    state.pull.eHow = eHow;
}

void Detach(uint16_t uProductId)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    DetachLocked(state, uProductId);
    TellLanePlugging(kFrameDetach, 0, uProductId);
}

void FailClaim(uint16_t uProductId, int nCode)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.claimFailures[uProductId].push_back(nCode);
}

void QueueRead(uint16_t uProductId, uint8_t uEndpoint, std::vector<uint8_t> bytes)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.endpoints[EndpointKey(uProductId, uEndpoint)].reads.push_back(std::move(bytes));
    state.changed.notify_all();
}

std::vector<uint8_t> MakeRecord(uint8_t uAddress, uint8_t uCommand, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes(data.size() + 4);
    bytes[0] = uAddress;
    bytes[1] = uCommand;
    bytes[2] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + 3);
    bytes.back() = Sum(bytes, bytes.size() - 1);
    return bytes;
}

void QueuePieces(uint16_t uProductId, uint8_t uEndpoint, uint8_t uAddress, const std::vector<uint8_t>& data,
                 size_t nPiece)
{
    size_t nOffset = 0;
    do
    {
        const size_t nLength = std::min(nPiece, data.size() - nOffset);
        const bool bLast = nOffset + nLength >= data.size();
        QueueRead(uProductId, uEndpoint,
                  MakeRecord(uAddress, bLast ? kCompletingPiece : kIncompletePiece,
                             std::vector<uint8_t>(data.begin() + static_cast<long>(nOffset),
                                                  data.begin() + static_cast<long>(nOffset + nLength))));
        nOffset += nLength;
    } while (nOffset < data.size());
}

std::vector<WrittenRecord> Written(uint16_t uProductId, uint8_t uEndpoint)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.endpoints[EndpointKey(uProductId, uEndpoint)].written;
}

bool WaitForWritten(uint16_t uProductId, uint8_t uEndpoint, size_t nCount, std::chrono::milliseconds limit)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    return state.changed.wait_for(guard, limit, [&] {
        return state.endpoints[EndpointKey(uProductId, uEndpoint)].written.size() >= nCount;
    });
}

bool WaitForReadsDone(uint16_t uProductId, uint8_t uEndpoint, int nCount, std::chrono::milliseconds limit)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    return state.changed.wait_for(guard, limit, [&] {
        return state.endpoints[EndpointKey(uProductId, uEndpoint)].nReadsDone >= nCount;
    });
}

int ReadsDone(uint16_t uProductId, uint8_t uEndpoint)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.endpoints[EndpointKey(uProductId, uEndpoint)].nReadsDone;
}

int MaxInFlight(uint16_t uProductId, uint8_t uEndpoint)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.endpoints[EndpointKey(uProductId, uEndpoint)].nMaxInFlight;
}

int InFlight(uint16_t uProductId, uint8_t uEndpoint)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.endpoints[EndpointKey(uProductId, uEndpoint)].nInFlight;
}

void FailNextSubmit(uint16_t uProductId, uint8_t uEndpoint, int nCode)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.endpoints[EndpointKey(uProductId, uEndpoint)].submitFailures.push_back(nCode);
}

void EndNextTransfer(uint16_t uProductId, uint8_t uEndpoint, int nStatus)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.endpoints[EndpointKey(uProductId, uEndpoint)].endStatuses.push_back(nStatus);
    state.changed.notify_all();
}

size_t EndsPending(uint16_t uProductId, uint8_t uEndpoint)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    const auto it = state.endpoints.find(EndpointKey(uProductId, uEndpoint));
    return it == state.endpoints.end() ? 0 : it->second.endStatuses.size();
}

void FailEventHandling(int nCode)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.eventFailures.push_back(nCode);
    state.changed.notify_all();
}

PortState Port(uint8_t uPort)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.ports[uPort];
}

// fn on the cash module's state, under the simulator's lock.
template <class Fn>
auto OnCashModule(Fn fn)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return fn(state.cash);
}

void SetCashMode(CashMode eMode)
{
    OnCashModule([&](CashModuleState& cash) { cash.eMode = eMode; });
}

int CutAtCashCommand(const std::vector<uint8_t>& prefix, CashCommandCut eCut, const std::vector<uint8_t>& after,
                     uint8_t uNumber)
{
    return OnCashModule([&](CashModuleState& cash) {
        cash.cuts.push_back({prefix, eCut, after, uNumber});
        return ++cash.nCutsArmed;
    });
}

void ForgetCashCommandCuts()
{
    OnCashModule([](CashModuleState& cash) {
        cash.nCutsArmed -= static_cast<int>(cash.cuts.size());
        cash.cuts.clear();
    });
}

bool WaitForCashCommandCuts(int nCount, std::chrono::milliseconds limit)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    return state.changed.wait_for(guard, limit, [&] { return state.cash.nCutsDone >= nCount; });
}

void SetCashReplyDelay(std::chrono::milliseconds delay)
{
    OnCashModule([&](CashModuleState& cash) { cash.replyDelay = delay; });
}

size_t CashRepliesLater()
{
    return OnCashModule([](const CashModuleState& cash) { return cash.later.size(); });
}

CashMode GetCashMode()
{
    return OnCashModule([](const CashModuleState& cash) { return cash.eMode; });
}

void SetCashRepeat(bool bOn, std::chrono::milliseconds after)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.cash.bRepeat = bOn;
    state.cash.repeatAfter = after;
    // Without repeats nothing waits: what was held goes now.
    if (!bOn)
        for (CashReplyOut& out : state.cash.unacked)
            if (out.bHeld)
            {
                out.bHeld = false;
                out.sent = std::chrono::steady_clock::now();
                SendCashReply(state, out.reply, false);
            }
}

uint8_t CashReply(char cLetter, char cCode, const std::vector<uint8_t>& data)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return NewCashReply(state, cLetter, cCode, data);
}

std::vector<uint8_t> CashAcks()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.cash.acks;
}

bool WaitForCashAcks(size_t nCount, std::chrono::milliseconds limit)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    return state.changed.wait_for(guard, limit, [&] { return state.cash.acks.size() >= nCount; });
}

std::vector<std::vector<uint8_t>> CashCommands()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.cash.commands;
}

size_t CashForgottenByUnplug()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.cash.nForgottenByUnplug;
}

size_t CashUnacked()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.cash.unacked.size();
}

uint8_t CashNextNumber()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.cash.uNext;
}

bool ServeBoard(const std::string& strSocketPath)
{
    ServedBoard& served = Served();
    if (served.nListen >= 0)
        return false;
    ::unlink(strSocketPath.c_str());
    const int nListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = SocketAddress(strSocketPath);
    if (nListen < 0 || strSocketPath.size() >= sizeof(address.sun_path) ||
        ::bind(nListen, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(nListen, 4) != 0)
    {
        if (nListen >= 0)
            ::close(nListen);
        return false;
    }
    served.nListen = nListen;
    served.strPath = strSocketPath;
    served.bStop = false;
    served.acceptor = std::thread(AcceptLanes);
    served.pump = std::thread(PumpLanes);
    return true;
}

void StopServing()
{
    SimState& state = State();
    ServedBoard& served = Served();
    if (served.nListen < 0)
        return;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        served.bStop = true;
        ::shutdown(served.nListen, SHUT_RDWR);
        if (served.nLane >= 0)
            ::shutdown(served.nLane, SHUT_RDWR);
        state.changed.notify_all();
    }
    served.acceptor.join();
    served.pump.join();
    for (std::thread& reader : served.readers)
        reader.join();
    served.readers.clear();
    ::close(served.nListen);
    ::unlink(served.strPath.c_str());
    served.nListen = -1;
}

int LaneConnections()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return Served().nConnections;
}

bool WaitForLaneConnections(int nCount, std::chrono::milliseconds limit)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    return state.changed.wait_for(guard, limit, [&] { return Served().nConnections >= nCount; });
}

bool WaitForCashPortOpen(std::chrono::milliseconds limit)
{
    SimState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    return state.changed.wait_for(guard, limit, [&] { return state.ports[kSimCashPort].bOpen; });
}

std::vector<CashDelivery> CashDeliveries()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.cash.delivered;
}


int OpenAttempts()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.nOpenAttempts;
}

int LiveContexts()
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.nLiveContexts;
}

} // namespace UsbBoardSim

namespace UsbBoardSimInternal
{

std::unique_lock<std::mutex> LockDevices()
{
    return std::unique_lock<std::mutex>(State().lock);
}

bool PortOpenLocked(uint8_t uPort)
{
    return State().ports[uPort].bOpen;
}

void QueueBoardDataLocked(uint8_t uPort, const std::vector<uint8_t>& data)
{
    SimState& state = State();
    state.endpoints[EndpointKey(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn)].reads.push_back(
        UsbBoardSim::MakeRecord(uPort, kSimPacketData, data));
    state.changed.notify_all();
}

void NotifyLocked()
{
    State().changed.notify_all();
}

uint8_t CashReplyLocked(char cLetter, char cCode, const std::vector<uint8_t>& data)
{
    if (State().cash.replyDelay.count() > 0)
    {
        // A slow module: the reply's number is the one it carries when it goes.
        CashReplyLaterLocked(cLetter, cCode, data, std::chrono::milliseconds(0));
        return State().cash.uNext;
    }
    return NewCashReply(State(), cLetter, cCode, data);
}

void CashReplyLaterLocked(char cLetter, char cCode, const std::vector<uint8_t>& data, std::chrono::milliseconds after)
{
    CashModuleState& cash = State().cash;
    after += cash.replyDelay;
    if (after.count() <= 0)
    {
        NewCashReply(State(), cLetter, cCode, data);
        return;
    }
    const auto due = std::chrono::steady_clock::now() + after;
    // Due in order: a reply never overtakes one due before it.
    const auto at = std::upper_bound(cash.later.begin(), cash.later.end(), due,
                                     [](std::chrono::steady_clock::time_point when, const CashModuleState::LaterReply& reply) {
                                         return when < reply.due;
                                     });
    cash.later.insert(at, {due, cLetter, cCode, data});
    State().changed.notify_all();
}

void SetCashModeLocked(UsbBoardSim::CashMode eMode)
{
    State().cash.eMode = eMode;
}

UsbBoardSim::CashMode CashModeLocked()
{
    return State().cash.eMode;
}

std::condition_variable& Changed()
{
    return State().changed;
}

bool MemoryNumber(const std::string& strText, long lMin, long lMax, long& lValue)
{
    if (strText.empty() || strText.size() > 9 || strText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long lRead = std::stol(strText);
    if (lRead < lMin || lRead > lMax)
        return false;
    lValue = lRead;
    return true;
}

} // namespace UsbBoardSimInternal

// ---- the libusb-1.0 calls ----

extern "C" {

int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    if (!ReachServedBoard())
        return LIBUSB_ERROR_NO_DEVICE;
    if (ctx == nullptr)
        return LIBUSB_SUCCESS; // the default context: the synchronous calls need no state of it
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    *ctx = new libusb_context{0};
    ++state.nLiveContexts;
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_exit(libusb_context* ctx)
{
    if (ctx == nullptr)
        return;
    SimState& state = State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        --state.nLiveContexts;
    }
    delete ctx;
}

void LIBUSB_CALL libusb_set_debug(libusb_context* ctx, int level)
{
    if (ctx != nullptr)
        ctx->nLogLevel = level;
}

// The level itself is not read: the option's type undergoes promotion, so its arguments
// cannot be walked portably, and the simulated devices log nothing anyway.
int LIBUSB_CALL libusb_set_option(libusb_context* ctx, enum libusb_option option, ...)
{
    if (option == LIBUSB_OPTION_LOG_LEVEL && ctx != nullptr)
        ctx->nLogLevel = LIBUSB_LOG_LEVEL_INFO;
    return LIBUSB_SUCCESS;
}

libusb_device_handle* LIBUSB_CALL libusb_open_device_with_vid_pid(libusb_context* ctx, uint16_t vendor_id,
                                                                  uint16_t product_id)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.nOpenAttempts;
    if (state.attached.count(std::make_pair(vendor_id, product_id)) == 0)
        return nullptr;
    return new libusb_device_handle{ctx, product_id, state.pluggings[product_id]};
}

void LIBUSB_CALL libusb_close(libusb_device_handle* dev_handle)
{
    delete dev_handle;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* dev_handle, int)
{
    if (dev_handle == nullptr)
        return LIBUSB_ERROR_INVALID_PARAM;
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (HandleGone(state, dev_handle))
        return LIBUSB_ERROR_NO_DEVICE;
    std::deque<int>& failures = state.claimFailures[dev_handle->uProductId];
    if (failures.empty())
        return LIBUSB_SUCCESS;
    const int nCode = failures.front();
    failures.pop_front();
    return nCode;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* dev_handle, int)
{
    return dev_handle != nullptr ? LIBUSB_SUCCESS : LIBUSB_ERROR_INVALID_PARAM;
}

struct libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int iso_packets)
{
    const size_t nSize = sizeof(libusb_transfer) +
                         sizeof(libusb_iso_packet_descriptor) * static_cast<size_t>(iso_packets > 0 ? iso_packets : 0);
    return static_cast<libusb_transfer*>(std::calloc(1, nSize));
}

void LIBUSB_CALL libusb_free_transfer(struct libusb_transfer* transfer)
{
    std::free(transfer);
}

int LIBUSB_CALL libusb_submit_transfer(struct libusb_transfer* transfer)
{
    if (transfer == nullptr || transfer->dev_handle == nullptr)
        return LIBUSB_ERROR_INVALID_PARAM;
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    Endpoint& endpoint = state.endpoints[KeyOf(transfer)];
    if (HandleGone(state, transfer->dev_handle))
        return LIBUSB_ERROR_NO_DEVICE;
    if (!endpoint.submitFailures.empty())
    {
        const int nCode = endpoint.submitFailures.front();
        endpoint.submitFailures.pop_front();
        return nCode;
    }
    for (const Submitted& entry : state.submitted)
    {
        if (entry.pTransfer == transfer)
            return LIBUSB_ERROR_BUSY;
    }
    if (!IsIn(transfer->endpoint))
        KeepWrite(state, transfer);
    endpoint.nMaxInFlight = std::max(endpoint.nMaxInFlight, ++endpoint.nInFlight);
    state.submitted.push_back({transfer, false});
    state.changed.notify_all();
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_cancel_transfer(struct libusb_transfer* transfer)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    for (Submitted& entry : state.submitted)
    {
        if (entry.pTransfer == transfer)
        {
            entry.bCancelled = true;
            state.changed.notify_all();
            return LIBUSB_SUCCESS;
        }
    }
    return LIBUSB_ERROR_NOT_FOUND;
}

void LIBUSB_CALL libusb_interrupt_event_handler(libusb_context*)
{
    SimState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.nEventInterrupts;
    state.changed.notify_all();
}

// Completes every transfer of the context that can end, waiting up to tv for the first.
int LIBUSB_CALL libusb_handle_events_timeout(libusb_context* ctx, struct timeval* tv)
{
    SimState& state = State();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(tv != nullptr ? tv->tv_sec : 0) +
                          std::chrono::microseconds(tv != nullptr ? tv->tv_usec : 0);
    std::unique_lock<std::mutex> guard(state.lock);
    bool bCompletedAny = false;
    for (;;)
    {
        if (!state.eventFailures.empty())
        {
            const int nCode = state.eventFailures.front();
            state.eventFailures.pop_front();
            return nCode;
        }
        // As libusb: an interrupted call returns at once, and the interrupt is used up.
        if (state.nEventInterrupts > 0)
        {
            --state.nEventInterrupts;
            return LIBUSB_SUCCESS;
        }
        RepeatCashReplies(state);
        libusb_transfer* pReady = nullptr;
        int nStatus = LIBUSB_TRANSFER_COMPLETED;
        std::vector<uint8_t> data;
        for (auto it = state.submitted.begin(); it != state.submitted.end(); ++it)
        {
            if (it->pTransfer->dev_handle->pContext != ctx || !TakeOutcome(state, *it, nStatus, data))
                continue;
            pReady = it->pTransfer;
            state.submitted.erase(it);
            break;
        }
        if (pReady == nullptr)
        {
            if (bCompletedAny || state.changed.wait_until(guard, deadline) == std::cv_status::timeout)
                return LIBUSB_SUCCESS;
            continue;
        }
        --state.endpoints[KeyOf(pReady)].nInFlight;
        pReady->status = static_cast<libusb_transfer_status>(nStatus);
        if (IsIn(pReady->endpoint))
        {
            const size_t nCopy = std::min(data.size(), static_cast<size_t>(pReady->length > 0 ? pReady->length : 0));
            if (nCopy > 0)
                std::memcpy(pReady->buffer, data.data(), nCopy);
            pReady->actual_length = static_cast<int>(nCopy);
        }
        else
        {
            pReady->actual_length = nStatus == LIBUSB_TRANSFER_COMPLETED ? pReady->length : 0;
        }
        const EndpointKey key = KeyOf(pReady);
        const bool bReadDone = IsIn(pReady->endpoint) && nStatus == LIBUSB_TRANSFER_COMPLETED && !data.empty();
        guard.unlock();
        pReady->callback(pReady);
        guard.lock();
        if (bReadDone)
        {
            ++state.endpoints[key].nReadsDone;
            state.changed.notify_all();
        }
        bCompletedAny = true;
    }
}

} // extern "C"
