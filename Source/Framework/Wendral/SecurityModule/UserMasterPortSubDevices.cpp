// UserMasterPortDevice: the security module as a whole, its item-handler sub-device list
// and its reset on port 6.
#include <cstring>
#include <memory>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "ItemSecuritySurrogateDevice.h"
#include "ThesselFactory.h"
#include "UserMasterPortDevice.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"

#define SUBDEV_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

bool SubDeviceWanted(const zelkString& strClass)
{
    return !strClass.empty() && strClass != "None";
}

// Frees the sub-devices it holds unless they were handed on.
struct SubDeviceListGuard
{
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
    if (m_Config.GetOptionBool("SimulateItemHandlerDevices"))
    {
        SUBDEV_LOG(CAPTURE_LEVEL_DEBUG, "Not Including ProximitySensor in Device list -- SimulateItemHandlerDevices is "
                                        "set to true.  Must use Device Simulator!!!");
        SUBDEV_LOG(CAPTURE_LEVEL_DEBUG, "Not Including Lights in Device list -- SimulateItemHandlerDevices is set to "
                                        "true.  Must use Device Simulator!!!");
        SUBDEV_LOG(CAPTURE_LEVEL_DEBUG, "Not Including Coupon Reader in Device list -- SimulateCouponBox is set to "
                                        "true.  Must use Device Simulator!!!");
        return;
    }
    std::unique_ptr<XMLDataWrapper> pConfig(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(m_Config.GetOptionXML("ItemHandlerDeviceConfig")));
    zelkString strLights = "LegacyLightsInterface";
    zelkString strCoupon = "CouponDeviceBase";
    zelkString strProximity = "LegacyProximitySensorDevice";
    if (!pConfig)
        SUBDEV_LOG(CAPTURE_LEVEL_WARNING, "Error loading option ItemHandlerDeviceConfig: Object Not Loaded");
    else if (!pConfig->Loaded())
        SUBDEV_LOG(CAPTURE_LEVEL_WARNING, "Error loading option ItemHandlerDeviceConfig: %s",
                   pConfig->GetLastError().c_str());
    else
    {
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->DebugCaptureXMLContent(pConfig.get(), 0, __FILE__, __LINE__,
                                             "Processing ItemHandlerDeviceConfig: ");
        const zelkString strFamily = m_Config.GetOptionStr("LaneHardwareFamily");
        zelkString strQuery;
        strQuery.Format(".//IHDevices[@hardwarefamily='%s']", strFamily.c_str());
        // A family holding a quote could change what the query selects; it matches nothing.
        if (strFamily.find('\'') == zelkString::npos && pConfig->SelectNode(strQuery.c_str(), TRUE))
        {
            strLights = pConfig->GetDataStr("SecurityLights", FALSE);
            strCoupon = pConfig->GetDataStr("CouponReader", FALSE);
            strProximity = pConfig->GetDataStr("ProximitySensor", FALSE);
        }
        else
            SUBDEV_LOG(CAPTURE_LEVEL_WARNING, "Query failed in ItemHandlerDeviceConfig: query = %s, err = %s",
                       strQuery.c_str(), pConfig->GetLastError().c_str());
    }
    SUBDEV_LOG(CAPTURE_LEVEL_DEBUG, "Loading IH Device list -- Proximity = %s, Coupon = %s, Lights = %s",
               strProximity.c_str(), strCoupon.c_str(), strLights.c_str());
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    auto build = [&](const zelkString& strClass, const char* szFailure) {
        if (!SubDeviceWanted(strClass))
            return;
        ItemSecuritySurrogateDevice* pDevice =
            pFactory != nullptr ? pFactory->GetNewItemHandlerSurrogate(strClass.c_str(), this) : nullptr;
        if (pDevice == nullptr)
            SUBDEV_LOG(CAPTURE_LEVEL_WARNING, szFailure, strClass.c_str());
        else
            devices.push_back(pDevice);
    };
    build(strLights, "Cannot load IH light device: %s");
    build(strProximity, "Cannot load IH proximity device: %s");
    if (m_Config.GetOptionBool("CouponBoxNotInstalled"))
    {
        if (SubDeviceWanted(strCoupon))
            SUBDEV_LOG(CAPTURE_LEVEL_DEBUG,
                       "Not Including Coupon Reader in Device list -- CouponBox is Not Installed!!!");
    }
    else
        build(strCoupon, "Cannot load IH coupon device: %s");
}

bool UserMasterPortDevice::ResetSecurityModule()
{
    try
    {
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
    }
    return false;
}
