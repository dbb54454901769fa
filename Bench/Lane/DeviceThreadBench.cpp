// A device thread against the bare framework thread hand-off: a status request posted
// through a proxy to a device thread (made by name from the device library, its test
// device from the test device library) and its "DEVICE_STATUS_UPDATE_PACKET_ID" back to
// the requesting thread, one round trip at a time:
// - DeviceStatusRoundTrip: round trips per second; the time per item is one round trip's
//   latency (request packet made, proxy, dispatch by device list, status document filled,
//   reply through the proxy to the requester);
// - the ThreadBase benchmarks of Bench/ThreadBaseBench.cpp are built into this program and
//   run with it; BM_HandOff_ThreadBase is the plain packet hand-off between two framework
//   threads, whose two hops make one round trip.
// Run both sides together: --benchmark_filter='HandOff_ThreadBase|DeviceStatus'.
#include <atomic>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "FrameworkBenchMain.h"

#include "CaptureSupport.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "DeviceControlPacket.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "SyncTools.h"
#include "SystemFactoryConfig.h"
#include "TestDevice.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "XMLDataWrapper.h"

extern "C" ThreadBase* CreateNewTestThread();
std::string ThreadBaseBenchLoadConfig();
std::vector<BenchRun::Ratio> ThreadBaseBenchRatios();

namespace
{

const int kRoundTripsPerIteration = 200;

// The device tree: "Dev" (the device thread) and "Asker" with its proxy "PAsk" for "Dev".
const char kDeviceTree[] =
    "<ThreadChildList UniqueName=\"DevTop\">"
    "<ChildThread UniqueName=\"Dev\"><LibraryPath>wendral.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewDeviceThread</ComponentClassFactory>"
    "<InitializeString>BenchDevice</InitializeString><SubSystemName>Bench</SubSystemName></ChildThread>"
    "<ChildThread UniqueName=\"Asker\"><LibraryPath>TorvikTestThreads.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewTestThread</ComponentClassFactory></ChildThread>"
    "</ThreadChildList><ThreadChildList UniqueName=\"Asker\">"
    "<ChildThread UniqueName=\"PAsk\"><LibraryPath>torvik.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewProxyThread</ComponentClassFactory>"
    "<InitializeString>Dev</InitializeString></ChildThread></ThreadChildList>";

const char kDeviceConfig[] = "<DeviceConfig><DeviceEntry name=\"BenchDevice\">"
                             "<FactoryName>TestDeviceFactory</FactoryName>"
                             "<FactoryMethod>GetNewTestDevice</FactoryMethod>"
                             "<InitializeString>Scanner=Scanner1</InitializeString>"
                             "</DeviceEntry></DeviceConfig>";

const char kFactoryConfig[] = "<FactoryConfig><Factory name=\"TestDeviceFactory\">"
                              "<LibraryPath>WendralTestDevices.dll</LibraryPath>"
                              "<ComponentClassFactory>CreateNewTestDeviceFactory</ComponentClassFactory>"
                              "</Factory></FactoryConfig>";

// Serves the thread benchmarks' load tree with the device tree added, the device
// configuration, the factory map and an empty capture configuration.
class DeviceBenchConfigLoader : public ConfigLoaderBase
{
public:
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return Text(sConfigName).empty() ? 0 : 1; }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override
    {
        return Text(sConfigName).empty() ? 0 : 1;
    }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int, XMLDataWrapper* pOutput, zelkString*) override
    {
        const std::string strText = Text(sConfigName);
        return pOutput != nullptr && !strText.empty() && pOutput->LoadFromXML(strText.c_str()) != 0;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }

private:
    static std::string Text(const zelkString& sConfigName)
    {
        if (sConfigName == "LoadConfig")
        {
            std::string strLoad = ThreadBaseBenchLoadConfig();
            return strLoad.insert(strLoad.rfind("</LoadConfig>"), kDeviceTree);
        }
        if (sConfigName == "DeviceConfig")
            return kDeviceConfig;
        if (sConfigName == "FactoryConfig")
            return kFactoryConfig;
        // No capture rules: the device's log lines are dropped, as on a quiet lane.
        if (sConfigName == "CaptureConfig")
            return "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        return std::string();
    }
};

DeviceControlPacket* NewStatusRequest()
{
    DeviceControlPacket* pRequest = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scanner", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Asker", false);
    pRequest->SetDeviceName("Scanner1");
    return pRequest;
}

void BM_DeviceStatusRoundTrip(benchmark::State& state)
{
    ThreadBase* pRoot = CreateNewTestThread();
    pRoot->StartThread(nullptr, "", "DevTop", "Bench", "LoadConfig");
    pRoot->WaitForAllThreadsCreated();
    RecordingThread* pAsker = dynamic_cast<RecordingThread*>(pRoot->FindDecendentThreadByUniqueName("Asker"));
    ThreadBase* pProxy = pRoot->FindDecendentThreadByUniqueName("PAsk");

    std::atomic<long> nLeft{0};
    ZelkQuor::SyncEvent done(TRUE, FALSE);
    pAsker->SetOnEvent([&](RecordingThread&, EventPacket& reply) {
        if (reply.GetPacketID() != DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID)
            return;
        if (--nLeft > 0)
            pProxy->PostMessage(NewStatusRequest(), false);
        else
            done.signal();
    });
    for (auto _ : state)
    {
        done.reset();
        nLeft = kRoundTripsPerIteration;
        pProxy->PostMessage(NewStatusRequest(), false);
        done.wait(30000);
        if (!done.tryWait())
        {
            state.SkipWithError("a status request or its answer was lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRoundTripsPerIteration);

    pRoot->StartShutdown(3000, true);
    delete pRoot;
}

} // namespace

BENCHMARK(BM_DeviceStatusRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The framework as the loader sets it up: factory pools, the XML engine, a configuration
// loader and the factory map; normal capture lines are off.
int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Keeps the test device library linked, so the factory map's name finds it loaded.
    delete CreateNewTestDeviceFactory();
    BenchFramework::Start(new DeviceBenchConfigLoader());

    // One round trip of the device against two hops between framework threads.
    std::vector<BenchRun::Ratio> vRatios = ThreadBaseBenchRatios();
    vRatios.push_back({"BM_DeviceStatusRoundTrip/real_time", "BM_HandOff_ThreadBase/real_time", ""});
    const int nExit = BenchRun::RunAndReport(vRatios);
    benchmark::Shutdown();

    BenchFramework::Stop();
    return nExit;
}
