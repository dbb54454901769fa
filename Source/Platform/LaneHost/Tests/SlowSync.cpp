// A slow disk for the lanehost tests, preloaded: fsync and fdatasync of a file whose path holds
// the text of LANE_SLOW_SYNC_MATCH take LANE_SLOW_SYNC_MS longer, as a disk that holds a save
// does (the lane's cash data saved while the application's ask is on its way). Every other
// file syncs as it would. With LANE_SLOW_SYNC_SWITCH naming a file, a sync is held only once
// that file is there, and the hold writes "held" into it as it begins: a test waits for that
// word to kill the lane inside a save it has not finished. With LANE_SLOW_SYNC_RELEASE naming a
// file, a hold ends as soon as that file is there (looked at every 10 ms), so a test lets the
// save go once what it waits for has come.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

bool Matches(int fd)
{
    const char* szMatch = std::getenv("LANE_SLOW_SYNC_MATCH");
    if (szMatch == nullptr || *szMatch == '\0')
        return false;
    char szLink[64];
    std::snprintf(szLink, sizeof(szLink), "/proc/self/fd/%d", fd);
    char szPath[PATH_MAX];
    const ssize_t n = ::readlink(szLink, szPath, sizeof(szPath) - 1);
    if (n <= 0)
        return false;
    szPath[n] = '\0';
    return std::strstr(szPath, szMatch) != nullptr;
}

void HoldIfMatching(int fd)
{
    const char* szMs = std::getenv("LANE_SLOW_SYNC_MS");
    const long nMs = szMs != nullptr ? std::strtol(szMs, nullptr, 10) : 0;
    if (nMs <= 0 || !Matches(fd))
        return;
    if (const char* szSwitch = std::getenv("LANE_SLOW_SYNC_SWITCH"))
    {
        // Opened for appending only if it is there; the word is written with its own calls.
        const int nSwitch = ::open(szSwitch, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (nSwitch < 0)
            return;
        (void)!::write(nSwitch, "held\n", 5);
        ::close(nSwitch);
    }
    const char* szRelease = std::getenv("LANE_SLOW_SYNC_RELEASE");
    for (long nLeft = nMs; nLeft > 0; nLeft -= 10)
    {
        if (szRelease != nullptr && *szRelease != '\0' && ::access(szRelease, F_OK) == 0)
            return;
        const long nStep = nLeft < 10 ? nLeft : 10;
        timespec wait{0, nStep * 1000000L};
        while (::nanosleep(&wait, &wait) != 0)
        {
        }
    }
}

template <typename Call>
Call Next(const char* szName)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, szName));
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    HoldIfMatching(fd);
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    HoldIfMatching(fd);
    return next(fd);
}
