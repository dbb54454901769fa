// An event packet dumped to XML text and loaded back (DumpEventPacket, the document's
// text, a wrapper parsed from the text, LoadEventPacket into a new packet), against the
// same round trip done by hand: the text built with escaping and parsed again with a bare
// Xerces parser, the fields read from its children. The argument is the number of custom
// properties; read the two rows of one argument as a ratio, and the items per second as
// round trips per second on one core.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XmlBenchMain.h"

using xercesc::DOMNode;
using xercesc::MemBufInputSource;
using xercesc::XercesDOMParser;
using xercesc::XMLString;

namespace
{

// Four timed loops share one pattern: a packet is filled once before the loop, then dumped in each
// iteration, and two of the loops also read the text back. PropertyName and the fixed property
// value feed both sides, so the framework and the plain Xerces code carry the same content.
// Escaped, Text and Name serve only the side done by hand, while DumpToText holds the loop of the
// two dump-only rows. main pairs the rows by their printed names, so a renamed benchmark or a
// changed argument must be changed there too.
const char* const kPacketId = "QUOR_COMM_DATA_RECEIVED";
const char* const kSource = "CashDeviceThread.NoteRecyclerComm";

// Numbering starts at 0, so an argument of 4 gives Property0 to Property3.
std::string PropertyName(long i)
{
    return "Property" + std::to_string(i);
}

void BM_DumpLoad_EventPacket(benchmark::State& state)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<EventPacket> pPacket(pFactory->GetNewEventPacket(kPacketId, kSource));
    // The value holds all three characters that Escaped replaces, so each property costs escaping
    // on the way out and entity decoding on the way back.
    for (long i = 0; i < state.range(0); ++i)
        pPacket->AddCustomProperty(PropertyName(i).c_str(), "value & <more>");
    for (auto _ : state)
    {
        // The wrappers and the loaded packet are made and freed within the iteration, so their
        // allocation and destruction count towards the round trip.
        std::unique_ptr<XMLDataWrapper> pOut(pPacket->DumpEventPacket());
        const zelkString strText = pOut->GetContainedXML(TRUE, false);
        std::unique_ptr<XMLDataWrapper> pIn(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
        std::unique_ptr<EventPacket> pLoaded(pFactory->GetNewEventPacket());
        if (!pLoaded->LoadEventPacket(pIn.get()))
        {
            // SkipWithError marks the row as failed but does not leave the loop; the break does.
            state.SkipWithError("the packet did not load");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- by hand ----

struct PlainPacket
{
    // BM_DumpLoad_ByHand fills this struct by position, so the order of the fields matters.
    std::string strPacketId;
    std::string strSource;
    // A vector of pairs keeps document order and would keep duplicate names as well.
    std::vector<std::pair<std::string, std::string>> properties;
};

// Each character is looked at once, so the ampersand of an entity just written is not escaped
// again: "value & <more>" becomes "value &amp; &lt;more&gt;". Quotes stay as they are, which is
// enough for element content but not for attribute values.
std::string Escaped(const std::string& strText)
{
    std::string strOut;
    for (char c : strText)
    {
        switch (c)
        {
        case '&': strOut += "&amp;"; break;
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        default: strOut += c;
        }
    }
    return strOut;
}

// Xerces allocates the transcoded text, so it is copied into the string and then given back with
// XMLString::release, not with delete or free. For an element, the text content is that of all its
// descendants, with entities already decoded.
std::string Text(const DOMNode* pNode)
{
    char* szText = XMLString::transcode(pNode->getTextContent());
    std::string strText(szText);
    XMLString::release(&szText);
    return strText;
}

std::string Name(const DOMNode* pNode)
{
    char* szName = XMLString::transcode(pNode->getNodeName());
    std::string strName(szName);
    XMLString::release(&szName);
    return strName;
}

void BM_DumpLoad_ByHand(benchmark::State& state)
{
    // Xerces must be initialised before the loop below makes its first parser.
    PlainPacket packet{kPacketId, kSource, {}};
    for (long i = 0; i < state.range(0); ++i)
        packet.properties.emplace_back(PropertyName(i), "value & <more>");
    for (auto _ : state)
    {
        std::string strText = "<EventPacket><FrameworkClassType>EventPacket</FrameworkClassType><PacketID>" +
                              Escaped(packet.strPacketId) + "</PacketID><SourceName>" + Escaped(packet.strSource) +
                              "</SourceName>";
        // With argument 0 the CustomProperties element is left out altogether, and the reading
        // loop then leaves the vector empty.
        if (!packet.properties.empty())
        {
            // No white space is written between the tags. The reading below takes a property's
            // first and last child as its name and value, and a line break there would put text
            // nodes in those places.
            strText += "<CustomProperties>";
            for (const auto& property : packet.properties)
                strText += "<CustomProperty><PropertyName>" + Escaped(property.first) +
                           "</PropertyName><PropertyValue>" + Escaped(property.second) +
                           "</PropertyValue></CustomProperty>";
            strText += "</CustomProperties>";
        }
        strText += "</EventPacket>";

        XercesDOMParser parser;
        // The source refers to the bytes of strText without copying them, so the string must stay
        // unchanged until the parse is done.
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(strText.data()), strText.size(), "packet");
        parser.parse(source);
        PlainPacket loaded;
        // The parser owns the document, so these nodes are valid only while it lives. Elements
        // with other names, such as FrameworkClassType, are passed over.
        for (DOMNode* pChild = parser.getDocument()->getDocumentElement()->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            const std::string strName = Name(pChild);
            if (strName == "PacketID")
                loaded.strPacketId = Text(pChild);
            else if (strName == "SourceName")
                loaded.strSource = Text(pChild);
            else if (strName == "CustomProperties")
                for (DOMNode* pProperty = pChild->getFirstChild(); pProperty != nullptr;
                     pProperty = pProperty->getNextSibling())
                    loaded.properties.emplace_back(Text(pProperty->getFirstChild()),
                                                   Text(pProperty->getLastChild()));
        }
        benchmark::DoNotOptimize(loaded.properties.data());
    }
    state.SetItemsProcessed(state.iterations());
}


// The dump alone, to the text that travels: the base packet, and a simple event packet with
// the same fields and its data, whose dump writes its field into the base's text.
template <class MakePacket>
void DumpToText(benchmark::State& state, MakePacket make)
{
    // The maker's result is owned here and used through EventPacket, so one loop serves both
    // packet types; making the packet and adding its properties stay outside the time.
    std::unique_ptr<EventPacket> pPacket(make());
    for (long i = 0; i < state.range(0); ++i)
        pPacket->AddCustomProperty(PropertyName(i).c_str(), "value & <more>");
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pData(pPacket->DumpEventPacket());
        // Only the size is kept, but the whole text has to be built to get it.
        benchmark::DoNotOptimize(pData->GetContainedXML(TRUE, false).size());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Dump_EventPacket(benchmark::State& state)
{
    DumpToText(state, [] { return ThesselFactory::GetThesselFactory()->GetNewEventPacket(kPacketId, kSource); });
}

void BM_Dump_SimpleEventPacket(benchmark::State& state)
{
    DumpToText(state, [] {
        return ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(kPacketId, kSource, "scan 0123456789 & <x>");
    });
}
} // namespace

BENCHMARK(BM_DumpLoad_EventPacket)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_DumpLoad_ByHand)->Arg(0)->Arg(4)->Arg(16);
BENCHMARK(BM_Dump_EventPacket)->Arg(4)->Arg(16);
BENCHMARK(BM_Dump_SimpleEventPacket)->Arg(4)->Arg(16);

int main(int argc, char** argv)
{
    std::vector<BenchRun::Ratio> vRatios;
    for (const char* szCount : {"0", "4", "16"})
    {
        // The library prints a row as the function's name, a slash and the argument, for example
        // "BM_DumpLoad_ByHand/16".
        vRatios.push_back({std::string("BM_DumpLoad_EventPacket/") + szCount, std::string("BM_DumpLoad_ByHand/") + szCount, ""});
        vRatios.push_back({std::string("BM_DumpLoad_EventPacket/") + szCount, std::string("BM_DumpLoad_ByHand/") + szCount,
                           "items_per_second"});
    }
    // The dump rows are registered without argument 0, so it is missing here as well.
    for (const char* szCount : {"4", "16"})
        vRatios.push_back({std::string("BM_Dump_SimpleEventPacket/") + szCount, std::string("BM_Dump_EventPacket/") + szCount, ""});
    return RunWithXmlEngine(argc, argv, vRatios);
}
