// The coin recycler's path: a coin put into the simulated ccTalk recycler until its tender
// ("MultipleCashCollected", booked by the cash thread's table) reaches the requesting
// thread, against a bare write of the money-in request, its echo and the reply read
// straight from the pseudo-terminal of a second simulated recycler, in the same run (a port
// of its own, so the two sides may run in any order, also with random interleaving). The lane accepts coins as a lane does: it asks the recycler for the
// money-in total 200 ms after each answer, so a coin waits up to one such pause. One coin
// at a time; the median and the 99th percentile are reported as counters (microseconds).
// One tree serves the whole run: the timer thread and the cash device thread with the
// machine and the recycler, its comm thread on the simulator's pseudo-terminal, on a
// temporary lane tree (Bin the working folder).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Lane/CashLaneFolder.h"
#include "../CcTalkBareExchange.h"
#include "../../LatencyReport.h"
#include "CaptureSupport.h"
#include "CcTalkRecyclerSim.h"
#include "CoinRecycler/CoinRecyclerLane.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "TestThread.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TableValueLookup.h"
#include "TestCoinRecycler.h"
#include "TestDevice.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

using namespace std::chrono_literals;
typedef std::chrono::steady_clock CoinInBenchClock;

// The tender's packet ("MultipleCashCollected" is its command), the only one of its kind in
// this lane.
const char kCoinTender[] = "DEVICE_DATA_RECEIVED_PACKET_ID";
// The money-in request as the lane sends it, and the size of its echo and 4-byte reply.
const std::string kMoneyInRequest = CcTalkSim::Recycler::Frame(55, 1, 128, "");
const size_t kMoneyInExchangeBytes =
    kMoneyInRequest.size() + CcTalkSim::Recycler::Frame(1, 55, 0, std::string(4, '\0')).size();

// A simulated recycler on a pseudo-terminal of its own; lives to the process end.
CcTalkSim::Recycler* NewSimulatedRecycler(const char* szPort)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("cash-in-coins-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    return new CcTalkSim::Recycler(CcTalkSim::Identity(), (root / szPort).string());
}

// The lane's recycler.
CcTalkSim::Recycler& CoinDevice()
{
    static CcTalkSim::Recycler* pDevice = NewSimulatedRecycler("ttyCoins");
    return *pDevice;
}

// The bare exchange's: a port of its own, so that, in whatever order the benchmarks run, the
// bare side never reads what the lane's comm thread waits for (or the other way round).
CcTalkSim::Recycler& BareCoinDevice()
{
    static CcTalkSim::Recycler* pDevice = NewSimulatedRecycler("ttyBareCoins");
    return *pDevice;
}

class CoinLaneTree
{
public:
    CoinLaneTree()
    {
        delete CreateNewTestCoinRecyclerFactory();
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        CaptureSupport::SetEnableNormalCapture(false);
        m_root = BenchCashLane::MakeFolder("cash-in-coin-lane");
        std::map<std::string, std::string> texts =
            CoinRecyclerLane::Texts(CoinDevice().PortPath(), "", {kCoinTender}, "Top");
        texts["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(texts));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        DeviceLog::Clear();
        ShortWaitCoinRecycler::AcceptCoins(true);
        m_pRoot = CreateNewTestThread();
        if (RecordingThread* pRecording = dynamic_cast<RecordingThread*>(m_pRoot))
            pRecording->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
                if (std::string(packet.GetPacketID().c_str()) != std::string("BOOKED-") + kCoinTender)
                    return;
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_nTenders;
                m_lastTender = CoinInBenchClock::now();
                m_booked.notify_all();
            });
        m_pRoot->StartThread(nullptr, "", "Top", "Top", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        // The lane asks for the money-in total once its start-up is done.
        m_bReady = CoinDevice().WaitForHeader(128, 30s);
    }

    bool Ready() const { return m_bReady; }

    int Tenders()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nTenders;
    }
    // The time the tender reached the root; false when it did not come in time.
    bool WaitForTender(int nCount, CoinInBenchClock::time_point& reached)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_booked.wait_for(lock, 20s, [&] { return m_nTenders >= nCount; }))
            return false;
        reached = m_lastTender;
        return true;
    }

private:
    std::filesystem::path m_root;
    ThreadBase* m_pRoot = nullptr;
    bool m_bReady = false;
    std::mutex m_lock;
    std::condition_variable m_booked;
    int m_nTenders = 0;
    CoinInBenchClock::time_point m_lastTender;
};

CoinLaneTree& CoinTree()
{
    static CoinLaneTree* pTree = new CoinLaneTree(); // lives to the process end
    return *pTree;
}

// The money-in request written straight to the bare side's port, its echo and reply read back.
void CoinRecyclerBareMoneyInExchange(benchmark::State& state)
{
    std::vector<double> vMicros =
        CcTalkBare::TimeExchanges(state, BareCoinDevice().PortPath(), kMoneyInRequest, kMoneyInExchangeBytes);
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(CoinRecyclerBareMoneyInExchange)->Name("CoinRecycler_BareMoneyInExchange")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void CoinRecyclerCoinInToCashCollected(benchmark::State& state)
{
    CoinLaneTree& tree = CoinTree();
    if (!tree.Ready())
    {
        state.SkipWithError("the recycler did not start");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const int nTenders = tree.Tenders();
        const auto start = CoinInBenchClock::now();
        CoinDevice().InsertCoin("GB020A");
        CoinInBenchClock::time_point reached;
        if (!tree.WaitForTender(nTenders + 1, reached))
        {
            state.SkipWithError("no tender reached the requesting thread");
            break;
        }
        const std::chrono::duration<double> elapsed = reached - start;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
        DeviceLog::Clear();
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(CoinRecyclerCoinInToCashCollected)->Name("CoinRecycler_CoinInToCashCollected")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace
