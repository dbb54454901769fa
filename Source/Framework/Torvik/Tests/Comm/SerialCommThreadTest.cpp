// The serial comm thread in a running tree with the real timer thread, against a simulated
// device on a pseudo-terminal: polling, time-out resends up to the limit, giving up with
// "ERROR_NO_DEVICE_RESPONSE" and reopening the port, requests waiting behind a resend, and
// a reply in pieces read up to its end byte.
#include <time.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../Loader/CapturedOutput.h"
#include "SerialCommTestFixture.h"

namespace CommTesting
{
namespace
{

using SerialTesting::PtyPair;
using SerialTesting::Request;
using SerialTesting::SerialEntry;
using SerialTesting::SerialParameters;
using SerialTesting::SimulatedDevice;
using ThreadTreeTesting::HasLine;

TEST_F(SerialCommThreadTest, APollingRequestIsAnsweredAndSentAgainEachIntervalAsAResend)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    EnableSerialDebug(pty);
    SimulatedDevice device(pty,
                           [](const std::string&, int, const PtyPair& port) {
                               port.Write(SerialTesting::Frame("ans"));
                           });
    testing::internal::CaptureStdout();
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(pty.SlavePath(), "<BaudRate>115200</BaudRate>")));
    const bool bConnected = WaitFor(kDeviceConnected, 1);
    SerialDataPacket* pPoll = Request("poll");
    pPoll->setPollingSettings(true, false, false, 1000);
    pPoll->setPollTimeout(300);
    PostTo("Link", pPoll);
    const bool bThree = device.WaitForRequests(3, 30000) && WaitFor(kSerialData, 3);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bConnected);
    ASSERT_TRUE(bThree) << strOut;

    for (const std::string& strRequest : device.Requests())
        EXPECT_EQ("poll", strRequest);
    for (const Seen& seen : SeenOf(kSerialData, "Link"))
    {
        EXPECT_EQ("ans", seen.strText);
        EXPECT_EQ("0", seen.strConnectionId);
    }
    EXPECT_TRUE(HasLine(strOut, {"Setting Poll Response Timeout timer: 300, id = 601"})) << strOut;
    EXPECT_TRUE(HasLine(strOut, {"Setting polling timer: 501 = 1000"}));
    EXPECT_TRUE(HasLine(strOut, {"Sending SerialDataPacket packet 'QUOR_COMM_SEND_DATA' from 'Resend-1'"}));
    EXPECT_TRUE(HasLine(strOut, {"Sending SerialDataPacket packet 'QUOR_COMM_SEND_DATA' from 'Resend-2'"}));
    // The interval runs from the answer: unless a loaded machine let a poll response time
    // out, the next request comes no sooner.
    if (!HasLine(strOut, {"Resending Last Packet due to timeout"}))
    {
        const std::vector<SerialTesting::Clock::time_point> vTimes = device.Times();
        for (size_t i = 1; i < 3; ++i)
        {
            const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(vTimes[i] - vTimes[i - 1]);
            EXPECT_GE(gap.count(), 950) << i;
            EXPECT_LT(gap.count(), 20000) << i;
        }
    }
}

TEST_F(SerialCommThreadTest, AnUnansweredRequestIsResentUpToTheLimitThenReportedAndThePortReopened)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    SimulatedDevice device(pty, [](const std::string&, int, const PtyPair&) {});
    testing::internal::CaptureStdout();
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(pty.SlavePath(), "<BaudRate>115200</BaudRate>")));
    const bool bConnected = WaitFor(kDeviceConnected, 1);
    SerialDataPacket* pAsk = Request("ask");
    pAsk->setResponseTimeout(150);
    pAsk->setMaxRetryCount(5);
    PostTo("Link", pAsk);
    const bool bGaveUp = WaitFor(kError, 1) && WaitFor(kDeviceConnected, 2);
    const std::vector<std::string> vFirst = device.Requests();

    // The count stays at its limit: the first time-out on the new connection gives up.
    SerialDataPacket* pAgain = Request("again");
    pAgain->setResponseTimeout(150);
    PostTo("Link", pAgain);
    const bool bGaveUpAgain = WaitFor(kError, 2) && WaitFor(kDeviceConnected, 3);
    StopTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bConnected);
    ASSERT_TRUE(bGaveUp) << strOut;
    ASSERT_TRUE(bGaveUpAgain) << strOut;

    EXPECT_EQ(std::vector<std::string>(6, "ask"), vFirst);
    EXPECT_EQ(7u, device.Requests().size());
    EXPECT_EQ("again", device.Requests().back());
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(1, CountOf(strOut, "Resending Last Packet due to timeout... " + std::to_string(n))) << n;
    EXPECT_EQ(2, CountOf(strOut, "Response Timeout occured: last packet is not null"));
    for (const Seen& seen : SeenOf(kError, "Link"))
        EXPECT_EQ("ERROR_NO_DEVICE_RESPONSE", seen.strText);
    // Reported, then closed, then opened again.
    EXPECT_LT(PositionOf(kError, 1), PositionOf(kSerialCommThreadDisconnected, 2));
    EXPECT_LT(PositionOf(kSerialCommThreadDisconnected, 2), PositionOf(kDeviceConnected, 2));
}

TEST_F(SerialCommThreadTest, AHungUpLineIsReportedClosedAndADeviceBehindTheSameNameOpenedAgain)
{
    // The link's name is a path that can be pointed at another pseudo-terminal, as a
    // device node comes back when an adapter is plugged in again.
    const std::filesystem::path link = m_root / "ttyLane";
    std::unique_ptr<PtyPair> pFirst(new PtyPair());
    ASSERT_TRUE(pFirst->Valid());
    std::filesystem::create_symlink(pFirst->SlavePath(), link);
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(link.string(), "<BaudRate>115200</BaudRate>")));
    ASSERT_TRUE(WaitFor(kDeviceConnected, 1));
    const size_t nDisconnects = SeenOf(kSerialCommThreadDisconnected, "Link").size();

    std::filesystem::remove(link);
    pFirst->HangUp();
    const auto hungUp = SerialTesting::Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return SeenOf(kSerialCommThreadDisconnected, "Link").size() > nDisconnects; },
                          std::chrono::milliseconds(1000)));
    const auto reported = SerialTesting::Clock::now();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(reported - hungUp).count(), 1000);

    // While the port is missing the thread retries its opening at its pace, with the core
    // left idle: a line read without end would take a whole core.
    const auto Cpu = [] {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto cpuStart = Cpu();
    const auto wallStart = SerialTesting::Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double dCpu = std::chrono::duration<double>(Cpu() - cpuStart).count();
    const double dWall = std::chrono::duration<double>(SerialTesting::Clock::now() - wallStart).count();
    EXPECT_LT(dCpu, 0.25 * dWall) << dCpu << " s of processor time in " << dWall << " s";

    PtyPair second;
    ASSERT_TRUE(second.Valid());
    std::filesystem::create_symlink(second.SlavePath(), link);
    ASSERT_TRUE(WaitFor(kDeviceConnected, 2));
    SimulatedDevice device(second,
                           [](const std::string&, int, const PtyPair& port) {
                               port.Write(SerialTesting::Frame("back"));
                           });
    PostTo("Link", Request("again"));
    EXPECT_TRUE(device.WaitForRequests(1));
    EXPECT_TRUE(WaitFor(kSerialData, 1));
    StopTree();
    EXPECT_EQ("again", device.Requests().front());
    EXPECT_EQ("back", SeenOf(kSerialData, "Link").front().strText);
}

// Requests that waited behind an unanswered one when the device hung up are kept: the first
// of them goes out as soon as the port is open again, not only once another is posted or
// the device speaks.
TEST_F(SerialCommThreadTest, RequestsKeptOverAHangUpGoOutAtTheReopening)
{
    const std::filesystem::path link = m_root / "ttyLane";
    std::unique_ptr<PtyPair> pFirst(new PtyPair());
    ASSERT_TRUE(pFirst->Valid());
    std::filesystem::create_symlink(pFirst->SlavePath(), link);
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(link.string(), "<BaudRate>115200</BaudRate>")));
    ASSERT_TRUE(WaitFor(kDeviceConnected, 1));
    {
        SimulatedDevice silent(*pFirst, [](const std::string&, int, const PtyPair&) {});
        for (const char* szData : {"first", "second", "third"})
        {
            SerialDataPacket* pRequest = Request(szData);
            pRequest->setResponseTimeout(60000);
            PostTo("Link", pRequest);
        }
        ASSERT_TRUE(silent.WaitForRequests(1));
        EXPECT_EQ(std::vector<std::string>{"first"}, silent.Requests());
    }
    const size_t nDisconnects = SeenOf(kSerialCommThreadDisconnected, "Link").size();
    std::filesystem::remove(link);
    pFirst->HangUp();
    ASSERT_TRUE(WaitUntil([&] { return SeenOf(kSerialCommThreadDisconnected, "Link").size() > nDisconnects; },
                          kLong));

    PtyPair second;
    ASSERT_TRUE(second.Valid());
    SimulatedDevice device(second, [](const std::string& strData, int, const PtyPair& port) {
        port.Write(SerialTesting::Frame("re:" + strData));
    });
    std::filesystem::create_symlink(second.SlavePath(), link);
    ASSERT_TRUE(WaitFor(kDeviceConnected, 2));
    EXPECT_TRUE(device.WaitForRequests(2)) << "a kept request waited for another post";
    EXPECT_TRUE(WaitFor(kSerialData, 2));
    StopTree();
    EXPECT_EQ((std::vector<std::string>{"second", "third"}), device.Requests());
}

TEST_F(SerialCommThreadTest, RequestsWaitingBehindATimeOutResendAreWrittenAfterItInTheirOrder)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    // The first request goes unanswered; every later one is answered.
    SimulatedDevice device(pty, [](const std::string& strData, int nRequest, const PtyPair& port) {
        if (nRequest > 1)
            port.Write(SerialTesting::Frame("re:" + strData));
    });
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(pty.SlavePath(), "<BaudRate>115200</BaudRate>")));
    ASSERT_TRUE(WaitFor(kDeviceConnected, 1));
    for (const char* szData : {"A", "B", "C", "D"})
    {
        SerialDataPacket* pRequest = Request(szData);
        pRequest->setResponseTimeout(300);
        PostTo("Link", pRequest);
    }
    ASSERT_TRUE(WaitFor(kSerialData, 4));
    EXPECT_EQ((std::vector<std::string>{"A", "A", "B", "C", "D"}), device.Requests());
    std::vector<std::string> vAnswers;
    for (const Seen& seen : SeenOf(kSerialData, "Link"))
        vAnswers.push_back(seen.strText);
    EXPECT_EQ((std::vector<std::string>{"re:A", "re:B", "re:C", "re:D"}), vAnswers);
    EXPECT_TRUE(SeenOf(kError, "Link").empty());
}

TEST_F(SerialCommThreadTest, AReplyInPiecesReachesTheParentAsOnePacketWhenAnEndByteIsConfigured)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    // Each piece goes out once the port has taken the one before.
    SimulatedDevice device(
        pty,
        [](const std::string&, int, const PtyPair& port) {
            const std::string strReply = SerialTesting::Frame("weight 0012.345 kg", false);
            const size_t nThird = strReply.size() / 3;
            port.Write(strReply.substr(0, nThird));
            port.WaitUntilTaken();
            port.Write(strReply.substr(nThird, nThird));
            port.WaitUntilTaken();
            port.Write(strReply.substr(2 * nThird));
        },
        false);
    const std::string strSerial = "<PortLoaderFactoryName>TorvikFactory</PortLoaderFactoryName>"
                                  "<PortLoaderFactoryMethod>GetNewBaseRS232PortLoader</PortLoaderFactoryMethod>"
                                  "<BaudRate>9600</BaudRate><Etxchar>03</Etxchar>";
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(pty.SlavePath(), strSerial),
                                    SerialTesting::kFramerSettingsEndingWithEtx));
    ASSERT_TRUE(WaitFor(kDeviceConnected, 1));
    PostTo("Link", Request("W"));
    ASSERT_TRUE(WaitFor(kSerialData, 1));
    PostTo("Link", Request("W"));
    ASSERT_TRUE(WaitFor(kSerialData, 2));
    const std::vector<Seen> vData = SeenOf(kSerialData, "Link");
    EXPECT_EQ(2u, vData.size());
    for (const Seen& seen : vData)
        EXPECT_EQ("weight 0012.345 kg", seen.strText);
    EXPECT_TRUE(SeenOf(kError, "Link").empty());
    EXPECT_EQ(2u, device.Requests().size());
}

// A serial write waits out the line's time for its bytes. That wait is the comm thread's:
// a device thread posting its next request while the link idles goes on at once (it has
// an answer to handle), whatever the line takes.
TEST_F(SerialCommThreadTest, APostToAnIdleLinkReturnsWithoutWaitingForTheLinesTimeOfTheFrame)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    SimulatedDevice device(pty, [](const std::string&, int, const PtyPair& port) { port.Write(SerialTesting::Frame("ok")); });
    // 200 bytes at 600 baud: the line's time after the write is over 2.6 s.
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(pty.SlavePath(), "<BaudRate>600</BaudRate>")));
    ASSERT_TRUE(WaitFor(kDeviceConnected, 1));
    // Time for the thread to settle in its idle wait, where a post may be written by its
    // poster; the result does not hang on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    PostTo("Link", Request(std::string(200, 'p')));
    const auto posted = std::chrono::steady_clock::now() - start;
    const bool bHeard = device.WaitForRequests(1, 30000) && WaitFor(kSerialData, 1);
    StopTree();
    ASSERT_TRUE(bHeard);
    EXPECT_EQ(std::string(200, 'p'), device.Requests().front());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(posted).count(), 1500);
}

} // namespace
} // namespace CommTesting
