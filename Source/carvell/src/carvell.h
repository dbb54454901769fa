// The server program's start-up and shut-down, its properties file and its failure records.
#pragma once

#include <atomic>
#include <vector>

#include "SupportFunc.h"
#include "ZelkString.h"

// Shut-down flags. Each only ever goes from false to true and is read by polling.
// Set by a signal, the exit-flag file or the control thread; read by the watch loop and
// the socket threads.
extern std::atomic<bool> bShutdownApplicationRequested;
// Set once by the main thread after a shut-down request; read by the control thread.
extern std::atomic<bool> gCloseDownControlThread;
// Set by the control thread as its very last step; read by the main thread's final wait.
extern std::atomic<bool> gControlThreadExited;

// Stops the program as a failure: the shut-down runs in order, the reason is its last line
// on the terminal and its exit code is 1. Any thread; the first reason stands.
void RequestStopForFailure(const char* szReason);

// The lane's currency code: up to four characters and a terminator, "USD" until the
// start-up check fills it. Written only by the start-up, before any other thread runs.
extern char gConfiguredPlixLocalCurrency[5];

extern const char PROPERTIES_FILE_NAME[];    // "../Config/carvellConfig.ini"
extern const char SYSTEM_CONFIG_FILE_NAME[]; // "../Config/SystemConfig.ini"

// Waits until the lane's currency is configured, then tells whether the properties file is
// usable: it has a default log level and, unless bSkipCurrencyCheck, a currency section
// whose code is the lane's. A file of another currency is deleted. Main thread only.
bool CheckWorkingDirecoryAndForPropertiesFile(bool bSkipCurrencyCheck);
// Writes the default properties file for the configured currency; false when it cannot be
// written.
bool CheckAndCreateVersionPropertiesFile();

// The key's value in the section of the properties file, or strDefault. Any thread.
void GetPropertiesFileValue(zelkString strKey, zelkString& strValue, zelkString strDefault, zelkString strSection);
// Sets the key in the section, creating what is missing. Line ends in the value become
// blanks, so that a value stays one line. False, logged, when the file cannot be
// rewritten; the old file then stays. Any thread; writes are serialised.
bool UpdatePropertiesFile(zelkString strKey, zelkString strValue, zelkString strSection);
// Sets every entry in one rewrite of the file, as one call each would, with the same line
// ends made blanks; false, each key logged, when the file cannot be rewritten, and then the
// old file stays. Any thread; writes are serialised.
bool UpdatePropertiesFile(const std::vector<SupportFunc::ConfigDataEntry>& entries);

// Records the failure text under the next "LastInterfaceError_<n>" of section "Status";
// only the first ten failures of a run are recorded. Any thread.
void LogApplicationFailure(zelkString strFailure);
// Empties the ten failure records, in one rewrite of the file.
void ClearApplicationFailures();
// Logs the formatted text at LogError and records the same text as a failure.
void LogAndRecordFailure(const char* szSourceFile, int nLine, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));

// Installs the shut-down handler for SIGINT, SIGQUIT, SIGABRT, SIGHUP and SIGTERM.
void InstallErrorHandler();

// The program from its first statement to its exit: starts the log, clears a stale exit
// flag, checks the properties file, starts the control thread and watches for a shut-down.
// Never returns: the process ends with exit code 0, or 1 when the control thread cannot be
// started.
[[noreturn]] void RunCarvell();
