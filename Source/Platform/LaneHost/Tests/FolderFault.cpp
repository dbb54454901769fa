// A folder that fails as a full or read-only disk does, preloaded into lanehost by its tests
// (LD_PRELOAD, beside the board simulator). LANE_FAULT_FOLDER names the folder (absolute);
// LANE_FAULT_SWITCH names a file the test writes when the fault is to start: "full" makes
// every write to a file of the folder fail with ENOSPC, "read-only" every open for writing,
// creation, rename and removal there fail with EROFS, "rename-io" every rename there fail with
// EIO (a disk that fails under the rename). Until that file is there, and for every other
// folder, the calls are the library's own.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

const int kMostFds = 4096;
// Descriptors open on a file of the folder.
std::atomic<bool> g_inFolder[kMostFds];

enum class Fault
{
    NONE,
    FULL,
    READ_ONLY,
    RENAME_IO
};

template <typename F>
F Real(const char* szName)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, szName));
}

const std::string& Folder()
{
    static const std::string s_strFolder = [] {
        const char* szFolder = std::getenv("LANE_FAULT_FOLDER");
        std::string strFolder = szFolder != nullptr ? szFolder : "";
        while (strFolder.size() > 1 && strFolder.back() == '/')
            strFolder.pop_back();
        return strFolder;
    }();
    return s_strFolder;
}

// The fault now: read from the switch file each time, with the library's own calls (the
// switch lies outside the folder).
Fault Now()
{
    const char* szSwitch = std::getenv("LANE_FAULT_SWITCH");
    if (szSwitch == nullptr || Folder().empty())
        return Fault::NONE;
    static auto realOpen = Real<int (*)(const char*, int, ...)>("open");
    const int fd = realOpen(szSwitch, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fault::NONE;
    char szText[16] = {};
    static auto realRead = Real<ssize_t (*)(int, void*, size_t)>("read");
    const ssize_t nRead = realRead(fd, szText, sizeof(szText) - 1);
    ::close(fd);
    if (nRead <= 0)
        return Fault::NONE;
    if (std::strncmp(szText, "full", 4) == 0)
        return Fault::FULL;
    if (std::strncmp(szText, "read-only", 9) == 0)
        return Fault::READ_ONLY;
    if (std::strncmp(szText, "rename-io", 9) == 0)
        return Fault::RENAME_IO;
    return Fault::NONE;
}

// Whether the path lies directly in the folder. Relative paths are made absolute by the
// working folder.
bool InFolder(const char* szPath)
{
    if (szPath == nullptr || Folder().empty())
        return false;
    std::string strPath = szPath;
    if (strPath.empty())
        return false;
    if (strPath[0] != '/')
    {
        char szCwd[4096];
        if (::getcwd(szCwd, sizeof(szCwd)) == nullptr)
            return false;
        strPath = std::string(szCwd) + "/" + strPath;
    }
    // "a/b/../c" as the lane writes "..\Config\Lane\..." from Bin.
    std::string strClean;
    size_t nAt = 0;
    while (nAt <= strPath.size())
    {
        const size_t nEnd = std::min(strPath.find('/', nAt), strPath.size());
        const std::string strPart = strPath.substr(nAt, nEnd - nAt);
        if (strPart == "..")
        {
            const size_t nSlash = strClean.rfind('/');
            strClean = nSlash == std::string::npos ? std::string() : strClean.substr(0, nSlash);
        }
        else if (!strPart.empty() && strPart != ".")
            strClean += "/" + strPart;
        nAt = nEnd + 1;
    }
    const size_t nSlash = strClean.rfind('/');
    return nSlash != std::string::npos && strClean.substr(0, nSlash) == Folder();
}

bool Writes(int nFlags)
{
    return (nFlags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

int Opened(int fd, bool bInFolder)
{
    if (fd >= 0 && fd < kMostFds)
        g_inFolder[fd] = bInFolder;
    return fd;
}

bool FdInFolder(int fd)
{
    return fd >= 0 && fd < kMostFds && g_inFolder[fd].load();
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
    const bool bIn = InFolder(szPath);
    if (bIn && Writes(nFlags) && Now() == Fault::READ_ONLY)
    {
        errno = EROFS;
        return -1;
    }
    return Opened(real(szPath, nFlags, mode), bIn);
}

int open64(const char* szPath, int nFlags, ...)
{
    mode_t mode = 0;
    if ((nFlags & O_CREAT) != 0)
    {
        va_list args;
        va_start(args, nFlags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    return open(szPath, nFlags, mode);
}

int openat(int nDir, const char* szPath, int nFlags, ...)
{
    mode_t mode = 0;
    if ((nFlags & O_CREAT) != 0)
    {
        va_list args;
        va_start(args, nFlags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    static auto real = Real<int (*)(int, const char*, int, ...)>("openat");
    // openat is declared to take no null path.
    const bool bIn = (nDir == AT_FDCWD || szPath[0] == '/') && InFolder(szPath);
    if (bIn && Writes(nFlags) && Now() == Fault::READ_ONLY)
    {
        errno = EROFS;
        return -1;
    }
    return Opened(real(nDir, szPath, nFlags, mode), bIn);
}

int openat64(int nDir, const char* szPath, int nFlags, ...) __attribute__((alias("openat")));

int close(int fd)
{
    static auto real = Real<int (*)(int)>("close");
    if (fd >= 0 && fd < kMostFds)
        g_inFolder[fd] = false;
    return real(fd);
}

ssize_t write(int fd, const void* pData, size_t nSize)
{
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (FdInFolder(fd) && nSize > 0 && Now() == Fault::FULL)
    {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, pData, nSize);
}

ssize_t pwrite(int fd, const void* pData, size_t nSize, off_t nOffset)
{
    static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (FdInFolder(fd) && nSize > 0 && Now() == Fault::FULL)
    {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, pData, nSize, nOffset);
}

ssize_t pwrite64(int fd, const void* pData, size_t nSize, off_t nOffset)
{
    return pwrite(fd, pData, nSize, nOffset);
}

int rename(const char* szFrom, const char* szTo)
{
    static auto real = Real<int (*)(const char*, const char*)>("rename");
    const Fault eFault = InFolder(szFrom) || InFolder(szTo) ? Now() : Fault::NONE;
    if (eFault == Fault::READ_ONLY || eFault == Fault::RENAME_IO)
    {
        errno = eFault == Fault::READ_ONLY ? EROFS : EIO;
        return -1;
    }
    return real(szFrom, szTo);
}

int unlink(const char* szPath)
{
    static auto real = Real<int (*)(const char*)>("unlink");
    if (InFolder(szPath) && Now() == Fault::READ_ONLY)
    {
        errno = EROFS;
        return -1;
    }
    return real(szPath);
}

} // extern "C"
