// Trace: one time-stamped line on standard output per call, for diagnostics that must not
// depend on the capture system.
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "SyncTools.h"
#include "ZelkString.h"

namespace
{

// "(seconds.milliseconds) ": the wall clock's seconds modulo 1000 and its milliseconds.
zelkString MakeTracePrefix()
{
    timespec tsNow;
    clock_gettime(CLOCK_REALTIME, &tsNow);
    const unsigned long nSeconds = static_cast<unsigned long>(tsNow.tv_sec) % 1000ul;
    const unsigned long nMilliseconds = static_cast<unsigned long>(tsNow.tv_nsec / 1000000L);
    zelkString strPrefix;
    strPrefix.Format("(%lu.%03lu) ", nSeconds, nMilliseconds);
    return strPrefix;
}

// "hh:mm:ss:": the local time as asctime writes it, characters 12 to 19, and a colon.
zelkString MakeTraceClock()
{
    const time_t tNow = time(nullptr);
    struct tm tmLocal;
    localtime_r(&tNow, &tmLocal);
    char szAscTime[32];
    asctime_r(&tmLocal, szAscTime);
    zelkString strClock;
    strClock.Format("%-19.19s:", szAscTime);
    return zelkString(strClock.substr(11));
}

} // namespace

void Trace(const char* szFormatString, ...)
{
    // Everything is formatted before the lock is taken.
    const zelkString strPrefix = MakeTracePrefix();
    zelkString strMessage;
    if (szFormatString != nullptr)
    {
        va_list args;
        va_start(args, szFormatString);
        strMessage.FormatWithArgumentList(szFormatString, args);
        va_end(args);
    }
    const zelkString strClock = MakeTraceClock();

    // The one process-wide trace lock. It is never destroyed, so that destructors which run
    // at process exit, after the statics of this library are gone, can still trace.
    static ZelkQuor::SyncMutex* const s_pTraceLock = new ZelkQuor::SyncMutex();

    ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(s_pTraceLock);
    std::fputs(strClock.c_str(), stdout);
    std::fputs(strPrefix.c_str(), stdout);
    std::fputs(strMessage.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
