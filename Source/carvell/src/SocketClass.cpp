// The endpoint's object, its queues, the framing and the hand-over of texts in both
// directions. The threads are in LinuxSocketClass.cpp.
#include "SocketClass.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "AppLogging.h"
#include "NoteJournal.h"
#include "ServerSupport.h"
#include "carvell.h"

// Carries texts between the lane's socket and the rest of the server. Received bytes pass through
// ProcessReceivedBytes into ProcessDataReceivedFromTheSocket, which cuts them into frames; each
// text is first offered to TakeLaneNoteWord and, if not taken there, goes to the result callback.
// SendPacketToSocket classifies and addresses a text, queues it and wakes the writer. A note with
// an identity is copied to m_qSentNotes when it goes out and leaves that list when the lane has
// it, or returns to the head of the write queue. The write-queue lock guards both lists and the
// two connection marks; journal calls wait until it is released. The server's constructor creates
// the locks, so it must run before any other member.
std::atomic<bool> SocketClass::m_bSocketThreadMainExited(false);
std::atomic<bool> SocketClass::m_bSocketThreadReadExited(false);
std::atomic<bool> SocketClass::m_bSocketThreadWriteExited(false);
std::atomic<int> SocketClass::m_bSocketThreadMain_Position(0);
std::atomic<int> SocketClass::m_bSocketThreadRead_Position(0);
std::atomic<int> SocketClass::m_bSocketThreadWrite_Position(0);
pthread_mutex_t SocketClass::m_Server_SocketReadQueue_lock;
pthread_mutex_t SocketClass::m_Server_SocketWriteQueue_lock;

// The event pair is apart from the write-queue lock, and the code here never holds both: the queue
// is changed and its lock released before SignalWriter takes this one.
pthread_mutex_t m_Server_WriteToSocketEvent_lock;
pthread_cond_t m_Server_WriteToSocketEvent_cond;

namespace
{

const char SOCKET_CLASS_SOURCE_NAME[] = "src/SocketClass";
const char CLEARED_TEXT[] = "Cleared by SocketClass::SendPacketToSocket()";

// The readable copy of an outgoing text in the logs: the fixed header left out and the
// main elements on lines of their own.
const char* const READABLE_COPY_REPLACEMENTS[][2] = {
    {"<Device>carvell</Device>", ""},
    {"<ConnectionId>7787</ConnectionId><ID>BNR</ID>", ""},
    {"<ID>BNR</ID>", ""},
    {"<BNREvent>", "\n   <BNREvent>"},
    {"</BNREvent><Desc>", "</BNREvent>\n...<Desc>"},
    {"<BNRDeviceStatus>", "\n   <BNRDeviceStatus>"},
    {"<ReportedWarningsAndErrors>", "\n   <ReportedWarningsAndErrors>"},
    {"<ReportedTotals>", "\n   <ReportedTotals>"},
    {"<Note><Value>", "\n      <Note><Value>"},
    {"</Notes><CashBox>", "</Notes>\n      <CashBox>"},
    {"<KWVMessage", "\n<KWVMessage"},
    {"</KWVMessage>", "\n</KWVMessage>"},
};

// A plain range test, so the locale plays no part and bytes above 127, negative where char is
// signed, simply count as no digit.
bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

SocketClass::SocketClass(zelkString strSocketType, SocketResultCallback pCallback, NoteJournal* pNoteJournal)
    : m_pNoteJournal(pNoteJournal)
{
    // The exit flags are static and would otherwise keep the values an earlier object's threads
    // left in them.
    m_bSocketThreadMainExited = false;
    m_bSocketThreadReadExited = false;
    m_bSocketThreadWriteExited = false;
    m_pResultCallback = pCallback;

    if (strSocketType != "Server" && strSocketType != "Client")
    {
        LogAndRecordFailure(SOCKET_CLASS_SOURCE_NAME, __LINE__, "Invalid Socket Type '%s', Must be Server or Client",
                            strSocketType.c_str());
        std::exit(-1);
    }
    m_SocketType = strSocketType;
    AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:SocketClass::SocketClass(%s)", m_SocketType.c_str(),
           m_SocketType.c_str());
    // A client gets no mutexes at all; LockMutex and UnlockMutex rely on this and do nothing for
    // it.
    if (IsServer())
    {
        pthread_mutex_init(&m_Server_SocketReadQueue_lock, nullptr);
        pthread_mutex_init(&m_Server_SocketWriteQueue_lock, nullptr);
        // The writer's deadlines are measured on the monotonic clock.
        CreateMonotonicCondition(&m_Server_WriteToSocketEvent_lock, &m_Server_WriteToSocketEvent_cond);
    }
    m_nOutgoingPacketCounter = 0;
    m_nPort = DEFAULT_PORT;
    AppLog(LogXmlTrace, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:*** Restart ***", m_SocketType.c_str());
    CreateAndCloseEventHandles(false);
}

SocketClass::~SocketClass()
{
    CreateAndCloseEventHandles(true);
}

// Everything but "Client" counts as the server. That is exact only because the constructor ends
// the process for any other type before the first call.
bool SocketClass::IsServer() const
{
    return m_SocketType != "Client";
}

bool SocketClass::SocketActive() const
{
    return m_ClientSocket != -1;
}

// Does nothing in a client, whose mutexes the constructor did not initialise. The trace line is
// written before the lock is requested, so a thread that blocks here has already named the mutex
// it waits for.
void SocketClass::LockMutex(pthread_mutex_t* pMutex, const char* szName) const
{
    if (!IsServer())
        return;
    AppLogLockTrace(SOCKET_CLASS_SOURCE_NAME, __LINE__, "Locking Mutex: %s", szName);
    pthread_mutex_lock(pMutex);
}

void SocketClass::UnlockMutex(pthread_mutex_t* pMutex, const char* szName) const
{
    if (!IsServer())
        return;
    AppLogLockTrace(SOCKET_CLASS_SOURCE_NAME, __LINE__, "UnLocking Mutex: %s", szName);
    pthread_mutex_unlock(pMutex);
}

// Fills exactly five characters from the right and adds no terminator: 123 gives 3, 2, 1, 0, 0
// from the last place to the first, which reads "00123". The length must lie between 0 and 99999,
// because a sixth digit would be lost: 123456 would read "23456".
void SocketClass::Ascii5Char_insertMsgLength(char* pBuffer, int nLength)
{
    unsigned int nValue = static_cast<unsigned int>(nLength);
    for (int n = FRAME_HEADER_SIZE - 1; n >= 0; --n)
    {
        pBuffer[n] = static_cast<char>('0' + nValue % 10);
        nValue /= 10;
    }
}

// The buffer must hold at least five bytes. "00042" gives 42, while "12a45" and "00000" both give
// 0, so a caller that must tell a bad header from an empty frame has to check the digits itself.
int SocketClass::Ascii5Char_sizeFromReceiveBuffer(const char* pBuffer)
{
    int nSize = 0;
    for (int n = 0; n < FRAME_HEADER_SIZE; ++n)
    {
        if (!IsDigit(pBuffer[n]))
            return 0;
        nSize = nSize * 10 + (pBuffer[n] - '0');
    }
    return nSize;
}

// The output is emptied first, so a refused frame never leaves an earlier text behind. A frame
// that is only a header is refused like a shorter one.
bool SocketClass::Ascii5Char_ExtractXmlStringFromBuffer(const char* pBuffer, unsigned long nBytesInPacket,
                                                        zelkString& strText)
{
    strText.clear();
    if (nBytesInPacket <= static_cast<unsigned long>(FRAME_HEADER_SIZE))
    {
        LogAndRecordFailure(SOCKET_CLASS_SOURCE_NAME, __LINE__, "Error Extracting XML String from Buffer. nBytesInPacket = %d",
                            static_cast<int>(nBytesInPacket));
        return false;
    }
    // The text ends at an embedded NUL, as a C string would.
    const char* pText = pBuffer + FRAME_HEADER_SIZE;
    // Cannot wrap round, although the values are unsigned, because counts up to the header size
    // were turned away above. A frame of 12 bytes leaves 7 bytes of text.
    const size_t nTextBytes = nBytesInPacket - FRAME_HEADER_SIZE;
    // The search is bounded by the frame because the receive buffer has no terminator and the next
    // frame may follow directly.
    const void* pNul = std::memchr(pText, 0, nTextBytes);
    strText.assign(pText, pNul == nullptr ? nTextBytes : static_cast<size_t>(static_cast<const char*>(pNul) - pText));
    return true;
}

// Walks the buffer with nFrameStart as the offset of the current frame and nCount as the bytes
// left from there. With "00003abc00005he" (15 bytes) the first frame takes 8 and hands on "abc";
// the remaining 7 announce a frame of 10, so the loop stops and those 7 move to the front for the
// next read.
bool SocketClass::ProcessDataReceivedFromTheSocket(int& nBytesInBuffer)
{
    AppLog(LogImportant, SOCKET_CLASS_SOURCE_NAME, __LINE__, "@@@@@@@@ %s: %d bytes read from socket", m_SocketType.c_str(),
           nBytesInBuffer);
    // A count of zero or less also discards the incomplete frame kept so far, so its bytes cannot
    // be joined to whatever is received next.
    if (nBytesInBuffer <= 0)
    {
        AppLog(LogImportant, SOCKET_CLASS_SOURCE_NAME, __LINE__, "0 bytes read from socket.  GLE: %lu", GetLastError());
        nBytesInBuffer = 0;
        m_nReceiveBytesKept = 0;
        return false;
    }
    bool bResult = true;
    int nFrameStart = 0;
    int nCount = nBytesInBuffer;
    while (nCount > 0)
    {
        const char* pFrame = m_ReceiveBuffer + nFrameStart;
        // Only the header bytes that have arrived are tested, so a bad start is refused at once
        // instead of waiting for five bytes. "12" waits for more, but "12x" yields length 0 and is
        // refused as an empty frame further down.
        const int nHeaderBytes = nCount < FRAME_HEADER_SIZE ? nCount : FRAME_HEADER_SIZE;
        bool bHeaderDigits = true;
        for (int n = 0; n < nHeaderBytes; ++n)
            bHeaderDigits = bHeaderDigits && IsDigit(pFrame[n]);
        if (nCount < FRAME_HEADER_SIZE && bHeaderDigits)
        {
            // The rest of the header comes with a later read.
            AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "Invalid packet size received (%d bytes).", nCount);
            break;
        }
        const int nTextLength = bHeaderDigits ? Ascii5Char_sizeFromReceiveBuffer(pFrame) : 0;
        const int nFrameLength = nTextLength + FRAME_HEADER_SIZE;
        if (nFrameLength < nCount)
        {
            AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:More than 1 Packet Found in the Socket Input Buffer: %d, %d",
                   m_SocketType.c_str(), nCount, nTextLength);
        }
        // Must come before the wait for the rest of the frame. A header of 65530 asks for 65535
        // bytes, one more than the buffer holds; if it were kept, the buffer would fill up and
        // ProcessReceivedBytes would have no room left to make progress. A frame has no start mark
        // to look for, so the whole buffer is dropped.
        if (nTextLength > MAX_TEXT_SIZE)
        {
            // No buffer can ever hold this frame.
            LogAndRecordFailure(SOCKET_CLASS_SOURCE_NAME, __LINE__, "Invalid packet size received (%d bytes) Header Len=%d Bytes.",
                                nCount, nTextLength);
            bResult = false;
            nCount = 0;
            break;
        }
        // A length of 0 must not wait here: it goes on to the extraction, which refuses it.
        if (nTextLength > 0 && nCount < nFrameLength)
        {
            // Kept until the rest of the frame has arrived.
            AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "Invalid packet size received (%d bytes) Header Len=%d Bytes.",
                   nCount, nTextLength);
            break;
        }
        zelkString strText;
        // A header that is not five digits, or 0, counts as an empty frame, which is refused.
        const int nExtracted = nTextLength > 0 ? nFrameLength : FRAME_HEADER_SIZE;
        if (!Ascii5Char_ExtractXmlStringFromBuffer(pFrame, static_cast<unsigned long>(nExtracted), strText))
        {
            LogAndRecordFailure(SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:Unable to Extract XML from Ascii5Char Packet",
                                m_SocketType.c_str());
            bResult = false;
            nCount = 0;
            break;
        }
        AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:Data Read from Socket: %d:'%s'", m_SocketType.c_str(),
               static_cast<int>(strText.size()), strText.c_str());
        // The member is -1 until a connection is known, while the callers below expect 0 for no
        // connection.
        const int nConnection = m_nReceiveConnection > 0 ? m_nReceiveConnection : 0;
        // The lane's word comes first, and a text taken as one does not reach the callback. Keep
        // this order: for other texts TakeLaneNoteWord also waits for the journal before the
        // command is handed on. A client skips it altogether.
        if (!IsServer() || !TakeLaneNoteWord(strText, nConnection))
            ProcessDataFromSocket(strText, nConnection);
        // Handled bytes stay where they are until the loop ends, so many small frames in one read
        // cost a single move of the remainder instead of one move each.
        nFrameStart += nFrameLength;
        nCount -= nFrameLength;
    }
    if (nCount > 0 && nFrameStart > 0)
        std::memmove(m_ReceiveBuffer, m_ReceiveBuffer + nFrameStart, static_cast<size_t>(nCount));
    // The caller's count and the member must agree, because ProcessReceivedBytes puts the next
    // bytes at the member's offset.
    nBytesInBuffer = nCount;
    m_nReceiveBytesKept = nCount;
    return bResult;
}

bool SocketClass::ProcessReceivedBytes(const char* pData, int nLength)
{
    bool bResult = true;
    while (nLength > 0)
    {
        // At least 1 on every pass: a kept frame is incomplete and a whole one has at most 65534
        // bytes, so at most 65533 are kept. The loop therefore always advances.
        const int nRoom = SOCKET_BUFFER_SIZE - m_nReceiveBytesKept;
        const int nTaken = nLength < nRoom ? nLength : nRoom;
        std::memcpy(m_ReceiveBuffer + m_nReceiveBytesKept, pData, static_cast<size_t>(nTaken));
        int nCount = m_nReceiveBytesKept + nTaken;
        // The call stands left of the && so that later pieces are still processed after one has
        // failed. A failed step leaves nothing kept, and the next piece is read as the start of a
        // new frame.
        bResult = ProcessDataReceivedFromTheSocket(nCount) && bResult;
        pData += nTaken;
        nLength -= nTaken;
    }
    return bResult;
}

void SocketClass::ProcessDataFromSocket(zelkString& strText, int nConnection)
{
    AppLog(LogXmlTrace, SOCKET_CLASS_SOURCE_NAME, __LINE__, "--------------------------------------------------------------");
    AppLog(LogXmlTrace, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:FROM LANE = %s", m_SocketType.c_str(), strText.c_str());
    AppLog(LogImportant, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:FROM LANE = %s", m_SocketType.c_str(), strText.c_str());
    if (!IsServer())
        return;
    // The smart pointer frees the packet when this method returns, so the callback only borrows
    // it. A null callback means the text is logged and nothing more.
    ControlMessagePacketPtr pPacket(NewControlMessagePacket(CMT_XML_UNKNOWN, strText));
    pPacket->nLaneConnection = nConnection;
    if (m_pResultCallback != nullptr)
        m_pResultCallback(pPacket.get());
}

// Everything that needs the text (log copy, kind, identity) is read before it is moved into the
// packet; address, room and queueing then follow under the write-queue lock. The result is false
// only for a text that is too long. One dropped because its lane has gone gives true, since it was
// taken from the caller all the same.
bool SocketClass::SendPacketToSocket(zelkString& strText, uint32_t ulNoteJournalNumber, int nConnection)
{
    if (strText.size() > static_cast<size_t>(MAX_TEXT_SIZE))
    {
        LogAndRecordFailure(SOCKET_CLASS_SOURCE_NAME, __LINE__,
                            "%s:SendPacketToSocket :: Text of %lu Bytes Refused, a Packet holds at most %d Bytes",
                            m_SocketType.c_str(), static_cast<unsigned long>(strText.size()), MAX_TEXT_SIZE);
        return false;
    }
    // The atomic increment gives concurrent callers different numbers. It happens before the queue
    // lock is taken, so two threads may queue their packets in the opposite order to their
    // numbers.
    const int nPacketNumber = ++m_nOutgoingPacketCounter;

    // Only this copy is altered, never the text that is sent. The replacements run in table order,
    // and the longer pattern with the ConnectionId must precede the bare ID, which would otherwise
    // break it up so that it no longer matched.
    zelkString strReadable;
    strReadable.Format("%s: To Lane  = %s", m_SocketType.c_str(), strText.c_str());
    for (const auto& replacement : READABLE_COPY_REPLACEMENTS)
        strReadable.ReplaceStr(replacement[0], replacement[1]);
    AppLog(LogXmlTrace, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s", strReadable.c_str());
    AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s", strReadable.c_str());

    std::unique_ptr<SocketPacket> pPacket(new SocketPacket);
    pPacket->nPacketNumber = nPacketNumber;
    pPacket->ulNoteJournalNumber = ulNoteJournalNumber;
    // The kind decides the packet's fate: Money is never dropped for lack of room or for a lane
    // that has gone, while the other kinds can be.
    pPacket->eKind = NoteRecyclerProtocol::KindOfOutgoingMessage(strText, pPacket->strEventType);
    // A journaled note is money whatever its text.
    if (ulNoteJournalNumber != 0)
        pPacket->eKind = NoteRecyclerProtocol::OutgoingKind::Money;
    // Only the two event types tested here get an identity. Other Money packets keep an empty one,
    // and NoteFrameSent treats those as delivered once their frame is out.
    if (pPacket->eKind == NoteRecyclerProtocol::OutgoingKind::Money &&
        pPacket->strEventType == NoteRecyclerProtocol::EVENT_BILL_COLLECTED)
        pPacket->strNoteId = NoteRecyclerProtocol::NoteIdOf(strText);
    // A reconcile is kept by its identity as a note is.
    if (pPacket->eKind == NoteRecyclerProtocol::OutgoingKind::Money &&
        pPacket->strEventType == NoteRecyclerProtocol::EVENT_NOTES_TO_RECONCILE)
        pPacket->strNoteId = NoteRecyclerProtocol::ReconcileIdOf(strText);
    // From here on the caller's text is moved out and holds nothing dependable until the next line
    // assigns it, so any new use of it belongs above.
    pPacket->pText.reset(new zelkString(std::move(strText)));
    strText = CLEARED_TEXT;

    // Choosing the connection, testing it and queueing the packet form one locked stretch, so
    // neither DropRepliesForConnection nor SendUnacknowledgedNotesAgain can change the queue in
    // between.
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    if (pPacket->eKind != NoteRecyclerProtocol::OutgoingKind::Money)
    {
        // Before the first lane came, what is queued waits for it.
        const int nCurrent = m_nConnectionNumber;
        // With nConnection 0 and connection 5 current the packet gets 5; before any client came it
        // gets 1. Money skips this step and keeps 0 even when the caller named a connection, so it
        // can go to whichever lane comes.
        pPacket->nConnection = nConnection > 0 ? nConnection : (nCurrent > 0 ? nCurrent : 1);
    }
    if (ConnectionHasGone(pPacket->nConnection))
    {
        UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
        LogDroppedPacket(*pPacket, "its Lane has Gone");
        return true;
    }
    // Room is made before the packet is added, so the newcomer cannot be chosen as its own victim.
    // At 64 waiting replies one goes, 63 remain, and the new one brings the number back to 64.
    MakeRoomForReplyLocked(*pPacket);
    m_qWriteQueue.push_back(std::move(pPacket));
    const int nQueued = static_cast<int>(m_qWriteQueue.size());
    UpdateWriteQueueCountLocked();
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    if (nQueued > 1)
    {
        AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:SendPacketToSocket :: Number of Packets waiting to be Sent = %d",
               m_SocketType.c_str(), nQueued);
    }
    // The writer is woken only after the packet and the new count are in place, so it finds them
    // when it looks.
    SignalWriter();
    return true;
}

// With connection 5 current, 4 has gone, 5 has gone only if it is marked as failed, and 6 has not.
// 0 names no particular lane and is never gone.
bool SocketClass::ConnectionHasGone(int nConnection) const
{
    return nConnection > 0 && (nConnection < m_nConnectionNumber || nConnection == m_nFailedConnection);
}

void SocketClass::LogDroppedPacket(const SocketPacket& packet, const char* szWhy) const
{
    AppLog(LogImportant, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:Packet %d for Connection %d Dropped, %s: '%s'",
           m_SocketType.c_str(), packet.nPacketNumber, packet.nConnection, szWhy,
           packet.pText ? packet.pText->c_str() : "");
}

// The caller holds the write-queue lock. Money neither triggers this limit nor counts towards it,
// so the queue as a whole may grow beyond 64. One packet at most is removed per call.
void SocketClass::MakeRoomForReplyLocked(const SocketPacket& incoming)
{
    using NoteRecyclerProtocol::OutgoingKind;
    if (incoming.eKind == OutgoingKind::Money)
        return;
    int nWaiting = 0;
    for (const std::unique_ptr<SocketPacket>& pWaiting : m_qWriteQueue)
        nWaiting += pWaiting->eKind == OutgoingKind::Money ? 0 : 1;
    if (nWaiting < MAX_WAITING_REPLIES)
        return;
    // The lane does not read: a newer status reply stands for the oldest of its event type,
    // else the oldest waiting reply goes. Notes and dispense outcomes always stay.
    auto victim = m_qWriteQueue.end();
    if (incoming.eKind == OutgoingKind::StatusReply)
    {
        // The search runs from the front and stops at the first match, which is the oldest. The
        // newer reply does not inherit that place; it joins the tail.
        for (auto it = m_qWriteQueue.begin(); it != m_qWriteQueue.end() && victim == m_qWriteQueue.end(); ++it)
        {
            if ((*it)->eKind == OutgoingKind::StatusReply && (*it)->strEventType == incoming.strEventType)
                victim = it;
        }
    }
    // Has to be recorded between the two searches, since the second one sets victim as well and
    // the reason for the log would be lost.
    const bool bMerged = victim != m_qWriteQueue.end();
    // Skipped when a victim was found above. Otherwise it is sure to find one, because at least 64
    // packets that are not Money were just counted.
    for (auto it = m_qWriteQueue.begin(); it != m_qWriteQueue.end() && victim == m_qWriteQueue.end(); ++it)
    {
        if ((*it)->eKind != OutgoingKind::Money)
            victim = it;
    }
    zelkString strWhy;
    if (bMerged)
        strWhy.Format("Packet %d of the same Event Type Stands for it", incoming.nPacketNumber);
    else
        strWhy.Format("%d Packets wait for a Lane that does not Read", nWaiting);
    // Logged before the erase, which frees the packet and its text.
    LogDroppedPacket(**victim, strWhy.c_str());
    m_qWriteQueue.erase(victim);
}

// Sorts the queue into two lists in one pass, keeping the order of what stays. Replies for earlier
// connections go too, hence the <= in the test. The dropped packets are held until the lock is
// released, so that logging them does not hold up threads that want to queue.
void SocketClass::DropRepliesForConnection(int nConnection)
{
    std::deque<std::unique_ptr<SocketPacket>> dropped;
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    std::deque<std::unique_ptr<SocketPacket>> kept;
    for (std::unique_ptr<SocketPacket>& pWaiting : m_qWriteQueue)
    {
        if (pWaiting->eKind != NoteRecyclerProtocol::OutgoingKind::Money && pWaiting->nConnection <= nConnection)
            dropped.push_back(std::move(pWaiting));
        else
            kept.push_back(std::move(pWaiting));
    }
    // A fresh queue: the memory of a long queue goes back with its packets.
    m_qWriteQueue.swap(kept);
    UpdateWriteQueueCountLocked();
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    for (const std::unique_ptr<SocketPacket>& pDropped : dropped)
        LogDroppedPacket(*pDropped, "its Lane has Gone");
}

// Settles under the lock which kept notes the lane now has, collecting them in heard, and tells
// the journal only afterwards. A connection's first command decides what it is: a word marks it as
// acknowledging, anything else as plain. The result true keeps the word from the callback.
bool SocketClass::TakeLaneNoteWord(const zelkString& strText, int nConnection)
{
    using NoteRecyclerProtocol::LaneNoteWord;
    zelkString strNoteId;
    const LaneNoteWord eWord = NoteRecyclerProtocol::LaneNoteWordOf(strText, strNoteId);
    std::vector<std::unique_ptr<SocketPacket>> heard;
    bool bAwaited = false;
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    if (eWord != LaneNoteWord::None)
    {
        // Either word marks the connection, even a NoteBooked with no AcknowledgeNotes before it,
        // and takes back an earlier plain mark. Once marked, later ordinary commands leave it
        // acknowledging, since the branch below excludes it.
        m_nAcknowledgingConnection = nConnection;
        if (m_nPlainConnection == nConnection)
            m_nPlainConnection = 0;
    }
    else if (nConnection > 0 && nConnection != m_nAcknowledgingConnection && nConnection != m_nPlainConnection)
    {
        // Its first command is none of the words: the lane does not acknowledge, and what
        // went out to it whole before it said anything it has now (what is still on its
        // way is the write thread's to settle).
        m_nPlainConnection = nConnection;
        // Takes only notes whose frame is out. One still being sent stays on the list, and
        // NoteFrameSent finds the plain mark when that frame is finished.
        for (auto it = m_qSentNotes.begin(); it != m_qSentNotes.end();)
        {
            if (it->nConnection != nConnection || !it->bFrameOut)
            {
                ++it;
                continue;
            }
            heard.push_back(std::move(it->pPacket));
            it = m_qSentNotes.erase(it);
        }
    }
    if (eWord == LaneNoteWord::NoteBooked)
    {
        // The match is by identity alone, whichever connection the note went out on.
        for (auto it = m_qSentNotes.begin(); it != m_qSentNotes.end() && !bAwaited; ++it)
        {
            if (it->pPacket->strNoteId != strNoteId)
                continue;
            heard.push_back(std::move(it->pPacket));
            m_qSentNotes.erase(it);
            bAwaited = true;
        }
    }
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    for (const std::unique_ptr<SocketPacket>& pHeard : heard)
        LaneHasIt(*pHeard);
    if (eWord == LaneNoteWord::AcknowledgesNotes)
    {
        AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:The Lane of Connection %d Acknowledges its Notes",
               m_SocketType.c_str(), nConnection);
        // The reconciles it keeps as heard: those no longer held are said off again.
        if (m_pNoteJournal != nullptr)
        {
            std::string strServerName;
            const std::vector<std::string> kept = NoteRecyclerProtocol::HeardReconcileIdsOf(strText, &strServerName);
            m_pNoteJournal->SettleKeptReconciles(kept, strServerName);
        }
    }
    else if (eWord == LaneNoteWord::NoteBooked)
    {
        // An identity that is not on the list changes no note: the journal number needed for
        // marking was known only from the kept copy. A reconcile is different, because the journal
        // finds it by the identity itself.
        AppLog(bAwaited ? LogNormal : LogImportant, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:Note '%s' Booked by the Lane%s",
               m_SocketType.c_str(), strNoteId.c_str(), bAwaited ? "" : ", it was not Awaited");
        // A reconcile sent by an earlier run is on file all the same.
        if (!bAwaited && strNoteId.compare(0, 1, "R") == 0 && m_pNoteJournal != nullptr)
            m_pNoteJournal->ReconcileHeard(strNoteId.c_str());
    }
    // The lane's other commands follow its word on the reconciles it heard: the control has
    // them once those are off the file. Heard one after another, they go in few rewrites.
    if (eWord == LaneNoteWord::None && m_pNoteJournal != nullptr)
        m_pNoteJournal->AwaitReconcilesHeardTakenOff();
    return eWord != LaneNoteWord::None;
}

// A reconcile is settled by its identity, everything else by its journal number. Both callers come
// here after releasing the write-queue lock, so journal work does not hold up the queue.
void SocketClass::LaneHasIt(const SocketPacket& packet)
{
    if (m_pNoteJournal == nullptr)
        return;
    if (packet.strEventType == NoteRecyclerProtocol::EVENT_NOTES_TO_RECONCILE)
        m_pNoteJournal->ReconcileHeard(packet.strNoteId.c_str());
    else
        m_pNoteJournal->MarkNoteReported(packet.ulNoteJournalNumber);
}

// Makes a full copy, text included, because the original is still needed for sending. The
// connection is stored beside the copy and not inside it: the copied packet keeps connection 0, so
// if it is queued again it may go to any lane.
void SocketClass::KeepSentNote(const SocketPacket& packet, int nConnection)
{
    SentNote sent;
    sent.nConnection = nConnection;
    sent.pPacket.reset(new SocketPacket);
    sent.pPacket->nPacketNumber = packet.nPacketNumber;
    sent.pPacket->ulNoteJournalNumber = packet.ulNoteJournalNumber;
    sent.pPacket->pText.reset(new zelkString(*packet.pText));
    sent.pPacket->eKind = packet.eKind;
    sent.pPacket->strEventType = packet.strEventType;
    sent.pPacket->strNoteId = packet.strNoteId;
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    m_qSentNotes.push_back(std::move(sent));
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
}

// Taking the copy back matters because the packet itself returns to the write queue after a failed
// send; with both present the same note would go out twice.
bool SocketClass::ForgetSentNote(const zelkString& strNoteId)
{
    bool bFound = false;
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    for (auto it = m_qSentNotes.begin(); it != m_qSentNotes.end() && !bFound; ++it)
    {
        if (it->pPacket->strNoteId == strNoteId)
        {
            m_qSentNotes.erase(it);
            bFound = true;
        }
    }
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    return bFound;
}

void SocketClass::NoteFrameSent(const SocketPacket& packet, int nConnection)
{
    // Without an identity a note is never kept: it counts as reported once its frame went
    // out. With one, a lane that does not acknowledge has it now; any other lane, one that
    // acknowledges or one that has not said yet what it is, has it only with its word.
    bool bHasIt = true;
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    if (!packet.strNoteId.empty())
    {
        // Stays false when the note is no longer on the list: the lane's NoteBooked can arrive
        // before this method runs, and TakeLaneNoteWord has then already told the journal.
        bHasIt = false;
        for (auto it = m_qSentNotes.begin(); it != m_qSentNotes.end(); ++it)
        {
            if (it->pPacket->strNoteId != packet.strNoteId)
                continue;
            // Setting the flag and reading the plain mark under one lock settles both orders of
            // events. If the lane's first command came earlier, the note is taken off here; if it
            // comes later, TakeLaneNoteWord sees the flag and takes it off there.
            it->bFrameOut = true;
            if (nConnection == m_nPlainConnection)
            {
                m_qSentNotes.erase(it);
                bHasIt = true;
            }
            break;
        }
    }
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    if (bHasIt)
        LaneHasIt(packet);
}

void SocketClass::SendUnacknowledgedNotesAgain(int nConnection)
{
    std::deque<SentNote> again;
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    std::deque<SentNote> kept;
    for (SentNote& sent : m_qSentNotes)
    {
        // A note that went out on a later connection is not this one's concern and stays on the
        // list.
        if (sent.nConnection > nConnection)
            kept.push_back(std::move(sent));
        else if (sent.nConnection != m_nPlainConnection)
            again.push_back(std::move(sent));
    }
    m_qSentNotes.swap(kept);
    std::vector<zelkString> ids;
    // Oldest first, ahead of everything that waits; their records are still unmarked.
    for (auto it = again.rbegin(); it != again.rend(); ++it)
    {
        ids.push_back(it->pPacket->strNoteId);
        m_qWriteQueue.push_front(std::move(it->pPacket));
    }
    UpdateWriteQueueCountLocked();
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        AppLog(LogImportant, SOCKET_CLASS_SOURCE_NAME, __LINE__,
               "%s:Note '%s' was not Booked by the Lane of Connection %d, it goes to the next Lane", m_SocketType.c_str(),
               it->c_str(), nConnection);
    if (!ids.empty())
        SignalWriter();
}

int SocketClass::GetUnacknowledgedNoteCount()
{
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    int nCount = 0;
    for (const SentNote& sent : m_qSentNotes)
        nCount += sent.pPacket ? 1 : 0;
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    return nCount;
}

// The count mirrors the queue's size so that it can be read without the queue lock. Whoever
// changes the queue must refresh it before releasing that lock.
void SocketClass::UpdateWriteQueueCountLocked()
{
    m_nWriteQueueCount = static_cast<int>(m_qWriteQueue.size());
}

// The event lock is held while signalling, so a writer that has read the count but not yet begun
// to wait cannot miss the wake-up. The count must already be updated by then.
void SocketClass::SignalWriter()
{
    LockMutex(&m_Server_WriteToSocketEvent_lock, "m_Server_WriteToSocketEvent_lock");
    AppLog(LogFine, SOCKET_CLASS_SOURCE_NAME, __LINE__, "Signaling Condition: m_Server_WriteToSocketEvent_cond");
    if (IsServer())
        pthread_cond_broadcast(&m_Server_WriteToSocketEvent_cond);
    UnlockMutex(&m_Server_WriteToSocketEvent_lock, "m_Server_WriteToSocketEvent_lock");
}

// Serves both queues, so pLock must be the lock that belongs to the queue passed. Only the pointer
// is moved while it is held; logging and copying are left to the caller.
std::unique_ptr<SocketPacket> SocketClass::TakeOldestPacket(std::deque<std::unique_ptr<SocketPacket>>& queue,
                                                            pthread_mutex_t* pLock, const char* szLockName)
{
    std::unique_ptr<SocketPacket> pOldest;
    LockMutex(pLock, szLockName);
    if (!queue.empty())
    {
        pOldest = std::move(queue.front());
        queue.pop_front();
    }
    // Compared by address, since the read queue has no count to keep.
    if (&queue == &m_qWriteQueue)
        UpdateWriteQueueCountLocked();
    UnlockMutex(pLock, szLockName);
    return pOldest;
}

bool SocketClass::GetNextOutgoingDataPacket(SocketPacket* pPacket)
{
    std::unique_ptr<SocketPacket> pOldest =
        TakeOldestPacket(m_qWriteQueue, &m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    if (!pOldest)
    {
        AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:   GetNextOutgoingDataPacket Called with no data in the Queue",
               m_SocketType.c_str());
        // The placeholder leaves the caller a text that is not null. The other fields, such as
        // kind, connection and identity, keep whatever they held before.
        pPacket->nPacketNumber = -1;
        pPacket->ulNoteJournalNumber = 0;
        pPacket->pText.reset(new zelkString("No Data"));
        return false;
    }
    *pPacket = std::move(*pOldest);
    AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:   Data to Write to Socket: %d,'%s'", m_SocketType.c_str(),
           pPacket->nPacketNumber, pPacket->pText->c_str());
    return true;
}

// Goes to the front, so a packet that could not be sent stays ahead of newer ones. The caller's
// packet is emptied by the move and has no text afterwards. Unlike SendPacketToSocket, this does
// not signal the writer.
void SocketClass::ReturnPacketToQueueHead(SocketPacket& packet)
{
    AppLog(LogImportant, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:Packet %d Kept at the Head of the Outgoing Socket Queue",
           m_SocketType.c_str(), packet.nPacketNumber);
    std::unique_ptr<SocketPacket> pPacket(new SocketPacket(std::move(packet)));
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    m_qWriteQueue.push_front(std::move(pPacket));
    UpdateWriteQueueCountLocked();
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
}

bool SocketClass::GetDataFromInterfaceSocket(SocketPacket* pPacket)
{
    std::unique_ptr<SocketPacket> pOldest =
        TakeOldestPacket(m_qReadQueue, &m_Server_SocketReadQueue_lock, "m_Server_SocketReadQueue_lock");
    if (!pOldest)
        return false;
    *pPacket = std::move(*pOldest);
    AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s:   Data to Read to Socket: %d,'%s'", m_SocketType.c_str(),
           pPacket->nPacketNumber, pPacket->pText->c_str());
    return true;
}

namespace
{

// The caller must hold the queue's lock, as both callers below do. Each text is logged before the
// pop that frees it.
void DumpAndEmpty(std::deque<std::unique_ptr<SocketPacket>>& queue, const char* szTitle, const zelkString& strLabel)
{
    AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "%s :: %s, Size = %d", szTitle, strLabel.c_str(),
           static_cast<int>(queue.size()));
    while (!queue.empty())
    {
        AppLog(LogNormal, SOCKET_CLASS_SOURCE_NAME, __LINE__, "Output: %d,'%s'", queue.front()->nPacketNumber,
               queue.front()->pText->c_str());
        queue.pop_front();
    }
}

} // namespace

void SocketClass::DumpAndEmptyReadDataQueue(zelkString strLabel)
{
    LockMutex(&m_Server_SocketReadQueue_lock, "m_Server_SocketReadQueue_lock");
    DumpAndEmpty(m_qReadQueue, "DumpReadDataQueue", strLabel);
    UnlockMutex(&m_Server_SocketReadQueue_lock, "m_Server_SocketReadQueue_lock");
}

// Empties the write queue whatever the kind, Money included, and marks no journal record for what
// it discards. Notes already sent and awaiting the lane's word are on another list and stay there.
void SocketClass::DumpAndEmptyWriteDataQueue(zelkString strLabel)
{
    LockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
    DumpAndEmpty(m_qWriteQueue, "DumpWriteDataQueue", strLabel);
    m_nWriteQueueCount = 0;
    UnlockMutex(&m_Server_SocketWriteQueue_lock, "m_Server_SocketWriteQueue_lock");
}
