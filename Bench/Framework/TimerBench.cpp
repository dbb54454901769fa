// The process's timer thread (LinuxTimerThread: requests through its queue, one POSIX
// one-shot on the timer signal, expiries posted back to the owner) against plain
// stand-ins:
// - SetAndKill: N timers set and killed again by one owner, until the timer thread has
//   worked through them; against a mutex-guarded multimap of deadlines, the same set and
//   erase by id on the calling thread;
// - Period: a 10 ms repeating timer for 10 s, received by a real owner thread; the gaps
//   between expiries (counters gap_p50_us, gap_p10_us), the deviation of each gap from
//   10 ms (dev_p50_us, dev_p99_us, dev_max_us) and the drift of the last expiry against
//   a 10 ms grid from the first (drift_ms; a period skipped after a late expiry counts
//   10 ms); against a plain thread sleeping until each 10 ms deadline on the monotonic
//   clock in the same run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "CaptureSupport.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "SyncTools.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

typedef std::chrono::steady_clock Clock;

const int kPeriodExpiries = 1001; // 10 s of a 10 ms timer: 1000 gaps
const std::uint32_t kDoneTimer = 0xFFFF;

// Serves an empty load tree and a capture configuration without rules, so that the
// threads' capture calls take their normal path.
class TextConfigLoader : public ConfigLoaderBase
{
public:
    static bool Served(const zelkString& sConfigName)
    {
        return sConfigName == "LoadConfig" || sConfigName == "CaptureConfig";
    }
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return Served(sConfigName); }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override { return Served(sConfigName); }
    bool GetNextConfigPacket(const zelkString& sConfigName, int, int, XMLDataWrapper* pOutput, zelkString*) override
    {
        const char* szText = sConfigName == "CaptureConfig" ? "<CaptureConfig><Files/><Rules/></CaptureConfig>"
                                                           : "<LoadConfig/>";
        return pOutput != nullptr && pOutput->LoadFromXML(szText) != 0;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }
};

// A started root thread, stopped and deleted with this object.
class RunningRoot
{
public:
    RunningRoot(ThreadBase* pThread, const char* szName) : m_pThread(pThread)
    {
        m_pThread->StartThread(nullptr, "", szName, "Bench", "LoadConfig");
        m_pThread->WaitForAllThreadsCreated();
    }
    ~RunningRoot()
    {
        m_pThread->StartShutdown(3000, true);
        delete m_pThread;
    }
    ThreadBase* get() { return m_pThread; }

private:
    ThreadBase* m_pThread;
};

// The timer thread and an owner thread that records the times of its expiries.
class TimerSetup
{
public:
    TimerSetup() : m_timers(CreateNewTimerThread(), "TimerThread"), m_owner(CreateNewTestThread(), "Owner")
    {
        Owner()->SetOnEvent([this](RecordingThread&, EventPacket& evt) {
            TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(&evt);
            if (pTimer == nullptr)
                return;
            const Clock::time_point now = Clock::now();
            std::lock_guard<std::mutex> lock(m_lock);
            if (pTimer->GetTimerId() == kDoneTimer)
                m_done.signal();
            else
                m_vTimes.push_back(now);
            if (static_cast<int>(m_vTimes.size()) == m_nExpected)
                m_done.signal();
        });
    }

    RecordingThread* Owner() { return static_cast<RecordingThread*>(m_owner.get()); }
    TimerSupport* Client() { return Owner()->GetTimerSupport(); }

    void Expect(int nExpected)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_vTimes.clear();
        m_nExpected = nExpected;
        m_done.reset();
    }
    void Wait() { m_done.wait(); }
    std::vector<Clock::time_point> Times()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_vTimes;
    }

private:
    RunningRoot m_timers;
    RunningRoot m_owner;
    std::mutex m_lock;
    std::vector<Clock::time_point> m_vTimes;
    int m_nExpected = -1;
    ZelkQuor::SyncEvent m_done{TRUE, FALSE};
};

void ReportPeriod(benchmark::State& state, const std::vector<Clock::time_point>& vTimes)
{
    if (vTimes.size() < 2)
        return;
    std::vector<double> vGaps;
    std::vector<double> vDeviation;
    for (std::size_t i = 1; i < vTimes.size(); ++i)
    {
        const double dGapUs = std::chrono::duration<double, std::micro>(vTimes[i] - vTimes[i - 1]).count();
        vGaps.push_back(dGapUs);
        vDeviation.push_back(std::abs(dGapUs - 10000.0));
    }
    std::sort(vGaps.begin(), vGaps.end());
    std::sort(vDeviation.begin(), vDeviation.end());
    auto at = [](const std::vector<double>& v, double q) {
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    };
    state.counters["gap_p10_us"] = at(vGaps, 0.10);
    state.counters["gap_p50_us"] = at(vGaps, 0.50);
    state.counters["dev_p50_us"] = at(vDeviation, 0.50);
    state.counters["dev_p99_us"] = at(vDeviation, 0.99);
    state.counters["dev_max_us"] = vDeviation.back();
    // A period the timer skipped after a late expiry adds 10 ms here (its schedule holds,
    // so drift shows as a value off a multiple of 10 ms); a late delivery followed by an
    // on-time one adds nothing.
    const double dSpanMs = std::chrono::duration<double, std::milli>(vTimes.back() - vTimes.front()).count();
    state.counters["drift_ms"] = dSpanMs - 10.0 * static_cast<double>(vTimes.size() - 1);
}

// ---- SetAndKill ----

void BM_SetAndKill_TimerThread(benchmark::State& state)
{
    const int nTimers = static_cast<int>(state.range(0));
    TimerSetup setup;
    for (auto _ : state)
    {
        setup.Expect(-1);
        for (int i = 0; i < nTimers; ++i)
            setup.Client()->SetTimerImpl(static_cast<std::uint32_t>(i), 60000, 0, 1);
        for (int i = 0; i < nTimers; ++i)
            setup.Client()->KillTimerImpl(static_cast<std::uint32_t>(i));
        // Queued behind every request: its expiry shows they are all done.
        setup.Client()->SetTimerImpl(kDoneTimer, 0, 0, 1);
        setup.Wait();
    }
    state.SetItemsProcessed(state.iterations() * nTimers);
}

void BM_SetAndKill_LockedMultimap(benchmark::State& state)
{
    const int nTimers = static_cast<int>(state.range(0));
    std::mutex lock;
    std::multimap<Clock::time_point, std::uint32_t> deadlines;
    for (auto _ : state)
    {
        for (int i = 0; i < nTimers; ++i)
        {
            std::lock_guard<std::mutex> guard(lock);
            deadlines.emplace(Clock::now() + std::chrono::seconds(60), static_cast<std::uint32_t>(i));
        }
        for (int i = 0; i < nTimers; ++i)
        {
            std::lock_guard<std::mutex> guard(lock);
            for (auto it = deadlines.begin(); it != deadlines.end(); ++it)
                if (it->second == static_cast<std::uint32_t>(i))
                {
                    deadlines.erase(it);
                    break;
                }
        }
    }
    state.SetItemsProcessed(state.iterations() * nTimers);
}

// ---- Period ----

void BM_Period10ms_TimerThread(benchmark::State& state)
{
    TimerSetup setup;
    std::vector<Clock::time_point> vTimes;
    for (auto _ : state)
    {
        setup.Expect(kPeriodExpiries);
        setup.Client()->SetTimerImpl(1, 10, 10, kPeriodExpiries);
        setup.Wait();
        vTimes = setup.Times();
    }
    ReportPeriod(state, vTimes);
}

void BM_Period10ms_SleepUntil(benchmark::State& state)
{
    std::vector<Clock::time_point> vTimes;
    for (auto _ : state)
    {
        vTimes.clear();
        std::thread sleeper([&] {
            Clock::time_point next = Clock::now();
            for (int i = 0; i < kPeriodExpiries; ++i)
            {
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
                vTimes.push_back(Clock::now());
            }
        });
        sleeper.join();
    }
    ReportPeriod(state, vTimes);
}

} // namespace

BENCHMARK(BM_SetAndKill_TimerThread)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SetAndKill_LockedMultimap)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Period10ms_TimerThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Period10ms_SleepUntil)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The framework as the loader sets it up for the threads; normal and debug capture off.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader());
    CaptureSupport::SetEnableNormalCapture(false);
    CaptureSupport::SetEnableDebugCapture(false);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ConfigTracker::ReleaseConfigTracker();
    StructuralConfigLoader::ReleaseStaticPointers();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    return 0;
}
