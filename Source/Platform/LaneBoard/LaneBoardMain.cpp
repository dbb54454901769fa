// laneboard: the simulated board of the lane on simulated hardware, in a process of its
// own. It serves the board (UsbBoardSim) on a Unix socket, where a lanehost started with
// libUsbBoardSim.so preloaded and USB_BOARD_SIM_SOCKET naming the socket finds it, then
// plays the scenario given (the shopper) and keeps serving until SIGINT or SIGTERM; then
// it prints the commands the scanner got, the acceptors' ledger (each coin or note, by
// acceptor letter and code, taken or returned) and the dispensers' ledgers (each coin paid
// out by its value, each note by its cassette). SIGUSR1 lets a waiting "wait-go" line go on. A
// line that stops the scenario is also told on standard error, with the scenario's file.
//
// Usage: laneboard <socket path> [scenario file], or laneboard --help; an unknown option is
// named and refused (exit 2).
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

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

// What the dispensers paid out: each coin by its value in cents, each note by its
// cassette's letter (a note that went to the reject bin marked so).
void SayDispenserLedgers()
{
    std::string strCoins;
    for (const UsbBoardSim::CoinLedgerEntry& entry : UsbBoardSim::CoinLedger())
        strCoins += " " + std::to_string(entry.nDenomination);
    SayLine("coin dispenser ledger:" + strCoins);
    std::string strNotes;
    for (const UsbBoardSim::NoteLedgerEntry& entry : UsbBoardSim::NoteLedger())
        strNotes += std::string(" ") + entry.cLetter + (entry.bRejected ? ":rejected" : "");
    SayLine("note dispenser ledger:" + strNotes);
}

const char* const kUsage = "usage: laneboard <socket path> [scenario file]\n";
const char* const kHelp =
    "Serves the simulated board of the lane on the Unix socket (a lanehost with libUsbBoardSim.so\n"
    "preloaded and USB_BOARD_SIM_SOCKET naming the socket finds it) and plays the scenario's\n"
    "shopper, one step a line (docs/sample-lane.md lists the steps); SIGUSR1 lets a wait-go\n"
    "line go on. SIGINT or SIGTERM stops it, after it prints the scanner's commands and the\n"
    "acceptors' and dispensers' ledgers.\n";

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
        // Not taken for the socket's path: a misspelt option would serve a socket of that name.
        if (argv[i][0] == '-')
        {
            std::fprintf(stderr, "laneboard: unknown option \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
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
    if (!UsbBoardSim::ServeBoard(argv[1]))
    {
        std::fprintf(stderr, "laneboard: cannot serve the board on %s\n", argv[1]);
        return 1;
    }
    SayLine(std::string("serving the board on ") + argv[1]);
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
    // What the acceptors took and gave back: the run's money as the board saw it.
    std::string strLedger;
    for (const UsbBoardSim::AcceptorLedgerEntry& entry : UsbBoardSim::AcceptorLedger())
        strLedger += std::string(" ") + entry.cDevice + std::to_string(entry.uCode) + (entry.bTaken ? ":taken" : ":returned");
    SayLine("acceptor ledger:" + strLedger);
    SayDispenserLedgers();
    SayLine("signal " + std::to_string(nSignal) + ": the board stops");
    UsbBoardSim::StopServing();
    // The scenario thread may still be in a step; the process ends under it.
    std::fflush(stdout);
    std::_Exit(0);
}
