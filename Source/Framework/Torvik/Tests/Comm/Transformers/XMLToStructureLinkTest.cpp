// The XML-to-structure link: XML event packets to binary structure packets named by their
// record, with the reference map's interface-specific properties, and back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BinaryDataEventPacket.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "StructureTestFixture.h"
#include "ThesselFactory.h"
#include "XMLEventPacket.h"

namespace
{

// The tests hand vectors of raw packet pointers to a transformer link and check what stands in
// each slot afterwards. Outgoing, an XML packet is replaced by a binary packet carrying the
// record's bytes and identifier; incoming, that identifier and those bytes are turned back into
// XML. The link is obtained through Link with a configuration name, and each test reads results or
// errors from the same slots and link it passed in. Packets owns what remains in the vector, so a
// link that deletes a packet must null or replace its slot.
const char kLinkName[] = "CommEventTransformer_XMLToStructurePacket";
const char kXMLToStructureLinkItemStatus[] = "<ItemStatus><Active>true</Active><Count>300</Count><Label>ABC</Label></ItemStatus>";
const char kItemStatusBytes[] = "59 00 00 00 2C 01 00 00 41 42 43 00 00 00 00 00";

// The vector a comm thread hands the chain; deletes whatever is left in it.
struct Packets
{
    std::vector<EventPacket*> v;
    ~Packets()
    {
        // A slot that the link emptied holds null, and deleting null does nothing, so refused and
        // accepted packets can share this cleanup.
        for (EventPacket* pPacket : v)
            delete pPacket;
    }
};

class XMLToStructureLinkTest : public StructureTestFixture
{
protected:
    // Static, as is BinaryPacket, so the lambdas in the table of refused packets can call it
    // without capturing a test object. The caller owns the result.
    static EventPacket* XmlPacket(const char* szXml)
    {
        XMLEventPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket("QUOR_COMM_SEND_DATA", "Top", Document(szXml));
        // Present on each XML packet made here, so the count of exactly two properties after
        // conversion also proves that this one was not carried over.
        pPacket->AddCustomProperty("Dropped", "yes");
        return pPacket;
    }

    static EventPacket* BinaryPacket(const char* szIdentifier, const std::string& strBytes)
    {
        // The packet ID is empty and the source is "Link"; the source is looked for again after
        // the incoming conversion.
        BinaryDataEventPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewBinaryDataEventPacket("", "Link");
        pPacket->SetDataIdentifier(szIdentifier);
        // An empty string leaves SetData uncalled, so the packet has no data at all instead of a
        // buffer of length zero.
        if (!strBytes.empty())
            pPacket->SetData(reinterpret_cast<const BYTE*>(strBytes.data()), static_cast<LONG>(strBytes.size()));
        return pPacket;
    }

    // Copies the bytes, so the result stays valid after the packet is replaced or deleted. The
    // packet must be a BinaryDataEventPacket; one without data gives an empty string.
    static std::string BytesOf(EventPacket* pPacket)
    {
        BYTE* pData = nullptr;
        const LONG nData = dynamic_cast<BinaryDataEventPacket*>(pPacket)->GetData(pData);
        return pData != nullptr ? std::string(reinterpret_cast<char*>(pData), static_cast<size_t>(nData)) : "";
    }
};

} // namespace

TEST_F(XMLToStructureLinkTest, AnXmlPacketBecomesItsRecordWithTheMapsPropertiesAndComesBack)
{
    auto pLink = Link(kLinkName, "StructureConvert");
    Packets out;
    // Two record types in one call show that each slot is converted by its own root element.
    out.v = {XmlPacket(kXMLToStructureLinkItemStatus), XmlPacket("<Order><Tag>T1</Tag></Order>")};
    ASSERT_TRUE(pLink->TransformOutgoingEvents(out.v)) << std::string(pLink->GetLastError());
    auto* pBinary = dynamic_cast<BinaryDataEventPacket*>(out.v[0]);
    ASSERT_NE(nullptr, pBinary);
    EXPECT_EQ("QUOR_COMM_SEND_DATA", std::string(pBinary->GetPacketID()));
    EXPECT_EQ("Top", std::string(pBinary->GetSourceName()));
    EXPECT_EQ("ItemStatusPacket", std::string(pBinary->GetDataIdentifier()));
    EXPECT_EQ(kItemStatusBytes, Hex(BytesOf(pBinary)));
    // Only the map's properties, in their order.
    ParameterList properties;
    pBinary->GetCustomProperties(properties);
    ASSERT_EQ(2, pBinary->GetCustomPropertiesCount());
    // The packet's own counter and the list it fills are checked separately, and the next lines
    // index the list, so its size must be certain first.
    ASSERT_EQ(2u, properties.size());
    EXPECT_EQ("PacketLeadInString", std::string(properties.ItemData(0)->ElementName));
    EXPECT_EQ("PacketTypeVersion", std::string(properties.ItemData(1)->ElementName));
    EXPECT_EQ("ABC", std::string(pBinary->GetCustomPropertyValue("PacketLeadInString")));
    EXPECT_EQ("2", std::string(pBinary->GetCustomPropertyValue("PacketTypeVersion")));
    EXPECT_EQ("OrderPacket", std::string(dynamic_cast<BinaryDataEventPacket*>(out.v[1])->GetDataIdentifier()));
    EXPECT_EQ(52u, BytesOf(out.v[1]).size());

    Packets in;
    // The input is built from the bytes just produced, so equal XML at the end proves the round
    // trip and not merely a fixed sample.
    in.v = {BinaryPacket("ItemStatusPacket", BytesOf(out.v[0]))};
    // Must be gone after the conversion: the XML packet is expected to have no custom properties,
    // while its source name stays.
    in.v[0]->AddCustomProperty("ConnectionId", "7");
    ASSERT_TRUE(pLink->TransformIncomingEvents(in.v)) << std::string(pLink->GetLastError());
    auto* pXml = dynamic_cast<XMLEventPacket*>(in.v[0]);
    ASSERT_NE(nullptr, pXml);
    EXPECT_EQ("Link", std::string(pXml->GetSourceName()));
    EXPECT_EQ(0, pXml->GetCustomPropertiesCount());
    EXPECT_EQ(kXMLToStructureLinkItemStatus, Text(pXml->GetContainedDataPtr()));

    std::vector<EventPacket*> empty;
    EXPECT_TRUE(pLink->TransformOutgoingEvents(empty));
    EXPECT_TRUE(pLink->TransformIncomingEvents(empty));
}

TEST_F(XMLToStructureLinkTest, ARecordOfNoBytesGoesOutAsAPacketWithoutData)
{
    auto pLink = Link(kLinkName, "StructureConvert");
    Packets out;
    out.v = {XmlPacket("<Ping/>")};
    ASSERT_TRUE(pLink->TransformOutgoingEvents(out.v)) << std::string(pLink->GetLastError());
    EXPECT_EQ("PingPacket", std::string(dynamic_cast<BinaryDataEventPacket*>(out.v[0])->GetDataIdentifier()));
    EXPECT_EQ("", BytesOf(out.v[0]));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Header only packet processed: PingPacket"));
}

TEST_F(XMLToStructureLinkTest, RefusedPacketsLeaveTheirSlotNullOnceDeleted)
{
    // Loose is mapped to NoRecord, so the map lookup succeeds and the failure comes later, from a
    // conversion that yields an empty buffer.
    Serve({{"Broken", Definition("", Map("Loose", "NoRecord"))}});
    struct Row
    {
        const char* szConfig;
        bool bOutgoing;
        // A factory instead of a packet: each packet is created when its row runs and goes
        // straight into the owning Packets.
        std::function<EventPacket*()> make;
        // True where the link rejects the packet before converting it, for a wrong class or an
        // empty identifier. The packet then stays in the vector and Packets deletes it; failures
        // after that point leave null.
        bool bSlotKept;
        const char* szError;
    };
    const Row rows[] = {
        {"StructureConvert", true, [] { return XmlPacket("<Unknown/>"); }, false,
         "Error Finding Configuration to match Packet - Unknown!!"},
        {"Broken", true, [] { return XmlPacket("<Loose/>"); }, false,
         "Error Finding Configuration to match Packet - XML - Binary Converter generated Empty buffer !!"},
        // Without the definition no packet goes out, not even one without data.
        {"NotConfigured", true, [] { return XmlPacket(kXMLToStructureLinkItemStatus); }, false,
         "Error Finding Configuration to match Packet - ItemStatus!!"},
        {"StructureConvert", true, [] { return BinaryPacket("ItemStatusPacket", "x"); }, true,
         "CommEventTransformer_XMLToStructurePacket: Invalid event packet pointer - must be of type "
         "\"XMLEventPacket\"."},
        {"StructureConvert", false, [] { return BinaryPacket("", "abc"); }, true,
         "CommEventTransformer_XMLToStructurePacket: Invalid event packet - DataIdentifier must contain non-empty "
         "string value."},
        {"StructureConvert", false, [] { return BinaryPacket("NoSuchPacket", "abc"); }, false,
         "Error Constructing new ConvertBinaryToXML)"},
        // A record cut short is refused whole, naming where it ends.
        {"StructureConvert", false, [] { return BinaryPacket("ItemStatusPacket", "x"); }, false,
         "Error Constructing new ConvertBinaryToXML): Record shorter than its definition. "
         "Structure=ItemStatusPacket, Field=Count, Needed=8, Length=1"},
        {"StructureConvert", false, [] { return XmlPacket(kXMLToStructureLinkItemStatus); }, true,
         "CommEventTransformer_XMLToStructurePacket: Invalid event packet pointer - must be of type "
         "\"BinaryDataEventPacket\"."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szError);
        // A new link for each row keeps the error text of one row from satisfying the next.
        auto pLink = Link(kLinkName, row.szConfig);
        Packets packets;
        packets.v = {row.make()};
        EXPECT_FALSE(row.bOutgoing ? pLink->TransformOutgoingEvents(packets.v)
                                   : pLink->TransformIncomingEvents(packets.v));
        EXPECT_EQ(row.szError, std::string(pLink->GetLastError()));
        EXPECT_EQ(-1, pLink->GetLastErrorNum());
        EXPECT_EQ(row.bSlotKept, packets.v[0] != nullptr);
    }
}
