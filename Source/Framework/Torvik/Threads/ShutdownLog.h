// ShutdownLog: the thread code's lines in the shut-down log "..\Capture\AppShutdown.log"
// (thread unloading and destruction leave one record each). The framework loader's
// writeShutdownLogMsg is the one writer of that log: these lines go through it, under its
// lock, as time-stamped records followed by an empty line.
#pragma once

class ShutdownLog
{
public:
    // Formats the message (printf style) and hands it to the loader's log writer. A log
    // that cannot be opened loses the record; the caller is never disturbed.
    static void Write(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
};
