// The MEI note acceptor as the serial path tests and the benchmark build it in a lane tree:
// the real device, its currency taken straight from the system options ("CashDeviceCurrency"),
// as the tests' option store has no option views. Made by "GetNewTestMEINoteAcceptor" of the
// factory "MeiTestDeviceFactory" (exported CreateNewMeiTestDeviceFactory).
#pragma once

#include "MeiNoteAcceptor.h"
#include "WendralFactory.h"

class MeiTestDevice : public MeiNoteAcceptor
{
public:
    MeiTestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);

protected:
    zelkString CashOption(const char* szName) override;
};

class MeiTestDeviceFactory : public WendralFactory
{
public:
    MeiTestDeviceFactory();
    virtual FrameworkDeviceBase* GetNewTestMEINoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewMeiTestDeviceFactory();
