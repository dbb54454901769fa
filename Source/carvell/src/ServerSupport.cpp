#include "ServerSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/times.h>

#include "ZelkString.h"

namespace
{

unsigned long ReadTimeScale()
{
    const char* szScale = std::getenv("CARVELL_TEST_TIME_SCALE");
    if (szScale == nullptr || *szScale == 0)
        return 1;
    char* pEnd = nullptr;
    const long nScale = std::strtol(szScale, &pEnd, 10);
    if (*pEnd != 0 || nScale < 1 || nScale > 1000)
        return 1;
    return static_cast<unsigned long>(nScale);
}

} // namespace

unsigned long ServerTickCount()
{
    struct tms tmsBuffer;
    return static_cast<unsigned long>(times(&tmsBuffer));
}

unsigned long DesignWait(unsigned long ulMilliseconds)
{
    static const unsigned long s_ulScale = ReadTimeScale();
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
