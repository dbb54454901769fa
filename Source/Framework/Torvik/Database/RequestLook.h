// Whether the database thread looks for its next request before it sleeps. A caller that
// asks again at once finds the thread awake and does not pay for waking it; a look that
// finds nothing spends its whole time on the CPU. So the thread looks only while looks
// pay: two looks in a row that end empty stop the looking (one alone may be a caller that
// lost its core for a while), and a request taken soon enough after the answer before it
// (within twice the look, the wake-up included) starts it again. A lane that asks now and
// then thus spends nothing after its answers but the first two, and a caller asking back
// to back keeps the thread awake. Used by the database thread alone.
#pragma once

#include <chrono>

#include "ThreadEventQueue.h"

class RequestLook
{
public:
    typedef std::chrono::steady_clock Clock;

    // tLook: how long one look lasts, about what a caller takes to turn an answer into its
    // next request.
    explicit RequestLook(std::chrono::microseconds tLook = std::chrono::microseconds(50)) : m_tLook(tLook) {}

    // After a request was served (at tServed): looks at the queue, while looks pay, until a
    // packet is there or the look's time is out; true when one is there.
    bool LookForTheNext(ThreadEventQueue& queue, Clock::time_point tServed = Clock::now())
    {
        m_tServed = tServed;
        m_bServed = true;
        if (!m_bLooking)
            return false;
        if (queue.AwaitPacketBriefly(m_tLook))
        {
            m_nEmptyLooks = 0;
            return true;
        }
        if (++m_nEmptyLooks >= kEmptyLooksThatStop)
            m_bLooking = false;
        return false;
    }

    // A packet was taken from the queue at tTaken.
    void Taken(Clock::time_point tTaken)
    {
        if (!m_bLooking && m_bServed && tTaken - m_tServed <= 2 * m_tLook)
        {
            m_bLooking = true;
            m_nEmptyLooks = 0;
        }
    }
    // A packet was taken from the queue now; the clock is read only while the thread does
    // not look, the one case where the time counts.
    void Taken()
    {
        if (!m_bLooking && m_bServed)
            Taken(Clock::now());
    }

    // Whether the next LookForTheNext looks.
    bool Looking() const { return m_bLooking; }

private:
    static const int kEmptyLooksThatStop = 2;

    const std::chrono::microseconds m_tLook;
    int m_nEmptyLooks = 0;
    bool m_bLooking = true;
    bool m_bServed = false;
    Clock::time_point m_tServed;
};
