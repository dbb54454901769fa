// Where the server's helpers behave differently from the framework's: the tick count of
// its console lines, its INI value reader, and the one time scale that shortens the
// designed waits in tests.
#pragma once

#include <ctime>

#include <pthread.h>

#include "ZelkString.h"

// The process's clock ticks from the times call (not milliseconds); the server prints it
// modulo 100000 as a progress stamp on its console lines. Any thread may call.
unsigned long ServerTickCount();

// "true" or "false", as the log lines print a flag.
const char* BoolText(bool bValue);

// A wait fixed by the design, in milliseconds, divided by the time scale that the
// environment variable CARVELL_TEST_TIME_SCALE gives (a whole number from 1 to 1000; 1,
// the design's own waits, when it is unset or anything else). Tests set it; the value is
// read once per process. Any thread may call.
unsigned long DesignWait(unsigned long ulMilliseconds);

// Prints "<szWho>(<nLine>): <text> (T:<tick count modulo 100000>)" as one line on standard
// output; the text is formatted printf-style. Any thread.
void PrintProgressLine(const char* szWho, unsigned int nLine, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));

// The value of the first key strKey in the first section strSection of an INI file, or
// strDefault when the file, the section or the key is missing. SupportFunc's reader, with
// the rules that let the server read files edited elsewhere: a line beginning with ';' is a
// comment too ('!' and '#' are), carriage returns are removed before a line is trimmed, and
// the rest of a line longer than 1023 characters is passed over, never read as a line of
// its own. Prints "GetConfigDataValue() cannot load file: <path> " for a file it cannot
// open. Any thread.
zelkString GetServerConfigDataValue(zelkString strFilePath, zelkString strSection, zelkString strKey,
                                    zelkString strDefault);

// Creates the mutex and a condition whose timed waits run on the monotonic clock, so that a
// step of the wall clock neither stretches nor cuts them.
void CreateMonotonicCondition(pthread_mutex_t* pMutex, pthread_cond_t* pCondition);
// The monotonic time that many milliseconds from now, for a condition of
// CreateMonotonicCondition.
timespec MonotonicDeadlineAfter(unsigned long ulMilliseconds);
