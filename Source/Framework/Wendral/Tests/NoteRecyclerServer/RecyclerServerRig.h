// The real note-recycler server for the lane's tests: `carvell` as a child process in an
// installation tree of its own on a fixed port of 127.0.0.1, and a relay between the lane
// and the server that drops the link on demand and tells when the server greeted the lane.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackPorts.h"
#include "BnrSimulator.h"
#include "../../../Thessel/Tests/ScratchFolder.h"
#include "ThreadTestSupport.h"

extern char** environ;

namespace NoteRecyclerTesting
{

inline std::string ReadWholeFile(const std::string& strPath)
{
    std::ifstream stream(strPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const std::string& strPath, const std::string& strText)
{
    std::ofstream stream(strPath, std::ios::binary | std::ios::trunc);
    stream << strText;
}

// How often the part is in the text.
inline size_t CountOf(const std::string& strText, const std::string& strPart)
{
    size_t nCount = 0;
    for (size_t nAt = strText.find(strPart); nAt != std::string::npos; nAt = strText.find(strPart, nAt + 1))
        ++nCount;
    return nCount;
}

// The CRC-32 the server checks the lines of its reconcile file with.
inline uint32_t LineCheck(const std::string& strText)
{
    uint32_t ulCrc = 0xFFFFFFFFu;
    for (const char ch : strText)
    {
        ulCrc ^= static_cast<unsigned char>(ch);
        for (int nBit = 0; nBit < 8; ++nBit)
            ulCrc = (ulCrc >> 1) ^ (0xEDB88320u & (0u - (ulCrc & 1u)));
    }
    return ~ulCrc;
}

// A reconcile file as the server writes it, of reconciles "R1800000000-1" to "-<n>" of one
// note of 2000 each.
inline std::string ReconcileFileOf(int nReconciles)
{
    std::string strFile = "#carvellNotesToReconcile\t" + std::to_string(nReconciles) + "\t" + std::to_string(nReconciles) + "\n";
    for (int n = 1; n <= nReconciles; ++n)
    {
        const std::string strLine = "R1800000000-" + std::to_string(n) + "\t0\t1\t2000\t0\t0\t\tthe Note Journal is Damaged";
        char check[9];
        std::snprintf(check, sizeof(check), "%08x", LineCheck(strLine));
        strFile += strLine + "\t" + check + "\n";
    }
    return strFile;
}

inline int RemoveServerTreeEntry(const char* szPath, const struct stat*, int, struct FTW*)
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
        m_strRoot = MakeScratchFolder("carvell-lane-");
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
            m_vEarlier.push_back(m_pid);
        for (const pid_t pid : m_vEarlier)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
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
    // Every generation of the log, oldest first: the whole log of a run that went on long
    // enough for the server to start new ones, where no other run logged on the tree.
    std::string WholeLog() const
    {
        std::string strLog;
        for (int nGeneration = 10; nGeneration >= 0; --nGeneration)
            strLog += ReadWholeFile(Path("Capture/BnrInterface." + std::to_string(nGeneration)));
        return strLog;
    }

    // Starts the server and waits until its control thread is ready.
    bool Start()
    {
        Launch();
        return AwaitReady();
    }

    // Starts the server without waiting for it.
    void Launch()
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
        // A server launched again while the one before still runs: both end with the rig.
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0)
            m_vEarlier.push_back(m_pid);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0)
        {
            // The server ends with the test program, also when that is killed or times out.
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
                ::_exit(126);
            const int fdOut = ::open(strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fdOut < 0 || ::dup2(fdOut, STDOUT_FILENO) < 0 || ::dup2(fdOut, STDERR_FILENO) < 0 || ::chdir(strBin.c_str()) != 0)
                ::_exit(127);
            ::execve(CARVELL_PROGRAM, arguments, environment.data());
            ::_exit(127);
        }
    }

    // The server's log holds that text; false after the time-out.
    bool AwaitLog(const std::string& strText, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000)) const
    {
        return ThreadTestSupport::WaitUntil([&] { return Log().find(strText) != std::string::npos; }, timeout);
    }

    // The control thread of the server launched last is ready for commands.
    bool AwaitReady() const { return AwaitLog("to CSS_IDLE_READY_FOR_COMMAND"); }

    // Kills the server unless it ended already (never a signal to a process group).
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    // The server ended by itself (it stopped itself where a test had it stop); false after
    // the time-out.
    bool AwaitEnded()
    {
        if (m_pid <= 0)
            return true;
        if (!ThreadTestSupport::WaitUntil([this] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; },
                                          std::chrono::milliseconds(30000)))
            return false;
        m_pid = -1;
        return true;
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
    // Servers launched before the last that had not ended then.
    std::vector<pid_t> m_vEarlier;
};


// The server child on a free port with the recycler simulator of its tree, which it reaches
// by BNRSIM_SOCKET; neither is started.
struct SimulatedRecyclerServer
{
    SimulatedRecyclerServer() : nPort(FreeLoopbackPort()), server(nPort), simulator(server.Path("bnr.sock"))
    {
        UseSimulator();
    }

    // The server launched next reaches this simulator (where a test runs two servers).
    void UseSimulator() { ::setenv("BNRSIM_SOCKET", server.Path("bnr.sock").c_str(), 1); }

    int nPort;
    RecyclerServerChild server;
    BnrSimulator simulator;
};

// A TCP relay on 127.0.0.1 between the lane and the server, one connection at a time, that
// can drop the link as a network would: both sides are closed; the next lane connection is
// relayed again. A drop returns once both sides are closed: bytes the server sends after it
// find the link closed, none wait unread in the relay to be thrown away with it. A drop on a
// text passes on what came before the text in the same read: only the text's frame is lost.
class LinkRelay
{
public:
    explicit LinkRelay(int nServerPort) : m_nServerPort(nServerPort)
    {
        m_nListen = Listen(0);
        if (m_nListen < 0)
            throw std::runtime_error("the relay cannot listen");
        m_thread = std::thread([this] { Run(); });
    }

    ~LinkRelay()
    {
        m_bStop = true;
        m_thread.join();
        if (m_nListen >= 0)
            ::close(m_nListen);
    }

    // The relay's port closed (the lane's connections refused, as with no server there) or
    // open again, once the link of the moment has ended; Refusing() tells once it is so.
    void Refuse(bool bRefuse) { m_bRefuse = bRefuse; }
    bool Refusing() const
    {
        return ThreadTestSupport::WaitUntil([&] { return m_bListening.load() != m_bRefuse.load(); });
    }

    int Port() const { return m_nPort; }
    // The lane's next links go to the server of that port (a spare the lane meets).
    void SetServerPort(int nServerPort) { m_nServerPort = nServerPort; }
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
    enum Side
    {
        FROM_LANE = 0,
        FROM_SERVER = 1
    };
    // What the relay does once a side sends the text: drops the link (the other side never
    // gets it, gone with it on its way), or holds it and all that side sends after it on
    // this link until PassOnHeld.
    enum OnText
    {
        DROP_LINK,
        HOLD
    };

    // The link is dropped as soon as the server sends the text; Dropped() tells once it was.
    void DropWhenServerSends(const std::string& strText) { WhenSent(FROM_SERVER, strText, DROP_LINK); }
    bool Dropped() const { return Seen(); }

    void WhenSent(Side eFrom, const std::string& strText, OnText eWhat)
    {
        std::lock_guard<std::mutex> lock(m_dropLock);
        m_eWatchedSide = eFrom;
        m_eOnText = eWhat;
        m_strDropOn = strText;
    }
    // The watched text came; false after the time-out.
    bool Seen() const
    {
        return ThreadTestSupport::WaitUntil([&] { return m_bDroppedOnText.load(); }, std::chrono::milliseconds(30000));
    }
    // What is held goes on to the other side, then fnAfter runs on the relay's thread at once
    // (the lane killed with it just arrived); true once both are done.
    bool PassOnHeld(std::function<void()> fnAfter)
    {
        {
            std::lock_guard<std::mutex> lock(m_dropLock);
            m_fnAfterHeld = std::move(fnAfter);
        }
        m_bPassOnHeld = true;
        return ThreadTestSupport::WaitUntil([&] { return m_bHeldPassedOn.load(); }, std::chrono::milliseconds(30000));
    }

private:
    // A socket listening on the port (0: any, the port kept); -1 when it cannot.
    int Listen(int nPort)
    {
        const int nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int nOn = 1;
        ::setsockopt(nListen, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(nPort));
        socklen_t nLength = sizeof(address);
        if (::bind(nListen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(nListen, 4) != 0 ||
            ::getsockname(nListen, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
        {
            ::close(nListen);
            return -1;
        }
        // Set before the relay's thread runs; a port listened on again is the same one.
        if (nPort == 0)
            m_nPort = ntohs(address.sin_port);
        return nListen;
    }

    void Run()
    {
        while (!m_bStop)
        {
            if (m_bRefuse != (m_nListen < 0))
            {
                if (m_nListen >= 0)
                {
                    ::close(m_nListen);
                    m_nListen = -1;
                }
                else
                    m_nListen = Listen(m_nPort);
                m_bListening = m_nListen >= 0;
            }
            if (m_nListen < 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            pollfd listening{m_nListen, POLLIN, 0};
            if (::poll(&listening, 1, 20) <= 0)
                continue;
            const int nLane = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
            const int nServer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(m_nServerPort.load()));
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
        // The end of what each side sent on this link, for a text cut over two reads, and
        // what a side sent since it is held.
        std::string tails[2];
        std::string held[2];
        bool bHolding[2] = {false, false};
        char buffer[4096];
        while (!m_bStop && !m_bDrop)
        {
            for (int n = 0; n < 2; ++n)
                if (bHolding[n] && m_bPassOnHeld.exchange(false))
                {
                    bHolding[n] = false;
                    if (::send(n == 0 ? nServer : nLane, held[n].data(), held[n].size(), MSG_NOSIGNAL) !=
                        static_cast<ssize_t>(held[n].size()))
                        return;
                    std::function<void()> fnAfter;
                    {
                        std::lock_guard<std::mutex> lock(m_dropLock);
                        fnAfter.swap(m_fnAfterHeld);
                    }
                    if (fnAfter)
                        fnAfter();
                    m_bHeldPassedOn = true;
                }
            pollfd ends[2] = {{nLane, POLLIN, 0}, {nServer, POLLIN, 0}};
            if (::poll(ends, 2, 20) <= 0)
                continue;
            for (int n = 0; n < 2; ++n)
            {
                if ((ends[n].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                const ssize_t nRead = ::read(ends[n].fd, buffer, sizeof(buffer));
                if (nRead <= 0)
                    return;
                const std::string strRead(buffer, static_cast<size_t>(nRead));
                size_t nBefore = 0;
                if (!bHolding[n])
                    switch (Watched(static_cast<Side>(n), tails[n], strRead, nBefore))
                    {
                    case WATCH_DROP:
                        // What the side sent before the text reaches the other side as a
                        // network would have carried it.
                        if (nBefore > 0)
                            ::send(ends[1 - n].fd, buffer, nBefore, MSG_NOSIGNAL);
                        m_bDroppedOnText = true;
                        return;
                    case WATCH_HOLD:
                        m_bDroppedOnText = true;
                        bHolding[n] = true;
                        break;
                    case WATCH_NONE:
                        break;
                    }
                const std::string strSeen = tails[n] + strRead;
                tails[n] = strSeen.substr(strSeen.size() > 256 ? strSeen.size() - 256 : 0);
                if (bHolding[n])
                {
                    held[n] += strRead;
                    continue;
                }
                if (::send(ends[1 - n].fd, buffer, static_cast<size_t>(nRead), MSG_NOSIGNAL) != nRead)
                    return;
                if (n == 1 && strSeen.find(GREETING) != std::string::npos)
                    m_nGreetedLink = m_nLinks.load();
            }
        }
    }

    enum Watch
    {
        WATCH_NONE,
        WATCH_DROP,
        WATCH_HOLD
    };

    // Whether what a side just sent (after what it sent before) holds the text watched for
    // (once), ending in what it just sent; nBefore: the bytes of strRead before the text.
    Watch Watched(Side eFrom, const std::string& strBefore, const std::string& strRead, size_t& nBefore)
    {
        std::lock_guard<std::mutex> lock(m_dropLock);
        if (m_strDropOn.empty() || eFrom != m_eWatchedSide)
            return WATCH_NONE;
        const size_t nFrom = strBefore.size() >= m_strDropOn.size() ? strBefore.size() - m_strDropOn.size() + 1 : 0;
        const size_t nAt = (strBefore + strRead).find(m_strDropOn, nFrom);
        if (nAt == std::string::npos)
            return WATCH_NONE;
        nBefore = nAt > strBefore.size() ? nAt - strBefore.size() : 0;
        m_strDropOn.clear();
        return m_eOnText == DROP_LINK ? WATCH_DROP : WATCH_HOLD;
    }

    std::atomic<int> m_nServerPort;
    std::mutex m_dropLock;
    std::string m_strDropOn;
    Side m_eWatchedSide = FROM_SERVER;
    OnText m_eOnText = DROP_LINK;
    std::function<void()> m_fnAfterHeld;
    std::atomic<bool> m_bDroppedOnText{false};
    std::atomic<bool> m_bPassOnHeld{false};
    std::atomic<bool> m_bHeldPassedOn{false};
    int m_nListen = -1;
    int m_nPort = 0;
    std::atomic<int> m_nLinks{0};
    std::atomic<int> m_nClosed{0};
    std::atomic<int> m_nGreetedLink{0};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDrop{false};
    std::atomic<bool> m_bRefuse{false};
    std::atomic<bool> m_bListening{true};
    std::thread m_thread;
};

} // namespace NoteRecyclerTesting
