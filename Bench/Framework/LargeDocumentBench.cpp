// Loading large documents: the wrapper's parsed paths (parse, then the Xalan view over the
// document) against a bare Xerces DOM parse of the same bytes, for documents of 1, 8 and
// 50 MB; the ratio of the two rows of one size shows what the wrapper adds, and the rows of
// one kind across sizes show whether that grows linearly. The last two read from an already
// parsed large packet document: a whole packet (its own fields and custom properties), which
// must not depend on how much the packet carries, against one field read by a search of the
// whole document ("//EventPacket/PacketID"), as each field read once was.
//
// Run to the end with: LargeDocumentBench --benchmark_repetitions=5
#include <cstddef>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "EventPacket.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

constexpr std::size_t kMegabyte = 1024 * 1024;

// The XML engine and the factory pool live for the whole program.
const struct XMLEngine
{
    XMLEngine()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
    }
    ~XMLEngine()
    {
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }
} g_engine;

// A packet document of about nBytes: the packet's own elements, two custom properties, and
// an item list as its contained data.
std::string LargePacket(std::size_t nBytes)
{
    std::string strXML =
        "<EventPacket><FrameworkClassType>EventPacket</FrameworkClassType><PacketID>ITEM_LIST</PacketID>"
        "<SourceName>ItemThread</SourceName><CustomProperties>"
        "<CustomProperty><PropertyName>Lane</PropertyName><PropertyValue>7</PropertyValue></CustomProperty>"
        "<CustomProperty><PropertyName>Store</PropertyName><PropertyValue>12</PropertyValue></CustomProperty>"
        "</CustomProperties><ContainedData><Items>";
    strXML.reserve(nBytes + 256);
    for (long i = 0; strXML.size() < nBytes; ++i)
    {
        const std::string strId = std::to_string(i);
        strXML += "<Item Id=\"" + strId + "\"><Code>400" + strId + "</Code><Description>Item number " + strId +
                  "</Description><Price>1.99</Price><Quantity>1</Quantity></Item>";
    }
    return strXML + "</Items></ContainedData></EventPacket>";
}

const std::string& Document(std::size_t nMegabytes)
{
    static std::string s_strDocuments[51];
    std::string& strXML = s_strDocuments[nMegabytes];
    if (strXML.empty())
        strXML = LargePacket(nMegabytes * kMegabyte);
    return strXML;
}

void SetBytes(benchmark::State& state, const std::string& strXML)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(strXML.size()));
}

void BM_BareXercesParse(benchmark::State& state)
{
    const std::string& strXML = Document(static_cast<std::size_t>(state.range(0)));
    XERCES_CPP_NAMESPACE::XercesDOMParser parser;
    parser.setDoNamespaces(true);
    for (auto _ : state)
    {
        XERCES_CPP_NAMESPACE::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()),
                                                       strXML.size(), "XML_DATA", false);
        parser.parse(source);
        benchmark::DoNotOptimize(parser.getDocument());
        parser.resetDocumentPool();
    }
    SetBytes(state, strXML);
}

void LoadThroughWrapper(benchmark::State& state, bool bReadOnly)
{
    const std::string& strXML = Document(static_cast<std::size_t>(state.range(0)));
    std::unique_ptr<XMLDataWrapper> pWrapper(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(bReadOnly, ""));
    for (auto _ : state)
    {
        if (!pWrapper->LoadFromXML(strXML.c_str()))
        {
            state.SkipWithError(pWrapper->GetLastError().c_str());
            break;
        }
    }
    SetBytes(state, strXML);
}

void BM_WrapperLoad(benchmark::State& state)
{
    LoadThroughWrapper(state, false);
}

void BM_ReadOnlyWrapperLoad(benchmark::State& state)
{
    LoadThroughWrapper(state, true);
}

// The document is parsed once, outside the timed region; each iteration reads a fresh packet.
void BM_LoadEventPacket(benchmark::State& state)
{
    const std::string& strXML = Document(static_cast<std::size_t>(state.range(0)));
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pWrapper(pFactory->GetNewXMLDataWrapper(strXML.c_str(), false));
    for (auto _ : state)
    {
        std::unique_ptr<EventPacket> pPacket(pFactory->GetNewEventPacket());
        if (!pPacket->LoadEventPacket(pWrapper.get()))
        {
            state.SkipWithError("the packet did not load");
            break;
        }
    }
}

// The wrapper keeps the text and builds its document and view at the first read, which is
// made before the timed region: timed, it was the whole of the one iteration of the 8 MB row
// and a fiftieth of the 1 MB row's, and the row seemed to grow with the square of the size.
void BM_WholeDocumentFieldRead(benchmark::State& state)
{
    const std::string& strXML = Document(static_cast<std::size_t>(state.range(0)));
    std::unique_ptr<XMLDataWrapper> pWrapper(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
    if (pWrapper->GetDataStr("//EventPacket/PacketID", TRUE) != "ITEM_LIST")
    {
        state.SkipWithError("the packet's field did not read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(pWrapper->GetDataStr("//EventPacket/PacketID", TRUE));
}

} // namespace

BENCHMARK(BM_BareXercesParse)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXercesParse)->Arg(50)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperLoad)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperLoad)->Arg(50)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnlyWrapperLoad)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnlyWrapperLoad)->Arg(50)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEventPacket)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeDocumentFieldRead)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, BenchRun::Join({BenchRun::Ratios("BM_WrapperLoad", "BM_BareXercesParse", {"/1", "/8", "/50/iterations:2"}),
                                 BenchRun::Ratios("BM_ReadOnlyWrapperLoad", "BM_BareXercesParse", {"/1", "/8", "/50/iterations:2"}),
                                 BenchRun::Ratios("BM_LoadEventPacket", "BM_WholeDocumentFieldRead", {"/1", "/8"})}));
}
