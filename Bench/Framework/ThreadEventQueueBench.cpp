// A thread's event queue (ThreadEventQueue: linked holders, a data event signalled only on
// empty to non-empty) against the framework's SyncQueue (a semaphore unit per element) and
// a plain std::mutex + std::condition_variable queue, moving preallocated event packets:
// - HandOff: packets per second from a producer thread to a consumer thread;
// - PingPong: one packet bounced between two threads, so the time per item is one round
//   trip, two hand-off latencies.
// Helper threads are started before the clock runs. Read the rows of one benchmark as
// ratios.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"
#include "BenchRun.h"

#include "EventPacket.h"
#include "FactoryBase.h"
#include "SyncContainers.h"
#include "ThesselFactory.h"
#include "ThreadEventQueue.h"
#include "BenchSupport.h"

namespace
{

typedef BenchTiming::MutexCondVarQueue<EventPacket> MutexCondVarQueue;

// The three queues behind one interface; the owner of the packets is the benchmark.
struct EventQueueAdapter
{
    ThreadEventQueue queue;
    void Put(EventPacket* p) { queue.enqueue(p, false, true); }
    EventPacket* Take()
    {
        EventPacket* p;
        while ((p = queue.dequeue(true)) == nullptr)
        {
        }
        return p;
    }
    ~EventQueueAdapter() { queue.clear(false); }
};

struct SyncQueueAdapter
{
    ZelkQuor::SyncQueue<EventPacket> queue;
    void Put(EventPacket* p) { queue.enqueue(p, false, true); }
    EventPacket* Take() { return queue.dequeue(true); }
};

struct MutexCondVarAdapter
{
    MutexCondVarQueue queue;
    void Put(EventPacket* p) { queue.enqueue(p); }
    EventPacket* Take() { return queue.dequeue(); }
};

// The packets of one run, made once, outside the timing.
class PacketSet
{
public:
    explicit PacketSet(size_t nCount)
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        for (size_t i = 0; i < nCount; ++i)
            m_packets.emplace_back(ThesselFactory::GetThesselFactory()->GetNewEventPacket("BENCH", "Bench"));
    }
    ~PacketSet()
    {
        m_packets.clear();
        ZelkQuor::LibraryLoaderPool::Free();
    }
    EventPacket* operator[](size_t i) { return m_packets[i].get(); }

private:
    std::vector<std::unique_ptr<EventPacket>> m_packets;
};

template <class Queue>
void BM_HandOff(benchmark::State& state)
{
    const size_t nPackets = static_cast<size_t>(state.range(0));
    PacketSet packets(nPackets);
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        // A queue per iteration, so the data structures always start empty.
        std::unique_ptr<Queue> pQueue(new Queue());
        BenchTiming::TimeTwoSides(
            state,
            [&] {
                for (size_t i = 0; i < nPackets; ++i)
                    benchmark::DoNotOptimize(pQueue->Take());
            },
            [&] {
                for (size_t i = 0; i < nPackets; ++i)
                    pQueue->Put(packets[i]);
            });
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nPackets));
}

template <class Queue>
void BM_PingPong(benchmark::State& state)
{
    const int nRoundTrips = static_cast<int>(state.range(0));
    PacketSet packets(1);
    Queue there;
    Queue back;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        BenchTiming::TimeTwoSides(
            state,
            [&] {
                for (int i = 0; i < nRoundTrips; ++i)
                    back.Put(there.Take());
            },
            [&] {
                for (int i = 0; i < nRoundTrips; ++i)
                {
                    there.Put(packets[0]);
                    benchmark::DoNotOptimize(back.Take());
                }
            });
    }
    state.SetItemsProcessed(state.iterations() * nRoundTrips);
}

} // namespace

BENCHMARK_TEMPLATE(BM_HandOff, EventQueueAdapter)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_TEMPLATE(BM_HandOff, SyncQueueAdapter)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_TEMPLATE(BM_HandOff, MutexCondVarAdapter)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_TEMPLATE(BM_PingPong, EventQueueAdapter)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_TEMPLATE(BM_PingPong, SyncQueueAdapter)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_TEMPLATE(BM_PingPong, MutexCondVarAdapter)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseManualTime();

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, BenchRun::Join({BenchRun::Ratios("BM_HandOff<EventQueueAdapter>", "BM_HandOff<MutexCondVarAdapter>", {"/1000/manual_time", "/100000/manual_time"}),
                                 BenchRun::Ratios("BM_HandOff<SyncQueueAdapter>", "BM_HandOff<MutexCondVarAdapter>", {"/1000/manual_time", "/100000/manual_time"}),
                                 {{"BM_PingPong<EventQueueAdapter>/10000/manual_time", "BM_PingPong<MutexCondVarAdapter>/10000/manual_time", ""},
                                  {"BM_PingPong<SyncQueueAdapter>/10000/manual_time", "BM_PingPong<MutexCondVarAdapter>/10000/manual_time", ""}}}));
}
