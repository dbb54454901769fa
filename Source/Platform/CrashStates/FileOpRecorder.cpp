// A recorder of a program's file operations on its money files, preloaded into the program
// by its crash-state tests (LD_PRELOAD). It appends each creation, write (with its bytes),
// sync, truncation, rename and removal of the money files (and of their temporary files,
// "<name>.tmp.<...>"), and each sync of a folder that holds one of them, to the file that
// <prefix>RECORD_LOG names, one line each, before it returns; a creation, rename, removal and
// folder sync names its folder last (relative to the folder <prefix>RECORD_ROOT names, "."
// for it, where that is given and holds it; else its whole path). Each program's tests build
// it with their own files and prefix: FILE_OP_RECORDER_FILES, the money files' names
// separated by commas, and FILE_OP_RECORDER_PREFIX, what the variables below begin with
// ("CARVELL_" for carvell's).
// With <prefix>RECORD_CRASH_AT=n the process kills itself (SIGKILL) instead of carrying out
// its n-th operation, counted over the whole log, so that a run stops exactly where a power
// loss would; <prefix>RECORD_CRASH_AT_FILE names a file that holds such an n, read again at
// every operation, so that a test can set the point once the run has come to a step of its
// own (an n the run has passed already stops it at its next operation).
// With <prefix>RECORD_REFUSE naming a money file, every write of it (and of its temporary
// files) fails as on a disk with no space left: nothing of it is written, and nothing is
// recorded.
// With <prefix>RECORD_FAIL_FOLDER_SYNC naming a money file, the first folder sync after a
// rename onto that file (no other name change between) fails (EIO) and is not carried
// out ('F' in the log): until a later one, the rename may be lost to a power loss.
// With <prefix>RECORD_CRASH_AFTER_RENAME_TO naming a money file, the process kills itself
// (SIGKILL) as soon as a rename onto that file is carried out.
// With <prefix>FIXED_CLOCK=<seconds>, time() answers that second, as a lane computer whose
// clock starts at the same time at each boot would.
// With <prefix>RECORD_FAIL_OPEN naming a money file, every open of that file itself (not of
// its temporary files) fails (EIO) while the file <prefix>RECORD_FAIL_OPEN_WHILE names is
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
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

#ifndef FILE_OP_RECORDER_FILES
#error "FILE_OP_RECORDER_FILES names the money files"
#endif
#ifndef FILE_OP_RECORDER_PREFIX
#error "FILE_OP_RECORDER_PREFIX begins the recorder's variables"
#endif

// The money files' names.
const std::vector<std::string>& MoneyFiles()
{
    static const std::vector<std::string> s_files = [] {
        std::vector<std::string> files;
        const std::string strList = FILE_OP_RECORDER_FILES;
        for (size_t nStart = 0; nStart <= strList.size();)
        {
            size_t nEnd = strList.find(',', nStart);
            if (nEnd == std::string::npos)
                nEnd = strList.size();
            if (nEnd > nStart)
                files.push_back(strList.substr(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
        return files;
    }();
    return s_files;
}

const char* Variable(const char* szName)
{
    return std::getenv((std::string(FILE_OP_RECORDER_PREFIX) + szName).c_str());
}

const int MAX_FDS = 4096;
const char DIRECTORY_NAME[] = "/";

std::mutex g_lock;
std::string g_names[MAX_FDS]; // a money file's name, the folder mark, or empty
std::string g_folders[MAX_FDS]; // a folder's name as the log gives it, for the folder mark
long g_nOperations = -1;      // counted on first use
long g_nCrashAt = 0;
std::string g_strCrashAtFile; // the file that holds the operation to stop at, or empty
std::string g_strRoot;        // the folder the log names folders from, or empty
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
    for (const std::string& strMoney : MoneyFiles())
    {
        if (strName.compare(0, strMoney.size(), strMoney) == 0)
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
    const char* szLog = Variable("RECORD_LOG");
    const char* szCrash = Variable("RECORD_CRASH_AT");
    g_nCrashAt = szCrash != nullptr ? std::atol(szCrash) : 0;
    const char* szCrashFile = Variable("RECORD_CRASH_AT_FILE");
    g_strCrashAtFile = szCrashFile != nullptr ? szCrashFile : "";
    const char* szRoot = Variable("RECORD_ROOT");
    char szRealRoot[PATH_MAX];
    g_strRoot = szRoot != nullptr && ::realpath(szRoot, szRealRoot) != nullptr ? szRealRoot : "";
    const char* szRefused = Variable("RECORD_REFUSE");
    g_strRefused = szRefused != nullptr ? szRefused : "";
    const char* szUnsynced = Variable("RECORD_FAIL_FOLDER_SYNC");
    g_strUnsyncedAfter = szUnsynced != nullptr ? szUnsynced : "";
    const char* szCrashAfter = Variable("RECORD_CRASH_AFTER_RENAME_TO");
    g_strCrashAfterRenameTo = szCrashAfter != nullptr ? szCrashAfter : "";
    const char* szFailOpen = Variable("RECORD_FAIL_OPEN");
    g_strFailOpen = szFailOpen != nullptr ? szFailOpen : "";
    const char* szFailOpenWhile = Variable("RECORD_FAIL_OPEN_WHILE");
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
// The operation the file of CRASH_AT_FILE names (0: none, or no such file).
long CrashAtOfFileLocked()
{
    using OpenFn = int (*)(const char*, int, ...);
    using ReadFn = ssize_t (*)(int, void*, size_t);
    using CloseFn = int (*)(int);
    const int nFile = Real<OpenFn>("open")(g_strCrashAtFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFile < 0)
        return 0;
    char szText[32] = {};
    const ssize_t nRead = Real<ReadFn>("read")(nFile, szText, sizeof(szText) - 1);
    Real<CloseFn>("close")(nFile);
    return nRead > 0 ? std::atol(szText) : 0;
}

void CountLocked()
{
    InitLocked();
    ++g_nOperations;
    // The file's point may be set after the run passed it (the test sets it as it sees its
    // step begin): the process then stops at its next operation.
    const long nCrashAtOfFile = g_strCrashAtFile.empty() ? 0 : CrashAtOfFileLocked();
    if (g_nOperations == g_nCrashAt || (nCrashAtOfFile > 0 && g_nOperations >= nCrashAtOfFile))
        ::kill(::getpid(), SIGKILL);
}

// Under g_lock: the folder as the log names it, from its path.
std::string FolderNameLocked(const std::string& strPath)
{
    InitLocked();
    char szReal[PATH_MAX];
    const std::string strFolder = ::realpath(strPath.c_str(), szReal) != nullptr ? szReal : strPath;
    if (g_strRoot.empty())
        return strFolder;
    if (strFolder == g_strRoot)
        return ".";
    if (strFolder.compare(0, g_strRoot.size() + 1, g_strRoot + "/") == 0)
        return strFolder.substr(g_strRoot.size() + 1);
    return strFolder;
}

// Under g_lock: the folder of the file at that path, as the log names it.
std::string FolderOfLocked(const char* szPath)
{
    const char* pSlash = std::strrchr(szPath, '/');
    if (pSlash == nullptr)
        return FolderNameLocked(".");
    if (pSlash == szPath)
        return FolderNameLocked("/");
    return FolderNameLocked(std::string(szPath, static_cast<size_t>(pSlash - szPath)));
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
        // A folder that holds no money file as it is opened: its sync makes none of their
        // names last, and is no operation of theirs.
        bool bHoldsMoney = false;
        for (const std::string& strMoney : MoneyFiles())
        {
            struct stat info;
            bHoldsMoney = bHoldsMoney || ::stat((std::string(szPath) + "/" + strMoney).c_str(), &info) == 0;
        }
        std::lock_guard<std::mutex> lock(g_lock);
        if (nFd >= 0 && nFd < MAX_FDS && bHoldsMoney)
        {
            g_names[nFd] = DIRECTORY_NAME;
            g_folders[nFd] = FolderNameLocked(szPath);
        }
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
        LogLocked("O " + strName + " " + FolderOfLocked(szPath));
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
        LogLocked("F " + g_folders[nFd]);
        errno = EIO;
        return -1;
    }
    const int nResult = real(nFd);
    if (nResult == 0)
        LogLocked(*pName == DIRECTORY_NAME ? "D " + g_folders[nFd] : "S " + *pName);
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
        LogLocked("R " + strFrom + " " + strTo + " " + FolderOfLocked(szTo));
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
        LogLocked("U " + strName + " " + FolderOfLocked(szPath));
        g_bLastRenamedOnto = false;
    }
    return nResult;
}

time_t time(time_t* pTime)
{
    static auto real = Real<time_t (*)(time_t*)>("time");
    static const char* const szFixed = Variable("FIXED_CLOCK");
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
        {
            g_names[nFd].clear();
            g_folders[nFd].clear();
        }
    }
    return real(nFd);
}

} // extern "C"
