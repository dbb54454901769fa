// NullDevice: a device that accepts and ignores everything. A device thread installs it
// whenever its real device cannot be created, so that the thread always has a device. It
// serves no logical device; serial packets still reach the port-status handling.
#pragma once

#include "FrameworkDeviceBase.h"

class NullDevice : public FrameworkDeviceBase
{
public:
    // pSource not owned.
    NullDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);

    void InitializeDevice(zelkString strInitializeString) override;
    bool ProcessDeviceData(DevicePacket* pData) override;
    bool ProcessControlData(DeviceControlPacket* pData) override;
    bool ProcessTimerData(TimerEventPacket* pData) override;
    bool ProcessGenericPacket(EventPacket* pData) override;
    void GetDeviceList(ParameterList& list) override;
    bool SimpleDevice(const char* szDeviceClass, const char* szDeviceName) override;
};
