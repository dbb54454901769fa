// Loading a state table by name (a base file of 500 states, 20 triggers each and 5 action
// items per trigger, then a feature file merged onto it) into the typed state table
// classes, against loading the same two files into XML documents alone. Both rows load
// the same bytes; read them as a ratio: the cost of the typed tree and of the merge.
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "ConfigFileBench.h"
#include "StateProcessingRootType.h"
#include "StateTableType.h"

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

typedef BenchConfigFiles::ConfigFiles Setting;

Setting& TheSetting()
{
    static Setting setting({{"Base.xml", BaseTable()}, {"Feature.xml", FeatureTable()}});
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
    BenchConfigFiles::LoadFilesAlone(state, TheSetting());
}

} // namespace

BENCHMARK(BM_LoadStateTableByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFilesIntoDocuments)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, {{"BM_LoadStateTableByName", "BM_LoadFilesIntoDocuments", ""}});
}
