// How a benchmark program runs, so that its figures cannot lie:
// - it finds the build's libraries loaded by name as the tests do (the library folder on
//   the dynamic linker's search path), without LD_LIBRARY_PATH set by hand;
// - a benchmark that stops with SkipWithError (a wait that timed out, a path that did not
//   run) makes the program end non-zero, with the failures named on its last lines;
// - the ratios it exists for are printed with both sides: the median over the repetitions
//   of each side (per-iteration real time, or a counter), and their quotient. A side that
//   did not run is a failure too, unless a filter left it out on purpose.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <initializer_list>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace BenchRun
{

// Puts the build's library folder (LANE_BUILD_LIB_DIR, given by the build) on
// LD_LIBRARY_PATH after whatever is there, and runs the program again when it had to be
// added: the dynamic linker reads the variable only at start. A folder given first (an
// older build's libraries, say) still wins.
inline void UseBuildLibraries(char** argv)
{
#ifdef LANE_BUILD_LIB_DIR
    const char* szPath = std::getenv("LD_LIBRARY_PATH");
    std::string strPath = szPath != nullptr ? szPath : "";
    const std::string strDir = LANE_BUILD_LIB_DIR;
    if ((":" + strPath + ":").find(":" + strDir + ":") != std::string::npos)
        return;
    if (std::getenv("LANE_BENCH_REEXEC") != nullptr)
        return; // added once already; the linker's path is what it is
    strPath = strPath.empty() ? strDir : strPath + ":" + strDir;
    setenv("LD_LIBRARY_PATH", strPath.c_str(), 1);
    setenv("LANE_BENCH_REEXEC", "1", 1);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "cannot run again with the build's libraries: %s\n", std::strerror(errno));
    std::exit(2);
#else
    (void)argv;
#endif
}

// One ratio: the run named szSide against the run named szBase (names as the console shows
// them, without the aggregate suffix). szCounter empty: per-iteration real time; otherwise
// that counter of both runs.
struct Ratio
{
    std::string strSide;
    std::string strBase;
    std::string strCounter;
    // The base's counter when it is not strCounter.
    std::string strBaseCounter = std::string();
    // A goal the quotient should not pass (0: none): the line then says whether it holds
    // and by how much.
    double fGoal = 0;
    // A slope instead of a quotient when both are given: (side - strSideFrom) / (base -
    // strBaseFrom), the growth of each between two sizes of the same work.
    std::string strSideFrom = std::string();
    std::string strBaseFrom = std::string();
};

// The console's report, with each run's figures kept for the ratios and each error kept.
class Reporter : public benchmark::ConsoleReporter
{
public:
    Reporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
        {
            const std::string strName = run.run_name.str();
            if (run.error_occurred)
            {
                m_vErrors.push_back(strName + ": " + run.error_message);
                continue;
            }
            // With only the aggregates reported, the median stands for the repetitions.
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median")
                continue;
            Figures& figures = run.run_type == Run::RT_Iteration ? m_runs[strName] : m_medians[strName];
            figures.vRealSeconds.push_back(run.iterations > 0 ? run.real_accumulated_time /
                                                                    static_cast<double>(run.iterations)
                                                              : run.real_accumulated_time);
            for (const auto& counter : run.counters)
                figures.counters[counter.first].push_back(counter.second.value);
        }
        benchmark::ConsoleReporter::ReportRuns(reports);
    }

    // Prints the ratios and the failures; the program's exit code.
    int Finish(const std::vector<Ratio>& vRatios, bool bFiltered)
    {
        bool bMissing = false;
        if (!vRatios.empty())
            std::printf("\nmedians of the repetitions (side / base):\n");
        for (const Ratio& ratio : vRatios)
        {
            double fSide = 0;
            double fBase = 0;
            const bool bSide = Median(ratio.strSide, ratio.strCounter, fSide);
            const std::string& strBaseCounter = ratio.strBaseCounter.empty() ? ratio.strCounter : ratio.strBaseCounter;
            const bool bBase = Median(ratio.strBase, strBaseCounter, fBase);
            const char* szWhat = ratio.strCounter.empty() ? "us" : ratio.strCounter.c_str();
            const char* szBaseWhat = strBaseCounter.empty() ? "us" : strBaseCounter.c_str();
            const double fScale = ratio.strCounter.empty() ? 1e6 : 1;
            if (!bSide || !bBase)
            {
                if (!bFiltered)
                {
                    bMissing = true;
                    std::printf("  %s / %s: %s did not run\n", ratio.strSide.c_str(), ratio.strBase.c_str(),
                                bSide ? "the base" : "the side");
                }
                continue;
            }
            double fQuotient = fBase != 0 ? fSide / fBase : 0.0;
            if (!ratio.strSideFrom.empty() && !ratio.strBaseFrom.empty())
            {
                double fSideFrom = 0;
                double fBaseFrom = 0;
                if (!Median(ratio.strSideFrom, ratio.strCounter, fSideFrom) ||
                    !Median(ratio.strBaseFrom, strBaseCounter, fBaseFrom))
                {
                    if (!bFiltered)
                    {
                        bMissing = true;
                        std::printf("  (%s - %s) / (%s - %s): a side did not run\n", ratio.strSide.c_str(),
                                    ratio.strSideFrom.c_str(), ratio.strBase.c_str(), ratio.strBaseFrom.c_str());
                    }
                    continue;
                }
                fQuotient = fBase != fBaseFrom ? (fSide - fSideFrom) / (fBase - fBaseFrom) : 0.0;
                std::printf("  (%s %.3f - %s %.3f) %s / (%s %.3f - %s %.3f) %s = %.2f", ratio.strSide.c_str(),
                            fSide * fScale, ratio.strSideFrom.c_str(), fSideFrom * fScale, szWhat,
                            ratio.strBase.c_str(), fBase * fScale, ratio.strBaseFrom.c_str(), fBaseFrom * fScale,
                            szBaseWhat, fQuotient);
            }
            else
                std::printf("  %s %.3f %s / %s %.3f %s = %.2f", ratio.strSide.c_str(), fSide * fScale, szWhat,
                            ratio.strBase.c_str(), fBase * fScale, szBaseWhat, fQuotient);
            if (ratio.fGoal > 0)
                std::printf(" (goal <= %.2f: %s by %.1f %%)", ratio.fGoal, fQuotient <= ratio.fGoal ? "held" : "missed",
                            100.0 * std::fabs(ratio.fGoal - fQuotient) / ratio.fGoal);
            std::printf("\n");
        }
        std::fflush(stdout);
        for (const std::string& strError : m_vErrors)
            std::fprintf(stderr, "FAILED %s\n", strError.c_str());
        if (!m_vErrors.empty() || bMissing)
        {
            std::fprintf(stderr, "%zu benchmark run(s) failed%s\n", m_vErrors.size(),
                         bMissing ? ", and a ratio's side did not run" : "");
            return 1;
        }
        return 0;
    }

private:
    struct Figures
    {
        std::vector<double> vRealSeconds;
        std::map<std::string, std::vector<double>> counters;
    };

    bool Median(const std::string& strName, const std::string& strCounter, double& fValue)
    {
        auto it = m_runs.find(strName);
        const Figures* pFigures = it != m_runs.end() ? &it->second : nullptr;
        if (pFigures == nullptr)
        {
            auto median = m_medians.find(strName);
            if (median == m_medians.end())
                return false;
            pFigures = &median->second;
        }
        std::vector<double> v = pFigures->vRealSeconds;
        if (!strCounter.empty())
        {
            auto counter = pFigures->counters.find(strCounter);
            if (counter == pFigures->counters.end())
                return false;
            v = counter->second;
        }
        if (v.empty())
            return false;
        std::sort(v.begin(), v.end());
        fValue = v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        return true;
    }

    std::map<std::string, Figures> m_runs;
    std::map<std::string, Figures> m_medians;
    std::vector<std::string> m_vErrors;
};

// Whether the command line narrows the benchmarks run (then a missing side is not a fault).
inline bool Filtered()
{
    const std::string strFilter = benchmark::GetBenchmarkFilter();
    return !strFilter.empty() && strFilter != "." && strFilter != "all";
}

// Whether the command line only lists the benchmarks: nothing runs, so no side is missing.
// The library keeps the flag to itself, so it is read from the arguments before they go.
inline bool& Listing()
{
    static bool s_bListing = false;
    return s_bListing;
}

// The start of every main: the build's libraries, then the benchmark library's flags.
inline void Initialize(int* pArgc, char** argv)
{
    UseBuildLibraries(argv);
    for (int i = 1; i < *pArgc; ++i)
    {
        const std::string strArg = argv[i];
        const std::string strFlag = "--benchmark_list_tests";
        if (strArg.compare(0, strFlag.size(), strFlag) != 0)
            continue;
        const std::string strValue = strArg.size() > strFlag.size() + 1 ? strArg.substr(strFlag.size() + 1) : "";
        Listing() = strArg == strFlag ||
                    (strArg[strFlag.size()] == '=' && strValue != "false" && strValue != "0" && strValue != "no");
    }
    benchmark::Initialize(pArgc, argv);
}

// Runs the benchmarks the command line asks for through the reporter above; the exit code.
inline int RunAndReport(const std::vector<Ratio>& vRatios)
{
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.Finish(Listing() ? std::vector<Ratio>() : vRatios, Filtered());
}

// The same ratio of each argument suffix ("/64", "/real_time/threads:4", ...), side against base.
inline std::vector<Ratio> Ratios(const std::string& strSide, const std::string& strBase,
                                 const std::vector<std::string>& vSuffixes, const std::string& strCounter = "")
{
    std::vector<Ratio> vRatios;
    for (const std::string& strSuffix : vSuffixes)
        vRatios.push_back({strSide + strSuffix, strBase + strSuffix, strCounter});
    return vRatios;
}

// Several lists of ratios as one.
inline std::vector<Ratio> Join(std::initializer_list<std::vector<Ratio>> lists)
{
    std::vector<Ratio> vAll;
    for (const std::vector<Ratio>& v : lists)
        vAll.insert(vAll.end(), v.begin(), v.end());
    return vAll;
}

// A whole main for a program that needs no set-up around its runs: the flags, the runs and
// their ratios, the exit code.
inline int Main(int argc, char** argv, const std::vector<Ratio>& vRatios)
{
    Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int nExit = RunAndReport(vRatios);
    benchmark::Shutdown();
    return nExit;
}

} // namespace BenchRun
