// A simple packet that also names a thread: the listener of a REGISTER_CALLBACK or
// UNREGISTER_CALLBACK request, or the sender of a CALLBACK_EVENT. Allocated from the
// SimpleEventPacket pool; its property list and XML form are those of SimpleEventPacket
// (the thread is neither written nor read).
#pragma once

#include "SimpleEventPacket.h"
#include "WinTypes.h"

class EventPacket;
class ThreadBase;

class CallBackEventPacket : public SimpleEventPacket
{
public:
    static constexpr const char* REGISTER_CALLBACK = "REGISTER_CALLBACK";
    static constexpr const char* UNREGISTER_CALLBACK = "UNREGISTER_CALLBACK";
    static constexpr const char* CALLBACK_EVENT = "CALLBACK_EVENT";

    // Only through the ThesselFactory creators; heap as the SimpleEventPacket pool reported
    // it. The texts are copied; pThread is not owned (null: none) and must outlive its use.
    explicit CallBackEventPacket(HANDLE heap);
    CallBackEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    CallBackEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, const char* szData);
    CallBackEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, const char* szData,
                        ThreadBase* pThread);
    // Forgets the thread; the thread lives on.
    ~CallBackEventPacket() override;

    // A new CallBackEventPacket naming the same thread, with the same id, source, text and
    // properties, owned by the caller; null when none can be made. The holder's thread.
    EventPacket* ClonePacket() override;

    // The thread to call back; not owned by the packet, and null when none was given.
    // The holder's thread.
    virtual void SetThreadId(ThreadBase* pThread);
    virtual ThreadBase* GetThreadId();

protected:
    ThreadBase* m_ThreadId;

private:
    CallBackEventPacket(); // not defined: every packet has a heap
    CallBackEventPacket(const CallBackEventPacket&) = delete;
    CallBackEventPacket& operator=(const CallBackEventPacket&) = delete;
};
