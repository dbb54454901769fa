// A note into the lane from the note-recycler server: a "BillCollected" event from the
// scripted server on 127.0.0.1 through the lane's TCP comm thread (five-digit framer, XML
// event transformer), the cash device thread's trigger filter, the cash machine and the
// note recycler handler, until the "CashCollected" tender, through the cash thread's
// table, reaches the requesting thread; against a bare comm-thread round trip on loopback
// in the same run (a send-data packet from the requesting thread through a comm thread to
// a raw echo peer and back as a received packet). One at a time; the median and the 99th
// percentile are reported as counters (microseconds). One tree serves the whole run, on a
// temporary lane tree (Bin the working folder).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Lane/CashLaneFolder.h"
#include "../../LatencyReport.h"
#include "BNRNoteHandler.h"
#include "CaptureSupport.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "NoteRecycler/NoteRecyclerLaneTree.h"
#include "NoteRecycler/ScriptedRecyclerServer.h"
#include "SimpleEventPacket.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TableValueLookup.h"
#include "TestThread.h"
#include "TextConfigLoader.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

using namespace std::chrono_literals;
typedef std::chrono::steady_clock NoteInClock;

// A raw peer on 127.0.0.1 that sends back every byte it reads, one connection at a time.
class NoteInEchoPeer
{
public:
    NoteInEchoPeer()
    {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t nLength = sizeof(address);
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        ::listen(m_listenFd, 2);
        m_thread = std::thread([this] {
            int fd = -1;
            while (!m_bStop)
            {
                pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {fd, POLLIN, 0}};
                if (::poll(fds, fd >= 0 ? 2 : 1, 20) <= 0)
                    continue;
                if ((fds[0].revents & POLLIN) != 0)
                {
                    if (fd >= 0)
                        ::close(fd);
                    fd = ::accept(m_listenFd, nullptr, nullptr);
                    continue;
                }
                char buffer[8192];
                const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0)
                {
                    ::close(fd);
                    fd = -1;
                    continue;
                }
                ::send(fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~NoteInEchoPeer()
    {
        m_bStop = true;
        m_thread.join();
        ::close(m_listenFd);
    }
    int Port() const { return m_nPort; }

private:
    int m_listenFd = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The lane: Top (the requesting thread) with the timer thread, the cash thread and its
// comm thread to the scripted server, and the bare comm thread "RawLink" to the echo peer.
class NoteInTree
{
public:
    NoteInTree()
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        m_root = BenchCashLane::MakeFolder("cash-in-note-bench");
        CommThread::SetConnectionWaits(20, 200);
        // Also keeps the device library linked: the tree loads it by name.
        BNRNoteHandler::ResetSharedStateForTesting();

        std::map<std::string, std::string> texts = NoteRecyclerTesting::RecyclerLaneTexts(m_server.Port(), "");
        std::string& strLoad = texts["LoadConfig"];
        strLoad.insert(strLoad.find("</ThreadChildList>"),
                       CashBoardTree::Child("RawLink", "torvik.dll", "CreateNewCommThread", "CommConfig", "Comm"));
        std::string strRaw = NoteRecyclerTesting::RecyclerCommEntry(m_echo.Port());
        strRaw.replace(strRaw.find("BnrLink"), 7, "RawLink");
        std::string& strComm = texts["CommConfig"];
        strComm.insert(strComm.find("</CommConfig>"), strRaw);
        texts["FactoryConfig"] =
            "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
            "<Factory name=\"QuessaFactory\"><LibraryPath>quessa.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory></FactoryConfig>";
        texts["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        // The collected $20 note is a known token: its tender carries its display text.
        std::string& strDevices = texts["CashDevices"];
        strDevices.insert(strDevices.rfind("</CashDevices>"),
                          "<TokenDefinition><TokenMap id='Notes' Type='Note'><Token id='0x01'><Enabled>true</Enabled>"
                          "<Value>2000</Value><Display>$20</Display></Token></TokenMap></TokenDefinition>");
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(texts));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        CaptureSupport::SetEnableNormalCapture(false);

        m_pRoot = dynamic_cast<RecordingThread*>(CreateNewTestThread());
        m_pRoot->SetOnEvent([this](RecordingThread&, EventPacket& packet) { Seen(packet); });
        m_pRoot->StartThread(nullptr, "", "Top", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pRawLink = m_pRoot->FindDecendentThreadByUniqueName("RawLink");
        // Ready once the server has the lane's link, the handler has started (the
        // application was told its first state) and the raw link is connected.
        const bool bServer = m_server.WaitForConnections(1);
        const bool bStarted = WaitCount(m_nStates, 1);
        const bool bRaw = WaitCount(m_nRawConnected, 1);
        m_bReady = bServer && bStarted && bRaw;
        if (!m_bReady)
            std::fprintf(stderr, "lane not ready: server link %d, first state %d, raw link %d\n", bServer, bStarted,
                         bRaw);
    }

    bool Ready() const { return m_bReady; }
    NoteRecyclerTesting::ScriptedRecyclerServer& Server() { return m_server; }
    ThreadBase* RawLink() { return m_pRawLink; }

    size_t Tenders()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nTenders;
    }
    size_t Echoes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_nEchoes;
    }
    bool WaitTenders(size_t nCount) { return WaitCount(m_nTenders, nCount); }
    bool WaitEchoes(size_t nCount) { return WaitCount(m_nEchoes, nCount); }

private:
    void Seen(EventPacket& packet)
    {
        const std::string strId = packet.GetPacketID();
        std::lock_guard<std::mutex> lock(m_lock);
        if (strId == "TENDER")
            ++m_nTenders;
        else if (strId == "HW")
            ++m_nStates;
        else if (std::string(packet.GetSourceName()) == "RawLink")
        {
            if (strId == EventPacket::COMM_CONNECTED_PACKET_ID)
                ++m_nRawConnected;
            else if (strId == EventPacket::COMM_DATA_RECEIVED_PACKET_ID)
                ++m_nEchoes;
        }
        m_changed.notify_all();
    }

    bool WaitCount(size_t& nCounter, size_t nCount)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, 20s, [&] { return nCounter >= nCount; });
    }

    std::filesystem::path m_root;
    NoteRecyclerTesting::ScriptedRecyclerServer m_server;
    NoteInEchoPeer m_echo;
    RecordingThread* m_pRoot = nullptr;
    ThreadBase* m_pRawLink = nullptr;
    bool m_bReady = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    size_t m_nTenders = 0;
    size_t m_nStates = 0;
    size_t m_nRawConnected = 0;
    size_t m_nEchoes = 0;
};

NoteInTree& NoteTree()
{
    static NoteInTree* pTree = new NoteInTree(); // lives to the process end
    return *pTree;
}

void NoteRecyclerBillCollectedToTender(benchmark::State& state)
{
    NoteInTree& tree = NoteTree();
    if (!tree.Ready())
    {
        state.SkipWithError("the lane did not start against the scripted server");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        const size_t nBefore = tree.Tenders();
        const auto start = NoteInClock::now();
        if (!tree.Server().CollectNote(2000) || !tree.WaitTenders(nBefore + 1))
        {
            state.SkipWithError("no tender");
            return;
        }
        const std::chrono::duration<double> elapsed = NoteInClock::now() - start;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(NoteRecyclerBillCollectedToTender)->Name("NoteRecycler_BillCollectedToTender")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void CommThreadLoopbackRoundTrip(benchmark::State& state)
{
    NoteInTree& tree = NoteTree();
    if (!tree.Ready() || tree.RawLink() == nullptr)
    {
        state.SkipWithError("the raw link did not connect");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        XMLDataWrapper* pDoc = pFactory->GetNewXMLDataWrapper();
        pDoc->LoadFromXML("<KWVMessage name=\"EVT_DEVICE_STATUS\"><BNREvent><EventType>BillCollected</EventType>"
                          "<BNRCollected><Collected>2000</Collected></BNRCollected></BNREvent></KWVMessage>");
        XMLEventPacket* pPacket = pFactory->GetNewXMLEventPacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Top", pDoc);
        const size_t nBefore = tree.Echoes();
        const auto start = NoteInClock::now();
        tree.RawLink()->PostMessage(pPacket, false);
        if (!tree.WaitEchoes(nBefore + 1))
        {
            state.SkipWithError("no echo");
            return;
        }
        const std::chrono::duration<double> elapsed = NoteInClock::now() - start;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(CommThreadLoopbackRoundTrip)->Name("NoteRecycler_CommThreadLoopbackRoundTrip")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace
