// A scanned label from the simulated board until the "Scanner" event reaches the
// requesting thread, against a bare board round trip, both on the simulated board:
// - ScanToEvent: the board's scanner module sends a Magellan label on port 1; the USB link
//   and the security-module thread bring it to the board scanner/scale device ("Scan"),
//   which closes the scanner, tells the item handlers, expands the label into its item
//   identifier and sends the event to "App" through App's proxy;
// - BoardRoundTrip: the link's parent sends a system loopback (command 160) straight to the
//   link and gets the echo back.
// Each iteration is one label or one loopback; the median and 99th percentile of the
// times (microseconds) are counters. The trees start before the clock runs; one link runs
// at a time (the link keeps one slot per device kind in the process).
// Run together: --benchmark_repetitions=5. A start-up step, a label or an echo that does not
// come within 10 s stops the benchmark with an error.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "FrameworkBenchMain.h"
#include "LatencyReport.h"

#include "../../Source/Framework/Wendral/Tests/SecurityModule/RepositoryBaseTemplate.h"
#include "CaptureSupport.h"
#include "ConfigOptions.h"
#include "ConfigTracker.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "LinuxUsbThread.h"
#include "StructuralConfigLoader.h"
#include "SyncTools.h"
#include "SystemFactoryConfig.h"
#include "TestThread.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "XMLDataWrapper.h"

// The configuration documents are built as strings, and main hands them to the framework before
// either benchmark runs. Each benchmark then starts its own thread tree from a root name in the
// shared LoadConfig document, waits until the simulated board has seen the start-up writes, and
// times one action per iteration. An EventCounter links the two sides: the benchmark arms it,
// triggers the action and sleeps until the hooked thread's callback has counted the event. A
// counter must be destroyed before its tree is stopped, and the tree must be stopped on the error
// paths too. The collected times become counters that main compares next to the plain times.
extern "C" ThreadBase* CreateNewTestThread();

namespace
{

typedef std::chrono::steady_clock ScanClock;

// The arguments go into the XML unescaped, so they must not contain markup characters. A thread's
// own children are not nested here; they come from a separate ThreadChildList that carries the
// thread's name.
std::string ScanChild(const char* szName, const char* szLibrary, const char* szCreator, const char* szInit)
{
    return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>" + szLibrary +
           "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
           szInit + "</InitializeString><SubSystemName>Bench</SubSystemName></ChildThread>";
}

std::map<std::string, std::string> ScanConfigs()
{
    std::map<std::string, std::string> configs;
    // The lists are joined by name: ScanTop starts SecMod, and the list named SecMod gives it
    // UsbLink. A renamed thread therefore needs its list and the proxies' initialize strings
    // (SecMod, Scan) changed too. ScanTop and LinkTop share the document because one loader serves
    // both benchmarks.
    configs["LoadConfig"] =
        "<LoadConfig><ThreadChildList UniqueName=\"ScanTop\">" +
        ScanChild("Clock", "torvik.dll", "CreateNewTimerThread", "") +
        ScanChild("SecMod", "wendral.dll", "CreateNewSecurityModuleThread", "") +
        ScanChild("Scan", "wendral.dll", "CreateNewDeviceThread", "BoardScanner") +
        ScanChild("App", "TorvikTestThreads.dll", "CreateNewTestThread", "") +
        "</ThreadChildList><ThreadChildList UniqueName=\"SecMod\">" +
        ScanChild("UsbLink", "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
        "</ThreadChildList><ThreadChildList UniqueName=\"Scan\">" +
        ScanChild("PSec", "torvik.dll", "CreateNewProxyThread", "SecMod") +
        "</ThreadChildList><ThreadChildList UniqueName=\"App\">" +
        ScanChild("AppProxy", "torvik.dll", "CreateNewProxyThread", "Scan") +
        "</ThreadChildList><ThreadChildList UniqueName=\"LinkTop\">" +
        ScanChild("Link", "torvik.dll", "CreateNewLinuxUsbThread", "Board") + "</ThreadChildList></LoadConfig>";
    configs["DeviceConfig"] = "<DeviceConfig><DeviceEntry name=\"BoardScanner\"><FactoryName>WendralFactory"
                              "</FactoryName><FactoryMethod>GetNewScannerScaleDevice</FactoryMethod></DeviceEntry>"
                              "</DeviceConfig>";
    configs["FactoryConfig"] = "<FactoryConfig/>";
    configs["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
    configs["BarcodeDataIdentifier"] = RepositoryConfig::ReadFile(LANE_CONFIG_DIR, "Lane/BarcodeDataIdentifier.xml");
    const std::map<std::string, std::string> options = {{"ScannerScaleType", "MAGELLAN"},
                                                        {"HandScannerType", "NONE"},
                                                        {"ScannerTemporaryDisableTimeout", "600000"}};
    std::string strDefs, strView;
    // Each option yields a stored definition and a view entry pointing to it, made in one pass so
    // that no lookup lacks its target. ScannerScaleType, for example, gives the definition
    // StoreScannerScaleType with default MAGELLAN, and the view option ScannerScaleType refers to
    // that name.
    for (const auto& option : options)
    {
        strDefs += "<ConfigDef Name='Store" + option.first + "'><Type>string</Type><DefaultValue>" + option.second +
                   "</DefaultValue></ConfigDef>";
        strView += "<ConfigOption Name='" + option.first + "'><ReferenceLookup>Store" + option.first +
                   "</ReferenceLookup></ConfigOption>";
    }
    configs["ConfigurationDefinition"] = "<ConfigDefRoot><ConfigurationDefinition>" + strDefs +
                                         "</ConfigurationDefinition><ConfigurationViews><ConfigView "
                                         "Name='ScannerScaleDevice'>" +
                                         strView + "</ConfigView></ConfigurationViews></ConfigDefRoot>";
    return configs;
}

// The board is attached before any thread exists that could look for it. On return the threads are
// created, so lookups by name work, but the board may not be connected yet; callers wait for its
// writes as well. The caller owns the root and ends it with StopScanTree.
ThreadBase* StartScanTree(const char* szRoot)
{
    UsbBoardSim::Reset();
    UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    ThreadBase* pRoot = CreateNewTestThread();
    pRoot->StartThread(nullptr, "", szRoot, "Bench", "LoadConfig");
    pRoot->WaitForAllThreadsCreated();
    return pRoot;
}

// Shutdown comes before the delete. Afterwards the root and the thread pointers looked up through
// it must not be used.
void StopScanTree(ThreadBase* pRoot)
{
    pRoot->StartShutdown(3000, true);
    delete pRoot;
}

// Makes a new packet for each request; callers post it and neither reuse nor free it.
DeviceControlPacket* AppRequest(const char* szId)
{
    DeviceControlPacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetDeviceControlPacket("Scanner", szId, "App", false);
    pPacket->SetDeviceName("Scanner");
    return pPacket;
}

// A thread's events of one kind, counted with a wake-up for the waiter.
class EventCounter
{
public:
    // The cast is unchecked, so the thread must be one made by CreateNewTestThread.
    EventCounter(ThreadBase* pThread, const char* szId) : m_pThread(static_cast<RecordingThread*>(pThread)), m_wake(TRUE, FALSE)
    {
        const std::string strId(szId);
        // The handler keeps this object's address, so the counter must stay in place while hooked.
        // The id is captured as a copy and does not depend on the caller's pointer.
        m_pThread->SetOnEvent([this, strId](RecordingThread&, EventPacket& packet) {
            if (packet.GetPacketID() != strId)
                return;
            // After Expect(2) the first event leaves 1 and wakes nobody; the second leaves 0 and
            // signals. Further events take the count below zero and signal again, which still
            // counts as done.
            if (--m_nLeft <= 0)
                m_wake.signal();
        });
    }
    ~EventCounter() { m_pThread->SetOnEvent(nullptr); }
    // Call this before triggering the action: arming later could wipe out a signal already raised
    // and overwrite the count.
    void Expect(long nCount)
    {
        m_wake.reset();
        m_nLeft = nCount;
    }
    // The answer comes from the count, not from how the wait ended, so a timeout shows up as
    // events still outstanding.
    bool Wait()
    {
        m_wake.wait(10000);
        return m_nLeft <= 0;
    }

private:
    RecordingThread* m_pThread;
    std::atomic<long> m_nLeft{0};
    ZelkQuor::SyncEvent m_wake;
};

void BM_ScanToEvent(benchmark::State& state)
{
    ThreadBase* pRoot = StartScanTree("ScanTop");
    ThreadBase* pAppProxy = pRoot->FindDecendentThreadByUniqueName("AppProxy");
    ThreadBase* pApp = pRoot->FindDecendentThreadByUniqueName("App");
    bool bReady = pAppProxy != nullptr && pApp != nullptr;
    if (bReady)
    {
        // This counter must be gone before the one for data events is made, because its destructor
        // clears App's hook whichever counter set it.
        EventCounter status(pApp, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID);
        bReady = UsbBoardSim::WaitForScannerCommands(1, std::chrono::seconds(10)); // the connection's disable
        status.Expect(1);
        pAppProxy->PostMessage(AppRequest(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID), false);
        // The wait stands to the left of && so that it runs even after an earlier failure, while
        // bReady still keeps that failure.
        bReady = status.Wait() && bReady;
        pAppProxy->PostMessage(AppRequest(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID), false);
        // The count includes the connection's disable, so 2 means the enable has reached the
        // board. Without this wait the first label could be sent to a scanner not yet enabled.
        bReady = UsbBoardSim::WaitForScannerCommands(2, std::chrono::seconds(10)) && bReady;
    }
    if (!bReady)
    {
        state.SkipWithError("the scanner did not start (tree, status or enable)");
        StopScanTree(pRoot);
        return;
    }
    // From the 'A' on, this is the UPC-A scan A036000291452. Its check digit holds: 3 x
    // (0+6+0+2+1+5) = 42, plus 3+0+0+9+4 = 16, makes 58, and 2 more reaches 60.
    const std::vector<uint8_t> label = {'0', '8', 'A', '0', '3', '6', '0', '0', '0', '2', '9', '1', '4', '5', '2'};
    std::vector<double> vMicros;
    {
        // Gone before the tree: it unhooks itself from App.
        EventCounter events(pRoot->FindDecendentThreadByUniqueName("App"),
                            DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID);
        for (auto _ : state)
        {
            // Armed before the label is sent, since the event arrives on another thread and may
            // come at once. The clock starts afterwards, so arming is not in the sample.
            events.Expect(1);
            const ScanClock::time_point start = ScanClock::now();
            UsbBoardSim::ScannerSends(1, label);
            if (!events.Wait())
            {
                // Leaving here records no time for the lost label, and the code after the loop
                // still stops the tree.
                state.SkipWithError("scanner event missing after 10 s");
                break;
            }
            vMicros.push_back(std::chrono::duration<double, std::micro>(ScanClock::now() - start).count());
        }
    }
    state.SetItemsProcessed(state.iterations());
    BenchLatency::ReportMedianAndP99(state, vMicros);
    StopScanTree(pRoot);
}

void BM_BoardRoundTrip(benchmark::State& state)
{
    ThreadBase* pRoot = StartScanTree("LinkTop");
    ThreadBase* pLink = pRoot->FindDecendentThreadByUniqueName("Link");
    // A missing link fails at once, without the 10 s wait. Six writes are the link's own closes on
    // connecting; no security-module thread adds its own in this tree.
    if (pLink == nullptr || !UsbBoardSim::WaitForWritten(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut,
                                                         6, std::chrono::seconds(10)))
    {
        state.SkipWithError("the board link did not start");
        StopScanTree(pRoot);
        return;
    }
    std::vector<double> vMicros;
    {
        // Hooks the root itself, because the link hands received data to its parent.
        EventCounter echoes(pRoot, EventPacket::COMM_DATA_RECEIVED_PACKET_ID);
        for (auto _ : state)
        {
            echoes.Expect(1);
            const ScanClock::time_point start = ScanClock::now();
            // The packet is built after the clock starts, so its construction is part of the
            // sample, unlike the label above, which is prepared once.
            DevicePacket* pPacket =
                ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "LinkTop");
            DevicePacket::DataMsgStr msg;
            // The whole fixed-size record is sent though only 13 data bytes are filled; clearing
            // it keeps stray stack contents out of the rest.
            std::memset(&msg, 0, sizeof(msg));
            msg.DeviceCommand = 160;
            msg.DataLength = 13;
            std::memcpy(msg.DeviceData, "0036000291452", 13);
            pPacket->SetData(reinterpret_cast<const BYTE*>(&msg), DevicePacket::DATA_MSG_SIZE);
            pLink->PostMessage(pPacket, false);
            if (!echoes.Wait())
            {
                state.SkipWithError("echo missing after 10 s");
                break;
            }
            vMicros.push_back(std::chrono::duration<double, std::micro>(ScanClock::now() - start).count());
        }
    }
    state.SetItemsProcessed(state.iterations());
    BenchLatency::ReportMedianAndP99(state, vMicros);
    StopScanTree(pRoot);
}

} // namespace

// The work happens on other threads, so this thread's CPU time would miss most of it. UseRealTime
// also adds "/real_time" to the name, which the ratio table in main must match.
BENCHMARK(BM_ScanToEvent)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BoardRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (!BenchFramework::LibusbIsSimulated())
        return 1;
    // These waits are shared by the whole process and are set before the first link thread starts.
    LinuxUsbThread::Waits& waits = LinuxUsbThread::s_Waits;
    waits.searchRetry = 50;
    waits.eventWait = 50;
    waits.workerWake = 50;
    waits.cleanupPause = 20;
    waits.idlePoll = 50;
    const std::string strTransformers = RepositoryConfig::RegisterBaseTemplate(LANE_CONFIG_DIR, true);
    BenchFramework::Start(new TextConfigLoader(ScanConfigs()));
    XMLDataWrapper::GetDocumentManager()->LoadTransformConfigurations();
    // The unique_ptr owns the options until Initialize is through; release then passes them on,
    // and ReleaseSystemConfigOptions at the end is the counterpart.
    std::unique_ptr<ConfigOptions> pStore(new ConfigOptions());
    pStore->Initialize("BaseConfigDef", nullptr);
    Torvik::SetSystemConfigOptions(pStore.release());

    // The same pair is compared twice, by benchmark time and by the median_us counter, which a few
    // slow iterations hardly move.
    const int nExit = BenchRun::RunAndReport(
        {{"BM_ScanToEvent/real_time", "BM_BoardRoundTrip/real_time", ""},
         {"BM_ScanToEvent/real_time", "BM_BoardRoundTrip/real_time", "median_us"}});
    benchmark::Shutdown();

    // The exit code is kept until the options, the framework and the temporary transformer file
    // have been cleared away, in that order.
    Torvik::ReleaseSystemConfigOptions();
    BenchFramework::Stop();
    if (!strTransformers.empty())
        std::remove(strTransformers.c_str());
    return nExit;
}
