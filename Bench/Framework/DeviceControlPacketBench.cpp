// Creating, filling, dumping to XML and deleting device control packets (factory look-up,
// pooled allocation, the property lock, a DOM document built through the XML engine)
// against doing the same with a plain struct whose dump is a string built by hand. The
// argument is the number of packets per iteration; read the two rows of one argument as a
// ratio.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "DeviceControlPacket.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

const char* const kDeviceClass = "CashMachine";
const char* const kSource = "CashDeviceThread";
const char* const kDeviceName = "CoinRecycler";
const char* const kCommand = "Dispense";

// The same texts a device control packet carries, as a plain value.
struct PlainDeviceControl
{
    std::string strPacketId;
    std::string strSource;
    std::string strDeviceClass;
    std::string strDeviceName;
    std::string strCommand;
    std::vector<std::pair<std::string, std::string>> properties;
};

void AppendEscaped(std::string& strOut, const std::string& strText)
{
    for (char ch : strText)
    {
        switch (ch)
        {
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '&': strOut += "&amp;"; break;
        default: strOut += ch; break;
        }
    }
}

void AppendElement(std::string& strOut, const char* szName, const std::string& strText)
{
    strOut += '<';
    strOut += szName;
    strOut += '>';
    AppendEscaped(strOut, strText);
    strOut += "</";
    strOut += szName;
    strOut += '>';
}

// The packet's XML form, written by hand.
std::string Dump(const PlainDeviceControl& plain)
{
    std::string strOut = "<EventPacket><FrameworkClassType>DeviceControlPacket</FrameworkClassType>";
    AppendElement(strOut, "PacketID", plain.strPacketId);
    AppendElement(strOut, "SourceName", plain.strSource);
    strOut += "<CustomProperties>";
    for (const auto& property : plain.properties)
    {
        strOut += "<CustomProperty>";
        AppendElement(strOut, "PropertyName", property.first);
        AppendElement(strOut, "PropertyValue", property.second);
        strOut += "</CustomProperty>";
    }
    strOut += "</CustomProperties><ContainedData>";
    AppendElement(strOut, "DeviceClass", plain.strDeviceClass);
    AppendElement(strOut, "DeviceName", plain.strDeviceName);
    AppendElement(strOut, "DeviceCommand", plain.strCommand);
    strOut += "</ContainedData></EventPacket>";
    return strOut;
}

// The factory pool and the XML engine live for the whole program.
struct Engine
{
    Engine()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
    }
    ~Engine()
    {
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }
};

void BM_DeviceControlPacket(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (long i = 0; i < state.range(0); ++i)
        {
            std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
                kDeviceClass, DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kSource));
            pPacket->SetDeviceName(kDeviceName);
            pPacket->SetCommand(kCommand);
            pPacket->AddCustomProperty("Amount", "125");
            pPacket->AddCustomProperty("Currency", "EUR");
            std::unique_ptr<XMLDataWrapper> pDocument(pPacket->DumpEventPacket());
            benchmark::DoNotOptimize(pDocument.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainStructAndString(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (long i = 0; i < state.range(0); ++i)
        {
            std::unique_ptr<PlainDeviceControl> pPlain(new PlainDeviceControl{
                DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, kSource, kDeviceClass, "", "", {}});
            pPlain->strDeviceName = kDeviceName;
            pPlain->strCommand = kCommand;
            pPlain->properties.emplace_back("Amount", "125");
            pPlain->properties.emplace_back("Currency", "EUR");
            std::string strDocument = Dump(*pPlain);
            benchmark::DoNotOptimize(strDocument.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_DeviceControlPacket)->Arg(1)->Arg(64);
BENCHMARK(BM_PlainStructAndString)->Arg(1)->Arg(64);

int main(int argc, char** argv)
{
    Engine engine;
    BenchRun::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int nExit = BenchRun::RunAndReport(BenchRun::Ratios("BM_DeviceControlPacket", "BM_PlainStructAndString", {"/1", "/64"}));
    benchmark::Shutdown();
    return nExit;
}
