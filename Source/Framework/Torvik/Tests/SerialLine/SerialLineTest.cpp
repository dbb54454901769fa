// The serial comm thread on a line that reports what it holds: a pseudo-terminal's output
// queue always reads empty and its port never says it is full, so this program stands in
// front of two library calls for the one port a test names. ioctl's TIOCOUTQ answers the
// bytes the test says are queued for the line (a line held by flow control keeps them), and
// write counts the times the port refused bytes for want of room, so that a test waits on
// that moment instead of a time. Every other call passes through to the library's own.
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "../Comm/SerialCommTestFixture.h"
#include "../Loader/CapturedOutput.h"

namespace TestLine
{

std::mutex g_lock;
// The device node of the watched port; empty: none.
std::string g_strPath;
std::atomic<int> g_nQueued{0};
std::atomic<int> g_nQueueLooks{0};
std::atomic<int> g_nRefusals{0};
std::condition_variable g_refused;

bool IsWatched(int fd)
{
    char szLink[64];
    std::snprintf(szLink, sizeof(szLink), "/proc/self/fd/%d", fd);
    char szTarget[512];
    const ssize_t n = ::readlink(szLink, szTarget, sizeof(szTarget) - 1);
    if (n <= 0)
        return false;
    std::lock_guard<std::mutex> lock(g_lock);
    return !g_strPath.empty() && g_strPath == std::string(szTarget, static_cast<size_t>(n));
}

void Watch(const std::string& strPath, int nQueued)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_strPath = strPath;
    g_nQueued.store(nQueued);
    g_nQueueLooks.store(0);
    g_nRefusals.store(0);
}

void Forget()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_strPath.clear();
    g_nQueued.store(0);
}

bool WaitForRefusal(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(g_lock);
    return g_refused.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [] { return g_nRefusals.load() > 0; });
}

template <typename Fn>
Fn Real(const char* szName)
{
    void* pSymbol = dlsym(RTLD_NEXT, szName);
    if (pSymbol == nullptr)
        std::abort();
    return reinterpret_cast<Fn>(pSymbol);
}

} // namespace TestLine

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    static const auto real = TestLine::Real<int (*)(int, unsigned long, ...)>("ioctl");
    va_list args;
    va_start(args, request);
    void* pArg = va_arg(args, void*);
    va_end(args);
    if (request == TIOCOUTQ && TestLine::IsWatched(fd))
    {
        *static_cast<int*>(pArg) = TestLine::g_nQueued.load();
        ++TestLine::g_nQueueLooks;
        return 0;
    }
    return real(fd, request, pArg);
}

extern "C" ssize_t write(int fd, const void* pBuffer, size_t nBytes)
{
    static const auto real = TestLine::Real<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t n = real(fd, pBuffer, nBytes);
    const int nErr = errno;
    if (n < 0 && (nErr == EAGAIN || nErr == EWOULDBLOCK) && TestLine::IsWatched(fd))
    {
        {
            std::lock_guard<std::mutex> lock(TestLine::g_lock);
            ++TestLine::g_nRefusals;
        }
        TestLine::g_refused.notify_all();
    }
    errno = nErr;
    return n;
}

namespace CommTesting
{
namespace
{

using SerialTesting::PtyPair;
using SerialTesting::Request;
using SerialTesting::SerialEntry;
using SerialTesting::SerialParameters;
using SerialTesting::SimulatedDevice;

class SerialLineTest : public SerialCommThreadTest
{
protected:
    void TearDown() override
    {
        SerialCommThreadTest::TearDown();
        TestLine::Forget();
    }
};

// Requests posted back to back to a device that reads none of them for a while: the port
// fills, takes only part of a request, and the link goes on with the rest once it has room,
// reading and serving its queue meanwhile. Each request reaches the device whole and in
// order, or is told to its poster as a send that failed; none waits for another post.
TEST_F(SerialLineTest, BackToBackRequestsAcrossAFullPortAllReachTheDeviceOrAreTold)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Valid());
    TestLine::Watch(pty.SlavePath(), 0);
    StartComm({"Link"}, SerialEntry("Link", SerialParameters(pty.SlavePath(), "<BaudRate>115200</BaudRate>")));
    ASSERT_TRUE(WaitFor(kDeviceConnected, 1));
    // 120 frames of 255 bytes: beyond what the pseudo-terminal holds unread.
    const int nRequests = 120;
    std::vector<std::string> vPosted;
    for (int i = 0; i < nRequests; ++i)
    {
        char szNumber[8];
        std::snprintf(szNumber, sizeof(szNumber), "%03d", i);
        vPosted.push_back(szNumber + std::string(248, static_cast<char>('a' + i % 26)));
        PostTo("Link", Request(vPosted.back()));
    }
    ASSERT_TRUE(TestLine::WaitForRefusal(SerialTesting::kWaitMs)) << "the port never filled";

    SimulatedDevice device(pty, [](const std::string&, int, const PtyPair&) {});
    const bool bAll = WaitUntil([&] { return device.Requests().size() + SendsTold().size() >= vPosted.size(); }, kLong);
    StopTree();
    ASSERT_TRUE(bAll) << device.Requests().size() << " received, " << SendsTold().size() << " told";
    // Whole, in order, each once; a request not received was told.
    const std::vector<std::string> vReceived = device.Requests();
    size_t nAt = 0;
    for (const std::string& strReceived : vReceived)
    {
        while (nAt < vPosted.size() && vPosted[nAt] != strReceived)
            ++nAt;
        ASSERT_LT(nAt, vPosted.size()) << "received out of order or not as posted: " << strReceived.substr(0, 3);
        ++nAt;
    }
    EXPECT_EQ(vPosted.size(), vReceived.size() + SendsTold().size());
    for (const std::string& strWhy : SendsTold())
        EXPECT_NE(std::string::npos, strWhy.find("the port took no more of the frame within")) << strWhy;
}

// A line that holds what the port queued (flow control) or a write's time on a slow line
// holds the next write; the link reads the device's replies meanwhile, and a stop ends it in
// its time and tells Top of each request it leaves unsent.
TEST_F(SerialLineTest, AWriteWaitingOnTheLineReadsTheRepliesAndTheStopEndsItTellingWhatItLeaves)
{
    const struct
    {
        const char* szCase;
        const char* szRate;
        // Queued for the line and never leaving it.
        int nHeld;
        // The requests the device gets before the rest wait.
        size_t nWritten;
    } rows[] = {
        // 4096 bytes at 1200 baud: the wait's bound is 69 s.
        {"a line held by flow control", "1200", 4096, 0},
        // 255 bytes at 110 baud take 23 s on the line.
        {"a write's time on a slow line", "110", 0, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        PtyPair pty;
        ASSERT_TRUE(pty.Valid());
        TestLine::Watch(pty.SlavePath(), row.nHeld);
        testing::internal::CaptureStdout();
        StartComm({"Link"}, SerialEntry("Link", SerialParameters(pty.SlavePath(),
                                                                 std::string("<BaudRate>") + row.szRate +
                                                                     "</BaudRate>")));
        ThreadBase* pLink = Comm("Link");
        const bool bConnected = pLink != nullptr && WaitFor(kDeviceConnected, 1);
        SimulatedDevice device(pty, [](const std::string&, int, const PtyPair&) {});
        const int nRequests = 4;
        for (int i = 0; bConnected && i < nRequests; ++i)
            PostTo("Link", Request(std::to_string(i) + std::string(250, 'r')));
        // The link is in its wait: it looks at the queue again and again, or the first
        // request has reached the device.
        const bool bWaiting = bConnected && (row.nWritten == 0 ? WaitUntil([] { return TestLine::g_nQueueLooks >= 3; })
                                                               : device.WaitForRequests(row.nWritten));
        const int nReplies = 80;
        std::string strReplies;
        for (int i = 0; i < nReplies; ++i)
            strReplies += SerialTesting::Frame("reply " + std::to_string(i));
        pty.Write(strReplies);
        const bool bRead = bWaiting && WaitFor(kSerialData, nReplies);
        const size_t nReached = device.Requests().size();

        bool bEnded = false;
        if (pLink != nullptr)
        {
            pLink->PostMessage(ThreadTreeTest::NewPacket(EventPacket::SHUTDOWN_PACKET_ID), false);
            bEnded = pLink->WaitForAllThreadsDestroyed(10000);
        }
        const size_t nUnsent = nRequests - row.nWritten;
        const bool bTold = bEnded && WaitUntil([&] { return SendsTold().size() >= nUnsent; });
        StopTree();
        const std::string strOut = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bConnected);
        ASSERT_TRUE(bWaiting);
        EXPECT_TRUE(bRead) << SeenOf(kSerialData, "Link").size() << " of the replies read";
        EXPECT_EQ(row.nWritten, nReached) << "the wait was over before the replies were read";
        EXPECT_TRUE(bEnded) << "the link's stop waited on the line";
        EXPECT_EQ(0, CountOf(strOut, "could not be ended"));
        ASSERT_TRUE(bTold) << strOut;
        const std::vector<std::string> vWhy = SendsTold();
        ASSERT_EQ(nUnsent, vWhy.size());
        std::set<std::string> vFrames;
        for (size_t i = 0; i < vWhy.size(); ++i)
        {
            EXPECT_EQ(0u, vWhy[i].find("Not sent: the link stopped before it was written ('QUOR_COMM_SEND_DATA' "
                                       "from 'Top'): frame "))
                << vWhy[i];
            // Which request each is: its first byte is its number.
            const std::string strNumber = std::to_string(row.nWritten + i) + "rrr";
            EXPECT_NE(std::string::npos, vWhy[i].find("251 bytes \"" + strNumber)) << vWhy[i];
        }
        ConfigTracker::ReleaseConfigTracker();
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_vSeen.clear();
    }
}

} // namespace
} // namespace CommTesting
