#include "ItemHandlerDeviceContainer.h"

#include <cstring>

namespace
{

constexpr int kShortScaleLength = 9;
constexpr int kScaleLength = 11;
constexpr int kWeightDigits = 6;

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
        {
            SetLastError(-1, "Invalid Scale Packet Received..%d:'%s'", m_DataLength, m_Data);
            return;
        }
        // Digits that do not read, or a negative report whose digits carry a sign of their
        // own, give the lane no weight it could trust.
        int nWeight = 0;
        bool bMinus = false;
        const SecModItemWeightMsgStr* pWeight = GetWeightDataPtr();
        if (!ReadScaleWeight(*pWeight, nWeight, bMinus) || (bMinus && IsNegativeScaleStatus(pWeight->WeigherStatus)))
            SetLastError(-1, "Invalid Scale Weight Received..%d:'%s'", m_DataLength, m_Data);
        return;
    }
    // A record read from a message shorter than itself would take the zeros after the
    // message as the device's data.
    const int nMinimum = ItemMessageMinimumLength(cDevice, m_DataLength > 1 ? m_Data[1] : 0);
    if (m_DataLength < nMinimum)
        SetLastError(-1, "Invalid Item Message Received..%d:'%s'", m_DataLength, m_Data);
}

ItemHandlerDeviceContainer::~ItemHandlerDeviceContainer() = default;

bool ItemHandlerDeviceContainer::ReadScaleWeight(const SecModItemWeightMsgStr& msg, int& nWeight, bool& bMinus)
{
    nWeight = 0;
    bMinus = false;
    int i = 0;
    while (i < kWeightDigits && msg.WeightData[i] == ' ')
        ++i;
    if (i < kWeightDigits && (msg.WeightData[i] == '-' || msg.WeightData[i] == '+'))
        bMinus = msg.WeightData[i++] == '-';
    if (i == kWeightDigits)
        return false;
    int nValue = 0;
    for (; i < kWeightDigits; ++i)
    {
        const char c = msg.WeightData[i];
        if (c < '0' || c > '9')
            return false;
        nValue = nValue * 10 + (c - '0');
    }
    nWeight = bMinus ? -nValue : nValue;
    return true;
}

bool ItemHandlerDeviceContainer::IsNegativeScaleStatus(char cStatus)
{
    // Bit 0x04 is the scale's cold-start flag; '2' and '3' are the negative readings.
    const char cMasked = static_cast<char>(static_cast<unsigned char>(cStatus) & 0x33);
    return cMasked == '2' || cMasked == '3';
}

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
