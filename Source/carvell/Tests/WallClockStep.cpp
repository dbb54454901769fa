/*
 * Replaces the process's clock_gettime with one that asks the kernel directly and adds an
 * adjustable, accumulating step to CLOCK_REALTIME.
 */
#include "WallClockStep.h"

#include <atomic>
#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
std::atomic<long long> g_llWallClockStep(0);
} // namespace

namespace CarvellTesting
{

void StepWallClock(long long llSeconds)
{
    g_llWallClockStep += llSeconds;
}

} // namespace CarvellTesting

#ifndef CARVELL_TESTS_SANITIZED
extern "C" int clock_gettime(clockid_t clockId, struct timespec* pTime) noexcept
{
    // A direct system call, since calling clock_gettime here would recurse into this definition.
    const int nResult = static_cast<int>(::syscall(SYS_clock_gettime, clockId, pTime));
    if (nResult == 0 && clockId == CLOCK_REALTIME)
        pTime->tv_sec += static_cast<time_t>(g_llWallClockStep.load());
    return nResult;
}
#endif
