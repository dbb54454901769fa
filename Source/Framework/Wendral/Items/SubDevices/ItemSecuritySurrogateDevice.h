// The item handler's sub-devices on the security-module board (lights, proximity sensors,
// coupon box). Each is bound to a parent device and sends its hardware commands as port-6
// board packets (command 6, two data bytes: device code, command code) through the
// parent's SendMessageToDevice; the board's messages for its letter become status packets.
//
// Threads: made, called and deleted on the parent device's thread only.
#pragma once

#include <atomic>

#include "CommandMap.h"
#include "FactoryBase.h"
#include "ZelkString.h"

class DeviceControlPacket;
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
    // A "DEVICE_STATUS_UPDATE" packet of szDeviceClass from the owner's controlling thread,
    // its document's Initialized, Online and Enabled (the owner's state of class and name
    // szDeviceClass) set; null when none can be made. The caller owns it.
    DeviceControlPacket* NewStatusPacket(const char* szDeviceClass);

    FrameworkDeviceBase* m_pOwner;
    bool m_bStatusRequested = false;
    zelkString m_sLastError;
};

// Device code 'L', letter 'l': the security lights. Lights send nothing back.
class LightsManagerInterface : public ItemSecuritySurrogateDevice
{
public:
    static constexpr char WHITE_LIGHT_OFF = '0';
    static constexpr char WHITE_LIGHT_ON = '1';
    static constexpr char WHITE_LIGHT_FLASH = '2';
    using ItemSecuritySurrogateDevice::ItemSecuritySurrogateDevice;
    bool ProcessDataEvent(ItemHandlerDeviceContainer* pData) override;
    bool IsSimpleDevice() override;
    // "On" for that light (every light for an empty name).
    bool EnableDevice(const zelkString& sDeviceName) override;
};

class LegacyLightsInterface : public LightsManagerInterface
{
public:
    static constexpr char YELLOW_LIGHT_OFF = '3';
    static constexpr char YELLOW_LIGHT_ON = '4';
    static constexpr char YELLOW_LIGHT_FLASH = '5';
    static constexpr char GREEN_LIGHT_OFF = '6';
    static constexpr char GREEN_LIGHT_ON = '7';
    static constexpr char GREEN_LIGHT_FLASH = '8';
    static constexpr char EPSLIGHT_RED_OFF = '9';
    static constexpr char EPSLIGHT_RED_ON = 'A';
    static constexpr char EPSLIGHT_RED_FLASH = 'C';
    using LightsManagerInterface::LightsManagerInterface;
    void GetDeviceList(ParameterList& list) override;
    // Sets the status flag; nothing is sent. True.
    bool RequestStatus(const zelkString& sDeviceName, const zelkString& sCommand) override;
    // "Off" for every light.
    bool DisableAllDevices() override;
    // The lights' command table: "Off", "On", "Flash" of each light.
    bool SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand) override;

    static const CommandMap SendLightCommandTable[];
};

// Device code 'M', letter 'm': the proximity sensors. The variants turn a sensor message
// into a "ProximitySensor" status packet for the owner's sources.
class ProximitySensorDeviceBase : public ItemSecuritySurrogateDevice
{
public:
    static constexpr char REQUEST_SENSOR_STATUS = '1';
    static constexpr char REPORT_SENSOR_STATUS = '2';
    static constexpr char STOP_SENSOR_STATUS = '3';
    using ItemSecuritySurrogateDevice::ItemSecuritySurrogateDevice;
    void GetDeviceList(ParameterList& list) override;
    // Sends 'M' '1' whatever it is asked; true.
    bool RequestStatus(const zelkString& sDeviceName, const zelkString& sCommand) override;
    bool DisableAllDevices() override;
    bool SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand) override;
    // Only "ProximitySensor": 'M' '2' and true.
    bool EnableDevice(const zelkString& sDeviceName) override;
    void Initialize() override;

    static const CommandMap SendProximityCommandTable[];

protected:
    // Sends the status packet with the three sensor states; true when it was sent.
    bool SendSensorStatus(bool bSensor1, bool bSensor2, bool bSensor3);
};

// Three sensors, bits 0..2 of the second byte.
class LegacyProximitySensorDevice : public ProximitySensorDeviceBase
{
public:
    using ProximitySensorDeviceBase::ProximitySensorDeviceBase;
    bool ProcessDataEvent(ItemHandlerDeviceContainer* pData) override;
};

// One sensor: a report ('1' second byte) carries it in bit 0 of the third byte.
class VantrelProximitySensorDevice : public ProximitySensorDeviceBase
{
public:
    using ProximitySensorDeviceBase::ProximitySensorDeviceBase;
    bool ProcessDataEvent(ItemHandlerDeviceContainer* pData) override;
};

// Device code 'P', letter 'p': the coupon box and its door.
class CouponDeviceBase : public ItemSecuritySurrogateDevice
{
public:
    static constexpr unsigned char COUPON_DOOR_OPEN = 1;
    static constexpr unsigned char COUPON_DETECTED = 2;
    static constexpr unsigned char COUPON_BOX_FULL = 4;
    static constexpr unsigned char COUPON_BOX_HALF_FULL = 8;
    static constexpr char COUPON_STATUS_REQUEST = '0';
    static constexpr char COUPON_OPEN_DOOR = '1';
    static constexpr char COUPON_CLOSE_DOOR = '2';
    static constexpr char COUPON_OPEN_DOOR_NO_LIGHT = '3';

    using ItemSecuritySurrogateDevice::ItemSecuritySurrogateDevice;
    void GetDeviceList(ParameterList& list) override;
    // Sends 'P' '0'; false, the status comes later as a board message.
    bool RequestStatus(const zelkString& sDeviceName, const zelkString& sCommand) override;
    // "CloseDoor", then a status request.
    bool DisableAllDevices() override;
    // The coupon table; a second opening command in a row is refused with the duplicate
    // error text (true: the row matched).
    bool SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand) override;
    // The status byte is the message's second; the status packet goes to the item
    // handler's receivers. False when the owner is no item handler, the box is simulated
    // or not installed.
    bool ProcessDataEvent(ItemHandlerDeviceContainer* pData) override;
    virtual bool IsCouponBoxFull();
    virtual bool IsCouponBoxHalfFull();

    static const CommandMap SendCouponCommandTable[];

protected:
    bool m_bFull = false;
    bool m_bHalfFull = false;
    char m_LastCommandSent = COUPON_CLOSE_DOOR;
    bool m_bCouponBoxFullReported = false;
    bool m_bCouponBoxHalfFullReported = false;
};

// The Vantrel message: code in the second byte, status in the third; code '0' is a status.
class VantrelCouponDevice : public CouponDeviceBase
{
public:
    using CouponDeviceBase::CouponDeviceBase;
    bool ProcessDataEvent(ItemHandlerDeviceContainer* pData) override;
};

// Enters the five classes, by class name, into the devices factory's table.
void RegisterItemHandlerSurrogates(
    DynamicMethodManager1<ItemSecuritySurrogateDevice*, FrameworkDeviceBase*, WendralFactory>& table,
    WendralFactory* pFactory);
