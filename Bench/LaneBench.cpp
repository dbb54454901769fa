// The mini lane on the simulated board (the tree of its real-thread tests: the item handler
// in "ItemHandlerThread", the board behind the security-module thread, the application a
// test thread through its proxy), median and 99th centile in one run:
// - scan to decision: the scan, security record and sale record from the application, the
//   scale stable right after the sale record, until "ITEM_VALID_MSG" reaches the
//   application;
// - weight to decision: the item sold before the timed region; from the scale's report to
//   "ITEM_VALID_MSG" at the application;
// - against a bare board round trip: an "ItemHandler" status request until its status update
//   reaches the application (the handler asks the board for its version, "Z2", and the
//   board answers "z2").
// - cold start: the tree made and started until the lane, opened, is out of its start-up
//   (EXIT_LANE_STARTUP), against the root tree alone (the timer thread) made and started;
//   each start ends with the tree stopped, outside the timed region.
// Each item weighs 10 g (records [5, 15]) on the growing base, so a few hundred items stay
// within the scale's short report. The lane is opened and a transaction started before
// anything is timed. The times include the tests' waits, which look through everything
// recorded so far (trace lines, the application's packets): they grow over a long run, so
// compare the repetitions, not only the aggregates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

// The fixture reads item log documents; the test program has this through its shared header.
#include "ItemHandlerLogDataType.h"
#include "Items/MiniLaneTreeFixture.h"
#include "LatencyReport.h"

namespace
{

using Clock = std::chrono::steady_clock;

class MiniLaneBench : public MiniLaneTreeTesting::MiniLaneTreeTest
{
public:
    void TestBody() override {}

    bool Start()
    {
        SetUp();
        // Supervision timers long enough never to fire between steps.
        m_options["NumNIBforGeneralItems"] = "1";
        m_options["NIBGeneralItemsAudio1"] = "300";
        StartMiniLane(0);
        if (::testing::Test::HasFailure())
            return false;
        OpenLane();
        if (::testing::Test::HasFailure())
            return false;
        StartTransaction();
        return !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }

    // The next item's id; its weight on top of the scale.
    std::string NextItem() { return "B" + std::to_string(++m_nItem); }
    int NextWeight() const { return m_nItem * 10; }

    void Sell(const std::string& strId)
    {
        Scan(strId);
        SecurityRecord(strId, {{5, 15}});
        SaleRecord(strId);
    }
    // False when the decision did not come.
    bool Weigh(size_t nValidBefore)
    {
        PutWeight(NextWeight());
        return WaitForApp("ITEM_VALID_MSG", nValidBefore + 1);
    }
    size_t Valid() { return AppCount("ITEM_VALID_MSG"); }

    // A status request of the handler until App has its status update; false without it.
    bool StatusRoundTrip()
    {
        const size_t nBefore = StatusUpdates();
        Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
        return MiniLaneTreeTesting::WaitUntil([&] { return StatusUpdates() > nBefore; }, kWait);
    }
    size_t StatusUpdates()
    {
        size_t nCount = 0;
        for (const MiniLaneTreeTesting::AppMessage& message : AppMessages())
            nCount += message.strId == DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID ? 1 : 0;
        return nCount;
    }
    bool Failed() { return ::testing::Test::HasFailure(); }

private:
    int m_nItem = 0;
};

MiniLaneBench* g_lane = nullptr;

// The lane for the item benchmarks, started by the first of them: the cold starts run
// first, each with a tree of its own.
MiniLaneBench* Lane()
{
    static MiniLaneBench* pLane = nullptr;
    if (pLane == nullptr)
    {
        pLane = new MiniLaneBench();
        if (!pLane->Start())
            std::fprintf(stderr, "the mini lane did not open\n");
        g_lane = pLane;
    }
    return pLane->Failed() ? nullptr : pLane;
}

// One tree started and stopped: the whole mini lane opened, or the root alone.
class ColdStartTree : public MiniLaneTreeTesting::MiniLaneTreeTest
{
public:
    void TestBody() override {}

    // The time to the lane out of its start-up; negative when it did not get there.
    double OpenLaneOnce()
    {
        SetUp();
        const auto start = std::chrono::steady_clock::now();
        StartMiniLane(0);
        if (!::testing::Test::HasFailure())
            OpenLane();
        const double fMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        const bool bOpened = !::testing::Test::HasFailure();
        TearDown();
        return bOpened ? fMicros : -1;
    }
    double RootAloneOnce()
    {
        SetUp();
        const auto start = std::chrono::steady_clock::now();
        ServeConfigs("<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                     Child("Clock", "torvik.dll", "CreateNewTimerThread", "") + "</ThreadChildList></LoadConfig>");
        const bool bStarted = !::testing::Test::HasFailure() && StartTreeAndWait() != nullptr;
        const double fMicros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        TearDown();
        return bStarted ? fMicros : -1;
    }
};

void ColdStarts(benchmark::State& state, bool bWholeLane)
{
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<ColdStartTree> pTree(new ColdStartTree());
        const double fMicros = bWholeLane ? pTree->OpenLaneOnce() : pTree->RootAloneOnce();
        pTree.reset();
        state.ResumeTiming();
        if (fMicros < 0)
        {
            state.SkipWithError("the tree did not start");
            break;
        }
        state.SetIterationTime(fMicros / 1e6);
        vMicros.push_back(fMicros);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
void BM_ColdStartToLaneOpen(benchmark::State& state)
{
    ColdStarts(state, true);
    state.SetLabel("tree start until the lane is out of its start-up");
}
BENCHMARK(BM_ColdStartToLaneOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
void BM_ColdStartRootAlone(benchmark::State& state)
{
    ColdStarts(state, false);
    state.SetLabel("root tree alone");
}
BENCHMARK(BM_ColdStartRootAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_ScanToDecision(benchmark::State& state)
{
    if (Lane() == nullptr)
    {
        state.SkipWithError("the mini lane did not open");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const std::string strId = g_lane->NextItem();
        const size_t nValid = g_lane->Valid();
        const Clock::time_point start = Clock::now();
        g_lane->Sell(strId);
        const bool bDecided = g_lane->Weigh(nValid);
        vMicros.push_back(MicrosSince(start));
        if (!bDecided || g_lane->Failed())
        {
            state.SkipWithError("no decision on the item");
            break;
        }
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
    state.SetLabel("scan, records and stable weight until ITEM_VALID_MSG");
}
BENCHMARK(BM_ScanToDecision)->Unit(benchmark::kMicrosecond)->Iterations(60)->UseRealTime();

void BM_WeightToDecision(benchmark::State& state)
{
    if (Lane() == nullptr)
    {
        state.SkipWithError("the mini lane did not open");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string strId = g_lane->NextItem();
        const size_t nValid = g_lane->Valid();
        g_lane->Sell(strId);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        const bool bDecided = g_lane->Weigh(nValid);
        vMicros.push_back(MicrosSince(start));
        if (!bDecided || g_lane->Failed())
        {
            state.SkipWithError("no decision on the item");
            break;
        }
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
    state.SetLabel("stable weight until ITEM_VALID_MSG");
}
BENCHMARK(BM_WeightToDecision)->Unit(benchmark::kMicrosecond)->Iterations(60)->UseRealTime();

void BM_BareBoardRoundTrip(benchmark::State& state)
{
    if (Lane() == nullptr)
    {
        state.SkipWithError("the mini lane did not open");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        const bool bAnswered = g_lane->StatusRoundTrip();
        vMicros.push_back(MicrosSince(start));
        if (!bAnswered)
        {
            state.SkipWithError("no status update");
            break;
        }
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
    state.SetLabel("ItemHandler status request answered by z2");
}
BENCHMARK(BM_BareBoardRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(60)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_lane != nullptr)
        g_lane->Stop();
    delete g_lane;
    g_lane = nullptr;
    return 0;
}
