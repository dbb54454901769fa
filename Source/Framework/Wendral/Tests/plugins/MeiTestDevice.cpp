/*
 * Builds a real note acceptor that reads its cash options from the system-wide options first and
 * can keep itself enabled without a host. The serial and status overrides let the base class do
 * its work, then look at the resulting state and decide whether to enable the acceptor.
 */
#include "MeiTestDevice.h"

#include "EventPacket.h"
#include "SerialDataPacket.h"
#include "SupportFunc.h"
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

bool MeiTestDevice::AlwaysAccepting()
{
    // Looked up on each call and not kept, so both overrides go by the option's present value.
    return SupportFunc::GetBoolValue(CashOption("MeiTestAlwaysAccepting"));
}

bool MeiTestDevice::ProcessSerialData(SerialDataPacket* pData)
{
    const bool bResult = MeiNoteAcceptor::ProcessSerialData(pData);
    // A connect notice the base refused, or one that leaves the port offline, starts nothing.
    if (bResult && pData != nullptr && pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID &&
        !GetHardwarePortOffline() && AlwaysAccepting())
    {
        RequestStatus();
        EnableAcceptor();
    }
    return bResult;
}

long MeiTestDevice::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    const long lResult = MeiNoteAcceptor::UpdateStatus(pIn, bValidate);
    // A validation pass must not touch the hardware, and a device already accepting isn't enabled
    // a second time.
    if (!bValidate && !Accepting() && AlwaysAccepting())
        EnableAcceptor();
    return lResult;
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
