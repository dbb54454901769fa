// The configurable serial device framer and the Bizerba scale framer: frames written and
// read under a few initialize texts, the checksums, the refusals and the scale's records.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "CommBinaryTransformer_SerialDevice_Protocol.h"
#include "FramerTestFixture.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"

namespace
{

const char kSerial[] = "CommBinaryTransformer_SerialDevice_Protocol";
const char kBizerba[] = "CommBinaryTransformer_BizerbaScale_Protocol";
const char kXorFrame[] = "includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR";

class SerialFramerTest : public FramerTestFixture
{
protected:
    static std::unique_ptr<SerialDataPacket> Serial(const std::string& strData)
    {
        std::unique_ptr<SerialDataPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket());
        pPacket->SetData(reinterpret_cast<const BYTE*>(strData.data()), static_cast<LONG>(strData.size()));
        return pPacket;
    }

    static std::string DataOf(const Received& received)
    {
        SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(received.pPacket.get());
        if (pSerial == nullptr)
            return "<no packet>";
        EXPECT_EQ("SERIAL_DATA_PACKET_ID", pSerial->GetPacketID());
        EXPECT_EQ("", pSerial->GetSourceName());
        return std::string(reinterpret_cast<char*>(pSerial->GetData()), static_cast<size_t>(pSerial->GetDataSize()));
    }
};

// Derived framers test their checksum over a whole frame but its last byte.
class DerivedSerialFramer : public CommBinaryTransformer_SerialDevice_Protocol
{
public:
    int Verify(const std::string& strBytes)
    {
        std::string strCopy = strBytes;
        return VerifyCheckSum(reinterpret_cast<BYTE*>(&strCopy[0]), 0, static_cast<int>(strCopy.size()), 1);
    }
};

} // namespace

TEST_F(SerialFramerTest, DataAreFramedAsTheInitializeTextSays)
{
    const struct
    {
        const char* szInitialize;
        std::string strData;
        std::string strFrame;
    } rows[] = {
        {kXorFrame, "AB", Bytes({0x02, 0x06, 0x41, 0x42, 0x03, 0x05})},
        {"includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR;includeetxinchecksum=Y", "AB",
         Bytes({0x02, 0x06, 0x41, 0x42, 0x03, 0x06})},
        {"includestx=Y;includeetx=Y;checksumtype=MOD255", "AB", Bytes({0x02, 0x41, 0x42, 0x03, 0x7D})},
        {"lengthpos=0;checksumtype=MOD255;includeetxinchecksum=Y", "AB", Bytes({0x04, 0x41, 0x42, 0x79})},
        {"", "AB", "AB"},
        // Without an end byte the sum leaves out the last two bytes before it.
        {"checksumtype=xor;INCLUDESTX=Y", "AB", Bytes({0x02, 0x41, 0x42, 0x41})},
        {"includestx =Y", "AB", "AB"},
        {"stxchar=1B;etxchar=0D;includestx=Y;includeetx=Y", "AB", Bytes({0x1B, 0x41, 0x42, 0x0D})},
        {"stxchar=1;includestx=Y", "AB", Bytes({0x02, 0x41, 0x42})},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kSerial, row.szInitialize);
        std::unique_ptr<SerialDataPacket> pPacket = Serial(row.strData);
        EXPECT_EQ(row.strFrame, SendPacket(*pFramer, pPacket.get())) << row.szInitialize;
    }
}

TEST_F(SerialFramerTest, ReceivedBytesGiveTheDataTheBytesConsumedOrAResendCode)
{
    const struct
    {
        const char* szInitialize;
        std::string strBytes;
        int nResult;
        std::string strData;
    } rows[] = {
        {kXorFrame, Bytes({0x02, 0x06, 0x41, 0x42, 0x03, 0x05}), 6, "AB"},
        {kXorFrame, Bytes({0xFF, 0x00, 0x02, 0x06, 0x41, 0x42, 0x03, 0x05}), 8, "AB"},
        {kXorFrame, Bytes({0x02, 0x06, 0x41, 0x42}), -1, ""},
        {kXorFrame, Bytes({0x02, 0x06, 0x41, 0x42, 0x03, 0x04}), -4, ""},
        {kXorFrame, Bytes({0x05, 0x05, 0x05, 0x05, 0x05}), -4, ""},
        {kXorFrame, Bytes({0x05, 0x02}), -1, ""},
        {kXorFrame, Bytes({0x05}), -4, ""},
        {kXorFrame, Bytes({0x02, 0x06, 0x41, 0x42, 0x07, 0x05}), -1, ""},
        {kXorFrame, Bytes({0x02, 0x06, 0xC1, 0x42, 0x03, 0x85}), 6, Bytes({0xC1, 0x42})},
        // A length byte that ends the frame before its own data is a bad frame.
        {kXorFrame, Bytes({0x02, 0x01, 0x41, 0x42, 0x03, 0x05}), -4, ""},
        {kXorFrame, Bytes({0x02, 0x00, 0x41, 0x42, 0x03, 0x05}), -4, ""},
        {kXorFrame, Bytes({0x02, 0x03, 0x41, 0x42, 0x03, 0x05}), -4, ""},
        {"includestx=Y;includeetx=Y;checksumtype=MOD255", Bytes({0x02, 0x41, 0x42, 0x03, 0x7D}), 5, "AB"},
        {"includestx=Y;includeetx=Y;checksumtype=MOD255", Bytes({0x02, 0x41, 0x42}), -1, ""},
        {"lengthpos=0;checksumtype=MOD255;includeetxinchecksum=Y", Bytes({0x04, 0x41, 0x42, 0x79}), 4,
         Bytes({0x41, 0x42, 0x79})},
        {"lengthpos=0;checksumtype=MOD255", Bytes({0x01, 0x41}), -4, ""},
        {"", "any bytes", 9, "any bytes"},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kSerial, row.szInitialize);
        const Received received = ReceiveBytes(*pFramer, row.strBytes);
        EXPECT_EQ(row.nResult, received.nResult) << row.szInitialize << " row of " << row.strBytes.size();
        if (row.nResult > 0)
        {
            EXPECT_EQ(row.strData, DataOf(received)) << row.szInitialize;
        }
    }
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Garbage Received at the head of incoming message: FF00"));
}

TEST_F(SerialFramerTest, AnInitializeTextOfAnyLengthIsReadToItsEnd)
{
    std::string strInitialize;
    while (strInitialize.size() < 5000)
        strInitialize += "unknownkey=filler;;novalue=;";
    strInitialize += kXorFrame;
    std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kSerial, strInitialize.c_str());
    std::unique_ptr<SerialDataPacket> pPacket = Serial("AB");
    EXPECT_EQ(Bytes({0x02, 0x06, 0x41, 0x42, 0x03, 0x05}), SendPacket(*pFramer, pPacket.get()));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Serial Transformer checksum type: XOR"));
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Serial Transformer length pos: 1"));
}

TEST_F(SerialFramerTest, ADerivedFramerTestsItsChecksumOverTheWholeFrame)
{
    DerivedSerialFramer framer;
    framer.Initialize("checksumtype=MOD255", false);
    EXPECT_EQ(0, framer.Verify(Bytes({0x10, 0x20, 0x30, 0x40, 0x60})));
    EXPECT_EQ(-4, framer.Verify(Bytes({0x10, 0x20, 0x30, 0x40, 0x61})));
    framer.Initialize("checksumtype=MOD10", false);
    EXPECT_EQ(0, framer.Verify(Bytes({0x10, 0x20, 0x30, 0x40, 0x61})));
}

TEST_F(SerialFramerTest, APacketOfAnotherClassIsNotSent)
{
    std::unique_ptr<SimpleEventPacket> pText(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket());
    for (const char* szName : {kSerial, kBizerba})
    {
        CaptureRecord::Get().Clear();
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(szName);
        int nResult = 99;
        EXPECT_EQ("", SendPacket(*pFramer, pText.get(), &nResult)) << szName;
        EXPECT_EQ(0, nResult) << szName;
        EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unable to transform event to serial data packet"));
    }
}

TEST_F(SerialFramerTest, ScaleRepliesBecomeFixedWidthRecords)
{
    const std::string strBlank(25, ' ');
    const std::string strFrame = Bytes({0x02, 0x30, 0x30, 0x31, 0x2E, 0x32, 0x35, 0x30, 0x6B, 0x67, 0x03});
    const struct
    {
        std::string strBytes;
        int nResult;
        std::string strRecord;
    } rows[] = {
        {Bytes({0x06}), 1, "BS:06:ReqWeight :" + strBlank + ":"},
        {Bytes({0x06, 0x15}), 1, "BS:06:ReqWeight :" + strBlank + ":"},
        {Bytes({0x15}), 1, "BS:21:Error     :" + strBlank + ":"},
        {Bytes({0x0D}), 1, "BS:13:AckPacket :" + strBlank + ":"},
        {Bytes({0x18}), 1, "BS:24:NoChange  :" + strBlank + ":"},
        {Bytes({0x00}), 1, "BS:00:Unstable  :" + strBlank + ":"},
        {Bytes({0x02, 0x31, 0x32, 0x33}), -1, ""},
        {Bytes({0x07, 0x07, 0x07}), -4, ""},
        {"", -4, ""},
        {strFrame, 11, "BS:02:ScaleData :023030312E3235306B6703   :"},
        {strFrame.substr(0, 10) + Bytes({0x31, 0x32, 0x03}), 13, "BS:02:ScaleData :023030312E3235306B6731320:"},
        {Bytes({0x02, 0x41, 0x03, 0x02, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x03}), 12,
         "BS:02:ScaleData :024242424242424203       :"},
        {Bytes({0x02}) + std::string(11, 'x'), -1, ""},
        {Bytes({0x41}) + std::string(10, 'x') + Bytes({0x03}), -4, ""},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kBizerba);
        const Received received = ReceiveBytes(*pFramer, row.strBytes);
        EXPECT_EQ(row.nResult, received.nResult) << row.strRecord;
        if (row.nResult > 0)
        {
            EXPECT_EQ(row.strRecord, DataOf(received));
            EXPECT_EQ(43u, DataOf(received).size());
        }
    }
}

TEST_F(SerialFramerTest, ScaleRequestsAreSentUnchanged)
{
    std::unique_ptr<CommBinaryTransformerBase> pFramer = Framer(kBizerba);
    for (const std::string& strRequest : {Bytes({0x05}), Bytes({0x11}), Bytes({0x02, 0x31, 0x03}), std::string("A%s%n")})
    {
        std::unique_ptr<SerialDataPacket> pPacket = Serial(strRequest);
        EXPECT_EQ(strRequest, SendPacket(*pFramer, pPacket.get()));
    }
    EXPECT_EQ(1, Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                       "CommBinaryTransformer_BizerbaScale_Protocol::TransformFromEventToBinary() UNKNOWN Packet: "));
}
