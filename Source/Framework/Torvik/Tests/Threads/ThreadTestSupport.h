// Waiting helpers on the monotonic clock and a packet fixture for the thread-core tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "EventPacket.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"

namespace ThreadTestSupport
{

typedef std::chrono::steady_clock Clock;

// Generous bound for anything that should happen "soon".
const std::chrono::milliseconds kSoon(10000);
// How long something must stay blocked to count as blocked.
const std::chrono::milliseconds kStillBlocked(100);

// Polls pred until it holds or the time is up; true when it holds.
inline bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = kSoon)
{
    const Clock::time_point deadline = Clock::now() + limit;
    while (!pred())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True when pred stays false for the whole check period.
inline bool StaysFalse(const std::function<bool()>& pred)
{
    const Clock::time_point deadline = Clock::now() + kStillBlocked;
    while (Clock::now() < deadline)
    {
        if (pred())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !pred();
}

inline double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The factory pool for packets, and a check that every packet a test made is gone again.
class PacketFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        m_nLivePacketsBefore = EventPacket::s_ObjectCount;
    }

    void TearDown() override
    {
        EXPECT_EQ(m_nLivePacketsBefore, EventPacket::s_ObjectCount);
        ZelkQuor::LibraryLoaderPool::Free();
    }

    // A new packet with that id, owned by the caller.
    static EventPacket* NewPacket(const std::string& strId)
    {
        return ThesselFactory::GetThesselFactory()->GetNewEventPacket(strId.c_str(), "Test");
    }

    static LONG LivePackets() { return EventPacket::s_ObjectCount; }

private:
    LONG m_nLivePacketsBefore = 0;
};

} // namespace ThreadTestSupport
