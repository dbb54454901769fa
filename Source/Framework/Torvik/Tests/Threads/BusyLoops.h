// Busy loops on the machine's cores for as long as the object lives: a test that must hold
// under load (CI may have two cores with other work) runs its cycles beside them. No more
// loops than the cores the process may run on: one loop keeps a core busy, and on two cores
// four loops took from the tests beside them twice what two did (a kill test's 39 s took 60 s
// of the processor in a suite running sixteen tests at once).
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

class BusyLoops
{
public:
    explicit BusyLoops(int nLoops)
    {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        if (::sched_getaffinity(0, sizeof(cores), &cores) == 0)
            nLoops = std::min(nLoops, std::max(1, CPU_COUNT(&cores)));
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
