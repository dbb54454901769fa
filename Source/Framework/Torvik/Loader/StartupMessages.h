// Start-up messages: what the option store and the database option loader gather while
// the options load, before capture runs, and write to capture once the framework is up.
#pragma once

#include <cstdarg>
#include <vector>

#include "ZelkString.h"

class CaptureSupport;
class ThreadBase;

namespace StartupMessages
{

// Appends the formatted message; a format that cannot be applied is kept as
// "(CAPTURE FORMATTING NOT VALID): " and the format itself.
void Append(std::vector<zelkString>& messages, const char* szFormatString, va_list& args);
// Writes each message, as literal text, at the normal level through pThread's capture
// support, else pOwnCapture (none: no write), as from the caller's source position, then
// empties the list. Exceptions reach the caller, with the list kept.
void WriteAndClear(std::vector<zelkString>& messages, ThreadBase* pThread, CaptureSupport* pOwnCapture,
                   const char* szFile, unsigned int nLine);

} // namespace StartupMessages
