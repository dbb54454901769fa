// The latency counters of the round-trip benchmarks: the median and the 99th percentile of
// the times taken, in microseconds, under an optional name prefix.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace BenchLatency
{

inline void ReportMedianAndP99(benchmark::State& state, std::vector<double>& vMicros, const std::string& strPrefix = "")
{
    if (vMicros.empty())
        return;
    std::sort(vMicros.begin(), vMicros.end());
    state.counters[strPrefix + "median_us"] = vMicros[vMicros.size() / 2];
    state.counters[strPrefix + "p99_us"] = vMicros[std::min(vMicros.size() - 1, vMicros.size() * 99 / 100)];
}

} // namespace BenchLatency
