// ShutdownLog: the shut-down log "..\Capture\AppShutdown.log", in which thread unloading
// and destruction leave one time-stamped line each. Any thread may write; the framework
// loader writes its own lines here too.
#pragma once

#include <mutex>

class ShutdownLog
{
public:
    // Formats the message (printf style) and appends "[<time stamp>] <message> \n" as one
    // write, under a process-wide lock, so lines of several threads never mix. A log that
    // cannot be opened loses the line; the caller is never disturbed.
    static void Write(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
    // The lock every write holds; whoever moves or removes the log file holds it too.
    static std::mutex& FileLock();
};
