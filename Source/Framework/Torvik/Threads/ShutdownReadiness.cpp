/*
 * Keeps one process-wide record, under one mutex, of what still holds up a shut-down: packets
 * counted per queue name, and threads that registered a hold. Arm opens a round, Queued and
 * Handled move the counts, and EndBroadcast, Handled and SetHold can each find that nothing is
 * left and run the callback. Running it disarms the record, so a further round needs a new Arm.
 */
#include "ShutdownReadiness.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace
{

struct Readiness
{
    std::mutex lock;
    bool bArmed = false;
    bool bBroadcasting = false;
    std::function<void()> onDone;
    // Prepare packets not handled yet, by queue name.
    std::map<std::string, int> unhandled;
    // Keyed by the thread's address. Neither Arm nor Disarm clears it, so a hold taken before Arm
    // still counts.
    std::map<const void*, std::string> holders;
    // The queues every packet of which counts.
    std::set<std::string> countEvery;

    // Reads several fields together, so the caller must hold the lock.
    bool Done() const { return bArmed && !bBroadcasting && unhandled.empty() && holders.empty(); }
};

Readiness& State()
{
    // Never deleted, so threads still running while the process destroys its statics can go on
    // using it.
    static Readiness* s_pState = new Readiness();
    return *s_pState;
}

// Takes the callback when the lane has just become done; run it after the lock is left.
std::function<void()> TakeDone(Readiness& state)
{
    std::function<void()> onDone;
    if (state.Done() && state.onDone)
    {
        // The swap empties the stored callback and the round is disarmed under the same lock, so a
        // second thread cannot take it too.
        onDone.swap(state.onDone);
        state.bArmed = false;
        ShutdownReadiness::s_bCounting = false;
    }
    return onDone;
}

void RunOutsideLock(std::unique_lock<std::mutex>& lock, Readiness& state)
{
    std::function<void()> onDone = TakeDone(state);
    // The mutex is not recursive: a callback that called back into this class under the lock would
    // deadlock.
    lock.unlock();
    if (onDone)
        onDone();
}

} // namespace

std::atomic<bool> ShutdownReadiness::s_bCounting(false);

void ShutdownReadiness::Arm(std::function<void()> onDone)
{
    Readiness& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    state.bArmed = true;
    ShutdownReadiness::s_bCounting = true;
    // Without this, a first packet handled before the second is queued would empty the map and end
    // the round early.
    state.bBroadcasting = true;
    state.onDone = std::move(onDone);
    state.unhandled.clear();
    state.countEvery.clear();
}

void ShutdownReadiness::EndBroadcast()
{
    Readiness& state = State();
    std::unique_lock<std::mutex> lock(state.lock);
    state.bBroadcasting = false;
    RunOutsideLock(lock, state);
}

void ShutdownReadiness::Disarm()
{
    Readiness& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    state.bArmed = false;
    ShutdownReadiness::s_bCounting = false;
    state.bBroadcasting = false;
    state.onDone = nullptr;
    state.unhandled.clear();
}

void ShutdownReadiness::Queued(const char* szQueue)
{
    Readiness& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    if (state.bArmed)
        ++state.unhandled[szQueue != nullptr ? szQueue : ""];
}

void ShutdownReadiness::CountEveryPacketOf(const char* szQueue)
{
    Readiness& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    state.countEvery.insert(szQueue != nullptr ? szQueue : "");
}

bool ShutdownReadiness::CountsEveryPacketOf(const char* szQueue)
{
    Readiness& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    return state.countEvery.count(szQueue != nullptr ? szQueue : "") > 0;
}

void ShutdownReadiness::Handled(const char* szQueue)
{
    Readiness& state = State();
    std::unique_lock<std::mutex> lock(state.lock);
    const auto it = state.unhandled.find(szQueue != nullptr ? szQueue : "");
    if (it == state.unhandled.end())
        return;
    // Two packets on one queue go 2, 1, then the entry is erased. Done tests for an empty map, so
    // an entry left at 0 would hold the lane for ever.
    if (--it->second <= 0)
        state.unhandled.erase(it);
    RunOutsideLock(lock, state);
}

void ShutdownReadiness::SetHold(const void* pThread, const char* szName, bool bHold)
{
    Readiness& state = State();
    std::unique_lock<std::mutex> lock(state.lock);
    if (bHold)
    {
        state.holders[pThread] = szName != nullptr ? szName : "";
        return;
    }
    if (state.holders.erase(pThread) == 0)
        return;
    RunOutsideLock(lock, state);
}

std::string ShutdownReadiness::Pending()
{
    Readiness& state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    std::string strPending;
    const auto add = [&strPending](const std::string& strName, const char* szWhy) {
        strPending += (strPending.empty() ? "" : ", ") + (strName.empty() ? std::string("(unnamed)") : strName) + szWhy;
    };
    for (const auto& entry : state.unhandled)
        add(entry.first, " (its prepare packet not handled)");
    for (const auto& entry : state.holders)
        add(entry.second, " (waits on a shut-down response)");
    return strPending;
}
