// Capture lines through the capture support into rolling capture files, against plain
// stand-ins:
// - Lines: one warning line per iteration through a two-rule capture configuration (both
//   rules match, so each line is two records) from 1 and 8 threads, each record flushed to
//   the file as the capture files do; against plain buffered writes of the same two
//   records per line into one std::ofstream under one std::mutex;
// - RolloverPass: one flush pass that closes every file and the rollover pass that opens
//   the next partial files.
// Runs in a fresh lane tree under the temporary folder, removed afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"
#include "BenchRun.h"

#include "CapturePacket.h"
#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "XMLDataWrapper.h"

namespace
{

const char kCaptureConfig[] =
    "<CaptureConfig><WriteBufferSize>1000000</WriteBufferSize><Files>"
    "<File><Name>Trace</Name><Output>..\\Capture\\Trace_%TRANSACTION%_%PARTIAL%.xml</Output>"
    "<MaxLines>200000</MaxLines></File></Files><Rules>"
    "<Rule><SubRule><IsKindOf>Base.Device</IsKindOf><Output>Trace</Output></SubRule></Rule>"
    "<Rule><SubRule><SubSystem>Bench</SubSystem><Output>Trace</Output></SubRule></Rule>"
    "</Rules></CaptureConfig>";

class TextConfigLoader : public ConfigLoaderBase
{
public:
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return Known(sConfigName); }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override { return Known(sConfigName); }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int, XMLDataWrapper* pOutput, zelkString*) override
    {
        if (pOutput == nullptr)
            return false;
        return pOutput->LoadFromXML(sConfigName == "CaptureConfig" ? kCaptureConfig : "<LoadConfig/>") != 0;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    static int Known(const zelkString& sName) { return sName == "CaptureConfig" || sName == "LoadConfig"; }
};

CaptureThread* g_pCapture = nullptr;

std::unique_ptr<CaptureSupport> NewSupport()
{
    std::unique_ptr<CaptureSupport> pSupport(new CaptureSupport(true));
    pSupport->SetClassName("Base.Device.Scanner");
    pSupport->SetSubSystemName("Bench");
    pSupport->SetUniqueName("Scanner");
    return pSupport;
}

void BM_Lines_CaptureSupport(benchmark::State& state)
{
    std::unique_ptr<CaptureSupport> pSupport = NewSupport();
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
        pSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "Item %d scanned",
                             static_cast<int>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

std::mutex g_plainLock;
std::ofstream g_plain;

void BM_Lines_PlainBufferedWrites(benchmark::State& state)
{
    std::unique_ptr<CaptureSupport> pSupport = NewSupport();
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        // The same two records the capture support builds, written without rules or flush.
        std::unique_ptr<CapturePacket> pPacket(pSupport->CreateNewCapturePacket(
            CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, zelkString("Item scanned")));
        const zelkString strRecord = CaptureSupport::BuildCaptureRecord(pPacket.get());
        std::lock_guard<std::mutex> guard(g_plainLock);
        g_plain << strRecord << '\n' << strRecord << '\n';
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RolloverPass(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_pCapture->FlushWritesPendingToFile(true, false);
        g_pCapture->ResetFilePointers(false);
    }
}

} // namespace

BENCHMARK(BM_Lines_CaptureSupport)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Lines_PlainBufferedWrites)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_RolloverPass)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    namespace fs = std::filesystem;
    std::string strTemplate = (fs::temp_directory_path() / "capture-bench-XXXXXX").string();
    if (::mkdtemp(strTemplate.data()) == nullptr)
        return 1;
    const fs::path root = strTemplate;
    for (const char* szFolder : {"Bin", "Config", "Capture"})
        fs::create_directory(root / szFolder);
    const fs::path oldFolder = fs::current_path();
    fs::current_path(root / "Bin");

    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader());
    g_plain.open((root / "Capture" / "Plain.txt").string());

    g_pCapture = new CaptureThread();
    g_pCapture->StartThread(nullptr, "CaptureConfig", "Capture", "Bench", "LoadConfig");
    g_pCapture->WaitForAllThreadsCreated();
    while (!CaptureThread::GetFilesStarted())
        std::this_thread::yield();

    const int nExit = BenchRun::RunAndReport(BenchRun::Ratios("BM_Lines_CaptureSupport", "BM_Lines_PlainBufferedWrites", {"/real_time/threads:1", "/real_time/threads:8"}));
    benchmark::Shutdown();

    g_pCapture->StartShutdown(3000, true);
    g_pCapture->WaitForAllThreadsDestroyed(10000);
    delete g_pCapture;
    g_plain.close();
    ConfigTracker::ReleaseConfigTracker();
    StructuralConfigLoader::ReleaseStaticPointers();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    fs::current_path(oldFolder);
    std::error_code error;
    fs::remove_all(root, error);
    return nExit;
}
