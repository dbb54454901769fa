// CancelPause: holds off the cancellation of the calling thread for one scope. A thread
// cancelled at the stop's bound unwinds from its next cancellation point; inside a
// destructor (noexcept) that unwind would end the whole process, so a deletion that may
// log or wait, and every destructor that catches everything, runs whole and the cancel
// takes effect at the first cancellation point after.
#pragma once

#include <pthread.h>

class CancelPause
{
public:
    CancelPause() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &m_nOldState); }
    ~CancelPause() { pthread_setcancelstate(m_nOldState, nullptr); }
    CancelPause(const CancelPause&) = delete;
    CancelPause& operator=(const CancelPause&) = delete;

private:
    int m_nOldState = PTHREAD_CANCEL_ENABLE;
};
