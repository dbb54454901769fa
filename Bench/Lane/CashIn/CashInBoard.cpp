// A note through the board's cash port: from the moment the simulated board stacks it
// until its "CashCollected" reaches the requesting thread (the stacked report through the
// USB link and the security-module check, the cash machine's intake, the note acceptor's
// "UpdateStatus", the tender counted in the persisted cash data in the reply's grouped
// save, then forwarded), and until the same tender, forwarded to the device manager,
// reaches a scripted host over its host link and is in the host's sale journal, one synced
// append as the application stand-in writes it before it counts the tender (host_ counters;
// the append alone, journal_); against a bare board round
// trip through the same link (a coin-acceptor status command out on the cash port, its
// reply read back). One at a time; the median and the 99th percentile are reported as
// counters (microseconds). The reply's save is durable (the file and its folder synced),
// and so is the host's append after it: the disk's own latency for the two in series is
// the floor of the tender at the host; the lane's part alone, to the host's socket, is
// socket_. After each note (not timed) its copy of the cash data is waited for (the cash
// thread writes it once its queue has stayed empty 25 ms; it is no part of the floor's disk;
// floors_before_the_copy_per_note counts the notes whose copy did not come within 200 ms), so
// each note comes some 25 ms after the last work of the one before, on cores that have gone
// idle meanwhile (a tree that writes its copy in the save itself sends its notes back to
// back). With CASH_IN_NOTE_PAUSE_MS set, each note waits that many milliseconds more before
// it is stacked (not timed): the control that gives two such trees the same rhythm. Then the same durable
// replace of a file of the persisted record's size in the same folder (save_ counters),
// then the same append to a journal of the floor's own (floor_ counters: both, timed as
// one; copies_in_the_floor_per_note the copies written meanwhile), and the run prints the tender at the host against the floor and against the save
// alone, and by how much each p99 is above (host_above_floor_p99_us, _above_save_). The
// cash data keeps its checked copy beside it, as the lane's does, and the run counts the
// copies replaced between a note's stacking and its tender at the host
// (copies_on_the_way_per_note: what the copy puts on the tender's way). One tree serves
// the whole run: the capture thread (without rules: it writes nothing), the timer thread, the
// security-module thread with its link on the board, the cash device thread with the
// machine and the board's coin and note acceptors, the device manager's thread with its
// host link, on a temporary lane tree (Bin the working folder). The capture thread is there
// as in a lane: without one, each capture line of a note's handling (about ten) was printed
// and flushed to the console by the cash thread itself, which doubled the handling's time
// and, under load, held the note up for milliseconds at a time.
//
// Under load, as measured: the program pinned to four cores beside four busy loops, one
// pinned to each of the same cores, e.g.
//   for c in 10 11 12 13; do taskset -c $c sh -c 'while :; do :; done' & done
//   taskset -c 10-13 CashInBench --benchmark_filter=Board_ --benchmark_repetitions=5
// and quiet, the same without the loops. With CASH_IN_REAL_TIME set in the environment the
// lane's option "RealTimeLaneThreads" is on (the scripted host and the simulated board stay at
// the normal policy: they stand for other machines). The lane's tree is made in TMPDIR: on a
// disk other work shares, the disk's stalls outweigh the path's own time, and TMPDIR=/dev/shm
// leaves the path's threads and hand-offs alone in the figures.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Lane/CashLaneFolder.h"
#include "../../LatencyReport.h"
#include "CaptureSupport.h"
#include "CommThread.h"
#include "DevicePacket.h"
#include "FactoryBase.h"
#include "LinuxUsbThread.h"
#include "TestThread.h"
#include "SimpleEventPacket.h"
#include "SecurityModule/CashBoardTree.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "TableValueLookup.h"
#include "TestCashDevice.h"
#include "TextConfigLoader.h"
#include "SafeFileWriter.h"
#include "SaleJournal.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "Torvik.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimAcceptors.h"
#include "UsbDeviceIds.h"
#include "XMLDataWrapper.h"
#include "XMLDocumentStream.h"
#include "UsbBoardSimWaits.h"

extern "C" ThreadBase* CreateNewTestThread();

namespace
{

// When the checked copy of the cash data was replaced (the libraries' renames pass through
// here to the C library's), so that the run counts the copies written on a tender's way.
std::mutex g_copyLock;
std::condition_variable g_copyWritten;
std::vector<std::chrono::steady_clock::time_point> g_vCopyWrites;

// The copies replaced in [from, to].
int CopiesWrittenBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    std::lock_guard<std::mutex> guard(g_copyLock);
    return static_cast<int>(std::count_if(g_vCopyWrites.begin(), g_vCopyWrites.end(),
                                          [&](const auto& when) { return when >= from && when <= to; }));
}

// Waits until a copy was replaced after from; false when none was within the limit.
bool WaitForCopyAfter(std::chrono::steady_clock::time_point from, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(g_copyLock);
    return g_copyWritten.wait_for(guard, limit, [&] {
        return std::any_of(g_vCopyWrites.begin(), g_vCopyWrites.end(), [&](const auto& when) { return when >= from; });
    });
}

} // namespace

extern "C" int rename(const char* szFrom, const char* szTo)
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    const int nResult = real(szFrom, szTo);
    const size_t nLength = szTo != nullptr ? std::strlen(szTo) : 0;
    if (nResult == 0 && nLength >= 9 && std::strcmp(szTo + nLength - 9, ".copy.xml") == 0)
    {
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> guard(g_copyLock);
            g_vCopyWrites.push_back(now);
        }
        g_copyWritten.notify_all();
    }
    return nResult;
}

namespace
{

using namespace std::chrono_literals;
typedef std::chrono::steady_clock CashInClock;

const char* const kCashInTokens =
    "<CashDevices><TokenDefinition><TokenMap id='Coins' Type='Coin'>"
    "<Token id='0x21'><Enabled>true</Enabled><Value>25</Value><Display>25c</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "<TokenMap id='Notes' Type='Note'>"
    "<Token id='0x18'><Enabled>true</Enabled><Value>1000</Value><Display>$10</Display>"
    "<EnableCommand>04</EnableCommand></Token></TokenMap></TokenDefinition></CashDevices>";

// The scripted host: listens on 127.0.0.1, takes the lane's host link and notes when each
// document naming "CashCollected" arrived: when the system took in its last bytes for the
// host's socket (the socket's receive time), not when this reader came to read them, and
// then how long its append to the sale journal took (the journal beside the lane's files,
// on their disk). A real host is another computer; this reader shares the lane's cores
// (and, measured under load, their busy loops), and its own wait for a core is no part of
// the tender's way.
class CashInHost
{
public:
    CashInHost()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t nLength = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &nLength);
        m_nPort = ntohs(address.sin_port);
        ::listen(m_listener, 1);
        m_reader = std::thread([this] { Read(); });
        m_reader.detach(); // reads to the process end
    }
    int Port() const { return m_nPort; }
    int Tenders()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nTenders;
    }
    bool WaitForTender(int nBefore, CashInClock::time_point& arrived, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_changed.wait_for(guard, limit, [&] { return m_nTenders > nBefore; }))
            return false;
        arrived = m_lastTender;
        return true;
    }
    // When the last tender's bytes reached the host's socket (before its append).
    CashInClock::time_point LastReceived()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastReceived;
    }
    // How long the last tender's journal append took; false when it failed.
    bool LastAppend(std::chrono::duration<double, std::micro>& taken)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        taken = m_lastAppend;
        return m_bJournalled;
    }

private:
    // The tender into the sale journal as the stand-in writes it: one synced append.
    bool Journal(std::chrono::duration<double, std::micro>& taken)
    {
        const CashInClock::time_point before = CashInClock::now();
        std::string strError;
        if (!m_bJournalOpen)
            m_bJournalOpen = m_journal.Open(strError);
        m_nPaid += 1000;
        const bool bWritten = m_bJournalOpen && m_journal.Tender(1, 1000, m_nPaid, 0, strError);
        taken = CashInClock::now() - before;
        return bWritten;
    }

    void Read()
    {
        const int nSocket = ::accept(m_listener, nullptr, nullptr);
        const int nOn = 1;
        ::setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
        const bool bStamped = ::setsockopt(nSocket, SOL_SOCKET, SO_TIMESTAMPNS, &nOn, sizeof(nOn)) == 0;
        XMLDocumentStream stream(1 << 24);
        std::string strDocument;
        char buffer[8192];
        for (;;)
        {
            iovec part{buffer, sizeof(buffer)};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
            const ssize_t n = ::recvmsg(nSocket, &message, 0);
            if (n <= 0)
                return;
            const CashInClock::time_point arrived = bStamped ? ReceivedAt(message) : CashInClock::now();
            stream.Append(buffer, static_cast<size_t>(n));
            for (XMLDocumentStream::Result eNext; (eNext = stream.Next(strDocument)) != XMLDocumentStream::Result::Waiting;)
            {
                if (eNext != XMLDocumentStream::Result::Document)
                    return;
                if (strDocument.find("CashCollected") == std::string::npos)
                    continue;
                std::chrono::duration<double, std::micro> appended{};
                const bool bJournalled = Journal(appended);
                std::lock_guard<std::mutex> guard(m_lock);
                ++m_nTenders;
                m_lastReceived = arrived;
                m_lastTender = arrived + std::chrono::duration_cast<CashInClock::duration>(appended);
                m_lastAppend = appended;
                m_bJournalled = bJournalled;
                m_changed.notify_all();
            }
        }
    }

    // The system's receive time of what a read took (the wall clock), on the steady clock:
    // its age now, taken from the steady clock now. Without it, now.
    static CashInClock::time_point ReceivedAt(msghdr& message)
    {
        const CashInClock::time_point now = CashInClock::now();
        timespec wall{};
        ::clock_gettime(CLOCK_REALTIME, &wall);
        for (cmsghdr* pHeader = CMSG_FIRSTHDR(&message); pHeader != nullptr; pHeader = CMSG_NXTHDR(&message, pHeader))
        {
            if (pHeader->cmsg_level != SOL_SOCKET || pHeader->cmsg_type != SCM_TIMESTAMPNS)
                continue;
            timespec received{};
            std::memcpy(&received, CMSG_DATA(pHeader), sizeof(received));
            const auto age = std::chrono::seconds(wall.tv_sec - received.tv_sec) +
                             std::chrono::nanoseconds(wall.tv_nsec - received.tv_nsec);
            // A clock set between the two readings: the read's own time.
            if (age < std::chrono::nanoseconds(0) || age > std::chrono::seconds(10))
                return now;
            return now - std::chrono::duration_cast<CashInClock::duration>(age);
        }
        return now;
    }

    int m_listener = -1;
    int m_nPort = 0;
    std::thread m_reader;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_nTenders = 0;
    CashInClock::time_point m_lastTender;
    CashInClock::time_point m_lastReceived;
    std::chrono::duration<double, std::micro> m_lastAppend{};
    bool m_bJournalled = false;
    // The reader's: the journal in the tree's folder (Bin is the working folder).
    LaneHostApplication::SaleJournal m_journal{"../SaleJournal.txt"};
    bool m_bJournalOpen = false;
    long m_nPaid = 0;
};

class CashInBoardTree
{
public:
    CashInBoardTree()
    {
        // The framework as the loader sets it up for the threads; normal capture off.
        delete CreateNewTestCashDeviceFactory(); // keeps the test device library loaded
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        CaptureSupport::SetEnableNormalCapture(false);

        // CASH_IN_REAL_TIME set: the lane's option "RealTimeLaneThreads" on.
        const bool bRealTime = std::getenv("CASH_IN_REAL_TIME") != nullptr;
        m_root = BenchCashLane::MakeFolder("cash-in-board-bench",
                                           {{"SecurityModuleAvailable", "Yes"},
                                            {"RealTimeLaneThreads", bRealTime ? "true" : "false"}});
        UsbBoardSim::ShortenWaits(LinuxUsbThread::s_Waits);
        UsbBoardSim::Reset();
        UsbBoardSim::SetCashAcceptors(true);
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);

        const std::string strHandlers =
            CashBoardTree::AcceptorHandlers() +
            CashBoardTree::Handler("Forward", "Utility", "ForwardThreadMessage",
                                   {{"ThreadId", "STRING"}, {"EventPacket", "EVENTPACKET"}, {"AssumeSourceName", "BOOLEAN"}});
        // The tender goes to the requesting thread (the root) and to the device manager.
        std::string strForward;
        for (const char* szTarget : {"Bench", "Manager"})
            strForward += std::string("<ActionItem Index=\"") + (strForward.empty() ? "3" : "4") +
                          "\"><ActionRef>Forward</ActionRef><ActionData><Data Name=\"ThreadId\"><Value>" + szTarget +
                          "</Value></Data><Data Name=\"EventPacket\" SourceType=\"STATEEVENTPACKET\"></Data>"
                          "<Data Name=\"AssumeSourceName\"><Value>false</Value></Data></ActionData></ActionItem>";
        std::map<std::string, std::string> texts = CashBoardTree::CashTexts(
            {CashBoardTree::kTenderTrigger}, CashBoardTree::AcceptorMembers(), "", strHandlers,
            CashBoardTree::StatusUpdate() + CashBoardTree::AcceptorRequest("ENABLE", "EnableAcceptor"),
            {{CashBoardTree::kTenderTrigger, strForward}});
        texts["CashDevices"] = kCashInTokens;
        texts["LoadConfig"] =
            "<LoadConfig><ThreadChildList UniqueName=\"Bench\">" +
            CashBoardTree::Child("Capture", "torvik.dll", "CreateNewCaptureThread", "CaptureConfig") +
            CashBoardTree::CashThreads("") +
            CashBoardTree::Child("Manager", "wendral.dll", "CreateNewDeviceThread", "Manager") + "</ThreadChildList>" +
            CashBoardTree::CashLists("") + "<ThreadChildList UniqueName=\"Manager\">" +
            CashBoardTree::Child("HostLink", "torvik.dll", "CreateNewCommThread", "CommConfig") +
            "</ThreadChildList></LoadConfig>";
        texts["DeviceConfig"].insert(texts["DeviceConfig"].rfind("</DeviceConfig>"),
                                     CashBoardTree::Entry("Manager", "WendralFactory", "GetNewDeviceManagerDevice"));
        texts["CommConfig"] =
            "<CommConfig><CommEntry name=\"HostLink\"><CommHandlerFactoryMethod>GetNewCommSocket"
            "</CommHandlerFactoryMethod><Parameters><Mode>CLIENT</Mode><HostName>127.0.0.1</HostName><Port>" +
            std::to_string(m_host.Port()) +
            "</Port></Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
            "CommBinaryTransformer_0CharHeader_UTF8_Protocol</TransformerName></BinaryTransformer>"
            "<EventTransformerList><EventTransformer><FactoryName>TorvikFactory</FactoryName>"
            "<TransformerName>CommEventTransformer_XMLEventPacket</TransformerName></EventTransformer>"
            "</EventTransformerList></CommEntry></CommConfig>";
        CommThread::SetConnectionWaits(10, 50);
        texts["FactoryConfig"] =
            "<FactoryConfig><Factory name=\"WendralFactory\"><LibraryPath>wendral.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
            "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>WendralTestDevices.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewTestCashDeviceFactory</ComponentClassFactory></Factory>"
            "<Factory name=\"QuessaFactory\"><LibraryPath>quessa.dll</LibraryPath>"
            "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory></FactoryConfig>";
        texts["CaptureConfig"] = "<CaptureConfig><Files/><Rules/></CaptureConfig>";
        // The cash data's checked copy, as the lane's configuration gives it.
        const std::string strPersisted = "<PersistenceModel>Automatic</PersistenceModel>";
        std::string& strLoad = texts["LoadConfig"];
        strLoad.insert(strLoad.find(strPersisted) + strPersisted.size(),
                       "<AltLoadPath>..\\Config\\PersistedCashData.copy.xml</AltLoadPath>");
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(texts));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        pMap->Initialize("FactoryConfig");
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pRoot = CreateNewTestThread();
        if (RecordingThread* pRecorder = dynamic_cast<RecordingThread*>(m_pRoot))
            pRecorder->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
                if (packet.GetCustomPropertyValue("Display").empty())
                    return;
                std::lock_guard<std::mutex> guard(m_lock);
                ++m_nTenders;
                m_lastTender = CashInClock::now();
                m_changed.notify_all();
            });
        m_pRoot->StartThread(nullptr, "", "Bench", "Bench", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        m_pLink = m_pRoot->FindDecendentThreadByUniqueName("UsbLink");
        m_pCash = m_pRoot->FindDecendentThreadByUniqueName("Cash");
        m_bReady = m_pLink != nullptr && m_pCash != nullptr && UsbBoardSim::WaitForCashPortOpen(20s) && Enable() &&
                   HostLinkUp();
        // The tree runs to the process end; its threads are not stopped, so main ends
        // the process without running the libraries' destructors under them.
    }

    bool Ready() const { return m_bReady; }
    ThreadBase* Link() { return m_pLink; }
    CashInHost& Host() { return m_host; }

    // Waits for the tender after nBefore; its arrival time.
    bool WaitForTender(int nBefore, CashInClock::time_point& arrived, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_changed.wait_for(guard, limit, [&] { return m_nTenders > nBefore; }))
            return false;
        arrived = m_lastTender;
        return true;
    }
    int Tenders()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nTenders;
    }

private:
    // The manager forwards to the host once its link is up: notes go in until one reaches it.
    bool HostLinkUp()
    {
        for (int nTry = 0; nTry < 40; ++nTry)
        {
            const int nHost = m_host.Tenders();
            const int nRoot = Tenders();
            CashInClock::time_point arrived;
            if (!UsbBoardSim::InsertNote(0x18) || !WaitForTender(nRoot, arrived))
                return false;
            if (m_host.WaitForTender(nHost, arrived, 500ms))
                return true;
        }
        return false;
    }

    // The port notice must reach the acceptors before their enable commands can go out.
    bool Enable()
    {
        const auto deadline = CashInClock::now() + 20s;
        while (CashInClock::now() < deadline)
        {
            EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket();
            pPacket->SetPacketID("ENABLE");
            m_pCash->PostMessage(pPacket, false);
            const size_t nAcks = UsbBoardSim::CashAcks().size();
            UsbBoardSim::WaitForCashAcks(nAcks + 2, 500ms);
            if (UsbBoardSim::CoinAcceptorEnabled() && UsbBoardSim::NoteEnableMask() != 0x80)
                return true;
        }
        return false;
    }

    CashInHost m_host;
    std::filesystem::path m_root;
    ThreadBase* m_pRoot = nullptr;
    ThreadBase* m_pLink = nullptr;
    ThreadBase* m_pCash = nullptr;
    bool m_bReady = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_nTenders = 0;
    CashInClock::time_point m_lastTender;
};

CashInBoardTree& CashInTree()
{
    static CashInBoardTree* pTree = new CashInBoardTree(); // lives to the process end
    return *pTree;
}

void NoteStackedToTenderAtTheRequestingThread(benchmark::State& state)
{
    CashInBoardTree& tree = CashInTree();
    if (!tree.Ready())
    {
        state.SkipWithError("the acceptors did not come up");
        return;
    }
    std::vector<double> vMicros;
    std::vector<double> vHostMicros;
    std::vector<double> vSocketMicros;
    std::vector<double> vJournalMicros;
    std::vector<double> vSaveMicros;
    std::vector<double> vFloorMicros;
    LaneHostApplication::SaleJournal floorJournal("../FloorJournal.txt");
    std::string strFloorError;
    if (!floorJournal.Open(strFloorError))
    {
        state.SkipWithError(("the floor's journal: " + strFloorError).c_str());
        return;
    }
    long nFloorPaid = 0;
    // The copies of the cash data replaced between a note's stacking and its tender at the
    // host: what the copy puts on the tender's way.
    long nCopiesOnTheWay = 0;
    // Copies replaced while the floor was timed, and notes whose copy was not written before
    // it: the floor does not carry the path's own copy.
    long nCopiesInTheFloor = 0;
    long nFloorsBeforeTheCopy = 0;
    std::ifstream record("../Config/PersistedCashData.xml", std::ios::binary);
    const std::string strRecord((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    const char* szPause = std::getenv("CASH_IN_NOTE_PAUSE_MS");
    const std::chrono::milliseconds pause(szPause != nullptr ? std::atoi(szPause) : 0);
    for (auto _ : state)
    {
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
        const int nBefore = tree.Tenders();
        const int nHostBefore = tree.Host().Tenders();
        const size_t nLedger = UsbBoardSim::AcceptorLedger().size();
        if (!UsbBoardSim::InsertNote(0x18))
        {
            state.SkipWithError("the board refused the note");
            return;
        }
        // The host's tender is waited for first, the requesting thread's after it: this
        // thread shares the lane's cores, and woken by the requesting thread's tender while
        // the device manager still had it on its way to the host, it took the manager's core.
        // Both times are stamped where the tender arrived, not when this thread reads them.
        CashInClock::time_point atHost;
        if (!tree.Host().WaitForTender(nHostBefore, atHost))
        {
            state.SkipWithError("the host got no tender");
            return;
        }
        CashInClock::time_point arrived;
        if (!tree.WaitForTender(nBefore, arrived) || !UsbBoardSim::WaitForLedger(nLedger + 1, 10s))
        {
            state.SkipWithError("no tender");
            return;
        }
        const CashInClock::time_point stacked = UsbBoardSim::AcceptorLedger()[nLedger].when;
        const std::chrono::duration<double> elapsed = arrived - stacked;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
        vHostMicros.push_back(std::chrono::duration<double, std::micro>(atHost - stacked).count());
        // The lane's part: to the host's socket, before the host's append.
        const CashInClock::time_point received = tree.Host().LastReceived();
        vSocketMicros.push_back(std::chrono::duration<double, std::micro>(received - stacked).count());
        nCopiesOnTheWay += CopiesWrittenBetween(stacked, atHost);
        std::chrono::duration<double, std::micro> appended{};
        if (!tree.Host().LastAppend(appended))
        {
            state.SkipWithError("the host's journal append failed");
            return;
        }
        vJournalMicros.push_back(appended.count());
        // The acknowledgement of the stacked report ends the note's traffic (not timed).
        const auto settle = CashInClock::now() + 10s;
        while (UsbBoardSim::CashUnacked() != 0 && CashInClock::now() < settle)
            UsbBoardSim::WaitForCashAcks(UsbBoardSim::CashAcks().size() + 1, 50ms);
        // The note's copy, written once its thread is quiet, is waited for (not timed): the
        // floor's disk is not the copy's.
        if (!WaitForCopyAfter(stacked, 200ms))
            ++nFloorsBeforeTheCopy;
        // The disk's floor at this moment (not timed): the lane's durable save, then the
        // host's durable append, in series as on the tender's way.
        const auto saveStart = CashInClock::now();
        if (!SafeFileWriter::ReplaceFileContents("../Config/SaveFloor.xml", strRecord))
        {
            state.SkipWithError("the floor's durable save failed");
            return;
        }
        const auto saveEnd = CashInClock::now();
        nFloorPaid += 1000;
        if (!floorJournal.Tender(1, 1000, nFloorPaid, 0, strFloorError))
        {
            state.SkipWithError(("the floor's journal append failed: " + strFloorError).c_str());
            return;
        }
        vSaveMicros.push_back(std::chrono::duration<double, std::micro>(saveEnd - saveStart).count());
        const auto floorEnd = CashInClock::now();
        vFloorMicros.push_back(std::chrono::duration<double, std::micro>(floorEnd - saveStart).count());
        nCopiesInTheFloor += CopiesWrittenBetween(saveStart, floorEnd);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
    BenchLatency::ReportMedianAndP99(state, vHostMicros, "host_");
    BenchLatency::ReportMedianAndP99(state, vSocketMicros, "socket_");
    BenchLatency::ReportMedianAndP99(state, vJournalMicros, "journal_");
    BenchLatency::ReportMedianAndP99(state, vSaveMicros, "save_");
    BenchLatency::ReportMedianAndP99(state, vFloorMicros, "floor_");
    state.counters["copies_on_the_way_per_note"] =
        vHostMicros.empty() ? 0.0 : static_cast<double>(nCopiesOnTheWay) / static_cast<double>(vHostMicros.size());
    const double nNotes = vHostMicros.empty() ? 1.0 : static_cast<double>(vHostMicros.size());
    state.counters["copies_in_the_floor_per_note"] = static_cast<double>(nCopiesInTheFloor) / nNotes;
    state.counters["floors_before_the_copy_per_note"] = static_cast<double>(nFloorsBeforeTheCopy) / nNotes;
    state.counters["host_above_floor_p99_us"] = state.counters["host_p99_us"] - state.counters["floor_p99_us"];
    state.counters["host_above_save_p99_us"] = state.counters["host_p99_us"] - state.counters["save_p99_us"];
}
// A p99 of 200 notes is their second-worst; 1,000 give it ten samples above it.
BENCHMARK(NoteStackedToTenderAtTheRequestingThread)->Name("Board_NoteStackedToTenderAtTheRequestingThread")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BareBoardRoundTrip(benchmark::State& state)
{
    CashInBoardTree& tree = CashInTree();
    if (!tree.Ready())
    {
        state.SkipWithError("the acceptors did not come up");
        return;
    }
    std::vector<double> vMicros;
    for (auto _ : state)
    {
        DevicePacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(EventPacket::COMM_SEND_DATA_PACKET_ID, "Bench");
        DevicePacket::DataMsgStr msg = {};
        msg.DeviceAddress = 5;
        msg.DeviceCommand = 6;
        msg.DataLength = 2;
        msg.DeviceData[0] = 'C';
        msg.DeviceData[1] = '1';
        pPacket->SetData(reinterpret_cast<const BYTE*>(&msg), DevicePacket::DATA_MSG_SIZE);
        const int nDone = UsbBoardSim::ReadsDone(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn);
        const auto start = CashInClock::now();
        tree.Link()->PostMessage(pPacket, false);
        if (!UsbBoardSim::WaitForReadsDone(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardDevicesIn, nDone + 1,
                                           10s))
        {
            state.SkipWithError("no reply");
            return;
        }
        const std::chrono::duration<double> elapsed = CashInClock::now() - start;
        state.SetIterationTime(elapsed.count());
        vMicros.push_back(elapsed.count() * 1e6);
        // Its handling in the lane (save and acknowledgement) is not timed.
        const auto settle = CashInClock::now() + 10s;
        while (UsbBoardSim::CashUnacked() != 0 && CashInClock::now() < settle)
            UsbBoardSim::WaitForCashAcks(UsbBoardSim::CashAcks().size() + 1, 50ms);
    }
    BenchLatency::ReportMedianAndP99(state, vMicros);
}
BENCHMARK(BareBoardRoundTrip)->Name("Board_BareBoardRoundTrip")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
