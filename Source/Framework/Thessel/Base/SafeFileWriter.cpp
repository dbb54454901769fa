#include "SafeFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <climits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ThreadCancel.h"
#include "WriteAll.h"

namespace
{

// The folder part of a local path ("." when it has none).
zelkString FolderOf(const zelkString& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == zelkString::npos)
        return zelkString(".");
    if (nSlash == 0)
        return zelkString("/");
    return zelkString(strPath.substr(0, nSlash).c_str());
}

// The file a write lands in: the final target of a symbolic link, else the path itself.
zelkString ResolveLink(const zelkString& strPath)
{
    struct stat info;
    if (::lstat(strPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return strPath;
    char* szReal = ::realpath(strPath.c_str(), nullptr);
    if (szReal != nullptr)
    {
        const zelkString strReal(szReal);
        std::free(szReal);
        return strReal;
    }
    // A dangling link: its text names the file to create, relative to the link's folder.
    char szTarget[PATH_MAX];
    const ssize_t nLen = ::readlink(strPath.c_str(), szTarget, sizeof(szTarget) - 1);
    if (nLen <= 0)
        return strPath;
    szTarget[nLen] = 0;
    if (szTarget[0] == '/')
        return zelkString(szTarget);
    return FolderOf(strPath) + "/" + szTarget;
}

// Set in the child of a fork, which never starts a closer thread: the child of a process
// with threads may make only async-signal-safe calls until it execs. Watched from the
// library's load, so that a child forked before the first save is known too.
bool g_bForkedChild = false;
[[maybe_unused]] const bool g_bForkWatched = [] {
    ::pthread_atfork(nullptr, nullptr, [] { g_bForkedChild = true; });
    return true;
}();

// The files a replace took the place of, let go of beside the writers: the last close of a
// replaced file frees its blocks (and, on a file system mounted to discard them, tells the
// disk of each), which can take as long as the save itself, and nothing a save promises
// waits for it. At most kMaxHeld wait; past that a writer lets go of its own at once.
class ReplacedFileCloser
{
public:
    // Makes the closer (not its thread).
    static bool Make()
    {
        Get();
        return true;
    }

    static void Release(int fd)
    {
        if (t_nKeeping == 0)
        {
            HandOver(&fd, 1);
            return;
        }
        // A thread that keeps its replaced files hands them over when it stops keeping
        // them; those it keeps count against the 64 held too.
        ReplacedFileCloser& closer = Get();
        {
            std::lock_guard<std::mutex> guard(closer.m_lock);
            if (closer.m_fds.size() + closer.m_nClosing + closer.m_nKept < kMaxHeld && closer.RunningLocked())
            {
                ++closer.m_nKept;
                t_kept.push_back(fd);
                return;
            }
        }
        ::close(fd);
    }

    // The thread keeps the files its saves replace until as many stop as started.
    static void StartKeeping() { ++t_nKeeping; }
    static void StopKeeping()
    {
        if (--t_nKeeping > 0 || t_kept.empty())
            return;
        std::vector<int> vKept;
        vKept.swap(t_kept);
        HandOver(vKept.data(), vKept.size(), true);
    }

private:
    static const size_t kMaxHeld = 64;

    // Gives the thread as many as it may hold and wakes it once, after the lock is let go
    // (woken under it, the thread would first wait for the lock); closes the rest here.
    // bKept: the files were kept by this thread, and counted so.
    static void HandOver(const int* pFds, size_t nFds, bool bKept = false)
    {
        ReplacedFileCloser& closer = Get();
        size_t nGiven = 0;
        {
            std::lock_guard<std::mutex> guard(closer.m_lock);
            if (bKept)
                closer.m_nKept -= std::min(closer.m_nKept, nFds);
            // Those the thread has taken and not yet closed, and those savers keep, are held too.
            while (nGiven < nFds && closer.m_fds.size() + closer.m_nClosing + closer.m_nKept < kMaxHeld &&
                   closer.RunningLocked())
                closer.m_fds.push_back(pFds[nGiven++]);
        }
        if (nGiven > 0)
            ::sem_post(&closer.m_wake);
        for (size_t n = nGiven; n < nFds; ++n)
            ::close(pFds[n]);
    }

    static thread_local int t_nKeeping;
    static thread_local std::vector<int> t_kept;

    static ReplacedFileCloser& Get()
    {
        static ReplacedFileCloser* s_pCloser = new ReplacedFileCloser(); // lives to the process end, as its thread
        return *s_pCloser;
    }

    ReplacedFileCloser()
    {
        ::sem_init(&m_wake, 0, 0);
        ::pthread_atfork([] { Get().BeforeFork(); }, [] { Get().m_lock.unlock(); }, [] { Get().AfterFork(); });
    }

    // Under m_lock: starts the thread when none runs; false when none can.
    bool RunningLocked()
    {
        if (m_bRunning)
            return true;
        if (g_bForkedChild)
            return false;
        // No signal of the program is ever handled on the closer.
        sigset_t all;
        sigset_t before;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &before);
        try
        {
            std::thread([this] { Run(); }).detach();
            m_bRunning = true;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return m_bRunning;
    }

    void Run()
    {
        for (;;)
        {
            if (::sem_wait(&m_wake) != 0)
                continue;
            std::vector<int> vFds;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                vFds.swap(m_fds);
                m_nClosing = vFds.size();
            }
            for (int fd : vFds)
            {
                ::close(fd);
                std::lock_guard<std::mutex> guard(m_lock);
                --m_nClosing;
            }
        }
    }

    // In the forking thread: its kept copies are counted here, where it may still allocate. A
    // thread's first touch of t_kept registers the vector's destructor, which allocates, and
    // in the child an allocator another thread held at the fork never comes free (an
    // AddressSanitizer build's does not: the child spins there before it can exec).
    void BeforeFork()
    {
        const size_t nKept = t_kept.size();
        m_lock.lock();
        m_nForkingThreadKept = nKept;
    }

    // The child of a fork has no closer thread: it lets go of its copies now, and of each
    // later one at its save (g_bForkedChild). m_lock was taken before the fork.
    void AfterFork()
    {
        for (int fd : m_fds)
            ::close(fd);
        m_fds.clear();
        // The parent's thread closes what it had taken; the child has no thread. Of the
        // copies threads kept, only the forking thread's are the child's.
        m_nClosing = 0;
        m_nKept = m_nForkingThreadKept;
        m_bRunning = false;
        m_lock.unlock();
    }

    std::mutex m_lock;
    sem_t m_wake;
    std::vector<int> m_fds;
    // Taken from m_fds by the thread and not yet closed (under m_lock).
    size_t m_nClosing = 0;
    // Kept by savers that keep their replaced files (under m_lock).
    size_t m_nKept = 0;
    // What the forking thread kept, counted before the fork (under m_lock).
    size_t m_nForkingThreadKept = 0;
    bool m_bRunning = false;
};

thread_local int ReplacedFileCloser::t_nKeeping = 0;
thread_local std::vector<int> ReplacedFileCloser::t_kept;

// The targets whose stale temporary files this process has removed. A writer that ends
// while this process runs leaves at most one temporary file per target, removed by the
// next process's first save of it; sweeping the folder at every save cost a directory
// read per save and bought nothing more.
std::mutex& SweptLock()
{
    // Held across a fork, as the closer's lock is: a child forked while another thread held
    // it would wait for it at its first save.
    static std::mutex* s_pLock = [] {
        std::mutex* pLock = new std::mutex(); // lives to the process end
        ::pthread_atfork([] { SweptLock().lock(); }, [] { SweptLock().unlock(); }, [] { SweptLock().unlock(); });
        return pLock;
    }();
    return *s_pLock;
}

// The targets swept and the process that swept them (see FirstSaveOf).
struct SweptRecord
{
    std::set<std::string> targets;
    pid_t nRecorder = ::getpid();
};

SweptRecord& Swept()
{
    static SweptRecord* s_pRecord = new SweptRecord(); // lives to the process end
    return *s_pRecord;
}

// All made at the library's load, before any thread of the process may fork: a child forked
// while another thread was making one would wait for ever on the half-made one.
[[maybe_unused]] const bool g_bMadeBeforeAnyFork = ReplacedFileCloser::Make() && (SweptLock(), Swept(), true);

// The whole of a small file of /proc, or empty.
std::string ProcText(const char* szPath)
{
    std::string strText;
    const int fd = ::open(szPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return strText;
    char buffer[4096];
    for (ssize_t nRead; (nRead = ::read(fd, buffer, sizeof(buffer))) > 0;)
        strText.append(buffer, static_cast<size_t>(nRead));
    ::close(fd);
    return strText;
}

// Whether the process began more than a second after the time (the boot time /proc gives
// is whole seconds); false where /proc cannot tell.
bool ProcessBeganAfter(long nPid, const struct timespec& time)
{
    const std::string strSystem = ProcText("/proc/stat");
    const size_t nBoot = strSystem.find("\nbtime ");
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "/proc/%ld/stat", nPid);
    const std::string strProcess = ProcText(szPath);
    // Its name in parentheses may hold anything: the fields follow the last ')', the start
    // time (in clock ticks after the boot) the 20th of them.
    size_t nAt = strProcess.rfind(')');
    const long nTicks = ::sysconf(_SC_CLK_TCK);
    if (nBoot == std::string::npos || nAt == std::string::npos || nTicks <= 0)
        return false;
    for (int nField = 0; nField < 20 && nAt != std::string::npos; ++nField)
        nAt = strProcess.find(' ', nAt + 1);
    if (nAt == std::string::npos)
        return false;
    const unsigned long long ullBoot = std::strtoull(strSystem.c_str() + nBoot + 7, nullptr, 10);
    const unsigned long long ullStart = std::strtoull(strProcess.c_str() + nAt + 1, nullptr, 10);
    if (ullBoot == 0 || ullStart == 0)
        return false;
    return ullBoot + ullStart / static_cast<unsigned long long>(nTicks) > static_cast<unsigned long long>(time.tv_sec) + 1;
}

bool FirstSaveOf(const zelkString& strTarget)
{
    // A process that saves ever new names would hold every one: past this many the record
    // starts again, and a target is swept once more at its next save.
    constexpr size_t kMostTargets = 4096;
    SweptRecord& record = Swept();
    std::lock_guard<std::mutex> guard(SweptLock());
    // A forked child has swept nothing itself: the record it inherits is its parent's, and
    // stale files its parent could not sweep (of a writer killed since) are its to sweep.
    // Cleared here rather than in a fork handler, which would free memory in the child
    // before it knows whether it saves at all.
    const pid_t nPid = ::getpid();
    if (record.nRecorder != nPid)
    {
        record.targets.clear();
        record.nRecorder = nPid;
    }
    if (record.targets.size() >= kMostTargets && record.targets.count(strTarget.c_str()) == 0)
        record.targets.clear();
    return record.targets.insert(strTarget.c_str()).second;
}

} // namespace

bool SafeFileWriter::SyncFolder(const zelkString& strFolder)
{
    const int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bSynced = ::fsync(fd) == 0;
    const int nError = errno;
    ::close(fd);
    errno = nError;
    return bSynced;
}

namespace
{
// The innermost FolderSyncRequired of the thread, or null.
thread_local SafeFileWriter::FolderSyncRequired* t_pFolderSyncRequired = nullptr;
} // namespace

SafeFileWriter::FolderSyncRequired::FolderSyncRequired() : m_pOuter(t_pFolderSyncRequired)
{
    t_pFolderSyncRequired = this;
}

SafeFileWriter::FolderSyncRequired::~FolderSyncRequired()
{
    t_pFolderSyncRequired = m_pOuter;
}

SafeFileWriter::ReplacedFilesKept::ReplacedFilesKept()
{
    ReplacedFileCloser::StartKeeping();
}

SafeFileWriter::ReplacedFilesKept::~ReplacedFilesKept()
{
    ReplacedFileCloser::StopKeeping();
}

int SafeFileWriter::CreateTemporaryFile(const zelkString& strLocalPath, zelkString& strTempPath)
{
    static std::atomic<unsigned int> s_nSequence{0};
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        strTempPath.Format("%s.tmp.%ld.%u", strLocalPath.c_str(), static_cast<long>(::getpid()),
                           s_nSequence++);
        const int fd = ::open(strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    strTempPath.clear();
    return -1;
}

// A writer no longer runs when no process has its id, or the one that has it began after
// the file was last written (the id given again, as after a restart).
void SafeFileWriter::RemoveStaleTemporaryFiles(const zelkString& strLocalPath)
{
    const zelkString strFolder = FolderOf(strLocalPath);
    const size_t nSlash = strLocalPath.rfind('/');
    const std::string strPrefix =
        std::string(nSlash == zelkString::npos ? strLocalPath.c_str() : strLocalPath.c_str() + nSlash + 1) + ".tmp.";
    DIR* pDir = ::opendir(strFolder.c_str());
    if (pDir == nullptr)
        return;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        const char* szName = pEntry->d_name;
        if (std::strncmp(szName, strPrefix.c_str(), strPrefix.size()) != 0)
            continue;
        // "<file>.tmp.<pid>.<n>": the writer's process id, then the sequence number.
        char* pEnd = nullptr;
        const long nPid = std::strtol(szName + strPrefix.size(), &pEnd, 10);
        if (nPid <= 0 || pEnd == nullptr || *pEnd != '.')
            continue;
        const zelkString strPath = strFolder + "/" + szName;
        if (nPid == static_cast<long>(::getpid()))
            continue;
        // A process of that id that began after the file was last written is not its writer:
        // the id was given again (after a restart, or once the ids wrapped).
        struct stat info;
        if ((::kill(static_cast<pid_t>(nPid), 0) == 0 || errno == EPERM) &&
            (::stat(strPath.c_str(), &info) != 0 || !ProcessBeganAfter(nPid, info.st_mtim)))
            continue;
        ::unlink(strPath.c_str());
    }
    ::closedir(pDir);
}

bool SafeFileWriter::ReplaceFileContents(const zelkString& strLocalPath, const std::string& strContents, bool bSynced)
{
    // A file that is no link is its own target, and its lstat is its stat.
    struct stat info;
    zelkString strTarget = strLocalPath;
    bool bExists = ::lstat(strLocalPath.c_str(), &info) == 0;
    if (!bExists || S_ISLNK(info.st_mode))
    {
        strTarget = ResolveLink(strLocalPath);
        bExists = ::stat(strTarget.c_str(), &info) == 0;
    }
    // A direct write would have failed on a file the writer may not write.
    if (bExists && ::access(strTarget.c_str(), W_OK) != 0)
        return false;
    if (FirstSaveOf(strTarget))
        RemoveStaleTemporaryFiles(strTarget);

    zelkString strTempPath;
    const int fd = CreateTemporaryFile(strTarget, strTempPath);
    if (fd < 0)
        return false;
    bool bWritten = WriteAll(fd, strContents.data(), strContents.length());
    // Owner and group first, as a change of owner may clear the set-id bits. Only a
    // privileged writer may give the file away; others keep at least the group they can.
    if (bExists && (info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
        ::fchown(fd, info.st_uid, info.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    if (bExists && ::fchmod(fd, info.st_mode & 07777) != 0)
        bWritten = false;
    bWritten = bWritten && (!bSynced || ::fsync(fd) == 0);
    if (::close(fd) != 0)
        bWritten = false;
    // Held open across the rename, the replaced file is freed by its last close, after the
    // save (ReplacedFileCloser), not inside the rename.
    const int fdReplaced = bWritten && bExists && S_ISREG(info.st_mode)
                               ? ::open(strTarget.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)
                               : -1;
    if (bWritten && std::rename(strTempPath.c_str(), strTarget.c_str()) == 0)
    {
        // The contents are replaced whatever the sync says: a caller told false would
        // take the new file for the old, unless it asked to hear of it.
        const bool bFolderSynced = !bSynced || SyncFolder(FolderOf(strTarget));
        const int nError = errno;
        if (fdReplaced >= 0)
            ReplacedFileCloser::Release(fdReplaced);
        if (bFolderSynced || t_pFolderSyncRequired == nullptr)
            return true;
        t_pFolderSyncRequired->m_bReplacedUnsynced = true;
        errno = nError;
        return false;
    }
    // The caller is told why the write or the rename failed, not what the clean-up met (a
    // rename that failed may have taken the temporary file all the same).
    const int nError = errno;
    if (fdReplaced >= 0)
        ::close(fdReplaced);
    ::unlink(strTempPath.c_str());
    errno = nError;
    return false;
}
