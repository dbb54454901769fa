// UserMasterPortDevice: the security module as a whole, its item-handler sub-device list
// and its reset on port 6.
#include <cstring>
#include <memory>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "ItemHandlerDeviceConfig.h"
#include "ItemSecuritySurrogateDevice.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "UserMasterPortDevice.h"
#include "WendralFactory.h"

// Makes the item handler's sub-devices from the configured class names and, at a reset of the
// security module, uses a short-lived set of them to switch the devices off before the reset
// command goes to port 6. ResetSecurityModule fills its own list through LoadIHDevices, and a
// guard frees that list before the command is built. Without an available module an uninitialised
// device only reports its status.
#define SUBDEV_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// Frees the sub-devices it holds unless they were handed on.
struct SubDeviceListGuard
{
    // Owned through raw pointers, so a guard must not be copied: both copies would delete the same
    // devices.
    std::vector<ItemSecuritySurrogateDevice*> devices;
    ~SubDeviceListGuard()
    {
        for (ItemSecuritySurrogateDevice* pDevice : devices)
            delete pDevice;
    }
};

} // namespace

void UserMasterPortDevice::LoadIHDevices(std::vector<ItemSecuritySurrogateDevice*>& devices)
{
    // The text goes through "%s", so a percent sign in it is not read as a format.
    const ItemHandlerDeviceClasses classes = ReadItemHandlerDeviceClasses(
        m_Config, GetCaptureSupport(), [this](CaptureLevelType::ContainedValues eLevel, unsigned int nLine,
                                              const zelkString& strText) { Log(eLevel, nLine, "%s", strText.c_str()); });
    if (!classes.bMakeDevices)
        return;
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    auto build = [&](const zelkString& strClass, const char* szFailure) {
        if (!ItemSubDeviceWanted(strClass))
            return;
        // A missing factory ends like a failed creation: a warning for each class wanted and no
        // null entry in the list, which may therefore be shorter than the configuration suggests.
        ItemSecuritySurrogateDevice* pDevice =
            pFactory != nullptr ? pFactory->GetNewItemHandlerSurrogate(strClass.c_str(), this) : nullptr;
        if (pDevice == nullptr)
            SUBDEV_LOG(CAPTURE_LEVEL_WARNING, szFailure, strClass.c_str());
        else
            devices.push_back(pDevice);
    };
    build(classes.strLights, "Cannot load IH light device: %s");
    build(classes.strProximity, "Cannot load IH proximity device: %s");
    if (m_Config.GetOptionBool("CouponBoxNotInstalled"))
    {
        if (ItemSubDeviceWanted(classes.strCoupon))
            SUBDEV_LOG(CAPTURE_LEVEL_DEBUG,
                       "Not Including Coupon Reader in Device list -- CouponBox is Not Installed!!!");
    }
    else
        build(classes.strCoupon, "Cannot load IH coupon device: %s");
}

bool UserMasterPortDevice::ResetSecurityModule()
{
    try
    {
        // The option counts only until the device is initialised; after that a reset goes on to
        // the port whatever the option says.
        if (!m_bInitialized && !m_Config.GetOptionBool("SecurityModuleAvailable"))
        {
            SUBDEV_LOG(CAPTURE_LEVEL_DEBUG, "User Master Port device Initialized with Security Module Available = false");
            m_HardwarePortOffline = false;
            SendGenericStatusResponse("UserMasterPortDevice", "UserMasterPortDevice");
            return true;
        }
        SUBDEV_LOG(CAPTURE_LEVEL_DEBUG, "User Master Port device Initialized with Security Module Available = true");
        {
            // Whatever was built is freed also when a sub-device throws.
            SubDeviceListGuard list;
            // The block ends before the packet is made, so the sub-devices are disabled and
            // deleted before the reset command is sent.
            LoadIHDevices(list.devices);
            for (ItemSecuritySurrogateDevice* pDevice : list.devices)
                pDevice->DisableAllDevices();
        }
        const zelkString strSource =
            m_ControllingSource != nullptr ? m_ControllingSource->GetThreadUniqueName() : GetUniqueName();
        std::unique_ptr<DevicePacket> pPacket(
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(strSource.c_str()));
        if (!pPacket)
            return false;
        DevicePacket::DataMsgStr record;
        // DATA_MSG_SIZE bytes are handed over, not just the four used, so the rest must be zero
        // rather than stack contents.
        std::memset(&record, 0, sizeof(record));
        record.DeviceAddress = 6;
        record.DeviceCommand = 6;
        record.DataLength = 4;
        std::memcpy(record.DeviceData, "C111", 4);
        pPacket->SetData(reinterpret_cast<const BYTE*>(&record), DevicePacket::DATA_MSG_SIZE);
        SendMessageToDevice(pPacket.release(), "");
        return true;
    }
    catch (...)
    {
        // Where PassOn returns, the exception stops here and the caller gets false.
        ThreadCancel::PassOn();
    }
    return false;
}
