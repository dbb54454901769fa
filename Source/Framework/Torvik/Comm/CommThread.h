// CommThread: the active object of one communication link. It builds its comm handler,
// binary transformer and event-transformer chain from the comm entry named after it in
// the comm configuration its initialize string names, connects and reconnects by itself,
// tells its parent about the connection ("QUOR_COMM_CONNECTED", "QUOR_COMM_DISCONNECTED",
// "QUOR_COMM_ERROR") and moves packets between the parent ("QUOR_COMM_SEND_DATA" in,
// "QUOR_COMM_DATA_RECEIVED" out) and the link.
//
// The thread reads its own queue: it waits on the handler's read, write, accept and COMM
// events and on its event queue's handle, and serves the queue only while connected;
// otherwise send-data packets wait in the queue in order and everything else but the
// control packets is dropped. A handler that lets the thread watch its descriptor (the
// socket) gets no monitor thread: while connected the thread's wait also polls the
// descriptor, and a post wakes that poll through the thread's wake-up descriptor.
//
// A send-data packet posted while such a thread waits idle in that poll, with nothing in
// its queue, is written by the posting thread itself, as the thread would write it (the
// outgoing links, the binary transformer, the handler's write), under the lock the thread
// holds whenever it works: one thread hop less per frame, and the thread is not woken.
// One frame a poster per idle wait: the next post wakes the thread, which writes the rest
// of a burst beside the poster. The poster only tries the lock, never waits for it, and
// its write never blocks: what the connection cannot take at once is left to the thread,
// which it then wakes. A packet that finds the thread busy, or anything queued before it,
// is queued as usual, so frames keep the order of their posts.
//
// Ownership: the thread owns its handler, its transformers, its events and every packet
// posted to it; every packet it posts belongs to the parent. Handler threads reach it only
// through the services marked below, which take their own locks.
//
// Shut-down: the shutdown packet ends the connection cycles. With writes still queued and
// a handler that drains at shut-down the connected loop first serves the link until both
// queues are empty or the connection drops, also when the packet came while the thread
// connected, but no longer than the time the stop leaves the thread (ShutdownDrainTime):
// a peer that reads nothing never holds the stop, and what could not be written is then
// dropped, each with a line as a thread that cannot connect drops them. Every send-data
// packet a stop drops (after the drain, without one, or unconnected) is told to the parent,
// which posted it, as a send that failed naming which frame, while the parent still serves
// its queue; a parent that stops too (a tree's stop: its loop has ended before its children
// are stopped) hears nothing, so the frame's line says it was told to nobody and the purge
// ends with their count, in the capture and the shut-down log. Its arrival also
// wakes a thread that waits for a client or pauses between connection attempts, so the
// shut-down need not wait them out.
//
// A handler's wait before its next write (WriteWaitLeft: a serial line's time for the bytes
// before, its queue draining, room in a full port) is part of the connected wait, so the
// thread reads and serves its queue meanwhile and writes when the wait is over. Writes kept
// over a closed connection go first, at once, once the next connection is made.
//
// A server link reports how it stands towards listening (GetListenReport): the first
// failed attempt of a series is logged as an error (with the reason, such as a port that
// another program holds), the retries as warnings, and listening again at the normal level.
//
// A frame refused so that the reading loses step with the peer (a length header that is no
// number) is told to the parent as "QUOR_COMM_ERROR"; the connection then reads no more
// frames but stays open for the connection wait, so that the parent's answer reaches the
// peer, and closes: the next connection starts in step.
//
// Connections are numbered from 1 as they are made; every packet to the parent carries the
// number of the latest in the custom property "ConnectionNumber". A send-data packet that
// carries one (a reply) is written only on that connection: once it has closed, the packet
// is dropped and logged instead of reaching the next client. The number holds for every
// packet the outgoing links make of it, so that a write kept over the close is dropped too.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CommFrameBuffer.h"
#include "LinkListenReport.h"
#include "SyncContainers.h"
#include "ThreadBase.h"
#include "WinTypes.h"
#include "ZelkString.h"

class CommBinaryTransformerBase;
class CommEntryType;
class CommEventTransformerBase;
class CommHandlerBase;
class EventPacket;

class CommThread : public ThreadBase
{
public:
    // The designed waits: a client pauses before each connection cycle but the process's
    // first, and waits after a failed attempt; a server waits that long for a client.
    static const int DEFAULT_CLIENT_PAUSE_MS = 1000;
    static const int DEFAULT_CONNECTION_WAIT_MS = 3000;
    // The read and write buffers start at this size and return to it after a large frame;
    // a full read buffer doubles, up to MAX_BUFFER_SIZE.
    static const int BUFFER_TARGET_SIZE = 16384;
    static const int MAX_BUFFER_SIZE = 1048576;
    // The custom property that numbers the connection a packet came from or is meant for.
    static constexpr const char* CONNECTION_NUMBER_PROPERTY = "ConnectionNumber";
    // The custom property of an error packet that says why, where the text alone does not.
    static constexpr const char* kErrorReasonProperty = "Error";

    CommThread();
    ~CommThread() override;

    // The waits of every comm thread of the process; tests shorten them. Any thread.
    static void SetConnectionWaits(int nClientPauseMs, int nConnectionWaitMs);
    static int GetClientPause();
    // Also the longest a socket handler's connect or send may block.
    static int GetConnectionWait();
    // Makes the next connection cycle in the process count as the first again. Tests only.
    static void ResetFirstConnectionCycle();

    // ---- Services for the handler (its own threads included) ----

    // Owned by the thread.
    virtual CommBinaryTransformerBase* GetBinaryTransformer();
    virtual void setDebuggingOptions();
    // The packets waiting to be written; the queue owns them and takes its own lock.
    ZelkQuor::SyncQueue<EventPacket>* GetBufferedWritesQueue();
    int GetBufferedBytes();
    // Lets go of the bytes of a partial frame: the framer reads the next bytes as new.
    void ClearBufferedBytes();
    // A one-shot timer of this thread; nothing without timer support.
    void setTimer(long timerId, long interval);
    void stopTimer(long timerId);
    // Empties the event queue while the thread cannot serve it; bDelete also empties the
    // write queue. The comm thread's own thread.
    void PurgeEventQueues(bool bDelete);
    // A "QUOR_COMM_ERROR" packet with the text to the parent.
    void SendErrorMessage(zelkString sError);
    // The same with the custom property "Error" holding why, for an error that a text alone
    // does not explain (a frame its framer refused, say).
    void SendErrorMessage(zelkString sError, const zelkString& sWhy);

    // The shutdown packet also wakes the connection waits; a send-data packet may be
    // written at once (above). Any thread.
    void PostMessage(EventPacket* evtMessage, bool bPriority) override;

    // ---- How the link stands towards listening, for whoever reports the start-up ----

    using ListenState = LinkListenState;
    using ListenReport = LinkListenReport;
    // Any thread.
    ListenReport GetListenReport();

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* pEvent) override;

    // ---- Connection (thread's own thread) ----
    void GetClientConnection(int timeout);
    void GetServerConnection(int timeout);
    void ProcessAcceptEvent();
    void SendConnectMessage();
    void SendDisconnectMessage();
    void Cleanup();

    // ---- Data path (thread's own thread) ----
    void ProcessQueueEvent();
    // Takes ownership of pPacket.
    void ProcessEventTransformersOnOutgoingMessages(EventPacket* pPacket);
    void ProcessNextBufferedWrite();
    void ProcessWriteEvent();
    void ProcessReadEvent();
    // Takes ownership of pPacket.
    void ProcessEventTransformersOnIncomingMessage(EventPacket* pPacket, bool bMorePacketsQueued);
    // Takes ownership of pPacket.
    void SendDataReceivedMessage(EventPacket* pPacket);
    void ProcessCommWaitEvent();

private:
    bool InitializeTransformers(CommEntryType* pEntry);
    bool WaitWhilePortDisabled();
    void ConnectUntilConnectedOrStopped();
    void RunConnectedLoop();
    // The connected loop's wait: the handles, and the handler's descriptor when it lets
    // the thread watch it; the index of the handle to serve, WAIT_NOTHING_SIGNALLED when
    // nTimeoutMs (-1 for ever) ran out.
    DWORD WaitForHandlesOrDescriptor(int nTimeoutMs);
    // While a refused frame's connection waits to close: the milliseconds left, else -1.
    int ClosingWaitLeft();
    void DispatchHandle(DWORD nIndex);
    // The queue's step for a send-data packet: one meant for a closed connection is
    // dropped, the others go through the outgoing links into the write queue, which is
    // written.
    void SendDataPacket(std::unique_ptr<EventPacket> pPacket);
    // The poster's write of a send-data packet while the thread waits idle; false, with
    // the packet still the caller's, when the thread is busy, has packets queued or its
    // handler's writes wait.
    bool SendOnPostersThread(EventPacket* pPacket);
    // Ends the thread's poll (a write to the wake-up descriptor).
    void WakePoll();
    // The COMM event: the handler left the rest of a frame, which the thread then writes
    // (the handler's line event 3).
    void SignalWriteLeftOver();
    void ShutdownOnQueuePacket();
    // The shut-down warning: what the peer sent before it (a payout asked just before the
    // stop) is read and passed to the parent before the warning counts as handled, so the
    // stop's readiness never finds the lane done while it waits unread on the link.
    void ReadWhatArrivedBeforeTheWarning();
    static constexpr int kMostReadsAtTheWarning = 64;
    // Once shut-down is requested: whether the connected loop goes on until what is queued
    // has been written (packets wait and the handler drains at shut-down).
    bool DrainsWritesAtShutdown();
    // Sets m_bKeepProcessingWritesDuringShutdown as DrainsWritesAtShutdown says and, when
    // set, when the drain ends whatever is left (m_drainEnd).
    void BeginShutdownDrain();
    // The milliseconds the drain may take: three quarters of what the tree's stop has left
    // (the floor of a tree's shut-down time for a shutdown packet alone) less a send's wait,
    // which a write still in flight at the end may take.
    int ShutdownDrainTime();
    // The connected loop's wait: until the out-of-step connection closes or the drain's
    // time is over, whichever comes first; -1 for neither.
    int ConnectedWaitLeft();
    // nKept: the bytes at the front kept from the last read, which the framer has read.
    bool CutFrames(int nBytes, int nKept);
    void RestartReading();
    // The handler's custom properties and the connection number, as every packet to the
    // parent carries them.
    void AddParentProperties(EventPacket* pPacket);
    // Posts to the parent after SetCustomProperties, or deletes without a parent.
    void PostToParent(EventPacket* pPacket);
    // The same while the parent still serves its queue (true); otherwise, a parent that
    // stops too (a tree's stop) or none, the packet is deleted (false).
    bool PostToParentIfHeard(EventPacket* pPacket);
    // A new "QUOR_COMM_ERROR" packet of the text, with why in "Error" when given; the
    // caller's.
    EventPacket* NewErrorPacket(const zelkString& sError, const zelkString& sWhy);
    // A packet about to be dropped from a queue, with its line (szWhat names the queue);
    // pPacket stays the caller's. A send-data packet a stop drops is told to its poster,
    // the parent, as a send that failed ("INVALID_PACKET_SENT", why and which frame) while
    // the parent hears; else its line says it was told to nobody, and it is counted.
    void DropWithLine(const char* szWhat, EventPacket* pPacket);
    // After a purge: how many frames the stop dropped unheard, in the capture and the
    // shut-down log.
    void TellUnheardDrops();
    // After a connection is made: the writes kept from before it go first, at once (those
    // meant for a connection that has closed are dropped).
    void WriteKeptWrites();
    void DeleteAll(std::vector<EventPacket*>& vPackets);
    // What the links retired: called once a frame has been sent or posted to the parent.
    void DeleteRetiredByTheLinks();
    // True, with a trace line, for a send-data packet meant for a connection that is not
    // the open one.
    bool IsForAClosedConnection(EventPacket* pPacket);
    // Waits up to nTimeoutMs (-1 for ever) for hOther, when given, looking at the queue
    // (PurgeEventQueues) as soon as a packet is posted, so that the shut-down warning is
    // handled at once; ends early on the shutdown packet or a disabled port. True when
    // hOther was signalled. Without bLookAtQueue (the client's pause before it connects
    // again) only the shut-down warnings are taken from the queue and only the shutdown
    // packet ends the wait: the attempt that follows still comes, and writes queued before
    // the shutdown go out.
    bool WaitUnlessStopping(int nTimeoutMs, HANDLE hOther = nullptr, bool bLookAtQueue = true);
    // The pause's look: drops the shut-down warnings queued before the shutdown packet,
    // leaving the rest queued in order; true when the shutdown packet is queued.
    bool TakeShutDownWarnings();
    // A listen attempt's outcome into the report; true when it changes the state.
    bool NoteListenOutcome(ListenState eState, const std::string& strFailure);

    // A trace line "[comm id] text" through the thread's capture support; debug lines
    // only with additional debug on.
    void Trace(int nLevel, LPCTSTR szFormat, ...) __attribute__((format(printf, 3, 4)));
    zelkString CommID();

protected:
    // Only the thread's own thread touches these (derived test classes drive single steps).
    bool m_bEnableAdditionalDebug;
    std::int32_t m_commdebug;
    bool m_bEnableTransformerDebug;
    CommHandlerBase* m_comm;
    CommBinaryTransformerBase* m_binary_transformer;
    std::vector<CommEventTransformerBase*> m_event_transformers;
    HANDLE h_array[10];
    std::int32_t m_nHandleCount;
    std::int32_t m_bufferedBytes;
    CommFrameBuffer chBuf;
    CommFrameBuffer chWrite;
    // Uses of each buffer at its target size since it last held a large frame: the memory a
    // large frame made it grow to is given back after a number of them (CommThreadDataPath.cpp).
    int m_nSmallReads = 0;
    int m_nSmallWrites = 0;
    ZelkQuor::SyncQueue<EventPacket> m_bufferedWritesQueue;
    bool m_bShutdownRequested;
    bool m_bOkToLogConnectionErrors;
    bool m_bKeepProcessingWritesDuringShutdown;
    // While m_bKeepProcessingWritesDuringShutdown: when the drain gives up on a peer that
    // takes nothing, and what is still queued is dropped, each with a line.
    std::chrono::steady_clock::time_point m_drainEnd;
    // The milliseconds the drain was given when it began.
    int m_nDrainMs = 0;
    // The drain gave up: each frame the thread then drops is told to the parent, which
    // posted it, as a send that failed (as is each a stop drops without a drain).
    bool m_bDrainGaveUp = false;
    // The frames a stop dropped so far, which numbers each in its line; those of the last
    // purge that no one heard.
    int m_nDroppedAtTheStop = 0;
    int m_nUnheardDrops = 0;
    bool m_bPortDisabled;
    // The number of the latest connection; 0 before the first.
    std::int32_t m_nConnectionNumber;
    // A refused frame left the reading out of step with the peer: the connection of this
    // number reads no more frames and closes at m_closeAt, so that the parent's answer to
    // the refusal still goes out on it; 0 when none.
    std::int32_t m_nClosingConnection;
    std::chrono::steady_clock::time_point m_closeAt;

private:
    // Signalled when a packet is posted (for good once the shutdown packet is seen); owned,
    // lives as long as the object, so a poster never meets it closed.
    HANDLE m_hPostWake;
    // The handler took the offer to have its descriptor watched by this thread.
    bool m_bWatchDescriptor;
    // Written by PostMessage while the thread polls (m_bPolling), so that a post ends the
    // poll; an eventfd, owned, lives as long as the object, -1 when none could be made.
    int m_wakeFd;
    std::atomic<bool> m_bPolling;
    // Held by the thread while it runs its connection cycles, let go only inside the poll
    // of its connected wait; a poster that gets it with m_bIdleInPoll set writes in the
    // thread's place. The thread clears the flag as soon as its poll returns, so that
    // posters leave the lock to it.
    std::mutex m_serveLock;
    std::atomic<bool> m_bIdleInPoll;
    // When a poster last wrote in this idle wait (under m_serveLock; m_bPosterWrote is
    // cleared as the thread goes into its poll). A frame posted within kPosterBurstGap of
    // it is queued and wakes the thread, which writes the rest of a burst beside the
    // poster; a frame after a pause is written by its poster as the first one was.
    bool m_bPosterWrote = false;
    std::chrono::steady_clock::time_point m_posterWroteAt;
    static constexpr std::chrono::microseconds kPosterBurstGap{1000};
    // A poster writes now (under m_serveLock): a write that cannot go at once is no failure.
    bool m_bServingPoster;
    // Guards m_listen: the thread writes it, anyone reads it.
    std::mutex m_listenLock;
    ListenReport m_listen;
    static std::atomic<bool> s_bFirstConnectionCycle;
    static std::atomic<int> s_nClientPauseMs;
    static std::atomic<int> s_nConnectionWaitMs;
};

// Exported under its plain name for the thread load tree; the new thread belongs to the
// caller.
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewCommThread();
