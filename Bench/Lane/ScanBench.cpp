// The barcode data generation per scan against the bare check-digit validation of the same
// labels. GenerateBarcodeData runs each label of the sample lane's symbologies (UPC-A,
// EAN-13, EAN-8, UPC-E) through the "BarcodeDataIdentifier" document, cached by the
// configuration tracker before the timed loop, and builds and frees the item identifier and
// extra data documents; CheckDigitsOnly calls the same labels' check-digit validators (the
// UPC-E label's through its expansion) directly. Read the pair as a ratio: the difference
// is the cost of the configuration walk and the two documents. No capture thread runs and
// normal and debug capture are off, so the calls trace nothing.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "CaptureSupport.h"
#include "../../Source/Framework/Wendral/Tests/SecurityModule/RepositoryBaseTemplate.h"
#include "FactoryBase.h"
#include "ScanDataValidator.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"
#include "XMLDataWrapper.h"

namespace
{

// A scan as the scanner sends it, and its data and check digit for the bare validator.
struct BenchLabel
{
    const char* szScan;
    const char* szValidator;
    const char* szData;
    const char* szCheck;
};

const BenchLabel kLabels[] = {
    {"A036000291452", "ValidateUPCTypeAChecksum", "036000291452", "2"},
    {"F4006381333931", "ValidateLongEANChecksum", "4006381333931", "1"},
    {"FF96385074", "ValidateShortEANChecksum", "96385074", "4"},
    {"E06543217", "ValidateUPCTypeEChecksum", "0654321", "7"},
};

// The XML engine with the repository's base data template (a transformer configuration
// with absolute paths, in a temporary file), and the lane's barcode document served by name.
struct Environment
{
    Environment()
    {
        strTransformers = RepositoryConfig::RegisterBaseTemplate(LANE_CONFIG_DIR);
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        CaptureSupport::SetEnableNormalCapture(false);
        CaptureSupport::SetEnableDebugCapture(false);
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"CaptureConfig", "<CaptureConfig><Files/><Rules/></CaptureConfig>"},
            {"BarcodeDataIdentifier", RepositoryConfig::ReadFile(LANE_CONFIG_DIR, "Lane/BarcodeDataIdentifier.xml")}}));
    }
    ~Environment()
    {
        if (!strTransformers.empty())
            std::remove(strTransformers.c_str());
    }
    std::string strTransformers;
};

Environment& Env()
{
    static Environment environment;
    return environment;
}

void BM_GenerateBarcodeData(benchmark::State& state)
{
    Env();
    ScanDataValidator validator;
    std::vector<zelkString> scans;
    for (const BenchLabel& label : kLabels)
        scans.push_back(label.szScan);
    // The first call loads the document into the tracker; each label must make its item.
    for (const zelkString& strScan : scans)
    {
        XMLDataWrapper* pItem = nullptr;
        XMLDataWrapper* pExtra = nullptr;
        const bool bMade = validator.GenerateBarcodeData(strScan, pItem, pExtra, false);
        delete pItem;
        delete pExtra;
        if (!bMade)
        {
            state.SkipWithError(("no item identifier for " + std::string(strScan)).c_str());
            return;
        }
    }
    for (auto _ : state)
    {
        for (const zelkString& strScan : scans)
        {
            XMLDataWrapper* pItem = nullptr;
            XMLDataWrapper* pExtra = nullptr;
            benchmark::DoNotOptimize(validator.GenerateBarcodeData(strScan, pItem, pExtra, false));
            delete pItem;
            delete pExtra;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scans.size()));
}
BENCHMARK(BM_GenerateBarcodeData);

void BM_CheckDigitsOnly(benchmark::State& state)
{
    Env();
    ScanDataValidator validator;
    std::vector<std::vector<char>> data;
    std::vector<std::vector<char>> checks;
    for (const BenchLabel& label : kLabels)
    {
        data.emplace_back(label.szData, label.szData + std::string(label.szData).size() + 1);
        checks.emplace_back(label.szCheck, label.szCheck + std::string(label.szCheck).size() + 1);
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < data.size(); ++i)
            benchmark::DoNotOptimize(validator.CallValidator(kLabels[i].szValidator, data[i].data(), checks[i].data()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CheckDigitsOnly);

} // namespace

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, {{"BM_GenerateBarcodeData", "BM_CheckDigitsOnly", ""}});
}
