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
#include <vector>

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
// The state to keep at the first sync it holds after, and the state kept.
std::function<bool(const std::string&, const std::string&)> g_fnKeepWhen;
bool g_bKept = false;
std::map<std::string, std::string> g_kept;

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
    if (strPath.compare(0, g_strCutFolder.size() + 1, g_strCutFolder + "/") != 0)
        return;
    g_synced[strPath] = ContentsOf(strPath);
    if (g_fnKeepWhen && !g_bKept && g_fnKeepWhen(strPath, g_synced[strPath]))
    {
        g_kept = g_synced;
        g_bKept = true;
    }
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
    g_fnKeepWhen = nullptr;
    g_bKept = false;
    g_kept.clear();
}

void PowerCutDisk::Cut()
{
    CutTo(Now());
}

PowerCutDisk::State PowerCutDisk::Now() const
{
    std::lock_guard<std::mutex> guard(DiskLock());
    return g_synced;
}

void PowerCutDisk::KeepStateWhen(std::function<bool(const std::string&, const std::string&)> fnWhen)
{
    std::lock_guard<std::mutex> guard(DiskLock());
    g_fnKeepWhen = std::move(fnWhen);
    g_bKept = false;
}

bool PowerCutDisk::Kept(State& state) const
{
    std::lock_guard<std::mutex> guard(DiskLock());
    if (g_bKept)
        state = g_kept;
    return g_bKept;
}

void PowerCutDisk::CutTo(const State& state)
{
    std::lock_guard<std::mutex> guard(DiskLock());
    std::vector<fs::path> gone;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(g_strCutFolder))
        if (entry.is_regular_file() && state.count(entry.path().string()) == 0)
            gone.push_back(entry.path());
    for (const fs::path& path : gone)
        fs::remove(path);
    for (const auto& file : state)
        std::ofstream(file.first, std::ios::binary | std::ios::trunc) << file.second;
    // What the files hold now is what they held at their last sync.
    g_synced = state;
}

} // namespace LaneHostTesting
