// The processor time of the calling thread, for tests that compare how work grows with its
// size: a loaded machine's waits for a core do not stretch it as they stretch the wall clock.
#pragma once

#include <time.h>

inline double ThreadProcessorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
