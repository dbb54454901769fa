// The lane's note recycler handler against the real note-recycler server: the cash device
// thread with the handler and its TCP comm thread, `carvell` as a child process in its own
// installation tree on the recycler simulator in this process, a relay between them that
// drops the link on demand. Tenders equal the notes the simulator took, also across a
// dropped link and a kill of the server; a dispense books what the simulator paid.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "BNRNoteHandler.h"
#include "BnrSimulator.h"
#include "CashDeviceManager.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "NoteRecycler/NoteRecyclerLaneTree.h"
#include "SimpleEventPacket.h"
#include "StateDeviceThread.h"
#include "StructuralConfigLoader.h"
#include "SystemFactoryConfig.h"
#include "ThreadProbe.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "Threads/ThreadTreeTestFixture.h"

extern char** environ;

namespace
{

std::string ReadWholeFile(const std::string& strPath)
{
    std::ifstream stream(strPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& strPath, const std::string& strText)
{
    std::ofstream stream(strPath, std::ios::binary | std::ios::trunc);
    stream << strText;
}

// A port of 127.0.0.1 free when asked.
int FreeLoopbackPort()
{
    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof(address);
    int nPort = 0;
    if (::bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
        nPort = ntohs(address.sin_port);
    ::close(nSocket);
    return nPort;
}

int RemoveServerTreeEntry(const char* szPath, const struct stat*, int, struct FTW*)
{
    return ::remove(szPath);
}

// `carvell` in a tree of its own ("Bin", "Config", "Capture", "Version"), listening on a
// fixed port of 127.0.0.1, on the simulator's socket; started again on the same tree.
class RecyclerServerChild
{
public:
    explicit RecyclerServerChild(int nPort)
    {
        char szTemplate[] = "/tmp/carvell-lane-XXXXXX";
        if (::mkdtemp(szTemplate) == nullptr)
            throw std::runtime_error("cannot make the server's tree");
        m_strRoot = szTemplate;
        for (const char* szFolder : {"Bin", "Config", "Capture", "Version"})
            ::mkdir((m_strRoot + "/" + szFolder).c_str(), 0777);
        WriteWholeFile(m_strRoot + "/Config/SystemConfig.ini", "[SystemConfig]\nLocalCurrency=USD\n");
        WriteWholeFile(m_strRoot + "/Config/carvellConfig.ini",
                       "[Logging]\nDefault=LogNormal\n[USD]\nCurrencyCode=USD\nNote01:Denomination=500\n"
                       "Note02:Denomination=1000\nNote03:Denomination=2000\n[Network]\nListenAddress=127.0.0.1\nPort=" +
                           std::to_string(nPort) + "\n");
    }

    ~RecyclerServerChild()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        // The server's logs of a failed test stay for a look.
        if (::testing::Test::HasFailure())
        {
            std::printf("The server's tree of the failed test is kept with its logs: %s\n", m_strRoot.c_str());
            return;
        }
        ::nftw(m_strRoot.c_str(), RemoveServerTreeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string Path(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }
    std::string Log() const { return ReadWholeFile(Path("Capture/BnrInterface.0")); }

    // Starts the server and waits until its control thread is ready.
    bool Start()
    {
        ::remove(Path("Capture/BnrInterface.0").c_str());
        const std::string strBin = Path("Bin");
        const std::string strOutput = Path("stdout.txt");
        std::vector<char*> environment;
        for (char** pp = environ; *pp != nullptr; ++pp)
        {
            if (std::string(*pp).rfind("CARVELL_TEST_TIME_SCALE=", 0) != 0)
                environment.push_back(*pp);
        }
        static char szScale[] = "CARVELL_TEST_TIME_SCALE=20";
        environment.push_back(szScale);
        environment.push_back(nullptr);
        char* const arguments[] = {const_cast<char*>(CARVELL_PROGRAM), nullptr};
        m_pid = ::fork();
        if (m_pid == 0)
        {
            const int fdOut = ::open(strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fdOut < 0 || ::dup2(fdOut, STDOUT_FILENO) < 0 || ::dup2(fdOut, STDERR_FILENO) < 0 || ::chdir(strBin.c_str()) != 0)
                ::_exit(127);
            ::execve(CARVELL_PROGRAM, arguments, environment.data());
            ::_exit(127);
        }
        return ThreadTestSupport::WaitUntil(
            [this] { return Log().find("to CSS_IDLE_READY_FOR_COMMAND") != std::string::npos; }, std::chrono::milliseconds(30000));
    }

    void Kill()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    // The shut-down signal; the server closes in order.
    void Stop()
    {
        ::kill(m_pid, SIGTERM);
        if (!ThreadTestSupport::WaitUntil([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; }, std::chrono::milliseconds(20000)))
            ADD_FAILURE() << "the server did not stop";
        else
            m_pid = -1;
    }

private:
    std::string m_strRoot;
    pid_t m_pid = -1;
};


// A TCP relay on 127.0.0.1 between the lane and the server, one connection at a time, that
// can drop the link as a network would: both sides are closed; the next lane connection is
// relayed again. A drop returns once both sides are closed: bytes the server sends after it
// find the link closed, none wait unread in the relay to be thrown away with it.
class LinkRelay
{
public:
    explicit LinkRelay(int nServerPort) : m_nServerPort(nServerPort)
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof(address);
        if (::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_nListen, 4) != 0 ||
            ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
            throw std::runtime_error("the relay cannot listen");
        m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~LinkRelay()
    {
        m_bStop = true;
        m_thread.join();
        ::close(m_nListen);
    }

    int Port() const { return m_nPort; }
    int Links() const { return m_nLinks; }
    int Closed() const { return m_nClosed; }
    // The lane's link of the moment is open and the server's greeting went through it to
    // the lane.
    bool LaneGreeted() const
    {
        return ThreadTestSupport::WaitUntil(
            [&] {
                const int nLink = m_nLinks;
                return nLink > 0 && m_nGreetedLink == nLink && m_nClosed < nLink;
            },
            std::chrono::milliseconds(20000));
    }
    bool DropLink()
    {
        const int nClosed = m_nClosed;
        m_bDrop = true;
        return ThreadTestSupport::WaitUntil([&] { return m_nClosed > nClosed; });
    }

private:
    void Run()
    {
        while (!m_bStop)
        {
            pollfd listening{m_nListen, POLLIN, 0};
            if (::poll(&listening, 1, 20) <= 0)
                continue;
            const int nLane = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
            const int nServer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(m_nServerPort));
            if (nLane < 0 || ::connect(nServer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            {
                ::close(nLane);
                ::close(nServer);
                continue;
            }
            ++m_nLinks;
            Relay(nLane, nServer);
            ::close(nLane);
            ::close(nServer);
            ++m_nClosed;
        }
    }

    void Relay(int nLane, int nServer)
    {
        static const std::string GREETING = "<Status>Initialized</Status>";
        m_bDrop = false;
        // The end of what the server sent on this link, for a greeting cut over two reads.
        std::string strFromServer;
        char buffer[4096];
        while (!m_bStop && !m_bDrop)
        {
            pollfd ends[2] = {{nLane, POLLIN, 0}, {nServer, POLLIN, 0}};
            if (::poll(ends, 2, 20) <= 0)
                continue;
            for (int n = 0; n < 2; ++n)
            {
                if ((ends[n].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                const ssize_t nRead = ::read(ends[n].fd, buffer, sizeof(buffer));
                if (nRead <= 0 || ::send(ends[1 - n].fd, buffer, static_cast<size_t>(nRead), MSG_NOSIGNAL) != nRead)
                    return;
                if (n == 1)
                {
                    strFromServer.append(buffer, static_cast<size_t>(nRead));
                    if (strFromServer.find(GREETING) != std::string::npos)
                        m_nGreetedLink = m_nLinks.load();
                    strFromServer.erase(0, strFromServer.size() > GREETING.size() ? strFromServer.size() - GREETING.size() : 0);
                }
            }
        }
    }

    const int m_nServerPort;
    int m_nListen = -1;
    int m_nPort = 0;
    std::atomic<int> m_nLinks{0};
    std::atomic<int> m_nClosed{0};
    std::atomic<int> m_nGreetedLink{0};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDrop{false};
    std::thread m_thread;
};

class NoteRecyclerServerLaneTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        BNRNoteHandler::ResetSharedStateForTesting();
        CommThread::SetConnectionWaits(20, 200);
        CommThread::ResetFirstConnectionCycle();
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
        CommThread::SetConnectionWaits(CommThread::DEFAULT_CLIENT_PAUSE_MS, CommThread::DEFAULT_CONNECTION_WAIT_MS);
        BNRNoteHandler::ResetSharedStateForTesting();
    }

    void StartLane(int nPort)
    {
        std::map<std::string, std::string> texts = NoteRecyclerTesting::RecyclerLaneTexts(nPort, "..\\Bin\\");
        texts["FactoryConfig"] = NoteRecyclerTesting::RecyclerFactoryConfigText();
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        ASSERT_NE(nullptr, StartTree());
        RecordingThread* pTop = dynamic_cast<RecordingThread*>(m_pRoot);
        ASSERT_NE(nullptr, pTop);
        pTop->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(&packet);
            std::lock_guard<std::mutex> lock(m_toldLock);
            m_vTold.push_back(std::string(packet.GetPacketID()) + ":" +
                              (pSimple != nullptr ? std::string(pSimple->GetData()) : std::string()));
        });
        ReleaseAll(m_pRoot);
        ASSERT_TRUE(WaitForStartUp(m_pRoot));
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([this] {
            CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
            if (pManager != nullptr)
                for (CashDevice* pMember : pManager->GetCashDeviceList())
                    if (BNRNoteHandler* pHandler = dynamic_cast<BNRNoteHandler*>(pMember))
                        m_pHandler = pHandler;
            return m_pHandler != nullptr;
        }));
    }

    std::vector<std::string> Told(const std::string& strId)
    {
        std::vector<std::string> vFound;
        std::lock_guard<std::mutex> lock(m_toldLock);
        for (const std::string& strTold : m_vTold)
            if (strTold.compare(0, strId.size() + 1, strId + ":") == 0)
                vFound.push_back(strTold.substr(strId.size() + 1));
        return vFound;
    }

    void Request(const std::string& strRequest, const std::string& strExtra = "")
    {
        EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewEventPacket("REQ", "Test");
        pPacket->AddCustomProperty("Request", strRequest.c_str());
        pPacket->AddCustomProperty("Extra", strExtra.c_str());
        m_pCash->PostMessage(pPacket, false);
    }

    // A cash-in open with the acceptor enabled, asked for by the lane as often as it takes
    // (a request before the link is up is refused by the transport, a repeat is filtered).
    bool AcceptorEnabled(BnrSimulator& simulator)
    {
        for (int nTry = 0; nTry < 5 && !simulator.AcceptorEnabled(); ++nTry)
        {
            Request("DisableAcceptor");
            Request("EnableAcceptor");
            ThreadTestSupport::WaitUntil([&] { return simulator.AcceptorEnabled(); }, std::chrono::milliseconds(2000));
        }
        return simulator.AcceptorEnabled();
    }

    StateDeviceThread* m_pCash = nullptr;
    BNRNoteHandler* m_pHandler = nullptr;
    std::mutex m_toldLock;
    std::vector<std::string> m_vTold;
};

std::vector<std::string> LedgerValues(const BnrSimulator& simulator, const std::string& strKind)
{
    std::vector<std::string> values;
    for (const auto& entry : simulator.Ledger())
        if (entry.strKind == strKind)
            values.push_back(std::to_string(entry.ulValue));
    return values;
}

TEST_F(NoteRecyclerServerLaneTest, TendersAreTheNotesTheRecyclerTookAcrossADroppedLinkAndAServerKillAndADispenseBooksWhatItPaid)
{
    const int nPort = FreeLoopbackPort();
    ASSERT_NE(0, nPort);
    RecyclerServerChild server(nPort);
    BnrSimulator simulator(server.Path("bnr.sock"));
    ASSERT_TRUE(simulator.Start());
    ::setenv("BNRSIM_SOCKET", server.Path("bnr.sock").c_str(), 1);
    ASSERT_TRUE(simulator.LoadNotes("RE4", 500, 20));
    ASSERT_TRUE(simulator.LoadNotes("RE5", 1000, 20));
    ASSERT_TRUE(server.Start()) << server.Log();
    LinkRelay relay(nPort);
    StartLane(relay.Port());
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection; the server's tree is kept";

    // Notes through the server: each a tender of its value.
    ASSERT_TRUE(AcceptorEnabled(simulator));
    for (uint32_t ulValue : {500u, 2000u, 1000u})
        ASSERT_TRUE(simulator.InsertNote(ulValue));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told("TENDER").size() >= 3; }));
    EXPECT_EQ(LedgerValues(simulator, "taken"), Told("TENDER"));

    // The link drops; a note taken meanwhile reaches the lane once it is connected again.
    ASSERT_TRUE(relay.DropLink());
    ASSERT_TRUE(simulator.InsertNote(2000));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Links() == 2; }, std::chrono::milliseconds(20000)));
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's new connection; the server's tree is kept";
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told("TENDER").size() >= 4; }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(LedgerValues(simulator, "taken"), Told("TENDER"));

    // One more note, the server killed once it is on record, before or after its frame.
    const std::string strJournal = server.Path("Config/carvellNoteJournal.dat");
    const size_t nRecords = ReadWholeFile(strJournal).size() / 46;
    ASSERT_TRUE(simulator.InsertNote(500));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return ReadWholeFile(strJournal).size() / 46 > nRecords; }));
    server.Kill();
    // The killed server's link is gone before the lane's next one is looked at.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return relay.Closed() == relay.Links(); }));
    ASSERT_TRUE(server.Start()) << server.Log();
    // The lane connects again by itself and is greeted on that connection; the note reaches
    // it once (twice only when its frame went out and its mark did not reach the journal).
    ASSERT_TRUE(relay.LaneGreeted()) << "no greeting on the lane's connection after the restart; the server's tree is kept";
    // The journalled note goes out after the server's restart and the lane's reconnection,
    // as slow under load as the dropped link above. Sent again when its frame went out and
    // its mark did not reach the journal, it comes with the same identity: one tender.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return Told("TENDER").size() >= 5; }, std::chrono::milliseconds(20000)));
    // A note after the restart: its tender comes after any of a note sent again.
    ASSERT_TRUE(AcceptorEnabled(simulator));
    ASSERT_TRUE(simulator.InsertNote(1000));
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return LedgerValues(simulator, "taken") == Told("TENDER") ||
                                                          Told("TENDER").size() > LedgerValues(simulator, "taken").size(); },
                                             std::chrono::milliseconds(20000)));
    const std::vector<std::string> vTenders = Told("TENDER");
    EXPECT_EQ(LedgerValues(simulator, "taken"), vTenders);

    // A dispense books what the simulator paid.
    const size_t nPaidBefore = LedgerValues(simulator, "paid").size();
    // The handler's amounts are the cash thread's: they are changed and read there.
    ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] { m_pHandler->ResetDispensedAmount(); }));
    Request("Dispense", "1500");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return LedgerValues(simulator, "paid").size() >= nPaidBefore + 2; }));
    simulator.TakeCash();
    ASSERT_TRUE(ThreadTestSupport::WaitOnThread(m_pCash, [&] { return m_pHandler->DispensedAmount() == 1500; }));
    long lPaid = 0;
    for (const std::string& strValue : LedgerValues(simulator, "paid"))
        lPaid += std::stol(strValue);
    EXPECT_EQ(1500, lPaid);
    EXPECT_EQ(vTenders, Told("TENDER"));
}

} // namespace
