// One cash booking: the cash machine's UpdateTotals (a collect and a dispense, five
// amounts, saved once as a group) against the same five writes to the same container,
// each saved on its own as auto-persist does without a group. "PersistedCashData" is a
// real container saved to a file in a temporary folder; both sides run in one run.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "FactoryBase.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

namespace fs = std::filesystem;

// The cash thread, never started: its persisted container is the benchmark's.
class TotalsThread : public StateDeviceThread
{
public:
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (std::string(szName) == "PersistedCashData")
            return m_pStore;
        return StateDeviceThread::GetContainer(szName, bCreate);
    }
    DataStorageContainer* m_pStore = nullptr;
};

struct TotalsSetup
{
    TotalsSetup()
    {
        folder = fs::temp_directory_path() / ("CashTotalsBench." + std::to_string(::getpid()));
        fs::create_directories(folder);
        file = folder / "PersistedCashData.xml";
        std::ofstream(file) << "<PersistedCashData><CashTotalsReport><CashEscrowData><EscrowAmount>0</EscrowAmount>"
                               "</CashEscrowData></CashTotalsReport></PersistedCashData>";
        pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        pStore->Load(file.c_str());
        pStore->SetAutoPersist(true);
        thread.m_pStore = pStore.get();
        pManager.reset(new CashDeviceManager(&thread, "Bench", "Cash"));
    }
    ~TotalsSetup()
    {
        pManager.reset();
        pStore.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    fs::path folder;
    fs::path file;
    TotalsThread thread;
    std::unique_ptr<DataStorageContainer> pStore;
    std::unique_ptr<CashDeviceManager> pManager;
};

void UpdateTotalsGroupedSave(benchmark::State& state)
{
    TotalsSetup setup;
    for (auto _ : state)
    {
        if (!setup.pManager->UpdateTotals(150, 80))
        {
            state.SkipWithError("booking failed");
            return;
        }
    }
}
BENCHMARK(UpdateTotalsGroupedSave)->Unit(benchmark::kMicrosecond);

// The same reads and five writes, each write saved by itself.
void SameWritesEachSaved(benchmark::State& state)
{
    TotalsSetup setup;
    DataStorageContainer& store = *setup.pStore;
    const char* const kPaths[] = {"//PersistedCashData/CashTotalsReport/Total/AmountCollected",
                                  "//PersistedCashData/CashTotalsReport/CurrentTransaction/AmountCollected",
                                  "//PersistedCashData/CashTotalsReport/CashEscrowData/EscrowAmount",
                                  "//PersistedCashData/CashTotalsReport/Total/AmountDispensed",
                                  "//PersistedCashData/CashTotalsReport/CurrentTransaction/AmountDispensed"};
    const long kAdd[] = {150, 150, -150, 80, 80};
    for (auto _ : state)
    {
        for (int i = 0; i < 5; ++i)
        {
            const long lValue = SupportFunc::GetLongValue(store.GetStrDataContent(kPaths[i])) + kAdd[i];
            if (!store.SetStrDataContent(kPaths[i], SupportFunc::GetStrValue(static_cast<LONG>(lValue)).c_str()))
            {
                state.SkipWithError("write failed");
                return;
            }
        }
    }
}
BENCHMARK(SameWritesEachSaved)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    CaptureSupport::SetEnableNormalCapture(false);
    const int nExit = BenchRun::RunAndReport({{"UpdateTotalsGroupedSave", "SameWritesEachSaved", ""}});
    benchmark::Shutdown();
    // The framework's singletons stay to the process end, as in the other cash benchmark.
    std::_Exit(nExit);
}
