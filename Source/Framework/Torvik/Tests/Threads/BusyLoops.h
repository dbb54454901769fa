// Busy loops on the machine's cores for as long as the object lives: a test that must hold
// under load (CI may have two cores with other work) runs its cycles beside them. No more
// loops than the cores the process may run on: one loop keeps a core busy, and on two cores
// four loops took from the tests beside them twice what two did (a kill test's 39 s took 60 s
// of the processor in a suite running sixteen tests at once).
//
// The loops stand for other work, so they make up what is missing of it and no more: each
// slice, every loop looks how many threads the machine has runnable besides the loops, and
// spins only while that and the loops before it stay under the cores plus the loops. Alone
// on a machine they all spin, as before; beside a suite that already keeps every core queued
// they wait, where spinning only took the processor from the tests beside them.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

class BusyLoops
{
public:
    explicit BusyLoops(int nLoops)
    {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        int nCores = 1;
        if (::sched_getaffinity(0, sizeof(cores), &cores) == 0)
            nCores = std::max(1, CPU_COUNT(&cores));
        nLoops = std::min(nLoops, nCores);
        const int nRunnableGoal = nCores + nLoops;
        for (int n = 0; n < nLoops; ++n)
            m_threads.emplace_back([this, n, nRunnableGoal] { Loop(n, nRunnableGoal); });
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
    static constexpr std::chrono::milliseconds SLICE{10};

    // Runnable threads of the whole machine, the reader included, from /proc/loadavg's
    // fourth field; -1 where it cannot be read (the loops then always spin, as they did).
    static int RunnableNow()
    {
        std::FILE* pFile = std::fopen("/proc/loadavg", "r");
        if (pFile == nullptr)
            return -1;
        double dOne = 0, dFive = 0, dFifteen = 0;
        int nRunnable = -1;
        int nThreads = 0;
        if (std::fscanf(pFile, "%lf %lf %lf %d/%d", &dOne, &dFive, &dFifteen, &nRunnable, &nThreads) != 5)
            nRunnable = -1;
        std::fclose(pFile);
        return nRunnable;
    }

    void Loop(int nIndex, int nRunnableGoal)
    {
        bool bSpinning = false;
        while (!m_bStop)
        {
            const int nRunnable = RunnableNow();
            // The spinning loops are among the runnable, and so is this one as it reads:
            // what is left is other work.
            const int nOthers = nRunnable - m_nSpinning.load() - (bSpinning ? 0 : 1);
            const bool bSpin = nRunnable < 0 || nOthers + nIndex < nRunnableGoal;
            if (bSpin != bSpinning)
            {
                m_nSpinning += bSpin ? 1 : -1;
                bSpinning = bSpin;
            }
            if (!bSpinning)
            {
                std::this_thread::sleep_for(SLICE);
                continue;
            }
            const auto end = std::chrono::steady_clock::now() + SLICE;
            volatile unsigned long ulSpin = 0;
            while (!m_bStop && std::chrono::steady_clock::now() < end)
                for (int n = 0; n < 1000; ++n)
                    ulSpin = ulSpin + 1;
        }
        if (bSpinning)
            --m_nSpinning;
    }

    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nSpinning{0};
    std::vector<std::thread> m_threads;
};
