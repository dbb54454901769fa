// The whole server as a child process on the recycler simulator, with lanes that come and
// go at once or stop reading: a lane is served on its first connect and greeted on its own
// connection, and what waits for a lane that does not read stays bounded and goes with it.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BnrSimulator.h"
#include "CarvellTestSupport.h"
#include "SocketClass.h"

namespace
{

using namespace CarvellTesting;
using namespace std::chrono_literals;

const char CONNECTION_LANE_PROPERTIES[] = "[Logging]\nDefault=LogNormal\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
                                          "Note02:Denomination=1000\nNote03:Denomination=2000\n[Network]\nListenAddress=127.0.0.1\n"
                                          "Port=0\n";
const char GREETING[] = "<Status>Initialized</Status>";
const char STATUS_REPLY[] = "<EventType>QueryHardwareStatusResponse</EventType>";

class ServedLanes
{
public:
    ServedLanes() : m_simulator(m_tree.Path("bnr.sock"))
    {
        m_tree.SetLaneCurrency("USD");
        WriteFile(m_tree.Path("Config/carvellConfig.ini"), CONNECTION_LANE_PROPERTIES);
        if (!m_simulator.Start())
            ADD_FAILURE() << "the simulator cannot listen";
        ::setenv("BNRSIM_SOCKET", m_tree.Path("bnr.sock").c_str(), 1);
        m_pServer.reset(new ServerProcess(m_tree));
        if (!WaitFor([&] { return Log().find("to CSS_IDLE_READY_FOR_COMMAND") != std::string::npos && ListeningPort(Log()) != 0; },
                     30000ms))
            ADD_FAILURE() << "the server did not become ready";
        m_nPort = ListeningPort(Log());
    }

    ~ServedLanes()
    {
        m_pServer->Signal(SIGTERM);
        EXPECT_EQ(0, m_pServer->WaitForExit());
    }

    std::string Log() const { return ReadFile(m_tree.Path("Capture/BnrInterface.0")); }
    // The server's resident memory in kB ("VmRSS").
    long ResidentKb() const
    {
        const std::string strStatus = ReadFile("/proc/" + std::to_string(m_pServer->Pid()) + "/status");
        const size_t nAt = strStatus.find("VmRSS:");
        return nAt == std::string::npos ? -1 : std::atol(strStatus.c_str() + nAt + 6);
    }
    // Every generation of the log, oldest first.
    std::string AllLogs() const
    {
        std::string strLogs;
        for (int n = 10; n >= 0; --n)
            strLogs += ReadFile(m_tree.Path("Capture/BnrInterface." + std::to_string(n)));
        return strLogs;
    }

    // Waits until the condition holds while the server goes on answering requests (the
    // newest log's answers change, or the log turns over): false only when it answered none
    // for the stall time, so that a loaded machine gets as long as the server keeps working.
    bool WaitWhileAnswering(const std::function<bool()>& condition, std::chrono::milliseconds stall = 30000ms) const
    {
        const std::string strLog = m_tree.Path("Capture/BnrInterface.0");
        const auto progress = [&] {
            struct stat info{};
            const ino_t inode = ::stat(strLog.c_str(), &info) == 0 ? info.st_ino : 0;
            return std::make_pair(inode, CountOccurrences(ReadFile(strLog), "SendHardwareStatusResponse() - "));
        };
        auto last = progress();
        auto deadline = std::chrono::steady_clock::now() + stall;
        while (!condition())
        {
            const auto now = progress();
            if (now != last)
            {
                last = now;
                deadline = std::chrono::steady_clock::now() + stall;
            }
            else if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // A lane's connection on its first try, or -1.
    int Connect() const { return ConnectTo("127.0.0.1", m_nPort); }
    // The same for a lane that will not read, with a small receive buffer and small segments:
    // the system sizes the server's send buffer by the lane's segment size, and at loopback's
    // 64 kB segments it takes about 3 MB, thousands of replies, before a send waits. Here a
    // few hundred replies fill it, and the rest wait in the server's queue.
    int ConnectNotReading() const
    {
        const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int nReceiveBuffer = 4096;
        const int nSegmentSize = 1000;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_nPort);
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::setsockopt(nSocket, SOL_SOCKET, SO_RCVBUF, &nReceiveBuffer, sizeof(nReceiveBuffer)) != 0 ||
            ::setsockopt(nSocket, IPPROTO_TCP, TCP_MAXSEG, &nSegmentSize, sizeof(nSegmentSize)) != 0 ||
            ::connect(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            ::close(nSocket);
            return -1;
        }
        return nSocket;
    }

    // The frames the lane reads up to and with the status reply that follows its greeting;
    // empty when a frame does not come in time.
    static std::vector<std::string> ReadUntilStatusReply(int nSocket)
    {
        std::vector<std::string> frames;
        for (;;)
        {
            const std::string strText = ReadFrameText(nSocket);
            if (strText.empty())
                return {};
            frames.push_back(strText);
            if (strText.find(STATUS_REPLY) != std::string::npos)
                return frames;
        }
    }

private:
    InstallationTree m_tree;
    BnrSimulator m_simulator;
    std::unique_ptr<ServerProcess> m_pServer;
    uint16_t m_nPort = 0;
};

size_t Greetings(const std::vector<std::string>& frames)
{
    size_t nCount = 0;
    for (const std::string& strFrame : frames)
        nCount += CountOccurrences(strFrame, GREETING);
    return nCount;
}

// The largest number of texts the log says waited to be sent at once.
int MostPacketsWaiting(const std::string& strLog)
{
    const std::string strLine = "Number of Packets waiting to be Sent = ";
    int nMost = 0;
    for (size_t nAt = strLog.find(strLine); nAt != std::string::npos; nAt = strLog.find(strLine, nAt + 1))
        // Read in place: a copy of the rest of a log of many megabytes per line took minutes.
        nMost = std::max(nMost, static_cast<int>(std::strtol(strLog.c_str() + nAt + strLine.size(), nullptr, 10)));
    return nMost;
}

} // namespace

// The lane before goes at once, before or after its greeting, while the server greets it or
// waits on the status for it: the next lane, connecting at once, is neither refused nor
// accepted and reset, and its own greeting is the first thing on its connection.
TEST(CarvellConnections, ALaneThatConnectsAsTheLastOneGoesIsServedOnItsFirstTryAndGreetedOnItsOwnConnection)
{
    ServedLanes lanes;
    for (int nRound = 0; nRound < 12; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        const int nGone = lanes.Connect();
        ASSERT_NE(-1, nGone) << "the lane that goes was refused";
        if (nRound % 3 == 1)
            ReadFrameText(nGone);
        else if (nRound % 3 == 2)
            ServedLanes::ReadUntilStatusReply(nGone);
        ::close(nGone);

        const auto connected = std::chrono::steady_clock::now();
        const int nLane = lanes.Connect();
        ASSERT_NE(-1, nLane) << "the lane was refused";
        const std::vector<std::string> frames = ServedLanes::ReadUntilStatusReply(nLane);
        const auto greeted = std::chrono::steady_clock::now();
        ::close(nLane);
        ASSERT_FALSE(frames.empty()) << "the lane was not served";
        EXPECT_NE(std::string::npos, frames[0].find(GREETING)) << frames[0];
        EXPECT_EQ(1u, Greetings(frames));
        // The server's designed waits are a twentieth here: a lane is served at once.
        EXPECT_LT(greeted - connected, 3000ms);
    }
}

// A lane that sends status requests and reads nothing: at most a bounded number of texts
// wait for it, and when it goes they go with it; the next lane gets its own greeting first
// and none of the other's replies.
TEST(CarvellConnections, RepliesWaitingForALaneThatDoesNotReadAreBoundedAndGoWithIt)
{
    ServedLanes lanes;
    const int nSilent = lanes.ConnectNotReading();
    ASSERT_NE(-1, nSilent);
    ASSERT_FALSE(ServedLanes::ReadUntilStatusReply(nSilent).empty());
#ifndef CARVELL_TESTS_SANITIZED
    const long lResidentBefore = lanes.ResidentKb();
#endif
    // Batches of status requests, each with a last request whose handling the log shows,
    // until the bound has held out a reply (the first batch does: its replies are more than
    // the connection takes in) or more waited than it lets. The log turns over about once a
    // batch, so a batch's last request names its batch, and its handling is looked for
    // after that name.
    std::string strRequests;
    for (int n = 0; n < 500; ++n)
        strRequests += Frame(LaneCommandText("RequestStatus"));
    const char szBatchHandled[] = "CMT_CHECK_INTERFACE_REQUEST : Send";
    const char szHeldOut[] = "of the same Event Type Stands for it";
    std::string strLogs;
    for (int nBatch = 1; nBatch <= 48 && strLogs.find(szHeldOut) == std::string::npos &&
                         MostPacketsWaiting(strLogs) <= SocketClass::MAX_WAITING_REPLIES + 1;
         ++nBatch)
    {
        SCOPED_TRACE("batch " + std::to_string(nBatch));
        const std::string strSource = "<MsgSource>Lane, batch " + std::to_string(nBatch) + "</MsgSource>";
        const std::string strBatch =
            strRequests + Frame("<BNRCommand><Command>CheckInterface</Command>" + strSource + "</BNRCommand>");
        ASSERT_EQ(static_cast<ssize_t>(strBatch.size()),
                  ::send(nSilent, strBatch.data(), strBatch.size(), MSG_NOSIGNAL));
        ASSERT_TRUE(lanes.WaitWhileAnswering([&] {
            strLogs = lanes.AllLogs();
            const size_t nAt = strLogs.find(strSource);
            return nAt != std::string::npos && strLogs.find(szBatchHandled, nAt) != std::string::npos;
        }));
    }
    EXPECT_LE(MostPacketsWaiting(strLogs), SocketClass::MAX_WAITING_REPLIES + 1);
    EXPECT_NE(std::string::npos, strLogs.find(szHeldOut));

    ::close(nSilent);
    const int nNext = lanes.Connect();
    ASSERT_NE(-1, nNext);
    const std::vector<std::string> frames = ServedLanes::ReadUntilStatusReply(nNext);
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(std::string::npos, frames[0].find(GREETING)) << frames[0];
    EXPECT_EQ(1u, Greetings(frames));
    EXPECT_LE(frames.size(), 3u);
    EXPECT_EQ("", ReadFrameText(nNext, 1000ms));
    // What the silent lane made the server hold went with it (it held about 2 MB more).
#ifndef CARVELL_TESTS_SANITIZED
    EXPECT_LT(lanes.ResidentKb(), lResidentBefore + 1024) << lResidentBefore;
#endif
    ::close(nNext);
}

// Lanes one after another that flood the server with 20,000 requests and go at once,
// reading nothing: the requests a gone lane left queued, which would only be answered to it,
// go with it, and the server's resident memory is back where it was before the first came,
// however many came before, without working through them. A sanitizer keeps what is freed,
// so its builds check the drop only.
TEST(CarvellConnections, MemoryALaneThatFloodsAndGoesMadeTheServerTakeGoesBackWithIt)
{
    ServedLanes lanes;
#ifndef CARVELL_TESTS_SANITIZED
    const long lResidentBefore = lanes.ResidentKb();
#endif
    const char* szRequests[] = {"RequestStatus", "CheckInterface", "QueryHardwareStatus", "RequestUpdatedHardwareTotals"};
    std::string strFlood;
    for (int n = 0; n < 20000; ++n)
        strFlood += Frame(LaneCommandText(szRequests[n % 4]));
    const char szDropped[] = "Dropped, its Lane has Gone and they would only be Answered to it";
    for (int nLane = 0; nLane < 5; ++nLane)
    {
        SCOPED_TRACE("lane " + std::to_string(nLane));
        const int nSocket = lanes.Connect();
        ASSERT_NE(-1, nSocket);
        // Its last request names the lane, and the drop is looked for after that name.
        const std::string strSource = "<MsgSource>Lane, flood " + std::to_string(nLane) + "</MsgSource>";
        const std::string strLast = Frame("<BNRCommand><Command>CheckInterface</Command>" + strSource + "</BNRCommand>");
        ASSERT_EQ(static_cast<ssize_t>(strFlood.size()), ::send(nSocket, strFlood.data(), strFlood.size(), MSG_NOSIGNAL));
        ASSERT_EQ(static_cast<ssize_t>(strLast.size()), ::send(nSocket, strLast.data(), strLast.size(), MSG_NOSIGNAL));
        // It says no more and goes: the server reads what it sent up to the end.
        ASSERT_EQ(0, ::shutdown(nSocket, SHUT_WR));
        // What it left is dropped once its last request is read, not worked through.
        ASSERT_TRUE(lanes.WaitWhileAnswering([&] {
            const std::string strLogs = lanes.AllLogs();
            const size_t nAt = strLogs.find(strSource);
            return nAt != std::string::npos && strLogs.find(szDropped, nAt) != std::string::npos;
        })) << "the server worked through what the lane left";
        ::close(nSocket);
#ifndef CARVELL_TESTS_SANITIZED
        // A lane's flood held about 5 MB more, lane after lane; what stays within 2 MB
        // (a connection thread's stack kept for the next one, a buffer freed on another
        // thread after the trim under load) does not grow with the lanes.
        ASSERT_TRUE(WaitFor([&] { return lanes.ResidentKb() < lResidentBefore + 2048; }, 30000ms))
            << lResidentBefore << " kB before, " << lanes.ResidentKb() << " kB now";
#endif
    }
}
