// DeviceThread: the plain device thread. Created by name from the thread load tree
// (CreateNewDeviceThread); its initialize string names its entry of the device
// configuration "DeviceConfig", whose factory and creator make the device. Whatever goes
// wrong there, the thread installs a NullDevice and runs on.
//
// The loop hands every packet to the device, by class: control packets after the device
// list's addressing test (a packet naming no listed device is refused with
// "INVALID_PACKET"; one naming only a class is broadcast to the devices of that class),
// board packets, timer packets of active timers, serial packets; anything not handled goes
// to the device's ProcessGenericPacket. Every packet is deleted after handling.
//
// Shut-down: while the thread waits for a device's shut-down response
// (SetWaitingOnShutdownResponse), the shut-down packet is posted again to the back of the
// queue after a pause, so the packets queued meanwhile are handled first; after the limit
// the thread gives up without the device's ShutdownDevice. Packets still queued behind the
// shut-down packet are handled before the thread ends.
//
// Threads: Initialize, the loop and every device call run on the thread itself; others
// only post packets. The thread owns its device and deletes it in its destructor.
#pragma once

#include <atomic>
#include <memory>

#include "CaldenEnums.h"
#include "DeviceThreadBase.h"
#include "DeviceThreadSupport.h"
#include "ThreadBase.h"
#include "ZelkString.h"

class DeviceControlPacket;
class EventPacket;

class DeviceThread : public ThreadBase, public DeviceThreadBase
{
public:
    // The design's pause between two re-posts of the shut-down packet, and their number.
    static constexpr unsigned long kDefaultShutdownRepostPauseMs = 100;
    static constexpr int kDefaultShutdownRepostLimit = 99;

    DeviceThread();
    // Deletes the installed device.
    ~DeviceThread() override;

    void TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength,
                      unsigned long RepeatingInterval, long MaxMessages) override;
    // Does nothing in the plain device thread.
    void SendSystemEventMessageToControl(LogIdTypeDefintion Event, const char* MessageString) override;
    void SendMessageToSource(EventPacket* pEvt, bool priority) override;
    void SendMessageToSelf(EventPacket* pDev, bool bPriority) override;
    void SendMessageToSource(const char* szProxyName, EventPacket* pEvt, bool priority) override;
    void SendMessageToChild(const char* szChildName, EventPacket* pDev) override;
    zelkString GetThreadUniqueName() override;
    void SetDeviceImpl(FrameworkDeviceBase* impl) override;
    FrameworkDeviceBase* GetDeviceImpl() override;

    // The pause between re-posts of the shut-down packet and how many re-posts the thread
    // makes before it gives up; tests shorten them. Any thread, before the shut-down.
    void SetShutdownRepostPause(unsigned long nMilliseconds) { m_nRepostPauseMs = nMilliseconds; }
    void SetShutdownRepostLimit(int nLimit) { m_nRepostLimit = nLimit; }

protected:
    void Initialize() override;
    void ThreadQueueImpl() override;
    void HandleEvent(EventPacket* pEvent) override;

    zelkString m_strDeviceInitializeString;
    // Owned (see SetDeviceImpl).
    FrameworkDeviceBase* m_Impl;

private:
    // Creates the device of the configuration entry; false, after the error line, when
    // any step fails.
    bool CreateConfiguredDevice(const zelkString& strDeviceName);
    void InstallNullDevice(const zelkString& strDeviceName);
    // The thread's log lines for the shared device-thread code.
    DeviceThreadSupport::ThreadTrace TraceFunction();
    // Returns the shut-down packet that ended the loop.
    std::unique_ptr<EventPacket> RunDeviceLoop();
    // True when the loop is to end on this shut-down packet; false when it was posted
    // again (the queue has it back).
    bool EndsOnShutdown(EventPacket* pShutdown);
    void DrainDeviceQueue();
    // Dispatch of one control packet; false when it is left for ProcessGenericPacket. A
    // packet naming no listed device is answered with "INVALID_PACKET" and counts as handled.
    bool DispatchControlPacket(DeviceControlPacket* pControl);
    void Trace(CaptureLevelType::ContainedValues eLevel, unsigned int nLine, const char* szFormat, ...)
        __attribute__((format(printf, 4, 5)));

    std::atomic<unsigned long> m_nRepostPauseMs;
    std::atomic<int> m_nRepostLimit;
};
