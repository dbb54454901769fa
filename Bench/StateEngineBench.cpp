// The state engine's event-to-action latency and throughput:
// - EventToAction: a packet posted from the benchmark thread to a client started through
//   the thread load tree; its action calls the recording worker, which signals back. The
//   median and 99th centile of the round trip are reported as counters;
// - DirectCall and InvokeMethodByName: the same worker method called directly, and by name
//   through InvokeMethod, as the baselines of one call;
// - EventsPerSecond: events whose pass runs 1, 10 or 50 action items;
// - FilteredEventToAction: EventToAction for a packet whose trigger the trigger filter
//   finds in the third of three tests, after property and XPath tests, against the
//   packet id taken as it is in EventToAction.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ConfigTracker.h"
#include "FactoryBase.h"
#include "ParameterList.h"
#include "RecordingWorker.h"
#include "StateProcessingClient.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TestThread.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

const int kItemCounts[] = {1, 10, 50};

std::string Items(int nCount)
{
    std::string strXML;
    for (int i = 1; i <= nCount; ++i)
        strXML += "<ActionItem Index=\"" + std::to_string(i) +
                  "\"><ActionRef>Rec</ActionRef><ActionData><Data Name=\"Tag\"><Value>x</Value></Data></ActionData>"
                  "</ActionItem>";
    return strXML;
}

std::string Table()
{
    std::string strXML = "<StateProcessingRoot><StateTable Name=\"BenchTable\" ActionMap=\"BenchActions\" "
                         "InitialState=\"Run\" TriggerFilterName=\"BenchFilters\"><State Name=\"Run\"><StateTriggers>";
    strXML += "<StateAction Trigger=\"Filtered\">" + Items(1) + "</StateAction>";
    for (int nCount : kItemCounts)
        strXML += "<StateAction Trigger=\"ITEMS" + std::to_string(nCount) + "\">" + Items(nCount) + "</StateAction>";
    return strXML + "</StateTriggers></State></StateTable></StateProcessingRoot>";
}

const char kActions[] =
    "<StateActionDef><ActionMap><ActionHandler ActionID=\"Rec\"><ClassName>Recorder</ClassName><Method>Record</Method>"
    "<Parameters><Parameter Name=\"Tag\"><DataType>STRING</DataType></Parameter></Parameters></ActionHandler>"
    "</ActionMap><ClassFactory><Class><ClassName>Recorder</ClassName><ClassFactoryName>CreateRecordingWorker"
    "</ClassFactoryName><FactoryLoaderName>RecordingFactory</FactoryLoaderName></Class></ClassFactory></StateActionDef>";

// Three tests of the packet "SCAN": the first fails on a property, the second on its XPath
// test, the third names the trigger.
const char kFilters[] =
    "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID=\"SCAN\">"
    "<EventFilterTest Index=\"1\"><FilterPropertyTest Name=\"Kind\"><Value>coupon</Value></FilterPropertyTest>"
    "<TestFilter Index=\"1\"><TriggerResponse>Coupon</TriggerResponse></TestFilter></EventFilterTest>"
    "<EventFilterTest Index=\"2\"><FilterPropertyTest Name=\"Kind\" MatchType=\"EQUALS-IGNORECASE\"><Value>ITEM"
    "</Value></FilterPropertyTest><TestFilter Index=\"1\"><TestQuery>//Code</TestQuery><TestValue><Value>123</Value>"
    "</TestValue><TriggerResponse>Coupon</TriggerResponse></TestFilter></EventFilterTest>"
    "<EventFilterTest Index=\"3\"><FilterPropertyTest Name=\"Kind\" MatchType=\"EQUALS-IGNORECASE\"><Value>ITEM"
    "</Value></FilterPropertyTest><FilterPropertyTest Name=\"Count\" MatchType=\"NUMERICGT\"><Value>0</Value>"
    "</FilterPropertyTest><TestFilter Index=\"1\"><TestQuery>//Code</TestQuery><TestValue><Value>777</Value>"
    "</TestValue><TriggerResponse>Filtered</TriggerResponse></TestFilter></EventFilterTest>"
    "</EventPacketFilter></TriggerFilters></StateTriggerFilterDef>";

const char kLoadConfig[] =
    "<LoadConfig><ThreadChildList UniqueName=\"BenchRoot\"><ChildThread UniqueName=\"Client\">"
    "<LibraryPath>quessa.dll</LibraryPath><ComponentClassFactory>CreateNewStateProcessingClient</ComponentClassFactory>"
    "<InitializeString>BenchTable</InitializeString></ChildThread></ThreadChildList></LoadConfig>";

const char kFactoryConfig[] =
    "<FactoryConfig><Factory name=\"RecordingFactory\"><LibraryPath>QuessaTestWorkers.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewRecordingFactory</ComponentClassFactory></Factory></FactoryConfig>";

// One client tree for the whole run.
class BenchTree
{
public:
    BenchTree()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader({{"LoadConfig", kLoadConfig},
                                                                      {"BenchTable", Table()},
                                                                      {"BenchActions", kActions},
                                                                      {"BenchFilters", kFilters},
                                                                      {"FactoryConfig", kFactoryConfig}}));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pRoot = CreateNewTestThread();
        m_pRoot->StartThread(nullptr, "", "BenchRoot", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pClient = dynamic_cast<StateProcessingClient*>(m_pRoot->FindDecendentThreadByUniqueName("Client"));
    }

    // Posts one packet and waits until its pass has recorded nItems calls.
    void RoundTrip(const char* szId, size_t nItems)
    {
        RoundTrip(ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "Bench"), nItems);
    }
    void RoundTrip(EventPacket* pEvent, size_t nItems)
    {
        const size_t nBefore = RecordingLog::Entries().size();
        m_pClient->PostMessage(pEvent, false);
        RecordingLog::WaitForEntries(nBefore + nItems, std::chrono::seconds(10));
    }

    StateProcessingClient* m_pClient = nullptr;

private:
    ThreadBase* m_pRoot = nullptr;
};

BenchTree& Tree()
{
    static BenchTree tree;
    return tree;
}

void ReportCentiles(benchmark::State& state, std::vector<double>& vMicros)
{
    if (vMicros.empty())
        return;
    std::sort(vMicros.begin(), vMicros.end());
    state.counters["median_us"] = vMicros[vMicros.size() / 2];
    state.counters["p99_us"] = vMicros[std::min(vMicros.size() - 1, vMicros.size() * 99 / 100)];
}

void EventToAction(benchmark::State& state)
{
    BenchTree& tree = Tree();
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        RecordingLog::Clear();
        const auto start = std::chrono::steady_clock::now();
        tree.RoundTrip("ITEMS1", 1);
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportCentiles(state, vMicros);
}
BENCHMARK(EventToAction);

void FilteredEventToAction(benchmark::State& state)
{
    BenchTree& tree = Tree();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        state.PauseTiming();
        RecordingLog::Clear();
        EventPacket* pEvent =
            pFactory->GetNewXMLEventPacket("SCAN", "Bench", pFactory->GetNewXMLDataWrapper("<P><Code>777</Code></P>", false));
        pEvent->AddCustomProperty("Kind", "item");
        pEvent->AddCustomProperty("Count", "2");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        tree.RoundTrip(pEvent, 1);
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportCentiles(state, vMicros);
}
BENCHMARK(FilteredEventToAction);

// Times each call of the worker's "Record" made by call(worker, params).
template <class Call>
void TimeWorkerCalls(benchmark::State& state, Call call)
{
    RecordingWorker worker;
    ParameterList params;
    params.Add("x", "Tag");
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        RecordingLog::Clear();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(call(worker, params));
        vMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportCentiles(state, vMicros);
}

void DirectCall(benchmark::State& state)
{
    TimeWorkerCalls(state, [](RecordingWorker& worker, ParameterList& params) { return worker.Record(&params, false); });
}
BENCHMARK(DirectCall);

void InvokeMethodByName(benchmark::State& state)
{
    TimeWorkerCalls(state, [](RecordingWorker& worker, ParameterList& params) {
        return worker.InvokeMethod("Record", &params, false);
    });
}
BENCHMARK(InvokeMethodByName);

void EventsPerSecond(benchmark::State& state)
{
    BenchTree& tree = Tree();
    const std::string strId = "ITEMS" + std::to_string(state.range(0));
    for (auto _ : state)
    {
        RecordingLog::Clear();
        tree.RoundTrip(strId.c_str(), static_cast<size_t>(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EventsPerSecond)->Arg(1)->Arg(10)->Arg(50);

} // namespace

BENCHMARK_MAIN();
