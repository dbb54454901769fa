// ThreadShutdownTimes: the floor of the time a thread tree is given to shut down. The
// framework's value is the default; tests set it shorter and put it back.
#pragma once

#include <atomic>
#include <cstdint>

class ThreadShutdownTimes
{
public:
    static constexpr std::int32_t DEFAULT_MINIMUM_SHUTDOWN_TIME = 3000;

    // StartShutdown raises a shorter time to this many milliseconds. Any thread.
    static std::int32_t GetMinimumShutdownTime() { return s_nMinimumShutdownTime.load(); }
    static void SetMinimumShutdownTime(std::int32_t nMilliseconds) { s_nMinimumShutdownTime.store(nMilliseconds); }

private:
    static inline std::atomic<std::int32_t> s_nMinimumShutdownTime{DEFAULT_MINIMUM_SHUTDOWN_TIME};
};
