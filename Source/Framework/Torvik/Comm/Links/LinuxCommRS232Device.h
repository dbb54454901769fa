// LinuxCommRS232Device: the comm handler of a serial port (a scanner, scale, note acceptor
// or coin recycler on an RS-232 line or a USB serial adapter). Always a client: it opens
// the device node, applies the line settings through its LinuxRS232PortLoader, watches the
// port with a monitor thread and reads and writes the bytes the comm thread's binary
// transformer frames. Under a comm thread the monitor runs without a thread of its own:
// the comm thread watches the port in its own wait.
//
// It writes one request at a time and, after the settings each SerialDataPacket carries,
// waits for the answer under a one-shot timer of its comm thread (ids 600-604 for a poll
// response, 700-704 for a single response), polls by sending the last request again
// (500-504), resends after time-outs and errors up to the retry limit, and finally reports
// "ERROR_NO_DEVICE_RESPONSE" to the comm thread's parent and closes the port, which the
// comm thread's next cycle opens again. A resend is never written directly: it goes
// through the comm thread's event queue, ahead of the requests that were waiting.
//
// No wait of the write path holds the comm thread: the line's time for the bytes of a write
// (the pause before the next one), what earlier writes queued leaving the port (bounded), and
// room in a port that took only part of a write are waits of the next write, which
// IsOkToStartNextWrite refuses and WriteWaitLeft times, so that the thread reads the
// device's replies and handles its queue (the stop) meanwhile.
//
// Threads: the comm thread makes every call, timer expiries and resends included. The
// monitor thread only reads the descriptor and the connected and read-pending flags
// (atomics), sets the read-pending flag and signals the read event; the comm thread wakes
// it through a pipe and joins it before it closes the port.
//
// Ownership: the handler owns its port loader, its capture support and the last request
// written; the comm parameters given at construction stay the caller's and must outlive
// the handler. The comm thread owns the handler.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "CommDescriptorMonitor.h"
#include "CommHandlerBase.h"
#include "WinTypes.h"
#include "ZelkString.h"

class CaptureSupport;
class CommParametersType;
class LinuxRS232PortLoader;
class SerialDataPacket;

class LinuxCommRS232Device : public CommHandlerBase
{
public:
    static const int TARGET_COMM_BUFFER_SIZE = 16384;
    // The base ids of the three timer families.
    static const int POLLING_TIMER_BASE = 500;
    static const int POLL_RESPONSE_TIMER_BASE = 600;
    static const int SINGLE_RESPONSE_TIMER_BASE = 700;

    // pParams may be null (no port, no loader); otherwise it stays the caller's and is used
    // by every connection attempt.
    explicit LinuxCommRS232Device(CommParametersType* pParams);
    ~LinuxCommRS232Device() override;

    void SetParentThread(CommThread* pParent) override;

    // ---- The request engine ----
    void ResendLastPacket(bool bIncrementCount, bool bRetryDueToError) override;
    void PostEventProcessing(bool bMorePacketsQueued) override;
    // evt stays the caller's.
    void ProcessTimerEvent(EventPacket* evt) override;
    // True: the handler keeps evt as the last request and owns it.
    bool SetLastBinaryPacket(EventPacket* evt) override;
    // evt and pTransformer stay the caller's.
    bool CheckForDuplicate(EventPacket* evt, CommBinaryTransformerBase* pTransformer) override;

    bool IsClient() override;
    bool IsServer() override;
    // 0: a serial port has no connection number.
    int GetConnectionId() override;
    bool ClientConnectToServer(zelkString& strConnectionFailure) override;
    void ServerListenForConnections() override;
    // The configured port name (after "Auto-detect"), not the device node opened.
    zelkString GetCommID() override;
    void CloseConnection() override;
    // Lets what earlier writes queued leave the port before the next write, which waits for
    // it within twice its time on the line and a second; discards nothing, in either
    // direction, and waits for nothing itself.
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
    // False while the write waits: for clear-to-send under hardware flow control, for the
    // answer to the request before, for the line's time of the bytes before, or for what is
    // queued for the line to leave (the first look starts that wait's bound).
    bool IsOkToStartNextWrite() override;
    // True while the port has not taken the whole of the last write: the same bytes given
    // again go on from the first one not taken.
    bool IsWritePending() override;
    // Writes what the port takes of the bytes, at once; the line's time for them is the next
    // write's wait. A port that takes only part keeps the rest pending (IsWritePending) and
    // throws EAGAIN; one that takes nothing of it for twice the rest's time on the line and a
    // second fails the write for good (thrown, nothing pending, the port kept open). A
    // failure of the port itself closes it. buffer stays the caller's.
    void StartNextWrite(const void* buffer, int bytes) override;
    int WriteWaitLeft() override;
    void StartWaitCommEvent() override;
    bool GetProcessWritesDuringShutdown() override;
    LONG ProcessCommEvent() override;
    void GetLastWriteResults(int& bytes_written) override;
    bool IsOkToStartNextRead() override;
    bool IsReadPending() override;
    void StartNextRead(int max_bytes_to_read) override;
    void GetLastReadResults(int& bytes_read) override;
    void GetLastReadData(void* buffer, int buffsize) override;
    void SetResponseTimeout(long nTimeout) override;
    void SetMaxRetryCount(long nCount) override;
    // A new SerialDataPacket "QUOR_EVENT_DEVICE_CONNECTED", owned by the caller.
    EventPacket* GetConnectedMsg(zelkString szUniqueId) override;
    void SetCustomProperties(EventPacket* evt) override;
    void Start() override;
    // Under a comm thread the port is watched in the comm thread's own wait, so a reply
    // reaches it without a hop through the monitor's thread.
    bool WatchDescriptorInCommThread() override;
    int GetWatchedDescriptor() override;
    void DescriptorReady(bool bReadable, bool bException) override;

    // Clears the read-pending flag and wakes the monitor to watch the port again.
    virtual void ResetReadPending();
    // "%s: %d" with the two values; the text stays the handler's until the next call.
    virtual const char* LookupLinuxErrorStr(const char* szError, int nErr);
    // The next id of a timer family; the counters survive closing and reconnecting.
    virtual int GetNextPollingTimerCounter();
    virtual int GetNextPollingTimeoutCounter();
    virtual int GetNextSingletonTimeoutCounter();
    // The time-out resend; evt is not used.
    virtual void ProcessFailedIOResponse(EventPacket* evt);
    // The device node a configured name opens: "COMn" and numbers become /dev/ttyS(n-1),
    // anything else is opened as it stands.
    virtual zelkString ResolvePortNameIssue(const zelkString& sPort);
    virtual void SetCaptureName(const char* sName);
    // Applies the line settings to the open port; true without a port loader.
    virtual bool SetupCommProperties();

protected:
    // The modem lines of the open port (TIOCMGET); false when they cannot be read.
    virtual bool GetModemLines(int& nLines);
    // The bytes written to the open port that have not yet left it (TIOCOUTQ); false when
    // that cannot be read.
    virtual bool GetQueuedOutput(int& nBytes);

private:
    void ReadDebugSwitches();
    // The time nBytes take on the line at the configured rate and the line's bits a byte.
    unsigned long LineTimeMs(unsigned long nBytes);
    // The milliseconds of the line's time for the bytes written before that are still to run.
    long PauseLeftMs() const;
    // True once what earlier writes queued for the line has left, or its wait's bound is
    // over (a line held by flow control never drains: the write then goes on behind it, with
    // a warning); else nLookAgainMs says when to look again. The first look of a write
    // starts the wait.
    bool QueuedOutputLeft(int& nLookAgainMs);
    // Clear-to-send is off under hardware flow control (lines that cannot be read count as
    // off).
    bool ClearToSendOff();
    void LookUpVirtualPort();
    void StopTimer(int& nTimerId, const char* szDebugFormat);
    void ArmPollingTimer(long nInterval);
    void OnReadFailure(int nErr);
    // The device side went away (an unplugged adapter, a closed pseudo-terminal): the port
    // stays readable with nothing to read, so it is closed and the open cycle takes over.
    bool HungUp();
    [[noreturn]] void OnHangUp();
    // Ready to write, nothing read or written, no error or wait recorded.
    void ResetIoState();
    // The parent purges, reports "ERROR_NO_DEVICE_RESPONSE", the port is closed.
    void GiveUp();
    // Takes out every request waiting to be written, front first; one whose bytes the port
    // has taken in part stays at the front, to go on first.
    std::vector<EventPacket*> TakeWaitingWrites();
    void PostWithPriority(EventPacket* pPacket);
    static int RetryCountOf(EventPacket* pPacket);
    // Through the capture support of the write in progress, else the handler's own.
    void LogV(int nLevel, const char* szFormat, va_list& args);
    void Log(int nLevel, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
    // A level-4 line, only with additional debug on.
    void Debug(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));

    // Descriptor of the open port; -1 when none.
    int m_hSerialPort;
    std::atomic<bool> m_bIsConnected;
    std::atomic<bool> m_bReadPending;
    // Set once, before Start, when the comm thread watches the port itself.
    bool m_bCommThreadWatches = false;
    HANDLE m_hReadEvent;
    bool m_bCommError;
    zelkString m_strPortName;
    std::unique_ptr<CaptureSupport> m_pCaptureSupport;
    CaptureSupport* m_pWriteCapture;
    bool lowleveldebug;
    bool iDebugTransformers;
    bool bEnableAdditionalDebug;
    zelkString m_strDeviceDescList;
    bool m_bFirstAttempt;
    HANDLE m_hWriteEvent;
    HANDLE m_hCommEvent;
    bool m_bWritePending;
    bool m_bWriteCompleted;
    long m_ResponseTimeout;
    long m_MaxRetryCount;
    std::uint32_t m_dwBytesRead;
    std::uint32_t m_dwBytesWritten;
    std::vector<BYTE> m_pReadBuffer;
    std::vector<BYTE> m_pWriteBuffer;
    std::uint32_t m_dwWritePacketSize;
    CommThread* m_pParent;
    SerialDataPacket* m_pLastEventPacket;
    LinuxRS232PortLoader* m_portLoader;
    int m_nRetryTimedOutRequest;
    int nPollingTimerCounter;
    int nPollingTimeoutCounter;
    int nSingletonTimeoutCounter;
    int m_nLastPollingTimer;
    int m_nLastPollingTimeout;
    int m_nLastSingletonTimeout;
    int m_nMaxTimers;
    bool m_bCommWaitPending;
    // No write starts or goes on before it: the line's time for the bytes written before.
    std::chrono::steady_clock::time_point m_nextWriteAt;
    // The wait of the next write for what earlier writes queued for the line.
    enum class QueueWait
    {
        NOT_LOOKED,
        WAITING,
        OVER
    };
    QueueWait m_eQueueWait = QueueWait::NOT_LOOKED;
    std::chrono::steady_clock::time_point m_queueWaitEnd;
    unsigned long m_nQueueWaitMs = 0;
    // When the port last took bytes of the pending write: its bound counts from there.
    std::chrono::steady_clock::time_point m_lastTakenAt;
    // The line was set up once: a reopening of the port discards nothing.
    bool m_bLineSetUp = false;
    char m_szLastError[255];
    CommDescriptorMonitor m_monitor;
    CommParametersType* m_pConfigParams;
    unsigned char m_stxChar;
    unsigned char m_etxChar;
};
