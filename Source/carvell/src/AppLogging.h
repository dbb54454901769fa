// The server's logging front end: a main log and an XML traffic log in rotating numbered
// generations, and a hardware error history that is never rotated. Every thread logs.
#pragma once

#include <atomic>

#include <cstdarg>
#include <deque>
#include <memory>

#include "ZelkString.h"

enum AppLogLevel
{
    LogHardwareError = 1, // the hardware error history
    LogXmlTrace = 2,      // the XML traffic log
    LogError = 3,         // failures; main log and an error banner on standard output
    LogWarning = 4,       // refused operations; main log and the banner
    LogImportant = 5,
    LogNormal = 6,
    LogFine = 7,          // queue and lock traces
    LogFinest = 8         // idle-loop detail
};

// One entry of the per-source level cache.
struct AppLoggingLevelDefinition
{
    AppLogLevel eLevel;
    // The source file's name without directories; owned by the entry.
    std::unique_ptr<zelkString> pSourceName;
};

// Has no per-object state: any caller may make one where it logs. Initialize must have run
// once (the program's start-up does it) before the first line is logged. The state behind
// it is never destroyed, so that a thread still logging while the process ends (its exit
// handlers run) finds it whole.
class AppLogging
{
public:
    AppLogging() {}
    ~AppLogging() {}

    // Sets the base paths of the three files, relative to the working folder.
    void Initialize();

    // Writes one line: nothing for an empty text or an empty source. The source is the
    // caller's file path (directories are stripped), the line its source line. A line
    // that cannot be written to its file is lost without a word. Any thread may call.
    void LogMessageExt(zelkString strText, AppLogLevel eLevel, const char* szSourceFile, int nLine);

    // Whether a line of the source (a name without directories) at that level is written.
    bool CheckFileLoggingLevel(zelkString strSourceName, AppLogLevel eLevel);

    // Echo of the lines up to LogNormal on standard output; off at start.
    void EnableConsoleDisplay(bool bEnable);

    // Base path of a numbered generation: "<base>.<n>".
    static zelkString GenerationFileName(const zelkString& strBase, int nGeneration);

private:
    // Under the logging lock: the start-up clean-up and the rotation of both logs.
    static void ApplyRotationRule();
    static void RotateLogFiles();
};

// Lock and unlock traces are written only while this is on; off at start. The start-up
// turns it on when the properties file's [Logging] "Default" asks for "LogFine" or
// "LogFinest".
extern std::atomic<bool> gbLogMutexLocks;
// As AppLog at LogFine, only while gbLogMutexLocks is on: the trace of a lock or unlock.
void AppLogLockTrace(const char* szSourceFile, int nLine, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));

// Formats a line printf-style and logs it through AppLogging::LogMessageExt.
void AppLog(AppLogLevel eLevel, const char* szSourceFile, int nLine, const char* szFormat, ...)
    __attribute__((format(printf, 4, 5)));
// As AppLog, on the caller's argument list (left as it was); returns the text it logged.
zelkString AppLogWithArgumentList(AppLogLevel eLevel, const char* szSourceFile, int nLine, const char* szFormat,
                                  va_list& argList);

// Sleeps that many milliseconds, going on after an interruption for the time that is left;
// 4294967295 sleeps for ever. Any thread may call.
void Sleep(unsigned long ulMilliseconds);
