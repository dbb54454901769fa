// LinuxCommRS232Device: writing and the request engine: one request at a time, answers
// awaited under the comm thread's one-shot timers, polling, time-out and error resends up
// to the retry limit, duplicates, and giving up.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CaptureSupport.h"
#include "CommBinaryTransformerBase.h"
#include "CommThread.h"
#include "LinuxCommRS232Device.h"
#include "LinuxRS232PortLoader.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "TorvikFactoryLease.h"

namespace
{

// Sent to the parent thread both when write() fails for good and when GiveUp ends the retries, so
// either case reaches it under the same text.
const char kNoDeviceResponse[] = "ERROR_NO_DEVICE_RESPONSE";
// Stands in when there is no port loader or it reports a rate below 1, so LineTimeMs has a usable
// divisor.
const int kDefaultBaudRate = 9600;
// Lower bound of the pause after a write that took bytes, and of the wait before a full port is
// tried again.
const unsigned long kShortestPauseMs = 10;
// How soon a wait that no event ends (clear-to-send, room in a full port) looks again.
const unsigned long kLookAgainMs = 50;

// The words also serve as the value of the RetryDueToError property in ResendLastPacket, so they
// must stay the same as the "true" and "false" literals set elsewhere.
const char* TrueFalse(bool b)
{
    return b ? "true" : "false";
}

// The write's own capture support, installed for the length of one write.
class WriteCaptureScope
{
public:
    // Keeps a reference to the device's own pointer, so the destructor can clear it on each way
    // out of StartNextWrite, its exceptions included. With no factory or no capture object the
    // pointer is simply null.
    explicit WriteCaptureScope(CaptureSupport*& pActive) : m_pActive(pActive)
    {
        TorvikFactoryLease factory("TorvikFactory");
        if (factory.get() != nullptr)
            m_pCapture.reset(factory->CreateNewCaptureSupport(false));
        if (m_pCapture != nullptr)
        {
            m_pCapture->SetClassName("");
            m_pCapture->SetSubSystemName("LinuxCommRS232Device");
            m_pCapture->SetUniqueName("LinuxCommRS232Device");
        }
        m_pActive = m_pCapture.get();
    }
    // The body runs before the members are destroyed, so the device's pointer is cleared before
    // m_pCapture deletes the object it points to.
    ~WriteCaptureScope() { m_pActive = nullptr; }

private:
    CaptureSupport*& m_pActive;
    std::unique_ptr<CaptureSupport> m_pCapture;
};

} // namespace

// A value of 0 or less means that a non-polling request awaits no answer: SetLastBinaryPacket then
// marks its write completed at once. A polling request with an interval is awaited whatever this
// value is.
void LinuxCommRS232Device::SetResponseTimeout(long nTimeout)
{
    m_ResponseTimeout = nTimeout;
}

// Number of time-outs in a row that are answered by a resend. With 3, the first three time-outs
// resend and the fourth gives up; with 0 the first one gives up.
void LinuxCommRS232Device::SetMaxRetryCount(long nCount)
{
    m_MaxRetryCount = nCount;
}

// Stays true after StartNextWrite has thrown EAGAIN, which means the rest of the frame still has
// to be written.
bool LinuxCommRS232Device::IsWritePending()
{
    return m_bWritePending;
}

// nLines holds a usable value only when the result is true.
bool LinuxCommRS232Device::GetModemLines(int& nLines)
{
    return ::ioctl(m_hSerialPort, TIOCMGET, &nLines) == 0;
}

// Asked only of ports set to hardware flow control; others never wait here. If the modem lines
// can't be read, the line counts as off and writing is held back.
bool LinuxCommRS232Device::ClearToSendOff()
{
    if (m_portLoader == nullptr || (m_portLoader->GetSerialProperties()->c_cflag & CRTSCTS) == 0)
        return false;
    int nLines = 0;
    return !GetModemLines(nLines) || (nLines & TIOCM_CTS) == 0;
}

// A result above 0 means exactly that the pause is still running, which both callers rely on. The
// steady clock keeps a change of the system time from stretching or cutting the pause.
long LinuxCommRS232Device::PauseLeftMs() const
{
    const auto left = m_nextWriteAt - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    // Rounded up: a wake-up a moment early would only look again.
    return static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// True means the next write need not wait for the port's output queue; false comes with the time
// after which to look again. The wait matters only when the loader cancels or purges on a write.
// m_eQueueWait goes from NOT_LOOKED to WAITING to OVER, and StartNextWrite sets it back.
bool LinuxCommRS232Device::QueuedOutputLeft(int& nLookAgainMs)
{
    nLookAgainMs = 0;
    if (m_portLoader == nullptr || !(m_portLoader->CancelIoOnWrite() || m_portLoader->PurgeCommOnWrite()) ||
        m_eQueueWait == QueueWait::OVER)
        return true;
    int nQueued = 0;
    // A queue length that can't be read ends the wait just as an empty queue does.
    if (!GetQueuedOutput(nQueued) || nQueued <= 0)
    {
        m_eQueueWait = QueueWait::OVER;
        return true;
    }
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (m_eQueueWait == QueueWait::NOT_LOOKED)
    {
        // Twice the queue's time on the line plus a second. 100 bytes at 9600 baud and 10 bits
        // each take 104 ms, which gives a bound of 1208 ms.
        m_nQueueWaitMs = 2 * LineTimeMs(static_cast<unsigned long>(nQueued)) + 1000ul;
        m_queueWaitEnd = now + std::chrono::milliseconds(m_nQueueWaitMs);
        m_eQueueWait = QueueWait::WAITING;
    }
    else if (now >= m_queueWaitEnd)
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] %d bytes still queued for the line after %lu ms",
            m_strPortName.c_str(), nQueued, m_nQueueWaitMs);
        // OVER lasts until the next write starts, so the warning comes once per write and later
        // calls return true straight away.
        m_eQueueWait = QueueWait::OVER;
        return true;
    }
    // As often as a part of the queue leaves, and no later than the bound.
    const unsigned long nPauseMs = LineTimeMs(static_cast<unsigned long>(nQueued));
    const long nBoundLeft = static_cast<long>(
        std::chrono::ceil<std::chrono::milliseconds>(m_queueWaitEnd - now).count());
    // 100 queued bytes at 9600 baud would give 104 ms and are held to 50; 20 bytes give 20 ms. A
    // single byte at a high rate rounds to 0 and is raised to 1, because WriteWaitLeft hands 0 on
    // as "write now".
    nLookAgainMs = static_cast<int>(std::max(1l, std::min({static_cast<long>(nPauseMs), 50l, nBoundLeft})));
    return false;
}

// The tests run in the same order as in WriteWaitLeft, and the two must be changed together: this
// one says whether a write may start, the other how long to wait when it may not.
bool LinuxCommRS232Device::IsOkToStartNextWrite()
{
    if (!m_bIsConnected.load())
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] IsOkToStartNextWrite called but port is not connected yet!!!",
            m_strPortName.c_str());
        return false;
    }
    if (ClearToSendOff())
    {
        if (lowleveldebug)
            Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "[%s] IsOkToStartNextWrite()=false, no CTS",
                m_strPortName.c_str());
        return false;
    }
    if (lowleveldebug)
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG,
            "[%s] IsOkToStartNextWrite(), m_bWriteCompleted = %s, m_bWritePending = %s", m_strPortName.c_str(),
            TrueFalse(m_bWriteCompleted), TrueFalse(m_bWritePending));
    // The bytes of the write before are still counted as being on the line, and this holds back
    // the rest of an unfinished frame too.
    if (PauseLeftMs() > 0)
        return false;
    // The rest of a write goes on before anything else.
    if (m_bWritePending)
        return true;
    int nLookAgainMs = 0;
    // The queue is looked at only once the request before is completed, so the bound of that wait
    // starts then. The look-again time is dropped here, since WriteWaitLeft works it out for
    // itself.
    return m_bWriteCompleted && QueuedOutputLeft(nLookAgainMs);
}

// Gives the time in milliseconds until a write is worth trying: 0 for at once, -1 when no time
// helps and an event has to come first.
int LinuxCommRS232Device::WriteWaitLeft()
{
    if (!m_bIsConnected.load())
        return -1;
    // Nothing tells of clear-to-send coming back: looked at again.
    if (ClearToSendOff())
        return static_cast<int>(kLookAgainMs);
    const long nPauseMs = PauseLeftMs();
    if (nPauseMs > 0)
        return static_cast<int>(nPauseMs);
    // The pause is over and part of a frame is left, so it goes on without regard to answers or
    // the output queue.
    if (m_bWritePending)
        return 0;
    // The answer to the request before, or its timer, comes as an event.
    if (!m_bWriteCompleted)
        return -1;
    int nLookAgainMs = 0;
    return QueuedOutputLeft(nLookAgainMs) ? 0 : nLookAgainMs;
}

// Copies the frame and writes until the port has taken it all or is full. It returns when the
// whole frame is in the port and throws EAGAIN when a rest is left, upon which the caller must
// come again with the same bytes. ETIMEDOUT means the frame was dropped, and any other error that
// the connection was closed.
void LinuxCommRS232Device::StartNextWrite(const void* buffer, int bytes)
{
    WriteCaptureScope writeCapture(m_pWriteCapture);
    // A negative length or a missing buffer becomes an empty write, which passes the loop
    // untouched and ends as fully written.
    if (bytes < 0 || (bytes > 0 && buffer == nullptr))
        bytes = 0;
    if (lowleveldebug)
        Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "[%s] Start Next Write: %d -- %s", m_strPortName.c_str(), bytes,
            SupportFunc::FormatStringForDataCapture(static_cast<const char*>(buffer), bytes).c_str());
    const std::uint32_t nBytes = static_cast<std::uint32_t>(bytes);
    // The same bytes again go on where the port stopped taking them; any others start anew.
    const bool bGoesOn = m_bWritePending && nBytes == m_dwWritePacketSize && m_dwBytesWritten < nBytes &&
                         std::memcmp(m_pWriteBuffer.data(), buffer, nBytes) == 0;
    if (!bGoesOn)
    {
        if (m_pWriteBuffer.size() < nBytes)
            m_pWriteBuffer.resize(nBytes);
        if (nBytes > 0)
            std::memcpy(m_pWriteBuffer.data(), buffer, nBytes);
        m_dwWritePacketSize = nBytes;
        m_dwBytesWritten = 0;
        // Starts the no-progress clock for this frame. Without it a new frame meeting a full port
        // would be timed from the last progress of an earlier one.
        m_lastTakenAt = std::chrono::steady_clock::now();
    }
    // The next write looks at what this one queued afresh.
    m_eQueueWait = QueueWait::NOT_LOOKED;
    m_bWritePending = true;
    // Stays false even when the frame is fully written, because completion here means answered.
    // SetLastBinaryPacket, PostEventProcessing or one of the resend and give-up paths sets it to
    // true.
    m_bWriteCompleted = false;
    m_bCommWaitPending = false;

    std::uint32_t nTaken = 0;
    while (m_dwBytesWritten < m_dwWritePacketSize)
    {
        const ssize_t rc = ::write(m_hSerialPort, m_pWriteBuffer.data() + m_dwBytesWritten,
                                   m_dwWritePacketSize - m_dwBytesWritten);
        // A signal interrupted the call before any byte was taken, so it is simply made again.
        if (rc < 0 && errno == EINTR)
            continue;
        // A full port is no failure: the rest waits for room.
        if (rc == 0 || (rc < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)))
            break;
        if (rc < 0)
        {
            // Kept at once, since the calls before the throw may change errno.
            const int nErr = errno;
            if (m_pParent != nullptr)
            {
                m_pParent->PurgeEventQueues(true);
                m_pParent->SendErrorMessage(kNoDeviceResponse);
            }
            CloseConnection();
            m_bWriteCompleted = true;
            // With nothing pending, the next frame can't be mistaken for the rest of this one and
            // is sent from its first byte.
            m_bWritePending = false;
            throw CommException(LookupLinuxErrorStr("write()", nErr), nErr);
        }
        m_dwBytesWritten += static_cast<std::uint32_t>(rc);
        nTaken += static_cast<std::uint32_t>(rc);
    }
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (nTaken > 0)
    {
        // The time the bytes take on the line, 10 ms at least, before the next write.
        m_lastTakenAt = now;
        // 5 bytes at 9600 baud take 5 ms and get the 10 ms minimum; 100 bytes get 104 ms. Only the
        // bytes taken in this call count, as earlier parts had their own pause.
        m_nextWriteAt = now + std::chrono::milliseconds(std::max(LineTimeMs(nTaken), kShortestPauseMs));
        if (lowleveldebug)
            Log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "LinuxCommRS232Device: bytes written, rc = %d, sleeptime = %d",
                static_cast<int>(nTaken), static_cast<int>(PauseLeftMs()));
    }
    // Also the way out of an empty write, where both counts are 0.
    if (m_dwBytesWritten == m_dwWritePacketSize)
    {
        m_bWritePending = false;
        return;
    }

    const std::uint32_t nRest = m_dwWritePacketSize - m_dwBytesWritten;
    // The bound shrinks with the rest and is measured from the last byte taken, not from the start
    // of the frame, so a slow port that keeps taking bytes never runs into it.
    const unsigned long nBoundMs = 2 * LineTimeMs(nRest) + 1000ul;
    if (nTaken == 0 && now - m_lastTakenAt >= std::chrono::milliseconds(nBoundMs))
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING,
            "[%s] The port took no more of the write within %lu ms: %u of its %u bytes are not written",
            m_strPortName.c_str(), nBoundMs, static_cast<unsigned>(nRest), static_cast<unsigned>(m_dwWritePacketSize));
        // The frame is dropped and the way cleared for the next one. The connection is not closed
        // here, unlike after a write error.
        m_bWritePending = false;
        m_bWriteCompleted = true;
        zelkString strWhy;
        strWhy.Format("write(): the port took no more of the frame within %lu ms (%u of its %u bytes written)", nBoundMs,
                      static_cast<unsigned>(m_dwBytesWritten), static_cast<unsigned>(m_dwWritePacketSize));
        throw CommException(strWhy.c_str(), ETIMEDOUT);
    }
    // No byte was taken, so no pause was set above. Without this one WriteWaitLeft would return 0
    // and the full port would be tried again without a break. The wait lies between 10 and 50 ms.
    if (nTaken == 0)
        m_nextWriteAt = now + std::chrono::milliseconds(
                                  std::min(std::max(LineTimeMs(nRest), kShortestPauseMs), kLookAgainMs));
    Debug("[%s] The port took %u bytes; %u more go on in %ld ms", m_strPortName.c_str(), static_cast<unsigned>(nTaken),
          static_cast<unsigned>(nRest), PauseLeftMs());
    // m_bWritePending is still true here; together with EAGAIN it tells the caller that the frame
    // is under way and has not failed.
    throw CommException(LookupLinuxErrorStr("write()", EAGAIN), EAGAIN);
}

// Bytes times bits per byte over the baud rate, in milliseconds rounded down. 20 bytes of 10 bits
// at 9600 baud give 20, one byte at 115200 gives 0, so callers that need a real wait add their own
// minimum.
unsigned long LinuxCommRS232Device::LineTimeMs(unsigned long nBytes)
{
    int nBaud = m_portLoader != nullptr ? m_portLoader->GetBaudRate() : kDefaultBaudRate;
    if (nBaud < 1)
        nBaud = kDefaultBaudRate;
    const termios* pSettings = m_portLoader != nullptr ? m_portLoader->GetSerialProperties() : nullptr;
    const unsigned long nBits =
        static_cast<unsigned long>(pSettings != nullptr ? LinuxRS232PortLoader::BitsPerByte(*pSettings) : 10);
    return nBytes * nBits * 1000ul / static_cast<unsigned long>(nBaud);
}

// The count covers the frame's bytes over all its attempts, not just the latest call. A buffer
// grown for a large frame is cut back here once that frame is done with.
void LinuxCommRS232Device::GetLastWriteResults(int& bytes_written)
{
    bytes_written = static_cast<int>(m_dwBytesWritten);
    // The rest of a write that goes on is still read from the buffer.
    if (!m_bWritePending && m_pWriteBuffer.size() > static_cast<size_t>(TARGET_COMM_BUFFER_SIZE))
    {
        m_pWriteBuffer.resize(TARGET_COMM_BUFFER_SIZE);
        // resize alone keeps the vector's capacity; this asks for the surplus memory to be given
        // back.
        m_pWriteBuffer.shrink_to_fit();
    }
}

// ---- Timers ----

namespace
{

// Counts up and wraps, so ids run from nBase to nBase + nMax - 1: with nMax 3 the counter goes 1,
// 2, 0. ProcessTimerEvent tells the kinds of timer apart by these ranges, so the three bases must
// lie at least m_nMaxTimers apart.
int NextId(int& nCounter, int nMax, int nBase)
{
    if (++nCounter >= nMax)
        nCounter = 0;
    return nBase + nCounter;
}

} // namespace

int LinuxCommRS232Device::GetNextPollingTimerCounter()
{
    return NextId(nPollingTimerCounter, m_nMaxTimers, POLLING_TIMER_BASE);
}

int LinuxCommRS232Device::GetNextPollingTimeoutCounter()
{
    return NextId(nPollingTimeoutCounter, m_nMaxTimers, POLL_RESPONSE_TIMER_BASE);
}

int LinuxCommRS232Device::GetNextSingletonTimeoutCounter()
{
    return NextId(nSingletonTimeoutCounter, m_nMaxTimers, SINGLE_RESPONSE_TIMER_BASE);
}

// An id of -1 means no timer is running. The id is reset through the reference, so stopping twice
// does no harm. The format must take a string and then an int.
void LinuxCommRS232Device::StopTimer(int& nTimerId, const char* szDebugFormat)
{
    if (nTimerId == -1)
        return;
    Debug(szDebugFormat, m_strPortName.c_str(), nTimerId);
    if (m_pParent != nullptr)
        m_pParent->stopTimer(nTimerId);
    nTimerId = -1;
}

// Uses m_pParent unchecked, so callers test it first. The timer fires once, and polling goes on
// only because each round arms a new one.
void LinuxCommRS232Device::ArmPollingTimer(long nInterval)
{
    m_nLastPollingTimer = GetNextPollingTimerCounter();
    Debug("[%s] Setting polling timer: %d = %d", m_strPortName.c_str(), m_nLastPollingTimer,
          static_cast<int>(nInterval));
    m_pParent->setTimer(m_nLastPollingTimer, nInterval);
}

// ---- Requests and answers ----

bool LinuxCommRS232Device::SetLastBinaryPacket(EventPacket* evt)
{
    try
    {
        // The packet before is deleted first, so evt must not be the one already held. Once
        // stored, the device owns the request and keeps it for resending; an event of another type
        // is not taken over.
        delete m_pLastEventPacket;
        m_pLastEventPacket = nullptr;
        SerialDataPacket* pRequest = dynamic_cast<SerialDataPacket*>(evt);
        if (m_pParent == nullptr || pRequest == nullptr)
            return false;
        m_pLastEventPacket = pRequest;
        // Resent clones arrive with this set by the resend code; the kept packet, from which the
        // next clone is made, starts from "false" again.
        pRequest->SetCustomProperty("RetryDueToError", "false");
        StopTimer(m_nLastPollingTimeout, "[%s] Stopping last polling timeout: %d");
        StopTimer(m_nLastSingletonTimeout, "[%s] Stopping Single Response Timeout timer: %d");
        // A request outside polling also stops the polling timer, so no poll falls into its
        // exchange.
        const bool bPolling = pRequest->getPollingRequest();
        if (!bPolling)
            StopTimer(m_nLastPollingTimer, "[%s] Non-Polling request processed...Stopping last polling timer: %d");

        // An answer is awaited from the end of the request's time on the line.
        const bool bAwaited = (bPolling && pRequest->getPollingInterval() != 0) || m_ResponseTimeout > 0;
        if (!bAwaited)
        {
            // Nobody will report an answer, so the write counts as completed now; otherwise the
            // next one would never be allowed to start.
            m_bWriteCompleted = true;
            Debug("[%s] Not using any response timeout: %d", m_strPortName.c_str(), static_cast<int>(m_ResponseTimeout));
        }
        else if (bPolling)
        {
            const long nPollTimeout = pRequest->getPollTimeout();
            // A polling request uses its own time-out, never m_ResponseTimeout. With 0 or less no
            // answer timer is armed here.
            if (nPollTimeout > 0)
            {
                m_nLastPollingTimeout = GetNextPollingTimeoutCounter();
                Debug("[%s] Setting Poll Response Timeout timer: %d, id = %d", m_strPortName.c_str(),
                      static_cast<int>(nPollTimeout), m_nLastPollingTimeout);
                // The pause left is the time the request still needs on the line. With a time-out
                // of 500 ms and 104 ms of line time left, the timer is set to 604 ms.
                m_pParent->setTimer(m_nLastPollingTimeout, nPollTimeout + PauseLeftMs());
            }
        }
        else
        {
            m_nLastSingletonTimeout = GetNextSingletonTimeoutCounter();
            Debug("[%s] Setting Response Timeout timer: %d, id = %d", m_strPortName.c_str(),
                  static_cast<int>(m_ResponseTimeout), m_nLastSingletonTimeout);
            m_pParent->setTimer(m_nLastSingletonTimeout, m_ResponseTimeout + PauseLeftMs());
        }
        return true;
    }
    catch (...)
    {
        // With glibc a thread's cancellation unwinds as an exception that catch (...) catches too
        // and that must not end here, so this comes before the failure is turned into false.
        ThreadCancel::PassOn();
        return false;
    }
}

// Text without a leading number gives 0, so a packet that was never resent counts as 0.
int LinuxCommRS232Device::RetryCountOf(EventPacket* pPacket)
{
    return static_cast<int>(std::strtol(pPacket->GetCustomPropertyValue("RetryCount").c_str(), nullptr, 10));
}

// Looks for a resend of the same request, not for two equal requests. Counts of 0 and 1 lead to a
// comparison by the transformer, while two packets that both have 0 are taken as separate requests
// and both pass.
bool LinuxCommRS232Device::CheckForDuplicate(EventPacket* evt, CommBinaryTransformerBase* pTransformer)
{
    SerialDataPacket* pRequest = dynamic_cast<SerialDataPacket*>(evt);
    if (pRequest == nullptr || m_pLastEventPacket == nullptr || pTransformer == nullptr)
        return false;
    if (pRequest->getDuplicateAllowed() || m_pLastEventPacket->getDuplicateAllowed())
        return false;
    if (RetryCountOf(pRequest) == RetryCountOf(m_pLastEventPacket))
        return false;
    return pTransformer->ComparePackets(pRequest, m_pLastEventPacket);
}

// Ends the exchange with the last request: the answer timers stop, the retry count starts over and
// the next write may go. Waiting writes come before polling, so the polling timer is armed only
// when the queue is empty.
void LinuxCommRS232Device::PostEventProcessing(bool bMorePacketsQueued)
{
    if (m_pParent == nullptr)
    {
        Debug("[%s] PostEvent Processing did nothing - m_pParent = null", m_strPortName.c_str());
        return;
    }
    StopTimer(m_nLastSingletonTimeout, "[%s] Stopping Single Response Timeout timer: %d");
    StopTimer(m_nLastPollingTimeout, "[%s] Stopping polling Response Timeout timer: %d");
    m_nRetryTimedOutRequest = 0;
    // Set before the write event, since whoever it wakes asks IsOkToStartNextWrite, which needs
    // this flag.
    m_bWriteCompleted = true;
    Debug("[%s] PostEvent Processing - Write is complete now ", m_strPortName.c_str());

    const size_t nWaiting = m_pParent->GetBufferedWritesQueue()->getSize();
    if (nWaiting > 0)
    {
        Debug("[%s] Pending Writes in Queue after response complete: size=%d", m_strPortName.c_str(),
              static_cast<int>(nWaiting));
        ThreadBase::SetEvent(m_hWriteEvent);
    }
    else
    {
        // The old timer goes before a new one is armed, so that two polling rounds don't run side
        // by side.
        StopTimer(m_nLastPollingTimer, "[%s] Stopping last polling timer: %d");
        if (m_pLastEventPacket != nullptr && m_pLastEventPacket->getPollingRequest() &&
            m_pLastEventPacket->getPollingInterval() > 0)
            ArmPollingTimer(m_pLastEventPacket->getPollingInterval());
    }

    // More answers are queued: the last request's answer time is counted again from now.
    if (bMorePacketsQueued && m_pLastEventPacket != nullptr && m_pLastEventPacket->getPollingInterval() > 0 &&
        m_pLastEventPacket->getPollingRequest() && m_pLastEventPacket->getPollTimeout() > 0)
    {
        // The write is already marked completed, so if this timer fires before anything else is
        // sent, ProcessTimerEvent takes its "no write is pending" branch and resends without going
        // through ProcessFailedIOResponse first.
        m_nLastPollingTimeout = GetNextPollingTimeoutCounter();
        Debug("[%s] Reseting poll timeout [%d] due to additional messages...", m_strPortName.c_str(),
              m_nLastPollingTimeout);
        m_pParent->setTimer(m_nLastPollingTimeout, m_pLastEventPacket->getPollTimeout());
    }
}

void LinuxCommRS232Device::ProcessTimerEvent(EventPacket* evt)
{
    TimerEventPacket* pTimer = dynamic_cast<TimerEventPacket*>(evt);
    if (pTimer == nullptr)
        return;
    const int nId = static_cast<int>(pTimer->GetTimerId());
    // False once the answer has been dealt with; a timer event may still arrive then, and each
    // kind of timer treats the two cases differently.
    const bool bAwaited = !m_bWriteCompleted;
    const char* szPort = m_strPortName.c_str();
    if (nId >= POLLING_TIMER_BASE && nId < POLLING_TIMER_BASE + m_nMaxTimers)
    {
        if (bAwaited && m_pLastEventPacket != nullptr && m_pLastEventPacket->getPollingInterval() > 0)
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "[%s] Serial Polling Timer Fired[%d], but the write isn't complete yet.",
                szPort, nId);
            // The request before is still unanswered, so this poll is skipped and the next is
            // tried one interval later.
            if (m_pParent != nullptr)
                ArmPollingTimer(m_pLastEventPacket->getPollingInterval());
        }
        else
        {
            Debug("[%s] Serial Polling Timer Fired[%d], resend last packet", szPort, nId);
            // The normal polling round: the last packet goes out again with its repeat count
            // raised and without being marked as an error.
            ResendLastPacket(true, false);
        }
    }
    else if (nId >= POLL_RESPONSE_TIMER_BASE && nId < POLL_RESPONSE_TIMER_BASE + m_nMaxTimers)
    {
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING,
            "[%s] Serial Device Polling Timeout Timer[%d] triggered, resend due to error", szPort, nId);
        // While an answer is awaited the time-out counts towards the retry limit; otherwise the
        // packet is only sent again.
        if (bAwaited)
            ProcessFailedIOResponse(evt);
        else
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] Timeout occured, but no write is pending!!!", szPort);
            ResendLastPacket(false, true);
        }
    }
    else if (nId >= SINGLE_RESPONSE_TIMER_BASE && nId < SINGLE_RESPONSE_TIMER_BASE + m_nMaxTimers)
    {
        if (bAwaited)
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                "[%s] Singleton Timeout occured [%d], Calling ProcessFailedIOResponse!!!", szPort, nId);
            ProcessFailedIOResponse(evt);
        }
        else
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] Singleton Timeout occured [%d], but no write is pending!!!",
                szPort, nId);
            ResendLastPacket(false, true);
        }
    }
}

// Empties the queue of writes and hands the packets over in their order. The caller then owns them
// and must post or delete each one.
std::vector<EventPacket*> LinuxCommRS232Device::TakeWaitingWrites()
{
    std::vector<EventPacket*> vWaiting;
    ZelkQuor::SyncQueue<EventPacket>* pQueue = m_pParent->GetBufferedWritesQueue();
    // The front packet is the frame the port has taken in part. It stays in the queue so that its
    // rest goes out before any resend; another frame in between would cut it in two on the line.
    EventPacket* pGoingOn = m_bWritePending ? pQueue->dequeue(false) : nullptr;
    while (pQueue->getSize() > 0)
    {
        EventPacket* pPacket = pQueue->dequeue(false);
        if (pPacket == nullptr)
            break;
        vWaiting.push_back(pPacket);
    }
    if (pGoingOn != nullptr)
        pQueue->enqueue(pGoingOn, true, false);
    return vWaiting;
}

// Callers post in reverse, the packet that is to go first being posted last. Needs m_pParent to be
// set.
void LinuxCommRS232Device::PostWithPriority(EventPacket* pPacket)
{
    m_pParent->PostMessage(pPacket, true);
}

void LinuxCommRS232Device::GiveUp()
{
    if (m_pParent != nullptr)
    {
        m_pParent->PurgeEventQueues(true);
        m_pParent->SendErrorMessage(kNoDeviceResponse);
    }
    CloseConnection();
    // No answer will come any more, so nothing may go on waiting for one.
    m_bWriteCompleted = true;
}

// Handles an awaited answer that did not come: resends a clone of the last packet while retries
// are left, else gives up. The argument is not used, and ResendLastPacket passes null.
void LinuxCommRS232Device::ProcessFailedIOResponse(EventPacket*)
{
    EventPacket* pClone = nullptr;
    // The clone is made last in the condition, only when the other tests have passed, so none is
    // left over when the method goes on to give up.
    if (m_nRetryTimedOutRequest < m_MaxRetryCount && m_pLastEventPacket != nullptr && m_pParent != nullptr &&
        (pClone = m_pLastEventPacket->ClonePacket()) != nullptr)
    {
        ++m_nRetryTimedOutRequest;
        Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] Resending Last Packet due to timeout... %d",
            m_strPortName.c_str(), m_nRetryTimedOutRequest);
        m_pParent->ClearBufferedBytes();
        if (m_nLastSingletonTimeout != -1)
        {
            if (bEnableAdditionalDebug)
                Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "[%s] Stopping Single Response Timeout timer: %d",
                    m_strPortName.c_str(), m_nLastSingletonTimeout);
            m_pParent->stopTimer(m_nLastSingletonTimeout);
            m_nLastSingletonTimeout = -1;
        }
        pClone->SetCustomProperty("RetryDueToError", "true");
        // With A and B waiting and R to be resent, the posting order is B, A, R, which puts R in
        // front and keeps A before B.
        std::vector<EventPacket*> vWaiting = TakeWaitingWrites();
        for (auto it = vWaiting.rbegin(); it != vWaiting.rend(); ++it)
            PostWithPriority(*it);
        PostWithPriority(pClone);
        m_bWriteCompleted = true;
        return;
    }
    Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] Response Timeout occured: last packet is %s",
        m_strPortName.c_str(), m_pLastEventPacket != nullptr ? "not null" : "null");
    GiveUp();
}

// Sends a clone of the last packet again, for a polling round or after an error. The original
// stays in m_pLastEventPacket until SetLastBinaryPacket replaces it.
void LinuxCommRS232Device::ResendLastPacket(bool bIncrementCount, bool bRetryDueToError)
{
    if (m_pParent == nullptr || m_pLastEventPacket == nullptr)
    {
        Debug("[%s] Request to resend, however there was nothing in the buffer to resend", m_strPortName.c_str());
        m_bWriteCompleted = true;
        return;
    }
    StopTimer(m_nLastSingletonTimeout, "[%s] Stopping Response Timeout timer: %d");
    StopTimer(m_nLastPollingTimeout, "[%s] Stopping Polling Timeout timer: %d");
    if (bIncrementCount)
        m_pLastEventPacket->IncrementRepeatCount();

    const bool bActivelyPolled =
        m_pLastEventPacket->getPollingRequest() && m_pLastEventPacket->getPollingInterval() >= 1;
    if (bRetryDueToError && !bActivelyPolled && m_pLastEventPacket->getDuplicateAllowed())
    {
        if (m_nRetryTimedOutRequest < m_MaxRetryCount)
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                "[%s] Resend Last Packet treated this like a timeout - polling not active and error occured.",
                m_strPortName.c_str());
            // Leaves exactly one resend. With a limit of 3 the count becomes 2,
            // ProcessFailedIOResponse raises it to 3 and resends, and the next time-out gives up.
            m_nRetryTimedOutRequest = static_cast<int>(m_MaxRetryCount) - 1;
            ProcessFailedIOResponse(nullptr);
        }
        else
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, "[%s] Resend last packet aborted because retry greater than max.",
                m_strPortName.c_str());
            GiveUp();
        }
        return;
    }

    EventPacket* pCopy = m_pLastEventPacket->ClonePacket();
    SerialDataPacket* pClone = dynamic_cast<SerialDataPacket*>(pCopy);
    if (pClone == nullptr)
    {
        delete pCopy;
        return;
    }
    // The clone becomes the last packet once it is sent, so the counts build up 1, 2, 3 over the
    // rounds. CheckForDuplicate tells a resend from its original by this difference.
    const int nCount = RetryCountOf(pClone) + 1;
    zelkString strText;
    strText.Format("%d", nCount);
    pClone->SetCustomProperty("RetryCount", strText.c_str());
    strText.Format("Resend-%d", nCount);
    pClone->SetSourceName(strText.c_str());
    std::vector<EventPacket*> vWaiting = TakeWaitingWrites();
    pClone->SetCustomProperty("RetryDueToError", TrueFalse(bRetryDueToError));
    CommBinaryTransformerBase* pTransformer = m_pParent->GetBinaryTransformer();
    for (auto it = vWaiting.rbegin(); it != vWaiting.rend(); ++it)
    {
        SerialDataPacket* pWaiting = dynamic_cast<SerialDataPacket*>(*it);
        // A waiting write equal to the resend would send the same request twice, so it is dropped,
        // unless either of the two allows duplicates.
        if (pWaiting != nullptr && !pWaiting->getDuplicateAllowed() && !pClone->getDuplicateAllowed() &&
            pTransformer != nullptr && pTransformer->ComparePackets(pClone, pWaiting))
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "[%s] Not requeuing pending write event because of duplicate: %s",
                m_strPortName.c_str(),
                SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pWaiting->GetData()),
                                                        static_cast<int>(pWaiting->GetDataSize()))
                    .c_str());
            // The packet was taken out of the queue and is not posted back, so it has to be
            // deleted here.
            delete pWaiting;
            continue;
        }
        PostWithPriority(*it);
    }
    PostWithPriority(pClone);
    m_bWriteCompleted = true;
}
