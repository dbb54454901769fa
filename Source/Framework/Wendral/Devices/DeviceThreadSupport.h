// What the two device threads (DeviceThread, StateDeviceThread) share: creating the
// device of a "DeviceConfig" entry and carrying a device's packets to the thread's sources.
//
// Threads: called by the device thread on itself; the sends only post into other
// threads' queues. Every packet handed to a send belongs to its receiver afterwards.
#pragma once

#include <functional>

#include "CaldenEnums.h"
#include "ZelkString.h"

class DeviceConfigType;
class DeviceThreadBase;
class EventPacket;
class FrameworkDeviceBase;
class ThreadBase;

namespace DeviceThreadSupport
{

// A log line of the thread (level, source file and line, finished text).
typedef std::function<void(CaptureLevelType::ContainedValues, const char*, unsigned int, const zelkString&)>
    ThreadTrace;
// A mark of the creation's progress (step number); may be empty.
typedef std::function<void(int)> StepMark;

// The device of the entry named strLookupKey of pConfig (not owned; null or invalid
// counts as missing), made by its factory with pSource, the thread's subsystem name and
// strDeviceName; null, after the design's level-1 line, on every failure. The entry's
// "InitializeString" goes to strInitializeString. The new device belongs to the caller.
FrameworkDeviceBase* CreateConfiguredDevice(ThreadBase& thread, DeviceThreadBase* pSource, DeviceConfigType* pConfig,
                                            const zelkString& strLookupKey, const zelkString& strDeviceName,
                                            zelkString& strInitializeString, const ThreadTrace& trace,
                                            const StepMark& mark);

// To the parent with the thread's name as source when no proxy stands for the thread;
// otherwise a copy to each proxy's parent with the proxy's name as source, and pEvt is
// deleted.
void SendToSources(ThreadBase& thread, EventPacket* pEvt, bool priority, const ThreadTrace& trace);
// To the parent of the proxy named szProxyName that stands for the thread, with the
// proxy's name as source; to the thread's own parent when there is no such proxy.
void SendToProxy(ThreadBase& thread, const char* szProxyName, EventPacket* pEvt, bool priority,
                 const ThreadTrace& trace);

} // namespace DeviceThreadSupport
