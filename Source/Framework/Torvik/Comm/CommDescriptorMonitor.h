// CommDescriptorMonitor: the monitor thread of a comm handler (socket or serial port). It
// waits in select on the connection's descriptor and on a wake-up pipe, and when data
// arrive while no read is pending it marks the read pending and signals the comm thread's
// read event. While a read is pending it does not watch the descriptor, so each arrival
// is signalled once and the comm thread takes the data before the monitor watches again.
//
// Threads: the comm thread calls every member; the monitor thread only runs the loop. The
// flags are the handler's atomics; the comm thread clears the read-pending flag before it
// wakes the monitor (Wake), and clears the connected flag before Stop, which wakes the
// monitor and joins it, cancelling it only when it does not end in time.
//
// Started without a thread of its own, the monitor is run by the comm thread's wait: it
// names the descriptor to watch (WatchedDescriptor) and hears what the wait saw (Ready),
// which sets the same flags and signals the same event as the loop, one thread hop less
// per chunk of data.
#pragma once

#include <atomic>

#include "PosIXThreadSupport.h"
#include "WinTypes.h"

class CommDescriptorMonitor
{
public:
    // How long Stop waits for the monitor to end before cancelling it.
    static const int THREAD_END_WAIT_MS = 5000;

    // The flags stay the handler's and must outlive the monitor. pCommError, when given,
    // also watches the descriptor for exceptional conditions and marks them there.
    CommDescriptorMonitor(std::atomic<bool>& bConnected, std::atomic<bool>& bReadPending,
                          std::atomic<bool>* pCommError = nullptr);
    // Stops a running monitor.
    ~CommDescriptorMonitor();

    // With bTrace the loop prints the serial handler's low-level lines.
    void SetTrace(bool bTrace) { m_bTrace = bTrace; }
    // Opens the wake-up pipe and starts the monitor on fd; a monitor still running is
    // stopped first. fd stays the caller's and must stay open until Stop. With bOwnThread
    // false no thread and no pipe: the comm thread's wait watches fd.
    void Start(int fd, HANDLE hReadEvent, bool bOwnThread = true);
    // One byte on the pipe: the monitor rebuilds its set (or leaves, when not connected).
    void Wake();
    // Wakes the monitor, waits for its end and closes the pipe.
    void Stop();
    bool IsRunning();
    // For a monitor without a thread: the descriptor to watch for reading now, or -1 while
    // not connected or while a read is pending (its data wait for the comm thread). -1 for
    // a monitor with a thread.
    int WatchedDescriptor() const;
    // What a wait saw on the descriptor: an exceptional condition is marked, and the read
    // event is signalled once until the comm thread takes the data.
    void Ready(bool bReadable, bool bException);

    // Writes one wake-up byte to fd (nothing for a negative fd), retrying after a signal.
    static void WriteWakeByte(int fd);
    // Closes fd when it is open and marks it -1.
    static void CloseFd(int& fd);

private:
    static void* MonitorThreadEntry(void* pArg);
    void Run();

    std::atomic<bool>& m_bConnected;
    std::atomic<bool>& m_bReadPending;
    std::atomic<bool>* m_pCommError;
    bool m_bTrace;
    // Fixed while the monitor runs.
    bool m_bOwnThread;
    int m_fd;
    HANDLE m_hReadEvent;
    int m_pipeFds[2];
    PosIXThreadSupport m_thread;
};
