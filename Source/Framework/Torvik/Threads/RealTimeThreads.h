// The lane's option "RealTimeLaneThreads": the threads on a tender's way (devices, the cash
// machine, the security module and its link, the comm links to the host) run at a real-time
// priority where the system grants it, so that busy work beside them on the lane's cores
// does not hold them up. Off by default.
//
// The guard against a thread that never yields: the process's real-time CPU without a
// blocking call is bounded (RLIMIT_RTTIME, lowered to the bound, never raised); at the bound
// the kernel signals the process (SIGXCPU) and every thread entered here goes back to the
// normal policy, with one line on standard error; the lane runs on. A system that refuses
// the policy (EPERM: no CAP_SYS_NICE, RLIMIT_RTPRIO 0) gets one line on standard error, and
// the lane runs at normal priority.
#pragma once

#include <chrono>

namespace RealTimeThreads
{

enum class Outcome
{
    OFF,      // not asked for
    GRANTED,  // the calling thread runs at the real-time priority
    REFUSED,  // the system refused it (now or before): the thread runs as it was
    TAKEN_BACK // the guard took it back from the process's threads earlier
};

// The priority (SCHED_RR) and the bound of a thread's real-time CPU without a blocking call.
constexpr int kPriority = 10;
constexpr std::chrono::milliseconds kMostRunWithoutYield{500};

// Whether the lane's options ask for it (the option "RealTimeLaneThreads").
bool Wanted();

// With bWanted, puts the calling thread at the real-time priority, the guard set for the
// process first with tBound. szWho names the thread in the lines written.
Outcome EnterCallingThread(bool bWanted, const char* szWho,
                           std::chrono::milliseconds tBound = kMostRunWithoutYield);

// The calling thread, entered before, is done with the real-time priority (its loop, or the
// thread, is ending): it goes back to the normal policy, and the guard forgets it (its id may
// be another's next).
void LeaveCallingThread();

// For a thread body: with bAsk and the option on, the calling thread is on time for the
// scope, and forgotten by the guard at its end (also when the thread is cancelled).
class CallingThreadOnTime
{
public:
    CallingThreadOnTime(bool bAsk, const char* szWho)
        : m_bGranted(bAsk && EnterCallingThread(Wanted(), szWho) == Outcome::GRANTED)
    {
    }
    ~CallingThreadOnTime()
    {
        if (m_bGranted)
            LeaveCallingThread();
    }
    CallingThreadOnTime(const CallingThreadOnTime&) = delete;
    CallingThreadOnTime& operator=(const CallingThreadOnTime&) = delete;

private:
    const bool m_bGranted;
};

} // namespace RealTimeThreads
