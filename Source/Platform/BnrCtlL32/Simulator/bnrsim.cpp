// bnrsim: the recycler simulator as a program, for trying the server by hand or from a test
// that runs the server as its own process. Usage: bnrsim [socket path] (default: the path
// that BNRSIM_SOCKET names), or bnrsim --help. It reads commands from standard input, one a line:
//   note <value>              a note put into the open acceptor
//   refuse                    a note the recycler refuses
//   take                      the customer takes the presented notes
//   status <code> [<device>]  a status event, with a device status as its details
//   quit                      ends the program (as SIGINT and SIGTERM do)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include "BnrSimulator.h"

namespace
{

void RunCommand(BnrSimulator& simulator, const std::string& strLine)
{
    std::istringstream stLine(strLine);
    std::string strCommand;
    stLine >> strCommand;
    long lFirst = 0;
    long lSecond = 0;
    if (strCommand == "note" && stLine >> lFirst)
        std::printf("%s\n", simulator.InsertNote(static_cast<uint32_t>(lFirst)) ? "taken" : "no cash-in accepts notes");
    else if (strCommand == "refuse")
        std::printf("%s\n", simulator.RefuseNote() ? "refused" : "no cash-in accepts notes");
    else if (strCommand == "take")
        simulator.TakeCash();
    else if (strCommand == "status" && stLine >> lFirst)
    {
        const bool bDetails = static_cast<bool>(stLine >> lSecond);
        simulator.SendStatus(static_cast<int32_t>(lFirst), 0, 0, bDetails, static_cast<int32_t>(lSecond));
    }
    else if (strCommand == "quit")
        ::kill(::getpid(), SIGTERM);
    else if (!strCommand.empty())
        std::printf("unknown command: %s\n", strLine.c_str());
    std::fflush(stdout);
}

const char* const kUsage = "usage: bnrsim [socket path] (without it, the path BNRSIM_SOCKET names)\n";
const char* const kHelp =
    "The note-recycler simulator: serves the recycler's control library on the Unix socket and\n"
    "reads one command a line on standard input:\n"
    "  note <value>              a note (its value in cents) into the open acceptor\n"
    "  refuse                    a note the recycler refuses\n"
    "  take                      the customer takes the presented notes\n"
    "  status <code> [<device>]  a status event, with a device status as its details\n"
    "  quit                      ends it (as SIGINT and SIGTERM do)\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    // Not taken for the socket's path: a misspelt option would serve a socket of that name.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' || i > 1)
        {
            std::fprintf(stderr, "bnrsim: unknown %s \"%s\"\n%s", argv[i][0] == '-' ? "option" : "argument", argv[i],
                         kUsage);
            return 2;
        }
    const char* szPath = argc > 1 ? argv[1] : std::getenv("BNRSIM_SOCKET");
    if (szPath == nullptr)
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    // Only the main thread takes the ending signals.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    BnrSimulator simulator(szPath);
    if (!simulator.Start())
        return 1;
    std::printf("bnrsim listening on %s\n", szPath);
    std::fflush(stdout);
    // The end of standard input does not end the simulator: started in the background it
    // keeps serving until it is told to stop.
    std::thread([&simulator] {
        std::string strLine;
        while (std::getline(std::cin, strLine))
            RunCommand(simulator, strLine);
    }).detach();
    int nSignal = 0;
    sigwait(&endSignals, &nSignal);
    return 0;
}
