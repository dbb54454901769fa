// TimerSupport: the timer client of one thread. Every ThreadBase owns one, made by the
// core factory, and names itself as its source. Requests to the timer thread come later;
// for now the client only knows its owner.
#pragma once

class ThreadBase;

class TimerSupport
{
public:
    TimerSupport();
    virtual ~TimerSupport();

    // The owner thread, whose timers these are; not owned. Set by the owner's constructor.
    void SetSource(ThreadBase* pSource);
    ThreadBase* GetSource();

protected:
    ThreadBase* m_SourcePtr;

private:
    TimerSupport(const TimerSupport&) = delete;
    TimerSupport& operator=(const TimerSupport&) = delete;
};
