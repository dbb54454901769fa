/*
 * Keeps one thread pointer, null until SetSource stores one, and never deletes it.
 */
#include "TimerSupport.h"

TimerSupport::TimerSupport() : m_SourcePtr(nullptr)
{
}

TimerSupport::~TimerSupport()
{
}

void TimerSupport::SetSource(ThreadBase* pSource)
{
    m_SourcePtr = pSource;
}

ThreadBase* TimerSupport::GetSource()
{
    return m_SourcePtr;
}
