#include "NullDevice.h"

NullDevice::NullDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : FrameworkDeviceBase(pSource, szSubSystem)
{
    GenerateClassName("NullDevice");
    SetUniqueName(szUniqueName != nullptr ? szUniqueName : "");
}

void NullDevice::InitializeDevice(zelkString)
{
    Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Initializing NULL device!");
}

bool NullDevice::ProcessDeviceData(DevicePacket*)
{
    return true;
}

bool NullDevice::ProcessControlData(DeviceControlPacket*)
{
    return true;
}

bool NullDevice::ProcessTimerData(TimerEventPacket*)
{
    return true;
}

bool NullDevice::ProcessGenericPacket(EventPacket*)
{
    return true;
}

void NullDevice::GetDeviceList(ParameterList&) {}

bool NullDevice::SimpleDevice(const char*, const char*)
{
    return true;
}
