// Each cash-in path sets up a lane of its own in the process (configuration loader, factory
// map, threads that run to the process end), and two such lanes cannot share one process. So
// the program runs itself once per path: a path is the text before the first '_' of its
// benchmarks' names. With a filter or a listing asked for, it runs as a plain benchmark
// program.
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "BenchRun.h"

namespace
{

bool CashInRunsAsOnePath(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0 ||
            std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0)
            return true;
    return false;
}

// The paths in the order their benchmarks are registered.
std::vector<std::string> CashInPaths(const char* szSelf)
{
    std::vector<std::string> vPaths;
    std::set<std::string> seen;
    const std::string strCommand = std::string("'") + szSelf + "' --benchmark_list_tests 2>/dev/null";
    FILE* pList = ::popen(strCommand.c_str(), "r");
    if (pList == nullptr)
        return vPaths;
    char szLine[512];
    while (std::fgets(szLine, sizeof szLine, pList) != nullptr)
    {
        const std::string strName(szLine);
        const size_t nEnd = strName.find('_');
        if (nEnd == std::string::npos || nEnd == 0)
            continue;
        const std::string strPath = strName.substr(0, nEnd);
        if (seen.insert(strPath).second)
            vPaths.push_back(strPath);
    }
    ::pclose(pList);
    return vPaths;
}

int CashInRunPath(const char* szSelf, int argc, char** argv, const std::string& strPath)
{
    std::vector<std::string> vArgs(argv, argv + argc);
    vArgs.push_back("--benchmark_filter=^" + strPath + "_");
    std::vector<char*> vArgv;
    for (std::string& strArg : vArgs)
        vArgv.push_back(&strArg[0]);
    vArgv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::execv(szSelf, vArgv.data());
        std::perror("CashInBench: cannot run the path");
        ::_exit(127);
    }
    int nStatus = 0;
    if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid)
        return 1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    BenchRun::UseBuildLibraries(argv);
    if (CashInRunsAsOnePath(argc, argv))
    {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        // Non-zero when a run stopped with an error (a tender that did not come, say).
        const int nExit = BenchRun::RunAndReport({});
        benchmark::Shutdown();
        // A path's lane may end the process at exit without flushing what was reported.
        std::fflush(nullptr);
        return nExit;
    }
    char szSelf[4096] = {};
    if (::readlink("/proc/self/exe", szSelf, sizeof szSelf - 1) <= 0)
    {
        std::perror("CashInBench: cannot find the program");
        return 1;
    }
    const std::vector<std::string> vPaths = CashInPaths(szSelf);
    if (vPaths.empty())
    {
        std::fprintf(stderr, "CashInBench: no cash-in path found\n");
        return 1;
    }
    int nResult = 0;
    for (const std::string& strPath : vPaths)
        if (const int nPath = CashInRunPath(szSelf, argc, argv, strPath))
            nResult = nPath;
    return nResult;
}
