// The board as a service program sees it: synchronous transfers, the board's own requests
// on port 6 and the peripherals behind the cash port (bill acceptor 'B', coin dispenser
// 'A'), each answering from what a test scripted. Also the short sleeps of a program run
// against the simulated board.
#include <libusb.h>

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "UsbBoardSim.h"
#include "UsbBoardSimHooks.h"

namespace
{

struct ScriptedAnswer
{
    std::deque<std::vector<std::vector<uint8_t>>> once; // before the standing answer; empty = silent
    bool bStanding = false;
    std::vector<std::vector<uint8_t>> standing;
};

struct PeripheralScripts
{
    std::mutex lock;
    std::map<std::string, ScriptedAnswer> board;  // port 6, by leading request text
    std::map<std::string, ScriptedAnswer> cash;   // port 5, by leading command text
    std::vector<std::vector<uint8_t>> boardRequests;
};

PeripheralScripts& Scripts()
{
    static PeripheralScripts* pScripts = new PeripheralScripts();
    return *pScripts;
}

std::vector<uint8_t> BytesOf(const std::string& strText)
{
    return std::vector<uint8_t>(strText.begin(), strText.end());
}

// The answer of the longest scripted text that begins the request.
std::vector<std::vector<uint8_t>> Answer(std::map<std::string, ScriptedAnswer>& scripts,
                                         const std::vector<uint8_t>& request)
{
    ScriptedAnswer* pBest = nullptr;
    size_t nBest = 0;
    for (auto& entry : scripts)
    {
        const std::string& strKey = entry.first;
        if (strKey.size() < nBest || strKey.size() > request.size() ||
            !std::equal(strKey.begin(), strKey.end(), request.begin()))
            continue;
        pBest = &entry.second;
        nBest = strKey.size();
    }
    if (pBest == nullptr)
        return {};
    if (!pBest->once.empty())
    {
        std::vector<std::vector<uint8_t>> replies = std::move(pBest->once.front());
        pBest->once.pop_front();
        return replies;
    }
    return pBest->bStanding ? pBest->standing : std::vector<std::vector<uint8_t>>{};
}

bool ShortSleeps()
{
    static const bool bShort = [] {
        const char* szShort = std::getenv(UsbBoardSim::kShortSleepsVariable);
        return szShort != nullptr && std::strcmp(szShort, "1") == 0;
    }();
    return bShort;
}

} // namespace

namespace UsbBoardSimHooks
{

std::vector<std::vector<uint8_t>> BoardRequest(const std::vector<uint8_t>& request)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.boardRequests.push_back(request);
    return Answer(scripts.board, request);
}

std::vector<std::vector<uint8_t>> PeripheralCommand(const std::vector<uint8_t>& command)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    return Answer(scripts.cash, command);
}

void ResetPeripherals()
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    scripts.board.clear();
    scripts.cash.clear();
    scripts.boardRequests.clear();
}

} // namespace UsbBoardSimHooks

namespace UsbBoardSim
{

void SetBoardAnswer(const std::string& strRequest, const std::string& strReply)
{
    PeripheralScripts& scripts = Scripts();
    std::lock_guard<std::mutex> guard(scripts.lock);
    ScriptedAnswer& answer = scripts.board[strRequest];
    answer.bStanding = true;
    answer.standing = {BytesOf(strReply)};
}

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

} // namespace UsbBoardSim

extern "C" {

// Synchronous transfers: a write is kept and answered at once; a read takes what waits
// for the endpoint and times out at once when nothing does.
int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* dev_handle, unsigned char endpoint, unsigned char* data,
                                     int length, int* actual_length, unsigned int)
{
    if (actual_length != nullptr)
        *actual_length = 0;
    if (dev_handle == nullptr || data == nullptr || length < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    const uint16_t uProduct = UsbBoardSimHooks::ProductOf(dev_handle);
    if ((endpoint & LIBUSB_ENDPOINT_IN) == 0)
    {
        UsbBoardSimHooks::Write(uProduct, endpoint, std::vector<uint8_t>(data, data + length));
        if (actual_length != nullptr)
            *actual_length = length;
        return LIBUSB_SUCCESS;
    }
    std::vector<uint8_t> record;
    if (!UsbBoardSimHooks::TakeRead(uProduct, endpoint, record))
        return LIBUSB_ERROR_TIMEOUT;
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
    typedef int (*NanosleepFunction)(const struct timespec*, struct timespec*);
    static const NanosleepFunction pReal = reinterpret_cast<NanosleepFunction>(dlsym(RTLD_NEXT, "nanosleep"));
    if (pReal == nullptr)
        return -1;
    if (req == nullptr || !ShortSleeps())
        return pReal(req, rem);
    const long long nNanos = (static_cast<long long>(req->tv_sec) * 1000000000LL + req->tv_nsec) / 100;
    const struct timespec shortened{static_cast<time_t>(nNanos / 1000000000LL), static_cast<long>(nNanos % 1000000000LL)};
    const int nResult = pReal(&shortened, nullptr);
    if (rem != nullptr)
        *rem = timespec{0, 0};
    return nResult;
}

} // extern "C"
