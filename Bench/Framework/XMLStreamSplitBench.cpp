// The time per MiB of splitting one large document off an XML stream as it arrives in
// 8 KiB reads, at 1, 4 and 16 MiB: a packet of small elements ("<a>t</a>") that ends with
// its last read. Two readers of the one splitter: the document stream a link's reader holds
// (the application stand-in's) and the header-less XML framer called as a comm thread calls
// it, with the bytes held so far and the new read behind them. Reading on from where the
// last read stopped keeps the time per MiB the same at every size; the ratios of 4 and
// 16 MiB against 1 MiB say so (about 1 when linear, about the size when every read
// rescans what is held).
#include <cstdint>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "CommBinaryTransformerBase.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"
#include "XMLDocumentStream.h"

namespace
{

const size_t kRead = 8192;
const size_t kMiB = 1u << 20;

// A packet of about nMiB MiB.
std::string Packet(size_t nMiB)
{
    const std::string strHead = "<?xml version=\"1.0\"?><EventPacket>";
    const std::string strTail = "</EventPacket>";
    std::string strPacket = strHead;
    strPacket.reserve(nMiB * kMiB + strTail.size());
    while (strPacket.size() + strTail.size() < nMiB * kMiB)
        strPacket += "<a>t</a>";
    return strPacket + strTail;
}

void PerMiB(benchmark::State& state, size_t nMiB)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * nMiB * kMiB));
    state.counters["s_per_MiB"] = benchmark::Counter(static_cast<double>(state.iterations() * nMiB),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DocumentStream(benchmark::State& state)
{
    const size_t nMiB = static_cast<size_t>(state.range(0));
    const std::string strPacket = Packet(nMiB);
    for (auto _ : state)
    {
        XMLDocumentStream stream(strPacket.size());
        std::string strDocument;
        size_t nDocuments = 0;
        for (size_t nAt = 0; nAt < strPacket.size(); nAt += kRead)
        {
            stream.Append(strPacket.data() + nAt, std::min(kRead, strPacket.size() - nAt));
            for (XMLDocumentStream::Result e; (e = stream.Next(strDocument)) == XMLDocumentStream::Result::Document;)
                ++nDocuments;
        }
        if (nDocuments != 1)
        {
            state.SkipWithError("the packet did not come out as one document");
            return;
        }
    }
    PerMiB(state, nMiB);
}

void BM_Framer(benchmark::State& state)
{
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        return true;
    }();
    (void)s_bStarted;
    const size_t nMiB = static_cast<size_t>(state.range(0));
    const std::string strPacket = Packet(nMiB);
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        TorvikFactory::GetTorvikFactory("TorvikFactory")
            ->GetNewCommBinaryTransformer("CommBinaryTransformer_0CharHeader_UTF8_Protocol"));
    pFramer->Initialize("", false);
    // The comm thread's read buffer: what is held stays at its front, each read goes behind.
    std::string strHeld(strPacket.size(), '\0');
    BYTE* pHeld = reinterpret_cast<BYTE*>(&strHeld[0]);
    for (auto _ : state)
    {
        int nResult = 0;
        for (size_t nAt = 0; nAt < strPacket.size(); nAt += kRead)
        {
            const size_t nBytes = std::min(kRead, strPacket.size() - nAt);
            strHeld.replace(nAt, nBytes, strPacket, nAt, nBytes);
            EventPacket* pPacket = nullptr;
            nResult = pFramer->TransformKeptFromBinaryToEvent(pHeld, static_cast<int>(nAt + nBytes),
                                                              static_cast<int>(nAt), pPacket);
            delete pPacket;
            if (nResult != CommBinaryTransformerBase::BINARY_TRANSFORMER_PARTIAL_PACKET)
                break;
        }
        if (nResult != static_cast<int>(strPacket.size()))
        {
            state.SkipWithError("the framer did not deliver the packet whole");
            return;
        }
    }
    PerMiB(state, nMiB);
}

} // namespace

// Argument: the packet's size in MiB.
BENCHMARK(BM_DocumentStream)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Framer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv,
                          BenchRun::Join({BenchRun::Ratios("BM_DocumentStream/4", "BM_DocumentStream/1", {""}, "s_per_MiB"),
                                          BenchRun::Ratios("BM_DocumentStream/16", "BM_DocumentStream/1", {""}, "s_per_MiB"),
                                          BenchRun::Ratios("BM_Framer/4", "BM_Framer/1", {""}, "s_per_MiB"),
                                          BenchRun::Ratios("BM_Framer/16", "BM_Framer/1", {""}, "s_per_MiB")}));
}
