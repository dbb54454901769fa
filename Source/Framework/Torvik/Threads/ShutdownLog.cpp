/*
 * Turns the variable arguments into finished text first, so that the loader gets it as data under
 * "%s", not as a format.
 */
#include "ShutdownLog.h"

#include <cstdarg>

#include "FrameworkLoader.h"
#include "ZelkString.h"

void ShutdownLog::Write(const char* szFormat, ...)
{
    if (szFormat == nullptr)
        return;
    zelkString strMessage;
    va_list args;
    va_start(args, szFormat);
    strMessage.FormatWithArgumentList(szFormat, args);
    va_end(args);
    FrameworkLoader::writeShutdownLogMsg("%s", strMessage.c_str());
}
