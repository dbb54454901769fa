// The MEI note acceptor as the serial path tests and the benchmark build it in a lane tree:
// the real device, its currency taken straight from the system options ("CashDeviceCurrency"),
// as the tests' option store has no option views. Made by "GetNewTestMEINoteAcceptor" of the
// factory "MeiTestDeviceFactory" (exported CreateNewMeiTestDeviceFactory).
//
// With the option "MeiTestAlwaysAccepting" true (a lane with nobody to ask, as in the
// lane-kill test) it asks for its status and enables itself when its port connects, and
// enables itself again after every status update that left it not accepting.
#pragma once

#include "MeiNoteAcceptor.h"
#include "WendralFactory.h"

class MeiTestDevice : public MeiNoteAcceptor
{
public:
    MeiTestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName);

    // After the base: the connected notice has named the port's comm thread by now.
    bool ProcessSerialData(SerialDataPacket* pData) override;
    long UpdateStatus(ParameterList* pIn, bool bValidate) override;

protected:
    zelkString CashOption(const char* szName) override;

private:
    bool AlwaysAccepting();
};

class MeiTestDeviceFactory : public WendralFactory
{
public:
    MeiTestDeviceFactory();
    virtual FrameworkDeviceBase* GetNewTestMEINoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
};

extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewMeiTestDeviceFactory();
