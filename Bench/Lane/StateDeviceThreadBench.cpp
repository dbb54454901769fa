// A state device thread against the state engine alone and against the bare worker call:
// - BoardPacketToDeviceWorker: a board packet posted to a state device thread (made by name
//   from the device library, its device the test device); the device's board filter names
//   the trigger and the action calls the device's worker function "Record" by name, which
//   logs; the time per item is one packet's latency from post to the worker's call;
// - DeviceWorkerDirectCall: the same worker function called directly on a device;
// - the state-engine benchmarks of Bench/StateEngineBench.cpp are built into this program
//   and run with it; its EventToAction is the plain client's event-to-action case.
// Run the three together: --benchmark_filter='BoardPacketToDeviceWorker|DeviceWorkerDirectCall|^EventToAction'.
#include <chrono>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "SystemFactoryConfig.h"
#include "TestDevice.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"

extern "C" ThreadBase* CreateNewTestThread();
std::map<std::string, std::string>& StateEngineBenchExtraConfigs();
void StateEngineBenchInstallConfigs();

namespace
{

const char kDeviceLists[] =
    "<ThreadChildList UniqueName=\"DeviceBenchRoot\"><ChildThread UniqueName=\"SDev\">"
    "<LibraryPath>wendral.dll</LibraryPath><ComponentClassFactory>CreateNewStateDeviceThread</ComponentClassFactory>"
    "<InitializeString>BenchStateDevice</InitializeString><SubSystemName>Bench</SubSystemName></ChildThread>"
    "</ThreadChildList>";

const char kDeviceConfig[] = "<DeviceConfig><DeviceEntry name=\"BenchStateDevice\">"
                             "<FactoryName>TestDeviceFactory</FactoryName>"
                             "<FactoryMethod>GetNewTestDevice</FactoryMethod>"
                             "<InitializeString>BenchDeviceTable~DoNotCache</InitializeString>"
                             "</DeviceEntry></DeviceConfig>";

const char kDeviceTable[] =
    "<StateProcessingRoot><StateTable Name=\"BenchDeviceTable\" ActionMap=\"BenchDeviceActions\" "
    "InitialState=\"Run\" TriggerFilterName=\"BenchDeviceFilters\"><State Name=\"Run\"><StateTriggers>"
    "<StateAction Trigger=\"BoardData\"><ActionItem Index=\"1\"><ActionRef>DevRecord</ActionRef><ActionData>"
    "<Data Name=\"Tag\"><Value>x</Value></Data></ActionData></ActionItem></StateAction>"
    "</StateTriggers></State></StateTable></StateProcessingRoot>";

const char kDeviceActions[] =
    "<StateActionDef><ActionMap><ActionHandler ActionID=\"DevRecord\"><ClassName>Root</ClassName>"
    "<Method>Record</Method><Parameters><Parameter Name=\"Tag\"><DataType>STRING</DataType></Parameter>"
    "</Parameters></ActionHandler></ActionMap><ClassFactory><Class><ClassName>Root</ClassName>"
    "<ClassFactoryName>ROOT_DEVICE</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>"
    "</ClassFactory></StateActionDef>";

// Both test factories: the state engine benchmarks' worker and the test device.
const char kDeviceBenchFactoryConfig[] =
    "<FactoryConfig><Factory name=\"RecordingFactory\"><LibraryPath>QuessaTestWorkers.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewRecordingFactory</ComponentClassFactory></Factory>"
    "<Factory name=\"TestDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewTestDeviceFactory</ComponentClassFactory></Factory></FactoryConfig>";

// One state device tree for the whole run, started on first use.
class DeviceBenchTree
{
public:
    DeviceBenchTree()
    {
        StateEngineBenchInstallConfigs();
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pRoot = CreateNewTestThread();
        m_pRoot->StartThread(nullptr, "", "DeviceBenchRoot", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pThread = m_pRoot->FindDecendentThreadByUniqueName("SDev");
    }

    ThreadBase* m_pThread = nullptr;

private:
    ThreadBase* m_pRoot = nullptr;
};

DeviceBenchTree& DeviceTree()
{
    static DeviceBenchTree tree;
    return tree;
}

DevicePacket* NewBoardPacket()
{
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(
        EventPacket::DEVICE_DATA_PACKET_ID, "Board");
    const unsigned char record[] = {1, 0x42, 0};
    pPacket->SetData(record, sizeof(record));
    return pPacket;
}

void BoardPacketToDeviceWorker(benchmark::State& state)
{
    DeviceBenchTree& tree = DeviceTree();
    // The table is loaded once the device has been initialised; it is read from its
    // document each time (the state-action cache is the state engine benchmarks' matter).
    DeviceLog::WaitFor("Initialize(BenchDeviceTable~DoNotCache)", std::chrono::seconds(10));
    for (auto _ : state)
    {
        state.PauseTiming();
        DeviceLog::Clear();
        DevicePacket* pPacket = NewBoardPacket();
        state.ResumeTiming();
        tree.m_pThread->PostMessage(pPacket, false);
        DeviceLog::WaitFor("Record(x)", std::chrono::seconds(10));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BoardPacketToDeviceWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

void DeviceWorkerDirectCall(benchmark::State& state)
{
    TestDevice device(nullptr, "Bench", "Direct");
    ParameterList params;
    params.Add(zelkString("x"), "Tag");
    long nCalls = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(device.Record(&params, false));
        if (++nCalls % 100000 == 0)
        {
            state.PauseTiming();
            DeviceLog::Clear();
            state.ResumeTiming();
        }
    }
    DeviceLog::Clear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DeviceWorkerDirectCall);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Keeps the test device library linked, so the factory map's name finds it loaded.
    delete CreateNewTestDeviceFactory();
    std::map<std::string, std::string>& extras = StateEngineBenchExtraConfigs();
    extras["LoadConfig"] = kDeviceLists;
    extras["DeviceConfig"] = kDeviceConfig;
    extras["BenchDeviceTable"] = kDeviceTable;
    extras["BenchDeviceActions"] = kDeviceActions;
    extras["BenchDeviceFilters"] = "<StateTriggerFilterDef><TriggerFilters/></StateTriggerFilterDef>";
    extras["FactoryConfig"] = kDeviceBenchFactoryConfig;
    extras["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
    CaptureSupport::SetEnableNormalCapture(false);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
