// The security-module USB record framer: checksums, pieces joined per address, the limits
// of the slots and of the logical packet, and outgoing records.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevicePacket.h"
#include "FramerTestFixture.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"

namespace
{

const char kName[] = "CommBinaryTransformer_SecurityModule_Protocol";

// A record with its checksum: address, command, the data.
std::string Record(int nAddress, int nCommand, const std::string& strData)
{
    std::string strRecord = Bytes({nAddress, nCommand, static_cast<int>(strData.size())}) + strData;
    unsigned int uSum = 0;
    for (char ch : strRecord)
        uSum += static_cast<unsigned char>(ch);
    strRecord.push_back(static_cast<char>(uSum & 0xFF));
    return strRecord;
}

class SecurityModuleFramerTest : public FramerTestFixture
{
protected:
    void SetUp() override
    {
        FramerTestFixture::SetUp();
        m_pFramer = Framer(kName);
    }

    // The logical packet of a received record, or null.
    static DevicePacket::DataMsgStr* Logical(const Received& received)
    {
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(received.pPacket.get());
        return pDevice ? pDevice->GetContainedData() : nullptr;
    }

    std::unique_ptr<CommBinaryTransformerBase> m_pFramer;
};

} // namespace

TEST_F(SecurityModuleFramerTest, AWholeRecordBecomesItsLogicalPacket)
{
    const Received received = ReceiveBytes(*m_pFramer, Bytes({0x01, 0x06, 0x02, 0x41, 0x42, 0x8C}));
    ASSERT_EQ(6, received.nResult);
    DevicePacket::DataMsgStr* pLogical = Logical(received);
    ASSERT_NE(nullptr, pLogical);
    EXPECT_EQ(1, pLogical->DeviceAddress);
    EXPECT_EQ(6, pLogical->DeviceCommand);
    EXPECT_EQ(2, pLogical->DataLength);
    EXPECT_EQ(0x41, pLogical->DeviceData[0]);
    EXPECT_EQ(0x42, pLogical->DeviceData[1]);
    for (int i = 2; i < DevicePacket::MAX_DEVICE_DATA_LEN; ++i)
        ASSERT_EQ(0, pLogical->DeviceData[i]) << i;
    EXPECT_EQ("", received.pPacket->GetPacketID());
    EXPECT_EQ("", received.pPacket->GetSourceName());
}

TEST_F(SecurityModuleFramerTest, ABadChecksumOrLengthIsRefusedWithItsWarning)
{
    const struct
    {
        std::string strBytes;
        const char* szWarning;
    } rows[] = {
        {Bytes({0x01, 0x06, 0x02, 0x41, 0x42, 0x8D}),
         "Lane Ignored USB Packet With Bad Checksum:  Addr=0x1, Cmd=0x6, len=0x2"},
        {Bytes({0x01, 0x06, 61}) + std::string(62, 'a'), "Lane Ignored USB Packet With Bad Packet Length:  Addr=0x1, "
                                                          "Cmd=0x6, len=0x3D"},
        // A short read is tested as if the missing bytes were zero.
        {Bytes({0x01, 0x06, 0x02, 0x41}), "Lane Ignored USB Packet With Bad Checksum:  Addr=0x1, Cmd=0x6, len=0x2"},
    };
    for (const auto& row : rows)
    {
        CaptureRecord::Get().Clear();
        EXPECT_EQ(0, ReceiveBytes(*m_pFramer, row.strBytes).nResult) << row.szWarning;
        EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, row.szWarning)) << row.szWarning;
        EXPECT_EQ(-1, m_pFramer->GetLastErrorNum());
        EXPECT_EQ("Invalid checksum in USB packet.", std::string(m_pFramer->GetLastError()));
    }
}

TEST_F(SecurityModuleFramerTest, PiecesAreJoinedPerAddressUntilTheCompletingPiece)
{
    const std::string strA(60, 'a');
    const std::string strB(60, 'b');
    const std::string strC(10, 'c');
    const std::string strX(5, 'x');
    EXPECT_EQ(-3, ReceiveBytes(*m_pFramer, Record(5, 7, strA)).nResult);
    // Another address in between keeps its own pieces.
    EXPECT_EQ(-3, ReceiveBytes(*m_pFramer, Record(2, 7, strX)).nResult);
    EXPECT_EQ(-3, ReceiveBytes(*m_pFramer, Record(5, 7, strB)).nResult);
    // A bad record in between leaves the pieces alone.
    EXPECT_EQ(0, ReceiveBytes(*m_pFramer, Bytes({0x05, 0x07, 0x01, 0x00, 0x00})).nResult);
    const Received joined = ReceiveBytes(*m_pFramer, Record(5, 8, strC));
    ASSERT_EQ(14, joined.nResult);
    DevicePacket::DataMsgStr* pLogical = Logical(joined);
    ASSERT_NE(nullptr, pLogical);
    EXPECT_EQ(5, pLogical->DeviceAddress);
    EXPECT_EQ(6, pLogical->DeviceCommand);
    EXPECT_EQ(130, pLogical->DataLength);
    EXPECT_EQ(strA + strB + strC, std::string(reinterpret_cast<char*>(pLogical->DeviceData), 130));

    const Received other = ReceiveBytes(*m_pFramer, Record(2, 8, "y"));
    ASSERT_EQ(5, other.nResult);
    EXPECT_EQ(strX + "y", std::string(reinterpret_cast<char*>(Logical(other)->DeviceData), Logical(other)->DataLength));

    // After completion the slot starts empty again; a lone completing piece is itself.
    const Received alone = ReceiveBytes(*m_pFramer, Record(5, 8, "zz"));
    ASSERT_EQ(6, alone.nResult);
    EXPECT_EQ(6, Logical(alone)->DeviceCommand);
    EXPECT_EQ(2, Logical(alone)->DataLength);
}

// The framer has ten slots of 252 bytes: a piece that does not fit is dropped with a
// warning, never written past them, and the pieces joined so far stay.
TEST_F(SecurityModuleFramerTest, APieceWithoutRoomIsRefusedAndTheJoinedPiecesStay)
{
    EXPECT_EQ(0, ReceiveBytes(*m_pFramer, Record(10, 7, "abc")).nResult);
    EXPECT_EQ(0, ReceiveBytes(*m_pFramer, Record(255, 8, "abc")).nResult);
    EXPECT_EQ(2, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Lane Ignored USB Packet Piece That Does Not Fit"));
    EXPECT_EQ(-1, m_pFramer->GetLastErrorNum());

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(-3, ReceiveBytes(*m_pFramer, Record(3, 7, std::string(60, static_cast<char>('a' + i)))).nResult);
    // 240 joined: 13 more would pass 252.
    EXPECT_EQ(0, ReceiveBytes(*m_pFramer, Record(3, 8, std::string(13, 'q'))).nResult);
    const Received joined = ReceiveBytes(*m_pFramer, Record(3, 8, std::string(12, 'r')));
    ASSERT_EQ(16, joined.nResult);
    EXPECT_EQ(252, Logical(joined)->DataLength);
    EXPECT_EQ('r', static_cast<char>(Logical(joined)->DeviceData[251]));
}

TEST_F(SecurityModuleFramerTest, OutgoingPacketsBecomeOneRecordWithItsSum)
{
    std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket());
    DevicePacket::DataMsgStr* pLogical = pPacket->GetContainedData();
    pLogical->DeviceAddress = 3;
    pLogical->DeviceCommand = 9;
    pLogical->DataLength = 0;
    EXPECT_EQ(Bytes({3, 9, 0, 12}), SendPacket(*m_pFramer, pPacket.get()));

    pLogical->DataLength = 2;
    pLogical->DeviceData[0] = 0x41;
    pLogical->DeviceData[1] = 0x42;
    BYTE buffer[3];
    int nSize = 3;
    EXPECT_EQ(-2, m_pFramer->TransformFromEventToBinary(buffer, nSize, pPacket.get()));
    EXPECT_EQ(6, nSize);
    const std::string strRecord = SendPacket(*m_pFramer, pPacket.get());
    EXPECT_EQ(Record(3, 9, "AB"), strRecord);
    // The record sent is received as the same logical packet.
    const Received back = ReceiveBytes(*m_pFramer, strRecord);
    ASSERT_EQ(6, back.nResult);
    EXPECT_EQ(0, std::memcmp(pLogical, Logical(back), sizeof(DevicePacket::DataMsgStr)));
}

// One record carries at most 60 data bytes: a longer packet is refused, with no sum written
// past the record.
TEST_F(SecurityModuleFramerTest, AnOutgoingPacketLongerThanOneRecordIsRefused)
{
    std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket());
    pPacket->GetContainedData()->DataLength = 61;
    int nResult = 99;
    EXPECT_EQ("", SendPacket(*m_pFramer, pPacket.get(), &nResult));
    EXPECT_EQ(0, nResult);
    EXPECT_EQ(-1, m_pFramer->GetLastErrorNum());
    EXPECT_EQ("Data length 61 does not fit in one USB packet.", std::string(m_pFramer->GetLastError()));

    std::unique_ptr<SimpleEventPacket> pOther(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket());
    EXPECT_EQ("", SendPacket(*m_pFramer, pOther.get(), &nResult));
    EXPECT_EQ(0, nResult);
}

// Zeros stand in for the bytes of a short read, and they may match the sum: such a record is
// still refused, never reported as consuming bytes that were not given.
TEST_F(SecurityModuleFramerTest, ARecordWhoseChecksumHasNotArrivedIsRefused)
{
    for (const std::string& strBytes : {Bytes({0x00, 0x00, 0x00}), Bytes({0x00, 0x00, 0x02, 0x00}),
                                        Bytes({0x3F, 0x03, 0x07, 0x3C, 0x71})})
    {
        EXPECT_EQ(0, ReceiveBytes(*m_pFramer, strBytes).nResult) << strBytes.size();
        EXPECT_EQ("Invalid checksum in USB packet.", std::string(m_pFramer->GetLastError()));
    }
    EXPECT_EQ(4, ReceiveBytes(*m_pFramer, Bytes({0x00, 0x00, 0x00, 0x00})).nResult);
}
