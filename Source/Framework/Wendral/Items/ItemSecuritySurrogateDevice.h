// The item handler's sub-devices on the security-module board (lights, proximity sensors,
// coupon box). Each is bound to a parent device and sends its hardware commands as port-6
// board packets (command 6, two data bytes: device code, command code) through the
// parent's SendMessageToDevice. Here they carry what switching their hardware off needs;
// the item handler builds the rest of their work on them.
//
// Threads: made, called and deleted on the parent device's thread only.
#pragma once

#include <atomic>

#include "CommandMap.h"
#include "FactoryBase.h"
#include "ZelkString.h"

class FrameworkDeviceBase;
class ItemHandlerDeviceContainer;
class ParameterList;
class WendralFactory;

class ItemSecuritySurrogateDevice
{
public:
    // pOwner: the parent device, not owned; null sends nothing.
    explicit ItemSecuritySurrogateDevice(FrameworkDeviceBase* pOwner);
    virtual ~ItemSecuritySurrogateDevice();

    // The sub-device's own entries of the item handler's device list (name = device
    // name, value = device class); none here.
    virtual void GetDeviceList(ParameterList& list);
    // A status request for one of its devices; false here.
    virtual bool RequestStatus(const zelkString& sDeviceName, const zelkString& sCommand);
    // Switches the sub-device's hardware off; always true.
    virtual bool DisableAllDevices() = 0;
    // A device command; false here (a table-driven sub-device sends its rows).
    virtual bool SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand);
    // One board message for the sub-device's letter; pData stays the caller's. False here.
    virtual bool ProcessDataEvent(ItemHandlerDeviceContainer* pData);
    virtual bool IsSimpleDevice();
    // True, nothing sent.
    virtual bool EnableDevice(const zelkString& sDeviceName);
    virtual void Initialize();
    virtual bool StatusRequestReceived();
    virtual zelkString GetLastError();
    virtual void ClearLastError();
    // One board message: port 6, command 6, the two codes. False without a parent.
    virtual bool SendDataToDevice(char cDeviceCode, char cCommandCode);

    // Sub-devices alive in the process, as the framework counts its other objects.
    static std::atomic<int> s_nLiveSubDevices;

protected:
    // Sends every row of pTable (ended by an empty class) whose command is sCommand and
    // whose name is sDeviceName, or every such row for an empty name. True when a row was
    // sent; false without a parent.
    bool SendTableCommand(const CommandMap* pTable, const zelkString& sDeviceName, const zelkString& sCommand);

    FrameworkDeviceBase* m_pOwner;
    bool m_bStatusRequested = false;
    zelkString m_sLastError;
};

// Device code 'L': every light off ('0' white, '3' yellow, '6' green, '9' red).
class LightsManagerInterface : public ItemSecuritySurrogateDevice
{
public:
    static constexpr char WHITE_LIGHT_OFF = '0';
    static constexpr char WHITE_LIGHT_ON = '1';
    static constexpr char WHITE_LIGHT_FLASH = '2';
    using ItemSecuritySurrogateDevice::ItemSecuritySurrogateDevice;
};

class LegacyLightsInterface : public LightsManagerInterface
{
public:
    static constexpr char YELLOW_LIGHT_OFF = '3';
    static constexpr char GREEN_LIGHT_OFF = '6';
    static constexpr char EPSLIGHT_RED_OFF = '9';
    using LightsManagerInterface::LightsManagerInterface;
    bool DisableAllDevices() override;
    // The lights' command table: "Off", "On", "Flash" of each light.
    bool SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand) override;

    static const CommandMap SendLightCommandTable[];
};

// Device code 'M': "StopSensor" is '3'.
class ProximitySensorDeviceBase : public ItemSecuritySurrogateDevice
{
public:
    static constexpr char REQUEST_SENSOR_STATUS = '1';
    static constexpr char REPORT_SENSOR_STATUS = '2';
    static constexpr char STOP_SENSOR_STATUS = '3';
    using ItemSecuritySurrogateDevice::ItemSecuritySurrogateDevice;
    bool DisableAllDevices() override;
};

class LegacyProximitySensorDevice : public ProximitySensorDeviceBase
{
public:
    using ProximitySensorDeviceBase::ProximitySensorDeviceBase;
};

class VantrelProximitySensorDevice : public ProximitySensorDeviceBase
{
public:
    using ProximitySensorDeviceBase::ProximitySensorDeviceBase;
};

// Device code 'P': "CloseDoor" '2', then the status request '0'.
class CouponDeviceBase : public ItemSecuritySurrogateDevice
{
public:
    using ItemSecuritySurrogateDevice::ItemSecuritySurrogateDevice;
    bool DisableAllDevices() override;
};

class VantrelCouponDevice : public CouponDeviceBase
{
public:
    using CouponDeviceBase::CouponDeviceBase;
};

// Enters the five classes, by class name, into the devices factory's table.
void RegisterItemHandlerSurrogates(
    DynamicMethodManager1<ItemSecuritySurrogateDevice*, FrameworkDeviceBase*, WendralFactory>& table,
    WendralFactory* pFactory);
