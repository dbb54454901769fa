// Events through the full lane's item handler against the same packets handed to a device
// that does nothing, in the same run. One iteration is the lone tall item from scan to bag:
// the scan, security record and sale record commands, the stable weight and the four arch
// messages of the board (eight events through ProcessControlData and ProcessDeviceData,
// item security and motion control included). The lane runs on the recording device thread
// of the scenario tests, with their scripted validation support and served options (their
// trace lines are recorded, as in the tests). The packets are made before the timed region;
// between iterations, with the timing paused, the item is checked bagged, the recorded
// packets and lines are dropped and the next item's commands are made.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Items/FullLane/FullLaneScenarioLane.h"

namespace
{

// Each item gets its commands anew, with its own request id: the handler takes the
// records out of the packets it is given.
const std::vector<std::string> kItemCommands = {"scan ", "sec ", "pos "};
const std::vector<std::string> kLoneTallItemOnTheBoard = {"board s00000250" "00", "board aF1000000",
                                                          "board aF20300" "10", "board aR1000000", "board aR2030000"};

// Takes every packet and does nothing with it.
class IdleDevice : public ProbeDevice
{
public:
    explicit IdleDevice(DeviceThreadBase* pSource) : ProbeDevice(pSource, {}) {}
    bool ProcessDeviceData(DevicePacket*) override { return true; }
    bool ProcessControlData(DeviceControlPacket*) override { return true; }
    bool ProcessTimerData(TimerEventPacket*) override { return true; }
};

class FullLaneBench : public FullLaneScenario::ScenarioFrame
{
public:
    void TestBody() override {}

    bool Start()
    {
        SetUp();
        MakeLane();
        if (::testing::Test::HasFailure() || m_lane == nullptr)
            return false;
        m_packets.resize(kItemCommands.size());
        NextItem();
        for (const std::string& strLine : kLoneTallItemOnTheBoard)
            m_packets.push_back(ScriptPacket(strLine));
        m_idle.reset(new IdleDevice(&m_source));
        return true;
    }
    void Stop()
    {
        m_packets.clear();
        m_idle.reset();
        TearDown();
    }

    void NextItem()
    {
        const std::string strId = "A" + std::to_string(++m_nItem);
        for (size_t n = 0; n < kItemCommands.size(); ++n)
            m_packets[n] = ScriptPacket(kItemCommands[n] + strId);
    }

    void RunLane()
    {
        for (const std::unique_ptr<EventPacket>& pPacket : m_packets)
            Deliver(*m_lane, pPacket.get());
    }
    void RunIdle()
    {
        for (const std::unique_ptr<EventPacket>& pPacket : m_packets)
            benchmark::DoNotOptimize(Deliver(*m_idle, pPacket.get()));
    }

    // True when the last item reached the bagging area: one valid-item message and the lane
    // at rest. Drops what was recorded.
    bool ItemBagged()
    {
        const std::string strValid = " cmd=ITEM_VALID_MSG";
        int nValid = 0;
        for (const std::string& strLine : m_source.ControlLines())
            if (strLine.size() >= strValid.size() &&
                strLine.compare(strLine.size() - strValid.size(), strValid.size(), strValid) == 0)
                ++nValid;
        const bool bBagged = nValid == 1 &&
                             m_lane->Lane().State.Value() == FullLaneScenario::LaneState::NO_ACTIVE_ITEMS &&
                             m_lane->Lane().NumItems == 0;
        if (!bBagged)
            for (const std::string& strKey : m_source.ErrorKeys())
                std::fprintf(stderr, "device error %s\n", strKey.c_str());
        Drop();
        return bBagged;
    }
    void Drop()
    {
        m_source.Clear();
        m_lane->m_logs.clear();
        CaptureRecord::Get().Clear();
    }

    size_t Events() const { return m_packets.size(); }

private:
    std::vector<std::unique_ptr<EventPacket>> m_packets;
    std::unique_ptr<IdleDevice> m_idle;
    int m_nItem = 0;
};

FullLaneBench* g_fullLaneBench = nullptr;

void BM_FullLaneLoneItem(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_fullLaneBench->RunLane();
        state.PauseTiming();
        const bool bBagged = g_fullLaneBench->ItemBagged();
        g_fullLaneBench->NextItem();
        state.ResumeTiming();
        if (!bBagged)
        {
            state.SkipWithError("the item was not bagged");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g_fullLaneBench->Events()));
    state.SetLabel("events through the full lane");
}
BENCHMARK(BM_FullLaneLoneItem)->Unit(benchmark::kMicrosecond);

// The same pause as the lane's side, so both carry its cost.
void BM_IdleDeviceSamePackets(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_fullLaneBench->RunIdle();
        state.PauseTiming();
        g_fullLaneBench->Drop();
        g_fullLaneBench->NextItem();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * g_fullLaneBench->Events()));
    state.SetLabel("same packets to a device that does nothing");
}
BENCHMARK(BM_IdleDeviceSamePackets)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FullLaneBench lane;
    if (!lane.Start())
    {
        std::fprintf(stderr, "the full lane did not start\n");
        return 1;
    }
    g_fullLaneBench = &lane;
    // One item before anything is timed shows the script bags it.
    lane.RunLane();
    if (!lane.ItemBagged())
    {
        std::fprintf(stderr, "the lone item was not bagged\n");
        return 1;
    }
    lane.NextItem();
    const int nExit = BenchRun::RunAndReport({{"BM_FullLaneLoneItem", "BM_IdleDeviceSamePackets", ""}});
    benchmark::Shutdown();
    g_fullLaneBench = nullptr;
    lane.Stop();
    return nExit;
}
