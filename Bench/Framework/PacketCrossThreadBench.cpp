// Packets made on one thread and deleted on another, as every packet posted between
// threads is: the factory's event packet (class heap bookkeeping, the packet's own lock,
// its id and source texts) against new and delete of a plain object of the same size that
// holds the same two texts. Both sides hand their objects over in batches of 64 through
// the same plain mutex-and-condition queue, so the hand-off costs the two rows alike;
// items per second and the time per item are the figures to compare.
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "BenchSupport.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"

namespace
{

const char* const kPacketId = "QUOR_COMM_DATA_RECEIVED";
const char* const kSource = "CashDeviceThread.NoteRecyclerComm";
const int kBatch = 64;
const int kBatchesPerIteration = 64;

// As large as an event packet, with the two texts a packet carries.
struct PlainObject
{
    PlainObject(const char* szId, const char* szSource) : strId(szId), strSource(szSource) {}
    std::string strId;
    std::string strSource;
    char padding[sizeof(EventPacket) > 2 * sizeof(std::string) ? sizeof(EventPacket) - 2 * sizeof(std::string) : 1];
};

struct FactoryPool
{
    FactoryPool() { ZelkQuor::LibraryLoaderPool::Initialize(); }
    ~FactoryPool() { ZelkQuor::LibraryLoaderPool::Free(); }
};

// make() on the benchmark thread, destroy() on the helper thread, kBatch at a time.
template <class T, class Make, class Destroy>
void CrossThread(benchmark::State& state, Make make, Destroy destroy)
{
    static FactoryPool pool;
    for (auto _ : state)
    {
        BenchTiming::MutexCondVarQueue<std::vector<T*>> queue;
        BenchTiming::TimeTwoSides(
            state,
            [&] {
                for (int nBatch = 0; nBatch < kBatchesPerIteration; ++nBatch)
                {
                    std::vector<T*>* pBatch = queue.dequeue();
                    for (T* pItem : *pBatch)
                        destroy(pItem);
                    delete pBatch;
                }
            },
            [&] {
                for (int nBatch = 0; nBatch < kBatchesPerIteration; ++nBatch)
                {
                    std::vector<T*>* pBatch = new std::vector<T*>();
                    pBatch->reserve(kBatch);
                    for (int i = 0; i < kBatch; ++i)
                        pBatch->push_back(make());
                    queue.enqueue(pBatch);
                }
            });
    }
    state.SetItemsProcessed(state.iterations() * kBatch * kBatchesPerIteration);
}

void BM_EventPacketMadeHereDeletedThere(benchmark::State& state)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    CrossThread<EventPacket>(
        state, [pFactory] { return pFactory->GetNewEventPacket(kPacketId, kSource); },
        [](EventPacket* p) { delete p; });
}

void BM_PlainObjectMadeHereDeletedThere(benchmark::State& state)
{
    CrossThread<PlainObject>(
        state, [] { return new PlainObject(kPacketId, kSource); }, [](PlainObject* p) { delete p; });
}

} // namespace

BENCHMARK(BM_EventPacketMadeHereDeletedThere)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainObjectMadeHereDeletedThere)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, {{"BM_EventPacketMadeHereDeletedThere/manual_time", "BM_PlainObjectMadeHereDeletedThere/manual_time", ""}});
}
