// The instructions of timed loops, read under callgrind (valgrind --tool=callgrind):
// BENCH_COUNTED_LOOP(state), put right before a benchmark's loop, zeroes the counts of every
// thread there and, at the end of the benchmark's function, dumps them as a part named
// "bench-window" and appends the run's iterations as a line to the file that
// BENCH_ITERATIONS_FILE names, one part and one line a run of the function. Instructions a
// request: the last run's part (the one the library reports, after its calibration runs
// have warmed what is made once) over its line. What comes before the loop (set-up) is never counted; what comes after it in
// the function once a run. Outside valgrind it does nothing. Span counts a part of each
// iteration instead (see there).
#pragma once

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

namespace BenchInstructions
{

class Window
{
public:
    explicit Window(benchmark::State& state) : m_state(state)
    {
        if (RUNNING_ON_VALGRIND)
            CALLGRIND_ZERO_STATS;
    }
    ~Window()
    {
        if (!RUNNING_ON_VALGRIND)
            return;
        CALLGRIND_DUMP_STATS_AT("bench-window");
        if (const char* szFile = std::getenv("BENCH_ITERATIONS_FILE"))
            if (std::FILE* pFile = std::fopen(szFile, "a"))
            {
                std::fprintf(pFile, "%lld\n", static_cast<long long>(m_state.iterations()));
                std::fclose(pFile);
            }
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    benchmark::State& m_state;
};

// For a benchmark whose iterations time only part of their work (a tree started and stopped
// around the timed part): Begin and End, around the timed part of each iteration, count it
// as a window of one iteration, so that the last window is the last iteration's timed part.
class Span
{
public:
    static void Begin()
    {
        if (RUNNING_ON_VALGRIND)
            CALLGRIND_ZERO_STATS;
    }
    static void End()
    {
        if (!RUNNING_ON_VALGRIND)
            return;
        CALLGRIND_DUMP_STATS_AT("bench-window");
        if (const char* szFile = std::getenv("BENCH_ITERATIONS_FILE"))
            if (std::FILE* pFile = std::fopen(szFile, "a"))
            {
                std::fprintf(pFile, "1\n");
                std::fclose(pFile);
            }
    }
};

} // namespace BenchInstructions

#define BENCH_INSTRUCTIONS_NAME2(a, b) a##b
#define BENCH_INSTRUCTIONS_NAME(a, b) BENCH_INSTRUCTIONS_NAME2(a, b)
#define BENCH_COUNTED_LOOP(state) BenchInstructions::Window BENCH_INSTRUCTIONS_NAME(instructionWindow, __LINE__)(state)
