// A timer request or expiry: a thread's timer support posts SET_TIMER_PACKET_ID and
// KILL_TIMER_PACKET_ID packets to the timer thread, which posts a TIMER_TRIGGERED_PACKET_ID
// packet to the owning thread when the timer fires. Allocated from the SimpleEventPacket
// pool. The XML form carries the four numbers in ContainedData, as signed 32-bit decimal
// texts; the thread and the simple-data text are not carried.
#pragma once

#include <cstdint>

#include "CallBackEventPacket.h"
#include "ParameterList.h"
#include "WinTypes.h"

class EventPacket;
class ThreadBase;
class XMLDataWrapper;

class TimerEventPacket : public CallBackEventPacket
{
public:
    static constexpr const char* SET_TIMER_PACKET_ID = "QUOR_EVENT_SET_TIMER";
    static constexpr const char* KILL_TIMER_PACKET_ID = "QUOR_EVENT_KILL_TIMER";
    static constexpr const char* TIMER_TRIGGERED_PACKET_ID = "QUOR_EVENT_TIMER_TRIGGERED";

    // Only through the ThesselFactory creators; heap as the SimpleEventPacket pool reported
    // it. The id is TIMER_TRIGGERED_PACKET_ID unless given; the source of the heap-only form
    // is "UnBoundTimerEventPacket". The texts are copied.
    explicit TimerEventPacket(HANDLE heap);
    TimerEventPacket(HANDLE heap, const char* szSourceName);
    TimerEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    ~TimerEventPacket() override;

    // A new TimerEventPacket with the same id, source, thread, numbers and properties (not
    // the simple-data text), owned by the caller; null when none can be made. The holder's
    // thread.
    EventPacket* ClonePacket() override;
    // The base entries (no "SimpleData"), then "FirstTimerLength", "MaxMessages",
    // "RepeatingInterval" and "TimerId".
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. The holder's thread.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. The holder's thread.
    XMLDataWrapper* DumpEventPacket() override;

    // pThread: the owning thread, not owned by the packet. The holder's thread.
    void Initialize(ThreadBase* pThread, DWORD nFirstTimerLength, DWORD nRepeatingInterval, LONG nMaxMessages,
                    DWORD nTimerId);
    // Sets only the thread (not owned) and the timer id. The holder's thread.
    void Initialize(ThreadBase* pThread, DWORD nTimerId);

    void SetFirstTimerLength(DWORD nLength) { m_FirstTimerLength = nLength; }
    DWORD GetFirstTimerLength() const { return m_FirstTimerLength; }
    void SetRepeatingInterval(DWORD nInterval) { m_RepeatingInterval = nInterval; }
    DWORD GetRepeatingInterval() const { return m_RepeatingInterval; }
    void SetMaxMessages(LONG nMaxMessages) { m_MaxMessages = nMaxMessages; }
    LONG GetMaxMessages() const { return m_MaxMessages; }
    void SetTimerId(DWORD nTimerId) { m_TimerId = nTimerId; }
    DWORD GetTimerId() const { return m_TimerId; }
    // The thread validator's generation of the owning thread (0: not known), so that the
    // timer thread never takes a later thread at the same address for the owner.
    void SetThreadGeneration(std::uint64_t nGeneration) { m_ThreadGeneration = nGeneration; }
    std::uint64_t GetThreadGeneration() const { return m_ThreadGeneration; }

protected:
    DWORD m_FirstTimerLength;  // milliseconds to the first expiry
    DWORD m_RepeatingInterval; // milliseconds between the following expiries
    LONG m_MaxMessages;
    DWORD m_TimerId; // chosen by the owning thread
    std::uint64_t m_ThreadGeneration;

private:
    TimerEventPacket(); // not defined: every packet has a heap
    TimerEventPacket(const TimerEventPacket&) = delete;
    TimerEventPacket& operator=(const TimerEventPacket&) = delete;
};
