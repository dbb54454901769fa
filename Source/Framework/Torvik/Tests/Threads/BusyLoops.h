// Busy loops on the machine's cores for as long as the object lives: a test that must hold
// under load (CI may have two cores with other work) runs its cycles beside them.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

class BusyLoops
{
public:
    explicit BusyLoops(int nLoops)
    {
        for (int n = 0; n < nLoops; ++n)
            m_threads.emplace_back([this] {
                volatile unsigned long ulSpin = 0;
                while (!m_bStop)
                    ulSpin = ulSpin + 1;
            });
    }
    ~BusyLoops()
    {
        m_bStop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_threads;
};
