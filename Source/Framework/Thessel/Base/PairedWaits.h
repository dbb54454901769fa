// PairedWaits: the sleeps of two threads that hand work to each other through counts of their
// own. A side that finds nothing to take sleeps with its flag set; the other side, having
// changed its count, wakes it only while that flag is set, so that neither pays a lock or a
// wake-up while both are busy.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

class PairedWaits
{
public:
    // Sleeps, bSleeping set, until bReady() gives true. The flag is set before bReady reads
    // the other side's count, and the other side changes its count before it reads the flag
    // (all in one order): one of the two sees the other's change.
    template <class Ready>
    void Sleep(std::atomic<bool>& bSleeping, Ready bReady)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        bSleeping.store(true);
        while (!bReady())
            m_changed.wait(lock);
        bSleeping.store(false);
    }
    // Wakes the side whose flag bSleeping is, if it sleeps; called after changing a count.
    void Wake(std::atomic<bool>& bSleeping)
    {
        if (!bSleeping.load())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
