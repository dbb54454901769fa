// What the queue benchmarks share: the bare baseline queue, and two-thread runs timed
// without thread start-up (the helper thread is started and waiting before the clock
// starts, and the time ends when both sides are done; the join follows). Timed runs are
// for benchmarks declared with UseManualTime().
#pragma once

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

} // namespace BenchTiming
