// Waiting helpers on the monotonic clock and a packet fixture for the thread-core tests.
#pragma once

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DevicePacket.h"
#include "EventPacket.h"
#include "FactoryBase.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"

namespace ThreadTestSupport
{

typedef std::chrono::steady_clock Clock;

// Generous bound for anything that should happen "soon".
const std::chrono::milliseconds kSoon(10000);
// How long something must stay blocked to count as blocked.
const std::chrono::milliseconds kStillBlocked(100);

// A board packet (port, command, data bytes) with that id and source, owned by the caller.
inline DevicePacket* NewBoardPacket(const char* szId, const char* szSource, uint8_t uPort, uint8_t uCommand,
                                    const std::vector<uint8_t>& data)
{
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(szId, szSource);
    DevicePacket::DataMsgStr msg = {};
    msg.DeviceAddress = uPort;
    msg.DeviceCommand = uCommand;
    msg.DataLength = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), msg.DeviceData);
    pPacket->SetData(reinterpret_cast<const BYTE*>(&msg), DevicePacket::DATA_MSG_SIZE);
    return pPacket;
}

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

// Whether this system lets a thread of the process take a real-time policy; the real-time
// tests skip where it does not.
inline bool SystemGrantsRealTime()
{
    int nGranted = -1;
    std::thread([&nGranted] {
        const sched_param param{1};
        nGranted = ::pthread_setschedparam(::pthread_self(), SCHED_RR, &param);
    }).join();
    return nGranted == 0;
}

// True while the thread is blocked on its empty inbox (a thread that takes its packets with
// dequeue(true)): what is put into the inbox then stays there until the thread is woken. A
// thread that has only just served a packet is still busy with it, and would take a first
// packet put in before the rest came.
inline bool WaitsOnItsInbox(ThreadBase* pThread)
{
    auto* pEvent = static_cast<ZelkQuor::SyncToolsLinux::LinuxEvent*>(pThread->m_Eventque.GetWaitLockPtr());
    return pThread->m_Eventque.getSize() == 0 && pEvent != nullptr && pEvent->GetWaitCount() == 1;
}

// Puts the packets into the thread's inbox in this order and only then wakes it, so that a
// thread waiting on its inbox finds them all there however the threads are scheduled. Posted
// one by one, the first post can wake it and it can take the first packet before the test
// thread, held back by the load, has queued the rest. Call it while the thread waits
// (WaitsOnItsInbox, or once the thread was seen waiting); the inbox takes the packets.
inline void PostTogether(ThreadBase* pThread, const std::vector<EventPacket*>& vPackets)
{
    for (EventPacket* pPacket : vPackets)
        pThread->m_Eventque.enqueue(pPacket, false, false);
    ThreadBase::SetEvent(pThread->m_Eventque.GetWaitLockPtr());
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
