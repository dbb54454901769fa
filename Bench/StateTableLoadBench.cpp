// Loading a state table by name (a base file of 500 states, 20 triggers each and 5 action
// items per trigger, then a feature file merged onto it) into the typed state table
// classes, against loading the same two files into XML documents alone. Both rows load
// the same bytes; read them as a ratio: the cost of the typed tree and of the merge.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ConfigLoaderBase.h"
#include "FactoryBase.h"
#include "StateProcessingRootType.h"
#include "StateTableType.h"
#include "StructuralConfigLoader.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

const int kStates = 500;
const int kTriggers = 20;
const int kItems = 5;

std::string BaseTable()
{
    std::string strXML = "<StateProcessingRoot Version=\"1\"><StateTable Name=\"T1\" InitialState=\"S0\">";
    for (int s = 0; s < kStates; ++s)
    {
        strXML += "<State Name=\"S" + std::to_string(s) + "\"><Doc>state</Doc><StateTriggers>";
        for (int t = 0; t < kTriggers; ++t)
        {
            strXML += "<StateAction Trigger=\"T" + std::to_string(t) + "\">";
            for (int i = 1; i <= kItems; ++i)
                strXML += "<ActionItem Index=\"" + std::to_string(i) + "\"><ActionRef>Act" + std::to_string(i) +
                          "</ActionRef><ActionData><Data Name=\"D\"><Value>v</Value></Data></ActionData>"
                          "<ActionResp><PostActionResp Result=\"0\"><ActionRef>Next</ActionRef></PostActionResp>"
                          "</ActionResp></ActionItem>";
            strXML += "</StateAction>";
        }
        strXML += "</StateTriggers></State>";
    }
    return strXML + "</StateTable></StateProcessingRoot>";
}

// A feature that adds one trigger to every tenth state.
std::string FeatureTable()
{
    std::string strXML = "<StateProcessingRoot FeatureID=\"Express\"><StateTable>";
    for (int s = 0; s < kStates; s += 10)
        strXML += "<State Name=\"S" + std::to_string(s) + "\"><StateTriggers><StateAction Trigger=\"Fast\">"
                  "<ActionItem Index=\"1\"><ActionRef>Hurry</ActionRef></ActionItem></StateAction></StateTriggers>"
                  "</State>";
    return strXML + "</StateTable></StateProcessingRoot>";
}

// Hands out the two files under the name "T1", base first.
class FileLoader : public ConfigLoaderBase
{
public:
    explicit FileLoader(std::vector<std::string> vPaths) : m_vPaths(std::move(vPaths)) {}

    int GetConfigLoadSourceLength(const zelkString&) override { return 1; }
    int GetConfigSourceLocationLength(const zelkString&, int) override { return static_cast<int>(m_vPaths.size()); }
    bool GetNextConfigPacket(const zelkString&, int, int nLocation, XMLDataWrapper* pOutput, zelkString*) override
    {
        return pOutput->Load(m_vPaths[static_cast<size_t>(nLocation)].c_str()) != FALSE;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    std::vector<std::string> m_vPaths;
};

// The XML engine, the two files in a folder of their own and the loader, for the whole program.
struct Setting
{
    Setting()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        char szFolder[] = "/tmp/state-table-bench-XXXXXX";
        folder = ::mkdtemp(szFolder);
        for (const auto& file : {std::make_pair("Base.xml", BaseTable()), std::make_pair("Feature.xml", FeatureTable())})
        {
            vPaths.push_back((folder / file.first).string());
            std::ofstream(vPaths.back()) << file.second;
        }
        StructuralConfigLoader::SetConfigLoader(new FileLoader(vPaths));
    }
    ~Setting()
    {
        StructuralConfigLoader::ReleaseStaticPointers();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::vector<std::string> vPaths;
};

Setting& TheSetting()
{
    static Setting setting;
    return setting;
}

void BM_LoadStateTableByName(benchmark::State& state)
{
    TheSetting();
    for (auto _ : state)
    {
        StateProcessingRootType root(false);
        root.InitializeConfig("T1", nullptr);
        if (!root.Valid() || root.GetStateTable() == nullptr || root.GetStateTable()->GetStateLength() != kStates)
            state.SkipWithError("the state table did not load");
        benchmark::DoNotOptimize(root.GetStateTable());
    }
}

void BM_LoadFilesIntoDocuments(benchmark::State& state)
{
    const Setting& setting = TheSetting();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    for (auto _ : state)
    {
        for (const std::string& strPath : setting.vPaths)
        {
            std::unique_ptr<XMLDataWrapper> pDocument(pFactory->GetNewXMLDataWrapper());
            if (!pDocument->Load(strPath.c_str()))
                state.SkipWithError("a file did not load");
            benchmark::DoNotOptimize(pDocument.get());
        }
    }
}

} // namespace

BENCHMARK(BM_LoadStateTableByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFilesIntoDocuments)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
