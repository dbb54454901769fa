// DeviceUtilityWorker: a device that gives state tables two worker functions:
// "SendDeviceControlPacket" sends a control packet built from the action's parameters,
// and "ProcessEventPacket" hands an event straight to the device of its state device
// thread. It is addressed by its logical name as both device class and device name, so
// what it sends to its registered source goes to the proxy registered under that name.
//
// Threads: called on its state device thread only.
#pragma once

#include "FrameworkDeviceBase.h"

class DeviceUtilityWorker : public FrameworkDeviceBase
{
public:
    // pSource not owned.
    DeviceUtilityWorker(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName);

    // Registers the two worker functions, in this order.
    virtual void InitializeLocalData();
    // "DeviceClass", "DeviceName", "PacketID", "Command" (texts), "Data" (a document) and
    // "TargetThreadID" (a text; empty: the registered source). 1 when sent (or valid), else 0.
    virtual long SendDeviceControlPacket(ParameterList* pIn, bool bValidate);
    // "EventPacket": the packet for the thread's device (it stays the list's). 1 when the
    // device handled it; 0 otherwise, and always outside a state device thread.
    virtual long ProcessEventPacket(ParameterList* pIn, bool bValidate);

    void InitializeDevice(zelkString strInitializeString) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
    // One entry: the logical name as name and class.
    void GetDeviceList(ParameterList& list) override;
    // The proxy registered for the logical name, whatever the arguments.
    zelkString GetSourceProxyName(const char* szDeviceClass, const char* szDeviceName) override;
};
