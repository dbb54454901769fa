// Framework threads (ThreadBase: a queue loop on a ThreadEventQueue, packets made by the
// base library's factory and deleted by the loop) against two plain threads handing the
// same packets through the framework's SyncQueue, the queue of Bench/SyncQueueBench, and
// through a bare std::mutex + std::condition_variable queue:
// - PacketsPerSecond: N packets made and posted from the benchmark thread into one
//   thread's queue;
// - QueueHandOff: the same with the N packets made before the clock runs, so only the
//   hand-off (and the receiver's delete) is timed;
// - PacketCreate: making and deleting one packet through the factory, against new and
//   delete of a plain struct holding the same two texts;
// - HandOff: one packet at a time bounced between two threads, each hop a new packet,
//   so the time per item is one hand-off latency;
// - Broadcast: a packet copied to each of N children (PostChildMessage with no name), the
//   children built from a thread load tree as the framework builds them.
// Both sides create and delete every packet, so the rows of one benchmark read as ratios.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"

#include "BenchRun.h"

#include "CaptureSupport.h"
#include "ConfigLoaderBase.h"
#include "ConfigTracker.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "BenchSupport.h"
#include "SyncContainers.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

// The test thread library's creator; calling it also keeps the library linked, so that the
// load tree's name "TorvikTestThreads.dll" finds the library already loaded.
extern "C" ThreadBase* CreateNewTestThread();

namespace
{

const int kBroadcastsPerIteration = 100;
// How long a wait for packets may take before the run fails as having lost one.
const DWORD kLostPacketMs = 30000;
const int kHopsPerIteration = 1000;
const int kHubSizes[] = {1, 8, 32};

EventPacket* NewPacket(const char* szId)
{
    return ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "Bench");
}

// "LoadConfig": a root "Hub<N>" with N children for each hub size; nothing for other roots.
std::string MakeLoadConfig()
{
    std::string strXML = "<LoadConfig>";
    for (int nChildren : kHubSizes)
    {
        strXML += "<ThreadChildList UniqueName=\"Hub" + std::to_string(nChildren) + "\">";
        for (int i = 0; i < nChildren; ++i)
            strXML += "<ChildThread UniqueName=\"Child" + std::to_string(i) +
                      "\"><LibraryPath>TorvikTestThreads.dll</LibraryPath>"
                      "<ComponentClassFactory>CreateNewTestThread</ComponentClassFactory></ChildThread>";
        strXML += "</ThreadChildList>";
    }
    return strXML + "</LoadConfig>";
}

class TextConfigLoader : public ConfigLoaderBase
{
public:
    int GetConfigLoadSourceLength(const zelkString& sConfigName) override { return sConfigName == "LoadConfig"; }
    int GetConfigSourceLocationLength(const zelkString& sConfigName, int) override
    {
        return sConfigName == "LoadConfig";
    }
    bool GetNextConfigPacket(const zelkString&, int, int, XMLDataWrapper* pOutput, zelkString*) override
    {
        return pOutput != nullptr && pOutput->LoadFromXML(MakeLoadConfig().c_str()) != 0;
    }
    ValueLookupBase* GetLookupRef() override { return nullptr; }
};

// A started root thread of the test class, stopped and deleted with this object.
class RunningRoot
{
public:
    explicit RunningRoot(const char* szName) : m_pThread(dynamic_cast<RecordingThread*>(CreateNewTestThread()))
    {
        m_pThread->StartThread(nullptr, "", szName, "Bench", "LoadConfig");
        m_pThread->WaitForAllThreadsCreated();
    }
    ~RunningRoot()
    {
        m_pThread->StartShutdown(3000, true);
        delete m_pThread;
    }

    RecordingThread& operator*() { return *m_pThread; }
    RecordingThread* operator->() { return m_pThread; }

private:
    RecordingThread* m_pThread;
};

// Counts handled packets down and signals once the last expected one is in.
class Countdown
{
public:
    void Reset(long nExpected)
    {
        m_done.reset();
        m_nLeft = nExpected;
    }
    void Count()
    {
        if (--m_nLeft == 0)
            m_done.signal();
    }
    // False when the last packet is not in within a generous bound: a packet was lost.
    bool Wait()
    {
        m_done.wait(kLostPacketMs);
        return m_done.tryWait();
    }

private:
    std::atomic<long> m_nLeft{0};
    ZelkQuor::SyncEvent m_done{TRUE, FALSE};
};

// ---- PacketsPerSecond ----

void BM_PacketsPerSecond_ThreadBase(benchmark::State& state)
{
    const long nPackets = state.range(0);
    Countdown countdown;
    RunningRoot sink("Sink");
    sink->SetOnEvent([&](RecordingThread&, EventPacket&) { countdown.Count(); });
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        countdown.Reset(nPackets);
        for (long i = 0; i < nPackets; ++i)
            sink->PostMessage(NewPacket("BENCH"), false);
        if (!countdown.Wait())
        {
            state.SkipWithError("a packet posted to the thread never arrived");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * nPackets);
}

void BM_PacketsPerSecond_SyncQueue(benchmark::State& state)
{
    const long nPackets = state.range(0);
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        ZelkQuor::SyncQueue<EventPacket> queue;
        std::thread consumer([&] {
            for (long i = 0; i < nPackets; ++i)
                delete queue.dequeue(true);
        });
        for (long i = 0; i < nPackets; ++i)
            queue.enqueue(NewPacket("BENCH"), false, true);
        consumer.join();
    }
    state.SetItemsProcessed(state.iterations() * nPackets);
}

void BM_PacketsPerSecond_MutexCondVar(benchmark::State& state)
{
    const long nPackets = state.range(0);
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        BenchTiming::MutexCondVarQueue<EventPacket> queue;
        std::thread consumer([&] {
            for (long i = 0; i < nPackets; ++i)
                delete queue.dequeue();
        });
        for (long i = 0; i < nPackets; ++i)
            queue.enqueue(NewPacket("BENCH"));
        consumer.join();
    }
    state.SetItemsProcessed(state.iterations() * nPackets);
}

// ---- QueueHandOff ----

std::vector<EventPacket*> MakePackets(long nPackets)
{
    std::vector<EventPacket*> vPackets;
    vPackets.reserve(static_cast<size_t>(nPackets));
    for (long i = 0; i < nPackets; ++i)
        vPackets.push_back(NewPacket("BENCH"));
    return vPackets;
}

void BM_QueueHandOff_ThreadBase(benchmark::State& state)
{
    const long nPackets = state.range(0);
    Countdown countdown;
    RunningRoot sink("Sink");
    sink->SetOnEvent([&](RecordingThread&, EventPacket&) { countdown.Count(); });
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<EventPacket*> vPackets = MakePackets(nPackets);
        countdown.Reset(nPackets);
        state.ResumeTiming();
        for (EventPacket* pPacket : vPackets)
            sink->PostMessage(pPacket, false);
        if (!countdown.Wait())
        {
            state.SkipWithError("a packet posted to the thread never arrived");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * nPackets);
}

void BM_QueueHandOff_MutexCondVar(benchmark::State& state)
{
    const long nPackets = state.range(0);
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<EventPacket*> vPackets = MakePackets(nPackets);
        BenchTiming::MutexCondVarQueue<EventPacket> queue;
        state.ResumeTiming();
        BenchTiming::TimeTwoSides(
            state,
            [&] {
                for (long i = 0; i < nPackets; ++i)
                    delete queue.dequeue();
            },
            [&] {
                for (EventPacket* pPacket : vPackets)
                    queue.enqueue(pPacket);
            });
    }
    state.SetItemsProcessed(state.iterations() * nPackets);
}

// ---- PacketCreate ----

struct PlainPacket
{
    std::string strPacketId;
    std::string strSource;
};

void BM_PacketCreate_Factory(benchmark::State& state)
{
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        EventPacket* pPacket = NewPacket("BENCH");
        benchmark::DoNotOptimize(pPacket);
        delete pPacket;
    }
}

void BM_PacketCreate_PlainNew(benchmark::State& state)
{
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        PlainPacket* pPacket = new PlainPacket{"BENCH", "Bench"};
        benchmark::DoNotOptimize(pPacket);
        delete pPacket;
    }
}

// ---- HandOff ----

void BM_HandOff_ThreadBase(benchmark::State& state)
{
    std::atomic<long> nHopsLeft{0};
    ZelkQuor::SyncEvent done(TRUE, FALSE);
    RunningRoot ping("Ping");
    RunningRoot pong("Pong");
    auto bounceTo = [&](RecordingThread& peer) {
        RecordingThread* pPeer = &peer;
        return [&nHopsLeft, &done, pPeer](RecordingThread&, EventPacket&) {
            if (--nHopsLeft > 0)
                pPeer->PostMessage(NewPacket("BALL"), false);
            else
                done.signal();
        };
    };
    ping->SetOnEvent(bounceTo(*pong));
    pong->SetOnEvent(bounceTo(*ping));
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        done.reset();
        nHopsLeft = kHopsPerIteration;
        ping->PostMessage(NewPacket("BALL"), false);
        done.wait(kLostPacketMs);
        if (!done.tryWait())
        {
            state.SkipWithError("a packet bounced between the threads never arrived");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kHopsPerIteration);
}

void BM_HandOff_SyncQueue(benchmark::State& state)
{
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        ZelkQuor::SyncQueue<EventPacket> queues[2];
        std::atomic<long> nHopsLeft{kHopsPerIteration};
        // Each side takes from its own queue and passes a new packet to the other; the
        // side that takes the last hop tells the other to stop.
        auto side = [&](int nOwn) {
            for (;;)
            {
                EventPacket* pPacket = queues[nOwn].dequeue(true);
                const bool bStop = pPacket == nullptr;
                delete pPacket;
                if (bStop)
                    return;
                if (--nHopsLeft > 0)
                {
                    queues[1 - nOwn].enqueue(NewPacket("BALL"), false, true);
                    continue;
                }
                queues[1 - nOwn].enqueue(nullptr, false, true);
                return;
            }
        };
        std::thread other(side, 1);
        queues[0].enqueue(NewPacket("BALL"), false, true);
        side(0);
        other.join();
    }
    state.SetItemsProcessed(state.iterations() * kHopsPerIteration);
}

void BM_HandOff_MutexCondVar(benchmark::State& state)
{
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        BenchTiming::MutexCondVarQueue<EventPacket> queues[2];
        std::atomic<long> nHopsLeft{kHopsPerIteration};
        auto side = [&](int nOwn) {
            for (;;)
            {
                EventPacket* pPacket = queues[nOwn].dequeue();
                const bool bStop = pPacket == nullptr;
                delete pPacket;
                if (bStop)
                    return;
                if (--nHopsLeft > 0)
                {
                    queues[1 - nOwn].enqueue(NewPacket("BALL"));
                    continue;
                }
                queues[1 - nOwn].enqueue(nullptr);
                return;
            }
        };
        std::thread other(side, 1);
        queues[0].enqueue(NewPacket("BALL"));
        side(0);
        other.join();
    }
    state.SetItemsProcessed(state.iterations() * kHopsPerIteration);
}

// ---- Broadcast ----

void BM_Broadcast_ThreadBase(benchmark::State& state)
{
    const int nChildren = static_cast<int>(state.range(0));
    Countdown countdown;
    RunningRoot hub(("Hub" + std::to_string(nChildren)).c_str());
    for (ThreadBase* pChild : hub->GetListOfChildThreads(""))
        dynamic_cast<RecordingThread*>(pChild)->SetOnEvent([&](RecordingThread&, EventPacket&) { countdown.Count(); });
    if (static_cast<int>(hub->GetListOfChildThreads("").size()) != nChildren)
    {
        state.SkipWithError("the load tree did not give the hub its children");
        return;
    }
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        countdown.Reset(static_cast<long>(nChildren) * kBroadcastsPerIteration);
        for (int i = 0; i < kBroadcastsPerIteration; ++i)
            hub->PostChildMessage("", NewPacket("NEWS"), false);
        if (!countdown.Wait())
        {
            state.SkipWithError("a packet posted to the thread never arrived");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * nChildren * kBroadcastsPerIteration);
}

void BM_Broadcast_SyncQueue(benchmark::State& state)
{
    const int nChildren = static_cast<int>(state.range(0));
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<ZelkQuor::SyncQueue<EventPacket>>> queues;
        std::vector<std::thread> children;
        for (int c = 0; c < nChildren; ++c)
        {
            queues.emplace_back(new ZelkQuor::SyncQueue<EventPacket>());
            ZelkQuor::SyncQueue<EventPacket>* pQueue = queues.back().get();
            children.emplace_back([pQueue] {
                for (int i = 0; i < kBroadcastsPerIteration; ++i)
                    delete pQueue->dequeue(true);
            });
        }
        for (int i = 0; i < kBroadcastsPerIteration; ++i)
        {
            std::unique_ptr<EventPacket> pNews(NewPacket("NEWS"));
            for (auto& pQueue : queues)
                pQueue->enqueue(pNews->ClonePacket(), false, true);
        }
        for (std::thread& child : children)
            child.join();
    }
    state.SetItemsProcessed(state.iterations() * nChildren * kBroadcastsPerIteration);
}

} // namespace

BENCHMARK(BM_PacketsPerSecond_ThreadBase)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PacketsPerSecond_SyncQueue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PacketsPerSecond_MutexCondVar)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QueueHandOff_ThreadBase)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QueueHandOff_MutexCondVar)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_PacketCreate_Factory);
BENCHMARK(BM_PacketCreate_PlainNew);
BENCHMARK(BM_HandOff_ThreadBase)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HandOff_SyncQueue)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HandOff_MutexCondVar)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Broadcast_ThreadBase)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Broadcast_SyncQueue)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The ratios of these benchmarks: each framework row against its plain rows.
std::vector<BenchRun::Ratio> ThreadBaseBenchRatios()
{
    using BenchRun::Ratios;
    return BenchRun::Join({
        Ratios("BM_PacketsPerSecond_ThreadBase", "BM_PacketsPerSecond_SyncQueue", {"/1000/real_time", "/100000/real_time"}),
        Ratios("BM_PacketsPerSecond_ThreadBase", "BM_PacketsPerSecond_MutexCondVar", {"/1000/real_time", "/100000/real_time"}),
        {{"BM_QueueHandOff_ThreadBase/100000/real_time", "BM_QueueHandOff_MutexCondVar/100000/manual_time", ""},
         {"BM_PacketCreate_Factory", "BM_PacketCreate_PlainNew", ""},
         {"BM_HandOff_ThreadBase/real_time", "BM_HandOff_SyncQueue/real_time", ""},
         {"BM_HandOff_ThreadBase/real_time", "BM_HandOff_MutexCondVar/real_time", ""}},
        Ratios("BM_Broadcast_ThreadBase", "BM_Broadcast_SyncQueue", {"/1/real_time", "/8/real_time", "/32/real_time"}),
    });
}

// The load tree of these benchmarks, for a program that runs them beside its own
// (Bench/DeviceThreadBench) and serves its own configuration.
std::string ThreadBaseBenchLoadConfig()
{
    return MakeLoadConfig();
}

#ifndef LANE_THREAD_BASE_BENCH_NO_MAIN
// The framework as the loader sets it up for the threads: factory pools, the XML engine,
// a configuration loader serving the load tree; normal capture lines are off.
int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader());
    CaptureSupport::SetEnableNormalCapture(false);

    const int nExit = BenchRun::RunAndReport(ThreadBaseBenchRatios());
    benchmark::Shutdown();

    ConfigTracker::ReleaseConfigTracker();
    StructuralConfigLoader::ReleaseStaticPointers();
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    return nExit;
}
#endif
