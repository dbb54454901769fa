// The lane's wall clock moved, for the lanehost tests, preloaded: time() gives the real time plus
// the seconds the file LANE_WALL_CLOCK_FILE holds (a decimal number, read at each call, so a test
// moves the clock while the lane runs by writing the file anew). The stand-in's days (the time
// its records carry, the day of each line of its logs) follow it; the framework's clocks, its
// waits and its timers keep the real time.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string_view>

namespace
{

long long Offset()
{
    const char* szPath = std::getenv("LANE_WALL_CLOCK_FILE");
    if (szPath == nullptr || *szPath == '\0')
        return 0;
    // Read twice alike: a test writing the file meanwhile never gives half a number.
    for (;;)
    {
        char szText[2][32] = {};
        for (char* pText : {szText[0], szText[1]})
        {
            const int nFile = ::open(szPath, O_RDONLY | O_CLOEXEC);
            if (nFile < 0)
                return 0;
            const ssize_t nRead = ::read(nFile, pText, sizeof(szText[0]) - 1);
            ::close(nFile);
            if (nRead < 0)
                return 0;
        }
        if (std::string_view(szText[0]) == std::string_view(szText[1]))
            return std::strtoll(szText[0], nullptr, 10);
    }
}

} // namespace

extern "C" time_t time(time_t* pTime) noexcept
{
    timespec now = {};
    ::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec + static_cast<time_t>(Offset());
    if (pTime != nullptr)
        *pTime = seconds;
    return seconds;
}
