// The endpoint's three threads on POSIX sockets: the connection thread, the read thread
// and the write thread, and the start and close of the sockets.
#include "SocketClass.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AppLogging.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "ServerSupport.h"
#include "carvell.h"

#define MARK_POSITION(marker) (marker = __LINE__)

namespace
{

const char SOURCE_NAME[] = "src/LinuxSocketClass";

// Longest time any wait of the socket threads goes without looking at the shut-down request.
const int SHUTDOWN_POLL_MS = 50;

const unsigned long EVENT_HANDLES_PAUSE_MS = 1000;
const unsigned long BIND_RETRY_MS = 3000;
const unsigned long LISTEN_RETRY_MS = 3000;
const unsigned long CLIENT_POLL_MS = 30000;
const unsigned long CONNECTION_WATCH_MS = 5000;
const unsigned long SOCKET_READY_WAIT_MS = 1000;
const unsigned long CLIENT_SOCKET_WAIT_MS = 2000;
const unsigned long READ_FAILURE_PAUSE_MS = 1000;
const unsigned long WRITE_EVENT_WAIT_MS = 5000;
const unsigned long WORKER_WAIT_MS = 500;
const int WORKER_WAIT_ATTEMPTS = 60;
const unsigned long LINUX_SOCKET_CLASS_EXIT_PAUSE_MS = 500;
const int LISTEN_BACKLOG = 128;

bool ShutdownRequested()
{
    return bShutdownApplicationRequested;
}

unsigned long TickStamp()
{
    return ServerTickCount() % 100000ul;
}

typedef std::chrono::steady_clock Clock;

// Waits up to ulMilliseconds, looking at the shut-down request and at bDone every few
// milliseconds. True when the whole time passed, false when either ended the wait.
bool WaitUnlessShutdown(unsigned long ulMilliseconds, const std::function<bool()>& bDone = nullptr)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ulMilliseconds);
    for (;;)
    {
        if (ShutdownRequested() || (bDone && bDone()))
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return true;
        const long nLeft = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
        Sleep(static_cast<unsigned long>(nLeft < SHUTDOWN_POLL_MS ? (nLeft > 0 ? nLeft : 1) : SHUTDOWN_POLL_MS));
    }
}

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Polls one socket for the events; -1 on failure, 0 on time-out, else the poll result.
int PollSocket(int nSocket, short nEvents, int nMilliseconds)
{
    pollfd entry;
    entry.fd = nSocket;
    entry.events = nEvents;
    entry.revents = 0;
    const int nResult = poll(&entry, 1, nMilliseconds);
    if (nResult < 0 && errno == EINTR)
        return 0;
    return nResult;
}

} // namespace

unsigned long GetLastError()
{
    return static_cast<unsigned long>(errno);
}

void* gblRedirect_Server_SocketThreadMain(void* pObject)
{
    static_cast<SocketClass*>(pObject)->SocketThreadMain();
    return nullptr;
}

void* gblRedirect_Server_SocketThreadMain_Read(void* pObject)
{
    static_cast<SocketClass*>(pObject)->SocketThreadMain_Read();
    return nullptr;
}

void* gblRedirect_Server_SocketThreadMain_Write(void* pObject)
{
    static_cast<SocketClass*>(pObject)->SocketThreadMain_Write();
    return nullptr;
}

void SocketClass::ReadListenSettings()
{
    zelkString strAddress;
    zelkString strPort;
    GetPropertiesFileValue("ListenAddress", strAddress, "127.0.0.1", "Network");
    GetPropertiesFileValue("Port", strPort, "7787", "Network");
    strAddress.Trim(false);
    strPort.Trim(false);

    in_addr address;
    if (inet_pton(AF_INET, strAddress.c_str(), &address) != 1)
    {
        LogAndRecordFailure(SOURCE_NAME, __LINE__, "Invalid [Network] ListenAddress '%s' in %s, Listening on 127.0.0.1",
                            strAddress.c_str(), PROPERTIES_FILE_NAME);
        inet_pton(AF_INET, "127.0.0.1", &address);
    }
    char* pEnd = nullptr;
    const long nPort = std::strtol(strPort.c_str(), &pEnd, 10);
    if (strPort.empty() || *pEnd != 0 || nPort < 0 || nPort > 65535)
    {
        LogAndRecordFailure(SOURCE_NAME, __LINE__, "Invalid [Network] Port '%s' in %s, Listening on Port %u",
                            strPort.c_str(), PROPERTIES_FILE_NAME, static_cast<unsigned>(DEFAULT_PORT));
        m_nPort = DEFAULT_PORT;
    }
    else
    {
        m_nPort = static_cast<uint16_t>(nPort);
    }
    m_ServerAddress.sin_addr = address;
}

int SocketClass::StartSocketProcessing()
{
    AppLog(LogFine, SOURCE_NAME, __LINE__, "SocketClass::StartSocketProcessing ( %s )", m_SocketType.c_str());
    m_nClientAddressLength = sizeof(sockaddr_in);
    std::memset(&m_ServerAddress, 0, sizeof(m_ServerAddress));
    m_ServerAddress.sin_family = AF_INET;
    if (IsServer())
    {
        ReadListenSettings();
    }
    else
    {
        m_nPort = DEFAULT_PORT;
        m_ServerAddress.sin_addr.s_addr = inet_addr("127.0.0.1");
    }
    m_ServerAddress.sin_port = htons(m_nPort);

    if (IsServer())
    {
        struct ThreadStart
        {
            const char* szName;
            void* (*pRoutine)(void*);
        };
        const ThreadStart STARTS[] = {
            {"gblRedirect_SocketThreadMain", gblRedirect_Server_SocketThreadMain},
            {"gblRedirect_SocketThreadMain_Read", gblRedirect_Server_SocketThreadMain_Read},
            {"gblRedirect_SocketThreadMain_Write", gblRedirect_Server_SocketThreadMain_Write},
        };
        for (int n = 0; n < 3; ++n)
        {
            AppLog(LogNormal, SOURCE_NAME, __LINE__, "Creating Socket Thread: %s", STARTS[n].szName);
            const int nResult = pthread_create(&m_hThreads[n], nullptr, STARTS[n].pRoutine, this);
            if (nResult != 0)
                LogAndRecordFailure(SOURCE_NAME, __LINE__, "Error %li Starting Interface Thread", static_cast<long>(nResult));
            else
                pthread_detach(m_hThreads[n]);
        }
    }
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketClass::   Done StartSocketProcessing");
    PrintProgressLine("LinuxSocketClass", __LINE__, "return from StartSocketProcessing()...");
    return 0;
}

bool SocketClass::IsSocketClassReadyToBeClosed(bool bIgnoreMainThread)
{
    if (!m_bSocketThreadWriteExited)
    {
        std::printf("Waiting on SocketThreadMain_Write to Complete... LastPos:%u (T:%1lu)\n",
                    static_cast<unsigned>(m_bSocketThreadWrite_Position.load()), TickStamp());
        return false;
    }
    if (!m_bSocketThreadReadExited)
    {
        std::printf("Waiting on SocketThreadMain_Read to Complete... LastPos:%u (T:%1lu)\n",
                    static_cast<unsigned>(m_bSocketThreadRead_Position.load()), TickStamp());
        return false;
    }
    if (bIgnoreMainThread || m_bSocketThreadMainExited)
        return true;
    std::printf("Waiting on SocketThreadMain to Complete... LastPos:%u (T:%1lu)\n",
                static_cast<unsigned>(m_bSocketThreadMain_Position.load()), TickStamp());
    return false;
}

void SocketClass::CloseSocket(std::atomic<int>& socket, const char* szShutdownLine, const char* szCloseLine)
{
    const int nSocket = socket.load();
    if (nSocket == -1)
        return;
    AppLog(LogImportant, SOURCE_NAME, __LINE__, szShutdownLine, m_SocketType.c_str());
    // The shutdown wakes a thread that waits on the socket.
    if (shutdown(nSocket, SHUT_RDWR) != 0)
        AppLog(LogImportant, SOURCE_NAME, __LINE__, "Last Error on Socket Shutdown(2): %ld", static_cast<long>(errno));
    AppLog(LogImportant, SOURCE_NAME, __LINE__, szCloseLine, m_SocketType.c_str());
    socket = -1;
    close(nSocket);
}

bool SocketClass::CreateAndCloseEventHandles(bool bClose)
{
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketClass(%s)::CreateAndCloseEventHandles( Close = %s )",
           m_SocketType.c_str(), bClose ? "true" : "false");
    if (bClose)
    {
        CloseSocket(m_ClientSocket, "CreateAndCloseEventHandles(%s): Shutting Down Socket",
                    "CreateAndCloseEventHandles(%s): Closing Socket");
        Sleep(DesignWait(EVENT_HANDLES_PAUSE_MS));
        CloseSocket(m_ListenSocket, "CreateAndCloseEventHandles(%s): Shutting Down Listen Socket",
                    "CreateAndCloseEventHandles(%s): Closing Listen  Socket");
    }
    Sleep(DesignWait(EVENT_HANDLES_PAUSE_MS));
    return true;
}

bool SocketClass::CreateListeningSocket()
{
    const int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (nSocket < 0)
    {
        AppLog(LogNormal, SOURCE_NAME, __LINE__, "Failed to Socket. %ld", static_cast<long>(nSocket));
        AppLog(LogNormal, SOURCE_NAME, __LINE__, "Error at socket(): %ld", static_cast<long>(errno));
        return false;
    }
    // A server started again after a stop binds its port at once: the connections of the
    // stopped one may still hold it in TIME_WAIT for a minute.
    const int nReuse = 1;
    if (setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nReuse, sizeof(nReuse)) != 0)
        AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:setsockopt(SO_REUSEADDR) failed on socket %d, error : %ld",
               m_SocketType.c_str(), nSocket, static_cast<long>(errno));
    m_ListenSocket = nSocket;
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:socket() Returned Socket %d, Call bind()", m_SocketType.c_str(),
           nSocket);
    return true;
}

bool SocketClass::BindAndListen()
{
    const int nSocket = m_ListenSocket;
    bool bHeldTold = false;
    while (bind(nSocket, reinterpret_cast<const sockaddr*>(&m_ServerAddress), sizeof(m_ServerAddress)) != 0)
    {
        const int nError = errno;
        AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:bind() failed on socket %d, error : %ld. , Retry in 3 Seconds",
               m_SocketType.c_str(), nSocket, static_cast<long>(nError));
        if (nError == EADDRINUSE && m_portHeld && !bHeldTold)
        {
            char szAddress[INET_ADDRSTRLEN] = "";
            inet_ntop(AF_INET, &m_ServerAddress.sin_addr, szAddress, sizeof(szAddress));
            char szWhy[160];
            std::snprintf(szWhy, sizeof(szWhy), "Port %u of %s is held by another Program : no Lane can reach the Server",
                          static_cast<unsigned>(ntohs(m_ServerAddress.sin_port)), szAddress);
            LogAndRecordFailure(SOURCE_NAME, __LINE__, "%s:%s", m_SocketType.c_str(), szWhy);
            bHeldTold = true;
            m_portHeld(szWhy);
        }
        if (!WaitUnlessShutdown(DesignWait(BIND_RETRY_MS)))
            return false;
    }
    sockaddr_in bound;
    socklen_t nLength = sizeof(bound);
    // A port the system picked is kept for the sockets rebuilt after a reconnection.
    if (getsockname(nSocket, reinterpret_cast<sockaddr*>(&bound), &nLength) == 0)
        m_ServerAddress.sin_port = bound.sin_port;
    for (;;)
    {
        AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Call listen() on socket %d", m_SocketType.c_str(), nSocket);
        if (listen(nSocket, LISTEN_BACKLOG) == 0)
        {
            // The port is told once it takes connections: a lane that reads it and connects
            // at once is not refused.
            m_nListeningPort = ntohs(m_ServerAddress.sin_port);
            char szAddress[INET_ADDRSTRLEN] = "";
            inet_ntop(AF_INET, &m_ServerAddress.sin_addr, szAddress, sizeof(szAddress));
            AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:Socket %d bound to %s Port %u", m_SocketType.c_str(), nSocket,
                   szAddress, static_cast<unsigned>(m_nListeningPort.load()));
            return true;
        }
        AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:listen() failed on socket %d, error : %ld. , Retry in 3 Seconds",
               m_SocketType.c_str(), nSocket, static_cast<long>(errno));
        if (!WaitUnlessShutdown(DesignWait(LISTEN_RETRY_MS)))
            return false;
    }
}

bool SocketClass::WaitForClient()
{
    for (;;)
    {
        MARK_POSITION(m_bSocketThreadMain_Position);
        PrintProgressLine("SocketThreadMain", __LINE__, "Call Poll() Here..");
        // One designed poll of 30 s, cut into short polls that look at the shut-down request.
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(DesignWait(CLIENT_POLL_MS));
        do
        {
            const int nResult = PollSocket(m_ListenSocket, POLLIN, SHUTDOWN_POLL_MS);
            if (nResult < 0)
            {
                PrintProgressLine("SocketThreadMain", __LINE__, "Poll() Call Failed...");
                AppLog(LogNormal, SOURCE_NAME, __LINE__, "poll() Failed ...%d", nResult);
                AppLog(LogNormal, SOURCE_NAME, __LINE__, "Error at socket(): %ld", static_cast<long>(errno));
                return false;
            }
            if (ShutdownRequested())
            {
                PrintProgressLine("SocketThreadMain", __LINE__, "Break Out of Poll(), Shutting Down...");
                return true;
            }
            if (nResult > 0)
                return true;
        } while (Clock::now() < end);
        PrintProgressLine("SocketThreadMain", __LINE__, "Poll() Timeout...");
    }
}

void SocketClass::AcceptClient()
{
    m_ClientSocket = -1;
    for (;;)
    {
        MARK_POSITION(m_bSocketThreadMain_Position);
        if (ShutdownRequested())
        {
            PrintProgressLine("SocketThreadMain", __LINE__, "Break Out of Accept Loop, Shutting Down...");
            return;
        }
        AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Call Socket Accept() on Listen Socket : %d", m_SocketType.c_str(),
               m_ListenSocket.load());
        m_nClientAddressLength = sizeof(sockaddr_in);
        const int nSocket = accept4(m_ListenSocket, reinterpret_cast<sockaddr*>(&m_ClientAddress),
                                    &m_nClientAddressLength, SOCK_CLOEXEC);
        if (nSocket >= 0)
        {
            AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Accept() Completed returning Socket Id : %d",
                   m_SocketType.c_str(), nSocket);
            // The number first: a reader that sees the new socket never takes it for the old
            // connection.
            ++m_nConnectionNumber;
            m_ClientSocket = nSocket;
            return;
        }
        const int nError = errno;
        if (nError == EAGAIN || nError == EWOULDBLOCK || nError == EINTR || nError == ECONNABORTED)
        {
            // The waiting connection went away: wait for the next one, still looking at
            // the shut-down request.
            PollSocket(m_ListenSocket, POLLIN, SHUTDOWN_POLL_MS);
            continue;
        }
        if (nError == ENOTSOCK)
        {
            AppLog(LogError, SOURCE_NAME, __LINE__, "%s:Network Error ENOTSOCK on call to accept(): %lu.",
                   m_SocketType.c_str(), 88ul);
        }
        else
        {
            LogAndRecordFailure(SOURCE_NAME, __LINE__, "%s:Socket read error on accept():  GLE(%lu).",
                                m_SocketType.c_str(), static_cast<unsigned long>(nError));
        }
        // A lasting failure (no descriptors left) is not retried in a busy loop.
        WaitUnlessShutdown(SHUTDOWN_POLL_MS);
    }
}

void SocketClass::AnnounceClient()
{
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Client Connected.", m_SocketType.c_str());
    AppLog(LogXmlTrace, SOURCE_NAME, __LINE__, "%s:***Connected***", m_SocketType.c_str());
    AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:Sending Connected Message", m_SocketType.c_str());
    zelkString strNotice = NoteRecyclerProtocol::ClientConnectedCommandText();
    // The notice names its connection: the greeting goes to this lane and no other.
    ProcessDataFromSocket(strNotice, m_nConnectionNumber);
    AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:Sent Connected Message", m_SocketType.c_str());
}

bool SocketClass::WatchConnection()
{
    const int nConnection = m_nConnectionNumber;
    const auto bFailed = [this, nConnection] { return m_nFailedConnection.load() == nConnection; };
    for (;;)
    {
        MARK_POSITION(m_bSocketThreadMain_Position);
        if (ShutdownRequested())
            return true;
        if (bFailed())
            return false;
        if (WaitUnlessShutdown(DesignWait(CONNECTION_WATCH_MS), bFailed))
            AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Timeout SocketThreadMain() - Check for Errors",
                   m_SocketType.c_str());
    }
}

void SocketClass::EndConnectionThread()
{
    MARK_POSITION(m_bSocketThreadMain_Position);
    AppLog(LogImportant, SOURCE_NAME, __LINE__, ">>>>>> %s:SocketThreadMain() Exiting...", m_SocketType.c_str());
    std::printf("SocketThreadMain(%u): Exiting...  (T:%1lu)\n", static_cast<unsigned>(__LINE__), TickStamp());
    // Both directions shut first: the workers stop using the client socket, and the
    // descriptors are closed only once they have ended, so neither ever uses a number that
    // a later open has reused.
    const int nClient = m_ClientSocket;
    if (nClient != -1)
        shutdown(nClient, SHUT_RDWR);
    SignalWriter();
    const auto bWorkersEnded = [] { return m_bSocketThreadReadExited.load() && m_bSocketThreadWriteExited.load(); };
    for (int nAttempt = 1; nAttempt <= WORKER_WAIT_ATTEMPTS; ++nAttempt)
    {
        if (IsSocketClassReadyToBeClosed(true))
            break;
        std::printf("SocketThreadMain(%u) Waiting on Worker Thread to Shutdown. %d of %d... (T:%1lu)\n",
                    static_cast<unsigned>(__LINE__), nAttempt, WORKER_WAIT_ATTEMPTS, TickStamp());
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(DesignWait(WORKER_WAIT_MS));
        while (!bWorkersEnded() && Clock::now() < end)
            Sleep(5);
    }
    for (std::atomic<int>* pSocket : {&m_ClientSocket, &m_ListenSocket})
    {
        const int nSocket = pSocket->exchange(-1);
        if (nSocket != -1)
            close(nSocket);
    }
    Sleep(DesignWait(LINUX_SOCKET_CLASS_EXIT_PAUSE_MS));
    m_bSocketThreadMainExited = true;
}

void SocketClass::SocketThreadMain()
{
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketClass::SocketThreadMain");
    MARK_POSITION(m_bSocketThreadMain_Position);
    CreateAndCloseEventHandles(false);
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketClass::m_SocketType = %s", m_SocketType.c_str());
    if (!CreateListeningSocket())
    {
        std::printf("SocketThreadMain(%u): Exiting.. (T:%1lu)\n", static_cast<unsigned>(__LINE__), TickStamp());
        m_bSocketThreadMainExited = true;
        return;
    }
    // The listening socket lasts as long as the thread: a lane that connects while another
    // is served, or while a gone one is cleared away, waits in its backlog, never accepted
    // by a socket about to close.
    if (BindAndListen())
    {
        for (;;)
        {
            MARK_POSITION(m_bSocketThreadMain_Position);
            AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Waiting for a client to connect...", m_SocketType.c_str());
            if (!WaitForClient())
            {
                std::printf("SocketThreadMain(%u): Exiting.. (T:%1lu)\n", static_cast<unsigned>(__LINE__), TickStamp());
                m_bSocketThreadMainExited = true;
                return;
            }
            AcceptClient();
            if (ShutdownRequested())
                PrintProgressLine("SocketThreadMain", __LINE__, "Break Out of Loop, Shutting Down...");
            else
                AnnounceClient();
            if (ShutdownRequested())
            {
                PrintProgressLine("SocketThreadMain", __LINE__, "Shutdown Break Loop..");
                break;
            }
            m_bSocketReady = true;
            if (WatchConnection())
                break;
            AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s: *** PROCESSSING RECONNECT on ERROR ***", m_SocketType.c_str());
            CloseFailedConnection();
        }
    }
    EndConnectionThread();
}

int SocketClass::TakeClientSocket(std::atomic<int>& inUse, int& nConnection)
{
    nConnection = m_nConnectionNumber;
    const int nSocket = m_ClientSocket;
    if (nSocket == -1)
        return -1;
    // Marked before it is looked at again: the connection thread closes a descriptor only
    // once no worker marks it, so a worker never uses a number a later accept reused.
    inUse = nSocket;
    if (m_ClientSocket == nSocket && m_nConnectionNumber == nConnection)
        return nSocket;
    inUse = -1;
    return -1;
}

void SocketClass::CloseFailedConnection()
{
    const int nConnection = m_nConnectionNumber;
    const int nSocket = m_ClientSocket.exchange(-1);
    if (nSocket != -1)
    {
        AppLog(LogImportant, SOURCE_NAME, __LINE__, "CreateAndCloseEventHandles(%s): Shutting Down Socket", m_SocketType.c_str());
        // The shutdown ends a worker's wait on the socket at once.
        if (shutdown(nSocket, SHUT_RDWR) != 0)
            AppLog(LogImportant, SOURCE_NAME, __LINE__, "Last Error on Socket Shutdown(2): %ld", static_cast<long>(errno));
        SignalWriter();
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(DesignWait(WORKER_WAIT_MS) * WORKER_WAIT_ATTEMPTS);
        while ((m_nReaderSocket == nSocket || m_nWriterSocket == nSocket) && Clock::now() < end)
            Sleep(1);
        AppLog(LogImportant, SOURCE_NAME, __LINE__, "CreateAndCloseEventHandles(%s): Closing Socket", m_SocketType.c_str());
        close(nSocket);
    }
    // What waited for that lane goes with it; notes and dispense outcomes wait for the next,
    // and so do the notes it was sent and did not book.
    DropRepliesForConnection(nConnection);
    SendUnacknowledgedNotesAgain(nConnection);
    if (m_laneGone)
        m_laneGone(nConnection);
    // The threads' heaps keep what a lane's flood of requests made them take, freed or not:
    // it goes back to the system with the lane (and again once the control has handled what
    // the lane left queued).
    malloc_trim(0);
    m_bLaneGone = true;
}

void SocketClass::ReportSocketCallFailure(const char* szCall, int nError, const zelkString& strOtherError)
{
    if (nError == ENOTSOCK)
    {
        AppLog(LogError, SOURCE_NAME, __LINE__,
               "%s:Network Error ENOTSOCK ( Socket operation on non-socket ) on call to %s(): %lu.", m_SocketType.c_str(),
               szCall, 88ul);
    }
    else if (nError == ENOTCONN)
    {
        AppLog(LogError, SOURCE_NAME, __LINE__,
               "%s:Network Error ENOTCONN ( Transport endpoint is not connected )on call to %s(): %lu.",
               m_SocketType.c_str(), szCall, 107ul);
    }
    else
    {
        LogAndRecordFailure(SOURCE_NAME, __LINE__, "%s", strOtherError.c_str());
    }
}

void SocketClass::ReportReadFailure(int nResult, int nConnection)
{
    // Marks this connection only: a later client is never dropped for it.
    m_nFailedConnection = nConnection;
    if (nResult == 0)
    {
        // The lane closed its side: a normal end of the connection.
        AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:The Lane Closed the Connection", m_SocketType.c_str());
        return;
    }
    const unsigned long nError = GetLastError();
    zelkString strOtherError;
    strOtherError.Format("%s:Socket read error on Recv():Br=%d  GLE(%lu).", m_SocketType.c_str(), nResult, nError);
    ReportSocketCallFailure("recv", static_cast<int>(nError), strOtherError);
}

void SocketClass::ReportSendFailure()
{
    const unsigned long nError = GetLastError();
    zelkString strOtherError;
    strOtherError.Format("%s:Socket read error on send():  GLE(%lu).", m_SocketType.c_str(), nError);
    ReportSocketCallFailure("send", static_cast<int>(nError), strOtherError);
}

bool SocketClass::ReadFromClient(int nSocket, int nConnection)
{
    if (nConnection != m_nReceiveConnection)
    {
        // Bytes of an earlier connection's incomplete frame never join the new one's.
        m_nReceiveBytesKept = 0;
        m_nReceiveConnection = nConnection;
    }
    // The read waits in short polls, so that it sees the shut-down request.
    const int nReady = PollSocket(nSocket, POLLIN, SHUTDOWN_POLL_MS);
    if (nReady == 0 || ShutdownRequested())
        return false;
    MARK_POSITION(m_bSocketThreadRead_Position);
    errno = 0;
    const ssize_t nRead = nReady < 0 ? -1
                                     : recv(nSocket, m_ReceiveBuffer + m_nReceiveBytesKept,
                                            static_cast<size_t>(SOCKET_BUFFER_SIZE - m_nReceiveBytesKept), MSG_DONTWAIT);
    if (nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return false;
    if (nRead <= 0)
    {
        ReportReadFailure(static_cast<int>(nRead), nConnection);
        m_nReceiveBytesKept = 0;
    }
    AppLog(LogFine, SOURCE_NAME, __LINE__, "@@@@@@@@@@@ %s:SocketThreadMain_Read recv() Returned %d on Socket = %d",
           m_SocketType.c_str(), static_cast<int>(nRead), nSocket);
    if (nRead > 0)
    {
        int nCount = m_nReceiveBytesKept + static_cast<int>(nRead);
        if (!ProcessDataReceivedFromTheSocket(nCount))
            LogAndRecordFailure(SOURCE_NAME, __LINE__, "%s:Error Processing Input Socket Data", m_SocketType.c_str());
    }
    return nRead <= 0;
}

bool SocketClass::GetUsableClient(const char* szThread, int& nConnection, int& nSocket, std::atomic<int>* pInUse)
{
    if (!m_bSocketReady)
    {
        AppLog(LogFine, SOURCE_NAME, __LINE__, "%s(%s): Waiting for Socket Ready", szThread, m_SocketType.c_str());
        WaitUnlessShutdown(DesignWait(SOCKET_READY_WAIT_MS), [this] { return m_bSocketReady.load(); });
        return false;
    }
    if (pInUse != nullptr)
    {
        nSocket = TakeClientSocket(*pInUse, nConnection);
    }
    else
    {
        nConnection = m_nConnectionNumber;
        nSocket = m_ClientSocket;
    }
    if (nSocket == -1 || nConnection == m_nFailedConnection)
    {
        if (pInUse != nullptr)
            *pInUse = -1;
        AppLog(LogFine, SOURCE_NAME, __LINE__, "%s(%s): Waiting for Socket to become ready", szThread,
               m_SocketType.c_str());
        const int nWaitedOn = nConnection;
        WaitUnlessShutdown(DesignWait(CLIENT_SOCKET_WAIT_MS),
                           [this, nWaitedOn] { return m_nConnectionNumber.load() != nWaitedOn; });
        return false;
    }
    return true;
}

void SocketClass::SocketThreadMain_Read()
{
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketClass::SocketThreadMain_Read: (%s), BufSize:%u",
           m_SocketType.c_str(), static_cast<unsigned>(SOCKET_BUFFER_SIZE));
    bool bFirstRead = true;
    while (!ShutdownRequested())
    {
        MARK_POSITION(m_bSocketThreadRead_Position);
        int nConnection = 0;
        int nSocket = -1;
        if (!GetUsableClient("SocketThreadMain_Read", nConnection, nSocket, &m_nReaderSocket))
            continue;
        if (bFirstRead)
        {
            AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Calling Socket recv() on Socket = %d", m_SocketType.c_str(),
                   nSocket);
            bFirstRead = false;
        }
        const bool bFailed = ReadFromClient(nSocket, nConnection);
        m_nReaderSocket = -1;
        // The next lane's first frames are read at once.
        if (bFailed)
            WaitUnlessShutdown(DesignWait(READ_FAILURE_PAUSE_MS),
                               [this, nConnection] { return m_nConnectionNumber.load() != nConnection; });
    }
    AppLog(LogImportant, SOURCE_NAME, __LINE__, "Exiting SocketThreadMain_Read() thread.");
    std::printf("SocketThreadMain_Read(%u): Exiting...  (T:%1lu)\n", static_cast<unsigned>(__LINE__), TickStamp());
    m_bSocketThreadReadExited = true;
}

bool SocketClass::WaitForOutgoingData()
{
    LockMutex(&m_Server_WriteToSocketEvent_lock, "m_Server_WriteToSocketEvent_lock");
    const timespec tsDeadline = MonotonicDeadlineAfter(DesignWait(WRITE_EVENT_WAIT_MS));
    AppLog(LogFine, SOURCE_NAME, __LINE__, "%s:SocketThreadMain_Write:Calling pthread_cond_timedwait(): Line = %lu",
           m_SocketType.c_str(), static_cast<unsigned long>(__LINE__));
    // The queue's size is the predicate: a text queued before the wait, or while the
    // writer was busy, is never left waiting for another signal.
    int nResult = 0;
    while (m_nWriteQueueCount == 0 && !ShutdownRequested())
    {
        timespec tsSlice = MonotonicDeadlineAfter(SHUTDOWN_POLL_MS);
        if (Before(tsDeadline, tsSlice))
            tsSlice = tsDeadline;
        nResult = pthread_cond_timedwait(&m_Server_WriteToSocketEvent_cond, &m_Server_WriteToSocketEvent_lock, &tsSlice);
        if (nResult == ETIMEDOUT && Before(MonotonicDeadlineAfter(0), tsDeadline))
            nResult = 0;
        else if (nResult != 0)
            break;
    }
    const int nQueued = m_nWriteQueueCount;
    AppLog(LogFine, SOURCE_NAME, __LINE__,
           "%s:SocketThreadMain_Write:Returned from pthread_cond_timedwait(): Returned :%d Line = %lu",
           m_SocketType.c_str(), nResult, static_cast<unsigned long>(__LINE__));
    if (nResult == ETIMEDOUT)
    {
        AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketThreadMain_Write Wait on Message : WAIT_TIMEOUT : Packet Count = %d",
               nQueued);
    }
    else if (nResult == 0)
    {
        AppLog(LogNormal, SOURCE_NAME, __LINE__,
               "SocketThreadMain_Write Wait on Message  : WAIT_OBJECT_0 : Packet Count = %d", nQueued);
    }
    else
    {
        LogAndRecordFailure(SOURCE_NAME, __LINE__,
                            "pthread_cond_timedwait(m_BnrInterfaceEvent_cond): %d UNKNOWN Response  : Packet Count = %d",
                            nResult, nQueued);
    }
    UnlockMutex(&m_Server_WriteToSocketEvent_lock, "m_Server_WriteToSocketEvent_lock");
    if (nResult == ETIMEDOUT)
        AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketThreadMain_Write(%s): Timeout", m_SocketType.c_str());
    return nResult == 0 && nQueued > 0;
}

bool SocketClass::SendFrame(int nSocket, SocketPacket& packet)
{
    const int nTextLength = static_cast<int>(packet.pText->size());
    const int nFrameLength = nTextLength + FRAME_HEADER_SIZE;
    char szHeader[16];
    std::snprintf(szHeader, sizeof(szHeader), "%05d", nTextLength);
    std::memcpy(m_SendBuffer, szHeader, FRAME_HEADER_SIZE);
    std::memcpy(m_SendBuffer + FRAME_HEADER_SIZE, packet.pText->data(), static_cast<size_t>(nTextLength));
    AppLog(LogFinest, SOURCE_NAME, __LINE__, "%s:Sending Packet '%s%s'", m_SocketType.c_str(), szHeader,
           packet.pText->c_str());
    AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:Sending Packet Size NC=%d, T=%d", m_SocketType.c_str(), nFrameLength,
           nFrameLength);

    const int nConnection = m_nConnectionNumber;
    int nSent = 0;
    while (nSent < nFrameLength)
    {
        MARK_POSITION(m_bSocketThreadWrite_Position);
        // Never SIGPIPE: a lane that has gone is a failed send, not the end of the process.
        const ssize_t nResult = send(nSocket, m_SendBuffer + nSent, static_cast<size_t>(nFrameLength - nSent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nResult > 0)
        {
            // A short send goes on with the rest.
            nSent += static_cast<int>(nResult);
            continue;
        }
        if (nResult < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            // The lane is not reading: wait, as long as this connection lasts.
            if (ShutdownRequested() || m_nConnectionNumber != nConnection || m_nFailedConnection == nConnection)
            {
                errno = ENOTCONN;
                ReportSendFailure();
                break;
            }
            PollSocket(nSocket, POLLOUT, SHUTDOWN_POLL_MS);
            continue;
        }
        ReportSendFailure();
        break;
    }
    AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:Send() Completed, Sent %d, Written %d", m_SocketType.c_str(),
           nFrameLength, nSent);
    return nSent == nFrameLength;
}

bool SocketClass::LaneHasGone(int nSocket, int nConnection, bool bAfterSend)
{
    // Before a send: the connection already failed, or the lane closed its end (it never
    // closes one direction alone) or reset it. After a whole send only a reset counts, the
    // answer of a closed socket to the frame; a lane that read the frame and then closed
    // has it.
    pollfd entry;
    entry.fd = nSocket;
    entry.events = bAfterSend ? 0 : POLLRDHUP;
    entry.revents = 0;
    const short nGoneEvents = bAfterSend ? (POLLERR | POLLHUP) : (POLLRDHUP | POLLERR | POLLHUP | POLLNVAL);
    const bool bGone = (!bAfterSend && m_nFailedConnection == nConnection) ||
                       (poll(&entry, 1, 0) > 0 && (entry.revents & nGoneEvents) != 0);
    if (!bGone)
        return false;
    // The read thread still takes what the lane sent before it went, then fails the
    // connection as usual.
    AppLog(LogImportant, SOURCE_NAME, __LINE__, "%s:The Lane has Gone %s the Send, the Packet counts as Not Sent",
           m_SocketType.c_str(), bAfterSend ? "during" : "before");
    return true;
}

void SocketClass::SendQueuedPackets()
{
    using NoteRecyclerProtocol::OutgoingKind;
    for (;;)
    {
        if (ShutdownRequested())
            return;
        int nConnection = 0;
        const int nSocket = TakeClientSocket(m_nWriterSocket, nConnection);
        // Released whatever way this pass ends.
        struct Release
        {
            std::atomic<int>& inUse;
            ~Release() { inUse = -1; }
        } release{m_nWriterSocket};
        if (nSocket == -1)
            return;
        SocketPacket packet;
        if (!GetNextOutgoingDataPacket(&packet))
        {
            AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:No More Data in the Outgoing Socket Queue", m_SocketType.c_str());
            return;
        }
        AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:Data Read from Outgoing Socket Queue = '%s'", m_SocketType.c_str(),
               packet.pText->c_str());
        const bool bMoney = packet.eKind == OutgoingKind::Money;
        if (!bMoney && packet.nConnection != nConnection)
        {
            LogDroppedPacket(packet, "its Lane has Gone");
            continue;
        }
        // Kept before it goes out: the lane's word on it may come before this thread sees
        // its send end.
        const bool bKept = bMoney && !packet.strNoteId.empty();
        if (bKept)
            KeepSentNote(packet, nConnection);
        // A send into a connection the lane has closed still succeeds here, and the lane's
        // side throws the bytes away: the frame goes out only while the lane is there, and
        // counts as sent only when the lane did not reset the connection on it.
        if (LaneHasGone(nSocket, nConnection, false) || !SendFrame(nSocket, packet) || LaneHasGone(nSocket, nConnection, true))
        {
            if (!bMoney)
            {
                LogDroppedPacket(packet, "its Lane has Gone");
                continue;
            }
            // A lane that booked it and then went needs it no more.
            if (bKept && !ForgetSentNote(packet.strNoteId))
                continue;
            // The frame goes out whole to the next client.
            ReturnPacketToQueueHead(packet);
            m_nWriterSocket = -1;
            WaitUnlessShutdown(DesignWait(CLIENT_SOCKET_WAIT_MS),
                               [this, nConnection] { return m_nConnectionNumber.load() != nConnection; });
            return;
        }
        NoteFrameSent(packet, nConnection);
    }
}

void SocketClass::SocketThreadMain_Write()
{
    AppLog(LogNormal, SOURCE_NAME, __LINE__, "SocketClass::SocketThreadMain_Write");
    bool bFirstWait = true;
    while (!ShutdownRequested())
    {
        MARK_POSITION(m_bSocketThreadWrite_Position);
        int nConnection = 0;
        int nSocket = -1;
        if (!GetUsableClient("SocketThreadMain_Write", nConnection, nSocket))
            continue;
        if (bFirstWait)
        {
            AppLog(LogNormal, SOURCE_NAME, __LINE__, "%s:SocketThreadMain_Write: Wait for write event on Socket = %d",
                   m_SocketType.c_str(), nSocket);
            bFirstWait = false;
        }
        if (WaitForOutgoingData())
            SendQueuedPackets();
    }
    std::printf("SocketThreadMain_Write(%u): Exiting... (T:%1lu)\n", static_cast<unsigned>(__LINE__), TickStamp());
    m_bSocketThreadWriteExited = true;
}
