#include <cstdio>
#include <cstring>

#include "carvell.h"

namespace
{

const char* const kUsage = "usage: carvell (no arguments), from the Bin folder of its installation tree\n";
const char* const kHelp =
    "The note-recycler server: it waits until ../Config/SystemConfig.ini names the lane's\n"
    "currency, reaches the recycler through its control library (BNRSIM_SOCKET names the\n"
    "simulator's socket) and serves the lane on 127.0.0.1 port 7787 (\"ListenAddress\" and\n"
    "\"Port\" of ../Config/carvellConfig.ini). ShutdownInterface, SIGINT, SIGTERM or a\n"
    "carvell.Exit file stop it.\n";

} // namespace

// Its settings are in its configuration files: an argument is --help or a mistake.
int main(int argc, char** argv)
{
    if (argc > 1)
    {
        if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
        {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
        std::fprintf(stderr, "carvell: unknown %s \"%s\"\n%s", argv[1][0] == '-' ? "option" : "argument", argv[1],
                     kUsage);
        return 2;
    }
    RunCarvell();
}
