// The high-level interface framer: 24-byte headers whose packet type numbers are named by
// the definition's enumeration "HLI_Packet_Type" (ItemInfo 3; Status 7, received as
// StatusReply).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BinaryDataEventPacket.h"
#include "SimpleEventPacket.h"
#include "StructureTestFixture.h"
#include "ThesselFactory.h"

namespace
{

std::string Int32(int32_t nValue)
{
    std::string strBytes;
    for (int i = 0; i < 4; ++i)
        strBytes.push_back(static_cast<char>(static_cast<uint32_t>(nValue) >> (8 * i)));
    return strBytes;
}

std::string Header(const std::string& strLeadIn, int32_t nSize, int32_t nType, int32_t nVersion, int32_t nDataSize)
{
    std::string strLead = strLeadIn;
    strLead.resize(8, '\0');
    return strLead + Int32(nSize) + Int32(nType) + Int32(nVersion) + Int32(nDataSize);
}

const char kUnknown[] = "CommBinaryTransformer_HighLevel_Protocol->TransformFromBinaryToEvent(): Unknown Packet Received";
const char kInvalidConfig[] =
    "CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Invalid Config Loaded";

class HighLevelFramerTest : public StructureTestFixture
{
protected:
    static std::unique_ptr<BinaryDataEventPacket> Outgoing(const char* szIdentifier, const std::string& strData,
                                                           const char* szLeadIn, const char* szVersion)
    {
        std::unique_ptr<BinaryDataEventPacket> pPacket(
            ThesselFactory::GetThesselFactory()->GetNewBinaryDataEventPacket("QUOR_COMM_SEND_DATA", "Top"));
        pPacket->SetDataIdentifier(szIdentifier);
        if (!strData.empty())
            pPacket->SetData(reinterpret_cast<const BYTE*>(strData.data()), static_cast<LONG>(strData.size()));
        if (szLeadIn != nullptr)
            pPacket->AddCustomProperty("PacketLeadInString", szLeadIn);
        if (szVersion != nullptr)
            pPacket->AddCustomProperty("PacketTypeVersion", szVersion);
        return pPacket;
    }

    static std::string DataOf(EventPacket* pPacket)
    {
        BYTE* pData = nullptr;
        const LONG nData = dynamic_cast<BinaryDataEventPacket*>(pPacket)->GetData(pData);
        return pData != nullptr ? std::string(reinterpret_cast<char*>(pData), static_cast<size_t>(nData)) : "";
    }
};

} // namespace

TEST_F(HighLevelFramerTest, ReceivedFramesAreNamedByTheirTypeAndCutByTheirHeader)
{
    auto pFramer = Framer("CommBinaryTransformer_HighLevel_Protocol", "HLIStructures");
    struct Row
    {
        std::string strBytes;
        int nResult;
        const char* szName;
        std::string strData;
    };
    const Row rows[] = {
        {Header("HLI", 28, 3, 2, 4) + "abcd" + "next", 28, "ItemInfo", "abcd"},
        {Header("LEADIN12", 28, 7, -1, 4) + "wxyz", 28, "StatusReply", "wxyz"},
        // Padding behind the body belongs to the frame.
        {Header("", 40, 3, 0, 4) + "abcd" + std::string(12, '\0'), 40, "ItemInfo", "abcd"},
        // No body: a zero or negative size, or one that is not all here.
        {Header("", 24, 3, 0, 0), 24, "ItemInfo", ""},
        {Header("", 28, 3, 0, -4) + "abcd", 28, "ItemInfo", ""},
        // A body announced past the frame makes no padding of the bytes after the header.
        {Header("", 28, 3, 0, 0x7FFFFFF0) + "abcd", 24, "ItemInfo", ""},
        {Header("", 28, 3, 0, 0x7FFFFFFF) + "abcd", 24, "ItemInfo", ""},
        // A frame is never counted shorter than its header, whatever sizes it announces.
        {Header("", -100, 3, 0, -1000), 24, "ItemInfo", ""},
        {Header("", INT32_MIN, 3, 0, INT32_MIN) + "abcd", 24, "ItemInfo", ""},
        // Incomplete: fewer bytes than a header, or than the frame announces.
        {Header("", 28, 3, 0, 4).substr(0, 20), -1, nullptr, ""},
        {Header("", 100, 3, 0, 76) + std::string(36, 'x'), -1, nullptr, ""},
        {Header("", 0x7FFFFFFF, 3, 0, 4) + "abcd", -1, nullptr, ""},
        // An unknown type number.
        {Header("", 28, 9, 0, 4) + "abcd", 0, nullptr, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Hex(row.strBytes.substr(0, 24)));
        Received received = ReceiveBytes(*pFramer, row.strBytes);
        EXPECT_EQ(row.nResult, received.nResult);
        if (row.szName == nullptr)
            continue;
        ASSERT_NE(nullptr, received.pPacket);
        auto* pBinary = dynamic_cast<BinaryDataEventPacket*>(received.pPacket.get());
        ASSERT_NE(nullptr, pBinary);
        EXPECT_EQ(row.szName, std::string(pBinary->GetDataIdentifier()));
        EXPECT_EQ("", std::string(pBinary->GetPacketID()));
        EXPECT_EQ(row.strData, DataOf(pBinary));
        EXPECT_EQ(row.strBytes.substr(0, std::min(row.strBytes.find('\0'), size_t(8))),
                  std::string(pBinary->GetCustomPropertyValue("PacketLeadInString")));
    }
    Received versioned = ReceiveBytes(*pFramer, rows[1].strBytes);
    EXPECT_EQ("-1", std::string(versioned.pPacket->GetCustomPropertyValue("PacketTypeVersion")));
    EXPECT_EQ("LEADIN12", std::string(versioned.pPacket->GetCustomPropertyValue("PacketLeadInString")));
    ReceiveBytes(*pFramer, rows[12].strBytes);
    EXPECT_EQ(kUnknown, std::string(pFramer->GetLastError()));
    EXPECT_EQ(-1, pFramer->GetLastErrorNum());
}

TEST_F(HighLevelFramerTest, SentPacketsGetTheirTypeNumberLeadInAndVersion)
{
    auto pFramer = Framer("CommBinaryTransformer_HighLevel_Protocol", "HLIStructures");
    auto pItem = Outgoing("ItemInfo", "abcd", "ABC", "2");
    EXPECT_EQ(Header("ABC", 28, 3, 2, 4) + "abcd", SendPacket(*pFramer, pItem.get()));

    // A lead-in of 8 or more characters stays zero; without properties both fields are zero.
    auto pLong = Outgoing("ItemInfo", "", "LEADIN12", nullptr);
    EXPECT_EQ(Header("", 24, 3, 0, 0), SendPacket(*pFramer, pLong.get()));
    auto pSeven = Outgoing("ItemInfo", "x", "LEADIN7", "-5");
    EXPECT_EQ(Header("LEADIN7", 25, 3, -5, 1) + "x", SendPacket(*pFramer, pSeven.get()));

    // Names are looked up by Id: the received name of type 7 is not one to send.
    int nResult = 1;
    auto pReply = Outgoing("StatusReply", "abcd", nullptr, nullptr);
    EXPECT_EQ("", SendPacket(*pFramer, pReply.get(), &nResult));
    EXPECT_EQ(0, nResult);
    EXPECT_EQ("CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Cannot Identify Packet Type - "
              "StatusReply",
              std::string(pFramer->GetLastError()));

    std::unique_ptr<EventPacket> pText(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket("Id", "Top", "x"));
    EXPECT_EQ("", SendPacket(*pFramer, pText.get(), &nResult));
    EXPECT_EQ(0, nResult);
    EXPECT_EQ("CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Invalid Packet Provided",
              std::string(pFramer->GetLastError()));
}

TEST_F(HighLevelFramerTest, WithoutTheDefinitionOrItsEnumerationBothDirectionsRefuse)
{
    Serve({{"NoEnum", "<StructureTransformDef><StructureEnumList><StructureEnum Name=\"Other\"/></StructureEnumList>"
                      "</StructureTransformDef>"}});
    const std::string strFrame = Header("HLI", 28, 3, 2, 4) + "abcd";
    struct Row
    {
        const char* szConfig;
        const char* szError;
    };
    const Row rows[] = {{"Missing", kInvalidConfig},
                        {"NoEnum", "CommBinaryTransformer_HighLevel_Protocol->TransformFromEventToBinary(): Cannot find "
                                   "HLI_Packet_Type Enum"}};
    for (const Row& row : rows)
    {
        auto pFramer = Framer("CommBinaryTransformer_HighLevel_Protocol", row.szConfig);
        EXPECT_EQ(0, ReceiveBytes(*pFramer, strFrame).nResult) << row.szConfig;
        EXPECT_EQ(row.szError, std::string(pFramer->GetLastError()));
        int nResult = 1;
        auto pItem = Outgoing("ItemInfo", "abcd", nullptr, nullptr);
        SendPacket(*pFramer, pItem.get(), &nResult);
        EXPECT_EQ(0, nResult) << row.szConfig;
        EXPECT_EQ(row.szError, std::string(pFramer->GetLastError()));
    }
}
