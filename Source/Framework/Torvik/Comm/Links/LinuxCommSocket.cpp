// LinuxCommSocket: host lookup, connecting and listening, the accept and monitor threads,
// reading, writing and closing.
#include "LinuxCommSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CaptureSupport.h"
#include "CommParametersType.h"
#include "CommThread.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "TorvikFactoryLease.h"

namespace
{

void CloseFd(int& fd)
{
    CommDescriptorMonitor::CloseFd(fd);
}

zelkString LinuxCommSocketTimeStamp()
{
    return SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
}

// The address is expected in network byte order, as m_hostnm holds it. The zeroed buffer yields an
// empty string should the conversion fail.
zelkString DottedAddress(std::uint32_t nAddress)
{
    char szAddress[INET_ADDRSTRLEN] = {0};
    in_addr address;
    address.s_addr = nAddress;
    ::inet_ntop(AF_INET, &address, szAddress, sizeof(szAddress));
    return szAddress;
}

} // namespace

// Only stores the parameters; no name is looked up and no socket opened yet. Without parameters it
// is a client with port 0 and an empty host name, which LookupHostInformation later turns into
// "localhost".
LinuxCommSocket::LinuxCommSocket(CommParametersType* pParams)
    : m_nNumberServerConnectionsAllowed(1), m_acceptWakeFds{-1, -1}, m_socket(-1), m_bIsConnected(false),
      m_bReadPending(false), m_bCommError(false), m_monitor(m_bIsConnected, m_bReadPending, &m_bCommError),
      m_bCommThreadWatches(false), m_bConnectRefused(false), m_hReadEvent(nullptr), m_hostnm(0),
      m_port(0), m_bIsServer(false), m_bIsInitialized(false), m_bServerIsListening(false), m_listener(-1),
      m_hAcceptEvent(nullptr), m_hWriteEvent(nullptr), m_bReadCompleted(false), m_bWritePending(false),
      m_bWritesWait(true), m_bWriteCompleted(false), m_dwBytesRead(0), m_dwBytesWritten(0), m_pReadBuffer(BUFFER_SIZE, 0),
      m_dwWritePacketSize(0), m_maxBytesForNextRead(BUFFER_SIZE), m_szLastError{}
{
    {
        // The inner block gives the factory lease back as soon as the capture object is made.
        TorvikFactoryLease factory("TorvikFactory");
        if (factory.get() != nullptr)
            m_pCaptureSupport.reset(factory->CreateNewCaptureSupport(true));
    }
    if (m_pCaptureSupport != nullptr)
    {
        m_pCaptureSupport->SetSubSystemName("GenericCommThread");
        m_pCaptureSupport->SetClassName("LinuxCommSocket");
        m_pCaptureSupport->SetUniqueName("LinuxCommSocket");
    }
    if (pParams != nullptr)
    {
        m_port = static_cast<std::uint16_t>(pParams->GetPort());
        m_strHostName = pParams->GetHostName();
        m_bIsServer = pParams->GetMode().Value() == CommModeType::SERVER;
    }
}

LinuxCommSocket::~LinuxCommSocket()
{
    // An exception leaving a destructor would end the program, so a failure to close is swallowed.
    try
    {
        CloseConnection();
    }
    catch (const CommException&)
    {
    }
    if (m_bIsServer)
    {
        // CloseConnection leaves the listening socket open for the next connection, so a server
        // closes it here, after its accept thread has ended.
        ServerStopListening();
        CloseFd(m_listener);
    }
    // Holds a connection that was accepted but never taken over by ServerAcceptNewConnection.
    CloseFd(m_ServerListener.socket);
}

void LinuxCommSocket::Log(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    Capture(CaptureLevelType::CAPTURE_LEVEL_WARNING, szFormat, args);
    va_end(args);
}

// Same as Log but at the normal level, for events that are no trouble, such as the peer's orderly
// close.
void LinuxCommSocket::Note(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    Capture(CaptureLevelType::CAPTURE_LEVEL_NORMAL, szFormat, args);
    va_end(args);
}

void LinuxCommSocket::Capture(int nLevel, const char* szFormat, va_list& args)
{
    if (m_pCaptureSupport == nullptr)
        return;
    zelkString strText;
    // The text is formatted here and then passed on through "%s", so a percent sign in a host name
    // or error text is not read as a format again.
    strText.FormatWithArgumentList(szFormat, args);
    m_pCaptureSupport->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, __LINE__, "%s",
                                  strText.c_str());
}

zelkString LinuxCommSocket::LinkName() const
{
    return m_strLinkName.empty() ? zelkString("LinuxCommSocket") : m_strLinkName;
}

// ---- Simple slots ----

void LinuxCommSocket::SetParentThread(CommThread* pParent)
{
    // Keeps the name alone and not the pointer, so the socket does not depend on how long the
    // parent lives.
    m_strLinkName = pParent != nullptr ? pParent->GetUniqueName() : zelkString();
}

bool LinuxCommSocket::IsClient()
{
    return !m_bIsServer;
}

bool LinuxCommSocket::IsServer()
{
    return m_bIsServer;
}

// The port number doubles as the connection's id, so two links on one port share it.
int LinuxCommSocket::GetConnectionId()
{
    return m_port;
}

zelkString LinuxCommSocket::GetCommID()
{
    zelkString strId;
    strId.Format("port %d", static_cast<int>(m_port));
    return strId;
}

bool LinuxCommSocket::GetListenAddress(zelkString& strHost, int& nPort)
{
    // The configured name, which may be empty until the first lookup has put "localhost" in its
    // place.
    strHost = m_strHostName;
    nPort = static_cast<int>(m_port);
    return true;
}

void LinuxCommSocket::CancelIo()
{
}

void LinuxCommSocket::ResumeIo()
{
}

void LinuxCommSocket::SetCOMMEventHandle(HANDLE)
{
}

void LinuxCommSocket::StartWaitCommEvent()
{
}

// The socket signals no line events: the comm event only comes from a posting thread that
// left part of a frame, which the comm thread now writes.
LONG LinuxCommSocket::ProcessCommEvent()
{
    return m_bWritePending ? 3 : 0;
}

bool LinuxCommSocket::IsConnected()
{
    return m_bIsConnected.load();
}

bool LinuxCommSocket::IsServerListening()
{
    return m_bServerIsListening;
}

void LinuxCommSocket::SetReadEventHandle(HANDLE hEvent)
{
    m_hReadEvent = hEvent;
}

void LinuxCommSocket::SetWriteEventHandle(HANDLE hEvent)
{
    m_hWriteEvent = hEvent;
}

void LinuxCommSocket::SetAcceptEventHandle(HANDLE hEvent)
{
    m_hAcceptEvent = hEvent;
}

// A write that would have blocked is resumed from its first unsent byte by the next
// attempt; only a completed write waits for its results to be taken.
bool LinuxCommSocket::IsOkToStartNextWrite()
{
    return !m_bWriteCompleted;
}

bool LinuxCommSocket::IsWritePending()
{
    return m_bWritePending;
}

bool LinuxCommSocket::IsOkToStartNextRead()
{
    // There is no need to refuse: ReceiveInto returns 0 bytes as long as no arrival is flagged.
    return true;
}

bool LinuxCommSocket::IsReadPending()
{
    return m_bReadPending.load();
}

// Starts no transfer; it only limits the next GetLastReadResults. The limit is held to the
// buffer's size, so the receive can't run past its end.
void LinuxCommSocket::StartNextRead(int nMaxBytesToRead)
{
    const int nBuffer = static_cast<int>(m_pReadBuffer.size());
    m_maxBytesForNextRead = nMaxBytesToRead < nBuffer ? nMaxBytesToRead : nBuffer;
}

// Has to come before connecting or listening, both of which throw while this flag is unset.
void LinuxCommSocket::Start()
{
    m_bIsInitialized = true;
}

// Takes effect when the next connection begins: BeginConnection then starts the monitor without a
// thread of its own, and the comm thread waits on GetWatchedDescriptor and reports through
// DescriptorReady.
bool LinuxCommSocket::WatchDescriptorInCommThread()
{
    m_bCommThreadWatches = true;
    return true;
}

int LinuxCommSocket::GetWatchedDescriptor()
{
    return m_monitor.WatchedDescriptor();
}

void LinuxCommSocket::DescriptorReady(bool bReadable, bool bException)
{
    m_monitor.Ready(bReadable, bException);
}

// With false, a send into a full socket returns at once with EAGAIN; with true it waits up to the
// send time-out that BeginConnection sets.
void LinuxCommSocket::SetWritesWait(bool bWait)
{
    m_bWritesWait = bWait;
}

bool LinuxCommSocket::WritesWithoutWaiting()
{
    return true;
}

void LinuxCommSocket::ResetReadPending()
{
    // Cleared before the wake, so that the woken monitor finds the flag already down.
    m_bReadPending.store(false);
    m_monitor.Wake();
}

SocketListenerType* LinuxCommSocket::GetServerListener()
{
    return &m_ServerListener;
}

// The text lives in a member buffer and is overwritten by the next lookup, so it must be used or
// copied before then.
const char* LinuxCommSocket::LookupLinuxErrorStr(const char* szFunction, int nError)
{
    char szSystem[128] = {0};
    // The GNU strerror_r may return a fixed string and leave szSystem untouched, so the returned
    // pointer is used and not the buffer.
    const char* szText = ::strerror_r(nError, szSystem, sizeof(szSystem));
    std::snprintf(m_szLastError, sizeof(m_szLastError), "%s: %d - %s", szFunction, nError, szText);
    return m_szLastError;
}

// Resolver errors have numbers of their own, apart from errno, and need hstrerror for their text.
const char* LinuxCommSocket::HLookupLinuxErrorStr(const char* szFunction, int nError)
{
    std::snprintf(m_szLastError, sizeof(m_szLastError), "%s: %d - %s", szFunction, nError, ::hstrerror(nError));
    return m_szLastError;
}

int LinuxCommSocket::SocketGetLastError()
{
    return errno;
}

void LinuxCommSocket::SetCaptureName(const char* szName)
{
    if (m_pCaptureSupport == nullptr || szName == nullptr)
        return;
    m_pCaptureSupport->SetSubSystemName("GenericCommThread");
    // "LinuxCommSocket" stays as it is; any other name, say "Lane", gives the class name
    // "LinuxCommSocket.Lane".
    const zelkString strClass = zelkString("LinuxCommSocket") == szName ? zelkString("LinuxCommSocket")
                                                                          : zelkString(zelkString("LinuxCommSocket.") + szName);
    m_pCaptureSupport->SetClassName(strClass.c_str());
    m_pCaptureSupport->SetUniqueName(szName);
}

// ---- Host lookup and connecting ----

bool LinuxCommSocket::LookupHostInformation(zelkString& strError, int& nError)
{
    if (m_hostnm != 0)
        return true;
    if (m_strHostName.empty())
        m_strHostName = "localhost";
    std::vector<char> vWork(1024);
    hostent host;
    hostent* pResult = nullptr;
    int nHostError = 0;
    int nResult;
    // ERANGE means the work buffer was too small for the answer, so it doubles, 1024 to 2048 and
    // on, until the answer fits.
    while ((nResult = ::gethostbyname_r(m_strHostName.c_str(), &host, vWork.data(), vWork.size(), &pResult,
                                        &nHostError)) == ERANGE)
        vWork.resize(vWork.size() * 2);
    // Only an IPv4 answer with at least one address will do, because just the four bytes of the
    // first one are copied below.
    if (nResult != 0 || pResult == nullptr || pResult->h_addrtype != AF_INET || pResult->h_addr_list[0] == nullptr)
    {
        // The call may succeed and still bring nothing usable; the caller then gets a
        // host-not-found code in place of 0.
        if (nHostError == 0)
            nHostError = HOST_NOT_FOUND;
        nError = nHostError;
        strError = HLookupLinuxErrorStr("gethostbyname()", nHostError);
        Log("[%s] Cannot get host %s by name %s", GetCommID().c_str(), m_strHostName.c_str(), strError.c_str());
        return false;
    }
    // Copied out while vWork still exists, as the result points into it. The bytes are already in
    // network order and go into sin_addr without conversion.
    std::memcpy(&m_hostnm, pResult->h_addr_list[0], sizeof(m_hostnm));
    Log("[%s] Host retrieved %s, hostnm->h_addr=%s", GetCommID().c_str(), m_strHostName.c_str(),
        DottedAddress(m_hostnm).c_str());
    return true;
}

void LinuxCommSocket::SetKeepAlive(int fd)
{
    // Probing starts after 60 idle seconds and repeats every 15; after two unanswered probes the
    // connection counts as dead, so a silent peer is noticed in about 90 seconds.
    const int nOn = 1, nCount = 2, nIdle = 60, nInterval = 15;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &nOn, sizeof(nOn));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &nCount, sizeof(nCount));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &nIdle, sizeof(nIdle));
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &nInterval, sizeof(nInterval));
}

// Connects with a time limit by making the socket non-blocking for the attempt and waiting in
// poll. Gives 0 or an errno value, restores the old flags so that later sends and receives may
// block again, and leaves closing fd to the caller.
int LinuxCommSocket::ConnectWithin(int fd, const sockaddr_in& address, int nTimeoutMs)
{
    const int nFlags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, nFlags | O_NONBLOCK);
    int nError = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        nError = errno;
        // An interrupted connect goes on in the background just as one in progress does, so both
        // are waited for and connect is not called again.
        if (nError == EINPROGRESS || nError == EINTR)
        {
            pollfd poller{fd, POLLOUT, 0};
            int nReady;
            do
                nReady = ::poll(&poller, 1, nTimeoutMs);
            while (nReady < 0 && errno == EINTR);
            // Being writable says only that the attempt has ended. Whether it succeeded is in
            // SO_ERROR, which is 0 for a connection made.
            socklen_t nLength = sizeof(nError);
            if (nReady == 0)
                nError = ETIMEDOUT;
            else if (nReady < 0)
                nError = errno;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &nError, &nLength) != 0)
                nError = errno;
        }
    }
    ::fcntl(fd, F_SETFL, nFlags);
    return nError;
}

// A failed lookup or connect returns false with its reason in strConnectionFailure, while a
// missing Start or a socket that can't be created throws. An existing connection is left as it is
// and counts as success.
bool LinuxCommSocket::ClientConnectToServer(zelkString& strConnectionFailure)
{
    if (!m_bIsInitialized)
        throw CommException("Linux sockets failed to initialize.", 0);
    if (m_bIsConnected.load())
        return true;
    m_bConnectRefused = false;
    zelkString strError;
    int nError = 0;
    if (!LookupHostInformation(strError, nError))
    {
        strConnectionFailure = zelkString("LookupHostInformation(): ") + strError;
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
    {
        const int nSocketError = errno;
        CloseConnection();
        throw CommException(LookupLinuxErrorStr("socket()", nSocketError), nSocketError);
    }
    SetKeepAlive(fd);
    Log("[%s] Client Socket to %s attempting connection at %s.", GetCommID().c_str(), DottedAddress(m_hostnm).c_str(),
        LinuxCommSocketTimeStamp().c_str());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = m_hostnm;
    // fd is a local until the attempt succeeds; only BeginConnection makes it the object's socket.
    const int nConnectError = ConnectWithin(fd, address, CommThread::GetConnectionWait());
    if (nConnectError != 0)
    {
        // Remembered for WasConnectRefused, so that a caller can tell a host that answered with a
        // refusal from one that did not answer in time.
        m_bConnectRefused = nConnectError == ECONNREFUSED;
        ::close(fd);
        // Resets the object's state but does not know fd, which is why fd was closed by itself
        // just before.
        CloseConnection();
        strConnectionFailure = LookupLinuxErrorStr("connect()", nConnectError);
        return false;
    }
    Log("[%s] Client Socket  connected at %s.", GetCommID().c_str(), LinuxCommSocketTimeStamp().c_str());
    BeginConnection(fd);
    return true;
}

bool LinuxCommSocket::WasConnectRefused()
{
    return m_bConnectRefused;
}

// fd becomes the connection: owner, send time-out, the pipe and the monitor thread.
void LinuxCommSocket::BeginConnection(int fd)
{
    m_socket = fd;
    ::fcntl(fd, F_SETOWN, ::getpid());
    // The lane's messages are small requests and replies: a frame must not wait for the
    // peer's delayed acknowledgement of the one before.
    const int nNoDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof(nNoDelay));
    const int nWait = CommThread::GetConnectionWait();
    // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 us. A
    // blocking send that runs out of this time fails with EAGAIN, which StartNextWrite treats as a
    // frame to go on with.
    timeval sendTimeout{nWait / 1000, (nWait % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    // The old monitor shares the flags reset below, so it has to end first or it could raise them
    // again for the new connection.
    m_monitor.Stop();
    // A new connection starts with no read or write outstanding.
    m_bReadPending.store(false);
    m_bCommError.store(false);
    m_bWritePending = false;
    m_bWriteCompleted = false;
    // Set before the monitor starts, because the monitor works on this very flag.
    m_bIsConnected.store(true);
    m_monitor.Start(m_socket, m_hReadEvent, !m_bCommThreadWatches);
}

// ---- Listening and accepting ----

void LinuxCommSocket::ServerListenForConnections()
{
    if (!m_bIsInitialized)
        throw CommException("Linux sockets failed to initialize.", 0);
    // CloseConnection clears this flag, so after each connection the next call gets past here and
    // starts a new accept thread.
    if (m_bServerIsListening)
        return;
    zelkString strError;
    int nError = 0;
    if (!LookupHostInformation(strError, nError))
        throw CommException(zelkString("LookupHostInformation(): ") + strError, nError);
    // The listening socket outlives single connections. It is made, bound and set listening once,
    // and later rounds skip to starting the accept thread.
    if (m_listener < 0)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (m_listener < 0)
        {
            const int nSocketError = errno;
            ServerStopListening();
            m_listener = -1;
            throw CommException(LookupLinuxErrorStr("socket()", nSocketError), nSocketError);
        }
        // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
        const int nOn = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        // The address the host name resolves to: loopback for "localhost", every local
        // address only for "0.0.0.0".
        address.sin_addr.s_addr = m_hostnm;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            // Saved before the clean-up, whose own calls may change errno.
            const int nBindError = errno;
            ServerStopListening();
            CloseFd(m_listener);
            throw CommException(LookupLinuxErrorStr("bind()", nBindError), nBindError);
        }
        // Listening here, not in the accept thread: another socket may take the port
        // after the bind, and that failure must reach the comm thread as a failed listen,
        // retried at its pace, not as an accept event answered at once.
        if (::listen(m_listener, m_nNumberServerConnectionsAllowed) != 0)
        {
            const int nListenError = errno;
            ServerStopListening();
            CloseFd(m_listener);
            throw CommException(LookupLinuxErrorStr("listen()", nListenError), nListenError);
        }
        // Accepting never blocks: the accept thread waits in poll, where it can be woken.
        ::fcntl(m_listener, F_SETFL, ::fcntl(m_listener, F_GETFL, 0) | O_NONBLOCK);
    }
    // The accept thread works on m_ServerListener, so the old one must be gone before the record
    // is filled anew.
    StopAcceptThread();
    // A connection accepted earlier but never taken over is closed here, before the record loses
    // its descriptor.
    CloseFd(m_ServerListener.socket);
    // Without a pipe both ends are -1, and the accept thread then polls the listening socket
    // alone.
    if (::pipe2(m_acceptWakeFds, O_CLOEXEC) != 0)
        m_acceptWakeFds[0] = m_acceptWakeFds[1] = -1;
    m_ServerListener.Listener = m_listener;
    m_ServerListener.socket = -1;
    m_ServerListener.Error = 0;
    m_ServerListener.ConnectEvent = m_hAcceptEvent;
    m_ServerListener.server = this;
    m_ServerListener.portNum = GetCommID();
    m_ServerListener.wakeFd = m_acceptWakeFds[0];
    // Comes last, as the thread reads the record from its first step on.
    m_ListenerThread.CreateThread(&LinuxCommSocket::WaitForSocketAccept, &m_ServerListener);
    m_bServerIsListening = true;
}

// Thread function that waits for one connection, leaves its descriptor or the error in the record,
// signals the event and ends. ServerListenForConnections starts a new thread for the next one.
void* LinuxCommSocket::WaitForSocketAccept(void* pArg)
{
    SocketListenerType* pRecord = static_cast<SocketListenerType*>(pArg);
    for (;;)
    {
        pollfd pollers[2] = {{pRecord->Listener, POLLIN, 0}, {pRecord->wakeFd, POLLIN, 0}};
        // Waits without limit; a byte in the wake pipe is what lets StopAcceptThread end the wait
        // early.
        const int nReady = ::poll(pollers, pRecord->wakeFd >= 0 ? 2 : 1, -1);
        if (nReady < 0 && errno == EINTR)
            continue;
        // Woken to end: no connection to report.
        if (nReady > 0 && (pollers[1].revents & POLLIN) != 0)
            return nullptr;
        // The accepted socket does not inherit O_NONBLOCK from the listening one on Linux, so
        // reads and writes on it may block.
        const int fd = ::accept4(pRecord->Listener, nullptr, nullptr, SOCK_CLOEXEC);
        // The peer may have gone between poll and accept, or a signal came; neither is worth
        // reporting, and the thread waits again.
        if (fd < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED))
            continue;
        if (fd < 0)
        {
            pRecord->Error = errno;
            std::printf("[%s] Error accepting connection! Error number %d\n", pRecord->portNum.c_str(), pRecord->Error);
        }
        else
        {
            std::printf("[%s] Server Socket accepted connection \n", pRecord->portNum.c_str());
            // Stored before the event is signalled, so whoever it wakes finds the record filled.
            pRecord->socket = fd;
            SetKeepAlive(fd);
        }
        std::fflush(stdout);
        ThreadBase::SetEvent(pRecord->ConnectEvent);
        return nullptr;
    }
}

void LinuxCommSocket::ServerAcceptNewConnection()
{
    int nStep = 1;
    try
    {
        // Ends the old connection and its state but leaves the newly accepted descriptor in the
        // record untouched.
        CloseConnection();
        if (m_bIsConnected.load())
            return;
        nStep = 2;
        // The accept thread can't throw to the comm thread, so its error travels in the record and
        // is raised here.
        if (m_ServerListener.Error != 0)
            throw CommException("Error Connecting Client Socket", m_ServerListener.Error);
        if (m_ServerListener.socket < 0)
        {
            CloseConnection();
            throw CommException(LookupLinuxErrorStr("accept()", m_ServerListener.Error), m_ServerListener.Error);
        }
        nStep = 4;
        const int fd = m_ServerListener.socket;
        // Ownership moves to the connection. If the record kept the number, the next listen or the
        // destructor would close the live socket.
        m_ServerListener.socket = -1;
        StopAcceptThread();
        nStep = 8;
        BeginConnection(fd);
    }
    catch (const CommException&)
    {
        throw;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::printf("Unhandled exception in ServerAcceptConnection: %d", nStep);
    }
}

// Ends the accept thread but keeps the listening socket open, so a later
// ServerListenForConnections can use it again.
void LinuxCommSocket::ServerStopListening()
{
    m_bServerIsListening = false;
    StopAcceptThread();
}

// Asks the thread to end with a byte in its pipe and kills it only if it does not end in time. It
// may be called with no thread running.
void LinuxCommSocket::StopAcceptThread()
{
    if (m_ListenerThread.IsCreated())
    {
        CommDescriptorMonitor::WriteWakeByte(m_acceptWakeFds[1]);
        if (!m_ListenerThread.WaitThread(THREAD_END_WAIT_MS))
            m_ListenerThread.KillThread(-1);
    }
    // Closed after the thread is gone, since it polls this end until then.
    CloseFd(m_acceptWakeFds[0]);
    CloseFd(m_acceptWakeFds[1]);
}

// ---- Reading ----

void LinuxCommSocket::GetLastReadResults(int& nBytesRead)
{
    // Zero until the receive succeeds, so that GetLastReadData copies no old bytes after an
    // exception.
    m_dwBytesRead = 0;
    ReceiveInto(m_pReadBuffer.data(), m_maxBytesForNextRead, nBytesRead);
    m_dwBytesRead = static_cast<std::uint32_t>(nBytesRead);
}

void LinuxCommSocket::ReadLastInto(void* pBuffer, int nBufferSize, int& nBytesRead)
{
    // Nothing is left for GetLastReadData: these bytes went to the caller's buffer.
    m_dwBytesRead = 0;
    nBytesRead = 0;
    if (pBuffer == nullptr || nBufferSize <= 0)
        return;
    ReceiveInto(static_cast<BYTE*>(pBuffer), nBufferSize, nBytesRead);
    // The bytes are already with the caller and no GetLastReadData will follow, so the monitor is
    // told right away that the read is done.
    if (nBytesRead > 0)
        ResetReadPending();
}

// A count of 0 has two meanings: nothing had arrived, or the peer closed the connection.
// IsConnected tells them apart. Failures throw after the connection is closed.
void LinuxCommSocket::ReceiveInto(BYTE* pBuffer, int nMaxBytes, int& nBytesRead)
{
    nBytesRead = 0;
    // Nothing has arrived (a forced read): receiving would block the comm thread.
    if (!m_bReadPending.load() || m_socket < 0)
        return;
    for (;;)
    {
        // Urgent data end the connection, whatever follows them: tested before receiving,
        // since an urgent byte alone leaves nothing to receive and the receive would wait
        // for normal bytes that may never come.
        if (m_bCommError.load())
        {
            CloseConnection();
            m_bWriteCompleted = true;
            m_bCommError.store(false);
            throw CommException("urgent (out-of-band) data received: the connection is closed", 0);
        }
        const ssize_t n = ::recv(m_socket, pBuffer, static_cast<size_t>(nMaxBytes), 0);
        if (n > 0 && !m_bCommError.load())
        {
            nBytesRead = static_cast<int>(n);
            return;
        }
        // The error flag came up during the receive, so these bytes are not reported; the next
        // round ends the connection at the top of the loop.
        if (n > 0)
            continue;
        if (n == 0)
        {
            // The peer's orderly close ends the connection normally: no error, and the
            // thread hears of it as a connection gone (0 bytes, not connected).
            CloseConnection();
            Note("[%s] %s: the remote side closed the connection.", GetCommID().c_str(), LinkName().c_str());
            return;
        }
        // Kept before logging and closing, which may both change errno.
        const int nError = errno;
        Log("[%s] GetLastReadResults: error on read %d ", GetCommID().c_str(), nError);
        if (nError == EAGAIN || nError == EINTR)
        {
            ZelkQuor::LinuxThreadTools::LinuxSleep(2);
            continue;
        }
        CloseConnection();
        m_bCommError.store(false);
        throw CommException(LookupLinuxErrorStr("recv()", nError), nError);
    }
}

void LinuxCommSocket::GetLastReadData(void* pBuffer, int nBufferSize)
{
    // Never more than was read or than the caller can hold: 500 bytes read into room for 200
    // copies the first 200.
    const int nCopy = static_cast<int>(m_dwBytesRead) < nBufferSize ? static_cast<int>(m_dwBytesRead) : nBufferSize;
    if (pBuffer != nullptr && nCopy > 0)
        std::memcpy(pBuffer, m_pReadBuffer.data(), static_cast<size_t>(nCopy));
    // The read stays flagged as pending from its arrival until here, so the shared buffer is not
    // refilled before its bytes are taken.
    ResetReadPending();
}

// ---- Writing ----

// The frame is sent from the caller's bytes: a write that would block is attempted again
// with the same frame, from its first unsent byte, so no copy of it is kept here.
void LinuxCommSocket::StartNextWrite(const void* pBuffer, int nBytes)
{
    ThreadBase::ResetEvent(m_hWriteEvent);
    if (nBytes < 0 || (nBytes > 0 && pBuffer == nullptr))
        nBytes = 0;
    const BYTE* pFrame = static_cast<const BYTE*>(pBuffer);
    m_dwWritePacketSize = static_cast<std::uint32_t>(nBytes);
    // After an EAGAIN with 400 of 1000 bytes sent, the next call goes on at byte 400, so the
    // caller must pass the same frame. With nothing pending, or a frame shorter than the count
    // already sent, it starts at 0.
    if (!m_bWritePending || m_dwBytesWritten > m_dwWritePacketSize)
        m_dwBytesWritten = 0;
    m_bWritePending = false;
    m_bWriteCompleted = false;
    // MSG_NOSIGNAL turns writing to a closed peer into an EPIPE error; otherwise SIGPIPE would by
    // default end the process.
    const int nSendFlags = m_bWritesWait ? MSG_NOSIGNAL : MSG_NOSIGNAL | MSG_DONTWAIT;
    while (m_dwBytesWritten < m_dwWritePacketSize)
    {
        const ssize_t n = ::send(m_socket, pFrame + m_dwBytesWritten, m_dwWritePacketSize - m_dwBytesWritten, nSendFlags);
        // send may take just a part of the frame, and the loop goes on with the rest.
        if (n >= 0)
        {
            m_dwBytesWritten += static_cast<std::uint32_t>(n);
            continue;
        }
        const int nError = errno;
        if (nError == EINTR)
            continue;
        // Met when a send that must not wait finds the socket full, or when a waiting one exceeds
        // its send time-out. The connection stays up and m_dwBytesWritten marks where to go on.
        if (nError == EAGAIN || nError == EWOULDBLOCK)
        {
            m_bWritePending = true;
            throw CommException(LookupLinuxErrorStr("send()", EAGAIN), EAGAIN);
        }
        CloseConnection();
        throw CommException(LookupLinuxErrorStr("send()", nError), nError);
    }
    m_bWritePending = false;
    // Blocks the next write, through IsOkToStartNextWrite, until GetLastWriteResults has taken the
    // count.
    m_bWriteCompleted = true;
    ThreadBase::SetEvent(m_hWriteEvent);
}

// Meant for a completed write. After an EAGAIN it would clear the pending mark too, and the next
// attempt would send the frame again from its first byte.
void LinuxCommSocket::GetLastWriteResults(int& nBytesWritten)
{
    nBytesWritten = static_cast<int>(m_dwBytesWritten);
    m_bWritePending = false;
    m_bWriteCompleted = false;
}

// ---- Closing ----

void LinuxCommSocket::CloseConnection()
{
    Log("[%s] In CloseConnection ", GetCommID().c_str());
    // Cleared ahead of the wake-up and stop below, so the monitor already sees the connection as
    // ended.
    m_bIsConnected.store(false);
    m_bServerIsListening = false;
    m_bReadCompleted = false;
    m_bWritePending = false;
    m_bWriteCompleted = false;
    m_dwBytesRead = 0;
    m_dwBytesWritten = 0;
    // Old bytes are wiped and the buffer is back at its standard size for the next connection.
    m_pReadBuffer.assign(BUFFER_SIZE, 0);
    m_dwWritePacketSize = 0;
    StopAcceptThread();
    ResetReadPending();
    m_monitor.Stop();
    // After the monitor has stopped, which could otherwise raise the flag once more.
    m_bCommError.store(false);
    // Closed last. While the monitor still watched it, the system could give the same number to a
    // new descriptor, and the monitor would then watch the wrong one.
    CloseFd(m_socket);
}
