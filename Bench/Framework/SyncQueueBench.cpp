// Hand-off of N items from a producer to a consumer thread: the framework's SyncQueue
// (semaphore-counted, lock-guarded deque) against a plain std::mutex +
// std::condition_variable queue. Both move pointers to preallocated items, so the numbers
// compare only the queues, and the consumer thread is started before the clock runs. Read
// the two rows of one N as a ratio.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"

#include "BenchRun.h"

#include "SyncContainers.h"
#include "BenchSupport.h"

namespace
{

struct Item
{
    long nValue;
};

typedef BenchTiming::MutexCondVarQueue<Item> MutexCondVarQueue;

std::vector<Item> MakeItems(long nCount)
{
    std::vector<Item> items(static_cast<size_t>(nCount));
    for (long i = 0; i < nCount; ++i)
        items[static_cast<size_t>(i)].nValue = i;
    return items;
}

void BM_QueueHandOff_SyncQueue(benchmark::State& state)
{
    const long nItems = state.range(0);
    std::vector<Item> items = MakeItems(nItems);
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        ZelkQuor::SyncQueue<Item> queue;
        long nSum = 0;
        BenchTiming::TimeTwoSides(
            state,
            [&] {
                for (long i = 0; i < nItems; ++i)
                    nSum += queue.dequeue(true)->nValue;
            },
            [&] {
                for (Item& item : items)
                    queue.enqueue(&item, false, true);
            });
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * nItems);
}

void BM_QueueHandOff_MutexCondVar(benchmark::State& state)
{
    const long nItems = state.range(0);
    std::vector<Item> items = MakeItems(nItems);
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        MutexCondVarQueue queue;
        long nSum = 0;
        BenchTiming::TimeTwoSides(
            state,
            [&] {
                for (long i = 0; i < nItems; ++i)
                    nSum += queue.dequeue()->nValue;
            },
            [&] {
                for (Item& item : items)
                    queue.enqueue(&item);
            });
        benchmark::DoNotOptimize(nSum);
    }
    state.SetItemsProcessed(state.iterations() * nItems);
}

// Single-threaded cost of one enqueue and one dequeue, without any waiting.
void BM_QueueRoundTrip_SyncQueue(benchmark::State& state)
{
    ZelkQuor::SyncQueue<Item> queue;
    Item item = {1};
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        queue.enqueue(&item, false, true);
        benchmark::DoNotOptimize(queue.dequeue(true));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_QueueRoundTrip_MutexCondVar(benchmark::State& state)
{
    MutexCondVarQueue queue;
    Item item = {1};
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        queue.enqueue(&item);
        benchmark::DoNotOptimize(queue.dequeue());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_QueueHandOff_SyncQueue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_QueueHandOff_MutexCondVar)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_QueueRoundTrip_SyncQueue);
BENCHMARK(BM_QueueRoundTrip_MutexCondVar);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, BenchRun::Join({BenchRun::Ratios("BM_QueueHandOff_SyncQueue", "BM_QueueHandOff_MutexCondVar", {"/1000/manual_time", "/100000/manual_time"}),
                                 {{"BM_QueueRoundTrip_SyncQueue", "BM_QueueRoundTrip_MutexCondVar", ""}}}));
}
