/*
 * Builds a real note dispenser whose cash options are looked up in the system-wide options before
 * the base device's own source. The factory registers one maker by name, and the maker creates the
 * device, so the override applies wherever the base class calls CashOption.
 */
#include "BrannockTestDevice.h"

#include "Torvik.h"
#include "ValueLookupBase.h"

BrannockTestDevice::BrannockTestDevice(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : BrannockMultimediaDispenser(pSource, szSubSystem, szUniqueName)
{
}

zelkString BrannockTestDevice::CashOption(const char* szName)
{
    zelkString sValue;
    zelkString sSource;
    // With no options object, or a name it doesn't hold, the lookup falls through to the base
    // class.
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    if (pOptions != nullptr && pOptions->GetStringValue(szName, sValue, sSource))
        return sValue;
    return BrannockMultimediaDispenser::CashOption(szName);
}

BrannockTestDeviceFactory::BrannockTestDeviceFactory()
{
    // The string is the name the maker is found by, so it must stay the same as in whatever asks
    // for it.
    m_devices.AddMethodPointer("GetNewTestBrannockMultimediaDispenser",
                               &BrannockTestDeviceFactory::GetNewTestBrannockMultimediaDispenser, this);
}

FrameworkDeviceBase* BrannockTestDeviceFactory::GetNewTestBrannockMultimediaDispenser(DeviceThreadBase* pSource,
                                                                                     const char* szSubSystem,
                                                                                     const char* szUniqueName)
{
    return new BrannockTestDevice(pSource, szSubSystem, szUniqueName);
}

FactoryBase* CreateNewBrannockTestDeviceFactory()
{
    return new BrannockTestDeviceFactory();
}
