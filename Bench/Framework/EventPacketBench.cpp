// Cloning an event packet (factory look-up, pooled allocation under the family's locks,
// the live-packet count, and a copy of each custom property under the property lock)
// against copying a plain struct that holds the same strings. The argument is the number of
// custom properties; read the two rows of one argument as a ratio.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "EventPacket.h"
#include "FactoryBase.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"

namespace
{

const char* const kPacketId = "QUOR_COMM_DATA_RECEIVED";
const char* const kSource = "CashDeviceThread.NoteRecyclerComm";
const char* const kText = "<BNREvent Type=\"BillCollected\"/>";

// The same texts a simple packet carries, as a plain value.
struct PlainPacket
{
    std::string strPacketId;
    std::string strSource;
    std::string strData;
    std::vector<std::pair<std::string, std::string>> properties;
};

std::string PropertyName(long i)
{
    return "Property" + std::to_string(i);
}

// The factory pool lives for the whole program.
struct FactoryPool
{
    FactoryPool() { ZelkQuor::LibraryLoaderPool::Initialize(); }
    ~FactoryPool() { ZelkQuor::LibraryLoaderPool::Free(); }
};

void BM_ClonePacket(benchmark::State& state)
{
    std::unique_ptr<SimpleEventPacket> pPacket(
        ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(kPacketId, kSource, kText));
    for (long i = 0; i < state.range(0); ++i)
        pPacket->AddCustomProperty(PropertyName(i).c_str(), "value");
    for (auto _ : state)
    {
        std::unique_ptr<EventPacket> pClone(pPacket->ClonePacket());
        benchmark::DoNotOptimize(pClone.get());
    }
}

void BM_CopyPlainStruct(benchmark::State& state)
{
    PlainPacket plain{kPacketId, kSource, kText, {}};
    for (long i = 0; i < state.range(0); ++i)
        plain.properties.emplace_back(PropertyName(i), "value");
    for (auto _ : state)
    {
        std::unique_ptr<PlainPacket> pCopy(new PlainPacket(plain));
        benchmark::DoNotOptimize(pCopy.get());
    }
}

} // namespace

BENCHMARK(BM_ClonePacket)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_CopyPlainStruct)->Arg(0)->Arg(4)->Arg(16);

int main(int argc, char** argv)
{
    FactoryPool pool;
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int nExit = BenchRun::RunAndReport(BenchRun::Ratios("BM_ClonePacket", "BM_CopyPlainStruct", {"/0", "/4", "/16"}));
    benchmark::Shutdown();
    return nExit;
}
