// CommThread: the data path inside a connection: the event queue, the outgoing and
// incoming event-transformer chains, the write queue, reading and cutting frames, the
// buffers and the purging of the queues while the thread cannot serve them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CaldenEnums.h"
#include "CommBinaryTransformerBase.h"
#include "CommEventTransformerBase.h"
#include "CommHandlerBase.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "SerialDataPacket.h"
#include "ShutdownLog.h"
#include "SimpleEventPacket.h"
#include "ThreadCancel.h"
#include "ThreadShutdownTimes.h"
#include "TimerEventPacket.h"
#include "TimerSupport.h"

namespace
{

const char kForceIoRead[] = "FORCE_IO_READ";

// How many uses of a buffer at its target size give back the memory a large frame made it
// grow to.
const int kSmallUsesBeforeRelease = 64;
// A read buffer larger than the target goes back to it once it keeps fewer bytes than this.
const int kKeptBytesThatShrink = 8192;
// How many bytes of a dropped frame its line shows.
const size_t kFrameBytesShown = 32;

// Which frame a stop drops, for its line and its poster: its number among the stop's drops,
// its length and its first bytes (printable ASCII as it stands, others as \xNN).
zelkString WhichFrame(EventPacket* pPacket, int nDropped)
{
    std::string strBytes;
    bool bHasBytes = true;
    if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket))
    {
        if (pSerial->GetDataSize() > 0 && pSerial->GetData() != nullptr)
            strBytes.assign(reinterpret_cast<const char*>(pSerial->GetData()),
                            static_cast<size_t>(pSerial->GetDataSize()));
    }
    else if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pPacket))
        strBytes = pSimple->DataText().c_str();
    else
        bHasBytes = false;
    zelkString strFrame;
    if (!bHasBytes)
    {
        strFrame.Format("frame %d dropped at the stop, a %s", nDropped, pPacket->GetFrameworkClassType().c_str());
        return strFrame;
    }
    std::string strShown;
    for (size_t i = 0; i < strBytes.size() && i < kFrameBytesShown; ++i)
    {
        const unsigned char ch = static_cast<unsigned char>(strBytes[i]);
        if (ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\')
            strShown += static_cast<char>(ch);
        else
        {
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\x%02X", ch);
            strShown += szEscape;
        }
    }
    strFrame.Format("frame %d dropped at the stop, %zu bytes \"%s%s\"", nDropped, strBytes.size(), strShown.c_str(),
                    strBytes.size() > kFrameBytesShown ? "..." : "");
    return strFrame;
}

// Back to the target size, keeping the memory: the next large frame then neither allocates
// nor copies what came before it as the buffer grows again. nSmallUses restarts.
void ShrinkToTarget(CommFrameBuffer& vBuffer, int& nSmallUses)
{
    vBuffer.resize(CommThread::BUFFER_TARGET_SIZE);
    nSmallUses = 0;
}

// A use of a buffer at its target size: the memory of a buffer that grew to at most twice
// the target is kept for good, that of a larger one once frames stay small for a while.
void UsedAtTarget(CommFrameBuffer& vBuffer, int& nSmallUses)
{
    if (vBuffer.capacity() > 2 * static_cast<size_t>(CommThread::BUFFER_TARGET_SIZE) &&
        ++nSmallUses >= kSmallUsesBeforeRelease)
    {
        vBuffer.shrink_to_fit();
        nSmallUses = 0;
    }
}

} // namespace

void CommThread::DeleteAll(std::vector<EventPacket*>& vPackets)
{
    for (EventPacket* pPacket : vPackets)
        delete pPacket;
    vPackets.clear();
}

void CommThread::DeleteRetiredByTheLinks()
{
    for (CommEventTransformerBase* pLink : m_event_transformers)
        pLink->DeleteRetired();
}

// ---- The event queue ----

void CommThread::ProcessQueueEvent()
{
    EventPacket* pPacket = nullptr;
    try
    {
        pPacket = m_Eventque.dequeue(false);
        if (pPacket == nullptr)
            return;
        const zelkString strId = pPacket->GetPacketID();
        if (strId == EventPacket::COMM_SEND_DATA_PACKET_ID)
        {
            std::unique_ptr<EventPacket> pSend(pPacket);
            pPacket = nullptr;
            SendDataPacket(std::move(pSend));
            return;
        }
        if (strId == EventPacket::SHUTDOWN_PACKET_ID)
            ShutdownOnQueuePacket();
        else if (strId == REFRESH_CONTAINERS_EVENT)
            RefreshContainers();
        else if (strId == EventPacket::COMM_DISABLE_PORT_PACKET_ID)
        {
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Processing COMM_DISABLE_PORT_PACKET_ID");
            m_bPortDisabled = true;
        }
        else if (strId == kForceIoRead)
            ProcessReadEvent();
        else if (strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID)
            ReadWhatArrivedBeforeTheWarning();
        else if (strId == EventPacket::COMM_REENABLE_PORT_PACKET_ID)
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                  "Processing COMM_REENABLE_PORT_PACKET_ID - Invalid command, port is already enabled!");
        else if (strId == TimerEventPacket::TIMER_TRIGGERED_PACKET_ID)
        {
            TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(pPacket);
            TimerSupport* pTimers = GetTimerSupport();
            if (pTimer == nullptr)
                Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Inactive Timer ignored: unknown");
            else if (pTimers != nullptr && pTimers->IsTimerActive(pTimer->GetTimerId()))
                m_comm->ProcessTimerEvent(pTimer);
            else
                Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Inactive Timer ignored: %d",
                      static_cast<int>(pTimer->GetTimerId()));
        }
        else
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Ignoring packet from queue: '%s' (source: '%s')",
                  strId.c_str(), pPacket->GetSourceName().c_str());
    }
    catch (...)
    {
        if (ThreadCancel::Cancelling())
        {
            delete pPacket;
            throw;
        }
        Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s", "ProcessQueueEvent(): Unhandled Exception!!!");
    }
    delete pPacket;
}

void CommThread::SendDataPacket(std::unique_ptr<EventPacket> pPacket)
{
    if (IsForAClosedConnection(pPacket.get()))
        return;
    ProcessEventTransformersOnOutgoingMessages(pPacket.release());
    if (m_bufferedWritesQueue.getSize() > 0)
        ProcessNextBufferedWrite();
    DeleteRetiredByTheLinks();
}

void CommThread::ShutdownOnQueuePacket()
{
    Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Shutting down...");
    m_bShutdownRequested = true;
    BeginShutdownDrain();
    if (!m_bKeepProcessingWritesDuringShutdown)
    {
        PurgeEventQueues(true);
        m_comm->CloseConnection();
    }
}

bool CommThread::DrainsWritesAtShutdown()
{
    return (m_Eventque.getSize() > 0 || m_bufferedWritesQueue.getSize() > 0) && m_comm->GetProcessWritesDuringShutdown();
}

void CommThread::BeginShutdownDrain()
{
    m_bKeepProcessingWritesDuringShutdown = DrainsWritesAtShutdown();
    if (!m_bKeepProcessingWritesDuringShutdown)
        return;
    m_nDrainMs = ShutdownDrainTime();
    m_bDrainGaveUp = false;
    m_drainEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nDrainMs);
}

int CommThread::ShutdownDrainTime()
{
    const std::int32_t nTreeLeft = GetTreeShutdownTimeLeft();
    const int nAllowed = nTreeLeft >= 0 ? nTreeLeft : ThreadShutdownTimes::GetMinimumShutdownTime();
    // Half of it at least, where a send's wait is longer than the stop's time; of that a
    // quarter is kept for dropping what is left, closing and ending before the parent's
    // time is out.
    return std::max(nAllowed - GetConnectionWait(), nAllowed / 2) * 3 / 4;
}

void CommThread::DropWithLine(const char* szWhat, EventPacket* pPacket)
{
    const zelkString strId = pPacket->GetPacketID();
    const zelkString strSource = pPacket->GetSourceName();
    if (strId != EventPacket::COMM_SEND_DATA_PACKET_ID || !(m_bShutdownRequested || m_bDrainGaveUp))
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "%s: '%s' (source: '%s')", szWhat, strId.c_str(),
              strSource.c_str());
        return;
    }
    const zelkString strFrame = WhichFrame(pPacket, ++m_nDroppedAtTheStop);
    zelkString strWhy;
    if (m_bDrainGaveUp)
        strWhy.Format("Not sent: the peer took no more of the writes queued at shut-down within %d ms ('%s' from "
                      "'%s'): %s",
                      m_nDrainMs, strId.c_str(), strSource.c_str(), strFrame.c_str());
    else
        strWhy.Format("Not sent: the link stopped before it was written ('%s' from '%s'): %s", strId.c_str(),
                      strSource.c_str(), strFrame.c_str());
    if (PostToParentIfHeard(NewErrorPacket("INVALID_PACKET_SENT", strWhy)))
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "%s: '%s' (source: '%s'), %s, told to the parent", szWhat,
              strId.c_str(), strSource.c_str(), strFrame.c_str());
        return;
    }
    ++m_nUnheardDrops;
    Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
          "%s: '%s' (source: '%s'), %s, told to nobody: the parent no longer serves its queue", szWhat, strId.c_str(),
          strSource.c_str(), strFrame.c_str());
}

void CommThread::TellUnheardDrops()
{
    if (m_nUnheardDrops == 0)
        return;
    ThreadBase* pParent = GetParent();
    const zelkString strParent = pParent != nullptr ? pParent->GetUniqueName() : zelkString("(none)");
    Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
          "%d frames dropped at shut-down were told to nobody: the parent '%s' no longer serves its queue.",
          m_nUnheardDrops, strParent.c_str());
    // The stop's own log too: the capture may have stopped before this thread.
    ShutdownLog::Write("[%s] %d frames dropped at shut-down were told to nobody: the parent '%s' no longer serves "
                       "its queue.",
                       GetUniqueName().c_str(), m_nUnheardDrops, strParent.c_str());
    m_nUnheardDrops = 0;
}

void CommThread::WriteKeptWrites()
{
    if (m_bufferedWritesQueue.getSize() == 0)
        return;
    // Replies meant for a connection that has closed never reach the next peer.
    std::vector<EventPacket*> vKept;
    try
    {
        while (EventPacket* pPacket = m_bufferedWritesQueue.dequeue(false))
        {
            if (IsForAClosedConnection(pPacket))
                delete pPacket;
            else
                vKept.push_back(pPacket);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s", "WriteKeptWrites(): Unhandled Exception!!!");
    }
    for (EventPacket* pPacket : vKept)
        m_bufferedWritesQueue.enqueue(pPacket, false, false);
    if (m_bufferedWritesQueue.getSize() > 0)
        ProcessNextBufferedWrite();
}

bool CommThread::IsForAClosedConnection(EventPacket* pPacket)
{
    const zelkString strFor = pPacket->GetCustomPropertyValue(CONNECTION_NUMBER_PROPERTY);
    if (strFor.empty())
        return false;
    const bool bOpen = m_comm != nullptr && m_comm->IsConnected();
    if (bOpen && strFor == std::to_string(m_nConnectionNumber).c_str())
        return false;
    Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
          "Dropping packet '%s' (source: '%s') for connection %s, which has closed", pPacket->GetPacketID().c_str(),
          pPacket->GetSourceName().c_str(), strFor.c_str());
    return true;
}

void CommThread::PurgeEventQueues(bool bDelete)
{
    std::vector<EventPacket*> vSetAside;
    std::vector<EventPacket*> vKept;
    try
    {
        while (EventPacket* pPacket = m_Eventque.dequeue(false))
        {
            const zelkString strId = pPacket->GetPacketID();
            if (strId == EventPacket::SHUTDOWN_PACKET_ID)
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Shutting down...");
                m_bShutdownRequested = true;
            }
            else if (strId == REFRESH_CONTAINERS_EVENT)
            {
                if (!m_bShutdownRequested)
                    RefreshContainers();
            }
            else if (strId == EventPacket::COMM_DISABLE_PORT_PACKET_ID)
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "COMM_DISABLE_PORT_PACKET_ID");
                m_bPortDisabled = true;
            }
            else if (strId == EventPacket::COMM_REENABLE_PORT_PACKET_ID)
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Processing COMM_REENABLE_PORT_PACKET_ID");
                m_bPortDisabled = false;
            }
            else if (!bDelete)
            {
                vSetAside.push_back(pPacket);
                continue;
            }
            else
                DropWithLine("Deleting packet from queue", pPacket);
            delete pPacket;
        }
        if (bDelete)
        {
            while (EventPacket* pPacket = m_bufferedWritesQueue.dequeue(false))
            {
                DropWithLine("Deleting buffered packet from queue", pPacket);
                delete pPacket;
            }
            TellUnheardDrops();
        }
        // The writes kept go back in front of what was posted while they were out, in their
        // order: a purge may run while others post (a wait that looks at the queue on a post).
        for (size_t i = 0; i < vSetAside.size(); ++i)
        {
            EventPacket* pPacket = vSetAside[i];
            vSetAside[i] = nullptr;
            if (pPacket->GetPacketID() == EventPacket::COMM_SEND_DATA_PACKET_ID && !IsForAClosedConnection(pPacket))
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "ReAdding packet onto queue: '%s' (source: '%s')",
                      pPacket->GetPacketID().c_str(), pPacket->GetSourceName().c_str());
                vKept.push_back(pPacket);
            }
            else
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Purging packet From queue: '%s' (source: '%s')",
                      pPacket->GetPacketID().c_str(), pPacket->GetSourceName().c_str());
                delete pPacket;
            }
        }
        for (auto it = vKept.rbegin(); it != vKept.rend(); ++it)
        {
            m_Eventque.enqueue(*it, true, true);
            *it = nullptr;
        }
    }
    catch (...)
    {
        if (ThreadCancel::Cancelling())
        {
            DeleteAll(vSetAside);
            DeleteAll(vKept);
            throw;
        }
        Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s", "PurgeEventQueues: Unhandled exception!");
        DeleteAll(vSetAside);
        DeleteAll(vKept);
    }
}

// ---- Writing ----

void CommThread::ProcessEventTransformersOnOutgoingMessages(EventPacket* pPacket)
{
    if (pPacket == nullptr)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
              "ProcessEventTransformersOnOutgoingMessages() called with a NULL event packet pointer");
        return;
    }
    // The connection a packet is meant for holds for every packet the links make of it: a
    // write kept over a close is then still known as one for that connection.
    const zelkString strFor = pPacket->GetCustomPropertyValue(CONNECTION_NUMBER_PROPERTY);
    std::vector<EventPacket*> vPackets{pPacket};
    try
    {
        for (auto it = m_event_transformers.rbegin(); it != m_event_transformers.rend(); ++it)
        {
            if (!(*it)->TransformOutgoingEvents(vPackets))
            {
                SendErrorMessage("INVALID_PACKET_SENT");
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Transformer error on 'TransformOutgoingEvents()': %s",
                      (*it)->GetLastError().c_str());
                DeleteAll(vPackets);
                return;
            }
        }
        for (EventPacket*& pOut : vPackets)
        {
            if (pOut != nullptr)
            {
                if (!strFor.empty())
                    pOut->AddCustomProperty(CONNECTION_NUMBER_PROPERTY, strFor.c_str());
                m_bufferedWritesQueue.enqueue(pOut, false, false);
            }
            pOut = nullptr;
        }
    }
    catch (...)
    {
        if (ThreadCancel::Cancelling())
        {
            DeleteAll(vPackets);
            throw;
        }
        Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s",
              "ProcessEventTransformersOnOutgoingMessages: Unhandled Exception Occured");
        DeleteAll(vPackets);
    }
}

void CommThread::ProcessNextBufferedWrite()
{
    EventPacket* pPacket = nullptr;
    try
    {
        if (!m_comm->IsOkToStartNextWrite())
        {
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                  "ProcessNextBufferedWrite exit early...Comm handler is not ready to start the write...");
            m_comm->StartWaitCommEvent();
            return;
        }
        if (m_bufferedWritesQueue.getSize() == 0)
            return;
        pPacket = m_bufferedWritesQueue.dequeue(false);
        if (pPacket == nullptr)
        {
            Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s", "Invalid Packet Queued!!!");
            return;
        }
        if (m_comm->CheckForDuplicate(pPacket, m_binary_transformer))
        {
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Ignoring duplicate %s packet '%s' from '%s'",
                  pPacket->GetFrameworkClassType().c_str(), pPacket->GetPacketID().c_str(),
                  pPacket->GetSourceName().c_str());
            delete pPacket;
            return;
        }
        // Its texts only for a debug line that is written.
        if (m_bEnableAdditionalDebug)
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Sending %s packet '%s' from '%s'",
                  pPacket->GetFrameworkClassType().c_str(), pPacket->GetPacketID().c_str(),
                  pPacket->GetSourceName().c_str());
        if (chWrite.size() > static_cast<size_t>(BUFFER_TARGET_SIZE))
        {
            ShrinkToTarget(chWrite, m_nSmallWrites);
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Shrinking write buffer to target value: %d",
                  BUFFER_TARGET_SIZE);
        }
        else
            UsedAtTarget(chWrite, m_nSmallWrites);
        int nSize = static_cast<int>(chWrite.size());
        int n = m_binary_transformer->TransformFromEventToBinary(chWrite.data(), nSize, pPacket);
        if (n == CommBinaryTransformerBase::BINARY_TRANSFORMER_INSUFFICIENT_BUFFER && nSize <= MAX_BUFFER_SIZE &&
            nSize > static_cast<int>(chWrite.size()))
        {
            // The transformer writes every byte it reports: the buffer needs no clearing.
            chWrite.resize(static_cast<size_t>(nSize));
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Growing write buffer for outgoing packet.  New size = %d",
                  nSize);
            n = m_binary_transformer->TransformFromEventToBinary(chWrite.data(), nSize, pPacket);
        }
        if (n < 1)
        {
            // A refused packet was never written: it is not handed on as the last one sent.
            // Its poster hears of it, as of a packet an event transformer refused, with why:
            // a body past what the framer's header can say would otherwise be lost unseen.
            zelkString strWhy;
            if (n == CommBinaryTransformerBase::BINARY_TRANSFORMER_INSUFFICIENT_BUFFER)
            {
                strWhy.Format("Packet is too large (%d bytes)", nSize);
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "TransformFromEventToBinary() failed - %s",
                      strWhy.c_str());
            }
            else
            {
                strWhy = m_binary_transformer->GetLastError();
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "TransformFromEventToBinary() failed - Error = %s",
                      strWhy.c_str());
            }
            delete pPacket;
            SendErrorMessage("INVALID_PACKET_SENT", strWhy);
            return;
        }
        if (SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket))
        {
            if (pSerial->getResponseTimeout() >= 0)
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Setting Response Timeout: %d",
                      static_cast<int>(pSerial->getResponseTimeout()));
                m_comm->SetResponseTimeout(pSerial->getResponseTimeout());
            }
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Setting Max retry count: %d",
                  static_cast<int>(pSerial->getMaxRetryCount()));
            m_comm->SetMaxRetryCount(pSerial->getMaxRetryCount());
        }
        m_comm->StartWaitCommEvent();
        Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Starting write: %d bytes", n);
        try
        {
            m_comm->StartNextWrite(chWrite.data(), n);
        }
        catch (const CommException& e)
        {
            if (m_comm->IsConnected() && !m_comm->IsWritePending())
            {
                // Given up for good on a connection still open (a port that took none of the
                // rest within its bound): its poster hears of it, with why.
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "StartNextWrite() failed.  Error = %s",
                      e.m_strDescription.c_str());
                zelkString strWhy;
                strWhy.Format("Not sent: %s ('%s' from '%s')", e.m_strDescription.c_str(),
                              pPacket->GetPacketID().c_str(), pPacket->GetSourceName().c_str());
                delete pPacket;
                pPacket = nullptr;
                SendErrorMessage("INVALID_PACKET_SENT", strWhy);
                return;
            }
            // A poster's write that the socket could not take whole is the thread's to go on
            // with; so is the rest of a write whose handler times its going on.
            const bool bLeftToTheThread =
                m_comm->IsWritePending() && (m_bServingPoster || m_comm->WriteWaitLeft() >= 0);
            Trace(bLeftToTheThread ? CaptureLevelType::CAPTURE_LEVEL_DEBUG : CaptureLevelType::CAPTURE_LEVEL_WARNING,
                  "StartNextWrite() failed.  Error = %s", e.m_strDescription.c_str());
            m_bufferedWritesQueue.enqueue(pPacket, true, false);
            // The rest of a frame the peer did not take within the send's wait: nothing
            // else brings the thread back to it (a shut-down would wait for it for ever).
            if (!m_bServingPoster && m_comm->IsWritePending())
                SignalWriteLeftOver();
            return;
        }
        EventPacket* pWritten = pPacket;
        pPacket = nullptr;
        if (!m_comm->SetLastBinaryPacket(pWritten))
            delete pWritten;
    }
    catch (...)
    {
        if (ThreadCancel::Cancelling())
        {
            delete pPacket;
            throw;
        }
        Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s", "ProcessNextBufferedWrite(): Unhandled Exception!!!");
        delete pPacket;
    }
}

void CommThread::ProcessWriteEvent()
{
    try
    {
        int nWritten = 0;
        m_comm->GetLastWriteResults(nWritten);
        Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "ProcessWriteEvent: size=%d",
              static_cast<int>(m_bufferedWritesQueue.getSize()));
        if (m_bufferedWritesQueue.getSize() > 0)
            ProcessNextBufferedWrite();
    }
    catch (const CommException& e)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "GetLastWriteResults() failed.  Error = %s",
              e.m_strDescription.c_str());
    }
}

// ---- Reading ----

void CommThread::ProcessReadEvent()
{
    try
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Process Read Results...");
        // The bytes go straight behind those kept of a partial frame.
        const int nKept = m_bufferedBytes;
        int nBytes = 0;
        m_comm->ReadLastInto(chBuf.data() + nKept, static_cast<int>(chBuf.size()) - nKept, nBytes);
        Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Read completed.  Bytes read: %d", nBytes);
        if (nBytes == 0)
        {
            if (!m_comm->IsConnected())
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Returning device not Connected");
                return;
            }
            RestartReading();
            return;
        }
        nBytes += nKept;
        m_bufferedBytes = 0;
        if (!CutFrames(nBytes, nKept))
            return;

        if (m_bufferedBytes == static_cast<int>(chBuf.size()))
        {
            // Doubled: a frame of n bytes is then read in a few reads and copied about once
            // as the buffer grows. Grown by a fixed step, a frame of 100 KB took a dozen
            // reads and copied its bytes six times over. Doubled at once as often as the
            // frame's header says it takes to hold the whole frame: the rest is then read in
            // one read, not in one a doubling.
            const size_t nFrame = static_cast<size_t>(
                std::max(0, m_binary_transformer->PartialFrameLength(chBuf.data(), m_bufferedBytes)));
            size_t nNewSize = chBuf.size() * 2;
            while (nNewSize < nFrame && nNewSize < static_cast<size_t>(MAX_BUFFER_SIZE))
                nNewSize *= 2;
            const size_t nGrowth = nNewSize - chBuf.size();
            if (nNewSize > static_cast<size_t>(MAX_BUFFER_SIZE))
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Buffer overflow on read event!  Closing connection.");
                m_comm->CloseConnection();
                return;
            }
            chBuf.resize(nNewSize);
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Growing read buffer by %d bytes.  New size = %d",
                  static_cast<int>(nGrowth), static_cast<int>(nNewSize));
        }
        else if (chBuf.size() > static_cast<size_t>(BUFFER_TARGET_SIZE) && m_bufferedBytes < kKeptBytesThatShrink)
        {
            // The kept partial frame sits at the front and fits the target size.
            ShrinkToTarget(chBuf, m_nSmallReads);
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Shrinking read buffer to target value: %d",
                  BUFFER_TARGET_SIZE);
        }
        else if (chBuf.size() == static_cast<size_t>(BUFFER_TARGET_SIZE))
            UsedAtTarget(chBuf, m_nSmallReads);
        RestartReading();
    }
    catch (const CommException& e)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
              "GetLastReadResults(), GetLastReadData(), or StartNextRead() failed.  Error = %s",
              e.m_strDescription.c_str());
    }
}

void CommThread::RestartReading()
{
    m_comm->StartWaitCommEvent();
    if (m_comm->IsOkToStartNextRead())
        m_comm->StartNextRead(static_cast<int>(chBuf.size()) - m_bufferedBytes);
    else
        m_comm->StartWaitCommEvent();
}

// Cuts the nBytes at the front of the read buffer into frames; an incomplete frame stays
// at the front, counted in m_bufferedBytes. False when a refused frame closed the
// connection.
bool CommThread::CutFrames(int nBytes, int nKept)
{
    // After a refusal that lost the step, what the peer sends is not read as frames.
    if (m_nClosingConnection != 0)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "Dropping %d bytes of a connection out of step.", nBytes);
        ClearBufferedBytes();
        return true;
    }
    for (;;)
    {
        EventPacket* pPacket = nullptr;
        // The kept bytes go to the framer as the ones it has read; after a frame the rest
        // is new to it.
        const int r = m_binary_transformer->TransformKeptFromBinaryToEvent(chBuf.data(), nBytes, nKept, pPacket);
        nKept = 0;
        if (r == nBytes)
        {
            ProcessEventTransformersOnIncomingMessage(pPacket, false);
            return true;
        }
        if (r > 0 && r < nBytes)
        {
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "More than 1 packet received T=%d, B=%d", r, nBytes);
            nBytes -= r;
            std::memmove(chBuf.data(), chBuf.data() + r, static_cast<size_t>(nBytes));
            ProcessEventTransformersOnIncomingMessage(pPacket, false);
            continue;
        }
        delete pPacket;
        switch (r)
        {
        case CommBinaryTransformerBase::BINARY_TRANSFORMER_PARTIAL_PACKET:
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                  "Partial packet received - still waiting for the remainder of packet.");
            m_bufferedBytes = nBytes;
            break;
        case CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_NO_EVENT:
            m_comm->PostEventProcessing(false);
            Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG,
                  "Unprocessed packet received - This is normal due to transformer response.");
            break;
        case CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_RESEND_ERROR:
        case CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_RESEND_NORMAL:
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Transformer resend requested... Reason = %d", r);
            ClearBufferedBytes();
            m_comm->ResendLastPacket(false,
                                     r == CommBinaryTransformerBase::BINARY_TRANSFORMER_PROCESS_RESEND_ERROR);
            break;
        case CommBinaryTransformerBase::BINARY_TRANSFORMER_ERROR:
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Bad packet received - 0 bytes transformed!  Error = %s",
                  m_binary_transformer->GetLastError().c_str());
            SendErrorMessage("INVALID_PACKECT_RECEIVED");
            if (m_binary_transformer->RefusalLosesStep())
            {
                // Where the next frame starts is unknown: a new connection starts in step.
                // This one stays open for the connection wait, so that the parent's answer
                // to the refusal still reaches the peer.
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                      "Frames out of step - the connection closes in %d ms, once the refusal is answered.",
                      GetConnectionWait());
                ClearBufferedBytes();
                m_nClosingConnection = m_nConnectionNumber;
                m_closeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(GetConnectionWait());
                return true;
            }
            break;
        default:
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unexpected result from transformer!  Bytes transformed = %d",
                  r);
            SendErrorMessage("UNKNOWN_ERROR_RECEIVING_PACKET");
            break;
        }
        return true;
    }
}

void CommThread::ProcessEventTransformersOnIncomingMessage(EventPacket* pPacket, bool bMorePacketsQueued)
{
    if (pPacket == nullptr)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
              "ProcessEventTransformersOnIncomingMessage() called with a NULL event packet pointer");
        return;
    }
    std::vector<EventPacket*> vPackets{pPacket};
    try
    {
        for (CommEventTransformerBase* pLink : m_event_transformers)
        {
            if (!pLink->TransformIncomingEvents(vPackets))
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "Transformer error on 'TransformIncomingEvents()': %s",
                      pLink->GetLastError().c_str());
                DeleteAll(vPackets);
                // The peer's frame is lost: the parent hears of it as of a bad frame, so
                // that it can answer.
                SendErrorMessage("INVALID_PACKECT_RECEIVED");
                return;
            }
        }
        for (EventPacket*& pIn : vPackets)
        {
            EventPacket* pOut = pIn;
            pIn = nullptr;
            if (pOut == nullptr)
                continue;
            m_comm->SetCustomProperties(pOut);
            pOut->AddCustomProperty(CONNECTION_NUMBER_PROPERTY, std::to_string(m_nConnectionNumber).c_str());
            SendDataReceivedMessage(pOut);
        }
        m_comm->PostEventProcessing(bMorePacketsQueued);
        DeleteRetiredByTheLinks();
    }
    catch (...)
    {
        if (ThreadCancel::Cancelling())
        {
            DeleteAll(vPackets);
            throw;
        }
        Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s",
              "ProcessEventTransformersOnIncomingMessage: Unhandled Exception Occured");
        DeleteAll(vPackets);
    }
}

void CommThread::SendDataReceivedMessage(EventPacket* pPacket)
{
    if (pPacket == nullptr)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "SendDataReceivedMessage() called with a NULL event packet pointer");
        return;
    }
    ThreadBase* pParent = GetParent();
    if (pParent == nullptr)
    {
        delete pPacket;
        return;
    }
    if (pPacket->GetPacketID().empty())
        pPacket->SetPacketID(EventPacket::COMM_DATA_RECEIVED_PACKET_ID);
    pPacket->SetSourceName(GetUniqueName().c_str());
    pParent->PostMessage(pPacket, false);
}

void CommThread::ProcessCommWaitEvent()
{
    Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "ProcessCommWaitEvent()");
    try
    {
        switch (m_comm->ProcessCommEvent())
        {
        case 1:
            m_comm->StartWaitCommEvent();
            break;
        case 2:
            if (m_comm->IsOkToStartNextRead())
                m_comm->StartNextRead(static_cast<int>(chBuf.size()));
            else
            {
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                      "Read Event Occured but Not ok to start next read.  Read pending = %s",
                      m_comm->IsReadPending() ? "true" : "false");
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                      "??? Should we suppress the Cancel I/O call while m_bBlockReadUntilWriteComplete ???");
                m_comm->CancelIo();
                m_comm->StartWaitCommEvent();
            }
            break;
        case 3:
            ProcessNextBufferedWrite();
            break;
        default:
            break;
        }
    }
    catch (const CommException& e)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
              "GetLastReadResults(), GetLastReadData(), or StartNextRead() failed.  Error = %s",
              e.m_strDescription.c_str());
    }
}
