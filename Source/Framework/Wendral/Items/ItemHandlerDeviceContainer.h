// ItemHandlerDeviceContainer: one item message of the security-module board's port 6,
// read through the records of the board's devices. The first byte names the device
// ('s' scale, 'x' EAS antenna, 'z' the board, 'l' lights, 'm' proximity sensor,
// 'p' coupon reader, 'a' arch, 'b' bagging sensor). A 9-byte scale message (four weight
// digits) is widened in place to the 11-byte layout; a scale message of any other length
// than 9 or 11, one whose weight digits do not read, and a negative report whose digits
// carry a sign of their own set the last error -1. Other letters are checked only for
// the length their record needs.
// The records view the container's own 252-byte buffer, so a record read past the
// message's length reads zeros, never outside the buffer.
//
// Threads: built and read by one thread (the item handler's device thread).
#pragma once

#include "DeviceDataContainer.h"

class ItemHandlerDeviceContainer : public DeviceDataContainer
{
public:
#pragma pack(push, 1)
    // 's': the security scale (11 bytes).
    struct SecModItemWeightMsgStr
    {
        char Device;
        char Command;
        char WeigherStatus;
        char WeightData[6];
        char time1;
        char time2;
    };
    // An item-security device such as the EAS antenna (9 bytes).
    struct SecModItemMsgStr
    {
        char SecModDevice;
        char SecModCommand;
        char DeviceStatus;
        char DeviceData[4];
        char DeviceEventTime1;
        char DeviceEventTime2;
    };
    // 'a': an arch of the full lane (9 bytes).
    struct SecModItemArchMsgStr
    {
        char Device;
        char Arch;
        char Action;
        char ArchData[4];
        char time1;
        char time2;
    };
    // 'z': the board itself (6 bytes).
    struct SecModSystemMsgStr
    {
        char Device;
        char Command;
        char DeviceData[4];
    };
    struct SecModCouponReaderMsgStr
    {
        char Device;
        char CouponStatus;
    };
    struct SecModProximitySensorMsgStr
    {
        char Device;
        char SensorState;
    };
    struct SecModBaggingSensorMsgStr
    {
        char Device;
        char SensorState;
    };
#pragma pack(pop)

    // cData: the caller's bytes, copied when nLen is 1 to 251 (see DeviceDataContainer).
    ItemHandlerDeviceContainer(char* cData, int nLen);
    ~ItemHandlerDeviceContainer() override;

    // The six weight characters as a decimal number: leading blanks, an optional sign
    // (bMinus for '-'), then digits to the end. False, with nWeight 0, when they do not
    // read so.
    static bool ReadScaleWeight(const SecModItemWeightMsgStr& msg, int& nWeight, bool& bMinus);
    // The weigher status of a negative reading, stable or not, whatever the cold-start bit.
    static bool IsNegativeScaleStatus(char cStatus);

    // The device letter; 0 for an empty container.
    char SecModDevice();
    // Views of the container's buffer; they stay the container's.
    SecModItemMsgStr* GetSecModuleDataPtr();
    SecModItemArchMsgStr* GetArchDataPtr();
    SecModItemWeightMsgStr* GetWeightDataPtr();
    SecModSystemMsgStr* GetSystemDataPtr();
    SecModCouponReaderMsgStr* GetCouponDataPtr();
    SecModProximitySensorMsgStr* GetProximityDataPtr();
    SecModBaggingSensorMsgStr* GetBaggingDataPtr();

private:
    // Reinterprets m_Data as any of the records above.
    template <typename Record> Record* View()
    {
        static_assert(sizeof(Record) < DATA_SIZE, "a record fits the buffer");
        return reinterpret_cast<Record*>(m_Data);
    }
};
