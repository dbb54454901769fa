// laneboard: the simulated board of the lane on simulated hardware, in a process of its
// own. It serves the board (UsbBoardSim) on a Unix socket, where a lanehost started with
// libUsbBoardSim.so preloaded and USB_BOARD_SIM_SOCKET naming the socket finds it, then
// plays the scenario given (the shopper) and keeps serving until SIGINT or SIGTERM; then
// it prints the commands the scanner got, the acceptors' ledger (each coin or note, by
// acceptor letter and code, taken or returned) and the dispensers' ledgers (each coin paid
// out by its value, each note by its cassette). A board that runs past a local midnight tells
// its ledgers of the day that ended there, then "--- <date> <time> laneboard goes on in the day
// <date>", and its ledgers begin anew, so that each day's entries are told in that day's lines
// of its log. SIGUSR1 lets a waiting "wait-go" line go on. A
// line that stops the scenario is also told on standard error, with the scenario's file.
//
// With --memory FILE the cash module keeps its memory there (tubes, cassettes, stacked notes,
// dispense records, its reply numbering and the replies the lane has not acknowledged:
// UsbBoardSim::CashModuleMemory; and the run's ledgers until its stop tells them, so a board
// that ended without it has them told by the next), as a module keeps it through a power cut: a board started
// again on that file carries on where the last one stopped, written within 50 ms of every
// change; --fresh starts it anew (full tubes and cassettes, counts at 0) and writes that. Such
// a module also sends a reply again until the lane acknowledges it, and first to a lane that
// opens its port again: a stacked note whose report a killed lane never booked is reported to
// the next.
//
// Usage: laneboard [--memory FILE [--fresh]] <socket path> [scenario file], or laneboard
// --help; an unknown option is named and refused (exit 2).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScenarioPlayer.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimAcceptors.h"
#include "UsbBoardSimCoinDispenser.h"
#include "UsbBoardSimNoteDispenser.h"

namespace
{

std::mutex g_sayLock;
std::string g_strLastSaid;

void SayLine(const std::string& strLine)
{
    std::lock_guard<std::mutex> lock(g_sayLock);
    std::printf("laneboard: %s\n", strLine.c_str());
    std::fflush(stdout);
    g_strLastSaid = strLine;
}

// The line that stopped the scenario, also on standard error (the terminal of run.sh),
// with the scenario's file: "scenario line <n>: ..." becomes "<file> line <n>: ...".
void SayStopped(const char* szScenario)
{
    std::lock_guard<std::mutex> lock(g_sayLock);
    const std::string kPrefix = "scenario ";
    const std::string strWhere =
        g_strLastSaid.compare(0, kPrefix.size(), kPrefix) == 0 ? g_strLastSaid.substr(kPrefix.size()) : g_strLastSaid;
    std::fprintf(stderr, "laneboard: the scenario %s %s (the board keeps serving)\n", szScenario, strWhere.c_str());
}

// Where the run's ledgers of the day now begin (the acceptors', the coins', the notes'): a board
// that runs past midnight tells the ledgers of the day that ended and begins them anew, so that
// each day's board log holds that day's entries only.
std::mutex g_ledgerLock;
size_t g_ledgerFrom[3] = {0, 0, 0};
// Their day ("2027-01-01"), kept in the memory beside them: a board that ended without its stop
// has its ledgers told by the next in the lines of their own day.
std::string g_strLedgerDay;

// The entries of a ledger from the first of the day now.
template <typename Entry>
std::vector<Entry> OfTheDay(std::vector<Entry> entries, size_t nFrom)
{
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(nFrom, entries.size())));
    return entries;
}

// The run's ledgers of the day, each a name and its entries: what the acceptors took and gave
// back (by acceptor letter and code), what the dispensers paid out (each coin by its value in
// cents, each note by its cassette's letter, a note that went to the reject bin marked so).
std::vector<std::pair<std::string, std::string>> Ledgers()
{
    std::lock_guard<std::mutex> lock(g_ledgerLock);
    std::string strAcceptors;
    for (const UsbBoardSim::AcceptorLedgerEntry& entry : OfTheDay(UsbBoardSim::AcceptorLedger(), g_ledgerFrom[0]))
        strAcceptors +=
            std::string(" ") + entry.cDevice + std::to_string(entry.uCode) + (entry.bTaken ? ":taken" : ":returned");
    std::string strCoins;
    for (const UsbBoardSim::CoinLedgerEntry& entry : OfTheDay(UsbBoardSim::CoinLedger(), g_ledgerFrom[1]))
        strCoins += " " + std::to_string(entry.nDenomination);
    std::string strNotes;
    for (const UsbBoardSim::NoteLedgerEntry& entry : OfTheDay(UsbBoardSim::NoteLedger(), g_ledgerFrom[2]))
        strNotes += std::string(" ") + entry.cLetter + (entry.bRejected ? ":rejected" : "");
    return {{"acceptor", strAcceptors}, {"coin dispenser", strCoins}, {"note dispenser", strNotes}};
}

// The local date and time now ("2027-01-01", "2027-01-01 23:59:58").
std::string LocalTime(const char* szFormat)
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    char szText[32] = {};
    if (localtime_r(&now, &local) == nullptr || std::strftime(szText, sizeof(szText), szFormat, &local) == 0)
        return std::string();
    return szText;
}

// The memory also keeps the run's ledgers ("ledger-<name> <entries>") and their day
// ("ledgers-of <date>") until the board stops and tells them: a board that ended without its
// stop (killed, or a power cut) leaves them for the next to tell.
const char* const kLedgerKey = "ledger-";
const char* const kLedgerDayKey = "ledgers-of";

std::string MemoryWithLedgers()
{
    std::string strText = UsbBoardSim::CashModuleMemory();
    {
        std::lock_guard<std::mutex> lock(g_ledgerLock);
        if (!g_strLedgerDay.empty())
            strText += std::string(kLedgerDayKey) + " " + g_strLedgerDay + "\n";
    }
    for (const auto& ledger : Ledgers())
    {
        std::string strKey = ledger.first;
        std::replace(strKey.begin(), strKey.end(), ' ', '-');
        strText += kLedgerKey + strKey + ledger.second + "\n";
    }
    return strText;
}

// The ledgers a board that ended without its stop left in its memory, told as its ledgers
// before the restart (the lines of its stop, "before the restart" after the name).
void SayLedgersLeft(const std::string& strMemory)
{
    std::istringstream in(strMemory);
    // By name, in their order; a later line of a name stands for it, as the memory reads.
    std::vector<std::pair<std::string, std::string>> left;
    std::string strDay;
    for (std::string strLine; std::getline(in, strLine);)
    {
        if (strLine.compare(0, std::strlen(kLedgerDayKey) + 1, std::string(kLedgerDayKey) + " ") == 0)
            strDay = strLine.substr(std::strlen(kLedgerDayKey) + 1);
        if (strLine.compare(0, std::strlen(kLedgerKey), kLedgerKey) != 0)
            continue;
        const size_t nSpace = strLine.find(' ');
        std::string strName = strLine.substr(std::strlen(kLedgerKey), nSpace - std::strlen(kLedgerKey));
        std::replace(strName.begin(), strName.end(), '-', ' ');
        const std::string strEntries = nSpace == std::string::npos ? std::string() : strLine.substr(nSpace);
        auto found = std::find_if(left.begin(), left.end(), [&](const auto& ledger) { return ledger.first == strName; });
        if (found != left.end())
            found->second = strEntries;
        else
            left.emplace_back(strName, strEntries);
    }
    if (std::none_of(left.begin(), left.end(), [](const auto& ledger) { return !ledger.second.empty(); }))
        return;
    // Ledgers of an earlier day (the board before ran in the evening, this one starts after
    // midnight) are told under a line of their day, and this day's lines begin after them, as a
    // board that runs past midnight tells them: run.sh keeps each in its day's log. The board
    // before's last time is not known, only its day.
    const std::string strToday = LocalTime("%F");
    const bool bEarlierDay = !strDay.empty() && !strToday.empty() && strDay < strToday;
    if (bEarlierDay)
    {
        std::lock_guard<std::mutex> sayLock(g_sayLock);
        std::printf("--- %s laneboard: the ledgers of the board before this one, of the day %s\n", strDay.c_str(),
                    strDay.c_str());
    }
    // Killed or the power lost: the board cannot tell which, only that its stop did not come.
    SayLine("the board before this one ended without its stop; its ledgers:");
    for (const auto& ledger : left)
        SayLine(ledger.first + " ledger before the restart:" + ledger.second);
    if (bEarlierDay)
    {
        std::lock_guard<std::mutex> sayLock(g_sayLock);
        std::printf("--- %s laneboard goes on in the day %s\n", LocalTime("%F %T").c_str(), strToday.c_str());
        std::fflush(stdout);
    }
}

// A module with its memory sends a reply again when the lane has not acknowledged it by then:
// well past a loaded lane's booking of it (its save), so a repeat is the exception.
const std::chrono::milliseconds kRepeatAfter(2000);

const char* const kUsage = "usage: laneboard [--memory FILE [--fresh]] <socket path> [scenario file]\n";
const char* const kHelp =
    "Serves the simulated board of the lane on the Unix socket (a lanehost with libUsbBoardSim.so\n"
    "preloaded and USB_BOARD_SIM_SOCKET naming the socket finds it) and plays the scenario's\n"
    "shopper, one step a line (docs/sample-lane.md lists the steps); SIGUSR1 lets a wait-go\n"
    "line go on. SIGINT or SIGTERM stops it, after it prints the scanner's commands and the\n"
    "acceptors' and dispensers' ledgers.\n"
    "  --memory FILE  the cash module keeps its tubes, cassettes, stacked notes and dispense\n"
    "                 records in FILE across the board's restart, as a module's memory does,\n"
    "                 and sends each reply again until the lane acknowledges it\n"
    "  --fresh        with --memory: the module starts anew (full, counts at 0)\n";

// The module's memory file: read at the start, written (whole, synced, then renamed over
// the old one) whenever it changed.
// Without bRestore (the module starts anew) only the ledgers left in it are told.
bool ReadMemory(const std::string& strPath, bool bRestore, bool& bFound)
{
    std::ifstream in(strPath);
    bFound = bRestore && static_cast<bool>(in);
    if (!in)
        return true;
    std::stringstream text;
    text << in.rdbuf();
    std::string strError;
    if (!bRestore || UsbBoardSim::RestoreCashModuleMemory(text.str(), strError))
    {
        SayLedgersLeft(text.str());
        return true;
    }
    std::fprintf(stderr, "laneboard: the cash module's memory %s does not read (%s); it is left as it is; the module "
                         "starts anew with --fresh (./run.sh --fresh-board)\n",
                 strPath.c_str(), strError.c_str());
    return false;
}

bool WriteMemory(const std::string& strPath, const std::string& strText)
{
    const std::string strNew = strPath + ".new";
    const int nFile = ::open(strNew.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (nFile < 0)
        return false;
    bool bWritten = ::write(nFile, strText.data(), strText.size()) == static_cast<ssize_t>(strText.size()) &&
                    ::fsync(nFile) == 0;
    int nError = bWritten ? 0 : errno;
    if (::close(nFile) != 0 && bWritten)
    {
        bWritten = false;
        nError = errno;
    }
    if (bWritten && ::rename(strNew.c_str(), strPath.c_str()) == 0)
        return true;
    if (bWritten)
        nError = errno;
    // A part written on a full disk takes room the next try needs; the old file stands.
    ::unlink(strNew.c_str());
    errno = nError;
    return false;
}

// Said on the board's log and on standard error (the terminal of run.sh): the module goes on.
void SayMemoryNotWritten(const std::string& strPath)
{
    const std::string strWhy = std::strerror(errno);
    SayLine("the cash module's memory cannot be written to " + strPath + ": " + strWhy +
            "; the module keeps it and goes on answering, and writes it as soon as it can");
    std::fprintf(stderr, "laneboard: the cash module's memory cannot be written to %s: %s; the module goes on and "
                         "writes it as soon as it can (free room on that disk)\n",
                 strPath.c_str(), strWhy.c_str());
}

// Keeps the memory file up to date for as long as the board serves. A memory that cannot be
// written (a full disk) is said once; the module keeps its state and goes on answering, and
// the write is tried again at every turn until it lands, which is said too.
// Held for each write of the memory file; once the stop has written it last (its ledgers told,
// so none left in it), nothing writes it again.
std::mutex g_memoryLock;
bool g_bMemoryFinal = false;
// The stop tells the ledgers: no midnight comes between (held with the memory's lock).
bool g_bStopping = false;

void KeepMemory(const std::string& strPath, std::string strWritten, bool bTold)
{
    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard<std::mutex> lock(g_memoryLock);
        if (g_bMemoryFinal)
            return;
        const std::string strNow = MemoryWithLedgers();
        if (strNow == strWritten)
            continue;
        if (WriteMemory(strPath, strNow))
        {
            strWritten = strNow;
            if (bTold)
                SayLine("the cash module's memory is written to " + strPath + " again");
            bTold = false;
        }
        else if (!bTold)
        {
            SayMemoryNotWritten(strPath);
            bTold = true;
        }
    }
}

// At each local midnight the board tells the ledgers of the day that ended, then a line with
// the new day's date and time (as run.sh's lines of a board's start), and its ledgers begin
// anew: run.sh keeps each day's lines of its log under that day's date. The memory keeps the
// ledgers of the day now (written at once).
void TellDays(const std::string& strMemory, std::string strDay)
{
    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string strNow = LocalTime("%F");
        if (strNow.empty() || strNow == strDay)
            continue;
        std::lock_guard<std::mutex> memoryLock(g_memoryLock);
        if (g_bStopping)
            return;
        SayLine("the day " + strDay + " ended while the board ran; its ledgers of that day:");
        for (const auto& ledger : Ledgers())
            SayLine(ledger.first + " ledger:" + ledger.second);
        {
            std::lock_guard<std::mutex> sayLock(g_sayLock);
            std::printf("--- %s laneboard goes on in the day %s\n", LocalTime("%F %T").c_str(), strNow.c_str());
            std::fflush(stdout);
        }
        {
            std::lock_guard<std::mutex> ledgerLock(g_ledgerLock);
            g_strLedgerDay = strNow;
            g_ledgerFrom[0] = UsbBoardSim::AcceptorLedger().size();
            g_ledgerFrom[1] = UsbBoardSim::CoinLedger().size();
            g_ledgerFrom[2] = UsbBoardSim::NoteLedger().size();
        }
        if (!strMemory.empty())
            WriteMemory(strMemory, MemoryWithLedgers());
        strDay = strNow;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string strMemory;
    bool bFresh = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
        if (std::strcmp(argv[i], "--memory") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                std::fprintf(stderr, "laneboard: the option --memory needs a file (--memory FILE)\n%s", kUsage);
                return 2;
            }
            strMemory = argv[++i];
        }
        else if (std::strcmp(argv[i], "--fresh") == 0)
            bFresh = true;
        // Not taken for the socket's path: a misspelt option would serve a socket of that name.
        else if (argv[i][0] == '-')
        {
            std::fprintf(stderr, "laneboard: unknown option \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
        else
            args.push_back(argv[i]);
    }
    if (args.size() < 2 || args.size() > 3 || (bFresh && strMemory.empty()))
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::ifstream scenario;
    if (argc == 3)
    {
        scenario.open(argv[2]);
        if (!scenario)
        {
            std::fprintf(stderr, "laneboard: cannot read the scenario %s\n", argv[2]);
            return 1;
        }
    }
    LaneBoard::ScenarioPlayer::PrepareBoard();
    if (!strMemory.empty())
        UsbBoardSim::SetCashRepeat(true, kRepeatAfter);
    bool bMemoryFound = false;
    {
        std::lock_guard<std::mutex> lock(g_ledgerLock);
        g_strLedgerDay = LocalTime("%F");
    }
    if (!strMemory.empty() && !ReadMemory(strMemory, !bFresh, bMemoryFound))
        return 1;
    // A full disk does not keep the board from serving: the memory is written once it can be.
    bool bMemoryWritten = true;
    if (!strMemory.empty() && !WriteMemory(strMemory, UsbBoardSim::CashModuleMemory()))
    {
        SayMemoryNotWritten(strMemory);
        bMemoryWritten = false;
    }
    if (!UsbBoardSim::ServeBoard(argv[1]))
    {
        std::fprintf(stderr, "laneboard: cannot serve the board on %s\n", argv[1]);
        return 1;
    }
    SayLine(std::string("serving the board on ") + argv[1]);
    if (!strMemory.empty())
    {
        SayLine("the cash module's memory: " + strMemory +
                (bMemoryFound ? " (as the board left it)" : " (started anew: full, counts at 0)"));
        std::thread(KeepMemory, strMemory, std::string(), !bMemoryWritten).detach();
    }
    std::string strDay;
    {
        std::lock_guard<std::mutex> lock(g_ledgerLock);
        strDay = g_strLedgerDay;
    }
    std::thread(TellDays, strMemory, strDay).detach();
    // Lives to the process end: the scenario thread is never joined.
    LaneBoard::ScenarioPlayer* pPlayer = new LaneBoard::ScenarioPlayer(SayLine);
    if (scenario.is_open())
    {
        const char* szScenario = argv[2];
        std::thread([&scenario, pPlayer, szScenario] {
            if (pPlayer->Play(scenario) > 0)
                SayStopped(szScenario);
        }).detach();
    }

    int nSignal = 0;
    while (sigwait(&stopSignals, &nSignal) != 0 || nSignal == SIGUSR1)
        if (nSignal == SIGUSR1)
            pPlayer->Go();
    // What the lane told the scanner, for whoever follows the run.
    std::string strCommands;
    for (const UsbBoardSim::ScannerCommand& command : UsbBoardSim::ScannerCommands())
        strCommands += " " + std::to_string(command.uPort) + ":" + std::string(command.data.begin(), command.data.end());
    SayLine("scanner commands:" + strCommands);
    // The run's money as the board saw it.
    {
        std::lock_guard<std::mutex> lock(g_memoryLock);
        g_bStopping = true;
    }
    for (const auto& ledger : Ledgers())
        SayLine(ledger.first + " ledger:" + ledger.second);
    // What changed since the last write is kept too; the ledgers are told.
    if (!strMemory.empty())
    {
        std::lock_guard<std::mutex> lock(g_memoryLock);
        g_bMemoryFinal = true;
        if (!WriteMemory(strMemory, UsbBoardSim::CashModuleMemory()))
        {
            const std::string strWhy = std::strerror(errno);
            SayLine("the cash module's memory cannot be written to " + strMemory + ": " + strWhy +
                    "; what changed since its last write is lost at this stop");
            std::fprintf(stderr, "laneboard: the cash module's memory cannot be written to %s at the stop: %s\n",
                         strMemory.c_str(), strWhy.c_str());
        }
    }
    SayLine("signal " + std::to_string(nSignal) + ": the board stops");
    UsbBoardSim::StopServing();
    // The scenario thread may still be in a step; the process ends under it.
    std::fflush(stdout);
    std::_Exit(0);
}
