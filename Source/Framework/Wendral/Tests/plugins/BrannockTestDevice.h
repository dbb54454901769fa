// The Brannock note dispenser as the lane-kill test builds it in a lanehost tree: the real
// device, its cash options (the currency of its cassette map) taken straight from the
// system options, as the lane's option store has no option views. Made by
// "GetNewTestBrannockMultimediaDispenser" of the factory "BrannockTestDeviceFactory"
// (exported CreateNewBrannockTestDeviceFactory).
#pragma once

#include "BrannockMultimediaDispenser.h"
#include "WendralFactory.h"

class BrannockTestDevice : public BrannockMultimediaDispenser
{
public:
    BrannockTestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);

protected:
    zelkString CashOption(const char* szName) override;
};

class BrannockTestDeviceFactory : public WendralFactory
{
public:
    BrannockTestDeviceFactory();
    virtual FrameworkDeviceBase* GetNewTestBrannockMultimediaDispenser(DeviceThreadBase* pSource,
                                                                       const char* szSubSystem,
                                                                       const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewBrannockTestDeviceFactory();
