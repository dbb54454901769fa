// The coin acceptor 'C' and the note acceptor 'B' behind the simulated board's cash port,
// for tests that put coins and notes in. Off by default (and after Reset), so tests that
// script 'B' answers themselves are not disturbed; switched on, they answer their
// commands through the cash module (numbered replies, acknowledged, repeated when the
// module's repeat switch is on) and keep a ledger of every coin and note a test put in:
// taken (the money is in the box) or returned.
//
// Coin acceptor: "C1" status, "C2" enable, "C3" disable, each answered with a status
// reply 'c' '1' and one status byte: 0x80, 0x08 while enabled, all of 0x0F with the deck
// open, 0x10 while busy. A coin put in while enabled and neither open nor busy is taken
// and reported once with its code (0x08 clear); code 0x07 is a coin the acceptor rejects:
// reported and returned. Any other coin is returned without a report.
//
// Note acceptor: "B1" status, "B2" with the enable mask (0x80 alone: none enabled),
// "B3" '2' stack, each answered with a status reply 'b' '1' and five status bytes: the
// status word's bytes (((w >> 16) & 0x7F), ((w >> 8) & 0x7F), w & 0xFF) and 0x10, 0x20.
// A note put in while some note is enabled and nothing else is in the way goes to escrow
// (0x80000 with its code in the low byte, reported at once); the stack command takes it into the cassette and reports
// it stacked once (0x100000 with its code in the low byte); disabling with a note in
// escrow returns it. A note the module cannot stack is handed back, and the reply to the
// stack command reports it rejected once (0x200 with its code in the low byte, escrow clear). A status request reports
// escrow but never a stacked or rejected note again.
// Faults a test sets (reset mode 0x1, jam 0x400, cassette full 0x800, stuck 0x2000, ...)
// are part of every note status; jam, cassette full or stuck return an inserted note.
//
// A cut makes the module go silent (it answers no command) at one point of a stacking.
//
// Threads: any thread; under the simulator's lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace UsbBoardSim
{

void SetCashAcceptors(bool bOn);

struct AcceptorLedgerEntry
{
    char cDevice;   // 'C' coin, 'B' note
    uint8_t uCode;
    bool bTaken;    // in the box; false: returned
    std::chrono::steady_clock::time_point when;
};
std::vector<AcceptorLedgerEntry> AcceptorLedger();
bool WaitForLedger(size_t nCount, std::chrono::milliseconds limit);

// True when the coin was taken.
bool InsertCoin(uint8_t uCode);
// True when the note went to escrow.
bool InsertNote(uint8_t uCode);

// 0, 0x0F (deck open) or 0x10 (busy).
void SetCoinAcceptorFault(uint8_t uFault);
// Status bits of the note acceptor beside escrow and stacked.
void SetNoteAcceptorFaults(uint32_t uFaults);
// The code of the note in escrow, or -1.
int NoteInEscrow();
bool CoinAcceptorEnabled();
uint8_t NoteEnableMask();

enum class AcceptorCut
{
    None,
    BeforeStack,        // the next stack command is lost, the module goes silent
    AfterStack,         // the note is taken, its stacked report lost, the module silent
    AfterStackedReport, // the note is taken and reported, then the module goes silent
    ReturnAtStack       // the module cannot stack the note: it hands it back, reported rejected
};
// For the next stack command only.
void CutAtNextStack(AcceptorCut eCut);

} // namespace UsbBoardSim
