// File and sleep helpers of ostrand: paths are Windows-style ("..\Logs\...") and go
// through SupportFunc::GetPlatformPath; any thread may call.
#pragma once

#include <cstdio>

// The opened stream (the caller closes it), or null. szPath and szMode stay the caller's.
FILE* OpenPlatformFile(const char* szPath, const char* szMode);
// Deletes the file; a failure is ignored.
void RemovePlatformFile(const char* szPath);

// Sleeps nMilliseconds through LinuxSleep, scaled by OSTRAND_TEST_TIME_SCALE when that
// variable holds a number between 0 and 1 (tests only; read once).
void OstrandSleep(unsigned long nMilliseconds);
