// The coin recycler's command queue and start-up on an unstarted cash device thread: the
// order of the start-up and its end, one request on the line at a time, the queue's
// operations and frames, a refused send, and the device given up on and found again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "CoinRecycler/CoinRecyclerFixture.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "StatusDetailType.h"
#include "ThesselFactory.h"

namespace CoinRecyclerTesting
{
namespace
{

// A request as "header:data bytes in hex".
std::string Describe(int header, const unsigned char* pData, int nLength)
{
    std::string strOut = std::to_string(header) + ":";
    char szHex[4];
    for (int i = 0; i < nLength; ++i)
    {
        std::snprintf(szHex, sizeof(szHex), "%02X", pData[i]);
        strOut += szHex;
    }
    return strOut;
}

std::string Describe(const MMCCommandDataStruct& request)
{
    return Describe(request.iCommand, request.cData, request.iDataLength);
}

// The start-up as queued: the clock setting's four bytes are the lane's time and are
// checked apart.
std::vector<std::string> StartUpRequests()
{
    std::vector<std::string> vRequests = {"254:", "123:", "232:", "84:0201", "246:", "245:", "244:", "242:",
                                          "241:", "192:", "4:",   "247:", "115:", "116:*",  "115:",
                                          "151:0101", "151:0201", "151:0301"};
    char szHex[4];
    for (int nCoin = 1; nCoin <= 16; ++nCoin)
    {
        std::snprintf(szHex, sizeof(szHex), "%02X", nCoin);
        vRequests.push_back(std::string("184:") + szHex);
    }
    for (int nHopper = 1; nHopper <= 8; ++nHopper)
    {
        std::snprintf(szHex, sizeof(szHex), "%02X", nHopper);
        vRequests.push_back(std::string("119:") + szHex);
    }
    return vRequests;
}

std::vector<std::string> Queued(const MoneyControlsCoinRecycler& recycler)
{
    std::vector<std::string> vQueued;
    for (const MMCCommandDataStruct& request : recycler.QueuedCommands())
        vQueued.push_back(request.iCommand == 116 ? "116:*" : Describe(request));
    return vQueued;
}

// The frame handed on as a request description.
std::string DescribeSent(const std::string& strFrame)
{
    if (strFrame.size() < 4)
        return "?";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(strFrame.data());
    return p[3] == 116 ? "116:*" : Describe(p[3], p + 4, static_cast<int>(strFrame.size()) - 4);
}

TEST_F(CoinRecyclerTest, TheStartUpIsQueuedInOrderAndSentOneRequestPerProcessedReplyUntilTheModelIsKnown)
{
    const std::vector<std::string> vStartUp = StartUpRequests();
    ASSERT_EQ(42u, vStartUp.size());
    EXPECT_EQ(vStartUp, Queued(*m_pRecycler));
    // The clock setting carries the lane's time, least significant byte first.
    const MMCCommandDataStruct& clock = m_pRecycler->QueuedCommands()[13];
    ASSERT_EQ(4, clock.iDataLength);
    const long long lSent = MoneyControlsCoinRecycler::Convert4byteLSBToMSBChartoUnsignedInt(clock.cData);
    EXPECT_LE(std::llabs(lSent - static_cast<long long>(std::time(nullptr))), 5);

    // Nothing leaves before the port is up and a status asks for it.
    EXPECT_TRUE(m_pRecycler->m_vSent.empty());
    m_pRecycler->SetHardwarePortOffline(false);
    m_pRecycler->RequestStatus();
    ASSERT_EQ(1u, m_pRecycler->m_vSent.size());
    EXPECT_EQ(BytesOf({55, 0, 1, 254}), m_pRecycler->m_vSent[0]);
    // A second call before the reply sends nothing.
    m_pRecycler->ProcessNextQueueCommand();
    m_pRecycler->InternalRequestStatus();
    EXPECT_EQ(1u, m_pRecycler->m_vSent.size());

    // Each processed reply lets exactly the next request go (the replies here carry no
    // data, so the device reads as no recycler and its boot loader is not asked for).
    std::vector<std::string> vExpected = vStartUp;
    vExpected.insert(vExpected.end(), {"84:0205", "84:020C", "124:"});
    zelkString sEvent;
    for (size_t n = 1; n <= vExpected.size() && m_pRecycler->IsInitializing(); ++n)
    {
        ASSERT_EQ(n, m_pRecycler->m_vSent.size());
        const std::string strFrame = m_pRecycler->m_vSent.back().substr(1);
        EXPECT_EQ(vExpected[n - 1], DescribeSent(m_pRecycler->m_vSent.back())) << n;
        EXPECT_TRUE(m_pRecycler->IsWaitingForReply());
        // The echo as the line returns it (with its checksum), then the acknowledgement.
        // The payout verification carries its nine bytes (event counter, paid, not paid).
        const std::string strReply = strFrame[2] == 124 ? std::string(9, '\0') : std::string();
        sEvent = Feed(CcTalkSim::Recycler::Frame(55, 1, static_cast<uint8_t>(strFrame[2]), strFrame.substr(3)) +
                      CcTalkSim::Recycler::Frame(1, 55, 0, strReply));
    }
    // The end of the start-up asks for the inhibit state and the activity register.
    ASSERT_EQ(vExpected.size() + 1, m_pRecycler->m_vSent.size());
    EXPECT_EQ("230:", DescribeSent(m_pRecycler->m_vSent.back()));
    EXPECT_EQ("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", sEvent);
    EXPECT_FALSE(m_pRecycler->IsInitializing());
    EXPECT_TRUE(m_pRecycler->GetDeviceInitialized());
    EXPECT_EQ((std::vector<std::string>{"123:"}), Queued(*m_pRecycler));
}

TEST_F(CoinRecyclerTest, TheQueueKeepsItsOrderFramesEachRequestAndHoldsRequestsWhileThePortIsOffline)
{
    m_pRecycler->EmptyQueue();
    // Offline: requests only accumulate.
    const unsigned char chBalance[3] = {2, 0x02, 0x01};
    m_pRecycler->AddQueueCommand(123, nullptr, 0, false, 0, false);
    m_pRecycler->AddQueueCommand(120, chBalance, 3, false, 0, true);
    m_pRecycler->AddQueueCommand(120, chBalance, 3, false, 0, true);
    m_pRecycler->AddQueueCommand(122, nullptr, 0, true, 0, false);
    m_pRecycler->AddQueueCommand(232, nullptr, 0, true, 0, false);
    m_pRecycler->AddQueueCommand(1, nullptr, 0, false, 500, false);
    m_pRecycler->ProcessNextQueueCommand();
    EXPECT_TRUE(m_pRecycler->m_vSent.empty());
    EXPECT_EQ((std::vector<std::string>{"232:", "122:", "123:", "120:020201", "120:020201", "1:"}),
              Queued(*m_pRecycler));

    m_pRecycler->SetHardwarePortOffline(false);
    const std::vector<std::string> vFrames = {
        BytesOf({55, 0, 1, 232}), BytesOf({55, 0, 1, 122}), BytesOf({55, 0, 1, 123}),
        BytesOf({55, 3, 1, 120, 2, 2, 1}), BytesOf({55, 3, 1, 120, 2, 2, 1}),
        // A polled request goes with its interval.
        "poll 500 " + BytesOf({55, 0, 1, 1})};
    const int nHeaders[] = {232, 122, 123, 120, 120, 1};
    for (size_t n = 0; n < vFrames.size(); ++n)
    {
        m_pRecycler->ProcessNextQueueCommand();
        ASSERT_EQ(n + 1, m_pRecycler->m_vSent.size());
        EXPECT_EQ(vFrames[n], m_pRecycler->m_vSent.back()) << n;
        Feed(ExchangeOf(nHeaders[n], "", ""));
    }
    EXPECT_TRUE(m_pRecycler->QueuedCommands().empty());

    // A request longer than the frame's length byte allows is refused whole.
    const std::vector<unsigned char> vBlock(256, 0xAB);
    m_pRecycler->AddQueueCommand(140, vBlock.data(), 256, false, 0, false);
    EXPECT_TRUE(m_pRecycler->QueuedCommands().empty());
    m_pRecycler->AddQueueCommand(140, vBlock.data(), 255, false, 0, false);
    ASSERT_EQ(1u, m_pRecycler->QueuedCommands().size());
    EXPECT_EQ(255, m_pRecycler->QueuedCommands()[0].iDataLength);

    EXPECT_EQ("UNKNOWN MESSAGE TYPE", MoneyControlsCoinRecycler::DisplayStrforCommandType(0));
    EXPECT_EQ("MMC_REQUEST_HOPPER_BAL", MoneyControlsCoinRecycler::DisplayStrforCommandType(119));
    const unsigned char chSerial[3] = {1, 2, 3};
    EXPECT_EQ(197121, MoneyControlsCoinRecycler::Convert3byteLSBToMSBChartoInt(chSerial));
    unsigned char chValue[4] = {};
    MoneyControlsCoinRecycler::Convert4byteLSBToMSBUnsignedInttoChar(258, chValue);
    EXPECT_EQ(BytesOf({2, 1, 0, 0}), std::string(reinterpret_cast<char*>(chValue), 4));
}

TEST_F(CoinRecyclerTest, ARequestTheTransportRefusesLeavesTheQueueIdleWithTheRequestFirst)
{
    m_pRecycler->SetHardwarePortOffline(false);
    m_pRecycler->m_lAnswer = 0;
    testing::internal::CaptureStdout();
    m_pRecycler->RequestStatus();
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(
        strOut, {"MMC: ProcessNextQueueCommand: the transport refused "
                 "MMC_CAD_COIN_ACCEPTOR_SIMPLE_STATUS_RESPONSE - 254; the queue stays idle"}))
        << strOut;
    EXPECT_FALSE(m_pRecycler->IsWaitingForReply());
    ASSERT_EQ(42u, m_pRecycler->QueuedCommands().size());
    EXPECT_EQ(254, m_pRecycler->QueuedCommands().front().iCommand);

    // The next send takes it: nothing waits for a reply that cannot come.
    m_pRecycler->m_lAnswer = 1;
    m_pRecycler->ProcessNextQueueCommand();
    EXPECT_EQ((std::vector<int>{254, 254}), m_pRecycler->SentHeaders());
    EXPECT_TRUE(m_pRecycler->IsWaitingForReply());
    EXPECT_EQ(41u, m_pRecycler->QueuedCommands().size());
}

TEST_F(CoinRecyclerTest, NoDeviceResponseEmptiesTheQueueReportsTheDeviceOfflineAndAReconnectStartsItAgain)
{
    m_pRecycler->SetHardwarePortOffline(false);
    m_pRecycler->RequestStatus();
    ASSERT_TRUE(m_pRecycler->IsWaitingForReply());

    std::unique_ptr<SimpleEventPacket> pError(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(
        EventPacket::COMM_ERROR_PACKET_ID, "CoinLink"));
    pError->SetData("ERROR_NO_DEVICE_RESPONSE");
    EXPECT_TRUE(m_pRecycler->ProcessGenericPacket(pError.get()));
    EXPECT_TRUE(m_pRecycler->QueuedCommands().empty());
    EXPECT_FALSE(m_pRecycler->IsWaitingForReply());
    EXPECT_FALSE(m_pRecycler->GetAcceptorDeviceOnline());
    EXPECT_FALSE(m_pRecycler->GetDispenserDeviceOnline());
    ASSERT_EQ(1, m_pRecycler->GetDeviceErrorList()->GetStatusDetailLength());
    EXPECT_EQ("OFFLINE", m_pRecycler->GetDeviceErrorList()->GetStatusDetail(0)->GetStatus());
    const unsigned int nBits = CAD_COIN_ACCEPTOR_RESPONDED | CAD_COIN_ACCEPTOR_ERROR | CAD_COIN_DISPENSER_RESPONDED |
                               CAD_COIN_DISPENSER_ERROR;
    EXPECT_EQ(nBits, m_pManager->GetDevicesResponse() & nBits);
    for (const char* szTimer : {"KILL 2003", "KILL 2004", "KILL 2005"})
        EXPECT_NE(Timers().m_vTimers.end(),
                  std::find(Timers().m_vTimers.begin(), Timers().m_vTimers.end(), szTimer))
            << szTimer;

    // Idle again: a request added now leaves at once.
    m_pRecycler->AddQueueCommand(123, nullptr, 0, false, 0, false);
    m_pRecycler->ProcessNextQueueCommand();
    EXPECT_EQ((std::vector<int>{254, 123}), m_pRecycler->SentHeaders());
    Feed(ExchangeOf(123, "", BytesOf({0, 0})));

    // The port closes and opens again: the start-up runs from its first request.
    std::unique_ptr<EventPacket> pGone(
        ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_DISCONNECTED_PACKET_ID, "CoinLink"));
    EXPECT_TRUE(m_pRecycler->ProcessGenericPacket(pGone.get()));
    EXPECT_TRUE(m_pRecycler->GetHardwarePortOffline());
    std::unique_ptr<SerialDataPacket> pBack(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
        EventPacket::DEVICE_CONNECTED_PACKET_ID, "CoinLink"));
    m_pRecycler->ProcessSerialData(pBack.get());
    EXPECT_FALSE(m_pRecycler->GetHardwarePortOffline());
    EXPECT_TRUE(m_pRecycler->IsInitializing());
    EXPECT_EQ((std::vector<int>{254, 123, 254}), m_pRecycler->SentHeaders());
    EXPECT_EQ(41u, m_pRecycler->QueuedCommands().size());
}

TEST_F(CoinRecyclerTest, TheStartUpAfterAnOfflineReportGoesToTheCommThreadThatReportedThePort)
{
    // The real recycler on the serial transport: asked while its port is still closed, it
    // reports itself offline; the port's first connect sends the start-up.
    MoneyControlsCoinRecycler recycler(m_pThread.get(), "Tests", "Coins2");
    recycler.SetLogicalName("Coins2");
    recycler.SetParent(m_pManager.get());
    recycler.Initialize();
    recycler.RequestStatus();
    ASSERT_EQ(1, recycler.GetDeviceErrorList()->GetStatusDetailLength());
    EXPECT_TRUE(Timers().m_vToChildren.empty());

    std::unique_ptr<SerialDataPacket> pConnected(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
        EventPacket::DEVICE_CONNECTED_PACKET_ID, "CoinLink"));
    pConnected->SetPortNum("/dev/ttyCoins");
    recycler.ProcessSerialData(pConnected.get());
    EXPECT_EQ((std::vector<std::string>{"CoinLink:" + BytesOf({55, 0, 1, 254})}), Timers().m_vToChildren);
    EXPECT_TRUE(recycler.IsWaitingForReply());
}

TEST_F(CoinRecyclerTest, AResetAcknowledgementEmptiesTheQueueAndTheSimplePollAfterItRestartsTheStartUp)
{
    m_pRecycler->SetHardwarePortOffline(false);
    m_pRecycler->ResetAcceptor();
    EXPECT_EQ((std::vector<int>{1}), m_pRecycler->SentHeaders());
    m_pRecycler->AddQueueCommand(123, nullptr, 0, false, 0, false);
    Timers().m_vTimers.clear();

    Feed(ExchangeOf(1, "", ""));
    EXPECT_TRUE(m_pRecycler->QueuedCommands().empty());
    EXPECT_EQ((std::vector<std::string>{"SET 2003 200"}), Timers().m_vTimers);

    m_pRecycler->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER));
    EXPECT_EQ((std::vector<int>{1, 254}), m_pRecycler->SentHeaders());
    Timers().m_vTimers.clear();
    Feed(ExchangeOf(254, "", ""));
    ASSERT_FALSE(Timers().m_vTimers.empty());
    EXPECT_EQ("KILL 2003", Timers().m_vTimers.front());
    EXPECT_TRUE(m_pRecycler->IsInitializing());
    EXPECT_EQ((std::vector<int>{1, 254, 254}), m_pRecycler->SentHeaders());
    EXPECT_EQ(41u, m_pRecycler->QueuedCommands().size());
}

} // namespace
} // namespace CoinRecyclerTesting
