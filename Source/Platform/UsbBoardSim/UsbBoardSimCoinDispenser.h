// The coin dispenser 'A' behind the simulated board's cash port, for tests that pay change
// in coins. Off by default (and after Reset); switched on, it answers its commands through
// the cash module (numbered replies, acknowledged, repeated when the module's repeat switch
// is on) and keeps a ledger of every coin it paid out.
//
// Commands and replies ('a'):
// - "A5" model: "00" on the cassette model, "01" on the hopper model;
// - "A4" configuration: "B=" and the denominations joined with '-' (for example
//   "B=25-10-5-1");
// - "A3" version: the version text;
// - "A1" status: one byte, 0x80 (ready) with the fault bits set (0x04 after a stop, until
//   the next dispense; 0x02 after a jam, until cleared) and 0x10 while a tube holds fewer
//   than five coins;
// - "A2" with two or three digits: pays that value in coin units from its tubes, largest
//   coin first, at most nine coins from one position, then reports one status: 0x20 (with
//   0x80 and 0x10 when low) when all was paid; else the fault's bits;
// - "A9" detail: one digit per position, the coins each gave in the last dispense; '?'
//   while busy;
// - "A8" and a tag byte: the dispense on record, the tag, how many dispense commands it
//   took (three digits, from "000"), the status the last one answered (or would have, had
//   the module not fallen silent) and its coins per position as in "A9".
// Positions: the cassette model has one per denomination, largest first; the hopper model
// one per piece of the configuration, in its order.
//
// A fault stops the next dispense part-way: after some coins the dispenser stops (status
// 0x84), jams (status 0x82) or the module goes silent (no status; nothing answers until a
// test sets the mode back).
//
// Threads: any thread; under the simulator's lock.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace UsbBoardSim
{

void SetCoinDispenser(bool bOn);

// The model (hopper or cassette), its configuration text after "B=" and its version text.
// Resets the tubes to 50 coins per position.
void SetCoinDispenserSetup(bool bHopper, const std::string& strConfig, const std::string& strVersion);
// Coins per position (missing positions keep theirs).
void SetCoinTubes(const std::vector<int>& vCounts);
std::vector<int> CoinTubes();
// The denomination of each position.
std::vector<int> CoinPositions();

enum class CoinDispenseCut
{
    None,
    Stop,   // stops after the coins: status 0x84
    Jam,    // jams after the coins: status 0x82
    Silent  // the module goes silent after the coins
};
// For the next dispense only.
void CutNextCoinDispense(CoinDispenseCut eCut, int nCoinsBefore);
// The next n detail requests are answered '?'.
void SetCoinDetailBusy(int nRequests);
// Paying a coin takes that long (none by default): a dispense's status goes once its coins
// are out, unless the module has fallen silent by then.
void SetCoinPickTime(std::chrono::milliseconds pick);
// Clears the stop and jam bits of the status.
void ClearCoinDispenserFault();

struct CoinLedgerEntry
{
    int nDispense;      // 1 for the first dispense command, 2 for the next, ...
    int nPosition;
    int nDenomination;
    std::chrono::steady_clock::time_point when;
};
std::vector<CoinLedgerEntry> CoinLedger();
// The value paid in coin units by every dispense.
long CoinsPaidValue();
// The values the dispense commands asked for, in order.
std::vector<int> CoinDispensesAsked();
bool WaitForCoinDispenses(size_t nCount, std::chrono::milliseconds limit);

} // namespace UsbBoardSim
