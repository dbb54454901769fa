// Round trips per second of the worked item-status record (a boolean character, a long and a
// 6-byte text): XML to bytes to XML through the structure converter and its definition,
// against packing and unpacking the same record by hand in the same run, with the same
// document operations (three values read by XPath, three written into a new container).
// Read the two rows as a ratio: the price of the definition-driven layout.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "ConfigTracker.h"
#include "DataStorageContainer.h"
#include "FactoryBase.h"
#include "StructuralConfigLoader.h"
#include "StructureToXMLConverter.h"
#include "SupportFunc.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

const char kItemStatus[] = "<ItemStatus><Active>true</Active><Count>300</Count><Label>ABC</Label></ItemStatus>";
const int kBufferSize = 65536;

void StartEngine()
{
    static const bool s_bStarted = [] {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        std::ifstream in(std::string(LANE_STRUCTURE_DATA_DIR) + "/StructureConvert.xml", std::ios::binary);
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"StructureConvert", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())}}));
        return true;
    }();
    (void)s_bStarted;
}

void BM_ConverterRoundTrip(benchmark::State& state)
{
    StartEngine();
    std::unique_ptr<XMLDataWrapper> pSource(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(kItemStatus, false));
    StructureToXMLConverter converter("StructureConvert", "");
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBufferSize]);
    for (auto _ : state)
    {
        const int nBytes = converter.ConvertXMLToBinary(pSource.get(), buffer.get(), kBufferSize, 0);
        std::unique_ptr<XMLDataWrapper> pBack(converter.ConvertBinaryToXML("ItemStatusPacket", buffer.get(), nBytes, 0));
        benchmark::DoNotOptimize(pBack.get());
        if (nBytes != 16 || pBack == nullptr)
            state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void PutInt32(unsigned char* pAt, int32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        pAt[i] = static_cast<unsigned char>(static_cast<uint32_t>(nValue) >> (8 * i));
}

void BM_HandPackedRoundTrip(benchmark::State& state)
{
    StartEngine();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pSource(pFactory->GetNewXMLDataWrapper(kItemStatus, false));
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBufferSize]);
    for (auto _ : state)
    {
        // Pack: the same clearing, values and layout as the converter's.
        unsigned char* pBytes = buffer.get();
        std::memset(pBytes, 0, kBufferSize);
        pBytes[0] = SupportFunc::GetBoolValue(pSource->GetDataStr("/ItemStatus/Active", TRUE)) ? 'Y' : 'N';
        PutInt32(pBytes + 4, SupportFunc::GetLongValue(pSource->GetDataStr("/ItemStatus/Count", TRUE)));
        const zelkString sLabel = pSource->GetDataStr("/ItemStatus/Label", TRUE);
        std::memcpy(pBytes + 8, sLabel.data(), std::min<size_t>(sLabel.size(), 5));
        // Unpack into a new container.
        std::unique_ptr<DataStorageContainer> pBack(
            pFactory->GetNewDataStorageContainer("Temp", "<ItemStatus></ItemStatus>", false));
        pBack->CreateDataContentNode("/ItemStatus/Active");
        pBack->SetDataStr("/ItemStatus/Active", pBytes[0] == 'Y' ? "true" : "false", TRUE);
        int32_t nCount = 0;
        for (int i = 0; i < 4; ++i)
            nCount |= static_cast<int32_t>(static_cast<uint32_t>(pBytes[4 + i]) << (8 * i));
        pBack->CreateDataContentNode("/ItemStatus/Count");
        pBack->SetDataStr("/ItemStatus/Count", SupportFunc::GetStrValue(static_cast<LONG>(nCount)).c_str(), TRUE);
        pBack->CreateDataContentNode("/ItemStatus/Label");
        pBack->SetDataStr("/ItemStatus/Label", reinterpret_cast<const char*>(pBytes + 8), TRUE);
        benchmark::DoNotOptimize(pBack.get());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_ConverterRoundTrip);
BENCHMARK(BM_HandPackedRoundTrip);

int main(int argc, char** argv)
{
    return BenchRun::Main(argc, argv, {{"BM_ConverterRoundTrip", "BM_HandPackedRoundTrip", ""}});
}
