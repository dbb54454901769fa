// The note dispenser behind the simulated board's cash port (UsbBoardSimNoteDispenser.h).
// Its state lives with the board, under the simulator's lock.
#include "UsbBoardSimNoteDispenser.h"

#include <algorithm>
#include <cstdio>

#include "UsbBoardSim.h"
#include "UsbBoardSimInternal.h"

namespace
{

const uint8_t kNoteSep = 0x1C;
// A cassette with four notes counts as low, one with five does not.
const int kNoteLowCount = 5;
// Reports fill this many module slots, with '@' for the empty ones, and the setter and the restore
// keep no more cassettes than this.
const size_t kNoteModules = 4;

// The initial values are also what a reset brings back. The size of asked serves as the count of
// dispense commands and as the number of the latest one, so it must grow by exactly one per
// command.
struct NoteDispenserState
{
    bool bOn = false;
    std::vector<UsbBoardSim::NoteCassette> cassettes{{'A', 50}, {'B', 50}};
    uint8_t uStatus = 0;
    UsbBoardSim::NoteDispenseCut eCut = UsbBoardSim::NoteDispenseCut::None;
    int nCutAfter = 0;
    int nRejectNext = 0;
    std::vector<std::string> asked;
    std::vector<UsbBoardSim::NoteLedgerEntry> ledger;
    // The body of the last dispense taken as its response has it (or would have had it).
    std::vector<uint8_t> lastBody;
    // How long picking one note takes: the response goes once the notes are out.
    std::chrono::milliseconds pick{0};
};

NoteDispenserState& NoteDispenser()
{
    // Allocated once and not destroyed, so a call made while the process shuts down still finds
    // it.
    static NoteDispenserState* pState = new NoteDispenserState();
    return *pState;
}

bool NoteCassetteLow(const UsbBoardSim::NoteCassette& cassette)
{
    return cassette.nNotes < kNoteLowCount;
}

// The module byte of the cassette report and the unsolicited status.
uint8_t NoteModuleLetter(const NoteDispenserState& state, size_t nModule)
{
    if (nModule >= state.cassettes.size())
        return '@';
    const UsbBoardSim::NoteCassette& cassette = state.cassettes[nModule];
    // Low is told by case: cassette 'B' reads 'B' with five notes and 'b' with four.
    return static_cast<uint8_t>(NoteCassetteLow(cassette) ? cassette.cLetter - 'A' + 'a' : cassette.cLetter);
}

// Each module slot takes a separator and five bytes, also when it is empty, so positions stay
// fixed. The last of the five carries the cassette letter as an offset from 0x40: 'A' gives 0x40,
// 'B' 0x41; the mask keeps it to eight letters.
std::vector<uint8_t> NoteDiagnostic(const NoteDispenserState& state)
{
    std::vector<uint8_t> data{'8', '5', '@'};
    for (size_t n = 0; n < kNoteModules; ++n)
    {
        data.push_back(kNoteSep);
        if (n >= state.cassettes.size())
        {
            data.insert(data.end(), {'@', '@', '@', '@', '@'});
            continue;
        }
        const UsbBoardSim::NoteCassette& cassette = state.cassettes[n];
        data.insert(data.end(), {static_cast<uint8_t>(NoteCassetteLow(cassette) ? 0x60 : 0x40), 'h', '@', '@',
                                 static_cast<uint8_t>(0x40 + ((cassette.cLetter - 'A') & 7))});
    }
    data.insert(data.end(), {kNoteSep, '@', '@', '@', '@', 'H'});
    return data;
}

// Pays one dispense command's cassettes; answers unless the cut silences the module.
void NotePay(NoteDispenserState& state, const std::vector<uint8_t>& command)
{
    // Taken and cleared before anything else, so the cut is used up by this command even when it
    // returns early or its note count is never reached.
    const UsbBoardSim::NoteDispenseCut eCut = state.eCut;
    const int nCutAfter = state.nCutAfter;
    state.eCut = UsbBoardSim::NoteDispenseCut::None;
    std::string strAsked;
    // The groups start at byte 6, each a separator, a cassette letter and three digits. Two groups
    // for one 'A' and two 'B' notes become "A001B002". Reading ends at the first group that is
    // short or lacks its separator.
    for (size_t n = 6; n + 5 <= command.size() && command[n] == kNoteSep; n += 5)
        strAsked.append(command.begin() + static_cast<long>(n) + 1, command.begin() + static_cast<long>(n) + 5);
    // Entered before any note is paid, so a rejected or silenced dispense counts as well, and the
    // first command gets number 1.
    state.asked.push_back(strAsked);
    const int nDispense = static_cast<int>(state.asked.size());
    UsbBoardSimInternal::NotifyLocked();
    // Returns before any cassette or ledger is touched. The reply is a short one of its own, while
    // the body on record lists each cassette asked for with zero counts.
    if (eCut == UsbBoardSim::NoteDispenseCut::Reject)
    {
        // On record as a stopped dispense that paid nothing.
        state.lastBody = {'E', '0', '1'};
        for (size_t n = 0; n + 4 <= strAsked.size(); n += 4)
            state.lastBody.insert(state.lastBody.end(),
                                  {kNoteSep, '0', static_cast<uint8_t>(strAsked[n]), '0', '0', '0', '0', '0', '0'});
        UsbBoardSimInternal::CashReplyLocked('d', '3', {'8', '0', '1', '2'});
        return;
    }
    std::vector<uint8_t> entries;
    int nPaid = 0;
    bool bCut = false;
    for (size_t n = 0; n + 4 <= strAsked.size(); n += 4)
    {
        const char cLetter = strAsked[n];
        int nAsked = 0;
        // A character that is no digit counts as 0, so the number stays within 0 to 999.
        for (size_t d = 1; d < 4; ++d)
            nAsked = nAsked * 10 + (strAsked[n + d] >= '0' && strAsked[n + d] <= '9' ? strAsked[n + d] - '0' : 0);
        size_t nModule = 0;
        while (nModule < state.cassettes.size() && state.cassettes[nModule].cLetter != cLetter)
            ++nModule;
        int nDispensed = 0;
        int nRejected = 0;
        if (nModule < state.cassettes.size())
        {
            UsbBoardSim::NoteCassette& cassette = state.cassettes[nModule];
            // A rejected note leaves the cassette but does not count towards the number asked.
            // Asking 3 of 50 with one reject pending takes 4 notes, leaves 46 and reports
            // "003001". A cassette that runs empty gives what it has.
            while (nDispensed < nAsked && cassette.nNotes > 0 && !bCut)
            {
                // Tested before a note is taken, and against the notes paid from all cassettes so
                // far, without rejects. With a cut after 2, "A001B002" pays one 'A' and one 'B'
                // and stops; cassettes after the cut are still reported, with zero counts.
                if (eCut != UsbBoardSim::NoteDispenseCut::None && nPaid == nCutAfter)
                {
                    bCut = true;
                    break;
                }
                --cassette.nNotes;
                const bool bReject = state.nRejectNext > 0;
                if (bReject)
                {
                    --state.nRejectNext;
                    ++nRejected;
                }
                else
                {
                    ++nDispensed;
                    ++nPaid;
                }
                state.ledger.push_back({nDispense, cLetter, bReject, std::chrono::steady_clock::now()});
            }
        }
        char szCounts[24];
        std::snprintf(szCounts, sizeof(szCounts), "%03d%03d", nDispensed, nRejected);
        entries.insert(entries.end(), {kNoteSep, static_cast<uint8_t>(nModule < kNoteModules ? '1' + nModule : '0'),
                                       static_cast<uint8_t>(cLetter)});
        entries.insert(entries.end(), szCounts, szCounts + 6);
    }
    // Catches a cut that falls on the last note: asking 3 with a cut after 3 ends the loop before
    // its own test can see it.
    if (eCut != UsbBoardSim::NoteDispenseCut::None && nPaid == nCutAfter)
        bCut = true;
    state.lastBody.clear();
    if (bCut)
        state.lastBody.insert(state.lastBody.end(), {'E', '0', '1'});
    state.lastBody.insert(state.lastBody.end(), entries.begin(), entries.end());
    UsbBoardSimInternal::NotifyLocked();
    // The body is already on record here, so the record request can tell what was paid although
    // this dispense gets no reply.
    if (bCut && eCut == UsbBoardSim::NoteDispenseCut::Silent)
    {
        UsbBoardSimInternal::SetCashModeLocked(UsbBoardSim::CashMode::Silent);
        return;
    }
    std::vector<uint8_t> data{'8', 'B'};
    data.insert(data.end(), state.lastBody.begin(), state.lastBody.end());
    // Rejected notes take time as well: three paid and one rejected at 100 ms each delay the reply
    // by 400 ms. The ledger is filtered by dispense number because it holds the earlier ones too.
    const long nPicked = static_cast<long>(std::count_if(state.ledger.begin(), state.ledger.end(),
                                                         [nDispense](const UsbBoardSim::NoteLedgerEntry& entry) {
                                                             return entry.nDispense == nDispense;
                                                         }));
    UsbBoardSimInternal::CashReplyLaterLocked('d', '3', data, state.pick * nPicked);
}

// The dispense on record: the ask's tag, how many dispense commands were taken (three
// digits, from 000) and the last one's response body.
void NoteRecord(const NoteDispenserState& state, const std::vector<uint8_t>& command)
{
    // A request without a tag byte is answered with '0' as its tag.
    const uint8_t uTag = command.size() > 4 ? command[4] : '0';
    char szCount[8];
    // The remainder keeps the count to three digits, so the thousandth command reads "000" again.
    std::snprintf(szCount, sizeof(szCount), "%03d", static_cast<int>(state.asked.size() % 1000));
    std::vector<uint8_t> data{'8', 'L', uTag};
    data.insert(data.end(), szCount, szCount + 3);
    data.insert(data.end(), state.lastBody.begin(), state.lastBody.end());
    UsbBoardSimInternal::CashReplyLocked('d', '3', data);
}

} // namespace

namespace UsbBoardSimInternal
{

// False means the command was not taken and no reply was made, which is also the case while the
// dispenser is off. The length is tested before the bytes are read, so short commands end here.
bool NoteDispenserCommandLocked(const std::vector<uint8_t>& command)
{
    NoteDispenserState& state = NoteDispenser();
    if (!state.bOn || command.size() < 2 || command[0] != 'D')
        return false;
    if (command[1] == '2')
    {
        CashReplyLocked('d', '2', {state.uStatus});
        return true;
    }
    if (command[1] != '3' || command.size() < 4 || command[2] != '8')
        return false;
    switch (command[3])
    {
    case '4':
    {
        std::vector<uint8_t> data{'8', '4', 'M', '1', kNoteSep};
        for (size_t n = 0; n < kNoteModules; ++n)
            data.push_back(NoteModuleLetter(state, n));
        CashReplyLocked('d', '3', data);
        return true;
    }
    case '5':
        CashReplyLocked('d', '3', NoteDiagnostic(state));
        return true;
    case 'B':
        NotePay(state, command);
        return true;
    case 'L':
        NoteRecord(state, command);
        return true;
    default:
        return false;
    }
}

void ResetNoteDispenserLocked()
{
    // Replaces the whole state: the dispenser is off again, with two cassettes of 50 notes, an
    // empty ledger and no pending cut, reject or pick time.
    NoteDispenser() = NoteDispenserState();
}

// Saves the cassettes ("A:50"), the commands taken and the last body in hexadecimal. The ledger,
// the status byte and the settings for coming dispenses are not part of it.
void AddNoteDispenserMemoryLocked(MemoryLines& lines)
{
    const NoteDispenserState& state = NoteDispenser();
    std::vector<std::string>& cassettes = lines["note-cassettes"];
    for (const UsbBoardSim::NoteCassette& cassette : state.cassettes)
        cassettes.push_back(std::string(1, cassette.cLetter) + ":" + std::to_string(cassette.nNotes));
    // Each command's cassette parts ("A001B002"); "-" for one that named none.
    std::vector<std::string>& asked = lines["note-dispenses-taken"];
    for (const std::string& strAsked : state.asked)
        asked.push_back(strAsked.empty() ? "-" : strAsked);
    std::string strBody;
    for (uint8_t uByte : state.lastBody)
    {
        char szHex[3];
        std::snprintf(szHex, sizeof(szHex), "%02X", uByte);
        strBody += szHex;
    }
    lines["note-last-body"] = strBody.empty() ? std::vector<std::string>() : std::vector<std::string>{strBody};
}

bool RestoreNoteDispenserMemoryLocked(const MemoryLines& lines)
{
    // Works on a copy that is stored only after all keys have been read, so a bad line leaves the
    // running state as it was. What the lines do not cover keeps its current value.
    NoteDispenserState read = NoteDispenser();
    auto found = lines.find("note-cassettes");
    if (found != lines.end())
    {
        read.cassettes.clear();
        for (const std::string& strCassette : found->second)
        {
            long lNotes = 0;
            // The length test comes first because the next ones index the text. Letters end at
            // 'H', which matches the eight the diagnostic can express, and a fifth cassette fails
            // the restore.
            if (strCassette.size() < 3 || strCassette[0] < 'A' || strCassette[0] > 'H' || strCassette[1] != ':' ||
                !MemoryNumber(strCassette.substr(2), 0, 9999, lNotes) || read.cassettes.size() == kNoteModules)
                return false;
            read.cassettes.push_back({strCassette[0], static_cast<int>(lNotes)});
        }
    }
    found = lines.find("note-dispenses-taken");
    if (found != lines.end())
    {
        // The number of lines restores the dispense count too: after two lines the next command is
        // number 3.
        read.asked.clear();
        for (const std::string& strAsked : found->second)
            read.asked.push_back(strAsked == "-" ? std::string() : strAsked);
    }
    found = lines.find("note-last-body");
    if (found != lines.end())
    {
        read.lastBody.clear();
        const std::string strBody = found->second.empty() ? std::string() : found->second[0];
        // An empty list gives an empty body, unlike a missing key. Even length and plain
        // upper-case digits are required before the conversion, so std::stoi cannot throw; "3142"
        // gives the bytes 0x31 and 0x42.
        if (found->second.size() > 1 || strBody.size() % 2 != 0 ||
            strBody.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            return false;
        for (size_t n = 0; n < strBody.size(); n += 2)
            read.lastBody.push_back(static_cast<uint8_t>(std::stoi(strBody.substr(n, 2), nullptr, 16)));
    }
    NoteDispenser() = read;
    return true;
}

} // namespace UsbBoardSimInternal

namespace UsbBoardSim
{

void SetNoteDispenser(bool bOn)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Only the switch changes; cassettes, ledger and pending settings stay.
    NoteDispenser().bOn = bOn;
}

void SetNoteCassettes(const std::vector<NoteCassette>& vCassettes)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Cassettes after the fourth are dropped, and the order given decides the module slots.
    NoteDispenser().cassettes.assign(vCassettes.begin(),
                                     vCassettes.begin() + static_cast<long>(std::min(vCassettes.size(), kNoteModules)));
}

std::vector<NoteCassette> NoteCassettes()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return NoteDispenser().cassettes;
}

void SetNoteDispenserStatus(unsigned char uStatus)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    NoteDispenser().uStatus = uStatus;
}

void CutNextNoteDispense(NoteDispenseCut eCut, int nNotesBefore)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Replaces a cut still pending; the count means notes paid, not notes picked.
    NoteDispenser().eCut = eCut;
    NoteDispenser().nCutAfter = nNotesBefore;
}

void SetNotePickTime(std::chrono::milliseconds pick)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    NoteDispenser().pick = pick;
}

void RejectNextNotes(int nNotes)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // Sets the number rather than adding to it. What one dispense does not use up carries over to
    // the next.
    NoteDispenser().nRejectNext = nNotes;
}

void SendNoteUnsolicitedStatus()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    const NoteDispenserState& state = NoteDispenser();
    std::vector<uint8_t> data{'8', 'a', static_cast<uint8_t>(state.cassettes.size()), kNoteSep};
    for (size_t n = 0; n < kNoteModules; ++n)
        data.push_back(NoteModuleLetter(state, n));
    UsbBoardSimInternal::CashReplyLocked('d', '3', data);
}

std::vector<NoteLedgerEntry> NoteLedger()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return NoteDispenser().ledger;
}

int NotesPaid(char cLetter)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    int nPaid = 0;
    // Letter 0 counts all cassettes; rejected notes are left out, so this can be less than the
    // ledger's length.
    for (const NoteLedgerEntry& entry : NoteDispenser().ledger)
        if (!entry.bRejected && (cLetter == 0 || entry.cLetter == cLetter))
            ++nPaid;
    return nPaid;
}

std::vector<std::string> NoteDispensesAsked()
{
    auto guard = UsbBoardSimInternal::LockDevices();
    return NoteDispenser().asked;
}

bool WaitForNoteDispenses(size_t nCount, std::chrono::milliseconds limit)
{
    auto guard = UsbBoardSimInternal::LockDevices();
    // The lock is released while waiting, so commands can come in. The count is the total on
    // record, not the number of new commands, and a total already reached returns at once; on
    // timeout the result is false.
    return UsbBoardSimInternal::Changed().wait_for(guard, limit,
                                                   [&] { return NoteDispenser().asked.size() >= nCount; });
}

} // namespace UsbBoardSim
