// The server's TCP endpoint towards the lane: one listening socket, one client at a time,
// and three threads of its own: the connection thread (listen, accept, watch, rebuild),
// the read thread (cuts received bytes into frames and hands each text to the result
// callback) and the write thread (sends queued texts, oldest first, one frame each).
//
// Frame: the text's length as five ASCII digits ("%05d"), then the text. A frame is at
// most SOCKET_BUFFER_SIZE bytes, so a text at most SOCKET_BUFFER_SIZE - 5.
//
// A lane that goes leaves the listening socket as it is: a lane that connects meanwhile waits
// in its backlog and is served next. What waits to be sent is addressed to one connection
// and dropped, with a log line, when that connection has gone; only notes and a dispense's
// outcome wait for the next lane. At most MAX_WAITING_REPLIES other texts wait for a lane
// that does not read: a newer status reply stands for an older one of its event type, and
// past that the oldest waiting reply is dropped.
//
// A note with an identity (and a reconcile, by its identity) that went out to a lane is
// kept until that lane says it booked it. A lane that says "AcknowledgeNotes" as its first
// command on a connection acknowledges each note with "NoteBooked": the note's journal
// record is marked by that word (a reconcile is heard), and the connection's end sends the
// notes it did not acknowledge again, to the next lane. A lane whose first command is
// another one does not acknowledge: its notes count as reported once their frames went out,
// as they always did. Until a lane said anything its notes stay unmarked on file and are
// kept: they are marked when its first command shows it does not acknowledge, and a lane
// that goes (or a server that dies) before has them sent again to the next lane, under the
// same identities.
//
// Shut-down: every wait of the three threads (bind and listen retries, the accept, the
// blocked read, the writer's wait) looks at bShutdownApplicationRequested at least every
// SHUTDOWN_POLL_MS, so the threads end within a second of the request whatever the peer
// does. There is one endpoint per process; its threads are never joined, so the object
// must outlive them (IsSocketClassReadyToBeClosed tells when they have ended).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "ControlMessagePacket.h"
#include "NoteJournal.h"
#include "NoteRecyclerProtocol.h"
#include "ZelkString.h"

// Receives every text read from the lane as a CMT_XML_UNKNOWN packet, and the connection
// notice of each new client. The packet stays the caller's: the callback copies what it
// keeps. Runs on the read thread or the connection thread.
typedef int (*SocketResultCallback)(ControlMessagePacket* pPacket);

// The calling thread's last system error number.
unsigned long GetLastError();

// One queued text and the number of the SendPacketToSocket call that queued it.
struct SocketPacket
{
    int nPacketNumber = -1;
    // The note journal's record the text reports (0 for none): marked once the frame went
    // out whole.
    uint32_t ulNoteJournalNumber = 0;
    // Owned by the record.
    std::unique_ptr<zelkString> pText;
    // The connection the text is for, 0 for whichever lane comes (notes and dispense
    // outcomes), and how the queue treats it.
    int nConnection = 0;
    NoteRecyclerProtocol::OutgoingKind eKind = NoteRecyclerProtocol::OutgoingKind::Reply;
    zelkString strEventType;
    // The note's identity ("NoteId"), empty for any other text and a note without one.
    zelkString strNoteId;
};

// Wakes the write thread after a text is queued (and at shut-down).
extern pthread_mutex_t m_Server_WriteToSocketEvent_lock;
extern pthread_cond_t m_Server_WriteToSocketEvent_cond;

class SocketClass
{
public:
    // A frame is read and sent through buffers of this size.
    static const int SOCKET_BUFFER_SIZE = 65534;
    static const int FRAME_HEADER_SIZE = 5;
    // The longest text a frame carries.
    static const int MAX_TEXT_SIZE = SOCKET_BUFFER_SIZE - FRAME_HEADER_SIZE;
    // The protocol's port, used when the properties file names none.
    static const uint16_t DEFAULT_PORT = 7787;
    // Texts other than notes and dispense outcomes that wait for one lane at most.
    static const int MAX_WAITING_REPLIES = 64;

    // strSocketType "Server" (this program) or "Client"; anything else ends the process
    // with exit status -1. The callback may be null. The note journal whose records the
    // queued notes name stays the caller's and must outlive the object; without one no
    // record is marked. Waits a second before returning.
    SocketClass(zelkString strSocketType, SocketResultCallback pCallback, NoteJournal* pNoteJournal = nullptr);
    // Closes both sockets. Only once the three threads have ended.
    ~SocketClass();

    // Reads [Network] "ListenAddress" (default 127.0.0.1) and "Port" (default 7787; 0 lets
    // the system pick) of the properties file and starts the three threads. Always 0.
    int StartSocketProcessing();
    // True when the write and read threads have ended, and the connection thread too unless
    // bIgnoreMainThread. Any thread.
    bool IsSocketClassReadyToBeClosed(bool bIgnoreMainThread);
    // True while a client is connected. Any thread.
    bool SocketActive() const;
    // With true, shuts down and closes the client socket and the listening socket; always
    // waits a second. Connection thread (and the destructor). Always true.
    bool CreateAndCloseEventHandles(bool bClose);
    // The port the listening socket is bound to, 0 before the first bind. Any thread.
    uint16_t GetListeningPort() const { return m_nListeningPort; }
    // Called once, on the connection thread, with the reason, when another program holds
    // the port at the first bind; without it the bind is tried again every 3 s. Set before
    // StartSocketProcessing.
    void SetPortHeldHandler(std::function<void(const std::string&)> portHeld) { m_portHeld = std::move(portHeld); }
    // Called on the connection thread with the number of a connection whose lane has gone,
    // before the threads' heaps are trimmed: what the receiver holds for it alone goes too.
    // Set before StartSocketProcessing.
    void SetLaneGoneHandler(std::function<void(int)> laneGone) { m_laneGone = std::move(laneGone); }

    // Queues the text for sending and replaces the caller's text with "Cleared by
    // SocketClass::SendPacketToSocket()". A text longer than MAX_TEXT_SIZE is refused: it
    // is logged and recorded as a failure, the caller's text stays, and the result is
    // false. A note journal number rides beside the text, never in the frame. The text is
    // for connection nConnection (a connection notice's number), or with 0 for the one
    // connected when it is queued (the first lane before any came); a text for a lane that
    // has gone is dropped with a log line, unless it reports a note or a dispense's
    // outcome. Any thread.
    bool SendPacketToSocket(zelkString& strText, uint32_t ulNoteJournalNumber = 0, int nConnection = 0);

    // Hands a received text to the result callback as a CMT_XML_UNKNOWN packet that carries
    // the connection it came from (0 for none). Read and connection threads.
    void ProcessDataFromSocket(zelkString& strText, int nConnection = 0);
    // Cuts the frames at the start of the receive buffer, which holds nBytesInBuffer bytes:
    // the bytes kept from earlier reads followed by the last read. Every whole frame is
    // handed on; an incomplete frame is kept at the start of the buffer for the next read;
    // a bad header (not five digits, 0, or above MAX_TEXT_SIZE) drops every byte held. On
    // return nBytesInBuffer is the number of bytes kept. False when bytes were dropped.
    // Read thread only.
    bool ProcessDataReceivedFromTheSocket(int& nBytesInBuffer);
    // Puts a read's bytes behind the kept ones and processes them, as the read thread does
    // with the bytes it receives; a longer piece than the buffer has room for is taken in
    // several steps. False when any step dropped bytes. Read thread only (or a caller that
    // runs no read thread).
    bool ProcessReceivedBytes(const char* pData, int nLength);
    // Bytes of an incomplete frame kept for the next read.
    int GetKeptReceiveBytes() const { return m_nReceiveBytesKept; }

    // Moves the oldest queued text into pPacket (number, text, whose previous text is
    // replaced, and what rides beside it). False, with number -1 and text "No Data", when the queue is empty.
    bool GetNextOutgoingDataPacket(SocketPacket* pPacket);
    // The same for the read queue, which this program never fills; pPacket is untouched
    // when the queue is empty.
    bool GetDataFromInterfaceSocket(SocketPacket* pPacket);
    // Log and free every queued packet.
    void DumpAndEmptyReadDataQueue(zelkString strLabel);
    void DumpAndEmptyWriteDataQueue(zelkString strLabel);
    // Number of texts waiting to be sent. Any thread.
    int GetOutgoingPacketCount() const { return m_nWriteQueueCount; }
    // Notes sent and kept for their lane's word. Any thread.
    int GetUnacknowledgedNoteCount();

    // The lane's word on its notes (see above) read on connection nConnection, taken here:
    // true when the text was such a word and goes no further. Any other text of a lane not
    // yet known to acknowledge makes it one that does not. Read thread.
    bool TakeLaneNoteWord(const zelkString& strText, int nConnection);

    // Frame helpers.
    static void Ascii5Char_insertMsgLength(char* pBuffer, int nLength);
    // The five digits at the start as a number, or 0 when one of them is not a digit.
    static int Ascii5Char_sizeFromReceiveBuffer(const char* pBuffer);
    // The text of the frame of nBytesInPacket bytes (header included), up to an embedded NUL.
    static bool Ascii5Char_ExtractXmlStringFromBuffer(const char* pBuffer, unsigned long nBytesInPacket,
                                                      zelkString& strText);

    // Thread bodies.
    void SocketThreadMain();
    void SocketThreadMain_Read();
    void SocketThreadMain_Write();

    // Each set by its thread as its very last action.
    // True once after a lane's connection has ended: what its requests still queued at the
    // control make the heap take is freed only once they are handled, and then goes back
    // to the system too.
    bool TakeLaneGone() { return m_bLaneGone.exchange(false); }

    static std::atomic<bool> m_bSocketThreadMainExited;
    static std::atomic<bool> m_bSocketThreadReadExited;
    static std::atomic<bool> m_bSocketThreadWriteExited;
    // Source line of the last marked point each thread passed.
    static std::atomic<int> m_bSocketThreadMain_Position;
    static std::atomic<int> m_bSocketThreadRead_Position;
    static std::atomic<int> m_bSocketThreadWrite_Position;

    static pthread_mutex_t m_Server_SocketReadQueue_lock;
    static pthread_mutex_t m_Server_SocketWriteQueue_lock;

private:
    std::atomic<bool> m_bLaneGone{false};
    SocketClass(const SocketClass&) = delete;
    SocketClass& operator=(const SocketClass&) = delete;

    bool IsServer() const;
    void LockMutex(pthread_mutex_t* pMutex, const char* szName) const;
    void UnlockMutex(pthread_mutex_t* pMutex, const char* szName) const;
    // Wakes the write thread; it sends whatever is queued.
    void SignalWriter();

    // Connection thread steps.
    void ReadListenSettings();
    // False when the socket cannot be created (the thread ends).
    bool CreateListeningSocket();
    // False when shut-down was requested while retrying.
    bool BindAndListen();
    // False when the poll failed; true with no client at shut-down.
    bool WaitForClient();
    void AcceptClient();
    void AnnounceClient();
    // True at shut-down, false when the connection failed.
    bool WatchConnection();
    void EndConnectionThread();
    void CloseSocket(std::atomic<int>& socket, const char* szShutdownLine, const char* szCloseLine);

    // Read and write threads: the connection and socket to use, or false after a wait for
    // the first client or for the next one (the thread then looks again). With pInUse the
    // socket is marked as in use there (until the caller sets it to -1).
    bool GetUsableClient(const char* szThread, int& nConnection, int& nSocket, std::atomic<int>* pInUse = nullptr);
    // Marks the client socket as used by a worker and returns it with its connection; -1
    // (nothing marked) when there is none or it changed meanwhile.
    int TakeClientSocket(std::atomic<int>& inUse, int& nConnection);
    // Connection thread: closes the client socket of a connection that failed, once neither
    // worker uses it, and drops what waits for that lane. The listening socket stays.
    void CloseFailedConnection();
    // Read thread: one read into the buffer and its processing; true when the read failed.
    bool ReadFromClient(int nSocket, int nConnection);
    void ReportReadFailure(int nResult, int nConnection);
    void ReportSendFailure();
    // Logs a failed recv or send by the error number: ENOTSOCK and ENOTCONN with their own
    // lines, any other error as strOtherError, logged and recorded.
    void ReportSocketCallFailure(const char* szCall, int nError, const zelkString& strOtherError);
    // Write thread: waits for a text or the 5 s deadline; true when something is queued.
    bool WaitForOutgoingData();
    void SendQueuedPackets();
    // False when the send failed; the packet then goes back to the head of the queue.
    bool SendFrame(int nSocket, SocketPacket& packet);
    // True when the lane has closed or reset connection nConnection (before the send, or
    // with bAfterSend on the frame just sent): the frame is not delivered.
    bool LaneHasGone(int nSocket, int nConnection, bool bAfterSend);
    void ReturnPacketToQueueHead(SocketPacket& packet);
    // Whether the lane of connection nConnection has gone (0: whichever lane comes, never).
    bool ConnectionHasGone(int nConnection) const;
    // Logs the packet as dropped, with why, and frees nothing (the caller owns it).
    void LogDroppedPacket(const SocketPacket& packet, const char* szWhy) const;
    // Drops every waiting text for connection nConnection but notes and dispense outcomes.
    void DropRepliesForConnection(int nConnection);
    // Write thread: before its frame goes out on connection nConnection, the note is kept
    // until its lane's word; after a failed send it is taken back, false when its lane
    // acknowledged it meanwhile.
    void KeepSentNote(const SocketPacket& packet, int nConnection);
    bool ForgetSentNote(const zelkString& strNoteId);
    // The lane has the note or reconcile: its journal record is marked as reported, or the
    // reconcile is heard.
    void LaneHasIt(const SocketPacket& packet);
    // After the note's frame went out whole: marked as reported when its lane is known not
    // to acknowledge.
    void NoteFrameSent(const SocketPacket& packet, int nConnection);
    // Connection thread, at the end of connection nConnection: the notes its lane did not
    // acknowledge go back to the head of the queue for the next lane.
    void SendUnacknowledgedNotesAgain(int nConnection);
    // Under the write-queue lock: makes room for one more reply of the kind and event type.
    void MakeRoomForReplyLocked(const SocketPacket& incoming);
    void UpdateWriteQueueCountLocked();
    // The oldest packet of the queue under its lock, or null when it is empty.
    std::unique_ptr<SocketPacket> TakeOldestPacket(std::deque<std::unique_ptr<SocketPacket>>& queue, pthread_mutex_t* pLock,
                                                   const char* szLockName);

    zelkString m_SocketType;
    NoteJournal* const m_pNoteJournal;
    pthread_t m_hThreads[3] = {};
    SocketResultCallback m_pResultCallback = nullptr;

    std::atomic<int> m_ListenSocket{-1};
    std::atomic<int> m_ClientSocket{-1};
    // Numbers each accepted client; a read failure marks the number of the connection it
    // happened on, so a late failure of an old connection never drops a newer one.
    std::atomic<int> m_nConnectionNumber{0};
    std::atomic<int> m_nFailedConnection{-1};
    std::atomic<bool> m_bSocketReady{false};
    std::atomic<uint16_t> m_nListeningPort{0};
    // The client socket while the read or the write thread uses it, else -1.
    std::atomic<int> m_nReaderSocket{-1};
    std::atomic<int> m_nWriterSocket{-1};

    uint16_t m_nPort = DEFAULT_PORT;
    sockaddr_in m_ServerAddress = {};
    sockaddr_in m_ClientAddress = {};
    socklen_t m_nClientAddressLength = sizeof(sockaddr_in);

    // Read thread only: the buffer, the bytes kept in it and the connection they came from.
    char m_ReceiveBuffer[SOCKET_BUFFER_SIZE];
    int m_nReceiveBytesKept = 0;
    int m_nReceiveConnection = -1;
    // Write thread only.
    char m_SendBuffer[SOCKET_BUFFER_SIZE];

    std::deque<std::unique_ptr<SocketPacket>> m_qReadQueue;
    std::deque<std::unique_ptr<SocketPacket>> m_qWriteQueue;
    // Size of the write queue, read by the writer's wait under the event lock.
    std::atomic<int> m_nWriteQueueCount{0};
    std::atomic<int> m_nOutgoingPacketCounter{0};

    // Notes and reconciles that go out to a lane that has not said it has them, oldest
    // first, under the write-queue lock: the copy to send again, the connection it goes out
    // on and whether its frame went out whole. Their journal records are unmarked.
    struct SentNote
    {
        int nConnection = 0;
        bool bFrameOut = false;
        std::unique_ptr<SocketPacket> pPacket;
    };
    std::deque<SentNote> m_qSentNotes;
    // The last connection whose lane said it acknowledges, and the last whose lane showed it
    // does not (its first command was another one).
    int m_nAcknowledgingConnection = 0;
    int m_nPlainConnection = 0;
    // Told when another program holds the port at the first bind; empty: the bind retries.
    std::function<void(const std::string&)> m_portHeld;
    std::function<void(int)> m_laneGone;
};

// Thread start routines; the argument is the SocketClass. Each returns null.
void* gblRedirect_Server_SocketThreadMain(void* pObject);
void* gblRedirect_Server_SocketThreadMain_Read(void* pObject);
void* gblRedirect_Server_SocketThreadMain_Write(void* pObject);
