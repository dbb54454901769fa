// CommHandlerBase: the byte-level connection a comm thread owns (a TCP socket or a serial
// port). It connects, listens and accepts, reads and writes bytes, and tells the comm
// thread that an operation has completed by signalling the event handles the thread gave
// it; the thread never touches the socket or port itself.
//
// Threads: every operation is called from the owning comm thread, or, for a handler whose
// descriptor the comm thread watches, from a thread that posted a send-data packet while
// the comm thread waited idle, under the comm thread's lock (never two at once). A handler
// may run threads of its own; those only signal the four event handles and use the comm
// thread's services for handlers (write queue, buffered bytes, timers), which take their
// own locks.
//
// Ownership: the comm thread creates the four events, gives them to the handler once
// before Start and closes them; the handler only signals and resets them. The handler
// belongs to its comm thread, which deletes it.
#pragma once

#include "ExceptionDefs.h"
#include "WinTypes.h"
#include "ZelkString.h"

class CommBinaryTransformerBase;
class CommThread;
class EventPacket;

// The exception of the handler operations that report failure by throwing; the comm
// thread catches and logs it and never lets it leave the thread.
class CommException : public BaseException
{
public:
    CommException(zelkString strDescription, long errorCode) : BaseException(strDescription, errorCode) {}
    CommException(const CommException&) = default;
    ~CommException() override {}
};

class CommHandlerBase
{
public:
    CommHandlerBase();
    virtual ~CommHandlerBase();

    // The owning thread, not owned; kept by handlers that use its services.
    virtual void SetParentThread(CommThread* pParent);
    // The binary transformer asked for the last packet again.
    virtual void ResendLastPacket(bool bIncrementCount, bool bRetryDueToError);
    // After each received frame went to the parent (or produced no event).
    virtual void PostEventProcessing(bool bMorePacketsQueued);
    // A timer packet of an active timer of the comm thread; stays the thread's.
    virtual void ProcessTimerEvent(EventPacket* evt);
    // A written packet (or one whose write is over): true when the handler keeps it and
    // now owns it; false lets the thread delete it. The base keeps nothing.
    virtual bool SetLastBinaryPacket(EventPacket* evt);
    virtual void SetMaxBufferSize(int nSize);
    // True when evt (the thread's) duplicates a packet already outstanding.
    virtual bool CheckForDuplicate(EventPacket* evt, CommBinaryTransformerBase* pTransformer);

    virtual bool IsClient() = 0;
    virtual bool IsServer() = 0;
    // Identifies the connection to the parent ("ConnectionId").
    virtual int GetConnectionId() = 0;
    // One attempt; false with a reason in strConnectionFailure. Throws CommException.
    virtual bool ClientConnectToServer(zelkString& strConnectionFailure) = 0;
    // After a failed attempt: true when the peer refused it (nothing listens there yet), a
    // failure the next attempt may not meet. The base: false.
    virtual bool WasConnectRefused();
    // Leaves the handler listening; the accept event tells of a waiting client. Throws
    // CommException.
    virtual void ServerListenForConnections() = 0;
    // The text in the bracket that begins the thread's trace lines.
    virtual zelkString GetCommID() = 0;
    // Where a server listens (or is to listen): its host name and port. False for a
    // handler that has no such address; the base has none.
    virtual bool GetListenAddress(zelkString& strHost, int& nPort);
    // Afterwards IsConnected answers false.
    virtual void CloseConnection() = 0;
    virtual void CancelIo() = 0;
    virtual void ResumeIo() = 0;
    virtual void ServerStopListening() = 0;
    // Throws CommException.
    virtual void ServerAcceptNewConnection() = 0;
    virtual bool IsConnected() = 0;
    virtual bool IsServerListening() = 0;
    virtual void SetReadEventHandle(HANDLE hEvent) = 0;
    virtual void SetWriteEventHandle(HANDLE hEvent) = 0;
    virtual void SetAcceptEventHandle(HANDLE hEvent) = 0;
    virtual void SetCOMMEventHandle(HANDLE hEvent) = 0;
    virtual bool IsOkToStartNextWrite() = 0;
    virtual bool IsWritePending() = 0;
    // pBuffer stays the caller's. Completion signals the write event. Throws CommException.
    virtual void StartNextWrite(const void* pBuffer, int nBytes) = 0;
    virtual void StartWaitCommEvent() = 0;
    // True lets the thread drain its queues at shut-down before it closes.
    virtual bool GetProcessWritesDuringShutdown();
    // 1 re-arm the line-event wait, 2 data to read, 3 ready to write, else nothing.
    virtual LONG ProcessCommEvent() = 0;
    // Throws CommException.
    virtual void GetLastWriteResults(int& nBytesWritten) = 0;
    virtual bool IsOkToStartNextRead() = 0;
    virtual bool IsReadPending() = 0;
    // Completion signals the read event. Throws CommException.
    virtual void StartNextRead(int nMaxBytesToRead) = 0;
    // 0 bytes while IsConnected is false: the connection is gone. Throws CommException.
    virtual void GetLastReadResults(int& nBytesRead) = 0;
    // Copies the bytes of the completed read into pBuffer (the caller's). Throws
    // CommException.
    virtual void GetLastReadData(void* pBuffer, int nBufferSize) = 0;
    // GetLastReadResults and, when bytes came, GetLastReadData into pBuffer in one step: a
    // handler that can receive straight into the caller's buffer (the socket) makes no
    // copy of its own. nBufferSize bytes at most. Throws CommException.
    virtual void ReadLastInto(void* pBuffer, int nBufferSize, int& nBytesRead);
    virtual void SetResponseTimeout(long nTimeout);
    virtual void SetMaxRetryCount(long nCount);
    // A new "QUOR_COMM_CONNECTED" packet with szUniqueId as source, owned by the caller.
    virtual EventPacket* GetConnectedMsg(zelkString szUniqueId);
    // Adds "ConnectionId" (GetConnectionId in decimal) to evt; a null packet is ignored.
    virtual void SetCustomProperties(EventPacket* evt);
    virtual void Start() = 0;
    // True makes the thread stop listening after each accept.
    virtual bool ServerListenerAsynchronous();

    // The comm thread's offer, made once before Start, to watch the connection's
    // descriptor in its own wait instead of a monitor thread of the handler. A handler
    // that takes it returns true and then names the descriptor to watch for reading
    // (GetWatchedDescriptor, -1: none now) and hears what the wait saw on it
    // (DescriptorReady), where it signals the read event as its monitor would. The base
    // declines.
    virtual bool WatchDescriptorInCommThread();
    virtual int GetWatchedDescriptor();
    virtual void DescriptorReady(bool bReadable, bool bException);
    // bWait false while a posting thread writes for the comm thread: a write must then not
    // block. What the connection cannot take at once stays pending (IsWritePending), and
    // ProcessCommEvent answers 3 for it, so that the comm thread resumes it. Only a
    // handler that took the offer above and writes without waiting is asked; the base
    // ignores it.
    virtual void SetWritesWait(bool bWait);
    // True when a write with SetWritesWait(false) returns at once. A handler whose every
    // write waits (a serial line's time for the bytes) says false, and posters leave its
    // writes to the comm thread: the pause would be the poster's.
    virtual bool WritesWithoutWaiting();
    // The milliseconds before the handler can start or go on with the next write (a serial
    // line's pause for the bytes before, its output queue draining, room in its port): the
    // comm thread keeps serving reads and its queue meanwhile and, with writes waiting,
    // comes back to them then. 0: now; -1: nothing time-bound (an answer awaited, which
    // comes as an event). The base: -1.
    virtual int WriteWaitLeft();

protected:
    int m_BufferSize;

private:
    CommHandlerBase(const CommHandlerBase&) = delete;
    CommHandlerBase& operator=(const CommHandlerBase&) = delete;
};
