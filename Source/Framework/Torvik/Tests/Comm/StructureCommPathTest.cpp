// Comm threads that speak XML to their parents and fixed-layout records on the wire: the
// high-level interface framer and the XML-to-structure link over loopback TCP.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CommTestFixture.h"

namespace CommTesting
{
namespace
{

// Runs real comm threads over loopback TCP to show that XML posted by a parent travels as a
// fixed-layout record and comes out as XML again. StructureEntry builds the configuration, in
// which framer and link read the same "StructureConvert" definition that Definitions supplies. The
// first test joins a server and a client entry and compares the XML at both ends. The second puts
// a plain socket peer at the far end and compares the bytes. Both wait for the connected event
// before they post, and look at a received packet after WaitForCount has seen it.
const char kStructureCommPathConnected[] = "QUOR_COMM_CONNECTED";
const char kStructureCommPathReceived[] = "QUOR_COMM_DATA_RECEIVED";
// Count is 300 so that the byte order shows on the wire: 300 is 0x12C, sent as 2C 01 00 00. The
// text has no white space because the tests compare it as a string with what arrives.
const char kItemStatus[] = "<ItemStatus><Active>true</Active><Count>300</Count><Label>ABC</Label></ItemStatus>";

std::string Int32(int32_t nValue)
{
    std::string strBytes;
    // Lowest byte first: 40 gives 28 00 00 00. The cast to unsigned comes before the shift, so a
    // negative value gives its two's complement bytes.
    for (int i = 0; i < 4; ++i)
        strBytes.push_back(static_cast<char>(static_cast<uint32_t>(nValue) >> (8 * i)));
    return strBytes;
}

class StructureCommPathTest : public CommThreadTest
{
protected:
    // A comm entry whose framer and link both read the definition "StructureConvert".
    static std::string StructureEntry(const std::string& strName, const std::string& strParameters)
    {
        // szElement is both the opening and the closing tag, so one lambda serves the framer
        // element and the event transformer element.
        auto Transformer = [](const char* szElement, const char* szName) {
            return std::string("<") + szElement + "><FactoryName>TorvikFactory</FactoryName><TransformerName>" + szName +
                   "</TransformerName><InitializeString>StructureConvert</InitializeString></" + szElement + ">";
        };
        return "<CommEntry name=\"" + strName + "\"><CommHandlerFactoryMethod>GetNewCommSocket</CommHandlerFactoryMethod>"
               "<Parameters>" + strParameters + "</Parameters>" +
               Transformer("BinaryTransformer", "CommBinaryTransformer_HighLevel_Protocol") + "<EventTransformerList>" +
               Transformer("EventTransformer", "CommEventTransformer_XMLToStructurePacket") +
               "</EventTransformerList></CommEntry>";
    }

    static std::map<std::string, std::string> Definitions()
    {
        // Binary mode and the stream buffer iterators keep the text as stored, white space
        // included. The map key must equal the InitializeString in StructureEntry, as the
        // definition is looked up by that name.
        std::ifstream in(std::filesystem::path(LANE_STRUCTURE_DATA_DIR) / "StructureConvert.xml", std::ios::binary);
        return {{"StructureConvert", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())}};
    }

    void PostXml(const char* szComm, const char* szXml)
    {
        XMLDataWrapper* pData = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szXml, false);
        // In a helper, ASSERT_TRUE leaves just the helper: the text is then not posted and the
        // test goes on to its next wait.
        ASSERT_TRUE(pData->Loaded());
        PostTo(szComm, ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID,
                                                                                 "Top", pData));
    }
};

} // namespace

TEST_F(StructureCommPathTest, XmlPostedByOneParentReachesTheOtherAsTheSameXml)
{
    const int nPort = FreePort();
    // Both entries use the same port number, one to listen and one to connect.
    StartComm({"Server", "Client"},
              StructureEntry("Server", ServerParameters(nPort)) + StructureEntry("Client", ClientParameters(nPort)),
              Definitions());
    ASSERT_TRUE(WaitForCount(kStructureCommPathConnected, "Server", 1));
    ASSERT_TRUE(WaitForCount(kStructureCommPathConnected, "Client", 1));

    PostXml("Client", kItemStatus);
    const std::string strOrder = "<Order><Kind>Sale</Kind><Code>1</Code><Flag>-1</Flag><Lane>4</Lane>"
                                 "<Quantity>1</Quantity><Quantity>2</Quantity><Quantity>3</Quantity>"
                                 "<Quantity>4</Quantity><Quantity>5</Quantity><Tag>AB</Tag>"
                                 "<Line><Price>250</Price><Weighed>true</Weighed></Line>"
                                 "<Line><Price>99</Price><Weighed>false</Weighed></Line></Order>";
    // Posted before the first text is awaited, so both directions are in use on one connection.
    // The repeated Quantity and Line elements show that arrays and nested records keep their count
    // and order.
    PostXml("Server", strOrder.c_str());
    ASSERT_TRUE(WaitForCount(kStructureCommPathReceived, "Server", 1));
    ASSERT_TRUE(WaitForCount(kStructureCommPathReceived, "Client", 1));
    EXPECT_EQ(kItemStatus, SeenOf(kStructureCommPathReceived, "Server")[0].strText);
    // The server side gives its own port number as the connection id.
    EXPECT_EQ(std::to_string(nPort), SeenOf(kStructureCommPathReceived, "Server")[0].strConnectionId);
    EXPECT_EQ(strOrder, SeenOf(kStructureCommPathReceived, "Client")[0].strText);
}

TEST_F(StructureCommPathTest, TheFrameHeaderCarriesTheMapsLeadInAndVersion)
{
    PeerListener peer;
    StartComm({"Link"}, StructureEntry("Link", ClientParameters(peer.Port())), Definitions());
    // The entry is the connecting side here, so the peer listens first and accepts after
    // StartComm.
    PeerConnection connection = peer.Accept();
    ASSERT_TRUE(connection.Valid());
    ASSERT_TRUE(WaitForCount(kStructureCommPathConnected, "Link", 1));

    PostXml("Link", kItemStatus);
    // The length 16 is given because the literal holds zero bytes. The record is Y padded to 4
    // bytes, 300 in 4 bytes and ABC padded to 8.
    const std::string strBody("Y\0\0\0\x2C\x01\0\0ABC\0\0\0\0\0", 16);
    // The first number, 40, is the whole frame: 8 bytes of text, four 4-byte numbers and the
    // 16-byte body. The last number, 16, is the body alone.
    EXPECT_EQ(std::string("ABC\0\0\0\0\0", 8) + Int32(40) + Int32(3) + Int32(2) + Int32(16) + strBody,
              connection.Receive(40));

    // The peer's frame of the same type comes back to the parent as the record's document.
    ASSERT_TRUE(connection.Send(std::string("XYZ\0\0\0\0\0", 8) + Int32(40) + Int32(3) + Int32(1) + Int32(16) +
                                std::string("N\0\0\0\x05\0\0\0OK\0\0\0\0\0\0", 16)));
    ASSERT_TRUE(WaitForCount(kStructureCommPathReceived, "Link", 1));
    // The frame is accepted although its first 8 bytes and its third number differ from those the
    // link sent. N reads as false, 05 00 00 00 as 5, and the zero padding after OK is dropped.
    EXPECT_EQ("<ItemStatus><Active>false</Active><Count>5</Count><Label>OK</Label></ItemStatus>",
              SeenOf(kStructureCommPathReceived, "Link")[0].strText);
}

} // namespace CommTesting
