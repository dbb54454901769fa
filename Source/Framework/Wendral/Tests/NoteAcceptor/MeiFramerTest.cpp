// The MEI acceptor's framer: the alternating acknowledgement bit and retries, repeated poll
// replies held back, the acknowledgement byte on every reply, ENQ as a plain resend, and
// the duplicate test of queued writes.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Comm/FramerTestFixture.h"
#include "DeviceCommTransformersFactory.h"
#include "MEINoteAcceptorCommTransformer.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "ThesselFactory.h"

namespace
{

const char kMeiFraming[] = "includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR";

class MeiFramerTest : public FramerTestFixture
{
protected:
    void SetUp() override
    {
        FramerTestFixture::SetUp();
        m_pFramer.reset(new MEINoteAcceptorCommTransformer());
        m_pFramer->Initialize(kMeiFraming, false);
    }

    static std::unique_ptr<SerialDataPacket> Packet(const std::string& strData, bool bPoll = false)
    {
        std::unique_ptr<SerialDataPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket());
        pPacket->SetData(reinterpret_cast<const BYTE*>(strData.data()), static_cast<LONG>(strData.size()));
        if (bPoll)
            pPacket->setPollingSettings(true, true, true, 250);
        return pPacket;
    }

    // The control byte of the frame written for the packet (frame byte 2).
    int Sent(SerialDataPacket& packet)
    {
        const std::string strFrame = SendPacket(*m_pFramer, &packet);
        return strFrame.size() > 2 ? static_cast<unsigned char>(strFrame[2]) : -1;
    }

    // A reply frame of the acceptor; the result and the packet's bytes.
    Received Reply(const std::string& strData) { return ReceiveBytes(*m_pFramer, SerialFrame(strData)); }

    static std::string SerialFrame(const std::string& strData)
    {
        std::string strFrame = "\x02";
        strFrame += static_cast<char>(strData.size() + 4);
        strFrame += strData;
        strFrame += '\x03';
        unsigned char sum = 0;
        for (size_t i = 1; i < strFrame.size() - 1; ++i)
            sum ^= static_cast<unsigned char>(strFrame[i]);
        return strFrame + static_cast<char>(sum);
    }

    std::unique_ptr<MEINoteAcceptorCommTransformer> m_pFramer;
};

TEST_F(MeiFramerTest, NewRequestsAlternateTheBitAndARetryRepeatsTheBitOfTheRequestItRepeats)
{
    const struct
    {
        const char* szRetry; // null: no property
        int nExpected;
    } rows[] = {
        {nullptr, 0x10}, {nullptr, 0x11}, {nullptr, 0x10}, {nullptr, 0x11},
        {"true", 0x11},  {"Y", 0x11},     {nullptr, 0x10}, {"", 0x11},
        {"false", 0x10}, {"true", 0x10},  {"0", 0x11},
    };
    int nRow = 0;
    for (const auto& row : rows)
    {
        std::unique_ptr<SerialDataPacket> pPacket = Packet(std::string("\x10\x00\x0C\x00", 4));
        if (row.szRetry != nullptr)
            pPacket->SetCustomProperty("RetryDueToError", row.szRetry);
        EXPECT_EQ(row.nExpected, Sent(*pPacket)) << "row " << nRow;
        // The queued packet keeps its own byte for later resends and comparisons.
        EXPECT_EQ(0x10, pPacket->GetData()[0]) << "row " << nRow;
        ++nRow;
    }
    // The whole frame: start, length, data with the bit, end, XOR from the length byte.
    std::unique_ptr<SerialDataPacket> pPacket = Packet(std::string("\x10\x00\x0C\x00", 4));
    EXPECT_EQ(Bytes({0x02, 0x08, 0x10, 0x00, 0x0C, 0x00, 0x03, 0x08 ^ 0x10 ^ 0x0C}), SendPacket(*m_pFramer, pPacket.get()));
    // Not a serial packet: nothing written, the bit does not move.
    std::unique_ptr<EventPacket> pOther(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket("X", "Y", "Z"));
    int nResult = 1;
    EXPECT_EQ("", SendPacket(*m_pFramer, pOther.get(), &nResult));
    EXPECT_EQ(0, nResult);
    EXPECT_EQ(0x11, Sent(*Packet(std::string("\x10\x00\x0C\x00", 4))));
}

TEST_F(MeiFramerTest, RepeatsOfOnePollThatDifferOnlyInTheBitAreHeldBack)
{
    const std::string strStatus("\x20\x01\x10\x00\x00\x01\x02", 7);
    const std::string strFlipped("\x21\x01\x10\x00\x00\x01\x02", 7);
    const std::string strChanged("\x21\x01\x10\x00\x00\x01\x03", 7);
    std::unique_ptr<SerialDataPacket> pPoll = Packet(std::string("\x10\x00\x0C\x00", 4), true);

    Sent(*pPoll);
    EXPECT_EQ(11, Reply(strStatus).nResult);
    pPoll->IncrementRepeatCount();
    Sent(*pPoll);
    Received held = Reply(strFlipped);
    EXPECT_EQ(int(CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_NO_EVENT), held.nResult);
    EXPECT_EQ(nullptr, held.pPacket);
    // Any other change is delivered and becomes the reference.
    EXPECT_EQ(11, Reply(strChanged).nResult);
    EXPECT_EQ(int(CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_NO_EVENT), Reply(strChanged).nResult);
    // Another length is never held back.
    EXPECT_EQ(10, Reply(std::string("\x21\x01\x10\x00\x00\x01", 6)).nResult);

    // A poll written for the first time: its first reply is delivered even if unchanged.
    std::unique_ptr<SerialDataPacket> pNewPoll = Packet(std::string("\x10\x7F\x2C\x00", 4), true);
    Sent(*pNewPoll);
    EXPECT_EQ(11, Reply(strStatus).nResult);
    EXPECT_EQ(int(CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_NO_EVENT), Reply(strFlipped).nResult);
    // A request that is not a poll: every reply is delivered.
    Sent(*Packet(std::string("\x60\x01\x00\x11", 4)));
    EXPECT_EQ(11, Reply(strStatus).nResult);
    EXPECT_EQ(11, Reply(strStatus).nResult);
}

TEST_F(MeiFramerTest, EveryDeliveredReplyCarriesTheFirstByteOfTheFrameLastWritten)
{
    Sent(*Packet(std::string("\x10\x00\x0C\x00", 4)));
    Sent(*Packet(std::string("\x10\x00\x0C\x00", 4)));
    Received reply = Reply(std::string("\x20\x10\x10\x00\x00\x4A\x12", 7));
    ASSERT_NE(nullptr, reply.pPacket);
    EXPECT_EQ("11", std::string(reply.pPacket->GetCustomPropertyValue("PreviousAckNak")));
    SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(reply.pPacket.get());
    ASSERT_NE(nullptr, pSerial);
    EXPECT_EQ(std::string("\x20\x10\x10\x00\x00\x4A\x12", 7),
              std::string(reinterpret_cast<char*>(pSerial->GetData()), pSerial->GetDataSize()));
    Sent(*Packet(std::string("\x50\x00\x00\x00", 4)));
    reply = Reply(std::string("\x50\x00\x00\x00\x02", 5));
    ASSERT_NE(nullptr, reply.pPacket);
    EXPECT_EQ("50", std::string(reply.pPacket->GetCustomPropertyValue("PreviousAckNak")));
}

TEST_F(MeiFramerTest, BytesTheFramerRefusesAskForAResendThatIsNoErrorOnlyWhenTheyBeginWithEnq)
{
    const struct
    {
        std::string strBytes;
        int nExpected;
    } rows[] = {
        {std::string("\x05", 1), CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_RESEND_NORMAL},
        {std::string("\x05\x07\x08\x09", 4), CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_RESEND_NORMAL},
        {std::string("\x07\x08\x09\x0A", 4), CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_RESEND_ERROR},
        // A bad checksum after ENQ: the framer refuses, ENQ leads.
        {std::string("\x05\x02\x05\x20\x03\x00", 6), CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_RESEND_NORMAL},
        {std::string("\x02\x0B\x20\x01", 4), CommBinaryTransformerBase::BINARY_TRANSFORMER_PARTIAL_PACKET},
        {std::string("\x05\x02\x0B\x20", 4), CommBinaryTransformerBase::BINARY_TRANSFORMER_PARTIAL_PACKET},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.nExpected, ReceiveBytes(*m_pFramer, row.strBytes).nResult) << row.strBytes.size();
}

TEST_F(MeiFramerTest, QueuedWritesAreDuplicatesWhenAllButTheControlByteIsEqual)
{
    std::unique_ptr<EventPacket> pOther(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket("X", "Y", "Z"));
    const struct
    {
        std::string strFirst;
        std::string strSecond;
        bool bSame;
    } rows[] = {
        {std::string("\x10\x00\x00\x00", 4), std::string("\x50\x00\x00\x00", 4), true},
        {std::string("\x10\x00\x0C\x00", 4), std::string("\x10\x00\x0C\x01", 4), false},
        {std::string("\x10\x00\x0C\x00", 4), std::string("\x10\x00\x0C", 3), false},
        {std::string("\x00\x00\x0C\x00", 4), std::string("\x10\x00\x0C\x00", 4), false},
        {std::string("\x00\x00\x0C\x00", 4), std::string("\x00\x00\x0C\x00", 4), true},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.bSame, m_pFramer->ComparePackets(Packet(row.strFirst).get(), Packet(row.strSecond).get()))
            << row.strSecond.size();
    }
    EXPECT_FALSE(m_pFramer->ComparePackets(Packet("\x10").get(), pOther.get()));
    EXPECT_FALSE(m_pFramer->ComparePackets(pOther.get(), Packet("\x10").get()));
}

TEST_F(MeiFramerTest, TheDeviceTransformersFactoryMakesItByName)
{
    DeviceCommTransformersFactory factory;
    std::unique_ptr<CommBinaryTransformerBase> pMade(factory.GetNewCommBinaryTransformer("MEINoteAcceptorCommTransformer"));
    EXPECT_NE(nullptr, dynamic_cast<MEINoteAcceptorCommTransformer*>(pMade.get()));
    std::unique_ptr<CommBinaryTransformerBase> pCore(
        factory.GetNewCommBinaryTransformer("CommBinaryTransformer_SerialDevice_Protocol"));
    EXPECT_NE(nullptr, pCore);
}

} // namespace
