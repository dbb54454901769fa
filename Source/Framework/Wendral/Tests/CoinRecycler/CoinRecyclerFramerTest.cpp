// The coin recycler's exchange framer: an exchange is the request echo and the reply, cut
// by their own data counts, checked as a whole and delivered unchanged.
#include <gtest/gtest.h>

#include <memory>

#include "CoinRecycler/CoinRecyclerFixture.h"
#include "DeviceCommTransformersFactory.h"
#include "MoneyControlsCoinRecyclerCommTransformer.h"
#include "SerialDataPacket.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace CoinRecyclerTesting
{
namespace
{

class CoinRecyclerFramerTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    // The result and, for a delivered exchange, its bytes.
    std::pair<int, std::string> Cut(MoneyControlsCoinRecyclerCommTransformer& framer, const std::string& strBytes)
    {
        std::string strCopy = strBytes;
        EventPacket* pPacket = nullptr;
        const int nResult = framer.TransformFromBinaryToEvent(reinterpret_cast<BYTE*>(&strCopy[0]),
                                                              static_cast<int>(strCopy.size()), pPacket);
        std::unique_ptr<EventPacket> pOwned(pPacket);
        SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket);
        std::string strData;
        if (nResult > 0 && pSerial != nullptr)
            strData.assign(reinterpret_cast<char*>(pSerial->GetData()), static_cast<size_t>(pSerial->GetDataSize()));
        return {nResult, strData};
    }
};

TEST_F(CoinRecyclerFramerTest, AnExchangeIsCutByBothCountsAndCheckedAsAWhole)
{
    MoneyControlsCoinRecyclerCommTransformer framer;
    framer.Initialize("checksumtype=MOD255;includeetxinchecksum=Y", false);
    // Request with 2 data bytes (7 echo bytes), reply with 1 (6 bytes): 13 in all.
    const std::string strExchange = ExchangeOf(84, BytesOf({2, 1}), "A");
    ASSERT_EQ(13u, strExchange.size());
    std::string strCorrupt = strExchange;
    strCorrupt.back() = static_cast<char>(strCorrupt.back() + 1);
    const std::string strNext = ExchangeOf(123, "", "").substr(0, 3);
    struct Case
    {
        const char* szName;
        std::string strBytes;
        int nResult;
        std::string strDelivered;
    };
    const std::vector<Case> vCases{
        {"one byte", strExchange.substr(0, 1), -1, ""},
        {"the reply count not yet read", strExchange.substr(0, 8), -1, ""},
        {"the reply not yet whole", strExchange.substr(0, 9), -1, ""},
        {"one byte short", strExchange.substr(0, 12), -1, ""},
        {"whole", strExchange, 13, strExchange},
        {"whole, then 3 bytes of the next echo", strExchange + strNext, 13, strExchange},
        {"zero-length request and reply", ExchangeOf(254, "", ""), 10, ExchangeOf(254, "", "")},
        {"bad checksum", strCorrupt, -4, ""},
    };
    for (const Case& c : vCases)
    {
        testing::internal::CaptureStdout();
        const std::pair<int, std::string> result = Cut(framer, c.strBytes);
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.nResult, result.first) << c.szName;
        EXPECT_EQ(c.strDelivered, result.second) << c.szName;
        EXPECT_EQ(c.nResult == -4,
                  ThreadTreeTesting::HasLine(strOut, {"CAPTURE_LEVEL_WARNING",
                                                      "MoneyControlsCoinRecyclerCommTransformer::"
                                                      "TransformFromBinaryToEvent() Failed Checksum: "}))
            << c.szName << strOut;
    }

    // Without a checksum type every whole exchange is delivered.
    MoneyControlsCoinRecyclerCommTransformer unchecked;
    unchecked.Initialize("", false);
    EXPECT_EQ(13, Cut(unchecked, strCorrupt).first);
}

TEST_F(CoinRecyclerFramerTest, TheDevicesTransformerFactoryMakesItByNameAndItFramesTheLanesRequests)
{
    DeviceCommTransformersFactory factory;
    std::unique_ptr<CommBinaryTransformerBase> pFramer(
        factory.GetNewCommBinaryTransformer("MoneyControlsCoinRecyclerCommTransformer"));
    ASSERT_NE(nullptr, dynamic_cast<MoneyControlsCoinRecyclerCommTransformer*>(pFramer.get()));
    pFramer->Initialize("checksumtype=MOD255;includeetxinchecksum=Y", false);
    // The lane's request as the serial transport hands it on gets its MOD255 checksum.
    std::unique_ptr<SerialDataPacket> pRequest(
        ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Coins"));
    const std::string strRequest = BytesOf({55, 2, 1, 84, 2, 1});
    pRequest->SetData(reinterpret_cast<const BYTE*>(strRequest.data()), static_cast<LONG>(strRequest.size()));
    BYTE out[32] = {};
    int nSize = sizeof(out);
    const int nWritten = pFramer->TransformFromEventToBinary(out, nSize, pRequest.get());
    EXPECT_EQ(CcTalkSim::Recycler::Frame(55, 1, 84, BytesOf({2, 1})),
              std::string(reinterpret_cast<char*>(out), static_cast<size_t>(std::max(0, nWritten))));
}

} // namespace
} // namespace CoinRecyclerTesting
