// LinuxTimerThread: the process's timer thread on Linux. One POSIX timer on the monotonic
// clock, armed each time as a one-shot, notifies through the timer signal (SIGRTMIN + 1),
// sent to the signal-handling thread alone. The signal's handler only writes "FIRE" into
// the control pipe; the signal-handling thread reads every command of the pipe and arms,
// disarms or runs the expiry path, one command at a time. A watchdog writes the timer
// queue to the capture log every minute.
//
// Pipe commands are 11 bytes each, written in one call to a non-blocking write end, so
// they arrive whole and no writer (the handler least of all) ever blocks on a full pipe.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "TimerThreadBase.h"

class PosIXThreadSupport;

class LinuxTimerThread : public TimerThreadBase
{
public:
    static constexpr const char* START_TIMER = "STRT:%06d";
    static constexpr const char* STOP_TIMER = "STOP:000000";
    static constexpr const char* FIRE_TIMER = "FIRE:000000";
    static constexpr const char* EXIT_TIMER = "EXIT:000000";
    static constexpr int PIPE_COMMAND_LENGTH = 11;
    // The longest arming six digits can carry; a longer wait is re-armed after it.
    static constexpr std::uint32_t MAX_ARMING_MS = 999999;
    static constexpr long DEFAULT_WATCHDOG_INTERVAL_MS = 60000;

    // Registers itself as the process's timer thread.
    LinuxTimerThread();
    // Ends the signal-handling thread and the watchdog, unregisters, closes the pipe.
    ~LinuxTimerThread() override;

    void StartTimerImpl() override;
    void ResetTimerImpl() override;

    // The control pipe: read end, write end; 0 while none exists.
    virtual int* GetControlPipe();

    // The watchdog's period; set before the first arming.
    void SetWatchdogInterval(long nMilliseconds);

    // The kernel id of the signal-handling thread, 0 while it does not run.
    long GetSignalThreadTid();

    // Records the last operation on the POSIX timer, shown by the watchdog.
    static void setLastOperation(zelkString sOperation);
    static zelkString getLastOperation();

protected:
    void Initialize() override;
    bool FreeTimers() override;

private:
    LinuxTimerThread(const LinuxTimerThread&) = delete;
    LinuxTimerThread& operator=(const LinuxTimerThread&) = delete;

    friend void* HandleTimerSignals(void* pArg);
    friend void* runTimerWatchdogThread(void* pArg);

    void WriteCommand(const char* szCommand);
    void RunSignalThread();
    void RunWatchdog();

    pthread_t m_watchDogThreadId;
    PosIXThreadSupport* m_ProcessTimersThread;
    int m_ControlPipe[2];

    std::mutex m_watchdogLock;
    std::condition_variable m_watchdogWake;
    bool m_bStopWatchdog;
    long m_nWatchdogIntervalMs;
    std::atomic<long> m_nSignalThreadTid;
    // The exact end of the latest arming, which its "STRT" command carries in whole ms.
    std::atomic<TimerTime> m_nArmedEnd;
};

void* HandleTimerSignals(void* pArg);
void* runTimerWatchdogThread(void* pArg);
