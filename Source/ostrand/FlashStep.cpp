#include "FlashStep.h"

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include "Hostrin.h"
#include "PlatformFile.h"
#include "RegularFile.h"

const char* const BILL_DISPENSER_LOCK = ".\\Flash-BillDispenser\\Flashlock.txt";
const char* const BILL_ACCEPTOR_LOCK = ".\\Flash-BillAcceptor\\Flashlock.txt";
const char* const COIN_HANDLER_LOCK = ".\\Flash-CoinHandler\\Flashlock.txt";

const char* const FLASH_STARTED_LINE =
    "Firmware update started, please see the Hostrin.cpt files for detailed information during update";
const char* const REINITIALIZE_FAILED_TEXT = "Error reinitializing device...Exiting!";

namespace
{

// The data text is a 255-byte buffer with its NUL: "FileName=" and at most 245 characters.
const size_t FLASH_DATA_TEXT_MAX = 254;
const char* const FILE_NAME_PREFIX = "FileName=";

using LockStream = std::unique_ptr<FILE, int (*)(FILE*)>;

void WriteFlashLock(const char* szLockPath, const zelkString& strText)
{
    LockStream pLock(OpenPlatformFile(szLockPath, "w+"), &std::fclose);
    if (pLock)
        std::fwrite(strText.data(), 1, strText.size(), pLock.get());
}

// Empty for a regular file that opens for reading (its size in *pllSize); else what the
// path is.
std::string WhyNotAFile(const char* szPath, long long* pllSize)
{
    std::string strWhy;
    const int nFile = RegularFile::Open(szPath, pllSize, &strWhy);
    if (nFile >= 0)
        ::close(nFile);
    return strWhy;
}

// False, with the line that says so, for a path that holds no image the device takes: not
// a regular file that can be read (the newest entry of a tier may be a folder, a FIFO or a
// link to a device), a file too short (a device put into its loader and given nothing is
// left without firmware) or larger than the device takes.
bool FileHoldsAnImage(const zelkString& strPath, long nMinBytes, long long llMaxBytes)
{
    long long llSize = 0;
    const std::string strWhy = WhyNotAFile(strPath.c_str(), &llSize);
    if (!strWhy.empty())
    {
        std::printf("ERROR: File %s is %s, not a firmware file: nothing sent\n", strPath.c_str(), strWhy.c_str());
        return false;
    }
    if (llMaxBytes > 0 && llSize > llMaxBytes)
    {
        std::printf("ERROR: File %s is %lld bytes, more than the %lld bytes the device takes: nothing sent\n",
                    strPath.c_str(), llSize, llMaxBytes);
        return false;
    }
    if (llSize >= nMinBytes)
        return true;
    if (nMinBytes <= 1)
        std::printf("ERROR: File %s is %lld bytes: it holds no firmware, nothing sent\n", strPath.c_str(), llSize);
    else
        std::printf("ERROR: File %s is %lld bytes, less than one %ld-byte block the device takes: it holds no "
                    "firmware, nothing sent\n",
                    strPath.c_str(), llSize, nMinBytes);
    return false;
}

} // namespace

bool FlashLockExists(const char* szLockPath)
{
    LockStream pLock(OpenPlatformFile(szLockPath, "r"), &std::fclose);
    return pLock != nullptr;
}

bool FlashGateOpen(const std::atomic<int>& state, const char* szLockPath)
{
    const bool bLock = FlashLockExists(szLockPath);
    return state.load() == 2 || bLock;
}

bool PollWhile(const std::function<bool()>& stillWaiting, unsigned long nLimitMs)
{
    for (unsigned long nSlept = 0; stillWaiting(); nSlept += 1000)
    {
        if (nSlept >= nLimitMs)
            return false;
        OstrandSleep(1000);
    }
    return true;
}

zelkString TextAfterLabel(const zelkString& strText, const char* szLabel, size_t nSkip, size_t nCount)
{
    const size_t nLabel = strText.find(szLabel);
    if (nLabel == zelkString::npos)
        return zelkString();
    const size_t nStart = nLabel + zelkString::traits_type::length(szLabel) + nSkip;
    return nStart < strText.size() ? zelkString(strText.substr(nStart, nCount)) : zelkString();
}

FlashStepEnd RunFlashStep(const FlashStep& step, unsigned long nLimitMs)
{
    const zelkString strData = zelkString(FILE_NAME_PREFIX) + step.strPath;
    if (strData.size() > FLASH_DATA_TEXT_MAX)
    {
        std::printf("Firmware file path longer than %zu characters, not sent: %s\n",
                    FLASH_DATA_TEXT_MAX - zelkString::traits_type::length(FILE_NAME_PREFIX), step.strPath.c_str());
        return FlashStepEnd::Refused;
    }
    if (!FileHoldsAnImage(step.strPath, step.nMinBytes, step.llMaxBytes))
        return FlashStepEnd::Refused;
    // Set before the command goes out, so that an outcome reported at once is kept.
    step.pState->store(3);
    if (step.szFlashLine != nullptr)
        std::printf(step.szFlashLine, step.strPath.c_str());
    std::fflush(stdout);
    SendCashDeviceCommandWithData(step.szCommand, strData.c_str());
    if (step.szStartLine != nullptr)
        std::printf("%s\n", step.szStartLine);
    std::fflush(stdout);
    WriteFlashLock(step.szLockPath, step.strLockText);
    if (!PollWhile([&step] { return step.pState->load() == 3; }, nLimitMs))
    {
        std::printf("No outcome of the update within %lu minutes; %s stays for the next run\n",
                    nLimitMs / 60000ul, step.szLockPath);
        return FlashStepEnd::TimedOut;
    }
    RemovePlatformFile(step.szLockPath);
    return FlashStepEnd::Ended;
}
