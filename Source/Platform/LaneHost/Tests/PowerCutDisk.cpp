// The disk as a power cut leaves it (PowerCutDisk.h): this program's fsync and fdatasync.
#include "PowerCutDisk.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace
{

namespace fs = std::filesystem;

std::mutex& DiskLock()
{
    static std::mutex s_lock;
    return s_lock;
}
// The folder recorded ("" while none is), and each file's contents at its last sync.
std::string g_strCutFolder;
std::map<std::string, std::string> g_synced;

std::string ContentsOf(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Called before the sync itself: what the file holds now is what the sync makes last.
void Synced(int fd)
{
    std::lock_guard<std::mutex> guard(DiskLock());
    struct stat info = {};
    if (g_strCutFolder.empty() || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    char szLink[64];
    std::snprintf(szLink, sizeof(szLink), "/proc/self/fd/%d", fd);
    char szPath[PATH_MAX];
    const ssize_t nLength = ::readlink(szLink, szPath, sizeof(szPath) - 1);
    if (nLength <= 0)
        return;
    const std::string strPath(szPath, static_cast<size_t>(nLength));
    if (strPath.compare(0, g_strCutFolder.size() + 1, g_strCutFolder + "/") == 0)
        g_synced[strPath] = ContentsOf(strPath);
}

} // namespace

extern "C" int fsync(int fd)
{
    Synced(fd);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    Synced(fd);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace LaneHostTesting
{

PowerCutDisk::PowerCutDisk(std::string strFolder)
{
    const std::string strCanonical = fs::canonical(strFolder).string();
    std::lock_guard<std::mutex> guard(DiskLock());
    g_strCutFolder = strCanonical;
    g_synced.clear();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(g_strCutFolder))
        if (entry.is_regular_file())
            g_synced[entry.path().string()] = ContentsOf(entry.path().string());
}

PowerCutDisk::~PowerCutDisk()
{
    std::lock_guard<std::mutex> guard(DiskLock());
    g_strCutFolder.clear();
    g_synced.clear();
}

void PowerCutDisk::Cut()
{
    std::lock_guard<std::mutex> guard(DiskLock());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(g_strCutFolder))
        if (entry.is_regular_file() && g_synced.count(entry.path().string()) == 0)
            fs::remove(entry.path());
    for (const auto& file : g_synced)
        std::ofstream(file.first, std::ios::binary | std::ios::trunc) << file.second;
}

} // namespace LaneHostTesting
