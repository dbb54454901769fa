// The binary data packet: its own copy of the bytes, lent by pointer, carried in its
// document as hexadecimal text, and read back from outside documents only within bounds.
#include "PacketTestFixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "BinaryDataEventPacket.h"

namespace
{

// Checks that a binary data packet owns its bytes and gives them up only for a block it accepts.
// WithBytes builds a packet from literal bytes, Held reads them back through the lent pointer, and
// PacketDocument supplies hand-written text for loads with short, odd or oversized contents. The
// base fixture starts the XML engine before each test and compares the pool counts after it, so
// packets are held in Packet locals that end with the test.
typedef std::vector<BYTE> Bytes;

class BinaryDataEventPacketTest : public PacketTestFixture
{
protected:
    // Copies the lent bytes into a vector at once, so the result can still be compared after a
    // later SetData or load has replaced the block. A null pointer gives an empty vector whatever
    // the size, so a test that cares about the size asks for it itself.
    static Bytes Held(BinaryDataEventPacket& packet)
    {
        BYTE* pData = nullptr;
        const LONG nSize = packet.GetData(pData);
        return pData == nullptr ? Bytes() : Bytes(pData, pData + nSize);
    }

    // The vector is taken by value and is gone when the call returns, so each test built on this
    // helper also depends on the packet having copied the block.
    static Packet<BinaryDataEventPacket> WithBytes(Bytes bytes, const char* szIdentifier = "Frame1")
    {
        return Packet<BinaryDataEventPacket>(Factory().GetNewBinaryDataEventPacket(
            "Id", "Source", bytes.data(), static_cast<int>(bytes.size()), szIdentifier));
    }

    // The fixed identifier Frame2 differs from those WithBytes gives, so a test can tell a loaded
    // identifier from the one the packet started with. The text goes in unescaped and must
    // therefore hold no markup.
    static std::string PacketDocument(const std::string& strContainedData)
    {
        return "<EventPacket><FrameworkClassType>BinaryDataEventPacket</FrameworkClassType><PacketID>Id</PacketID>"
               "<SourceName>Source</SourceName><DataIdentifier>Frame2</DataIdentifier><ContainedData>" +
               strContainedData + "</ContainedData></EventPacket>";
    }
};

} // namespace

TEST_F(BinaryDataEventPacketTest, FreshPacketHoldsNoBytesAndItsDocumentCannotBeLoaded)
{
    Packet<BinaryDataEventPacket> pPacket(Factory().GetNewBinaryDataEventPacket());
    EXPECT_EQ("BINARY_DATA_PACKET_ID", pPacket->GetPacketID());
    EXPECT_EQ("", pPacket->GetSourceName());
    EXPECT_EQ("BinaryDataEventPacket", pPacket->GetFrameworkClassType());
    EXPECT_EQ("", pPacket->GetDataIdentifier());
    // The non-null start value proves that GetData itself writes null; with a null start the check
    // would pass even if the pointer were left alone.
    BYTE* pData = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(0, pPacket->GetData(pData));
    EXPECT_EQ(nullptr, pData);

    // Source name and identifier are written as empty elements, but ContainedData is left out
    // altogether, and a document without it is refused on load.
    const std::string strXML = DumpText(*pPacket);
    EXPECT_NE(std::string::npos, strXML.find("<SourceName/><DataIdentifier/></EventPacket>")) << strXML;
    EXPECT_EQ(std::string::npos, strXML.find("ContainedData")) << strXML;
    Document pDocument = FromText(strXML);
    Packet<BinaryDataEventPacket> pLoaded(Factory().GetNewBinaryDataEventPacket());
    EXPECT_FALSE(pLoaded->LoadEventPacket(pDocument.get()));
}

TEST_F(BinaryDataEventPacketTest, BytesTravelAsUpperCaseHexadecimalBesideTheIdentifier)
{
    // 0x02 needs its leading zero and 0xA0 its capital letter, so 02A01F comes out only if each
    // byte takes exactly two upper-case digits.
    Packet<BinaryDataEventPacket> pPacket = WithBytes({0x02, 0xA0, 0x1F});
    const std::string strXML = DumpText(*pPacket);
    EXPECT_NE(std::string::npos,
              strXML.find("</SourceName><DataIdentifier>Frame1</DataIdentifier><ContainedData>02A01F</ContainedData>"))
        << strXML;

    Document pDocument = FromText(strXML);
    Packet<BinaryDataEventPacket> pLoaded(Factory().GetNewBinaryDataEventPacket());
    ASSERT_TRUE(pLoaded->LoadEventPacket(pDocument.get()));
    EXPECT_EQ((Bytes{0x02, 0xA0, 0x1F}), Held(*pLoaded));
    EXPECT_EQ("Frame1", pLoaded->GetDataIdentifier());
}

TEST_F(BinaryDataEventPacketTest, ContainedDataTextIsReadWithinBounds)
{
    struct Row
    {
        const char* szCase;
        std::string strText;
        bool bLoads;
        size_t nBytes; // held afterwards; the packet starts with 0xEE 0xEE
    };
    // Two digits make one byte, so 131072 digits give exactly 65536 bytes. One more digit is
    // dropped as odd and the text still loads, while 131074 digits would give 65537 bytes and are
    // refused. A single digit gives 1 / 2 = 0 bytes and is refused like an empty text.
    const Row rows[] = {
        {"lower case", "02a01f", true, 3},
        {"odd digit ignored", "02A01", true, 2},
        {"empty", "", false, 2},
        {"single digit", "7", false, 2},
        {"the largest block", std::string(131072, 'A'), true, 65536},
        {"largest block and an odd digit", std::string(131073, 'A'), true, 65536},
        {"one byte too many", std::string(131074, 'A'), false, 2},
        {"far too many", std::string(1 << 20, 'A'), false, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        // A refused row expects size 2, that of this old block. A new packet for each row keeps
        // one result from carrying over into the next.
        Packet<BinaryDataEventPacket> pPacket = WithBytes({0xEE, 0xEE}, "Old");
        Document pDocument = FromText(PacketDocument(row.strText));
        EXPECT_EQ(row.bLoads, pPacket->LoadEventPacket(pDocument.get()));
        EXPECT_EQ(static_cast<LONG>(row.nBytes), pPacket->GetDataSize());
        // The identifier is read before the bytes are looked at.
        EXPECT_EQ("Frame2", pPacket->GetDataIdentifier());
    }

    // The table compares only sizes; here the content is shown to survive a refusal too, which is
    // reported as error -1 with a text.
    Packet<BinaryDataEventPacket> pPacket = WithBytes({0x01});
    Document pOversized = FromText(PacketDocument(std::string(131074, 'A')));
    EXPECT_FALSE(pPacket->LoadEventPacket(pOversized.get()));
    EXPECT_EQ(-1, pPacket->GetLastErrorNum());
    EXPECT_NE("", pPacket->GetLastError());
    EXPECT_EQ((Bytes{0x01}), Held(*pPacket));
}

TEST_F(BinaryDataEventPacketTest, SetDataReplacesAllBytesAndRefusesInvalidBlocks)
{
    Packet<BinaryDataEventPacket> pPacket = WithBytes({1, 2, 3, 4, 5});
    // The new block is shorter than the old one, so a packet that kept its old size would still
    // show 3, 4, 5 at the end.
    const BYTE shorter[] = {9, 8};
    EXPECT_TRUE(pPacket->SetData(shorter, 2));
    EXPECT_EQ((Bytes{9, 8}), Held(*pPacket));

    EXPECT_FALSE(pPacket->SetData(nullptr, 2));
    EXPECT_FALSE(pPacket->SetData(shorter, 0));
    EXPECT_FALSE(pPacket->SetData(shorter, -5));
    EXPECT_EQ(-1, pPacket->GetLastErrorNum());
    EXPECT_EQ((Bytes{9, 8}), Held(*pPacket));

    // A block taken from the packet itself.
    Packet<BinaryDataEventPacket> pSelf = WithBytes({1, 2, 3, 4, 5});
    // The new block lies inside the one it replaces, at indexes 2 to 4, so SetData has to copy it
    // before the old bytes are freed. pHeld is not used again after that call.
    BYTE* pHeld = nullptr;
    pSelf->GetData(pHeld);
    EXPECT_TRUE(pSelf->SetData(pHeld + 2, 3));
    EXPECT_EQ((Bytes{3, 4, 5}), Held(*pSelf));

    // The data-taking creators start empty on an invalid block.
    Packet<BinaryDataEventPacket> pEmpty(Factory().GetNewBinaryDataEventPacket("Id", "Source", nullptr, -1));
    EXPECT_EQ(0, pEmpty->GetDataSize());
}

TEST_F(BinaryDataEventPacketTest, PartsOfTheBytesAreLentOnlyWithinRange)
{
    Packet<BinaryDataEventPacket> pPacket = WithBytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    BYTE* pFirst = nullptr;
    pPacket->GetData(pFirst);
    struct Row
    {
        LONG nOffset;
        LONG nLength;
        bool bLent;
    };
    // With ten bytes, 4+6 ends exactly at the end and is lent, while 5+6 reaches 11 and is not. A
    // zero length is refused too. The INT32_MAX rows would overflow a 32-bit sum of offset and
    // length and must still be refused.
    const Row rows[] = {
        {4, 6, true}, {0, 3, true}, {9, 1, true}, {5, 6, false}, {10, 0, false},
        {-1, 2, false}, {2, -1, false}, {INT32_MAX, 2, false}, {2, INT32_MAX, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.nOffset) + "+" + std::to_string(row.nLength));
        BYTE* pPart = reinterpret_cast<BYTE*>(1);
        const LONG nLent = pPacket->GetData(pPart, row.nOffset, row.nLength);
        EXPECT_EQ(row.bLent ? row.nLength : 0, nLent);
        // Comparing addresses, not contents, shows that the part lent is the packet's own memory.
        // A refused request must overwrite the start value 1 with null.
        EXPECT_EQ(row.bLent ? pFirst + row.nOffset : nullptr, pPart);
    }
}

TEST_F(BinaryDataEventPacketTest, PropertiesListAddsHexadecimalBytesAndIdentifier)
{
    Packet<BinaryDataEventPacket> pPacket = WithBytes({0x02, 0xA0, 0x1F});
    ParameterList list;
    pPacket->GetPropertiesList(list);
    // The list calls the bytes BinaryData where the document has ContainedData.
    EXPECT_EQ((std::vector<std::string>{"PacketID=Id", "SourceName=Source", "BinaryData=02A01F",
                                        "DataIdentifier=Frame1"}),
              Entries(list));

    // A single text argument is the source name, not the packet id. Unlike the document, the list
    // keeps the entry for the bytes even when there are none.
    Packet<BinaryDataEventPacket> pEmpty(Factory().GetNewBinaryDataEventPacket("Source"));
    ParameterList emptyList;
    pEmpty->GetPropertiesList(emptyList);
    EXPECT_EQ((std::vector<std::string>{"PacketID=BINARY_DATA_PACKET_ID", "SourceName=Source", "BinaryData=",
                                        "DataIdentifier="}),
              Entries(emptyList));
}

TEST_F(BinaryDataEventPacketTest, OnlyTheFiveArgumentCreatorSetsTheIdentifier)
{
    BYTE bytes[] = {1, 2};
    Packet<BinaryDataEventPacket> pFour(Factory().GetNewBinaryDataEventPacket("Id", "Source", bytes, 2));
    Packet<BinaryDataEventPacket> pFive(Factory().GetNewBinaryDataEventPacket("Id", "Source", bytes, 2, "Frame1"));
    EXPECT_EQ("", pFour->GetDataIdentifier());
    EXPECT_EQ("Frame1", pFive->GetDataIdentifier());
    EXPECT_EQ((Bytes{1, 2}), Held(*pFour));
    bytes[0] = 7; // the packets hold copies
    EXPECT_EQ((Bytes{1, 2}), Held(*pFive));
}
