// ThreadValidator: the process-wide list of thread objects that exist. Every ThreadBase
// lists itself when it is constructed and leaves when it is destroyed; code that holds a
// bare thread pointer (timers, callback listeners, systems management) posts through it,
// so a packet for a thread already gone is deleted instead of reaching freed memory.
//
// Locking: m_lock (recursive) is held for the whole of each call, including the post into
// the target's queue and the call into its timer support; so once RemoveValidThreadPtr has
// returned, nothing started through the validator still uses that thread. Lock order: the
// validator's lock before the queue's and the timer support's.
#pragma once

#include <map>
#include <memory>

#include "SyncTools.h"
#include "WinTypes.h"
#include "ZelkString.h"

class EventPacket;
class ThreadBase;

class ThreadValidator
{
public:
    // The single instance, created on first use; never null.
    static ThreadValidator* GetThreadValidator();

    virtual ~ThreadValidator();

    // Lists p as alive; adding it twice lists it once.
    void AddValidThreadPtr(ThreadBase* p);
    // Unlists p; nothing happens when it is not listed.
    void RemoveValidThreadPtr(ThreadBase* p);
    // Posts evt to p when p is alive, else deletes it; the caller gives the packet up.
    void SafePost(ThreadBase* p, EventPacket* evt, bool bPriority);
    // Tells the timer support of p, when p is alive, that timer uiTimerId has ended.
    void SafeDeAlive(ThreadBase* p, unsigned int uiTimerId);
    // The unique name of p when p is alive, else "Unknown".
    zelkString GetSafeUniqueName(ThreadBase* p);

private:
    ThreadValidator();
    ThreadValidator(const ThreadValidator&) = delete;
    ThreadValidator& operator=(const ThreadValidator&) = delete;

    ZelkQuor::SyncMutex m_lock;
    std::map<ThreadBase*, bool> m_list;

    static ZelkQuor::SyncMutex m_createLock;
    static std::unique_ptr<ThreadValidator> m_pThreadValidator;
};
