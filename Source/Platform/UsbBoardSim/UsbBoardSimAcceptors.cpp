// The coin and note acceptors behind the simulated board's cash port
// (UsbBoardSimAcceptors.h). Their state lives with the board, under the simulator's lock.
#include "UsbBoardSimAcceptors.h"

#include "UsbBoardSim.h"
#include "UsbBoardSimInternal.h"

namespace
{

// Plays the coin and note acceptors for tests: a test puts money in through the UsbBoardSim
// methods, while commands from the cash port arrive in AcceptorCommandLocked. Both sides work on
// one AcceptorsState and answer through CashReplyLocked. A coin is settled at once; an accepted
// note waits in escrow and enters the ledger when a stack command or a disabling mask settles it.
// Methods ending in Locked take no lock themselves and need the caller to hold the one the public
// methods get from LockDevices.
const uint8_t kAcceptorCashPort = 5;
const uint8_t kCoinEnabledBit = 0x08;
const uint8_t kNoteMaskNone = 0x80;
const uint32_t kNoteEscrowBit = 0x80000;
const uint32_t kNoteStackedBit = 0x100000;
const uint32_t kNoteRejectedBit = 0x200;
// Faults that keep a note out.
const uint32_t kNoteRefusingFaults = 0x400 | 0x800 | 0x2000;

struct AcceptorsState
{
    bool bOn = false;
    bool bCoinEnabled = false;
    uint8_t uCoinFault = 0;
    uint8_t uNoteMask = kNoteMaskNone;
    // -1 means no note; otherwise the note's code. One note at a time: InsertNote refuses a
    // second.
    int nEscrow = -1;
    uint32_t uNoteFaults = 0;
    UsbBoardSim::AcceptorCut eCut = UsbBoardSim::AcceptorCut::None;
    // Not part of the memory lines, so after a restore the cassette can hold notes that have no
    // entry here.
    std::vector<UsbBoardSim::AcceptorLedgerEntry> ledger;
    // The codes of the notes in the cassette, as the module's memory keeps them.
    std::vector<uint8_t> stacked;
};

AcceptorsState& Acceptors()
{
    // Allocated once and not deleted, so no destructor runs at exit while another thread may still
    // use the state.
    static AcceptorsState* pState = new AcceptorsState();
    return *pState;
}

uint8_t CoinStatusByte(const AcceptorsState& state)
{
    // Enabled with fault 0x10 gives 0x80 | 0x08 | 0x10 = 0x98. Fault 0x0F already contains 0x08,
    // so it reads 0x8F whether enabled or not.
    return static_cast<uint8_t>(0x80 | (state.bCoinEnabled ? kCoinEnabledBit : 0) | state.uCoinFault);
}

std::vector<uint8_t> NoteStatusBytes(uint32_t uWord)
{
    // Code 5 in escrow is word 0x80005 and gives 0x08, 0x00, 0x05. Bits 15 and 23 are masked off
    // and do not reach the reply.
    return {static_cast<uint8_t>((uWord >> 16) & 0x7F), static_cast<uint8_t>((uWord >> 8) & 0x7F),
            static_cast<uint8_t>(uWord & 0xFF), 0x10, 0x20};
}

// A note in escrow is reported with its code, as the acceptor names the last note with
// every note event.
uint32_t NoteWord(const AcceptorsState& state)
{
    return state.uNoteFaults | (state.nEscrow >= 0 ? kNoteEscrowBit | static_cast<uint32_t>(state.nEscrow) : 0);
}

bool ModuleListening()
{
    // DropNext still counts as listening; a closed port or Silent mode does not.
    return UsbBoardSimInternal::PortOpenLocked(kAcceptorCashPort) &&
           UsbBoardSimInternal::CashModeLocked() != UsbBoardSim::CashMode::Silent;
}

void Note(AcceptorsState& state, char cDevice, uint8_t uCode, bool bTaken)
{
    // The entry goes in before the notify, since WaitForLedger rechecks the ledger's size when
    // woken.
    state.ledger.push_back({cDevice, uCode, bTaken, std::chrono::steady_clock::now()});
    UsbBoardSimInternal::NotifyLocked();
}

// The stack command: the note in escrow goes to the cassette and is reported stacked,
// unless a cut says otherwise.
void Stack(AcceptorsState& state)
{
    const UsbBoardSim::AcceptorCut eCut = state.eCut;
    // The cut is spent here even when escrow turns out to be empty, so it cannot hit a later stack
    // command.
    state.eCut = UsbBoardSim::AcceptorCut::None;
    if (state.nEscrow < 0)
    {
        UsbBoardSimInternal::CashReplyLocked('b', '1', NoteStatusBytes(NoteWord(state)));
        return;
    }
    if (eCut == UsbBoardSim::AcceptorCut::BeforeStack)
    {
        // Escrow, cassette and ledger stay as they were: NoteInEscrow still names the note after
        // this cut.
        UsbBoardSimInternal::SetCashModeLocked(UsbBoardSim::CashMode::Silent);
        return;
    }
    const uint8_t uCode = static_cast<uint8_t>(state.nEscrow);
    // Cleared before the replies below, so that NoteWord leaves the escrow bit out: code 5 is
    // reported stacked as 0x100005, not 0x180005.
    state.nEscrow = -1;
    if (eCut == UsbBoardSim::AcceptorCut::ReturnAtStack)
    {
        Note(state, 'B', uCode, false);
        UsbBoardSimInternal::CashReplyLocked('b', '1', NoteStatusBytes(NoteWord(state) | kNoteRejectedBit | uCode));
        return;
    }
    state.stacked.push_back(uCode);
    Note(state, 'B', uCode, true);
    // DropNext has to be set before the reply it is meant for. The switch to Silent comes after
    // the reply, or AfterStackedReport would lose its report too.
    if (eCut == UsbBoardSim::AcceptorCut::AfterStack)
        UsbBoardSimInternal::SetCashModeLocked(UsbBoardSim::CashMode::DropNext);
    UsbBoardSimInternal::CashReplyLocked('b', '1', NoteStatusBytes(NoteWord(state) | kNoteStackedBit | uCode));
    if (eCut != UsbBoardSim::AcceptorCut::None)
        UsbBoardSimInternal::SetCashModeLocked(UsbBoardSim::CashMode::Silent);
}

} // namespace

namespace UsbBoardSimInternal
{

// False means the command was not handled and no reply was queued: acceptors off, fewer than two
// bytes, or an unknown device, command or argument.
bool AcceptorCommandLocked(const std::vector<uint8_t>& command)
{
    AcceptorsState& state = Acceptors();
    if (!state.bOn || command.size() < 2)
        return false;
    const char cDevice = static_cast<char>(command[0]);
    const char cCommand = static_cast<char>(command[1]);
    if (cDevice == 'C')
    {
        if (cCommand == '2')
            state.bCoinEnabled = true;
        else if (cCommand == '3')
            state.bCoinEnabled = false;
        else if (cCommand != '1')
            return false;
        CashReplyLocked('c', '1', {CoinStatusByte(state)});
        return true;
    }
    if (cDevice != 'B')
        return false;
    if (cCommand == '1')
        CashReplyLocked('b', '1', NoteStatusBytes(NoteWord(state)));
    else if (cCommand == '2' && command.size() >= 3)
    {
        state.uNoteMask = command[2];
        // Disabling hands the note back. The ledger entry needs the code, so it is written before
        // escrow is cleared, and the reply then shows escrow empty.
        if (state.uNoteMask == kNoteMaskNone && state.nEscrow >= 0)
        {
            Note(state, 'B', static_cast<uint8_t>(state.nEscrow), false);
            state.nEscrow = -1;
        }
        CashReplyLocked('b', '1', NoteStatusBytes(NoteWord(state)));
    }
    else if (cCommand == '3' && command.size() >= 3 && command[2] == '2')
        Stack(state);
    else
        return false;
    return true;
}

void ResetAcceptorsLocked()
{
    // Assigns over the same object, which also switches the acceptors off and empties ledger and
    // cassette.
    Acceptors() = AcceptorsState();
}

void AddAcceptorsMemoryLocked(MemoryLines& lines)
{
    // The key is created even for an empty cassette, so a restore then empties the list instead of
    // keeping the current one.
    std::vector<std::string>& codes = lines["notes-stacked"];
    for (uint8_t uCode : Acceptors().stacked)
        codes.push_back(std::to_string(uCode));
    // A note in escrow stays there through a power cut: the next board holds it as this one
    // did, to be stacked or returned at the lane's word (else it was in no ledger at all).
    if (Acceptors().nEscrow >= 0)
        lines["note-escrow"].push_back(std::to_string(Acceptors().nEscrow));
}

bool RestoreAcceptorsMemoryLocked(const MemoryLines& lines)
{
    // Both values are read into locals and stored together at the end: a bad line returns false
    // with the state unchanged. A missing key keeps the current value.
    std::vector<uint8_t> stacked = Acceptors().stacked;
    auto found = lines.find("notes-stacked");
    if (found != lines.end())
    {
        stacked.clear();
        for (const std::string& strCode : found->second)
        {
            long lCode = 0;
            if (!MemoryNumber(strCode, 0, 255, lCode))
                return false;
            stacked.push_back(static_cast<uint8_t>(lCode));
        }
    }
    int nEscrow = Acceptors().nEscrow;
    found = lines.find("note-escrow");
    if (found != lines.end())
    {
        long lCode = 0;
        if (found->second.size() != 1 || !MemoryNumber(found->second[0], 1, 255, lCode))
            return false;
        nEscrow = static_cast<int>(lCode);
    }
    Acceptors().stacked = stacked;
    Acceptors().nEscrow = nEscrow;
    return true;
}

} // namespace UsbBoardSimInternal

namespace UsbBoardSim
{

void SetCashAcceptors(bool bOn)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    Acceptors().bOn = bOn;
}

std::vector<AcceptorLedgerEntry> AcceptorLedger()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Acceptors().ledger;
}

bool WaitForLedger(size_t nCount, std::chrono::milliseconds limit)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Counts all entries since the last reset, taken and returned alike. The lock is released
    // while waiting, so other threads can insert money; on timeout the result is the condition's
    // last value.
    return UsbBoardSimInternal::Changed().wait_for(guard, limit, [&] { return Acceptors().ledger.size() >= nCount; });
}

bool InsertCoin(uint8_t uCode)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    AcceptorsState& state = Acceptors();
    if (!state.bOn)
        return false;
    // A refused coin still gets a ledger entry, unlike one put in while the acceptors are off.
    const bool bTakes = ModuleListening() && state.bCoinEnabled && state.uCoinFault == 0;
    if (bTakes && uCode == 0x07)
        UsbBoardSimInternal::CashReplyLocked('c', '1', {static_cast<uint8_t>(0x80 | uCode)});
    const bool bTaken = bTakes && uCode != 0x07;
    Note(state, 'C', uCode, bTaken);
    // Clearing 0x08 keeps the enabled bit out of the coin report: code 0x0A is sent as 0x82.
    if (bTaken)
        UsbBoardSimInternal::CashReplyLocked('c', '1', {static_cast<uint8_t>(0x80 | (uCode & ~kCoinEnabledBit))});
    return bTaken;
}

bool InsertNote(uint8_t uCode)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    AcceptorsState& state = Acceptors();
    if (!state.bOn)
        return false;
    // Just the exact mask 0x80 means disabled. A refused note is logged as returned but sends no
    // report.
    if (!ModuleListening() || state.uNoteMask == kNoteMaskNone || state.nEscrow >= 0 ||
        (state.uNoteFaults & kNoteRefusingFaults) != 0)
    {
        Note(state, 'B', uCode, false);
        return false;
    }
    state.nEscrow = uCode;
    UsbBoardSimInternal::CashReplyLocked('b', '1', NoteStatusBytes(NoteWord(state)));
    return true;
}

void SetCoinAcceptorFault(uint8_t uFault)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    Acceptors().uCoinFault = uFault;
}

void SetNoteAcceptorFaults(uint32_t uFaults)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Replaces the whole set of bits. A note already in escrow stays there and can still be
    // stacked.
    Acceptors().uNoteFaults = uFaults;
}

int NoteInEscrow()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Acceptors().nEscrow;
}

bool CoinAcceptorEnabled()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Acceptors().bCoinEnabled;
}

uint8_t NoteEnableMask()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Acceptors().uNoteMask;
}

void CutAtNextStack(AcceptorCut eCut)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Stays armed until the next stack command or a reset; a later call replaces it.
    Acceptors().eCut = eCut;
}

} // namespace UsbBoardSim
