// A state device thread against the state engine alone and against the bare worker call:
// - BoardPacketToDeviceWorker: a board packet posted to a state device thread (made by name
//   from the device library, its device the test device); the device's board filter names
//   the trigger and the action calls the device's worker function "Record" by name, which
//   logs; the time per item is one packet's latency from post to the worker's call;
// - DeviceWorkerOnPlainThread: its bare side, the same packet handed to a plain thread
//   through a mutex and condition queue, which calls the same worker function directly on
//   a device, with the same wait for the call;
// - DeviceWorkerDirectCall: the worker function called directly, without a thread (the
//   cost of the call itself, not a side of a ratio);
// - the state-engine benchmarks of Bench/Framework/StateEngineBench.cpp are built into this
//   program and run with it; its EventToAction is the plain client's event-to-action case.
// Run the three together: --benchmark_filter='DeviceWorker|^EventToAction'.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"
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
void StateEngineBenchStop();
std::vector<BenchRun::Ratio> StateEngineBenchRatios();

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
        // The table is loaded once the device has been initialised; waited for here, as the
        // other benchmarks clear the device log.
        m_bStarted = m_pThread != nullptr &&
                     DeviceLog::WaitFor("Initialize(BenchDeviceTable~DoNotCache)", std::chrono::seconds(10));
    }

    ~DeviceBenchTree()
    {
        m_pRoot->StartShutdown(3000, true);
        delete m_pRoot;
    }

    ThreadBase* m_pThread = nullptr;
    bool m_bStarted = false;

private:
    ThreadBase* m_pRoot = nullptr;
};

DeviceBenchTree* g_pDeviceTree = nullptr;

DeviceBenchTree& DeviceTree()
{
    if (g_pDeviceTree == nullptr)
        g_pDeviceTree = new DeviceBenchTree();
    return *g_pDeviceTree;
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
    // The table is read from its document each time (the state-action cache is the state
    // engine benchmarks' matter).
    if (!tree.m_bStarted)
    {
        state.SkipWithError("the state device thread did not start");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        DeviceLog::Clear();
        DevicePacket* pPacket = NewBoardPacket();
        state.ResumeTiming();
        tree.m_pThread->PostMessage(pPacket, false);
        if (!DeviceLog::WaitFor("Record(x)", std::chrono::seconds(10)))
        {
            state.SkipWithError("the worker was not called within 10 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BoardPacketToDeviceWorker)->Unit(benchmark::kMicrosecond)->UseRealTime();

void DeviceWorkerOnPlainThread(benchmark::State& state)
{
    TestDevice device(nullptr, "Bench", "Plain");
    ParameterList params;
    params.Add(zelkString("x"), "Tag");
    std::mutex lock;
    std::condition_variable wake;
    std::deque<DevicePacket*> queue;
    bool bStop = false;
    std::thread worker([&] {
        for (;;)
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return bStop || !queue.empty(); });
            if (queue.empty())
                return;
            DevicePacket* pPacket = queue.front();
            queue.pop_front();
            guard.unlock();
            delete pPacket;
            device.Record(&params, false);
        }
    });
    for (auto _ : state)
    {
        state.PauseTiming();
        DeviceLog::Clear();
        DevicePacket* pPacket = NewBoardPacket();
        state.ResumeTiming();
        {
            std::lock_guard<std::mutex> guard(lock);
            queue.push_back(pPacket);
        }
        wake.notify_one();
        if (!DeviceLog::WaitFor("Record(x)", std::chrono::seconds(10)))
        {
            state.SkipWithError("the worker was not called within 10 s");
            break;
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        bStop = true;
    }
    wake.notify_one();
    worker.join();
    DeviceLog::Clear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DeviceWorkerOnPlainThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    BenchRun::Initialize(&argc, argv);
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
    std::vector<BenchRun::Ratio> vRatios = StateEngineBenchRatios();
    vRatios.insert(vRatios.begin(),
                   {{"BoardPacketToDeviceWorker/real_time", "DeviceWorkerOnPlainThread/real_time", ""},
                    {"BoardPacketToDeviceWorker/real_time", "EventToAction/real_time", ""}});
    const int nExit = BenchRun::RunAndReport(vRatios);
    benchmark::Shutdown();
    delete g_pDeviceTree;
    StateEngineBenchStop();
    return nExit;
}
