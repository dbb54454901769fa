// Each cash-in path sets up a lane of its own in the process (configuration loader, factory
// map, threads that run to the process end), and two such lanes cannot share one process:
// the configuration documents are cached process-wide by name while a tree runs, so a
// second lane's "LoadConfig" would be the first one's. So the program runs itself once per
// path, also when a filter picks rows of several paths: a path is the text before the first
// '_' of its benchmarks' names, and its run gets a filter that names exactly the rows of it
// that the command line picked. A listing runs as a plain benchmark program. Each path's
// child writes its own part of --benchmark_out, and the parts are put together into the
// file asked for once every path has run.
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchRun.h"

namespace
{

// Set in a path's run, so that it runs its rows itself.
const char kPathRun[] = "CASH_IN_BENCH_PATH";
const char kFilter[] = "--benchmark_filter";

bool CashInRunsAsOnePath(int argc, char** argv)
{
    if (std::getenv(kPathRun) != nullptr)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0)
            return true;
    return false;
}

bool IsFilterArg(const char* szArg)
{
    return std::strncmp(szArg, kFilter, std::strlen(kFilter)) == 0;
}

std::string ShellQuoted(const std::string& strText)
{
    std::string strQuoted = "'";
    for (const char c : strText)
        strQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return strQuoted + "'";
}

// A benchmark's name as a regular expression that matches only that text.
std::string RegexLiteral(const std::string& strName)
{
    std::string strLiteral;
    for (const char c : strName)
    {
        if (std::strchr(".[]()*+?{}|^$\\", c) != nullptr)
            strLiteral += '\\';
        strLiteral += c;
    }
    return strLiteral;
}

// The rows the command line's filters pick (all without one), by path in the order their
// benchmarks are registered.
// bListed false: the listing itself failed (its reason is on standard error).
std::vector<std::pair<std::string, std::vector<std::string>>> CashInPaths(const char* szSelf, int argc, char** argv,
                                                                          bool& bListed)
{
    bListed = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> vPaths;
    std::string strCommand = ShellQuoted(szSelf) + " --benchmark_list_tests";
    for (int i = 1; i < argc; ++i)
        if (IsFilterArg(argv[i]))
            strCommand += " " + ShellQuoted(argv[i]);
    FILE* pList = ::popen(strCommand.c_str(), "r");
    if (pList == nullptr)
        return vPaths;
    char szLine[512];
    while (std::fgets(szLine, sizeof szLine, pList) != nullptr)
    {
        std::string strName(szLine);
        while (!strName.empty() && std::isspace(static_cast<unsigned char>(strName.back())))
            strName.pop_back();
        const size_t nEnd = strName.find('_');
        if (nEnd == std::string::npos || nEnd == 0)
            continue;
        const std::string strPath = strName.substr(0, nEnd);
        auto it = std::find_if(vPaths.begin(), vPaths.end(), [&](const auto& path) { return path.first == strPath; });
        if (it == vPaths.end())
            it = vPaths.insert(vPaths.end(), {strPath, {}});
        it->second.push_back(strName);
    }
    const int nStatus = ::pclose(pList);
    bListed = nStatus != -1 && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    if (!bListed)
        vPaths.clear();
    return vPaths;
}

// Each path's side against its bare side, both in the same child.
std::vector<BenchRun::Ratio> CashInRatios()
{
    const std::vector<std::pair<std::string, std::string>> vPairs = {
        {"Board_NoteStackedToTenderAtTheRequestingThread/iterations:1000/manual_time",
         "Board_BareBoardRoundTrip/iterations:200/manual_time"},
        {"CoinRecycler_CoinInToCashCollected/iterations:40/manual_time",
         "CoinRecycler_BareMoneyInExchange/iterations:300/manual_time"},
        {"Mei_NoteStackedToCashCollected/iterations:40/manual_time", "Mei_BarePtyWriteAndRead/iterations:300/manual_time"},
        {"NoteRecycler_BillCollectedToTender/iterations:300/manual_time",
         "NoteRecycler_CommThreadLoopbackRoundTrip/iterations:300/manual_time"}};
    std::vector<BenchRun::Ratio> vRatios;
    for (const auto& pair : vPairs)
        for (const char* szCounter : {"median_us", "p99_us"})
            vRatios.push_back({pair.first, pair.second, szCounter});
    // The board's tender at the host against the disk's durable writes on its way (the
    // lane's save, then the host's append) and against the save alone, in the same run.
    const std::string strBoardNote = vPairs.front().first;
    for (const char* szFloor : {"floor_", "save_"})
        for (const char* szCounter : {"median_us", "p99_us"})
            vRatios.push_back({strBoardNote, strBoardNote, std::string("host_") + szCounter, szFloor + std::string(szCounter)});
    return vRatios;
}

const char kOut[] = "--benchmark_out=";
const char kOutFormat[] = "--benchmark_out_format=";

std::string ArgValue(int argc, char** argv, const char* szFlag)
{
    std::string strValue;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], szFlag, std::strlen(szFlag)) == 0)
            strValue = argv[i] + std::strlen(szFlag);
    return strValue;
}

std::string ReadWhole(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The paths' parts of the output file as one file of the format asked for: JSON keeps the
// first part's context and every part's runs; CSV keeps the first part's header.
bool CashInJoinParts(const std::string& strOut, const std::string& strFormat, const std::vector<std::string>& vParts)
{
    std::string strJoined;
    std::vector<std::string> vRuns;
    for (size_t n = 0; n < vParts.size(); ++n)
    {
        const std::string strPart = ReadWhole(vParts[n]);
        std::remove(vParts[n].c_str());
        if (strFormat == "csv")
        {
            // The library writes its header as the first line of each part.
            const size_t nBody = n == 0 ? 0 : strPart.find('\n');
            strJoined += nBody == std::string::npos ? std::string() : strPart.substr(n == 0 ? 0 : nBody + 1);
            continue;
        }
        if (strFormat == "console")
        {
            strJoined += strPart;
            continue;
        }
        const std::string strOpen = "\"benchmarks\": [";
        const size_t nOpen = strPart.find(strOpen);
        const size_t nClose = strPart.rfind(']');
        if (nOpen == std::string::npos || nClose == std::string::npos || nClose < nOpen)
        {
            std::fprintf(stderr, "CashInBench: the part %s holds no runs\n", vParts[n].c_str());
            continue;
        }
        if (n == 0)
            strJoined = strPart.substr(0, nOpen + strOpen.size());
        std::string strRuns = strPart.substr(nOpen + strOpen.size(), nClose - nOpen - strOpen.size());
        while (!strRuns.empty() && std::isspace(static_cast<unsigned char>(strRuns.back())))
            strRuns.pop_back();
        if (!strRuns.empty())
            vRuns.push_back(strRuns);
    }
    if (strFormat != "csv" && strFormat != "console")
    {
        for (size_t n = 0; n < vRuns.size(); ++n)
            strJoined += (n == 0 ? "" : ",") + vRuns[n];
        strJoined += "\n  ]\n}\n";
    }
    std::ofstream out(strOut, std::ios::binary | std::ios::trunc);
    out << strJoined;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "CashInBench: cannot write %s\n", strOut.c_str());
        return false;
    }
    return true;
}

int CashInRunPath(const char* szSelf, int argc, char** argv, const std::string& strPath,
                  const std::vector<std::string>& vRows, const std::string& strPart)
{
    std::vector<std::string> vArgs;
    for (int i = 0; i < argc; ++i)
    {
        if (IsFilterArg(argv[i]))
            continue;
        vArgs.push_back(std::strncmp(argv[i], kOut, std::strlen(kOut)) == 0 ? kOut + strPart : argv[i]);
    }
    std::string strFilter;
    for (const std::string& strRow : vRows)
        strFilter += (strFilter.empty() ? "" : "|") + RegexLiteral(strRow);
    vArgs.push_back(std::string(kFilter) + "=^(" + strFilter + ")$");
    std::vector<char*> vArgv;
    for (std::string& strArg : vArgs)
        vArgv.push_back(&strArg[0]);
    vArgv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setenv(kPathRun, strPath.c_str(), 1);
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
        BenchRun::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        // Non-zero when a run stopped with an error (a tender that did not come, say).
        const int nExit = BenchRun::RunAndReport(CashInRatios());
        benchmark::Shutdown();
        // A path's lane runs to the process end (its threads are not stopped): the
        // process ends here with the run's code, without the destructors under them.
        std::fflush(nullptr);
        std::_Exit(nExit);
    }
    char szSelf[4096] = {};
    if (::readlink("/proc/self/exe", szSelf, sizeof szSelf - 1) <= 0)
    {
        std::perror("CashInBench: cannot find the program");
        return 1;
    }
    bool bListed = false;
    const auto vPaths = CashInPaths(szSelf, argc, argv, bListed);
    if (!bListed)
    {
        std::fprintf(stderr, "CashInBench: the rows could not be listed (is the filter a valid expression?)\n");
        return 1;
    }
    if (vPaths.empty())
    {
        std::fprintf(stderr, "CashInBench: no cash-in row matches\n");
        return 1;
    }
    const std::string strOut = ArgValue(argc, argv, kOut);
    std::vector<std::string> vParts;
    int nResult = 0;
    for (const auto& path : vPaths)
    {
        const std::string& strPath = path.first;
        const std::string strPart = strOut.empty() ? std::string() : strOut + "." + strPath + ".part";
        if (!strPart.empty())
            vParts.push_back(strPart);
        if (const int nPath = CashInRunPath(szSelf, argc, argv, strPath, path.second, strPart))
        {
            std::fprintf(stderr, "CashInBench: the path %s failed (exit %d)\n", strPath.c_str(), nPath);
            nResult = nPath;
        }
    }
    if (!strOut.empty() && !CashInJoinParts(strOut, ArgValue(argc, argv, kOutFormat), vParts))
        nResult = 1;
    return nResult;
}
