// The coin dispenser behind the simulated board's cash port (UsbBoardSimCoinDispenser.h).
// Its state lives with the board, under the simulator's lock.
#include "UsbBoardSimCoinDispenser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "UsbBoardSim.h"
#include "UsbBoardSimInternal.h"

namespace
{

// Plays the coin dispenser: CoinDispenserCommandLocked decodes an 'A' command, and a dispense runs
// through Pay, which picks coins, updates tubes and ledger and queues the status. Pay also keeps
// the last status and the coins per position, which later detail commands report. Tests arrange
// the layout, tube counts, cuts and delays beforehand and read the ledger afterwards. One
// CoinDispenserState is shared by both sides under the simulator's lock, and part of it can be
// saved and restored as memory lines.
const uint8_t kDispReadyBit = 0x80;
const uint8_t kDispDoneBit = 0x20;
const uint8_t kDispLowBit = 0x10;
const uint8_t kDispStopBits = 0x04;
const uint8_t kDispJamBits = 0x02;
const int kDispLowCount = 5;
const int kDispMaxPerPosition = 9;
const size_t kDispMinDetail = 4;

// The vectors vPositions, vTubes and vLastPaid run in parallel: Pay uses one index for all three,
// so a layout change has to resize the tubes as well.
struct CoinDispenserState
{
    bool bOn = false;
    bool bHopper = false;
    std::string strConfig = "25-10-5-1";
    std::string strVersion = "Ver 3.52";
    std::vector<int> vPositions{25, 10, 5, 1};
    std::vector<int> vTubes{50, 50, 50, 50};
    std::vector<int> vLastPaid;
    // The status the last dispense answered (or would have, had the module not fallen silent).
    uint8_t uLastStatus = 0;
    // Holds stop or jam bits that later status replies repeat. Pay drops the stop bits at its next
    // start; ClearCoinDispenserFault drops both.
    uint8_t uFault = 0;
    UsbBoardSim::CoinDispenseCut eCut = UsbBoardSim::CoinDispenseCut::None;
    int nCutAfter = 0;
    int nBusy = 0;
    // One value per dispense command, paid in full or not; its size is the dispense count.
    std::vector<int> vAsked;
    std::vector<UsbBoardSim::CoinLedgerEntry> ledger;
    // How long paying one coin takes: the status goes once the coins are out.
    std::chrono::milliseconds pick{0};
};

CoinDispenserState& Dispenser()
{
    static CoinDispenserState* pState = new CoinDispenserState();
    return *pState;
}

std::vector<int> LayoutOf(bool bHopper, const std::string& strConfig)
{
    std::vector<int> vPositions;
    size_t nStart = 0;
    // The <= lets a trailing dash yield one more, empty piece, which reads as 0; starting one past
    // the end finishes the loop. At most eight positions are kept.
    while (nStart <= strConfig.size() && vPositions.size() < 8)
    {
        const size_t nEnd = std::min(strConfig.find('-', nStart), strConfig.size());
        const int nValue = std::atoi(strConfig.substr(nStart, nEnd - nStart).c_str());
        nStart = nEnd + 1;
        // A hopper keeps zeros, duplicates and order, since each piece is a physical position.
        // Tubes keep distinct positive values, sorted downwards below: "5-25-5-0" gives 5, 25, 5,
        // 0 for a hopper and 25, 5 for tubes.
        if (bHopper)
            vPositions.push_back(nValue);
        else if (nValue > 0 && std::find(vPositions.begin(), vPositions.end(), nValue) == vPositions.end())
            vPositions.push_back(nValue);
    }
    if (!bHopper)
        std::sort(vPositions.rbegin(), vPositions.rend());
    return vPositions;
}

uint8_t StatusByte(const CoinDispenserState& state)
{
    // One tube below five coins is enough for the low bit: with a stop on record the byte is then
    // 0x80 | 0x04 | 0x10 = 0x94.
    const bool bLow = std::any_of(state.vTubes.begin(), state.vTubes.end(), [](int n) { return n < kDispLowCount; });
    return static_cast<uint8_t>(kDispReadyBit | state.uFault | (bLow ? kDispLowBit : 0));
}

// Pays nValue coin units: largest coin first, at most nine from one position; a cut stops
// after its coins.
void Pay(CoinDispenserState& state, int nValue)
{
    // A stop is over with the next dispense; a jam stays until cleared.
    state.uFault &= static_cast<uint8_t>(~kDispStopBits);
    state.vAsked.push_back(nValue);
    const int nDispense = static_cast<int>(state.vAsked.size());
    const UsbBoardSim::CoinDispenseCut eCut = state.eCut;
    const int nCutAfter = state.nCutAfter;
    // Copied and cleared up front, so a cut applies to one dispense even if that dispense ends
    // before reaching it.
    state.eCut = UsbBoardSim::CoinDispenseCut::None;
    state.vLastPaid.assign(state.vPositions.size(), 0);
    std::vector<size_t> vOrder(state.vPositions.size());
    std::iota(vOrder.begin(), vOrder.end(), 0);
    // Sorts indexes, not values, so that tubes and ledger keep their position numbers. The sort is
    // stable: hopper positions of equal value are used in layout order.
    std::stable_sort(vOrder.begin(), vOrder.end(),
                     [&](size_t a, size_t b) { return state.vPositions[a] > state.vPositions[b]; });
    int nRest = nValue;
    int nCoins = 0;
    bool bCut = false;
    for (size_t nPosition : vOrder)
    {
        const int nDenom = state.vPositions[nPosition];
        // An empty tube or one that has given nine coins passes the rest on to smaller coins. With
        // the default layout and full tubes, 300 is paid as 9 x 25, 7 x 10 and 1 x 5, while 500
        // stops at 369 with 131 left.
        while (!bCut && nDenom > 0 && nRest >= nDenom && state.vTubes[nPosition] > 0 &&
               state.vLastPaid[nPosition] < kDispMaxPerPosition)
        {
            // Checked before a coin leaves: a cut after 2 coins of a dispense of 41 pays 25 and 10
            // and leaves 6. A dispense that is complete with exactly that many coins is not cut.
            if (eCut != UsbBoardSim::CoinDispenseCut::None && nCoins == nCutAfter)
            {
                bCut = true;
                break;
            }
            --state.vTubes[nPosition];
            ++state.vLastPaid[nPosition];
            nRest -= nDenom;
            ++nCoins;
            state.ledger.push_back({nDispense, static_cast<int>(nPosition), nDenom, std::chrono::steady_clock::now()});
        }
    }
    // Covers a loop that ran out of usable coins exactly at the cut point, where the check inside
    // was not reached again.
    if (eCut != UsbBoardSim::CoinDispenseCut::None && nCoins == nCutAfter && nRest > 0)
        bCut = true;
    UsbBoardSimInternal::NotifyLocked();
    // A cut implies a rest above zero, so the done bit and a new fault exclude each other. A
    // shortfall without a cut counts as a stop.
    const uint8_t uFaultNow = bCut && eCut == UsbBoardSim::CoinDispenseCut::Jam ? kDispJamBits
                              : bCut || nRest > 0                               ? kDispStopBits
                                                                                : 0;
    const uint8_t uDone = nRest == 0 ? kDispDoneBit : 0;
    // Recorded before the silent return, so the '8' command can still tell how the dispense ended.
    // A full payment of 41 from full tubes records 0xA0.
    state.uLastStatus = static_cast<uint8_t>(StatusByte(state) | uFaultNow | uDone);
    if (bCut && eCut == UsbBoardSim::CoinDispenseCut::Silent)
    {
        UsbBoardSimInternal::SetCashModeLocked(UsbBoardSim::CashMode::Silent);
        return;
    }
    state.uFault |= uFaultNow;
    // The coins have already left the tubes and entered the ledger; just the status is delayed.
    // Four coins at 100 ms each hold it back 400 ms.
    UsbBoardSimInternal::CashReplyLaterLocked('a', '1', {static_cast<uint8_t>(StatusByte(state) | uDone)},
                                              state.pick * nCoins);
}

// One digit per position: the coins each gave in the last dispense.
std::vector<uint8_t> LastPaidDigits(const CoinDispenserState& state)
{
    std::vector<uint8_t> digits;
    // Padded with '0' to at least four digits. One character per position suffices because Pay
    // stops at nine coins.
    for (size_t n = 0; n < std::max(state.vPositions.size(), kDispMinDetail); ++n)
        digits.push_back(static_cast<uint8_t>('0' + (n < state.vLastPaid.size() ? state.vLastPaid[n] : 0)));
    return digits;
}

std::vector<uint8_t> Text(const std::string& strText)
{
    return std::vector<uint8_t>(strText.begin(), strText.end());
}

} // namespace

namespace UsbBoardSimInternal
{

// False leaves the command unanswered here: dispenser off, too short, another device or an unknown
// letter.
bool CoinDispenserCommandLocked(const std::vector<uint8_t>& command)
{
    CoinDispenserState& state = Dispenser();
    if (!state.bOn || command.size() < 2 || command[0] != 'A')
        return false;
    switch (command[1])
    {
    case '1':
        CashReplyLocked('a', '1', {StatusByte(state)});
        return true;
    case '2':
    {
        int nValue = 0;
        // Reads up to the first non-digit, so "A241" asks for 41. Without digits the value is 0,
        // which still counts as a dispense and is answered as done.
        for (size_t n = 2; n < command.size() && command[n] >= '0' && command[n] <= '9'; ++n)
            nValue = nValue * 10 + (command[n] - '0');
        Pay(state, nValue);
        return true;
    }
    case '3':
        CashReplyLocked('a', '3', Text(state.strVersion));
        return true;
    case '4':
        CashReplyLocked('a', '4', Text("B=" + state.strConfig));
        return true;
    case '5':
        CashReplyLocked('a', '5', Text(state.bHopper ? "01" : "00"));
        return true;
    case '9':
    {
        // Each busy answer uses up one of the requests set by SetCoinDetailBusy; the '8' command
        // does not look at this counter.
        if (state.nBusy > 0)
        {
            --state.nBusy;
            CashReplyLocked('a', '9', Text("?"));
            return true;
        }
        CashReplyLocked('a', '9', LastPaidDigits(state));
        return true;
    }
    case '8':
    {
        // The dispense on record: the ask's tag, the dispense commands taken (three
        // digits), the last one's status and its coins per position.
        char szCount[8];
        // The modulo keeps the count at three digits, which the fixed copy below relies on: the
        // 1000th dispense reads "000".
        std::snprintf(szCount, sizeof(szCount), "%03d", static_cast<int>(state.vAsked.size() % 1000));
        // The tag is echoed so the asker can match reply to request. After a first dispense of 41,
        // "A87" is answered with '7', "001", 0xA0 and "1111".
        std::vector<uint8_t> data{command.size() > 2 ? command[2] : static_cast<uint8_t>('0')};
        data.insert(data.end(), szCount, szCount + 3);
        data.push_back(state.uLastStatus);
        const std::vector<uint8_t> digits = LastPaidDigits(state);
        data.insert(data.end(), digits.begin(), digits.end());
        CashReplyLocked('a', '8', data);
        return true;
    }
    default:
        return false;
    }
}

void ResetCoinDispenserLocked()
{
    Dispenser() = CoinDispenserState();
}

namespace
{

std::vector<std::string> NumbersText(const std::vector<int>& vNumbers)
{
    std::vector<std::string> texts;
    for (int n : vNumbers)
        texts.push_back(std::to_string(n));
    return texts;
}

// A missing key succeeds and leaves vNumbers alone; a bad number fails and leaves it alone too, as
// the list is replaced after all entries have parsed.
bool ReadNumbers(const MemoryLines& lines, const char* szKey, long lMax, std::vector<int>& vNumbers)
{
    auto found = lines.find(szKey);
    if (found == lines.end())
        return true;
    std::vector<int> vRead;
    for (const std::string& strText : found->second)
    {
        long lValue = 0;
        if (!MemoryNumber(strText, 0, lMax, lValue))
            return false;
        vRead.push_back(static_cast<int>(lValue));
    }
    vNumbers = vRead;
    return true;
}

} // namespace

void AddCoinDispenserMemoryLocked(MemoryLines& lines)
{
    // Layout, faults, pending cut and ledger are not saved, so a test has to set up a non-default
    // layout again.
    const CoinDispenserState& state = Dispenser();
    lines["coin-tubes"] = NumbersText(state.vTubes);
    lines["coin-dispenses-taken"] = NumbersText(state.vAsked);
    lines["coin-last-paid"] = NumbersText(state.vLastPaid);
    lines["coin-last-status"] = {std::to_string(state.uLastStatus)};
}

bool RestoreCoinDispenserMemoryLocked(const MemoryLines& lines)
{
    // Works on a copy that replaces the state at the end, so a failure halfway changes nothing.
    // The status line must hold exactly one number.
    CoinDispenserState read = Dispenser();
    std::vector<int> vStatus{read.uLastStatus};
    if (!ReadNumbers(lines, "coin-tubes", 99999, read.vTubes) ||
        !ReadNumbers(lines, "coin-dispenses-taken", 99999, read.vAsked) ||
        !ReadNumbers(lines, "coin-last-paid", 9, read.vLastPaid) || !ReadNumbers(lines, "coin-last-status", 255, vStatus) ||
        vStatus.size() != 1)
        return false;
    read.uLastStatus = static_cast<uint8_t>(vStatus[0]);
    Dispenser() = read;
    return true;
}

} // namespace UsbBoardSimInternal

namespace UsbBoardSim
{

void SetCoinDispenser(bool bOn)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    Dispenser().bOn = bOn;
}

void SetCoinDispenserSetup(bool bHopper, const std::string& strConfig, const std::string& strVersion)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    CoinDispenserState& state = Dispenser();
    state.bHopper = bHopper;
    state.strConfig = strConfig;
    state.strVersion = strVersion;
    state.vPositions = LayoutOf(bHopper, strConfig);
    // Refills the tubes with 50 coins each, so call this before SetCoinTubes or a restore, or
    // their counts are lost.
    state.vTubes.assign(state.vPositions.size(), 50);
}

void SetCoinTubes(const std::vector<int>& vCounts)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    CoinDispenserState& state = Dispenser();
    // A short list leaves the remaining tubes as they are; surplus counts are ignored.
    for (size_t n = 0; n < vCounts.size() && n < state.vTubes.size(); ++n)
        state.vTubes[n] = vCounts[n];
}

std::vector<int> CoinTubes()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Dispenser().vTubes;
}

std::vector<int> CoinPositions()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Dispenser().vPositions;
}

void CutNextCoinDispense(CoinDispenseCut eCut, int nCoinsBefore)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // With nCoinsBefore at 0 the dispense stops before its first coin.
    Dispenser().eCut = eCut;
    Dispenser().nCutAfter = nCoinsBefore;
}

void SetCoinDetailBusy(int nRequests)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    Dispenser().nBusy = nRequests;
}

void SetCoinPickTime(std::chrono::milliseconds pick)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    Dispenser().pick = pick;
}

void ClearCoinDispenserFault()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // The recorded uLastStatus keeps its fault bits, as it describes the dispense and not the
    // present state.
    Dispenser().uFault = 0;
}

std::vector<CoinLedgerEntry> CoinLedger()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Dispenser().ledger;
}

long CoinsPaidValue()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Adds up what was paid since the last reset, not what was asked; coins from before a restore
    // on a fresh board are not included.
    long lValue = 0;
    for (const CoinLedgerEntry& entry : Dispenser().ledger)
        lValue += entry.nDenomination;
    return lValue;
}

std::vector<int> CoinDispensesAsked()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return Dispenser().vAsked;
}

bool WaitForCoinDispenses(size_t nCount, std::chrono::milliseconds limit)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Restored dispenses count as well. True means the dispense was taken; its status reply may
    // still be waiting for the pick time.
    return UsbBoardSimInternal::Changed().wait_for(guard, limit,
                                                   [&] { return Dispenser().vAsked.size() >= nCount; });
}

} // namespace UsbBoardSim
