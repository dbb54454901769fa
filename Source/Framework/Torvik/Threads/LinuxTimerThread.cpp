/*
 * Runs the timers on one kernel timer, driven by short text commands sent through a pipe. Arming,
 * stopping and shutting down write a command, and one signal thread reads them in order and sets
 * the kernel timer. On expiry the signal handler writes a further command to the same pipe, so the
 * due timers fire in ordinary thread context and not inside the handler. A second thread, the
 * watchdog, regularly dumps the timer queue with the last recorded operation. Initialize must come
 * before the first start, because it makes the pipe and the signal thread, and commands written
 * without a pipe are dropped.
 */
#include "LinuxTimerThread.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "PosIXThreadSupport.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TimerSupport.h"

#ifndef sigev_notify_thread_id
// Some C library headers do not offer this name for the SIGEV_THREAD_ID target, although the union
// member behind it exists.
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace
{
ZelkQuor::SyncMutex m_lockLastOperation;
// At file scope, so timer threads share one text; it is read and written under
// m_lockLastOperation, because the watchdog copies it while other threads replace it.
zelkString strLastTimerOperation = "Unknown";

// The last timer thread constructed; the handler writes to it only while it is also the
// registered one.
std::atomic<LinuxTimerThread*> s_pLinuxTimerThread(nullptr);

typedef std::lock_guard<ZelkQuor::SyncMutex> TimerLock;

void WriteLine(const char* szText)
{
    std::puts(szText);
    std::fflush(stdout);
}

void WriteBanner(const char* szText)
{
    WriteLine("=======================================");
    WriteLine(szText);
    WriteLine("=======================================");
}

// Changes the mask of the calling thread alone; how is SIG_BLOCK or SIG_UNBLOCK.
void BlockTimerSignal(int how)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, PosIXThreadSupport::GetTimerSignal());
    pthread_sigmask(how, &set, nullptr);
}

// The handler of the timer signal: one pipe write, nothing else (signal context).
void OneShotTimer(int, siginfo_t*, void*)
{
    // The handler can interrupt code between a failed call and its look at errno, and write may
    // change errno, so the value is put back at the end.
    const int nSavedErrno = errno;
    LinuxTimerThread* pThread = s_pLinuxTimerThread.load();
    if (pThread != nullptr && static_cast<ThreadBase*>(pThread) == TimerSupport::GetTimerThread())
    {
        ssize_t nWritten = write(pThread->GetControlPipe()[1], LinuxTimerThread::FIRE_TIMER,
                                 LinuxTimerThread::PIPE_COMMAND_LENGTH);
        (void)nWritten;
    }
    else
    {
        // Plain write is used because stdio may not be called from a signal handler; the length
        // leaves out the terminating zero.
        static const char szError[] = "Error in OneShotTimer -- Cannot locate the Timer Thread";
        ssize_t nWritten = write(STDOUT_FILENO, szError, sizeof(szError) - 1);
        (void)nWritten;
    }
    errno = nSavedErrno;
}
} // namespace

void* HandleTimerSignals(void* pArg)
{
    LinuxTimerThread* pThread = static_cast<LinuxTimerThread*>(pArg);
    if (pThread == nullptr)
    {
        WriteLine("null pointer passed to HandleTimerSignals ");
        return nullptr;
    }
    pThread->RunSignalThread();
    return nullptr;
}

void* runTimerWatchdogThread(void* pArg)
{
    LinuxTimerThread* pThread = static_cast<LinuxTimerThread*>(pArg);
    if (pThread != nullptr)
        pThread->RunWatchdog();
    return nullptr;
}

// Called by the signal thread and by threads that start a timer; the text shows in the watchdog's
// dump which step the timer code reached last.
void LinuxTimerThread::setLastOperation(zelkString sOperation)
{
    TimerLock lock(m_lockLastOperation);
    strLastTimerOperation = sOperation;
}

zelkString LinuxTimerThread::getLastOperation()
{
    TimerLock lock(m_lockLastOperation);
    return strLastTimerOperation;
}

// Makes neither pipe nor threads. A descriptor of 0 means that there is no pipe, and a watchdog id
// of 0 that there is no watchdog; the other methods test for these values.
LinuxTimerThread::LinuxTimerThread()
    : m_watchDogThreadId(0), m_ProcessTimersThread(nullptr), m_ControlPipe{0, 0}, m_bStopWatchdog(false),
      m_nWatchdogIntervalMs(DEFAULT_WATCHDOG_INTERVAL_MS), m_nSignalThreadTid(0), m_nArmedEnd(0)
{
    GenerateClassName("LinuxTimerThread");
    s_pLinuxTimerThread.store(this);
    TimerSupport::SetTimerThread(this);
}

// The order matters: the signal thread and the watchdog both use this object, so they are ended
// before the registration is withdrawn and the pipe closed. After FreeTimers the signal thread may
// already be gone; the second exit command then just stays unread in the pipe.
LinuxTimerThread::~LinuxTimerThread()
{
    ZelkQuor::LinuxThreadTools::LinuxSleep(20);
    if (m_ProcessTimersThread != nullptr)
    {
        if (m_ProcessTimersThread->IsCreated())
        {
            // Asked to end first; cancelling it inside the expiry path would leave the
            // timer locks held.
            if (m_ControlPipe[1] != 0)
                WriteCommand(EXIT_TIMER);
            if (!m_ProcessTimersThread->WaitThread(2000))
                m_ProcessTimersThread->DestroyThread();
        }
        delete m_ProcessTimersThread;
        m_ProcessTimersThread = nullptr;
    }
    {
        // The watchdog tests the flag under this lock. Setting it without the lock could let the
        // notification fall between that test and the sleep, and the join would then last a whole
        // interval.
        std::lock_guard<std::mutex> lock(m_watchdogLock);
        m_bStopWatchdog = true;
    }
    m_watchdogWake.notify_all();
    if (m_watchDogThreadId != 0)
        pthread_join(m_watchDogThreadId, nullptr);

    // A failed exchange overwrites its first argument with the value found, so it gets a local
    // copy of this. The pointer of a later timer thread stays in place.
    LinuxTimerThread* pSelf = this;
    s_pLinuxTimerThread.compare_exchange_strong(pSelf, nullptr);
    // A timer thread constructed after this one stays registered.
    if (TimerSupport::GetTimerThread() == this)
        TimerSupport::SetTimerThread(nullptr);
    for (int& fd : m_ControlPipe)
    {
        if (fd != 0)
            close(fd);
        fd = 0;
    }
}

int* LinuxTimerThread::GetControlPipe()
{
    return m_ControlPipe;
}

// Counts from the watchdog's next wait; a wait already running keeps its old length unless the
// destructor ends it.
void LinuxTimerThread::SetWatchdogInterval(long nMilliseconds)
{
    std::lock_guard<std::mutex> lock(m_watchdogLock);
    m_nWatchdogIntervalMs = nMilliseconds;
}

// Gives 0 until the signal thread has created its kernel timer, and again once that thread has
// left its loop.
long LinuxTimerThread::GetSignalThreadTid()
{
    return m_nSignalThreadTid.load();
}

// While m_bInitialized is false the call may be repeated: it keeps a pipe and a thread object that
// exist and takes the result from IsCreated.
void LinuxTimerThread::Initialize()
{
    if (m_bInitialized)
    {
        WriteLine("LinuxTimerThread::Initialize() called twice!!!");
        return;
    }
    try
    {
        // A pipe made by an earlier call is the one the signal thread reads: keep it.
        if (m_ControlPipe[0] == 0)
        {
            int fds[2] = {0, 0};
            if (pipe2(fds, O_CLOEXEC) != 0)
            {
                WriteLine("Error Creating thread pipes !!!");
            }
            else
            {
                // The handler writes from the very thread that empties the pipe. With a blocking
                // write end, a full pipe would stop that thread for good; now the write fails
                // instead.
                fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
                m_ControlPipe[0] = fds[0];
                m_ControlPipe[1] = fds[1];
                std::printf("control pipe Created: %d,%d \n", m_ControlPipe[0], m_ControlPipe[1]);
                std::fflush(stdout);
            }
        }
        if (m_ProcessTimersThread == nullptr)
        {
            m_ProcessTimersThread = new PosIXThreadSupport();
            // The pipe has to be stored before this call, because the new thread reads its read
            // end once, at its start.
            m_ProcessTimersThread->CreateThread(HandleTimerSignals, this);
        }
        m_bInitialized = m_ProcessTimersThread->IsCreated();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        std::printf("Exception ");
        std::fflush(stdout);
    }
}

// A command is exactly PIPE_COMMAND_LENGTH bytes, sent without a terminator. The reader splits the
// stream by counting bytes, so a command of another length would shift those after it. A failed
// write is reported and not repeated.
void LinuxTimerThread::WriteCommand(const char* szCommand)
{
    if (m_ControlPipe[1] == 0)
        return;
    const ssize_t nWritten = write(m_ControlPipe[1], szCommand, PIPE_COMMAND_LENGTH);
    if (nWritten != PIPE_COMMAND_LENGTH)
    {
        std::printf("Timer control pipe write failed: %.11s\n", szCommand);
        std::fflush(stdout);
    }
}

// Works from m_nCurrentTimerLen and m_TimerEndTime, which must be set beforehand. The watchdog is
// made at the first start; if that fails its id stays 0 and the next start tries again.
void LinuxTimerThread::StartTimerImpl()
{
    setLastOperation("StartTimerImpl");
    if (m_watchDogThreadId == 0)
    {
        WriteLine("Creating timer watchdog...");
        pthread_t id = 0;
        if (pthread_create(&id, nullptr, runTimerWatchdogThread, this) != 0)
            WriteLine("Error creating the timer watchdog, life is not assured.");
        else
            m_watchDogThreadId = id;
    }
    if (m_nCurrentTimerLen != 0)
    {
        // Six digits carry at most MAX_ARMING_MS; a firing with nothing due re-arms the rest.
        const std::uint32_t nLength = m_nCurrentTimerLen > MAX_ARMING_MS ? MAX_ARMING_MS : m_nCurrentTimerLen;
        char szCommand[PIPE_COMMAND_LENGTH + 1];
        std::snprintf(szCommand, sizeof(szCommand), START_TIMER, static_cast<int>(nLength));
        // Stored before the command is written: the signal thread loads this end when it reads the
        // command and could otherwise arm to the end of an earlier start.
        m_nArmedEnd.store(m_TimerEndTime);
        WriteCommand(szCommand);
    }
    else
    {
        std::printf("Timer Len is 0 or less: %d", 0);
        std::fflush(stdout);
        // A length of 0 needs no kernel wait, so the due timers are fired here on the caller's
        // thread, without the pipe.
        DeactivateTimer();
        FireExpiredTimers(GetTimerClock(), true, false);
    }
}

// Takes effect when the signal thread reads the command, in order with the starts before it; an
// expiry before then can still put a fire command in the pipe.
void LinuxTimerThread::ResetTimerImpl()
{
    WriteCommand(STOP_TIMER);
}

bool LinuxTimerThread::FreeTimers()
{
    WriteLine("LinuxTimerThread in FreeTimers(),  usually during shutdown");
    WriteCommand(EXIT_TIMER);
    return TimerThreadBase::FreeTimers();
}

// Sets up the handler and the kernel timer, then obeys commands until the exit command arrives or
// poll fails. STRT arms the timer, STOP disarms it, and FIRE, written by the handler, runs the due
// timers.
void LinuxTimerThread::RunSignalThread()
{
    try
    {
        const int nReadEnd = GetControlPipe()[0];
        if (nReadEnd == 0)
        {
            WriteLine("HandleTimerSignals::Cannot create pipe for reading  !!! ");
            return;
        }
        const int nSignal = PosIXThreadSupport::GetTimerSignal();
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_sigaction = OneShotTimer;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        // The handler is in place before the timer exists, since the signal's default action could
        // end the process.
        if (sigaction(nSignal, &action, nullptr) != 0)
        {
            WriteBanner("     Error Enabling Signal Action ");
            return;
        }
        // The signal goes to this thread alone, so no other thread's blocking call sees it.
        timer_t timerId;
        sigevent event;
        std::memset(&event, 0, sizeof(event));
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = nSignal;
        event.sigev_value.sival_ptr = &timerId;
        event.sigev_notify_thread_id = static_cast<pid_t>(syscall(SYS_gettid));
        // The absolute arming further down hands the kernel a time from m_TimerEndTime, so that
        // value and GetTimerClock must count nanoseconds of this same clock. Setting the wall
        // clock does not move it.
        if (timer_create(CLOCK_MONOTONIC, &event, &timerId) != 0)
        {
            WriteBanner("           Cannot create Timer ");
            return;
        }
        m_nSignalThreadTid.store(static_cast<long>(event.sigev_notify_thread_id));
        // A thread inherits its creator's signal mask, so the signal may be blocked here until
        // now.
        BlockTimerSignal(SIG_UNBLOCK);

        for (;;)
        {
            char szBuffer[PIPE_COMMAND_LENGTH + 1];
            // The extra zero byte keeps the text terminated for the string functions, even when
            // the command fills the rest.
            std::memset(szBuffer, 0, sizeof(szBuffer));
            int nRead = 0;
            // A read may bring part of a command, say 4 bytes; the loop gathers the rest before
            // anything is interpreted.
            while (nRead < PIPE_COMMAND_LENGTH)
            {
                pollfd readSet = {nReadEnd, POLLIN, 0};
                const int nResult = poll(&readSet, 1, -1);
                if (nResult < 0)
                {
                    // An expiry during the wait arrives here: the handler has written its command,
                    // and the next poll finds the pipe readable.
                    if (errno == EINTR)
                        continue;
                    std::printf("Timer Processing thread: Fatal Error orrured selecting pipe: %d", nResult);
                    WriteLine("HandleTimerSignals::Thread exiting  !!! ");
                    m_nSignalThreadTid.store(0);
                    return;
                }
                if ((readSet.revents & (POLLIN | POLLHUP)) != 0)
                {
                    const ssize_t n = read(nReadEnd, szBuffer + nRead, static_cast<size_t>(PIPE_COMMAND_LENGTH - nRead));
                    if (n > 0)
                        nRead += static_cast<int>(n);
                }
            }

            if (std::strncmp(szBuffer, "EXIT", 4) == 0)
            {
                // The timer is deleted and the signal blocked before the default action returns,
                // so that a late signal does not meet that action.
                timer_delete(timerId);
                BlockTimerSignal(SIG_BLOCK);
                signal(nSignal, SIG_DFL);
                WriteLine("LinuxTimerThread HandleTimerSignals read the EXIT_TIMER from the control pipe,  usually "
                          "occurs during shutdown");
                WriteLine("HandleTimerSignals::Thread exiting  !!! ");
                m_nSignalThreadTid.store(0);
                return;
            }

            bool bStart = false;
            bool bStop = false;
            bool bFire = false;
            long nLength = -1;
            {
                // Held for the parsing alone and released before the command is carried out, so
                // timers do not fire under it.
                TimerLock lock(ThreadBase::m_LockStrTok);
                char* pSave = nullptr;
                char* pWord = strtok_r(szBuffer, ":", &pSave);
                if (pWord == nullptr)
                {
                    WriteLine("Error with pipe command !!!! ");
                }
                else if (std::strcmp(pWord, "STRT") == 0)
                {
                    bStart = true;
                    char* pDigits = strtok_r(nullptr, ":", &pSave);
                    if (pDigits != nullptr)
                        nLength = std::strtol(pDigits, nullptr, 10);
                }
                else
                {
                    bStop = std::strcmp(pWord, "STOP") == 0;
                    bFire = std::strcmp(pWord, "FIRE") == 0;
                }
            }

            if (bStart)
            {
                setLastOperation("setting timer");
                // The product needs 64 bits, as 32 would overflow above 4294 ms. For 1500 ms it is
                // 1500000000 ns, split into 1 second and 500000000 ns. The interval stays zero, so
                // the timer expires once per arming.
                const std::uint64_t nNanoseconds =
                    static_cast<std::uint64_t>(static_cast<std::uint32_t>(nLength)) * 1000000ULL;
                itimerspec value;
                std::memset(&value, 0, sizeof(value));
                value.it_value.tv_sec = static_cast<time_t>(nNanoseconds / 1000000000ULL);
                value.it_value.tv_nsec = static_cast<long>(nNanoseconds % 1000000000ULL);
                int nFlags = 0;
                // The command carries whole milliseconds, rounded up, counted from when it
                // was written. The latest arming, whose command this is (or an earlier one
                // still in the pipe, whose wait that arming shortened), is armed to its own
                // exact end, so neither the rounding nor the time the command waited in the
                // pipe (a wake-up of this thread, long on a loaded machine) stretches the
                // wait; an end already past fires at once. An end beyond the command's is
                // a wait longer than six digits carry: the command stands.
                const TimerTime tArmedEnd = m_nArmedEnd.load();
                const TimerTime tCommandEnd = GetTimerClock() + static_cast<TimerTime>(nNanoseconds);
                // Suppose a wait of 1234.5 ms is sent as 1235 and read 3 ms later: the command
                // would end 3.5 ms after the armed end, so the armed end is used. For a wait of
                // 2000000 ms the shortened command ends first and is armed as a relative time.
                if (nLength > 0 && tArmedEnd > 0 && tArmedEnd <= tCommandEnd)
                {
                    nFlags = TIMER_ABSTIME;
                    value.it_value.tv_sec = static_cast<time_t>(tArmedEnd / 1000000000LL);
                    value.it_value.tv_nsec = static_cast<long>(tArmedEnd % 1000000000LL);
                }
                if (timer_settime(timerId, nFlags, &value, nullptr) != 0)
                {
                    WriteLine("=======================================");
                    std::printf("Setting Timer Failed: %ld, %ld  !!!!\n", static_cast<long>(value.it_value.tv_sec),
                                value.it_value.tv_nsec);
                    WriteLine("=======================================");
                }
            }
            else if (bStop)
            {
                setLastOperation("killing timer");
                itimerspec value;
                // A zero it_value disarms the timer.
                std::memset(&value, 0, sizeof(value));
                if (timer_settime(timerId, 0, &value, nullptr) != 0)
                    WriteBanner("Killing Timer Failed  !!!!");
            }
            else if (bFire)
            {
                // Held through the whole firing, so the watchdog's dump, which takes the same
                // lock, waits for it. m_timerActiveLock is taken inside this lock; keep that
                // order.
                TimerLock shutdown(m_timerLockAtShutdown);
                if (m_bShuttingDown_IgnoreTimers)
                {
                    WriteLine("HandleTimerSignals::Thread - timer expired during shutdown ");
                }
                else
                {
                    // Read before the reset, so the time the reset takes does not move the instant
                    // handed to FireExpiredTimers.
                    const TimerTime now = GetTimerClock();
                    setLastOperation("Calling reset Timer");
                    {
                        TimerLock active(m_timerActiveLock);
                        ResetTimer(false);
                    }
                    setLastOperation("Calling FireExpiredTimers");
                    FireExpiredTimers(now, true, true);
                    setLastOperation("FireExpiredTimers Done");
                }
            }
            else
            {
                // Parsing has put a zero over the first colon after the word, so the text printed
                // ends there.
                std::printf("HandleTimerSignals::Thread - Unknown Command received: %s  \n", szBuffer);
                std::fflush(stdout);
            }
        }
    }
    catch (...)
    {
        // On glibc a cancelled thread unwinds as an exception that a catch-all also catches, and
        // not rethrowing it aborts the process. The id is cleared first because the last line of
        // the method is not reached this way.
        if (ThreadCancel::Cancelling())
        {
            m_nSignalThreadTid.store(0);
            throw;
        }
        std::printf("Unknown Exception in DoOneShotTimer!!!n");
        std::fflush(stdout);
    }
    m_nSignalThreadTid.store(0);
}

// Dumps first and waits afterwards, so the first dump comes right at the start. It ends on timer
// shutdown or when the destructor sets m_bStopWatchdog. The thread id stays set after that, so no
// second watchdog is made and the destructor can still join.
void LinuxTimerThread::RunWatchdog()
{
    BlockTimerSignal(SIG_BLOCK);
    try
    {
        for (;;)
        {
            {
                // Released before the wait; kept longer, it would hold up the firing of timers for
                // a whole interval.
                TimerLock lock(m_timerLockAtShutdown);
                if (m_bShuttingDown_IgnoreTimers)
                    return;
                DumpTimerQueueContents(getLastOperation());
            }
            std::unique_lock<std::mutex> lock(m_watchdogLock);
            const auto period = std::chrono::milliseconds(m_nWatchdogIntervalMs);
            // The condition sends a chance wake-up back to waiting and returns at once when the
            // stop was set before the wait began. A plain timeout gives false and leads to the
            // next dump.
            if (m_watchdogWake.wait_for(lock, period, [this] { return m_bStopWatchdog; }))
                return;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WriteLine("timer watchdog thread exited abnormally!!!");
    }
}
