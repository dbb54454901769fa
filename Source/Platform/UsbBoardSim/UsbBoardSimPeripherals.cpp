// The board as a service program sees it: synchronous transfers, the board's own requests
// on port 6 and the peripherals behind the cash port (bill acceptor 'B', coin dispenser
// 'A', note dispenser 'D'), answering from what a test scripted or, for the loaders, the
// note dispenser and the dispense history, from their own state (UsbBoardSimPeripherals.h).
// Also the short sleeps of a program run against the simulated board.
#include <libusb.h>

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "UsbBoardSim.h"
#include "UsbBoardSimInternal.h"
#include "UsbBoardSimPeripherals.h"
#include "UsbDeviceIds.h"

namespace
{

// One entry can hold both kinds of answer. With the queue used up and no standing answer set, it
// yields no replies of its own, so only a device can still answer.
struct ScriptedAnswer
{
    // Each element is one whole answer, a list of replies sent together. An empty list still uses
    // up its turn and keeps the device from seeing that request.
    std::deque<std::vector<std::vector<uint8_t>>> once; // before the standing answer; empty = silent
    bool bStanding = false;
    std::vector<std::vector<uint8_t>> standing;
};

// The devices that answer by their own state (UsbBoardSimPeripherals.h).
struct ServiceDevices
{
    // Bill acceptor loader
    bool bAcceptorInLoader = false;
    // -1 means no block has been taken since the loader was entered; the status then reports
    // 0xFFFF.
    int nLastBlock = -1;
    bool bWrongEchoNext = false;
    bool bSilentAfterLoader = false; // armed: silent from its next "B9" on
    bool bSilent = false;
    int nLoaderEntries = 0;
    int nLoaderExits = 0;
    std::vector<int> blocks;
    std::map<int, std::vector<uint8_t>> blockData;
    // Note dispenser
    bool bDispenser = false;
    // Raw payload without any framing; NoteDispenserAnswer cuts it into "d4D" pieces of nBlock
    // bytes.
    std::vector<uint8_t> status;
    std::vector<uint8_t> counters;
    size_t nBlock = 40;
    uint8_t lastError[2] = {0, 0};
    // One character per place. Whatever is not a letter counts as an empty place.
    std::string strCassettes = "???";
    // Dispense history
    bool bHistory = false;
    std::string strStartDate;
    std::vector<UsbBoardSim::HistoryRecord> history;
};

// One mutex covers the scripts of both ports, the request log and the devices, so a test's setter
// never lands in the middle of an answer.
struct PeripheralScripts
{
    std::mutex lock;
    std::map<std::string, ScriptedAnswer> board;  // port 6, by leading request text
    std::map<std::string, ScriptedAnswer> cash;   // port 5, by leading command text
    std::vector<std::vector<uint8_t>> boardRequests;
    ServiceDevices devices;
};

// The object is created on first use and never deleted, so threads still running while the process
// exits do not meet a destroyed mutex or map.
PeripheralScripts& Scripts()
{
    static PeripheralScripts* pScripts = new PeripheralScripts();
    return *pScripts;
}

// Takes no lock itself: the reference is into the shared state, and the caller must already hold
// the scripts' lock.
ServiceDevices& Devices()
{
    return Scripts().devices;
}

// Copies by length, not up to a terminator, so scripted texts may contain zero bytes.
std::vector<uint8_t> BytesOf(const std::string& strText)
{
    return std::vector<uint8_t>(strText.begin(), strText.end());
}

// The script of the longest scripted text that begins the request, or none.
ScriptedAnswer* Match(std::map<std::string, ScriptedAnswer>& scripts, const std::vector<uint8_t>& request)
{
    ScriptedAnswer* pBest = nullptr;
    size_t nBest = 0;
    for (auto& entry : scripts)
    {
        const std::string& strKey = entry.first;
        // The length test must precede std::equal, which reads strKey.size() bytes of the request.
        // With "D3" and "D38" scripted, "D385" gets the script of "D38". An empty key matches
        // every request and so serves as the last resort.
        if (strKey.size() < nBest || strKey.size() > request.size() ||
            !std::equal(strKey.begin(), strKey.end(), request.begin()))
            continue;
        pBest = &entry.second;
        nBest = strKey.size();
    }
    return pBest;
}

// A once-queued answer comes first, then what a device of the board answers itself, then
// the standing answer.
typedef bool (*DeviceAnswer)(const std::vector<uint8_t>& request, std::vector<std::vector<uint8_t>>& replies);
std::vector<std::vector<uint8_t>> Answer(std::map<std::string, ScriptedAnswer>& scripts,
                                         const std::vector<uint8_t>& request, DeviceAnswer pDevice)
{
    // Only the longest match counts. If "D38B" has a used-up queue and no standing answer, a
    // standing answer under "D3" is not tried in its place.
    ScriptedAnswer* pBest = Match(scripts, request);
    if (pBest != nullptr && !pBest->once.empty())
    {
        std::vector<std::vector<uint8_t>> replies = std::move(pBest->once.front());
        pBest->once.pop_front();
        return replies;
    }
    std::vector<std::vector<uint8_t>> replies;
    // True with no replies means the device took the request and stays silent, which also keeps
    // the standing answer from going out.
    if (pDevice(request, replies))
        return replies;
    return pBest != nullptr && pBest->bStanding ? pBest->standing : std::vector<std::vector<uint8_t>>{};
}

// ---- The devices (called with the scripts' lock held) ----

const size_t kAcceptorBlock = 32;
const size_t kMostBlockData = 56; // a packet's 60 bytes less the number and "d4D"

// A "b1" status in the loader: the four digits of the value, the loader byte.
std::vector<uint8_t> LoaderStatus(int nValue)
{
    // The digits go out as raw values, not as text: 0x0123 becomes the bytes 0, 1, 2, 3, and
    // 0xFFFF becomes four times 0x0F.
    return {'b', '1', static_cast<uint8_t>((nValue >> 12) & 0xF), static_cast<uint8_t>((nValue >> 8) & 0xF),
            static_cast<uint8_t>((nValue >> 4) & 0xF), static_cast<uint8_t>(nValue & 0xF), 0x50, 0, 0};
}

// Returns true when the command was the loader's business, replied to or not, and false to leave
// it to the standing answer. The command must have at least two bytes, which CashDeviceAnswer
// checks.
bool AcceptorLoaderAnswer(ServiceDevices& devices, const std::vector<uint8_t>& command,
                          std::vector<std::vector<uint8_t>>& replies)
{
    const char cCommand = static_cast<char>(command[1]);
    switch (cCommand)
    {
    // Entering starts a new upload: earlier blocks are forgotten, while the entry and exit counts
    // run on until a reset. Entering again from inside the loader counts as another entry.
    case '7':
        devices.bAcceptorInLoader = true;
        devices.nLastBlock = -1;
        devices.blocks.clear();
        devices.blockData.clear();
        ++devices.nLoaderEntries;
        replies.push_back(LoaderStatus(0xFFFF));
        return true;
    case '8':
    {
        // A block command is exactly 36 bytes: 'B', '8', two bytes of block number and 32 of data.
        if (!devices.bAcceptorInLoader || command.size() != 4 + kAcceptorBlock)
            return true; // not taken, not answered
        // High byte first: the bytes 1 and 2 mean block 258.
        const int nBlock = command[2] * 256 + command[3];
        // The list keeps each arrival in order, repeats included, while the map keeps only the
        // latest data of a block. A test can thus see a resend and still get one image.
        devices.blocks.push_back(nBlock);
        devices.blockData[nBlock].assign(command.begin() + 4, command.end());
        devices.nLastBlock = nBlock;
        // An armed wrong echo answers block 5 with 6, but nLastBlock stays 5, so a status asked
        // afterwards gives the true number. Only a block that was taken uses up the flag.
        replies.push_back(LoaderStatus(devices.bWrongEchoNext ? nBlock + 1 : nBlock));
        devices.bWrongEchoNext = false;
        return true;
    }
    case '9':
        // Only an exit from inside the loader is counted, but the armed silence below takes effect
        // on a "B9" in either state.
        if (devices.bAcceptorInLoader)
            ++devices.nLoaderExits;
        devices.bAcceptorInLoader = false;
        devices.bSilent = devices.bSilentAfterLoader;
        return true;
    case '1':
    case '4':
        // Outside the loader these are left to the scripts, so a test can give the acceptor its
        // ordinary status there.
        if (!devices.bAcceptorInLoader)
            return false;
        replies.push_back(LoaderStatus(devices.nLastBlock < 0 ? 0xFFFF : devices.nLastBlock));
        return true;
    default:
        return false;
    }
}

// The code byte of a cassette letter (the dispenser's letters A to I).
uint8_t CassetteCode(char cLetter)
{
    // The position in this string is added to 0x40: 'D' stands at index 3 and gives 0x43. A
    // character that is not found, or '?', gives 0x41, the code used for an empty place.
    static const char kLetters[] = "A??D?FG??BC?E?IH";
    const char* pAt = std::strchr(kLetters, cLetter);
    return static_cast<uint8_t>(0x40 + (pAt != nullptr && cLetter != '?' ? pAt - kLetters : 1));
}

bool NoteDispenserAnswer(ServiceDevices& devices, const std::vector<uint8_t>& command,
                         std::vector<std::vector<uint8_t>>& replies)
{
    if (!devices.bDispenser)
        return false;
    // compare() with a length past the end just compares what there is, so a command that is too
    // short fails to match and needs no size check.
    const std::string strCommand(command.begin(), command.end());
    if (strCommand.compare(0, 2, "D6") == 0)
    {
        replies.push_back({'d', '6', devices.lastError[0], devices.lastError[1]});
        return true;
    }
    if (strCommand.compare(0, 4, "D385") == 0)
    {
        // Packet bytes 5 to 23 (from the reply number): three places of six bytes, each a
        // separator, the check byte ("A" when a cassette sits there), three fillers and
        // the cassette's code.
        std::vector<uint8_t> reply{'d', '3', '8', '5', 0x1C};
        for (size_t n = 0; n < 3; ++n)
        {
            // A list shorter than three letters is filled up with empty places; letters after the
            // third are not reported.
            const char cLetter = n < devices.strCassettes.size() ? devices.strCassettes[n] : '?';
            const bool bThere = std::isalpha(static_cast<unsigned char>(cLetter)) != 0;
            reply.insert(reply.end(), {0x1C, static_cast<uint8_t>(bThere ? 'A' : 'N'), '0', '0', '0',
                                       CassetteCode(bThere ? cLetter : '?')});
        }
        replies.push_back(reply);
        return true;
    }
    if (strCommand.compare(0, 4, "D38B") == 0)
    {
        std::vector<uint8_t> reply{'d', '3', '8', 'B'};
        // Starts at 6 to pass over "D38B", the separator and the '0'. An entry is five bytes,
        // separator, letter and three digits, and the bound keeps command[n + 4] inside the
        // command.
        for (size_t n = 6; n + 5 <= command.size(); n += 5)
        {
            if (command[n] != 0x1C)
                break;
            const int nCount = command[n + 4] - '0';
            char szDigits[8];
            // The fixed "000" is the rejected count, so 5 becomes "005000". The six characters are
            // copied without the terminator.
            std::snprintf(szDigits, sizeof(szDigits), "%03d000", nCount);
            reply.insert(reply.end(), {0x1C, '1', command[n + 1]});
            reply.insert(reply.end(), szDigits, szDigits + 6);
        }
        // Four bytes means no cassette entry was read; the reply then carries a lone separator
        // after its code.
        if (reply.size() == 4)
            reply.push_back(0x1C);
        replies.push_back(reply);
        return true;
    }
    if (command.size() >= 4 && command[0] == 'D' && command[1] == '4' && command[2] == 0x60)
    {
        const std::vector<uint8_t>* pAnswer = nullptr;
        if (command[3] == 0x01)
            pAnswer = &devices.status;
        else if (command[3] == 0x12 && command.size() >= 5 && command[4] == 0x01)
            pAnswer = &devices.counters;
        // Returning true keeps a standing answer from replying in the dispenser's place.
        if (pAnswer == nullptr)
            return true; // clearing the counters: not answered
        // Kept within 1 to 56: with 0 the loop below would not advance, and a larger block would
        // not fit a packet.
        const size_t nBlock = std::max<size_t>(1, std::min(devices.nBlock, kMostBlockData));
        // 90 bytes in blocks of 40 go out as 40, 40 and 10, then the closing "d4X". An empty
        // payload sends the closing reply alone.
        for (size_t nAt = 0; nAt < pAnswer->size(); nAt += nBlock)
        {
            std::vector<uint8_t> reply{'d', '4', 'D'};
            reply.insert(reply.end(), pAnswer->begin() + static_cast<long>(nAt),
                         pAnswer->begin() + static_cast<long>(std::min(pAnswer->size(), nAt + nBlock)));
            replies.push_back(reply);
        }
        replies.push_back({'d', '4', 'X'});
        return true;
    }
    return false;
}

ServiceDevices& Devices();

// The order decides who answers. The three calls at the top see each command first, and one that
// takes it leaves replies empty here, so PeripheralCommand returns nothing for it.
bool CashDeviceAnswer(const std::vector<uint8_t>& command, std::vector<std::vector<uint8_t>>& replies)
{
    if (UsbBoardSimInternal::AcceptorCommandLocked(command))
        return true;
    if (UsbBoardSimInternal::CoinDispenserCommandLocked(command))
        return true;
    // When this call takes a command, NoteDispenserAnswer below, with its scripted status and
    // counters, does not see it.
    if (UsbBoardSimInternal::NoteDispenserCommandLocked(command))
        return true;
    // A silent acceptor still counts as having taken the command, which holds back the standing
    // answer too. A queued answer goes out all the same, because Answer looks at the queue before
    // the devices.
    if (command.size() >= 2 && command[0] == 'B')
        return Devices().bSilent || AcceptorLoaderAnswer(Devices(), command, replies);
    if (command.size() >= 2 && command[0] == 'D')
        return NoteDispenserAnswer(Devices(), command, replies);
    return false;
}

// Takes part only once SetDispenseHistory was called; until then all requests on port 6 fall
// through to the scripts.
bool BoardDeviceAnswer(const std::vector<uint8_t>& request, std::vector<std::vector<uint8_t>>& replies)
{
    ServiceDevices& devices = Devices();
    if (!devices.bHistory || request.size() < 2 || request[0] != 'Z')
        return false;
    if (request[1] == 'J')
    {
        // The listing is the start date, one reply per record, then a reply of zeros that closes
        // it. An empty history still sends the first and the last.
        std::vector<uint8_t> start{'z', 'J'};
        start.insert(start.end(), devices.strStartDate.begin(), devices.strStartDate.end());
        replies.push_back(start);
        for (const UsbBoardSim::HistoryRecord& record : devices.history)
            replies.push_back({'z', 'J', record.uBin1, record.uBin2, record.uBin3, record.uErrorHigh, record.uErrorLow,
                               record.uTotal, record.uRejected});
        replies.push_back({'z', 'J', 0, 0, 0, 0, 0, 0, 0});
        return true;
    }
    if (request[1] == 'I')
    {
        // Clears the records only. The start date stays and the history stays switched on, so the
        // next "ZJ" sends the date and the closing zeros.
        devices.history.clear();
        replies.push_back({'z', 'I'});
        return true;
    }
    return false;
}

// The sleep's two process-wide values, each looked up once. They are atomics, not guarded
// function statics: under ThreadSanitizer the sanitizer's own nanosleep calls the one below,
// and there the guard of a static does not order the threads that read it.
std::atomic<int> g_nShortSleeps{-1};
typedef int (*NanosleepFunction)(const struct timespec*, struct timespec*);
std::atomic<NanosleepFunction> g_pRealNanosleep{nullptr};

// -1 means not looked up yet. Two threads may both read the variable the first time, but they
// store the same result. Only the exact text "1" switches short sleeps on, and a change after the
// first call goes unnoticed.
bool ShortSleeps()
{
    int nShort = g_nShortSleeps.load(std::memory_order_acquire);
    if (nShort < 0)
    {
        const char* szShort = std::getenv(UsbBoardSim::kShortSleepsVariable);
        nShort = szShort != nullptr && std::strcmp(szShort, "1") == 0 ? 1 : 0;
        g_nShortSleeps.store(nShort, std::memory_order_release);
    }
    return nShort == 1;
}

NanosleepFunction RealNanosleep()
{
    NanosleepFunction pReal = g_pRealNanosleep.load(std::memory_order_acquire);
    if (pReal == nullptr)
    {
        // RTLD_NEXT finds the nanosleep that comes after this one in the search order; calling it
        // by name would enter the function below again. A failed lookup stores null, so the next
        // call tries again.
        pReal = reinterpret_cast<NanosleepFunction>(dlsym(RTLD_NEXT, "nanosleep"));
        g_pRealNanosleep.store(pReal, std::memory_order_release);
    }
    return pReal;
}

} // namespace

namespace UsbBoardSimInternal
{

// Each request is logged before it is answered, so a test also sees those that got silence. The
// lock is not recursive: nothing called from Answer may use the public setters, which take it as
// well.
std::vector<std::vector<uint8_t>> BoardRequest(const std::vector<uint8_t>& request)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.boardRequests.push_back(request);
    return Answer(scripts.board, request, BoardDeviceAnswer);
}

// Unlike BoardRequest, this keeps no log of the commands.
std::vector<std::vector<uint8_t>> PeripheralCommand(const std::vector<uint8_t>& command)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    return Answer(scripts.cash, command, CashDeviceAnswer);
}

// Assigning a fresh ServiceDevices switches off the dispenser and the history and disarms the
// wrong echo and the silence. The looked-up sleep setting is not touched.
void ResetPeripherals()
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.board.clear();
    scripts.cash.clear();
    scripts.boardRequests.clear();
    scripts.devices = ServiceDevices();
}

} // namespace UsbBoardSimInternal

namespace UsbBoardSim
{

// Setting the same text again replaces the standing answer but leaves its queued ones, which still
// go first.
void SetBoardAnswer(const std::string& strRequest, const std::string& strReply)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    ScriptedAnswer& answer = scripts.board[strRequest];
    answer.bStanding = true;
    answer.standing = {BytesOf(strReply)};
}

// One call queues one answer, however many replies it has. Two answers for two requests need two
// calls, and an empty list makes one request go unanswered.
void QueueBoardAnswer(const std::string& strRequest, const std::vector<std::string>& replies)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    std::vector<std::vector<uint8_t>> records;
    for (const std::string& strReply : replies)
        records.push_back(BytesOf(strReply));
    scripts.board[strRequest].once.push_back(std::move(records));
}

void SetPeripheralAnswer(const std::string& strCommand, const std::vector<std::vector<uint8_t>>& replies)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    ScriptedAnswer& answer = scripts.cash[strCommand];
    answer.bStanding = true;
    answer.standing = replies;
}

// Goes ahead of a device that is switched on, so a test can replace a single reply of the loader
// or the dispenser and then let the device carry on.
void QueuePeripheralAnswer(const std::string& strCommand, const std::vector<std::vector<uint8_t>>& replies)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.cash[strCommand].once.push_back(replies);
}

std::vector<std::string> BoardRequests()
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    std::vector<std::string> requests;
    for (const auto& request : scripts.boardRequests)
        requests.emplace_back(request.begin(), request.end());
    return requests;
}


// Rebuilt from the written records on each call, with no state of its own. A record is a zero
// byte, a kind, a length and then the data. Each start drops what came before, so the result is
// the latest upload, while nStarts counts all of them.
BoardLoaderUpload BoardLoader()
{
    BoardLoaderUpload upload;
    for (const WrittenRecord& record : Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortOut))
    {
        const std::vector<uint8_t>& bytes = record.bytes;
        if (!record.bValid || bytes[0] != 0)
            continue;
        const uint8_t* pData = bytes.data() + 3;
        if (bytes[1] == 0xF0 && bytes[2] == 5)
        {
            ++upload.nStarts;
            // High byte first: 0x12 and 0x34 announce 4660 bytes. The three bytes after the size
            // are the guard.
            upload.nAnnouncedSize = pData[0] * 256 + pData[1];
            upload.guard.assign(pData + 2, pData + 5);
            upload.packets.clear();
            upload.image.clear();
        }
        else if (bytes[1] == 0xF1 && upload.nStarts > 0)
        {
            // The length of each packet is kept beside the joined image, so a test can check how
            // the upload was cut up. Data ahead of the first start is ignored.
            upload.packets.push_back(bytes[2]);
            upload.image.insert(upload.image.end(), pData, pData + bytes[2]);
        }
    }
    return upload;
}

// Puts the acceptor in the loader as if left there earlier: no entry is counted and blocks already
// recorded stay. With -1 the status reports 0xFFFF.
void SetAcceptorInLoader(int nLastBlock)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.devices.bAcceptorInLoader = true;
    scripts.devices.nLastBlock = nLastBlock;
}

void AcceptorWrongEchoNext()
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.devices.bWrongEchoNext = true;
}

// Only arms the silence; the acceptor goes on answering until its next "B9".
void AcceptorSilentAfterLoader()
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.devices.bSilentAfterLoader = true;
}

AcceptorLoaderState AcceptorLoader()
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    const ServiceDevices& devices = scripts.devices;
    AcceptorLoaderState state;
    state.bInLoader = devices.bAcceptorInLoader;
    state.nEntries = devices.nLoaderEntries;
    state.nExits = devices.nLoaderExits;
    state.blocks = devices.blocks;
    for (const auto& block : devices.blockData)
    {
        // A block's number gives its place: block 3 starts at byte 96. Blocks that never came
        // leave zeros, and the highest number sets the image's size. Copying is within bounds
        // because only blocks of exactly 32 bytes are stored.
        const size_t nAt = static_cast<size_t>(block.first) * kAcceptorBlock;
        if (state.image.size() < nAt + kAcceptorBlock)
            state.image.resize(nAt + kAcceptorBlock, 0);
        std::copy(block.second.begin(), block.second.end(), state.image.begin() + static_cast<long>(nAt));
    }
    return state;
}

// Also switches the dispenser on, as do the two setters below. The block size is stored as given
// and limited only when an answer is cut up.
void SetNoteDispenserAnswers(const std::vector<uint8_t>& status, const std::vector<uint8_t>& counters, size_t nBlock)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.devices.bDispenser = true;
    scripts.devices.status = status;
    scripts.devices.counters = counters;
    scripts.devices.nBlock = nBlock;
}

// Reading the error with "D6" does not clear it; it stays until set again or reset.
void SetNoteDispenserLastError(uint8_t uHigh, uint8_t uLow)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.devices.bDispenser = true;
    scripts.devices.lastError[0] = uHigh;
    scripts.devices.lastError[1] = uLow;
}

void SetNoteDispenserCassettes(const std::string& strLetters)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.devices.bDispenser = true;
    scripts.devices.strCassettes = strLetters;
}

void SetDispenseHistory(const std::string& strStartDate, const std::vector<HistoryRecord>& records)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.devices.bHistory = true;
    scripts.devices.strStartDate = strStartDate;
    scripts.devices.history = records;
}

} // namespace UsbBoardSim

extern "C" {

// Synchronous transfers: a write is kept and answered at once; a read takes what waits
// for the endpoint and times out at once when nothing does. Both fail with no device once
// the device is gone, as libusb's do.
int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* dev_handle, unsigned char endpoint, unsigned char* data,
                                     int length, int* actual_length, unsigned int)
{
    // Cleared first, so each failing return below leaves a count of zero.
    if (actual_length != nullptr)
        *actual_length = 0;
    // A negative length must stop here: as a size it would turn into a huge one in the copies
    // below.
    if (dev_handle == nullptr || data == nullptr || length < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    // The top bit of an endpoint address gives the direction: 0x81 reads, 0x01 writes.
    if ((endpoint & LIBUSB_ENDPOINT_IN) == 0)
    {
        const int nResult = UsbBoardSimInternal::Write(dev_handle, endpoint, std::vector<uint8_t>(data, data + length));
        if (nResult == LIBUSB_SUCCESS && actual_length != nullptr)
            *actual_length = length;
        return nResult;
    }
    std::vector<uint8_t> record;
    const int nRead = UsbBoardSimInternal::TakeRead(dev_handle, endpoint, record);
    if (nRead != LIBUSB_SUCCESS)
        return nRead;
    // A record longer than the caller's buffer is cut to fit, and actual_length tells the caller
    // how much was copied.
    const size_t nCopy = std::min(record.size(), static_cast<size_t>(length));
    std::memcpy(data, record.data(), nCopy);
    if (actual_length != nullptr)
        *actual_length = static_cast<int>(nCopy);
    return LIBUSB_SUCCESS;
}

// A program run against the simulated board with kShortSleepsVariable set sleeps a
// hundredth of what it asks: its waits for the hardware are seconds long.
int nanosleep(const struct timespec* req, struct timespec* rem)
{
    const NanosleepFunction pReal = RealNanosleep();
    if (pReal == nullptr)
        return -1;
    // A null request goes to the real function, so the caller gets the system's own error for it.
    if (req == nullptr || !ShortSleeps())
        return pReal(req, rem);
    // 2.5 seconds become 25 milliseconds; less than 100 nanoseconds becomes zero. Working in
    // 64-bit nanoseconds keeps the fraction that dividing the seconds alone would lose.
    const long long nNanos = (static_cast<long long>(req->tv_sec) * 1000000000LL + req->tv_nsec) / 100;
    // Split again because tv_nsec must stay below one second: 250 seconds shorten to 2.5, that is
    // 2 seconds and 500000000 nanoseconds.
    const struct timespec shortened{static_cast<time_t>(nNanos / 1000000000LL), static_cast<long>(nNanos % 1000000000LL)};
    const int nResult = pReal(&shortened, nullptr);
    // The remainder is given as zero even after an interrupted sleep, so a caller that loops on it
    // does not sleep again for the shortened time.
    if (rem != nullptr)
        *rem = timespec{0, 0};
    return nResult;
}

} // extern "C"
