// CommThread: construction, configuration, debugging switches, the connection cycles and
// the packets about the connection.
#include "CommThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "CaptureSupport.h"
#include "ClassCreator.h"
#include "CommBinaryTransformerBase.h"
#include "CommConfigType.h"
#include "CommEntryType.h"
#include "CommEventTransformerBase.h"
#include "CommEventTransformerListType.h"
#include "CommHandlerBase.h"
#include "CommParametersType.h"
#include "CommTransformerType.h"
#include "ConfigTracker.h"
#include "EventPacket.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "ThreadValidator.h"
#include "TimerSupport.h"
#include "TorvikFactoryLease.h"
#include "Win32EventHandles.h"

// Runs one connection at a time on a thread of its own: it builds the handler and the transformers
// from the configuration, connects or listens until a peer is there, then waits on five event
// handles and dispatches what they signal until the connection ends, and begins again. Packets
// reach the thread through its queue, but while it sleeps in a poll a posting thread may take
// m_serveLock and write a send-data packet itself. Initialize must have succeeded before the loop
// runs. Shutdown and a disabled port are flags that the waits and loops test, and the parent hears
// of each change as a packet.
std::atomic<bool> CommThread::s_bFirstConnectionCycle(true);
// Both waits are shared by every comm thread of the process and atomic, so they can be changed
// while threads run.
std::atomic<int> CommThread::s_nClientPauseMs(CommThread::DEFAULT_CLIENT_PAUSE_MS);
std::atomic<int> CommThread::s_nConnectionWaitMs(CommThread::DEFAULT_CONNECTION_WAIT_MS);

namespace
{

const char kDebuggingOptions[] = "..\\Config\\DebuggingOptions.ini";
// Indexes into h_array. WaitForMultipleObjects reports the lowest signalled index, so this order
// is also a priority: when a read and a queued packet are both waiting, the read is served first.
const int kReadEvent = 0;
const int kWriteEvent = 1;
const int kAcceptEvent = 2;
const int kQueueEvent = 3;
const int kCommEvent = 4;

// The comm thread this thread serves now: its own (a comm thread, which holds its lock),
// or the one a poster writes for. A post to it from here is queued, never written at once.
thread_local const CommThread* t_pServing = nullptr;

// Restores the earlier mark instead of clearing it, so scopes can nest. When comm thread A writes
// for B, the mark goes A, B, A, and afterwards A again counts as serving itself.
class ServingScope
{
public:
    explicit ServingScope(const CommThread* pThread) : m_pBefore(t_pServing) { t_pServing = pThread; }
    ~ServingScope() { t_pServing = m_pBefore; }
    ServingScope(const ServingScope&) = delete;
    ServingScope& operator=(const ServingScope&) = delete;

private:
    const CommThread* m_pBefore;
};

// The "_ALL" key first; the thread's own key only when that yields false or 0.
zelkString ReadSwitch(const char* szKey, const zelkString& strName, const char* szDefault, bool bBoolean)
{
    const zelkString strAll = SupportFunc::GetConfigDataValue(kDebuggingOptions, "CommThread",
                                                              zelkString(szKey) + "_ALL", szDefault);
    const bool bSet = bBoolean ? SupportFunc::GetBoolValue(strAll) : SupportFunc::GetIntValue(strAll) != 0;
    // A set "_ALL" key cannot be switched off for a single thread: with EnableCommDebug_ALL=1 the
    // thread's own key is not read. With EnableCommDebug_ALL=0 and the own key at 2, the result is
    // "2".
    if (bSet)
        return strAll;
    return SupportFunc::GetConfigDataValue(kDebuggingOptions, "CommThread", zelkString(szKey) + "_" + strName,
                                           szDefault);
}

} // namespace

// C linkage keeps the symbol unmangled, so the creator can be found by this plain name. The thread
// still needs Initialize before its loop can run.
extern "C" ThreadBase* CreateNewCommThread()
{
    return new CommThread();
}

// m_hPostWake is a manual-reset event: a post made before the wait begins is still seen, and it
// stays set until WaitUnlessStopping resets it. The eventfd is non-blocking, so neither a poster
// writing it nor the thread reading it can be held up there.
CommThread::CommThread()
    : m_bEnableAdditionalDebug(false), m_commdebug(0), m_bEnableTransformerDebug(false), m_comm(nullptr),
      m_binary_transformer(nullptr), h_array{}, m_nHandleCount(0), m_bufferedBytes(0), m_bShutdownRequested(false),
      m_bOkToLogConnectionErrors(false), m_bKeepProcessingWritesDuringShutdown(false), m_bPortDisabled(false),
      m_nConnectionNumber(0), m_nClosingConnection(0), m_hPostWake(CreateEvent(nullptr, TRUE, FALSE, nullptr)), m_bWatchDescriptor(false),
      m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_bPolling(false), m_bIdleInPoll(false),
      m_bServingPoster(false)
{
    GenerateClassName("CommThread");
    RunsOnTime();
}

CommThread::~CommThread()
{
    // The thread's loop has normally done this already; the second run finds null pointers and
    // empty lists. It also covers a thread that was initialized but whose loop never ran.
    Cleanup();
    delete m_comm;
    m_comm = nullptr;
    if (m_hPostWake != nullptr)
        CloseHandle(m_hPostWake);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// Takes over evtMessage. A send-data packet may be written at once on the calling thread;
// everything else, and a packet that SendOnPostersThread declines, goes through the queue.
void CommThread::PostMessage(EventPacket* evtMessage, bool bPriority)
{
    const zelkString strId = evtMessage != nullptr ? evtMessage->GetPacketID() : zelkString();
    if (strId == EventPacket::COMM_SEND_DATA_PACKET_ID && SendOnPostersThread(evtMessage))
        return;
    ThreadBase::PostMessage(evtMessage, bPriority);
    // After the packet is queued: a poll that began before it wakes, one that begins after
    // finds it in the queue.
    if (m_bPolling.load())
        WakePoll();
    // A thread waiting for a connection looks at its queue at once.
    if (m_hPostWake != nullptr)
        SetEvent(m_hPostWake);
}

// Adds one to the eventfd's counter, which makes it readable. Several wakes before the thread
// looks merge into one: three calls leave a count of 3, and a single read clears it. A signal that
// interrupts the write must not lose the wake, hence the repeat.
void CommThread::WakePoll()
{
    const std::uint64_t nOne = 1;
    ssize_t n;
    do
        n = ::write(m_wakeFd, &nOne, sizeof(nOne));
    while (n < 0 && errno == EINTR);
}

// Writes the packet in the comm thread's place while that thread sleeps in its poll. False means
// nothing was touched and the packet is still the caller's to queue; true means it has been
// consumed, even if the write failed.
bool CommThread::SendOnPostersThread(EventPacket* pPacket)
{
    // Tested before the lock: the serving thread already holds m_serveLock, and trying a
    // std::mutex again on the thread that owns it is undefined. Queueing also keeps a post made
    // during a write from starting a second write inside the first.
    if (t_pServing == this)
        return false;
    // Only tried, never waited for: a poster that finds the thread busy queues its packet and goes
    // on.
    std::unique_lock<std::mutex> lock(m_serveLock, std::try_to_lock);
    // Whatever is queued goes first; a thread about to stop or between connections takes
    // its packets from the queue.
    if (!lock.owns_lock() || !m_bIdleInPoll.load() || m_bShutdownRequested || m_bPortDisabled ||
        m_Eventque.getSize() > 0)
        return false;
    // A write that waits (a serial line's pause after its bytes) is the thread's, not the
    // poster's: a device thread would sit out the pause before it handles its next answer.
    if (!m_comm->WritesWithoutWaiting())
        return false;
    // A burst is the thread's to write: the frame that follows a poster's closely wakes it.
    if (m_bPosterWrote && std::chrono::steady_clock::now() - m_posterWroteAt < kPosterBurstGap)
        return false;
    const ServingScope serving(this);
    m_bServingPoster = true;
    m_comm->SetWritesWait(false);
    try
    {
        // From here the packet is gone whatever happens, so the paths below return true or
        // rethrow. Returning false would make PostMessage queue a packet it no longer owns.
        SendDataPacket(std::unique_ptr<EventPacket>(pPacket));
        // The write's completion, served as the thread serves it, so that the next may
        // start; each write of the queue signals the next.
        while (TryWaitEvent(h_array[kWriteEvent]))
        {
            ResetEvent(h_array[kWriteEvent]);
            ProcessWriteEvent();
        }
    }
    catch (...)
    {
        // Cancellation passes through as an exception and must continue, so the two switches are
        // put back before the rethrow. Any other exception ends at the trace, since the poster has
        // no part in the connection's troubles.
        if (ThreadCancel::Cancelling())
        {
            m_comm->SetWritesWait(true);
            m_bServingPoster = false;
            throw;
        }
        Trace(CaptureLevelType::CAPTURE_LEVEL_ERROR, "%s", "SendOnPostersThread(): Unhandled Exception!!!");
    }
    m_comm->SetWritesWait(true);
    m_bServingPoster = false;
    // The rest of a frame is the thread's to write; a closed connection its to follow up.
    // Until the thread has followed it up, no poster writes.
    const bool bLeftPending = m_comm->IsWritePending();
    if (bLeftPending)
        SignalWriteLeftOver();
    if (bLeftPending || !m_comm->IsConnected())
    {
        // Cleared while the lock is still held. A poster that gets the lock before the comm thread
        // wakes then finds the flag false and queues its packet, so its bytes cannot land in the
        // middle of the frame left over here.
        m_bIdleInPoll.store(false);
        WakePoll();
        return true;
    }
    // The thread sleeps on: a frame posted now and then (a tender for the host, say) never
    // waits for it to wake.
    m_bPosterWrote = true;
    m_posterWroteAt = std::chrono::steady_clock::now();
    return true;
}

void CommThread::SignalWriteLeftOver()
{
    // Raises the line-event handle, whose dispatch runs ProcessCommWaitEvent on the comm thread;
    // no separate handle is needed for resuming a write.
    SetEvent(h_array[kCommEvent]);
}

// Waits for hOther, which may be null, and returns true only when it was signalled. Time run out,
// a shutdown and, when the queue is looked at, a disabled port all give false, so callers test the
// flags themselves. A negative timeout waits without limit.
bool CommThread::WaitUnlessStopping(int nTimeoutMs, HANDLE hOther, bool bLookAtQueue)
{
    // Without the wake event a post cannot end the wait early: it lasts its full time unless
    // hOther is signalled.
    if (m_hPostWake == nullptr)
    {
        if (hOther != nullptr)
            return WaitForSingleObject(hOther, nTimeoutMs) == 0;
        ZelkQuor::LinuxThreadTools::LinuxSleep(nTimeoutMs < 0 ? 0xFFFFFFFFul : static_cast<unsigned long>(nTimeoutMs));
        return false;
    }
    // Fixed once, so wakes that lead to nothing do not prolong the wait: with 5000 ms asked and a
    // wake after 1200 ms, the next round waits 3800 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs < 0 ? 0 : nTimeoutMs);
    for (;;)
    {
        int nLeft = -1;
        if (nTimeoutMs >= 0)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            nLeft = left > 0 ? static_cast<int>(left) : 0;
        }
        // The wake second: a client already waiting is still accepted.
        HANDLE waits[2] = {hOther, m_hPostWake};
        // Both forms give the same index: 0 for hOther, 1 for the wake, anything else for time run
        // out or a failed wait. The single wait is mapped to 1 or 2 to match.
        const DWORD nIndex = hOther != nullptr ? WaitForMultipleObjects(2, waits, FALSE, nLeft)
                                               : (WaitForSingleObject(m_hPostWake, nLeft) == 0 ? 1 : 2);
        if (hOther != nullptr && nIndex == 0)
            return true;
        if (nIndex != 1)
            return false;
        // Packets posted from here on wake the wait again. Send-data packets are put back
        // in the queue without a wake.
        ResetEvent(m_hPostWake);
        // In this mode ordinary packets stay queued, and only a shutdown cuts the wait short.
        if (!bLookAtQueue)
        {
            if (TakeShutDownWarnings())
            {
                // The wake stays set for the waits after it.
                SetEvent(m_hPostWake);
                return false;
            }
            continue;
        }
        PurgeEventQueues(false);
        if (m_bShutdownRequested)
        {
            // Every later wait ends at once.
            SetEvent(m_hPostWake);
            return false;
        }
        if (m_bPortDisabled)
            return false;
    }
}

// Looks through the queue for a shutdown without handling the other packets. Preparation warnings
// are deleted on the way; true means that a shutdown packet is waiting, and it is left in the
// queue.
bool CommThread::TakeShutDownWarnings()
{
    // Taken up to the shutdown packet, and put back in their order in front of what was
    // posted meanwhile, the queue's event raised again; the next dequeue tells a taken
    // warning handled.
    std::vector<EventPacket*> vKept;
    bool bShutdown = false;
    while (EventPacket* pPacket = m_Eventque.dequeue(false))
    {
        const zelkString strId = pPacket->GetPacketID();
        if (strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID)
        {
            delete pPacket;
            continue;
        }
        vKept.push_back(pPacket);
        if (strId == EventPacket::SHUTDOWN_PACKET_ID)
        {
            bShutdown = true;
            break;
        }
    }
    // Each packet goes to the front, so they are put back last first. A queue of A, warning, B,
    // shutdown, C yields A, B, shutdown as kept; inserting shutdown, B, A gives A, B, shutdown, C.
    for (auto it = vKept.rbegin(); it != vKept.rend(); ++it)
        m_Eventque.enqueue(*it, true, true);
    return bShutdown;
}

// Applies to every comm thread, from its next wait on: a wait already under way keeps the time it
// was given.
void CommThread::SetConnectionWaits(int nClientPauseMs, int nConnectionWaitMs)
{
    s_nClientPauseMs.store(nClientPauseMs);
    s_nConnectionWaitMs.store(nConnectionWaitMs);
}

int CommThread::GetClientPause()
{
    return s_nClientPauseMs.load();
}

int CommThread::GetConnectionWait()
{
    return s_nConnectionWaitMs.load();
}

void CommThread::ResetFirstConnectionCycle()
{
    // Lets the next cycle that any comm thread begins skip the client's pause again.
    s_bFirstConnectionCycle.store(true);
}

CommBinaryTransformerBase* CommThread::GetBinaryTransformer()
{
    return m_binary_transformer;
}

ZelkQuor::SyncQueue<EventPacket>* CommThread::GetBufferedWritesQueue()
{
    return &m_bufferedWritesQueue;
}

int CommThread::GetBufferedBytes()
{
    return m_bufferedBytes;
}

void CommThread::ClearBufferedBytes()
{
    m_bufferedBytes = 0;
}

void CommThread::setTimer(long timerId, long interval)
{
    // Without timer support the call does nothing, and the same goes for stopTimer; neither tells
    // its caller.
    if (TimerSupport* pTimers = GetTimerSupport())
        pTimers->SetTimerImpl(static_cast<std::uint32_t>(timerId), static_cast<std::uint32_t>(interval), 0, 1);
}

void CommThread::stopTimer(long timerId)
{
    if (TimerSupport* pTimers = GetTimerSupport())
        pTimers->KillTimerImpl(static_cast<std::uint32_t>(timerId));
}

void CommThread::HandleEvent(EventPacket*)
{
}

zelkString CommThread::CommID()
{
    return m_comm != nullptr ? m_comm->GetCommID() : zelkString();
}

// Drops debug-level text unless the thread's additional debugging is on. Before the handler exists
// the bracket is empty, giving "[] text".
void CommThread::Trace(int nLevel, LPCTSTR szFormat, ...)
{
    if (nLevel == CaptureLevelType::CAPTURE_LEVEL_DEBUG && !m_bEnableAdditionalDebug)
        return;
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    try
    {
        zelkString strText;
        va_list args;
        va_start(args, szFormat);
        // The caller's arguments are expanded first and the result is passed on as a %s argument.
        // A percent sign that came in with the data is thus not read as a format a second time.
        strText.FormatWithArgumentList(szFormat, args);
        va_end(args);
        pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, __LINE__, "[%s] %s",
                             CommID().c_str(), strText.c_str());
    }
    catch (...)
    {
        // A failure to trace must not disturb the work being traced, so it ends here; cancellation
        // is handed to ThreadCancel first.
        ThreadCancel::PassOn();
    }
}

// ---- Configuration ----

void CommThread::setDebuggingOptions()
{
    // Cleared before anything is read, so a switch whose reading fails stays off instead of
    // keeping its earlier value.
    m_bEnableAdditionalDebug = false;
    m_commdebug = 0;
    try
    {
        const zelkString strName = GetUniqueName();
        m_bEnableAdditionalDebug = SupportFunc::GetBoolValue(ReadSwitch("EnableAdditionalDebug", strName, "false", true));
        m_commdebug = SupportFunc::GetIntValue(ReadSwitch("EnableCommDebug", strName, "0", false));
        m_bEnableTransformerDebug =
            SupportFunc::GetBoolValue(ReadSwitch("EnableTransformerDebug", strName, "false", true));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

// Builds everything the loop needs, in dependency order: configuration, handler, transformers,
// events, buffers. A failure is traced and sets m_bShutdownRequested, which keeps the connection
// loop from running. Whatever was built by then stays in the members for Cleanup and the
// destructor to release.
void CommThread::Initialize()
{
    CaptureSupport* pCapture = GetCaptureSupport();
    auto Fail = [&](const zelkString& strText) {
        if (pCapture != nullptr)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, __FILE__, __LINE__, "%s", strText.c_str());
        m_bShutdownRequested = true;
    };
    zelkString strText;
    setDebuggingOptions();

    const zelkString strInit = GetInitializeString();
    const zelkString strName = GetUniqueName();
    CommConfigType* pConfig = dynamic_cast<CommConfigType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
        strInit, "CommConfigType", new ClassCreator<StructuralConfigLoader, CommConfigType>()));
    if (pConfig == nullptr || !pConfig->Valid())
    {
        strText.Format("Error initializing configuration for '%s' with initialize string '%s': InitializeConfig() "
                       "failed, last error = '%s'.",
                       strName.c_str(), strInit.c_str(), pConfig != nullptr ? pConfig->GetLastError().c_str() : "");
        return Fail(strText);
    }
    CommEntryType* pEntry = pConfig->GetCommEntry(strName);
    if (pEntry == nullptr)
    {
        strText.Format("Error initializing Communication Thread configuration: Cannot find an entry for '%s'.",
                       strName.c_str());
        return Fail(strText);
    }
    Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "CommThread::Initialize(): GetUniqueName = '%s'.", strName.c_str());

    {
        TorvikFactoryLease factory("TorvikFactory");
        if (factory.get() != nullptr)
            m_comm = factory->GetNewCommHandler(pEntry->GetCommHandlerFactoryMethod().c_str(), pEntry->GetParameters());
    }
    if (m_comm == nullptr)
        return Fail("Error creating the CommHandlerBase object.  Please check your configuration.");
    m_comm->SetParentThread(this);
    // The offer is made only when the eventfd exists: without it a post could not wake a thread
    // that sleeps in poll instead of waiting on the handles.
    m_bWatchDescriptor = m_wakeFd >= 0 && m_comm->WatchDescriptorInCommThread();

    if (!InitializeTransformers(pEntry))
    {
        m_bShutdownRequested = true;
        return;
    }

    m_nHandleCount = 5;
    // Manual-reset events, as the second argument says: whoever serves one must reset it, or the
    // next wait returns at once with the same index.
    h_array[kReadEvent] = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    h_array[kWriteEvent] = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    h_array[kAcceptEvent] = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Borrowed from the queue, which signals it on a post. Cleanup therefore leaves this handle
    // out when it closes the others.
    h_array[kQueueEvent] = m_Eventque.GetWaitLockPtr();
    h_array[kCommEvent] = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (int i = 0; i < m_nHandleCount; ++i)
        if (h_array[i] == nullptr)
            return Fail("Error creating Windows event handles.");
    if (m_commdebug == 1)
        std::printf("Wait Multiple Event Handles: \n      Read Event = 0x%08x \n     Write Event = 0x%08x \n    Accept "
                    "Event = 0x%08x \n     Queue Event = 0x%08x \n      COMM Event = 0x%08x \n",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(h_array[0])),
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(h_array[1])),
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(h_array[2])),
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(h_array[3])),
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(h_array[4])));

    // The handler gets its handles after all of them are known to exist, and before
    // ThreadQueueImpl calls Start, from where its own threads may signal them.
    m_comm->SetReadEventHandle(h_array[kReadEvent]);
    m_comm->SetWriteEventHandle(h_array[kWriteEvent]);
    m_comm->SetAcceptEventHandle(h_array[kAcceptEvent]);
    m_comm->SetCOMMEventHandle(h_array[kCommEvent]);
    m_comm->SetMaxBufferSize(pEntry->GetParameters() != nullptr ? pEntry->GetParameters()->GetMaxBufferSize() : 0);
    chBuf.assign(BUFFER_TARGET_SIZE, 0);
    chWrite.assign(BUFFER_TARGET_SIZE, 0);
    {
        // GetListenReport may be called from other threads, so the state and the address are
        // changed together under the lock.
        std::lock_guard<std::mutex> lock(m_listenLock);
        m_listen.eState = m_comm->IsServer() ? ListenState::STARTING : ListenState::CLIENT;
        zelkString strHost;
        int nPort = 0;
        m_listen.bHasAddress = m_comm->GetListenAddress(strHost, nPort);
        m_listen.strHost = strHost.c_str();
        m_listen.nPort = nPort;
    }
    Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Comm thread has finished initializing.");
}

CommThread::ListenReport CommThread::GetListenReport()
{
    std::lock_guard<std::mutex> lock(m_listenLock);
    // The copy is made while the lock is held, so state, address and failure text belong together.
    return m_listen;
}

// Returns true when the state differs from the last one, which lets the caller log a change once.
// Three failures in a row return true, false, false and count 1, 2, 3; the success after them
// returns true and sets the count to 0.
bool CommThread::NoteListenOutcome(ListenState eState, const std::string& strFailure)
{
    std::lock_guard<std::mutex> lock(m_listenLock);
    const bool bChanged = m_listen.eState != eState;
    m_listen.eState = eState;
    m_listen.strFailure = strFailure;
    m_listen.nFailures = eState == ListenState::CANNOT_LISTEN ? m_listen.nFailures + 1 : 0;
    return bChanged;
}

// Logs its own failure; false ends the initialisation.
bool CommThread::InitializeTransformers(CommEntryType* pEntry)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    auto Error = [&](const zelkString& strText) {
        if (pCapture != nullptr)
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, __FILE__, __LINE__, "%s", strText.c_str());
        return false;
    };
    zelkString strText;
    CommTransformerType* pBinary = pEntry->GetBinaryTransformer();
    if (pBinary == nullptr)
        return Error("Error creating the CommBinaryTransformerBase object.  Please check your configuration.");
    Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "CommThread::Initialize(): strFactoryName = '%s'.",
          pBinary->GetFactoryName().c_str());
    Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "CommThread::Initialize(): strTransformerName = '%s'.",
          pBinary->GetTransformerName().c_str());
    Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "CommThread::Initialize(): strInitializeString = '%s'.",
          pBinary->GetInitializeString().c_str());
    {
        // The lease covers the error text too: GetLastError is asked of the factory before the
        // lease ends with this block.
        TorvikFactoryLease factory(pBinary->GetFactoryName().c_str());
        if (factory.get() != nullptr)
            m_binary_transformer = factory->GetNewCommBinaryTransformer(pBinary->GetTransformerName().c_str());
        if (m_binary_transformer == nullptr)
            return Error(zelkString("Error creating the CommBinaryTransformerBase object.  Please check your "
                                    "configuration.  Factory error: ") +
                         (factory.get() != nullptr ? factory->GetLastError() : zelkString()));
    }
    m_binary_transformer->SetSubSystemName(GetSubSystemName().c_str());
    m_binary_transformer->SetParentThread(this);
    m_binary_transformer->SetUniqueName((GetUniqueName() + "-BinaryTransformer").c_str());
    Trace(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "CommThread::Initialize(): Transformer = '%s'.",
          m_binary_transformer->GetUniqueName().c_str());
    // A binary transformer that fails here is already held in the member, so Cleanup deletes it.
    if (!m_binary_transformer->Initialize(pBinary->GetInitializeString(), m_bEnableTransformerDebug))
    {
        strText.Format("Error initializing CommBinaryTransformerBase object.  Error = '%s'.",
                       m_binary_transformer->GetLastError().c_str());
        return Error(strText);
    }

    CommEventTransformerListType* pList = pEntry->GetEventTransformerList();
    const int nLength = pList != nullptr ? pList->GetEventTransformerLength() : 0;
    // The links are kept in configured order. An empty entry is skipped but still uses up its
    // index: entries 0, null and 2 give names ending in -0 and -2.
    for (int i = 0; i < nLength; ++i)
    {
        CommTransformerType* pDef = pList->GetEventTransformer(i);
        if (pDef == nullptr)
            continue;
        CommEventTransformerBase* pLink = nullptr;
        {
            TorvikFactoryLease factory(pDef->GetFactoryName().c_str());
            if (factory.get() != nullptr)
                pLink = factory->GetNewCommEventTransformer(pDef->GetTransformerName().c_str());
            if (pLink == nullptr)
                return Error(zelkString("Error creating the CommEventTransformerBase object.  Please check your "
                                        "configuration.  Factory error: ") +
                             (factory.get() != nullptr ? factory->GetLastError() : zelkString()));
        }
        pLink->SetSubSystemName(GetSubSystemName().c_str());
        strText.Format("%s-EventTransformer-%d", GetUniqueName().c_str(), i);
        pLink->SetUniqueName(strText.c_str());
        if (!pLink->Initialize(pDef->GetInitializeString(), m_bEnableTransformerDebug))
        {
            strText.Format("Error initializing CommEventTransformerBase object.  Error = '%s'.",
                           pLink->GetLastError().c_str());
            // Not yet in the list that Cleanup walks, so it has to be deleted here.
            delete pLink;
            return Error(strText);
        }
        m_event_transformers.push_back(pLink);
    }
    return true;
}

// ---- The thread loop ----

void CommThread::ThreadQueueImpl()
{
    // A failed Initialize has set m_bShutdownRequested: such a thread skips the loop and goes on
    // to the cleanup at the end. The error below is for a thread that was started without having
    // been initialized.
    const bool bReady = m_comm != nullptr && m_binary_transformer != nullptr && m_nHandleCount == 5;
    if (!bReady && !m_bShutdownRequested)
    {
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR, 0, __FILE__, __LINE__, "%s",
                                 "Error launching comm thread: thread has not been initialized");
        m_bShutdownRequested = true;
        return;
    }
    // Let go only while the connected wait polls (WaitForHandlesOrDescriptor).
    const std::lock_guard<std::mutex> serving(m_serveLock);
    const ServingScope ownThread(this);
    if (m_comm != nullptr)
        m_comm->Start();

    while (!m_bShutdownRequested && bReady)
    {
        // This also runs before the first connection, so the parent is told "disconnected" once at
        // the start.
        if (!m_comm->IsConnected())
            SendDisconnectMessage();
        // Left over from the last connection, these would be taken for events of the new one. The
        // accept event is not reset: it may stand for a client that is already waiting.
        ResetEvent(h_array[kReadEvent]);
        ResetEvent(h_array[kWriteEvent]);
        ResetEvent(h_array[kCommEvent]);
        // One flag for the whole process: the first cycle to get here takes it and skips the
        // pause. Every later cycle of a client thread waits first, including the first cycle of a
        // second client thread.
        const bool bFirstCycle = s_bFirstConnectionCycle.exchange(false);
        if (!bFirstCycle && m_comm->IsClient())
            WaitUnlessStopping(GetClientPause(), nullptr, false);
        // Re-armed once per cycle. The first failed attempt logs and clears it, so a peer that
        // stays away for an hour does not fill the trace.
        m_bOkToLogConnectionErrors = true;
        ClearBufferedBytes();

        if (!WaitWhilePortDisabled() || m_bShutdownRequested)
            break;
        ConnectUntilConnectedOrStopped();
        if (m_comm->IsConnected())
        {
            // Counts successful connections from 1 and stays as it is when one is lost, so the
            // disconnect message carries the number of the connection it ends.
            ++m_nConnectionNumber;
            m_nClosingConnection = 0;
            Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "New connection established.");
            PurgeEventQueues(false);
            // The parent is told of the connection before any kept write or queued packet is
            // handled, and kept writes come before the packets still in the queue.
            SendConnectMessage();
            WriteKeptWrites();
            if (m_Eventque.getSize() > 0)
                ProcessQueueEvent();
        }
        // Also called when no connection came about; its first test of IsConnected then leaves it
        // again at once.
        RunConnectedLoop();
    }

    Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Comm thread exiting.");
    if (m_comm != nullptr)
    {
        // The handler is closed before Cleanup, which closes the event handles the handler
        // signals.
        m_comm->CloseConnection();
        if (m_comm->IsServer())
            m_comm->ServerStopListening();
    }
    Cleanup();
}

// False when shut-down was requested while the port was disabled.
bool CommThread::WaitWhilePortDisabled()
{
    // Sleeps without a timeout until a handle is signalled and looks at the flags again after each
    // purge of the queue. Returning true does not rule out a shutdown that arrived along with the
    // enabling, so the caller tests that flag as well.
    while (m_bPortDisabled)
    {
        if (m_bShutdownRequested)
            return false;
        WaitForMultipleObjects(m_nHandleCount, h_array, FALSE, -1);
        PurgeEventQueues(true);
    }
    return true;
}

// Repeats single attempts. Each one does its own waiting, so there is no pause in this loop, and
// between attempts the queue is purged so that a shutdown or a disabling takes effect.
void CommThread::ConnectUntilConnectedOrStopped()
{
    if (m_bPortDisabled)
        return;
    Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Attempting new connection.");
    for (;;)
    {
        if (m_comm->IsServer())
            GetServerConnection(GetConnectionWait());
        else
            GetClientConnection(GetConnectionWait());
        if (m_comm->IsConnected())
            return;
        PurgeEventQueues(false);
        if (m_bPortDisabled || m_bShutdownRequested)
            return;
    }
}

// Serves one connection until it is lost, closed or shut down. Each round tests the reasons to
// leave, then sleeps no longer than the nearest deadline, then dispatches a single handle.
void CommThread::RunConnectedLoop()
{
    // A shutdown that came while connecting (the queue's purge found it) drains the writes
    // queued before it as one that comes in the loop does.
    m_bKeepProcessingWritesDuringShutdown = false;
    if (m_bShutdownRequested)
        BeginShutdownDrain();
    while (!m_bShutdownRequested || m_bKeepProcessingWritesDuringShutdown)
    {
        if (!m_comm->IsConnected())
            break;
        // Checked in each round, not just after an idle wait: a peer that takes a few bytes now
        // and then would otherwise keep the shutdown going past its limit.
        if (m_bKeepProcessingWritesDuringShutdown && std::chrono::steady_clock::now() >= m_drainEnd)
        {
            // The peer took nothing more in the time the stop leaves: what is queued is
            // dropped with a line each as the thread ends (Cleanup), and told to its poster.
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                  "The peer took no more of the writes queued at shut-down within %d ms: %d packets are dropped.",
                  m_nDrainMs, static_cast<int>(m_Eventque.getSize() + m_bufferedWritesQueue.getSize()));
            m_bKeepProcessingWritesDuringShutdown = false;
            m_bDrainGaveUp = true;
            m_comm->CloseConnection();
            break;
        }
        if (m_bPortDisabled)
        {
            m_comm->CloseConnection();
            break;
        }
        if (m_commdebug != 0)
        {
            const zelkString strName = GetUniqueName();
            std::printf("[%s] Write event [0x%08x] set: %s\n", strName.c_str(),
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(h_array[kWriteEvent])),
                        TryWaitEvent(h_array[kWriteEvent]) ? "true" : "false");
            std::printf("[%s] WaitForMultipleObjects...\n", strName.c_str());
        }
        if (m_nClosingConnection != 0 && ClosingWaitLeft() == 0)
        {
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "%s",
                  "Closing the connection whose frames are out of step.");
            m_nClosingConnection = 0;
            m_comm->CloseConnection();
            break;
        }
        const DWORD nIndex = WaitForHandlesOrDescriptor(ConnectedWaitLeft());
        try
        {
            DispatchHandle(nIndex);
        }
        catch (...)
        {
            // An exception from one event does not end the connection; the next round's
            // IsConnected decides that.
            ThreadCancel::PassOn();
        }
        // The drain is over once the queue and the buffered writes are both empty. Clearing the
        // flag has no effect in normal running, because the loop's condition consults it only
        // after a shutdown was requested.
        if (m_Eventque.getSize() > 0)
            continue;
        if (m_bufferedWritesQueue.getSize() == 0)
            m_bKeepProcessingWritesDuringShutdown = false;
    }
}

// The time until a planned close: -1 when none is planned, otherwise milliseconds, never below 0.
// With m_closeAt 250 ms ahead it gives 250, and once that moment has passed it gives 0, on which
// the loop closes the connection.
int CommThread::ClosingWaitLeft()
{
    if (m_nClosingConnection == 0)
        return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_closeAt - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Combines up to three deadlines into one timeout for the wait; -1 means that none applies. With
// no close planned, 1200 ms of drain left and a write due in 80 ms, it goes from -1 to 1200 to 80.
int CommThread::ConnectedWaitLeft()
{
    int nLeft = ClosingWaitLeft();
    const auto Sooner = [&nLeft](int nOther) { nLeft = nLeft < 0 ? nOther : std::min(nLeft, nOther); };
    if (m_bKeepProcessingWritesDuringShutdown)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_drainEnd - std::chrono::steady_clock::now()).count();
        Sooner(left > 0 ? static_cast<int>(left) : 0);
    }
    // The handler's wait before its next write (a serial line's time for the bytes before)
    // is this wait's too: the thread reads and serves its queue meanwhile, and writes then.
    if (m_bufferedWritesQueue.getSize() > 0)
    {
        const int nWrite = m_comm->WriteWaitLeft();
        // A negative answer sets no time limit. Passed to Sooner it would win the minimum and turn
        // a limited wait into an endless one.
        if (nWrite >= 0)
            Sooner(nWrite);
    }
    return nLeft;
}

// Returns the index of a signalled handle, or WAIT_NOTHING_SIGNALLED when time ran out or the
// connection is gone. If the handler took the offer to have its descriptor watched, the thread
// sleeps in poll on that descriptor and the wake eventfd; otherwise it waits on the handles
// directly.
DWORD CommThread::WaitForHandlesOrDescriptor(int nTimeoutMs)
{
    const int fd = m_bWatchDescriptor ? m_comm->GetWatchedDescriptor() : -1;
    if (fd < 0)
        return WaitForMultipleObjects(m_nHandleCount, h_array, FALSE, nTimeoutMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs < 0 ? 0 : nTimeoutMs);
    // Raised before the handles are tested: a packet posted after the test sees it and
    // wakes the poll.
    m_bPolling.store(true);
    for (;;)
    {
        // A test without waiting. The handles are not part of the poll, so they are looked at
        // again after each wake that brought no read event.
        const DWORD nIndex = WaitForMultipleObjects(m_nHandleCount, h_array, FALSE, 0);
        if (nIndex != Win32EventHandles::WAIT_NOTHING_SIGNALLED)
        {
            m_bPolling.store(false);
            return nIndex;
        }
        int nPollMs = -1;
        if (nTimeoutMs >= 0)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
            {
                m_bPolling.store(false);
                return Win32EventHandles::WAIT_NOTHING_SIGNALLED;
            }
            nPollMs = static_cast<int>(left);
        }
        pollfd pollers[2] = {{fd, POLLIN | POLLPRI, 0}, {m_wakeFd, POLLIN, 0}};
        int nReady;
        {
            // Posters may write in the thread's place while it sleeps here.
            m_bPosterWrote = false;
            m_bIdleInPoll.store(true);
            m_serveLock.unlock();
            // A destructor does the relocking so that it also happens when the thread is cancelled
            // inside poll: ThreadQueueImpl's lock_guard will unlock the mutex and needs it held.
            // The flag goes down before the lock is taken, so a poster arriving in between
            // declines. A poster in mid-write is waited for here.
            struct Relock
            {
                CommThread& thread;
                ~Relock()
                {
                    thread.m_bIdleInPoll.store(false);
                    thread.m_serveLock.lock();
                }
            } relock{*this};
            nReady = ::poll(pollers, 2, nPollMs);
        }
        // A poster's write that failed closed the connection: the loop follows it up.
        if (!m_comm->IsConnected())
        {
            m_bPolling.store(false);
            return Win32EventHandles::WAIT_NOTHING_SIGNALLED;
        }
        // An interrupted poll is simply repeated; the deadline above still bounds the total time.
        if (nReady < 0)
            continue;
        // One read takes the whole count of an eventfd: a second would only find it empty.
        if ((pollers[1].revents & POLLIN) != 0)
        {
            std::uint64_t nCount;
            ssize_t n;
            do
                n = ::read(m_wakeFd, &nCount, sizeof(nCount));
            while (n < 0 && errno == EINTR);
        }
        // As select sorts them: an error or a hang-up is readable (the read finds it),
        // urgent data exceptional. The handler signals the read event, which the next test
        // finds.
        const short nSeen = pollers[0].revents;
        // Only the eventfd spoke, or the time ran out. The next round finds the posted packet by
        // its handle, or ends at the deadline.
        if (nSeen == 0)
            continue;
        m_comm->DescriptorReady((nSeen & (POLLIN | POLLRDBAND | POLLHUP | POLLERR | POLLNVAL)) != 0,
                                (nSeen & POLLPRI) != 0);
        // The read event comes first of the handles: served at once, as the next test
        // would find it.
        if (TryWaitEvent(h_array[kReadEvent]))
        {
            m_bPolling.store(false);
            return kReadEvent;
        }
    }
}

// Takes in data the descriptor already holds, without waiting: a read event that is set is served
// first, otherwise a poll with timeout 0 asks for more. It ends when nothing is there, when the
// connection closes, or after kMostReadsAtTheWarning reads. Handlers whose descriptor is not
// watched are left alone.
void CommThread::ReadWhatArrivedBeforeTheWarning()
{
    if (!m_bWatchDescriptor || m_comm == nullptr)
        return;
    // Bounded: a peer that keeps sending does not keep the thread from its queue.
    for (int nRead = 0; nRead < kMostReadsAtTheWarning && m_comm->IsConnected(); ++nRead)
    {
        if (!TryWaitEvent(h_array[kReadEvent]))
        {
            const int fd = m_comm->GetWatchedDescriptor();
            pollfd poller{fd, POLLIN | POLLPRI, 0};
            if (fd < 0 || ::poll(&poller, 1, 0) <= 0 || poller.revents == 0)
                return;
            m_comm->DescriptorReady((poller.revents & (POLLIN | POLLRDBAND | POLLHUP | POLLERR | POLLNVAL)) != 0,
                                    (poller.revents & POLLPRI) != 0);
            if (!TryWaitEvent(h_array[kReadEvent]))
                return;
        }
        ResetEvent(h_array[kReadEvent]);
        ProcessReadEvent();
    }
}

// The read, write and line events are reset before they are processed, so that a completion
// signalled during the processing sets them again. Resetting afterwards could lose it.
void CommThread::DispatchHandle(DWORD nIndex)
{
    const zelkString strName = m_commdebug != 0 ? GetUniqueName() : zelkString();
    switch (nIndex)
    {
    case kReadEvent:
        if (m_commdebug != 0)
            std::printf("[%s] Read Event Triggered \n", strName.c_str());
        ResetEvent(h_array[kReadEvent]);
        ProcessReadEvent();
        break;
    case kWriteEvent:
        if (m_commdebug != 0)
            std::printf("[%s] Write Event Triggered \n", strName.c_str());
        ResetEvent(h_array[kWriteEvent]);
        ProcessWriteEvent();
        break;
    case kAcceptEvent:
        if (m_commdebug != 0)
            std::printf("[%s] Close Connection Event Triggered \n", strName.c_str());
        // A signal here during a connection means that it has to give way. The event is left set,
        // so it can still be seen when GetServerConnection waits for a client.
        m_comm->CloseConnection();
        break;
    case kQueueEvent:
        if (m_commdebug != 0)
            std::printf("[%s] queue event triggered: %d \n", strName.c_str(), static_cast<int>(m_Eventque.getSize()));
        ProcessQueueEvent();
        break;
    case kCommEvent:
        ResetEvent(h_array[kCommEvent]);
        ProcessCommWaitEvent();
        break;
    default:
        // The wait ran out: a write the handler held back may go now.
        if (m_bufferedWritesQueue.getSize() > 0 && m_comm->WriteWaitLeft() == 0)
            ProcessNextBufferedWrite();
        break;
    }
}

// ---- Connecting ----

void CommThread::GetClientConnection(int timeout)
{
    try
    {
        zelkString strFailure;
        if (m_comm->ClientConnectToServer(strFailure))
        {
            // The first read is started right away, since without it nothing would signal the read
            // event. A handler not ready for that waits for a line event instead.
            if (m_comm->IsOkToStartNextRead())
                m_comm->StartNextRead(static_cast<int>(chBuf.size()));
            else
                m_comm->StartWaitCommEvent();
        }
        else if (m_bOkToLogConnectionErrors)
        {
            // A server that does not listen yet (it may start after this link) is met
            // again at the next attempt: not yet a fault of the lane.
            if (m_comm->WasConnectRefused() && !m_bShutdownRequested && !m_bPortDisabled)
                Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL,
                      "ClientConnectToServer(): the server refused the connection (%s); trying again in %d ms.",
                      strFailure.c_str(), timeout);
            else
                Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                      "ClientConnectToServer() failed to obtain a connection.  Error = %s", strFailure.c_str());
            m_bOkToLogConnectionErrors = false;
        }
    }
    catch (const CommException& e)
    {
        if (m_bOkToLogConnectionErrors)
        {
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "ClientConnectToServer() or StartNextRead() failed.  Error = %s",
                  e.m_strDescription.c_str());
            m_bOkToLogConnectionErrors = false;
        }
    }
    // Asked of the handler instead of judged by the attempt: StartNextRead can throw after the
    // connection was made.
    if (m_comm->IsConnected())
        return;
    WaitUnlessStopping(timeout);
}

// Makes sure the handler listens, then waits up to timeout for a client. It is called again after
// each wait that brought nobody, and the change reported by NoteListenOutcome keeps "Listening"
// from being logged every time.
void CommThread::GetServerConnection(int timeout)
{
    try
    {
        m_comm->ServerListenForConnections();
        if (NoteListenOutcome(ListenState::LISTENING, std::string()))
            Trace(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Listening for connections.");
    }
    catch (const CommException& e)
    {
        // A server that cannot take its address serves nobody: the first failure of a
        // series is an error of the lane, the retries that follow are warnings.
        const bool bFirst = NoteListenOutcome(ListenState::CANNOT_LISTEN, e.m_strDescription.c_str());
        Trace(bFirst ? CaptureLevelType::CAPTURE_LEVEL_ERROR : CaptureLevelType::CAPTURE_LEVEL_WARNING,
              "ServerListenForConnections() failed.  Error = %s", e.m_strDescription.c_str());
        if (e.m_strDescription.find("LookupHostInformation()") != std::string::npos)
            Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                  "The local host name cannot be resolved: check that the controller's hosts file has an entry for "
                  "the local host.");
    }
    // Entered after a failed listen as well: the wait then spaces the retries, and a shutdown can
    // still end it.
    if (WaitUnlessStopping(timeout, h_array[kAcceptEvent]))
    {
        ResetEvent(h_array[kAcceptEvent]);
        ProcessAcceptEvent();
    }
}

// An exception is only logged. The caller learns the result from IsConnected, and the cycle goes
// on listening if it is false.
void CommThread::ProcessAcceptEvent()
{
    try
    {
        m_comm->ServerAcceptNewConnection();
        if (m_comm->IsOkToStartNextRead())
        {
            m_comm->StartNextRead(static_cast<int>(chBuf.size()));
            if (m_comm->ServerListenerAsynchronous())
                m_comm->ServerStopListening();
        }
    }
    catch (const CommException& e)
    {
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
              "ServerAcceptNewConnection() or StartNextRead() failed.  Error = %s", e.m_strDescription.c_str());
    }
}

// ---- Packets about the connection ----

void CommThread::AddParentProperties(EventPacket* pPacket)
{
    if (m_comm != nullptr)
        m_comm->SetCustomProperties(pPacket);
    // Left out before the first connection. After that a parent can tell a late packet of
    // connection 3 from those of connection 4.
    if (m_nConnectionNumber > 0)
        pPacket->AddCustomProperty(CONNECTION_NUMBER_PROPERTY, std::to_string(m_nConnectionNumber).c_str());
}

// Takes over pPacket in every case: it goes to the parent or, without one, is deleted. Null is
// accepted, so the result of a creator can be passed straight in.
void CommThread::PostToParent(EventPacket* pPacket)
{
    if (pPacket == nullptr)
        return;
    AddParentProperties(pPacket);
    if (ThreadBase* pParent = GetParent())
        pParent->PostMessage(pPacket, false);
    else
        delete pPacket;
}

// Like PostToParent, but goes through the validator, so a parent whose loop has ended is not
// posted to. The result tells whether the packet was accepted; either way it is no longer the
// caller's.
bool CommThread::PostToParentIfHeard(EventPacket* pPacket)
{
    if (pPacket == nullptr)
        return false;
    AddParentProperties(pPacket);
    ThreadBase* pParent = GetParent();
    if (pParent == nullptr)
    {
        delete pPacket;
        return false;
    }
    // The validator lists a thread until its loop has ended: from then on a post is deleted.
    return ThreadValidator::GetThreadValidator()->SafePost(pParent, pPacket, false);
}

// The reason is attached as a property only when there is one. The result can be null, which
// PostToParent tolerates.
EventPacket* CommThread::NewErrorPacket(const zelkString& sError, const zelkString& sWhy)
{
    SimpleEventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket(
        EventPacket::COMM_ERROR_PACKET_ID, GetUniqueName().c_str());
    if (pPacket != nullptr)
    {
        pPacket->SetData(sError.c_str());
        if (!sWhy.empty())
            pPacket->AddCustomProperty(kErrorReasonProperty, sWhy.c_str());
    }
    return pPacket;
}

void CommThread::SendConnectMessage()
{
    const zelkString strName = GetUniqueName();
    Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING, "CommThread::SendConnectMessage() : %s ", strName.c_str());
    EventPacket* pPacket = m_comm->GetConnectedMsg(strName);
    if (GetParent() == nullptr)
        Trace(CaptureLevelType::CAPTURE_LEVEL_WARNING,
              "CommThread::SendConnectMessage() : Parent Not Set, Message not posted");
    // Called even without a parent, because PostToParent then deletes the packet.
    PostToParent(pPacket);
}

void CommThread::SendDisconnectMessage()
{
    PostToParent(ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::COMM_DISCONNECTED_PACKET_ID,
                                                                        GetUniqueName().c_str()));
}

void CommThread::SendErrorMessage(zelkString sError)
{
    SendErrorMessage(sError, zelkString());
}

void CommThread::SendErrorMessage(zelkString sError, const zelkString& sWhy)
{
    PostToParent(NewErrorPacket(sError, sWhy));
}

// Can run twice, at the end of the thread and again in the destructor, so each step leaves behind
// null, zero or an empty list that makes the next run pass over it.
void CommThread::Cleanup()
{
    // Purged while the transformers and handles still exist. On a second run the count is 0, so
    // this happens again only if packets were posted in the meantime.
    if (m_nHandleCount != 0 || m_Eventque.getSize() > 0)
        PurgeEventQueues(true);
    delete m_binary_transformer;
    m_binary_transformer = nullptr;
    for (CommEventTransformerBase* pLink : m_event_transformers)
        delete pLink;
    m_event_transformers.clear();
    for (int i : {kReadEvent, kWriteEvent, kAcceptEvent, kCommEvent})
        if (h_array[i] != nullptr)
            CloseHandle(h_array[i]);
    for (HANDLE& h : h_array)
        h = nullptr;
    m_nHandleCount = 0;
}
