// The process's timer thread (LinuxTimerThread: requests through its queue, one POSIX
// one-shot on the timer signal, expiries posted back to the owner) against plain
// stand-ins:
// - SetAndKill: N timers set and killed again by one owner, until the timer thread has
//   worked through them (N = 10 ... 100,000); against a bare priority queue of deadlines
//   with lazy deletion (a kill marks the id, the heap drops marked tops), driven on the
//   calling thread, and the same queue kept by a plain thread that takes the requests from
//   a mutex and condition queue (the timer thread's hand-off without the framework);
// - Period: a 10 ms repeating timer for 10 s, received by a real owner thread; the gaps
//   between expiries (counters gap_p50_us, gap_p10_us), the deviation of each gap from
//   10 ms (dev_p50_us, dev_p99_us, dev_max_us), the lateness of each expiry after its due
//   time on the 10 ms grid from the set-up (late_p50_us, late_p99_us; a skipped period is
//   no lateness) and the drift of the last expiry against a 10 ms grid from the first
//   (drift_ms; a period skipped after a late expiry counts 10 ms); against a plain thread
//   sleeping until each 10 ms deadline on the monotonic clock in the same run.
// A wait for the timer thread that lasts 60 s stops the benchmark with an error.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <queue>
#include <unordered_map>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"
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
    // False when the awaited expiries did not all come within a minute.
    bool Wait()
    {
        m_done.wait(60000);
        return m_done.tryWait();
    }
    Clock::time_point Started() const { return m_started; }
    void MarkStart() { m_started = Clock::now(); }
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
    Clock::time_point m_started;
};

// vTimes: the expiries of a 10 ms period set at tStart.
void ReportPeriod(benchmark::State& state, Clock::time_point tStart, const std::vector<Clock::time_point>& vTimes)
{
    if (vTimes.size() < 2)
    {
        state.SkipWithError("fewer than two expiries");
        return;
    }
    std::vector<double> vLate;
    for (const Clock::time_point& t : vTimes)
    {
        const double dSinceUs = std::chrono::duration<double, std::micro>(t - tStart).count();
        // The due time this expiry belongs to: the last grid point at or before it (the
        // first is one period after the set-up).
        const double dDueUs = std::max(10000.0, std::floor(dSinceUs / 10000.0) * 10000.0);
        vLate.push_back(std::max(0.0, dSinceUs - dDueUs));
    }
    std::sort(vLate.begin(), vLate.end());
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
    state.counters["late_p50_us"] = at(vLate, 0.50);
    state.counters["late_p99_us"] = at(vLate, 0.99);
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
        if (!setup.Wait())
        {
            state.SkipWithError("the timer thread did not work through the requests within 60 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * nTimers);
}

// Deadlines by due time; a kill marks its id and the heap drops marked tops as they come up
// (a set again of a marked id makes a new entry, the old one stays marked).
class BareTimerHeap
{
public:
    void Set(std::uint32_t uiId, Clock::time_point tDue)
    {
        const std::uint64_t nGeneration = ++m_generations[uiId];
        m_heap.push(Entry{tDue, uiId, nGeneration});
    }
    void Kill(std::uint32_t uiId)
    {
        ++m_generations[uiId];
        DropKilledTops();
    }
    std::size_t Size() const { return m_heap.size(); }
    void Clear()
    {
        m_heap = decltype(m_heap)();
        m_generations.clear();
    }

private:
    struct Entry
    {
        Clock::time_point tDue;
        std::uint32_t uiId;
        std::uint64_t nGeneration;
        bool operator<(const Entry& other) const { return other.tDue < tDue; }
    };
    void DropKilledTops()
    {
        while (!m_heap.empty() && m_generations[m_heap.top().uiId] != m_heap.top().nGeneration)
            m_heap.pop();
    }
    std::priority_queue<Entry> m_heap;
    std::unordered_map<std::uint32_t, std::uint64_t> m_generations;
};

void BM_SetAndKill_BarePriorityQueue(benchmark::State& state)
{
    const int nTimers = static_cast<int>(state.range(0));
    std::mutex lock;
    BareTimerHeap heap;
    for (auto _ : state)
    {
        for (int i = 0; i < nTimers; ++i)
        {
            std::lock_guard<std::mutex> guard(lock);
            heap.Set(static_cast<std::uint32_t>(i), Clock::now() + std::chrono::seconds(60));
        }
        for (int i = 0; i < nTimers; ++i)
        {
            std::lock_guard<std::mutex> guard(lock);
            heap.Kill(static_cast<std::uint32_t>(i));
        }
        benchmark::DoNotOptimize(heap.Size());
        state.PauseTiming();
        heap.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * nTimers);
}

// The same heap on a plain thread, its requests handed over through a mutex and condition
// queue as the timer thread's are through its event queue; a last request tells that the
// thread worked through the others.
void BM_SetAndKill_BareHeapThread(benchmark::State& state)
{
    const int nTimers = static_cast<int>(state.range(0));
    struct Request
    {
        std::uint32_t uiId;
        int nKind; // 0 set, 1 kill, 2 done, 3 stop
    };
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable doneWake;
    std::deque<Request> queue;
    bool bDone = false;
    std::thread keeper([&] {
        BareTimerHeap heap;
        for (;;)
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return !queue.empty(); });
            const Request request = queue.front();
            queue.pop_front();
            guard.unlock();
            if (request.nKind == 0)
                heap.Set(request.uiId, Clock::now() + std::chrono::seconds(60));
            else if (request.nKind == 1)
                heap.Kill(request.uiId);
            else if (request.nKind == 2)
            {
                heap.Clear();
                std::lock_guard<std::mutex> doneGuard(lock);
                bDone = true;
                doneWake.notify_one();
            }
            else
                return;
        }
    });
    auto post = [&](std::uint32_t uiId, int nKind) {
        {
            std::lock_guard<std::mutex> guard(lock);
            queue.push_back(Request{uiId, nKind});
        }
        wake.notify_one();
    };
    for (auto _ : state)
    {
        for (int i = 0; i < nTimers; ++i)
            post(static_cast<std::uint32_t>(i), 0);
        for (int i = 0; i < nTimers; ++i)
            post(static_cast<std::uint32_t>(i), 1);
        post(0, 2);
        std::unique_lock<std::mutex> guard(lock);
        if (!doneWake.wait_for(guard, std::chrono::seconds(60), [&] { return bDone; }))
        {
            state.SkipWithError("the heap thread did not work through the requests within 60 s");
            break;
        }
        bDone = false;
    }
    post(0, 3);
    keeper.join();
    state.SetItemsProcessed(state.iterations() * nTimers);
}

// ---- Period ----

void BM_Period10ms_TimerThread(benchmark::State& state)
{
    TimerSetup setup;
    std::vector<Clock::time_point> vTimes;
    Clock::time_point tStart;
    for (auto _ : state)
    {
        setup.Expect(kPeriodExpiries);
        tStart = Clock::now();
        setup.Client()->SetTimerImpl(1, 10, 10, kPeriodExpiries);
        if (!setup.Wait())
        {
            state.SkipWithError("the expiries did not all come");
            return;
        }
        vTimes = setup.Times();
    }
    ReportPeriod(state, tStart, vTimes);
}

void BM_Period10ms_SleepUntil(benchmark::State& state)
{
    std::vector<Clock::time_point> vTimes;
    Clock::time_point tStart;
    for (auto _ : state)
    {
        vTimes.clear();
        tStart = Clock::now();
        std::thread sleeper([&] {
            Clock::time_point next = tStart;
            for (int i = 0; i < kPeriodExpiries; ++i)
            {
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
                vTimes.push_back(Clock::now());
            }
        });
        sleeper.join();
    }
    ReportPeriod(state, tStart, vTimes);
}

} // namespace

BENCHMARK(BM_SetAndKill_TimerThread)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SetAndKill_BarePriorityQueue)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SetAndKill_BareHeapThread)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Period10ms_TimerThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Period10ms_SleepUntil)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The framework as the loader sets it up for the threads; normal and debug capture off.
int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader());
    CaptureSupport::SetEnableNormalCapture(false);
    CaptureSupport::SetEnableDebugCapture(false);

    std::vector<BenchRun::Ratio> vRatios;
    for (const char* szN : {"10", "1000", "10000", "100000"})
        for (const char* szBase : {"BarePriorityQueue", "BareHeapThread"})
            vRatios.push_back({std::string("BM_SetAndKill_TimerThread/") + szN + "/real_time",
                               std::string("BM_SetAndKill_") + szBase + "/" + szN + "/real_time", ""});
    // The medians beside the 99th centiles: one 10 s iteration a repetition makes a p99 follow the load.
    for (const char* szCounter : {"late_p50_us", "late_p99_us", "dev_p50_us", "dev_p99_us"})
        vRatios.push_back({"BM_Period10ms_TimerThread/iterations:1/real_time",
                           "BM_Period10ms_SleepUntil/iterations:1/real_time", szCounter});
    const int nExit = BenchRun::RunAndReport(vRatios);
    benchmark::Shutdown();

    ConfigTracker::ReleaseConfigTracker();
    StructuralConfigLoader::ReleaseStaticPointers();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    return nExit;
}
