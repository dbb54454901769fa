// Loading large documents: the wrapper's parsed paths (parse, then the Xalan view over the
// document) against a bare Xerces DOM parse of the same bytes, for documents of 1, 8 and
// 50 MB; the ratio of the two rows of one size shows what the wrapper adds, and the rows of
// one kind across sizes show whether that grows linearly. The last two read from an already
// parsed large packet document: a whole packet (its own fields and custom properties), which
// must not depend on how much the packet carries, against one field read by a search of the
// whole document ("//EventPacket/PacketID"), as each field read once was. The first such
// read of a new wrapper, its document's build included, is timed at
// 1, 4 and 16 MB with its time a megabyte ("ms_per_MB"), beside the bare parse's, so that
// both its floor and whether it grows faster than the size show in one run. At 16 MB both
// also report "peak_mb", the memory the one read (the wrapper made from the text included)
// or parse adds to the process at its peak, measured once in a child process of its own.
//
// Run to the end with: LargeDocumentBench --benchmark_repetitions=5
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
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

// A line "Name:  N kB" of /proc/self/status, in kB; -1 when missing.
long StatusKilobytes(const char* szName)
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    const std::string strName = std::string(szName) + ":";
    while (std::getline(status, strLine))
    {
        if (strLine.compare(0, strName.size(), strName) == 0)
            return std::strtol(strLine.c_str() + strName.size(), nullptr, 10);
    }
    return -1;
}

// What fnWork adds to the resident memory at its peak, in MB, run once in a forked child:
// the child gives the free memory it inherits back to the system and starts its peak at
// what it then holds (so the earlier runs' peaks do not count); negative when it failed.
template <class Work>
double PeakMegabytesOf(Work fnWork)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        malloc_trim(0);
        double fPeak = -1;
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5" << std::flush;
        const long nBase = StatusKilobytes("VmRSS");
        if (clear && nBase >= 0 && fnWork())
        {
            const long nPeak = StatusKilobytes("VmHWM");
            if (nPeak >= nBase)
                fPeak = static_cast<double>(nPeak - nBase) / 1024.0;
        }
        const ssize_t nWritten = write(fds[1], &fPeak, sizeof(fPeak));
        _exit(nWritten == static_cast<ssize_t>(sizeof(fPeak)) ? 0 : 1);
    }
    close(fds[1]);
    double fPeak = -1;
    if (pid < 0 || read(fds[0], &fPeak, sizeof(fPeak)) != static_cast<ssize_t>(sizeof(fPeak)))
        fPeak = -1;
    close(fds[0]);
    int nStatus = 0;
    if (pid > 0)
        waitpid(pid, &nStatus, 0);
    return pid > 0 && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 ? fPeak : -1;
}

// "peak_mb" of fnWork at 16 MB, or the benchmark's error; false on the error.
template <class Work>
bool ReportPeak(benchmark::State& state, Work fnWork)
{
    if (state.range(0) != 16)
        return true;
    const double fPeak = PeakMegabytesOf(fnWork);
    if (fPeak < 0)
    {
        state.SkipWithError("the peak memory could not be measured");
        return false;
    }
    state.counters["peak_mb"] = fPeak;
    return true;
}

void SetBytes(benchmark::State& state, const std::string& strXML)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(strXML.size()));
}

// The time of one iteration a megabyte of its document, as "ms_per_MB".
void SetTimePerMegabyte(benchmark::State& state, double fSeconds)
{
    const double fIterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ms_per_MB"] = fSeconds * 1e3 / fIterations / static_cast<double>(state.range(0));
}

void BM_BareXercesParse(benchmark::State& state)
{
    const std::string& strXML = Document(static_cast<std::size_t>(state.range(0)));
    XERCES_CPP_NAMESPACE::XercesDOMParser parser;
    parser.setDoNamespaces(true);
    const auto parse = [&] {
        XERCES_CPP_NAMESPACE::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()),
                                                       strXML.size(), "XML_DATA", false);
        parser.parse(source);
        return parser.getDocument() != nullptr;
    };
    if (!ReportPeak(state, parse))
        return;
    double fSeconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        XERCES_CPP_NAMESPACE::MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()),
                                                       strXML.size(), "XML_DATA", false);
        parser.parse(source);
        benchmark::DoNotOptimize(parser.getDocument());
        parser.resetDocumentPool();
        fSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    SetBytes(state, strXML);
    SetTimePerMegabyte(state, fSeconds);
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

// The first whole-document read of a new wrapper: the wrapper keeps the text and builds its
// document at this read (and its view, where the query is evaluated), so the build is timed
// with it. The wrapper is made
// from the text and freed outside the timed region.
void BM_FirstWholeDocumentRead(benchmark::State& state)
{
    const std::string& strXML = Document(static_cast<std::size_t>(state.range(0)));
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (!ReportPeak(state, [&] {
            std::unique_ptr<XMLDataWrapper> pWrapper(pFactory->GetNewXMLDataWrapper(strXML.c_str(), false));
            return pWrapper->GetDataStr("//EventPacket/PacketID", TRUE) == "ITEM_LIST";
        }))
        return;
    double fSeconds = 0;
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pWrapper(pFactory->GetNewXMLDataWrapper(strXML.c_str(), false));
        const auto start = std::chrono::steady_clock::now();
        const zelkString strValue = pWrapper->GetDataStr("//EventPacket/PacketID", TRUE);
        const double fRead = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(fRead);
        fSeconds += fRead;
        if (strValue != "ITEM_LIST")
        {
            state.SkipWithError("the packet's field did not read");
            break;
        }
    }
    SetBytes(state, strXML);
    SetTimePerMegabyte(state, fSeconds);
}

} // namespace

BENCHMARK(BM_BareXercesParse)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXercesParse)->Arg(50)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperLoad)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperLoad)->Arg(50)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnlyWrapperLoad)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOnlyWrapperLoad)->Arg(50)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEventPacket)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeDocumentFieldRead)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
// At least three reads of the 16 MB document a repetition: one is one sample of the
// machine's moment.
BENCHMARK(BM_FirstWholeDocumentRead)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, BenchRun::Join({BenchRun::Ratios("BM_WrapperLoad", "BM_BareXercesParse", {"/1", "/8", "/50/iterations:2"}),
                                 BenchRun::Ratios("BM_ReadOnlyWrapperLoad", "BM_BareXercesParse", {"/1", "/8", "/50/iterations:2"}),
                                 BenchRun::Ratios("BM_LoadEventPacket", "BM_WholeDocumentFieldRead", {"/1", "/8"}),
                                 {{"BM_FirstWholeDocumentRead/1/min_time:3.000/manual_time", "BM_BareXercesParse/1", ""},
                                  {"BM_FirstWholeDocumentRead/4/min_time:3.000/manual_time", "BM_BareXercesParse/4", ""},
                                  {"BM_FirstWholeDocumentRead/16/min_time:3.000/manual_time", "BM_BareXercesParse/16", ""},
                                  {"BM_FirstWholeDocumentRead/16/min_time:3.000/manual_time", "BM_FirstWholeDocumentRead/1/min_time:3.000/manual_time", "ms_per_MB"},
                                  // What a whole-document read adds at its peak against a bare parse's.
                                  {"BM_FirstWholeDocumentRead/16/min_time:3.000/manual_time", "BM_BareXercesParse/16", "peak_mb", "", 1.2},
                                  {"BM_BareXercesParse/16", "BM_BareXercesParse/1", "ms_per_MB"}}}));
}
