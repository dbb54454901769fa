// While alive, the calling thread has SIGINT and SIGTERM blocked and the process ignores
// SIGHUP, as the lane host arranges for its signal thread; the previous state comes back
// at the end of the scope. For tests of what a started helper program inherits.
#pragma once

#include <pthread.h>
#include <signal.h>

class HostSignals
{
public:
    HostSignals()
    {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGINT);
        m_bSet = pthread_sigmask(SIG_BLOCK, &blocked, &m_previousMask) == 0;
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        m_bSet = sigaction(SIGHUP, &ignore, &m_previousHup) == 0 && m_bSet;
    }
    ~HostSignals()
    {
        sigaction(SIGHUP, &m_previousHup, nullptr);
        pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    }
    HostSignals(const HostSignals&) = delete;
    HostSignals& operator=(const HostSignals&) = delete;

    // False when the signals could not be arranged (the test then proves nothing).
    bool Set() const { return m_bSet; }

    // What /proc/<pid>/status says of a process with no signal blocked or ignored.
    static const char* CleanStatusLines() { return "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n"; }

private:
    bool m_bSet = false;
    sigset_t m_previousMask;
    struct sigaction m_previousHup = {};
};
