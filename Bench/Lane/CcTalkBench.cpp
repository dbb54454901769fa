// One ccTalk exchange of the coin recycler through the whole lane: a status request posted
// to the cash device thread, the recycler's queue, the comm thread with the exchange
// framer, the simulated recycler's echo and reply on a pseudo-terminal, back through the
// framer and the cash machine's routing until the recycler has processed the reply;
// against a bare write of the same request, its echo and the reply read straight from the
// pseudo-terminal of a second simulated recycler of the same kind, in the same run (the
// lane keeps its own port open once it has started). One exchange at a time; exchanges per second, the median and the 99th
// percentile of the round trips are reported as counters (microseconds).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "Lane/CashLaneFolder.h"
#include "CcTalkBareExchange.h"
#include "LatencyReport.h"
#include "CaptureSupport.h"
#include "CcTalkRecyclerSim.h"
#include "CoinRecycler/CoinRecyclerLane.h"
#include "FactoryBase.h"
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
typedef std::chrono::steady_clock CcTalkBenchClock;

// The activity register request as the lane sends it, with its checksum.
const std::string kActivityRequest = CcTalkSim::Recycler::Frame(55, 1, 123, "");
// Its echo and the two-byte reply.
const size_t kActivityExchangeBytes = kActivityRequest.size() + CcTalkSim::Recycler::Frame(1, 55, 0, "\0\0").size();

CcTalkSim::Recycler* NewDevice(const char* szPort)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("cctalk-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    return new CcTalkSim::Recycler(CcTalkSim::Identity(), (root / szPort).string());
}

// The lane's recycler.
CcTalkSim::Recycler& Device()
{
    static CcTalkSim::Recycler* pDevice = NewDevice("ttyCoins"); // lives to the process end
    return *pDevice;
}

// The bare side's own recycler: with repetitions interleaved the bare side also runs while
// the lane holds its port open, and two readers of one port take each other's replies.
CcTalkSim::Recycler& BareDevice()
{
    static CcTalkSim::Recycler* pDevice = NewDevice("ttyCoinsBare"); // lives to the process end
    return *pDevice;
}

void ReportRoundTrips(benchmark::State& state, std::vector<double>& vMicros)
{
    if (vMicros.empty())
        return;
    double dTotal = 0;
    for (double d : vMicros)
        dTotal += d;
    BenchLatency::ReportMedianAndP99(state, vMicros);
    state.counters["exchanges_per_s"] = dTotal > 0 ? vMicros.size() * 1e6 / dTotal : 0;
}

class CcTalkLane
{
public:
    CcTalkLane()
    {
        m_root = BenchCashLane::MakeFolder("cctalk-lane-bench");
        std::map<std::string, std::string> texts = CoinRecyclerLane::Texts(Device().PortPath(), "");
        texts["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(texts));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        DeviceLog::Clear();
        m_pRoot = CreateNewTestThread();
        m_pRoot->StartThread(nullptr, "", "Top", "Top", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pCash = m_pRoot->FindDecendentThreadByUniqueName("Cash");
        m_bReady = m_pCash != nullptr && StartedUp();
    }

    bool Ready() const { return m_bReady; }

    // One status request through the lane until the recycler processed a reply after the
    // last one counted: the recycler's own requests (its start-up, a poll while the bare side
    // runs between repetitions) move the count too, so the next number cannot be named.
    bool Exchange()
    {
        m_pCash->PostMessage(ThesselFactory::GetThesselFactory()->GetNewEventPacket("ASK-STATUS", "Bench"), false);
        long lNewest = 0;
        const bool bReplied = DeviceLog::WaitUntil(
            [this, &lNewest](const std::vector<std::string>& vEntries) {
                for (const std::string& strEntry : vEntries)
                {
                    if (strEntry.compare(0, 18, "CoinRecyclerReply(") == 0)
                        lNewest = std::max(lNewest, std::atol(strEntry.c_str() + 18));
                }
                return lNewest > m_lReplies;
            },
            10s);
        if (!bReplied)
            return false;
        m_lReplies = lNewest;
        return true;
    }

    long RepliesCounted() const { return m_lReplies; }

    // Between measured exchanges: the log is emptied, keeping the count.
    void Trim() { DeviceLog::Clear(); }

private:
    // The connect's own status request runs the start-up first.
    bool StartedUp()
    {
        const auto deadline = CcTalkBenchClock::now() + 30s;
        while (CcTalkBenchClock::now() < deadline)
        {
            for (const std::string& strEntry : DeviceLog::Entries())
            {
                if (strEntry.compare(0, 20, "CoinRecyclerStarted(") == 0)
                {
                    m_lReplies = 0;
                    for (const std::string& strOther : DeviceLog::Entries())
                        m_lReplies += strOther.compare(0, 18, "CoinRecyclerReply(") == 0 ? 1 : 0;
                    return true;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::filesystem::path m_root;
    ThreadBase* m_pRoot = nullptr;
    ThreadBase* m_pCash = nullptr;
    long m_lReplies = 0;
    bool m_bReady = false;
};

CcTalkLane& Lane()
{
    static CcTalkLane* pLane = new CcTalkLane(); // lives to the process end
    return *pLane;
}

// The same request written straight to the port, its echo and reply read back.
void BareWriteEchoAndRead(benchmark::State& state)
{
    std::vector<double> vMicros =
        CcTalkBare::TimeExchanges(state, BareDevice().PortPath(), kActivityRequest, kActivityExchangeBytes);
    ReportRoundTrips(state, vMicros);
}
BENCHMARK(BareWriteEchoAndRead)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void ExchangeThroughTheLane(benchmark::State& state)
{
    CcTalkLane& lane = Lane();
    if (!lane.Ready())
    {
        state.SkipWithError("the recycler did not start");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const auto start = CcTalkBenchClock::now();
        if (!lane.Exchange())
        {
            const std::string strError = "no reply to a status request within 10 s (the last reply counted: " +
                                         std::to_string(lane.RepliesCounted()) + ")";
            state.SkipWithError(strError.c_str());
            break;
        }
        const std::chrono::duration<double> elapsed = CcTalkBenchClock::now() - start;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
        lane.Trim();
    }
    ReportRoundTrips(state, vMicros);
}
BENCHMARK(ExchangeThroughTheLane)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    // Keeps the test device library linked, so the factory map's name finds it loaded.
    delete CreateNewTestCoinRecyclerFactory();
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    CaptureSupport::SetEnableNormalCapture(false);
    const int nExit = BenchRun::RunAndReport({{"ExchangeThroughTheLane/iterations:300/manual_time", "BareWriteEchoAndRead/iterations:300/manual_time", "median_us"},
                                               {"ExchangeThroughTheLane/iterations:300/manual_time", "BareWriteEchoAndRead/iterations:300/manual_time", "p99_us"}});
    benchmark::Shutdown();
    // The lane runs to the process end: its threads are not stopped.
    std::_Exit(nExit);
}
