// What the calling thread may run on, for work that only pays with a core to spare.
#pragma once

#include <sched.h>

// Whether the calling thread may run on one core only (the threads it makes inherit its
// cores). Read at each call: a thread's cores may be narrowed while the process runs.
inline bool CallingThreadOnOneCore()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) == 1;
}
