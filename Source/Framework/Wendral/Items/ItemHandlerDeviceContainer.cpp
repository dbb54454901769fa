#include "ItemHandlerDeviceContainer.h"

#include <cstring>

namespace
{

constexpr int kShortScaleLength = 9;
constexpr int kScaleLength = 11;

// The shortest message each device letter's record can be read from; 0 for letters
// whose records belong to their readers.
int ItemMessageMinimumLength(char cDevice, char cCommand)
{
    switch (cDevice)
    {
    case 'x':
    case 'a':
        return 9;
    case 'z':
        return cCommand == '2' ? 6 : 2;
    case 'l':
    case 'm':
    case 'p':
    case 'b':
        return 2;
    default:
        return 0;
    }
}

} // namespace

ItemHandlerDeviceContainer::ItemHandlerDeviceContainer(char* cData, int nLen) : DeviceDataContainer(cData, nLen)
{
    m_nLastError = 0;
    m_csLastError.clear();
    if (m_DataLength <= 0)
        return;
    const char cDevice = m_Data[0];
    if (cDevice == 's')
    {
        if (m_DataLength == kShortScaleLength)
        {
            // "s" cmd status dddd t1 t2 -> "s" cmd status "00" dddd t1 t2, zero after.
            char widened[kScaleLength + 1];
            std::memcpy(widened, m_Data, 3);
            widened[3] = '0';
            widened[4] = '0';
            std::memcpy(widened + 5, m_Data + 3, 4);
            widened[9] = m_Data[7];
            widened[10] = m_Data[8];
            widened[11] = 0;
            std::memcpy(m_Data, widened, sizeof(widened));
        }
        else if (m_DataLength != kScaleLength)
            SetLastError(-1, "Invalid Scale Packet Received..%d:'%s'", m_DataLength, m_Data);
        return;
    }
    // A record read from a message shorter than itself would take the zeros after the
    // message as the device's data.
    const int nMinimum = ItemMessageMinimumLength(cDevice, m_DataLength > 1 ? m_Data[1] : 0);
    if (m_DataLength < nMinimum)
        SetLastError(-1, "Invalid Item Message Received..%d:'%s'", m_DataLength, m_Data);
}

ItemHandlerDeviceContainer::~ItemHandlerDeviceContainer() = default;

char ItemHandlerDeviceContainer::SecModDevice()
{
    return m_Data[0];
}

ItemHandlerDeviceContainer::SecModItemMsgStr* ItemHandlerDeviceContainer::GetSecModuleDataPtr()
{
    return View<SecModItemMsgStr>();
}

ItemHandlerDeviceContainer::SecModItemArchMsgStr* ItemHandlerDeviceContainer::GetArchDataPtr()
{
    return View<SecModItemArchMsgStr>();
}

ItemHandlerDeviceContainer::SecModItemWeightMsgStr* ItemHandlerDeviceContainer::GetWeightDataPtr()
{
    return View<SecModItemWeightMsgStr>();
}

ItemHandlerDeviceContainer::SecModSystemMsgStr* ItemHandlerDeviceContainer::GetSystemDataPtr()
{
    return View<SecModSystemMsgStr>();
}

ItemHandlerDeviceContainer::SecModCouponReaderMsgStr* ItemHandlerDeviceContainer::GetCouponDataPtr()
{
    return View<SecModCouponReaderMsgStr>();
}

ItemHandlerDeviceContainer::SecModProximitySensorMsgStr* ItemHandlerDeviceContainer::GetProximityDataPtr()
{
    return View<SecModProximitySensorMsgStr>();
}

ItemHandlerDeviceContainer::SecModBaggingSensorMsgStr* ItemHandlerDeviceContainer::GetBaggingDataPtr()
{
    return View<SecModBaggingSensorMsgStr>();
}
