// zelkString::Format (heap buffer of 100 bytes, a second exact-size buffer when the text is
// longer) against snprintf into a fixed stack buffer. Read the two rows of one text length
// as a ratio.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "ZelkString.h"

namespace
{

// A text of about the given length: a number, a word and a padded tail.
const char* const kFormat = "Item %d of %s: %.*s";

std::string Tail(long nLength)
{
    return std::string(static_cast<size_t>(nLength), 't');
}

void BM_Format_zelkString(benchmark::State& state)
{
    const std::string strTail = Tail(state.range(0));
    zelkString strOut;
    for (auto _ : state)
    {
        strOut.Format(kFormat, 42, "basket", static_cast<int>(strTail.size()), strTail.c_str());
        benchmark::DoNotOptimize(strOut.data());
    }
    state.SetLabel(std::to_string(strOut.size()) + " chars");
}

void BM_Format_snprintf(benchmark::State& state)
{
    const std::string strTail = Tail(state.range(0));
    char szBuffer[1024];
    int n = 0;
    for (auto _ : state)
    {
        n = std::snprintf(szBuffer, sizeof(szBuffer), kFormat, 42, "basket", static_cast<int>(strTail.size()),
                          strTail.c_str());
        benchmark::DoNotOptimize(szBuffer);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(n) + " chars");
}

} // namespace

// 10: fits the first buffer; 150: needs the second, exact-size buffer; 900: long line.
BENCHMARK(BM_Format_zelkString)->Arg(10)->Arg(150)->Arg(900);
BENCHMARK(BM_Format_snprintf)->Arg(10)->Arg(150)->Arg(900);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, BenchRun::Ratios("BM_Format_zelkString", "BM_Format_snprintf", {"/10", "/150", "/900"}));
}
