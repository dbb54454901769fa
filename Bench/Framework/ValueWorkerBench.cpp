// The locale formatter of the value workers. ConvertDataIntToCurrency and GetCompoundTotal
// make a new formatter for every call; each runs here by name through the worker, against
// the same conversion or the same total done with one formatter made before the timed
// loop. Read each pair (Worker against ReusedFormatter) as a ratio: the difference is the
// cost of the per-call formatter, with the name lookup and parameter check of the call.
// The total runs over ten records of a storage container of a client thread that is not
// started; no capture thread runs, and the calls trace nothing at their default levels.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "ConfigTracker.h"
#include "DataStorageContainer.h"
#include "FactoryBase.h"
#include "ParameterList.h"
#include "StateProcessingClient.h"
#include "StructuralConfigLoader.h"
#include "SupportFunc.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"
#include "nls.h"

namespace
{

const int kRecords = 10;
const char kLocale[] = "0409";

// The XML engine, the factory pool, a capture configuration without files, and a client
// with its worker and basket, for the whole program.
struct Environment
{
    Environment()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"CaptureConfig", "<CaptureConfig><Files/><Rules/></CaptureConfig>"}}));
        pClient.reset(new StateProcessingClient());
        pClient->SetUniqueName("Bench");
        pWorker.reset(new UtilityWorkerBase(pClient.get(), "Bench", "Utility"));
        std::string strBasket = "<Basket>";
        for (int i = 1; i <= kRecords; ++i)
            strBasket += "<Item><Qty>" + std::to_string(i) + "</Qty><Price>12.35</Price></Item>";
        strBasket += "</Basket>";
        DataStorageContainer* pBasket = pClient->GetContainer("Basket", true);
        bReady = pBasket != nullptr && pBasket->LoadFromXML(strBasket.c_str());
    }
    ~Environment()
    {
        pWorker.reset();
        pClient.reset();
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    std::unique_ptr<StateProcessingClient> pClient;
    std::unique_ptr<UtilityWorkerBase> pWorker;
    bool bReady = false;
};

Environment* g_pEnvironment = nullptr;

void CurrencyParams(ParameterList& params)
{
    params.Add("123456", "Input");
    params.Add(kLocale, "LocaleID");
    params.Add(false, "UseSystemNumericFormat");
    params.Add(true, "DisplayThousandSeparator");
}

void TotalParams(ParameterList& params)
{
    params.Add("Basket", "ContainerName");
    params.Add("//Item", "XPathQuery");
    params.Add(false, "RootNode");
    params.Add("Qty", "SubQuery1");
    params.Add("Price", "SubQuery2");
    params.Add("DOUBLE", "DataType");
    params.Add("MULTIPLY", "Operation");
    params.Add(false, "ABS");
    params.Add(kLocale, "LocaleID");
    params.Add(false, "UseSystemNumericFormat");
}

// The reference: the same conversion with the formatter given.
zelkString IntToCurrency(CNLS& formatter, const char* szInput)
{
    return formatter.ToNumberString(SupportFunc::GetIntValue(szInput) / 100.0, 2, true);
}

// The reference: the same walk over the basket's records with the formatter given.
zelkString CompoundTotal(CNLS& formatter, StateProcessingClient& client)
{
    DataStorageContainer* pBasket = client.GetContainer("Basket", false);
    double dTotal = 0.0;
    if (pBasket == nullptr || !pBasket->LoadNodeList("//Item", TRUE))
        return zelkString();
    for (int i = 0; i < pBasket->GetNodeListlength(); ++i)
    {
        if (!pBasket->SetActiveNodeFromListItem(i) || !pBasket->CheckIfNodeExists("Qty", FALSE) ||
            !pBasket->CheckIfNodeExists("Price", FALSE))
            continue;
        dTotal += formatter.FromNumberString(pBasket->GetDataStr("Qty", FALSE).c_str()) *
                  formatter.FromNumberString(pBasket->GetDataStr("Price", FALSE).c_str());
    }
    return formatter.ToNumberString(dTotal, -1, true);
}

// Both sides must give the same text before either is timed.
bool SameAnswer(benchmark::State& state, const zelkString& strWorker, const zelkString& strReference)
{
    if (g_pEnvironment->bReady && !strWorker.empty() && strWorker == strReference)
        return true;
    state.SkipWithError(("the worker answered '" + std::string(strWorker.c_str()) + "', the reference '" +
                         strReference.c_str() + "'")
                            .c_str());
    return false;
}

std::unique_ptr<CNLS> NewFormatter()
{
    return std::unique_ptr<CNLS>(ThesselFactory::GetThesselFactory()->GetNewThreadCNLS(kLocale));
}

void BM_IntToCurrency_Worker(benchmark::State& state)
{
    UtilityWorkerBase& worker = *g_pEnvironment->pWorker;
    ParameterList params;
    CurrencyParams(params);
    {
        std::unique_ptr<CNLS> pFormatter = NewFormatter();
        if (!SameAnswer(state, worker.InvokePreProcessorMethod("ConvertDataIntToCurrency", &params, false),
                        IntToCurrency(*pFormatter, "123456")))
            return;
    }
    for (auto _ : state)
    {
        zelkString strResult = worker.InvokePreProcessorMethod("ConvertDataIntToCurrency", &params, false);
        benchmark::DoNotOptimize(strResult);
    }
}

void BM_IntToCurrency_ReusedFormatter(benchmark::State& state)
{
    std::unique_ptr<CNLS> pFormatter = NewFormatter();
    for (auto _ : state)
    {
        zelkString strResult = IntToCurrency(*pFormatter, "123456");
        benchmark::DoNotOptimize(strResult);
    }
}

void BM_CompoundTotal_Worker(benchmark::State& state)
{
    UtilityWorkerBase& worker = *g_pEnvironment->pWorker;
    ParameterList params;
    TotalParams(params);
    {
        std::unique_ptr<CNLS> pFormatter = NewFormatter();
        if (!SameAnswer(state, worker.InvokePreProcessorMethod("GetCompoundTotal", &params, false),
                        CompoundTotal(*pFormatter, *g_pEnvironment->pClient)))
            return;
    }
    for (auto _ : state)
    {
        zelkString strResult = worker.InvokePreProcessorMethod("GetCompoundTotal", &params, false);
        benchmark::DoNotOptimize(strResult);
    }
}

void BM_CompoundTotal_ReusedFormatter(benchmark::State& state)
{
    std::unique_ptr<CNLS> pFormatter = NewFormatter();
    StateProcessingClient& client = *g_pEnvironment->pClient;
    for (auto _ : state)
    {
        zelkString strResult = CompoundTotal(*pFormatter, client);
        benchmark::DoNotOptimize(strResult);
    }
}

} // namespace

BENCHMARK(BM_IntToCurrency_Worker);
BENCHMARK(BM_IntToCurrency_ReusedFormatter);
BENCHMARK(BM_CompoundTotal_Worker);
BENCHMARK(BM_CompoundTotal_ReusedFormatter);

int main(int argc, char** argv)
{
    Environment environment;
    g_pEnvironment = &environment;
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int nExit = BenchRun::RunAndReport({{"BM_IntToCurrency_Worker", "BM_IntToCurrency_ReusedFormatter", ""},
                                               {"BM_CompoundTotal_Worker", "BM_CompoundTotal_ReusedFormatter", ""}});
    benchmark::Shutdown();
    return nExit;
}
