// The real-time option's effect on the calling thread: granted (the policy and the guard's
// bound on the process, the normal policy again once left), refused by a system without the right (one line, the thread as it
// was), and taken back from a thread that never yields. The refusal and the guard run in a
// child process, whose rights and limits are its own.
#include "RealTimeThreads.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "PosIXThreadSupport.h"

namespace
{

// Runs fnChild in a child process with its standard error into a pipe; the child's exit code
// and what it wrote.
int InChild(const std::function<int()>& fnChild, std::string& strErr)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        ::dup2(fds[1], STDERR_FILENO);
        ::_exit(fnChild());
    }
    ::close(fds[1]);
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        strErr.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int nStatus = 0;
    if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return -1;
    return WEXITSTATUS(nStatus);
}

// The right to a real-time priority taken from the calling process: CAP_SYS_NICE and the
// limit of an unprivileged one.
bool DropRealTimeRight()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    data[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
    data[CAP_TO_INDEX(CAP_SYS_NICE)].inheritable &= ~CAP_TO_MASK(CAP_SYS_NICE);
    const rlimit none{0, 0};
    return ::syscall(SYS_capset, &header, data) == 0 && ::setrlimit(RLIMIT_RTPRIO, &none) == 0;
}

void* PolicyOfNewThread(void* pPolicy)
{
    *static_cast<int*>(pPolicy) = ::sched_getscheduler(0);
    return nullptr;
}

} // namespace

TEST(RealTimeThreadsTest, AGrantedThreadRunsRoundRobinUnderTheGuardsBoundAndItsNewThreadsDoNot)
{
    using RealTimeThreads::Outcome;
    Outcome eOutcome = Outcome::OFF;
    int nPolicy = -1;
    int nPriority = -1;
    int nNotAsked = -1;
    int nChildPolicy = -1;
    int nAfterLeave = -1;
    std::thread([&] {
        EXPECT_EQ(Outcome::OFF, RealTimeThreads::EnterCallingThread(false, "test"));
        nNotAsked = ::sched_getscheduler(0);
        eOutcome = RealTimeThreads::EnterCallingThread(true, "test");
        sched_param param{};
        nPolicy = ::sched_getscheduler(0);
        ::sched_getparam(0, &param);
        nPriority = param.sched_priority;
        // A framework thread it starts begins at the normal policy.
        PosIXThreadSupport child;
        child.CreateThread(PolicyOfNewThread, &nChildPolicy);
        child.WaitThread(-1);
        // Left (its loop ends): what it does after runs at the normal policy again.
        RealTimeThreads::LeaveCallingThread();
        nAfterLeave = ::sched_getscheduler(0);
    }).join();
    EXPECT_EQ(SCHED_OTHER, nNotAsked);
    if (eOutcome == Outcome::REFUSED)
        GTEST_SKIP() << "this system grants no real-time priority";
    ASSERT_EQ(Outcome::GRANTED, eOutcome);
    EXPECT_EQ(SCHED_RR, nPolicy);
    EXPECT_EQ(RealTimeThreads::kPriority, nPriority);
    EXPECT_EQ(SCHED_OTHER, nChildPolicy);
    EXPECT_EQ(SCHED_OTHER, nAfterLeave);
    rlimit limit{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_RTTIME, &limit));
    EXPECT_NE(RLIM_INFINITY, limit.rlim_cur);
    EXPECT_LE(limit.rlim_cur, static_cast<rlim_t>(std::chrono::microseconds(RealTimeThreads::kMostRunWithoutYield).count()));
    EXPECT_NE(RLIM_INFINITY, limit.rlim_max);
}

TEST(RealTimeThreadsTest, ASystemThatRefusesGetsOneLineAndItsThreadsRunAsTheyWere)
{
    std::string strErr;
    const int nCode = InChild(
        [] {
            if (!DropRealTimeRight())
                return 10;
            using RealTimeThreads::Outcome;
            if (RealTimeThreads::EnterCallingThread(true, "Cash") != Outcome::REFUSED)
                return 11;
            // Asked again (another thread of the lane): refused without another line.
            int nCode = 0;
            std::thread([&nCode] {
                if (RealTimeThreads::EnterCallingThread(true, "HostLink") != Outcome::REFUSED)
                    nCode = 12;
            }).join();
            if (::sched_getscheduler(0) != SCHED_OTHER)
                return 13;
            return nCode;
        },
        strErr);
    EXPECT_EQ(0, nCode) << strErr;
    EXPECT_EQ("real-time lane threads refused by the system (Operation not permitted, for Cash): the lane runs at "
              "normal priority\n",
              strErr);
}

TEST(RealTimeThreadsTest, AThreadThatNeverYieldsIsTakenBackToNormalPriority)
{
    std::string strErr;
    const int nCode = InChild(
        [] {
            if (RealTimeThreads::EnterCallingThread(true, "spinner", std::chrono::milliseconds(100)) !=
                RealTimeThreads::Outcome::GRANTED)
                return 20;
            // Never yields: spins until the guard has taken its priority back.
            const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (::sched_getscheduler(0) == SCHED_RR)
                if (std::chrono::steady_clock::now() > tGiveUp)
                    return 21;
            // The lane runs on: another thread asking now stays at normal priority.
            if (RealTimeThreads::EnterCallingThread(true, "late", std::chrono::milliseconds(100)) !=
                RealTimeThreads::Outcome::TAKEN_BACK)
                return 22;
            return 0;
        },
        strErr);
    if (nCode == 20)
        GTEST_SKIP() << "this system grants no real-time priority";
    EXPECT_EQ(0, nCode) << strErr;
    EXPECT_EQ("real-time lane threads: a thread ran past its bound without yielding; the lane's threads go back to "
              "normal priority\n",
              strErr);
}
