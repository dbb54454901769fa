// A cash-port reply from the simulated board through the USB link, the security-module
// thread and the cash machine's intake (the grouped save of the persisted cash data and
// the acknowledgement included) until the acknowledgement reaches the board, against the
// bare USB loopback (command 160 on the system port) through the same link until its echo
// has been read, in the same run. One round trip at a time; the median and the 99th
// percentile are reported as counters (microseconds). One tree serves the whole run: the
// timer thread, the security-module thread with its link on the board, and the cash
// device thread with the machine, a coin acceptor and a proxy to the security-module
// thread, on a temporary lane tree (Bin the working folder).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "BenchInstructions.h"

#include "Lane/CashLaneFolder.h"
#include "LatencyReport.h"
#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "LinuxUsbThread.h"
#include "SecurityModule/CashBoardTree.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TableValueLookup.h"
#include "TestCashDevice.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "Torvik.h"
#include "UsbBoardSim.h"
#include "UsbDeviceIds.h"
#include "XMLDataWrapper.h"
#include "UsbBoardSimWaits.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

using namespace std::chrono_literals;
typedef std::chrono::steady_clock BenchClock;

class CashPortTree
{
public:
    CashPortTree()
    {
        m_root = BenchCashLane::MakeFolder("cash-port-bench", {{"SecurityModuleAvailable", "Yes"}});
        UsbBoardSim::ShortenWaits(LinuxUsbThread::s_Waits);
        UsbBoardSim::Reset();
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);

        std::map<std::string, std::string> texts = CashBoardTree::CashTexts({});
        texts["LoadConfig"] = "<LoadConfig><ThreadChildList UniqueName=\"Bench\">" + CashBoardTree::CashThreads("") +
                              "</ThreadChildList>" + CashBoardTree::CashLists("") + "</LoadConfig>";
        texts["FactoryConfig"] =
            "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
            "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewTestCashDeviceFactory</ComponentClassFactory></Factory></FactoryConfig>";
        texts["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(texts));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pRoot = CreateNewTestThread();
        m_pRoot->StartThread(nullptr, "", "Bench", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pLink = m_pRoot->FindDecendentThreadByUniqueName("UsbLink");
        m_bReady = WaitUntilPortOpen();
    }

    ThreadBase* Link() { return m_pLink; }
    bool Ready() const { return m_bReady; }

private:
    static bool WaitUntilPortOpen()
    {
        const auto deadline = BenchClock::now() + 20s;
        while (BenchClock::now() < deadline)
        {
            if (UsbBoardSim::Port(5).bOpen)
                return true;
            UsbBoardSim::WaitForWritten(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesOut,
                                        UsbBoardSim::Written(UsbDeviceIds::kBoardProductId,
                                                             UsbDeviceIds::kBoardDevicesOut)
                                                .size() +
                                            1,
                                        100ms);
        }
        return false;
    }

    std::filesystem::path m_root;
    ThreadBase* m_pRoot = nullptr;
    ThreadBase* m_pLink = nullptr;
    bool m_bReady = false;
};

CashPortTree& Tree()
{
    static CashPortTree* pTree = new CashPortTree(); // lives to the process end
    return *pTree;
}

void CashReplyToAcknowledgement(benchmark::State& state)
{
    CashPortTree& tree = Tree();
    if (!tree.Ready())
    {
        state.SkipWithError("the cash port did not open");
        return;
    }
    const std::vector<uint8_t> data{'E', 'V', 'T', '_', 'B'};
    std::vector<double> vMicros;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        const size_t nAcks = UsbBoardSim::CashAcks().size();
        const auto start = BenchClock::now();
        UsbBoardSim::CashReply('c', '1', data);
        if (!UsbBoardSim::WaitForCashAcks(nAcks + 1, 10s))
        {
            state.SkipWithError("no acknowledgement");
            return;
        }
        const std::chrono::duration<double> elapsed = BenchClock::now() - start;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(CashReplyToAcknowledgement)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void UsbLoopbackThroughTheLink(benchmark::State& state)
{
    CashPortTree& tree = Tree();
    if (!tree.Ready())
    {
        state.SkipWithError("the link did not connect");
        return;
    }
    std::vector<double> vMicros;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        DevicePacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Bench");
        DevicePacket::DataMsgStr msg = {};
        msg.DeviceAddress = 0;
        msg.DeviceCommand = 160;
        msg.DataLength = 4;
        std::copy_n("ping", 4, msg.DeviceData);
        pPacket->SetData(reinterpret_cast<const BYTE*>(&msg), DevicePacket::DATA_MSG_SIZE);
        const int nDone = UsbBoardSim::ReadsDone(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortIn);
        const auto start = BenchClock::now();
        tree.Link()->PostMessage(pPacket, false);
        if (!UsbBoardSim::WaitForReadsDone(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortIn,
                                           nDone + 1, 10s))
        {
            state.SkipWithError("no echo");
            return;
        }
        const std::chrono::duration<double> elapsed = BenchClock::now() - start;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(UsbLoopbackThroughTheLink)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

// The framework as the loader sets it up for the threads; normal capture lines are off.
int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    // Keeps the test device library linked, so the factory map's name finds it loaded.
    delete CreateNewTestCashDeviceFactory();
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    CaptureSupport::SetEnableNormalCapture(false);
    const int nExit = BenchRun::RunAndReport(BenchRun::Join({BenchRun::Ratios("CashReplyToAcknowledgement/iterations:300/manual_time", "UsbLoopbackThroughTheLink/iterations:300/manual_time", {""}),
                                               BenchRun::Ratios("CashReplyToAcknowledgement/iterations:300/manual_time", "UsbLoopbackThroughTheLink/iterations:300/manual_time", {""}, "median_us")}));
    benchmark::Shutdown();
    // The tree runs to the process end: its threads are not stopped.
    std::_Exit(nExit);
}
