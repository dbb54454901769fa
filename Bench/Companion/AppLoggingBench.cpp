// Lines per second into the note-recycler server's main log from 4 threads: the
// application log, which opens, appends to and closes its file for every line (so a line
// is in the file when the call returns), against one stream kept open under one mutex and
// flushed after each line. Both sides format the same prefix and time of day. Runs in a
// fresh installation tree under the temporary folder, removed afterwards.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "AppLogging.h"
#include "SupportFunc.h"

namespace
{

const char kLineText[] = "Adding Packet Input Queue : <BNRCommand><Command>RequestStatus</Command></BNRCommand>";

std::mutex g_streamLock;
FILE* g_pKeptOpenStream = nullptr;

void BM_AppLogging_FileOpenedPerLine(benchmark::State& state)
{
    AppLogging logging;
    for (auto _ : state)
        logging.LogMessageExt(kLineText, LogNormal, "src/BnrControl", 1234);
    state.SetItemsProcessed(state.iterations());
}

void BM_KeptOpenStream(benchmark::State& state)
{
    for (auto _ : state)
    {
        zelkString strLine;
        const zelkString strStamp = SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
        strLine.Format("%-20.20s::%4d::(%s)%s", "BnrControl", 1234, strStamp.substr(11).c_str(), kLineText);
        std::lock_guard<std::mutex> lock(g_streamLock);
        std::fputs(strLine.c_str(), g_pKeptOpenStream);
        std::fputc('\n', g_pKeptOpenStream);
        std::fflush(g_pKeptOpenStream);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_AppLogging_FileOpenedPerLine)->Threads(4)->UseRealTime();
BENCHMARK(BM_KeptOpenStream)->Threads(4)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("AppLoggingBench-" + std::to_string(::getpid()));
    for (const char* szFolder : {"Bin", "Capture", "Config", "Version"})
        std::filesystem::create_directories(root / szFolder);
    const std::filesystem::path former = std::filesystem::current_path();
    std::filesystem::current_path(root / "Bin");
    AppLogging().Initialize();
    g_pKeptOpenStream = std::fopen("../Capture/KeptOpen.0", "a");

    const int nExit = BenchRun::RunAndReport({{"BM_AppLogging_FileOpenedPerLine/real_time/threads:4", "BM_KeptOpenStream/real_time/threads:4", ""}});
    benchmark::Shutdown();

    std::fclose(g_pKeptOpenStream);
    std::filesystem::current_path(former);
    std::filesystem::remove_all(root);
    return nExit;
}
