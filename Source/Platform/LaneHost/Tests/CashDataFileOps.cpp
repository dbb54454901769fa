// A recorder of lanehost's file operations on its cash data, preloaded into lanehost by its
// crash-state tests (LD_PRELOAD, beside the board simulator). It appends each creation, write
// (with its bytes), sync, rename and removal of a file of LANE_RECORD_FOLDER whose name begins
// with "PersistedCashData" (the cash data, its copy and their temporary files), and each sync of
// that folder, to the file LANE_RECORD_LOG names, one line each, once carried out:
//   O <name>                 created           W <name> <offset> <hex bytes>   written
//   S <name>                 synced            R <from> <to>                   renamed
//   U <name>                 removed           D                               the folder synced
// With LANE_RECORD_CRASH_MARK naming a text, the first write whose bytes hold it is the crash
// count's operation 0; with LANE_RECORD_CRASH_AFTER=n the process kills itself (SIGKILL) instead
// of carrying out the n-th recorded operation from it, as a power cut or a kill would stop it,
// after a line "K <the operation>" (no operation of the files).
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

const char kPrefix[] = "PersistedCashData";
const int kMostFds = 4096;
const char kFolderMark[] = "/";

std::mutex g_lock;
// The recorded file's name, the folder mark, or empty, by descriptor.
std::string g_names[kMostFds];
bool g_bInit = false;
int g_nLog = -1;
std::string g_strFolder;
std::string g_strMark;
long g_nCrashAfter = -1;
// Operations counted from the marked write (-1: not seen yet).
long g_nCounted = -1;

template <typename F>
F Real(const char* szName)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, szName));
}

// The path as an absolute one with "." and ".." taken out ("..\Config\Lane" as the lane
// writes it from Bin comes with slashes here).
std::string Clean(const char* szPath)
{
    std::string strPath = szPath != nullptr ? szPath : "";
    if (strPath.empty())
        return strPath;
    if (strPath[0] != '/')
    {
        char szCwd[PATH_MAX];
        if (::getcwd(szCwd, sizeof(szCwd)) == nullptr)
            return std::string();
        strPath = std::string(szCwd) + "/" + strPath;
    }
    std::string strClean;
    for (size_t nAt = 0; nAt <= strPath.size();)
    {
        const size_t nEnd = std::min(strPath.find('/', nAt), strPath.size());
        const std::string strPart = strPath.substr(nAt, nEnd - nAt);
        if (strPart == "..")
            strClean = strClean.substr(0, std::min(strClean.rfind('/'), strClean.size()));
        else if (!strPart.empty() && strPart != ".")
            strClean += "/" + strPart;
        nAt = nEnd + 1;
    }
    return strClean;
}

void InitLocked()
{
    if (g_bInit)
        return;
    g_bInit = true;
    const char* szFolder = std::getenv("LANE_RECORD_FOLDER");
    g_strFolder = szFolder != nullptr ? Clean(szFolder) : "";
    const char* szMark = std::getenv("LANE_RECORD_CRASH_MARK");
    g_strMark = szMark != nullptr ? szMark : "";
    const char* szAfter = std::getenv("LANE_RECORD_CRASH_AFTER");
    g_nCrashAfter = szAfter != nullptr && *szAfter != '\0' ? std::atol(szAfter) : -1;
    if (const char* szLog = std::getenv("LANE_RECORD_LOG"))
        g_nLog = Real<int (*)(const char*, int, ...)>("open")(szLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

// The recorded name of the path: its name when it is one of the cash data's files in the
// folder; empty otherwise.
std::string RecordedName(const char* szPath)
{
    const std::string strPath = Clean(szPath);
    const size_t nSlash = strPath.rfind('/');
    if (g_strFolder.empty() || nSlash == std::string::npos || strPath.substr(0, nSlash) != g_strFolder)
        return std::string();
    const std::string strName = strPath.substr(nSlash + 1);
    return strName.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0 ? strName : std::string();
}

// Under g_lock: an operation about to be carried out; the process stops at the one it is to
// stop at.
void LogLocked(const std::string& strLine)
{
    if (g_nLog >= 0)
        Real<ssize_t (*)(int, const void*, size_t)>("write")(g_nLog, (strLine + '\n').data(), strLine.size() + 1);
}

// Under g_lock: an operation about to be carried out; the process stops at the one it is to
// stop at, after a line "K <what>" (no operation).
void CountLocked(const std::string& strWhat)
{
    if (g_nCounted < 0)
        return;
    if (g_nCounted++ != g_nCrashAfter)
        return;
    LogLocked("K " + strWhat);
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

std::string Hex(const void* pData, size_t nSize)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string strHex;
    for (size_t n = 0; n < nSize; ++n)
    {
        const unsigned char ch = static_cast<const unsigned char*>(pData)[n];
        strHex += kDigits[ch >> 4];
        strHex += kDigits[ch & 15];
    }
    return strHex;
}

const std::string* NameOf(int fd)
{
    return fd >= 0 && fd < kMostFds && !g_names[fd].empty() ? &g_names[fd] : nullptr;
}

int Opened(const char* szPath, int nFlags, mode_t mode)
{
    static auto real = Real<int (*)(const char*, int, ...)>("open");
    std::lock_guard<std::mutex> guard(g_lock);
    InitLocked();
    if ((nFlags & O_DIRECTORY) != 0)
    {
        const int fd = real(szPath, nFlags, mode);
        if (fd >= 0 && fd < kMostFds && !g_strFolder.empty() && Clean(szPath) == g_strFolder)
            g_names[fd] = kFolderMark;
        return fd;
    }
    const std::string strName = RecordedName(szPath);
    if (strName.empty() || (nFlags & (O_WRONLY | O_RDWR)) == 0)
        return real(szPath, nFlags, mode);
    struct stat info;
    const bool bCreates = (nFlags & O_CREAT) != 0 && ::stat(szPath, &info) != 0;
    if (bCreates)
        CountLocked("O " + strName);
    const int fd = real(szPath, nFlags, mode);
    if (fd >= 0 && fd < kMostFds)
        g_names[fd] = strName;
    if (fd >= 0 && bCreates)
        LogLocked("O " + strName);
    return fd;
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
    return Opened(szPath, nFlags, mode);
}

int open64(const char* szPath, int nFlags, ...) __attribute__((alias("open")));

ssize_t write(int fd, const void* pData, size_t nSize)
{
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    std::unique_lock<std::mutex> guard(g_lock);
    const std::string* pName = NameOf(fd);
    if (pName == nullptr || *pName == kFolderMark)
    {
        guard.unlock();
        return real(fd, pData, nSize);
    }
    if (g_nCounted < 0 && !g_strMark.empty() &&
        std::string(static_cast<const char*>(pData), nSize).find(g_strMark) != std::string::npos)
        g_nCounted = 0;
    CountLocked("W " + *pName);
    const off_t nAt = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t nWritten = real(fd, pData, nSize);
    if (nWritten > 0)
        LogLocked("W " + *pName + " " + std::to_string(nAt) + " " + Hex(pData, static_cast<size_t>(nWritten)));
    return nWritten;
}

static int Synced(int fd, int (*real)(int))
{
    std::unique_lock<std::mutex> guard(g_lock);
    const std::string* pName = NameOf(fd);
    if (pName == nullptr)
    {
        guard.unlock();
        return real(fd);
    }
    CountLocked(*pName == kFolderMark ? std::string("D") : "S " + *pName);
    const int nResult = real(fd);
    if (nResult == 0)
        LogLocked(*pName == kFolderMark ? std::string("D") : "S " + *pName);
    return nResult;
}

int fsync(int fd)
{
    static auto real = Real<int (*)(int)>("fsync");
    return Synced(fd, real);
}

int fdatasync(int fd)
{
    static auto real = Real<int (*)(int)>("fdatasync");
    return Synced(fd, real);
}

int rename(const char* szFrom, const char* szTo)
{
    static auto real = Real<int (*)(const char*, const char*)>("rename");
    std::lock_guard<std::mutex> guard(g_lock);
    InitLocked();
    const std::string strFrom = RecordedName(szFrom);
    const std::string strTo = RecordedName(szTo);
    if (strFrom.empty() && strTo.empty())
        return real(szFrom, szTo);
    CountLocked("R " + strFrom + " " + strTo);
    const int nResult = real(szFrom, szTo);
    if (nResult == 0)
        LogLocked("R " + strFrom + " " + strTo);
    return nResult;
}

int unlink(const char* szPath)
{
    static auto real = Real<int (*)(const char*)>("unlink");
    std::lock_guard<std::mutex> guard(g_lock);
    InitLocked();
    const std::string strName = RecordedName(szPath);
    if (strName.empty())
        return real(szPath);
    CountLocked("U " + strName);
    const int nResult = real(szPath);
    if (nResult == 0)
        LogLocked("U " + strName);
    return nResult;
}

int close(int fd)
{
    static auto real = Real<int (*)(int)>("close");
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (fd >= 0 && fd < kMostFds)
            g_names[fd].clear();
    }
    return real(fd);
}

} // extern "C"
