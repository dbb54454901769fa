// A recorder of the server's file operations on its money files, preloaded into the server
// by the crash-state tests (LD_PRELOAD). It appends each creation, write (with its bytes),
// sync, truncation, rename and removal of the note journal, the cash-in number file, the
// reconcile file and the reconcile number file (and their temporary files), and each folder sync, to the file that
// CARVELL_RECORD_LOG names, one line each, before it returns. With CARVELL_RECORD_CRASH_AT=n
// the process kills itself (SIGKILL) instead of carrying out its n-th operation, counted
// over the whole log, so that a run stops exactly where a power loss would. With
// CARVELL_RECORD_REFUSE naming a money file, every write of it (and of its temporary files)
// fails as on a disk with no space left: nothing of it is written, and nothing is recorded.
// With CARVELL_RECORD_FAIL_FOLDER_SYNC naming a money file, the first folder sync after a
// rename onto that file (no other name change between) fails (EIO) and is not carried
// out ('F' in the log): until a later one, the rename may be lost to a power loss.
// With CARVELL_RECORD_CRASH_AFTER_RENAME_TO naming a money file, the process kills itself
// (SIGKILL) as soon as a rename onto that file is carried out.
// With CARVELL_FIXED_CLOCK=<seconds>, time() answers that second, as a lane computer whose
// clock starts at the same time at each boot would.
// With CARVELL_RECORD_FAIL_OPEN naming a money file, every open of that file itself (not of
// its temporary files) fails (EIO) while the file CARVELL_RECORD_FAIL_OPEN_WHILE names is
// there, as a disk whose reads of it fail for a while: nothing is recorded.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <ctime>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

const char* const MONEY_FILES[] = {"carvellNoteJournal.dat", "carvellCashInNumber.dat", "carvellNotesToReconcile.dat",
                                   "carvellReconcileNumber.dat"};
const int MAX_FDS = 4096;
const char DIRECTORY_NAME[] = "/";

std::mutex g_lock;
std::string g_names[MAX_FDS]; // a money file's name, the folder mark, or empty
long g_nOperations = -1;      // counted on first use
long g_nCrashAt = 0;
int g_nLog = -1;
std::string g_strRefused; // the money file whose writes fail, or empty
std::string g_strUnsyncedAfter; // the money file a rename onto which the folder's sync fails after, or empty
bool g_bLastRenamedOnto = false; // the last name change was a rename onto that file
std::string g_strCrashAfterRenameTo; // the money file a rename onto which the process stops after, or empty
std::string g_strFailOpen;      // the money file whose opens fail while g_strFailOpenWhile is there, or empty
std::string g_strFailOpenWhile;

template <typename F>
F Real(const char* szName)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, szName));
}

std::string BaseName(const char* szPath)
{
    const char* pSlash = std::strrchr(szPath, '/');
    return pSlash == nullptr ? szPath : pSlash + 1;
}

bool IsMoneyFile(const std::string& strName)
{
    for (const char* szMoney : MONEY_FILES)
    {
        if (strName.compare(0, std::strlen(szMoney), szMoney) == 0)
            return true;
    }
    return false;
}

// Under g_lock: opens the log and counts the operations recorded so far (lines not of the
// test's own, which begin with 'X').
void InitLocked()
{
    if (g_nOperations >= 0)
        return;
    g_nOperations = 0;
    const char* szLog = std::getenv("CARVELL_RECORD_LOG");
    const char* szCrash = std::getenv("CARVELL_RECORD_CRASH_AT");
    g_nCrashAt = szCrash != nullptr ? std::atol(szCrash) : 0;
    const char* szRefused = std::getenv("CARVELL_RECORD_REFUSE");
    g_strRefused = szRefused != nullptr ? szRefused : "";
    const char* szUnsynced = std::getenv("CARVELL_RECORD_FAIL_FOLDER_SYNC");
    g_strUnsyncedAfter = szUnsynced != nullptr ? szUnsynced : "";
    const char* szCrashAfter = std::getenv("CARVELL_RECORD_CRASH_AFTER_RENAME_TO");
    g_strCrashAfterRenameTo = szCrashAfter != nullptr ? szCrashAfter : "";
    const char* szFailOpen = std::getenv("CARVELL_RECORD_FAIL_OPEN");
    g_strFailOpen = szFailOpen != nullptr ? szFailOpen : "";
    const char* szFailOpenWhile = std::getenv("CARVELL_RECORD_FAIL_OPEN_WHILE");
    g_strFailOpenWhile = szFailOpenWhile != nullptr ? szFailOpenWhile : "";
    if (szLog == nullptr)
        return;
    using OpenFn = int (*)(const char*, int, ...);
    g_nLog = Real<OpenFn>("open")(szLog, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    char buffer[65536];
    bool bLineStart = true;
    bool bCounted = false;
    using ReadFn = ssize_t (*)(int, void*, size_t);
    for (ssize_t nRead; g_nLog >= 0 && (nRead = Real<ReadFn>("read")(g_nLog, buffer, sizeof(buffer))) > 0;)
    {
        for (ssize_t n = 0; n < nRead; ++n)
        {
            if (bLineStart)
                bCounted = buffer[n] != 'X';
            if (bLineStart && bCounted)
                ++g_nOperations;
            bLineStart = buffer[n] == '\n';
        }
    }
}

// Under g_lock: counts an operation about to be carried out, and stops the process at the
// one it is to stop at.
void CountLocked()
{
    InitLocked();
    if (++g_nOperations == g_nCrashAt)
        ::kill(::getpid(), SIGKILL);
}

void LogLocked(const std::string& strLine)
{
    using WriteFn = ssize_t (*)(int, const void*, size_t);
    if (g_nLog >= 0)
        Real<WriteFn>("write")(g_nLog, (strLine + '\n').data(), strLine.size() + 1);
}

std::string Hex(const void* pData, size_t nSize)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string strHex;
    strHex.reserve(nSize * 2);
    for (size_t n = 0; n < nSize; ++n)
    {
        const unsigned char ch = static_cast<const unsigned char*>(pData)[n];
        strHex += DIGITS[ch >> 4];
        strHex += DIGITS[ch & 15];
    }
    return strHex;
}

const std::string* NameOf(int nFd)
{
    return nFd >= 0 && nFd < MAX_FDS && !g_names[nFd].empty() ? &g_names[nFd] : nullptr;
}

// Under g_lock: whether a write of that file fails for want of space.
bool RefusedLocked(const std::string& strName)
{
    InitLocked();
    return !g_strRefused.empty() && strName.compare(0, g_strRefused.size(), g_strRefused) == 0;
}

// Under g_lock: whether an open of that file fails now.
bool OpenFailsLocked(const std::string& strName)
{
    InitLocked();
    struct stat info;
    return !g_strFailOpen.empty() && strName == g_strFailOpen && !g_strFailOpenWhile.empty() &&
           ::stat(g_strFailOpenWhile.c_str(), &info) == 0;
}

int Opened(const char* szPath, int nFlags, mode_t mode, int (*open)(const char*, int, ...))
{
    const std::string strName = BaseName(szPath);
    if (IsMoneyFile(strName))
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (OpenFailsLocked(strName))
        {
            errno = EIO;
            return -1;
        }
    }
    if ((nFlags & O_DIRECTORY) != 0)
    {
        const int nFd = open(szPath, nFlags, mode);
        std::lock_guard<std::mutex> lock(g_lock);
        if (nFd >= 0 && nFd < MAX_FDS)
            g_names[nFd] = DIRECTORY_NAME;
        return nFd;
    }
    if (!IsMoneyFile(strName) || (nFlags & (O_WRONLY | O_RDWR)) == 0)
        return open(szPath, nFlags, mode);
    std::lock_guard<std::mutex> lock(g_lock);
    struct stat info;
    const bool bExisted = ::stat(szPath, &info) == 0;
    const bool bCreates = (nFlags & O_CREAT) != 0 && !bExisted;
    const bool bTruncates = (nFlags & O_TRUNC) != 0 && bExisted;
    if (bCreates || bTruncates)
        CountLocked();
    const int nFd = open(szPath, nFlags, mode);
    if (nFd >= 0 && nFd < MAX_FDS)
        g_names[nFd] = strName;
    if (nFd >= 0 && bCreates)
    {
        LogLocked("O " + strName);
        g_bLastRenamedOnto = false;
    }
    if (nFd >= 0 && bTruncates)
        LogLocked("T " + strName + " 0");
    return nFd;
}

} // namespace

extern "C" {

int open(const char* szPath, int nFlags, ...)
{
    mode_t mode = 0;
    if ((nFlags & O_CREAT) != 0)
    {
        va_list args;
        va_start(args, nFlags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    static auto real = Real<int (*)(const char*, int, ...)>("open");
    return Opened(szPath, nFlags, mode, real);
}

// The same call where files have 64-bit offsets anyway.
int open64(const char* szPath, int nFlags, ...) __attribute__((alias("open")));

ssize_t write(int nFd, const void* pData, size_t nSize)
{
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    std::unique_lock<std::mutex> lock(g_lock);
    const std::string* pName = NameOf(nFd);
    if (pName == nullptr || *pName == DIRECTORY_NAME)
    {
        lock.unlock();
        return real(nFd, pData, nSize);
    }
    if (RefusedLocked(*pName))
    {
        errno = ENOSPC;
        return -1;
    }
    CountLocked();
    const off_t nAt = ::lseek(nFd, 0, SEEK_CUR);
    const ssize_t nWritten = real(nFd, pData, nSize);
    if (nWritten > 0)
        LogLocked("W " + *pName + " " + std::to_string(nAt) + " " + Hex(pData, static_cast<size_t>(nWritten)));
    return nWritten;
}

ssize_t pwrite(int nFd, const void* pData, size_t nSize, off_t nOffset)
{
    static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    std::unique_lock<std::mutex> lock(g_lock);
    const std::string* pName = NameOf(nFd);
    if (pName == nullptr || *pName == DIRECTORY_NAME)
    {
        lock.unlock();
        return real(nFd, pData, nSize, nOffset);
    }
    if (RefusedLocked(*pName))
    {
        errno = ENOSPC;
        return -1;
    }
    CountLocked();
    const ssize_t nWritten = real(nFd, pData, nSize, nOffset);
    if (nWritten > 0)
        LogLocked("W " + *pName + " " + std::to_string(nOffset) + " " + Hex(pData, static_cast<size_t>(nWritten)));
    return nWritten;
}

ssize_t pwrite64(int nFd, const void* pData, size_t nSize, off_t nOffset)
{
    return pwrite(nFd, pData, nSize, nOffset);
}

static int Synced(int nFd, int (*real)(int))
{
    std::unique_lock<std::mutex> lock(g_lock);
    const std::string* pName = NameOf(nFd);
    if (pName == nullptr)
    {
        lock.unlock();
        return real(nFd);
    }
    CountLocked();
    if (*pName == DIRECTORY_NAME && g_bLastRenamedOnto)
    {
        g_bLastRenamedOnto = false;
        LogLocked("F");
        errno = EIO;
        return -1;
    }
    const int nResult = real(nFd);
    if (nResult == 0)
        LogLocked(*pName == DIRECTORY_NAME ? std::string("D") : "S " + *pName);
    return nResult;
}

int fsync(int nFd)
{
    static auto real = Real<int (*)(int)>("fsync");
    return Synced(nFd, real);
}

int fdatasync(int nFd)
{
    static auto real = Real<int (*)(int)>("fdatasync");
    return Synced(nFd, real);
}

int ftruncate(int nFd, off_t nLength)
{
    static auto real = Real<int (*)(int, off_t)>("ftruncate");
    std::unique_lock<std::mutex> lock(g_lock);
    const std::string* pName = NameOf(nFd);
    if (pName == nullptr || *pName == DIRECTORY_NAME)
    {
        lock.unlock();
        return real(nFd, nLength);
    }
    CountLocked();
    const int nResult = real(nFd, nLength);
    if (nResult == 0)
        LogLocked("T " + *pName + " " + std::to_string(nLength));
    return nResult;
}

int ftruncate64(int nFd, off_t nLength)
{
    return ftruncate(nFd, nLength);
}

int rename(const char* szFrom, const char* szTo)
{
    static auto real = Real<int (*)(const char*, const char*)>("rename");
    const std::string strFrom = BaseName(szFrom);
    const std::string strTo = BaseName(szTo);
    if (!IsMoneyFile(strFrom) && !IsMoneyFile(strTo))
        return real(szFrom, szTo);
    std::lock_guard<std::mutex> lock(g_lock);
    CountLocked();
    const int nResult = real(szFrom, szTo);
    if (nResult == 0)
    {
        LogLocked("R " + strFrom + " " + strTo);
        g_bLastRenamedOnto = !g_strUnsyncedAfter.empty() && strTo == g_strUnsyncedAfter;
        if (!g_strCrashAfterRenameTo.empty() && strTo == g_strCrashAfterRenameTo)
            ::kill(::getpid(), SIGKILL);
    }
    return nResult;
}

int unlink(const char* szPath)
{
    static auto real = Real<int (*)(const char*)>("unlink");
    const std::string strName = BaseName(szPath);
    if (!IsMoneyFile(strName))
        return real(szPath);
    std::lock_guard<std::mutex> lock(g_lock);
    CountLocked();
    const int nResult = real(szPath);
    if (nResult == 0)
    {
        LogLocked("U " + strName);
        g_bLastRenamedOnto = false;
    }
    return nResult;
}

time_t time(time_t* pTime)
{
    static auto real = Real<time_t (*)(time_t*)>("time");
    static const char* const szFixed = std::getenv("CARVELL_FIXED_CLOCK");
    if (szFixed == nullptr)
        return real(pTime);
    const time_t now = static_cast<time_t>(std::atoll(szFixed));
    if (pTime != nullptr)
        *pTime = now;
    return now;
}

int close(int nFd)
{
    static auto real = Real<int (*)(int)>("close");
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (nFd >= 0 && nFd < MAX_FDS)
            g_names[nFd].clear();
    }
    return real(nFd);
}

} // extern "C"
