// lanehost: constructs the framework loader on the configuration folder, registers it,
// starts the framework and waits until it asks to end, then stops it and exits with the
// framework's exit code.
//
// SIGINT, SIGTERM and SIGHUP (a closed terminal) are blocked in every thread (the mask is set before any thread
// exists, so all inherit it) and taken by a thread of its own, which asks the object
// manager to shut down: Ctrl-C ends the framework in order. A framework without its object
// manager is not run, and a signal that cannot reach the manager stops the framework
// directly, so a signal always ends the host.
//
// The terminal gets one short block from the host (the threads, the capture folder, the
// host link's port, how to stop) and standard error. The block waits for each server link's
// first attempt to listen: a link that cannot take its address (a port another program
// holds) is named with its port and the reason, and the block then does not say that the
// lane runs; the links go on trying, and the host says when one listens after all. What the framework prints on standard
// output (lines logged before the capture thread runs, library loads, shut-down progress)
// goes to ..\Capture\Console.log of the run, a file of its own each start; the one of the
// run before becomes ..\Capture\Console.previous.log.
//
// With --application, the application stand-in (LaneApplication.h) runs on the device
// manager's link once that link of this lane listens on the port of the option
// "DeviceManagerPort" (never on a port this lane does not hold), with the items of the item
// file; its lines go to
// the terminal, each beginning with "application: ", and to the day's files of the run, which a
// closed terminal does not take with it (DayLog.h): ../Application.log holds its lines of every
// start of the day, each with its time, but for the one-line packets, which go to
// ../Application.packets.log; each line goes to the file of its own day, an earlier day's kept
// under its date (../Application.<date>.log, ...). The host's own lines of signals, of the
// boards and of its stop go to the day's log too. The day's summary each stop tells is of the
// sale journal's records (LaneDay.h), the starts it counts the start lines of the day's log; an
// older lanehost's ../Application.money is read as the day it began. Its sale journal
// is ../SaleJournal.txt of the run. SIGUSR1 tells it to end the transaction. The lines that ask
// for an attendant's count name the command of LANEHOST_COUNT_COMMAND (run.sh sets it to
// itself; "lanehost" without it).
//
// Usage: lanehost [--db-options] [--application <item file>] <configuration folder>, or
// lanehost --help; an unknown option, or a configuration folder that is not there or holds no
// lane configuration, is named in one line and refused (exit 2).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <climits>
#include <ctime>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <streambuf>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CaptureSupport.h"
#include "DayLog.h"
#include "DataStorageContainer.h"
#include "FrameworkLoader.h"
#include "HostedFramework.h"
#include "LaneApplication.h"
#include "LaneDay.h"
#include "LaneDispensers.h"
#include "LoadTreeStatus.h"
#include "SupportFunc.h"
#include "Torvik.h"
#include "ValueLookupBase.h"

namespace
{

// Held while a signal is turned into a request and while the host begins to stop, so that
// no request looks into the roots that the stop is taking down.
std::mutex g_stopLock;
bool g_bStopping = false;

const char kCaptureFolder[] = "../Capture";
const char kConsoleLog[] = "../Capture/Console.log";
const char kPreviousConsoleLog[] = "../Capture/Console.previous.log";
const char kHostLinkPortOption[] = "HostLinkPort";
const char kDeviceManagerPortOption[] = "DeviceManagerPort";
const char kBridgePortOption[] = "BridgePort";
const char kLaneOptionsFile[] = "Config/Personalizations/LaneOptions.xml";
// The day's files: <stem><suffix>, an earlier day's <stem>.<date><suffix>.
const char kApplicationStem[] = "../Application";
const char kApplicationLogSuffix[] = ".log";
const char kPacketLogSuffix[] = ".packets.log";
// The day's money records an older lanehost kept (the sale journal holds them now).
const char kDayRecordSuffix[] = ".money";
// The line each start writes first in the day's log; the day's starts are those lines.
const char kStartMark[] = "--- lanehost starts";
const char kCountCommandVariable[] = "LANEHOST_COUNT_COMMAND";
const char kSaleJournal[] = "../SaleJournal.txt";
// Holds each payout report in the stand-in that many milliseconds before it is taken (a test
// of the window between the lane's booking and the stand-in's word).
const char kReportHoldVariable[] = "LANEHOST_REPORT_HOLD_MS";
// The same for each tender: the window in which a tender the lane booked is not yet taken.
const char kTenderHoldVariable[] = "LANEHOST_TENDER_HOLD_MS";
// "1": the stand-in takes the lane's records of its start only once its shopper's tender mode
// is granted (a test of a cash thread that tells them late).
const char kRecordsLateVariable[] = "LANEHOST_RECORDS_LATE";
// Starts the stand-in that many milliseconds after the device manager's link listens (a test
// of a lane that does its start-up work before its application is there).
const char kApplicationDelayVariable[] = "LANEHOST_APPLICATION_DELAY_MS";

// How long the block waits for each server link's first attempt to listen.
const int kFirstListenWaitMs = 10000;
// How often the host looks again at links that do not listen yet.
const int kLinkWatchMs = 200;

// The application stand-in, once it runs; read by the signal thread under g_stopLock.
LaneHostApplication::LaneApplication* g_pStandIn = nullptr;

// The day's log of the application's lines (null: no stand-in); the host's own lines on the
// lane's stops, signals and boards go there too, so the day's record shows why a payout was cut.
LaneHostApplication::DayLog* g_pDayLog = nullptr;

// The terminal as it was before standard output went to the console log.
FILE* g_pTerminal = stdout;

void Say(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    std::vfprintf(g_pTerminal, szFormat, args);
    va_end(args);
    std::fflush(g_pTerminal);
}

// A line of the host's on the terminal ("lanehost: " and the text, one line) and in the day's log.
void Tell(const char* szFormat, ...)
{
    char szLine[4096];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    Say("lanehost: %s\n", szLine);
    if (g_pDayLog != nullptr)
        g_pDayLog->Say(std::string("lanehost: ") + szLine);
}

// Standard output to the console log; false (and the terminal kept) when it cannot be
// opened. The log of the run before is kept beside it.
bool SendFrameworkOutputToConsoleLog()
{
    if (::rename(kConsoleLog, kPreviousConsoleLog) != 0 && errno != ENOENT)
        std::fprintf(stderr, "lanehost: cannot keep the last run's %s as %s (%s)\n", kConsoleLog, kPreviousConsoleLog,
                     std::strerror(errno));
    const int nLog = ::open(kConsoleLog, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nLog < 0)
    {
        std::fprintf(stderr, "lanehost: cannot write %s (%s); the framework's output stays here\n", kConsoleLog,
                     std::strerror(errno));
        return false;
    }
    const int nTerminal = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    FILE* pTerminal = nTerminal >= 0 ? ::fdopen(nTerminal, "w") : nullptr;
    if (pTerminal == nullptr)
    {
        if (nTerminal >= 0)
            ::close(nTerminal);
        ::close(nLog);
        return false;
    }
    std::fflush(stdout);
    ::dup2(nLog, STDOUT_FILENO);
    ::close(nLog);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    g_pTerminal = pTerminal;
    return true;
}

// The local date of a time ("2027-01-01").
std::string DateOf(std::time_t when)
{
    std::tm local = {};
    char szDate[16] = "";
    if (::localtime_r(&when, &local) != nullptr)
        std::strftime(szDate, sizeof(szDate), "%Y-%m-%d", &local);
    return szDate;
}

// A day's file that an earlier day last wrote goes to that day's name (added to the end of
// one a start of that day moved there before): the file holds this day's starts only, and
// no earlier day is lost.
void KeepEarlierDay(const std::string& strStem, const char* szSuffix)
{
    const std::string strPath = strStem + szSuffix;
    struct stat info = {};
    if (::stat(strPath.c_str(), &info) != 0)
        return;
    const std::string strDay = DateOf(info.st_mtime);
    if (strDay.empty() || strDay == DateOf(std::time(nullptr)))
        return;
    LaneHostApplication::DayLog::KeepUnderDate(strPath, strDay, strStem + "." + strDay + szSuffix);
}

std::string FullPath(const char* szPath)
{
    char szFull[PATH_MAX];
    return ::realpath(szPath, szFull) != nullptr ? std::string(szFull) : std::string(szPath);
}

std::string OptionText(const char* szName)
{
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    zelkString strValue;
    zelkString strSource;
    if (pOptions == nullptr || !pOptions->GetStringValue(szName, strValue, strSource))
        return "";
    return strValue.c_str();
}

// A port option's value, 0 when it is none.
int PortOption(const char* szName)
{
    const std::string strValue = OptionText(szName);
    char* pEnd = nullptr;
    const long nPort = std::strtol(strValue.c_str(), &pEnd, 10);
    return !strValue.empty() && *pEnd == '\0' && nPort > 0 && nPort <= 65535 ? static_cast<int>(nPort) : 0;
}

// ---- The links ----

using Links = std::vector<LoadTreeStatus::Link>;

// Each server link makes its first attempt right after the start; a link still before it
// after the wait is told as such.
Links WaitForFirstListenAttempts(const LoadTreeStatus& status)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFirstListenWaitMs);
    for (;;)
    {
        Links links = status.Links();
        const bool bStarting = std::any_of(links.begin(), links.end(), [](const LoadTreeStatus::Link& link) {
            return link.listen.eState == LinkListenState::STARTING;
        });
        if (!bStarting || std::chrono::steady_clock::now() >= deadline)
            return links;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string LinkAddress(const LinkListenReport& report)
{
    return report.bHasAddress ? report.strHost + " port " + std::to_string(report.nPort) : std::string();
}

// Empty for a link that listens or is a client; otherwise why it serves nobody.
std::string WhyNotListening(const LoadTreeStatus::Link& link)
{
    const LinkListenReport& report = link.listen;
    const std::string strOn = report.bHasAddress ? " on " + LinkAddress(report) : std::string();
    switch (report.eState)
    {
    case LinkListenState::NOT_INITIALIZED:
        return link.strName + " did not start (see its errors)";
    case LinkListenState::STARTING:
        return link.strName + " has not tried to listen" + strOn + " yet";
    case LinkListenState::CANNOT_LISTEN:
        return link.strName + " cannot listen" + strOn + ": " + report.strFailure;
    case LinkListenState::CLIENT:
    case LinkListenState::LISTENING:
        break;
    }
    return std::string();
}

// The address of the lane's link that listens on nPort; empty when none does.
std::string ListeningOn(const Links& links, int nPort)
{
    for (const LoadTreeStatus::Link& link : links)
        if (link.listen.eState == LinkListenState::LISTENING && link.listen.bHasAddress && link.listen.nPort == nPort)
            return LinkAddress(link.listen);
    return std::string();
}

// Whether a server link of the lane is set to listen on nPort (whether it does or not).
bool ServesPort(const Links& links, int nPort)
{
    for (const LoadTreeStatus::Link& link : links)
        if (link.listen.eState != LinkListenState::CLIENT && link.listen.bHasAddress && link.listen.nPort == nPort)
            return true;
    return false;
}

// ---- Errors ----

// Set once a signal has asked the framework to end.
std::atomic<bool> g_bSignalled(false);

// How long after the running block errors still count as the start-up's: threads load
// their tables once they run.
const int kLateStartupErrorsMs = 5000;
// Sets another time in milliseconds (a test whose errors come from its own requests, which
// a loaded machine may hold up past the five seconds).
const char kLateStartupErrorsVariable[] = "LANEHOST_LATE_ERRORS_MS";

int LateStartupErrorsMs()
{
    const char* szValue = std::getenv(kLateStartupErrorsVariable);
    if (szValue == nullptr || *szValue == '\0')
        return kLateStartupErrorsMs;
    char* pEnd = nullptr;
    errno = 0;
    const long nMs = std::strtol(szValue, &pEnd, 10);
    if (errno != 0 || *pEnd != '\0' || nMs < 0 || nMs > INT_MAX)
    {
        std::fprintf(stderr, "lanehost: %s is no number of milliseconds (\"%s\"); the errors of the %d ms after the "
                             "block are told\n",
                     kLateStartupErrorsVariable, szValue, kLateStartupErrorsMs);
        return kLateStartupErrorsMs;
    }
    return static_cast<int>(nMs);
}

void SayWhereErrorsAre(const char* szIndent, bool bConsoleLog)
{
    Say("%sall of them: the Errors_ files in %s%s\n", szIndent, FullPath(kCaptureFolder).c_str(),
        bConsoleLog ? ", and the console log" : "");
}

// The kept error lines from the nFrom-th (0 the first) to before the nTo-th: source file
// and line, the object, what.
void SayErrorNotes(std::uint64_t nFrom, std::uint64_t nTo, const char* szIndent)
{
    const std::vector<CaptureSupport::ErrorNote> notes = CaptureSupport::GetFirstErrors();
    for (std::uint64_t i = nFrom; i < notes.size() && i < nTo; ++i)
        Say("%s%s line %ld, %s: %s\n", szIndent, notes[i].strFile.c_str(), notes[i].nLine,
            notes[i].strUniqueName.c_str(), notes[i].strText.c_str());
}

// The errors the start-up logged: how many, the first few, and where all of them are.
// Returns the count told.
std::uint64_t SayStartupErrors(bool bConsoleLog)
{
    const std::uint64_t nErrors = CaptureSupport::GetErrorCount();
    if (nErrors == 0)
        return 0;
    Say("  errors:    the start-up logged %llu error%s; %s:\n", static_cast<unsigned long long>(nErrors),
        nErrors == 1 ? "" : "s", nErrors > CaptureSupport::KEPT_ERROR_NOTES ? "the first" : "they are");
    SayErrorNotes(0, nErrors, "             ");
    SayWhereErrorsAre("             ", bConsoleLog);
    return nErrors;
}

// The errors from the nTold-th to before the nErrors-th, as they come after the block (the lane
// runs: a thread that loads its table late, or an error of a sale): those among the first kept
// notes are shown, the others only counted. They do not change the exit code, unless the lane
// then ends by itself.
void SayMoreErrors(std::uint64_t nTold, std::uint64_t nErrors, bool bConsoleLog)
{
    const std::uint64_t nMore = nErrors - nTold;
    const std::uint64_t nKept = CaptureSupport::KEPT_ERROR_NOTES;
    const std::uint64_t nShown = nTold < nKept ? std::min(nErrors, nKept) - nTold : 0;
    if (nShown == 0)
        Say("lanehost: the running lane logged %llu more error%s (only the first %llu are shown here);\n",
            static_cast<unsigned long long>(nMore), nMore == 1 ? "" : "s", static_cast<unsigned long long>(nKept));
    else if (nShown == nMore)
        Say("lanehost: the running lane logged %llu more error%s:\n", static_cast<unsigned long long>(nMore),
            nMore == 1 ? "" : "s");
    else
        Say("lanehost: the running lane logged %llu more errors; the first %llu of them:\n",
            static_cast<unsigned long long>(nMore), static_cast<unsigned long long>(nShown));
    SayErrorNotes(nTold, nErrors, "  ");
    SayWhereErrorsAre("  ", bConsoleLog);
}

// Errors logged in the first seconds after the running block are told as they come.
void SayLateStartupErrors(std::uint64_t nTold, bool bConsoleLog, int nWindowMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWindowMs);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(g_stopLock);
            if (g_bStopping)
                return;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return;
        // In slices, so that a stop is not held up.
        const std::uint64_t nErrors =
            CaptureSupport::WaitForMoreErrors(nTold, static_cast<int>(std::min<long long>(left, 200)));
        if (nErrors <= nTold)
            continue;
        SayMoreErrors(nTold, nErrors, bConsoleLog);
        nTold = nErrors;
    }
}

// The framework's stop progress ("Stopping thread: ObjectManager", ...) to the console log
// and, each line indented, to the terminal: what the stop waits for while it waits.
class StopProgressBuffer : public std::streambuf
{
public:
    explicit StopProgressBuffer(std::ostream& log) : m_log(log) {}

protected:
    int overflow(int ch) override
    {
        if (ch == traits_type::eof())
            return traits_type::not_eof(ch);
        m_log.put(static_cast<char>(ch));
        if (ch != '\n')
        {
            m_strLine += static_cast<char>(ch);
            return ch;
        }
        m_log.flush();
        if (m_strLine.find_first_not_of(' ') != std::string::npos)
            Say("  %s\n", m_strLine.c_str());
        m_strLine.clear();
        return ch;
    }

private:
    std::ostream& m_log;
    std::string m_strLine;
};

// ---- Start ----

struct Arguments
{
    bool bUseDBOptions = false;
    const char* szConfig = nullptr;
    const char* szItemFile = nullptr;
    // The attendant's counts for the stand-in (--count): dispenser and cents paid.
    std::vector<std::pair<std::string, long>> counts;
};

const char* const kUsage =
    "usage: lanehost [--db-options] [--application <item file> [--count <dispenser>=<cents paid>]...] <configuration "
    "folder>\n";
const char* const kHelp =
    "Runs the lane framework of the configuration folder (its LoadConfig.xml, option files and\n"
    "state tables) until Ctrl-C, SIGTERM or SIGHUP, which stop it in order.\n"
    "  --db-options               the option database's rows first, then the option files\n"
    "  --application <item file>  the application stand-in on the device manager's link, with the\n"
    "                             items of the file; SIGUSR1 ends its transaction; its lines of\n"
    "                             the day go to ../Application.log of the run, with their times\n"
    "  --count <dispenser>=<cents paid>  the attendant's count of a dispenser whose payout is in doubt\n"
    "                             until counted (the lane says so): what of that doubt it paid\n"
    "                             (the lines that ask for one name the command in\n"
    "                             LANEHOST_COUNT_COMMAND, \"lanehost\" without it)\n"
    "  --help                     this text\n";

enum class Usage
{
    RUN,
    HELP,
    WRONG
};

// What the command line asks; a wrong one is named on standard error.
Usage ReadArguments(int argc, char** argv, Arguments& args)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Usage::HELP;
        if (std::strcmp(argv[i], "--db-options") == 0)
            args.bUseDBOptions = true;
        else if (std::strcmp(argv[i], "--application") == 0)
        {
            if (i + 1 == argc)
            {
                std::fprintf(stderr, "lanehost: --application needs an item file\n");
                return Usage::WRONG;
            }
            args.szItemFile = argv[++i];
        }
        else if (std::strcmp(argv[i], "--count") == 0)
        {
            const std::string strCount = i + 1 < argc ? argv[++i] : "";
            const size_t nEquals = strCount.find('=');
            long nCents = 0;
            if (nEquals == std::string::npos || nEquals == 0 ||
                !LaneHostApplication::ReadCents(strCount.substr(nEquals + 1), nCents))
            {
                std::fprintf(stderr, "lanehost: --count needs <dispenser>=<cents paid> (\"%s\")\n", strCount.c_str());
                return Usage::WRONG;
            }
            args.counts.emplace_back(strCount.substr(0, nEquals), nCents);
        }
        else if (argv[i][0] == '-')
        {
            // Not taken for the configuration folder: a misspelt option would load no tree.
            std::fprintf(stderr, "lanehost: unknown option \"%s\"\n", argv[i]);
            return Usage::WRONG;
        }
        else if (args.szConfig == nullptr)
            args.szConfig = argv[i];
        else
        {
            std::fprintf(stderr, "lanehost: one configuration folder only (\"%s\" and \"%s\")\n", args.szConfig,
                         argv[i]);
            return Usage::WRONG;
        }
    }
    if (args.szConfig == nullptr || *args.szConfig == '\0')
    {
        std::fprintf(stderr, "lanehost: no configuration folder\n");
        return Usage::WRONG;
    }
    return Usage::RUN;
}

// The file of the configuration folder that the framework loader reads first.
const char kFeatureDefinition[] = "TarviaFeatureDefinition.xml";

// A configuration folder that is not there, or holds no lane configuration, is named in one
// line: the loader would read on and report each of its files missing.
bool ConfigurationFolderIsThere(const char* szFolder)
{
    const zelkString strPath = SupportFunc::GetPlatformPath(szFolder);
    struct stat info = {};
    if (::stat(strPath.c_str(), &info) != 0)
    {
        const int nError = errno;
        std::fprintf(stderr, "lanehost: the configuration folder %s %s (%s)\n", szFolder,
                     nError == ENOENT || nError == ENOTDIR ? "is not there" : "cannot be reached", std::strerror(nError));
        return false;
    }
    if (!S_ISDIR(info.st_mode))
    {
        std::fprintf(stderr, "lanehost: the configuration folder %s is no folder\n", szFolder);
        return false;
    }
    // The loader starts from the feature definition, which names the lane's catalogue:
    // without it every parser of the start-up would report the file missing.
    const std::string strFeatures = std::string(strPath.c_str()) + "/" + kFeatureDefinition;
    if (::stat(strFeatures.c_str(), &info) != 0)
    {
        const int nError = errno;
        std::fprintf(stderr, "lanehost: the configuration folder %s holds no lane configuration: %s %s (%s)\n", szFolder,
                     kFeatureDefinition, nError == ENOENT || nError == ENOTDIR ? "is not there" : "cannot be reached",
                     std::strerror(nError));
        return false;
    }
    if (!S_ISREG(info.st_mode))
    {
        std::fprintf(stderr, "lanehost: the configuration folder %s holds no lane configuration: %s is no file\n", szFolder,
                     kFeatureDefinition);
        return false;
    }
    return true;
}

// Each count names a dispenser of the lane, or the run is refused as for a misspelt option:
// a count the cash machine would refuse later is told at once, with the names it takes.
bool CountsNameDispensers(const Arguments& args)
{
    if (args.counts.empty())
        return true;
    std::set<std::string> dispensers;
    std::string strWhy;
    if (!LaneHostApplication::LaneDispensers(SupportFunc::GetPlatformPath(args.szConfig).c_str(), dispensers, strWhy))
    {
        std::fprintf(stderr, "lanehost: --count refused: the lane's dispensers cannot be read from %s: %s\n",
                     args.szConfig, strWhy.c_str());
        return false;
    }
    std::string strNames;
    for (const std::string& strName : dispensers)
        strNames += (strNames.empty() ? "" : ", ") + strName;
    for (const auto& count : args.counts)
        if (dispensers.count(count.first) == 0)
        {
            std::fprintf(stderr, "lanehost: --count %s=%ld: %s is no dispenser of the lane (%s)\n", count.first.c_str(),
                         count.second, count.first.c_str(),
                         strNames.empty() ? "its configuration names none" : ("its dispensers: " + strNames).c_str());
            return false;
        }
    return true;
}

// The signals the signal thread takes, blocked in this thread before any other exists, so
// that every thread inherits the mask.
sigset_t BlockStopSignals()
{
    // A shell starts a background job with SIGINT ignored, and an ignored signal is lost
    // before sigwait sees it: the signals taken below get their default disposition back
    // (they stay blocked, so that never runs).
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        std::signal(nSignal, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A closed terminal stops the lane as Ctrl-C does: its capture is closed in order.
    sigaddset(&stopSignals, SIGHUP);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

// ---- Report ----

// What the block told, on which the stop's verdict depends.
struct StartReport
{
    // Why each link that did not listen serves nobody.
    std::vector<std::string> notListening;
    // Errors while every link listened: a device or thread of the lane is dead.
    bool bDeadAtStart = false;
    std::uint64_t nErrorsTold = 0;
};

// The storage notes told so far: those in the block, then each one a thread that loads later
// adds, on a line of its own.
std::atomic<size_t> g_nStorageNotesTold(0);

void SayStorageNotes()
{
    const std::vector<std::string> notes = DataStorageContainer::LoadNotes();
    for (size_t i = 0; i < notes.size(); ++i)
        Say("%s%s\n", i == 0 ? "  storage:   " : "             ", notes[i].c_str());
    g_nStorageNotesTold = notes.size();
}

void SayLaterStorageNotes()
{
    const std::vector<std::string> notes = DataStorageContainer::LoadNotes();
    for (size_t i = g_nStorageNotesTold; i < notes.size(); ++i)
        Say("lanehost: storage: %s\n", notes[i].c_str());
    g_nStorageNotesTold = notes.size();
}

// The block: whether the lane runs, the start-up's errors, the threads, where the capture
// goes, the host link, the links that do not listen and how to stop.
StartReport SayStartBlock(const LoadTreeStatus& status, long long nStartMs, bool bConsoleLog)
{
    StartReport told;
    const Links links = WaitForFirstListenAttempts(status);
    bool bCannotListen = false;
    for (const LoadTreeStatus::Link& link : links)
    {
        const std::string strWhy = WhyNotListening(link);
        if (!strWhy.empty())
            told.notListening.push_back(strWhy);
        bCannotListen = bCannotListen || link.listen.eState == LinkListenState::CANNOT_LISTEN;
    }
    // The port shown is one the lane holds, not only the one its option names.
    const int nHostLinkPort = PortOption(kHostLinkPortOption);
    const std::string strHostLink = nHostLinkPort > 0 ? ListeningOn(links, nHostLinkPort) : std::string();
    // Errors while every link listens left a device or thread of the lane dead: such a lane
    // never runs as it should. (A link that cannot listen logs errors too; once it listens
    // after all, the lane runs.)
    told.bDeadAtStart = told.notListening.empty() && CaptureSupport::GetErrorCount() > 0;
    if (told.notListening.empty() && !told.bDeadAtStart)
        Say("lanehost: framework running (started in %lld ms)\n", nStartMs);
    else if (told.bDeadAtStart)
        Say("lanehost: the framework started in %lld ms, but the lane does not run as it should: its start-up "
            "logged errors\n",
            nStartMs);
    else
        Say("lanehost: the framework started in %lld ms, but the lane does not run as it should: %s\n", nStartMs,
            told.notListening.size() == 1 ? "a link does not listen" : "links do not listen");
    told.nErrorsTold = SayStartupErrors(bConsoleLog);
    std::string strThreads;
    for (const std::string& strName : status.ThreadNames())
        strThreads += (strThreads.empty() ? "" : ", ") + strName;
    Say("  threads:   %s\n", strThreads.c_str());
    Say("  capture:   %s\n", FullPath(kCaptureFolder).c_str());
    if (bConsoleLog)
        Say("  console:   %s\n", FullPath(kConsoleLog).c_str());
    if (!strHostLink.empty())
        Say("  host link: %s (option %s)\n", strHostLink.c_str(), kHostLinkPortOption);
    for (size_t i = 0; i < told.notListening.size(); ++i)
        Say("%s%s\n", i == 0 ? "  links:     " : "             ", told.notListening[i].c_str());
    if (bCannotListen)
        Say("             each link tries again every %d s; the options %s, %s and %s (%s) move the lane's ports\n",
            LoadTreeStatus::LinkRetryMs() / 1000, kHostLinkPortOption, kBridgePortOption, kDeviceManagerPortOption,
            kLaneOptionsFile);
    // A storage file that did not read: the lane runs on its copy, or without what it held.
    SayStorageNotes();
    Say("  stop:      Ctrl-C, or kill -TERM %d\n", static_cast<int>(::getpid()));
    return told;
}

// The application stand-in of --application. It talks to this lane only: it connects once a
// link of this lane holds the device manager's port.
struct StandIn
{
    std::map<std::string, LaneHostApplication::ItemRecord> items;
    std::function<void(const std::string&)> say;
    // The device manager's port; 0 when the stand-in is not to start.
    int nManagerPort = 0;
    long nReportHoldMs = 0;
    long nTenderHoldMs = 0;
    bool bRecordsLate = false;
    long nDelayMs = 0;
    // When it starts, once the link listens and nDelayMs is given.
    std::chrono::steady_clock::time_point startAt{};
    std::unique_ptr<LaneHostApplication::LaneApplication> pApplication;
    std::vector<std::pair<std::string, long>> counts;
    std::string strCountCommand = "lanehost";
    std::function<void(const std::string&)> sayPacket;
    LaneHostApplication::LaneDay* pDay = nullptr;

    // Once the device manager's link listens. The host's thread before the signal thread
    // runs, the link watch under g_stopLock after.
    void StartWhenListening(const Links& links)
    {
        if (pApplication || nManagerPort == 0 || ListeningOn(links, nManagerPort).empty())
            return;
        if (nDelayMs > 0)
        {
            const auto now = std::chrono::steady_clock::now();
            if (startAt == std::chrono::steady_clock::time_point())
                startAt = now + std::chrono::milliseconds(nDelayMs);
            if (now < startAt)
                return;
        }
        pApplication.reset(new LaneHostApplication::LaneApplication(nManagerPort, items, say, kSaleJournal));
        pApplication->SetReportHold(std::chrono::milliseconds(nReportHoldMs));
        pApplication->SetTenderHold(std::chrono::milliseconds(nTenderHoldMs));
        pApplication->SetRecordsLate(bRecordsLate);
        pApplication->SetCounts(counts);
        pApplication->SetCountCommand(strCountCommand);
        pApplication->SetPacketSay(sayPacket);
        pApplication->SetDay(pDay);
        pApplication->Start();
        g_pStandIn = pApplication.get();
    }
};

// The stand-in starts now when the device manager's link listens; otherwise the terminal is
// told that it waits, or why it cannot start.
void StartStandIn(StandIn& standIn, const Links& links)
{
    standIn.nManagerPort = PortOption(kDeviceManagerPortOption);
    if (standIn.nManagerPort == 0)
        Say("application: error: no device manager port (option %s is \"%s\")\n", kDeviceManagerPortOption,
            OptionText(kDeviceManagerPortOption).c_str());
    else if (!ServesPort(links, standIn.nManagerPort))
    {
        Say("application: error: no link of this lane serves the device manager's port %d (option %s); the "
            "stand-in does not start\n",
            standIn.nManagerPort, kDeviceManagerPortOption);
        standIn.nManagerPort = 0;
    }
    else if (ListeningOn(links, standIn.nManagerPort).empty())
        Say("application: waits until this lane listens on port %d (option %s)\n", standIn.nManagerPort,
            kDeviceManagerPortOption);
    standIn.StartWhenListening(links);
}

// Takes the stop signals for good: each asks the object manager to shut down (or, when it
// cannot be asked, stops the framework directly); SIGUSR1 ends the stand-in's transaction.
// Started once the roots are, so that it may look them up; never touches them once the
// host stops.
void TakeSignals(HostedFramework& framework, sigset_t stopSignals, unsigned long nShutdownDelayMs)
{
    bool bAsked = false;
    for (;;)
    {
        int nSignal = 0;
        if (sigwait(&stopSignals, &nSignal) != 0)
            continue;
        std::lock_guard<std::mutex> lock(g_stopLock);
        if (g_bStopping)
            continue;
        if (nSignal == SIGUSR1)
        {
            if (g_pStandIn != nullptr)
                g_pStandIn->EndTransaction();
            else
                Tell("signal %d: no application stand-in runs; ignored", nSignal);
            continue;
        }
        // Every signal is passed on (the manager keeps its first delay); the wait is
        // told once.
        if (bAsked)
            Tell("signal %d: already shutting down", nSignal);
        else
            Tell("signal %d: shutting down; the object manager waits until the lane is done (at most "
                "%g s), then every thread stops",
                nSignal, static_cast<double>(nShutdownDelayMs) / 1000.0);
        bAsked = true;
        g_bSignalled = true;
        if (!framework.RequestShutdown())
            framework.ReleaseShutdownWait();
    }
}

// Links that did not listen at the block: each one that listens after all is told, and
// the stand-in starts once the device manager's does. Ends at the stop, or once nothing
// more can change.
void WatchLinks(const LoadTreeStatus& status, const StartReport& told, StandIn& standIn,
                std::atomic<bool>& bAllListened)
{
    bool bAllTold = told.notListening.empty();
    std::vector<bool> listening;
    for (const LoadTreeStatus::Link& link : status.Links())
        listening.push_back(link.listen.eState == LinkListenState::LISTENING);
    for (;;)
    {
        const Links links = status.Links();
        bool bAll = true;
        bool bHope = false;
        for (size_t i = 0; i < links.size(); ++i)
        {
            const LinkListenReport& report = links[i].listen;
            if (!listening[i] && report.eState == LinkListenState::LISTENING)
            {
                listening[i] = true;
                Say("lanehost: %s listens on %s now\n", links[i].strName.c_str(), LinkAddress(report).c_str());
            }
            bAll = bAll && (listening[i] || report.eState == LinkListenState::CLIENT);
            bHope = bHope || report.eState == LinkListenState::STARTING ||
                    report.eState == LinkListenState::CANNOT_LISTEN;
        }
        {
            std::lock_guard<std::mutex> lock(g_stopLock);
            if (g_bStopping)
                return;
            standIn.StartWhenListening(links);
        }
        if (bAll && !bAllTold)
        {
            bAllListened = true;
            if (told.bDeadAtStart)
                Say("lanehost: every link listens now\n");
            else
                Say("lanehost: every link listens now: framework running\n");
            bAllTold = true;
        }
        // Nothing more can change: every link listens, or those that do not will not.
        if (!bHope && (standIn.pApplication || standIn.nManagerPort == 0))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLinkWatchMs));
    }
}

// A board that goes after its first connection, and comes back, is told on the terminal; so
// is a storage file a thread found unreadable after the block.
void WatchBoards(const LoadTreeStatus& status)
{
    std::vector<int> seen(status.Boards().size(), -1);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(g_stopLock);
            if (g_bStopping)
                return;
        }
        SayLaterStorageNotes();
        const std::vector<LoadTreeStatus::Board> boards = status.Boards();
        for (size_t i = 0; i < boards.size(); ++i)
        {
            const int nNow = boards[i].bConnected ? 1 : 0;
            if (seen[i] == 1 && nNow == 0)
                Tell("the board of %s is gone; the lane looks for it again", boards[i].strName.c_str());
            else if (seen[i] == 0 && nNow == 1)
                Tell("the board of %s is back", boards[i].strName.c_str());
            if (nNow == 1 || seen[i] != -1)
                seen[i] = nNow;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLinkWatchMs));
    }
}

// ---- Stop ----

// The last line, and the exit code: a lane that gave up on its errors, or never ran as it
// should, has failed whatever the framework says.
int SayStopped(const StartReport& told, bool bEndedByItself, bool bAllListened)
{
    const int nExitCode = FrameworkLoader::GetExitCode();
    if (bEndedByItself && nExitCode == 0 && CaptureSupport::GetErrorCount() > 0)
    {
        Tell("stopped (exit code 1): the lane ended by itself after %llu error%s",
            static_cast<unsigned long long>(CaptureSupport::GetErrorCount()),
            CaptureSupport::GetErrorCount() == 1 ? "" : "s");
        return 1;
    }
    if (nExitCode == 0 && (!bAllListened || told.bDeadAtStart))
    {
        std::string strWhy;
        for (const std::string& strLink : told.notListening)
            strWhy += (strWhy.empty() ? "" : "; ") + strLink;
        if (told.bDeadAtStart)
            Tell("stopped (exit code 1): the lane never ran as it should: its start-up logged %llu error%s "
                "(above)",
                static_cast<unsigned long long>(told.nErrorsTold), told.nErrorsTold == 1 ? "" : "s");
        else
            Tell("stopped (exit code 1): the lane never ran as it should: not every link listened (%s)",
                strWhy.c_str());
        return 1;
    }
    Tell("stopped (exit code %d)", nExitCode);
    return nExitCode;
}

// The stand-in's day: its logs (the start's line in each, the application's synced: the day's
// starts are counted from it), the day an older stand-in began in its own file, and the holds
// its tests ask for.
void OpenDayFiles(StandIn& standIn, std::unique_ptr<LaneHostApplication::DayLog>& pApplicationLog,
                  std::unique_ptr<LaneHostApplication::DayLog>& pPacketLog,
                  std::unique_ptr<LaneHostApplication::LaneDay>& pDay)
{
    const std::string strStem = kApplicationStem;
    // Only an older stand-in wrote this file: an earlier day's goes to its date.
    KeepEarlierDay(strStem, kDayRecordSuffix);
    pApplicationLog.reset(new LaneHostApplication::DayLog(strStem, kApplicationLogSuffix));
    pPacketLog.reset(new LaneHostApplication::DayLog(strStem, kPacketLogSuffix));
    const std::string strStart = "--- lanehost starts (process " + std::to_string(static_cast<long>(::getpid())) + ")";
    for (LaneHostApplication::DayLog* pLog : {pApplicationLog.get(), pPacketLog.get()})
    {
        std::string strError;
        if (!pLog->Open(strError))
            std::fprintf(stderr, "lanehost: %s; its lines go to the terminal only\n", strError.c_str());
        pLog->Say(strStart, pLog == pApplicationLog.get());
    }
    g_pDayLog = pApplicationLog.get();
    pDay.reset(new LaneHostApplication::LaneDay(strStem + kDayRecordSuffix));
    std::string strError;
    if (!pDay->Open(strError))
        std::fprintf(stderr, "lanehost: the day's record an older lanehost kept: %s; the day's summary counts the sale "
                             "journal's records only\n",
                     strError.c_str());
    LaneHostApplication::DayLog* pLog = pApplicationLog.get();
    pDay->SetStartsCounter([pLog](const std::string& strDay) { return pLog->Count(strDay, kStartMark); });
    pDay->SetSayOfDay([pLog](const std::string& strDay, const std::string& strLine) {
        Say("application: %s\n", strLine.c_str());
        pLog->SayOfDay(strDay, strLine);
    });
    standIn.pDay = pDay.get();
    const char* szHold = std::getenv(kReportHoldVariable);
    standIn.nReportHoldMs = szHold != nullptr ? std::strtol(szHold, nullptr, 10) : 0;
    const char* szTenderHold = std::getenv(kTenderHoldVariable);
    standIn.nTenderHoldMs = szTenderHold != nullptr ? std::strtol(szTenderHold, nullptr, 10) : 0;
    const char* szRecordsLate = std::getenv(kRecordsLateVariable);
    standIn.bRecordsLate = szRecordsLate != nullptr && std::string(szRecordsLate) == "1";
    const char* szDelay = std::getenv(kApplicationDelayVariable);
    standIn.nDelayMs = szDelay != nullptr ? std::strtol(szDelay, nullptr, 10) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments args;
    const Usage eUsage = ReadArguments(argc, argv, args);
    if (eUsage == Usage::HELP)
    {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    if (eUsage == Usage::WRONG)
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    if (!ConfigurationFolderIsThere(args.szConfig) || !CountsNameDispensers(args))
        return 2;
    StandIn standIn;
    standIn.counts = args.counts;
    const char* szCountCommand = std::getenv(kCountCommandVariable);
    if (szCountCommand != nullptr && *szCountCommand != '\0')
        standIn.strCountCommand = szCountCommand;
    // The stand-in's lines also go to the day's files of the run, kept past a closed terminal.
    std::unique_ptr<LaneHostApplication::DayLog> pApplicationLog;
    std::unique_ptr<LaneHostApplication::DayLog> pPacketLog;
    std::unique_ptr<LaneHostApplication::LaneDay> pDay;
    if (args.szItemFile != nullptr)
        OpenDayFiles(standIn, pApplicationLog, pPacketLog, pDay);
    auto sayTo = [](LaneHostApplication::DayLog* pLog) {
        return [pLog](const std::string& strLine) {
            Say("application: %s\n", strLine.c_str());
            if (pLog != nullptr)
                pLog->Say(strLine);
        };
    };
    standIn.say = sayTo(pApplicationLog.get());
    standIn.sayPacket = sayTo(pPacketLog.get());
    if (args.szItemFile != nullptr && !LaneHostApplication::LoadItemFile(args.szItemFile, standIn.items, standIn.say))
    {
        std::fprintf(stderr, "lanehost: cannot read the item file %s\n", args.szItemFile);
        return 2;
    }

    // Start: the console log, the signals, the framework.
    const auto started = std::chrono::steady_clock::now();
    const bool bConsoleLog = SendFrameworkOutputToConsoleLog();
    const std::string strMore =
        bConsoleLog ? std::string(" (the framework's output is in ") + FullPath(kConsoleLog) + ")" : std::string();
    const sigset_t stopSignals = BlockStopSignals();
    HostedFramework framework(args.szConfig, args.bUseDBOptions);
    if (!framework.Start(strMore))
        return 1;
    const long long nStartMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();

    // Report: the block, then what changes while the lane runs.
    const LoadTreeStatus status = framework.Status();
    const StartReport told = SayStartBlock(status, nStartMs, bConsoleLog);
    std::atomic<bool> bAllListened(told.notListening.empty());
    if (args.szItemFile != nullptr)
        StartStandIn(standIn, status.Links());
    std::thread(TakeSignals, std::ref(framework), stopSignals, status.ShutdownDelayMs()).detach();
    std::thread lateErrors(SayLateStartupErrors, told.nErrorsTold, bConsoleLog, LateStartupErrorsMs());
    std::thread linkWatch(WatchLinks, std::cref(status), std::cref(told), std::ref(standIn), std::ref(bAllListened));
    std::thread boardWatch(WatchBoards, std::cref(status));

    // Stop: once the object manager lets it, or the signal thread could not ask it.
    framework.WaitForShutdown();
    {
        std::lock_guard<std::mutex> lock(g_stopLock);
        g_bStopping = true;
    }
    lateErrors.join();
    linkWatch.join();
    boardWatch.join();
    if (standIn.pApplication)
        standIn.pApplication->Stop();
    // Nobody asked: a thread of the lane gave up.
    const bool bEndedByItself = !g_bSignalled;
    if (bEndedByItself)
        Tell("the lane asked to end by itself%s",
            CaptureSupport::GetErrorCount() > 0 ? " after the errors above" : "");
    Say("lanehost: stopping the threads\n");
    StopProgressBuffer progress(std::cout);
    std::ostream progressOut(&progress);
    framework.Stop(&progressOut);
    return SayStopped(told, bEndedByItself, bAllListened);
}
