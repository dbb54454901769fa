// Board packets through the security-module thread against the USB link alone, both on
// the simulated board, whose system port echoes a loopback (command 160) record:
// - SecMod_*: a device thread ("Dev", the board test device) sends the loopback through its
//   proxy to the security-module thread, which checks it and passes it to its USB link
//   child; the echo comes back through the link and the thread to the device;
// - Link_*: the link's parent (a test thread) sends the same loopback straight to the link
//   and gets the echo back.
// Throughput posts kPackets at once and is timed until every echo is back (packets per
// second); RoundTrip sends one at a time and reports the median and 99th percentile of the
// round trips (microseconds) as counters. The trees start before the clock runs; one link
// runs at a time (the link keeps one slot per device kind in the process).
// Run together: --benchmark_repetitions=5.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"
#include "BenchRun.h"

#include "LatencyReport.h"
#include "FrameworkBenchMain.h"

#include "BoardTestDevice.h"
#include "CaptureSupport.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "LinuxUsbThread.h"
#include "StructuralConfigLoader.h"
#include "SyncTools.h"
#include "SystemFactoryConfig.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "XMLDataWrapper.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

typedef std::chrono::steady_clock BenchClock;
const int kPackets = 100;
const char kLoopbackHex[] = "3031323334353637"; // "01234567"

std::string BenchChild(const char* szName, const char* szLibrary, const char* szCreator, const char* szInit)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           szInit + "</InitializeString><SubSystemName>Bench</SubSystemName></ChildThread>";
}

class SecModBenchConfigLoader : public ConfigLoaderBase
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
            return "<LoadConfig><ThreadChildList UniqueName=\"SmTop\">" +
                   BenchChild("SecMod", "wendral.dll", "CreateNewSecurityModuleThread", "") +
                   BenchChild("Dev", "wendral.dll", "CreateNewDeviceThread", "BoardDev") +
                   "</ThreadChildList><ThreadChildList UniqueName=\"SecMod\">" +
                   BenchChild("UsbLink", "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
                   "</ThreadChildList><ThreadChildList UniqueName=\"Dev\">" +
                   BenchChild("PSec", "torvik.dll", "CreateNewProxyThread", "SecMod") +
                   "</ThreadChildList><ThreadChildList UniqueName=\"LinkTop\">" +
                   BenchChild("Link", "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
                   "</ThreadChildList></LoadConfig>";
        if (sConfigName == "DeviceConfig")
            return "<DeviceConfig><DeviceEntry name=\"BoardDev\"><FactoryName>BoardTestDeviceFactory</FactoryName>"
                   "<FactoryMethod>GetNewBoardTestDevice</FactoryMethod><InitializeString></InitializeString>"
                   "</DeviceEntry></DeviceConfig>";
        if (sConfigName == "FactoryConfig")
            return "<FactoryConfig><Factory name=\"BoardTestDeviceFactory\"><LibraryPath>WendralTestDevices.dll"
                   "</LibraryPath><ComponentClassFactory>CreateNewBoardTestDeviceFactory</ComponentClassFactory>"
                   "</Factory></FactoryConfig>";
        if (sConfigName == "CaptureConfig")
            return "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        return std::string();
    }
};

// One tree on a freshly plugged-in board, connected before it is returned.
ThreadBase* StartBoardTree(const char* szRoot)
{
    UsbBoardSim::Reset();
    UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    ThreadBase* pRoot = CreateNewTestThread();
    pRoot->StartThread(nullptr, "", szRoot, "Bench", "LoadConfig");
    pRoot->WaitForAllThreadsCreated();
    return pRoot;
}

void StopBoardTree(ThreadBase* pRoot)
{
    pRoot->StartShutdown(3000, true);
    delete pRoot;
}

void Record(std::vector<double>& vMicros, BenchClock::time_point start)
{
    vMicros.push_back(std::chrono::duration<double, std::micro>(BenchClock::now() - start).count());
}

// ---- through the security-module thread ----

class SecModPath
{
public:
    SecModPath() : m_pRoot(StartBoardTree("SmTop"))
    {
        m_pDev = m_pRoot->FindDecendentThreadByUniqueName("Dev");
        // The link's six closes and the thread's own: connected and replayed.
        UsbBoardSim::WaitForWritten(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut, 12,
                                    std::chrono::seconds(10));
        Send();
        Wait(1);
    }
    ~SecModPath() { StopBoardTree(m_pRoot); }

    void Send()
    {
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "Board", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Bench", false);
        pPacket->SetDeviceName("Board1");
        pPacket->SetCommand((std::string("SEND 0 160 ") + kLoopbackHex).c_str());
        m_pDev->PostMessage(pPacket, false);
    }
    bool Wait(size_t nCount)
    {
        const bool bBack = BoardLog::WaitFor("Dev", "QUOR_EVENT_DEVICE_DATA", nCount, std::chrono::seconds(10));
        BoardLog::Clear();
        return bBack;
    }

private:
    ThreadBase* m_pRoot;
    ThreadBase* m_pDev;
};

void BM_SecMod_Throughput(benchmark::State& state)
{
    SecModPath path;
    for (auto _ : state)
    {
        for (int i = 0; i < kPackets; ++i)
            path.Send();
        if (!path.Wait(kPackets))
            state.SkipWithError("echoes missing");
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}

void BM_SecMod_RoundTrip(benchmark::State& state)
{
    SecModPath path;
    std::vector<double> vMicros;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        const BenchClock::time_point start = BenchClock::now();
        path.Send();
        if (!path.Wait(1))
            state.SkipWithError("echo missing");
        Record(vMicros, start);
    }
    state.SetItemsProcessed(state.iterations());
    BenchLatency::ReportMedianAndP99(state, vMicros);
}

// ---- the USB link alone ----

class LinkPath
{
public:
    LinkPath() : m_pRoot(StartBoardTree("LinkTop")), m_nBack(0), m_back(TRUE, FALSE)
    {
        m_pLink = m_pRoot->FindDecendentThreadByUniqueName("Link");
        static_cast<RecordingThread*>(m_pRoot)->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            if (packet.GetPacketID() != EventPacket::COMM_DATA_RECEIVED_PACKET_ID)
                return;
            if (--m_nBack <= 0)
                m_back.signal();
        });
        UsbBoardSim::WaitForWritten(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut, 6,
                                    std::chrono::seconds(10));
    }
    ~LinkPath()
    {
        static_cast<RecordingThread*>(m_pRoot)->SetOnEvent(nullptr);
        StopBoardTree(m_pRoot);
    }

    void Expect(long nCount)
    {
        m_back.reset();
        m_nBack = nCount;
    }
    void Send()
    {
        DevicePacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "LinkTop");
        DevicePacket::DataMsgStr msg;
        std::memset(&msg, 0, sizeof(msg));
        msg.DeviceCommand = 160;
        msg.DataLength = 8;
        std::memcpy(msg.DeviceData, "01234567", 8);
        pPacket->SetData(reinterpret_cast<const BYTE*>(&msg), DevicePacket::DATA_MSG_SIZE);
        m_pLink->PostMessage(pPacket, false);
    }
    bool Wait()
    {
        m_back.wait(10000);
        return m_nBack <= 0;
    }

private:
    ThreadBase* m_pRoot;
    ThreadBase* m_pLink;
    std::atomic<long> m_nBack;
    ZelkQuor::SyncEvent m_back;
};

void BM_Link_Throughput(benchmark::State& state)
{
    LinkPath path;
    for (auto _ : state)
    {
        path.Expect(kPackets);
        for (int i = 0; i < kPackets; ++i)
            path.Send();
        if (!path.Wait())
            state.SkipWithError("echoes missing");
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}

void BM_Link_RoundTrip(benchmark::State& state)
{
    LinkPath path;
    std::vector<double> vMicros;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        const BenchClock::time_point start = BenchClock::now();
        path.Expect(1);
        path.Send();
        if (!path.Wait())
            state.SkipWithError("echo missing");
        Record(vMicros, start);
    }
    state.SetItemsProcessed(state.iterations());
    BenchLatency::ReportMedianAndP99(state, vMicros);
}

} // namespace

BENCHMARK(BM_SecMod_Throughput)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Link_Throughput)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SecMod_RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Link_RoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (!BenchFramework::LibusbIsSimulated())
        return 1;
    // Keeps the test device library linked, so the factory map's name finds it loaded.
    delete CreateNewBoardTestDeviceFactory();
    LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
    waits.searchRetry = 50;
    waits.eventWait = 50;
    waits.workerWake = 50;
    waits.cleanupPause = 20;
    waits.idlePoll = 50;
    BenchFramework::Start(new SecModBenchConfigLoader());

    const int nExit = BenchRun::RunAndReport({{"BM_SecMod_Throughput/real_time", "BM_Link_Throughput/real_time", ""},
                                               {"BM_SecMod_RoundTrip/real_time", "BM_Link_RoundTrip/real_time", "median_us"},
                                               {"BM_SecMod_RoundTrip/real_time", "BM_Link_RoundTrip/real_time", "p99_us"}});
    benchmark::Shutdown();

    BenchFramework::Stop();
    return nExit;
}
