// DeviceThreadBase: a device's view of the thread that hosts it (its controlling source).
// The device reaches timers, its sources, its own queue and the thread's children only
// through these operations, so any thread class can host a device.
//
// Threads: a device calls them on its own thread only. Every packet handed to a send
// operation belongs to the receiver from then on; the caller must not touch it again.
#pragma once

#include <cstdint>

#include "CaldenEnums.h"
#include "StateProcessingClient.h" // TimerOption
#include "ZelkString.h"

class EventPacket;
class FrameworkDeviceBase;
class LogIdTypeDefintion;

class DeviceThreadBase
{
public:
    virtual ~DeviceThreadBase() {}

    // Sets (SET_TIMER) or kills (KILL_TIMER) the thread's timer Type.
    virtual void TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength,
                              unsigned long RepeatingInterval, long MaxMessages) = 0;
    virtual void SendSystemEventMessageToControl(LogIdTypeDefintion Event, const char* MessageString) = 0;
    // To whoever the thread works for: its parent, or every proxy of the thread. Takes pEvt.
    virtual void SendMessageToSource(EventPacket* pEvt, bool priority) = 0;
    // Into the thread's own queue, at the front with bPriority. Takes pDev.
    virtual void SendMessageToSelf(EventPacket* pDev, bool bPriority) = 0;
    // To the one proxy of the thread named szProxyName. Takes pEvt.
    virtual void SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool priority) = 0;
    // To the child thread named szChildName, or a copy to every child for an empty name.
    // Takes pDev.
    virtual void SendMessageToChild(const char* szChildName, EventPacket* pDev) = 0;
    virtual zelkString GetThreadUniqueName() = 0;
    // The thread takes impl; a device installed before is not deleted.
    virtual void SetDeviceImpl(FrameworkDeviceBase* impl) = 0;
    // Still the thread's.
    virtual FrameworkDeviceBase* GetDeviceImpl() = 0;
};
