// The mini lane on the simulated board, median and 99th centile in one run. The tree is the
// one of the mini lane's real-thread tests (the item handler in "ItemHandlerThread", the
// board behind the security-module thread, the application a test thread "App" with its
// proxy "AppIH") plus the board scanner/scale device thread "ScannerScale" of the sample
// lane, whose scans reach the application's second test thread "AppScan":
// - scan to decision: a label sent by the board's scanner module; the application answers
//   the scan event at once with the scan, security and sale records, the scale reports the
//   item stable right after the lane handled the sale record; until "ITEM_VALID_MSG" reaches
//   the application;
// - weight to decision: the item scanned and sold before the timed region; from the scale's
//   report to "ITEM_VALID_MSG" at the application;
// - against a bare board round trip: an "ItemHandler" status request until its status update
//   reaches the application (the handler asks the board for its version, "Z2", and the
//   board answers "z2");
// - cold start: the tree made and started with the board plugged in, the lane opened at
//   once, until the application has the lane's first "READY_NEXT_ITEM_MSG", which it sends
//   as it passes EXIT_LANE_STARTUP; against the root tree alone (the timer thread) made and
//   started; each start ends with the tree stopped, outside the timed region. (The tree's
//   start waits for the master's port 6 as the tests do, looking every millisecond.)
// Each timed wait sleeps on a condition the application's threads signal when the awaited
// packet arrives, so an item costs the same early and late in the run. Each item weighs 10 g
// (records [5, 15]) on the growing base, so a few hundred items stay within the scale's
// short report. The lane is opened and a transaction started before anything is timed; at
// the end of the run the medians over every repetition are printed with their ratios to the
// bare round trip. A cold start runs with no other lane in the process: it stops the item
// benchmarks' lane, which the next of them starts again (outside the timed region). A step
// that does not come within 10 s stops its benchmark with an error, and the program ends
// non-zero.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Items/MiniLane/MiniLaneTreeFixture.h"
#include "BenchRun.h"
#include "LatencyReport.h"

namespace
{

using Clock = std::chrono::steady_clock;

// Packets of the application, counted by kind; a waiter sleeps until a count is reached.
class LaneBenchSignals
{
public:
    void Add(const std::string& strKind)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_counts[strKind];
        }
        m_changed.notify_all();
    }
    size_t Count(const std::string& strKind)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_counts[strKind];
    }
    // True once strKind was counted nCount times in all; false after kLimit without.
    bool WaitFor(const std::string& strKind, size_t nCount)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kLimit, [&] { return m_counts[strKind] >= nCount; });
    }

private:
    static constexpr std::chrono::seconds kLimit{10};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::string, size_t> m_counts;
};

// The kinds counted.
const char kDecided[] = "ITEM_VALID_MSG";
const char kValidated[] = "VALIDATED";
const char kReady[] = "READY_NEXT_ITEM_MSG";
const char kLaneStatus[] = "ItemHandler status";
const char kSold[] = "sale record handled";

// The mini lane with the board's scanner/scale device thread; the application answers each
// label with its records.
class MiniLaneBoardBench : public MiniLaneTreeTesting::MiniLaneTreeTest
{
public:
    void TestBody() override {}

    // The configuration of the tree.
    void Prepare()
    {
        SetUp();
        // Supervision timers long enough never to fire between steps.
        m_options["NumNIBforGeneralItems"] = "1";
        m_options["NIBGeneralItemsAudio1"] = "300";
        m_options["UsePOSWeightToValidateEmbeddedBarcodeItems"] = "false";
        // The lane starts with its board plugged in, so the USB link finds it at its first
        // search instead of one search period later.
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    }

    // The tree started, the application listening; false when something did not come.
    bool StartTree()
    {
        StartMiniLaneWithScanner(0);
        if (::testing::Test::HasFailure())
            return false;
        m_pAppIH = m_pRoot->FindDecendentThreadByUniqueName("AppIH");
        if (m_pAppIH == nullptr)
            return false;
        SetAppListener([this](const MiniLaneTreeTesting::AppMessage& message) { OnAppMessage(message); });
        return true;
    }

    // The tree started, the scanner enabled, the lane opened and a transaction started; from
    // then on AppScan answers each label.
    bool Start()
    {
        Prepare();
        if (!StartTree())
            return false;
        EnableScanner();
        RecordingThread* pAppScan = Find("AppScan");
        if (::testing::Test::HasFailure() || pAppScan == nullptr)
            return false;
        pAppScan->SetOnEvent([this](RecordingThread&, EventPacket& packet) { OnScannerPacket(packet); });
        OpenLane();
        if (::testing::Test::HasFailure())
            return false;
        StartTransaction();
        return !::testing::Test::HasFailure();
    }

    // The application stops answering; the tree stops.
    void Stop()
    {
        SetAppListener(nullptr);
        if (RecordingThread* pAppScan = Find("AppScan"))
            pAppScan->SetOnEvent(nullptr);
        TearDown();
    }

    // The next item: its UPC-A code (its number and a check digit), and its total on the
    // scale once bagged.
    std::string NextItem()
    {
        char szDigits[16];
        std::snprintf(szDigits, sizeof(szDigits), "4%010d", ++m_nItem);
        int nSum = 0;
        for (int n = 0; n < 11; ++n)
            nSum += (szDigits[n] - '0') * (n % 2 == 0 ? 3 : 1);
        return std::string(szDigits) + static_cast<char>('0' + (10 - nSum % 10) % 10);
    }
    int NextWeight() const { return m_nItem * 10; }

    using MiniLaneTreeTest::Label;

    // The scale reports the next item's total, stable, unasked (and answers requests with it).
    bool ReportWeight() { return ScaleReports(NextWeight(), true); }

    // Whether the scale reports the item as soon as the lane handled its sale record.
    void WeighAtSale(bool bWeigh)
    {
        std::lock_guard<std::mutex> lock(m_answerLock);
        m_bWeighAtSale = bWeigh;
    }

    // An "ItemHandler" status request of the application.
    void LaneStatusRequest()
    {
        m_pAppIH->PostMessage(HostLinkTesting::Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID,
                                                       "ItemHandler", "ItemHandler", "", "App"),
                              false);
    }

    // Once an item is decided: the lane ready for the next one and through everything queued
    // to it; false when the item was not validated or the lane not ready.
    bool AfterDecision(size_t nValidated, size_t nReady)
    {
        if (!m_signals.WaitFor(kReady, nReady + 1) || m_signals.Count(kValidated) != nValidated + 1)
            return false;
        OnLane([](MiniLaneItemHandler&) {});
        return !::testing::Test::HasFailure();
    }

    // The lane's thread past EXIT_LANE_STARTUP: out of LANE_STARTUP, clearing its bagging area.
    bool LeftStartUp()
    {
        bool bLeft = false;
        OnLane([&bLeft](MiniLaneItemHandler& lane) {
            bLeft = MiniLaneTreeTesting::MiniLaneRecords::List(lane).State.Value() ==
                    MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA;
        });
        return bLeft && !::testing::Test::HasFailure();
    }

    bool Failed() { return ::testing::Test::HasFailure(); }

    LaneBenchSignals m_signals;

private:
    void ItemCommand(const char* szCommand, const std::string& strDocument)
    {
        DeviceControlPacket* pPacket = HostLinkTesting::Control(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID,
                                                                "ItemHandler", "ItemHandler", szCommand, "App");
        pPacket->SetData(strDocument.c_str());
        m_pAppIH->PostMessage(pPacket, false);
    }

    // On AppScan's thread: a label's event is answered at once, as the lane's application
    // does; a probe queued behind the sale record tells when the lane handled it.
    void OnScannerPacket(EventPacket& packet)
    {
        DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet);
        if (pControl == nullptr || pControl->GetDeviceClass() != "Scanner" ||
            packet.GetPacketID() != DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID ||
            !pControl->GetCommand().empty())
            return;
        XMLDataWrapper* pData = pControl->GetContainedDataPtr();
        if (pData == nullptr || !pData->Loaded())
            return;
        const std::string strId = pData->GetDataStr("//ScanDataLabel", TRUE).c_str();
        ItemCommand(ItemHandlerDeviceBase::ITEM_SCANNED_MSG, ScanDocument(strId));
        ItemCommand(ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG, SecurityDocument(strId, {{5, 15}}));
        ItemCommand(ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG, SaleDocument(strId));
        bool bWeigh = false;
        {
            std::lock_guard<std::mutex> lock(m_answerLock);
            bWeigh = m_bWeighAtSale;
        }
        m_pLaneThread->PostMessage(NewOnClassHeap<ThreadTestSupport::ThreadProbe>([this, bWeigh] {
                                 if (bWeigh)
                                     ReportWeight();
                                 m_signals.Add(kSold);
                             }),
                             false);
    }

    // On App's thread: the packets the benchmarks wait for.
    void OnAppMessage(const MiniLaneTreeTesting::AppMessage& message)
    {
        if (message.strCommand == kDecided)
        {
            // The verdict first, so a waiter woken by the decision reads it.
            if (message.Data("//ValidationStatus") == kValidated)
                m_signals.Add(kValidated);
            m_signals.Add(kDecided);
        }
        else if (message.strCommand == kReady)
            m_signals.Add(kReady);
        else if (message.strId == DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID)
            m_signals.Add(kLaneStatus);
    }

    ThreadBase* m_pAppIH = nullptr;
    std::mutex m_answerLock;
    bool m_bWeighAtSale = true;
    int m_nItem = 0;
};

// Every time taken, by benchmark, over all repetitions, for the summary at the end.
std::map<std::string, std::vector<double>>& AllMicros()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

void Report(benchmark::State& state, const char* szName, std::vector<double>& vMicros)
{
    std::vector<double>& vAll = AllMicros()[szName];
    vAll.insert(vAll.end(), vMicros.begin(), vMicros.end());
    BenchLatency::ReportMedianAndP99(state, vMicros);
}

MiniLaneBoardBench* g_lane = nullptr;

// The lane of the item benchmarks stopped, when one runs.
void StopLane()
{
    if (g_lane == nullptr)
        return;
    g_lane->Stop();
    delete g_lane;
    g_lane = nullptr;
}

// The lane for the item benchmarks, started by the first of them and again after a cold
// start; null when it did not open.
MiniLaneBoardBench* Lane()
{
    if (g_lane == nullptr)
    {
        g_lane = new MiniLaneBoardBench();
        if (!g_lane->Start())
            std::fprintf(stderr, "the mini lane did not open\n");
    }
    return g_lane->Failed() ? nullptr : g_lane;
}

double MicrosSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// One tree started and stopped: the whole mini lane until out of its start-up, or the root
// alone.
class ColdStartTree : public MiniLaneBoardBench
{
public:
    // The time to the lane out of its start-up; negative when it did not get there. The
    // application opens the lane as soon as the tree runs (as the lane's application does
    // once the handler announced itself); on its way out of start-up the lane readies item
    // processing ("READY_NEXT_ITEM_MSG").
    double OpenLaneOnce()
    {
        Prepare();
        const Clock::time_point start = Clock::now();
        bool bOpened = StartTree();
        if (bOpened)
        {
            PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
            LaneStatusRequest();
            bOpened = m_signals.WaitFor(kReady, 1);
        }
        const double fMicros = MicrosSince(start);
        bOpened = bOpened && !::testing::Test::HasFailure() && LeftStartUp();
        Stop();
        return bOpened ? fMicros : -1;
    }
    double RootAloneOnce()
    {
        SetUp();
        const Clock::time_point start = Clock::now();
        ServeConfigs("<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                     Child("Clock", "torvik.dll", "CreateNewTimerThread", "") + "</ThreadChildList></LoadConfig>");
        const bool bStarted = !::testing::Test::HasFailure() && StartTreeAndWait() != nullptr;
        const double fMicros = MicrosSince(start);
        TearDown();
        return bStarted ? fMicros : -1;
    }
};

void ColdStarts(benchmark::State& state, const char* szName, bool bWholeLane)
{
    StopLane();
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        std::unique_ptr<ColdStartTree> pTree(new ColdStartTree());
        const double fMicros = bWholeLane ? pTree->OpenLaneOnce() : pTree->RootAloneOnce();
        pTree.reset();
        if (fMicros < 0)
        {
            state.SkipWithError("the tree did not start");
            break;
        }
        state.SetIterationTime(fMicros / 1e6);
        vMicros.push_back(fMicros);
    }
    Report(state, szName, vMicros);
}
void BM_ColdStartToLaneOpen(benchmark::State& state)
{
    ColdStarts(state, "cold start", true);
    state.SetLabel("tree start until the lane passed EXIT_LANE_STARTUP");
}
BENCHMARK(BM_ColdStartToLaneOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
void BM_ColdStartRootAlone(benchmark::State& state)
{
    ColdStarts(state, "root alone", false);
    state.SetLabel("root tree alone");
}
BENCHMARK(BM_ColdStartRootAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// One item per iteration: with bFromLabel the clock starts at the label on the board,
// otherwise at the scale's report once the lane handled the sale record.
void Items(benchmark::State& state, const char* szName, bool bFromLabel)
{
    MiniLaneBoardBench* pLane = Lane();
    if (pLane == nullptr)
    {
        state.SkipWithError("the mini lane did not open");
        return;
    }
    LaneBenchSignals& signals = pLane->m_signals;
    pLane->WeighAtSale(bFromLabel);
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const std::string strCode = pLane->NextItem();
        const size_t nDecided = signals.Count(kDecided);
        const size_t nValidated = signals.Count(kValidated);
        const size_t nReady = signals.Count(kReady);
        const size_t nSold = signals.Count(kSold);
        bool bOk = true;
        if (!bFromLabel)
            bOk = MiniLaneBoardBench::Label(strCode) && signals.WaitFor(kSold, nSold + 1);
        const Clock::time_point start = Clock::now();
        if (bFromLabel)
            bOk = bOk && MiniLaneBoardBench::Label(strCode);
        else
            bOk = bOk && pLane->ReportWeight();
        bOk = bOk && signals.WaitFor(kDecided, nDecided + 1);
        const double fMicros = MicrosSince(start);
        bOk = bOk && pLane->AfterDecision(nValidated, nReady);
        if (!bOk)
        {
            state.SkipWithError("the item was not validated");
            break;
        }
        state.SetIterationTime(fMicros / 1e6);
        vMicros.push_back(fMicros);
    }
    Report(state, szName, vMicros);
}

void BM_ScanToDecision(benchmark::State& state)
{
    Items(state, "scan to decision", true);
    state.SetLabel("label at the board until ITEM_VALID_MSG");
}
BENCHMARK(BM_ScanToDecision)->Unit(benchmark::kMicrosecond)->Iterations(60)->UseManualTime();

void BM_WeightToDecision(benchmark::State& state)
{
    Items(state, "weight to decision", false);
    state.SetLabel("stable weight until ITEM_VALID_MSG");
}
BENCHMARK(BM_WeightToDecision)->Unit(benchmark::kMicrosecond)->Iterations(60)->UseManualTime();

void BM_BareBoardRoundTrip(benchmark::State& state)
{
    MiniLaneBoardBench* pLane = Lane();
    if (pLane == nullptr)
    {
        state.SkipWithError("the mini lane did not open");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const size_t nBefore = pLane->m_signals.Count(kLaneStatus);
        const Clock::time_point start = Clock::now();
        pLane->LaneStatusRequest();
        const bool bAnswered = pLane->m_signals.WaitFor(kLaneStatus, nBefore + 1);
        const double fMicros = MicrosSince(start);
        if (!bAnswered)
        {
            state.SkipWithError("no status update within 10 s");
            break;
        }
        state.SetIterationTime(fMicros / 1e6);
        vMicros.push_back(fMicros);
    }
    Report(state, "bare round trip", vMicros);
    state.SetLabel("ItemHandler status request answered by z2");
}
BENCHMARK(BM_BareBoardRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(60)->UseManualTime();

// Median and 99th centile of every time taken; the ratio of each side to its base.
void PrintSummary()
{
    std::map<std::string, std::pair<double, double>> figures;
    for (auto& entry : AllMicros())
    {
        std::vector<double>& v = entry.second;
        if (v.empty())
            continue;
        std::sort(v.begin(), v.end());
        figures[entry.first] = {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
        std::printf("%-20s %6zu times: median %10.1f us, 99th centile %10.1f us\n", entry.first.c_str(), v.size(),
                    figures[entry.first].first, figures[entry.first].second);
    }
    const std::pair<const char*, const char*> ratios[] = {{"scan to decision", "bare round trip"},
                                                          {"weight to decision", "bare round trip"},
                                                          {"cold start", "root alone"}};
    for (const auto& ratio : ratios)
    {
        if (figures.count(ratio.first) == 0 || figures.count(ratio.second) == 0)
            continue;
        const auto& side = figures[ratio.first];
        const auto& base = figures[ratio.second];
        std::printf("%s / %s: median %.1f, 99th centile %.1f\n", ratio.first, ratio.second, side.first / base.first,
                    side.second / base.second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char kBase[] = "BM_BareBoardRoundTrip/iterations:60/manual_time";
    const int nExit = BenchRun::RunAndReport(
        {{"BM_ScanToDecision/iterations:60/manual_time", kBase, ""},
         {"BM_WeightToDecision/iterations:60/manual_time", kBase, ""},
         {"BM_ColdStartToLaneOpen/iterations:5/manual_time", "BM_ColdStartRootAlone/iterations:5/manual_time", ""}});
    benchmark::Shutdown();
    StopLane();
    PrintSummary();
    return nExit;
}
