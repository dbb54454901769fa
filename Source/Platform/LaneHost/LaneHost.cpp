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
// the terminal, each beginning with "application: ". SIGUSR1 tells it to end the
// transaction.
//
// Usage: lanehost [--db-options] [--application <item file>] <configuration folder>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CaptureSupport.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "FrameworkLoader.h"
#include "LaneApplication.h"
#include "LinuxUsbThread.h"
#include "ObjectManagerThread.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "Torvik.h"
#include "ValueLookupBase.h"

namespace
{

// Held while a signal is turned into a request and while the host begins to stop, so that
// no request looks into the roots that StopFramework is taking down.
std::mutex g_stopLock;
bool g_bStopping = false;

const char kObjectManager[] = "ObjectManager";
const char kCaptureFolder[] = "../Capture";
const char kConsoleLog[] = "../Capture/Console.log";
const char kPreviousConsoleLog[] = "../Capture/Console.previous.log";
const char kHostLinkPortOption[] = "HostLinkPort";
const char kDeviceManagerPortOption[] = "DeviceManagerPort";
const char kBridgePortOption[] = "BridgePort";
const char kLaneOptionsFile[] = "Config/Personalizations/LaneOptions.xml";

// How long the block waits for each server link's first attempt to listen.
const int kFirstListenWaitMs = 10000;
// How often the host looks again at links that do not listen yet.
const int kLinkWatchMs = 200;

// The application stand-in, once it runs; read by the signal thread under g_stopLock.
LaneHostApplication::LaneApplication* g_pStandIn = nullptr;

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

std::string FullPath(const char* szPath)
{
    char szFull[PATH_MAX];
    return ::realpath(szPath, szFull) != nullptr ? std::string(szFull) : std::string(szPath);
}

// The unique names of a thread and of everything below it, parents first.
void ListThreads(ThreadBase* pThread, std::string& strNames)
{
    if (pThread == nullptr)
        return;
    strNames += (strNames.empty() ? "" : ", ") + std::string(pThread->GetUniqueName().c_str());
    for (ThreadBase* pChild : pThread->GetListOfChildThreads(""))
        ListThreads(pChild, strNames);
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

using ListenState = CommThread::ListenState;

// A comm thread of the load tree.
struct Link
{
    CommThread* pThread;
    std::string strName;
};

// The comm threads of pThread and of everything below it, parents first.
void FindLinks(ThreadBase* pThread, std::vector<Link>& links)
{
    if (pThread == nullptr)
        return;
    if (CommThread* pLink = dynamic_cast<CommThread*>(pThread))
        links.push_back({pLink, pThread->GetUniqueName().c_str()});
    for (ThreadBase* pChild : pThread->GetListOfChildThreads(""))
        FindLinks(pChild, links);
}

// Each server link makes its first attempt right after the start; a link still before it
// after the wait is told as such.
void WaitForFirstListenAttempts(const std::vector<Link>& links)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFirstListenWaitMs);
    for (const Link& link : links)
        while (link.pThread->GetListenReport().eState == ListenState::STARTING &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::string LinkAddress(const CommThread::ListenReport& report)
{
    return report.bHasAddress ? report.strHost + " port " + std::to_string(report.nPort) : std::string();
}

// Empty for a link that listens or is a client; otherwise why it serves nobody.
std::string WhyNotListening(const Link& link, const CommThread::ListenReport& report)
{
    const std::string strOn = report.bHasAddress ? " on " + LinkAddress(report) : std::string();
    switch (report.eState)
    {
    case ListenState::NOT_INITIALIZED:
        return link.strName + " did not start (see its errors)";
    case ListenState::STARTING:
        return link.strName + " has not tried to listen" + strOn + " yet";
    case ListenState::CANNOT_LISTEN:
        return link.strName + " cannot listen" + strOn + ": " + report.strFailure;
    case ListenState::CLIENT:
    case ListenState::LISTENING:
        break;
    }
    return std::string();
}

// The address of the lane's link that listens on nPort; empty when none does.
std::string ListeningOn(const std::vector<Link>& links, int nPort)
{
    for (const Link& link : links)
    {
        const CommThread::ListenReport report = link.pThread->GetListenReport();
        if (report.eState == ListenState::LISTENING && report.bHasAddress && report.nPort == nPort)
            return LinkAddress(report);
    }
    return std::string();
}

// Whether a server link of the lane is set to listen on nPort (whether it does or not).
bool ServesPort(const std::vector<Link>& links, int nPort)
{
    for (const Link& link : links)
    {
        const CommThread::ListenReport report = link.pThread->GetListenReport();
        if (report.eState != ListenState::CLIENT && report.bHasAddress && report.nPort == nPort)
            return true;
    }
    return false;
}

// A port option's value, 0 when it is none.
int PortOption(const char* szName)
{
    const std::string strValue = OptionText(szName);
    char* pEnd = nullptr;
    const long nPort = std::strtol(strValue.c_str(), &pEnd, 10);
    return !strValue.empty() && *pEnd == '\0' && nPort > 0 && nPort <= 65535 ? static_cast<int>(nPort) : 0;
}

// The USB links of pThread and of everything below it: the lane's boards.
void FindBoards(ThreadBase* pThread, std::vector<LinuxUsbThread*>& boards)
{
    if (pThread == nullptr)
        return;
    if (LinuxUsbThread* pBoard = dynamic_cast<LinuxUsbThread*>(pThread))
        boards.push_back(pBoard);
    for (ThreadBase* pChild : pThread->GetListOfChildThreads(""))
        FindBoards(pChild, boards);
}

// Set once a signal has asked the framework to end.
std::atomic<bool> g_bSignalled(false);

// How long after the running block errors still count as the start-up's: threads load
// their tables once they run.
const int kLateStartupErrorsMs = 5000;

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
void SayLateStartupErrors(std::uint64_t nTold, bool bConsoleLog)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLateStartupErrorsMs);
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

// False when the request could not be posted.
bool RequestShutdown(FrameworkLoader* pLoader)
{
    ThreadBase* pManager = pLoader->FindThreadInLoadTree(kObjectManager);
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    EventPacket* pRequest =
        pFactory != nullptr
            ? pFactory->GetNewSimpleEventPacket(EventPacket::REQUEST_SHUTDOWN_PACKET_ID, "lanehost", "TERMINATE")
            : nullptr;
    if (pManager == nullptr || pRequest == nullptr)
    {
        delete pRequest;
        std::fprintf(stderr, "lanehost: no object manager to ask for a shut-down; stopping the framework directly\n");
        return false;
    }
    pManager->PostMessage(pRequest, false);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool bUseDBOptions = false;
    const char* szConfig = nullptr;
    const char* szItemFile = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--db-options") == 0)
            bUseDBOptions = true;
        else if (std::strcmp(argv[i], "--application") == 0 && i + 1 < argc)
            szItemFile = argv[++i];
        else if (szConfig == nullptr)
            szConfig = argv[i];
        else
            szConfig = "";
    }
    if (szConfig == nullptr || *szConfig == '\0')
    {
        std::fprintf(stderr, "usage: lanehost [--db-options] [--application <item file>] <configuration folder>\n");
        return 2;
    }

    auto sayApplication = [](const std::string& strLine) { Say("application: %s\n", strLine.c_str()); };
    std::map<std::string, LaneHostApplication::ItemRecord> items;
    if (szItemFile != nullptr && !LaneHostApplication::LoadItemFile(szItemFile, items, sayApplication))
    {
        std::fprintf(stderr, "lanehost: cannot read the item file %s\n", szItemFile);
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    const bool bConsoleLog = SendFrameworkOutputToConsoleLog();
    const std::string strMore =
        bConsoleLog ? std::string(" (the framework's output is in ") + FullPath(kConsoleLog) + ")" : std::string();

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

    FrameworkLoader* pLoader = new FrameworkLoader(szConfig, false, nullptr, bUseDBOptions);
    FrameworkLoader::SetFrameworkLoader(pLoader);

    // Options that cannot be checked against their definitions would run the lane on
    // guesses.
    if (!pLoader->OptionsLoaded())
    {
        std::fprintf(stderr, "lanehost: the lane's options cannot be loaded, so it does not start: %s%s\n",
                     pLoader->GetOptionsError().c_str(), strMore.c_str());
        FrameworkLoader::SetFrameworkLoader(nullptr);
        delete pLoader;
        return 1;
    }
    if (!pLoader->StartFramework(std::vector<zelkString>(), nullptr, false, 0))
    {
        const zelkString strWhy = pLoader->GetStartError();
        std::fprintf(stderr, "lanehost: the framework did not start%s%s%s\n", strWhy.empty() ? "" : ": ",
                     strWhy.c_str(), strMore.c_str());
        pLoader->StopFramework(&std::cout);
        FrameworkLoader::SetFrameworkLoader(nullptr);
        delete pLoader;
        return 1;
    }
    // Without the object manager nothing could ask the framework to end in order.
    if (pLoader->FindThreadInLoadTree(kObjectManager) == nullptr)
    {
        std::fprintf(stderr,
                     "lanehost: the framework has no root thread \"%s\" (the object manager that shuts it "
                     "down); check the root list \"FrameworkLoader\" of \"LoadConfig\"%s\n",
                     kObjectManager, strMore.c_str());
        pLoader->StopFramework(&std::cout);
        FrameworkLoader::SetFrameworkLoader(nullptr);
        delete pLoader;
        return 1;
    }
    const long long nStartMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    ThreadBase* pManager = pLoader->FindThreadInLoadTree(kObjectManager);
    std::string strThreads;
    ListThreads(pManager, strThreads);
    std::vector<Link> links;
    FindLinks(pManager, links);
    WaitForFirstListenAttempts(links);
    std::vector<std::string> notListening;
    bool bCannotListen = false;
    for (const Link& link : links)
    {
        const CommThread::ListenReport report = link.pThread->GetListenReport();
        const std::string strWhy = WhyNotListening(link, report);
        if (!strWhy.empty())
            notListening.push_back(strWhy);
        bCannotListen = bCannotListen || report.eState == ListenState::CANNOT_LISTEN;
    }
    // The port shown is one the lane holds, not only the one its option names.
    const int nHostLinkPort = PortOption(kHostLinkPortOption);
    const std::string strHostLink = nHostLinkPort > 0 ? ListeningOn(links, nHostLinkPort) : std::string();
    // Errors while every link listens left a device or thread of the lane dead: such a lane
    // never runs as it should. (A link that cannot listen logs errors too; once it listens
    // after all, the lane runs.)
    const bool bDeadAtStart = notListening.empty() && CaptureSupport::GetErrorCount() > 0;
    if (notListening.empty() && !bDeadAtStart)
        Say("lanehost: framework running (started in %lld ms)\n", nStartMs);
    else if (bDeadAtStart)
        Say("lanehost: the framework started in %lld ms, but the lane does not run as it should: its start-up "
            "logged errors\n",
            nStartMs);
    else
        Say("lanehost: the framework started in %lld ms, but the lane does not run as it should: %s\n", nStartMs,
            notListening.size() == 1 ? "a link does not listen" : "links do not listen");
    const std::uint64_t nErrorsTold = SayStartupErrors(bConsoleLog);
    std::atomic<bool> bAllListened(notListening.empty());
    Say("  threads:   %s\n", strThreads.c_str());
    Say("  capture:   %s\n", FullPath(kCaptureFolder).c_str());
    if (bConsoleLog)
        Say("  console:   %s\n", FullPath(kConsoleLog).c_str());
    if (!strHostLink.empty())
        Say("  host link: %s (option %s)\n", strHostLink.c_str(), kHostLinkPortOption);
    for (size_t i = 0; i < notListening.size(); ++i)
        Say("%s%s\n", i == 0 ? "  links:     " : "             ", notListening[i].c_str());
    if (bCannotListen)
        Say("             each link tries again every %d s; the options %s, %s and %s (%s) move the lane's ports\n",
            CommThread::GetConnectionWait() / 1000, kHostLinkPortOption, kBridgePortOption, kDeviceManagerPortOption,
            kLaneOptionsFile);
    Say("  stop:      Ctrl-C, or kill -TERM %d\n", static_cast<int>(::getpid()));

    // The stand-in talks to this lane only: it connects once a link of this lane holds the
    // device manager's port.
    std::unique_ptr<LaneHostApplication::LaneApplication> pApplication;
    int nManagerPort = 0;
    auto startApplication = [&]() {
        pApplication.reset(new LaneHostApplication::LaneApplication(nManagerPort, items, sayApplication));
        pApplication->Start();
        g_pStandIn = pApplication.get();
    };
    if (szItemFile != nullptr)
    {
        nManagerPort = PortOption(kDeviceManagerPortOption);
        if (nManagerPort == 0)
            Say("application: error: no device manager port (option %s is \"%s\")\n", kDeviceManagerPortOption,
                OptionText(kDeviceManagerPortOption).c_str());
        else if (!ServesPort(links, nManagerPort))
        {
            Say("application: error: no link of this lane serves the device manager's port %d (option %s); the "
                "stand-in does not start\n",
                nManagerPort, kDeviceManagerPortOption);
            nManagerPort = 0;
        }
        else if (!ListeningOn(links, nManagerPort).empty())
            startApplication();
        else
            Say("application: waits until this lane listens on port %d (option %s)\n", nManagerPort,
                kDeviceManagerPortOption);
    }

    // The roots are started: the signal thread may look them up.
    std::thread([pLoader, stopSignals] {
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
                    Say("lanehost: signal %d: no application stand-in runs; ignored\n", nSignal);
                continue;
            }
            // Every signal is passed on (the manager keeps its first delay); the wait is
            // told once.
            if (bAsked)
                Say("lanehost: signal %d: already shutting down\n", nSignal);
            else
                Say("lanehost: signal %d: shutting down; the object manager waits %u s for the lane to finish, "
                    "then every thread stops\n",
                    nSignal, static_cast<unsigned>(ObjectManagerThread::DEFAULT_SHUTDOWN_DELAY_MS / 1000));
            bAsked = true;
            g_bSignalled = true;
            if (!RequestShutdown(pLoader))
                pLoader->ReleaseFrameworkShutdownWait();
        }
    }).detach();

    std::thread lateErrors(SayLateStartupErrors, nErrorsTold, bConsoleLog);

    // Links that did not listen at the block: each one that listens after all is told, and
    // the stand-in starts once the device manager's does.
    std::thread linkWatch([&]() {
        bool bAllTold = notListening.empty();
        std::vector<bool> listening;
        for (const Link& link : links)
            listening.push_back(link.pThread->GetListenReport().eState == ListenState::LISTENING);
        for (;;)
        {
            bool bAll = true;
            bool bHope = false;
            for (size_t i = 0; i < links.size(); ++i)
            {
                const CommThread::ListenReport report = links[i].pThread->GetListenReport();
                if (!listening[i] && report.eState == ListenState::LISTENING)
                {
                    listening[i] = true;
                    Say("lanehost: %s listens on %s now\n", links[i].strName.c_str(), LinkAddress(report).c_str());
                }
                bAll = bAll && (listening[i] || report.eState == ListenState::CLIENT);
                bHope = bHope || report.eState == ListenState::STARTING || report.eState == ListenState::CANNOT_LISTEN;
            }
            {
                std::lock_guard<std::mutex> lock(g_stopLock);
                if (g_bStopping)
                    return;
                if (!pApplication && nManagerPort > 0 && !ListeningOn(links, nManagerPort).empty())
                    startApplication();
            }
            if (bAll && !bAllTold)
            {
                bAllListened = true;
                if (bDeadAtStart)
                    Say("lanehost: every link listens now\n");
                else
                    Say("lanehost: every link listens now: framework running\n");
                bAllTold = true;
            }
            // Nothing more can change: every link listens, or those that do not will not.
            if (!bHope && (pApplication || nManagerPort == 0))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(kLinkWatchMs));
        }
    });

    // A board that goes after its first connection, and comes back, is told on the terminal.
    std::vector<LinuxUsbThread*> boards;
    FindBoards(pManager, boards);
    std::thread boardWatch([&boards]() {
        std::vector<int> seen(boards.size(), -1);
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(g_stopLock);
                if (g_bStopping)
                    return;
            }
            for (size_t i = 0; i < boards.size(); ++i)
            {
                const int nNow = boards[i]->BoardConnected() ? 1 : 0;
                if (seen[i] == 1 && nNow == 0)
                    Say("lanehost: the board of %s is gone; the lane looks for it again\n",
                        boards[i]->GetUniqueName().c_str());
                else if (seen[i] == 0 && nNow == 1)
                    Say("lanehost: the board of %s is back\n", boards[i]->GetUniqueName().c_str());
                if (nNow == 1 || seen[i] != -1)
                    seen[i] = nNow;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kLinkWatchMs));
        }
    });

    pLoader->WaitForFrameworkShutdown();
    {
        std::lock_guard<std::mutex> lock(g_stopLock);
        g_bStopping = true;
    }
    lateErrors.join();
    linkWatch.join();
    boardWatch.join();
    if (pApplication)
        pApplication->Stop();
    // Nobody asked: a thread of the lane gave up.
    const bool bEndedByItself = !g_bSignalled;
    if (bEndedByItself)
        Say("lanehost: the lane asked to end by itself%s\n",
            CaptureSupport::GetErrorCount() > 0 ? " after the errors above" : "");
    Say("lanehost: stopping the threads\n");
    StopProgressBuffer progress(std::cout);
    std::ostream progressOut(&progress);
    pLoader->StopFramework(&progressOut);
    FrameworkLoader::SetFrameworkLoader(nullptr);
    delete pLoader;
    int nExitCode = FrameworkLoader::GetExitCode();
    if (bEndedByItself && nExitCode == 0 && CaptureSupport::GetErrorCount() > 0)
    {
        // A lane that gave up on its errors has failed, whatever the framework says.
        Say("lanehost: stopped (exit code 1): the lane ended by itself after %llu error%s\n",
            static_cast<unsigned long long>(CaptureSupport::GetErrorCount()),
            CaptureSupport::GetErrorCount() == 1 ? "" : "s");
        return 1;
    }
    // A lane that never ran as it should has failed, however it was stopped.
    if (nExitCode == 0 && (!bAllListened || bDeadAtStart))
    {
        std::string strWhy;
        for (const std::string& strLink : notListening)
            strWhy += (strWhy.empty() ? "" : "; ") + strLink;
        if (bDeadAtStart)
            Say("lanehost: stopped (exit code 1): the lane never ran as it should: its start-up logged %llu error%s "
                "(above)\n",
                static_cast<unsigned long long>(nErrorsTold), nErrorsTold == 1 ? "" : "s");
        else
            Say("lanehost: stopped (exit code 1): the lane never ran as it should: not every link listened (%s)\n",
                strWhy.c_str());
        return 1;
    }
    Say("lanehost: stopped (exit code %d)\n", nExitCode);
    return nExitCode;
}
