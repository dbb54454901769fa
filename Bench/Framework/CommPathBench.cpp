// A parent's frame through a client comm thread (five-digit length header, XML event
// packets) to an echoing server comm thread and back, against a raw blocking socket echo
// of the same frames (TCP_NODELAY on both ends, as on the comm sockets), in the same run:
// Each comm row is run twice: with the caller's text as the parent's packet holds it (the
// wrapper of that text: CommThreads), and with a document the caller parsed from it
// (CommDocuments).
// - Throughput: N frames posted at once, timed until every echo is back (frames per
//   second);
// - RoundTrip: one frame at a time; the median and the 99th percentile of the round trips
//   are reported as counters (microseconds), with the process's context switches per round
//   trip (every thread's, as getrusage counts them).
// Frames of 100 bytes and of 16 KiB, and round trips of 64 KiB and of 99,999 bytes, the
// five-digit header's bound, so that what a KiB more costs reads against the bare hops'
// cost (the slopes from 16 to 64 KiB and from 64 KiB to 99,999 bytes, in wall time and in
// the process's CPU time per round trip, proc_cpu_us: flat when the two agree). The round trips are also set against the same threads
// and hops built of bare parts (BareHops: a mutex-and-condition queue for the parent, a
// poll of socket and eventfd for each link, each looking for its next item before it
// sleeps), and against the same with a post that finds
// its link idle sent on the posting thread, as the comm threads send it
// (BarePosterWrites: two thread hops of the five fewer), the floor of the comm rows' shape.
// The slope's goal is read in wall time; in CPU time the bare hops' looks count, so that
// quotient is printed without one (in instructions the sitting reads it).
//
// A request of 100 data bytes through a serial comm thread at 115200 baud (STX, length,
// data, ETX, XOR) to a simulated device on a pseudo-terminal that echoes it, and its reply
// back to the parent, against a raw write and read of the same frame through a
// pseudo-terminal echo: the serial handler holds each write for the time the bytes take on
// the line, at least 10 ms, which the ratio shows.
//
// A link that does not connect, or an echo that does not come back, within 10 s stops the
// benchmark with an error.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchInstructions.h"

#include "BenchRun.h"
#include "BenchSupport.h"
#include "FrameworkBenchMain.h"
#include "LatencyReport.h"

#include <xercesc/sax2/DefaultHandler.hpp>

#include "CaptureSupport.h"
#include "CommThread.h"
#include "ConfigTracker.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "SerialDataPacket.h"
#include "SerialTestSupport.h"
#include "StructuralConfigLoader.h"
#include "SyncTools.h"
#include "TestThread.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "ThreadEventQueue.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLMarkup.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

typedef std::chrono::steady_clock Clock;
const int kFramesPerIteration = 100;
// A capture configuration without rules, so that the threads' capture calls take their
// normal path rather than the one for a missing configuration.
const char kCaptureConfig[] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";

// Small frames are sent at once, as the comm threads' sockets send them.
void SetNoDelay(int fd)
{
    const int nOn = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
}

// A socket bound to a free loopback port, which address gets.
int BindLoopback(sockaddr_in& address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t nLength = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &nLength);
    return fd;
}

int PickFreePort()
{
    sockaddr_in address;
    ::close(BindLoopback(address));
    return ntohs(address.sin_port);
}

std::string FrameXml(int nBytes)
{
    const std::string strOpen = "<Frame>", strClose = "</Frame>";
    return strOpen + std::string(static_cast<size_t>(nBytes) - strOpen.size() - strClose.size(), 'x') + strClose;
}

// Counts echoes back from the client comm thread and signals when the expected number is in.
class EchoCount
{
public:
    void Expect(long nCount)
    {
        m_done.reset();
        m_nLeft.store(nCount);
    }
    void Arrived()
    {
        if (--m_nLeft == 0)
            m_done.signal();
    }
    // False when they were not all in within 10 s.
    bool Wait()
    {
        m_done.wait(10000);
        return m_done.tryWait();
    }

private:
    std::atomic<long> m_nLeft{0};
    ZelkQuor::SyncEvent m_done{TRUE, FALSE};
};

// The tree: a test root with the timer thread, a server comm thread that the root echoes
// through, and a client comm thread towards it.
class CommPath
{
public:
    CommPath()
    {
        const int nPort = PickFreePort();
        auto Entry = [&](const char* szName, const char* szMode) {
            return std::string("<CommEntry name=\"") + szName +
                   "\"><CommHandlerFactoryMethod>GetNewCommSocket</CommHandlerFactoryMethod><Parameters><Mode>" +
                   szMode + "</Mode><Port>" + std::to_string(nPort) +
                   "</Port></Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
                   "CommBinaryTransformer_5CharHeader_UTF8_Protocol</TransformerName></BinaryTransformer>"
                   "<EventTransformerList><EventTransformer><FactoryName>TorvikFactory</FactoryName>"
                   "<TransformerName>CommEventTransformer_XMLEventPacket</TransformerName></EventTransformer>"
                   "</EventTransformerList></CommEntry>";
        };
        auto Child = [](const char* szName, const char* szCreator, const char* szInit) {
            return std::string("<ChildThread UniqueName=\"") + szName +
                   "\"><LibraryPath>torvik.dll</LibraryPath><ComponentClassFactory>" + szCreator +
                   "</ComponentClassFactory><InitializeString>" + szInit + "</InitializeString></ChildThread>";
        };
        const std::string strLoad = "<LoadConfig><ThreadChildList UniqueName=\"Bench\">" +
                                    Child("TimerThread", "CreateNewTimerThread", "") +
                                    Child("Server", "CreateNewCommThread", "CommConfig") +
                                    Child("Client", "CreateNewCommThread", "CommConfig") +
                                    "</ThreadChildList></LoadConfig>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"LoadConfig", strLoad},
            {"CommConfig", "<CommConfig>" + Entry("Server", "SERVER") + Entry("Client", "CLIENT") + "</CommConfig>"},
            {"CaptureConfig", kCaptureConfig}}));
        CommThread::SetConnectionWaits(10, 50);

        m_pRoot = dynamic_cast<RecordingThread*>(CreateNewTestThread());
        m_pRoot->SetOnEvent([this](RecordingThread& root, EventPacket& packet) { OnPacket(root, packet); });
        m_pRoot->StartThread(nullptr, "", "Bench", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_connected.wait(10000);
        m_bConnected = m_connected.tryWait();
    }

    ~CommPath()
    {
        m_pRoot->StartShutdown(3000, true);
        delete m_pRoot;
        ConfigTracker::ReleaseConfigTracker();
    }

    // Posts one frame to the client comm thread: a caller's text, kept as the wrapper of
    // that text (the factory's text form), or with bDocument a document the caller parsed.
    void Send(const std::string& strXml, bool bDocument)
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        XMLDataWrapper* pData = nullptr;
        if (bDocument)
        {
            pData = pFactory->GetNewXMLDataWrapper();
            pData->LoadFromXML(strXml.c_str());
        }
        else
            pData = pFactory->GetNewXMLDataWrapper(strXml.c_str(), false);
        m_pRoot->PostChildMessage(
            "Client", pFactory->GetNewXMLEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Bench", pData), false);
    }

    EchoCount m_echoes;
    // Whether both comm threads connected within 10 s.
    bool m_bConnected = false;

private:
    void OnPacket(RecordingThread& root, EventPacket& packet)
    {
        const zelkString strId = packet.GetPacketID();
        if (strId == EventPacket::COMM_CONNECTED_PACKET_ID && ++m_nConnected == 2)
            m_connected.signal();
        if (strId != EventPacket::COMM_DATA_RECEIVED_PACKET_ID)
            return;
        if (packet.GetSourceName() == "Client")
        {
            m_echoes.Arrived();
            return;
        }
        EventPacket* pEcho = packet.ClonePacket();
        pEcho->SetPacketID(EventPacket::COMM_SEND_DATA_PACKET_ID);
        root.PostChildMessage("Server", pEcho, false);
    }

    RecordingThread* m_pRoot = nullptr;
    std::atomic<int> m_nConnected{0};
    ZelkQuor::SyncEvent m_connected{TRUE, FALSE};
};

// A blocking echo server on loopback and a connected client socket.
class RawEcho
{
public:
    RawEcho()
    {
        sockaddr_in address;
        m_listener = BindLoopback(address);
        ::listen(m_listener, 1);
        m_server = std::thread([this] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            SetNoDelay(fd);
            std::string strFrame;
            while (ReadFrame(fd, strFrame) && SendAll(fd, strFrame))
            {
            }
            ::close(fd);
        });
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        SetNoDelay(m_client);
        ::connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ~RawEcho()
    {
        ::shutdown(m_client, SHUT_RDWR);
        ::close(m_client);
        m_server.join();
        ::close(m_listener);
    }

    static bool SendAll(int fd, const std::string& strData)
    {
        size_t nSent = 0;
        while (nSent < strData.size())
        {
            const ssize_t n = ::send(fd, strData.data() + nSent, strData.size() - nSent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            nSent += static_cast<size_t>(n);
        }
        return true;
    }
    static bool ReadExactly(int fd, char* pBuffer, size_t nBytes)
    {
        size_t nRead = 0;
        while (nRead < nBytes)
        {
            const ssize_t n = ::recv(fd, pBuffer + nRead, nBytes - nRead, 0);
            if (n <= 0)
                return false;
            nRead += static_cast<size_t>(n);
        }
        return true;
    }
    // One whole five-digit frame, header included.
    static bool ReadFrame(int fd, std::string& strFrame)
    {
        char szHeader[6] = {0};
        if (!ReadExactly(fd, szHeader, 5))
            return false;
        const size_t nBody = std::strtoul(szHeader, nullptr, 10);
        strFrame.assign(szHeader, 5);
        strFrame.resize(5 + nBody);
        return ReadExactly(fd, &strFrame[5], nBody);
    }

    int Client() const { return m_client; }

private:
    int m_listener = -1;
    int m_client = -1;
    std::thread m_server;
};

std::string RawFrame(int nBytes)
{
    const std::string strBody = FrameXml(nBytes);
    char szHeader[8];
    std::snprintf(szHeader, sizeof(szHeader), "%05zu", strBody.size());
    return szHeader + strBody;
}

// The process's context switches so far (every thread's, voluntary and not).
double ContextSwitches()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
}

// Times each round trip of the benchmark loop; one that fails stops the benchmark.
template <class RoundTrip>
void TimeRoundTrips(benchmark::State& state, RoundTrip roundTrip)
{
    std::vector<double> vMicros;
    const double dSwitchesBefore = ContextSwitches();
    const BenchTiming::ProcessCpuTime cpu;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        if (!roundTrip())
        {
            state.SkipWithError("a round trip failed or took over 10 s");
            break;
        }
        vMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    cpu.Report(state, static_cast<int64_t>(vMicros.size()));
    BenchLatency::ReportMedianAndP99(state, vMicros);
    if (!vMicros.empty())
        state.counters["switches_per_rt"] = (ContextSwitches() - dSwitchesBefore) / static_cast<double>(vMicros.size());
}

// The comm rows: a caller's text (CommThreads), or a document it parsed (CommDocuments).
void Throughput_CommThreads(benchmark::State& state, bool bDocument)
{
    CommPath path;
    if (!path.m_bConnected)
    {
        state.SkipWithError("the comm threads did not connect within 10 s");
        return;
    }
    const std::string strXml = FrameXml(static_cast<int>(state.range(0)));
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        path.m_echoes.Expect(kFramesPerIteration);
        for (int i = 0; i < kFramesPerIteration; ++i)
            path.Send(strXml, bDocument);
        if (!path.m_echoes.Wait())
        {
            state.SkipWithError("the echoes were not all back within 10 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
}

void BM_Throughput_RawSocket(benchmark::State& state)
{
    RawEcho echo;
    const std::string strFrame = RawFrame(static_cast<int>(state.range(0)));
    std::string strBack;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        // Written from a second thread so that neither side's socket buffer fills up.
        std::thread writer([&] {
            for (int i = 0; i < kFramesPerIteration; ++i)
                RawEcho::SendAll(echo.Client(), strFrame);
        });
        bool bBack = true;
        for (int i = 0; i < kFramesPerIteration && bBack; ++i)
            bBack = RawEcho::ReadFrame(echo.Client(), strBack);
        writer.join();
        if (!bBack)
        {
            state.SkipWithError("the raw echo failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerIteration);
}

void BM_Throughput_CommThreads(benchmark::State& state)
{
    Throughput_CommThreads(state, false);
}

void BM_Throughput_CommDocuments(benchmark::State& state)
{
    Throughput_CommThreads(state, true);
}

void RoundTrip_CommThreads(benchmark::State& state, bool bDocument)
{
    CommPath path;
    if (!path.m_bConnected)
    {
        state.SkipWithError("the comm threads did not connect within 10 s");
        return;
    }
    const std::string strXml = FrameXml(static_cast<int>(state.range(0)));
    TimeRoundTrips(state, [&] {
        path.m_echoes.Expect(1);
        path.Send(strXml, bDocument);
        return path.m_echoes.Wait();
    });
}

void BM_RoundTrip_CommThreads(benchmark::State& state)
{
    RoundTrip_CommThreads(state, false);
}

void BM_RoundTrip_CommDocuments(benchmark::State& state)
{
    RoundTrip_CommThreads(state, true);
}

void BM_RoundTrip_RawSocket(benchmark::State& state)
{
    RawEcho echo;
    const std::string strFrame = RawFrame(static_cast<int>(state.range(0)));
    std::string strBack;
    TimeRoundTrips(state, [&] {
        return RawEcho::SendAll(echo.Client(), strFrame) && RawEcho::ReadFrame(echo.Client(), strBack);
    });
}

// The same shape with bare parts: a parent thread on a mutex-and-condition queue, and two
// link threads (client and server) that each poll their socket and an eventfd that a post
// to them writes, send each posted frame with one send (TCP_NODELAY) and hand each received
// frame to the parent, which echoes the server's and counts the client's. Frames are moved,
// never copied, between the threads. Each of the three looks for its next item for up to
// kBareLook before it sleeps (where the process runs on more than one CPU, as the
// framework's looks), so that the floor's five hops pay no wake-up where the next item
// comes soon: without the looks they took longer than the comm threads' round trip at
// every size, and a floor slower than the path bounds nothing.
constexpr std::chrono::microseconds kBareLook{50};

// Looks, spinning, until found() or the look's time is out; true when found.
template <class Found>
bool LookBriefly(Found found)
{
    if (!ThreadEventQueue::SpinningCanPay())
        return found();
    return BenchTiming::SpinLook(kBareLook, found);
}

template <class Item>
class BareQueue
{
public:
    void Post(Item item)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_items.push_back(std::move(item));
            m_nItems.store(m_items.size(), std::memory_order_release);
        }
        m_ready.notify_one();
    }
    // False once stopped; looks for an item before it sleeps.
    bool Take(Item& item)
    {
        LookBriefly([this] { return m_nItems.load(std::memory_order_acquire) != 0; });
        std::unique_lock<std::mutex> guard(m_lock);
        m_ready.wait(guard, [&] { return m_bStopped || !m_items.empty(); });
        if (m_items.empty())
            return false;
        item = std::move(m_items.front());
        m_items.pop_front();
        m_nItems.store(m_items.size(), std::memory_order_release);
        return true;
    }

    bool Empty()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_items.empty();
    }
    // Takes every item waiting, without waiting.
    void TakeAll(std::deque<Item>& items)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        items.swap(m_items);
        m_nItems.store(m_items.size(), std::memory_order_release);
    }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStopped = true;
        }
        m_ready.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<Item> m_items;
    // m_items' size, for the look without the lock.
    std::atomic<size_t> m_nItems{0};
    bool m_bStopped = false;
};

class BareLink
{
public:
    // fd: a connected socket, which the link closes. Each received body goes to onFrame.
    // With bPosterWrites a post that finds the link idle in its poll, with nothing queued,
    // is sent on the posting thread under the lock the link holds while it works, once an
    // idle wait, as the comm thread does.
    BareLink(int fd, std::function<void(std::string)> onFrame, bool bPosterWrites)
        : m_fd(fd), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_onFrame(std::move(onFrame)),
          m_bPosterWrites(bPosterWrites)
    {
        SetNoDelay(m_fd);
        m_thread = std::thread([this] { Run(); });
    }
    ~BareLink()
    {
        m_bStop.store(true);
        Wake();
        m_thread.join();
        ::close(m_fd);
        ::close(m_wakeFd);
    }
    // Sends a body with its five-digit header, or queues it for the link.
    void Post(std::string strBody)
    {
        if (m_bPosterWrites)
        {
            std::unique_lock<std::mutex> lock(m_serveLock, std::try_to_lock);
            if (lock.owns_lock() && m_bIdle.load() && m_queue.Empty())
            {
                m_bIdle.store(false);
                // A send that fails leaves its echo missing, which the round trip reports.
                if (!SendFrame(strBody, m_posterFrame))
                    m_bStop.store(true);
                return;
            }
        }
        m_queue.Post(std::move(strBody));
        Wake();
    }

private:
    void Wake()
    {
        const uint64_t nOne = 1;
        (void)!::write(m_wakeFd, &nOne, sizeof(nOne));
    }
    bool SendFrame(const std::string& strBody, std::string& strFrame)
    {
        char szHeader[8];
        std::snprintf(szHeader, sizeof(szHeader), "%05zu", strBody.size());
        strFrame.assign(szHeader, 5);
        strFrame += strBody;
        return RawEcho::SendAll(m_fd, strFrame);
    }
    void Run()
    {
        std::unique_lock<std::mutex> serving(m_serveLock);
        std::string strIn;
        std::vector<char> vBuffer(16384);
        std::deque<std::string> items;
        std::string strFrame;
        while (!m_bStop.load())
        {
            pollfd pollers[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            m_bIdle.store(true);
            serving.unlock();
            // The look: a frame arriving or a post, without sleeping in the poll.
            int nReady = 0;
            LookBriefly([&] {
                nReady = ::poll(pollers, 2, 0);
                return nReady != 0 || m_bStop.load();
            });
            if (nReady == 0)
                nReady = ::poll(pollers, 2, 1000);
            m_bIdle.store(false);
            serving.lock();
            if (nReady < 0)
                continue;
            if ((pollers[1].revents & POLLIN) != 0)
            {
                uint64_t nCount = 0;
                (void)!::read(m_wakeFd, &nCount, sizeof(nCount));
                m_queue.TakeAll(items);
                for (std::string& strBody : items)
                    if (!SendFrame(strBody, strFrame))
                        return;
                items.clear();
            }
            if ((pollers[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            const ssize_t n = ::recv(m_fd, vBuffer.data(), vBuffer.size(), 0);
            if (n <= 0)
                return;
            strIn.append(vBuffer.data(), static_cast<size_t>(n));
            while (strIn.size() >= 5)
            {
                const size_t nBody = std::strtoul(strIn.substr(0, 5).c_str(), nullptr, 10);
                if (strIn.size() < 5 + nBody)
                    break;
                m_onFrame(strIn.substr(5, nBody));
                strIn.erase(0, 5 + nBody);
            }
        }
    }

    int m_fd;
    int m_wakeFd;
    std::function<void(std::string)> m_onFrame;
    const bool m_bPosterWrites;
    BareQueue<std::string> m_queue;
    std::mutex m_serveLock;
    std::atomic<bool> m_bIdle{false};
    // A poster's frame buffer, under m_serveLock.
    std::string m_posterFrame;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

class BarePath
{
public:
    explicit BarePath(bool bPosterWrites)
    {
        sockaddr_in address;
        const int listener = BindLoopback(address);
        ::listen(listener, 1);
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        const int server = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        m_parent = std::thread([this] {
            std::pair<bool, std::string> item;
            while (m_parentQueue.Take(item))
            {
                if (item.first)
                    m_pServer->Post(std::move(item.second));
                else
                    m_echoes.Arrived();
            }
        });
        m_pServer = std::make_unique<BareLink>(
            server, [this](std::string strBody) { m_parentQueue.Post({true, std::move(strBody)}); }, bPosterWrites);
        m_pClient = std::make_unique<BareLink>(
            client, [this](std::string strBody) { m_parentQueue.Post({false, std::move(strBody)}); }, bPosterWrites);
    }
    ~BarePath()
    {
        m_pClient.reset();
        m_pServer.reset();
        m_parentQueue.Stop();
        m_parent.join();
    }
    void Send(const std::string& strXml) { m_pClient->Post(strXml); }

    EchoCount m_echoes;

private:
    // Each frame with whether the server link received it.
    BareQueue<std::pair<bool, std::string>> m_parentQueue;
    std::thread m_parent;
    std::unique_ptr<BareLink> m_pServer;
    std::unique_ptr<BareLink> m_pClient;
};

void RoundTrip_Bare(benchmark::State& state, bool bPosterWrites)
{
    BarePath path(bPosterWrites);
    const std::string strXml = FrameXml(static_cast<int>(state.range(0)));
    TimeRoundTrips(state, [&] {
        path.m_echoes.Expect(1);
        path.Send(strXml);
        return path.m_echoes.Wait();
    });
}

void BM_RoundTrip_BareHops(benchmark::State& state)
{
    RoundTrip_Bare(state, false);
}

void BM_RoundTrip_BarePosterWrites(benchmark::State& state)
{
    RoundTrip_Bare(state, true);
}

// The tree: a test root with the timer thread and a serial comm thread on the slave of a
// pseudo-terminal pair, a simulated device on its master that echoes every request.
class SerialPath
{
public:
    SerialPath()
        : m_device(m_pty, [](const std::string& strData, int, const SerialTesting::PtyPair& pty) {
              pty.Write(SerialTesting::Frame(strData));
          })
    {
        const std::string strLoad =
            "<LoadConfig><ThreadChildList UniqueName=\"Bench\"><ChildThread UniqueName=\"TimerThread\"><LibraryPath>"
            "torvik.dll</LibraryPath><ComponentClassFactory>CreateNewTimerThread</ComponentClassFactory></ChildThread>"
            "<ChildThread UniqueName=\"Serial\"><LibraryPath>torvik.dll</LibraryPath><ComponentClassFactory>"
            "CreateNewCommThread</ComponentClassFactory><InitializeString>CommConfig</InitializeString></ChildThread>"
            "</ThreadChildList></LoadConfig>";
        const std::string strEntry =
            "<CommEntry name=\"Serial\"><CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod>"
            "<Parameters>" +
            SerialTesting::SerialParameters(m_pty.SlavePath(), "<BaudRate>115200</BaudRate>") +
            "</Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
            "CommBinaryTransformer_SerialDevice_Protocol</TransformerName><InitializeString>" +
            SerialTesting::kFramerSettings + "</InitializeString></BinaryTransformer></CommEntry>";
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"LoadConfig", strLoad},
            {"CommConfig", "<CommConfig>" + strEntry + "</CommConfig>"},
            {"CaptureConfig", kCaptureConfig}}));
        CommThread::SetConnectionWaits(10, 50);

        m_pRoot = dynamic_cast<RecordingThread*>(CreateNewTestThread());
        m_pRoot->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            const zelkString strId = packet.GetPacketID();
            if (strId == EventPacket::DEVICE_CONNECTED_PACKET_ID)
                m_connected.signal();
            else if (strId == EventPacket::SERIAL_DATA_PACKET_ID)
                m_replies.Arrived();
        });
        m_pRoot->StartThread(nullptr, "", "Bench", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_connected.wait(10000);
        m_bConnected = m_connected.tryWait();
    }

    ~SerialPath()
    {
        m_pRoot->StartShutdown(3000, true);
        delete m_pRoot;
        ConfigTracker::ReleaseConfigTracker();
    }

    void Send(const std::string& strData)
    {
        SerialDataPacket* pRequest = ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(
            EventPacket::COMM_SEND_DATA_PACKET_ID, "Bench");
        pRequest->SetData(reinterpret_cast<const BYTE*>(strData.data()), static_cast<LONG>(strData.size()));
        m_pRoot->PostChildMessage("Serial", pRequest, false);
    }

    EchoCount m_replies;
    bool m_bConnected = false;

private:
    SerialTesting::PtyPair m_pty;
    SerialTesting::SimulatedDevice m_device;
    RecordingThread* m_pRoot = nullptr;
    ZelkQuor::SyncEvent m_connected{TRUE, FALSE};
};

// A pseudo-terminal pair whose master echoes everything back.
class RawPtyEcho
{
public:
    RawPtyEcho()
    {
        m_echo = std::thread([this] {
            char buffer[4096];
            for (;;)
            {
                const ssize_t n = ::read(m_pty.Master(), buffer, sizeof(buffer));
                if (n <= 0 || m_bStop.load())
                    return;
                ssize_t nDone = 0;
                while (nDone < n)
                {
                    const ssize_t w = ::write(m_pty.Master(), buffer + nDone, static_cast<size_t>(n - nDone));
                    if (w <= 0)
                        return;
                    nDone += w;
                }
            }
        });
    }
    ~RawPtyEcho()
    {
        m_bStop.store(true);
        const char byte = 0;
        ::write(m_pty.Slave(), &byte, 1);
        m_echo.join();
    }

    // Writes the frame to the port and reads the echo back whole; false when it failed.
    bool RoundTrip(const std::string& strFrame)
    {
        if (::write(m_pty.Slave(), strFrame.data(), strFrame.size()) != static_cast<ssize_t>(strFrame.size()))
            return false;
        size_t nBack = 0;
        char buffer[4096];
        while (nBack < strFrame.size())
        {
            const ssize_t n = ::read(m_pty.Slave(), buffer, sizeof(buffer));
            if (n <= 0)
                return false;
            nBack += static_cast<size_t>(n);
        }
        return true;
    }

private:
    SerialTesting::PtyPair m_pty;
    std::atomic<bool> m_bStop{false};
    std::thread m_echo;
};

void BM_RoundTrip_SerialCommThread(benchmark::State& state)
{
    SerialPath path;
    if (!path.m_bConnected)
    {
        state.SkipWithError("the serial comm thread did not connect within 10 s");
        return;
    }
    const std::string strData(static_cast<size_t>(state.range(0)), 'r');
    TimeRoundTrips(state, [&] {
        path.m_replies.Expect(1);
        path.Send(strData);
        return path.m_replies.Wait();
    });
}

void BM_RoundTrip_RawPty(benchmark::State& state)
{
    RawPtyEcho echo;
    const std::string strFrame = SerialTesting::Frame(std::string(static_cast<size_t>(state.range(0)), 'r'));
    TimeRoundTrips(state, [&] { return echo.RoundTrip(strFrame); });
}


// The link's form check of a received frame against the pooled SAX reader that would answer
// the same question (and applies the parser's guards itself): the reader alone, with a
// handler that does nothing, is the floor of a check built on it.
void BM_FormCheck_WrittenForm(benchmark::State& state)
{
    const std::string strXml = FrameXml(static_cast<int>(state.range(0)));
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLMarkup::IsWrittenForm(strXml));
}

void BM_FormCheck_PooledReader(benchmark::State& state)
{
    const std::string strXml = FrameXml(static_cast<int>(state.range(0)));
    xercesc::DefaultHandler noEvents;
    BENCH_COUNTED_LOOP(state);
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pData(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXml.c_str(), false));
        if (pData->ReadPendingText(noEvents) != XMLDataWrapper::TextRead::Read)
        {
            state.SkipWithError("the pooled reader refused the frame");
            break;
        }
    }
}
} // namespace

BENCHMARK(BM_Throughput_CommThreads)->Arg(100)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Throughput_CommDocuments)->Arg(100)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Throughput_RawSocket)->Arg(100)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoundTrip_CommThreads)->Arg(100)->Arg(16384)->Arg(65536)->Arg(99999)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoundTrip_CommDocuments)->Arg(100)->Arg(16384)->Arg(65536)->Arg(99999)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoundTrip_RawSocket)->Arg(100)->Arg(16384)->Arg(65536)->Arg(99999)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoundTrip_BareHops)->Arg(100)->Arg(16384)->Arg(65536)->Arg(99999)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoundTrip_BarePosterWrites)->Arg(100)->Arg(16384)->Arg(65536)->Arg(99999)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoundTrip_SerialCommThread)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RoundTrip_RawPty)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FormCheck_WrittenForm)->Arg(100)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormCheck_PooledReader)->Arg(100)->Arg(16384)->Unit(benchmark::kMicrosecond);

#ifndef LANE_COMM_PATH_BENCH_NO_MAIN
// The framework as the loader sets it up for the threads; normal capture lines are off.
// The comm threads read their debugging switches from "..\Config\DebuggingOptions.ini" of
// the working folder's tree: the benchmark runs in a temporary tree ("Bin" as the working
// folder) whose file turns them off, as a lane's does, so its set-up reports no missing file.
class BenchLaneTree
{
public:
    BenchLaneTree()
    {
        std::string strRoot = (std::filesystem::temp_directory_path() / "CommPathBench.XXXXXX").string();
        if (::mkdtemp(&strRoot[0]) == nullptr)
            return;
        m_root = strRoot;
        std::error_code error;
        std::filesystem::create_directories(m_root / "Bin", error);
        std::filesystem::create_directories(m_root / "Config", error);
        std::ofstream(m_root / "Config" / "DebuggingOptions.ini")
            << "[CommThread]\nEnableAdditionalDebug_ALL=false\nEnableCommDebug_ALL=0\nEnableTransformerDebug_ALL=false\n";
        m_old = std::filesystem::current_path(error);
        std::filesystem::current_path(m_root / "Bin", error);
    }
    ~BenchLaneTree()
    {
        if (m_root.empty())
            return;
        std::error_code error;
        std::filesystem::current_path(m_old, error);
        std::filesystem::remove_all(m_root, error);
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_old;
};

int main(int argc, char** argv)
{
    BenchRun::Initialize(&argc, argv);
    const BenchLaneTree tree;
    BenchFramework::Start(nullptr);

    std::vector<BenchRun::Ratio> vRatios;
    for (const char* szBytes : {"100", "16384"})
    {
        const std::string strRaw = std::string("BM_RoundTrip_RawSocket/") + szBytes + "/real_time";
        const std::string strBare = std::string("BM_RoundTrip_BareHops/") + szBytes + "/real_time";
        const std::string strBarePosters = std::string("BM_RoundTrip_BarePosterWrites/") + szBytes + "/real_time";
        for (const char* szRows : {"CommThreads", "CommDocuments"})
        {
            const std::string strRows = std::string("BM_RoundTrip_") + szRows + "/" + szBytes + "/real_time";
            for (const char* szCounter : {"median_us", "switches_per_rt"})
                vRatios.push_back({strRows, strRaw, szCounter});
            vRatios.push_back({strRows, strBare, "median_us"});
            vRatios.push_back({strRows, strBarePosters, "median_us"});
            vRatios.push_back({std::string("BM_Throughput_") + szRows + "/" + szBytes + "/real_time",
                               std::string("BM_Throughput_RawSocket/") + szBytes + "/real_time", ""});
        }
        for (const char* szCounter : {"median_us", "switches_per_rt"})
        {
            vRatios.push_back({strBare, strRaw, szCounter});
            vRatios.push_back({strBarePosters, strRaw, szCounter});
        }
    }
    // Above 16 KiB, up to the five-digit header's bound: what a KiB more costs the comm
    // threads against what it costs the bare hops, in time and in CPU, over the whole span
    // and over each half of it (the same cost a KiB in both: flat).
    for (const char* szRows : {"CommThreads", "CommDocuments"})
    {
        const std::string strRows = std::string("BM_RoundTrip_") + szRows;
        // A document the caller parsed is written out again at each send: no goal there.
        const double fGoal = std::string(szRows) == "CommThreads" ? 2.0 : 0;
        const std::pair<const char*, const char*> spans[] = {
            {"16384", "99999"}, {"16384", "65536"}, {"65536", "99999"}};
        for (const auto& span : spans)
        {
            const std::string strFrom = std::string("/") + span.first + "/real_time";
            const std::string strTo = std::string("/") + span.second + "/real_time";
            const bool bWhole = std::string(span.second) == "99999" && std::string(span.first) == "16384";
            vRatios.push_back({strRows + strTo, "BM_RoundTrip_BareHops" + strTo, "median_us", "", bWhole ? fGoal : 0,
                               strRows + strFrom, "BM_RoundTrip_BareHops" + strFrom});
            // The bare hops' looks spend CPU time waiting, so their CPU time bounds nothing:
            // printed beside, the CPU's goal read in instructions (scripts/bench-sitting.py
            // instructions, on one core, where nothing looks).
            vRatios.push_back({strRows + strTo, "BM_RoundTrip_BareHops" + strTo, "proc_cpu_us", "", 0,
                               strRows + strFrom, "BM_RoundTrip_BareHops" + strFrom});
        }
    }
    for (const char* szBytes : {"100", "16384"})
        vRatios.push_back({std::string("BM_FormCheck_PooledReader/") + szBytes,
                           std::string("BM_FormCheck_WrittenForm/") + szBytes, ""});
    for (const char* szCounter : {"median_us", "switches_per_rt"})
        vRatios.push_back({"BM_RoundTrip_SerialCommThread/100/real_time", "BM_RoundTrip_RawPty/100/real_time", szCounter});
    const int nExit = BenchRun::RunAndReport(vRatios);
    benchmark::Shutdown();

    BenchFramework::Stop();
    return nExit;
}
#endif
