// LinuxCommSocket: the comm handler of one TCP/IPv4 connection, as a client that connects
// to the configured host and port, or as a server that listens on the address its host
// name resolves to and serves one connection at a time.
//
// Threads: the comm thread makes every interface call and does all reading and writing;
// a thread that posts a send-data packet while the comm thread waits idle writes it under
// the comm thread's lock, as the comm thread would.
// An accept thread waits for one client while the server listens; a monitor thread
// watches the connected socket and signals the read event once per chunk of data. Both
// only signal the comm thread's events; the flags they share are atomic. The comm thread
// stops them by waking them (a byte on their pipe) and joining them; only a thread that
// does not end in time is cancelled. Under a comm thread the socket takes its offer to
// watch the connected socket in its own wait: the monitor then runs without a thread,
// so data reach the comm thread without a hop through the monitor.
//
// Blocking: connect and send give up after the comm threads' connection wait, so a peer
// that does not answer or stops reading cannot hold the comm thread. A posting thread's
// write does not wait at all: the rest of a frame the socket cannot take at once is left
// pending for the comm thread (ProcessCommEvent answers 3).
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "CommDescriptorMonitor.h"
#include "CommHandlerBase.h"
#include "PosIXThreadSupport.h"
#include "WinTypes.h"
#include "ZelkString.h"

class CaptureSupport;
class CommParametersType;
class LinuxCommSocket;

// What the accept thread hands back; written by it only before it signals the accept
// event, read by the comm thread only after joining it.
struct SocketListenerType
{
    int Listener = -1;
    int socket = -1;
    int Error = 0;
    HANDLE ConnectEvent = nullptr;
    LinuxCommSocket* server = nullptr;
    zelkString portNum;
    // The read end of the pipe that wakes the thread to end.
    int wakeFd = -1;
};

class LinuxCommSocket : public CommHandlerBase
{
public:
    static const int BUFFER_SIZE = 16384;
    // How long the comm thread waits for an auxiliary thread to end before cancelling it.
    static const int THREAD_END_WAIT_MS = 5000;

    // pParams (may be null) stays the caller's; host, port and mode are copied.
    explicit LinuxCommSocket(CommParametersType* pParams);
    ~LinuxCommSocket() override;

    // The owning comm thread names the link in the socket's texts.
    void SetParentThread(CommThread* pParent) override;
    bool IsClient() override;
    bool IsServer() override;
    // The configured port, for client and server alike.
    int GetConnectionId() override;
    bool ClientConnectToServer(zelkString& strConnectionFailure) override;
    bool WasConnectRefused() override;
    void ServerListenForConnections() override;
    // "port %d".
    zelkString GetCommID() override;
    // The configured host name and port.
    bool GetListenAddress(zelkString& strHost, int& nPort) override;
    void CloseConnection() override;
    void CancelIo() override;
    void ResumeIo() override;
    void ServerStopListening() override;
    void ServerAcceptNewConnection() override;
    bool IsConnected() override;
    bool IsServerListening() override;
    void SetReadEventHandle(HANDLE hEvent) override;
    void SetWriteEventHandle(HANDLE hEvent) override;
    void SetAcceptEventHandle(HANDLE hEvent) override;
    void SetCOMMEventHandle(HANDLE hEvent) override;
    bool IsOkToStartNextWrite() override;
    bool IsWritePending() override;
    void StartNextWrite(const void* pBuffer, int nBytes) override;
    void StartWaitCommEvent() override;
    LONG ProcessCommEvent() override;
    void GetLastWriteResults(int& nBytesWritten) override;
    bool IsOkToStartNextRead() override;
    bool IsReadPending() override;
    void StartNextRead(int nMaxBytesToRead) override;
    void GetLastReadResults(int& nBytesRead) override;
    void GetLastReadData(void* pBuffer, int nBufferSize) override;
    // Receives straight into the caller's buffer, up to nBufferSize bytes.
    void ReadLastInto(void* pBuffer, int nBufferSize, int& nBytesRead) override;
    void Start() override;
    bool WatchDescriptorInCommThread() override;
    int GetWatchedDescriptor() override;
    void DescriptorReady(bool bReadable, bool bException) override;
    void SetWritesWait(bool bWait) override;
    bool WritesWithoutWaiting() override;

    // Clears the read-pending flag and wakes the monitor to watch the socket again.
    virtual void ResetReadPending();
    virtual SocketListenerType* GetServerListener();
    // "%s: %d - %s" with the function, the number and the system's text for it.
    virtual const char* LookupLinuxErrorStr(const char* szFunction, int nError);
    virtual const char* HLookupLinuxErrorStr(const char* szFunction, int nError);
    virtual int SocketGetLastError();
    virtual void SetCaptureName(const char* szName);

    // The accept thread's entry point; pArg is the record.
    static void* WaitForSocketAccept(void* pArg);

private:
    bool LookupHostInformation(zelkString& strError, int& nError);
    // One receive of what the read event found, at most nMaxBytes into pBuffer; 0 bytes
    // when nothing is pending or the peer closed. Throws CommException.
    void ReceiveInto(BYTE* pBuffer, int nMaxBytes, int& nBytesRead);
    static void SetKeepAlive(int fd);
    // Connects fd within the connection wait; 0 or the error number.
    static int ConnectWithin(int fd, const struct sockaddr_in& address, int nTimeoutMs);
    // fd becomes the connection (client or accepted): options, owner, send time-out, monitor.
    void BeginConnection(int fd);
    void StopAcceptThread();
    // A warning; Note writes at the normal level.
    void Log(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
    void Note(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
    void Capture(int nLevel, const char* szFormat, va_list& args);
    // The owning thread's name, or the class's without one.
    zelkString LinkName() const;

    int m_nNumberServerConnectionsAllowed;
    int m_acceptWakeFds[2];
    std::unique_ptr<CaptureSupport> m_pCaptureSupport;
    int m_socket;
    std::atomic<bool> m_bIsConnected;
    std::atomic<bool> m_bReadPending;
    std::atomic<bool> m_bCommError;
    CommDescriptorMonitor m_monitor;
    // The comm thread watches the socket itself: the monitor runs without a thread.
    bool m_bCommThreadWatches;
    // The last connect attempt failed because nothing listened there.
    bool m_bConnectRefused;
    zelkString m_strLinkName;
    HANDLE m_hReadEvent;
    zelkString m_strHostName;
    std::uint32_t m_hostnm;
    std::uint16_t m_port;
    bool m_bIsServer;
    bool m_bIsInitialized;
    bool m_bServerIsListening;
    int m_listener;
    HANDLE m_hAcceptEvent;
    HANDLE m_hWriteEvent;
    bool m_bReadCompleted;
    bool m_bWritePending;
    // False while a posting thread writes: a send must not block.
    bool m_bWritesWait;
    bool m_bWriteCompleted;
    std::uint32_t m_dwBytesRead;
    std::uint32_t m_dwBytesWritten;
    std::vector<BYTE> m_pReadBuffer;
    std::uint32_t m_dwWritePacketSize;
    int m_maxBytesForNextRead;
    char m_szLastError[255];
    SocketListenerType m_ServerListener;
    PosIXThreadSupport m_ListenerThread;
};
