#include "RealTimeThreads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Torvik.h"
#include "ValueLookupBase.h"
#include "ZelkString.h"

namespace RealTimeThreads
{
namespace
{

// The kernel ids of the threads entered, for the guard's handler (which may only make
// system calls). A slot of 0 is free.
constexpr int kMostThreads = 128;
std::atomic<pid_t> g_threads[kMostThreads];
std::atomic<bool> g_bRefused{false};
std::atomic<bool> g_bTakenBack{false};
std::once_flag g_guardSet;

void WriteLine(const char* szText)
{
    const ssize_t nIgnored = ::write(STDERR_FILENO, szText, std::strlen(szText));
    (void)nIgnored;
}

// SIGXCPU: a thread ran at the real-time priority past the bound without yielding. Every
// thread entered goes back to the normal policy.
void TakeBack(int)
{
    const int nSaved = errno;
    if (!g_bTakenBack.exchange(true))
        WriteLine("real-time lane threads: a thread ran past its bound without yielding; "
                  "the lane's threads go back to normal priority\n");
    const sched_param normal{};
    for (std::atomic<pid_t>& slot : g_threads)
    {
        const pid_t nTid = slot.load();
        if (nTid != 0)
            ::syscall(SYS_sched_setscheduler, nTid, SCHED_OTHER, &normal);
    }
    errno = nSaved;
}

void SetGuard(std::chrono::milliseconds tBound)
{
    struct sigaction action{};
    action.sa_handler = TakeBack;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXCPU, &action, nullptr);
    // Lowered to the bound, never raised; the hard limit (the kernel's SIGKILL) a little
    // above it, for a handler that cannot run.
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return;
    const rlim_t nSoft = static_cast<rlim_t>(std::chrono::microseconds(tBound).count());
    const rlim_t nHard = nSoft * 4;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > nHard)
        limit.rlim_max = nHard;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > nSoft)
        limit.rlim_cur = nSoft < limit.rlim_max ? nSoft : limit.rlim_max;
    ::setrlimit(RLIMIT_RTTIME, &limit);
}

bool Remember(pid_t nTid)
{
    for (std::atomic<pid_t>& slot : g_threads)
    {
        pid_t nFree = 0;
        if (slot.load() == nTid || slot.compare_exchange_strong(nFree, nTid))
            return true;
    }
    return false;
}

void Forget(pid_t nTid)
{
    for (std::atomic<pid_t>& slot : g_threads)
    {
        pid_t nOwn = nTid;
        if (slot.compare_exchange_strong(nOwn, 0))
            return;
    }
}

} // namespace

bool Wanted()
{
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    zelkString sValue;
    zelkString sSource;
    if (pOptions == nullptr || !pOptions->GetStringValue("RealTimeLaneThreads", sValue, sSource))
        return false;
    return sValue == "true" || sValue == "TRUE" || sValue == "True" || sValue == "1";
}

Outcome EnterCallingThread(bool bWanted, const char* szWho, std::chrono::milliseconds tBound)
{
    if (!bWanted)
        return Outcome::OFF;
    if (g_bTakenBack.load())
        return Outcome::TAKEN_BACK;
    if (g_bRefused.load())
        return Outcome::REFUSED;
    std::call_once(g_guardSet, SetGuard, tBound);
    const pid_t nTid = static_cast<pid_t>(::syscall(SYS_gettid));
    // Remembered first: the guard's handler must find every thread it may have to take back.
    if (!Remember(nTid))
        return Outcome::REFUSED;
    const sched_param param{kPriority};
    const int nError = ::pthread_setschedparam(::pthread_self(), SCHED_RR, &param);
    if (nError == 0)
        return Outcome::GRANTED;
    Forget(nTid);
    if (!g_bRefused.exchange(true))
    {
        char szLine[256];
        std::snprintf(szLine, sizeof szLine,
                      "real-time lane threads refused by the system (%s, for %s): the lane runs at normal priority\n",
                      std::strerror(nError), szWho != nullptr ? szWho : "a thread");
        WriteLine(szLine);
    }
    return Outcome::REFUSED;
}

void LeaveCallingThread()
{
    // Back first: what the thread does after its scope runs beyond the guard's watch.
    const sched_param normal{};
    const int nError = ::pthread_setschedparam(::pthread_self(), SCHED_OTHER, &normal);
    if (nError != 0)
    {
        // Still at the real-time priority: the guard goes on watching it.
        char szLine[256];
        std::snprintf(szLine, sizeof szLine,
                      "real-time lane threads: a thread could not go back to normal priority (%s): the guard "
                      "still watches it\n",
                      std::strerror(nError));
        WriteLine(szLine);
        return;
    }
    Forget(static_cast<pid_t>(::syscall(SYS_gettid)));
}

} // namespace RealTimeThreads
