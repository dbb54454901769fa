/*
 * Gives the server its tick count, scaled waits, progress lines, settings lookup and timed-wait
 * helpers. CreateMonotonicCondition and MonotonicDeadlineAfter belong together: a deadline fits
 * only a condition that runs on the same clock, and this one does not jump when the system time is
 * set.
 */
#include "ServerSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/times.h>

#include "SupportFunc.h"

namespace
{

unsigned long ReadTimeScale()
{
    const char* szScale = std::getenv("CARVELL_TEST_TIME_SCALE");
    if (szScale == nullptr || *szScale == 0)
        return 1;
    char* pEnd = nullptr;
    const long nScale = std::strtol(szScale, &pEnd, 10);
    // The whole text must be a number from 1 to 1000: "20" gives 20, while "20x", "0" and "1001"
    // leave the waits unscaled.
    if (*pEnd != 0 || nScale < 1 || nScale > 1000)
        return 1;
    return static_cast<unsigned long>(nScale);
}

} // namespace

unsigned long ServerTickCount()
{
    struct tms tmsBuffer;
    // Clock ticks from an arbitrary start, not milliseconds, so only the difference of two values
    // has a meaning.
    return static_cast<unsigned long>(times(&tmsBuffer));
}

unsigned long DesignWait(unsigned long ulMilliseconds)
{
    static const unsigned long s_ulScale = ReadTimeScale();
    // Whole division: 2000 ms at scale 20 becomes 100 ms, and a wait shorter than the scale
    // becomes 0.
    return ulMilliseconds / s_ulScale;
}

void PrintProgressLine(const char* szWho, unsigned int nLine, const char* szFormat, ...)
{
    zelkString strText;
    va_list args;
    va_start(args, szFormat);
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    std::printf("%s(%u): %s (T:%1lu)\n", szWho, nLine, strText.c_str(), ServerTickCount() % 100000ul);
}

zelkString GetServerConfigDataValue(zelkString strFilePath, zelkString strSection, zelkString strKey,
                                    zelkString strDefault)
{
    SupportFunc::IniReaderRules rules;
    rules.bSemicolonComments = true;
    rules.bStripCarriageReturns = true;
    rules.bPassOverLongLineRest = true;
    return SupportFunc::GetConfigDataValue(strFilePath, strSection, strKey, strDefault, rules);
}

void CreateMonotonicCondition(pthread_mutex_t* pMutex, pthread_cond_t* pCondition)
{
    pthread_mutex_init(pMutex, nullptr);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(pCondition, &attributes);
    pthread_condattr_destroy(&attributes);
}

timespec MonotonicDeadlineAfter(unsigned long ulMilliseconds)
{
    timespec tsDeadline;
    clock_gettime(CLOCK_MONOTONIC, &tsDeadline);
    tsDeadline.tv_sec += static_cast<time_t>(ulMilliseconds / 1000ul);
    tsDeadline.tv_nsec += static_cast<long>((ulMilliseconds % 1000ul) * 1000000ul);
    // Both parts are below one second, so one carry is enough: 1500 ms after 10.7 s gives 11 s and
    // 1200000000 ns, then 12 s and 200000000 ns.
    if (tsDeadline.tv_nsec >= 1000000000L)
    {
        tsDeadline.tv_nsec -= 1000000000L;
        ++tsDeadline.tv_sec;
    }
    return tsDeadline;
}

const char* BoolText(bool bValue)
{
    return bValue ? "true" : "false";
}
