// The instructions of timed loops, read under callgrind (valgrind --tool=callgrind):
// BENCH_COUNTED_LOOP(state), put right before a benchmark's loop, zeroes the counts of every
// thread there and, at the end of the benchmark's function, dumps them as a part named
// "bench-window" and adds the run's iterations to the count written to the file that
// BENCH_ITERATIONS_FILE names. Instructions a request: the "bench-window" parts' totals over
// that count. What comes before the loop (set-up) is never counted; what comes after it in
// the function once a run. Outside valgrind it does nothing.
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
        static long long s_nIterations = 0;
        s_nIterations += static_cast<long long>(m_state.iterations());
        if (const char* szFile = std::getenv("BENCH_ITERATIONS_FILE"))
            if (std::FILE* pFile = std::fopen(szFile, "w"))
            {
                std::fprintf(pFile, "%lld\n", s_nIterations);
                std::fclose(pFile);
            }
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    benchmark::State& m_state;
};

} // namespace BenchInstructions

#define BENCH_INSTRUCTIONS_NAME2(a, b) a##b
#define BENCH_INSTRUCTIONS_NAME(a, b) BENCH_INSTRUCTIONS_NAME2(a, b)
#define BENCH_COUNTED_LOOP(state) BenchInstructions::Window BENCH_INSTRUCTIONS_NAME(instructionWindow, __LINE__)(state)
