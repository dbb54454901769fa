#include "carvell.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "AppLogging.h"
#include "BnrControl.h"
#include "SafeFileWriter.h"
#include "ServerSupport.h"
#include "SupportFunc.h"
#include "WriteAll.h"

std::atomic<bool> bShutdownApplicationRequested(false);
std::atomic<bool> gCloseDownControlThread(false);

namespace
{
// The reason of a stop as a failure, once one is asked for.
std::mutex g_failureLock;
std::string g_strFailure;
} // namespace

void RequestStopForFailure(const char* szReason)
{
    {
        std::lock_guard<std::mutex> lock(g_failureLock);
        if (g_strFailure.empty())
            g_strFailure = szReason;
    }
    bShutdownApplicationRequested = true;
}
std::atomic<bool> gControlThreadExited(false);

char gConfiguredPlixLocalCurrency[5] = "USD";

const char PROPERTIES_FILE_NAME[] = "../Config/carvellConfig.ini";
const char SYSTEM_CONFIG_FILE_NAME[] = "../Config/SystemConfig.ini";

namespace
{

const char CARVELL_SOURCE_NAME[] = "src/carvell";
const char EXIT_FLAG_FILE_NAME[] = "..\\Bin\\carvell.Exit";

const int MAX_FAILURE_RECORDS = 10;
// Currency codes are three characters; anything else counts as not configured yet.
const size_t CURRENCY_CODE_LENGTH = 3;

const unsigned long CURRENCY_POLL_MS = 2500;
const unsigned long HANDLER_DELAY_MS = 1000;
const unsigned long WATCH_CYCLE_MS = 500;
const int EXIT_FILE_CHECK_CYCLES = 5;
const int CONTROL_THREAD_WAIT_CYCLES = 360;
const unsigned long EXIT_PAUSE_MS = 500;

// Serialises every write of the properties file and the failure counter. Innermost but for
// the logging lock: a failed write logs while holding it.
std::mutex gPropertiesFile_lock;
// Failure records written in this run; under gPropertiesFile_lock.
int g_nApplicationFailures = 0;

// Under gPropertiesFile_lock. All entries go in one rewrite of the file; each value stays
// one line of the file whatever it holds.
bool WritePropertiesLocked(std::vector<SupportFunc::ConfigDataEntry> entries)
{
    for (SupportFunc::ConfigDataEntry& entry : entries)
    {
        for (char& ch : entry.sValue)
        {
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        }
    }
    if (SupportFunc::SetConfigDataValues(PROPERTIES_FILE_NAME, entries))
        return true;
    for (const SupportFunc::ConfigDataEntry& entry : entries)
    {
        AppLog(LogError, CARVELL_SOURCE_NAME, __LINE__, "Error Updating Properties File %s : [%s] %s", PROPERTIES_FILE_NAME,
               entry.sSecName.c_str(), entry.sKeyName.c_str());
    }
    return false;
}

bool WritePropertyLocked(const zelkString& strKey, const zelkString& strValue, const zelkString& strSection)
{
    return WritePropertiesLocked({SupportFunc::ConfigDataEntry{strSection, strKey, strValue}});
}

zelkString FailureRecordKey(int nRecord)
{
    zelkString strKey;
    strKey.Format("LastInterfaceError_%0d", nRecord);
    return strKey;
}

// The lane's currency code, once it is configured. Waits without limit.
zelkString WaitForLaneCurrency()
{
    for (;;)
    {
        const zelkString strCurrency =
            GetServerConfigDataValue(SYSTEM_CONFIG_FILE_NAME, "SystemConfig", "LocalCurrency", "");
        if (strCurrency.size() == CURRENCY_CODE_LENGTH)
            return strCurrency;
        if (!strCurrency.empty())
        {
            std::printf("Ignoring Currency Code '%s' in PLIX Configuration File : %s, a Currency Code has %u characters\n",
                        strCurrency.c_str(), SYSTEM_CONFIG_FILE_NAME, static_cast<unsigned>(CURRENCY_CODE_LENGTH));
        }
        std::printf("Waiting for Currency Code to be set in PLIX Configuration File : %s\n", SYSTEM_CONFIG_FILE_NAME);
        Sleep(DesignWait(CURRENCY_POLL_MS));
    }
}

std::vector<std::string> SplitDefaultLines(const std::string& strText)
{
    std::vector<std::string> lines;
    size_t nAt = 0;
    for (size_t nEnd; (nEnd = strText.find('\n', nAt)) != std::string::npos; nAt = nEnd + 1)
        lines.push_back(strText.substr(nAt, nEnd - nAt));
    return lines;
}

zelkString DefaultPropertiesFileContents()
{
    static const char* const HEADER_LINES[] = {
        "#",
        "#",
        "# carvell Configuration file",
        "#",
        "[Logging]",
        "#",
        "# Options",
        "#    LogWarning   - Only Warnings",
        "#    LogNormal    - Defult Logging",
        "#    LogFine      - More Detail",
        "#    LogFinest    - Full Logging",
        "#",
        "Default=LogNormal",
        "#",
        "carvell=LogWarning",
        "bnrcontrol=LogNormal",
        "bnrinterface=LogNormal",
        "socketclass=LogWarning",
        "bnrinterfacetester=LogWarning",
        "controlmessagepacket=LogFine",
        "linuxsocketclass=LogWarning",
        "win32socketclass=LogWarning",
        "#",
        "#",
        "[PLIX-ConfigurationData]",
        "#",
        "# Configurations Downloaded from the OSTEL",
        "#",
        "#",
    };
    std::ostringstream stContents;
    for (const char* szLine : HEADER_LINES)
        stContents << szLine << '\n';
    stContents << '[' << gConfiguredPlixLocalCurrency << "]\n"
               << "#\n"
               << "# Configurations Extracted from actual hardware by carvell\n"
               << "#\n"
               << "CurrencyCode=" << gConfiguredPlixLocalCurrency << '\n';
    return zelkString(stContents.str());
}

// "Exception <n>: " and a line end, without stdio; returns the length.
size_t FormatExceptionLine(int nSignal, char* pBuffer)
{
    static const char PREFIX[] = "Exception ";
    size_t nLength = 0;
    for (const char* p = PREFIX; *p != 0; ++p)
        pBuffer[nLength++] = *p;
    unsigned int nValue = static_cast<unsigned int>(nSignal < 0 ? -nSignal : nSignal);
    if (nSignal < 0)
        pBuffer[nLength++] = '-';
    char digits[12];
    size_t nDigits = 0;
    do
    {
        digits[nDigits++] = static_cast<char>('0' + nValue % 10);
        nValue /= 10;
    } while (nValue != 0);
    while (nDigits > 0)
        pBuffer[nLength++] = digits[--nDigits];
    pBuffer[nLength++] = ':';
    pBuffer[nLength++] = ' ';
    pBuffer[nLength++] = '\n';
    return nLength;
}

// The one exit of the process. Buffered console lines are written out; static objects are
// not destroyed, because the control thread and its threads may still be running. `_exit`
// skips the leak check of an AddressSanitizer build, so that build runs it here.
[[noreturn]] void EndProcess(int nExitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
    _exit(nExitCode);
}

} // namespace

// Runs on whichever thread receives the signal; only async-signal-safe calls.
void segflthandler(int nSignal, siginfo_t* /*pInfo*/, void* /*pContext*/)
{
    const int nSavedErrno = errno;
    char szLine[32];
    const size_t nLength = FormatExceptionLine(nSignal, szLine);
    // A stop by signal is no error: its lines go to standard output only.
    WriteAll(STDOUT_FILENO, szLine, nLength);
    static const char SHUTDOWN_LINE[] =
        "Shutdown Requested from Signal Handler. Set bShutdownApplicationRequested = true\n";
    WriteAll(STDOUT_FILENO, SHUTDOWN_LINE, sizeof(SHUTDOWN_LINE) - 1);
    bShutdownApplicationRequested = true;
    errno = nSavedErrno;
}

void InstallErrorHandler()
{
    static const int SIGNALS[] = {SIGINT, SIGQUIT, SIGABRT, SIGHUP, SIGTERM};
    for (int nSignal : SIGNALS)
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        action.sa_sigaction = segflthandler;
        sigaction(nSignal, &action, nullptr);
    }
}

bool CheckWorkingDirecoryAndForPropertiesFile(bool bSkipCurrencyCheck)
{
    const zelkString strLaneCurrency = WaitForLaneCurrency();
    std::snprintf(gConfiguredPlixLocalCurrency, sizeof(gConfiguredPlixLocalCurrency), "%s", strLaneCurrency.c_str());

    zelkString strDefaultLevel;
    GetPropertiesFileValue("Default", strDefaultLevel, "", "Logging");
    if (strDefaultLevel.empty())
    {
        // A file that is there and lacks the level is completed, not made anew.
        if (SupportFunc::FileExists(PROPERTIES_FILE_NAME))
            std::printf("Configuration File %s holds no Logging Default, Will Complete it with the Defaults\n", PROPERTIES_FILE_NAME);
        else
            std::printf("Could Not locate Configuration File, Will Attempt Create Default\n");
        return false;
    }
    if (bSkipCurrencyCheck)
        return true;

    zelkString strCurrencyCode;
    GetPropertiesFileValue("CurrencyCode", strCurrencyCode, "", gConfiguredPlixLocalCurrency);
    if (strCurrencyCode == gConfiguredPlixLocalCurrency)
        return true;

    std::printf("Invalid Currency Code %s should be %s in Configuration File : %s\n", strCurrencyCode.c_str(),
                gConfiguredPlixLocalCurrency, PROPERTIES_FILE_NAME);
    std::lock_guard<std::mutex> lock(gPropertiesFile_lock);
    std::remove(SupportFunc::GetPlatformPath(PROPERTIES_FILE_NAME).c_str());
    return false;
}

bool CheckAndCreateVersionPropertiesFile()
{
    std::lock_guard<std::mutex> lock(gPropertiesFile_lock);
    if (SupportFunc::FileExists(PROPERTIES_FILE_NAME))
    {
        // The user's file stays: what it lacks of the defaults is added, nothing else changes.
        std::printf("Completing the Properties File.. : %s\n", PROPERTIES_FILE_NAME);
        bool bWritten = true;
        zelkString strSection;
        for (const std::string& strLine : SplitDefaultLines(DefaultPropertiesFileContents()))
        {
            if (strLine.size() > 2 && strLine.front() == '[' && strLine.back() == ']')
                strSection = strLine.substr(1, strLine.size() - 2).c_str();
            const size_t nEquals = strLine.find('=');
            if (strLine.empty() || strLine[0] == '#' || nEquals == std::string::npos)
                continue;
            const zelkString strKey = strLine.substr(0, nEquals).c_str();
            if (GetServerConfigDataValue(PROPERTIES_FILE_NAME, strSection, strKey, "").empty())
                bWritten = WritePropertyLocked(strKey, strLine.substr(nEquals + 1).c_str(), strSection) && bWritten;
        }
        if (!bWritten)
            std::printf("Error Completing Properties File.. : %s\n", PROPERTIES_FILE_NAME);
        return bWritten;
    }
    std::printf("Creating New Properties File.. : %s\n", PROPERTIES_FILE_NAME);
    // Written through a temporary file, so that a crash never leaves half a file.
    if (!SafeFileWriter::ReplaceFileContents(SupportFunc::GetPlatformPath(PROPERTIES_FILE_NAME),
                                             DefaultPropertiesFileContents()))
    {
        std::printf("Error Creating Properties File.. : %s\n", PROPERTIES_FILE_NAME);
        return false;
    }
    return true;
}

void GetPropertiesFileValue(zelkString strKey, zelkString& strValue, zelkString strDefault, zelkString strSection)
{
    // A write replaces the file by a rename, so a reader never sees half a file.
    strValue = GetServerConfigDataValue(PROPERTIES_FILE_NAME, strSection, strKey, strDefault);
}

bool UpdatePropertiesFile(zelkString strKey, zelkString strValue, zelkString strSection)
{
    std::lock_guard<std::mutex> lock(gPropertiesFile_lock);
    return WritePropertyLocked(strKey, strValue, strSection);
}

bool UpdatePropertiesFile(const std::vector<SupportFunc::ConfigDataEntry>& entries)
{
    std::lock_guard<std::mutex> lock(gPropertiesFile_lock);
    return WritePropertiesLocked(entries);
}

void LogApplicationFailure(zelkString strFailure)
{
    std::lock_guard<std::mutex> lock(gPropertiesFile_lock);
    if (g_nApplicationFailures >= MAX_FAILURE_RECORDS)
        return;
    const zelkString strKey = FailureRecordKey(g_nApplicationFailures);
    ++g_nApplicationFailures;
    WritePropertyLocked(strKey, strFailure, "Status");
}

void ClearApplicationFailures()
{
    std::vector<SupportFunc::ConfigDataEntry> records;
    for (int n = 0; n < MAX_FAILURE_RECORDS; ++n)
        records.push_back({"Status", FailureRecordKey(n), ""});
    std::lock_guard<std::mutex> lock(gPropertiesFile_lock);
    WritePropertiesLocked(records);
}

void LogAndRecordFailure(const char* szSourceFile, int nLine, const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const zelkString strText = AppLogWithArgumentList(LogError, szSourceFile, nLine, szFormat, args);
    va_end(args);
    LogApplicationFailure(strText);
}

namespace
{

void StartUp()
{
    AppLogging logging;
    logging.Initialize();
    logging.LogMessageExt("carvell", LogNormal, CARVELL_SOURCE_NAME, __LINE__);

    // A flag left from an earlier run must not stop this one.
    if (SupportFunc::FileExists(EXIT_FLAG_FILE_NAME))
        std::remove(SupportFunc::GetPlatformPath(EXIT_FLAG_FILE_NAME).c_str());

    if (!CheckWorkingDirecoryAndForPropertiesFile(false))
        CheckAndCreateVersionPropertiesFile();
    if (CheckWorkingDirecoryAndForPropertiesFile(true))
        ClearApplicationFailures();
    else
        std::printf("Fatal Error: Could Not Locate Configuration File: %s\n", PROPERTIES_FILE_NAME);
    // Lock traces fill the log quickly: only a log level that asks for queue and lock
    // detail writes them.
    zelkString strDefaultLevel;
    GetPropertiesFileValue("Default", strDefaultLevel, "", "Logging");
    gbLogMutexLocks = (strDefaultLevel == "LogFine" || strDefaultLevel == "LogFinest");

    std::printf("The Software is configured to use Currency : '%s'\n", gConfiguredPlixLocalCurrency);
    PrintProgressLine("carvell", __LINE__, "Starting BnrControlMain");
}

void StartControlThread()
{
    // Made here, before the thread: a signal can end the server before the thread has
    // made its control object.
    CreateControlMessageSignal();
    pthread_t controlThread;
    const int nResult = pthread_create(&controlThread, nullptr, BnrControlMain, nullptr);
    if (nResult != 0)
    {
        LogAndRecordFailure(CARVELL_SOURCE_NAME, __LINE__, "Error Creating Control Thread BnrControlMain : %d", nResult);
        // Without its control thread the server cannot work: a failure, not a clean end.
        EndProcess(1);
    }
    // Never joined: the process exit ends it.
    pthread_detach(controlThread);
}

void WatchForShutdownRequest()
{
    for (int n = 0;; ++n)
    {
        Sleep(DesignWait(WATCH_CYCLE_MS));
        if (n % EXIT_FILE_CHECK_CYCLES == EXIT_FILE_CHECK_CYCLES - 1 && SupportFunc::FileExists(EXIT_FLAG_FILE_NAME))
        {
            const zelkString strLocalPath = SupportFunc::GetPlatformPath(EXIT_FLAG_FILE_NAME);
            PrintProgressLine("carvell", __LINE__, "Shutdown Application, Detected file : %s", strLocalPath.c_str());
            AppLog(LogImportant, CARVELL_SOURCE_NAME, __LINE__, "Shutdown Application, Detected file : %s",
                   strLocalPath.c_str());
            PrintProgressLine("carvell", __LINE__, "Shutdown Application, Set bShutdownApplicationRequested = true");
            bShutdownApplicationRequested = true;
        }
        if (bShutdownApplicationRequested)
            return;
    }
}

[[noreturn]] void ShutDown()
{
    PrintProgressLine("carvell", __LINE__, "Shutdown Requested...");
    gCloseDownControlThread = true;
    // Its wait for a message would otherwise run to its 10 s deadline first.
    WakeControlThreadForCloseDown();
    for (int nCycle = 1; nCycle <= CONTROL_THREAD_WAIT_CYCLES && !gControlThreadExited; ++nCycle)
    {
        PrintProgressLine("carvell", __LINE__, "Waiting on Control Thread Shutdown. %d of %d...", nCycle,
                          CONTROL_THREAD_WAIT_CYCLES);
        Sleep(DesignWait(WATCH_CYCLE_MS));
    }
    std::printf("Exiting Program...\n");
    Sleep(DesignWait(EXIT_PAUSE_MS));
    std::string strFailure;
    {
        std::lock_guard<std::mutex> lock(g_failureLock);
        strFailure = g_strFailure;
    }
    if (!strFailure.empty())
    {
        std::fflush(stdout);
        std::fprintf(stderr, "carvell: stopped (exit code 1): %s\n", strFailure.c_str());
        EndProcess(1);
    }
    std::printf("Exiting Gracefully....\n");
    Sleep(DesignWait(EXIT_PAUSE_MS));
    EndProcess(0);
}

} // namespace

void RunCarvell()
{
    // Console lines are read line by line by whoever watches the server.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // One heap for every thread: malloc_trim gives back a thread heap's free middle but never
    // its free top, and a flooding lane's requests left 2.7 MB there after the lane had gone.
    // A sanitizer's heap is its own and takes no such setting.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    if (mallopt(M_ARENA_MAX, 1) == 0)
        std::fprintf(stderr, "carvell: the one heap for every thread was refused: what a gone lane took may stay taken\n");
#endif
    StartUp();
    StartControlThread();
    // Until the handlers are installed the signals keep their default actions.
    Sleep(DesignWait(HANDLER_DELAY_MS));
    InstallErrorHandler();
    WatchForShutdownRequest();
    ShutDown();
}
