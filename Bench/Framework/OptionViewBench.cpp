// Reading an option through an option view (the view's name looked up in its
// configuration view, then the store's definition, value and source under the store's
// locks, then the conversion) against reading the same option straight from the store by
// its store name, and against a std::map lookup under a mutex. From 1, 4 and 8 threads,
// each thread with a view of its own over the one shared store, as framework objects
// hold them. Read the rows of one thread count as ratios of calls per second.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "FactoryBase.h"
#include "OptionView.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"
#include "XMLDataWrapper.h"

namespace
{

const char* const kDefinitions =
    "<ConfigDefRoot><ConfigurationDefinition>"
    "<ConfigDef Name='StoreSpeed'><Type>string</Type><DefaultValue>fast</DefaultValue></ConfigDef>"
    "<ConfigDef Name='StoreCount'><Type>integer</Type><DefaultValue>42</DefaultValue></ConfigDef>"
    "<ConfigDef Name='StoreOther'><Type>string</Type><DefaultValue>x</DefaultValue></ConfigDef>"
    "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='Lane'>"
    "<ConfigOption Name='Speed'><ReferenceLookup>StoreSpeed</ReferenceLookup></ConfigOption>"
    "<ConfigOption Name='Count'><ReferenceLookup>StoreCount</ReferenceLookup></ConfigOption>"
    "</ConfigView></ConfigurationViews></ConfigDefRoot>";

// The XML engine, the factory pool, the tracker's definitions and the store, for the
// whole program.
struct Environment
{
    Environment()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        StructuralConfigLoader::SetConfigLoader(
            new TextConfigLoader(std::map<std::string, std::string>{{"ConfigurationDefinition", kDefinitions}}));
        pStore.reset(new ConfigOptions());
        bReady = pStore->Initialize("BaseConfigDef", nullptr);
        plain = {{"StoreSpeed", "fast"}, {"StoreCount", "42"}, {"StoreOther", "x"}};
    }
    ~Environment()
    {
        pStore.reset();
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    std::unique_ptr<ConfigOptions> pStore;
    bool bReady = false;
    std::mutex plainLock;
    std::map<std::string, std::string> plain;
};

Environment* g_pEnvironment = nullptr;

// A view of the thread's own, bound before the timed loop.
bool BindView(benchmark::State& state, OptionView& view)
{
    if (!g_pEnvironment->bReady || !view.Initialize("Lane", g_pEnvironment->pStore.get()))
    {
        state.SkipWithError("the option view does not bind");
        return false;
    }
    return true;
}

void BM_ViewGetOptionStr(benchmark::State& state)
{
    OptionView view;
    if (!BindView(state, view))
        return;
    const zelkString sName("Speed");
    for (auto _ : state)
    {
        zelkString sValue = view.GetOptionStr(sName);
        benchmark::DoNotOptimize(sValue.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ViewGetOptionInt(benchmark::State& state)
{
    OptionView view;
    if (!BindView(state, view))
        return;
    const zelkString sName("Count");
    for (auto _ : state)
        benchmark::DoNotOptimize(view.GetOptionInt(sName));
    state.SetItemsProcessed(state.iterations());
}

void BM_StoreGetStringValue(benchmark::State& state)
{
    ConfigOptions& store = *g_pEnvironment->pStore;
    const zelkString sName("StoreSpeed");
    for (auto _ : state)
    {
        zelkString sValue;
        zelkString sSource;
        benchmark::DoNotOptimize(store.GetStringValue(sName, sValue, sSource));
        benchmark::DoNotOptimize(sValue.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MutexMapLookup(benchmark::State& state)
{
    const std::string strName("StoreSpeed");
    for (auto _ : state)
    {
        std::string strValue;
        {
            std::lock_guard<std::mutex> lock(g_pEnvironment->plainLock);
            auto it = g_pEnvironment->plain.find(strName);
            if (it != g_pEnvironment->plain.end())
                strValue = it->second;
        }
        benchmark::DoNotOptimize(strValue.data());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_ViewGetOptionStr)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_ViewGetOptionInt)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_StoreGetStringValue)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
BENCHMARK(BM_MutexMapLookup)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

int main(int argc, char** argv)
{
    Environment environment;
    g_pEnvironment = &environment;
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int nExit = BenchRun::RunAndReport(BenchRun::Join({BenchRun::Ratios("BM_ViewGetOptionStr", "BM_MutexMapLookup", {"/real_time/threads:1", "/real_time/threads:4", "/real_time/threads:8"}),
                                               BenchRun::Ratios("BM_ViewGetOptionInt", "BM_MutexMapLookup", {"/real_time/threads:1", "/real_time/threads:4", "/real_time/threads:8"}),
                                               BenchRun::Ratios("BM_StoreGetStringValue", "BM_MutexMapLookup", {"/real_time/threads:1", "/real_time/threads:4", "/real_time/threads:8"})}));
    benchmark::Shutdown();
    return nExit;
}
