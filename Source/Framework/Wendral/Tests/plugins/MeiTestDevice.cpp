#include "MeiTestDevice.h"

#include "Torvik.h"
#include "ValueLookupBase.h"

MeiTestDevice::MeiTestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : MeiNoteAcceptor(pSource, szSubSystem, szUniqueName)
{
    // Again, now that the currency comes from the options.
    InitializeLocalData();
}

zelkString MeiTestDevice::CashOption(const char* szName)
{
    zelkString sValue;
    zelkString sSource;
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    if (pOptions != nullptr && pOptions->GetStringValue(szName, sValue, sSource))
        return sValue;
    return MeiNoteAcceptor::CashOption(szName);
}

MeiTestDeviceFactory::MeiTestDeviceFactory()
{
    m_devices.AddMethodPointer("GetNewTestMEINoteAcceptor", &MeiTestDeviceFactory::GetNewTestMEINoteAcceptor, this);
}

FrameworkDeviceBase* MeiTestDeviceFactory::GetNewTestMEINoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                     const char* szUniqueName)
{
    return new MeiTestDevice(pSource, szSubSystem, szUniqueName);
}

FactoryBase* CreateNewMeiTestDeviceFactory()
{
    return new MeiTestDeviceFactory();
}
