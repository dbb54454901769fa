// What the queue benchmarks share: the bare baseline queue, and two-thread runs timed
// without thread start-up (the helper thread is started and waiting before the clock
// starts, and the time ends when both sides are done; the join follows). Timed runs are
// for benchmarks declared with UseManualTime().
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

namespace BenchTiming
{

// The baseline: one std::mutex, one std::condition_variable, a deque of pointers. The
// caller keeps ownership of the items.
template <class T>
class MutexCondVarQueue
{
public:
    void enqueue(T* pItem)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_queue.push_back(pItem);
        }
        m_condition.notify_one();
    }

    T* dequeue()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_condition.wait(guard, [this] { return !m_queue.empty(); });
        T* pItem = m_queue.front();
        m_queue.pop_front();
        return pItem;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<T*> m_queue;
};

// Runs helper on a new thread and main on this one, both released at the same moment; the
// iteration's time is from the release to the later of the two ends.
inline void TimeTwoSides(benchmark::State& state, const std::function<void()>& helper,
                         const std::function<void()>& main)
{
    typedef std::chrono::steady_clock Clock;
    std::atomic<bool> bReady{false};
    std::atomic<bool> bGo{false};
    Clock::time_point helperEnd;
    std::thread other([&] {
        bReady.store(true, std::memory_order_release);
        while (!bGo.load(std::memory_order_acquire))
            std::this_thread::yield();
        helper();
        helperEnd = Clock::now();
    });
    while (!bReady.load(std::memory_order_acquire))
        std::this_thread::yield();
    const Clock::time_point start = Clock::now();
    bGo.store(true, std::memory_order_release);
    main();
    const Clock::time_point mainEnd = Clock::now();
    other.join();
    const Clock::time_point end = helperEnd > mainEnd ? helperEnd : mainEnd;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
}

// The CPU time of the whole process, every thread included, over a timed loop: on a loaded
// machine the wall time of a path that crosses threads mostly measures the wait for a core,
// while its CPU time stays the work done. Made just before the loop; Report after it sets
// the counter "proc_cpu_us", microseconds per item.
class ProcessCpuTime
{
public:
    ProcessCpuTime() : m_start(Now()) {}
    void Report(benchmark::State& state, int64_t nItems) const
    {
        if (nItems > 0)
            state.counters["proc_cpu_us"] = (Now() - m_start) * 1e6 / static_cast<double>(nItems);
    }

private:
    static double Now()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
    const double m_start;
};

// The context switches of the whole process, every thread included, over a timed loop:
// "sleeps", a thread that gave up its core to wait (a hand-off that slept), and "preempted",
// one that lost its core to other work. Unlike a time they hold on a loaded machine, so two
// paths' hand-offs compare by count. Made just before the loop; Report after it sets both
// counters, per item.
class ProcessSwitches
{
public:
    ProcessSwitches() : m_start(Now()) {}
    void Report(benchmark::State& state, int64_t nItems) const
    {
        if (nItems <= 0)
            return;
        const rusage now = Now();
        const double dItems = static_cast<double>(nItems);
        state.counters["sleeps"] = static_cast<double>(now.ru_nvcsw - m_start.ru_nvcsw) / dItems;
        state.counters["preempted"] = static_cast<double>(now.ru_nivcsw - m_start.ru_nivcsw) / dItems;
    }

private:
    static rusage Now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage;
    }
    const rusage m_start;
};

// Looks for found() without sleeping, spinning, for up to tBudget: true once it holds, false
// when the time is out. The clock is read once every few dozen looks. Callers look only
// where the process runs on more than one CPU, as the framework's threads do.
template <class Found>
bool SpinLook(std::chrono::microseconds tBudget, Found found)
{
    const auto tEnd = std::chrono::steady_clock::now() + tBudget;
    for (;;)
    {
        for (int i = 0; i < 32; ++i)
        {
            if (found())
                return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= tEnd)
            return false;
    }
}

} // namespace BenchTiming
